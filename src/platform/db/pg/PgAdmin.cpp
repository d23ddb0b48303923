/*
 * Administers databases on a PostgreSQL server: listing, creating, renaming and dropping them,
 * ending sessions, and backing up and restoring through the pg_dump and pg_restore programs. Every
 * method opens its own PgConnection to the maintenance database, since the constructor points the
 * stored login at postgres, and none keeps a connection between calls. Backups write a .part file
 * that is renamed over the target at the end. A restore reads the backup header, takes an advisory
 * lock per database, restores into a scratch database, then drops the target and renames the
 * scratch into its place; restoreUnderWay looks that lock up in pg_locks.
 */
#include "platform/db/pg/PgAdmin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace lwpg {

namespace {

// Every failure path goes through here, so callers may pass a null error pointer.
void setAdminError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// The longest name the server keeps (longer names are cut, which would make two names one).
constexpr int kPgMaxNameBytes = 63;

// The advisory lock a restore of the database `db` holds on its maintenance connection.
QString restoreLockName(const QString &db)
{
    // restore and restoreUnderWay both hash this text with hashtext, so they agree on the lock key
    // for the same database name.
    return QStringLiteral("lw_restore:") + db;
}

} // namespace

PgAdmin::PgAdmin(PgConnectParams login) : m_login(std::move(login))
{
    // Whatever database the login named is replaced: administration runs on postgres, which is
    // also where the restore lock is taken and looked up.
    m_login.dbName = QStringLiteral("postgres");
}

bool PgAdmin::connectMaintenance(PgConnection &conn, QString *error)
{
    // A failed open leaves the connection's own error text as the message.
    if (!conn.open(m_login)) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return true;
}

bool PgAdmin::testConnection(QString *error)
{
    PgConnection conn;
    return connectMaintenance(conn, error);
}

QStringList PgAdmin::listDatabases(QString *error)
{
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return {};
    // Templates, databases that refuse connections and the maintenance database itself are left
    // out; names come back sorted.
    PgResult r = conn.exec(QStringLiteral(
        "SELECT datname FROM pg_database WHERE datallowconn AND NOT datistemplate"
        " AND datname <> 'postgres' ORDER BY datname"));
    if (r.isNull()) {
        setAdminError(error, conn.lastError());
        return {};
    }
    QStringList names;
    for (int i = 0; i < r.rows(); ++i)
        names << r.textAt(i, 0);
    return names;
}

bool PgAdmin::databaseExists(const QString &name, QString *error)
{
    // A name whose server form is empty counts as absent, without connecting and without setting
    // *error.
    if (serverDatabaseName(name).isEmpty())
        return false;
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    PgResult r = conn.execParams(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = $1"),
                                 {serverDatabaseName(name)});
    if (r.isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return r.rows() > 0;
}

bool PgAdmin::createFromTemplate(const QString &name, const QString &templateName, QString *error)
{
    const QString db = serverDatabaseName(name);
    const QString tmpl = serverDatabaseName(templateName);
    if (db.isEmpty() || tmpl.isEmpty()) {
        setAdminError(error, QStringLiteral("empty database name"));
        return false;
    }
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    // Identifiers cannot be parameters, so the connection quotes both names before they go into
    // the text.
    if (conn.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                      .arg(conn.quoteIdentifier(db), conn.quoteIdentifier(tmpl)))
            .isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return true;
}

bool PgAdmin::renameDatabase(const QString &from, const QString &to, QString *error)
{
    const QString a = serverDatabaseName(from);
    const QString b = serverDatabaseName(to);
    if (a.isEmpty() || b.isEmpty()) {
        setAdminError(error, QStringLiteral("empty database name"));
        return false;
    }
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    if (conn.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(conn.quoteIdentifier(a), conn.quoteIdentifier(b))).isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return true;
}

bool PgAdmin::createEmpty(const QString &name, QString *error)
{
    const QString db = serverDatabaseName(name);
    if (db.isEmpty()) {
        setAdminError(error, QStringLiteral("empty database name"));
        return false;
    }
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    // template0 with UTF8 gives an empty database in that encoding, whatever the server's default
    // template holds.
    if (conn.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                      .arg(conn.quoteIdentifier(db)))
            .isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return true;
}

bool PgAdmin::dropDatabase(const QString &name, QString *error)
{
    const QString db = serverDatabaseName(name);
    // The maintenance database is refused, since every method here connects to it.
    if (db.isEmpty() || db == QLatin1String("postgres")) {
        setAdminError(error, QStringLiteral("this database cannot be dropped"));
        return false;
    }
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    // IF EXISTS makes dropping a missing database succeed; WITH (FORCE) ends other sessions on it
    // first.
    if (conn.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(conn.quoteIdentifier(db)))
            .isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    return true;
}

int PgAdmin::terminateSessions(const QString &name, QString *error)
{
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return -1;
    // The caller's own session is excluded; the single result row counts the sessions the server
    // was asked to end, and -1 means the query could not run.
    PgResult r = conn.execParams(
        QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
                       " WHERE datname = $1 AND pid <> pg_backend_pid()"),
        {serverDatabaseName(name)});
    if (r.isNull()) {
        setAdminError(error, conn.lastError());
        return -1;
    }
    return r.textAt(0, 0).toInt();
}

QString PgAdmin::toolPath(const QString &program, int serverVersion) const
{
#ifdef Q_OS_WIN
    const QString exe = program + QStringLiteral(".exe");
#else
    const QString exe = program;
#endif
    // LW_PG_BIN, when it holds the program as an executable, wins over every other place.
    const QString fromEnv = qEnvironmentVariable("LW_PG_BIN");
    if (!fromEnv.isEmpty() && QFileInfo(QDir(fromEnv).filePath(exe)).isExecutable())
        return QDir(fromEnv).filePath(exe);
    // The client programs must be at least as new as the server: Debian keeps one folder per major version.
    const int major = serverVersion / 10000;
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    int best = -1;
    QString bestPath;
    const QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &v : versions) {
        bool ok = false;
        const int n = v.toInt(&ok);
        const QString candidate = root.filePath(v + QStringLiteral("/bin/") + exe);
        if (!ok || !QFileInfo(candidate).isExecutable())
            continue;
        // An exact major match returns at once; otherwise the newest folder not older than the
        // server is kept, so with folders 14, 16 and 17 a major-15 server gets 17.
        if (n == major)
            return candidate;
        if (n > best && n >= major) {
            best = n;
            bestPath = candidate;
        }
    }
    // Failing every folder, the program is looked up on PATH, and last its bare name is left for
    // QProcess to resolve.
    if (!bestPath.isEmpty())
        return bestPath;
    const QString inPath = QStandardPaths::findExecutable(exe);
    return inPath.isEmpty() ? exe : inPath;
}

bool PgAdmin::runTool(const QString &program, const QStringList &args, int serverVersion, QString *error,
                      QByteArray *output)
{
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the child's environment only; an empty one must not fall back on ours.
    if (m_login.password.isEmpty())
        env.remove(QStringLiteral("PGPASSWORD"));
    else
        env.insert(QStringLiteral("PGPASSWORD"), m_login.password);
    // The connect timeout is at least two seconds; UTF8 client encoding and C messages make the
    // tool's output decodable as UTF-8 and its errors come in one fixed language.
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QString::number(qMax(2, m_login.connectTimeoutSeconds)));
    env.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    env.insert(QStringLiteral("LC_MESSAGES"), QStringLiteral("C"));
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::SeparateChannels);

    QStringList full;
    // Only the login parts that are set are passed on; the rest fall to the tool's defaults.
    if (!m_login.host.isEmpty())
        full << QStringLiteral("--host") << m_login.host;
    if (!m_login.port.isEmpty())
        full << QStringLiteral("--port") << m_login.port;
    if (!m_login.user.isEmpty())
        full << QStringLiteral("--username") << m_login.user;
    // --no-password makes a tool that needs a password it was not given fail instead of waiting
    // for input.
    full << QStringLiteral("--no-password") << args;

    const QString path = toolPath(program, serverVersion);
    proc.start(path, full);
    if (!proc.waitForStarted(30000)) {
        setAdminError(error, QStringLiteral("%1 could not be started: %2").arg(program, proc.errorString()));
        return false;
    }
    // m_toolTimeout is in seconds; zero or less waits without limit.
    const int waitMs = m_toolTimeout > 0 ? m_toolTimeout * 1000 : -1;
    if (!proc.waitForFinished(waitMs)) {
        // A tool that overran is killed and given five seconds to exit, and the call fails.
        proc.kill();
        proc.waitForFinished(5000);
        setAdminError(error, QStringLiteral("%1 did not finish in time").arg(program));
        return false;
    }
    // Standard output is handed back even when the tool then fails.
    if (output)
        *output = proc.readAllStandardOutput();
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        // The tool's standard error is the message when it wrote any; otherwise the exit code is.
        QString text = QString::fromUtf8(proc.readAllStandardError()).trimmed();
        if (text.isEmpty())
            text = QStringLiteral("%1 failed (exit code %2)").arg(program).arg(proc.exitCode());
        setAdminError(error, text);
        return false;
    }
    return true;
}

bool PgAdmin::backup(const QString &name, const QString &filePath, QString *error)
{
    const QString db = serverDatabaseName(name);
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    // The connection only supplies the server version that picks the pg_dump folder, and it is
    // closed before the dump runs.
    const int version = conn.serverVersion();
    conn.close();
    const QString target = QFileInfo(filePath).absoluteFilePath();
    // The target's folder is created when missing.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Written beside the target and renamed over it at the end: a failed backup keeps the old file.
    const QString part = target + QStringLiteral(".part");
    // A .part left by an earlier run is removed so the dump starts fresh.
    QFile::remove(part);
    if (!runTool(QStringLiteral("pg_dump"),
                 {QStringLiteral("--format=custom"), QStringLiteral("--file"), part,
                  QStringLiteral("--dbname"), db},
                 version, error)) {
        QFile::remove(part);
        return false;
    }
    // QFile::rename does not replace an existing file, so the target is removed first.
    QFile::remove(target);
    if (!QFile::rename(part, target)) {
        QFile::remove(part);
        setAdminError(error, QStringLiteral("cannot write %1").arg(QDir::toNativeSeparators(target)));
        return false;
    }
    return true;
}

BackupInfo parseBackupListing(const QString &listing)
{
    BackupInfo info;
    // Only the listing's comment lines, which start with ';', are read; a later matching line
    // overrides an earlier one.
    const QStringList lines = listing.split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        QString line = raw.trimmed();
        if (!line.startsWith(QLatin1Char(';')))
            continue;
        line = line.mid(1).trimmed();
        const QString dbKey = QStringLiteral("dbname:");
        const QString fromKey = QStringLiteral("Dumped from database version:");
        if (line.startsWith(dbKey, Qt::CaseInsensitive)) {
            info.dbName = line.mid(dbKey.size()).trimmed();
        } else if (line.startsWith(fromKey, Qt::CaseInsensitive)) {
            // For '; Dumped from database version: 13.4 (text)' the first word gives serverVersion
            // '13.4' and the part before its first dot gives serverMajor 13; an unreadable major
            // becomes 0.
            info.serverVersion = line.mid(fromKey.size()).trimmed().section(QLatin1Char(' '), 0, 0);
            info.serverMajor = info.serverVersion.section(QLatin1Char('.'), 0, 0).toInt();
        }
    }
    return info;
}

QString newerBackupText(const BackupInfo &info, int serverVersionNum)
{
    const int major = serverVersionNum / 10000;
    // An empty text means no objection: either major is unknown (0 or less) or the backup's major
    // is not above the server's, so only a major-16 backup on a server numbered 150004 gets the
    // message.
    if (info.serverMajor <= 0 || major <= 0 || info.serverMajor <= major)
        return QString();
    return QStringLiteral("备份文件是在较新的 PostgreSQL %1 服务器上做的，这台服务器是较旧的 PostgreSQL %2，"
                          "无法恢复到这台服务器；请在 PostgreSQL %3 或更新的服务器上恢复，或先升级这台服务器")
        .arg(info.serverVersion, serverVersionText(serverVersionNum))
        .arg(info.serverMajor);
}

bool PgAdmin::readBackupInfo(const QString &filePath, BackupInfo *info, QString *error)
{
    if (!QFileInfo(filePath).isFile()) {
        setAdminError(error, QStringLiteral("backup file %1 not found").arg(QDir::toNativeSeparators(filePath)));
        return false;
    }
    // Reading the header needs no server; the newest installed programs read the most formats.
    QByteArray out;
    // Version 0 makes toolPath pick the newest installed pg_restore; no server is contacted.
    if (!runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), QFileInfo(filePath).absoluteFilePath()}, 0,
                 error, &out))
        return false;
    const BackupInfo read = parseBackupListing(QString::fromUtf8(out));
    // A listing without a dbname line counts as no backup.
    if (read.dbName.isEmpty()) {
        setAdminError(error, QStringLiteral("no database named in the backup's header"));
        return false;
    }
    if (info)
        *info = read;
    return true;
}

int PgAdmin::serverVersion(QString *error)
{
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return 0;
    // 0 when the server cannot be reached, with *error set.
    return conn.serverVersion();
}

bool PgAdmin::restore(const QString &name, const QString &filePath, QString *error)
{
    const QString db = serverDatabaseName(name);
    // The maintenance database is refused: the restore runs on a connection to it.
    if (db.isEmpty() || db == QLatin1String("postgres")) {
        setAdminError(error, QStringLiteral("this database cannot be replaced"));
        return false;
    }
    if (!QFileInfo(filePath).isFile()) {
        setAdminError(error, QStringLiteral("backup file %1 not found").arg(QDir::toNativeSeparators(filePath)));
        return false;
    }
    PgConnection conn;
    if (!connectMaintenance(conn, error))
        return false;
    const int version = conn.serverVersion();
    // A backup of a newer server holds statements this one cannot run: said before anything is made.
    BackupInfo info;
    QString readError;
    // Only a readable header is checked; when it cannot be read, the restore goes on and
    // pg_restore meets the file itself.
    if (readBackupInfo(filePath, &info, &readError)) {
        if (const QString newer = newerBackupText(info, version); !newer.isEmpty()) {
            setAdminError(error, newer);
            return false;
        }
    }
    // One restore of a database at a time: a second one would drop what the first has just put in
    // place. The lock belongs to this connection and ends with it.
    if (conn.scalar(QStringLiteral("SELECT pg_try_advisory_lock(hashtext($1))"), {restoreLockName(db)})
            .toString()
        != QLatin1String("t")) {
        // pg_try_advisory_lock answers 't' when it took the lock; anything else, a failed query
        // included, is taken as another restore of this name holding it.
        setAdminError(error, QStringLiteral("另一个恢复正在进行（数据库 %1），请等它结束后再试").arg(db));
        return false;
    }

    // The scratch database: the target's name (cut to fit) and a random suffix.
    const QString suffix = QStringLiteral("_rs%1").arg(QRandomGenerator::global()->bounded(100000, 999999));
    // The suffix is '_rs' and six digits (the upper bound is exclusive), nine ASCII bytes; the
    // base loses a character at a time until its UTF-8 bytes plus nine fit in 63, so a 60-byte
    // name keeps 54.
    QString base = db;
    while (base.toUtf8().size() + suffix.size() > kPgMaxNameBytes)
        base.chop(1);
    const QString scratch = base + suffix;

    // The scratch database is empty and UTF8, so the dump fills it without meeting objects from a
    // template.
    if (conn.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'")
                      .arg(conn.quoteIdentifier(scratch)))
            .isNull()) {
        setAdminError(error, conn.lastError());
        return false;
    }
    // dropScratch ignores its own result; it only tidies up after a failure that is already being
    // reported.
    auto dropScratch = [&] {
        conn.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(conn.quoteIdentifier(scratch)));
    };
    // --single-transaction with --exit-on-error makes the restore all or nothing, and --no-owner
    // and --no-privileges make the login own what is restored; the target stays untouched until
    // this succeeds.
    if (!runTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--no-owner"), QStringLiteral("--no-privileges"), QStringLiteral("--exit-on-error"),
                  QStringLiteral("--single-transaction"), QStringLiteral("--dbname"), scratch,
                  QFileInfo(filePath).absoluteFilePath()},
                 version, error)) {
        dropScratch();
        return false;
    }
    // Only after a complete restore is the target dropped, with its sessions forced off; if that
    // fails the target remains and the scratch is removed.
    if (conn.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(conn.quoteIdentifier(db))).isNull()) {
        setAdminError(error, conn.lastError());
        dropScratch();
        return false;
    }
    if (conn.exec(QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                      .arg(conn.quoteIdentifier(scratch), conn.quoteIdentifier(db)))
            .isNull()) {
        // The old database is gone but the restored one is complete under its scratch name.
        setAdminError(error, QStringLiteral("%1 (the restored data is in database %2)").arg(conn.lastError(), scratch));
        // The scratch is not dropped here: it now holds the only copy of the data.
        return false;
    }
    return true;
}

bool PgAdmin::restoreUnderWay(const QString &name)
{
    const QString db = serverDatabaseName(name);
    if (db.isEmpty())
        return false;
    PgConnection conn;
    // Failing to connect reads as no restore under way. The maintenance connection's
    // current_database is postgres, where restore took its lock; hashtext yields an int4 whose
    // bigint high half is 0 or 4294967295 by its sign and whose low half is objid.
    if (!connectMaintenance(conn, nullptr))
        return false;
    // Read from the server's lock table rather than tried: trying it would, for that moment, refuse the
    // restore that is about to start. A lock of one bigint key shows its high half as classid and its
    // low half as objid; advisory locks belong to the database they were taken in.
    return conn.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pg_locks l"
                                      " JOIN pg_database d ON d.oid = l.database AND d.datname = current_database()"
                                      " WHERE l.locktype = 'advisory' AND l.granted AND l.objsubid = 1"
                                      " AND l.classid::bigint = ((hashtext($1)::bigint >> 32) & 4294967295)"
                                      " AND l.objid::bigint = (hashtext($1)::bigint & 4294967295))"),
                       {restoreLockName(db)})
               .toString()
        == QLatin1String("t");
}

} // namespace lwpg
