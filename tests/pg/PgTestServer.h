#pragma once
// The PostgreSQL server of the `pg` tests: the private server that scripts/test starts
// (scripts/pg-test-server) and describes in PGHOST, PGPORT, PGUSER and LW_PGPASSWORD.
// Without it every test that needs it fails and says why; none is skipped.
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgConnection.h"

#include <QString>

#include <memory>

namespace lwtest {

struct PgServerInfo {
    QString host;
    QString port;
    QString user;
    QString password;
    QString unavailable;  // why there is no server (empty when there is one)
    QString dataSource() const { return host + QLatin1Char(':') + port; }
};

// The server the environment describes, read once.
const PgServerInfo &pgServer();
// The same, read from the environment now.
PgServerInfo readPgServer();
// Adds a fatal failure naming the reason when there is no server (a fixture's SetUp that stops there skips
// its test); false then.
bool requirePgServer();
bool requirePgServer(const PgServerInfo &server);
// Connection parameters of the test server for a database.
lwpg::PgConnectParams pgParams(const QString &dbName = QStringLiteral("postgres"));
// A database name no other test process uses: lwt_<tag>_<pid>_<n>.
QString uniquePgName(const QString &tag);
// An open Quarrydb11 on a database of the test server.
std::shared_ptr<Quarrydb11> openPgDatabase(const QString &dbName);

// The server away for one database, as during a restart: with `away` it refuses new connections to it and
// ends the sessions it has (waiting until they are gone); without, it takes connections again. False with
// a failure added when the server did not do it.
bool setDatabaseAway(const QString &dbName, bool away);

// A fresh database for one test, carrying the program's support objects; dropped at the end.
class PgScratchDb {
public:
    explicit PgScratchDb(const QString &tag, bool withSupport = true);
    ~PgScratchDb();
    PgScratchDb(const PgScratchDb &) = delete;
    PgScratchDb &operator=(const PgScratchDb &) = delete;

    bool ok() const { return m_ok; }
    QString error() const { return m_error; }
    QString name() const { return m_name; }
    std::shared_ptr<Quarrydb11> open() const { return openPgDatabase(m_name); }

private:
    QString m_name;
    QString m_error;
    bool m_ok = false;
};

} // namespace lwtest

// First line of a test that needs the server.
#define LW_REQUIRE_PG_SERVER()              \
    do {                                    \
        if (!::lwtest::requirePgServer())   \
            return;                         \
    } while (false)
