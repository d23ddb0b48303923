#pragma once
// The pop-up menus of the bill editor's line grids as data: which menu a right click opens (by the window's
// command id and the layout of its lines) and what that menu holds (by the detail kind and the bill type).
// The window builds a QMenu from the items at every right click and runs the chosen command id.
//
// The consumption menu (kind 6) depends on the current line: none on a caption row; refund only for a saved line
// that is neither refunded nor a refund; deleting only for a line not saved yet; stopping or restarting the time
// billing only for time-billed lines.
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
    // Kind 6: the current line of the consumption grid (hasLine false on a caption row: no menu).
    bool hasLine = false;
    int lineKind = 0;      // MtlType: 1 service time, 2 room time, 6 another time-billed kind
    int lineStopJS = 0;
    bool lineSaved = false;
    double lineAmount = 0;
    int lineTDFlag = 0;
};

QList<MenuItem> PopupMenuItems(int kind, const MenuContext &ctx);

} // namespace mdlBillLines
