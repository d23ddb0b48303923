#pragma once
// mdlSystem (account database part): the program-wide database objects, the account-connection state
// and the small SQL helpers every subsystem uses on the account database.
//
// Role: gDbSys (configuration), gDbLan (interface texts), gDbTemp (template), gDbMng (account-set
//       manager) and gDbAdo (the open account set) are the five program-wide Quarrydb11 objects; the
//       start-up chain and the account-set code fill them. DBAdoConnect opens gDbAdo from gDBType,
//       gDBSource, gDBName, gDBUser, gDBPwd. The helpers below take the table and field names as given
//       (names are never quoted); values they put into SQL text are quoted by SqlQuote.
// Threading: UI thread only.
// Error contract: as each helper says: DBAdoConnect, DBAdoDelTable and IsExistRs log failures through
//       mdlFile::SaveErrorLog and return; GetRsCount, GetDBVer and CreateGroupView pass over every failure
//       silently; GetUserTmpTable and GetTableFieldList let a DbError reach the caller (a missing base
//       table, a failing copy).
// The databases and connection settings live in core (mdlAccountDb), the current user in mdlSession.
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"

#include <QString>

#include <functional>
#include <memory>


namespace mdlSystem {

// The fixed password of the system's own account files (SQLite files carry none; kept for the record).
inline constexpr const char *kAccountFilePassword = "mqlurt_907381";

// Puts a new Quarrydb11 into `db`, sets it from the connection settings and opens it. Single-user mode:
// a failure shows the engine's text followed by "连接失败！", closes the object and empties `db`.
// Network mode: a failure shows nothing and leaves the unconnected object in `db`.
bool DBAdoConnect(std::shared_ptr<Quarrydb11> &db);

// Network-mode connection of gDbAdo: set by the server part of the program; when unset, the server branch
// of DBAdoConnect opens the object with the same settings as any other kind.
extern std::function<bool(Quarrydb11 &db)> gServerConnectHook;

// Deletes every row of a table on the given object ("Delete * From t" / "Delete  From t" by kind).
void DBAdoDelTable(const std::shared_ptr<Quarrydb11> &db, const QString &table);

// The per-user work-table name: base + gCurUserID as at least three digits + suffix
// (Anly_CKCJB, 7, "1" -> Anly_CKCJB0071).
QString UserTmpTableName(const QString &baseTable, const QString &suffix);
// The table an analysis writes into: forced or on the server, a fresh per-user copy of the base table
// (dropped first when present); otherwise the base table itself. Throws DbError when the copy fails.
QString GetUserTmpTable(const QString &baseTable, bool force, const QString &suffix);

// True when a row of `table` has `field` equal to `value` (the value is quoted, so a quote inside it is
// matched, not executed). A failure is logged and gives false.
bool IsExistRs(const QString &table, const QString &value, const QString &field);
// "Select Count(*) From " + fromText on gDbAdo; 0 on any failure.
int GetRsCount(const QString &fromText);
// The table's field names, comma-separated, without binary (type 205) fields; empty for an empty name.
// Throws DbError when the table cannot be read.
QString GetTableFieldList(const QString &table);
// DBVer of the newest Sys_DBInfo row of `db` (0 when none or on any failure); stored in gDBVer; a version
// above 14 sets gUsePermGroup to 1.
int GetDBVer(const std::shared_ptr<Quarrydb11> &db);
// Creates the view "<view>": every master row with the Code and Name of its group (GroupCode, GroupName).
// Does nothing when the view name is empty or the view exists; failures pass silently.
void CreateGroupView(const std::shared_ptr<Quarrydb11> &db, const QString &groupTable, const QString &masterTable,
                     const QString &viewName, const QString &linkField);

} // namespace mdlSystem
