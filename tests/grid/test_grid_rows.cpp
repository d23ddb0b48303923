// Row operations: the delete questions and their lists, deletes from the grid alone and from tables (system
// rows and bad ids refused before anything is deleted, one transaction, the grid after the commit), adding a
// record with its row, hiding a column and the row mark.
#include "GridEnv.h"

#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// Fixture where T_Row holds r1 to r4 (ID and OrderNo 1 to 4, ObjID 101 to 104) and T_Child holds
// one row per T_Row ID in its ObjID.
class GridRows : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Row (ID INTEGER PRIMARY KEY, Name TEXT, IsSys INTEGER, "
                                            "ObjID INTEGER, OrderNo INTEGER, Flag INTEGER)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Child (ID INTEGER PRIMARY KEY, ObjID INTEGER)")));
        for (int i = 1; i <= 4; ++i) {
            env.exec(QStringLiteral("Insert Into T_Row (ID, Name, IsSys, ObjID, OrderNo) Values (?, ?, 0, ?, ?)"),
                     {i, QStringLiteral("r%1").arg(i), 100 + i, i});
            // T_Child IDs 11 to 14 point back at T_Row IDs 1 to 4; GridDelFromDBEx deletes these
            // together with their parent rows.
            env.exec(QStringLiteral("Insert Into T_Child (ID, ObjID) Values (?, ?)"), {10 + i, i});
        }
        // The hook is global; clearing it at both ends stops a lambda that captured one test's
        // locals from running in a later test.
        mdlGridEx::gCalcEquipSBAmountHook = nullptr;
    }
    void TearDown() override
    {
        mdlGridEx::gCalcEquipSBAmountHook = nullptr;
        lwtest::GridEnv::TearDown();
    }
    // Column 0 is the fixed column, where the tests expect the row number; columns 1 to 6 take the
    // keys in order, so Name is 1, ID 2, IsSys 3 and ObjID 4.
    void load(FlexGrid &g)
    {
        const QStringList keys = {"Name", "ID", "IsSys", "ObjID", "OrderNo", "Flag"};
        g.setCols(int(keys.size()) + 1);
        g.setRows(1);
        g.setFixedRows(1);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
        g.setColDataType(6, 11);
        // Rows load by OrderNo, so before any delete grid row n holds rn.
        mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Row Order By OrderNo"), true, 0, true);
        g.setEditable(1);
        g.setSelectionMode(3);
    }
    // Makes the first listed row current and leaves exactly the listed rows selected.
    static void selectRows(FlexGrid &g, std::initializer_list<int> rows)
    {
        g.setRow(*rows.begin());
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            g.setIsSelected(r, false);
        for (int r : rows)
            g.setIsSelected(r, true);
    }
    // The Name column of every data row, showing what the grid kept.
    static QStringList names(const FlexGrid &g)
    {
        QStringList t;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            t << g.textMatrix(r, 1);
        return t;
    }
    // Name with OrderNo, in ID order, so both deletes and the renumbering of OrderNo show.
    QStringList stored() { return env.query(QStringLiteral("Select Name || ':' || OrderNo From T_Row Order By ID")); }
};

TEST_F(GridRows, DeleteQuestionsListTheRows)
{
    FlexGrid g;
    g.setCols(13);
    g.setRows(13);
    g.setFixedRows(1);
    g.setEditable(1);
    g.setSelectionMode(3);
    // Twelve data rows, each cell reading "row-column", all selected, with column 2 hidden.
    for (int r = 1; r < 13; ++r)
        for (int c = 1; c < 13; ++c)
            g.setTextMatrix(r, c, QStringLiteral("%1-%2").arg(r).arg(c));
    g.setColHidden(2, true);
    g.setRow(1);
    for (int r = 1; r < 13; ++r)
        g.setIsSelected(r, true);

    lw::ScriptedMsgBox msg;
    // Two No answers are queued; a No leaves the grid at 13 rows and the call returns false.
    msg.answer(lw::vbNo).answer(lw::vbNo);
    EXPECT_FALSE(mdlGridEx::GridDelSelRows(&g, QString(), 0));
    // Split on carriage returns: a heading, then from the third piece one line per row with its
    // first cell only, cut after eight rows with "...", then an empty piece after the final break.
    const QStringList lines = msg.last().text.split(QLatin1Char('\r'));
    ASSERT_EQ(lines.size(), 12); // 8 rows, "...", the final break
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("删除下列行：")));
    EXPECT_EQ(lines[2], QStringLiteral("1-1"));
    EXPECT_EQ(lines[10], QStringLiteral("..."));
    EXPECT_EQ(msg.last().icon, lw::vbQuestion);
    EXPECT_EQ(g.rows(), 13);

    for (int r = 1; r < 13; ++r)
        g.setIsSelected(r, true);
    QString caption = QStringLiteral("删除资产");
    QList<int> rows;
    // ShowDelMsg also lists eight rows, but writes columns 1 to 10 of each without the hidden
    // column 2, and adds no "...".
    EXPECT_FALSE(mdlGridEx::ShowDelMsg(&g, caption, 0, rows));
    const QStringList showLines = msg.last().text.split(QLatin1Char('\r'));
    ASSERT_EQ(showLines.size(), 11); // 8 rows and no "..."
    EXPECT_EQ(showLines[0], QStringLiteral("删除资产         "));
    EXPECT_EQ(showLines[2], QStringLiteral(" 1-1 1-3 1-4 1-5 1-6 1-7 1-8 1-9 1-10")); // up to column 10, hidden left out
    EXPECT_TRUE(rows.isEmpty());
    // caption is an in-out argument and comes back holding the row list; rows stays empty because
    // the answer was No.
    EXPECT_TRUE(caption.startsWith(QStringLiteral(" 1-1")));
}

TEST_F(GridRows, DeletingRowsOfTheGridAlone)
{
    lw::ScriptedMsgBox msg;
    FlexGrid g;
    load(g);
    // A grid that cannot be edited is refused without any message.
    g.setEditable(0);
    selectRows(g, {2});
    EXPECT_FALSE(mdlGridEx::GridDelSelRows(&g, QString(), 1));
    EXPECT_EQ(msg.count(), 0);
    g.setEditable(1);
    // Row 2 is selected but the header row is current, which counts as no row chosen.
    g.setRow(0);
    g.setIsSelected(2, true);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(mdlGridEx::GridDelSelRows(&g, QString(), 1));
    EXPECT_EQ(msg.last().text, QStringLiteral("请选定要删除的行！"));

    // A node row goes with its subtree.
    g.setRowOutlineLevel(3, 1);
    // Rows 3 and 4 become children of row 2, so deleting row 2 removes all three.
    g.setRowOutlineLevel(4, 1);
    selectRows(g, {2});
    msg.answer(lw::vbYes);
    EXPECT_TRUE(mdlGridEx::GridDelSelRows(&g, QStringLiteral("删除"), 1));
    EXPECT_EQ(names(g), QStringList({"r1"}));
    // GridDelSelRows changes only the grid.
    EXPECT_EQ(stored().size(), 4); // nothing in the table
}

TEST_F(GridRows, DeletingFromTheTable)
{
    struct Case {
        const char *what;
        QList<int> rows;
        int sysRow;      // IsSys set in this grid row (0: none)
        int blankIdRow;  // ID cell emptied (0: none)
        bool skipGuard;
        bool childTable;
        QStringList grid;
        QStringList table;
        int children;
        const char *message;
    } cases[] = {
        {"a system row among them: nothing deleted", {1, 2, 3}, 2, 0, false, false, {"r1", "r2", "r3", "r4"},
         {"r1:1", "r2:2", "r3:3", "r4:4"}, 4, "不能删除系统初始化数据！"},
        {"guard skipped", {1, 2, 3}, 2, 0, true, false, {"r4"}, {"r4:1"}, 4, nullptr},
        {"an empty id: nothing deleted", {1, 3}, 0, 3, false, false, {"r1", "r2", "r3", "r4"},
         {"r1:1", "r2:2", "r3:3", "r4:4"}, 4, "第 3 行没有有效的编号（ID），没有删除任何行。"},
        {"with child rows", {2, 4}, 0, 0, false, true, {"r1", "r3"}, {"r1:1", "r3:2"}, 2, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same four rows, since earlier cases delete and renumber them.
        env.exec(QStringLiteral("Delete From T_Row"));
        env.exec(QStringLiteral("Delete From T_Child"));
        for (int i = 1; i <= 4; ++i) {
            env.exec(QStringLiteral("Insert Into T_Row (ID, Name, IsSys, ObjID, OrderNo) Values (?, ?, 0, ?, ?)"),
                     {i, QStringLiteral("r%1").arg(i), 100 + i, i});
            env.exec(QStringLiteral("Insert Into T_Child (ID, ObjID) Values (?, ?)"), {10 + i, i});
        }
        FlexGrid g;
        load(g);
        if (c.sysRow)
            g.setTextMatrix(c.sysRow, 3, QStringLiteral("True"));
        if (c.blankIdRow)
            g.setTextMatrix(c.blankIdRow, 2, QString());
        for (int r = 1; r < g.rows(); ++r)
            g.setIsSelected(r, c.rows.contains(r));
        lw::ScriptedMsgBox msg;
        // The first answer confirms the delete; a refusal message then takes the OK.
        msg.answer(lw::vbYes);
        if (c.message)
            msg.answer(lw::vbOK);
        // The Ex form also deletes the T_Child rows whose ObjID is a deleted ID, which is why
        // "with child rows" leaves two children.
        if (c.childTable)
            mdlGridEx::GridDelFromDBEx(&g, gDbAdo, QStringLiteral("T_Row"), QStringLiteral("T_Child"), c.skipGuard);
        else
            mdlGridEx::GridDelFromDB(&g, gDbAdo, QStringLiteral("T_Row"), c.skipGuard, false, 0);
        EXPECT_EQ(names(g), c.grid);
        // The remaining rows are renumbered 1, 2 and so on: after r1 to r3 are deleted, r4 is
        // stored with OrderNo 1.
        EXPECT_EQ(stored(), c.table);
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From T_Child")).toInt(), c.children);
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        // The fixed column keeps consecutive row numbers after each delete.
        for (int r = 1; r < g.rows(); ++r)
            EXPECT_EQ(g.textMatrix(r, 0), QString::number(r));
    }
}

TEST_F(GridRows, AFailedDeleteKeepsEverythingAndAssetsAreRecomputed)
{
    FlexGrid g;
    load(g);
    selectRows(g, {1, 2});
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes).answer(lw::vbOK);
    // T_NoSuchChild does not exist, so the child delete fails and nothing is deleted: the grid and
    // T_Row both keep four rows.
    mdlGridEx::GridDelFromDBEx(&g, gDbAdo, QStringLiteral("T_Row"), QStringLiteral("T_NoSuchChild"), false);
    EXPECT_EQ(names(g).size(), 4);
    EXPECT_EQ(stored().size(), 4);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("删除失败")));
    // The log line names the table being deleted from.
    EXPECT_TRUE(env.logLines().last().contains(QStringLiteral("strTablName:=T_Row")));

    QList<int> recomputed;
    // With a nonzero grid type, each deleted row's ObjID is passed on with that type; rows 1 and 3
    // hold ObjID 101 and 103.
    mdlGridEx::gCalcEquipSBAmountHook = [&](int objId, int gridType) {
        EXPECT_EQ(gridType, 5106);
        recomputed << objId;
    };
    selectRows(g, {1, 3});
    msg.answer(lw::vbYes);
    mdlGridEx::GridDelFromDB(&g, gDbAdo, QStringLiteral("T_Row"), false, false, 5106);
    // Sorted because the test does not fix the order of the calls.
    std::sort(recomputed.begin(), recomputed.end());
    EXPECT_EQ(recomputed, QList<int>({101, 103}));
    EXPECT_EQ(names(g), QStringList({"r2", "r4"}));
}

TEST_F(GridRows, AddingARecordWithItsRow)
{
    FlexGrid g;
    load(g);
    // Rows 2 and 3 below row 1 in the outline.
    g.setRowOutlineLevel(2, 1);
    g.setRowOutlineLevel(3, 1);
    g.setRow(1);
    // The new row goes below row 1's subtree (rows 2 and 3), so it lands at row 4 while row 1
    // stays current.
    const int r = mdlGridEx::GridAddRowToDB(&g, 6, gDbAdo, QStringLiteral("T_Row"), QStringLiteral("ObjID"), 77, 0);
    EXPECT_EQ(r, 4); // below the subtree of row 1
    EXPECT_EQ(g.row(), 1);
    // ID 5 is one past the largest stored ID, and it is written to both the ID cell and rowData.
    EXPECT_EQ(g.textMatrix(r, 2), QStringLiteral("5"));
    EXPECT_EQ(g.rowData(r).number(), 5.0);
    EXPECT_EQ(g.textMatrix(r, 0), QStringLiteral("4"));
    // The key column ObjID gets 77 in the grid and in the table.
    EXPECT_EQ(g.textMatrix(r, 4), QStringLiteral("77"));
    // The stored OrderNo is 2 even though the grid row is 4.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select ID, OrderNo, ObjID From T_Row Where ID=5")), QStringLiteral("5|2|77"));

    FlexGrid empty;
    empty.setCols(3);
    empty.setRows(1);
    empty.setFixedRows(1);
    empty.setColKey(1, QStringLiteral("ID"));
    empty.setColKey(2, QStringLiteral("Flag"));
    empty.setColDataType(2, 11);
    // No key column or value is given, so the ID cell gets the next ID, 6, after the 5 added
    // above; the first row of an empty grid becomes a subtotal row.
    const int first = mdlGridEx::GridAddRowToDB(&empty, 6, gDbAdo, QStringLiteral("T_Row"), QString(), QVariant(), 0);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(empty.isSubtotal(1));
    EXPECT_EQ(empty.textMatrix(1, 1), QStringLiteral("6"));
    // The first record of an empty list is first in order too, not 0 before every later one.
    EXPECT_EQ(env.firstRow(QStringLiteral("Select OrderNo From T_Row Where ID=6")), QStringLiteral("1"));
    // A missing table gives 0.
    EXPECT_EQ(mdlGridEx::GridAddRowToDB(&empty, 6, gDbAdo, QStringLiteral("T_Missing"), QString(), QVariant(), 0), 0);
}

TEST_F(GridRows, HidingAColumnAndMarkingARow)
{
    FlexGrid g;
    load(g);
    g.setColKey(0, QStringLiteral("Fixed"));
    struct Case {
        const char *key;
        int col;
        bool hidden;
    } cases[] = {{"name", 1, true}, {"Nothing", -1, false}, {"Fixed", 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Key matching ignores case, so "name" hides column 1; an unknown key changes nothing, and
        // the fixed column 0 stays shown even when its key matches.
        mdlGridEx::GridSetColHidden(&g, QString::fromLatin1(c.key), true);
        // A col of -1 means there is no column to check.
        if (c.col >= 0) {
            EXPECT_EQ(g.colHidden(c.col), c.hidden);
        }
    }
    mdlGridEx::GridSetColHidden(&g, QStringLiteral("Name"), false);
    EXPECT_FALSE(g.colHidden(1));

    // Mark 1 puts a picture in column 0 of that row, and mark 0 takes it away.
    mdlGridEx::GridSetRowMark(&g, 2, 1);
    EXPECT_TRUE(g.cell(lw::ui::FlexCellProp::Picture, 2, 0).isValid());
    mdlGridEx::GridSetRowMark(&g, 2, 0);
    EXPECT_FALSE(g.cell(lw::ui::FlexCellProp::Picture, 2, 0).isValid());
    mdlGridEx::GridSetRowMark(&g, 99, 1); // outside the grid: nothing
}

} // namespace
