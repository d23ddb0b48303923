#pragma once
// What the users subsystem plugs into the subsystem registry (core/Registry.h): its commands, windows,
// start-up steps, loads and timer jobs. Called once by registerSubsystems() (shell/Subsystems.h).
//
// Commands: 1073 opens the permission manager modal (the main window has made the administrator test),
// 1031 the operation-log viewer. Dialogs by name, for the command dispatcher (which checks the rights):
// the permission manager modal or modeless, and the log viewer (modeless; the factory returns 0).
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {

inline constexpr char kDialogPermManager[] = "PermManager";
inline constexpr char kDialogPermManagerModeless[] = "PermManagerModeless";
inline constexpr char kDialogSysLog[] = "SysLog";

void registerUsers();
}
