/*
 * Builds a PostgreSQL database from an SQL script and fills its lw_columns table with the table
 * and column spellings and declared types of a matching SQLite file. createDatabaseFromScript
 * creates an empty database under a temporary name. On one connection it then runs installSupport,
 * the script, applyIdDefaults and rememberColumnsOf in that order, each needing what came before.
 * Any failure drops the temporary database, and success renames it.
 */
#include "platform/db/pg/PgTemplate.h"

#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <sqlite3.h>

namespace lwpg {

namespace {

void setTemplateError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// One table or view of the SQLite file, with column empty, or one of its columns with its declared
// type trimmed and upper-cased.
struct twinTwinColumn {
    QString table;
    QString column;  // empty: the table itself
    QString decl;
};

bool twinReadTwin(const QString &path, QList<twinTwinColumn> *out, QString *error)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        setTemplateError(error, QStringLiteral("cannot open %1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        // SQLite hands back a handle even when opening fails, so it is closed here too.
        sqlite3_close(db);
        return false;
    }
    QStringList objects;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view')"
                               " AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name",
                           -1, &st, nullptr)
        != SQLITE_OK) {
        setTemplateError(error, QStringLiteral("%1 is no database: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db))));
        sqlite3_close(db);
        return false;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        objects << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    for (const QString &name : objects) {
        out->append({name, QString(), QString()});
        QString quoted = name;
        // Doubling inner quotes keeps a name that contains a double quote a single quoted
        // identifier.
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QByteArray sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(quoted).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto *col = reinterpret_cast<const char *>(sqlite3_column_text(st, 1));
            const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(st, 2));
            out->append({name, QString::fromUtf8(col ? col : ""), QString::fromUtf8(type ? type : "").trimmed().toUpper()});
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return true;
}

} // namespace

// Records only objects the server has, comparing lower-cased names because the server folds
// unquoted names. A single INSERT overwrites earlier rows on conflict, so a rerun refreshes them.
// Having nothing to record is not an error.
bool rememberColumnsOf(PgConnection &conn, const QString &sqlitePath, QString *error)
{
    QList<twinTwinColumn> cols;
    if (!twinReadTwin(sqlitePath, &cols, error))
        return false;
    PgResult present = conn.exec(QStringLiteral(
        "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace"
        " WHERE c.relkind IN ('r', 'p', 'v', 'm') AND n.nspname = current_schema()"));
    if (present.isNull()) {
        setTemplateError(error, conn.lastError());
        return false;
    }
    QSet<QString> onServer;
    for (int i = 0; i < present.rows(); ++i)
        onServer.insert(present.textAt(i, 0));
    QStringList rows;
    for (const twinTwinColumn &c : cols) {
        const QString tbl = c.table.toLower();
        if (!onServer.contains(tbl))
            continue;
        // For the table's own row, spelled carries the table name as SQLite spells it.
        rows << QStringLiteral("(%1, %2, %3, %4)")
                    .arg(conn.quoteLiteral(tbl), conn.quoteLiteral(c.column.toLower()),
                         conn.quoteLiteral(c.column.isEmpty() ? c.table : c.column), conn.quoteLiteral(c.decl));
    }
    if (rows.isEmpty())
        return true;
    const QString sql = QStringLiteral("INSERT INTO lw_columns (tbl, col, spelled, decltype) VALUES %1"
                                       " ON CONFLICT (tbl, col) DO UPDATE SET spelled = EXCLUDED.spelled,"
                                       " decltype = EXCLUDED.decltype")
                            .arg(rows.join(QStringLiteral(",\n")));
    if (conn.exec(sql).isNull()) {
        setTemplateError(error, conn.lastError());
        return false;
    }
    return true;
}

bool createDatabaseFromScript(const PgConnectParams &login, const QString &dbName, const QString &scriptPath,
                              const QString &sqliteTwinPath, QString *error)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly)) {
        setTemplateError(error, QStringLiteral("cannot read %1: %2").arg(scriptPath, f.errorString()));
        return false;
    }
    const QString script = QString::fromUtf8(f.readAll());
    f.close();
    if (!QFile::exists(sqliteTwinPath)) {
        setTemplateError(error, QStringLiteral("%1 not found").arg(sqliteTwinPath));
        return false;
    }
    // The database is filled under a name of this program's own and renamed when complete, so that no
    // program ever copies a half-made template, and two programs making it at once do not collide.
    PgAdmin admin(login);
    // Example: dbName 'shop' in process 4242 is built as 'shop_mk4242'; the name is cut to 40
    // characters to leave room for the suffix.
    const QString building = QStringLiteral("%1_mk%2").arg(dbName.left(40)).arg(QCoreApplication::applicationPid());
    // Clears a leftover from an earlier run that had the same process id; the result is not
    // checked.
    admin.dropDatabase(building);
    if (!admin.createEmpty(building, error))
        return false;
    QString why;
    bool ok = false;
    {
        PgConnectParams p = login;
        p.dbName = building;
        PgConnection conn;
        if (!conn.open(p)) {
            why = conn.lastError();
        } else if (!installSupport(conn, &why)) {
            // why is set
        } else if (conn.exec(script).isNull()) {
            why = conn.lastError();
        } else if (!applyIdDefaults(conn, &why)) {
            // why is set
        } else if (!rememberColumnsOf(conn, sqliteTwinPath, &why)) {
            // why is set
        } else {
            ok = true;
        }
    }
    if (!ok) {
        admin.dropDatabase(building);
        setTemplateError(error, why);
        return false;
    }
    QString renameError;
    if (!admin.renameDatabase(building, dbName, &renameError)) {
        // The built copy is dropped whether or not another program's copy exists.
        admin.dropDatabase(building);
        // Another program finished the same database first: its copy serves.
        if (admin.databaseExists(dbName))
            return true;
        setTemplateError(error, renameError);
        return false;
    }
    return true;
}

} // namespace lwpg
