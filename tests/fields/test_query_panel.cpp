// Query panels: the two-column layout on numbers, and the condition text of a panel built from query
// columns (ranges, untouched dates, periods, lists on numeric and text columns, fuzzy and exact text
// with quotes and LIKE wildcards, entry-panel pickers without a column tag).
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/QueryPanelLayout.h"
#include "fields/mdlControlQuery.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

// Returns the first planned control whose kind and code both match, or nullptr. The pointer points
// into plan, so it is usable only while that vector lives. The tests look captions up with kind
// -1, the period list with 1 and the date boxes with 2.
const PlannedQueryControl *queryControl(const std::vector<PlannedQueryControl> &plan, int kind, const char *code)
{
    for (const PlannedQueryControl &p : plan) {
        if (p.control.kind == kind && p.control.code == QLatin1String(code))
            return &p;
    }
    return nullptr;
}

TEST(QueryLayout, TwoColumnsAndRangesOnTheirOwnLine)
{
    // These are the same five numbers as the first T_QCols row in the fixture. With them each
    // caption line sits 360 below the one before (170, 530, 890), which equals the 300 row height
    // plus 60. The second column's caption starts at 3220, which equals 120 + 1000 + 2000 + 100.
    const EntryLayoutSettings s{1000, 2000, 300, 100, 60};
    // A column of data type 5 or 7 takes a line to itself. In the first case dept and name share
    // the third line. In the second case name sits alone, because amount, a range, goes below it.
    struct Case {
        const char *what;
        std::vector<QueryColumnDef> columns;
        std::vector<std::pair<const char *, std::pair<int, int>>> placed; // caption code -> (left, top)
    } cases[] = {
        {"amount, regdate, dept, name",
         {{QStringLiteral("amount"), QStringLiteral("金额"), 5}, {QStringLiteral("regdate"), QStringLiteral("日期"), 7},
          {QStringLiteral("dept"), QStringLiteral("部门"), 0}, {QStringLiteral("name"), QStringLiteral("名称"), 0}},
         {{"amount", {120, 170}}, {"regdate", {120, 530}}, {"dept", {120, 890}}, {"name", {3220, 890}}}},
        {"name, amount",
         {{QStringLiteral("name"), QStringLiteral("名称"), 0}, {QStringLiteral("amount"), QStringLiteral("金额"), 3}},
         {{"name", {120, 170}}, {"amount", {120, 530}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto plan = PlanQueryPanel(s, c.columns);
        for (const auto &[code, at] : c.placed) {
            SCOPED_TRACE(code);
            const PlannedQueryControl *caption = queryControl(plan, -1, code);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->control.left, at.first);
            EXPECT_EQ(caption->control.top, at.second);
        }
    }
    // A single date column plans a period list, a start box, an end box and a caption for the end
    // box; that caption carries the end box's own code.
    const auto plan = PlanQueryPanel(s, {{QStringLiteral("regdate"), QStringLiteral("日期"), 7}});
    const PlannedQueryControl *period = queryControl(plan, 1, "regdate");
    const PlannedQueryControl *from = queryControl(plan, 2, "regdatestart");
    const PlannedQueryControl *to = queryControl(plan, 2, "regdateend");
    const PlannedQueryControl *until = queryControl(plan, -1, "regdateend");
    ASSERT_TRUE(period && from && to && until);
    EXPECT_TRUE(period->period);
    // Worked numbers: the period list starts at 1020 (120 + 900) and is 1200 wide. The start box
    // starts at 2320 (1020 + 1200 + 100) and is 1500 wide. The end box and its caption both start
    // at 4120.
    EXPECT_EQ(period->control.left, 1020);
    EXPECT_EQ(period->control.width, 1200);
    EXPECT_EQ(from->control.left, 2320);
    EXPECT_EQ(from->control.width, 1500);
    EXPECT_EQ(from->control.caption, QStringLiteral("日期从"));
    EXPECT_EQ(until->control.left, 120 + 3100 + 900);
    EXPECT_EQ(until->control.caption, QStringLiteral("至"));
    EXPECT_EQ(to->control.left, 120 + 3100 + 900);
    // The end box is tagged with the column key, so it still names the column it bounds.
    EXPECT_EQ(to->tag, QStringLiteral("regdate"));
}

// Builds the panel from T_QCols through InitControlsEx, reading the rows in ID order. It also
// opens the empty T_QData recordset that GetSqlWhereByCtrls reads.
class QueryPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_QCols (ID INTEGER PRIMARY KEY, lblWidth TEXT, ColWidth TEXT, "
                                            "RowHeight TEXT, SpaceColWidth TEXT, SpaceRowHeight TEXT, [Key] TEXT, "
                                            "Title TEXT, DataType TEXT)")));
        // Only the first row carries layout numbers. DataType 5 makes amount a start/end range, 7
        // gives regdate a period list plus start box, and 0 gives deptid and name one list each.
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Insert Into T_QCols Values (1, '1000', '2000', '300', '100', '60', 'amount', '金额', '5'), "
            "(2, '', '', '', '', '', 'regdate', '日期', '7'), (3, '', '', '', '', '', 'deptid', '部门', '0'), "
            "(4, '', '', '', '', '', 'name', '名称', '0')")));
        ASSERT_TRUE(env.exec(QStringLiteral(
            "Create Table T_QData (ID INTEGER PRIMARY KEY, amount REAL, regdate DATETIME, deptid INTEGER, name TEXT)")));
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
        auto rows = gDbAdo->OpenRs(QStringLiteral("Select * From T_QCols Order By ID"));
        ASSERT_TRUE(rows);
        ASSERT_TRUE(mdlControl::InitControlsEx(&panel, rows.get()));
        data = gDbAdo->OpenRs(QStringLiteral("Select * From T_QData"));
        ASSERT_TRUE(data);
    }
    ControlItem *item(const char *field) { return panel.GetItem(QString::fromLatin1(field)); }
    // Members are destroyed in reverse order (data, panel, form, then env), so the panel goes
    // before the form it was given.
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
    std::shared_ptr<Recordset> data;
};

TEST_F(QueryPanel, ConditionText)
{
    ASSERT_TRUE(item("amountstart") && item("amountend") && item("regdate") && item("regdatestart") && item("deptid")
                && item("name"));
    EXPECT_EQ(item("regdate")->Text(), QStringLiteral("所有"));
    EXPECT_EQ(item("name")->cmbBox()->itemText(0), QStringLiteral("所有"));
    // One entry is already in the list, so this one lands at index 1. Its item data 7, not its
    // text, becomes the value in the deptid=7 case.
    item("deptid")->cmbBox()->addItem(QStringLiteral("财务部"), qint64(7));
    // A leading number is kept from 12abc. A changed start date brings in the untouched end date.
    // Typed dept text adds nothing. Quotes are doubled. Fuzzy text is wrapped in % with % and _
    // escaped by a backslash. 所有 adds nothing, even when fuzzy.
    struct Case {
        const char *what;
        std::function<void()> set;
        int fuzzy;
        const char *where;
    } cases[] = {
        {"untouched", [] {}, 0, ""},
        {"to-box only", [&] { item("amountend")->SetText(QStringLiteral("100")); }, 0, " and amount<=100"},
        {"from-box 12abc", [&] { item("amountstart")->SetText(QStringLiteral("12abc")); }, 0, " and amount>=12"},
        {"both bounds in panel order",
         [&] {
             // The end is typed first, yet the expected text puts the start bound first.
             item("amountend")->SetText(QStringLiteral("9.5"));
             item("amountstart")->SetText(QStringLiteral("5"));
         },
         0, " and amount>=5 and amount<=9.5"},
        {"from date changed", [&] { item("regdatestart")->SetText(QStringLiteral("2024-01-01")); }, 0,
         " and regdate>=#2024-01-01# and regdate<=#TOMORROW#"},
        {"period chosen", [&] { item("regdate")->SetText(QStringLiteral("本年至今")); }, 0,
         " and regdate>=#1900-01-01# and regdate<=#TOMORROW#"},
        {"numeric list entry", [&] { item("deptid")->cmbBox()->setCurrentIndex(1); }, 0, " and deptid=7"},
        {"numeric list typed text", [&] { item("deptid")->SetText(QStringLiteral("财务")); }, 0, ""},
        {"text exact with a quote", [&] { item("name")->SetText(QStringLiteral("O'Brien")); }, 0,
         " and name='O''Brien'"},
        {"text fuzzy", [&] { item("name")->SetText(QStringLiteral("ab")); }, 1, " and name like '%ab%' ESCAPE '\\'"},
        {"fuzzy wildcards literal", [&] { item("name")->SetText(QStringLiteral("5%_x")); }, 1,
         " and name like '%5\\%\\_x%' ESCAPE '\\'"},
        {"list left on all", [&] { item("name")->SetText(QStringLiteral("所有")); }, 1, ""},
    };
    // Tomorrow's ISO date replaces TOMORROW in the expected texts, because the reset end box holds
    // it.
    const QString tomorrow = QDate::currentDate().addDays(1).toString(Qt::ISODate);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same reset state, so no case depends on another: empty
        // amounts, dates from 1900-01-01 to tomorrow with period 所有, no dept choice and an empty
        // name. The untouched case shows that this state yields no condition.
        item("amountstart")->SetText(QString());
        item("amountend")->SetText(QString());
        item("regdatestart")->SetText(QStringLiteral("1900-01-01"));
        item("regdateend")->SetText(tomorrow);
        item("regdate")->SetText(QStringLiteral("所有"));
        item("deptid")->cmbBox()->setCurrentIndex(-1);
        item("deptid")->SetText(QString());
        item("name")->SetText(QString());
        c.set();
        EXPECT_EQ(mdlControl::GetSqlWhereByCtrls(&panel, data.get(), c.fuzzy),
                  QString::fromUtf8(c.where).replace(QStringLiteral("TOMORROW"), tomorrow));
    }
}

// Controls added directly carry no column tag. The date box stands for its own field and gives
// only a lower bound, and Memo adds nothing with fuzzy 0.
TEST_F(QueryPanel, EntryPanelPickersStandForTheirOwnField)
{
    ControlItems entry;
    entry.SetForm(form.get(), nullptr);
    entry.AddCtrl(kKindDate, QStringLiteral("BuyDate"), QString(), 0, 0, 1000, 300);
    entry.AddCtrl(kKindText, QStringLiteral("Memo"), QString(), 0, 400, 1000, 300);
    entry.GetItem(QStringLiteral("BuyDate"))->SetText(QStringLiteral("2024-05-06"));
    entry.GetItem(QStringLiteral("Memo"))->SetText(QStringLiteral("x"));
    EXPECT_EQ(mdlControl::GetSqlWhereByCtrls(&entry, data.get(), 0), QStringLiteral(" and BuyDate>=#2024-05-06#"));
}

// gDbSys is pointed at the account database, so the DBTblList and GridDisp tables made through env
// are the ones read; it is set back at the end.
TEST_F(QueryPanel, GridTypeWithoutQueryColumns)
{
    ControlItems empty;
    QWidget other; // the fixture's panel already holds these names on its form
    auto saved = gDbSys;
    gDbSys = gDbAdo;
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table DBTblList (ID INTEGER PRIMARY KEY, GridType INTEGER, lblWidth TEXT)")));
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Create Table GridDisp (ID INTEGER PRIMARY KEY, GridType INTEGER, [Key] TEXT, Caption TEXT, DataType TEXT, "
        "SQLFlag INTEGER, OrderNo INTEGER)")));
    // Grid type 60 has one display row, name, with SQLFlag 0. The flagged row belongs to grid type
    // 61 and does not count.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into DBTblList Values (1, 60, '1000')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into GridDisp Values (1, 60, 'name', '名称', '0', 0, 1), "
                                        "(2, 61, 'code', '编号', '0', 1, 1)")));
    // No row of type 60 is flagged, so the call fails, creates nothing and leaves the panel
    // without a form.
    EXPECT_FALSE(mdlControl::InitDynamicControlSql(&empty, &other, nullptr, 60));
    EXPECT_EQ(empty.Count(), 0);
    EXPECT_EQ(empty.mForm(), nullptr);
    // Once name is flagged, the call succeeds, creates its control and binds the panel to the
    // given form.
    ASSERT_TRUE(env.exec(QStringLiteral("Update GridDisp Set SQLFlag = 1 Where ID = 1")));
    EXPECT_TRUE(mdlControl::InitDynamicControlSql(&empty, &other, nullptr, 60));
    EXPECT_NE(empty.GetItem(QStringLiteral("name")), nullptr);
    EXPECT_EQ(empty.mForm(), &other);
    gDbSys = saved;
}

} // namespace
