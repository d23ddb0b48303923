#pragma once
// The report window's entries in the registry: the commands 统计报表 and 显示提醒, the update timer's
// reminder job, and the openers through which the command panels reach the report window.
// Threading: UI thread, at start-up. Errors: a key already taken is refused by the registry and listed in
// its problems().
namespace mdlSystem {
void registerReports();
}
