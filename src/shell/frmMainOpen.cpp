// frmMain: opening an account set and a module's window, and the update timer.
#include "shell/frmMain.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/pg/PgConnection.h"
#include "startup/mdlServer.h"
#include "platform/ui/DialogHub.h"
#include "shell/DocWindow.h"
#include "shell/mdlSystemHelp.h"
#include "shell/mdlMain.h"
#include "shell/mdlNavModules.h"
#include "core/Registry.h"
#include "core/mdlSystemProgress.h"
#include "shell/mdlSoftParm.h"
#include "shell/mdlSystemToolBar.h"
#include "shell/mdlSystemWzd.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemNewData.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemParm.h"
#include "core/mdlSystemWeb.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemSetting.h"
#include "users/frmLogin.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"
#include "users/AccountSession.h"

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

// The name this computer's set list gives the open file, or the file's own name.
QString localSetName(const QString &file)
{
    if (gDbMng && gDbMng->IsOpen() && gDbMng->GetDbType() == 0) {
        try {
            const std::shared_ptr<Recordset> rs =
                gDbMng->OpenRsParams(QStringLiteral("Select ChineseName, DBSource From DBList"), {});
            for (; rs && !rs->IsEOF(); rs->MoveNext()) {
                const QString name = rs->Text(QStringLiteral("ChineseName")).trimmed();
                if (!name.isEmpty()
                    && QFileInfo(QDir::fromNativeSeparators(rs->Text(QStringLiteral("DBSource")))) == QFileInfo(file))
                    return name;
            }
        } catch (const DbError &e) {
            // An unreadable list names the file instead.
            mdlFile::SaveErrorLog(QStringLiteral("frmMain"), QStringLiteral("localSetName"), file, e.text());
        }
    }
    return QFileInfo(file).completeBaseName();
}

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
                    ActivateChild(sub);
            }
            return;
        }
    }

    // Once logged in, the open set stays what it is: a set the wizard opened is not replaced by the default file.
    if (gDBType == 0 && !m_loggedIn) {
        const mdlSystem::SessionResult file = mdlSystem::AccountSession::PrepareSingleUserFile();
        for (const mdlSystem::Notice &notice : file.notices)
            lw::MsgBox(notice.text, notice.flags);
        if (file.endProgram) {
            lw::MsgBox(file.message, lw::vbCritical);
            mdlMain::EndProgram(1);
            return;
        }
        const mdlSystem::SessionResult connected = mdlSystem::AccountSession::Connect();
        if (connected.endProgram) {
            // A damaged, empty or newer set is refused as it is, for the user to restore or upgrade.
            lw::MsgBox(connected.message, lw::vbCritical);
            mdlMain::EndProgram(1);
            return;
        }
        if (!connected.ok) {
            // Nothing may run against an account set that is not open: back to the choice of account set.
            if (lwcore::Registry::instance().dialog(QString::fromLatin1(lwcore::kDialogAccountWizard)))
                mdlSystem::ShowWzdFile(true);
            else
                mdlMain::EndProgram(1);
            return;
        }
        frmLogin &login = frmLogin::instance();
        const QString job = PauseProgressForUser();
        login.ShowModal(this);
        if (login.Modal != 1) {
            mdlMain::EndProgram(0);
            return;
        }
        ResumeProgress(job);
        mdlSystem::AccountSession::LogIn(login.mstrUserName, login.mstrUserPwd, login.mlngLoginID.toInt());
        m_loggedIn = true;
        m_loginRowKey.clear();
    }

    // What depends on the account set and the user.
    const mdlSystem::SessionResult loaded = mdlSystem::AccountSession::LoadAccount();
    for (const mdlSystem::Notice &notice : loaded.notices)
        lw::MsgBox(notice.text, notice.flags);
    if (loaded.endProgram) {
        if (!loaded.message.isEmpty())
            lw::MsgBox(loaded.message, lw::vbExclamation);
        mdlMain::EndProgram(1);
        return;
    }
    m_loggedIn = true;
    // A locked account set lets in only the administrator and the holders of the lock's right; the
    // rights (role defaults included) are loaded by now.
    if (mdlSystem::SysLockKeepsUserOut()) {
        refuseLockedAccount();
        return;
    }

    if (gDbAdo->GetDbType() != 0) {
        SetPanelText(3, QStringLiteral("网络版"));
        SetPanelText(4, QStringLiteral("数据库服务器:") + gDbAdo->GetDataSource() + QStringLiteral("数据库:")
                            + gDbAdo->GetDbName());
    } else if (!gSingleUserFallback.isEmpty()) {
        // The server was away at start: this computer's own set is open, and every glance says so.
        const QString local = localSetName(gDbAdo->GetDataSource());
        SetPanelText(3, QStringLiteral("单机版（本次临时：服务器未连接）"));
        SetPanelText(4, QStringLiteral("本机帐套：") + QDir::toNativeSeparators(gDbAdo->GetDataSource())
                            + QStringLiteral("（不是%1）").arg(gSingleUserFallback));
        m_panels[3]->setToolTip(PanelText(4));
        if (gCurDBCaption.isEmpty())
            gCurDBCaption = QStringLiteral("本机帐套「%1」（服务器未连接）").arg(local);
        if (!m_toldFallback) {
            m_toldFallback = true;
            lw::MsgBox(QStringLiteral("现在打开的是这台计算机上的帐套「%1」（文件 %2），不是办公室的数据。\n\n"
                                      "%3没有打开。在这里录入的内容只保存在本机，不会进入服务器上的帐套。"
                                      "服务器恢复后，请退出并重新启动程序。")
                           .arg(local, QDir::toNativeSeparators(gDbAdo->GetDataSource()), gSingleUserFallback),
                       lw::vbExclamation);
        }
    } else {
        SetPanelText(3, QStringLiteral("单机版"));
        SetPanelText(4, QDir::toNativeSeparators(gDbAdo->GetDataSource()));
        m_panels[3]->setToolTip(PanelText(4));
    }
    // The product's title and the set's name stay apart.
    setWindowTitle(gCurDBCaption.isEmpty() ? mdlSoftParm::AppTitle()
                                           : mdlSoftParm::AppTitle() + QStringLiteral(" - ") + gCurDBCaption);
    SetPanelText(5, QStringLiteral("当前用户：") + gCurUserName);
    UpdateCommandAvailability();
    UpdateCommandBars();
    if (!loaded.failedLoads.isEmpty())
        ShowStatusText(QStringLiteral("部分数据未能载入，原因已记入错误日志"));

    if (lngSoftID == 0) {
        mdlMain::EndProgram(0);
        return;
    }
    if (!opensNoWindow(lngSoftID)) {
        const lwcore::Registry &registry = lwcore::Registry::instance();
        if (mdlSystem::IsNotValidOper(1133, 1)) {
            const QString title = QStringLiteral("物品管理");
            const lwcore::CommandPanelFactory panel = registry.commandPanel(18);
            if (!panel || !panel(18, title))
                mdlSystem::ShowNotProvided(title);
        } else if (const int right = mdlNav::ModuleRight(lngSoftID); right != 0 && mdlSystem::IsNotValidOperMsg(right, 1)) {
            // The module's list is guarded by the command the panels open it with, whichever way it is chosen.
        } else if (DocWindow *openDoc = GetActiveDocEx(lngSoftID, 0, 0)) {
            // The module's window is open already: it comes to the front (another module's window would
            // otherwise stay there, with its own columns and title).
            for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
                if (AsDocWindow(sub->widget()) == openDoc)
                    ActivateChild(sub);
            }
        } else {
            const lwcore::DocumentFactory factory = registry.documentFactory(lngSoftID);
            QWidget *doc = nullptr;
            if (factory) {
                QString failure;
                try {
                    doc = factory(lngSoftID);
                    if (!doc)
                        failure = QStringLiteral("the registered record browser factory made no window");
                    else if (!doc->parentWidget())
                        AddChildWindow(doc); // a factory that returns its window unplaced leaves it to us
                } catch (const std::exception &e) {
                    failure = QString::fromUtf8(e.what());
                }
                if (!failure.isEmpty())
                    mdlFile::SaveErrorLog(this, QStringLiteral("OpenFile"),
                                          QStringLiteral("module ") + QString::number(lngSoftID), failure);
            }
            if (!doc)
                mdlSystem::ShowNotProvided(mdlSoftParm::ModuleCaption(lngSoftID));
        }
    }

    // Opening another module in the same session writes no second login row; a login into another
    // account set (through the wizard) is a session of that set and is written there.
    const QString loginKey = CurrentLoginRowKey();
    if (m_loginRowKey != loginKey) {
        const mdlSystem::SessionResult logged = mdlSystem::AccountSession::RecordLogin();
        if (logged.endProgram) {
            lw::MsgBox(logged.message, lw::vbCritical);
            mdlMain::EndProgram(1);
            return;
        }
        m_loginRowKey = loginKey;
    }
    if (gDBType == 1 && gDbAdo && gDbAdo->IsOpen()) {
        // The server's list of connections names this run by its session key (the key of its session
        // row), so that a user about to restore the set sees who works on it; and another user's restore
        // is heard at once.
        lwpg::setSessionTag(gStartTime + QLatin1Char('#') + QString::number(QCoreApplication::applicationPid()));
        gDbAdo->ExecSql(QStringLiteral("SET application_name TO ") + SqlQuote::text(lwpg::applicationName()));
        m_restoreWatch = std::make_unique<mdlServer::RestoreWatch>(gDbAdo->GetDbName());
    }
    ok = true;
    StartUpdateTimer();
}

QString frmMain::CurrentLoginRowKey() const
{
    QString key = gStartTime + QLatin1Char('|') + gCurUserName;
    if (gDbAdo)
        key += QLatin1Char('|') + gDbAdo->GetDataSource() + QLatin1Char('|') + gDbAdo->GetDbName();
    return key;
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
        const lwcore::Registry &registry = lwcore::Registry::instance();
        const QString remind = QString::fromLatin1(lwcore::kTimerShowRemind);
        if (gShowRemind == 1 && m_tickCount == 1) {
            if (const lwcore::Job job = registry.timerJob(remind))
                job();
            return;
        }
        if (gShowRemindMinutesFlag == 1 && gRemindMinutes != 0 && m_tickCount > 1
            && m_tickCount % gRemindMinutes == 0) {
            if (const lwcore::Job job = registry.timerJob(remind))
                job();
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
            if (last == todayText || m_scrapFailedOn == today)
                return;
            // A user without the right is not told on every tick: the month waits for one who has it.
            if (mdlSystem::IsNotValidOper(1133, 4))
                return;
            // The month counts as done only when the scrapping ran: a failed run throws, is logged below and
            // leaves the month open for the next start of the program.
            if (const lwcore::Job job = registry.timerJob(QString::fromLatin1(lwcore::kTimerEquipAutoBF))) {
                m_scrapFailedOn = today;
                job();
                m_scrapFailedOn = QDate();
                mdlSystem::SetParmValue(QStringLiteral("EquipAutoBF"), todayText);
            }
        }
    } catch (const std::exception &e) {
        // A tick that fails is passed over, but written down; the next tick tries again.
        mdlFile::SaveErrorLog(this, QStringLiteral("timUpdate_Timer"), QStringLiteral("tick ") + QString::number(m_tickCount),
                              QString::fromUtf8(e.what()));
    }
}
