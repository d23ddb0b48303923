// Next ids, dictionaries of the account set, the member-grade rule and the drop-down lists by field key.
#include "../users/AccountEnv.h"

#include "core/clsUnit.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "users/mdlSystemPerm.h"

#include <QComboBox>
#include <QDate>

#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture, so every test starts from a fresh AccountEnv and changes to
// globals or tables reach later tests only through the globals that tests set and reset
// themselves.
class Lists : public ::testing::Test {
protected:
    // ASSERT_TRUE here stops the test before its body runs when the account environment could not
    // be opened, so no case runs against a missing database.
    void SetUp() override { ASSERT_TRUE(env.ok()); }
    lwtest::AccountEnv env;
};

// Checks GetNextID, GetMaxID and GetMinID together on the same rows, where an empty field name
// reads the ID column, as the "5 and 9" case shows: IDs 5 and 9 give next 10, max 9, min 5.
TEST_F(Lists, NextLargestAndSmallestNumbers)
{
    // The table is created once and reused by every case; only the "missing table" case names a
    // table that was never created, and it is expected to behave like an empty one (next 1, max 0,
    // min 0).
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Ids (ID INTEGER PRIMARY KEY, Code TEXT, BillDate TEXT)")));
    // Each row string is split on '|' into id, code and date; the date part is always empty in
    // these cases.
    struct Case {
        const char *what;
        QStringList rows; // "id|code|date"
        const char *table;
        const char *field;
        // For text codes only the leading digits count: "12ab" reads as 12, giving next 13, while
        // "x9" reads as nothing, giving next 1 and max and min 0.
        int next, max, min;
    } cases[] = {
        {"empty table", {}, "T_Ids", "", 1, 0, 0},
        {"5 and 9", {"5|a|", "9|b|"}, "T_Ids", "", 10, 9, 5},
        {"negative", {"-3|a|", "4|b|"}, "T_Ids", "ID", 5, 4, -3},
        {"missing table", {}, "T_Nothing", "", 1, 0, 0},
        {"text 12 and letters", {"1|12ab|"}, "T_Ids", "Code", 13, 12, 12},
        {"text beginning with a letter", {"1|x9|"}, "T_Ids", "Code", 1, 0, 0},
        {"too large for a Long", {"2147483647|a|"}, "T_Ids", "", 0, 2147483647, 2147483647},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Rows from the previous case are removed first, so each case sees only its own rows.
        env.exec(QStringLiteral("Delete From T_Ids"));
        for (const QString &r : c.rows) {
            const QStringList p = r.split(QLatin1Char('|'));
            env.exec(QStringLiteral("Insert Into T_Ids (ID, Code, BillDate) Values (?, ?, ?)"), {p[0].toInt(), p[1], p[2]});
        }
        const QString table = QString::fromLatin1(c.table);
        const QString field = QString::fromLatin1(c.field);
        // At ID 2147483647 the next id is expected to be 0 rather than a wrapped negative number,
        // while max and min still report the stored value.
        EXPECT_EQ(mdlIndex::GetNextID(gDbAdo, table, field), c.next);
        EXPECT_EQ(mdlIndex::GetMaxID(gDbAdo, table, field), c.max);
        EXPECT_EQ(mdlIndex::GetMinID(gDbAdo, table, field), c.min);
    }
}

// GetNextIDByMonth counts only rows whose BillDate falls in the working year and month held in
// gCWYear and gCWMonth.
TEST_F(Lists, NextNumberOfTheMonth)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Cert (ID INTEGER PRIMARY KEY, CertOrderNo INTEGER, BillDate TEXT)")));
    env.exec(QStringLiteral("Insert Into T_Cert Values (1, 7, '2026-02-10'), (2, 3, '2026-03-05')"));
    // With March 2026 selected, only the row with CertOrderNo 3 counts, so the next number is 4;
    // the February row's 7 is ignored. April has no rows and starts again at 1.
    gCWYear = 2026;
    gCWMonth = 3;
    EXPECT_EQ(mdlIndex::GetNextIDByMonth(gDbAdo, QStringLiteral("T_Cert"), QStringLiteral("CertOrderNo")), 4);
    gCWMonth = 4;
    EXPECT_EQ(mdlIndex::GetNextIDByMonth(gDbAdo, QStringLiteral("T_Cert"), QStringLiteral("CertOrderNo")), 1);
    // The working period is reset so later tests do not inherit this month.
    gCWYear = 0;
    gCWMonth = 0;
}

TEST_F(Lists, IdByCode)
{
    // The SQL literal doubles the quote; the lookup below passes the plain O'Neil and must still
    // find ID -5. An unknown code and an unknown table both give 0.
    env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (-5, 'O''Neil', 'x')"));
    EXPECT_EQ(mdlSystem::GetIDByCode(QStringLiteral("O'Neil"), QStringLiteral("Pub_TypeList")), -5);
    EXPECT_EQ(mdlSystem::GetIDByCode(QStringLiteral("nothing"), QStringLiteral("Pub_TypeList")), 0);
    EXPECT_EQ(mdlSystem::GetIDByCode(QStringLiteral("x"), QStringLiteral("No_Table")), 0);
}

// InitSysComboList reads DBVer from Sys_DBInfo into gDBVer and rebuilds gDicTypeList from
// Pub_TypeList, keyed case-insensitively by Code.
TEST_F(Lists, DropDownDefinitions)
{
    env.exec(QStringLiteral("Delete From Pub_TypeList"));
    env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, TblName, DataField, NotDropDown) Values "
                            "(10, 'Department', '部门', '', '', 0), (11, 'department', '部门2', 'X', 'Code', 0), "
                            "(12, 'Hidden', '隐藏', '', '', 1), (13, 'Bank', '帐户', 'Pub_Bank', 'Name', 0)"));
    struct Case {
        int version;
        const char *key;
        bool present;
        const char *table;
        const char *field;
    } cases[] = {
        {16, "department", true, "", "ID"}, // the smaller ID wins, an empty field means ID
        {16, "hidden", false, "", ""},      {12, "hidden", true, "", "ID"},
        {16, "bank", true, "Pub_Bank", "Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " v" + std::to_string(c.version));
        // The version is written to the table, not to gDBVer, so each case also checks that the
        // load picked it up.
        env.exec(QStringLiteral("Update Sys_DBInfo Set DBVer=?"), {c.version});
        mdlSystem::InitSysComboList(gDbAdo);
        EXPECT_EQ(gDBVer, c.version);
        const clsCalcParm *item = gDicTypeList.Item(QString::fromLatin1(c.key));
        ASSERT_EQ(item != nullptr, c.present);
        if (item) {
            EXPECT_EQ(item->name, QString::fromLatin1(c.table));
            EXPECT_EQ(item->Key, QString::fromLatin1(c.field));
            // Each entry's table goes to name and its data field to Key, and Func is the text
            // "null" in every case.
            EXPECT_EQ(item->Func, QStringLiteral("null"));
        }
    }
    // After the load the default currency is expected to be 人民币.
    EXPECT_EQ(gDftMoneyType, QStringLiteral("人民币"));
}

TEST_F(Lists, UnitsAndCurrencies)
{
    env.exec(QStringLiteral("Delete From Sys_UnitTran"));
    env.exec(QStringLiteral("Insert Into Sys_UnitTran (ID, Name, BaseUnit, XS, OrderNo) Values "
                            "(1, '千克', '千克', 1, 1), (2, '半千克', '千克', 0.5, 2)"));
    // InitSysParms fills gDicUnit with keys made of the unit name plus "K", each entry carrying
    // its factor (dXS) and base unit; here 半千克 has 0.5 of 千克.
    mdlSystem::InitSysParms();
    ASSERT_EQ(gDicUnit.Count(), 2);
    ASSERT_TRUE(gDicUnit.Item(QStringLiteral("半千克K")));
    EXPECT_DOUBLE_EQ(gDicUnit.Item(QStringLiteral("半千克K"))->dXS, 0.5);
    EXPECT_EQ(gDicUnit.Item(QStringLiteral("半千克K"))->BaseUnit, QStringLiteral("千克"));
    EXPECT_TRUE(gDicMoney.Exists(QStringLiteral("人民币K")));

    // A missing table leaves its dictionary empty and the load comes to an end.
    env.exec(QStringLiteral("Drop Table Sys_UnitTran"));
    // With Sys_UnitTran dropped the unit dictionary ends up empty, yet the default currency is
    // still set, so the failure on one table does not stop the rest of the load.
    mdlSystem::InitSysParms();
    EXPECT_EQ(gDicUnit.Count(), 0);
    EXPECT_EQ(gDftMoneyType, QStringLiteral("人民币"));
}

// UpdateMemGrade picks the grade for a total amount and writes its name and discount into the
// member row; it returns false and leaves the row alone for 0 or a negative amount.
TEST_F(Lists, MemberGrades)
{
    env.exec(QStringLiteral("Delete From Mem_Grade"));
    env.exec(QStringLiteral("Insert Into Mem_Grade (ID, Name, Data, Agio) Values "
                            "(1, '金卡', 10000, 8), (2, '银卡', 5000, 9), (3, '普通', 0, NULL)"));
    env.exec(QStringLiteral("Insert Into Member (ID, Code, Name, MemGrade, YHAgio) Values (1, 'M1', '张三', '旧', 10)"));
    gDicMemGrade.Clear();
    struct Case {
        double amount;
        bool updated;
        const char *grade;
        const char *agio;
    } cases[] = {
        {5000, true, "普通", "0"}, {5000.01, true, "银卡", "9"}, {20000, true, "金卡", "8"}, {0, false, "金卡", "8"},
        {-1, false, "金卡", "8"},
    };
    // Cases run in order and share the member row, so the two rejected amounts find 金卡 and 8 still
    // there from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(mdlSystem::UpdateMemGrade(1, c.amount), c.updated);
        // firstRow joins the selected columns with '|', which is why the expected value is built
        // as grade|agio.
        EXPECT_EQ(env.firstRow(QStringLiteral("Select MemGrade, YHAgio From Member Where ID=1")),
                  QString::fromUtf8(c.grade) + QLatin1Char('|') + QString::fromLatin1(c.agio));
    }
}

TEST_F(Lists, DiscountKindsStopAtTheFirstBadRow)
{
    env.exec(QStringLiteral("Delete From Mem_YHType"));
    env.exec(QStringLiteral("Insert Into Mem_YHType (ID, Name, Agio, YHType) Values (1, '九折', 9, 1), (2, NULL, 8, 1), (3, '七折', 7, 1)"));
    // Loading stops at row 2, whose Name is NULL: row 1 is kept as key "1K" with its Agio 9, row 3
    // is never reached, and one log line is written.
    mdlSystem::InitYHType();
    ASSERT_EQ(gDicYHType.Count(), 1);
    EXPECT_EQ(gDicYHType.Items().first().Key, QStringLiteral("1K"));
    EXPECT_DOUBLE_EQ(gDicYHType.Items().first().Value, 9);
    EXPECT_EQ(env.logLines().size(), 1);
}

// ---- drop-down lists -------------------------------------------------------------------------------------

QStringList entries(const QComboBox &combo)
{
    // Builds one "text=data" string per entry so whole lists, order included, can be compared in
    // one check.
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i) + QLatin1Char('=') + combo.itemData(i).toString();
    return out;
}

TEST_F(Lists, ComboListsByFieldKey)
{
    // The fixture's own payment kinds stand in for the shipped ones.
    env.exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID In (Select ID From Pub_TypeList Where Code='SFKMode')"));
    env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name, TblName) Values "
                            "(900, 'jcflag', '奖惩', ''), (901, 'memcerttype', '证件', ''), (902, 'SFKMode', '方式', ''), "
                            "(903, 'Unit9', '外表', 'Sys_UnitTran')"));
    env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo, Data) Values "
                            "(9001, 900, '嘉奖', 1, 0), (9002, 900, '通报', 2, 0), (9003, 901, '身份证', 1, 11), "
                            "(9004, 902, '现金', 1, 0), (9005, 902, '转账', 2, 0)"));
    const int year = QDate::currentDate().year();
    struct Case {
        const char *key;
        int number;
        QStringList expected; // "text=data" in order
        int selected;         // -1: nothing selected
        const char *tag;      // combo Tag after the call ("" = not set)
    } cases[] = {
        {"periodunit", 6060, {"小时=0", "公里=0"}, 0, ""},
        {"PeriodUnit", 0, {"日=0", "月=0", "年=0", "小时=0", "公里=0"}, 0, ""},
        {"agiotype", 0, {" =-1"}, 0, ""},
        {"jcflag", 0, {"奖励=1", "惩罚=-1", "请假=-2", "嘉奖=9001", "通报=9002"}, 0, "900"},
        {"memcerttype", 0, {"身份证=11"}, -1, "901"},
        {"skmode", 0, {"现金=9004", "转账=9005"}, 0, "902"},
        {"Unit9", 0, {}, -1, "0"},
        {"clcode", 0, {}, -1, ""},
        {"x' or '1'='1", 0, {}, -1, ""},
        {"action", 0, {"Login=1", "增加操作=2", "修改操作=2", "删除操作=2"}, -1, ""},
        {"tjyear", 0, {}, -1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        QComboBox combo;
        // Tag starts as an empty string so a call that sets no Tag reads back as "".
        combo.setProperty("Tag", QString());
        mdlSystem::LoadCmbList(&combo, QString::fromUtf8(c.key), true, c.number);
        // tjyear offers 13 years starting with the current one: entry 0 shows this year and entry
        // 12 holds this year plus 12 as data.
        if (QString::fromLatin1(c.key) == QLatin1String("tjyear")) {
            ASSERT_EQ(combo.count(), 13);
            EXPECT_EQ(combo.itemText(0), QString::number(year));
            EXPECT_EQ(combo.itemData(12).toInt(), year + 12);
            continue;
        }
        // A type list with its own TblName fills the combo from that table, so only a non-empty
        // list and Tag "0" are checked.
        if (QString::fromLatin1(c.key) == QLatin1String("Unit9")) {
            // Entries from another table: names, no item data, Tag "0".
            EXPECT_GT(combo.count(), 0);
            EXPECT_EQ(combo.property("Tag").toString(), QStringLiteral("0"));
            continue;
        }
        EXPECT_EQ(entries(combo), c.expected);
        // A selected index of -1 means the case does not check the current index.
        if (c.selected >= 0) {
            EXPECT_EQ(combo.currentIndex(), c.selected);
        }
        EXPECT_EQ(combo.property("Tag").toString(), QString::fromLatin1(c.tag));
    }

    QComboBox pointTime;
    mdlSystem::LoadCmbList(&pointTime, QStringLiteral("pointtimeb"), true, 0);
    // pointtimeb offers the 25 whole hours from 0 to 24, the last shown as "24:00:00" with data
    // 24.
    ASSERT_EQ(pointTime.count(), 25);
    EXPECT_EQ(pointTime.itemText(24), QStringLiteral("24:00:00"));
    EXPECT_EQ(pointTime.itemData(24).toInt(), 24);

    // Without clearing, the new entries follow the old ones.
    QComboBox kept;
    kept.addItem(QStringLiteral("旧"));
    // With clear set to false the existing entry stays first, sex adds two after it, and the
    // current index stays on the old entry.
    mdlSystem::LoadCmbList(&kept, QStringLiteral("sex"), false, 0);
    EXPECT_EQ(kept.count(), 3);
    EXPECT_EQ(kept.currentIndex(), 0);

    // A null combo is accepted and the call returns without effect.
    mdlSystem::LoadCmbList(nullptr, QStringLiteral("sex"), true, 0); // nothing happens
}

TEST_F(Lists, MasterDataListsAndDepartments)
{
    // The billman list selects the current user, so the expected text follows from setting the
    // user name here.
    gCurUserName = QStringLiteral("Admin");
    QComboBox billman;
    billman.setEditable(true);
    mdlSystem::LoadCmbList(&billman, QStringLiteral("billman"), true, 0);
    EXPECT_EQ(billman.currentText(), QStringLiteral("Admin"));
    // Folder rows of the user tree are not offered as entries.
    EXPECT_EQ(billman.findText(QStringLiteral("用户")), -1); // folder rows are no users

    // From account version 15 the departments come from the user groups.
    env.exec(QStringLiteral("Delete From Sys_UGroup"));
    env.exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Name) Values (1, 0, '所有'), (2, 1, '财务部')"));
    // gDBVer is set directly; departments come from Sys_UGroup only from version 15 on.
    gDBVer = 16;
    QComboBox dept;
    mdlSystem::LoadCmbList(&dept, QStringLiteral("InDepartment"), true, 0);
    // The tree's root is no department.
    EXPECT_EQ(entries(dept), (QStringList{QStringLiteral("财务部=2")}));
    // The root of the permission-group tree is no group: a user given it would take his rights from a
    // folder that holds none, that is every command's default right. A group the administrator made at
    // the top level stays a group.
    env.exec(QStringLiteral("Delete From Sys_PermGroup"));
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Code, Name) Values (1000, 0, '', '所有'), "
                            "(1001, 1000, '01', '资产管理员'), (1002, 0, '', '外协组')"));
    QComboBox groups;
    mdlSystem::LoadCmbList(&groups, QStringLiteral("PermID"), true, 0);
    // The parentless root 1000 is left out, while the parentless 1002 is kept; the expected order
    // puts 外协组 before 资产管理员.
    EXPECT_EQ(entries(groups), (QStringList{QStringLiteral("外协组=1002"), QStringLiteral("资产管理员=1001")}));
    // Older sets look the caller's key up in the dictionary lists.
    gDBVer = 14;
    QComboBox old;
    mdlSystem::LoadCmbList(&old, QStringLiteral("InDepartment"), true, 0);
    // At version 14 InDepartment finds no dictionary list in this account and the combo stays
    // empty.
    EXPECT_EQ(old.count(), 0);
}

// Only the tree's single root lists every warehouse or department, so only it is left out of their drop-downs;
// a row beside it at the top (a group moved up a level, an imported table) is one like the others, and the
// browser's tree takes the same row for that root as the drop-down leaves out.
TEST_F(Lists, OnlyTheSingleRootIsLeftOutOfTheWarehousesAndDepartments)
{
    gDBVer = 16;
    gCurUserName = QStringLiteral("Admin");
    struct Case {
        const char *what;
        QStringList rows; // "id|parent|name"
        QStringList offered;
        const char *rootKey; // the top node the tree takes for the root that lists every record; "" for none
    } cases[] = {
        {"the root above its entries", {"1|0|所有", "2|1|甲", "3|1|乙"}, {"甲", "乙"}, "1K"},
        {"an entry moved up beside the root", {"1|0|所有", "2|1|甲", "3|0|乙"}, {"所有", "甲", "乙"}, ""},
        {"two entries at the top, no root", {"2|0|甲", "3|0|乙"}, {"甲", "乙"}, ""},
        {"a row without a name beside the root", {"1|0|所有", "2|1|甲", "4|0|"}, {"甲"}, "1K"},
        {"a single entry below the root", {"1|0|所有", "2|1|甲"}, {"甲"}, "1K"},
    };
    const struct {
        const char *table, *fieldKey;
    } lists[] = {{"JXC_CK", "CKName"}, {"Sys_UGroup", "UseDepartMent"}};
    for (const auto &l : lists) {
        const QString table = QString::fromLatin1(l.table);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(l.table) + ": " + c.what);
            ASSERT_TRUE(env.exec(QStringLiteral("Delete From ") + table));
            for (const QString &row : c.rows) {
                const QStringList f = row.split(QLatin1Char('|'));
                ASSERT_TRUE(
                    env.exec(QStringLiteral("Insert Into ") + table
                                 + QStringLiteral(" (ID, ParentID, Code, Name, OrderNo) Values (?, ?, '', ?, ?)"),
                             {f[0].toInt(), f[1].toInt(), f[2], f[0].toInt()}));
            }
            QComboBox combo;
            mdlSystem::LoadCmbList(&combo, QString::fromLatin1(l.fieldKey), true, 0);
            QStringList offered;
            // Blank entries are skipped, so the nameless row in the fourth case is not counted
            // among the offered names.
            for (int i = 0; i < combo.count(); ++i)
                if (!combo.itemText(i).isEmpty())
                    offered << combo.itemText(i);
            QStringList expected = c.offered;
            // Both lists are sorted, so only which names are offered is checked, not their order.
            offered.sort();
            expected.sort();
            EXPECT_EQ(offered, expected);

            lw::KeyedTree tree;
            tree.setTreeTag(table);
            bool showCode = false;
            QString condition;
            // The tree is loaded from the same rows; IsAllRecordsRoot must pick the same row the
            // drop-down left out, or none when several rows share the top level.
            mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), condition);
            QString rootKey;
            for (int i = 0; i < tree.topLevelItemCount(); ++i)
                if (mdlIndex::IsAllRecordsRoot(tree.topLevelItem(i)))
                    rootKey = lw::KeyedTree::key(tree.topLevelItem(i));
            EXPECT_EQ(rootKey, QString::fromLatin1(c.rootKey));
        }
    }
}

TEST(FieldListKey, SharedKeys)
{
    struct Case {
        const char *field;
        const char *key;
    } cases[] = {{"LrMan", "empman"},      {"newbgman", "bgman"},        {"NewAddress", "address"},
                 {"oldteam", "useteam"},   {"factory", "vender"},        {"usedepartment", "department"},
                 {"jyknowledge", "knowledge"}, {"Remark", "Remark"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        // GetFieldListKey maps a field to the key of the list it shares, for example LrMan to
        // empman and factory to vender; a field without a mapping, such as Remark, comes back
        // unchanged, case included.
        EXPECT_EQ(lwlists::GetFieldListKey(QString::fromLatin1(c.field)), QString::fromLatin1(c.key));
    }
}

} // namespace
