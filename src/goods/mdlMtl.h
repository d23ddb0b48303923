#pragma once
// mdlMtl (grid rows and goods lines): moves goods lines between grid rows and clsMtl objects, reads new lines
// from the goods view and tells whether a goods code exists. Only the members clsMtl has so far are moved;
// the goods-lines subsystem extends both together.
// Threading: UI thread. Errors: a cell that is no number leaves its member as it was; a failed query on the
// account set reads as "no such goods" (and is logged).
#include <QString>

#include <memory>

class clsMtl;

namespace lw::ui {
class FlexGrid;
}

namespace mdlMtl {

// Copies the row's cells into the line by column key (ID, ObjID, OrderNo, Code, Name, Unit, Amount, Price,
// Remark, XQDate).
void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line);
// Writes the line into the row's cells of the same keys (columns the grid lacks are passed over) and keeps
// the line in the row's RowData. A row outside the grid changes nothing.
void UpdateMtlToGrid(lw::ui::FlexGrid &grid, const std::shared_ptr<clsMtl> &line, int row);

// True when the goods table Pub_CJB of the account set has a row with that code.
bool IsExistMtlCode(const QString &code);
// A new goods line read from the goods view v_PubCJB where `field` equals `value`, with ID -1. Price side 1
// takes the purchase price, 2 the sale price. The customer is not used yet (no customer prices). An empty
// line (ID -1) when nothing matches, the field is no plain column name, or the query fails.
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString &value, int priceSide, const QString &customer,
                                           const QString &field);

} // namespace mdlMtl
