// The keyed tree control: keys, positions, tags, images, check boxes, re-keying, subtree removal,
// the expand notification from code and from Qt, and the drop highlight.
#include "platform/ui/KeyedTree.h"

#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Positions run from 1 to nodeCount, so the loop lists every key in position order.
QStringList keysByPosition(const lw::KeyedTree &t)
{
    QStringList out;
    for (int i = 1; i <= t.nodeCount(); ++i)
        out << lw::KeyedTree::key(t.nodeAt(i));
    return out;
}

// Only direct children, in their order under the item.
QStringList childKeys(QTreeWidgetItem *item)
{
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << lw::KeyedTree::key(item->child(i));
    return out;
}

} // namespace

TEST(KeyedTree, KeysArePositionsAndUniqueExactly)
{
    lw::KeyedTree t;
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("所有"), 1);
    ASSERT_TRUE(a);
    QTreeWidgetItem *b = t.addNode(a, QStringLiteral("2K"), QStringLiteral("B"), 1, 2);
    QTreeWidgetItem *c = t.addNode(a, QStringLiteral("3K"), QStringLiteral("C"));
    ASSERT_TRUE(b && c);
    struct Case {
        const char *what;
        QString key;
        bool added;
    } cases[] = {
        {"duplicate key", QStringLiteral("2K"), false},
        {"empty key", QString(), false},
        {"differs in case only", QStringLiteral("2k"), true},
        {"key with a carriage return", QStringLiteral("2K\rT"), true},
    };
    for (const Case &c2 : cases) {
        SCOPED_TRACE(c2.what);
        const int before = t.nodeCount();
        QTreeWidgetItem *n = t.addNode(b, c2.key, QStringLiteral("x"));
        EXPECT_EQ(n != nullptr, c2.added);
        EXPECT_EQ(t.nodeCount(), before + (c2.added ? 1 : 0));
    }
    EXPECT_EQ(t.node(QStringLiteral("2K")), b);
    EXPECT_FALSE(t.containsKey(QStringLiteral("2K ")));
    // Positions follow insertion order, not tree order. The children of b (2k, 2K\rT) come after
    // 3K even though b precedes c, which is why c is at position 3.
    EXPECT_EQ(keysByPosition(t), (QStringList{"1K", "2K", "3K", "2k", "2K\rT"}));
    EXPECT_EQ(t.positionOf(c), 3);
    // Positions outside 1..nodeCount (here 0 and 6, with five nodes) give nullptr.
    EXPECT_EQ(t.nodeAt(0), nullptr);
    EXPECT_EQ(t.nodeAt(6), nullptr);
}

TEST(KeyedTree, InsertBeforeAfterAndRemoveSubtreeClosesTheGap)
{
    lw::KeyedTree t;
    QTreeWidgetItem *root = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("root"));
    QTreeWidgetItem *b = t.addNode(root, QStringLiteral("2K"), QStringLiteral("b"));
    t.addNode(b, QStringLiteral("4K"), QStringLiteral("d"));
    t.addNode(b, QStringLiteral("5K"), QStringLiteral("e"));
    // Before and After insert a sibling of b under root, not a child of b.
    t.addNode(b, lw::KeyedTree::Relation::Before, QStringLiteral("6K"), QStringLiteral("before b"));
    t.addNode(b, lw::KeyedTree::Relation::After, QStringLiteral("7K"), QStringLiteral("after b"));
    // After on a top-level node adds another top-level node.
    t.addNode(root, lw::KeyedTree::Relation::After, QStringLiteral("8K"), QStringLiteral("second root"));
    EXPECT_EQ(childKeys(root), (QStringList{"6K", "2K", "7K"}));
    EXPECT_EQ(t.topLevelItemCount(), 2);
    EXPECT_EQ(t.topLevelItem(1), t.node(QStringLiteral("8K")));

    t.setDropHighlight(t.node(QStringLiteral("4K")));
    // Removing b also drops its children 4K and 5K. Positions close up, and a drop highlight on a
    // removed descendant is cleared.
    t.removeNode(b);
    EXPECT_EQ(keysByPosition(t), (QStringList{"1K", "6K", "7K", "8K"}));
    EXPECT_FALSE(t.containsKey(QStringLiteral("4K")));
    EXPECT_EQ(t.dropHighlight(), nullptr);
    // The key of a removed node is free again.
    EXPECT_TRUE(t.addNode(root, QStringLiteral("2K"), QStringLiteral("again")));

    t.removeAllNodes();
    EXPECT_EQ(t.nodeCount(), 0);
    EXPECT_EQ(t.topLevelItemCount(), 0);
    EXPECT_FALSE(t.containsKey(QStringLiteral("1K")));
}

TEST(KeyedTree, RekeyTagsAndImages)
{
    lw::KeyedTree t;
    t.setTreeTag(QStringLiteral("Sys_UGroup"));
    QPixmap red(16, 16), blue(16, 16);
    red.fill(Qt::red);
    blue.fill(Qt::blue);
    t.setImageList({QIcon(red), QIcon(blue)});
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("a"), 1, 2);
    QTreeWidgetItem *b = t.addNode(a, QStringLiteral("2K"), QStringLiteral("b"), 3);
    lw::KeyedTree::setNodeTag(a, 7);
    EXPECT_EQ(lw::KeyedTree::nodeTag(a).toInt(), 7);
    EXPECT_FALSE(lw::KeyedTree::nodeTag(b).isValid());
    EXPECT_EQ(t.treeTag().toString(), QStringLiteral("Sys_UGroup"));
    EXPECT_FALSE(a->icon(0).isNull());
    EXPECT_TRUE(b->icon(0).isNull()) << "an index past the image list shows no icon";
    EXPECT_EQ(lw::KeyedTree::nodeSelectedImage(a), 2);

    // Re-keying to a key in use fails and keeps the old key.
    EXPECT_FALSE(t.rekey(b, QStringLiteral("1K")));
    EXPECT_EQ(lw::KeyedTree::key(b), QStringLiteral("2K"));
    EXPECT_TRUE(t.rekey(b, QStringLiteral("9K")));
    EXPECT_EQ(t.node(QStringLiteral("9K")), b);
    EXPECT_FALSE(t.containsKey(QStringLiteral("2K")));
    EXPECT_EQ(t.positionOf(b), 2) << "re-keying keeps the position";
}

TEST(KeyedTree, CheckBoxesDoNotPropagate)
{
    lw::KeyedTree t;
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("a"));
    QTreeWidgetItem *b = t.addNode(a, QStringLiteral("2K"), QStringLiteral("b"));
    EXPECT_FALSE(lw::KeyedTree::isChecked(a));
    // Check boxes are switched on after b exists; only c is checked for the checkable flag.
    t.setCheckBoxes(true);
    QTreeWidgetItem *c = t.addNode(a, QStringLiteral("3K"), QStringLiteral("c"));
    EXPECT_TRUE(c->flags() & Qt::ItemIsUserCheckable);
    // Checking or unchecking a parent leaves its children as they are, so b stays checked after a
    // is cleared.
    t.setChecked(a, true);
    EXPECT_TRUE(lw::KeyedTree::isChecked(a));
    EXPECT_FALSE(lw::KeyedTree::isChecked(b));
    EXPECT_FALSE(lw::KeyedTree::isChecked(c));
    t.setChecked(b, true);
    t.setChecked(c, true);
    t.setChecked(a, false);
    EXPECT_FALSE(lw::KeyedTree::isChecked(a));
    EXPECT_TRUE(lw::KeyedTree::isChecked(b));
}

TEST(KeyedTree, ExpandFromCodeRaisesTheNotificationOnceBeforeOpening)
{
    lw::KeyedTree t;
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("a"));
    // A placeholder child with an empty text makes a expandable, so a loader can fill it on
    // demand.
    t.addNode(a, QStringLiteral("1K\rT"), QString());
    int raised = 0;
    bool openWhenRaised = true;
    QObject::connect(&t, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *item) {
        ++raised;
        openWhenRaised = item->isExpanded();
        // A loader replaces the placeholder and sets the node expanded itself: no second notification.
        t.removeNode(t.node(QStringLiteral("1K\rT")));
        t.addNode(item, QStringLiteral("2K"), QStringLiteral("b"));
        // Expanding from inside the handler must not raise the notification again, so raised stays
        // 1.
        t.setNodeExpanded(item, true);
    });
    t.setNodeExpanded(a, true);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(openWhenRaised);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(childKeys(a), QStringList{"2K"});
    t.setNodeExpanded(a, true);
    EXPECT_EQ(raised, 1) << "an open node is not opened again";

    // Qt's own expansion (a click) is forwarded as well.
    t.setNodeExpanded(a, false);
    EXPECT_FALSE(a->isExpanded());
    QTreeWidgetItem *b = t.node(QStringLiteral("2K"));
    t.addNode(b, QStringLiteral("3K"), QStringLiteral("c"));
    int rawRaised = 0;
    // The loader handler is removed before Qt's expansion, so it does not run a second time
    // against a placeholder that is already gone.
    QObject::disconnect(&t, &lw::KeyedTree::nodeExpand, nullptr, nullptr);
    QObject::connect(&t, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *) { ++rawRaised; });
    // QTreeWidget's own expandItem, standing in for a click, is expected to raise the notification
    // once.
    t.expandItem(a);
    EXPECT_EQ(rawRaised, 1);
}

TEST(KeyedTree, HandlerThatRemovesTheNodeIsSafe)
{
    lw::KeyedTree t;
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("a"));
    t.addNode(a, QStringLiteral("2K"), QStringLiteral("b"));
    // The handler deletes the very node being expanded, so setNodeExpanded must not touch it
    // afterwards. Both nodes go, leaving the count at 0.
    QObject::connect(&t, &lw::KeyedTree::nodeExpand, [&](QTreeWidgetItem *item) { t.removeNode(item); });
    t.setNodeExpanded(a, true);
    EXPECT_EQ(t.nodeCount(), 0);
}

TEST(KeyedTree, DropHighlightFollowsTheLastNode)
{
    lw::KeyedTree t;
    QTreeWidgetItem *a = t.addNode(nullptr, QStringLiteral("1K"), QStringLiteral("a"));
    QTreeWidgetItem *b = t.addNode(a, QStringLiteral("2K"), QStringLiteral("b"));
    // The highlight is a background on column 0. Moving it clears it from the previous node, and
    // nullptr clears it everywhere.
    t.setDropHighlight(a);
    EXPECT_EQ(t.dropHighlight(), a);
    EXPECT_TRUE(a->data(0, Qt::BackgroundRole).isValid());
    t.setDropHighlight(b);
    EXPECT_FALSE(a->data(0, Qt::BackgroundRole).isValid());
    EXPECT_TRUE(b->data(0, Qt::BackgroundRole).isValid());
    t.setDropHighlight(nullptr);
    EXPECT_EQ(t.dropHighlight(), nullptr);
    EXPECT_FALSE(b->data(0, Qt::BackgroundRole).isValid());
}
