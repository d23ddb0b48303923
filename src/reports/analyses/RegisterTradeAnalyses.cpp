#include "reports/analyses/RegisterTradeAnalyses.h"

#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyCJBMX.h"
#include "reports/analyses/AnlyCKCJB.h"
#include "reports/analyses/AnlyCKKC.h"
#include "reports/analyses/AnlyConventions.h"
#include "reports/mdlRpt.h"

namespace mdlRpt {

namespace {

bool optionOn(const AnalysisArgs &a, const char *name)
{
    return a.options.value(QLatin1String(name)) == 1;
}

// A stock ledger of the report window: the period of its pickers, its filter rows, the goods column list and
// the boxes as they stand (subtotals and totals even when the boxes are hidden).
Analysis stockLedger(bool perWarehouse, bool unitMerge, int groupMode)
{
    return [=](AnalysisArgs &a) {
        StockLedgerRequest r;
        r.perWarehouse = perWarehouse;
        r.start = a.start;
        r.end = a.end;
        r.cond = a.fieldCond;
        r.goodsColumns = a.groupCode;
        r.sizeColor = optionOn(a, "ShowSizeColor");
        r.piHao = optionOn(a, "ShowPiHao");
        r.unitMerge = unitMerge;
        r.groupMode = groupMode;
        r.hideZeroClosing = optionOn(a, "QMShowZero");
        const auto rs = AnlyCKCJB(r);
        AnlyShow(a, rs, a.options.value(QStringLiteral("ShowXJBox")) != 0,
                 a.options.value(QStringLiteral("ShowZJBox")) != 0);
    };
}

void stockByMonth(AnalysisArgs &a)
{
    // The grid is written only by a run that got its figures.
    const auto rs = AnlyCKKCByMonth(a.grid, a.year, a.groupCode);
    if (a.result)
        *a.result = rs;
}

void stockStructure(AnalysisArgs &a)
{
    const auto rs = AnlyCKKCJG(a.year, a.groupCode);
    if (a.result)
        *a.result = rs;
    // Nothing moved in the year: the grid keeps what it showed.
    if (rs->RecordCount() > 0)
        AnlyShow(a, rs, false, true);
}

// The movement detail: its rows stay in the user's table, which the report window opens and pages.
Analysis movementDetail(bool perWarehouse)
{
    return [perWarehouse](AnalysisArgs &a) {
        MovementDetailRequest r;
        r.perWarehouse = perWarehouse;
        r.start = a.start;
        r.end = a.end;
        r.goodsColumns = a.groupCode;
        r.cond = a.fieldCond;
        r.hideUnmoved = optionOn(a, "ShowZero");
        r.sizeColor = a.options.value(QStringLiteral("ShowSizeColor")) > 0;
        r.piHao = a.options.value(QStringLiteral("ShowPiHao")) > 0;
        std::shared_ptr<Recordset> columns;
        const QString sql = AnlyCJBMX(r, &columns);
        if (a.result)
            *a.result = columns;
        a.pagedSql = sql;
    };
}

} // namespace

QList<int> StockGridTypes()
{
    return {71, 181, 72, 182, 73, 75, 183, 185, 74, 184, 76, 186, 420, 423, 405, 413, 415};
}

QList<int> MoneyGridTypes()
{
    return {51,  161, 61,  171, 52, 162, 62, 172, 53, 163, 63,   173,  519,  64,   174,  65,   175,
            81,  191, 82,  192, 83, 84,  210, 313, 505, 4140, 4141, 4142, 4143, 4144, 4145, 4146};
}

void registerStockAnalyses()
{
    for (int t : {73, 75, 183, 185})
        RegisterAnalysis(t, stockLedger(false, false, 0));
    for (int t : {74, 184})
        RegisterAnalysis(t, stockLedger(true, false, 0));
    for (int t : {76, 186})
        RegisterAnalysis(t, stockLedger(false, true, 0));
    RegisterAnalysis(420, stockLedger(false, false, 1));
    RegisterAnalysis(423, stockLedger(false, false, 2));
    for (int t : {72, 182})
        RegisterAnalysis(t, stockByMonth);
    for (int t : {71, 181})
        RegisterAnalysis(t, stockStructure);
    RegisterAnalysis(405, movementDetail(true));
    for (int t : {413, 415})
        RegisterAnalysis(t, movementDetail(false));
}

} // namespace mdlRpt

namespace mdlSystem {

void registerTradeAnalyses()
{
    mdlRpt::registerStockAnalyses();
    mdlRpt::registerMoneyAnalyses();
}

} // namespace mdlSystem
