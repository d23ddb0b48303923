// The money, sales and contract analyses of the report window on small fixtures whose figures are worked
// out by hand: the ageing buckets and their limits, the contract plan across a year end, receivables,
// bank accounts, money types, sales by month, quantities by month and by period, the purchase and sales
// comparison and the prices. Built into the SQLite tests and, with the server, into the PostgreSQL ones,
// with the same expected tables.
#include "../users/AccountEnv.h"

#include "TempDataDir.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/AnlyBankIO.h"
#include "reports/analyses/AnlyGXC.h"
#include "reports/analyses/AnlyHTSFByMonth.h"
#include "reports/analyses/AnlyIOAmountByMonth.h"
#include "reports/analyses/AnlyIOAmountByPeriod.h"
#include "reports/analyses/AnlyIOMoneyType.h"
#include "reports/analyses/AnlyIOPrice.h"
#include "reports/analyses/AnlySFB.h"
#include "reports/analyses/AnlySalesByMonthInYear.h"
#include "reports/analyses/AnlyYSF.h"
#include "reports/analyses/RegisterTradeAnalyses.h"
#include "reports/mdlRpt.h"
#include "records/editor/mdlRptRecords.h"
#include "records/rollups/RollUps.h"

#ifdef LW_BILLS_WITH_PG
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#endif

#include <QDate>

#ifndef LW_BILLS_WITH_PG
#include "exchange/mdlIO.h"

#include <QFile>
#include <QXmlStreamReader>
#include <unzip.h>
#endif

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// A cell as the tables below write it: a number with two decimals, anything else as it stands.
QString norm(const QString &text)
{
    // Trims the text and tries it as a number; a number is written with two decimals, so "7"
    // becomes "7.00" and "-0.8" becomes "-0.80". Empty text fails the parse and stays empty, which
    // is how a blank cell shows as nothing between two '|' in the expected tables.
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? QString::number(v, 'f', 2) : text.trimmed();
}

// Reads every row from first to EOF and turns each into one '|'-joined string of the named
// columns, passed through norm, so a whole result compares to a hand-written list in one
// EXPECT_EQ.
QStringList rsRows(Recordset &rs, const QStringList &cols)
{
    QStringList out;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &c : cols)
            cells << norm(rs.Text(c));
        out << cells.join(u'|');
    }
    // Rewinds after the walk so the same recordset can be read again from its first row.
    rs.MoveFirst();
    return out;
}

// Sorts a copy, for results whose row order the database engine chooses rather than the analysis.
QStringList sorted(QStringList rows)
{
    rows.sort();
    return rows;
}

// Skips the fixed header rows and reads each column by its key, so the grid's physical column
// order does not matter.
QStringList gridRows(const lw::ui::FlexGrid &grid, const QStringList &cols)
{
    QStringList out;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        QStringList cells;
        for (const QString &c : cols) {
            const int at = grid.colIndex(c);
            // A key the grid does not have yields "?" instead of reading column -1, so a layout
            // mismatch shows as a wrong row rather than a crash.
            cells << (at < 0 ? QStringLiteral("?") : norm(grid.textMatrix(r, at)));
        }
        out << cells.join(u'|');
    }
    return out;
}

// A grid laid out with these column keys (numbers in the keys that are not texts), as the report window
// lays it out for a grid type.
std::unique_ptr<lw::ui::FlexGrid> makeGrid(const QStringList &keys, const QStringList &texts, int fixedRows = 1)
{
    // Column 0 is the fixed row-number column, as in every layout.
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    // One more column than keys, because column 0 is the fixed row-number column and keys start at
    // column 1.
    grid->setCols(int(keys.size()) + 1);
    grid->setFixedCols(1);
    grid->setFixedRows(fixedRows);
    // The grid starts with only its header rows, so every row after them was put there by the
    // analysis under test.
    grid->setRows(fixedRows);
    for (int c = 0; c < keys.size(); ++c) {
        grid->setColKey(c + 1, keys[c]);
        grid->setColDataType(c + 1, texts.contains(keys[c]) ? 8 : 5);
        // Only header row 0 gets the key as its caption, even when there are two fixed rows; the
        // contract test checks that the analysis itself writes both header rows.
        grid->setTextMatrix(0, c + 1, keys[c]);
    }
    return grid;
}

// Numbers from 1, so keysOf("Days", 3) gives Days1, Days2 and Days3.
QStringList keysOf(const char *prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QString::fromLatin1(prefix) + QString::number(i);
    return out;
}

// Each test runs once per build with the parameter "sqlite" or "pg"; only "pg" swaps the global
// database for a freshly built PostgreSQL one.
class MoneyAnalyses : public testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The analyses read the current user from these globals, so each test sets them to fixed
        // values.
        gCurUserID = 7;
        gCurUserName = QStringLiteral("analyst");
        if (QString::fromLatin1(GetParam()) == QLatin1String("pg")) {
#ifdef LW_BILLS_WITH_PG
            LW_REQUIRE_PG_SERVER();
            // The PostgreSQL database is built from the script and its companion file copied into
            // the temporary data directory.
            const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
            const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
            name = lwtest::uniquePgName(QStringLiteral("money"));
            QString error;
            ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error))
                << error.toStdString();
            // Set as soon as the database exists, so TearDown drops it even when opening it fails
            // on the next line.
            created = true;
            pg = lwtest::openPgDatabase(name);
            ASSERT_TRUE(pg);
            // The previous global handle is kept so TearDown can put it back before closing the
            // test's own connection.
            saved = gDbAdo;
            gDbAdo = pg;
#endif
        }
        // Any failing ASSERT in SetUp returns before this line, so ready stays false and each test
        // body returns at once.
        ready = true;
    }
    void TearDown() override
    {
#ifdef LW_BILLS_WITH_PG
        // The global is restored before the connection closes, so nothing is left pointing at a
        // closed database.
        if (pg) {
            gDbAdo = saved;
            pg->CloseDb();
            pg.reset();
        }
        // Only a database this fixture created is dropped.
        if (created)
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
#endif
    }
    void exec(const QString &sql, const QVariantList &params = {})
    {
        // A failed statement reports the database error and the SQL text; being an ASSERT in a
        // void helper, it ends only this call and the test goes on.
        ASSERT_TRUE(gDbAdo->ExecParams(sql, params)) << gDbAdo->GetLastError().toStdString() << " / " << sql.toStdString();
    }
    // A stock bill (header): IDs are the tests' own.
    void bill(int id, const QString &code, int type, const QString &date, const QString &party, double total,
              const QVariant &paid = 0.0, const QVariant &term = QVariant(), const QString &money = QStringLiteral("人民币"))
    {
        // Types 31 and 33 put the party in Vender and leave Customer empty; every other type puts
        // it in Customer.
        const bool vendor = type == 31 || type == 33;
        // InOutType is 1 for types 31 and 42 and -1 for all others. The other columns default:
        // paid 0.0, no term and the yuan. Passing QVariant() for paid stores a null YSFMoney
        // rather than zero.
        const int io = type == 31 || type == 42 ? 1 : -1;
        exec(QStringLiteral("Insert Into JXC_IOCK (ID,Code,OrderType,BillDate,Customer,Vender,CustomerCode,TotalPrice,YSFMoney,"
                            "SFKTimeLimit,MoneyType,InOutType,FlagE) Values (?,?,?,?,?,?,?,?,?,?,?,?,0)"),
             {id, code, type, QDateTime::fromString(date, Qt::ISODate), vendor ? QString() : party,
              vendor ? party : QString(), QStringLiteral("C%1").arg(id), total, paid, term, money, io});
    }
    // A goods line of a bill; the sign is the bill's stock direction.
    void line(int id, const QString &billCode, const QString &code, const QString &unit, const QVariant &model,
              double amount, double price, double cost, int io)
    {
        // OrderNo is always 1 and the warehouse is always 主仓库. CLName is 名 followed by the code,
        // CJPrice repeats the price, SumP is amount times price and SumCess stays null.
        exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID,BillCode,OrderNo,CLCode,CLName,Unit,XHType,Amount,Price,CostPrice,"
                            "CJPrice,SumP,SumCess,IOType,CKName,EditFlag) Values (?,?,1,?,?,?,?,?,?,?,?,?,?,?,'主仓库',0)"),
             {id, billCode, code, QStringLiteral("名") + code, unit, model, amount, price, cost, price, amount * price,
              QVariant(), io});
    }
    // A bill with one line.
    void sold(int id, int type, const QString &date, const QString &party, const QString &code, const QString &unit,
              double amount, double price, double cost = 0, const QVariant &model = QVariant())
    {
        // Same direction rule as bill. The header total is amount times price, so the header and
        // its only line agree, e.g. 10 at 30 gives 300 on both.
        const int io = type == 31 || type == 42 ? 1 : -1;
        const QString billCode = QStringLiteral("B%1").arg(id);
        // The bill code "B<id>" ties the line to its header.
        bill(id, billCode, type, date, party, amount * price);
        line(id, billCode, code, unit, model, amount, price, cost, io);
    }
    bool pgRun() const { return QString::fromLatin1(GetParam()) == QLatin1String("pg"); }

    lwtest::AccountEnv env;
    // Gives SetUp a temporary directory to copy the PostgreSQL build files into.
    lwtest::TempDataDir dir;
    bool ready = false;
#ifdef LW_BILLS_WITH_PG
    QString name;
    bool created = false;
    // pg is the test's own connection; saved is whatever gDbAdo held before.
    std::shared_ptr<Quarrydb11> pg, saved;
#endif
};

// Every age up to 30, not-yet-due negatives included, lands in bucket 1. Each limit stays in the
// lower bucket: 30 in 1, 31 in 2, 40 in 2, 365 in 7, 731 in 8. Ages from 41 to 90 give bucket 4,
// so no age in this table yields bucket 3.
TEST(MoneyAnalysisRules, EachAgeLimitBelongsToTheLowerBucket)
{
    const struct {
        int age, bucket;
    } cases[] = {{-30, 1}, {-1, 1}, {0, 1},   {30, 1},  {31, 2},  {40, 2},  {41, 4},  {90, 4},   {91, 5},
                 {180, 5}, {181, 6}, {270, 6}, {271, 7}, {365, 7}, {366, 8}, {731, 8}, {732, 9}, {5000, 9}};
    for (const auto &c : cases)
        EXPECT_EQ(mdlRpt::AgeingBucket(c.age), c.bucket) << c.age;
}

TEST(MoneyAnalysisRules, ContractPlanMonthCaptionsCrossTheYearEnd)
{
    // The caption is "付款计划", a carriage return, then the year and month of the start month moved
    // by index minus one.
    EXPECT_EQ(mdlRpt::ContractPlanMonthCaption(2026, 11, 1), QStringLiteral("付款计划\r2026年11月"));
    // Index 3 from November 2026 runs past the year end into January 2027.
    EXPECT_EQ(mdlRpt::ContractPlanMonthCaption(2026, 11, 3), QStringLiteral("付款计划\r2027年1月"));
    EXPECT_EQ(mdlRpt::ContractPlanMonthCaption(2026, 1, 12), QStringLiteral("付款计划\r2026年12月"));
}

TEST_P(MoneyAnalyses, AgeingSumsTheOpenAmountsIntoBucketsAndHandsBackTheGridsRows)
{
    if (!ready)
        return;
    // A fixed today makes every bill's age an exact number of days.
    const QDate today(2026, 6, 30);
    // Returns the ISO time 09:30 on the day that many days before today; a negative count gives a
    // day after today.
    const auto ago = [&](int days) { return QDateTime(today.addDays(-days), QTime(9, 30)).toString(Qt::ISODate); };
    // Bills 1 and 6 both age into Days1 for 甲: 100 - 40 = 60 open on the first, plus 10 on the
    // sixth, whose 100 days less its 70-day term leave 30, giving the 70.00 expected below.
    bill(1, QStringLiteral("X1"), 41, ago(30), QStringLiteral("甲"), 100, 40.0);      // 60 open, Days1
    bill(2, QStringLiteral("X2"), 41, ago(31), QStringLiteral("甲"), 50);             // Days2
    bill(3, QStringLiteral("X3"), 41, ago(180), QStringLiteral("甲"), 70, QVariant()); // nothing paid yet, Days5
    bill(4, QStringLiteral("X4"), 41, ago(731), QStringLiteral("甲"), 20);            // Days8
    bill(5, QStringLiteral("X5"), 41, ago(732), QStringLiteral("甲"), 5);             // Days9
    bill(6, QStringLiteral("X6"), 41, ago(100), QStringLiteral("甲"), 10, 0.0, 70);    // due 30 days ago: Days1
    bill(7, QStringLiteral("X7"), 41, ago(-5), QStringLiteral("O'Neil"), 33);         // not yet due
    // A fully paid bill still yields its bucket cell as 0.00, whereas buckets with no bill stay
    // blank.
    bill(8, QStringLiteral("X8"), 41, ago(365), QStringLiteral("O'Neil"), 12, 12.0);   // paid: shows 0 in Days7
    bill(9, QStringLiteral("C9"), 31, ago(400), QStringLiteral("供应商"), 999);        // the vendor side
    const QStringList cols = QStringList{QStringLiteral("Customer")} + keysOf("Days", 9);
    auto grid = makeGrid(cols, {QStringLiteral("Customer")});
    // Side 1 is the customer side. The same rows come back in the recordset and are written into
    // the grid, and both are compared.
    const auto rs = mdlRpt::AnlySFB(1, grid.get(), today);
    ASSERT_TRUE(rs);
    const QStringList expected{QStringLiteral("O'Neil|33.00||||||0.00||"),
                               QStringLiteral("甲|70.00|50.00|||70.00|||20.00|5.00")};
    EXPECT_EQ(rsRows(*rs, cols), expected);
    EXPECT_EQ(gridRows(*grid, cols), expected);
    // The vendor side sees only the receipt; a side without bills changes nothing.
    const auto vendors = mdlRpt::AnlySFB(-1, nullptr, today);
    ASSERT_TRUE(vendors);
    EXPECT_EQ(rsRows(*vendors, {QStringLiteral("Vender"), QStringLiteral("Days8")}), QStringList{"供应商|999.00"});
    exec(QStringLiteral("Delete From JXC_IOCK Where OrderType=31"));
    // A side with no bills returns nullptr and leaves the grid's earlier rows in place.
    EXPECT_EQ(mdlRpt::AnlySFB(-1, grid.get(), today), nullptr);
    EXPECT_EQ(gridRows(*grid, cols), expected);
    // A bill without its party ends the run; the grid keeps its rows.
    bill(10, QStringLiteral("X10"), 41, ago(3), QString(), 1);
    // A customer bill with an empty party throws runtime_error, and the grid keeps what the last
    // good run wrote.
    EXPECT_THROW(mdlRpt::AnlySFB(1, grid.get(), today), std::runtime_error);
    EXPECT_EQ(gridRows(*grid, cols), expected);
}

TEST_P(MoneyAnalyses, AgeingLeavesVoidBillsOutAndAgreesWithTheReceivables)
{
    if (!ready)
        return;
    const QDate today(2026, 6, 30);
    const struct {
        const char *party;
        int flagE;
        // An empty string here means the party must have no row at all in the ageing.
        const char *ageing; // the party's row in the ageing, empty when it gets none
    } cases[] = {
        {"作废客户", -1, ""},                // only a void bill: no row at all
        {"正常客户", 0, "正常客户|100.00"},  // a normal bill
        {"已打印客户", 1, "已打印客户|100.00"}, // printed or executed bills still owe
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        // Each bill is dated ten days before today, so any amount it leaves shows in Days1.
        bill(id, QStringLiteral("V%1").arg(id), 41, QStringLiteral("2026-06-20T00:00:00"), QString::fromUtf8(c.party), 100);
        // FlagE -1 makes the bill void; 0 and 1 keep it owing.
        exec(QStringLiteral("Update JXC_IOCK Set FlagE=? Where ID=?"), {c.flagE, id});
    }
    // A party with a normal and a void bill owes only the normal one.
    bill(10, QStringLiteral("V10"), 41, QStringLiteral("2026-06-20T00:00:00"), QStringLiteral("正常客户"), 40);
    // This void 40 must not be added to 正常客户's 100.
    exec(QStringLiteral("Update JXC_IOCK Set FlagE=-1 Where ID=10"));
    // A void bill left without its party no longer ends the run.
    bill(11, QStringLiteral("V11"), 41, QStringLiteral("2026-06-20T00:00:00"), QString(), 5);
    // Unlike the partyless bill in the first ageing test, a void one with no party must not make
    // the run throw.
    exec(QStringLiteral("Update JXC_IOCK Set FlagE=-1 Where ID=11"));

    const QStringList cols{QStringLiteral("Customer"), QStringLiteral("Days1")};
    const auto ageing = mdlRpt::AnlySFB(1, nullptr, today);
    ASSERT_TRUE(ageing);
    const QStringList ageRows = rsRows(*ageing, cols);
    // The receivables over June give each party's closing amount in QMMoney, to be set against the
    // ageing's Days1.
    const auto owed = mdlRpt::AnlyYSF(1, QStringLiteral("2026-06-01 00:00:00"), QStringLiteral("2026-06-30 00:00:00"),
                                      QString(), nullptr);
    ASSERT_TRUE(owed);
    const QStringList owedRows = rsRows(*owed, {QStringLiteral("Customer"), QStringLiteral("QMMoney")});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.party);
        const QString party = QString::fromUtf8(c.party);
        // Picks the rows that begin with this party's name and a '|', so one party's name cannot
        // match another's row.
        const auto rowsOf = [&](const QStringList &rows) {
            QStringList out;
            for (const QString &r : rows)
                if (r.startsWith(party + QLatin1Char('|')))
                    out << r;
            return out;
        };
        const QStringList mine = rowsOf(ageRows);
        const QStringList theirs = rowsOf(owedRows);
        EXPECT_EQ(mine, *c.ageing ? QStringList{QString::fromUtf8(c.ageing)} : QStringList{});
        // Both lists hold "Customer|amount" strings, so this checks that the two analyses name the
        // same amount owed, e.g. "正常客户|100.00", and that void bills are left out of both.
        EXPECT_EQ(mine, theirs); // the ageing and the receivables name the same amount owed
    }
}

// Adds the contract fixtures to the money fixture; it is instantiated for the same database as
// MoneyAnalyses.
class ContractPlan : public MoneyAnalyses {
protected:
    void contracts()
    {
        const auto c = [&](int id, const char *code, const char *project, const char *lbCode, const char *lb,
                           const QString &vender, double total, double paid, const char *signedOn) {
            // SumWSFMoney is written as total minus paid and SumYSFMoney as paid, so HT-A starts
            // with 1000 open and 200 received.
            exec(QStringLiteral("Insert Into HTB (ID,Code,Name,XMName,GCLBCode,GCLB,Vender,TotalPrice,AuthMoney,AuthDiffMoney,"
                                "SumWSFMoney,SumYSFMoney,SumCont,BZRate,BillDate) Values (?,?,?,?,?,?,?,?,0,0,?,?,0,0,?)"),
                 {id, QString::fromUtf8(code), QString::fromUtf8(code), QString::fromUtf8(project), QString::fromUtf8(lbCode),
                  QString::fromUtf8(lb), vender, total, total - paid, paid, QDateTime::fromString(QString::fromLatin1(signedOn), Qt::ISODate)});
        };
        c(1, "HT-A", "P1", "1", "土建", QStringLiteral("V1"), 1200, 200, "2026-11-05T10:00:00");
        // HT-B has a vendor with an apostrophe, and HT-C has no project or category, so it must
        // never join P1.
        c(2, "HT-B", "P1", "2", "安装", QStringLiteral("V'2"), 600, 0, "2026-10-01T10:00:00");
        c(3, "HT-C", "", "", "", QStringLiteral("V1"), 50, 0, "2026-11-20T10:00:00");
        const struct {
            int obj;
            const char *day;
            // The plan rows include one at 15:00 on the end day, one the day after the end and one
            // a year before the start, so the limits of the period are all tested.
            double money;
        } plan[] = {{1, "2026-11-03T00:00:00", 100}, {1, "2026-11-15T00:00:00", 50}, {1, "2026-11-25T00:00:00", 30},
                    {1, "2026-12-20T00:00:00", 200}, {1, "2027-01-10T00:00:00", 300}, {1, "2027-02-28T15:00:00", 400},
                    {1, "2027-03-01T00:00:00", 999}, {1, "2025-11-10T00:00:00", 77}, {2, "2026-11-30T00:00:00", 60},
                    {2, "2027-01-31T00:00:00", 70}};
        int id = 0;
        for (const auto &p : plan)
            exec(QStringLiteral("Insert Into HT_SFJH (ID,ObjID,Code,YSMoney,YSDate) Values (?,?,?,?,?)"),
                 {++id, p.obj, QStringLiteral("JH%1").arg(id), p.money, QDateTime::fromString(QString::fromLatin1(p.day), Qt::ISODate)});
        // The only receipt against a plan: 200 for HT-A in the start month, which shows as
        // CurSFKMoney 200.
        exec(QStringLiteral("Insert Into HT_SFB (ID,ObjID,Code,SSMoney,SSDate) Values (1,1,'S1',200,?)"),
             {QDateTime(QDate(2026, 11, 20), QTime(9, 0))});
        // Project P1's four areas, which the per-project run divides its prices by.
        exec(QStringLiteral("Insert Into HT_XMB (ID,Name,GCJZMJ,GCJRMJ,GCKGJZMJ,GCKGJRMJ) Values (1,'P1',120,90,100,80)"));
    }
    // The run covers November 2026 up to the given end, February 2027 by default; gridType alone
    // picks the layout and grouping.
    mdlRpt::ContractPlanRun run(int gridType, const char *end = "2027-02-28 00:00:00")
    {
        mdlRpt::ContractPlanRun r;
        r.gridType = gridType;
        r.start = QStringLiteral("2026-11-01 00:00:00");
        r.end = QString::fromLatin1(end);
        return r;
    }
};

TEST_P(ContractPlan, MonthsAcrossTheYearEndHaveTheirOwnColumns)
{
    if (!ready)
        return;
    contracts();
    const QStringList cols = QStringList{QStringLiteral("NameX")} + keysOf("YSFM", 12)
        + QStringList{QStringLiteral("SumYSFM"), QStringLiteral("SumWSFMJ"), QStringLiteral("YSFD1"), QStringLiteral("YSFD2"),
                      QStringLiteral("YSFD3"), QStringLiteral("CurSFKMoney"), QStringLiteral("CurQDMoney")};
    // Two fixed rows, because the monthly captions go into both header rows.
    auto grid = makeGrid(cols, {QStringLiteral("NameX")}, 2);
    const auto rs = mdlRpt::AnlyHTSFByMonth(run(4140), grid.get());
    ASSERT_TRUE(rs);
    const QString z = QStringLiteral("0.00");
    // HT-A's November is 100 + 50 + 30 = 180. February holds 400, so the 15:00 plan on the end day
    // counts, while March's 999 and the 2025 row do not. The open total is 1200 - 200 - 1080 =
    // -80. The start month's plans split by day into YSFD1 (3rd), YSFD2 (15th) and YSFD3 (25th and
    // 30th). CurQDMoney is the total of a contract signed in the start month, so it is 0 for HT-B,
    // signed in October.
    const QStringList expected{
        QStringLiteral("HT-A|180.00|200.00|300.00|400.00|") + QStringList(8, z).join(u'|') + "|1080.00|-80.00|100.00|50.00|30.00|200.00|1200.00",
        QStringLiteral("HT-B|60.00|0.00|70.00|0.00|") + QStringList(8, z).join(u'|') + "|130.00|470.00|0.00|0.00|60.00|0.00|0.00",
        QStringLiteral("HT-C|") + QStringList(12, z).join(u'|') + "|0.00|50.00|0.00|0.00|0.00|0.00|50.00"};
    EXPECT_EQ(rsRows(*rs, cols), expected);
    EXPECT_EQ(gridRows(*grid, cols), expected);
    // Four months captioned in both header rows, the rest hidden.
    const char *captions[] = {"付款计划\r2026年11月", "付款计划\r2026年12月", "付款计划\r2027年1月", "付款计划\r2027年2月"};
    for (int i = 1; i <= 12; ++i) {
        const int c = grid->colIndex(QStringLiteral("YSFM%1").arg(i));
        // Only the four months from November to February are shown; YSFM5 to YSFM12 are hidden and
        // hold 0.00.
        EXPECT_EQ(grid->colHidden(c), i > 4) << i;
        if (i > 4)
            continue;
        for (int r : {0, 1})
            EXPECT_EQ(grid->textMatrix(r, c), QString::fromUtf8(captions[i - 1])) << i;
    }
}

TEST_P(ContractPlan, ProjectsWithAreasPricesAndNumbers)
{
    if (!ready)
        return;
    contracts();
    const QStringList cols{QStringLiteral("NameX"), QStringLiteral("OrderNO"), QStringLiteral("TotalPrice"), QStringLiteral("YSFM1"),
                           QStringLiteral("YSFM3"),  QStringLiteral("GCKGJZMJ"), QStringLiteral("DFPrice"),  QStringLiteral("KSDBL"),
                           QStringLiteral("KSPrice"), QStringLiteral("Price1"), QStringLiteral("Price2")};
    // Grid type 4143 sums the contracts of one project. For P1 that gives total 1200 + 600 = 1800
    // and November 180 + 60 = 240. DFPrice is 1800 / 100, KSDBL 80 / 100, and Price1 and Price2
    // are 1200 / 100 and 600 / 100 for the two category codes.
    const auto projects = mdlRpt::AnlyHTSFByMonth(run(4143), nullptr);
    ASSERT_TRUE(projects);
    EXPECT_EQ(rsRows(*projects, cols), QStringList{"P1|1.00|1800.00|240.00|370.00|100.00|18.00|0.80|21.60|12.00|6.00"});
    // Grid type 4144 groups by project and vendor, with NameX formed by joining the two and
    // OrderNO counting the rows.
    const auto vendors = mdlRpt::AnlyHTSFByMonth(run(4144), nullptr);
    ASSERT_TRUE(vendors);
    EXPECT_EQ(rsRows(*vendors, {QStringLiteral("NameX"), QStringLiteral("OrderNO"), QStringLiteral("YSFM1")}),
              (QStringList{"P1V'2|1.00|60.00", "P1V1|2.00|180.00"}));
}

TEST_P(ContractPlan, RefusedRunsChangeNothing)
{
    if (!ready)
        return;
    contracts();
    const QStringList cols{QStringLiteral("NameX"), QStringLiteral("YSFM1")};
    auto grid = makeGrid(cols, {QStringLiteral("NameX")});
    // A first good run fills the grid, so the refusals below can be checked against its rows.
    ASSERT_TRUE(mdlRpt::AnlyHTSFByMonth(run(4142), grid.get()));
    const QStringList before = gridRows(*grid, cols);
    lw::ScriptedMsgBox box;
    // One scripted OK for each of the two messages the refused runs raise.
    box.answer(lw::vbOK).answer(lw::vbOK);
    EXPECT_EQ(mdlRpt::AnlyHTSFByMonth(run(4141), grid.get()), nullptr); // no project chosen
    // November 2026 to January 2028 spans 15 months, more than the 12 columns; the run is refused
    // with a message naming 12 months.
    EXPECT_EQ(mdlRpt::AnlyHTSFByMonth(run(4142, "2028-01-31 00:00:00"), grid.get()), nullptr); // 15 months
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("还未选定项目，请先选择项目!"));
    EXPECT_TRUE(box.calls()[1].text.contains(QStringLiteral("12个月")));
    // Neither refusal touched the grid.
    EXPECT_EQ(gridRows(*grid, cols), before);
    // With the project the per-category run reads the project's row for the print.
    QHash<QString, QVariant> project;
    auto r = run(4141);
    r.project = QStringLiteral("P1");
    // Given a project, the per-category run fills the hash with the project's row under lower-case
    // field names.
    ASSERT_TRUE(mdlRpt::AnlyHTSFByMonth(r, grid.get(), &project));
    EXPECT_EQ(norm(project.value(QStringLiteral("gckgjzmj")).toString()), "100.00");
}

TEST_P(MoneyAnalyses, ReceivablesPerCustomerWithTheirPeriodAndAFilter)
{
    if (!ready)
        return;
    // For O'Neil, May's 100 is opening, June 1's 50 falls in the period and July's 999 is left
    // out.
    bill(1, QStringLiteral("X1"), 41, QStringLiteral("2026-05-10T10:00:00"), QStringLiteral("O'Neil"), 100);
    bill(2, QStringLiteral("X2"), 41, QStringLiteral("2026-06-01T00:00:00"), QStringLiteral("O'Neil"), 50);
    bill(3, QStringLiteral("X3"), 41, QStringLiteral("2026-07-01T00:00:00"), QStringLiteral("O'Neil"), 999);
    bill(4, QStringLiteral("X4"), 41, QStringLiteral("2026-04-01T00:00:00"), QStringLiteral("乙"), 80);
    // In the receivables a bill without a party neither throws nor makes a row, and the vendor
    // bill beside it makes no customer row.
    bill(5, QStringLiteral("X5"), 41, QStringLiteral("2026-06-03T00:00:00"), QString(), 7);
    bill(6, QStringLiteral("C6"), 31, QStringLiteral("2026-06-03T00:00:00"), QStringLiteral("供应商"), 9);
    // A receipt (type 81) at 18:00 on the end day counts in the period, so an end given at
    // midnight covers its whole day.
    exec(QStringLiteral("Insert Into JXC_SFB (ID,Code,OrderType,BillDate,Customer,TotalPrice,FlagE) Values (1,'S1',81,?,?,30,0)"),
         {QDateTime(QDate(2026, 6, 30), QTime(18, 0)), QStringLiteral("O'Neil")});
    const QStringList cols{QStringLiteral("Customer"), QStringLiteral("QCMoney"), QStringLiteral("BQMoney"),
                           QStringLiteral("BQSFMoney"), QStringLiteral("QMMoney")};
    auto grid = makeGrid(cols, {QStringLiteral("Customer")});
    const auto rs = mdlRpt::AnlyYSF(1, QStringLiteral("2026-06-01 00:00:00"), QStringLiteral("2026-06-30 00:00:00"),
                                    QString(), grid.get());
    ASSERT_TRUE(rs);
    // Closing is opening plus billed minus received: 100 + 50 - 30 = 120 for O'Neil.
    const QStringList expected{"O'Neil|100.00|50.00|30.00|120.00", "乙|80.00|0.00|0.00|80.00"};
    EXPECT_EQ(rsRows(*rs, cols), expected);
    // Only the grid gets the 合计： totals row; the recordset holds just the parties.
    EXPECT_EQ(gridRows(*grid, cols), expected + QStringList{"合计：|180.00|50.00|30.00|200.00"});
    const auto one = mdlRpt::AnlyYSF(1, QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"),
                                     QStringLiteral(" And Customer='乙'"), nullptr);
    EXPECT_EQ(rsRows(*one, cols), QStringList{"乙|80.00|0.00|0.00|80.00"});
    // A start after the end throws.
    EXPECT_THROW(mdlRpt::AnlyYSF(1, QStringLiteral("2026-06-30"), QStringLiteral("2026-06-01"), QString(), nullptr),
                 std::runtime_error);
}

TEST_P(MoneyAnalyses, BankAccountsBeforeInAndAfterThePeriod)
{
    if (!ready)
        return;
    // The apostrophe is doubled inside the SQL literal, so the stored name is Tom's Bank. 空账户 has
    // an empty account number.
    exec(QStringLiteral("Insert Into Pub_Bank (ID,Code,Name,BANKAccount,OrderNo) Values (2,'02','Tom''s Bank','62-01',2),"
                        "(3,'03','空账户','',3)"));
    const struct {
        int id, type;
        const char *day;
        double money;
    } moves[] = {{1, 81, "2026-05-31T23:00:00", 100}, {2, 81, "2026-06-01T00:00:00", 50},
                 {3, 71, "2026-06-30T17:00:00", 20},  {4, 81, "2026-07-01T00:00:00", 999}};
    for (const auto &m : moves)
        exec(QStringLiteral("Insert Into JXC_SFB (ID,Code,OrderType,BillDate,InAccount,OutAccount,TotalPrice,FlagE) "
                            "Values (?,?,?,?,?,?,?,0)"),
             {m.id, QStringLiteral("S%1").arg(m.id), m.type, QDateTime::fromString(QString::fromLatin1(m.day), Qt::ISODate),
              m.type == 81 ? QStringLiteral("Tom's Bank") : QString(), m.type == 71 ? QStringLiteral("Tom's Bank") : QString(),
              m.money});
    const QStringList cols{QStringLiteral("AccountName"), QStringLiteral("BankAccount"), QStringLiteral("QCMoney"),
                           QStringLiteral("BQMoneyIn"), QStringLiteral("BQMoneyOut"), QStringLiteral("QMMoney")};
    auto grid = makeGrid(cols, {QStringLiteral("AccountName"), QStringLiteral("BankAccount")});
    const auto rs = mdlRpt::AnlyBankIO(QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"), grid.get());
    ASSERT_TRUE(rs);
    // The 现金 row is not inserted by this test, yet it comes first with zeros, like the unused 空账户.
    // Closing is 100 + 50 - 20 = 130.
    const QStringList expected{"现金||0.00|0.00|0.00|0.00", "Tom's Bank|62-01|100.00|50.00|20.00|130.00",
                               "空账户||0.00|0.00|0.00|0.00"};
    EXPECT_EQ(rsRows(*rs, cols), expected);
    EXPECT_EQ(gridRows(*grid, cols), expected + QStringList{"合计：||100.00|50.00|20.00|130.00"});
}

TEST_P(MoneyAnalyses, AmountsConvertedToTheBaseCurrency)
{
    if (!ready)
        return;
    exec(QStringLiteral("Insert Into Sys_MoneyTran (ID,Name,BaseUnit,XS,OrderNo) Values (2,'美元','人民币',7,2)"));
    // Called after the insert so the new dollar rate is among the loaded parameters.
    mdlSystem::InitSysParms();
    bill(1, QStringLiteral("C1"), 31, QStringLiteral("2026-06-01T00:00:00"), QStringLiteral("V'1"), 10, 0.0, QVariant(), QStringLiteral("美元"));
    bill(2, QStringLiteral("C2"), 31, QStringLiteral("2026-06-02T00:00:00"), QStringLiteral("V'1"), 30);
    bill(3, QStringLiteral("C3"), 31, QStringLiteral("2026-06-03T00:00:00"), QStringLiteral("V'1"), 5, 0.0, QVariant(), QStringLiteral("欧元"));
    // The caller supplies the statement; the analysis works on the columns it names, here taking
    // every amount from TotalPrice.
    const QString sql = QStringLiteral("Select 'Q' As CorpCode, MoneyType, Vender, TotalPrice As SumAmount, TotalPrice As SumHK, "
                                       "Null As SumCessP, TotalPrice As SumPrice From JXC_IOCK Where OrderType=31 Order By ID");
    const QStringList cols{QStringLiteral("CorpCode"), QStringLiteral("MoneyType"), QStringLiteral("Vender"),
                           QStringLiteral("SumAmountEx"), QStringLiteral("SumCessPEx"), QStringLiteral("SumPriceEx")};
    const auto rs = mdlRpt::AnlyIOMoneyType(1, sql, nullptr);
    ASSERT_TRUE(rs);
    // Dollars at 7 join the yuan; a currency without a conversion keeps its name and amounts.
    EXPECT_EQ(rsRows(*rs, cols), (QStringList{"Q|人民币|V'1|100.00|0.00|100.00", "Q|欧元|V'1|5.00|0.00|5.00"}));
    // A statement that fails throws runtime_error.
    EXPECT_THROW(mdlRpt::AnlyIOMoneyType(1, QStringLiteral("Select * From NoSuchTable"), nullptr), std::runtime_error);
}

TEST_P(MoneyAnalyses, SalesByMonthOfTheYearWithANegativePreviousGain)
{
    if (!ready)
        return;
    // January: 10 at 30 sells 300 at cost 10 × 20 = 200, a gain of 100.
    sold(1, 41, QStringLiteral("2026-01-10T10:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 10, 30, 20);
    sold(2, 41, QStringLiteral("2026-02-10T10:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 10, 10, 30);
    sold(3, 41, QStringLiteral("2026-03-31T23:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 10, 40, 30);
    sold(4, 41, QStringLiteral("2026-05-01T00:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 5, 20, 10);
    // A sale in 2025 must not appear in 2026's months.
    sold(5, 41, QStringLiteral("2025-01-10T10:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 99, 9, 1);
    const QStringList cols{QStringLiteral("Month"), QStringLiteral("SumCJPrice"), QStringLiteral("SumPrice"), QStringLiteral("SumCostPrice"),
                           QStringLiteral("SumCessP"), QStringLiteral("SumGain"), QStringLiteral("IncSumGain"), QStringLiteral("PerSumGain")};
    auto grid = makeGrid(cols, {});
    // The year may carry spaces around it.
    const auto rs = mdlRpt::AnlySalesByMonthInYear(QStringLiteral(" 2026 "), grid.get());
    ASSERT_TRUE(rs);
    // IncSumGain is a month's gain minus the one before: February -200 - 100 = -300. PerSumGain is
    // that change over the previous gain as a percentage: -300 / 100 gives -300, and March's 300 /
    // -200 gives -150, the sign following the negative previous gain. January has no month before
    // it and gets neither. A month without sales shows blanks and -100 after a gain. After a month
    // with no gain, whether a blank April or July onwards, the percentage is 0.00.
    QStringList expected{"1.00|300.00|300.00|200.00|0.00|100.00||",
                         "2.00|100.00|100.00|300.00|0.00|-200.00|-300.00|-300.00",
                         "3.00|400.00|400.00|300.00|0.00|100.00|300.00|-150.00",
                         "4.00|||||||-100.00",
                         "5.00|100.00|100.00|50.00|0.00|50.00|50.00|0.00",
                         "6.00|||||||-100.00"};
    for (int m = 7; m <= 12; ++m)
        expected << QStringLiteral("%1.00|||||||0.00").arg(m);
    EXPECT_EQ(rsRows(*rs, cols), expected);
    EXPECT_EQ(gridRows(*grid, cols), expected);
    // Chinese numerals, trailing letters, an empty string and a fraction all throw, and the grid
    // keeps its rows.
    for (const char *year : {"二〇二四", "24x", "", "2026.5"})
        EXPECT_THROW(mdlRpt::AnlySalesByMonthInYear(QString::fromUtf8(year), grid.get()), std::runtime_error) << year;
    EXPECT_EQ(gridRows(*grid, cols), expected);
}

TEST_P(MoneyAnalyses, QuantitiesByMonthKeepEveryUnitOfACodeOnItsOwnRow)
{
    if (!ready)
        return;
    // The same code in 个 and 箱 must give two rows, and the sale at 23:00 on May 31 counts in May.
    sold(1, 41, QStringLiteral("2026-03-05T10:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 10, 2);
    sold(2, 41, QStringLiteral("2026-03-06T10:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("箱"), 1, 50);
    sold(3, 41, QStringLiteral("2026-05-31T23:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 5, 2);
    // On side -1 this type-42 bill counts against the sales: amount -2 and sum -10.
    sold(4, 42, QStringLiteral("2026-03-09T10:00:00"), QStringLiteral("甲"), QStringLiteral("G2"), QStringLiteral("个"), 2, 5);
    sold(5, 41, QStringLiteral("2025-03-09T10:00:00"), QStringLiteral("甲"), QStringLiteral("G2"), QStringLiteral("个"), 70, 5);
    const QStringList cols{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("Amount3"), QStringLiteral("Sum3"),
                           QStringLiteral("Amount5"), QStringLiteral("Sum5"), QStringLiteral("Amount"), QStringLiteral("TotalPrice")};
    auto grid = makeGrid(QStringList{QStringLiteral("CLCode"), QStringLiteral("Unit")} + keysOf("Amount", 12) + keysOf("Sum", 12)
                             + QStringList{QStringLiteral("Amount"), QStringLiteral("TotalPrice")},
                         {QStringLiteral("CLCode"), QStringLiteral("Unit")});
    const auto rs = mdlRpt::AnlyIOAmountByMonth(-1, QStringLiteral("2026"), QStringLiteral("CLCode,Unit,CLName,XHType "),
                                                grid.get());
    ASSERT_TRUE(rs);
    // The totals row adds the rows: March 10 + 1 - 2 = 9 and 20 + 50 - 10 = 60; the year totals
    // are 14 and 70.
    EXPECT_EQ(gridRows(*grid, cols), (QStringList{"G1|个|10.00|20.00|5.00|10.00|15.00|30.00", "G1|箱|1.00|50.00|||1.00|50.00",
                                                   "G2|个|-2.00|-10.00|||-2.00|-10.00", "合计：||9.00|60.00|5.00|10.00|14.00|70.00"}));
    // The grouped rows in the order of the goods texts, which is the engine's own.
    EXPECT_EQ(sorted(rsRows(*rs, {QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("Month"), QStringLiteral("SumAmount")})),
              (QStringList{"G1|个|3.00|10.00", "G1|个|5.00|5.00", "G1|箱|3.00|1.00", "G2|个|3.00|-2.00"}));
    const QStringList before = gridRows(*grid, cols);
    // A year without bills returns nullptr and leaves the grid alone.
    EXPECT_EQ(mdlRpt::AnlyIOAmountByMonth(-1, QStringLiteral("2024"), QStringLiteral("CLCode,Unit,CLName,XHType "), grid.get()),
              nullptr);
    // A year that is not a plain number throws before the grid is touched.
    EXPECT_THROW(mdlRpt::AnlyIOAmountByMonth(-1, QStringLiteral("2026 or 1=1"), QString(), grid.get()), std::runtime_error);
    EXPECT_EQ(gridRows(*grid, cols), before);
}

TEST_P(MoneyAnalyses, QuantitiesOfAMonthAgainstTheMonthBefore)
{
    if (!ready)
        return;
    sold(1, 31, QStringLiteral("2026-05-01T00:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("个"), 40, 2.5);
    sold(2, 31, QStringLiteral("2026-06-30T23:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("个"), 50, 2.5);
    sold(3, 31, QStringLiteral("2026-06-10T00:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("箱"), 3, 10);
    sold(4, 31, QStringLiteral("2026-05-20T00:00:00"), QStringLiteral("V"), QStringLiteral("G2"), QStringLiteral("个"), 20, 1);
    // G3's May price is 0, so its previous sum is zero while its previous amount is not.
    sold(5, 31, QStringLiteral("2026-05-21T00:00:00"), QStringLiteral("V"), QStringLiteral("G3"), QStringLiteral("个"), 4, 0);
    sold(6, 31, QStringLiteral("2026-06-21T00:00:00"), QStringLiteral("V"), QStringLiteral("G3"), QStringLiteral("个"), 6, 1);
    sold(7, 31, QStringLiteral("2026-07-01T00:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("个"), 900, 1);
    const QStringList cols{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("PreAmount"), QStringLiteral("PreSumPrice"),
                           QStringLiteral("SumAmount"), QStringLiteral("SumPrice"), QStringLiteral("IncAmount"),
                           QStringLiteral("PerAmount"), QStringLiteral("PerSumPrice")};
    // Compares June with May on side 1. The false flag chooses months; the quarter run below
    // passes true.
    const auto rs = mdlRpt::AnlyIOAmountByPeriod(1, false, 6, QStringLiteral("2026"), QStringLiteral("CLCode,Unit,CLName,XHType "),
                                                 nullptr);
    ASSERT_TRUE(rs);
    // PerAmount and PerSumPrice are changes as percentages of the month before, e.g. G1 个: (50 -
    // 40) / 40 = 25 and (125 - 100) / 100 = 25. A previous zero gives 100 when there is a rise (G1
    // 箱, G3's sum), and a drop to nothing gives -100 (G2).
    EXPECT_EQ(rsRows(*rs, cols), (QStringList{"G1|个|40.00|100.00|50.00|125.00|10.00|25.00|25.00",
                                               "G1|箱|0.00|0.00|3.00|30.00|3.00|100.00|100.00",
                                               "G2|个|20.00|20.00|0.00|0.00|-20.00|-100.00|-100.00",
                                               "G3|个|4.00|0.00|6.00|6.00|2.00|50.00|100.00"}));
    // The second quarter against the first; the first has none before it.
    const auto q = mdlRpt::AnlyIOAmountByPeriod(1, true, 2, QStringLiteral("2026"), QStringLiteral("CLCode,Unit,CLName,XHType "), nullptr);
    ASSERT_TRUE(q);
    EXPECT_EQ(rsRows(*q, {QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("SumAmount")}),
              (QStringList{"G1|个|90.00", "G1|箱|3.00", "G2|个|20.00", "G3|个|10.00"}));
    // January with these bills returns nullptr.
    EXPECT_EQ(mdlRpt::AnlyIOAmountByPeriod(1, false, 1, QStringLiteral("2026"), QStringLiteral("CLCode,Unit,CLName,XHType "), nullptr), nullptr);
}

TEST_P(MoneyAnalyses, PurchasesAgainstSalesFromTheFirstDay)
{
    if (!ready)
        return;
    sold(1, 31, QStringLiteral("2026-06-01T00:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("个"), 10, 6, 6);
    sold(2, 41, QStringLiteral("2026-06-30T18:00:00"), QStringLiteral("甲"), QStringLiteral("G1"), QStringLiteral("个"), 8, 9, 6);
    sold(3, 31, QStringLiteral("2026-06-15T00:00:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("箱"), 2, 40, 40);
    sold(4, 41, QStringLiteral("2026-06-16T00:00:00"), QStringLiteral("甲"), QStringLiteral("G2"), QStringLiteral("个"), 3, 5, 1);
    // A purchase one minute before the start must stay out, while the sale at 18:00 on the end day
    // counts.
    sold(5, 31, QStringLiteral("2026-05-31T23:59:00"), QStringLiteral("V"), QStringLiteral("G1"), QStringLiteral("个"), 99, 6, 6);
    const QStringList cols{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("QCAmount"), QStringLiteral("QCSumPrice"),
                           QStringLiteral("QMAmount"), QStringLiteral("QMSumPrice"), QStringLiteral("BQAmount"),
                           QStringLiteral("BQSumPrice"), QStringLiteral("BQCusVal1"), QStringLiteral("BQCusVal2")};
    const auto rs = mdlRpt::AnlyGXC(QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"),
                                    QStringLiteral("CLCode,Unit,CLName,XHType "), true, nullptr);
    ASSERT_TRUE(rs);
    // Here QC holds the purchases and QM the sales: G1 个 bought 10 for 60 and sold 8 for 72. BQ is
    // sales minus purchases, -2 and 12. BQCusVal1 is 8 / 10 and BQCusVal2 is 12 / 72 ≈ 0.17, and
    // both are 0.00 whenever one side is missing.
    EXPECT_EQ(rsRows(*rs, cols), (QStringList{"G1|个|10.00|60.00|8.00|72.00|-2.00|12.00|0.80|0.17",
                                               "G1|箱|2.00|80.00|0.00|0.00|-2.00|-80.00|0.00|0.00",
                                               "G2|个|0.00|0.00|3.00|15.00|3.00|15.00|0.00|0.00"}));
}

TEST_P(MoneyAnalyses, PricePartnersMatchEveryGoodsColumn)
{
    if (!ready)
        return;
    sold(1, 31, QStringLiteral("2026-06-01T00:00:00"), QStringLiteral("VA"), QStringLiteral("G1"), QStringLiteral("个"), 1, 5);
    sold(2, 31, QStringLiteral("2026-06-02T00:00:00"), QStringLiteral("VB"), QStringLiteral("G1"), QStringLiteral("个"), 1, 7);
    // VA's second purchase at 20:00 on the end day counts, so G1 个 averages (5 + 7 + 6) / 3 = 6.
    sold(3, 31, QStringLiteral("2026-06-30T20:00:00"), QStringLiteral("VA"), QStringLiteral("G1"), QStringLiteral("个"), 1, 6);
    sold(4, 31, QStringLiteral("2026-06-03T00:00:00"), QStringLiteral("VC"), QStringLiteral("G1"), QStringLiteral("箱"), 1, 7);
    sold(5, 31, QStringLiteral("2026-06-04T00:00:00"), QStringLiteral("VD"), QStringLiteral("G1"), QStringLiteral("箱"), 1, 9);
    sold(6, 31, QStringLiteral("2026-07-01T00:00:00"), QStringLiteral("VE"), QStringLiteral("G1"), QStringLiteral("个"), 1, 1);
    const QStringList cols{QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("maxprice"), QStringLiteral("minprice"),
                           QStringLiteral("avgprice"), QStringLiteral("MaxVender"), QStringLiteral("MinVender")};
    auto grid = makeGrid(cols, {QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("MaxVender"), QStringLiteral("MinVender")});
    const auto rs = mdlRpt::AnlyIOPrice(1, QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"),
                                        QStringLiteral("CLCode,Unit,CLName,XHType "), grid.get());
    ASSERT_TRUE(rs);
    // Each code and unit gets its own highest, lowest and average price, with the vendors of the
    // highest and lowest. The July purchase at 1 is outside the period.
    EXPECT_EQ(sorted(rsRows(*rs, cols)), (QStringList{"G1|个|7.00|5.00|6.00|VB|VA", "G1|箱|9.00|7.00|8.00|VD|VC"}));
    // On side -1 there are no sales in June, so the run returns nullptr.
    EXPECT_EQ(mdlRpt::AnlyIOPrice(-1, QStringLiteral("2026-06-01"), QStringLiteral("2026-06-30"), QStringLiteral("CLCode,Unit,CLName,XHType "), grid.get()), nullptr);
}


TEST(MoneyAnalysisRegistry, EveryMoneyGridTypeHasItsAnalysisAndAPeriodIsAskedFor)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    // Clears the registry so only what registerMoneyAnalyses adds is looked up.
    mdlRpt::ResetForTests();
    mdlRpt::registerMoneyAnalyses();
    for (int t : mdlRpt::MoneyGridTypes())
        EXPECT_NE(mdlRpt::FindAnalysis(t), nullptr) << t;
    // Quantities by period without a chosen period: the message, and the grid and result untouched.
    auto grid = makeGrid({QStringLiteral("CLCode")}, {QStringLiteral("CLCode")});
    std::shared_ptr<Recordset> result;
    // The arguments carry a year and a grouping but no period, which is what triggers the message.
    mdlRpt::AnalysisArgs a;
    a.result = &result;
    a.grid = grid.get();
    a.year = QStringLiteral("2026");
    a.groupCode = QStringLiteral("CLCode,Unit,CLName,XHType ");
    lw::ScriptedMsgBox box;
    // One scripted OK for the single message the run must raise.
    box.answer(lw::vbOK);
    (*mdlRpt::FindAnalysis(63))(a);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(box.last().text, QStringLiteral("请选择时期"));
    EXPECT_EQ(result, nullptr);
    // Clears the registry again so later tests do not see these registrations.
    mdlRpt::ResetForTests();
}

TEST_P(ContractPlan, AContractReceiptCountsAsReceived)
{
    if (!ready)
        return;
    // The roll-ups start empty and only those from RegisterRollUps are active.
    mdlRpt::ResetRollUpsForTests();
    mdlControl::RegisterRollUps();
    // A contract receipt (合同收款) saved against a contract, as its record editor hands it to the roll-ups;
    // the analysis then shows it received, open and, in its month, received this month.
    const struct {
        const char *name;
        int contract;
        double money;
        QDateTime on;
        // The contract's row after the receipt: received, open and received within the start
        // month.
        const char *row; // NameX|SumYSFMoney|SumWSFMoney|CurSFKMoney of the contract's row
    } cases[] = {
        {"the only receipt, in the start month", 2, 300, QDateTime(QDate(2026, 11, 10), QTime(9, 0)), "HT-B|300.00|300.00|300.00"},
        {"beside a receipt against a plan, a month earlier", 1, 100, QDateTime(QDate(2026, 10, 15), QTime(9, 0)),
         "HT-A|300.00|900.00|200.00"},
    };
    const QStringList cols{QStringLiteral("NameX"), QStringLiteral("SumYSFMoney"), QStringLiteral("SumWSFMoney"),
                           QStringLiteral("CurSFKMoney")};
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixtures are inserted afresh for each case; the deletes at the end of the loop free
        // their IDs.
        contracts();
        exec(QStringLiteral("Insert Into HT_SKB (ID,ObjID,Code,SSMoney,BillDate) Values (?,?,?,?,?)"),
             {++id, c.contract, QStringLiteral("SK%1").arg(id), c.money, c.on});
        QString why;
        // Hands the saved receipt to the roll-ups as its editor would, naming the table, the
        // contract and the receipt's ID.
        EXPECT_TRUE(mdlRpt::UpdateRelDataByTable({QStringLiteral("HT_SKB"), c.contract, id, 4404}, &why)) << why.toStdString();
        auto grid = makeGrid(cols, {QStringLiteral("NameX")});
        const auto rs = mdlRpt::AnlyHTSFByMonth(run(4140), grid.get());
        ASSERT_TRUE(rs);
        const QStringList rows = rsRows(*rs, cols);
        // Only the affected contract's row is checked, since the other contracts' rows are in the
        // result too.
        EXPECT_TRUE(rows.contains(QString::fromUtf8(c.row))) << rows.join(u' ').toStdString();
        for (const char *t : {"HT_SKB", "HT_SFB", "HT_SFJH", "HT_XMB", "HTB"})
            exec(QStringLiteral("Delete From ") + QString::fromLatin1(t));
    }
    mdlRpt::ResetRollUpsForTests();
}

TEST_P(ContractPlan, AStatementThatFailsLeavesTheGridAsItWas)
{
    if (!ready)
        return;
    contracts();
    const QStringList cols{QStringLiteral("NameX"), QStringLiteral("YSFM1"), QStringLiteral("CurSFKMoney")};
    auto grid = makeGrid(cols, {QStringLiteral("NameX")});
    // A good run first, so the failed one can be checked against the rows it left.
    ASSERT_TRUE(mdlRpt::AnlyHTSFByMonth(run(4140), grid.get()));
    const QStringList before = gridRows(*grid, cols);
    // The receipts' view is gone: the run stops at its statement, logged, and the grid keeps its rows.
    exec(QStringLiteral("Drop View v_HTSFB"));
    // Dropping the receipts' view makes the run throw at its statement, and the grid keeps the
    // rows of the good run.
    EXPECT_THROW(mdlRpt::AnlyHTSFByMonth(run(4140), grid.get()), std::runtime_error);
    EXPECT_EQ(gridRows(*grid, cols), before);
}

#ifndef LW_BILLS_WITH_PG
// The cells of each sheet row of an exported workbook, in column order, as the tables above write them.
QList<QStringList> xlsxRows(const QString &file)
{
    QHash<QString, QByteArray> parts;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return {};
    // Stops at the first entry whose details or data cannot be opened, keeping the entries read so
    // far.
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        char name[512];
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzOpenCurrentFile(zip) != UNZ_OK)
            break;
        // Sized from the entry's uncompressed size; a short read keeps only the bytes read, and a
        // failed read leaves the entry out.
        QByteArray data(qsizetype(info.uncompressed_size), '\0');
        const int read = unzReadCurrentFile(zip, data.data(), unsigned(data.size()));
        unzCloseCurrentFile(zip);
        if (read >= 0)
            parts.insert(QString::fromUtf8(name), data.left(read));
    }
    unzClose(zip);
    QStringList strings;
    // Shared strings are collected from their <t> elements in order, so a cell's index picks its
    // text by position.
    QXmlStreamReader ss(parts.value(QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            strings << ss.readElementText();
    QList<QStringList> rows;
    QXmlStreamReader r(parts.value(QStringLiteral("xl/worksheets/sheet1.xml")));
    // Carries the t attribute of the current <c> cell to the <v> value that follows it.
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("row"))
            rows.append(QStringList());
        else if (r.isStartElement() && r.name() == QLatin1String("c"))
            type = r.attributes().value(QLatin1String("t")).toString();
        else if (r.isStartElement() && r.name() == QLatin1String("v") && !rows.isEmpty()) {
            const QString v = r.readElementText();
            // A cell of type s holds an index into the shared strings; any other value is used as
            // it stands.
            rows.last() << norm(type == QLatin1String("s") ? strings.value(v.toInt()) : v);
        } else if (r.isStartElement() && r.name() == QLatin1String("t") && !rows.isEmpty())
            rows.last() << norm(r.readElementText());
    }
    return rows;
}

TEST(MoneyAnalysesExport, TheAgeingExportsTheRowsOfItsGrid)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    gCurUserID = 7;
    const QDate today(2026, 6, 30);
    int id = 0;
    // 甲's bills of 10 and 200 days fall into Days1 and Days6. O'Neil's 35 and 800 days fall into
    // Days2 and Days9.
    for (const auto &[party, days, total] : {std::tuple{"甲", 10, 100.0}, {"甲", 200, 40.5}, {"O'Neil", 35, 7.25},
                                              {"O'Neil", 800, 3.0}}) {
        ++id;
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID,Code,OrderType,BillDate,Customer,TotalPrice,YSFMoney,"
                                            "FlagE) Values (?,?,41,?,?,?,0,0)"),
                             {id, QStringLiteral("X%1").arg(id), QDateTime(today.addDays(-days), QTime(9, 0)),
                              QString::fromUtf8(party), total}));
    }
    const QStringList cols = QStringList{QStringLiteral("Customer")} + keysOf("Days", 9);
    auto grid = makeGrid(cols, {QStringLiteral("Customer")});
    // Days3 is hidden, so the export can be checked to leave hidden columns out.
    grid->setColHidden(grid->colIndex(QStringLiteral("Days3")), true);
    ASSERT_TRUE(mdlRpt::AnlySFB(1, grid.get(), today));
    const QString file = env.path(QStringLiteral("账龄.xlsx"));
    // An empty string from the export means it succeeded.
    ASSERT_EQ(mdlIO::ExportGridTo(grid.get(), file), QString());
    const QList<QStringList> sheet = xlsxRows(file);
    // The sheet has one row per grid row, header included.
    ASSERT_EQ(sheet.size(), grid->rows());
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 1; c < grid->cols(); ++c)
            if (!grid->colHidden(c) && !grid->textMatrix(r, c).isEmpty())
                cells << norm(grid->textMatrix(r, c));
        QStringList got = sheet[r];
        // A sheet row with exactly one cell more than the grid's starts with the row number, which
        // is dropped before comparing.
        if (got.size() == cells.size() + 1)
            got.removeFirst(); // the row number
        EXPECT_EQ(got, cells) << r;
    }
    // The first data row is row number 1 for O'Neil, followed by only the two buckets that have
    // amounts.
    EXPECT_EQ(sheet[1].join(u'|'), QStringLiteral("1.00|O'Neil|7.25|3.00")); // 31-40 days, 2 years and more
}
#endif

#ifdef LW_BILLS_WITH_PG
// In a PostgreSQL build both fixtures run with "pg"; otherwise they run with "sqlite".
INSTANTIATE_TEST_SUITE_P(PostgreSQL, MoneyAnalyses, testing::Values("pg"));
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ContractPlan, testing::Values("pg"));
#else
INSTANTIATE_TEST_SUITE_P(SQLite, MoneyAnalyses, testing::Values("sqlite"));
INSTANTIATE_TEST_SUITE_P(SQLite, ContractPlan, testing::Values("sqlite"));
#endif

} // namespace
