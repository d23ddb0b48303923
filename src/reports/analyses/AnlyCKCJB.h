#pragma once
// The stock ledger of a period (库存台账): per goods key, the opening stock before the period, what came in
// and went out during it, the net change and the closing stock, each as a quantity, a value at cost and three
// custom values, built in the user's copy of Anly_CKCJB from the stock movements of v_cjkc. Variants: per
// warehouse, quantities merged into base units, ledger rows with their goods group, totals per goods group.
//
// Keys are matched on goods code, unit and model (plus warehouse, colour and size, batch as switched on),
// null-safe: an item without a model keeps its opening and its period on one row. A purchase return lowers the
// incoming sums, a sales return and a bill of type 52 the outgoing ones; outside the per-warehouse ledger the
// transfers (57) count neither way.
//
// Threading: UI thread only. Errors: a failed step ends the run (error log "AnlyCKCJB", AnlyError); the
// work tables are left as before the run's unit of work.
#include <QString>

#include <memory>

class Recordset;

namespace mdlRpt {

struct StockLedgerRequest {
    bool perWarehouse = false;
    QString start, end;    // the period's first and last day (date texts)
    QString cond;          // the report window's condition fragment on v_cjkc, or empty
    QString goodsColumns;  // the goods column list (AnlyGoodsColumns)
    bool sizeColor = false; // colour and size take part in matching keys
    bool piHao = false;     // the batch takes part in matching keys
    bool unitMerge = false; // quantities into base units, units merged
    int groupMode = 0;      // 0 none, 1 ledger rows with their goods group, 2 totals per goods group
    bool hideZeroClosing = false;
};

// Builds the ledger and returns the record set of the variant's final query. *ledgerTable (may be null)
// receives the name of the user's ledger table.
std::shared_ptr<Recordset> AnlyCKCJB(const StockLedgerRequest &request, QString *ledgerTable = nullptr);

} // namespace mdlRpt
