#pragma once
// mdlHotel grid helpers: selecting the whole subtree of selected outline rows, so that a row deletion takes
// a node with everything below it.
// Threading: UI thread only. Errors: none; rows that are no nodes are passed over.
namespace lw::ui {
class FlexGrid;
}

namespace mdlHotel {

// Selects the subtree of every selected node row (the selection as it was when called).
void GridSelectSubRows(lw::ui::FlexGrid *grid);
// Selects every row below the node of `row` (children, recursively); nothing for a row that is no node.
void GridSelectNodeSubRows(lw::ui::FlexGrid *grid, int row);

} // namespace mdlHotel
