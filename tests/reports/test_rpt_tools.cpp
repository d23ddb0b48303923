// The report window's tool bar: date presets that run the report (and refuse a group), the reminder lead days
// and the business day's start, and the chart printed to a PDF file read back with poppler's tools.
#include "RptEnv.h"

#include "core/Registry.h"
#include "core/mdlReg.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "shell/Subsystems.h"
#include "core/mdlSettings.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/mdlRpt.h"

#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using RptTools = lwtest::RptEnv;

// Runs a tool and returns its standard output as UTF-8, or "<did not finish>" after 30 seconds,
// which fails the callers' content checks with readable output.
QString toolsRun(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

// On report 1, AllDate sets the pickers and runs the report. With the group node 5000K current,
// DayCur still sets the pickers but returns false after a message, and the grid keeps its row
// count.
TEST_F(RptTools, PresetsSetTheDatesAndRunButNotOnAGroup)
{
    frmReport &f = open(1);
    ASSERT_TRUE(f.ApplyPreset(QStringLiteral("AllDate")));
    // AllDate begins on 2000-01-01 at the day start, so midnight here shows the business day
    // starts at midnight in this setup.
    EXPECT_EQ(f.startPicker()->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // Tomorrow at midnight less one second, that is, today 23:59:59.
    EXPECT_EQ(f.endPicker()->dateTime(), QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).addSecs(-1));
    EXPECT_GT(dataRows(), 100);
    const int rows = dataRows();

    // Node keys are the id followed by K; 5000 is a group, so there is no report to query.
    f.tree()->setCurrentItem(f.tree()->node(QStringLiteral("5000K")));
    lw::ScriptedMsgBox msg;
    // The refusal's box is answered OK ahead of time, since the next call shows one.
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.ApplyPreset(QStringLiteral("DayCur")));
    EXPECT_EQ(msg.last().text, QStringLiteral("请选择 要查询的报表！"));
    EXPECT_EQ(f.startPicker()->dateTime().date(), QDate::currentDate()); // the pickers were set all the same
    EXPECT_EQ(dataRows(), rows);
}

// Lead days accept a trimmed whole number and store it in TipDays of report 6032; x and -3 are
// refused, and the last stored value stays. The day start accepts a trimmed HH:mm:ss and stores it
// as DayTimeStart; 25:00, 6:3 and abc are refused.
TEST_F(RptTools, LeadDaysAndDayStartAreCheckedThenStored)
{
    frmReport &f = open(6032);
    const struct {
        const char *text;
        bool ok;
        const char *stored;
    } days[] = {{"15", true, "15"}, {"x", false, "15"}, {"-3", false, "15"}, {" 7 ", true, "7"}};
    for (const auto &c : days) {
        SCOPED_TRACE(c.text);
        lw::ScriptedMsgBox msg;
        // Only refusals show a box, so only they get a scripted answer.
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(f.SetTipDaysText(QString::fromLatin1(c.text)), c.ok);
        EXPECT_EQ(cfgQuery(QStringLiteral("Select TipDays From AnlyList Where ID=6032")).value(0), QString::fromLatin1(c.stored));
    }
    const struct {
        const char *text;
        bool ok;
        const char *stored;
    } starts[] = {{"25:00", false, "00:00:00"}, {" 06:30:00 ", true, "06:30:00"}, {"6:3", false, "06:30:00"},
                  {"abc", false, "06:30:00"}};
    for (const auto &c : starts) {
        SCOPED_TRACE(c.text);
        lw::ScriptedMsgBox msg;
        if (!c.ok)
            msg.answer(lw::vbOK);
        EXPECT_EQ(f.SetDayTimeStartText(QString::fromLatin1(c.text)), c.ok);
        if (!c.ok) {
            EXPECT_EQ(msg.last().text, QStringLiteral("输入的不是有效的时间格式，请重新输入！"));
        }
        // Before any start is accepted the value read is 00:00:00, which is also the default
        // passed here.
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString(),
                  QString::fromLatin1(c.stored));
    }
}

// Before any run, PrintChart returns a message and writes no file. After LoadRsToGrid it prints
// the chart to a PDF that pdfinfo must count as one page and that pdfimages must show holding one
// picture.
TEST_F(RptTools, ChartPrintsAsOnePictureOnOnePage)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    // The assertion fails the test when a tool is not on the path, rather than letting it pass
    // unchecked.
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing: install poppler-utils (scripts/setup-deps)";
    ASSERT_FALSE(pdfimages.isEmpty()) << "pdfimages is missing: install poppler-utils (scripts/setup-deps)";
    frmReport &f = open(5210);
    // The temporary folder and the PDF in it are removed when dir goes out of scope.
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir.filePath(QStringLiteral("chart.pdf"));
    printer.setOutputFileName(file);
    EXPECT_FALSE(f.PrintChart(&printer).isEmpty()); // nothing run yet: no chart
    EXPECT_FALSE(QFile::exists(file));
    ASSERT_TRUE(f.LoadRsToGrid());
    ASSERT_EQ(f.PrintChart(&printer), QString());
    const QString info = toolsRun(pdfinfo, {file});
    // The \b keeps a count such as 10 or 12 from matching "Pages: 1".
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    const QStringList images = toolsRun(pdfimages, {QStringLiteral("-list"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header of two lines, then one line per picture.
    EXPECT_EQ(images.size() - 2, 1) << images.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

// For a month from 1 to 12, InitUserOper adds a Sys_Log row dated the first of the month for each
// distinct named user without a row in that year and month. It returns how many rows it added;
// months 0 and 13 add none.
TEST_F(RptTools, MonthOfUserLogsIsCompletedOnce)
{
    // Distinct non-null user names: the number of rows a complete month ends with.
    const int users = demoCount("Select Count(*) From (Select Distinct Name From Sys_Users Where Name Is Not Null) X");
    ASSERT_GT(users, 2);
    // One user already has a row in March 2030, another only in other months.
    ASSERT_TRUE(demo->ExecSql(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, OccurTime, FlagL) "
                                             "Values ('Admin', 2030, 3, #2030-03-05#, 1)")));
    ASSERT_TRUE(demo->ExecSql(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, OccurTime, FlagL) "
                                             "Values ('zcgl', 2030, 2, #2030-02-05#, 1)")));
    const struct {
        int year, month;
        int added;
    } cases[] = {{2030, 0, 0}, {2030, 13, 0}, {2030, 3, users - 1}, {2030, 3, 0}, {2030, 2, users - 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(mdlRpt::InitUserOper(c.year, c.month), c.added);
    }
    EXPECT_EQ(demoCount("Select Count(*) From Sys_Log Where TJYear=2030 And TJMonth=3"), users);
    EXPECT_EQ(demoCount("Select Count(*) From Sys_Log Where TJYear=2030 And TJMonth=3 And LoginUserName='zcgl' "
                        "And OccurTime=#2030-03-01#"),
              1);
    // Neither invalid month left a row.
    EXPECT_EQ(demoCount("Select Count(*) From Sys_Log Where TJMonth=0 Or TJMonth=13"), 0);
}

} // namespace

namespace {

// Hiding and showing reports on both catalogue tables: only the rows whose tick changed are written, and
// only in the window's own table.
TEST_F(RptTools, HiddenReportsOnBothCatalogues)
{
    // Each row names a catalogue table, the other table, and a report with its sibling in that
    // table.
    const struct {
        const char *table, *other;
        int group, report, sibling;
    } cases[] = {{"AnlyList", "AnlyListEx", 5000, 5210, 5211}, {"AnlyListEx", "AnlyList", 0, 2, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // Reads IsHide of an id from the given table as text.
        auto isHide = [&](const char *t, int id) {
            return cfgQuery(QStringLiteral("Select IsHide From %1 Where ID=%2").arg(QLatin1String(t)).arg(id)).value(0);
        };
        // Kept to show that the other table's IsHide never changes.
        const QString otherBefore = isHide(c.other, c.report);
        w = std::make_unique<frmReport>();
        // Opens with id -1 on the chosen table; the AnlyList window also gets
        // gSoftParmRptStrIndex, the other an empty string.
        w->Init(-1, table, table == QLatin1String("AnlyList") ? gSoftParmRptStrIndex : QString(), true);
        w->Load();
        lw::KeyedTree *tree = w->tree();
        EXPECT_EQ(w->HideTickedReports(), 0); // no ticks shown: nothing is written

        w->ToggleShowHidden(); // ticks on, nothing hidden yet
        ASSERT_TRUE(tree->checkBoxes());
        ASSERT_NE(tree->node(QStringLiteral("%1K").arg(c.report)), nullptr);
        EXPECT_FALSE(lw::KeyedTree::isChecked(tree->node(QStringLiteral("%1K").arg(c.report))));
        // Ticking the shown report marks it hidden. One row is written, its IsHide turns to 1, the
        // sibling stays 0, and the other table keeps its value.
        tree->setChecked(tree->node(QStringLiteral("%1K").arg(c.report)), true);
        EXPECT_EQ(w->HideTickedReports(), 1);
        EXPECT_EQ(isHide(c.table, c.report), QStringLiteral("1"));
        EXPECT_EQ(isHide(c.table, c.sibling), QStringLiteral("0"));
        EXPECT_EQ(isHide(c.other, c.report), otherBefore);

        w->ToggleShowHidden(); // off: the tree keeps what it has
        w->ToggleShowHidden(); // on again: the hidden report comes back ticked
        ASSERT_NE(tree->node(QStringLiteral("%1K").arg(c.report)), nullptr);
        EXPECT_TRUE(lw::KeyedTree::isChecked(tree->node(QStringLiteral("%1K").arg(c.report))));
        // Unticking the hidden report writes one row again, setting IsHide back to 0.
        tree->setChecked(tree->node(QStringLiteral("%1K").arg(c.report)), false);
        EXPECT_EQ(w->HideTickedReports(), 1);
        EXPECT_EQ(isHide(c.table, c.report), QStringLiteral("0"));
        w->ToggleShowHidden();
        // The final toggle turns ticks off and stores 0 under ShowHideRpt; the default 9 would
        // show it was never written.
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ShowHideRpt"), 9).toInt(), 0);
        w.reset();
    }
}

} // namespace

namespace {

// Each edited statement is run before it is kept. One on a table that is not there, or with broken
// syntax, shows a message and leaves SqlQuery as it was; one that runs is stored as typed, O''Neil
// included.
TEST_F(RptTools, EditedSqlIsStoredOnlyWhenItRuns)
{
    frmReport &f = open(5210);
    const QString before = cfgQuery(QStringLiteral("Select SqlQuery From AnlyList Where ID=5210")).value(0);
    const struct {
        const char *sql;
        bool stored;
    } cases[] = {
        {"Select Name From NoSuchTable", false},
        {"Select UseDepartMent As Name, Count(*) As SumCount From v_EquipMentEx Where Name<>'O''Neil' Group By UseDepartMent", true},
        {"Select Broken From", false},
    };
    // What SqlQuery should hold after each step.
    QString expected = before;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        lw::ScriptedMsgBox msg;
        if (!c.stored)
            msg.answer(lw::vbOK);
        EXPECT_EQ(f.StoreEditedSql(QString::fromUtf8(c.sql)), c.stored);
        if (c.stored)
            expected = QString::fromUtf8(c.sql);
        EXPECT_EQ(cfgQuery(QStringLiteral("Select SqlQuery From AnlyList Where ID=5210")).value(0), expected);
    }
    // The run keeps the statement loaded with the row.
    ASSERT_TRUE(f.LoadRsToGrid());
    // Sum(OriginValue) is in the statement loaded with the row, and in none of the edited texts.
    EXPECT_TRUE(f.lastSql().contains(QStringLiteral("Sum(OriginValue)")));
}

} // namespace

namespace {

// The print hand-over: a missing template file is named, a report on the top level cannot be printed, and
// an existing template goes to the preview window with the parameters and the header row.
TEST_F(RptTools, PrintNeedsTheTemplateAndHandsOverToThePreview)
{
    QTemporaryDir dir;
    // The template root becomes an empty temporary folder, so no template exists at first.
    gDftPathRpt = dir.path();
    frmReport &f = open(1);
    f.tree()->setCurrentItem(f.tree()->node(QStringLiteral("1K")));
    ASSERT_TRUE(f.LoadRsToGrid());
    // The template of the report's own list, in the folder of its catalogue group.
    const QString path = f.TemplatePath();
    // The expected path is the root, then 资产报表 as the group folder, then a .tab name.
    EXPECT_TRUE(path.startsWith(dir.path() + QStringLiteral("/资产报表/"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".tab")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // With no file, the call returns the message text, which is also shown in a box answered
        // OK.
        EXPECT_TRUE(f.ProcPrintPreview(0).startsWith(QStringLiteral("报表文件[")));
        EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("]不存在，请选择相应的报表文件！")));
    }
    // An empty file at that path lets the hand-over go ahead.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/资产报表")));
    QFile tab(path);
    ASSERT_TRUE(tab.open(QIODevice::WriteOnly));
    tab.close();
    mdlRpt::PrintRequest got;
    int opened = 0;
    // The opener records the request in place of a preview window; SetPreviewOpener(nullptr) later
    // takes it away.
    mdlRpt::SetPreviewOpener([&](const mdlRpt::PrintRequest &r) {
        got = r;
        ++opened;
    });
    EXPECT_EQ(f.ProcPrintPreview(1), QString());
    ASSERT_EQ(opened, 1);
    // kind is the argument given to ProcPrintPreview.
    EXPECT_EQ(got.kind, 1);
    EXPECT_EQ(got.templatePath, path);
    EXPECT_EQ(got.title, QStringLiteral("资产台账"));
    // The request carries the run's result: every row of v_EquipMentEx with DelFlag 0 or null.
    EXPECT_EQ(got.result->RecordCount(), demoCount("Select Count(*) From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null"));
    EXPECT_EQ(got.header.value(QStringLiteral("BillMan")).toString(), QStringLiteral("analyst"));
    QStringList keys;
    for (const auto &p : got.parms)
        keys << p.first;
    // The parameters begin with begindate, enddate and billman.
    EXPECT_EQ(keys.mid(0, 3), (QStringList{QStringLiteral("begindate"), QStringLiteral("enddate"), QStringLiteral("billman")}));
    mdlRpt::SetPreviewOpener(nullptr);
    {
        // Without the printing subsystem the user is told that the preview is not there yet.
        lw::ScriptedMsgBox msg;
        f.ProcPrintPreview(0);
        // No box is shown on this path.
        EXPECT_EQ(msg.count(), 0);
    }
}

} // namespace

namespace {

// A double click on a row that names a bill hands its number and type to the bill window, in view mode.
TEST_F(RptTools, DoubleClickOpensTheBillOfTheRow)
{
    // Report 9001's grid has Code, Name and OrderType columns.
    addLayout(9100, {QStringLiteral("Code|单号|1200|0|1|0|"), QStringLiteral("Name|名称|1200|0|2|0|"),
                     QStringLiteral("OrderType|类型|600|0|3|0|")});
    // Report 9001 under group 5000 runs a fixed one-row statement, so the row holds RK-001 of type
    // 31.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, "
                                       "SqlConType) Values (9001, 5000, '单据清单', 99, 9100, 0, ?, -1)"),
                        {QStringLiteral("Select 'RK-001' As Code, '甲' As Name, 31 As OrderType")}));
    // Reloads grid layouts so 9100 is known when the window opens.
    mdlGridEx::InitGridDispFromDB();
    frmReport &f = open(9001);
    ASSERT_TRUE(f.LoadRsToGrid());
    // Selects row 1, column 1 of the result.
    f.grid()->select(1, 1);
    QList<lwcore::WindowRequest> requests;
    // The bill editor registers this opener in the program: the test listens in its place.
    lwcore::Registry::instance().clear();
    ASSERT_TRUE(lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgOrder"), [&](const lwcore::WindowRequest &r) {
        requests << r;
        return QString();
    }));
    // The command sends one request to the dlgOrder opener with three calls: first the number and
    // type, then the message id that GetMsgIDByOrderType gives for 31, then SetSeeMode.
    EXPECT_TRUE(f.ProcSeeOrder());
    ASSERT_EQ(requests.size(), 1);
    const lwcore::WindowRequest &r = requests.first();
    EXPECT_FALSE(r.shared);
    ASSERT_EQ(r.calls.size(), 3);
    EXPECT_EQ(r.calls.at(0).args.value(0).toString(), QStringLiteral("RK-001"));
    EXPECT_EQ(r.calls.at(0).args.value(1).toInt(), 31);
    EXPECT_EQ(r.calls.at(1).args.value(0).toInt(), mdlSystem::GetMsgIDByOrderType(31));
    EXPECT_EQ(r.calls.at(2).member, QStringLiteral("SetSeeMode"));
    lwshell::ResetRegistryForTests();
}

} // namespace

namespace {

// The result grid's own command of a report: recomputing the orders of an order-execution report, the
// availability days of the assets (installed by another subsystem) and the placeholders until then.
TEST(RptOwnCommands, ByReportId)
{
    // Report ids map to a grid command and caption, or to none. 202 and 310 share command 2, 6041
    // and 6045 share 15, and 6051 and 6055 share 16, while 201 and 6046 have none.
    const struct {
        int id;
        int command; // 0 none
        const char *caption;
    } cases[] = {
        {202, 2, "重新计算已经执行量"}, {310, 2, "重新计算已经执行量"}, {201, 0, ""},
        {519, 19, "初始化未上线用户次数"}, {2417, 9, "生成领用单"},   {6041, 15, "执行维修计划"},
        {6045, 15, "执行维修计划"},       {6046, 0, ""},            {6051, 16, "执行检验计划"},
        {6055, 16, "执行检验计划"},       {6065, 18, "重新计算完好利用天数"}, {1, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const auto command = mdlRptRules::OwnCommandOfReport(c.id);
        ASSERT_EQ(command.has_value(), c.command != 0);
        if (command) {
            EXPECT_EQ(command->id, c.command);
            EXPECT_EQ(command->caption, QString::fromUtf8(c.caption));
        }
    }
    const struct {
        int id;
        int exec, order; // 0: no recomputation
    } types[] = {{201, 41, 2}, {202, 41, 2}, {309, 31, 1}, {310, 31, 1}, {203, 0, 0}, {1, 0, 0}};
    for (const auto &t : types) {
        SCOPED_TRACE(t.id);
        const auto pair = mdlRptRules::ExecTypesOfReport(t.id);
        EXPECT_EQ(pair.value_or(std::pair{0, 0}), std::pair(t.exec, t.order));
    }
}

// Deliveries in JXC_IOCKCJB carry their order's code in RelBillCode.
TEST_F(RptTools, OrderExecutionRecomputesTheOrdersOfTheRowsAndRunsAgain)
{
    // Two sales orders; the first is delivered in full, the second in part. The stored executed quantities
    // and flags are wrong, as after an edit that missed them.
    const char *setup[] = {
        "Insert Into JXC_Order (Code, OrderType, FlagF) Values ('SO-T1', 2, 0)",
        "Insert Into JXC_Order (Code, OrderType, FlagF) Values ('SO-T2', 2, 1)",
        "Insert Into JXC_OrderCJB (BillCode, CLCode, Amount, AmountExec) Values ('SO-T1', 'G-T', 10, 0)",
        "Insert Into JXC_OrderCJB (BillCode, CLCode, Amount, AmountExec) Values ('SO-T2', 'G-T', 5, 5)",
        "Insert Into JXC_IOCKCJB (BillCode, RelBillCode, CLCode, Amount, AmountExec) Values ('DL-T1', 'SO-T1', 'G-T', 6, 0)",
        "Insert Into JXC_IOCKCJB (BillCode, RelBillCode, CLCode, Amount, AmountExec) Values ('DL-T2', 'SO-T1', 'G-T', 4, 0)",
        "Insert Into JXC_IOCKCJB (BillCode, RelBillCode, CLCode, Amount, AmountExec) Values ('DL-T3', 'SO-T2', 'G-T', 2, 0)",
    };
    for (const char *sql : setup)
        ASSERT_TRUE(demo->ExecSql(QString::fromLatin1(sql))) << sql << demo->GetLastError().toStdString();
    addLayout(9202, {QStringLiteral("BillCode|单号|1200|0|1|0|"), QStringLiteral("FlagF|完成|600|0|2|0|")});
    // One row per order line, so an order appears twice when it has two lines.
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, "
                                       "SqlConType) Values (202, 5000, '销售订单执行', 98, 9202, 0, ?, -1)"),
                        {QStringLiteral("Select O.Code As BillCode, O.FlagF From JXC_Order O, JXC_OrderCJB L "
                                        "Where L.BillCode=O.Code And O.Code Like 'SO-T%' Order By O.Code")}));
    mdlGridEx::InitGridDispFromDB();
    // User 7 gets permission 100035 with the text |1|202| before logging in as analyst, ahead of
    // opening report 202.
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|202|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    frmReport &f = open(202);
    ASSERT_TRUE(f.LoadRsToGrid()) << f.lastSql().toStdString();
    // Returns 2, one for each of the orders SO-T1 and SO-T2 shown in the grid.
    EXPECT_EQ(f.ReClacAmountExec(), 2);
    // Reads the first field of the first row as a double, or -1 when the query fails or finds
    // nothing, so a missing row cannot pass as 0.
    auto value = [&](const char *sql) {
        const auto rs = demo->OpenRs(QString::fromLatin1(sql));
        return rs && !rs->IsEOF() ? rs->Fields(0).Value().toDouble() : -1.0;
    };
    // SO-T1: deliveries of 6 and 4 make up its 10, so AmountExec is 10 and FlagF 1.
    EXPECT_EQ(value("Select AmountExec From JXC_OrderCJB Where BillCode='SO-T1'"), 10.0);
    EXPECT_EQ(value("Select FlagF From JXC_Order Where Code='SO-T1'"), 1.0);
    // SO-T2: one delivery of 2 against 5, so AmountExec falls from 5 to 2 and FlagF from 1 to 0.
    EXPECT_EQ(value("Select AmountExec From JXC_OrderCJB Where BillCode='SO-T2'"), 2.0);
    EXPECT_EQ(value("Select FlagF From JXC_Order Where Code='SO-T2'"), 0.0);
    // The report ran again: the grid shows the new flags.
    lw::ui::FlexGrid *g = f.grid();
    const int flagCol = g->colIndex(u"FlagF");
    ASSERT_GE(flagCol, 1);
    QStringList flags;
    // Rows from fixedRows onward are data rows.
    for (int r = g->fixedRows(); r < g->rows(); ++r)
        flags << g->textMatrix(r, flagCol);
    EXPECT_TRUE(flags.contains(QStringLiteral("1"))) << flags.join(u',').toStdString();
    EXPECT_TRUE(flags.contains(QStringLiteral("0"))) << flags.join(u',').toStdString();
    // The same command from the menu's dispatch; another report's command is refused.
    EXPECT_TRUE(f.RunOwnCommand(2));
    EXPECT_FALSE(f.RunOwnCommand(18));
}

// Report 310's statement has a Code column but no BillCode column, so ReClacAmountExec returns -1
// after one message naming BillCode.
TEST_F(RptTools, OrderExecutionWithoutBillNumbersIsRefusedAndNotRunAgain)
{
    addLayout(9310, {QStringLiteral("Code|单号|1200|0|1|0|")});
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, "
                                       "SqlConType) Values (310, 5000, '采购订单执行', 98, 9310, 0, ?, -1)"),
                        {QStringLiteral("Select 'PO-1' As Code")}));
    mdlGridEx::InitGridDispFromDB();
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|310|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    frmReport &f = open(310);
    ASSERT_TRUE(f.LoadRsToGrid());
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_EQ(f.ReClacAmountExec(), -1);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("BillCode")));
}

// Report 6065 gets year kind 5 on column Y. With no calculator, command 18 fails and reports
// through the progress status hook. With one, the calculator gets year 2025 and a condition
// holding "Y= 2025".
TEST_F(RptTools, AvailabilityDaysGoToTheInstalledCalculatorOrAreNotProvided)
{
    ASSERT_TRUE(cfgExec(QStringLiteral("Update AnlyList Set SqlConType=5, DateCode='Y' Where ID=6065")));
    env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|6065|"));
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
    frmReport &f = open(6065);
    ASSERT_EQ(f.anlyId(), 6065);
    f.yearBox()->setText(QStringLiteral("2025"));
    // As before the asset subsystem installs its calculator.
    mdlRpt::SetCalcEquipTJAllOpener(nullptr);
    {
        QStringList notes;
        mdlSystem::ProgressHooks hooks;
        hooks.status = [&](const QString &text) { notes << text; };
        // SetProgressHooks returns the hooks it replaces, and they are put back right after the
        // call.
        const mdlSystem::ProgressHooks kept = mdlSystem::SetProgressHooks(hooks);
        EXPECT_FALSE(f.RunOwnCommand(18));
        mdlSystem::SetProgressHooks(kept);
        EXPECT_EQ(notes, QStringList{QStringLiteral("【重新计算完好利用天数】在此版本中尚未提供")});
    }
    QList<std::tuple<int, int, QString>> calls;
    // Records each call's year, period and condition.
    mdlRpt::SetCalcEquipTJAllOpener([&](int year, int period, const QString &cond) { calls.append({year, period, cond}); });
    EXPECT_TRUE(f.RunOwnCommand(18));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(std::get<0>(calls.first()), 2025);
    EXPECT_TRUE(std::get<2>(calls.first()).contains(QStringLiteral("Y= 2025"))) << std::get<2>(calls.first()).toStdString();
    {
        // A year that is no number reaches nothing.
        f.yearBox()->setText(QStringLiteral("2O25"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(f.RunOwnCommand(18));
        EXPECT_EQ(calls.size(), 1);
    }
    mdlRpt::ResetForTests();
}

} // namespace
