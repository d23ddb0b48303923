#pragma once
// mdlHotel grid helpers: selecting the whole subtree of selected outline rows, so that a row deletion takes
// a node with everything below it, and Select All on the control that has the focus.
// Threading: UI thread only. Errors: none; rows that are no nodes are passed over.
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

} // namespace mdlHotel
