#pragma once
// Fills a drop-down field's list the first time it gets the focus, by the field's shared list key:
// area lists from the configuration database, employees, customers and vendors (the first 50, inside
// the groups the user may see), the shared code lists, and the member discount types by card kind on
// every focus. The text shown before the list existed stays shown.
// The group filter comes from GroupPermSqlProvider(), which the permission subsystem sets; without one
// every group counts as visible.
// Threading: UI thread only. Errors: a list that cannot be filled stays as it was (its filler logs).
#include <QString>

#include <functional>

namespace lwfields {
class ControlItem;
class ControlItems;
}

namespace mdlControl {

// The condition that keeps the rows of the groups the user may see, for a group table; empty: all.
std::function<QString(const QString &groupTable)> &GroupPermSqlProvider();
// " 1=1" when every group is visible.
QString GroupFilter(const QString &groupTable);

void CtrlItems_GotFocus(lwfields::ControlItems *panel, lwfields::ControlItem *item, int gridType = 0);

} // namespace mdlControl
