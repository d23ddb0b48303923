#pragma once
// Outline trees in grids: a group table read one level per expansion (each group collapsed, with a hidden
// placeholder child telling whether it has sub-groups: RowData -2 yes, -1 no), the members of one group,
// a two-level list of groups with their members, and the removal of empty top-level groups. Node rows carry
// the record's ID in RowData. Also the node-row insert these loaders share.
//
// Threading: UI thread only; the loads show the main window's progress, which takes no input meanwhile.
// Errors: nothing reaches the caller. A missing field or a cell outside the grid skips that statement; any
//       other failure (a query the database refuses among them) is logged ("mdlGridEx", procedure) and ends
//       the load with the rows added so far; the progress is switched off on every way out.
#include <QString>

#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
class FlexNode;
}

namespace mdlGridEx {

// Top level with a null node; else the sub-groups of the node's group (once: a loaded node is left alone).
// The level reads all sub-group counts of its groups with one statement.
void LoadGridIndex(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const lw::ui::FlexNode &node);
// The member records (OrderNo order) of the node's group, when its first child is the -1 placeholder or it
// has none. `extraCondition` is code of the caller, joined with " And ".
void LoadGridChild(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const lw::ui::FlexNode &node, const QString &linkField, const QString &extraCondition);
// Every group of the group query as a level-0 node followed by its members: the member query joined to
// "<linkField> = <key>" with " And " when it has a WHERE keyword of its own (found outside literals, names
// and parentheses), else " Where "; the key quoted when `quoteKey` or when it is no number.
void LoadGridIndexEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &groupSql,
                     const QString &memberSql, const QString &linkField, const QString &keyField, bool quoteKey);
// Removes the level-0 rows without children and numbers the rows again.
void GridDelNoChild(lw::ui::FlexGrid *grid);

// The member query of one group as LoadGridIndexEx builds it.
QString MemberQueryFor(const QString &memberSql, const QString &linkField, const QString &key, bool quoteKey);

// Adds a node row: with a data row current, a node of `relation` (2 first child, 3 last child, 6 next
// sibling) to the node of `parentRow` (0: the current row); otherwise a level-0 node at the first data
// position. The current row stays. Returns the new row (-1 when the grid or the node is missing).
int GridAddNodeRow(lw::ui::FlexGrid *grid, int relation, int parentRow);

} // namespace mdlGridEx
