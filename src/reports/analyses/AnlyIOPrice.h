#pragma once
// Purchase (direction 1, v_cjStock) or sales (direction -1, v_cjSale) prices of a period (both ends whole
// days): per goods group of the goods column list and IOType the highest, lowest and plain average line
// price (maxprice, minprice, avgprice) and the vendor and customer of the lines at the highest and at the
// lowest price (MaxVender, MaxCustomer, MinVender, MinCustomer), matched on every goods column, a missing
// model, colour, size or batch matching a missing one. Only lines whose IOType is the direction count.
//
// One statement with common table expressions, no views. The grid is loaded with one row per first
// value of its first data column; without any line nothing changes (nullptr).
// Threading: UI thread (gDbAdo). Errors: std::runtime_error after an error-log line ("mdlRpt", "AnlyIOPrice");
// the grid keeps its former rows.
#include <QString>

#include <memory>

class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOPrice(int direction, const QString &start, const QString &end,
                                       const QString &goodsColumns, lw::ui::FlexGrid *grid);

} // namespace mdlRpt
