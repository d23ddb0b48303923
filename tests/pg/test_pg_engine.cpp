// What network mode adds to the data-layer contract: concurrent users, a server that goes away,
// wrong connection settings, the system's schema statements, names and types as the schema spells them.
#include "PgTestServer.h"

#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgNextId.h"
#include "platform/db/pg/PostgresEngine.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include <poll.h>

using Cat = DbError::Category;

namespace {

// Each test gets a fresh scratch database holding one table, Pub_Goods, with two rows. Later tests
// rely on those rows: they take ids 1 and 2, so the next id is 3. Their prices 1.5 and 2 sum to
// 3.5, and A1 is hidden while A2 is not.
class PgEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without a reachable server the fixture stops here, before any scratch database is made.
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("engine"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        // Code is declared COLLATE NOCASE, which lets later lookups find A2 with 'a2'. Neither
        // insert gives an ID.
        ASSERT_TRUE(db->ExecSql(QStringLiteral(
            "CREATE TABLE Pub_Goods (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Name TEXT(50), "
            "IsHide YESNO, Price MONEY, BillDate DATETIME, Remark MEMO)")))
            << db->GetLastError().toStdString();
        for (const char *sql : {"Insert Into Pub_Goods (Code, Name, IsHide, Price, BillDate) Values ('A1', 'one', True, 1.5, #2024-01-15#)",
                                "Insert Into Pub_Goods (Code, Name, IsHide, Price, BillDate) Values ('A2', 'two', False, 2, #2024-02-01#)"})
            ASSERT_TRUE(db->ExecSql(QString::fromUtf8(sql))) << db->GetLastError().toStdString();
    }
    void TearDown() override
    {
        // The connection is released before the scratch database object it was opened from.
        db.reset();
        scratch.reset();
    }

    // Reads every row of sql into one string per row, with fields joined by | and nulls shown as
    // NULL, so whole results compare as string lists. A query that fails to open records a
    // non-fatal failure and returns the single row <failed>, so the caller's comparison fails too,
    // with readable output.
    QStringList rows(Quarrydb11 &d, const QString &sql)
    {
        auto rs = d.OpenRs(sql);
        if (!rs) {
            ADD_FAILURE() << sql.toStdString() << " -> " << d.GetLastError().toStdString();
            return {QStringLiteral("<failed>")};
        }
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList f;
            for (int i = 0; i < rs->FieldCount(); ++i)
                f << (rs->Fields(i).IsNull() ? QStringLiteral("NULL") : rs->Fields(i).Text());
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
};

// Several users save into one table at the same moment: every row arrives, no id is given twice.
TEST_F(PgEngineTest, UsersSavingAtOnceGetDistinctIdsAndLoseNoRow)
{
    // Four users each write 40 rows over their own connection. i % 3 spreads each user's rows over
    // three ways of getting an id: for i from 0 to 39 that is 14 AddNew rows, 13 in a transaction
    // and 13 outside one. With the two fixture rows, the table must end with 2 + 4 * 40 = 162 rows
    // and 162 distinct ids, which shows no row was lost and no id given twice.
    constexpr int kUsers = 4;
    constexpr int kRows = 40;
    std::vector<std::thread> users;
    // Incremented from all threads at once, hence atomic.
    std::atomic<int> failures{0};
    // The name is read once here, so the threads never touch the fixture's scratch object.
    const QString name = scratch->name();
    for (int u = 0; u < kUsers; ++u) {
        users.emplace_back([&, u] {
            auto mine = lwtest::openPgDatabase(name);
            for (int i = 0; i < kRows; ++i) {
                bool ok = false;
                switch (i % 3) {
                case 0: {  // a record set's AddNew: the database gives the id
                    // Where 1=-1 matches no row. The set is opened only for its columns, so AddNew
                    // has a row layout to fill.
                    auto rs = mine->OpenRs(QStringLiteral("Select * From Pub_Goods Where 1=-1"));
                    if (!rs)
                        break;
                    // A failing AddNew or Update throws DbError. It is caught here, so the failure
                    // is counted and the thread goes on with its next row.
                    try {
                        rs->AddNew();
                        rs->Fields(QStringLiteral("Code")) = QStringLiteral("U%1-%2").arg(u).arg(i);
                        rs->Update();
                        // After Update the set holds the id the database gave the new row.
                        ok = rs->Value(QStringLiteral("ID")).toInt() > 0;
                    } catch (const DbError &) {
                    }
                    break;
                }
                case 1: {  // the next-id helper, then an insert with that id, in one transaction
                    DbTransaction tx(*mine);
                    const qint64 id = lwdb::nextTableId(*mine, QStringLiteral("Pub_Goods"));
                    // The && chain stops at the first failing step, so commit is tried only after
                    // a positive id and a successful insert.
                    ok = id > 0
                        && mine->ExecParams(QStringLiteral("Insert Into Pub_Goods (ID, Code) Values (?, ?)"),
                                            {id, QStringLiteral("U%1-%2").arg(u).arg(i)})
                        && tx.commit();
                    break;
                }
                default: {  // the next-id helper outside a transaction: the id is still reserved
                    const qint64 id = lwdb::nextTableId(*mine, QStringLiteral("Pub_Goods"));
                    ok = id > 0
                        && mine->ExecParams(QStringLiteral("Insert Into Pub_Goods (ID, Code) Values (?, ?)"),
                                            {id, QStringLiteral("U%1-%2").arg(u).arg(i)});
                    break;
                }
                }
                if (!ok)
                    ++failures;
            }
        });
    }
    // All threads are joined before the counts are read, so every user's rows are in.
    for (auto &t : users)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(rows(*db, QStringLiteral("Select Count(*), Count(Distinct ID) From Pub_Goods")),
              QStringList({QStringLiteral("%1|%1").arg(2 + kUsers * kRows)}));
}

TEST_F(PgEngineTest, ABlockOfIdsIsReservedWhole)
{
    // Asking for 5 ids reserves 3 to 7 in one step, after the fixture rows 1 and 2, so the next
    // single id is 8.
    const qint64 first = lwdb::nextTableId(*db, QStringLiteral("Pub_Goods"), QStringLiteral("ID"), 5);
    EXPECT_EQ(first, 3);
    EXPECT_EQ(lwdb::nextTableId(*db, QStringLiteral("Pub_Goods")), 8);
    // Rows written with ids of their own move the next id past them.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Pub_Goods (ID, Code) Values (100, 'X')")));
    // Id 100 was written by hand, so the next id jumps to 101.
    EXPECT_EQ(lwdb::nextTableId(*db, QStringLiteral("Pub_Goods")), 101);
    auto other = lwtest::openPgDatabase(scratch->name());
    // A second connection continues from 102, so the reservation is kept by the database, not by
    // the connection that made it.
    EXPECT_EQ(lwdb::nextTableId(*other, QStringLiteral("Pub_Goods")), 102);
}

// The server ends the session in the middle of a unit of work: the next statement fails as a
// connection failure and nothing of the unit is in the database.
TEST_F(PgEngineTest, AServerThatGoesAwayLeavesNothingHalfWritten)
{
    // The server process of db's own session is found here, so that a second connection can end
    // exactly that session.
    auto rs = db->OpenRs(QStringLiteral("Select pg_backend_pid()"));
    ASSERT_TRUE(rs);
    const int pid = rs->Fields(0).Value().toInt();
    // The open unit holds an inserted row and every price set to 0; none of it may survive.
    ASSERT_TRUE(db->BeginTrans());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Pub_Goods (Code) Values ('half1')")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Pub_Goods Set Price = 0")));

    // A separate connection ends db's session while the unit is still open.
    lwpg::PgConnection admin;
    ASSERT_TRUE(admin.open(lwtest::pgParams()));
    // A non-null result only shows that the terminate call returned.
    ASSERT_FALSE(admin.execParams(QStringLiteral("SELECT pg_terminate_backend($1)"), {pid}).isNull());

    struct Case {
        const char *what;
        std::function<bool()> step;
    };
    const Case cases[] = {
        {"a statement", [&] { return db->ExecSql(QStringLiteral("Insert Into Pub_Goods (Code) Values ('half2')")); }},
        {"a query", [&] { return db->OpenRs(QStringLiteral("Select * From Pub_Goods")) != nullptr; }},
        {"the commit", [&] { return db->CommitTrans(); }},
    };
    // A statement, a query and the commit must each fail on the lost session, be classed as a
    // connection failure and carry a message. The commit failing shows the unit was not written.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.step());
        EXPECT_EQ(db->LastError().category(), Cat::Connect) << db->GetLastError().toStdString();
        EXPECT_FALSE(db->GetLastError().isEmpty());
    }
    // A fresh connection sees the two fixture rows and the sum 1.5 + 2 = 3.5, so neither the half1
    // row nor the zero prices were kept.
    auto again = lwtest::openPgDatabase(scratch->name());
    EXPECT_EQ(rows(*again, QStringLiteral("Select Count(*), Sum(Price) From Pub_Goods")), QStringList({"2|3.5"}));
}

// A listening socket that never answers: the attempt gives up on its own.
class SilentServer {
public:
    // Binding to port 0 on the loopback address lets the system choose a free port, which
    // getsockname then reads back. The socket listens but never accepts. A client's TCP connection
    // still completes from the backlog of 4, yet no answer to the login ever comes, so only the
    // client's own time limit ends the attempt.
    SilentServer()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
    }
    // Closing the socket frees the port; the wrong-host and wrong-port cases use such a port as
    // one with no listener.
    ~SilentServer() { ::close(m_fd); }
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};

TEST(PgConnect, WrongSettingsFailQuicklyWithTheReason)
{
    // The test is skipped when no server is reachable, since four of the cases need the real one.
    LW_REQUIRE_PG_SERVER();
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    SilentServer silent;
    // A port nothing listens on: the silent server's, once closed.
    int freePort = 0;
    {
        SilentServer gone;
        freePort = gone.port();
    }
    struct Case {
        const char *what;
        QString source, db, user, password;
        // A part of the error text each case must show, compared without regard to case.
        const char *inText;
    };
    // Each case changes one setting from a working one. An unreachable host and a refused port
    // reach no server, and the silent server never answers. In the other cases the user, the
    // password or the database is wrong on the real server.
    const Case cases[] = {
        {"wrong host", QStringLiteral("127.0.0.2:%1").arg(freePort), "postgres", s.user, s.password, "127.0.0.2"},
        {"wrong port", QStringLiteral("127.0.0.1:%1").arg(freePort), "postgres", s.user, s.password, "Connection refused"},
        {"server that never answers", QStringLiteral("127.0.0.1:%1").arg(silent.port()), "postgres", s.user, s.password,
         "timeout"},
        {"wrong user", s.dataSource(), "postgres", QStringLiteral("nobody_here"), s.password, "nobody_here"},
        {"wrong password", s.dataSource(), "postgres", s.user, QStringLiteral("not-the-password"), "password"},
        {"no password", s.dataSource(), "postgres", s.user, QString(), "password"},
        {"wrong database", s.dataSource(), "no_such_db_here", s.user, s.password, "no_such_db_here"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Quarrydb11 db;
        db.SetDbType(1);
        db.SetDataSource(c.source);
        db.SetDbName(c.db);
        db.SetUserID(c.user);
        db.SetPassword(c.password);
        // Every attempt, the silent server's included, must give up within 8000 ms.
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(db.OpenDb());
        EXPECT_LT(t.elapsed(), 8000);
        EXPECT_EQ(db.LastError().category(), Cat::Connect);
        EXPECT_TRUE(db.GetLastError().contains(QLatin1String(c.inText), Qt::CaseInsensitive)) << db.GetLastError().toStdString();
        // The password never shows in what is reported.
        EXPECT_FALSE(db.GetLastError().contains(s.password)) << db.GetLastError().toStdString();
        EXPECT_FALSE(db.GetConnectString().contains(s.password));
        // After a failed open, a statement must fail rather than run.
        EXPECT_FALSE(db.ExecSql(QStringLiteral("Select 1")));
    }
}

// A server that answers the start of a session as PostgreSQL of the given version does, lets any login
// in and then only waits for the end of the session.
class OldVersionServer {
public:
    // Binds a free loopback port as SilentServer does, but also starts a thread that accepts
    // connections and answers one session at a time.
    explicit OldVersionServer(const char *version) : m_version(version)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    // serve checks m_stop between polls of 50 ms, so join returns once no session is open. The
    // socket is closed only after the thread has stopped using it.
    ~OldVersionServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    int port() const { return m_port; }

private:
    // recv may return fewer bytes than asked, so this loops until n bytes have arrived. A closed
    // connection (0) or an error gives false.
    static bool readAll(int fd, char *buf, size_t n)
    {
        while (n > 0) {
            const ssize_t got = ::recv(fd, buf, n, 0);
            if (got <= 0)
                return false;
            buf += got;
            n -= size_t(got);
        }
        return true;
    }
    static void message(QByteArray &out, char type, const QByteArray &body)
    {
        out += type;
        const quint32 len = htonl(quint32(body.size() + 4));
        out += QByteArray(reinterpret_cast<const char *>(&len), 4);
        out += body;
    }
    // A client's first packets carry no type byte: 8 bytes of length and request code, then the
    // rest. Requests for TLS or GSS encryption get a single N, after which the client sends its
    // real startup packet, hence the loop. Any other packet is taken as the startup. The reply
    // reports the login as accepted, sends parameters including server_version, a key and a ready
    // signal, then reads until the client closes.
    void session(int c)
    {
        for (;;) {
            char head[8];
            if (!readAll(c, head, 8))
                return;
            quint32 len, code;
            memcpy(&len, head, 4);
            memcpy(&code, head + 4, 4);
            len = ntohl(len);
            code = ntohl(code);
            // The length counts the 8 header bytes, so a packet of exactly 8 leaves rest empty and
            // nothing more is read.
            QByteArray rest(int(len) - 8, '\0');
            if (!rest.isEmpty() && !readAll(c, rest.data(), size_t(rest.size())))
                return;
            if (code == 80877103 || code == 80877104) {  // no TLS, no GSS encryption
                ::send(c, "N", 1, 0);
                continue;
            }
            QByteArray out;
            message(out, 'R', QByteArray(4, '\0'));  // authentication ok
            message(out, 'S', QByteArray("server_version") + '\0' + m_version + '\0');
            message(out, 'S', QByteArray("client_encoding") + '\0' + "UTF8" + '\0');
            message(out, 'S', QByteArray("standard_conforming_strings") + '\0' + "on" + '\0');
            message(out, 'K', QByteArray(8, '\1'));
            message(out, 'Z', QByteArray("I"));
            ::send(c, out.constData(), size_t(out.size()), 0);
            char buf[256];
            while (::recv(c, buf, sizeof buf, 0) > 0) {
            }
            return;
        }
    }
    void serve()
    {
        // Only one connection at a time: session returns when its client closes, and then the next
        // one is accepted.
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // The 50 ms timeout lets the loop see m_stop even when no client arrives.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                continue;
            session(c);
            ::close(c);
        }
    }

    QByteArray m_version;
    int m_fd = -1;
    int m_port = 0;
    // Written by the destructor's thread and read by the serving thread, hence atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A server older than the program needs is refused at the login with a message that names its
// version and the one needed, whichever way the program connects.
TEST(PgConnect, AServerOfAnOlderMajorVersionIsRefusedByName)
{
    struct Case {
        int versionNum;
        const char *shown;  // empty: usable
    };
    // oldServerText takes the server's numeric version. 120005 is shown as 12.5 and 90624 as
    // 9.6.24, and both are refused. 130000 and 150018 give an empty text, meaning usable. A
    // refusal also names version 13 as the least needed.
    const Case versions[] = {{120005, "PostgreSQL 12.5"}, {90624, "PostgreSQL 9.6.24"}, {130000, ""}, {150018, ""}};
    for (const Case &c : versions) {
        SCOPED_TRACE(c.versionNum);
        const QString text = lwpg::oldServerText(c.versionNum);
        // The text must be empty exactly when shown is empty.
        EXPECT_EQ(text.isEmpty(), !*c.shown) << text.toStdString();
        if (*c.shown) {
            EXPECT_TRUE(text.contains(QLatin1String(c.shown))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("PostgreSQL 13 或更新"))) << text.toStdString();
        }
    }

    // The fake server reports 12.5 and admits any login, so the password secret is accepted and
    // only the version is left to refuse.
    OldVersionServer old("12.5");
    const QString source = QStringLiteral("127.0.0.1:%1").arg(old.port());
    Quarrydb11 db;
    db.SetDbType(1);
    db.SetDataSource(source);
    db.SetDbName(QStringLiteral("acc01"));
    db.SetUserID(QStringLiteral("postgres"));
    db.SetPassword(QStringLiteral("secret"));
    EXPECT_FALSE(db.OpenDb());
    EXPECT_EQ(db.LastError().category(), Cat::Connect);
    // Both the plain message and the user-facing text must name the old version.
    for (const QString &said : {db.GetLastError(), db.LastError().userText()}) {
        EXPECT_TRUE(said.contains(QStringLiteral("版本过旧"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("PostgreSQL 12.5"))) << said.toStdString();
    }
    QString error;
    // The admin path, which connects without a database name, refuses the same server and names
    // its version too.
    EXPECT_FALSE(lwpg::PgAdmin(lwpg::PgConnectParams::fromDataSource(source, QString(), QStringLiteral("postgres"),
                                                                     QStringLiteral("secret")))
                     .testConnection(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("PostgreSQL 12.5"))) << error.toStdString();
}

TEST(PgConnect, MasterIsTheMaintenanceDatabaseAndNamesFoldToLowerCase)
{
    // Opening with the name master connects to the maintenance database, from which IsExistDb
    // looks up other databases. The scratch name upper-cased is still found, since names fold to
    // lower case, while an unknown or empty name is not. Opening the scratch database by its
    // upper-case name works as well.
    LW_REQUIRE_PG_SERVER();
    lwtest::PgScratchDb scratch(QStringLiteral("Fold"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    const lwtest::PgServerInfo &s = lwtest::pgServer();
    Quarrydb11 master;
    master.SetDbType(1);
    master.SetDataSource(s.dataSource());
    master.SetDbName(QStringLiteral("master"));
    master.SetUserID(s.user);
    master.SetPassword(s.password);
    ASSERT_TRUE(master.OpenDb()) << master.GetLastError().toStdString();
    EXPECT_TRUE(master.IsExistDb(scratch.name().toUpper()));
    EXPECT_FALSE(master.IsExistDb(QStringLiteral("no_such_db_here")));
    EXPECT_FALSE(master.IsExistDb(QString()));
    auto upper = lwtest::openPgDatabase(scratch.name().toUpper());
    EXPECT_TRUE(upper->IsOpen());
}

TEST_F(PgEngineTest, FieldNamesComeBackAsTheSchemaOrTheStatementSpellsThem)
{
    struct Case {
        const char *sql;
        const char *names;
    };
    // Select * and Select G.* give the column names as the schema declared them, although the
    // server folds unquoted names to lower case. Columns named in the statement keep the
    // statement's spelling, code and NAME, and aliases come back as written.
    const Case cases[] = {
        {"Select * From Pub_Goods Where 1=-1", "ID,Code,Name,IsHide,Price,BillDate,Remark"},
        {"Select code, NAME From Pub_Goods", "code,NAME"},
        {"Select Code As GoodsCode, Count(*) As Cnt From Pub_Goods Group By Code", "GoodsCode,Cnt"},
        {"Select G.* From Pub_Goods G", "ID,Code,Name,IsHide,Price,BillDate,Remark"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db->OpenRs(QString::fromUtf8(c.sql));
        ASSERT_TRUE(rs) << db->GetLastError().toStdString();
        QStringList names;
        for (int i = 0; i < rs->FieldCount(); ++i)
            names << rs->Fields(i).Name();
        EXPECT_EQ(names.join(QLatin1Char(',')).toStdString(), std::string(c.names));
    }
}

TEST_F(PgEngineTest, SchemaStatementsOfTheSystemKeepTheirDeclaredTypes)
{
    // Field type numbers follow the declared system types, not the server types. IsSys and IsHide,
    // both YESNO and stored as integer, share one number. Name, declared VarChar, and Remark,
    // declared MEMO, are both citext on the server yet get different numbers. The repeated Add
    // must fail and change nothing.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Alter Table Pub_Goods Add IsSys YESNO, Qty2 Double")));
    // Attempted again at every start: fails and leaves everything as it was.
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Alter Table Pub_Goods Add IsSys YESNO")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table Anly_T (ID Counter Primary Key, Name VarChar(20), Amt Currency)")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into Anly_T (Name) Values ('a')")));
    struct Case {
        const char *sql;
        const char *field;
        int type;
    };
    const Case cases[] = {
        {"Select * From Pub_Goods", "IsSys", 11}, {"Select * From Pub_Goods", "Qty2", 5},
        {"Select * From Pub_Goods", "IsHide", 11}, {"Select * From Pub_Goods", "Remark", 203},
        {"Select * From Pub_Goods", "Price", 6}, {"Select * From Pub_Goods", "BillDate", 7},
        {"Select * From Anly_T", "ID", 3},       {"Select * From Anly_T", "Name", 202},
        {"Select * From Anly_T", "Amt", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        auto rs = db->OpenRs(QString::fromUtf8(c.sql));
        ASSERT_TRUE(rs) << db->GetLastError().toStdString();
        EXPECT_EQ(rs->Fields(QString::fromUtf8(c.field)).Type(), c.type);
    }
    // The counter gave the first row the id 1.
    EXPECT_EQ(rows(*db, QStringLiteral("Select ID, Name From Anly_T")), QStringList({"1|a"}));
    // A table dropped and made again takes its new types.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Drop Table Anly_T")));
    // Made again with Name as Memo, the column reports the MEMO number 203, so the types
    // remembered for the dropped table are not reused.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table Anly_T (ID Long Primary Key, Name Memo)")));
    auto rs = db->OpenRs(QStringLiteral("Select * From Anly_T"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(QStringLiteral("Name")).Type(), 203);
}

TEST_F(PgEngineTest, ASelectWithoutItsKeyIsStillWrittenBack)
{
    // Only Name is selected, without the key, yet the set can be updated. 'a2' finds A2 because
    // Code is NOCASE, and Update writes the new name to that row.
    auto rs = db->OpenRs(QStringLiteral("Select Name From Pub_Goods Where Code = 'a2'"));
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->CanUpdate()) << rs->ReadOnlyReason().toStdString();
    EXPECT_EQ(rs->FieldCount(), 1);
    rs->Fields(QStringLiteral("Name")) = QStringLiteral("二");
    rs->Update();
    EXPECT_EQ(rows(*db, QStringLiteral("Select Code, Name From Pub_Goods Order By ID")), QStringList({"A1|one", "A2|二"}));
    // With an alias of the table, and where a key cannot be added (a group) the set is read-only.
    auto aliased = db->OpenRs(QStringLiteral("Select Name From Pub_Goods As G Where G.Code = 'A1'"));
    ASSERT_TRUE(aliased);
    EXPECT_TRUE(aliased->CanUpdate()) << aliased->ReadOnlyReason().toStdString();
    auto grouped = db->OpenRs(QStringLiteral("Select Code From Pub_Goods Group By Code"));
    ASSERT_TRUE(grouped);
    EXPECT_FALSE(grouped->CanUpdate());
}

TEST_F(PgEngineTest, APerUserCopyKeepsTypesAndCanBeWritten)
{
    // The copy made by Select into keeps the declared type of IsHide, the same number as in
    // Pub_Goods, and the spelling of Code. Its rows keep ids 1 and 2, so the row added through
    // AddNew gets 3. Copying again after the drop gives two rows, because A3 went into the copy,
    // not into Pub_Goods.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Select   *   into   Pub_Goods007   From   Pub_Goods")))
        << db->GetLastError().toStdString();
    auto rs = db->OpenRs(QStringLiteral("Select * From Pub_Goods007 Order By ID"));
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Fields(QStringLiteral("IsHide")).Type(), 11);
    EXPECT_EQ(rs->Fields(QStringLiteral("Code")).Name(), QStringLiteral("Code"));
    ASSERT_TRUE(rs->CanUpdate()) << rs->ReadOnlyReason().toStdString();
    rs->AddNew();
    rs->Fields(QStringLiteral("Code")) = QStringLiteral("A3");
    rs->Update();
    EXPECT_EQ(rs->Value(QStringLiteral("ID")).toInt(), 3);
    // Dropped and copied again: the copy holds the base table's current rows.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Drop Table Pub_Goods007")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Select   *   into   Pub_Goods007   From   Pub_Goods")));
    EXPECT_EQ(rows(*db, QStringLiteral("Select Count(*) From Pub_Goods007")), QStringList({"2"}));
}

TEST_F(PgEngineTest, AccessFunctionsOfTheServerGiveAccessResults)
{
    struct Case {
        const char *what;
        const char *sql;
        const char *result;
    };
    const Case cases[] = {
        {"Weekday, Sunday first", "Select Weekday(#2024-03-03#), Weekday(#2024-03-03#, 2)", "1|7"},
        {"DatePart week of the year", "Select DatePart('ww', #2024-01-06#), DatePart('ww', #2024-01-07#)", "1|2"},
        {"DateSerial carries over", "Select DateSerial(2024, 13, 1), DateSerial(2024, 2, 30)", "2025-01-01|2024-03-01"},
        {"DateAdd rounds the number", "Select DateAdd('d', 1.6, #2024-01-31#)", "2024-02-02"},
        {"DateDiff of hours counts boundaries", "Select DateDiff('h', #2024-01-01 10:59#, #2024-01-01 11:00#)", "1"},
        {"DateValue drops the time", "Select DateValue(#2024-05-06 10:20#)", "2024-05-06"},
        {"date plus days", "Select #2024-02-28# + 2", "2024-03-01"},
        {"Format with hours and minutes", "Select Format(#2024-03-05 08:09:07#, 'hh:mm:ss')", "08:09:07"},
        {"Format of a whole number", "Select Format(7, '000'), Format(1234567.891, '#,##0.00')", "007|1,234,567.89"},
        {"Format without decimals to show", "Select Format(3, '0.##'), Format(0.5, '#.00')", "3|.50"},
        {"Mod of reals rounds first", "Select 7.6 Mod 3", "2"},
        {"integer division", "Select 7 \\ 2, -7 \\ 2", "3|-3"},
        {"InStr from a start", "Select InStr(4, 'hello hello', 'H')", "7"},
        {"Str keeps a blank for the sign", "Select Str(5)", " 5"},
        {"Space and String", "Select Space(2) & String(3, '*')", "  ***"},
        {"CInt rounds", "Select CInt(2.6), CLng('41.2')", "3|41"},
        {"IsNumeric", "Select IsNumeric('1e3'), IsNumeric('abc')", "-1|0"},
        {"Switch", "Select Switch(1 = 2, 'a', 2 = 2, 'b')", "b"},
        {"Choose", "Select Choose(2, 'x', 'y', 'z')", "y"},
        {"First and Last", "Select First(Code), Last(Code) From (Select Code From Pub_Goods Order By ID) T", "A1|A2"},
        {"IIf on a Yes/No column", "Select IIf(IsHide, 'hidden', 'shown') From Pub_Goods Order By ID", "hidden"},
    };
    // Only the first row of each result is compared; for the IIf case that is A1, which is hidden.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.sql);
        const QStringList r = rows(*db, QString::fromUtf8(c.sql));
        ASSERT_FALSE(r.isEmpty());
        EXPECT_EQ(r.front().toStdString(), std::string(c.result));
    }
    // Now() is this computer's time.
    auto rs = db->OpenRs(QStringLiteral("Select Now()"));
    ASSERT_TRUE(rs);
    // Compared with this machine's clock, allowing 120 seconds either way.
    EXPECT_LT(qAbs(rs->Fields(0).Value().toDateTime().secsTo(QDateTime::currentDateTime())), 120);
}

TEST_F(PgEngineTest, AFailedStatementInsideAUnitOfWorkLeavesTheRestUsable)
{
    // On the server, a failed statement inside a transaction normally makes every later statement
    // fail until rollback. Here the duplicate column and the missing table fail, yet the later
    // update and the commit succeed. Both updates are kept: the prices read 9 and 8 in id order.
    DbTransaction tx(*db);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Pub_Goods Set Price = 9 Where Code = 'A1'")));
    // A schema upgrade that is already done fails, as it does at every start.
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Alter Table Pub_Goods Add Code VARCHAR(20)")));
    EXPECT_FALSE(db->ExecSql(QStringLiteral("Select * From NoSuchTable")));
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Update Pub_Goods Set Price = 8 Where Code = 'A2'")));
    ASSERT_TRUE(tx.commit()) << db->GetLastError().toStdString();
    EXPECT_EQ(rows(*db, QStringLiteral("Select Price From Pub_Goods Order By ID")), QStringList({"9", "8"}));
}

} // namespace
