#include "bills/lines/ScanImport.h"

#include "lists/mdlSystemLists.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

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

bool ReadBookedCodes(Quarrydb11 &db, const QString &table, const QStringList &codes, bool withLines, BookedCodes &out,
                     QString *error)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch()) {
        if (error)
            *error = QStringLiteral("明细表名不正确：") + table;
        return false;
    }
    constexpr int kChunk = 400;
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QStringList part = codes.mid(from, kChunk);
        QString marks;
        QVariantList params;
        for (const QString &c : part) {
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << c;
        }
        if (withLines) {
            // The lines give the sums too: one read per chunk.
            auto lines = db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where BarCode In (") + marks
                                             + QStringLiteral(") Order By ID"),
                                         params);
            if (!lines) {
                if (error)
                    *error = db.GetLastError();
                return false;
            }
            const std::shared_ptr<const MtlSerialPlan> plan = clsMtl::SerialPlan(*lines);
            for (; !lines->IsEOF(); lines->MoveNext()) {
                const QString code = lines->Fields(QStringLiteral("BarCode")).Text().toCaseFolded();
                const double amount = lines->Fields(QStringLiteral("Amount")).Value().toDouble();
                const int io = lines->Fields(QStringLiteral("IOType")).Value().toInt();
                out.net[code] += amount * io;
                if (io == 1)
                    out.bookedIn[code] += amount;
                if (out.firstLine.contains(code))
                    continue;
                auto line = std::make_shared<clsMtl>();
                line->Serial(true, *lines, *plan);
                line->MoneyType = gDftMoneyType;
                out.firstLine.insert(code, line);
            }
            continue;
        }
        auto sums = db.OpenRsParams(QStringLiteral("Select BarCode, Sum(Amount*IOType), Sum(Case When IOType = 1 Then Amount Else 0 End) "
                                                   "From ")
                                        + table + QStringLiteral(" Where BarCode In (") + marks + QStringLiteral(") Group By BarCode"),
                                    params);
        if (!sums) {
            if (error)
                *error = db.GetLastError();
            return false;
        }
        for (; !sums->IsEOF(); sums->MoveNext()) {
            const QString code = sums->Fields(0).Text().toCaseFolded();
            out.net[code] += sums->Fields(1).Value().toDouble();
            out.bookedIn[code] += sums->Fields(2).Value().toDouble();
        }
    }
    return true;
}

ScanLookups LookupsOf(const BookedCodes &booked)
{
    ScanLookups l;
    // Codes compare without regard to letter case, as the database compares them.
    l.bookedIn = [&booked](const QString &c) { return booked.bookedIn.value(c.toCaseFolded(), 0.0); };
    l.netBooked = [&booked](const QString &c) { return booked.net.value(c.toCaseFolded(), 0.0); };
    l.firstLine = [&booked](const QString &c) -> std::shared_ptr<clsMtl> {
        const auto line = booked.firstLine.value(c.toCaseFolded());
        return line ? line->Clone() : nullptr;
    };
    return l;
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
