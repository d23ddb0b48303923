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
// What only a running spreadsheet program could do keeps the failure result: shapes (AddLine … AddText
// give nullptr), macros (RunMarco does nothing and answers false), a visible application (Visible is
// false), OpenExcel (attaching to a running program) answers false.
//
// Threading: UI thread. Errors: a file that cannot be read or written shows "打开Excel时出错…" with the
// reason and the member answers false; the other members skip what they cannot do.
#include "platform/office/XlsxWriter.h"

#include <QString>
#include <QVariant>

class clsExcel {
public:
    double mHeaderMargin = 0, mFooterMargin = 0, mTopMargin = 0, mBottomMargin = 0, mLeftMargin = 0, mRightMargin = 0;

    bool OpenExcel(const QString &file, bool visible);
    bool OpenExcelBook(const QString &file, bool visible);
    // Saves (when asked) and closes; false when the book could not be written (told to the user).
    bool CloseExcel(bool saveBooks);
    bool IsOpen() const { return m_open; }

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
    double GetCellTop(int sheet, const QString &letters, int row) const;
    double GetCellRight(int sheet, const QString &letters, int row) const;
    double GetCellBottom(int sheet, const QString &letters, int row) const;

    void SetPageBreakByRow(int sheet, int row);
    void SetPageBreakByCol(int sheet, int col);
    void SetPageSetupMargin(int sheet);
    void SetPageSetupMarginEx();
    void ReadPageSetupMarin(int sheet);
    void ReadPageSetupMarinByExcel(const clsExcel &other);

    // What a running spreadsheet program alone could do.
    void *AddLine(int, double, double, double, double) { return nullptr; }
    void *AddRectangle(int, double, double, double, double) { return nullptr; }
    void *AddEllipse(int, double, double, double, double) { return nullptr; }
    void *AddText(int, double, double, const QString &) { return nullptr; }
    bool RunMarco(const QString &) { return false; }
    bool Visible() const { return false; }

    const lwoffice::XlsxBook &Book() const { return m_book; }

private:
    lwoffice::XlsxSheet *sheetAt(int sheet);
    const lwoffice::XlsxSheet *sheetAt(int sheet) const;
    lwoffice::XlsxCell *cellAt(lwoffice::XlsxSheet &s, int row, int col, bool create);
    int keyColumn(int sheet, const QString &key) const;
    void setAlign(lwoffice::XlsxSheet &s, int row, int col, int align, bool wrap, bool justifyForOne);
    lwoffice::XlsxBook m_book;
    QString m_file;
    bool m_open = false;
};
