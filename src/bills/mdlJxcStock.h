#pragma once
// mdlJxc (stock posting and cost): after goods lines of a stock bill were written, changed, deleted or
// voided, the stored stock rows of the warehouses they touch are rebuilt from the movements, batch rows
// for lines with a batch number, and the moving-average cost of purchase-type goods is recomputed.
//
// Stock of a goods item in a warehouse = Sum(Amount*IOType) over v_cjkc (void bills and lines never
// count). The average cost is not carried forward from the catalogue: it is replayed from the item's
// stored movements in (BillDate, bill ID, OrderNo) order, so that re-saving, voiding or deleting a bill
// gives the same cost as if the bill had been entered that way from the start. Receipts (31), returns to
// the supplier (33, sign -1) and type 53 move the average; every other movement only moves the quantity;
// the average stays where it is when the stock reaches zero. The cost is written only when the account
// set asks for it (gGoodsPriceCalcType) and the item has at least one such movement.
// Each posting rebuilds every distinct (warehouse, goods) pair once and replays each goods item once.
// Threading: UI thread (or a thread under its own BillDbScope). Errors: false with a BillError; the
//       caller's unit of work then rolls back. A goods code missing from Pub_CJB skips its cost step
//       (logged "CalcMtlCostPrice").
#include "bills/BillStore.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>

class clsOrder;

namespace mdlJxc {

// The warehouses a line of this bill posts to, by bill type (receiving, issuing or both); empty names
// are left out, a transfer's included.
QStringList PostingWarehouses(const clsOrder &order);
// True for the bill types whose lines move the average cost (31, 33, 53).
bool MovesAverageCost(int orderType);

// What a posting touches: the stock rows of (warehouse, goods) pairs, batch rows, and goods whose cost is
// replayed.
struct StockTouches {
    // Ordered sets: every posting locks rows in the same order, so two workstations never deadlock.
    std::set<std::pair<QString, QString>> stockRows;               // (warehouse, goods code)
    std::set<std::tuple<QString, QString, QString>> batchRows;     // (warehouse, goods code, batch)
    std::set<QString> costGoods;
    // The bill's posting warehouses, and the line's own warehouse when it names another (a stored line of
    // a bill whose header warehouse has since changed).
    void addLine(const clsOrder &order, const QString &goodsCode, const QString &batch,
                 const QString &lineWarehouse = QString());
    void merge(const StockTouches &other);
};

// The stored lines of a bill as touches (before they are deleted or voided, so that their stock rows are
// rebuilt afterwards). False on a failed query.
bool CollectStoredTouches(const clsOrder &order, StockTouches &touches, BillError *error);

// Rebuilds every touched row and replays every touched goods item, on billDb(), in one unit of work.
bool PostStock(const StockTouches &touches, BillError *error);

// The batch row (warehouse, goods, batch) of JXC_CKCJBPH rebuilt from the movements.
bool RebuildBatchRow(Quarrydb11 &db, const QString &warehouse, const QString &goodsCode, const QString &batch,
                     BillError *error);

// The moving-average cost of a goods item replayed from its movements and written into Pub_CJB.CostPrice
// (when gGoodsPriceCalcType is on). *cost (when given) receives the replayed cost; *found whether any
// movement moved the average.
bool CalcMtlCostPrice(const QString &goodsCode, BillError *error, double *cost = nullptr, bool *found = nullptr);
// The cost a stock row keeps for its goods in its warehouse (the average of the receipts that posted to
// it; 0 before any); nullopt when the read failed (error set).
std::optional<double> StockRowCost(Quarrydb11 &db, const QString &warehouse, const QString &goodsCode, BillError *error);

// The replay itself over movements given in order: (IOType, Amount, CostPrice, OrderType).
// What a transfer's (57) live stored lines carry into (+) and out of (-) each (warehouse, goods) stock row:
// their quantity and their value (quantity x the cost each line went at).
struct TransferShare {
    double amount = 0;
    double value = 0;
};
using TransferShares = std::map<std::pair<QString, QString>, TransferShare>;
// The shares of the stored transfer with this code (none when it is no live transfer). False when unread.
bool ReadTransferShares(Quarrydb11 &db, const QString &billCode, TransferShares &shares, BillError *error);
// After a transfer was saved, changed, voided or deleted (its stock quantities already posted): the cost
// of each stock row it touches becomes the weighted average of the value the row held without the
// transfer's earlier shares and the value of its shares now, so that a transfer moves value with the
// goods and the value summed over the warehouses stays as it was. A row left without stock keeps its cost.
bool KeepTransferValue(Quarrydb11 &db, const TransferShares &before, const TransferShares &after, BillError *error);

struct CostMovement {
    int ioType = 0;
    double amount = 0;
    double costPrice = 0;
    int orderType = 0;
};
// The average after the movements; *found whether any of them moved it.
double ReplayAverageCost(const QList<CostMovement> &movements, bool *found = nullptr);

} // namespace mdlJxc
