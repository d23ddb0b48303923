#pragma once
// The book stock of a stock-take bill (自动盘点): one line per goods variant that has stock movements (in the
// bill's warehouse), summed over every movement dated before the moment of the run into the user's copy of
// Anly_CKCJB, joined with the goods catalogue, and written into the bill's detail grid in place of its lines:
// the book quantity in QMAmount, the counted quantity PDAmount starting equal to it.
//
// Threading: UI thread only. Errors: a failed statement ends the run before the grid is touched (error log
// "AnlyPDCKCJB", AnlyError).
#include <QDateTime>
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

struct StockTakeRequest {
    bool perWarehouse = true;  // sums per warehouse; false leaves the transfers (57) out
    QString cond;              // a condition on v_cjkc, e.g. CKName='主仓库' (quoted by the caller)
    QString goodsColumns = QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx ");
    QDateTime now;             // the moment of the run; invalid: the current time
};

// The book stock rows (the goods columns, QMAmount, QMSumPrice, QMCusVal1..3 and the catalogue's
// CostPrice, SalePrice, GroupName, GroupID), ordered by goods group, code, name and unit.
std::shared_ptr<Recordset> AnlyPDCKCJBRows(const StockTakeRequest &request, QString *workTable = nullptr);

// Replaces the grid's lines by the book stock of AnlyPDCKCJBRows; returns the number of lines written.
int AnlyPDCKCJB(lw::ui::FlexGrid &grid, const StockTakeRequest &request);

} // namespace mdlRpt
