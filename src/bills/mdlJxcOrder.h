#pragma once
// mdlJxc (bill header store): a bill type's definition row, and the header row of a bill in its header
// table: save new or changed, find by code, delete, void, the operation log row of each, and the turnover
// totals of the bill's partner.
//
// Every save, delete and void is one unit of work (joining the caller's transaction as a savepoint): a
// delete or void takes the bill's lines with it and rebuilds the stock rows and costs they touched; a
// failure of any statement rolls all of it back and comes back as a BillError. A new header's ID comes
// from Quarrydb11::NextId inside the transaction; a new code that another bill of the same header table
// has taken meanwhile is replaced by the next free code of the type's pattern (order.Code then holds the
// code used). The log row goes through the one log writer under a savepoint of its own: a log row that
// cannot be written is logged and never undoes the bill.
// All values are bound; nothing the user typed enters the SQL text.
// Threading: UI thread (or under a BillDbScope). Errors: false and a BillError, as said per function.
#include "bills/BillStore.h"

#include <QString>

#include <memory>

class clsOrder;
class Recordset;

namespace mdlJxc {

// The definition row of a bill type (OrderList of the configuration database, ID = bill type).
struct OrderInfo {
    int ChildGridType = 0;
    QString Caption;
    int SoftID = 0;
    int InOutType = 0;
    QString PreCode;
    QString Format;
    int RelGridType = 0;
    QString ParentPath;
    QString RptFileName;
};
// Fills `info` from the row; a type without a row leaves it as it was (false). A column that is missing
// is skipped; a ChildGridType, SoftID or InOutType that is no number stops the reading there (logged
// "InitOrderInfo") and the members read so far keep their new values.
bool InitOrderInfo(int orderType, OrderInfo &info);

// Mode 2 adds a new header row, any other mode updates the row with the header's code. On success
// order.ID is the row's key (and order.Code the code used). False for a blank code, a type without
// tables, an edit of a code that has no row, or a failed statement.
bool AddEditOrder(clsOrder &order, int mode, BillError *error = nullptr);
bool SaveNewOrder(clsOrder &order, BillError *error = nullptr);
bool SaveEditOrder(clsOrder &order, BillError *error = nullptr);
// True when the header table of the order's type holds a row with its code (false for an empty code).
bool IsExistOrder(const clsOrder &order, BillError *error = nullptr);
// Loads the header of `orderType` with order.Code; the record set stays open on the row for the caller.
bool GetOrderInfo(clsOrder &order, int orderType, std::shared_ptr<Recordset> &rs, BillError *error = nullptr);
// Deletes the header (by ID and code), its lines and review opinions, and brings the stock, costs, source
// bills and partner totals the lines held up to date. False when the bill is not stored.
bool DelOrder(clsOrder &order, BillError *error = nullptr);
// Voids the bill: header FlagE -1, lines EditFlag -1 (order.FlagE is -1 afterwards); then as DelOrder.
bool CancelOrder(clsOrder &order, BillError *error = nullptr);
// The turnover, settled and open totals of the bill's supplier (31, 33, 71) or customer (41, 42, 48, 81);
// other types change nothing.
bool UpdateCrmInfoByOrder(const clsOrder &order, BillError *error = nullptr);
// One operation row for the bill (its code and caption) through the log writer; true when written or
// skipped because logging is off.
bool AddLogInfo(const clsOrder &order, const QString &action);

} // namespace mdlJxc
