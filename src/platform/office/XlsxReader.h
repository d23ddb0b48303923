#pragma once
// XlsxReader: reading an Office Open XML workbook (.xlsx) directly from its zip package (minizip) with
// QXmlStreamReader: the sheet names, the defined names, and one sheet's cells streamed row by row, with
// its merged ranges, column widths, row heights and hidden rows. Shared strings are read once on open;
// a sheet part is inflated and parsed in chunks, so a sheet of many rows never sits in memory as text.
//
// Values: a number cell is a double; a cell whose number format is a date or time gives the text
// "yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss" or "HH:mm:ss"; text cells (shared, inline, formula results) give
// their text, phonetic runs left out; TRUE/FALSE cells the text "TRUE"/"FALSE"; error cells their text
// ("#N/A"); an empty cell an invalid QVariant.
//
// Threading: one object, one thread. Errors: nothing throws; false with the reason (Chinese, for the
// user) in *error: a missing file, a file that is no zip package (an encrypted workbook is an OLE file
// and lands here), a truncated package, a part that is not well-formed XML, a sheet index the book lacks.
#include "platform/office/XlsxWriter.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace lwoffice {

struct XlsxSheetRef {
    QString name;
    QString part;        // the sheet's part in the package ("xl/worksheets/sheet1.xml")
    bool hidden = false;
};

// What a read gives besides the values.
struct XlsxSheetLook {
    int rows = 0, cols = 0;               // one past the last row and column that hold a cell
    std::vector<XlsxMerge> merges;
    std::vector<double> colWidthsPx;      // per column from 0 (0: not set)
    std::vector<double> rowHeightsPx;     // per row from 0 (0: not set)
    std::vector<int> hiddenRows;
    std::vector<int> pageBreaks;          // rows (from 0) that start a new page
    std::vector<int> colPageBreaks;       // columns (from 0) that start a new page
    // The page margins in inches, when the sheet gives them (left, right, top, bottom, header, footer).
    bool hasMargins = false;
    double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;
    double headerMargin = 0.3, footerMargin = 0.3;
};

class XlsxReader {
public:
    XlsxReader();
    ~XlsxReader();
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    // Opens the package and reads the workbook part, its relations, the shared strings and the styles.
    bool open(const QString &path, QString *error);
    void close();
    const std::vector<XlsxSheetRef> &sheets() const { return m_sheets; }
    const std::vector<XlsxDefinedName> &names() const { return m_names; }

    // Called for every row that holds a cell, in order; `row` from 0, values from column 0 (trailing
    // empty cells left out). Return false to stop reading (the read then answers true).
    using RowSink = std::function<bool(int row, const QVariantList &values)>;
    // Cells as the sheet shows them, for a text that must read like the cell: a number under a code
    // format ("ZC"0000) or a custom date format (yyyy/m/d) gives its shown text, and a whole number
    // written with more than 15 digits gives all of them. Off by default (the cells' values).
    void setShownText(bool on) { m_shownText = on; }
    bool readSheet(int index, const RowSink &sink, XlsxSheetLook *look, QString *error);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::vector<XlsxSheetRef> m_sheets;
    std::vector<XlsxDefinedName> m_names;
    bool m_shownText = false;
};

// The names of the sheets of an .xlsx, in workbook order.
bool listXlsxSheets(const QString &path, QStringList *names, QString *error);
// One sheet (from 0) as rows of texts: rows without cells are empty lists, numbers in their shortest
// form (15 significant digits).
bool readXlsxSheetTexts(const QString &path, int sheet, QList<QStringList> *rows, QString *error);
// The whole workbook as the writer's model: every sheet's values, merges, widths, heights and hidden
// rows, page margins, and the defined names; what the model cannot carry (formats, pictures, formulas) is not read.
bool readXlsxBook(const QString &path, XlsxBook *book, QString *error);

// A number as a cell shows it in general format: at most 15 significant digits, no exponent for
// everyday magnitudes ("12.5", "100000", "0.1").
QString xlsxNumberText(double v);
// A whole number with every digit the file holds and none that it does not: up to 2^53 the number
// itself; beyond, a double no longer holds every digit, so the shortest digits that give the same number
// back, padded with zeros, as a spreadsheet shows it (1.23456789012345E+17 gives 123456789012345000, never
// the 123456789012344992 of its binary form). Empty when the value is no whole finite number.
QString wholeNumberText(double v);
// A number as a cell of that number format code shows it ("ZC"0000 gives "ZC0008", yyyy/m/d gives
// "2026/3/15", #,##0.00 gives "1,234.50"); empty for the general format and forms not rendered
// (scientific, fractions, twelve-hour clocks, elapsed times), which read as the plain number.
QString xlsxShownNumber(double v, const QString &code, bool date1904 = false);
// Whether a format shows a number as a code rather than an amount: literal text around its digits
// ("ZC"0000, 0000"号") or leading zeros of a whole number (00000).
bool xlsxFormatIsCode(const QString &code);
// Whether a format shows dates or times.
bool xlsxFormatIsDate(const QString &code);

} // namespace lwoffice
