// The report window over the demo account set: the catalogue tree, running stored reports into the grid
// with subtotal and total rows, refusals that leave the grid as it was, paging through one result, the pie
// chart and the export of the grid. With LW_SHOT_DIR set, the window is saved as pictures for a look by eye.
#include "RptEnv.h"

#include "core/Registry.h"
#include "core/mdlReg.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSettings.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "../shell/ShellEnv.h"
#include "reports/frmReport.h"
#include "shell/mdlNav.h"
#include "reports/mdlRpt.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/RptRules.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Recordset.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPieSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

namespace {

using lw::ui::FlexGrid;

using RptWindow = lwtest::RptEnv;

TEST_F(RptWindow, CatalogueShowsTheProductsGroupsWithTheirReports)
{
    // The window is opened with -1, so the tree is filled but no report is chosen, as the last
    // check confirms.
    frmReport &f = open(-1);
    lw::KeyedTree *tree = f.tree();
    // Tree nodes are keyed by the catalogue id followed by "K". Each ASSERT_NE comes before the
    // text read, so a missing node stops the test instead of dereferencing a null item.
    ASSERT_NE(tree->node(QStringLiteral("5000K")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("5000K"))->text(0), QStringLiteral("资产报表"));
    ASSERT_NE(tree->node(QStringLiteral("1K")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("1K"))->text(0), QStringLiteral("资产台账"));
    EXPECT_NE(tree->node(QStringLiteral("519K")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("38K")), nullptr); // the reminder root is not in the product's list
    EXPECT_EQ(f.anlyId(), -1);
}

TEST_F(RptWindow, AssetRegisterHasASubtotalPerDepartmentAndATotal)
{
    frmReport &f = open(1);
    ASSERT_EQ(f.anlyId(), 1);
    // On a failed run the streamed text shows the last SQL the window built, which is the quickest
    // way to see why the report did not load.
    ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
    // The live assets are counted straight from the demo view, with DelFlag 0 or Null, so the
    // expected figures do not depend on the report code under test.
    const int assets = demoCount("Select Count(*) From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null");
    const int departments =
        demoCount("Select Count(*) From (Select Distinct UseDepartMent From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null) X");
    // This guard keeps the row checks below from passing on an almost empty demo set.
    ASSERT_GT(assets, 100);
    const QStringList first = firstColumn();
    // There is one subtotal row for each distinct department in the live assets.
    EXPECT_EQ(first.count(QStringLiteral("小计：")), departments);
    EXPECT_EQ(first.last(), QStringLiteral("合计："));
    // Each asset has one row, each department adds a subtotal row, and one grand total ends the
    // grid. For example, 120 assets over 8 departments give 120 + 8 + 1 = 129 data rows.
    EXPECT_EQ(dataRows(), assets + departments + 1);
    shot(QStringLiteral("register"));
}

TEST_F(RptWindow, YearArrowsAndYearBoxFollowEachOther)
{
    frmReport &f = open(1);
    QLineEdit *box = f.yearBox();
    QSpinBox *arrows = f.yearSpinner();
    ASSERT_NE(arrows, nullptr);
    // The cases run in order on one window, so each case starts from the state the previous one
    // left. A case may type text, then step the arrows, always in that order.
    const struct {
        const char *name;
        const char *typed; // nullptr: a step of the arrows instead
        int step;
        const char *boxAfter;
        int arrowsAfter;
    } cases[] = {
        {"a typed year moves the arrows", "2020", 0, "2020", 2020},
        {"a step up writes the next year", nullptr, 1, "2021", 2021},
        {"a step down writes the year before", nullptr, -2, "2019", 2019},
        {"a text that is no year leaves the arrows", "2O24", 0, "2O24", 2019},
        {"a step after bad text writes a sound year", nullptr, 1, "2020", 2020},
        {"the arrows stop at the last year", "9999", 1, "9999", 9999},
    };
    // The fourth case leaves the arrows at 2019 behind the text "2O24". The fifth case then steps
    // from 2019 to 2020 and rewrites the box from the arrows, not from the text. In the last case,
    // typing 9999 and stepping up leaves 9999, because the arrows are at their top.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.typed)
            box->setText(QString::fromLatin1(c.typed));
        if (c.step)
            arrows->stepBy(c.step);
        EXPECT_EQ(box->text(), QString::fromLatin1(c.boxAfter));
        EXPECT_EQ(arrows->value(), c.arrowsAfter);
    }
}

TEST_F(RptWindow, DepartmentFilterOfAUserWithoutTheRightTellsHimAndKeepsHisChoice)
{
    frmReport &f = open(1);
    QComboBox *combo = f.filterCombo(0);
    // The first filter row is given the OutDepartment key and made visible, so conditionInput
    // reads it as a department filter.
    combo->setProperty("key", QStringLiteral("OutDepartment"));
    combo->setVisible(true);
    combo->setEditText(QStringLiteral("财务部"));
    // gCurDept is switched only around conditionInput and put back at once. The expected curDept
    // shows that the input takes the department at the moment of the call.
    const QString keptDept = gCurDept;
    gCurDept = QStringLiteral("生产部");
    const mdlRptRules::RptCondInput in = f.conditionInput();
    gCurDept = keptDept;
    EXPECT_FALSE(in.deptAdmin); // the analyst of the fixture holds report rights only
    EXPECT_EQ(in.curDept, QStringLiteral("生产部"));
    // For a user who is not a department admin, the condition uses the user's own department in a
    // Like pattern instead of the typed one, and it fills a notice to show the user.
    const mdlRptRules::RptCondText cond = mdlRptRules::FieldSqlCond(in);
    EXPECT_NE(cond.text.indexOf(QStringLiteral("'%生产部%'")), -1) << cond.text.toStdString();
    EXPECT_FALSE(cond.notice.isEmpty());
    // Only the condition is narrowed; the user's typed choice stays in the combo.
    EXPECT_EQ(combo->currentText(), QStringLiteral("财务部"));
}

TEST_F(RptWindow, AGroupChosenInAFilterRowListsItsSubGroupsToo)
{
    // The group table global is set only for the open call and restored right after it, because
    // the filter rows are built while the window opens.
    const QString keptTable = gSoftParmTableGroup;
    gSoftParmTableGroup = QStringLiteral("Equip_Group"); // the asset product's group table
    frmReport &f = open(1);
    gSoftParmTableGroup = keptTable;
    QComboBox *combo = nullptr;
    // Only the first six filter rows are searched, and the search stops at the first row keyed
    // GroupName.
    for (int i = 0; i < 6 && !combo; ++i) {
        if (f.filterCombo(i)->property("key").toString() == QLatin1String("GroupName"))
            combo = f.filterCombo(i);
    }
    ASSERT_NE(combo, nullptr);
    // The live-row filter is appended to each count query, so the counts match the report, which
    // leaves out deleted assets.
    const char *live = " And (DelFlag=0 Or DelFlag Is Null)";
    const struct {
        const char *group;
        std::string count; // the rows expected, counted without the report
    } cases[] = {
        {"电子设备",
         std::string("Select Count(*) From v_EquipMentEx Where GroupID In (Select ID From Equip_Group Where "
                     "Name='电子设备' Or ParentID In (Select ID From Equip_Group Where Name='电子设备'))")
             + live},
        {"计算机", std::string("Select Count(*) From v_EquipMentEx Where GroupName='计算机'") + live},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.group);
        combo->setEditText(QString::fromUtf8(c.group));
        ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
        const int expected = demoCount(c.count.c_str());
        ASSERT_GT(expected, 0);
        const QStringList first = firstColumn();
        // Only asset rows are counted: the subtotal and total labels are taken off the data rows.
        // For example, 40 rows with 3 subtotals and 1 total give 36.
        const int listed = dataRows() - int(first.count(QStringLiteral("小计：")))
            - int(first.count(QStringLiteral("合计：")));
        EXPECT_EQ(listed, expected) << f.lastSql().toStdString();
    }
}

TEST_F(RptWindow, AWindowClosedAndOpenedAgainShowsNoOldResult)
{
    frmReport &f = open(1);
    ASSERT_TRUE(f.LoadRsToGrid());
    ASSERT_GT(dataRows(), 0);
    // Opened again while it is open: the result stays.
    f.Init(-1, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
    f.Load();
    EXPECT_GT(dataRows(), 0);
    // Closed, then opened on no report: an empty grid, not the last report's rows.
    f.close();
    f.Init(-1, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
    f.Load();
    f.show();
    EXPECT_EQ(dataRows(), 0);
    EXPECT_TRUE(f.chartView()->chart()->series().isEmpty());
}

TEST_F(RptWindow, ResultCellsOpenAnEditorOnlyInTheCopyableColumns)
{
    frmReport &f = open(1);
    ASSERT_TRUE(f.LoadRsToGrid());
    FlexGrid *g = f.grid();
    int nameCol = -1, otherCol = -1;
    // The scan starts at column 1 and keeps the first Name column and the first keyed column that
    // IsCopyableColumn rejects. Columns with an empty key are passed over.
    for (int c = 1; c < g->cols(); ++c) {
        const QString key = g->colKey(c);
        if (key == QLatin1String("Name") && nameCol < 0)
            nameCol = c;
        else if (!key.isEmpty() && !mdlRptRules::IsCopyableColumn(key) && otherCol < 0)
            otherCol = c;
    }
    ASSERT_GE(nameCol, 1);
    ASSERT_GE(otherCol, 1);
    // The cell text is kept before the attempt, so the final check proves that the refused editor
    // changed nothing.
    const QString before = g->textMatrix(g->fixedRows(), otherCol);
    const struct {
        const char *name;
        int col;
        bool opens;
    } cases[] = {{"another column", otherCol, false}, {"the name column", nameCol, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first data row is the row just below the fixed rows.
        g->setRow(g->fixedRows());
        g->setCol(c.col);
        g->editCell();
        EXPECT_EQ(g->isEditing(), c.opens);
    }
    EXPECT_EQ(g->textMatrix(g->fixedRows(), otherCol), before);
}

TEST_F(RptWindow, FilterRowNarrowsTheRunAndQuotesTheValue)
{
    frmReport &f = open(1);
    QComboBox *dept = nullptr;
    // There is no break here, so if several rows carry the UseDepartMent key, the last one is
    // used.
    for (int i = 0; i < 6; ++i) {
        if (f.filterCombo(i)->property("key").toString() == QLatin1String("UseDepartMent"))
            dept = f.filterCombo(i);
    }
    ASSERT_NE(dept, nullptr);
    // The row offers the department list (its root is no second "所有"), and keeps it after a run.
    EXPECT_EQ(dept->count() - 1, demoCount("Select Count(*) From Sys_UGroup Where ParentID<>0"));
    ASSERT_TRUE(f.LoadRsToGrid());
    EXPECT_EQ(dept->count() - 1, demoCount("Select Count(*) From Sys_UGroup Where ParentID<>0"));
    EXPECT_EQ(dept->currentText(), QStringLiteral("所有"));
    // With subtotals and the total turned off, the data rows equal the matching asset rows
    // exactly.
    f.subtotalBox()->setChecked(false);
    f.totalBox()->setChecked(false);
    const struct {
        const char *text;
        const char *sql;
    } cases[] = {
        {"财务", "Select Count(*) From v_EquipMentEx Where (DelFlag=0 Or DelFlag Is Null) And UseDepartMent Like '%财务%'"},
        {"财'务", nullptr},
        {"%", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        dept->setEditText(QString::fromUtf8(c.text));
        // LoadRsToGrid reports false when the run gives no rows, so loaded is expected only when
        // the count is above zero.
        const bool loaded = f.LoadRsToGrid();
        const int expected = c.sql ? demoCount(c.sql) : 0;
        EXPECT_EQ(loaded, expected > 0);
        EXPECT_EQ(dataRows(), expected);
    }
}

TEST_F(RptWindow, RefusedOrFailingRunsLeaveTheGridAsItWas)
{
    // A report over the assets by one year-like number (the quantity), so that a good run comes first.
    ASSERT_TRUE(gDbSys->ExecParams(
        QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, SqlConType, DateCode) "
                       "Values (9001, 5000, ?, 99, 5201, 0, ?, 5, 'Amount')"),
        {QStringLiteral("按数量"), QStringLiteral("Select UseDepartMent, Code, Name From v_EquipMentEx")}));
    frmReport &f = open(9001);
    const struct {
        const char *name;
        const char *year;
        const char *message;
    } cases[] = {
        {"year with a letter O", "2O24", "年份"},
        {"year in words", "abc", "年份"},
        {"statement the engine refuses", "1", "v_EquipMentEx"},
        {"no report right", "1", "没有对该报表查询的权限"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case first makes a good run, so there is a known grid to compare with after the
        // refused run.
        f.yearBox()->setText(QStringLiteral("1"));
        ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
        const int before = dataRows();
        const QString cell = f.grid()->textMatrix(1, 2);
        ASSERT_GT(before, 0);
        f.yearBox()->setText(QString::fromLatin1(c.year));
        // The view is dropped only for this case and recreated after the checks, so later cases
        // still find it.
        if (QByteArray(c.name) == "statement the engine refuses") {
            ASSERT_TRUE(demo->ExecSql(QStringLiteral("Drop View v_EquipMentEx")));
        }
        if (QByteArray(c.name) == "no report right") {
            // Permissions and login go through the account connection, so gDbAdo is switched to it
            // for the change and then back to the demo. The list grants only report 1, not 9001.
            // This case is last, because the new login stays in force.
            gDbAdo = account;
            env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|"));
            ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
            gDbAdo = demo;
        }
        // One OK answer is scripted, and exactly one message box is expected from the refused run.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(f.LoadRsToGrid());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        // Both the row count and a sample cell must be unchanged, which shows that the refused run
        // did not clear or partly refill the grid.
        EXPECT_EQ(dataRows(), before);
        EXPECT_EQ(f.grid()->textMatrix(1, 2), cell);
        if (QByteArray(c.name) == "statement the engine refuses") {
            ASSERT_TRUE(demo->ExecSql(QStringLiteral("Create View v_EquipMentEx As Select * From v_EquipMent")));
        }
    }
}

TEST_F(RptWindow, BuiltInReportWithoutItsAnalysisSaysSo)
{
    // A built-in report whose grid type no subsystem has registered an analysis for.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, IsHide, IsTip, GridType, "
                                       "BuildType, SqlConType) Values (99903, 5000, '设备综合分析', 99, 0, 0, 99903, 1, -1)")));
    // The analyst is granted report 99903, so the later refusal comes from the missing analysis
    // and not from missing rights.
    gDbAdo = account;
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|99903|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    gDbAdo = demo;
    frmReport &f = open(99903);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.LoadRsToGrid());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("【设备综合分析】在此版本中尚未提供"));
    int ran = 0;
    // The first registration for a grid type succeeds. The callback checks that it gets its grid
    // type and a result set to fill.
    ASSERT_TRUE(mdlRpt::RegisterAnalysis(99903, [&ran](mdlRpt::AnalysisArgs &a) {
        ++ran;
        EXPECT_EQ(a.gridType, 99903);
        EXPECT_NE(a.result, nullptr);
    }));
    // A second registration for the same grid type is refused. Because ran ends at 1, the first
    // callback, and not this empty one, is the one that runs.
    EXPECT_FALSE(mdlRpt::RegisterAnalysis(99903, [](mdlRpt::AnalysisArgs &) {}));
    EXPECT_TRUE(f.LoadRsToGrid());
    EXPECT_EQ(ran, 1);
    mdlRpt::ResetForTests();
}

TEST_F(RptWindow, PagingMovesThroughOneResultAndFollowsTheSize)
{
    // A paged copy of the register without totals, in place of the shipped paged list: the catalogue marks
    // this id as paged.
    ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Delete From AnlyList Where ID=5313"), {}));
    ASSERT_TRUE(gDbSys->ExecParams(
        QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, SqlConType, DateCode, ShowXJ, ShowZJ) "
                       "Select 5313, 5000, '分页台账', 97, GridType, BuildType, SqlQuery, -1, '', 0, 0 From AnlyList Where ID=1"), {}));
    frmReport &f = open(5313);
    ASSERT_TRUE(f.paged());
    ASSERT_TRUE(f.SetPageSizeText(QStringLiteral("100")));
    ASSERT_TRUE(f.LoadRsToGrid());
    const int assets = demoCount("Select Count(*) From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null");
    // The page count is rounded up. For example, 250 assets give (250 + 99) / 100 = 3 pages, and
    // the last page holds 250 - 2 * 100 = 50 rows.
    const int pages = (assets + 99) / 100;
    EXPECT_EQ(f.pageCount(), pages);
    EXPECT_EQ(f.pageLabel(), QStringLiteral("当前页[1]共[%1]页：共[%2]条记录").arg(pages).arg(assets));
    EXPECT_EQ(dataRows(), 100);
    const QString firstOfPage1 = f.grid()->textMatrix(1, 2);

    f.MovePage(QStringLiteral("Last"));
    EXPECT_EQ(f.curPage(), pages);
    EXPECT_EQ(dataRows(), assets - (pages - 1) * 100);
    {
        // Next on the last page shows one message and keeps the page.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        f.MovePage(QStringLiteral("Next"));
        EXPECT_EQ(msg.last().text, QStringLiteral("已经是最末页了"));
        EXPECT_EQ(f.curPage(), pages);
    }
    // A larger page size recomputes the count and keeps the page within it.
    ASSERT_TRUE(f.SetPageSizeText(QStringLiteral("1000")));
    EXPECT_EQ(f.pageCount(), 1);
    EXPECT_EQ(f.curPage(), 1);
    EXPECT_EQ(dataRows(), assets);
    EXPECT_EQ(f.grid()->textMatrix(1, 2), firstOfPage1);
    // A zero size, text that is no number and a size too large are each refused, and the page size
    // stays 1000.
    for (const char *bad : {"0", "abc", "1000000000000"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(f.SetPageSizeText(QString::fromLatin1(bad)));
        EXPECT_EQ(f.pageSize(), 1000);
    }
    shot(QStringLiteral("paged"));
}

TEST_F(RptWindow, EmptyPagedResultStaysOnPageOne)
{
    ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Delete From AnlyList Where ID=5313"), {}));
    ASSERT_TRUE(gDbSys->ExecParams(
        QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, SqlConType, DateCode) "
                       "Values (5313, 5000, '空结果', 97, 5201, 0, 'Select * From v_EquipMentEx Where 1=0', -1, '')"), {}));
    frmReport &f = open(5313);
    // The empty result fails to load and gives 0 pages.
    EXPECT_FALSE(f.LoadRsToGrid());
    EXPECT_EQ(f.pageCount(), 0);
    lw::ScriptedMsgBox msg;
    // Two OK answers are scripted, one for each move on the empty result. The current page stays 1
    // rather than dropping to 0.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    f.MovePage(QStringLiteral("Next"));
    f.MovePage(QStringLiteral("Last"));
    EXPECT_EQ(msg.last().text, QStringLiteral("无数据库记录"));
    EXPECT_EQ(f.curPage(), 1);
}

TEST_F(RptWindow, PieChartOfAssetsByDepartment)
{
    frmReport &f = open(5210);
    ASSERT_TRUE(f.LoadRsToGrid());
    const QChart *chart = f.chartView()->chart();
    ASSERT_FALSE(chart->series().isEmpty());
    // qobject_cast gives null when the first series is not a pie, which the next assert catches.
    const auto *pie = qobject_cast<const QPieSeries *>(chart->series().first());
    ASSERT_NE(pie, nullptr);
    const int departments = demoCount("Select Count(*) From (Select Distinct UseDepartMent From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null) X");
    // There is one slice for each distinct department.
    ASSERT_EQ(pie->count(), departments);
    EXPECT_TRUE(pie->slices().first()->label().startsWith(QStringLiteral("1. ")));
    EXPECT_TRUE(pie->slices().first()->label().endsWith(QStringLiteral("%")));
    f.resultTabs()->setCurrentIndex(1);
    shot(QStringLiteral("chart"));

    // A Null count draws as 0 and the labels carry name, value and share.
    ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Update AnlyList Set SqlQuery=? Where ID=5210"),
                                   {QStringLiteral("Select 'A' As Name, 3 As SumCount, 0 As SumMoney Union All "
                                                   "Select 'B', Null, 0")}));
    // The report's SQL now returns two fixed rows: A with 3 and B with a Null count.
    frmReport &g = open(5210);
    ASSERT_TRUE(g.LoadRsToGrid());
    const auto *two = qobject_cast<const QPieSeries *>(g.chartView()->chart()->series().first());
    ASSERT_EQ(two->count(), 2);
    // A is 3 of a total of 3, so it shows 100.00%. B's Null count is drawn as 0, which is 0.00%.
    EXPECT_EQ(two->slices().at(0)->label(), QStringLiteral("1. A[3]  100.00%"));
    EXPECT_EQ(two->slices().at(1)->label(), QStringLiteral("2. B[0]  0.00%"));
}

TEST_F(RptWindow, CsvExportIsReadBackAndAFailedWriteLeavesNoFile)
{
    frmReport &f = open(5210);
    ASSERT_TRUE(f.LoadRsToGrid());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("部门.csv"));
    // ExportTo returns an empty string on success and an error text otherwise.
    ASSERT_EQ(f.ExportTo(file), QString());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // The file starts with the three-byte UTF-8 byte order mark, which is skipped before the rest
    // is decoded.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(bytes.mid(3));
    EXPECT_TRUE(text.contains(QStringLiteral("名称,数量,原值合计")));
    EXPECT_TRUE(text.contains(QStringLiteral("合计：")));

    const QString missing = dir.filePath(QStringLiteral("no-such-folder/部门.csv"));
    // A write into a folder that does not exist returns an error, creates no file, and leaves only
    // the first export in the temporary folder.
    EXPECT_FALSE(f.ExportTo(missing).isEmpty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).size() == 1);
}

TEST_F(RptWindow, OpenersRegisteredForTheCommandPanels)
{
    const lwcore::Registry &r = lwcore::Registry::instance();
    EXPECT_NE(r.command(1077), nullptr);
    EXPECT_NE(r.command(1156), nullptr);
    EXPECT_TRUE(bool(r.windowOpener(QStringLiteral("frmReport"))));
    EXPECT_TRUE(bool(r.windowOpener(QStringLiteral("mdlRpt.ShowReport"))));
    EXPECT_TRUE(bool(r.timerJob(QString::fromLatin1(lwcore::kTimerShowRemind))));
}

} // namespace

namespace {

// The command panels' dispatcher reaches the shared report window through the registry, each id with its
// catalogue table and first report.
TEST_F(RptWindow, DispatcherOpensTheReportWindow)
{
    lwtest::OffscreenWindows windows;
    const struct {
        int id;
        QVariant param;
        const char *table;
        int anlyId;
    } cases[] = {
        {1077, QVariant(), "AnlyList", -1},   {1077, QStringLiteral("5210"), "AnlyList", 5210},
        {1237, QVariant(), "AnlyListEx", 1},  {1240, QVariant(), "AnlyListEx", 5},
        {1309, QVariant(), "AnlyList", 2},    {1418, QVariant(), "AnlyList", 5212},
        {1656, QVariant(), "AnlyList", 315},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        lw::ScriptedMsgBox msg;
        mdlNav::WinCmdMsg(c.id, c.param);
        // Every command is expected to show the one shared window, with no message box on the way.
        frmReport *f = mdlRpt::SharedWindow();
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->tablName(), QString::fromLatin1(c.table));
        EXPECT_EQ(f->anlyId(), c.anlyId);
        EXPECT_EQ(msg.count(), 0);
        // Either a report is shown or the catalogue is there to choose one.
        EXPECT_TRUE(c.anlyId > 0 || f->tree()->isVisible());
    }
    mdlRpt::ResetForTests();
}

} // namespace

namespace {

// The reminder walk over a catalogue of the test's own: statements with rows, without rows, with Count(*),
// failing ones, rows below a non-reminder and a ParentID cycle.
TEST_F(RptWindow, ReminderWalkMarksReportsWithRows)
{
    const struct {
        int id, parent, isTip;
        const char *sql;
    } rows[] = {
        {7000, 0, 1, ""},
        {7001, 7000, 1, "Select * From v_EquipMentEx"},
        {7002, 7000, 1, "Select * From v_EquipMentEx Where 1=0"},
        {7003, 7000, 1, "Select Count(*) As N, Sum(Amount*Price) As S From EquipMent Where 1=0"},
        {7004, 7000, 1, "Select NoSuchColumn From EquipMent"},
        {7005, 7000, 2, "Select * From EquipMent"},
        {7006, 7005, 1, "Select Code From EquipMent Order By Code"},
        {7007, 7008, 1, "Select * From EquipMent"},
        {7008, 7007, 1, "Select * From EquipMent Where 1=0"},
    };
    for (const auto &r : rows) {
        ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, IsTip, GridType, "
                                                      "BuildType, SqlQuery, SqlConType) Values (?, ?, ?, ?, ?, 5201, 0, ?, -1)"),
                                       {r.id, r.parent, QStringLiteral("提醒%1").arg(r.id), r.id, r.isTip,
                                        QString::fromLatin1(r.sql)}));
    }
    // Marks are seeded before the walk, so the expectations show which marks the walk removes and
    // which it keeps.
    mdlRpt::gDicRptTip.insert(QStringLiteral("7002K"), QStringLiteral("*")); // rows gone since the last walk
    mdlRpt::gDicRptTip.insert(QStringLiteral("7005K"), QStringLiteral("*")); // not a reminder: keeps its mark
    mdlRpt::UpdateAnlyRsCount(0, QStringLiteral("7000"));
    // 7001 has rows. 7002 has none, so its seeded mark is removed. 7003's Count(*) query returns
    // one row even with no matches, so it is marked. 7004's failing statement leaves it unmarked.
    // 7005 keeps its seeded mark. 7006, under 7005, is still reached and marked. 7007 lies outside
    // 7000 and is not reached.
    const struct {
        const char *key;
        bool marked;
    } expected[] = {{"7000K", false}, {"7001K", true},  {"7002K", false}, {"7003K", true},
                    {"7004K", false}, {"7005K", true},  {"7006K", true},  {"7007K", false}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.key);
        EXPECT_EQ(mdlRpt::gDicRptTip.contains(QString::fromLatin1(e.key)), e.marked);
    }
    // A walk that starts inside a cycle ends.
    mdlRpt::UpdateAnlyRsCount(7007, QString());
    EXPECT_TRUE(mdlRpt::gDicRptTip.contains(QStringLiteral("7007K")));
    EXPECT_FALSE(mdlRpt::gDicRptTip.contains(QStringLiteral("7008K")));

    // A window opened to run on click shows the marks of the nodes it loaded.
    w = std::make_unique<frmReport>();
    // SetClickSql is called between Init and Load, so the window runs a report when its node is
    // clicked. The loaded nodes carry "[*]" after the name when they are marked.
    w->Init(-1, QStringLiteral("AnlyList"), QStringLiteral("7000"), true);
    w->SetClickSql();
    w->Load();
    EXPECT_EQ(w->tree()->node(QStringLiteral("7001K"))->text(0), QStringLiteral("提醒7001[*]"));
    EXPECT_EQ(w->tree()->node(QStringLiteral("7002K"))->text(0), QStringLiteral("提醒7002"));
    mdlRpt::ResetForTests();
}

TEST_F(RptWindow, ReminderWindowListsReminderReportsAndRunsOnClick)
{
    lwtest::OffscreenWindows windows;
    // The product's own catalogue list, as shipped, reaches the reminder group.
    gSoftParmRptStrIndex = cfgQuery(QStringLiteral("Select RptStrIndex From SoftParm Where SoftID=35")).value(0);
    EXPECT_TRUE(gSoftParmRptStrIndex.split(QLatin1Char(',')).contains(QStringLiteral("38"))) << gSoftParmRptStrIndex.toStdString();
    mdlRpt::ShowRemindEx(QStringLiteral("TipList"));
    frmReport *f = mdlRpt::SharedWindow();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("提醒显示"));
    EXPECT_EQ(f->tree()->node(QStringLiteral("5000K")), nullptr); // not a reminder
    ASSERT_NE(f->tree()->node(QStringLiteral("6032K")), nullptr);
    f->resize(1200, 700);
    // Choosing a reminder runs it at once: the plans due from now to 30 days ahead.
    QTreeWidgetItem *node = f->tree()->node(QStringLiteral("6032K"));
    f->tree()->setCurrentItem(node);
    // The click is emitted directly. The selected item is set first, so the window reads the same
    // node the signal names.
    emit f->tree()->itemClicked(node, 0);
    // The expected rows are the plans with JHState 1 whose DateN falls between now and 30 days
    // from now.
    const int due = demoCount("Select Count(*) From Equip_WXJH Where JHState=1 And DateN>=Now() And DateN<=DateAdd('d',30,Now())");
    ASSERT_GT(due, 0);
    EXPECT_EQ(f->grid()->rows() - f->grid()->fixedRows(), due + 1); // and the total row
    const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
    if (!dir.isEmpty()) {
        QApplication::processEvents();
        f->grab().save(dir + QStringLiteral("/report-remind.png"));
    }
    mdlRpt::ResetForTests();
}

} // namespace


namespace {

// The update timer's reminder opens the reminder window only when the user asked for it at start.
TEST_F(RptWindow, TimerReminderFollowsTheStartSetting)
{
    lwtest::OffscreenWindows windows;
    gSoftParmRptStrIndex = QStringLiteral("5000,19,38");
    const lwcore::Job job = lwcore::Registry::instance().timerJob(QString::fromLatin1(lwcore::kTimerShowRemind));
    ASSERT_TRUE(bool(job));
    // Setting 1 is tried last, so the window it shows cannot make the checks for 0 and 2 pass or
    // fail.
    for (int setting : {0, 2, 1}) {
        SCOPED_TRACE(setting);
        mdlRpt::ResetForTests();
        mdlReg::SetRegSetting(QStringLiteral("ShowRemind35"), setting);
        job();
        bool shown = false;
        // The window is found among the top-level widgets by its object name, and it counts only
        // when visible.
        for (QWidget *t : QApplication::topLevelWidgets())
            shown = shown || (t->objectName() == QLatin1String("frmReport") && t->isVisible());
        EXPECT_EQ(shown, setting == 1);
        if (setting == 1) {
            EXPECT_EQ(mdlRpt::SharedWindow()->windowTitle(), QStringLiteral("提醒显示"));
        }
    }
    mdlRpt::ResetForTests();
}

} // namespace

namespace {

// A result too large for a pie chart leaves the chart as it was and says so; the grid still gets the rows.
TEST_F(RptWindow, TooLargeAResultKeepsTheChart)
{
    frmReport &f = open(5210);
    ASSERT_TRUE(f.LoadRsToGrid());
    const QChart *before = f.chartView()->chart();
    const int slices = qobject_cast<const QPieSeries *>(before->series().first())->count();
    // The SQL now cross-joins EquipMent with itself, which gives N squared rows. For example, 200
    // assets give 40,000 rows, above the 32767 the grid check below expects.
    ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Update AnlyList Set SqlQuery=? Where ID=5210"),
                                   {QStringLiteral("Select A.Code As Name, 1 As SumCount, 0 As SumMoney From EquipMent A, EquipMent B")}));
    frmReport &g = open(5210);
    // A new chart is put in place, so keeping it can be checked by pointer.
    g.chartView()->setChart(new QChart()); // a chart of its own to keep
    QChart *kept = g.chartView()->chart();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(g.LoadRsToGrid());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("图表保持不变")));
    }
    // The same chart object is still in the view, and the run that showed the message still
    // returned true and filled the grid.
    EXPECT_EQ(g.chartView()->chart(), kept);
    EXPECT_GT(g.grid()->rows(), 32767);
    EXPECT_GT(slices, 0);
}

// The depreciation reports over one month on the demo: each row's period depreciation is its month's.
TEST_F(RptWindow, DepreciationReportsOverOneMonthShowTheMonthsDepreciation)
{
    gDbAdo = account;
    // The analyst is granted report 1 and the three depreciation reports under test.
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|5026|5035|5074|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    gDbAdo = demo;
    const struct {
        int report;
        const char *period, *month;
    } cases[] = {
        {5035, "SumPeriodZJVal", "SumCurMonthZJVal"},
        {5074, "SumPeriodZJVal", "SumCurMonthZJVal"},
        {5026, "PeriodZJVal", "CurMonthZJVal"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.report);
        frmReport &f = open(c.report);
        // The period is one month, so the period depreciation of each row must equal its month's
        // depreciation within half a cent.
        f.startPicker()->setDate(QDate(2026, 7, 1));
        f.endPicker()->setDate(QDate(2026, 7, 31));
        ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
        const FlexGrid *g = f.grid();
        const int period = g->colIndex(QString::fromLatin1(c.period)), month = g->colIndex(QString::fromLatin1(c.month));
        ASSERT_GT(period, 0);
        ASSERT_GT(month, 0);
        ASSERT_GT(dataRows(), 1);
        int charged = 0;
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            const double p = g->textMatrix(r, period).toDouble(), m = g->textMatrix(r, month).toDouble();
            EXPECT_NEAR(p, m, 0.005) << "row " << r << " " << g->textMatrix(r, 1).toStdString();
            // At least two rows must carry a charge, so the equality does not pass on rows that
            // are all zero.
            charged += m > 0;
        }
        EXPECT_GT(charged, 1);
        shot(QStringLiteral("depreciation-july-%1").arg(c.report));
    }
}

// The depreciation report per asset reads only the card columns its window reads: the grid, the column the
// user added to the layout and the total row read as a run of the whole result shows them, and a print
// gets the whole result (a template may name any card column).
TEST_F(RptWindow, DepreciationReportPerAssetShowsAndPrintsWhatTheWholeResultGives)
{
    gDbAdo = account;
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|5026|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    gDbAdo = demo;
    QTemporaryDir dir;
    // The report path is pointed at the temporary folder, so the template file made below stays
    // inside it.
    gDftPathRpt = dir.path();
    frmReport &f = open(5026);
    f.startPicker()->setDate(QDate(2026, 1, 1));
    f.endPicker()->setDate(QDate(2026, 6, 30));
    auto *hideScrapped = f.findChild<QCheckBox *>(QStringLiteral("chkHideBF"));
    ASSERT_TRUE(hideScrapped);
    // hideScrapped is turned off, so the rows that check box would hide stay in the result.
    hideScrapped->setChecked(false);
    FlexGrid *g = f.grid();
    // The extra column, keyed XHType, stands for a column the user added to the layout. The window
    // has to read that card column too.
    g->setCols(g->cols() + 1); // the card's model, added to the layout by the user
    g->setColKey(g->cols() - 1, QStringLiteral("XHType"));
    ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
    const auto cells = [g] {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = 0; c < g->cols(); ++c)
                out << g->textMatrix(r, c);
        return out;
    };
    const QStringList shown = cells();
    // The window's result holds the columns it reads, not every card column.
    ASSERT_TRUE(f.result());
    EXPECT_TRUE(f.result()->HasField(QStringLiteral("XHType")));
    EXPECT_TRUE(f.result()->HasField(QStringLiteral("UseDepartMent")));
    EXPECT_FALSE(f.result()->HasField(QStringLiteral("Remark")));
    int models = 0;
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        models += !g->textMatrix(r, g->cols() - 1).isEmpty();
    EXPECT_GT(models, 1);
    // The last row's first visible column holds the total label.
    EXPECT_EQ(g->textMatrix(g->rows() - 1, mdlGridEx::FirstVisibleCol(g)), QStringLiteral("合计："));
    // The same grid from the whole result.
    const auto whole = mdlRpt::AnlyEquipZJF(f.startPicker()->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                            f.endPicker()->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                            mdlRptRules::SqlCond(f.conditionInput()).text, 0, false);
    ASSERT_TRUE(whole);
    ASSERT_TRUE(mdlGridEx::LoadGridByRsSum(g, whole, false, true, true, 0, 0, 0).toBool());
    EXPECT_EQ(cells(), shown);
    // A print hands the preview every card column.
    const QString path = f.TemplatePath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile tab(path);
    ASSERT_TRUE(tab.open(QIODevice::WriteOnly));
    tab.close();
    mdlRpt::PrintRequest got;
    // The preview opener captures the request instead of opening a preview, and it is cleared
    // right after the call.
    mdlRpt::SetPreviewOpener([&](const mdlRpt::PrintRequest &r) { got = r; });
    EXPECT_EQ(f.ProcPrintPreview(0), QString());
    mdlRpt::SetPreviewOpener(nullptr);
    ASSERT_TRUE(got.result);
    // The print request carries the whole result, with the same field and record counts, including
    // Remark, which the window's own result leaves out.
    EXPECT_EQ(got.result->FieldCount(), whole->FieldCount());
    EXPECT_EQ(got.result->RecordCount(), whole->RecordCount());
    EXPECT_TRUE(got.result->HasField(QStringLiteral("Remark")));
}

} // namespace
