/*
 * Turns a grid of QVariant rows into a one-sheet workbook model and passes it to writeXlsx.
 * Numeric types become doubles; any other value becomes its text, cut to the cell text limit.
 * Invalid, null and empty-text values make no cell. Rows and columns are checked against the sheet
 * limits, and going past them fails with a message in *error.
 */
#include "platform/office/XlsxSheetWriter.h"

#include "platform/office/XlsxWriter.h"

namespace lwoffice {

namespace {

// Worksheet grid bounds and per-cell text length.
constexpr int kSheetMaxRows = 1048576;
constexpr int kSheetMaxCols = 16384;
constexpr int kSheetMaxText = 32767;

bool sheetFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool WriteXlsxSheet(const QString &file, const QList<QVariantList> &cells, QString *error, const QString &sheetName)
{
    if (cells.size() > kSheetMaxRows)
        return sheetFail(error, QStringLiteral("行数 %1 超过工作表的上限 %2").arg(cells.size()).arg(kSheetMaxRows));
    XlsxSheet sheet;
    // Longer names are cut to 31 characters; an empty name keeps the model's default.
    if (!sheetName.isEmpty())
        sheet.name = sheetName.left(31);
    qsizetype count = 0;
    for (const QVariantList &row : cells)
        count += row.size();
    sheet.cells.reserve(std::size_t(count));
    for (int r = 0; r < cells.size(); ++r) {
        const QVariantList &row = cells.at(r);
        // Failing here returns before writeXlsx, so no file is written, even for rows already
        // converted.
        if (row.size() > kSheetMaxCols)
            return sheetFail(error, QStringLiteral("列数 %1 超过工作表的上限 %2").arg(row.size()).arg(kSheetMaxCols));
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid() || v.isNull())
                continue;
            const int type = v.metaType().id();
            // Bool is not in this list, so it falls to the text branch.
            if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                || type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float) {
                sheet.cells.push_back({r, c, QVariant(v.toDouble()), -1});
            } else {
                const QString text = v.toString();
                if (!text.isEmpty())
                    sheet.cells.push_back({r, c, QVariant(text.left(kSheetMaxText)), -1});
            }
        }
    }
    return writeXlsx(file, sheet, error);
}

} // namespace lwoffice
