#pragma once
// The cached results of the formula cells of one worksheet of an Excel 97-2003 workbook (.xls).
//
// Role: FreeXL reads a formula cell as empty; Excel (and every other program writing .xls) stores the
//       result of the last calculation beside the formula, and that result is what the user sees in
//       the cell. readXlsFormulaResults reads the compound file and the BIFF8 workbook stream itself
//       and gives those results: numbers as double, texts as QString, booleans as "TRUE"/"FALSE"
//       and errors as their text ("#DIV/0!"), the forms the .xlsx reader gives for the same cells.
// Threading: any thread; nothing is shared. Errors: nothing throws; a damaged or unexpected file
//       (not a compound file, an older BIFF version, an encrypted workbook, broken chains) just gives
//       fewer or no results.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace lwoffice {

struct XlsFormulaResult {
    int row = 0, col = 0;   // from 0
    QVariant value;
};

// The sheet is found by its name when one is given and present, otherwise by its place in the workbook.
std::vector<XlsFormulaResult> readXlsFormulaResults(const QByteArray &file, int sheetIndex, const QString &sheetName);

// The number cells of a sheet whose format is a custom one (a FORMAT record of the workbook): the cell,
// its value and the format code, so a reader can give the text the cell shows ("ZC0008", "2026/3/15").
struct XlsNumberFormat {
    int row = 0, col = 0;   // from 0
    double value = 0;
    QString code;
};
std::vector<XlsNumberFormat> readXlsNumberFormats(const QByteArray &file, int sheetIndex, const QString &sheetName);

// The names of the sheets the workbook hides (hidden or very hidden), in the workbook's order; empty
// when there are none or the file cannot be read so.
QStringList readXlsHiddenSheets(const QByteArray &file);

} // namespace lwoffice
