// Group rights per permission holder: stored strings to id lists and SQL conditions (with the department
// rule), the warehouse list of the login, the warehouse drop-downs, and ticking and saving rights in trees.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "users/mdlSystemPerm.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Fixture that adds user 3 (clerk) and a third-level department 7, so cases can log in as 3 and
// reach a department whose chain runs 7, 2, 1.
class GroupPerm : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        env.addUser(3, QStringLiteral("clerk"), QString()); // denied operation 5 of 1811 by the role default
        // A department three levels down: 7 below 2 (办公室) below 1 (所有).
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Code, Name, OrderNo) Values (7, 2, '0101', '车间', 0)")));
    }
    // Item texts in box order, for comparing a drop-down with an expected list.
    QStringList comboItems(QComboBox &c) const
    {
        QStringList out;
        for (int i = 0; i < c.count(); ++i)
            out << c.itemText(i);
        return out;
    }
    lwtest::AccountEnv env;
};

// Each case stores group rows for a user, logs in, sets the department, and compares the SQL
// condition GetGroupPermSql builds for a table and field; it also checks whether a log line was
// written. Each expected condition ends with id 0, e.g. |4|9| gives GroupID In (4,9,0). A stored
// row wins over the department rule, and user 2 gets no condition at all.
TEST_F(GroupPerm, StoredRightsToConditions)
{
    struct Row {
        int roleId;
        const char *perm;
    };
    struct Case {
        const char *what;
        int user;
        QString dept;
        std::vector<Row> rows;
        QString table, field;
        // product picks which stored row the table reads: htb with 82 reads role 140082 (|7|),
        // while HT_Group with 0 reads 140035 (|3|). ancestors 1 puts the department's parents
        // before it, so 车间 gives 2,1,7.
        int product, ancestors;
        QString sql;
        bool logged;
    } cases[] = {
        {"no row", 3, QString(), {}, QStringLiteral("Equipment"), QStringLiteral("GroupID"), 0, 0, QString(), false},
        {"only a bar", 3, QString(), {{150035, "|"}}, QStringLiteral("Equip_Group"), QStringLiteral("ID"), 0, 0, QString(), false},
        {"4 and 9", 3, QString(), {{150035, "|4|9|"}}, QStringLiteral("Equipment"), QStringLiteral("GroupID"), 0, 0,
         QStringLiteral("GroupID In (4,9,0)"), false},
        {"table without a base", 3, QString(), {{150035, "|4|"}}, QStringLiteral("V_Something"), QStringLiteral("GroupID"), 0, 0,
         QString(), false},
        {"contracts read product 82", 3, QString(), {{140035, "|3|"}, {140082, "|7|"}}, QStringLiteral("htb"),
         QStringLiteral("GroupID"), 82, 0, QStringLiteral("GroupID In (7,0)"), false},
        {"contracts with the soft id", 3, QString(), {{140035, "|3|"}, {140082, "|7|"}}, QStringLiteral("HT_Group"),
         QStringLiteral("ID"), 0, 0, QStringLiteral("ID In (3,0)"), false},
        {"stray text never reaches SQL", 3, QString(), {{105035, "|4|x);Drop Table Pub_CJB;--|"}}, QStringLiteral("Pub_CJB"),
         QStringLiteral("GroupID"), 0, 0, QStringLiteral("GroupID In (4,0)"), true},
        {"stray text alone limits nothing", 3, QString(), {{105035, "|junk|"}}, QStringLiteral("Pub_CJB"),
         QStringLiteral("GroupID"), 0, 0, QString(), true},
        {"department with ancestors", 3, QStringLiteral("车间"), {}, QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1,
         QStringLiteral("ID In (2,1,7,0)"), false},
        {"department alone", 3, QStringLiteral("车间"), {}, QStringLiteral("sys_ugroup"), QStringLiteral("ID"), 0, 0,
         QStringLiteral("ID In (7,0)"), false},
        {"department at the top", 3, QStringLiteral("所有"), {}, QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1,
         QStringLiteral("ID In (1,0)"), false},
        {"group limit wins over the department", 3, QStringLiteral("车间"), {{150035, "|3|"}}, QStringLiteral("Sys_UGroup"),
         QStringLiteral("ID"), 0, 1, QStringLiteral("ID In (3,0)"), false},
        {"department nobody has", 3, QStringLiteral("没有"), {}, QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1,
         QString(), false},
        {"department with an apostrophe", 3, QStringLiteral("O'Brien"), {}, QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1,
         QString(), false},
        {"a user who may see all departments", 2, QStringLiteral("车间"), {}, QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 1,
         QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears only rows above role 100035; every role the cases store is above it, so no case
        // sees the previous case's rows.
        env.exec(QStringLiteral("Delete From Sys_Permission Where RoleID > 100035"));
        for (const Row &r : c.rows)
            env.setPerm(c.user, mdlSystem::kHolderUser, r.roleId, QString::fromUtf8(r.perm));
        ASSERT_TRUE(env.loginAs(c.user, QStringLiteral("x")));
        // Set after login, so the case's department is the one GetGroupPermSql reads.
        gCurUserDept = c.dept;
        const int before = env.logLines().size();
        EXPECT_EQ(mdlSystem::GetGroupPermSql(c.table, c.field, c.product, 0, c.ancestors), c.sql);
        // Only the two cases with non-numeric tokens log. Those tokens are dropped from the id
        // list, and a row holding nothing else yields no condition.
        EXPECT_EQ(env.logLines().size() > before, c.logged);
    }
    // The count reads 0 through a query that succeeds, so Pub_CJB still exists after the
    // stray-text cases.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Pub_CJB")), QStringLiteral("0"));
}

// GetGroupPermIDList turns the user's row for role 150035 (asked as 150000) into a comma list. It
// gives 'all' for no row and for an empty stored string, and an empty result for a lone bar or for
// argument 0.
TEST_F(GroupPerm, IdListTokens)
{
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(150000), QStringLiteral("all"));
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(0), QString());
    env.setPerm(3, mdlSystem::kHolderUser, 150035, QStringLiteral("|"));
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(150000), QString());
    env.setPerm(3, mdlSystem::kHolderUser, 150035, QString());
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(150000), QStringLiteral("all"));
    env.setPerm(3, mdlSystem::kHolderUser, 150035, QStringLiteral("|4|9|12|"));
    // The bars become commas with the outer ones dropped: |4|9|12| gives 4,9,12.
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(150000), QStringLiteral("4,9,12"));
    // Permission group 3's rows are not user 3's.
    env.setPerm(3, mdlSystem::kHolderGroup, 150035, QStringLiteral("|5|"));
    EXPECT_EQ(mdlSystem::GetGroupPermIDList(150000), QStringLiteral("4,9,12"));
    // GetGroupPermString returns the stored text as it is, and 'all' when the holder has no row
    // for the role.
    EXPECT_EQ(mdlSystem::GetGroupPermString(3, 150035, mdlSystem::kHolderGroup), QStringLiteral("|5|"));
    EXPECT_EQ(mdlSystem::GetGroupPermString(3, 999999, mdlSystem::kHolderGroup), QStringLiteral("all"));
}

// For each stored warehouse right the test checks gUserCKList right after login, then loads the
// four warehouse drop-down keys with the clear flag false.
TEST_F(GroupPerm, WarehousesOfTheLoginAndTheDropDowns)
{
    // Warehouse 4 has an apostrophe in its name and OrderNo 0, so it comes first and shows the
    // quote doubling.
    env.exec(QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (4, 1, '03', 'O''Neil仓', 0)"));
    struct Case {
        const char *what;
        const char *perm; // nullptr: no row
        QString list;
        QStringList combo;
    } cases[] = {
        {"no row: every warehouse, not the tree's root", nullptr, QString(), {"O'Neil仓", "主仓库", "配件仓库"}},
        {"warehouse 3", "|3|", QStringLiteral("'配件仓库'"), {"配件仓库"}},
        {"in OrderNo order, quotes doubled", "|3|4|", QStringLiteral("'O''Neil仓','配件仓库'"), {"O'Neil仓", "配件仓库"}},
        {"only a bar", "|", QString(), {"O'Neil仓", "主仓库", "配件仓库"}},
        {"a warehouse that is gone", "|9|", QString(), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        env.exec(QStringLiteral("Delete From Sys_Permission Where RoleID = 102035"));
        if (c.perm)
            env.setPerm(3, mdlSystem::kHolderUser, 102035, QString::fromUtf8(c.perm));
        // Login follows the stored row, and gUserCKList is compared straight after it.
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        EXPECT_EQ(gUserCKList, c.list);
        for (const char *key : {"CKName", "inck", "OutCK", "ckset"}) {
            SCOPED_TRACE(key);
            QComboBox combo;
            combo.addItem(QStringLiteral("stale"));
            // Clear flag false with a stale item in the box: whether stale survives shows whether
            // the load cleared the box.
            mdlSystem::LoadCmbList(&combo, QString::fromLatin1(key), false, 0);
            QStringList items = comboItems(combo);
            // No row and a lone bar both count as unlimited; any stored id limits, even one whose
            // warehouse no longer exists.
            const bool limited = c.perm && QByteArray(c.perm) != "|";
            if (!limited) {
                EXPECT_EQ(items, QStringList{"stale"} + c.combo) << "no limit: the clear-first flag is kept";
            } else {
                EXPECT_EQ(items, c.combo) << "a limit clears the box first";
                // A limited box selects its first warehouse, or nothing when none remains, as with
                // |9|.
                EXPECT_EQ(combo.currentIndex(), c.combo.isEmpty() ? -1 : 0);
            }
        }
    }

    // A saved change limits the next list without a new login.
    env.exec(QStringLiteral("Delete From Sys_Permission Where RoleID = 102035"));
    ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
    // The right changes after login, and LoadCmbList still follows it.
    env.setPerm(3, mdlSystem::kHolderUser, 102035, QStringLiteral("|2|"));
    QComboBox combo;
    mdlSystem::LoadCmbList(&combo, QStringLiteral("CKName"), true, 0);
    EXPECT_EQ(comboItems(combo), QStringList{"主仓库"});
}

// Saves and reloads ticked groups for the user node selected in a second tree. It first checks the
// two warnings that stop a save without a user.
TEST_F(GroupPerm, TickingAndSavingInTrees)
{
    lw::KeyedTree users;
    // The user's id comes from the node key: 3K yields holder 3 below, while the folder 1K is
    // refused.
    QTreeWidgetItem *folder = users.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("用户"));
    QTreeWidgetItem *clerk = users.addNode(folder, QStringLiteral("3K"), QStringLiteral("clerk"));
    lw::KeyedTree groups;
    groups.setTreeTag(QStringLiteral("Sys_UGroup"));
    groups.setCheckBoxes(true);
    bool sc = false;
    // LoadIndexAll builds every level at once, so any group can be ticked without expanding; the
    // six nodes include department 7 from SetUp.
    mdlIndex::LoadIndexAll(&groups, gDbAdo, nullptr, 0, sc, QString());
    ASSERT_EQ(groups.nodeCount(), 6);

    // Nothing selected, then a folder: warnings, nothing written.
    {
        lw::ScriptedMsgBox msg;
        // One OK answer for each of the two warnings.
        msg.answer(lw::vbOK).answer(lw::vbOK);
        int holder = 0;
        mdlIndex::SaveUserGroupPerm(&users, &groups, 150000, holder);
        users.selectNode(folder);
        mdlIndex::SaveUserGroupPerm(&users, &groups, 150000, holder);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.calls()[0].text, QStringLiteral("请选定要保存的用户！"));
        EXPECT_EQ(msg.calls()[1].text, QStringLiteral("请选定要授权的用户"));
        // Role 150000 is stored as 150035 when no product is given, and neither refused save wrote
        // it.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Permission Where RoleID=150035")), QStringLiteral("0"));
    }
    // Deselect the folder first so the clerk is the only selected node.
    folder->setSelected(false);
    users.selectNode(clerk);

    struct Case {
        const char *what;
        QString ticks;  // ids to tick before saving
        int product;
        int kind;
        // Role of the written row: 150000 plus 35 with no product, or plus the product otherwise,
        // so 82 gives 150082.
        int roleId;
        QString stored;
    } cases[] = {
        {"3 and 5", QStringLiteral("3,5"), 0, mdlSystem::kHolderUser, 150035, QStringLiteral("|3|5|")},
        {"saved again: the row is replaced", QStringLiteral("7"), 0, mdlSystem::kHolderUser, 150035, QStringLiteral("|7|")},
        {"nothing ticked", QString(), 0, mdlSystem::kHolderUser, 150035, QStringLiteral("|")},
        {"contract groups of product 82", QStringLiteral("2"), 82, mdlSystem::kHolderUser, 150082, QStringLiteral("|2|")},
        {"a permission group", QStringLiteral("4"), 0, mdlSystem::kHolderGroup, 150035, QStringLiteral("|4|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Untick everything so only the case's ids are saved.
        mdlIndex::SelectTree(&groups, QStringLiteral("unselall"));
        mdlIndex::SetSelectNodeIndex(&groups, c.ticks);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        int holder = 0;
        mdlIndex::SaveUserGroupPerm(&users, &groups, 150000, holder, c.kind, c.product);
        // The holder out parameter receives the user's id, 3.
        EXPECT_EQ(holder, 3);
        EXPECT_EQ(msg.last().text, QStringLiteral("已经成功保存！"));
        EXPECT_EQ(env.value(QStringLiteral("Select PermString From Sys_Permission Where UserID=3 And RoleID=? And HolderKind=?"),
                            {c.roleId, c.kind}),
                  c.stored);
        // Exactly one row per user, role and kind: a second save replaces the first.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Permission Where UserID=3 And RoleID=? And HolderKind=?"),
                            {c.roleId, c.kind}),
                  QStringLiteral("1"));

        // Loading shows the stored ticks again.
        mdlIndex::SelectTree(&groups, QStringLiteral("selall"));
        holder = 0;
        mdlIndex::LoadUserGroupPerm(&users, &groups, 150000, holder, c.kind, c.product);
        EXPECT_EQ(mdlIndex::GetSelectNodeIndex(&groups), c.ticks);
    }
    // A holder without a row: every group unticked.
    mdlIndex::SelectTree(&groups, QStringLiteral("selall"));
    int other = 9;
    mdlIndex::LoadUserGroupPerm(&users, &groups, 150000, other);
    EXPECT_EQ(mdlIndex::GetSelectNodeIndex(&groups), QString());
}

} // namespace
