// Reordering groups from their tree: up and down with renumbering, one level out and in, sub-groups,
// members and placeholders carried along, group 0, the right to modify, and a refused statement.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeMove.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh account environment with a group table T_Grp and a member table T_Mem,
// logged in as an admin. The tree is tied to T_Grp, and node expansion is wired to load sub-groups
// on demand.
class TreeMove : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // ParentID and OrderNo are what the move functions rewrite. RelKey holds the comma path,
        // which the cases check stays untouched. T_Mem rows hang under a group through GroupID and
        // show up as member nodes.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code TEXT, "
                                            "Name TEXT, OrderNo INTEGER, RelKey TEXT, IsHide INTEGER)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mem (ID INTEGER PRIMARY KEY, GroupID INTEGER, Code TEXT, Name TEXT, OrderNo INTEGER)")));
        // The later rights check logs in as user 3 without the modify right. This admin login is
        // what lets the move cases write.
        ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        // The tree tag names the table the move and numbering functions write to. It also appears
        // in the logged action text as "（T_Grp）", and NumberingSiblings points it at a missing
        // table to make numbering fail.
        tree.setTreeTag(QStringLiteral("T_Grp"));
        // Expanding a node loads that node's sub-groups through LoadIndex. This is how a
        // placeholder child gets replaced by real rows once its group is opened.
        QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [this](QTreeWidgetItem *item) {
            bool sc = false;
            QString cond;
            mdlIndex::LoadIndex(&tree, gDbAdo, item, 0, sc, QString(), cond);
        });
    }
    // Top: 1 (children 2 [4, 5], 3 [10, not loaded], 9), 6, 7; member 345 under 2.
    void reload()
    {
        // Both tables are emptied first, so every case in the loop starts from the same rows
        // whatever the previous case wrote.
        env.exec(QStringLiteral("Delete From T_Grp"));
        env.exec(QStringLiteral("Delete From T_Mem"));
        // Top-level OrderNo values start at 1 (1, 2, 3), while child groups start at 0. The
        // expected rows in the move cases keep these two numbering bases apart.
        env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Name, OrderNo, RelKey) Values (1, 0, 'A', 1, ''), (6, 0, 'F', 2, ''), "
                                "(7, 0, 'G', 3, ''), (2, 1, 'B', 0, ',2'), (3, 1, 'C', 1, ',3'), (9, 1, 'I', 2, ',9'), "
                                "(4, 2, 'D', 0, ',2,4'), (5, 2, 'E', 1, ',2,5'), (10, 3, 'J', 0, ',3,10')"));
        env.exec(QStringLiteral("Insert Into T_Mem Values (345, 2, 'M', 'Member', 1)"));
        tree.removeAllNodes();
        bool sc = false;
        QString cond;
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, sc, QString(), cond);
        // The expected shape needs group 1's sub-groups present, with 3K holding only its
        // placeholder because its child 10 is not loaded yet.
        tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
        QTreeWidgetItem *two = tree.node(QStringLiteral("2K"));
        // Members of group 2 are added under 2K, keyed "2K345C", and come before its sub-groups in
        // the shape.
        mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("T_Mem"), QStringLiteral("GroupID"), two, false, QStringLiteral("Name"));
        tree.setNodeExpanded(two, true);
    }
    // "key(child,child..)" of the whole tree, depth first; placeholders as "+T".
    QString shape(QTreeWidgetItem *n = nullptr) const
    {
        QStringList parts;
        // A null node means the top level of the tree, so shape() with no argument walks the whole
        // tree.
        const int count = n ? n->childCount() : tree.topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *c = n ? n->child(i) : tree.topLevelItem(i);
            // Placeholder keys contain a carriage return before T. Replacing it with "+T" keeps
            // the expected strings printable.
            QString k = lw::KeyedTree::key(c).replace(QStringLiteral("\rT"), QStringLiteral("+T"));
            if (c->childCount())
                k += QLatin1Char('(') + shape(c) + QLatin1Char(')');
            parts << k;
        }
        return parts.join(QLatin1Char(','));
    }
    QString rows() const
    {
        // Each group becomes ID:ParentID:OrderNo, sorted by ID, so 10 comes after 9 in every
        // expected string.
        return env.query(QStringLiteral("Select ID || ':' || ParentID || ':' || OrderNo From T_Grp Order By ID")).join(QLatin1Char(' '));
    }

    // This is mutable so the const helpers rows() and shape() can run queries through it.
    mutable lwtest::AccountEnv env;
    lw::KeyedTree tree;
};

TEST_F(TreeMove, UpDownOutAndIn)
{
    enum Op { Up, Down, Out, In };
    const QString before = QStringLiteral("1K(2K(2K345C,4K,5K),3K(3K+T),9K),6K,7K");
    const QString rowsBefore = QStringLiteral("1:0:1 2:1:0 3:1:1 4:2:0 5:2:1 6:0:2 7:0:3 9:1:2 10:3:0");
    struct Case {
        const char *what;
        const char *selected;
        Op op;
        QString shape;
        QString rows;
        // Set when the move is refused. Such a move adds a line to the environment's log and
        // leaves tree, rows and Sys_Log unchanged.
        bool logged;
    } cases[] = {
        {"down below: numbered from 0, the subtree and members along", "2K", Down,
         QStringLiteral("1K(3K(3K+T),2K(2K345C,4K,5K),9K),6K,7K"),
         QStringLiteral("1:0:1 2:1:1 3:1:0 4:2:0 5:2:1 6:0:2 7:0:3 9:1:2 10:3:0"), false},
        {"up at the top: numbered from 1", "7K", Up, QStringLiteral("1K(2K(2K345C,4K,5K),3K(3K+T),9K),7K,6K"),
         QStringLiteral("1:0:1 2:1:0 3:1:1 4:2:0 5:2:1 6:0:3 7:0:2 9:1:2 10:3:0"), false},
        {"first sibling up", "2K", Up, before, rowsBefore, true},
        {"last sibling down", "7K", Down, before, rowsBefore, true},
        {"one level out", "4K", Out, QStringLiteral("1K(2K(2K345C,5K),4K,3K(3K+T),9K),6K,7K"),
         QStringLiteral("1:0:1 2:1:0 3:1:1 4:1:0 5:2:1 6:0:2 7:0:3 9:1:2 10:3:0"), false},
        {"out of a top-level group", "2K", Out, QStringLiteral("1K(3K(3K+T),9K),2K(2K345C,4K,5K),6K,7K"),
         QStringLiteral("1:0:1 2:0:0 3:1:1 4:2:0 5:2:1 6:0:2 7:0:3 9:1:2 10:3:0"), false},
        {"a top-level group cannot move out", "6K", Out, before, rowsBefore, true},
        {"one level in", "9K", In, QStringLiteral("1K(2K(2K345C,4K,5K),3K(3K+T,9K)),6K,7K"),
         QStringLiteral("1:0:1 2:1:0 3:1:1 4:2:0 5:2:1 6:0:2 7:0:3 9:3:2 10:3:0"), false},
        {"the first child cannot move in", "2K", In, before, rowsBefore, true},
        {"the placeholder goes along", "3K", Up, QStringLiteral("1K(3K(3K+T),2K(2K345C,4K,5K),9K),6K,7K"),
         QStringLiteral("1:0:1 2:1:1 3:1:0 4:2:0 5:2:1 6:0:2 7:0:3 9:1:2 10:3:0"), false},
    };
    // Cases do not depend on one another, because reload() runs before each and the Sys_Log rows
    // are deleted after each.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reload();
        ASSERT_EQ(shape(), before);
        // The move functions act on the current item, so the selection picks the node to move.
        tree.setCurrentItem(tree.node(QString::fromLatin1(c.selected)));
        const int logBefore = env.logLines().size();
        switch (c.op) {
        case Up: mdlIndex::IndexMove(&tree, gDbAdo, 0); break;
        case Down: mdlIndex::IndexMove(&tree, gDbAdo, 1); break;
        case Out: mdlIndex::IndexMoveLevel(&tree, gDbAdo, 1); break;
        case In: mdlIndex::IndexMoveLevel(&tree, gDbAdo, -1); break;
        }
        EXPECT_EQ(shape(), c.shape);
        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(env.logLines().size() > logBefore, c.logged);
        // A move that was written leaves its operation-log row, as the other group edits do; one that stopped none.
        static const char *const actions[] = {"分组上移", "分组下移", "分组升级", "分组降级"};
        const QStringList moved = env.query(QStringLiteral("Select Action From Sys_Log Where Operation='分组维护'"));
        if (c.logged) {
            EXPECT_TRUE(moved.isEmpty()) << moved.join(QLatin1Char(' ')).toStdString();
        } else {
            ASSERT_EQ(moved.size(), 1);
            EXPECT_EQ(moved.first(), QString::fromUtf8(actions[c.op]) + QStringLiteral("（T_Grp）"));
        }
        // Clearing the operation-log rows keeps the single-row check exact for the next case.
        env.exec(QStringLiteral("Delete From Sys_Log Where Operation='分组维护'"));
        // The moved node stays selected after the move, and also after a refused one.
        EXPECT_EQ(lw::KeyedTree::key(tree.currentItem()), QString::fromLatin1(c.selected));
        EXPECT_EQ(env.value(QStringLiteral("Select RelKey From T_Grp Where ID=4")), QStringLiteral(",2,4")) << "paths are kept";
    }
    // A moved group that was not loaded still loads its sub-groups.
    reload();
    // Moving 3K down puts it after 9K while it still holds only its placeholder.
    tree.setCurrentItem(tree.node(QStringLiteral("3K")));
    mdlIndex::IndexMove(&tree, gDbAdo, 1);
    // Expanding after the move replaces the placeholder with 10K, so the moved node kept what it
    // needs to load its children.
    tree.setNodeExpanded(tree.node(QStringLiteral("3K")), true);
    EXPECT_EQ(shape(), QStringLiteral("1K(2K(2K345C,4K,5K),9K,3K(10K)),6K,7K"));
    // Levels follow a level move.
    reload();
    tree.setCurrentItem(tree.node(QStringLiteral("9K")));
    mdlIndex::IndexMoveLevel(&tree, gDbAdo, -1);
    // The node tag holds the level: 1 is level 1, 3 is level 2, and 9 moved into 3 becomes level
    // 3.
    EXPECT_EQ(lw::KeyedTree::nodeTag(tree.node(QStringLiteral("9K"))).toInt(), 3);
}

TEST_F(TreeMove, GroupZeroRightsAndRefusedStatements)
{
    reload();
    // Group 0 never moves.
    tree.addNode(nullptr, QStringLiteral("0K"), QStringLiteral("未分组"));
    tree.setCurrentItem(tree.node(QStringLiteral("0K")));
    const QString withZero = shape();
    mdlIndex::IndexMove(&tree, gDbAdo, 0);
    mdlIndex::IndexMoveLevel(&tree, gDbAdo, -1);
    EXPECT_EQ(shape(), withZero);

    // A statement the database refuses: nothing is written, the tree stays.
    ASSERT_TRUE(env.execRaw(QStringLiteral("CREATE TRIGGER no_nine BEFORE UPDATE ON T_Grp WHEN NEW.ID = 9 "
                                           "BEGIN SELECT RAISE(ABORT, 'refused'); END;")));
    // Group 0 is removed so the refused moves below run against the plain tree. The trigger aborts
    // any update of row 9. Moving 2K down renumbers its siblings, row 9 among them, so the whole
    // move is refused.
    tree.removeNode(tree.node(QStringLiteral("0K")));
    const QString shapeBefore = shape();
    const QString rowsBefore = rows();
    tree.setCurrentItem(tree.node(QStringLiteral("2K")));
    const int logBefore = env.logLines().size();
    mdlIndex::IndexMove(&tree, gDbAdo, 1);
    EXPECT_EQ(shape(), shapeBefore);
    EXPECT_EQ(rows(), rowsBefore);
    // A refused statement adds exactly one log line.
    EXPECT_EQ(env.logLines().size(), logBefore + 1);
    tree.setCurrentItem(tree.node(QStringLiteral("9K")));
    mdlIndex::IndexMoveLevel(&tree, gDbAdo, -1);
    EXPECT_EQ(shape(), shapeBefore);
    EXPECT_EQ(rows(), rowsBefore);

    // A user who may not modify groups gets the warning and nothing moves.
    env.addUser(3, QStringLiteral("clerk"), QString());
    // User 3 gets this permission entry so the modify check fails for them. The code and string
    // are passed as the permission layer takes them.
    env.setPerm(3, mdlSystem::kHolderUser, 1034, QStringLiteral("AAXASSSXSS"));
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    tree.setCurrentItem(tree.node(QStringLiteral("3K")));
    lw::ScriptedMsgBox msg;
    // One OK answer is scripted for each of the two calls, since each refused call shows its own
    // warning.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    mdlIndex::IndexMove(&tree, gDbAdo, 0);
    mdlIndex::IndexMoveLevel(&tree, gDbAdo, -1);
    ASSERT_EQ(msg.count(), 2);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("需要有分组管理修改权限")));
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    EXPECT_EQ(shape(), shapeBefore);
    EXPECT_EQ(rows(), rowsBefore);
}

TEST_F(TreeMove, NumberingSiblings)
{
    reload();
    // Every OrderNo is set to 7, so any row that is renumbered stands out from the rest.
    env.exec(QStringLiteral("Update T_Grp Set OrderNo = 7"));
    // Numbering from 4K renumbers 4K and its sibling 5K from 0. Numbering from 6K renumbers the
    // top level from 1, giving 1, 6 and 7 the values 1, 2, 3. Groups 2, 3, 9 and 10 keep 7.
    EXPECT_TRUE(mdlIndex::IndexRefreshOrderNo(&tree, tree.node(QStringLiteral("4K")), gDbAdo));
    EXPECT_TRUE(mdlIndex::IndexRefreshOrderNo(&tree, tree.node(QStringLiteral("6K")), gDbAdo));
    EXPECT_EQ(rows(), QStringLiteral("1:0:1 2:1:7 3:1:7 4:2:0 5:2:1 6:0:2 7:0:3 9:1:7 10:3:7"))
        << "members among the children are not numbered";
    // With the tag pointing at a table that does not exist, the update fails and numbering reports
    // false.
    tree.setTreeTag(QStringLiteral("T_Nothing"));
    EXPECT_FALSE(mdlIndex::IndexRefreshOrderNo(&tree, tree.node(QStringLiteral("4K")), gDbAdo));
}

} // namespace
