#pragma once
// XlsxSheetWriter: one worksheet of plain cells (rows of values, as a grid hands them over) written as an
// Office Open XML workbook (.xlsx) through the sheet writer of XlsxWriter.h. Numbers are written as numbers,
// texts as UTF-8 shared strings, an invalid QVariant leaves its cell empty. The workbook is written beside
// the target and renamed over it only when it is complete, so a failed write leaves the old file (or none)
// and no half-written one.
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
