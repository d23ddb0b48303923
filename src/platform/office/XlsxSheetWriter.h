#pragma once
// XlsxSheetWriter: writes one worksheet of cells to an Office Open XML workbook (.xlsx) that any spreadsheet
// program opens. Numbers are written as numbers, texts as UTF-8 shared strings, an invalid QVariant leaves
// its cell empty. The workbook is written to a temporary file in the target's folder and renamed over the
// target only when it is complete, so a failed write leaves the old file (or none) and no half-written one.
//
// Threading: any thread; one call writes one file.
// Errors: returns false with the reason in *error (Chinese text for the user); a text longer than a cell
// holds (32,767 characters) is cut there; more rows or columns than a sheet holds is refused.
#include <QList>
#include <QString>
#include <QVariant>

namespace lwoffice {

bool WriteXlsxSheet(const QString &file, const QList<QVariantList> &cells, QString *error = nullptr,
                    const QString &sheetName = QString());

} // namespace lwoffice
