// frmMain: the command handler of the menus, the tool bar and the pop-up menu.
#include "shell/frmMain.h"

#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "core/mdlSystemWeb.h"
#include "shell/DocWindow.h"
#include "shell/frmAbout.h"
#include "shell/mdlShellHooks.h"
#include "shell/mdlShellTools.h"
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
    return id == 1078 || id == 1183;
}

// Commands that make sense before anyone has logged in (the checks deny everything else then).
bool shellAllowedWithoutLogin(int id)
{
    return id == 57602 || id == 57665 || id == 57664 || id == 57601;
}

// A tool or address command that could start nothing says why in the status bar.
void shellSayIfFailed(frmMain *window, const QString &statusText)
{
    if (!statusText.isEmpty())
        window->ShowStatusText(statusText);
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
    auto *combo = qobject_cast<QComboBox *>(control);
    auto *line = qobject_cast<QLineEdit *>(control);
    if (!line && combo)
        line = combo->lineEdit();
    if (line) {
        if (id == 57634)
            line->copy();
        else if (id == 57635)
            line->cut();
        else if (id == 57637)
            line->paste();
        else if (id == 1064)
            line->selectAll();
        return;
    }
    if (auto *text = qobject_cast<QTextEdit *>(control)) {
        if (id == 57634)
            text->copy();
        else if (id == 57635)
            text->cut();
        else if (id == 57637)
            text->paste();
        else if (id == 1064)
            text->selectAll();
        return;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(control)) {
        if (id == 57634)
            plain->copy();
        else if (id == 57635)
            plain->cut();
        else if (id == 57637)
            plain->paste();
        else if (id == 1064)
            plain->selectAll();
        return;
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(control)) {
        if (id == 1064) {
            view->selectAll();
        } else if (id == 57634 && view->currentIndex().isValid()) {
            QApplication::clipboard()->setText(view->currentIndex().data().toString());
        }
    }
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
    } catch (const std::exception &) {
        // A step that fails is passed over, as every command of this handler.
    }
    if (consumed || !activeDoc)
        return;
    // The browser may have been closed by the command (it was taken before the command ran).
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (AsDocWindow(sub->widget()) == activeDoc) {
            activeDoc->WinCmdMsg(id);
            break;
        }
    }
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

bool frmMain::runCommand(int id, QAction *control, const QString &caption, DocWindow *activeDoc,
                         QWidget *activeChild)
{
    // Commands whose windows other parts of the program provide.
    if (lwshell::CommandHandler handler = lwshell::FindCommandHandler(id)) {
        // Commands with extra checks keep them even when another part handles the window.
        if (id == 1073 || id == 1193) {
            if (!mdlSystem::IsAdministrator()) {
                lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
                return true;
            }
        } else if ((id == 1175 || id == 1182) && mdlSystem::IsNotValidOperMsg(id, 1)) {
            return true;
        } else if (id == 1184 && mdlSystem::IsNotValidOperMsg(1184, 2)) {
            return true;
        }
        return handler(id, caption);
    }

    const QString shown = caption.isEmpty() ? QString() : QString(caption).remove(QLatin1Char('&'));
    switch (id) {
    case 3:
        if (QMdiSubWindow *sub = m_mdi->activeSubWindow())
            sub->close();
        return true;
    case 1020:
        shellSayIfFailed(this, lwshell::OpenAddress(QStringLiteral("给我Email"), gMailTo));
        return false;
    case 1021:
        shellSayIfFailed(this, lwshell::OpenAddress(QStringLiteral("访问主页"), gURL));
        return false;
    case 1026:
        shellSayIfFailed(this, lwshell::StartFirstProgram(QStringLiteral("计算器"), lwshell::CalculatorPrograms()));
        return false;
    case 1185:
        shellSayIfFailed(this, lwshell::StartFirstProgram(QStringLiteral("记事本"), lwshell::TextEditorPrograms()));
        return false;
    case 1027:
    case 1028:
    case 1030:
    case 1104:
    case 1160:
        mdlSystem::RunQueryTool(id);
        return false;
    case 1064:
    case 57634:
    case 57635:
    case 57637:
        shellEditCommand(shellFocusInside(activeChild), id);
        return false;
    case 1073:
        if (!mdlSystem::IsAdministrator()) {
            lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
            return true;
        }
        notAvailable(shown);
        return false;
    case 1074: {
        dlgPwd &dlg = dlgPwd::instance();
        dlg.Init(gDbAdo, gCurUserName, 0);
        dlg.ShowModal(this);
        return false;
    }
    case 1077:
        notAvailable(shown);
        return true;
    case 1078:
    case 1183:
        userSwitch(activeChild);
        return false;
    case 1097:
        SetToolBarIconSize(2);
        return false;
    case 1100:
        SetToolBarIconSize(1);
        return false;
    case 1103:
        SetToolBarIconSize(0);
        return false;
    case 1118:
    case 1197:
        shellSayIfFailed(this, lwshell::OpenAddress(QStringLiteral("查看公告"), gURLAdv));
        return false;
    case 1175:
        if (mdlSystem::IsNotValidOperMsg(1175, 1))
            return true;
        if (!lwshell::gShowCommandPanel || !lwshell::gShowCommandPanel(18, QStringLiteral("物品管理")))
            notAvailable(QStringLiteral("物品管理"));
        return true;
    case 1182:
        if (mdlSystem::IsNotValidOperMsg(1182, 1))
            return true;
        notAvailable(shown);
        return false;
    case 1184:
        if (mdlSystem::IsNotValidOperMsg(1184, 2))
            return true;
        notAvailable(shown);
        return false;
    case 1186:
    case 1187:
        notAvailable(shown);
        return true;
    case 1188:
        if (activeChild) {
            const int answer = lw::MsgBox(QStringLiteral("压缩数据库必须关闭当前帐套？单击是关闭"), lw::vbYesNo);
            if (answer != lw::vbYes)
                return true;
        }
        mdlSystem::CompactAccountDb(this);
        return true;
    case 1189:
    case 1192:
    case 1198:
        notAvailable(shown);
        return true;
    case 1193: {
        if (!mdlSystem::IsAdministrator()) {
            lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
            return true;
        }
        const int answer = lw::MsgBox(
            QStringLiteral("数据库升级可能会导致意外的失败，建议您在升级之前做好数据库备份！\n\n"
                           "单击是备份数据库后再升级，单击否则直接升级数据库，取消则退出升级！"),
            lw::vbYesNoCancel | lw::vbQuestion);
        if (answer == lw::vbYes) {
            notAvailable(QStringLiteral("备份数据"));
            return false;
        }
        return answer != lw::vbNo;
    }
    case 1212: {
        int softId = 4;
        bool ok = false;
        OpenFile(softId, ok);
        return false;
    }
    case 1214: {
        int softId = 79;
        bool ok = false;
        OpenFile(softId, ok);
        return false;
    }
    case 1302: {
        int softId = gSoftID;
        bool ok = false;
        OpenFile(softId, ok);
        return false;
    }
    case 1651:
    case 1652:
    case 1653:
    case 1654:
    case 1655:
        mdlSystem::ProcOpenUserLink(id);
        return false;
    case 1906:
        ShowHideWork(caption);
        if (control)
            control->setText(caption == QStringLiteral("显示工作台") ? QStringLiteral("隐藏工作台")
                                                                      : QStringLiteral("显示工作台"));
        return false;
    case 57601: {
        if (activeDoc) {
            const int answer = lw::MsgBox(QStringLiteral("打开新的帐套必须关闭当前帐套？单击是关闭"), lw::vbYesNo);
            if (answer != lw::vbYes)
                return true;
        }
        // The new account set must not meet windows of the old one.
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->close();
        mdlSystem::ShowWzdFile(true);
        return true;
    }
    case 57602:
    case 57665:
        close();
        return false;
    case 57649: {
        // Side by side.
        const QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
        if (!list.isEmpty()) {
            const int w = m_mdi->viewport()->width() / int(list.size());
            int x = 0;
            for (QMdiSubWindow *sub : list) {
                sub->showNormal();
                sub->setGeometry(x, 0, w, m_mdi->viewport()->height());
                x += w;
            }
        }
        return false;
    }
    case 57650:
        m_mdi->cascadeSubWindows();
        return false;
    case 57651: {
        // One above the other, each as wide as the work area.
        const QList<QMdiSubWindow *> list = m_mdi->subWindowList(QMdiArea::CreationOrder);
        if (!list.isEmpty()) {
            const int h = m_mdi->viewport()->height() / int(list.size());
            int y = 0;
            for (QMdiSubWindow *sub : list) {
                sub->showNormal();
                sub->setGeometry(0, y, m_mdi->viewport()->width(), h);
                y += h;
            }
        }
        return false;
    }
    case 57664: {
        frmAbout about(this);
        about.ShowModal();
        return false;
    }
    case 59393:
        statusBar()->setVisible(!statusBar()->isVisible());
        UpdateCommandBars();
        return false;
    case 1022:
    case 1029:
    case 1031:
    case 1043:
    case 1093:
    case 1156:
    case 1161:
    case 1191:
    case 1199:
    case 1203:
    case 1204:
    case 1205:
    case 1207:
    case 1208:
    case 1213:
    case 1219:
        notAvailable(shown);
        return false;
    default:
        return false;
    }
}

void frmMain::userSwitch(QWidget *activeChild)
{
    if (!activeChild) {
        // Log in again as after start-up (single-user mode: the default account file and the login form).
        if (m_loggedIn && !gCurUserName.isEmpty())
            mdlSystem::UpdateLoginState(gCurUserName, 0);
        m_loggedIn = false;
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
    mdlSystem::UpdateLoginState(gCurUserName, 0);
    gCurUserName = login.mstrUserName;
    gCurUserID = login.mlngLoginID.toInt();
    // The new user's own password, not the previous one's.
    gCurUserPwd = login.mstrUserPwd;
    mdlSystem::LoadUserPermAll(0);
    mdlSystem::InitUserPermByRole(mdlSystem::GetGroupPermBaseID(gSoftParmTableGroup), gCurUserID);
    mdlSystem::InitCurUserInfo(gCurUserName);
    mdlJxc::AddLoginLog(gCurUserName);
    SetPanelText(5, QStringLiteral("当前用户：") + gCurUserName);
    UpdateCommandAvailability();
}
