/*
 * Opens a database file for tests and runs queries on it. In ReadOnly mode it reads a private copy
 * in a temporary folder; in Writable mode it uses the named file itself. rows is the one query
 * path: value, tables, views, objectName, hasObject, columns, hasColumn and keyColumns all build
 * on it, so a statement that fails to prepare or step fails the running test. Failures are
 * recorded in m_error, and exec reports through its return value instead. shippedFile maps a
 * data-set folder name to its generated file under the data directory.
 */
#include "ShippedDb.h"

#include "BuildPaths.h"
#include "DataText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace lwtest {

namespace {
// Views may call the dialect's date functions; the program's connections provide them, the tests only list
// the views' columns.
void nullFunction(sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); }
} // namespace

// The constructor does not throw. Each failure leaves m_db null with a message in m_error, which
// callers read through isOpen() and error().
ShippedDb::ShippedDb(const QString &path, Mode mode)
    : m_path(path)
{
    if (!QFileInfo::exists(path)) {
        m_error = QStringLiteral("missing file ") + path;
        return;
    }
    // Read-only checks work on a private copy: nothing they do, and nothing done to the original while they
    // run, reaches the other side. A writable database is the caller's own copy already.
    QString open = path;
    // The copy lives in the member m_copyDir, so the temporary folder and its file outlast every
    // query and are removed only after the destructor body has closed the connection.
    if (mode == ReadOnly) {
        m_copyDir = std::make_unique<QTemporaryDir>();
        open = m_copyDir->filePath(QFileInfo(path).fileName());
        if (!m_copyDir->isValid() || !QFile::copy(path, open)) {
            m_error = QStringLiteral("cannot copy ") + path + QStringLiteral(" into a temporary folder");
            return;
        }
    }
    const int flags = mode == Writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
    // sqlite may hand back a connection handle even when opening fails. The message is read from
    // that handle before it is closed and the pointer cleared.
    if (sqlite3_open_v2(open.toUtf8().constData(), &m_db, flags, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        m_db = nullptr;
        return;
    }
    // DateAdd takes three arguments and always yields NULL. That is enough for views that call it
    // to prepare and report their columns.
    sqlite3_create_function(m_db, "DateAdd", 3, SQLITE_UTF8, nullptr, nullFunction, nullptr, nullptr);
}

ShippedDb::~ShippedDb()
{
    if (m_db)
        sqlite3_close(m_db);
}

QList<QVariantList> ShippedDb::rows(const QString &sql) const
{
    // A query that cannot run fails the calling test: an empty result would let a misspelt table or column
    // pass every check made over its rows.
    QList<QVariantList> out;
    // On a database that never opened, m_error still holds the constructor's message, so the
    // failure says why.
    if (!m_db) {
        ADD_FAILURE() << "query on a database that is not open (" << m_error.toStdString() << "): " << sql.toStdString();
        return out;
    }
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + sql;
        ADD_FAILURE() << "query does not prepare: " << m_error.toStdString();
        return out;
    }
    // The column count is fixed per prepared statement, so every row gets n values in select-list
    // order.
    const int n = sqlite3_column_count(st);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVariantList row;
        for (int i = 0; i < n; ++i) {
            // Each cell keeps SQLite's storage class: integers become qlonglong, reals become
            // double and NULL becomes an invalid QVariant. Text and blobs both take the default
            // branch as UTF-8 text.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER: row << QVariant(qlonglong(sqlite3_column_int64(st, i))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(st, i)); break;
            case SQLITE_NULL: row << QVariant(); break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                                  sqlite3_column_bytes(st, i)));
            }
        }
        out << row;
    }
    // Any step result other than SQLITE_DONE ends the loop early. The rows read before it are
    // still returned along with the failure.
    if (rc != SQLITE_DONE) {
        m_error = QString::fromUtf8(sqlite3_errmsg(m_db)) + QStringLiteral(" in: ") + sql;
        ADD_FAILURE() << "query failed: " << m_error.toStdString();
    }
    sqlite3_finalize(st);
    return out;
}

bool ShippedDb::exec(const QString &sql)
{
    char *msg = nullptr;
    // Unlike rows, exec adds no test failure. With no connection it keeps the constructor's
    // message.
    if (!m_db || sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        m_error = m_db ? QString::fromUtf8(msg ? msg : "error") : m_error;
        // sqlite3_free accepts the null left when sqlite produced no message.
        sqlite3_free(msg);
        return false;
    }
    return true;
}

QVariant ShippedDb::value(const QString &sql) const
{
    const auto r = rows(sql);
    // No rows and a NULL first cell both give an invalid QVariant. A Count(*) query always yields
    // one row, so it always has a value.
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

QStringList ShippedDb::tables() const
{
    QStringList out;
    // The NOT LIKE filter drops SQLite's internal tables, such as sqlite_sequence.
    for (const auto &r : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'")))
        out << r.value(0).toString();
    return out;
}

QStringList ShippedDb::views() const
{
    QStringList out;
    for (const auto &r : rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type='view'")))
        out << r.value(0).toString();
    return out;
}

QString ShippedDb::objectName(const QString &name) const
{
    // Single quotes are doubled before the name enters the literal, so O'x becomes 'O''x'. The
    // match ignores letter case and returns the stored spelling, or an empty string when nothing
    // matches.
    const QString sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = '%1' COLLATE NOCASE")
                            .arg(QString(name).replace(u'\'', QStringLiteral("''")));
    return value(sql).toString();
}

bool ShippedDb::hasObject(const QString &name) const
{
    // A blank name is answered false without running a query.
    return !name.trimmed().isEmpty() && !objectName(name.trimmed()).isEmpty();
}

QStringList ShippedDb::columns(const QString &object) const
{
    // The cache key is lower-cased, so Pub_Customer and pub_customer share one entry. Absent
    // objects are cached as an empty list, and exec does not clear entries.
    const QString key = object.toLower();
    auto it = m_columnCache.constFind(key);
    if (it != m_columnCache.constEnd())
        return *it;
    QStringList out;
    // table_info is asked with the file's own spelling. Index 1 of each result row is the column
    // name.
    const QString name = objectName(object);
    if (!name.isEmpty())
        for (const auto &r : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
            out << r.value(1).toString();
    m_columnCache.insert(key, out);
    return out;
}

bool ShippedDb::hasColumn(const QString &object, const QString &column) const
{
    return columns(object).contains(column.trimmed(), Qt::CaseInsensitive);
}

QStringList ShippedDb::keyColumns(const QString &table) const
{
    QStringList out;
    const QString name = objectName(table);
    if (!name.isEmpty())
        for (const auto &r : rows(QStringLiteral("PRAGMA table_info(\"%1\")").arg(name)))
            if (r.value(5).toInt() > 0)
                out << r.value(1).toString();
    return out;
}

QString shippedFile(const QString &folder)
{
    lwdata::DataSet data;
    QString error;
    // The data set is loaded afresh on each call. A load failure or an unknown folder gives an
    // empty path.
    if (!data.load(lwtest::sourceDir() + QStringLiteral("/data"), &error))
        return QString();
    const lwdata::DatabaseSpec *s = data.spec(folder);
    return s ? QDir(lwtest::dataDir()).filePath(s->fileName) : QString();
}

} // namespace lwtest
