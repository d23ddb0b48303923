// The workbook class over the file model: what an address or a defined name resolves to on a sheet, cell
// positions by letters, column and key, page margins carried from a print template and from another file,
// column page breaks, sheet deletion with its names, and the members only a spreadsheet program could serve.
#include "../fixtures/TempDataDir.h"

#include "exchange/clsExcel.h"
#include "platform/office/XlsxRange.h"
#include "platform/office/XlsxReader.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/ScriptedResponder.h"

#include <QFile>

#include <unzip.h>

#include <gtest/gtest.h>

namespace {

using lwoffice::XlsxRange;

QByteArray sheetPart(const QString &file, const char *part)
{
    QByteArray out;
    unzFile zip = unzOpen64(QFile::encodeName(file).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, part, 0) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buf[65536];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

lwoffice::XlsxBook twoSheetBook()
{
    lwoffice::XlsxBook book;
    book.sheets.resize(2);
    book.sheets[0].name = QStringLiteral("Sheet1");
    book.sheets[1].name = QStringLiteral("数据 表");
    book.names.push_back({QStringLiteral("Total"), QStringLiteral("Sheet1!$B$3"), -1});
    book.names.push_back({QStringLiteral("Local"), QStringLiteral("'数据 表'!$C$1:$D$2"), 1});
    book.names.push_back({QStringLiteral("Local"), QStringLiteral("'Sheet1'!$A$1"), -1});
    book.names.push_back({QStringLiteral("Price"), QStringLiteral("'Sheet1'!$E:$E"), -1});
    return book;
}

TEST(WorkbookClass, AddressesAndNamesResolveAsOnASheet)
{
    const lwoffice::XlsxBook book = twoSheetBook();
    constexpr int M = lwoffice::kXlsxMaxRow, C = lwoffice::kXlsxMaxCol;
    struct Case {
        const char *key;
        int onSheet;
        bool ok;
        XlsxRange want;   // sheet, r1, c1, r2, c2, whole columns, whole rows
    } cases[] = {
        {"B12", 0, true, {0, 11, 1, 11, 1, false, false}},
        {"$b$12", 0, true, {0, 11, 1, 11, 1, false, false}},
        {"C3:A1", 0, true, {0, 0, 0, 2, 2, false, false}},        // ends given backwards
        {"AA1:AB70000", 0, true, {0, 0, 26, 69999, 27, false, false}},
        {"B:D", 1, true, {1, 0, 1, M, 3, true, false}},
        {"3:5", 0, true, {0, 2, 0, 4, C, false, true}},
        {"'数据 表'!A2", 0, true, {1, 1, 0, 1, 0, false, false}}, // a sheet in front moves there
        {"total", 1, true, {0, 2, 1, 2, 1, false, false}},          // a workbook name, any case, from any sheet
        {"Local", 1, true, {1, 0, 2, 1, 3, false, false}},          // the sheet's own name wins
        {"Local", 0, true, {0, 0, 0, 0, 0, false, false}},          // elsewhere the workbook's
        {"Price", 0, true, {0, 0, 4, M, 4, true, false}},
        {"Nope!A1", 0, false, {}},
        {"B", 0, false, {}},
        {"12", 0, false, {}},
        {"XFE1", 0, false, {}},
        {"Unknown", 0, false, {}},
        {"", 0, false, {}},
        {"A1", 2, false, {}},                                       // no such sheet
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " on sheet " + std::to_string(c.onSheet));
        XlsxRange r;
        ASSERT_EQ(lwoffice::resolveXlsxRange(book, c.onSheet, QString::fromUtf8(c.key), &r), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(r.sheet, c.want.sheet);
        EXPECT_EQ(r.r1, c.want.r1);
        EXPECT_EQ(r.c1, c.want.c1);
        EXPECT_EQ(r.r2, c.want.r2);
        EXPECT_EQ(r.c2, c.want.c2);
        EXPECT_EQ(r.wholeColumns, c.want.wholeColumns);
        EXPECT_EQ(r.wholeRows, c.want.wholeRows);
        // The reference text of the block resolves to the same block again.
        XlsxRange again;
        ASSERT_TRUE(lwoffice::resolveXlsxRange(book, 0, lwoffice::xlsxRangeRef(book.sheets[size_t(r.sheet)].name, r), &again));
        EXPECT_EQ(again.sheet, r.sheet);
        EXPECT_EQ(again.r2, r.r2);
        EXPECT_EQ(again.c2, r.c2);
    }
}

TEST(WorkbookClass, CellPositionsByLettersColumnAndKey)
{
    lwtest::TempDataDir dir;
    clsExcel x;
    ASSERT_TRUE(x.OpenExcelBook(dir.file(QStringLiteral("pos.xlsx")), false));
    ASSERT_NE(x.Application(), nullptr);
    ASSERT_EQ(x.Sheets()->size(), 1u);
    x.SetColumnWidthByColumn(1, 2, 2, 1440);          // B: 96 pixels, 72 points; A keeps 64 pixels, 48 points
    x.SetRowHeight(1, 1, 1, 300);                     // row 1: 15 points; the others Excel's 15 points
    x.WriteToHead(QStringLiteral("Price"), 1, QStringLiteral("B"));
    struct Case {
        const char *what;
        double got;
        double want;
    } cases[] = {
        {"left of C by letters", x.GetCellLeft(1, QStringLiteral("C"), 1), 120},
        {"left of C by column", x.GetCellLeftByColumn(1, 3, 1), 120},
        {"left of C by key", x.GetCellLeftByKey(1, QStringLiteral("C7"), 1), 120},
        {"left by a column name", x.GetCellLeftByKey(1, QStringLiteral("Price"), 1), 48},
        {"left by an unknown key", x.GetCellLeftByKey(1, QStringLiteral("Nothing"), 1), 0},
        {"right of B (left 48 + width 72)", x.GetCellRightByColumn(1, 2, 1), 120},
        {"right by key", x.GetCellRightByKey(1, QStringLiteral("Price"), 1), 120},
        {"right by an unknown key", x.GetCellRightByKey(1, QStringLiteral("Nothing"), 1), 0},
        {"top of row 3", x.GetCellTopByColumn(1, 1, 3), 30},
        {"top by key", x.GetCellTopByKey(1, QStringLiteral("A1"), 3), 30},
        {"bottom of row 1", x.GetCellBottomByColumn(1, 1, 1), 15},
        {"bottom by key", x.GetCellBottomByKey(1, QStringLiteral("Price"), 2), 30},
        {"bottom by an unknown key", x.GetCellBottomByKey(1, QStringLiteral("Nothing"), 2), 0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(c.got, c.want, 0.01) << c.what;
    EXPECT_FALSE(x.Range(1, QStringLiteral("Nothing")).has_value());
    EXPECT_EQ(x.Range(1, QStringLiteral("Price"))->c1, 1);
    EXPECT_FALSE(x.Range(2, QStringLiteral("A1")).has_value());   // no second sheet
    // What only a spreadsheet program could do answers its failure result.
    EXPECT_EQ(x.FindCell(QStringLiteral("Price")), nullptr);
    EXPECT_EQ(x.AddLightLine(1, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(x.AddArc(1, 0, 0, 20, 20, 0, 10, 0, 0), nullptr);
    EXPECT_FALSE(x.RunMarco(QStringLiteral("Macro1")));
    x.CloseExcel(false);
    EXPECT_EQ(x.Application(), nullptr);
    EXPECT_EQ(x.Sheets(), nullptr);
}

TEST(WorkbookClass, MarginsComeFromATemplateAndFromAnotherFileAndGoOntoSheets)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("margins.xlsx"));
    {
        clsExcel x;
        ASSERT_TRUE(x.OpenExcelBook(file, false));
        x.AddSheet(QStringLiteral("封面"));
        // A print template keeps millimetres: 25.4 mm is 72 points.
        lwprint::ReportSheet rpt;
        rpt.pageSetup().headerMargin = 12.7;
        rpt.pageSetup().footerMargin = 12.7;
        rpt.pageSetup().marginTop = 25.4;
        rpt.pageSetup().marginBottom = 25.4;
        rpt.pageSetup().marginLeft = 19.05;
        rpt.pageSetup().marginRight = 19.05;
        x.ReadPageSetupMarinByExcelRpt(rpt);
        EXPECT_NEAR(x.mHeaderMargin, 36, 0.001);
        EXPECT_NEAR(x.mTopMargin, 72, 0.001);
        EXPECT_NEAR(x.mLeftMargin, 54, 0.001);
        x.SetPageSetupMarginEx();   // every sheet
        x.SetPageBreakByCol(2, 4);  // column D of the second sheet starts a page
        x.SetPageBreakByCol(2, 1);  // column A starts the sheet: no break
        ASSERT_TRUE(x.CloseExcel(true));
    }
    // Another instance reads them from the file, as written in points.
    clsExcel y;
    ASSERT_TRUE(y.ReadPageSetupMarinByFileName(file));
    EXPECT_NEAR(y.mHeaderMargin, 36, 0.01);
    EXPECT_NEAR(y.mFooterMargin, 36, 0.01);
    EXPECT_NEAR(y.mTopMargin, 72, 0.01);
    EXPECT_NEAR(y.mBottomMargin, 72, 0.01);
    EXPECT_NEAR(y.mLeftMargin, 54, 0.01);
    EXPECT_NEAR(y.mRightMargin, 54, 0.01);
    EXPECT_FALSE(y.IsOpen());   // its own book was not touched
    // The second sheet's part holds the column break, read independently of the reader.
    const QByteArray part = sheetPart(file, "xl/worksheets/sheet2.xml");
    EXPECT_TRUE(part.contains("<colBreaks")) << part.left(2000).toStdString();
    EXPECT_TRUE(part.contains("<brk id=\"3\"")) << part.left(2000).toStdString();
    // Opened again, the breaks and margins come along and are written back unchanged.
    {
        clsExcel z;
        ASSERT_TRUE(z.OpenExcelBook(file, false));
        ASSERT_EQ(z.SheetCount(), 2);
        z.ReadPageSetupMarinByExcel(y);
        z.ReadPageSetupMarin(2);
        EXPECT_NEAR(z.mTopMargin, 72, 0.01);
        EXPECT_EQ((*z.Sheets())[1].colPageBreaks, std::vector<int>{3});
        z.CloseExcel(false);
    }
    // A file that is no workbook: the message, false, the margins as they were.
    const QString bad = dir.writeText(QStringLiteral("bad.xlsx"), QStringLiteral("not a workbook"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_FALSE(y.ReadPageSetupMarinByFileName(bad));
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("打开Excel时出错")));
    EXPECT_NEAR(y.mTopMargin, 72, 0.01);
}

TEST(WorkbookClass, ADeletedSheetTakesItsNamesAlongAndLaterNamesFollowTheirSheet)
{
    lwtest::TempDataDir dir;
    const QString file = dir.file(QStringLiteral("del.xlsx"));
    {
        clsExcel x;
        ASSERT_TRUE(x.OpenExcelBook(file, false));
        x.AddSheet(QStringLiteral("二"));
        x.AddSheet(QStringLiteral("一"));   // sheets: 一, 二, Sheet1
        x.Application()->names.push_back({QStringLiteral("OnTwo"), QStringLiteral("'二'!$A$1"), 1});
        x.Application()->names.push_back({QStringLiteral("OnThree"), QStringLiteral("'Sheet1'!$B$2"), 2});
        x.SetCell(3, QStringLiteral("2"), 2, QStringLiteral("三的值"));
        EXPECT_FALSE(x.DeleteSheet(2));     // always false; the sheet goes
        ASSERT_EQ(x.SheetCount(), 2);
        EXPECT_EQ(x.SheetName(2), QStringLiteral("Sheet1"));
        EXPECT_FALSE(x.Range(1, QStringLiteral("OnTwo")).has_value());
        EXPECT_EQ(x.GetCellByKey(2, QStringLiteral("OnThree"), 2), QVariant(QStringLiteral("三的值")));
        ASSERT_TRUE(x.CloseExcel(true));
    }
    clsExcel y;
    ASSERT_TRUE(y.OpenExcelBook(file, false));
    EXPECT_EQ(y.SheetCount(), 2);
    EXPECT_EQ(y.GetCellByKey(2, QStringLiteral("OnThree"), 2), QVariant(QStringLiteral("三的值")));
}

} // namespace
