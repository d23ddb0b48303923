#include "bills/lines/ScanImport.h"

#include "goods/clsMtl.h"

#include <QRegularExpression>

namespace mdlBillLines {

ScanRefusal CheckScannedCode(const QString &code, int inOutType, const QSet<QString> &onBill, const ScanLookups &lookups,
                             std::shared_ptr<clsMtl> *booked)
{
    if (code.isEmpty())
        return ScanRefusal::Empty;
    if (onBill.contains(code))
        return ScanRefusal::AlreadyScanned;
    if (inOutType == 1 && lookups.bookedIn && lookups.bookedIn(code) > 0)
        return ScanRefusal::AlreadyScanned;
    if (inOutType == -1) {
        std::shared_ptr<clsMtl> line = lookups.firstLine ? lookups.firstLine(code) : nullptr;
        if (!line || line->Code.isEmpty())
            return ScanRefusal::NotBookedIn;
        // Booked in and out again nets 0: the item has left.
        if (!lookups.netBooked || lookups.netBooked(code) < 1)
            return ScanRefusal::AlreadyOut;
        if (booked)
            *booked = line;
    }
    return ScanRefusal::None;
}

QString ScanRefusalText(ScanRefusal refusal, int previewRow, const QString &code)
{
    switch (refusal) {
    case ScanRefusal::Empty:
        return QStringLiteral("行号[%1]条码为空！").arg(previewRow);
    case ScanRefusal::AlreadyScanned:
        return QStringLiteral("已经扫描过该条码[") + code + QStringLiteral("]，请勿重复扫描！");
    case ScanRefusal::NotBookedIn:
        return QStringLiteral("条码") + code + QStringLiteral("还未入库，请先做入库操作，再出库!");
    case ScanRefusal::AlreadyOut:
        return QStringLiteral("条码") + code + QStringLiteral("已经扫描出库或者还未扫描入库！");
    case ScanRefusal::None:
        break;
    }
    return QString();
}

QStringList CodesOfScanFile(const QString &text)
{
    QStringList codes;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression cells(QStringLiteral("[,\t]"));
    const QStringList lines = text.split(breaks);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        const QString code = line.section(cells, 0, 0).trimmed().remove(QLatin1Char('"'));
        if (codes.isEmpty() && (code == QStringLiteral("条码") || code.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) == 0))
            continue;
        codes << code;
    }
    return codes;
}

QString ScanLogName(const QDateTime &at)
{
    return at.toString(QStringLiteral("yy-MM-dd_hhmmss")) + QStringLiteral(".txt");
}

} // namespace mdlBillLines
