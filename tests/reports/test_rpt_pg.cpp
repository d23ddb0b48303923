// Every stored report of the shipped catalogue, completed with the conditions a user sets in the report
// window (a date range, a reminder's lead days, the layout's sort order), returns the same rows on
// PostgreSQL as on SQLite over the demo set.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridOrderBy.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "reports/RptRules.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

// One row as text, numbers and dates written the same way whatever engine read them.
QStringList rptPgRows(Quarrydb11 &db, const QString &sql, QString *error)
{
    QStringList rows;
    const auto rs = db.OpenRs(sql);
    if (!rs) {
        *error = db.GetLastError();
        return rows;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const QVariant v = rs->Fields(i).Value();
            const int t = v.metaType().id();
            if (v.isNull())
                cells << QStringLiteral("<null>");
            else if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float)
                cells << QString::number(v.toDouble(), 'f', 4);
            else if (t == QMetaType::QDateTime || t == QMetaType::QDate)
                cells << v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            else
                cells << v.toString();
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

TEST(RptPg, StoredReportsReturnTheSameRowsOnBothEngines)
{
    LW_REQUIRE_PG_SERVER();
    lwtest::TempDataDir dir;
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();
    mdlGridEx::ResetForTests();
    const QString script = dir.copyFromBuildData(QStringLiteral("demo.pg.sql"));
    const QString twin = dir.copyFromBuildData(QStringLiteral("kvdemo.sys"));
    const QString name = lwtest::uniquePgName(QStringLiteral("rpt"));
    QString error;
    ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
    struct DropAtEnd {
        QString n;
        ~DropAtEnd()
        {
            gDbSys.reset();
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(n);
        }
    } dropAtEnd{name};
    auto pg = lwtest::openPgDatabase(name);
    ASSERT_TRUE(pg);
    Quarrydb11 lite;
    lite.SetDbType(0);
    lite.SetDataSource(twin);
    lite.SetReadOnly(true);
    ASSERT_TRUE(lite.OpenDb());

    auto rs = gDbSys->OpenRs(QStringLiteral("Select * From AnlyList Where BuildType<>1 And SqlQuery<>'' Order By ID"));
    ASSERT_TRUE(rs);
    int reports = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Fields(QStringLiteral("ID")).Value().toInt();
        SCOPED_TRACE("AnlyList " + std::to_string(id));
        ++reports;
        mdlRptRules::RptCondInput in;
        in.anlyId = id;
        in.conType = rs->Fields(QStringLiteral("SqlConType")).Value().toInt();
        in.dateCode = rs->Fields(QStringLiteral("DateCode")).Text();
        in.isTip = rs->Fields(QStringLiteral("IsTip")).Value().toInt() == 1;
        in.tipDays = 30;
        // Around the demo's reference date, so that every kind of report finds rows.
        in.start = QDateTime(QDate(2018, 1, 1), QTime(0, 0));
        in.end = QDateTime(QDate(2026, 6, 30), QTime(23, 59, 59));
        in.yearText = QStringLiteral("2026");
        in.period = 6;
        in.today = QDate(2026, 6, 30);
        const mdlRptRules::RptCondText cond = mdlRptRules::SqlCond(in);
        ASSERT_TRUE(cond.ok) << cond.error.toStdString();
        const int gridType = rs->Fields(QStringLiteral("GridType")).Value().toInt();
        const QString sql = mdlRptRules::CompleteRptSql(rs->Fields(QStringLiteral("SqlQuery")).Text(), cond.text, QString(),
                                                        mdlGridEx::GetGridOrderBySql(gridType, false, QString()));
        QString pgError, liteError;
        QStringList onPg = rptPgRows(*pg, sql, &pgError);
        QStringList onLite = rptPgRows(lite, sql, &liteError);
        ASSERT_TRUE(pgError.isEmpty()) << sql.toStdString() << "\n" << pgError.toStdString();
        ASSERT_TRUE(liteError.isEmpty()) << sql.toStdString() << "\n" << liteError.toStdString();
        onPg.sort();
        onLite.sort();
        EXPECT_EQ(onPg, onLite) << sql.toStdString();
        // A window counted from the day the test runs (today's or tomorrow's plans) may hold no plan that day.
        if (!rs->Fields(QStringLiteral("SqlQuery")).Text().contains(QStringLiteral("Date()"))) {
            EXPECT_FALSE(onLite.isEmpty()) << sql.toStdString();
        }
    }
    EXPECT_GE(reports, 6);
}

} // namespace
