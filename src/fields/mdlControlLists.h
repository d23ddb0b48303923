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

// The code-list pop-up under a field (the grid subsystem provides it): shows the rows of `table` inside
// `groupFilter` that match `code`; true with the chosen row's name and code, false when nothing matched
// or the user cancelled.
using PopCodeListOpener = std::function<bool(lwfields::ControlItem *item, const QString &code, const QString &table,
                                             const QString &groupFilter, QString &name, QString &chosenCode)>;
PopCodeListOpener &PopCodeList();

// Enter in an "empman" (by code) or "vender" (by name) field: a match inside the visible groups changes
// nothing; no match opens the code-list pop-up; a vendor found by name but not by code moves the focus
// on. Other keys and fields do nothing; keyAscii is never changed.
void CtrlItems_KeyPress(lwfields::ControlItems *panel, lwfields::ControlItem *item, int keyAscii);

} // namespace mdlControl
