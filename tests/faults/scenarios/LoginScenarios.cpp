// The login scenario of the fault child: what the program writes when the user presses 确定 on the login
// form of a new set (the remembered name, the form's placement) and the session's login row.
//   login  those writes as one unit; with the disk full from its first write on, the disk that filled up
//          while the login form waited is named and the session does not start.
//   loginform  the login form itself: Admin presses 确定 with 记住密码 ticked; what it remembers in kvcfg.ini.
//   switch Admin's session (his login row, the fixture), then 切换用户 to 张资产 as the main window does it:
//          the message shown when the switch fails, and "USER <name>" for who is logged in afterwards.
#include "../FaultChildScenario.h"

#include "core/mdlSession.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"
#include "users/AccountSession.h"
#include "users/frmLogin.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <cstdio>

namespace {

bool loginAccepted()
{
    mdlReg::SetRegSetting(gComputerUser + QStringLiteral("UserName"), QStringLiteral("Admin"));
    mdlReg::SetRegSetting(gComputerUser + QStringLiteral("IsSave"), 1);
    QWidget form;
    form.setObjectName(QStringLiteral("frmLogin"));
    form.setGeometry(100, 100, 356, 212);
    mdlReg::SaveFormPos(&form);
    const mdlSystem::SessionResult logged = mdlSystem::AccountSession::RecordLogin();
    // The main window shows the message and ends the program.
    if (logged.endProgram)
        lw::MsgBox(logged.message, lw::vbCritical);
    return logged.ok;
}

bool loginFormAccepted()
{
    frmLogin form;
    form.Form_Load();
    form.cmbUserID->setEditText(QStringLiteral("Admin"));
    form.txtPwd->clear();
    form.chkIsSave->setChecked(true);
    return form.cmdOK_Click();
}

bool switchFixture()
{
    return mdlSystem::AccountSession::RecordLogin().ok;
}

bool switchAccepted()
{
    const mdlSystem::SessionResult switched =
        mdlSystem::AccountSession::SwitchUser(QStringLiteral("张资产"), QStringLiteral("zcgl123"), 3);
    if (!switched.ok)
        lw::MsgBox(switched.message, lw::vbExclamation);
    std::printf("USER %s\n", gCurUserName.toUtf8().constData());
    std::fflush(stdout);
    return switched.ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("login", nullptr, loginAccepted);
LW_FAULT_CHILD_SCENARIO("loginform", nullptr, loginFormAccepted);
LW_FAULT_CHILD_SCENARIO("switch", switchFixture, switchAccepted);
