/*
 * Rebuilds stored stock rows, batch rows and moving-average costs after the lines of a stock bill
 * change. Callers gather a StockTouches from each line (addLine, or CollectStoredTouches for
 * stored lines before they go), merge them and then call PostStock. PostStock works in one
 * transaction: it replays the cost goods in chunks of 200, writes each (warehouse, goods) stock
 * row with the replayed sum and average, then rebuilds each batch row. ReplayAverageCost is the
 * arithmetic the replay uses. For transfers, ReadTransferShares runs before posting and
 * KeepTransferValue after it, so that value follows the goods between warehouses.
 */
#include "bills/mdlJxcStock.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "goods/mdlMtlStock.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <cmath>
#include <map>

namespace mdlJxc {

namespace {

// A number read back from a sum (null and text read through the leading number).
double stockSumOf(const std::shared_ptr<Recordset> &rs)
{
    // A missing recordset, an empty result or a result with no column all read as 0, so a sum over
    // no movements gives zero rather than a failure.
    if (!rs || rs->RecordCount() < 1 || rs->FieldCount() < 1)
        return 0;
    return lwconv::leadingNumber(rs->Fields(0).Text());
}

} // namespace

QStringList PostingWarehouses(const clsOrder &order)
{
    const QString in = order.InCK.trimmed();
    const QString out = order.OutCK.trimmed();
    QStringList w;
    // Example: a type 58 bill with a nonzero ZZCXType posts only to OutCK; with ZZCXType 0 it
    // posts only to InCK.
    switch (order.OrderType()) {
    case 31: case 35: case 36: case 42: case 52: case 53: case 56:
        w << in;
        break;
    case 33: case 41: case 43: case 44: case 46: case 51:
        w << out;
        break;
    case 58:
        w << (order.ZZCXType != 0 ? out : in);
        break;
    default:
        // Transfers (55, 57) and every other type: both sides, each when it is named. A transfer with one
        // empty side would otherwise keep a stock row without a warehouse.
        w << in << out;
        break;
    }
    // Empty names are dropped after the switch, so a one-sided type with an empty warehouse gives
    // an empty list and touches no row. removeDuplicates keeps a transfer within a single
    // warehouse once.
    w.removeAll(QString());
    w.removeDuplicates();
    return w;
}

bool MovesAverageCost(int orderType)
{
    return orderType == 31 || orderType == 33 || orderType == 53;
}

void StockTouches::addLine(const clsOrder &order, const QString &goodsCode, const QString &batch,
                           const QString &lineWarehouse)
{
    // A line without a goods code touches nothing, not even the cost set.
    if (goodsCode.isEmpty())
        return;
    QStringList warehouses = PostingWarehouses(order);
    // The line's own warehouse is added, after trimming, only when the bill does not already post
    // to it, so rows of a warehouse the header no longer names are rebuilt too.
    if (!lineWarehouse.trimmed().isEmpty() && !warehouses.contains(lineWarehouse.trimmed()))
        warehouses << lineWarehouse.trimmed();
    // Each warehouse gets the stock row; a batch row is added only for a non-empty trimmed batch.
    // The sets drop repeats across lines.
    for (const QString &w : warehouses) {
        stockRows.insert({w, goodsCode});
        if (!batch.trimmed().isEmpty())
            batchRows.insert({w, goodsCode, batch.trimmed()});
    }
    if (MovesAverageCost(order.OrderType()))
        costGoods.insert(goodsCode);
}

void StockTouches::merge(const StockTouches &other)
{
    // These are set unions, so touches collected before a delete and after a save merge without
    // any row being posted twice.
    stockRows.insert(other.stockRows.begin(), other.stockRows.end());
    batchRows.insert(other.batchRows.begin(), other.batchRows.end());
    costGoods.insert(other.costGoods.begin(), other.costGoods.end());
}

bool CollectStoredTouches(const clsOrder &order, StockTouches &touches, BillError *error)
{
    // Only stock bills have movements; order, money and production bills post nothing.
    if (order.OrderType() <= 20 || order.OrderType() >= 60)
        return true;
    Quarrydb11 *db = billDb();
    if (!db)
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    const QString lines = GetOrderPropTableName(order.OrderType());
    // Reads the goods, batch and warehouse of each stored line by the bound bill code. The line
    // table follows the bill type.
    auto rs = db->OpenRsParams(QStringLiteral("Select CLCode, PiHao, CKName From ") + lines
                                   + QStringLiteral(" Where BillCode = ?"),
                               {order.Code});
    if (!rs)
        return billFailDb(error, *db, QStringLiteral("读取单据明细失败"));
    for (; !rs->IsEOF(); rs->MoveNext())
        touches.addLine(order, rs->Fields(0).Text(), rs->Fields(1).Text(), rs->Fields(2).Text());
    return true;
}

namespace {

// Wraps UpdateCKAmount, passing amount through as given (null when the caller has no sum). Its
// failure text becomes a BillError carrying the connection's error category.
bool writeStockRow(Quarrydb11 &db, const QString &w, const QString &goodsCode, const double *amount, BillError *error)
{
    QString why;
    if (!mdlMtl::UpdateCKAmount(db, w, goodsCode, &why, nullptr, amount))
        return billFail(error, db.LastError().category(), QStringLiteral("更新库存失败：") + why);
    return true;
}

} // namespace

bool RebuildBatchRow(Quarrydb11 &db, const QString &warehouse, const QString &goodsCode, const QString &batch,
                     BillError *error)
{
    // Sum(Amount*IOType) adds receipts and subtracts issues. Over no matching movement it is null,
    // which stockSumOf reads as 0, so the batch row is set to zero and not removed.
    auto sum = db.OpenRsParams(QStringLiteral("Select Sum(Amount*IOType) As SumAmount From v_cjkc "
                                              "Where CKName = ? And CLCode = ? And PiHao = ?"),
                               {warehouse, goodsCode, batch});
    if (!sum)
        return billFailDb(error, db, QStringLiteral("计算批次库存失败"));
    const double amount = stockSumOf(sum);
    if (!db.ExecParams(QStringLiteral("Update JXC_CKCJBPH Set Amount = ? Where CKName = ? And CLCode = ? And PiHao = ?"),
                       {amount, warehouse, goodsCode, batch}))
        return billFailDb(error, db, QStringLiteral("更新批次库存失败"));
    // Update first and insert only when no row matched, so the batch row is written without a
    // prior existence check. A NextId of zero or less counts as a failure.
    if (db.RowsAffected() > 0)
        return true;
    const qint64 id = db.NextId(QStringLiteral("JXC_CKCJBPH"));
    if (id <= 0)
        return billFailDb(error, db, QStringLiteral("更新批次库存失败"));
    if (!db.ExecParams(QStringLiteral("Insert Into JXC_CKCJBPH (ID, CKName, CLCode, PiHao, Amount) Values (?, ?, ?, ?, ?)"),
                       {id, warehouse, goodsCode, batch, amount}))
        return billFailDb(error, db, QStringLiteral("更新批次库存失败"));
    return true;
}

double ReplayAverageCost(const QList<CostMovement> &movements, bool *found)
{
    double stock = 0;
    double cost = 0;
    bool any = false;
    for (const CostMovement &m : movements) {
        const double signedAmount = m.ioType * m.amount;
        if (MovesAverageCost(m.orderType)) {
            any = true;
            // Example: stock 10 at cost 5, then a receipt (31) of 10 at 8 gives after 20 and cost
            // (80+50)/20 = 6.5. A return (33, IOType -1) of 5 at 6 then gives (-30+130)/15 ≈ 6.67.
            const double after = stock + signedAmount;
            // At zero stock there is nothing to average: the last cost stays.
            if (std::fabs(after) > 1e-9)
                cost = (signedAmount * m.costPrice + stock * cost) / after;
        }
        // Every movement moves the stock, so issues change the quantity the next average weighs
        // even though they never change the cost.
        stock += signedAmount;
    }
    if (found)
        *found = any;
    return cost;
}

namespace {

// The movements of up to 200 goods items at a time, each item's in replay order, replayed and written.
// Per (warehouse, goods): the stock the movements read for the replay add up to (the movements view's rule:
// void bills and void lines left out), so that the stock rows of these goods need no query of their own.
using StockSums = std::map<std::pair<QString, QString>, double>;

using GoodsCosts = std::map<QString, double>;

bool costReplayChunk(Quarrydb11 &db, const QStringList &codes, BillError *error, double *cost, bool *found,
                     StockSums *sums, GoodsCosts *costs)
{
    // One bound placeholder per code, so goods codes are never pasted into the statement.
    QStringList marks;
    QVariantList params;
    for (const QString &c : codes) {
        marks << QStringLiteral("?");
        params << c;
    }
    // Ordered by code, then bill date, bill ID, line order and line ID, so each item's movements
    // arrive in replay order. Bills with FlagE -1 and lines with EditFlag -1 are left out.
    auto rs = db.OpenRsParams(
        QStringLiteral("Select L.CLCode, L.IOType, L.Amount, L.CostPrice, H.OrderType, L.CKName From JXC_IOCKCJB L "
                       "Inner Join JXC_IOCK H On H.Code = L.BillCode "
                       "Where L.CLCode In (") + marks.join(QLatin1Char(','))
            + QStringLiteral(") And H.FlagE <> -1 And L.EditFlag <> -1 "
                             "Order By L.CLCode, H.BillDate, H.ID, L.OrderNo, L.ID"),
        params);
    if (!rs)
        return billFailDb(error, db, QStringLiteral("计算成本价失败"));
    std::map<QString, QList<CostMovement>> movements;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString code = rs->Fields(0).Text();
        const CostMovement m{lwconv::leadingLongOrZero(rs->Fields(1).Text()), lwconv::leadingNumber(rs->Fields(2).Text()),
                             lwconv::leadingNumber(rs->Fields(3).Text()), lwconv::leadingLongOrZero(rs->Fields(4).Text())};
        movements[code].append(m);
        // The sums cover every movement, not only cost-moving ones. They are keyed by the line's
        // warehouse text as read, together with the goods code.
        if (sums)
            (*sums)[{rs->Fields(5).Text(), code}] += m.ioType * m.amount;
    }
    // *cost and *found are overwritten for each code, so after the loop they hold the last code's
    // result.
    for (const QString &code : codes) {
        bool any = false;
        const auto it = movements.find(code);
        const double average = it == movements.end() ? 0 : ReplayAverageCost(it->second, &any);
        if (cost)
            *cost = average;
        if (found)
            *found = any;
        if (costs && any)
            (*costs)[code] = average;
        // With gGoodsPriceCalcType 0, or for an item whose movements never moved the average,
        // Pub_CJB is left alone. costs still receives the average whenever such a movement exists,
        // whatever the setting.
        if (gGoodsPriceCalcType == 0 || !any)
            continue;
        if (!db.ExecParams(QStringLiteral("Update Pub_CJB Set CostPrice = ? Where Code = ?"), {average, code}))
            return billFailDb(error, db, QStringLiteral("更新成本价失败"));
        // A code missing from Pub_CJB is logged and skipped; it is not a failure.
        if (db.RowsAffected() == 0)
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("CalcMtlCostPrice"), code,
                                  QStringLiteral("商品资料中没有此编码，成本价未更新"));
    }
    return true;
}

bool costReplay(const std::set<QString> &codes, BillError *error, double *cost = nullptr, bool *found = nullptr,
                StockSums *sums = nullptr, GoodsCosts *costs = nullptr)
{
    Quarrydb11 *db = billDb();
    if (!db)
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    QStringList chunk;
    // Codes go out in set order in chunks of 200, so 450 codes make queries of 200, 200 and 50. A
    // failing chunk stops the rest.
    for (const QString &c : codes) {
        chunk << c;
        if (chunk.size() == 200) {
            if (!costReplayChunk(*db, chunk, error, cost, found, sums, costs))
                return false;
            chunk.clear();
        }
    }
    return chunk.isEmpty() || costReplayChunk(*db, chunk, error, cost, found, sums, costs);
}

} // namespace

std::optional<double> StockRowCost(Quarrydb11 &db, const QString &warehouse, const QString &goodsCode, BillError *error)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select CostPrice From JXC_CKCJB Where CKName = ? And CLCode = ?"),
                              {warehouse.trimmed(), goodsCode});
    if (!rs) {
        billFailDb(error, db, QStringLiteral("读取库存成本失败"));
        return std::nullopt;
    }
    // Reads the first row's CostPrice; a missing stock row gives 0.
    return stockSumOf(rs);
}

bool ReadTransferShares(Quarrydb11 &db, const QString &billCode, TransferShares &shares, BillError *error)
{
    // Cleared first, so a failed read leaves no shares.
    shares.clear();
    auto rs = db.OpenRsParams(
        QStringLiteral("Select L.CKName, L.CLCode, L.IOType, L.Amount, L.CostPrice From JXC_IOCKCJB L "
                       "Inner Join JXC_IOCK H On H.Code = L.BillCode Where L.BillCode = ? And H.OrderType = 57 "
                       "And (H.FlagE Is Null Or H.FlagE > -1) And (L.EditFlag Is Null Or L.EditFlag > -1)"),
        {billCode});
    if (!rs)
        return billFailDb(error, db, QStringLiteral("读取调拨明细失败"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString warehouse = rs->Fields(0).Text().trimmed();
        const QString code = rs->Fields(1).Text();
        if (warehouse.isEmpty() || code.isEmpty())
            continue;
        // IOType times Amount is the signed quantity (+ into the receiving warehouse, − out of the
        // issuing one). The value is that quantity times the line's cost, summed per (warehouse,
        // goods).
        const double amount = lwconv::leadingLongOrZero(rs->Fields(2).Text())
            * lwconv::leadingNumber(rs->Fields(3).Text());
        TransferShare &share = shares[{warehouse, code}];
        share.amount += amount;
        share.value += amount * lwconv::leadingNumber(rs->Fields(4).Text());
    }
    return true;
}

bool KeepTransferValue(Quarrydb11 &db, const TransferShares &before, const TransferShares &after, BillError *error)
{
    // The union of both key sets means a row that appears only before (a removed line) or only
    // after (an added line) is still recomputed.
    std::set<std::pair<QString, QString>> rows;
    for (const auto &[key, share] : before)
        rows.insert(key);
    for (const auto &[key, share] : after)
        rows.insert(key);
    for (const auto &key : rows) {
        const auto was = before.find(key);
        const auto now = after.find(key);
        const TransferShare from = was == before.end() ? TransferShare() : was->second;
        const TransferShare to = now == after.end() ? TransferShare() : now->second;
        const double moved = to.amount - from.amount;
        const double valueMoved = to.value - from.value;
        // Rows whose quantity and value are both unchanged keep their cost untouched.
        if (std::fabs(moved) < 1e-9 && std::fabs(valueMoved) < 1e-9)
            continue;
        auto rs = db.OpenRsParams(
            QStringLiteral("Select Amount, CostPrice From JXC_CKCJB Where CKName = ? And CLCode = ?"),
            {key.first, key.second});
        if (!rs)
            return billFailDb(error, db, QStringLiteral("读取库存成本失败"));
        if (rs->IsEOF())
            continue;
        // The stock row's quantity is posted already; its cost is still the one it had without this change.
        const double stock = lwconv::leadingNumber(rs->Fields(0).Text());
        const double cost = lwconv::leadingNumber(rs->Fields(1).Text());
        if (std::fabs(stock) < 1e-9)
            continue;
        // Example: the row now holds 20 at cost 5, with no earlier share and a new share of 10
        // worth 60. Then moved = 10 and value = (20−10)·5 + 60 = 110, so the new cost is 5.5.
        const double value = (stock - moved) * cost + valueMoved;
        if (!db.ExecParams(QStringLiteral("Update JXC_CKCJB Set CostPrice = ? Where CKName = ? And CLCode = ?"),
                           {value / stock, key.first, key.second}))
            return billFailDb(error, db, QStringLiteral("更新库存成本失败"));
    }
    return true;
}

bool CalcMtlCostPrice(const QString &goodsCode, BillError *error, double *cost, bool *found)
{
    // Replays one code as a single-element set, so *cost and *found receive that code's own
    // result.
    return costReplay({goodsCode}, error, cost, found);
}

bool PostStock(const StockTouches &touches, BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db)
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // The transaction is opened before any cost write, so replay writes, stock rows and batch rows
    // are committed together; each failure returns before commit.
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    // Goods whose cost is replayed: one read of their movements gives both the cost and their stock rows.
    StockSums sums;
    GoodsCosts costs;
    if (!touches.costGoods.empty() && !costReplay(touches.costGoods, error, nullptr, nullptr, &sums, &costs))
        return false;
    for (const auto &[warehouse, code] : touches.stockRows) {
        // Replayed goods pass the sum from the replay, and operator[] gives 0 for a pair without
        // movements. Other goods pass null.
        const double *known = touches.costGoods.count(code) ? &sums[{warehouse, code}] : nullptr;
        if (!writeStockRow(*db, warehouse, code, known, error))
            return false;
        // A receipt values the stock: the stock row keeps the goods' average cost, which the issues carry.
        if (const auto cost = costs.find(code); cost != costs.end()
            && !db->ExecParams(QStringLiteral("Update JXC_CKCJB Set CostPrice = ? Where CKName = ? And CLCode = ?"),
                               {cost->second, warehouse, code}))
            return billFailDb(error, *db, QStringLiteral("更新库存成本失败"));
    }
    // Batch rows are rebuilt after all stock rows, each with its own sum query.
    for (const auto &[warehouse, code, batch] : touches.batchRows)
        if (!RebuildBatchRow(*db, warehouse, code, batch, error))
            return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("提交失败"));
    return true;
}

} // namespace mdlJxc
