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
#include "core/mdlSystemProgress.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlLists.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Subsystems.h"
#include "users/AccountSession.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QThread>
#include <QWidget>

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
        bool rightsUnread;   // the server answers, but the rights table cannot be read
        bool rightsKept;     // the rights are usable afterwards
        bool toldLost;       // the user is told that the connection is lost
    };
    const Case cases[] = {
        {"the server answers the reload", false, false, false, true, false},
        {"the server is away at the reload", true, false, false, true, true},
        // Another user's rights are never the ones of whoever was logged in before.
        {"the server is away and another user logged in", true, true, false, false, true},
        // Only the server's absence keeps them: a reload that the server refuses leaves none.
        {"the server answers, the rights cannot be read", false, false, true, false, false},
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
        if (c.rightsUnread) {
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("ALTER TABLE sys_permission RENAME TO sys_permission_gone")));
        }
        const mdlSystem::SessionResult again = mdlSystem::AccountSession::LoadAccount();
        if (c.rightsUnread) {
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("ALTER TABLE sys_permission_gone RENAME TO sys_permission")));
        }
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

// The status bar's note that the server cannot be reached (the session check's, every few seconds) goes
// as soon as a later statement or save on the set succeeds: a stale "connection lost" beside work that was
// saved tells the user something false. A note written after it, and the note while the server is still
// away, stay.
TEST_F(SessionOutagePg, TheOutageNoteLeavesTheStatusBarWhenTheNextSaveSucceeds)
{
    struct Case {
        const char *what;
        bool laterNote;       // another note is shown after the outage note
        bool serverBack;      // the server answers again before the save
        bool noteStays;       // the status bar still shows the outage note afterwards
    };
    const Case cases[] = {
        {"the save after the server is back", false, true, false},
        {"a later note is not taken back", true, true, false},
        {"the server is still away", false, false, true},
    };
    QString panel;
    mdlSystem::ProgressHooks hooks;
    hooks.status = [&panel](const QString &text) { panel = text; };
    hooks.clearStatus = [&panel](const QString &text) {
        if (panel == text)
            panel.clear();
    };
    const mdlSystem::ProgressHooks saved = mdlSystem::SetProgressHooks(hooks);
    const QString later = QStringLiteral("单据【X】已提交审批");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        panel.clear();
        away = true;
        ASSERT_TRUE(lwtest::setDatabaseAway(name, true));
        EXPECT_TRUE(mdlSystem::CheckLoginSession(QStringLiteral("Admin"), QStringLiteral("10.0.0.5")));
        const QString outage = panel;
        ASSERT_TRUE(outage.contains(QStringLiteral("数据库服务器"))) << outage.toStdString();
        if (c.laterNote)
            mdlSystem::ShowStatusText(later);
        if (c.serverBack) {
            ASSERT_TRUE(lwtest::setDatabaseAway(name, false));
            away = false;
        }
        // Nothing has run since: the note still stands.
        EXPECT_EQ(panel, c.laterNote ? later : outage);
        // The next save (a failed reconnect pauses new attempts for a moment).
        bool ok = false;
        for (int i = 0; i < 20 && !ok; ++i) {
            ok = gDbAdo->BeginTrans()
                 && gDbAdo->ExecParams(QStringLiteral("Update Sys_Log Set OccurTime=? Where ID=-1"), {QStringLiteral("2026-12-14 09:00:00")})
                 && gDbAdo->CommitTrans();
            if (!ok) {
                gDbAdo->RollbackTrans();
                if (!c.serverBack)
                    break;
                QThread::msleep(100);
            }
        }
        EXPECT_EQ(ok, c.serverBack) << gDbAdo->GetLastError().toStdString();
        EXPECT_EQ(panel, c.noteStays ? outage : (c.laterNote ? later : QString())) << panel.toStdString();
        if (away) {
            ASSERT_TRUE(lwtest::setDatabaseAway(name, false));
            away = false;
            for (int i = 0; i < 50 && !gDbAdo->OpenRs(QStringLiteral("Select 1")); ++i)
                QThread::msleep(50);
        }
    }
    mdlSystem::SetProgressHooks(saved);
}

// A drop-down of an entry form whose list the server did not give (away at the first focus) is read again at
// the next focus once the server answers: the list must not stay empty for the rest of the window's life,
// or a required field (使用部门) could not be filled and what was typed could not be saved.
TEST_F(SessionOutagePg, ADropDownTheServerDidNotFillIsReadAgainAtTheNextFocus)
{
    QWidget form;
    lwfields::ControlItems controls;
    controls.SetForm(&form, nullptr);
    controls.AddCtrl(lwfields::kKindCombo, QStringLiteral("DepartMent"), QString(), 0, 0, 1000, 300);
    lwfields::ControlItem *dept = controls.GetItem(QStringLiteral("DepartMent"));
    ASSERT_TRUE(dept && dept->cmbBox());
    away = true;
    ASSERT_TRUE(lwtest::setDatabaseAway(name, true));
    mdlControl::CtrlItems_GotFocus(&controls, dept);
    EXPECT_EQ(dept->cmbBox()->count(), 0);
    ASSERT_TRUE(lwtest::setDatabaseAway(name, false));
    away = false;
    // The next focus once the set's connection finds the server again (a failed reconnect pauses for a moment).
    for (int i = 0; i < 50 && !gDbAdo->OpenRs(QStringLiteral("Select 1")); ++i)
        QThread::msleep(50);
    mdlControl::CtrlItems_GotFocus(&controls, dept);
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) As N From Sys_UGroup Where ParentID<>0"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    const int departments = rs->Fields(0).Text().toInt();
    ASSERT_GT(departments, 0);
    EXPECT_EQ(dept->cmbBox()->count(), departments);
    EXPECT_TRUE(dept->IsLoadList);
    // Read once: a third focus adds nothing.
    mdlControl::CtrlItems_GotFocus(&controls, dept);
    EXPECT_EQ(dept->cmbBox()->count(), departments);
}

} // namespace
