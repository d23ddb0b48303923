/*
 * Connects the grid's workbook hooks to the office layer. InstallWorkbookCodec gives FlexGrid
 * three functions: two stream rows into an .xlsx, and one reads a sheet's texts from .xls or
 * .xlsx, chosen by the file's first bytes. The optional look lives in one static slot that
 * ScopedWorkbookLook fills for its lifetime. codecOptions copies that slot into the writer's
 * options at each open, so the look must be in scope before saveGrid runs. Writing a grid sheet
 * may first name a blank row-number heading, then gives each body cell the number or date code its
 * column's display format yields.
 */
#include "exchange/WorkbookCodec.h"

#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxStreamWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexText.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QFile>

#include <cmath>
#include <optional>

namespace lwexchange {

namespace {

// One slot for the whole program, shared by every write; when it is empty the sheet is written
// with default stream options.
std::optional<WorkbookWriteLook> &pendingLook()
{
    static std::optional<WorkbookWriteLook> look;
    return look;
}

lwoffice::XlsxStreamOptions codecOptions()
{
    lwoffice::XlsxStreamOptions opt;
    // Read once at open, so whatever look is in force when the writer opens applies to the whole
    // file.
    if (const auto &look = pendingLook()) {
        opt.colWidthsPx = look->colWidthsPx;
        opt.rowHeightPt = look->rowHeightPt;
        opt.headerRows = look->headerRows;
        opt.fill = look->fill;
    }
    return opt;
}

// The rows with a number-format code for each cell (empty codes: none), streamed into the workbook.
void codecStream(const QString &file, const QList<QVariantList> &cells, const std::vector<QStringList> &formats)
{
    lwoffice::XlsxStreamWriter w;
    QString why;
    if (!w.open(file, codecOptions(), &why))
        throw lw::ui::FlexIoError(why.toStdString());
    // A row with no entry in formats, as with every row from codecWrite, is written with an empty
    // code list.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!w.writeRow(cells.at(i), std::size_t(i) < formats.size() ? formats[std::size_t(i)] : QStringList())) {
            // When the writer refuses a row, it is cancelled rather than closed and the codec
            // throws instead of returning.
            w.cancel();
            throw lw::ui::FlexIoError(QStringLiteral("行数超过工作表的上限").toStdString());
        }
    }
    if (!w.close(&why))
        throw lw::ui::FlexIoError(why.toStdString());
}

void codecWrite(const QString &file, const QList<QVariantList> &cells)
{
    codecStream(file, cells, {});
}

// Whether every value of the first column below the headings is a number (or empty): the row numbers.
bool codecNumbersColumn(const lw::ui::FlexSheetOut &sheet)
{
    // Heading rows are skipped. A row with no cells yields an invalid QVariant from value(0),
    // which counts as empty.
    for (qsizetype r = sheet.headerRows; r < sheet.cells.size(); ++r) {
        const QVariant v = sheet.cells.at(r).value(0);
        if (v.isValid() && !v.isNull() && v.metaType().id() != QMetaType::Double && v.metaType().id() != QMetaType::Int)
            return false;
    }
    return true;
}

void codecWriteSheet(const QString &file, const lw::ui::FlexSheetOut &sheet)
{
    QList<QVariantList> cells = sheet.cells;
    // A blank heading over the row numbers gets its name: a column of bare numbers reads as data.
    const QString numbering = pendingLook() ? pendingLook()->rowNumberHeading : QString();
    // Only when a heading is configured, the grid has a fixed column and heading rows, and the
    // first column holds nothing but numbers below them.
    if (!numbering.isEmpty() && sheet.fixedCols > 0 && sheet.headerRows > 0 && codecNumbersColumn(sheet)) {
        bool blank = true;
        for (int r = 0; r < sheet.headerRows && r < cells.size(); ++r)
            blank = blank && cells.at(r).value(0).toString().trimmed().isEmpty();
        // Every heading row's first cell must be blank before any of them gets the name, and then
        // all of them do; with two heading rows both receive it. An empty row gets a cell appended
        // first.
        for (int r = 0; blank && r < sheet.headerRows && r < cells.size(); ++r) {
            if (cells[r].isEmpty())
                cells[r].append(QVariant());
            cells[r][0] = numbering;
        }
    }
    // Each column's display format as the workbook's code: a number format for numbers (without the
    // optional decimals for a whole number, as the grid shows it), a date format for dates.
    struct ColumnCodes {
        bool numeric = false;
        bool date = false;
        QString code;
        QString wholeCode;
    };
    std::vector<ColumnCodes> columns;
    columns.reserve(sheet.formats.size());
    for (const QString &text : sheet.formats) {
        const lw::ui::flextext::FlexFormat f(text);
        columns.push_back({f.isNumeric(), f.isDate(), f.spreadsheetFormat(false), f.spreadsheetFormat(true)});
    }
    // Heading rows keep empty code lists, so they are written without number formats.
    std::vector<QStringList> formats(std::size_t(cells.size()));
    for (qsizetype r = sheet.headerRows; r < cells.size(); ++r) {
        const QVariantList &row = cells.at(r);
        QStringList &codes = formats[std::size_t(r)];
        codes.reserve(row.size());
        for (qsizetype c = 0; c < row.size(); ++c) {
            // Cells beyond the last listed column format get no code.
            const ColumnCodes *col = std::size_t(c) < columns.size() ? &columns[std::size_t(c)] : nullptr;
            const int type = row.at(c).metaType().id();
            if (col && type == QMetaType::Double && col->numeric) {
                const double v = row.at(c).toDouble();
                // 12.0 takes the whole-number code, while 12.5 or a non-finite value takes the
                // full one.
                codes.append(std::isfinite(v) && v == std::trunc(v) ? col->wholeCode : col->code);
            } else if (col && (type == QMetaType::QDate || type == QMetaType::QDateTime) && col->date) {
                codes.append(col->code);
            } else {
                codes.append(QString());
            }
        }
    }
    codecStream(file, cells, formats);
}

QList<QStringList> codecRead(const QString &file, int sheet)
{
    QList<QStringList> rows;
    QString why;
    // The reader is chosen by content, so an .xls file named .xlsx still goes to the .xls reader.
    const bool ok = IsOleFile(file) ? lwoffice::readXlsSheetTexts(file, sheet, rows, why)
                                    : lwoffice::readXlsxSheetTexts(file, sheet, &rows, &why);
    if (!ok)
        throw lw::ui::FlexIoError(why.toStdString());
    return rows;
}

} // namespace

ScopedWorkbookLook::ScopedWorkbookLook(const WorkbookWriteLook &look)
{
    // The previous look is kept so that nested scopes restore each other in turn, innermost first.
    if (pendingLook()) {
        m_had = true;
        m_previous = *pendingLook();
    }
    pendingLook() = look;
}

ScopedWorkbookLook::~ScopedWorkbookLook()
{
    if (m_had)
        pendingLook() = m_previous;
    else
        pendingLook().reset();
}

bool IsOleFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened counts as not OLE, which sends it to the .xlsx reader and that
    // reader's error.
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Compares the first eight bytes with the compound-file signature; a shorter file cannot
    // match.
    return f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

void InstallWorkbookCodec()
{
    lw::ui::FlexWorkbookCodec codec;
    codec.write = codecWrite;
    codec.writeSheet = codecWriteSheet;
    codec.read = codecRead;
    lw::ui::FlexGrid::setWorkbookCodec(codec);
}

} // namespace lwexchange
