#pragma once
// Filling a template with data and cutting the result into pages, without any widget.
//
// Role: templateKind reads the kind code of cell (1,1). fillReport copies the template, puts the
//       parameter values into the template's own parameter cells, expands the detail zone (the body
//       rows holding whole-cell "@Field" references) once per detail record, pads the records to a
//       multiple of the minimum given (blank rows, the caller's data untouched), puts in the field values
//       ("@@Field": the main record) and computes the formulas that do not depend on the page.
//       paginate cuts the filled sheet into pages: the code rows (rows 1 and 2 under the template
//       option) never print; the fixed header rows, the pre-footer rows and the footer rows print on
//       every page; the body flows, at most `detailRowsPerPage` detail records a page (0: as many as
//       fit). A sheet wider than the page is scaled down to its width.
//       pageCellText gives the text of a cell on a page (page formulas evaluated for that page).
// Threading: pure functions; the results own copies of what they need.
// Errors: nothing throws. A field that the data lack prints empty and is named in missingFields; a
//       formula that does not parse shows the error text in its cell.
#include "platform/print/ReportSheet.h"

#include <QHash>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

class Recordset;

namespace lwprint {

// A snapshot of a record set: field names and the rows' values.
struct BoundTable {
    QStringList fields;
    std::vector<QVariantList> rows;
    int indexOf(const QString &name) const;   // case-insensitive; -1 when absent
};

// Reads every row of the record set into a table; the set's current position is restored and nothing
// of it is changed.
std::shared_ptr<BoundTable> snapshotRecordset(Recordset &rs);

enum class TemplateKind { GridCopy, NoData, MainSub, Single };
TemplateKind templateKind(const ReportSheet &sheet);

// The template's parameter cells: a cell whose trimmed, lower-cased text is a key takes its value; a
// text with "|" becomes the values of its pieces that are keys, joined. Formula and field cells are
// never parameter cells.
void resolveParameters(ReportSheet &sheet, const QHash<QString, QString> &parameters);

enum RowZone { ZoneCode, ZoneHeader, ZoneBody, ZonePreFooter, ZoneFooter };

struct FilledRow {
    int templateRow = 0;
    int record = -1;       // detail record of a detail-zone row, else -1
    bool padding = false;  // a blank record added to fill the last page
    RowZone zone = ZoneBody;
};

struct FillOptions {
    std::shared_ptr<const BoundTable> main;
    std::shared_ptr<const BoundTable> detail;
    int padTo = 0;                       // pad the detail records to a multiple of this (0: none)
    QHash<QString, QString> parameters;
};

struct FilledReport {
    ReportSheet sheet;
    std::vector<FilledRow> rows;         // one per sheet row
    std::vector<std::pair<int, int>> pageCells;   // (row, col) of formulas evaluated per page
    QStringList missingFields;
    int bandFirst = 0, bandLast = -1;    // template rows of the detail zone (empty when last < first)
    int bandStart = 0;                   // first sheet row of the expanded zone
    int records = 0;                     // detail records in the zone, padding included
    std::shared_ptr<const BoundTable> main, detail;
    int templateRowCount = 0;
    int filledRowOf(int templateRow, int record) const;
};

FilledReport fillReport(const ReportSheet &tpl, const FillOptions &options);

struct PageSlice {
    std::vector<int> rows;       // sheet rows of the filled report, top to bottom
    std::vector<int> records;    // detail records on the page (padding excluded)
};

struct PageLayout {
    std::vector<PageSlice> pages;
    QSizeF pageSize;             // whole paper, design pixels
    QRectF printable;            // inside the margins, design pixels
    double scale = 1;            // sheet to page
    int firstCol = 1, lastCol = 0;
};

// Paper size and margins of the page setup in design pixels.
QSizeF paperSizePx(const PageSetup &page);
PageLayout paginate(const FilledReport &report);

QString pageCellText(const FilledReport &report, const PageLayout &layout, int page, int row, int col);
// The cell's value on the page: a double for a number (unless the cell is formatted as text), else
// its text.
QVariant pageCellValue(const FilledReport &report, const PageLayout &layout, int page, int row, int col);

} // namespace lwprint
