// The SQLite engine under the data-layer contract tests.
#include "DbBackend.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>

#include <list>

namespace {

// Each call to freshDatabase gets its own file in its own temporary directory, and the backend
// keeps every directory until the backend itself is destroyed.
class SqliteBackend : public lwtest::DbBackend {
public:
    QString name() const override { return QStringLiteral("Sqlite"); }

    std::shared_ptr<Quarrydb11> freshDatabase() override
    {
        m_dirs.emplace_back();
        const QString path = m_dirs.back().file(QStringLiteral("contract.sys"));
        sqlite3 *raw = nullptr;
        // Opening with SQLITE_OPEN_CREATE and closing at once leaves an empty database file at the
        // path, which Quarrydb11 then opens by name.
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        sqlite3_close(raw);
        auto db = std::make_shared<Quarrydb11>();
        db->SetDbType(0);
        db->SetDataSource(path);
        // ADD_FAILURE is non-fatal, so a failed open records the layer's error text and the object
        // is still returned. The calling test then goes on and fails on its own checks.
        if (!db->OpenDb())
            ADD_FAILURE() << db->GetLastError().toStdString();
        return db;
    }

    // Opens a second connection to the same file as other. The busy timeout is set only on this
    // connection, the one that shares the file with an open one.
    std::shared_ptr<Quarrydb11> reopen(const Quarrydb11 &other) override
    {
        auto db = std::make_shared<Quarrydb11>();
        db->SetDbType(0);
        db->SetDataSource(other.GetDataSource());
        db->SetBusyTimeout(200);
        if (!db->OpenDb())
            ADD_FAILURE() << db->GetLastError().toStdString();
        return db;
    }

    // Text-like types get COLLATE NOCASE, matched case-insensitively on the upper-cased type. For
    // example, {N, varchar(20), 0} with withId gives "ID INTEGER PRIMARY KEY, N varchar(20)
    // COLLATE NOCASE DEFAULT 0". The default is appended as raw SQL text.
    void createTable(Quarrydb11 &db, const QString &table, const QList<lwtest::ColumnSpec> &cols, bool withId) override
    {
        QStringList defs;
        if (withId)
            defs << QStringLiteral("ID INTEGER PRIMARY KEY");
        for (const auto &c : cols) {
            QString d = c.name + QLatin1Char(' ') + c.type;
            const QString t = c.type.toUpper();
            if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) || t == QLatin1String("TEXT"))
                d += QStringLiteral(" COLLATE NOCASE");
            if (!c.defaultValue.isEmpty())
                d += QStringLiteral(" DEFAULT ") + c.defaultValue;
            defs << d;
        }
        if (!db.ExecSql(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")))))
            ADD_FAILURE() << db.GetLastError().toStdString();
    }

private:
    // A std::list never moves or destroys earlier elements when one is added, so directories whose
    // files are still open keep existing.
    std::list<lwtest::TempDataDir> m_dirs;
};

} // namespace

namespace lwtest {
// A function-local static, so both instantiations below receive the same pointer and share one
// backend and its directories.
DbBackend *sqliteBackend()
{
    static SqliteBackend backend;
    return &backend;
}
} // namespace lwtest

#include "DbContract.h"

INSTANTIATE_TEST_SUITE_P(Engine, DbContract, ::testing::Values(lwtest::sqliteBackend()), lwtest::backendName);
INSTANTIATE_TEST_SUITE_P(Engine, DbConformance, ::testing::Values(lwtest::sqliteBackend()), lwtest::backendName);
