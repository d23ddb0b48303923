#include "reports/analyses/RegisterTradeAnalyses.h"

#include "reports/mdlRpt.h"

namespace mdlRpt {

// The purchase, sales, money and contract analyses (MoneyGridTypes) register here as they are built; until
// then their catalogue rows tell the user that the report is not provided in this version.
void registerMoneyAnalyses()
{
}

} // namespace mdlRpt
