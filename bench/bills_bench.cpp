// Speed of the bill store against raw SQL doing the same work, on an account set (the generated template)
// with 100,000 stock bills and 1,000,000 goods lines over 10,000 goods items; each pair alternated from
// the same state with a warm-up, as medians (see BenchPair.h):
//  - saving a 50-line purchase receipt with stock posting, the replayed cost and the source order's
//    executed quantities, in one unit of work, against raw prepared inserts of the same header and lines
//    plus one stock aggregate per distinct (warehouse, goods) pair, in one transaction (goal: at most 2x);
//  - the next code of a bill type with 100,000 bills in the year, against the raw count and existence
//    queries (goal: at most 2x);
//  - the cost replay of one goods item with 10,000 movements, against a raw ordered select of those rows
//    (goal: at most 2x).
//  - the bill editor saving a 500-line receipt (header, lines, stock of 500 goods, partner totals) against
//    raw prepared inserts of the same header and lines plus one grouped stock recompute (goal: at most 3x);
//  - the bill editor loading that bill against its line query opened as a record set and bulk-filled into
//    a grid (goal: at most 2x);
//  - the bill editor moving next and back among the 100,000 bills with a warehouse filter, against the raw
//    indexed queries plus the load of a 10-line bill (goal: at most 2x).
// The ratios are printed after the runs.
#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountDb.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcStock.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"

#include "BenchDb.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <random>
#include <string>

namespace {

// Bills seeded; with 10 lines each, the account holds 1,000,000 lines.
constexpr int kBills = 100000;
constexpr int kLinesPerBill = 10;
// Goods with plain codes; one more goods coded HOT is added after them.
constexpr int kGoods = 10000;
// Lines that go to the HOT goods; 1,000,000 lines divided by this gives hotEvery = 100, so every
// line whose id is a multiple of 100 is a HOT line.
constexpr int kHotMovements = 10000;
// Lines on the receipt the save benchmark writes and on the purchase order it refers to.
constexpr int kSaveLines = 50;
constexpr int kRounds = 5;

// Prints SQLite's message on failure and frees it, then carries on; callers do not see the
// failure.
void rawExec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "bills_bench: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
    }
}

QString goodsCode(int i)
{
    // Codes are padded to five digits, so 97 gives G00097; the multiples used below (n * 97 for n
    // < 50, n * 19 for n < 500) stay under 10,000 and are all distinct, so every one names a
    // seeded goods.
    return QStringLiteral("G%1").arg(i, 5, 10, QLatin1Char('0'));
}

// The 100,000-bill account set in a temporary directory that lives as long as this object.
struct BillsFile {
    QTemporaryDir dir;
    QString path;

    BillsFile()
    {
        path = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("bills.sys"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        rawExec(db, "BEGIN");
        sqlite3_stmt *g = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Pub_CJB (ID, Code, Name, CostPrice) VALUES (?, ?, ?, 5)", -1, &g, nullptr);
        sqlite3_stmt *ck = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_CKCJB (ID, CKName, CLCode, Amount) VALUES (?, '总仓', ?, 0)", -1, &ck, nullptr);
        // The bound is inclusive: index 10,000 becomes HOT, so 10,001 goods each get a stock row
        // in the one warehouse with quantity 0.
        for (int i = 0; i <= kGoods; ++i) {
            const QByteArray code = (i == kGoods ? QStringLiteral("HOT") : goodsCode(i)).toUtf8();
            sqlite3_bind_int(g, 1, i + 1);
            sqlite3_bind_text(g, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(g), sqlite3_reset(g);
            sqlite3_bind_int(ck, 1, i + 1);
            sqlite3_bind_text(ck, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(ck), sqlite3_reset(ck);
        }
        sqlite3_finalize(g);
        sqlite3_finalize(ck);
        sqlite3_stmt *h = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType, FlagE, TotalPrice) "
                               "VALUES (?, ?, 31, ?, '总仓', 1, 0, 100)", -1, &h, nullptr);
        sqlite3_stmt *l = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Code, Amount, Price, CostPrice, "
                               "IOType, CKName, EditFlag, AmountExec) VALUES (?, ?, ?, ?, ?, ?, 6, ?, 1, '总仓', 0, 0)",
                           -1, &l, nullptr);
        // A fixed seed, so every run builds the same lines.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> pick(0, kGoods - 1);
        int lineId = 1;
        const int hotEvery = kBills * kLinesPerBill / kHotMovements;
        for (int b = 0; b < kBills; ++b) {
            const QByteArray code = QStringLiteral("B%1").arg(b, 6, 10, QLatin1Char('0')).toUtf8();
            // Months from 1 to 12 and days from 1 to 28 are always valid dates, all in 2024; for
            // example b = 29 gives 2024-06-02.
            const QByteArray date = QStringLiteral("2024-%1-%2 10:00:00")
                                        .arg(1 + b % 12, 2, 10, QLatin1Char('0'))
                                        .arg(1 + b % 28, 2, 10, QLatin1Char('0'))
                                        .toUtf8();
            sqlite3_bind_int(h, 1, b + 1);
            sqlite3_bind_text(h, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(h, 3, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(h), sqlite3_reset(h);
            for (int n = 0; n < kLinesPerBill; ++n, ++lineId) {
                // Every hundredth line id goes to HOT; all others take a random goods from the
                // 10,000.
                const QByteArray goods = (lineId % hotEvery == 0 ? QStringLiteral("HOT") : goodsCode(pick(rng))).toUtf8();
                sqlite3_bind_int(l, 1, lineId);
                sqlite3_bind_text(l, 2, code.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(l, 3, n + 1);
                sqlite3_bind_text(l, 4, goods.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(l, 5, goods.constData(), -1, SQLITE_TRANSIENT);
                // Quantity cycles from 1 to 5 and cost from 4 to 6 by line id.
                sqlite3_bind_int(l, 6, 1 + lineId % 5);
                sqlite3_bind_double(l, 7, 4 + lineId % 3);
                sqlite3_step(l), sqlite3_reset(l);
            }
        }
        sqlite3_finalize(h);
        sqlite3_finalize(l);
        // The purchase order the saved receipts are made from.
        rawExec(db, "INSERT INTO JXC_Order (ID, Code, OrderType, BillDate, FlagE, FlagF) VALUES (1, 'PO-BENCH', 1, '2024-06-01', 0, 0)");
        sqlite3_stmt *o = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, Code, Amount, AmountExec, EditFlag) "
                               "VALUES (?, 'PO-BENCH', ?, ?, ?, 100, 0, 0)", -1, &o, nullptr);
        // The order has the same 50 goods the saved receipt uses, each with quantity 100 and
        // nothing executed yet.
        for (int n = 0; n < kSaveLines; ++n) {
            const QByteArray goods = goodsCode(n * 97).toUtf8();
            sqlite3_bind_int(o, 1, n + 1);
            sqlite3_bind_int(o, 2, n + 1);
            sqlite3_bind_text(o, 3, goods.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(o, 4, goods.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(o), sqlite3_reset(o);
        }
        sqlite3_finalize(o);
        rawExec(db, "COMMIT");
        // Runs after the commit, so SQLite's planner has statistics for the seeded tables before
        // any query is timed.
        rawExec(db, "ANALYZE");
        sqlite3_close(db);
    }
};

BillsFile &billsFile()
{
    static BillsFile f;
    return f;
}

// A layer connection on the account file; each benchmark opens its own as gDbAdo and resets it at
// the end.
std::shared_ptr<Quarrydb11> layerOpen()
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(billsFile().path);
    db->OpenDb();
    return db;
}

sqlite3 *rawOpen()
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(billsFile().path).constData(), &db);
    // The raw and layer connections share one file, so a statement that finds it locked waits up
    // to 5,000 ms instead of failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// The saved receipt removed again, untimed, so every run starts from the same rows.
void resetSave(sqlite3 *raw)
{
    // Both sides save under the code SH-BENCH, so deleting that code's header, lines and log rows
    // brings those tables back to the seeded rows.
    rawExec(raw, "DELETE FROM JXC_IOCKCJB WHERE BillCode = 'SH-BENCH'");
    rawExec(raw, "DELETE FROM JXC_IOCK WHERE Code = 'SH-BENCH'");
    rawExec(raw, "DELETE FROM Sys_Log WHERE BillCode = 'SH-BENCH'");
    // Moves the write-ahead log into the main file and truncates it, when the file is in WAL mode.
    rawExec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void layerSave()
{
    // Each of the 50 lines takes quantity 2 at price 7 for the same goods as the purchase order
    // PO-BENCH, which it names as its source.
    clsOrder o;
    o.SetOrderType(31);
    o.Code = QStringLiteral("SH-BENCH");
    o.BillDate = QStringLiteral("2024-06-02 10:00:00");
    o.InCK = QStringLiteral("总仓");
    o.InOutType = 1;
    o.TotalPrice = 300;
    QList<mdlJxc::BillLine> lines;
    for (int n = 0; n < kSaveLines; ++n) {
        mdlJxc::BillLine l;
        l.Code = goodsCode(n * 97);
        l.Amount = 2;
        l.Price = 7;
        l.RelBillCode = QStringLiteral("PO-BENCH");
        l.RelOrderType = 1;
        lines << l;
    }
    mdlJxc::BillError e;
    // A failed save is reported but does not stop the rounds.
    if (!mdlJxc::SaveGoodsBill(o, lines, true, &e))
        std::fprintf(stderr, "bills_bench: save failed: %s\n", e.text.toUtf8().constData());
}

// One transaction with the header, the 50 lines and one stock sum for each goods, the raw form of
// the store's save.
void rawSave(sqlite3 *db)
{
    rawExec(db, "BEGIN");
    sqlite3_stmt *h = nullptr;
    // The id comes from Max(ID) + 1 at the moment the insert runs, so each insert takes the next
    // free id.
    sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType, FlagE, TotalPrice) "
                           "VALUES ((SELECT Max(ID) + 1 FROM JXC_IOCK), 'SH-BENCH', 31, '2024-06-02 10:00:00', '总仓', 1, 0, 300)",
                       -1, &h, nullptr);
    sqlite3_step(h);
    sqlite3_finalize(h);
    sqlite3_stmt *l = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Code, Amount, Price, CostPrice, IOType, "
                           "CKName, EditFlag, AmountExec, RelBillCode, RelOrderType) "
                           "VALUES ((SELECT Max(ID) + 1 FROM JXC_IOCKCJB), 'SH-BENCH', ?, ?, ?, 2, 7, 7, 1, '总仓', 0, 0, 'PO-BENCH', 1)",
                       -1, &l, nullptr);
    sqlite3_stmt *sum = nullptr;
    // One stock sum over v_cjkc for each (warehouse, goods) pair on the receipt; the 50 goods are
    // distinct, so that is 50 lookups.
    sqlite3_prepare_v2(db, "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName = '总仓' AND CLCode = ?", -1, &sum, nullptr);
    for (int n = 0; n < kSaveLines; ++n) {
        const QByteArray goods = goodsCode(n * 97).toUtf8();
        sqlite3_bind_int(l, 1, n + 1);
        sqlite3_bind_text(l, 2, goods.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(l, 3, goods.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(l), sqlite3_reset(l);
    }
    double check = 0;
    for (int n = 0; n < kSaveLines; ++n) {
        const QByteArray goods = goodsCode(n * 97).toUtf8();
        sqlite3_bind_text(sum, 1, goods.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(sum) == SQLITE_ROW)
            check += sqlite3_column_double(sum, 0);
        sqlite3_reset(sum);
    }
    // Keeps the summed values in use, so the lookups are not dropped.
    benchmark::DoNotOptimize(check);
    sqlite3_finalize(l);
    sqlite3_finalize(sum);
    rawExec(db, "COMMIT");
}

void BM_SaveReceipt(benchmark::State &state)
{
    sqlite3 *raw = rawOpen();
    gDbAdo = layerOpen();
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, [&] { resetSave(raw); }, [&] { rawSave(raw); }, [&] { layerSave(); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["save"] = r;
    }
    gDbAdo.reset();
    sqlite3_close(raw);
}

// Raw form of the next code: count this year's bills of the type, then test whether the numbered
// code is taken.
void rawOrderCode(sqlite3 *db)
{
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT Count(*) FROM JXC_IOCK WHERE OrderType = 31 AND BillDate >= '2024-01-01' AND BillDate < '2025-01-01'",
                       -1, &count, nullptr);
    qint64 n = 0;
    if (sqlite3_step(count) == SQLITE_ROW)
        n = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    // With only the 100,000 seeded bills, n + 1 is 100001, wider than the four-digit field, so arg
    // adds no padding and the code is SH2024100001.
    const QByteArray code = QStringLiteral("SH2024%1").arg(n + 1, 4, 10, QLatin1Char('0')).toUtf8();
    sqlite3_stmt *exists = nullptr;
    sqlite3_prepare_v2(db, "SELECT Count(*) FROM JXC_IOCK WHERE Code = ?", -1, &exists, nullptr);
    sqlite3_bind_text(exists, 1, code.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_step(exists);
    benchmark::DoNotOptimize(sqlite3_column_int64(exists, 0));
    sqlite3_finalize(exists);
}

void BM_OrderCode(benchmark::State &state)
{
    sqlite3 *raw = rawOpen();
    gDbAdo = layerOpen();
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 4, [] {}, [&] { for (int i = 0; i < 20; ++i) rawOrderCode(raw); },
            [&] {
                for (int i = 0; i < 20; ++i)
                    benchmark::DoNotOptimize(mdlSystem::GetOrderCode(31, QStringLiteral("SH"), QStringLiteral("yyyy0000"),
                                                                     QStringLiteral("2024-06-02")));
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["code"] = r;
    }
    gDbAdo.reset();
    sqlite3_close(raw);
}

// Raw form of the replay's read: the 10,000 HOT lines joined to their headers, leaving out rows
// flagged -1, in date, header and line order.
void rawReplaySelect(sqlite3 *db)
{
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(db, "SELECT L.IOType, L.Amount, L.CostPrice, H.OrderType FROM JXC_IOCKCJB L "
                           "INNER JOIN JXC_IOCK H ON H.Code = L.BillCode WHERE L.CLCode = 'HOT' AND H.FlagE <> -1 "
                           "AND L.EditFlag <> -1 ORDER BY H.BillDate, H.ID, L.OrderNo, L.ID",
                       -1, &s, nullptr);
    double check = 0;
    // The sum only keeps the read values in use.
    while (sqlite3_step(s) == SQLITE_ROW)
        check += sqlite3_column_int(s, 0) * sqlite3_column_double(s, 1) + sqlite3_column_double(s, 2)
                 + sqlite3_column_int(s, 3);
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(check);
}

void BM_CostReplay(benchmark::State &state)
{
    sqlite3 *raw = rawOpen();
    gDbAdo = layerOpen();
    gGoodsPriceCalcType = 0;  // the replay alone, without writing the catalogue
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, [] {}, [&] { rawReplaySelect(raw); },
            [&] {
                double cost = 0;
                mdlJxc::CalcMtlCostPrice(QStringLiteral("HOT"), nullptr, &cost);
                benchmark::DoNotOptimize(cost);
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["replay"] = r;
    }
    // Put back to the value main sets for the other benchmarks.
    gGoodsPriceCalcType = 1;
    gDbAdo.reset();
    sqlite3_close(raw);
}

// ---- the bill editor

constexpr int kEditorLines = 500;
// Stays empty if the final save in the save benchmark fails.
QString gEditorSavedCode;  // the 500-line receipt the save benchmark leaves for the load benchmark

// Every message of the editor answered with OK, as a user clicking through.
class BenchOkResponder : public lw::DialogResponder {
public:
    lw::DialogAnswer respond(const lw::DialogRequest &) override
    {
        lw::DialogAnswer a;
        a.result = lw::vbOK;
        return a;
    }
};

// The config copy sits in a static directory, so it lasts until exit; gDbSys stays open for every
// benchmark, while gDbAdo is opened per benchmark.
void editorOpenConfig()
{
    static QTemporaryDir dir;
    const QString cfg = lwbench::copyShipped(dir.path(), "kvcfg.sys", QStringLiteral("cfg.sys"));
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(cfg);
    gDbSys->OpenDb();
}

// A new receipt of 500 goods typed into a fresh editor (untimed preparation).
std::unique_ptr<dlgOrder> editorFilled()
{
    // Built and its form loaded before any cells are set, so the grid has its columns.
    auto d = std::make_unique<dlgOrder>();
    d->Init(nullptr, 31, 0, 0, QString());
    d->LoadForm();
    // CtrlItems can be null and the item can be missing; either way the field is just left unset.
    if (auto *c = d->CtrlItems() ? d->CtrlItems()->GetItem(QStringLiteral("InCK")) : nullptr)
        c->SetText(QStringLiteral("总仓"));
    if (auto *c = d->CtrlItems() ? d->CtrlItems()->GetItem(QStringLiteral("Vender")) : nullptr)
        c->SetText(QStringLiteral("供应商"));
    lw::ui::FlexGrid &g = *d->grdPage();
    // Column indexes are looked up by name once for all 500 rows.
    const int code = g.colIndex(u"CLCode"), amount = g.colIndex(u"Amount"), price = g.colIndex(u"Price");
    for (int n = 0; n < kEditorLines; ++n) {
        // addItem appends a row, so the new row is the last one.
        g.addItem(QString());
        const int r = g.rows() - 1;
        // Goods n * 19 gives 500 distinct codes from G00000 to G09481, all seeded.
        g.setTextMatrix(r, code, goodsCode(n * 19));
        // UpdateAllMtl runs after each cell is set, in the order goods, quantity, price, as a user
        // typing the row would trigger it.
        d->UpdateAllMtl(r, QStringLiteral("CLCode"));
        g.setTextMatrix(r, amount, QStringLiteral("2"));
        d->UpdateAllMtl(r, QStringLiteral("Amount"));
        g.setTextMatrix(r, price, QStringLiteral("7"));
        d->UpdateAllMtl(r, QStringLiteral("Price"));
    }
    // The editor is marked changed before it is handed to the save.
    d->SetChanged(true);
    return d;
}

// Raw form of the editor's save: header and 500 lines under ED-RAW, then one grouped stock
// recompute, all in one transaction.
void editorRawSave(sqlite3 *db)
{
    rawExec(db, "BEGIN");
    rawExec(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType, FlagE, TotalPrice) "
                "VALUES ((SELECT Max(ID) + 1 FROM JXC_IOCK), 'ED-RAW', 31, '2024-06-02 10:00:00', '总仓', 1, 0, 7000)");
    sqlite3_stmt *l = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Code, Amount, Price, CostPrice, IOType, "
                           "CKName, EditFlag, AmountExec) "
                           "VALUES ((SELECT Max(ID) + 1 FROM JXC_IOCKCJB), 'ED-RAW', ?, ?, ?, 2, 7, 7, 1, '总仓', 0, 0)",
                       -1, &l, nullptr);
    for (int n = 0; n < kEditorLines; ++n) {
        const QByteArray goods = goodsCode(n * 19).toUtf8();
        sqlite3_bind_int(l, 1, n + 1);
        sqlite3_bind_text(l, 2, goods.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(l, 3, goods.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(l), sqlite3_reset(l);
    }
    sqlite3_finalize(l);
    // Only the warehouse's stock rows whose goods appear on ED-RAW are set again, each to its sum
    // over v_cjkc.
    rawExec(db, "UPDATE JXC_CKCJB SET Amount = (SELECT Sum(V.Amount * V.IOType) FROM v_cjkc V WHERE V.CKName = JXC_CKCJB.CKName "
                "AND V.CLCode = JXC_CKCJB.CLCode) WHERE CKName = '总仓' AND CLCode IN "
                "(SELECT CLCode FROM JXC_IOCKCJB WHERE BillCode = 'ED-RAW')");
    rawExec(db, "COMMIT");
}

// Deletes a bill's lines, header and log rows by a bound code, since the editor's saved code is
// only known at run time.
void editorReset(sqlite3 *raw, const QString &code)
{
    const QByteArray c = code.toUtf8();
    for (const char *sql : {"DELETE FROM JXC_IOCKCJB WHERE BillCode = ?", "DELETE FROM JXC_IOCK WHERE Code = ?",
                            "DELETE FROM Sys_Log WHERE BillCode = ?"}) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(raw, sql, -1, &s, nullptr);
        sqlite3_bind_text(s, 1, c.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_finalize(s);
    }
    // Moves the write-ahead log into the main file and truncates it, when the file is in WAL mode.
    rawExec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void BM_EditorSave(benchmark::State &state)
{
    sqlite3 *raw = rawOpen();
    gDbAdo = layerOpen();
    BenchOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    std::unique_ptr<dlgOrder> editor;
    QString saved;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds,
            [&] {
                editorReset(raw, QStringLiteral("ED-RAW"));
                if (!saved.isEmpty())
                    editorReset(raw, saved);
                editor = editorFilled();
            },
            [&] { editorRawSave(raw); },
            [&] {
                if (!editor->ProcSaveOrder(false))
                    std::fprintf(stderr, "bills_bench: the editor did not save\n");
                // The code is read after the save, since the editor's bill holds the code it was
                // stored under.
                saved = editor->Order()->Code;
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["editor-save"] = r;
    }
    // After the rounds both bills are removed again, then one more editor saves a receipt that the
    // load benchmark reads.
    editorReset(raw, QStringLiteral("ED-RAW"));
    // One more receipt, untimed, stays for the load benchmark.
    if (!saved.isEmpty())
        editorReset(raw, saved);
    editor = editorFilled();
    if (editor->ProcSaveOrder(false))
        gEditorSavedCode = editor->Order()->Code;
    // The editor is dropped first, while the responder and databases it was built with are still
    // in place.
    editor.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
    sqlite3_close(raw);
}

// The raw side here still goes through the layer: one parameterised line query opened as a record
// set and bulk-filled into a grid.
void editorRawLoad(Quarrydb11 &db, lw::ui::FlexGrid &grid, const QString &code)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select * From JXC_IOCKCJB Where BillCode = ? Order By OrderNo, ID"), {code});
    mdlGridEx::LoadGridByRs(&grid, rs, true, 0, false);
}

// Reads the bill BM_EditorSave leaves in gEditorSavedCode, so it must run after that benchmark, as
// the registration order below ensures.
void BM_EditorLoad(benchmark::State &state)
{
    gDbAdo = layerOpen();
    BenchOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    auto editor = std::make_unique<dlgOrder>();
    editor->Init(nullptr, 31, 0, 0, QString());
    editor->LoadForm();
    auto bill = std::make_shared<clsOrder>();
    bill->SetOrderType(31);
    bill->Code = gEditorSavedCode;  // the 500-line receipt the save benchmark left
    std::shared_ptr<Recordset> header;
    // The header is read once outside the rounds; each timed round only loads the bill into the
    // editor.
    mdlJxc::GetOrderInfo(*bill, 31, header);
    lw::ui::FlexGrid grid;
    // A separate grid of the same child grid type as the editor's, so the raw side fills the same
    // layout.
    mdlGridEx::InitGrid(&grid, editor->Type().ChildGridType, true, 0);
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 2, [] {}, [&] { editorRawLoad(*gDbAdo, grid, bill->Code); },
            [&] { editor->LoadUIFromOrder(bill); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        // Lines the editor shows after the last round, as a check that the bill was found.
        state.counters["lines"] = editor->grdPage()->rows() - editor->grdPage()->fixedRows();
        lwbench::pairResults()["editor-load"] = r;
    }
    editor.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
}

// Opens the bill with the next larger or next smaller ID of type 31 in the warehouse, moves id
// there and loads its lines; with no such bill id stays as it was.
void editorRawMove(Quarrydb11 &db, lw::ui::FlexGrid &grid, qint64 &id, bool forward)
{
    auto rs = db.OpenRsParams(forward ? QStringLiteral("Select Top 1 * From JXC_IOCK Where OrderType = ? And ID > ? "
                                                       "And (InCK In (?) Or OutCK In (?)) Order By ID")
                                      : QStringLiteral("Select Top 1 * From JXC_IOCK Where OrderType = ? And ID < ? "
                                                       "And (InCK In (?) Or OutCK In (?)) Order By ID Desc"),
                              {31, id, QStringLiteral("总仓"), QStringLiteral("总仓")});
    if (!rs || rs->RecordCount() < 1)
        return;
    id = rs->Fields(QStringLiteral("ID")).Value().toLongLong();
    editorRawLoad(db, grid, rs->Fields(QStringLiteral("Code")).Text());
}

void BM_EditorMove(benchmark::State &state)
{
    gDbAdo = layerOpen();
    BenchOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    // Both filters are set before the editor is built and cleared after the run; the raw queries
    // carry the same warehouse text in their In lists.
    gOnlySeeMe = 1;
    gUserCKList = QStringLiteral("'总仓'");
    auto editor = std::make_unique<dlgOrder>();
    editor->Init(nullptr, 31, 0, 0, QString());
    editor->LoadForm();
    // FindOrder(0) puts a bill in the editor; its ID is where the raw side starts, so both walk
    // from the same bill.
    editor->FindOrder(0);
    lw::ui::FlexGrid grid;
    mdlGridEx::InitGrid(&grid, editor->Type().ChildGridType, true, 0);
    qint64 id = editor->Order()->ID;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 4, [] {},
            [&] {
                for (int i = 0; i < 10; ++i)
                    editorRawMove(*gDbAdo, grid, id, true);
                for (int i = 0; i < 10; ++i)
                    editorRawMove(*gDbAdo, grid, id, false);
            },
            [&] {
                for (int i = 0; i < 10; ++i)
                    editor->FindOrder(2);
                for (int i = 0; i < 10; ++i)
                    editor->FindOrder(1);
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["editor-move"] = r;
    }
    // Cleared so the filter does not reach anything that runs later.
    gOnlySeeMe = 0;
    gUserCKList.clear();
    editor.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
}

} // namespace

// Registration order is run order; BM_EditorLoad relies on BM_EditorSave running before it.
BENCHMARK(BM_SaveReceipt)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OrderCode)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CostReplay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorSave)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditorMove)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The bill editor is a window: without a display it runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before any editor window is created.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gCurUserName = QStringLiteral("bench");
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    // The config database is opened once for all benchmarks.
    editorOpenConfig();
    // The session globals are set before the account set is built and before any benchmark runs.
    gGoodsPriceCalcType = 1;
    gAutoLog = 1;
    gCurUserID = 3;
    // Builds and analyses the 100,000-bill account set now, so none of it is timed.
    billsFile();  // build the account set before timing
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // Each key must match the name a benchmark stores its pair under in pairResults.
    lwbench::printPair("save a 50-line receipt (stock, cost, source)", "save", "raw", "store", "(goal <= 2x)");
    lwbench::printPair("20 codes, 100,000 bills in the year", "code", "raw", "GetOrderCode", "(goal <= 2x)");
    lwbench::printPair("cost replay, 10,000 movements", "replay", "raw", "replay", "(goal <= 2x)");
    lwbench::printPair("editor: save a 500-line receipt", "editor-save", "raw", "editor", "(goal <= 3x)");
    lwbench::printPair("editor: load the 500-line receipt", "editor-load", "raw", "editor", "(goal <= 2x)");
    lwbench::printPair("editor: 10 next + 10 previous, warehouse filter", "editor-move", "raw", "editor", "(goal <= 2x)");
    benchmark::Shutdown();
    return 0;
}
