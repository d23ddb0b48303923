// Goods lines in keyed grids: writing a line with its row number and marking colours, refreshing the derived
// cells, reading rows back, and loading a grid from a query.
#include "GoodsEnv.h"

#include "core/mdlAccountParm.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

namespace {

using lw::ui::FlexCellProp;
using lw::ui::FlexGrid;

// Column 0 has no key and is where rows show their number. Keys start at column 1, under one
// heading row followed by dataRows data rows.
void goodsGridLayout(FlexGrid &g, const QStringList &keys, int dataRows = 3)
{
    g.setCols(int(keys.size()) + 1);
    g.setFixedRows(1);
    g.setRows(1 + dataRows);
    for (int i = 0; i < keys.size(); ++i)
        g.setColKey(i + 1, keys[i]);
}

// Finds the column by its key, so the checks do not depend on where a column stands.
QString goodsCell(const FlexGrid &g, int r, const char *key)
{
    return g.textMatrix(r, g.colIndex(QString::fromLatin1(key)));
}

// Reads a cell's background colour as a number. Cells that were never coloured read 0, as the
// saved-line cases expect.
quint32 goodsBack(const FlexGrid &g, int r, int c)
{
    return g.cell(FlexCellProp::BackColor, r, c).toUInt();
}

class GoodsGrid : public lwtest::GoodsEnv {
protected:
    void SetUp() override
    {
        lwtest::GoodsEnv::SetUp();
        if (!ready())
            return;
        // gMoneyLen is a global. Tests start at 2 decimals, and TearDown puts 2 back after a test
        // that sets it to 0.
        gMoneyLen = 2;
    }
    void TearDown() override { gMoneyLen = 2; }
};

TEST_F(GoodsGrid, WritingALineWithKeysPresentAndAbsent)
{
    FlexGrid g;
    goodsGridLayout(g, {"Code", "Amount", "Remark"}, 5);
    // A null line is refused and the row is left alone: it gets no line object and no row number.
    EXPECT_FALSE(mdlMtl::UpdateMtlToGrid(g, nullptr, 1, true));
    EXPECT_FALSE(g.rowData(1).object<clsMtl>());
    EXPECT_TRUE(g.textMatrix(1, 0).isEmpty());

    auto line = std::make_shared<clsMtl>();
    line->Code = QStringLiteral("A1");
    line->SetAmount(2.5);
    // Writing a line stores it as the row's object, puts the row number in column 0 and fills
    // every keyed cell it has. Remark stays empty because the line has none.
    EXPECT_TRUE(mdlMtl::UpdateMtlToGrid(g, line, 5, true));
    EXPECT_EQ(g.rowData(5).object<clsMtl>(), line);
    EXPECT_EQ(g.textMatrix(5, 0), QStringLiteral("5"));
    EXPECT_EQ(goodsCell(g, 5, "Code"), QStringLiteral("A1"));
    EXPECT_EQ(goodsCell(g, 5, "Amount"), QStringLiteral("2.5"));
    EXPECT_TRUE(goodsCell(g, 5, "Remark").isEmpty());
    EXPECT_FALSE(mdlMtl::UpdateMtlToGrid(g, line, 0, true)); // a heading row is no line's row
    // With 5 data rows the rows run 0 to 5, so 6 is past the end.
    EXPECT_FALSE(mdlMtl::UpdateMtlToGrid(g, line, 6, true));
}

// Columns 1 and 3 must carry the same colour as each other. The last column is coloured only when
// a stored line has been edited, and that case paints the unsaved colour over the returned one. A
// negative amount or a TDFlag gives the returned colour, and an unsaved line gives the unsaved
// colour.
TEST_F(GoodsGrid, MarkingColours)
{
    struct Case {
        const char *name;
        bool saved;
        double amount;
        int tdFlag, editFlag;
        quint32 first, last; // column 1 and the last column
    } cases[] = {
        {"new line", false, 3, 0, 0, mdlMtl::kMtlColorUnsaved, 0},
        {"saved line", true, 3, 0, 0, 0, 0},
        {"negative quantity", true, -2, 0, 0, mdlMtl::kMtlColorReturned, 0},
        {"returned new line", false, 3, 1, 0, mdlMtl::kMtlColorReturned, 0},
        {"edited stored line: whole row", true, -2, 0, 1, mdlMtl::kMtlColorUnsaved, mdlMtl::kMtlColorUnsaved},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        goodsGridLayout(g, {"Code", "Amount", "Unit", "Remark", "Memos"}, 1);
        auto line = std::make_shared<clsMtl>();
        line->IsSaved = c.saved;
        line->SetAmount(c.amount);
        line->TDFlag = c.tdFlag;
        line->EditFlag = c.editFlag;
        ASSERT_TRUE(mdlMtl::UpdateMtlToGrid(g, line, 1, false));
        EXPECT_EQ(goodsBack(g, 1, 1), c.first);
        EXPECT_EQ(goodsBack(g, 1, 3), c.first);
        EXPECT_EQ(goodsBack(g, 1, 5), c.last);
        line->IsSaved = true; // colours are only ever set: a green row stays green
        line->EditFlag = 0;
        ASSERT_TRUE(mdlMtl::UpdateMtlToGrid(g, line, 1, false));
        // Only cases without the returned marks are checked after the second write.
        if (c.amount >= 0 && c.tdFlag == 0) {
            EXPECT_EQ(goodsBack(g, 1, 1), c.first);
        }
    }
}

TEST_F(GoodsGrid, DerivedCellsAndStockTakeColumns)
{
    FlexGrid g;
    goodsGridLayout(g, {"Amount", "Price", "SumCess", "SumP", "QMAmount", "UBAmount", "UAmount1", "UAmount2",
                        "UPrice1", "SumHK", "SumLRRate", "PerJS"},
                    1);
    auto line = std::make_shared<clsMtl>();
    // After the refresh, 257 splits into UAmount2 2, UAmount1 5 and UBAmount 7, that is 2 × 100 +
    // 5 × 10 + 7. QMAmount 13 is PDAmount 270 less the amount 257.
    line->SetFZUnit(QStringLiteral("箱=10=100"));
    line->SetAmount(257);
    line->SetCJPrice(0.012345678);
    line->Cess = 17;
    line->PDAmount = 270;
    ASSERT_TRUE(mdlMtl::UpdateMtlToGrid(g, line, 1, false));
    // Before any refresh, Price is written at full precision: 0.012345678 × 1.17 = 0.01444444326.
    EXPECT_EQ(goodsCell(g, 1, "Price"), QStringLiteral("0.01444444326"));
    EXPECT_EQ(goodsCell(g, 1, "QMAmount"), QStringLiteral("13"));
    EXPECT_EQ(goodsCell(g, 1, "PerJS"), QStringLiteral("257"));
    EXPECT_EQ(goodsCell(g, 1, "UAmount2"), QStringLiteral("0")); // W writes the split as it stands

    // The refresh rounds Price to 4 decimals and money to gMoneyLen. 257 × 0.012345678 = 3.1728;
    // times 0.17 this is 0.5394, and times 1.17 it is 3.7122. The refresh also sets
    // IsNeedCalcUnit.
    mdlMtl::UpdateTailGridByRow(g, 1);
    EXPECT_EQ(goodsCell(g, 1, "Price"), QStringLiteral("0.0144"));
    EXPECT_EQ(goodsCell(g, 1, "SumCess"), QStringLiteral("0.54"));  // 0.5394...
    EXPECT_EQ(goodsCell(g, 1, "SumP"), QStringLiteral("3.71"));     // 3.7122...
    EXPECT_EQ(goodsCell(g, 1, "UAmount2"), QStringLiteral("2"));
    EXPECT_EQ(goodsCell(g, 1, "UAmount1"), QStringLiteral("5"));
    EXPECT_EQ(goodsCell(g, 1, "UBAmount"), QStringLiteral("7"));
    EXPECT_TRUE(line->IsNeedCalcUnit);

    // Money decimals follow the parameter, halves to even.
    gMoneyLen = 0;
    line->SetFZUnit(QStringLiteral("箱=0=0"));
    line->Cess = 0;
    line->SetAmount(5);
    line->SetCJPrice(0.5);
    mdlMtl::UpdateTailGridByRow(g, 1);
    EXPECT_EQ(goodsCell(g, 1, "SumP"), QStringLiteral("2"));
}

TEST_F(GoodsGrid, DerivedCellsFollowALayoutChange)
{
    // The columns of the derived cells are looked up once per layout: a grid whose columns move, or
    // another grid, must not be written through the columns of the one before.
    auto line = std::make_shared<clsMtl>();
    line->SetAmount(3);
    line->SetCJPrice(2);
    FlexGrid g;
    goodsGridLayout(g, {"Amount", "SumP", "Remark"}, 1);
    // The line is attached as row data without being written, so only the refresh can fill SumP: 3
    // × 2 = 6.
    g.setRowData(1, lw::ui::FlexRowData::fromObject(line));
    mdlMtl::UpdateTailGridByRow(g, 1);
    EXPECT_EQ(goodsCell(g, 1, "SumP"), QStringLiteral("6"));

    // After the move, SumP must follow its key to the new column (4 × 2 = 8), and the Remark text
    // must stay where it is.
    g.setColPosition(2, 3); // SumP moves to the end, Remark before it
    g.setTextMatrix(1, g.colIndex(u"Remark"), QStringLiteral("备注"));
    line->SetAmount(4);
    mdlMtl::UpdateTailGridByRow(g, 1);
    EXPECT_EQ(goodsCell(g, 1, "SumP"), QStringLiteral("8"));
    EXPECT_EQ(goodsCell(g, 1, "Remark"), QStringLiteral("备注"));

    // In this second grid Remark is column 1 with its own text. The refresh must write by this
    // grid's keys and leave that text alone.
    FlexGrid other;
    goodsGridLayout(other, {"Remark", "Amount", "SumP"}, 1);
    other.setTextMatrix(1, 1, QStringLiteral("留着"));
    other.setRowData(1, lw::ui::FlexRowData::fromObject(line));
    mdlMtl::UpdateTailGridByRow(other, 1);
    EXPECT_EQ(goodsCell(other, 1, "SumP"), QStringLiteral("8"));
    EXPECT_EQ(goodsCell(other, 1, "Remark"), QStringLiteral("留着"));
}

// A batch number that begins with a date gives the production date, and UseDate adds that many
// months to it. January 31st plus one month ends on 2024-02-29. A typed expiry that is not a date
// leaves the cell as it was and logs one line.
TEST_F(GoodsGrid, ExpiryDateFromTheBatchNumber)
{
    struct Case {
        const char *name;
        const char *pihao;
        int useDate;
        const char *expBefore;
        const char *expAfter;
        bool logged;
    } cases[] = {
        {"one month from January 31st ends in February", "20240131X", 1, "", "2024-02-29", false},
        {"no shelf life: the production date", "20240131X", 0, "", "2024-01-31", false},
        {"a batch number of 7 characters leaves the date", "2024013", 1, "2030-01-01", "2030-01-01", false},
        {"no date in the batch number keeps a date", "ABCDEFGH", 1, "2020-05-01", "2020-05-01", false},
        {"a date before 1901 is no expiry", "ABCDEFGH", 1, "1900-12-31", "", false},
        {"no expiry at all is no error and shows none", "ABCDEFGH", 1, "", "", false},
        {"blanks are no expiry either", "ABCDEFGH", 1, "  ", "", false},
        {"a typed expiry that is not a date is logged", "ABCDEFGH", 1, "2024-13-45", "old", true},
        {"a typed word is no date", "ABCDEFGH", 0, "soon", "old", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FlexGrid g;
        goodsGridLayout(g, {"PiHao", "ExpDate"}, 1);
        // The cell is preset to "old", so a case can tell a cell the refresh wrote from one it
        // left alone.
        g.setTextMatrix(1, 2, QStringLiteral("old"));
        auto line = std::make_shared<clsMtl>();
        line->PiHao = QString::fromLatin1(c.pihao);
        line->UseDate = c.useDate;
        line->ExpDate = QString::fromLatin1(c.expBefore);
        g.setRowData(1, lw::ui::FlexRowData::fromObject(line));
        const int logged = int(env.logLines().size());
        mdlMtl::UpdateTailGridByRow(g, 1);
        EXPECT_EQ(g.textMatrix(1, 2), QString::fromLatin1(c.expAfter));
        EXPECT_EQ(int(env.logLines().size()), logged + (c.logged ? 1 : 0));
    }

    FlexGrid bare; // a row without a line object: logged with its row number
    goodsGridLayout(bare, {"Amount"}, 1);
    const int logged = int(env.logLines().size());
    mdlMtl::UpdateTailGridByRow(bare, 1);
    ASSERT_EQ(int(env.logLines().size()), logged + 1);
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("mdlMtlUpdateTailGridByRow(1)")))
        << env.logLines().last().toStdString();
}

TEST_F(GoodsGrid, DerivedCellsOfManyRowsAsRowByRow)
{
    // A loaded grid refreshes all its rows at once: the same cells as one row at a time, rows without a
    // line passed over without a log, a failing row logged while the rows after it are still written.
    const QStringList keys = {"Amount", "Price", "SumCess", "SumP", "UBAmount", "UAmount1", "SumHK", "ExpDate"};
    // Lines go in rows 1, 3 and 4, scaled by the row number. Row 2 has no line and holds "kept".
    // Row 3 has no date in its batch number and a typed expiry that is not a date, so it is the
    // one row that fails.
    const auto fill = [&keys](FlexGrid &g) {
        goodsGridLayout(g, keys, 4);
        for (int r : {1, 3, 4}) {
            auto line = std::make_shared<clsMtl>();
            line->SetFZUnit(QStringLiteral("箱=10=100"));
            line->SetAmount(257.0 * r);
            line->SetCJPrice(0.012345678 * r);
            line->Cess = 17;
            line->PiHao = r == 3 ? QStringLiteral("ABCDEFGH") : QStringLiteral("20240131X");
            if (r == 3)
                line->ExpDate = QStringLiteral("2024-13-45"); // row 3: a typed expiry that is no date
            line->UseDate = 1;
            g.setRowData(r, lw::ui::FlexRowData::fromObject(line));
        }
        g.setTextMatrix(2, 1, QStringLiteral("kept"));
    };
    FlexGrid one, all;
    fill(one);
    fill(all);
    // The reference grid is refreshed one row at a time, and only the rows that hold a line.
    for (int r = 1; r <= 4; ++r)
        if (one.rowData(r).object<clsMtl>())
            mdlMtl::UpdateTailGridByRow(one, r);
    const int logged = int(env.logLines().size());
    // The range 0 to 99 runs past both ends of the five-row grid. The result must still match the
    // reference cell for cell, in text and in number, with exactly one log line, which names row
    // 3.
    mdlMtl::UpdateTailGridRows(all, 0, 99);
    ASSERT_EQ(int(env.logLines().size()), logged + 1);
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("UpdateTailGridRows(3)"))) << env.logLines().last().toStdString();
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= int(keys.size()); ++c) {
            SCOPED_TRACE(testing::Message() << "row " << r << " " << keys[c - 1].toStdString());
            EXPECT_EQ(all.textMatrix(r, c), one.textMatrix(r, c));
            EXPECT_DOUBLE_EQ(all.numberMatrix(r, c), one.numberMatrix(r, c));
        }
    EXPECT_EQ(all.textMatrix(2, 1), QStringLiteral("kept"));
    EXPECT_EQ(goodsCell(all, 4, "SumP"), QStringLiteral("59.4")); // 1028 x 0.0494 x 1.17 = 59.3955
    // Row 4's batch number gives the same expiry as row 1: 2024-01-31 plus one month.
    EXPECT_EQ(goodsCell(all, 4, "ExpDate"), QStringLiteral("2024-02-29"));
}

// Reading a row back shows which cells are used. Code comes from CLCode, not Code, and OrderNo is
// the row number, not the cell. CJPrice is OriginPrice × Agio = 10 × 0.9, not the CJPrice cell.
// AgioFlag 1.5 rounds to 2, and empty UseDate and letters in Amount read as 0.
TEST_F(GoodsGrid, ReadingRowsBack)
{
    FlexGrid g;
    goodsGridLayout(g, {"ID", "OrderNo", "Code", "CLCode", "CLName", "Name", "Price", "OriginPrice", "CJPrice",
                        "Agio", "AgioFlag", "UseDate", "Amount", "Cess", "Remark"},
                    3);
    // The ID cell holds "0", and the line keeps its ID 44.
    const QStringList cells = {"0", "7", "C", "L", "CN", "N", "12.5", "10", "8", "0.9", "1.5", "", "abc", "", "r"};
    for (int i = 0; i < cells.size(); ++i)
        g.setTextMatrix(3, i + 1, cells[i]);
    clsMtl m;
    m.ID = 44;
    m.UseDate = 9;
    m.SetAmount(5);
    mdlMtl::UpdateGridRowToMtl(g, 3, m);
    EXPECT_EQ(m.ID, 44);
    EXPECT_EQ(m.OrderNo, 3);
    EXPECT_EQ(m.Code, QStringLiteral("L"));
    EXPECT_EQ(m.name, QStringLiteral("N"));
    EXPECT_DOUBLE_EQ(m.SalePrice, 12.5);
    EXPECT_DOUBLE_EQ(m.OriginPrice(), 10);
    EXPECT_DOUBLE_EQ(m.Agio(), 0.9);
    EXPECT_DOUBLE_EQ(m.CJPrice(), 9);
    EXPECT_DOUBLE_EQ(m.Price(), 9); // not read: it follows CJPrice and Cess
    EXPECT_EQ(m.AgioFlag, 2);
    EXPECT_EQ(m.UseDate, 0);
    EXPECT_DOUBLE_EQ(m.Amount(), 0); // letters read as 0
    EXPECT_EQ(m.Remark, QStringLiteral("r"));

    // Only a positive ID replaces the line's ID; -3 and "x" keep 44. AgioFlag rounds halves to
    // even: 2.5 gives 2 and 3.5 gives 4, and empty gives 0.
    struct Case {
        const char *id, *agioFlag;
        int wantId, wantFlag;
    } cases[] = {{"12", "2.5", 12, 2}, {"-3", "", 44, 0}, {"x", "3.5", 44, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        g.setTextMatrix(2, 1, QString::fromLatin1(c.id));
        g.setTextMatrix(2, 11, QString::fromLatin1(c.agioFlag));
        clsMtl r;
        r.ID = 44;
        mdlMtl::UpdateGridRowToMtl(g, 2, r);
        EXPECT_EQ(r.ID, c.wantId);
        EXPECT_EQ(r.AgioFlag, c.wantFlag);
    }

    const int logged = int(env.logLines().size());
    clsMtl outside;
    outside.Code = QStringLiteral("keep");
    // Row 9 is past the last row: the line is left unchanged and one line is logged.
    mdlMtl::UpdateGridRowToMtl(g, 9, outside);
    EXPECT_EQ(outside.Code, QStringLiteral("keep"));
    EXPECT_EQ(int(env.logLines().size()), logged + 1);
}

// The short reading takes keys in a fixed order and stops at the first key the grid lacks. Here
// Unit is missing, so ProductArea and UseDate are not read even though their columns exist.
// OrderNo is again the row number, and the log names the row.
TEST_F(GoodsGrid, ShortReadingNeedsItsKeys)
{
    FlexGrid g;
    goodsGridLayout(g, {"Code", "Name", "CJPrice", "Amount", "Agio", "JF", "XHType", "ProductArea", "UseDate"}, 2);
    const QStringList cells = {"A1", "螺丝", "8", "3", "0.5", "2", "M8", "上海", "6"};
    for (int i = 0; i < cells.size(); ++i)
        g.setTextMatrix(2, i + 1, cells[i]);
    clsMtl m;
    m.Unit = QStringLiteral("个");
    m.ProductArea = QStringLiteral("旧");
    m.UseDate = 1;
    const int logged = int(env.logLines().size());
    mdlMtl::UpdateGridRowToMtlEx(g, 2, m);
    EXPECT_EQ(m.Code, QStringLiteral("A1"));
    EXPECT_EQ(m.name, QStringLiteral("螺丝"));
    EXPECT_EQ(m.OrderNo, 2);
    EXPECT_DOUBLE_EQ(m.Amount(), 3);
    EXPECT_DOUBLE_EQ(m.Agio(), 0.5);
    EXPECT_DOUBLE_EQ(m.CJPrice(), 4); // deal price 8 makes the list price 8, then the discount halves it
    EXPECT_DOUBLE_EQ(m.JF, 2);
    EXPECT_EQ(m.XHType, QStringLiteral("M8"));
    EXPECT_EQ(m.Unit, QStringLiteral("个")); // the missing key ends the reading
    EXPECT_EQ(m.ProductArea, QStringLiteral("旧"));
    EXPECT_EQ(m.UseDate, 1);
    ASSERT_EQ(int(env.logLines().size()), logged + 1);
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("mdlMtlUpdateGridRowToMtlEx(2)")));
}

TEST_F(GoodsGrid, LoadingAGridFromAQuery)
{
    // Three goods are stored in Pub_CJB, and the query reads them back through v_PubCJB in
    // descending code order: G3, G2, G1.
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, SalePrice, CJPrice, OriginPrice, "
                                            "Agio, Amount) Values (?, ?, ?, ?, ?, ?, 1, ?)"),
                             {i, QStringLiteral("G%1").arg(i), QStringLiteral("货%1").arg(i), 10 * i, 5 * i, 5 * i,
                              i}));
    FlexGrid g;
    goodsGridLayout(g, {"Code", "Name", "CJPrice", "Amount", "SumP"}, 6);
    // Row 2 holds a line before loading. The six rows are replaced by exactly the three loaded
    // lines.
    g.setRowData(2, lw::ui::FlexRowData::fromObject(std::make_shared<clsMtl>()));
    // Loading leaves redraw on and row 1 current. Each line is marked saved, gets its row number,
    // has no colour, and has no derived cells filled.
    EXPECT_TRUE(mdlMtl::LoadMtlRsToGrid(g, gDbAdo, QStringLiteral("Select * From v_PubCJB Order By Code Desc")));
    EXPECT_TRUE(g.redraw());
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.row(), 1);
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const auto line = g.rowData(r).object<clsMtl>();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->IsSaved);
        EXPECT_EQ(g.textMatrix(r, 0), QString::number(r));
        EXPECT_EQ(goodsCell(g, r, "Code"), QStringLiteral("G%1").arg(4 - r));
        EXPECT_EQ(goodsCell(g, r, "CJPrice"), QString::number(5 * (4 - r)));
        EXPECT_TRUE(goodsCell(g, r, "SumP").isEmpty()); // no refresh of derived cells
        EXPECT_EQ(goodsBack(g, r, 1), 0u);
    }

    // A query with no rows and a statement that fails both return false and leave only the heading
    // row, with redraw back on. Only the failing statement logs a line.
    struct Case {
        const char *name;
        const char *sql;
        bool logged;
    } cases[] = {
        {"no rows", "Select * From v_PubCJB Where Code='none'", false},
        {"a statement that fails", "Select * From NoSuchTable", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int logged = int(env.logLines().size());
        EXPECT_FALSE(mdlMtl::LoadMtlRsToGrid(g, gDbAdo, QString::fromLatin1(c.sql)));
        EXPECT_EQ(g.rows(), 1);
        EXPECT_TRUE(g.redraw());
        EXPECT_EQ(int(env.logLines().size()), logged + (c.logged ? 1 : 0));
    }
}

} // namespace
