#pragma once
// Row operations of grids: adding a record with its row, deleting the selected rows from the grid alone or
// from their table (and a child table) after a question that lists them, hiding a column by key and the
// row mark picture.
//
// Threading: UI thread only; the questions and messages go through the dialog hub (lw::MsgBox).
// Errors: the table deletes check every confirmed row first (system rows, whole-number ids) and refuse
//       the whole command with a message before anything is deleted; then the deletes, the child deletes
//       and the renumbering run in one transaction, and the grid changes only after the commit. A failure
//       is logged ("mdlGridEx", procedure, "strTablName:=<table>") and told to the user; nothing is kept.
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// Recomputes the quantities of one asset after rows of grid type 5106 were deleted (asset id, grid type);
// the record-browser subsystem installs it.
extern std::function<void(int objId, int gridType)> gCalcEquipSBAmountHook;

// Adds a record (next ID, OrderNo = parent row + 1, and the extra field when named) and its row: a node of
// `relation` to the node of `parentRow` (0: the current row), or a level-0 node at the first data position
// when no data row is current. Returns the new row; 0 when the record could not be added (logged).
int GridAddRowToDB(lw::ui::FlexGrid *grid, int relation, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const QString &extraField, const QVariant &extraValue, int parentRow);

// Removes the selected rows (with the subtrees of node rows) from the grid after a question listing at most
// eight of them ("..." after); true when rows were removed.
bool GridDelSelRows(lw::ui::FlexGrid *grid, const QString &caption, int textCol);

// Asks to delete the selected rows (at most eight listed, visible columns up to 10). On yes: true and `rows`
// the selected rows in selection order. `caption` is replaced by the list.
bool ShowDelMsg(lw::ui::FlexGrid *grid, QString &caption, int col, QList<int> &rows);

// Deletes the confirmed rows from `table` by their ID cell and renumbers OrderNo; refuses system rows
// (IsSys) unless skipGuard. With totalRow the "合计：" row is rebuilt.
void GridDelFromDB(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table, bool skipGuard,
                   bool totalRow, int gridType);
// The same, deleting the rows of `childTable` whose ObjID is a deleted id first.
void GridDelFromDBEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                     const QString &childTable, bool skipGuard);

// Moves the selected destination rows back: each shows its source row again (the row number kept in the
// cell data of its column 1) and is removed.
void GridUnSelDstToSrc(lw::ui::FlexGrid *dst, lw::ui::FlexGrid *src);

// Hides or shows the column of a key; column 0 and missing keys are left alone.
void GridSetColHidden(lw::ui::FlexGrid *grid, const QString &key, bool hidden);
// flag 1 puts the mark picture into column 0 of the row; anything else removes it.
void GridSetRowMark(lw::ui::FlexGrid *grid, int row, int flag);

} // namespace mdlGridEx
