// Columns added at run time: per-size columns before "SizeEx" (and what happens when the goods switch size
// group), the approval columns of record browsers, and rows coloured from the code lists of colour columns.
#include "GridEnv.h"

#include "grid/mdlGridSpecialCols.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexCellProp;
using lw::ui::FlexGrid;

// Size groups and the colour cache are global. They are cleared in SetUp and again in TearDown, so
// no test sees sizes or colours left by another.
class GridSpecialCols : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        gDicSizeGroup.Clear();
        mdlGridEx::DropColorDicCache();
        // Group 1: S, M, L (stored out of their order); group 2: 38, 40; group 3 is known but empty.
        const char *sizes[] = {"10|S|小|1", "12|L|大|3", "11|M|中|2", "20|38|三十八|1", "21|40|四十|2"};
        // Each string splits into ID, Code, Name and OrderNo. IDs below 20 are linked to group 1
        // and the rest to group 2, and size 12 is inserted before 11.
        for (const char *s : sizes) {
            const QStringList p = QString::fromUtf8(s).split(QLatin1Char('|'));
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (?, ?, ?, ?)"),
                                 {p[0].toInt(), p[1], p[2], p[3].toInt()}));
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into FZ_SizeRel (ObjID, ID) Values (?, ?)"),
                                 {p[0].toInt() < 20 ? 1 : 2, p[0].toInt()}));
        }
        // Groups 1 to 3 are registered under keys K1 to K3. Group 3 has no FZ_SizeRel rows, so it
        // is a known group with no sizes.
        for (int id : {1, 2, 3}) {
            clsCalcParm g;
            g.Key = QStringLiteral("K%1").arg(id);
            gDicSizeGroup.Add(g.Key, g);
        }
    }
    void TearDown() override
    {
        gDicSizeGroup.Clear();
        mdlGridEx::DropColorDicCache();
        lwtest::GridEnv::TearDown();
    }
    // A fixed column, then the given keys, `fixedRows` header rows and `dataRows` rows.
    static void layout(FlexGrid &g, const QStringList &keys, int fixedRows = 1, int dataRows = 0)
    {
        // Column 0 stays the fixed column, so key i goes to column i + 1. Each header row gets the
        // key as its text, and with fixedRows = 0 no header text is written.
        g.setCols(int(keys.size()) + 1);
        g.setRows(fixedRows + dataRows);
        g.setFixedRows(fixedRows);
        for (int i = 0; i < keys.size(); ++i) {
            g.setColKey(i + 1, keys[i]);
            for (int r = 0; r < fixedRows; ++r)
                g.setTextMatrix(r, i + 1, keys[i]);
        }
    }
    // Hidden columns are shown as their key in parentheses, for example "(10K)", so one list
    // comparison checks both order and visibility.
    static QStringList shownKeys(const FlexGrid &g)
    {
        QStringList k;
        for (int c = g.fixedCols(); c < g.cols(); ++c)
            k << (g.colHidden(c) ? QStringLiteral("(") + g.colKey(c) + QStringLiteral(")") : g.colKey(c));
        return k;
    }
    // Detail entries keep the order given. List 501's third entry gets ID 50103 and OrderNo 3, and
    // the list's code is also used as its name.
    void addColourList(int id, const QString &code, const QList<std::pair<QString, int>> &entries)
    {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (?, ?, ?)"), {id, code, code}));
        int n = 0;
        for (const auto &[name, colour] : entries) {
            ++n;
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo, BackColor) "
                                                "Values (?, ?, ?, ?, ?)"),
                                 {id * 100 + n, id, name, n, colour}));
        }
    }
};

TEST_F(GridSpecialCols, SizeColumnsComeInGroupOrderBeforeSizeEx)
{
    FlexGrid lines, totals;
    layout(lines, {"Code", "Qty", "SizeEx", "Amount"});
    layout(totals, {"Code", "Qty", "SizeEx", "Amount"});
    // The same size group is applied to a line grid and to a totals grid (last argument true).
    // Both must end up with the same column keys.
    mdlGridEx::GridUpdateSizeColList(1, &lines, false);
    mdlGridEx::GridUpdateSizeColList(1, &totals, true);
    const QStringList expected = {"Code", "Qty", "10K", "11K", "12K", "SizeEx", "Amount"};
    EXPECT_EQ(shownKeys(lines), expected);
    EXPECT_EQ(shownKeys(totals), expected);
    // A size column is keyed by its size ID followed by K. Its header is "尺码", a carriage return
    // and the size name, and its Data cell holds the size ID (11 here).
    const int m = lines.colIndex(u"11K");
    EXPECT_EQ(lines.textMatrix(0, m), QStringLiteral("尺码\r中"));
    EXPECT_EQ(lines.cell(FlexCellProp::Data, 0, m).toInt(), 11);
    EXPECT_EQ(lines.colWidth(m), 200);
    EXPECT_EQ(lines.colAlignment(m), 4);
    // The totals grid gets no header text, but its Data cell carries the same size ID as the line
    // grid.
    EXPECT_EQ(totals.textMatrix(0, totals.colIndex(u"11K")), QString());
    EXPECT_EQ(totals.cell(FlexCellProp::Data, 0, totals.colIndex(u"11K")).toInt(), 11);
}

TEST_F(GridSpecialCols, SwitchingSizeGroups)
{
    struct Case {
        const char *what;
        bool totals;
        QList<int> groups;
        QStringList shown;
    } cases[] = {
        {"second group hides the first", false, {1, 2},
         {"Code", "(10K)", "(11K)", "(12K)", "20K", "21K", "SizeEx"}},
        {"back to the first adds nothing", false, {1, 2, 1},
         {"Code", "10K", "11K", "12K", "(20K)", "(21K)", "SizeEx"}},
        // the totals grid has no header texts, yet must hide the same columns as its line grid
        {"totals grid follows the switch", true, {1, 2},
         {"Code", "(10K)", "(11K)", "(12K)", "20K", "21K", "SizeEx"}},
        {"unknown group changes nothing", false, {1, 99}, {"Code", "10K", "11K", "12K", "SizeEx"}},
        {"known group without sizes hides the others", false, {1, 3},
         {"Code", "(10K)", "(11K)", "(12K)", "SizeEx"}},
    };
    // Each case uses a fresh grid and applies the groups in order. Switching hides the columns of
    // the previous group instead of removing them, and switching back shows them again without
    // adding copies.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        layout(g, {"Code", "SizeEx"});
        for (int group : c.groups)
            mdlGridEx::GridUpdateSizeColList(group, &g, c.totals);
        EXPECT_EQ(shownKeys(g), c.shown);
    }
}

TEST_F(GridSpecialCols, SizeColumnsWithoutSizeExOrHeaderRows)
{
    FlexGrid g;
    layout(g, {"Code", "Qty"});
    // With no SizeEx column, the size columns of group 2 are appended after the last column.
    mdlGridEx::GridUpdateSizeColList(2, &g, false);
    EXPECT_EQ(shownKeys(g), QStringList({"Code", "Qty", "20K", "21K"}));

    FlexGrid bare;
    // With no header rows, the header text still goes into row 0, which here is a data row. Row 1
    // stays empty.
    layout(bare, {"Code", "SizeEx"}, 0, 2);
    mdlGridEx::GridUpdateSizeColList(2, &bare, false);
    EXPECT_EQ(shownKeys(bare), QStringList({"Code", "20K", "21K", "SizeEx"}));
    EXPECT_EQ(bare.textMatrix(0, bare.colIndex(u"21K")), QStringLiteral("尺码\r四十"));
    EXPECT_EQ(bare.textMatrix(1, bare.colIndex(u"21K")), QString());
}

TEST_F(GridSpecialCols, ApprovalColumns)
{
    struct Case {
        const char *what;
        int state;
        int fixedRows;
        QStringList shown;
    } cases[] = {
        {"approval state", 1, 1, {"(@IsLock)", "@AuthPass", "@AuthNoPass", "@AuthNote", "Code", "Name"}},
        {"submit state", 0, 1, {"(@IsLock)", "@AuthSubmit", "Code", "Name"}},
        {"two header rows", 1, 2, {"(@IsLock)", "@AuthPass", "@AuthNoPass", "@AuthNote", "Code", "Name"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        layout(g, {"Code", "Name"}, c.fixedRows, 1);
        // The approval columns are inserted before the existing ones, and the hidden @IsLock
        // column comes first. State 1 adds pass, no-pass and note columns; state 0 adds only the
        // submit column.
        mdlGridEx::GridAddAuthCols(&g, c.state);
        EXPECT_EQ(shownKeys(g), c.shown);
        const int lock = g.colIndex(u"@IsLock");
        EXPECT_EQ(g.colWidth(lock), 1);
        EXPECT_EQ(g.colDataType(lock), 11);
        // "锁定" is written into every header row of the lock column, not only the first.
        for (int r = 0; r < c.fixedRows; ++r)
            EXPECT_EQ(g.textMatrix(r, lock), QStringLiteral("锁定"));
        if (c.state == 1) {
            const int note = g.colIndex(u"@AuthNote");
            // The note caption sits in the last header row, which is row 1 when there are two
            // header rows.
            EXPECT_EQ(g.textMatrix(c.fixedRows - 1, note), QStringLiteral("审核\r建议"));
            EXPECT_FALSE(g.mergeCol(g.colIndex(u"@AuthNoPass")));
            EXPECT_EQ(g.colDataType(g.colIndex(u"@AuthPass")), 11);
            g.setTextMatrix(c.fixedRows, note, QStringLiteral("请补充发票"));
            EXPECT_EQ(g.textMatrix(c.fixedRows, note), QStringLiteral("请补充发票")); // free text reads back
        }
    }
}

TEST_F(GridSpecialCols, SubmitColumnHiding)
{
    // The column is hidden and shown again. On a grid with no @AuthSubmit column the call adds
    // nothing and leaves the columns as they were.
    FlexGrid with, without;
    layout(with, {"Code"});
    layout(without, {"Code"});
    mdlGridEx::GridAddAuthCols(&with, 0);
    mdlGridEx::GridSetAuthColHidden(&with, true);
    EXPECT_TRUE(with.colHidden(with.colIndex(u"@AuthSubmit")));
    mdlGridEx::GridSetAuthColHidden(&with, false);
    EXPECT_FALSE(with.colHidden(with.colIndex(u"@AuthSubmit")));
    mdlGridEx::GridSetAuthColHidden(&without, true);
    EXPECT_EQ(shownKeys(without), QStringList({"Code"}));
}

TEST_F(GridSpecialCols, RowsTakeTheColourOfTheirCodeListEntry)
{
    // The first list has two entries named "在用" with different colours, one with colour 0 and one
    // name containing a quote. These cases are checked below.
    addColourList(501, QStringLiteral("ColState"), {{"在用", 255}, {"闲置", 0}, {"在用", 65280}, {"O'k", 16711680}});
    addColourList(502, QStringLiteral("ColKind"), {{"A", 4210752}});
    addLayout(9101, {"Code|编码|900|0|1|0|", "ColState|状态|900|0|2|0|", "ColKind|类别|900|0|3|0|",
                     "Missing|缺|900|0|4|0|"});
    // The update sets FlagC=1 on every layout column except Code. GridSetColor is expected to take
    // its colours from these three columns.
    ASSERT_TRUE(cfgExec(QStringLiteral("Update GridDisp Set FlagC=1 Where GridType=9101 And Key<>'Code'")));

    FlexGrid g;
    // The grid has no "Missing" column: the colour columns it does hold still apply.
    layout(g, {"Code", "ColState", "ColKind"}, 1, 6);
    // Row 3 has a trailing space, so it matches no entry. Row 5 matches only through ColKind. In
    // row 6 both columns match and ColKind is applied last.
    const char *rows[][2] = {{"在用", ""}, {"闲置", ""}, {"在用 ", ""}, {"O'k", ""}, {"x", "A"}, {"在用", "A"}};
    for (int i = 0; i < 6; ++i) {
        g.setTextMatrix(i + 1, 2, QString::fromUtf8(rows[i][0]));
        g.setTextMatrix(i + 1, 3, QString::fromUtf8(rows[i][1]));
    }
    mdlGridEx::GridSetColor(&g, 9101);
    struct Case {
        int row;
        QVariant colour;
    } cases[] = {
        {1, 255u},      // the first of two equal names wins
        {2, QVariant()}, // colour 0 means none
        {3, QVariant()}, // names match exactly
        {4, 16711680u},
        {5, 4210752u},
        {6, 4210752u},  // the colour column read later wins
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        // Columns 1 and 3 are both checked to show that the colour covers the whole row and not
        // only the colour column.
        for (int col : {1, 3}) {
            const QVariant v = g.cell(FlexCellProp::BackColor, c.row, col);
            if (c.colour.isValid())
                EXPECT_EQ(v.toUInt(), c.colour.toUInt());
            else
                EXPECT_FALSE(v.isValid() && v.toUInt() != 0) << v.toUInt();
        }
    }
}

TEST_F(GridSpecialCols, ColourDictionariesAreCachedUntilDropped)
{
    addColourList(503, QStringLiteral("ColX"), {{"A", 255}});
    // Dictionaries are cached per list code. An entry is keyed by its name followed by K ("AK").
    // The database update is not seen until the cache for that code is dropped.
    auto first = mdlGridEx::GetDicColorKey(QStringLiteral("ColX"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Count(), 1);
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_TypeDetail Set BackColor=65280 Where ObjID=503")));
    EXPECT_EQ(mdlGridEx::GetDicColorKey(QStringLiteral("ColX"))->Item(QStringLiteral("AK"))->Value, 255);
    mdlGridEx::DropColorDicCache(QStringLiteral("ColX"));
    EXPECT_EQ(mdlGridEx::GetDicColorKey(QStringLiteral("ColX"))->Item(QStringLiteral("AK"))->Value, 65280);

    // An unknown list gives an empty dictionary rather than a null pointer.
    const auto none = mdlGridEx::GetDicColorKey(QStringLiteral("NoSuchList"));
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
}

} // namespace
