#pragma once
// mdlMtl: the goods-line services of the bill and goods windows, below the window level.
//
// Grids: a goods grid has the running row number in column 0, one goods line per data row kept as the row's
// data object (std::shared_ptr<clsMtl>), and every other column found by its key (a key the grid lacks is
// passed over). UpdateMtlToGrid writes a line into a row with its marking colours, UpdateTailGridByRow
// refreshes the derived cells of a row from its line, LoadMtlRsToGrid fills a grid from a query (one line per
// record, painting suspended), UpdateGridRowToMtl / UpdateGridRowToMtlEx read a row back into a line.
// Look-ups (GetMtlFromDBByCode ...) make new lines from the goods catalogue; values are bound, table and
// field names must be plain identifiers.
//
// Threading: UI thread. Errors: nothing is shown to the user. A failure that ends a procedure is written to
// the error log (source "mdlMtl", the procedure's name) and returned as its failure value (false, 0, an
// empty text or the new empty line); a row outside the grid or a missing column is passed over where the
// procedure says so.
#include <QString>

#include <memory>

class clsMtl;
class Quarrydb11;

namespace lw::ui {
class FlexGrid;
}

namespace mdlMtl {

// Marking colours of a goods row (system colour values).
inline constexpr quint32 kMtlColorUnsaved = 0x3AE480;     // RGB 128, 228, 58
inline constexpr quint32 kMtlColorReturned = 0x80000010;  // the system's button shadow

// Writes the line into the row: RowData, the row number, the text of every known key, the marking colours;
// with `refresh` then UpdateTailGridByRow. False for a missing line, a row outside the data rows or a
// failure (logged).
bool UpdateMtlToGrid(lw::ui::FlexGrid &grid, const std::shared_ptr<clsMtl> &line, int row, bool refresh);
// Replaces the grid's data rows by one row per record of `sql` on `db` (one new saved line each). True when
// at least one record was loaded and the load ran to its end.
bool LoadMtlRsToGrid(lw::ui::FlexGrid &grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql);
// Refreshes the unit split, prices, sums and the batch expiry date of the row from its RowData line.
void UpdateTailGridByRow(lw::ui::FlexGrid &grid, int row);
// Reads the row's cells into the line (OrderNo becomes the row index). A row outside the grid is logged
// and changes nothing.
void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line);
// The short reading of a goods list row: Code, Name, Amount, XHType, Unit and ProductArea are required (the
// first one missing is logged and ends the reading), the prices, Agio, JF and UseDate read when present.
void UpdateGridRowToMtlEx(const lw::ui::FlexGrid &grid, int row, clsMtl &line);

// True when the goods table Pub_CJB of the account set has a row with that code.
bool IsExistMtlCode(const QString &code);
// A new goods line read from the goods view v_PubCJB where `field` equals `value`, with ID -1. Price side 1
// takes the purchase price, 2 the sale price. The customer is not used yet (no customer prices). An empty
// line (ID -1) when nothing matches, the field is no plain column name, or the query fails.
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString &value, int priceSide, const QString &customer,
                                           const QString &field);

} // namespace mdlMtl
