#include "shell/mdlSystemWzd.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "platform/ui/DialogHub.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "shell/mdlShellHooks.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
bool runWizard(bool atStartUp)
{
    if (!lwshell::gShowAccountWizard) {
        wzdProgressOff();
        lw::MsgBox(QStringLiteral("帐套向导在此版本中尚未提供，无法选择其它帐套。"), lw::vbInformation);
        if (atStartUp)
            mdlMain::EndProgram(0);
        return false;
    }
    const int result = lwshell::gShowAccountWizard();
    if (result == 2)
        return openMainWindowSet();
    mdlMain::EndProgram(0);
    return false;
}

bool openSingleUserManager(bool bShowWizard, bool &result)
{
    const QString path = ManagerFilePath();
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(path);
        QFile::copy(ManagerSourcePath(), path);
    }
    if (!QFileInfo::exists(path)) {
        wzdProgressOff();
        lw::MsgBox(QDir::toNativeSeparators(path) + QStringLiteral(" 文件丢失，请修复或重新安装！"), lw::vbCritical);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), QString(),
                              QStringLiteral("missing ") + path);
        result = false;
        return false;
    }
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

} // namespace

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

bool ShowWzdFile(bool bShowWizard)
{
    bool result = false;
    try {
        wzdProgressOn(QStringLiteral("正在连接数据库，请稍候..."));
        for (;;) {
            if (gDBType == 0) {
                if (!openSingleUserManager(bShowWizard, result))
                    break;
                result = runWizard(false);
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
            wzdProgressOn(QStringLiteral("正在连接远程数据库，请稍后！"));
            if (gRunInfo == 1)
                gDBProj = QStringLiteral("bm_dbmng");
            bool connected = false;
            QString error;
            if (lwshell::gConnectDBMng) {
                connected = lwshell::gConnectDBMng(false);
                if (!connected)
                    connected = lwshell::gConnectDBMng(true);
                if (!connected && gDbMng)
                    error = gDbMng->GetLastError();
            } else {
                error = QStringLiteral("此版本尚未提供网络版");
            }
            if (!connected) {
                wzdProgressOff();
                lw::MsgBox(QStringLiteral("连接服务器错误，请确定SQLServer服务器是否开启以及网络连接是否正确!\n\n错误信息：") + error,
                           lw::vbExclamation);
                const int answer = lw::MsgBox(
                    QStringLiteral("系统可以自动切换到单机版模式下运行,您是否愿意将本次运行自动切换到单机版模式下运行? \n\n"
                                   "如果您想永久转化为单机版模式，可以在【工具】-【系统选项】-【版本设置】里面重新设置成为单机版！\n\n"
                                   "单击是自动转为单机版，单击否将退出程序"),
                    lw::vbYesNo | lw::vbQuestion);
                if (answer == lw::vbYes) {
                    gDBType = 0; // this run only
                    continue;
                }
                mdlMain::EndProgram(0);
                break;
            }
            if (lwshell::gEnsureManagerDatabase && !lwshell::gEnsureManagerDatabase())
                break;
            result = runWizard(!bShowWizard);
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
        lw::MsgBox(QStringLiteral("已经成功压缩数据库了！"), lw::vbInformation);
    }
    if (!reopened) {
        lw::MsgBox(db->GetLastError() + QStringLiteral("连接失败！"), lw::vbExclamation);
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("CompactDB"), path, db->GetLastError());
    }
    return ok && reopened;
}

} // namespace mdlSystem
