#pragma once
// mdlIO: the exports and imports of the system's lists.
//
// Exports: ProcExport asks for the target with the export dialog (an Excel workbook, a SQLite database
// file of a record list's tables, comma-separated text) and writes the grid there; ProcExportExcel asks
// with the save dialog and writes a workbook; ProcExportField writes one column several values a line;
// ExportGridTo writes a grid to a named file by its suffix. Every file is built beside its target and
// renamed over it, so a write that fails leaves no half-written file and the old one whole.
//
// Imports: ProcImportTable appends an exported database file (or an Access .mdb) to the live tables of a
// record list with new ids, links kept; ProcImport, ProcImportProp, ProcImportPropTree and GridImportMtl
// open the shared import dialog for their caller. Each import is one transaction: a failure leaves nothing.
//
// Threading: UI thread only. Errors: failures are written to the error log (source "mdlIO", the
// procedure's name) and told to the user; none is reported as success; nothing throws.
#include <QString>

#include <functional>

class QWidget;
class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}

namespace mdlIO {

// Where an export goes, as the export dialog answers it.
struct ExportChoice {
    QString path;      // the full target name (folder, base name, the kind's extension)
    int kind = 0;      // 0 workbook, 1 database file, 2 CSV
    bool tidy = true;  // the workbook without fill, every row the first data row's height
};
// Answers instead of the export dialog (tests); false is a cancel. An empty function restores the dialog.
using ExportChooser = std::function<bool(QWidget *window, const QString &caption, ExportChoice *choice)>;
void SetExportChooser(ExportChooser chooser);

// Asks for the target (export dialog) and writes the grid there. Returns the file written, or an empty
// text when the user cancelled or the write failed (the user has been told).
QString ProcExport(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption);
// Writes the grid to `file` by its suffix (.csv as text, anything else as a workbook); empty when written,
// else the reason.
QString ExportGridTo(lw::ui::FlexGrid *grid, const QString &file);
// The save dialog (kind "xlsx", in the output folder under the window's caption), then a tidy workbook.
QString ProcExportExcel(QWidget *window, lw::ui::FlexGrid *grid);
// One column several values a line (the column and the count asked first).
QString ProcExportField(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption);
// Does nothing (a command bound to no action).
void ProcEmpty(QWidget *window, lw::ui::FlexGrid *grid);

// Copies all rows of `table`, then of each of the "|"-joined property tables, from `source` to `target`,
// every column by name. Mode -1 (an export): each target table is emptied first and the rows keep their
// ids and links. Mode 1 (an import): the rows are appended with ids moved above the target's (offsets
// computed in memory: `source` is never changed) and the property rows follow their main rows, in one
// transaction. Tables missing on either side are left out. `copied` (may be empty) hears each table done.
// A mode -1 copy passes over a row the target refuses (written to the error log) and counts it in
// `skippedRows` (may be null; a mode 1 copy keeps all rows or none, so it counts 0).
// Returns an empty text when done, else the reason; a mode -1 copy runs inside the caller's transaction.
QString ProcCopyTable(int mode, Quarrydb11 &source, Quarrydb11 &target, const QString &table, const QString &propTables,
                      const std::function<void(const QString &table)> &copied = {}, int *skippedRows = nullptr);

// Appends a database file's rows of the list's tables to the account set (see ReImport.h).
void ProcImportTable(const QString &groupTable, const QString &mainTable, const QString &propTables);

// The import dialog for a record list (records), a property table (rows of owners), a code list shown as
// a tree, and goods lines of a bill or goods grid.
void ProcImport(QWidget *window, int parentId, int gridType, const QString &groupTable, const QString &table,
                lw::ui::FlexGrid *grid, const QString &caption);
void ProcImportProp(QWidget *window, int parentId, int gridType, const QString &groupTable, const QString &table,
                    lw::ui::FlexGrid *grid, const QString &caption);
// `listId`: the code list whose entries are imported (their ObjID).
void ProcImportPropTree(QWidget *window, QWidget *tree, int gridType, const QString &table, int listId);
void GridImportMtl(QWidget *window, lw::ui::FlexGrid *grid, int gridType, const QString &table, int objId);

// Whether an import runs now (a second one is refused while it does).
bool ImportRunning();

} // namespace mdlIO
