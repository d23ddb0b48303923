// Speed and memory of the grid control on a list of 100,000 rows x 20 mixed columns: bulk fill against a raw
// copy of the values and against QStandardItemModel, row-by-row fill as the record loaders do it, column sums,
// painting at the top and at the end, key look-ups, searches, inserts and sorts.
// The bulk fill and the raw copy of 100,000 rows run alternately from the same state of memory (each side's
// memory is released, untimed, before the next run), after a warm-up, as medians (see BenchPair.h); the
// grid's very first fill in the process, before anything else has used and freed that much memory, is
// reported beside them as the cold figure.
// Run in Release with QT_QPA_PLATFORM=offscreen: ./bench/flexgrid_bench. The ratios are printed at the end.
#include "platform/ui/flexgrid/FlexGrid.h"

#include "BenchMain.h"
#include "BenchPair.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFont>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

using lw::ui::FlexGrid;

namespace {

// Data columns per record. The grid has one more column, column 0, for row numbers.
constexpr int kCols = 20;

// Seconds of each measured region, by benchmark name and row count (the mean of its iterations).
std::map<std::string, double> &flexBenchSeconds()
{
    // Seconds per benchmark key, filled by flexBenchRecord and the benchmarks that write their own
    // keys, and read by flexBenchSummary through flexBenchMs.
    static std::map<std::string, double> m;
    return m;
}
// Figures that are not times, such as bytes per cell, under the same kind of key.
std::map<std::string, double> &flexBenchValues()
{
    static std::map<std::string, double> m;
    return m;
}

// Key for a benchmark and its row count, e.g. ("Fill_Bulk", 10000) gives "Fill_Bulk/10000".
std::string flexBenchKey(const char *name, qsizetype rows) { return std::string(name) + "/" + std::to_string(rows); }

// Starts counting when constructed, so each measured region begins where its Timer is declared.
struct Timer {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double seconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

// The record set: rows of values as a database layer hands them over.
struct RecordSet {
    std::vector<std::vector<QVariant>> rows;
    // Column keys in field order. types holds one data-type code per column, passed as-is to
    // setColDataType.
    QStringList keys;
    std::vector<int> types;
};

// Random string of minLen to maxLen characters from 0-9 and A-Z. Draw v maps to a digit below 10
// and otherwise to a letter, e.g. v = 12 gives 'C'.
QString flexBenchAscii(std::mt19937 &rng, int minLen, int maxLen)
{
    std::uniform_int_distribution<int> len(minLen, maxLen), ch(0, 35);
    QString s;
    const int n = len(rng);
    for (int i = 0; i < n; ++i) {
        const int v = ch(rng);
        s += QChar(v < 10 ? u'0' + v : u'A' + v - 10);
    }
    return s;
}

// Random string of characters drawn from the CJK Unified Ideographs range, so the grid handles
// wide text.
QString flexBenchChinese(std::mt19937 &rng, int minLen, int maxLen)
{
    std::uniform_int_distribution<int> len(minLen, maxLen), ch(0x4E00, 0x9FA5);
    QString s;
    const int n = len(rng);
    for (int i = 0; i < n; ++i)
        s += QChar(char16_t(ch(rng)));
    return s;
}

// Builds the record set for a row count once and caches it. std::map nodes do not move, so the
// returned reference stays valid for the process.
const RecordSet &flexBenchRecords(qsizetype count)
{
    static std::map<qsizetype, RecordSet> cache;
    auto it = cache.find(count);
    if (it != cache.end())
        return it->second;
    RecordSet rs;
    rs.keys = {"ID",     "Code",   "Name",   "Dept",  "State",  "Unit",   "Amount", "Price",  "SumP",   "Cost",
               "Tax",    "Disc",   "Weight", "Rate",  "Qty1",   "Qty2",   "InDate", "OutDate", "IsStop", "Remark"};
    rs.types = {3, 8, 8, 8, 8, 8, 5, 5, 5, 5, 5, 5, 5, 5, 3, 3, 7, 7, 11, 8};
    // A fixed seed makes every run, and every row count, draw the same sequence of values.
    std::mt19937 rng(20240601);
    std::vector<QString> names, depts, states, units;
    // Small pools for names, departments, states and units, so those columns repeat values as real
    // lists do.
    for (int i = 0; i < 5000; ++i)
        names.push_back(flexBenchChinese(rng, 4, 10));
    for (int i = 0; i < 30; ++i)
        depts.push_back(flexBenchChinese(rng, 2, 6));
    for (int i = 0; i < 20; ++i)
        states.push_back(flexBenchChinese(rng, 2, 4));
    for (int i = 0; i < 50; ++i)
        units.push_back(flexBenchChinese(rng, 1, 2));
    // pick draws from 0 to 2^30 and each use takes it modulo a pool size or range. cents divided
    // by 100 gives two-decimal amounts from 0.00 to 1,000,000.00.
    std::uniform_int_distribution<int> pick(0, 1 << 30);
    std::uniform_int_distribution<qint64> cents(0, 100000000);
    std::uniform_real_distribution<double> unit01(0, 1);
    const QDate base(2015, 1, 1);
    rs.rows.reserve(std::size_t(count));
    for (qsizetype i = 0; i < count; ++i) {
        std::vector<QVariant> r;
        r.reserve(kCols);
        r.emplace_back(int(i + 1));
        // The code column appends the row index to a random prefix.
        r.emplace_back(flexBenchAscii(rng, 6, 10) + QString::number(i));
        r.emplace_back(names[std::size_t(pick(rng) % 5000)]);
        r.emplace_back(depts[std::size_t(pick(rng) % 30)]);
        r.emplace_back(states[std::size_t(pick(rng) % 20)]);
        r.emplace_back(units[std::size_t(pick(rng) % 50)]);
        // Fields 6 to 13 are the eight doubles; fields 14 and 15 that follow are integers below
        // 100,000 and below 1,000.
        for (int k = 0; k < 8; ++k)
            r.emplace_back(double(cents(rng)) / 100.0);
        r.emplace_back(pick(rng) % 100000);
        r.emplace_back(pick(rng) % 1000);
        // The two date fields fall within 3,000 days after base.
        r.emplace_back(base.addDays(pick(rng) % 3000));
        r.emplace_back(base.addDays(pick(rng) % 3000));
        r.emplace_back(bool(pick(rng) % 2));
        // Remark is empty in about 30% of rows and otherwise 20 to 40 characters long.
        r.emplace_back(unit01(rng) < 0.3 ? QVariant(QString()) : QVariant(flexBenchChinese(rng, 20, 40)));
        rs.rows.push_back(std::move(r));
    }
    return cache.emplace(count, std::move(rs)).first->second;
}

// A grid laid out as the layout definitions do: one header row, the row-number column, typed columns.
std::unique_ptr<FlexGrid> flexBenchGrid(const RecordSet &rs, bool shown)
{
    // Column c of the record set goes to grid column c + 1. Row 0 carries the keys as header text,
    // and columns of type 5 also get a "0.00" format.
    auto g = std::make_unique<FlexGrid>();
    g->setCols(kCols + 1);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < kCols; ++c) {
        g->setColKey(c + 1, rs.keys.at(c));
        g->setTextMatrix(0, c + 1, rs.keys.at(c));
        g->setColDataType(c + 1, rs.types[std::size_t(c)]);
        if (rs.types[std::size_t(c)] == 5)
            g->setColFormat(c + 1, QStringLiteral("0.00"));
        g->setColWidth(c + 1, 1200);
    }
    // A shown grid is laid out and processed here, so that setup is not counted in later timings.
    // Memory and sum benchmarks pass false and never paint.
    if (shown) {
        g->resize(1600, 900);
        g->show();
        QApplication::processEvents();
    }
    return g;
}

const std::vector<int> &flexBenchFieldMap()
{
    // Maps grid column to record field: column 0 gets -1, meaning no field, and column c + 1 gets
    // field c. For example, grid column 7 takes field 6, the first double.
    static std::vector<int> map = [] {
        std::vector<int> m(kCols + 1, -1);
        for (int c = 0; c < kCols; ++c)
            m[std::size_t(c) + 1] = c;
        return m;
    }();
    return map;
}

void flexBenchFill(FlexGrid &g, const RecordSet &rs)
{
    // The record accessor returns a pointer to row i's first QVariant, so the grid reads fields
    // straight from the cached record set.
    g.appendRecords(
        qsizetype(rs.rows.size()), [&](qsizetype i) { return rs.rows[std::size_t(i)].data(); }, flexBenchFieldMap());
}

void flexBenchRecord(benchmark::State &state, const char *name, double total, int iterations)
{
    // Mean seconds per iteration; max(1, ...) avoids a division by zero when no iteration ran.
    flexBenchSeconds()[flexBenchKey(name, state.range(0))] = total / std::max(1, iterations);
}

// ---------------------------------------------------------------------------------------------- fills

// The raw copy of the values into one vector per column (kept in *columns until the caller releases it).
void flexBenchRawCopy(const RecordSet &rs, std::vector<std::vector<QVariant>> *columns)
{
    // One reserved vector per column, so the timed copy does not grow them as it goes.
    columns->assign(kCols, {});
    for (auto &col : *columns)
        col.reserve(rs.rows.size());
    for (const auto &row : rs.rows)
        for (int c = 0; c < kCols; ++c)
            (*columns)[std::size_t(c)].push_back(row[std::size_t(c)]);
    // Keeps the copy from being optimized away.
    benchmark::DoNotOptimize(columns->data());
}

// Bulk fill against the raw copy, alternately from the same state: before every run both the grid's rows
// and the copy are released and their memory handed back.
void BM_Fill_Pair(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    auto g = flexBenchGrid(rs, true);
    std::vector<std::vector<QVariant>> columns;
    auto reset = [&] {
        // setRows(fixedRows()) drops every data row but keeps the header. Swapping with an empty
        // vector frees the copy's memory, which clear() would keep.
        g->setRows(g->fixedRows());
        std::vector<std::vector<QVariant>>().swap(columns);
        QApplication::processEvents();
    };
    auto raw = [&] { flexBenchRawCopy(rs, &columns); };
    auto bulk = [&] {
        flexBenchFill(*g, rs);
        QApplication::processEvents(); // the view learns of the rows
    };
    for (auto _ : state) {
        // Five alternated runs per call. The raw copy is side A and the bulk fill side B, so the
        // bulk median is reported as the iteration time after ms-to-seconds conversion.
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, bulk);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        // The 100,000-row keys the summary reads come only from here, because the separate RawCopy
        // and Bulk benchmarks run 10,000 and 300 rows.
        lwbench::pairResults()["fill"] = r;
        flexBenchSeconds()[flexBenchKey("Fill_RawCopy", state.range(0))] = r.medianA() / 1000.0;
        flexBenchSeconds()[flexBenchKey("Fill_Bulk", state.range(0))] = r.medianB() / 1000.0;
    }
}

// The grid's first fill in the process, before any other benchmark has allocated and freed memory.
void flexBenchColdFill()
{
    const RecordSet &rs = flexBenchRecords(100000);
    auto g = flexBenchGrid(rs, true);
    // timedMs gives milliseconds; dividing by 1000 stores seconds like every other entry.
    flexBenchSeconds()["Fill_Bulk_cold/100000"] = lwbench::timedMs([&] {
        flexBenchFill(*g, rs);
        QApplication::processEvents();
    }) / 1000.0;
}

void BM_Fill_RawCopy(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // Allocated before the timer starts, so only reserving and copying are timed.
        std::vector<std::vector<QVariant>> columns(kCols);
        Timer t;
        for (auto &col : columns)
            col.reserve(rs.rows.size());
        for (const auto &row : rs.rows)
            for (int c = 0; c < kCols; ++c)
                columns[std::size_t(c)].push_back(row[std::size_t(c)]);
        const double s = t.seconds();
        benchmark::DoNotOptimize(columns.data());
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
    flexBenchRecord(state, "Fill_RawCopy", total, n);
}

void BM_Fill_Bulk(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    auto g = flexBenchGrid(rs, true);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // The rows are removed and the view updated before the timer, so each run starts from an
        // empty grid.
        g->setRows(g->fixedRows());
        QApplication::processEvents();
        Timer t;
        flexBenchFill(*g, rs);
        QApplication::processEvents(); // the view learns of the rows
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
    flexBenchRecord(state, "Fill_Bulk", total, n);
}

void BM_Fill_TextMatrix(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    auto g = flexBenchGrid(rs, true);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        g->setRows(g->fixedRows());
        QApplication::processEvents();
        Timer t;
        // the record loader's idiom: one more row, then the text of each field, drawing left on
        for (const auto &rec : rs.rows) {
            g->setRows(g->rows() + 1);
            const int r = g->rows() - 1;
            g->setTextMatrix(r, 0, QString::number(r));
            for (int c = 0; c < kCols; ++c) {
                const QVariant &v = rec[std::size_t(c)];
                QString text;
                // Values become text by type. Dates use yyyy-MM-dd, bools become True or False,
                // and doubles keep 15 significant digits, e.g. 1234.5 stays "1234.5".
                switch (v.metaType().id()) {
                case QMetaType::QDate:
                    text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
                    break;
                case QMetaType::Bool:
                    text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
                    break;
                case QMetaType::Double:
                    text = QString::number(v.toDouble(), 'g', 15);
                    break;
                default:
                    text = v.toString();
                    break;
                }
                g->setTextMatrix(r, c + 1, text);
            }
        }
        QApplication::processEvents();
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
    flexBenchRecord(state, "Fill_TextMatrix", total, n);
}

void BM_Fill_Memory(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    double bytesPerCell = 0;
    for (auto _ : state) {
        // A hidden grid, so no view allocations mix into the count.
        auto g = flexBenchGrid(rs, false);
        // Trimming before reading uordblks, the bytes glibc reports as in use, keeps freed memory
        // from earlier benchmarks out of the baseline.
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        Timer t;
        flexBenchFill(*g, rs);
        const double s = t.seconds();
        const std::size_t after = mallinfo2().uordblks;
        state.SetIterationTime(s);
        // Growth divided by cells. For example, 80,000,000 bytes over 100,000 x 20 = 2,000,000
        // cells gives 40 bytes per cell, the summary's goal.
        bytesPerCell = double(after - before) / double(state.range(0) * kCols);
    }
    state.counters["bytes_per_cell"] = bytesPerCell;
    flexBenchValues()[flexBenchKey("Fill_Memory", state.range(0))] = bytesPerCell;
}

// Each value is stored as its toString text, one QStandardItem per cell, so dates and bools become
// strings and sums must parse them back.
void flexBenchStandardFill(QStandardItemModel &model, const RecordSet &rs)
{
    for (const auto &rec : rs.rows) {
        QList<QStandardItem *> items;
        items.reserve(kCols);
        for (int c = 0; c < kCols; ++c)
            items.append(new QStandardItem(rec[std::size_t(c)].toString()));
        model.appendRow(items);
    }
}

void BM_Fill_StandardModel(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    // The second argument picks whether a shown QTableView is attached during the fill.
    const bool withView = state.range(1) != 0;
    double total = 0;
    int n = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto model = std::make_unique<QStandardItemModel>(0, kCols);
        // Declared after model, so the view is destroyed first at the end of each iteration.
        std::unique_ptr<QTableView> view;
        if (withView) {
            view = std::make_unique<QTableView>();
            view->setModel(model.get());
            view->resize(1600, 900);
            view->show();
            QApplication::processEvents();
        }
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        Timer t;
        flexBenchStandardFill(*model, rs);
        QApplication::processEvents();
        const double s = t.seconds();
        bytes = mallinfo2().uordblks - before;
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    state.counters["bytes_per_cell"] = double(bytes) / double(state.range(0) * kCols);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kCols);
    flexBenchRecord(state, withView ? "Fill_StandardModel_View" : "Fill_StandardModel", total, n);
    flexBenchValues()[flexBenchKey(withView ? "StandardModel_View_bytes" : "StandardModel_bytes", state.range(0))] =
        double(bytes) / double(state.range(0) * kCols);
}

// ---------------------------------------------------------------------------------------------- sums

void BM_Sum_Raw(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    // Fields 6 to 15 are converted to doubles before the loop, so only the additions are timed.
    std::vector<std::vector<double>> cols(10);
    for (const auto &rec : rs.rows)
        for (int k = 0; k < 10; ++k)
            cols[std::size_t(k)].push_back(rec[std::size_t(6 + k)].toDouble());
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        double sum = 0;
        for (const auto &col : cols)
            for (double v : col)
                sum += v;
        benchmark::DoNotOptimize(sum);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchRecord(state, "Sum_Raw", total, n);
}

void BM_Sum_Native(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    auto g = flexBenchGrid(rs, false);
    flexBenchFill(*g, rs);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        double sum = 0;
        // Grid columns 7 to 16 hold fields 6 to 15 through flexBenchFieldMap, the same ten values
        // that Sum_Raw adds.
        for (int c = 7; c <= 16; ++c) // the eight doubles and the two integers
            sum += g->columnSum(c);
        benchmark::DoNotOptimize(sum);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchRecord(state, "Sum_Native", total, n);
}

void BM_Sum_NumberMatrix(benchmark::State &state)
{
    // the total-row procedure reads each cell's number by row and column
    const RecordSet &rs = flexBenchRecords(state.range(0));
    auto g = flexBenchGrid(rs, false);
    flexBenchFill(*g, rs);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        double sum = 0;
        // Starts at the first data row, so 100,000 rows x 10 columns make 1,000,000 numberMatrix
        // calls per iteration.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            for (int c = 7; c <= 16; ++c)
                sum += g->numberMatrix(r, c);
        benchmark::DoNotOptimize(sum);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchRecord(state, "Sum_NumberMatrix", total, n);
}

void BM_Sum_StandardModel(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(state.range(0));
    QStandardItemModel model(0, kCols);
    flexBenchStandardFill(model, rs);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        double sum = 0;
        // The model has no row-number column, so columns 6 to 15 are the same ten fields.
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 6; c < 16; ++c)
                sum += model.item(r, c)->text().toDouble();
        benchmark::DoNotOptimize(sum);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchRecord(state, "Sum_StandardModel", total, n);
}

// ---------------------------------------------------------------------------------------------- scrolling

// Shared by the three frame positions; released before the application object goes.
std::unique_ptr<FlexGrid> &flexBenchScrollGrid()
{
    // Built by the first BM_Scroll_Frame run and reused by the later targets, so the 100,000-row
    // fill is not repeated.
    static std::unique_ptr<FlexGrid> g;
    return g;
}

void BM_Scroll_Frame(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(100000);
    std::unique_ptr<FlexGrid> &g = flexBenchScrollGrid();
    if (!g) {
        g = flexBenchGrid(rs, true);
        flexBenchFill(*g, rs);
        QApplication::processEvents();
    }
    const int target = int(state.range(0));
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // Adding 1 skips the header row, so target 0 shows row 1 and target 99900 shows row 99901.
        // The cap at rows() - 1 keeps the value inside the grid.
        g->setTopRow(std::min(target + 1, g->rows() - 1));
        QApplication::processEvents();
        Timer t;
        // Only this render of the viewport into a pixmap is timed; scrolling and event handling
        // happen before the timer.
        QPixmap frame = g->view()->viewport()->grab();
        const double s = t.seconds();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["Scroll_Frame/" + std::to_string(target)] = total / std::max(1, n);
}

// model is declared before view, so the view is destroyed first.
struct StandardView {
    QStandardItemModel model{0, kCols};
    QTableView view;
};
std::unique_ptr<StandardView> &flexBenchStandardView()
{
    static std::unique_ptr<StandardView> v;
    return v;
}

void BM_Scroll_FrameStandardModel(benchmark::State &state)
{
    std::unique_ptr<StandardView> &sv = flexBenchStandardView();
    if (!sv) {
        sv = std::make_unique<StandardView>();
        flexBenchStandardFill(sv->model, flexBenchRecords(100000));
        sv->view.setModel(&sv->model);
        sv->view.resize(1600, 900);
        sv->view.show();
        QApplication::processEvents();
    }
    const int target = int(state.range(0));
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // Model rows start at 0 with no header row, so target here shows the same record as the
        // grid's row target + 1.
        sv->view.scrollTo(sv->model.index(target, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
        Timer t;
        QPixmap frame = sv->view.viewport()->grab();
        const double s = t.seconds();
        benchmark::DoNotOptimize(frame.cacheKey());
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["Scroll_FrameStandard/" + std::to_string(target)] = total / std::max(1, n);
}

void BM_Scroll_PageDown(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(100000);
    auto g = flexBenchGrid(rs, true);
    flexBenchFill(*g, rs);
    // Selecting the first data cell gives the key events a current cell to move from.
    g->select(1, 1);
    QApplication::processEvents();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        for (int i = 0; i < 100; ++i) {
            // Each step sends one PageDown and repaints at once, so painting is counted. The total
            // is divided by 100 to give the time per step.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(g->view(), &press);
            g->view()->viewport()->repaint();
        }
        const double s = t.seconds() / 100.0;
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["Scroll_PageDown/step"] = total / std::max(1, n);
}

// ---------------------------------------------------------------------------------------------- others

void BM_ColIndex(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(1000);
    auto g = flexBenchGrid(rs, false);
    // Mixed-case keys plus one that no column has; i & 3 cycles through all four.
    const QString keys[] = {QStringLiteral("sump"), QStringLiteral("Remark"), QStringLiteral("CODE"),
                            QStringLiteral("Missing")};
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        int acc = 0;
        for (int i = 0; i < 1000000; ++i)
            acc += g->colIndex(keys[i & 3]);
        benchmark::DoNotOptimize(acc);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    // total / n is seconds per million look-ups, so / 1e6 * 1e9 gives nanoseconds per look-up. For
    // example, 0.02 s gives 20 ns. This entry is not in seconds, so the summary reads it directly.
    flexBenchSeconds()["ColIndex/ns_per_lookup"] = total / std::max(1, n) / 1e6 * 1e9;
}

void BM_FindRow(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(100000);
    auto g = flexBenchGrid(rs, false);
    flexBenchFill(*g, rs);
    // Text of the last data row in column 2, the code field, so the search has to reach the far
    // end of the grid.
    const QString last = g->textMatrix(g->rows() - 1, 2).toLower();
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        Timer t;
        const int r = g->findRow(last, -1, 2);
        benchmark::DoNotOptimize(r);
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["FindRow/100000"] = total / std::max(1, n);
}

void BM_InsertMiddle(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(100000);
    auto g = flexBenchGrid(rs, true);
    double total = 0;
    int n = 0;
    for (auto _ : state) {
        // The grid is refilled before every run because each run adds 1,000 rows.
        g->setRows(g->fixedRows());
        flexBenchFill(*g, rs);
        QApplication::processEvents();
        Timer t;
        for (int i = 0; i < 1000; ++i)
            g->addItem(QString(), 50000);
        QApplication::processEvents();
        const double s = t.seconds();
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["InsertMiddle/1000"] = total / std::max(1, n);
}

void BM_Sort(benchmark::State &state)
{
    const RecordSet &rs = flexBenchRecords(100000);
    auto g = flexBenchGrid(rs, true);
    flexBenchFill(*g, rs);
    QApplication::processEvents();
    const int col = int(state.range(0));
    double total = 0;
    int n = 0;
    // The order flips every iteration, so each sort after the first reverses the previous order.
    bool ascending = true;
    for (auto _ : state) {
        Timer t;
        g->sort(col, ascending);
        QApplication::processEvents();
        const double s = t.seconds();
        ascending = !ascending;
        state.SetIterationTime(s);
        total += s;
        ++n;
    }
    flexBenchSeconds()["Sort/" + std::string(col == 3 ? "text" : "double")] = total / std::max(1, n);
}

void BM_Outline_Toggle(benchmark::State &state)
{
    // 10,000 nodes with 10 child rows each: collapse every node, then expand every node
    auto g = std::make_unique<FlexGrid>();
    // Three columns: map {-1, 0, 1} leaves column 0 empty and puts the two record fields in
    // columns 1 and 2.
    g->setCols(3);
    g->setRows(1);
    g->setOutlineCol(1);
    g->setOutlineBar(4);
    g->resize(1600, 900);
    g->show();
    const int nodes = 10000;
    std::vector<std::vector<QVariant>> recs(std::size_t(nodes) * 11);
    for (std::size_t i = 0; i < recs.size(); ++i)
        recs[i] = {QString::number(i), QString::number(i % 11)};
    const int map[] = {-1, 0, 1};
    g->appendRecords(qsizetype(recs.size()), [&](qsizetype i) { return recs[std::size_t(i)].data(); }, map);
    for (int k = 0; k < nodes; ++k) {
        // Node k sits at row 1 + k * 11 with its 10 children right below at outline level 1. For
        // example, k = 2 gives node row 23 and children 24 to 33.
        const int r = 1 + k * 11;
        g->setIsSubtotal(r, true);
        for (int j = 1; j <= 10; ++j)
            g->setRowOutlineLevel(r + j, 1);
    }
    QApplication::processEvents();
    double collapse = 0, expand = 0;
    int n = 0;
    for (auto _ : state) {
        // Setting 2 on every node and then 0 on every node are timed apart; the iteration time is
        // their sum.
        Timer t;
        for (int k = 0; k < nodes; ++k)
            g->setIsCollapsed(1 + k * 11, 2);
        QApplication::processEvents();
        const double c = t.seconds();
        Timer t2;
        for (int k = 0; k < nodes; ++k)
            g->setIsCollapsed(1 + k * 11, 0);
        QApplication::processEvents();
        const double e = t2.seconds();
        state.SetIterationTime(c + e);
        collapse += c;
        expand += e;
        ++n;
    }
    flexBenchSeconds()["Outline/collapse"] = collapse / std::max(1, n);
    flexBenchSeconds()["Outline/expand"] = expand / std::max(1, n);
}

} // namespace

// Iterations(1) because alternate already repeats and takes medians. Its row count is the one the
// summary reports.
BENCHMARK(BM_Fill_Pair)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fill_RawCopy)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Fill_Bulk)->Arg(10000)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
// Both sizes are kept so the summary can print the 100k/10k ratio; that ratio would be 10 if the
// time grew exactly with the rows.
BENCHMARK(BM_Fill_TextMatrix)->Arg(100000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Fill_Memory)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Fill_StandardModel)
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Sum_Raw)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Sum_Native)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Sum_NumberMatrix)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Sum_StandardModel)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// These targets match the Scroll_Frame keys that the summary reads.
BENCHMARK(BM_Scroll_Frame)->Arg(0)->Arg(50000)->Arg(99900)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Scroll_FrameStandardModel)->Arg(0)->Arg(99900)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_Scroll_PageDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ColIndex)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FindRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_InsertMiddle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Outline_Toggle)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
// Column 8 holds field 7, a double, and column 3 holds field 2, the names. The key is text for 3
// and double otherwise.
BENCHMARK(BM_Sort)->Arg(8)->Arg(3)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

namespace {

double flexBenchMs(const std::string &key)
{
    const auto it = flexBenchSeconds().find(key);
    // -1 marks a key that was never recorded, e.g. a benchmark left out by a filter. The ratios
    // below only divide when the divisor is above 0.
    return it == flexBenchSeconds().end() ? -1.0 : it->second * 1000.0;
}

void flexBenchSummary()
{
    const double raw = flexBenchMs("Fill_RawCopy/100000");
    const double bulk = flexBenchMs("Fill_Bulk/100000");
    const double text = flexBenchMs("Fill_TextMatrix/100000");
    const double text10k = flexBenchMs("Fill_TextMatrix/10000");
    const double std0 = flexBenchMs("Fill_StandardModel/100000");
    const double stdView = flexBenchMs("Fill_StandardModel_View/100000");
    const double sumRaw = flexBenchMs("Sum_Raw/100000");
    const double sum = flexBenchMs("Sum_Native/100000");
    std::printf("\n== grid figures (100,000 rows x %d columns) ==\n", kCols);
    std::printf("bulk fill            %8.1f ms   raw copy %8.1f ms   ratio %.2f (goal <= 3)"
                " [alternated, same state, medians]\n", bulk, raw, raw > 0 ? bulk / raw : 0.0);
    std::printf("bulk fill, cold      %8.1f ms   (the first fill in the process)\n", flexBenchMs("Fill_Bulk_cold/100000"));
    std::printf("standard model       %8.1f ms   with view %8.1f ms  faster x%.1f / x%.1f (goal >= 8)\n", std0,
                stdView, bulk > 0 ? std0 / bulk : 0.0, bulk > 0 ? stdView / bulk : 0.0);
    std::printf("row-by-row fill      %8.1f ms   ratio to bulk %.2f; 100k/10k %.1f (goal <= 12)\n", text,
                bulk > 0 ? text / bulk : 0.0, text10k > 0 ? text / text10k : 0.0);
    std::printf("memory               %8.1f bytes per cell (goal <= 40); standard model %.1f\n",
                flexBenchValues()["Fill_Memory/100000"], flexBenchValues()["StandardModel_bytes/100000"]);
    std::printf("column sums (10)     %8.2f ms   raw %6.2f ms  ratio %.1f (goal < 15 ms)\n", sum, sumRaw,
                sumRaw > 0 ? sum / sumRaw : 0.0);
    std::printf("sums by numberMatrix %8.2f ms   standard model text sums %.1f ms\n",
                flexBenchMs("Sum_NumberMatrix/100000"), flexBenchMs("Sum_StandardModel/100000"));
    const double top = flexBenchMs("Scroll_Frame/0");
    const double end = flexBenchMs("Scroll_Frame/99900");
    std::printf("frame at top / middle / end %6.2f / %6.2f / %6.2f ms   end/top %.2f\n", top,
                flexBenchMs("Scroll_Frame/50000"), end, top > 0 ? end / top : 0.0);
    const double stdTop = flexBenchMs("Scroll_FrameStandard/0");
    std::printf("standard model frame at top / end %6.2f / %6.2f ms   grid/standard %.2f\n", stdTop,
                flexBenchMs("Scroll_FrameStandard/99900"), stdTop > 0 ? top / stdTop : 0.0);
    std::printf("page down per step  %8.2f ms\n", flexBenchMs("Scroll_PageDown/step"));
    std::printf("colIndex            %8.1f ns per look-up\n", flexBenchSeconds()["ColIndex/ns_per_lookup"]);
    std::printf("findRow (100k)      %8.2f ms   insert 1000 at row 50,000 %.1f ms\n", flexBenchMs("FindRow/100000"),
                flexBenchMs("InsertMiddle/1000"));
    std::printf("sort double / text  %8.1f / %.1f ms\n", flexBenchMs("Sort/double"), flexBenchMs("Sort/text"));
    std::printf("collapse / expand all (10,000 nodes x 10) %.1f / %.1f ms\n", flexBenchMs("Outline/collapse"),
                flexBenchMs("Outline/expand"));
}

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.before = [] {
        // The application font is set before the cold fill, so every grid measured uses the same
        // font.
        QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
        flexBenchColdFill();
    };
    options.after = [] {
        // The shared grid and view are released before the summary prints.
        flexBenchScrollGrid().reset();
        flexBenchStandardView().reset();
        flexBenchSummary();
    };
    return lwbench::widgetMain(argc, argv, {}, options);
}
