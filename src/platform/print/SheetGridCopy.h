#pragma once
// Copying a grid into a grid template ("1000" in cell (1,1)): the visible non-fixed columns with their
// widths, the header rows (a header text of the form "word<CR>word" shown once), the data rows with
// number formats from the columns' data types and format texts, header cells of equal text merged,
// the header block styled and the copied block framed.
//
// Threading: UI thread (the grid is a widget). Errors: nothing throws; a grid without rows copies
// nothing and returns false. `progress` (optional) receives 0..100 once per data row.
#include "platform/print/ReportSheet.h"

#include <QString>

#include <functional>

namespace lw::ui {
class FlexGrid;
}

namespace lwprint {

// "A\rA" -> "A"; any other text unchanged.
QString mergeText(const QString &text);

// Display kind and decimals of a grid column's cells in the sheet.
struct GridNumberFormat {
    int kind = 8;
    int decimals = 0;
};
GridNumberFormat gridNumberFormat(int dataType, const QString &format);

// Copies `grid` into `sheet`, from the row in cell (2,1) (at least 3). The twips per pixel of the
// screen convert the grid's widths. True when the copy ran to its end.
bool copyGridToSheet(ReportSheet &sheet, const lw::ui::FlexGrid &grid, const std::function<void(int)> &progress = {},
                     double twipsPerPixel = 15.0);

} // namespace lwprint
