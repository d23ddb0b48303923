#pragma once
// Laying a grid out from its grid type and filling it from SQL or an open record set: fields reach the
// columns whose key equals their name (without case); the fixed column shows row numbers. Appending goes
// through the grid's bulk loader (one model reset); inserting after the current row goes row by row.
// Also the empty-row insert that the loaders and the add-a-line commands share.
//
// Threading: UI thread only. While a load shows the main window's progress the window takes no input.
// Errors: nothing reaches the caller. A row or column outside the grid and a missing field skip the one
//       statement; anything else is logged ("mdlGridEx", procedure) and ends the load with the rows loaded
//       so far (the progress is switched off on every way out). LoadGridBySQL returns false when the
//       statement fails (logged with "[数据库应该升级]" and the SQL; a note in the status bar); the rows
//       are then cleared when the caller asked to clear, so no stale list passes for a fresh one.
#include <QString>

#include <memory>
#include <vector>

class Quarrydb11;
class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// Lays the grid out from the cached definition (read on first use; a grid type without GridList row gets
// FixRows 1 and RowHeightMin 300), tags it with the grid type and applies the hiding rules. Grid type 0:
// nothing is done.
void InitGrid(lw::ui::FlexGrid *grid, int gridType, bool showCaptions, int commandId);

// The grid type a grid was laid out with (its tag), 0 when none.
int GridTypeOf(const lw::ui::FlexGrid *grid);

bool LoadGridBySQL(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                   bool clearFirst, int outlineLevel, bool nodeFlag);

// insertPos < 1 appends; >= 1 inserts every record after the current row (which follows the inserted rows).
// pageSize 0 loads the whole set; otherwise loading starts at the first record of `page`.
void LoadGridByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool clearFirst, int outlineLevel,
                  bool nodeFlag, int insertPos = 0, int page = 0, int pageSize = 0);

// Appends the records whose value in the first data column's field was not yet seen in this load.
void LoadGridByRsEx(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool clearFirst);

// Rewrites the matched cells of one row from the current record (Boolean columns get the number, "0" for
// empty).
void RefreshGridRowByRs(lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, int row);

// The field index of each grid column (index = grid column; -1 where no field has the column's key,
// compared without case; the fixed columns are never matched).
std::vector<int> MatchColumnsToFields(const lw::ui::FlexGrid &grid, Recordset &rs);
// Writes the matched cells of `row` from the current record (Null: an empty cell); a cell outside the grid
// is skipped. A failing field read throws DbError.
void WriteRowFromRecord(lw::ui::FlexGrid &grid, Recordset &rs, int row, const std::vector<int> &fieldOf);

// Width of the number column from the digits of rows(): 250 twips for one digit, 125 more per digit.
void GridSetRowNoWidth(lw::ui::FlexGrid *grid);

// Inserts an empty row at (after: below) the current row, or at the first data position (below a
// header-like first row painted in the info-background colour); makes it current and gives it the height
// of the row that was current. Returns the new row, 0 without a grid.
int GridAddRow(lw::ui::FlexGrid *grid, bool after);

} // namespace mdlGridEx
