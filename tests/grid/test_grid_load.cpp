// Laying a grid out by grid type and filling it: fields to columns by key, row numbers, node rows and
// levels, appending and inserting after the current row, pages, repeats, one-row refresh, the progress
// of a load and a statement that fails.
#include "GridEnv.h"

#include "core/mdlJxc.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// The fixture creates T_Load and a five-column layout 9301 whose keys are matched to the
// statement's fields. It also routes the progress and status hooks into the progress and status
// lists, so the tests can check what a load reports. Tests lay a grid out with InitGrid before any
// load; the Load* calls then fill rows by column key, leaving columns with no matching field
// empty. TearDown puts back the hooks that SetUp replaced, so other tests see the usual progress
// output.
class GridLoad : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        // The field is named code in lower case, while the layout key is Code, so the loads must
        // match fields to keys without regard to case.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Load (ID INTEGER PRIMARY KEY, code TEXT, Name TEXT, "
                                            "Amount REAL, Flag INTEGER, Extra TEXT)")));
        // NoField has no field in T_Load; its cells stay empty after every load.
        addLayout(9301, {"Code|编码|1200|0|1|0|", "Name|名称|2000|0|2|0|", "Amount|金额|900|0|3|0|",
                         "Flag|标记|600|0|4|0|", "NoField|无字段|600|0|5|0|"});
        cfgExec(QStringLiteral("Update GridDisp Set DataType=11 Where GridType=9301 And Key='Flag'"));
        mdlGridEx::InitGridDispFromDB();
        mdlSystem::ProgressHooks hooks;
        hooks.on = [this](const QString &caption) { progress << QStringLiteral("on:") + caption; };
        hooks.off = [this] { progress << QStringLiteral("off"); };
        hooks.value = [](int) {};
        hooks.status = [this](const QString &text) { status << text; };
        // SetProgressHooks returns the hooks it replaces; they are kept so TearDown can restore
        // them. Values are ignored, since only on, off and status messages are checked.
        previous = mdlSystem::SetProgressHooks(hooks);
    }
    void TearDown() override
    {
        mdlSystem::SetProgressHooks(previous);
        lwtest::GridEnv::TearDown();
    }
    // Record i gets code Ci, Name 名i, Amount i*1.5 and Flag i%2; for i = 3 that is C3, 名3, 4.5 and
    // 1.
    void addRecords(int n, int firstId = 1)
    {
        for (int i = firstId; i < firstId + n; ++i)
            env.exec(QStringLiteral("Insert Into T_Load (ID, code, Name, Amount, Flag, Extra) Values (?, ?, ?, ?, ?, 'x')"),
                     {i, QStringLiteral("C%1").arg(i), QStringLiteral("名%1").arg(i), i * 1.5, i % 2});
    }
    // Includes column 0, which holds the row number written by the load.
    static QStringList rowTexts(const FlexGrid &g, int r)
    {
        QStringList t;
        for (int c = 0; c < g.cols(); ++c)
            t << g.textMatrix(r, c);
        return t;
    }
    QStringList progress, status;
    mdlSystem::ProgressHooks previous;
};

TEST_F(GridLoad, InitGridByGridType)
{
    FlexGrid untouched;
    untouched.setCols(3);
    untouched.setRows(4);
    // Grid type 0 leaves the grid untouched: same size and no tag.
    mdlGridEx::InitGrid(&untouched, 0, true, 0);
    EXPECT_EQ(untouched.cols(), 3);
    EXPECT_EQ(untouched.rows(), 4);
    EXPECT_TRUE(untouched.tag().isEmpty());

    FlexGrid g;
    g.setRows(5);
    mdlGridEx::InitGrid(&g, 9301, true, 0);
    // The grid type is kept as text in the tag, and GridTypeOf reads it back.
    EXPECT_EQ(g.tag(), QStringLiteral("9301"));
    EXPECT_EQ(mdlGridEx::GridTypeOf(&g), 9301);
    // The five preset rows are cut to the one header row; six columns are the fixed one plus the
    // five layout columns.
    EXPECT_EQ(g.rows(), 1);
    EXPECT_EQ(g.cols(), 6);
    EXPECT_EQ(g.colKey(1), QStringLiteral("Code"));
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("名称"));

    // No GridList and no GridDisp rows: one header row, the fixed column only, a minimum height of 300.
    FlexGrid bare;
    // A grid type with no configuration is still laid out, and a cache entry with one fixed row is
    // created for it.
    mdlGridEx::InitGrid(&bare, 9399, true, 0);
    EXPECT_EQ(bare.fixedRows(), 1);
    EXPECT_EQ(bare.cols(), 1);
    EXPECT_NEAR(bare.rowHeightMin(), 300, 15);
    ASSERT_TRUE(mdlGridEx::gGridDisps.contains(9399));
    EXPECT_EQ(mdlGridEx::gGridDisps.find(9399)->GetFixRows(), 1);
}

TEST_F(GridLoad, TheCompanyInformationListOfTheShippedFiles)
{
    FlexGrid g;
    mdlGridEx::InitGrid(&g, 529, true, 0);
    ASSERT_TRUE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From Sys_Info Order By ID"), true, 0, true));
    const int shipped = env.value(QStringLiteral("Select Count(*) From Sys_Info")).toInt();
    EXPECT_GT(shipped, 0);
    // One data row per shipped Sys_Info record, under the header rows.
    EXPECT_EQ(g.rows() - g.fixedRows(), shipped);
    EXPECT_EQ(g.textMatrix(0, g.colIndex(u"Name")), QStringLiteral("名称"));
    EXPECT_TRUE(g.colHidden(g.colIndex(u"ID")));
    EXPECT_EQ(g.textMatrix(1, g.colIndex(u"Code")), env.value(QStringLiteral("Select Code From Sys_Info Order By ID")));
    QList<mdlJxc::TextColumn> cols;
    // The lookup answers true with a non-empty column list for 6001.
    EXPECT_TRUE(mdlJxc::gGridLayoutLookup(6001, &cols));
    EXPECT_FALSE(cols.isEmpty());
}

TEST_F(GridLoad, FillingFromSqlByFieldNames)
{
    addRecords(3);
    // A Null Name must come out as an empty cell.
    env.exec(QStringLiteral("Update T_Load Set Name=Null Where ID=2"));
    struct Case {
        const char *what;
        bool node;
        int level;
        QStringList progress;
    } cases[] = {
        {"plain rows with progress", false, 0, {"on:开始加载数据", "off"}},
        {"node rows of level 1, no progress", true, 1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        progress.clear();
        FlexGrid g;
        mdlGridEx::InitGrid(&g, 9301, true, 0);
        ASSERT_TRUE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Load Order By ID"), true,
                                             c.level, c.node));
        ASSERT_EQ(g.rows(), 4);
        EXPECT_EQ(rowTexts(g, 1), QStringList({"1", "C1", "名1", "1.5", "1", ""}));
        // The Null Name gives an empty cell, an Amount of 3.0 shows as "3", and NoField stays
        // empty.
        EXPECT_EQ(rowTexts(g, 2), QStringList({"2", "C2", "", "3", "0", ""}));
        EXPECT_DOUBLE_EQ(g.numberMatrix(3, 3), 4.5);
        for (int r = 1; r < g.rows(); ++r) {
            EXPECT_EQ(g.isSubtotal(r), c.node);
            EXPECT_EQ(g.rowOutlineLevel(r), c.level);
        }
        EXPECT_EQ(progress, c.progress);
    }
}

TEST_F(GridLoad, EmptySetAndNumberColumnWidth)
{
    struct Case {
        int records;
        int rows;
        int width;
    } cases[] = {{0, 1, -1}, {8, 9, 250}, {9, 10, 375}, {99, 100, 500}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.records);
        env.exec(QStringLiteral("Delete From T_Load"));
        addRecords(c.records);
        progress.clear();
        FlexGrid g;
        mdlGridEx::InitGrid(&g, 9301, true, 0);
        // A width the load can only have changed itself, so an unchanged 999 is visible.
        g.setColWidth(0, 999);
        g.setRows(3);
        ASSERT_TRUE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Load"), true, 0, false));
        EXPECT_EQ(g.rows(), c.rows);
        EXPECT_NEAR(g.colWidth(0), c.width < 0 ? 999 : c.width, 15);
        EXPECT_EQ(progress, QStringList({"on:开始加载数据", "off"}));
    }
}

TEST_F(GridLoad, AFailingStatement)
{
    struct Case {
        bool clear;
        int rowsAfter;
    } cases[] = {{true, 1}, {false, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clear);
        FlexGrid g;
        mdlGridEx::InitGrid(&g, 9301, true, 0);
        g.setRows(3);
        g.setTextMatrix(2, 1, QStringLiteral("old"));
        const int before = int(env.logLines().size());
        status.clear();
        EXPECT_FALSE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Missing"), c.clear, 0, true));
        EXPECT_EQ(g.rows(), c.rowsAfter);
        const QStringList lines = env.logLines();
        // Exactly one log line per failure, tagged and carrying the statement; one status message
        // goes out as well.
        ASSERT_EQ(int(lines.size()), before + 1);
        EXPECT_TRUE(lines.last().contains(QStringLiteral("[数据库应该升级]Select * From T_Missing")))
            << lines.last().toStdString();
        EXPECT_EQ(status.size(), 1);
    }
}

TEST_F(GridLoad, InsertingAfterTheCurrentRowKeepsRecordOrder)
{
    addRecords(3, 100);
    FlexGrid g;
    mdlGridEx::InitGrid(&g, 9301, true, 0);
    // Row numbers 1..7 are written by hand so the test can see which rows keep their old numbers.
    g.setRows(8); // data rows 1..7
    for (int r = 1; r < 8; ++r)
        g.setTextMatrix(r, 0, QString::number(r));
    g.setRow(5);
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Order By ID"));
    // The last argument, 5, makes the three records go in after row 5 instead of at the end, in
    // record order.
    mdlGridEx::LoadGridByRs(&g, rs, false, 0, true, 5);
    ASSERT_EQ(g.rows(), 11);
    const struct {
        int row;
        const char *number;
        const char *code;
    } expect[] = {{5, "5", ""}, {6, "6", "C100"}, {7, "7", "C101"}, {8, "8", "C102"}, {9, "6", ""}, {10, "7", ""}};
    for (const auto &e : expect) {
        SCOPED_TRACE(e.row);
        EXPECT_EQ(g.textMatrix(e.row, 0), QString::fromLatin1(e.number));
        EXPECT_EQ(g.textMatrix(e.row, 1), QString::fromLatin1(e.code));
    }
    // The current row ends on the last inserted row.
    EXPECT_EQ(g.row(), 8);
    EXPECT_TRUE(g.isSubtotal(7));

    // The same records appended in bulk and inserted row by row give the same cells.
    FlexGrid bulk, byRow;
    mdlGridEx::InitGrid(&bulk, 9301, true, 0);
    mdlGridEx::InitGrid(&byRow, 9301, true, 0);
    mdlGridEx::LoadGridByRs(&bulk, gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Order By ID")), true, 2, true, 0);
    // The last argument is 0 for bulk and 1 for byRow; with level 2 and node rows, the cells and
    // outline levels must match.
    mdlGridEx::LoadGridByRs(&byRow, gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Order By ID")), true, 2, true, 1);
    ASSERT_EQ(bulk.rows(), byRow.rows());
    for (int r = 1; r < bulk.rows(); ++r) {
        EXPECT_EQ(rowTexts(bulk, r), rowTexts(byRow, r));
        EXPECT_EQ(bulk.rowOutlineLevel(r), byRow.rowOutlineLevel(r));
    }
}

TEST_F(GridLoad, PagesRepeatsAndOneRowRefresh)
{
    addRecords(5);
    FlexGrid g;
    mdlGridEx::InitGrid(&g, 9301, true, 0);
    mdlGridEx::LoadGridByRs(&g, gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Order By ID")), true, 0, true, 0, 2, 2);
    ASSERT_EQ(g.rows(), 4); // page 2 of size 2 starts at the third record and goes on to the end
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("C3"));
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("C5"));

    // By ID the codes become A, B, A, C, C.
    env.exec(QStringLiteral("Update T_Load Set code='A' Where ID In (1, 3)"));
    env.exec(QStringLiteral("Update T_Load Set code='B' Where ID=2"));
    env.exec(QStringLiteral("Update T_Load Set code='C' Where ID In (4, 5)"));
    FlexGrid ex;
    mdlGridEx::InitGrid(&ex, 9301, true, 0);
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Order By ID"));
    mdlGridEx::LoadGridByRsEx(&ex, rs, true);
    // The five records give three rows, A, B and C.
    ASSERT_EQ(ex.rows(), 4);
    EXPECT_EQ(QStringList({ex.textMatrix(1, 1), ex.textMatrix(2, 1), ex.textMatrix(3, 1)}), QStringList({"A", "B", "C"}));
    EXPECT_EQ(ex.textMatrix(3, 0), QStringLiteral("3"));
    // The load leaves the recordset at its first record.
    EXPECT_EQ(rs->AbsolutePosition(), 1);

    env.exec(QStringLiteral("Update T_Load Set Flag=Null, Name='改' Where ID=2"));
    const auto one = gDbAdo->OpenRs(QStringLiteral("Select * From T_Load Where ID=2"));
    // Flag is set to 1 by hand so the refresh visibly overwrites it.
    ex.setTextMatrix(2, 4, QStringLiteral("1"));
    // Only row 2 is rewritten from the single record; its row number stays 2.
    mdlGridEx::RefreshGridRowByRs(&ex, one, 2);
    EXPECT_EQ(ex.textMatrix(2, 2), QStringLiteral("改"));
    EXPECT_EQ(ex.textMatrix(2, 4), QStringLiteral("0")); // a Boolean column reads an empty value as 0
    EXPECT_EQ(ex.textMatrix(2, 0), QStringLiteral("2"));
}

TEST_F(GridLoad, AddingAnEmptyRow)
{
    struct Case {
        const char *what;
        int dataRows;
        int current;
        bool after;
        bool infoFirstRow;
        int expected;
    } cases[] = {
        {"no data rows", 0, 0, true, false, 1},
        {"current in header", 3, 0, true, false, 1},
        {"header-like first row stays on top", 3, 0, true, true, 2},
        {"after the current row", 3, 2, true, false, 3},
        {"at the current row", 3, 2, false, false, 2},
        {"after the last row appends", 3, 3, true, false, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        g.setCols(3);
        g.setRows(1 + c.dataRows);
        g.setFixedRows(1);
        for (int r = 1; r <= c.dataRows; ++r)
            g.setTextMatrix(r, 1, QString::number(r));
        if (c.infoFirstRow)
            g.setCell(lw::ui::FlexCellProp::BackColor, 1, 1, 1, 2, QVariant(qint64(0x80000018u)));
        g.setRow(c.current);
        // The current row's height is given to the new row, as the check below shows.
        if (c.current > 0)
            g.setRowHeight(c.current, 600);
        EXPECT_EQ(mdlGridEx::GridAddRow(&g, c.after), c.expected);
        EXPECT_EQ(g.rows(), 2 + c.dataRows);
        EXPECT_EQ(g.row(), c.expected);
        EXPECT_TRUE(g.textMatrix(c.expected, 1).isEmpty());
        if (c.current > 0) {
            EXPECT_NEAR(g.rowHeight(c.expected), 600, 15);
        }
    }
    // A null grid returns 0.
    EXPECT_EQ(mdlGridEx::GridAddRow(nullptr, true), 0);
}

} // namespace
