#pragma once
// What the users subsystem plugs into the subsystem registry (core/Registry.h): its commands, windows,
// start-up steps, loads and timer jobs. Called once by registerSubsystems() (shell/Subsystems.h).
//
// Commands: 1073 opens the permission manager modal (the main window has made the administrator test),
// 1031 the operation-log viewer. Window openers for the command dispatcher (which checks the rights):
// "dlgPerm" (set-up calls SetGroupSet, Init; modal or modeless as asked) and "dlgSysLog" (Init with the
// grid type; modeless, brought forward when open).
// Threading: UI thread. Errors: refused entries are reported by the registry; an opener returns the
// set-up call it does not know.
namespace mdlSystem {
void registerUsers();
}
