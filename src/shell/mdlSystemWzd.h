#pragma once
// mdlSystem (account-set opening part): finding and opening the account-set manager database for the
// installation's mode, then opening the product's account set through the main window (single-user
// start-up) or through the account-set wizard; and the compaction of the open account set.
//
// Network mode connects gDbMng to the PostgreSQL server of the connection settings (asking for the
// server login when they do not connect), lets the user switch this run to single-user mode when the
// server cannot be reached, creates the manager database (gDBProj) from the shipped script when it is
// missing, and opens it.
//
// Threading: UI thread. Errors: nothing throws; failures are shown through the dialog hub, logged, and
// reported by the result. Where the rules say the program ends, mdlMain::EndProgram is called.
#include <QString>

class frmMain;

namespace mdlSystem {

// The manager database of single-user mode and the file it is copied from when missing.
QString ManagerFilePath();
QString ManagerSourcePath();

// Opens the manager database and an account set: true when the main window opened one. A wizard closed
// without a set ends the program, unless `keepRunningOnCancel` (the user chose to open another set while
// the program runs): then the set he was working in stays open as it was, or, when the wizard has already
// left it, the program goes on with no set open, offering only what needs none, and says so.
bool ShowWzdFile(bool bShowWizard, bool keepRunningOnCancel = false);

// Network mode: connects gDbMng to the server, with the server connection dialog (frmLoginDB) when
// bAskLogin (its entries become the connection values gDBSource, gDBUser, gDBPwd), else with those
// values. True when connected.
bool ConnectDBMng(bool bAskLogin);

// Closes every child window, compacts the open account file and opens it again.
bool CompactAccountDb(frmMain *main);

} // namespace mdlSystem
