// Editing a group table from its tree: adding beside and below, the root of an empty table, the code and
// name dialog answered or cancelled, empty and duplicate names, rights, ids and paths of new groups.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"
#include "ModalDriver.h"

#include "core/mdlAccountDb.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Answers the next group dialog as soon as it is shown: code and name typed, then OK (or Cancel).
struct GroupDialogAnswer {
    // With no arguments the answer is an empty code and name confirmed with OK; answerGroupDialog
    // fills the shown fields with what the dialog held before it was answered.
    GroupDialogAnswer(QString c = QString(), QString n = QString(), bool o = true) : code(std::move(c)), name(std::move(n)), ok(o) {}
    QString code, name;
    bool ok = true;
    QString shownCaption, shownCode, shownName;
    bool shown = false;
};

// The guard answers the dialog when it shows and closes it, failing the test, if the answer leaves it open;
// keep it until the call that opens the dialog has come back.
[[nodiscard]] std::unique_ptr<lwtest::ModalGuard> answerGroupDialog(GroupDialogAnswer &a)
{
    // The answer is captured by reference, so it must outlive the guard. The title and the
    // proposed code and name are recorded before the typed values replace them, then OK or Cancel
    // is clicked as the answer says.
    return std::make_unique<lwtest::ModalGuard>([&a](QWidget *w) {
        auto *dlg = qobject_cast<lwfields::dlgInputDB *>(w);
        if (!dlg)
            return false;
        a.shown = true;
        a.shownCaption = dlg->windowTitle();
        a.shownCode = dlg->txtCode->text();
        a.shownName = dlg->txtName->text();
        dlg->txtCode->setText(a.code);
        dlg->txtName->setText(a.name);
        if (a.ok)
            dlg->cmdOK_Click();
        else
            dlg->cmdCancel_Click();
        return true;
    });
}

// Each test runs in a fresh AccountEnv with an empty T_Grp and user 2 logged in as Admin; env is
// mutable so the const rows() can query through it.
class TreeEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code TEXT, "
                                            "Name TEXT, OrderNo INTEGER, RelKey TEXT, IsHide INTEGER)")));
        // With the Admin login, edits pass the rights check unless a test logs in another user.
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        tree.setTreeTag(QStringLiteral("T_Grp"));
    }
    void loadWithFive()
    {
        // Root 1 has an empty code and a NULL RelKey; 5 and 6 sit under it with OrderNo 0 and 1
        // and RelKeys ",5" and ",6". LoadIndexAll gives the top node tag 0.
        env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, RelKey) Values (1, 0, '', '所有', 1, NULL), "
                                "(5, 1, '05', 'Five', 0, ',5'), (6, 1, '06', 'Six', 1, ',6')"));
        bool sc = false;
        mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 0, sc, QString());
    }
    QString rows() const
    {
        // One string per row, "ID:ParentID:Code:Name:OrderNo:RelKey", in ID order and joined by
        // spaces. NULL shows as '-', while an empty code stays empty, so the root reads
        // "1:0::所有:1:-".
        return env.query(QStringLiteral("Select ID || ':' || ParentID || ':' || Coalesce(Code,'-') || ':' || Name || ':' || "
                                        "Coalesce(OrderNo,'-') || ':' || Coalesce(RelKey,'-') From T_Grp Order By ID"))
            .join(QLatin1Char(' '));
    }
    mutable lwtest::AccountEnv env;
    lw::KeyedTree tree;
};

TEST_F(TreeEdit, EmptyTableGetsItsRootFirst)
{
    // On an empty table the add needs no dialog: it writes root 1 with ParentID 0, an empty code
    // and NULL OrderNo and RelKey, and adds node 1K with tag 0.
    mdlIndex::IndexAdd(&tree, gDbAdo, 1);
    EXPECT_EQ(rows(), QStringLiteral("1:0::所有:-:-"));
    ASSERT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(lw::KeyedTree::key(tree.nodeAt(1)), QStringLiteral("1K"));
    EXPECT_EQ(lw::KeyedTree::nodeTag(tree.nodeAt(1)).toInt(), 0);

    // The next add asks for the first real group under it.
    GroupDialogAnswer a{QStringLiteral("01"), QStringLiteral("工具")};
    // The guard is held through the add, since the dialog opens inside that call.
    const auto guard = answerGroupDialog(a);
    mdlIndex::IndexAdd(&tree, gDbAdo, 1);
    EXPECT_TRUE(a.shown);
    // The first group below the root takes id 2, OrderNo 0 and RelKey ",2", and its node gets tag
    // 1, one below the root.
    EXPECT_EQ(rows(), QStringLiteral("1:0::所有:-:- 2:1:01:工具:0:,2"));
    EXPECT_EQ(lw::KeyedTree::key(tree.currentItem()), QStringLiteral("2K"));
    EXPECT_EQ(lw::KeyedTree::nodeTag(tree.currentItem()).toInt(), 1);
}

TEST_F(TreeEdit, AddingBesideAndBelow)
{
    loadWithFive();
    struct Case {
        const char *what;
        const char *selected; // nullptr: nothing selected
        // Mode 1 adds below the selected node and mode 0 beside it; beside 6 the new group gets
        // OrderNo 2, after its siblings at 0 and 1.
        int mode;
        GroupDialogAnswer answer;
        bool dialog;
        // A refusal shown instead of a write. The duplicate-name case shows that names are checked
        // across the whole table, not only among siblings: "Five" sits under 1 and the add is
        // below 6.
        QString message;
        // Each new row is id 7, the next after 6; its RelKey is the parent's RelKey plus ",7", so
        // below 5 it is ",5,7" and below the root with its NULL RelKey it is ",7".
        QString newRows; // rows after the ones of the fixture
        // In each case with a dialog this is the code of the new group's parent: "05" below 5,
        // "06" below 6, and the root's empty code beside 6 or below the root.
        QString proposedCode;
    } cases[] = {
        {"below group 5: its path and its code proposed", "5K", 1, {QStringLiteral("0501"), QStringLiteral("Nine")}, true, QString(),
         QStringLiteral("7:5:0501:Nine:0:,5,7"), QStringLiteral("05")},
        {"beside group 6: numbered after its siblings", "6K", 0, {QStringLiteral("07"), QStringLiteral("O'Brien")}, true, QString(),
         QStringLiteral("7:1:07:O'Brien:2:,7"), QStringLiteral("")},
        {"nothing selected, below: under the first node", nullptr, 1, {QString(), QStringLiteral("Top child")}, true, QString(),
         QStringLiteral("7:1::Top child:2:,7"), QStringLiteral("")},
        {"beside the root", "1K", 0, {}, false, QStringLiteral("该节点为根节点，不能增加同级节点！"), QString(), QString()},
        {"cancelled", "5K", 1, {QStringLiteral("x"), QStringLiteral("y"), false}, true, QString(), QString(), QStringLiteral("05")},
        {"a name that exists under another parent", "6K", 1, {QStringLiteral("x"), QStringLiteral("Five")}, true,
         QStringLiteral("分组[Five]已经存在，请重新输入！"), QString(), QStringLiteral("06")},
    };
    // Taken once; each case is compared against these rows plus its own new row.
    const QString fixtureRows = rows();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree.removeAllNodes();
        // Rows above 6 are dropped and OrderNo reset before the reload, so every case starts from
        // the same three rows and the next id is 7.
        env.exec(QStringLiteral("Delete From T_Grp Where ID > 6"));
        env.exec(QStringLiteral("Update T_Grp Set OrderNo = Case ID When 1 Then 1 When 5 Then 0 Else 1 End"));
        bool sc = false;
        mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 0, sc, QString());
        // Both selection and current item are cleared so that the nullptr case really has nothing
        // selected.
        tree.clearSelection();
        tree.setCurrentItem(nullptr);
        if (c.selected)
            tree.selectNode(tree.node(QString::fromLatin1(c.selected)));
        GroupDialogAnswer a = c.answer;
        std::unique_ptr<lwtest::ModalGuard> guard;
        if (c.dialog)
            guard = answerGroupDialog(a);
        lw::ScriptedMsgBox msg;
        // The box is answered only when a message is expected.
        if (!c.message.isEmpty())
            msg.answer(lw::vbOK);
        mdlIndex::IndexAdd(&tree, gDbAdo, c.mode);
        EXPECT_EQ(a.shown, c.dialog);
        if (c.dialog) {
            EXPECT_EQ(a.shownCaption, QStringLiteral("分组维护"));
            EXPECT_EQ(a.shownCode, c.proposedCode);
            EXPECT_EQ(a.shownName, QString());
        }
        if (!c.message.isEmpty()) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, c.message);
        }
        EXPECT_EQ(rows(), c.newRows.isEmpty() ? fixtureRows : fixtureRows + QLatin1Char(' ') + c.newRows);
        // 7K is in the tree only when a row was written, and then it is the current node.
        EXPECT_EQ(tree.containsKey(QStringLiteral("7K")), !c.newRows.isEmpty());
        if (!c.newRows.isEmpty()) {
            EXPECT_EQ(lw::KeyedTree::key(tree.currentItem()), QStringLiteral("7K"));
        }
    }
}

TEST_F(TreeEdit, RightsAndRefusedInsert)
{
    loadWithFive();
    const QString before = rows();
    // Without the right to add: the warning, no dialog.
    env.addUser(3, QStringLiteral("clerk"), QString());
    // With this rights row for 1034, user 3's add shows OperWarningText and opens no dialog.
    env.setPerm(3, mdlSystem::kHolderUser, 1034, QStringLiteral("AXAASSSXSS"));
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    tree.selectNode(tree.node(QStringLiteral("5K")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        mdlIndex::IndexAdd(&tree, gDbAdo, 1);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
    }
    EXPECT_EQ(rows(), before);

    // An insert the database refuses: no row, no node.
    ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
    // A SQLite trigger aborts every insert into T_Grp with the reason 'refused'.
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER no_new BEFORE INSERT ON T_Grp BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    GroupDialogAnswer a{QStringLiteral("x"), QStringLiteral("New")};
    const auto guard = answerGroupDialog(a);
    // Counted here so that the check below finds exactly one new log line for the failed add.
    const int logBefore = env.logLines().size();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        mdlIndex::IndexAdd(&tree, gDbAdo, 1);
        // Told, with the database's reason, not only written to the log.
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("分组未能增加："))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("refused"))) << msg.last().text.toStdString();
    }
    EXPECT_TRUE(a.shown);
    // Neither the table nor the tree changes.
    EXPECT_EQ(rows(), before);
    EXPECT_FALSE(tree.containsKey(QStringLiteral("7K")));
    EXPECT_EQ(env.logLines().size(), logBefore + 1);
}

TEST_F(TreeEdit, DeletingAndHiding)
{
    // Member rows: deleting a group moves their GroupID to 0, as the first case expects.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mem (ID INTEGER PRIMARY KEY, GroupID INTEGER, GroupName TEXT)")));
    // DelRootAllowed passes true as the last argument and DelNoFlag passes false as the fourth;
    // with the fourth false even leaf 6 gets the sub-group refusal. HideShow calls IndexHide with
    // flag 0 on a shown group: it asks, keeps IsHide 0 and leaves the node in the tree.
    enum Op { Del, DelRootAllowed, DelNoFlag, Hide, HideShow };
    struct Case {
        const char *what;
        Op op;
        const char *selected;
        int answer;        // the confirmation's answer; 0: no confirmation expected
        QString message;   // a refusal instead
        QString rows;      // ID:IsHide of every group afterwards
        QString members;   // ID:GroupID
        bool nodeGone;
    } cases[] = {
        {"delete a leaf: its records go to group 0", Del, "6K", lw::vbOK, QString(), QStringLiteral("1:0 5:0 8:0"),
         QStringLiteral("1:5 2:0"), true},
        {"delete cancelled", Del, "6K", lw::vbCancel, QString(), QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"delete a group with sub-groups", Del, "5K", 0, QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"),
         QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"delete the root", Del, "1K", 0, QStringLiteral("根目录不能删除！"), QStringLiteral("1:0 5:0 6:0 8:0"),
         QStringLiteral("1:5 2:6"), false},
        {"delete the root when the caller allows it, but it has children", DelRootAllowed, "1K", 0,
         QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"), QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"deletion flag off", DelNoFlag, "6K", 0, QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"),
         QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"hide a leaf", Hide, "8K", lw::vbOK, QString(), QStringLiteral("1:0 5:0 6:0 8:1"), QStringLiteral("1:5 2:6"), true},
        {"hide cancelled", Hide, "8K", lw::vbCancel, QString(), QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"show again with flag 0 keeps the node", HideShow, "8K", lw::vbOK, QString(), QStringLiteral("1:0 5:0 6:0 8:0"),
         QStringLiteral("1:5 2:6"), false},
        {"hide the root", Hide, "1K", 0, QStringLiteral("根目录不能隐藏！"), QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
        {"hide a group with sub-groups", Hide, "5K", 0, QStringLiteral("不能隐藏此目录,请先删隐藏该目录的子目录!\n\n"),
         QStringLiteral("1:0 5:0 6:0 8:0"), QStringLiteral("1:5 2:6"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From T_Grp"));
        env.exec(QStringLiteral("Delete From T_Mem"));
        // Each case starts over with groups 1, 5, 6 and 8 (below 5), and one member in 5 and one
        // in 6.
        env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (1, 0, '', '所有', 1, 0), "
                                "(5, 1, '05', 'Five', 0, 0), (6, 1, '06', 'Six', 1, 0), (8, 5, '0501', 'Eight', 0, 0)"));
        env.exec(QStringLiteral("Insert Into T_Mem Values (1, 5, 'Five'), (2, 6, 'Six')"));
        tree.removeAllNodes();
        bool sc = false;
        QString cond;
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, sc, QString(), cond); // the root's tag is 1
        mdlIndex::LoadIndex(&tree, gDbAdo, tree.node(QStringLiteral("1K")), 0, sc, QString(), cond);
        // Three loads, the top, 1's children and 5's children, so 8K is in the tree for the hide
        // cases.
        mdlIndex::LoadIndex(&tree, gDbAdo, tree.node(QStringLiteral("5K")), 0, sc, QString(), cond);
        tree.clearSelection();
        tree.selectNode(tree.node(QString::fromLatin1(c.selected)));
        lw::ScriptedMsgBox msg;
        // Refusals are answered with OK too; each case shows exactly one box.
        msg.answer(c.answer ? c.answer : lw::vbOK);
        switch (c.op) {
        case Del: mdlIndex::IndexDel(&tree, gDbAdo, QStringLiteral("T_Mem"), true, false); break;
        case DelRootAllowed: mdlIndex::IndexDel(&tree, gDbAdo, QStringLiteral("T_Mem"), true, true); break;
        case DelNoFlag: mdlIndex::IndexDel(&tree, gDbAdo, QStringLiteral("T_Mem"), false, false); break;
        case Hide: mdlIndex::IndexHide(&tree, gDbAdo, QString(), 1); break;
        case HideShow: mdlIndex::IndexHide(&tree, gDbAdo, QString(), 0); break;
        }
        ASSERT_EQ(msg.count(), 1);
        // A confirmation has the question icon; its text is checked for the group's name only
        // while the node is still in the tree.
        if (c.answer) {
            EXPECT_EQ(msg.last().icon, lw::vbQuestion);
            EXPECT_TRUE(msg.last().text.contains(tree.containsKey(QString::fromLatin1(c.selected))
                                                     ? tree.node(QString::fromLatin1(c.selected))->text(0)
                                                     : QStringLiteral("")));
        } else {
            EXPECT_EQ(msg.last().text, c.message);
        }
        EXPECT_EQ(env.query(QStringLiteral("Select ID || ':' || IsHide From T_Grp Order By ID")).join(QLatin1Char(' ')), c.rows);
        EXPECT_EQ(env.query(QStringLiteral("Select ID || ':' || GroupID From T_Mem Order By ID")).join(QLatin1Char(' ')), c.members);
        EXPECT_EQ(tree.containsKey(QString::fromLatin1(c.selected)), !c.nodeGone);
    }

    // A delete the database refuses leaves the group in the table and in the tree.
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER keep_six BEFORE DELETE ON T_Grp WHEN OLD.ID = 6 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    // The trigger added above blocks deleting group 6 and no other group.
    tree.clearSelection();
    tree.selectNode(tree.node(QStringLiteral("6K")));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // Two answers are queued, one for the confirmation and one for the failure message.
    msg.answer(lw::vbOK);
    mdlIndex::IndexDel(&tree, gDbAdo, QStringLiteral("T_Mem"), true, false);
    ASSERT_EQ(msg.count(), 2) << "the question, then the failure";
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("分组未能删除："))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("refused"))) << msg.last().text.toStdString();
    EXPECT_TRUE(tree.containsKey(QStringLiteral("6K")));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From T_Grp Where ID=6")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select GroupID From T_Mem Where ID=2")), QStringLiteral("6")) << "the records stay too";
}

TEST_F(TreeEdit, Renaming)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mem (ID INTEGER PRIMARY KEY, GroupID INTEGER, GroupName TEXT)")));
    loadWithFive();
    env.exec(QStringLiteral("Insert Into T_Mem Values (1, 5, 'Five'), (2, 6, 'Six')"));
    tree.selectNode(tree.node(QStringLiteral("5K")));

    // In the dialog: code and name, the members' copies of the name follow.
    GroupDialogAnswer a{QStringLiteral("0500"), QStringLiteral("  O'Five ")};
    {
        const auto guard = answerGroupDialog(a);
        // The dialog opens with the stored code "05" and name "Five"; the typed name is saved
        // trimmed, and group 5's member row takes the new name.
        mdlIndex::IndexReName(&tree, gDbAdo, QStringLiteral("T_Mem"));
    }
    EXPECT_EQ(a.shownCode, QStringLiteral("05"));
    EXPECT_EQ(a.shownName, QStringLiteral("Five"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name From T_Grp Where ID=5")), QStringLiteral("0500|O'Five"));
    EXPECT_EQ(env.value(QStringLiteral("Select GroupName From T_Mem Where ID=1")), QStringLiteral("O'Five"));
    // The tree was loaded without codes, so the node shows the name alone.
    EXPECT_EQ(tree.node(QStringLiteral("5K"))->text(0), QStringLiteral("O'Five"));

    // Cancelled: nothing changes.
    GroupDialogAnswer cancel{QStringLiteral("x"), QStringLiteral("y"), false};
    {
        const auto guard = answerGroupDialog(cancel);
        // Cancel leaves code and name as they were.
        mdlIndex::IndexReName(&tree, gDbAdo, QStringLiteral("T_Mem"));
    }
    EXPECT_TRUE(cancel.shown);
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name From T_Grp Where ID=5")), QStringLiteral("0500|O'Five"));

    // In the input box: the prefix up to the first dot stays on the node, the table holds the name alone.
    tree.node(QStringLiteral("6K"))->setText(0, QStringLiteral("01.办公用品"));
    tree.clearSelection();
    tree.selectNode(tree.node(QStringLiteral("6K")));
    {
        lw::ScriptedMsgBox msg;
        msg.answerInput(QStringLiteral("文具"));
        // The prompt shows only the part after the first dot, and the answer is put back behind
        // the "01." prefix on the node.
        mdlIndex::IndexReNameEx(&tree, gDbAdo, QStringLiteral("T_Mem"));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("请输入目录 [办公用品] 的新名称："));
    }
    EXPECT_EQ(tree.node(QStringLiteral("6K"))->text(0), QStringLiteral("01.文具"));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Code, Name From T_Grp Where ID=6")), QStringLiteral("06|文具"));
    EXPECT_EQ(env.value(QStringLiteral("Select GroupName From T_Mem Where ID=2")), QStringLiteral("Six"))
        << "the members held the table's old name, not the node's";
    {
        lw::ScriptedMsgBox msg;
        msg.cancelInput();
        // A cancelled input box leaves the node text as it was.
        mdlIndex::IndexReNameEx(&tree, gDbAdo, QString());
    }
    EXPECT_EQ(tree.node(QStringLiteral("6K"))->text(0), QStringLiteral("01.文具"));

    // A tree that shows names alone: a dot inside the stored name is no prefix and the name stays whole.
    ASSERT_TRUE(env.exec(QStringLiteral("Update T_Grp Set Name='1.5寸管' Where ID=6")));
    tree.node(QStringLiteral("6K"))->setText(0, QStringLiteral("1.5寸管"));
    {
        lw::ScriptedMsgBox msg;
        msg.answerInput(QStringLiteral("2.5寸管"));
        // Here the node text equals the stored name, so nothing is cut off: the prompt shows
        // "1.5寸管" whole, and "2.5寸管" replaces it entirely.
        mdlIndex::IndexReNameEx(&tree, gDbAdo, QString());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("请输入目录 [1.5寸管] 的新名称："));
    }
    EXPECT_EQ(tree.node(QStringLiteral("6K"))->text(0), QStringLiteral("2.5寸管"));
    EXPECT_EQ(env.value(QStringLiteral("Select Name From T_Grp Where ID=6")), QStringLiteral("2.5寸管"));

    // A tag-0 node (a top node of a LoadIndexAll tree) is not renamed.
    tree.clearSelection();
    tree.selectNode(tree.node(QStringLiteral("1K")));
    mdlIndex::IndexReNameEx(&tree, gDbAdo, QString());
    mdlIndex::IndexReName(&tree, gDbAdo, QString());
    EXPECT_EQ(env.value(QStringLiteral("Select Name From T_Grp Where ID=1")), QStringLiteral("所有"));
}

} // namespace

namespace {

// Every group edit that was written leaves its operation-log row, as record saves do; a refused, cancelled or
// failed one leaves none. Hiding is guarded like deleting (operation 4 of 1034): a hidden group's records are
// shown under "所有" as after a deletion.
TEST_F(TreeEdit, EditsWriteTheirLogRowAndHidingNeedsTheDeleteRight)
{
    // Add and AddChild are modes 0 and 1 of IndexAdd; Rename goes through the dialog and RenameEx
    // through the input box.
    enum Op { Add, AddChild, Rename, RenameEx, Hide, Del };
    struct Case {
        const char *what;
        Op op;
        const char *right; // the user's row of 1034; empty: the administrator
        bool confirm;      // a confirmation or dialog is answered
        const char *action; // the log row's action; empty: no row
    } cases[] = {
        {"add beside", Add, "", true, "增加分组（T_Grp）"},
        {"add below", AddChild, "", true, "增加子分组（T_Grp）"},
        {"rename in the dialog", Rename, "", true, "重命名分组：Six（T_Grp）"},
        {"rename in the input box", RenameEx, "", true, "重命名分组：Six（T_Grp）"},
        {"hide", Hide, "", true, "隐藏分组（T_Grp）"},
        {"delete", Del, "", true, "删除分组（T_Grp）"},
        {"add cancelled", Add, "", false, ""},
        {"hide cancelled", Hide, "", false, ""},
        {"add refused", Add, "AXAASSSXSS", false, ""},
        {"hide refused without the delete right", Hide, "AAAXSSSXSS", false, ""},
        {"delete refused", Del, "AAAXSSSXSS", false, ""},
    };
    // User 3 is added once; each non-administrator case writes its rights row for 1034 before
    // logging in.
    env.addUser(3, QStringLiteral("clerk"), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with groups 1, 5 and 6 and no group log rows, so the query below sees
        // only this case's row.
        env.exec(QStringLiteral("Delete From T_Grp"));
        env.exec(QStringLiteral("Delete From Sys_Log Where Operation='分组维护'"));
        env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (1, 0, '', '所有', 1, 0), "
                                "(5, 1, '05', 'Five', 0, 0), (6, 1, '06', 'Six', 1, 0)"));
        tree.removeAllNodes();
        bool sc = false;
        QString cond;
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, sc, QString(), cond); // the root's tag is 1
        mdlIndex::LoadIndex(&tree, gDbAdo, tree.node(QStringLiteral("1K")), 0, sc, QString(), cond);
        // An empty rights string picks the administrator.
        const bool admin = QByteArray(c.right).isEmpty();
        if (!admin)
            env.setPerm(3, mdlSystem::kHolderUser, 1034, QString::fromLatin1(c.right));
        ASSERT_TRUE(admin ? env.loginAs(2, QStringLiteral("Admin")) : env.loginAs(3, QStringLiteral("clerk")));
        tree.clearSelection();
        tree.selectNode(tree.node(QStringLiteral("6K")));
        lw::ScriptedMsgBox msg;
        // The dialog types code "07" and name "Seven" for a rename or "New" for an add; the
        // rename's log row still names the old group, "Six".
        GroupDialogAnswer dialog{QStringLiteral("07"), c.op == Rename ? QStringLiteral("Seven") : QStringLiteral("New"), c.confirm};
        std::unique_ptr<lwtest::ModalGuard> guard;
        switch (c.op) {
        case Add:
        case AddChild:
            // An administrator's add opens the dialog; a refused user's add shows only the
            // warning, which the OK answers.
            if (admin)
                guard = answerGroupDialog(dialog);
            else
                msg.answer(lw::vbOK);
            mdlIndex::IndexAdd(&tree, gDbAdo, c.op == AddChild ? 1 : 0);
            break;
        case Rename:
            guard = answerGroupDialog(dialog);
            mdlIndex::IndexReName(&tree, gDbAdo, QString());
            break;
        case RenameEx:
            msg.answerInput(QStringLiteral("Seven"));
            mdlIndex::IndexReNameEx(&tree, gDbAdo, QString());
            break;
        case Hide:
        case Del:
            // Administrator with confirm: OK; administrator without confirm: Cancel; any other
            // user: OK for the warning, which comes instead of the question.
            msg.answer(admin && c.confirm ? lw::vbOK : (admin ? lw::vbCancel : lw::vbOK));
            if (c.op == Hide)
                mdlIndex::IndexHide(&tree, gDbAdo, QString(), 1);
            else
                mdlIndex::IndexDel(&tree, gDbAdo, QString(), true, false);
            break;
        }
        // Each refused case shows exactly one box, the warning.
        if (!admin) {
            ASSERT_EQ(msg.count(), 1);
            EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
        }
        // Each row reads "BillCode|Action|LoginUserName".
        const QStringList logged = env.query(QStringLiteral("Select BillCode || '|' || Action || '|' || LoginUserName From Sys_Log "
                                                            "Where Operation='分组维护'"));
        if (QByteArray(c.action).isEmpty()) {
            EXPECT_TRUE(logged.isEmpty()) << logged.join(QLatin1Char(' ')).toStdString();
        } else {
            ASSERT_EQ(logged.size(), 1);
            // Only administrator cases expect a row, so the action is followed by "|Admin".
            EXPECT_TRUE(logged.first().contains(QLatin1Char('|') + QString::fromUtf8(c.action) + QStringLiteral("|Admin")))
                << logged.first().toStdString();
        }
    }
}

} // namespace
