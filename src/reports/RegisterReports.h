#pragma once
// What the reports subsystem plugs into the subsystem registry (core/Registry.h): the commands 统计报表 and
// 显示提醒, the update timer's reminder job, the openers through which the command panels reach the report
// window, and the opener of the preview window. Called once by registerSubsystems() (shell/Subsystems.h).
// Threading: UI thread, at start-up. Errors: a key already taken is refused by the registry and listed in
// its problems().
namespace mdlSystem {
void registerReports();
}
