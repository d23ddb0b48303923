// Binding a browser's state to its definition rows (module row, record-type rows, the completion by grid type).
#include "../grid/GridEnv.h"

#include "lists/mdlIndexTree.h"
#include "records/browser/BrowserState.h"

#include <gtest/gtest.h>

namespace {

// Each SetUp first removes rows 9901 and 9902 from the four configuration tables. It then writes
// two modules, one record-type row of each definition table, and the completion row of grid type
// 9911.
class BrowserBinding : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        // The trailing "Or 0=1" adds no rows to the delete. SoftParm rows are also removed by
        // SoftID below, the key the cases read them by.
        for (const char *t : {"SoftParm", "TypeList", "DBTblList", "OrderList"})
            cfgExec(QStringLiteral("Delete From ") + QString::fromLatin1(t) + QStringLiteral(" Where ID In (9901, 9902) Or 0=1"));
        cfgExec(QStringLiteral("Delete From SoftParm Where SoftID In (9901, 9902)"));
        // Module 9901 carries its own StrNavIndex '72' and grid type 9911, which the completion
        // row below matches.
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into SoftParm (SoftID, Caption, GridType, TableName, TableGroup, ViewName, ParentKey, StrIndex, "
            "StrNavIndex) Values (9901, '测试资产', 9911, 'EquipMent', 'Equip_Group', 'v_EquipMentEx', 'GroupID', "
            "'1,2', '72')")));
        // Module 9902 has grid type 9922, for which no completion row exists.
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into SoftParm (SoftID, Caption, GridType, TableName) Values (9902, '无分类', 9922, 'HTB')")));
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into TypeList (ID, Name, TableName, TableGroup, ViewName, ParentKey, GridType, GridTypeG) "
            "Values (9901, '类别', 'T_List', 'T_Group', 'V_List', 'PID', 9931, 9932)")));
        // The Null caption, grid types 9941/9942 and MsgID 1813 are what the DBTblList reads must
        // give back.
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into DBTblList (ID, Name, Caption, GridType, GridTypeG, tblName, TableGroup, TableView, TGField, "
            "PropIDList, MsgID, ParentPath, RptFileName, StrNavIndex) Values (9901, '名称', Null, 9941, 9942, "
            "'T_Db', 'T_DbGroup', 'V_Db', 'ObjID', '3,4', 1813, 'path', 'rpt.grf', '')")));
        // The completion row of the module's grid type.
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into DBTblList (ID, Name, GridType, TGField, PropIDList, MsgID, ParentPath, RptFileName, "
            "StrNavIndex) Values (9902, '补充', 9911, 'GroupID', '7', 1302, 'p2', 'r2', '')")));
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into OrderList (ID, Name, Caption, OrderType, GridType, GridTypeG, tblName, TableGroup, "
            "TableView, TGField, StrNavIndex) Values (9901, '单据', '采购单', 31, 9951, 9952, 'JXC_IOCK', 'G', "
            "'V_IOCK', 'ObjID', '5')")));
    }
};

// Each case gives the id, the parent form and the configuration version, then the fields Init must
// leave. With version 2 the completion of grid type 9911 replaces '72' by its empty StrNavIndex
// and brings TGField GroupID and command 1302. Version 1 keeps '72' and leaves both empty. A
// missing id 9977 with parent "frmX" gets grid type 9977 + 10 = 9987, and id 0 with a parent gets
// 0 + 10 = 10 without any read.
TEST_F(BrowserBinding, InitReadsTheModuleRowAndItsCompletion)
{
    const struct Case {
        const char *name;
        int softId;
        const char *parent;
        int cfgVersion;
        int gridType;
        const char *table, *caption, *nav, *tgField;
        int msgId;
        bool showNav;
        bool missing;
    } cases[] = {
        // The completion row replaces StrNavIndex (even by an empty text), TGField and the command id.
        {"module with completion", 9901, "", 2, 9911, "EquipMent", "测试资产", "", "GroupID", 1302, true, false},
        {"old configuration: no completion", 9901, "", 1, 9911, "EquipMent", "测试资产", "72", "", 0, true, false},
        {"no completion row", 9902, "", 2, 9922, "HTB", "无分类", "", "", 0, true, false},
        // No row: empty names, grid type 0 (or id + 10 with a parent form), and the status names it.
        {"missing row", 9977, "", 2, 0, "", "", "", "", 0, true, true},
        {"missing row with a parent", 9977, "frmX", 2, 9987, "", "", "", "", 0, true, true},
        {"id 0 with a parent reads nothing", 0, "frmX", 2, 10, "", "", "", "", 0, false, false},
        {"id 0 alone reads nothing", 0, "", 2, 0, "", "", "", "", 0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwrecords::BrowserState s;
        // Set before Init so that the resets Init performs show in the checks below.
        s.mstrSqlCont = QStringLiteral("X=1");
        s.mlngHideToolBar = 1;
        lwrecords::Init(s, gDbSys, c.cfgVersion, c.softId, QString::fromLatin1(c.parent));
        EXPECT_EQ(s.mlngSoftID, c.softId);
        EXPECT_EQ(s.mlngGridType, c.gridType);
        EXPECT_EQ(s.mstrTableName, QString::fromUtf8(c.table));
        EXPECT_EQ(s.mstrCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.mstrStrNavIndex, QString::fromUtf8(c.nav));
        EXPECT_EQ(s.mstrTGField, QString::fromUtf8(c.tgField));
        EXPECT_EQ(s.mlngMsgID, c.msgId);
        EXPECT_EQ(s.mbShowNav, c.showNav);
        // `missing` stays empty for id 0 too, because nothing is looked up.
        EXPECT_EQ(s.missing.isEmpty(), !c.missing);
        // The resets are checked only where an id was given; the id 0 cases are left out of these
        // checks.
        if (c.softId != 0) {
            // The binding's own resets run even without a row.
            EXPECT_TRUE(s.mstrSqlCont.isEmpty());
            EXPECT_EQ(s.mlngHideToolBar, 0);
            EXPECT_TRUE(s.mbShowProp);
            EXPECT_EQ(s.mstrTabTable, QStringLiteral("TabPropInfo"));
            EXPECT_TRUE(s.mstrListTable.isEmpty());
        }
    }
}

// Every case reads row 9901 of the table it names, passed by reference. An empty name is replaced
// by TypeList, which also becomes the list table. An unknown name, even one that reads as a
// statement, is left as it is and every field stays empty.
TEST_F(BrowserBinding, InitExReadsTheRowOfItsTable)
{
    const struct Case {
        const char *name;
        const char *table;
        const char *tableAfter;
        const char *caption, *tableName, *view, *parentKey, *tgField;
        int gridType, gridTypeG, orderType;
    } cases[] = {
        {"empty table means TypeList", "", "TypeList", "类别", "T_List", "V_List", "PID", "", 9931, 9932, 0},
        {"record type: a Null caption empties the name", "DBTblList", "DBTblList", "", "T_Db", "V_Db", "ObjID", "ObjID",
         9941, 9942, 0},
        {"bill type", "OrderList", "OrderList", "采购单", "JXC_IOCK", "V_IOCK", "ObjID", "ObjID", 9951, 9952, 31},
        // Another letter case is any other table: the TypeList columns, which DBTblList lacks (the link column
        // comes from the completion row of its grid type).
        {"letter case counts", "dbtbllist", "dbtbllist", "名称", "", "", "", "ObjID", 9941, 9942, 0},
        {"no such table reads nothing", "Sys_User; Drop Table X", "Sys_User; Drop Table X", "", "", "", "", "", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwrecords::BrowserState s;
        QString table = QString::fromLatin1(c.table);
        // The same version 2 and id 9901 are used in every case, so only the table name differs.
        lwrecords::InitEx(s, gDbSys, 2, 9901, table, QString());
        EXPECT_EQ(table, QString::fromLatin1(c.tableAfter));
        EXPECT_EQ(s.mstrListTable, QString::fromLatin1(c.tableAfter));
        EXPECT_EQ(s.mstrCaption, QString::fromUtf8(c.caption));
        EXPECT_EQ(s.mstrTableName, QString::fromLatin1(c.tableName));
        EXPECT_EQ(s.mstrViewName, QString::fromLatin1(c.view));
        EXPECT_EQ(s.mstrParentKey, QString::fromLatin1(c.parentKey));
        EXPECT_EQ(s.mstrTGField, QString::fromLatin1(c.tgField));
        EXPECT_EQ(s.mlngGridType, c.gridType);
        EXPECT_EQ(s.mlngGridTypeG, c.gridTypeG);
        EXPECT_EQ(s.mlngOrderType, c.orderType);
        // In all these cases InitEx leaves the navigation hidden and the properties shown.
        EXPECT_FALSE(s.mbShowNav);
        EXPECT_TRUE(s.mbShowProp);
    }
}

// The values asserted are those of DBTblList row 9901 as inserted in SetUp: grid type 9941,
// command 1813, property ids "3,4", path and report file.
TEST_F(BrowserBinding, ACompletionRowTakesItsValues)
{
    lwrecords::BrowserState s;
    QString table = QStringLiteral("DBTblList");
    // The parent form argument is left at its default here.
    lwrecords::InitEx(s, gDbSys, 2, 9901, table);
    EXPECT_EQ(s.mlngBaseGridType, 9941);
    EXPECT_EQ(s.mlngMsgID, 1813);
    EXPECT_EQ(s.mstrPropIDList, QStringLiteral("3,4"));
    EXPECT_EQ(s.mstrParentPath, QStringLiteral("path"));
    EXPECT_EQ(s.mstrRptFileName, QStringLiteral("rpt.grf"));
}

// The shipped asset and device browsers bind to navigation categories the account set has: an empty or
// dangling list leaves the window's navigation tree blank.
TEST_F(BrowserBinding, ShippedAssetBrowsersHaveNavigationCategories)
{
    // Runs on the configuration the environment ships, for the asset system (35) and for modules 5
    // and 6.
    const struct Case {
        const char *name;
        int softId;
    } cases[] = {{"asset system", 35}, {"资产管理", 5}, {"设备管理", 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwrecords::BrowserState s;
        lwrecords::Init(s, gDbSys, 2, c.softId, QString());
        // A non-empty `missing` names what Init could not find, and the case fails with it.
        ASSERT_TRUE(s.missing.isEmpty()) << s.missing.join(QLatin1Char(' ')).toStdString();
        QString ids;
        // The navigation text must normalize to a non-empty list of comma-separated ids.
        ASSERT_TRUE(mdlIndex::NormalizeIdList(s.mstrStrNavIndex, &ids)) << s.mstrStrNavIndex.toStdString();
        ASSERT_FALSE(ids.isEmpty());
        const QStringList list = ids.split(QLatin1Char(','));
        // Counts the Pub_TypeList rows among those ids. The count must equal the number of ids, so
        // each listed id names an existing category.
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) As N From Pub_TypeList Where ID In (") + ids
                                       + QStringLiteral(")"));
        ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
        EXPECT_EQ(rs->Value(QStringLiteral("N")).toInt(), list.size()) << ids.toStdString();
    }
}

} // namespace
