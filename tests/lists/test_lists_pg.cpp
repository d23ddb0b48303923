// Group trees and group rights on the server: the same loaders, filters and saves as in single-user mode,
// through the PostgreSQL engine and its dialect.
#include "ModalDriver.h"
#include "PgTestServer.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSoftIdentity.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeMove.h"
#include "lists/mdlIndex.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh scratch PostgreSQL database, a T_Grp table with fixed rows and the global
// gDbAdo pointed at that database; TearDown first puts the previous global back and only then
// releases the connection and the scratch database it was opened from.
class ListsPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp, so the test body does not run when there is no server.
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("lists"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table T_Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                                               "Name VARCHAR(50), OrderNo INTEGER, RelKey VARCHAR(100), IsHide INTEGER)")))
            << db->GetLastError().toStdString();
        // Rows 1 and 6 are the top groups (ParentID 0, OrderNo 1 and 2). Rows 2 and 3 sit under 1,
        // and rows 4 and 5 under 2; only 5 has IsHide 1. Rows 10 and 11 name each other as parent,
        // so neither reaches a top group.
        ASSERT_TRUE(db->ExecSql(QStringLiteral(
            "Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (1, 0, '00', '所有', 1, 0), "
            "(6, 0, '06', 'Other', 2, 0), (2, 1, '01', 'Tools', 0, 0), (3, 1, '02', 'Parts', 1, 0), "
            "(4, 2, '0101', 'Small', 0, 0), (5, 2, '0102', 'Hidden', 1, 1), (10, 11, 'a', 'Loop A', 0, 0), (11, 10, 'b', 'Loop B', 0, 0)")))
            << db->GetLastError().toStdString();
        // Calls in these tests that take no connection argument, such as the rights lookups, find
        // the scratch database through this global until TearDown restores the saved value.
        savedAdo = gDbAdo;
        gDbAdo = db;
        // The loaders are given no table name, so this tag is what points them at T_Grp; the
        // JXC_CK tree below gets its table the same way.
        tree.setTreeTag(QStringLiteral("T_Grp"));
    }
    void TearDown() override
    {
        gDbAdo = savedAdo;
        db.reset();
        scratch.reset();
    }
    // nodeAt counts from 1 in the order nodes were added, not by their place in the tree, so the
    // expected lists follow load order. A key ending in "\rT" is the placeholder child of a node
    // whose children are not loaded yet; it is printed as "+T" to keep failure output on one line.
    QStringList keys() const
    {
        QStringList out;
        for (int i = 1; i <= tree.nodeCount(); ++i)
            out << lw::KeyedTree::key(tree.nodeAt(i)).replace(QStringLiteral("\rT"), QStringLiteral("+T"));
        return out;
    }

    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db, savedAdo;
    lw::KeyedTree tree;
};

TEST_F(ListsPg, LoadersGiveTheSameTrees)
{
    bool showCode = true;
    QString cond;
    // With no parent the load takes the rows with ParentID 0 in OrderNo order, 1K then 6K. 1K has
    // children in the table and gets a placeholder; 6K has none and gets none. Loop rows 10 and 11
    // are not top groups and never appear.
    mdlIndex::LoadIndex(&tree, db, nullptr, 0, showCode, QString(), cond);
    EXPECT_EQ(keys(), (QStringList{"1K", "1K+T", "6K"}));
    EXPECT_TRUE(showCode);
    // With showCode set, a node's text is the code and the name joined by '|'.
    EXPECT_EQ(tree.node(QStringLiteral("1K"))->text(0), QStringLiteral("00|所有"));
    // Loading 1K's children adds 2K and 3K and removes 1K's placeholder, as the next key list
    // shows.
    mdlIndex::LoadIndex(&tree, db, tree.node(QStringLiteral("1K")), 0, showCode, QStringLiteral("2, 3"), cond);
    cond = QStringLiteral(" and IsHide=0");
    // The condition is appended to the query as it stands, hence its leading space; under 2K it
    // keeps 4 and drops the hidden 5.
    mdlIndex::LoadIndex(&tree, db, tree.node(QStringLiteral("2K")), 0, showCode, QString(), cond);
    EXPECT_EQ(keys(), (QStringList{"1K", "6K", "2K", "3K", "4K"}));

    tree.removeAllNodes();
    mdlIndex::LoadIndexAll(&tree, db, nullptr, 0, showCode, QString());
    // LoadIndexAll walks the whole tree depth first with no condition, so hidden 5K is loaded too;
    // 10 and 11 still do not appear.
    EXPECT_EQ(keys(), (QStringList{"1K", "2K", "4K", "5K", "3K", "6K"}));
    tree.removeAllNodes();
    showCode = false;
    // LoadIndexEx makes group 6 the top node, and 6K gets a placeholder child although no row has
    // ParentID 6.
    mdlIndex::LoadIndexEx(&tree, db, nullptr, 6, showCode, QString());
    EXPECT_EQ(keys(), (QStringList{"6K", "6K+T"}));

    // The walk follows ParentID nearest first, 4 → 2 → 1 → 0, and the final 0 is not listed.
    EXPECT_EQ(mdlIndex::GetParentIDList(db, 4, QStringLiteral("T_Grp")), QStringLiteral("2,1"));
    // From 10 the walk gives 11 and then comes back to 10, where it stops, so the loop rows end
    // the walk after one step.
    EXPECT_EQ(mdlIndex::GetParentIDList(db, 10, QStringLiteral("T_Grp")), QStringLiteral("11"));
}

TEST_F(ListsPg, GroupRightsReadAndSaved)
{
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table Sys_Permission (ID SERIAL PRIMARY KEY, UserID INTEGER, RoleID INTEGER, "
                                           "PermString VARCHAR(255), IsRpt INTEGER, PermID INTEGER, HolderKind INTEGER DEFAULT 0)")))
        << db->GetLastError().toStdString();
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table JXC_CK (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code VARCHAR(20), "
                                           "Name VARCHAR(50), OrderNo INTEGER)")));
    // The apostrophe in the third store's name is doubled to pass through SQL; the same name comes
    // back quoted in gUserCKList below.
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into JXC_CK Values (1, 0, '', '所有', 0), (2, 1, '01', '主仓库', 1), "
                                           "(3, 1, '02', 'O''Neil仓', 2)")));
    // The current rights holder is global state the lookups read; the test sets user 3 and
    // restores both values at its end.
    const int savedHolder = gCurPermGroupID;
    const int savedKind = gCurPermHolderKind;
    gCurPermGroupID = 3;
    gCurPermHolderKind = mdlSystem::kHolderUser;

    lw::KeyedTree users;
    users.addNode(nullptr, QStringLiteral("3K"), QStringLiteral("clerk"));
    // The save takes its holder from the selected node of this tree; key "3K" is user 3, the same
    // holder the lookup below reads.
    users.selectNode(users.node(QStringLiteral("3K")));
    lw::KeyedTree groups;
    groups.setTreeTag(QStringLiteral("JXC_CK"));
    groups.setCheckBoxes(true);
    bool sc = false;
    mdlIndex::LoadIndexAll(&groups, db, nullptr, 0, sc, QString());
    // Checks node 3K from the id list "3", so the save stores that one id.
    mdlIndex::SetSelectNodeIndex(&groups, QStringLiteral("3"));
    {
        lw::ScriptedMsgBox msg;
        // The save ends with a message box; the scripted OK answers it so the call returns, and
        // last() keeps the text for the check.
        msg.answer(lw::vbOK);
        int holder = 0;
        mdlIndex::SaveUserGroupPerm(&users, &groups, 102000, holder);
        EXPECT_EQ(msg.last().text, QStringLiteral("已经成功保存！"));
    }
    // The stored rights id is the 102000 handed to the save plus gSoftID, and the allowed ids are
    // written between bars, here "|3|".
    EXPECT_EQ(mdlSystem::GetGroupPermString(3, 102000 + gSoftID, mdlSystem::kHolderUser), QStringLiteral("|3|"));
    // The SQL condition lists the allowed ids followed by 0.
    EXPECT_EQ(mdlSystem::GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID")), QStringLiteral("ID In (3,0)"));
    mdlSystem::InitUserCKList();
    // InitUserCKList fills the global with the allowed stores' names as SQL literals: O'Neil仓
    // becomes 'O''Neil仓'.
    EXPECT_EQ(gUserCKList, QStringLiteral("'O''Neil仓'"));

    // Restored so later tests see the previous holder and an empty store list.
    gCurPermGroupID = savedHolder;
    gCurPermHolderKind = savedKind;
    gUserCKList.clear();
}

TEST_F(ListsPg, MovesWriteInOneTransaction)
{
    // Rights loaded with no entry for group management: moving is allowed.
    const mdlSystem::PermLoadState savedState = mdlSystem::gPermLoadState;
    const auto savedPerm = gDicPerm;
    gDicPerm.clear();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    // Expanding a node loads its children through this handler, so opening 1K below fills in 2K
    // and 3K.
    QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [this](QTreeWidgetItem *item) {
        bool sc = false;
        QString cond;
        mdlIndex::LoadIndex(&tree, db, item, 0, sc, QString(), cond);
    });
    bool sc = false;
    QString cond;
    mdlIndex::LoadIndex(&tree, db, nullptr, 0, sc, QString(), cond);
    tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
    tree.setCurrentItem(tree.node(QStringLiteral("2K")));
    // Moving 2 down one place swaps its OrderNo with its next sibling 3: before 2:0 and 3:1, after
    // 3:0 and 2:1.
    mdlIndex::IndexMove(&tree, db, 1);
    // Reads a group's row as "OrderNo:ParentID", or gives an empty string when the id has no row.
    auto orderOf = [this](int id) {
        auto rs = db->OpenRsParams(QStringLiteral("Select OrderNo, ParentID From T_Grp Where ID = ?"), {id});
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() + QLatin1Char(':') + rs->Fields(1).Text() : QString();
    };
    EXPECT_EQ(orderOf(3), QStringLiteral("0:1"));
    EXPECT_EQ(orderOf(2), QStringLiteral("1:1"));
    tree.setCurrentItem(tree.node(QStringLiteral("2K")));
    // Moving 2K up a level makes it a top group (ParentID 0) placed right after its old parent 1K;
    // it keeps its children 4 and 5, so its node comes back with a placeholder.
    mdlIndex::IndexMoveLevel(&tree, db, 1);
    EXPECT_EQ(orderOf(2), QStringLiteral("1:0"));
    EXPECT_EQ(keys(), (QStringList{"1K", "6K", "3K", "2K", "2K+T"})) << "positions: the moved copies come last";
    EXPECT_EQ(lw::KeyedTree::key(tree.topLevelItem(1)), QStringLiteral("2K")) << "next sibling of its old parent";
    // Rights state is restored for the tests that follow.
    gDicPerm = savedPerm;
    mdlSystem::gPermLoadState = savedState;
}

// Types the name into the next group dialog and confirms it; keep the guard until the call that opens the
// dialog has come back (a dialog the answer leaves open is closed and the test fails).
[[nodiscard]] std::unique_ptr<lwtest::ModalGuard> answerGroupDialogPg(const QString &name)
{
    // The guard hands each shown widget to this function; any widget that is not the group dialog
    // gets false and is not taken as answered. The name is captured by value because the guard
    // outlives this call.
    return std::make_unique<lwtest::ModalGuard>([name](QWidget *w) {
        auto *dlg = qobject_cast<lwfields::dlgInputDB *>(w);
        if (!dlg)
            return false;
        dlg->txtName->setText(name);
        dlg->cmdOK_Click();
        return true;
    });
}

TEST_F(ListsPg, TwoUsersAddingGroupsAtOnce)
{
    const mdlSystem::PermLoadState savedState = mdlSystem::gPermLoadState;
    const auto savedPerm = gDicPerm;
    gDicPerm.clear();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;

    // A second connection to the same scratch database plays the other user.
    std::shared_ptr<Quarrydb11> other = scratch->open();
    ASSERT_TRUE(other && other->IsOpen());
    lw::KeyedTree mine, theirs;
    for (lw::KeyedTree *t : {&mine, &theirs}) {
        t->setTreeTag(QStringLiteral("T_Grp"));
        bool sc = false;
        // Each tree is loaded through its own connection and has 1K selected, so mode 1 adds the
        // new group below group 1.
        mdlIndex::LoadIndexAll(t, t == &mine ? db : other, nullptr, 0, sc, QString());
        t->selectNode(t->node(QStringLiteral("1K")));
    }
    // The other user holds an id in a transaction that is still open while this user adds.
    int held = 0;
    {
        DbTransaction tx(*other);
        ASSERT_TRUE(tx.ok());
        // The other connection takes the next id inside its open transaction; this user's add runs
        // while that transaction is still open, and only afterwards is it rolled back.
        held = mdlIndex::GetNextID(other, QStringLiteral("T_Grp"), QStringLiteral("ID"));
        // The guard lives to the end of the block, after IndexAdd has returned.
        const auto guard = answerGroupDialogPg(QStringLiteral("Mine"));
        mdlIndex::IndexAdd(&mine, db, 1);
        tx.rollback();
    }
    {
        const auto guard = answerGroupDialogPg(QStringLiteral("Theirs"));
        mdlIndex::IndexAdd(&theirs, other, 1);
    }

    // Gives "ID|ParentID|RelKey" of the group with that name, or an empty string when there is
    // none.
    auto rowOf = [this](const QString &name) {
        auto rs = db->OpenRsParams(QStringLiteral("Select ID, ParentID, RelKey From T_Grp Where Name = ?"), {name});
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() + QLatin1Char('|') + rs->Fields(1).Text() + QLatin1Char('|') + rs->Fields(2).Text()
                                  : QString();
    };
    const QString mineRow = rowOf(QStringLiteral("Mine"));
    const QString theirsRow = rowOf(QStringLiteral("Theirs"));
    ASSERT_FALSE(mineRow.isEmpty());
    ASSERT_FALSE(theirsRow.isEmpty());
    const QString mineId = mineRow.section(QLatin1Char('|'), 0, 0);
    const QString theirsId = theirsRow.section(QLatin1Char('|'), 0, 0);
    EXPECT_NE(mineId, theirsId);
    EXPECT_NE(mineId.toInt(), held) << "an id reserved by another user is not given out again";
    // A group under 1 gets parent 1 and a RelKey of a comma followed by its own id: an id of 12
    // would read "12|1|,12".
    EXPECT_EQ(mineRow, mineId + QStringLiteral("|1|,") + mineId);
    EXPECT_EQ(theirsRow, theirsId + QStringLiteral("|1|,") + theirsId);
    // The node key is the id with "K" appended; the trees were loaded with sc false, so the text
    // is the name alone.
    EXPECT_EQ(mine.node(mineId + QLatin1Char('K'))->text(0), QStringLiteral("Mine"));
    EXPECT_EQ(theirs.node(theirsId + QLatin1Char('K'))->text(0), QStringLiteral("Theirs"));

    gDicPerm = savedPerm;
    mdlSystem::gPermLoadState = savedState;
}

} // namespace
