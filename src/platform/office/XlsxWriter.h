#pragma once
// Writing one worksheet as an Excel workbook (.xlsx) through libxlsxwriter: values (numbers as numbers),
// number formats, fonts, alignment, wrap, colours, borders per edge, merged ranges, column widths,
// row heights, page breaks and page setup.
//
// Role: the caller describes the sheet in plain values (XlsxSheet); writeXlsx turns it into a workbook.
//       The workbook is built beside the target and renamed over it once complete, so a failure
//       leaves an existing file as it was.
// Threading: any thread; nothing is shared. Errors: nothing throws; false with the reason (a folder that
//       does not exist, a file open in another program, a full disk) in `error`.
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace lwoffice {

// Border edge styles, as the print templates number them: -1 none, 0 thin, 1 medium, 2 thick,
// 3 dotted, 4 dashed, 5 dash-dot, 6 dash-dot-dot.
struct XlsxFormat {
    QString numFormat;                // "" general, "0.00", "#,##0.00", "0%", "@" ...
    QString fontName;
    double fontSize = 11;
    bool bold = false, italic = false, underline = false;
    int hAlign = 0;                   // 0 general, 1 left, 2 centre, 3 right
    int vAlign = 2;                   // 1 top, 2 centre, 3 bottom
    bool wrap = false;
    quint32 fontColor = 0;            // 0xRRGGBB
    bool hasBackColor = false;
    quint32 backColor = 0xffffff;
    std::array<int, 4> border{-1, -1, -1, -1};     // left, top, right, bottom
    std::array<quint32, 4> borderColor{0, 0, 0, 0};
    bool operator==(const XlsxFormat &o) const;
};

struct XlsxCell {
    int row = 0, col = 0;             // from 0
    QVariant value;                   // double: a number cell; anything else its text; invalid: blank
    int format = -1;                  // index into XlsxSheet::formats, -1 none
};

struct XlsxMerge {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;   // from 0
};

struct XlsxSheet {
    QString name = QStringLiteral("Sheet1");
    std::vector<XlsxFormat> formats;
    std::vector<XlsxCell> cells;
    std::vector<XlsxMerge> merges;
    std::vector<double> colWidthsPx;      // per column from 0, screen pixels
    std::vector<double> rowHeightsPx;     // per row from 0
    std::vector<int> pageBreaks;          // rows (from 0) that start a new page
    std::vector<int> colPageBreaks;       // columns (from 0) that start a new page
    std::vector<int> hiddenRows;          // rows (from 0) that are hidden
    int paper = 9;                        // Excel's paper index (9 = A4)
    bool landscape = false;
    double marginLeft = 0.7, marginRight = 0.7, marginTop = 0.75, marginBottom = 0.75;   // inches
    double headerMargin = 0.3, footerMargin = 0.3;
    // Adds the format when no equal one is there; returns its index.
    int addFormat(const XlsxFormat &format);
};

bool writeXlsx(const QString &path, const XlsxSheet &sheet, QString *error);

// A defined name of a workbook: `ref` is an A1 reference with its sheet ("'Sheet1'!$A$1:$B$3" or
// "Sheet1!$C$2"); `sheet` -1 makes it a name of the whole workbook, else it belongs to that sheet (from 0).
struct XlsxDefinedName {
    QString name;
    QString ref;
    int sheet = -1;
};

// A workbook of several sheets, in their order, with its defined names.
struct XlsxBook {
    std::vector<XlsxSheet> sheets;
    std::vector<XlsxDefinedName> names;
};

// As writeXlsx for a whole workbook; a book without sheets gets one empty "Sheet1". Sheet names must be
// unique (compared without case) and at most 31 characters; a name that breaks a rule is refused.
bool writeXlsxBook(const QString &path, const XlsxBook &book, QString *error);

// "A" for column 0, "Z" for 25, "AA" for 26 ... "XFD" for 16383 (columns from 0); empty for a negative column.
QString xlsxColumnLetters(int col);
// The column (from 0) of letters such as "B" or "aa" (any case); -1 for anything else.
int xlsxColumnOfLetters(const QString &letters);
// Splits "B12" or "$B$12" into column and row (from 0); false for anything else.
bool xlsxParseCellRef(const QString &ref, int *row, int *col);

// A cell's text as the file format stores it and back. The format writes a character it cannot carry in XML
// (a carriage return, other control characters) as "_xHHHH_" with its code in hex; a text that holds such a
// sequence itself keeps it by escaping its underscore as "_x005F_". The writer library escapes the control
// characters but not a literal sequence, so a text written through it first passes xlsxEscapeText; a text
// read from a cell passes xlsxUnescapeText ("a_x000D_" gives "a\r", "_x005F_x000D_" gives "_x000D_").
QString xlsxEscapeText(const QString &text);
QString xlsxUnescapeText(const QString &text);

// Excel's paper index for a page size named by its key ("A4", "A3", "Letter" ...); 9 when unknown.
int excelPaperIndex(const QString &pageSizeKey);

} // namespace lwoffice
