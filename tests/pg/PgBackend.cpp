// The PostgreSQL engine under the data-layer contract tests (the cases of tests/db/DbContract.cpp, unchanged).
#include "DbBackend.h"
#include "DbContract.h"
#include "PgTestServer.h"

#include <gtest/gtest.h>

#include <list>

namespace {

class PgBackend : public lwtest::DbBackend {
public:
    QString name() const override { return QStringLiteral("Postgres"); }

    // Never skipped: without a server the fresh database fails and says why.
    std::shared_ptr<Quarrydb11> freshDatabase() override
    {
        if (!lwtest::requirePgServer())
            return nullptr;
        m_dbs.clear();  // the database of the previous test
        m_dbs.emplace_back(QStringLiteral("contract"));
        if (!m_dbs.back().ok()) {
            ADD_FAILURE() << "cannot make a test database: " << m_dbs.back().error().toStdString();
            return nullptr;
        }
        return m_dbs.back().open();
    }

    std::shared_ptr<Quarrydb11> reopen(const Quarrydb11 &other) override
    {
        return lwtest::openPgDatabase(other.GetDbName());
    }

    // The same schema text as on SQLite: the engine makes it fit the server.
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

    // The last test's database; called before the program ends (libpq is not usable in static destructors).
    void dropAll() { m_dbs.clear(); }

private:
    std::list<lwtest::PgScratchDb> m_dbs;
};

PgBackend *pgBackendObject()
{
    static PgBackend backend;
    return &backend;
}

lwtest::DbBackend *pgBackend()
{
    return pgBackendObject();
}

class DropTestDatabases : public ::testing::Environment {
public:
    void TearDown() override { pgBackendObject()->dropAll(); }
};

[[maybe_unused]] const ::testing::Environment *const kDropTestDatabases =
    ::testing::AddGlobalTestEnvironment(new DropTestDatabases);

} // namespace

INSTANTIATE_TEST_SUITE_P(Engine, DbContract, ::testing::Values(pgBackend()), lwtest::backendName);
INSTANTIATE_TEST_SUITE_P(Engine, DbConformance, ::testing::Values(pgBackend()), lwtest::backendName);
