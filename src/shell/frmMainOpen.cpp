// frmMain: opening an account set and a module's window, and the update timer.
#include "shell/frmMain.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/DialogHub.h"
#include "shell/DocWindow.h"
#include "shell/mdlMain.h"
#include "shell/mdlShellHooks.h"
#include "shell/mdlSoftParm.h"
#include "shell/mdlSystemToolBar.h"
#include "shell/mdlSystemWzd.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemNewData.h"
#include "startup/mdlSystemParm.h"
#include "core/mdlSystemWeb.h"
#include "startup/mdlSystemSetting.h"
#include "users/frmLogin.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <exception>

QString gCurDBCaption;

namespace {

// Module ids for which opening the account set opens no window.
bool opensNoWindow(int softId)
{
    static const QList<int> ids = {21, 22, 23, 24, 26, 27, 28, 29, 32, 94, 95, 98, 99, 104};
    return ids.contains(softId);
}

QDate gFixedShellToday;

QDate shellToday()
{
    return gFixedShellToday.isValid() ? gFixedShellToday : QDate::currentDate();
}


} // namespace

void frmMain::OpenFile(int &lngSoftID, bool &ok)
{
    ok = false;
    if (lngSoftID == 0)
        lngSoftID = gSoftID;

    if (gRunInfo == 1) {
        if (DocWindow *doc = GetActiveDocEx(lngSoftID, 0, 0)) {
            for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
                if (AsDocWindow(sub->widget()) == doc)
                    m_mdi->setActiveSubWindow(sub);
            }
            return;
        }
    }

    if (gDBType == 0) {
        gDBPwd.clear();
        if (gRunInfo == 1) {
            gDBSource = QDir(mdlSystem::DataFolder()).filePath(QStringLiteral("kvtmp.sys"));
        } else {
            gDBSource = QDir(gDftPathWork).filePath(mdlFile::AppExeName() + QStringLiteral("Data.sys"));
            // What an interrupted making of the set left is not a set: it goes, and the set is made again.
            mdlSystem::RemoveAccountBuildLeftovers(gDBSource);
            if (!QFileInfo::exists(gDBSource)) {
                const QString model =
                    QDir(QDir(mdlFile::AppPath()).filePath(QStringLiteral("Data"))).filePath(QStringLiteral("kvtmp.sys"));
                if (!QFileInfo::exists(model)) {
                    lw::MsgBox(QStringLiteral("系统文件丢失【") + QDir::toNativeSeparators(model)
                                   + QStringLiteral("】，请重新安装软件！"),
                               lw::vbCritical);
                    mdlFile::SaveErrorLog(this, QStringLiteral("OpenFile"), gDBSource,
                                          QStringLiteral("cannot copy ") + model);
                    mdlMain::EndProgram(1);
                    return;
                }
                const mdlSystem::NewAccountResult made = mdlSystem::CreateAccountFile(model, gDBSource);
                if (!made) {
                    lw::MsgBox(made.message, lw::vbCritical);
                    mdlMain::EndProgram(1);
                    return;
                }
            }
        }
        if (!m_loggedIn) {
            // A damaged, empty or newer set is refused as it is, for the user to restore or upgrade.
            const mdlSystem::AccountFileCheck check = mdlSystem::CheckAccountFile(gDBSource);
            if (!check) {
                lw::MsgBox(check.message, lw::vbCritical);
                mdlFile::SaveErrorLog(this, QStringLiteral("OpenFile"), gDBSource, check.problem);
                mdlMain::EndProgram(1);
                return;
            }
            if (!mdlSystem::DBAdoConnect(gDbAdo) || !gDbAdo || !gDbAdo->IsOpen()) {
                // Nothing may run against an account set that is not open: back to the choice of account set.
                mdlFile::SaveErrorLog(this, QStringLiteral("OpenFile"), gDBSource, QStringLiteral("connect failed"));
                if (lwshell::gShowAccountWizard)
                    mdlSystem::ShowWzdFile(true);
                else
                    mdlMain::EndProgram(1);
                return;
            }
            frmLogin &login = frmLogin::instance();
            login.ShowModal(this);
            if (login.Modal != 1) {
                mdlMain::EndProgram(0);
                return;
            }
            gCurUserName = login.mstrUserName;
            gCurUserPwd = login.mstrUserPwd;
            gCurUserID = login.mlngLoginID.toInt();
            m_loggedIn = true;
        }
    }

    if (!gDbAdo || !gDbAdo->IsOpen()) {
        lw::MsgBox(QStringLiteral("没有打开的帐套，无法继续！"), lw::vbExclamation);
        mdlMain::EndProgram(1);
        return;
    }

    // A set made by a newer program (on the server, where no file was checked) is not used by this one.
    if (const QString tooNew = mdlSystem::AccountDbTooNewMessage(*gDbAdo); !tooNew.isEmpty()) {
        lw::MsgBox(tooNew, lw::vbCritical);
        mdlFile::SaveErrorLog(this, QStringLiteral("OpenFile"), gDbAdo->GetDbName(), QStringLiteral("account database too new"));
        mdlMain::EndProgram(1);
        return;
    }

    // What depends on the account set and the user.
    mdlSystem::InitSysComboList(gDbAdo);
    const mdlSystem::ParmLoadResult &parms = mdlSystem::LastParmLoadResult();
    for (const mdlSystem::Notice &notice : parms.notices)
        lw::MsgBox(notice.text, notice.flags);
    if (parms.endProgram) {
        mdlMain::EndProgram(1);
        return;
    }
    mdlSystem::LoadUserPermAll(0);
    mdlSystem::InitFZGroupDic(QStringLiteral("Color"), gDicColorGroup, gStrColorGroupList);
    mdlSystem::InitFZGroupDic(QStringLiteral("Size"), gDicSizeGroup, gStrSizeGroupList);
    if (lwshell::gLoadGridRowColours)
        lwshell::gLoadGridRowColours();
    mdlSystem::InitYHType();
    mdlSystem::InitCurUserInfo(gCurUserName);
    m_loggedIn = true;

    if (gDbAdo->GetDbType() != 0) {
        SetPanelText(3, QStringLiteral("网络版"));
        SetPanelText(4, QStringLiteral("数据库服务器:") + gDbAdo->GetDataSource() + QStringLiteral("数据库:")
                            + gDbAdo->GetDbName());
    } else {
        SetPanelText(3, QStringLiteral("单机版"));
        SetPanelText(4, QDir::toNativeSeparators(gDbAdo->GetDataSource()));
        m_panels[3]->setToolTip(PanelText(4));
    }
    setWindowTitle(mdlSoftParm::AppTitle() + gCurDBCaption);
    SetPanelText(5, QStringLiteral("当前用户：") + gCurUserName);
    UpdateCommandAvailability();
    UpdateCommandBars();

    if (lngSoftID == 0) {
        mdlMain::EndProgram(0);
        return;
    }
    if (!opensNoWindow(lngSoftID)) {
        if (mdlSystem::IsNotValidOper(1133, 1)) {
            if (!lwshell::gShowCommandPanel || !lwshell::gShowCommandPanel(18, QStringLiteral("物品管理")))
                ShowStatusText(QStringLiteral("【物品管理】命令面板在此版本中尚未提供"));
        } else if (!GetActiveDocEx(lngSoftID, 0, 0)) {
            QWidget *doc = lwshell::gCreateDocument ? lwshell::gCreateDocument(lngSoftID) : nullptr;
            if (!doc)
                ShowStatusText(QStringLiteral("模块 ") + QString::number(lngSoftID)
                               + QStringLiteral(" 的记录浏览窗口在此版本中尚未提供"));
        }
    }

    mdlJxc::AddLoginLog(gCurUserName);
    ok = true;
    StartUpdateTimer();
}

void frmMain::SetToday(const QDate &date)
{
    gFixedShellToday = date;
}

void frmMain::timUpdate_Timer()
{
    if (m_busy) {
        m_updateTickPending = true;
        return;
    }
    try {
        ++m_tickCount;
        if (gShowRemind == 1 && m_tickCount == 1) {
            if (lwshell::gShowRemind)
                lwshell::gShowRemind();
            return;
        }
        if (gShowRemindMinutesFlag == 1 && gRemindMinutes != 0 && m_tickCount > 1
            && m_tickCount % gRemindMinutes == 0) {
            if (lwshell::gShowRemind)
                lwshell::gShowRemind();
        }
        const QDate today = shellToday();
        const QString todayText = today.toString(QStringLiteral("yyyy-MM-dd"));
        if (m_tickCount == 3) {
            const QString shown = mdlReg::GetRegSetting(QStringLiteral("ShowDate"), QStringLiteral("2010-10-01")).toString();
            const QDate shownDate = QDate::fromString(shown.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!shownDate.isValid() || shownDate != today) {
                QString address = gURL;
                mdlSystem::GoWebURL(address);
                mdlReg::SetRegSetting(QStringLiteral("ShowDate"), todayText);
            }
        }
        if (gRemindMinutes == 5 && today.day() == 1) {
            const QString last = mdlSystem::GetParmValue(QStringLiteral("EquipAutoBF"), todayText);
            if (last == todayText)
                return;
            if (mdlSystem::IsNotValidOperMsg(1133, 4))
                return;
            if (lwshell::gEquipAutoBF)
                lwshell::gEquipAutoBF();
            mdlSystem::SetParmValue(QStringLiteral("EquipAutoBF"), todayText);
        }
    } catch (const std::exception &) {
        // A tick that fails is passed over.
    }
}
