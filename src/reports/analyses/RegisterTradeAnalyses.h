#pragma once
// What the trade analyses plug into the report window: one analysis per grid type of the report catalogue
// (mdlRpt::RegisterAnalysis), the stock side from registerStockAnalyses and the purchase, sales, money and
// contract side from registerMoneyAnalyses. registerTradeAnalyses() is called once by registerSubsystems(),
// after the depreciation subsystem; nothing registers from a static initialiser.
// Threading: UI thread, at start-up. Errors: a grid type already taken is refused by the registry.
#include <QList>

namespace mdlRpt {

// The grid types of the stock analyses (ledgers, stock by month and structure, movement detail).
QList<int> StockGridTypes();
// The grid types of the purchase, sales, money and contract analyses.
QList<int> MoneyGridTypes();

void registerStockAnalyses();
void registerMoneyAnalyses();

} // namespace mdlRpt

namespace mdlSystem {
void registerTradeAnalyses();
}
