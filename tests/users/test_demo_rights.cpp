// The demo's users hold the rights data/demo/README.md promises, and the loader's answer to role rows it
// cannot take, on the single-user engine (the same cases run on PostgreSQL in test_demo_rights_pg.cpp).
#include "AccountEnv.h"
#include "DemoRightsCases.h"

#include <gtest/gtest.h>

namespace {

TEST(DemoRights, EachUserMayWhatTheDemoPromisesAndNothingElse)
{
    lwtest::AccountEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.ok());
    lwtest::demorights::CheckPromisedRights();
}

TEST(DemoRights, RoleRowsNamingNoCommandHaveADefinedResult)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::demorights::CheckOddRoleRows(2);
    // The rows that guard nothing are named in the error log.
    bool named = false;
    for (const QString &line : env.logLines())
        named = named || line.contains(QStringLiteral("Code=12a"));
    EXPECT_TRUE(named);
}

} // namespace
