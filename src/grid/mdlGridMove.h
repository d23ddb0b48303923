#pragma once
// Row order of grids tied to a table: moves among outline siblings, moves to first/previous/next/last
// place, and the OrderNo column kept equal to the grid row index (or 1..n by a sort field). Every command
// writes its order numbers in one transaction with bound values: a failure leaves the table as it was.
//
// Threading: UI thread only; the renumbering shows the main window's progress (no input meanwhile).
// Errors: logged ("mdlGridEx", procedure, context) and reported by the result; nothing throws. Table and
//       field names are the callers' code, never user text.
#include <QString>
#include <QVariant>

#include <memory>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// moveType 2 up, 3 down, 4 first, 5 last among the current row's outline siblings; the rows that changed
// place are renumbered. Other values do nothing.
void ProcGridMove(lw::ui::FlexGrid *grid, int moveType, bool useRowData, const std::shared_ptr<Quarrydb11> &db,
                  const QString &table);

// Column 0 and (with useRowData) OrderNo = row index for rows first..last (0: the first / last data row,
// written back). The record id is the goods line's ID in RowData (its OrderNo follows), else the number in
// RowData, else the number in the "ID" column. An empty table
// is taken from the cell data of row 1, column 1 (written back). false when the writes failed (logged,
// nothing kept).
bool RefreshOrderNo(lw::ui::FlexGrid *grid, int &first, int &last, bool useRowData,
                    const std::shared_ptr<Quarrydb11> &db, QString &table);

// "first"/"top", "pre"/"up", "next"/"down", "last"/"bottom" (any case): moves the current row there, then
// writes OrderNo = row index into the table for every row (ids from the "ID" column) and into the grid's
// "OrderNo" column when it shows one. Before anything moves, every row must have a whole-number id;
// otherwise false, logged, nothing changed. A write that fails (a table without OrderNo, say) changes
// nothing either. `why` receives the reason of a false result.
bool GridGotoPos(lw::ui::FlexGrid *grid, const QString &moveType, const std::shared_ptr<Quarrydb11> &db,
                 const QString &table, QString *why = nullptr);
// The same move on a grid alone, then the row numbers 1..n. true, or an invalid QVariant after a failure.
QVariant GridGotoPosEx(lw::ui::FlexGrid *grid, const QString &moveType);
// Column 0 of every data row = 1, 2, 3 ... whatever fixedRows() is.
void RefreshGridRowNo(lw::ui::FlexGrid *grid);
// Writes OrderNo = 1..n in the order of `field` to the records of the grid's "ID" column, on gDbAdo. true
// when renumbered; an invalid QVariant when nothing was done or it failed. The grid is not changed.
QVariant UpdateOrderByField(lw::ui::FlexGrid *grid, const QString &table, const QString &field);

} // namespace mdlGridEx
