/*
 * Finds the tool bar action named "Oper", gives it a menu when it has none, fills that menu with
 * one set of items per bill type, and later shows or hides the button and enables items by a
 * completion flag. InitOperMenu builds the items. UpdateOperMenu only reads them back by
 * objectName, so it has nothing to enable for 4702 until InitOperMenu has run.
 */
#include "bills/mdlJxcOperMenu.h"

#include "bills/clsOrder.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace mdlJxc {

namespace {

// Searches the bar's actions by objectName. A null bar or no match gives null, which both public
// functions turn into false.
QAction *operButton(QToolBar *bar)
{
    if (!bar)
        return nullptr;
    for (QAction *a : bar->actions())
        if (a->objectName() == QLatin1String("Oper"))
            return a;
    return nullptr;
}

QMenu *operMenu(QToolBar *bar, QAction *button)
{
    // The new menu is parented to the bar, so the bar owns it; an existing menu is reused as it
    // is.
    if (!button->menu())
        button->setMenu(new QMenu(bar));
    return button->menu();
}

} // namespace

bool InitOperMenu(QToolBar *bar, int orderType)
{
    QAction *button = operButton(bar);
    if (!button)
        return false;
    QMenu *menu = operMenu(bar, button);
    struct Item {
        const char *text;
        const char *key;
    };
    QList<Item> items;
    switch (orderType) {
    case 1: items = {{"生成采购收货单", "buildcgrkd"}}; break;
    case 2: items = {{"生成销售出库单", "buildxsckd"}}; break;
    case 6: items = {{"生成领料出库单", "buildcklld"}, {"生成采购订单", "buildscddtocgdd"}}; break;
    case 31: items = {{"生成采购退货单", "buildcgthd"}}; break;
    case 41: items = {{"生成销售退货单", "buildxsthd"}}; break;
    // These two types share one item list.
    case 53: case 4703: items = {{"选择验收单", "SelYSD"}}; break;
    case 4701:
        menu->clear();
        items = {{"完工处理", "FinishWork"}, {"反完工处理", "UnFinishWork"}};
        break;
    case 4702:
        items = {{"选择计划单", "SelJHD"},     {"生产领料单", "BuildLLD"},     {"生成退料单", "BuildTLD"},
                 {"生成验收单", "BuildYSD"},   {"完工处理", "FinishWork"},    {"反完工处理", "UnFinishWork"},
                 {"检查加工单", "CheckBom"}};
        break;
    case 4704: items = {{"选择加工单", "SelJGD"}, {"检查验收单", "CheckBom"}}; break;
    default:
        // An unlisted type hides the button and adds no item, yet still reports success.
        button->setVisible(false);
        return true;
    }
    for (const Item &i : items) {
        // The text is UTF-8 for display; the key becomes the objectName, which UpdateOperMenu
        // tests.
        QAction *a = menu->addAction(QString::fromUtf8(i.text));
        a->setObjectName(QString::fromLatin1(i.key));
    }
    return true;
}

bool UpdateOperMenu(QToolBar *bar, int orderType, const clsOrder &order, int flagFinish)
{
    Q_UNUSED(order);
    QAction *button = operButton(bar);
    if (!button)
        return false;
    button->setVisible(true);
    // Types outside 4701 to 4704 end hidden; the earlier setVisible(true) counts only for the
    // types inside.
    if (orderType < 4701 || orderType > 4704) {
        button->setVisible(false);
        return true;
    }
    if (orderType != 4702 || !button->menu())
        return true;
    // Example: flagFinish 1 disables BuildLLD, BuildTLD, BuildYSD and FinishWork and enables
    // UnFinishWork; any other value swaps both. SelJHD and CheckBom are left as they were.
    for (QAction *a : button->menu()->actions()) {
        const QString key = a->objectName();
        if (key == QLatin1String("BuildLLD") || key == QLatin1String("BuildTLD") || key == QLatin1String("BuildYSD")
            || key == QLatin1String("FinishWork"))
            a->setEnabled(flagFinish != 1);
        else if (key == QLatin1String("UnFinishWork"))
            a->setEnabled(flagFinish == 1);
    }
    return true;
}

} // namespace mdlJxc
