#pragma once
// Sales by month of one year: twelve rows (Month 1..12) with the sales value at deal prices (SumCJPrice),
// the sales amount (SumPrice), the cost of the goods sold (SumCostPrice), the tax (SumCessP, an empty sum
// counting 0), the gain (SumGain = SumPrice - SumCostPrice) and, from February on, the gain's change against
// the month before (IncSumGain) and that change in percent of the month before's gain (PerSumGain, 0 when that
// gain is 0). Only sales lines of the year count; a month without sales keeps empty figures.
//
// The rows are the user's copy of Anly_SaleInYear, loaded into the grid as plain rows. Without any sale in
// the year the twelve empty months come back and the grid is not loaded. A year that is not a whole number
// ("二〇二四", "24x") ends the run with its message.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt",
// "AnlySalesByMonthInYear"); the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlySalesByMonthInYear(const QString &year, lw::ui::FlexGrid *grid,
                                                  QString *workTable = nullptr);

} // namespace mdlRpt
