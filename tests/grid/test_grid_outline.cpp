// Outline trees: one level per expansion with placeholders, members of a group, groups with their members
// at once (the member query joined on a WHERE keyword of its own), and removing empty groups.
#include "GridEnv.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridOutline.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

class GridOutline : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        // T_Grp holds the group tree, where ParentID 0 marks a top-level group. OrderNo is 0 on
        // every row, so the order among siblings cannot come from that column.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Name TEXT, OrderNo INTEGER)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mem (ID INTEGER PRIMARY KEY, GroupID INTEGER, Name TEXT, "
                                            "OrderNo INTEGER, State INTEGER)")));
        // There are three top-level groups (1, 2, 3) and two sub-groups (11, 12), both under group
        // 1. Only group 1 has sub-groups, and the placeholder ids checked in OneLevelPerExpansion
        // depend on that.
        const char *groups[][3] = {{"1", "0", "甲"}, {"2", "0", "乙"}, {"3", "0", "丙"}, {"11", "1", "甲一"}, {"12", "1", "甲二"}};
        for (const auto &g : groups)
            env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Name, OrderNo) Values (?, ?, ?, 0)"),
                     {QString::fromUtf8(g[0]).toInt(), QString::fromUtf8(g[1]).toInt(), QString::fromUtf8(g[2])});
        // Members 101 and 102 belong to group 3 with OrderNo 2 and 1, member 103 belongs to group
        // 2, and group 1 has none. GroupsWithMembersAndRemovingEmptyGroups relies on group 1 being
        // empty. Every member gets State 1, so the State=1 member query keeps them all.
        const char *members[][4] = {{"101", "3", "m2", "2"}, {"102", "3", "m1", "1"}, {"103", "2", "m3", "1"}};
        for (const auto &m : members)
            env.exec(QStringLiteral("Insert Into T_Mem (ID, GroupID, Name, OrderNo, State) Values (?, ?, ?, ?, 1)"),
                     {QString::fromUtf8(m[0]).toInt(), QString::fromUtf8(m[1]).toInt(), QString::fromUtf8(m[2]),
                      QString::fromUtf8(m[3]).toInt()});
        // Column 0 is left for the row numbers that later checks compare with the row index.
        // Column 1, keyed Name, carries the node text that tree() and rowOf() read.
        grid.setCols(2);
        grid.setRows(1);
        grid.setFixedRows(1);
        grid.setColKey(1, QStringLiteral("Name"));
        // The hooks replace the global progress display for this test. The hooks that were
        // installed before are kept in previous so that TearDown can put them back.
        mdlSystem::ProgressHooks hooks;
        hooks.on = [this](const QString &) { ++progressOn; };
        hooks.off = [this] { ++progressOff; };
        previous = mdlSystem::SetProgressHooks(hooks);
    }
    void TearDown() override
    {
        // The hooks are restored before the base teardown because the lambdas capture this and
        // must not outlive the fixture.
        mdlSystem::SetProgressHooks(previous);
        lwtest::GridEnv::TearDown();
    }
    // "name:id:level" per data row, placeholders as "ph:-2:level".
    QStringList tree() const
    {
        QStringList t;
        for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
            // A row with an empty Name is a placeholder. Its row data holds -1 or -2, while member
            // rows loaded through the list loader hold 0.
            const QString name = grid.textMatrix(r, 1).isEmpty() ? QStringLiteral("ph") : grid.textMatrix(r, 1);
            t << QStringLiteral("%1:%2:%3").arg(name).arg(grid.rowData(r).number()).arg(grid.rowOutlineLevel(r));
        }
        return t;
    }
    // Looks a node up by its text from the first data row on. Every fixture row has a distinct
    // name, so the lookup is unambiguous.
    int rowOf(const QString &name) const { return grid.findRow(name, grid.fixedRows(), 1); }

    FlexGrid grid;
    int progressOn = 0, progressOff = 0;
    mdlSystem::ProgressHooks previous;
};

TEST_F(GridOutline, OneLevelPerExpansion)
{
    // An empty FlexNode loads the top level only, and each group gets one placeholder child at
    // level 1.
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), lw::ui::FlexNode());
    // The top level comes back as 3, 2, 1. Group 1 (甲), the only group with sub-groups, gets a -2
    // placeholder, and the groups without sub-groups get -1.
    EXPECT_EQ(tree(), QStringList({"丙:3:0", "ph:-1:1", "乙:2:0", "ph:-1:1", "甲:1:0", "ph:-2:1"}));
    EXPECT_EQ(grid.outlineCol(), 1);
    EXPECT_EQ(grid.outlineBar(), 4);
    // Row 1 is a node row (subtotal) whose collapsed state is 2, and its placeholder in row 2 is
    // kept low, at most 30.
    EXPECT_EQ(grid.isCollapsed(1), 2);
    EXPECT_TRUE(grid.isSubtotal(1));
    EXPECT_LE(grid.rowHeight(2), 30);

    // The group with sub-groups: its placeholder gives way to them, each with its own placeholder.
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), grid.getNode(rowOf(QStringLiteral("甲"))));
    // Expanding 甲 replaces its -2 placeholder with 甲一 and 甲二 at level 1, and each of them gets its
    // own -1 placeholder at level 2.
    EXPECT_EQ(tree(), QStringList({"丙:3:0", "ph:-1:1", "乙:2:0", "ph:-1:1", "甲:1:0", "甲一:11:1", "ph:-1:2", "甲二:12:1",
                                   "ph:-1:2"}));
    // Loaded already: nothing more.
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), grid.getNode(rowOf(QStringLiteral("甲"))));
    // A second load on a node that is already loaded adds no rows, so the grid keeps the 9 data
    // rows.
    EXPECT_EQ(tree().size(), 9);
    // A group without sub-groups expanded as a level becomes a leaf.
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), grid.getNode(rowOf(QStringLiteral("乙"))));
    // 乙 has no sub-groups, so its -1 placeholder is removed and nothing replaces it.
    EXPECT_EQ(grid.getNode(rowOf(QStringLiteral("乙"))).children(), 0);
    // Four loads were made, and each one turns progress on once and off once, even the load that
    // added nothing.
    EXPECT_EQ(progressOn, 4);
    EXPECT_EQ(progressOff, 4);
}

TEST_F(GridOutline, ALevelLeavesTheLastGroupReadCurrentAndSubGroupsTakeTheirNodesHeight)
{
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), lw::ui::FlexNode());
    // 丙 is the current row after a top-level load even though it is shown first, because it was
    // the last group read.
    EXPECT_EQ(grid.textMatrix(grid.row(), 1), QStringLiteral("丙")) << "the last top-level group read";
    const int parent = rowOf(QStringLiteral("甲"));
    // The parent is given a height of 600 so that the sub-groups' heights can be checked against
    // it.
    grid.setRowHeight(parent, 600);
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), grid.getNode(parent));
    EXPECT_EQ(grid.textMatrix(grid.row(), 1), QStringLiteral("甲二"));
    for (const char *name : {"甲一", "甲二"}) {
        SCOPED_TRACE(name);
        // Each sub-group must lie within 15 of the 600 that its parent row was given.
        EXPECT_NEAR(grid.rowHeight(rowOf(QString::fromUtf8(name))), 600, 15);
    }
    // Each row of the level is numbered where it ends up.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (!grid.textMatrix(r, 1).isEmpty() && grid.rowOutlineLevel(r) == 0) {
            // Inserting sub-groups and placeholders shifts the rows below, yet each named level-0
            // row still shows its own row index in column 0.
            EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r));
        }
}

TEST_F(GridOutline, MembersOfAGroup)
{
    mdlGridEx::LoadGridIndex(&grid, gDbAdo, QStringLiteral("T_Grp"), lw::ui::FlexNode());
    const QString link = QStringLiteral("GroupID");
    // The link column is GroupID and no extra condition is given. 丙 still has its -1 placeholder,
    // so its members are queried.
    mdlGridEx::LoadGridChild(&grid, gDbAdo, QStringLiteral("T_Mem"), grid.getNode(rowOf(QStringLiteral("丙"))), link, QString());
    // The members land right under 丙 at level 1 with m1 (id 102) first, which is not ID order, and
    // the placeholder is gone.
    EXPECT_EQ(tree().mid(0, 3), QStringList({"丙:3:0", "m1:102:1", "m2:101:1"}));
    // Member rows come back with collapsed state 0.
    EXPECT_EQ(grid.isCollapsed(rowOf(QStringLiteral("m1"))), 0);
    // A first child that is a -2 placeholder or a real row: nothing is loaded.
    const int before = grid.rows();
    // 甲's first child is a -2 placeholder, and 丙's first child is now a real member. Neither load
    // may add rows.
    mdlGridEx::LoadGridChild(&grid, gDbAdo, QStringLiteral("T_Mem"), grid.getNode(rowOf(QStringLiteral("甲"))), link, QString());
    mdlGridEx::LoadGridChild(&grid, gDbAdo, QStringLiteral("T_Mem"), grid.getNode(rowOf(QStringLiteral("丙"))), link, QString());
    EXPECT_EQ(grid.rows(), before);
    // A query the database refuses is logged; the rows stay and the progress goes off.
    const int lines = int(env.logLines().size());
    // T_None does not exist. 乙 still has a -1 placeholder, so a query is actually tried and
    // refused.
    mdlGridEx::LoadGridChild(&grid, gDbAdo, QStringLiteral("T_None"), grid.getNode(rowOf(QStringLiteral("乙"))), link, QString());
    EXPECT_EQ(int(env.logLines().size()), lines + 1);
    // On the failure path progress is still switched off as often as it was switched on.
    EXPECT_EQ(progressOn, progressOff);
}

TEST_F(GridOutline, MemberQueryJoinsOnItsOwnWhere)
{
    struct Case {
        const char *member;
        const char *key;
        bool quote;
        const char *expected;
    } cases[] = {
        {"Select * From T_Mem Where State=1", "7", false, "Select * From T_Mem Where State=1 And ParentID = 7"},
        {"Select * From T_Mem", "7", false, "Select * From T_Mem Where ParentID = 7"},
        {"Select * From Somewhere", "7", false, "Select * From Somewhere Where ParentID = 7"},
        {"Select * From T_Mem Where Name<>'Where'", "7", false, "Select * From T_Mem Where Name<>'Where' And ParentID = 7"},
        {"Select *, (Select 1 From T Where 1=1) As X From T_Mem", "7", false,
         "Select *, (Select 1 From T Where 1=1) As X From T_Mem Where ParentID = 7"},
        {"Select * From [where]", "A'1", true, "Select * From [where] Where ParentID = 'A''1'"},
        {"Select * From T_Mem", "1 Or 1=1", false, "Select * From T_Mem Where ParentID = '1 Or 1=1'"},
    };
    // The cases cover several shapes. A query with its own WHERE gets "And". A query without one
    // gets "Where", even when a WHERE appears only inside a string literal, a sub-query or a
    // bracketed name. A quoted key has its single quotes doubled. A key that is not a plain number
    // is quoted even when quote is false.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(mdlGridEx::MemberQueryFor(QString::fromUtf8(c.member), QStringLiteral("ParentID"),
                                            QString::fromUtf8(c.key), c.quote),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(GridOutline, GroupsWithMembersAndRemovingEmptyGroups)
{
    // Groups are read with ID ordering and members with the State=1 filter, linked by GroupID to
    // the group's ID. Each group is followed at once by its members at level 1.
    mdlGridEx::LoadGridIndexEx(&grid, gDbAdo, QStringLiteral("Select * From T_Grp Where ParentID=0 Order By ID"),
                               QStringLiteral("Select * From T_Mem Where State=1"), QStringLiteral("GroupID"),
                               QStringLiteral("ID"), false);
    // Members come through the list loader: node rows of level 1 whose row data stays unset.
    EXPECT_EQ(tree(), QStringList({"甲:1:0", "乙:2:0", "m3:0:1", "丙:3:0", "m2:0:1", "m1:0:1"}));
    // Progress is switched off as often as it was switched on.
    EXPECT_EQ(progressOn, progressOff);
    // Only 甲 has no members, so it is the only row removed. The groups that have members stay with
    // their members.
    mdlGridEx::GridDelNoChild(&grid);
    EXPECT_EQ(tree(), QStringList({"乙:2:0", "m3:0:1", "丙:3:0", "m2:0:1", "m1:0:1"}));
    // Rows 1 to 5 are renumbered in column 0 after the removal.
    for (int r = 1; r < grid.rows(); ++r)
        EXPECT_EQ(grid.textMatrix(r, 0), QString::number(r));
}

TEST_F(GridOutline, AddingNodeRows)
{
    // Rows: 1 A (level 0), 2 A1 (1), 3 A2 (1), 4 B (0).
    const auto build = [](FlexGrid &g) {
        g.setCols(2);
        g.setRows(5);
        g.setFixedRows(1);
        const char *names[] = {"A", "A1", "A2", "B"};
        const int levels[] = {0, 1, 1, 0};
        for (int i = 0; i < 4; ++i) {
            g.setTextMatrix(i + 1, 1, QString::fromLatin1(names[i]));
            // Every row is marked as a node (subtotal) so that GridAddNodeRow treats the rows as a
            // tree.
            g.setIsSubtotal(i + 1, true);
            g.setRowOutlineLevel(i + 1, levels[i]);
        }
    };
    // Each case gives the current row, a relation code and a parent row, then the row the new node
    // must take and the level it must have.
    struct Case {
        const char *what;
        int current, relation, parent;
        int expected;
        int level;
    } cases[] = {
        {"last child of the current node goes below its subtree", 1, 3, 0, 4, 1},
        {"first child of a given row", 4, 2, 1, 2, 1},
        {"next sibling", 2, 6, 0, 3, 1},
        {"current row in the header: a new top-level node first", 0, 3, 0, 1, 0},
    };
    // Each case gets a fresh grid, because every call adds a row and would otherwise shift the
    // next case's rows.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        build(g);
        g.setRow(c.current);
        // Tracing the first case: current row 1 (A) with relation 3 places the new row after A's
        // subtree A1 and A2. That is row 4 at level 1, which pushes B down to row 5.
        const int r = mdlGridEx::GridAddNodeRow(&g, c.relation, c.parent);
        EXPECT_EQ(r, c.expected);
        EXPECT_EQ(g.rows(), 6);
        EXPECT_TRUE(g.isSubtotal(r));
        EXPECT_EQ(g.rowOutlineLevel(r), c.level);
        EXPECT_TRUE(g.textMatrix(r, 1).isEmpty());
        // The new row is returned, but the grid's current row is left where it was.
        EXPECT_EQ(g.row(), c.current); // the current row number stays
    }
    // A null grid gives -1, and no row is added anywhere.
    EXPECT_EQ(mdlGridEx::GridAddNodeRow(nullptr, 3, 0), -1);
}

} // namespace
