#pragma once
// Addressing cells of a workbook model (XlsxBook) the way a sheet's Range does: a defined name of the sheet
// or of the whole workbook (compared without case), a cell ("B12"), a block ("A1:C3"), whole columns
// ("B:D") or whole rows ("3:5"), each with or without "$" and with or without a sheet in front
// ("'Sheet 1'!$A$1").
//
// Threading: any thread; nothing is shared. Errors: nothing throws; an address that names nothing gives false.
#include "platform/office/XlsxWriter.h"

#include <QString>

namespace lwoffice {

// A block of one sheet; rows and columns from 0, both ends included. Whole columns run over every row,
// whole rows over every column (r2 / c2 then hold the sheet's last possible row / column).
struct XlsxRange {
    int sheet = -1;            // from 0
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool wholeColumns = false;
    bool wholeRows = false;
    bool isCell() const { return !wholeColumns && !wholeRows && r1 == r2 && c1 == c2; }
};

constexpr int kXlsxMaxRow = 1048575;   // from 0
constexpr int kXlsxMaxCol = 16383;

// Resolves `key` on sheet `sheet` (from 0) of `book`: a defined name first, then an address. A name or an
// address with a sheet in front lands on that sheet.
bool resolveXlsxRange(const XlsxBook &book, int sheet, const QString &key, XlsxRange *out);

// The A1 text of a block as a defined name keeps it: "'Sheet1'!$B$2", "'Sheet1'!$B$2:$C$4", "'Sheet1'!$B:$B".
QString xlsxRangeRef(const QString &sheetName, const XlsxRange &range);

} // namespace lwoffice
