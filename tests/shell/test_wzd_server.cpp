// The account-set manager of network mode on the private PostgreSQL server: the login of the connection
// settings or of the server connection dialog, the manager database opened or created from the shipped
// script, and each way the opening ends.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "ShellEnv.h"

#include "core/clsIniFile.h"
#include "core/mdlString.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "core/Registry.h"
#include "shell/Subsystems.h"
#include "shell/mdlSystemWzd.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Before each test, SetUp writes the connection settings for network mode both to the ini and to
// the matching globals, drops any open manager connection, and registers a fake wizard. TearDown
// undoes these and drops every database listed in made.
class NetworkManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the PostgreSQL test server; without it SetUp fails before any setting
        // is written.
        ASSERT_TRUE(lwtest::requirePgServer());
        ASSERT_TRUE(env.account().ok());
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        // The installation's Data folder: the manager database's SQLite twin and its PostgreSQL script.
        data = env.account().path(QStringLiteral("Prog/Data"));
        QDir().mkpath(data);
        ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.sys"), data + QStringLiteral("/dbmng.sys")));
        ASSERT_TRUE(QFile::copy(lwtest::dataDir() + QStringLiteral("/dbmng.pg.sql"), data + QStringLiteral("/dbmng.pg.sql")));
        // A name unique to this run, so that tests and parallel runs never share a manager
        // database.
        project = lwtest::uniquePgName(QStringLiteral("mgr"));
        QFile ini(env.kvsysPath());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // DBType=1 selects network mode. The password is stored encoded in the ini, while the
        // global set below holds it in plain text.
        ini.write(QStringLiteral("[DBSet]\r\nDBType=1\r\nDBSource=%1\r\nDBUser=%2\r\nDBPwd=%3\r\nDBProj=%4\r\n")
                      .arg(s.dataSource(), s.user, mdlString::EncodePwd(s.password), project)
                      .toUtf8());
        ini.close();
        // From here gIniFile reads and writes this file, so what the code under test saves can be
        // read back through iniProject.
        gIniFile.SpecifyIni(env.kvsysPath(), true);
        gDBType = 1;
        gDBSource = s.dataSource();
        gDBUser = s.user;
        gDBPwd = s.password;
        gDBProj = project;
        // With no manager object, ShowWzdFile must connect and open the manager database itself,
        // as it would at start-up.
        gDbMng.reset();
        // A stand-in for the account-set wizard that records what it was shown on.
        lwcore::Registry::instance().clear();
        lwcore::Registry::instance().addDialog(QString::fromLatin1(lwcore::kDialogAccountWizard), [this](QWidget *) {
            ++wizardShown;
            // Records which database the manager has open at the moment the wizard is shown, or
            // "<closed>" when none is open.
            wizardSaw = gDbMng && gDbMng->IsOpen() ? gDbMng->GetDbName() : QStringLiteral("<closed>");
            return 0; // closed without opening a set
        });
    }
    // The manager connection is closed and released before the databases are dropped, so none of
    // the program's connections stays on a database being dropped.
    void TearDown() override
    {
        if (gDbMng)
            gDbMng->CloseDb();
        gDbMng.reset();
        lwshell::ResetRegistryForTests();
        gDBType = 0;
        for (const QString &db : made)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(db);
    }

    // Asks the server through a separate admin connection, so the answer does not depend on the
    // program's own connections.
    static bool exists(const QString &db) { return lwpg::PgAdmin(lwtest::pgParams()).databaseExists(db); }
    // Reads DBProj from the ini file, which ShowWzdFile rewrites when the user names a new manager
    // database.
    QString iniProject() const { return gIniFile.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBProj")); }

    lwtest::ShellEnv env;
    lwtest::OffscreenWindows windows;
    QString data;
    QString project;
    QStringList made;  // databases to drop at the end
    int wizardShown = 0;
    QString wizardSaw;
};

TEST_F(NetworkManager, AnExistingManagerDatabaseOpensAndTheWizardFollows)
{
    // Listed before it is created, so TearDown drops it even if a later assertion stops the test.
    made << project;
    // An empty string from CreateManagerDb means the database was made.
    ASSERT_EQ(mdlServer::CreateManagerDb(project), QString());
    // With gShowDebug at 1 during the call, the account log gets exactly one line, the one marking
    // the start of the connection.
    gShowDebug = 1;
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    gShowDebug = 0;
    EXPECT_EQ(wizardShown, 1);
    EXPECT_EQ(wizardSaw, project);
    EXPECT_TRUE(mdlMain::EndRequested());  // the wizard was closed without an account set
    EXPECT_FALSE(env.main().IsProgressVisible());
    const QStringList log = env.account().logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.front().contains(QStringLiteral("开始连接 ConnectDBMng")));

    // Without a wizard in this build the user is told so, and the start-up ends there.
    lwcore::Registry::instance().clear();
    // Cleared first, so EndRequested below reflects only this second call.
    mdlMain::ResetEndRequested();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("尚未提供")));
    EXPECT_TRUE(mdlMain::EndRequested());
    // The manager database opened by the first call is still open after the second one.
    EXPECT_TRUE(gDbMng->IsOpen());
}

TEST_F(NetworkManager, SettingsThatDoNotConnectAskForTheServerLogin)
{
    made << project;
    ASSERT_EQ(mdlServer::CreateManagerDb(project), QString());
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    // A wrong password in the connection values makes the first connection fail, and the login
    // dialog is shown instead.
    gDBPwd = QStringLiteral("wrong");
    QString shownServer, shownDb;
    lwtest::answerServerLogin([&](frmLoginDB &form) {
        shownServer = form.txtServer->text();
        shownDb = form.txtDBName->text();
        // The password is padded with spaces to show that it is trimmed before it is used and
        // saved.
        form.txtPwd->setText(QLatin1Char(' ') + s.password + QLatin1Char(' '));
        return true;
    });
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    EXPECT_EQ(shownServer, s.dataSource());
    EXPECT_EQ(shownDb, project);  // the dialog shows the manager database it is asked for
    EXPECT_EQ(wizardSaw, project);
    // The dialog's entries are the connection values from now on, the password trimmed.
    EXPECT_EQ(gDBPwd, s.password);
    EXPECT_EQ(gDBSource, s.dataSource());
    // The trimmed password is also written back to the ini in encoded form.
    EXPECT_EQ(mdlString::DecodePwd(gIniFile.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBPwd"))), s.password);
}

TEST_F(NetworkManager, AMissingManagerDatabaseIsCreatedWhenTheUserAgrees)
{
    // A name that differs from the configured one, to show that the name typed into the dialog,
    // not the one in the settings, is the database created.
    const QString typed = lwtest::uniquePgName(QStringLiteral("typed"));
    const QString shippedScript = lwtest::dataDir() + QStringLiteral("/dbmng.pg.sql");
    struct Case {
        const char *what;
        bool scriptInData;
        std::function<void(lw::ScriptedMsgBox &)> script;
        bool created;   // the typed database is there afterwards
        bool wizard;
        bool ended;
    };
    // Each script answers the dialogs in the order they appear: the create question, then a file
    // dialog when Data has no script, then the name box, then the success notice. A cancelled
    // question or a missing script ends the program, while a cancelled or blank name does not.
    const Case cases[] = {
        {"agreed and named", true,
         [&](lw::ScriptedMsgBox &m) { m.answer(lw::vbOK).answerInput(QLatin1Char(' ') + typed).answer(lw::vbOK); }, true,
         true, true},
        {"the script picked by the user", false,
         [&](lw::ScriptedMsgBox &m) { m.answer(lw::vbOK).answerFile(shippedScript).answerInput(typed).answer(lw::vbOK); },
         true, true, true},
        {"creation refused", true, [](lw::ScriptedMsgBox &m) { m.answer(lw::vbCancel); }, false, false, true},
        {"no script chosen", false, [](lw::ScriptedMsgBox &m) { m.answer(lw::vbOK).cancelFile(); }, false, false, true},
        {"name dialog cancelled", true, [](lw::ScriptedMsgBox &m) { m.answer(lw::vbOK).cancelInput(); }, false, false,
         false},
        {"empty name", true, [](lw::ScriptedMsgBox &m) { m.answer(lw::vbOK).answerInput(QStringLiteral("  ")); }, false,
         false, false},
    };
    made << typed;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Dropped at the start of each case, so the manager database is always missing when
        // ShowWzdFile runs.
        lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(typed);
        mdlMain::ResetEndRequested();
        wizardShown = 0;
        if (gDbMng)
            gDbMng->CloseDb();
        gDbMng.reset();  // as at start-up
        // A created case switches both the global and the ini to the typed name, so both are set
        // back to the configured one.
        gDBProj = project;
        gIniFile.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBProj"), project);
        const QString script = data + QStringLiteral("/dbmng.pg.sql");
        // Removing the script forces the file dialog; it is copied back for later cases that
        // expect it in Data.
        if (!c.scriptInData) {
            QFile::remove(script);
        } else if (!QFileInfo::exists(script)) {
            ASSERT_TRUE(QFile::copy(shippedScript, script));
        }

        lw::ScriptedMsgBox msg;
        c.script(msg);
        EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
        ASSERT_GE(msg.count(), 1);
        EXPECT_EQ(msg.calls().at(0).text, QStringLiteral("已经连接上远程PostgreSQL服务器，但是未创建项目库,单击确定创建项目库!"));
        EXPECT_EQ(msg.calls().at(0).buttons, lw::vbOKCancel);
        // The file dialog opens at the Data folder, and the name box defaults to the configured
        // project name.
        for (const auto &call : msg.calls()) {
            if (call.kind == lw::DialogKind::OpenFile) {
                EXPECT_EQ(QDir::cleanPath(call.request.initialPath), QDir::cleanPath(data));
            }
            if (call.kind == lw::DialogKind::InputBox) {
                EXPECT_EQ(call.title, QStringLiteral("创建项目库"));
                EXPECT_EQ(call.request.defaultText, project);
            }
        }
        EXPECT_EQ(exists(typed), c.created);
        // The configured name is never created; in the created cases the typed name replaces it.
        EXPECT_FALSE(exists(project));
        EXPECT_EQ(wizardShown, c.wizard ? 1 : 0);
        EXPECT_EQ(mdlMain::EndRequested(), c.ended);
        if (c.created) {
            EXPECT_EQ(msg.last().text, QStringLiteral("已经成功创建项目库！"));
            EXPECT_EQ(wizardSaw, typed);
            EXPECT_EQ(gDBProj, typed);
            EXPECT_EQ(iniProject(), typed);
            // The manager database holds the shipped list of account sets.
            EXPECT_TRUE(gDbMng->IsExistTable(QStringLiteral("DBList")));
        } else {
            EXPECT_EQ(iniProject(), project);
        }
    }
}

TEST_F(NetworkManager, AManagerDatabaseThatCannotBeOpenedEndsTheProgram)
{
    made << project;
    ASSERT_EQ(mdlServer::CreateManagerDb(project), QString());
    lwpg::PgConnection admin;
    ASSERT_TRUE(admin.open(lwtest::pgParams()));
    // The server then refuses new connections to this database, so the manager database exists but
    // cannot be opened. A non-null result means the ALTER succeeded.
    ASSERT_FALSE(admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(project)).isNull());
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlSystem::ShowWzdFile(false));
    ASSERT_EQ(msg.count(), 1);
    // The text names the database and ends its first part with a carriage return, after which
    // comes the server's own reason.
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("数据库可能处于装载状态中,请先删除") + project
                                           + QStringLiteral("再重新创建项目库！\r")));
    EXPECT_GT(msg.last().text.size(), 40);  // the server's reason follows
    EXPECT_TRUE(mdlMain::EndRequested());
    EXPECT_EQ(wizardShown, 0);
    // Connections are allowed again before TearDown drops the database.
    admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(project));
}

} // namespace
