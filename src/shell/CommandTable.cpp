/*
 * Holds the program's fixed command catalogue and builds from it the designed menu bar, tool bar
 * and tool-bar catalogue, the state rules for a few commands, and the text form of saved tool-bar
 * buttons. The catalogue is built once and sorted by id, and findCommand looks ids up through an
 * index over that sorted list. The control builders copy caption, category and tip key from the
 * entry their id names, so a control's text follows the catalogue unless a caption is given.
 * updateRule turns the shell's state into check, visibility and caption changes, and the line
 * helpers turn a saved button into one text line and back.
 */
#include "shell/CommandTable.h"

#include "core/SystemConv.h"

#include <QHash>

#include <algorithm>

namespace lwshell {

namespace {

// Rows are grouped by menu here, not by id; the sort at the end gives the ascending order that
// commandTable and toolBarCatalogue hand out.
QList<CommandDef> buildCommandTable()
{
    // id, caption, tool-tip key, icon key, shortcut, category
    QList<CommandDef> t = {
        {3, QStringLiteral("关闭"), QStringLiteral("Close"), QStringLiteral("Close"), {}, QStringLiteral("Window")},
        // file
        {1078, QStringLiteral("切换用户"), QStringLiteral("convertUser"), QStringLiteral("CheckUser"), {}, QStringLiteral("File")},
        {1073, QStringLiteral("用户设置"), QStringLiteral("UserSet"), QStringLiteral("AddUser"), {}, QStringLiteral("File")},
        {1074, QStringLiteral("密码修改"), QStringLiteral("SafeSet"), QStringLiteral("Pwd"), {}, QStringLiteral("File")},
        {1076, QStringLiteral("导入数据"), QStringLiteral("Import"), QStringLiteral("Import"), {}, QStringLiteral("File")},
        {1075, QStringLiteral("导出数据"), QStringLiteral("Export"), QStringLiteral("Export"), {}, QStringLiteral("File")},
        {1186, QStringLiteral("备份数据"), QStringLiteral("Backup"), QStringLiteral("Backup"), {}, QStringLiteral("File")},
        {1187, QStringLiteral("恢复数据"), QStringLiteral("Restore"), QStringLiteral("Restore"), {}, QStringLiteral("File")},
        {1188, QStringLiteral("压缩数据"), QStringLiteral("Compact"), {}, {}, QStringLiteral("File")},
        {1193, QStringLiteral("数据库升级"), QStringLiteral("DBUpdate"), {}, {}, QStringLiteral("File")},
        {1184, QStringLiteral("清空数据"), QStringLiteral("Clear"), QStringLiteral("DelNull"), {}, QStringLiteral("File")},
        {57601, QStringLiteral("打开(&O)"), QStringLiteral("Open"), QStringLiteral("Open"), {}, QStringLiteral("File")},
        {57602, QStringLiteral("退出(&C)"), QStringLiteral("Close"), QStringLiteral("Exit"), {}, QStringLiteral("File")},
        {57603, QStringLiteral("保存"), QStringLiteral("Save"), QStringLiteral("Save"), {}, QStringLiteral("File")},
        {57665, QStringLiteral("退出(&E)"), QStringLiteral("Exit"), QStringLiteral("Exit"), {}, QStringLiteral("File")},
        // edit
        {57635, QStringLiteral("剪切"), QStringLiteral("Cut"), QStringLiteral("Cut"), QStringLiteral("Ctrl+X"), QStringLiteral("Edit")},
        {57634, QStringLiteral("复制(&C)"), QStringLiteral("Copy"), QStringLiteral("Copy"), QStringLiteral("Ctrl+C"), QStringLiteral("Edit")},
        {57637, QStringLiteral("粘贴(P)"), QStringLiteral("Paste"), QStringLiteral("Paste"), QStringLiteral("Ctrl+V"), QStringLiteral("Edit")},
        {1064, QStringLiteral("全选"), QStringLiteral("SelectAll"), QStringLiteral("SelectAll"), QStringLiteral("Ctrl+A"), QStringLiteral("Edit")},
        {1065, QStringLiteral("书签"), QStringLiteral("BookMark"), QStringLiteral("Bookmark"), {}, QStringLiteral("BookMark")},
        {1069, QStringLiteral("设置书签"), QStringLiteral("Set"), QStringLiteral("BookmarkSet"), {}, QStringLiteral("BookMark")},
        {1066, QStringLiteral("上一书签"), QStringLiteral("Pre"), QStringLiteral("Pre"), {}, QStringLiteral("BookMark")},
        {1067, QStringLiteral("下一书签"), QStringLiteral("Next"), QStringLiteral("Next"), {}, QStringLiteral("BookMark")},
        {1068, QStringLiteral("清除所有书签"), QStringLiteral("ClearAll"), QStringLiteral("BookmarkClear"), {}, QStringLiteral("BookMark")},
        // view
        {59392, QStringLiteral("&Toolbars"), QStringLiteral("Toolbars"), {}, {}, QStringLiteral("View")},
        {59393, QStringLiteral("状态条"), QStringLiteral("Toggle StatusBar"), QStringLiteral("StatusBar"), {}, QStringLiteral("View")},
        {1142, QStringLiteral("显示隐藏列"), QStringLiteral("ShowHideCol"), QStringLiteral("ShowHideCol"), {}, QStringLiteral("Object")},
        {1158, QStringLiteral("显示隐藏属性"), QStringLiteral("SHOWDETAIL"), QStringLiteral("ShowDetail"), {}, QStringLiteral("Object")},
        {1099, QStringLiteral("工具条图标"), QStringLiteral("ToolBarIcon"), QStringLiteral("ToolBarIcon"), {}, QStringLiteral("View")},
        {1097, QStringLiteral("显示大图标"), QStringLiteral("ShowBigIcon"), QStringLiteral("IconLarge"), {}, QStringLiteral("View")},
        {1100, QStringLiteral("显示中等图标"), QStringLiteral("showiconmiddle"), QStringLiteral("IconMiddle"), {}, QStringLiteral("View")},
        {1103, QStringLiteral("显示小图标"), QStringLiteral("showcionsmalll"), QStringLiteral("IconSmall"), {}, QStringLiteral("View")},
        {1093, QStringLiteral("界面方案"), QStringLiteral("Skin"), QStringLiteral("Skin"), {}, QStringLiteral("View")},
        {1057, QStringLiteral("界面外观"), QStringLiteral("Theme"), QStringLiteral("Skin"), {}, QStringLiteral("View")},
        {1058, QStringLiteral("平面样式"), QStringLiteral("WinXp"), {}, {}, QStringLiteral("View")},
        {1061, QStringLiteral("经典样式"), QStringLiteral("Office2000"), {}, {}, QStringLiteral("View")},
        {1060, QStringLiteral("渐变样式"), QStringLiteral("Office2003"), {}, {}, QStringLiteral("View")},
        {1062, QStringLiteral("系统样式"), QStringLiteral("NativeXp"), {}, {}, QStringLiteral("View")},
        // operation
        {1079, QStringLiteral("操作"), QStringLiteral("Address"), {}, {}, QStringLiteral("Address")},
        {1035, QStringLiteral("增加分组"), QStringLiteral("Add"), QStringLiteral("GroupAdd"), {}, QStringLiteral("Group")},
        {1036, QStringLiteral("增加子分组"), QStringLiteral("AddChild"), QStringLiteral("GroupAddChild"), {}, QStringLiteral("Group")},
        {1037, QStringLiteral("删除分组"), QStringLiteral("Del"), QStringLiteral("GroupDel"), {}, QStringLiteral("Group")},
        {1038, QStringLiteral("重命名分组"), QStringLiteral("ReName"), QStringLiteral("GroupEdit"), {}, QStringLiteral("Group")},
        {1041, QStringLiteral("分组上移"), QStringLiteral("MoveUp"), QStringLiteral("Up"), {}, QStringLiteral("Group")},
        {1042, QStringLiteral("分组下移"), QStringLiteral("MoveDown"), QStringLiteral("Down"), {}, QStringLiteral("Group")},
        {1092, QStringLiteral("生成拼音码"), QStringLiteral("PyCode"), {}, {}, QStringLiteral("Group")},
        {1031, QStringLiteral("系统日志"), QStringLiteral("SysLog"), {}, {}, QStringLiteral("Group")},
        // tools
        {1025, QStringLiteral("工具(&T)"), QStringLiteral("Tool"), {}, {}, QStringLiteral("Tool")},
        {1026, QStringLiteral("计算器"), QStringLiteral("Calc"), QStringLiteral("Calc"), {}, QStringLiteral("Tool")},
        {1185, QStringLiteral("记事本"), QStringLiteral("NotePad"), {}, {}, QStringLiteral("Tool")},
        {1030, QStringLiteral("万年历"), QStringLiteral("QueryTime"), QStringLiteral("Calendar"), {}, QStringLiteral("Tool")},
        {1191, QStringLiteral("单位资料"), QStringLiteral("CorpSet"), QStringLiteral("Corp"), {}, QStringLiteral("Tool")},
        {1029, QStringLiteral("系统选项"), QStringLiteral("Setting"), QStringLiteral("Set"), {}, QStringLiteral("Tool")},
        {1160, QStringLiteral("身份证验证"), QStringLiteral("IDCard"), QStringLiteral("FindText"), {}, QStringLiteral("Tool")},
        {1027, QStringLiteral("电话号码归属地"), QStringLiteral("Phone"), QStringLiteral("FindText"), {}, QStringLiteral("Tool")},
        {1104, QStringLiteral("邮编查询"), QStringLiteral("PostCode"), QStringLiteral("FindText"), {}, QStringLiteral("Tool")},
        {1028, QStringLiteral("IP地址查询"), QStringLiteral("IPAddress"), QStringLiteral("FindText"), {}, QStringLiteral("Tool")},
        // window
        {57650, QStringLiteral("层叠(&C)"), QStringLiteral("Cascade Windows"), QStringLiteral("Cascade"), {}, QStringLiteral("Window")},
        {57651, QStringLiteral("平铺"), QStringLiteral("Tile Windows"), QStringLiteral("Tile"), {}, QStringLiteral("Window")},
        {57649, QStringLiteral("排列图标"), QStringLiteral("Arrange Icons"), QStringLiteral("Arrange"), {}, QStringLiteral("Window")},
        {35000, QStringLiteral("文件列表"), QStringLiteral("Window List"), {}, {}, QStringLiteral("Window")},
        // help
        {1022, QStringLiteral("帮助手册"), QStringLiteral("Manual"), QStringLiteral("Help"), {}, QStringLiteral("Help")},
        {1020, QStringLiteral("给我Email"), QStringLiteral("SendEmail"), QStringLiteral("Email"), {}, QStringLiteral("Help")},
        {1021, QStringLiteral("访问主页"), QStringLiteral("ShowWeb"), QStringLiteral("Web"), {}, QStringLiteral("Help")},
        {1023, QStringLiteral("在线更新"), QStringLiteral("UpdateOnLine"), QStringLiteral("Refresh"), {}, QStringLiteral("Help")},
        {1118, QStringLiteral("查看公告"), QStringLiteral("Advertise"), QStringLiteral("Notice"), {}, QStringLiteral("Help")},
        {1197, QStringLiteral("ShowWebB"), QStringLiteral("ShowWebB"), QStringLiteral("Notice"), {}, QStringLiteral("Help")},
        {57664, QStringLiteral("关于"), QStringLiteral("About"), QStringLiteral("About"), {}, QStringLiteral("Help")},
        // tool-bar commands and the designed catalogue
        {1043, QStringLiteral("人事资料"), QStringLiteral("Person"), QStringLiteral("Employee"), {}, QStringLiteral("Person")},
        {1077, QStringLiteral("统计报表"), QStringLiteral("Report"), QStringLiteral("ChartWizard"), {}, QStringLiteral("Object")},
        {1094, QStringLiteral("导出"), QStringLiteral("Export"), QStringLiteral("Export"), {}, QStringLiteral("Object")},
        {1134, QStringLiteral("新增资产"), QStringLiteral("AddNew"), QStringLiteral("AddNew"), {}, QStringLiteral("Object")},
        {1135, QStringLiteral("复制增加"), QStringLiteral("AddLike"), QStringLiteral("AddLike"), {}, QStringLiteral("Object")},
        {1136, QStringLiteral("资产变更"), QStringLiteral("Edit"), QStringLiteral("Edit"), {}, QStringLiteral("Object")},
        {1151, QStringLiteral("资产清理"), QStringLiteral("Scrap"), QStringLiteral("Scrap"), {}, QStringLiteral("Object")},
        {1156, QStringLiteral("显示提醒"), QStringLiteral("Remind"), QStringLiteral("Remind"), {}, QStringLiteral("Object")},
        {1159, QStringLiteral("重新编码"), QStringLiteral("ReCode"), QStringLiteral("ReCode"), {}, QStringLiteral("Object")},
        {1161, QStringLiteral("合同清单"), QStringLiteral("HTList"), QStringLiteral("HT"), {}, QStringLiteral("Corp")},
        {1175, QStringLiteral("采购管理"), QStringLiteral("CG"), QStringLiteral("CG"), {}, QStringLiteral("Corp")},
        {1182, QStringLiteral("类别维护"), QStringLiteral("TypeSet"), QStringLiteral("Category"), {}, QStringLiteral("Corp")},
        {1183, QStringLiteral("JBGL"), QStringLiteral("JBGL"), QStringLiteral("CheckUser"), {}, QStringLiteral("Corp")},
        {1189, QStringLiteral("会员管理"), QStringLiteral("Member"), QStringLiteral("Member"), {}, QStringLiteral("Corp")},
        {1192, QStringLiteral("员工管理"), QStringLiteral("Employee"), QStringLiteral("Employee"), {}, QStringLiteral("Person")},
        {1198, QStringLiteral("技师管理"), QStringLiteral("Tech"), QStringLiteral("Employee"), {}, QStringLiteral("Hotel")},
        {1199, QStringLiteral("手牌管理"), QStringLiteral("Card"), QStringLiteral("Card"), {}, QStringLiteral("Hotel")},
        {1712, QStringLiteral("酒店管理"), QStringLiteral("Hotel"), QStringLiteral("Hotel"), {}, QStringLiteral("Hotel")},
        {1203, QStringLiteral("维修计划"), QStringLiteral("WXJH"), QStringLiteral("SB"), {}, QStringLiteral("Prop")},
        {1204, QStringLiteral("检修计划"), QStringLiteral("JYJH"), QStringLiteral("Check"), {}, QStringLiteral("Prop")},
        {1205, QStringLiteral("设备出入库"), QStringLiteral("EquipIO"), QStringLiteral("Equip"), {}, QStringLiteral("Prop")},
        {1207, QStringLiteral("设备试验"), QStringLiteral("EquipSY"), QStringLiteral("Exec"), {}, QStringLiteral("Prop")},
        {1208, QStringLiteral("维修管理"), QStringLiteral("EquipWX"), QStringLiteral("Build"), {}, QStringLiteral("Prop")},
        {1212, QStringLiteral("合同管理"), QStringLiteral("HT"), QStringLiteral("HT"), {}, QStringLiteral("Corp")},
        {1213, QStringLiteral("客户管理"), QStringLiteral("Customer"), QStringLiteral("Customer"), {}, QStringLiteral("Corp")},
        {1214, QStringLiteral("集装箱动态图"), QStringLiteral("Container"), QStringLiteral("JXC"), {}, QStringLiteral("Corp")},
        {1219, QStringLiteral("PD"), QStringLiteral("PD"), QStringLiteral("Check"), {}, QStringLiteral("Corp")},
        {1302, QStringLiteral("资产管理"), QStringLiteral("Equip"), QStringLiteral("Equip"), {}, QStringLiteral("Prop")},
        // The asset records that move or scrap assets, the depreciation run and its report (menu "资产").
        {1206, QStringLiteral("资产计提"), QStringLiteral("ZCJT"), QStringLiteral("ReCalc"), {}, QStringLiteral("Prop")},
        {1804, QStringLiteral("新增设备出库"), QStringLiteral("EquipOut"), QStringLiteral("Add"), {}, QStringLiteral("Prop")},
        {1805, QStringLiteral("新增设备归还"), QStringLiteral("EquipBack"), QStringLiteral("Restore"), {}, QStringLiteral("Prop")},
        {1860, QStringLiteral("借用记录"), QStringLiteral("EquipLend"), QStringLiteral("Card"), {}, QStringLiteral("Prop")},
        {1861, QStringLiteral("设备出库记录"), QStringLiteral("EquipOutList"), QStringLiteral("Equip"), {}, QStringLiteral("Prop")},
        {1862, QStringLiteral("项目设备出库"), QStringLiteral("EquipProjOut"), QStringLiteral("HT"), {}, QStringLiteral("Prop")},
        {1863, QStringLiteral("设备调拨"), QStringLiteral("EquipMove"), QStringLiteral("Redo"), {}, QStringLiteral("Prop")},
        {1864, QStringLiteral("设备归还记录"), QStringLiteral("EquipBackList"), QStringLiteral("Undo"), {}, QStringLiteral("Prop")},
        {1865, QStringLiteral("资产报废单"), QStringLiteral("EquipScrap"), QStringLiteral("Delete"), {}, QStringLiteral("Prop")},
        {1866, QStringLiteral("我的调拨"), QStringLiteral("EquipMyMove"), QStringLiteral("Employee"), {}, QStringLiteral("Prop")},
        {1867, QStringLiteral("变动记录"), QStringLiteral("EquipChange"), QStringLiteral("Edit"), {}, QStringLiteral("Prop")},
        {1868, QStringLiteral("维修记录"), QStringLiteral("EquipWXList"), QStringLiteral("Build"), {}, QStringLiteral("Prop")},
        {1869, QStringLiteral("报废资产"), QStringLiteral("EquipBF"), QStringLiteral("Del"), {}, QStringLiteral("Prop")},
        {1871, QStringLiteral("资产登记"), QStringLiteral("EquipReg"), QStringLiteral("Add"), {}, QStringLiteral("Prop")},
        {1872, QStringLiteral("租赁单元"), QStringLiteral("LeaseUnits"), QStringLiteral("HT"), {}, QStringLiteral("Prop")},
        {1873, QStringLiteral("资产明细登记"), QStringLiteral("EquipItemReg"), QStringLiteral("Card"), {}, QStringLiteral("Prop")},
        {1870, QStringLiteral("折旧明细表"), QStringLiteral("ZJReport"), QStringLiteral("ChartWizard"), {}, QStringLiteral("Prop")},
        {1651, QString(), QStringLiteral("ExternExe1"), {}, {}, QStringLiteral("Tool")},
        {1652, QString(), QStringLiteral("ExternExe2"), {}, {}, QStringLiteral("Tool")},
        {1653, QString(), QStringLiteral("ExternExe3"), {}, {}, QStringLiteral("Tool")},
        {1654, QString(), QStringLiteral("ExternExe4"), {}, {}, QStringLiteral("Tool")},
        {1655, QString(), QStringLiteral("ExternExe5"), {}, {}, QStringLiteral("Tool")},
        {1906, QStringLiteral("显示工作台"), QStringLiteral("Work"), QStringLiteral("Oper"), {}, QStringLiteral("OA")},
        {65532, QStringLiteral("查找"), QStringLiteral("Find"), QStringLiteral("Find"), QStringLiteral("F3"), QStringLiteral("Object")},
    };
    // Ids must stay unique: findCommand's index keeps one position per id, so a second entry with
    // the same id could never be found.
    std::sort(t.begin(), t.end(), [](const CommandDef &a, const CommandDef &b) { return a.id < b.id; });
    return t;
}

// Copies caption, category and tip key from the catalogue; an id the catalogue lacks gives a
// button with empty texts. group marks the button as the start of a group.
ControlDef ctlButton(int id, bool group = false)
{
    ControlDef c;
    c.kind = ControlKind::Button;
    c.id = id;
    if (const CommandDef *def = findCommand(id)) {
        c.caption = def->caption;
        c.category = def->category;
        c.tipKey = def->tipKey;
    }
    c.beginGroup = group;
    return c;
}

// Overrides only the caption; category and tip key still come from the catalogue entry.
ControlDef ctlButtonAs(int id, const QString &caption, bool group = false)
{
    ControlDef c = ctlButton(id, group);
    c.caption = caption;
    return c;
}

// The popup's caption and category are given; only the tip key comes from the catalogue, and the
// -1 popups below find no entry and get none.
ControlDef ctlPopup(int id, const QString &caption, const QString &category, QList<ControlDef> items,
                 bool group = false)
{
    ControlDef c;
    c.kind = ControlKind::Popup;
    c.id = id;
    c.caption = caption;
    c.category = category;
    c.items = std::move(items);
    c.beginGroup = group;
    if (const CommandDef *def = findCommand(id))
        c.tipKey = def->tipKey;
    return c;
}

} // namespace

const QList<CommandDef> &commandTable()
{
    // Built on the first call and kept for the program's life, so the pointers findCommand returns
    // stay valid.
    static const QList<CommandDef> table = buildCommandTable();
    return table;
}

const CommandDef *findCommand(int id)
{
    // The id-to-position index is built once over the sorted table, so each lookup is one hash
    // probe.
    static const QHash<int, int> index = [] {
        QHash<int, int> h;
        const QList<CommandDef> &t = commandTable();
        for (int i = 0; i < t.size(); ++i)
            h.insert(t[i].id, i);
        return h;
    }();
    const auto it = index.constFind(id);
    // An unknown id gives nullptr, which the control builders treat as having no catalogue texts.
    return it == index.constEnd() ? nullptr : &commandTable()[*it];
}

QList<ControlDef> designedMenuBar()
{
    // The category of the file, edit, view, window and help popups; the operation, asset and tools
    // popups carry catalogue categories instead.
    const QString builtIn = QStringLiteral("Built-in Menus");
    QList<ControlDef> bar;
    // A true flag starts a new group at that button; in the file menu these are import, backup,
    // compact, clear and exit.
    bar << ctlPopup(-1, QStringLiteral("文件(&F)"), builtIn,
                 {ctlButton(57601), ctlButton(1078), ctlButton(1073), ctlButton(1074), ctlButton(1076, true), ctlButton(1075), ctlButton(1186, true),
                  ctlButton(1187), ctlButton(1188, true), ctlButton(1193), ctlButton(1184, true), ctlButton(57602, true)});
    bar << ctlPopup(-1, QStringLiteral("编辑(&E)"), builtIn,
                 {ctlButton(57635), ctlButton(57634), ctlButton(57637), ctlButton(1064),
                  ctlPopup(1065, QStringLiteral("书签"), QStringLiteral("BookMark"),
                        {ctlButton(1069), ctlButton(1066), ctlButton(1067), ctlButton(1068)})});
    // Built by hand because its kind is ToolBarList, not Button; id and caption match catalogue
    // entry 59392.
    ControlDef toolbars;
    toolbars.kind = ControlKind::ToolBarList;
    toolbars.id = 59392;
    toolbars.caption = QStringLiteral("&Toolbars");
    // The view menu nests the tool-bar list in a popup of its own and puts the three icon sizes
    // under 1099, which takes its tip key from the catalogue.
    bar << ctlPopup(-1, QStringLiteral("视图(&V)"), builtIn,
                 {ctlPopup(-1, QStringLiteral("工具条"), QStringLiteral("View"), {toolbars}), ctlButton(59393),
                  ctlButton(1142, true), ctlButton(1158),
                  ctlPopup(1099, QStringLiteral("工具条图标"), QStringLiteral("View"),
                        {ctlButton(1097), ctlButton(1100), ctlButton(1103)}, true),
                  ctlButton(1093)});
    // kMenuOperation gives this popup an id of its own, where the built-in popups use -1.
    bar << ctlPopup(kMenuOperation, QStringLiteral("操作"), QStringLiteral("Address"),
                 {ctlButton(1035), ctlButton(1036), ctlButton(1037), ctlButton(1038), ctlButton(1041, true), ctlButton(1042)});
    // The asset product's records and depreciation, for a user who looks for them in the menus.
    bar << ctlPopup(-1, QStringLiteral("资产(&A)"), QStringLiteral("Prop"),
                 {ctlButton(1302), ctlButton(1134), ctlButton(1151), ctlButton(1871), ctlButton(1873), ctlButton(1804, true), ctlButton(1805), ctlButton(1861),
                  ctlButton(1862), ctlButton(1864), ctlButton(1860), ctlButton(1863, true), ctlButton(1866), ctlButton(1867),
                  ctlButtonAs(1208, QStringLiteral("新增维修记录"), true), ctlButton(1868), ctlButton(1865, true),
                  ctlButton(1869), ctlButton(1206, true), ctlButton(1870), ctlButton(1077), ctlButton(1872, true)});
    // 1191 appears here as 公司信息, not the catalogue's 单位资料; 1160, 1027, 1104 and 1028 are the items
    // removedToolsMenuItems names.
    bar << ctlPopup(kMenuTools, QStringLiteral("工具(&T)"), QStringLiteral("Tool"),
                 {ctlButton(1026), ctlButton(1185, true), ctlButton(1030), ctlButtonAs(1191, QStringLiteral("公司信息")),
                  ctlButton(1029), ctlButton(1160), ctlButton(1027), ctlButton(1104), ctlButton(1028)});
    // Like the tool-bar list, the window list is a special kind built by hand; it opens a group
    // after the three arrange commands.
    ControlDef windows;
    windows.kind = ControlKind::WindowList;
    windows.id = 35000;
    windows.caption = QStringLiteral("文件列表");
    windows.beginGroup = true;
    bar << ctlPopup(-1, QStringLiteral("窗口(&W)"), builtIn, {ctlButton(57650), ctlButton(57651), ctlButton(57649), windows});
    bar << ctlPopup(-1, QStringLiteral("帮助(&H)"), builtIn,
                 {ctlButton(1022), ctlButton(1020), ctlButton(1021), ctlButton(1023), ctlButton(1118), ctlButton(57664)});
    return bar;
}

const QList<int> &activeWindowCommands()
{
    static const QList<int> ids = {
        57603, // save
        1065, 1066, 1067, 1068, 1069, // bookmarks
        1142, 1158, // columns and properties shown or hidden
        1035, 1036, 1037, 1038, 1041, 1042, 1092, // the group operations, pinyin codes
        kCmdImport, kCmdExport, 1094, // import and export
        1134, 1135, 1136, 1151, 1159, // the asset buttons
        65532, // find
    };
    return ids;
}

// Fifteen buttons in this order; only the last, 57664, starts a group.
QList<ControlDef> designedToolBar()
{
    return {ctlButton(1029),  ctlButton(57635), ctlButton(57634), ctlButton(57637), ctlButton(57603),
            ctlButton(1021),  ctlButton(1094),  ctlButton(1041),  ctlButton(1042),  ctlButton(1066),
            ctlButton(1068),  ctlButton(1077),  ctlButton(1069),  ctlButton(1067),  ctlButton(57664, true)};
}

// Each button takes the caption given here over the catalogue's; 1136 and 1159 start groups, and
// 1191 is captioned 公司资料, unlike both the catalogue and the tools menu.
QList<ControlDef> addedToolBarButtons()
{
    return {ctlButtonAs(1182, QStringLiteral("类别维护")), ctlButtonAs(1043, QStringLiteral("人事资料")),
            ctlButtonAs(1191, QStringLiteral("公司资料")), ctlButtonAs(1175, QStringLiteral("采购管理")),
            ctlButtonAs(1134, QStringLiteral("新增资产")), ctlButtonAs(1135, QStringLiteral("复制增加")),
            ctlButtonAs(1136, QStringLiteral("资产变更"), true), ctlButtonAs(1151, QStringLiteral("资产清理")),
            ctlButtonAs(1076, QStringLiteral("导入")), ctlButtonAs(1075, QStringLiteral("导出")),
            ctlButtonAs(1077, QStringLiteral("统计报表")), ctlButtonAs(1159, QStringLiteral("重新编码"), true),
            ctlButtonAs(57664, QStringLiteral("关于"))};
}

// Holds every designed tool-bar id except 1029, so without these only 1029 is left of the designed
// bar; 1077 and 57664 return in addedToolBarButtons with captions of their own.
QList<int> removedToolBarButtons()
{
    return {57634, 57635, 57637, 57603, 1021, 1094, 1041, 1042, 1066, 1068, 1077, 1069, 1067, 57664};
}

QList<CatalogueGroup> toolBarCatalogue()
{
    QList<CatalogueGroup> groups = {
        {QStringLiteral("Object"), QStringLiteral("资料"), {}}, {QStringLiteral("Prop"), QStringLiteral("资产"), {}},
        {QStringLiteral("Corp"), QStringLiteral("业务"), {}},   {QStringLiteral("Person"), QStringLiteral("人事"), {}},
        {QStringLiteral("Hotel"), QStringLiteral("酒店"), {}},  {QStringLiteral("OA"), QStringLiteral("办公"), {}},
    };
    // commandTable is sorted, so each group's ids come out ascending. Example: 1212 合同管理 joins 业务
    // (Corp), 1219 PD is skipped because its caption is all Latin, and 1028 IP地址查询 is dropped
    // because Tool has no group.
    for (const CommandDef &c : commandTable()) {
        // A caption that is only the designed key (Latin letters) names nothing a user would know.
        bool own = false;
        // own turns true at the first character above 0x7f and stays true; 关闭 qualifies, JBGL and
        // an empty caption do not.
        for (const QChar ch : c.caption)
            own = own || ch.unicode() > 0x7f;
        if (!own)
            continue;
        for (CatalogueGroup &g : groups) {
            // The six group categories are distinct, so a command joins at most one group.
            if (g.category == c.category)
                g.ids.append(c.id);
        }
    }
    return groups;
}

QList<int> removedToolsMenuItems()
{
    // These four are lookup tools, all items of the tools menu in designedMenuBar.
    return {1028, 1027, 1104, 1160};
}

// An id without a rule returns an update with every set flag false.
ControlUpdate updateRule(int id, const CommandBarState &state)
{
    ControlUpdate u;
    // check and show set a value and its flag together, so only a rule that ran marks a change.
    auto check = [&u](bool on) {
        u.setChecked = true;
        u.checked = on;
    };
    auto show = [&u](bool on) {
        u.setVisible = true;
        u.visible = on;
    };
    switch (id) {
    // These four are hidden whatever the state.
    case 1023:
    case 1027:
    case 1028:
    case 1030:
        show(false);
        break;
    // Theme codes 0 to 3 check exactly one of 1061, 1058, 1060 and 1062; any other code checks
    // none.
    case 1058:
        check(state.visualTheme == 1);
        break;
    case 1060:
        check(state.visualTheme == 2);
        break;
    case 1061:
        check(state.visualTheme == 0);
        break;
    case 1062:
        check(state.visualTheme == 3);
        break;
    // The caption reads 切换用户 while a child window is active and 用户登录 otherwise.
    case 1078:
        u.setCaption = true;
        u.caption = state.hasActiveChild ? QStringLiteral("切换用户") : QStringLiteral("用户登录");
        break;
    // Size codes 0, 1 and 2 check 1103, 1100 and 1097; iconPixelsForSize turns the same codes into
    // 16, 24 and 32 pixels.
    case 1097:
        check(state.iconSize == 2);
        break;
    case 1100:
        check(state.iconSize == 1);
        break;
    case 1103:
        check(state.iconSize == 0);
        break;
    // Compact is shown only for dbType 0, and the database update only while showDebug is 1.
    case 1188:
        show(state.dbType == 0);
        break;
    case 1193:
        show(state.showDebug == 1);
        break;
    case 59393:
        check(state.statusBarVisible);
        break;
    default:
        break;
    }
    return u;
}

// Any code other than 0, 1 or 2 gives 0.
int iconPixelsForSize(int sizeCode)
{
    switch (sizeCode) {
    case 0:
        return 16;
    case 1:
        return 24;
    case 2:
        return 32;
    default:
        return 0;
    }
}

// Example: "x|y" gives "y", and a setting without a bar gives an empty caption.
QString externalToolCaption(const QString &setting)
{
    const qsizetype bar = setting.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return QString();
    // Only the second part counts: "a|b|c" names the caption "b".
    const QString rest = setting.mid(bar + 1);
    const qsizetype next = rest.indexOf(QLatin1Char('|'));
    return next < 0 ? rest : rest.left(next);
}

// The part before the first bar: "x|y|z" gives "x", and a setting without a bar is its own target.
QString externalToolTarget(const QString &setting)
{
    const qsizetype bar = setting.indexOf(QLatin1Char('|'));
    return bar < 0 ? setting : setting.left(bar);
}

// Layout: id, bar, group flag, underscore, visible flag, brace, caption; a visible button 1077
// that starts a group and is captioned 统计报表 gives "1077|1_1{统计报表".
QString formatToolBarLine(const SavedButton &ctlButton)
{
    return QString::number(ctlButton.id) + QLatin1Char('|') + (ctlButton.beginGroup ? QLatin1Char('1') : QLatin1Char('0'))
           + QLatin1Char('_') + (ctlButton.visible ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char('{')
           + ctlButton.caption;
}

// Fields the line lacks keep previous's values, and parsing formatToolBarLine's output gives back
// the same id, group flag, visibility and caption. Example: "1077|1_1{统计报表" gives 1077, group,
// visible, 统计报表; an empty line gives id 0 with previous's other fields.
SavedButton parseToolBarLine(const QString &line, const SavedButton &previous)
{
    SavedButton b = previous;
    b.id = lwconv::leadingLongOrZero(line);
    const qsizetype bar = line.indexOf(QLatin1Char('|'));
    if (bar >= 0)
        b.beginGroup = line.mid(bar + 1, 1) == QLatin1String("1");
    // The first underscore is used; in the written layout it comes before the brace, so an
    // underscore inside the caption is never reached.
    const qsizetype under = line.indexOf(QLatin1Char('_'));
    if (under >= 0)
        b.visible = line.mid(under + 1, 1) != QLatin1String("0"); // only a saved 0 hides the ctlButton
    const qsizetype brace = line.indexOf(QLatin1Char('{'));
    // Everything after the first brace is the caption, so a caption may itself contain bars,
    // underscores or braces.
    if (brace >= 0)
        b.caption = line.mid(brace + 1);
    return b;
}

} // namespace lwshell
