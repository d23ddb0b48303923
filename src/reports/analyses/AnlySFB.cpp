/*
 * Ages the unpaid part of each purchase receipt or sales delivery, per party, into nine buckets.
 * Bills are read once in ID order and summed in memory per party name. The sums are written in
 * name order to the user's Anly_SFB table in one transaction. That table, read back in ID order,
 * loads the grid and is returned.
 */
#include "reports/analyses/AnlySFB.h"

#include "core/mdlSystemProgress.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <array>
#include <map>

namespace {

constexpr const char *kSfbLog = mdlRpt::anlylog::SFB;

// Per-bucket sums of one party; used marks buckets that got at least one bill, so an empty bucket
// is written as null and a bucket whose bills sum to 0 as 0.
struct SfbPartyAges {
    std::array<double, 9> sum{};
    std::array<bool, 9> used{};
};

} // namespace

namespace mdlRpt {

// Ages up to 30 days go to bucket 1, including negative ages of bills not yet due; ages from 41 to
// 90 days go straight to bucket 4.
int AgeingBucket(int age)
{
    if (age <= 30)
        return 1; // not yet due included
    if (age <= 40)
        return 2;
    if (age <= 90)
        return 4;
    if (age <= 180)
        return 5;
    if (age <= 270)
        return 6;
    if (age <= 365)
        return 7;
    if (age <= 731)
        return 8;
    return 9;
}

std::shared_ptr<Recordset> AnlySFB(int side, lw::ui::FlexGrid *grid, const QDate &today, QString *workTable)
{
    mdlRpt::AnlyNeedDb(kSfbLog);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行应收帐应付帐分析"));
    const bool vendors = side == -1;
    const QString party = vendors ? QStringLiteral("Vender") : QStringLiteral("Customer");
    // A bill whose paid amount was never written is wholly unpaid. Void bills owe nothing: they are left out
    // here as in the receivables report, so the two agree on what a party owes.
    const QString sql = QStringLiteral("SELECT Customer,Vender,Code,BillDate,SFKTimeLimit,"
                                       "(Coalesce(TotalPrice,0)-Coalesce(YSFMoney,0)) AS WSFMoney "
                                       "FROM JXC_IOCK WHERE OrderType=? AND Coalesce(FlagE,0)<>-1 ORDER BY ID");
    // Side -1 reads order type 31 with the Vender column; any other side reads order type 41 with
    // Customer.
    const auto bills = gDbAdo->OpenRsParams(sql, {vendors ? 31 : 41});
    if (!bills)
        mdlRpt::AnlyDbFail(kSfbLog, sql);
    // Parties in the order of their names, the same on every engine.
    std::map<QString, SfbPartyAges> parties;
    for (; !bills->IsEOF(); bills->MoveNext()) {
        const QString code = bills->Text(QStringLiteral("Code"));
        const QVariant name = bills->Value(party);
        // A bill without a party or without a valid date ends the run, and the message names the
        // bill's code.
        if (name.isNull() || name.toString().trimmed().isEmpty())
            mdlRpt::AnlyFail(kSfbLog, code, QStringLiteral("单据【%1】没有往来单位，无法分析账龄").arg(code));
        const auto billDate = lwconv::dateFromText(bills->Text(QStringLiteral("BillDate")));
        if (!billDate)
            mdlRpt::AnlyFail(kSfbLog, code, QStringLiteral("单据【%1】的日期无效，无法分析账龄").arg(code));
        // The due date is the bill date plus the leading number of the payment term, e.g. a 1
        // March bill with term 30 is due 31 March and is 45 days old on 15 May, which is bucket 4.
        const int term = int(lwconv::leadingNumber(bills->Text(QStringLiteral("SFKTimeLimit"))));
        const int age = int(billDate->date().addDays(term).daysTo(today));
        // b is the 0-based index, 0..8, into both arrays.
        const int b = AgeingBucket(age) - 1;
        SfbPartyAges &p = parties[name.toString()];
        p.sum[size_t(b)] += lwmoney::number(bills->Value(QStringLiteral("WSFMoney")));
        p.used[size_t(b)] = true;
    }
    // When no bill matches, this returns before the work table is cleared.
    if (parties.empty())
        return nullptr;
    const QString t = mdlRpt::AnlyUserTable(kSfbLog, QStringLiteral("Anly_SFB"), QString());
    if (workTable)
        *workTable = t;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kSfbLog, t);
        const QString insert = QStringLiteral("Insert Into %1 (ID,%2,Days1,Days2,Days3,Days4,Days5,Days6,Days7,Days8,Days9) "
                                              "Values (?,?,?,?,?,?,?,?,?,?,?)")
                                   .arg(t, party);
        int id = 0;
        for (const auto &[name, p] : parties) {
            QVariantList v{++id, name};
            for (size_t i = 0; i < 9; ++i)
                v << (p.used[i] ? QVariant(p.sum[i]) : QVariant());
            if (!gDbAdo->ExecParams(insert, v))
                mdlRpt::AnlyDbFail(kSfbLog, insert);
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kSfbLog, t);
    }
    const QString result = QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kSfbLog, result);
    lwmoney::loadGrid(kSfbLog, grid, rs, false, false);
    // Rewinds after the grid load so that the caller reads from the first row.
    rs->MoveFirst();
    return rs;
}

} // namespace mdlRpt
