// A server that stops answering in the middle of a statement (its processes stopped, the network between
// gone while the connection still looks open) must not freeze the program without a word: after a moment
// of silence the user is asked whether to wait on or give up; a server that is merely busy with a long
// statement is waited for without a question. Giving up fails the statement as a lost connection does:
// nothing of a unit of work is kept, and the next statement connects again. The silence is made by a
// relay between the program and the test server that stops relaying.
#include "PgTestServer.h"
#include "StallProxy.h"

#include "platform/db/Recordset.h"
#include "platform/db/pg/PgConnection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <thread>

namespace {

class PgStallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        ASSERT_TRUE(proxy.ok());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("stall"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        ASSERT_TRUE(admin.open(lwtest::pgParams(scratch->name()))) << admin.lastError().toStdString();
        ASSERT_FALSE(admin.exec(QStringLiteral("CREATE TABLE t_stall (id integer PRIMARY KEY)")).isNull());
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        db = std::make_shared<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(proxy.dataSource());
        db->SetDbName(scratch->name());
        db->SetUserID(s.user);
        db->SetPassword(s.password);
        ASSERT_TRUE(db->OpenDb()) << db->GetLastError().toStdString();
        lwpg::setStallLookMs(300);
    }
    void TearDown() override
    {
        proxy.setSilent(false);
        lwpg::setStallHandler({});
        lwpg::setStallLookMs(0);
        db.reset();
        admin.close();
        scratch.reset();
    }

    lwtest::StallProxy proxy;
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    lwpg::PgConnection admin;
    std::shared_ptr<Quarrydb11> db;
};

TEST_F(PgStallTest, ASilentServerIsNamedWithinSecondsAndTheUserChoosesToWaitOrGiveUp)
{
    enum class Server { Busy, Silent, SilentThenBack };
    struct Case {
        const char *what;
        Server server;
        bool read;            // the statement reads (otherwise it writes a row)
        bool inWork;          // the statement is part of a unit of work
        bool waitOn;          // the user's answer
        int questions;        // how many times the user is asked
        bool statementOk;
        const char *told;     // a part of what the user reads of the failure
        const char *kept;     // rows of the statement on the server afterwards (null: cannot be known)
    };
    const Case cases[] = {
        {"a busy server is waited for without a question", Server::Busy, false, false, false, 0, true, "", "1"},
        {"a silent server, the user gives up a read", Server::Silent, true, false, false, 1, false, "数据没有读出", "0"},
        // Sent before the silence, it may still be run once the server wakes: nobody can say yet.
        {"a silent server, the user gives up a write", Server::Silent, false, false, false, 1, false,
         "可能没有完成，也可能已经保存", nullptr},
        {"a silent server, the user gives up a unit of work", Server::Silent, false, true, false, 1, false,
         "本次操作没有保存", "0"},
        {"a silent server, the user waits and it answers", Server::SilentThenBack, false, false, true, 1, true, "", "1"},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        int asked = 0;
        QString named;
        lwpg::setStallHandler([&](const QString &server, int waitedMs) {
            ++asked;
            named = server;
            EXPECT_GE(waitedMs, 300);
            if (c.server == Server::SilentThenBack)
                proxy.setSilent(false);
            // Never more than one question per case: a test must not wait on for ever.
            return c.waitOn && asked == 1;
        });
        // The busy server sleeps inside the statement, longer than the silence before the first look.
        const QString write = c.server == Server::Busy
                                  ? QStringLiteral("Insert Into t_stall (id) Select %1 From (Select pg_sleep(1)) As s").arg(id)
                                  : QStringLiteral("Insert Into t_stall (id) Values (%1)").arg(id);
        const QString read = QStringLiteral("Select Count(*) From t_stall");
        if (c.inWork) {
            ASSERT_TRUE(db->BeginTrans()) << db->GetLastError().toStdString();
        }
        if (c.server != Server::Busy)
            proxy.setSilent(true);
        // A program that waited for ever would hang the test: the relay speaks again after a while, and
        // the case fails instead.
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int i = 0; i < 300 && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            proxy.setSilent(false);
        });
        QElapsedTimer clock;
        clock.start();
        bool ok = c.read ? db->OpenRs(read) != nullptr : db->ExecSql(write);
        if (c.inWork)
            ok = db->CommitTrans() && ok;
        const qint64 took = clock.elapsed();
        done = true;
        watchdog.join();
        proxy.setSilent(false);
        EXPECT_EQ(ok, c.statementOk) << db->GetLastError().toStdString();
        EXPECT_EQ(asked, c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(named, proxy.dataSource());
        }
        // The look at the server takes a couple of seconds at most; nothing waits for the network's limits.
        EXPECT_LT(took, 8000);
        if (!c.statementOk) {
            EXPECT_EQ(db->LastError().category(), DbError::Category::Connect);
            const QString user = db->LastError().userText();
            EXPECT_TRUE(user.contains(QString::fromUtf8(c.told))) << user.toStdString();
            EXPECT_TRUE(db->GetLastError().contains(QLatin1String("given up"))) << db->GetLastError().toStdString();
        }
        EXPECT_EQ(db->TransLevel(), 0);
        // What the server kept, once the session that was given up has gone.
        QString kept;
        for (int i = 0; i < 100; ++i) {
            kept = admin.scalar(QStringLiteral("SELECT count(*) FROM t_stall WHERE id = %1").arg(id)).toString();
            const int others = admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = current_database()"
                                                           " AND pid <> pg_backend_pid() AND state <> 'idle'")).toInt();
            if (others == 0)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (c.kept) {
            EXPECT_EQ(kept, QLatin1String(c.kept));
        }
        // The next statement is answered again.
        EXPECT_NE(db->OpenRs(QStringLiteral("Select Count(*) From t_stall")), nullptr) << db->GetLastError().toStdString();
    }
}

} // namespace
