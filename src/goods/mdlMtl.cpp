#include "goods/mdlMtl.h"

#include "core/SystemConv.h"
#include "goods/clsMtl.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <optional>

namespace mdlMtl {

void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line)
{
    if (row < 0 || row >= grid.rows())
        return;
    if (const int c = grid.colIndex(u"ID"); c >= 0)
        if (const std::optional<int> v = lwconv::strictLong(grid.textMatrix(row, c)))
            line.ID = *v;
    if (const int c = grid.colIndex(u"OrderNo"); c >= 0)
        if (const std::optional<int> v = lwconv::strictLong(grid.textMatrix(row, c)))
            line.OrderNo = *v;
}

} // namespace mdlMtl
