// The session on an account set of the server when the server goes away between two windows: every window
// that opens loads the account and the rights again, and a reload the server does not answer must not take
// from the user the rights he already had (everything, down to 退出, would be refused for a reason that is
// not his rights). Label pg.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Subsystems.h"
#include "users/AccountSession.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

#include <QThread>

namespace {

class SessionOutagePg : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        lwshell::ResetAllForTests();
        name = lwtest::uniquePgName(QStringLiteral("outage"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, lwtest::dataDir() + QStringLiteral("/kvtmp.pg.sql"),
                                                   twin, &error))
            << error.toStdString();
        created = true;
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDBType = 1;
        gDBVer = 16;
        const QString cfg = dir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ASSERT_TRUE(gDbSys->OpenDb());
        mdlGridEx::ResetForTests();
        gSoftParmRoleStrIndex = QStringLiteral("1,2,3,4,5,6");
    }
    void TearDown() override
    {
        if (away)
            lwtest::setDatabaseAway(name, false);
        mdlSystem::ClearUserPerm();
        gDbAdo.reset();
        gDbSys.reset();
        mdlGridEx::ResetForTests();
        lwshell::ResetAllForTests();
        if (created)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }

    lwtest::TempDataDir dir;
    QString name;
    bool created = false;
    bool away = false;
};

TEST_F(SessionOutagePg, AReloadTheServerDoesNotAnswerKeepsTheRightsAlreadyLoaded)
{
    struct Case {
        const char *what;
        bool serverAway;     // the server is away when the next window reloads the account
        bool otherUser;      // another user logged in since the rights were loaded
        bool rightsKept;     // the rights are usable afterwards
        bool toldLost;       // the user is told that the connection is lost
    };
    const Case cases[] = {
        {"the server answers the reload", false, false, true, false},
        {"the server is away at the reload", true, false, true, true},
        // Another user's rights are never the ones of whoever was logged in before.
        {"the server is away and another user logged in", true, true, false, true},
    };
    // 物品管理 (the goods panel), a command the administrator may run.
    const int command = 1133;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ScriptedMsgBox responder;
        mdlSystem::AccountSession::LogIn(QStringLiteral("Admin"), QString(), 2);
        const mdlSystem::SessionResult first = mdlSystem::AccountSession::LoadAccount();
        ASSERT_FALSE(first.endProgram) << first.message.toStdString();
        ASSERT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::Loaded);
        ASSERT_FALSE(mdlSystem::IsNotValidOper(command, 1));
        const auto rightsBefore = gDicPerm.keys();

        if (c.otherUser)
            mdlSystem::AccountSession::LogIn(QStringLiteral("clerk"), QString(), 3);
        if (c.serverAway) {
            away = true;
            ASSERT_TRUE(lwtest::setDatabaseAway(name, true));
        }
        const mdlSystem::SessionResult again = mdlSystem::AccountSession::LoadAccount();
        EXPECT_FALSE(again.endProgram) << again.message.toStdString();
        EXPECT_EQ(mdlSystem::gPermLoadState == mdlSystem::PermLoadState::Loaded, c.rightsKept);
        EXPECT_EQ(!mdlSystem::IsNotValidOper(command, 1), c.rightsKept);
        if (c.rightsKept) {
            EXPECT_EQ(gDicPerm.keys(), rightsBefore);
        }
        QString told;
        for (const mdlSystem::Notice &n : again.notices)
            told += n.text;
        EXPECT_EQ(told.contains(QStringLiteral("数据库服务器")), c.toldLost) << told.toStdString();

        if (away) {
            ASSERT_TRUE(lwtest::setDatabaseAway(name, false));
            away = false;
            // The set's connection finds the server again (a failed reconnect pauses for a moment).
            for (int i = 0; i < 50 && !gDbAdo->OpenRs(QStringLiteral("Select 1")); ++i)
                QThread::msleep(50);
        }
        mdlSystem::ClearUserPerm();
    }
}

} // namespace
