/*
 * Copies, cuts and pastes blocks of a ReportSheet and turns them into and back from tab-separated
 * text. A copy first widens the requested range until no merge sticks out of it, then builds a
 * separate sheet with that range's cells, row heights, column widths and enclosed merges,
 * renumbered from 1. A cut copies the same way, then unmerges and resets the source cells. Pasting
 * grows the target sheet, unmerges the covered area and lays the block's cells and merges over it.
 * Text leaves as tab-separated lines with quoted fields, and sheetTextRows parses those same rules
 * back for pasteSheetTexts.
 */
#include "platform/print/SheetClipboard.h"

#include <algorithm>

namespace lwprint {

namespace {

// Ranges that only sit side by side, such as rows 1-5 and 6-8, do not meet; a shared cell is
// needed.
bool clipRangesMeet(const SheetRange &a, const SheetRange &b)
{
    return !(a.r2 < b.r1 || a.r1 > b.r2 || a.c2 < b.c1 || a.c1 > b.c2);
}

// Grows the sheet so that (rows, cols) lies inside it.
void clipGrowSheet(ReportSheet &sheet, int rows, int cols)
{
    if (cols > sheet.getColCount())
        sheet.setColCount(cols);
    if (rows > sheet.getRowCount())
        sheet.setRowCount(rows);
}

} // namespace

SheetRange clipRangeWithMerges(const ReportSheet &sheet, int r1, int c1, int r2, int c2)
{
    SheetRange range{std::min(r1, r2), std::min(c1, c2), std::max(r1, r2), std::max(c1, c2)};
    // A merge that sticks out widens the range, which may then meet further merges.
    for (bool grown = true; grown;) {
        grown = false;
        for (const SheetRange &m : sheet.merges()) {
            if (!clipRangesMeet(m, range))
                continue;
            const SheetRange wider{std::min(range.r1, m.r1), std::min(range.c1, m.c1), std::max(range.r2, m.r2),
                                   std::max(range.c2, m.c2)};
            if (!(wider == range)) {
                range = wider;
                grown = true;
            }
        }
    }
    return range;
}

ReportSheet copySheetCells(const ReportSheet &sheet, int r1, int c1, int r2, int c2)
{
    ReportSheet block;
    // The block starts with no rows or columns; if the widened range falls outside the sheet it is
    // returned that way, and cutSheetCells tests for this through its row count.
    block.setRowCount(0);
    block.setColCount(0);
    block.setModified(false);
    const SheetRange range = clipRangeWithMerges(sheet, r1, c1, r2, c2);
    if (!sheet.isValid(range.r1, range.c1) || !sheet.isValid(range.r2, range.c2))
        return block;
    block.setColCount(range.c2 - range.c1 + 1);
    block.setRowCount(range.r2 - range.r1 + 1);
    for (int r = range.r1; r <= range.r2; ++r) {
        block.setRowHeight(r - range.r1 + 1, r - range.r1 + 1, sheet.rowHeight(r));
        for (int c = range.c1; c <= range.c2; ++c)
            *block.cellRef(r - range.r1 + 1, c - range.c1 + 1) = sheet.cell(r, c);
    }
    for (int c = range.c1; c <= range.c2; ++c)
        block.setColWidth(c - range.c1 + 1, c - range.c1 + 1, sheet.colWidth(c));
    // After widening, every merge that meets the range lies wholly inside it, so this test keeps
    // every merge the range touches.
    for (const SheetRange &m : sheet.merges())
        if (range.contains(m.r1, m.c1) && range.contains(m.r2, m.c2))
            block.addMergeUnchecked(SheetRange{m.r1 - range.r1 + 1, m.c1 - range.c1 + 1, m.r2 - range.r1 + 1,
                                               m.c2 - range.c1 + 1});
    // cellRef and the size setters mark the block modified, so the flag is reset after filling.
    block.setModified(false);
    return block;
}

ReportSheet cutSheetCells(ReportSheet &sheet, int r1, int c1, int r2, int c2)
{
    ReportSheet block = copySheetCells(sheet, r1, c1, r2, c2);
    if (block.getRowCount() == 0)
        return block;
    // The same widening as in the copy, so the cleared area is exactly the copied block.
    const SheetRange range = clipRangeWithMerges(sheet, r1, c1, r2, c2);
    sheet.unmergeRange(range.r1, range.c1, range.r2, range.c2);
    for (int r = range.r1; r <= range.r2; ++r)
        for (int c = range.c1; c <= range.c2; ++c)
            *sheet.cellRef(r, c) = SheetCell{};
    return block;
}

bool pasteSheetCells(ReportSheet &sheet, const ReportSheet &block, int r, int c)
{
    if (r < 1 || c < 1 || block.getRowCount() == 0 || block.getColCount() == 0)
        return false;
    const SheetRange target{r, c, r + block.getRowCount() - 1, c + block.getColCount() - 1};
    clipGrowSheet(sheet, target.r2, target.c2);
    // The block's merges are added unchecked below, so merges in the target area are removed
    // first.
    sheet.unmergeRange(target.r1, target.c1, target.r2, target.c2);
    for (int br = 1; br <= block.getRowCount(); ++br)
        for (int bc = 1; bc <= block.getColCount(); ++bc)
            *sheet.cellRef(r + br - 1, c + bc - 1) = block.cell(br, bc);
    for (const SheetRange &m : block.merges())
        sheet.addMergeUnchecked(SheetRange{m.r1 + r - 1, m.c1 + c - 1, m.r2 + r - 1, m.c2 + c - 1});
    sheet.setModified(true);
    return true;
}

QString sheetCellsToText(const ReportSheet &block)
{
    QString out;
    for (int r = 1; r <= block.getRowCount(); ++r) {
        for (int c = 1; c <= block.getColCount(); ++c) {
            if (c > 1)
                out += QLatin1Char('\t');
            // Cells covered by a merge export as empty fields, so a merged text appears once.
            QString text = block.isCoveredByMerge(r, c) ? QString() : block.getCellText(r, c);
            // A field holding a tab, a line end or a quote is quoted with inner quotes doubled:
            // a"b becomes "a""b".
            if (text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))
                || text.contains(QLatin1Char('"')))
                text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            out += text;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

// A quote opens a quoted field only at the start of a field; elsewhere it stays as text. Inside
// quotes a doubled quote yields one quote, and tabs and line ends are kept. CR LF counts as one
// line end. Example: "a""b"<tab>c<newline> gives one row ["a\"b", "c"].
std::vector<QStringList> sheetTextRows(const QString &text)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false, fieldStarted = false;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += ch;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
            continue;
        }
        if (ch == QLatin1Char('"') && !fieldStarted) {
            quoted = fieldStarted = true;
        } else if (ch == QLatin1Char('\t')) {
            row << field;
            field.clear();
            fieldStarted = false;
        } else if (ch == QLatin1Char('\n') || ch == QLatin1Char('\r')) {
            if (ch == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            row << field;
            rows.push_back(row);
            row.clear();
            field.clear();
            fieldStarted = false;
        } else {
            field += ch;
            fieldStarted = true;
        }
    }
    // The last line needs no line end.
    if (fieldStarted || !field.isEmpty() || !row.isEmpty())
        rows.push_back(row << field);
    return rows;
}

bool pasteSheetTexts(ReportSheet &sheet, const std::vector<QStringList> &rows, int r, int c)
{
    if (r < 1 || c < 1 || rows.empty())
        return false;
    // The sheet grows to the longest row; cells past the end of a shorter row keep their texts.
    int width = 0;
    for (const QStringList &row : rows)
        width = std::max(width, int(row.size()));
    clipGrowSheet(sheet, r + int(rows.size()) - 1, c + width - 1);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int j = 0; j < rows[i].size(); ++j)
            sheet.setCellText(r + int(i), c + j, rows[i].at(j));
    return true;
}

} // namespace lwprint
