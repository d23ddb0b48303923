// mdlNav: the one table of the commands that the command panels hand to the dispatcher.
#include "shell/mdlNavDispatch.h"

#include <QHash>

namespace mdlNav {

namespace {

using S = NavStep;
using Steps = std::array<NavStep, 4>;

constexpr NavEntry recordList(int id, const char *caption, NavList list, int number, Steps steps, bool shared,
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

constexpr NavEntry approvalList(int id, const char *caption, int state, int kind)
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

constexpr NavEntry typeListList(int id, const char *caption, int typeListId, bool showProp)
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

constexpr NavEntry newBill(int id, const char *caption, int billType)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::NewBill;
    e.caption = caption;
    e.shared = false;
    e.number = billType;
    return e;
}

constexpr NavEntry billFinder(int id, const char *caption, int checkId, int billType, int mode)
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

constexpr NavEntry goods(int id, const char *caption)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Goods;
    e.caption = caption;
    return e;
}

constexpr NavEntry report(int id, const char *caption, int reportId, const char *table, const char *indexList,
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

constexpr NavEntry codeList(int id, const char *caption, int checkId, const char *nodeKey, const char *table,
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

constexpr NavEntry groupDetail(int id, const char *caption, int typeListId, const char *database, int setParm)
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

constexpr NavEntry addRecord(int id, const char *caption, int parentValue, int gridType, const char *table,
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

constexpr NavEntry settings(int id, const char *caption, int checkId, bool modal, const char *target, int number,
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

constexpr NavEntry panel(int id, const char *title, int page)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Panel;
    e.caption = title;
    e.number = page;
    e.text = title;
    return e;
}

constexpr NavEntry program(int id, const char *caption, const char *key, bool fallsBack, bool saysMissing)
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

constexpr NavEntry sharedFolder(int id, const char *caption)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::SharedFolder;
    e.caption = caption;
    return e;
}

constexpr NavEntry reserved(int id)
{
    NavEntry e;
    e.id = id;
    e.family = NavFamily::Reserved;
    return e;
}

// clang-format off
constexpr std::array<NavEntry, 197> kNavTable = {{
    recordList(1220, "项目资料", NavList::TblList, 4139, {S::MsgId, S::ShowNavOn}, true, 0, 0),
    recordList(1242, "客户管理", NavList::Module, 2, {S::ShowPropOffIfHide, S::MsgId, S::PropId}, false, 2, 0),
    recordList(1243, "供应商", NavList::Module, 1, {S::PropId, S::ShowPropOffIfHide, S::MsgId}, false, 1, 0),
    recordList(1244, "人事管理", NavList::Module, 7, {S::MsgId, S::ShowPropOff}, true, 0, 0),
    recordList(1310, "员工资料", NavList::TblList, 7016, {S::MsgId}, true, 0, 0),
    recordList(1311, "人事调动", NavList::TblList, 7020, {S::MsgId}, true, 0, 0),
    recordList(1312, "员工档案", NavList::Module, 7, {S::MsgId, S::ShowPropOn}, true, 0, 0),
    recordList(1313, "考勤记录", NavList::TblList, 7019, {S::MsgId}, true, 0, 0),
    recordList(1314, "劳动合同", NavList::TblList, 7021, {S::MsgId}, true, 0, 0),
    recordList(1315, "培训记录", NavList::TblList, 7018, {S::MsgId}, true, 0, 0),
    recordList(1316, "职务资料", NavList::TypeList, 71, {S::MsgId}, true, 0, 0),
    recordList(1432, "项目合同", NavList::TblList, 8164, {S::MsgId, S::ShowPropOn, S::ShowNavOn}, false, 0, 1711),
    recordList(1470, "合同管理", NavList::TypeList, 402, {S::MsgId}, true, 0, 1476),
    recordList(1476, "合同管理", NavList::TypeList, 402, {S::MsgId}, true, 0, 0),
    recordList(1477, "工程项目", NavList::TypeList, 401, {S::MsgId}, true, 0, 0),
    recordList(1479, "合同收款", NavList::TypeList, 404, {S::MsgId}, true, 0, 0),
    recordList(1491, "合同", NavList::Module, 82, {S::ShowPropOn, S::MsgId}, true, 0, 0),
    recordList(1493, "合同结算", NavList::TypeList, 406, {S::MsgId}, true, 0, 0),
    recordList(1495, "合同付款", NavList::TypeList, 403, {S::MsgId}, true, 0, 0),
    recordList(1704, "会员管理", NavList::Module, 3, {S::MsgId}, true, 0, 0),
    recordList(1714, "资产管理", NavList::Module, 5, {S::MsgId}, true, 0, 0),
    recordList(8111, "资料列表", NavList::TypeList, 8111, {S::MsgId}, true, 0, 0),
    approvalList(1431, "待审批", 1, 0),
    approvalList(1434, "我的申请", 0, 1),
    approvalList(1435, "已审批", 0, 2),
    typeListList(1206, "资料档案", 610, true),
    typeListList(1497, "合同文档", 414, false),
    typeListList(1503, "分包计划", 407, false),
    typeListList(1504, "分析报告", 408, false),
    typeListList(1506, "工程会议", 409, false),
    typeListList(1507, "设计申请", 410, false),
    typeListList(1508, "合同收款", 404, false),
    typeListList(1509, "施工方案", 411, false),
    typeListList(1510, "工序表", 412, false),
    typeListList(1511, "工期计划", 413, false),
    typeListList(1513, "工程总结", 416, false),
    typeListList(1514, "竣工资料", 417, false),
    typeListList(1610, "评审资料", 78, false),
    typeListList(1806, "设备资料", 415, false),
    newBill(1047, "其他入库单", 52),
    newBill(1049, "调价单", 54),
    newBill(1051, "单仓出入单", 55),
    newBill(1056, "采购收货单", 31),
    newBill(1063, "资金收入单", 61),
    newBill(1064, "账户转账单", 62),
    newBill(1079, "其他入库单", 35),
    newBill(1080, "采购退货单", 33),
    newBill(1081, "盘盈入库单", 36),
    newBill(1082, "付款单", 71),
    newBill(1083, "销售订单", 2),
    newBill(1084, "销售出库单", 41),
    newBill(1085, "收款单", 81),
    newBill(1086, "销售退货单", 42),
    newBill(1087, "其他出库单", 43),
    newBill(1088, "盘亏出库单", 45),
    newBill(1089, "委托出库单", 44),
    newBill(1090, "领料出库单", 51),
    newBill(1091, "退料入库单", 53),
    newBill(1092, "组装拆卸单", 58),
    newBill(1094, "调拨单", 57),
    newBill(1095, "资金支出单", 63),
    newBill(1221, "采购订单", 1),
    newBill(1268, "费用单", 64),
    newBill(1381, "采购收货单", 31),
    newBill(1382, "盘点单", 56),
    newBill(1400, "设备验收单", 4881),
    newBill(1401, "设备移交单", 4871),
    newBill(1402, "设备领用单", 4841),
    newBill(1403, "设备申购单", 4831),
    newBill(1474, "物料需求单", 7),
    newBill(1475, "物料退回单", 8),
    newBill(1485, "采购申请单", 6),
    newBill(1601, "维修申请单", 2453),
    newBill(1602, "资产调拨单", 3651),
    newBill(1603, "生产需求单", 5),
    newBill(1604, "询价单", 3),
    newBill(1605, "材料需求单", 4),
    newBill(1611, "评审单", 9),
    newBill(1612, "付款申请单", 101),
    newBill(1613, "报价单", 10),
    billFinder(1076, "单据查询", 0, 0, 0),
    billFinder(1404, "应收款", 0, 41, 1),
    billFinder(1405, "应付款", 0, 31, 1),
    billFinder(1473, "合同审批", 0, 0, 2),
    billFinder(1606, "评审单查询", 0, 9, 3),
    billFinder(1607, "物料需求查询", 1474, 7, 3),
    billFinder(1608, "材料需求查询", 1605, 4, 3),
    billFinder(1609, "采购订单查询", 1221, 1, 3),
    goods(1245, "商品资料"),
    report(1077, "统计报表", -1, "AnlyList", "RptStrIndex", true, 0),
    report(1237, "分析报表一", 1, "AnlyListEx", "RptStrIndex", true, 0),
    report(1238, "分析报表二", 2, "AnlyListEx", "RptStrIndex", true, 0),
    report(1239, "分析报表三", 3, "AnlyListEx", "RptStrIndex", true, 0),
    report(1240, "分析报表五", 5, "AnlyListEx", "RptStrIndex", true, 0),
    report(1309, "报表统计", 2, "AnlyList", "RptStrIndex", true, 0),
    report(1418, "资产报表", 74, "AnlyList", "RptStrIndex", false, 0),
    report(1656, "查询分析", 315, "AnlyList", "", false, 1),
    codeList(1067, "代码设置", 0, "82K", "Pub_TypeDetail", false, false),
    codeList(1071, "银行账户", 0, "Bank", "Pub_TypeDetail", true, false),
    codeList(1246, "代码设置", 0, "@wParam", "Pub_TypeDetail", false, false),
    codeList(1295, "代码类别", 1246, "71K", "Pub_TypeDetail", true, false),
    codeList(1296, "变动类型", 1246, "72K", "Pub_TypeDetail", true, false),
    codeList(1297, "代码类别", 0, "83K", "Pub_TypeDetail", true, false),
    codeList(1298, "代码类别", 0, "81K", "Pub_TypeDetail", true, false),
    codeList(1317, "工资项目", 0, "131K", "GZ_GZSZ", false, false),
    codeList(1406, "代码设置", 0, "82K", "Pub_TypeDetail", false, false),
    codeList(1409, "代码设置", 0, "141K", "Pub_TypeDetail", false, false),
    codeList(1410, "代码设置", 0, "142K", "Pub_TypeDetail", false, false),
    codeList(1416, "代码设置", 0, "123K", "Pub_TypeDetail", false, false),
    codeList(1417, "代码设置", 0, "124K", "Pub_TypeDetail", false, false),
    codeList(1500, "代码设置", 0, "197K", "Pub_TypeDetail", false, true),
    codeList(1516, "自定义项一", 0, "@Custom1", "Pub_TypeDetail", false, false),
    codeList(1517, "自定义项二", 0, "@Custom2", "Pub_TypeDetail", false, false),
    codeList(1518, "自定义项三", 0, "@Custom3", "Pub_TypeDetail", false, false),
    groupDetail(1218, "流程设置", 79, "", 0),
    groupDetail(1303, "分类设置", 21, "", 0),
    groupDetail(1355, "分类设置", 27, "", 0),
    groupDetail(1357, "分类设置", 30, "gDbSys", 1),
    addRecord(1478, "设计申请单", 0, 4088, "HT_SJSQD", "", 1507),
    addRecord(1486, "分析报告", 0, 4072, "HT_FJ_ANLY", "HTB", 1504),
    addRecord(1487, "工期计划", 0, 4074, "HT_FJ_GQX", "HTB", 1511),
    addRecord(1488, "施工方案", 0, 4076, "HT_FJ_SGFA", "HTB", 1509),
    addRecord(1492, "工序表", 0, 4073, "HT_FJ_GXB", "HTB", 1510),
    addRecord(1494, "答疑清单", 0, 4078, "HT_FJ_DSQD", "HTB", 0),
    addRecord(1498, "工程总结", 0, 4080, "HT_FJ_GCZJ", "HTB", 1513),
    addRecord(1499, "工程会议", 0, 4081, "HT_FJ_GSHY", "HTB", 1506),
    addRecord(1501, "新增合同", 0, 4048, "HTB", "HT_Group", 1491),
    addRecord(1502, "分包计划", 0, 4087, "HT_FBJH", "HTB", 1503),
    addRecord(1505, "会议纪要", -1, 4081, "HT_FJ_GSHY", "HTB", 1506),
    addRecord(1512, "补充合同", -3, 4104, "HTB", "HTB", 1491),
    addRecord(1804, "设备出库", 0, 6027, "Equip_IOM", "", 0),
    addRecord(1805, "设备归还", 0, 6073, "Equip_IOM", "", 0),
    settings(1031, "操作日志", 0, false, "dlgSysLog", 110, ""),
    settings(1073, "操作员管理", 0, true, "dlgPerm", 0, ""),
    settings(1186, "备份数据", 0, false, "mdlSystem.ShowBackRestore", 0, ""),
    settings(1187, "恢复数据", 0, false, "mdlSystem.ShowBackRestore", 1, ""),
    settings(1247, "备份数据", 0, false, "mdlSystem.ShowBackRestore", 0, ""),
    settings(1248, "恢复数据", 0, false, "mdlSystem.ShowBackRestore", 1, ""),
    settings(1249, "权限", 1249, false, "dlgPerm", 0, ""),
    settings(1266, "选项", 0, false, "dlgSysSet", 0, "01K"),
    settings(1292, "密码", 0, true, "dlgPwd", 0, ""),
    settings(1293, "日志", 0, false, "dlgSysLog", 110, ""),
    settings(1294, "单位资料", 0, false, "dlgSysInfo", 0, ""),
    settings(1308, "工资向导", 0, false, "dlgWzdGZ", 1, ""),
    settings(1906, "系统锁定", 0, false, "mdlSystem.ProcSysLock", 0, ""),
    panel(1175, "物资管理", 16),
    panel(1826, "物资管理", 18),
    program(2, "物资管理程序", "materials", false, true),
    program(3, "协同办公程序", "office", false, true),
    program(1711, "项目合同", "contracts", true, false),
    program(1712, "酒店管理", "hotel", false, false),
    program(1713, "餐饮管理", "catering", false, false),
    sharedFolder(1419, "共享资源"),
    reserved(1219), reserved(1433), reserved(1540), reserved(1541), reserved(1542), reserved(1543),
    reserved(1544), reserved(1545), reserved(1546), reserved(1547), reserved(1548), reserved(1549),
    reserved(1550), reserved(1619), reserved(1623), reserved(1625), reserved(1811), reserved(1812),
    reserved(1813), reserved(1814), reserved(1815), reserved(1816), reserved(1817), reserved(1818),
    reserved(1819), reserved(1820), reserved(1821), reserved(1822), reserved(1823), reserved(1824),
    reserved(1825), reserved(1827), reserved(1828), reserved(1830), reserved(1831), reserved(1832),
    reserved(1833), reserved(1841), reserved(1842), reserved(1851), reserved(1852), reserved(1853),
    reserved(1854), reserved(1855),
}};
// clang-format on

} // namespace

const std::array<NavEntry, 197> &DispatchTable()
{
    return kNavTable;
}

const NavEntry *FindEntry(int id)
{
    static const QHash<int, const NavEntry *> byId = [] {
        QHash<int, const NavEntry *> h;
        for (const NavEntry &e : kNavTable)
            h.insert(e.id, &e);
        return h;
    }();
    return byId.value(id, nullptr);
}

} // namespace mdlNav
