#pragma once
// Purchase (direction 1, v_cjStock) or sales (direction -1, v_cjSale) quantities and amounts by month of one
// year: one grid row per goods group of the goods column list (so that two units, colours, sizes or batches
// of one goods code each have their own row) with Amount1..Amount12 and Sum1..Sum12, the year's Amount and
// TotalPrice, and a total row. Lines count with the sign IOType × direction.
//
// The grid is written cell by cell by column key, rows in the order of their goods columns; the grouped
// query (one row per goods group and month, SumAmount, SumPrice) is handed back. A year without a line
// leaves grid and result as they were (nullptr); a year that is not a whole number ends the run.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlyIOAmountByMonth"); the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOAmountByMonth(int direction, const QString &year, const QString &goodsColumns,
                                               lw::ui::FlexGrid *grid);

} // namespace mdlRpt
