// The demo's users' rights and the loader's answer to role rows it cannot take, on a demo account set of the
// PostgreSQL server (the cases of DemoRightsCases.h, as test_demo_rights.cpp runs them on SQLite).
#include "BuildPaths.h"
#include "DemoRightsCases.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "shell/Subsystems.h"
#include "startup/mdlSystemDb.h"

#include <gtest/gtest.h>

namespace {

class DemoRightsPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        lwshell::ResetAllForTests();
        name = lwtest::uniquePgName(QStringLiteral("rights"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvdemo.sys"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, lwtest::dataDir() + QStringLiteral("/demo.pg.sql"),
                                                   twin, &error))
            << error.toStdString();
        created = true;
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDBType = 1;
        mdlSystem::GetDBVer(gDbAdo);
    }
    void TearDown() override
    {
        gDbAdo.reset();
        lwshell::ResetAllForTests();
        if (created)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }

    lwtest::TempDataDir dir;
    QString name;
    bool created = false;
};

TEST_F(DemoRightsPg, EachUserMayWhatTheDemoPromisesAndNothingElse)
{
    lwtest::demorights::CheckPromisedRights();
}

TEST_F(DemoRightsPg, RoleRowsNamingNoCommandHaveADefinedResult)
{
    lwtest::demorights::CheckOddRoleRows(2);
}

} // namespace
