/*
 * Decides, while something is dragged over a group tree, whether the node under the pointer may
 * take the drop. IndexDragOver finds that node and asks dropAllowed. dropAllowed reads the drag
 * source from gDragSource and compares level tags up the tree. IndexDragOver then sets the effect
 * and the highlight, or leaves both alone while no drag source has been recorded.
 */
#include "lists/mdlIndexTreeDrag.h"

#include "core/mdlFile.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <cmath>

namespace mdlIndex {

QPointer<QWidget> gDragSource;

namespace {

// A node's level is the integer in its tag; a tag that is not a number counts as level 0.
int dragNodeLevel(const QTreeWidgetItem *node)
{
    return lw::KeyedTree::nodeTag(node).toInt();
}

// Returns whether the drop is allowed and sets *decided to whether a drag source exists. A false
// return with *decided true means refused; with *decided false the caller changes nothing.
bool dropAllowed(lw::KeyedTree *tree, QTreeWidgetItem *target, bool *decided)
{
    // Until some control has started a drag nothing is decided here.
    QWidget *source = gDragSource.data();
    *decided = source != nullptr;
    if (!target)
        return false;
    QTreeWidgetItem *selected = tree->currentItem();
    if (selected && lw::KeyedTree::key(target) == lw::KeyedTree::key(selected))
        return false;
    if (!source)
        return false;
    if (auto *grid = qobject_cast<lw::ui::FlexGrid *>(source)) {
        if (lw::KeyedTree::key(target) == QLatin1String("0K"))
            return false;
        return grid->row() >= grid->fixedRows();
    }
    if (source == tree) {
        if (dragNodeLevel(target) + 1 > kMaxGroupLevel)
            return false;
        // Only a target deeper than the dragged node can lie inside it. Walk up from the target to
        // the ancestor on the dragged node's level; if that ancestor is the dragged node, the
        // target is in its subtree. Example: dragged at level 2, target at level 4, whose level-2
        // ancestor is the dragged node, so the drop is refused.
        if (selected && dragNodeLevel(selected) < dragNodeLevel(target)) {
            QTreeWidgetItem *up = target;
            while (up && dragNodeLevel(up) != dragNodeLevel(selected))
                up = up->parent();
            if (up == selected)
                return false;
        }
        return true;
    }
    return false;
}

} // namespace

void IndexDragOver(lw::KeyedTree *tree, float x, float y, int &effect)
{
    if (!tree)
        return;
    try {
        // The event gives float viewport coordinates; rounding them (10.6 becomes 11) picks the
        // item under the pixel.
        QTreeWidgetItem *target = tree->itemAt(QPoint(int(std::lround(x)), int(std::lround(y))));
        bool decided = true;
        const bool allowed = dropAllowed(tree, target, &decided);
        // With no drag source, the effect keeps the value the event gave it and the highlight
        // stays as it was.
        if (!decided)
            return;
        if (allowed) {
            effect = kDropEffectMove;
            tree->setDropHighlight(target);
        } else {
            effect = kDropEffectNone;
            tree->setDropHighlight(nullptr);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexDragOver"), QString(), QString::fromUtf8(e.what()));
    }
}

} // namespace mdlIndex
