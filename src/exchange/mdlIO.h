#pragma once
// mdlIO: the export of a grid to a file the user chooses: an Excel workbook (.xlsx, numbers as numbers) or
// comma-separated text with a byte-order mark. Both are written through a temporary file, so a write that
// fails leaves no half-written file.
//
// Threading: UI thread only.
// Errors: a failed write is written to the error log (source "mdlIO", "ProcExport") and shown to the user;
// it is never reported as success.
#include <QString>

class QWidget;
namespace lw::ui {
class FlexGrid;
}

namespace mdlIO {

// Asks for the file (default name: the caption, in the output folder) and writes the grid to it. Returns the
// file written, or an empty text when the user cancelled or the write failed (the user has been told).
QString ProcExport(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption);
// Writes the grid to `file` by its suffix (.csv as text, anything else as a workbook); empty when written,
// else the reason.
QString ExportGridTo(lw::ui::FlexGrid *grid, const QString &file);

} // namespace mdlIO
