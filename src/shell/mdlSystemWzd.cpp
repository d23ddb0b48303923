#include "shell/mdlSystemWzd.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlFilePaths.h"
#include "platform/os/FileSave.h"
#include "platform/ui/DialogHub.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "core/Registry.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlManagerFile.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlWorkFolder.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <exception>

namespace mdlSystem {

namespace {

void wzdProgressOn(const QString &caption)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressOn(caption);
}

void wzdProgressOff()
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressOff();
}

bool openMainWindowSet()
{
    frmMain *w = frmMain::instance();
    if (!w)
        return false;
    int softId = 0;
    bool ok = false;
    w->OpenFile(softId, ok);
    return ok;
}

// The account-set wizard; false when no set was opened. Without a wizard in this build the user is told.
bool runWizard(bool atStartUp, bool keepRunning)
{
    const lwcore::DialogFactory wizard =
        lwcore::Registry::instance().dialog(QString::fromLatin1(lwcore::kDialogAccountWizard));
    if (!wizard) {
        wzdProgressOff();
        lw::MsgBox(QStringLiteral("帐套向导在此版本中尚未提供，无法选择其它帐套。"), lw::vbInformation);
        if (atStartUp)
            mdlMain::EndProgram(0);
        return false;
    }
    // The wizard waits for the user: no progress is shown meanwhile.
    wzdProgressOff();
    // The set the user works in, to tell after a cancel whether the wizard has left it.
    frmMain *main = frmMain::instance();
    const bool wasLoggedIn = main && main->IsLoggedIn() && gDbAdo && gDbAdo->IsOpen();
    const QString wasName = gDBName;
    const QString wasSource = gDBSource;
    const QString wasUser = gCurUserName;
    const int result = wizard(frmMain::instance());
    if (result == 2) {
        // The wizard has connected the set and logged the user in: the main window loads it without asking again.
        gCurDBCaption = gDBChineseName;
        if (frmMain *w = frmMain::instance())
            w->SetLoggedIn(true);
        return openMainWindowSet();
    }
    if (!keepRunning) {
        mdlMain::EndProgram(0);
        return false;
    }
    // A user who cancels the choice of another set is not thrown out of the program.
    if (wasLoggedIn && gDbAdo && gDbAdo->IsOpen() && gDBName == wasName && gDBSource == wasSource
        && gCurUserName == wasUser) {
        // Still in his set; choosing it again in the wizard marked his session as ended.
        UpdateLoginState(gCurUserName, 1);
        return false;
    }
    if (main) {
        main->LeaveAccountSet();
        lw::MsgBox(QStringLiteral("没有打开帐套。请单击【文件】-【打开】选择帐套，或单击【文件】-【退出】结束程序。"),
                   lw::vbInformation);
    }
    return false;
}

// The manager file could not be made in the work folder: a folder this user cannot write is named as such;
// otherwise the installation's file is missing (the one to repair is named: the source when it is gone).
void wzdTellCopyFailed(const QString &source, const QString &target)
{
    const QString folder = mdlFile::UnwritableFolderOf(target);
    if (!folder.isEmpty()) {
        lw::MsgBox(mdlFile::FolderNotWritableText(folder), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), target,
                              QStringLiteral("无法写入文件夹 ") + folder);
        return;
    }
    const QString missing = QFileInfo::exists(source) ? target : source;
    lw::MsgBox(QDir::toNativeSeparators(missing) + QStringLiteral(" 文件丢失，请修复或重新安装！"), lw::vbCritical);
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), QString(),
                          QStringLiteral("missing ") + missing);
}

bool openSingleUserManager(bool bShowWizard, bool &result)
{
    // A move of the sets into a new work folder, chosen in the settings dialog, is done at the start,
    // before anything opens them and before a missing manager or set would be made afresh.
    if (!bShowWizard && gRunInfo != 1) {
        const QString moveFailed = mdlWorkFolder::RunPendingMove(gDftPathWork);
        if (!moveFailed.isEmpty()) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), gDftPathWork, moveFailed);
            lw::MsgBox(moveFailed, lw::vbExclamation);
        }
    }
    const QString path = ManagerFilePath();
    // Made when missing, mended when empty, damaged or not a list (the old file kept beside it).
    const ManagerFileResult prepared = PrepareManagerFile(path, ManagerSourcePath());
    if (!prepared.ok) {
        wzdProgressOff();
        if (prepared.message.isEmpty()) {
            wzdTellCopyFailed(ManagerSourcePath(), path);
        } else {
            lw::MsgBox(prepared.message, lw::vbCritical);
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), path, prepared.message);
        }
        // Without the manager no set can be opened: the caller ends the program (mdlMain::OpenAtStartUp).
        result = false;
        return false;
    }
    if (!prepared.message.isEmpty())
        lw::MsgBox(prepared.message, lw::vbExclamation);
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (!gDbMng)
        gDbMng = std::make_shared<Quarrydb11>();
    gDbMng->CloseDb();
    gDbMng->SetDbType(0);
    gDbMng->SetDataSource(path);
    const bool opened = gDbMng->OpenDb();
    if (!bShowWizard) {
        result = openMainWindowSet();
        return false;
    }
    if (!opened) {
        wzdProgressOff();
        lw::MsgBox(QStringLiteral("打开系统文件失败,请确认是否安装好！"), lw::vbExclamation);
        mdlMain::EndProgram(0);
        result = false;
        return false;
    }
    return true; // go on with the wizard
}

// The file of this computer's own set that single-user mode opens.
QString wzdLocalSetPath()
{
    if (gRunInfo == 1)
        return QDir(DataFolder()).filePath(QStringLiteral("kvtmp.sys"));
    return QDir(gDftPathWork).filePath(mdlFile::AppExeName() + QStringLiteral("Data.sys"));
}

// The maintenance database of the server, where a login is tried before the manager database is known.
const QString kWzdServerMaintenanceDb = QStringLiteral("postgres");

enum class NetworkManager {
    Opened,     // gDbMng is open on the manager database: go on with the wizard
    SingleUser, // the user switched this run to single-user mode
    Stop,       // the opening ends here (the program too when EndProgram was called)
};

// The manager database on the server is missing: create it from the shipped script when the user agrees.
// False when the opening stops here.
bool createNetworkManager(const QString &twinPath)
{
    const int agree = lw::MsgBox(QStringLiteral("已经连接上远程PostgreSQL服务器，但是未创建项目库,单击确定创建项目库!"),
                                 lw::vbOKCancel | lw::vbQuestion);
    if (agree != lw::vbOK) {
        mdlMain::EndProgram(0);
        return false;
    }
    QString script = mdlServer::ScriptPathFor(twinPath);
    if (!QFileInfo::exists(script)) {
        QString kind = QStringLiteral("sql");
        script = mdlFile::ShowOpenFileDlg(script, kind);
        if (script.isEmpty() || !QFileInfo::exists(script)) {
            mdlMain::EndProgram(0);
            return false;
        }
    }
    bool accepted = false;
    const QString code = lw::InputBox(QStringLiteral("代号"), QStringLiteral("创建项目库"), gDBProj, &accepted).trimmed();
    if (!accepted || code.isEmpty())
        return false; // nothing is made; the program goes on
    gDbMng->SetDbName(code);
    gIniFile.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBProj"), code);
    gDBProj = code;
    const QString why = mdlServer::CreateManagerDb(code, script, twinPath);
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), code, why);
        lw::MsgBox(QStringLiteral("创建项目库出现错误，请联系系统管理员！"), lw::vbInformation);
        mdlMain::EndProgram(0);
        return false;
    }
    lw::MsgBox(QStringLiteral("已经成功创建项目库！"), lw::vbInformation);
    return true;
}

// Network mode: connects to the server (asking for the login when the settings do not connect), offers
// single-user mode when the server cannot be reached, creates the manager database when it is missing
// and opens it.
NetworkManager openNetworkManager()
{
    if (gRunInfo == 1)
        gDBProj = QStringLiteral("bm_dbmng");
    const QString twin = QDir(DataFolder()).filePath(QStringLiteral("dbmng.sys"));
    if (!gDbMng)
        gDbMng = std::make_shared<Quarrydb11>();
    gDbMng->CloseDb();
    gDbMng->SetDbType(1);
    wzdProgressOn(QStringLiteral("正在连接远程数据库，请稍后！"));
    if (gShowDebug == 1)
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"),
                              QStringLiteral("开始连接 ConnectDBMng"), QString());
    bool connected = ConnectDBMng(false);
    if (!connected) {
        gDbMng->SetDbName(gDBProj);
        connected = ConnectDBMng(true);
    }
    if (!connected) {
        wzdProgressOff();
        // The server's own words go to the log; the user reads what happened and which data is not open.
        const QString office = QStringLiteral("服务器 %1 上的项目库 %2").arg(gDBSource, gDBProj);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), office, gDbMng->GetLastError());
        const DbError why = gDbMng->LastError();
        lw::MsgBox(QStringLiteral("无法连接 PostgreSQL 服务器 %1。%2\n\n办公室的数据（%3）没有打开。")
                       .arg(gDBSource, why.isError() ? why.userText() : QStringLiteral("请确定服务器已开启、网络连接正确。"), office),
                   lw::vbExclamation);
        const QString local = QDir::toNativeSeparators(wzdLocalSetPath());
        const int answer = lw::MsgBox(
            QStringLiteral("是否本次改为单机版，打开这台计算机上自己的帐套？\n\n"
                           "本机的帐套（文件 %1%2）不是办公室的数据：其中的内容与%3上的帐套无关，"
                           "在本机帐套中录入的内容不会进入服务器上的帐套。\n\n"
                           "单击【是】本次以单机版打开本机的帐套；单击【否】退出程序，待服务器恢复后再启动。\n"
                           "如果要永久改为单机版，可以在【工具】-【系统选项】的“高级选项 → 版本设置”里设置。")
                .arg(local, QFileInfo::exists(wzdLocalSetPath()) ? QString() : QStringLiteral("，尚不存在，将新建"), office),
            lw::vbYesNo | lw::vbQuestion | lw::vbDefaultButton2);
        if (answer == lw::vbYes) {
            gDBType = 0; // this run only
            gSingleUserFallback = office;
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), office,
                                  QStringLiteral("服务器无法连接，本次改用本机帐套 ") + local);
            return NetworkManager::SingleUser;
        }
        mdlMain::EndProgram(0);
        return NetworkManager::Stop;
    }
    gDbMng->SetDbName(gDBProj);
    if (!gDbMng->IsExistDb(gDBProj) && !createNetworkManager(twin))
        return NetworkManager::Stop;
    if (!gDbMng->OpenDb()) {
        wzdProgressOff();
        lw::MsgBox(QStringLiteral("数据库可能处于装载状态中,请先删除") + gDbMng->GetDbName()
                       + QStringLiteral("再重新创建项目库！\r") + gDbMng->GetLastError(),
                   lw::vbOKOnly);
        mdlMain::EndProgram(0);
        return NetworkManager::Stop;
    }
    return NetworkManager::Opened;
}

} // namespace

bool ConnectDBMng(bool bAskLogin)
{
    bool connected = false;
    try {
        if (!gDbMng)
            gDbMng = std::make_shared<Quarrydb11>();
        // Why the settings are asked for: network mode, and the failure of the stored settings, if any.
        const DbError before = gDbMng->LastError();
        gDbMng->CloseDb();
        gDbMng->SetDbType(1);
        if (bAskLogin) {
            frmLoginDB form(frmMain::instance());
            form.Init(*gDbMng);
            QString reason = QStringLiteral("网络版：请设置数据库服务器");
            if (before.isError() && !gDBSource.trimmed().isEmpty())
                reason += QStringLiteral("\n（用现有的设置连接 PostgreSQL 服务器 %1 失败：%2）")
                              .arg(gDBSource, before.text().section(QStringLiteral("："), 0, 0));
            form.SetReason(reason);
            form.exec();
            if (form.Modal != 1) {
                wzdProgressOff();
                return false;
            }
            gDbMng->SetDataSource(form.txtServer->text().trimmed());
            gDbMng->SetUserID(form.txtUserName->text().trimmed());
            gDbMng->SetPassword(form.txtPwd->text().trimmed());
            gDbMng->SetDbName(kWzdServerMaintenanceDb);
            gDBPwd = gDbMng->GetPassword();
            gDBUser = gDbMng->GetUserID();
            gDBSource = gDbMng->GetDataSource();
        } else {
            gDbMng->SetDataSource(gDBSource);
            gDbMng->SetUserID(gDBUser);
            gDbMng->SetPassword(gDBPwd);
            // A new object names no database yet: the login is tried on the maintenance database.
            if (gDbMng->GetDbName().isEmpty())
                gDbMng->SetDbName(kWzdServerMaintenanceDb);
        }
        connected = gDbMng->OpenDb();
    } catch (const std::exception &e) {
        lw::MsgBox(QString::fromUtf8(e.what()), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ConnectDBMng"), QString(),
                              QString::fromUtf8(e.what()));
        connected = false;
    }
    wzdProgressOff();
    return connected;
}

QString ManagerFilePath()
{
    if (gRunInfo == 1)
        return QDir(DataFolder()).filePath(QStringLiteral("dbmngtest.sys"));
    return QDir(QDir(gDftPathWork).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("dbmng.sys"));
}

QString ManagerSourcePath()
{
    if (gRunInfo == 1)
        return QDir(DataFolder()).filePath(QStringLiteral("dbmng.sys"));
    return QDir(QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("dbmng.sys"));
}

bool ShowWzdFile(bool bShowWizard, bool keepRunningOnCancel)
{
    bool result = false;
    try {
        wzdProgressOn(QStringLiteral("正在连接数据库，请稍候..."));
        for (;;) {
            if (gDBType == 0) {
                if (!openSingleUserManager(bShowWizard, result))
                    break;
                result = runWizard(false, keepRunningOnCancel);
                break;
            }
            if (gDBType != 1) {
                wzdProgressOff();
                lw::MsgBox(QStringLiteral("数据库可能处于装载状态中,请先删除") + gDBProj + QStringLiteral("再重新创建项目库！"),
                           lw::vbOKOnly);
                mdlMain::EndProgram(0);
                break;
            }
            // Network mode.
            const NetworkManager net = openNetworkManager();
            if (net == NetworkManager::SingleUser)
                continue;
            if (net == NetworkManager::Stop)
                break;
            result = runWizard(!bShowWizard, keepRunningOnCancel);
            break;
        }
    } catch (const std::exception &e) {
        lw::MsgBox(QString::fromUtf8(e.what()), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), QString(),
                              QString::fromUtf8(e.what()));
    }
    wzdProgressOff();
    return result;
}

bool CompactAccountDb(frmMain *main)
{
    if (!gDbAdo)
        return false;
    if (gDbAdo->GetDbType() != 0) {
        lw::MsgBox(QStringLiteral("网络版数据库不能在此压缩。"), lw::vbInformation);
        return false;
    }
    if (main) {
        for (QMdiSubWindow *sub : main->Workspace()->subWindowList())
            sub->close();
    }
    const QString path = gDbAdo->GetDataSource();
    gDbAdo->CloseDb();
    Quarrydb11Tool tool;
    tool.SetDbType(0);
    const bool ok = tool.CompactDb(path, true);
    // The account set stays open for the rest of the session, compacted or not.
    std::shared_ptr<Quarrydb11> db = gDbAdo;
    db->SetDataSource(path);
    const bool reopened = db->OpenDb();
    if (!ok) {
        lw::MsgBox(QStringLiteral("压缩数据库失败：") + tool.GetLastError(), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CompactDB"), path, tool.GetLastError());
    } else {
        if (reopened)
            mdlJxc::AddLogInfoEx(*db, QFileInfo(path).fileName(), QStringLiteral("压缩数据"), QStringLiteral("压缩"), true);
        lw::MsgBox(QStringLiteral("已经成功压缩数据库了！"), lw::vbInformation);
    }
    if (!reopened) {
        lw::MsgBox(db->GetLastError() + QStringLiteral("连接失败！"), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CompactDB"), path, db->GetLastError());
    }
    return ok && reopened;
}

} // namespace mdlSystem
