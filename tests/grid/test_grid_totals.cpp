// Subtotal and total rows: report loads grouped by the first column, pages, rates worked out from summed
// base columns, the total grid under a detail grid and total rows kept in the grid itself.
#include "GridEnv.h"

#include "grid/mdlGridTotals.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

class GridTotals : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        // The table is created for every test in this fixture.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Sum (ID INTEGER PRIMARY KEY, Grp TEXT, Qty REAL, Price REAL, "
                                            "PreAmount REAL, IncAmount REAL, PerAmount REAL)")));
    }
    // PerAmount is always stored as 0, so any rate shown in the grid must come from the load.
    void add(int id, const QString &grp, double qty, double price = 0, double pre = 0, double inc = 0)
    {
        env.exec(QStringLiteral("Insert Into T_Sum (ID, Grp, Qty, Price, PreAmount, IncAmount, PerAmount) "
                                "Values (?, ?, ?, ?, ?, ?, 0)"),
                 {id, grp, qty, price, pre, inc});
    }
    // Columns Grp (text), Qty, Price, PreAmount, IncAmount, PerAmount (Double), Other (Double, no field).
    static void layout(FlexGrid &g)
    {
        // The first column has data type 8 and the others 5. "Other" has no field in T_Sum, so no
        // load ever fills it.
        const QStringList keys = {"Grp", "Qty", "Price", "PreAmount", "IncAmount", "PerAmount", "Other"};
        g.setCols(int(keys.size()) + 1);
        g.setRows(1);
        g.setFixedRows(1);
        for (int i = 0; i < keys.size(); ++i) {
            g.setColKey(i + 1, keys[i]);
            g.setColDataType(i + 1, i == 0 ? 8 : 5);
        }
    }
    // Ordering by ID keeps rows in insertion order, which the group and page checks depend on.
    std::shared_ptr<Recordset> all() { return gDbAdo->OpenRs(QStringLiteral("Select * From T_Sum Order By ID")); }
    static QStringList column(const FlexGrid &g, int c)
    {
        QStringList t;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            t << g.textMatrix(r, c);
        return t;
    }
};

TEST_F(GridTotals, SubtotalsAfterEveryGroupAndATotalOfTheSubtotals)
{
    // A has Qty 1 and 2, and B has Qty 3, 4 and 5, each priced 10. The expected subtotals are 3
    // and 12, and the total is 15, the sum of the subtotals.
    const char *groups[] = {"A", "A", "B", "B", "B"};
    for (int i = 0; i < 5; ++i)
        add(i + 1, QString::fromLatin1(groups[i]), i + 1, 10);
    FlexGrid g;
    layout(g);
    const QVariant r = mdlGridEx::LoadGridByRsSum(&g, all(), true, true, true, 0, 0, 0);
    EXPECT_EQ(r, QVariant(true));
    EXPECT_EQ(column(g, 1), QStringList({"A", "A", "小计：", "B", "B", "B", "小计：", "合计："}));
    EXPECT_EQ(column(g, 0), QStringList({"1", "2", "3", "4", "5", "6", "", ""}));
    EXPECT_EQ(column(g, 2), QStringList({"1", "2", "3", "3", "4", "5", "12", "15"}));
    EXPECT_EQ(column(g, 3).last(), QStringLiteral("50")); // the record loads sum unit prices too
    EXPECT_EQ(g.textMatrix(8, 7), QString());               // a column without a field stays empty
    // Row data 1 marks a subtotal row (row 3) and 0 a plain record row (row 4).
    EXPECT_EQ(g.rowData(3).number(), 1.0);
    EXPECT_EQ(g.rowData(4).number(), 0.0);
    EXPECT_EQ(g.mergeCells(), 5);
}

TEST_F(GridTotals, GroupsPagesAndClearing)
{
    struct Case {
        const char *what;
        QStringList groups;
        int page, pageSize;
        bool clear;
        int preRows;
        QStringList firstColumn;
    } cases[] = {
        {"case makes groups", {"abc", "ABC", "ABC"}, 0, 0, true, 0, {"abc", "小计：", "ABC", "ABC", "小计：", "合计："}},
        {"rows already there join the first group", {"A", "B"}, 0, 0, false, 1, {"old", "A", "小计：", "B", "小计：", "合计："}},
        {"page 2 of 2", {"A", "A", "B", "B", "C"}, 2, 2, true, 0, {"B", "B", "小计：", "合计："}},
        {"page size 1 skips page-1 records and reads on", {"A", "B", "C"}, 2, 1, true, 0,
         {"B", "小计：", "C", "小计：", "合计："}},
    };
    // Case 1: grouping is case-sensitive, so "abc" and "ABC" form separate groups. Case 2: without
    // clearing, the "old" row stays and joins the first group. Case 4: page 2 of size 1 skips one
    // record and then reads to the end.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From T_Sum"));
        for (int i = 0; i < c.groups.size(); ++i)
            add(i + 1, c.groups[i], 1);
        FlexGrid g;
        layout(g);
        for (int i = 0; i < c.preRows; ++i) {
            g.setRows(g.rows() + 1);
            g.setTextMatrix(g.rows() - 1, 1, QStringLiteral("old"));
            g.setTextMatrix(g.rows() - 1, 2, QStringLiteral("5"));
        }
        EXPECT_EQ(mdlGridEx::LoadGridByRsSum(&g, all(), true, true, c.clear, 1, c.page, c.pageSize), QVariant(true));
        EXPECT_EQ(column(g, 1), c.firstColumn);
        EXPECT_EQ(g.mergeCells(), 3);
    }
    // Pages of ten over 35 records, without subtotals.
    env.exec(QStringLiteral("Delete From T_Sum"));
    // Qty equals the ID, so the first Qty shows which record a page starts at. Page 3 of size 10
    // starts at 21. Page 0 reads all 35. Page 4 holds the last five, starting at 31.
    for (int i = 1; i <= 35; ++i)
        add(i, QStringLiteral("G"), i);
    struct PageCase {
        int page, size, rows;
        const char *first;
    } pages[] = {{3, 10, 10, "21"}, {0, 0, 35, "1"}, {3, 1, 33, "3"}, {4, 10, 5, "31"}};
    for (const PageCase &p : pages) {
        SCOPED_TRACE(std::to_string(p.page) + "/" + std::to_string(p.size));
        FlexGrid g;
        layout(g);
        mdlGridEx::LoadGridByRsSum(&g, all(), false, false, true, 0, p.page, p.size);
        // The one header row is subtracted to get the data rows.
        EXPECT_EQ(g.rows() - 1, p.rows);
        EXPECT_EQ(g.textMatrix(1, 2), QString::fromLatin1(p.first));
    }
}

TEST_F(GridTotals, EmptySetAndRates)
{
    FlexGrid g;
    layout(g);
    g.setRows(3);
    // Even with rows already in the grid, an empty set returns an invalid QVariant and cuts the
    // grid back to its header row.
    EXPECT_FALSE(mdlGridEx::LoadGridByRsSum(&g, all(), false, true, true, 0, 0, 0).isValid());
    EXPECT_EQ(g.rows(), 1);

    struct Case {
        const char *what;
        double pre1, inc1, pre2, inc2;
        const char *perAmount;
    } cases[] = {
        {"previous total 0", 0, 5, 0, 7, "100"},
        {"200 and 50", 150, 30, 50, 20, "25"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From T_Sum"));
        add(1, QStringLiteral("A"), 1, 0, c.pre1, c.inc1);
        add(2, QStringLiteral("A"), 1, 0, c.pre2, c.inc2);
        FlexGrid r;
        layout(r);
        EXPECT_EQ(mdlGridEx::LoadGridByRsSum(&r, all(), false, true, true, 0, 0, 0), QVariant(true));
        // Row 3 is the total row after the two records, since no subtotals are asked for.
        EXPECT_EQ(r.textMatrix(3, 6), QString::fromLatin1(c.perAmount));
    }
}

TEST_F(GridTotals, ProfitRateIsLeftEmptyWithoutSales)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_LR (ID INTEGER PRIMARY KEY, SumLR REAL, SumRealPrice REAL, PerSumLR REAL)")));
    struct Case {
        double lr1, real1, lr2, real2;
        const char *rate;
    } cases[] = {{10, 100, 30, 100, "20"}, {10, 0, 30, 0, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        env.exec(QStringLiteral("Delete From T_LR"));
        env.exec(QStringLiteral("Insert Into T_LR Values (1, ?, ?, 50), (2, ?, ?, 70)"), {c.lr1, c.real1, c.lr2, c.real2});
        FlexGrid g;
        g.setCols(4);
        g.setRows(1);
        g.setFixedRows(1);
        const QStringList keys = {"SumLR", "SumRealPrice", "PerSumLR"};
        for (int i = 0; i < 3; ++i) {
            g.setColKey(i + 1, keys[i]);
            g.setColDataType(i + 1, 5);
        }
        EXPECT_EQ(mdlGridEx::LoadGridByRsSum(&g, gDbAdo->OpenRs(QStringLiteral("Select * From T_LR")), false, true, true,
                                             0, 0, 0),
                  QVariant(true));
        EXPECT_EQ(g.textMatrix(3, 3), QString::fromLatin1(c.rate));
    }
}

TEST_F(GridTotals, TotalGridUnderADetailGrid)
{
    const QStringList keys = {"Name", "Qty", "CJPrice", "SumLR", "SumCost", "SumLRRate"};
    FlexGrid detail, total;
    for (FlexGrid *g : {&detail, &total}) {
        g->setCols(int(keys.size()) + 1);
        for (int i = 0; i < keys.size(); ++i) {
            g->setColKey(i + 1, keys[i]);
            // Both grids share the keys. Name has type 8, Qty type 3 and the rest type 5.
            g->setColDataType(i + 1, i == 0 ? 8 : (i == 1 ? 3 : 5));
        }
    }
    detail.setRows(1);
    detail.setFixedRows(1);
    total.setRows(1);
    // The total grid has no header row, so its row 0 holds the sums.
    total.setFixedRows(0);
    detail.setColWidth(0, 600);

    // With no detail rows yet, the number columns must show 0 and the Name column stays empty.
    mdlGridEx::GridCalcSum(&detail, &total);
    // no data rows: zeros under the numbers, no caption, nothing under a text column
    EXPECT_EQ(total.textMatrix(0, 1), QString());
    EXPECT_EQ(total.textMatrix(0, 2), QStringLiteral("0"));
    EXPECT_EQ(total.textMatrix(0, 6), QStringLiteral("0"));

    struct Row {
        const char *qty, *price, *lr, *cost, *rate;
    } rows[] = {{"1,234.50", "7", "10", "0", "12"}, {"2", "8", "20", "0", "30"}};
    for (const Row &r : rows) {
        detail.setRows(detail.rows() + 1);
        const int n = detail.rows() - 1;
        const char *cells[] = {r.qty, r.price, r.lr, r.cost, r.rate};
        for (int i = 0; i < 5; ++i)
            detail.setTextMatrix(n, i + 2, QString::fromLatin1(cells[i]));
    }
    // Calling twice must give the same results, which shows a second call does not add onto the
    // first call's totals.
    for (int call = 0; call < 2; ++call) { // repeated calls give plain sums
        SCOPED_TRACE(call);
        mdlGridEx::GridCalcSum(&detail, &total);
        EXPECT_EQ(total.textMatrix(0, 1), QStringLiteral("合计："));
        EXPECT_EQ(total.textMatrix(0, 2), QStringLiteral("3")); // "1,234.50" reads as 1
        EXPECT_EQ(total.textMatrix(0, 3), QStringLiteral("0")); // a unit price is never summed
        EXPECT_EQ(total.textMatrix(0, 4), QStringLiteral("30"));
        EXPECT_EQ(total.textMatrix(0, 6), QString());          // no cost: no rate, not a sum of rates
        // The total grid takes the fixed column width of the detail grid, within 15.
        EXPECT_NEAR(total.colWidth(0), 600, 15);
    }
    detail.setTextMatrix(1, 5, QStringLiteral("60"));
    mdlGridEx::GridCalcSum(&detail, &total);
    // With cost 60 in row 1, the rate is 30 / 60 × 100 = 50.
    EXPECT_EQ(total.textMatrix(0, 6), QStringLiteral("50"));
}

TEST_F(GridTotals, TotalRowsInTheGridItself)
{
    FlexGrid g;
    layout(g);
    g.setRows(3);
    g.setTextMatrix(1, 2, QStringLiteral("4"));
    g.setTextMatrix(2, 2, QStringLiteral("6"));
    g.setTextMatrix(1, 3, QStringLiteral("9")); // Price: a unit price
    mdlGridEx::GridCalcSumRowEx(&g);
    // A second call replaces the total row instead of adding another, so the grid stays at four
    // rows. The Price column shows 0 because a unit price is not summed.
    mdlGridEx::GridCalcSumRowEx(&g);
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("合计："));
    EXPECT_EQ(g.textMatrix(3, 2), QStringLiteral("10"));
    EXPECT_EQ(g.textMatrix(3, 3), QStringLiteral("0"));
    EXPECT_TRUE(g.isSubtotal(3));

    FlexGrid h;
    layout(h);
    h.setRows(3);
    h.setTextMatrix(1, 2, QStringLiteral("4"));
    h.setTextMatrix(2, 2, QStringLiteral("6"));
    // Row data 1 marks row 2 as a subtotal row. With these arguments only such rows are summed,
    // giving 6 rather than 10.
    h.setRowData(2, lw::ui::FlexRowData::fromNumber(1));
    mdlGridEx::GridCalcSumRow(&h, true, true);
    EXPECT_EQ(h.textMatrix(3, 2), QStringLiteral("6")); // subtotal rows only

    add(1, QStringLiteral("A"), 2);
    FlexGrid k;
    layout(k);
    k.setRows(3);
    k.setTextMatrix(1, 2, QStringLiteral("4"));
    k.setTextMatrix(2, 7, QStringLiteral("5"));
    // The total columns come from the fields of the set, but the values are the grid's own: Qty
    // totals 4 from the grid, not the record's 2.
    mdlGridEx::GridCalcSumRowByRs(&k, all(), false);
    EXPECT_EQ(k.textMatrix(3, 2), QStringLiteral("4"));
    EXPECT_EQ(k.textMatrix(3, 7), QString()); // Other is no field of the set
}

} // namespace
