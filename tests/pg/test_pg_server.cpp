// The server side of network mode as the program uses it: the connection dialog and the version page
// (test, apply, cancel), backup and restore of the account database, new account sets from the
// template database, dropping a set, and the account connection's repair of a bare database.
#include "BuildPaths.h"
#include "PgTestServer.h"
#include "StartupEnv.h"

#include "core/clsIniFile.h"
#include "core/mdlString.h"
#include "lists/mdlIndex.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/mdlSoftParm.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemStartup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QRegularExpression>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>

namespace {

// Prefix of every connection-failure box in this file; the failure text appends a reason after its
// final label, so the cases compare with startsWith rather than equality.
const QString kConnectError = QStringLiteral("连接服务器错误，请确定PostgreSQL服务器是否开启以及网络连接是否正确!\n原因：");

// A program folder of its own whose connection settings name the test server.
class ServerEnv : public ::testing::Test {
protected:
    // Points the program at the test server in network mode (DBType=1) with the password stored
    // encoded. The order matters: the ini is written, then selected, then LoadDBSet reads it into
    // the globals, and only then is mdlServer::Install called.
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so every fixture test needs a
        // reachable server.
        ASSERT_TRUE(lwtest::requirePgServer());
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        env.writeKvsys(QStringLiteral("[SysInfo]\r\nRunInfo=0\r\n[DBSet]\r\nDBType=1\r\nDBSource=%1\r\nDBUser=%2\r\nDBPwd=%3\r\nDBProj=lw_mgr\r\n")
                           .arg(s.dataSource(), s.user, mdlString::EncodePwd(s.password)));
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
        mdlSystem::LoadDBSet();
        mdlServer::Install();
    }
    // Clears whatever Install left in the hook, so that the ServerStartup test, which asserts the
    // hook is empty before its own start-up chain, is not affected by an earlier fixture test.
    void TearDown() override { mdlSystem::gServerConnectHook = nullptr; }

    // Reads from the ini that SetUp selected, which is the copy in this test's own program folder.
    QString ini(const QString &key) { return gIniFile.ReadString(QStringLiteral("DBSet"), key); }

    // Flattens a recordset to one string per row, with fields joined by '|', so results compare as
    // plain string lists. A null field comes out empty, as in "||b" further down. If the query
    // cannot open, the single "<failed: …>" entry puts the server's error into the assertion
    // output instead of an empty list.
    static QStringList rowsOf(Quarrydb11 &db, const QString &sql)
    {
        auto rs = db.OpenRs(sql);
        if (!rs)
            return {QStringLiteral("<failed: %1>").arg(db.GetLastError())};
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs->FieldCount(); ++i)
                f << rs->Fields(i).Text();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    // Gives each test its own program folder, ini file and error log, which the tests read back
    // through progFile and logLines.
    lwtest::StartupEnv env;
};

TEST_F(ServerEnv, TheDialogTestTellsWhatItFoundAndWritesNothing)
{
    // The project database must exist on the server so that the first case reaches the "server and
    // database" message.
    lwtest::PgScratchDb project(QStringLiteral("proj"), false);
    ASSERT_TRUE(project.ok()) << project.error().toStdString();
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    struct Case {
        const char *what;
        QString server, user, password, db;
        int icon;
        QString text;
    };
    // The cases show that login and database name are trimmed, while the password is used exactly
    // as typed. A trailing blank after a correct password fails the same way as a wrong one. The
    // missing database is named in the message without its surrounding blanks.
    const Case cases[] = {
        {"server and database", s.dataSource(), s.user, s.password, project.name(), lw::vbInformation,
         QStringLiteral("连接服务器和数据库成功!")},
        {"login and database name trimmed", s.dataSource(), QStringLiteral("  ") + s.user + QStringLiteral(" "), s.password,
         QStringLiteral(" ") + project.name() + QStringLiteral("  "), lw::vbInformation, QStringLiteral("连接服务器和数据库成功!")},
        {"database missing, named as typed", s.dataSource(), s.user, s.password, QStringLiteral(" no_such_proj "),
         lw::vbInformation, QStringLiteral("连接服务器成功，但是数据库 no_such_proj 并不存在，建议先创建数据库！")},
        {"wrong password", s.dataSource(), s.user, QStringLiteral("wrong"), project.name(), lw::vbExclamation, kConnectError},
        {"the password as typed, blanks and all", s.dataSource(), s.user, s.password + QStringLiteral(" "), project.name(),
         lw::vbExclamation, kConnectError},
        {"no server there", QStringLiteral("127.0.0.1:1"), s.user, s.password, project.name(), lw::vbExclamation,
         kConnectError},
    };
    // A snapshot of the ini, so the end of the test can prove that Test writes nothing, whatever
    // the outcome.
    const QString before = lwtest::readText(env.progFile(QStringLiteral("kvsys.ini")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        frmLoginDB form;
        // Empty initial values, so the boxes hold only what each case types in.
        form.InitEx(QString(), QString(), QString(), QString());
        form.Form_Load();
        form.txtServer->setText(c.server);
        form.txtUserName->setText(c.user);
        form.txtPwd->setText(c.password);
        form.txtDBName->setText(c.db);
        // Records every message box and answers OK. Its count is per instance, which is why each
        // case makes a new one.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        form.cmdTest_Click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().icon, c.icon);
        EXPECT_EQ(msg.last().title, mdlSoftParm::AppTitle());
        EXPECT_TRUE(msg.last().text.startsWith(c.text)) << msg.last().text.toStdString();
        if (c.icon == lw::vbExclamation) {
            // On failure, the reason must follow the fixed prefix.
            EXPECT_GT(msg.last().text.size(), c.text.size());  // the reason follows, in Chinese
            // No run of four or more Latin letters after the reason label. This keeps the server's
            // English error text out of what the user sees.
            EXPECT_FALSE(msg.last().text.section(QStringLiteral("原因："), 1).contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}"))))
                << msg.last().text.toStdString();
            EXPECT_FALSE(msg.last().text.contains(s.password));
        }
        // Testing leaves the dialog's result at 0. OK sets it to 1 and Cancel to 2, as the next
        // test shows.
        EXPECT_EQ(form.Modal, 0);
    }
    EXPECT_EQ(lwtest::readText(env.progFile(QStringLiteral("kvsys.ini"))), before);
}

TEST_F(ServerEnv, ApplyStoresTheConnectionAndCancelKeepsIt)
{
    // A connection object whose values differ from the ini. Form_Load must fill the boxes from it,
    // not from the settings.
    Quarrydb11 mng;
    mng.SetDbType(1);
    mng.SetDataSource(QStringLiteral("dbhost"));
    mng.SetUserID(QStringLiteral("clerk"));
    mng.SetPassword(QStringLiteral("pw"));
    mng.SetDbName(QStringLiteral("lw_mgr"));
    {
        frmLoginDB form;
        form.Init(mng);
        form.Form_Load();
        EXPECT_EQ(form.txtServer->text(), QStringLiteral("dbhost"));
        EXPECT_EQ(form.txtUserName->text(), QStringLiteral("clerk"));
        EXPECT_EQ(form.txtPwd->text(), QStringLiteral("pw"));
        EXPECT_EQ(form.txtPwd->echoMode(), QLineEdit::Password);
        EXPECT_EQ(form.txtDBName->text(), QStringLiteral("lw_mgr"));
        // Apply trims the server and also the password. " 秘密 pw " is stored as "秘密 pw", unlike
        // Test above, which sends the password untrimmed.
        form.txtServer->setText(QStringLiteral(" 10.0.0.5 "));
        form.txtPwd->setText(QStringLiteral(" 秘密 pw "));
        form.cmdApply_Click();
        // An edit made after Apply and then cancelled must not reach the ini, which still holds
        // 10.0.0.5.
        form.txtServer->setText(QStringLiteral("changed after apply"));
        form.cmdCancel_Click();
        EXPECT_EQ(form.Modal, 2);
    }
    EXPECT_EQ(ini(QStringLiteral("DBSource")), QStringLiteral("10.0.0.5"));
    // The password is stored encoded, never as plain text, and decodes back to the trimmed value.
    EXPECT_NE(ini(QStringLiteral("DBPwd")), QStringLiteral("秘密 pw"));
    EXPECT_EQ(mdlString::DecodePwd(ini(QStringLiteral("DBPwd"))), QStringLiteral("秘密 pw"));
    EXPECT_EQ(gDBSource, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(gDBPwd, QStringLiteral("秘密 pw"));
    EXPECT_EQ(gDBType, 1);  // the dialog never changes the edition

    // A fresh form loads from mng again, so its boxes show dbhost rather than the values applied
    // above.
    frmLoginDB form;
    form.Init(mng);
    form.Form_Load();
    form.txtUserName->setText(QStringLiteral(" admin "));
    form.txtPwd->clear();
    form.cmdOK_Click();  // applies the edits without a separate Apply
    EXPECT_EQ(form.Modal, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(ini(QStringLiteral("DBUser")), QStringLiteral("admin"));
    // An emptied password box is stored as an empty value, not an encoding of nothing.
    EXPECT_EQ(ini(QStringLiteral("DBPwd")), QString());
    EXPECT_EQ(gDBUser, QStringLiteral("admin"));
    EXPECT_EQ(gDBPwd, QString());
    // The boxes are what the caller reads afterwards.
    EXPECT_EQ(form.txtServer->text(), QStringLiteral("dbhost"));
    // No password ever reaches the error log.
    for (const QString &line : env.logLines())
        EXPECT_FALSE(line.contains(QLatin1String("秘密"))) << line.toStdString();
}

TEST_F(ServerEnv, TheVersionPageSwitchesEditionsAndTestsTheServer)
{
    lwtest::PgScratchDb project(QStringLiteral("proj"), false);
    ASSERT_TRUE(project.ok());
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    // The page starts on the local edition, so the connection frame begins hidden while its boxes
    // are still filled from the globals.
    gDBType = 0;
    dlgSysSetVersionPage page;
    page.LoadSettings();
    EXPECT_TRUE(page.optDBType0->isChecked());
    EXPECT_TRUE(page.fraConn->isHidden());
    EXPECT_EQ(page.txtDBSource->text(), s.dataSource());
    EXPECT_EQ(page.txtDBPwd->text(), s.password);
    // Choosing edition 1 shows the frame. SelectedDBType then reports the choice, although nothing
    // has been written yet.
    page.optDBType_Click(1);
    EXPECT_FALSE(page.fraConn->isHidden());
    EXPECT_EQ(page.SelectedDBType(), 1);

    struct Case {
        QString project;
        QString text;
    };
    // A found database adds a note that the program must restart to use the new settings. A
    // missing one only suggests creating it.
    const Case cases[] = {
        {project.name(), QStringLiteral("连接服务器和数据库成功!如果要应用新的连接设置，则必须重新启动程序！")},
        {QStringLiteral("lw_none "), QStringLiteral("连接服务器成功，但是数据库lw_none 并不存在，建议先创建数据库！")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.project.toStdString());
        page.txtDBProj->setText(c.project);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        page.cmdTestConn_Click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, c.text);
        EXPECT_EQ(msg.last().icon, lw::vbInformation);
    }
    // A wrong password gives the same connection-error prefix as in the login dialog.
    page.txtDBPwd->setText(QStringLiteral("nope"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        page.cmdTestConn_Click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(kConnectError));
        EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    }
    // Hidden texts are written all the same; the edition is the settings dialog's to write.
    page.optDBType_Click(0);
    EXPECT_TRUE(page.fraConn->isHidden());
    page.txtDBSource->setText(QStringLiteral("  srv2  "));
    page.txtDBProj->setText(QStringLiteral(" proj2 "));
    page.txtDBPwd->setText(QString());
    page.SaveDBSetting();
    EXPECT_EQ(ini(QStringLiteral("DBSource")), QStringLiteral("srv2"));
    EXPECT_EQ(ini(QStringLiteral("DBProj")), QStringLiteral("proj2"));
    EXPECT_EQ(ini(QStringLiteral("DBPwd")), QString());
    EXPECT_EQ(ini(QStringLiteral("DBType")), QStringLiteral("1"));
    // Saving also updates the global, not only the ini.
    EXPECT_EQ(gDBProj, QStringLiteral("proj2"));
    EXPECT_EQ(page.SelectedDBType(), 0);
}

TEST_F(ServerEnv, BackupThenRestoreOfTheAccountDatabase)
{
    lwtest::PgScratchDb acc(QStringLiteral("acc"));
    ASSERT_TRUE(acc.ok());
    // DBAdoConnect opens whatever database gDBName names, so each test sets it first.
    gDBName = acc.name();
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo)) << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table Sys_Info (ID Integer Primary Key, Code VarChar(50), Name Text(100))")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Sys_Info (Code, Name) Values ('c', '公司')")));
    // Only the full path matters to the calls; the name is the database name followed by a fixed
    // timestamp.
    const QString file = env.progFile(QStringLiteral("Backup/%1%2.bak").arg(acc.name(), QStringLiteral("20240101120000")));
    // An empty string means success; failures come back as message text.
    EXPECT_EQ(mdlSystem::DBBackupDatabase(file, acc.name(), gDbAdo), QString());
    // A second backup into the same file replaces the first.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Sys_Info (Code, Name) Values ('d', '二')")));
    // A second row goes in before the second backup. The restore then returns both rows, ids 1 and
    // 2, which proves the second backup replaced the first (that one held only row 1).
    EXPECT_EQ(mdlSystem::DBBackupDatabase(file, acc.name(), gDbAdo), QString());
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Delete From Sys_Info")));
    // The program's own session is closed before the restore and reopened afterwards.
    gDbAdo->CloseDb();
    EXPECT_EQ(mdlSystem::DBRestoreDatabase(file, acc.name()), QString());
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));
    EXPECT_EQ(rowsOf(*gDbAdo, QStringLiteral("Select ID, Code, Name From Sys_Info Order By ID")),
              QStringList({"1|c|公司", "2|d|二"}));
    EXPECT_TRUE(env.logLines().isEmpty());

    // Failures come back as text; the backup's is logged once, without the password.
    const QString failed = mdlSystem::DBBackupDatabase(file, QStringLiteral("no_such_acc"), gDbAdo);
    EXPECT_FALSE(failed.isEmpty());
    ASSERT_EQ(env.logLines().size(), 1);
    EXPECT_TRUE(env.logLines().front().contains(QLatin1String("DBBackupDatabase")));
    EXPECT_FALSE(env.logLines().front().contains(lwtest::pgServer().password));
    // The restore's failure reads in Chinese; the tool's own words are logged once, without the password.
    const QString notRestored = mdlSystem::DBRestoreDatabase(env.progFile(QStringLiteral("nothing.bak")), acc.name());
    EXPECT_TRUE(notRestored.contains(QStringLiteral("保持原样"))) << notRestored.toStdString();
    ASSERT_EQ(env.logLines().size(), 2);
    EXPECT_TRUE(env.logLines().back().contains(QLatin1String("DBRestoreDatabase")));
    EXPECT_FALSE(env.logLines().back().contains(lwtest::pgServer().password));
    EXPECT_EQ(rowsOf(*gDbAdo, QStringLiteral("Select Count(*) From Sys_Info")), QStringList({"2"}));
}

// A backup the server cuts off (stopped during the dump: its sessions are ended as by a fast shutdown), or
// one that cannot start, tells the user why in Chinese; pg_dump's English, with the SQL it was running, goes
// to the error log only, and a backup file already there stays as it was.
TEST_F(ServerEnv, AFailedBackupTellsTheCauseInChinese)
{
    lwtest::PgScratchDb acc(QStringLiteral("cut"));
    ASSERT_TRUE(acc.ok());
    gDBName = acc.name();
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo)) << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbAdo->ExecSql(
        QStringLiteral("Create Table Sys_Info (ID Integer Primary Key, Code VarChar(50), Name Text(100))")));
    const QString file = env.progFile(QStringLiteral("Backup/cut.bak"));
    // A good backup first, so that each failure below can be checked against an existing file's
    // bytes.
    ASSERT_EQ(mdlSystem::DBBackupDatabase(file, acc.name(), gDbAdo), QString());
    const QByteArray before = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());

    enum class Cut { StoppedMidway, NoSuchDatabase, FolderIsAFile };
    struct Case {
        const char *what;
        Cut cut;
        const char *says;
    } cases[] = {
        {"the server stops during the dump", Cut::StoppedMidway, "备份途中与数据库服务器的连接断开了"},
        {"no such database on the server", Cut::NoSuchDatabase, "数据库服务器上没有帐套数据库"},
        {"the folder cannot be made", Cut::FolderIsAFile, "备份文件无法写入"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The log size before each case; every failure must add exactly one line.
        const int logged = int(env.logLines().size());
        QString db = acc.name();
        QString target = file;
        std::shared_ptr<Quarrydb11> holder;
        std::thread stopper;
        std::atomic<bool> stopped{false};
        if (c.cut == Cut::NoSuchDatabase)
            db = QStringLiteral("no_such_acc");
        if (c.cut == Cut::FolderIsAFile)
            target = file + QStringLiteral("/inside.bak");
        if (c.cut == Cut::StoppedMidway) {
            // Another session holds the table, so the dump waits on it; the server then ends the dump's session.
            holder = lwtest::openPgDatabase(acc.name());
            ASSERT_TRUE(holder && holder->BeginTrans());
            ASSERT_TRUE(holder->ExecSql(QStringLiteral("LOCK TABLE sys_info IN ACCESS EXCLUSIVE MODE")));
            // Polls every 25 ms, up to 400 times (about 10 seconds), for a pg_dump session on this
            // database that is waiting on a lock, and terminates it. The name is captured by value
            // and the flag by reference; the flag outlives the thread because of the join below.
            stopper = std::thread([name = acc.name(), &stopped] {
                lwpg::PgConnection conn;
                // If this connection fails, the thread returns with the flag still false, and the
                // assertion after the backup fails.
                if (!conn.open(lwtest::pgParams()))
                    return;
                for (int i = 0; i < 400 && !stopped; ++i) {
                    const QVariant ended = conn.scalar(
                        QStringLiteral(
                            "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = $1"
                            " AND application_name = 'pg_dump' AND wait_event_type = 'Lock'"),
                        {name});
                    if (ended.toInt() > 0)
                        stopped = true;
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                }
            });
        }
        const QString told = mdlSystem::DBBackupDatabase(target, db, gDbAdo);
        // The thread is joined and the lock released only after the backup returns, so the dump
        // stays blocked until it is terminated.
        if (stopper.joinable())
            stopper.join();
        if (holder)
            holder->RollbackTrans();
        if (c.cut == Cut::StoppedMidway) {
            ASSERT_TRUE(stopped);
        }
        // The user's message names the cause, in Chinese.
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.says))) << told.toStdString();
        // Not a word of the dump program's: no English, no SQL.
        EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("pg_dump:|error|FATAL|LOCK TABLE|COPY|SELECT"),
                                                      QRegularExpression::CaseInsensitiveOption)))
            << told.toStdString();
        ASSERT_EQ(int(env.logLines().size()), logged + 1);
        EXPECT_TRUE(env.logLines().back().contains(QLatin1String("DBBackupDatabase")));
        // The good backup's bytes stay unchanged in every case, including when the dump was cut
        // off midway.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }
}

TEST_F(ServerEnv, NewAccountSetsAreCopiesOfTheTemplateDatabase)
{
    // The template of the Data folder: the SQLite file and its PostgreSQL script.
    const QString twin = env.copyData(QStringLiteral("kvtmp.sys"));
    // Builds the PostgreSQL script for kvtmp at the path that ScriptPathFor gives, with a
    // one-minute limit and a required exit code of 0.
    QProcess mkdata;
    mkdata.start(lwtest::binaryDir() + QStringLiteral("/data/mkdata"),
                 {QStringLiteral("--data"), lwtest::sourceDir() + QStringLiteral("/data"), QStringLiteral("--pg"),
                  mdlServer::ScriptPathFor(QStringLiteral("kvtmp.sys")), QStringLiteral("kvtmp")});
    ASSERT_TRUE(mkdata.waitForFinished(60000));
    ASSERT_EQ(mkdata.exitCode(), 0);

    // The first call creates the template database; the repeat finds it present and returns
    // success without change.
    EXPECT_EQ(mdlServer::EnsureTemplateDb(), QString());
    EXPECT_TRUE(mdlServer::IsExistDb(QString::fromLatin1(mdlServer::kTemplateDbName)));
    EXPECT_EQ(mdlServer::EnsureTemplateDb(), QString());  // present and current: left as it is

    const QString code = lwtest::uniquePgName(QStringLiteral("Ledgerwyn"));
    EXPECT_EQ(mdlServer::CreateAccountDb(code), QString());
    // The mixed-case code is listed in lower case on the server.
    EXPECT_TRUE(mdlServer::ListDatabases().contains(code.toLower()));
    gDBName = code;
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo)) << gDbAdo->GetLastError().toStdString();
    // The new set carries the same Pub_ParmSet row count and the same DBVer as the SQLite
    // template.
    EXPECT_EQ(rowsOf(*gDbAdo, QStringLiteral("Select Count(*) From Pub_ParmSet")),
              lwtest::StartupEnv::query(twin, QStringLiteral("Select Count(*) From Pub_ParmSet")));
    EXPECT_EQ(mdlSystem::GetDBVer(gDbAdo),
              lwtest::StartupEnv::query(twin, QStringLiteral("Select Max(DBVer) From Sys_DBInfo")).value(0).toInt());
    // Creating a set whose name is already taken fails with text.
    EXPECT_FALSE(mdlServer::CreateAccountDb(code).isEmpty());  // taken

    // Dropping ends the set's sessions first; the template and the maintenance database are refused.
    auto other = lwtest::openPgDatabase(code);
    // The two sessions on the set are the one just opened and gDbAdo from the connect above.
    EXPECT_EQ(mdlServer::EndOtherSessions(code), 2);
    // A session is reopened so that the drop has a live session to end first. gDbAdo's connection
    // is gone afterwards, so its query fails.
    other = lwtest::openPgDatabase(code);
    EXPECT_EQ(mdlServer::DropAccountDb(code), QString());
    EXPECT_FALSE(mdlServer::IsExistDb(code));
    EXPECT_FALSE(gDbAdo->ExecSql(QStringLiteral("Select 1")));
    // Neither the template nor postgres may be dropped, and the template is still there
    // afterwards.
    EXPECT_FALSE(mdlServer::DropAccountDb(QString::fromLatin1(mdlServer::kTemplateDbName)).isEmpty());
    EXPECT_FALSE(mdlServer::DropAccountDb(QStringLiteral("postgres")).isEmpty());
    EXPECT_TRUE(mdlServer::IsExistDb(QString::fromLatin1(mdlServer::kTemplateDbName)));
}

TEST_F(ServerEnv, ANewAccountSetAppearsUnderItsNameOnlyWhenComplete)
{
    const QString twin = env.copyData(QStringLiteral("kvtmp.sys"));
    QProcess mkdata;
    mkdata.start(lwtest::binaryDir() + QStringLiteral("/data/mkdata"),
                 {QStringLiteral("--data"), lwtest::sourceDir() + QStringLiteral("/data"), QStringLiteral("--pg"),
                  mdlServer::ScriptPathFor(QStringLiteral("kvtmp.sys")), QStringLiteral("kvtmp")});
    ASSERT_TRUE(mkdata.waitForFinished(60000));
    ASSERT_EQ(mkdata.exitCode(), 0);
    ASSERT_EQ(mdlServer::EnsureTemplateDb(), QString());
    // Lower case, as the server lists names.
    const QString code = lwtest::uniquePgName(QStringLiteral("Building")).toLower();
    const QString building = mdlServer::BuildingDbName(code);
    // Even a 70-character code gives a temporary name within 63 bytes, PostgreSQL's identifier
    // length limit.
    EXPECT_LE(mdlServer::BuildingDbName(QString(70, QLatin1Char('a'))).toUtf8().size(), 63);

    // A first step that fails: no set under the name, and its temporary database is gone.
    QString seen;
    // The callback receives the temporary database's name. A non-empty return fails the creation,
    // and that same text becomes the result.
    const QString failed = mdlServer::CreateAccountDb(code, [&](const QString &dbName) {
        seen = dbName;
        // While the set is being made, the final name does not exist, and the temporary database
        // exists but is not listed as a set.
        EXPECT_FALSE(mdlServer::IsExistDb(code)); // not visible while it is being made
        EXPECT_TRUE(mdlServer::IsExistDb(dbName));
        EXPECT_FALSE(mdlServer::ListDatabases().contains(dbName)); // and not offered as a set
        return QStringLiteral("磁盘空间不足");
    });
    EXPECT_EQ(failed, QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(seen, building);
    // After a failed step, neither the final name nor the temporary database remains.
    EXPECT_FALSE(mdlServer::IsExistDb(code));
    EXPECT_FALSE(mdlServer::IsExistDb(building));

    // What an interrupted making left is dropped, and the set is made whole with its first data.
    {
        // Leaves a temporary database behind by hand, as an interrupted run would. The next
        // creation must cope with it being already there.
        lwpg::PgAdmin admin(mdlServer::ServerLogin());
        ASSERT_TRUE(admin.createFromTemplate(building, QString::fromLatin1(mdlServer::kTemplateDbName)));
    }
    // A callback that writes the first data and returns empty for success. Afterwards the set
    // exists under its name and the temporary database is gone.
    EXPECT_EQ(mdlServer::CreateAccountDb(code, [](const QString &dbName) {
                  auto db = lwtest::openPgDatabase(dbName);
                  return db && db->ExecSql(QStringLiteral("Update Sys_Info Set Cont='新单位' Where Code='CorpName'"))
                      ? QString() : QStringLiteral("not written");
              }),
              QString());
    EXPECT_TRUE(mdlServer::IsExistDb(code));
    EXPECT_FALSE(mdlServer::IsExistDb(building));
    {
        auto db = lwtest::openPgDatabase(code);
        ASSERT_TRUE(db);
        EXPECT_EQ(rowsOf(*db, QStringLiteral("Select Cont From Sys_Info Where Code='CorpName'")), QStringList{QStringLiteral("新单位")});
        // The same set as a newer program would leave it is refused by name.
        EXPECT_EQ(mdlSystem::AccountDbTooNewMessage(*db), QString());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Sys_DBInfo (DBVer) Values (%1)").arg(mdlSystem::kDBVerCurrent + 1)));
        const QString refused = mdlSystem::AccountDbTooNewMessage(*db);
        EXPECT_TRUE(refused.contains(code)) << refused.toStdString();
    }
    EXPECT_EQ(mdlServer::DropAccountDb(code), QString());
    Q_UNUSED(twin);
}

TEST_F(ServerEnv, TheAccountConnectionGivesABareDatabaseTheAccessFunctions)
{
    // A database with none of the program's tables.
    lwtest::PgScratchDb bare(QStringLiteral("bare"), false);
    ASSERT_TRUE(bare.ok());
    gDBName = bare.name();
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo)) << gDbAdo->GetLastError().toStdString();
    // Access syntax runs on the server. 2024-01-31 plus one month gives 2024-02-29, the last day
    // of February in a leap year.
    EXPECT_EQ(rowsOf(*gDbAdo, QStringLiteral("Select Year(#2024-05-06#), DateAdd('m', 1, #2024-01-31#)")),
              QStringList({"2024|2024-02-29"}));
    // A wrong database name is no connection, and nothing is shown in network mode.
    gDBName = QStringLiteral("no_such_acc");
    lw::ScriptedMsgBox msg;
    EXPECT_FALSE(mdlSystem::DBAdoConnect(gDbAdo));
    EXPECT_EQ(msg.count(), 0);
    EXPECT_TRUE(gDbAdo);
}

// The start-up chain puts the server side in place once: a bare account database on the server, opened
// through the program's account connection afterwards, gets the Access functions the program's SQL calls.
TEST(ServerStartup, TheChainGivesServerAccountConnectionsTheAccessFunctions)
{
    LW_REQUIRE_PG_SERVER();
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    lwtest::StartupEnv env;
    // No DBProj key here; the chain runs with server, user and encoded password only.
    env.writeKvsys(QStringLiteral("[SysInfo]\r\nRunInfo=0\r\nShowDebug=0\r\nFirstRun=0\r\nLanMul=0\r\n"
                                  "[DBSet]\r\nDBType=1\r\nDBSource=%1\r\nDBUser=%2\r\nDBPwd=%3\r\n")
                       .arg(s.dataSource(), s.user, mdlString::EncodePwd(s.password)));
    // The data files the start-up chain needs in the program's Data folder.
    for (const char *f : {"kvcfg.sys", "kvdftcfg.sys", "kvtmp.sys", "bmLan.sys"})
        env.copyData(QString::fromLatin1(f));
    mdlSystem::StartupOptions options;
    options.programFolder = env.prog();
    options.programName = QStringLiteral("Ledgerwyn");
    options.driveRoot = env.home();
    // No hook may be left over, so any server setup must come from InitSysInfo itself.
    ASSERT_FALSE(mdlSystem::gServerConnectHook);
    const mdlSystem::StartupResult r = mdlSystem::InitSysInfo(options);
    ASSERT_TRUE(r.completed()) << r.reason.toStdString();
    // The edition comes from the ini's DBType.
    ASSERT_EQ(gDBType, 1);

    lwtest::PgScratchDb bare(QStringLiteral("chain"), false);
    ASSERT_TRUE(bare.ok());
    gDBName = bare.name();
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo)) << gDbAdo->GetLastError().toStdString();
    // Access functions again, this time on a database made after start-up: Year gives 2024 and
    // Asc('A') gives 65.
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Year(#2024-05-06#), Asc('A')"));
    ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
    EXPECT_EQ(rs->Fields(0).Text() + QLatin1Char('|') + rs->Fields(1).Text(), QStringLiteral("2024|65"));
    gDbAdo->CloseDb();
}

// The next-id helper on a server: two users who ask before either has written get different ids, and
// the results the helper documents for what it cannot read stay as they are.
TEST(ServerNextId, UsersAskingAtOnceGetDifferentIds)
{
    lwtest::PgScratchDb acc(QStringLiteral("nextid"));
    ASSERT_TRUE(acc.ok()) << acc.error().toStdString();
    // Two separate sessions on the same database, standing for two users.
    auto first = acc.open();
    auto second = acc.open();
    // T_Big holds 2147483647, the largest int, for the overflow case below.
    for (const char *sql : {"Create Table T_Ids (ID Integer Primary Key, Code VarChar(20))",
                            "Insert Into T_Ids (ID, Code) Values (5, '12ab')", "Insert Into T_Ids (ID, Code) Values (9, 'x9')",
                            "Create Table T_Big (ID Integer Primary Key)", "Insert Into T_Big (ID) Values (2147483647)"})
        ASSERT_TRUE(first->ExecSql(QString::fromLatin1(sql))) << sql << first->GetLastError().toStdString();

    // The largest ID is 9, so the first caller gets 10. The second gets 11 although 10 has not
    // been written yet.
    const int a = mdlIndex::GetNextID(first, QStringLiteral("T_Ids"));
    const int b = mdlIndex::GetNextID(second, QStringLiteral("T_Ids"));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 11);
    EXPECT_TRUE(second->ExecParams(QStringLiteral("Insert Into T_Ids (ID, Code) Values (?, 'b')"), {b}));
    EXPECT_TRUE(first->ExecParams(QStringLiteral("Insert Into T_Ids (ID, Code) Values (?, 'a')"), {a}));
    // With 10 and 11 now written, the next is 12.
    EXPECT_EQ(mdlIndex::GetNextID(first, QStringLiteral("T_Ids")), 12);

    struct Case {
        const char *table;
        const char *field;
        int next;
    };
    // Traced: T_Ids below 6 has largest ID 5, so 6. The largest Code, "x9", starts with a letter,
    // so 1. Code "12ab" gives 12 + 1 = 13. 2147483647 + 1 does not fit an int, so 0.
    const Case cases[] = {
        {"T_Nothing", "", 1},             // a table that is not there
        {"T_Ids Where ID < 6", "", 6},    // a table text with a condition
        {"T_Ids", "Code", 1},             // the largest text begins with a letter
        {"T_Ids Where ID = 5", "Code", 13},  // the largest text begins with a number
        {"T_Big", "", 0},                 // the next number does not fit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(mdlIndex::GetNextID(first, QString::fromLatin1(c.table), QString::fromLatin1(c.field)), c.next);
    }
}

// The account helpers of the program on a server database: the per-user work tables are always fresh
// copies there, and the other helpers give what they give on a file.
TEST_F(ServerEnv, AccountHelpersOnTheServer)
{
    lwtest::PgScratchDb acc(QStringLiteral("help"));
    ASSERT_TRUE(acc.ok());
    gDBName = acc.name();
    ASSERT_TRUE(mdlSystem::DBAdoConnect(gDbAdo));
    for (const char *sql : {"Create Table Anly_X (ID Integer Primary Key, Code VarChar(20), Qty Double, Pic LongBinary)",
                            "Insert Into Anly_X (Code, Qty) Values ('a', 1)", "Insert Into Anly_X (Code, Qty) Values ('b', 2)",
                            "Create Table Sys_DBInfo (ID Integer Primary Key, DBVer Integer)",
                            "Insert Into Sys_DBInfo (DBVer) Values (15)",
                            "Create Table Grp (ID Integer Primary Key, Code VarChar(10), Name VarChar(20))",
                            "Insert Into Grp (Code, Name) Values ('g', '组')"})
        ASSERT_TRUE(gDbAdo->ExecSql(QString::fromUtf8(sql))) << sql << gDbAdo->GetLastError().toStdString();
    // User 7, with suffix "1", gives Anly_X + 007 + 1 = Anly_X0071.
    gCurUserID = 7;
    EXPECT_EQ(mdlSystem::GetUserTmpTable(QStringLiteral("Anly_X"), false, QStringLiteral("1")), QStringLiteral("Anly_X0071"));
    // A row added after the first copy. The second call's 3 rows show the copy was made again from
    // the base table.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Anly_X (Code, Qty) Values ('c', 3)")));
    // A second call drops and copies again, with the base table's current rows.
    EXPECT_EQ(mdlSystem::GetUserTmpTable(QStringLiteral("Anly_X"), false, QStringLiteral("1")), QStringLiteral("Anly_X0071"));
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Anly_X0071")), 3);
    // The table text may carry a Where clause. A missing table counts as 0.
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Anly_X0071 Where Qty > 1")), 2);
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("NoSuchTable")), 0);
    // The binary Pic column is left out of the list.
    EXPECT_EQ(mdlSystem::GetTableFieldList(QStringLiteral("Anly_X0071")), QStringLiteral("ID,Code,Qty"));
    // "B" finds the row with Code 'b'. A value containing quotes and an Or clause finds nothing;
    // it is matched as one literal value.
    EXPECT_TRUE(mdlSystem::IsExistRs(QStringLiteral("Anly_X0071"), QStringLiteral("B"), QStringLiteral("Code")));
    EXPECT_FALSE(mdlSystem::IsExistRs(QStringLiteral("Anly_X0071"), QStringLiteral("b' Or '1'='1"), QStringLiteral("Code")));
    mdlSystem::DBAdoDelTable(gDbAdo, QStringLiteral("Anly_X0071"));
    // A dropped table counts as 0, like a missing one.
    EXPECT_EQ(mdlSystem::GetRsCount(QStringLiteral("Anly_X0071")), 0);
    // Reset first, so the 1 afterwards can only have come from GetDBVer reading version 15.
    gUsePermGroup = 0;
    EXPECT_EQ(mdlSystem::GetDBVer(gDbAdo), 15);
    EXPECT_EQ(gUsePermGroup, 1);
    mdlSystem::CreateGroupView(gDbAdo, QStringLiteral("Grp"), QStringLiteral("Anly_X"), QStringLiteral("v_Anly_X"),
                               QStringLiteral("Qty"));
    EXPECT_TRUE(gDbAdo->IsExistView(QStringLiteral("v_Anly_X")));
    // Rows without a group still appear, with empty GroupCode and GroupName, as for b and c.
    EXPECT_EQ(rowsOf(*gDbAdo, QStringLiteral("Select GroupCode, GroupName, Code From v_Anly_X Order By Code")),
              QStringList({"g|组|a", "||b", "||c"}));
    // None of these helpers may write to the error log.
    EXPECT_TRUE(env.logLines().isEmpty()) << env.logLines().join(QLatin1Char('\n')).toStdString();
}

} // namespace
