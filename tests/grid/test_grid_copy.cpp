// Copying selected rows into a destination grid as goods lines, and the goods-line procedures it uses.
#include "GridEnv.h"

#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "hospitality/mdlHotelGrid.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// Four goods A1 to A4 are added to Pub_CJB before each test; the GoodsLineFromTheGoodsView cases
// show that side 1 reads BuyPrice (A1: 2.5) and side 2 reads SalePrice (A1: 4).
class GridCopy : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        for (const auto &g : {QStringList{"1", "A1", "螺丝", "2.5", "4"}, QStringList{"2", "A2", "螺母", "1", "3"},
                              QStringList{"3", "A3", "垫片", "0.5", "1"}, QStringList{"4", "A4", "扳手", "20", "30"}})
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, BuyPrice, SalePrice) "
                                                "Values (?, ?, ?, ?, ?)"),
                                 {g[0].toInt(), g[1], g[2], g[3].toDouble(), g[4].toDouble()}));
    }
    // Keys start at column 1 and rows[r] goes to grid row r + 1 below the one fixed row; selection
    // mode 3 lets the tests select rows one by one with setIsSelected.
    static void fill(FlexGrid &g, const QStringList &keys, const QList<QStringList> &rows)
    {
        g.setCols(int(keys.size()) + 1);
        g.setRows(1 + int(rows.size()));
        g.setFixedRows(1);
        g.setSelectionMode(3);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g.setTextMatrix(r + 1, c + 1, rows[r][c]);
    }
    // Reads the keyed column of every non-fixed row, top down, as the list the tests compare.
    static QStringList cells(const FlexGrid &g, const QString &key)
    {
        QStringList t;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            t << g.textMatrix(r, g.colIndex(key));
        return t;
    }
};

TEST_F(GridCopy, GoodsLinesWithMissingAndDuplicateCodes)
{
    FlexGrid src;
    // Source rows cover a known code with a price, a code the destination already holds (A2), an
    // unknown code wrapped in whitespace and CRLF, a lower-case code, and a code with a trailing
    // newline.
    fill(src, {"Code", "Amount", "Price", "Remark"},
         {{"A1", "2", "9.5", "急"}, {"A2", "1", "", ""}, {" ZZ\r\n", "1", "", ""}, {"a4", "3", "", "x"},
          {"A3\n", "5", "1.25", ""}});
    for (int r = 1; r <= 5; ++r)
        src.setIsSelected(r, true);
    FlexGrid dst;
    fill(dst, {"ID", "Code", "Name", "Amount", "Price", "Remark"}, {{"7", "A2", "螺母", "1", "1", ""}});

    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    mdlHotel::GridCopySrcToDst(&src, &dst, 1, QString(), 0, 0, 1);

    // One information box gathers the whole result: three imported, the unknown code and the
    // duplicate, both shown trimmed.
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbInformation);
    EXPECT_EQ(msg.last().text, QStringLiteral("成功导入3条记录!\r以下编码 ZZ 在系统中的基本商品资料不存在，无法导入!"
                                              "\r以下编码 A2 已经存在，不能重复导入!"));
    // New lines are appended after the destination's existing row in source order, with A2 skipped
    // and a4 matched to A4.
    EXPECT_EQ(cells(dst, QStringLiteral("Code")), (QStringList{"A2", "A1", "A4", "A3"}));
    EXPECT_EQ(cells(dst, QStringLiteral("Name")), (QStringList{"螺母", "螺丝", "扳手", "垫片"}));
    EXPECT_EQ(cells(dst, QStringLiteral("Amount")), (QStringList{"1", "2", "3", "5"}));
    // A source with a Price column sets the price, an empty cell to 0; the code is found without regard to case.
    EXPECT_EQ(cells(dst, QStringLiteral("Price")), (QStringList{"1", "9.5", "0", "1.25"}));
    EXPECT_EQ(cells(dst, QStringLiteral("Remark")), (QStringList{"", "急", "x", ""}));
    // The existing row keeps ID 7; with no table given, each new row gets -1.
    EXPECT_EQ(cells(dst, QStringLiteral("ID")), (QStringList{"7", "-1", "-1", "-1"}));
    // Rows 2 to 4 each carry a clsMtl object whose Code matches the row's Code cell.
    for (int r = 2; r <= 4; ++r) {
        SCOPED_TRACE(r);
        const auto line = dst.rowData(r).object<clsMtl>();
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Code, dst.textMatrix(r, 2));
    }
    EXPECT_FALSE(src.isSelected(3)); // the missing code: unselected and red
    EXPECT_EQ(src.cell(lw::ui::FlexCellProp::BackColor, 3, 1).toUInt(), 255u);
    // The duplicate row stays selected; only the row with the unknown code is unselected.
    EXPECT_TRUE(src.isSelected(2));
}

TEST_F(GridCopy, TemporaryIdsWithoutGoodsTable)
{
    // T_CopyLines gives the copy a table to read existing IDs from.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_CopyLines (ID INTEGER, ObjID INTEGER)")));
    // New IDs count down from one below the smaller of the table's least ID and 0: {5, 9} gives
    // -1, -2, -3; {-7, 3} gives -8, -9, -10; an empty table gives -1, -2, -3; with no table every
    // row is -1 and ObjID stays 0.
    struct Case {
        const char *name;
        QString table;
        QList<int> ids; // existing IDs of the table
        QStringList expected;
        qint64 objId;
    } cases[] = {
        {"smallest 5", QStringLiteral("T_CopyLines"), {5, 9}, {"-1", "-2", "-3"}, 42},
        {"smallest -7", QStringLiteral("T_CopyLines"), {-7, 3}, {"-8", "-9", "-10"}, 42},
        {"empty table", QStringLiteral("T_CopyLines"), {}, {"-1", "-2", "-3"}, 42},
        {"no table", QString(), {-7}, {"-1", "-1", "-1"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From T_CopyLines")));
        for (int id : c.ids)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_CopyLines (ID) Values (?)"), {id}));
        FlexGrid src;
        fill(src, {"Name", "Unit", "Note"}, {{"甲", "个", "n1"}, {"乙", "箱", "n2"}, {"丙", "米", "n3"}});
        for (int r = 1; r <= 3; ++r)
            src.setIsSelected(r, true);
        FlexGrid dst;
        fill(dst, {"ID", "Name", "Unit"}, {});
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // 42 is passed as the object id; the lines carry it as ObjID only when a table is given.
        mdlHotel::GridCopySrcToDst(&src, &dst, 0, c.table, 42, 0, 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("成功导入3条记录!"));
        EXPECT_EQ(cells(dst, QStringLiteral("ID")), c.expected);
        EXPECT_EQ(cells(dst, QStringLiteral("Name")), (QStringList{"甲", "乙", "丙"}));
        EXPECT_EQ(cells(dst, QStringLiteral("Unit")), (QStringList{"个", "箱", "米"}));
        const auto line = dst.rowData(3).object<clsMtl>();
        ASSERT_TRUE(line);
        // The last row's line object carries the same ID as its ID cell.
        EXPECT_EQ(QString::number(line->ID), c.expected[2]);
        EXPECT_EQ(line->ObjID, c.objId);
        EXPECT_EQ(line->Unit, QStringLiteral("米"));
    }
}

TEST_F(GridCopy, InsertAfterCurrentRowAndFailures)
{
    FlexGrid src;
    fill(src, {"CLCode", "Code"}, {{"A3", "A1"}});
    src.setIsSelected(1, true);
    FlexGrid dst;
    fill(dst, {"ID", "Code"}, {{"1", "x"}, {"2", "y"}});
    // With the current row at 1 and the sixth argument 1, the new line goes in just below row 1,
    // between x and y.
    dst.setRow(1);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    mdlHotel::GridCopySrcToDst(&src, &dst, 1, QString(), 0, 1, 0); // CLCode wins over Code
    EXPECT_EQ(cells(dst, QStringLiteral("Code")), (QStringList{"x", "A3", "y"}));

    // Nothing selected: no row and no message.
    FlexGrid none;
    fill(none, {"Code"}, {{"A1"}});
    // No source row is selected: dst keeps its header and three rows, and the message count stays
    // at 1.
    mdlHotel::GridCopySrcToDst(&none, &dst, 1, QString(), 0, 0, 0);
    EXPECT_EQ(dst.rows(), 4);
    EXPECT_EQ(msg.count(), 1);

    // A destination without an ID column cannot take lines made here: logged, nothing added, no message.
    FlexGrid noId;
    fill(noId, {"Code"}, {});
    const int lines = int(env.logLines().size());
    mdlHotel::GridCopySrcToDst(&src, &noId, 0, QString(), 0, 0, 0);
    // One log line, no row added and no message box.
    EXPECT_EQ(int(env.logLines().size()), lines + 1);
    EXPECT_EQ(noId.rows(), 1);
    EXPECT_EQ(msg.count(), 1);
}

TEST_F(GridCopy, GoodsLineFromTheGoodsView)
{
    // Each case looks up a value by a field, for a side that chooses the price; an unknown value
    // still returns a line object, with an empty name and price 0.
    struct Case {
        const char *value;
        int side;
        const char *field;
        qint64 id;
        const char *name;
        double price;
    } cases[] = {
        {"A1", 1, "Code", -1, "螺丝", 2.5},
        {"A1", 2, "Code", -1, "螺丝", 4},
        {"扳手", 2, "Name", -1, "扳手", 30},
        {"none", 1, "Code", -1, "", 0},
        {"A1", 1, "Code=Code Or 1", -1, "", 0}, // no plain column name: never part of a statement
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        const auto line = mdlMtl::GetMtlFromDBByCode(QString::fromUtf8(c.value), c.side, QString(),
                                                     QString::fromLatin1(c.field));
        ASSERT_TRUE(line);
        EXPECT_EQ(line->ID, c.id);
        EXPECT_EQ(line->name, QString::fromUtf8(c.name));
        EXPECT_DOUBLE_EQ(line->Price(), c.price);
    }
    // IsExistMtlCode matches the code exactly: a trailing space or an empty code is not found,
    // although GridCopySrcToDst trims codes before its own lookup.
    EXPECT_TRUE(mdlMtl::IsExistMtlCode(QStringLiteral("A4")));
    EXPECT_FALSE(mdlMtl::IsExistMtlCode(QStringLiteral("A4 ")));
    EXPECT_FALSE(mdlMtl::IsExistMtlCode(QString()));
}

} // namespace
