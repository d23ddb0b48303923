#pragma once
// Where Enter takes the cursor in a grid (the user's KeyEnter setting: 0 code -> quantity -> next line,
// 1 code -> quantity -> price -> next line, appending a goods line at the end; 2 one column right; 3 and
// anything else stay), and the row marks: the MarkF flag of the records shown, toggled, cleared and found
// again through the mark picture of column 0.
//
// Threading: UI thread only. The cursor moves are direct calls on the grid (no synthetic key events).
// Errors: GridKeyEnter logs ("mdlGridEx", "GridKeyEnter") and leaves the cursor. The mark writes run in one
//       transaction with bound values; a failure is logged and the pictures are left as they were.
#include <QString>
#include <QVariant>

#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

void GridKeyEnter(lw::ui::FlexGrid *grid, const QVariant &mode);

// The mark picture of a row: shown for flag 1, removed otherwise.
void GridShowMarkF(lw::ui::FlexGrid *grid, int row, int flag);
// Toggles MarkF of the selected rows' records (table: the argument, else the grid's tag); nothing when the
// table has no MarkF column.
void GridSetMarkF(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table);
// Unmarks every record of the table (also those the grid does not show) and removes the pictures.
void GridClearMarkF(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table);
// direction 1: the previous marked row, 2: the next one; the cursor stays when there is none.
void GridGotoMarkF(lw::ui::FlexGrid *grid, int direction);

} // namespace mdlGridEx
