#pragma once
// The purchase and sales comparison of a period (both ends whole days): per goods group of the goods column
// list the quantity bought and its cost (QCAmount, QCSumPrice, from v_cjStock) against the quantity sold and
// its sales amount (QMAmount, QMSumPrice, absolute values, from v_cjSale), their differences (BQAmount =
// QMAmount - QCAmount, BQSumPrice = QMSumPrice - QCSumPrice), the share of the bought quantity that was sold
// (BQCusVal1) and the margin on the sales amount (BQCusVal2), both as fractions on the rows that bought and
// sold something, 0 elsewhere; the other period columns of the ledger table are 0.
//
// The rows go into the user's copy of Anly_CKCJB in the order of their goods columns and load the grid,
// with a total row when asked for. The report's condition is not applied.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt", "AnlyGXC");
// the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyGXC(const QString &start, const QString &end, const QString &goodsColumns, bool total,
                                   lw::ui::FlexGrid *grid, QString *workTable = nullptr);

} // namespace mdlRpt
