#pragma once
// One libpq connection and its results, with the few rules the rest of the program relies on:
// a connection attempt gives up within the connect timeout (never hangs on a wrong host), a server
// that goes away is noticed within about a minute even in the middle of a statement (TCP keep-alives
// and a user timeout on unacknowledged data), and every failure is a value of
// PgFailure with a kind that callers can act on. Passwords never appear in any text this class makes.
// Threading: a PgConnection is used by one thread at a time. Nothing here throws.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;

namespace lwpg {

// Where and as whom to connect. `host` may carry a port ("srv:5433" or "srv,5433" as users of
// the old server tools write it); an empty host or port leaves libpq's defaults (PGHOST, PGPORT).
struct PgConnectParams {
    QString host;
    QString port;
    QString dbName;
    QString user;
    QString password;
    int connectTimeoutSeconds = 5;

    // Splits a data source "host", "host:port" or "host,port" into host and port.
    static PgConnectParams fromDataSource(const QString &dataSource, const QString &dbName,
                                          const QString &user, const QString &password);
};

// How long data sent to the server may stay unacknowledged before the connection counts as lost.
constexpr int kTcpUserTimeoutMs = 20000;

// A server that stays silent while a statement waits for its answer (stopped, or the network between
// gone while the connection still looks open): after kStallLookMs of silence the server is looked at with
// a new connection attempt (a couple of seconds at most). One that answers it is busy with the statement
// and is waited for; one that does not is a stall, and the stall handler decides: `server` names it,
// `waitedMs` is the silence so far; true waits on (it is asked again kStallAskAgainMs later), false gives
// the statement up: the connection is dropped, so the server keeps nothing of an unfinished unit of work
// and a COMMIT's outcome is asked on a new connection. Without a handler the wait is given up once
// kUnattendedStallMs have passed. The handler runs on the thread of the statement; while it runs, this
// connection refuses other statements (an event loop it may run must not start one in the middle).
using StallHandler = std::function<bool(const QString &server, int waitedMs)>;
constexpr int kStallLookMs = 4000;
constexpr int kStallAskAgainMs = 15000;
constexpr int kUnattendedStallMs = 30000;
void setStallHandler(StallHandler handler);
// Runs with true between two looks at the socket (every 100 ms or so) while a statement waits on after the
// stall handler chose to wait, and once with false when that wait has ended, on the statement's thread: the
// program's windows are drawn again there, so the user does not look at a frozen window meanwhile. It must
// run no statement and take no user input.
using StallWaitHook = std::function<void(bool waiting)>;
void setStallWaitHook(StallWaitHook hook);
// The silence before the first look (kStallLookMs unless set; tests shorten it). 0 restores the default.
void setStallLookMs(int ms);

// Database names are identifiers: unquoted, the server folds them to lower case, so every name the
// program uses (create, connect, drop, back up) goes through this one fold. "master", the old
// maintenance database, is the server's "postgres".
QString serverDatabaseName(const QString &name);

// The name every connection of this run gives the server (pg_stat_activity.application_name): the
// program's name, then the run's session key when one is set (ASCII: the server keeps no other
// characters there), so that a list of the server's connections can be matched to the users'
// session rows. `applicationName` is the full name (63 bytes at most).
void setSessionTag(const QString &tag);
QString applicationName();

enum class PgFailureKind {
    None,
    Connect,    // could not connect, lost the connection, server shut down
    Auth,       // wrong user or password
    NoDatabase, // the database does not exist
    Syntax,     // syntax error, unknown table or column, wrong type
    Constraint, // unique, not-null, foreign-key, check
    Busy,       // lock wait, deadlock, serialization failure
    Resource,   // the server ran out of disk, memory or connections (SQLSTATE class 53)
    Cancelled,  // the statement was cancelled or the server is shutting down (class 57, connection kept)
    Timeout,    // the statement ran past statement_timeout and was cancelled
    OldServer,  // the server's major version is older than the program needs
    Other
};

// The oldest server the program works with (server_version_num): 13 ends other sessions with
// DROP DATABASE ... WITH (FORCE) and lets the database owner create the citext extension.
constexpr int kMinServerVersion = 130000;
// The server's version as people write it ("12.5", "9.6.24") from server_version_num.
QString serverVersionText(int serverVersionNum);
// Why a server of that version cannot be used, naming its version and the one needed; empty when it can.
QString oldServerText(int serverVersionNum);

struct PgFailure {
    PgFailureKind kind = PgFailureKind::None;
    QString sqlState; // five characters, empty when the failure did not come from the server
    QString message;  // libpq's text, trimmed
};

// A result of one statement; empty (isNull) when libpq gave none.
class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result *r);
    ~PgResult();
    PgResult(PgResult &&other) noexcept;
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    bool isNull() const { return m_res == nullptr; }
    pg_result *get() const { return m_res; }
    int rows() const;
    int columns() const;
    bool isNullAt(int row, int col) const;
    const char *rawAt(int row, int col) const;
    int lengthAt(int row, int col) const;
    QString textAt(int row, int col) const;
    // Rows affected by an INSERT/UPDATE/DELETE (0 when the statement reports none).
    qint64 affectedRows() const;

private:
    pg_result *m_res = nullptr;
};

class PgConnection {
public:
    PgConnection();
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects (closing an earlier connection first). False with lastFailure() on failure.
    bool open(const PgConnectParams &params);
    void close();
    bool isOpen() const;
    // The connection was open and has been lost (server gone, session ended by the server).
    bool isBroken() const;
    // isOpen, after reading what an idle connection has received meanwhile: a server that shut down or
    // ended the session has sent its farewell and closed the socket, which marks the connection lost here.
    // No round trip: one poll of the socket, at most once per 100 ms (a burst of statements is looked
    // after once). `now` looks whatever the interval, unless the server answered a statement a moment
    // (2 ms) ago: statements back to back (a loop, a list load) cost no system call.
    bool probeAlive(bool now = false);

    // Runs one or more statements as text (no parameters). A result is returned for the last
    // statement; on failure the result is null and lastFailure() says why.
    PgResult exec(const QString &sql);
    // Runs one statement with bound parameters ($1, $2, ...; a null QVariant binds SQL NULL).
    // binaryResult asks for the results in binary format. A statement with parameters is prepared on
    // the server once per connection and reused (the record sets' writes repeat the same texts).
    PgResult execParams(const QString &sql, const QList<QVariant> &params, bool binaryResult = false);
    // The same under a savepoint of its own (`savepoint`), in one round trip: SAVEPOINT, the statement
    // and RELEASE go to the server as one pipeline. On failure the transaction is left in its failed
    // state at that savepoint: the caller rolls back to it.
    PgResult execParamsGuarded(const QString &sql, const QList<QVariant> &params, const QString &savepoint);
    // Runs a query and hands its result over row by row as the rows arrive (libpq's single-row mode), so
    // that the whole result never sits in memory beside what the caller builds of it. `onResult` gets
    // each row as a one-row result, then the final result (no rows; for a statement that returns none,
    // its command result), all with the full row description. Under `savepoint` when it is not empty,
    // in one round trip as execParamsGuarded (on failure the caller rolls back to it). False on failure
    // (lastFailure), also when the statement failed after some rows were handed over: the caller drops
    // them.
    bool execParamsStreamed(const QString &sql, const QList<QVariant> &params, const QString &savepoint,
                            const std::function<void(const PgResult &)> &onResult);
    // Runs a statement that returns one value; QVariant() for no row, null or failure.
    QVariant scalar(const QString &sql, const QList<QVariant> &params = {});

    // Forgets the prepared statements (after a schema change their plans may no longer fit).
    void forgetPrepared();

    const PgFailure &lastFailure() const { return m_failure; }
    QString lastError() const { return m_failure.message; }
    void clearFailure() { m_failure = PgFailure(); }

    // Quoting through libpq, for the rare statements that cannot take parameters (database names).
    QString quoteIdentifier(const QString &name) const;
    QString quoteLiteral(const QString &text) const;

    const PgConnectParams &params() const { return m_params; }
    pg_conn *handle() const { return m_conn; }
    int serverVersion() const;
    // The notifications (channel, payload) that arrived for a LISTEN of this connection, read without
    // waiting; none when nothing arrived or the connection is gone.
    QList<QPair<QString, QString>> takeNotifications();

private:
    bool checkResult(const PgResult &res);
    // False (with lastFailure) when a statement may not start: not connected, or this connection is still
    // waiting for the answer to another one.
    bool mayStart();
    // Waits until the next result can be taken without blocking (what is to be sent is sent, the answer
    // is there), a silent server handled as the stall handler says; then takes it.
    pg_result *nextResult();
    bool serverAnswers() const;
    // The results of what was sent, as PQexec gives them: the last one, a failure kept over later ones.
    pg_result *collect();
    void runQuiet(const QByteArray &sql);
    bool streamOnce(const QString &sql, const QList<QVariant> &params, const QString &savepoint,
                    const std::function<void(const PgResult &)> &onResult, bool mayRetry);
    static std::vector<QByteArray> paramTexts(const QList<QVariant> &params, std::vector<const char *> *values);
    QByteArray preparedName(const QString &sql, bool *isNew);
    void dropPrepared(const QString &sql);
    void failFromConnection(PgFailureKind fallback);

    pg_conn *m_conn = nullptr;
    bool m_farewell = false;  // the server sent a FATAL notice while the connection was idle: it is ending it
    std::chrono::steady_clock::time_point m_lastProbe;  // the last look that found the connection alive
    std::chrono::steady_clock::time_point m_lastReply;  // when the server last answered a statement
    PgConnectParams m_params;
    PgFailure m_failure;
    bool m_wasOpen = false;
    bool m_waiting = false;     // inside nextResult: the stall handler may be running
    qint64 m_gaveUpAfterMs = 0; // the wait for the server was given up after so long (0: it was not)
    QHash<QString, QByteArray> m_prepared;  // statement text -> server-side name
    int m_nextPrepared = 0;
};

// Kind of a failure from its SQLSTATE (and libpq's text for failures without one).
PgFailureKind failureKindOf(const QString &sqlState, const QString &message);

} // namespace lwpg
