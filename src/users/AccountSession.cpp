#include "users/AccountSession.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "lists/mdlSystemLists.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemNewData.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace mdlSystem {

namespace {

const QString kSessionSource = QStringLiteral("AccountSession.");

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
    if (QFileInfo::exists(gDBSource))
        return result;
    const QString model =
        QDir(QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("kvtmp.sys"));
    QDir().mkpath(QFileInfo(gDBSource).absolutePath());
    if (!QFile::copy(model, gDBSource)) {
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
    QFile::setPermissions(gDBSource, QFile::permissions(gDBSource) | QFileDevice::WriteOwner);
    DBInitMtl(gDBSource, QStringLiteral("sa"), QString());
    return result;
}

SessionResult AccountSession::Connect()
{
    SessionResult result;
    if (!DBAdoConnect(gDbAdo) || !IsAccountOpen()) {
        result.ok = false;
        result.reason = QStringLiteral("connect failed");
        mdlFile::SaveErrorLog(kSessionSource, QStringLiteral("Connect"), gDBSource, result.reason);
    }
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
    InitSysComboList(gDbAdo);
    const ParmLoadResult &parms = LastParmLoadResult();
    result.notices = parms.notices;
    if (parms.endProgram) {
        result.ok = false;
        result.endProgram = true;
        result.reason = QStringLiteral("system parameters cannot be loaded");
        return result;
    }
    LoadUserPermAll(0);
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
    UpdateLoginState(gCurUserName, 0);
    // The new user's own password, not the previous one's.
    LogIn(name, password, userId);
    LoadUserPermAll(0);
    InitUserPermByRole(GetGroupPermBaseID(gSoftParmTableGroup), gCurUserID);
    InitCurUserInfo(gCurUserName);
    runLoads(1, result);
    RecordLogin();
    return result;
}

void AccountSession::RecordLogin()
{
    mdlJxc::AddLoginLog(gCurUserName);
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
