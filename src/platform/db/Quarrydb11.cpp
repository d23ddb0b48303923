#include "platform/db/Quarrydb11.h"
#include "platform/db/DbFailureCount.h"

#include "platform/db/Engine.h"
#include "platform/db/SqliteEngine.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/StatementKind.h"
#include "platform/db/StatementKind.h"

#if __has_include("platform/db/pg/PostgresEngine.h")
#include "platform/db/pg/PostgresEngine.h"
#define LW_HAVE_POSTGRES_ENGINE 1
#endif

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QThread>

#include <atomic>
#include <limits>
#include <map>

Q_LOGGING_CATEGORY(lcDb, "lw.db", QtInfoMsg)

namespace lwdb {

Engine::~Engine() = default;

QString Engine::databaseIdentity()
{
    return QString();
}

namespace {

std::map<int, EngineFactory> &engineFactories()
{
    static std::map<int, EngineFactory> factories;
    return factories;
}

std::atomic<quint64> gFailures{0};

} // namespace

quint64 failureCount()
{
    return gFailures.load();
}

void countFailure()
{
    ++gFailures;
}

void registerEngineFactory(int kind, EngineFactory factory)
{
    engineFactories()[kind] = std::move(factory);
}

std::unique_ptr<Engine> createSqliteEngine()
{
    return std::make_unique<SqliteEngine>();
}

std::unique_ptr<Engine> createEngine(int kind)
{
    auto &f = engineFactories();
    auto it = f.find(kind);
    if (it != f.end() && it->second)
        return it->second();
    if (kind == 0)
        return createSqliteEngine();
#ifdef LW_HAVE_POSTGRES_ENGINE
    if (kind == 1)
        return createPostgresEngine();
#endif
    return nullptr;
}

} // namespace lwdb

// ---------------------------------------------------------------------------------------------

Quarrydb11::Quarrydb11() = default;

Quarrydb11::~Quarrydb11()
{
    CloseDb();
}

void Quarrydb11::SetDbType(int kind)
{
    m_kind = kind;
}

void Quarrydb11::SetDataSource(const QString &source)
{
    m_source = source;
}

void Quarrydb11::SetDbName(const QString &name)
{
    m_dbName = name;
}

void Quarrydb11::SetUserID(const QString &user)
{
    m_user = user;
}

void Quarrydb11::SetPassword(const QString &password)
{
    m_password = password;
}

namespace {

int q11TimeoutMs(int seconds)
{
    return seconds > 0 ? int(qMin<qint64>(qint64(seconds) * 1000, std::numeric_limits<int>::max())) : 0;
}

// The time limit of one call: the caller's when it gives one, the connection's otherwise; the engine
// goes back to the connection's limit when the call ends.
class Q11CallTimeout {
public:
    Q11CallTimeout(lwdb::Engine *engine, int seconds, int connectionSeconds) : m_engine(engine)
    {
        m_restore = q11TimeoutMs(connectionSeconds);
        if (m_engine)
            m_engine->setStatementTimeout(seconds < 0 ? m_restore : q11TimeoutMs(seconds));
    }
    ~Q11CallTimeout()
    {
        if (m_engine)
            m_engine->setStatementTimeout(m_restore);
    }
    Q11CallTimeout(const Q11CallTimeout &) = delete;
    Q11CallTimeout &operator=(const Q11CallTimeout &) = delete;

private:
    lwdb::Engine *m_engine;
    int m_restore = 0;
};

} // namespace

void Quarrydb11::SetCommandTimeout(int seconds)
{
    m_commandTimeout = qMax(0, seconds);
    if (m_engine)
        m_engine->setStatementTimeout(q11TimeoutMs(m_commandTimeout));
}

QString Quarrydb11::GetConnectString() const
{
    lwdb::ConnectParams p;
    p.kind = m_kind;
    p.dataSource = m_source;
    p.dbName = m_dbName;
    p.user = m_user;
    if (m_engine)
        return m_engine->connectString(p);
    if (auto e = lwdb::createEngine(m_kind))
        return e->connectString(p);
    return QString();
}

void Quarrydb11::setError(const DbError &e)
{
    m_lastError = e;
    lwdb::countFailure();
    if (e.category() == DbError::Category::Connect)
        m_unreachable = true;
    qCDebug(lcDb) << "failed:" << e.text() << e.sql();
}

bool Quarrydb11::OpenDb()
{
    CloseDb();
    clearError();
    std::shared_ptr<lwdb::Engine> engine(lwdb::createEngine(m_kind));
    if (!engine) {
        setError(DbError(DbError::Category::Connect, QStringLiteral("不支持的数据库类型：%1").arg(m_kind)));
        return false;
    }
    lwdb::ConnectParams p;
    p.kind = m_kind;
    p.dataSource = m_source;
    p.dbName = m_dbName;
    p.user = m_user;
    p.password = m_password;
    p.readOnly = m_readOnly;
    p.busyTimeoutMs = m_busyTimeoutMs;
    p.statementTimeoutMs = q11TimeoutMs(m_commandTimeout);
    DbError err;
    if (!engine->open(p, &err)) {
        setError(err);
        // A server away for a moment (a restart, a restore under way) is not the end of the connection:
        // the engine is kept, unopened, and the next statement tries the server again.
        if (m_kind == 1) {
            m_engine = std::move(engine);
            m_openFailed = true;
            m_transLevel = 0;
            m_lostInWork = false;
            m_replaced = false;
            m_retryAfterMs = 0;
            m_dbIdentity.clear();
            m_reconnectError = err;
        }
        return false;
    }
    m_engine = std::move(engine);
    m_openFailed = false;
    m_transLevel = 0;
    m_lostInWork = false;
    m_replaced = false;
    m_retryAfterMs = 0;
    m_dbIdentity = m_engine->databaseIdentity();
    return true;
}

void Quarrydb11::CloseDb()
{
    m_openFailed = false;
    if (!m_engine)
        return;
    if (m_transLevel > 0)
        m_engine->rollback(nullptr);
    m_transLevel = 0;
    m_engine->close();
    m_engine.reset();
}

bool Quarrydb11::IsOpen() const
{
    // A server connection that broke stays open for its callers: the next statement reconnects.
    return m_engine && !m_replaced && !m_openFailed && (m_engine->isOpen() || m_kind != 0);
}

namespace {

std::function<void(Quarrydb11 &, const QString &)> &replacedHandler()
{
    static std::function<void(Quarrydb11 &, const QString &)> handler;
    return handler;
}

std::function<void(Quarrydb11 &)> &serverBackHandler()
{
    static std::function<void(Quarrydb11 &)> handler;
    return handler;
}

qint64 q11NowMs()
{
    return QDeadlineTimer::current().deadline();
}

// After a failed reconnect, statements fail at once for this long instead of each waiting for the
// server again (a list refresh runs many); short enough that a server back again is used at once.
constexpr qint64 kReconnectPauseMs = 500;

} // namespace

void Quarrydb11::SetReplacedHandler(std::function<void(Quarrydb11 &, const QString &)> handler)
{
    replacedHandler() = std::move(handler);
}

void Quarrydb11::SetServerBackHandler(std::function<void(Quarrydb11 &)> handler)
{
    serverBackHandler() = std::move(handler);
}

void Quarrydb11::succeeded()
{
    if (!m_unreachable)
        return;
    m_unreachable = false;
    if (serverBackHandler())
        serverBackHandler()(*this);
}

QString Quarrydb11::ServerText() const
{
    if (m_kind == 1)
        return QStringLiteral("PostgreSQL 服务器 %1，数据库 %2").arg(m_source, m_dbName);
    return m_source;
}

bool Quarrydb11::requireOpen()
{
    if (m_engine && !m_lostInWork && !m_replaced && m_engine->isAlive())
        return true;
    if (!m_engine) {
        setError(DbError(DbError::Category::Connect, QStringLiteral("数据库没有打开：%1").arg(ServerText())));
        return false;
    }
    if (m_replaced) {
        setError(m_reconnectError);
        return false;
    }
    if (m_transLevel > 0) {
        connectionLostInWork(m_lastError);
        return false;
    }
    m_lostInWork = false;
    if (m_engine->isAlive())
        return true;
    return reconnect();
}

void Quarrydb11::connectionLostInWork(const DbError &cause)
{
    if (!m_lostInWork && cause.isError())
        qCInfo(lcDb) << "connection lost inside a unit of work:" << cause.text();
    m_lostInWork = true;
    DbError e(DbError::Category::Connect,
              QStringLiteral("与数据库服务器的连接已断开（%1），本次操作没有保存。").arg(ServerText())
                  + (cause.isError() && cause.category() == DbError::Category::Connect ? cause.text() : QString()),
              cause.engineCode(), cause.sql());
    e.setUserText(QStringLiteral("与数据库服务器的连接已断开（%1），本次操作没有保存。请在服务器恢复后重做。").arg(ServerText()));
    setError(e);
}

bool Quarrydb11::reconnect()
{
    if (m_retryAfterMs > 0 && q11NowMs() < m_retryAfterMs) {
        setError(m_reconnectError);
        return false;
    }
    m_engine->close();
    m_transLevel = 0;
    m_lostInWork = false;
    lwdb::ConnectParams p;
    p.kind = m_kind;
    p.dataSource = m_source;
    p.dbName = m_dbName;
    p.user = m_user;
    p.password = m_password;
    p.readOnly = m_readOnly;
    p.busyTimeoutMs = m_busyTimeoutMs;
    p.statementTimeoutMs = q11TimeoutMs(m_commandTimeout);
    DbError err;
    if (!m_engine->open(p, &err)) {
        m_reconnectError = DbError(DbError::Category::Connect,
                                   QStringLiteral("无法连接数据库服务器（%1）：").arg(ServerText()) + err.text(),
                                   err.engineCode());
        // The engine's text begins with what went wrong in words of its own (a missing database, a refused login).
        const QString what = err.text().section(QStringLiteral("："), 0, 0);
        if (what == QStringLiteral("数据库正在恢复"))
            m_reconnectError.setUserText(QStringLiteral("帐套数据库正在服务器上恢复（%1），恢复完成前暂时无法使用。"
                                                        "恢复完成后，本程序会关闭已打开的窗口并改用恢复后的数据。")
                                             .arg(ServerText()));
        else if (what == QStringLiteral("数据库不存在"))
            m_reconnectError.setUserText(QStringLiteral("帐套数据库已不在服务器上（%1），可能已被删除。请联系系统管理员。").arg(ServerText()));
        else if (what.startsWith(QStringLiteral("数据库服务器登录失败")))
            m_reconnectError.setUserText(QStringLiteral("数据库服务器拒绝了登录（%1）。请检查用户名和密码。").arg(ServerText()));
        else
            m_reconnectError.setUserText(
                QStringLiteral("无法连接数据库服务器（%1）。请检查网络和服务器是否在运行，稍后重试。").arg(ServerText()));
        m_retryAfterMs = q11NowMs() + kReconnectPauseMs;
        setError(m_reconnectError);
        return false;
    }
    m_retryAfterMs = 0;
    if (m_openFailed) {
        // The first connection of this object: what it finds is the database it works on.
        m_openFailed = false;
        m_dbIdentity = m_engine->databaseIdentity();
    } else if (!m_dbIdentity.isEmpty()) {
        const QString now = m_engine->databaseIdentity();
        if (!now.isEmpty() && now != m_dbIdentity) {
            m_engine->close();
            m_replaced = true;
            const QString text =
                QStringLiteral("帐套数据库已在服务器上被恢复（%1），本程序窗口中的是恢复前的数据。").arg(ServerText());
            m_reconnectError = DbError(DbError::Category::Connect, text);
            m_reconnectError.setUserText(text);
            setError(m_reconnectError);
            qCInfo(lcDb) << "database replaced while connected:" << ServerText();
            if (replacedHandler())
                replacedHandler()(*this, text);
            return false;
        }
    }
    qCInfo(lcDb) << "reconnected:" << ServerText();
    return true;
}

bool Quarrydb11::ReconnectAfterFailure()
{
    if (m_kind != 1 || !m_engine || m_replaced || m_transLevel > 0
        || m_lastError.category() != DbError::Category::Connect)
        return false;
    const DbError before = m_lastError;
    if (!m_openFailed && m_engine->isAliveNow()) {
        clearError();
        return true;
    }
    m_retryAfterMs = 0;
    if (!reconnect())
        return false;
    clearError();
    qCInfo(lcDb) << "reconnected to try a failed query again:" << before.text();
    return true;
}

QString Quarrydb11::TranslateSql(const QString &sql) const
{
    const SqlDialect::DialectRules *rules = &SqlDialect::sqliteRules();
    std::unique_ptr<lwdb::Engine> tmp;
    if (m_engine) {
        rules = &m_engine->dialect();
    } else if ((tmp = lwdb::createEngine(m_kind))) {
        rules = &tmp->dialect();
    }
    return SqlDialect::translate(sql, *rules).joined();
}

namespace {

// A text whose statements only read (nothing of it can have been kept when its connection broke).
bool q11OnlyReads(const SqlDialect::Translation &tr)
{
    for (const SqlDialect::Statement &st : tr.statements) {
        if (!st.isQuery || !st.intoTable.isEmpty() || lwdb::isRowWrite(st.sql))
            return false;
    }
    return !tr.statements.empty();
}

// The statements of a translated text on the engine; several run as one unit (all or nothing).
bool q11RunTranslated(lwdb::Engine &engine, const SqlDialect::Translation &tr, const QVariantList &bound,
                      std::shared_ptr<lwdb::RowSet> *rowsOut, DbError *errOut, qint64 *affectedOut)
{
    const bool several = tr.statements.size() > 1;
    const QString sp = QStringLiteral("lw_batch");
    DbError &err = *errOut;
    if (several && !engine.savepoint(sp, &err))
        return false;
    qint64 affected = 0;
    for (std::size_t i = 0; i < tr.statements.size(); ++i) {
        const SqlDialect::Statement &st = tr.statements[i];
        const bool last = i + 1 == tr.statements.size();
        qCDebug(lcDb) << "sql:" << st.sql;
        bool ok;
        if (!st.intoTable.isEmpty()) {
            qint64 n = 0;
            ok = engine.selectInto(st.intoTable, st.sql, bound, &n, &err);
            affected += n;
        } else if (last && rowsOut) {
            *rowsOut = engine.query(st.sql, bound, &err);
            ok = bool(*rowsOut);
        } else {
            qint64 n = 0;
            ok = engine.exec(st.sql, bound, &n, &err);
            affected += n;
        }
        if (!ok) {
            if (several)
                engine.rollbackToSavepoint(sp, nullptr);
            return false;
        }
    }
    if (several && !engine.releaseSavepoint(sp, &err))
        return false;
    *affectedOut = affected;
    return true;
}

// The failure came from a connection that broke (not from the statement): a closed socket (the
// server's farewell of an ended session closes it too), or the server's word of a broken link.
bool q11ConnectionBroke(lwdb::Engine &engine, int kind, const DbError &err)
{
    if (!engine.isOpen())
        return true;
    if (kind != 1 || !err.isError())
        return false;
    return err.category() == DbError::Category::Connect;
}

} // namespace

bool Quarrydb11::runStatements(const QString &sql, const QVariantList &params, std::shared_ptr<lwdb::RowSet> *rowsOut,
                               int timeoutSeconds)
{
    m_rowsAffected = 0;
    if (!requireOpen())
        return false;
    return runOnce(sql, params, rowsOut, timeoutSeconds);
}

// Runs the text; outside a unit of work on a connection looked at just before (see below).
bool Quarrydb11::runOnce(const QString &sql, const QVariantList &params, std::shared_ptr<lwdb::RowSet> *rowsOut,
                         int timeoutSeconds)
{
    // Without bound values, a write's literals are lifted out as bound values (one translation and one
    // prepared statement for every row of a row-at-a-time loop).
    QVariantList lifted;
    const SqlDialect::Translation tr = params.isEmpty() ? SqlDialect::translateLifted(sql, m_engine->dialect(), &lifted)
                                                        : SqlDialect::translateCached(sql, m_engine->dialect());
    const QVariantList &bound = lifted.isEmpty() ? params : lifted;
    if (!tr.ok()) {
        setError(tr.unsupported ? DbError(DbError::Category::Unsupported, QStringLiteral("SQL 语句不受支持：") + tr.error, 0, sql)
                                : DbError(DbError::Category::Syntax, QStringLiteral("SQL 语句错误：") + tr.error, 0, sql));
        return false;
    }
    if (tr.statements.empty()) {
        setError(DbError(DbError::Category::Syntax, QStringLiteral("SQL 语句错误：空的语句"), 0, sql));
        return false;
    }
    const bool several = tr.statements.size() > 1;
    if (several && !params.isEmpty()) {
        setError(DbError(DbError::Category::Syntax, QStringLiteral("SQL 语句错误：带参数时一次只能执行一条语句"), 0, sql));
        return false;
    }
    // Outside a unit of work a statement is never sent on a connection the server has already ended
    // (a restart, a restore, an administrator): the connection is looked at first, whenever it was last
    // (one poll of the socket, no round trip), and a new one is made. Once sent, a statement whose
    // connection breaks is not run again: a write may have been kept, and a query that the server
    // stopped was stopped on purpose. Inside a unit of work the whole work fails instead.
    if (m_transLevel == 0 && !m_engine->isAliveNow()) {
        qCInfo(lcDb) << "connection found lost before a statement:" << ServerText();
        if (!reconnect())
            return false;
        clearError();
    }
    const Q11CallTimeout limit(m_engine.get(), timeoutSeconds, m_commandTimeout);
    DbError err;
    qint64 affected = 0;
    if (q11RunTranslated(*m_engine, tr, bound, rowsOut, &err, &affected)) {
        m_rowsAffected = affected;
        succeeded();
        return true;
    }
    setError(err);
    if (!q11ConnectionBroke(*m_engine, m_kind, m_lastError))
        return false;
    if (m_transLevel > 0) {
        connectionLostInWork(m_lastError);
        return false;
    }
    qCInfo(lcDb) << "connection lost during a statement:" << m_lastError.text();
    DbError e(DbError::Category::Connect,
              QStringLiteral("与数据库服务器的连接已断开（%1）：").arg(ServerText()) + m_lastError.text(),
              m_lastError.engineCode(), m_lastError.sql());
    const bool onlyReads = q11OnlyReads(tr);
    e.setUserText(onlyReads ? QStringLiteral("与数据库服务器的连接已断开（%1），数据没有读出。请稍后重试。").arg(ServerText())
                            : outcomeUnknownText());
    e.setOutcomeUnknown(!onlyReads);
    setError(e);
    // The broken connection is not used again: the next statement reconnects.
    if (m_engine->isOpen())
        m_engine->close();
    return false;
}

std::shared_ptr<Recordset> Quarrydb11::OpenRs(const QString &sql, int, int, int, int timeout)
{
    clearError();
    std::shared_ptr<lwdb::RowSet> rows;
    if (!runStatements(sql, {}, &rows, timeout))
        return nullptr;
    return wrapRows(std::move(rows), sql);
}

std::shared_ptr<Recordset> Quarrydb11::OpenRsParams(const QString &sql, const QVariantList &params)
{
    clearError();
    std::shared_ptr<lwdb::RowSet> rows;
    if (!runStatements(sql, params, &rows))
        return nullptr;
    return wrapRows(std::move(rows), sql);
}

std::shared_ptr<Recordset> Quarrydb11::wrapRows(std::shared_ptr<lwdb::RowSet> rows, const QString &sql)
{
    if (!rows) {
        // A statement that returns no rows (e.g. an UPDATE given to OpenRs): an empty, closed-off set.
        rows = std::make_shared<lwdb::RowSet>();
        rows->columnsDone();
        rows->readOnlyReason = QStringLiteral("语句不返回记录");
    }
    qCDebug(lcDb) << "rows:" << rows->rowCount();
    return std::make_shared<Recordset>(rows, m_engine, sql);
}

bool Quarrydb11::ExecSql(const QString &sql, int timeout)
{
    clearError();
    return runStatements(sql, {}, nullptr, timeout);
}

bool Quarrydb11::ExecParams(const QString &sql, const QVariantList &params)
{
    clearError();
    return runStatements(sql, params, nullptr);
}

void Quarrydb11::ExecSqlOrThrow(const QString &sql, int timeout)
{
    if (!ExecSql(sql, timeout))
        ThrowLastError(sql);
}

std::shared_ptr<Recordset> Quarrydb11::OpenRsOrThrow(const QString &sql, int timeout)
{
    auto rs = OpenRs(sql, 2, 3, 3, timeout);
    if (!rs)
        ThrowLastError(sql);
    return rs;
}

void Quarrydb11::ThrowLastError(const QString &what) const
{
    throw m_lastError.isError() ? m_lastError : DbError(DbError::Category::Other, what);
}

bool Quarrydb11::ClearTable(const QString &table, int timeout)
{
    clearError();
    if (!requireOpen())
        return false;
    const Q11CallTimeout limit(m_engine.get(), timeout, m_commandTimeout);
    DbError err;
    if (!m_engine->clearTable(table, &err)) {
        setError(err);
        return false;
    }
    return true;
}

qint64 Quarrydb11::NextId(const QString &table, const QString &column, int count)
{
    clearError();
    if (!requireOpen())
        return 0;
    DbError err;
    const qint64 id = m_engine->nextId(table, column, qMax(1, count), &err);
    if (err.isError())
        setError(err);
    return id;
}

bool Quarrydb11::LockTableForWork(const QString &table)
{
    clearError();
    if (!requireOpen())
        return false;
    if (m_transLevel == 0) {
        setError(DbError(DbError::Category::Other, QStringLiteral("只能在事务中锁定：%1").arg(table)));
        return false;
    }
    if (!SqlQuote::isPlainName(table)) {
        setError(DbError(DbError::Category::Syntax, QStringLiteral("无效的表名：%1").arg(table)));
        return false;
    }
    DbError err;
    // A server: an advisory lock of the transaction, released by its commit or rollback. A file: a write
    // that changes nothing takes the writer lock, which the file keeps to the end of the transaction.
    const bool ok = m_kind == 1
        ? m_engine->exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext($1))"),
                         {QStringLiteral("lw_codes:") + table.toLower()}, nullptr, &err)
        : m_engine->exec(QStringLiteral("DELETE FROM \"%1\" WHERE 0").arg(table), {}, nullptr, &err);
    if (!ok) {
        if (!m_engine->isOpen())
            connectionLostInWork(err);
        else
            setError(err);
        return false;
    }
    return true;
}

bool Quarrydb11::IsExistTable(const QString &name)
{
    clearError();
    if (!requireOpen())
        return false;
    return m_engine->tableExists(name);
}

bool Quarrydb11::IsExistTableEx(const QString &name)
{
    return IsExistTable(name);
}

bool Quarrydb11::IsExistView(const QString &name)
{
    clearError();
    if (!requireOpen())
        return false;
    return m_engine->viewExists(name);
}

bool Quarrydb11::IsExistDb(const QString &name)
{
    clearError();
    if (!requireOpen())
        return false;
    return m_engine->databaseExists(name);
}

bool Quarrydb11::BeginTrans()
{
    clearError();
    if (!requireOpen())
        return false;
    DbError err;
    bool ok = m_transLevel == 0 ? m_engine->begin(&err)
                                : m_engine->savepoint(QStringLiteral("lw_level%1").arg(m_transLevel), &err);
    if (!ok && !m_engine->isOpen()) {
        if (m_transLevel > 0) {
            connectionLostInWork(err);
            return false;
        }
        // Nothing had begun: a new connection may begin it.
        setError(err);
        if (!reconnect())
            return false;
        clearError();
        err = DbError();
        ok = m_engine->begin(&err);
    }
    if (!ok) {
        setError(err);
        return false;
    }
    ++m_transLevel;
    return true;
}

bool Quarrydb11::CommitTrans()
{
    if (m_transLevel > 0 && m_engine && (m_lostInWork || !m_engine->isOpen())) {
        // The server has already dropped the work: nothing to commit.
        connectionLostInWork(m_lastError);
        --m_transLevel;
        return false;
    }
    clearError();
    if (!requireOpen())
        return false;
    if (m_transLevel == 0) {
        setError(DbError(DbError::Category::Other, QStringLiteral("没有可提交的事务")));
        return false;
    }
    DbError err;
    const int level = m_transLevel - 1;
    // The work is named before its COMMIT: should the connection break once the COMMIT is sent, the
    // server may have kept it or not, and only this name lets a new connection ask which.
    QString workId;
    bool workNamed = false;
    if (level == 0) {
        DbError idErr;
        workNamed = m_engine->workId(&workId, &idErr);
        if (!workNamed && !m_engine->isOpen()) {
            // Broken before the COMMIT was sent: the server has dropped the work.
            m_engine->rollback(nullptr);
            connectionLostInWork(idErr);
            m_transLevel = level;
            return false;
        }
    }
    const bool ok = level == 0 ? m_engine->commit(&err)
                               : m_engine->releaseSavepoint(QStringLiteral("lw_level%1").arg(level), &err);
    if (!ok) {
        // A failed commit leaves nothing half-written: the whole level is rolled back.
        if (level == 0)
            m_engine->rollback(nullptr);
        else
            m_engine->rollbackToSavepoint(QStringLiteral("lw_level%1").arg(level), nullptr);
        m_transLevel = level;
        if (!m_engine->isOpen()) {
            if (level == 0)
                return commitCutOff(workNamed, workId, err);
            // The release met a broken connection: the server has not kept the work.
            ++m_transLevel;
            connectionLostInWork(err);
            m_transLevel = level;
            return false;
        }
        setError(err);
        return false;
    }
    m_transLevel = level;
    succeeded();
    return true;
}

namespace {

// How long a COMMIT cut off by the network is waited for to end on the server (its session may still be
// writing it) before the user is told that it is not known whether the work was saved.
constexpr qint64 kCommitOutcomeWaitMs = 3000;

} // namespace

bool Quarrydb11::commitCutOff(bool workNamed, const QString &workId, const DbError &cause)
{
    qCInfo(lcDb) << "connection lost during COMMIT:" << cause.text();
    m_transLevel = 0;
    m_lostInWork = false;
    if (workNamed && workId.isEmpty()) {
        // The work had written nothing: kept or not, the database is the same.
        qCInfo(lcDb) << "the unit of work cut off at its COMMIT had written nothing";
        clearError();
        return true;
    }
    const QString unknownText = outcomeUnknownText();
    auto unknown = [&](const DbError &why) {
        DbError e(DbError::Category::Connect,
                  QStringLiteral("与数据库服务器的连接在提交时断开（%1），不知道是否已保存：").arg(ServerText())
                      + (why.isError() ? why.text() : cause.text()),
                  cause.engineCode(), QStringLiteral("COMMIT"));
        e.setUserText(m_replaced ? why.userText() : unknownText);
        // A set restored meanwhile holds none of it; otherwise nobody can say yet whether it was kept.
        e.setOutcomeUnknown(!m_replaced);
        setError(e);
        qCInfo(lcDb) << "outcome of a COMMIT cut off not known:" << ServerText() << workId;
        return false;
    };
    if (!workNamed)
        return unknown(DbError());
    // A new connection asks the server what became of the work; while its old session is still ending
    // it, it is asked again for a moment. A server briefly away is tried again within the same moment.
    const qint64 deadline = q11NowMs() + kCommitOutcomeWaitMs;
    DbError why;
    for (;;) {
        lwdb::Engine::WorkOutcome outcome = lwdb::Engine::WorkOutcome::Unknown;
        const bool connected = m_engine->isOpen() || reconnect();
        if (connected) {
            why = DbError();
            outcome = m_engine->workOutcome(workId, &why);
            if (outcome == lwdb::Engine::WorkOutcome::Committed) {
                qCInfo(lcDb) << "the COMMIT cut off had been kept by the server:" << ServerText() << workId;
                clearError();
                return true;
            }
            if (outcome == lwdb::Engine::WorkOutcome::Aborted) {
                qCInfo(lcDb) << "the COMMIT cut off had not been kept by the server:" << ServerText() << workId;
                DbError e(DbError::Category::Connect,
                          QStringLiteral("与数据库服务器的连接在提交时断开（%1），服务器没有保存本次操作：").arg(ServerText())
                              + cause.text(),
                          cause.engineCode(), QStringLiteral("COMMIT"));
                e.setUserText(QStringLiteral("与数据库服务器的连接已断开（%1），本次操作没有保存。请重做。").arg(ServerText()));
                setError(e);
                return false;
            }
            if (outcome == lwdb::Engine::WorkOutcome::Unknown && m_engine->isOpen())
                return unknown(why);  // the server cannot say (the id is forgotten, the question failed)
        } else {
            why = m_lastError;
            if (m_replaced)
                return unknown(why);  // the database was restored meanwhile: the work is of no use
        }
        if (q11NowMs() >= deadline)
            return unknown(why);
        QThread::msleep(100);
    }
}

QString Quarrydb11::outcomeUnknownText() const
{
    // Neither "saved" nor "not saved": a second save could store the work twice, so the user is told how
    // to find out first.
    return QStringLiteral("与数据库服务器的连接在保存时断开（%1），这次操作可能没有完成，也可能已经保存，现在无法确定。\n"
                          "请不要马上再保存一次，以免重复：等服务器恢复后，先刷新列表（或关闭后重新打开窗口），"
                          "查看这次的内容是否已经在其中；不在其中时再保存。")
        .arg(ServerText());
}

bool Quarrydb11::RollbackTrans()
{
    if (m_transLevel > 0 && m_engine && (m_lostInWork || !m_engine->isOpen())) {
        // The server rolled the work back when the connection broke.
        clearError();
        --m_transLevel;
        return true;
    }
    clearError();
    if (!requireOpen())
        return false;
    if (m_transLevel == 0) {
        setError(DbError(DbError::Category::Other, QStringLiteral("没有可回滚的事务")));
        return false;
    }
    DbError err;
    const int level = m_transLevel - 1;
    const bool ok = level == 0 ? m_engine->rollback(&err)
                               : m_engine->rollbackToSavepoint(QStringLiteral("lw_level%1").arg(level), &err);
    m_transLevel = level;
    if (!ok) {
        setError(err);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------

Quarrydb11Tool::Quarrydb11Tool() = default;
Quarrydb11Tool::~Quarrydb11Tool() = default;

std::shared_ptr<Recordset> Quarrydb11Tool::OpenRs(const QString &sql, int, int, int timeout)
{
    m_lastError = DbError();
    if (!m_db || !m_db->IsOpen() || m_db->GetDataSource() != m_source || m_db->GetDbType() != m_kind) {
        m_db = std::make_unique<Quarrydb11>();
        m_db->SetDbType(m_kind);
        m_db->SetDataSource(m_source);
        m_db->SetPassword(m_password);
        if (!m_db->OpenDb()) {
            m_lastError = m_db->LastError();
            m_db.reset();
            return nullptr;
        }
    }
    auto rs = m_db->OpenRs(sql, 3, 3, 3, timeout);
    if (!rs)
        m_lastError = m_db->LastError();
    return rs;
}

bool Quarrydb11Tool::CompactDb(const QString &path, bool)
{
    m_lastError = DbError();
    // The tool's own connection to that file would keep it open.
    if (m_db && QFileInfo(m_db->GetDataSource()).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        m_db.reset();
    if (m_kind != 0) {
        m_lastError = DbError(DbError::Category::Other, QStringLiteral("只能压缩单机版数据库文件"));
        return false;
    }
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(path);
    if (!db.OpenDb()) {
        m_lastError = db.LastError();
        return false;
    }
    // VACUUM rewrites the file inside one transaction: on failure the file is unchanged. It takes as long
    // as the file needs (no time limit).
    if (!db.ExecSql(QStringLiteral("VACUUM"), 0)) {
        m_lastError = db.LastError();
        return false;
    }
    db.CloseDb();
    return true;
}

// ---------------------------------------------------------------------------------------------

DbTransaction::DbTransaction(Quarrydb11 &db) : m_db(db)
{
    m_active = m_db.BeginTrans();
}

DbTransaction::~DbTransaction()
{
    if (m_active)
        m_db.RollbackTrans();
}

bool DbTransaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    return m_db.CommitTrans();
}

void DbTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_db.RollbackTrans();
}
