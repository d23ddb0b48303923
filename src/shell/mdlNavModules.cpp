#include "shell/mdlNavModules.h"

#include "core/DocWindow.h"
#include "core/Registry.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "records/browser/BrowserCommands.h"
#include "shell/frmMain.h"
#include "shell/mdlNav.h"
#include "shell/mdlNavDispatch.h"

namespace mdlNav {

namespace {

NavCommand navFolder(const char *caption, QList<NavCommand> children)
{
    NavCommand c;
    c.caption = QString::fromUtf8(caption);
    c.children = std::move(children);
    return c;
}

NavCommand navEntry(int id, const char *caption, NavRoute route)
{
    NavCommand c;
    c.id = id;
    c.caption = QString::fromUtf8(caption);
    c.route = route;
    return c;
}

// The asset product's own tree: the cards, then the records of an asset's life, then the depreciation.
QList<NavCommand> assetCommands(int moduleId)
{
    using R = NavRoute;
    return {
        navFolder("资产卡片", {navEntry(moduleId, "资产列表", R::Module), navEntry(1134, "新增资产", R::AssetList),
                               navEntry(1151, "资产清理", R::AssetList), navEntry(1871, "资产登记", R::Dispatcher),
                               navEntry(1873, "资产明细登记", R::Dispatcher), navEntry(1872, "租赁单元", R::Dispatcher)}),
        navFolder("出库与归还", {navEntry(1804, "新增设备出库", R::Dispatcher), navEntry(1805, "新增设备归还", R::Dispatcher),
                                 navEntry(1861, "设备出库记录", R::Dispatcher), navEntry(1862, "项目设备出库", R::Dispatcher),
                                 navEntry(1864, "设备归还记录", R::Dispatcher), navEntry(1860, "借用记录", R::Dispatcher)}),
        navFolder("调拨与变动", {navEntry(1863, "设备调拨", R::Dispatcher), navEntry(1866, "我的调拨", R::Dispatcher),
                                 navEntry(1867, "变动记录", R::Dispatcher)}),
        navFolder("维修", {navEntry(1208, "新增维修记录", R::MainWindow), navEntry(1868, "维修记录", R::Dispatcher),
                           navEntry(1203, "维修计划", R::MainWindow), navEntry(1204, "检修计划", R::MainWindow)}),
        navFolder("报废", {navEntry(1865, "资产报废单", R::Dispatcher), navEntry(1869, "报废资产", R::Dispatcher)}),
        navFolder("折旧", {navEntry(1206, "资产计提", R::Dispatcher), navEntry(1870, "折旧明细表", R::Dispatcher),
                           navEntry(1077, "统计报表", R::MainWindow)}),
    };
}

// The asset list open in the workspace (the active one first), or nullptr.
DocWindow *openAssetList(frmMain &w)
{
    DocWindow *active = w.GetActiveDoc();
    if (active && lwrecords::IsAssetListSoftId(active->SoftID()))
        return active;
    return nullptr;
}

// What a command of the asset list does with the card it is given: "" when it needs none (新增资产).
QString assetCardUse(int id)
{
    switch (id) {
    case 1135: return QStringLiteral("复制");
    case 1136: return QStringLiteral("变更");
    case 1151: return QStringLiteral("清理");
    default: return QString();
    }
}

} // namespace

bool IsAssetListCommand(int id)
{
    return id == 1134 || !assetCardUse(id).isEmpty();
}

void RunAssetListCommand(int id, const QString &caption)
{
    frmMain *w = frmMain::instance();
    if (!w)
        return;
    DocWindow *doc = openAssetList(*w);
    const bool opened = !doc;
    if (!doc) {
        int softId = 5;
        bool ok = false;
        w->OpenFile(softId, ok);
        doc = openAssetList(*w);
        if (!doc) {
            mdlSystem::ShowStatusText(QStringLiteral("【") + caption + QStringLiteral("】资产列表未能打开"));
            return;
        }
    }
    // Copying, changing and scrapping act on the chosen card: in a list just opened the user has not
    // chosen one yet.
    if (opened && !assetCardUse(id).isEmpty()) {
        lw::MsgBox(QStringLiteral("请在资产列表中选定要") + assetCardUse(id) + QStringLiteral("的资产，再选择【") + caption
                       + QStringLiteral("】（资产菜单、右键菜单或工具栏）。"),
                   lw::vbInformation);
        return;
    }
    w->ExecuteCommand(id, caption);
}

QList<NavCommand> ModuleCommands(int moduleId)
{
    switch (moduleId) {
    case 5:
    case 6:
        return assetCommands(moduleId);
    case 2:
        return {navEntry(2, "客户列表", NavRoute::Module)};
    case 3:
        return {navEntry(3, "会员列表", NavRoute::Module)};
    case 4:
        return {navEntry(4, "合同列表", NavRoute::Module)};
    case 7:
        return {navEntry(7, "职员列表", NavRoute::Module)};
    case 8:
        return {navEntry(8, "工资表", NavRoute::Module)};
    default:
        return {};
    }
}

int ModuleRight(int moduleId)
{
    switch (moduleId) {
    case 1: return 1243; // suppliers
    case 2: return 1242; // customers
    case 3: return 1704; // members
    case 4: return 1476; // contracts
    case 7: return 1244; // staff
    case 8: return 1244; // the staff's wage sheets: the staff records' right
    case 82: return 1491; // the contract records
    default: return 0;
    }
}

QList<int> AssetDispatcherCommands()
{
    return {1804, 1805, 1860, 1861, 1862, 1863, 1864, 1865, 1866, 1867, 1868, 1869, 1870, 1871, 1872, 1873, 1206};
}

void RunNavCommand(const NavCommand &c)
{
    switch (c.route) {
    case NavRoute::Folder:
        return;
    case NavRoute::Module: {
        frmMain *w = frmMain::instance();
        if (!w)
            return;
        int softId = c.id;
        bool ok = false;
        w->OpenFile(softId, ok);
        return;
    }
    case NavRoute::Dispatcher:
        WinCmdMsg(c.id);
        return;
    case NavRoute::MainWindow:
        if (frmMain *w = frmMain::instance())
            w->ExecuteCommand(c.id, c.caption);
        return;
    case NavRoute::AssetList:
        RunAssetListCommand(c.id, c.caption);
        return;
    }
}

void RegisterAssetCommands(lwcore::Registry &registry)
{
    for (int id : AssetDispatcherCommands()) {
        if (registry.command(id) || !FindEntry(id))
            continue;
        // The main window has checked operation 1 already; the dispatcher checks it (silently passing) and
        // the entry's further right, then opens the list or runs the command.
        registry.addCommand(id, [](const lwcore::CommandRequest &request) {
            WinCmdMsg(request.id);
            return true;
        });
    }
}

} // namespace mdlNav
