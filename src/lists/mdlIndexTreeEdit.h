#pragma once
// mdlIndex, editing a group table from its tree: add a group beside or below the selected one (code and
// name asked in the "分组维护" dialog), create the root "所有" of an empty table, delete, hide, and rename
// in the dialog or in an input box. Adding, deleting and renaming need operations 2, 4 and 3 of command
// 1034 and show the standard warning otherwise.
//
// Each command writes in one transaction with bound values (names and codes never enter SQL text), and the
// tree changes only after the commit: a refused statement leaves the table and the tree as they were. A new
// group's id comes from GetNextID inside the command's transaction (reserved on a server, so two users
// adding at once never share one); its RelKey and the numbering of its siblings use that id.
//
// Threading: UI thread only (modal dialog, message boxes through the dialog hub). Errors: nothing throws;
// a failure writes one line to the error log (module "mdlIndex", the operation's name) and changes nothing.
#include <QString>

#include <memory>
#include <optional>

class Quarrydb11;

namespace lw {
class KeyedTree;
}

namespace mdlIndex {

// mode 1: a child of the selected group (the first node when none is selected); other modes: a sibling.
// An empty tree gets its root instead.
void IndexAdd(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode);
void IndexAddEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode);
// Inserts the root "所有" (ParentID 0, empty code) and its top-level node (tag 0). False on failure.
// With an owner the root's ObjID (the list it belongs to) is written in the same statement, so that no root
// without its owner can be left behind; any number is an owner, also the negative ones of lists made on demand.
bool IndexAddRoot(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db,
                  std::optional<qint64> ownerId = std::nullopt);
// Deletes the selected group after confirmation; its records (GroupID in the member table, when named) move
// to group 0. Refused for the root (tag 1) unless rootFlag, and for a group with nodes below it, a tag-0
// node, or deleteFlag false.
void IndexDel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, bool deleteFlag,
              bool rootFlag);
// Writes IsHide = flag for the selected group after confirmation (operation 4 of 1034: a hidden group's
// records are shown under "所有" as after a deletion); flag 1 also removes its node. The member
// table is not touched. Refused for the root and for a group with nodes below it.
void IndexHide(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, int flag);
// Code and name of the selected group in the "分组维护" dialog; the node shows the new name. With a member
// table, its GroupName copies of the old name follow.
void IndexReName(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable);
// The name alone, in an input box; a prefix up to the first "." in the node's text is kept ("01.文具").
void IndexReNameEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable);

// The operation-log row of a group edit that was written (operation "分组维护", the group's name as the code,
// the action with the group table's name), as record saves write theirs.
void LogGroupEdit(const QString &table, const QString &groupName, const QString &action);

} // namespace mdlIndex
