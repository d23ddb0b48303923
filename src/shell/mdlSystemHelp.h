#pragma once
// mdlSystem (shell part): the help manual of the Help menu and the system lock of the account set.
// ShowHelpFile opens the manual page that ships beside the executable ("<program title>软件操作手册.html")
// with the desktop's viewer; ProcSysLock asks the user and toggles the "SysLock" parameter of the open
// account set (written to the database and the parameter cache).
// Threading: user-interface thread only.
// Errors: nothing throws. A missing or unopenable manual and a lock value that is not a number or cannot
// be written are told to the user in a message box with the program title; a write that failed never
// reports success.
#include <QString>

class QWidget;

namespace mdlSystem {

// The manual's full path: the program folder, the program title and "软件操作手册.html".
QString HelpFilePath();

// Opens the manual; false (after the message) when it is missing or the desktop could not open it.
bool ShowHelpFile(QWidget *owner = nullptr);

// What ProcSysLock left behind, for its callers and tests.
enum class SysLockOutcome { Locked, Unlocked, Cancelled, WriteFailed };

// Asks whether to lock (value 0 or less, or not a number) or unlock (value above 0) and writes "1" or
// "0" on OK.
SysLockOutcome ProcSysLock();

// True when the account set is locked (a value above 0) and the logged-in user is neither the
// administrator nor holds operation 1 of the lock command: such a user must not enter. A value that is
// not a number counts as unlocked, as the lock command reads it.
bool SysLockKeepsUserOut();
// The message a refused user is shown.
QString SysLockRefusalText();

} // namespace mdlSystem
