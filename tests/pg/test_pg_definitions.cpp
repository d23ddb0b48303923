// The shipped account databases on PostgreSQL: the template and the demo set, made from the scripts the data
// generator writes, run every view and every stored report query, and the demo holds what its SQLite file holds.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString pgDefsFirst(Quarrydb11 &db, const QString &sql)
{
    auto rs = db.OpenRs(sql);
    return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
}

TEST(PgShippedSets, ViewsAndReportQueriesRunOnTheTemplateAndTheDemo)
{
    LW_REQUIRE_PG_SERVER();
    lwtest::TempDataDir dir;
    // The report definitions come from a read-only SQLite copy of the configuration file, opened
    // the same way as the twins below.
    Quarrydb11 cfg;
    cfg.SetDbType(0);
    cfg.SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    cfg.SetReadOnly(true);
    ASSERT_TRUE(cfg.OpenDb()) << cfg.GetLastError().toStdString();
    struct Report {
        QString id, sql;
        QStringList keys;
    };
    QList<Report> reports;
    // Only reports with a stored query and a build type other than 1 are run; each report's
    // GridType selects the layout keys it must produce from GridDisp.
    auto rs = cfg.OpenRs(QStringLiteral("Select ID, SqlQuery, GridType From AnlyList Where BuildType<>1 And SqlQuery<>'' Order By ID"));
    ASSERT_TRUE(rs);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Report r{rs->Text(QStringLiteral("ID")), rs->Text(QStringLiteral("SqlQuery")), {}};
        auto keys = cfg.OpenRs(QStringLiteral("Select Key From GridDisp Where GridType=") + rs->Text(QStringLiteral("GridType")));
        ASSERT_TRUE(keys);
        for (; !keys->IsEOF(); keys->MoveNext())
            r.keys << keys->Text(QStringLiteral("Key")).toLower();
        reports << r;
    }
    ASSERT_FALSE(reports.isEmpty());

    // Each set pairs the PostgreSQL script with the SQLite twin that holds the same text, so every
    // count below has a reference to match.
    const struct {
        const char *script, *twin;
    } sets[] = {{"kvtmp.pg.sql", "kvtmp.sys"}, {"demo.pg.sql", "kvdemo.sys"}};
    for (const auto &set : sets) {
        SCOPED_TRACE(set.script);
        const QString script = dir.copyFromBuildData(QString::fromLatin1(set.script));
        const QString twin = dir.copyFromBuildData(QString::fromLatin1(set.twin));
        const QString name = lwtest::uniquePgName(QStringLiteral("defs"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        // The destructor drops the database even when an ASSERT leaves this loop body early, so no
        // test database stays on the server.
        struct DropAtEnd {
            QString n;
            ~DropAtEnd() { lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n); }
        } dropAtEnd{name};
        auto pg = lwtest::openPgDatabase(name);
        ASSERT_TRUE(pg);
        Quarrydb11 lite;
        lite.SetDbType(0);
        lite.SetDataSource(twin);
        lite.SetReadOnly(true);
        ASSERT_TRUE(lite.OpenDb());

        auto views = lite.OpenRs(QStringLiteral("Select name From sqlite_master Where type='view' Order By name"));
        ASSERT_TRUE(views);
        for (; !views->IsEOF(); views->MoveNext()) {
            const QString v = views->Text(QStringLiteral("name"));
            EXPECT_EQ(pgDefsFirst(*pg, QStringLiteral("Select Count(*) From ") + v), pgDefsFirst(lite, QStringLiteral("Select Count(*) From ") + v))
                << "view " << v.toStdString() << ": " << pg->GetLastError().toStdString();
        }
        for (const Report &r : reports) {
            SCOPED_TRACE("AnlyList " + r.id.toStdString());
            // The stored query text runs unchanged on PostgreSQL, and a failure stops this set.
            auto result = pg->OpenRs(r.sql);
            ASSERT_TRUE(result) << pg->GetLastError().toStdString();
            QStringList columns;
            for (int i = 0; i < result->FieldCount(); ++i)
                columns << result->Fields(i).Name().toLower();
            for (const QString &k : r.keys)
                EXPECT_TRUE(columns.contains(k)) << "layout key " << k.toStdString() << " is no result column";
            // The row count on PostgreSQL must equal SQLite's count of the same query wrapped as a
            // subquery.
            EXPECT_EQ(QString::number(result->RecordCount()),
                      pgDefsFirst(lite, QStringLiteral("Select Count(*) From (") + r.sql + QStringLiteral(") As q")));
        }
        // The demo's own rows arrived whole.
        for (const char *table : {"EquipMent", "Equip_WXJH", "Sys_Log", "Sys_Permission", "Pub_TypeDetail"})
            EXPECT_EQ(pgDefsFirst(*pg, QStringLiteral("Select Count(*) From ") + QLatin1String(table)),
                      pgDefsFirst(lite, QStringLiteral("Select Count(*) From ") + QLatin1String(table))) << table;
    }
}

} // namespace
