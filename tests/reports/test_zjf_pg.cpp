// The depreciation runs, the plan-state refresh and the asset split on PostgreSQL, against the same work on
// the demo's SQLite twin.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "reports/mdlRptAssetAnalyses.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptPlans.h"
#include "reports/mdlRptSchema.h"
#include "reports/mdlRptSplit.h"
#include "reports/mdlRptStats.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Runs sql and gives each row as its cells printed to two decimals and joined by '|'. A count of 1
// reads "1.00". If the open fails, the single row is "error: " and the message, so a comparison
// shows the error instead of an empty list.
QStringList zjfPgRows(Quarrydb11 &db, const QString &sql)
{
    QStringList rows;
    const auto rs = db.OpenRs(sql);
    if (!rs)
        return {QStringLiteral("error: ") + db.GetLastError()};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << QString::number(rs->Fields(i).Value().toDouble(), 'f', 2);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Each test builds a new PostgreSQL database from the demo script, beside the script's SQLite
// twin. It points the global gDbAdo at one or the other and runs as user 7, "analyst".
class ZjfPg : public testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        // Both files are copied into the temporary directory, so the twin's changes stay in the
        // copy.
        script = dir.copyFromBuildData(QStringLiteral("demo.pg.sql"));
        twin = dir.copyFromBuildData(QStringLiteral("kvdemo.sys"));
        // A unique name keeps this database apart from others on the same server.
        name = lwtest::uniquePgName(QStringLiteral("zjf"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        // Set only once creation succeeded, so TearDown drops no database this test did not make.
        created = true;
        pg = lwtest::openPgDatabase(name);
        ASSERT_TRUE(pg);
        lite = std::make_shared<Quarrydb11>();
        lite->SetDbType(0);
        lite->SetDataSource(twin);
        ASSERT_TRUE(lite->OpenDb());
        // Tests overwrite gDbAdo; the saved handle is put back in TearDown.
        saved = gDbAdo;
        gCurUserID = 7;
        gCurUserName = QStringLiteral("analyst");
    }
    void TearDown() override
    {
        // pg is closed before the drop, because PostgreSQL will not drop a database that still has
        // a connection.
        gDbAdo = saved;
        if (pg)
            pg->CloseDb();
        pg.reset();
        if (created)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    lwtest::TempDataDir dir;
    QString script, twin, name;
    bool created = false;
    std::shared_ptr<Quarrydb11> pg, lite, saved;
};

TEST_F(ZjfPg, MonthlyRunAndReportMatchTheFileAndKeepUsersApart)
{
    const QDateTime run(QDate(2026, 6, 30), QTime(17, 0));
    const QString lines = QStringLiteral("Select ObjID, SYMonths, CurMonthZJVal, LjZjVal, CurVal, CurYearZJVal From Equip_ZJDetail "
                                         "Where ZJYear=2026 And ZJMonth=6 Order By ObjID");
    QStringList results[2];
    int i = 0;
    // Runs the same steps on pg, then on lite; i picks the slot in results and the trace label.
    for (const auto &db : {pg, lite}) {
        SCOPED_TRACE(i == 0 ? "PostgreSQL" : "SQLite");
        gDbAdo = db;
        mdlRpt::ZJRunResult first, second;
        QString why;
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(run, QString(), &first, &why)) << why.toStdString();
        // A second run of the same month keeps the first run's header id instead of adding one.
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(run, QString(), &second, &why)) << why.toStdString();
        EXPECT_EQ(first.headerId, second.headerId);
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(*) From Equip_ZJB Where ZJYear=2026 And ZJMonth=6")),
                  QStringList{QStringLiteral("1.00")});
        // The header's cost rows number the second run's lines, so a repeated run replaced the
        // first run's rows rather than adding to them.
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(*) From Equip_FY Where ZJID=%1").arg(first.headerId)),
                  QStringList{QString::number(second.lines) + QStringLiteral(".00")});
        results[i++] = zjfPgRows(*db, lines);
        QString mine, theirs;
        // The two users' runs get different work table names. The filter ID<10 gives the second a
        // different row count, so a shared table would show.
        gCurUserID = 7;
        mdlRpt::AnlyEquipZJF(QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30"), QString(), 0, false, &mine);
        gCurUserID = 8;
        mdlRpt::AnlyEquipZJF(QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30"), QStringLiteral("ID<10"), 1, false, &theirs);
        EXPECT_NE(mine, theirs);
        EXPECT_NE(zjfPgRows(*db, QStringLiteral("Select Count(*) From ") + mine),
                  zjfPgRows(*db, QStringLiteral("Select Count(*) From ") + theirs));
        // Given the fields a window reads, the result per asset holds those card columns with the same
        // figures as the whole result, and the whole result's statement opens on this engine too.
        QString wholeSql;
        // With a field list, the result holds only those card columns, and the statement of the
        // whole result is written to wholeSql.
        const auto narrow = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30"), QString(),
                                                 0, false, nullptr,
                                                 {QStringLiteral("code"), QStringLiteral("UseDepartMent")}, &wholeSql);
        const auto whole = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30"), QString(), 0,
                                                false);
        ASSERT_TRUE(narrow && whole);
        // Sorted, so the two results compare whatever their row order.
        const auto cells = [](Recordset &rs) {
            QStringList out;
            for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
                out << rs.Text(QStringLiteral("ID")) + QLatin1Char('|') + rs.Text(QStringLiteral("Code")) + QLatin1Char('|')
                        + rs.Text(QStringLiteral("UseDepartMent")) + QLatin1Char('|')
                        + QString::number(rs.Fields(QStringLiteral("PeriodZJVal")).Value().toDouble(), 'f', 2);
            out.sort();
            return out;
        };
        EXPECT_FALSE(narrow->HasField(QStringLiteral("Remark")));
        EXPECT_GT(narrow->RecordCount(), 0);
        EXPECT_EQ(cells(*narrow), cells(*whole));
        // The whole result's statement is opened again on the same engine and must give as many
        // fields.
        const auto again = db->OpenRs(wholeSql);
        ASSERT_TRUE(again) << db->GetLastError().toStdString();
        EXPECT_EQ(again->FieldCount(), whole->FieldCount());
    }
    EXPECT_FALSE(results[0].isEmpty());
    // The server keeps money to four decimals, the file the full double: the same figures to the cent.
    ASSERT_EQ(results[0].size(), results[1].size());
    // The limit is 0.011 rather than 0.01: each side rounds to cents on its own, and the
    // difference of two such figures computed in doubles can lie a hair above one cent.
    for (int r = 0; r < results[0].size(); ++r) {
        const QStringList a = results[0][r].split(QLatin1Char('|')), b = results[1][r].split(QLatin1Char('|'));
        ASSERT_EQ(a.size(), b.size());
        for (int c = 0; c < a.size(); ++c)
            EXPECT_NEAR(a[c].toDouble(), b[c].toDouble(), 0.011) << results[0][r].toStdString();
    }
}

TEST_F(ZjfPg, AFilteredRunAndTheCardsWithoutDepreciationOnBothEngines)
{
    const QDateTime june(QDate(2026, 6, 15), QTime(9, 0));
    const QString month = QStringLiteral(" Where ZJYear=2026 And ZJMonth=6");
    QStringList results[2];
    int i = 0;
    for (const auto &db : {pg, lite}) {
        SCOPED_TRACE(i == 0 ? "PostgreSQL" : "SQLite");
        gDbAdo = db;
        QStringList &out = results[i++];
        const QStringList cards = zjfPgRows(*db, QStringLiteral("Select Count(*) From EquipMent"));
        // The demo must have cards outside the filter ZJType>0, or this test would check nothing.
        const QStringList outside = zjfPgRows(*db, QStringLiteral("Select Count(*) From EquipMent Where Not (ZJType>0)"));
        ASSERT_NE(outside, QStringList{QStringLiteral("0.00")});
        // June's lines of the cards outside the filter, as the demo booked them before this run.
        const QString kept = QStringLiteral("Select ID, LjZjVal From Equip_ZJDetail") + month
            + QStringLiteral(" And ObjID In (Select ID From EquipMent Where Not (ZJType>0)) Order By ID");
        const QStringList before = zjfPgRows(*db, kept);
        mdlRpt::ZJRunResult r;
        QString why;
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QStringLiteral("ZJType>0"), &r, &why)) << why.toStdString();
        // The lines and cost rows of the cards outside the filter stay as booked: still one of each per card.
        EXPECT_EQ(zjfPgRows(*db, kept), before);
        // One line per card for the month, and one cost row per card under the header, with no
        // card repeated.
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(*) From Equip_ZJDetail") + month), cards);
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(*) From Equip_FY Where ZJID=%1").arg(r.headerId)), cards);
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(Distinct ObjID) From Equip_FY Where ZJID=%1").arg(r.headerId)),
                  cards);
        // The month is booked on its last day.
        EXPECT_EQ(zjfPgRows(*db, QStringLiteral("Select Count(*) From Equip_ZJB") + month
                                     + QStringLiteral(" And ZJDate=#2026-06-30#")),
                  QStringList{QStringLiteral("1.00")});
        // Booked for all: the cards without depreciation are charged nothing and stand at their cost.
        ASSERT_TRUE(mdlRpt::CalcEquipZJ(june, QString(), &r, &why)) << why.toStdString();
        // Count and sums over the cards booked with 不计提折旧 in June, after a run without a filter.
        const QStringList none = zjfPgRows(
            *db, QStringLiteral("Select Count(*), Sum(LjZjVal), Sum(CurMonthZJVal), Sum(CurVal - OriginValue) From Equip_ZJDetail")
                     + month + QStringLiteral(" And ZJMethod='不计提折旧'"));
        ASSERT_EQ(none.size(), 1);
        // A count of 0 would make the check of the sums below empty.
        EXPECT_FALSE(none.first().startsWith(QStringLiteral("0.00|"))) << "no such card in the demo";
        EXPECT_TRUE(none.first().endsWith(QStringLiteral("|0.00|0.00|0.00"))) << none.first().toStdString();
        out = zjfPgRows(*db, QStringLiteral("Select ObjID, CurMonthZJVal, LjZjVal, CurVal From Equip_ZJDetail") + month
                                 + QStringLiteral(" Order By ObjID"));
    }
    // The server keeps money to four decimals, the file the full double: the same figures to the cent.
    ASSERT_EQ(results[0].size(), results[1].size());
    // Cells apart by more than a cent are counted, so one failure reports how many differ on all
    // rows.
    int differ = 0;
    for (int r = 0; r < results[0].size(); ++r) {
        const QStringList a = results[0][r].split(u'|'), b = results[1][r].split(u'|');
        for (int c = 0; c < a.size() && c < b.size(); ++c)
            differ += std::abs(a[c].toDouble() - b[c].toDouble()) > 0.011;
    }
    EXPECT_EQ(differ, 0);
}

TEST_F(ZjfPg, TwoUsersBookingOneMonthLeaveOneHeader)
{
    gDbAdo = pg;
    // A second connection to the same database plays the other user.
    auto other = lwtest::openPgDatabase(name);
    ASSERT_TRUE(other);
    const QStringList cards = zjfPgRows(*pg, QStringLiteral("Select Count(*) From EquipMent"));
    struct Case {
        const char *name;
        int year, month;
        const char *otherSql; // the other user's run, holding its transaction open
    } cases[] = {
        // A new month: both insert its header; this one waits on the other's until it commits.
        {"new month", 2026, 7, "Insert Into Equip_ZJB (ID,ZJYear,ZJMonth,BillMan) Values (9001,2026,7,'other')"},
        // A booked month: the other holds its header row.
        {"booked month", 2026, 6, "Update Equip_ZJB Set BillMan='other' Where ZJYear=2026 And ZJMonth=6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(other->BeginTrans());
        ASSERT_TRUE(other->ExecSql(QString::fromLatin1(c.otherSql))) << other->GetLastError().toStdString();
        // The other user commits after 500 ms. Until then its transaction holds the month's
        // header, so our run must wait on it.
        std::thread commit([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            other->CommitTrans();
        });
        QElapsedTimer t;
        t.start();
        mdlRpt::ZJRunResult r;
        QString why;
        const bool ok = mdlRpt::CalcEquipZJ(QDateTime(QDate(c.year, c.month, 1), QTime(8, 0)), QString(), &r, &why);
        const qint64 waited = t.elapsed();
        // Joined before any ASSERT can return, since destroying a joinable std::thread ends the
        // program.
        commit.join();
        ASSERT_TRUE(ok) << why.toStdString();
        // At least 400 ms, not 500, leaves room for the timer, and still shows the run waited for
        // the other's commit.
        EXPECT_GE(waited, 400);
        const QString month = QStringLiteral(" Where ZJYear=%1 And ZJMonth=%2").arg(c.year).arg(c.month);
        EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_ZJB") + month), QStringList{QStringLiteral("1.00")});
        EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_ZJDetail") + month), cards);
        EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_FY Where ZJID=%1").arg(r.headerId)), cards);
        // The one header left carries our user's name, not "other", in both cases.
        EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_ZJB") + month + QStringLiteral(" And BillMan='analyst'")),
                  QStringList{QStringLiteral("1.00")});
    }
    other->CloseDb();
}

// The rows of an analysis's result: the key texts as they stand, the figures to the cent.
QStringList zjfPgResult(Recordset &rs, const QStringList &texts, const QStringList &figures)
{
    // Key columns are kept as text as they stand; figures are printed to two decimals, so rows
    // compare across engines.
    QStringList rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &t : texts)
            cells << rs.Text(t);
        for (const QString &f : figures)
            cells << QString::number(rs.Fields(f).Value().toDouble(), 'f', 2);
        rows << cells.join(u'|');
    }
    return rows;
}

TEST_F(ZjfPg, AssetAnalysesMatchTheFile)
{
    QStringList results[2];
    int i = 0;
    for (const auto &db : {pg, lite}) {
        SCOPED_TRACE(i == 0 ? "PostgreSQL" : "SQLite");
        gDbAdo = db;
        QStringList &out = results[i++];
        // The costs over a year, then each register kind, then the two due lists. All are appended
        // to one list that must match between engines.
        const auto costs = mdlRpt::AnlySBFYTJ(QStringLiteral("2025-07-01"), QStringLiteral("2026-06-30"), QString());
        out << zjfPgResult(*costs, {QStringLiteral("Code")},
                           {QStringLiteral("LJYZHours"), QStringLiteral("InMoney"), QStringLiteral("OutMoney"),
                            QStringLiteral("YKMoney")});
        for (const char *kind : {"固定资产", "库存物资"}) {
            const auto io = mdlRpt::AnlyEquipIO(QStringLiteral("2025-01-01"), QStringLiteral("2026-06-30"),
                                                QString::fromUtf8(kind), QString());
            out << zjfPgResult(*io, {QStringLiteral("NameX"), QStringLiteral("ZCIOType")},
                               {QStringLiteral("Amount3"), QStringLiteral("SumP3")});
        }
        out << zjfPgResult(*mdlRpt::AnlyEquipWX(QDate(2026, 6, 30), 30), {QStringLiteral("Code")},
                           {QStringLiteral("WXPeriod")});
        out << zjfPgResult(
            *mdlRpt::AnlyCrmWX(QStringLiteral("BYDate2"), QStringLiteral("BYPeriod2"), QDate(2026, 6, 30), 60),
            {QStringLiteral("Code")}, {QStringLiteral("BYPeriod2")});
        QString why;
        // Every card of the demo (one of its 288 was removed by a scrapping record).
        const int cards = int(zjfPgRows(*db, QStringLiteral("Select Count(*) From EquipMent")).value(0).toDouble());
        EXPECT_EQ(cards, 287);
        // The first call returns the card count. A repeat returns 0, so the test requires the
        // second pass to find nothing left to do.
        EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 9, &why), cards) << why.toStdString();
        EXPECT_EQ(mdlRpt::CalcEquipTJAllMonths(2026, 9, &why), 0) << why.toStdString();
        out << zjfPgRows(*db,
                         QStringLiteral("Select Sum(WHDays), Sum(WHDays3), Count(*) From Equip_TJS Where TJYear=2026"));
        // The year rows were there already: brought up to date, their other quarters kept.
        out << zjfPgRows(*db, QStringLiteral("Select Sum(WHDays), Sum(WHDays2), Sum(WHDays3), Sum(XCWHDays3), Count(*) "
                                             "From Equip_TJY Where TJYear=2026"));
        // A saved repair record recomputes the asset's good days with the key as the editor spells it.
        const auto good = mdlRpt::CalcEquipTJ(QStringLiteral("WHDays"), 1, 2026, 9, 0, &why);
        EXPECT_TRUE(good.has_value()) << why.toStdString();
        out << zjfPgRows(*db, QStringLiteral("Select ZDDays, WHDays, WHDays3, XCGZDays, XCWHDays From Equip_TJS "
                                             "Where ObjID=1 And TJYear=2026 And TJSeason=3"));
    }
    // The demo's booked costs, the register and the due lists show on both engines alike.
    EXPECT_GT(results[1].size(), 300);
    // Compared exactly: every figure has already been printed to cents.
    EXPECT_EQ(results[0], results[1]);
}

TEST_F(ZjfPg, FailedRunAndFailedSplitLeaveTheServerAsItWas)
{
    gDbAdo = pg;
    // A month after the demo's booked ones.
    const QDateTime run(QDate(2026, 9, 30), QTime(9, 0));
    // Card 1 runs with no begin date in this month.
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Update EquipMent Set BeginDate=Null Where ID=1")));
    // A line that cannot be written (a code longer than its column) ends the run before anything stays.
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Delete From Equip_ZJDetail")));
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Alter Table Equip_ZJDetail Alter Column Code Type varchar(3)")));
    QString why;
    // The run fails, and no header for September may be left.
    EXPECT_FALSE(mdlRpt::CalcEquipZJ(run, QString(), nullptr, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_ZJB Where ZJMonth=9 And ZJYear=2026")),
              QStringList{QStringLiteral("0.00")});

    const auto cards = zjfPgRows(*pg, QStringLiteral("Select Count(*) From EquipMent"));
    // The lowest id with at least 4 units and not scrapped, so SplitEquip accepts two pieces.
    const auto target = zjfPgRows(*pg, QStringLiteral("Select Min(ID) From EquipMent Where Amount>=4 And (DelFlag=0 Or DelFlag Is Null)"));
    ASSERT_EQ(target.size(), 1);
    const int id = int(target.first().toDouble());
    const auto proposal = mdlRpt::SplitEquip(id, 2, &why);
    ASSERT_TRUE(proposal) << why.toStdString();
    QList<mdlRpt::SplitPieceText> rows;
    for (const auto &p : *proposal)
        // A value beyond the server's money column (numeric(19,4)) fails on the last piece's insert.
        rows << mdlRpt::SplitPieceText{p.code, QString::number(p.amount), QString::number(p.price),
                                       rows.size() + 1 == proposal->size() ? QStringLiteral("10000000000000000") : QString::number(p.sumP),
                                       QString::number(p.jRate), QString::number(p.endValue)};
    // The save fails on the last insert. The card count is unchanged, and the original card is
    // still there.
    EXPECT_FALSE(mdlRpt::SaveSplit(id, rows, &why));
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From EquipMent")), cards);
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From EquipMent Where ID=%1").arg(id)), QStringList{QStringLiteral("1.00")});
}

TEST_F(ZjfPg, PlanStatesOnTheServer)
{
    gDbAdo = pg;
    // Dates are set relative to today, so the expected states hold on any day the test runs.
    const QDate today = QDate::currentDate();
    // Emptied first, so only the six rows below exist for the refresh.
    ASSERT_TRUE(pg->ExecParams(QStringLiteral("Delete From Equip_JYJH"), {}));
    const struct {
        int id, state;
        QDateTime next;
        int expect;
    } cases[] = {
        {1, 1, QDateTime(today.addDays(40), QTime(0, 0)), 6},
        {2, 1, QDateTime(today.addDays(10), QTime(8, 0)), 5},
        {3, 1, QDateTime(today.addDays(1), QTime(23, 0)), 4},
        {4, 6, QDateTime(today, QTime(0, 0)), 3},
        {5, 6, QDateTime(today.addDays(-3), QTime(0, 0)), 2},
        {6, 0, QDateTime(today.addDays(-3), QTime(0, 0)), 0},
    };
    // Each row pairs a stored state with a next date; the expected state after the refresh follows
    // from the two.
    for (const auto &c : cases)
        ASSERT_TRUE(pg->ExecParams(QStringLiteral("Insert Into Equip_JYJH (ID,ObjID,JHType,JHState,DateN) Values (?,1,0,?,?)"),
                                   {c.id, c.state, c.next}));
    QString why;
    ASSERT_TRUE(mdlRpt::UpdateJHStateAll(QStringLiteral("Equip_JYJH"), &why)) << why.toStdString();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select JHState From Equip_JYJH Where ID=%1").arg(c.id)),
                  QStringList{QString::number(c.expect) + QStringLiteral(".00")});
    }
}

TEST_F(ZjfPg, AnEarlierSetIsUpgradedOnTheServer)
{
    gDbAdo = pg;
    // The demo as an earlier build made it: month rows' first day as text, no index of the cost rows'
    // header, the earlier service and settlement views.
    for (const char *sql : {"Alter Table Equip_TJD Alter Column TJDate VARCHAR(10)", "Drop Index ix_Equip_FY_ZJID",
                            "Drop View v_Crm_SaleSvc", "Create View v_Crm_SaleSvc As Select S.* From Crm_SaleSvc As S",
                            "Drop View v_HT_SBJS",
                            "Create View v_HT_SBJS As Select ObjID, Sum(JSMoney) As SumJS From HT_YJS Group By ObjID",
                            "Drop View v_Equip_IOD",
                            "Create View v_Equip_IOD As Select D.ID, D.PID, D.ObjID, D.IOState, D.AmountEx, M.BillDate, M.ZCIOType, "
                            "M.Code, M.ProjName, M.EmpMan, M.DepartMent From Equip_IOD As D Inner Join Equip_IOM As M On M.ID = D.PID",
                            "Drop View v_Equip_DBD", "Drop Table Equip_BFD", "Drop Table Equip_BFM"})
        ASSERT_TRUE(pg->ExecSql(QString::fromLatin1(sql))) << sql << ": " << pg->GetLastError().toStdString();
    // A date range on TJDate, which the upgrade must turn from text back into a date for the range
    // to match the file's rows.
    const QString june = QStringLiteral("Select Count(*), Sum(WHDays) From Equip_TJD Where TJDate>=#2026-06-01# And "
                                        "TJDate<#2026-07-01#");
    QString why;
    // The first call returns 7 and a repeat returns 0, so a second upgrade changes nothing.
    EXPECT_EQ(mdlRpt::UpgradeAssetSchema(*pg, &why), 7) << why.toStdString();
    EXPECT_EQ(mdlRpt::UpgradeAssetSchema(*pg, &why), 0) << why.toStdString();
    // The scrapping records' tables take a record with its line; their texts compare without regard to case.
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Insert Into Equip_BFM (ID, Code, DelFlag) Values (1, 'BF1', 1)"))) << pg->GetLastError().toStdString();
    ASSERT_TRUE(pg->ExecSql(QStringLiteral("Insert Into Equip_BFD (ID, PID, ObjID, Code, UseState, DelReason) Values (1, 1, 1, 'A-1', '已报废', '老化')")))
        << pg->GetLastError().toStdString();
    // Inserted in upper case and found in lower case: the recreated tables compare texts without
    // regard to case.
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From Equip_BFD As D Inner Join Equip_BFM As M On M.ID=D.PID "
                                             "Where M.Code='bf1' And D.Code='a-1' And D.DelReason='老化'")),
              QStringList{QStringLiteral("1.00")});
    // Where 1=0 returns no rows; only the column's type is read.
    const auto month = pg->OpenRs(QStringLiteral("Select TJDate From Equip_TJD Where 1=0"));
    ASSERT_TRUE(month);
    EXPECT_EQ(month->Fields(0).Type(), 7);
    // The month condition finds the same rows as on the file.
    const QStringList rows = zjfPgRows(*pg, june);
    EXPECT_EQ(rows, zjfPgRows(*lite, june));
    // The rows must not be an empty month, which would match trivially.
    EXPECT_NE(rows, QStringList{QStringLiteral("0.00|0.00")});
    // PostgreSQL stores the unquoted index name in lower case, hence ix_equip_fy_zjid.
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From pg_indexes Where indexname='ix_equip_fy_zjid'")),
              QStringList{QStringLiteral("1.00")});
    // The rebuilt view has CustCode again and counts as the file does.
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(*) From v_Crm_SaleSvc Where CustCode Is Not Null")),
              zjfPgRows(*lite, QStringLiteral("Select Count(*) From v_Crm_SaleSvc Where CustCode Is Not Null")));
    // The rebuilt v_HT_SBJS has an ID column, which the earlier view lacked.
    EXPECT_EQ(zjfPgRows(*pg, QStringLiteral("Select Count(ID) From v_HT_SBJS")),
              zjfPgRows(*lite, QStringLiteral("Select Count(ID) From v_HT_SBJS")));
    // Both rebuilt views carry ObjCode and must count as the file does; v_Equip_DBD had been
    // dropped outright.
    for (const char *view : {"v_Equip_IOD", "v_Equip_DBD"}) {
        const QString lines = QStringLiteral("Select Count(*) From %1 Where ObjCode Is Not Null").arg(QLatin1String(view));
        EXPECT_EQ(zjfPgRows(*pg, lines), zjfPgRows(*lite, lines)) << view;
    }
}

} // namespace
