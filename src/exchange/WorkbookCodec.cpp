#include "exchange/WorkbookCodec.h"

#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxStreamWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QFile>

#include <optional>

namespace lwexchange {

namespace {

std::optional<WorkbookWriteLook> &pendingLook()
{
    static std::optional<WorkbookWriteLook> look;
    return look;
}

void codecWrite(const QString &file, const QList<QVariantList> &cells)
{
    lwoffice::XlsxStreamOptions opt;
    if (const auto &look = pendingLook()) {
        opt.colWidthsPx = look->colWidthsPx;
        opt.rowHeightPt = look->rowHeightPt;
        opt.headerRows = look->headerRows;
        opt.fill = look->fill;
    }
    lwoffice::XlsxStreamWriter w;
    QString why;
    if (!w.open(file, opt, &why))
        throw lw::ui::FlexIoError(why.toStdString());
    for (const QVariantList &row : cells) {
        if (!w.writeRow(row)) {
            w.cancel();
            throw lw::ui::FlexIoError(QStringLiteral("行数超过工作表的上限").toStdString());
        }
    }
    if (!w.close(&why))
        throw lw::ui::FlexIoError(why.toStdString());
}

QList<QStringList> codecRead(const QString &file, int sheet)
{
    QList<QStringList> rows;
    QString why;
    const bool ok = IsOleFile(file) ? lwoffice::readXlsSheetTexts(file, sheet, rows, why)
                                    : lwoffice::readXlsxSheetTexts(file, sheet, &rows, &why);
    if (!ok)
        throw lw::ui::FlexIoError(why.toStdString());
    return rows;
}

} // namespace

ScopedWorkbookLook::ScopedWorkbookLook(const WorkbookWriteLook &look)
{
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
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

void InstallWorkbookCodec()
{
    lw::ui::FlexGrid::setWorkbookCodec({codecWrite, codecRead});
}

} // namespace lwexchange
