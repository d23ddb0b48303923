/*
 * Turns the text a caller gives for a range into an XlsxRange on one sheet of an XlsxBook, and
 * turns a range back into the A1 text a defined name stores. resolveXlsxRange looks the key up
 * among the workbook's defined names first. It then parses either the name's stored reference or
 * the key itself through xrAddress, which strips an optional sheet prefix and splits at ':' into
 * ends parsed by xrEnd. xlsxRangeRef writes every row and column fixed with "$" and always quotes
 * the sheet.
 */
#include "platform/office/XlsxRange.h"

#include <QStringList>

#include <utility>

namespace lwoffice {

namespace {

// One end of an address: "B12", "B" (a column) or "12" (a row), "$" ignored.
struct XrEnd {
    // A value of -1 marks a part the text lacks: "B" leaves row at -1 and "12" leaves col at -1.
    int row = -1, col = -1;
};

// All letters must come before all digits, so "B12" parses while "12B" and "B1C" fail. The row in
// the text counts from 1 and must lie in 1..kXlsxMaxRow + 1; it is stored counting from 0.
bool xrEnd(const QString &text, XrEnd *end)
{
    QString letters, digits;
    for (QChar ch : text) {
        if (ch == u'$')
            continue;
        if (ch.isDigit())
            digits += ch;
        else if (digits.isEmpty())
            letters += ch;
        else
            return false;
    }
    if (letters.isEmpty() && digits.isEmpty())
        return false;
    if (!letters.isEmpty()) {
        end->col = xlsxColumnOfLetters(letters);
        if (end->col < 0)
            return false;
    }
    if (!digits.isEmpty()) {
        bool ok = false;
        const int r = digits.toInt(&ok);
        if (!ok || r < 1 || r - 1 > kXlsxMaxRow)
            return false;
        end->row = r - 1;
    }
    return true;
}

int xrSheetByName(const XlsxBook &book, const QString &name)
{
    for (size_t i = 0; i < book.sheets.size(); ++i)
        if (book.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// An address, optionally after "Sheet!" or "'Sheet name'!".
bool xrAddress(const XlsxBook &book, int sheet, const QString &text, XlsxRange *out)
{
    QString addr = text.trimmed();
    // The last '!' splits off the sheet, so "'Sheet 1'!$A$1" looks up "Sheet 1". A quoted
    // "'It''s'" becomes "It's" before the case-insensitive lookup, and an unknown sheet fails the
    // whole address.
    const qsizetype bang = addr.lastIndexOf(u'!');
    if (bang >= 0) {
        QString name = addr.left(bang);
        if (name.size() >= 2 && name.startsWith(u'\'') && name.endsWith(u'\''))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        sheet = xrSheetByName(book, name);
        if (sheet < 0)
            return false;
        addr = addr.mid(bang + 1);
    }
    const QStringList ends = addr.split(u':');
    if (ends.isEmpty() || ends.size() > 2)
        return false;
    XrEnd a, b;
    if (!xrEnd(ends.first(), &a))
        return false;
    if (ends.size() == 2) {
        if (!xrEnd(ends.last(), &b))
            return false;
    } else {
        b = a;
    }
    XlsxRange r;
    r.sheet = sheet;
    // Two full cells make a block, two column-only ends make whole columns, and two row-only ends
    // make whole rows. A single end must be a full cell. For "D:B" the swaps below order the ends,
    // so c1 holds B's column.
    const bool aCell = a.row >= 0 && a.col >= 0, bCell = b.row >= 0 && b.col >= 0;
    if (aCell && bCell) {
        r.r1 = a.row, r.c1 = a.col, r.r2 = b.row, r.c2 = b.col;
    } else if (ends.size() == 2 && a.row < 0 && b.row < 0 && a.col >= 0 && b.col >= 0) {
        r.wholeColumns = true;
        r.r1 = 0, r.r2 = kXlsxMaxRow, r.c1 = a.col, r.c2 = b.col;
    } else if (ends.size() == 2 && a.col < 0 && b.col < 0 && a.row >= 0 && b.row >= 0) {
        r.wholeRows = true;
        r.c1 = 0, r.c2 = kXlsxMaxCol, r.r1 = a.row, r.r2 = b.row;
    } else {
        return false;   // "B" or "12" alone is no address
    }
    if (r.r2 < r.r1)
        std::swap(r.r1, r.r2);
    if (r.c2 < r.c1)
        std::swap(r.c1, r.c2);
    *out = r;
    return true;
}

} // namespace

bool resolveXlsxRange(const XlsxBook &book, int sheet, const QString &key, XlsxRange *out)
{
    if (key.trimmed().isEmpty() || sheet < 0 || sheet >= int(book.sheets.size()))
        return false;
    // A name of this sheet wins over a name of the workbook, as in Excel.
    const XlsxDefinedName *found = nullptr;
    for (const XlsxDefinedName &n : book.names) {
        if (n.name.compare(key, Qt::CaseInsensitive) != 0)
            continue;
        if (n.sheet == sheet) {
            found = &n;
            break;
        }
        // A workbook-wide name is kept only when no earlier one matched. A later name of this
        // sheet still replaces it, because the loop stops only on a sheet match.
        if (n.sheet < 0 && !found)
            found = &n;
    }
    XlsxRange r;
    // A matching name decides the result. If its stored reference does not parse, the key is not
    // tried again as an address.
    if (found)
        return xrAddress(book, sheet, found->ref, out);
    if (!xrAddress(book, sheet, key, &r))
        return false;
    *out = r;
    return true;
}

QString xlsxRangeRef(const QString &sheetName, const XlsxRange &range)
{
    QString sheet = sheetName;
    // Quotes are doubled and the name is always quoted, so "It's" with cell B2 gives
    // "'It''s'!$B$2".
    sheet.replace(QStringLiteral("'"), QStringLiteral("''"));
    const QString prefix = u'\'' + sheet + QStringLiteral("'!");
    if (range.wholeColumns)
        return prefix + u'$' + xlsxColumnLetters(range.c1) + QStringLiteral(":$") + xlsxColumnLetters(range.c2);
    if (range.wholeRows)
        return prefix + u'$' + QString::number(range.r1 + 1) + QStringLiteral(":$") + QString::number(range.r2 + 1);
    const QString first = u'$' + xlsxColumnLetters(range.c1) + u'$' + QString::number(range.r1 + 1);
    if (range.isCell())
        return prefix + first;
    return prefix + first + QStringLiteral(":$") + xlsxColumnLetters(range.c2) + u'$' + QString::number(range.r2 + 1);
}

} // namespace lwoffice
