/*
 * Defines the program-wide database handles and account settings; ResetForTests returns each to
 * the start value given here.
 */
#include "core/mdlAccountDb.h"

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
QString gDBChineseName;
int gDBVer = 0;
int gUsePermGroup = 0;
QString gSingleUserFallback;

namespace mdlAccountDb {

bool IsAccountOpen()
{
    return gDbAdo && gDbAdo->IsOpen();
}

void ResetForTests()
{
    // Each open database is closed before its pointer is dropped, so a connection still shared
    // elsewhere is closed as well.
    for (auto *db : {&gDbSys, &gDbLan, &gDbTemp, &gDbMng, &gDbAdo}) {
        if (*db)
            (*db)->CloseDb();
        db->reset();
    }
    gDBType = 0;
    gDBSource.clear();
    gDBName.clear();
    gDBUser.clear();
    gDBPwd.clear();
    gDBProj.clear();
    gDBChineseName.clear();
    gDBVer = 0;
    gUsePermGroup = 0;
    gSingleUserFallback.clear();
}

} // namespace mdlAccountDb
