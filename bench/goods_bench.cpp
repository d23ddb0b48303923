// Speed of the goods-line services against raw work of the same kind from the same state (BenchPair.h):
// - LoadMtlRsToGrid of 100,000 catalogue rows (a line object and the keyed cells per row) against the grid's
//   bulk fill of the same columns from the same query;
// - the stock figure of one (warehouse, goods) pair (IsValidMtlEx) and the rebuilt stock row
//   (UpdateCKAmount) on 1,000,000 movement lines (50,000 goods in 5 warehouses), against the same SUM
//   over the movement view run on sqlite3 directly;
// - the loop check of a 2,000-item bill-of-materials graph with shared sub-assemblies against one read of
//   SC_BOM.
// - the goods catalogue window's list of 50,000 goods (its statement, the grid filled by the bulk loader, no
//   line object per row) against the grid's bulk fill of the same select, cold and warm;
// - the catalogue's stock tab moved through 1,000 goods over 20 warehouses (missing rows made by one
//   INSERT ... SELECT, one joined query) against running the joined query 1,000 times on sqlite3 directly.
// - a picture list of 200 pictures filled from cold (every thumbnail decoded and drawn) against decoding the
//   same files at thumbnail size with QImageReader alone;
// - the import of a goods exchange file of 50,000 goods (with their prices) and their BOM lines into an
//   account set against ATTACH DATABASE and one INSERT ... SELECT per table in one transaction.
// Run: build/bench/goods_bench (offscreen by itself).
#include "BuildPaths.h"
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "goods/GoodsExchange.h"
#include "goods/GoodsStore.h"
#include "goods/clsMtl.h"
#include "goods/frmGoods.h"
#include "goods/mdlDrawPictures.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "fields/dialogs/popParms.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// Catalogue rows written to Pub_CJB, with IDs 1..100,000 and codes G1..G100000.
constexpr int kGoods = 100000;
// Only codes G1..G50000 get movement lines; goodsBenchCode maps every index into this range.
constexpr int kStockGoods = 50000;
constexpr int kWarehouses = 5;
constexpr int kLinesPerPair = 4; // 50,000 x 5 x 4 = 1,000,000 movement lines
// BOM item codes run from M1 to M2000.
constexpr int kBomItems = 2000;
// Stock lookups made by each timed side, one per (warehouse, goods) pair from goodsBenchCk and
// goodsBenchCode for i = 0..499.
constexpr int kPairsPerRun = 500;

// Keys given to grid columns 1..12 in this order, leaving column 0 without a key. The bulk side
// matches these keys to recordset fields without regard to case.
const char *const kGoodsKeys[] = {"Code", "Name", "Unit", "XHType", "GroupName", "Amount", "OriginPrice",
                                  "CJPrice", "Price", "CostPrice", "SalePrice", "Remark"};
constexpr int kGoodsKeyCount = int(sizeof kGoodsKeys / sizeof kGoodsKeys[0]);

void goodsBenchExec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Builds the shared benchmark database once and keeps it for the whole run. It copies the
// kvtmp.sys template into a temporary folder, then fills the catalogue, stock bills, movement
// lines and BOM rows through raw sqlite3 in one transaction. It then reopens the file through the
// layer and installs that handle as gDbAdo. The folder, and with it the file, lives as long as
// this object does.
struct GoodsBenchData {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Quarrydb11> db;

    GoodsBenchData()
    {
        // The database file sits inside the temporary folder, so it is removed with the folder.
        path = dir.filePath(QStringLiteral("goods_bench.sys"));
        QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), path);
        // Gives the owner read and write access, whatever permissions the template copy carried,
        // so the inserts below can open it for writing.
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        // WAL mode speeds up the bulk inserts. The TRUNCATE checkpoint before close moves
        // everything into the main file, so the layer and the raw read-only connections start from
        // the same file.
        goodsBenchExec(raw, "PRAGMA journal_mode=WAL");
        // One transaction covers about 1.1 million inserted rows; without it every insert would
        // commit on its own.
        goodsBenchExec(raw, "BEGIN");
        sqlite3_stmt *st = nullptr;
        // Prepared once and reset after each row, so the loop only rebinds values.
        sqlite3_prepare_v2(raw,
                           "INSERT INTO Pub_CJB (ID, Code, Name, Unit, XHType, GroupID, SalePrice, CostPrice, "
                           "OriginPrice, CJPrice, Agio, Cess, Remark, FZUnit) VALUES (?, ?, ?, '个', ?, 1, ?, ?, ?, ?, "
                           "1, 13, ?, '箱=12')",
                           -1, &st, nullptr);
        // Row i gets code G<i>, XHType M<i%97>, SalePrice i*0.5, CostPrice i*0.25, and OriginPrice
        // and CJPrice i*0.5. For example, i = 10 gives G10, M10, 5.0, 2.5, 5.0 and 5.0.
        for (int i = 1; i <= kGoods; ++i) {
            const QByteArray code = "G" + QByteArray::number(i);
            const QByteArray name = "商品" + QByteArray::number(i);
            const QByteArray xh = "M" + QByteArray::number(i % 97);
            sqlite3_bind_int(st, 1, i);
            // SQLITE_TRANSIENT makes sqlite copy the text, because each QByteArray dies at the end
            // of the iteration.
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, xh.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, i * 0.5);
            sqlite3_bind_double(st, 6, i * 0.25);
            sqlite3_bind_double(st, 7, i * 0.5);
            sqlite3_bind_double(st, 8, i * 0.5);
            // SQLITE_STATIC is enough here, because a string literal outlives the statement.
            sqlite3_bind_text(st, 9, "备注", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Stock bills: one header per 100 lines.
        sqlite3_prepare_v2(raw, "INSERT INTO JXC_IOCK (ID, Code, OrderType, FlagE) VALUES (?, ?, ?, 0)", -1, &st,
                           nullptr);
        // 50,000 x 5 x 4 = 1,000,000 lines, so 10,000 bill headers are written, B1..B10000.
        const int lines = kStockGoods * kWarehouses * kLinesPerPair;
        for (int b = 1; b <= lines / 100; ++b) {
            const QByteArray code = "B" + QByteArray::number(b);
            sqlite3_bind_int(st, 1, b);
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, b % 2 ? 31 : 41);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw,
                           "INSERT INTO JXC_IOCKCJB (ID, BillCode, CKName, CLCode, Amount, IOType, EditFlag) "
                           "VALUES (?, ?, ?, ?, ?, ?, 0)",
                           -1, &st, nullptr);
        for (int i = 0; i < lines; ++i) {
            const QByteArray bill = "B" + QByteArray::number(i / 100 + 1);
            const QByteArray ck = "仓库" + QByteArray::number(i % kWarehouses);
            const QByteArray code = "G" + QByteArray::number((i / kWarehouses) % kStockGoods + 1);
            sqlite3_bind_int(st, 1, i + 1);
            sqlite3_bind_text(st, 2, bill.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, ck.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, code.constData(), -1, SQLITE_TRANSIENT);
            // Amounts cycle through 1..7.
            sqlite3_bind_double(st, 5, 1 + i % 7);
            sqlite3_bind_int(st, 6, (i / 100) % 2 ? -1 : 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Bills of materials: 2,000 items in layers, each with three components of the next layer, so most
        // sub-assemblies are shared by several parents.
        sqlite3_prepare_v2(raw, "INSERT INTO SC_BOM (ID, ParentCode, Code, Amount, OrderNo) VALUES (?, ?, ?, 1, ?)",
                           -1, &st, nullptr);
        // Counts only the edges actually written, because children past kBomItems are skipped.
        int id = 0;
        for (int p = 1; p <= kBomItems; ++p)
            for (int k = 1; k <= 3; ++k) {
                // The child number is always greater than the parent, so every edge points upward
                // and the seeded graph has no cycle. Parents still share children: M6 (k = 2:
                // 6+14+1) and M12 (k = 1: 12+7+2) both get M21.
                const int child = p + 7 * k + p % 5;
                // Parents near the top of the range lose the children that would pass M2000, so
                // they have fewer than three lines.
                if (child > kBomItems)
                    continue;
                const QByteArray parent = "M" + QByteArray::number(p);
                const QByteArray code = "M" + QByteArray::number(child);
                sqlite3_bind_int(st, 1, ++id);
                sqlite3_bind_text(st, 2, parent.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
                // OrderNo records k, so each parent's components read back in the order they were
                // made.
                sqlite3_bind_int(st, 4, k);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
        sqlite3_finalize(st);
        goodsBenchExec(raw, "COMMIT");
        // ANALYZE stores planner statistics in the file, so both sides plan their queries with the
        // same statistics.
        goodsBenchExec(raw, "ANALYZE");
        goodsBenchExec(raw, "PRAGMA wal_checkpoint(TRUNCATE)");
        // The raw writer is closed before the layer opens the same file.
        sqlite3_close(raw);
        db = lwbench::openSqliteLayer(path);
        // Sets the global gDbAdo to this layer handle. Calls below that are passed no database,
        // such as IsValidMtlEx and UpdateCKAmount, work on this file through it.
        gDbAdo = db;
    }
};

// A function-local static, built by the first benchmark that calls it. That happens before its
// timing loop, so the seeding never counts in a pair's time.
GoodsBenchData &goodsBenchData()
{
    static GoodsBenchData d;
    return d;
}

// Lays out one fixed header row with no data rows and 13 columns: column 0 has no key, and columns
// 1..12 carry kGoodsKeys.
void goodsBenchLayout(lw::ui::FlexGrid &g)
{
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(kGoodsKeyCount + 1);
    for (int c = 0; c < kGoodsKeyCount; ++c)
        g.setColKey(c + 1, QString::fromLatin1(kGoodsKeys[c]));
}

// Both sides of the load pair read this query.
const QString kGoodsSelect = QStringLiteral("Select * From v_PubCJB Order By ID");

// Compares LoadMtlRsToGrid against a hand-written bulk fill that reads the same query into the
// same grid layout. Each side gets a fresh grid through reset.
void BM_LoadMtlRsToGrid_vs_bulk(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    std::vector<std::vector<QVariant>> rows;
    // Builds a new grid, so neither side appends to the rows the other left behind. Swapping with
    // an empty vector also releases the row store's memory, which clear would keep.
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        goodsBenchLayout(*grid);
        std::vector<std::vector<QVariant>>().swap(rows);
    };
    // The grid's own bulk fill of the same columns from the same query.
    const auto bulk = [&] {
        // The recordset is opened inside the timed side, so the query's cost counts for bulk too.
        const auto rs = d.db->OpenRs(kGoodsSelect);
        // Maps each grid column to its slot in a row vector. Column 0 maps to -1 and is not
        // filled; column c+1 reads slot c, so column 3 ("Unit") takes row[2].
        std::vector<int> fieldOf(kGoodsKeyCount + 1, -1);
        // Holds the recordset field for each key, or -1 when the view lacks that column; that slot
        // then stays a null QVariant.
        std::vector<int> rsCol(kGoodsKeyCount, -1);
        for (int c = 0; c < kGoodsKeyCount; ++c) {
            fieldOf[std::size_t(c) + 1] = c;
            for (int f = 0; f < rs->FieldCount(); ++f)
                if (rs->Fields(f).Name().compare(QLatin1String(kGoodsKeys[c]), Qt::CaseInsensitive) == 0)
                    rsCol[std::size_t(c)] = f;
        }
        // Reserves by RecordCount, so the row vector does not reallocate while 100,000 rows are
        // read.
        rows.reserve(std::size_t(rs->RecordCount()));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            std::vector<QVariant> row(kGoodsKeyCount);
            for (int c = 0; c < kGoodsKeyCount; ++c)
                if (rsCol[std::size_t(c)] >= 0)
                    row[std::size_t(c)] = rs->Fields(rsCol[std::size_t(c)]).Value();
            rows.push_back(std::move(row));
        }
        // Hands over the row count, an accessor that returns a pointer to each row's first value,
        // and the column map in a single call.
        grid->appendRecords(
            qsizetype(rows.size()), [&](qsizetype i) { return rows[std::size_t(i)].data(); }, fieldOf);
    };
    // The layer side fills the same grid through the goods module's loader.
    const auto ours = [&] { mdlMtl::LoadMtlRsToGrid(*grid, d.db, kGoodsSelect); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, bulk, ours);
        // The result is stored under "load", the key that main's table row uses to find it.
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["load"] = r;
    }
}

// The same sum over the movement view on sqlite3 itself, prepared once per run as the layer's cache does.
struct RawStockSum {
    // Read-only connection, opened by the constructor and closed by the destructor.
    sqlite3 *db = nullptr;
    sqlite3_stmt *st = nullptr;
    explicit RawStockSum(const QString &path)
    {
        // Read-only, so this connection never competes with the layer for a write lock.
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(db, "SELECT Sum(Amount*IOType) FROM v_cjkc WHERE CKName=? AND CLCode=?", -1, &st, nullptr);
    }
    ~RawStockSum()
    {
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    // Binds with SQLITE_STATIC, so ck and code must stay alive until the reset at the end. The
    // callers' temporaries last for the whole call expression. A pair with no lines sums to NULL,
    // which reads as 0.0.
    double sum(const QByteArray &ck, const QByteArray &code)
    {
        sqlite3_bind_text(st, 1, ck.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_STATIC);
        double v = 0;
        if (sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_double(st, 0);
        // Reset lets the next call rebind and step the same statement again.
        sqlite3_reset(st);
        return v;
    }
};

// Warehouse name built the same way as the movement lines' names; i = 7 gives suffix 2.
QByteArray goodsBenchCk(int i)
{
    return "仓库" + QByteArray::number(i % kWarehouses);
}

// Spreads the lookups over the goods. Because 97 and 50,000 share no factor, every i below 50,000
// gives a different code: i = 0 gives G1, i = 1 gives G98, i = 499 gives G48404.
QByteArray goodsBenchCode(int i)
{
    return "G" + QByteArray::number((i * 97) % kStockGoods + 1);
}

// Shared pair for the two stock benches. The raw side sums through its own connection, the layer
// side calls ours for each pair, and both add into total. The result is stored under key.
template <class Ours>
void goodsBenchStockPair(benchmark::State &state, const char *key, Ours ours)
{
    GoodsBenchData &d = goodsBenchData();
    double total = 0;
    const auto reset = [&] { total = 0; };
    const auto raw = [&] {
        // Built inside the timed side, so opening the connection and preparing the statement count
        // against raw.
        RawStockSum s(d.path);
        for (int i = 0; i < kPairsPerRun; ++i)
            total += s.sum(goodsBenchCk(i), goodsBenchCode(i));
        benchmark::DoNotOptimize(total);
    };
    const auto layer = [&] {
        for (int i = 0; i < kPairsPerRun; ++i)
            total += ours(QString::fromUtf8(goodsBenchCk(i)), QString::fromUtf8(goodsBenchCode(i)));
        benchmark::DoNotOptimize(total);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, layer);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()[key] = r;
    }
}

// The stock figure is read back from CurCkSumAmount after IsValidMtlEx fills the line object.
void BM_StockFigure_vs_raw(benchmark::State &state)
{
    goodsBenchStockPair(state, "stock", [](const QString &ck, const QString &code) {
        clsMtl m;
        m.Code = code;
        m.BillCode = QStringLiteral("NEW");
        mdlMtl::IsValidMtlEx(ck, m, 1);
        return m.CurCkSumAmount;
    });
}

// Only Code is set on the line; UpdateCKAmount leaves the result in CurCkSumAmount.
void BM_UpdateCKAmount_vs_raw(benchmark::State &state)
{
    goodsBenchStockPair(state, "ckamount", [](const QString &ck, const QString &code) {
        clsMtl m;
        m.Code = code;
        mdlMtl::UpdateCKAmount(ck, m);
        return m.CurCkSumAmount;
    });
}

// Compares IsValidBOM on a three-line grid (M1, M2, M3 under the "Code" column, parent "TOP") with
// a single raw read of every SC_BOM edge.
void BM_IsValidBOM_vs_load(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    lw::ui::FlexGrid grid;
    grid.setCols(2);
    grid.setFixedRows(1);
    grid.setRows(4);
    grid.setColKey(1, QStringLiteral("Code"));
    for (int r = 1; r <= 3; ++r)
        grid.setTextMatrix(r, 1, QStringLiteral("M%1").arg(r));
    std::vector<std::pair<QString, QString>> edges;
    // Swapping with an empty vector frees the edges the previous round read.
    const auto reset = [&] { std::vector<std::pair<QString, QString>>().swap(edges); };
    // Opens, reads and closes its own connection inside the timed side.
    const auto load = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(d.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT ParentCode, Code FROM SC_BOM ORDER BY ParentCode, OrderNo, ID", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            edges.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0))),
                               QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))));
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    bool ok = false;
    // Only the check's ok flag is kept; it is shown as the "ok" counter, 1 or 0.
    const auto check = [&] { ok = mdlMtl::IsValidBOM(grid, QStringLiteral("TOP")).ok; };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, load, check);
        state.counters["ratio"] = r.ratio();
        state.counters["ok"] = ok;
        lwbench::pairResults()["bom"] = r;
    }
}

// The goods picker's stock tab for an item held in 50 warehouses: one joined statement per row change (the
// item's stock rows exist), against that joined query run raw.
void BM_PickerStockTab_vs_raw(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    // The static flag makes the inserts happen once per process, so repeating the benchmark cannot
    // collide on IDs 1000+i or 5000000+i.
    static bool seeded = false;
    if (!seeded) {
        seeded = true;
        d.db->BeginTrans();
        // Warehouse i gets ID 1000+i, ParentID 1 and OrderNo 1000+i. Its G7 stock row gets Amount
        // i and UpAmount 50.
        for (int i = 0; i < 50; ++i) {
            d.db->ExecParams(QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (?, 1, ?, ?, ?)"),
                             {1000 + i, QStringLiteral("W%1").arg(i), QStringLiteral("库%1").arg(i), 1000 + i});
            d.db->ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount) "
                                            "Values (?, ?, 'G7', ?, 50)"),
                             {5000000 + i, QStringLiteral("库%1").arg(i), i});
        }
        d.db->CommitTrans();
    }
    lwfields::popParms picker;
    picker.Init(QStringLiteral("请选择商品"), QString(), 2, d.db);
    clsMtl line;
    line.Code = QStringLiteral("G7");
    picker.LoadProp(0, line); // the item's missing rows (the shipped warehouses) are made before timing
    // Row changes made on each side per round.
    constexpr int kChanges = 200;
    const auto reset = [] {};
    // Opens one read-only connection, then prepares, steps and finalizes the statement for every
    // change, so parse cost counts on the raw side as well.
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(d.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        for (int i = 0; i < kChanges; ++i) {
            sqlite3_prepare_v2(db,
                               "SELECT K.Name, C.ID, C.Amount, C.UpAmount, C.DownAmount FROM JXC_CK AS K "
                               "LEFT JOIN JXC_CKCJB AS C ON C.CKName=K.Name AND C.CLCode=? "
                               "WHERE K.ID NOT IN (SELECT ParentID FROM JXC_CK WHERE ParentID IS NOT NULL) "
                               "ORDER BY K.OrderNo, K.ID",
                               -1, &st, nullptr);
            sqlite3_bind_text(st, 1, "G7", -1, SQLITE_STATIC);
            int rows = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                ++rows;
            benchmark::DoNotOptimize(rows);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
    };
    // Reloads the tab 200 times for the same line.
    const auto tab = [&] {
        for (int i = 0; i < kChanges; ++i)
            picker.LoadProp(0, line);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, tab);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["picker"] = r;
    }
}

// Catalogue rows listed, selected by ID <= 50,000.
constexpr int kCatalogueGoods = 50000;
// Goods the stock tab moves through, one code from goodsBenchCode per move.
constexpr int kTabMoves = 1000;
constexpr int kTabWarehouses = 20;

// Compares the catalogue window's list load against a bulk fill of the same select into a grid
// with the same layout. Each reset rebuilds both the window and the grid.
void BM_CatalogueList_vs_bulk(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    // With kCatalogueGoods bound, the select covers IDs 1..50,000 of the 100,000 rows.
    const QString select = QStringLiteral("Select * From v_Pub_CJB Where (ID<=?) Order By ID");
    frmGoods *w = nullptr;
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    std::vector<std::vector<QVariant>> rows;
    // Adds a 14th column, keyed "ID", after the goods keys.
    const auto layout = [](lw::ui::FlexGrid &g) {
        goodsBenchLayout(g);
        g.setCols(g.cols() + 1);
        g.setColKey(g.cols() - 1, QStringLiteral("ID"));
    };
    const auto reset = [&] {
        // The previous window is deleted before the next one is built; the last one is deleted
        // after the loop.
        delete w;
        w = new frmGoods();
        w->mDbAdo = d.db;
        w->mlngCurTab = 3; // the list alone: no property tab is loaded for its first row
        // The window's grid gets the same layout as the bulk grid, so both fill the same columns.
        layout(*w->grdPage);
        grid = std::make_unique<lw::ui::FlexGrid>();
        layout(*grid);
        std::vector<std::vector<QVariant>>().swap(rows);
    };
    const auto bulk = [&] {
        const auto rs = d.db->OpenRsParams(select, {kCatalogueGoods});
        const int cols = grid->cols();
        std::vector<int> fieldOf(std::size_t(cols), -1);
        std::vector<int> rsCol(std::size_t(cols), -1);
        // Column c reads slot c-1 and looks up its field by the grid's own key; column 13 ("ID")
        // reads slot 12.
        for (int c = 1; c < cols; ++c) {
            fieldOf[std::size_t(c)] = c - 1;
            for (int f = 0; f < rs->FieldCount(); ++f)
                if (rs->Fields(f).Name().compare(grid->colKey(c), Qt::CaseInsensitive) == 0)
                    rsCol[std::size_t(c - 1)] = f;
        }
        rows.reserve(std::size_t(rs->RecordCount()));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // 13 slots, one for each keyed column.
            std::vector<QVariant> row(std::size_t(cols - 1));
            for (int c = 0; c < cols - 1; ++c)
                if (rsCol[std::size_t(c)] >= 0)
                    row[std::size_t(c)] = rs->Fields(rsCol[std::size_t(c)]).Value();
            rows.push_back(std::move(row));
        }
        grid->appendRecords(qsizetype(rows.size()), [&](qsizetype i) { return rows[std::size_t(i)].data(); }, fieldOf);
    };
    int listed = 0;
    const auto ours = [&] {
        w->LoadMainRSToGrid(QStringLiteral("ID<=?"), {kCatalogueGoods});
        // Counts the data rows the window listed, leaving out the fixed header.
        listed = w->grdPage->rows() - w->grdPage->fixedRows();
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, bulk, ours);
        state.counters["ratio"] = r.ratio();
        state.counters["rows"] = listed;
        lwbench::pairResults()["catalogue"] = r;
    }
    // Deletes the last window built by reset.
    delete w;
}

void BM_CatalogueStockTab_vs_query(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    // Runs once per process. Deleting JXC_CK also removes the 50 warehouses that
    // BM_PickerStockTab_vs_raw added; that benchmark is registered earlier.
    static bool warehouses = false;
    if (!warehouses) {
        warehouses = true;
        d.db->ExecSql(QStringLiteral("Delete From JXC_CK"));
        // Twenty top-level warehouses, IDs 1..20, named in the form that goodsBenchCk uses.
        // Suffixes 0..4 match the warehouses of the movement lines.
        for (int i = 0; i < kTabWarehouses; ++i)
            d.db->ExecParams(QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (?, 0, ?, ?, ?)"),
                             {i + 1, QString::number(i + 1), QStringLiteral("仓库%1").arg(i), i + 1});
    }
    double total = 0;
    const auto reset = [&] { total = 0; };
    // Keeps one connection and one prepared statement for all 1,000 moves and rebinds only the
    // code.
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(d.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT K.Name, S.ID, S.Amount, S.UpAmount, S.DownAmount FROM JXC_CK AS K LEFT JOIN JXC_CKCJB AS S "
                               "ON S.CKName = K.Name AND S.CLCode = ? ORDER BY K.OrderNo, K.ID", -1, &st, nullptr);
        for (int i = 0; i < kTabMoves; ++i) {
            const QByteArray code = goodsBenchCode(i);
            sqlite3_bind_text(st, 1, code.constData(), -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                total += sqlite3_column_double(st, 2);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(total);
    };
    const auto tab = [&] {
        // One vector is reused for all moves and handed to ReadStockTab each time.
        std::vector<lwgoods::StockTabRow> rows;
        for (int i = 0; i < kTabMoves; ++i) {
            lwgoods::ReadStockTab(*d.db, QString::fromUtf8(goodsBenchCode(i)), QString(), rows);
            for (const auto &r : rows)
                total += r.amount;
        }
        benchmark::DoNotOptimize(total);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, tab);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["stocktab"] = r;
    }
}

// Pictures written to disk and listed.
constexpr int kPictures = 200;
// Goods written to the exchange file; a fifth as many BOM lines are written alongside them.
constexpr int kImportGoods = 50000;

// Compares filling the picture list from a cold cache with decoding the same files at thumbnail
// size through QImageReader alone. Reset empties the picture cache before each side.
void BM_PictureList_vs_reader(benchmark::State &state)
{
    GoodsBenchData &d = goodsBenchData();
    QTemporaryDir folder;
    QStringList files;
    for (int i = 0; i < kPictures; ++i) {
        // A 640x480 single-colour JPEG at quality 85. The hue step of 37 gives neighbouring files
        // different colours: i = 10 gives hue 370 % 360 = 10.
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((i * 37) % 360, 160, 220));
        const QString path = folder.filePath(QStringLiteral("p%1.jpg").arg(i));
        image.save(path, "JPG", 85);
        files << path;
    }
    // Clears the table first, so IDs 1..200 are free. It is cleared again at the end.
    d.db->ExecSql(QStringLiteral("Delete From Pub_CJImg"));
    for (int i = 0; i < kPictures; ++i)
        d.db->ExecParams(QStringLiteral("Insert Into Pub_CJImg (ID, ObjID, FileName, FilePath) Values (?, 1, ?, ?)"),
                         {i + 1, QStringLiteral("图片%1").arg(i), files[i]});
    QListWidget list;
    list.setProperty("Tag", QStringLiteral("bench"));
    int drawn = 0;
    const auto reset = [&] { mdlDraw::ResetPicturesForTests(); };
    const auto reader = [&] {
        drawn = 0;
        for (const QString &f : files) {
            QImageReader r(f);
            // The decoder scales straight to the kThumbEdge square.
            r.setScaledSize(QSize(mdlDraw::kThumbEdge, mdlDraw::kThumbEdge));
            // Only images that decode to a non-null image are counted.
            drawn += r.read().isNull() ? 0 : 1;
        }
        benchmark::DoNotOptimize(drawn);
    };
    const auto ours = [&] {
        // Reads the 200 rows seeded for ObjID 1 inside the timed side.
        const auto rs = d.db->OpenRsParams(QStringLiteral("Select ID, ObjID, FileName, FilePath From Pub_CJImg Where ObjID=? Order By ID"), {1});
        mdlDraw::LoadListViewPic(&list, rs.get());
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, reader, ours);
        state.counters["ratio"] = r.ratio();
        // Reports how many entries the list holds after its last fill.
        state.counters["items"] = list.count();
        lwbench::pairResults()["pictures"] = r;
    }
    // The warm fill: every thumbnail from the cache (filled once first, untimed).
    ours();
    // A single timed fill after the untimed one above, so every thumbnail comes from the cache.
    const double warm = lwbench::timedMs(ours);
    std::printf("picture list of 200 pictures, warm fill from the cache: %.1f ms\n", warm);
    state.counters["warm_ms"] = warm;
    // Leaves Pub_CJImg empty for later benchmarks.
    d.db->ExecSql(QStringLiteral("Delete From Pub_CJImg"));
}

// Compares ImportGoodsFile against a raw ATTACH that deletes and refills each table with INSERT
// ... SELECT in one transaction. Both sides work on the same exchange file and target account
// file.
void BM_ImportMtl_vs_attach(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString mtl = dir.filePath(QStringLiteral("goods.mtl"));
    const QString target = dir.filePath(QStringLiteral("target.sys"));
    QFile::copy(lwtest::dataDir() + QStringLiteral("/bmMtl.mtl"), mtl);
    QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), target);
    // Both copies are made writable by the owner before they are opened for writing.
    for (const QString &f : {mtl, target})
        QFile(f).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(mtl.toUtf8().constData(), &raw);
        goodsBenchExec(raw, "BEGIN");
        // Empties the template's tables, so only the rows seeded below are imported.
        goodsBenchExec(raw, "DELETE FROM Pub_CJB");
        goodsBenchExec(raw, "DELETE FROM SC_BOM");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO Pub_CJB (ID, Code, Name, Unit, XHType, GroupID, SalePrice, CostPrice, Price1, Price2, "
                           "CJPrice, Cess, Remark) VALUES (?, ?, ?, '个', ?, 1, ?, ?, ?, ?, ?, 13, '备注')",
                           -1, &st, nullptr);
        for (int i = 1; i <= kImportGoods; ++i) {
            const QByteArray code = "G" + QByteArray::number(i);
            const QByteArray name = "商品" + QByteArray::number(i);
            const QByteArray xh = "M" + QByteArray::number(i % 97);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, xh.constData(), -1, SQLITE_TRANSIENT);
            // Parameter k gets i*0.1*k; for i = 10, SalePrice through CJPrice get 5, 6, 7, 8 and
            // 9.
            for (int k = 5; k <= 9; ++k)
                sqlite3_bind_double(st, k, i * 0.1 * k);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw, "INSERT INTO SC_BOM (ID, ParentCode, Code, Amount, OrderNo) VALUES (?, ?, ?, 2, ?)", -1, &st, nullptr);
        // 10,000 lines making one chain G1 -> G2 -> ... -> G10001, each with Amount 2.
        for (int i = 1; i <= kImportGoods / 5; ++i) {
            const QByteArray parent = "G" + QByteArray::number(i);
            const QByteArray code = "G" + QByteArray::number(i + 1);
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_text(st, 2, parent.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 4, 1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        goodsBenchExec(raw, "COMMIT");
        sqlite3_close(raw);
    }
    // The columns both sides have, as the raw side's INSERT ... SELECT names them.
    QStringList statements;
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(target.toUtf8().constData(), &raw);
        const QString file = mtl;
        // The file is attached here only so its table_info can be read under schema f.
        sqlite3_exec(raw, ("ATTACH DATABASE '" + file.toUtf8() + "' AS f").constData(), nullptr, nullptr, nullptr);
        for (const char *t : {"Pub_CJGroup", "Pub_CJB", "SC_BOM"}) {
            QStringList mine, theirs;
            for (auto [list, schema] : {std::pair<QStringList *, const char *>{&mine, "main"}, {&theirs, "f"}}) {
                sqlite3_stmt *st = nullptr;
                // Column 1 of table_info is the column name; names are lowercased, so the match
                // below ignores case.
                sqlite3_prepare_v2(raw, (QByteArray("PRAGMA ") + schema + ".table_info(" + t + ")").constData(), -1, &st, nullptr);
                while (sqlite3_step(st) == SQLITE_ROW)
                    *list << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1))).toLower();
                sqlite3_finalize(st);
            }
            QStringList both;
            // Shared columns keep the target's order. The INSERT list and the SELECT list use the
            // same string, so their order always matches.
            for (const QString &c : mine)
                if (theirs.contains(c))
                    both << c;
            // arg replaces every %2, so the same column list is used in both places. The DELETE
            // comes before the INSERT for each table.
            statements << QStringLiteral("DELETE FROM main.%1").arg(QString::fromLatin1(t))
                       << QStringLiteral("INSERT INTO main.%1 (%2) SELECT %2 FROM f.%1").arg(QString::fromLatin1(t), both.join(QLatin1Char(',')));
        }
        sqlite3_close(raw);
    }
    // The layer is opened on the target before timing starts and stays open while the raw side
    // writes to the same file.
    std::shared_ptr<Quarrydb11> db = lwbench::openSqliteLayer(target);
    int goods = 0;
    const auto reset = [] {};
    const auto attach = [&] {
        sqlite3 *raw = nullptr;
        sqlite3_open(target.toUtf8().constData(), &raw);
        // Lets the raw side wait up to 5 seconds for a lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(raw, 5000);
        sqlite3_exec(raw, ("ATTACH DATABASE '" + mtl.toUtf8() + "' AS f").constData(), nullptr, nullptr, nullptr);
        goodsBenchExec(raw, "BEGIN");
        for (const QString &s : statements)
            goodsBenchExec(raw, s.toUtf8().constData());
        goodsBenchExec(raw, "COMMIT");
        sqlite3_close(raw);
    };
    const auto ours = [&] {
        lwgoods::MtlCounts n;
        QString why;
        // The count of imported goods comes from the MtlCounts output and is shown as the "goods"
        // counter; the message in why is not read.
        lwgoods::ImportGoodsFile(*db, mtl, QString(), &n, &why);
        goods = n.goods;
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, attach, ours);
        state.counters["ratio"] = r.ratio();
        state.counters["goods"] = goods;
        lwbench::pairResults()["importmtl"] = r;
    }
    // Closes the layer's handle on target.sys before dir, declared first, is destroyed and removes
    // the folder.
    db->CloseDb();
}

// Each body runs once; the rounds come from lwbench::alternate inside it. Benchmarks run in
// registration order, and the order of the two warehouse benchmarks matters.
BENCHMARK(BM_LoadMtlRsToGrid_vs_bulk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StockFigure_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateCKAmount_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsValidBOM_vs_load)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerStockTab_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueList_vs_bulk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueStockTab_vs_query)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureList_vs_reader)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMtl_vs_attach)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Hands main's result table to widgetMain. Each row gives a title, the key its benchmark stores in
// pairResults, the two side labels, and the goal text.
int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.after = [] {
        lwbench::printCold("catalogue list of 50,000 goods", "catalogue", "bulk", "window");
        lwbench::printCold("picture list of 200 pictures", "pictures", "reader", "list");
        // Drops both references this file holds to the layer.
        gDbAdo.reset();
        goodsBenchData().db.reset();
    };
    return lwbench::widgetMain(argc, argv, {
        {"LoadMtlRsToGrid 100,000 catalogue rows", "load", "bulk", "lines", "goal <= 2x"},
        {"stock figure, 500 pairs of 1,000,000 lines", "stock", "raw", "check", "goal <= 1.5x"},
        {"UpdateCKAmount, 500 pairs", "ckamount", "raw", "rows", "goal <= 1.5x"},
        {"loop check of a 2,000-item BOM graph", "bom", "load", "check", "goal <= 2x"},
        {"picker stock tab, 50 warehouses, 200 rows", "picker", "raw", "tab", "report (1 statement)"},
        {"catalogue list of 50,000 goods", "catalogue", "bulk", "window", "goal <= 1.5x"},
        {"catalogue stock tab, 1,000 moves, 20 warehouses", "stocktab", "query", "tab", "goal <= 1.5x"},
        {"picture list of 200 pictures (cold)", "pictures", "reader", "list", "goal <= 1.3x"},
        {"import of a 50,000-goods exchange file", "importmtl", "attach", "import", "goal <= 1.5x"},
    }, options);
}
