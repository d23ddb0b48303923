// The shared record delete over a two-row relation fixture: the question listing the rows, the records
// with their dependants (the record-type filter of the second key, the approval steps, the tab rows), the
// log rows, the renumbered order and the grid; the refusals (right, edit right, a relation naming what does
// not exist) and the rollback when a dependent table fails; the delete of records without a name; the
// browser's 1137 and 1138 reaching them.
#include "RecordsEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSettings.h"
#include "fields/clsProp.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/commands/RegisterRecordCommands.h"
#include "records/commands/mdlRptDelete.h"

namespace {

class RecordDelete : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        RecordsEnv::SetUp();
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_DepA (ID INTEGER PRIMARY KEY, ObjID INTEGER)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_DepB (ID INTEGER PRIMARY KEY, ObjID INTEGER, DBID INTEGER)")));
        seed();
    }
    // The records and dependants every case starts from.
    void seed()
    {
        // Two relation rows of the asset table: two tables by ObjID alone, one by ObjID and record type.
        ASSERT_TRUE(cfgExec(QStringLiteral("Delete From SysTblRelD Where TableName='EquipMent'")));
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) Values "
                                           "(901, 'EquipMent', 'ObjID', '', 'Equip_ZCBG|T_DepA'), "
                                           "(902, 'EquipMent', 'ObjID', 'DBID', 'T_DepB')")));
        for (const char *sql : {"Drop Trigger If Exists t_block", "Delete From EquipMent", "Delete From Equip_ZCBG",
                                "Delete From T_DepA", "Delete From T_DepB", "Delete From OA_AuthStep", "Delete From Sys_Log"})
            ASSERT_TRUE(env.exec(QString::fromLatin1(sql))) << sql;
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into EquipMent (ID, OrderNo, Code, Name, GroupID, DelFlag) Values "
                                            "(1, 1, 'ZC001', '办公椅', 2, 0), (2, 2, 'ZC002', '车床', 3, 0), "
                                            "(3, 3, 'ZC003', 'O''Neil桌', 2, 0)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code) Values (1, 1, 'BG1'), (2, 1, 'BG2'), (3, 2, 'BG3')")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_DepA (ID, ObjID) Values (1, 1), (2, 2), (3, 3)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_DepB (ID, ObjID, DBID) Values (1, 1, 6001), (2, 1, 7001), (3, 2, 6001)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into OA_AuthStep (DBID, ObjID, StepNo) Values (6001, 1, 1), (6001, 3, 1), (7001, 1, 1)")));
        gAutoLog = 0; // the delete writes its log rows whatever the setting says
        grid.setCols(4);
        grid.setFixedRows(1);
        grid.setFixedCols(1);
        grid.setRows(4);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("Code"));
        grid.setColKey(3, QStringLiteral("Name"));
        const char *rows[][3] = {{"1", "ZC001", "办公椅"}, {"2", "ZC002", "车床"}, {"3", "ZC003", "O'Neil桌"}};
        for (int r = 1; r <= 3; ++r)
            for (int c = 1; c <= 3; ++c)
                grid.setTextMatrix(r, c, QString::fromUtf8(rows[r - 1][c - 1]));
    }
    void select(std::initializer_list<int> rows)
    {
        for (int r = grid.fixedRows(); r < grid.rows(); ++r)
            grid.setIsSelected(r, false);
        for (int r : rows)
            grid.setIsSelected(r, true);
    }
    QStringList ids(const QString &sql) { return cfgFree(sql); }
    QStringList cfgFree(const QString &sql)
    {
        QStringList out;
        const auto rs = gDbAdo->OpenRs(sql);
        if (!rs)
            return {QStringLiteral("<error>")};
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    }
    QStringList gridIds()
    {
        QStringList out;
        for (int r = grid.fixedRows(); r < grid.rows(); ++r)
            out << grid.textMatrix(r, 1);
        return out;
    }
    // Everything the delete may touch, as one text.
    QString snapshot()
    {
        return QStringList{ids(QStringLiteral("Select ID From EquipMent Order By ID")).join(','),
                           ids(QStringLiteral("Select ID || ':' || OrderNo From EquipMent Order By ID")).join(','),
                           ids(QStringLiteral("Select ID From Equip_ZCBG Order By ID")).join(','),
                           ids(QStringLiteral("Select ID From T_DepA Order By ID")).join(','),
                           ids(QStringLiteral("Select ID From T_DepB Order By ID")).join(','),
                           ids(QStringLiteral("Select DBID || '/' || ObjID From OA_AuthStep Order By ID")).join(','),
                           ids(QStringLiteral("Select Action From Sys_Log Where Operation='删除' Order By ID")).join(',')}
            .join(QStringLiteral(" | "));
    }

    lw::ui::FlexGrid grid;
};

TEST_F(RecordDelete, CascadeAnswersAndRefusals)
{
    const QString untouched = QStringLiteral("1,2,3 | 1:1,2:2,3:3 | 1,2,3 | 1,2,3 | 1,2,3 | 6001/1,6001/3,7001/1 | ");
    struct Case {
        const char *name;
        std::initializer_list<int> selected;
        const char *setup;    // extra statement before the delete (account database), or ""
        const char *cfgSetup; // extra statement on the relation table, or ""
        std::initializer_list<int> answers; // the message boxes, in order
        int deleted;
        const char *after;    // snapshot after; "" = untouched
        const char *gridAfter;
        const char *firstMessage; // start of the first message, "" when none
    } cases[] = {
        {"yes deletes both with their dependants, type filter and steps, one log row each, newest last",
         {1, 3}, "", "", {lw::vbYes}, 2,
         "2 | 2:1 | 3 | 2 | 2,3 | 7001/1 | 删除ZC003O'Neil桌,删除ZC001办公椅", "2", "是否删除下列行"},
        {"no changes nothing", {1, 3}, "", "", {lw::vbNo}, 0, "", "1,2,3", "是否删除下列行"},
        {"no selected row shows nothing", {}, "", "", {}, 0, "", "1,2,3", ""},
        {"a relation naming a missing table refuses before the question", {2}, "",
         "Update SysTblRelD Set TableRel='T_DepA|T_Missing' Where ID=901", {lw::vbOK}, 0, "", "1,2,3", "删除失败"},
        {"a relation naming a missing column refuses", {2}, "", "Update SysTblRelD Set RelKey2='NoSuchCol' Where ID=902",
         {lw::vbOK}, 0, "", "1,2,3", "删除失败"},
        {"a failing dependent table rolls everything back and keeps the grid", {1, 2},
         "Create Trigger t_block Before Delete On T_DepB Begin Select Raise(Abort, 'blocked'); End;", "",
         {lw::vbYes, lw::vbOK}, 0, "", "1,2,3", "是否删除下列行"},
        {"without relation rows the approval steps stay", {3}, "", "Delete From SysTblRelD Where TableName='EquipMent'",
         {lw::vbYes}, 1, "1,2 | 1:1,2:2 | 1,2,3 | 1,2,3 | 1,2,3 | 6001/1,6001/3,7001/1 | 删除ZC003O'Neil桌", "1,2",
         "是否删除下列行"},
        {"another user's record with OnlyOperMe is refused by the edit right", {1, 2},
         "Update EquipMent Set BillMan='张三' Where ID=2", "", {lw::vbOK}, 0, "", "1,2,3", "该单据由[张三]制作"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        seed();
        if (*c.setup) {
            QString error;
            ASSERT_TRUE(env.execRaw(QString::fromUtf8(c.setup), &error)) << error.toStdString();
        }
        if (*c.cfgSetup) {
            ASSERT_TRUE(cfgExec(QString::fromUtf8(c.cfgSetup)));
        }
        const int savedOnly = gOnlyOperMe;
        gOnlyOperMe = QByteArray(c.name).contains("OnlyOperMe") ? 1 : 0;
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        if (gOnlyOperMe == 1) {
            // An ordinary user: may delete assets but not approve them.
            if (env.value(QStringLiteral("Select Count(*) From Sys_Users Where ID=31")) == QLatin1String("0"))
                env.addUser(31, QStringLiteral("clerk"), QString());
            env.setPerm(31, mdlSystem::kHolderUser, 1133, QStringLiteral("AAAANNNNNN"));
            ASSERT_TRUE(env.loginAs(31, QStringLiteral("clerk")));
        }
        select(c.selected);
        lw::ScriptedMsgBox box;
        for (int a : c.answers)
            box.answer(a);
        EXPECT_EQ(mdlRpt::ObjectDel(6001, 1133, &grid, QStringLiteral("EquipMent"), true, nullptr, QString()), c.deleted);
        gOnlyOperMe = savedOnly;
        EXPECT_EQ(box.pending(), 0);
        EXPECT_EQ(snapshot(), *c.after ? QString::fromUtf8(c.after) : untouched);
        EXPECT_EQ(gridIds().join(','), QString::fromUtf8(c.gridAfter));
        if (*c.firstMessage) {
            ASSERT_GE(box.count(), 1);
            EXPECT_TRUE(box.calls().first().text.startsWith(QString::fromUtf8(c.firstMessage)))
                << box.calls().first().text.toStdString();
        } else {
            EXPECT_EQ(box.count(), 0);
        }
        if (QByteArray(c.name).startsWith("yes deletes")) {
            // The question lists both rows.
            EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("ZC001")));
            EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("ZC003")));
        }
    }
}

TEST_F(RecordDelete, BrowseOnlyUserIsWarnedAndNothingGoes)
{
    loginBrowseOnly();
    select({1});
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    EXPECT_EQ(mdlRpt::ObjectDel(6001, 1133, &grid, QStringLiteral("EquipMent"), true, nullptr, QString()), 0);
    EXPECT_EQ(box.count(), 1);
    EXPECT_EQ(ids(QStringLiteral("Select ID From EquipMent Order By ID")).join(','), QStringLiteral("1,2,3"));
}

TEST_F(RecordDelete, TabRowsAndDetailRowsGoOnlyWithTheSubFlag)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Tab (ID INTEGER PRIMARY KEY, ObjID INTEGER)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Detail (ID INTEGER PRIMARY KEY, PID INTEGER, BillCode VARCHAR(20))")));
    const struct {
        const char *name;
        bool sub;
        const char *tabRows, *detailRows;
    } cases[] = {{"with the flag", true, "2", "2"}, {"without", false, "1,2", "1,2"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From T_Tab")));
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From T_Detail")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Tab (ID, ObjID) Values (1, 1), (2, 2)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Detail (ID, PID, BillCode) Values (1, 1, 'x'), (2, 2, 'ZC002')")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Or Ignore Into EquipMent (ID, Code, Name) Values (1, 'ZC001', '办公椅')")));
        grid.setRows(2);
        grid.setTextMatrix(1, 1, QStringLiteral("1"));
        grid.setTextMatrix(1, 2, QStringLiteral("ZC001"));
        select({1});
        QList<lwfields::clsProp> tabs(2);
        tabs[0].TableName = QStringLiteral("T_Tab");
        tabs[1].TableName = QStringLiteral("v_NoSuchView"); // a tab over no table is passed over
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        EXPECT_EQ(mdlRpt::ObjectDel(6001, 0, &grid, QStringLiteral("EquipMent"), c.sub, &tabs, QStringLiteral("T_Detail")), 1);
        EXPECT_EQ(ids(QStringLiteral("Select ID From T_Tab Order By ID")).join(','), QString::fromLatin1(c.tabRows));
        EXPECT_EQ(ids(QStringLiteral("Select ID From T_Detail Order By ID")).join(','), QString::fromLatin1(c.detailRows));
    }
}

TEST_F(RecordDelete, RecordsWithoutNameGoWithTheirDependants)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Name='' Where ID=3")));
    grid.setTextMatrix(3, 3, QString());
    grid.setTextMatrix(1, 3, QStringLiteral("  "));
    lw::ScriptedMsgBox box; // no question: the command's right was checked by the caller
    EXPECT_EQ(mdlDoc::ObjectDelNull(&grid, QStringLiteral("EquipMent"), QStringLiteral("Name"), 6001), 2);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(snapshot(), QStringLiteral("2 | 2:1 | 3 | 2 | 2,3 | 7001/1 | "));
    EXPECT_EQ(gridIds().join(','), QStringLiteral("2"));
    // A grid without the column deletes nothing.
    EXPECT_EQ(mdlDoc::ObjectDelNull(&grid, QStringLiteral("EquipMent"), QStringLiteral("NoSuchKey"), 6001), 0);
    EXPECT_EQ(ids(QStringLiteral("Select ID From EquipMent")).join(','), QStringLiteral("2"));
}

TEST_F(RecordDelete, RelationPlanNamesWhatIsMissing)
{
    const struct {
        const char *tableRel, *relKey, *relKey2;
        bool ok;
        const char *why;
    } cases[] = {
        {"Equip_ZCBG| T_DepA |", "ObjID", "", true, ""},
        {"T_DepA|T_Gone", "ObjID", "", false, "关联表 T_Gone 不存在"},
        {"T_DepA", "NoKey", "", false, "关联表 T_DepA 没有字段 NoKey"},
        {"T_DepA", "ObjID; Drop Table T_DepA", "", false, "没有字段"},
        {"T_DepB", "ObjID", "DBID", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tableRel);
        ASSERT_TRUE(cfgExec(QStringLiteral("Update SysTblRelD Set TableRel=?, RelKey=?, RelKey2=? Where ID=901"),
                            {QString::fromLatin1(c.tableRel), QString::fromLatin1(c.relKey), QString::fromLatin1(c.relKey2)}));
        QList<mdlRpt::RelDelete> plan;
        bool hasRows = false;
        QString why;
        EXPECT_EQ(mdlRpt::PlanRelDeletes(QStringLiteral("EquipMent"), plan, &hasRows, &why), c.ok);
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
        EXPECT_TRUE(hasRows);
    }
}

TEST_F(RecordDelete, BrowserCommandsReachTheDelete)
{
    mdlSystem::registerDeleteOpeners();
    for (const char *target : {"mdlRpt.ObjectDel", "mdlDoc.ObjectDelNull"})
        EXPECT_TRUE(lwrecords::GetBrowserOpener(QString::fromLatin1(target))) << target;
    for (int id : {1137, 1138}) {
        const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(id);
        ASSERT_TRUE(row);
        EXPECT_TRUE(lwrecords::GetBrowserOpener(QString::fromLatin1(row->target))) << id;
    }
}

} // namespace
