/*
 * Converts each row of a report's own query into the base currency of its money type and sums the
 * rows per company, currency and partner. The rows are copied, with converted amounts, into the
 * user's work table in one transaction. A grouped query over that table then loads the grid and is
 * returned. Columns the report query lacks become empty text or 0, so any non-empty query is
 * accepted.
 */
#include "reports/analyses/AnlyIOMoneyType.h"

#include "core/mdlJxc.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/MoneyAnalysisRun.h"

namespace {

constexpr const char *kMoneyTypeLog = mdlRpt::anlylog::IOMoneyType;

// A column the report's query may lack counts 0.
double moneyTypeAmount(Recordset &rs, const QString &column)
{
    return rs.HasField(column) ? lwmoney::number(rs.Value(column)) : 0.0;
}

} // namespace

namespace mdlRpt {

std::shared_ptr<Recordset> AnlyIOMoneyType(int kind, const QString &reportSql, lw::ui::FlexGrid *grid,
                                           QString *workTable)
{
    mdlRpt::AnlyNeedDb(kMoneyTypeLog);
    // Only a blank query is refused; its columns are not checked.
    if (reportSql.trimmed().isEmpty())
        mdlRpt::AnlyFail(kMoneyTypeLog, QString(), QStringLiteral("报表没有查询语句，无法按币种统计"));
    mdlSystem::ProgressScope progress(QStringLiteral("正在进行币种统计"));
    // Kind 1 names the Vender column in both the insert and the grouped query; any other kind uses
    // Customer.
    const QString p = kind == 1 ? QStringLiteral("Vender") : QStringLiteral("Customer");
    const auto source = gDbAdo->OpenRs(reportSql);
    if (!source)
        mdlRpt::AnlyDbFail(kMoneyTypeLog, reportSql);
    const QString t = mdlRpt::AnlyUserTable(kMoneyTypeLog, QStringLiteral("Anly_IO_MoneyType"), QString());
    if (workTable)
        *workTable = t;
    {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok() || !gDbAdo->ExecSql(QStringLiteral("Delete From ") + t))
            mdlRpt::AnlyDbFail(kMoneyTypeLog, t);
        const QString insert = QStringLiteral("Insert Into %1 (ID,CorpCode,%2,MoneyType,SumAmount,SumHK,SumCessP,SumPrice) "
                                              "Values (?,?,?,?,?,?,?,?)").arg(t, p);
        int id = 0;
        for (; !source->IsEOF(); source->MoveNext()) {
            QString base;
            const QString money = source->HasField(QStringLiteral("MoneyType")) ? source->Text(QStringLiteral("MoneyType"))
                                                                                : QString();
            // GetMoneyBase fills base, which is written as the row's MoneyType, and returns the
            // factor that multiplies all four amounts.
            const double f = mdlJxc::GetMoneyBase(money, base);
            // IDs follow the order of the source rows.
            const QVariantList row{++id,
                                   source->HasField(QStringLiteral("CorpCode")) ? source->Text(QStringLiteral("CorpCode")) : QString(),
                                   source->HasField(p) ? source->Text(p) : QString(),
                                   base,
                                   moneyTypeAmount(*source, QStringLiteral("SumAmount")) * f,
                                   moneyTypeAmount(*source, QStringLiteral("SumHK")) * f,
                                   moneyTypeAmount(*source, QStringLiteral("SumCessP")) * f,
                                   moneyTypeAmount(*source, QStringLiteral("SumPrice")) * f};
            if (!gDbAdo->ExecParams(insert, row))
                mdlRpt::AnlyDbFail(kMoneyTypeLog, insert);
        }
        if (!tx.commit())
            mdlRpt::AnlyDbFail(kMoneyTypeLog, t);
    }
    // Order By Min(ID) places each group where its first source row appeared, e.g. source rows 3
    // and 7 of one company, currency and partner merge into one row sorted by 3.
    const QString result = QStringLiteral("Select CorpCode, MoneyType, %1, Sum(SumAmount) As SumAmountEx, Sum(SumHK) As SumHKEx, "
                                          "Sum(SumCessP) As SumCessPEx, Sum(SumPrice) As SumPriceEx From %2 "
                                          "Group By CorpCode, MoneyType, %1 Order By Min(ID)").arg(p, t);
    auto rs = gDbAdo->OpenRs(result);
    if (!rs)
        mdlRpt::AnlyDbFail(kMoneyTypeLog, result);
    lwmoney::loadGrid(kMoneyTypeLog, grid, rs, false, true);
    return rs;
}

} // namespace mdlRpt
