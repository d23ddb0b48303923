#include "startup/mdlSystemDb.h"

std::shared_ptr<Quarrydb11> gDbSys;
std::shared_ptr<Quarrydb11> gDbLan;
std::shared_ptr<Quarrydb11> gDbTemp;
std::shared_ptr<Quarrydb11> gDbMng;
std::shared_ptr<Quarrydb11> gDbAdo;

int gDBType = 0;
QString gDBSource;
QString gDBName;
QString gDBUser;
QString gDBPwd;
QString gDBProj;
int gDBVer = 0;
int gCurUserID = 0;
int gUsePermGroup = 0;

namespace mdlSystem {

std::function<bool(Quarrydb11 &)> gServerConnectHook;

} // namespace mdlSystem
