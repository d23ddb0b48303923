#pragma once
// Engine: the one place where the database engines differ.
//
// Role: `Quarrydb11` holds one Engine per open connection and does everything engine-neutral itself
//       (translation of the system's SQL through the engine's DialectRules, record sets, transactions
//       by depth, error bookkeeping). Each virtual below is one difference between engines. SQLite
//       (SqliteEngine, kind 0) is built in; PostgreSQL (kind 1) lives in platform/db/pg: its header
//       "platform/db/pg/PostgresEngine.h" declares `std::unique_ptr<lwdb::Engine>
//       lwdb::createPostgresEngine();`, which Quarrydb11 picks up when that header exists. Tests and
//       tools may also register a factory for a kind with `registerEngineFactory`.
//       Statements reach an engine already translated into its dialect; parameters are bound values
//       (QVariant: null, bool as -1/0, integers, double, QString, QByteArray, QDate/QDateTime as text).
// Threading: one engine object per connection, used on one thread.
// Error contract: no method throws; each failure returns false/null and fills *err (category, engine
//       code, the SQL, a readable text). A change that fails leaves nothing half-written.
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"
#include "platform/db/SqlDialect.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace lwdb {

struct ConnectParams {
    int kind = 0;          // 0 SQLite file, 1 PostgreSQL server
    QString dataSource;    // file path, or the server (host[:port])
    QString dbName;        // database on the server
    QString user;
    QString password;      // server password; SQLite files carry none (ignored)
    bool readOnly = false; // open for reading only
    int busyTimeoutMs = 5000; // how long a statement waits for a lock held elsewhere
    int statementTimeoutMs = 0; // how long a statement may run before it is stopped (0: no limit)
};

class Engine {
public:
    virtual ~Engine();

    virtual int kind() const = 0;
    virtual const SqlDialect::DialectRules &dialect() const = 0;

    // --- connection ---
    virtual bool open(const ConnectParams &params, DbError *err) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Whether the connection is still usable, looked at just before a statement is sent: a server
    // connection reads what the server may have sent meanwhile (its farewell when it shut down or
    // ended the session), so that a connection already lost is found before a statement meets it.
    // Costs no round trip.
    virtual bool isAlive() { return isOpen(); }
    // The same look taken now, whenever the last one was: before a statement that must not be sent on
    // a connection already lost (once sent, its outcome could not be told).
    virtual bool isAliveNow() { return isAlive(); }
    // The text that names the connection for other components (e.g. the print preview's data source).
    virtual QString connectString(const ConnectParams &params) const = 0;
    // What tells this database apart from another one of the same name that replaced it (a restore
    // on the server creates a new database under the old name); empty where the engine cannot say.
    virtual QString databaseIdentity();

    // --- statements (already translated) ---
    // A statement that returns no rows. *rowsAffected (when given) receives the changed row count.
    virtual bool exec(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err) = 0;
    // A query, all rows materialised, with column metadata and write-back information filled in.
    virtual std::shared_ptr<RowSet> query(const QString &sql, const QVariantList &params, DbError *err) = 0;
    // Select .. Into: creates `table` from the rows of `selectSql` with the column types of the source.
    // *rowsWritten (when given) receives the number of rows copied.
    virtual bool selectInto(const QString &table, const QString &selectSql, const QVariantList &params,
                            qint64 *rowsWritten, DbError *err) = 0;

    // --- time limit ---
    // The limit of the statements that follow (0: none). A statement past it is stopped and fails with
    // a Timeout DbError, and nothing of it is kept; inside a transaction the whole unit of work is rolled
    // back (SQLite cannot keep the rest of it), and its further statements fail until it is ended.
    virtual void setStatementTimeout(int ms) = 0;
    virtual int statementTimeout() const = 0;

    // --- write-back of one record-set row ---
    // Inserts a row of rs.writeTable with the given columns (indexes into rs.columns) and values; on
    // success *rowOut receives one value per rs column: for the columns not given, what the row holds
    // now (the new key, the defaults); the entries of the given columns are not read.
    virtual bool insertRow(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values,
                           QVariantList *rowOut, DbError *err) = 0;
    // Updates the row `row` (found by its key values and the original values of the changed columns, as
    // read) with the given columns and values. Exactly one row must change, else a Conflict error says
    // that another user changed or deleted the row meanwhile, and nothing is written.
    virtual bool updateRow(const RowSet &rs, int row, const std::vector<int> &cols, const QVariantList &values,
                           DbError *err) = 0;
    // Deletes the row `row`, found by its key and the original values of its columns (see WriteBack.h);
    // a row changed or deleted meanwhile is a Conflict.
    virtual bool deleteRow(const RowSet &rs, int row, DbError *err) = 0;

    // --- transactions (Quarrydb11 keeps the depth; level 1 = begin, deeper = savepoints) ---
    virtual bool begin(DbError *err) = 0;
    virtual bool commit(DbError *err) = 0;
    virtual bool rollback(DbError *err) = 0;
    virtual bool savepoint(const QString &name, DbError *err) = 0;
    virtual bool releaseSavepoint(const QString &name, DbError *err) = 0;
    virtual bool rollbackToSavepoint(const QString &name, DbError *err) = 0;

    // --- a COMMIT whose answer was lost ---
    // A COMMIT sent to a server whose connection then broke may have been kept or not. Before the COMMIT
    // the open unit of work is named (*id; empty when it has written nothing, so that nothing can be lost);
    // after a reconnect its outcome is asked on the new connection. False when the engine cannot tell (a
    // file's commit is never cut off; a failed look, *err).
    enum class WorkOutcome { Committed, Aborted, InProgress, Unknown };
    virtual bool workId(QString *id, DbError *err)
    {
        Q_UNUSED(id);
        Q_UNUSED(err);
        return false;
    }
    virtual WorkOutcome workOutcome(const QString &id, DbError *err)
    {
        Q_UNUSED(id);
        Q_UNUSED(err);
        return WorkOutcome::Unknown;
    }

    // --- catalogue ---
    virtual bool tableExists(const QString &name) = 0;  // a base table
    virtual bool viewExists(const QString &name) = 0;
    virtual bool databaseExists(const QString &name) = 0;  // SQLite: false (a server notion)
    // Deletes every row of a table.
    virtual bool clearTable(const QString &table, DbError *err) = 0;

    // --- new ids ---
    // The next free id of a table's integer column (largest value + 1, 1 for an empty table) for a row the
    // caller is about to write; `count` > 1 asks for that many consecutive ids and returns the first.
    // SQLite (one writer at a time): computed inside the caller's transaction, where the ids handed out
    // (a whole block) stay reserved until it ends. A server: two connections that ask at the same moment
    // never get the same id, and an id handed out is never handed out again. 0 on failure (*err).
    virtual qint64 nextId(const QString &table, const QString &column, int count, DbError *err) = 0;
};

using EngineFactory = std::function<std::unique_ptr<Engine>()>;
// Replaces the factory of a kind (tests, tools). Kind 0 defaults to SQLite, kind 1 to PostgreSQL.
void registerEngineFactory(int kind, EngineFactory factory);
// A new, unopened engine of that kind; null when the kind is unknown.
std::unique_ptr<Engine> createEngine(int kind);
std::unique_ptr<Engine> createSqliteEngine();

} // namespace lwdb
