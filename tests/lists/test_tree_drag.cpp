// The drag-over rule of a group tree: from a record grid, from the tree itself, from elsewhere, and
// before any drag has started.
#include "../db/QtPrint.h"

#include "lists/mdlIndexTreeDrag.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Levels as LoadIndex tags them: 0K and 1K at the top, then 2K .. 5K one below the other, 6K beside 2K.
struct DragFixture {
    // The tree is sized, shown and given processed events so its items have laid-out rectangles;
    // pointOf aims each drag at the centre of one of them.
    DragFixture()
    {
        tree.resize(300, 400);
        // The tag set here is the level the drag rule reads; expandAll makes every node visible,
        // down to 5K four levels below 1K.
        auto add = [this](QTreeWidgetItem *parent, const char *key, int level) {
            QTreeWidgetItem *n = tree.addNode(parent, QString::fromLatin1(key), QString::fromLatin1(key));
            lw::KeyedTree::setNodeTag(n, level);
            return n;
        };
        add(nullptr, "0K", 1);
        QTreeWidgetItem *one = add(nullptr, "1K", 1);
        QTreeWidgetItem *two = add(one, "2K", 2);
        QTreeWidgetItem *three = add(two, "3K", 3);
        QTreeWidgetItem *four = add(three, "4K", 4);
        add(four, "5K", 5);
        add(one, "6K", 2);
        tree.expandAll();
        tree.show();
        QApplication::processEvents();
    }
    QPointF pointOf(const char *key)
    {
        if (!key)
            return QPointF(150, 390); // below the last node
        return tree.visualItemRect(tree.node(QString::fromLatin1(key))).center();
    }
    lw::KeyedTree tree;
};

} // namespace

// Each case sets the drag source and the selected node, resets the drop highlight to 1K and primes
// effect with 9, so a case expecting 9 and highlight 1K shows that the call changed neither. An
// expected effect of 2 comes with the target highlighted, and 0 with no highlight.
TEST(TreeDrag, RuleTable)
{
    DragFixture f;
    lw::ui::FlexGrid grid;
    grid.setRows(5);
    // Row 0 becomes the grid's fixed row, which the GridFixedRow case drags from.
    grid.setFixedRows(1);
    QLabel elsewhere;
    enum Source { None, Grid, GridFixedRow, Tree, Other };
    struct Case {
        const char *what;
        Source source;
        const char *selected;
        const char *target; // nullptr: empty space
        int effect;         // 9: unchanged
        const char *highlight;
    } cases[] = {
        {"no drag yet: nothing changes", None, "6K", "2K", 9, "1K"},
        {"no drag yet, empty space: nothing changes", None, "6K", nullptr, 9, "1K"},
        {"grid row onto a group", Grid, "6K", "2K", 2, "2K"},
        {"grid row onto group 0", Grid, "6K", "0K", 0, nullptr},
        {"grid's fixed row", GridFixedRow, "6K", "2K", 0, nullptr},
        {"grid row onto empty space", Grid, "6K", nullptr, 0, nullptr},
        {"grid row onto the selected node", Grid, "2K", "2K", 0, nullptr},
        {"group onto level 4", Tree, "6K", "4K", 2, "4K"},
        {"group onto level 5: a sixth level", Tree, "6K", "5K", 0, nullptr},
        {"group into its own subtree", Tree, "2K", "3K", 0, nullptr},
        {"group deep into its own subtree", Tree, "2K", "4K", 0, nullptr},
        {"group onto its parent", Tree, "3K", "2K", 2, "2K"},
        {"group onto a sibling's branch", Tree, "6K", "3K", 2, "3K"},
        {"group onto group 0", Tree, "6K", "0K", 2, "0K"},
        {"anything else", Other, "6K", "2K", 0, nullptr},
    };
    // 6K onto 4K is accepted but onto 5K refused, since the group would land at level 6. Grid rows
    // may not go onto 0K, while groups dragged within the tree may.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        switch (c.source) {
        case None: mdlIndex::gDragSource = nullptr; break;
        case Grid: grid.setRow(2); mdlIndex::gDragSource = &grid; break;
        case GridFixedRow: grid.setRow(0); mdlIndex::gDragSource = &grid; break;
        case Tree: mdlIndex::gDragSource = &f.tree; break;
        case Other: mdlIndex::gDragSource = &elsewhere; break;
        }
        f.tree.setCurrentItem(f.tree.node(QString::fromLatin1(c.selected)));
        f.tree.setDropHighlight(f.tree.node(QStringLiteral("1K")));
        int effect = 9;
        const QPointF p = f.pointOf(c.target);
        // The target's centre, or the empty-space point, is passed as float coordinates.
        mdlIndex::IndexDragOver(&f.tree, float(p.x()), float(p.y()), effect);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(lw::KeyedTree::key(f.tree.dropHighlight()), c.highlight ? QString::fromLatin1(c.highlight) : QString());
    }
    // A destroyed source no longer counts as one.
    {
        // gDragSource lets go of an object once it is destroyed, as isNull shows right after the
        // delete.
        auto *gone = new QLabel;
        mdlIndex::gDragSource = gone;
        delete gone;
    }
    EXPECT_TRUE(mdlIndex::gDragSource.isNull());
    // Cleared so nothing that runs later sees this test's drag source.
    mdlIndex::gDragSource = nullptr;
}
