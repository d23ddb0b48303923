/*
 * Maps a right click to a menu kind and a kind to its items, so the window only builds a QMenu
 * from the list and runs the chosen id. PopupMenuKind looks first at which grid was clicked, then
 * at the command id, then at the line layout. PopupMenuItems then varies the items by the line
 * type, the bill type and, for kind 6, by the current line's state.
 */
#include "bills/lines/LineMenus.h"

namespace mdlBillLines {

int PopupMenuKind(MenuGrid grid, int msgId, int gridTypeC, int gridTypeD)
{
    // The left grid always gets the column-visibility menu.
    if (grid == MenuGrid::Left)
        return 3;
    // The detail grid gets the delete menu only under layout 90; any other layout gets the modify
    // menu.
    if (grid == MenuGrid::Detail)
        return gridTypeD == 90 ? 8 : 10;
    // These command ids get kind 7 before the layout is consulted.
    if (msgId == 1162 || msgId == 1163 || msgId == 1167 || msgId == 1168)
        return 7;
    switch (gridTypeC) {
    case 7:
    case 8:
    case 157:
    case 158:
        return 1;
    case 10:
    case 11:
    case 170:
    case 193:
        return 2;
    case 28:
        return 9;
    case 2105:
    case 2205:
        return 6;
    case 2107:
    case 2207:
        return 5;
    case 2113:
        return 7;
    default:
        return 0;
    }
}

QList<MenuItem> PopupMenuItems(int kind, const MenuContext &ctx)
{
    QList<MenuItem> m;
    // Every item starts enabled; `group` puts a separator before it.
    const auto add = [&m](int id, const char *caption, bool group = false) {
        m << MenuItem{id, QString::fromUtf8(caption), group, true};
    };
    const bool goods = ctx.propType == 1;
    switch (kind) {
    case 0:
        add(1060, "增加");
        add(1062, "删除");
        add(1061, "批量修改");
        add(1262, "查找", true);
        add(1261, "显示隐藏列");
        if (goods) {
            // The bill-of-materials item appears only when hideBOM is 0.
            if (ctx.hideBOM == 0)
                add(14, "展开物料清单(BOM)");
            add(31, "上移", true);
            add(32, "下移");
        }
        add(38, "按照编码重新排序");
        // Only bill type 31 offers generating unique codes.
        if (ctx.orderType == 31)
            add(15, "自动生成唯一码");
        break;
    case 1:
    case 2:
        add(11, "增加");
        add(12, "删除");
        add(13, "查找", true);
        add(1261, "显示隐藏列");
        break;
    case 3:
        add(10, "显示隐藏列");
        break;
    case 5:
        add(20, "打折");
        break;
    case 6: {
        // On a caption row the consumption menu stays empty.
        if (!ctx.hasLine)
            break;
        const bool timed = ctx.lineKind == 1 || ctx.lineKind == 2 || ctx.lineKind == 6;
        add(1060, "增加消费");
        add(11, "消费退单");
        // The refund rule applies only to goods lines; for other line types the item stays
        // enabled.
        if (goods)
            m.last().enabled = ctx.lineAmount > 0 && ctx.lineTDFlag == 0 && ctx.lineSaved;
        add(4, "消费赠单");
        add(1062, "删除消费");
        if (goods)
            m.last().enabled = !ctx.lineSaved;
        // The caption reads restart only for a time-billed line with StopJS 1; the item is
        // disabled for lines not billed by time.
        add(1057, timed && ctx.lineStopJS == 1 ? "重新计时" : "停止计时", true);
        m.last().enabled = timed;
        add(31, "上移", true);
        add(32, "下移");
        // Only room-time lines (kind 2) offer changing the quantity.
        if (ctx.lineKind == 2)
            add(1202, "修改数量");
        add(1261, "显示隐藏列");
        break;
    }
    case 7:
        add(1261, "显示隐藏列");
        break;
    case 8:
        add(1126, "删除");
        add(1127, "显示隐藏列");
        break;
    case 9:
        add(1060, "增加");
        add(1062, "删除");
        add(1061, "批量修改");
        add(1262, "查找", true);
        add(1261, "显示隐藏列");
        if (goods) {
            // Automatic stocktaking and current stock appear only on bill type 56.
            if (ctx.orderType == 56) {
                add(33, "自动盘点", true);
                add(34, "计算当前库存");
            }
            add(31, "上移", true);
            add(32, "下移");
        }
        break;
    case 10:
        add(1125, "修改");
        add(1127, "显示隐藏列");
        break;
    default:
        break;
    }
    return m;
}

} // namespace mdlBillLines
