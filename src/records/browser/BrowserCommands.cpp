/*
 * Holds the record browser's command table and the code around it. A static list of rows, sorted
 * by id, maps each command id to a caption, an owner, a target name and a guard kind with its
 * right checks. RunGuards checks those rights against the window's BrowserState before a command
 * runs, and the context menus are built per kind and per soft id from the same ids. Handlers are
 * registered per target name in a static map through SetBrowserOpener, and CallOpener dispatches a
 * row to the handler registered under its target. A target with no registration shows the "not
 * provided" notice, so handlers must be registered before commands run.
 */
#include "records/browser/BrowserCommands.h"

#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "platform/ui/DialogHub.h"
#include "records/browser/BrowserState.h"
#include "users/mdlSystemPerm.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <vector>

namespace lwrecords {

namespace {

using O = CommandOwner;
using G = GuardKind;

// clang-format off
const std::vector<BrowserCommand> &browserCommandRows()
{
    // The table is built once, on the first call, and then returned by reference for the rest of
    // the program.
    static const std::vector<BrowserCommand> rows = [] {
        std::vector<BrowserCommand> t = {
            // The record list.
            {1134, "新增资产", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::Checks, {{kMsgId, 2}}},
            {12, "增加子节点", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::Checks, {{kMsgId, 2}}},
            // A copy is an add: letter 8 of a right is never granted (the permission manager always saves it
            // as X), so checking it refused every copy; the shared add command checks 8 as 2 likewise.
            {1135, "复制增加", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::Checks, {{kMsgId, 2}}},
            {1136, "资产变更", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::Checks, {{kMsgId, 3}}},
            {1137, "删除", O::RecordCommands, "mdlRpt.ObjectDel", G::Checks, {{1133, 4}}},
            {1138, "删除名称为空的记录", O::RecordCommands, "mdlDoc.ObjectDelNull", G::Checks, {{1133, 4}, {kMsgIdIfSet, 4}}},
            {1159, "重新编码", O::Exchange, "dlgReCode", G::Checks, {{1133, 6}, {kMsgIdIfSet, 6}}},
            {-2, "批量修改", O::Landed, "mdlGridEx.GridBatchEdit", G::ExecuteEdit, {}},
            {1076, "导入", O::Exchange, "mdlIO.ProcImport", G::ExecuteImport, {}},
            {1075, "导出", O::Exchange, "mdlIO.ProcExport", G::Checks, {{kMsgId, 7}}},
            {1094, "导出", O::Exchange, "mdlIO.ProcExport", G::Checks, {{kMsgId, 7}}},
            {2, "导出选定字段", O::Exchange, "mdlIO.ProcExportField", G::Checks, {{kMsgId, 7}}},
            {1533, "", O::Exchange, "mdlIO.ProcEmpty", G::None, {}},
            {3, "按照当前排序生产新序号", O::Landed, "mdlGridEx.RefreshOrderNo", G::None, {}},
            {1066, "上一标记", O::Landed, "mdlGridEx.GridGotoMarkF", G::None, {}},
            {1067, "下一标记", O::Landed, "mdlGridEx.GridGotoMarkF", G::None, {}},
            {1068, "清除标记", O::Landed, "mdlGridEx.GridClearMarkF", G::None, {}},
            {1069, "设置标记", O::Landed, "mdlGridEx.GridSetMarkF", G::None, {}},
            {9, "查找编码相同", O::Browser, "LoadSameRowsToGrid", G::None, {}},
            {10, "查找名称相同", O::Browser, "LoadSameRowsToGrid", G::None, {}},
            {11, "查找条形码相同", O::Browser, "LoadSameRowsToGrid", G::None, {}},
            {1152, "编码相同", O::Browser, "ShowSameRows", G::None, {}},
            {0, "名称相同", O::Browser, "ShowSameRows", G::None, {}},
            {1146, "名称相同", O::Browser, "ShowSameRows", G::None, {}},
            {1147, "手机相同", O::Browser, "ShowSameRows", G::None, {}},
            {1148, "邮件相同", O::Browser, "ShowSameRows", G::None, {}},
            {1153, "公司相同", O::Browser, "ShowSameRows", G::None, {}},
            {1144, "高级查询", O::Landed, "dlgAdvSql", G::None, {}},
            {1142, "显示隐藏列", O::Landed, "dlgGridSet", G::None, {}},
            {1155, "自定义排列顺序", O::Landed, "dlgGridSet", G::None, {}},
            {1092, "生成拼音码", O::Landed, "mdlSystem.GridBuildSName", G::None, {}},
            {13, "查看附件", O::Goods, "mdlDraw.GridOpenFile", G::None, {}},
            {1216, "刷新导航", O::Browser, "LoadNavigate", G::None, {}},
            {1080, "给选定用户发送Email", O::Browser, "SendEmail", G::None, {}},
            {1149, "发送Email", O::Browser, "SendEmail", G::None, {}},
            {1145, "选择插入", O::BrowserDialog, "ProcSelObj", G::None, {}},
            {15, "选择该分组", O::BrowserDialog, "ProcSelObj", G::None, {}},
            {1901, "发送通知信息", O::Landed, "mdlSystem.ProcSendMsg", G::None, {}},
            {1140, "", O::Nothing, "", G::None, {}},
            {1143, "", O::Nothing, "", G::None, {}},
            {1515, "自动计算", O::Workflow, "mdlSystem.ProcAutoCalc", G::None, {}},
            {1158, "显示隐藏属性", O::Browser, "PropPane", G::None, {}},
            // The group tree.
            {1035, "增加分组", O::Landed, "mdlIndex.IndexAdd", G::None, {}},
            {1036, "增加子分组", O::Landed, "mdlIndex.IndexAdd", G::None, {}},
            {1037, "删除分组", O::Landed, "mdlIndex.IndexDel", G::AdminGroupDelete, {}},
            {1038, "重命名分组", O::Landed, "mdlIndex.IndexReName", G::None, {}},
            {1041, "分组上移", O::Landed, "mdlIndex.IndexMove", G::None, {}},
            {1042, "分组下移", O::Landed, "mdlIndex.IndexMove", G::None, {}},
            {1045, "分组升级", O::Landed, "mdlIndex.IndexMoveLevel", G::None, {}},
            {1046, "分组降级", O::Landed, "mdlIndex.IndexMoveLevel", G::None, {}},
            {1050, "修改分组名称", O::Landed, "mdlIndex.IndexReNameEx", G::None, {}},
            {1039, "展开分组", O::Landed, "mdlIndex.ExpandNode", G::None, {}},
            {1040, "折叠分组", O::Landed, "mdlIndex.ColapseNode", G::None, {}},
            {1034, "查看权限设置", O::Landed, "dlgPerm", G::Administrator, {}},
            {1903, "设置分组录入界面", O::Designers, "GroupdSetGridType", G::None, {}},
            {1904, "设置选定分组录入界面", O::Designers, "GroupdSetGridType", G::None, {}},
            {1123, "导航显示设置", O::Designers, "dlgTypeSet", G::None, {}},
            // The property tabs.
            {1124, "增加", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            {1125, "修改", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            {1126, "删除", O::RecordCommands, "mdlRpt.ObjectDel", G::None, {}},
            {14, "拷贝属性到选定主表内容", O::Browser, "PropPropCopy", G::None, {}},
            {1044, "执行此计划", O::RecordCommands, "mdlRpt.ObjectAddExec", G::None, {}},
            {1052, "导出", O::Exchange, "mdlIO.ProcExport", G::Checks, {{kMsgId, 7}}},
            {1129, "导出", O::Exchange, "mdlIO.ProcExport", G::Checks, {{kMsgId, 7}}},
            {1127, "显示隐藏列", O::Landed, "dlgGridSet", G::None, {}},
            {-3, "显示隐藏列", O::Landed, "dlgGridSet", G::None, {}},
            {7, "显示隐藏列", O::Landed, "dlgGridSet", G::None, {}},
            {20, "设置自定义排列顺序", O::Landed, "dlgGridSet", G::None, {}},
            {1131, "查看", O::Goods, "mdlDraw.GridOpenFile", G::None, {}},
            {1150, "属性页显示设置", O::Landed, "dlgPropSet", G::None, {}},
            // Assets.
            {1855, "资产拆分", O::Browser, "ProcEquipSplit", G::None, {}},
            {1154, "查看折旧信息", O::Depreciation, "clsZJF", G::None, {}},
            {1467, "自动报废", O::Workflow, "mdlSystem.EquipAutoBF", G::None, {}},
            {1468, "自动计算日租金", O::Workflow, "mdlSystem.EquipAutoCalcRent", G::None, {}},
            {1829, "自动生成资产明细", O::Workflow, "mdlSystem.EquipAutoBuildFS", G::None, {}},
            {1151, "资产清理", O::Browser, "ProcEquipBF", G::None, {}},
            {17, "资产入库", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            {18, "资产盘点", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            {19, "资产盘点", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            {21, "", O::Browser, "ImgSaveMode", G::None, {}},
            // The asset records and the depreciation, reached from the asset list: commands of the main
            // window (its handler opens the list), run as from its menu with their right checked.
            {1206, "资产计提", O::Nothing, "", G::None, {}},
            // Member cards.
            {20031, "会员卡挂失", O::Browser, "CardLost", G::None, {}},
            {20032, "取消挂失", O::Browser, "CardFound", G::None, {}},
            {20033, "会员卡换卡", O::RecordCommands, "mdlRpt.ObjectAddEdit", G::None, {}},
            // Windows and focus.
            // Their own rights, also when the browser's menus reach them without the main window's check.
            {1077, "报表", O::Reports, "mdlRpt.ShowReport", G::Checks, {{1077, 1}}},
            {1031, "操作日志", O::Landed, "dlgSysLog", G::Checks, {{1031, 1}}},
            {65532, "查找", O::Browser, "Find", G::None, {}},
        };
        // Each asset-business menu entry gets a row with no owner, so a lookup of its id finds a
        // row. 1206 is skipped because the literal list already has its own row, and skipping it
        // keeps ids unique.
        for (const PopupEntry &e : AssetBusinessEntries()) {
            if (e.id != 1206)
                t.push_back({e.id, "", O::Nothing, "", G::None, {}});
        }
        // These ids get rows with no owner and no target, so FindBrowserCommand finds them instead
        // of returning nullptr.
        for (int id : {1, 143, 1025, 1026, 1027, 1028, 1029, 1030, 1065, 1073, 1078, 1081, 1133, 1156, 1182, 57600,
                       57601, 57602, 57604, 57664, 57665})
            t.push_back({id, "", O::Nothing, "", G::None, {}});
        // The literal rows are grouped by area, not by id, but FindBrowserCommand's binary search
        // needs them ordered by id. std::sort is not stable, so two rows with the same id would
        // come out in no defined order, and a lookup would return only one of them.
        std::sort(t.begin(), t.end(), [](const BrowserCommand &a, const BrowserCommand &b) { return a.id < b.id; });
        return t;
    }();
    return rows;
}
// clang-format on

QHash<QString, BrowserOpener> &openers()
{
    // A function-local static, empty until SetBrowserOpener fills it. SetBrowserOpener,
    // GetBrowserOpener, CallOpener and the test reset all share it.
    static QHash<QString, BrowserOpener> map;
    return map;
}

// A refusal ends with the way to the rights: 用户设置 for a user who can open it, else the administrator.
QString browserRefusal(const QString &refusal)
{
    // The refusal text is followed by the hint toward the user settings, separated from it by
    // "\r\r".
    return mdlSystem::RefusalText(refusal, mdlSystem::GrantHintText(QStringLiteral("\r\r")));
}

bool administratorPasses()
{
    // Passes only when neither command 1073 nor command 1249 with operation 1 is refused. The two
    // cases of RunGuards that use it show their own message box when it fails.
    return !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
}

} // namespace

// The span points into the static vector, so it stays valid for the life of the program.
std::span<const BrowserCommand> BrowserCommandTable()
{
    return browserCommandRows();
}

const BrowserCommand *FindBrowserCommand(int id)
{
    const auto &rows = browserCommandRows();
    // This is a binary search on the sorted rows. For example, id 1137 finds the delete row, while
    // 1139 (the check-data submenu) has no row, so the function returns nullptr.
    const auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                     [](const BrowserCommand &r, int v) { return r.id < v; });
    return it != rows.end() && it->id == id ? &*it : nullptr;
}

QString OwnerName(CommandOwner owner)
{
    // O::Nothing gives an empty name. The return after the switch covers only values outside the
    // enum.
    switch (owner) {
    case O::Browser: return QStringLiteral("记录浏览");
    case O::Landed: return QStringLiteral("已提供的服务");
    case O::RecordEditor: return QStringLiteral("记录编辑");
    case O::RecordCommands: return QStringLiteral("记录命令");
    case O::BrowserDialog: return QStringLiteral("记录选择");
    case O::BillEditor: return QStringLiteral("单据编辑");
    case O::Workflow: return QStringLiteral("审批与自动任务");
    case O::Goods: return QStringLiteral("物品与附件");
    case O::Reports: return QStringLiteral("报表");
    case O::Depreciation: return QStringLiteral("折旧与拆分");
    case O::Exchange: return QStringLiteral("数据交换");
    case O::Designers: return QStringLiteral("设计器");
    case O::Hospitality: return QStringLiteral("酒店餐饮");
    case O::Nothing: return QString();
    }
    return QString();
}

bool CommandEnabled(int id, const BrowserState &s)
{
    // 1158 is disabled while the property pane is hidden. This check runs before the state check
    // below.
    if (id == 1158 && !s.mbShowProp)
        return false;
    // While the browse state or the auth state is 1, only the listed group-tree and column ids
    // stay enabled. For example, 1137 gives false and 1142 gives true.
    if (s.mlngBrowState == 1 || s.mlngAuthState == 1) {
        static const QList<int> kept = {1034, 1035, 1036, 1037, 1038, 1040, 1042, 1127, 1142, 1155};
        return kept.contains(id);
    }
    return true;
}

QString ExecuteEditText(const QString &windowCaption)
{
    return browserRefusal(QStringLiteral("用户") + gCurUserName + QStringLiteral("需要有") + windowCaption
                          + QStringLiteral("操作【执行】权限,才能批量修改数据！"));
}

QString ExecuteImportText(const QString &windowCaption)
{
    return browserRefusal(QStringLiteral("用户") + gCurUserName + QStringLiteral("需要有") + windowCaption
                          + QStringLiteral("操作【执行】权限,才能批量导入数据！"));
}

QString AdministratorText()
{
    return browserRefusal(QStringLiteral("用户") + gCurUserName
                          + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"));
}

QString ExportRefusalText()
{
    return browserRefusal(QStringLiteral("用户") + gCurUserName + QStringLiteral("需要有操作员管理权限,才能导出数据！"));
}

QString GroupDeleteText()
{
    // Unlike the other texts, this one does not use browserRefusal. It carries its own fixed hint
    // about where rights are set.
    return mdlSystem::RefusalText(
        QStringLiteral("您没有权限执行此项操作，请联系管理员为您开通此权限， 只有管理员才有此权限！"),
        QStringLiteral("在【文件】-【用户设置】可以设置权限！"));
}

bool RunGuards(const BrowserCommand &row, BrowserState &s)
{
    // Returns true to let the command go on and false to stop it. The kinds that refuse outside
    // the Checks loop show their message here.
    switch (row.guardKind) {
    case G::None:
        return true;
    case G::Checks:
        for (const CommandGuard &g : row.guards) {
            // A guard with operation 0 checks nothing and is skipped.
            if (g.operation == 0)
                continue;
            int command = g.command;
            // kMsgId stands for the window's message id, or 1133 when that id is 0. kMsgIdIfSet
            // checks only when a message id is set. For row 1138 with mlngMsgID 0, only 1133 with
            // operation 4 is checked. With a nonzero message id, command 1133 and that id are both
            // checked with operation 4.
            if (command == kMsgId)
                command = s.mlngMsgID != 0 ? s.mlngMsgID : 1133;
            else if (command == kMsgIdIfSet) {
                if (s.mlngMsgID == 0)
                    continue;
                command = s.mlngMsgID;
            }
            // The loop stops at the first guard the check refuses, and later guards are not
            // checked.
            if (mdlSystem::IsNotValidOperMsg(command, g.operation))
                return false;
        }
        return true;
    case G::Administrator:
        if (administratorPasses())
            return true;
        lw::MsgBox(AdministratorText(), lw::vbExclamation);
        return false;
    case G::AdminGroupDelete:
        if (administratorPasses())
            return true;
        lw::MsgBox(GroupDeleteText(), lw::vbExclamation);
        return false;
    case G::ExecuteEdit:
    case G::ExecuteImport:
        // This writes 1133 into the window state, so the default stays for the window's later
        // commands as well.
        if (s.mlngMsgID == 0)
            s.mlngMsgID = 1133;
        // Batch edit and import both need operation 6 on the message id. The kind of the row
        // decides only which text is shown.
        if (!mdlSystem::IsNotValidOper(s.mlngMsgID, 6))
            return true;
        lw::MsgBox(row.guardKind == G::ExecuteEdit ? ExecuteEditText(s.mstrCaption) : ExecuteImportText(s.mstrCaption),
                   lw::vbExclamation);
        return false;
    }
    // This return is reached only for a guard kind outside the enum.
    return true;
}

// The context menus by kind: command ids in their order, 0 for a separator.
namespace {

// The flag is passed as the entry's third field, and the entry gets an empty submenu.
void menuAdd(QList<PopupEntry> &menu, const char *caption, int id, bool group = false)
{
    menu.append({QString::fromUtf8(caption), id, group, {}});
}

// The display entries of the list heads A, M and S.
void menuDisplayEntries(QList<PopupEntry> &menu)
{
    // Only the first display entry carries the flag.
    menuAdd(menu, "显示隐藏列", 1142, true);
    menuAdd(menu, "显示隐藏属性", 1158);
}

void menuHeadA(QList<PopupEntry> &menu, bool childEntry)
{
    menuAdd(menu, "增加", 1134, true);
    menuAdd(menu, "复制增加", 1135);
    // The child-node entry 12 is added only when the caller asks for it.
    if (childEntry)
        menuAdd(menu, "增加子节点", 12);
    menuAdd(menu, "删除", 1137, true);
    menuAdd(menu, "删除名称为空的记录", 1138);
    menuAdd(menu, "自定义排列顺序", 1155);
    menuAdd(menu, "提醒显示", 1156);
    menuAdd(menu, "重新编码", 1159);
    menuAdd(menu, "发送Email", 1149);
    menuDisplayEntries(menu);
}

QList<PopupEntry> menuCheckData(bool withContacts)
{
    QList<PopupEntry> sub;
    menuAdd(sub, "编码相同", 1152);
    menuAdd(sub, "名称相同", 1146);
    // The phone, email and company duplicate checks are offered only to the caller that passes
    // true, which is soft id 3.
    if (withContacts) {
        menuAdd(sub, "手机相同", 1147);
        menuAdd(sub, "邮件相同", 1148);
        menuAdd(sub, "公司相同", 1153);
    }
    return sub;
}

void menuListHead(QList<PopupEntry> &m, const PopupContext &c)
{
    const int soft = c.softId;
    // Soft id 0 adds no head entries. Kind 1 still appends its common entries after this.
    if (soft == 0)
        return;
    // Soft ids 2 and 2082 take the A head without the child entry. Any soft id not matched below
    // falls to the A head with the child entry when a tree is shown.
    if (soft == 2 || soft == 2082) {
        menuHeadA(m, false);
    } else if (soft == 3) {
        menuAdd(m, "会员卡挂失", 20031);
        menuAdd(m, "取消挂失", 20032);
        menuAdd(m, "会员卡换卡", 20033);
        menuAdd(m, "增加", 1134, true);
        menuAdd(m, "复制增加", 1135);
        menuAdd(m, "删除", 1137);
        menuAdd(m, "自定义排列顺序", 1155);
        m.append({QStringLiteral("检查数据"), 1139, false, menuCheckData(true)});
        menuAdd(m, "提醒显示", 1156);
        menuAdd(m, "重新编码", 1159, true);
        menuAdd(m, "给选定用户发送Email", 1149, true);
        menuDisplayEntries(m);
    } else if (soft == 4 || soft == 82) {
        menuAdd(m, "增加", 1134, true);
        menuAdd(m, "复制增加", 1135);
        // The child-contract entry reuses id 12, so it runs the same row as "增加子节点".
        if (c.showTree != 0)
            menuAdd(m, "增加子合同", 12);
        menuAdd(m, "删除", 1137, true);
        menuAdd(m, "删除名称为空的记录", 1138);
        menuAdd(m, "自定义排列顺序", 1155);
        menuAdd(m, "显示隐藏列", 1142, true);
        menuAdd(m, "显示隐藏属性", 1158);
        menuAdd(m, "发送通知信息", 1901, true);
    } else if (IsAssetListSoftId(soft)) {
        menuAdd(m, "新增资产", 1134, true);
        menuAdd(m, "复制增加", 1135);
        menuAdd(m, "删除", 1137);
        menuAdd(m, "自定义排列顺序", 1155);
        m.append({QStringLiteral("检查数据"), 1139, false, menuCheckData(false)});
        menuAdd(m, "资产清理", 1151);
        menuAdd(m, "重新编码", 1159);
        menuAdd(m, "显示隐藏列", 1142, true);
        menuAdd(m, "显示隐藏属性", 1158);
        menuAdd(m, "查看折旧信息", 1154);
        menuAdd(m, "资产拆分", 1855);
        menuAdd(m, "自动报废", 1467, true);
        // The daily-rent entry appears only with product entries on and product soft id 89.
        if (c.productEntries && c.productSoftId == 89)
            menuAdd(m, "自动计算日租金", 1468, true);
        // This submenu entry has id 0 and the flag true, and its children are the asset-business
        // entries.
        m.append({QStringLiteral("资产业务"), 0, true, AssetBusinessEntries()});
    } else {
        menuHeadA(m, c.showTree != 0);
    }
}

} // namespace

bool IsAssetListSoftId(int softId)
{
    // These soft ids select the asset head in menuListHead.
    return softId == 5 || softId == 6 || softId == 35 || softId == 36 || softId == 38 || softId == 89 || softId == 95;
}

QList<PopupEntry> AssetBusinessEntries()
{
    QList<PopupEntry> m;
    menuAdd(m, "设备出库记录", 1861);
    menuAdd(m, "项目设备出库", 1862);
    menuAdd(m, "设备归还记录", 1864);
    menuAdd(m, "借用记录", 1860);
    menuAdd(m, "设备调拨", 1863, true);
    menuAdd(m, "我的调拨", 1866);
    menuAdd(m, "变动记录", 1867);
    menuAdd(m, "维修记录", 1868, true);
    menuAdd(m, "资产报废单", 1865, true);
    menuAdd(m, "报废资产", 1869);
    // Entry 1206 is the one that keeps its own row with no owner and no target in the command
    // table.
    menuAdd(m, "资产计提", 1206, true);
    menuAdd(m, "折旧明细表", 1870);
    return m;
}

// Kinds 0, 1, 2, 5, 6, 7, 8, 9 and 10 build menus. Any other kind returns an empty list.
QList<PopupEntry> PopupMenuEntries(int kind, const PopupContext &c)
{
    QList<PopupEntry> m;
    switch (kind) {
    case 0:
        menuAdd(m, "增加分组", 1035);
        menuAdd(m, "增加子分组", 1036);
        menuAdd(m, "删除分组", 1037);
        menuAdd(m, "重命名分组", 1038);
        menuAdd(m, "修改分组名称", 1050);
        menuAdd(m, "分组上移", 1041, true);
        menuAdd(m, "分组下移", 1042);
        menuAdd(m, "分组升级", 1045);
        menuAdd(m, "分组降级", 1046);
        menuAdd(m, "查看权限设置", 1034, true);
        // The entry screen of the group, or of the group with its subgroups (the chosen groups).
        menuAdd(m, "设置分组录入界面", 1903, true);
        menuAdd(m, "设置选定分组录入界面", 1904);
        break;
    case 1: {
        menuListHead(m, c);
        // The pinyin entry is left out only when product entries are on and the product soft id is
        // 38.
        if (!c.productEntries || c.productSoftId != 38)
            menuAdd(m, "生成拼音码", 1092);
        menuAdd(m, "导出选定字段", 2);
        menuAdd(m, "按照当前排序生产新序号", 3);
        menuAdd(m, "查找编码相同", 9, true);
        menuAdd(m, "查找条形码相同", 11);
        menuAdd(m, "查找名称相同", 10);
        // The table name is lowered first, so the comparison ignores case.
        const QString table = c.tableName.toLower();
        if (table == QLatin1String("rs_employee") || table == QLatin1String("ht_zwb"))
            menuAdd(m, "自动计算", 1515, true);
        menuAdd(m, "批量修改", -2, true);
        // A column index of 0 or less means there is no file-path column, so no attachment entry
        // is added.
        if (c.filePathColumn > 0)
            menuAdd(m, "查看附件", 13, true);
        // 1829 is captioned differently here and under grid type 5301. Only one grid type holds at
        // a time, so at most one of the two is added.
        if (c.productEntries && c.gridType == 5101 && c.productSoftId == 95)
            menuAdd(m, "自动生成附属设备", 1829, true);
        if (c.gridType == 5121 && c.showTree == 1)
            menuAdd(m, "增加子节点", 12);
        if (c.gridType == 5301)
            menuAdd(m, "自动生成资产明细", 1829, true);
        break;
    }
    case 2:
        // Without a shown tab there is nothing to act on: no menu.
        if (c.tabGridType < 0)
            break;
        menuAdd(m, "增加", 1124);
        menuAdd(m, "删除", 1126);
        menuAdd(m, "查看", 1131);
        menuAdd(m, "导出", 1129, true);
        menuAdd(m, "显示隐藏列", 1127, true);
        menuAdd(m, "设置自定义排列顺序", 20, true);
        if (c.tabGridType == 6005)
            menuAdd(m, "拷贝属性到选定主表内容", 14);
        if (c.tabGridType == 6021 || c.tabGridType == 6025)
            menuAdd(m, "执行此计划", 1044, true);
        break;
    case 5:
        menuAdd(m, "选择插入", 1145);
        menuAdd(m, "显示隐藏列", 1142);
        break;
    case 6:
        menuAdd(m, "属性页显示设置", 1150);
        break;
    case 7:
        // The menu caption is separate from the table's caption for 1125. The menu shows the
        // rename caption, but the row and its guards stay the same.
        menuAdd(m, "重命名文件", 1125);
        break;
    case 8:
        menuAdd(m, "导航显示设置", 1123);
        break;
    case 9:
        menuAdd(m, "显示隐藏列", -3);
        break;
    case 10:
        menuAdd(m, "增加", 1124);
        menuAdd(m, "删除", 1126);
        menuAdd(m, "查看", 1131);
        menuAdd(m, "导出", 1129, true);
        menuAdd(m, "显示隐藏列", 7, true);
        break;
    default:
        break;
    }
    return m;
}

void SetBrowserOpener(const QString &target, BrowserOpener opener)
{
    // An empty opener removes the registration. A non-empty one replaces any earlier opener for
    // the same target.
    if (opener)
        openers().insert(target, std::move(opener));
    else
        openers().remove(target);
}

BrowserOpener GetBrowserOpener(const QString &target)
{
    // Returns an empty function when nothing is registered under the target.
    return openers().value(target);
}

void ResetBrowserOpenersForTests()
{
    openers().clear();
}

bool CallOpener(const BrowserCommand &row, void *window, int mode, const QVariantList &args)
{
    // The row's target is read as Latin-1. A row with an empty target, such as 1206, finds a
    // handler only if one is registered under the empty name. Otherwise it shows the not-provided
    // notice with its caption and returns false.
    if (const BrowserOpener opener = GetBrowserOpener(QString::fromLatin1(row.target))) {
        OpenerCall call;
        call.row = &row;
        call.window = window;
        call.mode = mode;
        call.args = args;
        return opener(call);
    }
    // The caption is decoded as UTF-8 because the table's captions are UTF-8 literals.
    mdlSystem::ShowNotProvided(QString::fromUtf8(row.caption));
    return false;
}

} // namespace lwrecords
