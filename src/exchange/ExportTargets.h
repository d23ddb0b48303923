#pragma once
// The targets of an export: the file name that the export dialog's entries give for each kind (an Excel
// workbook, a SQLite database file that carries the list's tables, comma-separated text), and the writers
// that fill them from a grid: the workbook is streamed with the tidy options (no fill, every row the height
// of the grid's first data row), the text is the grid's own, and the database file is a copy of the template
// account database filled with the group table, the main table and the property tables of a record list.
//
// Threading: UI thread. Errors: nothing throws; a writer returns an empty text when done, else the reason
// for the user (the target is then left as it was: files are written beside it and renamed over it).
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace lwexchange {

// The export kinds in the dialog's order (setting ExportType).
enum ExportKind { kExportExcel = 0, kExportDatabase = 1, kExportCsv = 2 };

// ".xlsx", ".db" or ".csv"; ".xlsx" for any other kind.
QString ExportExtension(int kind);
// The name the user typed without its folder and without its extension ("D:\x\list.txt" gives "list").
QString ExportBaseName(const QString &typed);
// folder + separator + base name + the kind's extension.
QString ExportTargetPath(const QString &folder, const QString &typed, int kind);
// The dialog's suggestion: the caption (or "导出文件") followed by the date as yyyymmdd, every "|" removed.
QString DefaultExportName(const QString &caption, const QDate &date);

// How a workbook export looks.
struct WorkbookLook {
    bool tidy = true;   // no fill anywhere, every row the height of the grid's first data row
};
// Writes the grid's visible cells, fixed rows included, as an .xlsx workbook: each value with its column's
// format (numbers stay numbers, dates real dates), the blank heading of the row numbers as "序号", and the
// rows of the total grid shown under the list (合计) after the list's rows.
QString WriteGridWorkbook(lw::ui::FlexGrid *grid, const QString &file, const WorkbookLook &look = {});
// Writes the grid as comma-separated text (UTF-8 with a byte-order mark).
QString WriteGridCsv(lw::ui::FlexGrid *grid, const QString &file);

// The tables of a record list that a database export carries.
struct ListTables {
    QString group;          // may be empty
    QString main;
    QStringList props;      // property tables
};
// The "|"-joined property list of a window as a list (empty entries dropped).
QStringList SplitPropList(const QString &joined);
// Copies the template account database to `file` (replacing it) and fills the list's tables from `source`:
// each table of the copy is emptied first, then gets every row of the source's table (ids and links kept).
// Tables missing on either side are left out; a row the copy's table refuses is passed over (error log) and
// counted in `skippedRows` (may be null). `progress` gets the share done in percent.
QString WriteListDatabase(Quarrydb11 &source, const ListTables &tables, const QString &templateFile, const QString &file,
                          const std::function<void(int)> &progress = {}, int *skippedRows = nullptr);

// The column of a grid written several values a line into a new workbook: the data rows' texts of column
// `col` go to line 1 from column 1, every other column (1, 3, 5 ...), and a new line starts after each
// grid row whose number from the first data row (counted from the grid's row FixedRows as 1 when there is
// one fixed row: the grid row number itself) is a multiple of `perLine` (0 counts as 1).
QString WriteFieldWorkbook(lw::ui::FlexGrid *grid, int col, int perLine, const QString &file);

} // namespace lwexchange
