// Grid layouts: reading a grid type's columns, laying a grid out and re-applying a layout, the cache filled
// at start-up and answered to GetTextFromRs, the width save and refresh, and the two hiding rules.
#include "GridEnv.h"

#include "core/Registry.h"
#include "core/mdlJxc.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemParm.h"
#include "users/mdlSystemPerm.h"

#include "core/mdlRegPos.h"

#include <QListWidget>
#include <QTreeWidget>

namespace {

using lw::ui::FlexGrid;

// Each test seeds the layout tables (GridList, GridDisp) through the GridEnv helpers, then reads
// them back through a clsGridDisp built with CreatePage or through the mdlGridEx cache, and checks
// what lands in a FlexGrid, a list widget or the configuration rows. The cache gGridDisps and the
// globals gSoftID and gSoftParmStrGridListIndex are shared by every test, so tests that depend on
// them first call InitGridDispFromDB. The cache must be loaded before GridDispOf, find or
// GetTextFromRs can answer for a grid type. SaveGridColWidth and RefreshGridDisp swap a cache
// entry for a fresh object, which is why the saving test compares pointers.
class GridLayout : public lwtest::GridEnv {};

// Collects each column's Key in iteration order, so a case can check both which columns were kept
// and their order with one list comparison.
QStringList gridLayoutKeys(const clsGridDisp &d)
{
    QStringList keys;
    for (const clsGridCol &c : d)
        keys << c.Key;
    return keys;
}

// Starts at column 1 to skip the fixed column, so a grid with cols() == 4 yields three keys.
QStringList gridLayoutColKeys(const FlexGrid &g)
{
    QStringList keys;
    for (int c = 1; c < g.cols(); ++c)
        keys << g.colKey(c);
    return keys;
}

// Counts the log lines containing the needle; callers take a before/after difference so lines left
// by earlier cases do not count.
int gridLayoutLogCount(const QStringList &lines, const QString &needle)
{
    int n = 0;
    for (const QString &l : lines)
        n += l.contains(needle) ? 1 : 0;
    return n;
}

TEST_F(GridLayout, ReadingColumnsOfAGridType)
{
    // Two keys that differ only in case come from an older file or a package: the shipped index refuses them.
    ASSERT_TRUE(cfgExec(QStringLiteral("Drop Index ux_GridDisp_Key")));
    // Each row string is one GridDisp record passed to addLayout, with the fields
    // Key|Caption|Width|IsHidden|OrderNo|SqlNo as the field test below bears out; refusedLines is
    // how many new log lines containing 重复 the case should add.
    struct Case {
        const char *what;
        QStringList rows;
        bool result;
        QStringList keys;
        int refusedLines;
    } cases[] = {
        {"no GridDisp rows", {}, false, {}, 0},
        {"plain", {"Code|编码|1200|0|1|0|", "Name|名称|2000|-1|2|0|"}, true, {"Code", "Name"}, 0},
        {"keys differing in case: lower OrderNo stays",
         {"Code|编码|1200|0|1|0|", "code|重复|900|0|2|0|", "CODE|又重复|900|0|3|0|", "Name|名称|2000|0|4|0|"},
         true, {"Code", "Name"}, 2},
        {"IsHidden without value ends the reading", {"Code|编码|1200|0|1|0|", "Name|名称|2000|null|2|0|",
                                                     "Memo|备注|900|0|3|0|"}, false, {"Code"}, 0},
        {"apostrophe in caption and key", {"O'Brien|客户'名|1000|0|1|0|"}, true, {"O'Brien"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The grid type is the same in every case, and each case reads it with a new clsGridDisp,
        // so no columns carry over between cases.
        addLayout(9101, c.rows);
        const int before = gridLayoutLogCount(env.logLines(), QStringLiteral("重复"));
        clsGridDisp d;
        // A null IsHidden makes CreatePage return false but keep the columns read before it: Code
        // stays, while Name and the Memo after it are dropped.
        EXPECT_EQ(d.CreatePage(9101), c.result);
        EXPECT_EQ(gridLayoutKeys(d), c.keys);
        EXPECT_EQ(gridLayoutLogCount(env.logLines(), QStringLiteral("重复")) - before, c.refusedLines);
    }
}

TEST_F(GridLayout, FieldsOfAColumnAndLookUpWithoutCase)
{
    // The second row's width "x12" is not a number; the Update then gives Code a fractional width
    // and the extra column attributes.
    addLayout(9102, {"Code|编码|1200|0|1|2|Desc", "Name|名称|x12|-1|2|0|"});
    cfgExec(QStringLiteral("Update GridDisp Set Width='1500.5', Format='0.00', DataType=5, SQLFlag=1 Where GridType=9102 "
                           "And Key='Code'"));
    clsGridDisp d;
    ASSERT_TRUE(d.CreatePage(9102));
    ASSERT_EQ(d.Count(), 2);
    // Lookup by key ignores case: "CODE" finds the column stored as "Code".
    const clsGridCol &code = d.Item(QStringLiteral("CODE"));
    EXPECT_EQ(code.Caption, QStringLiteral("编码"));
    EXPECT_EQ(code.Width, 1500); // halves to even
    EXPECT_EQ(code.DataType, 5);
    EXPECT_EQ(code.Format, QStringLiteral("0.00"));
    EXPECT_EQ(code.SqlNo, 2);
    EXPECT_EQ(code.SQLFlag, 1);
    EXPECT_FALSE(code.Hidden);
    EXPECT_EQ(d.Item(2).Width, 0); // a width that is no number
    EXPECT_TRUE(d.Item(2).Hidden);
    // Item by index is 1-based: with Count() == 2, Item(2) is Name and Item(3) throws.
    EXPECT_THROW(d.Item(3), std::out_of_range);
    EXPECT_THROW(d.Item(QStringLiteral("Nothing")), std::out_of_range);
    QListWidget list;
    d.LoadToListBox(&list);
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QStringLiteral("Code|编码"));
    QTreeWidget view;
    // The view starts with five columns so the test shows LoadToListView resets it to one column
    // per layout column, two here.
    view.setColumnCount(5);
    d.LoadToListView(&view);
    ASSERT_EQ(view.columnCount(), 2);
    EXPECT_EQ(view.headerItem()->text(0), QStringLiteral("编码"));
    EXPECT_EQ(view.headerItem()->data(1, Qt::UserRole).toString(), QStringLiteral("Name"));
    // The width is stored in twips and converted to pixels for the view; the tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(view.columnWidth(0), mdlReg::TwipsToPixels(&view, 1500), 1);
}

TEST_F(GridLayout, RowHeightAndFixedColumnWidthFloors)
{
    // set is the value given to SetRowHeightMin. stored and laidOut show it is kept and applied as
    // given, except that 0 becomes 300. got shows GetRowHeightMin reporting 300 for anything below
    // 270: 269 gives 300, 270 gives 270.
    struct Case {
        int set;
        int stored;
        int laidOut;
        int got;
    } cases[] = {{0, 300, 300, 300}, {200, 200, 200, 300}, {269, 269, 269, 300}, {270, 270, 270, 270}, {450, 450, 450, 450}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.set);
        clsGridDisp d;
        d.SetFixRows(1);
        d.SetRowHeightMin(c.set);
        EXPECT_EQ(d.StoredRowHeightMin(), c.stored);
        FlexGrid g;
        d.LoadToGrid(&g, true);
        EXPECT_NEAR(g.rowHeightMin(), c.laidOut, 15);
        EXPECT_EQ(d.GetRowHeightMin(), c.got);
    }
    // SetFixColWidth floors the fixed column at 250 and treats 0 as 300: 100 lays out 250, 600
    // stays 600.
    struct WidthCase {
        int set;
        int col0;
    } widths[] = {{0, 300}, {100, 250}, {250, 250}, {600, 600}};
    for (const WidthCase &w : widths) {
        SCOPED_TRACE(w.set);
        clsGridDisp d;
        d.SetFixRows(1);
        d.SetFixColWidth(w.set);
        FlexGrid g;
        d.LoadToGrid(&g, true);
        EXPECT_NEAR(g.colWidth(0), w.col0, 15);
    }
}

TEST_F(GridLayout, LayingAGridOutByHeaderRows)
{
    struct Case {
        int fixRows;
        int headerRows;
        int headerHeight;
    } cases[] = {{1, 1, 350}, {2, 2, 250}, {0, 1, 350}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fixRows);
        addLayout(9103, {"Code|编码|1200|0|1|0|", "Name|名称|2000|-1|2|0|", "Memo|备注|900|0|3|0|"}, c.fixRows);
        // Reloads the cache so the fixRows just written to the layout tables are used.
        mdlGridEx::InitGridDispFromDB();
        const auto d = mdlGridEx::GridDispOf(9103);
        ASSERT_TRUE(d);
        FlexGrid g;
        // Seven preset rows show that LoadToGrid cuts the grid back to the header rows only.
        g.setRows(7);
        d->LoadToGrid(&g, true);
        // fixRows 0 still gives one header row. Header height is 350 with one header row and 250
        // each with two.
        EXPECT_EQ(g.rows(), c.headerRows);
        EXPECT_EQ(g.fixedRows(), c.headerRows);
        // One fixed column plus the three layout columns; Name, at column 2, has IsHidden -1.
        EXPECT_EQ(g.cols(), 4);
        EXPECT_EQ(gridLayoutColKeys(g), QStringList({"Code", "Name", "Memo"}));
        EXPECT_TRUE(g.colHidden(2));
        EXPECT_FALSE(g.colHidden(1));
        EXPECT_EQ(g.mergeCells(), 5);
        EXPECT_TRUE(g.redraw());
        // Each header row repeats the captions and is marked for merging.
        for (int r = 0; r < c.headerRows; ++r) {
            EXPECT_EQ(g.textMatrix(r, 1), QStringLiteral("编码"));
            EXPECT_NEAR(g.rowHeight(r), c.headerHeight, 15);
            EXPECT_TRUE(g.mergeRow(r));
        }
    }
}

TEST_F(GridLayout, ReapplyingByKeyStopsAtAMissingKey)
{
    addLayout(9104, {"Code|编码|1200|0|1|0|", "Name|名称|2000|0|2|0|", "Memo|备注|900|0|3|0|"});
    clsGridDisp d;
    ASSERT_TRUE(d.CreatePage(9104));
    struct Case {
        const char *what;
        QStringList gridKeys;
        QStringList after;
        int mergeCells;
    } cases[] = {
        {"all keys: definition order first", {"Extra", "Memo", "Name", "Code"}, {"Code", "Name", "Memo", "Extra"}, 5},
        {"Name missing: Code moved, Memo left", {"Memo", "Extra", "Code"}, {"Code", "Memo", "Extra"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        // One column more than the keys, for the fixed column 0.
        g.setCols(int(c.gridKeys.size()) + 1);
        g.setRows(3);
        g.setFixedRows(1);
        for (int i = 0; i < c.gridKeys.size(); ++i)
            g.setColKey(i + 1, c.gridKeys[i]);
        d.UpdateGridDispEx(&g);
        EXPECT_EQ(gridLayoutColKeys(g), c.after);
        EXPECT_EQ(g.mergeCells(), c.mergeCells);
        EXPECT_TRUE(g.redraw());
        EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("编码"));
    }
}

TEST_F(GridLayout, StartUpLoadBySoftIds)
{
    // SoftID 7 is what separates this row from the SoftID-0 rows counted next.
    cfgExec(QStringLiteral("Insert Into GridList (GridType, FixRows, RowHeight, WordWrap, SoftID) Values (9105, 2, 0, 1, 7)"));
    const int all = cfgQuery(QStringLiteral("Select Count(*) From GridList")).value(0).toInt();
    const int ofZero = cfgQuery(QStringLiteral("Select Count(*) From GridList Where SoftID In (0)")).value(0).toInt();
    struct Case {
        const char *what;
        int softId;
        const char *index;
        int count;
        bool has9105;
    } cases[] = {
        {"soft id 0 loads every row", 0, "", all, true},
        {"the product's soft ids", 3, "0", ofZero, false},
        {"two soft ids", 3, "0, 7", ofZero + 1, true},
        {"a list that is no list of ids loads nothing", 3, "0) Or (1=1", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gSoftID = c.softId;
        gSoftParmStrGridListIndex = QString::fromLatin1(c.index);
        mdlGridEx::InitGridDispFromDB();
        EXPECT_EQ(mdlGridEx::gGridDisps.count(), c.count);
        EXPECT_EQ(mdlGridEx::gGridDisps.contains(9105), c.has9105);
    }
    // Restored to 0 so the last load, and later tests, see every grid type.
    gSoftID = 0;
    mdlGridEx::InitGridDispFromDB();
    const auto d = mdlGridEx::gGridDisps.find(9105);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetFixRows(), 2);
    EXPECT_EQ(d->GetWordWrap(), 1);
    // RowHeight 0 in GridList is stored as 300.
    EXPECT_EQ(d->StoredRowHeightMin(), 300);
    EXPECT_EQ(d->Count(), 0); // columns come on first use
    EXPECT_TRUE(lwcore::Registry::instance().startupSteps().size() >= 1);
}

TEST_F(GridLayout, GetTextFromRsReadsTheCache)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg) Values (900, 'X1', '单位甲', '', 0)")));
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Sys_Info Where ID=900"));
    ASSERT_TRUE(rs);
    // Before the start-up step every grid type is unknown.
    EXPECT_FALSE(mdlJxc::GetTextFromRs(529, rs, 0).isValid());
    mdlGridEx::InitGridDispFromDB();
    ASSERT_TRUE(mdlGridEx::gGridDisps.contains(529));
    EXPECT_EQ(mdlGridEx::gGridDisps.find(529)->Count(), 0);
    // The first call reads grid type 529's columns into its cache entry (0 before, 5 after) and
    // writes one "caption: value" line per visible column, each ending in \r\n.
    const QString text = mdlJxc::GetTextFromRs(529, rs, 0).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("代码: X1\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("名称: 单位甲\r\n"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("编号"))) << text.toStdString(); // hidden
    EXPECT_EQ(mdlGridEx::gGridDisps.find(529)->Count(), 5); // read on first use
    QList<mdlJxc::TextColumn> cols;
    // Both an unknown grid type and grid type 0 return false.
    EXPECT_FALSE(mdlJxc::gGridLayoutLookup(987654, &cols));
    EXPECT_FALSE(mdlJxc::gGridLayoutLookup(0, &cols));
}

TEST_F(GridLayout, SavingWidthsAndRefreshing)
{
    addLayout(9106, {"Code|编码|1200|0|1|0|", "Name|名称|2000|0|2|0|"});
    mdlGridEx::InitGridDispFromDB();
    const auto d = mdlGridEx::GridDispOf(9106);
    FlexGrid g;
    d->LoadToGrid(&g, true);
    g.setColWidth(2, 3000);
    // The search string is set on the cached object so the test can show that the refresh after
    // saving does not carry it over.
    d->SetSearchSqlString(QStringLiteral("Code,"));

    mdlGridEx::SaveGridColWidth(&g, 0); // grid type 0 writes nothing
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Width From GridDisp Where GridType=9106 Order By OrderNo")),
              QStringList({"1200", "2000"}));
    // Nothing was saved, so the same cache object stays in place.
    EXPECT_EQ(mdlGridEx::gGridDisps.find(9106), d);

    // Only the changed Name width (column 2) is written, within 15 twips; Code keeps 1200. The
    // cache entry is then replaced by a new object that carries the new width, an empty search
    // string and FixRows 1.
    mdlGridEx::SaveGridColWidth(&g, 9106);
    const QStringList widths = cfgQuery(QStringLiteral("Select Width From GridDisp Where GridType=9106 Order By OrderNo"));
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[0], QStringLiteral("1200"));
    EXPECT_NEAR(widths[1].toInt(), 3000, 15);
    const auto fresh = mdlGridEx::gGridDisps.find(9106);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, d);
    EXPECT_NEAR(fresh->Item(QStringLiteral("Name")).Width, 3000, 15);
    EXPECT_TRUE(fresh->SearchSqlString().isEmpty());
    EXPECT_EQ(fresh->GetFixRows(), 1);

    // Without a grid (its window closed) the refresh keeps the options of the entry it replaces.
    cfgExec(QStringLiteral("Update GridDisp Set Caption='名字' Where GridType=9106 And Key='Name'"));
    mdlGridEx::RefreshGridDisp(nullptr, 9106, 0);
    const auto noGrid = mdlGridEx::gGridDisps.find(9106);
    ASSERT_TRUE(noGrid);
    EXPECT_EQ(noGrid->Item(QStringLiteral("Name")).Caption, QStringLiteral("名字"));
    EXPECT_EQ(noGrid->GetFixRows(), 1);
    const int before = mdlGridEx::gGridDisps.count();
    // Grid type 0 adds no cache entry.
    mdlGridEx::RefreshGridDisp(&g, 0, 0);
    EXPECT_EQ(mdlGridEx::gGridDisps.count(), before);
}

TEST_F(GridLayout, HidingCostAndProtectedColumns)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    struct Case {
        const char *what;
        // The cases differ only in the sixth character of each permission string; N in that place
        // is what hides columns.
        const char *costRight;  // PermString of 1245
        const char *cryptRight; // PermString of 1073
        // A bar-separated list of keys, stored under the parameter named by the grid type followed
        // by fieldcrypt.
        const char *parm;
        QStringList hidden;
    } cases[] = {
        {"may see costs, may see protected", "AAAAAAAAAA", "AAAAAAAAAA", "Memo|Name|", {}},
        {"no cost right", "AAAAANAAAA", "AAAAAAAAAA", "Memo|", {"CostPrice", "SumCost"}},
        {"protected, last key without bar", "AAAAAAAAAA", "AAAAANAAAA", "Memo|Name", {"Memo", "Name"}},
        {"a key of the fixed column", "AAAAAAAAAA", "AAAAANAAAA", "Flag|Code|", {"Code"}},
        {"protected, empty pieces", "AAAAAAAAAA", "AAAAANAAAA", "||Name||", {"Name"}},
        {"both denied", "AAAAANAAAA", "AAAAANAAAA", "Memo|", {"CostPrice", "SumCost", "Memo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.setPerm(3, mdlSystem::kHolderUser, 1245, QString::fromLatin1(c.costRight));
        env.setPerm(3, mdlSystem::kHolderUser, 1073, QString::fromLatin1(c.cryptRight));
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        mdlSystem::SetParmValue(QStringLiteral("9107fieldcrypt"), QString::fromLatin1(c.parm));
        FlexGrid g;
        g.setCols(6);
        g.setRows(2);
        g.setFixedRows(1);
        const QStringList keys = {"SumCost", "Code", "Name", "CostPrice", "Memo"};
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
        g.setColKey(0, QStringLiteral("Flag")); // a key on the fixed column is never hidden
        // Hides SumCost as well as the CostPrice column named in the call.
        mdlGridEx::GridHideCostCols(&g, QStringLiteral("CostPrice"));
        mdlGridEx::GridHideCryptCols(&g, 9107, 1073);
        QStringList hidden;
        for (int col = 0; col < g.cols(); ++col)
            if (g.colHidden(col))
                hidden << g.colKey(col);
        // Both lists are sorted because column positions, not the expected order, decide how the
        // hidden keys are collected.
        QStringList expected = c.hidden;
        std::sort(expected.begin(), expected.end());
        std::sort(hidden.begin(), hidden.end());
        EXPECT_EQ(hidden, expected);
    }
}

} // namespace
