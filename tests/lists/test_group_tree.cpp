// Group trees: the loaders that fill a keyed tree from a group table, one level at a time or at once,
// with placeholders, codes, ID lists and conditions; the member records under a group; the node keys.
#include "../db/QtPrint.h"
#include "../users/AccountEnv.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSession.h"
#include "grid/mdlGridCache.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"

#include <gtest/gtest.h>

namespace {

// id|parent|code|name|order|hide
const char *const kGroupRows[] = {
    "1|0|00|所有|1|0", "6|0|06|Other|2|0", "7|0|07|Seven|3|0", "2|1|01|Tools|0|0",
    "3|1|02|Parts|1|0", "4|2|0101|Small|0|0", "5|2|0102|Hidden|1|1", "8|7|0701|Eight|0|0",
};

// Fixture that fills T_Grp from kGroupRows and names it in the tree tag, which is where the
// loaders take their table from. The rows give three top nodes (1, 6, 7) in OrderNo order, 2 and 3
// below 1, 4 and the hidden 5 below 2, and 8 below 7.
class GroupTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Grp (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code TEXT, "
                                            "Name TEXT, OrderNo INTEGER, RelKey TEXT, IsHide INTEGER)")));
        for (const char *r : kGroupRows) {
            const QStringList p = QString::fromUtf8(r).split(QLatin1Char('|'));
            // Bound values keep the names and codes as text; ParentID 0 marks a top row.
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (?,?,?,?,?,?)"),
                                 {p[0].toInt(), p[1].toInt(), p[2], p[3], p[4].toInt(), p[5].toInt()}));
        }
        tree.setTreeTag(QStringLiteral("T_Grp"));
    }

    // The tree as "key:text:tag" in position order; placeholders as "key+T".
    QStringList shape() const
    {
        QStringList out;
        for (int i = 1; i <= tree.nodeCount(); ++i) {
            QTreeWidgetItem *n = tree.nodeAt(i);
            const QString key = lw::KeyedTree::key(n);
            // Placeholder keys are the parent key plus \rT, as GetTmpNodeKey builds them; chopping
            // those two characters gives the parent key back.
            if (key.endsWith(QStringLiteral("\rT")))
                out << key.chopped(2) + QStringLiteral("+T");
            else
                out << key + QLatin1Char(':') + n->text(0) + QLatin1Char(':') + lw::KeyedTree::nodeTag(n).toString();
        }
        return out;
    }

    QStringList childKeys(const QString &key) const
    {
        QStringList out;
        // An unknown key gives null and so an empty list.
        QTreeWidgetItem *n = tree.node(key);
        for (int i = 0; n && i < n->childCount(); ++i)
            out << lw::KeyedTree::key(n->child(i));
        return out;
    }

    lwtest::AccountEnv env;
    lw::KeyedTree tree;
};

// NodeIdOfKey reads the ASCII digits before the first K. A placeholder key and a member key such
// as 12K345C both give group 12, while a key without digits, an empty key or one with a non-ASCII
// digit gives 0.
TEST_F(GroupTree, KeysAndTheirIds)
{
    EXPECT_EQ(mdlIndex::GroupNodeKey(12), QStringLiteral("12K"));
    EXPECT_EQ(mdlIndex::GetTmpNodeKey(QStringLiteral("12K")), QStringLiteral("12K\rT"));
    struct Case {
        QString key;
        int id;
    } cases[] = {
        {QStringLiteral("12K"), 12}, {QStringLiteral("12K\rT"), 12}, {QStringLiteral("12K345C"), 12},
        {QStringLiteral("K"), 0},    {QString(), 0},                 {QStringLiteral("٣K"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(mdlIndex::NodeIdOfKey(c.key), c.id);
    }
}

// LoadIndex on the top level loads every top row in OrderNo order, with text code|name while codes
// are on and tag 1; it adds a placeholder only under rows that have children, so 6K gets none. A
// non-zero parent id loads just that row, tagged 1 whatever its depth. An ID list filters top rows
// after trimming blanks and skipping empty entries, and junk in it logs and loads nothing.
TEST_F(GroupTree, TopLevelVariants)
{
    struct Case {
        const char *what;
        int parentId;
        QString idList;
        QStringList shape;
        bool logged;
    } cases[] = {
        {"whole top level with the child test", 0, QString(),
         {"1K:00|所有:1", "1K+T", "6K:06|Other:1", "7K:07|Seven:1", "7K+T"}, false},
        {"ID list", 0, QStringLiteral("1,7"), {"1K:00|所有:1", "1K+T", "7K:07|Seven:1", "7K+T"}, false},
        {"blanks and empty entries are passed over", 0, QStringLiteral(" 6 ,, 1 "),
         {"1K:00|所有:1", "1K+T", "6K:06|Other:1"}, false},
        {"single row ignores the ID list", 7, QStringLiteral("1"), {"7K:07|Seven:1", "7K+T"}, false},
        {"single row below the top", 2, QString(), {"2K:01|Tools:1", "2K+T"}, false},
        {"junk in the ID list", 0, QStringLiteral("4,,x"), {}, true},
        {"a list of only commas restricts to nothing", 0, QStringLiteral(",,"), {}, false},
        {"missing row", 99, QString(), {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree.removeAllNodes();
        const int logBefore = env.logLines().size();
        bool showCode = true;
        QString cond;
        // showCode is both in and out; T_Grp has a Code column, so it stays true.
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, c.parentId, showCode, c.idList, cond);
        EXPECT_EQ(shape(), c.shape);
        EXPECT_EQ(env.logLines().size() > logBefore, c.logged);
        EXPECT_TRUE(showCode);
        // Top-level nodes get selected image 0, while second-level nodes get 2 when expanded.
        EXPECT_EQ(tree.node(QStringLiteral("1K")) ? lw::KeyedTree::nodeSelectedImage(tree.node(QStringLiteral("1K"))) : 0, 0)
            << "top-level nodes have no selected image";
    }
}

// The top level is loaded, 1K is opened through the handler, and then 2K is opened with the case's
// condition, which must reach only 2K's children. Each expanded level's tag and selected image is
// its depth: 2 for 2K and 3 below it.
TEST_F(GroupTree, ExpandingLoadsOnceWithConditionsAndLevels)
{
    struct Case {
        const char *what;
        QString condition;
        QString trimmed;
        QString idList;
        QStringList childrenOf2;
        bool logged;
    } cases[] = {
        {"no condition", QString(), QString(), QString(), {"4K", "5K"}, false},
        {"And is put before", QStringLiteral("IsHide=0"), QStringLiteral("IsHide=0"), QString(), {"4K"}, false},
        {"leading and, any case, after blanks", QStringLiteral("  and IsHide=0 "), QStringLiteral("and IsHide=0"), QString(), {"4K"}, false},
        {"upper-case AND", QStringLiteral("AND IsHide=0"), QStringLiteral("AND IsHide=0"), QString(), {"4K"}, false},
        {"ID list on an expanded node", QString(), QString(), QStringLiteral("3,5,1,2"), {"5K"}, false},
        {"wrong condition", QStringLiteral("NoSuchColumn=1"), QStringLiteral("NoSuchColumn=1"), QString(), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tree.removeAllNodes();
        // Drops the previous case's handler, whose captured locals no longer exist.
        QObject::disconnect(&tree, &lw::KeyedTree::nodeExpand, nullptr, nullptr);
        QString cond = c.condition;
        int expansions = 0; // the notification reaches the handler once per opening
        QString noCond;
        // Captures by reference: cond, noCond, expansions and c live until the end of this
        // iteration, and the handler is disconnected at the start of the next.
        QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *item) {
            ++expansions;
            bool sc = false;
            // The condition under test applies to the second level only.
            QString &useCond = lw::KeyedTree::key(item) == QStringLiteral("2K") ? cond : noCond;
            mdlIndex::LoadIndex(&tree, gDbAdo, item, 0, sc, c.idList, useCond);
        });
        bool showCode = false;
        QString topCond;
        // With an ID list the top is restricted to 1, so the list filters only expanded levels:
        // 3,5,1,2 keeps 5 out of 2's children 4 and 5.
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, c.idList.isEmpty() ? QString() : QStringLiteral("1"), topCond);
        tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
        const int logBefore = env.logLines().size();
        QTreeWidgetItem *two = tree.node(QStringLiteral("2K"));
        ASSERT_TRUE(two);
        EXPECT_EQ(lw::KeyedTree::nodeTag(two).toInt(), 2);
        EXPECT_EQ(lw::KeyedTree::nodeSelectedImage(two), 2);
        tree.setNodeExpanded(two, true);
        // The condition comes back trimmed only: '  and IsHide=0 ' becomes 'and IsHide=0', and
        // IsHide=0 gets no And written back into it.
        EXPECT_EQ(cond, c.trimmed);
        EXPECT_EQ(childKeys(QStringLiteral("2K")), c.childrenOf2);
        EXPECT_EQ(env.logLines().size() > logBefore, c.logged);
        // One notification for 1K and one for 2K; the later LoadIndex call is direct.
        EXPECT_EQ(expansions, 2);
        // A failing condition logs and leaves 2K closed with no children, so expansion and tags
        // are checked only otherwise.
        if (!c.logged) {
            EXPECT_TRUE(two->isExpanded());
            for (const QString &k : c.childrenOf2)
                EXPECT_EQ(lw::KeyedTree::nodeTag(tree.node(k)).toInt(), 3);
        }
        // A second expansion after a collapse loads nothing more.
        tree.setNodeExpanded(two, false);
        const int count = tree.nodeCount();
        bool sc = false;
        mdlIndex::LoadIndex(&tree, gDbAdo, two, 0, sc, c.idList, cond);
        EXPECT_EQ(tree.nodeCount(), count);
    }
}

TEST_F(GroupTree, ChildrenAllFilteredOutStillOpenAndAddNothing)
{
    // Row 5 is hidden; the condition keeps hidden rows, so its only child (shown) is filtered out.
    bool showCode = false;
    QString cond = QStringLiteral("IsHide=1");
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 5, showCode, QString(), cond);
    EXPECT_EQ(shape(), QStringList{"5K:Hidden:1"});
    env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (9, 5, 'x', 'ShownChild', 0, 0)"));
    tree.removeAllNodes();
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 5, showCode, QString(), cond);
    // The child test ignores the condition: child 9 is shown and IsHide=1 would drop it, yet 5K
    // gets a placeholder.
    EXPECT_EQ(shape(), (QStringList{"5K:Hidden:1", "5K+T"}));
    mdlIndex::LoadIndex(&tree, gDbAdo, tree.node(QStringLiteral("5K")), 0, showCode, QString(), cond);
    // Opening 5K under the condition adds no child but still removes the placeholder.
    EXPECT_EQ(shape(), QStringList{"5K:Hidden:1"});
}

TEST_F(GroupTree, CodesClearedWhenMissingOrKeyTaken)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_NoCode (ID INTEGER PRIMARY KEY, ParentID INTEGER, Name TEXT, OrderNo INTEGER)")));
    env.exec(QStringLiteral("Insert Into T_NoCode Values (1, 0, 'A', 1), (2, 0, NULL, 2)"));
    lw::KeyedTree plain;
    plain.setTreeTag(QStringLiteral("T_NoCode"));
    bool showCode = true;
    QString cond;
    mdlIndex::LoadIndex(&plain, gDbAdo, nullptr, 0, showCode, QString(), cond);
    // T_NoCode has no Code column, so showCode is turned off and texts are names alone.
    EXPECT_FALSE(showCode);
    ASSERT_EQ(plain.nodeCount(), 2);
    EXPECT_EQ(plain.nodeAt(1)->text(0), QStringLiteral("A"));
    EXPECT_EQ(plain.nodeAt(2)->text(0), QString()) << "a null name reads as empty text";

    // A key already in the tree: that row is skipped, codes are switched off for the rest.
    tree.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("taken"));
    showCode = true;
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), cond);
    EXPECT_FALSE(showCode);
    // 1K keeps its text and gets no placeholder; 6K and 7K follow as names only, with 7K keeping
    // its placeholder.
    EXPECT_EQ(shape(), (QStringList{"1K:taken:", "6K:Other:1", "7K:Seven:1", "7K+T"}));
}

TEST_F(GroupTree, EmptyOrUnknownTables)
{
    env.exec(QStringLiteral("Delete From T_Grp"));
    bool showCode = true;
    QString cond;
    const int logBefore = env.logLines().size();
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), cond);
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(env.logLines().size(), logBefore);

    const struct {
        const char *what;
        QString tag;
    } cases[] = {{"unknown table", QStringLiteral("T_Nothing")}, {"not a name", QStringLiteral("T_Grp; Drop Table T_Grp")}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        tree.setTreeTag(c.tag);
        const int before = env.logLines().size();
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), cond);
        mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 0, showCode, QString());
        mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 0, showCode, QString());
        EXPECT_EQ(tree.nodeCount(), 0);
        // LoadIndex, LoadIndexEx and LoadIndexAll each log once for a table that does not exist or
        // a tag that is not a table name.
        EXPECT_EQ(env.logLines().size(), before + 3);
    }
    // T_Grp is still there after the tag that carried a second statement.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From T_Grp")), QStringLiteral("0"));
}

// LoadIndexEx tags nodes with row ids (0 on the top level) and writes code and name together
// without a bar. It adds a placeholder under every node it loads, even 6K, which has no children,
// and removes it when the node opens empty.
TEST_F(GroupTree, LoadIndexExAlwaysShowsAnExpander)
{
    QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *item) {
        bool sc = false;
        mdlIndex::LoadIndexEx(&tree, gDbAdo, item, 0, sc, QStringLiteral("4"));
    });
    bool showCode = true;
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 0, showCode, QStringLiteral("1,6"));
    EXPECT_EQ(shape(), (QStringList{"1K:00所有:0", "1K+T", "6K:06Other:0", "6K+T"}));
    tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
    EXPECT_EQ(childKeys(QStringLiteral("1K")), (QStringList{"2K", "3K"})) << "the ID list applies to the top only";
    EXPECT_EQ(lw::KeyedTree::nodeTag(tree.node(QStringLiteral("2K"))).toInt(), 2);
    // Group 3 has no children but still gets a placeholder.
    EXPECT_EQ(childKeys(QStringLiteral("3K")), QStringList{mdlIndex::GetTmpNodeKey(QStringLiteral("3K"))});
    tree.setNodeExpanded(tree.node(QStringLiteral("3K")), true);
    EXPECT_TRUE(childKeys(QStringLiteral("3K")).isEmpty()) << "a leaf loses its expander once opened";

    // Codes on a table without Code, or a key already present, end the loader through the log.
    tree.removeAllNodes();
    tree.addNode(nullptr, QStringLiteral("6K"), QStringLiteral("taken"));
    const int before = env.logLines().size();
    showCode = false;
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 0, showCode, QString());
    EXPECT_EQ(env.logLines().size(), before + 1);
    // The nodes are 6K, 1K and 1K's placeholder. Top rows come in OrderNo order, so 1 loads before
    // the collision at 6, and 7 is never reached.
    EXPECT_EQ(tree.nodeCount(), 3) << "1K and its placeholder were added before the collision";
}

// LoadIndexAll loads depth-first in OrderNo order with no placeholders. Top nodes carry code and
// name without a bar and tag 0, while lower nodes carry the name alone and their row id as tag.
// The ID list filters the top only, and hidden row 5 is included because no condition is given.
TEST_F(GroupTree, LoadIndexAllBuildsEverythingOnce)
{
    bool showCode = true;
    mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 0, showCode, QStringLiteral("1,7"));
    EXPECT_EQ(shape(), (QStringList{"1K:00所有:0", "2K:Tools:2", "4K:Small:4", "5K:Hidden:5", "3K:Parts:3",
                                    "7K:07Seven:0", "8K:Eight:8"}));

    // Below a given node; the node is opened.
    tree.removeAllNodes();
    showCode = false;
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 7, showCode, QString());
    QTreeWidgetItem *seven = tree.node(QStringLiteral("7K"));
    // The placeholder is removed by hand so only LoadIndexAll's children remain under 7K.
    tree.removeNode(tree.node(mdlIndex::GetTmpNodeKey(QStringLiteral("7K"))));
    mdlIndex::LoadIndexAll(&tree, gDbAdo, seven, 0, showCode, QString());
    EXPECT_EQ(childKeys(QStringLiteral("7K")), QStringList{"8K"});
    EXPECT_TRUE(seven->isExpanded());
}

// Row 10 loads as the root with tag 0, and 11 below it would bring 10 again. That branch stops
// with one log line, while 12 still loads.
TEST_F(GroupTree, ParentLoopEndsOnlyItsBranch)
{
    // 10 and 11 are each other's parent; 12 is 10's second child.
    env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values "
                            "(10, 11, 'a', 'Loop A', 0, 0), (11, 10, 'b', 'Loop B', 0, 0), (12, 10, 'c', 'Fine', 1, 0)"));
    bool showCode = false;
    const int before = env.logLines().size();
    mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 10, showCode, QString());
    EXPECT_EQ(shape(), (QStringList{"10K:Loop A:0", "11K:Loop B:11", "12K:Fine:12"}));
    EXPECT_EQ(env.logLines().size(), before + 1);
}

// LoadIndexChild adds a group's member rows under its node, in OrderNo order. Each key is the
// group key plus the row id plus C; the text is the name, or code|name[extra] with codes; the tag
// is the code. Each case calls it twice and expects no duplicates.
TEST_F(GroupTree, MemberRecordsUnderAGroup)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mem (ID INTEGER PRIMARY KEY, GroupID INTEGER, Code TEXT, Name TEXT, "
                                        "Spec TEXT, OrderNo INTEGER)")));
    env.exec(QStringLiteral("Insert Into T_Mem Values (345, 2, 'M1', 'Hammer', '2kg', 2), (346, 2, 'M2', 'Saw', NULL, 1), "
                            "(347, 3, 'M3', 'Bolt', 'M8', 1)"));
    bool showCode = false;
    // Loads 2K alone with its placeholder, which each case removes first.
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 2, showCode, QString());
    QTreeWidgetItem *two = tree.node(QStringLiteral("2K"));
    struct Case {
        const char *what;
        QString member;
        bool codes;
        QString extra;
        QStringList children; // key=text=tag
    } cases[] = {
        {"table by group, OrderNo", QStringLiteral("T_Mem"), false, QString(),
         {"2K346C=Saw=M2", "2K345C=Hammer=M1"}},
        {"with codes and an extra field", QStringLiteral("T_Mem"), true, QStringLiteral("Spec"),
         {"2K346C=M2|Saw[]=M2", "2K345C=M1|Hammer[2kg]=M1"}},
        {"complete query, whatever the group", QStringLiteral("select * from T_Mem Where ID = 347"), false, QString(),
         {"2K347C=Bolt=M3"}},
    };
    // A null extra field shows as [], as for Saw. A member argument that is a complete query is
    // run as given, so Bolt of group 3 appears under 2K.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = two->childCount() - 1; i >= 0; --i)
            tree.removeNode(two->child(i));
        // The second call must not add the same members again.
        for (int twice = 0; twice < 2; ++twice)
            mdlIndex::LoadIndexChild(&tree, gDbAdo, c.member, QStringLiteral("GroupID"), two, c.codes, QStringLiteral("Name"), c.extra);
        QStringList got;
        for (int i = 0; i < two->childCount(); ++i) {
            QTreeWidgetItem *n = two->child(i);
            got << lw::KeyedTree::key(n) + QLatin1Char('=') + n->text(0) + QLatin1Char('=') + lw::KeyedTree::nodeTag(n).toString();
        }
        EXPECT_EQ(got, c.children);
    }
    // Members first, then the sub-groups: the group loader removes the placeholder afterwards.
    for (int i = two->childCount() - 1; i >= 0; --i)
        tree.removeNode(two->child(i));
    tree.addNode(two, mdlIndex::GetTmpNodeKey(QStringLiteral("2K")), QString());
    // Members go in while 2K still holds a placeholder; LoadIndexEx then appends sub-groups 4 and
    // 5 after them and removes the placeholder.
    mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("T_Mem"), QStringLiteral("GroupID"), two, false, QStringLiteral("Name"));
    mdlIndex::LoadIndexEx(&tree, gDbAdo, two, 0, showCode, QString());
    EXPECT_EQ(childKeys(QStringLiteral("2K")), (QStringList{"2K346C", "2K345C", "4K", "5K"}));

    for (int i = two->childCount() - 1; i >= 0; --i)
        tree.removeNode(two->child(i));
    const int before = env.logLines().size();
    mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("T_Mem"), QStringLiteral("GroupID; Drop Table T_Mem"), two, false,
                             QStringLiteral("Name"));
    mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("T_Mem"), QStringLiteral("GroupID"), two, false, QStringLiteral("NoField"));
    // A group field that is not a column name and a name field that does not exist each log once.
    EXPECT_EQ(env.logLines().size(), before + 2);
    // A null group node is passed too; the test only requires the call to return.
    mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("T_Mem"), QStringLiteral("GroupID"), nullptr, false, QStringLiteral("Name"));
}

TEST_F(GroupTree, GoodsUnderAGroupFollowTheGoodsListOrder)
{
    // The goods list's sort columns (layout 4) decide the order of the goods under their group; without
    // any, the goods come by number.
    lwtest::TempDataDir dir;
    // A copy of kvcfg.sys from the build data becomes gDbSys, so layout 4 can be edited without
    // touching the file.
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    const auto savedSys = gDbSys;
    gDbSys = cfg;
    // Cleared here, before each case and at the end, so no layout read earlier carries into a
    // load.
    mdlGridEx::gGridDisps.clear();
    // Goods 11 to 13 are in group 2, numbered against both the name order and the code order; 14
    // is in group 3 and must not appear.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (11, 2, 'B-2', 'Zed'), (12, 2, 'C-3', 'Amy'), "
                                        "(13, 2, 'A-1', 'Max'), (14, 3, 'D-4', 'Bob')")));
    bool showCode = false;
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 2, showCode, QString());
    QTreeWidgetItem *two = tree.node(QStringLiteral("2K"));
    const struct {
        const char *what;
        const char *sortColumn; // the column of layout 4 that sorts, with its direction
        QStringList names;
    } cases[] = {
        {"by the name, descending", "Name|Desc", {"Zed", "Max", "Amy"}},
        {"by the code", "Code|Asc", {"Max", "Zed", "Amy"}},
        {"no sort column: by number", "", {"Zed", "Amy", "Max"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // SqlNo 0 on every column of layout 4 first, so only the case's column sorts.
        ASSERT_TRUE(cfg->ExecSql(QStringLiteral("Update GridDisp Set SqlNo=0 Where GridType=4")));
        const QStringList sort = QString::fromLatin1(c.sortColumn).split(QLatin1Char('|'));
        if (sort.size() == 2) {
            ASSERT_TRUE(cfg->ExecParams(QStringLiteral("Update GridDisp Set SqlNo=1, SortMode=? Where GridType=4 And [Key]=?"),
                                        {sort[1], sort[0]}));
        }
        mdlGridEx::gGridDisps.clear();
        for (int i = two->childCount() - 1; i >= 0; --i)
            tree.removeNode(two->child(i));
        mdlIndex::LoadIndexChild(&tree, gDbAdo, QStringLiteral("Pub_CJB"), QStringLiteral("GroupID"), two, false, QStringLiteral("Name"));
        QStringList got;
        for (int i = 0; i < two->childCount(); ++i)
            got << two->child(i)->text(0);
        // Traced: Name Desc gives Zed, Max, Amy. Code Asc orders A-1, B-2, C-3 into Max, Zed, Amy.
        // Without a sort column, ids 11, 12, 13 give Zed, Amy, Max.
        EXPECT_EQ(got, c.names);
    }
    mdlGridEx::gGridDisps.clear();
    // Restores the database the fixture had as gDbSys.
    gDbSys = savedSys;
}

} // namespace

// ---- helpers around the loaders ----

namespace {

// GroupTree with a level-by-level expand handler wired in SetUp, using no ID list and no
// condition; loadTop loads the top level with codes on.
class TreeHelpers : public GroupTree {
protected:
    void SetUp() override
    {
        GroupTree::SetUp();
        // Level loading from the expand notification, as every window with a group tree wires it.
        QObject::connect(&tree, &lw::KeyedTree::nodeExpand, [this](QTreeWidgetItem *item) {
            bool sc = false;
            QString cond;
            mdlIndex::LoadIndex(&tree, gDbAdo, item, 0, sc, QString(), cond);
        });
    }
    void loadTop(const QString &idList = QString())
    {
        bool sc = true;
        QString cond;
        mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, sc, idList, cond);
    }
};

TEST_F(TreeHelpers, ExpandCollapseAndClearWholeTrees)
{
    mdlIndex::ExpandNode(&tree); // empty: nothing happens
    EXPECT_EQ(tree.nodeCount(), 0);

    bool sc = false;
    QString cond;
    mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 1, sc, QString(), cond); // the root and its placeholder
    ASSERT_EQ(tree.nodeCount(), 2);
    mdlIndex::ExpandNode(&tree);
    // The root opened, then its first child (now at position 2); nothing below that.
    EXPECT_EQ(childKeys(QStringLiteral("1K")), (QStringList{"2K", "3K"}));
    EXPECT_EQ(childKeys(QStringLiteral("2K")), (QStringList{"4K", "5K"}));
    EXPECT_TRUE(tree.node(QStringLiteral("2K"))->isExpanded());
    EXPECT_FALSE(tree.node(QStringLiteral("4K"))->isExpanded());

    mdlIndex::ColapseNode(&tree);
    EXPECT_FALSE(tree.node(QStringLiteral("1K"))->isExpanded());
    EXPECT_FALSE(tree.node(QStringLiteral("2K"))->isExpanded());
    mdlIndex::RemoveAllNodes(&tree);
    EXPECT_EQ(tree.nodeCount(), 0);
}

// GetSelectNodeIndex lists checked ids in tree position order, depth first, giving 1,2,4,5,3,6,7,8
// for all. Mode names ignore case, unsel inverts, and an unknown mode changes nothing.
// SetSelectNodeIndex does not trim, so ' 5' and '6K' match no node.
TEST_F(TreeHelpers, CheckBoxesAndIdLists)
{
    tree.setCheckBoxes(true);
    bool sc = false;
    mdlIndex::LoadIndexAll(&tree, gDbAdo, nullptr, 0, sc, QString());
    struct Case {
        const char *what;
        QString setList;   // applied after clearing everything, unless empty
        QString mode;      // SelectTree afterwards, unless empty
        QString checked;
    } cases[] = {
        {"3 and 5, in position order", QStringLiteral("3,5"), QString(), QStringLiteral("5,3")},
        {"a blank after the comma keeps 5 out", QStringLiteral("3, 5"), QString(), QStringLiteral("3")},
        {"none", QString(), QString(), QString()},
        {"select all in capitals", QString(), QStringLiteral("SELALL"), QStringLiteral("1,2,4,5,3,6,7,8")},
        {"invert", QStringLiteral("1,4"), QStringLiteral("unsel"), QStringLiteral("2,5,3,6,7,8")},
        {"unknown mode changes nothing", QStringLiteral("6"), QStringLiteral("all"), QStringLiteral("6")},
        {"junk is no ID", QStringLiteral("x,,6K"), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mdlIndex::SelectTree(&tree, QStringLiteral("UnSelAll"));
        if (!c.setList.isEmpty())
            mdlIndex::SetSelectNodeIndex(&tree, c.setList);
        if (!c.mode.isEmpty())
            mdlIndex::SelectTree(&tree, c.mode);
        EXPECT_EQ(mdlIndex::GetSelectNodeIndex(&tree), c.checked);
    }
    // Setting never unchecks.
    mdlIndex::SelectTree(&tree, QStringLiteral("unselall"));
    tree.setChecked(tree.node(QStringLiteral("4K")), true);
    mdlIndex::SetSelectNodeIndex(&tree, QStringLiteral("3,5"));
    EXPECT_EQ(mdlIndex::GetSelectNodeIndex(&tree), QStringLiteral("4,5,3"));
}

// GetNodeChildIndexS lists each node's ids after those of its descendants, ending with the node
// itself. With 1K and 2K open, 1K gives 4,5,2,3,1; the leaf 6K gives 6, and a null node gives 0.
TEST_F(TreeHelpers, NodeAndEverythingBelow)
{
    loadTop();
    EXPECT_EQ(mdlIndex::GetNodeChildIndexS(tree.node(QStringLiteral("1K"))), QStringLiteral("1,1"))
        << "not loaded yet: the placeholder gives the group's ID";
    tree.setNodeExpanded(tree.node(QStringLiteral("1K")), true);
    tree.setNodeExpanded(tree.node(QStringLiteral("2K")), true);
    EXPECT_EQ(mdlIndex::GetNodeChildIndexS(tree.node(QStringLiteral("1K"))), QStringLiteral("4,5,2,3,1"));
    EXPECT_EQ(mdlIndex::GetNodeChildIndexS(tree.node(QStringLiteral("6K"))), QStringLiteral("6"));
    EXPECT_EQ(mdlIndex::GetNodeChildIndexS(nullptr), QStringLiteral("0"));
}

// GetParentIDList lists a row's ancestors nearest first, without the row itself: 9 gives 4,2,1,
// and a top row or a missing one gives nothing. On a loop it logs and returns what it had before
// the repeat: 20 gives 21,22, and 23, its own parent, gives nothing. An unknown table or a tag
// that is not a name gives nothing, without a log line.
TEST_F(TreeHelpers, AncestorsAndLoops)
{
    env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values "
                            "(9, 4, 'x', 'Fourth', 0, 0), (20, 21, 'a', 'Loop A', 0, 0), (21, 22, 'b', 'Loop B', 0, 0), "
                            "(22, 20, 'c', 'Loop C', 0, 0), (23, 23, 'd', 'Own parent', 0, 0)"));
    struct Case {
        int id;
        const char *table;
        QString chain;
        bool logged;
    } cases[] = {
        {9, "T_Grp", QStringLiteral("4,2,1"), false}, {2, "T_Grp", QStringLiteral("1"), false},
        {1, "T_Grp", QString(), false},               {99, "T_Grp", QString(), false},
        {20, "T_Grp", QStringLiteral("21,22"), true}, {23, "T_Grp", QString(), true},
        {9, "T_Nothing", QString(), false},            {9, "T_Grp Where 1=1;", QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.table);
        const int before = env.logLines().size();
        EXPECT_EQ(mdlIndex::GetParentIDList(gDbAdo, c.id, QString::fromLatin1(c.table)), c.chain);
        EXPECT_EQ(env.logLines().size() > before, c.logged);
    }
    QString name = QStringLiteral("kept");
    // GetParentIDName returns the parent id and writes the row's own name. For a missing row it
    // returns nullopt and leaves name untouched.
    EXPECT_EQ(mdlIndex::GetParentIDName(gDbAdo, 99, QStringLiteral("T_Grp"), &name), std::nullopt);
    EXPECT_EQ(name, QStringLiteral("kept"));
    EXPECT_EQ(mdlIndex::GetParentIDName(gDbAdo, 9, QStringLiteral("T_Grp"), &name), std::optional<int>(4));
    EXPECT_EQ(name, QStringLiteral("Fourth"));
}

// FindNode searches loaded nodes only. FindNodeByDB opens 9's ancestors from the top through the
// expand handler, then makes 9 current and selected. The levels it opens come without codes, so 2K
// reads Tools while 1K keeps 00|所有, and 9's tag is its depth, 4.
TEST_F(TreeHelpers, FindNodeLoadsAncestorsFromTheTop)
{
    env.exec(QStringLiteral("Insert Into T_Grp (ID, ParentID, Code, Name, OrderNo, IsHide) Values (9, 4, 'x', 'Fourth', 0, 0)"));
    loadTop();
    EXPECT_EQ(mdlIndex::FindNode(&tree, 9), nullptr);
    QTreeWidgetItem *nine = mdlIndex::FindNodeByDB(gDbAdo, &tree, 9, QString(), 0);
    ASSERT_TRUE(nine);
    EXPECT_EQ(lw::KeyedTree::key(nine), QStringLiteral("9K"));
    EXPECT_EQ(tree.currentItem(), nine);
    EXPECT_TRUE(nine->isSelected());
    EXPECT_EQ(tree.node(QStringLiteral("2K"))->text(0), QStringLiteral("Tools")) << "loaded without codes";
    EXPECT_EQ(tree.node(QStringLiteral("1K"))->text(0), QStringLiteral("00|所有"));
    EXPECT_EQ(lw::KeyedTree::nodeTag(nine).toInt(), 4);

    // A condition given to the search applies to the levels it loads.
    tree.removeAllNodes();
    loadTop();
    // Row 5 is hidden, so IsHide=0 keeps it out of the levels loaded and it is not found.
    EXPECT_EQ(mdlIndex::FindNodeByDB(gDbAdo, &tree, 5, QStringLiteral("IsHide=0"), 0), nullptr);

    // An ancestor filtered out of the top level: nothing is loaded.
    tree.removeAllNodes();
    loadTop(QStringLiteral("6,7"));
    const int count = tree.nodeCount();
    EXPECT_EQ(mdlIndex::FindNodeByDB(gDbAdo, &tree, 4, QString(), 1), nullptr);
    EXPECT_EQ(tree.nodeCount(), count);

    // Loader mode 1 opens the ancestors with LoadIndexEx (row IDs in the tags).
    tree.removeAllNodes();
    bool sc = false;
    mdlIndex::LoadIndexEx(&tree, gDbAdo, nullptr, 0, sc, QString());
    // Without the handler, the levels opened must come from FindNodeByDB itself in mode 1.
    QObject::disconnect(&tree, &lw::KeyedTree::nodeExpand, nullptr, nullptr);
    QTreeWidgetItem *four = mdlIndex::FindNodeByDB(gDbAdo, &tree, 4, QString(), 1);
    ASSERT_TRUE(four);
    EXPECT_EQ(lw::KeyedTree::nodeTag(four).toInt(), 4);
}

// GetDftDeptID gives the id of the Sys_UGroup row named gCurUserDept, but only while gUseDftDept
// is 1. An unknown name or one with an apostrophe gives nullopt. 财务部 is row 3 among AccountEnv's
// departments.
TEST_F(TreeHelpers, DefaultDepartment)
{
    gCurUserDept = QStringLiteral("财务部");
    struct Case {
        int useDftDept;
        QString dept;
        std::optional<int> id;
    } cases[] = {
        {0, QStringLiteral("财务部"), std::nullopt},
        {1, QStringLiteral("财务部"), 3},
        {1, QStringLiteral("没有"), std::nullopt},
        {1, QStringLiteral("O'Brien"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dept.toStdString());
        gUseDftDept = c.useDftDept;
        gCurUserDept = c.dept;
        EXPECT_EQ(mdlIndex::GetDftDeptID(QStringLiteral("Sys_UGroup")), c.id);
    }
    // Globals restored for the tests that follow.
    gUseDftDept = 0;
    gCurUserDept.clear();
}

} // namespace
