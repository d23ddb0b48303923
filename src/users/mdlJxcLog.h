#pragma once
// mdlJxc (log writer part): appending rows to the session and operation log Sys_Log of the account set.
//
// Login rows carry the session key in BillCode, "登陆" / "Login", FlagL 1 and Resultion "1" (open);
// logout rows "LoginOut" / "退出登陆" / "退出"; operation rows their own code and words and FlagO 1.
// The year, month and flags are written for account versions above 12. OccurTime is the local time of
// the write.
//
// Threading: UI thread only.
// Error contract: nothing throws; a row that could not be written is logged to the error log and
// reported by the result (false), so callers never mistake a failed insert for success.
#include <QString>

class Quarrydb11;

namespace mdlJxc {

// Appends one row when `forced` or when the operation log is switched on (setting AutoLog); true when
// it was written, or skipped because the log is off.
bool AddLogInfoEx(const QString &billCode, const QString &operation, const QString &action, bool forced);
// The same on a given connection (the bill store's, which may be another thread's own).
bool AddLogInfoEx(Quarrydb11 &db, const QString &billCode, const QString &operation, const QString &action,
                  bool forced);

// The login row of the current user for this run's session key.
bool AddLoginLog(const QString &userName);

// The logout row written when the main window closes.
bool AddLogoutLog();

} // namespace mdlJxc
