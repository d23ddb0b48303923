// frmMain: the command handler of the menus, the tool bar and the pop-up menu.
#include "shell/frmMain.h"
#include "startup/dlgBackRestore.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlDraw.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "core/mdlSystemWeb.h"
#include "fields/mdlControlClipboard.h"
#include "hospitality/mdlHotelGrid.h"
#include "shell/DocWindow.h"
#include "shell/frmAbout.h"
#include "shell/mdlShellTools.h"
#include "shell/mdlMain.h"
#include "shell/mdlNavModules.h"
#include "shell/mdlSystemHelp.h"
#include "shell/mdlSystemToolBar.h"
#include "shell/mdlSystemWzd.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "users/dlgPwd.h"
#include "users/frmLogin.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"
#include "users/AccountSession.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextEdit>

#include <exception>

namespace {

// The ids the handler runs without the permission pre-check.
bool shellSkipsPreCheck(int id)
{
    return id == lwshell::kCmdSwitchUser || id == lwshell::kCmdShiftUser;
}

// Commands that make sense before anyone has logged in (the checks deny everything else then).
bool shellAllowedWithoutLogin(int id)
{
    return id == lwshell::kCmdExit || id == lwshell::kCmdExitProgram || id == lwshell::kCmdAbout
           || id == lwshell::kCmdOpenAccount;
}

// A tool or address command that could start nothing says why in the status bar.
void shellSayIfFailed(frmMain &window, const QString &statusText)
{
    if (!statusText.isEmpty())
        window.ShowStatusText(statusText);
}

QWidget *shellFocusInside(QWidget *child)
{
    if (!child)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && (focus == child || child->isAncestorOf(focus)))
        return focus;
    return nullptr;
}

void shellEditCommand(QWidget *control, int id)
{
    if (!control)
        return;
    // A grid keeps its own selection (its inner view has none): Select All goes to the grid that owns the
    // focused view or cell editor.
    if (id == lwshell::kCmdSelectAll && mdlHotel::OwningGrid(control)) {
        mdlHotel::ProcCtrlSelectAll(control);
        return;
    }
    // The text part of an editable combo box edits as a line edit.
    if (auto *combo = qobject_cast<QComboBox *>(control); combo && combo->lineEdit()) {
        QLineEdit *part = combo->lineEdit();
        if (id == lwshell::kCmdCopy)
            part->copy();
        else if (id == lwshell::kCmdCut)
            part->cut();
        else if (id == lwshell::kCmdPaste)
            part->paste();
        else if (id == lwshell::kCmdSelectAll)
            part->selectAll();
        return;
    }
    // Copy, Cut and Paste act on the focused control by its kind (grid cells and their editor, text
    // boxes, text edits); Select All stays with the control's own selection.
    if (id == lwshell::kCmdCopy) {
        mdlControl::ProcCtrlCopy(control);
        return;
    }
    if (id == lwshell::kCmdCut) {
        mdlDraw::EditCut(control);
        return;
    }
    if (id == lwshell::kCmdPaste) {
        mdlControl::ProcCtrlPaste(control);
        return;
    }
    if (id != lwshell::kCmdSelectAll)
        return;
    auto *combo = qobject_cast<QComboBox *>(control);
    auto *line = qobject_cast<QLineEdit *>(control);
    if (!line && combo)
        line = combo->lineEdit();
    if (line)
        line->selectAll();
    else if (auto *text = qobject_cast<QTextEdit *>(control))
        text->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(control))
        plain->selectAll();
    else if (auto *view = qobject_cast<QAbstractItemView *>(control))
        view->selectAll();
}

} // namespace

void frmMain::CmdBars_Execute(QAction *control)
{
    if (!control)
        return;
    const int id = control->property("lwId").toInt();
    if (id == 0)
        return;
    // The captions compared by some commands are those the control carries now.
    QString caption = control->text();
    DocWindow *activeDoc = GetActiveDoc();
    QWidget *activeChild = ActiveChild();
    if (m_busy)
        return; // a long job holds the window; the command would run inside it
    bool consumed = false;
    try {
        if (!shellSkipsPreCheck(id)) {
            const bool freePass = !m_loggedIn && shellAllowedWithoutLogin(id);
            if (!freePass && mdlSystem::IsNotValidOperMsg(id, 1))
                return;
        }
        consumed = runCommand(id, control, caption, activeDoc, activeChild);
    } catch (const std::exception &e) {
        // The command is passed over, but written down and the user is told.
        commandFailed(QStringLiteral("CmdBars_Execute"), id, caption, QString::fromUtf8(e.what()));
    }
    if (consumed || !activeDoc)
        return;
    // The browser may have been closed by the command (it was taken before the command ran).
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (AsDocWindow(sub->widget()) == activeDoc) {
            try {
                activeDoc->WinCmdMsg(id);
            } catch (const std::exception &e) {
                commandFailed(QStringLiteral("WinCmdMsg"), id, caption, QString::fromUtf8(e.what()));
            }
            break;
        }
    }
}

void frmMain::commandFailed(const QString &procedure, int id, const QString &caption, const QString &what)
{
    mdlFile::SaveErrorLog(this, procedure, QStringLiteral("command ") + QString::number(id) + QLatin1Char(' ') + caption,
                          what);
    ShowStatusText(QStringLiteral("【") + mdlSystem::StatusCaption(caption)
                   + QStringLiteral("】未能完成，原因已记入错误日志"));
}

void frmMain::ExecuteCommand(int id, const QString &caption)
{
    QAction *control = FindControl(id);
    if (control && (caption.isEmpty() || control->text() == caption)) {
        CmdBars_Execute(control);
        return;
    }
    // A control of the designed catalogue that no bar carries: a temporary one.
    QAction temp(this);
    temp.setProperty("lwId", id);
    const lwshell::CommandDef *def = lwshell::findCommand(id);
    temp.setText(!caption.isEmpty() ? caption : (def ? def->caption : QString()));
    CmdBars_Execute(&temp);
}

bool frmMain::passesExtraCheck(int id)
{
    // The administrator commands and the ones with a second operation keep their checks whoever
    // carries them out.
    if (id == lwshell::kCmdUserSet || id == lwshell::kCmdDbUpgrade) {
        if (!mdlSystem::IsAdministrator()) {
            lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
            return false;
        }
    } else if ((id == lwshell::kCmdPurchase || id == lwshell::kCmdTypeSet) && mdlSystem::IsNotValidOperMsg(id, 1)) {
        return false;
    } else if (id == lwshell::kCmdClearData && mdlSystem::IsNotValidOperMsg(id, 2)) {
        return false;
    }
    return true;
}

bool frmMain::runCommand(int id, QAction *control, const QString &caption, DocWindow *activeDoc,
                         QWidget *activeChild)
{
    if (!passesExtraCheck(id))
        return true;
    const lwcore::Registry &registry = lwcore::Registry::instance();
    if (const lwcore::CommandHandler *handler = registry.command(id)) {
        lwcore::CommandRequest request;
        request.id = id;
        request.caption = caption;
        request.control = control;
        request.activeChild = activeChild;
        return (*handler)(request);
    }
    if (registry.isWindowCommand(id)) {
        // The asset list's own commands open the list they need when no record list is active, as the
        // navigation tree does; an active record list carries them out itself.
        if (!activeDoc && mdlNav::IsAssetListCommand(id)) {
            mdlNav::RunAssetListCommand(id, caption);
            return true;
        }
        if (!activeChild) {
            mdlSystem::ShowNeedsWindow(caption);
            return true;
        }
        return false; // the active window carries it out
    }
    // A command whose subsystem is not in this version; an open record browser still gets the id.
    mdlSystem::ShowNotProvided(caption);
    return false;
}

// ---- the main window's own commands -------------------------------------------------------------------

namespace {

using ShellCommand = bool (*)(frmMain &w, const lwcore::CommandRequest &request);

bool shellOpenModule(frmMain &w, int softId)
{
    bool ok = false;
    w.OpenFile(softId, ok);
    return false;
}

// Lays the child windows side by side (columns) or one above the other (rows).
void shellLayOut(QMdiArea *mdi, bool columns)
{
    const QList<QMdiSubWindow *> list = mdi->subWindowList(QMdiArea::CreationOrder);
    if (list.isEmpty())
        return;
    const int n = int(list.size());
    const int w = columns ? mdi->viewport()->width() / n : mdi->viewport()->width();
    const int h = columns ? mdi->viewport()->height() : mdi->viewport()->height() / n;
    int offset = 0;
    for (QMdiSubWindow *sub : list) {
        sub->showNormal();
        if (columns)
            sub->setGeometry(offset, 0, w, h);
        else
            sub->setGeometry(0, offset, w, h);
        offset += columns ? w : h;
    }
}

} // namespace

void frmMain::RegisterOwnCommands(lwcore::Registry &registry)
{
    using namespace lwshell;
    auto add = [&registry](int id, ShellCommand run) {
        registry.addCommand(id, [run](const lwcore::CommandRequest &r) {
            frmMain *w = frmMain::instance();
            return w ? run(*w, r) : false;
        });
    };
    add(kCmdCloseWindow, [](frmMain &w, const lwcore::CommandRequest &r) {
        QMdiSubWindow *sub = w.m_mdi->activeSubWindow();
        if (!sub) {
            mdlSystem::ShowNeedsWindow(r.caption);
            return true;
        }
        sub->close();
        return true;
    });
    // Programs and addresses of the desktop: when nothing can be started, the status bar says what was
    // looked for or could not be opened.
    add(kCmdSendEmail, [](frmMain &w, const lwcore::CommandRequest &) {
        shellSayIfFailed(w, lwshell::OpenAddress(QStringLiteral("给我Email"), gMailTo));
        return false;
    });
    add(kCmdShowWeb, [](frmMain &w, const lwcore::CommandRequest &) {
        shellSayIfFailed(w, lwshell::OpenAddress(QStringLiteral("访问主页"), gURL));
        return false;
    });
    for (int id : {kCmdShowWebB, kCmdAdvertise}) {
        add(id, [](frmMain &w, const lwcore::CommandRequest &) {
            shellSayIfFailed(w, lwshell::OpenAddress(QStringLiteral("查看公告"), gURLAdv));
            return false;
        });
    }
    add(kCmdCalculator, [](frmMain &w, const lwcore::CommandRequest &) {
        shellSayIfFailed(w, lwshell::StartFirstProgram(QStringLiteral("计算器"), lwshell::CalculatorPrograms()));
        return false;
    });
    add(kCmdNotePad, [](frmMain &w, const lwcore::CommandRequest &) {
        shellSayIfFailed(w, lwshell::StartFirstProgram(QStringLiteral("记事本"), lwshell::TextEditorPrograms()));
        return false;
    });
    for (int id : {kCmdPhone, kCmdIPAddress, kCmdQueryTime, kCmdPostCode, kCmdIDCard}) {
        add(id, [](frmMain &, const lwcore::CommandRequest &r) {
            mdlSystem::RunQueryTool(r.id);
            return false;
        });
    }
    for (int id : {kCmdSelectAll, kCmdCopy, kCmdCut, kCmdPaste}) {
        add(id, [](frmMain &, const lwcore::CommandRequest &r) {
            if (!r.activeChild) {
                mdlSystem::ShowNeedsWindow(r.caption);
                return true;
            }
            shellEditCommand(shellFocusInside(r.activeChild), r.id);
            return false;
        });
    }
    add(kCmdPassword, [](frmMain &w, const lwcore::CommandRequest &) {
        dlgPwd &dlg = dlgPwd::instance();
        dlg.Init(gDbAdo, gCurUserName, 0);
        dlg.ShowModal(&w);
        return false;
    });
    // The manual opens in the desktop's viewer; an open record browser still gets the id.
    add(kCmdHelpManual, [](frmMain &w, const lwcore::CommandRequest &) {
        mdlSystem::ShowHelpFile(&w);
        return false;
    });
    for (int id : {kCmdSwitchUser, kCmdShiftUser}) {
        add(id, [](frmMain &w, const lwcore::CommandRequest &r) {
            w.userSwitch(r.activeChild);
            return false;
        });
    }
    for (int id : {kCmdIconLarge, kCmdIconMiddle, kCmdIconSmall}) {
        add(id, [](frmMain &w, const lwcore::CommandRequest &r) {
            w.SetToolBarIconSize(r.id == kCmdIconLarge ? 2 : (r.id == kCmdIconMiddle ? 1 : 0));
            return false;
        });
    }
    add(kCmdPurchase, [](frmMain &, const lwcore::CommandRequest &) {
        const QString title = QStringLiteral("物品管理");
        const lwcore::CommandPanelFactory panel = lwcore::Registry::instance().commandPanel(18);
        if (!panel || !panel(18, title))
            mdlSystem::ShowNotProvided(title);
        return true;
    });
    add(kCmdCompact, [](frmMain &w, const lwcore::CommandRequest &r) {
        if (r.activeChild) {
            const int answer = lw::MsgBox(QStringLiteral("压缩数据库必须关闭当前帐套？单击是关闭"), lw::vbYesNo);
            if (answer != lw::vbYes)
                return true;
        }
        mdlSystem::CompactAccountDb(&w);
        return true;
    });
    add(kCmdDbUpgrade, [](frmMain &w, const lwcore::CommandRequest &) {
        const int answer = lw::MsgBox(
            QStringLiteral("数据库升级可能会导致意外的失败，建议您在升级之前做好数据库备份！\n\n"
                           "单击是备份数据库后再升级，单击否则直接升级数据库，取消则退出升级！"),
            lw::vbYesNoCancel | lw::vbQuestion);
        if (answer == lw::vbYes) {
            mdlSystem::ShowBackRestore(0, 1, &w);
            return false;
        }
        return answer != lw::vbNo;
    });
    add(kCmdContracts, [](frmMain &w, const lwcore::CommandRequest &) { return shellOpenModule(w, 4); });
    add(kCmdContainers, [](frmMain &w, const lwcore::CommandRequest &) { return shellOpenModule(w, 79); });
    add(kCmdAssets, [](frmMain &w, const lwcore::CommandRequest &) { return shellOpenModule(w, gSoftID); });
    for (int id = kCmdExternTool1; id <= kCmdExternTool5; ++id) {
        add(id, [](frmMain &, const lwcore::CommandRequest &r) {
            mdlSystem::ProcOpenUserLink(r.id);
            return false;
        });
    }
    add(kCmdWorkbench, [](frmMain &w, const lwcore::CommandRequest &r) {
        // The entry's caption follows the workbench; while there is none to show or hide, the entry keeps
        // its caption and says so.
        if (!w.ShowHideWork(r.caption)) {
            mdlSystem::ShowNotProvided(QStringLiteral("工作台"));
            return false;
        }
        if (auto *action = qobject_cast<QAction *>(r.control))
            action->setText(r.caption == QStringLiteral("显示工作台") ? QStringLiteral("隐藏工作台")
                                                                       : QStringLiteral("显示工作台"));
        return false;
    });
    add(kCmdOpenAccount, [](frmMain &w, const lwcore::CommandRequest &) {
        if (w.GetActiveDoc()) {
            const int answer = lw::MsgBox(QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭"), lw::vbYesNo);
            if (answer != lw::vbYes)
                return true;
        }
        // The new account set (and whoever logs into it) must not meet windows of the old one, neither the
        // child windows nor the lists beside the main window; an edit form kept open keeps the set open.
        if (!mdlSystem::CloseAccountWindows(&w)) {
            lw::MsgBox(QStringLiteral("有窗口没有关闭，没有打开其他帐套。请先保存或关闭打开的窗口，再打开帐套。"),
                       lw::vbExclamation);
            return true;
        }
        mdlSystem::ShowWzdFile(true, true);
        return true;
    });
    for (int id : {kCmdExit, kCmdExitProgram}) {
        add(id, [](frmMain &w, const lwcore::CommandRequest &) {
            w.close();
            return false;
        });
    }
    for (int id : {kCmdArrangeIcons, kCmdCascade, kCmdTile}) {
        add(id, [](frmMain &w, const lwcore::CommandRequest &r) {
            if (w.m_mdi->subWindowList().isEmpty()) {
                mdlSystem::ShowNeedsWindow(r.caption);
                return false;
            }
            if (r.id == kCmdCascade)
                w.m_mdi->cascadeSubWindows();
            else
                shellLayOut(w.m_mdi, r.id == kCmdArrangeIcons);
            return false;
        });
    }
    add(kCmdAbout, [](frmMain &w, const lwcore::CommandRequest &) {
        frmAbout about(&w);
        about.ShowModal();
        return false;
    });
    add(kCmdStatusBar, [](frmMain &w, const lwcore::CommandRequest &) {
        // Toggled from what the user sees (a window not shown yet counts its status bar as shown).
        w.statusBar()->setVisible(!w.IsStatusBarVisible());
        w.UpdateCommandBars();
        return false;
    });
    for (int id : lwshell::activeWindowCommands())
        registry.addWindowCommand(id);
}

void frmMain::refuseLockedAccount()
{
    lw::MsgBox(mdlSystem::SysLockRefusalText(), lw::vbExclamation);
    mdlSystem::AccountSession::LogOff();
    m_loggedIn = false;
    m_loginRowKey.clear();
    SetPanelText(5, QString());
    UpdateCommandAvailability();
    mdlMain::EndProgram(0);
}

void frmMain::LeaveAccountSet()
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        sub->close();
    // The session of the set that was left has been ended there; nothing is written to whatever set the
    // connection points at now.
    mdlSystem::ClearUserPerm();
    mdlSession::ClearCurrentUser();
    if (gDbAdo)
        gDbAdo->CloseDb();
    gCurDBCaption.clear();
    m_loggedIn = false;
    m_loginRowKey.clear();
    clearUserNotes();
    setWindowTitle(mdlSoftParm::AppTitle());
    SetPanelText(3, QString());
    SetPanelText(4, QString());
    SetPanelText(5, QStringLiteral("当前用户："));
    UpdateCommandAvailability();
    UpdateCommandBars();
}

void frmMain::clearUserNotes()
{
    m_statusNote.clear();
    SetPanelText(1, QStringLiteral("就绪..."));
}

bool frmMain::closePreviousUserWindows()
{
    // What the previous user opened (record lists, edit forms, the lists and reports opened beside the main
    // window) is his: none of it stays on screen for the next user, who may not be allowed to open it. An
    // edit form with changes asks as it always does; one kept open keeps the previous user logged in.
    if (mdlSystem::CloseAccountWindows(this))
        return true;
    lw::MsgBox(
        QStringLiteral("有窗口没有关闭，没有切换用户，当前用户仍是【%1】。请先保存或关闭打开的窗口，再切换用户。")
            .arg(gCurUserName),
        lw::vbExclamation);
    return false;
}

void frmMain::userSwitch(QWidget *activeChild)
{
    if (!activeChild) {
        // Log in again as after start-up (single-user mode: the default account file and the login form).
        // Lists and reports beside the main window may be open without a child window.
        if (m_loggedIn && !closePreviousUserWindows())
            return;
        if (m_loggedIn) {
            mdlSystem::AccountSession::EndSessionRow();
            clearUserNotes();
        }
        m_loggedIn = false;
        m_loginRowKey.clear();
        UpdateCommandAvailability();
        int softId = 0;
        bool ok = false;
        OpenFile(softId, ok);
        return;
    }
    frmLogin &login = frmLogin::instance();
    login.ShowModal(this);
    if (login.Modal != 1)
        return;
    // The same user logging in again keeps his windows; another user starts without them. They close
    // before the switch, so that an edit form's changes are saved, if the user wants, as the user who made them.
    const bool switchedUser = login.mstrUserName.compare(gCurUserName, Qt::CaseInsensitive) != 0;
    if (switchedUser && !closePreviousUserWindows()) {
        // The login form marked the new user's session row as live: he has not logged in.
        mdlSystem::UpdateLoginState(login.mstrUserName, 0);
        return;
    }
    const mdlSystem::SessionResult switched =
        mdlSystem::AccountSession::SwitchUser(login.mstrUserName, login.mstrUserPwd, login.mlngLoginID.toInt());
    if (!switched.ok) {
        // The previous user stays logged in; the message names why and who.
        lw::MsgBox(switched.message, lw::vbExclamation);
        return;
    }
    if (mdlSystem::SysLockKeepsUserOut()) {
        refuseLockedAccount();
        return;
    }
    // The switch wrote the new user's login row.
    m_loginRowKey = CurrentLoginRowKey();
    if (switchedUser)
        clearUserNotes();
    SetPanelText(5, QStringLiteral("当前用户：") + gCurUserName);
    UpdateCommandAvailability();
    if (!switched.failedLoads.isEmpty())
        ShowStatusText(QStringLiteral("部分数据未能载入，原因已记入错误日志"));
}
