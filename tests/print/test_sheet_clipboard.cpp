// The designer's copy, cut and paste of cells: blocks carry formats and merges, copies grow over merges
// they cut through, pastes dissolve the merges they land on, and tab-separated text goes both ways.
#include "platform/print/SheetClipboard.h"

#include <algorithm>
#include <tuple>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// 6 x 5 sheet: B2:C3 merged with a bold red title, D5:E5 merged, a formula at A6.
ReportSheet clipFixture()
{
    ReportSheet s;
    s.setColCount(5);
    s.setRowCount(6);
    // Each cell's text is its column letter followed by its row number, so a test can tell by text
    // where a cell came from; for example r = 3, c = 2 gives 'A' + 1 = 'B', then "3", which makes
    // "B3".
    for (int r = 1; r <= 6; ++r)
        for (int c = 1; c <= 5; ++c)
            s.setCellText(r, c, QStringLiteral("%1%2").arg(QChar(char16_t('A' + c - 1))).arg(r));
    // The arguments run first row, last row, first column, last column: (2, 3, 2, 3) merges B2:C3,
    // and (5, 5, 4, 5) at the next merge gives D5:E5, which the tests later expect as the range
    // {5, 4, 5, 5}.
    s.mergeRange(2, 3, 2, 3);
    // The formats go on the merge's top-left cell. Every one is set to a value that differs from a
    // fresh cell, so a cell comparison below fails if a copy drops the font, colour, border or
    // number format.
    SheetCell *title = s.cellRef(2, 2);
    title->font.bold = true;
    title->textColor = qRgb(200, 0, 0);
    title->top.style = 2;
    title->numberKind = 1;
    title->decimals = 2;
    s.mergeRange(5, 5, 4, 5);
    s.setCellText(6, 1, QStringLiteral("=Sum(A1:A5)"));
    // Column B's width and row 3's height lie inside the merge. A copy of B2:C3 must carry them to
    // column 1 and row 2 of the block.
    s.setColWidth(2, 2, 130);
    s.setRowHeight(3, 3, 40);
    // The flag is cleared last so tests can see that copying leaves it false and that cutting or
    // pasting sets it.
    s.setModified(false);
    return s;
}

// The tests do not rely on the order of merges(). Sorting by (r1, c1, r2, c2) lets each test
// compare against a fixed list.
std::vector<SheetRange> sortedMerges(const ReportSheet &s)
{
    std::vector<SheetRange> m = s.merges();
    std::sort(m.begin(), m.end(), [](const SheetRange &a, const SheetRange &b) {
        return std::tie(a.r1, a.c1, a.r2, a.c2) < std::tie(b.r1, b.c1, b.r2, b.c2);
    });
    return m;
}

TEST(SheetClipboard, CopyWidensOverMergesItCutsThrough)
{
    const ReportSheet s = clipFixture();
    // The corners may come in any order, and want is the normalised range after it has grown over
    // every merge it cuts.
    struct Case {
        const char *name;
        int r1, c1, r2, c2;
        SheetRange want;
    } cases[] = {
        {"plain cell", 1, 1, 1, 1, {1, 1, 1, 1}},
        {"inside a merge", 3, 3, 3, 3, {2, 2, 3, 3}},
        {"corner order reversed", 3, 1, 1, 1, {1, 1, 3, 1}},
        {"touches one edge of a merge", 1, 3, 2, 4, {1, 2, 3, 4}},
        {"meets two merges", 5, 4, 3, 3, {2, 2, 5, 5}},
    };
    // Take "meets two merges": (5,4)-(3,3) normalises to rows 3..5 and columns 3..4. C3 lies in
    // B2:C3, so the range grows to rows 2..5 and columns 2..4. That range now holds D5 of D5:E5,
    // so the columns reach 5, which gives {2,2,5,5}. Growth must be repeated until no merge is
    // cut.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clipRangeWithMerges(s, c.r1, c.c1, c.r2, c.c2), c.want);
    }
}

TEST(SheetClipboard, CopyKeepsFormatsMergesAndSizes)
{
    const ReportSheet s = clipFixture();
    // Reversed corners (3,3)-(2,2) normalise to B2:C3, so the block is 2 x 2. Its cell (1,1) must
    // equal the title cell in full, formats included, and the merge moves to (1,1)-(2,2).
    const ReportSheet block = copySheetCells(s, 3, 3, 2, 2);   // the merged title, selected by a corner
    ASSERT_EQ(block.getRowCount(), 2);
    ASSERT_EQ(block.getColCount(), 2);
    EXPECT_EQ(block.cell(1, 1), s.cell(2, 2));
    EXPECT_EQ(block.getCellText(2, 2), QStringLiteral("C3"));
    EXPECT_EQ(sortedMerges(block), (std::vector<SheetRange>{{1, 1, 2, 2}}));
    // The width comes from sheet column 2 and the height from sheet row 3, both shifted to the
    // block's own numbering.
    EXPECT_EQ(block.colWidth(1), 130);
    EXPECT_EQ(block.rowHeight(2), 40);
    EXPECT_FALSE(s.isModified());

    // A block survives the clipboard's JSON unchanged.
    ReportSheet back;
    // The block is compared as a whole sheet after the toJson / fromJson round trip, so no field
    // may be lost on the way.
    ASSERT_TRUE(back.fromJson(block.toJson()));
    EXPECT_EQ(back, block);

    // Rows 7..8 lie past the sheet's 6 rows, so the block comes back with no rows.
    const ReportSheet outside = copySheetCells(s, 7, 1, 8, 2);
    EXPECT_EQ(outside.getRowCount(), 0);
}

TEST(SheetClipboard, CutLeavesDefaultCellsAndNoMerge)
{
    ReportSheet s = clipFixture();
    // Only B2 is cut, but the cut grows over the whole merge. The returned block must therefore
    // equal a copy of B2:C3.
    const ReportSheet want = copySheetCells(s, 2, 2, 3, 3);
    const ReportSheet block = cutSheetCells(s, 2, 2, 2, 2);
    EXPECT_EQ(block, want);
    for (int r = 2; r <= 3; ++r)
        for (int c = 2; c <= 3; ++c)
            EXPECT_TRUE(s.cell(r, c).isDefault()) << r << "," << c;
    // The cut removes the merge it took, so only D5:E5 is left.
    EXPECT_EQ(sortedMerges(s), (std::vector<SheetRange>{{5, 4, 5, 5}}));
    EXPECT_EQ(s.getCellText(1, 2), QStringLiteral("B1"));   // neighbours untouched
    EXPECT_TRUE(s.isModified());
}

TEST(SheetClipboard, PasteReplacesCellsAndMerges)
{
    struct Case {
        const char *name;
        int r, c;
        int rows, cols;                     // sheet size after the paste
        std::vector<SheetRange> merges;     // after the paste
    } cases[] = {
        // Lands on D5:E5's left half: that merge is dissolved, the block's merge laid at D4:E5.
        {"over a merge it touches", 4, 4, 6, 5, {{2, 2, 3, 3}, {4, 4, 5, 5}}},
        // Reaches past the last row and column: the sheet grows.
        {"past the edge grows the sheet", 6, 5, 7, 6, {{2, 2, 3, 3}, {5, 4, 5, 5}, {6, 5, 7, 6}}},
        {"onto itself", 2, 2, 6, 5, {{2, 2, 3, 3}, {5, 4, 5, 5}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportSheet s = clipFixture();
        const ReportSheet block = copySheetCells(s, 2, 2, 3, 3);
        ASSERT_TRUE(pasteSheetCells(s, block, c.r, c.c));
        EXPECT_EQ(s.getRowCount(), c.rows);
        EXPECT_EQ(s.getColCount(), c.cols);
        EXPECT_EQ(sortedMerges(s), c.merges);
        // The top-left pasted cell must match the block's in full. The cell diagonally below keeps
        // the covered cell's text "C3" from the block.
        EXPECT_EQ(s.cell(c.r, c.c), block.cell(1, 1));
        EXPECT_EQ(s.getCellText(c.r + 1, c.c + 1), QStringLiteral("C3"));
        EXPECT_TRUE(s.isModified());
        // A6 lies outside every target here, including rows 6..7 and columns 5..6 in the growing
        // case.
        EXPECT_EQ(s.getCellText(6, 1), QStringLiteral("=Sum(A1:A5)"));   // outside the target
    }

    ReportSheet s = clipFixture();
    const ReportSheet before = s;
    ReportSheet empty;
    empty.setRowCount(0);
    // A block with zero rows is refused, and so is target row 0, since rows count from 1. The copy
    // taken before shows that neither refusal touches the sheet.
    EXPECT_FALSE(pasteSheetCells(s, empty, 1, 1));
    EXPECT_FALSE(pasteSheetCells(s, copySheetCells(s, 1, 1, 1, 1), 0, 1));
    EXPECT_EQ(s, before);
}

TEST(SheetClipboard, TextRoundTripsWithOtherPrograms)
{
    struct Case {
        const char *name;
        QString text;
        std::vector<QStringList> rows;
    } cases[] = {
        {"LF rows, trailing line end", QStringLiteral("a\tb\nc\td\n"), {{"a", "b"}, {"c", "d"}}},
        {"CR LF rows, no trailing line end", QStringLiteral("a\tb\r\nc\td"), {{"a", "b"}, {"c", "d"}}},
        {"empty fields kept", QStringLiteral("\tx\t\n"), {{"", "x", ""}}},
        {"quoted tab, line break and quote", QStringLiteral("\"a\tb\"\t\"line1\nline2\"\t\"say \"\"hi\"\"\"\n"),
         {{"a\tb", "line1\nline2", "say \"hi\""}}},
        {"quote inside a field is plain", QStringLiteral("5\" pipe\n"), {{"5\" pipe"}}},
        {"ragged rows", QStringLiteral("a\nb\tc\td\n"), {{"a"}, {"b", "c", "d"}}},
        {"nothing", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases fix these parsing rules. A final line end adds no empty row, and CR LF works
        // like LF. Empty fields between tabs are kept. A field that opens with a quote may hold
        // tabs, line breaks and doubled quotes, which read back as one quote. A quote anywhere
        // else is plain text. Each row keeps its own length.
        EXPECT_EQ(sheetTextRows(c.text), c.rows);
    }

    // What the designer writes reads back as the same texts; covered cells of a merge go out empty.
    ReportSheet s = clipFixture();
    // A text with a line break, quotes and a tab forces the writer to quote the field. The round
    // trip must still give back exactly this text.
    s.setCellText(1, 1, QStringLiteral("多行\n\"标题\"\t甲"));
    const ReportSheet block = copySheetCells(s, 1, 1, 3, 3);
    const std::vector<QStringList> rows = sheetTextRows(sheetCellsToText(block));
    // The block A1:C3 contains the merge B2:C3. B2 keeps its text, while the covered cells C2, B3
    // and C3 go out empty.
    const std::vector<QStringList> want = {{QStringLiteral("多行\n\"标题\"\t甲"), "B1", "C1"}, {"A2", "B2", ""}, {"A3", "", ""}};
    EXPECT_EQ(rows, want);
}

TEST(SheetClipboard, PastedTextKeepsTargetFormats)
{
    ReportSheet s = clipFixture();
    const SheetCell titleBefore = s.cell(2, 2);
    // Row 2 writes x, y and z to B2, C2 and D2, and row 3 writes only B3. Only texts change, so
    // the title keeps its font and colour.
    ASSERT_TRUE(pasteSheetTexts(s, sheetTextRows(QStringLiteral("x\ty\tz\n1\n")), 2, 2));
    EXPECT_EQ(s.getCellText(2, 2), QStringLiteral("x"));
    EXPECT_EQ(s.cell(2, 2).font, titleBefore.font);
    EXPECT_EQ(s.cell(2, 2).textColor, titleBefore.textColor);
    EXPECT_EQ(s.getCellText(2, 4), QStringLiteral("z"));
    EXPECT_EQ(s.getCellText(3, 2), QStringLiteral("1"));
    EXPECT_EQ(s.getCellText(3, 3), QStringLiteral("C3"));   // a short row leaves the rest alone
    // A text paste changes no merge, so both fixture merges remain.
    EXPECT_EQ(sortedMerges(s).size(), 2u);

    // One row of three texts at (7,4) fills D7..F7. The sheet grows to 7 rows and 6 columns.
    ASSERT_TRUE(pasteSheetTexts(s, {{"p", "q", "r"}}, 7, 4));
    EXPECT_EQ(s.getRowCount(), 7);
    EXPECT_EQ(s.getColCount(), 6);
    EXPECT_EQ(s.getCellText(7, 6), QStringLiteral("r"));

    const ReportSheet before = s;
    // An empty row list and column 0 are both refused, and the sheet stays equal to its copy.
    EXPECT_FALSE(pasteSheetTexts(s, {}, 1, 1));
    EXPECT_FALSE(pasteSheetTexts(s, {{"a"}}, 1, 0));
    EXPECT_EQ(s, before);
}

} // namespace
