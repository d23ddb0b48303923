// The permission manager: loading a holder's rights in both holder kinds, the cell rules, ticking in bulk,
// saving, deleting holders, the group-set mode and the mode switch.
#include "AccountEnv.h"
#include "ModalDriver.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/Registry.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgPerm.h"
#include "users/dlgSysLog.h"
#include "shell/Subsystems.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test gets the account set, a temporary copy of the configuration database opened as gDbSys
// with its own small report catalogue, and a login as Admin. The dialog is created later, per
// test, through open().
class PermManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The catalogue rows are deleted and rewritten below, so only a temporary copy of the
        // build's file is opened.
        const QString cfg = cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ASSERT_TRUE(gDbSys->OpenDb());
        // A small report catalogue of the test's own: 1 > (3 > 12), 7.
        ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Delete From AnlyList")));
        for (const auto &[id, parent, name] : {std::tuple{1, 0, "资产报表"}, std::tuple{3, 1, "资产明细"},
                                               std::tuple{7, 1, "折旧汇总"}, std::tuple{12, 3, "按部门"}})
            ASSERT_TRUE(gDbSys->ExecParams(QStringLiteral("Insert Into AnlyList (ID, ParentID, Name, OrderNo) Values (?, ?, ?, ?)"),
                                           {id, parent, QString::fromUtf8(name), id}));
        // Called before any query here filters Sys_Permission by HolderKind.
        mdlSystem::EnsureHolderKindColumn();
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    }
    void TearDown() override
    {
        // The dialog goes first, before the database handle it was loaded against.
        d.reset();
        gDbSys.reset();
    }

    // gUsePermGroup is set before Form_Load because the holder tree is chosen at load: a later
    // switch shows only at the next opening, as GroupSetModeAndTheModeSwitch checks.
    void open(int usePermGroup)
    {
        gUsePermGroup = usePermGroup;
        d = std::make_unique<dlgPerm>();
        d->Form_Load();
    }
    // Tree nodes are keyed by the ID followed by 'K' (2 becomes "2K"). Making a node current is
    // what loads its holder's rights into the grid. A missing node fails the test and returns
    // null.
    QTreeWidgetItem *pick(int id)
    {
        QTreeWidgetItem *node = d->treeUser->node(QString::number(id) + QLatin1Char('K'));
        EXPECT_NE(node, nullptr) << id;
        if (node)
            d->treeUser->setCurrentItem(node);
        return node;
    }
    // Row 0 is the header and row 1 is the column-select row, so commands start at row 2, with the
    // command ID in column 0; -1 means no row.
    int rowOf(int msgId) const
    {
        for (int r = 2; r < d->grdPage->rows(); ++r)
            if (d->grdPage->textMatrix(r, 0) == QString::number(msgId))
                return r;
        return -1;
    }
    // Operation columns are named R1 to R10, and a negative index means the column does not exist.
    // Letter 8 shows '-' in every expectation here.
    int colOf(int letter) const { return d->grdPage->colIndex(QStringLiteral("R%1").arg(letter)); }
    // Letters 1..10 of a grid row as shown: T ticked, F unticked, R red, - no column.
    QString shown(int msgId) const
    {
        const int r = rowOf(msgId);
        if (r < 0)
            return QStringLiteral("<no row>");
        QString s;
        for (int n = 1; n <= 10; ++n) {
            const int c = colOf(n);
            if (c < 0) {
                s += QLatin1Char('-');
                continue;
            }
            // A cell whose background is 0xFF counts as red whatever its text says.
            const bool red = d->grdPage->cell(lw::ui::FlexCellProp::BackColor, r, c).toLongLong() == 0xFF;
            s += red ? QLatin1Char('R') : (d->grdPage->textMatrix(r, c) == QLatin1String("True") ? QLatin1Char('T') : QLatin1Char('F'));
        }
        return s;
    }
    // Only the text changes: no AfterEdit runs, so no row or column cascade follows, unlike in
    // CellRulesAndBulkTicking.
    void setCell(int msgId, int letter, bool on)
    {
        d->grdPage->setTextMatrix(rowOf(msgId), colOf(letter), on ? QStringLiteral("True") : QStringLiteral("False"));
    }
    // Positions are 1-based; the IDs come back as keys such as "3K".
    QStringList checkedReports() const
    {
        QStringList ids;
        for (int pos = 1; pos <= d->treeRpt->nodeCount(); ++pos)
            if (lw::KeyedTree::isChecked(d->treeRpt->nodeAt(pos)))
                ids << lw::KeyedTree::key(d->treeRpt->nodeAt(pos));
        return ids;
    }
    // When no row matches, the helper's value reads "<no row>", which
    // TemplateCommandsOfTheHolderMenu relies on.
    QString stored(int holder, int kind, int roleId)
    {
        return env.value(QStringLiteral("Select PermString From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?"),
                         {holder, kind, roleId});
    }
    int count(int holder, int kind)
    {
        return env.value(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=? And HolderKind=?"), {holder, kind})
            .toInt();
    }

    lwtest::AccountEnv env;
    lwtest::TempDataDir cfgDir;
    std::unique_ptr<dlgPerm> d;
};

TEST_F(PermManager, LoadsAHoldersRightsWithTheDefaultsOfCommandsWithoutARow)
{
    open(0);
    EXPECT_FALSE(d->groupMode());
    EXPECT_EQ(d->treeUser->treeTag().toString(), QStringLiteral("Sys_Users"));
    // Before a holder is picked, only the header row exists.
    EXPECT_EQ(d->grdPage->rows(), 1); // no holder chosen yet
    pick(2);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("权限管理[Admin]"));
    EXPECT_EQ(d->grdPage->textMatrix(1, 1), QStringLiteral("全选列"));
    EXPECT_EQ(d->grdPage->cell(lw::ui::FlexCellProp::BackColor, 1, 5).toLongLong(), qint64(0x80000018u));
    // The product's folders in order, sub-rows in OrderNo order; the report-rights row is not listed.
    const QStringList expectedOrder = QStringLiteral("1133,1151,1154,1467,1468,1829,1855,1245,1073,1249,1034,1182,1246,"
                                                     "1184,1193,1906,1811")
                                          .split(QLatin1Char(','));
    QStringList order;
    for (int r = 2; r < d->grdPage->rows(); ++r) {
        const QString id = d->grdPage->textMatrix(r, 0);
        EXPECT_NE(id, QStringLiteral("100035"));
        if (expectedOrder.contains(id))
            order << id;
    }
    EXPECT_EQ(order, expectedOrder);
    // Stored letters map to cells: A is ticked, S is shown red, and X is unticked, or '-' at
    // letter 8, which has no column. A command without a row shows its default; a stored row
    // replaces the default.
    struct Case {
        int msgId;
        const char *shown;
    } cases[] = {
        {1073, "TTTTTTT-TT"}, // stored AAAAAAAAAA
        {1133, "TTTTTTT-TT"}, // no row: its default AAAAAAAXAA
        {1151, "TRRRRRR-RR"}, // no row: ASSSSSSXSS, S in red
        {1034, "TTTTRRR-RR"}, // AAAASSSXSS
        {1182, "TTTTRRR-RR"}, // AAAASSSXSS, no row
        {1184, "TTTTTTT-TT"}, // Admin's stored AAAAAAAAAA wins over the default XXSSSSSXSS
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msgId);
        EXPECT_EQ(shown(c.msgId), QString::fromLatin1(c.shown));
    }
    // A screenshot is saved only when LW_SHOT_DIR is set; nothing is asserted on it.
    if (const QString dir = qEnvironmentVariable("LW_SHOT_DIR"); !dir.isEmpty()) {
        d->show();
        QApplication::processEvents();
        QDir().mkpath(dir);
        d->grab().save(dir + QStringLiteral("/perm-manager.png"));
        d->hide();
    }
}

// User 1000 and permission group 1000 share a number but not rows, since HolderKind keeps them
// apart; the mode at opening decides which one shows. borrow names tmpl as his template, so his
// grid shows tmpl's AAXXXXXXXX, and the caption shows both names. tmpl itself, flagged by the last
// addUser argument, is marked (权限模板).
TEST_F(PermManager, HolderKindsAndTemplatesDecideWhoseRightsShow)
{
    env.addUser(1000, QStringLiteral("u1000"), QString());
    env.setPerm(1000, mdlSystem::kHolderUser, 1245, QStringLiteral("AAAAXXXXXX"));
    env.setPerm(1000, mdlSystem::kHolderGroup, 1245, QStringLiteral("AXXXXXXXXX"));
    env.addUser(4, QStringLiteral("tmpl"), QString(), 0, 0, 1);
    env.setPerm(4, mdlSystem::kHolderUser, 1245, QStringLiteral("AAXXXXXXXX"));
    env.addUser(5, QStringLiteral("borrow"), QString(), 0, 4);
    struct Case {
        const char *what;
        int mode;
        int node;
        const char *caption;
        const char *shown1245;
    } cases[] = {
        {"user 1000", 0, 1000, "权限管理[u1000]", "TTTTFFF-FF"},
        {"permission group 1000", 1, 1000, "权限管理[所有]", "TFFFFFF-FF"},
        {"a user borrowing a template", 0, 5, "权限管理[borrow]-[tmpl]", "TTFFFFF-FF"},
        {"the template itself", 0, 4, "权限管理[tmpl]-(权限模板)", "TTFFFFF-FF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.mode);
        pick(c.node);
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(shown(1245), QString::fromLatin1(c.shown1245));
        // A reload from the operation tree rebuilds the caption instead of growing it.
        d->treeRole_NodeClick(d->treeRole->node(QStringLiteral("2K")));
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
    }
}

// Report rights live in row 100035 as IDs between bars ("|3|12|" ticks 3K and 12K). A holder
// without that row ticks nothing.
TEST_F(PermManager, ReportTreeShowsAndCascadesReportRights)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.setPerm(3, mdlSystem::kHolderUser, 100035, QStringLiteral("|3|12|"));
    env.addUser(4, QStringLiteral("new"), QString());
    open(0);
    pick(3);
    EXPECT_EQ(checkedReports(), (QStringList{QStringLiteral("3K"), QStringLiteral("12K")}));
    pick(4); // no report row: nothing ticked
    EXPECT_TRUE(checkedReports().isEmpty());
    // Ticking a node ticks its loaded children and every ancestor; clearing leaves the ancestors.
    d->treeRpt->setChecked(d->treeRpt->node(QStringLiteral("3K")), true);
    EXPECT_EQ(checkedReports(), (QStringList{QStringLiteral("1K"), QStringLiteral("3K"), QStringLiteral("12K")}));
    d->treeRpt->setChecked(d->treeRpt->node(QStringLiteral("3K")), false);
    EXPECT_EQ(checkedReports(), QStringList{QStringLiteral("1K")});
}

// Columns 0 and 1 refuse edits, and from column 2 on they are editable.
TEST_F(PermManager, CellRulesAndBulkTicking)
{
    open(0);
    pick(2);
    struct EditCase {
        int col;
        bool refused;
    } edits[] = {{0, true}, {1, true}, {2, false}, {3, false}, {10, false}};
    for (const EditCase &c : edits) {
        SCOPED_TRACE(c.col);
        bool cancel = false;
        d->grdPage_BeforeEdit(3, c.col, &cancel);
        EXPECT_EQ(cancel, c.refused);
    }
    // A command's row box sets all its operations; the column-select row sets a column for every command.
    d->grdPage->setTextMatrix(rowOf(1133), 2, QStringLiteral("False"));
    // Unticking the row box in column 2 and running AfterEdit clears every operation of 1133,
    // letter 10 included.
    d->grdPage_AfterEdit(rowOf(1133), 2);
    EXPECT_EQ(shown(1133), QStringLiteral("FFFFFFF-FF")); // 严管 (letter 10) is an operation column too
    d->grdPage->setTextMatrix(1, colOf(5), QStringLiteral("True"));
    // Ticking R5 on the column-select row sets R5 for every command, even 1151, which shows that
    // cell red.
    d->grdPage_AfterEdit(1, colOf(5));
    EXPECT_EQ(shown(1133), QStringLiteral("FFFFTFF-FF"));
    EXPECT_EQ(d->grdPage->textMatrix(rowOf(1151), colOf(5)), QStringLiteral("True"));
    d->grdPage->setTextMatrix(1, 2, QStringLiteral("False"));
    d->grdPage_AfterEdit(1, 2);
    for (int msgId : {1133, 1073, 1811})
        EXPECT_EQ(d->grdPage->textMatrix(rowOf(msgId), colOf(1)), QStringLiteral("False")) << msgId;

    // Bulk modes: "unsel" inverts every cell, the empty cells of the column-select row included.
    open(0);
    pick(2);
    const int reportsBefore = int(checkedReports().size());
    // Inversion flips every cell: 1151's red letter 2 turns True, and empty cells of row 1 turn
    // True too. The four-node report tree inverts as well; for example, 1 ticked before gives 3
    // after.
    d->SelectPerm(QStringLiteral("UnSel"));
    EXPECT_EQ(d->grdPage->textMatrix(rowOf(1133), colOf(1)), QStringLiteral("False"));
    EXPECT_EQ(d->grdPage->textMatrix(rowOf(1151), colOf(2)), QStringLiteral("True"));
    EXPECT_EQ(d->grdPage->textMatrix(1, colOf(1)), QStringLiteral("True"));
    EXPECT_EQ(checkedReports().size(), 4 - reportsBefore); // the report tree inverted too
    d->SelectPerm(QStringLiteral("unselall"));
    EXPECT_TRUE(checkedReports().isEmpty());
    // A row mode with no current row warns and changes nothing.
    d->grdPage->setRow(0);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->SelectPerm(QStringLiteral("selrow"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("请选定行！"));
    }
    // The header text of letter 1 is still 浏览, so the refused row mode changed nothing.
    EXPECT_EQ(d->grdPage->textMatrix(0, colOf(1)), QStringLiteral("浏览"));
    d->grdPage->setRow(rowOf(1073));
    d->SelectPerm(QStringLiteral("selrow"));
    EXPECT_EQ(shown(1073), QStringLiteral("TTTTTTT-TT"));
}

// User 9's row with PermID 99 belongs to another holder and must survive both saves untouched.
// Each save writes one row per command plus the report row 100035, so a grid of n commands gives n
// + 1 rows.
TEST_F(PermManager, SaveWritesTenLettersPerCommandInBothHolderKinds)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.setPerm(9, mdlSystem::kHolderUser, 1245, QStringLiteral("AAAAAAAAAA"));
    env.exec(QStringLiteral("Update Sys_Permission Set PermID=99 Where UserID=9"));
    struct Case {
        const char *what;
        int mode;
        int holder;
        int kind;
    } cases[] = {{"a user", 0, 3, mdlSystem::kHolderUser}, {"a permission group", 1, 1000, mdlSystem::kHolderGroup}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.mode);
        pick(c.holder);
        const int commands = d->grdPage->rows() - 2;
        // This ticks letter 5 on a red cell; the saved 1151 string keeps its S there.
        setCell(1151, 5, true);   // an operation the command does not have
        setCell(1133, 9, false);  // the row box
        setCell(1245, 2, false);
        d->treeRpt->setChecked(d->treeRpt->node(QStringLiteral("7K")), true); // ticks 1K too
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_TRUE(d->SavePermission());
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("已经成功保存！"));
        }
        // After the edits, 1133 stores X at letter 9 next to its default X at letter 8, 1245
        // stores X at letter 2, and the report row lists 1 and 7 because ticking 7K ticked its
        // parent.
        EXPECT_EQ(count(c.holder, c.kind), commands + 1);
        EXPECT_EQ(stored(c.holder, c.kind, 1151), QStringLiteral("ASSSSSSXSS"));
        EXPECT_EQ(stored(c.holder, c.kind, 1133), QStringLiteral("AAAAAAAXXA")); // untouched default kept, box 9 off
        EXPECT_EQ(stored(c.holder, c.kind, 1245), QStringLiteral("AXAAAAAXAA"));
        EXPECT_EQ(stored(c.holder, c.kind, 100035), QStringLiteral("|1|7|"));
        EXPECT_EQ(env.value(QStringLiteral("Select IsRpt From Sys_Permission Where UserID=? And HolderKind=? And RoleID=100035"),
                            {c.holder, c.kind}),
                  QStringLiteral("1"));
        const QStringList lengths = env.query(
            QStringLiteral("Select Distinct Length(PermString) From Sys_Permission Where UserID=? And HolderKind=? And RoleID<>100035"),
            {c.holder, c.kind});
        EXPECT_EQ(lengths, QStringList{QStringLiteral("10")});
        // Every saved row carries its holder's own number as PermID.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=? And HolderKind=? And PermID<>UserID"),
                            {c.holder, c.kind}),
                  QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select PermID From Sys_Permission Where UserID=9")), QStringLiteral("99"));
        // A second save adds no row.
        {
            lw::ScriptedMsgBox msg;
            msg.answer(lw::vbOK);
            EXPECT_TRUE(d->SavePermission());
        }
        EXPECT_EQ(count(c.holder, c.kind), commands + 1);
    }
    // The two holders numbered alike never shared a row.
    EXPECT_EQ(count(1000, mdlSystem::kHolderUser), 0);
}

// A save with no holder selected, or with a holder borrowing a template, is refused with a message
// and writes nothing.
TEST_F(PermManager, SaveRefusesTemplatesAndRollsBackAFailure)
{
    env.addUser(4, QStringLiteral("tmpl"), QString(), 0, 0, 1);
    env.addUser(5, QStringLiteral("borrow"), QString(), 0, 4);
    env.addUser(6, QStringLiteral("plain"), QString());
    open(0);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->treeUser->setCurrentItem(nullptr);
        EXPECT_FALSE(d->SavePermission());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("请选定要保存的用户！"));
    }
    pick(5);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->SavePermission());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("用户[borrow]是取了权限模板[tmpl]的权限设置"))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(d->windowTitle(), QStringLiteral("权限管理[borrow]-[tmpl]-[tmpl]"));
    EXPECT_EQ(count(5, mdlSystem::kHolderUser), 0);

    // A row the database refuses half-way: nothing of the save stays.
    QString error;
    // The trigger aborts only the 1245 insert, part-way through the save. The whole save must
    // vanish, with one error-log line naming SavePermission.
    ASSERT_TRUE(env.execRaw(QStringLiteral("Create Trigger refuse_1245 Before Insert On Sys_Permission "
                                           "When New.RoleID = 1245 Begin Select Raise(Abort, 'refused'); End;"),
                            &error))
        << error.toStdString();
    pick(6);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->SavePermission());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("保存失败，权限没有改动："))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(count(6, mdlSystem::kHolderUser), 0);
    EXPECT_TRUE(env.logLines().filter(QStringLiteral("SavePermission")).size() == 1);
}

// Group 1000's default allows operation 1 of 1133 to its member. Once the group's letter 1 is
// cleared and saved, the member is refused that operation but keeps operation 2. IsNotValidOper
// answers for the user last logged in, so each check follows a loginAs.
TEST_F(PermManager, ARightTakenFromAGroupIsRefusedToItsMembers)
{
    env.addUser(7, QStringLiteral("member"), QString(), 1000);
    gUsePermGroup = 1;
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("member")));
    EXPECT_FALSE(mdlSystem::IsNotValidOper(1133, 1)); // the default allows it
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    open(1);
    pick(1000);
    setCell(1133, 1, false);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        ASSERT_TRUE(d->SavePermission());
    }
    ASSERT_TRUE(env.loginAs(7, QStringLiteral("member")));
    EXPECT_TRUE(mdlSystem::IsNotValidOper(1133, 1));
    EXPECT_FALSE(mdlSystem::IsNotValidOper(1133, 2));
}

// The cases run in order: Admin and the folder holding users are refused, the cancel keeps user
// 40000, and the OK deletes him. Only his user-kind rows go, while the group-kind row numbered
// alike stays. Deleting group 1001 removes its group-kind rows but not user 1001's, and follower's
// group and template references are reset to 0.
TEST_F(PermManager, DeletingAHolderTakesItsRightsAndReferences)
{
    env.addUser(40000, QStringLiteral("big"), QString());
    env.setPerm(40000, mdlSystem::kHolderUser, 1245, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(40000, mdlSystem::kHolderGroup, 1245, QStringLiteral("AAAAAAAAAA")); // another holder
    env.addUser(41, QStringLiteral("follower"), QString(), 1001, 40000);
    env.exec(QStringLiteral("Insert Into Sys_PermGroup (ID, ParentID, Name, OrderNo) Values (1001, 1000, '仓管组', 1)"));
    env.setPerm(1001, mdlSystem::kHolderGroup, 1245, QStringLiteral("AAAAAAAAAA"));
    env.setPerm(1001, mdlSystem::kHolderUser, 1245, QStringLiteral("AAAAAAAAAA")); // user 1001 keeps his
    struct Case {
        const char *what;
        int mode;
        int node;
        int answer;
        const char *message;
        bool deleted;
    } cases[] = {
        {"the administrator", 0, 2, lw::vbOK, "系统管理员不能删除!\n\n", false},
        {"a folder with users", 0, 1, lw::vbOK, "不能删除管理员分组,请先删除该分组的用户!\n\n", false},
        // The question names who takes his rights from the holder and what each falls back to.
        {"cancelled", 0, 40000, lw::vbCancel,
         "确实要删除用户：\n\nbig\n\n以下用户以该用户为权限模板，删除后改为：\n  follower → 本人单独设置的权限（从未设置过，即各功能的默认权限）", false},
        {"a user numbered above 32767", 0, 40000, lw::vbOK,
         "确实要删除用户：\n\nbig\n\n以下用户以该用户为权限模板，删除后改为：\n  follower → 本人单独设置的权限（从未设置过，即各功能的默认权限）", true},
        {"a permission group", 1, 1001, lw::vbOK,
         "确实要删除权限组：\n\n仓管组\n\n以下用户的权限取自该权限组，删除后改为：\n  follower → 本人单独设置的权限（从未设置过，即各功能的默认权限）", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open(c.mode);
        // In group mode, node 1001K is looked up only after its parent 1000K is expanded.
        if (c.mode == 1)
            d->treeUser->setNodeExpanded(d->treeUser->node(QStringLiteral("1000K")), true);
        pick(c.node);
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        d->tbrTop_ButtonClick(c.mode == 1 ? QStringLiteral("DelPerm") : QStringLiteral("DelUser"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(d->treeUser->node(QString::number(c.node) + QLatin1Char('K')) == nullptr, c.deleted);
    }
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where ID=40000")), QStringLiteral("0"));
    EXPECT_EQ(count(40000, mdlSystem::kHolderUser), 0);
    EXPECT_EQ(count(40000, mdlSystem::kHolderGroup), 1);
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_PermGroup Where ID=1001")), QStringLiteral("0"));
    EXPECT_EQ(count(1001, mdlSystem::kHolderGroup), 0);
    EXPECT_EQ(count(1001, mdlSystem::kHolderUser), 1);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select PermID, UserAuthID From Sys_Users Where ID=41")), QStringLiteral("0|0"));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Users Where ID=2")), QStringLiteral("1"));
}

// BuildPopupMenu(0) lists these captions with separators skipped. The cases run in order on clerk,
// with IDs 12, 13 and 11 as their messages show. Through every case clerk has one row: first his
// own 1133 row, then, after the copy, the folder's 1245 row in its place.
TEST_F(PermManager, TemplateCommandsOfTheHolderMenu)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    env.setPerm(1, mdlSystem::kHolderUser, 1245, QStringLiteral("AXXXXXXXXX")); // the folder's rights
    env.setPerm(3, mdlSystem::kHolderUser, 1133, QStringLiteral("AAAAAAAAAA"));
    open(0);
    QMenu *menu = d->BuildPopupMenu(0);
    QStringList captions;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions.join(QLatin1Char(',')),
              QStringLiteral("增加分组,增加用户,删除,重命名,上移,下移,复制上级权限,设为权限模板,取消权限模板,选择权限模板"));
    delete menu;
    struct Case {
        const char *what;
        int node;
        int id;
        const char *message;
        const char *isTemp;
        int rows;
    } cases[] = {
        {"a folder is refused", 1, 12, "请选定要授权的用户", "0", 1},
        {"made a template", 3, 12, "已经成功设置权限模板,其他用户可以选择该用户作为权限模板！", "1", 1},
        {"no longer a template", 3, 13, "已经取消设置权限模板,其他用户将不能再选择该用户作为权限模板！", "0", 1},
        {"the folder's rights copied over his own", 3, 11, "已经成功复制了权限！", "0", 1},
    };
    // The copy asks first (answered OK below), naming what it replaces.
    const QString copyQuestion = QStringLiteral("确实要用上级[用户]的权限替换用户[clerk]的权限吗？\n\n"
                                                "用户[clerk]本人设置的1项权限将被删除，改为[用户]的1项权限。");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        pick(c.node);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The copy shows a question before its result, so a second OK is queued.
        if (c.id == 11)
            msg.answer(lw::vbOK);
        d->CmdBars_Execute(c.id);
        ASSERT_EQ(msg.count(), c.id == 11 ? 2 : 1);
        if (c.id == 11) {
            EXPECT_EQ(msg.calls().first().text, copyQuestion);
        }
        EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(env.value(QStringLiteral("Select IsTemp From Sys_Users Where ID=3")), QString::fromLatin1(c.isTemp));
        EXPECT_EQ(count(3, mdlSystem::kHolderUser), c.rows);
    }
    EXPECT_EQ(stored(3, mdlSystem::kHolderUser, 1245), QStringLiteral("AXXXXXXXXX"));
    EXPECT_EQ(stored(3, mdlSystem::kHolderUser, 1133), QStringLiteral("<no row>"));
    EXPECT_EQ(shown(1245), QStringLiteral("TFFFFFF-FF")); // the grid was reloaded
}

// SetGroupSet before Form_Load binds the report tree to JXC_CK, and Save on tblSel stores the
// ticks under role 102000 + 35. Form_Unload clears the mode, so the next load is back on AnlyList.
TEST_F(PermManager, GroupSetModeAndTheModeSwitch)
{
    open(0);
    d->SetGroupSet(QStringLiteral("JXC_CK"));
    d->Form_Load();
    EXPECT_TRUE(d->groupSetMode());
    EXPECT_EQ(d->treeRpt->treeTag().toString(), QStringLiteral("JXC_CK"));
    EXPECT_TRUE(d->Label1->text().startsWith(QStringLiteral("分组权限设置")));
    ASSERT_NE(d->treeRpt->node(QStringLiteral("3K")), nullptr);
    pick(2);
    d->treeRpt->setChecked(d->treeRpt->node(QStringLiteral("3K")), true);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d->tblSel_ButtonClick(QStringLiteral("Save"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("已经成功保存！"));
    }
    EXPECT_TRUE(stored(2, mdlSystem::kHolderUser, 102000 + 35).contains(QStringLiteral("|3|")));
    // Closing clears the mode: the next opening shows the report catalogue.
    d->Form_Unload();
    d->Form_Load();
    EXPECT_FALSE(d->groupSetMode());
    EXPECT_EQ(d->treeRpt->treeTag().toString(), QStringLiteral("AnlyList"));

    // The switch takes effect at once in memory, is stored on closing and shows at the next opening.
    {
        // Ticking the switch asks a question, then sets gUsePermGroup at once. This opening keeps
        // its user tree, the value reaches Pub_ParmSet only at Form_Unload, and the next Form_Load
        // shows the Sys_PermGroup tree.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK); // the question that says whose rights change
        d->chkUserPermGorup->setChecked(true);
        d->chkUserPermGorup_Click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("启用权限授权模式后")));
    }
    EXPECT_EQ(gUsePermGroup, 1);
    EXPECT_FALSE(d->groupMode()); // this opening keeps its holders
    d->Form_Unload();
    EXPECT_EQ(env.value(QStringLiteral("Select Value From Pub_ParmSet Where Code='UsePermGroup'")), QStringLiteral("1"));
    d->Form_Load();
    EXPECT_TRUE(d->groupMode());
    EXPECT_EQ(d->treeUser->treeTag().toString(), QStringLiteral("Sys_PermGroup"));
}

// OpenGroupSet opens for Admin, while clerk gets one message and no dialog. driveModal runs the
// opener and hands each modal widget to the callback, which records the report table and closes
// the dialog; forced false means nothing had to be shut by force.
TEST_F(PermManager, GroupRightsOpenOnlyForAnAdministrator)
{
    env.addUser(3, QStringLiteral("clerk"), QString());
    struct Case {
        int user;
        const char *name;
        bool opened;
    } cases[] = {{3, "clerk", false}, {2, "Admin", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.loginAs(c.user, QString::fromLatin1(c.name)));
        QString shownTable;
        lw::ScriptedMsgBox msg;
        if (!c.opened)
            msg.answer(lw::vbOK);
        bool opened = false;
        const lwtest::ModalRun run = lwtest::driveModal(
            [&] { opened = dlgPerm::OpenGroupSet(nullptr, QStringLiteral("JXC_CK")); }, [&shownTable](QWidget *m) {
                auto *w = qobject_cast<dlgPerm *>(m);
                if (!w)
                    return false;
                shownTable = w->treeRpt->treeTag().toString();
                w->close();
                return true;
            });
        EXPECT_FALSE(run.forced);
        EXPECT_EQ(opened, c.opened);
        QApplication::processEvents();
        EXPECT_EQ(shownTable, c.opened ? QStringLiteral("JXC_CK") : QString());
        EXPECT_EQ(msg.count(), c.opened ? 0 : 1);
        EXPECT_FALSE(dlgPerm::instance().groupSetMode()); // closing cleared it
    }
    // The shared instance is deleted so a later test starts without it.
    delete &dlgPerm::instance();
}

// The dispatcher's openers: the shared manager (modeless for 1249) and the one log viewer, brought forward
// when asked again; a set-up call the window does not have is reported.
TEST_F(PermManager, TheDispatcherOpensBothWindows)
{
    // An empty string from an opener means success. Request 1249 shows the shared manager
    // modeless; the log viewer gets its Init(110) call.
    const lwcore::Registry &r = lwcore::Registry::instance();
    const lwcore::WindowOpener perm = r.windowOpener(QStringLiteral("dlgPerm"));
    const lwcore::WindowOpener log = r.windowOpener(QStringLiteral("dlgSysLog"));
    ASSERT_TRUE(perm && log);
    lwcore::WindowRequest asked;
    asked.id = 1249;
    asked.target = QStringLiteral("dlgPerm");
    EXPECT_EQ(perm(asked), QString());
    EXPECT_TRUE(dlgPerm::instance().isVisible());
    EXPECT_FALSE(dlgPerm::instance().isModal());
    dlgPerm::instance().close();
    delete &dlgPerm::instance();

    asked.id = 1293;
    asked.target = QStringLiteral("dlgSysLog");
    asked.calls = {{QStringLiteral("Init"), {110}}};
    EXPECT_EQ(log(asked), QString());
    dlgSysLog *first = dlgSysLog::current();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gridType(), 110);
    // Asking again returns the same viewer, and a call the window lacks comes back as a message
    // naming the member.
    EXPECT_EQ(log(asked), QString());
    EXPECT_EQ(dlgSysLog::current(), first); // one viewer
    asked.calls = {{QStringLiteral("SetMsgID"), {1293}}};
    EXPECT_EQ(log(asked), QStringLiteral("SetMsgID: not a member of this window"));
    first->close();
    QApplication::processEvents();
    // The viewer is deleted through a deferred delete after closing, so current() is null only
    // once posted deletions have run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlgSysLog::current(), nullptr);
}

// "用户设置" of the permission-group mode: the users as records in the record browser dialog when it is
// there, else a note in the status bar.
TEST_F(PermManager, UserSetOpensTheUsersAsRecords)
{
    // The registry is cleared and only a recording opener for dlgCustomer is registered. UserSet
    // must ask for it modally, with three calls: InitEx(534, "DBTblList", null), then false, then
    // true.
    open(1);
    QList<lwcore::WindowRequest> asked;
    // A recording dialog in place of the record browser dialog.
    lwcore::Registry::instance().clear();
    lwcore::Registry::instance().addWindowOpener(QStringLiteral("dlgCustomer"), [&asked](const lwcore::WindowRequest &r) {
        asked.append(r);
        return QString();
    });
    d->tbrTop_ButtonClick(QStringLiteral("UserSet"));
    lwcore::Registry::instance().clear();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.first().modal);
    ASSERT_EQ(asked.first().calls.size(), 3);
    EXPECT_EQ(asked.first().calls.at(0).member, QStringLiteral("InitEx"));
    EXPECT_EQ(asked.first().calls.at(0).args, (QVariantList{534, QStringLiteral("DBTblList"), QVariant()}));
    EXPECT_EQ(asked.first().calls.at(1).args, QVariantList{false});
    EXPECT_EQ(asked.first().calls.at(2).args, QVariantList{true});
    d->tbrTop_ButtonClick(QStringLiteral("UserSet")); // no dialog registered: nothing opens, no message box
    EXPECT_EQ(asked.size(), 1);
    // This restores the normal registrations that clearing removed, for the tests that follow.
    lwshell::ResetRegistryForTests();
}

} // namespace
