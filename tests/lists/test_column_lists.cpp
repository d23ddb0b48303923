// Column lists and name-to-code dictionaries: the drop-down text of a code list, a grid type's columns as a
// list text and caption-to-key dictionary, the key of a caption, and a code table's name-to-id dictionary.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "lists/mdlSystemColumnLists.h"
#include "lists/mdlSystemLists.h"
#include "lists/mdlSystemTypeDetail.h"
#include "platform/db/Quarrydb11.h"
#include "records/dialog/mdlDocPickers.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

class ColumnLists : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok()); }
    void TearDown() override { gDbSys.reset(); }
    lwtest::AccountEnv env;
};

TEST_F(ColumnLists, DropDownTextOfACodeList)
{
    // Only the departments of the shipped entries stay: the count below is of this fixture's lists.
    env.exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID<>51"));
    env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, OrderNo) Values (60, 0, 'Color', '颜色', 60), "
                            "(61, 0, 'O''Brien', 'x', 61), (62, 0, 'Empty', 'y', 62)"));
    env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo) Values "
                            "(100, 60, '2', '乙', 3), (101, 60, '0', '', 2), (102, 60, '1', '甲', 1), (103, 61, '1', '丙', 1), "
                            "(104, 60, '9', NULL, 4)"));
    env.exec(QStringLiteral("Create Table T_Cities (ID INTEGER PRIMARY KEY, Name TEXT, OrderNo INTEGER)"));
    env.exec(QStringLiteral("Insert Into T_Cities Values (3, '北京', 2), (5, '上海', 1), (6, NULL, 3)"));
    struct Case {
        const char *what;
        QString code, table, text;
        bool logged;
    } cases[] = {
        {"empty names are left out", QStringLiteral("Color"), QString(), QStringLiteral("||甲|乙"), false},
        {"a code with an apostrophe", QStringLiteral("O'Brien"), QString(), QStringLiteral("||丙"), false},
        {"a list without entries", QStringLiteral("Empty"), QString(), QStringLiteral("|"), false},
        {"no such list", QStringLiteral("Nothing"), QString(), QStringLiteral("|"), false},
        {"a table wins over the code", QStringLiteral("Color"), QStringLiteral("T_Cities"), QStringLiteral("||上海|北京"), false},
        {"a table that does not exist", QString(), QStringLiteral("T_Nothing"), QString(), true},
        {"not a table name", QString(), QStringLiteral("T_Cities; Drop Table T_Cities"), QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = env.logLines().size();
        EXPECT_EQ(mdlSystem::GetTypeDetailList(c.code, c.table, QStringLiteral("ignored")), c.text);
        EXPECT_EQ(env.logLines().size() > before, c.logged);
    }
    // A list read from Pub_TypeDetail itself holds the entries of every list.
    EXPECT_EQ(mdlSystem::GetTypeDetailList(QString(), QStringLiteral("Pub_TypeDetail")).count(QLatin1Char('|')), 1 + 3 + 4);
}

// The top row "所有" that holds a code list in tree form together is no entry, and only that row: no code, no
// parent, that name. An entry a user named 所有 in a list in grid form (with a code of its own, at the top like
// every grid entry), one below another entry, and a nameless code at the top are entries, in every drop-down
// and picker of the list.
TEST_F(ColumnLists, OnlyTheTreesRootIsLeftOutOfACodeListsDropDowns)
{
    struct Row {
        int id, parent;
        const char *code, *name;
    };
    struct Case {
        const char *what;
        std::vector<Row> rows; // in OrderNo order
        QStringList entries;
    } cases[] = {
        {"tree form: the root above its entries", {{1, 0, "", "所有"}, {2, 1, "01", "经理"}}, {"经理"}},
        {"grid form: an entry 所有 with a code of its own at the top",
         {{1, 0, "01", "所有"}, {2, 0, "02", "经理"}},
         {"所有", "经理"}},
        {"grid form: a code of blanks is no code", {{1, 0, " ", "所有"}, {2, 0, "02", "经理"}}, {"经理"}},
        {"an entry 所有 without a code below another entry",
         {{1, 0, "", "所有"}, {2, 1, "01", "经理"}, {3, 2, "", "所有"}},
         {"经理", "所有"}},
        {"an entry without a code at the top, named otherwise",
         {{1, 0, "", "经理"}, {2, 0, "02", "主任"}},
         {"经理", "主任"}},
    };
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, OrderNo) Values "
                                        "(70, 0, 'ZzPost', '职务', 70)")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Pub_TypeDetail Where ObjID=70")));
        int order = 0;
        for (const Row &r : c.rows)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, ParentID, Code, Name, OrderNo) "
                                                "Values (?, 70, ?, ?, ?, ?)"),
                                 {7000 + r.id, r.parent ? 7000 + r.parent : 0, QString::fromUtf8(r.code),
                                  QString::fromUtf8(r.name), ++order}));
        EXPECT_EQ(mdlSystem::GetTypeDetailList(QStringLiteral("ZzPost")),
                  QLatin1Char('|')
                      + (c.entries.isEmpty() ? QString() : QLatin1Char('|') + c.entries.join(QLatin1Char('|'))));
        QComboBox combo;
        mdlSystem::LoadCmbList(&combo, QStringLiteral("ZzPost"), true);
        QStringList offered;
        for (int i = 0; i < combo.count(); ++i)
            offered << combo.itemText(i);
        EXPECT_EQ(offered, c.entries);
        EXPECT_EQ(mdlDoc::TypeListEntries(70), c.entries);
    }
}

TEST_F(ColumnLists, GridColumnsToListAndDictionary)
{
    gDbSys = gDbAdo; // the layout table lives in the configuration database; any open database will do here
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, Key TEXT, "
                                        "Caption TEXT, Name TEXT, OrderNo INTEGER)")));
    env.exec(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Name, OrderNo) Values "
                            "(7, 'Code', '编号', 'code', 1), (7, 'Name', '名称', 'name', 2), (7, 'Code', '代码', 'code2', 3), "
                            "(7, 'Memo', '', 'memo', 4), (7, 'Spec', NULL, NULL, 5), (8, 'Other', '其它', 'o', 1)"));
    CalcParmDic dic;
    EXPECT_EQ(mdlSystem::LoadGridDispToDic(7, dic, QStringLiteral("Key")), QStringLiteral("|Code|Name|Code|Memo|Spec"));
    EXPECT_EQ(dic.Keys(), (QList<QString>{QStringLiteral("Code"), QStringLiteral("Name")}));
    EXPECT_EQ(dic.Item(QStringLiteral("Code"))->name, QStringLiteral("编号")) << "the first row wins";
    EXPECT_EQ(mdlSystem::LoadGridDispToDic(7, dic, QStringLiteral("Caption")), QStringLiteral("|编号|名称|代码||"));
    EXPECT_EQ(dic.Count(), 2);
    EXPECT_EQ(mdlSystem::LoadGridDispToDic(99, dic, QStringLiteral("Key")), QStringLiteral("|"));
    EXPECT_EQ(dic.Count(), 2);

    struct Case {
        QVariant caption;
        QString key;
    } cases[] = {
        {QStringLiteral("名称"), QStringLiteral("Name")}, {QStringLiteral("编号"), QStringLiteral("Code")},
        {QStringLiteral("代码"), QString()},              {QString(), QString()},
        {QVariant(), QString()},                          {QStringLiteral("名称 "), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption.toString().toStdString());
        EXPECT_EQ(mdlSystem::GetCalcParmKey(dic, c.caption), c.key);
    }
    // Two items sharing a caption: the first added answers; case counts.
    clsCalcParm twin;
    twin.Key = QStringLiteral("Second");
    twin.name = QStringLiteral("名称");
    dic.Add(QStringLiteral("Second"), twin);
    clsCalcParm latin;
    latin.Key = QStringLiteral("Qty");
    latin.name = QStringLiteral("Qty");
    dic.Add(QStringLiteral("Qty"), latin);
    EXPECT_EQ(mdlSystem::GetCalcParmKey(dic, QStringLiteral("名称")), QStringLiteral("Name"));
    EXPECT_EQ(mdlSystem::GetCalcParmKey(dic, QStringLiteral("qty")), QString());

    // Without the layout table the dictionary stays as it was.
    gDbSys.reset();
    EXPECT_EQ(mdlSystem::LoadGridDispToDic(7, dic, QStringLiteral("Key")), QStringLiteral("|"));
    EXPECT_EQ(dic.Count(), 4);
}

TEST_F(ColumnLists, CodeTableToNameIdDictionary)
{
    env.exec(QStringLiteral("Create Table T_Cities (ID INTEGER, Name TEXT, OrderNo INTEGER)"));
    env.exec(QStringLiteral("Insert Into T_Cities Values (5, '上海', 2), (3, '北京', 1), (NULL, '无号', 3), (3, '重复', 4)"));
    CalcParmDic dic;
    EXPECT_EQ(mdlSystem::LoadTableToDic(QStringLiteral("T_Cities"), dic), QString());
    EXPECT_EQ(dic.Keys(), (QList<QString>{QStringLiteral("3K"), QStringLiteral("5K")}));
    EXPECT_EQ(dic.Item(QStringLiteral("3K"))->name, QStringLiteral("北京"));
    EXPECT_EQ(dic.Item(QStringLiteral("5K"))->Key, QStringLiteral("5K"));
    const int before = env.logLines().size();
    EXPECT_EQ(mdlSystem::LoadTableToDic(QStringLiteral("T_Nothing"), dic), QString());
    EXPECT_EQ(mdlSystem::LoadTableToDic(QVariant(), dic), QString());
    EXPECT_EQ(dic.Count(), 2);
    EXPECT_EQ(env.logLines().size(), before + 2);
}

} // namespace
