#pragma once
// Helpers shared by the record browser's own source files (frmDocument*.cpp); no other code includes this.
#include "core/SystemConv.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace lwrecords::browserrows {

// The record id in a grid row's "ID" cell (column idCol, -1 when the grid has none): the cell's leading
// number as a whole number, read without making the cell's text (a list sets it for every row it loads).
inline int docRowIdAt(const lw::ui::FlexGrid *grid, int row, int idCol)
{
    if (!grid || idCol < 0 || row < grid->fixedRows() || row >= grid->rows())
        return 0;
    return lwconv::toLong(grid->numberMatrix(row, idCol)).value_or(0);
}

// The record ids of grid rows: the row data when it holds one, else the "ID" cell.
inline int docRowId(const lw::ui::FlexGrid *grid, int row)
{
    return grid ? docRowIdAt(grid, row, grid->colIndex(u"ID")) : 0;
}

} // namespace lwrecords::browserrows
