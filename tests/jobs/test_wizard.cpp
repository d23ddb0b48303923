// The payroll wizard (both modes) and the choice of a wage account set, on a file account set with one wage
// set: three staff, one of them no longer an employee, a default sheet with fixed amounts.
#include "AccountEnv.h"
#include "TempDataDir.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "records/browser/BrowserCommands.h"
#include "shell/Subsystems.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/dlgImpSet.h"
#include "workflow/dlgWzdGZ.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class PayrollWizard : public ::testing::Test {
protected:
    // Each test starts on a fresh copy of kvcfg.sys in the temporary directory. It swaps that copy
    // in as gDbSys and seeds two wage sets: set 1 has three staff and two sheets, and set 2 has no
    // staff and no sheets.
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        // The previous gDbSys is kept so that TearDown can put it back and later tests do not see
        // this test's database.
        savedSys = gDbSys;
        gDbSys = cfg;
        // gGridDisps is a global cache, so it is emptied here and in TearDown to stop one test's
        // grids from reaching the next.
        mdlGridEx::gGridDisps.clear();
        // Set 2 stays empty on purpose; choosing combo index 1 later selects it to test the
        // no-staff and no-sheet cases.
        exec("Insert Into GZ_ZTB (ID, Name, OrderNo) Values (1, '月薪', 1), (2, '空帐套', 2)");
        exec("Insert Into RS_Employee (ID, Code, Name) Values (11, 'E1', '张三'), (12, 'E2', '李四')");
        // Staff 13 has left the employee list but is still in the set.
        exec("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (1, 1, 11), (2, 1, 12), (3, 1, 13)");
        // January (ID 1) is closed (IsJZ 1) and is the default sheet (IsDft 1), so its lines
        // supply the fixed amounts for new sheets; February (ID 2) is open and has 29 days.
        exec("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth, GZDays, IsJZ, IsDft) Values "
             "(1, 1, '2024年1月', 2024, 1, 31, 1, 1), (2, 1, '2024年2月', 2024, 2, 29, 0, 0)");
        // Sheet 1 has full lines for staff 11 and 12, while sheet 2 has only a zero line for 11,
        // which leaves sheet 2 one line short when it is opened.
        exec("Insert Into GZ_GZDetail (ID, ObjID, EmpID, JBGZ, JJ, BT, SJ, YFGZ, QQDays) Values "
             "(1, 1, 11, 3000, 500, 100, 3600, 3600, 22), (2, 1, 12, 2000, 0, 50, 2050, 2050, 22), (3, 2, 11, 0, 0, 0, 0, 0, 0)");
    }
    void TearDown() override
    {
        gDbSys = savedSys;
        mdlGridEx::gGridDisps.clear();
    }
    // ASSERT_TRUE inside a void helper only returns from the helper; the calling test carries on,
    // but it is still marked failed, with the SQL and the driver error.
    void exec(const char *sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(env.exec(QString::fromUtf8(sql), params)) << sql << ": " << gDbAdo->GetLastError().toStdString();
    }
    // Every row's columns joined by "|", rows joined by ";".
    QString rows(const char *sql, const QVariantList &params = {})
    {
        // An unopenable query returns a text starting with "<error>" instead of aborting, so the
        // comparison fails with a readable message; on the seed data, "Select ID, IsJZ From
        // GZ_GZZT Order By ID" gives "1|1;2|0".
        auto rs = gDbAdo->OpenRsParams(QString::fromUtf8(sql), params);
        if (!rs)
            return QStringLiteral("<error> ") + gDbAdo->GetLastError();
        QStringList all;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList v;
            for (int c = 0; c < rs->FieldCount(); ++c)
                v << rs->Fields(c).Text();
            all << v.join(QLatin1Char('|'));
        }
        return all.join(QLatin1Char(';'));
    }
    // Init must come before Form_Load, because the mode (0 opens sheets, 1 is month-end) decides
    // what Form_Load shows.
    std::unique_ptr<dlgWzdGZ> wizard(int mode)
    {
        auto d = std::make_unique<dlgWzdGZ>();
        d->Init(mode);
        d->Form_Load();
        return d;
    }
    // The grid row of a sheet.
    static int rowOf(dlgWzdGZ &d, int sheet)
    {
        // The scan starts at fixedRows so that header rows are skipped, and it matches the sheet
        // ID held in the ID column; -1 means the sheet is not listed.
        const int c = d.grdPage->colIndex(u"ID");
        for (int r = d.grdPage->fixedRows(); r < d.grdPage->rows(); ++r)
            if (d.grdPage->textMatrix(r, c).toInt() == sheet)
                return r;
        return -1;
    }
    static QStringList visibleKeys(QToolBar *bar)
    {
        QStringList keys;
        // Actions are collected in toolbar order, so the expected lists also check the order of
        // the buttons.
        for (QAction *a : bar->actions())
            if (a->isVisible())
                keys << a->objectName();
        return keys;
    }

    // Both env and dir are members, so they live for the whole test and outlast the wizard windows
    // the test creates.
    lwtest::AccountEnv env;
    lwtest::TempDataDir dir;
    std::shared_ptr<Quarrydb11> cfg, savedSys;
};

TEST_F(PayrollWizard, ModesShowTheirOwnCommands)
{
    auto open = wizard(0);
    EXPECT_EQ(open->windowTitle(), QStringLiteral("打开"));
    EXPECT_EQ(visibleKeys(open->tbrTop), (QStringList{"OK", "Cancel", "Add", "Delete"}));
    // With no choice made, the wizard starts on set 1, the first of the seeded sets by OrderNo.
    EXPECT_EQ(open->mlngZTID, 1);
    EXPECT_EQ(open->grdPage->rows() - open->grdPage->fixedRows(), 2);
    auto monthEnd = wizard(1);
    EXPECT_EQ(monthEnd->windowTitle(), QStringLiteral("月末处理"));
    EXPECT_EQ(visibleKeys(monthEnd->tbrTop), (QStringList{"Audit", "UnAudit", "Exit"}));
    // Only the day count is edited, in either mode.
    bool cancel = false;
    emit monthEnd->grdPage->beforeEdit(1, monthEnd->grdPage->colIndex(u"Name"), &cancel);
    EXPECT_TRUE(cancel);
    emit monthEnd->grdPage->beforeEdit(1, monthEnd->grdPage->colIndex(u"QQDays"), &cancel);
    EXPECT_FALSE(cancel);
    // A double click opens nothing in month-end mode.
    monthEnd->grdPage->setRow(1);
    emit monthEnd->grdPage->dblClick();
    EXPECT_EQ(monthEnd->ModalResult, 0);
    // The modeless month-end window closes from its own 退出.
    monthEnd->show();
    for (QAction *a : monthEnd->tbrTop->actions())
        if (a->objectName() == QLatin1String("Exit"))
            a->trigger();
    EXPECT_FALSE(monthEnd->isVisible());
}

TEST_F(PayrollWizard, NewSheetsTakeTheDaysOfTheirMonthAndRefuseADuplicate)
{
    // The cases cover a 31-day month, a non-leap February (2023, 28), a 30-day month and the leap
    // February of 2000, whose year divides by 400.
    const struct {
        int year, month, days;
        const char *name;
    } cases[] = {
        {2024, 3, 31, "2024年3月"}, {2023, 2, 28, "2023年2月"}, {2024, 4, 30, "2024年4月"}, {2000, 2, 29, "2000年2月"},
    };
    auto d = wizard(0);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The hook replaces the year-and-month dialog; capturing c by reference is valid because
        // each call happens inside the same loop pass.
        d->askYearMonth = [&c](int *y, int *m) {
            *y = c.year;
            *m = c.month;
            return true;
        };
        const int before = d->grdPage->rows();
        // Command 2 adds a sheet, and the deletion test uses command 4 on the same method.
        ASSERT_TRUE(d->ProcAddDelSheet(2));
        EXPECT_EQ(rows("Select Name, GZDays, ZTID, IsDft From GZ_GZZT Where GZYear=? And GZMonth=?", {c.year, c.month}),
                  QStringLiteral("%1|%2|1|0").arg(QString::fromUtf8(c.name)).arg(c.days));
        // The wage list groups its lines by sheet: a top-level group with a code in month order.
        const QString ym = QStringLiteral("%1%2").arg(c.year).arg(c.month, 2, 10, QLatin1Char('0'));
        EXPECT_EQ(rows("Select ParentID, Code, OrderNo From GZ_GZZT Where GZYear=? And GZMonth=?", {c.year, c.month}),
                  QStringLiteral("0|%1|%1").arg(ym));
        // The grid gains a row, and the current row moves to the new sheet, whose name is checked
        // next.
        EXPECT_EQ(d->grdPage->rows(), before + 1);
        EXPECT_EQ(d->grdPage->textMatrix(d->grdPage->row(), d->grdPage->colIndex(u"Name")), QString::fromUtf8(c.name));
    }
    // The same month again: told by year and month, nothing written.
    d->askYearMonth = [](int *y, int *m) {
        *y = 2024;
        *m = 2;
        return true;
    };
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcAddDelSheet(2));
    EXPECT_EQ(msg.last().text, QStringLiteral("帐套2024年2月 已经存在,请重新输入!"));
    // The duplicate check looks at year and month, so the seeded February sheet stays the only
    // one.
    EXPECT_EQ(rows("Select Count(*) From GZ_GZZT Where GZYear=2024 And GZMonth=2"), QStringLiteral("1"));
    // The year-and-month dialog not confirmed: nothing.
    d->askYearMonth = [](int *, int *) { return false; };
    EXPECT_FALSE(d->ProcAddDelSheet(2));
    // Six sheets means the two seeded plus the four cases; the refused and the cancelled attempts
    // wrote nothing.
    EXPECT_EQ(rows("Select Count(*) From GZ_GZZT"), QStringLiteral("6"));
}

TEST_F(PayrollWizard, NewSheetLinesComeFromTheStaffAndTheDefaultSheet)
{
    auto d = wizard(0);
    d->askYearMonth = [](int *y, int *m) {
        *y = 2024;
        *m = 3;
        return true;
    };
    ASSERT_TRUE(d->ProcAddDelSheet(2));
    const QString sheet = rows("Select ID From GZ_GZZT Where GZMonth=3");
    // Every staff member of the set gets a line; each takes the fixed amounts of his default line, never the
    // computed ones (SJ, YFGZ) nor the day counts; one without a default line keeps none.
    EXPECT_EQ(rows("Select EmpID, JBGZ, JJ, BT, SJ, YFGZ, QQDays From GZ_GZDetail Where ObjID=? Order By EmpID", {sheet.toInt()}),
              QStringLiteral("11|3000|500|100|0|0|0;12|2000|0|50|0|0|0;13|0|0|0|0|0|0"));
    // Without a default sheet the lines hold no amounts.
    exec("Update GZ_GZZT Set IsDft=0");
    ASSERT_TRUE(d->InitGZZTInfo(sheet.toInt(), 1));
    EXPECT_EQ(rows("Select Sum(JBGZ), Count(*) From GZ_GZDetail Where ObjID=?", {sheet.toInt()}), QStringLiteral("0|3"));
    // A set without staff: a new sheet has no lines.
    d->cmbZT->setCurrentIndex(1);
    EXPECT_EQ(d->mlngZTID, 2);
    ASSERT_TRUE(d->ProcAddDelSheet(2));
    EXPECT_EQ(rows("Select Count(*) From GZ_GZDetail Inner Join GZ_GZZT On GZ_GZZT.ID=GZ_GZDetail.ObjID Where GZ_GZZT.ZTID=2"),
              QStringLiteral("0"));
}

TEST_F(PayrollWizard, OpeningTopsUpTheMissingStaffWhenAsked)
{
    const struct {
        const char *why;
        int answer;
        const char *lines;
    } cases[] = {
        {"declined", lw::vbNo, "11"},
        {"accepted: the staff member no longer employed gets a line too", lw::vbYes, "11;12;13"},
    };
    // Declined runs first and leaves sheet 2 with one line, so the accepted case still finds the
    // shortfall.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        auto d = wizard(0);
        d->grdPage->setRow(rowOf(*d, 2));
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        ASSERT_TRUE(d->ProcOpenFile());
        EXPECT_EQ(msg.last().text, QStringLiteral("帐套的员工数[2]大于工资表的员工数[1]，是否把那些员工加入到工资表中？"));
        EXPECT_EQ(rows("Select EmpID From GZ_GZDetail Where ObjID=2 Order By EmpID"), QString::fromUtf8(c.lines));
        // A successful open fills the hand-back fields: ModalResult 1, the sheet ID, its closed
        // flag and its name as FileName.
        EXPECT_EQ(d->ModalResult, 1);
        EXPECT_EQ(d->mlngGZZTID, 2);
        EXPECT_EQ(d->mlngIsJZ, 0);
        EXPECT_EQ(d->FileName, QStringLiteral("2024年2月"));
    }
    // A full sheet asks nothing; a closed month hands its flag over; a new showing starts without results.
    auto d = wizard(0);
    d->grdPage->setRow(rowOf(*d, 1));
    // No answers are scripted, and a zero count proves that the full January sheet raised no
    // prompt.
    lw::ScriptedMsgBox quiet;
    ASSERT_TRUE(d->ProcOpenFile());
    EXPECT_EQ(quiet.count(), 0);
    EXPECT_EQ(d->mlngIsJZ, 1);
    // Calling Init again clears the previous results, so a reused window does not hand back an old
    // sheet.
    d->Init(0);
    EXPECT_EQ(d->ModalResult, 0);
    EXPECT_EQ(d->mlngGZZTID, 0);
    EXPECT_TRUE(d->FileName.isEmpty());
}

TEST_F(PayrollWizard, OpeningWithoutASheetIsRefused)
{
    auto d = wizard(0);
    d->cmbZT->setCurrentIndex(1); // the set without sheets
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcOpenFile());
    EXPECT_EQ(msg.last().text, QStringLiteral("请选定要打开的帐套！"));
    EXPECT_EQ(d->ModalResult, 0);
}

// A third sheet with two lines is added, so a multi-row deletion has lines to remove on more than
// one sheet.
TEST_F(PayrollWizard, DeletingSeveralSheetsDeletesAllTheirLines)
{
    exec("Insert Into GZ_GZZT (ID, ZTID, Name, GZYear, GZMonth) Values (3, 1, '2024年3月', 2024, 3)");
    exec("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (4, 3, 11), (5, 3, 12)");
    const struct {
        const char *why;
        int answer;
        const char *sheets, *lineSheets;
    } cases[] = {
        {"declined", lw::vbNo, "1;2;3", "1;2;3"},
        {"confirmed", lw::vbYes, "1", "1"},
    };
    // Declined runs first so that the confirmed case still starts from all three sheets.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        auto d = wizard(0);
        // The current row and the two selected rows are sheets 2 and 3, and only those go; sheet 1
        // and its lines stay.
        d->grdPage->setRow(rowOf(*d, 3));
        d->grdPage->setIsSelected(rowOf(*d, 2), true);
        d->grdPage->setIsSelected(rowOf(*d, 3), true);
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        d->ProcAddDelSheet(4);
        EXPECT_EQ(rows("Select ID From GZ_GZZT Order By ID"), QString::fromUtf8(c.sheets));
        EXPECT_EQ(rows("Select Distinct ObjID From GZ_GZDetail Order By ObjID"), QString::fromUtf8(c.lineSheets));
        // The grid shrinks to the remaining sheets: "1;2;3" splits into three rows, and "1" into
        // one.
        EXPECT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), QString::fromUtf8(c.sheets).split(u';').size());
    }
}

// In month-end mode, each accepted day count is written to GZ_GZZT at once, while a refused one
// leaves the last stored value.
TEST_F(PayrollWizard, DayCountsAreNumbersStoredAtOnce)
{
    auto d = wizard(1);
    const int r = rowOf(*d, 2);
    const int c = d->grdPage->colIndex(u"QQDays");
    const char *notWhole = "全勤天数只能输入0到31之间的整数！";
    // The sheet of February 2024 has 29 days.
    const struct {
        const char *typed;
        const char *refusal;  // nullptr: accepted
        const char *stored;
    } cases[] = {
        {"22", nullptr, "22"}, {"abc", notWhole, "22"}, {"21.5", notWhole, "22"}, {"40", notWhole, "22"}, {"-1", notWhole, "22"},
        {"1; Delete From GZ_GZZT", notWhole, "22"}, {" 20 ", nullptr, "20"},
        {"30", "【全勤天数】30 不能大于【本月天数】29，请重新输入！", "20"}, {"29", nullptr, "29"}, {"", nullptr, ""},
    };
    for (const auto &cs : cases) {
        SCOPED_TRACE(cs.typed);
        lw::ScriptedMsgBox msg;
        if (cs.refusal)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->ValidateQQDays(r, QString::fromUtf8(cs.typed)), cs.refusal == nullptr);
        if (cs.refusal) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(cs.refusal));
        }
        EXPECT_EQ(rows("Select QQDays From GZ_GZZT Where ID=2"), QString::fromUtf8(cs.stored));
        // Copying accepted text into the grid matches what a finished edit would leave, so each
        // case starts from the grid holding the last good value.
        if (!cs.refusal)
            d->grdPage->setTextMatrix(r, c, QString::fromUtf8(cs.typed).trimmed());
    }
    // January is closed: its days stay as they are until the month is reopened.
    {
        const int closed = rowOf(*d, 1);
        const QString stored = rows("Select QQDays From GZ_GZZT Where ID=1");
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // A closed sheet is refused before any range check, with exactly one message and no change
        // to the stored value.
        EXPECT_FALSE(d->ValidateQQDays(closed, QStringLiteral("20")));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("工资表【2024年1月】已经结账，不能修改！如需修改，请先在月末处理中反结账。"));
        EXPECT_EQ(rows("Select QQDays From GZ_GZZT Where ID=1"), stored);
    }
    EXPECT_EQ(rows("Select Count(*) From GZ_GZZT"), QStringLiteral("2"));
}

TEST_F(PayrollWizard, MonthEndAndDefaultSheetCommands)
{
    auto d = wizard(1);
    d->grdPage->setRow(rowOf(*d, 2));
    // Audit on sheet 2 closes it, so both sheets end up closed and the grid's IsJZ cell follows
    // the database.
    d->tbrTop_ButtonClick(QStringLiteral("Audit"));
    EXPECT_EQ(rows("Select ID, IsJZ From GZ_GZZT Order By ID"), QStringLiteral("1|1;2|1"));
    EXPECT_EQ(d->grdPage->textMatrix(d->grdPage->row(), d->grdPage->colIndex(u"IsJZ")), QStringLiteral("1"));
    d->grdPage->setRow(rowOf(*d, 1));
    // UnAudit reopens only the current sheet, January, and leaves February closed.
    d->tbrTop_ButtonClick(QStringLiteral("UnAudit"));
    EXPECT_EQ(rows("Select ID, IsJZ From GZ_GZZT Order By ID"), QStringLiteral("1|0;2|1"));

    // The menu's entries; the default moves to the current sheet and is the set's only one.
    std::unique_ptr<QMenu> menu(d->ShowPopupMenu(0));
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{"显示隐藏列", "设置为缺省帐套", "取消缺省帐套"}));
    d->grdPage->setRow(rowOf(*d, 2));
    // Entry 2 sets the current sheet as the default and clears it on sheet 1, and the current row
    // stays on sheet 2 after the refresh.
    d->CmdBars_Execute(2);
    EXPECT_EQ(rows("Select ID, IsDft From GZ_GZZT Order By ID"), QStringLiteral("1|0;2|1"));
    EXPECT_EQ(d->grdPage->row(), rowOf(*d, 2));
    // Entry 3 clears the default, leaving the set with no default sheet.
    d->CmdBars_Execute(3);
    EXPECT_EQ(rows("Select ID, IsDft From GZ_GZZT Order By ID"), QStringLiteral("1|0;2|0"));
}

// --- the choice of a wage account set ---------------------------------------------------------------------

TEST_F(PayrollWizard, ChoiceOfAWageSetHandsBackTheSheet)
{
    // SJ has TypeF 1 and is left out of the grid, and JJ's stored IsUse of -1 reads back as
    // "True".
    exec("Insert Into GZ_ZTDetail (ID, ObjID, Code, Name, TypeF, IsUse, OrderNo) Values "
         "(1, 1, 'JBGZ', '基本工资', 0, 0, 1), (2, 1, 'JJ', '奖金', 0, -1, 2), (3, 1, 'SJ', '实发', 1, 0, 3)");
    dlgImpSet d;
    d.Init(8003);
    d.Form_Load();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("工资帐套导入设置"));
    EXPECT_EQ(d.cmbGZZT->count(), 2);
    // Set 1 has two sheets in the sheet combo, and the grid lists only the two TypeF 0 items.
    EXPECT_EQ(d.grdPage->rows() - d.grdPage->fixedRows(), 2); // only the items of TypeF 0
    // Ticks change the grid only.
    d.CmdBars_Execute(2);
    const int use = d.grdPage->colIndex(u"IsUse");
    EXPECT_NE(d.grdPage->valueMatrix(d.grdPage->fixedRows(), use), 0);
    d.CmdBars_Execute(3);
    EXPECT_EQ(d.grdPage->valueMatrix(d.grdPage->fixedRows() + 1, use), 0);
    EXPECT_EQ(rows("Select IsUse From GZ_ZTDetail Order By ID"), QStringLiteral("False;True;False"));

    // Index 1 of the sheet combo is February, so OK hands back sheet ID 2 with mRet 1.
    d.cmbGZZT->setCurrentIndex(1);
    d.tbrTop_ButtonClick(QStringLiteral("OK"));
    EXPECT_EQ(d.mRet, 1);
    EXPECT_EQ(d.mlngGZZTID, 2);
    // A set without sheets: told, nothing chosen.
    d.Init(8003);
    d.cmbZT->setCurrentIndex(1);
    EXPECT_EQ(d.cmbGZZT->count(), 0);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // The lower-case key still reaches the OK path, shown by its refusal message, so button keys
    // are matched regardless of case.
    d.tbrTop_ButtonClick(QStringLiteral("ok"));
    EXPECT_EQ(msg.last().text, QStringLiteral("请选择要导入的工资帐套！"));
    EXPECT_EQ(d.mRet, 2);
    EXPECT_EQ(d.mlngGZZTID, 0);
    // Cancelling.
    d.cmbZT->setCurrentIndex(0);
    d.tbrTop_ButtonClick(QStringLiteral("Cancel"));
    EXPECT_EQ(d.mRet, 2);
}

// The commands reach the jobs and the wizard through the registry: the four record-browser commands, the main
// window's monthly scrapping and command 1308, which opens the shared wizard in month-end mode.
TEST_F(PayrollWizard, CommandsReachTheJobsAndTheWizard)
{
    // The registry is rebuilt so that the lookups below see the shell's registrations rather than
    // leftovers from other tests.
    lwshell::ResetRegistryForTests();
    for (const char *target : {"mdlSystem.EquipAutoBF", "mdlSystem.EquipAutoCalcRent", "mdlSystem.EquipAutoBuildFS",
                               "mdlSystem.ProcAutoCalc"}) {
        SCOPED_TRACE(target);
        EXPECT_TRUE(bool(lwrecords::GetBrowserOpener(QString::fromLatin1(target))));
    }
    EXPECT_TRUE(bool(lwcore::Registry::instance().timerJob(QString::fromLatin1(lwcore::kTimerEquipAutoBF))));
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgWzdGZ"));
    ASSERT_TRUE(bool(opener));
    lwcore::WindowRequest request;
    request.id = 1308;
    request.caption = QStringLiteral("工资向导");
    request.target = QStringLiteral("dlgWzdGZ");
    // The Init call with argument 1 is replayed on the window, putting it in month-end mode, as
    // the title check confirms.
    request.calls << lwcore::SetupCall{QStringLiteral("Init"), {1}};
    // An empty returned text means the opener succeeded.
    EXPECT_EQ(opener(request), QString());
    // The opener works on the shared instance, which the test closes and deletes itself once the
    // checks are done.
    dlgWzdGZ *d = dlgWzdGZ::instance();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("月末处理"));
    EXPECT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 2);
    d->close();
    delete d;
}

} // namespace
