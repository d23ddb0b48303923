#include "platform/db/pg/PgConnection.h"

#include "platform/db/SqlQuote.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <libpq-fe.h>

#include <chrono>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

namespace lwpg {

PgConnectParams PgConnectParams::fromDataSource(const QString &dataSource, const QString &dbName,
                                                const QString &user, const QString &password)
{
    PgConnectParams p;
    QString src = dataSource.trimmed();
    // "host,port" is how the old server tools wrote a port; "host:port" is the usual form.
    int sep = src.lastIndexOf(QLatin1Char(','));
    if (sep < 0 && src.count(QLatin1Char(':')) == 1)
        sep = src.indexOf(QLatin1Char(':'));
    if (sep >= 0) {
        p.host = src.left(sep).trimmed();
        p.port = src.mid(sep + 1).trimmed();
    } else {
        p.host = src;
    }
    p.dbName = dbName;
    p.user = user;
    p.password = password;
    return p;
}

QString serverDatabaseName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("master"))
        return QStringLiteral("postgres");
    return n;
}

PgFailureKind failureKindOf(const QString &sqlState, const QString &message)
{
    if (sqlState.isEmpty()) {
        // libpq's own failures (no server reply): the connection is the problem.
        return message.isEmpty() ? PgFailureKind::Other : PgFailureKind::Connect;
    }
    if (sqlState == QLatin1String("28P01") || sqlState == QLatin1String("28000"))
        return PgFailureKind::Auth;
    if (sqlState == QLatin1String("3D000"))
        return PgFailureKind::NoDatabase;
    // A statement given the wrong number of bound values.
    if (sqlState == QLatin1String("08P01"))
        return PgFailureKind::Syntax;
    const QString cls = sqlState.left(2);
    if (cls == QLatin1String("08"))
        return PgFailureKind::Connect;
    if (cls == QLatin1String("53"))
        return PgFailureKind::Resource;
    if (sqlState == QLatin1String("57014") && message.contains(QLatin1String("statement timeout")))
        return PgFailureKind::Timeout;
    if (cls == QLatin1String("57"))
        return PgFailureKind::Cancelled;
    if (cls == QLatin1String("42") || cls == QLatin1String("22"))
        return PgFailureKind::Syntax;
    if (cls == QLatin1String("23"))
        return PgFailureKind::Constraint;
    if (cls == QLatin1String("40") || sqlState == QLatin1String("55P03"))
        return PgFailureKind::Busy;
    return PgFailureKind::Other;
}

QString serverVersionText(int n)
{
    if (n >= 100000)
        return QStringLiteral("%1.%2").arg(n / 10000).arg(n % 10000);
    return QStringLiteral("%1.%2.%3").arg(n / 10000).arg(n / 100 % 100).arg(n % 100);
}

QString oldServerText(int serverVersionNum)
{
    if (serverVersionNum <= 0 || serverVersionNum >= kMinServerVersion)
        return QString();
    return QStringLiteral("数据库服务器的版本过旧：PostgreSQL %1，本程序需要 PostgreSQL %2 或更新的版本，请升级服务器")
        .arg(serverVersionText(serverVersionNum))
        .arg(kMinServerVersion / 10000);
}

// ---- PgResult ----

PgResult::PgResult(pg_result *r) : m_res(r) {}

PgResult::~PgResult()
{
    if (m_res)
        PQclear(m_res);
}

PgResult::PgResult(PgResult &&other) noexcept : m_res(other.m_res)
{
    other.m_res = nullptr;
}

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    if (this != &other) {
        if (m_res)
            PQclear(m_res);
        m_res = other.m_res;
        other.m_res = nullptr;
    }
    return *this;
}

int PgResult::rows() const { return m_res ? PQntuples(m_res) : 0; }
int PgResult::columns() const { return m_res ? PQnfields(m_res) : 0; }
bool PgResult::isNullAt(int row, int col) const { return !m_res || PQgetisnull(m_res, row, col); }
const char *PgResult::rawAt(int row, int col) const { return m_res ? PQgetvalue(m_res, row, col) : ""; }
int PgResult::lengthAt(int row, int col) const { return m_res ? PQgetlength(m_res, row, col) : 0; }

QString PgResult::textAt(int row, int col) const
{
    if (!m_res || PQgetisnull(m_res, row, col))
        return QString();
    return QString::fromUtf8(PQgetvalue(m_res, row, col), PQgetlength(m_res, row, col));
}

qint64 PgResult::affectedRows() const
{
    if (!m_res)
        return 0;
    const char *n = PQcmdTuples(m_res);
    return (n && *n) ? QByteArray(n).toLongLong() : 0;
}

// ---- PgConnection ----

namespace {

// libpq's messages end with a newline and sometimes carry a tab-indented hint.
QString cleanPgMessage(const char *msg)
{
    QString s = QString::fromUtf8(msg ? msg : "").trimmed();
    s.replace(QLatin1String("\n\t"), QLatin1String(" "));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

// The text form of a bound parameter, as the server reads it.
QByteArray pgParamText(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QByteArrayLiteral("-1") : QByteArrayLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1();
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss")).toLatin1();
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        const QString fmt = dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss");
        return dt.toString(fmt).toLatin1();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QByteArray: {
        // bytea in hex form: the text protocol cannot carry raw bytes.
        return QByteArrayLiteral("\\x") + v.toByteArray().toHex();
    }
    default:
        return v.toString().toUtf8();
    }
}

} // namespace

namespace {
QString &sessionTagStore()
{
    static QString tag;
    return tag;
}
} // namespace

namespace {
StallHandler &stallHandlerStore()
{
    static StallHandler handler;
    return handler;
}
StallWaitHook &stallWaitHookStore()
{
    static StallWaitHook hook;
    return hook;
}
int &stallLookStore()
{
    static int ms = kStallLookMs;
    return ms;
}
qint64 msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

void setStallHandler(StallHandler handler)
{
    stallHandlerStore() = std::move(handler);
}

void setStallWaitHook(StallWaitHook hook)
{
    stallWaitHookStore() = std::move(hook);
}

void setStallLookMs(int ms)
{
    stallLookStore() = ms > 0 ? ms : kStallLookMs;
}

void setSessionTag(const QString &tag)
{
    sessionTagStore() = tag;
}

QString applicationName()
{
    QString name = QStringLiteral("Ledgerwyn");
    const QString &tag = sessionTagStore();
    if (!tag.isEmpty())
        name += QLatin1Char(' ') + tag;
    QString ascii;
    for (const QChar c : name)
        ascii += c.unicode() >= 32 && c.unicode() < 127 ? c : QLatin1Char('?');
    return ascii.left(63);
}

PgConnection::PgConnection() = default;

PgConnection::~PgConnection()
{
    close();
}

bool PgConnection::open(const PgConnectParams &params)
{
    close();
    m_params = params;
    m_failure = PgFailure();

    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    auto add = [&](const char *k, const QString &v) {
        if (v.isEmpty())
            return;
        keys.emplace_back(k);
        values.emplace_back(v.toUtf8());
    };
    add("host", params.host);
    add("port", params.port);
    add("dbname", serverDatabaseName(params.dbName));
    add("user", params.user);
    add("password", params.password);
    add("connect_timeout", QString::number(qMax(2, params.connectTimeoutSeconds)));
    add("client_encoding", QStringLiteral("UTF8"));
    add("application_name", applicationName());
    // A server whose computer vanishes without closing the socket is noticed within half a minute, also
    // while a statement runs: idle probes after 10 s (3 unanswered, 5 s apart) and at most 20 s for data
    // sent and not acknowledged. A server that is there but does not answer is the stall handler's.
    add("keepalives", QStringLiteral("1"));
    add("keepalives_idle", QStringLiteral("10"));
    add("keepalives_interval", QStringLiteral("5"));
    add("keepalives_count", QStringLiteral("3"));
    add("tcp_user_timeout", QString::number(kTcpUserTimeoutMs));
    // Dates come back as ISO text whatever the server's settings say; a backslash in a literal is a
    // plain character (the quoting helpers double quotes only), whatever the server was configured with.
    add("options", QStringLiteral("-c DateStyle=ISO,YMD -c IntervalStyle=postgres -c extra_float_digits=3"
                                  " -c standard_conforming_strings=on"));

    std::vector<const char *> k;
    std::vector<const char *> v;
    for (size_t i = 0; i < keys.size(); ++i) {
        k.push_back(keys[i].constData());
        v.push_back(values[i].constData());
    }
    k.push_back(nullptr);
    v.push_back(nullptr);

    m_conn = PQconnectdbParams(k.data(), v.data(), 0);
    if (!m_conn) {
        m_failure = {PgFailureKind::Connect, QString(), QStringLiteral("out of memory")};
        return false;
    }
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString msg = cleanPgMessage(PQerrorMessage(m_conn));
        PgFailureKind kind = PgFailureKind::Connect;
        // The server's refusal reaches us only as text at this stage.
        if (msg.contains(QLatin1String("password authentication failed"))
            || msg.contains(QLatin1String("no password supplied"))
            || msg.contains(QLatin1String("role \"")))
            kind = PgFailureKind::Auth;
        else if (msg.contains(QLatin1String("database \"")) && msg.contains(QLatin1String("does not exist")))
            kind = PgFailureKind::NoDatabase;
        else if (msg.contains(QLatin1String("too many clients")) || msg.contains(QLatin1String("too many connections")))
            kind = PgFailureKind::Resource;
        m_failure = {kind, QString(), msg};
        PQfinish(m_conn);
        m_conn = nullptr;
        return false;
    }
    // An older server fails in ways that name no cause (statements it cannot parse): it is refused here.
    if (const QString old = oldServerText(PQserverVersion(m_conn)); !old.isEmpty()) {
        m_failure = {PgFailureKind::OldServer, QString(), old};
        PQfinish(m_conn);
        m_conn = nullptr;
        return false;
    }
    // Notices ("relation already exists, skipping") are no business of the user's. A FATAL one that arrives
    // while the connection is idle is the server's farewell (shut down, session ended): the socket closes
    // right after it.
    m_farewell = false;
    m_lastProbe = {};
    m_lastReply = {};
    PQsetNoticeReceiver(
        m_conn,
        [](void *self, const PGresult *res) {
            const char *severity = PQresultErrorField(res, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                static_cast<PgConnection *>(self)->m_farewell = true;
        },
        this);
    // Nothing sent waits in a blocking write either: the waits for the server are all in nextResult.
    PQsetnonblocking(m_conn, 1);
    m_gaveUpAfterMs = 0;
    m_wasOpen = true;
    return true;
}

void PgConnection::close()
{
    m_prepared.clear();
    if (m_conn) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    m_wasOpen = false;
}

bool PgConnection::isOpen() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

QList<QPair<QString, QString>> PgConnection::takeNotifications()
{
    QList<QPair<QString, QString>> out;
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK || m_waiting)
        return out;
    PQconsumeInput(m_conn);
    while (PGnotify *n = PQnotifies(m_conn)) {
        out.append({QString::fromUtf8(n->relname), QString::fromUtf8(n->extra)});
        PQfreemem(n);
    }
    return out;
}

bool PgConnection::isBroken() const
{
    return m_wasOpen && (!m_conn || PQstatus(m_conn) != CONNECTION_OK);
}

bool PgConnection::probeAlive(bool now)
{
    if (!m_conn || PQstatus(m_conn) != CONNECTION_OK)
        return false;
    // The statement that waits is looking after the connection.
    if (m_waiting)
        return true;
    // Statements in a burst (a list load runs many) are looked after once per interval: a server does not
    // restart within it, and the system call would cost a few per cent of each small statement.
    constexpr auto kProbeInterval = std::chrono::milliseconds(100);
    const auto at = std::chrono::steady_clock::now();
    if (!now && at - m_lastProbe < kProbeInterval && !m_farewell)
        return true;
    // A session the server ends between two statements that follow each other this closely is met by
    // the second one (which then fails and is not run again); so rare that no look is spent on it.
    constexpr auto kJustAnswered = std::chrono::milliseconds(2);
    if (now && at - m_lastReply < kJustAnswered && !m_farewell)
        return true;
    m_lastProbe = at;
    const int fd = PQsocket(m_conn);
    if (fd < 0)
        return false;
    // The farewell arrives as a message and then the end of the stream: each read takes what is there. An
    // idle connection receives nothing else in practice (no LISTEN here), so once something has arrived the
    // end of the stream that follows a farewell is waited for a moment; a mere notice costs that moment.
    int waitMs = 0;
    for (int i = 0; i < 4; ++i) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return !m_farewell;
        waitMs = 200;
        if (!PQconsumeInput(m_conn))
            break;
        // Parses what arrived; an idle connection hands notices (the farewell among them) to the notice
        // receiver, which marks a farewell.
        PQisBusy(m_conn);
        if (m_farewell)
            return false;
    }
    return PQstatus(m_conn) == CONNECTION_OK && !m_farewell;
}

int PgConnection::serverVersion() const
{
    return m_conn ? PQserverVersion(m_conn) : 0;
}

void PgConnection::failFromConnection(PgFailureKind fallback)
{
    m_failure.kind = fallback;
    m_failure.sqlState.clear();
    m_failure.message = m_conn ? cleanPgMessage(PQerrorMessage(m_conn)) : QStringLiteral("not connected");
    if (m_failure.message.isEmpty())
        m_failure.message = QStringLiteral("not connected");
    if (m_gaveUpAfterMs > 0)
        m_failure.message = QStringLiteral("the server did not answer for %1 s; the wait was given up (%2)")
                                .arg(m_gaveUpAfterMs / 1000)
                                .arg(m_failure.message);
}

bool PgConnection::mayStart()
{
    if (m_waiting) {
        m_failure = {PgFailureKind::Cancelled, QString(),
                     QStringLiteral("the connection is still waiting for the server's answer to another statement")};
        return false;
    }
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK)
        return true;
    failFromConnection(PgFailureKind::Connect);
    if (isBroken() || !m_conn)
        m_failure.message = m_wasOpen ? QStringLiteral("the connection to the server was lost")
                                      : QStringLiteral("not connected");
    return false;
}

bool PgConnection::serverAnswers() const
{
    std::vector<QByteArray> values{m_params.host.toUtf8(), m_params.port.toUtf8(),
                                   serverDatabaseName(m_params.dbName).toUtf8(), m_params.user.toUtf8(),
                                   QByteArrayLiteral("2")};
    const char *keys[] = {"host", "port", "dbname", "user", "connect_timeout", nullptr};
    std::vector<const char *> v;
    for (const QByteArray &value : values)
        v.push_back(value.isEmpty() ? nullptr : value.constData());
    v.push_back(nullptr);
    // Keys with no value are left to libpq's defaults, as open() does.
    std::vector<const char *> k;
    std::vector<const char *> kv;
    for (size_t i = 0; keys[i]; ++i) {
        if (!v[i])
            continue;
        k.push_back(keys[i]);
        kv.push_back(v[i]);
    }
    k.push_back(nullptr);
    kv.push_back(nullptr);
    const PGPing ping = PQpingParams(k.data(), kv.data(), 0);
    return ping == PQPING_OK || ping == PQPING_REJECT;
}

pg_result *PgConnection::nextResult()
{
    if (!m_conn)
        return nullptr;
    const int fd = PQsocket(m_conn);
    const auto start = std::chrono::steady_clock::now();
    qint64 lookAt = stallLookStore();
    bool waitingOn = false; // the stall handler chose to wait: the hook runs between the looks
    m_waiting = true;
    for (;;) {
        const int flushed = PQflush(m_conn);
        // A write or read that failed leaves the connection bad: PQgetResult reports it without waiting.
        if (flushed < 0 || fd < 0)
            break;
        if (flushed == 0 && (!PQconsumeInput(m_conn) || !PQisBusy(m_conn)))
            break;
        pollfd p{fd, short(POLLIN | (flushed > 0 ? POLLOUT : 0)), 0};
        ::poll(&p, 1, 100);
        if (waitingOn && stallWaitHookStore())
            stallWaitHookStore()(true);
        const qint64 waited = msSince(start);
        if (waited < lookAt)
            continue;
        // A server that takes a new connection is working on the statement (a long report): waited for.
        if (serverAnswers()) {
            lookAt = msSince(start) + stallLookStore();
            continue;
        }
        const qint64 silent = msSince(start);
        const StallHandler &handler = stallHandlerStore();
        const QString server = m_params.port.isEmpty() ? m_params.host : m_params.host + QLatin1Char(':') + m_params.port;
        const bool waitOn = handler ? handler(server, int(silent)) : silent < kUnattendedStallMs;
        if (!waitOn) {
            // Given up: the connection goes, so the answer can never arrive half-read later. The server
            // rolls back what it had of an unfinished unit of work once it notices.
            m_gaveUpAfterMs = qMax<qint64>(silent, 1000);
            ::shutdown(fd, SHUT_RDWR);
            PQconsumeInput(m_conn);
            break;
        }
        waitingOn = true;
        lookAt = msSince(start) + (handler ? kStallAskAgainMs : stallLookStore());
    }
    if (waitingOn && stallWaitHookStore())
        stallWaitHookStore()(false);
    m_waiting = false;
    return PQgetResult(m_conn);
}

pg_result *PgConnection::collect()
{
    PGresult *last = nullptr;
    while (PGresult *r = nextResult()) {
        if (last && PQresultStatus(last) == PGRES_FATAL_ERROR) {
            PQclear(r);
            continue;
        }
        if (last)
            PQclear(last);
        last = r;
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_COPY_IN || st == PGRES_COPY_OUT || st == PGRES_COPY_BOTH)
            break;
    }
    return last;
}

void PgConnection::runQuiet(const QByteArray &sql)
{
    if (m_conn && !m_waiting && PQsendQuery(m_conn, sql.constData()))
        PQclear(collect());
}

bool PgConnection::checkResult(const PgResult &res)
{
    if (res.isNull()) {
        failFromConnection(PgFailureKind::Connect);
        return false;
    }
    m_lastReply = std::chrono::steady_clock::now();
    const ExecStatusType st = PQresultStatus(res.get());
    if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK || st == PGRES_EMPTY_QUERY) {
        m_failure = PgFailure();
        return true;
    }
    const char *state = PQresultErrorField(res.get(), PG_DIAG_SQLSTATE);
    const char *primary = PQresultErrorField(res.get(), PG_DIAG_MESSAGE_PRIMARY);
    m_failure.sqlState = QString::fromLatin1(state ? state : "");
    m_failure.message = primary ? cleanPgMessage(primary) : cleanPgMessage(PQresultErrorMessage(res.get()));
    if (m_failure.message.isEmpty() && m_conn)
        m_failure.message = cleanPgMessage(PQerrorMessage(m_conn));
    m_failure.kind = failureKindOf(m_failure.sqlState, m_failure.message);
    if (m_conn && PQstatus(m_conn) != CONNECTION_OK)
        m_failure.kind = PgFailureKind::Connect;
    if (m_gaveUpAfterMs > 0 && m_failure.kind == PgFailureKind::Connect)
        m_failure.message = QStringLiteral("the server did not answer for %1 s; the wait was given up (%2)")
                                .arg(m_gaveUpAfterMs / 1000)
                                .arg(m_failure.message);
    return false;
}

PgResult PgConnection::exec(const QString &sql)
{
    if (!mayStart())
        return PgResult();
    PgResult res(PQsendQuery(m_conn, sql.toUtf8().constData()) ? collect() : nullptr);
    if (!checkResult(res))
        return PgResult();
    return res;
}

PgResult PgConnection::execParams(const QString &sql, const QList<QVariant> &params, bool binaryResult)
{
    if (!mayStart())
        return PgResult();
    std::vector<const char *> values;
    const std::vector<QByteArray> texts = paramTexts(params, &values);
    const QByteArray stmt = sql.toUtf8();
    if (params.isEmpty()) {
        PgResult res(PQsendQueryParams(m_conn, stmt.constData(), 0, nullptr, nullptr, nullptr, nullptr, binaryResult ? 1 : 0)
                         ? collect()
                         : nullptr);
        return checkResult(res) ? std::move(res) : PgResult();
    }
    bool isNew = false;
    const QByteArray name = preparedName(sql, &isNew);
    if (isNew) {
        PgResult prep(PQsendPrepare(m_conn, name.constData(), stmt.constData(), int(params.size()), nullptr) ? collect()
                                                                                                          : nullptr);
        if (!checkResult(prep)) {
            dropPrepared(sql);
            return PgResult();
        }
    }
    PgResult res(PQsendQueryPrepared(m_conn, name.constData(), int(params.size()), values.data(), nullptr, nullptr,
                                     binaryResult ? 1 : 0)
                     ? collect()
                     : nullptr);
    if (checkResult(res))
        return res;
    // A plan made before a schema change of another user: prepared again once.
    if (m_failure.sqlState == QLatin1String("0A000") && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
        dropPrepared(sql);
        return execParams(sql, params, binaryResult);
    }
    return PgResult();
}

QByteArray PgConnection::preparedName(const QString &sql, bool *isNew)
{
    auto it = m_prepared.constFind(sql);
    if (it != m_prepared.constEnd()) {
        *isNew = false;
        return it.value();
    }
    // A bounded cache: when full, the server forgets them all and the cache starts again.
    constexpr int kMaxPrepared = 200;
    if (m_prepared.size() >= kMaxPrepared)
        forgetPrepared();
    *isNew = true;
    const QByteArray name = "lw_p" + QByteArray::number(++m_nextPrepared);
    m_prepared.insert(sql, name);
    return name;
}

void PgConnection::dropPrepared(const QString &sql)
{
    const QByteArray name = m_prepared.take(sql);
    if (!name.isEmpty() && m_conn && PQtransactionStatus(m_conn) != PQTRANS_INERROR)
        runQuiet("DEALLOCATE " + name);
}

void PgConnection::forgetPrepared()
{
    if (m_prepared.isEmpty())
        return;
    m_prepared.clear();
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_INERROR)
        runQuiet("DEALLOCATE ALL");
}

std::vector<QByteArray> PgConnection::paramTexts(const QList<QVariant> &params, std::vector<const char *> *values)
{
    std::vector<QByteArray> texts;
    texts.reserve(params.size());
    values->clear();
    values->reserve(params.size());
    for (const QVariant &p : params)
        texts.push_back(p.isNull() || !p.isValid() ? QByteArray() : pgParamText(p));
    for (qsizetype i = 0; i < params.size(); ++i)
        values->push_back(params[i].isNull() || !params[i].isValid() ? nullptr : texts[std::size_t(i)].constData());
    return texts;
}

PgResult PgConnection::execParamsGuarded(const QString &sql, const QList<QVariant> &params, const QString &savepoint)
{
    if (!mayStart())
        return PgResult();
    std::vector<const char *> values;
    const std::vector<QByteArray> texts = paramTexts(params, &values);
    const QByteArray open = QStringLiteral("SAVEPOINT ").append(savepoint).toUtf8();
    const QByteArray close = QStringLiteral("RELEASE SAVEPOINT ").append(savepoint).toUtf8();
    const QByteArray stmt = sql.toUtf8();
    bool isNew = false;
    const QByteArray name = params.isEmpty() ? QByteArray() : preparedName(sql, &isNew);
    if (!PQenterPipelineMode(m_conn)) {
        failFromConnection(PgFailureKind::Connect);
        return PgResult();
    }
    const int n = int(params.size());
    bool sent = PQsendQueryParams(m_conn, open.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (sent && isNew)
        sent = PQsendPrepare(m_conn, name.constData(), stmt.constData(), n, nullptr);
    if (sent)
        sent = name.isEmpty() ? PQsendQueryParams(m_conn, stmt.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                              : PQsendQueryPrepared(m_conn, name.constData(), n, values.data(), nullptr, nullptr, 0);
    sent = sent && PQsendQueryParams(m_conn, close.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
        && PQpipelineSync(m_conn);
    const int commands = isNew ? 4 : 3;
    std::vector<PgResult> results;
    bool gotAll = sent;
    for (int i = 0; gotAll && i < commands; ++i) {
        PgResult r(nextResult());
        if (r.isNull()) {
            gotAll = false;
            break;
        }
        // Each command's results end with a null.
        while (PGresult *extra = nextResult())
            PQclear(extra);
        results.push_back(std::move(r));
    }
    if (gotAll) {
        PgResult sync(nextResult());
        gotAll = !sync.isNull() && PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    if (!gotAll) {
        failFromConnection(PgFailureKind::Connect);
        return PgResult();
    }
    // The first failure tells why; the commands after it were skipped by the server.
    for (int i = 0; i < commands; ++i) {
        if (PQresultStatus(results[std::size_t(i)].get()) == PGRES_PIPELINE_ABORTED)
            continue;
        if (!checkResult(results[std::size_t(i)])) {
            // A statement the server did not prepare, or whose plan no longer fits, is made again next time.
            const bool prepared = !isNew || PQresultStatus(results[1].get()) == PGRES_COMMAND_OK;
            if (!name.isEmpty() && (!prepared || m_failure.sqlState == QLatin1String("0A000")))
                m_prepared.remove(sql);
            return PgResult();
        }
    }
    m_failure = PgFailure();
    return std::move(results[std::size_t(commands - 2)]);
}

bool PgConnection::execParamsStreamed(const QString &sql, const QList<QVariant> &params, const QString &savepoint,
                                      const std::function<void(const PgResult &)> &onResult)
{
    return streamOnce(sql, params, savepoint, onResult, true);
}

bool PgConnection::streamOnce(const QString &sql, const QList<QVariant> &params, const QString &savepoint,
                              const std::function<void(const PgResult &)> &onResult, bool mayRetry)
{
    if (!mayStart())
        return false;
    std::vector<const char *> values;
    const std::vector<QByteArray> texts = paramTexts(params, &values);
    const bool guarded = !savepoint.isEmpty();
    const QByteArray open = QStringLiteral("SAVEPOINT ").append(savepoint).toUtf8();
    const QByteArray close = QStringLiteral("RELEASE SAVEPOINT ").append(savepoint).toUtf8();
    const QByteArray stmt = sql.toUtf8();
    bool isNew = false;
    const QByteArray name = params.isEmpty() ? QByteArray() : preparedName(sql, &isNew);
    if (!PQenterPipelineMode(m_conn)) {
        failFromConnection(PgFailureKind::Connect);
        return false;
    }
    const int n = int(params.size());
    bool sent = !guarded || PQsendQueryParams(m_conn, open.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0);
    if (sent && isNew)
        sent = PQsendPrepare(m_conn, name.constData(), stmt.constData(), n, nullptr);
    if (sent)
        sent = name.isEmpty() ? PQsendQueryParams(m_conn, stmt.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                              : PQsendQueryPrepared(m_conn, name.constData(), n, values.data(), nullptr, nullptr, 0);
    sent = sent && (!guarded || PQsendQueryParams(m_conn, close.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0))
        && PQpipelineSync(m_conn);

    bool lost = !sent;      // the pipeline broke off: the connection is the problem
    bool failed = false;    // the server refused a command (m_failure says why)
    bool prepareFailed = false;
    // One command's result: the first failure is kept, commands skipped after it are not failures.
    auto takeCommand = [&](bool isPrepare) {
        if (lost)
            return;
        PgResult r(nextResult());
        if (r.isNull()) {
            lost = true;
            return;
        }
        while (PGresult *extra = nextResult())
            PQclear(extra);
        if (PQresultStatus(r.get()) == PGRES_PIPELINE_ABORTED || failed)
            return;
        if (!checkResult(r)) {
            failed = true;
            prepareFailed = isPrepare;
        }
    };
    if (guarded)
        takeCommand(false);
    if (isNew)
        takeCommand(true);
    bool gotEnd = false;
    int delivered = 0;
    if (!lost) {
        PQsetSingleRowMode(m_conn);
        while (PGresult *raw = nextResult()) {
            PgResult r(raw);
            const ExecStatusType st = PQresultStatus(raw);
            if (st == PGRES_PIPELINE_ABORTED) {
                gotEnd = true;
            } else if (st == PGRES_SINGLE_TUPLE) {
                if (!failed) {
                    onResult(r);
                    ++delivered;
                }
            } else if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK || st == PGRES_EMPTY_QUERY) {
                gotEnd = true;
                if (!failed)
                    onResult(r);
            } else {
                gotEnd = true;
                if (!failed && !checkResult(r))
                    failed = true;
            }
        }
        lost = !gotEnd;
    }
    if (guarded)
        takeCommand(false);
    if (!lost) {
        PgResult sync(nextResult());
        lost = sync.isNull() || PQresultStatus(sync.get()) != PGRES_PIPELINE_SYNC;
    }
    PQexitPipelineMode(m_conn);
    if (lost) {
        failFromConnection(PgFailureKind::Connect);
        return false;
    }
    if (failed) {
        // A statement the server did not prepare, or whose plan no longer fits, is made again next time.
        if (!name.isEmpty() && (prepareFailed || m_failure.sqlState == QLatin1String("0A000")))
            m_prepared.remove(sql);
        // A plan made before another user's schema change: once more, when nothing was handed over yet.
        if (mayRetry && m_failure.sqlState == QLatin1String("0A000") && delivered == 0 && !guarded
            && PQtransactionStatus(m_conn) == PQTRANS_IDLE) {
            if (!name.isEmpty())
                runQuiet("DEALLOCATE " + name);
            return streamOnce(sql, params, savepoint, onResult, false);
        }
        return false;
    }
    m_failure = PgFailure();
    m_lastReply = std::chrono::steady_clock::now();
    return true;
}

QVariant PgConnection::scalar(const QString &sql, const QList<QVariant> &params)
{
    PgResult r = params.isEmpty() ? exec(sql) : execParams(sql, params);
    if (r.isNull() || r.rows() == 0 || r.columns() == 0 || r.isNullAt(0, 0))
        return QVariant();
    return r.textAt(0, 0);
}

QString PgConnection::quoteIdentifier(const QString &name) const
{
    if (!m_conn) {
        QString s = name;
        s.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QLatin1Char('"') + s + QLatin1Char('"');
    }
    const QByteArray u = name.toUtf8();
    char *q = PQescapeIdentifier(m_conn, u.constData(), size_t(u.size()));
    if (!q)
        return QString();
    QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

QString PgConnection::quoteLiteral(const QString &text) const
{
    if (!m_conn)
        return SqlQuote::text(text);  // the connection reads backslashes as plain characters
    const QByteArray u = text.toUtf8();
    char *q = PQescapeLiteral(m_conn, u.constData(), size_t(u.size()));
    if (!q)
        return QString();
    QString out = QString::fromUtf8(q);
    PQfreemem(q);
    return out;
}

} // namespace lwpg
