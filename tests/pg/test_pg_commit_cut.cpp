// A COMMIT whose connection breaks once it has been sent: the server may have kept the work or not. The
// commit answers by what the server says on a new connection: kept -> success (the work is not done
// twice), not kept -> "not saved", still unknown after a few seconds -> it says honestly that it is not
// known. The network is cut by shutting the client's socket right after the COMMIT went out; a deferred
// trigger that sleeps keeps the server busy inside the COMMIT for as long as a case needs.
#include "PgTestServer.h"

#include "platform/db/pg/PostgresEngine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <libpq-fe.h>
#include <sys/socket.h>

#include <chrono>
#include <thread>

namespace {

// The engine of network mode whose next COMMIT loses its answer: it goes out whole, then the network is
// gone before the server's reply arrives.
class CommitCutEngine : public lwdb::PostgresEngine {
public:
    bool cutNextCommit = false;

    bool commit(DbError *err) override
    {
        pg_conn *h = connection().handle();
        if (!cutNextCommit || !h)
            return PostgresEngine::commit(err);
        cutNextCommit = false;
        if (!PQsendQuery(h, "COMMIT") || PQflush(h) != 0)
            ADD_FAILURE() << "COMMIT not sent";
        // Give the COMMIT time to leave this computer before the socket goes.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ::shutdown(PQsocket(h), SHUT_RDWR);
        while (PGresult *r = PQgetResult(h))
            PQclear(r);
        // The engine meets the broken connection as a COMMIT of its own would.
        return PostgresEngine::commit(err);
    }
};

class PgCommitCutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        lwdb::registerEngineFactory(1, [] { return std::make_unique<CommitCutEngine>(); });
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("commitcut"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        ASSERT_TRUE(admin.open(lwtest::pgParams(scratch->name()))) << admin.lastError().toStdString();
        // A row's deferred check sleeps for the row's delay inside the COMMIT.
        ASSERT_FALSE(admin.exec(QStringLiteral(
                                    "CREATE TABLE t_cut (id integer PRIMARY KEY, delay float8 NOT NULL DEFAULT 0);"
                                    "CREATE FUNCTION lw_slow_commit() RETURNS trigger LANGUAGE plpgsql AS"
                                    " $$ BEGIN PERFORM pg_sleep(NEW.delay); RETURN NULL; END $$;"
                                    "CREATE CONSTRAINT TRIGGER t_cut_slow AFTER INSERT ON t_cut"
                                    " DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION lw_slow_commit()"))
                         .isNull())
            << admin.lastError().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        engine = dynamic_cast<CommitCutEngine *>(db->engine());
        ASSERT_NE(engine, nullptr);
    }
    void TearDown() override
    {
        db.reset();
        admin.close();
        scratch.reset();
        lwdb::registerEngineFactory(1, lwdb::createPostgresEngine);
    }
    QString rows(const QString &where = QStringLiteral("true"))
    {
        const QVariant n = admin.scalar(QStringLiteral("SELECT count(*) FROM t_cut WHERE ") + where);
        return n.isValid() ? n.toString() : QStringLiteral("<failed: %1>").arg(admin.lastError());
    }
    // Waits until no other session of the database is left (the cut one ends its COMMIT and goes).
    void waitForOldSessions()
    {
        for (int i = 0; i < 200; ++i) {
            const QVariant n = admin.scalar(QStringLiteral(
                "SELECT count(*) FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()"
                " AND state <> 'idle'"));
            if (n.toInt() == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    lwpg::PgConnection admin;
    std::shared_ptr<Quarrydb11> db;
    CommitCutEngine *engine = nullptr;
};

TEST_F(PgCommitCutTest, ACommitCutOffSaysWhetherTheServerKeptTheWork)
{
    enum class Cut { AfterSending, SessionEnded };
    struct Case {
        const char *what;
        Cut cut;
        double delay;       // seconds the server spends inside the COMMIT
        bool committed;     // what CommitTrans answers
        const char *told;   // part of the user's message (empty: none)
        const char *kept;   // rows of the work on the server afterwards
        bool unknown;       // nobody can tell yet whether it was kept
    };
    const Case cases[] = {
        {"the answer is lost, the server had kept it", Cut::AfterSending, 0, true, "", "1", false},
        {"the answer is lost while the server still writes it", Cut::AfterSending, 1.2, true, "", "1", false},
        {"the session is ended inside the COMMIT", Cut::SessionEnded, 3, false, "本次操作没有保存。请重做", "0", false},
        {"the server is still busy with it after the wait", Cut::AfterSending, 6, false, "可能没有完成，也可能已经保存", "1", true},
    };
    int id = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        ASSERT_TRUE(db->BeginTrans()) << db->GetLastError().toStdString();
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into t_cut (id, delay) Values (?, ?)"), {id, c.delay}))
            << db->GetLastError().toStdString();
        std::thread ender;
        if (c.cut == Cut::AfterSending) {
            engine->cutNextCommit = true;
        } else {
            const QString pid = db->OpenRs(QStringLiteral("Select pg_backend_pid()"))->Fields(0).Text();
            ender = std::thread([this, pid] {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                lwpg::PgConnection other;
                if (other.open(lwtest::pgParams(scratch->name())))
                    other.exec(QStringLiteral("SELECT pg_terminate_backend(%1, 5000)").arg(pid));
            });
        }
        const bool ok = db->CommitTrans();
        if (ender.joinable())
            ender.join();
        EXPECT_EQ(ok, c.committed) << db->GetLastError().toStdString();
        EXPECT_EQ(db->TransLevel(), 0);
        const QString user = db->LastError().userText();
        if (c.committed) {
            EXPECT_TRUE(db->GetLastError().isEmpty()) << db->GetLastError().toStdString();
        } else {
            EXPECT_EQ(db->LastError().category(), DbError::Category::Connect);
            EXPECT_TRUE(user.contains(QString::fromUtf8(c.told))) << user.toStdString();
            EXPECT_TRUE(user.contains(lwtest::pgServer().dataSource())) << user.toStdString();
            // The save's message says one thing: not saved, or not known (then how to find out before saving
            // again), never both; the server's own words stay in the log.
            EXPECT_EQ(db->LastError().outcomeUnknown(), c.unknown);
            const QString shown = db->LastError().failedSaveText(QStringLiteral("保存失败，本次录入未写入："));
            EXPECT_EQ(shown.contains(QStringLiteral("未写入")), !c.unknown) << shown.toStdString();
            EXPECT_EQ(shown.contains(QStringLiteral("无法确定")), c.unknown) << shown.toStdString();
            EXPECT_EQ(shown.contains(QStringLiteral("先刷新列表")), c.unknown) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QLatin1String("server")) || shown.contains(QLatin1String("connection")))
                << shown.toStdString();
        }
        waitForOldSessions();
        EXPECT_EQ(rows(QStringLiteral("id = %1").arg(id)), QLatin1String(c.kept));
        // The connection serves the next statement.
        auto rs = db->OpenRs(QStringLiteral("Select Count(*) From t_cut"));
        EXPECT_NE(rs, nullptr) << db->GetLastError().toStdString();
    }
}

// A unit of work that wrote nothing loses nothing when its COMMIT is cut off: it succeeds without asking.
TEST_F(PgCommitCutTest, AReadingUnitOfWorkCutOffAtItsCommitSucceeds)
{
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_NE(db->OpenRs(QStringLiteral("Select Count(*) From t_cut")), nullptr);
    engine->cutNextCommit = true;
    EXPECT_TRUE(db->CommitTrans()) << db->GetLastError().toStdString();
    EXPECT_EQ(db->TransLevel(), 0);
    EXPECT_NE(db->OpenRs(QStringLiteral("Select Count(*) From t_cut")), nullptr) << db->GetLastError().toStdString();
}

} // namespace
