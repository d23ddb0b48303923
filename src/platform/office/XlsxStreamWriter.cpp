/*
 * Streams one worksheet into an .xlsx file row by row. open() checks the target folder and file,
 * proves that a temporary file can be made beside the target, and starts a constant-memory
 * libxlsxwriter workbook on that temporary path with the sheet's column widths, default row height
 * and header format. writeRow() appends rows in order and caches one number format per code.
 * close() finishes the workbook and renames the temporary file over the target. cancel(), which
 * the destructor and the start of open() also run, closes an unfinished workbook and removes its
 * temporary file, so the target is replaced only by a complete workbook.
 */
#include "platform/office/XlsxStreamWriter.h"

#include "platform/office/XlsxWriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace lwoffice {

namespace {

// These are the limits of one worksheet: its rows, its columns and the characters in one cell's
// text. writeRow stops at the row limit, drops columns past the column limit and cuts longer
// texts.
constexpr int kStreamMaxRows = 1048576;
constexpr int kStreamMaxCols = 16384;
constexpr int kStreamMaxText = 32767;

// Stores the reason when the caller asked for one and returns false, so each failure path is a
// single return.
bool streamFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

XlsxStreamWriter::~XlsxStreamWriter()
{
    // After a successful close() m_wb is null and nothing is removed; only an unfinished workbook
    // and its temporary file are dropped.
    cancel();
}

bool XlsxStreamWriter::open(const QString &path, const XlsxStreamOptions &options, QString *error)
{
    // Reopening a writer that is still open discards the earlier unfinished workbook instead of
    // keeping it open.
    cancel();
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return streamFail(error, QStringLiteral("文件夹不存在【%1】").arg(target.absolutePath()));
    if (target.exists() && !target.isWritable())
        return streamFail(error, QStringLiteral("文件【%1】不能写入，可能正被其他程序打开").arg(path));
    m_target = target.absoluteFilePath();
    m_tmp = m_target + QStringLiteral(".~building");
    // The temporary file must be creatable: a folder without write permission is named here, not later.
    {
        // Opening WriteOnly creates (or truncates) the temporary file, which is then removed
        // again; only the permission is tested here.
        QFile probe(m_tmp);
        if (!probe.open(QIODevice::WriteOnly))
            return streamFail(error, QStringLiteral("无法在文件夹【%1】中写入文件：%2")
                                         .arg(QDir::toNativeSeparators(target.absolutePath()), probe.errorString()));
        probe.close();
        probe.remove();
    }
    lxw_workbook_options wbOpt = {};
    // In constant-memory mode a row is written out once a later row begins, so rows can only be
    // appended in order, which m_row keeps.
    wbOpt.constant_memory = LXW_TRUE;
    m_wb = workbook_new_opt(QFile::encodeName(m_tmp).constData(), &wbOpt);
    if (!m_wb)
        return streamFail(error, QStringLiteral("无法创建Excel工作簿【%1】").arg(path));
    // An empty name becomes "Sheet1"; a longer one is cut to the 31 characters a sheet name may
    // have.
    const QString name = options.sheetName.isEmpty() ? QStringLiteral("Sheet1") : options.sheetName.left(31);
    m_ws = workbook_add_worksheet(m_wb, name.toUtf8().constData());
    // A name the library refuses falls back to its default sheet name rather than failing the
    // export.
    if (!m_ws)
        m_ws = workbook_add_worksheet(m_wb, nullptr);
    m_options = options;
    // Pixels become character widths as (px - 5) / 7: 75 px gives 10, and anything under 5 px
    // gives 0.
    for (size_t c = 0; c < options.colWidthsPx.size() && c < size_t(kStreamMaxCols); ++c)
        worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), std::max(0.0, (options.colWidthsPx[c] - 5) / 7.0),
                             nullptr);
    if (options.rowHeightPt > 0)
        worksheet_set_default_row(m_ws, options.rowHeightPt, LXW_FALSE);
    // The header format exists only when header rows are asked for; writeRow hands it (null
    // otherwise) to the first headerRows rows.
    if (options.headerRows > 0) {
        m_header = workbook_add_format(m_wb);
        format_set_bold(m_header);
        if (options.fill)
            format_set_bg_color(m_header, 0xE8E8E8);
    }
    m_row = 0;
    return true;
}

bool XlsxStreamWriter::writeRow(const QVariantList &values, const QStringList &numFormats)
{
    // Refuses once 1,048,576 rows are written; a closed or never-opened writer has no worksheet.
    if (!m_ws || m_row >= kStreamMaxRows)
        return false;
    const auto r = lxw_row_t(m_row);
    const bool header = m_row < m_options.headerRows;
    lxw_format *headerFmt = header ? m_header : nullptr;
    if (m_options.rowHeightPt > 0 && headerFmt)
        worksheet_set_row(m_ws, r, m_options.rowHeightPt, nullptr);
    // One format per code for the whole workbook.
    auto numberFormat = [this](const QString &code) -> lxw_format * {
        if (code.isEmpty())
            return nullptr;
        // The reference into the hash inserts a null entry on first use, which is then filled, so
        // each code is added to the workbook once until close() or cancel() clears the cache.
        lxw_format *&fmt = m_numFormats[code];
        if (!fmt) {
            fmt = workbook_add_format(m_wb);
            format_set_num_format(fmt, code.toUtf8().constData());
        }
        return fmt;
    };
    const qsizetype n = std::min<qsizetype>(values.size(), kStreamMaxCols);
    for (qsizetype c = 0; c < n; ++c) {
        const QVariant &v = values.at(c);
        // Null and invalid values leave the cell unwritten, so it stays empty.
        if (!v.isValid() || v.isNull())
            continue;
        const auto col = lxw_col_t(c);
        // Header rows ignore the number formats and take the bold header format instead.
        const QString code = header ? QString() : numFormats.value(c);
        const int type = v.metaType().id();
        // Only these numeric types are written as numbers; anything else, a bool included, falls
        // to the text branch below as its toString().
        if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Float
            || type == QMetaType::UInt || type == QMetaType::ULongLong) {
            worksheet_write_number(m_ws, r, col, v.toDouble(), header ? headerFmt : numberFormat(code));
        } else if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
            const bool withTime = type == QMetaType::QDateTime;
            const QDateTime dt = withTime ? v.toDateTime() : QDateTime(v.toDate(), QTime(0, 0));
            // Days since 1899-12-30, the spreadsheet's count (right from 1900-03-01 on, past its false
            // 29 February 1900).
            if (dt.isValid() && dt.date() >= QDate(1900, 3, 1)) {
                // Whole days plus the fraction of the day: 1900-03-01 00:00 gives 61, and noon on
                // that day gives 61.5.
                const double serial = double(QDate(1899, 12, 30).daysTo(dt.date())) + dt.time().msecsSinceStartOfDay() / 86400000.0;
                const QString shown = !code.isEmpty() ? code
                                      : withTime      ? QStringLiteral("yyyy-mm-dd hh:mm:ss")
                                                      : QStringLiteral("yyyy-mm-dd");
                worksheet_write_number(m_ws, r, col, serial, header ? headerFmt : numberFormat(shown));
            } else if (dt.isValid()) {
                const QString text = withTime ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                              : dt.date().toString(QStringLiteral("yyyy-MM-dd"));
                worksheet_write_string(m_ws, r, col, text.toUtf8().constData(), headerFmt);
            }
        } else {
            const QString text = v.toString();
            if (!text.isEmpty())
                worksheet_write_string(m_ws, r, col, xlsxEscapeText(text.left(kStreamMaxText)).toUtf8().constData(),
                                       headerFmt);
        }
    }
    ++m_row;
    return true;
}

bool XlsxStreamWriter::close(QString *error)
{
    if (!m_wb)
        return streamFail(error, QStringLiteral("工作簿没有打开"));
    // The pointers and format cache are reset before the error is checked, so after a failed close
    // the writer counts as closed and cancel() or the destructor does not close it again.
    const lxw_error err = workbook_close(m_wb);
    m_wb = nullptr;
    m_ws = nullptr;
    m_header = nullptr;
    m_numFormats.clear();
    if (err != LXW_NO_ERROR) {
        // On a failed close the temporary file is removed and the target is left untouched.
        QFile::remove(m_tmp);
        return streamFail(error, QStringLiteral("写入Excel文件失败【%1】：%2").arg(m_target, QString::fromUtf8(lxw_strerror(err))));
    }
    // The target is replaced only here, once the workbook is complete; errno gives the reason when
    // the rename fails.
    if (std::rename(QFile::encodeName(m_tmp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(m_tmp);
        return streamFail(error, QStringLiteral("写入Excel文件失败【%1】：%2").arg(m_target, why));
    }
    return true;
}

void XlsxStreamWriter::cancel()
{
    if (!m_wb)
        return;
    // libxlsxwriter has no abort: the workbook is closed into its temporary file, which is then removed.
    workbook_close(m_wb);
    m_wb = nullptr;
    m_ws = nullptr;
    m_header = nullptr;
    m_numFormats.clear();
    QFile::remove(m_tmp);
}

} // namespace lwoffice
