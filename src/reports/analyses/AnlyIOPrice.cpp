/*
 * For each goods group of a period, finds the highest, lowest and average line price and the
 * vendor and customer of the highest and lowest lines. All of it comes from one query, whose
 * result loads the grid and is returned.
 */
#include "reports/analyses/AnlyIOPrice.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

namespace {

constexpr const char *kPriceLog = mdlRpt::anlylog::IOPrice;

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOPrice(int direction, const QString &start, const QString &end,
                                       const QString &goodsColumns, lw::ui::FlexGrid *grid)
{
    mdlRpt::AnlyNeedDb(kPriceLog);
    const auto [lo, hi] = mdlRpt::AnlyPeriod(kPriceLog, start, end);
    const QStringList cols = mdlRpt::AnlyGoodsColumnsOrFail(kPriceLog, goodsColumns);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行商品计算分析"));
    const QString l = cols.join(QLatin1Char(','));
    const QString view = direction == 1 ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale");
    QStringList order;
    for (const QString &c : cols)
        order << QStringLiteral("C.") + c;
    // P holds the price figures per goods group and IOType, and Q lists each distinct price,
    // vendor and customer per group. Joining Q on the max and the min price gives one row per
    // matching pair, so a group whose top or bottom price came from several partners appears more
    // than once.
    const QString sql =
        QStringLiteral("WITH P AS (SELECT %1, IOType, Max(Price) AS maxprice, Min(Price) AS minprice, Avg(Price) AS avgprice "
                       "FROM %2 WHERE IOType=? AND BillDate>=? AND BillDate<? GROUP BY %1, IOType), "
                       "Q AS (SELECT %1, Price, Vender, Customer, IOType FROM %2 WHERE IOType=? AND BillDate>=? AND "
                       "BillDate<? GROUP BY %1, IOType, Price, Vender, Customer) "
                       "SELECT C.*, A.Vender AS MaxVender, A.Customer AS MaxCustomer, B.Vender AS MinVender, "
                       "B.Customer AS MinCustomer FROM (P AS C LEFT JOIN Q AS A ON A.IOType=C.IOType AND "
                       "A.Price=C.maxprice%3) LEFT JOIN Q AS B ON B.IOType=C.IOType AND B.Price=C.minprice%4 "
                       "ORDER BY %5, A.Vender, A.Customer, B.Vender, B.Customer")
            .arg(l, view, mdlRpt::AnlyKeyMatch(cols, QStringLiteral("A"), QStringLiteral("C")),
                 mdlRpt::AnlyKeyMatch(cols, QStringLiteral("B"), QStringLiteral("C")), order.join(QLatin1Char(',')));
    const int io = direction == 1 ? 1 : -1;
    // IOType, start and end are bound twice, once for each expression and in the same order.
    auto rs = gDbAdo->OpenRsParams(sql, {io, lo, hi, io, lo, hi});
    if (!rs)
        mdlRpt::AnlyDbFail(kPriceLog, sql);
    if (rs->IsEOF())
        return nullptr;
    if (grid) {
        mdlGridEx::LoadGridByRsEx(grid, rs, true);
        // The grid load moves the cursor, so it is rewound before the recordset is returned.
        rs->MoveFirst();
    }
    return rs;
}

} // namespace mdlRpt
