// Speed of the grid procedures against raw loops doing the same work from the same state (BenchPair.h):
// a 100,000 x 20 list loaded from SQLite into a laid-out grid, the insert-after-current path per row, a
// load with subtotals and a total, the total grid over 100,000 rows, renumbering 10,000 rows, deleting 2,000
// selected rows of 10,000 with the renumbering, and one outline level of 2,000 groups (with its statement count).
// Run: QT_QPA_PLATFORM=offscreen build/bench/grid_bench
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridOutline.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Rows seeded into T_Bench; BM_GridCalcSum_vs_raw also takes it as its larger row count, so that
// pair sums the whole table.
constexpr int kRows = 100000;
// Columns of T_Bench: ID, Grp and OrderNo plus 17 generated ones. The grid gets kCols + 1 columns
// because keys start at column 1, which leaves column 0 without a key.
constexpr int kCols = 20;

// Owns the temporary directory, so the database file lives exactly as long as this object,
// together with the data layer opened on that file.
struct GridBenchData {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Quarrydb11> db;

    // Builds T_Bench with raw SQLite calls, then opens the data layer on it. For generated column
    // c, an even c gives a REAL column N<c> and an odd c a TEXT column T<c>. So c = 0..16 yields
    // N0, T1, …, N16: 9 REAL and 8 TEXT columns.
    GridBenchData()
    {
        path = dir.filePath(QStringLiteral("grid_bench.sys"));
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        QString create = QStringLiteral("CREATE TABLE T_Bench (ID INTEGER PRIMARY KEY, Grp TEXT, OrderNo INTEGER");
        for (int c = 0; c < kCols - 3; ++c)
            create += c % 2 ? QStringLiteral(", T%1 TEXT").arg(c) : QStringLiteral(", N%1 REAL").arg(c);
        create += QStringLiteral(")");
        sqlite3_exec(raw, create.toUtf8().constData(), nullptr, nullptr, nullptr);
        // One transaction around all 100,000 inserts; without it SQLite would commit each step on
        // its own.
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        QString insert = QStringLiteral("INSERT INTO T_Bench VALUES (?, ?, ?");
        for (int c = 0; c < kCols - 3; ++c)
            insert += QStringLiteral(", ?");
        insert += QStringLiteral(")");
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, insert.toUtf8().constData(), -1, &st, nullptr);
        for (int r = 1; r <= kRows; ++r) {
            sqlite3_bind_int(st, 1, r);
            // Integer division makes ten consecutive IDs share a group: r = 1..9 give G0, r =
            // 10..19 give G1, and r = 100000 alone gives G10000.
            const QByteArray grp = QByteArray("G") + QByteArray::number(r / 10);
            // SQLITE_TRANSIENT makes SQLite copy the text, since grp is destroyed at the end of
            // this iteration, before the statement is stepped again.
            sqlite3_bind_text(st, 2, grp.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 3, r);
            for (int c = 0; c < kCols - 3; ++c) {
                if (c % 2) {
                    // For example, r = 1 and c = 1 give "text 8".
                    const QByteArray t = QByteArray("text ") + QByteArray::number(r * 7 + c);
                    sqlite3_bind_text(st, 4 + c, t.constData(), -1, SQLITE_TRANSIENT);
                } else {
                    // For example, r = 4 and c = 0 give 1.0.
                    sqlite3_bind_double(st, 4 + c, r * 0.25 + c);
                }
            }
            sqlite3_step(st);
            // Reset lets the same prepared statement run again; every parameter is rebound on the
            // next row, so no value carries over.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        // The layer opens only after the commit and the close of the raw connection, so it sees
        // all 100,000 rows.
        db = lwbench::openSqliteLayer(path);
    }
};

// Function-local static: the table is built on the first call and shared by every benchmark after
// that; main's after hook drops its layer.
GridBenchData &gridBenchData()
{
    static GridBenchData d;
    return d;
}

// A grid laid out with the table's columns (numbers as Double columns).
void gridBenchLayout(lw::ui::FlexGrid &g)
{
    // A single fixed header row and no data rows, so each load starts from an empty body.
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(kCols + 1);
    g.setColKey(1, QStringLiteral("ID"));
    g.setColKey(2, QStringLiteral("Grp"));
    g.setColKey(3, QStringLiteral("OrderNo"));
    for (int c = 0; c < kCols - 3; ++c) {
        g.setColKey(4 + c, c % 2 ? QStringLiteral("T%1").arg(c) : QStringLiteral("N%1").arg(c));
        // The type code follows the same parity as the table, so N columns and T columns get
        // different types.
        g.setColDataType(4 + c, c % 2 ? 8 : 5);
    }
}

// Ordered by ID, so grid row r holds ID r once the header row is counted.
const QString kGridBenchSelect = QStringLiteral("Select * From T_Bench Order By ID");

void BM_LoadGridBySQL_vs_raw(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    std::vector<std::vector<QVariant>> copy;
    // Each reset builds a new laid-out grid and swaps the copy with an empty vector, which also
    // frees its capacity. Neither side then reuses memory from the previous run.
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        gridBenchLayout(*grid);
        std::vector<std::vector<QVariant>>().swap(copy);
    };
    // Opens its own read-only connection and converts each column by its storage type, which is
    // the work a grid load does minus the grid.
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(d.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM T_Bench ORDER BY ID", -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<QVariant> row(static_cast<std::size_t>(n));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: row[std::size_t(c)] = qint64(sqlite3_column_int64(st, c)); break;
                case SQLITE_FLOAT: row[std::size_t(c)] = sqlite3_column_double(st, c); break;
                case SQLITE_TEXT:
                    row[std::size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                    break;
                // NULL and BLOB values stay as a default QVariant.
                default: break;
                }
            }
            copy.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    };
    const auto ours = [&] { mdlGridEx::LoadGridBySQL(grid.get(), d.db, kGridBenchSelect, true, 0, true); };
    // Each benchmark runs its body once (Iterations(1)). The rounds come from the count given to
    // alternate, and the result is stored under the key that main's table reads.
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["load"] = r;
    }
}

// Both sides load the same 1,000 rows through LoadGridByRs. They differ only in the last argument,
// 0 for the side main labels "bulk" and 1 for "by row".
void BM_InsertAfterCurrent_vs_bulk(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    const QString sql = QStringLiteral("Select * From T_Bench Where ID<=1000 Order By ID");
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        gridBenchLayout(*grid);
    };
    // OpenRs is called inside each side, so opening the recordset is timed on both.
    const auto bulk = [&] { mdlGridEx::LoadGridByRs(grid.get(), d.db->OpenRs(sql), true, 0, true, 0); };
    const auto byRow = [&] { mdlGridEx::LoadGridByRs(grid.get(), d.db->OpenRs(sql), true, 0, true, 1); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, bulk, byRow);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["insert"] = r;
    }
}

void BM_LoadGridByRsSum_vs_plain(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    // Swapping the first two keys puts Grp in column 1 and ID in column 2. Grp changes every ten
    // IDs, so 100,000 rows fall into G0..G10000, that is 10,001 groups, with 9 rows in G0 and 1 in
    // G10000.
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        gridBenchLayout(*grid);
        grid->setColKey(1, QStringLiteral("Grp")); // group by the first column
        grid->setColKey(2, QStringLiteral("ID"));
    };
    const auto plain = [&] { mdlGridEx::LoadGridBySQL(grid.get(), d.db, kGridBenchSelect, true, 0, true); };
    const auto sums = [&] { mdlGridEx::LoadGridByRsSum(grid.get(), d.db->OpenRs(kGridBenchSelect), true, true, true, 0, 0, 0); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, plain, sums);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["sum"] = r;
    }
}

// Called with 300 and with kRows. A short detail grid is timed over 2,000 repetitions, the full
// one once.
void BM_GridCalcSum_vs_raw(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    const int rows = int(state.range(0));
    // A bill's few hundred lines take microseconds: repeat both sides so that a run is long enough to time.
    const int reps = rows < 10000 ? 2000 : 1;
    lw::ui::FlexGrid detail, total;
    gridBenchLayout(detail);
    gridBenchLayout(total);
    // total keeps the detail's column keys but has one row and no fixed row.
    total.setRows(1);
    total.setFixedRows(0);
    mdlGridEx::LoadGridBySQL(&detail, d.db,
                             QStringLiteral("Select * From T_Bench Where ID<=%1 Order By ID").arg(rows), true, 0, true);
    // (17 + 1) / 2 = 9 numeric columns, N0, N2, …, N16. They sit at grid columns 4 + 2k, so k = 0
    // reads column 4 and k = 8 reads column 20.
    std::vector<std::vector<double>> columns((kCols - 3 + 1) / 2);
    for (int k = 0; k < int(columns.size()); ++k)
        for (int r = 1; r < detail.rows(); ++r)
            columns[std::size_t(k)].push_back(detail.numberMatrix(r, 4 + 2 * k));
    std::vector<double> rawSums;
    // Nothing to restore: neither side changes detail, and rawSums is rezeroed each repetition.
    const auto reset = [] {};
    const auto raw = [&] {
        for (int i = 0; i < reps; ++i) {
            // Zeroed on every repetition so that sums do not accumulate across the 2,000 passes.
            rawSums.assign(columns.size(), 0.0);
            for (std::size_t k = 0; k < columns.size(); ++k)
                for (double v : columns[k])
                    rawSums[k] += v;
            // Keeps the compiler from dropping the summing loop, whose result is otherwise unused.
            benchmark::DoNotOptimize(rawSums.data());
        }
    };
    const auto ours = [&] {
        for (int i = 0; i < reps; ++i)
            mdlGridEx::GridCalcSum(&detail, &total);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        // Two keys keep the 300-row and 100,000-row results apart, matching the two calcsum rows
        // of main's table.
        lwbench::pairResults()[rows < 10000 ? "calcsum300" : "calcsum"] = r;
    }
}

void BM_RefreshOrderNo_vs_raw(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    lw::ui::FlexGrid grid;
    gridBenchLayout(grid);
    mdlGridEx::LoadGridBySQL(&grid, d.db, QStringLiteral("Select * From T_Bench Where ID<=10000 Order By ID"), true, 0,
                             true);
    const auto reset = [] {};
    // Writes OrderNo = ID for IDs 1..10,000 on a connection of its own, inside one transaction.
    // Those are the same values the seeding stored.
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(d.path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE T_Bench SET OrderNo=? WHERE ID=?", -1, &st, nullptr);
        for (int r = 1; r <= 10000; ++r) {
            sqlite3_bind_int(st, 1, r);
            sqlite3_bind_int(st, 2, r);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const auto ours = [&] {
        // first and last are passed by reference, both starting at 0.
        int first = 0, last = 0;
        QString table = QStringLiteral("T_Bench");
        mdlGridEx::RefreshOrderNo(&grid, first, last, true, d.db, table);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["renumber"] = r;
    }
}

// Runs `sql` on a fresh connection of its own (untimed set-up of the delete and outline pairs).
void gridBenchExec(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // sqlite3_exec runs semicolon-separated statements in turn, so one string can drop, create and
    // index a table.
    sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void BM_DeleteSelected_vs_raw(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    constexpr int kDelRows = 10000;
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    std::vector<qint64> deletedIds, keptIds;
    // Every fifth ID is deleted: 2,000 IDs go to deletedIds and 8,000 to keptIds.
    for (int id = 1; id <= kDelRows; ++id)
        (id % 5 == 0 ? deletedIds : keptIds).push_back(id);
    // Both sides start from the same table of 10,000 rows; ours also from a grid of them with every fifth
    // row selected.
    const auto reset = [&] {
        // The layer's connection is closed while a separate connection rebuilds T_Del, and
        // reopened afterwards.
        d.db->CloseDb();
        // CREATE TABLE … AS SELECT copies rows but not the primary key, so a unique index on ID is
        // added to keep lookups by ID indexed on both sides.
        gridBenchExec(d.path, QStringLiteral("DROP TABLE IF EXISTS T_Del; CREATE TABLE T_Del AS SELECT * FROM T_Bench "
                                             "WHERE ID<=%1; CREATE UNIQUE INDEX ux_T_Del_ID ON T_Del(ID);")
                                  .arg(kDelRows));
        d.db->OpenDb();
        grid = std::make_unique<lw::ui::FlexGrid>();
        gridBenchLayout(*grid);
        mdlGridEx::LoadGridBySQL(grid.get(), d.db, QStringLiteral("Select * From T_Del Order By ID"), true, 0, true);
        // Data rows start after the one fixed row and follow ID order, so grid row r holds ID r.
        // Selecting r % 5 == 0 therefore marks exactly the IDs in deletedIds.
        for (int r = grid->fixedRows(); r < grid->rows(); ++r)
            grid->setIsSelected(r, r % 5 == 0);
    };
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(d.path.toUtf8().constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *del = nullptr, *upd = nullptr;
        sqlite3_prepare_v2(db, "DELETE FROM T_Del WHERE ID=?", -1, &del, nullptr);
        sqlite3_prepare_v2(db, "UPDATE T_Del SET OrderNo=? WHERE ID=?", -1, &upd, nullptr);
        for (qint64 id : deletedIds) {
            sqlite3_bind_int64(del, 1, id);
            sqlite3_step(del);
            sqlite3_reset(del);
        }
        // Kept rows are renumbered 1..8,000 in ID order: IDs 1 to 4 keep 1 to 4, and ID 6 becomes
        // 5.
        for (std::size_t k = 0; k < keptIds.size(); ++k) {
            sqlite3_bind_int(upd, 1, int(k) + 1);
            sqlite3_bind_int64(upd, 2, keptIds[k]);
            sqlite3_step(upd);
            sqlite3_reset(upd);
        }
        sqlite3_finalize(del);
        sqlite3_finalize(upd);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const auto ours = [&] {
        // The scripted message box answers Yes and lives only for this call.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        mdlGridEx::GridDelFromDB(grid.get(), d.db, QStringLiteral("T_Del"), true, false, 0);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["delete"] = r;
    }
    // One more reset after the loop checks the set-up: if the grid does not hold 10,000 data rows,
    // the run is reported as an error.
    reset();
    if (grid->rows() - grid->fixedRows() != kDelRows)
        state.SkipWithError("the delete pair did not start from 10,000 rows");
}

// The statement-by-statement order with every write committed on its own, for the renumbering: 500 rows,
// as a rate per row beside the transaction's.
void BM_RenumberAutocommit(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    constexpr int kAutoRows = 500;
    // Every run writes numbers the rows do not hold yet: SQLite leaves a row whose new content equals the
    // old one unwritten, and a commit with nothing written flushes nothing.
    int offset = 0;
    // Each call of reset raises offset by 500, so successive runs write ranges 500 apart and never
    // repeat a value written before.
    const auto reset = [&] { offset += kAutoRows; };
    const auto oneTransaction = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(d.path.toUtf8().constData(), &db);
        // FULL on this connection makes its single commit pay a complete sync, which the
        // autocommit side pays once per statement.
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "UPDATE T_Bench SET OrderNo=? WHERE ID=?", -1, &st, nullptr);
        for (int r = 1; r <= kAutoRows; ++r) {
            sqlite3_bind_int(st, 1, offset + r);
            sqlite3_bind_int(st, 2, r);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const auto autocommit = [&] {
        // 500 separate ExecSql calls, each with its values formatted into the statement text; main
        // expects this side to be at least 50 times slower.
        for (int r = 1; r <= kAutoRows; ++r)
            d.db->ExecSql(QStringLiteral("Update T_Bench Set OrderNo=%1 Where ID=%2").arg(offset + r).arg(r));
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, oneTransaction, autocommit);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["autocommit"] = r;
    }
}

// Counts the statements the data layer runs while it lives (its debug lines "sql: ...").
class GridBenchStatementCounter {
public:
    GridBenchStatementCounter()
    {
        // The count is static because the handler is a plain function pointer with no instance. It
        // is zeroed here so that each counter starts from nothing.
        s_count = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("lw.db.debug=true"));
        // The previous handler is kept so the destructor can put it back.
        m_previous = qInstallMessageHandler(&GridBenchStatementCounter::handle);
    }
    ~GridBenchStatementCounter()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QStringLiteral("lw.db.debug=false"));
    }
    static int count() { return s_count; }

private:
    // Only lw.db debug lines that start with "sql:" are counted. Other lw.db debug lines are
    // swallowed, and everything else goes to stderr so it is not lost while this handler is
    // installed.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtDebugMsg && context.category && qstrcmp(context.category, "lw.db") == 0) {
            if (message.startsWith(QLatin1String("sql:")))
                ++s_count;
            return;
        }
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

void BM_LoadGridIndex_vs_raw(benchmark::State &state)
{
    GridBenchData &d = gridBenchData();
    // Called with 200 and 2,000. T_Grp is rebuilt once per call, outside the timing.
    const int groups = int(state.range(0));
    d.db->CloseDb();
    // Each ID up to groups becomes a top-level row with ParentID 0. Every third one also gets a
    // child with ID groups + ID. With 2,000 groups that gives 2,000 top rows and 666 children, IDs
    // 2003..3998.
    QString make = QStringLiteral("DROP TABLE IF EXISTS T_Grp; CREATE TABLE T_Grp (ID INTEGER PRIMARY KEY, "
                                  "ParentID INTEGER, Code TEXT, Name TEXT); INSERT INTO T_Grp SELECT ID, 0, "
                                  "'G' || ID, 'Group ' || ID FROM T_Bench WHERE ID<=%1; INSERT INTO T_Grp SELECT "
                                  "%1 + ID, ID, 'S' || ID, 'Sub ' || ID FROM T_Bench WHERE ID<=%1 AND ID % 3 = 0;")
                           .arg(groups);
    gridBenchExec(d.path, make);
    d.db->OpenDb();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    const auto layout = [](lw::ui::FlexGrid &g) {
        g.setRows(1);
        g.setFixedRows(1);
        g.setCols(5);
        g.setColKey(1, QStringLiteral("Name"));
        g.setColKey(2, QStringLiteral("Code"));
        g.setColKey(3, QStringLiteral("ID"));
        g.setColKey(4, QStringLiteral("ParentID"));
    };
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        layout(*grid);
    };
    const auto raw = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open(d.path.toUtf8().constData(), &db);
        sqlite3_stmt *st = nullptr;
        // Reads only the top level (ParentID 0), 2,000 rows for 2,000 groups, as strings in the
        // grid's column order.
        sqlite3_prepare_v2(db, "SELECT Name, Code, ID, ParentID FROM T_Grp WHERE ParentID=0", -1, &st, nullptr);
        std::vector<std::array<QString, 4>> rows;
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::array<QString, 4> row;
            for (int c = 0; c < 4; ++c)
                row[std::size_t(c)] = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        // One row more than the query returned, for the fixed header row.
        grid->setRows(int(rows.size()) + 1);
        for (std::size_t r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 4; ++c)
                grid->setTextMatrix(int(r) + 1, c + 1, rows[r][std::size_t(c)]);
    };
    const auto ours = [&] { mdlGridEx::LoadGridIndex(grid.get(), d.db, QStringLiteral("T_Grp"), lw::ui::FlexNode()); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["outline"] = r;
        // After the timed pair, a fresh grid and one untimed run under the counter.
        reset();
        int statements = 0;
        {
            GridBenchStatementCounter counter;
            ours();
            statements = GridBenchStatementCounter::count();
        }
        state.counters["statements"] = statements;
        // Printing the grid's data-row count alongside the statement count shows how many rows
        // that number of statements produced.
        std::printf("LoadGridIndex of a level of %d groups: %d statements, %d rows in the grid\n", groups, statements,
                    grid->rows() - grid->fixedRows());
    }
}

// One iteration each; repeated timing comes from the round counts inside the bodies.
BENCHMARK(BM_LoadGridBySQL_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertAfterCurrent_vs_bulk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGridByRsSum_vs_plain)->Iterations(1)->Unit(benchmark::kMillisecond);
// Registered twice, as 300 rows and kRows rows, to fill the calcsum300 and calcsum rows of main's
// table.
BENCHMARK(BM_GridCalcSum_vs_raw)->Arg(300)->Arg(kRows)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshOrderNo_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenumberAutocommit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteSelected_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
// The 2,000-group run fills the outline row of main's table.
BENCHMARK(BM_LoadGridIndex_vs_raw)->Arg(200)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    // Runs after the benchmarks: prints the cold figures of the load pair, then drops the layer
    // held by the shared data.
    options.after = [] {
        lwbench::printCold("LoadGridBySQL 100,000 x 20", "load", "raw", "grid");
        gridBenchData().db.reset();
    };
    // Each row gives a title, the key its benchmark stores under, labels for the two sides in the
    // order they are passed to alternate, and the target for the ratio.
    return lwbench::widgetMain(argc, argv, {
        {"LoadGridBySQL 100,000 x 20", "load", "raw", "grid", "goal <= 3x"},
        {"1,000 rows inserted after the current row", "insert", "bulk", "by row", "report"},
        {"LoadGridByRsSum, subtotal per 10 + total", "sum", "plain", "sums", "goal <= 2x"},
        {"GridCalcSum of a 300-line bill (x2000)", "calcsum300", "raw", "grid", "goal <= 5x"},
        {"GridCalcSum over 100,000 rows", "calcsum", "raw", "grid", "goal <= 5x"},
        {"RefreshOrderNo of 10,000 rows", "renumber", "raw", "grid", "goal <= 1.5x"},
        {"500 renumbering writes: autocommit each", "autocommit", "one tx", "autocmt", "expect >= 50x"},
        {"delete 2,000 of 10,000 selected + renumber", "delete", "raw", "grid", "goal <= 1.5x"},
        {"LoadGridIndex level of 2,000 groups", "outline", "raw", "grid", "goal <= 2x"},
    }, options);
}
