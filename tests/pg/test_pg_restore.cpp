// A restore on the server while another copy of the program works on the set: who is connected is listed
// before (session rows and the server's connections); the other copy learns at its next statement that
// the set was restored, is told once, and does not go on with the old data. Label pg.
#include "PgTestServer.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/ui/ScriptedResponder.h"
#include "startup/dlgBackRestore.h"
#include "startup/mdlRestoredSet.h"
#include "startup/mdlServer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

namespace {

class PgRestore : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept before anything can stop the set-up: TearDown puts them back in every case.
        saved = {gDBSource, gDBUser, gDBPwd, gStartTime, gCurUserName};
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("restore"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        gDBSource = lwtest::pgServer().dataSource();
        gDBUser = lwtest::pgServer().user;
        gDBPwd = lwtest::pgServer().password;
        gStartTime = QStringLiteral("2026-12-01 08:00:00");
        gCurUserName = QStringLiteral("Admin");
        mine = scratch->open();
        ASSERT_TRUE(mine->ExecSql(QStringLiteral(
            "Create Table Sys_Log (ID INTEGER PRIMARY KEY, BillCode VARCHAR(30), Operation VARCHAR(50), Action VARCHAR(20), "
            "Resultion VARCHAR(10), LoginUserName VARCHAR(50), ComputerName VARCHAR(50), ComputerIP VARCHAR(50))")));
        ASSERT_TRUE(mine->ExecSql(QStringLiteral("Create Table T_Data (ID INTEGER PRIMARY KEY, Name VARCHAR(20))")));
        ASSERT_TRUE(mine->ExecSql(QStringLiteral("Insert Into T_Data (ID, Name) Values (1, 'backed up')")));
        for (const char *row : {"(1, '2026-12-01 08:00:00', '登陆', 'Login', '1', 'Admin', 'PC-ADMIN', '10.0.0.5')",
                                "(2, '2026-12-01 08:05:00', '登陆', 'Login', '1', '张三', 'PC-ZHANG', '10.0.0.9')",
                                "(3, '2026-11-30 08:05:00', '登陆', 'Login', '0', '李四', 'PC-LI', '10.0.0.7')",
                                // a session that ended without logging out: its row stays open, its program is gone
                                "(4, '2026-11-29 09:00:00', '登陆', 'Login', '1', '王五', 'PC-WANG', '10.0.0.8')"})
            ASSERT_TRUE(mine->ExecSql(QStringLiteral("Insert Into Sys_Log (ID, BillCode, Operation, Action, Resultion, LoginUserName, "
                                                     "ComputerName, ComputerIP) Values ") + QString::fromUtf8(row)));
        ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).backup(scratch->name(), dir.filePath(QStringLiteral("set.backup")), &error))
            << error.toStdString();
        ASSERT_TRUE(mine->ExecSql(QStringLiteral("Update T_Data Set Name = 'after the backup'")));
    }
    void TearDown() override
    {
        Quarrydb11::SetReplacedHandler({});
        gDBSource = saved[0];
        gDBUser = saved[1];
        gDBPwd = saved[2];
        gStartTime = saved[3];
        gCurUserName = saved[4];
    }

    QTemporaryDir dir;
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> mine;
    QStringList saved;
    QString error;
};

TEST_F(PgRestore, WhoElseIsConnectedIsListedBeforeTheRestore)
{
    lwpg::setSessionTag(QStringLiteral("2026-12-01 08:00:00#1"));
    // Nobody else connected: the open session rows of 张三 and 王五 are no live sessions.
    EXPECT_EQ(mdlServer::OtherSessions(scratch->name(), mine, &error), QStringList()) << error.toStdString();
    // 张三's copy is connected (its program name carries its run's key); so is a copy not yet logged in.
    auto zhang = scratch->open();
    ASSERT_TRUE(zhang->ExecSql(QStringLiteral("SET application_name TO 'Ledgerwyn 2026-12-01 08:05:00#4711'")));
    auto notLoggedIn = scratch->open();
    ASSERT_TRUE(notLoggedIn->ExecSql(QStringLiteral("SET application_name TO 'Ledgerwyn'")));
    // This run's other connections (its restore watch) are not somebody else.
    auto ownWatch = scratch->open();
    ASSERT_TRUE(ownWatch->OpenRs(QStringLiteral("Select 1")));
    const QStringList others = mdlServer::OtherSessions(scratch->name(), mine, &error);
    ASSERT_EQ(others.size(), 2) << others.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(others.contains(QStringLiteral("用户 张三（计算机 PC-ZHANG，10.0.0.9，2026-12-01 08:05:00 登录）")))
        << others.join(QLatin1Char('\n')).toStdString();
    const QString anonymous = others.at(others.at(0).startsWith(QStringLiteral("用户 ")) ? 1 : 0);
    EXPECT_TRUE(anonymous.startsWith(QStringLiteral("本程序的一个连接（计算机 "))) << anonymous.toStdString();
    EXPECT_TRUE(anonymous.endsWith(QStringLiteral("尚未登录）"))) << anonymous.toStdString();
    const QString question = mdlServer::RestoreQuestion(scratch->name(), others);
    EXPECT_TRUE(question.contains(QStringLiteral("张三")));
    EXPECT_FALSE(question.contains(QStringLiteral("王五")));
    EXPECT_FALSE(question.contains(QStringLiteral("连接 "))) << question.toStdString();
    EXPECT_TRUE(question.endsWith(QStringLiteral("是否继续恢复？")));
    // The restore closes this run's own connection to the set before it asks: the users are still named.
    mine->CloseDb();
    const QStringList whileClosed = mdlServer::OtherSessions(scratch->name(), mine, &error);
    EXPECT_TRUE(whileClosed.contains(QStringLiteral("用户 张三（计算机 PC-ZHANG，10.0.0.9，2026-12-01 08:05:00 登录）")))
        << whileClosed.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(whileClosed.size(), 2) << whileClosed.join(QLatin1Char('\n')).toStdString();
    lwpg::setSessionTag(QString());
}

// The restore asks before it ends anything: answered 否 (at the question that names the other users, or at
// the one that names another set's file), nothing changed: this copy's connection to the set is open as it
// was, the other copy is not told, and the set keeps its data.
TEST_F(PgRestore, AnsweringNoAtARestoreQuestionChangesNothing)
{
    const QString backup = dir.filePath(QStringLiteral("set.backup"));
    auto zhang = scratch->open();
    ASSERT_TRUE(zhang->ExecSql(QStringLiteral("SET application_name TO 'Ledgerwyn 2026-12-01 08:05:00#4711'")));
    lwpg::setSessionTag(QStringLiteral("2026-12-01 08:00:00#1"));
    const std::shared_ptr<Quarrydb11> before = gDbAdo;
    gDbAdo = mine;
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes);  // 恢复必须关掉当前窗口,是否继续恢复？
    mdlSystem::ShowBackRestore(1, 0);
    dlgBackRestore *dlg = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<dlgBackRestore *>(w))
            dlg = d;
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(mine->IsOpen()) << "the set stays connected while the restore window is open";
    dlg->cmbDB->setCurrentIndex(dlg->cmbDB->findText(scratch->name(), Qt::MatchFixedString));
    dlg->txtFileName->setText(backup);
    msg.answer(lw::vbNo);  // the question naming 张三
    EXPECT_FALSE(dlg->cmdRestore_Click());
    ASSERT_EQ(msg.count(), 2);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("张三"))) << msg.last().text.toStdString();
    EXPECT_TRUE(mine->IsOpen());
    // Still the same session: nothing was ended or opened again.
    auto pid = mine->OpenRs(QStringLiteral("Select pg_backend_pid()"));
    ASSERT_NE(pid, nullptr) << mine->GetLastError().toStdString();
    auto rs = zhang->OpenRs(QStringLiteral("Select Name From T_Data"));
    ASSERT_TRUE(rs && !rs->IsEOF()) << zhang->GetLastError().toStdString();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("after the backup"));
    delete dlg;
    EXPECT_TRUE(mine->IsOpen());
    gDbAdo = before;
    lwpg::setSessionTag(QString());
}

// The other copies are told at once that the set is about to be restored, before their users type more;
// the restoring copy does not tell itself, and nobody is told twice.
TEST_F(PgRestore, TheOtherCopiesAreToldAtOnceWhenARestoreIsAnnounced)
{
    struct Case {
        const char *what;
        const char *watcherTag;
        int told;
    };
    const Case cases[] = {
        {"another copy", "2026-12-01 08:05:00#4711", 1},
        {"the restoring copy itself", "2026-12-01 08:00:00#1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lwpg::setSessionTag(QString::fromUtf8(c.watcherTag));
        mdlServer::RestoreWatch watch(scratch->name());
        ASSERT_TRUE(watch.listening());
        lwpg::setSessionTag(QStringLiteral("2026-12-01 08:00:00#1"));
        lw::ScriptedMsgBox msg;
        if (c.told)
            msg.answer(lw::vbOK);
        for (int round = 0; round < 2; ++round) {
            mdlServer::AnnounceRestore(scratch->name(), QStringLiteral("用户 Admin（计算机 PC-ADMIN）"));
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < 700)
                watch.poll();
        }
        ASSERT_EQ(msg.count(), c.told);
        if (c.told) {
            const QString told = msg.calls().at(0).text;
            EXPECT_TRUE(told.contains(QStringLiteral("用户 Admin（计算机 PC-ADMIN）正在恢复帐套数据库"))) << told.toStdString();
            EXPECT_TRUE(told.contains(QStringLiteral("另外记下"))) << told.toStdString();
        }
    }
    lwpg::setSessionTag(QString());
}

// A second restore in the same run is a new danger for the typing of the other copy: it is warned again,
// once, after its watch has found the restored set.
TEST_F(PgRestore, ASecondRestoreInTheSameRunWarnsTheOtherCopyAgain)
{
    lwpg::setSessionTag(QStringLiteral("2026-12-01 08:05:00#4711"));
    mdlServer::RestoreWatch watch(scratch->name());
    ASSERT_TRUE(watch.listening());
    lwpg::setSessionTag(QStringLiteral("2026-12-01 08:00:00#1"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    msg.answer(lw::vbOK);
    const auto announceAndListen = [&] {
        mdlServer::AnnounceRestore(scratch->name(), QStringLiteral("用户 Admin（计算机 PC-ADMIN）"));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 700)
            watch.poll();
    };
    for (int restore = 1; restore <= 2; ++restore) {
        SCOPED_TRACE(restore);
        announceAndListen();
        ASSERT_EQ(msg.count(), restore);
        ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).restore(scratch->name(), dir.filePath(QStringLiteral("set.backup")), &error))
            << error.toStdString();
        // The restore ended the watch's connection; it listens again on the restored set.
        QElapsedTimer t;
        t.start();
        bool lost = false;
        while (t.elapsed() < 15000 && !(lost && watch.listening())) {
            watch.poll();
            lost = lost || !watch.listening();
            QThread::msleep(5);
        }
        ASSERT_TRUE(lost && watch.listening());
    }
    lwpg::setSessionTag(QString());
}

TEST_F(PgRestore, TheOtherCopyLearnsAtItsNextStatementThatTheSetWasRestored)
{
    auto second = scratch->open();
    ASSERT_TRUE(second->OpenRs(QStringLiteral("Select Name From T_Data")));
    int told = 0;
    QString message;
    Quarrydb11::SetReplacedHandler([&](Quarrydb11 &db, const QString &text) {
        if (&db == second.get()) {
            ++told;
            message = text;
        }
    });
    ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).restore(scratch->name(), dir.filePath(QStringLiteral("set.backup")), &error))
        << error.toStdString();

    EXPECT_EQ(second->OpenRs(QStringLiteral("Select Name From T_Data")), nullptr);
    EXPECT_EQ(second->LastError().category(), DbError::Category::Connect);
    EXPECT_TRUE(second->GetLastError().contains(QStringLiteral("已在服务器上被恢复"))) << second->GetLastError().toStdString();
    EXPECT_TRUE(second->IsReplaced());
    EXPECT_FALSE(second->IsOpen());
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(message.contains(scratch->name())) << message.toStdString();
    // Nothing goes on with the old data, and nobody is told twice.
    EXPECT_FALSE(second->ExecSql(QStringLiteral("Update T_Data Set Name = 'lost'")));
    EXPECT_EQ(told, 1);
    // Opened again, the connection works on the restored set.
    ASSERT_TRUE(second->OpenDb()) << second->GetLastError().toStdString();
    auto rs = second->OpenRs(QStringLiteral("Select Name From T_Data"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("backed up"));
}

// The other copy's warning before the restore and its notice after it give one instruction, and it is the
// one that works: the program closes the windows and reconnects by itself, so windows opened again read and
// write the restored set without a restart.
TEST_F(PgRestore, TheOtherCopyIsToldOneInstructionAndItWorks)
{
    const QString warning = mdlServer::RestoreWarning(scratch->name(), QStringLiteral("用户 Admin（计算机 PC-ADMIN）"));
    const auto before = gDbAdo;
    gDbAdo = scratch->open();
    ASSERT_TRUE(gDbAdo->OpenRs(QStringLiteral("Select Name From T_Data")));
    int closed = 0;
    mdlSystem::InstallRestoredSetNotice([&closed] { ++closed; });
    // The handler is run here, not from the event loop the installed one would post it to.
    Quarrydb11::SetReplacedHandler({});
    ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).restore(scratch->name(), dir.filePath(QStringLiteral("set.backup")), &error))
        << error.toStdString();
    // The next statement finds the set restored: the notice is the handler's.
    EXPECT_EQ(gDbAdo->OpenRs(QStringLiteral("Select Name From T_Data")), nullptr);
    QString notice;
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_TRUE(mdlSystem::HandleRestoredSet(gDbAdo->GetLastError()));
        ASSERT_EQ(msg.count(), 1);
        notice = msg.last().text;
    }
    EXPECT_EQ(closed, 1);
    const QString instruction = mdlSystem::RestoredSetInstruction();
    for (const QString &told : {warning, notice}) {
        EXPECT_TRUE(told.contains(instruction)) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("请重新启动"))) << told.toStdString();
    }
    // What a window opened again does: it reads the restored data and saves into it.
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Name From T_Data Where ID = 1"));
    ASSERT_TRUE(rs && !rs->IsEOF()) << gDbAdo->GetLastError().toStdString();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("backed up"));
    ASSERT_TRUE(gDbAdo->BeginTrans());
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into T_Data (ID, Name) Values (2, 'after the restore')")))
        << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbAdo->CommitTrans()) << gDbAdo->GetLastError().toStdString();
    auto other = scratch->open();
    auto saved = other->OpenRs(QStringLiteral("Select Name From T_Data Where ID = 2"));
    ASSERT_TRUE(saved && !saved->IsEOF());
    EXPECT_EQ(saved->Text(QStringLiteral("Name")), QStringLiteral("after the restore"));
    // Installing the notice installs the handler again: neither outlives the test.
    mdlSystem::InstallRestoredSetNotice({});
    Quarrydb11::SetReplacedHandler({});
    gDbAdo = before;
}

// The file is looked at before anyone is disturbed: a backup of another account set is named and asked
// about, a file that is no server backup and a backup of a newer server are refused by their cause.
TEST_F(PgRestore, AFileThatIsNotThisSetsBackupGetsAMessageOfItsOwn)
{
    const QString backup = dir.filePath(QStringLiteral("set.backup"));
    const QString notABackup = dir.filePath(QStringLiteral("Data.sys20261201080000.bak"));
    {
        QFile f(notABackup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    struct Case {
        const char *what;
        QString file, dbName;
        const char *refusal;   // a part of the refusal; empty: none
        const char *question;  // a part of the question; empty: none
    };
    const Case cases[] = {
        {"its own backup", backup, scratch->name(), "", ""},
        {"its own backup, name in other case", backup, scratch->name().toUpper(), "", ""},
        {"another set's backup", backup, QStringLiteral("acc_other"), "", "不是帐套数据库 acc_other 的"},
        {"a single-user backup", notABackup, scratch->name(), "不是网络版帐套的备份文件", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const mdlServer::RestoreCheck check = mdlServer::CheckRestoreFile(c.file, c.dbName);
        EXPECT_EQ(check.refusal.isEmpty(), !*c.refusal) << check.refusal.toStdString();
        EXPECT_TRUE(check.refusal.contains(QString::fromUtf8(c.refusal))) << check.refusal.toStdString();
        EXPECT_EQ(check.question.isEmpty(), !*c.question) << check.question.toStdString();
        EXPECT_TRUE(check.question.contains(QString::fromUtf8(c.question))) << check.question.toStdString();
        if (!check.question.isEmpty()) {
            EXPECT_TRUE(check.question.contains(scratch->name())) << "names the set the file is of";
            EXPECT_TRUE(check.question.endsWith(QStringLiteral("是否继续恢复？")));
        }
    }

    // The server's version against the one the backup was made on (a newer one cannot be had here).
    struct VersionCase {
        int backupMajor;
        int serverVersionNum;
        bool refused;
    };
    const VersionCase versions[] = {{16, 150018, true}, {15, 150018, false}, {13, 150018, false}, {0, 150018, false}};
    for (const VersionCase &v : versions) {
        SCOPED_TRACE(v.backupMajor);
        lwpg::BackupInfo info;
        info.dbName = scratch->name();
        info.serverMajor = v.backupMajor;
        info.serverVersion = QStringLiteral("%1.2").arg(v.backupMajor);
        const mdlServer::RestoreCheck check = mdlServer::RestoreFileCheck(backup, info, QString(), v.serverVersionNum, scratch->name());
        EXPECT_EQ(!check.refusal.isEmpty(), v.refused) << check.refusal.toStdString();
        if (v.refused) {
            EXPECT_TRUE(check.refusal.contains(QStringLiteral("较新的 PostgreSQL 16.2"))) << check.refusal.toStdString();
            EXPECT_TRUE(check.refusal.contains(QStringLiteral("较旧的 PostgreSQL 15.18"))) << check.refusal.toStdString();
        }
    }
    // A file written by newer programs than those installed here.
    const mdlServer::RestoreCheck newer = mdlServer::RestoreFileCheck(
        backup, {}, QStringLiteral("pg_restore: error: unsupported version (1.16) in file header"), 150018, scratch->name());
    EXPECT_TRUE(newer.refusal.contains(QStringLiteral("较新版本的 PostgreSQL"))) << newer.refusal.toStdString();

    // The header as the installed programs list it.
    lwpg::BackupInfo read;
    ASSERT_TRUE(lwpg::PgAdmin(lwtest::pgParams()).readBackupInfo(backup, &read, &error)) << error.toStdString();
    EXPECT_EQ(read.dbName, scratch->name());
    EXPECT_GE(read.serverMajor, 13);
    // Nothing was changed by looking.
    auto rs = mine->OpenRs(QStringLiteral("Select Name From T_Data"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("after the backup"));
}

TEST_F(PgRestore, TwoRestoresOfOneDatabaseDoNotRunAtOnce)
{
    // A restore holds its lock on its own connection: a second one meanwhile is refused.
    lwpg::PgConnection holder;
    ASSERT_TRUE(holder.open(lwtest::pgParams()));
    ASSERT_EQ(holder.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext($1))"),
                            {QStringLiteral("lw_restore:") + scratch->name()})
                  .toString(),
              QStringLiteral("t"));
    EXPECT_FALSE(lwpg::PgAdmin(lwtest::pgParams()).restore(scratch->name(), dir.filePath(QStringLiteral("set.backup")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("另一个恢复正在进行"))) << error.toStdString();
    auto rs = mine->OpenRs(QStringLiteral("Select Name From T_Data"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("after the backup"));
}

} // namespace
