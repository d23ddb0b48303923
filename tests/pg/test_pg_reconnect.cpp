// A server that stops and starts again under a running program: outside a unit of work the next
// statement reconnects and runs; inside one the whole work fails with a connection error, nothing of it
// is kept, and the statement after it reconnects. The server here is a cluster of the test's own (the
// shared test server stays up for the other tests).
#include "BuildPaths.h"
#include "PgTestServer.h"

#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/db/pg/PgSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <QLoggingCategory>
#include <QMutex>

#include <functional>
#include <thread>
#include <unistd.h>

using Cat = DbError::Category;

namespace {

// A PostgreSQL cluster of one test, made by scripts/pg-test-server, that the test stops and starts.
class PrivateCluster {
public:
    PrivateCluster()
    {
        QProcess p;
        p.start(lwtest::sourceDir() + QStringLiteral("/scripts/pg-test-server"), {QStringLiteral("start")});
        if (!p.waitForFinished(90000) || p.exitCode() != 0) {
            m_error = QString::fromUtf8(p.readAllStandardError());
            return;
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        auto value = [&](const char *name) {
            const auto m = QRegularExpression(QStringLiteral("export %1=(\\S+)").arg(QLatin1String(name))).match(out);
            return m.hasMatch() ? m.captured(1) : QString();
        };
        m_port = value("PGPORT");
        m_password = value("LW_PGPASSWORD");
        m_dir = value("LW_PG_DIR");
        m_bin = value("LW_PG_BIN");
        if (m_port.isEmpty() || m_dir.isEmpty())
            m_error = QStringLiteral("no server described: ") + out;
    }
    ~PrivateCluster()
    {
        if (!m_dir.isEmpty())
            QProcess::execute(lwtest::sourceDir() + QStringLiteral("/scripts/pg-test-server"), {QStringLiteral("stop"), m_dir});
    }
    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QString source() const { return QStringLiteral("127.0.0.1:") + m_port; }
    QString password() const { return m_password; }

    bool stop() { return pgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}); }
    bool start()
    {
        return pgCtl({QStringLiteral("-l"), m_dir + QStringLiteral("/server.log"), QStringLiteral("-o"),
                      QStringLiteral("-c listen_addresses=127.0.0.1 -c port=%1 -c unix_socket_directories='%2' -c fsync=off")
                          .arg(m_port, m_dir),
                      QStringLiteral("start")});
    }

    std::shared_ptr<Quarrydb11> open(const QString &db = QStringLiteral("postgres")) const
    {
        auto c = std::make_shared<Quarrydb11>();
        c->SetDbType(1);
        c->SetDataSource(source());
        c->SetDbName(db);
        c->SetUserID(QStringLiteral("postgres"));
        c->SetPassword(m_password);
        if (!c->OpenDb())
            ADD_FAILURE() << c->GetLastError().toStdString();
        return c;
    }

    void createDatabase(const QString &name) const
    {
        lwpg::PgConnection admin;
        lwpg::PgConnectParams p = lwpg::PgConnectParams::fromDataSource(source(), QStringLiteral("postgres"),
                                                                        QStringLiteral("postgres"), m_password);
        if (!admin.open(p) || admin.exec(QStringLiteral("CREATE DATABASE ") + name).isNull()) {
            ADD_FAILURE() << admin.lastError().toStdString();
            return;
        }
        // The program's support objects, as every account database on a server has them.
        lwpg::PgConnection conn;
        QString error;
        p.dbName = name;
        if (!conn.open(p) || !lwpg::installSupport(conn, &error))
            ADD_FAILURE() << (error.isEmpty() ? conn.lastError() : error).toStdString();
    }

private:
    bool pgCtl(QStringList args)
    {
        args = QStringList{QStringLiteral("-D"), m_dir + QStringLiteral("/data"), QStringLiteral("-w"), QStringLiteral("-s")} + args;
        QString program = m_bin + QStringLiteral("/pg_ctl");
        if (::geteuid() == 0) {
            args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + args;
            program = QStringLiteral("runuser");
        }
        QProcess p;
        p.start(program, args);
        return p.waitForFinished(60000) && p.exitCode() == 0;
    }

    QString m_port, m_password, m_dir, m_bin, m_error;
};

QString firstValue(Quarrydb11 &db, const QString &sql)
{
    auto rs = db.OpenRs(sql);
    if (!rs || rs->IsEOF())
        return QStringLiteral("<failed: %1>").arg(db.GetLastError());
    return rs->Fields(0).Text();
}

// What the data layer writes to its log while it lives (what it did about a broken connection).
class DbLogCapture {
public:
    DbLogCapture()
    {
        lines().clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (context.category && qstrcmp(context.category, "lw.db") == 0) {
                QMutexLocker lock(&mutex());
                lines() << text;
            }
        });
    }
    ~DbLogCapture() { qInstallMessageHandler(m_previous); }
    bool contains(const QString &part) const
    {
        QMutexLocker lock(&mutex());
        for (const QString &l : lines())
            if (l.contains(part))
                return true;
        return false;
    }
    void clear()
    {
        QMutexLocker lock(&mutex());
        lines().clear();
    }

private:
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    QtMessageHandler m_previous = nullptr;
};

class PgReconnectTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        cluster = new PrivateCluster;
        if (cluster->ok())
            cluster->createDatabase(QStringLiteral("lw_reconnect"));
    }
    static void TearDownTestSuite()
    {
        delete cluster;
        cluster = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(cluster->ok()) << cluster->error().toStdString();
        db = cluster->open(QStringLiteral("lw_reconnect"));
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Drop Table If Exists T_Work"))) << db->GetLastError().toStdString();
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table T_Work (ID INTEGER PRIMARY KEY, Name TEXT(20))")))
            << db->GetLastError().toStdString();
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (1, 'one')")));
    }
    void restart()
    {
        ASSERT_TRUE(cluster->stop());
        ASSERT_TRUE(cluster->start());
    }

    static PrivateCluster *cluster;
    std::shared_ptr<Quarrydb11> db;
};

PrivateCluster *PgReconnectTest::cluster = nullptr;

// The server ends the session between two statements and the next one follows at once, within the
// interval of the connection's idle look (at most every 100 ms): the statement is not sent on the
// ended session but runs on a new connection, a write exactly once.
TEST_F(PgReconnectTest, ASessionEndedBetweenStatementsDoesNotFailTheNextOne)
{
    struct Case {
        const char *what;
        std::function<bool(Quarrydb11 &)> step;
        const char *rowsAfter;  // rows of T_Work afterwards: a write is done exactly once
    };
    const Case cases[] = {
        {"a query", [](Quarrydb11 &d) { return d.OpenRs(QStringLiteral("Select Name From T_Work Where ID = 1")) != nullptr; }, "1"},
        {"a bound query", [](Quarrydb11 &d) { return d.OpenRsParams(QStringLiteral("Select Name From T_Work Where ID = ?"), {1}) != nullptr; }, "1"},
        {"a write", [](Quarrydb11 &d) { return d.ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (40, 'w')")); }, "2"},
        {"a bound write", [](Quarrydb11 &d) { return d.ExecParams(QStringLiteral("Insert Into T_Work (ID, Name) Values (?, ?)"), {41, QStringLiteral("b")}); }, "2"},
    };
    auto admin = cluster->open();
    DbLogCapture log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From T_Work Where ID > 1")));
        // The session is ended while idle and the step follows within the look's interval; on a machine too
        // busy for that the round is tried again.
        bool met = false;
        for (int round = 0; round < 8 && !met; ++round) {
            // The connection looks at most every 100 ms: after a pause the next statement looks, and the
            // step must follow that look within the interval.
            std::this_thread::sleep_for(std::chrono::milliseconds(120));
            QElapsedTimer since;
            since.start();
            const QString pid = firstValue(*db, QStringLiteral("Select pg_backend_pid()"));
            // true reads as -1, as every Yes/No value of the layer
            ASSERT_EQ(firstValue(*admin, QStringLiteral("Select pg_terminate_backend(%1)").arg(pid)), QStringLiteral("-1"));
            // Until the server has ended it (its own wait looks only every 100 ms).
            for (int w = 0; w < 500 && firstValue(*admin, QStringLiteral("Select Count(*) From pg_stat_activity Where pid = %1").arg(pid)) != QLatin1String("0"); ++w)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // A connection that answered within the last 2 ms is trusted without a look (a burst of small
            // statements); the step comes after that, as a user's next statement does.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            log.clear();
            met = since.elapsed() < 90;
            if (!met) {
                // Too late to tell: the look has seen it. The session is made again for the next round.
                firstValue(*db, QStringLiteral("Select 1"));
                continue;
            }
            EXPECT_TRUE(c.step(*db)) << db->GetLastError().toStdString();
            EXPECT_TRUE(db->GetLastError().isEmpty());
            EXPECT_TRUE(log.contains(QLatin1String("connection found lost before a statement")));
        }
        EXPECT_TRUE(met) << "the step never followed the end of the session quickly enough";
        EXPECT_EQ(firstValue(*db, QStringLiteral("Select Count(*) From T_Work")), QLatin1String(c.rowsAfter));
    }
}

// A statement that the server had when the session was ended is not run again: a write may have been
// kept (the caller is told it may or may not be), a query was stopped on purpose. Both wait here for a
// row lock of another user, so that the session ends while the server works on them. The next
// statement reconnects.
TEST_F(PgReconnectTest, AStatementCutOffInFlightIsNotRunAgain)
{
    struct Case {
        const char *what;
        QString sql;
        bool query;
        const char *told;  // part of the user's message
    };
    const Case cases[] = {
        {"a write", QStringLiteral("Update T_Work Set Name = 'mine' Where ID = 1"), false, "可能没有完成，也可能已经保存"},
        {"a query", QStringLiteral("Select Name From T_Work Where ID = 1 For Update"), true, "数据没有读出"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto holder = cluster->open(QStringLiteral("lw_reconnect"));
        ASSERT_TRUE(holder->BeginTrans());
        ASSERT_TRUE(holder->ExecSql(QStringLiteral("Update T_Work Set Name = 'held' Where ID = 1")));
        const QString pid = firstValue(*db, QStringLiteral("Select pg_backend_pid()"));
        std::thread cutter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            auto admin = cluster->open();
            admin->OpenRs(QStringLiteral("Select pg_terminate_backend(%1, 5000)").arg(pid));
            // The lock is let go once the session is gone: a statement run again would get its row.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            holder->RollbackTrans();
        });
        // Run again on a new connection, it would have got the row once the lock was let go.
        const bool ok = c.query ? db->OpenRs(c.sql) != nullptr : db->ExecSql(c.sql);
        cutter.join();
        EXPECT_FALSE(ok);
        EXPECT_EQ(db->LastError().category(), Cat::Connect);
        const QString user = db->LastError().userText();
        EXPECT_TRUE(user.contains(QString::fromUtf8(c.told))) << user.toStdString();
        EXPECT_TRUE(user.contains(cluster->source())) << user.toStdString();
        // The next statement reconnects; the cut-off write left nothing.
        EXPECT_EQ(firstValue(*db, QStringLiteral("Select Name From T_Work Where ID = 1")), QStringLiteral("one"));
    }
}

// The account database is gone from the server (dropped by an administrator): the reconnect says so in words of
// its own rather than as a network fault.
TEST_F(PgReconnectTest, AnAccountDatabaseDroppedOnTheServerIsNamedAsGone)
{
    cluster->createDatabase(QStringLiteral("lw_gone"));
    auto gone = cluster->open(QStringLiteral("lw_gone"));
    ASSERT_NE(gone->OpenRs(QStringLiteral("Select 1")), nullptr) << gone->GetLastError().toStdString();
    auto admin = cluster->open();
    ASSERT_TRUE(admin->ExecSql(QStringLiteral("Drop Database lw_gone With (Force)"))) << admin->GetLastError().toStdString();
    EXPECT_EQ(gone->OpenRs(QStringLiteral("Select 1")), nullptr);
    const QString user = gone->LastError().userText();
    EXPECT_TRUE(user.startsWith(QStringLiteral("帐套数据库已不在服务器上"))) << user.toStdString();
}

// A restore replaces the account database by dropping it and renaming its new one into place: another copy
// whose connection meets the database missing in between is told a restore is under way, never that the set
// may have been deleted, and when the restore is done it is told that the set was restored. A missing
// database while only another set's restore runs is still named as gone.
TEST_F(PgReconnectTest, AnAccountDatabaseMissingDuringItsRestoreIsNamedAsBeingRestored)
{
    struct Case {
        const char *name;
        const char *restoring; // the database whose restore holds its lock
        const char *told;      // how the user's text begins while the database is missing
    };
    const Case cases[] = {
        {"its own restore", "lw_restoring", "帐套数据库正在服务器上恢复"},
        {"another set's restore", "lw_other_set", "帐套数据库已不在服务器上"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cluster->createDatabase(QStringLiteral("lw_restoring"));
        auto other = cluster->open(QStringLiteral("lw_restoring"));
        ASSERT_NE(other->OpenRs(QStringLiteral("Select 1")), nullptr) << other->GetLastError().toStdString();
        {
            // The restoring copy: its lock on its maintenance connection, the old database dropped.
            lwpg::PgConnection restorer;
            ASSERT_TRUE(restorer.open(lwpg::PgConnectParams::fromDataSource(
                cluster->source(), QStringLiteral("postgres"), QStringLiteral("postgres"), cluster->password())))
                << restorer.lastError().toStdString();
            ASSERT_EQ(restorer.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext($1))"),
                                      {QStringLiteral("lw_restore:") + QLatin1String(c.restoring)})
                          .toString(),
                      QStringLiteral("t"));
            ASSERT_FALSE(restorer.exec(QStringLiteral("DROP DATABASE lw_restoring WITH (FORCE)")).isNull())
                << restorer.lastError().toStdString();
            EXPECT_EQ(other->OpenRs(QStringLiteral("Select 1")), nullptr);
            const QString user = other->LastError().userText();
            EXPECT_TRUE(user.startsWith(QString::fromUtf8(c.told))) << user.toStdString();
            EXPECT_TRUE(user.contains(cluster->source())) << user.toStdString();
            // The restored database under the old name; the restore's connection (and lock) ends.
            ASSERT_FALSE(restorer.exec(QStringLiteral("CREATE DATABASE lw_restoring")).isNull())
                << restorer.lastError().toStdString();
        }
        // The next try finds the new database in place of the one it had.
        EXPECT_FALSE(other->ReconnectAfterFailure());
        EXPECT_TRUE(other->LastError().userText().startsWith(QStringLiteral("帐套数据库已在服务器上被恢复")))
            << other->LastError().userText().toStdString();
        other.reset();
        auto admin = cluster->open();
        ASSERT_TRUE(admin->ExecSql(QStringLiteral("Drop Database lw_restoring With (Force)"))) << admin->GetLastError().toStdString();
    }
}

// Outside a unit of work every kind of statement meets the restarted server as if nothing had happened.
TEST_F(PgReconnectTest, OutsideAUnitOfWorkTheNextStatementReconnects)
{
    struct Case {
        const char *what;
        std::function<bool(Quarrydb11 &)> step;
    };
    const Case cases[] = {
        {"a query", [](Quarrydb11 &d) { return d.OpenRs(QStringLiteral("Select Name From T_Work")) != nullptr; }},
        {"a write", [](Quarrydb11 &d) { return d.ExecSql(QStringLiteral("Update T_Work Set Name = 'two'")); }},
        {"a bound write", [](Quarrydb11 &d) { return d.ExecParams(QStringLiteral("Update T_Work Set Name = ? Where ID = ?"), {QStringLiteral("three"), 1}); }},
        {"a unit of work", [](Quarrydb11 &d) {
             DbTransaction tx(d);
             return tx.ok() && d.ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (2, 'four')")) && tx.commit();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A prepared statement of the old session must not stand in the way.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Update T_Work Set Name = ? Where ID = ?"), {QStringLiteral("x"), 1}));
        restart();
        EXPECT_TRUE(c.step(*db)) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->GetLastError().isEmpty());
    }
    EXPECT_EQ(firstValue(*db, QStringLiteral("Select Count(*) From T_Work")), QStringLiteral("2"));
}

// While the server is down a statement fails at once with a message that names the server; once the
// server accepts again, the next statement succeeds within two seconds.
TEST_F(PgReconnectTest, WhileTheServerIsDownStatementsSaySoAndRecoverWhenItIsBack)
{
    ASSERT_TRUE(cluster->stop());
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Name From T_Work")), nullptr);
    EXPECT_LT(t.elapsed(), 6000);
    EXPECT_EQ(db->LastError().category(), Cat::Connect);
    const QString user = db->LastError().userText();
    EXPECT_TRUE(user.contains(QLatin1String("PostgreSQL"))) << user.toStdString();
    EXPECT_TRUE(user.contains(cluster->source())) << user.toStdString();
    EXPECT_FALSE(user.contains(QLatin1String("SQLServer")));
    EXPECT_TRUE(db->IsOpen()) << "callers that test IsOpen must still issue the statement that reconnects";
    // A unit of work cannot begin either.
    EXPECT_FALSE(db->BeginTrans());
    EXPECT_EQ(db->TransLevel(), 0);

    ASSERT_TRUE(cluster->start());
    t.restart();
    bool back = false;
    while (!back && t.elapsed() < 5000) {
        back = db->OpenRs(QStringLiteral("Select Name From T_Work")) != nullptr;
        if (!back)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(back) << db->GetLastError().toStdString();
    EXPECT_LT(t.elapsed(), 2000);
}

// Inside a unit of work the whole work fails: every further statement and the commit fail with the
// connection error naming the server, nothing is kept, and after the work has ended the next
// statement reconnects.
TEST_F(PgReconnectTest, InsideAUnitOfWorkTheWorkFailsWholeAndTheNextCommandReconnects)
{
    struct Case {
        const char *what;
        bool terminate;  // the session ended by the server's administrator instead of a restart
        bool commit;     // the work ends with a commit (else with a rollback)
        bool atOnce = false;  // the next statement follows the end of the session without a pause
    };
    const Case cases[] = {
        {"restart, commit", false, true},
        {"restart, rollback", false, false},
        {"session ended, commit", true, true},
        {"session ended, next statement at once", true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->BeginTrans());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (10, 'half')")));
        if (c.terminate) {
            auto admin = cluster->open();
            ASSERT_TRUE(admin->ExecSql(QStringLiteral(
                "Select pg_terminate_backend(pid, 5000) From pg_stat_activity Where datname = 'lw_reconnect' And pid <> pg_backend_pid()")));
            if (!c.atOnce)
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } else {
            restart();
        }
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (11, 'half')")));
        EXPECT_EQ(db->LastError().category(), Cat::Connect);
        EXPECT_TRUE(db->GetLastError().contains(QStringLiteral("与数据库服务器的连接已断开"))) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->LastError().userText().contains(cluster->source()));
        // The work stays failed: no statement of it runs on a new connection.
        EXPECT_EQ(db->OpenRs(QStringLiteral("Select Count(*) From T_Work")), nullptr);
        EXPECT_TRUE(db->GetLastError().contains(QStringLiteral("与数据库服务器的连接已断开")));
        if (c.commit) {
            EXPECT_FALSE(db->CommitTrans());
            EXPECT_TRUE(db->GetLastError().contains(QStringLiteral("与数据库服务器的连接已断开")));
        } else {
            EXPECT_TRUE(db->RollbackTrans());
        }
        EXPECT_EQ(db->TransLevel(), 0);
        EXPECT_EQ(firstValue(*db, QStringLiteral("Select Count(*) From T_Work")), QStringLiteral("1"));
    }
}

// Nested levels: the connection is lost at the inner level; both levels fail and end, then it is usable.
TEST_F(PgReconnectTest, ALostConnectionEndsEveryLevelOfTheWork)
{
    {
        DbTransaction outer(*db);
        ASSERT_TRUE(outer.ok());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (20, 'outer')")));
        {
            DbTransaction inner(*db);
            ASSERT_TRUE(inner.ok());
            restart();
            EXPECT_FALSE(db->ExecSql(QStringLiteral("Insert Into T_Work (ID, Name) Values (21, 'inner')")));
            EXPECT_FALSE(inner.commit());
        }
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(db->TransLevel(), 0);
    EXPECT_EQ(firstValue(*db, QStringLiteral("Select Count(*) From T_Work")), QStringLiteral("1"));
}

} // namespace

namespace {

// An OpenDb that fails because the server is briefly away (a restart, a restore under way) does not end
// the connection for the rest of the run: once the server is back the next statement connects, and the
// set it finds is the one a later restore is measured against.
TEST_F(PgReconnectTest, AFailedReopenIsTriedAgainByTheNextStatement)
{
    ASSERT_TRUE(cluster->stop());
    EXPECT_FALSE(db->OpenDb());
    EXPECT_FALSE(db->IsOpen());
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select Name From T_Work")), nullptr);
    EXPECT_EQ(db->LastError().category(), DbError::Category::Connect);
    ASSERT_TRUE(cluster->start());
    QElapsedTimer t;
    t.start();
    std::shared_ptr<Recordset> rs;
    while (!rs && t.elapsed() < 3000) {
        rs = db->OpenRs(QStringLiteral("Select Name From T_Work"));
        if (!rs)
            QThread::msleep(100);
    }
    ASSERT_NE(rs, nullptr) << db->GetLastError().toStdString();
    EXPECT_EQ(rs->Text(QStringLiteral("Name")), QStringLiteral("one"));
    EXPECT_TRUE(db->IsOpen());
    EXPECT_FALSE(db->GetLastError().contains(QStringLiteral("没有打开"))) << db->GetLastError().toStdString();
}

// The server's English stays in the error text (the log); the user's sentence names the cause in Chinese.
TEST_F(PgReconnectTest, ServerFailuresReachTheUserInChinese)
{
    auto other = cluster->open(QStringLiteral("lw_reconnect"));
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->ExecSql(QStringLiteral("Update T_Work Set Name = 'held' Where ID = 1")));
    auto lockTimeout = std::make_shared<Quarrydb11>();
    lockTimeout->SetDbType(1);
    lockTimeout->SetDataSource(cluster->source());
    lockTimeout->SetDbName(QStringLiteral("lw_reconnect"));
    lockTimeout->SetUserID(QStringLiteral("postgres"));
    lockTimeout->SetPassword(cluster->password());
    lockTimeout->SetBusyTimeout(200);
    ASSERT_TRUE(lockTimeout->OpenDb()) << lockTimeout->GetLastError().toStdString();
    auto refused = std::make_shared<Quarrydb11>();
    refused->SetDbType(1);
    refused->SetDataSource(QStringLiteral("127.0.0.1:1"));
    refused->SetDbName(QStringLiteral("postgres"));
    refused->SetUserID(QStringLiteral("postgres"));
    struct Case {
        const char *what;
        std::function<bool()> step;
        Quarrydb11 *conn;
        const char *user;
    };
    const Case cases[] = {
        {"connection refused", [&] { return refused->OpenDb(); }, refused.get(), "无法连接数据库服务器"},
        {"lock timeout",
         [&] {
             return lockTimeout->ExecSql(QStringLiteral("Update T_Work Set Name = 'mine' Where ID = 1"));
         },
         lockTimeout.get(), "数据正被其他用户使用"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.step());
        const QString user = c.conn->LastError().userText();
        EXPECT_TRUE(user.startsWith(QString::fromUtf8(c.user))) << user.toStdString();
        EXPECT_FALSE(user.contains(QRegularExpression(QStringLiteral("[A-Za-z]{4,}")))) << user.toStdString();
        EXPECT_FALSE(c.conn->GetLastError().isEmpty());
    }
    other->RollbackTrans();
}

} // namespace
