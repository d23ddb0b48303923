// The login scenario of the fault child: what the program writes when the user presses 确定 on the login
// form of a new set (the remembered name, the form's placement) and the session's login row.
//   login  those writes as one unit; with the disk full from its first write on, the disk that filled up
//          while the login form waited is named and the session does not start.
#include "../FaultChildScenario.h"

#include "core/mdlSession.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"
#include "users/AccountSession.h"

#include <QWidget>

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

} // namespace

LW_FAULT_CHILD_SCENARIO("login", nullptr, loginAccepted);
