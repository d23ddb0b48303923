#include "reports/analyses/AnlyCKCJB.h"

#include "core/mdlAccountDb.h"
#include "core/mdlJxc.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyConventions.h"

#include <QHash>

#include <array>
#include <vector>

namespace mdlRpt {

namespace {

const char *const kLedgerLog = anlylog::CKCJB;

// The five sums of a movement (quantity, value at cost, three custom values), each signed by IOType.
const char *const kLedgerSums[] = {"Amount*IOType", "Amount*CostPrice*IOType", "CusVal1*Amount*IOType",
                             "CusVal2*Amount*IOType", "CusVal3*Amount*IOType"};
const char *const kLedgerQC[] = {"QCAmount", "QCSumPrice", "QCCusVal1", "QCCusVal2", "QCCusVal3"};
const char *const kLedgerIn[] = {"BQAmountIn", "BQSumPriceIn", "BQCusValIn1", "BQCusValIn2", "BQCusValIn3"};
const char *const kLedgerOut[] = {"BQAmountOut", "BQSumPriceOut", "BQCusValOut1", "BQCusValOut2", "BQCusValOut3"};

// What comes in and what goes out in the period: a purchase return (33) counts against the incoming, a sales
// return (42) and a bill of type 52 against the outgoing sums.
const char *const kLedgerInCond = "((IOType=1 And OrderType<>42 And OrderType<>52) Or OrderType=33)";
const char *const kLedgerOutCond = "((IOType=-1 And OrderType<>33) Or OrderType=42 Or OrderType=52)";

// The ledger's value columns after the key, in the order of the Part's steps.
const char *const kLedgerValues[] = {
    "QCAmount",   "QCSumPrice",    "QCCusVal1",    "QCCusVal2",    "QCCusVal3",    "BQAmountIn",   "BQSumPriceIn",
    "BQCusValIn1", "BQCusValIn2",  "BQCusValIn3",  "BQAmountOut",  "BQSumPriceOut", "BQCusValOut1", "BQCusValOut2",
    "BQCusValOut3", "BQAmount",    "BQSumPrice",   "BQCusVal1",    "BQCusVal2",    "BQCusVal3",    "QMAmount",
    "QMSumPrice",  "QMCusVal1",    "QMCusVal2",    "QMCusVal3",    "PDAmount"};

struct LedgerRow {
    QVariantList key;                 // the values of K
    std::array<QVariant, 15> v;       // opening, in, out: five sums each
};

QString ledgerDate(const QDateTime &at)
{
    return QLatin1Char('#') + at.date().toString(Qt::ISODate) + QLatin1Char('#');
}

} // namespace

std::shared_ptr<Recordset> AnlyCKCJB(const StockLedgerRequest &r, QString *ledgerTable)
{
    AnlyNeedDb(kLedgerLog);
    const QStringList goods = AnlyGoodsColumnsOrFail(kLedgerLog, r.goodsColumns);
    const auto [from, to] = AnlyPeriod(kLedgerLog, r.start, r.end);
    const QString cond = AnlyNormalizeCond(r.cond);
    AnlyProgress progress(QStringLiteral("正在进行商品库存统计"));

    QStringList keyCols = goods;
    if (r.perWarehouse)
        keyCols.prepend(QStringLiteral("CKName"));
    const QString k = keyCols.join(QLatin1Char(','));
    // Transfers move stock between warehouses: over all warehouses they change nothing.
    const QString x = r.perWarehouse ? QString() : QStringLiteral(" And OrderType<>57");
    QStringList match = {QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("XHType")};
    if (r.perWarehouse)
        match << QStringLiteral("CKName");
    if (r.sizeColor)
        match << QStringLiteral("Color") << QStringLiteral("SizeEx");
    if (r.piHao)
        match << QStringLiteral("PiHao");

    const QString ledger = AnlyUserTable(kLedgerLog, QStringLiteral("Anly_CKCJB"), QStringLiteral("1"));
    if (ledgerTable)
        *ledgerTable = ledger;

    // One grouped pass over the movements gives, per key, the three sums the ledger is built from: the opening
    // before the first day, what came in and what went out in the period, each with the count of its lines (a
    // key has an opening, an in or an out row only when such lines exist).
    const QString f = ledgerDate(from), t = ledgerDate(to);
    QString scan = QStringLiteral("Select ") + k;
    const auto sums = [&](const QString &when, const QString &sign) {
        for (const char *s : kLedgerSums)
            scan += QStringLiteral(", %1Sum(IIf(%2, %3, 0))").arg(sign, when, QLatin1String(s));
        scan += QStringLiteral(", Sum(IIf(%1, 1, 0))").arg(when);
    };
    sums(QStringLiteral("BillDate<") + f, QString());
    sums(QStringLiteral("BillDate>=") + f + QStringLiteral(" And ") + QLatin1String(kLedgerInCond), QString());
    sums(QStringLiteral("BillDate>=") + f + QStringLiteral(" And ") + QLatin1String(kLedgerOutCond), QStringLiteral("-1*"));
    scan += QStringLiteral(" From v_cjkc Where BillDate<") + t + QStringLiteral(" ") + cond + x + QStringLiteral(" Group By ")
        + k;

    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        AnlyDbFail(kLedgerLog, QStringLiteral("begin"));
    const auto rs = AnlyOpen(kLedgerLog, scan);
    std::vector<LedgerRow> opening, in, out;
    const int nk = int(keyCols.size());
    for (; !rs->IsEOF(); rs->MoveNext()) {
        LedgerRow row;
        for (int i = 0; i < nk; ++i)
            row.key << rs->Fields(i).Value();
        for (int part = 0; part < 3; ++part) {
            const int at = nk + part * 6;
            if (rs->Fields(at + 5).Value().toDouble() <= 0)
                continue;
            LedgerRow p{row.key, {}};
            for (int s = 0; s < 5; ++s)
                p.v[size_t(part * 5 + s)] = rs->Fields(at + s).Value();
            (part == 0 ? opening : part == 1 ? in : out).push_back(std::move(p));
        }
    }

    // The period's sums go onto the rows of their key (goods code, unit, model and what is switched on);
    // a key without a row gets one of its own.
    std::vector<LedgerRow> rows = std::move(opening);
    const AnlyRowKey key(keyCols, match);
    const auto merge = [&](const std::vector<LedgerRow> &part, int first) {
        QMultiHash<QString, size_t> at;
        for (size_t i = 0; i < rows.size(); ++i)
            at.insert(key.of(rows[i].key), i);
        std::vector<LedgerRow> added;
        for (const LedgerRow &b : part) {
            const QString kb = key.of(b.key);
            if (!at.contains(kb)) {
                added.push_back(b);
                continue;
            }
            for (auto it = at.find(kb); it != at.end() && it.key() == kb; ++it)
                for (int s = 0; s < 5; ++s)
                    rows[it.value()].v[size_t(first + s)] = b.v[size_t(first + s)];
        }
        for (LedgerRow &a : added)
            rows.push_back(std::move(a));
    };
    merge(in, 5);
    merge(out, 10);

    if (r.unitMerge) {
        // Quantities into base units; values stay as they are. An unknown unit, or one without a factor,
        // stays itself.
        const int unitAt = int(keyCols.indexOf(QStringLiteral("Unit")));
        for (LedgerRow &row : rows) {
            QString base;
            double factor = mdlJxc::GetUnitBase(row.key.at(unitAt).toString(), base);
            if (!(factor > 0))
                factor = 1;
            for (int q : {0, 5, 10})
                if (!row.v[size_t(q)].isNull())
                    row.v[size_t(q)] = row.v[size_t(q)].toDouble() * factor;
            if (factor != 1)
                row.key[unitAt] = base;
        }
    }

    QStringList cols = keyCols;
    for (int i = 0; i < 15; ++i)
        cols << QString::fromLatin1(i < 5 ? kLedgerQC[i] : i < 10 ? kLedgerIn[i - 5] : kLedgerOut[i - 10]);
    AnlyInsertRows(kLedgerLog, ledger, cols, rows.size(), [&](size_t i, QVariantList &values) {
        values << rows[i].key;
        for (const QVariant &v : rows[i].v)
            values << (v.isNull() ? QVariant(0.0) : v);
    });
    AnlyExec(kLedgerLog, QStringLiteral("Update ") + ledger
                       + QStringLiteral(" Set BQAmount=BQAmountIn-BQAmountOut,BQSumPrice=BQSumPriceIn-BQSumPriceOut,"
                                        "BQCusVal1=BQCusValIn1-BQCusValOut1,BQCusVal2=BQCusValIn2-BQCusValOut2,"
                                        "BQCusVal3=BQCusValIn3-BQCusValOut3"));
    AnlyExec(kLedgerLog, QStringLiteral("Update ") + ledger
                       + QStringLiteral(" Set QMAmount=QCAmount+BQAmount,QMSumPrice=QCSumPrice+BQSumPrice,"
                                        "QMCusVal1=QCCusVal1+BQCusVal1,QMCusVal2=QCCusVal2+BQCusVal2,"
                                        "QMCusVal3=QCCusVal3+BQCusVal3"));
    if (r.hideZeroClosing)
        AnlyExec(kLedgerLog, QStringLiteral("Delete From ") + ledger + QStringLiteral(" Where Abs(QMAmount)<0.0000001"));

    // The sums of the merged and the per-group variants; the catalogue has quantity columns of its own, so the
    // group totals name the ledger's.
    const auto sumCols = [](const QString &a) {
        QString out;
        for (const char *c : {"QCAmount", "QCSumPrice", "BQAmount", "BQSumPrice", "BQAmountIn", "BQSumPriceIn",
                              "BQAmountOut", "BQSumPriceOut", "QMAmount", "QMSumPrice", "QCCusVal1", "BQCusVal1",
                              "BQCusValIn1", "BQCusValOut1", "QMCusVal1"})
            out += QStringLiteral(",Sum(%1%2) As Sum%2").arg(a, QLatin1String(c));
        return out;
    };
    QString final;
    if (r.unitMerge) {
        final = QStringLiteral("Select ") + k + sumCols(QString()) + QStringLiteral(" From ") + ledger + QStringLiteral(" Group By ")
            + k + QStringLiteral(" Order By ") + k;
    } else if (r.groupMode == 1) {
        // The ledger's own columns, then the catalogue's: the work table's empty GroupName must not hide the
        // goods group.
        QStringList own;
        for (const QString &c : keyCols)
            own << QStringLiteral("A.") + c;
        for (const char *c : kLedgerValues)
            own << QStringLiteral("A.") + QLatin1String(c);
        final = QStringLiteral("Select ") + own.join(QLatin1Char(','))
            + QStringLiteral(",C.CostPrice,C.SalePrice,C.GroupName,C.GroupID From ") + ledger
            + QStringLiteral(" As A Left Join v_Pub_CJB As C On A.CLCode=C.Code Order By C.GroupID,A.CLCode,A.CLName,A.Unit");
    } else if (r.groupMode == 2) {
        final = QStringLiteral("Select C.GroupName,C.GroupID") + sumCols(QStringLiteral("A.")) + QStringLiteral(" From ") + ledger
            + QStringLiteral(" As A Left Join v_Pub_CJB As C On A.CLCode=C.Code Group By C.GroupName,C.GroupID"
                             " Order By C.GroupID");
    } else {
        final = QStringLiteral("Select * From ") + ledger + QStringLiteral(" Order By ") + k;
    }
    const auto result = AnlyOpen(kLedgerLog, final);
    if (!tx.commit())
        AnlyDbFail(kLedgerLog, QStringLiteral("commit"));
    return result;
}

} // namespace mdlRpt
