#pragma once
// Computed rows of grids: a report load with a "小计：" row after every run of records with the same group
// text and a "合计：" row at the end, the one-row total grid under a detail grid, and total rows kept as the
// last row of a grid. Only numeric columns (data type 3 Long, 5 Double) are summed, from the cells' typed
// numbers; the unit-price columns price, agio, cjprice and originprice never are (except by the record-set
// loads, which sum every bound numeric column). Rate columns are worked out from the summed base columns;
// a rate whose base is 0 is left empty rather than showing a sum of percentages.
//
// Threading: UI thread only.
// Errors: LoadGridByRsSum skips a missing column or field statement by statement; any other error is
//       logged ("mdlGridEx", "LoadGridByRsSum") and gives false. GridCalcSum skips what fails. The three
//       total-row procedures let a grid error (FlexIndexError) reach the caller.
#include <QString>
#include <QVariant>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// true when the load ran to its end, false after a logged error, an invalid QVariant (the system's Empty)
// when the set has no records or no data row stands in the grid after reading.
QVariant LoadGridByRsSum(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal, bool total,
                         bool clearFirst, int mergeMode, int page, int pageSize);

// Recomputes row 0 of the total grid (same columns as the detail grid) from every data row of the detail.
void GridCalcSum(lw::ui::FlexGrid *detail, lw::ui::FlexGrid *totalGrid);

// Appends a total row summing the numeric columns bound to fields of the record set (only the subtotal
// rows when `subtotal`).
void GridCalcSumRowByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal);
// Makes the last row (appended first with addRow) the total row of the numeric columns.
void GridCalcSumRow(lw::ui::FlexGrid *grid, bool subtotal, bool addRow);
// Keeps one total row as the last row (a node row), appending it when the last row is not one yet.
void GridCalcSumRowEx(lw::ui::FlexGrid *grid);

// The lowest column from fixedCols() on that is not hidden; 0 when all are.
int FirstVisibleCol(const lw::ui::FlexGrid *grid);
bool IsUnitPriceKey(const QString &key);

} // namespace mdlGridEx
