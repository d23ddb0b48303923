#pragma once
// mdlHotel grid helpers: selecting the whole subtree of selected outline rows (so that a row deletion takes a
// node with everything below it), Select All on the control that has the focus, check columns, column sums,
// clearing a cell from the keyboard, copying selected rows into a destination grid as goods lines, and moving
// selected rows into a destination list.
// Threading: UI thread only. Errors: SelectGridByCol, GridCopySrcToDst and GridSelSrcToDst log a failure and leave (rows done
// stay done); the others pass grid index errors to the caller; rows that are no nodes are passed over.
#include <QString>

class QWidget;
namespace lw::ui {
class FlexGrid;
}

namespace mdlHotel {

// Selects the subtree of every selected node row (the selection as it was when called).
void GridSelectSubRows(lw::ui::FlexGrid *grid);
// Selects every row below the node of `row` (children, recursively); nothing for a row that is no node.
void GridSelectNodeSubRows(lw::ui::FlexGrid *grid, int row);

// Selects everything in a control: every data cell of a grid (when it has data rows and allows selection),
// the whole text of a text box; nothing for other controls. A widget inside a grid (its view, an open
// cell editor) stands for the grid.
void ProcCtrlSelectAll(QWidget *control);
// The grid that owns a widget (the widget itself, its inner view or an open cell editor); nullptr when none.
lw::ui::FlexGrid *OwningGrid(QWidget *control);

// mode "selall" writes "True" into the key's column of every data row, "unselall" "False", "unsel" the
// opposite of each cell's reading (any case); other modes change nothing.
void SelectGridByCol(lw::ui::FlexGrid *grid, const QString &mode, const QString &key);
// The sum of the numbers of a column's data cells (0 for an absent key); the Ex form leaves out node rows.
double GetGridColSum(const lw::ui::FlexGrid *grid, const QString &key);
double GetGridColSumEx(const lw::ui::FlexGrid *grid, const QString &key);
// Backspace, or Delete without Shift, opens the cell editor with an empty text.
void GridKeyPressClear(QWidget *control, int keyCode, int shift);
// Moves the selected source rows whose code the destination lacks into the destination (leaf rows of an
// outline only, unless force) with their row objects, remembering the source row in the new row's cell data of column 1; the
// source row is removed (remove) or hidden. A code already there only shows its destination row again.
void GridSelSrcToDst(lw::ui::FlexGrid *src, lw::ui::FlexGrid *dst, bool force, bool remove);
// Copies the selected source rows into the destination as new goods lines (each row's RowData is its
// clsMtl) and tells the user how many were copied and which codes were refused. A code (CLCode, else Code)
// missing from the goods table is refused (its source row unselected and painted red); with dupCheck a code
// the destination's Code column already holds is refused. goodsMode reads each line from the goods view and
// takes Amount, Price, Remark and XQDate from the source row; otherwise the cells of equal keys are copied
// and the line gets a temporary negative ID (below the smallest ID of `table`, or -1 without a table) and,
// with a table, ObjID = ownerId. addMode below 1 appends rows; otherwise each is inserted after the current.
void GridCopySrcToDst(lw::ui::FlexGrid *src, lw::ui::FlexGrid *dst, int goodsMode, const QString &table,
                      qint64 ownerId, int addMode, int dupCheck);

} // namespace mdlHotel
