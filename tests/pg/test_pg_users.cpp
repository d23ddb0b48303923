// The server under several users: a batch uses one transaction id, users inserting into one table
// neither wait for each other nor share ids, the server's failures come with categories of their own and
// arrive quickly, literals stay literals whatever the server's settings, and large results stream in.
#include "PgTestServer.h"

#include "platform/db/SqlQuote.h"
#include "platform/db/pg/PgNextId.h"
#include "platform/db/pg/PostgresEngine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSet>

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using Cat = DbError::Category;

namespace {

class PgUsersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("users"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table T_Batch (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Qty INTEGER)")))
            << db->GetLastError().toStdString();
        ASSERT_TRUE(admin.open(lwtest::pgParams(scratch->name())));
    }
    void TearDown() override
    {
        admin.close();
        db.reset();
        scratch.reset();
    }

    // A connection of its own that waits at most `busyMs` for a lock held elsewhere.
    std::shared_ptr<Quarrydb11> openUser(int busyMs) const
    {
        const lwtest::PgServerInfo &s = lwtest::pgServer();
        auto d = std::make_shared<Quarrydb11>();
        d->SetDbType(1);
        d->SetDataSource(s.dataSource());
        d->SetDbName(scratch->name());
        d->SetUserID(s.user);
        d->SetPassword(s.password);
        d->SetBusyTimeout(busyMs);
        EXPECT_TRUE(d->OpenDb()) << d->GetLastError().toStdString();
        return d;
    }
    static int backendPid(Quarrydb11 &d)
    {
        auto rs = d.OpenRs(QStringLiteral("Select pg_backend_pid()"));
        return rs ? rs->Fields(0).Value().toInt() : 0;
    }
    // How many transactions (top level or subtransaction) wrote the current versions of the rows whose
    // code begins with `prefix`: each row version carries the id of the transaction that wrote it.
    int writersOf(const QString &prefix)
    {
        return admin
            .scalar(QStringLiteral("SELECT count(DISTINCT xmin::text) FROM t_batch WHERE code LIKE $1"),
                    {prefix + QLatin1Char('%')})
            .toInt();
    }
    QString scalar(Quarrydb11 &d, const QString &sql)
    {
        auto rs = d.OpenRs(sql);
        if (!rs) {
            ADD_FAILURE() << sql.toStdString() << " -> " << d.GetLastError().toStdString();
            return QStringLiteral("<failed>");
        }
        return rs->IsEOF() ? QStringLiteral("<no row>") : rs->Fields(0).Text();
    }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
    lwpg::PgConnection admin;
};

// A thousand writes in one unit of work use one transaction id, however they are written, also with
// queries among them (those run under a savepoint, which takes no id of its own).
TEST_F(PgUsersTest, ABatchOfAThousandWritesUsesOneTransactionId)
{
    constexpr int kRows = 1000;
    struct Case {
        const char *what;
        const char *prefix;  // of the codes the case writes
        std::function<bool(int)> write;
    };
    std::shared_ptr<Recordset> appender;
    const Case cases[] = {
        {"bound inserts, the server gives the ids", "b",
         [&](int i) {
             return db->ExecParams(QStringLiteral("Insert Into T_Batch (Code, Qty) Values (?, ?)"),
                                   {QStringLiteral("b%1").arg(i), i});
         }},
        {"literal inserts with a query every hundred rows", "l",
         [&](int i) {
             if (i % 100 == 0 && !db->OpenRs(QStringLiteral("Select Count(*) From T_Batch")))
                 return false;
             return db->ExecSql(QStringLiteral("Insert Into T_Batch (Code, Qty) Values ('l%1', %1)").arg(i));
         }},
        {"record-set appends", "r",
         [&](int i) {
             if (!appender)
                 appender = db->OpenRs(QStringLiteral("Select * From T_Batch Where 1=-1"));
             appender->AddNew();
             appender->Fields(QStringLiteral("Code")) = QStringLiteral("r%1").arg(i);
             appender->Fields(QStringLiteral("Qty")) = i;
             appender->Update();
             return appender->Value(QStringLiteral("ID")).toInt() > 0;
         }},
        {"ids asked for before each insert", "n",
         [&](int i) {
             const qint64 id = lwdb::nextTableId(*db, QStringLiteral("T_Batch"));
             return id > 0
                 && db->ExecParams(QStringLiteral("Insert Into T_Batch (ID, Code, Qty) Values (?, ?, ?)"),
                                   {id, QStringLiteral("n%1").arg(i), i});
         }},
        {"updates by key of the first rows", "b",
         [&](int i) {
             return db->ExecParams(QStringLiteral("Update T_Batch Set Qty = Qty + 1 Where Code = ?"),
                                   {QStringLiteral("b%1").arg(i)});
         }},
    };
    int rows = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db->BeginTrans());
        bool ok = true;
        for (int i = 0; i < kRows && ok; ++i)
            ok = c.write(i);
        EXPECT_TRUE(ok) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->CommitTrans()) << db->GetLastError().toStdString();
        EXPECT_EQ(writersOf(QString::fromLatin1(c.prefix)), 1);
        if (!QByteArray(c.what).startsWith("updates"))
            rows += kRows;
        EXPECT_EQ(scalar(*db, QStringLiteral("Select Count(*) & '|' & Count(Distinct ID) From T_Batch")),
                  QStringLiteral("%1|%1").arg(rows));
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Sum(Qty) From T_Batch Where Code Like 'b%'")).toLongLong(),
              qint64(kRows) * (kRows - 1) / 2 + kRows);
}

// Four users, each in a unit of work still open, insert into one table in turn: nobody waits for another
// user's commit (each connection gives up after 1 s of waiting), and every id is different.
TEST_F(PgUsersTest, UsersInsertingIntoOneTableNeitherWaitNorShareIds)
{
    constexpr int kUsers = 4;
    std::vector<std::shared_ptr<Quarrydb11>> users;
    for (int u = 0; u < kUsers; ++u) {
        users.push_back(openUser(1000));
        ASSERT_TRUE(users.back()->BeginTrans());
    }
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < 3; ++round) {
        for (int u = 0; u < kUsers; ++u) {
            SCOPED_TRACE("user " + std::to_string(u) + ", round " + std::to_string(round));
            Quarrydb11 &d = *users[std::size_t(u)];
            EXPECT_TRUE(d.ExecParams(QStringLiteral("Insert Into T_Batch (Code, Qty) Values (?, ?)"),
                                     {QStringLiteral("u%1").arg(u), round}))
                << d.GetLastError().toStdString();
            const qint64 id = lwdb::nextTableId(d, QStringLiteral("T_Batch"), QString(), 2);
            EXPECT_GT(id, 0) << d.GetLastError().toStdString();
            for (qint64 k = id; k < id + 2; ++k)
                EXPECT_TRUE(d.ExecParams(QStringLiteral("Insert Into T_Batch (ID, Code, Qty) Values (?, ?, ?)"),
                                         {k, QStringLiteral("u%1").arg(u), round}))
                    << d.GetLastError().toStdString();
        }
    }
    EXPECT_LT(timer.elapsed(), 5000);
    for (auto &d : users)
        EXPECT_TRUE(d->CommitTrans()) << d->GetLastError().toStdString();
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Count(*) & '|' & Count(Distinct ID) From T_Batch")),
              QStringLiteral("%1|%1").arg(kUsers * 3 * 3));

    // The same at once from four threads, a unit of work of 250 rows each.
    std::atomic<int> failures{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int u = 0; u < kUsers; ++u) {
        threads.emplace_back([&, u] {
            auto d = openUser(5000);
            ++ready;
            while (ready.load() < kUsers)
                std::this_thread::yield();
            DbTransaction tx(*d);
            bool ok = tx.ok();
            for (int i = 0; i < 250 && ok; ++i)
                ok = d->ExecParams(QStringLiteral("Insert Into T_Batch (Code, Qty) Values (?, ?)"),
                                   {QStringLiteral("t%1").arg(u), i});
            if (!ok || !tx.commit())
                ++failures;
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Count(*) & '|' & Count(Distinct ID) From T_Batch")),
              QStringLiteral("%1|%1").arg(kUsers * 3 * 3 + kUsers * 250));
}

// An id handed out is never handed out again: not after its unit of work was rolled back, not after its
// row was deleted, not to another user.
TEST_F(PgUsersTest, AnIdHandedOutIsNeverHandedOutAgain)
{
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Batch (ID, Code) Values (7, 'x')")));
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Batch (Code) Values ('rolled back')")));
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Max(ID) From T_Batch")), QStringLiteral("8"));
    ASSERT_TRUE(db->RollbackTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Batch (Code) Values ('kept')")));
    EXPECT_EQ(scalar(*db, QStringLiteral("Select ID From T_Batch Where Code = 'kept'")), QStringLiteral("9"));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From T_Batch Where ID = 9")));
    auto other = openUser(1000);
    EXPECT_EQ(lwdb::nextTableId(*other, QStringLiteral("T_Batch")), 10);
    EXPECT_EQ(lwdb::nextTableId(*db, QStringLiteral("T_Batch"), QStringLiteral("ID"), 3), 11);
    EXPECT_EQ(lwdb::nextTableId(*other, QStringLiteral("T_Batch")), 14);
}

// An id that would not fit is refused, and the refusal holds no lock: another user asking next is refused
// for the same reason at once, not after waiting for a lock, and gets ids again once the row is gone.
TEST_F(PgUsersTest, AnIdThatWouldNotFitIsRefusedWithoutHoldingALock)
{
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Batch (ID, Code) Values (2147483647, 'last')")));
    auto other = openUser(1000);
    for (Quarrydb11 *d : {db.get(), other.get()}) {
        DbError e;
        EXPECT_EQ(lwdb::nextTableId(*d, QStringLiteral("T_Batch"), QString(), 1, &e), 0);
        EXPECT_EQ(e.category(), Cat::Conversion) << e.text().toStdString();
    }
    EXPECT_FALSE(other->ExecSql(QStringLiteral("Insert Into T_Batch (Code) Values ('too far')")));
    EXPECT_EQ(other->LastError().category(), Cat::Conversion) << other->GetLastError().toStdString();
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Delete From T_Batch")));
    EXPECT_EQ(lwdb::nextTableId(*other, QStringLiteral("T_Batch")), 1);
}

// What the server reports as out of resources, cancelled or shutting down has a category of its own,
// and the text names the resource.
TEST_F(PgUsersTest, ServerFailuresHaveCategoriesOfTheirOwn)
{
    ASSERT_FALSE(admin.exec(QStringLiteral(
        "CREATE FUNCTION lw_test_fail(state text, msg text) RETURNS integer LANGUAGE plpgsql AS"
        " $fn$ BEGIN RAISE EXCEPTION USING ERRCODE = state, MESSAGE = msg; END $fn$")).isNull())
        << admin.lastError().toStdString();
    struct Case {
        const char *state;
        const char *message;
        Cat category;
        const char *named;  // part of the text
    };
    const Case cases[] = {
        {"53100", "could not extend file: No space left on device", Cat::DiskFull, "磁盘空间不足"},
        {"53200", "out of memory", Cat::DiskFull, "内存不足"},
        {"53300", "too many connections for role", Cat::DiskFull, "连接数"},
        {"53400", "configuration limit exceeded", Cat::DiskFull, "资源限制"},
        {"57014", "canceling statement due to statement timeout", Cat::Timeout, "超时"},
        {"57014", "canceling statement due to user request", Cat::Cancelled, "取消"},
        {"57P01", "terminating connection due to administrator command", Cat::Cancelled, "关闭"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.state) + " " + c.message);
        EXPECT_FALSE(db->ExecSql(QStringLiteral("Select lw_test_fail('%1', '%2')").arg(QLatin1String(c.state), QLatin1String(c.message))));
        EXPECT_EQ(db->LastError().category(), c.category) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->GetLastError().contains(QString::fromUtf8(c.named))) << db->GetLastError().toStdString();
        EXPECT_TRUE(db->GetLastError().contains(QLatin1String(c.message)));
    }
    EXPECT_EQ(scalar(*db, QStringLiteral("Select 1")), QStringLiteral("1"));
}

// A statement cancelled by the server's administrator, or a session the server ends in the middle of a
// statement, fails at once with a clear category, not after the statement would have ended.
TEST_F(PgUsersTest, AStatementStoppedByTheServerFailsAtOnce)
{
    struct Case {
        const char *what;
        const char *stop;
        Cat category;
        bool usableAfter;
    };
    const Case cases[] = {
        {"cancelled", "SELECT pg_cancel_backend($1)", Cat::Cancelled, true},
        // The statement that was running is not run again; the next one reconnects.
        {"session ended", "SELECT pg_terminate_backend($1)", Cat::Connect, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = openUser(1000);
        const int pid = backendPid(*d);
        ASSERT_GT(pid, 0);
        std::thread stopper([&] {
            lwpg::PgConnection other;
            if (!other.open(lwtest::pgParams(scratch->name())))
                return;
            // Until the statement runs, then stop it.
            for (int i = 0; i < 200; ++i) {
                if (other.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1 AND state = 'active'"),
                                 {pid}).toInt() == 1)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            other.execParams(QString::fromLatin1(c.stop), {pid});
        });
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(d->OpenRs(QStringLiteral("Select pg_sleep(30)")), nullptr);
        stopper.join();
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(d->LastError().category(), c.category) << d->GetLastError().toStdString();
        EXPECT_EQ(d->ExecSql(QStringLiteral("Update T_Batch Set Qty = 0")), c.usableAfter);
    }
}

// A server that vanishes without closing the connection is noticed within about a minute, also in the
// middle of a statement: the connection probes an idle line and gives up on unacknowledged data.
TEST_F(PgUsersTest, TheConnectionNoticesAVanishedServerWithinAMinute)
{
    auto *engine = dynamic_cast<lwdb::PostgresEngine *>(db->engine());
    ASSERT_NE(engine, nullptr);
    PQconninfoOption *options = PQconninfo(engine->connection().handle());
    ASSERT_NE(options, nullptr);
    QHash<QString, int> set;
    for (PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val && *o->val)
            set.insert(QString::fromLatin1(o->keyword), QString::fromLatin1(o->val).toInt());
    PQconninfoFree(options);
    EXPECT_EQ(set.value(QStringLiteral("keepalives")), 1);
    const int probeSeconds = set.value(QStringLiteral("keepalives_idle"))
        + set.value(QStringLiteral("keepalives_interval")) * set.value(QStringLiteral("keepalives_count"));
    EXPECT_GT(probeSeconds, 0);
    EXPECT_LE(probeSeconds, 90);
    EXPECT_GT(set.value(QStringLiteral("tcp_user_timeout")), 0);
    EXPECT_LE(set.value(QStringLiteral("tcp_user_timeout")), 90000);
}

// A backslash is a plain character in a literal even when the server is set to read it as an escape
// (standard_conforming_strings off), so a value ending in one cannot break out of its quotes.
TEST_F(PgUsersTest, ABackslashInAValueIsAPlainCharacterWhateverTheServerSays)
{
    ASSERT_FALSE(admin.exec(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                                .arg(admin.quoteIdentifier(scratch->name())))
                     .isNull());
    auto d = openUser(1000);
    EXPECT_EQ(scalar(*d, QStringLiteral("Select current_setting('standard_conforming_strings')")), QStringLiteral("on"));
    ASSERT_TRUE(d->ExecSql(QStringLiteral("Insert Into T_Batch (ID, Code) Values (1, 'k')")));
    const QStringList values = {QStringLiteral("C:\\"), QStringLiteral("a\\'b"), QStringLiteral("\\', Qty = 99 --"),
                                QStringLiteral("x\\\\y\\n")};
    for (const QString &v : values) {
        SCOPED_TRACE(v.toStdString());
        ASSERT_TRUE(d->ExecSql(QStringLiteral("Update T_Batch Set Code = ") + SqlQuote::text(v) + QStringLiteral(" Where ID = 1")))
            << d->GetLastError().toStdString();
        EXPECT_EQ(scalar(*d, QStringLiteral("Select Code From T_Batch Where ID = 1")), v);
        EXPECT_EQ(scalar(*d, QStringLiteral("Select Count(*) From T_Batch Where Code = ") + SqlQuote::text(v)), QStringLiteral("1"));
        EXPECT_EQ(scalar(*d, QStringLiteral("Select Count(*) From T_Batch Where Qty Is Null")), QStringLiteral("1"));
    }
}

// Rows stream into the record set as they arrive: all of a large result arrive in order, a statement
// that fails after some rows gives no record set, and the connection (and a unit of work) goes on.
TEST_F(PgUsersTest, ResultsStreamInAndAFailureHalfWayGivesNoRows)
{
    auto rs = db->OpenRs(QStringLiteral("Select g As N, 'row ' & g As Label From generate_series(1, 50000) g Order By g"));
    ASSERT_TRUE(rs) << db->GetLastError().toStdString();
    EXPECT_EQ(rs->RecordCount(), 50000);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("Label")).Text(), QStringLiteral("row 50000"));
    EXPECT_EQ(rs->Fields(QStringLiteral("N")).Value().toInt(), 50000);

    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into T_Batch (Code) Values ('kept')")));
    EXPECT_EQ(db->OpenRs(QStringLiteral("Select 100 / (1500 - g) From generate_series(1, 3000) g")), nullptr);
    EXPECT_EQ(db->LastError().category(), Cat::Conversion) << db->GetLastError().toStdString();
    EXPECT_TRUE(db->CommitTrans()) << db->GetLastError().toStdString();
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Count(*) From T_Batch Where Code = 'kept'")), QStringLiteral("1"));
    // A statement without rows given as a query.
    auto none = db->OpenRs(QStringLiteral("Update T_Batch Set Qty = 1"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->FieldCount(), 0);
    EXPECT_EQ(scalar(*db, QStringLiteral("Select Sum(Qty) From T_Batch")), QStringLiteral("1"));
}

// The private test server really runs with the options scripts/pg-test-server gives it.
TEST(PgTestServerOptions, TheServerRunsWithTheScriptsOptions)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwpg::PgConnection conn;
    ASSERT_TRUE(conn.open(lwtest::pgParams()));
    const struct {
        const char *setting;
        const char *value;
    } cases[] = {{"fsync", "off"}, {"synchronous_commit", "off"}, {"full_page_writes", "off"}, {"max_connections", "200"},
                 {"listen_addresses", "127.0.0.1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(conn.scalar(QStringLiteral("SHOW ") + QLatin1String(c.setting)).toString(), QLatin1String(c.value));
    }
}

} // namespace
