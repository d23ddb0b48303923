#pragma once
// Reading the values of one worksheet of an Excel 97-2003 workbook (.xls) through FreeXL.
//
// Role: readXlsSheet gives the sheet's cells as plain values: numbers as double, texts as QString,
//       dates and times as the text FreeXL gives them ("2024-01-31", "2024-01-31 08:30:00", "08:30:00"),
//       formula cells as the result the workbook keeps for them (see XlsFormulaCache.h).
//       Formatting, merges and pictures are not read: a workbook opens as its values.
// Threading: any thread; nothing is shared. Errors: nothing throws; false with the reason in `error`
//       (a missing or unreadable file, a file that is not a workbook, a password-protected workbook,
//       a sheet index the workbook lacks).
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace lwoffice {

struct XlsSheetValues {
    QString name;
    int rows = 0, cols = 0;
    std::vector<QVariant> cells;   // rows * cols, row by row; an invalid QVariant is an empty cell
    QVariant value(int row, int col) const { return cells[size_t(row) * size_t(cols) + size_t(col)]; }   // from 0
};

bool readXlsSheet(const QString &path, int sheetIndex, XlsSheetValues &out, QString &error);
// The names of the workbook's sheets, in order.
bool listXlsSheets(const QString &path, QStringList &names, QString &error);
// One sheet as rows of texts, as the grid loads a workbook: numbers in their shortest form (whole ones
// with all their digits), a number under a code or custom date format as the cell shows it.
bool readXlsSheetTexts(const QString &path, int sheetIndex, QList<QStringList> &rows, QString &error);

} // namespace lwoffice
