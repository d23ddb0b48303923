#pragma once
// The bill editor's place in the running program: the window opener "dlgOrder" of the command dispatcher
// (new bills from menus and command panels), the bill store's opener of generated bills, and the one
// opening function every caller shares.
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

void registerBillEditor();

} // namespace mdlBillEditor
