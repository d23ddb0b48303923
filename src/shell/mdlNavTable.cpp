// mdlNav: the one table of the commands that the command panels hand to the dispatcher.
#include "shell/mdlNavDispatch.h"

#include <QHash>

namespace mdlNav {

namespace {

using TblStep = NavStep;
using TblSteps = std::array<NavStep, 4>;

// Fills a RecordList entry. list, number, number2, msgId and steps are stored as given, and shared
// is set explicitly; every other field keeps what a default-constructed NavEntry holds. A steps
// list shorter than four, such as {TblStep::MsgId}, leaves the remaining slots value-initialized,
// which gives the NavStep whose value is zero.
constexpr NavEntry tblRecordList(int id, const char *caption, NavList list, int number, TblSteps steps, bool shared,
                              int number2, int msgId)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::RecordList;
    e.caption = caption;
    e.shared = shared;
    e.list = list;
    e.number = number;
    e.number2 = number2;
    e.msgId = msgId;
    e.steps = steps;
    return e;
}

// A list of asset records (a DBTblList record type). msgId: the right the list's add, modify and delete
// check (the record type's own command where it has one, else the command's own id); checkId: a further
// right needed to open it (that of the matching new-record command), 0 none.
constexpr NavEntry tblAssetList(int id, const char *caption, int recordType, int msgId, int checkId)
{
    // Always a TblList entry with the single step MsgId, not shared and with number2 0; the record
    // type goes to number. Example: tblAssetList(1868, ..., 6003, 218038, 1208) gives id 1868,
    // number 6003, msgId 218038 and checkId 1208. By contrast, 1860 passes 0 for both msgId and
    // checkId.
    NavEntry e = tblRecordList(id, caption, NavList::TblList, recordType, {TblStep::MsgId}, false, 0, msgId);
    e.checkId = checkId;
    return e;
}

// A list of asset records whose table holds the records of other record types too (issues, project issues
// and returns in Equip_IOM): it shows only its own kind, the records numbered under its code prefix.
constexpr NavEntry tblAssetKindList(int id, const char *caption, int recordType, int msgId, int checkId)
{
    // Assigning the whole array replaces the single MsgId step with MsgId then OwnKind; the two
    // unused slots are value-initialized again. Everything else is what tblAssetList set. In the
    // table, 1861, 1862 and 1864 use this builder, with checkId 1804 or 1805, the ids of the
    // AddRecord entries for Equip_IOM.
    NavEntry e = tblAssetList(id, caption, recordType, msgId, checkId);
    e.steps = {TblStep::MsgId, TblStep::OwnKind};
    return e;
}

// Keeps the list state in number and the kind in number2, and sets no steps, msgId or checkId. The
// three table entries differ only in these: 1431 is state 1, kind 0; 1434 is state 0, kind 1; 1435
// is state 0, kind 2.
constexpr NavEntry tblApprovalList(int id, const char *caption, int state, int kind)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::ApprovalList;
    e.caption = caption;
    e.shared = false;
    e.list = NavList::TblList;
    e.number = state;
    e.number2 = kind;
    return e;
}

// number holds the type list id and flag says whether properties are shown. Unlike tblRecordList,
// this builder leaves shared at its default. In the table, 1206 is the only entry with flag true.
constexpr NavEntry tblTypeListList(int id, const char *caption, int typeListId, bool showProp)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::TypeListList;
    e.caption = caption;
    e.list = NavList::TypeList;
    e.number = typeListId;
    e.flag = showProp;
    return e;
}

// Keeps only the bill type, in number. Two command ids may open the same bill type, as 1056 and
// 1381 both do with 31; FindEntry keys on the command id, so both stay reachable.
constexpr NavEntry tblNewBill(int id, const char *caption, int billType)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::NewBill;
    e.caption = caption;
    e.shared = false;
    e.number = billType;
    return e;
}

// number holds the bill type and number2 the finder mode. checkId names a command whose right is
// also needed, or 0 for none. In the table, finders 1607, 1608 and 1609 check 1474, 1605 and 1221,
// the ids of the NewBill entries for their bill types (7, 4 and 1).
constexpr NavEntry tblBillFinder(int id, const char *caption, int checkId, int billType, int mode)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::BillFinder;
    e.caption = caption;
    e.checkId = checkId;
    e.number = billType;
    e.number2 = mode;
    return e;
}

// Holds nothing beyond id, caption and family.
constexpr NavEntry tblGoods(int id, const char *caption)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Goods;
    e.caption = caption;
    return e;
}

// Argument order differs from field order: reportId goes to number, setParm to number2, tree to
// flag, the table name to text and the index list to text2. Examples: 1077 passes reportId -1, and
// 1656 passes an empty index list with setParm 1, the only report entry that does.
constexpr NavEntry tblReport(int id, const char *caption, int reportId, const char *table, const char *indexList,
                          bool tree, int setParm)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Report;
    e.caption = caption;
    e.number = reportId;
    e.number2 = setParm;
    e.flag = tree;
    e.text = table;
    e.text2 = indexList;
    return e;
}

// nodeKey goes to text, the table to text2, tree to flag, and modal is kept as given. checkId
// names another command's right: 1295 and 1296 check 1246, the CodeList entry whose key is
// "@wParam". Keys are stored as written and not interpreted here.
constexpr NavEntry tblCodeList(int id, const char *caption, int checkId, const char *nodeKey, const char *table,
                            bool tree, bool modal)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::CodeList;
    e.caption = caption;
    e.checkId = checkId;
    e.modal = modal;
    e.flag = tree;
    e.text = nodeKey;
    e.text2 = table;
    return e;
}

// number holds the type list id, number2 setParm and text the database name. Three of the four
// table entries pass an empty name and setParm 0; 1357 passes "gDbSys" and 1.
constexpr NavEntry tblGroupDetail(int id, const char *caption, int typeListId, const char *database, int setParm)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::GroupDetail;
    e.caption = caption;
    e.number = typeListId;
    e.number2 = setParm;
    e.text = database;
    return e;
}

// Note the argument order: parentValue (third) lands in number2 and gridType (fourth) in number;
// permissionId goes to number3, table to text and tableGroup to text2. Example: tblAddRecord(1486,
// ..., 0, 4072, "HT_FJ_ANLY", "HTB", 1504) gives number 4072, number2 0 and number3 1504, the id
// of the TypeListList entry with the same caption. 1494, 1804 and 1805 pass permission 0.
constexpr NavEntry tblAddRecord(int id, const char *caption, int parentValue, int gridType, const char *table,
                             const char *tableGroup, int permissionId)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::AddRecord;
    e.caption = caption;
    e.shared = false;
    e.number = gridType;
    e.number2 = parentValue;
    e.number3 = permissionId;
    e.text = table;
    e.text2 = tableGroup;
    return e;
}

// target goes to text, the extra text to text2 and number as given. Entries may share a target and
// differ only in number, as 1186 (0) and 1187 (1) do. 1249 is the only entry whose checkId is its
// own id.
constexpr NavEntry tblSettings(int id, const char *caption, int checkId, bool modal, const char *target, int number,
                            const char *text2)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Settings;
    e.caption = caption;
    e.checkId = checkId;
    e.modal = modal;
    e.number = number;
    e.text = target;
    e.text2 = text2;
    return e;
}

// The title is both caption and text, and number holds the page. The table uses pages 16 and 18,
// the two pages registerNav in mdlNavPanel.cpp gives a command panel.
constexpr NavEntry tblPanel(int id, const char *title, int page)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Panel;
    e.caption = title;
    e.number = page;
    e.text = title;
    return e;
}

// saysMissing is stored as number2 1 or 0, fallsBack as flag and key as text. In the table, only
// 1711 falls back, and only 2 and 3 report a missing program.
constexpr NavEntry tblProgram(int id, const char *caption, const char *key, bool fallsBack, bool saysMissing)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Program;
    e.caption = caption;
    e.number2 = saysMissing ? 1 : 0;
    e.flag = fallsBack;
    e.text = key;
    return e;
}

constexpr NavEntry tblSharedFolder(int id, const char *caption)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::SharedFolder;
    e.caption = caption;
    return e;
}

// A reserved id has no caption or data. Listing it keeps the id in the table, so FindEntry returns
// an entry of family Reserved for it instead of nullptr.
constexpr NavEntry tblReserved(int id)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Reserved;
    return e;
}

// clang-format off
constexpr std::array<NavEntry, kDispatchEntries> kNavTable = {{
    tblRecordList(1220, "项目资料", NavList::TblList, 4139, {TblStep::MsgId, TblStep::ShowNavOn}, true, 0, 0),
    tblRecordList(1242, "客户管理", NavList::Module, 2, {TblStep::ShowPropOffIfHide, TblStep::MsgId, TblStep::PropId}, false, 2, 0),
    tblRecordList(1243, "供应商", NavList::Module, 1, {TblStep::PropId, TblStep::ShowPropOffIfHide, TblStep::MsgId}, false, 1, 0),
    tblRecordList(1244, "人事管理", NavList::Module, 7, {TblStep::MsgId, TblStep::ShowPropOff}, true, 0, 0),
    tblRecordList(1310, "员工资料", NavList::TblList, 7016, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1311, "人事调动", NavList::TblList, 7020, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1312, "员工档案", NavList::Module, 7, {TblStep::MsgId, TblStep::ShowPropOn}, true, 0, 0),
    tblRecordList(1313, "考勤记录", NavList::TblList, 7019, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1314, "劳动合同", NavList::TblList, 7021, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1315, "培训记录", NavList::TblList, 7018, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1316, "职务资料", NavList::TypeList, 71, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1432, "项目合同", NavList::TblList, 8164, {TblStep::MsgId, TblStep::ShowPropOn, TblStep::ShowNavOn}, false, 0, 1711),
    tblRecordList(1470, "合同管理", NavList::TypeList, 402, {TblStep::MsgId}, true, 0, 1476),
    tblRecordList(1476, "合同管理", NavList::TypeList, 402, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1477, "工程项目", NavList::TypeList, 401, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1479, "合同收款", NavList::TypeList, 404, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1491, "合同", NavList::Module, 82, {TblStep::ShowPropOn, TblStep::MsgId}, true, 0, 0),
    tblRecordList(1493, "合同结算", NavList::TypeList, 406, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1495, "合同付款", NavList::TypeList, 403, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1704, "会员管理", NavList::Module, 3, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(1714, "资产管理", NavList::Module, 5, {TblStep::MsgId}, true, 0, 0),
    tblRecordList(8111, "资料列表", NavList::TypeList, 8111, {TblStep::MsgId}, true, 0, 0),
    // The asset records that move or scrap assets, and the depreciation report: reached from the navigation
    // bar, the menu "资产" and the asset list's context menu and tool bar.
    tblAssetList(1860, "借用记录", 6010, 0, 0),
    tblAssetKindList(1861, "设备出库记录", 6027, 217338, 1804),
    tblAssetKindList(1862, "项目设备出库", 6038, 217338, 1804),
    tblAssetList(1863, "设备调拨", 6053, 0, 0),
    tblAssetKindList(1864, "设备归还记录", 6073, 221338, 1805),
    tblAssetList(1865, "资产报废单", 6074, 0, 1151),
    tblAssetList(1866, "我的调拨", 6082, 0, 0),
    tblAssetList(1867, "变动记录", 5107, 0, 0),
    tblAssetList(1868, "维修记录", 6003, 218038, 1208),
    tblAssetList(1869, "报废资产", 5010, 0, 1151),
    // Asset registrations pass an approval flow: the list of record type 5101, whose editor submits them.
    tblAssetList(1871, "资产登记", 5101, 1133, 0),
    // The lease units, whose state the daily recalculation keeps; the asset-item registrations (1829).
    tblAssetList(1872, "租赁单元", 4030, 0, 0),
    tblAssetList(1873, "资产明细登记", 5301, 1133, 0),
    tblReport(1870, "折旧明细表", 5026, "AnlyList", "RptStrIndex", true, 0),
    tblApprovalList(1431, "待审批", 1, 0),
    tblApprovalList(1434, "我的申请", 0, 1),
    tblApprovalList(1435, "已审批", 0, 2),
    tblTypeListList(1206, "资料档案", 610, true),
    tblTypeListList(1497, "合同文档", 414, false),
    tblTypeListList(1503, "分包计划", 407, false),
    tblTypeListList(1504, "分析报告", 408, false),
    tblTypeListList(1506, "工程会议", 409, false),
    tblTypeListList(1507, "设计申请", 410, false),
    tblTypeListList(1508, "合同收款", 404, false),
    tblTypeListList(1509, "施工方案", 411, false),
    tblTypeListList(1510, "工序表", 412, false),
    tblTypeListList(1511, "工期计划", 413, false),
    tblTypeListList(1513, "工程总结", 416, false),
    tblTypeListList(1514, "竣工资料", 417, false),
    tblTypeListList(1610, "评审资料", 78, false),
    tblTypeListList(1806, "设备资料", 415, false),
    tblNewBill(1047, "其他入库单", 52),
    tblNewBill(1049, "调价单", 54),
    tblNewBill(1051, "单仓出入单", 55),
    tblNewBill(1056, "采购收货单", 31),
    tblNewBill(1063, "资金收入单", 61),
    tblNewBill(1064, "账户转账单", 62),
    tblNewBill(1079, "其他入库单", 35),
    tblNewBill(1080, "采购退货单", 33),
    tblNewBill(1081, "盘盈入库单", 36),
    tblNewBill(1082, "付款单", 71),
    tblNewBill(1083, "销售订单", 2),
    tblNewBill(1084, "销售出库单", 41),
    tblNewBill(1085, "收款单", 81),
    tblNewBill(1086, "销售退货单", 42),
    tblNewBill(1087, "其他出库单", 43),
    tblNewBill(1088, "盘亏出库单", 45),
    tblNewBill(1089, "委托出库单", 44),
    tblNewBill(1090, "领料出库单", 51),
    tblNewBill(1091, "退料入库单", 53),
    tblNewBill(1092, "组装拆卸单", 58),
    tblNewBill(1094, "调拨单", 57),
    tblNewBill(1095, "资金支出单", 63),
    tblNewBill(1221, "采购订单", 1),
    tblNewBill(1268, "费用单", 64),
    tblNewBill(1381, "采购收货单", 31),
    tblNewBill(1382, "盘点单", 56),
    tblNewBill(1400, "设备验收单", 4881),
    tblNewBill(1401, "设备移交单", 4871),
    tblNewBill(1402, "设备领用单", 4841),
    tblNewBill(1403, "设备申购单", 4831),
    tblNewBill(1474, "物料需求单", 7),
    tblNewBill(1475, "物料退回单", 8),
    tblNewBill(1485, "采购申请单", 6),
    tblNewBill(1601, "维修申请单", 2453),
    tblNewBill(1602, "资产调拨单", 3651),
    tblNewBill(1603, "生产需求单", 5),
    tblNewBill(1604, "询价单", 3),
    tblNewBill(1605, "材料需求单", 4),
    tblNewBill(1611, "评审单", 9),
    tblNewBill(1612, "付款申请单", 101),
    tblNewBill(1613, "报价单", 10),
    tblBillFinder(1076, "单据查询", 0, 0, 0),
    tblBillFinder(1404, "应收款", 0, 41, 1),
    tblBillFinder(1405, "应付款", 0, 31, 1),
    tblBillFinder(1473, "合同审批", 0, 0, 2),
    tblBillFinder(1606, "评审单查询", 0, 9, 3),
    tblBillFinder(1607, "物料需求查询", 1474, 7, 3),
    tblBillFinder(1608, "材料需求查询", 1605, 4, 3),
    tblBillFinder(1609, "采购订单查询", 1221, 1, 3),
    tblGoods(1245, "商品资料"),
    tblReport(1077, "统计报表", -1, "AnlyList", "RptStrIndex", true, 0),
    tblReport(1237, "分析报表一", 1, "AnlyListEx", "RptStrIndex", true, 0),
    tblReport(1238, "分析报表二", 2, "AnlyListEx", "RptStrIndex", true, 0),
    tblReport(1239, "分析报表三", 3, "AnlyListEx", "RptStrIndex", true, 0),
    tblReport(1240, "分析报表五", 5, "AnlyListEx", "RptStrIndex", true, 0),
    tblReport(1309, "报表统计", 2, "AnlyList", "RptStrIndex", true, 0),
    tblReport(1418, "资产报表", 5212, "AnlyList", "RptStrIndex", false, 0),
    tblReport(1656, "查询分析", 315, "AnlyList", "", false, 1),
    tblCodeList(1067, "代码设置", 0, "82K", "Pub_TypeDetail", false, false),
    tblCodeList(1071, "银行账户", 0, "Bank", "Pub_TypeDetail", true, false),
    tblCodeList(1246, "代码设置", 0, "@wParam", "Pub_TypeDetail", false, false),
    tblCodeList(1295, "代码类别", 1246, "71K", "Pub_TypeDetail", true, false),
    tblCodeList(1296, "变动类型", 1246, "72K", "Pub_TypeDetail", true, false),
    tblCodeList(1297, "代码类别", 0, "83K", "Pub_TypeDetail", true, false),
    tblCodeList(1298, "代码类别", 0, "81K", "Pub_TypeDetail", true, false),
    tblCodeList(1317, "工资项目", 0, "131K", "GZ_GZSZ", false, false),
    tblCodeList(1406, "代码设置", 0, "82K", "Pub_TypeDetail", false, false),
    tblCodeList(1409, "代码设置", 0, "141K", "Pub_TypeDetail", false, false),
    tblCodeList(1410, "代码设置", 0, "142K", "Pub_TypeDetail", false, false),
    tblCodeList(1416, "代码设置", 0, "123K", "Pub_TypeDetail", false, false),
    tblCodeList(1417, "代码设置", 0, "124K", "Pub_TypeDetail", false, false),
    tblCodeList(1500, "代码设置", 0, "197K", "Pub_TypeDetail", false, true),
    tblCodeList(1516, "自定义项一", 0, "@Custom1", "Pub_TypeDetail", false, false),
    tblCodeList(1517, "自定义项二", 0, "@Custom2", "Pub_TypeDetail", false, false),
    tblCodeList(1518, "自定义项三", 0, "@Custom3", "Pub_TypeDetail", false, false),
    tblGroupDetail(1218, "流程设置", 79, "", 0),
    tblGroupDetail(1303, "分类设置", 21, "", 0),
    tblGroupDetail(1355, "分类设置", 27, "", 0),
    tblGroupDetail(1357, "分类设置", 30, "gDbSys", 1),
    tblAddRecord(1478, "设计申请单", 0, 4088, "HT_SJSQD", "", 1507),
    tblAddRecord(1486, "分析报告", 0, 4072, "HT_FJ_ANLY", "HTB", 1504),
    tblAddRecord(1487, "工期计划", 0, 4074, "HT_FJ_GQX", "HTB", 1511),
    tblAddRecord(1488, "施工方案", 0, 4076, "HT_FJ_SGFA", "HTB", 1509),
    tblAddRecord(1492, "工序表", 0, 4073, "HT_FJ_GXB", "HTB", 1510),
    tblAddRecord(1494, "答疑清单", 0, 4078, "HT_FJ_DSQD", "HTB", 0),
    tblAddRecord(1498, "工程总结", 0, 4080, "HT_FJ_GCZJ", "HTB", 1513),
    tblAddRecord(1499, "工程会议", 0, 4081, "HT_FJ_GSHY", "HTB", 1506),
    tblAddRecord(1501, "新增合同", 0, 4048, "HTB", "HT_Group", 1491),
    tblAddRecord(1502, "分包计划", 0, 4087, "HT_FBJH", "HTB", 1503),
    tblAddRecord(1505, "会议纪要", -1, 4081, "HT_FJ_GSHY", "HTB", 1506),
    tblAddRecord(1512, "补充合同", -3, 4104, "HTB", "HTB", 1491),
    tblAddRecord(1804, "设备出库", 0, 6027, "Equip_IOM", "", 0),
    tblAddRecord(1805, "设备归还", 0, 6073, "Equip_IOM", "", 0),
    tblSettings(1031, "操作日志", 0, false, "dlgSysLog", 110, ""),
    tblSettings(1073, "操作员管理", 0, true, "dlgPerm", 0, ""),
    tblSettings(1186, "备份数据", 0, false, "mdlSystem.ShowBackRestore", 0, ""),
    tblSettings(1187, "恢复数据", 0, false, "mdlSystem.ShowBackRestore", 1, ""),
    tblSettings(1247, "备份数据", 0, false, "mdlSystem.ShowBackRestore", 0, ""),
    tblSettings(1248, "恢复数据", 0, false, "mdlSystem.ShowBackRestore", 1, ""),
    tblSettings(1249, "权限", 1249, false, "dlgPerm", 0, ""),
    tblSettings(1266, "选项", 0, false, "dlgSysSet", 0, "01K"),
    tblSettings(1292, "密码", 0, true, "dlgPwd", 0, ""),
    tblSettings(1293, "日志", 0, false, "dlgSysLog", 110, ""),
    tblSettings(1294, "单位资料", 0, false, "dlgSysInfo", 0, ""),
    tblSettings(1308, "工资向导", 0, false, "dlgWzdGZ", 1, ""),
    tblSettings(1906, "系统锁定", 0, false, "mdlSystem.ProcSysLock", 0, ""),
    tblPanel(1175, "物资管理", 16),
    tblPanel(1826, "物资管理", 18),
    tblProgram(2, "物资管理程序", "materials", false, true),
    tblProgram(3, "协同办公程序", "office", false, true),
    tblProgram(1711, "项目合同", "contracts", true, false),
    tblSettings(1712, "酒店管理", 0, false, "dlgOrderMng", 0, ""),
    tblProgram(1713, "餐饮管理", "catering", false, false),
    tblSharedFolder(1419, "共享资源"),
    tblReserved(1219), tblReserved(1433), tblReserved(1540), tblReserved(1541), tblReserved(1542), tblReserved(1543),
    tblReserved(1544), tblReserved(1545), tblReserved(1546), tblReserved(1547), tblReserved(1548), tblReserved(1549),
    tblReserved(1550), tblReserved(1619), tblReserved(1623), tblReserved(1625), tblReserved(1811), tblReserved(1812),
    tblReserved(1813), tblReserved(1814), tblReserved(1815), tblReserved(1816), tblReserved(1817), tblReserved(1818),
    tblReserved(1819), tblReserved(1820), tblReserved(1821), tblReserved(1822), tblReserved(1823), tblReserved(1824),
    tblReserved(1825), tblReserved(1827), tblReserved(1828), tblReserved(1830), tblReserved(1831), tblReserved(1832),
    tblReserved(1833), tblReserved(1841), tblReserved(1842), tblReserved(1851), tblReserved(1852), tblReserved(1853),
    tblReserved(1854), tblReserved(1855),
}};
// clang-format on

} // namespace

// Returns the table itself, in its declared order. It has static storage, so the reference stays
// valid for the whole run.
const std::array<NavEntry, kDispatchEntries> &DispatchTable()
{
    return kNavTable;
}

// Looks a command id up in a hash built once, on the first call; C++ runs that initialization once
// even with concurrent callers. The hash holds pointers into kNavTable, which stay valid for the
// life of the program. An id that is neither listed nor reserved gives nullptr.
const NavEntry *FindEntry(int id)
{
    static const QHash<int, const NavEntry *> byId = [] {
        QHash<int, const NavEntry *> h;
        // QHash::insert replaces an existing key, so if an id were listed twice, the later entry
        // would win.
        for (const NavEntry &e : kNavTable)
            h.insert(e.id, &e);
        return h;
    }();
    return byId.value(id, nullptr);
}

} // namespace mdlNav
