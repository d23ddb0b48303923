/*
 * Fills the user's Anly_CJMX table with a movement ledger per goods variant (per warehouse too
 * when asked). Each variant gets an opening row ("期初") at midnight of the first day and a closing
 * row ("期末") at 23:59:59 of the last day. In between come the period's lines from v_cjkc, with
 * quantities and values signed by IOType. One transaction covers the balance scan, all inserts and
 * the optional deletion. The caller receives the ordering SELECT text, not the rows.
 */
#include "reports/analyses/AnlyCJBMX.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyConventions.h"

#include <QSet>

#include <array>
#include <vector>

namespace mdlRpt {

namespace {

const char *const kDetailLog = anlylog::CJBMX;

// The seven sums of opening and closing rows, each signed by IOType.
const char *const kDetailSums[] = {"Amount*IOType",       "Amount*CostPrice*IOType", "Amount*OriginPrice*IOType",
                             "Amount*Price*IOType", "Amount*CusVal1*IOType",   "Amount*CusVal2*IOType",
                             "Amount*CusVal3*IOType"};
// Target columns of the seven sums, index for index with kDetailSums; the inserts rely on the two
// arrays staying aligned.
const char *const kDetailSumCols[] = {"Amount", "SumP", "SumHK", "SumPrice", "CusVal1", "CusVal2", "CusVal3"};

// The view's columns a detail row carries beside the goods columns when the detail table has them too.
const char *const kDetailExtra[] = {"originprice", "pihao",   "pinpai", "fcode",        "poscode",      "custext4",
                              "custext5",    "memos",   "remark", "indepartment", "outdepartment"};

// key holds the values in keyCols order, and open/close hold the sums in kDetailSums order.
// hasOpen is true when the variant had at least one line before the first day.
struct DetailBalance {
    QVariantList key;
    std::array<QVariant, 7> open, close;
    bool hasOpen = false;
};

// An Access-style date literal such as #2024-03-01#, which the connection translates for its
// engine.
QString detailDate(const QDate &d)
{
    return QLatin1Char('#') + d.toString(Qt::ISODate) + QLatin1Char('#');
}

} // namespace

// Walks the view's fields in their own order and keeps those named in kDetailExtra (any case) that
// the detail table also has. Each kept name gets a leading comma, so the result is empty or starts
// with ",".
QString GetCJMXExtraFields(const QString &columnList, Recordset &detail, Recordset &view)
{
    QString out;
    const QString lower = columnList.toLower();
    for (int i = 0; i < view.FieldCount(); ++i) {
        const QString name = view.Fields(i).Name();
        const QString l = name.toLower();
        bool wanted = false;
        for (const char *e : kDetailExtra)
            wanted = wanted || l == QLatin1String(e);
        // The presence test is a substring search on the lower-cased list, so a name contained
        // inside a longer listed name also counts as already present.
        if (wanted && detail.HasField(name) && !lower.contains(l))
            out += QLatin1Char(',') + name;
    }
    return out;
}

QString AnlyCJBMX(const MovementDetailRequest &r, std::shared_ptr<Recordset> *columns, QString *detailTable)
{
    AnlyNeedDb(kDetailLog);
    const QStringList goods = AnlyGoodsColumnsOrFail(kDetailLog, r.goodsColumns);
    // t is an exclusive bound (BillDate<t), so the last day included is the day before `to`;
    // closeAt below uses to-1 day.
    const auto [from, to] = AnlyPeriod(kDetailLog, r.start, r.end);
    const QString w = AnlyCondPrefix(r.cond);
    AnlyProgress progress(QStringLiteral("正在进行商品库存明细统计"));

    QStringList keyCols = goods;
    // With perWarehouse, CKName is the first key column, so the scan groups per warehouse and
    // variant.
    if (r.perWarehouse)
        keyCols.prepend(QStringLiteral("CKName"));
    const QString k = keyCols.join(QLatin1Char(','));
    const QString detail = AnlyUserTable(kDetailLog, QStringLiteral("Anly_CJMX"), QStringLiteral("1"));
    if (detailTable)
        *detailTable = detail;
    const QString f = detailDate(from.date()), t = detailDate(to.date());

    // The columns of the detail rows: the goods columns, colour and size always, and the view's further
    // columns the table has too.
    const auto viewCols = AnlyOpen(kDetailLog, QStringLiteral("Select * From v_cjkc Where 1=-1"));
    // 1=-1 matches no row; both opens only supply column lists.
    const auto tableCols = AnlyOpen(kDetailLog, QStringLiteral("Select * From ") + detail + QStringLiteral(" Where 1=-1"));
    QString x = goods.join(QLatin1Char(','));
    // The test is on the text, so any goods column containing "Color" suppresses adding Color and
    // SizeEx.
    if (!x.contains(QLatin1String("Color")))
        x += QStringLiteral(",Color,SizeEx");
    x += GetCJMXExtraFields(x, *tableCols, *viewCols);
    x = x.trimmed();
    // The trailing comma lets x be followed directly by "BarCode" in the period insert.
    if (!x.isEmpty() && !x.endsWith(QLatin1Char(',')))
        x += QLatin1Char(',');

    // One grouped pass gives both balances of every variant moved up to the last day: before the first day
    // (with the count of its lines) and at the end of the last.
    QString scan = QStringLiteral("Select ") + k;
    for (const char *s : kDetailSums)
        scan += QStringLiteral(",Sum(IIf(BillDate<%1,%2,0))").arg(f, QLatin1String(s));
    // This count sits between the two sum groups. With nk=3 the opening sums are fields 3..9, the
    // count is field 10 and the closing sums are fields 11..17, which matches the indexes read
    // below.
    scan += QStringLiteral(",Sum(IIf(BillDate<%1,1,0))").arg(f);
    for (const char *s : kDetailSums)
        scan += QStringLiteral(",Sum(%1)").arg(QLatin1String(s));
    scan += QStringLiteral(" From v_cjkc Where ") + w + QStringLiteral("BillDate<") + t + QStringLiteral(" Group By ") + k;

    // The scan, the balance rows, the period lines and the hideUnmoved delete all commit together
    // or not at all.
    DbTransaction tx(*gDbAdo);
    if (!tx.ok())
        AnlyDbFail(kDetailLog, QStringLiteral("begin"));
    const auto rs = AnlyOpen(kDetailLog, scan);
    std::vector<DetailBalance> balances;
    const int nk = int(keyCols.size());
    for (; !rs->IsEOF(); rs->MoveNext()) {
        DetailBalance b;
        for (int i = 0; i < nk; ++i)
            b.key << rs->Fields(i).Value();
        for (int s = 0; s < 7; ++s) {
            b.open[size_t(s)] = rs->Fields(nk + s).Value();
            b.close[size_t(s)] = rs->Fields(nk + 8 + s).Value();
        }
        b.hasOpen = rs->Fields(nk + 7).Value().toDouble() > 0;
        balances.push_back(std::move(b));
    }
    // A variant that moved only in the period opens at 0, unless its code, unit and model have an opening row.
    const AnlyRowKey codeUnitModel(keyCols, {QStringLiteral("CLCode"), QStringLiteral("Unit"), QStringLiteral("XHType")});
    QSet<QString> opened;
    for (const DetailBalance &b : balances)
        if (b.hasOpen)
            opened.insert(codeUnitModel.of(b.key));
    struct Out {
        const DetailBalance *b;
        bool closing;
        bool zero;
    };
    // Row order: real opening rows first, then zero opening rows for variants that moved only in
    // the period and whose code/unit/model has no opening row, then one closing row for every
    // variant.
    std::vector<Out> rows;
    for (const DetailBalance &b : balances)
        if (b.hasOpen)
            rows.push_back({&b, false, false});
    for (const DetailBalance &b : balances)
        if (!b.hasOpen && !opened.contains(codeUnitModel.of(b.key)))
            rows.push_back({&b, false, true});
    for (const DetailBalance &b : balances)
        rows.push_back({&b, true, false});
    QStringList cols = keyCols;
    for (const char *c : kDetailSumCols)
        cols << QString::fromLatin1(c);
    cols << QStringLiteral("OrderCaption") << QStringLiteral("BillDate");
    // The closing row closes the last day, after its movements.
    const QDateTime openAt(from.date(), QTime(0, 0)), closeAt(to.date().addDays(-1), QTime(23, 59, 59));
    AnlyInsertRows(kDetailLog, detail, cols, rows.size(), [&](size_t i, QVariantList &values) {
        const Out &o = rows[i];
        values << o.b->key;
        for (int s = 0; s < 7; ++s) {
            const QVariant v = o.zero ? QVariant() : o.closing ? o.b->close[size_t(s)] : o.b->open[size_t(s)];
            // A zero row writes nulls, and a null sum is stored as 0.0 so every balance cell holds
            // a number.
            values << (v.isNull() ? QVariant(0.0) : v);
        }
        values << (o.closing ? QStringLiteral("期末") : QStringLiteral("期初")) << (o.closing ? closeAt : openAt);
    });

    // The period's goods lines, both ends included.
    AnlyExec(kDetailLog, QStringLiteral("Insert Into ") + detail
                       + QStringLiteral(" (Customer,Vender,CorpName,BillCode,OrderType,OrderCaption,BillDate,CKName,") + x
                       + QStringLiteral("BarCode,Amount,CusVal1,CusVal2,CusVal3,CusText1,CusText2,CusText3,CostPrice,Price,"
                                        "CJPrice,SumP,SumPrice,SumHK) Select Customer,Vender,Nz(Customer,'') & Nz(Vender,''),"
                                        "BillCode,OrderType,OrderCaption,BillDate,CKName,")
                       + x
                       + QStringLiteral("BarCode,Amount*IOType,CusVal1*IOType,CusVal2*IOType,CusVal3*IOType,CusText1,"
                                        "CusText2,CusText3,CostPrice,Price,CJPrice,Amount*CostPrice,Amount*Price,"
                                        "Amount*OriginPrice From v_cjkc Where ")
                       + w + QStringLiteral("BillDate>=") + f + QStringLiteral(" And BillDate<") + t);
    // Deletes every CLCode that has exactly two rows, for example one variant with only its
    // opening and closing row and no line in the period.
    if (r.hideUnmoved)
        AnlyExec(kDetailLog, QStringLiteral("Delete From ") + detail + QStringLiteral(" Where CLCode In (Select CLCode From ")
                           + detail + QStringLiteral(" Group By CLCode Having Count(*)=2)"));
    if (!tx.commit())
        AnlyDbFail(kDetailLog, QStringLiteral("commit"));
    // The caller gets the empty recordset of the detail table's columns.
    if (columns)
        *columns = tableCols;

    // Sorts by warehouse, code and unit, then colour/size and batch when asked, then BillDate and
    // OrderType, so each variant's ledger reads in date order.
    QString order = r.perWarehouse ? QStringLiteral("CKName,") : QString();
    order += QStringLiteral("CLCode,Unit,");
    if (r.sizeColor)
        order += QStringLiteral("Color,SizeEx,");
    if (r.piHao)
        order += QStringLiteral("PiHao,");
    order += QStringLiteral("BillDate,OrderType");
    return QStringLiteral("Select * From ") + detail + QStringLiteral(" Order By ") + order;
}

} // namespace mdlRpt
