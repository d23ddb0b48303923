#include "hospitality/mdlHotelGrid.h"

#include "platform/ui/flexgrid/FlexGrid.h"

#include <QList>

namespace mdlHotel {

void GridSelectNodeSubRows(lw::ui::FlexGrid *grid, int row)
{
    if (!grid || row < grid->fixedRows() || row >= grid->rows() || !grid->isSubtotal(row))
        return;
    const lw::ui::FlexNode node = grid->getNode(row);
    if (node.isNull() || node.children() == 0)
        return;
    for (int child = grid->getNodeRow(row, lw::ui::FlexNodeRelation::FirstChild); child > 0;
         child = grid->getNodeRow(child, lw::ui::FlexNodeRelation::NextSibling)) {
        grid->setIsSelected(child, true);
        GridSelectNodeSubRows(grid, child);
    }
}

void GridSelectSubRows(lw::ui::FlexGrid *grid)
{
    if (!grid || grid->selectedRows() == 0)
        return;
    QList<int> rows;
    for (int i = 0; i < grid->selectedRows(); ++i)
        rows << grid->selectedRow(i);
    for (int r : std::as_const(rows))
        GridSelectNodeSubRows(grid, r);
}

} // namespace mdlHotel
