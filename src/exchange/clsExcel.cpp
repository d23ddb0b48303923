/*
 * Keeps one workbook as an in-memory model and gives spreadsheet-style members over it. Callers
 * count sheets, rows and numbered columns from 1, while the model stores rows and columns from 0;
 * column letters go through the office layer's converters. Cell lookup uses a lazily built hash
 * per sheet, from (row, column) to the cell's position in its vector, and any change to the sheet
 * vector clears every hash because they are keyed by sheet address. Sizes convert between twips at
 * the interface and pixels in the model, and margins between points and inches. Nothing reaches
 * disk until CloseExcel(true) writes the book to the name given at open.
 */
#include "exchange/clsExcel.h"

#include "platform/office/SpreadsheetProgram.h"
#include "platform/office/XlsxReader.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/DialogHub.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace lwoffice;

namespace {

// Fixed ratios for every conversion below: 1440 twips is 96 pixels or 72 points.
constexpr double kTwipsPerPixel = 15.0;
constexpr double kTwipsPerPoint = 20.0;

// Packs a position into one key with the column in the low 16 bits: row 3, column 2 gives
// 3·65536+2 = 196610. Keys stay distinct only while columns are below 65536.
qint64 ceKey(int row, int col)
{
    return (qint64(row) << 16) | qint64(col);
}

// Letters become a 0-based column; a negative result means the letters are not a column, and every
// caller checks for it.
int ceCol(const QString &letters)
{
    return xlsxColumnOfLetters(letters);
}

} // namespace

// Sheets count from 1; 0, a number past the last sheet, or a closed book gives nullptr.
XlsxSheet *clsExcel::sheetAt(int sheet)
{
    if (!m_open || sheet < 1 || sheet > int(m_book.sheets.size()))
        return nullptr;
    return &m_book.sheets[size_t(sheet - 1)];
}

const XlsxSheet *clsExcel::sheetAt(int sheet) const
{
    if (!m_open || sheet < 1 || sheet > int(m_book.sheets.size()))
        return nullptr;
    return &m_book.sheets[size_t(sheet - 1)];
}

// Built on first use for a sheet and kept until indexChanged. It stores positions rather than
// pointers, so a push_back that reallocates cells leaves it valid.
QHash<qint64, int> &clsExcel::indexOf(const XlsxSheet &s) const
{
    auto it = m_index.find(&s);
    if (it == m_index.end()) {
        QHash<qint64, int> idx;
        idx.reserve(qsizetype(s.cells.size()));
        for (size_t i = 0; i < s.cells.size(); ++i)
            idx.insert(ceKey(s.cells[i].row, s.cells[i].col), int(i));
        // Keyed by the sheet's address, which is why inserting, erasing or replacing sheets must
        // clear the whole cache.
        it = m_index.insert(&s, idx);
    }
    return *it;
}

const XlsxCell *clsExcel::findCell(const XlsxSheet &s, int row, int col) const
{
    if (row < 0 || col < 0)
        return nullptr;
    const QHash<qint64, int> &idx = indexOf(s);
    const auto it = idx.constFind(ceKey(row, col));
    return it == idx.constEnd() ? nullptr : &s.cells[size_t(*it)];
}

// Finds the cell at a 0-based row and column. When create is set and none exists, it appends an
// empty cell with format -1 and indexes it. A pointer returned earlier may dangle after a later
// create on the same sheet, since the vector can reallocate.
XlsxCell *clsExcel::cellAt(XlsxSheet &s, int row, int col, bool create)
{
    if (row < 0 || col < 0)
        return nullptr;
    QHash<qint64, int> &idx = indexOf(s);
    const auto it = idx.constFind(ceKey(row, col));
    if (it != idx.constEnd())
        return &s.cells[size_t(*it)];
    if (!create)
        return nullptr;
    s.cells.push_back({row, col, QVariant(), -1});
    idx.insert(ceKey(row, col), int(s.cells.size() - 1));
    return &s.cells.back();
}

// The reason is always kept in LastError; the message box appears only when the instance is not
// quiet.
void clsExcel::fail(const QString &why)
{
    m_lastError = why;
    if (!m_quiet)
        lw::MsgBox(QStringLiteral("打开Excel时出错,") + why, lw::vbExclamation);
}

void clsExcel::RegisterRunningExcel()
{
    // No spreadsheet program runs for us: the platform layer says there is nothing to ask.
    lwoffice::registerRunningSpreadsheet();
}

// The address or name is resolved against the 0-based sheet; an unknown sheet or an unresolvable
// address gives nullopt.
std::optional<XlsxRange> clsExcel::Range(int sheet, const QString &address) const
{
    if (!sheetAt(sheet))
        return std::nullopt;
    XlsxRange r;
    if (!resolveXlsxRange(m_book, sheet - 1, address, &r))
        return std::nullopt;
    return r;
}

bool clsExcel::OpenExcel(const QString &file, bool visible)
{
    RegisterRunningExcel();
    return OpenExcelBook(file, visible);
}

bool clsExcel::OpenExcelBook(const QString &file, bool)
{
    // The model and cache are reset before reading, so a failed read leaves an empty, closed book
    // rather than the previous one.
    m_book = XlsxBook();
    indexChanged();
    m_file = file;
    m_open = false;
    m_lastError.clear();
    // A missing file is no error: the book starts empty, gets its one sheet below, and is created
    // on save.
    if (QFileInfo::exists(file)) {
        QString why;
        if (!readXlsxBook(file, &m_book, &why)) {
            m_book = XlsxBook();
            fail(why);
            return false;
        }
    }
    // Every open book has at least one sheet, so sheet 1 is valid after any successful open.
    if (m_book.sheets.empty())
        m_book.sheets.emplace_back();
    m_open = true;
    return true;
}

void clsExcel::NewExcelBook(const QString &file)
{
    m_book = XlsxBook();
    m_book.sheets.emplace_back();
    indexChanged();
    m_file = file;
    m_lastError.clear();
    m_open = true;
}

bool clsExcel::CloseExcel(bool saveBooks)
{
    if (!m_open)
        return false;
    // Marked closed before writing, so a failed save still leaves the instance closed with its
    // reason recorded.
    m_open = false;
    if (!saveBooks)
        return true;
    QString why;
    if (!writeXlsxBook(m_file, m_book, &why)) {
        fail(why);
        return false;
    }
    return true;
}

int clsExcel::SheetCount() const
{
    return m_open ? int(m_book.sheets.size()) : 0;
}

QString clsExcel::SheetName(int index) const
{
    const XlsxSheet *s = sheetAt(index);
    return s ? s->name : QString();
}

void clsExcel::AddSheet(const QString &name)
{
    if (!m_open)
        return;
    XlsxSheet s;
    s.name = name;
    // Placed first, so every existing sheet moves up one place. Names scoped to a sheet (index 0
    // or more) follow it, while book-level names (-1) stay as they are.
    m_book.sheets.insert(m_book.sheets.begin(), s);
    indexChanged();
    for (XlsxDefinedName &n : m_book.names)
        if (n.sheet >= 0)
            ++n.sheet;
}

bool clsExcel::DeleteSheet(int index)
{
    // The last remaining sheet is never removed, and the result is false either way.
    if (sheetAt(index) && m_book.sheets.size() > 1) {
        m_book.sheets.erase(m_book.sheets.begin() + (index - 1));
        indexChanged();
        // The names of the sheet go with it; those of later sheets move up one place.
        std::vector<XlsxDefinedName> kept;
        for (XlsxDefinedName n : m_book.names) {
            if (n.sheet == index - 1)
                continue;
            if (n.sheet > index - 1)
                --n.sheet;
            kept.push_back(n);
        }
        m_book.names = kept;
    }
    return false;
}

void clsExcel::CopySheet(const QString &file, bool rename)
{
    if (!m_open)
        return;
    XlsxBook other;
    QString why;
    // An unreadable file is skipped without a message and without setting LastError.
    if (!readXlsxBook(file, &other, &why))
        return;
    const QString base = QFileInfo(file).completeBaseName();
    for (size_t i = 0; i < other.sheets.size(); ++i) {
        XlsxSheet s = other.sheets[i];
        // Renamed copies take the file's base name, and later sheets add a number: the sheets of
        // "plan.xlsx" become "plan", "plan2", "plan3". Copies are appended at the end, so existing
        // names' sheet indices stay correct.
        if (rename)
            s.name = i == 0 ? base : base + QString::number(i + 1);
        m_book.sheets.push_back(s);
    }
    indexChanged();
}

QVariant clsExcel::GetCell(int sheet, int row, const QString &letters) const
{
    const XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    if (!s || col < 0)
        return QVariant();
    // The row counts from 1 at the call and from 0 in the model.
    const XlsxCell *c = findCell(*s, row - 1, col);
    return c ? c->value : QVariant();
}

QVariant clsExcel::GetCellByColumn(int sheet, int row, int col) const
{
    // A 1-based column becomes the letters of the 0-based column, which GetCell turns back into a
    // number.
    return GetCell(sheet, row, xlsxColumnLetters(col - 1));
}

int clsExcel::keyColumn(int sheet, const QString &key) const
{
    const std::optional<XlsxRange> r = Range(sheet, key);
    // Gives the key's first column counted from 1, so "C5" or a name on C5 gives 3. A key that
    // resolves to whole rows has no single column and gives 0, as does an unknown key.
    return r && !r->wholeRows ? r->c1 + 1 : 0;
}

int clsExcel::GetColumnByKey(int sheet, const QString &key) const
{
    return keyColumn(sheet, key);
}

QVariant clsExcel::GetCellByKey(int sheet, const QString &key, int row) const
{
    const int col = keyColumn(sheet, key);
    return col > 0 ? GetCellByColumn(sheet, row, col) : QVariant();
}

QVariant clsExcel::GetCellValue(int sheet, int firstRow, int firstCol, int lastCol, int lastRow) const
{
    // Note the argument order: last column comes before last row. Each cell is looked up on its
    // own, and missing cells are null values in the rows.
    if (!sheetAt(sheet) || lastRow < firstRow || lastCol < firstCol || firstRow < 1 || firstCol < 1)
        return QVariant();
    QVariantList rows;
    for (int r = firstRow; r <= lastRow; ++r) {
        QVariantList line;
        for (int c = firstCol; c <= lastCol; ++c)
            line.append(GetCellByColumn(sheet, r, c));
        rows.append(QVariant(line));
    }
    return rows;
}

QVariant clsExcel::GetCellByName(int sheet, const QString &name) const
{
    // "Total" and "NAMETotal" find the same name; a block of whole rows or whole columns gives
    // null.
    const QString full = name.startsWith(QLatin1String("NAME"), Qt::CaseInsensitive) ? name : QStringLiteral("NAME") + name;
    const std::optional<XlsxRange> r = Range(sheet, full);
    if (!r || r->wholeColumns || r->wholeRows)
        return QVariant();
    if (r->isCell())
        return GetCellByColumn(r->sheet + 1, r->r1 + 1, r->c1 + 1);
    return GetCellValue(r->sheet + 1, r->r1 + 1, r->c1 + 1, r->c2 + 1, r->r2 + 1);
}

QVariant clsExcel::GetHead(int sheet, const QString &letters) const
{
    const XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    if (!s || col < 0)
        return QVariant();
    // The column's extent is its lowest stored cell. The result has one single-value row for each
    // row from 1 down to that cell, with gaps as null. A column with no cells gives an empty list.
    int last = -1;
    for (const XlsxCell &c : s->cells)
        if (c.col == col)
            last = std::max(last, c.row);
    QVariantList rows;
    for (int r = 0; r <= last; ++r)
        rows.append(QVariant(QVariantList{GetCellByColumn(sheet, r + 1, col + 1)}));
    return rows;
}

QVariant clsExcel::GetHeadByColumn(int sheet, int col) const
{
    return GetHead(sheet, xlsxColumnLetters(col - 1));
}

void clsExcel::SetCell(int sheet, const QString &row, int col, const QVariant &value)
{
    XlsxSheet *s = sheetAt(sheet);
    bool ok = false;
    // The row arrives as text; a value that does not parse as a positive integer writes nothing.
    const int r = row.toInt(&ok);
    if (!s || !ok || r < 1 || col < 1)
        return;
    if (XlsxCell *c = cellAt(*s, r - 1, col - 1, true))
        c->value = value;
}

void clsExcel::SetCellText(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value)
{
    // The same value goes into every cell of the block.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstCol; c <= lastCol; ++c)
            SetCell(sheet, QString::number(r), c, value);
}

void clsExcel::setAlign(XlsxSheet &s, int row, int col, int align, bool wrap, bool justifyForOne)
{
    XlsxCell *c = cellAt(s, row, col, true);
    if (!c)
        return;
    // Starts from the cell's current format so its other attributes survive. The changed copy is
    // registered with addFormat, and the cell takes the returned index.
    XlsxFormat f = c->format >= 0 && c->format < int(s.formats.size()) ? s.formats[size_t(c->format)] : XlsxFormat();
    // 1 left (justified when written with a value), 4 centred, anything else right; always centred vertically.
    f.hAlign = align == 1 ? 1 : align == 4 ? 2 : 3;
    Q_UNUSED(justifyForOne)
    f.vAlign = 2;
    f.wrap = wrap;
    c->format = s.addFormat(f);
}

void clsExcel::WriteToCell(const QVariant &value, int sheet, const QString &letters, int row, int align, bool wrap)
{
    XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    if (!s || col < 0 || row < 1)
        return;
    // cellAt with create fails only for negative positions, which the check above excludes.
    cellAt(*s, row - 1, col, true)->value = value;
    setAlign(*s, row - 1, col, align, wrap, true);
}

void clsExcel::WriteToCellByColumn(const QVariant &value, int sheet, int col, int row, int align, bool wrap)
{
    WriteToCell(value, sheet, xlsxColumnLetters(col - 1), row, align, wrap);
}

void clsExcel::WriteToCellByKey(const QVariant &value, int sheet, const QString &key, int row, int align, bool wrap)
{
    const int col = keyColumn(sheet, key);
    if (col > 0)
        WriteToCellByColumn(value, sheet, col, row, align, wrap);
}

void clsExcel::WriteCellName(const QVariant &value, int sheet, const QString &letters, int row)
{
    const XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    if (!s || col < 0 || row < 1)
        return;
    // Value "Total", sheet "S", letters "C" and row 5 give the name "NAMETotal" for "'S'!$C$5". An
    // existing name that matches case-insensitively is repointed instead of duplicated; new names
    // are book-level (sheet -1).
    const QString name = QStringLiteral("NAME") + value.toString();
    const QString ref = u'\'' + s->name + QStringLiteral("'!$") + xlsxColumnLetters(col) + u'$' + QString::number(row);
    for (XlsxDefinedName &n : m_book.names) {
        if (n.name.compare(name, Qt::CaseInsensitive) == 0) {
            n.ref = ref;
            return;
        }
    }
    m_book.names.push_back({name, ref, -1});
}

void clsExcel::WriteCellNameByColumn(const QVariant &value, int sheet, int col, int row)
{
    WriteCellName(value, sheet, xlsxColumnLetters(col - 1), row);
}

void clsExcel::WriteCellNameByKey(const QVariant &value, int sheet, const QString &key, int row)
{
    const int col = keyColumn(sheet, key);
    if (col > 0)
        WriteCellNameByColumn(value, sheet, col, row);
}

QString clsExcel::GetCellName(int sheet, const QString &letters, int row) const
{
    const XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    if (!s || col < 0)
        return QString();
    for (const XlsxDefinedName &n : m_book.names) {
        // Each name's reference is cut to the text after the last "!" and stripped of "$":
        // "'S'!$B$3" becomes "B3", which is row 2, column 1 from 0. The sheet part is not
        // compared, and block references are skipped.
        QString ref = n.ref.mid(n.ref.lastIndexOf(u'!') + 1);
        ref.remove(u'$');
        int r = 0, c = 0;
        // A matching name loses the "NAME" prefix that WriteCellName adds.
        if (!ref.contains(u':') && xlsxParseCellRef(ref, &r, &c) && r == row - 1 && c == col)
            return n.name.startsWith(QLatin1String("NAME"), Qt::CaseInsensitive) ? n.name.mid(4) : n.name;
    }
    return QString();
}

QString clsExcel::GetCellNameByColumn(int sheet, int col, int row) const
{
    return GetCellName(sheet, xlsxColumnLetters(col - 1), row);
}

void clsExcel::WriteToHead(const QVariant &value, int sheet, const QString &letters)
{
    const XlsxSheet *s = sheetAt(sheet);
    const int col = ceCol(letters);
    // An empty value adds nothing.
    if (!s || col < 0 || value.toString().isEmpty())
        return;
    const QString l = xlsxColumnLetters(col);
    // Adds a book-level name for the whole column, e.g. "'S'!$C:$C" for column C. Each call
    // appends a new entry without looking for an existing one.
    m_book.names.push_back({value.toString(), u'\'' + s->name + QStringLiteral("'!$") + l + QStringLiteral(":$") + l, -1});
}

void clsExcel::WriteToHeadByColumn(const QVariant &value, int sheet, int col)
{
    // Unlike the other ByColumn members, col here counts from 0 and is passed on unchanged.
    WriteToHead(value, sheet, xlsxColumnLetters(col));
}

void clsExcel::SetColumnWidth(int sheet, const QString &first, const QString &last, double twips)
{
    XlsxSheet *s = sheetAt(sheet);
    const int a = ceCol(first), b = ceCol(last);
    if (!s || a < 0 || b < a)
        return;
    // Columns never sized before get 64 pixels when the list grows, the width GetColumnWidth
    // assumes for unlisted columns.
    if (int(s->colWidthsPx.size()) <= b)
        s->colWidthsPx.resize(size_t(b) + 1, 64);
    // 1440 twips become 96 pixels.
    for (int c = a; c <= b; ++c)
        s->colWidthsPx[size_t(c)] = twips / kTwipsPerPixel;
}

double clsExcel::GetColumnWidth(int sheet, const QString &letters) const
{
    const XlsxSheet *s = sheetAt(sheet);
    const int c = ceCol(letters);
    if (!s || c < 0)
        return 0;
    // An unlisted column counts as 64 pixels, which is 960 twips.
    const double px = c < int(s->colWidthsPx.size()) ? s->colWidthsPx[size_t(c)] : 64;
    return px * kTwipsPerPixel;
}

void clsExcel::SetColumnWidthByColumn(int sheet, int first, int last, double twips)
{
    SetColumnWidth(sheet, xlsxColumnLetters(first - 1), xlsxColumnLetters(last - 1), twips);
}

double clsExcel::GetColumnWidthByColumn(int sheet, int col) const
{
    return GetColumnWidth(sheet, xlsxColumnLetters(col - 1));
}

void clsExcel::SetColumnWidthByKey(int sheet, const QString &firstKey, const QString &lastKey, double twips)
{
    const int a = keyColumn(sheet, firstKey), b = keyColumn(sheet, lastKey);
    if (a > 0 && b > 0)
        SetColumnWidthByColumn(sheet, a, b, twips);
}

double clsExcel::GetColumnWidthByKey(int sheet, const QString &key) const
{
    const int c = keyColumn(sheet, key);
    return c > 0 ? GetColumnWidthByColumn(sheet, c) : 0;
}

void clsExcel::SetRowHeight(int sheet, int firstRow, int lastRow, double twips)
{
    XlsxSheet *s = sheetAt(sheet);
    if (!s || firstRow < 1 || lastRow < firstRow)
        return;
    // Entries added by growing the list stay 0, which GetRowHeight treats as unset.
    if (int(s->rowHeightsPx.size()) < lastRow)
        s->rowHeightsPx.resize(size_t(lastRow), 0);
    // points = twips / 20; the model keeps pixels (points / 0.75).
    for (int r = firstRow; r <= lastRow; ++r)
        s->rowHeightsPx[size_t(r - 1)] = twips / kTwipsPerPoint / 0.75;
}

double clsExcel::GetRowHeight(int sheet, int row) const
{
    const XlsxSheet *s = sheetAt(sheet);
    if (!s || row < 1)
        return 0;
    // An unset height counts as 20 pixels, which is 15 points or 300 twips. Setting 300 twips
    // stores 20 pixels and reads back the same.
    const double px = row - 1 < int(s->rowHeightsPx.size()) && s->rowHeightsPx[size_t(row - 1)] > 0
                          ? s->rowHeightsPx[size_t(row - 1)]
                          : 20.0;
    return px * 0.75 * kTwipsPerPoint;
}

void clsExcel::MergeCells(int sheet, int firstCol, int firstRow, int lastCol, int lastRow)
{
    XlsxSheet *s = sheetAt(sheet);
    if (!s || firstCol < 1 || firstRow < 1 || lastCol < firstCol || lastRow < firstRow)
        return;
    // Arguments arrive column-first and from 1, but the merge is stored row-first and from 0.
    // Overlaps with earlier merges are not checked.
    s->merges.push_back({firstRow - 1, firstCol - 1, lastRow - 1, lastCol - 1});
}

void clsExcel::MergeCellsEx(int sheet, const QString &firstLetters, int firstRow, const QString &lastLetters, int lastRow)
{
    // Letters that are not a column give 0 here, which MergeCells rejects.
    MergeCells(sheet, ceCol(firstLetters) + 1, firstRow, ceCol(lastLetters) + 1, lastRow);
}

void clsExcel::SetCellState(int sheet, int firstRow, const QString &firstLetters, int lastRow, const QString &lastLetters,
                            int align, bool wrap)
{
    XlsxSheet *s = sheetAt(sheet);
    const int a = ceCol(firstLetters), b = ceCol(lastLetters);
    if (!s || a < 0 || b < a || firstRow < 1 || lastRow < firstRow)
        return;
    // Cells in the block that do not exist yet are created empty so they can carry the format.
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = a; c <= b; ++c)
            setAlign(*s, r - 1, c, align, wrap, false);
}

void clsExcel::SetCellStateEx(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, int align, bool wrap)
{
    SetCellState(sheet, firstRow, xlsxColumnLetters(firstCol - 1), lastRow, xlsxColumnLetters(lastCol - 1), align, wrap);
}

void clsExcel::SetCellColor(int sheet, int firstRow, const QString &firstLetters, int lastRow, const QString &lastLetters, int)
{
    // No fill and the automatic font colour on the block, whatever colour index is given.
    XlsxSheet *s = sheetAt(sheet);
    const int a = ceCol(firstLetters), b = ceCol(lastLetters);
    if (!s || a < 0 || b < a || firstRow < 1 || lastRow < firstRow)
        return;
    for (XlsxCell &c : s->cells) {
        // Only cells that exist and already have a format are touched; no cell is created.
        if (c.row < firstRow - 1 || c.row > lastRow - 1 || c.col < a || c.col > b || c.format < 0)
            continue;
        XlsxFormat f = s->formats[size_t(c.format)];
        f.hasBackColor = false;
        f.fontColor = 0;
        c.format = s->addFormat(f);
    }
}

void clsExcel::SetCellColorEx(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, int colorIndex)
{
    SetCellColor(sheet, firstRow, xlsxColumnLetters(firstCol - 1), lastRow, xlsxColumnLetters(lastCol - 1), colorIndex);
}

bool clsExcel::IsRowHidden(int sheet, int row) const
{
    const XlsxSheet *s = sheetAt(sheet);
    // Hidden rows are kept 0-based and without duplicates, since SetRowHidden adds a row only when
    // it is absent.
    return s && std::find(s->hiddenRows.begin(), s->hiddenRows.end(), row - 1) != s->hiddenRows.end();
}

void clsExcel::SetRowHidden(int sheet, int row, bool hidden)
{
    XlsxSheet *s = sheetAt(sheet);
    if (!s || row < 1)
        return;
    auto it = std::find(s->hiddenRows.begin(), s->hiddenRows.end(), row - 1);
    if (hidden && it == s->hiddenRows.end())
        s->hiddenRows.push_back(row - 1);
    else if (!hidden && it != s->hiddenRows.end())
        s->hiddenRows.erase(it);
}

double clsExcel::GetCellLeft(int sheet, const QString &letters, int) const
{
    const int col = ceCol(letters);
    double points = 0;
    // The left edge in points is the sum of the widths of the columns before it. With default
    // widths, column C starts at 2 × 48 = 96 points. Letters that are not a column give 0, and the
    // row plays no part.
    for (int c = 0; c < col; ++c)
        points += GetColumnWidthByColumn(sheet, c + 1) / kTwipsPerPoint;
    return points;
}

double clsExcel::GetCellLeftByColumn(int sheet, int col, int row) const
{
    return GetCellLeft(sheet, xlsxColumnLetters(col - 1), row);
}

double clsExcel::GetCellLeftByKey(int sheet, const QString &key, int row) const
{
    const int col = keyColumn(sheet, key);
    return col > 0 ? GetCellLeftByColumn(sheet, col, row) : 0;
}

double clsExcel::GetCellTopByColumn(int sheet, int col, int row) const
{
    return GetCellTop(sheet, xlsxColumnLetters(col - 1), row);
}

double clsExcel::GetCellTopByKey(int sheet, const QString &key, int row) const
{
    const int col = keyColumn(sheet, key);
    return col > 0 ? GetCellTopByColumn(sheet, col, row) : 0;
}

double clsExcel::GetCellRightByColumn(int sheet, int col, int row) const
{
    return GetCellRight(sheet, xlsxColumnLetters(col - 1), row);
}

double clsExcel::GetCellRightByKey(int sheet, const QString &key, int row) const
{
    const int col = keyColumn(sheet, key);
    return col > 0 ? GetCellRightByColumn(sheet, col, row) : 0;
}

double clsExcel::GetCellBottomByColumn(int sheet, int col, int row) const
{
    return GetCellBottom(sheet, xlsxColumnLetters(col - 1), row);
}

double clsExcel::GetCellBottomByKey(int sheet, const QString &key, int row) const
{
    const int col = keyColumn(sheet, key);
    return col > 0 ? GetCellBottomByColumn(sheet, col, row) : 0;
}

double clsExcel::GetCellTop(int sheet, const QString &, int row) const
{
    double points = 0;
    // The top edge in points sums the heights of rows 1 to row-1, so with default heights row 3
    // starts at 30 points. The column plays no part.
    for (int r = 1; r < row; ++r)
        points += GetRowHeight(sheet, r) / kTwipsPerPoint;
    return points;
}

double clsExcel::GetCellRight(int sheet, const QString &letters, int row) const
{
    // With default widths, column C's right edge is 96 + 48 = 144 points.
    return GetCellLeft(sheet, letters, row) + GetColumnWidth(sheet, letters) / kTwipsPerPoint;
}

double clsExcel::GetCellBottom(int sheet, const QString &letters, int row) const
{
    return GetCellTop(sheet, letters, row) + GetRowHeight(sheet, row) / kTwipsPerPoint;
}

void clsExcel::SetPageBreakByRow(int sheet, int row)
{
    XlsxSheet *s = sheetAt(sheet);
    // A break before row 1 would start no new page, so only rows from 2 are kept. Each is stored
    // 0-based as the row that begins the new page.
    if (s && row > 1)
        s->pageBreaks.push_back(row - 1);
}

void clsExcel::SetPageBreakByCol(int sheet, int col)
{
    // The column starts a new page, as SetPageBreakByRow does for a row.
    XlsxSheet *s = sheetAt(sheet);
    if (s && col > 1)
        s->colPageBreaks.push_back(col - 1);
}

// Writes this instance's point margins to one sheet, e.g. 36 points become 0.5 inch; an unknown
// sheet is skipped.
void clsExcel::SetPageSetupMargin(int sheet)
{
    XlsxSheet *s = sheetAt(sheet);
    if (!s)
        return;
    // Margins are carried in points; the workbook keeps inches.
    s->headerMargin = mHeaderMargin / 72.0;
    s->footerMargin = mFooterMargin / 72.0;
    s->marginTop = mTopMargin / 72.0;
    s->marginBottom = mBottomMargin / 72.0;
    s->marginLeft = mLeftMargin / 72.0;
    s->marginRight = mRightMargin / 72.0;
}

void clsExcel::SetPageSetupMarginEx()
{
    // Applies the same margins to every sheet of the open book.
    for (int i = 1; i <= SheetCount(); ++i)
        SetPageSetupMargin(i);
}

void clsExcel::ReadPageSetupMarin(int sheet)
{
    const XlsxSheet *s = sheetAt(sheet);
    if (!s)
        return;
    // Inches to points: 0.75 inch becomes 54 points.
    mHeaderMargin = s->headerMargin * 72.0;
    mFooterMargin = s->footerMargin * 72.0;
    mTopMargin = s->marginTop * 72.0;
    mBottomMargin = s->marginBottom * 72.0;
    mLeftMargin = s->marginLeft * 72.0;
    mRightMargin = s->marginRight * 72.0;
}

void clsExcel::ReadPageSetupMarinByExcel(const clsExcel &other)
{
    mHeaderMargin = other.mHeaderMargin;
    mFooterMargin = other.mFooterMargin;
    mTopMargin = other.mTopMargin;
    mBottomMargin = other.mBottomMargin;
    mLeftMargin = other.mLeftMargin;
    mRightMargin = other.mRightMargin;
}

void clsExcel::ReadPageSetupMarinByExcelRpt(const lwprint::ReportSheet &report)
{
    // The template keeps millimetres; the margins here are points.
    const lwprint::PageSetup &p = report.page();
    // 25.4 millimetres become 72 points.
    constexpr double kPointsPerMm = 72.0 / 25.4;
    mHeaderMargin = p.headerMargin * kPointsPerMm;
    mFooterMargin = p.footerMargin * kPointsPerMm;
    mTopMargin = p.marginTop * kPointsPerMm;
    mBottomMargin = p.marginBottom * kPointsPerMm;
    mLeftMargin = p.marginLeft * kPointsPerMm;
    mRightMargin = p.marginRight * kPointsPerMm;
}

bool clsExcel::ReadPageSetupMarinByFileName(const QString &file)
{
    // A book of its own: the one this instance has open is not touched.
    XlsxBook other;
    QString why;
    if (!readXlsxBook(file, &other, &why)) {
        m_lastError = why;
        if (!m_quiet)
            lw::MsgBox(QStringLiteral("  打开Excel时出错,") + why, lw::vbExclamation);
        return false;
    }
    // A book with no sheets counts as read, but the margins stay unchanged.
    if (other.sheets.empty())
        return true;
    const XlsxSheet &s = other.sheets.front();
    mHeaderMargin = s.headerMargin * 72.0;
    mFooterMargin = s.footerMargin * 72.0;
    mTopMargin = s.marginTop * 72.0;
    mBottomMargin = s.marginBottom * 72.0;
    mLeftMargin = s.marginLeft * 72.0;
    mRightMargin = s.marginRight * 72.0;
    return true;
}
