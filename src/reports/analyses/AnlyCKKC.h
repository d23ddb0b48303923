#pragma once
// Two analyses of one calendar year on the stock movements (v_cjkc):
// - stock by month (库存月度统计): per goods key, for each month, the quantity and value the year's movements
//   add up to by the end of that month, written into the grid's Amount1..Amount12 and Sum1..Sum12 cells, and
//   a total row; the result handed back is the year's sums per goods key;
// - stock structure (库存结构分析): per goods key, the year's net quantity, tax and value and their shares in
//   percent of the year's totals (a total of 0 counts as 1), with a total row.
// Only movements dated in the year count. Stock by month reads the movements once, grouped by goods key and
// month, and adds the months up itself.
//
// Threading: UI thread only. Errors: a year that is not a number, or a failed statement, ends the run (error
// log "AnlyCKKCByMonth" / "AnlyCKKCJG", AnlyError); the grid and the result stay as they were.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

// Fills the grid (its data rows replaced) and returns the year's sums per goods key (detached).
std::shared_ptr<Recordset> AnlyCKKCByMonth(lw::ui::FlexGrid *grid, const QString &year, const QString &goodsColumns);

// The stock structure's rows (SumAmount, PerAmount, SumCessP, SumPrice, PerPrice per goods key); a result
// without rows when nothing moved in the year.
std::shared_ptr<Recordset> AnlyCKKCJG(const QString &year, const QString &goodsColumns);

} // namespace mdlRpt
