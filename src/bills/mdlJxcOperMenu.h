#pragma once
// mdlJxc (operation menu of the bill editor): the drop-down button keyed "Oper" of the editor's top tool
// bar collects the operations that make other bills from the current one or move a production bill on.
// The button is the tool bar's action whose objectName is "Oper", with a QMenu; each item is an action
// whose objectName is its key ("buildcgrkd", "FinishWork" ...). The production items keep no action of
// their own: the editor's menu handler binds the generation keys to BuildRelOrder.
// Threading: UI thread. Errors: a tool bar without the button changes nothing (false).
class QToolBar;
class clsOrder;

namespace mdlJxc {

// Appends the items of the bill type (the production plan, 4701, empties the menu first).
bool InitOperMenu(QToolBar *bar, int orderType);
// Shows the button for production bills (4701-4704) only; for a processing bill (4702) enables the items
// by its completion flag (1: finished).
bool UpdateOperMenu(QToolBar *bar, int orderType, const clsOrder &order, int flagFinish);

} // namespace mdlJxc
