/*
 * Registers the money, sales and contract analyses with the report window by grid type. Small
 * factories capture a direction, kind or grid type in a lambda that reads the AnalysisArgs, runs
 * one analysis with the fields it needs and passes the record set to handBack. Several grid types
 * share one lambda through registerAll.
 */
#include "reports/analyses/RegisterTradeAnalyses.h"

#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "reports/analyses/AnlyBankIO.h"
#include "reports/analyses/AnlyGXC.h"
#include "reports/analyses/AnlyHTSFByMonth.h"
#include "reports/analyses/AnlyIOAmountByMonth.h"
#include "reports/analyses/AnlyIOAmountByPeriod.h"
#include "reports/analyses/AnlyIOMoneyType.h"
#include "reports/analyses/AnlyIOPrice.h"
#include "reports/analyses/AnlySFB.h"
#include "reports/analyses/AnlySalesByMonthInYear.h"
#include "reports/analyses/AnlyYSF.h"
#include "reports/mdlRpt.h"

#include <QDate>

namespace {

// Hands a result to the report window; a run that changed nothing leaves its former result.
void handBack(mdlRpt::AnalysisArgs &a, const std::shared_ptr<Recordset> &rs)
{
    // Both a result slot and a record set are needed; otherwise the report window's former result
    // stays.
    if (rs && a.result)
        *a.result = rs;
}

mdlRpt::Analysis prices(int direction)
{
    return [direction](mdlRpt::AnalysisArgs &a) {
        handBack(a, mdlRpt::AnlyIOPrice(direction, a.start, a.end, a.groupCode, a.grid));
    };
}

mdlRpt::Analysis byMonth(int direction)
{
    return [direction](mdlRpt::AnalysisArgs &a) {
        handBack(a, mdlRpt::AnlyIOAmountByMonth(direction, a.year, a.groupCode, a.grid));
    };
}

mdlRpt::Analysis byPeriod(int direction)
{
    return [direction](mdlRpt::AnalysisArgs &a) {
        // Without a chosen period the user is warned and nothing runs, so the result is left
        // unchanged.
        if (a.period <= 0) {
            lw::MsgBox(QStringLiteral("请选择时期"), lw::vbExclamation);
            return;
        }
        // The PeriodQuarter option equal to 1 asks for quarters; any other value does not.
        handBack(a, mdlRpt::AnlyIOAmountByPeriod(direction, a.options.value(QStringLiteral("PeriodQuarter")) == 1,
                                                 a.period, a.year, a.groupCode, a.grid));
    };
}

mdlRpt::Analysis partners(int kind)
{
    return [kind](mdlRpt::AnalysisArgs &a) { handBack(a, mdlRpt::AnlyYSF(kind, a.start, a.end, a.fieldCond, a.grid)); };
}

mdlRpt::Analysis moneyTypes(int kind)
{
    return [kind](mdlRpt::AnalysisArgs &a) { handBack(a, mdlRpt::AnlyIOMoneyType(kind, a.reportSql, a.grid)); };
}

mdlRpt::Analysis ageing(int side)
{
    // The ageing is taken at today's date, so the same run on another day can give other figures.
    return [side](mdlRpt::AnalysisArgs &a) { handBack(a, mdlRpt::AnlySFB(side, a.grid, QDate::currentDate())); };
}

mdlRpt::Analysis contractPlan(int gridType)
{
    return [gridType](mdlRpt::AnalysisArgs &a) {
        // Each run gets a fresh request filled from the arguments, with the grid type it was
        // registered for.
        mdlRpt::ContractPlanRun run;
        run.gridType = gridType;
        run.project = a.projectName;
        run.start = a.start;
        run.end = a.end;
        run.cond = a.fieldCond;
        run.subtotal = a.subtotal;
        run.total = a.total;
        handBack(a, mdlRpt::AnlyHTSFByMonth(run, a.grid, a.printValues));
    };
}

void registerAll(std::initializer_list<int> types, const mdlRpt::Analysis &analysis)
{
    // Each type in the list is registered with the same analysis.
    for (int type : types)
        mdlRpt::RegisterAnalysis(type, analysis);
}

} // namespace

namespace mdlRpt {

// The purchase, sales, money and contract analyses (MoneyGridTypes).
void registerMoneyAnalyses()
{
    registerAll({51, 161}, prices(1));
    registerAll({61, 171}, prices(-1));
    registerAll({52, 162}, byMonth(1));
    registerAll({62, 172}, byMonth(-1));
    registerAll({53, 163}, byPeriod(1));
    // Grid type 519 shares the direction -1 period analysis with 63 and 173.
    registerAll({63, 173, 519}, byPeriod(-1));
    registerAll({64, 174}, [](mdlRpt::AnalysisArgs &a) {
        handBack(a, mdlRpt::AnlySalesByMonthInYear(a.year, a.grid));
    });
    registerAll({65, 175}, [](mdlRpt::AnalysisArgs &a) {
        handBack(a, mdlRpt::AnlyGXC(a.start, a.end, a.groupCode, a.total, a.grid));
    });
    registerAll({81, 191}, ageing(1));
    registerAll({82, 192}, ageing(-1));
    registerAll({83}, partners(1));
    registerAll({84}, partners(-1));
    registerAll({210}, moneyTypes(1));
    registerAll({313}, moneyTypes(-1));
    registerAll({505}, [](mdlRpt::AnalysisArgs &a) { handBack(a, mdlRpt::AnlyBankIO(a.start, a.end, a.grid)); });
    // Types 4140 to 4146 each get their own contract plan, which passes that type on as its grid
    // type.
    for (int type = 4140; type <= 4146; ++type)
        mdlRpt::RegisterAnalysis(type, contractPlan(type));
}

} // namespace mdlRpt
