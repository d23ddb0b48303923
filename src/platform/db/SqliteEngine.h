#pragma once
// SqliteEngine: the Engine of single-user mode, on the sqlite3 C API.
//
// Role: opens an existing file (never creates one), with the WAL journal where the file allows,
//       synchronous=FULL (each commit is on the disk when it returns), foreign keys off, a busy timeout
//       of 5 s and the Access functions registered.
//       Statements are prepared once and kept by their text (the 128 most recently used); values are
//       always bound. Double-quoted text is a name, never a string (as on the server). A date text bound
//       for a date column is stored in the one ISO form; a text that is no date is refused (Conversion). Query results
//       are materialised into a RowSet with declared types, origin table and key for write-back (the
//       table's primary key, else its rowid, fetched as a hidden column when the select lacks it).
//       A progress handler stops a statement past its time limit (SQLITE_INTERRUPT -> Timeout).
// Threading: one connection per engine, used on one thread.
// Error contract: as Engine: false/null plus a DbError whose category comes from SQLite's result code
//       and message (no such table -> MissingTable, no such column -> MissingField, syntax -> Syntax,
//       constraint -> Constraint, busy/locked -> Busy, readonly -> ReadOnly, notadb -> NotADatabase).
//       Inside a transaction a failed row write spoils the unit of work as on the server (StatementKind.h).
#include "platform/db/Engine.h"
#include "platform/db/WriteBack.h"
#include "platform/db/LruCache.h"

#include <QHash>
#include <QString>

#include <chrono>

struct sqlite3;
struct sqlite3_stmt;

namespace lwdb {

// Whether a connection of this program has the file open (under this name or another link to it).
// Such a file must not be opened and closed outside SQLite while the connection lives: closing any
// descriptor of a file drops every POSIX lock the process holds on it, and another program (the sqlite3
// shell, a backup tool, a second copy of this one) then takes the file for unused, folds the WAL in and
// deletes it while the connection still writes to it.
bool isOpenDatabaseFile(const QString &path);

// Whether the file is an SQLite database by its header. A file a connection of this program has open is
// one without being read again (see isOpenDatabaseFile).
bool isSqliteFile(const QString &path);

class SqliteEngine : public Engine {
public:
    SqliteEngine();
    ~SqliteEngine() override;

    int kind() const override { return 0; }
    const SqlDialect::DialectRules &dialect() const override;

    bool open(const ConnectParams &params, DbError *err) override;
    void close() override;
    bool isOpen() const override { return m_db != nullptr; }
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

    bool tableExists(const QString &name) override;
    bool viewExists(const QString &name) override;
    bool databaseExists(const QString &name) override;
    bool clearTable(const QString &table, DbError *err) override;
    qint64 nextId(const QString &table, const QString &column, int count, DbError *err) override;

    // The raw handle (benchmarks, maintenance).
    sqlite3 *handle() const { return m_db; }

    // Maps a SQLite result to a DbError.
    static DbError makeError(int code, const QString &message, const QString &sql);

private:
    struct TableInfo {
        bool valid = false;
        bool withoutRowid = false;
        QStringList pk;          // primary-key columns in key order
        QStringList columns;
        QString rowidAlias;      // the INTEGER PRIMARY KEY column, which is the rowid
    };

    // The prepared insert of the last record set that appended rows (loops append many rows alike).
    struct InsertPlan {
        quint64 rowSet = 0;
        std::vector<int> cols;
        sqlite3_stmt *insert = nullptr;
        sqlite3_stmt *reread = nullptr;  // null when the rowid tells all that the row got
        int aliasCol = -1;               // the column holding the rowid, -1 when none
        bool withoutRowid = false;
    };
    void dropInsertPlan();

    // The prepared write-back update of the last record set that changed rows (loops change many rows
    // alike): the same set, the same changed columns and the same null originals reuse it.
    struct UpdatePlan {
        quint64 rowSet = 0;
        std::vector<int> cols;
        std::vector<int> compared;      // columns whose original values the WHERE compares
        std::vector<bool> nullOriginal; // per compared column: written as IS NULL (no value bound)
        sqlite3_stmt *stmt = nullptr;
    };
    void dropUpdatePlan();

    sqlite3_stmt *prepare(const QString &sql, DbError *err, bool cache = true);
    void finishStmt(sqlite3_stmt *stmt, bool cached);
    bool bindAll(sqlite3_stmt *stmt, const QVariantList &params, const QString &sql, DbError *err);
    // valueOutlivesStep: `v` stays alive and unchanged until the statement is reset (texts are then
    // bound in place).
    static int bindValue(sqlite3_stmt *stmt, int index, const QVariant &v, bool valueOutlivesStep = false);
    bool runSimple(const QString &sql, DbError *err);
    // exec without the time limit, the refusals and the spoiling (transaction control uses it).
    bool execStatement(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err);
    // The error of the statement that just failed; a timeout inside a unit of work ends that unit.
    DbError statementError(const QString &sql);
    std::shared_ptr<RowSet> queryStatement(const QString &sql, const QVariantList &params, DbError *err);
    bool insertRowStatement(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values,
                            QVariantList *rowOut, DbError *err);
    // A failed row write inside a transaction spoils it (see StatementKind.h): later statements are
    // refused until the caller rolls back to a savepoint or ends the transaction.
    bool refuseWhenSpoiled(const QString &sql, DbError *err);
    void noteFailedWrite();
    const TableInfo &tableInfo(const QString &table);
    void forgetSchema();
    DbError lastError(const QString &sql) const;
    bool fillRowSet(sqlite3_stmt *stmt, RowSet &rs);
    void decideWriteBack(sqlite3_stmt *stmt, RowSet &rs, bool *wantRowid);
    QString whereKey(const RowSet &rs) const;
    void dropStatementCache();
    // Date texts of `params` that go straight into date columns, in their one stored form (SqliteDateParams.h):
    // *out receives the changed list (left empty when nothing changes); false for a text that is no date.
    bool normaliseDates(const QString &sql, const QVariantList &params, QVariantList *out, DbError *err);

    static constexpr int kStatementCacheSize = 128;
    // The WHERE of a write-back: the key and the original values of `compared` (null-safe), with their
    // values appended to *params.
    QString whereUnchanged(const RowSet &rs, int row, const std::vector<int> &compared, QVariantList *params) const;
    QString whereUnchanged(const RowSet &rs, const std::vector<int> &compared, const std::vector<bool> &nullOriginal) const;
    // A unit of work that a timed-out statement ended refuses everything until it is ended.
    bool refusedAfterTimeout(DbError *err) const;

    // The time limit of the statement running now. The outermost clock of a call starts it; the progress
    // handler stops the statement past it.
    class StatementClock {
    public:
        explicit StatementClock(SqliteEngine &engine);
        ~StatementClock();
        StatementClock(const StatementClock &) = delete;
        StatementClock &operator=(const StatementClock &) = delete;

    private:
        SqliteEngine &m_engine;
        bool m_owner = false;
    };
    static int progressHandler(void *engine);

    sqlite3 *m_db = nullptr;
    QString m_path;
    QString m_heldKey; // the open file's identity while the connection lives (isOpenDatabaseFile)
    LruCache<sqlite3_stmt *> m_cache{kStatementCacheSize};
    LruCache<std::vector<int>> m_dateParams{kStatementCacheSize};  // statement text -> its date parameters
    QHash<QString, TableInfo> m_tables;  // lower-cased table name -> info
    TableInfo m_tableMiss;               // the answer for a table whose schema could not be read (not kept)
    InsertPlan m_insertPlan;
    UpdatePlan m_updatePlan;
    int m_timeoutMs = 0;
    bool m_deadlineActive = false;
    bool m_timedOut = false;  // the progress handler stopped the last statement
    std::chrono::steady_clock::time_point m_deadline;
    WorkLevels m_levels;
    bool m_spoiled = false;
    QHash<QString, qint64> m_reservedIds;  // "table.column" (lower case) -> last id handed out in this transaction
};

} // namespace lwdb
