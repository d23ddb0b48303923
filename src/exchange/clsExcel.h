#pragma once
// clsExcel: one workbook, opened into memory, worked on and saved, with the members the system's windows
// call on a spreadsheet: sheets, cells by column letters, number, key (a defined name or an address) and
// cell name ("NAME" + text), whole-column names, widths, heights, merges, alignment and wrap, fills,
// hidden rows, page breaks and page margins. No spreadsheet program is involved: OpenExcelBook reads the
// file (a new book when it is missing), CloseExcel(true) writes it as .xlsx beside the target and renames
// it over it.
//
// Units: widths and heights are given and returned in twips (15 twips a pixel, 20 a point); cell positions
// in points; margins in points. Columns beyond Z have their letters (AA, AB …); rows are 32-bit.
//
// What only a running spreadsheet program could do keeps the failure result: shapes (AddLine, AddLightLine,
// AddRectangle, AddEllipse, AddArc, AddText give nullptr: the writer draws no shapes), macros (RunMarco does
// nothing and answers false), a visible application (Visible is false), finding a cell (FindCell gives
// nullptr) and asking a running program to register itself (RegisterRunningExcel). OpenExcel opens the
// file into the model as OpenExcelBook does: the book it opened is the one worked on.
//
// Application, Sheets and Range are the workbook layer's accessors in place of the program's objects: the
// open book, its sheets, and the block an address or a defined name resolves to.
//
// Threading: UI thread. Errors: a file that cannot be read or written shows "打开Excel时出错…" with the
// reason and the member answers false; the other members skip what they cannot do.
#include "platform/office/XlsxRange.h"
#include "platform/office/XlsxWriter.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

namespace lwprint {
class ReportSheet;
}

class clsExcel {
public:
    double mHeaderMargin = 0, mFooterMargin = 0, mTopMargin = 0, mBottomMargin = 0, mLeftMargin = 0, mRightMargin = 0;

    bool OpenExcel(const QString &file, bool visible);
    bool OpenExcelBook(const QString &file, bool visible);
    // A new, empty book (one sheet) that CloseExcel(true) writes to `file`, whatever is there now.
    void NewExcelBook(const QString &file);
    // Saves (when asked) and closes; false when the book could not be written (told to the user).
    bool CloseExcel(bool saveBooks);
    bool IsOpen() const { return m_open; }
    // Quiet: a file that cannot be read or written is not shown to the user but kept in LastError, for a
    // caller that tells it in its own words.
    void SetQuiet(bool quiet) { m_quiet = quiet; }
    QString LastError() const { return m_lastError; }

    // The open book (nullptr when none is open), its sheets, and the block that an address or a defined
    // name gives on a sheet (from 1).
    lwoffice::XlsxBook *Application() { return m_open ? &m_book : nullptr; }
    std::vector<lwoffice::XlsxSheet> *Sheets() { return m_open ? &m_book.sheets : nullptr; }
    std::optional<lwoffice::XlsxRange> Range(int sheet, const QString &address) const;
    // Makes no search: nullptr.
    const lwoffice::XlsxCell *FindCell(const QString &) const { return nullptr; }

    int SheetCount() const;
    QString SheetName(int index) const;          // from 1
    void AddSheet(const QString &name);          // before the first sheet
    bool DeleteSheet(int index);                 // always false, as before; the sheet goes
    void CopySheet(const QString &file, bool rename);

    QVariant GetCell(int sheet, int row, const QString &letters) const;
    QVariant GetCellByColumn(int sheet, int row, int col) const;
    QVariant GetCellByKey(int sheet, const QString &key, int row) const;
    int GetColumnByKey(int sheet, const QString &key) const;
    // A block as rows of values (QVariantList of QVariantList).
    QVariant GetCellValue(int sheet, int firstRow, int firstCol, int lastCol, int lastRow) const;
    QVariant GetCellByName(int sheet, const QString &name) const;
    QVariant GetHead(int sheet, const QString &letters) const;
    QVariant GetHeadByColumn(int sheet, int col) const;

    void SetCell(int sheet, const QString &row, int col, const QVariant &value);
    void SetCellText(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, const QVariant &value);
    void WriteToCell(const QVariant &value, int sheet, const QString &letters, int row, int align, bool wrap);
    void WriteToCellByColumn(const QVariant &value, int sheet, int col, int row, int align, bool wrap);
    void WriteToCellByKey(const QVariant &value, int sheet, const QString &key, int row, int align, bool wrap);
    void WriteCellName(const QVariant &value, int sheet, const QString &letters, int row);
    void WriteCellNameByColumn(const QVariant &value, int sheet, int col, int row);
    void WriteCellNameByKey(const QVariant &value, int sheet, const QString &key, int row);
    QString GetCellName(int sheet, const QString &letters, int row) const;
    QString GetCellNameByColumn(int sheet, int col, int row) const;
    void WriteToHead(const QVariant &value, int sheet, const QString &letters);
    void WriteToHeadByColumn(const QVariant &value, int sheet, int col); // 0 is A

    void SetColumnWidth(int sheet, const QString &first, const QString &last, double twips);
    double GetColumnWidth(int sheet, const QString &letters) const;
    void SetColumnWidthByColumn(int sheet, int first, int last, double twips);
    double GetColumnWidthByColumn(int sheet, int col) const;
    void SetColumnWidthByKey(int sheet, const QString &firstKey, const QString &lastKey, double twips);
    double GetColumnWidthByKey(int sheet, const QString &key) const;
    void SetRowHeight(int sheet, int firstRow, int lastRow, double twips);
    double GetRowHeight(int sheet, int row) const;

    void MergeCells(int sheet, int firstCol, int firstRow, int lastCol, int lastRow);
    void MergeCellsEx(int sheet, const QString &firstLetters, int firstRow, const QString &lastLetters, int lastRow);
    void SetCellState(int sheet, int firstRow, const QString &firstLetters, int lastRow, const QString &lastLetters, int align,
                      bool wrap);
    void SetCellStateEx(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, int align, bool wrap);
    void SetCellColor(int sheet, int firstRow, const QString &firstLetters, int lastRow, const QString &lastLetters, int colorIndex);
    void SetCellColorEx(int sheet, int firstRow, int firstCol, int lastRow, int lastCol, int colorIndex);
    bool IsRowHidden(int sheet, int row) const;
    void SetRowHidden(int sheet, int row, bool hidden);

    double GetCellLeft(int sheet, const QString &letters, int row) const;
    double GetCellLeftByColumn(int sheet, int col, int row) const;
    double GetCellLeftByKey(int sheet, const QString &key, int row) const;   // 0 when the key names nothing
    double GetCellTop(int sheet, const QString &letters, int row) const;
    double GetCellTopByColumn(int sheet, int col, int row) const;
    double GetCellTopByKey(int sheet, const QString &key, int row) const;
    double GetCellRight(int sheet, const QString &letters, int row) const;
    double GetCellRightByColumn(int sheet, int col, int row) const;
    double GetCellRightByKey(int sheet, const QString &key, int row) const;
    double GetCellBottom(int sheet, const QString &letters, int row) const;
    double GetCellBottomByColumn(int sheet, int col, int row) const;
    double GetCellBottomByKey(int sheet, const QString &key, int row) const;

    void SetPageBreakByRow(int sheet, int row);
    void SetPageBreakByCol(int sheet, int col);
    void SetPageSetupMargin(int sheet);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(int sheet);
    void ReadPageSetupMarinByExcel(const clsExcel &other);
    // The margins of a print template (kept in millimetres there) as points.
    void ReadPageSetupMarinByExcelRpt(const lwprint::ReportSheet &report);
    // The margins of the first sheet of another workbook file; false (told to the user) when it cannot be read.
    bool ReadPageSetupMarinByFileName(const QString &file);

    // What a running spreadsheet program alone could do.
    void *AddLine(int, double, double, double, double) { return nullptr; }
    void *AddLightLine(int, double, double, double, double) { return nullptr; }
    void *AddRectangle(int, double, double, double, double) { return nullptr; }
    void *AddEllipse(int, double, double, double, double) { return nullptr; }
    void *AddArc(int, double, double, double, double, double, double, double, double) { return nullptr; }
    void *AddText(int, double, double, const QString &) { return nullptr; }
    bool RunMarco(const QString &) { return false; }
    bool Visible() const { return false; }

    const lwoffice::XlsxBook &Book() const { return m_book; }

private:
    void RegisterRunningExcel();
    void fail(const QString &why);
    void indexChanged() { m_index.clear(); }
    lwoffice::XlsxSheet *sheetAt(int sheet);
    const lwoffice::XlsxSheet *sheetAt(int sheet) const;
    lwoffice::XlsxCell *cellAt(lwoffice::XlsxSheet &s, int row, int col, bool create);
    const lwoffice::XlsxCell *findCell(const lwoffice::XlsxSheet &s, int row, int col) const;
    QHash<qint64, int> &indexOf(const lwoffice::XlsxSheet &s) const;
    int keyColumn(int sheet, const QString &key) const;
    void setAlign(lwoffice::XlsxSheet &s, int row, int col, int align, bool wrap, bool justifyForOne);
    lwoffice::XlsxBook m_book;
    QString m_file;
    bool m_open = false;
    bool m_quiet = false;
    QString m_lastError;
    // Per sheet (by its address in the book): (row << 16 | column) -> the cell's place in `cells`.
    mutable QHash<const lwoffice::XlsxSheet *, QHash<qint64, int>> m_index;
};
