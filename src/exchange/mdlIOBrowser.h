#pragma once
// The record browser behind a window that asks for an export or import: the browser window itself, the
// browser dialog (its core) or a window inside either; and the tables of its record list.
// Threading: UI thread.
#include "exchange/ExportTargets.h"

class QWidget;
class frmDocument;

namespace mdlIO {

// The record browser of a window, or nullptr when the window is no record browser.
frmDocument *BrowserOf(QWidget *window);
// Its group table, main table and property tables (each table once).
lwexchange::ListTables BrowserTables(const frmDocument *doc);

} // namespace mdlIO
