#pragma once
// The money, sales and contract analyses of the report window, registered by grid type: prices, quantities by
// month and by period, the purchase and sales comparison, bank balances, receivables and payables, sales by
// month, amounts by money type, the ageing and the contract plan. Called once at start-up.
// Threading: UI thread. Errors: a grid type already taken is refused by the registry.
namespace mdlSystem {
void registerMoneyAnalyses();
}
