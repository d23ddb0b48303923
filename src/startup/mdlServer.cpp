/*
 * Does the server side of the networked account sets on PostgreSQL: logins, listing, making and
 * dropping account databases, checking and carrying out backups and restores, and turning the
 * tools' English errors into sentences for the user. A new set is copied from a template database
 * that EnsureTemplateDb keeps at least as new as the SQLite template; it is made under a
 * "__building" name, filled, then renamed, so ListDatabases never offers a half-made set. A
 * restore runs as CheckRestoreFile, OtherSessions with RestoreQuestion, AnnounceRestore, then
 * DBRestoreDatabase, while each other run's RestoreWatch hears the announcement and warns its
 * user. Install makes ConnectAccountDb the connect hook.
 */
#include "startup/mdlServer.h"
#include "startup/mdlRestoredSet.h"

#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/db/pg/PostgresEngine.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"

#include <QDir>
#include <QSet>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>

namespace mdlServer {

namespace {

// Module name under which CreateAccountDb and ConnectAccountDb write their error-log entries.
const QString kServerModule = QStringLiteral("mdlServer");

// The name ending of an account database being made.
constexpr const char *kServerBuildingSuffix = "__building";

// The newest Sys_DBInfo.DBVer of the SQLite template (0 when unreadable).
int twinVersion(const QString &path)
{
    // Every failure (no file, no table, a failed step) leaves v at 0. sqlite3_close runs even when
    // the open failed, because sqlite3_open_v2 may still hand back a handle; closing a null handle
    // does nothing.
    sqlite3 *db = nullptr;
    int v = 0;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        // A table without rows gives max() as NULL, which sqlite3_column_int reads as 0.
        if (sqlite3_prepare_v2(db, "SELECT max(DBVer) FROM Sys_DBInfo", -1, &st, nullptr) == SQLITE_OK
            && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int(st, 0);
        // sqlite3_finalize on a statement that was never prepared (still null) does nothing.
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return v;
}

// Reads the version from inside the template database, not from the maintenance database; 0 when
// the connection fails. EnsureTemplateDb then rebuilds the template whenever the SQLite template
// is readable and newer.
int serverTemplateVersion(const lwpg::PgConnectParams &login)
{
    lwpg::PgConnectParams p = login;
    p.dbName = QString::fromLatin1(kTemplateDbName);
    lwpg::PgConnection conn;
    if (!conn.open(p))
        return 0;
    return conn.scalar(QStringLiteral("SELECT max(DBVer) FROM Sys_DBInfo")).toInt();
}

// An empty path means the named file in the Data folder: ("", "kvtmp.sys") gives
// "<DataFolder>/kvtmp.sys"; any other path is used as given.
QString dataFile(const QString &given, const QString &name)
{
    return given.isEmpty() ? QDir(mdlSystem::DataFolder()).filePath(name) : given;
}

} // namespace

// The login held by the program's globals, as used by most calls in this file.
lwpg::PgConnectParams ServerLogin()
{
    return ServerLogin(gDBSource, gDBUser, gDBPwd);
}

lwpg::PgConnectParams ServerLogin(const QString &server, const QString &user, const QString &password)
{
    // Always logs into the "postgres" maintenance database; calls that need a set copy the result
    // and set dbName themselves.
    return lwpg::PgConnectParams::fromDataSource(server, QStringLiteral("postgres"), user, password);
}

// Tries the login against the "postgres" database through a Quarrydb11 of type 1, the type
// DBBackupDatabase takes for a server database. dbExists is asked only when the connection opened
// and the trimmed name is not blank; on failure both the raw error and the user's text are filled.
TestResult TestServer(const QString &server, const QString &user, const QString &password, const QString &dbName)
{
    TestResult r;
    Quarrydb11 db;
    db.SetDbType(1);
    db.SetPassword(password);
    db.SetUserID(user);
    db.SetDataSource(server);
    db.SetDbName(QStringLiteral("postgres"));
    r.connected = db.OpenDb();
    if (!r.connected) {
        r.error = db.GetLastError();
        r.reason = db.LastError().userText();
        return r;
    }
    // The connection is closed only on success; on failure it was never opened.
    r.dbExists = !dbName.trimmed().isEmpty() && db.IsExistDb(dbName.trimmed());
    db.CloseDb();
    return r;
}

QStringList ListDatabases(QString *error)
{
    QStringList names = lwpg::PgAdmin(ServerLogin()).listDatabases(error);
    // A set still being made (or left half-made by an interrupted making) is no set to choose.
    names.removeIf([](const QString &name) { return name.endsWith(QLatin1String(kServerBuildingSuffix)); });
    return names;
}

bool IsExistDb(const QString &name)
{
    return lwpg::PgAdmin(ServerLogin()).databaseExists(name);
}

int EndOtherSessions(const QString &dbName, QString *error)
{
    return lwpg::PgAdmin(ServerLogin()).terminateSessions(dbName, error);
}

// Returns one line per user or connection of another run on the set, for RestoreQuestion; an empty
// list with *error set means the server could not be asked.
QStringList OtherSessions(const QString &dbName, const std::shared_ptr<Quarrydb11> &own, QString *error)
{
    // Only live sessions count: the server's connections to the set. Each carries its run's session key in
    // its program name ("Ledgerwyn <start time>#<process>"), which names the user and computer of the
    // session row written at that run's login; a session row whose program has gone (it ended without
    // logging out) has no connection and is not listed.
    lwpg::PgConnection conn;
    if (!conn.open(ServerLogin())) {
        if (error)
            *error = conn.lastError();
        return {};
    }
    // The backend pid of this run's own connection to the set, so that connection is left out. It
    // stays 0 when `own` is closed, and no backend has pid 0, so the filter then removes nothing.
    int ownPid = 0;
    if (own && own->IsOpen()) {
        if (auto rs = own->OpenRs(QStringLiteral("Select pg_backend_pid()")); rs && !rs->IsEOF())
            ownPid = rs->Fields(0).Value().toInt();
    }
    // Grouping by program name and address gives one row for a run with several connections from
    // one computer, dated by its earliest one. Connections carrying this run's own program name
    // are dropped; the rows are ordered by that date.
    lwpg::PgResult r = conn.execParams(
        QStringLiteral("SELECT coalesce(application_name, ''), coalesce(host(client_addr), '本机'),"
                       " to_char(min(backend_start), 'YYYY-MM-DD HH24:MI:SS') FROM pg_stat_activity"
                       " WHERE datname = $1 AND pid <> pg_backend_pid() AND pid <> $2 AND backend_type = 'client backend'"
                       " AND coalesce(application_name, '') <> $3"
                       " GROUP BY 1, 2 ORDER BY 3"),
        {lwpg::serverDatabaseName(dbName), ownPid, lwpg::applicationName()});
    if (r.isNull()) {
        if (error)
            *error = conn.lastError();
        return {};
    }
    // The trailing space matters: a program name that begins "Ledgerwyn" without it belongs to
    // this program but carries no session key yet, and is listed as a connection that has not
    // logged in.
    const QString program = QStringLiteral("Ledgerwyn ");
    lwpg::PgConnection setConn;
    QStringList lines;
    for (int i = 0; i < r.rows(); ++i) {
        const QString app = r.textAt(i, 0);
        const QString address = r.textAt(i, 1);
        const QString since = r.textAt(i, 2);
        if (!app.startsWith(program)) {
            lines << (app.startsWith(QStringLiteral("Ledgerwyn"))
                          ? QStringLiteral("本程序的一个连接（计算机 %1，%2 连接，尚未登录）").arg(address, since)
                          : QStringLiteral("其他程序 %1（计算机 %2，%3 连接）")
                                .arg(app.isEmpty() ? QStringLiteral("（未知）") : app, address, since));
            continue;
        }
        // The session key is the text between the prefix and '#': "Ledgerwyn K#77" gives "K". It
        // is matched against Sys_Log.BillCode and also stands in the message as the time of the
        // login.
        const QString key = app.mid(program.size()).section(QLatin1Char('#'), 0, 0);
        QStringList users;
        if (!own || !own->IsOpen()) {
            // This run's own connection to the set is closed for the restore: the session rows are read
            // through a connection of their own, or every logged-in user would read as not logged in.
            if (!setConn.isOpen()) {
                // Opened at most once and reused for every row. When it cannot be opened, each row
                // falls back to the line of a connection that has not logged in.
                lwpg::PgConnectParams params = ServerLogin();
                params.dbName = dbName;
                setConn.open(params);
            }
            if (setConn.isOpen()) {
                lwpg::PgResult s = setConn.execParams(
                    QStringLiteral("SELECT coalesce(loginusername, ''), coalesce(computername, ''), coalesce(computerip, '')"
                                   " FROM sys_log WHERE action = 'Login' AND resultion = '1' AND billcode = $1 ORDER BY id"),
                    {key});
                for (int j = 0; !s.isNull() && j < s.rows(); ++j) {
                    QString computer = s.textAt(j, 1).trimmed();
                    const QString ip = s.textAt(j, 2).trimmed();
                    if (computer.isEmpty())
                        computer = ip.isEmpty() ? address : ip;
                    else if (!ip.isEmpty())
                        computer += QStringLiteral("，") + ip;
                    users << QStringLiteral("用户 %1（计算机 %2，%3 登录）").arg(s.textAt(j, 0), computer, key);
                }
            }
        } else {
            // Same query as the branch above, made through this run's own open connection with a
            // '?' parameter.
            if (auto rs = own->OpenRsParams(
                    QStringLiteral("Select LoginUserName, ComputerName, ComputerIP From Sys_Log Where Action='Login' "
                                   "And Resultion='1' And BillCode=? Order By ID"),
                    {key})) {
                for (; !rs->IsEOF(); rs->MoveNext()) {
                    QString computer = rs->Text(QStringLiteral("ComputerName")).trimmed();
                    const QString ip = rs->Text(QStringLiteral("ComputerIP")).trimmed();
                    if (computer.isEmpty())
                        computer = ip.isEmpty() ? address : ip;
                    else if (!ip.isEmpty())
                        computer += QStringLiteral("，") + ip;
                    users << QStringLiteral("用户 %1（计算机 %2，%3 登录）")
                                 .arg(rs->Text(QStringLiteral("LoginUserName")), computer, key);
                }
            }
        }
        // A program name with a key but no successful login row is still shown, as a connection
        // that has not logged in.
        if (users.isEmpty())
            users << QStringLiteral("本程序的一个连接（计算机 %1，%2 连接，尚未登录）").arg(address, since);
        lines << users;
    }
    // Two grouped rows of one run (for example, one program name from two addresses) read the same
    // login rows and would repeat those lines.
    lines.removeDuplicates();
    return lines;
}

namespace {
// The channel name shared by AnnounceRestore (pg_notify) and RestoreWatch::listen (LISTEN).
constexpr const char *kRestoreChannel = "lw_restore";
}

// Notifies on a connection to the set's own database, because a notification reaches only
// listeners in the same database, and RestoreWatch listens on one. When the connection fails, no
// one is told and nothing is reported.
void AnnounceRestore(const QString &dbName, const QString &who)
{
    lwpg::PgConnectParams params = ServerLogin();
    params.dbName = dbName;
    lwpg::PgConnection conn;
    if (!conn.open(params))
        return;
    // The payload: the restoring run's program name (its own watch ignores it), then who restores.
    conn.execParams(QStringLiteral("SELECT pg_notify($1, $2)"),
                    {QString::fromLatin1(kRestoreChannel), lwpg::applicationName() + QLatin1Char('\n') + who});
}

// Puts `who` first and the database name second, then appends the shared instruction so the
// warning and the later notice end alike.
QString RestoreWarning(const QString &dbName, const QString &who)
{
    return QStringLiteral("%1正在恢复帐套数据库 %2。\n\n恢复开始后，本程序与服务器的连接将被断开，"
                          "尚未保存的内容将无法再保存：请立即把正在录入的内容另外记下（例如抄写下来或复制到记事本），"
                          "不要再继续录入。\n恢复完成后，本程序会关闭已打开的窗口并改用恢复后的数据：")
               .arg(who, dbName)
           + mdlSystem::RestoredSetInstruction();
}

// Listens once at once, then polls every 250 ms. A failed first listen leaves no connection, and
// poll keeps retrying.
RestoreWatch::RestoreWatch(const QString &dbName, QObject *parent)
    : QObject(parent), m_dbName(dbName), m_ownName(lwpg::applicationName())
{
    m_timer.setInterval(250);
    connect(&m_timer, &QTimer::timeout, this, &RestoreWatch::poll);
    listen();
    m_timer.start();
}

RestoreWatch::~RestoreWatch() = default;

// The 2-second connect timeout limits how long each attempt holds the UI thread while the server
// is away.
bool RestoreWatch::listen()
{
    lwpg::PgConnectParams params = ServerLogin();
    params.dbName = m_dbName;
    params.connectTimeoutSeconds = 2;
    m_conn = std::make_unique<lwpg::PgConnection>();
    if (!m_conn->open(params) || m_conn->exec(QStringLiteral("LISTEN ") + QString::fromLatin1(kRestoreChannel)).isNull()) {
        // Dropping the connection on any failure is how poll knows to count idle ticks and try
        // again.
        m_conn.reset();
        return false;
    }
    // A new connection hears only announcements made from now on: one that comes is a new restore (the
    // one told about ended the old connection), and its user is warned again.
    m_told = false;
    return true;
}

// Each tick either retries the listen or drains and reads the queued notifications.
void RestoreWatch::poll()
{
    if (!m_conn || !m_conn->isOpen()) {
        // The server away or the connection ended: listened to again every few seconds.
        if (++m_idleTicks < 20)
            return;
        m_idleTicks = 0;
        listen();
        return;
    }
    // Notifications are taken off the connection here, so each one is read only once.
    for (const auto &[channel, payload] : m_conn->takeNotifications()) {
        if (channel != QLatin1String(kRestoreChannel))
            continue;
        // The first line of the payload is the announcing run's program name: a run that restores
        // never warns itself.
        const QString from = payload.section(QLatin1Char('\n'), 0, 0);
        if (from == m_ownName)
            continue;
        // Everything after the first newline names who restores; blank gives the default wording.
        const QString who = payload.section(QLatin1Char('\n'), 1);
        if (m_told)
            continue;
        // Set before the message box, because a modal box runs its own event loop in which the
        // timer fires again; the flag keeps those ticks from opening a second box.
        m_told = true;
        try {
            lw::MsgBox(RestoreWarning(m_dbName, who.isEmpty() ? QStringLiteral("另一位用户") : who), lw::vbExclamation);
        } catch (const std::exception &e) {
            // A message that could not be shown ends nothing else.
            mdlFile::SaveErrorLog(QStringLiteral("mdlServer"), QStringLiteral("RestoreWatch"), m_dbName, QString::fromUtf8(e.what()));
        }
    }
}

// Each session line is indented by two spaces under the question.
QString RestoreQuestion(const QString &dbName, const QStringList &sessions)
{
    return QStringLiteral("帐套数据库 %1 现在还有其他用户在使用：\n%2\n\n恢复会断开他们的连接，他们尚未保存的内容将丢失，"
                          "他们的程序会关闭已打开的窗口。\n是否继续恢复？")
        .arg(dbName, QStringLiteral("  ") + sessions.join(QStringLiteral("\n  ")));
}

// Works only on its inputs, so it needs no server. A non-empty refusal means stop; a non-empty
// question means the user must confirm; both empty means go ahead.
RestoreCheck RestoreFileCheck(const QString &backupFile, const lwpg::BackupInfo &info, const QString &readError,
                              int serverVersionNum, const QString &dbName)
{
    RestoreCheck check;
    const QString file = QDir::toNativeSeparators(backupFile);
    if (!readError.isEmpty() || info.dbName.isEmpty()) {
        // A version the installed programs cannot read says so in its own words.
        const bool newerFormat = readError.contains(QLatin1String("unsupported version"), Qt::CaseInsensitive);
        check.refusal = newerFormat
            ? QStringLiteral("备份文件【%1】是较新版本的 PostgreSQL 写的，本机的 PostgreSQL 程序无法读取，没有恢复。"
                             "请在装有较新版本 PostgreSQL 的服务器上恢复。").arg(file)
            : QStringLiteral("文件【%1】不是网络版帐套的备份文件（PostgreSQL 备份），没有恢复。请选择用本程序网络版备份的文件。")
                  .arg(file);
        return check;
    }
    if (const QString newer = lwpg::newerBackupText(info, serverVersionNum); !newer.isEmpty()) {
        check.refusal = QStringLiteral("备份文件【%1】没有恢复：").arg(file) + newer + QStringLiteral("。");
        return check;
    }
    // Both names pass through serverDatabaseName, so a code that maps to the same server name
    // counts as the same set; a different set is not refused but asked about.
    if (lwpg::serverDatabaseName(info.dbName) != lwpg::serverDatabaseName(dbName)) {
        check.question = QStringLiteral("备份文件【%1】是帐套数据库 %2 的备份，不是帐套数据库 %3 的。\n\n"
                                        "恢复后帐套数据库 %3 现有的数据将全部被 %2 的数据替换。\n是否继续恢复？")
                             .arg(file, info.dbName, lwpg::serverDatabaseName(dbName));
    }
    return check;
}

RestoreCheck CheckRestoreFile(const QString &backupFile, const QString &dbName)
{
    lwpg::PgAdmin admin(ServerLogin());
    lwpg::BackupInfo info;
    QString readError;
    // A failed read that gave no text still gets one, so RestoreFileCheck refuses the file instead
    // of trusting an empty BackupInfo.
    if (!admin.readBackupInfo(backupFile, &info, &readError) && readError.isEmpty())
        readError = QStringLiteral("unreadable");
    QString serverError;
    // The server's version is asked only for a readable file; a refused file needs none.
    const int version = readError.isEmpty() ? admin.serverVersion(&serverError) : 0;
    return RestoreFileCheck(backupFile, info, readError, version, dbName);
}

// Drops only the last suffix: ".../kvtmp.sys" gives "<DataFolder>/kvtmp.pg.sql".
QString ScriptPathFor(const QString &sqliteFileName)
{
    return QDir(mdlSystem::DataFolder()).filePath(QFileInfo(sqliteFileName).completeBaseName() + QStringLiteral(".pg.sql"));
}

// Returns an empty string when the template database is there and new enough; otherwise the error
// text.
QString EnsureTemplateDb(const QString &scriptPath, const QString &twinPath)
{
    const QString twin = dataFile(twinPath, QStringLiteral("kvtmp.sys"));
    const QString script = scriptPath.isEmpty() ? ScriptPathFor(twin) : scriptPath;
    const lwpg::PgConnectParams login = ServerLogin();
    lwpg::PgAdmin admin(login);
    QString error;
    // A false result with error text means the server could not be asked, not that the template is
    // absent.
    if (admin.databaseExists(QString::fromLatin1(kTemplateDbName), &error)) {
        // A program with a newer template replaces the server's copy.
        if (serverTemplateVersion(login) >= twinVersion(twin))
            return QString();
        if (!admin.dropDatabase(QString::fromLatin1(kTemplateDbName), &error))
            return error;
    } else if (!error.isEmpty()) {
        return error;
    }
    if (!QFileInfo::exists(script))
        return QStringLiteral("模板文件[%1]不存在").arg(QDir::toNativeSeparators(script));
    // The script builds the database; the SQLite template path is passed along with it.
    if (!lwpg::createDatabaseFromScript(login, QString::fromLatin1(kTemplateDbName), script, twin, &error))
        return error;
    return QString();
}

// PostgreSQL cuts names to 63 bytes, so the base is shortened until base plus the 10-byte suffix
// fits. A 20-character Chinese code of 60 UTF-8 bytes is chopped to 17 characters (51 bytes),
// giving 61.
QString BuildingDbName(const QString &code)
{
    // PostgreSQL keeps 63 bytes of a name: the suffix must survive that cut.
    const QString suffix = QLatin1String(kServerBuildingSuffix);
    QString base = lwpg::serverDatabaseName(code);
    while (base.toUtf8().size() + suffix.size() > 63)
        base.chop(1);
    return base + suffix;
}

// Returns an empty string on success. `fill` gets the building name and returns error text, or
// empty on success.
QString CreateAccountDb(const QString &code, const std::function<QString(const QString &dbName)> &fill)
{
    if (code.trimmed().isEmpty())
        return QStringLiteral("帐套代码为空");
    const QString why = EnsureTemplateDb();
    if (!why.isEmpty())
        return why;
    lwpg::PgAdmin admin(ServerLogin());
    QString error;
    // The name is checked first, so that a taken name costs no copy.
    if (admin.databaseExists(code.trimmed(), &error))
        return QStringLiteral("数据库%1已经存在").arg(code.trimmed());
    if (!error.isEmpty())
        return error;
    const QString building = BuildingDbName(code);
    // Clears a half-made copy left by an interrupted making, so the template copy can take the
    // building name.
    if (!admin.dropDatabase(building, &error))
        return error;
    if (!admin.createFromTemplate(building, QString::fromLatin1(kTemplateDbName), &error))
        return error;
    QString failed = fill ? fill(building) : QString();
    // The rename runs only after a successful fill, so the set appears under its code only when
    // complete.
    if (failed.isEmpty() && !admin.renameDatabase(building, code.trimmed(), &error))
        failed = error;
    // Any failure after the copy drops it. A failed drop is only logged: the caller reads the
    // first failure, and the leftover is cleared by the next making of that code.
    if (!failed.isEmpty()) {
        QString dropError;
        if (!admin.dropDatabase(building, &dropError))
            mdlFile::SaveErrorLog(kServerModule, QStringLiteral("CreateAccountDb"), building, dropError);
        return failed;
    }
    return QString();
}

// Builds the database straight from the script, with no template copy, taking "dbmng.sys" in the
// Data folder as the default SQLite template.
QString CreateManagerDb(const QString &name, const QString &scriptPath, const QString &twinPath)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("项目库名称为空");
    const QString twin = dataFile(twinPath, QStringLiteral("dbmng.sys"));
    const QString script = scriptPath.isEmpty() ? ScriptPathFor(twin) : scriptPath;
    if (!QFileInfo::exists(script))
        return QStringLiteral("模板文件[%1]不存在").arg(QDir::toNativeSeparators(script));
    QString error;
    if (!lwpg::createDatabaseFromScript(ServerLogin(), name.trimmed(), script, twin, &error))
        return error;
    return QString();
}

// Refuses a name that maps to empty, to the maintenance database or to the template, before
// anything is dropped.
QString DropAccountDb(const QString &code)
{
    const QString db = lwpg::serverDatabaseName(code);
    if (db.isEmpty() || db == QLatin1String("postgres") || db == QLatin1String(kTemplateDbName))
        return QStringLiteral("数据库%1不能删除").arg(code);
    QString error;
    if (!lwpg::PgAdmin(ServerLogin()).dropDatabase(db, &error))
        return error;
    return QString();
}

// Counts as connected once the database is open: a failed support install is only logged. The
// maintenance database never gets the install.
bool ConnectAccountDb(Quarrydb11 &db)
{
    if (!db.OpenDb())
        return false;
    auto *pg = dynamic_cast<lwdb::PostgresEngine *>(db.engine());
    if (pg && !pg->hasSupport() && lwpg::serverDatabaseName(db.GetDbName()) != QLatin1String("postgres")) {
        DbError err;
        if (!pg->installSupport(&err))
            mdlFile::SaveErrorLog(kServerModule, QStringLiteral("ConnectAccountDb"), db.GetDbName(), err.text());
    }
    return true;
}

// From here on, the connect hook runs ConnectAccountDb for each server connection.
void Install()
{
    mdlSystem::gServerConnectHook = ConnectAccountDb;
}

} // namespace mdlServer

namespace mdlSystem {

namespace {

// The program's own sentences begin in Chinese; the server's and the tools' begin in English ("pg_dump: error:",
// "FATAL:", "connection to server ..."), though they may quote a Chinese folder or name.
bool serverTextIsOurs(const QString &text)
{
    // True when the first visible character lies in the CJK ideograph block U+4E00–U+9FFF: "数据库…"
    // is passed through unchanged, while "FATAL: …" is classified below. An empty or blank text is
    // false.
    const QString t = text.trimmed();
    return !t.isEmpty() && t.at(0).unicode() >= 0x4e00 && t.at(0).unicode() <= 0x9fff;
}

bool serverTextHasAny(const QString &text, std::initializer_list<const char *> words)
{
    // A case-insensitive substring test: true when any one word is found.
    return std::any_of(words.begin(), words.end(),
                       [&text](const char *w) { return text.contains(QLatin1String(w), Qt::CaseInsensitive); });
}

} // namespace

// Keeps the program's own Chinese texts as they are. Otherwise it names the job, the file and the
// set, and adds a cause when the tool's text matches one.
QString ServerJobFailureText(ServerJob job, const QString &toolError, const QString &file, const QString &dbName)
{
    if (serverTextIsOurs(toolError))
        return toolError;
    const bool backup = job == ServerJob::Backup;
    const QString native = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    const QString tool = backup ? QStringLiteral("pg_dump") : QStringLiteral("pg_restore");
    // The cause, most particular first: a refused login also reads "connection to server ... failed".
    QString cause;
    // The first match wins, so the order matters: "connection to server … failed: FATAL: password
    // authentication failed" is read as a refused login, not as a server that cannot be reached.
    if (serverTextHasAny(toolError, {"could not be started"}))
        cause = QStringLiteral("这台计算机上找不到或无法启动 PostgreSQL 的 %1 程序，请安装 PostgreSQL 客户端程序")
                    .arg(tool);
    else if (serverTextHasAny(toolError, {"did not finish in time"}))
        cause = backup ? QStringLiteral("备份超过了允许的时间，已经中止")
                       : QStringLiteral("恢复超过了允许的时间，已经中止");
    else if (serverTextHasAny(toolError,
                              {"password authentication failed", "no password supplied", "authentication failed"}))
        cause = QStringLiteral("数据库服务器拒绝了登录（用户名或密码不对）");
    else if (serverTextHasAny(toolError, {"permission denied for"}))
        cause = QStringLiteral("登录数据库服务器的用户没有这项操作的权限");
    else if (toolError.contains(QRegularExpression(QStringLiteral("database \"[^\"]*\" does not exist"))))
        cause = QStringLiteral("数据库服务器上没有帐套数据库 %1").arg(dbName);
    else if (serverTextHasAny(toolError, {"No space left on device", "could not extend file", "disk full"}))
        cause = backup
            ? QStringLiteral("磁盘空间不足【%1】").arg(QDir::toNativeSeparators(QFileInfo(native).absolutePath()))
            : QStringLiteral("数据库服务器的磁盘空间不足");
    else if (serverTextHasAny(toolError,
                              {"terminating connection", "server closed the connection", "no connection to the server",
                               "could not receive data from server", "could not send data to server",
                               "connection reset", "SSL SYSCALL", "server process"}))
        cause = backup ? QStringLiteral("备份途中与数据库服务器的连接断开了（服务器已停止或网络中断）")
                       : QStringLiteral("恢复途中与数据库服务器的连接断开了（服务器已停止或网络中断）");
    else if (serverTextHasAny(toolError,
                              {"connection to server", "could not connect", "Connection refused",
                               "database system is shutting down", "database system is starting up",
                               "not currently accepting connections", "timeout expired"}))
        cause = QStringLiteral("无法连接数据库服务器（服务器没有开启、正在停止或网络不通）");
    else if (backup
             && serverTextHasAny(toolError,
                                 {"could not open output file", "could not write", "cannot write", "Permission denied",
                                  "No such file or directory", "Read-only file system"}))
        cause = QStringLiteral("备份文件无法写入（文件夹不存在、没有写入权限或文件被其他程序占用）");
    else if (!backup && serverTextHasAny(toolError, {"could not open input file", "not found", "Permission denied"}))
        cause = QStringLiteral("备份文件无法读取（文件不存在或没有读取权限）");
    if (backup) {
        const QString head = QStringLiteral("帐套数据库 %1 没有备份到文件【%2】").arg(dbName, native);
        return cause.isEmpty() ? head + QStringLiteral("：服务器的备份程序没能完成。详细原因已记入错误日志。")
                               : head + QStringLiteral("：") + cause + QStringLiteral("。详细原因已记入错误日志。");
    }
    // The old database was dropped and the restored one could not take its name: it is not "as it was".
    const QRegularExpressionMatch kept =
        QRegularExpression(QStringLiteral("the restored data is in database (\\S+)\\)")).match(toolError);
    if (kept.hasMatch())
        return QStringLiteral(
                   "备份文件【%1】已恢复到服务器上的数据库 %2，但没能改名为帐套数据库 %3，原来的帐套数据库已删除。"
                   "请让管理员把数据库 %2 改名为 %3。详细原因已记入错误日志。")
            .arg(QDir::toNativeSeparators(file), kept.captured(1), dbName);
    // Any other restore failure left the set's database untouched.
    const QString head = QStringLiteral("服务器没能把备份文件【%1】恢复为帐套数据库 %2，该数据库保持原样。")
                             .arg(QDir::toNativeSeparators(file), dbName);
    return cause.isEmpty() ? head + QStringLiteral("详细原因已记入错误日志。")
                           : head + QStringLiteral("原因：") + cause + QStringLiteral("。详细原因已记入错误日志。");
}

// Logs in with the given connection's own server, user and password, not the globals, and refuses
// a connection that is not of server type 1.
QString DBBackupDatabase(const QString &backupFile, const QString &dbName, const std::shared_ptr<Quarrydb11> &db)
{
    QString error;
    if (!db)
        error = QStringLiteral("数据库对象为空");
    else if (db->GetDbType() != 1)
        error = QStringLiteral("数据库%1不是服务器上的数据库").arg(dbName);
    else if (!lwpg::PgAdmin(mdlServer::ServerLogin(db->GetDataSource(), db->GetUserID(), db->GetPassword()))
                  .backup(dbName, backupFile, &error) && error.isEmpty())
        error = QStringLiteral("备份失败");
    // Success is an empty string, returned as it is.
    if (error.isEmpty())
        return error;
    // The dump program's words (English, with the SQL it was running) go to the error log; the user reads why.
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBBackupDatabase"), error, QString());
    return ServerJobFailureText(ServerJob::Backup, error, backupFile, dbName);
}

// Restores with the global login; the tool's raw text goes to the log, and the user gets the
// sentence from ServerJobFailureText.
QString DBRestoreDatabase(const QString &backupFile, const QString &dbName)
{
    QString error;
    if (!lwpg::PgAdmin(mdlServer::ServerLogin()).restore(dbName, backupFile, &error) && error.isEmpty())
        error = QStringLiteral("恢复失败");
    if (error.isEmpty())
        return error;
    // The server's and the tools' texts are English: they go to the error log, the user reads why in Chinese.
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("DBRestoreDatabase"), backupFile, error);
    return ServerJobFailureText(ServerJob::Restore, error, backupFile, dbName);
}

} // namespace mdlSystem
