#pragma once
// mdlIndex, group trees: the loaders that fill a keyed tree from a group table (rows linked by ParentID,
// read in ascending OrderNo), one level on demand (LoadIndex, LoadIndexEx), a whole subtree at once
// (LoadIndexAll), or the member records of one group as leaves (LoadIndexChild); and the node-key rules.
//
// Node keys: a group node is its row's ID followed by "K" ("12K"); its placeholder, the single child it has
// while its children are not loaded, is that key + CR + "T"; a member record 345 of group 12 is "12K345C".
// The ID of any node is the number its key starts with (a placeholder or member node gives its group's).
// The tree's tag holds the group table's name; the loaders read it and never change it.
//
// Each level is one query that also tells which rows have children (a correlated EXISTS), never one probe
// per row; LoadIndexAll reads the table once and builds the levels in memory. Table, group-field and
// text-field names must be plain identifiers, and an ID list must hold whole numbers separated by commas
// (empty entries are passed over); anything else is refused through the logged path.
//
// Threading: UI thread only. Errors: nothing throws. A failing query, a missing column where the loader
// cannot go on, or a key already in the tree (LoadIndexEx/LoadIndexAll) writes one line to the error log
// (module "mdlIndex", the loader's name) and ends the loader; nodes added so far stay.
#include <QString>

#include <memory>
#include <optional>

class Quarrydb11;
class QTreeWidgetItem;

namespace lw {
class KeyedTree;
}

namespace mdlIndex {

// The placeholder key of a group node key: key + CR + "T".
QString GetTmpNodeKey(const QString &groupKey);
// The number a node key starts with; 0 when it starts with no digit.
int NodeIdOfKey(const QString &key);
// The ID of a node by the rule above; 0 for none.
int NodeID(const QTreeWidgetItem *node);
// The key of a group node: ID + "K".
QString GroupNodeKey(int id);

// Whether a group node is the root that lists every record: the tree's single top-level group. Where several
// groups stand side by side at the top (one wage sheet per month, a group moved up a level), each of them is a
// group like the others: it lists its own records and takes the records moved to it. Top-level nodes without
// text are not counted. Every place that asks the question asks it here, or below for rows read from a table.
bool IsAllRecordsRoot(const QTreeWidgetItem *node);
// The same rule on the rows of the group table `table` (a plain name, named as `qualifier` in the caller's
// query, the table's own name when empty): a condition that holds for every row but that root, to leave it
// out of what is read straight from the table, such as the warehouse and department drop-downs.
QString NotAllRecordsRootSql(const QString &table, const QString &qualifier = QString());

// Parses a comma list of IDs ("3,5"); empty entries and blanks around numbers are passed over. False when an
// entry is not a whole number. `normalized` receives the numbers joined by ",", empty when there are none.
bool NormalizeIdList(const QString &list, QString *normalized);

// One level. parent == nullptr: parentId 0 loads the top level (ParentID = 0, restricted by idList), another
// parentId loads that single row as the only top-level node. With a parent node: its children, once (only
// while its placeholder is there), restricted by idList; the node is then set expanded. showCode is cleared
// when the table has no Code column or a key is already in the tree (that row is skipped). The condition is
// trimmed in place and appended with one " And " (or after a blank when it starts with "and").
// Tags: the level (1 at the top, parent's + 1 below). Text: Code|Name with codes, else Name.
void LoadIndex(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
               int parentId, bool &showCode, const QString &idList, QString &condition);
// As LoadIndex without a condition: the ID list restricts the top level only, codes are joined to names
// without a separator, tags are 0 at the top and the row's ID below, and every node gets a placeholder
// until it is expanded once.
void LoadIndexEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
                 int parentId, bool &showCode, const QString &idList);
// The level as LoadIndexEx selects it and everything below it, no placeholders; codes and the ID list apply
// to that first level only. A row met twice (a ParentID loop) ends that branch through the logged path.
void LoadIndexAll(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, QTreeWidgetItem *parent,
                  int parentId, bool &showCode, const QString &idList);
// The member records of the parent's group as its last children ("<parent key><ID>C", tag = Code), skipping
// keys already present. `member` is a table (rows whose groupField is the parent's ID, in OrderNo order; the
// goods table Pub_CJB in ID order) or a complete query used as it is. Text: Code|Name with codes, else the
// text field, followed by "[" extra "]" when extraField is given.
void LoadIndexChild(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &member,
                    const QString &groupField, QTreeWidgetItem *parent, bool showCode, const QString &textField,
                    const QString &extraField = QString());

} // namespace mdlIndex
