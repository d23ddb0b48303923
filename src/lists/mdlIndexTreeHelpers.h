#pragma once
// mdlIndex, around the group-tree loaders: expanding, collapsing and clearing a whole tree; the check boxes
// of all nodes and the list of checked IDs; the IDs of a node and everything below it; a row's ancestors in
// its group table; finding a row's node, loading its ancestors first when the tree is loaded level by level;
// and the default department of the current user.
//
// Node IDs follow the key rule of mdlIndexTree.h. Expanding from here raises the tree's expand notification,
// so the caller's handler loads the children; the helpers rely on the loaders' placeholder test, so nothing
// is loaded twice.
//
// Threading: UI thread only. Errors: nothing throws. GetParentIDList reads the table's parent links once and
// stops, with a line in the error log, at an ID met twice (a damaged chain that loops), so damaged data never
// hangs the program. A failing query gives no value (GetParentIDName, GetDftDeptID) or the chain read so far.
#include <QString>

#include <memory>
#include <optional>

class Quarrydb11;
class QTreeWidgetItem;

namespace lw {
class KeyedTree;
}

namespace mdlIndex {

// Expands the nodes at positions 1..N, N being the count at the start; children loaded meanwhile are added
// after N and are left closed.
void ExpandNode(lw::KeyedTree *tree);
void ExpandNodeAll(lw::KeyedTree *tree);
void ColapseNode(lw::KeyedTree *tree);
void RemoveAllNodes(lw::KeyedTree *tree);

// "selall" checks every node, "unselall" unchecks every node, "unsel" inverts every node (any case); any
// other mode changes nothing.
void SelectTree(lw::KeyedTree *tree, const QString &mode);
// The IDs of the checked nodes in position order, joined by ","; empty when none is checked.
QString GetSelectNodeIndex(lw::KeyedTree *tree);
// Checks every node whose ID, wrapped in commas, occurs in "," + list + ","; never unchecks.
void SetSelectNodeIndex(lw::KeyedTree *tree, const QString &list);

// The IDs of the node's loaded descendants, depth first, followed by its own ("4,5,2,3,1"); a node still
// holding its placeholder gives its ID twice. "0" for no node.
QString GetNodeChildIndexS(const QTreeWidgetItem *node);

bool IsExistNode(const QString &key, lw::KeyedTree *tree);
// The group node of that ID, selected; nullptr when it is not in the tree.
QTreeWidgetItem *FindNode(lw::KeyedTree *tree, int id);
// As FindNode, after loading the row's ancestors when needed (loader mode 1: LoadIndexEx, otherwise
// LoadIndex with the condition). nullptr when the row cannot be shown.
QTreeWidgetItem *FindNodeByDB(const std::shared_ptr<Quarrydb11> &db, lw::KeyedTree *tree, int id,
                              const QString &condition, int loaderMode);
// Loads the children of each ancestor of the row that is in the tree, from the top down.
void LoadParentNodes(const std::shared_ptr<Quarrydb11> &db, lw::KeyedTree *tree, int id, const QString &condition,
                     int loaderMode);

// The row's ancestors, nearest first ("12,3"); empty for a top-level or missing row.
QString GetParentIDList(const std::shared_ptr<Quarrydb11> &db, int id, const QString &table);
// The row's ParentID, and its Name in *name (empty for null); no value (and *name untouched) when the row
// does not exist or cannot be read.
std::optional<int> GetParentIDName(const std::shared_ptr<Quarrydb11> &db, int id, const QString &table,
                                   QString *name);
// With the parameter UseDftDept 1: the ID of the first row of the table named like the current user's
// department; otherwise, or when none matches, no value.
std::optional<int> GetDftDeptID(const QString &table);

} // namespace mdlIndex
