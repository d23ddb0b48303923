#pragma once
// Exporting a filled, paginated report to an Excel workbook (.xlsx): the pages one below the other with
// page breaks between them, values (numbers as numbers), number formats, fonts, alignment, colours,
// borders, merged cells, column widths, row heights and the page setup.
// Threading: UI thread. Errors: nothing throws; false with the reason in `error`, an existing file
//       untouched.
#include "platform/print/ReportLayout.h"

#include <QString>

namespace lwprint {

bool exportExcelFile(const FilledReport &report, const PageLayout &layout, const QString &path, QString *error);

// The Excel number format of a display kind and decimals ("" for the general format).
QString excelNumberFormat(int kind, int decimals);

} // namespace lwprint
