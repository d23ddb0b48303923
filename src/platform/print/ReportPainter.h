#pragma once
// The one routine that draws report pages: cells, merged cells, borders, slash lines, finance head and
// amount cells, Code 128 bar codes and pictures. The designer view, the preview, the printer and PDF
// files all draw through it.
//
// Role: paintReportPage draws one page of a paginated report on any paint device, converting the
//       sheet's design pixels by the device's resolution; paintSheetCell draws a single cell of a sheet
//       (the designer's delegate). printReport prints every page (or a page range) on a QPrinter;
//       exportPdf writes the same pages with QPdfWriter, through a temporary file.
// Threading: UI thread (fonts). Errors: nothing throws; printReport/exportPdf return false with the
//       reason in `error` (a printer that cannot be opened, a PDF path that cannot be written).
#include "platform/print/ReportLayout.h"

#include <QRectF>
#include <QString>

#include <vector>

class QPainter;
class QPrinter;

namespace lwprint {

// Device pixels per design pixel for a device of `dpi` dots per inch.
inline double devicePerDesign(double dpi) { return dpi / 96.0; }

// Draws page `page` (from 0) with the paper's top-left corner at the painter's origin.
void paintReportPage(QPainter &painter, const FilledReport &report, const PageLayout &layout, int page,
                     double dpiX, double dpiY);

// Draws one cell's content, background, borders and slash in `rect` (device pixels); `text` is what it
// shows; `k` converts design pixels (line widths, padding) to device pixels and `fontScale` scales the
// cell's font.
void paintSheetCell(QPainter &painter, const SheetCell &cell, const QRectF &rect, const QString &text, double k,
                    double fontScale = 1.0);

// Draws the edges of a cell (of a merged range: the top-left cell's top and left, the bottom-right
// cell's bottom and right).
void paintCellBorders(QPainter &painter, const SheetCell &topLeft, const SheetCell &bottomRight, const QRectF &rect,
                      double k);

// The bars and spaces of `text` in Code 128 (set B; digits-only texts of even length in set C), as
// module widths starting with a bar; empty when a character cannot be encoded.
std::vector<int> code128Modules(const QString &text);

// Prints pages `fromPage`..`toPage` (1-based; 0 = all) on the printer, whose paper is set from the
// report's page setup.
bool printReport(const FilledReport &report, const PageLayout &layout, QPrinter &printer, QString *error,
                 int fromPage = 0, int toPage = 0);

// Writes every page to a PDF file.
bool exportPdf(const FilledReport &report, const PageLayout &layout, const QString &path, QString *error);

} // namespace lwprint
