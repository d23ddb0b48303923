#pragma once
// The record editor's control rules that need no widget: which record picker an object button opens, which
// cells of the lines grid may be edited, the entries of the lines grid's pop-up menu, the picker of the
// lines page's "引用" button, user lists kept as whole names, and the date a date cell's editor opens on.
// Threading: any. Errors: none; an unknown input gives the "nothing" answer of each function.
#include <QDate>
#include <QString>

#include <vector>

namespace lweditor {

// The record browser dialog that picks the object of a record of type `gridType`: opened by record kind
// (`kind` 2, 3 or 7) or on a record type of its own (`recordType` 4247 or 5011, with navigation and no
// property area or tool bar). Both 0: the type is in no range and no picker belongs to it.
struct ObjectPicker {
    int kind = 0;
    int recordType = 0;
};
ObjectPicker ObjectPickerFor(int gridType);

// True when the cell of column `colKey` may not be edited. `cancelIn` is what the grid proposed.
// notInCheck: 0 while the header's inspection state is "在检" (and when the editor opens).
bool LineCellLocked(int gridType, int propType, int notInCheck, const QString &colKey, bool cancelIn);

struct PopupEntry {
    QString caption;
    int id = 0;
};
// mode 0: the lines grid; mode 1: the approval grid.
std::vector<PopupEntry> LinesPopupEntries(int mode, int gridType);

// What the lines page's "引用" button picks for a record type.
enum class LinesPicker { Goods, Assets, Employees, Related };
LinesPicker LinesPickerFor(int gridType, int propType);

// `list` (names separated by ",") with `name` added, unless it is already one of its names (whole names
// are compared: "张三" is not listed in "张三丰").
QString AppendListName(const QString &list, const QString &name);

// The first date of a date cell's editor: the cell's date, yesterday when it holds none, today for the
// "no date" value 1901-01-01.
QDate LineDateStart(const QString &cellText, const QDate &today);

} // namespace lweditor
