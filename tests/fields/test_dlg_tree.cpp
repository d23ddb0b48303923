// The group-tree picker: what it shows to whom, which choices it hands back and which it refuses, the
// buttons and the close box, placements per command id, and the department button that opens it.
#include "../users/AccountEnv.h"
#include "ModalDriver.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "fields/IPickerHost.h"
#include "fields/dialogs/dlgTree.h"
#include "fields/mdlControlPickers.h"
#include "lists/mdlIndexTree.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

// 1 所有 > {3 财务部, 12 行政部 > {112 文书组, 212 档案组 > 300 库房}}; 6 其他 at the top as well.
const char *const kTreeSelRows[] = {
    "1|0|所有|1", "6|0|其他|2", "3|1|财务部|1", "12|1|行政部|2", "112|12|文书组|1", "212|12|档案组|2", "300|212|库房|1",
};

// Records each SetControlText as code|text|id together with whether a dialog was still open at
// that moment; GetMsgID gives the command id 1203.
class TreeSelHost : public QWidget, public lwfields::IPickerHost {
public:
    void SetControlText(const QString &code, const QString &text, qint64 id) override
    {
        calls << QStringLiteral("%1|%2|%3").arg(code, text).arg(id);
        // openDialog covers dialogs opened without a modal loop, where activeModalWidget is null.
        stillOpen << (QApplication::activeModalWidget() != nullptr || openDialog != nullptr);
    }
    int GetMsgID() const override { return 1203; }
    QStringList calls;
    QList<bool> stillOpen;
    QWidget *openDialog = nullptr;
};

class TreeSel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Sys_UGroup")));
        // Each row is id|parent|name|order; the code column gets the ID as text.
        for (const char *r : kTreeSelRows) {
            const QStringList p = QString::fromUtf8(r).split(QLatin1Char('|'));
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Code, Name, OrderNo) Values (?,?,?,?,?)"),
                                 {p[0].toInt(), p[1].toInt(), p[0], p[2], p[3].toInt()}));
        }
        env.addUser(3, QStringLiteral("clerk"), QString()); // limited to his department by the role default
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        // No department by default; cases that need one set it.
        gCurUserDept = QString();
    }

    // Opens a dialog as the picker does (without the modal loop) and loads it.
    std::unique_ptr<lwfields::dlgTree> open(qint64 id, int allRights, int msgId = 1203)
    {
        auto dlg = std::make_unique<lwfields::dlgTree>();
        dlg->Init(gDbAdo, &host, QStringLiteral("Sys_UGroup"), msgId, id, QStringLiteral("ignored"));
        dlg->SetAllRight(allRights);
        // Fills the tree after SetAllRight, so the load sees the rights flag.
        dlg->Form_Load();
        // Lets the host count the dialog as open while it hands back a choice.
        host.openDialog = dlg.get();
        return dlg;
    }

    static QStringList loadedKeys(const lw::KeyedTree *tree)
    {
        QStringList out;
        // nodeAt counts from 1; keys ending in carriage return and T are left out, so only group
        // keys (id followed by K) remain.
        for (int i = 1; i <= tree->nodeCount(); ++i) {
            const QString key = lw::KeyedTree::key(tree->nodeAt(i));
            if (!key.endsWith(QStringLiteral("\rT")))
                out << key;
        }
        return out;
    }

    static QString selectedKey(const lw::KeyedTree *tree)
    {
        const QList<QTreeWidgetItem *> sel = tree->selectedItems();
        // The first selected item's key, or an empty string when nothing is selected.
        return sel.isEmpty() ? QString() : lw::KeyedTree::key(sel.first());
    }

    lwtest::AccountEnv env;
    TreeSelHost host;
};

TEST(TreeSelCondition, GroupsListedAsWholeNumbers)
{
    // Ids are matched as whole numbers: 1121 is refused though its text starts with 112, 12 is
    // refused though it appears inside 112 and 212, and the 0 in the list does not allow group 0.
    // An empty condition allows any id, spaces inside the list are tolerated, and text without an
    // In list allows nothing.
    const QString limit = QStringLiteral("ID In (3,112,212,0)");
    struct Case {
        QString condition;
        qint64 id;
        bool allowed;
    } cases[] = {
        {limit, 3, true},   {limit, 112, true},  {limit, 212, true}, {limit, 12, false}, {limit, 2, false},
        {limit, 0, false},  {limit, 1121, false}, {QString(), 0, true}, {QString(), 12, true},
        {QStringLiteral("ID In ( 3 , 12 ,0)"), 12, true}, {QStringLiteral("nonsense"), 3, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.condition).arg(c.id).toStdString());
        EXPECT_EQ(lwfields::ConditionAllowsGroup(c.condition, c.id), c.allowed);
    }
}

TEST_F(TreeSel, ShowsWhatTheUserMaySeeAndPreselects)
{
    // With all rights only the top groups 1 and 6 load, unless a deep group is preselected, which
    // loads its ancestors and their children. A user limited to a department sees only the path to
    // it, so group 6 is left out. An empty department means no limit. An unknown id, or one the
    // user may not see, selects nothing.
    struct Case {
        const char *what;
        QString dept;
        int allRights;
        qint64 id;
        QStringList keys;
        QString selected;
    } cases[] = {
        {"all groups, nothing preselected", QStringLiteral("文书组"), 1, 0, {QStringLiteral("1K"), QStringLiteral("6K")}, QString()},
        {"all groups, a deep group", QStringLiteral("文书组"), 1, 300,
         {QStringLiteral("1K"), QStringLiteral("6K"), QStringLiteral("3K"), QStringLiteral("12K"), QStringLiteral("112K"),
          QStringLiteral("212K"), QStringLiteral("300K")},
         QStringLiteral("300K")},
        {"no limit for the user", QString(), 0, 0, {QStringLiteral("1K"), QStringLiteral("6K")}, QString()},
        {"department, nothing preselected", QStringLiteral("文书组"), 0, 0, {QStringLiteral("1K")}, QString()},
        {"department and its ancestors", QStringLiteral("文书组"), 0, 112,
         {QStringLiteral("1K"), QStringLiteral("12K"), QStringLiteral("112K")}, QStringLiteral("112K")},
        {"a group that does not exist", QString(), 0, 999, {QStringLiteral("1K"), QStringLiteral("6K")}, QString()},
        {"a group the user may not see", QStringLiteral("文书组"), 0, 212,
         {QStringLiteral("1K"), QStringLiteral("12K"), QStringLiteral("112K")}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gCurUserDept = c.dept;
        auto dlg = open(c.id, c.allRights);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("树形选择"));
        // The tree's tag holds the table name passed to Init.
        EXPECT_EQ(dlg->treeGroup->treeTag().toString(), QStringLiteral("Sys_UGroup"));
        EXPECT_EQ(loadedKeys(dlg->treeGroup), c.keys);
        EXPECT_EQ(selectedKey(dlg->treeGroup), c.selected);
        // Loading never hands a choice back.
        EXPECT_TRUE(host.calls.isEmpty());
    }
}

TEST_F(TreeSel, ExpandingLoadsOnlyTheVisibleChildren)
{
    struct Case {
        const char *what;
        QString dept;
        int allRights;
        QStringList keys;
    } cases[] = {
        {"department", QStringLiteral("文书组"), 0, {QStringLiteral("1K"), QStringLiteral("12K"), QStringLiteral("112K")}},
        {"all groups", QStringLiteral("文书组"), 1,
         {QStringLiteral("1K"), QStringLiteral("6K"), QStringLiteral("3K"), QStringLiteral("12K"), QStringLiteral("112K"),
          QStringLiteral("212K")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gCurUserDept = c.dept;
        auto dlg = open(0, c.allRights);
        // Children load on expansion: the limited user gets only 12 under 1 and 112 under 12,
        // while all rights gives 3, 12, 112 and 212, but not 300, since 212 stays collapsed.
        dlg->treeGroup->node(QStringLiteral("1K"))->setExpanded(true);
        dlg->treeGroup->node(QStringLiteral("12K"))->setExpanded(true);
        EXPECT_EQ(loadedKeys(dlg->treeGroup), c.keys);
    }
}

TEST_F(TreeSel, ChoicesHandedBackOrRefused)
{
    struct Case {
        const char *what;
        QString dept;
        int allRights;
        qint64 preselect;
        bool clearSelection;
        QString call; // empty: refused, naming `refusedName`
        QString refusedName;
    } cases[] = {
        {"all groups: an ancestor is fine", QStringLiteral("文书组"), 1, 12, false, QStringLiteral("|行政部|12"), QString()},
        {"all groups: a top-level group", QStringLiteral("文书组"), 1, 1, false, QStringLiteral("|所有|1"), QString()},
        {"the user's own department", QStringLiteral("文书组"), 0, 112, false, QStringLiteral("|文书组|112"), QString()},
        {"an ancestor shown only to reach it", QStringLiteral("文书组"), 0, 12, false, QString(), QStringLiteral("行政部")},
        {"no limit: any group", QString(), 0, 300, false, QStringLiteral("|库房|300"), QString()},
        {"no limit, nothing selected", QString(), 0, 0, true, QStringLiteral("||0"), QString()},
        {"limited, nothing selected", QStringLiteral("文书组"), 0, 0, true, QString(), QString()},
    };
    // A limited user may choose his own department but not an ancestor shown only as the path to
    // it, and is refused with a message naming that group; with nothing selected the unlimited
    // user hands back empty text and id 0, while the limited one is refused with an empty group
    // name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gCurUserDept = c.dept;
        host.calls.clear();
        auto dlg = open(c.preselect, c.allRights);
        if (c.clearSelection)
            dlg->treeGroup->clearSelection();
        dlg->show();
        lw::ScriptedMsgBox msg;
        if (c.call.isEmpty())
            msg.answer(lw::vbOK);
        // Choose returns true when the choice was handed back and the dialog closed.
        const bool accepted = dlg->Choose();
        EXPECT_EQ(accepted, !c.call.isEmpty());
        if (c.call.isEmpty()) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, QStringLiteral("用户无法操作分组[") + c.refusedName +
                                           QStringLiteral("],请选择该分组子节点，重试！"));
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_TRUE(host.calls.isEmpty());
            // After a refusal GroupID still holds the preselected id.
            EXPECT_EQ(dlg->GroupID(), c.preselect);
        } else {
            EXPECT_EQ(msg.count(), 0);
            EXPECT_EQ(host.calls, QStringList{c.call});
            EXPECT_FALSE(dlg->isVisible());
            EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
            // GroupID equals the id handed to the host.
            EXPECT_EQ(dlg->GroupID(), c.call.section(QLatin1Char('|'), 2).toLongLong());
        }
    }
}

TEST_F(TreeSel, ButtonsAndTheCloseBox)
{
    struct Case {
        const char *what;
        QString key; // empty: the window's close box
        QString call;
        bool closed;
    } cases[] = {
        {"Sel", QStringLiteral("Sel"), QStringLiteral("|财务部|3"), true},
        {"capitals work the same", QStringLiteral("SEL"), QStringLiteral("|财务部|3"), true},
        {"Exit", QStringLiteral("Exit"), QString(), true},
        {"EXIT", QStringLiteral("EXIT"), QString(), true},
        {"another key does nothing", QStringLiteral("Print"), QString(), false},
        {"close box", QString(), QString(), true},
    };
    // Sel in any letter case hands back the preselected group 3 and closes; Exit in any case
    // closes without a choice; other keys do nothing; the close box closes without a choice.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.calls.clear();
        // Limited rights with the empty department from SetUp, so group 3 can be chosen.
        auto dlg = open(3, 0);
        dlg->show();
        if (c.key.isEmpty())
            dlg->close();
        else
            dlg->tbrGroup_ButtonClick(c.key);
        EXPECT_EQ(host.calls, c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(!dlg->isVisible(), c.closed);
    }
}

TEST_F(TreeSel, CallerWithoutSetControlTextLosesTheChoiceAndTheDialogCloses)
{
    // A plain QWidget does not implement IPickerHost, so the choice goes nowhere, yet Choose still
    // returns true, closes, and GroupID keeps 3.
    QWidget plain;
    lwfields::dlgTree dlg;
    dlg.Init(gDbAdo, &plain, QStringLiteral("Sys_UGroup"), 1203, 3);
    dlg.SetAllRight(0);
    dlg.show();
    EXPECT_TRUE(dlg.Choose());
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.GroupID(), 3);
}

TEST_F(TreeSel, UnreadableRightsShowNothingAndRefuseTheChoice)
{
    gCurUserDept = QString();
    // Without the permission table the user's rights cannot be read.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Table Sys_Permission")));
    const int before = env.logLines().size();
    auto dlg = open(3, 0);
    EXPECT_EQ(dlg->treeGroup->nodeCount(), 0);
    dlg->show();
    EXPECT_FALSE(dlg->Choose());
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(host.calls.isEmpty());
    // The test expects two new log lines across the failed load and the refused choice.
    EXPECT_EQ(env.logLines().size(), before + 2);
    // With every group allowed the rights are never read.
    auto all = open(3, 1);
    // With every group allowed, 3 is preselected and chosen.
    EXPECT_EQ(selectedKey(all->treeGroup), QStringLiteral("3K"));
    EXPECT_TRUE(all->Choose());
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("|财务部|3")});
}

TEST_F(TreeSel, PlacementsKeptPerCommandId)
{
    // Both globals are put back at the end of the test.
    const int savedInDb = gRegInDb;
    const auto savedReg = gDbReg;
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table RegPostion (Name VARCHAR(150) PRIMARY KEY, State INTEGER, "
                                        "[Left] INTEGER, Top INTEGER, Width INTEGER, Height INTEGER)")));
    // With gRegInDb set, placements go to RegPostion in the account database through gDbReg.
    gRegInDb = 1;
    gDbReg = gDbAdo;
    mdlReg::SetRegDb(gDbAdo);
    const struct {
        int msgId;
        int width;
    } sizes[] = {{1203, 300}, {1300, 420}};
    for (const auto &s : sizes) {
        auto dlg = open(0, 1, s.msgId);
        dlg->show();
        dlg->resize(s.width, 350);
        // Exit saves the size under a name built from the class name and the command id, such as
        // dlgTreedlgTree1203.
        dlg->tbrGroup_ButtonClick(QStringLiteral("Exit"));
    }
    EXPECT_EQ(env.query(QStringLiteral("Select Name From RegPostion Where Name Like 'dlgTree%' Order By Name")),
              (QStringList{QStringLiteral("dlgTreedlgTree1203"), QStringLiteral("dlgTreedlgTree1300")}));
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.msgId);
        auto dlg = open(0, 1, s.msgId);
        // Reopening with the same command id restores the width saved for it, so the two ids do
        // not share one placement.
        EXPECT_EQ(dlg->width(), s.width);
    }
    gRegInDb = savedInDb;
    gDbReg = savedReg;
}

TEST_F(TreeSel, DepartmentPickerOpensTheTreeModally)
{
    gCurUserDept = QString();
    // The field panels reach the dialog through their opener.
    bool seen = false;
    bool opened = false;
    // The first callback opens the dialog through the panels' opener; the second receives the
    // widget that appears and returns false for anything that is not the tree dialog.
    const lwtest::ModalRun run = lwtest::driveModal(
        [&] { opened = mdlDoc::ShowTreeSel(&host, 1203, 112, QStringLiteral("Sys_UGroup"), 0); },
        [&seen, this](QWidget *w) {
            auto *dlg = qobject_cast<lwfields::dlgTree *>(w);
            if (!dlg)
                return false;
            seen = true;
            // ShowTreeSel preselects the id it was given, 112.
            EXPECT_EQ(selectedKey(dlg->treeGroup), QStringLiteral("112K"));
            // Marks the dialog as open for the host's check, in addition to activeModalWidget.
            host.openDialog = dlg;
            dlg->tbrGroup_ButtonClick(QStringLiteral("sel"));
            return true;
        });
    EXPECT_TRUE(opened);
    // run.forced is expected false: the dialog ended through its own Sel button.
    EXPECT_FALSE(run.forced);
    EXPECT_TRUE(seen);
    EXPECT_EQ(host.calls, QStringList{QStringLiteral("|文书组|112")});
    // The choice reaches the host once, while the dialog is still open.
    EXPECT_EQ(host.stillOpen, QList<bool>{true});
}

} // namespace
