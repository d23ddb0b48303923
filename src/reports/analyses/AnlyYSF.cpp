/*
 * Builds the receivables or payables table for a period. One grouped query gives each partner's
 * balance up to the period's upper bound, and a second gives what was billed and settled within
 * the period. Both are merged by partner name and written into the user's work table inside one
 * transaction. The table is then read back with the optional filter and loaded into the grid with
 * a total row.
 */
#include "reports/analyses/AnlyYSF.h"

#include "core/mdlSystemProgress.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <cmath>
#include <map>

namespace {

constexpr const char *kYsfLog = mdlRpt::anlylog::YSF;

struct YsfBalance {
    double qm = 0, bq = 0, bqsf = 0;
};

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyYSF(int kind, const QString &start, const QString &end, const QString &cond,
                                   lw::ui::FlexGrid *grid, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kYsfLog);
    const auto [lo, hi] = mdlRpt::AnlyPeriod(kYsfLog, start, end);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行应收付款分析"));
    // Kind 1 groups by the Customer column; any other kind groups by Vender.
    const QString p = kind == 1 ? QStringLiteral("Customer") : QStringLiteral("Vender");
    // The map is ordered by name, so the IDs follow the names; a partner seen only in the period
    // keeps a closing balance of 0.
    std::map<QString, YsfBalance> rows;
    const QString closing = QStringLiteral("SELECT %1 AS P, Sum(TotalPriceIn-TotalPriceOut) AS S FROM v_ysfb "
                                           "WHERE %1<>'' AND BillDate<? GROUP BY %1").arg(p);
    const auto qm = gDbAdo->OpenRsParams(closing, {hi});
    if (!qm)
        mdlRpt::AnlyDbFail(kYsfLog, closing);
    for (; !qm->IsEOF(); qm->MoveNext())
        rows[qm->Text(QStringLiteral("P"))].qm = lwmoney::number(qm->Value(QStringLiteral("S")));
    const QString moved = QStringLiteral("SELECT %1 AS P, Sum(TotalPriceIn) AS BQ, Sum(TotalPriceOut) AS BQSF FROM v_ysfb "
                                         "WHERE %1<>'' AND BillDate>=? AND BillDate<? GROUP BY %1").arg(p);
    const auto bq = gDbAdo->OpenRsParams(moved, {lo, hi});
    if (!bq)
        mdlRpt::AnlyDbFail(kYsfLog, moved);
    for (; !bq->IsEOF(); bq->MoveNext()) {
        YsfBalance &b = rows[bq->Text(QStringLiteral("P"))];
        const double billed = lwmoney::number(bq->Value(QStringLiteral("BQ")));
        const double settled = lwmoney::number(bq->Value(QStringLiteral("BQSF")));
        // Both figures stay signed only when the settled sum is positive; otherwise billed -50 and
        // settled -20 become 50 and 20.
        b.bq = settled > 0 ? billed : std::abs(billed);
        b.bqsf = settled > 0 ? settled : std::abs(settled);
    }
    const QString t = mdlRpt::AnlyUserTable(kYsfLog, QStringLiteral("Anly_YSF"), QString());
    if (workTable)
        *workTable = t;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kYsfLog, t);
        const QString insert = QStringLiteral("Insert Into %1 (ID,%2,QMMoney,BQMoney,BQSFMoney,QCMoney) Values (?,?,?,?,?,?)")
                                   .arg(t, p);
        int id = 0;
        // IDs run 1, 2, 3 and so on; the opening balance is closing less billed plus settled, e.g.
        // 100 - 80 + 30 = 50.
        for (const auto &[name, b] : rows)
            if (!gDbAdo->ExecParams(insert, {++id, name, b.qm, b.bq, b.bqsf, b.qm - b.bq + b.bqsf}))
                mdlRpt::AnlyDbFail(kYsfLog, insert);
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kYsfLog, t);
    }
    QString result = QStringLiteral("Select * From ") + t;
    const QString c = cond.trimmed();
    if (!c.isEmpty())
        result += (c.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 ? QStringLiteral(" Where 1=1 ")
                                                                                      : QStringLiteral(" Where "))
            + c;
    result += QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kYsfLog, result);
    lwmoney::loadGrid(kYsfLog, grid, rs, false, true);
    return rs;
}

} // namespace mdlRpt
