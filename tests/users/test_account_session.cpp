// The account session on a temporary account set: the default file made from the template, the
// connection, a login with everything it loads, a user switch, the log-off, and the loads that other
// subsystems register, one of which fails.
#include "AccountEnv.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/Subsystems.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemSetting.h"
#include "users/AccountSession.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using mdlSystem::AccountSession;
using mdlSystem::SessionResult;

class AccountSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The installation: the template in the program's Data folder, an empty work folder, nothing open.
        const QString data = env.path(QStringLiteral("Prog/Data"));
        QDir().mkpath(data);
        ASSERT_TRUE(QFile::copy(env.accountPath(), data + QStringLiteral("/kvtmp.sys")));
        gDftPathWork = env.path(QStringLiteral("work"));
        QDir().mkpath(gDftPathWork);
        gDbAdo->CloseDb();
        gDbAdo.reset();
        mdlSystem::SetSessionClock(QDateTime(QDate(2026, 3, 1), QTime(8, 30, 0)));
    }
    void TearDown() override
    {
        if (gDbAdo)
            gDbAdo->CloseDb();
    }
    // Opens the default account file and logs Admin in, as the main window does.
    void openAsAdmin()
    {
        ASSERT_TRUE(AccountSession::PrepareSingleUserFile().ok);
        ASSERT_TRUE(AccountSession::Connect().ok);
        AccountSession::LogIn(QStringLiteral("Admin"), QString(), 2);
    }
    QString loginState(const QString &user)
    {
        return env.value(QStringLiteral("Select Resultion From Sys_Log Where Action='Login' And LoginUserName=?"), {user});
    }
    lwtest::AccountEnv env;
};

TEST_F(AccountSessionTest, OpenLogInSwitchAndLogOff)
{
    openAsAdmin();
    EXPECT_EQ(gDBSource, gDftPathWork + QStringLiteral("/LedgerwynData.sys"));
    EXPECT_TRUE(QFileInfo::exists(gDBSource));
    ASSERT_TRUE(AccountSession::IsAccountOpen());
    env.addUser(3, QStringLiteral("clerk"), QStringLiteral("pw"));

    const SessionResult loaded = AccountSession::LoadAccount();
    EXPECT_TRUE(loaded.ok);
    EXPECT_FALSE(loaded.endProgram);
    EXPECT_TRUE(loaded.failedLoads.isEmpty());
    EXPECT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::Loaded);
    EXPECT_TRUE(mdlSystem::IsAdministrator());
    AccountSession::RecordLogin();
    EXPECT_EQ(loginState(QStringLiteral("Admin")), QStringLiteral("1"));

    const SessionResult switched = AccountSession::SwitchUser(QStringLiteral("clerk"), QStringLiteral("pw"), 3);
    EXPECT_TRUE(switched.ok);
    EXPECT_EQ(gCurUserName, QStringLiteral("clerk"));
    EXPECT_EQ(gCurUserID, 3);
    EXPECT_EQ(gCurUserPwd, QStringLiteral("pw"));
    EXPECT_FALSE(mdlSystem::IsAdministrator()); // the clerk's rights now
    EXPECT_EQ(loginState(QStringLiteral("Admin")), QStringLiteral("0"));
    EXPECT_EQ(loginState(QStringLiteral("clerk")), QStringLiteral("1"));

    AccountSession::LogOff();
    EXPECT_EQ(loginState(QStringLiteral("clerk")), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log Where BillCode='LoginOut'")), QStringLiteral("1"));
    EXPECT_TRUE(gCurUserName.isEmpty());
    EXPECT_EQ(gCurUserID, 0);
    EXPECT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::NotLoaded);
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1074, 1)); // nobody may do anything after the log-off
}

// The first start of a shipped installation opens on the demo set; anything already there is kept, and a
// demo set that cannot be had leaves the template's way as it was.
TEST_F(AccountSessionTest, FirstStartInstallsTheDemoSetOnlyWhereNothingIsThere)
{
    struct Case {
        const char *what;
        int demoSwitch;
        bool demoFile, existingSet, existingRow;
        const char *company; // company name of the default set afterwards
        int rows;            // rows of the account-set list afterwards
        const char *listed;  // its caption ("" = none, or listed without a name of its own)
        bool logged;         // a line in the error log
    } cases[] = {
        {"switch on, nothing there", 1, true, false, false, "演示公司", 1, "演示帐套", false},
        {"switch on, a list row of that name", 1, true, false, true, "演示公司", 1, "我的帐套", false},
        // The set the user works in is listed once it is open, whatever made it; only the demo has a name.
        {"switch on, a set already there", 1, true, true, false, "原有公司", 1, "", false},
        {"switch on, demo file missing", 1, false, false, false, "", 1, "", true},
        {"switch off", 0, true, false, false, "", 1, "", false},
    };
    const QString data = env.path(QStringLiteral("Prog/Data"));
    // The demo stand-in: the template with a company of its own and a marked goods row that the first
    // data of a new set would replace.
    lwtest::TempDataDir files;
    const QString demo = files.file(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(QFile::copy(env.accountPath(), demo));
    {
        gDBSource = demo;
        ASSERT_TRUE(AccountSession::Connect().ok);
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='演示公司' Where Code='CorpName'")));
        gDbAdo->CloseDb();
    }
    const QString manager = files.copyFromBuildData(QStringLiteral("dbmng.sys"));
    const int demoBefore = gDemoData;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(data + QStringLiteral("/kvdemo.sys"));
        if (c.demoFile) {
            ASSERT_TRUE(QFile::copy(demo, data + QStringLiteral("/kvdemo.sys")));
        }
        const QString target = QDir(gDftPathWork).filePath(mdlFile::AppExeName() + QStringLiteral("Data.sys"));
        QFile::remove(target);
        if (c.existingSet) {
            ASSERT_TRUE(QFile::copy(demo, target));
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
            gDBSource = target;
            ASSERT_TRUE(AccountSession::Connect().ok);
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='原有公司' Where Code='CorpName'")));
            gDbAdo->CloseDb();
        }
        QFile::remove(manager + QStringLiteral(".case"));
        ASSERT_TRUE(QFile::copy(manager, manager + QStringLiteral(".case")));
        gDbMng = std::make_shared<Quarrydb11>();
        gDbMng->SetDbType(0);
        gDbMng->SetDataSource(manager + QStringLiteral(".case"));
        ASSERT_TRUE(gDbMng->OpenDb());
        if (c.existingRow) {
            ASSERT_TRUE(gDbMng->ExecParams(QStringLiteral("Insert Into DBList (DBName, ChineseName, DBSource, IsDft) Values (?, ?, ?, 1)"),
                                           {QFileInfo(target).completeBaseName(), QStringLiteral("我的帐套"), target}));
        }
        gDemoData = c.demoSwitch;
        const int linesBefore = int(env.logLines().size());

        const SessionResult prepared = AccountSession::PrepareSingleUserFile();
        ASSERT_TRUE(prepared.ok) << prepared.message.toStdString();
        ASSERT_EQ(gDBSource, target);
        ASSERT_TRUE(AccountSession::Connect().ok);
        const QString company = env.value(QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'"));
        if (*c.company) {
            EXPECT_EQ(company, QString::fromUtf8(c.company));
        } else {
            EXPECT_NE(company, QStringLiteral("演示公司")); // made from the template, with its first data
        }
        gDbAdo->CloseDb();
        const auto listed = gDbMng->OpenRs(QStringLiteral("Select ChineseName From DBList"));
        ASSERT_TRUE(listed);
        int rows = 0;
        QString caption;
        for (; !listed->IsEOF(); listed->MoveNext(), ++rows)
            caption = listed->Text(QStringLiteral("ChineseName"));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(caption, QString::fromUtf8(c.listed));
        EXPECT_EQ(int(env.logLines().size()) > linesBefore, c.logged);
        gDbMng->CloseDb();
        gDbMng.reset();
    }
    gDemoData = demoBefore;
}

TEST_F(AccountSessionTest, OpeningFailuresAreReportedNotShown)
{
    // A template that is not there: the program cannot go on, and the window is told what to say.
    QFile::remove(env.path(QStringLiteral("Prog/Data/kvtmp.sys")));
    const SessionResult noTemplate = AccountSession::PrepareSingleUserFile();
    EXPECT_FALSE(noTemplate.ok);
    EXPECT_TRUE(noTemplate.endProgram);
    EXPECT_TRUE(noTemplate.message.startsWith(QStringLiteral("系统文件丢失【"))) << noTemplate.message.toStdString();
    ASSERT_FALSE(env.logLines().isEmpty());
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("PrepareSingleUserFile")));

    // Nothing open: loading refuses and says why.
    const SessionResult nothingOpen = AccountSession::LoadAccount();
    EXPECT_FALSE(nothingOpen.ok);
    EXPECT_TRUE(nothingOpen.endProgram);
    EXPECT_EQ(nothingOpen.message, QStringLiteral("没有打开的帐套，无法继续！"));

    // An account file that cannot be opened (a folder in its place).
    gDBSource = env.path(QStringLiteral("work/folder.sys"));
    QDir().mkpath(gDBSource);
    lw::ScriptedMsgBox msg; // the connection itself shows the engine's text
    msg.answer(lw::vbOK);
    const SessionResult connect = AccountSession::Connect();
    EXPECT_FALSE(connect.ok);
    EXPECT_FALSE(AccountSession::IsAccountOpen());
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("Connect")));
}

TEST_F(AccountSessionTest, AFailingRegisteredLoadIsPassedOverAndWrittenDown)
{
    struct Case {
        const char *what;
        lwcore::LoadWhen when;
        lwcore::LoadStep step;
        const char *logged; // what the error-log line says
    } cases[] = {
        {"account load that throws", lwcore::LoadWhen::AccountOpen,
         [] () -> bool { throw std::runtime_error("colour table missing"); }, "colour table missing"},
        {"account load that fails", lwcore::LoadWhen::AccountOpen, [] { return false; }, "load reported failure"},
        {"login load that throws", lwcore::LoadWhen::UserLogin,
         [] () -> bool { throw std::runtime_error("no settings row"); }, "no settings row"},
    };
    openAsAdmin();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwshell::ResetRegistryForTests();
        lwcore::Registry &registry = lwcore::Registry::instance();
        int laterLoads = 0;
        ASSERT_TRUE(registry.addLoad(c.when, QStringLiteral("Broken"), c.step));
        ASSERT_TRUE(registry.addLoad(c.when, QStringLiteral("Later"), [&laterLoads] {
            ++laterLoads;
            return true;
        }));
        const int linesBefore = int(env.logLines().size());

        const SessionResult loaded = AccountSession::LoadAccount();
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.failedLoads, QStringList{QStringLiteral("Broken")});
        EXPECT_EQ(laterLoads, 1);                                   // the next load still ran
        EXPECT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::Loaded); // and so did the session's own steps
        const QStringList log = env.logLines();
        ASSERT_EQ(int(log.size()), linesBefore + 1);
        EXPECT_TRUE(log.last().contains(QStringLiteral("(Broken)"))) << log.last().toStdString();
        EXPECT_TRUE(log.last().contains(QString::fromUtf8(c.logged))) << log.last().toStdString();

        if (c.when == lwcore::LoadWhen::UserLogin) {
            // A switch runs the login loads too.
            const SessionResult switched = AccountSession::SwitchUser(QStringLiteral("Admin"), QString(), 2);
            EXPECT_EQ(switched.failedLoads, QStringList{QStringLiteral("Broken")});
            EXPECT_EQ(laterLoads, 2);
        }
    }
}

} // namespace

namespace {

// Every window that opens loads the account and the rights again. Only a reload that the server did not
// answer keeps the rights already loaded (tests/users/test_session_outage_pg.cpp); a reload that fails for
// any other reason (a rights table that cannot be read) leaves the user with none: he is refused rather than
// served from rights that may have been taken from him meanwhile.
TEST_F(AccountSessionTest, ARightsReloadThatFailsWhileTheSetAnswersKeepsNothing)
{
    struct Case {
        const char *what;
        const char *breakSql; // what makes the rights unreadable ("" nothing)
        bool rightsKept;
    } cases[] = {
        {"the rights read again", "", true},
        {"the rights table gone", "Alter Table Sys_Permission Rename To Sys_Permission_Gone", false},
        {"a rights column gone", "Alter Table Sys_Permission Rename Column PermString To PermString_Gone", false},
    };
    openAsAdmin();
    const QString setFile = gDBSource;
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A set of its own for each case.
        gDbAdo->CloseDb();
        const QString copy = env.path(QStringLiteral("work/case%1.sys").arg(++n));
        ASSERT_TRUE(QFile::copy(setFile, copy));
        gDBSource = copy;
        ASSERT_TRUE(AccountSession::Connect().ok);
        AccountSession::LogIn(QStringLiteral("Admin"), QString(), 2);
        ASSERT_TRUE(AccountSession::LoadAccount().ok);
        ASSERT_EQ(mdlSystem::gPermLoadState, mdlSystem::PermLoadState::Loaded);
        ASSERT_FALSE(mdlSystem::IsNotValidOper(1074, 1));
        if (*c.breakSql) {
            ASSERT_TRUE(env.exec(QString::fromUtf8(c.breakSql)));
        }

        const SessionResult again = AccountSession::LoadAccount();
        EXPECT_EQ(mdlSystem::gPermLoadState == mdlSystem::PermLoadState::Loaded, c.rightsKept);
        EXPECT_EQ(!mdlSystem::IsNotValidOper(1074, 1), c.rightsKept);
        // Nobody is told of a lost server that was not lost.
        for (const mdlSystem::Notice &n : again.notices) {
            EXPECT_FALSE(n.text.contains(QStringLiteral("数据库服务器"))) << n.text.toStdString();
        }
        mdlSystem::ClearUserPerm();
    }
}

} // namespace
