#pragma once
// mdlJxc (edit guards, member totals, scanned code lines, approval history):
// - IsHasYY: whether other bills refer to a bill (settlement lines or goods lines naming its code); the
//   bill editor refuses a modify, delete or void then and shows the text.
// - IsHasNextOrder: under weighted-average costing, the goods lines of an incoming stock bill stay as they
//   are once later stock bills exist.
//   Both refuse (true, with the reason in the text) when the check itself fails: an unknown answer never
//   lets the change through.
// - UpdateMemTotal: a member card's balance, points, spending and card spending recomputed from its
//   payments, stock bills and hotel bills, in one unit of work, then its grade; UpdateMemberOfBill runs it
//   for the member card that owns a stock bill.
// - SaveDetail / LoadDetail: the scanned code lines of a stock bill (JXC_IOCKCJBAnti) to and from the
//   code grid; LoadOrderAuth: the approval history of a bill into the history grid.
// Threading: UI thread. Errors: as said per function; failures are written to the error log under the
//       function's own name.
#include "bills/BillStore.h"

#include <QString>

class clsOrder;

namespace lw::ui {
class FlexGrid;
}

namespace mdlJxc {

bool IsHasYY(const clsOrder &order, QString &text);
bool IsHasNextOrder(const clsOrder &order, QString &text);

// table: "mem_pay", "jxc_iock" or "hotel_sfb" (any letter case); any other name changes nothing. The one
// writer of a member's totals: the roll-up of a saved payment or bill and the bill store's save, delete and
// void all come here. Consumption bills paid by card come off the balance as card spending.
bool UpdateMemTotal(const QString &table, int memberId, const QString &memberCode, BillError *error = nullptr);
// After a stock bill was saved, deleted or voided: the totals of the member card that owns it (ObjID the
// card's ID and CustomerCode its number), and of the card that owned it before an edit (formerOwner and
// formerCode, 0 and "" for none); bills of other owners touch no card. Joins the caller's unit of work.
bool UpdateMemberOfBill(const clsOrder &order, int formerOwner, const QString &formerCode, BillError *error);
// The owner (ObjID) and customer code of the stored stock bill with the order's code; 0 and "" when none is
// stored or the type keeps no stock bill. False when it could not be read.
bool ReadBillOwner(const clsOrder &order, int *objId, QString *cardCode, BillError *error);

// Blank rows are skipped; a quantity that is no number refuses the save with its row; the old lines stay
// until the new ones are all written.
bool SaveDetail(const lw::ui::FlexGrid &grid, const clsOrder &order, BillError *error = nullptr);
bool LoadDetail(lw::ui::FlexGrid &grid, const clsOrder &order);
bool LoadOrderAuth(lw::ui::FlexGrid &grid, int recordType, const clsOrder &order);

} // namespace mdlJxc
