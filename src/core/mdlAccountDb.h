#pragma once
// mdlAccountDb: the program-wide database objects and the settings of the account connection.
//
// Role: gDbSys (configuration), gDbLan (interface texts), gDbTemp (template), gDbMng (account-set
//       manager) and gDbAdo (the open account set) are the five program-wide Quarrydb11 objects; the
//       start-up chain and the account session fill them. The account connection is opened from gDBType,
//       gDBSource, gDBName, gDBUser and gDBPwd (mdlSystem::DBAdoConnect, startup/mdlSystemDb.h).
// Threading: UI thread only.
// Errors: nothing here fails; ResetForTests closes what is open and forgets it.
#include "platform/db/Quarrydb11.h"

#include <QString>

#include <memory>

extern std::shared_ptr<Quarrydb11> gDbSys;   // configuration database kvcfg.sys
extern std::shared_ptr<Quarrydb11> gDbLan;   // interface-text database bmLan.sys
extern std::shared_ptr<Quarrydb11> gDbTemp;  // template database kvtmp.sys
extern std::shared_ptr<Quarrydb11> gDbMng;   // account-set manager database
extern std::shared_ptr<Quarrydb11> gDbAdo;   // the open account set

// Account connection settings (filled from kvsys.ini section DBSet and by the account-set choice).
extern int gDBType;        // 0 single-user (SQLite file), 1 network (PostgreSQL server)
extern QString gDBSource;  // account file path, or the server
extern QString gDBName;    // database name on the server
extern QString gDBUser;    // server login
extern QString gDBPwd;     // server password, plain in memory
extern QString gDBProj;    // the account-set manager database on the server
extern QString gDBChineseName; // the display name of the open set (DBList.ChineseName), shown in the caption
extern int gDBVer;         // account database version: DBVer of the newest Sys_DBInfo row
extern int gUsePermGroup;  // permissions by permission group (a system parameter; forced to 1 above version 14)
// Network mode whose server could not be reached at start, run single-user this time only: the office's
// set on the server (server and manager database, in words) that is NOT open. Empty otherwise.
extern QString gSingleUserFallback;

namespace mdlAccountDb {

// True when the account set is connected.
bool IsAccountOpen();

// Closes the five databases and puts every value above back to its start value.
void ResetForTests();

} // namespace mdlAccountDb
