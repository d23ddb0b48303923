// The operation-log viewer: the range bounds, the row limit, its memory, and who may delete and export.
#include "exchange/mdlIO.h"
#include "AccountEnv.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgSysLog.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The seeded rows sit at and one second beyond each bound, so the range cases show that the start
// bound is exclusive and the end bound inclusive.
const QDateTime kLogFrom(QDate(2026, 3, 1), QTime(0, 0, 0));
const QDateTime kLogTo(QDate(2026, 3, 31), QTime(23, 59, 59));

// Each test starts from a Sys_Log holding only the five rows below, logged in as Admin (user 2).
// `v` holds the open viewer, and TearDown unloads it before the system database is released.
class SysLogViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The system database is opened on a copy of kvcfg.sys held in cfgDir, not on the build's
        // own file.
        const QString cfg = cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ASSERT_TRUE(gDbSys->OpenDb());
        // This is called in both SetUp and TearDown, so no grid state carries from one test into
        // the next.
        mdlGridEx::ResetForTests();
        // Emptying the table first makes listed() return exactly the rows inserted below.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Sys_Log")));
        struct Row {
            const char *action;
            QDateTime at;
        } rows[] = {
            {"at the start", kLogFrom},
            {"just after the start", kLogFrom.addSecs(1)},
            {"in the middle", QDateTime(QDate(2026, 3, 15), QTime(12, 0, 0))},
            {"at the end", kLogTo},
            {"just after the end", kLogTo.addSecs(1)},
        };
        // Each row's Action text is the marker listed() reads back; Operation and user are the
        // same for all five.
        for (const Row &r : rows)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Log (Operation, Action, LoginUserName, OccurTime) "
                                                "Values ('登录', ?, 'Admin', ?)"),
                                 {QString::fromLatin1(r.action), r.at}));
        // The login comes after seeding, so the rows above are in place before the viewer can read
        // them.
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    }
    void TearDown() override
    {
        // Tests that already unloaded and reset `v` skip this.
        if (v)
            v->Form_Unload();
        v.reset();
        mdlGridEx::ResetForTests();
        gDbSys.reset();
    }
    void openViewer()
    {
        // Init must come before Form_Load. Each fresh instance picks up the remembered row limit,
        // which TheRowLimitIsRemembered relies on.
        v = std::make_unique<dlgSysLog>();
        v->Init(110);
        v->Form_Load();
    }
    // Reads the Action cell of every data row, from fixedRows() to rows()-1, in grid order, so
    // order mismatches fail too.
    QStringList listed() const
    {
        QStringList out;
        const int c = v->grdPage->colIndex(u"Action");
        for (int r = v->grdPage->fixedRows(); r < v->grdPage->rows(); ++r)
            out << v->grdPage->textMatrix(r, c);
        return out;
    }

    lwtest::AccountEnv env;
    lwtest::TempDataDir cfgDir;
    std::unique_ptr<dlgSysLog> v;
};

TEST_F(SysLogViewer, RangeAndRowLimit)
{
    openViewer();
    // A fresh viewer: 500 rows, the last 30 days to today 23:59:59.
    EXPECT_EQ(v->cmbRsCount->currentText(), QStringLiteral("500"));
    // The default range runs from midnight 30 days back to 23:59:59 today, so the March rows are
    // outside it until the dates are set.
    EXPECT_EQ(v->dtpEnd->dateTime(), QDateTime(QDate::currentDate(), QTime(23, 59, 59)));
    EXPECT_EQ(v->dtpStart->dateTime(), QDateTime(QDate::currentDate().addDays(-30), QTime(0, 0, 0)));
    // The ID column must exist even though listed() reads only Action.
    EXPECT_NE(v->grdPage->colIndex(u"ID"), -1);

    v->dtpStart->setDateTime(kLogFrom);
    v->dtpEnd->setDateTime(kLogTo);
    // With limit 500 the window yields three rows, newest first. With limit 2 only the first two
    // of that order remain, and a non-numeric limit lists nothing.
    struct Case {
        const char *limit;
        QStringList actions;
    } cases[] = {
        {"500", {"at the end", "in the middle", "just after the start"}}, // start exclusive, end inclusive
        {"2", {"at the end", "in the middle"}},
        {"abc", {}}, // no number: no rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.limit);
        // The limit is typed as edit text and applied through the Refresh button, the same path a
        // user takes.
        v->cmbRsCount->setEditText(QString::fromLatin1(c.limit));
        v->tbrTop_ButtonClick(QStringLiteral("Refresh"));
        EXPECT_EQ(listed(), c.actions);
    }
    // The screenshot is taken only when LW_SHOT_DIR is set and asserts nothing.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        v->cmbRsCount->setEditText(QStringLiteral("500"));
        v->LoadSysLog();
        v->show();
        QApplication::processEvents();
        QDir().mkpath(dir);
        v->grab().save(dir + QStringLiteral("/syslog.png"));
        v->hide();
    }

    // A start after the end is refused; the list stays.
    v->cmbRsCount->setEditText(QStringLiteral("500"));
    v->LoadSysLog();
    v->dtpStart->setDateTime(kLogTo);
    v->dtpEnd->setDateTime(kLogFrom);
    lw::ScriptedMsgBox msg;
    // One OK answers the single warning the reversed range raises.
    msg.answer(lw::vbOK);
    EXPECT_FALSE(v->LoadSysLog());
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("起始日期不能晚于终止日期！"));
    EXPECT_EQ(listed().size(), 3);
}

TEST_F(SysLogViewer, TheRowLimitIsRemembered)
{
    openViewer();
    v->cmbRsCount->setEditText(QStringLiteral("50"));
    // Closing, then destroying, the viewer before reopening shows that the limit outlives the
    // instance.
    v->close();
    v.reset();
    openViewer();
    EXPECT_EQ(v->cmbRsCount->currentText(), QStringLiteral("50"));
}

TEST_F(SysLogViewer, EveryWayToDeleteOrExportNeedsTheSameRights)
{
    env.addUser(3, QStringLiteral("full"), QString());
    // User 3 has full strings on both 1073 and 1249. User 4 differs only by the X in the fourth
    // place of 1073. User 5 has no 1249 row at all.
    env.setPerm(3, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(3, mdlSystem::kHolderUser, 1249, QStringLiteral("AAAAAAAAAA"));
    env.addUser(4, QStringLiteral("nodelete"), QString());
    env.setPerm(4, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAXAAAAAA"));
    env.setPerm(4, mdlSystem::kHolderUser, 1249, QStringLiteral("AAAAAAAAAA"));
    env.addUser(5, QStringLiteral("no1249"), QString());
    env.setPerm(5, mdlSystem::kHolderUser, 1073, QStringLiteral("AAAAAAAAAA"));
    struct Way {
        const char *what;
        bool menu;
        bool del;
    } ways[] = {{"tool bar 删除", false, true}, {"tool bar 导出", false, false},
                {"menu 删除日志", true, true},  {"menu 导出日志", true, false}};
    struct Who {
        int id;
        const char *name;
        bool allowed;
        // Only users 3 and 4 get the extra 用户设置 line; user 5 is refused without it.
        bool opensUserSettings; // the refusal may send him to 用户设置 (he passes the administrator test)
    } users[] = {{3, "full", true, true}, {4, "nodelete", false, true}, {5, "no1249", false, false}};
    for (const Who &u : users) {
        ASSERT_TRUE(env.loginAs(u.id, QString::fromLatin1(u.name)));
        for (const Way &w : ways) {
            SCOPED_TRACE(std::string(u.name) + " " + w.what);
            openViewer();
            v->dtpStart->setDateTime(kLogFrom);
            v->dtpEnd->setDateTime(kLogTo);
            v->LoadSysLog();
            // Rows whose Action starts 删除日志 are excluded, so the log row a deletion writes does
            // not hide the removed row in the count.
            const int before =
                env.value(QStringLiteral("Select Count(*) From Sys_Log Where Action Is Null Or Action Not Like '删除日志%'")).toInt();
            // Only the first data row is made current and selected.
            v->grdPage->setRow(v->grdPage->fixedRows());
            v->grdPage->setIsSelected(v->grdPage->fixedRows(), true);
            lw::ScriptedMsgBox msg;
            // A refused user gets one OK. An allowed delete gets Yes to its confirmation. An
            // allowed export must raise no box.
            if (!u.allowed || w.del)
                msg.answer(u.allowed ? lw::vbYes : lw::vbOK);
            // An allowed export reaches the export dialog, here cancelled.
            int asked = 0;
            // The chooser returns false, meaning cancelled; `asked` counts how often the export
            // got that far.
            mdlIO::SetExportChooser([&asked](QWidget *, const QString &, mdlIO::ExportChoice *) {
                ++asked;
                return false;
            });
            if (w.menu)
                v->CmdBars_Execute(w.del ? 1 : 2);
            else
                v->tbrTop_ButtonClick(w.del ? QStringLiteral("Delete") : QStringLiteral("Export"));
            // The row that records a deletion is not counted: what is compared is the rows listed before.
            const int after =
                env.value(QStringLiteral("Select Count(*) From Sys_Log Where Action Is Null Or Action Not Like '删除日志%'")).toInt();
            if (!u.allowed) {
                ASSERT_EQ(msg.count(), 1);
                const QString expected = QStringLiteral("用户") + QString::fromLatin1(u.name)
                                         + (w.del ? QStringLiteral("没有对该操作的权限，需要具备管理员权限才能删除日志，请联系管理员为您开通权限！")
                                                  : QStringLiteral("没有对该操作的权限，需要具备管理员权限，才能导出日志，请联系管理员为您开通权限！"))
                                         + (u.opensUserSettings
                                                ? QStringLiteral("\n\n您也可以 单击 【文件】再选择【用户设置】进行操作授权！")
                                                : QString());
                EXPECT_EQ(msg.last().text, expected);
                EXPECT_EQ(after, before);
            } else if (w.del) {
                ASSERT_EQ(msg.count(), 1); // the confirmation, then the row is gone
                EXPECT_EQ(after, before - 1);
                EXPECT_EQ(listed().size(), 2);
                // Re-inserting the deleted 'at the end' row lets the next way start from the same
                // three listed rows.
                env.exec(QStringLiteral("Insert Into Sys_Log (Action, OccurTime) Values ('at the end', ?)"), {kLogTo});
            } else {
                EXPECT_EQ(msg.count(), 0);
                EXPECT_EQ(asked, 1);
                EXPECT_EQ(after, before);
            }
            // The chooser is cleared each pass because the lambda captures the local `asked` by
            // reference.
            mdlIO::SetExportChooser({});
            v.reset();
        }
    }
}

// Deleting rows of the log leaves a row that says who deleted how many and when; a cancelled deletion
// leaves none.
TEST_F(SysLogViewer, DeletingRowsIsLogged)
{
    // `logged` is the expected row with its four columns joined by '|'.
    const struct {
        const char *what;
        int selected;
        int answer;
        const char *logged; // nullptr: no row
    } cases[] = {
        {"two rows", 2, lw::vbYes, "系统日志|系统日志|删除日志：2条|Admin"},
        {"one row", 1, lw::vbYes, "系统日志|系统日志|删除日志：1条|Admin"},
        {"cancelled", 1, lw::vbNo, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from three fresh rows, one to three days after kLogFrom, so the
        // previous case's deletion and its log row do not carry over.
        env.exec(QStringLiteral("Delete From Sys_Log"));
        for (int k = 1; k <= 3; ++k)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Log (Operation, Action, LoginUserName, OccurTime) "
                                                "Values ('登录', 'row', 'Admin', ?)"),
                                 {kLogFrom.addDays(k)}));
        openViewer();
        v->dtpStart->setDateTime(kLogFrom);
        v->dtpEnd->setDateTime(kLogTo);
        ASSERT_TRUE(v->LoadSysLog());
        // This guards against selecting past the listed rows.
        ASSERT_GE(v->grdPage->rows() - v->grdPage->fixedRows(), c.selected);
        v->grdPage->setRow(v->grdPage->fixedRows());
        for (int k = 0; k < c.selected; ++k)
            v->grdPage->setIsSelected(v->grdPage->fixedRows() + k, true);
        {
            // The box lives only for the delete, so it is gone before the log is read.
            lw::ScriptedMsgBox msg;
            msg.answer(c.answer);
            v->tbrTop_ButtonClick(QStringLiteral("Delete"));
        }
        const QString row = env.firstRow(QStringLiteral("Select BillCode, Operation, Action, LoginUserName From Sys_Log "
                                                        "Where Action Like '删除日志%'"));
        // firstRow yields "<no row>" when nothing matches, which is what the cancelled case
        // expects.
        EXPECT_EQ(row, c.logged ? QString::fromUtf8(c.logged) : QStringLiteral("<no row>"));
        if (c.logged) {
            EXPECT_FALSE(env.value(QStringLiteral("Select OccurTime From Sys_Log Where Action Like '删除日志%'")).isEmpty());
        }
        // Unloading and resetting here leaves `v` null, so TearDown does not unload it a second
        // time.
        v->Form_Unload();
        v.reset();
    }
}

} // namespace
