// The print engine's speed goals, each against a direct way of doing the same work (bench/BenchPair.h):
// binding and paginating 10,000 detail records vs measuring the same cell texts with QFontMetrics and
// placing them; copying a 5,000 x 15 grid into a grid template vs the grid's own CSV export; drawing the
// filled result into a PDF vs drawing the same text runs directly with QPainter; exporting it to .xlsx vs
// writing the same cells and formats with libxlsxwriter directly.
// Run offscreen: QT_QPA_PLATFORM=offscreen build/bench/print_bench
#include "BenchMain.h"
#include "BenchPair.h"

#include "platform/print/ReportControl.h"
#include "platform/print/ReportExcel.h"
#include "platform/print/ReportPainter.h"
#include "platform/print/SheetGridCopy.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <random>

using namespace lwprint;

namespace {

// The main/sub template: title and bill code, one detail row of six cells, a total, a page subtotal
// and the page numbers.
ReportSheet printBenchTemplate()
{
    // Row 5 is the detail row repeated per record, rows 1-4 come before it and rows 6-8 after it;
    // the page setup below splits these into 2 header rows, 1 pre-footer row and 1 footer row.
    ReportSheet s;
    s.setColCount(6);
    s.setRowCount(8);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(1, 2, QStringLiteral("40"));
    s.setCellText(3, 1, QStringLiteral("采购入库单"));
    s.mergeRange(3, 3, 1, 6);
    s.setCellText(4, 1, QStringLiteral("@@Code"));
    // Five of the six cells name fields of the table from printBenchLines; the fifth is computed
    // from columns C and D (Qty times Price), so the detail has six columns from five fields.
    const char *fields[] = {"@GoodsCode", "@GoodsName", "@Qty", "@Price", "=C5*D5", "@Remark"};
    for (int c = 1; c <= 6; ++c)
        s.setCellText(5, c, QString::fromLatin1(fields[c - 1]));
    s.setCellNumberFormat(5, 3, 5, 5, 5, 2);
    s.setRangeBorder(5, 1, 5, 6, 0, 0, 0);
    s.setCellText(6, 1, QStringLiteral("合计"));
    s.setCellText(6, 5, QStringLiteral("=Sum(E5:E0)"));
    s.setCellText(7, 1, QStringLiteral("本页小计"));
    s.setCellText(7, 3, QStringLiteral("=FieldPageCount(\"@Qty\",0)"));
    s.setCellText(8, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    s.mergeRange(8, 8, 1, 6);
    s.setColWidth(2, 2, 180);
    s.pageSetup().headerRows = 2;
    s.pageSetup().preFooterRows = 1;
    s.pageSetup().footerRows = 1;
    // Forty detail rows a page, the same count the direct side of BM_BindAndPaginate wraps at and
    // that printBenchOptions pads to.
    s.pageSetup().detailRowsPerPage = 40;
    return s;
}

std::shared_ptr<BoundTable> printBenchLines(int n)
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("Qty"),
                 QStringLiteral("Price"), QStringLiteral("Remark")};
    // A fixed seed, so every run and every benchmark gets the same names, quantities and prices.
    std::mt19937 rng(27);
    std::uniform_int_distribution<int> qty(1, 500), ch(0x4E00, 0x9FA5);
    for (int i = 0; i < n; ++i) {
        QString name;
        for (int k = 0; k < 6; ++k)
            name += QChar(char16_t(ch(rng)));
        // Braced initializers are evaluated left to right, so the first qty draw is Qty and the
        // second gives Price: a draw of 350 becomes 50.0. For i = 42 the code is "G000042"; the
        // remark counter wraps at 97, so i = 100 gives "备注3".
        t->rows.push_back({QStringLiteral("G%1").arg(i, 6, 10, QLatin1Char('0')), name, double(qty(rng)),
                           qty(rng) / 7.0, QStringLiteral("备注%1").arg(i % 97)});
    }
    return t;
}

std::shared_ptr<BoundTable> printBenchHead()
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("Code")};
    // The one main row, holding the Code field that the template's "@@Code" cell refers to.
    t->rows.push_back({QStringLiteral("CG-2026-0001")});
    return t;
}

FillOptions printBenchOptions(int n)
{
    // Cached by row count, so the three benchmarks that ask for 10,000 rows share one generated
    // table; the first lookup of n inserts a null pointer, which triggers the build.
    static std::map<int, std::shared_ptr<BoundTable>> lines;
    if (!lines[n])
        lines[n] = printBenchLines(n);
    FillOptions o;
    o.main = printBenchHead();
    o.detail = lines[n];
    // Matches detailRowsPerPage in the template.
    o.padTo = 40;
    return o;
}

// The cells of every page with their rectangles and texts, as the direct drawing takes them.
struct PrintBenchRun {
    // The cell's rectangle in device units at the dpi passed to printBenchRuns.
    QRectF rect;
    QString text;
    QFont font;
};

std::vector<std::vector<PrintBenchRun>> printBenchRuns(const FilledReport &rep, const PageLayout &lay, double dpi)
{
    std::vector<std::vector<PrintBenchRun>> pages;
    // Sheet sizes are treated as units of 1/96 inch. At 600 dpi k = 6.25, so the 180-wide column 2
    // becomes 1125 device units.
    const double k = dpi / 96.0;
    for (int p = 0; p < int(lay.pages.size()); ++p) {
        std::vector<PrintBenchRun> runs;
        // y moves down by each row's height and x restarts at the left edge for each row. Empty
        // cells get a run too, so each page has one run per row and column.
        double y = lay.printable.top() * k;
        for (int r : lay.pages[size_t(p)].rows) {
            double x = lay.printable.left() * k;
            const double h = rep.sheet.rowHeight(r) * k;
            for (int c = 1; c <= rep.sheet.getColCount(); ++c) {
                const double w = rep.sheet.colWidth(c) * k;
                QFont f(rep.sheet.cell(r, c).font.family);
                f.setPointSizeF(rep.sheet.cell(r, c).font.size);
                // pageCellText takes the page index as well as the cell, so text that depends on
                // the page is resolved separately for each page.
                runs.push_back({QRectF(x, y, w, h), pageCellText(rep, lay, p, r, c), f});
                x += w;
            }
            y += h;
        }
        pages.push_back(std::move(runs));
    }
    return pages;
}

void BM_BindAndPaginate(benchmark::State &state)
{
    const ReportSheet tpl = printBenchTemplate();
    const FillOptions o = printBenchOptions(int(state.range(0)));
    // The font the direct side measures with; the engine uses the fonts in the template's cells.
    const QFont font(QStringLiteral("宋体"), 10);
    FilledReport rep;
    PageLayout lay;
    double placed = 0;
    // Run before every timed side, so neither side starts from what the other left behind.
    auto reset = [&] {
        rep = FilledReport();
        lay = PageLayout();
        placed = 0;
    };
    auto measure = [&] {
        // Measure every text the filled detail shows and place it: rows of 22 pixels, 40 a page.
        QFontMetricsF fm(font);
        double y = 0;
        int onPage = 0;
        for (const QVariantList &row : o.detail->rows) {
            double x = 0;
            for (const QVariant &v : row) {
                const double w = fm.horizontalAdvance(v.toString());
                // Each cell takes at least 72 units: a text 40 wide still advances x by 72.
                x += std::max(w, 72.0);
            }
            placed += x;
            y += 22;
            // Restart y every 40 rows, like the template's 40 detail rows a page.
            if (++onPage == 40) {
                onPage = 0;
                y = 0;
            }
        }
        // Uses the results so the measuring loop is not optimized away.
        benchmark::DoNotOptimize(placed + y);
    };
    auto engine = [&] {
        // paginate works on the filled report, so the fill must come first.
        rep = fillReport(tpl, o);
        lay = paginate(rep);
        benchmark::DoNotOptimize(lay.pages.size());
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, measure, engine);
        // SetIterationTime takes seconds, so the engine side's median is divided by 1000; with
        // Iterations(1) this single value is the time reported.
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["bind"] = r;
    }
}

void BM_GridCopy(benchmark::State &state)
{
    const int rows = int(state.range(0));
    lw::ui::FlexGrid grid;
    // Column 0 and rows 0-1 are fixed, leaving rows x 15 data cells, the 5,000 x 15 of the label.
    grid.setCols(16);
    grid.setFixedCols(1);
    grid.setRows(rows + 2);
    grid.setFixedRows(2);
    for (int c = 1; c < 16; ++c) {
        grid.setTextMatrix(0, c, c < 5 ? QStringLiteral("数量") : QStringLiteral("列%1").arg(c));
        grid.setTextMatrix(1, c, QStringLiteral("列%1").arg(c));
        // Every third column (3, 6, ..., 15) gets type 5 and numeric text, for example 5.5 at row
        // 2, column 3; the other columns hold text.
        grid.setColDataType(c, c % 3 == 0 ? 5 : 8);
        grid.setColFormat(c, QStringLiteral("0,000.00"));
    }
    for (int r = 2; r < rows + 2; ++r)
        for (int c = 1; c < 16; ++c)
            grid.setTextMatrix(r, c, c % 3 == 0 ? QString::number(r * 1.25 + c) : QStringLiteral("文本%1").arg(r + c));
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("grid.csv"));
    ReportSheet sheet;
    auto reset = [&] {
        sheet = ReportSheet();
        // The CSV is removed so each export writes a new file rather than overwriting the last
        // one.
        sheet.setCellText(1, 1, QStringLiteral("1000"));
        QFile::remove(csv);
    };
    auto exportCsv = [&] { grid.saveGrid(csv, lw::ui::FlexFileKind::Csv, true); };
    auto copy = [&] { copyGridToSheet(sheet, grid); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, exportCsv, copy);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["grid"] = r;
    }
}

// Set by BM_RenderPdf and printed by main's after hook; stays 0 if that benchmark does not run.
double gPrintBenchPagesPerSecond = 0;

void BM_RenderPdf(benchmark::State &state)
{
    const FilledReport rep = fillReport(printBenchTemplate(), printBenchOptions(int(state.range(0))));
    const PageLayout lay = paginate(rep);
    const int dpi = 600;
    // Built once, outside the timed sides, so the direct side's time covers only drawing.
    const auto runs = printBenchRuns(rep, lay, dpi);
    QBuffer buffer;
    auto reset = [&] {
        // Close, empty and reopen the buffer so each PDF is written into an empty device.
        buffer.close();
        buffer.setData(QByteArray());
        buffer.open(QIODevice::WriteOnly);
    };
    // Both sides go through this, so A4 portrait with no margins, the resolution and one newPage
    // per page are the same; only the page drawing differs. The painter finishes the PDF when it
    // is destroyed at the end of the lambda.
    auto pdfOn = [&](const std::function<void(QPainter &, int)> &page) {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(dpi);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&pdf);
        for (int i = 0; i < int(lay.pages.size()); ++i) {
            if (i > 0)
                pdf.newPage();
            page(p, i);
        }
    };
    auto direct = [&] {
        pdfOn([&](QPainter &p, int i) {
            for (const PrintBenchRun &run : runs[size_t(i)]) {
                p.setFont(run.font);
                p.drawText(run.rect, Qt::AlignLeft | Qt::AlignVCenter, run.text);
            }
        });
    };
    auto engine = [&] { pdfOn([&](QPainter &p, int i) { paintReportPage(p, rep, lay, i, dpi, dpi); }); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, direct, engine);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        state.counters["pages"] = double(lay.pages.size());
        // Pages divided by the engine's median in seconds: 250 pages in 500 ms would give 500
        // pages a second.
        gPrintBenchPagesPerSecond = lay.pages.size() / (r.medianB() / 1000.0);
        lwbench::pairResults()["pdf"] = r;
    }
}

void BM_ExportXlsx(benchmark::State &state)
{
    const FilledReport rep = fillReport(printBenchTemplate(), printBenchOptions(int(state.range(0))));
    const PageLayout lay = paginate(rep);
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("ours.xlsx"));
    const QString raw = dir.filePath(QStringLiteral("raw.xlsx"));
    // The same cells and formats, ready for the direct writer.
    struct RawCell {
        int row, col;
        QVariant value;
        int format;
    };
    std::vector<RawCell> cells;
    // Output rows are numbered without gaps across pages, so the direct workbook has the same rows
    // as the page layout.
    int out = 0;
    for (int p = 0; p < int(lay.pages.size()); ++p) {
        for (int r : lay.pages[size_t(p)].rows) {
            for (int c = 1; c <= rep.sheet.getColCount(); ++c) {
                const SheetCell &cell = rep.sheet.cell(r, c);
                // Default cells are skipped but keep their column index c - 1, so the remaining
                // cells stay in their columns.
                if (cell.isDefault())
                    continue;
                cells.push_back({out, c - 1, pageCellValue(rep, lay, p, r, c),
                                 cell.numberKind == 5 ? 1 : (cell.top.style >= 0 ? 2 : 0)});
            }
            ++out;
        }
    }
    auto reset = [&] {
        QFile::remove(ours);
        QFile::remove(raw);
    };
    auto direct = [&] {
        // encodeName converts the path to the local 8-bit file name encoding that the C library
        // takes.
        lxw_workbook *wb = workbook_new(QFile::encodeName(raw).constData());
        lxw_worksheet *ws = workbook_add_worksheet(wb, nullptr);
        lxw_format *plain = workbook_add_format(wb);
        format_set_font_name(plain, "宋体");
        lxw_format *number = workbook_add_format(wb);
        format_set_font_name(number, "宋体");
        format_set_num_format(number, "#,##0.00");
        format_set_border(number, LXW_BORDER_THIN);
        lxw_format *boxed = workbook_add_format(wb);
        format_set_font_name(boxed, "宋体");
        format_set_border(boxed, LXW_BORDER_THIN);
        lxw_format *formats[] = {plain, number, boxed};
        for (const RawCell &c : cells) {
            // Doubles go in as numbers, everything else as UTF-8 strings.
            if (c.value.typeId() == QMetaType::Double)
                worksheet_write_number(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.value.toDouble(), formats[c.format]);
            else
                worksheet_write_string(ws, lxw_row_t(c.row), lxw_col_t(c.col), c.value.toString().toUtf8().constData(),
                                       formats[c.format]);
        }
        // Writes the file and frees the workbook and its formats.
        workbook_close(wb);
    };
    auto engine = [&] {
        QString error;
        exportExcelFile(rep, lay, ours, &error);
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, direct, engine);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["xlsx"] = r;
    }
}

// One iteration with manual time; the repetition happens in the alternating rounds inside each
// benchmark.
BENCHMARK(BM_BindAndPaginate)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridCopy)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RenderPdf)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportXlsx)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.before = [] {
        installFontSubstitutes();
    };
    options.after = [] {
        std::printf("PDF pages per second: %.1f\n", gPrintBenchPagesPerSecond);
    };
    // In each entry the second field must match the key the benchmark stores in pairResults
    // ("bind", "grid", "pdf", "xlsx"); the next two fields name side A and side B in that
    // benchmark's alternate call.
    return lwbench::widgetMain(argc, argv, {
        {"bind+paginate 10,000 records", "bind", "measure", "engine", "goal <= 3x"},
        {"grid copy 5,000 x 15", "grid", "csv", "copy", "goal <= 2x"},
        {"PDF of 10,000 records", "pdf", "direct", "engine", "goal <= 2x"},
        {"xlsx of 10,000 records", "xlsx", "direct", "engine", "goal <= 1.5x"},
    }, options);
}
