#pragma once
// What a running program does when the account set it works on was restored on the server by another
// user: its connection, ended by the restore, reconnects at the next statement and finds a different
// database under the set's name (Quarrydb11::SetReplacedHandler). The statement fails with a message
// that names the set; then, outside that statement, the windows that show the old data are closed, the
// user is told, and the connection is opened again on the restored set.
//
// Threading: UI thread. Errors: a connection that cannot be opened again is reported to the user; the
// program stays up and its next command says why it cannot read.
#include <QString>

#include <functional>

namespace mdlSystem {

// What the user of another copy does once a restore on the server has ended: the program closes its
// windows and reconnects to the restored set by itself, so the windows are opened again; the program is
// not restarted. The warning before the restore and the notice after it both say this one thing.
QString RestoredSetInstruction();
// Installs the handler for the program's account connection (gDbAdo). `closeWindows` closes every
// window that shows data of the set (the main window's own panes stay).
void InstallRestoredSetNotice(std::function<void()> closeWindows);
// The handler's work, run at once (tests): closes the windows, tells the user `message`, reopens gDbAdo.
// False when the connection could not be opened again.
bool HandleRestoredSet(const QString &message);

} // namespace mdlSystem
