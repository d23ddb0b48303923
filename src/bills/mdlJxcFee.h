#pragma once
// mdlJxc (fee, settlement and voucher lines; advance bills): the lines of receipt, payment and fee bills
// from the fee grid (each row carries its clsFee), the lines of an accounting voucher from its grid, one
// line as the only line of a bill, the settled amounts of the bills the lines settle, and the advance
// payment or receipt bill of an audited order.
//
// Each store replaces the bill's stored lines in one unit of work (joining the caller's transaction):
// the old lines out, one row per grid row in, line ids from one Quarrydb11::NextId call. A grid cell is
// written into the column named by its column key (keys naming no column are passed over): number
// columns take the cell's leading number (empty: 0), date columns the date or NULL when the cell holds
// none, other columns the text. Rows that are entirely blank and carry no line are skipped. The bills
// settled by the old and the new lines are brought up to date afterwards.
// The advance bill of an order names the order in its header's RelBillCode; a second audit replaces
// exactly that bill (header and line), never settlement bills entered by hand.
// Threading: UI thread (or under a BillDbScope). Errors: false with a BillError; nothing is kept.
#include "bills/BillStore.h"

#include <QString>

#include <memory>

class clsFee;
class clsOrder;

namespace lw::ui {
class FlexGrid;
}

namespace mdlJxc {

// The message the bill editor shows after an audit that made an advance bill.
QString AdvanceBillMessage();

bool SaveFee(const QString &billCode, const lw::ui::FlexGrid &grid, int orderType, const QString &lineTable,
             BillError *error = nullptr);
bool SaveCWDetail(const QString &billCode, const lw::ui::FlexGrid &grid, int orderType, const QString &lineTable,
                  BillError *error = nullptr);
bool AddFee(const QString &billCode, clsFee &line, int orderType, const QString &lineTable, BillError *error = nullptr);

// The received or paid amount of a settled stock bill from the settlement lines of `settlingType` that
// name it (void lines left out); with a receipt (81) and the user setting on, the remark is copied to
// the settled bill's lines.
bool UpdateRelOrderByFee(const QString &sourceCode, int settlingType, int sourceType, const QString &remark,
                         BillError *error = nullptr);

// The advance payment (purchase order, 1 -> 71) or receipt (sales order, 2 -> 81) bill of an audited
// order with YUSFK above 0, numbered on `dateText`. False for other types or a failed save.
bool BuildYSFKOrder(const clsOrder &order, const QString &dateText, BillError *error = nullptr,
                    std::shared_ptr<clsOrder> *made = nullptr);

} // namespace mdlJxc
