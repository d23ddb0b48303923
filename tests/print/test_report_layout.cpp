// Filling templates and cutting them into pages: the kind codes, the detail zone and its padding, page
// zones, formulas, parameters and record-set snapshots.
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportControl.h"
#include "platform/print/ReportLayout.h"
#include "platform/print/SheetFormula.h"

#include "TempDataDir.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// A bill template: codes, two header rows, one detail row, a total row, a page subtotal and a page
// footer with the page numbers.
ReportSheet billTemplate(int perPage)
{
    // Row 1 holds the codes. Cell (1,1) "1" binds a main and a detail set, and (1,2) gives the
    // records a page. Rows 3-4 are the two header rows, row 5 the detail, row 6 the total, row 7
    // the one pre-footer row and row 8 the footer.
    ReportSheet s;
    s.setColCount(4);
    s.setRowCount(8);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(1, 2, QString::number(perPage));
    s.setCellText(3, 1, QStringLiteral("采购入库单"));
    s.setCellText(4, 1, QStringLiteral("@@Code"));
    s.setCellText(4, 2, QStringLiteral("@@Vender"));
    s.setCellText(5, 1, QStringLiteral("@GoodsName"));
    s.setCellText(5, 2, QStringLiteral("@Qty"));
    s.setCellText(5, 3, QStringLiteral("@Price"));
    // A detail formula refers to its own record's row once the zone is expanded. Record 1 gives 1
    // × 2.5 = 2.5.
    s.setCellText(5, 4, QStringLiteral("=B5*C5"));
    s.setCellText(6, 1, QStringLiteral("合计"));
    // A row end of 0 means the end of the detail zone, so the sum covers every record row.
    s.setCellText(6, 2, QStringLiteral("=Sum(B5:B0)"));
    s.setCellText(6, 4, QStringLiteral("=Sum(D5:D5)"));
    s.setCellText(7, 1, QStringLiteral("本页小计"));
    // Uses a full-width comma as the argument separator, which the formula tests accept as well as
    // ",".
    s.setCellText(7, 2, QStringLiteral("=FieldPageCount(\"@Qty\"，0)"));
    s.setCellText(8, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    PageSetup &p = s.pageSetup();
    p.headerRows = 2;
    p.preFooterRows = 1;
    p.footerRows = 1;
    p.detailRowsPerPage = perPage;
    return s;
}

std::shared_ptr<BoundTable> linesTable(int n)
{
    auto t = std::make_shared<BoundTable>();
    // The field is spelled "QTY" while the template asks for "@Qty". The fill is expected to
    // report no missing fields, so names match without regard to case.
    t->fields = {QStringLiteral("GoodsName"), QStringLiteral("QTY"), QStringLiteral("Price")};
    for (int i = 1; i <= n; ++i)
        t->rows.push_back({QStringLiteral("货品%1").arg(i), double(i), 2.5});
    return t;
}

std::shared_ptr<BoundTable> headTable()
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("Code"), QStringLiteral("Vender")};
    t->rows.push_back({QStringLiteral("CG-0001"), QStringLiteral("甲供应商")});
    return t;
}

// The texts of a column on a page, top to bottom.
QStringList pageColumn(const ReportControl &rc, int page, int col)
{
    QStringList out;
    // Each entry of a page's rows is a row number of the filled sheet. Its text is taken through
    // pageCellText, so Page() and MaxPage() show this page's values.
    for (int r : rc.layout().pages[size_t(page)].rows)
        out << pageCellText(rc.result(), rc.layout(), page, r, col);
    return out;
}

// Gives fixed answers so formula results can be worked out by hand. Cell (r,c) is r*100+c: A1 is
// 101 and AA3 is 300 + 27 = 327. In a range, an end row of 0 is read as row 9, so C5:C0 is
// 503+603+703+803+903 = 3515.
class FixedContext : public FormulaContext {
public:
    QVariant cellValue(int row, int col) override { return double(row * 100 + col); }
    QVariantList rangeValues(int r1, int c1, int r2, int c2) override
    {
        QVariantList out;
        if (r2 == 0)
            r2 = 9;
        for (int r = r1; r <= r2; ++r)
            for (int c = c1; c <= c2; ++c)
                out << double(r * 100 + c);
        return out;
    }
    QVariant fieldValue(const QString &name, bool main) override
    {
        // A main field returns "主" plus its name. A detail field returns the length of its name,
        // so @Qty gives 3 and "=@Qty*2" gives 6.
        return main ? QVariant(QStringLiteral("主") + name) : QVariant(name.size() * 1.0);
    }
    int page() override { return 2; }
    int maxPage() override { return 5; }
    // FieldPageCount("@Qty") is expected to give 42, so the leading @ is removed before this
    // lookup.
    double fieldPageSum(const QString &name) override { return name == QLatin1String("Qty") ? 42 : -1; }
    QDateTime now() override { return QDateTime(QDate(2026, 3, 4), QTime(5, 6)); }
};

} // namespace

TEST(ReportFill, KindCodeOfTheFirstCellChoosesTheBinding)
{
    struct Case {
        const char *text;
        TemplateKind kind;
    };
    // "1000" selects GridCopy, "1001" and "1003" select NoData, and "1" and "1.0" select MainSub.
    // Every other text, including an empty cell and a leading space, falls back to Single.
    const Case cases[] = {
        {"1000", TemplateKind::GridCopy}, {"1001", TemplateKind::NoData}, {"1003", TemplateKind::NoData},
        {"1", TemplateKind::MainSub},     {"1.0", TemplateKind::MainSub}, {"0", TemplateKind::Single},
        {"", TemplateKind::Single},       {"2", TemplateKind::Single},
        {" 1000", TemplateKind::Single},  // the text is read as it is, not trimmed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        ReportSheet s;
        s.setCellText(1, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(templateKind(s), c.kind);
    }
}

TEST(ReportFill, MainSubTemplatesArePaddedToWholePagesWithoutTouchingTheCallersData)
{
    struct Case {
        int records, perPage;
        int filledRecords;
        std::vector<int> recordsPerPage;   // real records on each page
    };
    // With 23 records at 10 a page, the records are padded to 30 and the pages hold 10, 10 and 3
    // real records. A count of 0 disables padding, and zero records still make one empty page.
    const Case cases[] = {
        {23, 10, 30, {10, 10, 3}},
        {20, 10, 20, {10, 10}},
        {23, 0, 23, {23}},
        {0, 10, 0, {0}},
        {5, 10, 10, {5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.perPage << " a page");
        ReportControl rc;
        // Assigns only the ReportSheet base, so the control's own state is kept while the sheet is
        // replaced by the template.
        static_cast<ReportSheet &>(rc) = billTemplate(c.perPage);
        auto lines = linesTable(c.records);
        rc.bindTables(headTable(), lines);
        rc.calculateReport();
        EXPECT_EQ(rc.result().records, c.filledRecords);
        // Padding is applied to the filled result, not to the bound table.
        EXPECT_EQ(lines->rows.size(), size_t(c.records));   // the caller's rows are never padded
        ASSERT_EQ(rc.pageCount(), int(c.recordsPerPage.size()));
        for (int p = 0; p < rc.pageCount(); ++p)
            EXPECT_EQ(rc.layout().pages[size_t(p)].records.size(), size_t(c.recordsPerPage[size_t(p)])) << p;
    }
    // Without a main record set the detail is bound alone and nothing is padded.
    ReportControl rc;
    static_cast<ReportSheet &>(rc) = billTemplate(10);
    rc.bindTables(nullptr, linesTable(23));
    rc.calculateReport();
    EXPECT_EQ(rc.result().records, 23);
}

TEST(ReportFill, PageZonesRepeatAndTheBodyFlows)
{
    // Detail rows of 100 pixels on A4 (1009 pixels inside the margins, 88 of them fixed rows): nine
    // records fit a page when no count is set.
    struct Case {
        int records, perPage;
        std::vector<int> recordsPerPage;
    };
    // The available height is 1009 - 88 = 921 pixels, and 9 × 100 = 900 fit in it. A count of
    // 10000 is therefore still capped at 9, while a count of 4 caps below the height limit. With
    // nine records only 21 pixels are left, and the case expects the total row to go to a second
    // page that holds no record.
    const Case cases[] = {
        {20, 0, {9, 9, 2}},
        {20, 10000, {9, 9, 2}},
        {20, 4, {4, 4, 4, 4, 4}},
        {8, 0, {8}},
        {9, 0, {9, 0}},   // the total row no longer fits beside nine records
        {1, 0, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, " << c.perPage << " a page");
        ReportSheet tpl = billTemplate(0);
        // Switching the code to "0" makes the template Single, so no padding rows are added.
        tpl.setCellText(1, 1, QStringLiteral("0"));   // one record set, no padding
        tpl.pageSetup().detailRowsPerPage = c.perPage;
        tpl.setRowHeight(5, 5, 100);
        ReportControl rc;
        static_cast<ReportSheet &>(rc) = tpl;
        rc.bindTables(headTable(), linesTable(c.records));
        rc.calculateReport();
        ASSERT_EQ(rc.pageCount(), int(c.recordsPerPage.size()));
        // first is the number of the first record on the page, which is also its Qty.
        int first = 1;
        for (int p = 0; p < rc.pageCount(); ++p) {
            SCOPED_TRACE(p);
            const QStringList col1 = pageColumn(rc, p, 1);
            // header rows first, page subtotal and footer last, on every page
            ASSERT_GE(col1.size(), 4);
            EXPECT_EQ(col1[0], QStringLiteral("采购入库单"));
            EXPECT_EQ(col1[1], QStringLiteral("CG-0001"));
            EXPECT_EQ(col1[col1.size() - 2], QStringLiteral("本页小计"));
            EXPECT_EQ(col1.last(), QStringLiteral("第%1页 共%2页").arg(p + 1).arg(rc.pageCount()));
            const int n = c.recordsPerPage[size_t(p)];
            if (n > 0) {
                EXPECT_EQ(col1.value(2), QStringLiteral("货品%1").arg(first));
            }
            // the page subtotal of Qty: the sum of the record numbers on the page
            EXPECT_EQ(pageColumn(rc, p, 2)[col1.size() - 2], QString::number((first + first + n - 1) * n / 2));
            first += n;
        }
        // The code rows never print; the total row follows the last record once.
        EXPECT_FALSE(pageColumn(rc, 0, 1).contains(QStringLiteral("0")));
        EXPECT_EQ(pageColumn(rc, rc.pageCount() - 1, 1).count(QStringLiteral("合计")), 1);
    }
}

TEST(ReportFill, FormulasOverTheDetailZone)
{
    ReportControl rc;
    static_cast<ReportSheet &>(rc) = billTemplate(10);
    rc.bindTables(headTable(), linesTable(4));
    rc.calculateReport();
    const FilledReport &r = rc.result();
    // rows: 1..4 as in the template, 4 records + 6 padding from row 5, then total, subtotal, footer
    ASSERT_EQ(r.sheet.getRowCount(), 4 + 10 + 3);
    EXPECT_EQ(r.sheet.getCellText(5, 4), QStringLiteral("2.5"));     // 1 x 2.5, its own record
    EXPECT_EQ(r.sheet.getCellText(8, 4), QStringLiteral("10"));      // 4 x 2.5
    EXPECT_EQ(r.sheet.getCellText(9, 1), QString());                 // a padding row is blank
    EXPECT_EQ(r.sheet.getCellText(15, 2), QStringLiteral("10"));     // Sum(B5:B0): 1+2+3+4
    // D5:D5 lies on the zone's one template row, so it expands to all records: 2.5 + 5 + 7.5 + 10
    // = 25.
    EXPECT_EQ(r.sheet.getCellText(15, 4), QStringLiteral("25"));     // a range over the zone's row
    EXPECT_TRUE(r.missingFields.isEmpty());
}

TEST(ReportFormula, ExpressionsAndFunctions)
{
    struct Case {
        const char *formula;
        const char *result;   // nullptr: an error
    };
    // With FixedContext, Sum takes a mix of ranges, cells and values: A1 + 1 + B1 = 101 + 1 + 102
    // = 204. A bare range outside a function, an unknown function, division by zero, an unclosed
    // string and two values next to each other are all errors.
    const Case cases[] = {
        {"=1+2*3", "7"},
        {"=(1+2)*3", "9"},
        {"=-4/2", "-2"},
        {"=\"a\"&1&\"b\"", "a1b"},
        {"=A1", "101"},
        {"=AA3+0", "327"},
        {"=Sum(A1:B2)", "606"},           // 101 + 102 + 201 + 202
        {"=sum(C5:C0)", "3515"},           // rows 5..9 of column C
        {"=Sum(A1, 1, B1)", "204"},
        {"=Sum(A1+1)", "102"},
        {"=Page()&\"/\"&MaxPage()", "2/5"},
        {"=FieldPageCount(\"@Qty\"，0)", "42"},
        {"=FieldPageCount(\"@Qty\",0)", "42"},
        {"=Now()", "2026-03-04 05:06"},
        {"=@Qty*2", "6"},
        {"=@@Name", "主Name"},
        {"=Sum(", nullptr},
        {"=1+", nullptr},
        {"=Foo(1)", nullptr},
        {"=A1:B2", nullptr},
        {"=1/0", nullptr},
        {"=\"open", nullptr},
        {"=1 2", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.formula);
        FixedContext ctx;
        const FormulaResult res = evaluateFormula(QString::fromUtf8(c.formula), ctx);
        if (!c.result) {
            EXPECT_FALSE(res.ok);
            // A failed formula still carries the error text as its value, and that text is what a
            // cell shows.
            EXPECT_EQ(res.value.toString(), QString::fromUtf8(kFormulaErrorText));
            continue;
        }
        ASSERT_TRUE(res.ok) << res.error.toStdString();
        // Doubles are printed with 15 significant digits, so 7.0 reads "7" and 3515.0 reads
        // "3515".
        const QString got = res.value.typeId() == QMetaType::Double ? QString::number(res.value.toDouble(), 'g', 15)
                                                                    : res.value.toString();
        EXPECT_EQ(got, QString::fromUtf8(c.result));
    }
    // Function names are matched without regard to case, as the lower-case "page()" shows.
    EXPECT_TRUE(formulaDependsOnPage(QStringLiteral("=page()")));
    EXPECT_FALSE(formulaDependsOnPage(QStringLiteral("=Sum(A1:A2)")));
}

TEST(ReportFill, AFormulaThatDoesNotParseShowsItsErrorInTheCell)
{
    ReportSheet tpl;
    tpl.pageSetup().templateOption = false;
    tpl.setCellText(1, 1, QStringLiteral("=Sum(A1"));
    tpl.setCellText(2, 1, QStringLiteral("=Page()+"));
    ReportControl rc;
    static_cast<ReportSheet &>(rc) = tpl;
    rc.calculateReport();
    EXPECT_EQ(pageCellText(rc.result(), rc.layout(), 0, 1, 1), QString::fromUtf8(kFormulaErrorText));
    EXPECT_EQ(pageCellText(rc.result(), rc.layout(), 0, 2, 1), QString::fromUtf8(kFormulaErrorText));
}

TEST(ReportFill, ParametersRewriteTheTemplatesOwnCellsOnly)
{
    // A cell equal to a key, after trimming and ignoring case, is replaced by its value. Text with
    // "|" joins the values of its pieces in order, but pieces are not trimmed, and one unknown
    // piece empties the cell. Text that is not a key stays as written.
    const QHash<QString, QString> params = {{QStringLiteral("l_name"), QStringLiteral("某公司")},
                                            {QStringLiteral("l_tel"), QStringLiteral("123")},
                                            {QStringLiteral("empty"), QString()},
                                            {QStringLiteral("货品1"), QStringLiteral("不该出现")}};
    struct Case {
        const char *cell;
        const char *shown;
    };
    const Case cases[] = {
        {"l_name", "某公司"},
        {"  L_Name ", "某公司"},
        {"l_name|l_tel", "某公司123"},
        {"l_tel|l_name", "123某公司"},
        {"l_name | l_tel", ""},     // pieces are not trimmed
        {"x|y", ""},
        {"no key", "no key"},
        {"empty", ""},
        {"=\"a|b\"", "a|b"},         // formulas are no parameter cells
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        ReportSheet tpl;
        tpl.setCellText(3, 1, QString::fromUtf8(c.cell));
        tpl.setCellText(4, 1, QStringLiteral("@GoodsName"));
        ReportControl rc;
        static_cast<ReportSheet &>(rc) = tpl;
        rc.setParameters(params);
        // The one record puts "货品1" in the detail row, which is also a parameter key and must not
        // be replaced.
        rc.bindTables(nullptr, linesTable(1));
        rc.calculateReport();
        EXPECT_EQ(pageCellText(rc.result(), rc.layout(), 0, 3, 1), QString::fromUtf8(c.shown));
        // A data value that equals a key is printed as it is.
        EXPECT_EQ(rc.result().sheet.getCellText(4, 1), QStringLiteral("货品1"));
        // Parameters change only the filled result, never the template's cells.
        EXPECT_EQ(rc.getCellText(3, 1), QString::fromUtf8(c.cell));   // the template keeps its text
    }
}

TEST(ReportFill, AFieldTheDataLackPrintsEmptyAndIsNamed)
{
    ReportSheet tpl;
    tpl.setCellText(3, 1, QStringLiteral("@GoodsName"));
    tpl.setCellText(3, 2, QStringLiteral("@NoSuchField"));
    tpl.setCellText(4, 1, QStringLiteral("@@Missing"));
    ReportControl rc;
    static_cast<ReportSheet &>(rc) = tpl;
    rc.bindTables(headTable(), linesTable(2));
    rc.calculateReport();
    // The two records expand detail row 3 into rows 3-4, so row 4 holds the second record.
    EXPECT_EQ(rc.result().sheet.getCellText(4, 1), QStringLiteral("货品2"));
    EXPECT_EQ(rc.result().sheet.getCellText(3, 2), QString());
    // Missing fields are named without their @ or @@ prefix, in template order.
    EXPECT_EQ(rc.result().missingFields, (QStringList{QStringLiteral("NoSuchField"), QStringLiteral("Missing")}));
}

TEST(ReportFill, ARecordSetSnapshotLeavesTheSetWhereItWas)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("s.db"));
    {
        // An empty file is created before the database opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Quarrydb11 db;
    db.SetDataSource(path);
    ASSERT_TRUE(db.OpenDb());
    ASSERT_TRUE(db.ExecSql(QStringLiteral("Create Table L (ID Integer Primary Key, Name VarChar(20), Qty Double)")));
    ASSERT_TRUE(db.ExecSql(QStringLiteral("Insert Into L (Name, Qty) Values ('a', 1.5)")));
    ASSERT_TRUE(db.ExecSql(QStringLiteral("Insert Into L (Name, Qty) Values ('b', 2)")));
    auto rs = db.OpenRs(QStringLiteral("Select Name, Qty From L Order By ID"));
    ASSERT_TRUE(rs);
    // Moving to the last record lets the test check that the snapshot restores the position
    // afterwards.
    rs->MoveLast();
    const auto table = snapshotRecordset(*rs);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(rs->RecordCount(), 2);
    EXPECT_FALSE(rs->IsDetached());
    ASSERT_EQ(table->rows.size(), 2u);
    // Field lookup ignores case: "qty" finds Qty at index 1.
    EXPECT_EQ(table->indexOf(QStringLiteral("qty")), 1);
    EXPECT_EQ(table->rows[0].value(0).toString(), QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(table->rows[1].value(1).toDouble(), 2.0);
}
