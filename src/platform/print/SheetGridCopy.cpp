/*
 * Fills a ReportSheet from a FlexGrid. Visible non-fixed columns become sheet columns, and fixed
 * rows become header rows from the row stored in cell (2,1). Data rows are inserted below the
 * header, each cell taking its column's number kind and decimals. gridNumberFormat derives those
 * from a column's data type and format text, and numeric texts are rounded as the grid displays
 * them. Afterwards equal header texts are merged, the header is styled and set as repeating rows,
 * and the copied area gets switches and borders.
 */
#include "platform/print/SheetGridCopy.h"

#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexText.h"

#include <cmath>
#include <vector>

namespace lwprint {

// Only the first carriage return is looked at: "A\rA" gives "A", while "A\rB" and "A\rA\rA" stay
// as they are.
QString mergeText(const QString &text)
{
    const qsizetype p = text.indexOf(QChar(13));
    if (p < 0)
        return text;
    const QString left = text.left(p);
    const QString right = text.mid(p + 1);
    return right == left ? left : text;
}

GridNumberFormat gridNumberFormat(int dataType, const QString &format)
{
    // Only data types 3 and 5 get a number format; every other type gives kind 8 with no decimals.
    if (dataType != 3 && dataType != 5)
        return {8, 0};
    struct Entry {
        const char *a;
        const char *b;
        int kind, decimals;
    };
    // Each format is known in two spellings, a zero form and a # form, and both give the same kind
    // and decimals.
    static const Entry entries[] = {
        {"0,000.00", "#,###.##", 5, 2}, {"0.0", "#.#", 1, 1},       {"0.00", "#.##", 1, 2},
        {"0.000", "#.###", 1, 3},       {"100%", "#%", 4, 0},       {"100.00%", "#.##%", 4, 2},
    };
    for (const Entry &e : entries)
        if (format == QLatin1String(e.a) || format == QLatin1String(e.b))
            return {e.kind, e.decimals};
    // Any other number format the grid shows ("#,##0.00" of the money columns): the page shows what the
    // screen shows, its separators and decimals, not whole numbers.
    const lw::ui::flextext::FlexFormat shown(format);
    if (shown.isNumeric())
        return {shown.percent() ? 4 : shown.grouped() ? 5 : 1, shown.decimals()};
    // A format text the grid does not read as numeric gives kind 1 with no decimals.
    return {1, 0};
}

bool copyGridToSheet(ReportSheet &sheet, const lw::ui::FlexGrid &grid, const std::function<void(int)> &progress,
                     double twipsPerPixel)
{
    const int gridRows = grid.rows();
    if (gridRows <= 0)
        return false;
    const int fixedRows = grid.fixedRows();
    std::vector<int> cols;   // visible non-fixed grid columns, in order
    for (int c = grid.fixedCols(); c < grid.cols(); ++c)
        if (!grid.colHidden(c))
            cols.push_back(c);
    const int j = int(cols.size());
    // The sheet gets exactly one column per visible grid column. Widths are divided by
    // twipsPerPixel and rounded, so 1500 at 15 becomes 100.
    sheet.setColCount(j);
    for (int i = 0; i < j; ++i)
        sheet.setColWidth(i + 1, i + 1, int(std::lround(grid.colWidth(cols[size_t(i)]) / twipsPerPixel)), 1);

    // The start row is read from cell (2,1) and is never below 3. The row count is raised when
    // needed so that the header rows exist before their texts are set.
    const int s = std::max(3, int(sheet.getCellValue(2, 1)));
    if (sheet.getRowCount() < s + fixedRows - 1)
        sheet.setRowCount(s + fixedRows - 1);
    for (int h = 0; h < fixedRows; ++h)
        for (int i = 0; i < j; ++i)
            sheet.setCellText(s + h, i + 1, mergeText(grid.textMatrix(h, cols[size_t(i)])));

    const int d = s + fixedRows;
    const int dataRows = gridRows - fixedRows;
    if (sheet.getRowCount() < d - 1)
        sheet.setRowCount(d - 1);
    // Space for the data rows is inserted at d, right below the header rows.
    sheet.insertRows(d, dataRows);

    std::vector<GridNumberFormat> formats;
    std::vector<lw::ui::flextext::FlexFormat> shown;
    formats.reserve(size_t(j));
    shown.reserve(size_t(j));
    // Formats are worked out once per column before the row loop, which reads them by position i.
    for (int gc : cols) {
        formats.push_back(gridNumberFormat(grid.colDataType(gc), grid.colFormat(gc)));
        shown.emplace_back(formats.back().kind == 8 ? QString() : grid.colFormat(gc));
    }
    int lastStep = -1;
    for (int g = fixedRows; g < gridRows; ++g) {
        // The row vector is indexed by sheet column minus one, matching i.
        std::vector<SheetCell> &cells = sheet.rowCells(s + g);
        for (int i = 0; i < j; ++i) {
            SheetCell &cell = cells[size_t(i)];
            cell.text = grid.textMatrix(g, cols[size_t(i)]);
            // The value as the grid shows it: an exported workbook then holds the cents, not the digits
            // of the calculation behind them.
            double v = 0;
            if (shown[size_t(i)].isNumeric() && lw::ui::flextext::wholeNumber(cell.text, &v))
                cell.text = lw::ui::flextext::numberText(shown[size_t(i)].roundedNumber(v));
            cell.numberKind = formats[size_t(i)].kind;
            cell.decimals = formats[size_t(i)].decimals;
        }
        if (progress) {
            // Progress is reported only when the rounded percentage changes: with 400 grid rows it
            // fires about 100 times, not 400.
            const int step = int(std::lround(g * 100.0 / gridRows));
            if (step != lastStep)
                progress(step);
            lastStep = step;
        }
    }

    // Header cells of equal text are merged: a column's rows, and runs along the top row.
    const int t = s, b = s + fixedRows - 1;
    if (fixedRows > 0) {
        // A run along the top row starts at a column whose left neighbour differs and ends where
        // the right one differs. Example texts X, Y, Y, Y, Z give start 2, end 4, and columns 2 to
        // 4 are merged.
        int start = 0, end = 0;
        for (int k = 1; k <= sheet.getColCount(); ++k) {
            const QString top = sheet.getCellString(t, k);
            // A column whose first and last header rows agree is merged vertically; with one
            // header row, b equals t and this is skipped.
            if (b > t && top == sheet.getCellString(b, k))
                sheet.mergeRange(t, b, k, k);
            // Cells beyond the edges read as empty texts.
            const QString next = sheet.getCellString(t, k + 1);
            const QString prev = sheet.getCellString(t, k - 1);
            if (top == next && top != prev)
                start = k;
            if (top == prev && top != next)
                end = k;
            if (start < end)
                sheet.mergeRange(t, t, start, end);
        }
        sheet.setRangeStyle(s, 1, b, sheet.getColCount(), 2);
        // The column captions repeat on every page with the rows above them.
        const int firstPrinted = sheet.page().templateOption ? 3 : 1;
        if (sheet.page().headerRows < b - firstPrinted + 1)
            sheet.pageSetup().headerRows = b - firstPrinted + 1;
    }
    const int R = sheet.getRowCount();
    const int C = sheet.getColCount();
    // Switches and borders go from the start row to three rows above the end; then switches are
    // set over the whole sheet.
    sheet.setRangeSwitch(s, 1, R - 3, C, true);
    sheet.setRangeBorder(s, 1, R - 3, C, 0, 0, 0);
    sheet.setRangeBorder(s, 1, R - 3, C, 1, 1, 1);
    sheet.setRangeSwitch(1, 1, R, C, true);
    return true;
}

} // namespace lwprint
