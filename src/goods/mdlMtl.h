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
#include <vector>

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
// Writes lines[k] into the existing row first + k as UpdateMtlToGrid with `refresh` does, with the grid's
// columns found once for all of them: what a batch of new lines needs. False (logged) when a row is missing.
bool UpdateMtlsToGrid(lw::ui::FlexGrid &grid, const std::vector<std::shared_ptr<clsMtl>> &lines, int first);
// Replaces the grid's data rows by one row per record of `sql` on `db` (one new saved line each). True when
// at least one record was loaded and the load ran to its end.
bool LoadMtlRsToGrid(lw::ui::FlexGrid &grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql);
// Refreshes the unit split, prices, sums and the batch expiry date of the row from its RowData line.
void UpdateTailGridByRow(lw::ui::FlexGrid &grid, int row);
// The same for the rows first .. end-1 that carry a line (rows without one are passed over), with the
// columns found once: what a whole loaded grid needs. A row whose line fails is logged, the others go on.
void UpdateTailGridRows(lw::ui::FlexGrid &grid, int first, int end);
// Reads the row's cells into the line (OrderNo becomes the row index). A row outside the grid is logged
// and changes nothing.
void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line);
// The short reading of a goods list row: Code, Name, Amount, XHType, Unit and ProductArea are required (the
// first one missing is logged and ends the reading), the prices, Agio, JF and UseDate read when present.
void UpdateGridRowToMtlEx(const lw::ui::FlexGrid &grid, int row, clsMtl &line);

// ---- look-ups (the catalogue view v_PubCJB unless a table is named)

// True when the catalogue Pub_CJB has the code.
bool IsExistMtlCode(const QString &code);
// The item's AgioFlag; 0 when the code is not in the catalogue.
int GetMtlAgioFlag(const QString &code);
// A new line of the catalogue row whose `field` equals `value`, marked ID -1 (made from the catalogue, not
// stored). Sale side (2): the list price follows gDftPriceType (0 sale price, 1 Price1, 2 Price2, 3 the
// customer's last price, else the sale price); any other side takes the cost price, or the purchase price
// while the item has no cost yet. The line carries the default currency. Nothing found, a field that is no
// plain name or a failed query: the new empty line.
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString &value, int priceSide, const QString &customer,
                                           const QString &field);
// The prices of the customer's last sale (types 41 and 44) of the line's goods in its unit, other than the
// line itself: list price, discount and deal price as sold, and the sale price the price with tax. False when
// there is none or the query failed.
bool GetCustomerLastPrice(const QString &customer, clsMtl &line);
// A new line of the row of `table` with that bar code / whose `field` equals `value` (default currency).
std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString &barCode, const QString &table);
std::shared_ptr<clsMtl> GetMtlFromDBByField(const QString &value, const QString &table, const QString &field);
// The goods code of the stock-in line that recorded the anti-counterfeit code, its bar code into `barCode`
// and the line loaded from it into `line` (made when null); empty when no stock-in line carries it.
QString GetMtlCodeByAntiCode(const QString &antiCode, QString &barCode, std::shared_ptr<clsMtl> &line);
// Sum(Amount x IOType) of the bar code's rows of `table` with that IOType / over all rows; 0 when none.
double GetSumAmountByBarCode(const QString &barCode, const QString &table, int ioType);
double GetSumAmountByBarCodeEx(const QString &barCode, const QString &table);

// ---- catalogue upkeep

// Adds the line to the catalogue Pub_CJB, or overwrites the first row of its code with every mapped column
// (the row keeps its own ID; a new row's ID goes into line.ID). False with the reason in *error when a
// statement failed or a column refused its value; nothing is stored then.
bool AddEditMtl(clsMtl &line, QString *error = nullptr);
// The same on a goods table the caller names, with the columns ID (new rows), CustomerID, Code, Name,
// ProductArea, XHType, GroupID, Unit, BuyPrice, SalePrice, CostPrice, JF, UpAmount, DefaultCK, Remark and
// AgioFlag (the ones the table has); other columns are left alone. False when it failed (logged).
bool AddEditRsMtl(clsMtl &line, const QString &table);

// ---- bills of materials (SC_BOM: ParentCode, Code, Amount per parent unit, OrderNo, Remark)

struct MtlBomCheck {
    bool ok = false;
    QString message; // "该物料清单存在循环引用问题！" and one line per loop ("P->A->P"), shown with the exclamation icon
    QString error;   // the check could not be made (logged)
};
// The loop check of the bill of materials of `parentCode` about to be saved with the components in the grid's
// "Code" column: the stored bills below them are walked once each; a component that is the parent itself, or
// leads back to an item on its own path, is a loop.
MtlBomCheck IsValidBOM(const lw::ui::FlexGrid &grid, const QString &parentCode);
// Replaces every line of the grid that has a bill of materials by its components (quantity x the line's),
// appended after the lines that stay; one level only. False when it failed (logged, the grid unchanged).
bool ExpandGridBOM(lw::ui::FlexGrid &grid);
// Replaces the grid's lines by the components of `item` (quantity x item.Amount, IDs -1, -2, ...); an item
// without components leaves the grid as it is. False when it failed (logged).
bool ExpandMtlBOM(lw::ui::FlexGrid &grid, const clsMtl &item);
// Called by the bill editor after it stored an edited number into a line; nothing needs refreshing.
inline void RefreshGridRow(lw::ui::FlexGrid &, int) {}

// ---- price lists in goods exchange files (.mtl: an SQLite file with the price-list table Pub_CJPrice)

// The template of a new exchange file: Data/bmMtl.mtl.
QString MtlTemplatePath();
// Writes every goods line of the grid, in grid order, as the file's price list (its old rows go, its other
// tables stay). A new file is a copy of the template, completed beside the target and renamed when whole; an
// existing file is changed in one transaction. False with the reason when it failed: the file is as before.
bool ExportPriceFile(const lw::ui::FlexGrid &grid, const QString &path, QString *error = nullptr);
// Gives each goods line whose code and unit match an entry of the file's price list (the first entry of a
// code and unit) that entry's cost, sale and deal price and price with tax, then refreshes every row's
// derived cells. False with the reason when the file cannot be read as an exchange file or a row has no
// line: the grid is unchanged then.
bool ImportPriceFile(lw::ui::FlexGrid &grid, const QString &path, QString *error = nullptr);
// The bill editor's buttons "expprice" (mode other than 1) and "impprice" (mode 1): asks for the file,
// exchanges the prices and says how it went ("已经成功导入！" / "已经成功导出！", or why not). A cancelled
// file dialog does nothing.
void ProcImpExpPrice(lw::ui::FlexGrid &grid, int mode);

} // namespace mdlMtl
