#pragma once
// XlsxStreamWriter: one worksheet written row by row into an .xlsx workbook, without keeping the sheet in
// memory (libxlsxwriter's constant-memory mode): the export of a long list streams its rows here. Numbers
// are written as numbers, texts as inline strings, a QDate or QDateTime as a date (a number under a date
// format; a date before March 1900, which a spreadsheet cannot count, as its text), an invalid QVariant
// leaves its cell empty. A row may give each cell a number-format code ("#,##0.00", "yyyy-mm-dd").
//
// The look is given once, before the first row: column widths, a row height for every row, bold header
// rows and whether cells carry a fill (the tidy export clears it). The workbook is built beside the target
// and renamed over it by close(); a writer destroyed or cancelled before close() leaves the target as it
// was and no half-written file.
//
// Threading: one object, one thread. Errors: nothing throws; open/close return false with the reason in
// *error (a folder that does not exist, a file in use, a full disk); writeRow refuses rows beyond a sheet.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace lwoffice {

struct XlsxStreamOptions {
    QString sheetName = QStringLiteral("Sheet1");
    std::vector<double> colWidthsPx;   // per column from 0, screen pixels; empty: Excel's default
    double rowHeightPt = 0;            // every row's height in points; 0: Excel's default
    int headerRows = 0;                // rows written first that are bold
    bool fill = false;                 // a light fill on the header rows (false: no fill anywhere)
};

class XlsxStreamWriter {
public:
    XlsxStreamWriter() = default;
    ~XlsxStreamWriter();
    XlsxStreamWriter(const XlsxStreamWriter &) = delete;
    XlsxStreamWriter &operator=(const XlsxStreamWriter &) = delete;

    bool open(const QString &path, const XlsxStreamOptions &options, QString *error);
    // Appends the next row; false when the sheet is full (1,048,576 rows) or the writer is not open.
    // `numFormats` holds a number-format code per cell (missing or empty: general; a date without one
    // shows as yyyy-mm-dd, with its time as yyyy-mm-dd hh:mm:ss); the header rows stay bold text.
    bool writeRow(const QVariantList &values, const QStringList &numFormats = {});
    int rowsWritten() const { return m_row; }
    // Finishes the workbook and renames it over the target; false with the reason (nothing replaced).
    bool close(QString *error);
    // Drops what was written; the target stays as it was.
    void cancel();

private:
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    lxw_format *m_header = nullptr;
    QHash<QString, lxw_format *> m_numFormats;
    XlsxStreamOptions m_options;
    QString m_target;
    QString m_tmp;
    int m_row = 0;
};

} // namespace lwoffice
