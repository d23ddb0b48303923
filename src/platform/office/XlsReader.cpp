/*
 * Reads one worksheet of a .xls workbook into a row-by-row grid of QVariants through FreeXL. It
 * then fills the formula cells FreeXL leaves empty with the results readXlsFormulaResults finds in
 * the same file. listXlsSheets opens the workbook only for its sheet names. readXlsSheetTexts
 * builds on readXlsSheet: it replaces numbers under a code or custom date format with the text
 * xlsxShownNumber gives, then writes every cell as text. Each function opens and closes its own
 * FreeXL handle through XlsHandle, so calls share no state and may run in any order.
 */
#include "platform/office/XlsReader.h"

#include "platform/office/XlsFormulaCache.h"
#include "platform/office/XlsxReader.h"

#include <QFile>

#include <freexl.h>

#include <cmath>

namespace lwoffice {

namespace {

// Turns a FreeXL return code into the reason written after the file name in an error message.
// Codes with no case of their own are reported by their number.
QString freexlReason(int rc)
{
    switch (rc) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("文件不存在或无法读取");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("内存不足");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_READ_ERROR:   // also a file shorter than a workbook's header
    case FREEXL_CFBF_SEEK_ERROR:
    case FREEXL_CFBF_INVALID_SIGNATURE:
    case FREEXL_BIFF_INVALID_BOF:
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("不是Excel 97-2003工作簿(.xls)，或文件已损坏");
    case FREEXL_BIFF_ILLEGAL_SHEET_INDEX:
        return QStringLiteral("工作簿中没有该工作表");
    case FREEXL_UNSUPPORTED_CHARSET:
    case FREEXL_INVALID_CHARACTER:
        return QStringLiteral("工作簿的字符集无法识别");
    default:
        return QStringLiteral("工作簿已损坏（FreeXL错误 %1）").arg(rc);
    }
}

// Closes the workbook on every way out.
struct XlsHandle {
    // Filled by freexl_open or freexl_open_info through its address. It stays null when opening
    // fails, so the destructor then closes nothing.
    const void *handle = nullptr;
    ~XlsHandle()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

bool readXlsSheet(const QString &path, int sheetIndex, XlsSheetValues &out, QString &error)
{
    // Cleared first, so a false return never leaves the values of an earlier call in `out`.
    out = XlsSheetValues();
    if (!QFile::exists(path)) {
        error = QStringLiteral("文件不存在【%1】").arg(path);
        return false;
    }
    XlsHandle xls;
    int rc = freexl_open(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        error = QStringLiteral("无法打开Excel文件【%1】：%2").arg(path, freexlReason(rc));
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        error = QStringLiteral("Excel文件【%1】有密码保护，无法读取").arg(path);
        return false;
    }
    unsigned int sheets = 0;
    // The return code is not checked. When the query fails, `sheets` stays 0 and the test below
    // rejects every index.
    freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (sheetIndex < 0 || unsigned(sheetIndex) >= sheets) {
        error = QStringLiteral("Excel文件【%1】中没有第%2个工作表").arg(path).arg(sheetIndex + 1);
        return false;
    }
    const char *name = nullptr;
    if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(sheetIndex), &name) == FREEXL_OK && name)
        out.name = QString::fromUtf8(name);
    rc = freexl_select_active_worksheet(xls.handle, static_cast<unsigned short>(sheetIndex));
    unsigned int rows = 0;
    unsigned short cols = 0;
    if (rc == FREEXL_OK)
        rc = freexl_worksheet_dimensions(xls.handle, &rows, &cols);
    if (rc != FREEXL_OK) {
        error = QStringLiteral("无法读取Excel文件【%1】：%2").arg(path, freexlReason(rc));
        return false;
    }
    out.rows = int(rows);
    out.cols = int(cols);
    // The product is taken in size_t before any cell is filled. For example, 65536 rows by 256
    // columns gives 16777216 invalid QVariants, and each is replaced only when FreeXL reports a
    // value.
    out.cells.assign(size_t(rows) * cols, QVariant());
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            rc = freexl_get_cell_value(xls.handle, r, c, &v);
            if (rc != FREEXL_OK) {
                error = QStringLiteral("无法读取Excel文件【%1】第%2行第%3列：%4")
                            .arg(path)
                            .arg(r + 1)
                            .arg(c + 1)
                            .arg(freexlReason(rc));
                // A cell that fails discards everything read so far, so the caller gets either the
                // whole sheet or nothing.
                out = XlsSheetValues();
                return false;
            }
            QVariant &cell = out.cells[size_t(r) * cols + c];
            switch (v.type) {
            case FREEXL_CELL_INT:
                // Integers become double so that every number in the grid has one type;
                // readXlsSheetTexts tests for that type with QMetaType::Double.
                cell = double(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = v.value.double_value;
                break;
            // Shared-string texts, dates and times all arrive as FreeXL's UTF-8 text and are kept
            // as QString. A null text leaves the cell empty.
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                if (v.value.text_value)
                    cell = QString::fromUtf8(v.value.text_value);
                break;
            default:
                break;
            }
        }
    }
    // FreeXL leaves formula cells empty; the results the workbook keeps for them are what the user sees.
    QFile file(path);
    // The file is read again as raw bytes for its BIFF records. If it cannot be opened, the sheet
    // is still returned, just without formula results.
    if (file.open(QIODevice::ReadOnly)) {
        for (const XlsFormulaResult &f : readXlsFormulaResults(file.readAll(), sheetIndex, out.name)) {
            // Results beyond the dimensions FreeXL reported are dropped, and a cell FreeXL already
            // filled keeps its own value.
            if (f.row < out.rows && f.col < out.cols) {
                QVariant &cell = out.cells[size_t(f.row) * size_t(out.cols) + size_t(f.col)];
                if (!cell.isValid())
                    cell = f.value;
            }
        }
    }
    return true;
}

bool listXlsSheets(const QString &path, QStringList &names, QString &error)
{
    names.clear();
    if (!QFile::exists(path)) {
        error = QStringLiteral("文件不存在【%1】").arg(path);
        return false;
    }
    XlsHandle xls;
    // freexl_open_info opens the workbook for its metadata only, which is enough for the sheet
    // count and the names.
    const int rc = freexl_open_info(QFile::encodeName(path).constData(), &xls.handle);
    if (rc != FREEXL_OK) {
        error = QStringLiteral("无法打开Excel文件【%1】：%2").arg(path, freexlReason(rc));
        return false;
    }
    unsigned int sheets = 0;
    freexl_get_info(xls.handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    for (unsigned int i = 0; i < sheets; ++i) {
        const char *name = nullptr;
        // A sheet whose name cannot be read is listed by its place, so index 2 becomes "Sheet3".
        // The list therefore has exactly one entry per sheet.
        if (freexl_get_worksheet_name(xls.handle, static_cast<unsigned short>(i), &name) == FREEXL_OK && name)
            names.append(QString::fromUtf8(name));
        else
            names.append(QStringLiteral("Sheet%1").arg(i + 1));
    }
    return true;
}

bool readXlsSheetTexts(const QString &path, int sheetIndex, QList<QStringList> &rows, QString &error)
{
    XlsSheetValues v;
    if (!readXlsSheet(path, sheetIndex, v, error))
        return false;
    // A number under a code or custom date format reads as the cell shows it ("ZC0008", "2026/3/15").
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        for (const XlsNumberFormat &f : readXlsNumberFormats(file.readAll(), sheetIndex, v.name)) {
            // Only code and custom date formats replace the number. A plain format such as
            // "#,##0.00" leaves the number to be written in its shortest form below.
            if (f.row >= v.rows || f.col >= v.cols || !(xlsxFormatIsCode(f.code) || xlsxFormatIsDate(f.code)))
                continue;
            const QString shown = xlsxShownNumber(f.value, f.code);
            if (!shown.isEmpty())
                v.cells[size_t(f.row) * size_t(v.cols) + size_t(f.col)] = shown;
        }
    }
    rows.clear();
    rows.reserve(v.rows);
    for (int r = 0; r < v.rows; ++r) {
        QStringList line;
        // Empty cells after a row's last value are left out. A row with no values gives an empty
        // list but keeps its place among the rows.
        int last = -1;
        for (int c = 0; c < v.cols; ++c)
            if (v.value(r, c).isValid())
                last = c;
        for (int c = 0; c <= last; ++c) {
            const QVariant x = v.value(r, c);
            if (x.typeId() == QMetaType::Double) {
                const double d = x.toDouble();
                // A whole number keeps all its digits (an account or id number, 10^15 and beyond).
                const QString whole = wholeNumberText(d);
                line.append(whole.isEmpty() ? xlsxNumberText(d) : whole);
            } else {
                line.append(x.toString());
            }
        }
        rows.append(line);
    }
    return true;
}

} // namespace lwoffice
