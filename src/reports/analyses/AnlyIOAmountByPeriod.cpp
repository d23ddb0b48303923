/*
 * Compares purchase or sales quantities and amounts of a chosen month or quarter with the period
 * just before it. One grouped query runs twice, once per period, and the results are merged in
 * memory by goods key into ByPeriodFigures. The merged rows, with their increases and percents,
 * are written into the user's work table inside one transaction. That table, read back in ID
 * order, loads the grid and is returned. The database, year, period and goods columns are all
 * checked before any table is touched.
 */
#include "reports/analyses/AnlyIOAmountByPeriod.h"

#include "core/mdlSystemProgress.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <map>

namespace {

constexpr const char *kByPeriodLog = mdlRpt::anlylog::IOAmountByPeriod;

// Previous-period (pre*) and chosen-period figures of one goods key; a key found in only one
// period keeps 0 in the other.
struct ByPeriodFigures {
    double preAmount = 0, preSum = 0, amount = 0, sum = 0;
};

// Percent change from before to now, e.g. now 150 and before 100 give 50; a zero base gives 100
// instead of dividing by zero.
double byPeriodPercent(double now, double before)
{
    return before != 0 ? 100.0 * (now - before) / before : 100.0;
}

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOAmountByPeriod(int direction, bool quarter, int period, const QString &yearText,
                                                const QString &goodsColumns, lw::ui::FlexGrid *grid, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kByPeriodLog);
    const int y = mdlRpt::AnlyYear(kByPeriodLog, yearText);
    const int months = quarter ? 3 : 1;
    if (period < 1 || period > (quarter ? 4 : 12))
        mdlRpt::AnlyFail(kByPeriodLog, QString::number(period), QStringLiteral("请选择时期"));
    // Period 1 has already passed the range check and returns here, before any query or table
    // write, because it has no period before it.
    if (period == 1)
        return nullptr;
    const QStringList cols = mdlRpt::AnlyGoodsColumnsOrFail(kByPeriodLog, goodsColumns);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行商品计算分析"));
    // First day of the chosen period: for quarter 3, (3-1)*3+1 gives July 1, so p0 is April 1, c0
    // July 1 and c1 October 1, each range closed below and open above.
    const QDate chosen(y, (period - 1) * months + 1, 1);
    const QDateTime p0(chosen.addMonths(-months), QTime(0, 0)), c0(chosen, QTime(0, 0)),
        c1(chosen.addMonths(months), QTime(0, 0));
    const QString l = cols.join(QLatin1Char(','));
    const int d = direction == 1 ? 1 : -1;
    const QString sql = QStringLiteral("SELECT %1, Sum(%2*Amount*IOType) AS A, Sum(%2*SumP*IOType) AS S FROM %3 "
                                       "WHERE BillDate>=? AND BillDate<? GROUP BY %1")
                            .arg(l)
                            .arg(d)
                            .arg(d == 1 ? QStringLiteral("v_cjStock") : QStringLiteral("v_cjSale"));
    // Both periods merged by the whole goods column list.
    std::map<QStringList, ByPeriodFigures> rows;
    // The previous period runs first and binds p0..c0, then the chosen one binds c0..c1; the same
    // flag picks the pre* or the current fields below.
    for (const bool previous : {true, false}) {
        const auto rs = gDbAdo->OpenRsParams(sql, previous ? QVariantList{p0, c0} : QVariantList{c0, c1});
        if (!rs)
            mdlRpt::AnlyDbFail(kByPeriodLog, sql);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList key;
            for (const QString &c : cols)
                key << rs->Text(c);
            // operator[] creates a zeroed entry for a key not seen yet.
            ByPeriodFigures &f = rows[key];
            (previous ? f.preAmount : f.amount) += lwmoney::number(rs->Value(QStringLiteral("A")));
            (previous ? f.preSum : f.sum) += lwmoney::number(rs->Value(QStringLiteral("S")));
        }
    }
    const QString t = mdlRpt::AnlyUserTable(kByPeriodLog, QStringLiteral("Anly_IOAmountByPeriod"), QString());
    if (workTable)
        *workTable = t;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kByPeriodLog, t);
        // One mark for ID, one per goods column and eight for the figures.
        QStringList marks(cols.size() + 9, QStringLiteral("?"));
        const QString insert = QStringLiteral("Insert Into %1 (ID,%2,PreAmount,PreSumPrice,SumAmount,SumPrice,IncAmount,"
                                              "IncSumPrice,PerAmount,PerSumPrice) Values (%3)")
                                   .arg(t, l, marks.join(QLatin1Char(',')));
        int id = 0;
        // std::map orders its keys by QStringList comparison, so IDs follow the goods columns,
        // first column first.
        for (const auto &[key, f] : rows) {
            QVariantList v{++id};
            for (const QString &k : key)
                v << k;
            v << f.preAmount << f.preSum << f.amount << f.sum << f.amount - f.preAmount << f.sum - f.preSum
              << byPeriodPercent(f.amount, f.preAmount) << byPeriodPercent(f.sum, f.preSum);
            if (!gDbAdo->ExecParams(insert, v))
                mdlRpt::AnlyDbFail(kByPeriodLog, insert);
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kByPeriodLog, t);
    }
    // ID order gives back the rows in insertion order.
    const QString result = QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kByPeriodLog, result);
    lwmoney::loadGrid(kByPeriodLog, grid, rs, false, true);
    return rs;
}

} // namespace mdlRpt
