#include "platform/office/XlsxSheetWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <xlsxwriter.h>

#include <cstdio>

namespace lwoffice {

namespace {

constexpr int kXlsxMaxRows = 1048576;
constexpr int kXlsxMaxCols = 16384;
constexpr int kXlsxMaxText = 32767;

bool xlsxFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

bool WriteXlsxSheet(const QString &file, const QList<QVariantList> &cells, QString *error, const QString &sheetName)
{
    if (cells.size() > kXlsxMaxRows)
        return xlsxFail(error, QStringLiteral("行数 %1 超过工作表的上限 %2").arg(cells.size()).arg(kXlsxMaxRows));
    for (const QVariantList &row : cells) {
        if (row.size() > kXlsxMaxCols)
            return xlsxFail(error, QStringLiteral("列数 %1 超过工作表的上限 %2").arg(row.size()).arg(kXlsxMaxCols));
    }
    const QFileInfo target(file);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return xlsxFail(error, QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(folder.path())));
    const QString temp = folder.filePath(QStringLiteral(".~%1.%2.xlsx")
                                             .arg(target.completeBaseName(),
                                                  QUuid::createUuid().toString(QUuid::Id128).left(8)));
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.use_zip64 = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(tempName.constData(), &options);
    if (!book)
        return xlsxFail(error, QStringLiteral("无法创建文件：%1").arg(QDir::toNativeSeparators(file)));
    const QByteArray sheetUtf8 = (sheetName.isEmpty() ? QStringLiteral("Sheet1") : sheetName.left(31)).toUtf8();
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetUtf8.constData());
    if (!sheet)
        sheet = workbook_add_worksheet(book, nullptr);
    lxw_error status = LXW_NO_ERROR;
    for (int r = 0; r < cells.size() && status == LXW_NO_ERROR; ++r) {
        const QVariantList &row = cells.at(r);
        for (int c = 0; c < row.size(); ++c) {
            const QVariant &v = row.at(c);
            if (!v.isValid() || v.isNull())
                continue;
            const int type = v.metaType().id();
            if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong
                || type == QMetaType::UInt || type == QMetaType::ULongLong || type == QMetaType::Float) {
                status = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
            } else {
                const QString text = v.toString();
                if (text.isEmpty())
                    continue;
                const QByteArray utf8 = text.left(kXlsxMaxText).toUtf8();
                status = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), utf8.constData(), nullptr);
            }
            if (status != LXW_NO_ERROR)
                break;
        }
    }
    const lxw_error closed = workbook_close(book); // frees the workbook whatever happened
    if (status == LXW_NO_ERROR)
        status = closed;
    if (status != LXW_NO_ERROR) {
        QFile::remove(temp);
        return xlsxFail(error, QStringLiteral("写入文件失败：%1（%2）")
                                   .arg(QDir::toNativeSeparators(file), QString::fromUtf8(lxw_strerror(status))));
    }
    // The complete workbook replaces the target in one step.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temp);
        return xlsxFail(error, QStringLiteral("无法替换文件：%1（可能正被其他程序打开或没有写权限）")
                                   .arg(QDir::toNativeSeparators(file)));
    }
    return true;
}

} // namespace lwoffice
