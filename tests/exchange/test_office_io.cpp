// The office layer's workbooks: what the writer (libxlsxwriter) writes, the reader (minizip and
// QXmlStreamReader) reads back: several sheets, hidden rows, defined names, merges, widths, more than 26
// columns, Chinese text, numbers and dates; a package written by hand (shared strings with phonetic runs,
// inline strings, date styles, cells without references, gaps); .xls sheet lists; and files that are not
// workbooks (plain text, a truncated package, an encrypted workbook's OLE container, an empty file).
#include "BuildPaths.h"
#include "TempDataDir.h"

#include "exchange/ImpPreview.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/office/XlsFormulaCache.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/office/XlsxStreamWriter.h"
#include "platform/office/XlsxWriter.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <zip.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

namespace {

using namespace lwoffice;

// Writes a zip package of the given parts, by hand (no workbook library involved).
bool writePackage(const QString &path, const QList<QPair<QString, QByteArray>> &parts)
{
    // Parts go into the archive in list order, each deflated at level 6 with a zeroed
    // zip_fileinfo, so the entries carry no date or attributes; the XML is stored exactly as
    // given.
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z)
        return false;
    for (const auto &[name, data] : parts) {
        zip_fileinfo info = {};
        // The first entry that cannot be opened makes the whole call return false. A short write
        // from zipWriteInFileInZip is not checked, so only the final zipClose result decides
        // success after that.
        if (zipOpenNewFileInZip64(z, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6, 0) != ZIP_OK)
            return false;
        zipWriteInFileInZip(z, data.constData(), unsigned(data.size()));
        zipCloseFileInZip(z);
    }
    return zipClose(z, nullptr) == ZIP_OK;
}

QList<QPair<QString, QByteArray>> handMadeParts()
{
    // A two-sheet package whose parts test the reader's edge cases. One relationship target is
    // absolute ("/xl/..."). One shared string is split into runs with a phonetic rPh run, and
    // another keeps its spaces through xml:space. Some cells have no r attribute, row 3 is missing
    // entirely, and the styles map index 1 to built-in format 14, index 2 to a custom
    // date-and-time code and index 3 to a custom number code with a currency suffix.
    return {
        {QStringLiteral("[Content_Types].xml"), QByteArray("<?xml version=\"1.0\"?><Types/>")},
        {QStringLiteral("_rels/.rels"),
         QByteArray("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                    "Target=\"xl/workbook.xml\"/></Relationships>")},
        {QStringLiteral("xl/workbook.xml"),
         QByteArray("<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                    "<sheet name=\"资产\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"空\" sheetId=\"2\" r:id=\"rId2\" state=\"hidden\"/>"
                    "</sheets><definedNames><definedName name=\"Total\">'资产'!$C$3</definedName></definedNames></workbook>")},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         QByteArray("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                    "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
                    "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                    "<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                    "</Relationships>")},
        {QStringLiteral("xl/sharedStrings.xml"),
         QByteArray("<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<si><t>编码</t></si><si><r><t>名</t></r><r><t>称</t></r><rPh sb=\"0\" eb=\"1\"><t>ミョウ</t></rPh></si>"
                    "<si><t xml:space=\"preserve\"> 桌子 </t></si></sst>")},
        {QStringLiteral("xl/styles.xml"),
         QByteArray("<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<numFmts><numFmt numFmtId=\"164\" formatCode=\"yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;\"/>"
                    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot;元&quot;\"/></numFmts>"
                    "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/></cellXfs>"
                    "</styleSheet>")},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                    "<cols><col min=\"2\" max=\"3\" width=\"20\" customWidth=\"1\"/></cols><sheetData>"
                    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c><c r=\"C1\" t=\"inlineStr\"><is><t>日期</t></is></c></row>"
                    "<row r=\"2\" hidden=\"1\" ht=\"30\" customHeight=\"1\"><c t=\"n\"><v>7</v></c><c t=\"s\"><v>2</v></c><c s=\"1\"><v>45322</v></c></row>"
                    "<row r=\"4\"><c r=\"A4\" t=\"str\"><v>A-9</v></c><c r=\"C4\" s=\"2\"><v>45323.5</v></c><c r=\"D4\" s=\"3\"><v>12.5</v></c>"
                    "<c r=\"E4\" t=\"b\"><v>1</v></c><c r=\"F4\" t=\"e\"><v>#N/A</v></c></row>"
                    "</sheetData><mergeCells count=\"1\"><mergeCell ref=\"A1:B1\"/></mergeCells></worksheet>")},
        {QStringLiteral("xl/worksheets/sheet2.xml"),
         QByteArray("<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/></worksheet>")},
    };
}

TEST(OfficeIo, AHandMadePackageReadsAsExcelShowsIt)
{
    // TempDataDir gives the test its own folder, so the files written here do not meet those of
    // other tests.
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("hand.xlsx"));
    ASSERT_TRUE(writePackage(path, handMadeParts()));
    XlsxReader r;
    QString why;
    // On failure, open fills why, and the assertion prints it.
    ASSERT_TRUE(r.open(path, &why)) << why.toStdString();
    ASSERT_EQ(r.sheets().size(), 2u);
    EXPECT_EQ(r.sheets()[0].name, QStringLiteral("资产"));
    // The relationship names "/xl/worksheets/sheet2.xml" with a leading slash, and the reader must
    // report it as the package-relative "xl/worksheets/sheet2.xml".
    EXPECT_EQ(r.sheets()[1].part, QStringLiteral("xl/worksheets/sheet2.xml"));
    EXPECT_TRUE(r.sheets()[1].hidden);
    ASSERT_EQ(r.names().size(), 1u);
    // The defined name's reference comes back as raw text, quotes and dollar signs included.
    EXPECT_EQ(r.names()[0].ref, QStringLiteral("'资产'!$C$3"));
    QList<QPair<int, QVariantList>> rows;
    XlsxSheetLook look;
    // The callback gets the zero-based row index and that row's values. Row 3 of the package has
    // no row element, so it never reaches the callback.
    ASSERT_TRUE(r.readSheet(0, [&rows](int row, const QVariantList &v) {
        rows.append({row, v});
        return true;
    }, &look, &why)) << why.toStdString();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].first, 0);
    // Shared string 1 joins its runs "名" and "称" into "名称" and drops the phonetic text.
    EXPECT_EQ(rows[0].second, QVariantList({QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("日期")}));
    EXPECT_EQ(rows[1].first, 1);
    // The cells of this row have no r attribute, so they land in columns A, B and C in document
    // order. Style 1 (format 14) turns serial 45322 into a date: serial 45292 is 2024-01-01, and
    // 30 days later gives "2024-01-31".
    EXPECT_EQ(rows[1].second, QVariantList({7.0, QStringLiteral(" 桌子 "), QStringLiteral("2024-01-31")}));
    EXPECT_EQ(rows[2].first, 3);
    // Column B is absent and comes back as a null QVariant. Serial 45323.5 under the custom date
    // code keeps its half day as "12:00:00". Style 3's currency format leaves 12.5 a number, a
    // boolean 1 reads as "TRUE" and the error cell keeps its text.
    EXPECT_EQ(rows[2].second, QVariantList({QStringLiteral("A-9"), QVariant(), QStringLiteral("2024-02-01 12:00:00"), 12.5,
                                            QStringLiteral("TRUE"), QStringLiteral("#N/A")}));
    // The sheet look spans the used range: four rows (1 to 4, the gap counted) and six columns (A
    // to F).
    EXPECT_EQ(look.rows, 4);
    EXPECT_EQ(look.cols, 6);
    EXPECT_EQ(look.hiddenRows, std::vector<int>({1}));
    ASSERT_EQ(look.merges.size(), 1u);
    // The merge A1:B1 is stored zero-based, so its last column is 1.
    EXPECT_EQ(look.merges[0].c2, 1);
    ASSERT_GE(look.colWidthsPx.size(), 3u);
    // Columns B and C carry width 20, which the reader turns into 140 pixels.
    EXPECT_DOUBLE_EQ(look.colWidthsPx[1], 140.0);
    // Row 2's custom height of 30 points gives 40 pixels, since one point is 4/3 of a pixel at 96
    // dpi.
    EXPECT_DOUBLE_EQ(look.rowHeightsPx[1], 40.0);
    QList<QStringList> texts;
    // The text reader keeps the gap: row index 2 is an empty list, so there are four lists for
    // three written rows.
    ASSERT_TRUE(readXlsxSheetTexts(path, 0, &texts, &why));
    ASSERT_EQ(texts.size(), 4);
    EXPECT_TRUE(texts[2].isEmpty());
    // The text of D4 is the plain number "12.5", not the value formatted by its "0.00元" code.
    EXPECT_EQ(texts[3].value(3), QStringLiteral("12.5"));
}

TEST(OfficeIo, AWorkbookOfSeveralSheetsComesBackAsWritten)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("book.xlsx"));
    XlsxBook book;
    XlsxSheet a;
    a.name = QStringLiteral("资产列表");
    // Thirty header cells run from A to AD, past the single-letter columns. The last field of each
    // cell is -1 in every cell here.
    for (int c = 0; c < 30; ++c)
        a.cells.push_back({0, c, QVariant(QStringLiteral("列%1").arg(c + 1)), -1});
    a.cells.push_back({1, 0, QVariant(12.5), -1});
    a.cells.push_back({1, 29, QVariant(QStringLiteral("第三十列")), -1});
    a.cells.push_back({2, 27, QVariant(-3.0), -1});
    // The merge covers rows 3 to 4 and columns 0 to 2, zero-based.
    a.merges.push_back({3, 0, 4, 2});
    a.hiddenRows = {2, 5};
    a.colWidthsPx = {100, 64, 64};
    XlsxSheet b;
    b.name = QStringLiteral("Sheet2");
    b.cells.push_back({0, 0, QVariant(QStringLiteral("b")), -1});
    book.sheets = {a, b};
    // The third field scopes a name: -1 makes "Total" global, and 1 ties "Local" to the second
    // sheet.
    book.names = {{QStringLiteral("Total"), QStringLiteral("'资产列表'!$B$2"), -1},
                  {QStringLiteral("Local"), QStringLiteral("Sheet2!$A$1"), 1}};
    QString why;
    ASSERT_TRUE(writeXlsxBook(path, book, &why)) << why.toStdString();
    XlsxBook back;
    ASSERT_TRUE(readXlsxBook(path, &back, &why)) << why.toStdString();
    ASSERT_EQ(back.sheets.size(), 2u);
    EXPECT_EQ(back.sheets[0].name, QStringLiteral("资产列表"));
    // The lambda does a linear search of the cell list and gives a null QVariant for a cell that
    // was not written.
    auto cell = [](const XlsxSheet &s, int r, int c) {
        for (const XlsxCell &x : s.cells)
            if (x.row == r && x.col == c)
                return x.value;
        return QVariant();
    };
    // Index 26 is the first column past Z.
    EXPECT_EQ(cell(back.sheets[0], 0, 26), QVariant(QStringLiteral("列27")));   // column AA
    EXPECT_EQ(cell(back.sheets[0], 1, 0), QVariant(12.5));
    EXPECT_EQ(cell(back.sheets[0], 1, 29), QVariant(QStringLiteral("第三十列")));
    EXPECT_EQ(cell(back.sheets[0], 2, 27), QVariant(-3.0));
    EXPECT_EQ(back.sheets[0].hiddenRows, std::vector<int>({2, 5}));
    ASSERT_EQ(back.sheets[0].merges.size(), 1u);
    EXPECT_EQ(back.sheets[0].merges[0].r2, 4);
    EXPECT_EQ(back.sheets[0].merges[0].c2, 2);
    // Widths pass through the file's own unit, so 100 pixels may come back off by up to one pixel.
    EXPECT_NEAR(back.sheets[0].colWidthsPx[0], 100, 1);
    ASSERT_EQ(back.names.size(), 2u);
    // The loop does not depend on the order in which names come back, only on their name.
    for (const XlsxDefinedName &n : back.names) {
        if (n.name == QLatin1String("Local")) {
            EXPECT_EQ(n.sheet, 1);
            EXPECT_EQ(n.ref, QStringLiteral("Sheet2!$A$1"));
        } else {
            EXPECT_EQ(n.name, QStringLiteral("Total"));
            EXPECT_EQ(n.sheet, -1);
            EXPECT_EQ(n.ref, QStringLiteral("'资产列表'!$B$2"));
        }
    }
    // Writing the model read back gives the same values again.
    const QString again = dir.file(QStringLiteral("again.xlsx"));
    ASSERT_TRUE(writeXlsxBook(again, back, &why)) << why.toStdString();
    XlsxBook third;
    ASSERT_TRUE(readXlsxBook(again, &third, &why));
    // A second write and read keeps the cell count and the hidden rows, so reading and writing do
    // not drift apart.
    EXPECT_EQ(third.sheets[0].cells.size(), back.sheets[0].cells.size());
    EXPECT_EQ(third.sheets[0].hiddenRows, back.sheets[0].hiddenRows);
    // Sheet names must be unique.
    XlsxBook twice;
    // Two copies of sheet b share the name "Sheet2", and the writer must refuse the book.
    twice.sheets = {b, b};
    EXPECT_FALSE(writeXlsxBook(dir.file(QStringLiteral("twice.xlsx")), twice, &why));
}

TEST(OfficeIo, ColumnLettersGoBeyondZ)
{
    struct Case {
        int col;
        const char *letters;
    } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {27, "AB"}, {51, "AZ"}, {52, "BA"}, {701, "ZZ"}, {702, "AAA"}, {16383, "XFD"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.letters);
        EXPECT_EQ(xlsxColumnLetters(c.col), QString::fromLatin1(c.letters));
        EXPECT_EQ(xlsxColumnOfLetters(QString::fromLatin1(c.letters)), c.col);
        // Lowercase letters must give the same column.
        EXPECT_EQ(xlsxColumnOfLetters(QString::fromLatin1(c.letters).toLower()), c.col);
    }
    int row = 0, col = 0;
    // Dollar signs are skipped, and row 70000 becomes the zero-based 69999.
    EXPECT_TRUE(xlsxParseCellRef(QStringLiteral("$AB$70000"), &row, &col));
    EXPECT_EQ(row, 69999);
    EXPECT_EQ(col, 27);
    // Rows start at 1, so "A0" is rejected, and so is "1A", which has its digits before the
    // letters.
    EXPECT_FALSE(xlsxParseCellRef(QStringLiteral("A0"), &row, &col));
    EXPECT_FALSE(xlsxParseCellRef(QStringLiteral("1A"), &row, &col));
    // "XFE" is one column past "XFD" and gives -1.
    EXPECT_EQ(xlsxColumnOfLetters(QStringLiteral("XFE")), -1);
}

TEST(OfficeIo, TheStreamWriterWritesRowsInOrderAndNothingOnCancel)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("stream.xlsx"));
    XlsxStreamOptions opt;
    // With headerRows = 1, the first row written counts as the header. The widths apply to the
    // first two columns.
    opt.rowHeightPt = 18;
    opt.headerRows = 1;
    opt.colWidthsPx = {120, 80};
    XlsxStreamWriter w;
    QString why;
    ASSERT_TRUE(w.open(path, opt, &why)) << why.toStdString();
    // Rows are written one call at a time and in order. A row's cells may mix text and numbers.
    ASSERT_TRUE(w.writeRow({QStringLiteral("编码"), QStringLiteral("数量")}));
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(w.writeRow({QStringLiteral("C%1").arg(i), double(i) + 0.5}));
    ASSERT_TRUE(w.close(&why)) << why.toStdString();
    QList<QStringList> rows;
    ASSERT_TRUE(readXlsxSheetTexts(path, 0, &rows, &why));
    // One header row plus 1000 data rows gives 1001 rows.
    ASSERT_EQ(rows.size(), 1001);
    // The last row's number reads back as "999.5".
    EXPECT_EQ(rows[1000], QStringList({QStringLiteral("C999"), QStringLiteral("999.5")}));
    // A cancelled write leaves the earlier file as it was and no temporary file.
    XlsxStreamWriter c;
    // The second writer opens the path of the finished file. After cancel, that file must still
    // hold its 1001 rows, and no "path.~building" file may be left beside it.
    ASSERT_TRUE(c.open(path, opt, &why));
    c.writeRow({QStringLiteral("x")});
    c.cancel();
    ASSERT_TRUE(readXlsxSheetTexts(path, 0, &rows, &why));
    EXPECT_EQ(rows.size(), 1001);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral(".~building")));
    // A folder that does not exist is named.
    EXPECT_FALSE(c.open(dir.file(QStringLiteral("none/x.xlsx")), opt, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("文件夹不存在")));
}

TEST(OfficeIo, FilesThatAreNoWorkbookAreRefusedWithTheirReason)
{
    lwtest::TempDataDir dir;
    const QString good = dir.file(QStringLiteral("good.xlsx"));
    XlsxSheet s;
    // Two hundred long rows make the compressed package big enough that cutting it in half leaves
    // a broken archive rather than a small complete one.
    for (int r = 0; r < 200; ++r)
        s.cells.push_back({r, 0, QVariant(QStringLiteral("第%1行的一段较长的文字，使压缩数据有足够的长度").arg(r)), -1});
    QString why;
    ASSERT_TRUE(writeXlsx(good, s, &why));
    QFile g(good);
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QByteArray bytes = g.readAll();
    g.close();
    // The lambda writes the given bytes under name in the test folder and returns the path. The
    // result of open is not checked.
    auto write = [&dir](const char *name, const QByteArray &data) {
        const QString p = dir.file(QString::fromLatin1(name));
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return p;
    };
    // These are the eight signature bytes of a compound (OLE) file. Followed by 4096 zero bytes,
    // they make a container that is not a zip package.
    const QByteArray ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    struct Case {
        const char *what;
        QString path;
    } cases[] = {
        {"plain text", write("text.xlsx", "编码,名称\n1,2\n")},
        {"empty file", write("empty.xlsx", QByteArray())},
        {"truncated package", write("cut.xlsx", bytes.left(bytes.size() / 2))},
        {"encrypted workbook (an OLE container)", write("secret.xlsx", ole + QByteArray(4096, '\0'))},
        {"missing file", dir.file(QStringLiteral("none.xlsx"))},
    };
    // Every case must fail, give a non-empty reason and leave rows empty. A partly filled result
    // would count as a failure of the test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QList<QStringList> rows;
        why.clear();
        EXPECT_FALSE(readXlsxSheetTexts(c.path, 0, &rows, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_TRUE(rows.isEmpty());
    }
    // A package whose sheet part stops in the middle of its XML.
    auto parts = handMadeParts();
    for (auto &p : parts)
        if (p.first == QLatin1String("xl/worksheets/sheet1.xml"))
            p.second.truncate(p.second.size() - 60);
    const QString broken = dir.file(QStringLiteral("broken.xlsx"));
    ASSERT_TRUE(writePackage(broken, parts));
    QList<QStringList> rows;
    EXPECT_FALSE(readXlsxSheetTexts(broken, 0, &rows, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("不是Excel工作簿")));
    // A sheet index the workbook lacks.
    EXPECT_FALSE(readXlsxSheetTexts(good, 3, &rows, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("第4个工作表")));
}

// .xls workbooks written by xlwt (python3-xlwt), independently of FreeXL.
TEST(OfficeIo, TheSheetListOfAnXlsWorkbook)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("two.xls"));
    // Each sheet in the spec has a name and cells given as [row, column, value]. The spec is
    // passed to the script as compact JSON on its command line.
    const QJsonArray spec{QJsonObject{{QStringLiteral("name"), QStringLiteral("资产")},
                                      {QStringLiteral("cells"), QJsonArray{QJsonArray{0, 0, QStringLiteral("编码")}, QJsonArray{1, 0, 42}}}},
                          QJsonObject{{QStringLiteral("name"), QStringLiteral("Other")}, {QStringLiteral("cells"), QJsonArray{}}}};
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {lwtest::sourceDir() + QStringLiteral("/tests/print/make-xls.py"), path,
                                                 QString::fromUtf8(QJsonDocument(spec).toJson(QJsonDocument::Compact))});
    // Waits up to 30 seconds for the script. A timeout or a non-zero exit fails the test and
    // prints the script's error output.
    ASSERT_TRUE(p.waitForFinished(30000) && p.exitCode() == 0) << "python3-xlwt is needed (scripts/setup-deps): "
                                                                << p.readAllStandardError().toStdString();
    QStringList names;
    QString why;
    ASSERT_TRUE(listXlsSheets(path, names, why)) << why.toStdString();
    EXPECT_EQ(names, QStringList({QStringLiteral("资产"), QStringLiteral("Other")}));
    QList<QStringList> rows;
    ASSERT_TRUE(readXlsSheetTexts(path, 0, rows, why));
    // The number 42 reads back as the text "42", with no decimal part.
    EXPECT_EQ(rows, QList<QStringList>({{QStringLiteral("编码")}, {QStringLiteral("42")}}));
    // A missing .xls file makes listXlsSheets return false.
    EXPECT_FALSE(listXlsSheets(dir.file(QStringLiteral("none.xls")), names, why));
}

// A workbook saved by LibreOffice as Excel 97-2003: its formula cells keep the results last calculated
// (a number, a text, a boolean, an error, an empty text, a formula of another sheet); what the user sees
// in the cells is what the import reads.
TEST(OfficeIo, AnXlsWorkbookGivesTheResultsItKeepsForItsFormulas)
{
    const QString path = lwtest::sourceDir() + QStringLiteral("/tests/fixtures/formula-results.xls");
    struct Case {
        const char *what;
        int sheet, row, col;
        QVariant expected;
    };
    const Case cases[] = {
        {"product of two cells", 0, 1, 3, 2007.0},
        {"negative fraction", 0, 2, 3, -0.125},
        {"sum of formula cells", 0, 2, 7, 2006.875},
        {"text joined with Chinese", 0, 1, 4, QStringLiteral("电脑-甲型")},
        {"second text result", 0, 2, 4, QStringLiteral("打印机-乙型")},
        {"true comparison", 0, 1, 5, QStringLiteral("TRUE")},
        {"false comparison", 0, 2, 5, QStringLiteral("FALSE")},
        {"division by zero", 0, 1, 6, QStringLiteral("#DIV/0!")},
        {"empty text result", 0, 1, 7, QVariant()},
        {"plain number beside formulas", 0, 2, 6, 7.0},
        {"plain text", 0, 1, 0, QStringLiteral("电脑")},
        {"second sheet's formula", 1, 0, 1, 15.0},
        {"text from another sheet", 1, 0, 2, QStringLiteral("电脑-甲型")},
    };
    // Both sheets are read in full before any case is checked.
    XlsSheetValues sheets[2];
    for (int i = 0; i < 2; ++i) {
        QString why;
        ASSERT_TRUE(readXlsSheet(path, i, sheets[i], why)) << why.toStdString();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant v = sheets[c.sheet].value(c.row, c.col);
        // The type is compared as well as the value. Numbers must be doubles, booleans and errors
        // text, and the empty-text result a null QVariant rather than an empty string.
        EXPECT_EQ(v.typeId(), c.expected.typeId());
        EXPECT_EQ(v, c.expected);
    }

    // Through the import dialog's preview: titles in the header, the first data row below the mapping row.
    lw::ui::FlexGrid g;
    QString why;
    // An empty sheet name here reads the workbook's first sheet. The second call names the sheet
    // "第二页" instead.
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, path, lwexchange::kSourceExcel, QString(), 0, true, &why))
        << why.toStdString();
    EXPECT_EQ(g.textMatrix(0, 4), QStringLiteral("金额"));
    // Grid column 4 shows sheet column 3. The preview's columns are shifted by one, and its second
    // row is the mapping row, so sheet row 1 appears in grid row 2. Whole numbers show without a
    // decimal point, as "2007".
    EXPECT_EQ(g.textMatrix(2, 4), QStringLiteral("2007"));
    EXPECT_EQ(g.textMatrix(2, 5), QStringLiteral("电脑-甲型"));
    EXPECT_EQ(g.textMatrix(3, 4), QStringLiteral("-0.125"));
    ASSERT_TRUE(lwexchange::ReadSourceIntoPreview(&g, path, lwexchange::kSourceExcel, QStringLiteral("第二页"), 0, false, &why))
        << why.toStdString();
    // The second sheet's formula at row 0, column 1 appears at grid (2, 2) as "15".
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("15"));

    // A workbook too large for the compound file's small-stream store, with a text result of 5,001
    // characters that goes on past its first record.
    XlsSheetValues longSheet;
    ASSERT_TRUE(readXlsSheet(lwtest::sourceDir() + QStringLiteral("/tests/fixtures/formula-results-long.xls"), 0, longSheet, why))
        << why.toStdString();
    ASSERT_EQ(longSheet.rows, 21);
    // The text is 5000 copies of U+7532 followed by "乙", 5001 characters in all, and must come
    // back whole although it spans more than one record.
    EXPECT_EQ(longSheet.value(0, 0).toString(), QString(5000, QChar(0x7532)) + QStringLiteral("乙"));
    EXPECT_EQ(longSheet.value(0, 1), QVariant(5001.0));
    EXPECT_EQ(longSheet.value(20, 1), QVariant(42.0));
}

// A damaged workbook never makes the formula reader read out of bounds or loop: it just gives fewer results.
TEST(OfficeIo, ADamagedXlsGivesNoFormulaResultsRatherThanCrashing)
{
    QFile f(lwtest::sourceDir() + QStringLiteral("/tests/fixtures/formula-results.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray good = f.readAll();
    // The whole file gives eight results: of nine formula cells, the empty-text one yields none.
    ASSERT_EQ(readXlsFormulaResults(good, 0, QString()).size(), 8u);   // nine formula cells, one giving an empty text
    // The lambda gives a copy of the file with bytes overwritten at the offset. An offset out of
    // range leaves the copy unchanged.
    auto patched = [&good](qsizetype at, QByteArray bytes) {
        QByteArray b = good;
        if (at >= 0 && at + bytes.size() <= b.size())
            b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty", QByteArray()},
        {"header only", good.left(512)},
        {"cut in the middle", good.left(good.size() / 2)},
        {"last bytes missing", good.left(good.size() - 100)},
        {"not a compound file", patched(0, "PK\x03\x04")},
        {"sector size out of range", patched(0x1E, QByteArray("\x20\x00", 2))},
        {"first FAT sector far away", patched(0x4C, QByteArray("\xF0\xFF\xFF\x0F", 4))},
        {"directory starts past the end", patched(0x30, QByteArray("\x00\x10\x00\x00", 4))},
        {"FAT chains point at themselves", patched(512, QByteArray(512, '\x00'))},
        {"all bytes after the header garbled", good.left(512) + QByteArray(good.size() - 512, '\xFF')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int sheet = -1; sheet < 3; ++sheet)
            for (const XlsFormulaResult &r : readXlsFormulaResults(c.bytes, sheet, QStringLiteral("资产"))) {
                EXPECT_GE(r.row, 0);
                EXPECT_GE(r.col, 0);
            }
    }
}

// Damaged files built byte by byte: a compound file of one "Workbook" stream in 512-byte sectors (the
// header, the FAT in sector 0, the directory in sector 1, the stream from sector 2), and the BIFF8
// records of a workbook whose one sheet holds number formulas.
void putU16(QByteArray &b, qsizetype at, quint16 v)
{
    // Writes a value in little-endian order: low byte first.
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
void putU32(QByteArray &b, qsizetype at, quint32 v)
{
    // Writes the low half first, so 0x12345678 is stored as 78 56 34 12.
    putU16(b, at, quint16(v & 0xFFFF));
    putU16(b, at + 2, quint16(v >> 16));
}

QByteArray biffRecord(quint16 type, const QByteArray &data)
{
    // A record is a 4-byte header (type, then data length) followed by the data. The length is cut
    // to 16 bits, so data longer than 65535 bytes would get a wrong header.
    QByteArray r(4, '\0');
    putU16(r, 0, type);
    putU16(r, 2, quint16(data.size()));
    return r + data;
}

QByteArray formulaRecord(quint16 row, quint16 col, double value)
{
    // Layout of the 25 bytes: row at 0, column at 2, format index 15 at 4, the result's 8 bytes at
    // 6 to 13, zero bytes at 14 to 19, a token length of 3 at 20, and the three token bytes at 22
    // to 24. The whole record is 29 bytes.
    QByteArray d(25, '\0');   // row, column, XF, the result, flags, chain, then =42 as its tokens
    putU16(d, 0, row);
    putU16(d, 2, col);
    putU16(d, 4, 15);
    quint64 bits = 0;
    // The double's bits are copied into an integer and then written as two little-endian halves,
    // so the bytes do not depend on the host's byte order.
    std::memcpy(&bits, &value, sizeof bits);
    putU32(d, 6, quint32(bits));
    putU32(d, 10, quint32(bits >> 32));
    putU16(d, 20, 3);
    d[22] = '\x1E';   // ptgInt
    putU16(d, 23, 42);
    return biffRecord(0x0006, d);
}

// The workbook stream: globals (padded past the small-stream limit, so it lies in whole sectors), one
// sheet "资产" with the given records after its BOF.
QByteArray workbookStream(const QByteArray &sheetRecords)
{
    // Both BOF records are 16 bytes. The sheet's copy differs only in the field at offset 2.
    QByteArray bof(16, '\0');
    putU16(bof, 0, 0x0600);
    putU16(bof, 2, 0x0005);
    QByteArray sheetEntry(8, '\0');   // offset, visible worksheet, two 16-bit characters
    // Byte 6 is the name's length in characters, and byte 7 set to 1 marks the characters as 16
    // bits wide.
    sheetEntry[6] = 2;
    sheetEntry[7] = 1;
    const QString name = QStringLiteral("资产");
    for (QChar c : name) {
        // Each character is appended low byte first (UTF-16LE).
        sheetEntry.append(char(c.unicode() & 0xFF));
        sheetEntry.append(char(c.unicode() >> 8));
    }
    QByteArray globals = biffRecord(0x0809, bof);
    // The sheet entry's first four bytes hold the offset of the sheet's BOF, and they lie just
    // past the 4-byte header of the record that follows the 20-byte BOF record, at offset 24.
    const qsizetype entryAt = globals.size() + 4;
    globals += biffRecord(0x0085, sheetEntry) + biffRecord(0x00EB, QByteArray(4200, '\0')) + biffRecord(0x000A, {});
    // Once the globals are complete, their length is the sheet BOF's offset: 20 + 16 + 4204 + 4 =
    // 4244 bytes.
    putU32(globals, entryAt, quint32(globals.size()));
    QByteArray sheetBof = bof;
    putU16(sheetBof, 2, 0x0010);
    return globals + biffRecord(0x0809, sheetBof) + sheetRecords;
}

QByteArray compoundFile(const QByteArray &stream)
{
    constexpr quint32 endOfChain = 0xFFFFFFFE, freeSector = 0xFFFFFFFF;
    // The data needs whole 512-byte sectors, rounded up: a stream of 4326 bytes needs 9.
    const qsizetype dataSectors = (stream.size() + 511) / 512;
    // The file is the header plus sector 0 (the FAT), sector 1 (the directory) and the data
    // sectors. Sector n starts at file offset 512·(n + 1).
    QByteArray f(512 * (3 + dataSectors), '\0');
    static const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    f.replace(0, 8, QByteArray(signature, 8));
    putU16(f, 0x18, 0x3E);
    putU16(f, 0x1A, 3);
    putU16(f, 0x1C, 0xFFFE);
    putU16(f, 0x1E, 9);
    putU16(f, 0x20, 6);
    putU32(f, 0x2C, 1);   // one FAT sector
    putU32(f, 0x30, 1);   // the directory
    putU32(f, 0x38, 4096);
    putU32(f, 0x3C, endOfChain);
    putU32(f, 0x44, endOfChain);
    // Only the first of the header's 109 FAT-listing slots is used, and it names sector 0.
    for (int i = 0; i < 109; ++i)
        putU32(f, 0x4C + 4 * i, i == 0 ? 0 : freeSector);
    const qsizetype fat = 512;
    // The single FAT sector holds 128 entries, so the data may take at most 126 sectors.
    for (int i = 0; i < 128; ++i)
        putU32(f, fat + 4 * i, freeSector);
    putU32(f, fat, 0xFFFFFFFD);
    // Entry 1 ends the directory's chain after its one sector.
    putU32(f, fat + 4, endOfChain);
    for (qsizetype i = 0; i < dataSectors; ++i)
        putU32(f, fat + 4 * (2 + i), i + 1 < dataSectors ? quint32(3 + i) : endOfChain);
    const auto entry = [&f](int index, const QString &name, char type, quint32 start, quint32 size) {
        // Directory entries are 128 bytes, four to the sector, in sector 1 at file offset 1024.
        const qsizetype at = 1024 + 128 * index;
        for (int i = 0; i < name.size(); ++i)
            putU16(f, at + 2 * i, name.at(i).unicode());
        // The name length is counted in bytes and includes the 2-byte terminator, so "Workbook"
        // gives 18.
        putU16(f, at + 0x40, quint16(2 * name.size() + 2));
        f[at + 0x42] = type;
        putU32(f, at + 0x44, freeSector);
        putU32(f, at + 0x48, freeSector);
        // Only the root has a child: entry 1, the stream. Siblings are unused in every entry.
        putU32(f, at + 0x4C, index == 0 ? 1 : freeSector);
        putU32(f, at + 0x74, start);
        putU32(f, at + 0x78, size);
    };
    entry(0, QStringLiteral("Root Entry"), 5, endOfChain, 0);
    entry(1, QStringLiteral("Workbook"), 2, 2, quint32(stream.size()));
    for (int i = 2; i < 4; ++i) {
        // Entries 2 and 3 are blank, but their links are set to the free value, because zero bytes
        // would read as links to entry 0.
        putU32(f, 1024 + 128 * i + 0x44, freeSector);
        putU32(f, 1024 + 128 * i + 0x48, freeSector);
        putU32(f, 1024 + 128 * i + 0x4C, freeSector);
    }
    // The stream is copied into data sector 2, at file offset 1536.
    f.replace(512 * 3, stream.size(), stream);
    return f;
}

std::string resultsText(const std::vector<XlsFormulaResult> &results)
{
    QStringList out;
    for (const XlsFormulaResult &r : results)
        out.append(QStringLiteral("%1,%2=%3").arg(r.row).arg(r.col).arg(r.value.toString()));
    return out.join(u' ').toStdString();
}

// A workbook stream that ends inside a formula record (a file cut short, a stream whose stated size is
// too small): the cut record gives no value for its cell, never a result made up from bytes the stream
// does not hold; the whole records before it still give theirs.
TEST(OfficeIo, AFormulaRecordCutByTheStreamsEndGivesNoValue)
{
    // Two formula records and a closing empty record make the uncut sheet, so both results are
    // read.
    const QByteArray whole = formulaRecord(0, 0, 7.5) + formulaRecord(1, 2, 2.5) + biffRecord(0x000A, {});
    ASSERT_EQ(resultsText(readXlsFormulaResults(compoundFile(workbookStream(whole)), 0, QString())),
              "0,0=7.5 1,2=2.5");
    // Cuts are measured from the start of the second record, which follows the first record's 29
    // bytes.
    const qsizetype second = formulaRecord(0, 0, 7.5).size();
    struct Case {
        const char *what;
        qsizetype kept;   // bytes of the second formula record left in the stream
    } cases[] = {
        {"only the record's header", 4},
        {"the row but not the column", 6},
        {"the cell but not its result", 10},
        {"half the result", 14},
        {"the result but not the formula", 20},
        {"one byte short", 28},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cut sits at the end of the stream, and the stream's stated size in the directory
        // shrinks to match it.
        const QByteArray cut = workbookStream(whole.left(second + c.kept));
        // Every cut must leave exactly the first record's result: no partial value for cell (1,
        // 2).
        EXPECT_EQ(resultsText(readXlsFormulaResults(compoundFile(cut), 0, QString())), "0,0=7.5");
    }
}

// A damaged compound file whose chain of FAT-listing (DIFAT) sectors loops: every pass would list the
// FAT sector again, and followed without end the tables would reach about 10^9 entries (4 GB) for a file
// of a few kilobytes. Read in a child process whose heap is limited, the file still gives its results.
TEST(OfficeIo, ALoopingFatListOfAnXlsKeepsItsTablesToTheFilesSize)
{
    QByteArray good = compoundFile(workbookStream(formulaRecord(0, 0, 7.5) + biffRecord(0x000A, {})));
    // good.size()/512 is 3 plus the data sectors, so the sector index is one less; it names the
    // first of the two sectors appended after the stream. For a 9-sector stream that is sector 11.
    const quint32 first = quint32(good.size() / 512 - 1);   // two DIFAT sectors appended after the stream
    struct Case {
        const char *what;
        quint32 nextOfFirst, nextOfSecond;
    } cases[] = {
        {"a sector naming itself as the next", first, 0xFFFFFFFE},
        {"two sectors naming each other", first + 1, first},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Zero bytes name sector 0, the FAT, in each of the first 127 slots. The last four bytes,
        // at offset 508, link to the next listing sector.
        QByteArray looping = good + QByteArray(1024, '\0');   // each lists the FAT sector 127 times
        // The header names the first listing sector and says there are two of them.
        putU32(looping, 0x44, first);
        putU32(looping, 0x48, 2);
        // Sector n lies at file offset (n + 1)·512, so these writes set the link at the end of
        // each appended sector.
        putU32(looping, (first + 1) * 512 + 508, c.nextOfFirst);
        putU32(looping, (first + 2) * 512 + 508, c.nextOfSecond);
        const auto readInChild = [&looping] {
#if !defined(__SANITIZE_ADDRESS__)
            // A quarter of a gigabyte beyond what the process holds now.
            long pages = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
            // The sixth field of /proc/self/statm is the data size in pages. If it cannot be read,
            // the limit falls back to 256 MiB.
            if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld %ld %ld %ld %ld %ld", &pages, &resident, &shared, &text, &lib, &data) != 6)
                    data = 0;
                std::fclose(statm);
            }
            // The limit is the current data size plus 256 MiB. Tables that grew without end would
            // hit it, and the allocation failure would end the child with a non-zero code.
            const rlim_t limit = rlim_t(data) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(256) << 20);
            const rlimit heap{limit, limit};
            // The limit is set only in the child that EXPECT_EXIT starts, so the test runner keeps
            // its own. It is left out under the address sanitizer.
            setrlimit(RLIMIT_DATA, &heap);
#endif
            const bool right = resultsText(readXlsFormulaResults(looping, 0, QString())) == "0,0=7.5";
            // std::_Exit ends the child at once with the outcome as its code, skipping destructors
            // and atexit handlers.
            std::_Exit(right ? 0 : 1);
        };
        EXPECT_EXIT(readInChild(), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
