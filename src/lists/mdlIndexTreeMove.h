#pragma once
// mdlIndex, reordering groups from their tree: one place up or down among the siblings (OrderNo of the
// siblings renumbered: 1, 2, 3 ... at the top level, 0, 1, 2 ... below it) and one level out or in
// (ParentID of the moved group rewritten; OrderNo and RelKey kept). The moved group takes its loaded
// sub-groups, member records and, when its sub-groups are not loaded yet, its placeholder along, so it
// still loads them when opened. Group "0K" never moves.
//
// Every move writes its statements in one transaction with bound values, and the tree changes only after
// the commit: a refused statement leaves the table and the tree as they were. Moves need operation 3
// (modify) of command 1034 and show the standard warning otherwise.
//
// Threading: UI thread only. Errors: nothing throws; a failure (no neighbour to move past, a refused
// statement) writes one line to the error log (module "mdlIndex", the operation's name) and changes nothing.
#include <memory>

class Quarrydb11;
class QTreeWidgetItem;

namespace lw {
class KeyedTree;
}

namespace mdlIndex {

// Writes OrderNo of the node and its sibling groups in tree order (member and placeholder nodes are not
// groups and are passed over); one transaction. False when it could not be written.
bool IndexRefreshOrderNo(lw::KeyedTree *tree, QTreeWidgetItem *node, const std::shared_ptr<Quarrydb11> &db);
// direction <= 0: one place up; > 0: one place down.
void IndexMove(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int direction);
// direction > 0: one level out (next sibling of its parent); <= 0: one level in (last child of its previous
// sibling).
void IndexMoveLevel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int direction);
// A copy of the source and its subtree as the new parent's last child, under temporary keys (key + "M");
// tags are the new parent's + 1. Returns the copy, nullptr when it could not be added.
QTreeWidgetItem *IndexCopyNode(QTreeWidgetItem *source, QTreeWidgetItem *newParent, lw::KeyedTree *tree);
// Gives the node and its subtree back their keys (the temporary "M" removed: 12KM -> 12K).
void IndexRestoreKey(QTreeWidgetItem *node);

} // namespace mdlIndex
