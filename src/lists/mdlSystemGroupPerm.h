#pragma once
// Per-holder group rights: which groups of a group table a permission holder may see, stored as a
// Sys_Permission row (RoleID = the table's group base + a product id, PermString "|4|9|"), and the filters
// built from them for the current user: the id list, the SQL condition (with the department rule for
// department lists), and the list of warehouses the user may see (gUserCKList).
//
// No row, a row of "|" alone, or a row whose string holds no number all mean "every group". Stray text in
// a stored string is passed over (logged once) and never reaches SQL; the department name is a bound value.
// The filters read Sys_Permission at every call, so a saved change limits the next list without a new
// login. Rows are those of the holder kind in force (gCurPermHolderKind for the current user; the
// permission manager names the kind of the holders it edits).
//
// Threading: UI thread only. Errors: GetGroupPermString, GetGroupPermIDList, GetGroupPermSql and
// InitUserCKList throw GroupPermError when the database refuses a read (a missing table), so that a list
// is never shown unfiltered by mistake; LoadUserGroupPerm and SaveUserGroupPerm trap and log their errors.
#include <QString>

#include <stdexcept>

class QTreeWidgetItem;

namespace lw {
class KeyedTree;
}

namespace mdlSystem {

struct GroupPermError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The stored string of holder `holderId` (of kind `holderKind`) for role `roleId`; "all" when there is no
// row or the string is empty.
QString GetGroupPermString(int holderId, int roleId, int holderKind);
// The current user's holder's ids for a group base: "" (base 0, or a row listing no group), "all" (no
// row) or "4,9,12". productId 0 means the soft id.
QString GetGroupPermIDList(int groupBase, int productId = 0);
// The condition "<field> In (<ids>,0)" for a group table or its member table, empty when nothing limits.
// For the department tables (Sys_UGroup, V_EquipmentEx) a user without operation 5 of command 1811 is
// limited to his department (and, with `ancestors` 1, its ancestors) when the group rights set no limit.
// `field` must be a column name (optionally table-qualified). commandId is the caller's, kept for its
// callers and not read.
QString GetGroupPermSql(const QString &table, const QString &field, int productId = 0, int commandId = 0,
                        int ancestors = 0);
// Fills gUserCKList from the warehouse rights of the current user ('主仓库','配件仓库'; empty: no limit).
void InitUserCKList();

} // namespace mdlSystem

namespace mdlIndex {

// Ticks, in the group tree, the groups the holder selected in the user tree may see (nothing when no holder
// or a folder is selected). holderId below 1 is taken from the selected node's key. productId 0 means the
// soft id; the contract groups pass 82.
void LoadUserGroupPerm(lw::KeyedTree *userTree, lw::KeyedTree *groupTree, int groupBase, int &holderId,
                       int holderKind = 0, int productId = 0);
// Stores the ticked groups ("|" alone when none) for the selected holder, in one statement pair inside a
// transaction, then tells the user and reloads that right. Warns when no holder, or a folder, is selected.
void SaveUserGroupPerm(lw::KeyedTree *userTree, lw::KeyedTree *groupTree, int groupBase, int &holderId,
                       int holderKind = 0, int productId = 0);

} // namespace mdlIndex
