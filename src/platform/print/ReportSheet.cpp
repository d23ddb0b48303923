/*
 * Implements the editable report template grid: a row-major matrix of cells addressed from 1, with
 * per-column widths, per-row heights, a list of merged rectangles, floating pictures, page setup
 * and a data query. Editing calls (resizing, inserting or deleting rows, columns or shifted cells,
 * merging, borders, styles) move or drop merges to follow the cells and set the modified flag.
 * toJson and fromJson convert the whole sheet to and from a versioned JSON document, and the file
 * and buffer load and save calls go through them. fromJson builds a fresh sheet and replaces this
 * one only when every check passes. Free functions turn a cell's value into fixed, percent,
 * grouped or date text, and register font substitutes for common CJK family names.
 */
#include "platform/print/ReportSheet.h"

#include "platform/office/XlsReader.h"
#include "platform/os/FileSave.h"

#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace lwprint {

namespace {

// A shared default-constructed cell. It is returned for out-of-range reads and is the baseline for
// isDefault and toJson, so only cells that differ from it are written.
const SheetCell &sheetDefaultCell()
{
    static const SheetCell cell;
    return cell;
}

// Value of the "format" key; fromJson rejects any document whose key differs.
const char *const kSheetFormatName = "ledgerwyn-report-sheet";

// Writes the full 32-bit QRgb, alpha included, as eight lower-case hex digits after '#'. For
// example, opaque red 0xffff0000 gives "#ffff0000".
QString sheetColorText(QRgb c)
{
    return QStringLiteral("#%1").arg(c, 8, 16, QLatin1Char('0'));
}

// Reads text written by sheetColorText: it drops the first character and parses the rest as hex. A
// non-string or unparsable value gives fallback, and the first character is not checked.
QRgb sheetColorFrom(const QJsonValue &v, QRgb fallback)
{
    if (!v.isString())
        return fallback;
    bool ok = false;
    const QRgb c = v.toString().mid(1).toUInt(&ok, 16);
    return ok ? c : fallback;
}

// Unpacks a colour with red in the low byte, green in the next and blue in the third into an
// opaque QRgb, ignoring the top byte. For example, 0x0000ff gives qRgb(255, 0, 0).
QRgb sheetLegacyToRgb(quint32 legacy)
{
    return qRgb(int(legacy & 0xff), int((legacy >> 8) & 0xff), int((legacy >> 16) & 0xff));
}

QJsonObject sheetBorderJson(const CellBorder &b)
{
    return QJsonObject{{QStringLiteral("style"), b.style}, {QStringLiteral("color"), sheetColorText(b.color)}};
}

// A missing or non-object value yields a default border. The style is clamped to -1..6, with -1
// for a missing key, and an unreadable colour keeps the default border's colour.
CellBorder sheetBorderFrom(const QJsonValue &v)
{
    CellBorder b;
    if (v.isObject()) {
        const QJsonObject o = v.toObject();
        b.style = std::clamp(o.value(QStringLiteral("style")).toInt(-1), -1, 6);
        b.color = sheetColorFrom(o.value(QStringLiteral("color")), b.color);
    }
    return b;
}

// Tries each QPageSize id from 0 through LastPageSize until its key text equals key, and returns
// fallback for an unknown key. The file stores the key text, so loading does not depend on the
// enum's numeric values.
int sheetPaperFromKey(const QString &key, int fallback)
{
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id)
        if (QPageSize::key(QPageSize::PageSizeId(id)) == key)
            return id;
    return fallback;
}

} // namespace

// Compares every stored field. A field left out here would not count towards isDefault, so toJson
// would skip a cell that differs only in that field.
bool SheetCell::operator==(const SheetCell &o) const
{
    return text == o.text && numberKind == o.numberKind && decimals == o.decimals && font == o.font
           && hAlign == o.hAlign && vAlign == o.vAlign && wrap == o.wrap && textColor == o.textColor
           && backColor == o.backColor && left == o.left && top == o.top && right == o.right
           && bottom == o.bottom && slash == o.slash && cellType == o.cellType && userValue == o.userValue
           && userString == o.userString && dateFormat == o.dateFormat && picture == o.picture;
}

// True when the cell equals a default-constructed one. Such cells are skipped when saving, and
// insertCells ignores them when working out how far the grid must grow.
bool SheetCell::isDefault() const
{
    return *this == sheetDefaultCell();
}

bool PageSetup::operator==(const PageSetup &o) const
{
    return paper == o.paper && orientation == o.orientation && marginLeft == o.marginLeft
           && marginTop == o.marginTop && marginRight == o.marginRight && marginBottom == o.marginBottom
           && headerMargin == o.headerMargin && footerMargin == o.footerMargin && headerRows == o.headerRows
           && detailRowsPerPage == o.detailRowsPerPage && footerRows == o.footerRows
           && preFooterRows == o.preFooterRows && templateOption == o.templateOption;
}

// Starts as a 10-column by 20-row grid. Columns are set first so the rows made by setRowCount
// already hold 10 cells. Both setters mark the sheet modified, so the flag is cleared afterwards
// and a new sheet counts as unchanged.
ReportSheet::ReportSheet()
{
    setColCount(10);
    setRowCount(20);
    m_modified = false;
}

// Grows or shrinks to rows rows, and a negative count becomes 0. New rows get m_colCount default
// cells and the default height. Merges whose bottom row falls off the end are dropped; for
// example, shrinking to 5 rows drops a merge over rows 4..6.
void ReportSheet::setRowCount(int rows)
{
    rows = std::max(0, rows);
    m_cells.resize(size_t(rows), std::vector<SheetCell>(size_t(m_colCount)));
    m_rowHeights.resize(size_t(rows), kDefaultRowHeight);
    std::erase_if(m_merges, [rows](const SheetRange &m) { return m.r2 > rows; });
    m_modified = true;
}

// Resizes every row to cols cells and the width list to match, giving new columns the default
// width. Merges reaching past the new last column are dropped.
void ReportSheet::setColCount(int cols)
{
    cols = std::max(0, cols);
    m_colCount = cols;
    for (auto &row : m_cells)
        row.resize(size_t(cols));
    m_colWidths.resize(size_t(cols), kDefaultColWidth);
    std::erase_if(m_merges, [cols](const SheetRange &m) { return m.c2 > cols; });
    m_modified = true;
}

// Row and column count from 1. Outside the grid this returns the shared default cell rather than
// failing.
const SheetCell &ReportSheet::cell(int r, int c) const
{
    return isValid(r, c) ? m_cells[size_t(r - 1)][size_t(c - 1)] : sheetDefaultCell();
}

// Returns a writable pointer, or nullptr outside the grid. Every valid call marks the sheet
// modified, even if the caller then writes nothing.
SheetCell *ReportSheet::cellRef(int r, int c)
{
    if (!isValid(r, c))
        return nullptr;
    m_modified = true;
    return &m_cells[size_t(r - 1)][size_t(c - 1)];
}

QString ReportSheet::getCellText(int r, int c) const
{
    return cell(r, c).text;
}

double ReportSheet::getCellValue(int r, int c) const
{
    // The leading number of the text, as the control reads a value out of a text cell.
    const QString t = cell(r, c).text.trimmed();
    int end = 0;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    bool digits = false;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.'))) {
        digits = digits || t[end].isDigit();
        ++end;
    }
    if (!digits)
        return 0;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok ? v : 0;
}

void ReportSheet::setCellText(int r, int c, const QString &text)
{
    if (SheetCell *cell = cellRef(r, c))
        cell->text = text;
}

// Writes the value as text with up to 15 significant digits. Out-of-grid cells are skipped one at
// a time by setCellText. The range is not reordered, so r1 > r2 writes nothing.
void ReportSheet::setRangeValue(int r1, int c1, int r2, int c2, double value)
{
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            setCellText(r, c, QString::number(value, 'g', 15));
}

// Clips the range to the grid and decimals to 0..10. The sheet is marked modified even when the
// range covers no cell.
void ReportSheet::setCellNumberFormat(int r1, int c1, int r2, int c2, int kind, int decimals)
{
    for (int r = std::max(1, r1); r <= std::min(r2, getRowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, m_colCount); ++c) {
            SheetCell &cell = m_cells[size_t(r - 1)][size_t(c - 1)];
            cell.numberKind = kind;
            cell.decimals = std::clamp(decimals, 0, 10);
        }
    m_modified = true;
}

// Columns outside the grid report the default width, so callers may ask past the edge; rowHeight
// does the same for rows.
int ReportSheet::colWidth(int c) const
{
    return c >= 1 && c <= m_colCount ? m_colWidths[size_t(c - 1)] : kDefaultColWidth;
}

int ReportSheet::rowHeight(int r) const
{
    return r >= 1 && r <= getRowCount() ? m_rowHeights[size_t(r - 1)] : kDefaultRowHeight;
}

// With unit 0, width is divided by 15 and rounded; any other unit takes width as pixels. For
// example, 1500 with unit 0 gives 100 px. Negative results become 0.
void ReportSheet::setColWidth(int c1, int c2, int width, int unit)
{
    const int px = std::max(0, unit == 0 ? int(std::lround(width / 15.0)) : width);
    for (int c = std::max(1, c1); c <= std::min(c2, m_colCount); ++c)
        m_colWidths[size_t(c - 1)] = px;
    m_modified = true;
}

void ReportSheet::setRowHeight(int r1, int r2, int height, int unit)
{
    const int px = std::max(0, unit == 0 ? int(std::lround(height / 15.0)) : height);
    for (int r = std::max(1, r1); r <= std::min(r2, getRowCount()); ++r)
        m_rowHeights[size_t(r - 1)] = px;
    m_modified = true;
}

// Moves each merge edge at or below row at by delta, and edges above at stay put. A merge
// straddling at therefore stretches by delta.
void ReportSheet::shiftMergesRows(int at, int delta)
{
    for (SheetRange &m : m_merges) {
        if (m.r1 >= at)
            m.r1 += delta;
        if (m.r2 >= at)
            m.r2 += delta;
    }
}

// r may be getRowCount()+1 to append. New rows copy the height of the row now at r, read before
// the insertion; when appending, rowHeight returns the default. For example, inserting 2 rows at 3
// turns a merge over rows 2..4 into 2..6.
void ReportSheet::insertRows(int r, int count)
{
    if (count <= 0)
        return;
    r = std::clamp(r, 1, getRowCount() + 1);
    m_cells.insert(m_cells.begin() + (r - 1), size_t(count), std::vector<SheetCell>(size_t(m_colCount)));
    m_rowHeights.insert(m_rowHeights.begin() + (r - 1), size_t(count), rowHeight(r));
    shiftMergesRows(r, count);
    m_modified = true;
}

void ReportSheet::deleteRows(int r1, int r2)
{
    // Clips r1..r2 to the grid; an empty or wholly outside range does nothing.
    r1 = std::max(1, r1);
    r2 = std::min(r2, getRowCount());
    if (r1 > r2)
        return;
    const int n = r2 - r1 + 1;
    m_cells.erase(m_cells.begin() + (r1 - 1), m_cells.begin() + r2);
    m_rowHeights.erase(m_rowHeights.begin() + (r1 - 1), m_rowHeights.begin() + r2);
    std::vector<SheetRange> kept;
    // Merges wholly inside the cut are dropped. Edges below the cut move up by n, and edges inside
    // it snap to the cut's border. For example, deleting rows 3..4 turns a merge 2..5 into 2..3
    // and a merge 4..6 into 3..4. A merge reduced to one cell or to no rows is dropped.
    for (SheetRange m : m_merges) {
        if (m.r1 >= r1 && m.r2 <= r2)
            continue;   // wholly deleted
        if (m.r1 > r2)
            m.r1 -= n;
        else if (m.r1 >= r1)
            m.r1 = r1;
        if (m.r2 > r2)
            m.r2 -= n;
        else if (m.r2 >= r1)
            m.r2 = r1 - 1;
        if (m.r1 <= m.r2 && !(m.r1 == m.r2 && m.c1 == m.c2))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    m_modified = true;
}

// Mirrors insertRows for columns. New columns take the width of the column now at c, and merge
// edges at or right of c move right by count.
void ReportSheet::insertColumns(int c, int count)
{
    if (count <= 0)
        return;
    c = std::clamp(c, 1, m_colCount + 1);
    for (auto &row : m_cells)
        row.insert(row.begin() + (c - 1), size_t(count), SheetCell());
    m_colWidths.insert(m_colWidths.begin() + (c - 1), size_t(count), colWidth(c));
    m_colCount += count;
    for (SheetRange &m : m_merges) {
        if (m.c1 >= c)
            m.c1 += count;
        if (m.c2 >= c)
            m.c2 += count;
    }
    m_modified = true;
}

void ReportSheet::deleteColumns(int c1, int c2)
{
    c1 = std::max(1, c1);
    c2 = std::min(c2, m_colCount);
    if (c1 > c2)
        return;
    const int n = c2 - c1 + 1;
    for (auto &row : m_cells)
        row.erase(row.begin() + (c1 - 1), row.begin() + c2);
    m_colWidths.erase(m_colWidths.begin() + (c1 - 1), m_colWidths.begin() + c2);
    m_colCount -= n;
    std::vector<SheetRange> kept;
    // Same rule as deleteRows, applied to column edges. For example, deleting columns 2..3 turns a
    // merge over columns 1..4 into 1..2.
    for (SheetRange m : m_merges) {
        if (m.c1 >= c1 && m.c2 <= c2)
            continue;
        if (m.c1 > c2)
            m.c1 -= n;
        else if (m.c1 >= c1)
            m.c1 = c1;
        if (m.c2 > c2)
            m.c2 -= n;
        else if (m.c2 >= c1)
            m.c2 = c1 - 1;
        if (m.c1 <= m.c2 && !(m.r1 == m.r2 && m.c1 == m.c2))
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    m_modified = true;
}

// Inserts whole rows for the span r1..r2, at least one row. The column bounds and shiftDown are
// not used.
void ReportSheet::insertRangeRows(int r1, int /*c1*/, int r2, int /*c2*/, bool /*shiftDown*/)
{
    insertRows(r1, std::max(1, r2 - r1 + 1));
}

// Clears only the text; formats, borders, pictures and merges stay.
void ReportSheet::clearRange(int r1, int c1, int r2, int c2)
{
    for (int r = std::max(1, r1); r <= std::min(r2, getRowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, m_colCount); ++c)
            m_cells[size_t(r - 1)][size_t(c - 1)].text.clear();
    m_modified = true;
}

namespace {

// Error message set when an insert or delete of cells would split a merged area.
const char *const kSheetCutsMergeText = "不能对组合单元格的一部分进行此操作，请先取消单元组合或把整个组合区域选上！";

// Inclusive rectangle test, so ranges that share even one cell overlap.
bool sheetRangesOverlap(const SheetRange &a, const SheetRange &b)
{
    return !(a.r2 < b.r1 || a.r1 > b.r2 || a.c2 < b.c1 || a.c1 > b.c2);
}

} // namespace

// Orders the corners and requires the top-left corner to lie in the grid; otherwise it sets
// m_lastError and fails. It then clips the far corner to the grid, which after the swap cannot be
// above or left of the top-left corner.
bool ReportSheet::normaliseRange(int &r1, int &c1, int &r2, int &c2)
{
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    if (!isValid(r1, c1)) {
        m_lastError = QStringLiteral("所选单元格不在报表中");
        return false;
    }
    r2 = std::min(r2, getRowCount());
    c2 = std::min(c2, m_colCount);
    return true;
}

bool ReportSheet::insertCells(int r1, int c1, int r2, int c2, int shift)
{
    if (!normaliseRange(r1, c1, r2, c2))
        return false;
    if (shift == CellShiftRows) {
        insertRows(r1, r2 - r1 + 1);
        return true;
    }
    if (shift == CellShiftColumns) {
        insertColumns(c1, c2 - c1 + 1);
        return true;
    }
    const bool along = shift == CellShiftRow;
    if (!along && shift != CellShiftColumn) {
        m_lastError = QStringLiteral("无效的插入方式：%1").arg(shift);
        return false;
    }
    const int n = along ? c2 - c1 + 1 : r2 - r1 + 1;
    // The cells that move: along the rows r1..r2 from column c1 on, or down the columns c1..c2 from row r1 on.
    const SheetRange moving = along ? SheetRange{r1, c1, r2, m_colCount} : SheetRange{r1, c1, getRowCount(), c2};
    int last = 0;   // the farthest column (row) of something that moves
    // A merge touching the moving block must lie wholly inside it, or the shift would split it.
    // This check runs before anything changes, so a refusal leaves the sheet as it was.
    for (const SheetRange &m : m_merges) {
        if (!sheetRangesOverlap(m, moving))
            continue;
        if (!(m.r1 >= moving.r1 && m.r2 <= moving.r2 && m.c1 >= moving.c1 && m.c2 <= moving.c2)) {
            m_lastError = QString::fromUtf8(kSheetCutsMergeText);
            return false;
        }
        last = std::max(last, along ? m.c2 : m.r2);
    }
    // The grid grows only as far as the farthest non-default cell or merge that moves. For
    // example, with 10 columns, inserting 2 cells along a row whose last content sits in column 9
    // grows the sheet to 11 columns. Growth applies to every row.
    for (int r = moving.r1; r <= moving.r2; ++r)
        for (int c = moving.c1; c <= moving.c2; ++c)
            if (!m_cells[size_t(r - 1)][size_t(c - 1)].isDefault())
                last = std::max(last, along ? c : r);
    if (along && last + n > m_colCount)
        setColCount(last + n);
    if (!along && last + n > getRowCount())
        setRowCount(last + n);
    if (along) {
        for (int r = r1; r <= r2; ++r) {
            auto &row = m_cells[size_t(r - 1)];
            row.insert(row.begin() + (c1 - 1), size_t(n), SheetCell());
            // Trims the default cells pushed past the last column, so every row keeps m_colCount
            // cells.
            row.resize(size_t(m_colCount));
        }
    } else {
        for (int c = c1; c <= c2; ++c) {
            // Copies bottom-up so each source is read before it is overwritten. The vacated rows
            // r1..r1+n-1 then become default cells.
            for (int r = getRowCount(); r >= r1 + n; --r)
                m_cells[size_t(r - 1)][size_t(c - 1)] = m_cells[size_t(r - n - 1)][size_t(c - 1)];
            for (int r = r1; r < r1 + n; ++r)
                m_cells[size_t(r - 1)][size_t(c - 1)] = SheetCell();
        }
    }
    // Merges overlapping the moving block shift by n; the earlier check ensured they lie wholly
    // inside it.
    for (SheetRange &m : m_merges)
        if (sheetRangesOverlap(m, moving)) {
            (along ? m.c1 : m.r1) += n;
            (along ? m.c2 : m.r2) += n;
        }
    m_modified = true;
    return true;
}

// The counterpart of insertCells. The chosen cells are removed, and the cells beyond them in the
// same rows, or below them in the same columns, close the gap. Whole-row and whole-column modes
// delegate to deleteRows and deleteColumns.
bool ReportSheet::deleteCells(int r1, int c1, int r2, int c2, int shift)
{
    if (!normaliseRange(r1, c1, r2, c2))
        return false;
    if (shift == CellShiftRows) {
        deleteRows(r1, r2);
        return true;
    }
    if (shift == CellShiftColumns) {
        deleteColumns(c1, c2);
        return true;
    }
    const bool along = shift == CellShiftRow;
    if (!along && shift != CellShiftColumn) {
        m_lastError = QStringLiteral("无效的删除方式：%1").arg(shift);
        return false;
    }
    const int n = along ? c2 - c1 + 1 : r2 - r1 + 1;
    const SheetRange gone{r1, c1, r2, c2};
    const SheetRange moving = along ? SheetRange{r1, c1, r2, m_colCount} : SheetRange{r1, c1, getRowCount(), c2};
    // Refuses when a merge touching the moving block leaves it, or straddles the deleted range
    // without lying wholly in it. Checking first keeps a refusal from changing anything.
    for (const SheetRange &m : m_merges) {
        if (!sheetRangesOverlap(m, moving))
            continue;
        const bool inside = m.r1 >= moving.r1 && m.r2 <= moving.r2 && m.c1 >= moving.c1 && m.c2 <= moving.c2;
        const bool deleted = m.r1 >= r1 && m.r2 <= r2 && m.c1 >= c1 && m.c2 <= c2;
        if (!inside || (!deleted && sheetRangesOverlap(m, gone))) {
            m_lastError = QString::fromUtf8(kSheetCutsMergeText);
            return false;
        }
    }
    if (along) {
        for (int r = r1; r <= r2; ++r) {
            auto &row = m_cells[size_t(r - 1)];
            row.erase(row.begin() + (c1 - 1), row.begin() + c2);
            // Pads each shortened row back to m_colCount with default cells at its end.
            row.resize(size_t(m_colCount));
        }
    } else {
        // Copies upward from r1 and resets the last n rows of each column, never above r1. For
        // example, with 10 rows, deleting rows 3..4 in a column copies rows 5..10 up to 3..8 and
        // clears 9..10.
        const int rows = getRowCount();
        for (int c = c1; c <= c2; ++c) {
            for (int r = r1; r + n <= rows; ++r)
                m_cells[size_t(r - 1)][size_t(c - 1)] = m_cells[size_t(r + n - 1)][size_t(c - 1)];
            for (int r = std::max(r1, rows - n + 1); r <= rows; ++r)
                m_cells[size_t(r - 1)][size_t(c - 1)] = SheetCell();
        }
    }
    // Merges in the deleted range are removed first, so the shift below moves only merges that lay
    // beyond it.
    std::erase_if(m_merges, [&](const SheetRange &m) { return sheetRangesOverlap(m, gone); });
    for (SheetRange &m : m_merges)
        if (sheetRangesOverlap(m, moving)) {
            (along ? m.c1 : m.r1) -= n;
            (along ? m.c2 : m.r2) -= n;
        }
    m_modified = true;
    return true;
}

// The parameters come in the order r1, r2, c1, c2, unlike the other range methods. Both corners
// must lie in the grid or nothing happens. A one-cell range only removes the merges it touches.
void ReportSheet::mergeRange(int r1, int r2, int c1, int c2)
{
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    if (!isValid(r1, c1) || !isValid(r2, c2))
        return;
    // A new merge replaces every merge it overlaps, as merging a selection does.
    std::erase_if(m_merges, [&](const SheetRange &m) {
        return !(m.r2 < r1 || m.r1 > r2 || m.c2 < c1 || m.c1 > c2);
    });
    if (r1 != r2 || c1 != c2)
        m_merges.push_back(SheetRange{r1, c1, r2, c2});
    m_modified = true;
}

// Removes every merge overlapping the range, even partly, and marks the sheet modified whether or
// not any merge was removed.
void ReportSheet::unmergeRange(int r1, int c1, int r2, int c2)
{
    std::erase_if(m_merges, [&](const SheetRange &m) {
        return !(m.r2 < r1 || m.r1 > r2 || m.c2 < c1 || m.c1 > c2);
    });
    m_modified = true;
}

// Returns the first merge containing the cell, or the cell itself as a 1x1 range.
SheetRange ReportSheet::mergedRange(int r, int c) const
{
    for (const SheetRange &m : m_merges)
        if (m.contains(r, c))
            return m;
    return SheetRange{r, c, r, c};
}

// True for every cell of a merge except its top-left one; an unmerged cell is never covered.
bool ReportSheet::isCoveredByMerge(int r, int c) const
{
    const SheetRange m = mergedRange(r, c);
    return m.r1 != r || m.c1 != c;
}

// A style below 1 sets hAlign 0 and clears bold, 1 sets hAlign 2, and 2 or more also sets bold.
void ReportSheet::setRangeStyle(int r1, int c1, int r2, int c2, int style)
{
    for (int r = std::max(1, r1); r <= std::min(r2, getRowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, m_colCount); ++c) {
            SheetCell &cell = m_cells[size_t(r - 1)][size_t(c - 1)];
            cell.hAlign = style >= 1 ? 2 : 0;
            cell.font.bold = style >= 2;
        }
    m_modified = true;
}

void ReportSheet::setRangeSwitch(int r1, int c1, int r2, int c2, bool on)
{
    for (int r = std::max(1, r1); r <= std::min(r2, getRowCount()); ++r)
        for (int c = std::max(1, c1); c <= std::min(c2, m_colCount); ++c)
            m_cells[size_t(r - 1)][size_t(c - 1)].wrap = on;
    m_modified = true;
}

// Applies b to the edges kind selects over the ordered, clipped range. Kind 0 sets every edge of
// every cell and 1 the outline; 2..5 set the top, bottom, left or right outline edge. Kind 6 sets
// the top and bottom outline, 7 the left and right outline, 8 only inner edges, 9 inner horizontal
// and 10 inner vertical edges. Other kinds change nothing but still mark the sheet modified.
void ReportSheet::forEdge(int r1, int c1, int r2, int c2, int kind, const CellBorder &b)
{
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    r1 = std::max(1, r1);
    c1 = std::max(1, c1);
    r2 = std::min(r2, getRowCount());
    c2 = std::min(c2, m_colCount);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            SheetCell &cell = m_cells[size_t(r - 1)][size_t(c - 1)];
            const bool top = r == r1, bottom = r == r2, left = c == c1, right = c == c2;
            bool t = false, bo = false, l = false, ri = false;
            switch (kind) {
            case 0: t = bo = l = ri = true; break;
            case 1: t = top; bo = bottom; l = left; ri = right; break;
            case 2: t = top; break;
            case 3: bo = bottom; break;
            case 4: l = left; break;
            case 5: ri = right; break;
            case 6: t = top; bo = bottom; break;
            case 7: l = left; ri = right; break;
            case 8: t = !top; bo = !bottom; l = !left; ri = !right; break;
            case 9: t = !top; bo = !bottom; break;
            case 10: l = !left; ri = !right; break;
            default: break;
            }
            if (t)
                cell.top = b;
            if (bo)
                cell.bottom = b;
            if (l)
                cell.left = b;
            if (ri)
                cell.right = b;
            // The neighbour's facing edge is the same line: keep them equal so either draws it.
            if (t && r > 1)
                m_cells[size_t(r - 2)][size_t(c - 1)].bottom = b;
            if (bo && r < getRowCount())
                m_cells[size_t(r)][size_t(c - 1)].top = b;
            if (l && c > 1)
                m_cells[size_t(r - 1)][size_t(c - 2)].right = b;
            if (ri && c < m_colCount)
                m_cells[size_t(r - 1)][size_t(c)].left = b;
        }
    m_modified = true;
}

// The style is clamped to 0..6, so this call cannot write the -1 style; removing lines goes
// through clearRangeBorder.
void ReportSheet::setRangeBorder(int r1, int c1, int r2, int c2, int lineStyle, quint32 legacyColor, int kind)
{
    // No style chosen yet draws thin lines.
    forEdge(r1, c1, r2, c2, kind, CellBorder{std::clamp(lineStyle, 0, 6), sheetLegacyToRgb(legacyColor)});
}

// Writes a default CellBorder onto the chosen edges and onto the neighbours' facing edges.
void ReportSheet::clearRangeBorder(int r1, int c1, int r2, int c2, int kind)
{
    forEdge(r1, c1, r2, c2, kind, CellBorder{});
}

// Compares content and layout only; the modified flag and the last error take no part.
bool ReportSheet::operator==(const ReportSheet &o) const
{
    return m_cells == o.m_cells && m_colCount == o.m_colCount && m_colWidths == o.m_colWidths
           && m_rowHeights == o.m_rowHeights && m_merges == o.m_merges && m_pictures == o.m_pictures
           && m_page == o.m_page && m_dataQuery == o.m_dataQuery;
}

// Stores the trimmed text and marks the sheet modified only on a real change. Setting the same
// query with extra spaces therefore leaves the sheet unmodified.
void ReportSheet::setDataQuery(const QString &sql)
{
    const QString trimmed = sql.trimmed();
    if (trimmed == m_dataQuery)
        return;
    m_dataQuery = trimmed;
    m_modified = true;
}

// ---------------------------------------------------------------------------------------------------
// File format

QByteArray ReportSheet::toJson() const
{
    // Writes a sparse document: only non-default cells, and within a cell only the fields that
    // differ from a default cell. numberKind and decimals are written together. fromJson falls
    // back to defaults for missing keys.
    QJsonObject root;
    root.insert(QStringLiteral("format"), QLatin1String(kSheetFormatName));
    root.insert(QStringLiteral("version"), kSheetFormatVersion);
    root.insert(QStringLiteral("rows"), getRowCount());
    root.insert(QStringLiteral("cols"), m_colCount);
    QJsonArray widths, heights;
    for (int w : m_colWidths)
        widths.append(w);
    for (int h : m_rowHeights)
        heights.append(h);
    root.insert(QStringLiteral("colWidths"), widths);
    root.insert(QStringLiteral("rowHeights"), heights);

    const SheetCell &def = sheetDefaultCell();
    QJsonArray cells;
    for (int r = 1; r <= getRowCount(); ++r)
        for (int c = 1; c <= m_colCount; ++c) {
            const SheetCell &cell = m_cells[size_t(r - 1)][size_t(c - 1)];
            if (cell.isDefault())
                continue;
            QJsonObject o{{QStringLiteral("r"), r}, {QStringLiteral("c"), c}};
            if (!cell.text.isEmpty())
                o.insert(QStringLiteral("text"), cell.text);
            if (cell.numberKind != def.numberKind || cell.decimals != def.decimals) {
                o.insert(QStringLiteral("numberKind"), cell.numberKind);
                o.insert(QStringLiteral("decimals"), cell.decimals);
            }
            if (!(cell.font == def.font))
                o.insert(QStringLiteral("font"), QJsonObject{{QStringLiteral("family"), cell.font.family},
                                                             {QStringLiteral("size"), cell.font.size},
                                                             {QStringLiteral("bold"), cell.font.bold},
                                                             {QStringLiteral("italic"), cell.font.italic},
                                                             {QStringLiteral("underline"), cell.font.underline}});
            if (cell.hAlign != def.hAlign)
                o.insert(QStringLiteral("hAlign"), cell.hAlign);
            if (cell.vAlign != def.vAlign)
                o.insert(QStringLiteral("vAlign"), cell.vAlign);
            if (cell.wrap)
                o.insert(QStringLiteral("wrap"), true);
            if (cell.textColor != def.textColor)
                o.insert(QStringLiteral("textColor"), sheetColorText(cell.textColor));
            if (cell.backColor != def.backColor)
                o.insert(QStringLiteral("backColor"), sheetColorText(cell.backColor));
            // Edges equal to a default border are left out, and "borders" is written only when at
            // least one edge differs.
            const std::pair<const char *, const CellBorder *> edges[] = {
                {"left", &cell.left}, {"top", &cell.top}, {"right", &cell.right}, {"bottom", &cell.bottom}};
            QJsonObject borders;
            for (const auto &[name, b] : edges)
                if (!(*b == CellBorder{}))
                    borders.insert(QLatin1String(name), sheetBorderJson(*b));
            if (!borders.isEmpty())
                o.insert(QStringLiteral("borders"), borders);
            if (cell.slash)
                o.insert(QStringLiteral("slash"), cell.slash);
            if (cell.cellType)
                o.insert(QStringLiteral("cellType"), cell.cellType);
            if (cell.userValue != 0)
                o.insert(QStringLiteral("userValue"), cell.userValue);
            if (!cell.userString.isEmpty())
                o.insert(QStringLiteral("userString"), cell.userString);
            if (!cell.dateFormat.isEmpty())
                o.insert(QStringLiteral("dateFormat"), cell.dateFormat);
            // Binary pictures are stored as Base64 text, both in cells and in the floating picture
            // list.
            if (!cell.picture.isEmpty())
                o.insert(QStringLiteral("picture"), QString::fromLatin1(cell.picture.toBase64()));
            cells.append(o);
        }
    root.insert(QStringLiteral("cells"), cells);

    QJsonArray merges;
    for (const SheetRange &m : m_merges)
        merges.append(QJsonArray{m.r1, m.c1, m.r2, m.c2});
    root.insert(QStringLiteral("merges"), merges);

    QJsonArray pictures;
    for (const SheetPicture &p : m_pictures)
        pictures.append(QJsonObject{{QStringLiteral("png"), QString::fromLatin1(p.png.toBase64())},
                                    {QStringLiteral("x"), p.x},
                                    {QStringLiteral("y"), p.y},
                                    {QStringLiteral("width"), p.width},
                                    {QStringLiteral("height"), p.height}});
    root.insert(QStringLiteral("pictures"), pictures);

    // The paper is saved by its QPageSize key text and read back through sheetPaperFromKey.
    root.insert(QStringLiteral("page"),
                QJsonObject{{QStringLiteral("paper"), QPageSize::key(QPageSize::PageSizeId(m_page.paper))},
                            {QStringLiteral("orientation"), m_page.orientation},
                            {QStringLiteral("marginLeft"), m_page.marginLeft},
                            {QStringLiteral("marginTop"), m_page.marginTop},
                            {QStringLiteral("marginRight"), m_page.marginRight},
                            {QStringLiteral("marginBottom"), m_page.marginBottom},
                            {QStringLiteral("headerMargin"), m_page.headerMargin},
                            {QStringLiteral("footerMargin"), m_page.footerMargin},
                            {QStringLiteral("headerRows"), m_page.headerRows},
                            {QStringLiteral("detailRowsPerPage"), m_page.detailRowsPerPage},
                            {QStringLiteral("footerRows"), m_page.footerRows},
                            {QStringLiteral("preFooterRows"), m_page.preFooterRows},
                            {QStringLiteral("templateOption"), m_page.templateOption}});
    if (!m_dataQuery.isEmpty())
        root.insert(QStringLiteral("dataQuery"), m_dataQuery);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ReportSheet::fromJson(const QByteArray &json)
{
    // Checks run in order: a valid JSON object, the format name, a version from 1 to
    // kSheetFormatVersion, then row and column counts within 0..1000000 and 0..16384. Each failure
    // sets m_lastError and returns false.
    QJsonParseError perr{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &perr);
    if (doc.isNull() || !doc.isObject()) {
        m_lastError = QStringLiteral("模板文件已损坏或不是本系统的模板：%1").arg(perr.errorString());
        return false;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kSheetFormatName)) {
        m_lastError = QStringLiteral("不是本系统的打印模板文件");
        return false;
    }
    const int version = root.value(QStringLiteral("version")).toInt(0);
    if (version < 1) {
        m_lastError = QStringLiteral("模板文件的版本无效");
        return false;
    }
    if (version > kSheetFormatVersion) {
        m_lastError = QStringLiteral("模板文件的格式版本（%1）比本程序能读取的版本（%2）新，请升级程序")
                          .arg(version)
                          .arg(kSheetFormatVersion);
        return false;
    }
    const int rows = root.value(QStringLiteral("rows")).toInt(-1);
    const int cols = root.value(QStringLiteral("cols")).toInt(-1);
    if (rows < 0 || cols < 0 || rows > 1000000 || cols > 16384) {
        m_lastError = QStringLiteral("模板文件的行列数无效");
        return false;
    }

    // Build into a new sheet so that a damaged file leaves this one unchanged.
    ReportSheet s;
    // The constructor's 10x20 grid is emptied first, so setColCount and setRowCount rebuild
    // exactly cols by rows with default widths and heights.
    s.m_cells.clear();
    s.m_rowHeights.clear();
    s.m_colWidths.clear();
    s.m_colCount = 0;
    s.setColCount(cols);
    s.setRowCount(rows);
    const QJsonArray widths = root.value(QStringLiteral("colWidths")).toArray();
    // Missing or short width and height arrays leave the default for the rest, and negative values
    // become 0.
    for (int c = 0; c < cols && c < widths.size(); ++c)
        s.m_colWidths[size_t(c)] = std::max(0, widths[c].toInt(kDefaultColWidth));
    const QJsonArray heights = root.value(QStringLiteral("rowHeights")).toArray();
    for (int r = 0; r < rows && r < heights.size(); ++r)
        s.m_rowHeights[size_t(r)] = std::max(0, heights[r].toInt(kDefaultRowHeight));

    const SheetCell def;
    // Each listed cell is written over a default one, and a cell listed twice takes the later
    // entry. An address outside the declared grid rejects the whole file. Enumerated fields are
    // clamped: hAlign 0..3, vAlign 1..3, slash 0..2, cellType 0..4.
    for (const QJsonValue &v : root.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject o = v.toObject();
        const int r = o.value(QStringLiteral("r")).toInt(), c = o.value(QStringLiteral("c")).toInt();
        if (!s.isValid(r, c)) {
            m_lastError = QStringLiteral("模板文件中的单元格地址无效（%1，%2）").arg(r).arg(c);
            return false;
        }
        SheetCell &cell = s.m_cells[size_t(r - 1)][size_t(c - 1)];
        cell.text = o.value(QStringLiteral("text")).toString();
        cell.numberKind = o.value(QStringLiteral("numberKind")).toInt(def.numberKind);
        cell.decimals = std::clamp(o.value(QStringLiteral("decimals")).toInt(def.decimals), 0, 10);
        // Without a font key the cell keeps the default font. With one, a missing bold, italic or
        // underline reads as false.
        if (o.contains(QStringLiteral("font"))) {
            const QJsonObject f = o.value(QStringLiteral("font")).toObject();
            cell.font.family = f.value(QStringLiteral("family")).toString(def.font.family);
            cell.font.size = f.value(QStringLiteral("size")).toDouble(def.font.size);
            cell.font.bold = f.value(QStringLiteral("bold")).toBool();
            cell.font.italic = f.value(QStringLiteral("italic")).toBool();
            cell.font.underline = f.value(QStringLiteral("underline")).toBool();
        }
        cell.hAlign = std::clamp(o.value(QStringLiteral("hAlign")).toInt(def.hAlign), 0, 3);
        cell.vAlign = std::clamp(o.value(QStringLiteral("vAlign")).toInt(def.vAlign), 1, 3);
        cell.wrap = o.value(QStringLiteral("wrap")).toBool();
        cell.textColor = sheetColorFrom(o.value(QStringLiteral("textColor")), def.textColor);
        cell.backColor = sheetColorFrom(o.value(QStringLiteral("backColor")), def.backColor);
        const QJsonObject borders = o.value(QStringLiteral("borders")).toObject();
        cell.left = sheetBorderFrom(borders.value(QStringLiteral("left")));
        cell.top = sheetBorderFrom(borders.value(QStringLiteral("top")));
        cell.right = sheetBorderFrom(borders.value(QStringLiteral("right")));
        cell.bottom = sheetBorderFrom(borders.value(QStringLiteral("bottom")));
        cell.slash = std::clamp(o.value(QStringLiteral("slash")).toInt(), 0, 2);
        cell.cellType = std::clamp(o.value(QStringLiteral("cellType")).toInt(), 0, 4);
        cell.userValue = o.value(QStringLiteral("userValue")).toDouble();
        cell.userString = o.value(QStringLiteral("userString")).toString();
        cell.dateFormat = o.value(QStringLiteral("dateFormat")).toString();
        cell.picture = QByteArray::fromBase64(o.value(QStringLiteral("picture")).toString().toLatin1());
    }
    // Each merge must have four entries, both corners in the grid and its corners in order.
    // Overlap between merges is not checked.
    for (const QJsonValue &v : root.value(QStringLiteral("merges")).toArray()) {
        const QJsonArray a = v.toArray();
        const SheetRange m{a.at(0).toInt(), a.at(1).toInt(), a.at(2).toInt(), a.at(3).toInt()};
        if (a.size() != 4 || !s.isValid(m.r1, m.c1) || !s.isValid(m.r2, m.c2) || m.r1 > m.r2 || m.c1 > m.c2) {
            m_lastError = QStringLiteral("模板文件中的合并区域无效");
            return false;
        }
        s.m_merges.push_back(m);
    }
    for (const QJsonValue &v : root.value(QStringLiteral("pictures")).toArray()) {
        const QJsonObject o = v.toObject();
        s.m_pictures.push_back(SheetPicture{QByteArray::fromBase64(o.value(QStringLiteral("png")).toString().toLatin1()),
                                            o.value(QStringLiteral("x")).toDouble(),
                                            o.value(QStringLiteral("y")).toDouble(),
                                            o.value(QStringLiteral("width")).toDouble(),
                                            o.value(QStringLiteral("height")).toDouble()});
    }
    const QJsonObject p = root.value(QStringLiteral("page")).toObject();
    PageSetup &pg = s.m_page;
    // An unknown paper key keeps the constructor's paper, and any non-zero orientation becomes 1.
    // Missing margins keep their defaults, and row counts below 0 become 0.
    pg.paper = sheetPaperFromKey(p.value(QStringLiteral("paper")).toString(), pg.paper);
    pg.orientation = p.value(QStringLiteral("orientation")).toInt(pg.orientation) ? 1 : 0;
    pg.marginLeft = p.value(QStringLiteral("marginLeft")).toDouble(pg.marginLeft);
    pg.marginTop = p.value(QStringLiteral("marginTop")).toDouble(pg.marginTop);
    pg.marginRight = p.value(QStringLiteral("marginRight")).toDouble(pg.marginRight);
    pg.marginBottom = p.value(QStringLiteral("marginBottom")).toDouble(pg.marginBottom);
    pg.headerMargin = p.value(QStringLiteral("headerMargin")).toDouble(pg.headerMargin);
    pg.footerMargin = p.value(QStringLiteral("footerMargin")).toDouble(pg.footerMargin);
    pg.headerRows = std::max(0, p.value(QStringLiteral("headerRows")).toInt());
    pg.detailRowsPerPage = std::max(0, p.value(QStringLiteral("detailRowsPerPage")).toInt());
    pg.footerRows = std::max(0, p.value(QStringLiteral("footerRows")).toInt());
    pg.preFooterRows = std::max(0, p.value(QStringLiteral("preFooterRows")).toInt());
    // templateOption reads as true when the key is missing.
    pg.templateOption = p.value(QStringLiteral("templateOption")).toBool(true);
    // dataQuery may be absent, but a present non-string value rejects the file.
    const QJsonValue query = root.value(QStringLiteral("dataQuery"));
    if (!query.isUndefined() && !query.isString()) {
        m_lastError = QStringLiteral("模板文件中的数据查询无效");
        return false;
    }
    s.m_dataQuery = query.toString().trimmed();

    // The parsed sheet counts as unmodified with no error, and it replaces this sheet whole. Any
    // earlier return therefore left this sheet untouched.
    s.m_modified = false;
    s.m_lastError.clear();
    *this = std::move(s);
    return true;
}

// A missing file and an unreadable file get separate messages. A parse error keeps fromJson's
// message and appends the path.
bool ReportSheet::openTemplateFile(const QString &path)
{
    QFile f(path);
    if (!f.exists()) {
        m_lastError = QStringLiteral("模板文件不存在【%1】").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        m_lastError = QStringLiteral("无法读取模板文件【%1】：%2").arg(path, f.errorString());
        return false;
    }
    if (!fromJson(f.readAll())) {
        m_lastError = QStringLiteral("%1【%2】").arg(m_lastError, path);
        return false;
    }
    return true;
}

// Copies only the values of the chosen sheet: doubles as text with up to 15 significant digits,
// other valid values through toString. No formats, sizes or merges are set. The grid is at least
// 1x1 even for an empty sheet, and this sheet is replaced only on success.
bool ReportSheet::openExcelFile(const QString &path, int sheetIndex)
{
    lwoffice::XlsSheetValues values;
    QString error;
    if (!lwoffice::readXlsSheet(path, sheetIndex, values, error)) {
        m_lastError = error;
        return false;
    }
    ReportSheet sheet;
    sheet.setColCount(std::max(values.cols, 1));
    sheet.setRowCount(std::max(values.rows, 1));
    for (int r = 0; r < values.rows; ++r) {
        for (int c = 0; c < values.cols; ++c) {
            const QVariant v = values.value(r, c);
            if (v.typeId() == QMetaType::Double)
                sheet.setCellText(r + 1, c + 1, QString::number(v.toDouble(), 'g', 15));
            else if (v.isValid())
                sheet.setCellText(r + 1, c + 1, v.toString());
        }
    }
    sheet.m_modified = false;
    *this = std::move(sheet);
    return true;
}

bool ReportSheet::saveTemplateFile(const QString &path)
{
    // The modified flag clears only when the whole document was written.
    const lw::FileSaveResult res = lw::saveFileWhole(path, toJson());
    if (!res) {
        m_lastError = res.error;
        return false;
    }
    m_modified = false;
    return true;
}

void ReportSheet::saveToBuffer(QByteArray &buffer) const
{
    buffer = toJson();
}

// Same checks as fromJson: on failure the sheet is unchanged and m_lastError holds the reason.
bool ReportSheet::loadFromBuffer(const QByteArray &buffer)
{
    return fromJson(buffer);
}

// ---------------------------------------------------------------------------------------------------

QString formatCellValue(const QVariant &value, int numberKind, int decimals)
{
    // Only numberKind 1, 4 and 5 format numbers. Any other kind, or a value that does not convert
    // to a double, shows its plain text. Strings are trimmed before conversion. For example,
    // 0.1234 with kind 4 and 1 decimal gives "12.3%". With kind 5 and 2 decimals, 1234.5 gives
    // "1,234.50", because the C locale has group separators turned back on.
    if (!value.isValid() || value.isNull())
        return QString();
    if (numberKind != 1 && numberKind != 4 && numberKind != 5)
        return value.toString();
    bool ok = false;
    const double v = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    if (!ok)
        return value.toString();
    const QLocale c = QLocale::c();
    switch (numberKind) {
    case 1:
        return QString::number(v, 'f', decimals);
    case 4:
        return QString::number(v * 100, 'f', decimals) + QLatin1Char('%');
    case 5: {
        QLocale l = c;
        l.setNumberOptions(QLocale::DefaultNumberOptions);
        return l.toString(v, 'f', decimals);
    }
    default:
        return value.toString();
    }
}

QString formatDateValue(const QVariant &value, const QString &format)
{
    // Returns empty text for an empty format or an unconvertible value, so formatCellValue falls
    // back to number formatting. A bare time is put on a fixed day so the date parts of the format
    // still produce text.
    if (format.isEmpty() || !value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(format);
    case QMetaType::QDate:
        return value.toDate().startOfDay().toString(format);
    case QMetaType::QTime:
        return QDateTime(QDate(2000, 1, 1), value.toTime()).toString(format);
    case QMetaType::QString:
        break;
    default:
        return QString();
    }
    const QString t = value.toString().trimmed();
    // A date needs its year first: a plain number (an amount, a code) is never taken for one.
    static const char *const kDateTimes[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss",
                                             "yyyy-MM-ddTHH:mm",    "yyyy/M/d H:mm:ss", "yyyy/M/d H:mm",
                                             "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"};
    // Patterns are tried in a fixed order: date-time, then date only, then time only. The first
    // pattern that parses the whole text wins.
    for (const char *f : kDateTimes) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt.toString(format);
    }
    for (const char *f : {"yyyy-MM-dd", "yyyy/M/d", "yyyy-M-d"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return d.startOfDay().toString(format);
    }
    for (const char *f : {"HH:mm:ss", "HH:mm", "H:mm:ss", "H:mm"}) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        if (tm.isValid())
            return QDateTime(QDate(2000, 1, 1), tm).toString(format);
    }
    return QString();
}

QString formatCellValue(const QVariant &value, const SheetCell &cell)
{
    // A date format wins only when it yields text; otherwise the cell's number format applies, so
    // a cell with a date format can still show numbers.
    if (!cell.dateFormat.isEmpty()) {
        const QString shown = formatDateValue(value, cell.dateFormat);
        if (!shown.isEmpty())
            return shown;
    }
    return formatCellValue(value, cell.numberKind, cell.decimals);
}

void installFontSubstitutes()
{
    // Returns without doing anything when no QGuiApplication exists. The static flag limits the
    // work to one run per process.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList sans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"),
                              QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")};
    const QStringList serif = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Serif SC"),
                               QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Serif")};
    // Each listed family name gets the sans or serif fallback list. QFont tries those substitutes
    // in list order, so text in these families uses the first one installed.
    for (const char *name : {"黑体", "微软雅黑", "幼圆", "SimHei", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), sans);
    for (const char *name : {"宋体", "新宋体", "仿宋", "仿宋_GB2312", "楷体", "楷体_GB2312", "隶书", "SimSun",
                             "NSimSun", "FangSong", "KaiTi"})
        QFont::insertSubstitutions(QString::fromUtf8(name), serif);
}

} // namespace lwprint
