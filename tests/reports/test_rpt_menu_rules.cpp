// The report window's menu and filter-row rules without a window: which pop-up items show, in which order
// and with which separators; the group table, picker and button of a filter row; the own-name lock; the
// address text of a dictionary node and the tables of the typed-name look-up.
#include "reports/RptRules.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlRptRules;

// Writes each item as its id, with a leading "|" when a separator comes before it, joined by
// spaces; for example, a separator before 1041 followed by 1042 gives "|1041 1042".
QString menuText(const QList<RptMenuItem> &items)
{
    QStringList out;
    for (const RptMenuItem &i : items)
        out << (i.separator ? QStringLiteral("|") : QString()) + QString::number(i.id);
    return out.join(QLatin1Char(' '));
}

// Only debug value 1 adds the three items 1035–1037 ahead of 1038; values 0 and 2 give the same
// shorter menu.
TEST(RptMenuRules, CatalogueMenuByDebugMode)
{
    const struct {
        int debug;
        const char *items;
    } cases[] = {
        {1, "1035 1036 1037 1038 |1041 1042 |8 7 1048 |13 14"},
        {0, "1038 |1041 1042 |8 7 1048 |13 14"},
        {2, "1038 |1041 1042 |8 7 1048 |13 14"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.debug);
        EXPECT_EQ(menuText(CatalogueMenuItems(c.debug)), QString::fromLatin1(c.items));
    }
    // The first item of the short menu is 1038, so this checks its caption.
    EXPECT_EQ(CatalogueMenuItems(0).first().caption, QStringLiteral("修改报表名称"));
}

// A filePathCol of -1 means the layout has no file column. Item 17 is expected only when that
// column's index is above zero.
TEST(RptMenuRules, GridMenuByReportAndFileColumn)
{
    const struct {
        int anlyId, filePathCol;
        const char *items;
    } cases[] = {
        {6043, -1, "|1 15 |12 11 1155"}, // the plan's command between the layout and the layout file
        {6046, -1, "|1 |12 11 1155"}, // no command of its own
        {6053, 2, "|1 16 |12 11 1155 17"}, // a file column after the first
        {1, 0, "|1 |12 11 1155"}, // the file column first: no file to open
        {1, 1, "|1 |12 11 1155 17"},       {202, -1, "|1 2 |12 11 1155"},  {310, -1, "|1 2 |12 11 1155"},
        {519, -1, "|1 19 |12 11 1155"},    {2417, -1, "|1 9 |12 11 1155"}, {6065, -1, "|1 18 |12 11 1155"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.anlyId);
        EXPECT_EQ(menuText(GridMenuItems(c.anlyId, c.filePathCol)), QString::fromLatin1(c.items));
    }
    // Index 1 is the report's own command, which follows the separator-led item 1.
    EXPECT_EQ(GridMenuItems(6043, -1).at(1).caption, QStringLiteral("执行维修计划"));
}

// With an empty current table the caption's words choose the group table, and the default is
// Pub_CJGroup. With a non-empty current table that table is returned unchanged.
TEST(RptMenuRules, FilterGroupTableFromCaptions)
{
    const struct {
        const char *current, *caption, *table;
    } cases[] = {
        {"", "客户名称", "Pub_CusGroup"},
        {"", "供应商", "Pub_VenGroup"},
        {"", "商品分类", "Pub_CJGroup"},
        {"", "合同类别", "HT_Group"},
        {"", "客户商品", "Pub_CJGroup"}, // the later test wins
        {"", "供应商合同", "HT_Group"},
        {"", "部门", "Pub_CJGroup"}, // none of the words
        {"Pub_CusGroup", "合同类别", "Pub_CusGroup"}, // once set it stays
        {"Equip_Group", "客户", "Equip_Group"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // The current table names are ASCII and go through fromLatin1. The captions hold Chinese
        // text, so they must go through fromUtf8.
        EXPECT_EQ(FilterGroupTable(QString::fromLatin1(c.current), QString::fromUtf8(c.caption)),
                  QString::fromLatin1(c.table));
    }
}

// Keys are matched without regard to case ("clcode", "CLName"). In every case here the button
// shows exactly when a picker other than None is chosen.
TEST(RptMenuRules, FilterPickersAndButtons)
{
    const struct {
        const char *key;
        RptPicker picker;
        bool button;
    } cases[] = {
        {"clcode", RptPicker::Goods, true},    {"CLName", RptPicker::Goods, true},
        {"vender", RptPicker::Vender, true},   {"customer", RptPicker::Customer, true},
        {"xmname", RptPicker::Project, true},  {"groupid", RptPicker::Group, true},
        {"address", RptPicker::Address, true}, {"projname", RptPicker::Project, true},
        {"groupname", RptPicker::Group, true}, {"department", RptPicker::None, false},
        {"empman", RptPicker::None, false},    {"", RptPicker::None, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PickerOfFilterKey(QString::fromLatin1(c.key)), c.picker);
        EXPECT_EQ(FilterHasButton(QString::fromLatin1(c.key)), c.button);
    }
}

// The key must equal "EmpMan" in any case, and "EmpManEx" does not count. In these cases only
// reports 305, 306, 317 and 318 lock it, and only for a non-admin.
TEST(RptMenuRules, OwnNameLockOnThePersonalReports)
{
    const struct {
        const char *key;
        int anlyId;
        bool admin, locked;
    } cases[] = {
        {"EmpMan", 305, false, true},   {"empman", 306, false, true},    {"EMPMAN", 317, false, true},
        {"EmpMan", 318, false, true},   {"EmpMan", 318, true, false},    {"EmpMan", 307, false, false},
        {"BillMan", 305, false, false}, {"EmpManEx", 305, false, false},
    };
    for (const auto &c : cases) {
        // Several cases share a key, so the trace carries all three inputs to tell them apart.
        SCOPED_TRACE(testing::Message() << c.key << " " << c.anlyId << " " << c.admin);
        EXPECT_EQ(FilterLockedToOwnName(QString::fromLatin1(c.key), c.anlyId, c.admin), c.locked);
    }
}

// The address text drops the part up to the first "|" only when a bar is present. "上海" stays
// whole, while "|" and "" both give empty text.
TEST(RptMenuRules, AddressAndLookupTables)
{
    const struct {
        const char *node, *text;
    } addresses[] = {{"01|北京|朝阳", "北京|朝阳"}, {"上海", "上海"}, {"|", ""}, {"", ""}};
    for (const auto &a : addresses) {
        SCOPED_TRACE(a.node);
        EXPECT_EQ(AddressOfNode(QString::fromUtf8(a.node)), QString::fromUtf8(a.text));
    }
    // The look-up key ignores case and yields the list table with its group table. The goods-name
    // key yields no value.
    EXPECT_EQ(NameLookupTables(QStringLiteral("Customer")),
              (std::pair{QStringLiteral("Pub_Customer"), QStringLiteral("Pub_CusGroup")}));
    EXPECT_EQ(NameLookupTables(QStringLiteral("vender")),
              (std::pair{QStringLiteral("Pub_Vender"), QStringLiteral("Pub_VenGroup")}));
    EXPECT_FALSE(NameLookupTables(QStringLiteral("CLName")).has_value());
}

} // namespace
