#include "platform/db/pg/PostgresEngine.h"

#include "platform/db/RowSet.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/StatementKind.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgDdl.h"
#include "platform/db/pg/PgDialect.h"
#include "platform/db/pg/PgSupport.h"

#include <QLoggingCategory>
#include <QSet>
#include <QTimeZone>

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The QtInfoMsg threshold means the qCDebug lines of this category stay silent unless logging
// rules enable debug output for lw.db.pg.
Q_LOGGING_CATEGORY(lcPg, "lw.db.pg", QtInfoMsg)

namespace lwdb {

// The factory through which callers get this engine behind the Engine interface.
std::unique_ptr<Engine> createPostgresEngine()
{
    return std::make_unique<PostgresEngine>();
}

namespace {

// Type OIDs of the server's built-in types (stable since forever).
constexpr Oid kBoolOid = 16, kByteaOid = 17, kInt8Oid = 20, kInt2Oid = 21, kInt4Oid = 23, kOidOid = 26,
              kFloat4Oid = 700, kFloat8Oid = 701, kDateOid = 1082, kTimeOid = 1083, kTimestampOid = 1114,
              kTimestampTzOid = 1184, kNumericOid = 1700;

// Reads the five-character SQLSTATE as a base-36 number so it fits DbError's integer engine code;
// for example "42P01" gives 4*36^4 + 2*36^3 + 25*36^2 + 0*36 + 1 = 6844177. An empty or unparsable
// state gives 0.
int engineSqlStateCode(const QString &state)
{
    bool ok = false;
    const int n = state.toInt(&ok, 36);
    return ok ? n : 0;
}

// Parses the text of a server integer of exactly len bytes into *out; false means it is not a
// plain decimal and the caller keeps the text instead. For example "-42" sets neg, accumulates 42
// and stores -42.
bool engineParseInt64(const char *p, int len, qint64 *out)
{
    if (len <= 0)
        return false;
    int i = 0;
    bool neg = false;
    if (p[0] == '-' || p[0] == '+') {
        neg = p[0] == '-';
        i = 1;
    }
    // A lone sign (i reaches len) also goes to strtoll, which consumes nothing, so end stays at p
    // and the result is false.
    if (i >= len || len - i > 18) {
        // Longer than 18 digits: let the library do it (and catch overflow).
        char *end = nullptr;
        const long long v = std::strtoll(p, &end, 10);
        *out = v;
        return end == p + len;
    }
    // At most 18 digits cannot exceed the range of qint64 (whose largest value has 19 digits), so
    // this loop needs no overflow check.
    qint64 v = 0;
    for (; i < len; ++i) {
        const char c = p[i];
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    *out = neg ? -v : v;
    return true;
}

// 'yyyy-MM-dd HH:mm:ss[.ffffff][+zz[:zz]]' as the program stores dates: no zone, at most milliseconds,
// and no time at all when it is midnight.
int engineNormalizeTimestamp(const char *p, int len, char *buf)
{
    // Writes the normalized form into buf and returns its length; the caller checks len < 64, and
    // the result is at most 19 + 4 characters.
    int n = 0;
    // Copy up to the seconds.
    while (n < len && n < 19) {
        buf[n] = p[n];
        ++n;
    }
    int i = n;
    // Fractions are cut or padded to exactly three digits: ".5" becomes ".500", ".123456" becomes
    // ".123"; a result of ".000" is then removed again.
    if (i < len && p[i] == '.') {
        int digits = 0;
        buf[n++] = '.';
        ++i;
        while (i < len && p[i] >= '0' && p[i] <= '9') {
            if (digits < 3)
                buf[n++] = p[i];
            ++digits;
            ++i;
        }
        // The digits > 0 test leaves a bare "." with no digits as it is, followed by nothing.
        while (digits < 3 && digits > 0) {
            buf[n++] = '0';
            ++digits;
        }
        // .000 adds nothing.
        if (n >= 4 && std::memcmp(buf + n - 4, ".000", 4) == 0)
            n -= 4;
    }
    // Anything after (a zone, " BC") is dropped.
    if (n == 19 && std::memcmp(buf + 10, " 00:00:00", 9) == 0)
        n = 10;
    return n;
}

// The select list's names as the text writes them (aliases and column names), lower case -> as written.
QHash<QString, QString> engineSelectListSpellings(const QString &sql)
{
    // Maps each name in the top-level select list, lower-cased, to its spelling in the text; for
    // example "SELECT a.Name AS CustName FROM t" yields custname -> CustName, so a server column
    // reported as custname gets its written case back. A later token with the same lower-case form
    // replaces an earlier one.
    QHash<QString, QString> names;
    const std::vector<SqlDialect::Token> tokens = SqlDialect::tokenize(sql);
    using K = SqlDialect::Token::Kind;
    int depth = 0;
    bool inList = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const SqlDialect::Token &t = tokens[i];
        // Parentheses only change depth, so words inside subqueries and function arguments are
        // never taken as names.
        if (t.kind == K::LParen) {
            ++depth;
            continue;
        }
        if (t.kind == K::RParen) {
            --depth;
            continue;
        }
        if (depth != 0)
            continue;
        // Tokens before the first top-level SELECT (for example a WITH clause) are skipped; the
        // list ends at the first top-level FROM or INTO.
        if (!inList) {
            if (t.isWord(u"select"))
                inList = true;
            continue;
        }
        if (t.isWord(u"from") || t.isWord(u"into"))
            break;
        // A word directly followed (after spaces or comments) by "(" is a function call and is
        // skipped; quoted and bracketed names are stored without their quotes.
        if (t.kind == K::Word || t.kind == K::DoubleQuoted || t.kind == K::Bracketed) {
            std::size_t j = i + 1;
            while (j < tokens.size() && (tokens[j].kind == K::Space || tokens[j].kind == K::Comment))
                ++j;
            if (j < tokens.size() && tokens[j].kind == K::LParen)
                continue;  // a function's name
            const QString spelled = t.kind == K::Word ? t.text : t.unquoted();
            names.insert(spelled.toLower(), spelled);
        }
    }
    return names;
}

// A declared type in the schema's words for a column the database has no record of.
QString engineDeclaredFromServerType(const QString &pgType)
{
    // Used when lw_columns has no entry for a column: maps the server's format_type text to the
    // schema's type words. numeric(19,4) is tested before other numeric types so it becomes MONEY,
    // and anything unrecognised falls back to TEXT.
    const QString t = pgType.toLower();
    if (t == QLatin1String("integer"))
        return QStringLiteral("INTEGER");
    if (t == QLatin1String("smallint"))
        return QStringLiteral("SMALLINT");
    if (t == QLatin1String("bigint"))
        return QStringLiteral("BIGINT");
    if (t == QLatin1String("real"))
        return QStringLiteral("FLOAT");
    if (t == QLatin1String("double precision"))
        return QStringLiteral("DOUBLE");
    if (t == QLatin1String("numeric(19,4)") || t == QLatin1String("money"))
        return QStringLiteral("MONEY");
    if (t.startsWith(QLatin1String("numeric")))
        return t.toUpper();
    if (t.startsWith(QLatin1String("timestamp")) || t == QLatin1String("date"))
        return QStringLiteral("DATETIME");
    // "character varying" is 17 characters, so mid(17) keeps the length suffix: "character
    // varying(40)" becomes "VARCHAR(40)"; it must be tested before "character", whose mid(9) turns
    // "character(10)" into "CHAR(10)".
    if (t.startsWith(QLatin1String("character varying")))
        return QStringLiteral("VARCHAR") + t.mid(17).toUpper();
    if (t.startsWith(QLatin1String("character")))
        return QStringLiteral("CHAR") + t.mid(9).toUpper();
    if (t == QLatin1String("citext") || t == QLatin1String("text"))
        return QStringLiteral("TEXT");
    if (t == QLatin1String("bytea"))
        return QStringLiteral("BLOB");
    if (t == QLatin1String("boolean"))
        return QStringLiteral("YESNO");
    return QStringLiteral("TEXT");
}

bool engineIsAggregateName(const QString &lower)
{
    // Built once on first use; the caller passes the name already lower-cased, since the set holds
    // lower-case names only.
    static const QSet<QString> names = {
        QStringLiteral("count"), QStringLiteral("sum"), QStringLiteral("avg"), QStringLiteral("min"),
        QStringLiteral("max"), QStringLiteral("first"), QStringLiteral("last"), QStringLiteral("stddev_samp"),
        QStringLiteral("stddev_pop"), QStringLiteral("var_samp"), QStringLiteral("var_pop"), QStringLiteral("stddev"),
        QStringLiteral("variance"), QStringLiteral("string_agg"), QStringLiteral("array_agg"),
        QStringLiteral("bool_and"), QStringLiteral("bool_or"), QStringLiteral("every"), QStringLiteral("stdev"),
        QStringLiteral("stdevp"), QStringLiteral("var"), QStringLiteral("varp")};
    return names.contains(lower);
}

} // namespace

// ---------------------------------------------------------------------------------------------

PostgresEngine::PostgresEngine() = default;

PostgresEngine::~PostgresEngine()
{
    close();
}

const SqlDialect::DialectRules &PostgresEngine::dialect() const
{
    return lwpg::postgresRules();
}

// Picks a category and a short Chinese prefix from the failure kind, refined by SQLSTATE for
// syntax, resource, cancel and other failures; the DbError text is the prefix, a full-width colon
// and the server's message, and its engine code is the base-36 SQLSTATE.
DbError PostgresEngine::makeError(const lwpg::PgFailure &f, const QString &sql)
{
    using C = DbError::Category;
    const QString &s = f.sqlState;
    C cat = C::Other;
    QString prefix = QStringLiteral("SQL 语句执行失败");
    switch (f.kind) {
    case lwpg::PgFailureKind::Connect:
        cat = C::Connect;
        prefix = QStringLiteral("无法连接数据库服务器或连接已断开");
        break;
    case lwpg::PgFailureKind::Auth:
        cat = C::Connect;
        prefix = QStringLiteral("数据库服务器登录失败（用户名或密码错误）");
        break;
    case lwpg::PgFailureKind::NoDatabase:
        cat = C::Connect;
        prefix = QStringLiteral("数据库不存在");
        break;
    case lwpg::PgFailureKind::Constraint:
        cat = C::Constraint;
        prefix = QStringLiteral("数据违反约束（重复的主键、必填字段为空等）");
        break;
    case lwpg::PgFailureKind::Busy:
        cat = C::Busy;
        prefix = QStringLiteral("数据库正被其他用户使用");
        break;
    // Syntax-class failures are split by SQLSTATE: a missing relation, a missing column, an object
    // that already exists, a lack of privilege, and any class 22 data exception each get their own
    // category; the rest stay Syntax.
    case lwpg::PgFailureKind::Syntax:
        if (s == QLatin1String("42P01")) {
            cat = C::MissingTable;
            prefix = QStringLiteral("表或视图不存在");
        } else if (s == QLatin1String("42703")) {
            cat = C::MissingField;
            prefix = QStringLiteral("字段不存在");
        } else if (s == QLatin1String("42P07") || s == QLatin1String("42701") || s == QLatin1String("42710")
                   || s == QLatin1String("42P06")) {
            cat = C::Constraint;
            prefix = QStringLiteral("对象已存在");
        } else if (s == QLatin1String("42501")) {
            cat = C::ReadOnly;
            prefix = QStringLiteral("没有权限");
        } else if (s.startsWith(QLatin1String("22"))) {
            cat = C::Conversion;
            prefix = QStringLiteral("数据类型不匹配");
        } else {
            cat = C::Syntax;
            prefix = QStringLiteral("SQL 语句错误");
        }
        break;
    // Every resource failure is filed as DiskFull; only the prefix distinguishes disk, memory and
    // connection limits, and a failure with no SQLSTATE is reported as the connection limit.
    case lwpg::PgFailureKind::Resource:
        cat = C::DiskFull;
        if (s == QLatin1String("53100"))
            prefix = QStringLiteral("磁盘空间不足（数据库服务器）");
        else if (s == QLatin1String("53200"))
            prefix = QStringLiteral("数据库服务器内存不足");
        else if (s == QLatin1String("53300") || s.isEmpty())
            prefix = QStringLiteral("数据库服务器的连接数已满");
        else
            prefix = QStringLiteral("超出数据库服务器的资源限制");
        break;
    case lwpg::PgFailureKind::Timeout:
        cat = C::Timeout;
        prefix = QStringLiteral("语句执行超时，已取消");
        break;
    case lwpg::PgFailureKind::Cancelled:
        cat = C::Cancelled;
        prefix = s == QLatin1String("57014") ? QStringLiteral("语句已被取消")
                                             : QStringLiteral("数据库服务器正在关闭或已结束本次会话");
        break;
    // Returns early: the server-version text serves as both the logged text and the user text,
    // with no prefix and engine code 0.
    case lwpg::PgFailureKind::OldServer: {
        // The text names the cause and the version needed in the user's words already.
        DbError e(C::Connect, f.message, 0, sql);
        e.setUserText(f.message);
        return e;
    }
    case lwpg::PgFailureKind::None:
    case lwpg::PgFailureKind::Other:
        // 25006 is the read-only transaction state; 25P02 keeps category Other but gets a prefix
        // saying the transaction must be rolled back and redone.
        if (s == QLatin1String("25006")) {
            cat = C::ReadOnly;
            prefix = QStringLiteral("数据库是只读的");
        } else if (s == QLatin1String("25P02")) {
            prefix = QStringLiteral("事务中先前的写入已失败，须回滚后重做");
        }
        break;
    }
    // Every kind except OldServer reaches this point; the second switch below only adds user text
    // for connect, login, missing-database and busy failures, the others keep DbError's default
    // user text.
    DbError e(cat, prefix + QStringLiteral("：") + f.message, engineSqlStateCode(s), sql);
    // What the user reads is a Chinese sentence of the cause and what to do; the server's own English
    // stays in text(), for the error log.
    switch (f.kind) {
    case lwpg::PgFailureKind::Connect:
        e.setUserText(QStringLiteral("无法连接数据库服务器，或与服务器的连接已断开。请检查网络和数据库服务器是否在运行，稍后重试。"));
        break;
    case lwpg::PgFailureKind::Auth:
        e.setUserText(QStringLiteral("数据库服务器拒绝了登录：用户名或密码错误。请检查用户名和密码。"));
        break;
    case lwpg::PgFailureKind::NoDatabase:
        e.setUserText(QStringLiteral("数据库服务器上没有这个数据库。请检查项目库或帐套的名称。"));
        break;
    case lwpg::PgFailureKind::Busy:
        // 55P03 is a lock wait that ran past lock_timeout (set in open()); other busy failures are
        // reported as conflicts with concurrent work.
        e.setUserText(s == QLatin1String("55P03")
                          ? QStringLiteral("数据正被其他用户使用，等待超时，本次操作没有完成。请稍后重试。")
                          : QStringLiteral("与其他用户同时进行的操作冲突，本次操作没有完成。请重试。"));
        break;
    default:
        break;
    }
    return e;
}

DbError PostgresEngine::failure(const QString &sql) const
{
    return makeError(m_conn.lastFailure(), sql);
}

// Any earlier session is closed first, so schema caches and transaction state never carry over; a
// blank database name connects to the server's postgres database.
bool PostgresEngine::open(const ConnectParams &params, DbError *err)
{
    close();
    lwpg::PgConnectParams p = lwpg::PgConnectParams::fromDataSource(
        params.dataSource, params.dbName.trimmed().isEmpty() ? QStringLiteral("postgres") : params.dbName,
        params.user, params.password);
    if (!m_conn.open(p)) {
        if (!err)
            return false;
        *err = failure(QString());
        // A restore puts its new database in place of the old one by a drop and a rename: the database
        // missing in between is the restore, which the connection says, not a deletion.
        if (m_conn.lastFailure().kind == lwpg::PgFailureKind::NoDatabase && lwpg::PgAdmin(p).restoreUnderWay(p.dbName)) {
            // The restore wording replaces the plain missing-database error but keeps its engine
            // code.
            DbError restoring(DbError::Category::Connect, QStringLiteral("数据库正在恢复：") + m_conn.lastFailure().message,
                              err->engineCode());
            restoring.setUserText(QStringLiteral("数据库正在服务器上恢复，恢复完成后才能使用。"));
            *err = restoring;
        }
        return false;
    }
    // Now() and dates without a zone are this computer's local time, as in single-user mode.
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    // The zone is set by its system id first; if that id is empty or the server rejects it, a
    // fixed offset is used instead.
    bool zoned = false;
    if (!zone.isEmpty())
        zoned = !m_conn.exec(QStringLiteral("SET TimeZone = ") + m_conn.quoteLiteral(QString::fromUtf8(zone))).isNull();
    if (!zoned) {
        // The offset is in seconds: +28800 gives "+08:00" (28800 / 3600 = 8, remainder 0); -12600
        // gives "-03:30" (12600 / 3600 = 3, 1800 / 60 = 30). A fixed offset does not follow
        // daylight-saving changes.
        const int offset = QDateTime::currentDateTime().offsetFromUtc();
        m_conn.exec(QStringLiteral("SET TIME ZONE INTERVAL '%1%2:%3' HOUR TO MINUTE")
                        .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                        .arg(qAbs(offset) / 3600, 2, 10, QLatin1Char('0'))
                        .arg(qAbs(offset) % 3600 / 60, 2, 10, QLatin1Char('0')));
    }
    // The database's own operators (date - date in days) come before the server's built-in ones.
    m_conn.exec(QStringLiteral("SET search_path = \"$user\", public, pg_catalog"));
    // A lock held by another user is waited for this long, then the statement fails as busy.
    if (params.busyTimeoutMs > 0)
        m_conn.exec(QStringLiteral("SET lock_timeout = %1").arg(params.busyTimeoutMs));
    if (params.readOnly)
        m_conn.exec(QStringLiteral("SET default_transaction_read_only = on"));
    // Zero or a negative limit means no limit; resetting m_appliedTimeoutMs to -1 makes
    // applyTimeout() send the SET even when the value matches the previous session.
    m_timeoutMs = params.statementTimeoutMs > 0 ? params.statementTimeoutMs : 0;
    m_appliedTimeoutMs = -1;
    applyTimeout();
    // The session settings above may fail without stopping the open, so their failure is cleared
    // here and does not show up as the cause of a later error.
    m_conn.clearFailure();
    m_supportVersion = lwpg::supportVersion(m_conn);
    // The support objects are upgraded only when an older version is installed and the session may
    // write; a database without them (version 0) is left alone, and a failed upgrade is only
    // logged, so the open still succeeds.
    if (m_supportVersion > 0 && m_supportVersion < lwpg::kSupportVersion && !params.readOnly) {
        DbError e;
        if (!installSupport(&e))
            qCDebug(lcPg) << "support objects not upgraded:" << e.text();
    }
    forgetSchema();
    return true;
}

// Also called by open() and the destructor; clearing m_savepoints, m_levels and the timeout marker
// keeps a reopened session from inheriting the previous one's transaction state.
void PostgresEngine::close()
{
    m_conn.close();
    m_supportVersion = 0;
    m_savepoints.clear();
    m_levels.ended();
    m_appliedTimeoutMs = -1;
    forgetSchema();
}

bool PostgresEngine::isOpen() const
{
    return m_conn.isOpen();
}

// Builds a display string in the Key=Value;... form; the password is passed as empty, so it never
// appears in the string, and the database name goes through serverDatabaseName() as on the server.
QString PostgresEngine::connectString(const ConnectParams &params) const
{
    const lwpg::PgConnectParams p = lwpg::PgConnectParams::fromDataSource(params.dataSource, params.dbName,
                                                                          params.user, QString());
    QStringList parts;
    parts << QStringLiteral("Provider=PostgreSQL");
    if (!p.host.isEmpty())
        parts << QStringLiteral("Host=") + p.host;
    if (!p.port.isEmpty())
        parts << QStringLiteral("Port=") + p.port;
    parts << QStringLiteral("Database=") + lwpg::serverDatabaseName(params.dbName);
    if (!p.user.isEmpty())
        parts << QStringLiteral("User ID=") + p.user;
    return parts.join(QLatin1Char(';'));
}

// A transaction spoiled by an error (PQTRANS_INERROR) still counts as open: it has to be ended by
// a rollback before new work starts.
bool PostgresEngine::inTransaction() const
{
    if (!m_conn.handle())
        return false;
    const PGTransactionStatusType st = PQtransactionStatus(m_conn.handle());
    return st == PQTRANS_INTRANS || st == PQTRANS_INERROR;
}

// m_appliedTimeoutMs caches what the session last accepted; -1 means unknown, which open,
// rollbacks and aborts set so the next statement sends the limit again.
void PostgresEngine::applyTimeout()
{
    if (m_appliedTimeoutMs == m_timeoutMs || !m_conn.handle())
        return;
    // A failed transaction takes no command: the next statement fails anyway, the limit is set later.
    if (PQtransactionStatus(m_conn.handle()) == PQTRANS_INERROR)
        return;
    // Only a successful SET updates the cache, so a rejected one is retried before the next
    // statement.
    if (!m_conn.exec(QStringLiteral("SET statement_timeout = %1").arg(m_timeoutMs)).isNull())
        m_appliedTimeoutMs = m_timeoutMs;
}

// The one path for single statements: returns a null result on failure with *err filled through
// statementFailed(), and refuses any work once m_levels marks the unit of work aborted.
lwpg::PgResult PostgresEngine::run(const QString &sql, const QVariantList &params, DbError *err)
{
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        return lwpg::PgResult();
    }
    applyTimeout();
    // The start time lets statementFailed() tell a statement that hit its own time limit from one
    // cancelled for another reason.
    m_statementStart = std::chrono::steady_clock::now();
    // Inside a transaction a failing statement spoils the whole transaction on this server. A query or a
    // schema step (which may fail by design) runs under a savepoint of its own and fails alone; a row
    // write runs bare, so a batch of many rows uses one transaction id and no subtransactions, and its
    // failure spoils the unit of work, as the SQLite engine does too (StatementKind.h).
    const bool guard = m_conn.handle() && PQtransactionStatus(m_conn.handle()) == PQTRANS_INTRANS && !isRowWrite(sql);
    const QList<QVariant> values(params.begin(), params.end());
    // lw_stmt is the savepoint name that statementFailed() rolls back to, so both must use the
    // same name.
    lwpg::PgResult res = guard ? m_conn.execParamsGuarded(sql, values, QStringLiteral("lw_stmt"))
                               : m_conn.execParams(sql, values);
    if (res.isNull()) {
        const DbError e = statementFailed(sql, guard);
        if (err)
            *err = e;
        return lwpg::PgResult();
    }
    return res;
}

// What every failed statement (run or streamed) goes through: the error, and a statement that ran under
// its own savepoint is rolled back to it, so that its transaction stays usable.
DbError PostgresEngine::statementFailed(const QString &sql, bool guarded)
{
    // Every failed run() or streamQuery() comes here once, after the connection has recorded the
    // failure that failure() reads.
    DbError e = failure(sql);
    // The server cancels a statement past statement_timeout with 57014, as it does one an administrator
    // cancels; the statement's own time tells them apart whatever language the server's messages are in.
    const qint64 ranMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - m_statementStart)
                             .count();
    // A 57014 cancel counts as the time limit when the statement ran at least nine tenths of it:
    // with a 30000 ms limit, one that ran 27000 ms or more is treated as timed out.
    const bool timedOut = e.category() == DbError::Category::Timeout
        || (m_conn.lastFailure().sqlState == QLatin1String("57014") && m_timeoutMs > 0
            && ranMs >= qint64(m_timeoutMs) * 9 / 10);
    if (timedOut && e.category() != DbError::Category::Timeout)
        e = DbError(DbError::Category::Timeout,
                    statementTimeoutError(m_timeoutMs, sql, e.engineCode()).text() + QStringLiteral("：")
                        + m_conn.lastFailure().message,
                    e.engineCode(), sql);
    // Only a guarded statement whose failure left the transaction in error is rolled back to
    // lw_stmt; a row write ran bare, so its failure leaves the whole transaction spoiled.
    if (guarded && !m_conn.isBroken() && m_conn.handle() && PQtransactionStatus(m_conn.handle()) == PQTRANS_INERROR)
        m_conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT lw_stmt; RELEASE SAVEPOINT lw_stmt"));
    // A timeout outside a unit of work tracked by m_levels only returns the error; inside one, the
    // whole transaction is rolled back and later statements get m_levels' abort reason until the
    // caller ends it.
    if (timedOut && m_levels.open()) {
        // As on SQLite, which rolls a transaction back whole when it stops a write in it: the unit of
        // work ends here, and its other statements are refused until the caller ends it.
        if (inTransaction())
            m_conn.exec(QStringLiteral("ROLLBACK"));
        m_savepoints.clear();
        m_appliedTimeoutMs = -1;
        m_levels.abort(e);
        e = m_levels.abortReason();
    }
    return e;
}

// Schema statements take the runDdl() path so that lw_columns and the schema caches follow the
// change; everything else is a single run().
bool PostgresEngine::exec(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err)
{
    if (rowsAffected)
        *rowsAffected = 0;
    if (SqlDialect::isSchemaStatement(sql))
        return runDdl(sql, params, rowsAffected, err);
    lwpg::PgResult res = run(sql, params, err);
    if (res.isNull())
        return false;
    if (rowsAffected)
        *rowsAffected = res.affectedRows();
    return true;
}

// rewriteDdl() turns the program's DDL into the server's form; the statement kind it reports
// decides which lw_columns and lw_id_counter rows must change with it.
bool PostgresEngine::runDdl(const QString &sql, const QVariantList &params, qint64 *rowsAffected, DbError *err)
{
    const lwpg::PgDdl d = lwpg::rewriteDdl(sql, hasSupport());
    // Plain statements, index creation and any DDL on a database without support objects run on
    // their own; any real DDL kind still drops the cached schema, even on failure.
    if (d.kind == lwpg::PgDdl::None || d.kind == lwpg::PgDdl::CreateIndex || !hasSupport()) {
        lwpg::PgResult res = run(d.sql, params, err);
        if (d.kind != lwpg::PgDdl::None)
            forgetSchema();
        if (res.isNull())
            return false;
        if (rowsAffected)
            *rowsAffected = res.affectedRows();
        return true;
    }
    // The statement and what the database remembers of it go together.
    const bool own = !inTransaction();
    // With no transaction open, the DDL and its metadata are made atomic by a transaction of their
    // own; inside the caller's transaction they simply join it and own stays false.
    if (own && m_conn.exec(QStringLiteral("BEGIN")).isNull()) {
        if (err)
            *err = failure(sql);
        return false;
    }
    auto fail = [&](const DbError &e) {
        if (own)
            m_conn.exec(QStringLiteral("ROLLBACK"));
        if (err)
            *err = e;
        forgetSchema();
        return false;
    };
    DbError e;
    if (run(d.sql, params, &e).isNull())
        return fail(e);
    const QString tbl = d.table.toLower();
    QStringList meta;
    switch (d.kind) {
    // A new table first clears any old rows kept under its lower-case name, then records one row
    // with an empty column name holding the table's spelling. For example CREATE TABLE Orders
    // (OrderNo INTEGER) records ('orders', '', 'Orders', '') and ('orders', 'orderno', 'OrderNo',
    // 'INTEGER').
    case lwpg::PgDdl::CreateTable:
        meta << QStringLiteral("DELETE FROM lw_columns WHERE tbl = %1").arg(SqlQuote::text(tbl))
             << QStringLiteral("DELETE FROM lw_id_counter WHERE tbl = %1").arg(SqlQuote::text(tbl));
        [[fallthrough]];
    case lwpg::PgDdl::AddColumns:
    case lwpg::PgDdl::AlterColumn: {
        QStringList rows;
        if (d.kind == lwpg::PgDdl::CreateTable)
            rows << QStringLiteral("(%1, '', %2, '')").arg(SqlQuote::text(tbl), SqlQuote::text(d.table));
        for (const lwpg::PgColumnDecl &c : d.columns)
            rows << QStringLiteral("(%1, %2, %3, %4)")
                        .arg(SqlQuote::text(tbl), SqlQuote::text(c.spelled.toLower()), SqlQuote::text(c.spelled), SqlQuote::text(c.declType));
        // The upsert on (tbl, col) lets AddColumns and AlterColumn overwrite the spelling and
        // declared type of a column already recorded.
        if (!rows.isEmpty())
            meta << QStringLiteral("INSERT INTO lw_columns (tbl, col, spelled, decltype) VALUES %1"
                                   " ON CONFLICT (tbl, col) DO UPDATE SET spelled = EXCLUDED.spelled,"
                                   " decltype = EXCLUDED.decltype")
                        .arg(rows.join(QStringLiteral(", ")));
        // Runs after the column rows exist, so lw_apply_id_defaults sees the new table's recorded
        // columns when it sets integer key defaults.
        if (d.kind == lwpg::PgDdl::CreateTable)
            meta << QStringLiteral("SELECT lw_apply_id_defaults(%1)").arg(SqlQuote::text(tbl));
        break;
    }
    // Dropped names are lower-cased to match the keys that the inserts above store.
    case lwpg::PgDdl::DropColumns:
        for (const QString &c : d.dropped)
            meta << QStringLiteral("DELETE FROM lw_columns WHERE tbl = %1 AND col = %2").arg(SqlQuote::text(tbl), SqlQuote::text(c.toLower()));
        break;
    case lwpg::PgDdl::DropTables:
        for (const QString &t : d.dropped)
            meta << QStringLiteral("DELETE FROM lw_columns WHERE tbl = %1").arg(SqlQuote::text(t.toLower()))
                 << QStringLiteral("DELETE FROM lw_id_counter WHERE tbl = %1").arg(SqlQuote::text(t.toLower()));
        break;
    default:
        break;
    }
    // The metadata statements run in order and the first failure rolls back the whole step,
    // including the DDL itself when this call began the transaction.
    for (const QString &m : meta)
        if (run(m, {}, &e).isNull())
            return fail(e);
    if (own && m_conn.exec(QStringLiteral("COMMIT")).isNull())
        return fail(failure(sql));
    forgetSchema();
    return true;
}

// Clears every cache derived from the schema: the update plan, the per-oid and per-name table
// layouts, and the connection's prepared statements, whose column lists may have changed.
void PostgresEngine::forgetSchema()
{
    m_updatePlan = UpdatePlan();
    m_tables.clear();
    m_tableOids.clear();
    m_conn.forgetPrepared();
}

// Returns the cached layout of a relation by oid, loading it on first use; the reference points
// into m_tables, which forgetSchema() clears.
const PostgresEngine::TableMeta &PostgresEngine::tableMeta(unsigned int oid)
{
    auto it = m_tables.find(oid);
    if (it != m_tables.end())
        return it.value();
    TableMeta meta;
    meta.oid = oid;
    // lc gives each column's recorded spelling and declared type, lt (col = '') the table's
    // spelling; array_position in the primary key's conkey gives a column's 1-based position in
    // the key, 0 when it is not part of it.
    const QString withSupport = QStringLiteral(
        "SELECT c.relname, c.relkind, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod),"
        " coalesce(lc.spelled, ''), coalesce(lc.decltype, ''), coalesce(lt.spelled, ''),"
        " coalesce(array_position(pk.conkey, a.attnum), 0)"
        " FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " LEFT JOIN pg_constraint pk ON pk.conrelid = c.oid AND pk.contype = 'p'"
        " LEFT JOIN lw_columns lc ON lc.tbl = c.relname AND lc.col = a.attname"
        " LEFT JOIN lw_columns lt ON lt.tbl = c.relname AND lt.col = ''"
        " WHERE c.oid = $1 ORDER BY a.attnum");
    const QString without = QStringLiteral(
        "SELECT c.relname, c.relkind, a.attnum, a.attname, format_type(a.atttypid, a.atttypmod), '', '', '',"
        " coalesce(array_position(pk.conkey, a.attnum), 0)"
        " FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
        " LEFT JOIN pg_constraint pk ON pk.conrelid = c.oid AND pk.contype = 'p'"
        " WHERE c.oid = $1 ORDER BY a.attnum");
    // No error is passed and the failure is cleared: an unreadable layout only leaves meta
    // invalid, and the caller falls back to treating the columns as expressions.
    lwpg::PgResult r = run(hasSupport() ? withSupport : without, {QVariant(oid)}, nullptr);
    m_conn.clearFailure();
    if (!r.isNull() && r.rows() > 0) {
        meta.valid = true;
        meta.relname = r.textAt(0, 0);
        // relkind is the one-letter catalogue code; 'r' and 'p' are ordinary and partitioned
        // tables, which the write-back code requires.
        meta.relkind = r.textAt(0, 1).isEmpty() ? 'r' : r.textAt(0, 1).at(0).toLatin1();
        meta.spelled = r.textAt(0, 7).isEmpty() ? meta.relname : r.textAt(0, 7);
        std::vector<std::pair<int, int>> keys;  // position in key, attnum
        for (int i = 0; i < r.rows(); ++i) {
            ColMeta cm;
            const int attnum = r.textAt(i, 2).toInt();
            cm.attname = r.textAt(i, 3);
            cm.pgType = r.textAt(i, 4);
            cm.spelled = r.textAt(i, 5).isEmpty() ? cm.attname : r.textAt(i, 5);
            // Columns unknown to lw_columns get a declared type derived from the server type, so
            // every column has one.
            cm.declType = r.textAt(i, 6).isEmpty() ? engineDeclaredFromServerType(cm.pgType) : r.textAt(i, 6);
            const int keyPos = r.textAt(i, 8).toInt();
            cm.isKey = keyPos > 0;
            if (keyPos > 0)
                keys.emplace_back(keyPos, attnum);
            meta.cols.insert(attnum, cm);
        }
        // Sorting by key position orders keyAttnums as the key is declared: for PRIMARY KEY (b,
        // a), with a as attnum 1 and b as attnum 2, the pairs (2,1) and (1,2) sort to keyAttnums
        // [2, 1].
        std::sort(keys.begin(), keys.end());
        for (const auto &k : keys)
            meta.keyAttnums.push_back(k.second);
    }
    // An invalid layout is cached as well, so a failing lookup is not repeated until
    // forgetSchema().
    return m_tables.insert(oid, meta).value();
}

// Resolves a name as the server would (case folding, schema and search path) through to_regclass;
// unknown names are cached as oid 0 and give nullptr without another query.
const PostgresEngine::TableMeta *PostgresEngine::tableMetaByName(const QString &name)
{
    auto it = m_tableOids.find(name);
    unsigned int oid = 0;
    if (it != m_tableOids.end()) {
        oid = it.value();
    } else {
        // to_regclass yields NULL for a name that does not resolve, and coalesce turns that into 0
        // instead of an error.
        lwpg::PgResult r = run(QStringLiteral("SELECT coalesce(to_regclass($1)::oid, 0)"), {name}, nullptr);
        m_conn.clearFailure();
        if (!r.isNull() && r.rows() == 1)
            oid = r.textAt(0, 0).toUInt();
        m_tableOids.insert(name, oid);
    }
    if (oid == 0)
        return nullptr;
    const TableMeta &m = tableMeta(oid);
    return m.valid ? &m : nullptr;
}

// A plain one-table select that lacks its table's key gets the key columns first in its select list,
// as hidden columns, so that its rows can be written back.
QString PostgresEngine::withHiddenKeys(const QString &sql, int *added)
{
    *added = 0;
    using K = SqlDialect::Token::Kind;
    // Works on the significant tokens only (no spaces or comments), each tagged with its
    // parenthesis depth, so checks at depth 0 see the outer statement alone.
    const std::vector<SqlDialect::Token> all = SqlDialect::tokenize(sql);
    std::vector<const SqlDialect::Token *> sig;
    std::vector<int> depthOf;
    int depth = 0;
    for (const SqlDialect::Token &t : all) {
        if (t.kind == K::Space || t.kind == K::Comment)
            continue;
        // A closing parenthesis is lowered before it is tagged and an opening one raised after, so
        // both of a pair carry the depth of the text around them.
        if (t.kind == K::RParen)
            --depth;
        sig.push_back(&t);
        depthOf.push_back(depth);
        if (t.kind == K::LParen)
            ++depth;
    }
    if (sig.empty() || !sig[0]->isWord(u"select"))
        return sql;
    int from = -1;
    for (int i = 1; i < int(sig.size()); ++i) {
        if (depthOf[std::size_t(i)] != 0)
            continue;
        const SqlDialect::Token &t = *sig[std::size_t(i)];
        // Any of these at depth 0 makes the rows not one-to-one with table rows, or the statement
        // not a plain select, so the text is returned unchanged.
        if (t.isWord(u"distinct") || t.isWord(u"group") || t.isWord(u"union") || t.isWord(u"except")
            || t.isWord(u"intersect") || t.isWord(u"having") || t.isWord(u"window") || t.isWord(u"into"))
            return sql;
        if (from < 0 && t.isWord(u"from"))
            from = i;
        // An aggregate in the select list makes one row of many.
        if (from < 0 && t.kind == K::Word && i + 1 < int(sig.size()) && sig[std::size_t(i + 1)]->kind == K::LParen
            && engineIsAggregateName(t.text.toLower()))
            return sql;
    }
    // Only the simple form FROM table [[AS] alias] is accepted: joins, commas, subqueries in FROM
    // or an alias that is a reserved word all leave the statement as written.
    if (from < 0 || from + 1 >= int(sig.size()))
        return sql;
    // FROM <table> [[AS] alias] and then the end or WHERE / ORDER / LIMIT / OFFSET / FOR.
    int k = from + 1;
    const SqlDialect::Token &tableTok = *sig[std::size_t(k)];
    if (tableTok.kind != K::Word && tableTok.kind != K::DoubleQuoted)
        return sql;
    QString tableName = tableTok.text;
    ++k;
    // A schema-qualified name is joined back as schema.table for the lookup; without an alias it
    // also qualifies the added key columns.
    if (k + 1 < int(sig.size()) && sig[std::size_t(k)]->kind == K::Dot) {
        tableName += QLatin1Char('.') + sig[std::size_t(k + 1)]->text;
        k += 2;
    }
    QString qualifier = tableName;
    if (k < int(sig.size()) && sig[std::size_t(k)]->isWord(u"as"))
        ++k;
    auto endsFrom = [&](int i) {
        if (i >= int(sig.size()))
            return true;
        const SqlDialect::Token &t = *sig[std::size_t(i)];
        return t.kind == K::Semicolon || t.isWord(u"where") || t.isWord(u"order") || t.isWord(u"limit")
            || t.isWord(u"offset") || t.isWord(u"for") || t.isWord(u"fetch");
    };
    // A reserved word after the table cannot be an alias, so the statement has some clause this
    // code does not handle and is left alone.
    if (!endsFrom(k)) {
        const SqlDialect::Token &alias = *sig[std::size_t(k)];
        if ((alias.kind != K::Word && alias.kind != K::DoubleQuoted)
            || (alias.kind == K::Word && lwpg::isPgReservedWord(alias.text.toLower())))
            return sql;
        qualifier = alias.text;
        ++k;
        if (!endsFrom(k))
            return sql;
    }
    const TableMeta *meta = tableMetaByName(tableName);
    // Views and tables without a primary key gain nothing from hidden keys, since describeRowSet()
    // could not make them writable anyway.
    if (!meta || meta->keyAttnums.empty() || (meta->relkind != 'r' && meta->relkind != 'p'))
        return sql;
    // Already there: a * of the table or every key column named in the list.
    QSet<QString> listed;
    // A star on its own (first in the list, after a comma, or after a dot as in t.*) already
    // brings the key, so nothing is added; other words are collected lower-cased for the key check
    // below.
    for (int i = 1; i < from; ++i) {
        const SqlDialect::Token &t = *sig[std::size_t(i)];
        if (depthOf[std::size_t(i)] != 0)
            continue;
        if (t.kind == K::Operator && t.text == QLatin1String("*")) {
            const bool alone = i == 1 || sig[std::size_t(i - 1)]->kind == K::Comma || sig[std::size_t(i - 1)]->kind == K::Dot;
            if (alone)
                return sql;
        }
        if (t.kind == K::Word)
            listed.insert(t.text.toLower());
        else if (t.kind == K::DoubleQuoted)
            listed.insert(t.unquoted());
    }
    QStringList keys;
    bool allListed = true;
    for (int attnum : meta->keyAttnums) {
        const ColMeta &cm = meta->cols.value(attnum);
        if (!listed.contains(cm.attname))
            allListed = false;
        // Each key column becomes qualifier.column AS lw_key0_, lw_key1_, and so on; when any key
        // column is missing, all of them are added, including ones already listed.
        keys << qualifier + QLatin1Char('.') + m_conn.quoteIdentifier(cm.attname)
                + QStringLiteral(" AS lw_key%1_").arg(keys.size());
    }
    if (allListed)
        return sql;
    // The keys go right after the SELECT keyword, so they are the first *added result columns,
    // which describeRowSet() marks hidden. For example "SELECT Name FROM Customer" with key id
    // becomes "SELECT Customer.<quoted id> AS lw_key0_, Name FROM Customer".
    const int insertAt = sig[0]->pos + int(sig[0]->text.size());
    *added = int(keys.size());
    return sql.left(insertAt) + QLatin1Char(' ') + keys.join(QStringLiteral(", ")) + QLatin1Char(',') + sql.mid(insertAt);
}

// Runs the statement with hidden keys added where possible, so that a simple select can be written
// back, and keeps the caller's text for name spellings.
std::shared_ptr<RowSet> PostgresEngine::query(const QString &sql, const QVariantList &params, DbError *err)
{
    int added = 0;
    const QString ran = withHiddenKeys(sql, &added);
    DbError e;
    std::shared_ptr<RowSet> rs = streamQuery(ran, sql, params, added, &e);
    // The retry runs the statement as the caller wrote it, which gives a read-only set when the
    // key cannot be found; a broken connection or a timeout is not retried.
    if (!rs && added > 0 && !m_conn.isBroken() && e.category() != DbError::Category::Timeout) {
        // The hidden key did not fit the statement after all: run it as written (read-only). (A statement
        // stopped at its time limit is not run a second time.)
        rs = streamQuery(sql, sql, params, 0, &e);
    }
    if (!rs && err)
        *err = e;
    return rs;
}

// The rows are converted as they arrive, so the peak is the record set and one row, never the whole
// result twice.
std::shared_ptr<RowSet> PostgresEngine::streamQuery(const QString &ran, const QString &sql, const QVariantList &params,
                                                    int hiddenKeys, DbError *err)
{
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        return nullptr;
    }
    applyTimeout();
    m_statementStart = std::chrono::steady_clock::now();
    const bool guard = m_conn.handle() && PQtransactionStatus(m_conn.handle()) == PQTRANS_INTRANS && !isRowWrite(ran);
    const QList<QVariant> values(params.begin(), params.end());
    std::shared_ptr<RowSet> rs;
    ResultShape shape;
    bool rows = false;
    // The callback runs once per chunk the connection delivers; only the first creates the set and
    // fixes its column count, later ones just append rows.
    const bool ok = m_conn.execParamsStreamed(ran, values, guard ? QStringLiteral("lw_stmt") : QString(),
                                              [&](const lwpg::PgResult &r) {
        if (!rs) {
            rs = std::make_shared<RowSet>();
            const ExecStatusType st = PQresultStatus(r.get());
            // Both statuses carry rows; any other status is a statement without a result table,
            // which leaves an empty set with no columns.
            rows = st == PGRES_SINGLE_TUPLE || st == PGRES_TUPLES_OK;
            if (rows) {
                shape = shapeOf(r);
                rs->columns.resize(shape.names.size());
            }
            rs->columnsDone();
        }
        if (rows)
            appendRows(*rs, r);
    });
    // No callback at all (rs still null) is treated as a failure too, even if the connection
    // reported success.
    if (!ok || !rs) {
        const DbError e = statementFailed(ran, guard);
        if (err)
            *err = e;
        return nullptr;
    }
    // Names, types and write-back are worked out only after all rows have arrived, because
    // tableMeta() issues its own queries.
    if (rows)
        describeRowSet(*rs, shape, sql, hiddenKeys);
    // else a statement without rows (an UPDATE given as a query): an empty set.
    rs->rowsDone();
    return rs;
}

// The non-streaming counterpart of streamQuery() for a result already held whole, used by
// selectInto() to read a probe's columns.
std::shared_ptr<RowSet> PostgresEngine::buildRowSet(const lwpg::PgResult &res, const QString &sql, int hiddenKeys)
{
    auto rs = std::make_shared<RowSet>();
    rs->columns.resize(std::size_t(res.columns()));
    rs->columnsDone();
    rs->reserveRows(res.rows());
    appendRows(*rs, res);
    describeRowSet(*rs, shapeOf(res), sql, hiddenKeys);
    rs->rowsDone();
    return rs;
}

// PQftable and PQftablecol give the source table's oid and column number, or InvalidOid and 0 when
// a column is an expression.
PostgresEngine::ResultShape PostgresEngine::shapeOf(const lwpg::PgResult &res)
{
    PGresult *r = res.get();
    ResultShape shape;
    const int ncols = PQnfields(r);
    for (int c = 0; c < ncols; ++c) {
        shape.names.push_back(QString::fromUtf8(PQfname(r, c)));
        shape.tables.push_back(PQftable(r, c));
        shape.attnums.push_back(PQftablecol(r, c));
    }
    return shape;
}

// Names, declared types and write-back of the columns (after the rows: the lookups of the tables'
// schema are statements of their own, which cannot run while a result streams in).
void PostgresEngine::describeRowSet(RowSet &set, const ResultShape &shape, const QString &sql, int hiddenKeys)
{
    // Naming order for each column: a hidden key keeps its server alias; otherwise the spelling in
    // the statement text wins, then the spelling recorded in lw_columns, then the server's own
    // name.
    RowSet *rs = &set;
    const int ncols = int(shape.names.size());
    rs->columns.resize(std::size_t(ncols));
    const QHash<QString, QString> spelled = engineSelectListSpellings(sql);
    const std::vector<unsigned int> &tables = shape.tables;
    const std::vector<int> &attnums = shape.attnums;
    for (int c = 0; c < ncols; ++c) {
        Column &col = rs->columns[std::size_t(c)];
        const QString &name = shape.names[std::size_t(c)];
        const unsigned int table = tables[std::size_t(c)];
        const int attnum = attnums[std::size_t(c)];
        const ColMeta *cm = nullptr;
        // Only a result column traced to a table column gets a table and origin; these later
        // decide write-back and the column names used in UPDATE and DELETE.
        if (table != InvalidOid && attnum > 0) {
            const TableMeta &meta = tableMeta(table);
            auto it = meta.cols.constFind(attnum);
            if (meta.valid && it != meta.cols.constEnd()) {
                cm = &it.value();
                col.table = meta.relname;
                col.origin = cm->attname;
            }
        }
        if (c < hiddenKeys) {
            col.name = name;
            col.hidden = true;
            col.isKey = true;
        } else if (spelled.contains(name.toLower())) {
            col.name = spelled.value(name.toLower());
        } else if (cm) {
            col.name = cm->spelled;
        } else {
            col.name = name;
        }
        // adoTypeFromDeclared maps the declared type to an ADO type and defined size; expressions
        // keep type 0 and are typed by their values.
        if (cm) {
            col.declaredType = cm->declType;
            int size = 0;
            col.adoType = adoTypeFromDeclared(col.declaredType, &size);
            col.definedSize = size;
        } else {
            col.adoType = 0;  // an expression: typed by its values
        }
    }
    // Write-back: every table column comes from one base table whose key is in the result.
    unsigned int writeOid = 0;
    // writeOid is the first table found; several becomes true as soon as a second table's column
    // appears, which rules out write-back.
    bool several = false;
    for (int c = 0; c < ncols; ++c) {
        const Column &col = rs->columns[std::size_t(c)];
        if (col.table.isEmpty())
            continue;
        if (writeOid == 0)
            writeOid = tables[std::size_t(c)];
        else if (writeOid != tables[std::size_t(c)])
            several = true;
    }
    // A set with no columns gets no read-only reason and no write table.
    if (ncols > 0) {
        if (several) {
            rs->readOnlyReason = QStringLiteral("记录集的字段来自多个表");
        } else if (writeOid == 0) {
            rs->readOnlyReason = QStringLiteral("记录集的字段都是表达式");
        } else {
            const TableMeta &meta = tableMeta(writeOid);
            if (meta.relkind != 'r' && meta.relkind != 'p') {
                rs->readOnlyReason = QStringLiteral("记录集的字段来自视图 %1").arg(meta.spelled);
            } else {
                std::vector<int> key;
                // For each key column the loop keeps the first match from the right unless a
                // visible one is found later; for hiddenKeys = 1, with the hidden key at 0 and a
                // visible id at 3, found becomes 3 at c = 3 and stays 3 at c = 0.
                for (int attnum : meta.keyAttnums) {
                    int found = -1;
                    // A visible key column first, else the hidden one.
                    for (int c = ncols - 1; c >= 0; --c)
                        if (tables[std::size_t(c)] == writeOid && attnums[std::size_t(c)] == attnum)
                            found = (found < 0 || c >= hiddenKeys) ? c : found;
                    // One missing key column empties the key, so the set is read-only and never
                    // gets a partial key.
                    if (found < 0) {
                        key.clear();
                        break;
                    }
                    key.push_back(found);
                }
                if (key.empty()) {
                    rs->readOnlyReason = meta.keyAttnums.empty()
                        ? QStringLiteral("表 %1 没有主键").arg(meta.spelled)
                        : QStringLiteral("记录集不含表 %1 的主键").arg(meta.spelled);
                } else {
                    // Only visible columns from the write table become writable; hidden keys stay
                    // unwritable but are marked isKey along with visible key columns.
                    rs->writeTable = meta.relname;
                    rs->keyColumns = key;
                    for (int c = 0; c < ncols; ++c) {
                        Column &col = rs->columns[std::size_t(c)];
                        col.writable = !col.hidden && tables[std::size_t(c)] == writeOid && !col.table.isEmpty();
                    }
                    for (int k : key)
                        rs->columns[std::size_t(k)].isKey = true;
                }
            }
        }
    }
    // Called again after the names and types were filled in, in addition to the call made when the
    // columns were first sized.
    rs->columnsDone();
}

// Converts each cell by its server type once, so the set stores integers, reals, text and blobs
// instead of raw text.
void PostgresEngine::appendRows(RowSet &set, const lwpg::PgResult &res) const
{
    RowSet *rs = &set;
    PGresult *r = res.get();
    const int ncols = PQnfields(r);
    const int nrows = PQntuples(r);
    // Up to 32 column types fit on the stack; wider results use the vector.
    Oid typeBuf[32];
    std::vector<Oid> typeVec;
    Oid *types = typeBuf;
    if (ncols > 32) {
        typeVec.resize(std::size_t(ncols));
        types = typeVec.data();
    }
    for (int c = 0; c < ncols; ++c)
        types[c] = PQftype(r, c);
    char tsBuf[64];
    for (int row = 0; row < nrows; ++row) {
        rs->beginRow();
        for (int c = 0; c < ncols; ++c) {
            if (PQgetisnull(r, row, c)) {
                rs->addNull();
                continue;
            }
            const char *v = PQgetvalue(r, row, c);
            const int len = PQgetlength(r, row, c);
            switch (types[c]) {
            case kInt2Oid:
            case kInt4Oid:
            case kInt8Oid:
            case kOidOid: {
                qint64 i = 0;
                // An integer the parser rejects is kept as its text, so no value is lost.
                if (engineParseInt64(v, len, &i))
                    rs->addInt(i);
                else
                    rs->addText(v, len);
                break;
            }
            case kFloat4Oid:
            case kFloat8Oid:
            case kNumericOid:
                // numeric values are stored as the nearest double, which is why whereUnchangedText
                // compares real-shaped cells with a float8 fallback.
                rs->addReal(std::strtod(v, nullptr));
                break;
            case kBoolOid:
                // A true value is stored as -1 and false as 0; only the first character of the
                // server's text is tested.
                rs->addInt(v[0] == 't' ? -1 : 0);
                break;
            case kTimestampOid:
            case kTimestampTzOid:
                // Timestamps shorter than the buffer are normalized to the program's format;
                // longer text is kept as the server sent it. Date and time columns fall to the
                // default branch and keep the server's text.
                if (len < int(sizeof tsBuf)) {
                    rs->addText(tsBuf, engineNormalizeTimestamp(v, len, tsBuf));
                } else {
                    rs->addText(v, len);
                }
                break;
            case kByteaOid: {
                size_t n = 0;
                // The escaped text becomes raw bytes that the library allocates and PQfreemem
                // releases; an undecodable value is stored as null.
                unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
                if (bytes) {
                    rs->addBlob(bytes, int(n));
                    PQfreemem(bytes);
                } else {
                    rs->addNull();
                }
                break;
            }
            default:
                rs->addText(v, len);
                break;
            }
        }
    }
}

// Converts one cell by the same rules as appendRows(), but into a QVariant; insertRow() uses it
// for the row that RETURNING sends back.
void PostgresEngine::convertRow(const lwpg::PgResult &res, int row, int col, QVariantList *out) const
{
    PGresult *r = res.get();
    if (PQgetisnull(r, row, col)) {
        out->append(QVariant());
        return;
    }
    const char *v = PQgetvalue(r, row, col);
    const int len = PQgetlength(r, row, col);
    switch (PQftype(r, col)) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
    case kOidOid: {
        qint64 i = 0;
        out->append(engineParseInt64(v, len, &i) ? QVariant(qlonglong(i)) : QVariant(QString::fromUtf8(v, len)));
        break;
    }
    case kFloat4Oid:
    case kFloat8Oid:
    case kNumericOid:
        out->append(QVariant(std::strtod(v, nullptr)));
        break;
    case kBoolOid:
        out->append(QVariant(qlonglong(v[0] == 't' ? -1 : 0)));
        break;
    case kTimestampOid:
    case kTimestampTzOid: {
        char buf[64];
        out->append(len < int(sizeof buf) ? QVariant(QString::fromLatin1(buf, engineNormalizeTimestamp(v, len, buf)))
                                          : QVariant(QString::fromUtf8(v, len)));
        break;
    }
    case kByteaOid: {
        size_t n = 0;
        unsigned char *bytes = PQunescapeBytea(reinterpret_cast<const unsigned char *>(v), &n);
        out->append(bytes ? QVariant(QByteArray(reinterpret_cast<const char *>(bytes), qsizetype(n))) : QVariant());
        if (bytes)
            PQfreemem(bytes);
        break;
    }
    default:
        out->append(QVariant(QString::fromUtf8(v, len)));
        break;
    }
}

// Copies a query's result into a new table: a probe with LIMIT 0 reads the result's column names
// and declared types, then the table is created empty, filled, recorded in lw_columns and, when it
// has an id column, given a key.
bool PostgresEngine::selectInto(const QString &table, const QString &selectSql, const QVariantList &params,
                                qint64 *rowsWritten, DbError *err)
{
    if (rowsWritten)
        *rowsWritten = 0;
    // The columns of the source: names as written, declared types as the schema gives them.
    lwpg::PgResult probe = run(QStringLiteral("SELECT * FROM (%1) AS lw_src LIMIT 0").arg(selectSql), params, err);
    if (probe.isNull())
        return false;
    // Passing selectSql as the text gives the recorded column names the spelling of the select
    // list.
    std::shared_ptr<RowSet> shape = buildRowSet(probe, selectSql, 0);
    const QString target = lwpg::pgName(table);
    const QString tbl = table.toLower();
    // All or nothing, also inside the caller's unit of work (which stays usable when this fails).
    const bool own = !inTransaction();
    // Outside a transaction this call begins its own; inside one it uses a savepoint, so a failure
    // undoes only the copy and the caller's transaction stays usable.
    const QString begin = own ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT lw_select_into");
    if (m_conn.exec(begin).isNull()) {
        if (err)
            *err = failure(selectSql);
        return false;
    }
    auto fail = [&](const DbError &e) {
        m_conn.exec(own ? QStringLiteral("ROLLBACK")
                        : QStringLiteral("ROLLBACK TO SAVEPOINT lw_select_into; RELEASE SAVEPOINT lw_select_into"));
        if (err)
            *err = e;
        forgetSchema();
        return false;
    };
    DbError e;
    // Creating the table WITH NO DATA and filling it by INSERT gives a separate statement whose
    // affected-row count is the number of rows copied.
    if (run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM (%2) AS lw_src WITH NO DATA").arg(target, selectSql), params, &e).isNull())
        return fail(e);
    qint64 copied = 0;
    {
        lwpg::PgResult ins = run(QStringLiteral("INSERT INTO %1 SELECT * FROM (%2) AS lw_src").arg(target, selectSql), params, &e);
        if (ins.isNull())
            return fail(e);
        copied = ins.affectedRows();
    }
    // One row with an empty column name holds the table's spelling, then one row per column; the
    // old rows under that name in lw_columns and lw_id_counter are deleted first.
    if (hasSupport()) {
        QStringList rows;
        rows << QStringLiteral("(%1, '', %2, '')").arg(SqlQuote::text(tbl), SqlQuote::text(table));
        for (const Column &c : shape->columns) {
            const QString decl = c.declaredType.isEmpty() ? QString() : c.declaredType;
            rows << QStringLiteral("(%1, %2, %3, %4)")
                        .arg(SqlQuote::text(tbl), SqlQuote::text(c.name.toLower()), SqlQuote::text(c.name), SqlQuote::text(decl));
        }
        const QString meta = QStringLiteral("DELETE FROM lw_columns WHERE tbl = %1; DELETE FROM lw_id_counter WHERE tbl = %1")
                                 .arg(SqlQuote::text(tbl));
        if (m_conn.exec(meta).isNull())
            return fail(failure(meta));
        if (run(QStringLiteral("INSERT INTO lw_columns (tbl, col, spelled, decltype) VALUES %1")
                    .arg(rows.join(QStringLiteral(", "))),
                {}, &e)
                .isNull())
            return fail(e);
    }
    // A copy with a unique, filled ID column gets it as its key (rows can then be written back).
    bool hasId = false;
    for (const Column &c : shape->columns)
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
            hasId = true;
    // ADD PRIMARY KEY fails when id has duplicates or nulls; the lw_into_key savepoint undoes just
    // that, and the copy then stays without a key and read-only.
    if (hasId) {
        m_conn.exec(QStringLiteral("SAVEPOINT lw_into_key"));
        if (m_conn.exec(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (id)").arg(target)).isNull()) {
            m_conn.exec(QStringLiteral("ROLLBACK TO SAVEPOINT lw_into_key"));
        } else if (hasSupport()) {
            m_conn.exec(QStringLiteral("SELECT lw_apply_id_defaults(%1)").arg(SqlQuote::text(tbl)));
        }
        m_conn.exec(QStringLiteral("RELEASE SAVEPOINT lw_into_key"));
    }
    // The rows are counted but reported only after the commit or release succeeds.
    if (m_conn.exec(own ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT lw_select_into")).isNull())
        return fail(failure(selectSql));
    forgetSchema();
    if (rowsWritten)
        *rowsWritten = copied;
    return true;
}

// Builds "col = $n AND ..." over the key columns' origin names, numbered from firstParam; for keys
// id and line with firstParam 3 it gives id = $3 AND line = $4, with the names quoted.
QString PostgresEngine::whereKey(const RowSet &rs, int firstParam) const
{
    QStringList parts;
    int n = firstParam;
    for (int k : rs.keyColumns)
        parts << m_conn.quoteIdentifier(rs.columns[std::size_t(k)].origin) + QStringLiteral(" = $") + QString::number(n++);
    return parts.join(QStringLiteral(" AND "));
}

// Inserts the given columns with values bound as $1..$n and reads the stored row back, so that
// defaults and generated keys reach the caller.
bool PostgresEngine::insertRow(const RowSet &rs, const std::vector<int> &cols, const QVariantList &values,
                               QVariantList *rowOut, DbError *err)
{
    const QString table = m_conn.quoteIdentifier(rs.writeTable);
    // One RETURNING entry per set column, with NULL for columns that cannot be read back, so the
    // returned row has the set's column count and order.
    QStringList returning;
    for (const Column &col : rs.columns)
        returning << ((col.writable || (col.hidden && col.isKey)) && !col.origin.isEmpty()
                          ? m_conn.quoteIdentifier(col.origin)
                          : QStringLiteral("NULL"));
    QString sql;
    // With no columns given, every column takes its default.
    if (cols.empty()) {
        sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table);
    } else {
        QStringList names, marks;
        for (std::size_t k = 0; k < cols.size(); ++k) {
            names << m_conn.quoteIdentifier(rs.columns[std::size_t(cols[k])].origin);
            marks << QLatin1Char('$') + QString::number(k + 1);
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    }
    if (!returning.isEmpty())
        sql += QStringLiteral(" RETURNING ") + returning.join(QStringLiteral(", "));
    lwpg::PgResult res = run(sql, values, err);
    if (res.isNull())
        return false;
    // Only the first returned row is used; with no row returned rowOut stays empty.
    if (rowOut) {
        rowOut->clear();
        if (res.rows() > 0)
            for (int c = 0; c < res.columns(); ++c)
                convertRow(res, 0, c, rowOut);
    }
    return true;
}

// Updates one row only while its compared columns still hold their original values; cols lists set
// columns and values holds their new values in the same order.
bool PostgresEngine::updateRow(const RowSet &rs, int row, const std::vector<int> &cols, const QVariantList &values,
                               DbError *err)
{
    if (cols.empty())
        return true;
    // Loops change many rows of one set alike: the statement text is made once per set, columns and shape.
    UpdatePlan &plan = m_updatePlan;
    // The cached text is reused only for the same set (by serial) and the same column list; the
    // compared columns come from the plan in that case.
    const bool samePlace = plan.rowSet == rs.serial && plan.cols == cols && !plan.sql.isEmpty();
    std::vector<int> compared = samePlace ? plan.compared : comparedColumns(rs, &cols);
    // The shape depends on the row's own values (a null compares as IS NULL), so it is worked out
    // per row and a different shape rebuilds the text.
    std::vector<char> shape = compareShape(rs, row, compared);
    if (!samePlace || shape != plan.shape) {
        QStringList sets;
        int n = 1;
        for (int c : cols)
            sets << m_conn.quoteIdentifier(rs.columns[std::size_t(c)].origin) + QStringLiteral(" = $") + QString::number(n++);
        plan.sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(m_conn.quoteIdentifier(rs.writeTable), sets.join(QStringLiteral(", ")),
                            whereUnchangedText(rs, compared, shape, n));
        plan.rowSet = rs.serial;
        plan.cols = cols;
        plan.compared = std::move(compared);
        plan.shape = std::move(shape);
    }
    // Parameters are the new values first ($1 to $k), then the key, then each compared original;
    // for cols {2, 5}, the SET uses $1 and $2 and the WHERE starts at $3.
    QVariantList params = values;
    appendWhereValues(rs, row, plan.compared, plan.shape, &params);
    lwpg::PgResult res = run(plan.sql, params, err);
    if (res.isNull())
        return false;
    // Zero rows means another user changed the compared columns or deleted the row; more than one
    // is also refused and reported as a conflict.
    if (res.affectedRows() != 1) {
        // Another user changed the compared columns or deleted the row: nothing was written.
        if (err)
            *err = writeConflictError(rs.writeTable, plan.sql);
        return false;
    }
    return true;
}

// Deletes one row only while its compared columns still hold their original values, with the WHERE
// built fresh for each row; parameters start at $1.
bool PostgresEngine::deleteRow(const RowSet &rs, int row, DbError *err)
{
    const std::vector<int> compared = comparedColumns(rs, nullptr);
    const std::vector<char> shape = compareShape(rs, row, compared);
    QVariantList params;
    appendWhereValues(rs, row, compared, shape, &params);
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2")
                            .arg(m_conn.quoteIdentifier(rs.writeTable), whereUnchangedText(rs, compared, shape, 1));
    lwpg::PgResult res = run(sql, params, err);
    if (res.isNull())
        return false;
    if (res.affectedRows() != 1) {
        if (err)
            *err = writeConflictError(rs.writeTable, sql);
        return false;
    }
    return true;
}

// --- transactions ---

bool PostgresEngine::begin(DbError *err)
{
    // A unit of work that was aborted must be ended by commit or rollback before a new one can
    // begin.
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        return false;
    }
    // Savepoint records of an earlier transaction cannot apply to the new one.
    m_savepoints.clear();
    if (m_conn.exec(QStringLiteral("BEGIN")).isNull()) {
        if (err)
            *err = failure(QStringLiteral("BEGIN"));
        return false;
    }
    m_levels.began();
    return true;
}

// The unit of work ends in m_levels before the COMMIT is sent, so it counts as ended even when the
// COMMIT fails.
bool PostgresEngine::commit(DbError *err)
{
    m_savepoints.clear();
    if (m_levels.aborted()) {
        // The unit of work was rolled back when its statement timed out: no success to report.
        if (err)
            *err = m_levels.abortReason();
        m_levels.ended();
        return false;
    }
    m_levels.ended();
    lwpg::PgResult res = m_conn.exec(QStringLiteral("COMMIT"));
    if (res.isNull()) {
        if (err)
            *err = failure(QStringLiteral("COMMIT"));
        return false;
    }
    // A transaction that an error had spoiled ends in a rollback: that is no success.
    if (qstrcmp(PQcmdStatus(res.get()), "ROLLBACK") == 0) {
        // The rollback undid any SET statement_timeout made inside the transaction, so the limit
        // is sent again before the next statement.
        m_appliedTimeoutMs = -1;
        if (err)
            *err = DbError(DbError::Category::Other, QStringLiteral("事务中有语句失败，已全部撤销"), 0,
                           QStringLiteral("COMMIT"));
        return false;
    }
    return true;
}

// The local state is reset before anything is sent, so even without an open transaction, or when
// ROLLBACK fails, m_levels and m_savepoints end up empty.
bool PostgresEngine::rollback(DbError *err)
{
    m_savepoints.clear();
    m_levels.ended();
    m_appliedTimeoutMs = -1;  // a limit set inside the transaction is undone with it
    if (!inTransaction())
        return true;
    if (m_conn.exec(QStringLiteral("ROLLBACK")).isNull()) {
        if (err)
            *err = failure(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

// Pushes a record that notes whether this savepoint began the transaction; releaseSavepoint() and
// rollbackToSavepoint() read it to choose COMMIT or ROLLBACK instead of savepoint commands.
bool PostgresEngine::savepoint(const QString &name, DbError *err)
{
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        return false;
    }
    // Outside a transaction a savepoint begins one (as on SQLite).
    const bool begins = !inTransaction();
    const QString sql = begins ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + name;
    if (m_conn.exec(sql).isNull()) {
        if (err)
            *err = failure(sql);
        return false;
    }
    m_savepoints.push_back({name, begins});
    m_levels.savepoint(name);
    return true;
}

// Searches from the innermost record, so with a name used twice the inner one is released,
// together with any savepoints opened after it.
bool PostgresEngine::releaseSavepoint(const QString &name, DbError *err)
{
    if (m_levels.aborted()) {
        if (err)
            *err = m_levels.abortReason();
        m_levels.pop(name);
        return false;
    }
    m_levels.pop(name);
    // The innermost savepoint of that name; an unknown name is already gone.
    for (int i = int(m_savepoints.size()) - 1; i >= 0; --i) {
        if (m_savepoints[std::size_t(i)].name != name)
            continue;
        const bool began = m_savepoints[std::size_t(i)].beganTransaction;
        // A savepoint that began the transaction is released by committing the whole transaction.
        if (began) {
            m_savepoints.resize(std::size_t(i));
            return commit(err);
        }
        const QString sql = QStringLiteral("RELEASE SAVEPOINT ") + name;
        if (m_conn.exec(sql).isNull()) {
            // Kept, so that the caller can roll back to it (a unit whose write failed cannot be released).
            if (err)
                *err = failure(sql);
            return false;
        }
        // Truncating at i drops this record and every one inside it, as the server's RELEASE does.
        m_savepoints.resize(std::size_t(i));
        return true;
    }
    return true;
}

// In an aborted unit of work this returns true without sending anything, since the server already
// rolled back everything.
bool PostgresEngine::rollbackToSavepoint(const QString &name, DbError *err)
{
    if (m_levels.aborted()) {
        m_levels.pop(name);  // already rolled back, with everything around it
        return true;
    }
    m_levels.pop(name);
    m_appliedTimeoutMs = -1;  // a limit set after the savepoint is undone with it
    for (int i = int(m_savepoints.size()) - 1; i >= 0; --i) {
        if (m_savepoints[std::size_t(i)].name != name)
            continue;
        const bool began = m_savepoints[std::size_t(i)].beganTransaction;
        m_savepoints.resize(std::size_t(i));
        if (began)
            return rollback(err);
        // The savepoint is released after the rollback, so its name is gone from both the server
        // and m_savepoints.
        const QString sql = QStringLiteral("ROLLBACK TO SAVEPOINT %1; RELEASE SAVEPOINT %1").arg(name);
        if (m_conn.exec(sql).isNull()) {
            if (err)
                *err = failure(sql);
            return false;
        }
        return true;
    }
    // An unknown name is an error here, unlike releaseSavepoint(), which treats it as already
    // released.
    if (err)
        *err = DbError(DbError::Category::Other, QStringLiteral("没有保存点 %1").arg(name));
    return false;
}

// --- catalogue ---

bool PostgresEngine::tableExists(const QString &name)
{
    // Matches the name case-insensitively among ordinary and partitioned tables in the search
    // path's schemas or this session's temporary schema; an error counts as not found.
    lwpg::PgResult r = run(QStringLiteral(
        "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r', 'p') AND lower(c.relname) = lower($1)"
        " AND (n.nspname = ANY (current_schemas(false)) OR n.oid = pg_my_temp_schema())"),
                           {name.trimmed()}, nullptr);
    m_conn.clearFailure();
    return !r.isNull() && r.rows() > 0;
}

bool PostgresEngine::viewExists(const QString &name)
{
    // The same check as tableExists() for views and materialized views.
    lwpg::PgResult r = run(QStringLiteral(
        "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('v', 'm') AND lower(c.relname) = lower($1)"
        " AND (n.nspname = ANY (current_schemas(false)) OR n.oid = pg_my_temp_schema())"),
                           {name.trimmed()}, nullptr);
    m_conn.clearFailure();
    return !r.isNull() && r.rows() > 0;
}

bool PostgresEngine::databaseExists(const QString &name)
{
    // The program's name goes through serverDatabaseName() first; an empty result means there is
    // nothing to look up.
    const QString db = lwpg::serverDatabaseName(name);
    if (db.isEmpty())
        return false;
    lwpg::PgResult r = run(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"), {db}, nullptr);
    m_conn.clearFailure();
    return !r.isNull() && r.rows() > 0;
}

// Returns the current database's oid as text, so callers can tell a restored database from the one
// it replaced even though the name is the same.
QString PostgresEngine::databaseIdentity()
{
    // A restored database is a new one renamed over the old: its oid differs.
    const QVariant oid = m_conn.scalar(QStringLiteral("SELECT oid::text FROM pg_database WHERE datname = current_database()"));
    m_conn.clearFailure();
    return oid.toString();
}

bool PostgresEngine::clearTable(const QString &table, DbError *err)
{
    // Goes through exec(), so the delete joins the current transaction and follows the usual error
    // path.
    return exec(QStringLiteral("DELETE FROM ") + lwpg::pgName(table.trimmed()), {}, nullptr, err);
}

// --- the program's own ---

qint64 PostgresEngine::nextId(const QString &table, const QString &column, int count, DbError *err)
{
    // A blank column means ID. With support objects the server's lw_next_id reserves count ids (at
    // least 1) and returns its result; without them it is the column's maximum plus 1, and 0 means
    // failure.
    const QString col = column.trimmed().isEmpty() ? QStringLiteral("ID") : column.trimmed();
    lwpg::PgResult r;
    if (hasSupport())
        r = run(QStringLiteral("SELECT lw_next_id($1, $2, $3)"), {table.trimmed(), col, qMax(1, count)}, err);
    else
        r = run(QStringLiteral("SELECT coalesce(max(%1), 0) + 1 FROM %2").arg(lwpg::pgName(col), lwpg::pgName(table.trimmed())),
                {}, err);
    if (r.isNull() || r.rows() == 0)
        return 0;
    return r.textAt(0, 0).toLongLong();
}

// Installs or upgrades the support objects and then sets the integer keys' lw_next_id defaults;
// the version is read back and the schema caches dropped, since lw_columns now takes part in
// tableMeta().
bool PostgresEngine::installSupport(DbError *err)
{
    QString why;
    if (!lwpg::installSupport(m_conn, &why) || !lwpg::applyIdDefaults(m_conn, &why)) {
        if (err)
            *err = DbError(DbError::Category::Other, QStringLiteral("无法在数据库中建立程序所需的函数：") + why);
        return false;
    }
    m_supportVersion = lwpg::supportVersion(m_conn);
    forgetSchema();
    return true;
}

// Records a table's spelling and its columns' spellings and declared types in lw_columns,
// overwriting earlier entries; without support objects there is nowhere to keep them and it
// returns true. For table Orders with column (OrderNo, INTEGER) it upserts ('orders', '',
// 'Orders', '') and ('orders', 'orderno', 'OrderNo', 'INTEGER').
bool PostgresEngine::rememberColumns(const QString &table, const QList<QPair<QString, QString>> &cols, DbError *err)
{
    if (!hasSupport())
        return true;
    const QString tbl = table.toLower();
    QStringList rows;
    rows << QStringLiteral("(%1, '', %2, '')").arg(SqlQuote::text(tbl), SqlQuote::text(table));
    for (const auto &c : cols)
        rows << QStringLiteral("(%1, %2, %3, %4)").arg(SqlQuote::text(tbl), SqlQuote::text(c.first.toLower()), SqlQuote::text(c.first), SqlQuote::text(c.second));
    const QString sql = QStringLiteral("INSERT INTO lw_columns (tbl, col, spelled, decltype) VALUES %1"
                                       " ON CONFLICT (tbl, col) DO UPDATE SET spelled = EXCLUDED.spelled,"
                                       " decltype = EXCLUDED.decltype")
                            .arg(rows.join(QStringLiteral(", ")));
    if (run(sql, {}, err).isNull())
        return false;
    forgetSchema();
    return true;
}

} // namespace lwdb
