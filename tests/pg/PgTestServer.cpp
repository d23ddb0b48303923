/*
 * Reads the test server's description from the environment once and turns it into connection
 * parameters, fresh database names, open Quarrydb11 handles and scratch databases. pgServer caches
 * readPgServer's result, and every other function here reads the server through it.
 * requirePgServer turns a missing server into a fatal GoogleTest failure. setDatabaseAway works
 * through an admin connection to the default database to shut one database off or let it take
 * connections again. PgScratchDb creates an empty database, can add the support objects, and drops
 * it in its destructor.
 */
#include "PgTestServer.h"

#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace lwtest {

PgServerInfo readPgServer()
{
    PgServerInfo i;
    i.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    i.port = qEnvironmentVariable("PGPORT");
    i.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    i.password = qEnvironmentVariable("LW_PGPASSWORD");
    const QString why = qEnvironmentVariable("LW_PG_UNAVAILABLE");
    // An explicit reason wins; otherwise an empty port or an empty password alone marks the server
    // unavailable, whatever host and user say.
    if (!why.isEmpty())
        i.unavailable = why;
    else if (i.port.isEmpty() || i.password.isEmpty())
        i.unavailable = QStringLiteral(
            "no PostgreSQL test server: run the tests through scripts/test, or first "
            "eval \"$(scripts/pg-test-server start)\" (and scripts/pg-test-server stop afterwards)");
    return i;
}

const PgServerInfo &pgServer()
{
    // Kept to the very end: databases of static fixtures are dropped after main returns.
    static const PgServerInfo &info = *new PgServerInfo(readPgServer());
    return info;
}

bool requirePgServer()
{
    return requirePgServer(pgServer());
}

bool requirePgServer(const PgServerInfo &server)
{
    if (!server.unavailable.isEmpty()) {
        // A fatal failure: a fixture whose SetUp stops here must not go on into its test on connections it
        // never made (GoogleTest skips the test's body only after a fatal failure in SetUp).
        [&] { FAIL() << "PostgreSQL test server unavailable: " << server.unavailable.toStdString(); }();
        return false;
    }
    return true;
}

// Called without a name, this gives parameters for the postgres database, which the admin steps
// below connect to.
lwpg::PgConnectParams pgParams(const QString &dbName)
{
    const PgServerInfo &s = pgServer();
    lwpg::PgConnectParams p;
    p.host = s.host;
    p.port = s.port;
    p.user = s.user;
    p.password = s.password;
    p.dbName = dbName;
    return p;
}

QString uniquePgName(const QString &tag)
{
    static std::atomic<int> counter{0};
    // The pid separates test processes and the atomic counter separates calls within one; for tag
    // "Goods", pid 4321 and the third call this gives "lwt_goods_4321_3".
    return QStringLiteral("lwt_%1_%2_%3").arg(tag.toLower()).arg(QCoreApplication::applicationPid()).arg(++counter);
}

std::shared_ptr<Quarrydb11> openPgDatabase(const QString &dbName)
{
    const PgServerInfo &s = pgServer();
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(1);
    db->SetDataSource(s.dataSource());
    db->SetDbName(dbName);
    db->SetUserID(s.user);
    db->SetPassword(s.password);
    // A failed open adds a non-fatal failure but still returns the handle, so callers check IsOpen
    // themselves.
    if (!db->OpenDb())
        ADD_FAILURE() << "cannot open " << dbName.toStdString() << ": " << db->GetLastError().toStdString();
    return db;
}

bool setDatabaseAway(const QString &dbName, bool away)
{
    lwpg::PgConnection admin;
    if (!admin.open(pgParams())) {
        ADD_FAILURE() << admin.lastError().toStdString();
        return false;
    }
    // The identifier cannot be bound as a parameter in ALTER DATABASE, so it is quoted into the
    // text, while the queries below bind it as $1.
    const QString db = lwpg::serverDatabaseName(dbName);
    if (admin.exec(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS %2").arg(admin.quoteIdentifier(db), away ? QStringLiteral("false") : QStringLiteral("true")))
            .isNull()) {
        ADD_FAILURE() << admin.lastError().toStdString();
        return false;
    }
    // Letting connections in again needs only the ALTER; no sessions have to end.
    if (!away)
        return true;
    // Each session on the database is asked to end, waiting up to 5000 ms for it.
    if (admin.execParams(QStringLiteral("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE datname = $1"), {db}).isNull()) {
        ADD_FAILURE() << admin.lastError().toStdString();
        return false;
    }
    // Up to 500 checks 10 ms apart, about five seconds in all; the admin connection is on the
    // postgres database, so it is not counted.
    for (int i = 0; i < 500; ++i) {
        if (admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = $1"), {db}).toInt() == 0)
            return true;
        QThread::msleep(10);
    }
    ADD_FAILURE() << "the sessions of " << db.toStdString() << " did not end";
    return false;
}

// m_name is set before any check, so the destructor always has a name; m_ok turns true only after
// every step succeeded, and each failing step leaves its reason in m_error.
PgScratchDb::PgScratchDb(const QString &tag, bool withSupport) : m_name(uniquePgName(tag))
{
    if (!pgServer().unavailable.isEmpty()) {
        m_error = pgServer().unavailable;
        return;
    }
    lwpg::PgAdmin admin(pgParams());
    if (!admin.createEmpty(m_name, &m_error))
        return;
    if (withSupport) {
        lwpg::PgConnection conn;
        if (!conn.open(pgParams(m_name))) {
            m_error = conn.lastError();
            return;
        }
        if (!lwpg::installSupport(conn, &m_error))
            return;
    }
    m_ok = true;
}

PgScratchDb::~PgScratchDb()
{
    // Dropped even when creation failed part way; with no server no connection is tried at all.
    if (pgServer().unavailable.isEmpty())
        lwpg::PgAdmin(pgParams()).dropDatabase(m_name);
}

} // namespace lwtest
