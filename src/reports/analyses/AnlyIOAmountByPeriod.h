#pragma once
// Purchase (direction 1, v_cjStock) or sales (any other direction, v_cjSale) quantities and amounts of one
// month (2..12) or quarter (2..4) of a year against the period before: per goods group of the goods column
// list the previous (PreAmount, PreSumPrice) and the chosen period's figures (SumAmount, SumPrice), the
// increases (IncAmount, IncSumPrice) and the increases in percent (PerAmount, PerSumPrice; 100 when the
// previous figure is 0). A goods group found in one period only counts 0 in the other.
//
// The rows go into the user's copy of Anly_IOAmountByPeriod in the order of their goods columns and load
// the grid with a total row. The first month or quarter has no period before it: nothing changes
// (nullptr). A year that is not a whole number ends the run.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlyIOAmountByPeriod"); the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOAmountByPeriod(int direction, bool quarter, int period, const QString &year,
                                                const QString &goodsColumns, lw::ui::FlexGrid *grid,
                                                QString *workTable = nullptr);

} // namespace mdlRpt
