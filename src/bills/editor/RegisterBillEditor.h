#pragma once
// The bill editor's place in the running program: the window opener "dlgOrder" of the command dispatcher
// (new bills from menus and command panels), the bill store's opener of generated bills, and the one
// opening function every caller shares; and the bill a record's bill tab opens (the customer's deliveries, the
// supplier's receipts), prepared for the record browser.
// Threading: UI thread. Errors: an opening that cannot start (no definition of the bill type) has shown
//       its message and opens nothing.
#include <QString>

#include <memory>

class QWidget;
class clsOrder;
class dlgOrder;

namespace mdlBillEditor {

// Opens a fresh editor on the bill type `typeId` (an OrderList id) for `bill` (none: a new bill), after
// the right of operation 1 of `msgId` (0: none asked). Modal editors run until closed and are deleted
// then; modeless ones delete themselves on close. Returns the window (null for a refusal; a modal one
// is already gone when this returns).
dlgOrder *OpenOrderEditor(const std::shared_ptr<clsOrder> &bill, int typeId, int msgId, bool modal, int seeMode = 0,
                          QWidget *owner = nullptr);

// A bill of a record's bill tab: the tab's bill type, the record (ID, code, name) and, to edit, the tab
// row's bill number and type.
struct TabBillArgs {
    int operation = 2;     // 2 a new bill for the record, 3 the bill of the tab row
    int tabOrderType = 0;  // the tab's bill type (48: the row says which of the sales bills)
    int recordId = 0;
    QString recordCode;
    QString recordName;
    QString billCode;      // the tab row's bill number (edit)
    int rowOrderType = 0;  // the tab row's OrderType column, 0 when none
};
// The bill the editor opens for the tab: partner and record filled in, the bill type to open with. Null
// when there is nothing to open (an edit without a tab row).
std::shared_ptr<clsOrder> TabBill(const TabBillArgs &a);

void registerBillEditor();

} // namespace mdlBillEditor
