#include "users/AccountSession.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlManagerFile.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemNewData.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace mdlSystem {

namespace {

const QString kSessionSource = QStringLiteral("AccountSession.");

// The rights of the user logged in, as loaded, to be put back when loading them again fails.
struct RightsKept {
    bool loaded = false;
    int holder = 0;
    int holderKind = 0;
    QHash<QString, clsPerm> rights;
    QString warehouses;

    void restore() const
    {
        gDicPerm = rights;
        gCurPermGroupID = holder;
        gCurPermHolderKind = holderKind;
        gUserCKList = warehouses;
        gPermLoadState = PermLoadState::Loaded;
    }
};

// Whose rights, in which set, the session loaded last (empty: none yet).
QString gRightsLoadedFor;

QString rightsOwner()
{
    if (!gDbAdo || gCurUserID <= 0)
        return QString();
    return QString::number(gCurUserID) + QLatin1Char('|') + gDbAdo->GetDataSource() + QLatin1Char('|')
           + gDbAdo->GetDbName();
}

RightsKept keepRights()
{
    RightsKept kept;
    kept.loaded = gPermLoadState == PermLoadState::Loaded && !gRightsLoadedFor.isEmpty()
                  && rightsOwner() == gRightsLoadedFor;
    kept.holder = gCurPermGroupID;
    kept.holderKind = gCurPermHolderKind;
    kept.rights = gDicPerm;
    kept.warehouses = gUserCKList;
    return kept;
}

// The last failure of the set's connection was the server not answering (gone, restarting, timed out).
bool serverAway()
{
    if (!gDbAdo)
        return false;
    const DbError::Category cause = gDbAdo->LastError().category();
    return cause == DbError::Category::Connect || cause == DbError::Category::Cancelled
           || cause == DbError::Category::Timeout;
}

} // namespace

SessionResult AccountSession::PrepareSingleUserFile()
{
    SessionResult result;
    gDBPwd.clear();
    if (gRunInfo == 1) {
        gDBSource = QDir(DataFolder()).filePath(QStringLiteral("kvtmp.sys"));
        return result;
    }
    gDBSource = QDir(gDftPathWork).filePath(mdlFile::AppExeName() + QStringLiteral("Data.sys"));
    // What an interrupted making of the set left is not a set: it goes, and the set is made again.
    RemoveAccountBuildLeftovers(gDBSource);
    if (QFileInfo::exists(gDBSource))
        return result;
    // A set the list names was there before: its loss is named, not covered by a new set without a word.
    if (gDbMng && gDbMng->IsOpen() && gDbMng->GetDbType() == 0 && SetWasListedComplete(*gDbMng, gDBSource)) {
        const QString text = QStringLiteral("帐套文件【%1】已不存在，将建立新的帐套。如有备份，可以在新帐套中恢复数据。")
                                 .arg(QDir::toNativeSeparators(gDBSource));
        result.notices << Notice{text, lw::vbExclamation};
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("PrepareSingleUserFile"), gDBSource, text);
    }
    if (gDemoData == 1) {
        QString demoFailure;
        if (InstallDemo(QDir(QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("kvdemo.sys")),
                        gDBSource, &demoFailure))
            return result;
        // A full disk is no reason to give the user an empty set instead of the demo: the start ends, named.
        if (!demoFailure.isEmpty()) {
            result.ok = false;
            result.endProgram = true;
            result.message = demoFailure;
            result.reason = QStringLiteral("the demo account set could not be installed: disk full");
            return result;
        }
    }
    const QString model =
        QDir(QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("kvtmp.sys"));
    if (!QFileInfo::exists(model)) {
        result.ok = false;
        result.endProgram = true;
        // A work folder this user cannot write is no file to reinstall.
        const QString folder = mdlFile::UnwritableFolderOf(gDBSource);
        result.message = !folder.isEmpty() ? mdlFile::FolderNotWritableText(folder)
                                           : QStringLiteral("系统文件丢失【") + QDir::toNativeSeparators(model)
                                                 + QStringLiteral("】，请重新安装软件！");
        result.reason = QStringLiteral("cannot copy ") + model;
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("PrepareSingleUserFile"), gDBSource, result.reason);
        return result;
    }
    // The set appears under its name only when it is complete (checked template, first data written).
    const NewAccountResult made = CreateAccountFile(model, gDBSource);
    if (!made) {
        result.ok = false;
        result.endProgram = true;
        // A work folder this user cannot write is named as such, not as a file to reinstall.
        const QString folder =
            made.category == DbError::Category::DiskFull ? QString() : mdlFile::UnwritableFolderOf(gDBSource);
        result.message = !folder.isEmpty() ? mdlFile::FolderNotWritableText(folder) : made.message;
        result.reason = QStringLiteral("the account set could not be made");
    }
    return result;
}

bool AccountSession::InstallDemo(const QString &demoFile, const QString &target, QString *diskFull)
{
    if (QFileInfo::exists(target))
        return false;
    if (!QFileInfo::exists(demoFile)) {
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), demoFile,
                              QStringLiteral("the demo account set is missing; the set is made from the template"));
        return false;
    }
    // The list row goes in before the set appears under its name: a start cut short after the row finds the
    // set missing and makes it again under that row; one cut short before it lists nothing yet. A row of
    // that file is left as it is.
    const bool listOpen = gDbMng && gDbMng->IsOpen() && gDbMng->GetDbType() == 0;
    ListedResult listed;
    if (listOpen) {
        listed = EnsureSetListed(*gDbMng, target, QStringLiteral("演示帐套"), true, true);
        if (listed.error.isError()) {
            mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), target, listed.error.text());
            if (listed.error.category() == DbError::Category::DiskFull) {
                if (diskFull)
                    *diskFull = MsgDiskFull(QFileInfo(gDbMng->GetDataSource()).absolutePath());
                return false;
            }
        }
    } else {
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), target,
                              QStringLiteral("the account-set list is not open; the demo set is not listed"));
    }
    const NewAccountResult made = CreateAccountFile(demoFile, target, false);
    if (made) {
        // Connect gives the row its time when this does not get to it.
        if (listOpen) {
            const ListedResult complete = EnsureSetListed(*gDbMng, target, QStringLiteral("演示帐套"), true);
            if (complete.error.isError())
                mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), target, complete.error.text());
        }
        return true;
    }
    // A set that is not there is not listed: the row written for it goes (the copy's leftovers are gone,
    // so a full disk has room for that). The next start with room lists and makes the demo set again.
    const auto dropRow = [&]() {
        if (listed.added && !gDbMng->ExecParams(QStringLiteral("Delete From DBList Where DBSource=?"),
                                                {QDir::toNativeSeparators(target)}))
            mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), target, gDbMng->GetLastError());
    };
    if (made.category == DbError::Category::DiskFull && diskFull) {
        dropRow();
        *diskFull = made.message;
        return false;
    }
    mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("InstallDemo"), demoFile,
                          QStringLiteral("the demo account set could not be installed (") + made.message
                              + QStringLiteral("); the set is made from the template"));
    // The set made from the template instead is not the demo.
    dropRow();
    return false;
}

namespace {

// The default set of single-user mode is listed in the account-set list at every start when no row names
// it: a set made from the template, or one from before the list was kept, is listed as an imported file is
// (no name of its own), so that 打开 offers the set the user works in. (The demo set is listed as such when
// it is installed.) A list that cannot be written for want of space ends the start, named.
void sessionListOpenSet(SessionResult &result)
{
    if (gRunInfo == 1 || !gDbMng || !gDbMng->IsOpen() || gDbMng->GetDbType() != 0)
        return;
    const ListedResult listed = EnsureSetListed(*gDbMng, gDBSource, QString(), false);
    if (!listed.listedAs.isEmpty()) {
        const QString text = QStringLiteral("帐套列表中的代码【%1】已属于另一个帐套文件【%2】，当前帐套【%3】以代码【%4】列入帐套列表。")
                                 .arg(QFileInfo(gDBSource).completeBaseName(), listed.codeTakenBy,
                                      QDir::toNativeSeparators(gDBSource), listed.listedAs);
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDbMng->GetDataSource(), text);
        ShowStatusText(text);
    }
    if (!listed.goneFiles.isEmpty()) {
        const QString text = GoneFilesText(listed.goneFiles);
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDbMng->GetDataSource(), text);
        ShowStatusText(text);
    }
    if (!listed.error.isError())
        return;
    mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDbMng->GetDataSource(), listed.error.text());
    if (listed.error.category() == DbError::Category::DiskFull) {
        result.ok = false;
        result.endProgram = true;
        result.message = MsgDiskFull(QFileInfo(gDbMng->GetDataSource()).absolutePath());
        result.reason = QStringLiteral("the account-set list cannot be written: disk full");
    }
}

} // namespace

SessionResult AccountSession::Connect()
{
    SessionResult result;
    if (gDBType == 0) {
        // A damaged, empty or newer set is refused before it is opened (opening could turn an empty file
        // into an empty database), and left as it is.
        const AccountFileCheck check = CheckAccountFile(gDBSource);
        if (!check) {
            result.ok = false;
            result.endProgram = true;
            result.message = check.message;
            result.reason = QStringLiteral("account file refused: ") + check.problem;
            mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDBSource, check.problem);
            return result;
        }
    }
    if (!DBAdoConnect(gDbAdo) || !IsAccountOpen()) {
        result.ok = false;
        result.reason = QStringLiteral("connect failed");
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDBSource, result.reason);
        return result;
    }
    if (gDBType == 0)
        sessionListOpenSet(result);
    return result;
}

void AccountSession::LogIn(const QString &name, const QString &password, int userId)
{
    gCurUserName = name;
    gCurUserPwd = password;
    gCurUserID = userId;
}

void AccountSession::runLoads(int when, SessionResult &result)
{
    const auto kind = when == 0 ? lwcore::LoadWhen::AccountOpen : lwcore::LoadWhen::UserLogin;
    // A copy: a load may register nothing, but must not pull the list from under the loop.
    const QList<lwcore::Named<lwcore::LoadStep>> loads = lwcore::Registry::instance().loads(kind);
    for (const lwcore::Named<lwcore::LoadStep> &load : loads) {
        QString failure;
        try {
            if (!load.run())
                failure = QStringLiteral("load reported failure");
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (failure.isEmpty())
            continue;
        // Passed over, as every load of the sequence: the next one runs.
        mdlFile::SaveErrorLog(kSessionSource, when == 0 ? QStringLiteral("LoadAccount") : QStringLiteral("LoadLogin"),
                              load.name, failure);
        result.failedLoads.append(load.name);
    }
}

SessionResult AccountSession::LoadAccount()
{
    SessionResult result;
    if (!IsAccountOpen()) {
        result.ok = false;
        result.endProgram = true;
        result.message = QStringLiteral("没有打开的帐套，无法继续！");
        result.reason = QStringLiteral("no account set open");
        return result;
    }
    // A set made by a newer program (on the server, where no file was checked) is not used by this one.
    if (const QString tooNew = AccountDbTooNewMessage(*gDbAdo); !tooNew.isEmpty()) {
        result.ok = false;
        result.endProgram = true;
        result.message = tooNew;
        result.reason = QStringLiteral("account database too new");
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("LoadAccount"), gDbAdo->GetDbName(), result.reason);
        return result;
    }
    InitSysComboList(gDbAdo);
    const ParmLoadResult &parms = LastParmLoadResult();
    result.notices = parms.notices;
    if (parms.endProgram) {
        result.ok = false;
        result.endProgram = true;
        result.reason = QStringLiteral("system parameters cannot be loaded");
        return result;
    }
    // Every window that opens loads the rights again. A reload that the server does not answer (an
    // outage met on the way) keeps the rights this user already had: refusing everything, down to 退出,
    // for want of a connection would blame the user's rights for the network.
    const RightsKept before = keepRights();
    if (LoadUserPermAll(0)) {
        gRightsLoadedFor = rightsOwner();
    } else if (before.loaded && serverAway()) {
        before.restore();
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("LoadAccount"), gCurUserName,
                              QStringLiteral("the rights could not be read again (") + gDbAdo->GetLastError()
                                  + QStringLiteral("); the rights loaded before are kept"));
        if (result.notices.isEmpty())
            result.notices << Notice{QStringLiteral("与数据库服务器的连接已断开，权限没有重新读取，仍按原有权限使用。\n")
                                         + gDbAdo->LastError().userText(),
                                     lw::vbExclamation};
    }
    InitFZGroupDic(QStringLiteral("Color"), gDicColorGroup, gStrColorGroupList);
    InitFZGroupDic(QStringLiteral("Size"), gDicSizeGroup, gStrSizeGroupList);
    runLoads(0, result);
    InitYHType();
    InitCurUserInfo(gCurUserName);
    runLoads(1, result);
    return result;
}

SessionResult AccountSession::SwitchUser(const QString &name, const QString &password, int userId)
{
    SessionResult result;
    // The new user's login row comes first: it is his session's key (the session check, the log-off row).
    // When it cannot be written (a full disk, a lost server) nothing changes: the previous user stays
    // logged in with his own row, and the user is told why.
    if (gDbAdo && gDbAdo->IsOpen() && !mdlJxc::AddLoginLog(name)) {
        const bool full = gDbAdo->LastError().category() == DbError::Category::DiskFull;
        const QString cause = full && gDbAdo->GetDbType() == 0
                                  ? MsgDiskFull(QFileInfo(gDbAdo->GetDataSource()).absolutePath())
                                  : QStringLiteral("用户【%1】的登录记录无法写入：%2").arg(name, gDbAdo->GetLastError());
        result.ok = false;
        result.message = cause + QStringLiteral("\n没有切换用户，当前用户仍是【%1】。").arg(gCurUserName);
        result.reason = QStringLiteral("the login row of the new user cannot be written");
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("SwitchUser"), name, gDbAdo->GetLastError());
        // The login form marked an earlier session row of that user of this run as live: it is not.
        if (name.compare(gCurUserName, Qt::CaseInsensitive) != 0)
            UpdateLoginState(name, 0);
        return result;
    }
    if (name.compare(gCurUserName, Qt::CaseInsensitive) != 0)
        UpdateLoginState(gCurUserName, 0);
    // The new user's own password, not the previous one's.
    LogIn(name, password, userId);
    gRightsLoadedFor = LoadUserPermAll(0) ? rightsOwner() : QString();
    InitUserPermByRole(GetGroupPermBaseID(gSoftParmTableGroup), gCurUserID);
    InitCurUserInfo(gCurUserName);
    runLoads(1, result);
    return result;
}

SessionResult AccountSession::RecordLogin()
{
    SessionResult result;
    if (mdlJxc::AddLoginLog(gCurUserName) || !gDbAdo)
        return result;
    // The login row is the session's key (the session check, the log-off row): a disk that filled up while
    // the login form waited is named, and the session does not start without it.
    if (gDbAdo->LastError().category() == DbError::Category::DiskFull) {
        result.ok = false;
        result.endProgram = true;
        result.message = gDbAdo->GetDbType() == 0 ? MsgDiskFull(QFileInfo(gDbAdo->GetDataSource()).absolutePath())
                                                  : gDbAdo->GetLastError();
        result.reason = QStringLiteral("the login row cannot be written: disk full");
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("RecordLogin"), gCurUserName, gDbAdo->GetLastError());
    }
    return result;
}

void AccountSession::EndSessionRow()
{
    if (!gCurUserName.isEmpty())
        UpdateLoginState(gCurUserName, 0);
}

void AccountSession::LogOff()
{
    if (gCurUserName.isEmpty())
        return;
    UpdateLoginState(gCurUserName, 0);
    mdlJxc::AddLogoutLog();
    ClearUserPerm();
    mdlSession::ClearCurrentUser();
}

bool AccountSession::IsAccountOpen()
{
    return mdlAccountDb::IsAccountOpen();
}

} // namespace mdlSystem
