// Excel export of a filled report, read back independently of the writer: the .xlsx package opened with
// minizip and its parts read with QXmlStreamReader.
#include "platform/print/ReportControl.h"
#include "platform/print/ReportExcel.h"

#include "TempDataDir.h"

#include <QFile>
#include <QMap>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// Returns the uncompressed bytes of one part of the .xlsx package. It returns an empty array when
// the package cannot be opened or the part is absent. The readers below then parse empty XML,
// which leaves the book's fields empty instead of failing.
QByteArray excelZipPart(const QString &zip, const char *name)
{
    unzFile z = unzOpen(QFile::encodeName(zip).constData());
    if (!z)
        return {};
    QByteArray out;
    // Bytes are read only when the part is both found and opened. The loop ends on 0 at the end of
    // the part or on a negative error code, and keeps what was read up to then.
    if (unzLocateFile(z, name, 0) == UNZ_OK && unzOpenCurrentFile(z) == UNZ_OK) {
        char buf[8192];
        int n = 0;
        while ((n = unzReadCurrentFile(z, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(z);
    }
    unzClose(z);
    return out;
}

// Holds the parts of the workbook the tests check. The per-cell maps are keyed by a reference such
// as "B3", and they are filled from the first worksheet only.
struct ExcelBook {
    QMap<QString, QString> values;      // "B3" -> value as written (numbers as their text)
    QMap<QString, QString> types;       // "B3" -> the cell's t attribute ("" for a number)
    QMap<QString, int> styles;          // "B3" -> style index
    // The ref attribute of each mergeCell, such as "A1:C1", in document order.
    QStringList merges;
    // The width of each col element in document order, so index 0 is the first col element
    // written.
    QList<double> colWidths;
    QStringList numFormats;             // formatCode of the custom number formats
    // Indexed by a cell's style number. Each entry holds the xf's borderId and numFmtId as text.
    QList<QStringList> cellXfBorders;   // per style: border id, numFmtId
    // Taken from the count attribute of the borders element, not from counting its children.
    int borders = 0;
    // Written as "paper=<paperSize> <orientation>", for example "paper=9 landscape".
    QString pageSetup;
};

// Reads the shared strings first, because a sheet cell with t="s" stores only an index into that
// list. The sheet and then the styles follow.
ExcelBook readExcel(const QString &path)
{
    ExcelBook b;
    QStringList shared;
    {
        QXmlStreamReader x(excelZipPart(path, "xl/sharedStrings.xml"));
        QString cur;
        // A si may hold several t runs, which are joined into one string. A t outside a si is
        // ignored.
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                cur.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                cur += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                // The position in this list is the index that sheet cells refer to.
                shared << cur;
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(excelZipPart(path, "xl/worksheets/sheet1.xml"));
        // ref and type outlive one element, so each v is credited to the last c seen before it.
        QString ref, type;
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            if (x.name() == QLatin1String("c")) {
                ref = a.value(QStringLiteral("r")).toString();
                type = a.value(QStringLiteral("t")).toString();
                // A cell without a t attribute gets an empty type, which is how numbers are
                // recognised.
                b.types[ref] = type;
                // A missing s reads as 0, the first entry of cellXfs.
                b.styles[ref] = a.value(QStringLiteral("s")).toInt();
            } else if (x.name() == QLatin1String("v")) {
                const QString v = x.readElementText();
                // An index past the end of the list gives an empty string through
                // QStringList::value.
                b.values[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (x.name() == QLatin1String("mergeCell")) {
                b.merges << a.value(QStringLiteral("ref")).toString();
            } else if (x.name() == QLatin1String("col")) {
                b.colWidths << a.value(QStringLiteral("width")).toDouble();
            } else if (x.name() == QLatin1String("pageSetup")) {
                b.pageSetup = QStringLiteral("paper=%1 %2")
                                  .arg(a.value(QStringLiteral("paperSize")).toString(),
                                       a.value(QStringLiteral("orientation")).toString());
            }
        }
    }
    {
        QXmlStreamReader x(excelZipPart(path, "xl/styles.xml"));
        // xf elements also appear under cellStyleXfs. Only those inside cellXfs line up with the s
        // index of a cell.
        bool inCellXfs = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto a = x.attributes();
                if (x.name() == QLatin1String("numFmt"))
                    b.numFormats << a.value(QStringLiteral("formatCode")).toString();
                else if (x.name() == QLatin1String("borders"))
                    b.borders = a.value(QStringLiteral("count")).toInt();
                else if (x.name() == QLatin1String("cellXfs"))
                    inCellXfs = true;
                else if (x.name() == QLatin1String("xf") && inCellXfs)
                    b.cellXfBorders << QStringList{a.value(QStringLiteral("borderId")).toString(),
                                                   a.value(QStringLiteral("numFmtId")).toString()};
            } else if (x.isEndElement() && x.name() == QLatin1String("cellXfs")) {
                inCellXfs = false;
            }
        }
    }
    return b;
}

} // namespace

// Each case pairs a display kind and a decimal count with the Excel format code expected for it.
// For example, kind 5 with 2 decimals gives "#,##0.00" and kind 4 with 0 gives "0%". Kind 0 yields
// an empty code even with 3 decimals, so no custom format is written for it.
TEST(ReportExcel, NumberFormatsOfTheDisplayKinds)
{
    struct Case {
        int kind, decimals;
        const char *format;
    };
    const Case cases[] = {{1, 0, "0"},       {1, 2, "0.00"},  {5, 2, "#,##0.00"}, {5, 0, "#,##0"},
                          {4, 2, "0.00%"},  {4, 0, "0%"},     {8, 0, "@"},        {0, 3, ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(excelNumberFormat(c.kind, c.decimals), QString::fromLatin1(c.format));
    }
}

TEST(ReportExcel, AFilledReportBecomesAWorkbookWithValuesMergesWidthsAndStyles)
{
    // Builds a three-column template. Row 1 is the code row, row 3 a bold merged title, row 4 the
    // detail, row 5 the total and row 6 a footer. Row 3 is the one header row, and row 6 is the
    // one footer row.
    lwtest::TempDataDir dir;
    ReportControl rc;
    rc.setColCount(3);
    rc.setRowCount(6);
    // The code "0" binds one record set with no padding, and the code rows are not exported, so
    // the title lands in A1.
    rc.setCellText(1, 1, QStringLiteral("0"));
    rc.setCellText(3, 1, QStringLiteral("入库明细"));
    // The title is merged across the three columns, and the export has to repeat that merge on
    // every page: A1:C1 and A5:C5.
    rc.mergeRange(3, 3, 1, 3);
    rc.setCellText(4, 1, QStringLiteral("@Name"));
    rc.setCellText(4, 2, QStringLiteral("@Amount"));
    rc.setCellText(4, 3, QStringLiteral("@Code"));
    // Column 2 of the detail row gets kind 5 with 2 decimals, whose format "#,##0.00" must appear
    // among the custom number formats.
    rc.setCellNumberFormat(4, 2, 4, 2, 5, 2);
    // Kind 8 maps to "@", which keeps the code "007" a text cell with its leading zeros.
    rc.setCellNumberFormat(4, 3, 4, 3, 8, 0);
    rc.setCellText(5, 1, QStringLiteral("合计"));
    // The sum runs to the end of the detail zone: 1234.5 + 2.25 + 10 = 1246.75, expected in B7.
    rc.setCellText(5, 2, QStringLiteral("=Sum(B4:B0)"));
    rc.setCellText(6, 1, QStringLiteral("=\"第\"&Page()&\"页\""));
    rc.setRangeBorder(4, 1, 4, 3, 1, 0, 0);
    // A column width of 120 pixels is expected as about (120 - 5) / 7 ≈ 16.4 Excel width units.
    rc.setColWidth(1, 1, 120);
    rc.cellRef(3, 1)->font.bold = true;
    rc.pageSetup().footerRows = 1;
    rc.pageSetup().headerRows = 1;
    // With 2 detail rows a page, the three records split 2 and 1 over two pages, each with its own
    // title and footer.
    rc.pageSetup().detailRowsPerPage = 2;
    // A4 is written as paperSize 9, and orientation 1 as "landscape".
    rc.pageSetup().paper = QPageSize::A4;
    rc.pageSetup().orientation = 1;
    auto lines = std::make_shared<BoundTable>();
    lines->fields = {QStringLiteral("Name"), QStringLiteral("Amount"), QStringLiteral("Code")};
    lines->rows.push_back({QStringLiteral("甲"), 1234.5, QStringLiteral("007")});
    lines->rows.push_back({QStringLiteral("乙"), 2.25, QStringLiteral("008")});
    lines->rows.push_back({QStringLiteral("丙"), 10.0, QStringLiteral("009")});
    // No main record set is given, so only the detail table is bound.
    rc.bindTables(nullptr, lines);
    rc.calculateReport();
    ASSERT_EQ(rc.pageCount(), 2);

    const QString path = dir.file(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(rc.exportExcelFile(path)) << rc.outputError().toStdString();
    const ExcelBook b = readExcel(path);
    // page 1: title, 甲, 乙, footer; page 2: title, 丙, total, footer
    EXPECT_EQ(b.values.value(QStringLiteral("A1")), QStringLiteral("入库明细"));
    EXPECT_EQ(b.values.value(QStringLiteral("A2")), QStringLiteral("甲"));
    // The value is written as plain number text. The thousands grouping comes from the style, not
    // from the stored value.
    EXPECT_EQ(b.values.value(QStringLiteral("B2")), QStringLiteral("1234.5"));
    EXPECT_EQ(b.types.value(QStringLiteral("B2")), QString());          // a number, not a text
    EXPECT_EQ(b.values.value(QStringLiteral("C2")), QStringLiteral("007"));
    EXPECT_EQ(b.types.value(QStringLiteral("C2")), QStringLiteral("s")); // formatted as text stays text
    EXPECT_EQ(b.values.value(QStringLiteral("A4")), QStringLiteral("第1页"));
    EXPECT_EQ(b.values.value(QStringLiteral("A5")), QStringLiteral("入库明细"));
    EXPECT_EQ(b.values.value(QStringLiteral("A6")), QStringLiteral("丙"));
    EXPECT_EQ(b.values.value(QStringLiteral("B7")), QStringLiteral("1246.75"));
    EXPECT_EQ(b.values.value(QStringLiteral("A8")), QStringLiteral("第2页"));
    EXPECT_TRUE(b.merges.contains(QStringLiteral("A1:C1")));
    EXPECT_TRUE(b.merges.contains(QStringLiteral("A5:C5")));
    ASSERT_GE(b.colWidths.size(), 1);
    // Gives the check a tolerance of one unit because the writer's exact pixel conversion is not
    // fixed here.
    EXPECT_NEAR(b.colWidths[0], (120 - 5) / 7.0, 1.0);
    EXPECT_TRUE(b.numFormats.contains(QStringLiteral("#,##0.00")));
    EXPECT_GE(b.borders, 2);   // the default one and the detail row's medium lines
    // B2 is a detail cell, so its style must carry a border other than the default border 0.
    const int s = b.styles.value(QStringLiteral("B2"));
    ASSERT_LT(s, b.cellXfBorders.size());
    EXPECT_NE(b.cellXfBorders[s][0], QStringLiteral("0"));
    EXPECT_EQ(b.pageSetup, QStringLiteral("paper=9 landscape"));

    // An existing file stays as it was when the export cannot be written.
    const QString blocked = dir.file(QStringLiteral("no/folder/out.xlsx"));
    EXPECT_FALSE(rc.exportExcelFile(blocked));
    EXPECT_FALSE(rc.outputError().isEmpty());
}

// A value of a text column that looks like a number keeps what the user sees: codes keep their leading
// zeros and long digit strings their last digits; real numbers are written as numbers.
TEST(ReportExcel, CodesStayTextsAndNumbersStayNumbers)
{
    const struct {
        const char *value;
        bool number;
        const char *written;
    } cases[] = {
        {"0201", false, "0201"},
        {"-007", false, "-007"},
        {"6901234567890123", false, "6901234567890123"},
        {"12.5", true, "12.5"},
        {"-0.5", true, "-0.5"},
        {".25", true, "0.25"},
        {"0", true, "0"},
        {"1e3", true, "1000"},
        {"+5", true, "5"},
        {" 42 ", true, "42"},
        {"12abc", false, "12abc"},
        {"inf", false, "inf"},
        {"1,000", false, "1,000"},
        {"轴承", false, "轴承"},
    };
    // The template has one column, with the code "0" in row 1 and the field in row 3. There are no
    // header or footer rows, so every record takes one exported row starting at A1.
    lwtest::TempDataDir dir;
    ReportControl rc;
    rc.setColCount(1);
    rc.setRowCount(3);
    rc.setCellText(1, 1, QStringLiteral("0"));
    rc.setCellText(3, 1, QStringLiteral("@Code"));
    auto lines = std::make_shared<BoundTable>();
    lines->fields = {QStringLiteral("Code")};
    for (const auto &c : cases)
        lines->rows.push_back({QString::fromUtf8(c.value)});
    rc.bindTables(nullptr, lines);
    rc.calculateReport();
    const QString path = dir.file(QStringLiteral("codes.xlsx"));
    ASSERT_TRUE(rc.exportExcelFile(path)) << rc.outputError().toStdString();
    const ExcelBook b = readExcel(path);
    // Starts at 1 because the code rows are not exported and the records follow in case order.
    int row = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const QString ref = QStringLiteral("A%1").arg(row++);
        EXPECT_EQ(b.values.value(ref), QString::fromUtf8(c.written));
        EXPECT_EQ(b.types.value(ref), c.number ? QString() : QStringLiteral("s"));
    }
}
