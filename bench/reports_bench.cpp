// Speed of the report window's run, paging and export against the raw work they stand on, each pair from the
// same state (BenchPair.h): a stored report of 100,000 rows x 12 columns completed and run into the grid with
// a subtotal at every change of the first column and a total row, against the grid's bulk fill of the same
// rows; the last page of that result at 600 rows a page, against filling 600 rows; the export of the grid to
// .xlsx, against writing the same cells with libxlsxwriter directly.
// Run: QT_QPA_PLATFORM=offscreen build/bench/reports_bench
#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include "exchange/mdlIO.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/RegisterReports.h"
#include "reports/RptRules.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRptRows = 100000;
constexpr int kRptCols = 12; // Grp, ID, then five numbers and five texts
constexpr int kRptPage = 600;

struct RptBenchData {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Quarrydb11> db;
    RptBenchData()
    {
        path = dir.filePath(QStringLiteral("reports_bench.sys"));
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw,
                     "CREATE TABLE T_Rpt (ID INTEGER PRIMARY KEY, Grp TEXT, N0 REAL, N1 REAL, N2 REAL, N3 REAL, N4 REAL, "
                     "T0 TEXT, T1 TEXT, T2 TEXT, T3 TEXT, T4 TEXT, DelFlag INTEGER)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO T_Rpt VALUES (?,?,?,?,?,?,?,?,?,?,?,?,0)", -1, &st, nullptr);
        for (int r = 1; r <= kRptRows; ++r) {
            sqlite3_bind_int(st, 1, r);
            const QByteArray grp = QByteArray("部门") + QByteArray::number(r / 10);
            sqlite3_bind_text(st, 2, grp.constData(), -1, SQLITE_TRANSIENT);
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_double(st, 3 + c, r * 0.25 + c);
            for (int c = 0; c < 5; ++c) {
                const QByteArray t = QByteArray("资产 ") + QByteArray::number(r * 7 + c);
                sqlite3_bind_text(st, 8 + c, t.constData(), -1, SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        db = lwbench::openSqliteLayer(path);
    }
};

RptBenchData &rptBenchData()
{
    static RptBenchData d;
    return d;
}

// The report's layout: the group column first, so that subtotals fall at every change of it.
void rptBenchLayout(lw::ui::FlexGrid &g)
{
    const char *keys[kRptCols] = {"Grp", "ID", "N0", "N1", "N2", "N3", "N4", "T0", "T1", "T2", "T3", "T4"};
    g.setRows(1);
    g.setFixedRows(1);
    g.setCols(kRptCols + 1);
    for (int c = 0; c < kRptCols; ++c) {
        g.setColKey(c + 1, QString::fromLatin1(keys[c]));
        g.setTextMatrix(0, c + 1, QString::fromLatin1(keys[c]));
        g.setColDataType(c + 1, c >= 2 && c <= 6 ? 5 : (c == 1 ? 3 : 8));
    }
}

const QString kRptStored = QStringLiteral("Select Grp, ID, N0, N1, N2, N3, N4, T0, T1, T2, T3, T4 From T_Rpt "
                                          "Where DelFlag=0 Or DelFlag Is Null");

// The grid's bulk fill of `count` records of an opened record set from its current row, no computed rows.
void rptBenchBulk(lw::ui::FlexGrid &g, Recordset &rs, qsizetype count)
{
    std::vector<int> columnSlots(std::size_t(kRptCols + 1), -1);
    for (int c = 0; c < kRptCols; ++c)
        columnSlots[std::size_t(c + 1)] = c;
    std::vector<QVariant> buffer(kRptCols);
    g.appendRecords(
        count,
        [&](qsizetype) -> const QVariant * {
            for (int k = 0; k < kRptCols; ++k)
                buffer[std::size_t(k)] = rs.Fields(k).Value();
            rs.MoveNext();
            return buffer.data();
        },
        columnSlots);
}

void BM_ReportRun_vs_bulk(benchmark::State &state)
{
    RptBenchData &d = rptBenchData();
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        rptBenchLayout(*grid);
    };
    const auto bulk = [&] {
        const auto rs = d.db->OpenRs(kRptStored, 2, 3, 3, 300);
        rs->MoveFirst();
        rptBenchBulk(*grid, *rs, rs->RecordCount());
    };
    const auto run = [&] {
        mdlRptRules::RptCondInput in;
        in.conType = -1;
        const QString sql = mdlRptRules::CompleteRptSql(kRptStored, mdlRptRules::SqlCond(in).text, QString(), QString());
        mdlGridEx::LoadGridByRsSum(grid.get(), d.db->OpenRs(sql, 2, 3, 3, 300), true, true, true, 0, 0, 0);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, bulk, run);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["run"] = r;
    }
}

void BM_LastPage_vs_fill(benchmark::State &state)
{
    RptBenchData &d = rptBenchData();
    // The result is opened once, as the run leaves it; paging moves through it.
    const std::shared_ptr<Recordset> rs = d.db->OpenRs(kRptStored, 2, 3, 3, 300);
    const int pages = mdlRptRules::PageCount(rs->RecordCount(), kRptPage);
    auto grid = std::make_unique<lw::ui::FlexGrid>();
    const auto reset = [&] {
        grid = std::make_unique<lw::ui::FlexGrid>();
        rptBenchLayout(*grid);
        rs->MoveFirst();
    };
    const qsizetype lastCount = rs->RecordCount() - qsizetype(pages - 1) * kRptPage;
    const auto fill = [&] {
        rs->SetPageSize(kRptPage);
        rs->SetAbsolutePage(pages);
        rptBenchBulk(*grid, *rs, lastCount);
    };
    const auto page = [&] { mdlGridEx::LoadGridByRsSum(grid.get(), rs, false, false, true, 0, pages, kRptPage); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(9, reset, fill, page);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["page"] = r;
    }
}

void BM_ExportXlsx_vs_libxlsxwriter(benchmark::State &state)
{
    RptBenchData &d = rptBenchData();
    mdlSystem::registerReports(); // installs the grids' workbook writer as the program does at start-up
    lw::ui::FlexGrid grid;
    rptBenchLayout(grid);
    mdlGridEx::LoadGridByRsSum(&grid, d.db->OpenRs(kRptStored, 2, 3, 3, 300), true, true, true, 0, 0, 0);
    QTemporaryDir out;
    const QString ours = out.filePath(QStringLiteral("ours.xlsx"));
    const QByteArray direct = out.filePath(QStringLiteral("direct.xlsx")).toUtf8();
    const auto reset = [&] {
        QFile::remove(ours);
        QFile::remove(QString::fromUtf8(direct));
    };
    const auto raw = [&] {
        // The same cells: every visible row and column, numbers in the numeric columns.
        lxw_workbook *book = workbook_new(direct.constData());
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        for (int r = 0; r < grid.rows(); ++r) {
            for (int c = 0; c < grid.cols(); ++c) {
                const QString t = grid.textMatrix(r, c);
                if (t.isEmpty())
                    continue;
                bool number = false;
                const double v = (r > 0 && c >= 3 && c <= 7) ? t.toDouble(&number) : 0;
                if (number)
                    worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), v, nullptr);
                else
                    worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), t.toUtf8().constData(), nullptr);
            }
        }
        workbook_close(book);
    };
    const auto export_ = [&] { mdlIO::ExportGridTo(&grid, ours); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, export_);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["xlsx"] = r;
    }
}

BENCHMARK(BM_ReportRun_vs_bulk)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LastPage_vs_fill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXlsx_vs_libxlsxwriter)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.after = [] {
        rptBenchData().db.reset();
    };
    return lwbench::widgetMain(argc, argv, {
        {"report run 100,000 x 12, subtotals + total", "run", "bulk", "report", "goal <= 1.5x"},
        {"last page of 600 rows", "page", "fill", "page", "goal <= 1.2x"},
        {"export 100,000-row grid to .xlsx", "xlsx", "lxw", "export", "goal <= 1.5x"},
    }, options);
}
