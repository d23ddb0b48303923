/*
 * Builds a bank-account balance report for one period. A single grouped query over v_sfbUnion sums
 * each account name's movements into a hash. The accounts of Pub_Bank are then walked in OrderNo,
 * ID order and each gets one row in the user's work table. The table is cleared and refilled
 * inside one transaction. The filled table is then reopened in ID order, and only loaded into the
 * grid when at least one account was written.
 */
#include "reports/analyses/AnlyBankIO.h"

#include "core/mdlSystemProgress.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

#include <QHash>

namespace {

constexpr const char *kBankLog = mdlRpt::anlylog::BankIO;

struct BankMovement {
    double before = 0, in = 0, out = 0, after = 0;
};

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyBankIO(const QString &start, const QString &end, lw::ui::FlexGrid *grid,
                                      QString *workTable)
{
    mdlRpt::AnlyNeedDb(kBankLog);
    // lo and hi bound the period: BillDate<lo is before it, lo<=BillDate<hi is inside it, and
    // BillDate<hi is everything up to its end.
    const auto [lo, hi] = mdlRpt::AnlyPeriod(kBankLog, start, end);
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行银计算分析"));
    // One pass over the view: before the period, in it, up to its end.
    const QString sums = QStringLiteral(
        "Select AccountName, Sum(Case When BillDate<? Then TotalPriceReal Else 0 End) As QC, "
        "Sum(Case When BillDate>=? Then TotalPriceIn Else 0 End) As BQIn, "
        "Sum(Case When BillDate>=? Then TotalPriceOut Else 0 End) As BQOut, Sum(TotalPriceReal) As QM "
        "From v_sfbUnion Where BillDate<? Group By AccountName");
    // The four placeholders are QC's lo, BQIn's lo, BQOut's lo and the WHERE's hi, so the
    // parameter order must stay {lo, lo, lo, hi}.
    const auto moved = gDbAdo->OpenRsParams(sums, {lo, lo, lo, hi});
    if (!moved)
        mdlRpt::AnlyDbFail(kBankLog, sums);
    // Keyed by account name as stored. A Pub_Bank name that has no movement row gets a default
    // BankMovement of all zeros from value().
    QHash<QString, BankMovement> byName;
    for (; !moved->IsEOF(); moved->MoveNext())
        byName.insert(moved->Text(QStringLiteral("AccountName")),
                      {lwmoney::number(moved->Value(QStringLiteral("QC"))), lwmoney::number(moved->Value(QStringLiteral("BQIn"))),
                       lwmoney::number(moved->Value(QStringLiteral("BQOut"))), lwmoney::number(moved->Value(QStringLiteral("QM")))});
    const auto banks = gDbAdo->OpenRs(QStringLiteral("Select Name, BankAccount From Pub_Bank Order By OrderNo, ID"));
    if (!banks)
        mdlRpt::AnlyDbFail(kBankLog, QStringLiteral("Pub_Bank"));
    const QString t = mdlRpt::AnlyUserTable(kBankLog, QStringLiteral("Anly_BankSumByPeriod"), QString());
    if (workTable)
        *workTable = t;
    // id numbers the inserted rows, giving the result its display order, and counts them for the
    // grid decision below.
    int id = 0;
    {
        DbTransaction tx(*gDbAdo);
        // The old rows are deleted inside the same transaction as the new inserts, so clearing and
        // refilling go through together.
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kBankLog, t);
        const QString insert = QStringLiteral("Insert Into %1 (ID,AccountName,BankAccount,QCMoney,BQMoneyIn,BQMoneyOut,QMMoney) "
                                              "Values (?,?,?,?,?,?,?)").arg(t);
        for (; !banks->IsEOF(); banks->MoveNext()) {
            const QString name = banks->Text(QStringLiteral("Name"));
            // Example: after=500, in=200, out=50 gives an opening balance of 500-200+50=350.
            const BankMovement m = byName.value(name);
            // The opening balance is taken back from the closing one, as the two sums must agree.
            if (!gDbAdo->ExecParams(insert, {++id, name, banks->Text(QStringLiteral("BankAccount")), m.after - m.in + m.out,
                                             m.in, m.out, m.after}))
                mdlRpt::AnlyDbFail(kBankLog, insert);
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kBankLog, t);
    }
    const QString result = QStringLiteral("Select * From ") + t + QStringLiteral(" Order By ID");
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kBankLog, result);
    // With no account row (id 0) the grid is left as it was, but the empty recordset is still
    // returned.
    if (id > 0)
        lwmoney::loadGrid(kBankLog, grid, rs, false, true);
    return rs;
}

} // namespace mdlRpt
