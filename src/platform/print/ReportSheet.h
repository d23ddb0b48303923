#pragma once
// ReportSheet: the print template as a spreadsheet-like sheet, and its file format.
//
// Role: rows and columns counted from 1; column widths and row heights in design pixels (1/96 inch, the
//       one unit every length of the sheet is stored in; painters convert by the device's resolution);
//       per cell its text (a formula starts with "="), number format, font, alignment, wrap, colours,
//       borders per edge, slash line, cell type, user value and user string; merged ranges; pictures;
//       page setup and page zones. The operations the printing windows call are offered under their
//       old names in camelCase (getCellText, setRangeBorder, mergeRange ...).
//       File format: UTF-8 JSON, pretty printed, {"format": "ledgerwyn-report-sheet", "version": n, ...},
//       one object per non-empty cell, pictures as base64 PNG. The ".tab" file name stays.
// Threading: a sheet belongs to one thread; it uses no widgets (Qt Gui types only).
// Errors: nothing throws. Out-of-range addresses read as empty and are ignored on write. Opening
//       returns false with lastError() for a missing, unreadable, foreign or damaged file and for a file
//       of a newer format version than this program knows; the sheet is then unchanged. Opening never
//       writes. Saving writes through a temporary file; a failure leaves the old file whole.
#include <QByteArray>
#include <QPageSize>
#include <QRgb>
#include <QString>
#include <QVariant>

#include <vector>

namespace lwprint {

inline constexpr int kSheetFormatVersion = 1;
inline constexpr int kDefaultColWidth = 72;   // design pixels
inline constexpr int kDefaultRowHeight = 22;

// Line styles of a border edge: -1 none, 0 thin, 1 medium, 2 thick, 3 dotted, 4 dashed, 5 dash-dot,
// 6 dash-dot-dot.
struct CellBorder {
    int style = -1;
    QRgb color = 0xff000000;
    bool operator==(const CellBorder &o) const { return style == o.style && color == o.color; }
};

struct SheetFont {
    QString family = QStringLiteral("宋体");
    double size = 10.5;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const SheetFont &o) const
    {
        return family == o.family && size == o.size && bold == o.bold && italic == o.italic
               && underline == o.underline;
    }
};

enum CellShift { CellShiftRow = 0, CellShiftColumn = 1, CellShiftRows = 2, CellShiftColumns = 3 };

enum CellType { CellNormal = 0, CellFinanceHead = 1, CellFinanceAmount = 2, CellBarCode = 3, CellPicture = 4 };

// Number display kinds: 0 as stored, 1 number with decimals, 4 percentage, 5 thousands separators, 8 text.
struct SheetCell {
    QString text;
    int numberKind = 0;
    int decimals = 0;
    SheetFont font;
    int hAlign = 0;          // 0 general (numbers right, texts left), 1 left, 2 centre, 3 right
    int vAlign = 2;          // 1 top, 2 centre, 3 bottom
    bool wrap = false;
    QRgb textColor = 0xff000000;
    QRgb backColor = 0;      // alpha 0: none
    CellBorder left, top, right, bottom;
    int slash = 0;           // 0 none, 1 top-left to bottom-right, 2 bottom-left to top-right
    int cellType = CellNormal;
    double userValue = 0;
    QString userString;
    // Time display of a date or time value ("yyyy-MM-dd", "hh:mm" ...); empty: the value as it comes.
    QString dateFormat;
    QByteArray picture;      // PNG of a picture cell
    bool operator==(const SheetCell &o) const;
    bool isDefault() const;
};

struct SheetRange {
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool operator==(const SheetRange &o) const { return r1 == o.r1 && c1 == o.c1 && r2 == o.r2 && c2 == o.c2; }
};

// A picture placed freely on the sheet, in design pixels from the sheet's top-left corner.
struct SheetPicture {
    QByteArray png;
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SheetPicture &o) const
    {
        return png == o.png && x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

struct PageSetup {
    int paper = QPageSize::A4;  // QPageSize::PageSizeId; stored in files by its key ("A4")
    int orientation = 0;        // 0 portrait, 1 landscape
    double marginLeft = 15, marginTop = 15, marginRight = 15, marginBottom = 15;   // millimetres
    double headerMargin = 8, footerMargin = 8;
    int headerRows = 0;         // fixed rows (after the code rows) repeated on every page
    int detailRowsPerPage = 0;  // 0: as many as fit
    int footerRows = 0;         // page footer: the last rows of the sheet, on every page
    int preFooterRows = 0;      // rows above the footer, on every page
    // Template option: rows 1 and 2 hold the template's codes and are never printed.
    bool templateOption = true;
    bool operator==(const PageSetup &o) const;
};

class ReportSheet {
public:
    ReportSheet();

    // --- size ---
    int getRowCount() const { return int(m_cells.size()); }
    int getColCount() const { return m_colCount; }
    void setRowCount(int rows);
    void setColCount(int cols);

    // --- cells ---
    bool isValid(int r, int c) const { return r >= 1 && c >= 1 && r <= getRowCount() && c <= m_colCount; }
    const SheetCell &cell(int r, int c) const;      // a default cell outside the sheet
    SheetCell *cellRef(int r, int c);                // nullptr outside; marks the sheet modified
    QString getCellText(int r, int c) const;
    QString getCellString(int r, int c) const { return getCellText(r, c); }
    double getCellValue(int r, int c) const;        // leading number of the text, 0 when none
    void setCellText(int r, int c, const QString &text);
    void setRangeValue(int r1, int c1, int r2, int c2, double value);
    // Number format of a range: kind 1, 4, 5 or 8 with decimals.
    void setCellNumberFormat(int r1, int c1, int r2, int c2, int kind, int decimals);

    // --- sizes (design pixels; `unit` 1 = pixels, 0 = twips at 15 per pixel) ---
    int colWidth(int c) const;
    int rowHeight(int r) const;
    void setColWidth(int c1, int c2, int width, int unit = 1);
    void setRowHeight(int r1, int r2, int height, int unit = 1);

    // --- structure ---
    // Inserts count rows before row r (rows, merges and row heights below move down).
    void insertRows(int r, int count = 1);
    void deleteRows(int r1, int r2);
    void insertColumns(int c, int count = 1);
    void deleteColumns(int c1, int c2);
    // The control's row insertion for a range: whole rows are inserted at r1 (r2 - r1 + 1 of them).
    void insertRangeRows(int r1, int c1, int r2, int c2, bool shiftDown);
    void clearRange(int r1, int c1, int r2, int c2);   // texts only
    // Inserting or deleting the cells of a range. `shift` says what makes room or closes the gap:
    // CellShiftRow - the cells right of the range move along their rows (right on insert, left on
    // delete); CellShiftColumn - the cells below move along their columns (down, up); CellShiftRows /
    // CellShiftColumns - whole rows or columns are inserted or deleted. Nothing is pushed off the sheet:
    // it grows when a cell that is not empty would move past its edge. A merged range that the move
    // would cut apart refuses the command: false with lastError(), the sheet unchanged.
    bool insertCells(int r1, int c1, int r2, int c2, int shift);
    bool deleteCells(int r1, int c1, int r2, int c2, int shift);

    // --- merges ---
    // Argument order as the callers pass it: first row, last row, first column, last column.
    void mergeRange(int r1, int r2, int c1, int c2);
    void unmergeRange(int r1, int c1, int r2, int c2);
    const std::vector<SheetRange> &merges() const { return m_merges; }
    // For fillers that build a sheet from one whose merges are known not to overlap.
    void addMergeUnchecked(const SheetRange &range) { m_merges.push_back(range); }
    // The merged range holding (r, c), or the cell itself.
    SheetRange mergedRange(int r, int c) const;
    bool isCoveredByMerge(int r, int c) const;      // inside a merge but not its top-left cell

    // --- styles ---
    // Style 2: header cells (bold, centred); 1: centred; 0: back to general alignment, not bold.
    void setRangeStyle(int r1, int c1, int r2, int c2, int style);
    // Text wraps inside the range's cells (on) or stays on one line (off).
    void setRangeSwitch(int r1, int c1, int r2, int c2, bool on);
    // Border kinds: 0 all, 1 outer frame, 2 top, 3 bottom, 4 left, 5 right, 6 top and bottom,
    // 7 left and right, 8 inner, 9 inner horizontal, 10 inner vertical. `legacyColor` is 0x00BBGGRR.
    void setRangeBorder(int r1, int c1, int r2, int c2, int lineStyle, quint32 legacyColor, int kind);
    void clearRangeBorder(int r1, int c1, int r2, int c2, int kind);

    // --- pictures and page ---
    std::vector<SheetPicture> &pictures() { return m_pictures; }
    const std::vector<SheetPicture> &pictures() const { return m_pictures; }
    PageSetup &pageSetup() { m_modified = true; return m_page; }
    const PageSetup &page() const { return m_page; }
    // The template's own query (the database wizard's), run for templates that bind no caller data.
    // Empty: none. Stored in the file only when set, so files without it keep opening.
    const QString &dataQuery() const { return m_dataQuery; }
    void setDataQuery(const QString &sql);

    // --- files and buffers ---
    bool openTemplateFile(const QString &path);
    // An Excel 97-2003 workbook (.xls) opens as a template of one worksheet's values (sheet 0 the first):
    // numbers, texts and dates in their cells, with default sizes, fonts and page setup.
    bool openExcelFile(const QString &path, int sheetIndex = 0);
    bool saveTemplateFile(const QString &path);
    void saveToBuffer(QByteArray &buffer) const;
    bool loadFromBuffer(const QByteArray &buffer);
    QByteArray toJson() const;
    bool fromJson(const QByteArray &json);
    bool isModified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }
    QString lastError() const { return m_lastError; }

    bool operator==(const ReportSheet &o) const;

    // Bulk access for the fillers: one row's cells (its size is getColCount()).
    std::vector<SheetCell> &rowCells(int r) { m_modified = true; return m_cells[r - 1]; }
    const std::vector<SheetCell> &rowCells(int r) const { return m_cells[r - 1]; }

private:
    void forEdge(int r1, int c1, int r2, int c2, int kind, const CellBorder &border);
    bool normaliseRange(int &r1, int &c1, int &r2, int &c2);
    void shiftMergesRows(int at, int delta);

    std::vector<std::vector<SheetCell>> m_cells;
    int m_colCount = 0;
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    std::vector<SheetRange> m_merges;
    std::vector<SheetPicture> m_pictures;
    PageSetup m_page;
    QString m_dataQuery;
    bool m_modified = false;
    QString m_lastError;
};

// The text a cell shows for a value by its number format (kind and decimals); a value that is not a
// number is shown as it is.
QString formatCellValue(const QVariant &value, int numberKind, int decimals);
// The text a cell shows for a value: a date or time by the cell's time format (a value that is no date
// or time keeps the number format), else by its number format.
QString formatCellValue(const QVariant &value, const SheetCell &cell);
// A date, a date and time or a time of day as the cell's time format `format` writes it; an empty text
// when the value is none of these (the ISO forms "2026-12-13", "2026-12-13 08:30:00", "2026-12-13T08:30",
// "2026/12/13", "08:30:15", or a date value).
QString formatDateValue(const QVariant &value, const QString &format);

// Maps the Chinese face names the templates use ("宋体", "黑体", "楷体" ...) to the fonts the machine has.
// Safe to call more than once; needs a QGuiApplication.
void installFontSubstitutes();

} // namespace lwprint
