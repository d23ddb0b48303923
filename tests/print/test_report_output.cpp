// Grid copies into grid templates, and the pages as they come out: PDF files read back with the
// poppler tools (pdftotext, pdfinfo), printers chosen per job, bar codes.
#include "BuildPaths.h"
#include "platform/print/ReportControl.h"
#include "platform/print/ReportPainter.h"
#include "platform/print/SheetGridCopy.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include "PdfText.h"
#include "TempDataDir.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace lwprint;
using lw::ui::FlexGrid;

namespace {

// Thin forwarder to lwtest::popplerOutput. The tests only search the returned text, such as
// pdfinfo's "Pages:" and "Page size:" lines or pdftotext's page text.
QString popplerRun(const QString &tool, const QStringList &args)
{
    return lwtest::popplerOutput(tool, args);
}

// A grid of two header rows and three data rows over five columns (the third hidden), a fixed column 0.
void fillGrid(FlexGrid &g)
{
    // Column 0 is the fixed column. The copy does not carry it to the sheet: the test expects
    // sheet column 1 to hold grid column 1's header.
    g.setCols(6);
    g.setFixedCols(1);
    g.setRows(5);
    g.setFixedRows(2);
    // Equal texts are placed where the copy should merge them: "货品" and "金额" down both header
    // rows, and "数量" in columns 2 and 4. Those two columns become adjacent once hidden column 3 is
    // dropped.
    const char *head[2][6] = {{"", "货品", "数量", "隐藏", "数量", "金额"},
                              {"", "货品", "入库", "隐藏", "出库", "金额"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 6; ++c)
            g.setTextMatrix(r, c, QString::fromUtf8(head[r][c]));
    // Grid rows 2 to 4 hold the data. For example, row 2 gives "货品1", "20", "x", "2" and "2469.0"
    // (2 * 1234.5), and row 4's column 4 is the "4" checked after the copy.
    for (int r = 2; r < 5; ++r) {
        g.setTextMatrix(r, 1, QStringLiteral("货品%1").arg(r - 1));
        g.setTextMatrix(r, 2, QString::number(r * 10));
        g.setTextMatrix(r, 3, QStringLiteral("x"));
        g.setTextMatrix(r, 4, QString::number(r));
        g.setTextMatrix(r, 5, QString::number(r * 1234.5, 'f', 1));
    }
    // Once this column is hidden, the four remaining non-fixed columns 1, 2, 4 and 5 become sheet
    // columns 1 to 4.
    g.setColHidden(3, true);
    // By the format table below, type 3 with "0.0" gives kind 1 with 1 decimal, and type 5 with
    // "0,000.00" gives kind 5 with 2 decimals. Column 1 gets no data type and is expected to end
    // as kind 8.
    g.setColDataType(2, 3);
    g.setColFormat(2, QStringLiteral("0.0"));
    g.setColDataType(5, 5);
    g.setColFormat(5, QStringLiteral("0,000.00"));
    // Each grid width of 1500 is expected to arrive as a sheet width of 100, so the copy divides
    // by 15.
    for (int c = 0; c < 6; ++c)
        g.setColWidth(c, 1500);
}

// Row 2, column 1 carries the start row text that the copy reads. The sheet has six rows, so the
// copy must grow it when the grid lands lower down.
ReportSheet gridTemplate(const QString &start)
{
    ReportSheet s;
    s.setRowCount(6);
    s.setCellText(1, 1, QStringLiteral("1000"));
    s.setCellText(2, 1, start);
    return s;
}

} // namespace

TEST(ReportGridCopy, NumberFormatsOfGridColumns)
{
    struct Case {
        int type;
        const char *format;
        int kind, decimals;
    };
    // Decimals follow the digits after the point, whether written as 0 or #. For example, "#.##%"
    // gives kind 4 with 2 decimals, and the trailing space in "0.00 " changes nothing. For type 5,
    // a thousands separator selects kind 5. Types 7 and 8 give kind 8 with no decimals, and a date
    // pattern under type 5 falls back to kind 1 with 0 decimals.
    const Case cases[] = {
        {5, "0,000.00", 5, 2}, {3, "#,###.##", 5, 2}, {5, "0.0", 1, 1},   {5, "#.#", 1, 1},
        {5, "0.00", 1, 2},     {5, "#.##", 1, 2},     {5, "0.000", 1, 3}, {5, "#.###", 1, 3},
        {5, "100%", 4, 0},     {5, "#%", 4, 0},       {5, "100.00%", 4, 2}, {5, "#.##%", 4, 2},
        {5, "", 1, 0},         {3, "0.0", 1, 1},      {8, "0.00", 8, 0},  {7, "", 8, 0},
        // The other number formats print as the grid shows them: the layouts' money format with its
        // separators and cents, not whole yuan.
        {5, "#,##0.00", 5, 2}, {5, "#,##0.0000", 5, 4}, {5, "#,##0", 5, 0}, {5, "#,##0.##", 5, 2},
        {5, "0.##", 1, 2},     {5, "0.00 ", 1, 2},    {5, "0,000.0", 5, 1}, {8, "#,##0.00", 8, 0},
        {5, "yyyy-mm-dd", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " '" << c.format << "'");
        const GridNumberFormat f = gridNumberFormat(c.type, QString::fromLatin1(c.format));
        EXPECT_EQ(f.kind, c.kind);
        EXPECT_EQ(f.decimals, c.decimals);
    }
}

TEST(ReportGridCopy, MergeTextShowsARepeatedWordOnce)
{
    struct Case {
        const char *in, *out;
    };
    // Only a lone "\r" between two equal words collapses them. "\r\n" is kept as it stands, and a
    // bare "\r" becomes empty.
    const Case cases[] = {
        {"金额\r金额", "金额"}, {"金额\r数量", "金额\r数量"}, {"金额\r\n金额", "金额\r\n金额"}, {"金额", "金额"},
        {"\r", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(mergeText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(ReportGridCopy, VisibleColumnsHeadersAndDataLandFromTheStartRow)
{
    struct Case {
        const char *start;
        int s;
    };
    // Starts "0", "1", "2" and empty all land the header at row 3, the first row after the
    // template's own rows 1 and 2. Start "7" is used as given.
    const Case cases[] = {{"0", 3}, {"1", 3}, {"2", 3}, {"", 3}, {"7", 7}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start);
        FlexGrid grid;
        fillGrid(grid);
        ReportSheet sheet = gridTemplate(QString::fromLatin1(c.start));
        // Worked values: for start "7" this gives max(6, 8) = 8 and an expected 11 rows. For start
        // "0" it gives max(6, 4) = 6 and an expected 9 rows. The three added rows match the grid's
        // three data rows.
        const int rowsBefore = std::max(sheet.getRowCount(), c.s + 1);
        std::vector<int> steps;
        // The callback records each progress value. Three calls are expected, one count per data
        // row.
        ASSERT_TRUE(copyGridToSheet(sheet, grid, [&steps](int p) { steps.push_back(p); }));
        const int s = c.s;
        EXPECT_EQ(sheet.getColCount(), 4);
        EXPECT_EQ(sheet.colWidth(1), 100);
        EXPECT_EQ(sheet.getRowCount(), rowsBefore + 3);
        EXPECT_EQ(sheet.getCellText(s, 1), QStringLiteral("货品"));
        EXPECT_EQ(sheet.getCellText(s + 1, 3), QStringLiteral("出库"));
        EXPECT_EQ(sheet.getCellText(s + 2, 1), QStringLiteral("货品1"));
        EXPECT_EQ(sheet.getCellText(s + 4, 3), QStringLiteral("4"));   // the hidden column is skipped
        // Grid column 2 becomes sheet column 2 and keeps kind 1 with 1 decimal. Grid column 5
        // shifts left to sheet column 4 because the hidden column is skipped.
        EXPECT_EQ(sheet.cell(s + 2, 2).numberKind, 1);
        EXPECT_EQ(sheet.cell(s + 2, 2).decimals, 1);
        EXPECT_EQ(sheet.cell(s + 2, 4).numberKind, 5);
        EXPECT_EQ(sheet.cell(s + 2, 1).numberKind, 8);
        EXPECT_TRUE(sheet.cell(s, 1).font.bold);
        EXPECT_EQ(steps.size(), 3u);
        // Header merging: 货品 over both rows, 金额 likewise, 数量 across two columns of the top row.
        const std::vector<SheetRange> expected = {{s, 1, s + 1, 1}, {s, 2, s, 3}, {s, 4, s + 1, 4}};
        std::vector<SheetRange> got = sheet.merges();
        // merges() gives no order the test relies on. Sorting by first column is enough because
        // the three expected ranges start in distinct columns.
        std::sort(got.begin(), got.end(), [](const SheetRange &a, const SheetRange &b) { return a.c1 < b.c1; });
        EXPECT_EQ(got, expected);
    }
    // A grid without rows copies nothing.
    FlexGrid empty;
    // With no rows at all, the copy returns false and must leave the sheet equal to the snapshot.
    // This call passes no progress callback.
    empty.setRows(0);
    ReportSheet sheet = gridTemplate(QStringLiteral("3"));
    const ReportSheet before = sheet;
    EXPECT_FALSE(copyGridToSheet(sheet, empty));
    EXPECT_TRUE(sheet == before);
}

TEST(ReportGridCopy, MoneyIsPrintedWithItsSeparatorsAndCents)
{
    FlexGrid grid;
    grid.setCols(3);
    grid.setFixedCols(1);
    grid.setRows(3);
    grid.setFixedRows(1);
    grid.setTextMatrix(0, 1, QStringLiteral("累计折旧"));
    grid.setTextMatrix(0, 2, QStringLiteral("月数"));
    grid.setColDataType(1, 5);
    grid.setColFormat(1, QStringLiteral("#,##0.00"));
    grid.setColDataType(2, 3);
    const struct {
        const char *cell, *kept, *shown;
    } rows[] = {{"15280.4935185185", "15280.49", "15,280.49"}, {"343979.166666667", "343979.17", "343,979.17"}};
    for (int r = 0; r < 2; ++r) {
        grid.setTextMatrix(r + 1, 1, QString::fromLatin1(rows[r].cell));
        grid.setTextMatrix(r + 1, 2, QStringLiteral("51"));
    }
    // Start row 3 puts the single header row on row 3, so the two data rows are sheet rows 4 and
    // 5.
    ReportSheet sheet = gridTemplate(QStringLiteral("3"));
    ASSERT_TRUE(copyGridToSheet(sheet, grid));
    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(rows[r].cell);
        const SheetCell &cell = sheet.cell(4 + r, 1);
        EXPECT_EQ(cell.text, QString::fromLatin1(rows[r].kept));
        EXPECT_EQ(formatCellValue(cell.text, cell.numberKind, cell.decimals), QString::fromLatin1(rows[r].shown));
        // Column 2 has type 3 and no format, so "51" passes through unchanged.
        EXPECT_EQ(sheet.cell(4 + r, 2).text, QStringLiteral("51"));
    }
}

TEST(ReportOutput, APdfHoldsTheTextsPagesAndPaperOfTheReport)
{
    lwtest::TempDataDir dir;
    ReportControl rc;
    rc.setColCount(3);
    rc.setRowCount(6);
    rc.setCellText(1, 1, QStringLiteral("1"));
    rc.setCellText(1, 2, QStringLiteral("5"));
    rc.setCellText(3, 1, QStringLiteral("采购入库单"));
    // "@@Code" names a field found only in the head table, while "@GoodsName" and "@Qty" name
    // fields of the lines table bound below.
    rc.setCellText(4, 1, QStringLiteral("@@Code"));
    rc.setCellText(5, 1, QStringLiteral("@GoodsName"));
    rc.setCellText(5, 2, QStringLiteral("@Qty"));
    // A cell formula joins literal text with Page() and MaxPage(). It is expected to evaluate per
    // page to "第1页 共2页" and "第2页 共2页".
    rc.setCellText(6, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    // mergeRange takes rows first, then columns. Each of these calls spans one row across columns
    // 1 to 3.
    rc.mergeRange(3, 3, 1, 3);
    rc.mergeRange(4, 4, 1, 3);
    rc.mergeRange(6, 6, 1, 3);
    // Border kind 0 draws every edge of each cell in the range (see the border kind table in the
    // sheet tests).
    rc.setRangeBorder(5, 1, 5, 3, 0, 0, 0);
    rc.pageSetup().headerRows = 2;
    rc.pageSetup().footerRows = 1;
    // Seven detail lines at five per page need two pages: rows 1 to 5, then rows 6 and 7.
    rc.pageSetup().detailRowsPerPage = 5;
    rc.pageSetup().paper = QPageSize::A5;
    // Orientation 1 is what produces the landscape page size checked below.
    rc.pageSetup().orientation = 1;
    auto head = std::make_shared<BoundTable>();
    head->fields = {QStringLiteral("Code")};
    head->rows.push_back({QStringLiteral("CG20260001")});
    auto lines = std::make_shared<BoundTable>();
    lines->fields = {QStringLiteral("GoodsName"), QStringLiteral("Qty")};
    for (int i = 1; i <= 7; ++i)
        lines->rows.push_back({QStringLiteral("螺丝%1").arg(i), double(i)});
    rc.bindTables(head, lines);
    // Pages are counted, and the formulas and bound fields are filled, only by this call.
    // pageCount and exportPdf rely on it having run.
    rc.calculateReport();
    ASSERT_EQ(rc.pageCount(), 2);

    const QString pdf = dir.file(QStringLiteral("bill.pdf"));
    ASSERT_TRUE(rc.exportPdf(pdf)) << rc.outputError().toStdString();
    const QString info = popplerRun(QStringLiteral("pdfinfo"), {pdf});
    // The \b keeps a count such as 20 from matching.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    // A5 landscape: 595 x 420 points
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595(\\.\\d+)? x (419|420)"))))
        << info.toStdString();
    // "-layout" keeps each line's columns together, and "-" sends the text to standard output
    // instead of a file.
    const QString text = popplerRun(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The title and the head table code repeat in the header rows of each page, hence exactly two
    // of each.
    EXPECT_EQ(text.count(QStringLiteral("采购入库单")), 2) << text.toStdString() << info.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("CG20260001")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("螺丝7")));
    EXPECT_TRUE(text.contains(QStringLiteral("第1页 共2页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第2页 共2页")));

    // An unwritable path is reported and leaves nothing behind.
    const QString bad = dir.file(QStringLiteral("missing/folder/x.pdf"));
    EXPECT_FALSE(rc.exportPdf(bad));
    EXPECT_FALSE(rc.outputError().isEmpty());
    EXPECT_FALSE(QFile::exists(bad));
}

TEST(ReportOutput, APrintJobGoesToThePrinterItNamesOnly)
{
    // A PDF-format printer stands in for a real one: the job's own printer object carries the target,
    // and the page range limits what is drawn.
    lwtest::TempDataDir dir;
    ReportControl rc;
    // Rows 1 and 2 stay empty. Text starts at row 3, so page 1 holds rows 3 to 12.
    rc.setRowCount(40);
    for (int r = 3; r <= 40; ++r)
        rc.setCellText(r, 1, QStringLiteral("行%1").arg(r));
    rc.setRowHeight(3, 40, 100);
    rc.calculateReport();
    // More than three pages makes the range 2 to 3 a strict middle part of the report.
    ASSERT_GT(rc.pageCount(), 3);
    QPrinter printer(QPrinter::HighResolution);
    // The PDF output format writes the job to the file named by this printer object, which lets
    // the pages be read back.
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString out = dir.file(QStringLiteral("job.pdf"));
    printer.setOutputFileName(out);
    // Page numbers here count from 1, as the rows expected below show.
    ASSERT_TRUE(rc.printReport(printer, 2, 3)) << rc.outputError().toStdString();
    const QString info = popplerRun(QStringLiteral("pdfinfo"), {out});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    const QString text = popplerRun(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    // ten rows of 100 pixels a page: pages 2 and 3 hold rows 13 to 32
    EXPECT_TRUE(text.contains(QStringLiteral("行13")));
    EXPECT_TRUE(text.contains(QStringLiteral("行32")));
    EXPECT_FALSE(text.contains(QStringLiteral("行12")));
    EXPECT_FALSE(text.contains(QStringLiteral("行33")));
}

TEST(ReportOutput, Code128EncodesWithItsCheckSymbol)
{
    // Every symbol is 11 modules wide, the stop 13; a start, the data, a check symbol and the stop.
    struct Case {
        const char *text;
        int symbols;   // start + data + check
    };
    // "123456" packs digit pairs into three data symbols, giving 1 + 3 + 1 = 5 symbols. "12345"
    // instead takes five data symbols, giving 7. An empty text gives no modules at all.
    const Case cases[] = {{"ABC-1", 7}, {"123456", 5}, {"12345", 7}, {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<int> m = code128Modules(QString::fromLatin1(c.text));
        if (!c.symbols) {
            EXPECT_TRUE(m.empty());
            continue;
        }
        int width = 0;
        for (int w : m)
            width += w;
        // For example, 7 symbols give 7 * 11 + 13 = 90 modules of width.
        EXPECT_EQ(width, c.symbols * 11 + 13);
        // Each symbol has 6 bar and space widths, and the stop has 7. For example, 7 symbols give
        // 49 entries.
        EXPECT_EQ(m.size(), size_t(c.symbols * 6 + 7));
    }
    // "PJJ123C" in set B: (104 + 48*1 + 42*2 + 42*3 + 17*4 + 18*5 + 19*6 + 35*7) mod 103 = 55, whose
    // pattern precedes the stop.
    const std::vector<int> m = code128Modules(QStringLiteral("PJJ123C"));
    // Nine symbols: the start, seven characters and the check.
    ASSERT_EQ(m.size(), size_t(9 * 6 + 7));
    QString check;
    // Entries 48 to 53 are the ninth symbol, which is the check just before the stop.
    for (int i = 8 * 6; i < 9 * 6; ++i)
        check += QString::number(m[size_t(i)]);
    EXPECT_EQ(check, QStringLiteral("311321"));
    // Characters outside the code's range make the whole result empty.
    EXPECT_TRUE(code128Modules(QStringLiteral("中文")).empty());
}

TEST(ReportOutput, ThePainterDrawsTextBordersAndMergesOnAnImage)
{
    ReportControl rc;
    rc.setColCount(2);
    rc.setRowCount(4);
    rc.pageSetup().templateOption = false;
    // With zero margins, cell positions map straight onto image pixels from the origin.
    rc.pageSetup().marginLeft = rc.pageSetup().marginTop = 0;
    rc.setCellText(1, 1, QStringLiteral("标题"));
    rc.mergeRange(1, 1, 1, 2);
    // Style 2 in colour 0x0000ff, which is red, with kind 1, which frames only the outer edge of
    // rows 1 to 2 and columns 1 to 2.
    rc.setRangeBorder(1, 1, 2, 2, 2, 0x0000ff, 1);
    rc.cellRef(2, 2)->backColor = qRgb(0, 255, 0);
    rc.calculateReport();
    QImage img(800, 1200, QImage::Format_RGB32);
    // 3780 dots per metre is about 96 dots per inch. paintPage receives these as its scale.
    img.setDotsPerMeterX(3780);
    img.setDotsPerMeterY(3780);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        rc.paintPage(p, 0, img.logicalDpiX(), img.logicalDpiY());
    }
    // the thick red frame on the top edge, the green cell, and no border inside the merged title
    EXPECT_EQ(QColor(img.pixel(30, 1)).red(), 255);
    // This pixel lies inside cell (2,2), past the first column and first row.
    EXPECT_EQ(img.pixel(72 + 30, 22 + 10), qRgb(0, 255, 0));
    // On the boundary between columns 1 and 2 within the merged title, the pixel stays white
    // because a merge draws no inner border.
    EXPECT_EQ(img.pixel(72, 5), qRgb(255, 255, 255));
}

// Texts longer than their cell: run on over free neighbours by their alignment; a wrapping cell whose
// lines fit stays wrapped, one whose lines would be cut is shown on one line.
TEST(ReportOutput, LongTextsRunOnOverFreeNeighboursAndWrapOnlyWhereTheLinesFit)
{
    const QString longText = QStringLiteral("一二三四五六七八九十");
    struct Case {
        const char *what;
        int height;
        int col;
        int hAlign;
        bool wrap;
        // A single space counts as occupying the neighbour, which stops the run-on even though it
        // draws no ink.
        const char *neighbour;   // text of column 2 ("" free)
        QString text;
        bool inkInColumn2;
    };
    const Case cases[] = {
        {"left-aligned runs right", 22, 1, 1, false, "", longText, true},
        {"right-aligned runs left", 22, 4, 3, false, "", longText, true},
        {"a neighbour stops it", 22, 1, 1, false, " ", longText, false},
        {"wrapped lines that fit stay in the cell", 120, 1, 1, true, "", QStringLiteral("一二三四五六"), false},
        {"wrapped lines that would be cut become one line", 22, 1, 1, true, "", longText, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportControl rc;
        rc.setColCount(4);
        rc.setRowCount(1);
        // Each column is 40 pixels wide at this scale, so column 2 spans roughly x 40 to 80. The
        // probe below keeps clear of its edges.
        rc.setColWidth(1, 4, 40);
        rc.setRowHeight(1, 1, c.height);
        rc.pageSetup().templateOption = false;
        rc.pageSetup().marginLeft = rc.pageSetup().marginTop = 0;
        rc.setCellText(1, c.col, c.text);
        rc.cellRef(1, c.col)->hAlign = c.hAlign;
        rc.cellRef(1, c.col)->wrap = c.wrap;
        // This runs after the case's own cell. Every case uses column 1 or 4, so column 2 is set
        // only as the neighbour.
        rc.setCellText(1, 2, QString::fromUtf8(c.neighbour));
        rc.calculateReport();
        QImage img(400, 240, QImage::Format_RGB32);
        img.setDotsPerMeterX(3780);
        img.setDotsPerMeterY(3780);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            rc.paintPage(p, 0, img.logicalDpiX(), img.logicalDpiY());
        }
        bool ink = false;
        for (int x = 44; x < 76 && !ink; ++x)
            for (int y = 1; y < c.height - 1 && !ink; ++y)
                ink = img.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_EQ(ink, c.inkInColumn2);
        // The right-aligned text sits in column 4, which ends near x 160. The white strip from 162
        // shows that it spills only leftwards.
        if (c.hAlign == 3) {   // nothing runs past the right edge of its own cell
            for (int x = 162; x < 200; ++x)
                EXPECT_EQ(img.pixel(x, c.height / 2), qRgb(255, 255, 255)) << x;
        }
    }
}

// The goods catalogue's batch print: the shipped template with the item and its batches, read back from the PDF.
TEST(ReportOutput, TheBatchPrintOfTheGoodsCatalogueListsTheBatchCodes)
{
    lwtest::TempDataDir dir;
    ReportControl rc;
    // Opening a template reports through lastError, while exportPdf reports through outputError.
    ASSERT_TRUE(rc.openTemplateFile(lwtest::sourceDir() + QStringLiteral("/data/report/仓库管理/批号信息.tab"))) << rc.lastError().toStdString();
    auto item = std::make_shared<BoundTable>();
    item->fields = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("XHType"), QStringLiteral("Unit")};
    item->rows.push_back({QStringLiteral("0203"), QStringLiteral("润滑油"), QStringLiteral("4L"), QStringLiteral("个")});
    auto batches = std::make_shared<BoundTable>();
    batches->fields = {QStringLiteral("CKName"), QStringLiteral("PiHao"), QStringLiteral("Amount"), QStringLiteral("BuildDate"),
                       QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    batches->rows.push_back({QStringLiteral("主仓库"), QStringLiteral("PH20260301"), 12.0, QStringLiteral("2026-02-20"),
                             QStringLiteral("2026-03-01"), QStringLiteral("2028-02-19")});
    batches->rows.push_back({QStringLiteral("主仓库"), QStringLiteral("PH20260415"), 8.0, QStringLiteral("2026-04-02"),
                             QStringLiteral("2026-04-15"), QStringLiteral("2028-04-01")});
    // The first table feeds the single item fields and the second the repeated batch rows, in the
    // same order as bindTables in the first PDF test.
    rc.bindTables(item, batches);
    rc.setParameters({{QStringLiteral("l_corpname"), QStringLiteral("示范公司")}});
    rc.calculateReport();
    const QString pdf = dir.file(QStringLiteral("batches.pdf"));
    ASSERT_TRUE(rc.exportPdf(pdf)) << rc.outputError().toStdString();
    const QString text = popplerRun(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char *want : {"批号信息", "润滑油", "PH20260301", "PH20260415", "2028-02-19"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(want))) << want << "\n" << text.toStdString();
}
