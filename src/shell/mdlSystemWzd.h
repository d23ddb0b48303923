#pragma once
// mdlSystem (account-set opening part): finding and opening the account-set manager database for the
// installation's mode, then opening the product's account set through the main window (single-user
// start-up) or through the account-set wizard; and the compaction of the open account set.
//
// Network mode goes through the server hooks of shell/mdlShellHooks.h (gConnectDBMng,
// gEnsureManagerDatabase); without them network mode is reported as not available and the user may
// switch this run to single-user mode.
//
// Threading: UI thread. Errors: nothing throws; failures are shown through the dialog hub, logged, and
// reported by the result. Where the rules say the program ends, mdlMain::EndProgram is called.
#include <QString>

class frmMain;

namespace mdlSystem {

// The manager database of single-user mode and the file it is copied from when missing.
QString ManagerFilePath();
QString ManagerSourcePath();

// Opens the manager database and an account set: true when the main window opened one.
bool ShowWzdFile(bool bShowWizard);

// Closes every child window, compacts the open account file and opens it again.
bool CompactAccountDb(frmMain *main);

} // namespace mdlSystem
