/*
 * Checks scanned item codes against the stock held in a bill type's line table and reads that
 * table in bulk to support the checks. ReadBookedCodes fills a BookedCodes with per-code sums and
 * first lines, using columns from ScanLineColumns and tableColumnsOf. LookupsOf wraps that result
 * as the look-up functions that CheckScannedCode calls for each code. CodesOfScanFile turns a
 * file's text into the code list. ScanRefusalText and ScanLogName write the log entry for each
 * refused code.
 */
#include "bills/lines/ScanImport.h"

#include "lists/mdlSystemLists.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace mdlBillLines {

// The checks run in a fixed order: empty, then already on the bill, then the direction-specific
// checks. A code that is both empty and a repeat is therefore reported as Empty. With inOutType 0,
// only the first two checks apply.
ScanRefusal CheckScannedCode(const QString &code, int inOutType, const QSet<QString> &onBill, const ScanLookups &lookups,
                             std::shared_ptr<clsMtl> *booked)
{
    if (code.isEmpty())
        return ScanRefusal::Empty;
    if (onBill.contains(code))
        return ScanRefusal::AlreadyScanned;
    // An unset bookedIn look-up counts as nothing booked in, so the code passes.
    if (inOutType == 1 && lookups.bookedIn && lookups.bookedIn(code) > 0)
        return ScanRefusal::AlreadyScanned;
    // For stock-out, a missing firstLine look-up counts as never booked in, and a missing
    // netBooked look-up counts as already out. A code booked in 1 and out 1 nets 0, which is below
    // 1, so it is refused as AlreadyOut.
    if (inOutType == -1) {
        std::shared_ptr<clsMtl> line = lookups.firstLine ? lookups.firstLine(code) : nullptr;
        if (!line || line->Code.isEmpty())
            return ScanRefusal::NotBookedIn;
        // Booked in and out again nets 0: the item has left.
        if (!lookups.netBooked || lookups.netBooked(code) < 1)
            return ScanRefusal::AlreadyOut;
        // `booked` is written only when the code passes, so the caller's pointer is left alone on
        // every refusal.
        if (booked)
            *booked = line;
    }
    return ScanRefusal::None;
}

QStringList ScanLineColumns(const QStringList &shown)
{
    // The goods and their figures (amount, prices, discount, tax, units) and the details of the item itself;
    // what belongs to the booking bill (its code, maker, approval, execution) stays with it.
    static const QStringList kept = {
        QStringLiteral("CLCode"),      QStringLiteral("CLName"),   QStringLiteral("sName"),
        QStringLiteral("Unit"),        QStringLiteral("MtlType"),  QStringLiteral("GroupID"),
        QStringLiteral("GroupName"),   QStringLiteral("TDFlag"),   QStringLiteral("Amount"),
        QStringLiteral("OriginPrice"), QStringLiteral("CJPrice"),  QStringLiteral("CostPrice"),
        QStringLiteral("Agio"),        QStringLiteral("AgioFlag"), QStringLiteral("Cess"),
        QStringLiteral("RateType"),    QStringLiteral("FZUnit"),   QStringLiteral("UAmount1"),
        QStringLiteral("UAmount2"),    QStringLiteral("UBAmount"), QStringLiteral("Color"),
        QStringLiteral("ColorID"),     QStringLiteral("SizeEx"),   QStringLiteral("PiHao"),
        QStringLiteral("UseDate"),     QStringLiteral("ExpDate"),  QStringLiteral("PosCode"),
        // What belongs to the item itself travels with it out of stock: its goods id, make, origin, model,
        // supplier, warranty date and the user's own texts and values.
        QStringLiteral("ObjID"),       QStringLiteral("PinPai"),   QStringLiteral("ProductArea"),
        QStringLiteral("XHType"),      QStringLiteral("Provide"),  QStringLiteral("XQDate"),
        QStringLiteral("CusVal1"),     QStringLiteral("CusVal2"),  QStringLiteral("CusVal3"),
        QStringLiteral("CusText1"),    QStringLiteral("CusText2"), QStringLiteral("CusText3"),
        QStringLiteral("CusText4"),    QStringLiteral("CusText5"),
    };
    // Figures the line computes from the others are not read: its price, sums and balance.
    static const QStringList computed = {QStringLiteral("Price"),  QStringLiteral("SumP"),
                                         QStringLiteral("SumPEx"), QStringLiteral("SumCess"),
                                         QStringLiteral("SumJF"),  QStringLiteral("QMAmount")};
    // Result order is the kept list first, then each shown key that is not already present and not
    // computed, compared without case. Shown {"amount", "Price", "Remark", "Remark"} adds only
    // "Remark": "amount" matches "Amount", "Price" is computed, and the second "Remark" finds the
    // first one already added.
    QStringList columns = kept;
    for (const QString &key : shown)
        if (!key.isEmpty() && !columns.contains(key, Qt::CaseInsensitive)
            && !computed.contains(key, Qt::CaseInsensitive))
            columns << key;
    return columns;
}

namespace {

// Returns false so that callers can fail and report in a single `return` statement.
bool failRead(Quarrydb11 &db, QString *error)
{
    if (error)
        *error = db.GetLastError();
    return false;
}

// The columns of `wanted` the table has, as the table spells them; the bar code, amount and direction always.
bool tableColumnsOf(Quarrydb11 &db, const QString &table, const QStringList &wanted, QStringList &out, QString *error)
{
    // The condition `1=0` returns no rows, so the probe costs one round trip and yields only the
    // table's field names.
    const auto probe = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!probe)
        return failRead(db, error);
    // These four columns always come first and in this order, because the read loop in
    // ReadBookedCodes uses them as columns 0 to 3. A wanted name that repeats one of them, such as
    // "amount", is not added a second time.
    out = {QStringLiteral("ID"), QStringLiteral("BarCode"), QStringLiteral("Amount"), QStringLiteral("IOType")};
    for (int i = 0; i < probe->FieldCount(); ++i) {
        const QString name = probe->Fields(i).Name();
        if (wanted.contains(name, Qt::CaseInsensitive) && !out.contains(name, Qt::CaseInsensitive))
            out << name;
    }
    return true;
}

} // namespace

bool ReadBookedCodes(Quarrydb11 &db, const QString &table, const QStringList &codes, const QStringList &lineColumns,
                     BookedCodes &out, QString *error)
{
    // The table name is spliced into the statement text, so only a plain identifier is allowed
    // through. The codes themselves always travel as bound parameters.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch()) {
        if (error)
            *error = QStringLiteral("明细表名不正确：") + table;
        return false;
    }
    const bool withLines = !lineColumns.isEmpty();
    QString selected;
    if (withLines) {
        QStringList columns;
        if (!tableColumnsOf(db, table, lineColumns, columns, error))
            return false;
        selected = columns.join(QStringLiteral(", "));
    }
    // This map spans all chunks, so a code that appears in two chunks still keeps its lowest ID
    // overall.
    QHash<QString, qint64> firstId;
    // Each statement binds at most 500 codes. For example, 1200 codes take three statements of
    // 500, 500 and 200 codes.
    constexpr int kChunk = 500;
    for (int from = 0; from < codes.size(); from += kChunk) {
        const QStringList part = codes.mid(from, kChunk);
        QString marks;
        marks.reserve(part.size() * 2);
        QVariantList params;
        params.reserve(part.size());
        for (const QString &c : part) {
            // This builds one "?" per code, separated by commas, such as "?,?,?" for three codes,
            // matching the order of `params`.
            marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            params << c;
        }
        if (withLines) {
            // The lines give the sums too: one read per chunk.
            auto lines = db.OpenRsParams(QStringLiteral("Select ") + selected + QStringLiteral(" From ") + table
                                             + QStringLiteral(" Where BarCode In (") + marks
                                             + QStringLiteral(")"),
                                         params);
            if (!lines)
                return failRead(db, error);
            // The serial plan is built once per recordset and reused for every row's Serial call.
            const std::shared_ptr<const MtlSerialPlan> plan = clsMtl::SerialPlan(*lines);
            // The first line of a code is its line with the lowest ID, kept here instead of sorting the
            // read (a sort would copy every row once more).
            const int idCol = 0, barCol = 1, amountCol = 2, ioCol = 3; // the first columns of every read, above
            for (; !lines->IsEOF(); lines->MoveNext()) {
                const QString code = lines->Fields(barCol).Text().toCaseFolded();
                const double amount = lines->Fields(amountCol).Value().toDouble();
                const int io = lines->Fields(ioCol).Value().toInt();
                // IOType weights each amount, so a line booked in with 5 and a line booked out
                // with 2 leave net 3 and bookedIn 5.
                out.net[code] += amount * io;
                if (io == 1)
                    out.bookedIn[code] += amount;
                const qint64 id = lines->Fields(idCol).Value().toLongLong();
                // A line whose ID is equal to or higher than the one already kept is skipped after
                // its sums are counted. The first line therefore ends up being the one with the
                // lowest ID, whatever order the rows arrive in.
                if (const auto seen = firstId.constFind(code); seen != firstId.cend() && *seen <= id)
                    continue;
                firstId.insert(code, id);
                auto line = std::make_shared<clsMtl>();
                line->Serial(true, *lines, *plan);
                line->MoneyType = gDftMoneyType;
                out.firstLine.insert(code, line);
            }
            // The line read already gave the sums, so the chunk skips the Group By statement.
            continue;
        }
        // Without line columns, one grouped statement returns each code's net sum and its
        // booked-in sum.
        auto sums = db.OpenRsParams(QStringLiteral("Select BarCode, Sum(Amount*IOType), Sum(Case When IOType = 1 Then Amount Else 0 End) "
                                                   "From ")
                                        + table + QStringLiteral(" Where BarCode In (") + marks + QStringLiteral(") Group By BarCode"),
                                    params);
        if (!sums)
            return failRead(db, error);
        for (; !sums->IsEOF(); sums->MoveNext()) {
            // Keys are case-folded and summed with +=, so grouped rows whose codes differ only in
            // letter case merge into one entry.
            const QString code = sums->Fields(0).Text().toCaseFolded();
            out.net[code] += sums->Fields(1).Value().toDouble();
            out.bookedIn[code] += sums->Fields(2).Value().toDouble();
        }
    }
    return true;
}

// The lambdas hold `booked` by reference, so it must outlive every ScanLookups made from it.
// `handedOut` is shared among copies of the lookups.
ScanLookups LookupsOf(BookedCodes &booked)
{
    ScanLookups l;
    auto handedOut = std::make_shared<QSet<QString>>();
    // Codes compare without regard to letter case, as the database compares them.
    l.bookedIn = [&booked](const QString &c) { return booked.bookedIn.value(c.toCaseFolded(), 0.0); };
    l.netBooked = [&booked](const QString &c) { return booked.net.value(c.toCaseFolded(), 0.0); };
    // A line is handed out itself the first time (a list names most codes once), as a copy after that.
    l.firstLine = [&booked, handedOut](const QString &c) -> std::shared_ptr<clsMtl> {
        const QString key = c.toCaseFolded();
        const auto line = booked.firstLine.value(key);
        if (!line)
            return nullptr;
        if (handedOut->contains(key))
            return line->Clone();
        handedOut->insert(key);
        return line;
    };
    return l;
}

// `previewRow` appears only in the Empty text, and `code` is used by the other three refusals.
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
    // Splitting accepts Windows, old Mac and Unix line ends. CRLF is listed first so it is not
    // split into two breaks.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    static const QRegularExpression cells(QStringLiteral("[,\t]"));
    const QStringList lines = text.split(breaks);
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // A byte-order mark survives decoding as U+FEFF at the start of the first line and would
        // otherwise become part of the first code.
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.trimmed().isEmpty())
            continue;
        // The code is the part before the first comma or Tab, trimmed and stripped of every double
        // quote. For example, `"6901", x` gives 6901, and ",x" gives an empty code that keeps its
        // row.
        const QString code = line.section(cells, 0, 0).trimmed().remove(QLatin1Char('"'));
        // The heading check applies only while no code has been taken, so it can drop a heading at
        // the top but never one further down.
        if (codes.isEmpty() && (code == QStringLiteral("条码") || code.compare(QLatin1String("BarCode"), Qt::CaseInsensitive) == 0))
            continue;
        codes << code;
    }
    return codes;
}

QString ScanLogName(const QDateTime &at)
{
    // The name uses a two-digit year and a 24-hour time down to the second. Two logs written in
    // the same second get the same name.
    return at.toString(QStringLiteral("yy-MM-dd_hhmmss")) + QStringLiteral(".txt");
}

} // namespace mdlBillLines
