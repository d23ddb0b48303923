// The small services of the browsers: date presets, outline tables, a row's grid type, the next approval
// step, and the search button's presets driving the list.
#include "RecordsEnv.h"

#include "core/mdlReg.h"
#include "grid/mdlGridCache.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/DatePresets.h"
#include "records/frmDocument.h"
#include "records/mdlDocServices.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Builds a local date-time; the time defaults to midnight.
QDateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// 2024-03-18 is a Monday. A 06:00 day start moves the end to 05:59:59 on the next day, and the
// keys are case-insensitive (daycur and DayCur). On Sunday the 17th, thisweek starts at midnight
// on Monday the 11th but ends at 05:59:59 on the 18th. lastweek ends at 23:59:59 on Sunday. week
// is the seven days 12 to 18. monthone in January reaches back into December 2023.
TEST(DatePresets, RangesForADayAndABusinessDayStart)
{
    const QDate sunday(2024, 3, 17);
    const QDate monday(2024, 3, 18);
    const QDate january(2024, 1, 10);
    const QTime midnight(0, 0);
    const QTime six(6, 0);
    const struct Case {
        const char *key;
        QDate today;
        QTime dayStart;
        QDateTime start, end;
    } cases[] = {
        {"daycur", monday, midnight, dt(2024, 3, 18), dt(2024, 3, 18, 23, 59, 59)},
        {"DayCur", monday, six, dt(2024, 3, 18, 6), dt(2024, 3, 19, 5, 59, 59)},
        {"daypre", monday, midnight, dt(2024, 3, 17), dt(2024, 3, 17, 23, 59, 59)},
        {"dayprepre", monday, midnight, dt(2024, 3, 16), dt(2024, 3, 16, 23, 59, 59)},
        {"daythree", monday, midnight, dt(2024, 3, 16), dt(2024, 3, 18, 23, 59, 59)},
        {"thisweek", sunday, six, dt(2024, 3, 11), dt(2024, 3, 18, 5, 59, 59)},
        {"thisweek", monday, six, dt(2024, 3, 18), dt(2024, 3, 19, 5, 59, 59)},
        {"lastweek", monday, six, dt(2024, 3, 11), dt(2024, 3, 17, 23, 59, 59)},
        {"week", monday, midnight, dt(2024, 3, 12), dt(2024, 3, 18, 23, 59, 59)},
        {"monthcur", monday, midnight, dt(2024, 3, 1), dt(2024, 3, 18, 23, 59, 59)},
        {"monthone", january, midnight, dt(2023, 12, 1), dt(2023, 12, 31, 23, 59, 59)},
        {"halfyear", monday, midnight, dt(2024, 1, 1), dt(2024, 6, 30, 23, 59, 59)},
        {"halfyearnext", monday, midnight, dt(2024, 7, 1), dt(2024, 12, 31, 23, 59, 59)},
        {"year", monday, midnight, dt(2024, 1, 1), dt(2024, 3, 18, 23, 59, 59)},
        {"alldate", monday, midnight, dt(2000, 1, 1), dt(2024, 3, 18, 23, 59, 59)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.today.toString().toStdString());
        const auto r = lwrecords::DatePresetRange(QString::fromLatin1(c.key), c.today, c.dayStart);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->start, c.start);
        EXPECT_EQ(r->end, c.end);
    }
    // An unknown key or a null QTime day start gives no range. The table above uses 13 distinct
    // keys, matching the size of the preset list.
    EXPECT_FALSE(lwrecords::DatePresetRange(QStringLiteral("decade"), monday, midnight).has_value());
    EXPECT_FALSE(lwrecords::DatePresetRange(QStringLiteral("daycur"), monday, QTime()).has_value());
    EXPECT_EQ(lwrecords::DatePresets().size(), 13);
}

// Table names match regardless of case (equipment), and an empty name is not an outline table.
TEST(BrowserServices, OutlineTables)
{
    const struct Case {
        const char *table;
        bool outline;
    } cases[] = {{"HTB", true}, {"equipment", true}, {"Equip_LBSubject", true}, {"Pub_Vender", false}, {"", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(mdlDoc::IsOutlineTable(QString::fromLatin1(c.table)), c.outline);
    }
}

class BrowserServicesDb : public lwtest::RecordsEnv {};

// A missing row (ID 77) gives 0 rather than an invalid value. A table name carrying extra SQL
// gives an invalid QVariant and writes at least one log line.
TEST_F(BrowserServicesDb, GridTypeOfARow)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Equip_Group Set GridType=6002 Where ID=3")));
    EXPECT_EQ(mdlSystem::GetGridTypeByID(QStringLiteral("Equip_Group"), 3), QVariant(6002));
    EXPECT_EQ(mdlSystem::GetGridTypeByID(QStringLiteral("Equip_Group"), 77), QVariant(0));
    EXPECT_FALSE(mdlSystem::GetGridTypeByID(QStringLiteral("Equip_Group; Drop"), 3).isValid());
    EXPECT_FALSE(env.logLines().isEmpty());
}

// OA_FLowDetail holds the two ordered steps of flow 6085. T_Flow is the parent's log, read for
// ObjID 5. Each case starts from an empty log and adds at most one row.
TEST_F(BrowserServicesDb, NextApprovalStep)
{
    ASSERT_TRUE(env.execRaw(QStringLiteral(
        "Create Table IF NOT EXISTS OA_FLowDetail (ID INTEGER PRIMARY KEY, ObjID INTEGER, OrderNo INTEGER, Name TEXT);"
        "Create Table T_Flow (ID INTEGER PRIMARY KEY, ObjID INTEGER, FlowCurNo INTEGER, AuthResult TEXT);"
        "Delete From OA_FLowDetail Where ObjID=6085;"
        "Insert Into OA_FLowDetail (ObjID, OrderNo, Name) Values (6085, 1, '部门审核'), (6085, 2, '经理审批');")));
    const struct Case {
        const char *name;
        const char *rows; // statements adding the parent's log rows
        int step;
        const char *stepName;
    } cases[] = {
        {"no row: the first step", "", 1, "部门审核"},
        {"passed: the next step", "Insert Into T_Flow (ObjID, FlowCurNo, AuthResult) Values (5, 1, '通过')", 2, "经理审批"},
        {"not passed: the same step", "Insert Into T_Flow (ObjID, FlowCurNo, AuthResult) Values (5, 1, '不通过')", 1,
         "部门审核"},
        {"an empty result has not passed", "Insert Into T_Flow (ObjID, FlowCurNo, AuthResult) Values (5, 2, Null)", 2,
         "经理审批"},
        {"the last step passed: the flow is done",
         "Insert Into T_Flow (ObjID, FlowCurNo, AuthResult) Values (5, 2, '通过')", 3, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From T_Flow")));
        if (*c.rows) {
            ASSERT_TRUE(env.exec(QString::fromUtf8(c.rows)));
        }
        // step is an output argument. It receives the step number, which is one past the last step
        // when the flow is done, and the result is the step's name.
        int step = 0;
        EXPECT_EQ(mdlSystem::GetNextFlowStep(6085, 5, QStringLiteral("T_Flow"), step), QString::fromUtf8(c.stepName));
        EXPECT_EQ(step, c.step);
    }
}

// The GridDisp row makes BeginDate a searchable date column of grid type 6001. The grid cache is
// reset so that row is read, and the day start becomes 06:00.
TEST_F(BrowserServicesDb, ADatePresetNarrowsTheListWithItsTimes)
{
    // A date column offered by the search bar.
    cfgExec(QStringLiteral("Delete From GridDisp Where GridType=6001 And Key='BeginDate'"));
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Width, DataType, Alignment, IsHidden, "
                                       "OrderNo, SQLFlag) Values (6001, 'BeginDate', '启用日期', 1200, 7, 1, 0, 99, 1)")))
        << gDbSys->GetLastError().toStdString();
    mdlGridEx::ResetForTests();
    mdlReg::SetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("06:00:00"));
    const QDate today = QDate::currentDate();
    const struct {
        int id;
        QDateTime when;
    } dates[] = {{1, QDateTime(today, QTime(7, 0))}, {2, QDateTime(today, QTime(5, 0))}, {3, QDateTime(today.addDays(-1), QTime(12, 0))}};
    for (const auto &d : dates)
        ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set BeginDate=? Where ID=?"), {d.when, d.id}));
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    w->cmbField->setCurrentIndex(w->cmbField->findData(QStringLiteral("BeginDate")));
    ASSERT_EQ(w->state().mlngSearchByList, 0);
    QToolButton *find = w->findButton();
    ASSERT_NE(find, nullptr);
    ASSERT_NE(find->menu(), nullptr);
    // The preset action is found by its Key property. If several match, the last one wins.
    QAction *today6 = nullptr;
    for (QAction *a : find->menu()->actions())
        if (a->property("Key").toString() == QLatin1String("daycur"))
            today6 = a;
    ASSERT_NE(today6, nullptr);
    today6->trigger();
    // From today 06:00 to tomorrow 05:59:59: card 1 only.
    const int col = w->grdPage->colIndex(u"Code");
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 1);
    EXPECT_EQ(w->grdPage->textMatrix(w->grdPage->fixedRows(), col), QStringLiteral("ZC001"));
    // The day start goes back to midnight so later tests read calendar days.
    mdlReg::SetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00"));
}

} // namespace

#include "records/browser/TabDescriptors.h"

namespace {

// The main tabs are inserted in reverse OrderNo, so the reads must sort them. The sub-tabs belong
// to main tab 7 (three rows, only A visible) and main tab 8 (one row, D).
class TabDescriptorRows : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        lwtest::RecordsEnv::SetUp();
        cfgExec(QStringLiteral("Delete From TabPropM Where SoftID=9901"));
        cfgExec(QStringLiteral("Delete From TabPropInfo Where SoftID=9901"));
        ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into TabPropM (SoftID, OrderNo, TabCaption, TabVisible, TabData) Values "
                                           "(9901, 2, '二', -1, 0), (9901, 1, '一', -1, 7)")));
        ASSERT_TRUE(cfgExec(QStringLiteral(
            "Insert Into TabPropInfo (SoftID, ObjID, OrderNo, TabCaption, TabVisible, GridType, ControlType, TableName, "
            "HasToolBar) Values (9901, 7, 1, 'A', -1, 5102, 5, 'Equip_ZCIO', -1), (9901, 7, 2, 'B', 0, 0, 4, '', 0), "
            "(9901, 7, 3, 'C', 0, 0, 7, '', 0), (9901, 8, 1, 'D', -1, 0, 7, '', 0)")));
    }
};

TEST_F(TabDescriptorRows, MainTabsSubTabsAndRecordTypes)
{
    // main[0] is the OrderNo 1 row ('一', TabData 7) although it was inserted second.
    const QList<lwfields::clsProp> main = lwrecords::ReadMainTabs(gDbSys, 9901);
    ASSERT_EQ(main.size(), 2);
    EXPECT_EQ(main[0].TabCaption, QStringLiteral("一"));
    EXPECT_EQ(main[0].TabData, 7);
    EXPECT_EQ(main[1].Key(), QStringLiteral("1K"));

    // ObjID 0 reads every sub-tab of the property id in OrderNo order. A and D share OrderNo 1 and
    // come out A then D, followed by B and C. ObjID 9 has no rows, so the list is empty.
    const struct Case {
        const char *name;
        int objId;
        QStringList captions;
    } cases[] = {{"one main tab's sub-tabs", 7, {"A", "B", "C"}}, {"the whole property id, in OrderNo order", 0, {"A", "D", "B", "C"}},
                 {"a main tab without rows", 9, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList captions;
        for (const lwfields::clsProp &p : lwrecords::ReadSubTabs(gDbSys, 9901, c.objId, QString()))
            captions << p.TabCaption;
        EXPECT_EQ(captions, c.captions);
    }
    // sub[0] is A (toolbar flag -1, table Equip_ZCIO), and sub[1] is B with TabVisible 0.
    const QList<lwfields::clsProp> sub = lwrecords::ReadSubTabs(gDbSys, 9901, 7, QString());
    EXPECT_TRUE(sub[0].HasToolBar);
    EXPECT_EQ(sub[0].TableName, QStringLiteral("Equip_ZCIO"));
    EXPECT_FALSE(sub[1].TabVisible);

    // The record types of a PropIDList, in ID order, all visible; a list that is no list reads nothing.
    QString error;
    // Property id -1 with a PropIDList reads record types. Text that is not a list of numbers
    // reads nothing and leaves an error message.
    const QList<lwfields::clsProp> types = lwrecords::ReadSubTabs(gDbSys, -1, 0, QStringLiteral("6003, 5102"), &error);
    ASSERT_FALSE(types.isEmpty()) << error.toStdString();
    EXPECT_TRUE(types.first().TabVisible);
    EXPECT_TRUE(lwrecords::ReadSubTabs(gDbSys, -1, 0, QStringLiteral("1) Or (1=1"), &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
}

// Tabs 0 and 1 are visible and tabs 2 and 3 hidden. Remembered 0 and 1 stay as they are, 2 and 3
// both give 3, and out-of-range values (4 and -1) fall back to 0.
TEST(TabDescriptors, TheFirstTabAndThePropertyId)
{
    QList<lwfields::clsProp> tabs(4);
    tabs[2].TabVisible = false;
    tabs[3].TabVisible = false;
    tabs[0].TabVisible = tabs[1].TabVisible = true;
    const struct Case {
        int remembered, first;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}, {4, 0}, {-1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remembered);
        EXPECT_EQ(lwrecords::FirstTab(tabs, c.remembered), c.first);
    }
    EXPECT_EQ(lwrecords::PropIdOf(35, 0), 35);
    EXPECT_EQ(lwrecords::PropIdOf(35, 12), 12);
    EXPECT_EQ(lwrecords::PropIdOf(4213, 12), 34);
}

} // namespace
