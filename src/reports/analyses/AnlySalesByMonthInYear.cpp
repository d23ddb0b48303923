/*
 * Tabulates one year's sales per month. Twelve month rows are seeded into the user's
 * Anly_SaleInYear table and filled from a grouped query on v_cjSale. Each month then gets its gain
 * and the change from the month before, all within one transaction. The table is returned in month
 * order even for a year without sales, but the grid is loaded only when some month sold.
 */
#include "reports/analyses/AnlySalesByMonthInYear.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

namespace {

constexpr const char *kSalesYearLog = mdlRpt::anlylog::SalesByMonthInYear;

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlySalesByMonthInYear(const QString &yearText, lw::ui::FlexGrid *grid, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kSalesYearLog);
    const int y = mdlRpt::AnlyYear(kSalesYearLog, yearText);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行商品计算分析"));
    const QString t = mdlRpt::AnlyUserTable(kSalesYearLog, QStringLiteral("Anly_SaleInYear"), QString());
    if (workTable)
        *workTable = t;
    // Quantities count with the sign -1×IOType, while SumCessP and SumPrice add up the stored real
    // amounts as they are.
    const QString sums = QStringLiteral(
        "SELECT Month(BillDate) AS M, Sum(-1*Amount*IOType*CJPrice) AS SumCJPrice, Sum(-1*Amount*IOType*CostPrice) AS "
        "SumCostPrice, Sum(SumCessReal) AS SumCessP, Sum(SumPReal) AS SumPrice FROM v_cjSale "
        "WHERE BillDate>=? AND BillDate<? GROUP BY Month(BillDate)");
    bool sold = false;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kSalesYearLog, t);
        // Seeding IDs and months 1..12 keeps months without sales in the result and lets the
        // update below find any month by its number.
        const QString seed = QStringLiteral("Insert Into %1 (ID,Month) Values (?,?)").arg(t);
        for (int m = 1; m <= 12; ++m)
            if (!gDbAdo->ExecParams(seed, {m, m}))
                mdlRpt::AnlyDbFail(kSalesYearLog, seed);
        // The year runs from 1 January up to, but not including, the next 1 January.
        const auto rs = gDbAdo->OpenRsParams(sums, {QDateTime(QDate(y, 1, 1), QTime(0, 0)),
                                                    QDateTime(QDate(y + 1, 1, 1), QTime(0, 0))});
        if (!rs)
            mdlRpt::AnlyDbFail(kSalesYearLog, sums);
        const QString update = QStringLiteral("Update %1 Set SumCJPrice=?, SumPrice=?, SumCostPrice=?, SumCessP=? Where Month=?")
                                   .arg(t);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // sold becomes true as soon as any month has a row.
            sold = true;
            const QVariantList v{lwmoney::number(rs->Value(QStringLiteral("SumCJPrice"))),
                                 lwmoney::number(rs->Value(QStringLiteral("SumPrice"))),
                                 lwmoney::number(rs->Value(QStringLiteral("SumCostPrice"))),
                                 lwmoney::number(rs->Value(QStringLiteral("SumCessP"))),
                                 int(lwmoney::number(rs->Value(QStringLiteral("M"))))};
            if (!gDbAdo->ExecParams(update, v))
                mdlRpt::AnlyDbFail(kSalesYearLog, update);
        }
        if (sold) {
            // The gain is computed in SQL for all twelve rows at once.
            const QString gain = QStringLiteral("Update %1 Set SumGain=SumPrice-SumCostPrice").arg(t);
            if (!gDbAdo->ExecSql(gain))
                mdlRpt::AnlyDbFail(kSalesYearLog, gain);
            const auto months = gDbAdo->OpenRs(QStringLiteral("Select Month, SumGain From %1 Order By Month").arg(t));
            if (!months)
                mdlRpt::AnlyDbFail(kSalesYearLog, t);
            // The month before's gain is bound, so that a negative one is subtracted as a value.
            const QString change = QStringLiteral("Update %1 Set IncSumGain=SumGain-?, PerSumGain=? Where Month=?").arg(t);
            double previous = 0;
            for (; !months->IsEOF(); months->MoveNext()) {
                const int m = int(lwmoney::number(months->Value(QStringLiteral("Month"))));
                const double current = lwmoney::number(months->Value(QStringLiteral("SumGain")));
                // Month 1 has no month before it, so its increase and percent are not written; its
                // gain still becomes the base for February.
                if (m >= 2) {
                    // E.g. January 100 and February 120 give IncSumGain 20 and PerSumGain 20; a
                    // zero base gives 0 percent.
                    const double per = previous == 0 ? 0.0 : (current - previous) * 100.0 / previous;
                    if (!gDbAdo->ExecParams(change, {previous, per, m}))
                        mdlRpt::AnlyDbFail(kSalesYearLog, change);
                }
                previous = current;
            }
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kSalesYearLog, t);
    }
    const QString result = QStringLiteral("Select * From ") + t + QStringLiteral(" Order By Month");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kSalesYearLog, result);
    // When nothing sold, the grid keeps its rows, though the twelve-row recordset is still
    // returned.
    if (sold && grid) {
        mdlGridEx::LoadGridByRs(grid, rs, true, 0, false);
        rs->MoveFirst();
    }
    return rs;
}

} // namespace mdlRpt
