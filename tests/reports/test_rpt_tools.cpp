// The report window's tool bar: date presets that run the report (and refuse a group), the reminder lead days
// and the business day's start, and the chart printed to a PDF file read back with poppler's tools.
#include "RptEnv.h"

#include "core/Registry.h"
#include "core/mdlReg.h"
#include "core/mdlSystemDates.h"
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

QString toolsRun(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QStringLiteral("<did not finish>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(RptTools, PresetsSetTheDatesAndRunButNotOnAGroup)
{
    frmReport &f = open(1);
    ASSERT_TRUE(f.ApplyPreset(QStringLiteral("AllDate")));
    EXPECT_EQ(f.startPicker()->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(f.endPicker()->dateTime(), QDateTime(QDate::currentDate().addDays(1), QTime(0, 0)).addSecs(-1));
    EXPECT_GT(dataRows(), 100);
    const int rows = dataRows();

    f.tree()->setCurrentItem(f.tree()->node(QStringLiteral("5000K")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(f.ApplyPreset(QStringLiteral("DayCur")));
    EXPECT_EQ(msg.last().text, QStringLiteral("请选择 要查询的报表！"));
    EXPECT_EQ(f.startPicker()->dateTime().date(), QDate::currentDate()); // the pickers were set all the same
    EXPECT_EQ(dataRows(), rows);
}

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
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString(),
                  QString::fromLatin1(c.stored));
    }
}

TEST_F(RptTools, ChartPrintsAsOnePictureOnOnePage)
{
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    const QString pdfimages = QStandardPaths::findExecutable(QStringLiteral("pdfimages"));
    ASSERT_FALSE(pdfinfo.isEmpty()) << "pdfinfo is missing: install poppler-utils (scripts/setup-deps)";
    ASSERT_FALSE(pdfimages.isEmpty()) << "pdfimages is missing: install poppler-utils (scripts/setup-deps)";
    frmReport &f = open(5210);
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
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    const QStringList images = toolsRun(pdfimages, {QStringLiteral("-list"), file}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A header of two lines, then one line per picture.
    EXPECT_EQ(images.size() - 2, 1) << images.join(QLatin1Char('\n')).toStdString();
}

} // namespace

namespace {

TEST_F(RptTools, MonthOfUserLogsIsCompletedOnce)
{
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
    EXPECT_EQ(demoCount("Select Count(*) From Sys_Log Where TJMonth=0 Or TJMonth=13"), 0);
}

} // namespace

namespace {

// Hiding and showing reports on both catalogue tables: only the rows whose tick changed are written, and
// only in the window's own table.
TEST_F(RptTools, HiddenReportsOnBothCatalogues)
{
    const struct {
        const char *table, *other;
        int group, report, sibling;
    } cases[] = {{"AnlyList", "AnlyListEx", 5000, 5210, 5211}, {"AnlyListEx", "AnlyList", 0, 2, 3}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        auto isHide = [&](const char *t, int id) {
            return cfgQuery(QStringLiteral("Select IsHide From %1 Where ID=%2").arg(QLatin1String(t)).arg(id)).value(0);
        };
        const QString otherBefore = isHide(c.other, c.report);
        w = std::make_unique<frmReport>();
        w->Init(-1, table, table == QLatin1String("AnlyList") ? gSoftParmRptStrIndex : QString(), true);
        w->Load();
        lw::KeyedTree *tree = w->tree();
        EXPECT_EQ(w->HideTickedReports(), 0); // no ticks shown: nothing is written

        w->ToggleShowHidden(); // ticks on, nothing hidden yet
        ASSERT_TRUE(tree->checkBoxes());
        ASSERT_NE(tree->node(QStringLiteral("%1K").arg(c.report)), nullptr);
        EXPECT_FALSE(lw::KeyedTree::isChecked(tree->node(QStringLiteral("%1K").arg(c.report))));
        tree->setChecked(tree->node(QStringLiteral("%1K").arg(c.report)), true);
        EXPECT_EQ(w->HideTickedReports(), 1);
        EXPECT_EQ(isHide(c.table, c.report), QStringLiteral("1"));
        EXPECT_EQ(isHide(c.table, c.sibling), QStringLiteral("0"));
        EXPECT_EQ(isHide(c.other, c.report), otherBefore);

        w->ToggleShowHidden(); // off: the tree keeps what it has
        w->ToggleShowHidden(); // on again: the hidden report comes back ticked
        ASSERT_NE(tree->node(QStringLiteral("%1K").arg(c.report)), nullptr);
        EXPECT_TRUE(lw::KeyedTree::isChecked(tree->node(QStringLiteral("%1K").arg(c.report))));
        tree->setChecked(tree->node(QStringLiteral("%1K").arg(c.report)), false);
        EXPECT_EQ(w->HideTickedReports(), 1);
        EXPECT_EQ(isHide(c.table, c.report), QStringLiteral("0"));
        w->ToggleShowHidden();
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ShowHideRpt"), 9).toInt(), 0);
        w.reset();
    }
}

} // namespace

namespace {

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
    EXPECT_TRUE(f.lastSql().contains(QStringLiteral("Sum(OriginValue)")));
}

} // namespace

namespace {

// The print hand-over: a missing template file is named, a report on the top level cannot be printed, and
// an existing template goes to the preview window with the parameters and the header row.
TEST_F(RptTools, PrintNeedsTheTemplateAndHandsOverToThePreview)
{
    QTemporaryDir dir;
    gDftPathRpt = dir.path();
    frmReport &f = open(1);
    f.tree()->setCurrentItem(f.tree()->node(QStringLiteral("1K")));
    ASSERT_TRUE(f.LoadRsToGrid());
    // The template of the report's own list, in the folder of its catalogue group.
    const QString path = f.TemplatePath();
    EXPECT_TRUE(path.startsWith(dir.path() + QStringLiteral("/资产报表/"))) << path.toStdString();
    EXPECT_TRUE(path.endsWith(QStringLiteral(".tab")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_TRUE(f.ProcPrintPreview(0).startsWith(QStringLiteral("报表文件[")));
        EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("]不存在，请选择相应的报表文件！")));
    }
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/资产报表")));
    QFile tab(path);
    ASSERT_TRUE(tab.open(QIODevice::WriteOnly));
    tab.close();
    mdlRpt::PrintRequest got;
    int opened = 0;
    mdlRpt::SetPreviewOpener([&](const mdlRpt::PrintRequest &r) {
        got = r;
        ++opened;
    });
    EXPECT_EQ(f.ProcPrintPreview(1), QString());
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(got.kind, 1);
    EXPECT_EQ(got.templatePath, path);
    EXPECT_EQ(got.title, QStringLiteral("资产台账"));
    EXPECT_EQ(got.result->RecordCount(), demoCount("Select Count(*) From v_EquipMentEx Where DelFlag=0 Or DelFlag Is Null"));
    EXPECT_EQ(got.header.value(QStringLiteral("BillMan")).toString(), QStringLiteral("analyst"));
    QStringList keys;
    for (const auto &p : got.parms)
        keys << p.first;
    EXPECT_EQ(keys.mid(0, 3), (QStringList{QStringLiteral("begindate"), QStringLiteral("enddate"), QStringLiteral("billman")}));
    mdlRpt::SetPreviewOpener(nullptr);
    {
        // Without the printing subsystem the user is told that the preview is not there yet.
        lw::ScriptedMsgBox msg;
        f.ProcPrintPreview(0);
        EXPECT_EQ(msg.count(), 0);
    }
}

} // namespace

namespace {

// A double click on a row that names a bill hands its number and type to the bill window, in view mode.
TEST_F(RptTools, DoubleClickOpensTheBillOfTheRow)
{
    addLayout(9100, {QStringLiteral("Code|单号|1200|0|1|0|"), QStringLiteral("Name|名称|1200|0|2|0|"),
                     QStringLiteral("OrderType|类型|600|0|3|0|")});
    ASSERT_TRUE(cfgExec(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo, GridType, BuildType, SqlQuery, "
                                       "SqlConType) Values (9001, 5000, '单据清单', 99, 9100, 0, ?, -1)"),
                        {QStringLiteral("Select 'RK-001' As Code, '甲' As Name, 31 As OrderType")}));
    mdlGridEx::InitGridDispFromDB();
    frmReport &f = open(9001);
    ASSERT_TRUE(f.LoadRsToGrid());
    f.grid()->select(1, 1);
    QList<lwcore::WindowRequest> requests;
    ASSERT_TRUE(lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgOrder"), [&](const lwcore::WindowRequest &r) {
        requests << r;
        return QString();
    }));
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
