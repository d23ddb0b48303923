#pragma once
// PostgresEngine: the Engine of network mode, on libpq.
//
// Role: connects to a database on a PostgreSQL server (data source "host[:port]", database, user,
//       password; the connection attempt gives up after a few seconds). Statements run with bound
//       parameters ($1, ...) one at a time. Query results are materialised into a RowSet: column names
//       as the SQL text or the schema spells them (the server folds unquoted names to lower case), the
//       declared types of the schema (kept in the database's lw_columns) so record sets report the same
//       ADO types as on SQLite, and the table and primary key for write-back (key columns fetched as
//       hidden columns when a plain one-table select lacks them). Schema statements of the system's
//       dialect (COUNTER, YESNO, TEXT(50), MONEY, ...) are rewritten for the server and remembered.
//       Inside a transaction a query or schema statement runs under a savepoint of its own, so its
//       failure leaves the transaction usable; a row write runs bare (no subtransaction, no extra
//       transaction id) and its failure spoils the unit of work, as on SQLite (StatementKind.h).
//       Query results are read row by row as they arrive (single-row mode) into the RowSet, so a large
//       result is never held twice. Opening a database whose support objects (Access functions,
//       lw_next_id, lw_columns) are older than the program's upgrades them.
//       The statement time limit is the session's statement_timeout, set again whenever the limit asked
//       for differs from the session's (SQLSTATE 57014 while a limit is set -> Timeout).
// Threading: one connection per engine, used on one thread.
// Error contract: as Engine: false/null plus a DbError; the category comes from the SQLSTATE (connection
//       classes and lost connections -> Connect, class 53 -> DiskFull (disk, memory, connections; the
//       text names which), class 57 -> Cancelled (57014 after statement_timeout -> Timeout), 42P01 -> MissingTable, 42703 -> MissingField, other 42xxx
//       -> Syntax, 23xxx -> Constraint, 22xxx -> Conversion, lock and serialization failures -> Busy).
//       The engine code is the SQLSTATE read as a base-36 number. Passwords never appear in any text.
#include "platform/db/Engine.h"
#include "platform/db/WriteBack.h"
#include "platform/db/pg/PgConnection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <vector>

namespace lwdb {

std::unique_ptr<Engine> createPostgresEngine();

class PostgresEngine : public Engine {
public:
    PostgresEngine();
    ~PostgresEngine() override;

    int kind() const override { return 1; }
    const SqlDialect::DialectRules &dialect() const override;

    bool open(const ConnectParams &params, DbError *err) override;
    void close() override;
    bool isOpen() const override;
    QString connectString(const ConnectParams &params) const override;

    bool exec(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err) override;
    std::shared_ptr<RowSet> query(const QString &sql, const QVariantList &params, DbError *err) override;
    bool selectInto(const QString &table, const QString &selectSql, const QVariantList &params, qint64 *rowsWritten,
                    DbError *err) override;
    void setStatementTimeout(int ms) override { m_timeoutMs = ms > 0 ? ms : 0; }
    int statementTimeout() const override { return m_timeoutMs; }

    bool insertRow(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values, QVariantList *rowOut,
                   DbError *err) override;
    bool updateRow(const RowSet &rs, int row, const std::vector<int> &cols, const QVariantList &values,
                   DbError *err) override;
    bool deleteRow(const RowSet &rs, int row, DbError *err) override;

    bool begin(DbError *err) override;
    bool commit(DbError *err) override;
    bool rollback(DbError *err) override;
    bool savepoint(const QString &name, DbError *err) override;
    bool releaseSavepoint(const QString &name, DbError *err) override;
    bool rollbackToSavepoint(const QString &name, DbError *err) override;
    // The server's transaction id (txid_current_if_assigned) and, on another connection, its txid_status.
    bool workId(QString *id, DbError *err) override;
    WorkOutcome workOutcome(const QString &id, DbError *err) override;

    bool tableExists(const QString &name) override;
    bool viewExists(const QString &name) override;
    bool databaseExists(const QString &name) override;
    QString databaseIdentity() override;
    bool isAlive() override { return m_conn.probeAlive(); }
    bool isAliveNow() override { return m_conn.probeAlive(true); }
    bool clearTable(const QString &table, DbError *err) override;

    // The next free id of a column (see lw_next_id); `count` > 1 reserves a block and returns its first id.
    // 0 on failure (*err).
    qint64 nextId(const QString &table, const QString &column, int count, DbError *err) override;
    // Whether the database carries the program's support objects (functions, lw_columns, lw_next_id).
    bool hasSupport() const { return m_supportVersion > 0; }
    // Installs or upgrades the support objects and gives integer keys their id default.
    bool installSupport(DbError *err);
    // Records the spelling and declared type of a table's columns (for tables made outside the engine).
    bool rememberColumns(const QString &table, const QList<QPair<QString, QString>> &spelledAndDeclared, DbError *err);

    // The connection itself (maintenance, benchmarks).
    lwpg::PgConnection &connection() { return m_conn; }

    // Maps a libpq failure to a DbError.
    static DbError makeError(const lwpg::PgFailure &failure, const QString &sql);

private:
    struct ColMeta {
        QString attname;
        QString spelled;
        QString declType;
        QString pgType;
        bool isKey = false;
    };
    struct TableMeta {
        bool valid = false;
        unsigned int oid = 0;
        QString relname;
        QString spelled;
        char relkind = 'r';
        QHash<int, ColMeta> cols;       // attnum -> column
        std::vector<int> keyAttnums;    // primary key, in key order
    };
    struct SavepointEntry {
        QString name;
        bool beganTransaction = false;
    };

    DbError failure(const QString &sql) const;
    lwpg::PgResult run(const QString &sql, const QVariantList &params, DbError *err);
    DbError statementFailed(const QString &sql, bool guarded);
    bool runDdl(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err);
    bool inTransaction() const;
    const TableMeta &tableMeta(unsigned int oid);
    const TableMeta *tableMetaByName(const QString &name);
    void forgetSchema();
    // What a result says of its columns (kept while its rows stream in).
    struct ResultShape {
        std::vector<QString> names;
        std::vector<unsigned int> tables;  // source table oid per column (0: an expression)
        std::vector<int> attnums;          // column number in that table
    };
    std::shared_ptr<RowSet> buildRowSet(const lwpg::PgResult &res, const QString &sql, int hiddenKeys);
    std::shared_ptr<RowSet> streamQuery(const QString &ran, const QString &sql, const QVariantList &params,
                                        int hiddenKeys, DbError *err);
    static ResultShape shapeOf(const lwpg::PgResult &res);
    void describeRowSet(RowSet &rs, const ResultShape &shape, const QString &sql, int hiddenKeys);
    void appendRows(RowSet &rs, const lwpg::PgResult &res) const;
    QString withHiddenKeys(const QString &sql, int *added);
    void convertRow(const lwpg::PgResult &res, int row, int col, QVariantList *out) const;
    QString whereKey(const RowSet &rs, int firstParam) const;
    // The WHERE of a write-back: the key and the original values of `compared`. The shape says per
    // compared column how the row's original compares ('n' null, 'r' read as a real, 'd' a date-time,
    // 'v' any other value); the text numbers its values from $firstParam, appendWhereValues binds them.
    static std::vector<char> compareShape(const RowSet &rs, int row, const std::vector<int> &compared);
    QString whereUnchangedText(const RowSet &rs, const std::vector<int> &compared, const std::vector<char> &shape,
                               int firstParam) const;
    static void appendWhereValues(const RowSet &rs, int row, const std::vector<int> &compared,
                                  const std::vector<char> &shape, QVariantList *params);
    // The text of the last write-back update (loops change many rows alike).
    struct UpdatePlan {
        quint64 rowSet = 0;
        std::vector<int> cols;
        std::vector<int> compared;
        std::vector<char> shape;
        QString sql;
    };
    // Sets the session's statement_timeout to the limit asked for, when it differs.
    void applyTimeout();

    lwpg::PgConnection m_conn;
    int m_supportVersion = 0;
    QHash<unsigned int, TableMeta> m_tables;
    QHash<QString, unsigned int> m_tableOids;  // name as written -> oid (0: no such table)
    std::vector<SavepointEntry> m_savepoints;
    int m_timeoutMs = 0;
    int m_appliedTimeoutMs = -1;  // the session's statement_timeout as far as known (-1: unknown)
    std::chrono::steady_clock::time_point m_statementStart;  // when the last statement was sent
    UpdatePlan m_updatePlan;
    WorkLevels m_levels;
};

} // namespace lwdb
