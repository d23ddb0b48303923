/*
 * Runs statements against one SQLite file through the sqlite3 C API and turns its result codes
 * into DbError categories. open sets up the connection (extended codes, double-quoted names as
 * names, busy wait, journal, progress handler, SQL functions) and lists the file in a process-wide
 * list that isOpenDatabaseFile reads. Statements go through prepare, which keeps a cache keyed by
 * statement text, then bindAll or bindValue, then a step loop. exec, query and the row writers add
 * a refusal after an aborted unit of work (m_levels), a refusal after a failed write inside a
 * transaction (m_spoiled), and a StatementClock whose deadline the progress handler checks. Schema
 * statements call forgetSchema, which drops the cached plans, table info, date parameter lists and
 * statements, so none outlives the schema it was prepared for.
 */
#include "platform/db/SqliteEngine.h"

#include "platform/db/SqliteDateParams.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/StatementKind.h"
#include "platform/db/ValueText.h"
#include "platform/os/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

#include <sqlite3.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace lwdb {

namespace {

// Passed to sqlite3_busy_timeout only when the caller gives a negative busyTimeoutMs; a caller's
// zero is kept as zero.
constexpr int kBusyTimeoutMs = 5000;
// How many virtual-machine steps run between two looks at the clock (a few microseconds of work).
constexpr int kProgressSteps = 1000;

// Wraps a name in double quotes and doubles each quote inside it, so a"b becomes "a""b" and stays
// one identifier; it neither trims nor strips brackets (sqlBareName does that).
QString sqlName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// A table name as a caller wrote it ([x], "x" or x) without its quotes.
QString sqlBareName(const QString &name)
{
    // Trimmed first, so '  [Orders] ' gives Orders; only one pair is removed and only when the
    // first and last characters match, so [[x]] gives [x] and [x" is returned as written.
    const QString t = name.trimmed();
    if (t.size() >= 2
        && ((t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']'))
            || (t.front() == QLatin1Char('"') && t.back() == QLatin1Char('"'))
            || (t.front() == QLatin1Char('`') && t.back() == QLatin1Char('`'))))
        return t.mid(1, t.size() - 2);
    // A text of fewer than two characters, or one without a matching pair, comes back trimmed but
    // otherwise unchanged.
    return t;
}

// A statement refused because an earlier write of the same unit of work failed (as the server says).
DbError sqliteSpoiledError(const QString &sql)
{
    // Category Other with engine code 0: the error does not come from sqlite3, so no SQLite code
    // is attached.
    return DbError(DbError::Category::Other, QStringLiteral("事务中先前的写入已失败，须回滚后重做"), 0, sql);
}

// The identity of a file, the same under every name that reaches it (a link, another spelling of the
// path); empty when the file cannot be looked at. Taken from its directory entry: the file is not opened.
QString heldFileKey(const QString &path)
{
#ifdef Q_OS_WIN
    // The key is the canonical path folded to one letter case, so two spellings that differ only
    // in case give one key; canonicalFilePath is empty for a missing file, and so is the key then.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.toCaseFolded();
#else
    // The device and inode numbers form the key, e.g. '2049:131074', which a hard link or a
    // symbolic link to the same file shares; a failed stat gives the empty key.
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return QString::number(quint64(st.st_dev)) + QLatin1Char(':') + QString::number(quint64(st.st_ino));
#endif
}

// The list and its lock are never destroyed: connections held by program-wide objects close during the
// destruction of statics at exit, after a function-local static made later would already be gone.
std::mutex &heldFilesMutex()
{
    // The function-local static pointer is initialised once even when first reached from several
    // threads at a time.
    static auto *m = new std::mutex;
    return *m;
}

// One entry for each open connection (a file open twice is listed twice).
QStringList &heldFiles()
{
    // Guarded by heldFilesMutex; open appends a key and close removes one copy of it, so a file
    // stays listed while any connection to it is open.
    static auto *files = new QStringList;
    return *files;
}

} // namespace

bool isOpenDatabaseFile(const QString &path)
{
    // A file that cannot be looked at now (empty key) counts as not open, whatever the list holds.
    const QString key = heldFileKey(path);
    if (key.isEmpty())
        return false;
    const std::lock_guard<std::mutex> lock(heldFilesMutex());
    return heldFiles().contains(key);
}

bool isSqliteFile(const QString &path)
{
    // A file held by a connection of this process counts as a database without being opened again;
    // any other file must begin with the 16-byte SQLite header.
    if (isOpenDatabaseFile(path))
        return true;
    QFile f(path);
    // The explicit length keeps the header's terminating zero byte in the compared array; a file
    // shorter than 16 bytes or one that cannot be opened gives false.
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

SqliteEngine::SqliteEngine() = default;

SqliteEngine::~SqliteEngine()
{
    // Closing also takes the connection's entry out of the held-file list.
    close();
}

const SqlDialect::DialectRules &SqliteEngine::dialect() const
{
    return SqlDialect::sqliteRules();
}

DbError SqliteEngine::makeError(int code, const QString &message, const QString &sql)
{
    using C = DbError::Category;
    // Only the low byte is the primary result code: an extended code such as SQLITE_BUSY_SNAPSHOT
    // (517) gives 5, SQLITE_BUSY. The full code is still kept in the returned DbError.
    const int primary = code & 0xff;
    C cat = C::Other;
    QString prefix = QStringLiteral("数据库错误");
    // Lower-cased once so that the text searches under SQLITE_ERROR below ignore letter case.
    const QString lower = message.toLower();
    // A code not listed below falls to category Other with the generic prefix.
    switch (primary) {
    case SQLITE_BUSY:
    // SQLITE_LOCKED lands in the same Busy category as SQLITE_BUSY, with the same prefix.
    case SQLITE_LOCKED:
        cat = C::Busy;
        prefix = QStringLiteral("数据库正被其他程序使用");
        break;
    case SQLITE_READONLY:
        cat = C::ReadOnly;
        prefix = QStringLiteral("数据库是只读的");
        break;
    case SQLITE_CONSTRAINT:
        cat = C::Constraint;
        prefix = QStringLiteral("数据违反约束（重复的主键、必填字段为空等）");
        break;
    case SQLITE_NOTADB:
        cat = C::NotADatabase;
        prefix = QStringLiteral("文件不是有效的数据库");
        break;
    case SQLITE_CORRUPT:
        // A damaged file is put in the NotADatabase category, with a prefix of its own.
        cat = C::NotADatabase;
        prefix = QStringLiteral("数据库文件已损坏");
        break;
    case SQLITE_CANTOPEN:
        cat = C::Connect;
        prefix = QStringLiteral("无法打开数据库文件");
        break;
    case SQLITE_MISMATCH:
        cat = C::Conversion;
        prefix = QStringLiteral("数据类型不匹配");
        break;
    case SQLITE_TOOBIG:
        cat = C::Conversion;
        prefix = QStringLiteral("数据太大");
        break;
    case SQLITE_INTERRUPT:
        // lastError turns an interrupt caused by the statement clock into statementTimeoutError
        // before this point; any other interrupt still lands in Timeout.
        cat = C::Timeout;
        prefix = QStringLiteral("语句执行超时，已撤销");
        break;
    case SQLITE_FULL:
        cat = C::DiskFull;
        prefix = QStringLiteral("磁盘空间不足");
        break;
    case SQLITE_ERROR:
        // SQLITE_ERROR covers many failures, so the message text picks the category; the tests run
        // in order, so a message matching two of them takes the first.
        if (lower.contains(QLatin1String("no such table")) || lower.contains(QLatin1String("no such view"))) {
            cat = C::MissingTable;
            prefix = QStringLiteral("表或视图不存在");
        } else if (lower.contains(QLatin1String("no such column")) || lower.contains(QLatin1String("has no column"))) {
            cat = C::MissingField;
            prefix = QStringLiteral("字段不存在");
        } else if (lower.contains(QLatin1String("syntax error")) || lower.contains(QLatin1String("incomplete input"))
                   || lower.contains(QLatin1String("unrecognized token")) || lower.contains(QLatin1String("no such function"))
                   || lower.contains(QLatin1String("wrong number of arguments"))) {
            cat = C::Syntax;
            prefix = QStringLiteral("SQL 语句错误");
        } else if (lower.contains(QLatin1String("already exists"))) {
            // An object that already exists is put in the Constraint category, next to duplicate
            // keys.
            cat = C::Constraint;
            prefix = QStringLiteral("对象已存在");
        } else {
            prefix = QStringLiteral("SQL 语句执行失败");
        }
        break;
    default:
        break;
    }
    // The message is the prefix, a full-width colon, then SQLite's own text; the extended code and
    // the statement text go along unchanged.
    return DbError(cat, prefix + QStringLiteral("：") + message, code, sql);
}

DbError SqliteEngine::lastError(const QString &sql) const
{
    // Without a connection there is no sqlite3 error state to read.
    if (!m_db)
        return DbError(DbError::Category::Connect, QStringLiteral("数据库没有打开"), 0, sql);
    const int code = sqlite3_extended_errcode(m_db);
    // Only an interrupt seen while m_timedOut is set (the progress handler stopped the statement
    // at its deadline) becomes a timeout error carrying the configured limit.
    if ((code & 0xff) == SQLITE_INTERRUPT && m_timedOut)
        return statementTimeoutError(m_timeoutMs, sql, code);
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    // A write that the disk refused for want of space is a full disk, whichever call of the file
    // layer met it (SQLite reports some of them as I/O errors): the user is told to free space in
    // the database's folder, not that the database is broken.
    const bool noSpace = (code & 0xff) == SQLITE_FULL
        || ((code & 0xff) == SQLITE_IOERR && lw::isDiskFullError(sqlite3_system_errno(m_db)));
    if (noSpace) {
        // The folder is that of the path given to open, in native separators, e.g. C:\data for
        // C:\data\shop.db.
        const QString folder = QDir::toNativeSeparators(QFileInfo(m_path).absolutePath());
        DbError e(DbError::Category::DiskFull, QStringLiteral("磁盘空间不足【%1】：").arg(folder) + message, code, sql);
        // The user reads which disk to clear, without SQLite's English.
        e.setUserText(QStringLiteral("磁盘空间不足【%1】。请清理磁盘后重试。").arg(folder));
        return e;
    }
    return makeError(code, message, sql);
}

DbError SqliteEngine::statementError(const QString &sql)
{
    // Called after a statement's step failed: besides building the error it ends the unit of work
    // in m_levels when the failure has left SQLite without a transaction.
    const DbError e = lastError(sql);
    // Outside a unit of work recorded in m_levels the timeout error is returned as it is.
    if (e.category() == DbError::Category::Timeout && m_levels.open()) {
        // SQLite has already rolled the whole transaction back when it stopped a write; a stopped read
        // ends the unit of work the same way, so that both engines and both kinds of statement agree.
        if (!sqlite3_get_autocommit(m_db))
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // After abort, refusedAfterTimeout turns away later statements; the caller gets
        // m_levels.abortReason() rather than e itself.
        m_levels.abort(e);
        return m_levels.abortReason();
    }
    // sqlite3_get_autocommit is nonzero once no transaction is open, which is how a rollback done
    // by SQLite on its own shows.
    if (m_levels.open() && m_db && sqlite3_get_autocommit(m_db)) {
        // SQLite rolled the whole transaction back by itself (a full disk, an I/O error, no memory): the unit
        // of work is over, and its further statements must not run one by one outside it.
        m_levels.abort(e);
        return m_levels.abortReason();
    }
    return e;
}

bool SqliteEngine::refusedAfterTimeout(DbError *err) const
{
    // No aborted unit of work: err is left untouched and the statement may run.
    if (!m_levels.aborted())
        return false;
    if (err)
        *err = m_levels.abortReason();
    return true;
}

SqliteEngine::StatementClock::StatementClock(SqliteEngine &engine) : m_engine(engine)
{
    if (m_engine.m_deadlineActive)
        return;  // part of a statement already timed (Select .. Into, a write-back)
    // m_timedOut is cleared for each outermost statement, so an earlier timeout does not colour
    // this statement's error.
    m_engine.m_timedOut = false;
    // A limit of zero or less sets no deadline; m_owner stays false and the destructor leaves the
    // flag alone.
    if (m_engine.m_timeoutMs <= 0)
        return;
    m_owner = true;
    // The deadline is fixed here, e.g. a limit of 30000 ms started at t gives t + 30 s, and nested
    // clocks run against that same deadline.
    m_engine.m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_engine.m_timeoutMs);
    m_engine.m_deadlineActive = true;
}

SqliteEngine::StatementClock::~StatementClock()
{
    // Only the clock that set the deadline clears it, so an inner clock ending does not switch off
    // the outer statement's deadline.
    if (m_owner)
        m_engine.m_deadlineActive = false;
}

// Called by SQLite about every kProgressSteps virtual-machine steps; a nonzero return makes the
// running statement fail with SQLITE_INTERRUPT.
int SqliteEngine::progressHandler(void *engine)
{
    auto *e = static_cast<SqliteEngine *>(engine);
    // No active deadline, or one not yet reached, lets the statement go on.
    if (!e->m_deadlineActive || std::chrono::steady_clock::now() < e->m_deadline)
        return 0;
    // Set before returning 1 so that lastError can tell this interrupt from any other.
    e->m_timedOut = true;
    return 1;
}

bool SqliteEngine::open(const ConnectParams &params, DbError *err)
{
    // Any earlier connection is closed first, so one engine never holds two handles.
    close();
    const QString path = params.dataSource;
    // m_path is stored even when the open fails below.
    m_path = path;
    const QFileInfo fi(path);
    // A blank path, a missing file or a directory is refused before sqlite3 is asked, with the
    // path in the message.
    if (path.trimmed().isEmpty() || !fi.exists() || !fi.isFile()) {
        if (err)
            *err = DbError(DbError::Category::Connect, QStringLiteral("数据库文件不存在：%1").arg(path));
        return false;
    }
    // SQLITE_OPEN_CREATE is not among the flags; NOMUTEX opens the connection in multi-thread
    // mode, so it must be used by one thread at a time.
    const int flags = (params.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX;
    sqlite3 *db = nullptr;
    // sqlite3_open_v2 can hand back a handle even on failure; its message is read before the
    // handle is closed, and sqlite3_close_v2 accepts a null handle.
    int rc = sqlite3_open_v2(QFile::encodeName(fi.absoluteFilePath()).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        if (err)
            *err = makeError(rc, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString(), QString());
        sqlite3_close_v2(db);
        return false;
    }
    m_db = db;
    // Extended result codes let lastError and makeError see subcodes such as the I/O error kinds;
    // both take the primary code from the low byte.
    sqlite3_extended_result_codes(m_db, 1);
    // "x" is a name, as on the server: a misspelt column is an error, never quietly the text x.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(m_db, params.busyTimeoutMs >= 0 ? params.busyTimeoutMs : kBusyTimeoutMs);
    // Reading the schema tells a database from any other file.
    rc = sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Read before close(), which nulls m_db and would leave lastError nothing to read.
        const DbError e = lastError(QString());
        close();
        // A NotADatabase error is rewritten to name the path, keeping SQLite's engine code; any
        // other error, a Busy one for instance, is passed on as it is.
        if (err) {
            *err = (e.category() == DbError::Category::NotADatabase)
                ? DbError(DbError::Category::NotADatabase, QStringLiteral("文件不是有效的数据库：%1").arg(path), e.engineCode())
                : e;
        }
        return false;
    }
    // Foreign-key checks are switched off for this connection.
    sqlite3_exec(m_db, "PRAGMA foreign_keys=OFF", nullptr, nullptr, nullptr);
    // Only for a connection that can write the file: a read-only open, or a file SQLite opened
    // read-only, keeps its journal settings.
    if (!params.readOnly && !sqlite3_db_readonly(m_db, "main")) {
        // WAL where the file and its folder allow it; the rollback journal otherwise. Every commit is
        // flushed to the disk before it returns (FULL): a record or bill the user was told is saved is
        // still there after a power cut. NORMAL would flush only at checkpoints, and the last commits
        // before the cut could vanish. A save or a run is one transaction, so this is one flush each.
        sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(m_db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    // A zero or negative statementTimeoutMs turns the statement clock off: StatementClock then
    // sets no deadline.
    m_timeoutMs = params.statementTimeoutMs > 0 ? params.statementTimeoutMs : 0;
    // Installed even without a limit; the handler returns 0 whenever no deadline is active.
    sqlite3_progress_handler(m_db, kProgressSteps, &SqliteEngine::progressHandler, this);
    QString fnError;
    // On failure the connection is closed again and fnError's text goes into the message.
    if (!registerAccessFunctions(m_db, &fnError)) {
        close();
        if (err)
            *err = DbError(DbError::Category::Connect, QStringLiteral("无法注册 SQL 函数：%1").arg(fnError));
        return false;
    }
    // The key is taken after a successful open; an empty key leaves the file out of the list, and
    // close then removes nothing.
    m_heldKey = heldFileKey(fi.absoluteFilePath());
    if (!m_heldKey.isEmpty()) {
        const std::lock_guard<std::mutex> lock(heldFilesMutex());
        heldFiles().append(m_heldKey);
    }
    return true;
}

void SqliteEngine::close()
{
    // Plans and cached statements are finalized before sqlite3_close_v2 so that the handle is not
    // left waiting on live statements.
    dropInsertPlan();
    dropUpdatePlan();
    dropStatementCache();
    m_tables.clear();
    // Any unit of work, aborted or not, is forgotten, with the deadline, the spoiled flag and the
    // ids reserved inside a transaction.
    m_levels.ended();
    m_deadlineActive = false;
    m_spoiled = false;
    m_reservedIds.clear();
    if (m_db) {
        // SQLite rolls back a transaction still open on the handle when it closes.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    if (!m_heldKey.isEmpty()) {
        const std::lock_guard<std::mutex> lock(heldFilesMutex());
        // removeOne takes out a single entry, so another connection to the same file keeps it
        // listed.
        heldFiles().removeOne(m_heldKey);
        m_heldKey.clear();
    }
}

QString SqliteEngine::connectString(const ConnectParams &params) const
{
    // Only the data source goes into the text; the other parameters are not shown.
    return QStringLiteral("Provider=SQLite;Data Source=%1").arg(params.dataSource);
}

// Returns a statement for exactly one SQL statement. With cache set, a statement of the same text
// already in m_cache is returned and stays owned by the cache (given back with finishStmt(stmt,
// true)); without it the caller owns the statement and finalizes it.
sqlite3_stmt *SqliteEngine::prepare(const QString &sql, DbError *err, bool cache)
{
    if (!m_db) {
        if (err)
            *err = DbError(DbError::Category::Connect, QStringLiteral("数据库没有打开"), 0, sql);
        return nullptr;
    }
    if (cache) {
        // A hit returns the very same sqlite3_stmt, so its earlier user must have given it back
        // with finishStmt first.
        if (sqlite3_stmt **hit = m_cache.find(sql))
            return *hit;
    }
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    // SQLITE_PREPARE_PERSISTENT marks a statement that will be kept and reused; the byte length
    // spares a scan for the terminator.
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), cache ? SQLITE_PREPARE_PERSISTENT : 0,
                                      &stmt, &tail);
    if (rc != SQLITE_OK) {
        if (err)
            *err = lastError(sql);
        // sqlite3_finalize accepts the null statement a failed prepare usually leaves.
        sqlite3_finalize(stmt);
        return nullptr;
    }
    // A text of only blanks or comments prepares without error but gives no statement.
    if (!stmt) {
        if (err)
            *err = DbError(DbError::Category::Syntax, QStringLiteral("SQL 语句错误：空的语句"), 0, sql);
        return nullptr;
    }
    // One statement per text: anything after it other than blanks and comments is refused.
    if (tail && *tail) {
        // Leading semicolons are skipped, so 'SELECT 1;;' and 'SELECT 1; -- note' pass while
        // 'SELECT 1; DROP TABLE t' is refused.
        QString rest = QString::fromUtf8(tail).trimmed();
        while (rest.startsWith(QLatin1Char(';')))
            rest = rest.mid(1).trimmed();
        if (!rest.isEmpty() && !rest.startsWith(QLatin1String("--"))) {
            sqlite3_finalize(stmt);
            if (err)
                *err = DbError(DbError::Category::Syntax, QStringLiteral("SQL 语句错误：一次只能执行一条语句"), 0, sql);
            return nullptr;
        }
    }
    // Only a statement that passed every check above is put in the cache.
    if (cache) {
        // The least recently used statement makes room (callers hold at most two at a time, and the one
        // just used is the most recent).
        if (const auto evicted = m_cache.insert(sql, stmt))
            sqlite3_finalize(*evicted);
    }
    return stmt;
}

// The flag must match how prepare was called: a cached statement is reset and its bindings cleared
// for its next user, an uncached one is finalized; finalizing a cached one would leave the cache
// holding a dead handle.
void SqliteEngine::finishStmt(sqlite3_stmt *stmt, bool cached)
{
    if (!stmt)
        return;
    if (cached) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    } else {
        sqlite3_finalize(stmt);
    }
}

// The number of values must equal the statement's parameter count, e.g. two ? marks and three
// values is a Syntax error naming 2 and 3; values then bind to ?1, ?2 and so on in order.
bool SqliteEngine::bindAll(sqlite3_stmt *stmt, const QVariantList &params, const QString &sql, DbError *err)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != params.size()) {
        if (err)
            *err = DbError(DbError::Category::Syntax,
                           QStringLiteral("SQL 语句错误：需要 %1 个参数，给了 %2 个").arg(expected).arg(params.size()), 0, sql);
        return false;
    }
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, hence i + 1.
        const int rc = bindValue(stmt, i + 1, params[i]);
        if (rc != SQLITE_OK) {
            if (err)
                *err = lastError(sql);
            return false;
        }
    }
    return true;
}

// Picks the sqlite3_bind_* call by the QVariant's type and returns its SQLite result code; an
// invalid QVariant binds NULL.
int SqliteEngine::bindValue(sqlite3_stmt *stmt, int index, const QVariant &v, bool valueOutlivesStep)
{
    if (!v.isValid())
        return sqlite3_bind_null(stmt, index);
    switch (v.typeId()) {
    case QMetaType::Bool:
        // true is bound as -1 and false as 0.
        return sqlite3_bind_int(stmt, index, v.toBool() ? -1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer type is bound as a 64-bit integer through toLongLong.
        return sqlite3_bind_int64(stmt, index, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since b is destroyed when this case
        // returns.
        return sqlite3_bind_blob64(stmt, index, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        // Dates and times are bound as the text valuetext::dateStorageText makes of them; an empty
        // text binds NULL instead.
        const QByteArray t = valuetext::dateStorageText(v).toUtf8();
        return t.isEmpty() ? sqlite3_bind_null(stmt, index)
                           : sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT,
                                                 SQLITE_UTF8);
    }
    case QMetaType::QString: {
        // The QString is read where the QVariant holds it, so no copy of the string is made at
        // this point.
        const QString &s = *static_cast<const QString *>(v.constData());
        // A text that stays alive until the statement has run is bound where it is, without a copy.
        if (valueOutlivesStep)
            return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_STATIC);
        const QByteArray t = s.toUtf8();
        return sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    default: {
        // Any other type binds as its QVariant::toString text, copied.
        const QByteArray t = v.toString().toUtf8();
        return sqlite3_bind_text64(stmt, index, t.constData(), sqlite3_uint64(t.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

bool SqliteEngine::runSimple(const QString &sql, DbError *err)
{
    // Used by begin, commit, rollback and the savepoint functions; it skips the timeout and
    // spoiled checks and the statement clock that exec applies.
    return execStatement(sql, {}, nullptr, err);
}

// True, with err filled, while a write failed earlier in a still-open transaction; once SQLite
// reports no transaction the flag is dropped and the statement may run.
bool SqliteEngine::refuseWhenSpoiled(const QString &sql, DbError *err)
{
    if (!m_spoiled)
        return false;
    if (!m_db || sqlite3_get_autocommit(m_db)) {
        m_spoiled = false;  // the transaction has ended meanwhile
        return false;
    }
    if (err)
        *err = sqliteSpoiledError(sql);
    return true;
}

void SqliteEngine::noteFailedWrite()
{
    // Outside a transaction a failed write spoils nothing: each statement is its own transaction
    // then.
    if (m_db && !sqlite3_get_autocommit(m_db))
        m_spoiled = true;
}

bool SqliteEngine::exec(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err)
{
    // Checked in order, an aborted unit of work first, then a spoiled transaction; only then does
    // the clock start, so a refused statement sets no deadline.
    if (refusedAfterTimeout(err) || refuseWhenSpoiled(sql, err))
        return false;
    StatementClock clock(*this);
    if (execStatement(sql, params, rowsAffected, err))
        return true;
    // The transaction is marked spoiled only when isRowWrite accepts the statement text.
    if (isRowWrite(sql))
        noteFailedWrite();
    return false;
}

// Prepare, bind, step to the end and finish, with the statement cached unless it changes the
// schema.
bool SqliteEngine::execStatement(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err)
{
    const bool schemaChange = SqlDialect::isSchemaStatement(sql);
    // Schema statements are not worth caching (and invalidate the cache's statements anyway).
    const bool cache = !schemaChange;
    // Date texts headed for date columns, in their one stored form (or refused).
    QVariantList normalised;
    // Skipped for schema statements and empty parameter lists; normaliseDates fills normalised
    // only when some value changes, so otherwise the caller's list is bound.
    if (!params.isEmpty() && !schemaChange && !normaliseDates(sql, params, &normalised, err))
        return false;
    const QVariantList &bound = normalised.isEmpty() ? params : normalised;
    sqlite3_stmt *stmt = prepare(sql, err, cache);
    if (!stmt)
        return false;
    if (!bindAll(stmt, bound, sql, err)) {
        finishStmt(stmt, cache);
        return false;
    }
    int rc;
    // Returned rows are stepped past without being read, so a statement that returns rows still
    // runs to SQLITE_DONE.
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const DbError e = statementError(sql);
        if (err)
            *err = e;
        finishStmt(stmt, cache);
        return false;
    }
    if (rowsAffected)
        *rowsAffected = sqlite3_changes64(m_db);
    finishStmt(stmt, cache);
    // Run after finishStmt; forgetSchema finalizes every cached statement and plan prepared before
    // the schema changed.
    if (schemaChange)
        forgetSchema();
    return true;
}

// The date parameter indexes of a statement text are worked out once and kept in m_dateParams,
// empty lists included, so later runs of the same text cost one lookup before the texts are
// checked.
bool SqliteEngine::normaliseDates(const QString &sql, const QVariantList &params, QVariantList *out, DbError *err)
{
    const std::vector<int> *dateParams = m_dateParams.find(sql);
    if (!dateParams) {
        std::vector<int> found;
        QString table;
        std::vector<ParamTarget> targets;
        // directParamTargets names the table and which ? marks are a column's whole value; a
        // statement it does not recognise leaves found empty.
        if (directParamTargets(sql, &table, &targets) && !targets.empty()) {
            QStringList dateColumns;
            sqlite3_stmt *st = nullptr;
            if (sqlite3_prepare_v2(m_db, "SELECT name, type FROM pragma_table_info(?)", -1, &st, nullptr) == SQLITE_OK) {
                const QByteArray name = table.toUtf8();
                sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
                while (sqlite3_step(st) == SQLITE_ROW)
                    if (isDateColumnType(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)))))
                        dateColumns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            }
            sqlite3_finalize(st);
            // Column names compare without case, e.g. a target written OrderDate matches a column
            // declared orderdate.
            for (const ParamTarget &t : targets)
                if (dateColumns.contains(t.column, Qt::CaseInsensitive))
                    found.push_back(t.param);
        }
        // Looked up again after the insert so that dateParams points at the cached list and not at
        // the local vector.
        m_dateParams.insert(sql, found);
        dateParams = m_dateParams.find(sql);
    }
    for (int p : *dateParams) {
        // An index past the end is skipped here; bindAll reports the count mismatch later.
        if (p >= params.size() || params[p].typeId() != QMetaType::QString)
            continue;  // null, numbers and QDate/QDateTime values are bound as they are
        const QString text = params[p].toString();
        QString stored;
        // A text that is no date fails the whole statement as a Conversion error before it is
        // prepared, so nothing is written.
        if (!storedDateText(text, &stored)) {
            if (err)
                *err = DbError(DbError::Category::Conversion, QStringLiteral("数据类型不匹配：“%1”不是日期").arg(text), 0, sql);
            return false;
        }
        // The copy is made on the first change only, e.g. '2024/1/5' becoming '2024-01-05' copies
        // params once, and later changes edit that copy.
        if (stored != text) {
            if (out->isEmpty())
                *out = params;
            (*out)[p] = stored;
        }
    }
    return true;
}

void SqliteEngine::dropStatementCache()
{
    // Each statement is finalized as the cache lets go of it.
    m_cache.clear([](sqlite3_stmt *s) { sqlite3_finalize(s); });
}

void SqliteEngine::dropInsertPlan()
{
    // sqlite3_finalize ignores null, so a plan without a reread statement, or one never prepared,
    // is dropped the same way.
    sqlite3_finalize(m_insertPlan.insert);
    sqlite3_finalize(m_insertPlan.reread);
    m_insertPlan = InsertPlan();
}

void SqliteEngine::dropUpdatePlan()
{
    sqlite3_finalize(m_updatePlan.stmt);
    m_updatePlan = UpdatePlan();
}

// Everything derived from the schema goes; the lists in m_dateParams hold no SQLite resources,
// hence the empty callback.
void SqliteEngine::forgetSchema()
{
    dropInsertPlan();
    dropUpdatePlan();
    m_tables.clear();
    m_dateParams.clear([](std::vector<int> &) {});
    dropStatementCache();
}

// Returns the columns, primary key in key order, rowid alias and WITHOUT ROWID flag of a
// main-database table, cached under its lower-cased name; a failed read goes back through
// m_tableMiss uncached. The reference is good only until m_tables or m_tableMiss changes.
const SqliteEngine::TableInfo &SqliteEngine::tableInfo(const QString &table)
{
    const QString key = table.toLower();
    auto it = m_tables.find(key);
    if (it != m_tables.end())
        return it.value();
    TableInfo info;
    sqlite3_stmt *stmt = nullptr;
    const QByteArray q = QStringLiteral("PRAGMA main.table_info(%1)").arg(sqlName(table)).toUtf8();
    int rc = sqlite3_prepare_v2(m_db, q.constData(), int(q.size()), &stmt, nullptr);
    if (rc == SQLITE_OK) {
        QList<QPair<int, QString>> pk;
        QString firstPkType;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)));
            info.columns << name;
            // Column 5 of table_info is the column's 1-based place in the primary key, 0 outside
            // it; column 2 is its declared type.
            const int pkOrder = sqlite3_column_int(stmt, 5);
            if (pkOrder > 0) {
                pk.append({pkOrder, name});
                firstPkType = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 2)));
            }
        }
        // Sorting the (place, name) pairs keeps a key declared PRIMARY KEY (b, a) in that order.
        std::sort(pk.begin(), pk.end());
        for (const auto &p : pk)
            info.pk << p.second;
        // Only a single-column key declared INTEGER (any case) aliases the rowid; INT or BIGINT
        // does not.
        if (info.pk.size() == 1 && firstPkType.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0)
            info.rowidAlias = info.pk.front();
        // table_info gives no rows for a missing table, so a table with no columns is not valid.
        info.valid = !info.columns.isEmpty();
    }
    sqlite3_finalize(stmt);
    // A schema that could not be read just now (the disk full while a hot journal waits to be rolled back, a
    // lock) is not remembered as a missing table: the next record set asks again.
    if (rc != SQLITE_DONE && !info.valid)
        return m_tableMiss = info;
    if (info.valid) {
        // A table declared WITHOUT ROWID has no rowid to fall back on (nor an alias of it).
        const QByteArray probe = QStringLiteral("SELECT _rowid_ FROM main.%1 LIMIT 0").arg(sqlName(table)).toUtf8();
        sqlite3_stmt *p = nullptr;
        // A failed prepare of the _rowid_ probe is taken as a table without rowid; the probe is
        // never stepped.
        info.withoutRowid = sqlite3_prepare_v2(m_db, probe.constData(), int(probe.size()), &p, nullptr) != SQLITE_OK;
        sqlite3_finalize(p);
        if (info.withoutRowid)
            info.rowidAlias.clear();
    }
    // Stored under the lower-cased name; the returned reference points into m_tables.
    return m_tables.insert(key, info).value();
}

// Decides whether rows of a SELECT can be written back. Every table column must come from one
// main-database table; the key is its full primary key when selected, else the rowid (wantRowid
// set). A failure before the table is found leaves writeTable empty; the last one leaves it set
// with readOnlyReason.
void SqliteEngine::decideWriteBack(sqlite3_stmt *stmt, RowSet &rs, bool *wantRowid)
{
    *wantRowid = false;
    QString table;
    for (int c = 0; c < rs.columnCount(); ++c) {
        const Column &col = rs.columns[std::size_t(c)];
        // Expression columns have no source table; they are skipped here and later stay
        // unwritable.
        if (col.table.isEmpty())
            continue;
        const char *dbName = sqlite3_column_database_name(stmt, c);
        // A column from the temp database or an attached one makes the whole set read-only.
        if (!dbName || qstrcmp(dbName, "main") != 0) {
            rs.readOnlyReason = QStringLiteral("记录集的字段来自临时表或附加的数据库");
            return;
        }
        if (table.isEmpty()) {
            table = col.table;
        } else if (table.compare(col.table, Qt::CaseInsensitive) != 0) {
            rs.readOnlyReason = QStringLiteral("记录集的字段来自多个表");
            return;
        }
    }
    if (table.isEmpty()) {
        rs.readOnlyReason = QStringLiteral("记录集的字段都是表达式");
        return;
    }
    const TableInfo &info = tableInfo(table);
    if (!info.valid) {
        rs.readOnlyReason = QStringLiteral("找不到表 %1").arg(table);
        return;
    }
    rs.writeTable = table;
    // A column is writable when it comes from the chosen table, whatever name it has in the
    // result.
    for (Column &col : rs.columns)
        col.writable = !col.table.isEmpty() && col.table.compare(table, Qt::CaseInsensitive) == 0;
    // The key: the primary key when every part of it is in the select.
    std::vector<int> key;
    for (const QString &pkCol : info.pk) {
        int found = -1;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const Column &col = rs.columns[std::size_t(c)];
            // Matched through origin, so 'SELECT id AS k' still supplies key column id.
            if (col.writable && col.origin.compare(pkCol, Qt::CaseInsensitive) == 0) {
                found = c;
                break;
            }
        }
        // One missing key part drops the whole key, e.g. key (a, b) with only a selected falls
        // back to the rowid.
        if (found < 0) {
            key.clear();
            break;
        }
        key.push_back(found);
    }
    if (!info.pk.isEmpty() && !key.empty()) {
        rs.keyColumns = key;
        for (int k : key)
            rs.columns[std::size_t(k)].isKey = true;
        return;
    }
    // A rowid table whose full key is not selected gets the rowid added by queryStatement.
    if (!info.withoutRowid) {
        *wantRowid = true;
        return;
    }
    rs.readOnlyReason = QStringLiteral("记录集不含表 %1 的主键").arg(table);
}

// Steps the statement to the end, adding each cell to rs by its storage class; false when the step
// ends on anything but SQLITE_DONE, with the rows read so far left in rs.
bool SqliteEngine::fillRowSet(sqlite3_stmt *stmt, RowSet &rs)
{
    const int n = rs.columnCount();
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rs.beginRow();
        for (int c = 0; c < n; ++c) {
            // The cell's value taken once and read directly: each sqlite3_column_* call takes and leaves the
            // connection's mutex again, and a text cell needed three of them. The row is read here, on the
            // thread that stepped it, before the next step.
            sqlite3_value *v = sqlite3_column_value(stmt, c);
            switch (sqlite3_value_type(v)) {
            case SQLITE_INTEGER:
                rs.addInt(sqlite3_value_int64(v));
                break;
            case SQLITE_FLOAT:
                rs.addReal(sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
                // sqlite3_value_text is called before sqlite3_value_bytes, so the byte count is
                // that of the UTF-8 text the pointer refers to.
                rs.addText(p, sqlite3_value_bytes(v));
                break;
            }
            case SQLITE_BLOB: {
                const void *p = sqlite3_value_blob(v);
                rs.addBlob(p, sqlite3_value_bytes(v));
                break;
            }
            default:
                // NULL and any other storage class become a null cell.
                rs.addNull();
                break;
            }
        }
    }
    return rc == SQLITE_DONE;
}

namespace {

// The statement with the rowid put first in its select list, when it is a plain SELECT of one level.
QString withRowidColumn(const QString &sql)
{
    // Tokens are walked with a nesting depth, so words inside parentheses (subqueries, function
    // calls) are not checked.
    const std::vector<SqlDialect::Token> tokens = SqlDialect::tokenize(sql);
    int depth = 0;
    int insertAt = -1;
    bool first = true;
    for (const SqlDialect::Token &t : tokens) {
        using K = SqlDialect::Token::Kind;
        if (t.kind == K::Space || t.kind == K::Comment)
            continue;
        if (t.kind == K::LParen) {
            ++depth;
            continue;
        }
        if (t.kind == K::RParen) {
            --depth;
            continue;
        }
        if (first) {
            first = false;
            // The first real token must be SELECT; a WITH, a VALUES or anything else gives the
            // empty text.
            if (!t.isWord(u"select"))
                return QString();
            // The insertion point is just after SELECT, so 'SELECT a, b FROM t' becomes 'SELECT
            // _rowid_ AS lw_rowid_, a, b FROM t'.
            insertAt = t.pos + int(t.text.size());
            continue;
        }
        // At the outer level these words make an output row something other than one table row, so
        // no rowid is added.
        if (depth == 0
            && (t.isWord(u"distinct") || t.isWord(u"group") || t.isWord(u"union") || t.isWord(u"except")
                || t.isWord(u"intersect") || t.isWord(u"having") || t.isWord(u"window")))
            return QString();
    }
    // insertAt stays -1 for a text with no tokens.
    if (insertAt < 0)
        return QString();
    return sql.left(insertAt) + QStringLiteral(" _rowid_ AS lw_rowid_,") + sql.mid(insertAt);
}

void describeSqliteColumns(sqlite3_stmt *stmt, RowSet &rs)
{
    // Fills rs.columns with each result column's name, declared type, ADO type and size, source
    // table and origin column; table and origin are empty for an expression.
    const int n = sqlite3_column_count(stmt);
    rs.columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        Column &col = rs.columns[std::size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char *decl = sqlite3_column_decltype(stmt, c);
        col.declaredType = decl ? QString::fromUtf8(decl) : QString();
        int size = 0;
        // adoTypeFromDeclared maps the declared text to an ADO type and a defined size; an
        // expression column passes an empty text.
        col.adoType = adoTypeFromDeclared(col.declaredType, &size);
        col.definedSize = size;
        const char *table = sqlite3_column_table_name(stmt, c);
        const char *origin = sqlite3_column_origin_name(stmt, c);
        col.table = table ? QString::fromUtf8(table) : QString();
        col.origin = origin ? QString::fromUtf8(origin) : QString();
    }
}

} // namespace

std::shared_ptr<RowSet> SqliteEngine::query(const QString &sql, const QVariantList &params, DbError *err)
{
    // As in exec: the refusal checks come first, then a clock around queryStatement; a failed
    // statement that isRowWrite accepts marks the transaction spoiled.
    if (refusedAfterTimeout(err) || refuseWhenSpoiled(sql, err))
        return nullptr;
    StatementClock clock(*this);
    std::shared_ptr<RowSet> rs = queryStatement(sql, params, err);
    if (!rs && isRowWrite(sql))
        noteFailedWrite();
    return rs;
}

std::shared_ptr<RowSet> SqliteEngine::queryStatement(const QString &sql, const QVariantList &params, DbError *err)
{
    // Given back with finishStmt(stmt, true) on every path below, as a cached statement.
    sqlite3_stmt *stmt = prepare(sql, err);
    if (!stmt)
        return nullptr;
    auto rs = std::make_shared<RowSet>();
    describeSqliteColumns(stmt, *rs);
    bool wantRowid = false;
    // A statement that writes, or returns no columns, is not examined and never gets a write
    // table.
    if (sqlite3_stmt_readonly(stmt) && rs->columnCount() > 0)
        decideWriteBack(stmt, *rs, &wantRowid);
    if (wantRowid) {
        // Fetch the rowid as a hidden first column so that rows can be written back.
        const QString withRowid = withRowidColumn(sql);
        sqlite3_stmt *s2 = withRowid.isEmpty() ? nullptr : prepare(withRowid, nullptr);
        // The rewritten statement is taken only if it has exactly one more column and that first
        // column comes from the write table, which rules out a rewrite that changed what the
        // select reads.
        if (s2 && sqlite3_column_count(s2) == rs->columnCount() + 1 && sqlite3_column_table_name(s2, 0)
            && rs->writeTable.compare(QString::fromUtf8(sqlite3_column_table_name(s2, 0)), Qt::CaseInsensitive) == 0) {
            auto rs2 = std::make_shared<RowSet>();
            describeSqliteColumns(s2, *rs2);
            // Column c of the new set is column c - 1 of the old one, so each writable flag moves
            // up one place.
            for (int c = 1; c < rs2->columnCount(); ++c)
                rs2->columns[std::size_t(c)].writable = rs->columns[std::size_t(c - 1)].writable;
            Column &hidden = rs2->columns[0];
            hidden.hidden = true;
            hidden.isKey = true;
            // The hidden rowid column is the key, read as BigInt and never written.
            hidden.adoType = AdoType::BigInt;
            hidden.writable = false;
            rs2->writeTable = rs->writeTable;
            rs2->keyIsRowid = true;
            rs2->keyColumns = {0};
            rs = rs2;
            // The row set now reads from s2; the first statement stays in the cache, never
            // stepped.
            stmt = s2;
        } else {
            if (s2)
                finishStmt(s2, true);
            // When the rowid cannot be added the set is read-only, with the same reason as a table
            // without its key selected.
            rs->readOnlyReason = QStringLiteral("记录集不含表 %1 的主键").arg(rs->writeTable);
            rs->writeTable.clear();
            for (Column &col : rs->columns)
                col.writable = false;
        }
    }
    rs->columnsDone();
    // sqlite3_sql gives the text actually run, the rewritten one when the rowid was added, so a
    // binding error shows that text.
    const QString ranSql = QString::fromUtf8(sqlite3_sql(stmt));
    if (!bindAll(stmt, params, ranSql, err)) {
        finishStmt(stmt, true);
        return nullptr;
    }
    const bool ok = fillRowSet(stmt, *rs);
    if (!ok) {
        // The step error is reported with the caller's text, not the rewritten one.
        const DbError e = statementError(sql);
        if (err)
            *err = e;
        finishStmt(stmt, true);
        return nullptr;
    }
    finishStmt(stmt, true);
    rs->rowsDone();
    return rs;
}

// Creates table from the result columns of selectSql and fills it with its rows, both inside
// savepoint lw_select_into, so a failure leaves neither the table nor part of its rows;
// rowsWritten is 0 on every failure.
bool SqliteEngine::selectInto(const QString &table, const QString &selectSql, const QVariantList &params,
                              qint64 *rowsWritten, DbError *err)
{
    if (rowsWritten)
        *rowsWritten = 0;
    if (refusedAfterTimeout(err) || refuseWhenSpoiled(selectSql, err))
        return false;
    // This clock owns the deadline, so the CREATE and INSERT run through exec share one limit
    // instead of starting a fresh one each.
    StatementClock clock(*this);
    // The new table takes the declared types and collations of the columns it copies.
    sqlite3_stmt *stmt = prepare(selectSql, err, false);
    if (!stmt)
        return false;
    QStringList defs;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c) {
        QString def = sqlName(QString::fromUtf8(sqlite3_column_name(stmt, c)));
        const char *decl = sqlite3_column_decltype(stmt, c);
        // A column without a declared type, an expression for instance, gets no type in the new
        // table.
        if (decl && *decl)
            def += QLatin1Char(' ') + QString::fromUtf8(decl);
        const char *t = sqlite3_column_table_name(stmt, c);
        const char *o = sqlite3_column_origin_name(stmt, c);
        const char *d = sqlite3_column_database_name(stmt, c);
        if (t && o) {
            const char *declType = nullptr, *collation = nullptr;
            int notNull = 0, primaryKey = 0, autoinc = 0;
            // sqlite3_table_column_metadata gives the source column's collation; BINARY, SQLite's
            // default, is left out, so only one such as NOCASE is written.
            if (sqlite3_table_column_metadata(m_db, d, t, o, &declType, &collation, &notNull, &primaryKey, &autoinc)
                    == SQLITE_OK
                && collation && qstrcmp(collation, "BINARY") != 0)
                def += QStringLiteral(" COLLATE ") + QString::fromUtf8(collation);
        }
        defs << def;
    }
    sqlite3_finalize(stmt);
    // Caller quotes are stripped, then the name quoted again, so [New] and "New" both create
    // "New".
    const QString target = sqlName(sqlBareName(table));
    const QString sp = QStringLiteral("lw_select_into");
    if (!savepoint(sp, err))
        return false;
    // The INSERT runs only if CREATE succeeded; params bind to the marks of selectSql, now inside
    // the INSERT.
    const bool ok = exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(target, defs.join(QStringLiteral(", "))), {}, nullptr, err)
        && exec(QStringLiteral("INSERT INTO %1 %2").arg(target, selectSql), params, rowsWritten, err);
    if (!ok) {
        // Rolling back to the savepoint undoes the CREATE too, as SQLite schema changes are
        // transactional; its own error is not reported.
        rollbackToSavepoint(sp, nullptr);
        if (rowsWritten)
            *rowsWritten = 0;
        return false;
    }
    if (!releaseSavepoint(sp, err)) {
        if (rowsWritten)
            *rowsWritten = 0;
        return false;
    }
    return true;
}

// One ? per key column in keyColumns order, e.g. '"a" = ? AND "b" = ?', or '_rowid_ = ?' for a
// rowid key; callers bind the key values in that same order.
QString SqliteEngine::whereKey(const RowSet &rs) const
{
    QStringList parts;
    if (rs.keyIsRowid) {
        parts << QStringLiteral("_rowid_ = ?");
    } else {
        for (int k : rs.keyColumns)
            parts << sqlName(rs.columns[std::size_t(k)].origin) + QStringLiteral(" = ?");
    }
    return parts.join(QStringLiteral(" AND "));
}

bool SqliteEngine::insertRow(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values,
                             QVariantList *rowOut, DbError *err)
{
    // The spoiled check runs here; the timeout check and the clock are in insertRowStatement, and
    // any failure of it marks the transaction spoiled.
    if (refuseWhenSpoiled(rs.writeTable, err))
        return false;
    if (insertRowStatement(rs, cols, values, rowOut, err))
        return true;
    noteFailedWrite();
    return false;
}

// Inserts one row through m_insertPlan, rebuilt only when the row set or the list of given columns
// changes, and fills rowOut with the new row: reread by _rowid_ when a writable column was left
// out, otherwise the new rowid in its key or alias column.
bool SqliteEngine::insertRowStatement(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values,
                                      QVariantList *rowOut, DbError *err)
{
    if (!m_db) {
        if (err)
            *err = DbError(DbError::Category::Connect, QStringLiteral("数据库没有打开"));
        return false;
    }
    if (refusedAfterTimeout(err))
        return false;
    StatementClock clock(*this);
    InsertPlan &plan = m_insertPlan;
    // The plan is reused by consecutive inserts of the same set and columns, so entering ten rows
    // with the same columns prepares the INSERT once.
    if (plan.rowSet != rs.serial || plan.cols != cols || !plan.insert) {
        dropInsertPlan();
        const QString table = sqlName(rs.writeTable);
        QString sql;
        if (cols.empty()) {
            // With no columns given every column takes its default.
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
        } else {
            QStringList names, marks;
            for (int c : cols) {
                names << sqlName(rs.columns[std::size_t(c)].origin);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        sqlite3_stmt *ins = prepare(sql, err, false);
        if (!ins)
            return false;
        // Read after the INSERT prepared, which it only does for an existing table.
        const TableInfo &info = tableInfo(rs.writeTable);
        plan.rowSet = rs.serial;
        plan.cols = cols;
        plan.insert = ins;
        plan.withoutRowid = info.withoutRowid;
        // The rowid alone tells the new row when every other column was given.
        bool needReread = false;
        for (int c = 0; c < rs.columnCount(); ++c) {
            const Column &col = rs.columns[std::size_t(c)];
            // The hidden rowid column is filled from sqlite3_last_insert_rowid, never reread.
            if (col.hidden && col.isKey)
                continue;
            // A writable INTEGER PRIMARY KEY column the caller left out gets the new rowid itself,
            // so it alone needs no reread.
            if (col.writable && !info.rowidAlias.isEmpty() && col.origin.compare(info.rowidAlias, Qt::CaseInsensitive) == 0
                && std::find(cols.begin(), cols.end(), c) == cols.end()) {
                plan.aliasCol = c;
                continue;
            }
            // Any other writable column left out may hold a value the caller did not give, so the
            // row must be read back.
            if (col.writable && std::find(cols.begin(), cols.end(), c) == cols.end())
                needReread = true;
        }
        // A WITHOUT ROWID table has no rowid to find the new row by, so it is never reread.
        if (needReread && !info.withoutRowid) {
            QStringList select;
            // The reread's columns line up one to one with the row set's: rowid for the hidden
            // key, the column for a writable one, NULL for any other.
            for (const Column &col : rs.columns) {
                if (col.hidden && col.isKey)
                    select << QStringLiteral("_rowid_");
                else if (col.writable)
                    select << sqlName(col.origin);
                else
                    select << QStringLiteral("NULL");
            }
            plan.reread = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE _rowid_ = ?").arg(select.join(QStringLiteral(", ")), table),
                                  err, false);
            if (!plan.reread) {
                dropInsertPlan();
                return false;
            }
        }
    }
    for (int i = 0; i < values.size(); ++i) {
        // Bound in place (valueOutlivesStep true): the texts in values belong to the caller and
        // live through the step below.
        if (bindValue(plan.insert, i + 1, values[i], true) != SQLITE_OK) {
            if (err)
                *err = lastError(QString::fromUtf8(sqlite3_sql(plan.insert)));
            sqlite3_reset(plan.insert);
            return false;
        }
    }
    const int rc = sqlite3_step(plan.insert);
    // On a failed step the bindings are cleared too, so no pointer into values stays in the plan.
    if (rc != SQLITE_DONE) {
        const DbError e = statementError(QString::fromUtf8(sqlite3_sql(plan.insert)));
        if (err)
            *err = e;
        sqlite3_reset(plan.insert);
        sqlite3_clear_bindings(plan.insert);
        return false;
    }
    sqlite3_reset(plan.insert);
    // The texts were bound in place: the statement lets go of them before the caller's values go.
    sqlite3_clear_bindings(plan.insert);
    if (!rowOut)
        return true;
    // A WITHOUT ROWID table reports 0, as sqlite3_last_insert_rowid would still hold the rowid of
    // some earlier insert.
    const qint64 rowid = plan.withoutRowid ? 0 : sqlite3_last_insert_rowid(m_db);
    rowOut->clear();
    if (!plan.reread) {
        for (int c = 0; c < rs.columnCount(); ++c) {
            const Column &col = rs.columns[std::size_t(c)];
            // Without a reread the rowid goes to the hidden key column and to the alias column
            // left out; every other cell is null.
            if (!plan.withoutRowid && ((col.hidden && col.isKey) || c == plan.aliasCol))
                rowOut->append(QVariant(qlonglong(rowid)));
            else
                rowOut->append(QVariant());
        }
        return true;
    }
    sqlite3_stmt *stmt = plan.reread;
    // Each use binds the new rowid, replacing the previous insert's.
    sqlite3_bind_int64(stmt, 1, rowid);
    // When the step gives no row, rowOut is left empty.
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const int n = sqlite3_column_count(stmt);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                rowOut->append(QVariant(qlonglong(sqlite3_column_int64(stmt, c))));
                break;
            case SQLITE_FLOAT:
                rowOut->append(QVariant(sqlite3_column_double(stmt, c)));
                break;
            case SQLITE_TEXT:
                rowOut->append(QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                                          sqlite3_column_bytes(stmt, c))));
                break;
            case SQLITE_BLOB:
                rowOut->append(QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, c)),
                                                   sqlite3_column_bytes(stmt, c))));
                break;
            default:
                rowOut->append(QVariant());
                break;
            }
        }
    }
    // Reset without clearing bindings: the only binding is the integer rowid, which SQLite holds
    // by value.
    sqlite3_reset(stmt);
    return true;
}

// One test per compared column is added to the key condition: IS NULL where the original was null,
// otherwise IS ?; e.g. key a, compared b (null) and c gives '"a" = ? AND "b" IS NULL AND "c" IS
// ?'.
QString SqliteEngine::whereUnchanged(const RowSet &rs, const std::vector<int> &compared,
                                     const std::vector<bool> &nullOriginal) const
{
    // The original as SQLite stored it (an exact double, the text of a date), compared null-safely.
    QString where = whereKey(rs);
    for (std::size_t i = 0; i < compared.size(); ++i)
        where += QStringLiteral(" AND ") + sqlName(rs.columns[std::size_t(compared[i])].origin)
            + (nullOriginal[i] ? QStringLiteral(" IS NULL") : QStringLiteral(" IS ?"));
    return where;
}

// Fills params in the order the other overload places its ? marks: key values, then each non-null
// original of the compared columns, as read into the row set.
QString SqliteEngine::whereUnchanged(const RowSet &rs, int row, const std::vector<int> &compared,
                                     QVariantList *params) const
{
    std::vector<bool> nullOriginal(compared.size());
    for (int k : rs.keyColumns)
        params->append(rs.rawValue(row, k));
    for (std::size_t i = 0; i < compared.size(); ++i) {
        nullOriginal[i] = rs.kind(row, compared[i]) == RowSet::CellKind::Null;
        if (!nullOriginal[i])
            params->append(rs.rawValue(row, compared[i]));
    }
    return whereUnchanged(rs, compared, nullOriginal);
}

// Updates one row only while its key matches and its compared columns still hold what was read,
// using a cached UPDATE for the same set, columns and null pattern; exactly one changed row is
// success, any other count a write conflict.
bool SqliteEngine::updateRow(const RowSet &rs, int row, const std::vector<int> &cols, const QVariantList &values,
                             DbError *err)
{
    // An update with no changed columns succeeds without touching the database, before even the
    // connection is checked.
    if (cols.empty())
        return true;
    if (!m_db) {
        if (err)
            *err = DbError(DbError::Category::Connect, QStringLiteral("数据库没有打开"));
        return false;
    }
    if (refusedAfterTimeout(err) || refuseWhenSpoiled(rs.writeTable, err))
        return false;
    StatementClock clock(*this);
    UpdatePlan &plan = m_updatePlan;
    // The null pattern belongs to the plan's shape: a compared column null in one row and not in
    // the next turns IS NULL into IS ?, so a new statement is prepared.
    bool fits = plan.stmt && plan.rowSet == rs.serial && plan.cols == cols;
    if (fits) {
        for (std::size_t i = 0; i < plan.compared.size() && fits; ++i)
            fits = plan.nullOriginal[i] == (rs.kind(row, plan.compared[i]) == RowSet::CellKind::Null);
    }
    if (!fits) {
        dropUpdatePlan();
        // comparedColumns(rs, &cols) gives the columns whose originals the WHERE clause tests.
        std::vector<int> compared = comparedColumns(rs, &cols);
        std::vector<bool> nullOriginal(compared.size());
        for (std::size_t i = 0; i < compared.size(); ++i)
            nullOriginal[i] = rs.kind(row, compared[i]) == RowSet::CellKind::Null;
        QString sets;
        for (int c : cols) {
            if (!sets.isEmpty())
                sets += QStringLiteral(", ");
            sets += sqlName(rs.columns[std::size_t(c)].origin) + QStringLiteral(" = ?");
        }
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                .arg(sqlName(rs.writeTable), sets, whereUnchanged(rs, compared, nullOriginal));
        sqlite3_stmt *stmt = prepare(sql, err, false);
        if (!stmt)
            return false;
        plan.rowSet = rs.serial;
        plan.cols = cols;
        plan.compared = std::move(compared);
        plan.nullOriginal = std::move(nullOriginal);
        plan.stmt = stmt;
    }
    sqlite3_stmt *stmt = plan.stmt;
    int index = 1;
    int rc = SQLITE_OK;
    // Bound in the order of the statement text: new values for SET, then key values, then non-null
    // originals; after the first error no further value is bound.
    for (const QVariant &v : values)
        if (rc == SQLITE_OK)
            rc = bindValue(stmt, index++, v);
    for (int k : rs.keyColumns)
        if (rc == SQLITE_OK)
            rc = bindValue(stmt, index++, rs.rawValue(row, k));
    for (std::size_t i = 0; i < plan.compared.size(); ++i)
        if (rc == SQLITE_OK && !plan.nullOriginal[i])
            rc = bindValue(stmt, index++, rs.rawValue(row, plan.compared[i]));
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    // The statement text is fetched only for a failure.
    const QString sqlText = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_sql(stmt));
    if (rc != SQLITE_DONE) {
        const DbError e = statementError(sqlText);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        // A failed update marks the transaction spoiled here, as updateRow has no wrapper of its
        // own doing it.
        noteFailedWrite();
        if (err)
            *err = e;
        return false;
    }
    // Read before the reset; 0 means the key or a compared original no longer matched.
    const qint64 changed = sqlite3_changes64(m_db);
    // Reset only; the next use of the plan binds every marker again.
    sqlite3_reset(stmt);
    if (changed != 1) {
        // Another user changed the compared columns or deleted the row: nothing was written.
        if (err)
            *err = writeConflictError(rs.writeTable, QString::fromUtf8(sqlite3_sql(stmt)));
        return false;
    }
    return true;
}

// Deletes one row under the same key and unchanged-columns test as updateRow, through exec, so its
// refusal checks, clock and spoiled marking apply; a count other than 1 is a write conflict.
bool SqliteEngine::deleteRow(const RowSet &rs, int row, DbError *err)
{
    QVariantList params;
    // comparedColumns gets nullptr, as no column is being set.
    const QString where = whereUnchanged(rs, row, comparedColumns(rs, nullptr), &params);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(sqlName(rs.writeTable), where);
    qint64 changed = 0;
    if (!exec(sql, params, &changed, err))
        return false;
    if (changed != 1) {
        if (err)
            *err = writeConflictError(rs.writeTable, sql);
        return false;
    }
    return true;
}

// BEGIN IMMEDIATE takes the write lock at once, so a busy file fails here rather than at the first
// write; the unit of work is recorded in m_levels only after SQLite accepted it.
bool SqliteEngine::begin(DbError *err)
{
    if (refusedAfterTimeout(err))
        return false;
    // A new unit of work starts clean: no spoiled flag and no ids reserved by nextId.
    m_spoiled = false;
    m_reservedIds.clear();
    DbError e;
    bool ok = runSimple(QStringLiteral("BEGIN IMMEDIATE"), &e);
    // A file that cannot be written still takes a reading transaction.
    if (!ok && e.category() == DbError::Category::ReadOnly)
        ok = runSimple(QStringLiteral("BEGIN"), &e);
    if (!ok) {
        if (err)
            *err = e;
        return false;
    }
    m_levels.began();
    return true;
}

// An aborted unit reports its abort reason, a spoiled one is rolled back and reported as failed,
// otherwise COMMIT runs; a failed COMMIT leaves m_levels open so the caller can still roll back.
bool SqliteEngine::commit(DbError *err)
{
    if (m_levels.aborted()) {
        // The unit of work was rolled back when its statement timed out: no success to report.
        if (err)
            *err = m_levels.abortReason();
        m_levels.ended();
        return false;
    }
    if (m_spoiled && m_db && !sqlite3_get_autocommit(m_db)) {
        // As on a server: a unit of work with a failed write ends in a rollback, which is no success.
        m_spoiled = false;
        // The ROLLBACK's own error is ignored: the unit of work is over either way.
        runSimple(QStringLiteral("ROLLBACK"), nullptr);
        m_levels.ended();
        if (err)
            *err = DbError(DbError::Category::Other, QStringLiteral("事务中有语句失败，已全部撤销"), 0,
                           QStringLiteral("COMMIT"));
        return false;
    }
    if (!runSimple(QStringLiteral("COMMIT"), err))
        return false;
    m_levels.ended();
    return true;
}

bool SqliteEngine::rollback(DbError *err)
{
    // m_levels and the spoiled flag are cleared first, so even a failed ROLLBACK leaves no unit of
    // work recorded.
    m_levels.ended();
    m_spoiled = false;
    if (m_db && sqlite3_get_autocommit(m_db))
        return true;  // SQLite already rolled back (after some errors it does so itself)
    return runSimple(QStringLiteral("ROLLBACK"), err);
}

bool SqliteEngine::savepoint(const QString &name, DbError *err)
{
    // The name goes into the text as given, unquoted; m_levels records it only after SQLite
    // accepted it.
    const QString sql = QStringLiteral("SAVEPOINT ") + name;
    if (refusedAfterTimeout(err) || refuseWhenSpoiled(sql, err) || !runSimple(sql, err))
        return false;
    m_levels.savepoint(name);
    return true;
}

bool SqliteEngine::releaseSavepoint(const QString &name, DbError *err)
{
    // In an aborted unit the whole transaction is already rolled back, so the savepoint is only
    // popped from m_levels and the abort reason returned.
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        m_levels.pop(name);
        return false;
    }
    const QString sql = QStringLiteral("RELEASE ") + name;
    // A spoiled transaction refuses RELEASE, so the failed write cannot be folded into the outer
    // unit; rollbackToSavepoint is the way out.
    if (refuseWhenSpoiled(sql, err) || !runSimple(sql, err))
        return false;
    m_levels.pop(name);
    return true;
}

bool SqliteEngine::rollbackToSavepoint(const QString &name, DbError *err)
{
    if (m_levels.aborted()) {
        m_levels.pop(name);  // already rolled back, with everything around it
        return true;
    }
    // Popped before the statements run, so m_levels forgets the savepoint even when ROLLBACK TO
    // fails.
    m_levels.pop(name);
    // Rolling back to a savepoint made before the failed write makes the unit usable again.
    if (!runSimple(QStringLiteral("ROLLBACK TO ") + name, err))
        return false;
    m_spoiled = false;
    // ROLLBACK TO leaves the savepoint in place; RELEASE then removes it, with nothing left in it
    // to keep.
    return runSimple(QStringLiteral("RELEASE ") + name, err);
}

// Looks in the main and temp schemas, ignoring case, for a table named as given without its
// quotes; a prepare failure counts as no table.
bool SqliteEngine::tableExists(const QString &name)
{
    sqlite3_stmt *stmt = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE "
        "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), nullptr);
    if (!stmt)
        return false;
    const QByteArray n = sqlBareName(name).toUtf8();
    // The same name binds both marks, one per schema.
    sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    finishStmt(stmt, true);
    return found;
}

// The same search as tableExists, for views.
bool SqliteEngine::viewExists(const QString &name)
{
    sqlite3_stmt *stmt = prepare(QStringLiteral(
        "SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ? COLLATE NOCASE "
        "UNION ALL SELECT 1 FROM sqlite_temp_master WHERE type = 'view' AND name = ? COLLATE NOCASE"), nullptr);
    if (!stmt)
        return false;
    const QByteArray n = sqlBareName(name).toUtf8();
    sqlite3_bind_text(stmt, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    const bool found = sqlite3_step(stmt) == SQLITE_ROW;
    finishStmt(stmt, true);
    return found;
}

bool SqliteEngine::databaseExists(const QString &)
{
    // Every name gives false.
    return false;
}

// DELETE without WHERE, run through exec, removes every row and leaves the table and its schema; a
// name empty after stripping quotes is refused as Syntax.
bool SqliteEngine::clearTable(const QString &table, DbError *err)
{
    // The name is quoted: whatever it holds stays a name and never becomes part of the statement.
    const QString bare = sqlBareName(table);
    if (bare.isEmpty()) {
        if (err)
            *err = DbError(DbError::Category::Syntax, QStringLiteral("无效的表名：%1").arg(table));
        return false;
    }
    return exec(QStringLiteral("DELETE FROM ") + sqlName(bare), {}, nullptr, err);
}

// Next free value of an integer id column: the table's max + 1 (1 for an empty table), and inside
// a transaction also past every block already handed out for that table and column; 0 means
// failure.
qint64 SqliteEngine::nextId(const QString &table, const QString &column, int count, DbError *err)
{
    // Brackets, not double quotes: a misspelt name must fail instead of reading as a text literal.
    const QString tbl = sqlBareName(table);
    const QString col = column.trimmed().isEmpty() ? QStringLiteral("ID") : sqlBareName(column);
    // A ']' in either name would end the bracket quoting, so such names are refused; a blank
    // column name means ID.
    if (tbl.isEmpty() || tbl.contains(QLatin1Char(']')) || col.contains(QLatin1Char(']'))) {
        if (err)
            *err = DbError(DbError::Category::Syntax, QStringLiteral("无效的表名或字段名：%1.%2").arg(table, column));
        return 0;
    }
    if (refusedAfterTimeout(err))
        return 0;
    const QString sql = QStringLiteral("SELECT max([%1]) FROM [%2]").arg(col, tbl);
    sqlite3_stmt *stmt = prepare(sql, err);
    if (!stmt)
        return 0;
    qint64 next = 0;
    const int rc = sqlite3_step(stmt);
    // max() over no rows is NULL, so the first id is 1; any other maximum goes through
    // sqlite3_column_int64's conversion.
    if (rc == SQLITE_ROW)
        next = sqlite3_column_type(stmt, 0) == SQLITE_NULL ? 1 : sqlite3_column_int64(stmt, 0) + 1;
    else if (err)
        *err = lastError(sql);
    finishStmt(stmt, true);
    if (rc != SQLITE_ROW)
        return 0;
    // Inside a transaction what was handed out stays reserved, as on a server: a block of `count` ids is
    // not given again before its rows are written. One writer at a time: once the transaction ends its
    // rows are in the table (or gone), and the largest value + 1 is the answer again.
    if (sqlite3_get_autocommit(m_db)) {
        m_reservedIds.clear();
        return next;
    }
    // The reservation key ignores case, so Orders.ID and orders.id share one counter.
    const QString slot = tbl.toLower() + QLatin1Char('.') + col.toLower();
    auto it = m_reservedIds.find(slot);
    // Example: max is 10, so next is 11; a first call with count 5 records 15; a second call still
    // sees max 10, finds 15 >= 11 and returns 16.
    if (it != m_reservedIds.end() && it.value() >= next)
        next = it.value() + 1;
    // The last id of the block is recorded; a count of zero or less reserves one id.
    m_reservedIds.insert(slot, next + qMax(1, count) - 1);
    return next;
}

} // namespace lwdb
