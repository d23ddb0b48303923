/*
 * Writes a small set of stock bills into the open account set and checks each stock analysis
 * against figures worked out by hand. stockFixture must run first: it inserts bill headers and
 * lines, the goods groups, the catalogue rows and the box-to-piece conversion that every later
 * function reads. Each case calls an mdlRpt analysis, renders its record set or grid as
 * "col|col|..." strings through rowsOf, cell and num, and compares the whole list.
 * stockLedgerFailureKeepsGridAndResult drops two catalogue views and does not recreate them, so
 * that change stays in place after it returns.
 */
#include "StockScenarios.h"

#include "BillEnv.h"

#include "core/clsUnit.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/AnlyCJBMX.h"
#include "reports/analyses/AnlyCKCJB.h"
#include "reports/analyses/AnlyCKKC.h"
#include "reports/analyses/AnlyConventions.h"
#include "reports/analyses/AnlyPDCKCJB.h"
#include "reports/analyses/RegisterTradeAnalyses.h"
#include "reports/mdlRpt.h"

#include <QDateTime>

#include <algorithm>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// The goods key every case passes: code, unit, name and model. B1's two units therefore come out
// as separate rows.
const QString kList = QStringLiteral("CLCode,Unit,CLName,XHType ");

// One bill line. A null model is written as a NULL XHType. io is stored as IOType: 1 for stock
// coming in, -1 for stock going out.
struct Line {
    const char *ck, *code, *unit, *name, *model;
    double amount, cost;
    int io;
};

// cess is copied into SumCess of every line of the bill. Only B06 sets it (12), which is where the
// -12 in stockStructureCases comes from.
struct Bill {
    const char *code;
    int type;
    const char *caption;
    const char *date;
    std::vector<Line> lines;
    double cess = 0;
};

// A number as the cases write it: whole numbers without decimals, others to two places.
QString num(const QVariant &v)
{
    // A NULL is shown as "<null>" rather than 0, so a missing value and a zero stay
    // distinguishable in the expected rows.
    if (v.isNull())
        return QStringLiteral("<null>");
    const double d = v.toDouble();
    // Values within 0.00001 of a whole number print with no decimals. For example, 370.0000001
    // gives "370", while 0.5 falls through and gives "0.50".
    if (std::abs(d - std::round(d)) < 0.00001)
        return QString::number(qint64(std::llround(d)));
    return QString::number(d, 'f', 2);
}

QString cell(Recordset &rs, const QString &col)
{
    const QVariant v = rs.Fields(col).Value();
    if (v.isNull())
        return QStringLiteral("<null>");
    // Date and date-time values keep only the ISO date. A line at 2026-06-30 15:00 is therefore
    // compared as "2026-06-30".
    const int t = v.metaType().id();
    if (t == QMetaType::QDateTime || t == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate);
    if (t == QMetaType::Double || t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Float)
        return num(v);
    // Money may come back as a decimal text.
    bool isNumber = false;
    // Text that parses as a number goes through num, so "185.0000" compares as "185". Any other
    // text is returned unchanged.
    v.toString().toDouble(&isNumber);
    return isNumber ? num(v.toString().toDouble()) : v.toString();
}

QStringList rowsOf(Recordset &rs, const QStringList &cols)
{
    QStringList out;
    // The record set is rewound before reading and left at EOF afterwards. A caller that reads it
    // again must call MoveFirst, as movementDetailCases does.
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QStringList cells;
        for (const QString &c : cols)
            cells << cell(rs, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QStringList cols(const char *list)
{
    // The list is split on commas with no trimming, so a space inside a column name would stay
    // part of that name.
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

mdlRpt::StockLedgerRequest ledger()
{
    mdlRpt::StockLedgerRequest r;
    r.start = QStringLiteral("2026-04-01 00:00:00");
    // The end is given at midnight, yet B09 at 15:00 on that day is counted. B1 pieces went out
    // 50, minus the 20 returned by the type-52 bill, which gives the 30 in the expected ledger
    // row.
    r.end = QStringLiteral("2026-06-30 00:00:00");
    r.goodsColumns = kList;
    return r;
}

// A report grid with the given column keys (number columns typed as doubles) and one old row.
void layOut(lw::ui::FlexGrid &g, const QStringList &keys)
{
    // Column 0 is the fixed column, so key i is placed in column i+1. The CLCode key is therefore
    // read from column 1.
    g.setCols(int(keys.size()) + 1);
    g.setFixedCols(1);
    g.setRows(1);
    g.setFixedRows(1);
    for (int i = 0; i < keys.size(); ++i)
        g.setColKey(i + 1, keys.at(i));
    // A second row holding "old" lets the failure test see whether a failed run cleared or rewrote
    // the grid.
    g.setRows(2);
    g.setTextMatrix(1, 1, QStringLiteral("old"));
}

} // namespace

void stockFixture(BillEnv &env)
{
    // The expected figures come from these bills. A1 opens at 10 × 20 = 200 (B01); B1 pieces open
    // at 500 − 100 = 400 (B02, B03). B12 falls after the period, and B15 before it.
    const std::vector<Bill> bills = {
        {"B01", 31, "采购收货单", "2026-03-10 09:00:00", {{"Main", "A1", "把", "扳手", nullptr, 10, 20, 1}}},
        {"B02", 31, "采购收货单", "2026-03-15 09:00:00", {{"Main", "B1", "个", "螺丝", "M6", 500, 0.5, 1}}},
        {"B03", 41, "销售出库单", "2026-03-20 09:00:00", {{"Main", "B1", "个", "螺丝", "M6", 100, 0.5, -1}}},
        {"B04", 31, "采购收货单", "2026-04-01 09:30:00", {{"配件库", "C1", "桶", "机油", "5L", 8, 100, 1}}},
        {"B05", 33, "采购退货单", "2026-04-10 09:00:00", {{"配件库", "C1", "桶", "机油", "5L", 2, 100, -1}}},
        {"B06", 41, "销售出库单", "2026-05-05 09:00:00", {{"Main", "A1", "把", "扳手", nullptr, 4, 20, -1}}, 12},
        {"B07", 42, "销售退货单", "2026-05-06 09:00:00", {{"Main", "A1", "把", "扳手", nullptr, 1, 20, 1}}},
        {"B08", 52, "退料入库单", "2026-05-20 09:00:00", {{"Main", "B1", "个", "螺丝", "M6", 20, 0.5, 1}}},
        {"B09", 41, "销售出库单", "2026-06-30 15:00:00", {{"Main", "B1", "个", "螺丝", "M6", 50, 0.5, -1}}},
        {"B10", 57, "调拨单", "2026-06-15 09:00:00",
         {{"Main", "B1", "个", "螺丝", "M6", 100, 0.5, -1}, {"配件库", "B1", "个", "螺丝", "M6", 100, 0.5, 1}}},
        {"B11", 31, "采购收货单", "2026-05-10 09:00:00", {{"Main", "B1", "盒", "螺丝", "M6", 3, 40, 1}}},
        {"B12", 31, "采购收货单", "2026-07-02 09:00:00", {{"Main", "A1", "把", "扳手", nullptr, 100, 20, 1}}},
        {"B13", 31, "采购收货单", "2026-04-05 09:00:00", {{"Main", "D1", "支", "钻头", "X", 5, 3, 1}}},
        {"B14", 41, "销售出库单", "2026-04-06 09:00:00", {{"Main", "D1", "支", "钻头", "X", 5, 3, -1}}},
        {"B15", 31, "采购收货单", "2026-03-01 09:00:00", {{"Main", "E1", "套", "套筒", "E-1", 2, 10, 1}}},
    };
    // IDs are pre-incremented, so headers and lines both start at 801. Lines are tied to their
    // header by BillCode, not by ID.
    int head = 800, line = 800;
    for (const Bill &b : bills) {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, FlagE, CheckFlag, "
                                            "Customer, Vender) Values (?, ?, ?, ?, ?, 0, 0, ?, ?)"),
                             {++head, QString::fromLatin1(b.code), b.type, QString::fromUtf8(b.caption),
                              QDateTime::fromString(QString::fromLatin1(b.date), QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              b.type >= 41 && b.type <= 42 ? QStringLiteral("客户甲") : QString(),
                              b.type == 31 || b.type == 33 ? QStringLiteral("供应商乙") : QString()}))
            << gDbAdo->GetLastError().toStdString();
        int n = 0;
        for (const Line &l : b.lines) {
            // OrderNo counts from 1 within each bill. Every price column takes the line's cost,
            // and SumP is amount × cost: for example, B04 gives 8 × 100 = 800.
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CKName, CLCode, CLName, Unit, XHType, "
                                                "IOType, Amount, CostPrice, OriginPrice, Price, CJPrice, SumP, SumCess, CusVal1, "
                                                "EditFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0)"),
                                 {++line, QString::fromLatin1(b.code), ++n, QString::fromUtf8(l.ck), QString::fromLatin1(l.code),
                                  QString::fromUtf8(l.name), QString::fromUtf8(l.unit),
                                  l.model ? QVariant(QString::fromLatin1(l.model)) : QVariant(), l.io, l.amount, l.cost,
                                  l.cost, l.cost, l.cost, l.amount * l.cost, b.cess}))
                << gDbAdo->GetLastError().toStdString();
        }
    }
    // RelKey lists the group's own ID. D1 and E1 receive no catalogue row below, so their group
    // comes back as NULL.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, RelKey) Values "
                                        "(10, 1, '01', '五金', 1, ',10'), (11, 1, '02', '油品', 2, ',11')")))
        << gDbAdo->GetLastError().toStdString();
    // These prices surface in the grouped ledger (SalePrice 0.80) and in the stock take (CostPrice
    // 0.50).
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, CLCode, Name, CLName, Unit, GroupID, CostPrice, SalePrice) Values "
                                        "(801, 'A1', 'A1', '扳手', '扳手', '把', 10, 20, 30), "
                                        "(802, 'B1', 'B1', '螺丝', '螺丝', '个', 10, 0.5, 0.8), "
                                        "(803, 'C1', 'C1', '机油', '机油', '桶', 11, 100, 150)")))
        << gDbAdo->GetLastError().toStdString();
    // A box holds 100 pieces.
    gDicUnit.Clear();
    clsUnit box;
    box.BaseUnit = QStringLiteral("个");
    box.dXS = 100;
    gDicUnit.Add(QStringLiteral("盒K"), box);
}

void stockLedgerCases()
{
    // Columns shared by all the non-warehouse cases below. The warehouse run puts CKName in front
    // of them.
    const QStringList shown = cols("CLCode,Unit,XHType,QCAmount,QCSumPrice,BQAmountIn,BQSumPriceIn,BQAmountOut,BQSumPriceOut,"
                                   "BQAmount,QMAmount,QMSumPrice");
    // B1 pieces in the period: the type-52 bill brings 20 back and B09 takes 50 out, so out is 30.
    // Closing is 400 − 30 = 370, valued 370 × 0.5 = 185.
    const QStringList all = {
        // The model is empty: the opening and the period stay on one row.
        "A1|把|<null>|10|200|0|0|3|60|-3|7|140",
        // A bill of type 52 lowers what went out; the transfer counts neither way.
        "B1|个|M6|400|200|0|0|30|15|-30|370|185",
        "B1|盒|M6|0|0|3|120|0|0|3|3|120",
        // A purchase return lowers what came in; a receipt of the first day is in the period.
        "C1|桶|5L|0|0|6|600|0|0|6|6|600",
        "D1|支|X|0|0|5|15|5|15|0|0|0",
        "E1|套|E-1|2|20|0|0|0|0|0|2|20",
    };
    struct Case {
        const char *what;
        bool perWarehouse;
        const char *cond;
        bool hideZero;
        QStringList want;
    };
    // Hiding zero closings drops only D1, which came in 5 and went out 5. The warehouse filter
    // drops only C1, which lies wholly in 配件库.
    const Case cases[] = {
        {"plain", false, "", false, all},
        {"hide closing 0", false, "", true, {all[0], all[1], all[2], all[3], all[5]}},
        // Capitals of a filter value are kept, and "AND" is taken as the conjunction.
        {"filtered on a warehouse written with capitals", false, " AND CKName='Main' ", false,
         {all[0], all[1], all[2], all[4], all[5]}},
        {"filter that begins with a column", false, "CKName='配件库'", false,
         {"C1|桶|5L|0|0|6|600|0|0|6|6|600"}},
        {"a quote in a goods name finds nothing", false, "And CLName='O''Brien'", false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto r = ledger();
        r.perWarehouse = c.perWarehouse;
        r.cond = QString::fromUtf8(c.cond);
        r.hideZeroClosing = c.hideZero;
        QString table;
        const auto rs = mdlRpt::AnlyCKCJB(r, &table);
        ASSERT_TRUE(rs);
        EXPECT_EQ(rowsOf(*rs, shown), c.want);
        // The work table is named per user: gCurUserID padded to three digits, then 1. For user 7
        // that is Anly_CKCJB0071.
        EXPECT_EQ(table, QStringLiteral("Anly_CKCJB%1").arg(gCurUserID, 3, 10, QLatin1Char('0')) + QLatin1Char('1'));
    }
    // Per warehouse: the transfer appears as out of Main and into 配件库.
    auto r = ledger();
    r.perWarehouse = true;
    // Per warehouse, Main's B1 out is 50 + 100 − 20 = 130, leaving 270. 配件库 receives the 100
    // pieces, valued at 50.
    const auto rs = mdlRpt::AnlyCKCJB(r);
    EXPECT_EQ(rowsOf(*rs, QStringList{QStringLiteral("CKName")} + shown),
              QStringList({"Main|A1|把|<null>|10|200|0|0|3|60|-3|7|140", "Main|B1|个|M6|400|200|0|0|130|65|-130|270|135",
                           "Main|B1|盒|M6|0|0|3|120|0|0|3|3|120", "Main|D1|支|X|0|0|5|15|5|15|0|0|0",
                           "Main|E1|套|E-1|2|20|0|0|0|0|0|2|20", "配件库|B1|个|M6|0|0|100|50|0|0|100|100|50",
                           "配件库|C1|桶|5L|0|0|6|600|0|0|6|6|600"}));
    // The same user's second run shows only its own rows.
    auto again = ledger();
    again.cond = QStringLiteral("And CLCode='E1'");
    // The same table is reused by this run. A count of 1 shows the earlier runs' rows do not
    // remain in it.
    EXPECT_EQ(mdlRpt::AnlyCKCJB(again)->RecordCount(), 1);
}

void stockLedgerVariantCases()
{
    // Base units: 3 boxes of 100 join the pieces; values are summed unchanged.
    auto merged = ledger();
    merged.unitMerge = true;
    auto rs = mdlRpt::AnlyCKCJB(merged);
    // B1's merged row: in 300 from 3 boxes × 100; closing 370 + 300 = 670; value 185 + 120 = 305.
    EXPECT_EQ(rowsOf(*rs, cols("CLCode,Unit,SumQCAmount,SumBQAmountIn,SumBQAmountOut,SumQMAmount,SumQMSumPrice")),
              QStringList({"A1|把|10|0|3|7|140", "B1|个|400|300|30|670|305", "C1|桶|0|6|0|6|600", "D1|支|0|5|5|0|0",
                           "E1|套|2|0|0|2|20"}));
    // Ledger rows with their goods group, goods without a catalogue row first with an empty group.
    auto grouped = ledger();
    grouped.groupMode = 1;
    rs = mdlRpt::AnlyCKCJB(grouped);
    // SalePrice comes from the catalogue, so both B1 rows show 0.80. Goods without a group have
    // NULL here too.
    EXPECT_EQ(rowsOf(*rs, cols("GroupName,CLCode,Unit,QMAmount,SalePrice")),
              QStringList({"<null>|D1|支|0|<null>", "<null>|E1|套|2|<null>", "五金|A1|把|7|30", "五金|B1|个|370|0.80",
                           "五金|B1|盒|3|0.80", "油品|C1|桶|6|150"}));
    // Totals per goods group.
    auto totals = ledger();
    totals.groupMode = 2;
    rs = mdlRpt::AnlyCKCJB(totals);
    // 五金 sums A1 and both B1 rows: opening 10 + 400 = 410, closing 7 + 370 + 3 = 380, value 140 +
    // 185 + 120 = 445.
    EXPECT_EQ(rowsOf(*rs, cols("GroupName,SumQCAmount,SumBQAmountIn,SumQMAmount,SumQMSumPrice")),
              QStringList({"<null>|2|5|2|20", "五金|410|3|380|445", "油品|0|6|6|600"}));
    // By batch and by colour and size: the lists carry the columns, every one empty here.
    auto batch = ledger();
    batch.goodsColumns = mdlRpt::AnlyGoodsColumns(true, true);
    batch.sizeColor = batch.piHao = true;
    rs = mdlRpt::AnlyCKCJB(batch);
    // The extra batch and size/colour columns leave the row count at the plain run's six.
    EXPECT_EQ(rs->RecordCount(), 6);
    EXPECT_TRUE(rs->HasField(QStringLiteral("PiHao")));
}

void stockLedgerFailureKeepsGridAndResult()
{
    // The same analysis object is used for the successful run at the end of this function.
    const mdlRpt::Analysis *analysis = mdlRpt::FindAnalysis(73);
    ASSERT_TRUE(analysis);
    lw::ui::FlexGrid grid;
    layOut(grid, cols("CLCode,Unit,QMAmount"));
    grid.setColDataType(3, 5);
    // result is compared by pointer, so any replacement of the record set is detected, even one
    // with equal content.
    auto before = gDbAdo->OpenRs(QStringLiteral("Select 1 As X"));
    std::shared_ptr<Recordset> result = before;
    mdlRpt::AnalysisArgs a;
    a.result = &result;
    a.grid = &grid;
    a.start = QStringLiteral("2026-04-01 00:00:00");
    a.end = QStringLiteral("2026-06-30 00:00:00");
    a.groupCode = kList;
    a.options = {{QStringLiteral("ShowXJBox"), 1}, {QStringLiteral("ShowZJBox"), 1}};
    struct Case {
        const char *what;
        int gridType;
        QString fieldCond;
        QString end;
    };
    // The catalogue case is listed last because it drops views permanently. The two earlier cases
    // therefore still run against the full schema.
    const Case bad[] = {
        {"a condition on a column that does not exist", 73, QStringLiteral("And NoSuchColumn=1"), a.end},
        {"an end before the start", 73, QString(), QStringLiteral("2026-03-01 00:00:00")},
        {"the catalogue view gone after the ledger was written", 420, QString(), a.end},
    };
    for (const Case &c : bad) {
        SCOPED_TRACE(c.what);
        // Views are dropped inside the loop, just before their own case, so only that case runs
        // without them.
        if (c.gridType == 420) {
            // The look-up view over it goes first (the server keeps views' dependencies).
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop View v_PubCJB"))) << gDbAdo->GetLastError().toStdString();
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop View v_Pub_CJB"))) << gDbAdo->GetLastError().toStdString();
        }
        a.fieldCond = c.fieldCond;
        a.end = c.end;
        // Each bad run must throw AnlyError, and must leave both the grid's two rows and the
        // caller's result untouched.
        EXPECT_THROW((*mdlRpt::FindAnalysis(c.gridType))(a), mdlRpt::AnlyError);
        EXPECT_EQ(grid.rows(), 2);
        EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("old"));
        EXPECT_EQ(result, before);
    }
    // A run that succeeds replaces both: rows per goods key, a subtotal per goods code, the total row.
    a.fieldCond = QStringLiteral("And CLCode In ('A1','B1')");
    a.end = QStringLiteral("2026-06-30 00:00:00");
    (*analysis)(a);
    EXPECT_NE(result, before);
    QStringList shown;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        shown << grid.textMatrix(r, 1) + QLatin1Char('|') + grid.textMatrix(r, 2) + QLatin1Char('|')
                + num(grid.valueMatrix(r, 3));
    // The B1 subtotal is 370 + 3 = 373, and the total is 7 + 373 = 380. The options set ShowXJBox
    // and ShowZJBox to 1 before these label rows appear.
    EXPECT_EQ(shown, QStringList({"A1|把|7", "小计：||7", "B1|个|370", "B1|盒|3", "小计：||373", "合计：||380"}));
}

void movementDetailCases()
{
    mdlRpt::MovementDetailRequest r;
    r.start = QStringLiteral("2026-04-01 00:00:00");
    r.end = QStringLiteral("2026-06-30 00:00:00");
    r.goodsColumns = kList;
    std::shared_ptr<Recordset> columns;
    // Only SQL text comes back here; the caller must open it. The column set carries the field
    // list but no rows.
    QString sql = mdlRpt::AnlyCJBMX(r, &columns);
    ASSERT_TRUE(columns);
    EXPECT_EQ(columns->RecordCount(), 0);
    EXPECT_TRUE(columns->HasField(QStringLiteral("OrderCaption")));
    auto rs = gDbAdo->OpenRs(sql);
    ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString() << sql.toStdString();
    const QStringList shown = cols("CLCode,Unit,OrderCaption,BillDate,Amount,SumP,CKName");
    const QStringList want = {
        // One opening row for the item without a model.
        "A1|把|期初|2026-04-01|10|200|<null>", "A1|把|销售出库单|2026-05-05|-4|80|Main",
        "A1|把|销售退货单|2026-05-06|1|20|Main", "A1|把|期末|2026-06-30|7|140|<null>",
        "B1|个|期初|2026-04-01|400|200|<null>", "B1|个|退料入库单|2026-05-20|20|10|Main",
        "B1|个|调拨单|2026-06-15|-100|50|Main", "B1|个|调拨单|2026-06-15|100|50|配件库",
        // A line of the last day comes before the closing row.
        "B1|个|销售出库单|2026-06-30|-50|25|Main", "B1|个|期末|2026-06-30|370|185|<null>",
        // The second unit first moved in the period: a zero opening row.
        "B1|盒|期初|2026-04-01|0|0|<null>", "B1|盒|采购收货单|2026-05-10|3|120|Main", "B1|盒|期末|2026-06-30|3|120|<null>",
        "C1|桶|期初|2026-04-01|0|0|<null>", "C1|桶|采购收货单|2026-04-01|8|800|配件库",
        "C1|桶|采购退货单|2026-04-10|-2|200|配件库", "C1|桶|期末|2026-06-30|6|600|<null>",
        "D1|支|期初|2026-04-01|0|0|<null>", "D1|支|采购收货单|2026-04-05|5|15|Main", "D1|支|销售出库单|2026-04-06|-5|15|Main",
        "D1|支|期末|2026-06-30|0|0|<null>", "E1|套|期初|2026-04-01|2|20|<null>", "E1|套|期末|2026-06-30|2|20|<null>"};
    QStringList got = rowsOf(*rs, shown);
    // The two lines of the transfer share date and type: either may come first.
    const int t = int(got.indexOf(want[6]));
    if (t >= 0 && t + 1 < got.size() && got[t + 1] == want[7])
        ; // as listed
    else if (t > 0 && got[t - 1] == want[7])
        std::swap(got[t], got[t - 1]);
    EXPECT_EQ(got, want);
    rs->MoveFirst();
    // Row 1 is A1's B06 sale, the first bill with a customer.
    rs->Move(1);
    EXPECT_EQ(rs->Text(QStringLiteral("CorpName")), QStringLiteral("客户甲"));

    // Goods codes with only their two balance rows go; a warehouse filter with capitals; per warehouse the
    // warehouse comes first.
    r.hideUnmoved = true;
    rs = gDbAdo->OpenRs(mdlRpt::AnlyCJBMX(r));
    EXPECT_FALSE(rowsOf(*rs, cols("CLCode")).contains(QStringLiteral("E1")));
    // Only E1's opening and closing rows go, so 23 rows become 21.
    EXPECT_EQ(rs->RecordCount(), int(want.size()) - 2);
    r.hideUnmoved = false;
    r.perWarehouse = true;
    // The lower-case "and" is accepted as well. Main's pieces close at 400 + 20 − 100 − 50 = 270.
    r.cond = QStringLiteral("and CKName='Main' And CLCode='B1'");
    rs = gDbAdo->OpenRs(mdlRpt::AnlyCJBMX(r));
    EXPECT_EQ(rowsOf(*rs, cols("CKName,Unit,OrderCaption,Amount")),
              QStringList({"Main|个|期初|400", "Main|个|退料入库单|20", "Main|个|调拨单|-100", "Main|个|销售出库单|-50",
                           "Main|个|期末|270", "Main|盒|期初|0", "Main|盒|采购收货单|3", "Main|盒|期末|3"}));
    // A period without movements up to its last day: nothing.
    r = mdlRpt::MovementDetailRequest{};
    r.start = QStringLiteral("2020-01-01");
    r.end = QStringLiteral("2020-01-31");
    r.goodsColumns = kList;
    rs = gDbAdo->OpenRs(mdlRpt::AnlyCJBMX(r));
    EXPECT_EQ(rs->RecordCount(), 0);
}

void stockByMonthCases()
{
    lw::ui::FlexGrid grid;
    QStringList keys = cols("CLCode,CLName,XHType,Unit");
    for (int m = 1; m <= 12; ++m)
        keys << QStringLiteral("Amount%1").arg(m) << QStringLiteral("Sum%1").arg(m);
    layOut(grid, keys);
    // Columns from 5 onwards are the month amount and sum columns. Columns 1 to 4 are the goods
    // keys.
    for (int c = 5; c < grid.cols(); ++c)
        grid.setColDataType(c, 5);
    const auto rs = mdlRpt::AnlyCKKCByMonth(&grid, QStringLiteral("2026"), kList);
    // One row per goods key (the second unit on a row of its own), in the month of its first movement.
    const auto at = [&](int r, const QString &key) {
        const QString t = grid.textMatrix(r, grid.colIndex(key));
        // A blank cell shows as "-", so a month before the goods key's first movement differs from
        // a month at 0.
        return t.isEmpty() ? QStringLiteral("-") : num(grid.valueMatrix(r, grid.colIndex(key)));
    };
    QStringList shown;
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        QStringList cells = {grid.textMatrix(r, 1), grid.textMatrix(r, 4)};
        for (int m : {2, 3, 4, 5, 6, 7, 12})
            cells << at(r, QStringLiteral("Amount%1").arg(m));
        cells << at(r, QStringLiteral("Sum12"));
        shown << cells.join(QLatin1Char('|'));
    }
    // Month 12 totals: 107 + 370 + 2 + 6 + 0 + 3 = 488 in amount, and 2140 + 185 + 20 + 600 + 0 +
    // 120 = 3065 in value. A1 reaches 107 in July through B12.
    EXPECT_EQ(shown, QStringList({"A1|把|-|10|10|7|7|107|107|2140", "B1|个|-|400|400|420|370|370|370|185",
                                  "E1|套|-|2|2|2|2|2|2|20", "C1|桶|-|-|6|6|6|6|6|600", "D1|支|-|-|0|0|0|0|0|0",
                                  "B1|盒|-|-|-|3|3|3|3|120", "合计：||0|412|418|438|388|488|488|3065"}));
    EXPECT_EQ(rowsOf(*rs, cols("CLCode,Unit,SumAmount,SumPrice")),
              QStringList({"A1|把|107|2140", "B1|个|370|185", "B1|盒|3|120", "C1|桶|6|600", "D1|支|0|0", "E1|套|2|20"}));
}

void stockStructureCases()
{
    const auto rs = mdlRpt::AnlyCKKCJG(QStringLiteral("2026"), kList);
    // A1's cess of −12 comes from B06's 12 on an outgoing line. No other bill carries a cess.
    EXPECT_EQ(rowsOf(*rs, cols("CLCode,Unit,SumAmount,SumCessP,SumPrice")),
              QStringList({"A1|把|107|-12|2140", "B1|个|370|0|185", "B1|盒|3|0|120", "C1|桶|6|0|600", "D1|支|0|0|0",
                           "E1|套|2|0|20"}));
    double amount = 0, price = 0;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        amount += rs->Value(QStringLiteral("PerAmount")).toDouble();
        price += rs->Value(QStringLiteral("PerPrice")).toDouble();
    }
    EXPECT_NEAR(amount, 100, 1e-6);
    EXPECT_NEAR(price, 100, 1e-6);
    rs->MoveFirst();
    // The first row is A1: its share of the year-end amount and of the year-end value.
    EXPECT_NEAR(rs->Value(QStringLiteral("PerAmount")).toDouble(), 100.0 * 107 / 488, 1e-6);
    EXPECT_NEAR(rs->Value(QStringLiteral("PerPrice")).toDouble(), 100.0 * 2140 / 3065, 1e-6);
    // 2025 has no stock rows at all, so the structure result is empty.
    EXPECT_EQ(mdlRpt::AnlyCKKCJG(QStringLiteral("2025"), kList)->RecordCount(), 0);
}

void stockTakeCases()
{
    mdlRpt::StockTakeRequest r;
    r.cond = QStringLiteral("CKName='Main'");
    // The run is set to 1 July, so B12 on 2 July is left out of the count.
    r.now = QDateTime(QDate(2026, 7, 1), QTime(0, 0));
    const auto rs = mdlRpt::AnlyPDCKCJBRows(r);
    // Goods with no group come first. Main holds 270 B1 pieces because 100 of them were
    // transferred to 配件库.
    EXPECT_EQ(rowsOf(*rs, cols("CKName,CLCode,Unit,QMAmount,QMSumPrice,GroupName,CostPrice")),
              QStringList({"Main|D1|支|0|0|<null>|<null>", "Main|E1|套|2|20|<null>|<null>", "Main|A1|把|7|140|五金|20",
                           "Main|B1|个|270|135|五金|0.50", "Main|B1|盒|3|120|五金|0.50"}));
    // A warehouse without movements gives no line; a movement after the moment of the run does not count.
    r.cond = QStringLiteral("CKName='空仓'");
    EXPECT_EQ(mdlRpt::AnlyPDCKCJBRows(r)->RecordCount(), 0);
    r.cond = QStringLiteral("CKName='Main' And CLCode='A1'");
    r.now = QDateTime(QDate(2026, 7, 3), QTime(0, 0));
    // Moving the run to 3 July lets B12's 100 count: 7 + 100 = 107.
    EXPECT_EQ(rowsOf(*mdlRpt::AnlyPDCKCJBRows(r), cols("QMAmount")), QStringList({"107"}));
}

void badInputCases()
{
    // Each of these year texts must be rejected by both yearly analyses.
    for (const char *year : {"二〇二四", "24x", "", "24", "20 26"}) {
        SCOPED_TRACE(year);
        EXPECT_THROW(mdlRpt::AnlyCKKCByMonth(nullptr, QString::fromUtf8(year), kList), mdlRpt::AnlyError);
        EXPECT_THROW(mdlRpt::AnlyCKKCJG(QString::fromUtf8(year), kList), mdlRpt::AnlyError);
    }
    auto r = ledger();
    // The semicolon and statement in the goods columns must be refused before any SQL runs.
    r.goodsColumns = QStringLiteral("CLCode,Unit;Drop Table JXC_IOCK");
    EXPECT_THROW(mdlRpt::AnlyCKCJB(r), mdlRpt::AnlyError);
    r = ledger();
    r.start = QStringLiteral("not a date");
    EXPECT_THROW(mdlRpt::AnlyCKCJB(r), mdlRpt::AnlyError);
    // All 15 fixture bills are still there, so neither rejected request changed JXC_IOCK.
    EXPECT_EQ(gDbAdo->OpenRs(QStringLiteral("Select Count(*) From JXC_IOCK"))->Fields(0).Value().toInt(), 15);
}

} // namespace lwtest
