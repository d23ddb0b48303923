#pragma once
// The pop-up menus of the bill editor's line grids as data: which menu a right click opens (by the window's
// command id and the layout of its lines) and what that menu holds (by the detail kind and the bill type).
// The window builds a QMenu from the items at every right click and runs the chosen command id.
//
// The consumption menus (kind 6) come with the consumption windows; until then kind 6 gives no item.
// Threading: any. Errors: none; an unknown kind gives an empty menu.
#include <QList>
#include <QString>

namespace mdlBillLines {

struct MenuItem {
    int id = 0;
    QString caption;
    bool beginGroup = false; // a separator before it
    bool enabled = true;
};

enum class MenuGrid { Lines, Left, Detail };

// The menu kind of a right click on one of the editor's grids.
int PopupMenuKind(MenuGrid grid, int msgId, int gridTypeC, int gridTypeD);

struct MenuContext {
    int propType = 1;      // 1 goods, 2 fees, 3 consumption, 4 vouchers
    int orderType = 0;
    int hideBOM = 1;       // the edition hides the bill-of-materials item
};

QList<MenuItem> PopupMenuItems(int kind, const MenuContext &ctx);

} // namespace mdlBillLines
