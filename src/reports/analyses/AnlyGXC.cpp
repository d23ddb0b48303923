/*
 * Compares, per goods group, what was bought and what was sold in a period, stores the comparison
 * in the user's work table and shows it. Two grouped queries over the same half-open day range,
 * one on v_cjStock and one on v_cjSale, are merged in memory under the texts of the group's
 * columns. Each merged group becomes one inserted row, numbered in the map's key order, within a
 * single transaction. The table is then read back in that order and loaded into the grid.
 */
#include "reports/analyses/AnlyGXC.h"

#include "core/mdlSystemProgress.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <cmath>
#include <map>

namespace {

constexpr const char *kGxcLog = mdlRpt::anlylog::GXC;

// The running totals of one goods group. A group found on one side only keeps 0 on the other side.
struct GxcFigures {
    double boughtAmount = 0, boughtCost = 0, soldAmount = 0, soldSum = 0;
};

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyGXC(const QString &start, const QString &end, const QString &goodsColumns, bool total,
                                   lw::ui::FlexGrid *grid, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kGxcLog);
    const auto [lo, hi] = mdlRpt::AnlyPeriod(kGxcLog, start, end);
    const QStringList cols = mdlRpt::AnlyGoodsColumnsOrFail(kGxcLog, goodsColumns);
    const QString l = cols.join(QLatin1Char(','));
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行商品购销分析"));
    // Purchases and sales of the same days, the first day included on both sides.
    const QString bought = QStringLiteral("SELECT %1, Sum(Amount*IOType) AS A, Sum(Amount*CostPrice*IOType) AS S "
                                          "FROM v_cjStock WHERE BillDate>=? AND BillDate<? GROUP BY %1").arg(l);
    const QString sold = QStringLiteral("SELECT %1, Sum(Amount*IOType) AS A, Sum(Amount*Price*IOType) AS S "
                                        "FROM v_cjSale WHERE BillDate>=? AND BillDate<? GROUP BY %1").arg(l);
    // Keyed by the goods column texts in list order. QStringList's ordering sorts the groups by
    // those texts, and that order fixes the IDs written below.
    std::map<QStringList, GxcFigures> rows;
    for (const bool purchase : {true, false}) {
        const QString &sql = purchase ? bought : sold;
        const auto rs = gDbAdo->OpenRsParams(sql, {lo, hi});
        if (!rs)
            mdlRpt::AnlyDbFail(kGxcLog, sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList key;
            for (const QString &c : cols)
                key << rs->Text(c);
            GxcFigures &f = rows[key];
            if (purchase) {
                f.boughtAmount += lwmoney::number(rs->Value(QStringLiteral("A")));
                f.boughtCost += lwmoney::number(rs->Value(QStringLiteral("S")));
            } else {
                f.soldAmount += lwmoney::number(rs->Value(QStringLiteral("A")));
                f.soldSum += lwmoney::number(rs->Value(QStringLiteral("S")));
            }
        }
    }
    const QString t = mdlRpt::AnlyUserTable(kGxcLog, QStringLiteral("Anly_CKCJB"), QString());
    if (workTable)
        *workTable = t;
    {
        DbTransaction tx(*gDbAdo);
        // Emptying and filling share one transaction, which is committed only after every row has
        // been inserted.
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kGxcLog, t);
        const QStringList zero{QStringLiteral("QCCusVal1"),    QStringLiteral("QCCusVal2"),    QStringLiteral("QCCusVal3"),
                               QStringLiteral("BQAmountIn"),   QStringLiteral("BQSumPriceIn"), QStringLiteral("BQAmountOut"),
                               QStringLiteral("BQSumPriceOut"), QStringLiteral("BQCusValIn1"), QStringLiteral("BQCusValIn2"),
                               QStringLiteral("BQCusValIn3"),  QStringLiteral("BQCusValOut1"), QStringLiteral("BQCusValOut2"),
                               QStringLiteral("BQCusValOut3"), QStringLiteral("BQCusVal3")};
        // One marker for ID, one for each goods column and eight for the figures, so four goods
        // columns give 13. The zero columns get literal 0s instead of markers.
        const QStringList marks(cols.size() + 9, QStringLiteral("?"));
        const QString insert = QStringLiteral("Insert Into %1 (ID,%2,QCAmount,QCSumPrice,QMAmount,QMSumPrice,BQAmount,"
                                              "BQSumPrice,BQCusVal1,BQCusVal2,%3) Values (%4,%5)")
                                   .arg(t, l, zero.join(QLatin1Char(',')), marks.join(QLatin1Char(',')),
                                        QStringList(zero.size(), QStringLiteral("0")).join(QLatin1Char(',')));
        int id = 0;
        for (const auto &[key, f] : rows) {
            // Sales are taken as absolute values, so a sales quantity that sums to -80 reads as
            // 80.
            const double qm = std::abs(f.soldAmount), qmSum = std::abs(f.soldSum);
            // Both ratios are computed only when there are purchases and a sales amount, which
            // also keeps their divisors nonzero. Example: bought 100 for 500 and sold 80 for 800
            // give BQAmount -20, BQSumPrice 300, BQCusVal1 0.8 and BQCusVal2 0.375.
            const bool both = f.boughtAmount != 0 && qmSum != 0;
            QVariantList v{++id};
            for (const QString &k : key)
                v << k;
            v << f.boughtAmount << f.boughtCost << qm << qmSum << qm - f.boughtAmount << qmSum - f.boughtCost
              << (both ? qm / f.boughtAmount : 0.0) << (both ? (qmSum - f.boughtCost) / qmSum : 0.0);
            if (!gDbAdo->ExecParams(insert, v))
                mdlRpt::AnlyDbFail(kGxcLog, insert);
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kGxcLog, t);
    }
    // Read back in ID order, which is the goods order of the map.
    const QString result = QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kGxcLog, result);
    lwmoney::loadGrid(kGxcLog, grid, rs, false, total);
    return rs;
}

} // namespace mdlRpt
