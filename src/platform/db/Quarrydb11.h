#pragma once
// Quarrydb11 and Quarrydb11Tool: the data-access objects through which all SQL of the system passes.
//
// Role: one Quarrydb11 per open database. Kind 0 = SQLite file (data source = path), kind 1 =
//       PostgreSQL server (data source = host[:port], database name, user, password). Every text given to
//       OpenRs/ExecSql is in the system's own SQL dialect and is translated for the engine
//       (platform/db/SqlDialect.h). SQLite files open with the WAL journal where the file allows, foreign
//       keys off, a busy timeout of 5 s, and the Access functions registered as SQL functions.
//       Of the numeric arguments the callers pass (OpenRs 2, 3, 3, 300 and 2, 4, 3, 300; ExecSql 600) the
//       cursor, lock and option values are accepted and ignored (every record set is client-side,
//       materialised and updatable when it reads one table with a key); the last is the statement's time
//       limit in seconds (0: none; left out: the connection's SetCommandTimeout). A statement past its
//       limit fails with a Timeout error and nothing of it is kept; inside a transaction the whole unit of
//       work is rolled back and its further statements fail until it is ended (CommitTrans then fails).
//       Transactions nest: BeginTrans at depth 0 begins one, deeper calls become savepoints;
//       CommitTrans/RollbackTrans close the innermost level. Prefer the RAII DbTransaction below.
// Threading: UI thread only; one object, one thread.
// Error contract: ExecSql returns false, OpenRs returns null, IsExist* return false on failure; none
//       throws. The failure stays in GetLastError (text) / LastError (record with category) until the next
//       statement; both are empty after a success. ExecSqlOrThrow throws DbError. A failed statement or
//       batch leaves nothing half-written (a multi-statement ExecSql runs under one savepoint). Inside a
//       transaction a failed row write (INSERT, UPDATE, DELETE, a record set's Update) spoils the unit
//       of work on every engine: later statements fail and CommitTrans fails and rolls back, until the
//       unit (or an inner level) is rolled back; a failed query or schema statement fails alone.
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

#include <QString>

#include <functional>
#include <QVariant>

#include <memory>

namespace lwdb {
class Engine;
}

class Quarrydb11 {
public:
    Quarrydb11();
    ~Quarrydb11();  // closes
    Quarrydb11(const Quarrydb11 &) = delete;
    Quarrydb11 &operator=(const Quarrydb11 &) = delete;

    // --- connection properties (set before OpenDb) ---
    void SetDbType(int kind);
    int GetDbType() const { return m_kind; }
    void SetDataSource(const QString &source);
    QString GetDataSource() const { return m_source; }
    void SetDbName(const QString &name);
    QString GetDbName() const { return m_dbName; }
    void SetUserID(const QString &user);
    QString GetUserID() const { return m_user; }
    void SetPassword(const QString &password);
    QString GetPassword() const { return m_password; }
    // Open the SQLite file for reading only (OpenDb fails on a missing file either way).
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // How long a statement waits for a lock held by another connection (default 5000 ms).
    void SetBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    // The time limit in seconds of the statements that give none (record-set writes, OpenRsParams,
    // ExecParams, OpenRs/ExecSql called without one); 0 = no limit. Takes effect at once. The default,
    // 300 s, is the limit most callers pass, so that on a server the session's limit seldom has to change
    // (each change costs a round trip).
    void SetCommandTimeout(int seconds);
    int GetCommandTimeout() const { return m_commandTimeout; }
    // A text naming the connection (kind, source, database, user; never the password).
    QString GetConnectString() const;

    // --- open and close ---
    bool OpenDb();     // false on failure, reason in GetLastError (a missing file is an error, never created)
    void CloseDb();    // rolls back an open transaction
    // Opened and not closed; a server connection that broke meanwhile counts as open (its next
    // statement reconnects), one whose database was replaced does not.
    bool IsOpen() const;

    // --- statements in the system's dialect ---
    // Null on failure (reason kept). Cursor type, lock type and options are the callers' fixed values and
    // are ignored; `timeout` is the time limit in seconds (0: none, -1: the connection's).
    std::shared_ptr<Recordset> OpenRs(const QString &sql, int cursorType = 2, int lockType = 3,
                                      int options = 3, int timeout = -1);
    bool ExecSql(const QString &sql, int timeout = -1);
    void ExecSqlOrThrow(const QString &sql, int timeout = -1);
    // OpenRs for the procedures that expect a failed statement to raise: never null; throws the DbError.
    std::shared_ptr<Recordset> OpenRsOrThrow(const QString &sql, int timeout = -1);
    // Throws the reason of the last failure; `what` names the step when the connection kept none.
    [[noreturn]] void ThrowLastError(const QString &what) const;
    // With bound values for the ? markers of the text (values never enter the SQL text).
    std::shared_ptr<Recordset> OpenRsParams(const QString &sql, const QVariantList &params);
    bool ExecParams(const QString &sql, const QVariantList &params);
    // Rows changed by the last successful ExecSql/ExecParams (for Select .. Into, the rows it wrote).
    qint64 RowsAffected() const { return m_rowsAffected; }
    // The text as the engine receives it (for logs and tests).
    QString TranslateSql(const QString &sql) const;

    // Deletes every row of a table; false on failure (kept).
    bool ClearTable(const QString &table, int timeout = -1);
    // The id for a new row of `table`: the largest value of `column` (empty: ID) + 1, 1 for an empty
    // table; with `count` > 1 the first of that many consecutive ids. On a server two users who ask at
    // the same moment never get the same id (the id stays reserved after the call); in a file it is
    // computed inside the caller's transaction. 0 on failure, the reason kept (GetLastError is empty
    // after a success, which tells a next id of 0 apart).
    qint64 NextId(const QString &table, const QString &column = QString(), int count = 1);
    // Serialises, until the open unit of work ends, the users who take new codes (or keys) of `table`
    // (a plain name): on a server a lock on the table's name that a second user's unit of work waits
    // for (up to the busy timeout); in a file the database's writer lock. False outside a unit of work
    // or on failure (kept; Busy when the wait ran out).
    bool LockTableForWork(const QString &table);
    bool IsExistTable(const QString &name);    // a base table of that name (case-insensitive)
    bool IsExistTableEx(const QString &name);  // the same (kept for its callers)
    bool IsExistView(const QString &name);
    bool IsExistDb(const QString &name);       // a database on the server (false for SQLite)

    QString GetLastError() const { return m_lastError.text(); }
    const DbError &LastError() const { return m_lastError; }

    // --- transactions ---
    bool BeginTrans();
    bool CommitTrans();
    bool RollbackTrans();
    int TransLevel() const { return m_transLevel; }

    // The engine of the open connection (null when closed); for the platform layer and tests.
    lwdb::Engine *engine() const { return m_engine.get(); }

    // --- a server connection that breaks (server restarted, network gone, session ended) ---
    // Outside a unit of work the statement that meets the broken connection reconnects once and runs
    // again; a reconnect that fails is not tried again for a short while (statements fail at once).
    // Inside a unit of work the whole work fails with a Connect error "与数据库服务器的连接已断开…",
    // its further statements fail alike, CommitTrans fails and RollbackTrans succeeds; once the
    // outermost level has ended, the next statement reconnects.
    // When it breaks after the outermost COMMIT was sent, the server may have kept the work: CommitTrans
    // reconnects and asks the server (waiting a few seconds for a COMMIT still ending there). Kept: it
    // succeeds (logged); not kept: it fails "…本次操作没有保存。请重做。"; not known: it fails saying
    // the work may or may not have been saved.
    // A database found replaced on reconnect (restored on the server under the same name) is not
    // used: every statement fails with a Connect error naming it, and the program-wide handler (set
    // once by the program) is told once, to close what shows the old data.
    // After a query that failed because the server could not be reached (a Connect error outside a unit
    // of work, the database not replaced): connects again at once, even within the short pause after a
    // failed attempt, so that a user's action (a scan) can be tried once more. True when connected; false
    // otherwise, the reason kept. Never for a write whose outcome is unknown: it may have been kept.
    bool ReconnectAfterFailure();
    static void SetReplacedHandler(std::function<void(Quarrydb11 &db, const QString &message)> handler);
    // Called once, on the connection, when a statement or a commit succeeds after the database could not be
    // reached (a Connect failure): whatever told the user of the outage may take its notice back.
    static void SetServerBackHandler(std::function<void(Quarrydb11 &db)> handler);
    bool IsReplaced() const { return m_replaced; }
    // The server and database as the user's messages name them ("PostgreSQL 服务器 host:port，数据库 x").
    QString ServerText() const;

private:
    bool requireOpen();
    void succeeded();
    bool reconnect();
    void connectionLostInWork(const DbError &cause);
    // The connection broke once the outermost COMMIT was sent: asks a new connection whether the server
    // kept the work (`workId`, named before the COMMIT; `workNamed` false when it could not be) and
    // answers as the COMMIT would have, with a message that says which, or that it is not known.
    bool commitCutOff(bool workNamed, const QString &workId, const DbError &cause);
    // What the user reads of a write cut off whose outcome nobody can tell yet.
    QString outcomeUnknownText() const;
    void setError(const DbError &e);
    std::shared_ptr<Recordset> wrapRows(std::shared_ptr<lwdb::RowSet> rows, const QString &sql);
    void clearError() { m_lastError = DbError(); }
    bool runStatements(const QString &sql, const QVariantList &params, std::shared_ptr<lwdb::RowSet> *rowsOut,
                       int timeoutSeconds = -1);
    bool runOnce(const QString &sql, const QVariantList &params, std::shared_ptr<lwdb::RowSet> *rowsOut,
                 int timeoutSeconds);

    int m_kind = 0;
    QString m_source, m_dbName, m_user, m_password;
    bool m_readOnly = false;
    int m_busyTimeoutMs = 5000;
    int m_commandTimeout = 300;
    std::shared_ptr<lwdb::Engine> m_engine;
    DbError m_lastError;
    qint64 m_rowsAffected = 0;
    int m_transLevel = 0;
    bool m_lostInWork = false;     // the connection broke inside the open unit of work
    bool m_replaced = false;       // the database was replaced under its name while connected
    bool m_openFailed = false;     // OpenDb of a server database failed: the next statement connects again
    bool m_unreachable = false;    // the last Connect failure has not been followed by a success yet
    QString m_dbIdentity;          // the engine's databaseIdentity() at OpenDb
    qint64 m_retryAfterMs = 0;     // no new reconnect before this time (monotonic ms) after a failed one
    DbError m_reconnectError;      // why the last reconnect failed
};

// Maintenance of database files.
class Quarrydb11Tool {
public:
    Quarrydb11Tool();
    ~Quarrydb11Tool();

    void SetDbType(int kind) { m_kind = kind; }
    int GetDbType() const { return m_kind; }
    void SetDataSource(const QString &source) { m_source = source; }
    QString GetDataSource() const { return m_source; }
    void SetPassword(const QString &password) { m_password = password; }
    // Opens the data source on a connection of its own (kept until the tool is destroyed).
    std::shared_ptr<Recordset> OpenRs(const QString &sql, int cursorType = 3, int lockType = 3, int timeout = -1);
    // Compacts a closed SQLite file in place (VACUUM). False when the file is missing, open elsewhere
    // (busy), read-only or not a database; the file is then unchanged. `inPlace` must be true.
    bool CompactDb(const QString &path, bool inPlace = true);
    // Copies the open SQLite database `source` into the file `target` with SQLite's online backup: the
    // committed rows, those still in its write-ahead journal included, while the connection stays open
    // and other statements may run between the steps. The copy is written to a temporary file beside
    // `target` (a rollback-journal database, flushed to disk) and renamed over `target` only when whole;
    // a failure removes the temporary file and leaves `target` as it was. `progress` (may be empty) gets
    // 0..100. False with the reason (DiskFull on a full disk) on failure.
    bool BackupDb(Quarrydb11 &source, const QString &target, const std::function<void(int percent)> &progress = {});
    QString GetLastError() const { return m_lastError.text(); }
    const DbError &LastError() const { return m_lastError; }

private:
    int m_kind = 0;
    QString m_source, m_password;
    std::unique_ptr<Quarrydb11> m_db;
    DbError m_lastError;
};

// One unit of work: begins a transaction (or a savepoint inside one), rolls it back in its destructor
// unless commit() was called.
//     DbTransaction tx(*gDbAdo);
//     if (!tx.ok()) ...;   ... statements ...;   tx.commit();
class DbTransaction {
public:
    explicit DbTransaction(Quarrydb11 &db);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    bool ok() const { return m_active; }   // the transaction began
    bool commit();                          // false (and rolled back) when the commit failed
    void rollback();

private:
    Quarrydb11 &m_db;
    bool m_active = false;
};
