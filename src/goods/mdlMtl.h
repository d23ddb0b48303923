#pragma once
// mdlMtl (grid rows and goods lines): moves a grid row's cells into the goods line its RowData carries.
// Only the members clsMtl has so far are read; the goods-lines subsystem extends both together.
// Threading: UI thread. Errors: a cell that is no number leaves its member as it was.
class clsMtl;

namespace lw::ui {
class FlexGrid;
}

namespace mdlMtl {

// Copies the row's cells into the line by column key (ID, OrderNo).
void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line);

} // namespace mdlMtl
