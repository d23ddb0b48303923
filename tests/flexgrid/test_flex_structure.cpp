// Structure of the grid: rows, columns, fixed rows, index errors, text fidelity, keys, moves that carry a
// row's belongings, cell ranges, and the coalescing of notifications.
#include "FlexTestUtil.h"

#include "platform/ui/flexgrid/FlexText.h"

#include <QAbstractItemModel>
#include <QPixmap>
#include <QSignalSpy>
#include <QTableView>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

using namespace lw::ui;
using flextest::makeGrid;

// Each case starts from a fresh grid of 6 rows and 4 columns: one fixed header row, five data
// rows, one fixed column and the three keyed columns. It then checks the four counts and the
// view's model, which shows only the non-fixed part.
TEST(FlexStructure, RowAndColumnCountEditsFollowTheirRules)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> act;
        // Counts expected after the case has acted, all including the fixed rows and columns.
        int rows, cols, fixedRows, fixedCols;
    } cases[] = {
        {"grow rows", [](FlexGrid &g) { g.setRows(8); }, 8, 4, 1, 1},
        {"shrink rows", [](FlexGrid &g) { g.setRows(3); }, 3, 4, 1, 1},
        {"rows = fixed rows clears the data rows", [](FlexGrid &g) { g.setRows(g.fixedRows()); }, 1, 4, 1, 1},
        {"rows = 0 drops the header rows too", [](FlexGrid &g) { g.setRows(0); }, 0, 4, 0, 1},
        {"rows = 0 then fixed rows 2 (layout from scratch)",
         [](FlexGrid &g) {
             // Setting 0 rows also drops the fixed row, so fixedRows becomes 0. Growing to 2 and
             // then fixing both leaves 2 rows, 2 fixed, and an empty view.
             g.setRows(0);
             g.setRows(2);
             g.setFixedRows(2);
         },
         2, 4, 2, 1},
        {"fixed rows above rows grows the rows", [](FlexGrid &g) { g.setFixedRows(9); }, 9, 4, 9, 1},
        {"grow columns", [](FlexGrid &g) { g.setCols(6); }, 6, 6, 1, 1},
        {"shrink columns", [](FlexGrid &g) { g.setCols(2); }, 6, 2, 1, 1},
        {"no fixed column", [](FlexGrid &g) { g.setFixedCols(0); }, 6, 4, 1, 0},
    };
    // Each case gets its own grid, so no case sees what an earlier one changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGrid({"Code", "Name", "Amount"}, 5);
        c.act(*g);
        // Let the model take in queued notifications before its counts are read.
        QApplication::processEvents();
        EXPECT_EQ(g->rows(), c.rows);
        EXPECT_EQ(g->cols(), c.cols);
        EXPECT_EQ(g->fixedRows(), c.fixedRows);
        EXPECT_EQ(g->fixedCols(), c.fixedCols);
        // the view shows exactly the data rows and columns
        EXPECT_EQ(g->view()->model()->rowCount(), c.rows - c.fixedRows);
        // With "no fixed column" all 4 columns reach the view; in every other case it shows 4 - 1
        // = 3.
        EXPECT_EQ(g->view()->model()->columnCount(), c.cols - c.fixedCols);
    }
}

// A row dropped by shrinking must give up its object, text and colours, and a row grown back in
// its place must start blank.
TEST(FlexStructure, ShrinkingReleasesWhatTheRowsHeldAndGrowingStartsEmpty)
{
    auto g = makeGrid({"Code", "Name"}, 3);
    auto object = std::make_shared<QString>(QStringLiteral("line"));
    g->setRowData(3, FlexRowData::fromObject(object));
    g->setTextMatrix(3, 2, QStringLiteral("old"));
    // The three-argument setCell writes the whole row, so the check of column 2 on the regrown row
    // tests a cell this write covered.
    g->setCell(FlexCellProp::BackColor, 3, 0xFFu);
    // One reference is held by the test and one by row 3.
    EXPECT_EQ(object.use_count(), 2);
    // Shrinking to the fixed rows removes every data row, row 3 included.
    g->setRows(g->fixedRows());
    EXPECT_EQ(object.use_count(), 1); // the row released its object
    // Rows 1 to 3 come back, and row 3 must not reuse the old row's storage.
    g->setRows(4);
    EXPECT_TRUE(g->rowData(3).isEmpty());
    EXPECT_EQ(g->textMatrix(3, 2), QString());
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 3, 2).toUInt(), 0u);

    // a dropped column comes back empty
    g->setTextMatrix(1, 2, QStringLiteral("x"));
    // The key is set so the test can check that dropping column 2 also drops the key's entry in
    // the lookup.
    g->setColKey(2, QStringLiteral("Name"));
    g->setCols(2);
    // Column 2 is gone after setCols(2) and comes back fresh here.
    g->setCols(3);
    EXPECT_EQ(g->textMatrix(1, 2), QString());
    EXPECT_EQ(g->colKey(2), QString());
    EXPECT_EQ(g->colIndex(u"Name"), -1);
}

// The grid has rows 0..2 and columns 0..2, so row 3, column 3, a -1 column and row 7 are each out
// of range. Every case must throw FlexIndexError and leave the size and cell (1,1) as they were.
TEST(FlexStructure, IndexErrorsThrowAndChangeNothing)
{
    auto g = makeGrid({"Code", "Name"}, 2);
    g->setTextMatrix(1, 1, QStringLiteral("A"));
    // A missing key gives -1; the cases below feed that -1 to calls that take a column.
    const int missing = g->colIndex(u"NoSuchKey");
    ASSERT_EQ(missing, -1);
    struct Case {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"read below", [&] { (void)g->textMatrix(-1, 1); }},
        {"read past the last row", [&] { (void)g->textMatrix(3, 1); }},
        {"write past the last column", [&] { g->setTextMatrix(1, 3, QStringLiteral("x")); }},
        {"the -1 of a missing key used as a column", [&] { g->setTextMatrix(1, missing, QStringLiteral("x")); }},
        {"hide a missing column", [&] { g->setColHidden(missing, true); }},
        {"width of a missing column", [&] { (void)g->colWidth(missing); }},
        {"row data of a missing row", [&] { g->setRowData(7, FlexRowData::fromNumber(1)); }},
        {"cell range past the end", [&] { g->setCell(FlexCellProp::BackColor, 1, 1, 1, 9, 255u); }},
        {"move a column to -1", [&] { g->setColPosition(1, -1); }},
        {"remove a missing row", [&] { g->removeItem(5); }},
        {"two fixed columns", [&] { g->setFixedCols(2); }},
        {"negative rows", [&] { g->setRows(-1); }},
        {"selected row past the selection", [&] { (void)g->selectedRow(4); }},
        {"number of a missing cell", [&] { (void)g->numberMatrix(1, missing); }},
    };
    // The same grid is reused across cases, so a case that changed something before throwing would
    // break the checks of every later case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The checks after the throw confirm that the failing call left nothing half done.
        EXPECT_THROW(c.act(), FlexIndexError);
        EXPECT_EQ(g->rows(), 3);
        EXPECT_EQ(g->cols(), 3);
        EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("A"));
    }
    // the helper skips exactly the failing statement
    EXPECT_FALSE(skipIndexError([&] { g->setTextMatrix(1, missing, QStringLiteral("x")); }));
    // A valid write inside the helper still takes effect, as the next line shows.
    EXPECT_TRUE(skipIndexError([&] { g->setTextMatrix(1, 2, QStringLiteral("y")); }));
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("y"));
}

// A typed value through setCellValue (row 1) and the matching text through setTextMatrix (row 2)
// must read back as the same text. Worked examples: 1e-7 gives "1E-07", a double keeps 15
// significant digits, 0.1 + 0.2 gives "0.3", -0.0 gives "0", and a midnight QDateTime drops its
// time.
TEST(FlexStructure, TextWrittenAndTypedValuesReadBackAlike)
{
    struct Case {
        const char *name;
        // The value written through setCellValue.
        QVariant typed;
        // The text both rows must read back.
        QString text;
    } cases[] = {
        {"decimal", 12.5, QStringLiteral("12.5")},
        {"tiny", 1e-7, QStringLiteral("1E-07")},
        {"big integer", QVariant(qlonglong(123456789012345678)), QStringLiteral("123456789012345678")},
        {"big double", 123456789012345678.0, QStringLiteral("1.23456789012346E+17")},
        {"more digits than shown", 0.1 + 0.2, QStringLiteral("0.3")},
        {"negative zero", -0.0, QStringLiteral("0")},
        {"true", true, QStringLiteral("True")},
        {"false", false, QStringLiteral("False")},
        {"date", QDate(2024, 1, 31), QStringLiteral("2024-01-31")},
        {"date and time", QDateTime(QDate(2024, 1, 31), QTime(10, 20, 30)), QStringLiteral("2024-01-31 10:20:30")},
        {"midnight", QDateTime(QDate(2024, 1, 31), QTime(0, 0)), QStringLiteral("2024-01-31")},
        {"leading zeros", QStringLiteral("0012"), QStringLiteral("0012")},
        {"grouped", QStringLiteral("1,234.50"), QStringLiteral("1,234.50")},
        {"number then text", QStringLiteral(" 12abc"), QStringLiteral(" 12abc")},
        {"empty", QStringLiteral(""), QString()},
        {"null", QVariant(), QString()},
        {"text", QStringLiteral("x"), QStringLiteral("x")},
        {"trailing zero", QStringLiteral("12.50"), QStringLiteral("12.50")},
        {"lower-case true", QStringLiteral("true"), QStringLiteral("true")},
    };
    // One grid serves all cases, since each case rewrites both cells.
    auto g = makeGrid({"V"}, 2);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is written as a typed value, row 2 as text.
        g->setCellValue(1, 1, c.typed);
        g->setTextMatrix(2, 1, c.text);
        EXPECT_EQ(g->textMatrix(1, 1), c.text);
        EXPECT_EQ(g->textMatrix(2, 1), c.text);
        // Whichever path wrote the cell, numberMatrix must equal the leading number of the cell's
        // text.
        for (int r = 1; r <= 2; ++r)
            EXPECT_EQ(g->numberMatrix(r, 1), flextext::leadingNumber(g->textMatrix(r, 1)));
    }
}

// columnSums must equal the numberMatrix values added up, over typed values, texts and empty cells
// alike.
TEST(FlexStructure, ColumnSumsAddWhatNumberMatrixReads)
{
    // Every kind of cell a column can hold, down one column; the sum must be numberMatrix added up.
    const QVariant values[] = {QVariant(2.5), QVariant(qint64(7)), QVariant(true), QVariant(QDate(2024, 1, 31)),
                               QVariant(QStringLiteral(" 12abc")), QVariant(QStringLiteral("1,234.50")),
                               QVariant(QStringLiteral("x")), QVariant(), QVariant(-0.5)};
    // Nine values give nine data rows, rows 1..9.
    const int n = int(std::size(values));
    auto g = makeGrid({"A", "B"}, n);
    double expectedA = 0, expectedB = 0;
    // The expected sums come from numberMatrix itself, so the test checks the sums against it and
    // not against a hand-computed number.
    for (int r = 1; r <= n; ++r) {
        g->setCellValue(r, 1, values[r - 1]);
        // Column B holds 1..n, so expectedB is 1 + 2 + ... + 9 = 45.
        g->setTextMatrix(r, 2, QString::number(r));
        expectedA += g->numberMatrix(r, 1);
        expectedB += g->numberMatrix(r, 2);
    }
    // cols lists grid columns in any order; sums comes back with one entry per listed column, in
    // the same order.
    struct Case {
        const char *name;
        std::vector<int> cols;
        int first, last;
        // One sum per entry of cols; a column outside the grid yields 0 instead of throwing.
        std::vector<double> expected;
    } cases[] = {
        {"both columns, all data rows", {1, 2}, 1, n, {expectedA, expectedB}},
        {"a column past the grid adds nothing", {2, 9, -1}, 1, n, {expectedB, 0, 0}},
        {"rows beyond the grid are cut", {2}, -5, n + 10, {expectedB + 0}},
        {"an empty range", {1}, 5, 4, {0}},
        {"no columns", {}, 1, n, {}},
    };
    // The header row's text must not count when the range starts at the data rows.
    g->setTextMatrix(0, 2, QStringLiteral("100"));
    // The range -5..n+10 of this case is cut to 0..n, which takes in header row 0. Its "100"
    // therefore joins this sum only, since the other cases start at row 1.
    cases[2].expected[0] += 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // first and last are inclusive row numbers; with first > last, as in 5..4, nothing is
        // added.
        const std::vector<double> sums = g->columnSums(c.cols, c.first, c.last);
        ASSERT_EQ(sums.size(), c.expected.size());
        // The sizes were asserted equal first, so indexing both vectors by k stays in range.
        for (std::size_t k = 0; k < sums.size(); ++k)
            EXPECT_DOUBLE_EQ(sums[k], c.expected[k]);
    }
    // After a column move the sums follow the column, not its storage.
    g->setColPosition(1, 2);
    // Column 1 now sums to B's 45, so a sum is read by position and not by where the column
    // started.
    EXPECT_DOUBLE_EQ(g->columnSums({1}, 1, n).at(0), expectedB);
}

// The combo list holds "#number;label" entries split by '|'. valueMatrix gives the number behind a
// cell, whether it holds the number or its label. displayText shows the label, while textMatrix
// keeps what was written.
TEST(FlexStructure, ValueMatrixReadsTheNumberBehindTranslatedLabels)
{
    auto g = makeGrid({"DataType"}, 4);
    g->setColComboList(1, QStringLiteral("#0;自动型|#8;字符串|#5;数字型"));
    g->setTextMatrix(1, 1, QStringLiteral("5"));
    // The label of the #8 entry, written as text; valueMatrix maps it back to 8.
    g->setTextMatrix(2, 1, QStringLiteral("字符串")); // a label written by code
    // Text that matches neither a number nor a label has no value, so valueMatrix gives -1.
    g->setTextMatrix(3, 1, QStringLiteral("True"));
    // 9 has no entry, so it is shown as written.
    g->setTextMatrix(4, 1, QStringLiteral("9"));
    EXPECT_EQ(g->valueMatrix(1, 1), 5);
    EXPECT_EQ(g->displayText(1, 1), QStringLiteral("数字型"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("5"));
    EXPECT_EQ(g->valueMatrix(2, 1), 8);
    EXPECT_EQ(g->valueMatrix(3, 1), -1);
    EXPECT_EQ(g->displayText(4, 1), QStringLiteral("9")); // no entry: shown raw
}

// Keys match without regard to case. With equal keys the leftmost column wins, and lookups follow
// columns as they move.
TEST(FlexStructure, KeysAreFoundWithoutRegardToCaseAndFollowMoves)
{
    auto g = makeGrid({"ID", "Code", "Name", "code"}, 1);
    // Columns 2 and 4 both have key "code" in some case, and the lower index is returned.
    EXPECT_EQ(g->colIndex(u"code"), 2); // first of two equal keys
    EXPECT_EQ(g->colIndex(u"CODE"), 2);
    EXPECT_EQ(g->colIndex(u"id"), 1);
    EXPECT_EQ(g->colIndex(u"Missing"), -1);
    // An empty key matches nothing, not even a column without a key.
    EXPECT_EQ(g->colIndex(u""), -1);
    // Name moves to position 1 and ID and Code shift right to 2 and 3; the lower-case "code" stays
    // at 4.
    g->setColPosition(3, 1); // Name to position 1
    EXPECT_EQ(g->colIndex(u"Name"), 1);
    EXPECT_EQ(g->colIndex(u"ID"), 2);
    EXPECT_EQ(g->colIndex(u"Code"), 3);
    // A column added later can be given a key and is found at its position, here cols() - 1 = 5.
    g->setCols(g->cols() + 1);
    g->setColKey(g->cols() - 1, QStringLiteral("SizeEx"));
    EXPECT_EQ(g->colIndex(u"sizeex"), g->cols() - 1);
    // Renaming the Code column at 3 leaves column 4 as the only match.
    g->setColKey(3, QStringLiteral("Other"));
    EXPECT_EQ(g->colIndex(u"Code"), 4); // the repeated key is now the first
    // The fixed column 0 can also carry a key and be looked up.
    g->setColKey(0, QStringLiteral("RowNo"));
    EXPECT_EQ(g->colIndex(u"rowno"), 0);
}

// colKeysRevision must change on every change to key layout (rename, move, add, remove columns),
// and on nothing else.
TEST(FlexStructure, KeysRevisionMovesWithEveryLayoutChangeOnly)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> change;
        // True when the change alters the column keys or their positions.
        bool layoutChanged;
    } cases[] = {
        {"a key renamed", [](FlexGrid &g) { g.setColKey(2, QStringLiteral("Other")); }, true},
        {"a column moved", [](FlexGrid &g) { g.setColPosition(3, 1); }, true},
        {"a column added", [](FlexGrid &g) { g.setCols(g.cols() + 1); }, true},
        {"a column removed", [](FlexGrid &g) { g.setCols(g.cols() - 1); }, true},
        {"a cell written", [](FlexGrid &g) { g.setTextMatrix(1, 2, QStringLiteral("x")); }, false},
        {"rows added", [](FlexGrid &g) { g.setRows(g.rows() + 3); }, false},
        {"a key looked up", [](FlexGrid &g) { (void)g.colIndex(u"Name"); }, false},
    };
    // Each case gets a fresh grid, so one revision change cannot hide behind another.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = makeGrid({"ID", "Code", "Name"}, 2);
        (void)g->colIndex(u"Code");
        // The revision is read after a lookup, so "a key looked up" checks that lookups leave it
        // alone.
        const std::uint64_t before = g->colKeysRevision();
        c.change(*g);
        // Only whether the revision moved is checked, not by how much.
        EXPECT_EQ(g->colKeysRevision() != before, c.layoutChanged);
    }
    // Two grids never share a revision, even with the same keys: a value kept for one is not taken for
    // the other's.
    auto a = makeGrid({"ID", "Code"}, 1);
    // Same keys, same size: only the grid itself differs.
    auto b = makeGrid({"ID", "Code"}, 1);
    EXPECT_NE(a->colKeysRevision(), b->colKeysRevision());
}

// setColPosition must carry a column's cells, header text, key and every per-column setting. The
// columns between shift over with their own settings.
TEST(FlexStructure, ColumnMovesCarryCellsAndColumnSettings)
{
    auto g = makeGrid({"A", "B", "C"}, 2);
    g->setTextMatrix(1, 1, QStringLiteral("a1"));
    g->setColWidth(1, 1500);
    g->setColDataType(1, 5);
    g->setColFormat(1, QStringLiteral("0.00"));
    g->setColComboList(1, QStringLiteral("x|y"));
    g->setColHidden(2, true);
    // The Data property of header cell (0,1) is set so the test can check that header cells move
    // with their column.
    g->setCell(FlexCellProp::Data, 0, 1, 42);
    // A goes from position 1 to 3, and B and C shift left to 1 and 2.
    g->setColPosition(1, 3);
    EXPECT_EQ(g->colKey(3), QStringLiteral("A"));
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("a1"));
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("A"));
    EXPECT_EQ(g->colWidth(3), 1500);
    EXPECT_EQ(g->colDataType(3), 5);
    EXPECT_EQ(g->colFormat(3), QStringLiteral("0.00"));
    EXPECT_EQ(g->colComboList(3), QStringLiteral("x|y"));
    EXPECT_EQ(g->cell(FlexCellProp::Data, 0, 3).toInt(), 42);
    // Hidden B now stands at position 1, so the hidden flag went with the column.
    EXPECT_TRUE(g->colHidden(1)); // B moved left with its hidden flag
    EXPECT_EQ(g->colKey(1), QStringLiteral("B"));
}

namespace {
// Five data rows A..E, each holding a shared object and some row-bound setting. expectRow checks
// that a row's settings travel with it through inserts, removes and moves.
struct RowFixture {
    // The grid is created in the constructor.
    std::unique_ptr<FlexGrid> g;
    // The fixture keeps its own reference to each object, so use_count shows whether the grid
    // still holds one.
    std::vector<std::shared_ptr<QString>> objects;
    RowFixture()
    {
        g = makeGrid({"Code", "Name"}, 5);
        for (int r = 1; r <= 5; ++r) {
            // Row r gets letter 'A' + r - 1, so row 1 is "A" and row 5 is "E".
            const QString code = QString(QChar(u'A' + r - 1));
            g->setTextMatrix(r, 1, code);
            objects.push_back(std::make_shared<QString>(code));
            g->setRowData(r, FlexRowData::fromObject(objects.back()));
        }
        // A whole-row write; expectRow reads it back at column 1.
        g->setCell(FlexCellProp::BackColor, 2, 0xFFu);                 // B: red row
        // The picture sits in fixed column 0, so a row move must carry fixed cells as well.
        g->setCell(FlexCellProp::Picture, 3, 0, QPixmap(8, 8));          // C: mark picture
        g->setCell(FlexCellProp::Data, 4, 2, QStringLiteral("cell-of-D"));
        // E is a node at level 2; expectRow expects level 0 on every other row.
        g->setIsSubtotal(5, true);                                        // E: node of level 2
        g->setRowOutlineLevel(5, 2);
        // B and D start selected, and the selection must stay with those records.
        g->setIsSelected(2, true);
        g->setIsSelected(4, true);
    }
    // the record of a row by its code cell, and that its belongings came along
    void expectRow(int r, QChar code)
    {
        // The trace names the row and the record expected there, so a failure shows which record
        // moved wrong.
        SCOPED_TRACE(("row " + std::to_string(r) + " = " + QString(code).toStdString()));
        EXPECT_EQ(g->textMatrix(r, 1), QString(code));
        ASSERT_TRUE(g->rowData(r).isObject());
        EXPECT_EQ(*g->rowData(r).object<QString>(), QString(code));
        // Colour 0 is what the other rows read back, as they were never coloured.
        EXPECT_EQ(g->cell(FlexCellProp::BackColor, r, 1).toUInt(), code == u'B' ? 0xFFu : 0u);
        EXPECT_EQ(g->cell(FlexCellProp::Picture, r, 0).isValid(), code == u'C');
        EXPECT_EQ(g->cell(FlexCellProp::Data, r, 2).toString(), code == u'D' ? QStringLiteral("cell-of-D") : QString());
        EXPECT_EQ(g->isSubtotal(r), code == u'E');
        EXPECT_EQ(g->rowOutlineLevel(r), code == u'E' ? 2 : 0);
        // Selection belongs to the record, not the row number.
        EXPECT_EQ(g->isSelected(r), code == u'B' || code == u'D');
    }
};
} // namespace

// Each case changes rows and then reads every data row in the order expected. "-" marks a new
// empty row and "X" a row added with tab text; every other letter must be that record with all its
// belongings.
TEST(FlexStructure, RowMovesCarryEverythingTheRowHolds)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> act;
        // One letter per data row, in row order from row 1.
        const char16_t *order; // codes of the data rows afterwards, '-' for an empty row
    } cases[] = {
        {"insert in the middle", [](FlexGrid &g) { g.addItem(QString(), 3); }, u"AB-CDE"},
        {"insert with tab text", [](FlexGrid &g) { g.addItem(QStringLiteral("9\tX\tx"), 1); }, u"XABCDE"},
        {"append", [](FlexGrid &g) { g.addItem(QString()); }, u"ABCDE-"},
        {"remove", [](FlexGrid &g) { g.removeItem(2); }, u"ACDE"},
        {"move down", [](FlexGrid &g) { g.setRowPosition(2, 4); }, u"ACDBE"},
        {"move up", [](FlexGrid &g) { g.setRowPosition(5, 1); }, u"EABCD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RowFixture f;
        c.act(*f.g);
        QApplication::processEvents();
        const QString order = QString::fromUtf16(c.order);
        // One fixed row, so the data rows number rows() - 1. Insert and append give 6, remove
        // gives 4.
        ASSERT_EQ(f.g->rows() - 1, order.size());
        for (int i = 0; i < order.size(); ++i) {
            // Text inserted with addItem is split at tabs, and its second field lands in column 1,
            // where the "X" case finds it.
            if (order[i] == u'-')
                EXPECT_TRUE(f.g->rowData(i + 1).isEmpty());
            else if (order[i] == u'X')
                EXPECT_EQ(f.g->textMatrix(i + 1, 1), QStringLiteral("X"));
            else
                f.expectRow(i + 1, order[i]);
        }
        // The model must list every data row after the change.
        EXPECT_EQ(f.g->view()->model()->rowCount(), f.g->rows() - 1);
    }
}

// use_count shows whether the grid still holds a row's object after a remove or a move.
TEST(FlexStructure, RemovedRowsReleaseTheirObjects)
{
    RowFixture f;
    // One reference in the fixture's vector and one in row 2.
    EXPECT_EQ(f.objects[1].use_count(), 2);
    f.g->removeItem(2);
    // Only the fixture's reference remains once row 2 is removed.
    EXPECT_EQ(f.objects[1].use_count(), 1);
    // A moves from row 1 to row 4, and the grid still holds exactly one reference to it.
    f.g->setRowPosition(1, 4);
    EXPECT_EQ(f.objects[0].use_count(), 2); // moved, still held once by its row
}

// Appending and moving rows leave row() unchanged even when its record moves. Shrinking moves it
// only when the current row no longer exists.
TEST(FlexStructure, StructuralChangesKeepTheCurrentRowNumber)
{
    // a top row is added by appending and moving the new last row to the first data row; adding 1 to Row
    // keeps the cursor on its record
    RowFixture f;
    FlexGrid &g = *f.g;
    // Row 4 holds D.
    g.setRow(4);
    ASSERT_EQ(g.textMatrix(g.row(), 1), QStringLiteral("D"));
    // Rows grow from 6 to 7.
    g.setRows(g.rows() + 1);
    // The new last row 6 goes to row 1, which pushes D down to row 5.
    g.setRowPosition(g.rows() - 1, g.fixedRows());
    // The row number stays 4, so it now points at C.
    EXPECT_EQ(g.row(), 4);
    // Adding 1 brings the cursor back to D at row 5.
    g.setRow(g.row() + 1);
    EXPECT_EQ(g.textMatrix(g.row(), 1), QStringLiteral("D"));

    // removing rows only clamps a row that falls off the end
    QStringList changes;
    // The handler logs old row and column, then new row and column.
    QObject::connect(&g, &FlexGrid::afterRowColChange,
                     [&](int oR, int oC, int nR, int nC) { changes << QStringLiteral("%1,%2>%3,%4").arg(oR).arg(oC).arg(nR).arg(nC); });
    // Row 6 is the last data row, E after the move above.
    g.setRow(6);
    changes.clear();
    // Only rows 0..3 remain, so row 6 is clamped to 3. The column stays 1, and the one change is
    // announced as "6,1>3,1".
    g.setRows(4);
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(changes, QStringList{QStringLiteral("6,1>3,1")});
    // With no data rows left the current row becomes -1.
    g.setRows(g.fixedRows());
    EXPECT_EQ(g.row(), -1);
}

// Writes over a row or range set every cell in it, and a range read returns the top-left cell.
TEST(FlexStructure, CellRangesWriteColoursAndReadTheTopLeftCell)
{
    auto g = makeGrid({"A", "B", "C"}, 3);
    // a whole-row write covers the non-fixed cells only
    g->setCell(FlexCellProp::BackColor, 1, FlexColor::Red);
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 1, 0).toUInt(), 0u);
    for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(g->cell(FlexCellProp::BackColor, 1, c).toUInt(), FlexColor::Red);
    // a range read gives the top-left cell
    g->setCell(FlexCellProp::BackColor, 2, 2, 3, 3, 0x00FF00u);
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 2, 2, 3, 3).toUInt(), 0x00FF00u);
    // A read of rows 2..3 by columns 1..3 returns cell (2,1), which lies outside the green range.
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 2, 1, 3, 3).toUInt(), 0u);
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 2, 1).toUInt(), 0u);
    // a cell colour inside a coloured row wins, and a later whole-row write wins over it
    g->setCell(FlexCellProp::BackColor, 1, 2, 0x123456u);
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 1, 2).toUInt(), 0x123456u);
    // A later range write over the row overwrites the single cell set before.
    g->setCell(FlexCellProp::BackColor, 1, 1, 1, 3, FlexColor::InfoBackground);
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, 1, 2).toUInt(), FlexColor::InfoBackground);
    // the system colour of a header-like first row reads back exactly, over the same range
    EXPECT_EQ(g->cell(FlexCellProp::BackColor, g->fixedRows(), 1, g->fixedRows(), g->cols() - 1).toUInt(),
              FlexColor::InfoBackground);
    // text ranges, including the header rows
    g->setCell(FlexCellProp::Text, 0, 2, 0, 3, QStringLiteral("尺码\r大"));
    EXPECT_EQ(g->textMatrix(0, 3), QStringLiteral("尺码\r大"));
    // The text read over a range is that of its top-left cell.
    EXPECT_EQ(g->cell(FlexCellProp::Text, 1, 1, 1, 3).toString(), g->textMatrix(1, 1));
}

// Writes made while the event loop does not run are announced in a single batch: one rowsInserted
// for 1000 appended rows, and no model reset.
TEST(FlexStructure, RowByRowLoadingIsAnnouncedOncePerEventLoopTurn)
{
    // The grid starts with only its fixed row.
    auto g = makeGrid({"A", "B", "C"}, 0);
    flextest::showGrid(*g);
    QAbstractItemModel *model = g->view()->model();
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    // Each pass appends one row and writes three of its cells, the same steps a loader takes.
    for (int i = 0; i < 1000; ++i) {
        g->setRows(g->rows() + 1);
        const int r = g->rows() - 1;
        // Column 0 is the fixed column and is not part of the model.
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QStringLiteral("a%1").arg(i));
        g->setTextMatrix(r, 2, QString::number(i * 1.5));
    }
    // The batched notifications go out here.
    QApplication::processEvents();
    EXPECT_EQ(inserted.count(), 1);
    // The writes belong to rows the same batch inserted, so they may need no separate change
    // notice at all.
    EXPECT_LE(changed.count(), 1);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(model->rowCount(), 1000);
    // Model column 0 is grid column 1, and model row 999 is grid row 1000, written with i = 999.
    EXPECT_EQ(model->data(model->index(999, 0)).toString(), QStringLiteral("a999"));

    // cell writes on shown rows: one change notice for the turn
    changed.clear();
    // Rows 1, 11, ... 991: 100 writes to column 3 that must come out as one dataChanged.
    for (int r = 1; r < 1001; r += 10)
        g->setTextMatrix(r, 3, QStringLiteral("z"));
    QApplication::processEvents();
    EXPECT_EQ(changed.count(), 1);

    // a call that needs the view sees every row at once
    g->setRows(g->rows() + 5);
    // bottomRow needs the view's layout, so it flushes the pending rows; the model shows 1005 rows
    // right after.
    EXPECT_EQ(g->bottomRow() >= g->topRow(), true);
    EXPECT_EQ(model->rowCount(), 1005);
}

// With redraw off, structural changes emit nothing; turning it back on emits one model reset. The
// current cell and selection keep their row and column numbers through it.
TEST(FlexStructure, RedrawOffDefersToOneResetThatKeepsCurrentCellAndSelection)
{
    auto g = makeGrid({"A", "B"}, 6);
    flextest::showGrid(*g);
    // Rows 2..4 by columns 1..2 are selected, with the current cell at (2,1).
    g->select(2, 1, 4, 2);
    QAbstractItemModel *model = g->view()->model();
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    // From here on the model hears nothing until redraw is turned back on.
    g->setRedraw(false);
    // The inserted text starts with a tab, so column 0 stays empty and "new" goes to column 1.
    g->addItem(QStringLiteral("\tnew"), 1);
    g->removeItem(7);
    g->setRowPosition(6, 1);
    for (int i = 0; i < 10; ++i)
        g->setRows(g->rows() + 1);
    // No signal of any kind has left during the changes.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(inserted.count(), 0);
    g->setRedraw(true);
    // The reset replaces any per-row signal, so inserted stays 0.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(model->rowCount(), g->rows() - 1);
    // The numbers keep their values even though rows were inserted and moved above them.
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 1);
    EXPECT_EQ(g->rowSel(), 4);
    EXPECT_EQ(g->colSel(), 2);
    // Rows 2, 3 and 4 make three.
    EXPECT_EQ(g->selectedRows(), 3);
    // the guard restores the former setting
    {
        // The guard turns redraw off for its scope and puts back the setting it found, here true.
        FlexRedrawGuard guard(*g);
        EXPECT_FALSE(g->redraw());
    }
    EXPECT_TRUE(g->redraw());
}

// appendRecords adds one row per record and writes field f of a record to every column c with
// fieldOfColumn[c] == f. Typed values are stored as setCellValue would store them.
TEST(FlexStructure, BulkAppendStoresTypedValuesByColumnKey)
{
    auto g = makeGrid({"ID", "Name", "Price", "Day", "Ok"}, 0);
    // Each record has six fields; the sixth has no column in the map below.
    std::vector<QVariantList> records = {
        {QVariant(1), QStringLiteral("甲"), 12.5, QDate(2024, 5, 6), true, QStringLiteral("ignored")},
        {QVariant(2), QVariant(), 0.25, QVariant(), false, QStringLiteral("ignored")},
    };
    // Grid columns 0..5 map to fields -1, 0..4: ID goes to column 1, Name to 2, Price to 3, Day to
    // 4, Ok to 5.
    const int fieldOfColumn[] = {-1, 0, 1, 2, 3, 4};
    // The callback hands back a pointer to record i's fields, read by index through the map.
    g->appendRecords(
        qsizetype(records.size()), [&](qsizetype i) { return records[std::size_t(i)].constData(); }, fieldOfColumn);
    ASSERT_EQ(g->rows(), 3);
    // Column 0 shows 1 and 2 on the two appended rows.
    EXPECT_EQ(g->textMatrix(1, 0), QStringLiteral("1"));
    EXPECT_EQ(g->textMatrix(2, 0), QStringLiteral("2"));
    EXPECT_EQ(g->textMatrix(1, 2), QStringLiteral("甲"));
    // A null field leaves an empty cell.
    EXPECT_EQ(g->textMatrix(2, 2), QString());
    EXPECT_EQ(g->textMatrix(1, 4), QStringLiteral("2024-05-06"));
    EXPECT_EQ(g->textMatrix(2, 5), QStringLiteral("False"));
    // Price adds up to 12.5 + 0.25 = 12.75.
    EXPECT_EQ(g->columnSum(3), 12.75);
    // The model sees the appended rows once the event loop has run.
    QApplication::processEvents();
    EXPECT_EQ(g->view()->model()->rowCount(), 2);
}

// For each kind of value, two grids are filled with the same two records, one through
// appendRecords and one through appendRecordCells. Every cell and the node settings of each row
// must then agree.
TEST(FlexStructure, CellsWrittenStraightIntoRowsHoldWhatTheirValuesWouldHold)
{
    // The same records through appendRecords (QVariants) and appendRecordCells (the setter of each value's
    // kind): every cell must read back alike, texts that look like numbers or dates included. Field 0 feeds
    // two columns, the last column no field.
    struct Case {
        const char *what;
        QVariant value;
        std::function<void(lw::ui::FlexRowCells &, int)> set;
    };
    // Text that reads as a number, captured by the "number as text" case.
    const QString canonical = QStringLiteral("42");
    // Each case pairs a value with the typed setter that should store the same thing.
    const Case cases[] = {
        {"null", QVariant(), [](lw::ui::FlexRowCells &c, int f) { c.setEmpty(f); }},
        {"integer", QVariant(qlonglong(1) << 40), [](lw::ui::FlexRowCells &c, int f) { c.setInt(f, qint64(1) << 40); }},
        {"real", QVariant(0.1 + 0.2), [](lw::ui::FlexRowCells &c, int f) { c.setDouble(f, 0.1 + 0.2); }},
        {"text", QVariant(QStringLiteral("螺丝")), [](lw::ui::FlexRowCells &c, int f) { c.setText(f, QStringLiteral("螺丝")); }},
        {"empty text", QVariant(QString()), [](lw::ui::FlexRowCells &c, int f) { c.setText(f, QString()); }},
        {"number as text", QVariant(canonical), [&](lw::ui::FlexRowCells &c, int f) { c.setText(f, canonical); }},
        {"date as text", QVariant(QStringLiteral("2024-01-31")),
         [](lw::ui::FlexRowCells &c, int f) { c.setText(f, QStringLiteral("2024-01-31")); }},
        {"date", QVariant(QDate(2024, 5, 6)), [](lw::ui::FlexRowCells &c, int f) { c.setDate(f, QDate(2024, 5, 6)); }},
        {"date and time", QVariant(QDateTime(QDate(2024, 2, 10), QTime(8, 30))),
         [](lw::ui::FlexRowCells &c, int f) { c.setVariant(f, QDateTime(QDate(2024, 2, 10), QTime(8, 30))); }},
        {"yes/no", QVariant(true), [](lw::ui::FlexRowCells &c, int f) { c.setVariant(f, true); }},
    };
    // Both grids are built fresh for each value, so every comparison covers only this case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto viaValues = makeGrid({"A", "B", "C", "D"}, 0);
        auto viaCells = makeGrid({"A", "B", "C", "D"}, 0);
        // Columns 1 and 3 both come from field 0; column 4 has no field, and neither has column 0.
        const int fieldOfColumn[] = {-1, 0, 1, 0, -1};
        // Field 0 varies per case; field 1 is always "x".
        const QVariantList record = {c.value, QStringLiteral("x")};
        // The same options go to both append calls, so differences can come only from the way
        // cells are written.
        viaValues->appendRecords(2, [&](qsizetype) { return record.constData(); }, fieldOfColumn,
                                 lw::ui::FlexAppendOptions{true, true, 2});
        viaCells->appendRecordCells(
            2,
            [&](qsizetype, lw::ui::FlexRowCells &cells) {
                // Field 0 is written with this case's setter.
                c.set(cells, 0);
                cells.setText(1, QStringLiteral("x"));
                // No column maps field 7, so this write must leave no trace; the cell-by-cell
                // comparison checks that.
                cells.setText(7, QStringLiteral("no such field"));
            },
            fieldOfColumn, lw::ui::FlexAppendOptions{true, true, 2});
        // Both paths must have added the same number of rows.
        ASSERT_EQ(viaCells->rows(), viaValues->rows());
        for (int r = 1; r < viaValues->rows(); ++r) {
            EXPECT_EQ(viaCells->isSubtotal(r), viaValues->isSubtotal(r));
            EXPECT_EQ(viaCells->rowOutlineLevel(r), viaValues->rowOutlineLevel(r));
            // Column 0 and the unfed column 4 are compared too.
            for (int col = 0; col < viaValues->cols(); ++col) {
                SCOPED_TRACE(testing::Message() << "row " << r << ", column " << col);
                EXPECT_EQ(viaCells->textMatrix(r, col), viaValues->textMatrix(r, col));
                EXPECT_EQ(viaCells->numberMatrix(r, col), viaValues->numberMatrix(r, col));
            }
        }
        // Column 0 has no field yet reads "2" on the second appended row, as in the appendRecords
        // grid.
        EXPECT_EQ(viaCells->textMatrix(2, 0), QStringLiteral("2"));
        // The column with no field stays empty.
        EXPECT_EQ(viaCells->textMatrix(1, 4), QString());
        QApplication::processEvents();
        // Rows appended through cells also reach the model.
        EXPECT_EQ(viaCells->view()->model()->rowCount(), 2);
    }
}

// A sum reads each cell as its leading number: "1,234.50" counts as 1, and "" and "x" count as 0.
// So 1.5 + 2 + 0 + 0 + 1 - 0.5 = 4.0.
TEST(FlexStructure, ColumnSumsReadEveryCellAsItsLeadingNumber)
{
    auto g = makeGrid({"Amount"}, 6);
    const char16_t *cells[] = {u"1.5", u"2", u"", u"x", u"1,234.50", u"-0.5"};
    for (int i = 0; i < 6; ++i)
        g->setTextMatrix(i + 1, 1, QString::fromUtf16(cells[i]));
    // Row 2, holding 2, becomes a node row.
    g->setIsSubtotal(2, true);
    EXPECT_DOUBLE_EQ(g->columnSum(1), 4.0);
    // With nodes left out, 4.0 - 2 = 2.0.
    EXPECT_DOUBLE_EQ(g->columnSum(1, true), 2.0); // the node row left out
    // Without a column argument findRow searches column 0, which holds no text here.
    EXPECT_EQ(g->findRow(QStringLiteral("X")), -1); // column 0 holds no text
    // Start -1 searches from the first data row; "X" matches the "x" of row 4 without regard to
    // case.
    EXPECT_EQ(g->findRow(QStringLiteral("X"), -1, 1), 4);
    // The fourth argument makes the case count, so "X" no longer matches "x".
    EXPECT_EQ(g->findRow(QStringLiteral("X"), -1, 1, true), -1);
    // Starting at row 3 never looks back to the "2" in row 2.
    EXPECT_EQ(g->findRow(QStringLiteral("2"), 3, 1), -1);
    EXPECT_EQ(g->findRow(QStringLiteral("2"), 1, 1), 2);
    // With the fifth argument false, "234" matches inside "1,234.50".
    EXPECT_EQ(g->findRow(QStringLiteral("234"), 1, 1, false, false), 5);
    // Hiding row 4 does not keep findRow from finding it.
    g->setRowHidden(4, true);
    EXPECT_EQ(g->findRow(QStringLiteral("x"), -1, 1), 4); // hidden rows are searched too
}

// The model must list exactly the rows the grid reports as not hidden, after each kind of change.
// bottomRow and cellRect must agree with that list.
TEST(FlexStructure, TheViewShowsExactlyTheRowsThatAreNotHidden)
{
    // the view lists the shown rows through an index while rows are hidden; every structural change
    // must keep that index right
    struct Case {
        const char *name;
        // Runs after B and D (rows 2 and 4) are hidden.
        std::function<void(FlexGrid &)> act;
    } cases[] = {
        {"nothing more", [](FlexGrid &) {}},
        {"insert between", [](FlexGrid &g) { g.addItem(QStringLiteral("\tN"), 3); }},
        {"remove a shown row", [](FlexGrid &g) { g.removeItem(1); }},
        {"remove a hidden row", [](FlexGrid &g) { g.removeItem(2); }},
        {"move a hidden row", [](FlexGrid &g) { g.setRowPosition(4, 1); }},
        {"append", [](FlexGrid &g) { g.setRows(g.rows() + 2); g.setTextMatrix(g.rows() - 1, 1, QStringLiteral("Z")); }},
        {"sort", [](FlexGrid &g) { g.sort(1, false); }},
        {"show again", [](FlexGrid &g) { g.setRowHidden(2, false); g.setRowHidden(4, false); }},
        {"shrink", [](FlexGrid &g) { g.setRows(3); }},
        {"with drawing off",
         [](FlexGrid &g) {
             // The guard ends with the lambda, so redraw is back on before processEvents runs.
             FlexRedrawGuard off(g);
             g.addItem(QStringLiteral("\tM"), 2);
             g.setRowHidden(5, true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Six data rows A..F.
        auto g = makeGrid({"Code"}, 6);
        flextest::showGrid(*g);
        for (int r = 1; r <= 6; ++r)
            g->setTextMatrix(r, 1, QString(QChar(u'A' + r - 1)));
        g->setRowHidden(2, true);
        // B and D start hidden; each case then changes rows around them.
        g->setRowHidden(4, true);
        // The expected list is built afterwards from the grid's own hidden flags, so no case needs
        // a written-out result.
        c.act(*g);
        // The queued notifications go out before the model is read.
        QApplication::processEvents();
        QStringList expected, shown;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            if (!g->rowHidden(r))
                expected << g->textMatrix(r, 1);
        // Model column 0 is grid column 1.
        const QAbstractItemModel *m = g->view()->model();
        for (int mr = 0; mr < m->rowCount(); ++mr)
            shown << m->data(m->index(mr, 0)).toString();
        EXPECT_EQ(shown, expected);
        // hit tests and geometry agree with what is shown
        if (!expected.isEmpty()) {
            // The last row in view must be the last row shown, never a hidden one.
            const int last = g->bottomRow();
            EXPECT_FALSE(g->rowHidden(last));
            EXPECT_EQ(g->textMatrix(last, 1), expected.last());
        }
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            if (g->rowHidden(r)) {
                // A hidden row takes no height.
                EXPECT_EQ(g->cellRect(r, 1).height(), 0);
            }
        }
    }
}

// A grid of any old size is laid out anew from keys and captions with drawing off, then filled row
// by row. Merged captions, the running number, sums and a later move by key must all come out
// right.
TEST(FlexStructure, ALayoutFromScratchThenARowByRowLoad)
{
    // the sequence a grid goes through when it is laid out from its definition and filled from records
    FlexGrid g;
    // Twelve rows, with old text in row 5, stand for a grid that was in use before.
    g.setRows(12);
    g.setTextMatrix(5, 0, QStringLiteral("old"));
    flextest::showGrid(g);
    const QStringList keys = {"Code", "Name", "Amount"};
    const QStringList captions = {"编码", "名称", "数量"};
    {
        // Drawing stays off until the end of the block.
        FlexRedrawGuard off(g);
        g.setFixedCols(1);
        g.setCols(int(keys.size()) + 1);
        // Going to 0 rows first drops the old data and fixed rows; then 2 rows are made and both
        // fixed, as in the structure case above.
        g.setRows(0);
        g.setRows(2);
        g.setFixedRows(2);
        g.setColWidth(0, 250);
        // Merging is off while the captions are written and is set to mode 5 at the end of the
        // block.
        g.setMergeCells(0);
        g.setWordWrap(true);
        g.setRowHeightMin(300);
        for (int i = 0; i < keys.size(); ++i) {
            const int c = i + 1;
            g.setColKey(c, keys.at(i));
            // Both header rows get the same caption, so with MergeCol each caption spans rows
            // 0..1.
            for (int r = 0; r < 2; ++r)
                g.setTextMatrix(r, c, captions.at(i));
            g.setColWidth(c, 1200);
            g.setColDataType(c, i == 2 ? FlexType::Double : FlexType::String);
            g.setColAlignment(c, i == 2 ? 7 : 1);
            g.setColComboList(c, QString());
            g.setFixedAlignment(c, 4);
            // Merging down a column needs MergeCol; merging along a header row needs MergeRow, set
            // below.
            g.setMergeCol(c, true);
        }
        for (int r = 0; r < 2; ++r) {
            g.setMergeRow(r, true);
            g.setRowHeight(r, 250);
        }
        g.setMergeCells(5);
    }
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.fixedRows(), 2);
    // Column 2 alone across rows 0..1.
    EXPECT_EQ(g.mergedRange(0, 2), QRect(QPoint(2, 0), QPoint(2, 1))); // one caption over both rows
    // the loader: one more row, then its number and its fields by key
    for (int i = 0; i < 25; ++i) {
        // Each loop pass appends one row; r is its index.
        g.setRows(g.rows() + 1);
        const int r = g.rows() - 1;
        // The running number starts at 1: r = 2 gives "1" and r = 26 gives "25".
        g.setTextMatrix(r, 0, QString::number(r - g.fixedRows() + 1));
        // Keys are looked up in lower case; lookups ignore case.
        g.setTextMatrix(r, g.colIndex(u"code"), QStringLiteral("C%1").arg(i));
        g.setTextMatrix(r, g.colIndex(u"amount"), QString::number(i * 0.5));
    }
    // the width of the number column follows the number of digits of Rows
    const int digits = int(QString::number(g.rows()).size());
    // 250 + 125 * (2 - 1) = 375.
    g.setColWidth(0, 250 + 125 * (digits - 1));
    QApplication::processEvents();
    EXPECT_EQ(g.view()->model()->rowCount(), 25);
    EXPECT_EQ(g.textMatrix(26, 0), QStringLiteral("25"));
    // 0.5 * (0 + 1 + ... + 24) = 0.5 * 300 = 150.
    EXPECT_EQ(g.columnSum(g.colIndex(u"Amount")), 150.0);
    EXPECT_EQ(g.colWidth(0), 375);
    // The stored width of 375 reads back as a cell rectangle 25 wide.
    EXPECT_EQ(g.cellRect(2, 0).width(), 25);
    // Row 3 is the second loaded row, i = 1, so its amount is 0.5.
    EXPECT_EQ(g.displayText(3, 3), QStringLiteral("0.5"));
    // a re-layout by key puts the defined columns in their order
    g.setColPosition(g.colIndex(u"Amount"), 1);
    EXPECT_EQ(g.colKey(1), QStringLiteral("Amount"));
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("数量"));
    EXPECT_EQ(g.textMatrix(3, 1), QStringLiteral("0.5"));
}
