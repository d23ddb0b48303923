// The template sheet: its file format (round trips, versions, foreign and damaged files), the structure
// operations that move merges, and the border kinds.
#include "platform/print/ReportSheet.h"

#include "TempDataDir.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// Builds a small solid-colour PNG in memory. It serves both as a cell picture and as a floating
// picture, so a round trip must keep the image bytes.
QByteArray sheetTestPng()
{
    QImage img(4, 3, QImage::Format_ARGB32);
    img.fill(qRgb(10, 200, 30));
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return buf.data();
}

// A sheet that uses every property the format stores.
ReportSheet fullSheet()
{
    ReportSheet s;
    s.setColCount(5);
    s.setRowCount(8);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(3, 2, QStringLiteral("采购入库单"));
    s.setCellText(5, 3, QStringLiteral("=Sum(C5:C0)"));
    s.setCellText(6, 1, QStringLiteral("@GoodsName"));
    SheetCell *c = s.cellRef(4, 4);
    c->text = QStringLiteral("12.5");
    c->numberKind = 5;
    c->decimals = 2;
    c->font = SheetFont{QStringLiteral("黑体"), 14.5, true, true, true};
    c->hAlign = 3;
    c->vAlign = 1;
    c->wrap = true;
    c->textColor = qRgb(200, 0, 0);
    c->backColor = qRgba(0, 0, 200, 255);
    c->slash = 2;
    c->userValue = 3.25;
    c->userString = QStringLiteral("备注");
    SheetCell *pic = s.cellRef(7, 5);
    pic->cellType = CellPicture;
    pic->picture = sheetTestPng();
    s.cellRef(8, 1)->cellType = CellBarCode;
    // Kind 1 frames the outer edge of rows and columns 2 to 4 with style 4. This is why cell (2,3)
    // is later expected to have a top style of 4.
    s.setRangeBorder(2, 2, 4, 4, 4, 0x0000ff, 1);
    // mergeRange takes rows first, then columns: row 3 across columns 2 to 4.
    s.mergeRange(3, 3, 2, 4);
    s.mergeRange(5, 6, 5, 5);
    s.setColWidth(2, 3, 150);
    s.setRowHeight(3, 3, 40);
    s.pictures().push_back(SheetPicture{sheetTestPng(), 10.5, 20, 40, 30});
    PageSetup &p = s.pageSetup();
    p.paper = QPageSize::A3;
    p.orientation = 1;
    p.marginLeft = 11;
    p.marginTop = 12;
    p.marginRight = 13;
    p.marginBottom = 14;
    p.headerMargin = 5;
    p.footerMargin = 6;
    p.headerRows = 2;
    p.detailRowsPerPage = 10;
    p.footerRows = 1;
    p.preFooterRows = 1;
    p.templateOption = false;
    return s;
}

} // namespace

TEST(ReportSheetFile, EveryPropertySurvivesFileAndBufferRoundTrips)
{
    lwtest::TempDataDir dir;
    const ReportSheet original = fullSheet();
    const QString path = dir.file(QStringLiteral("bill.tab"));
    // A copy is saved because saving clears the modified flag, while original stays untouched for
    // the comparisons.
    ReportSheet saved = original;
    ASSERT_TRUE(saved.saveTemplateFile(path)) << saved.lastError().toStdString();
    EXPECT_FALSE(saved.isModified());

    ReportSheet fromFile;
    ASSERT_TRUE(fromFile.openTemplateFile(path)) << fromFile.lastError().toStdString();
    EXPECT_TRUE(fromFile == original);
    EXPECT_FALSE(fromFile.isModified());
    EXPECT_EQ(fromFile.cell(4, 4).font.family, QStringLiteral("黑体"));
    EXPECT_EQ(fromFile.cell(2, 3).top.style, 4);   // part of the outer frame
    EXPECT_EQ(fromFile.merges().size(), 2u);

    QByteArray buffer;
    // Saving to a buffer works on a const sheet, so it cannot change the flag or contents.
    original.saveToBuffer(buffer);
    ReportSheet fromBuffer;
    ASSERT_TRUE(fromBuffer.loadFromBuffer(buffer));
    EXPECT_TRUE(fromBuffer == original);

    // The file is readable JSON with its format name and version, one object per non-empty cell.
    const QJsonObject root = QJsonDocument::fromJson(buffer).object();
    EXPECT_EQ(root.value(QStringLiteral("format")).toString(), QStringLiteral("ledgerwyn-report-sheet"));
    EXPECT_EQ(root.value(QStringLiteral("version")).toInt(), kSheetFormatVersion);
    EXPECT_TRUE(buffer.contains("\n    "));   // pretty printed
}

TEST(ReportSheetFile, BadFilesAreRefusedAndLeaveTheSheetAsItWas)
{
    lwtest::TempDataDir dir;
    QByteArray newer = fullSheet().toJson();
    // The replacement relies on the indented JSON writing a space after the colon, as the
    // pretty-print check in the round trip test shows.
    newer.replace("\"version\": 1", "\"version\": 99");
    struct Case {
        const char *what;
        QByteArray content;   // empty: the file does not exist
        const char *message;
    };
    // Each message is a fragment that must appear in lastError. A cell beyond the declared rows
    // and a merge beyond the sheet are both refused.
    const Case cases[] = {
        {"missing file", QByteArray(), "不存在"},
        {"newer version", newer, "新"},
        {"not JSON", QByteArrayLiteral("PK\x03\x04 binary"), "损坏"},
        {"foreign JSON", QByteArrayLiteral("{\"format\": \"other\", \"version\": 1}"), "不是本系统"},
        {"cell outside the sheet",
         QByteArrayLiteral("{\"format\":\"ledgerwyn-report-sheet\",\"version\":1,\"rows\":2,\"cols\":2,"
                           "\"cells\":[{\"r\":5,\"c\":1,\"text\":\"x\"}]}"),
         "无效"},
        {"bad merge",
         QByteArrayLiteral("{\"format\":\"ledgerwyn-report-sheet\",\"version\":1,\"rows\":2,\"cols\":2,"
                           "\"merges\":[[1,1,9,9]]}"),
         "合并"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QString::fromLatin1(c.what) + QStringLiteral(".tab"));
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        ReportSheet s = fullSheet();
        // The flag is cleared before the snapshot, so a failed open must also leave the sheet
        // unmodified.
        s.setModified(false);
        const ReportSheet before = s;
        EXPECT_FALSE(s.openTemplateFile(path));
        EXPECT_TRUE(s.lastError().contains(QString::fromUtf8(c.message))) << s.lastError().toStdString();
        EXPECT_TRUE(s == before);
        // The same bytes must fail through the buffer path too. For the missing file case, that
        // means an empty buffer.
        EXPECT_FALSE(s.loadFromBuffer(c.content));
        EXPECT_TRUE(s == before);
        if (!c.content.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), c.content);   // never rewritten
        }
    }
}

TEST(ReportSheetFile, OpeningNeverWritesAndEditsMarkTheSheetModified)
{
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("t.tab"));
    ReportSheet s = fullSheet();
    ASSERT_TRUE(s.saveTemplateFile(path));
    // The file is read-only from here on, so a successful open shows that opening needs no write
    // access and leaves the modification time unchanged.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    const QDateTime stamp = QFileInfo(path).lastModified();
    ReportSheet opened;
    ASSERT_TRUE(opened.openTemplateFile(path));
    EXPECT_FALSE(opened.isModified());
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);
    opened.setCellText(3, 1, QStringLiteral("x"));
    EXPECT_TRUE(opened.isModified());

    // A save that cannot be written keeps the old file whole and reports why.
    const QString blocked = dir.file(QStringLiteral("no/such/folder/t.tab"));
    EXPECT_FALSE(opened.saveTemplateFile(blocked));
    EXPECT_FALSE(opened.lastError().isEmpty());
    // A failed save keeps the unsaved edit marked as modified.
    EXPECT_TRUE(opened.isModified());
}

TEST(ReportSheetStructure, RowAndColumnChangesMoveMergesWithTheirCells)
{
    struct Case {
        const char *what;
        std::function<void(ReportSheet &)> change;
        std::vector<SheetRange> merges;
        int textRow, textCol;   // where "A" (at 3,2 before) is afterwards
    };
    // Worked cases for the merge on rows 3 to 4: inserting two rows at 2 shifts it to 5 to 6, and
    // inserting at 4 stretches it to 3 to 5. Deleting row 4 leaves a one-row merge, but deleting
    // both of its rows removes it. Deleting column 2 narrows it to one column and removes "A" with
    // that column.
    const Case cases[] = {
        {"insert rows above", [](ReportSheet &s) { s.insertRows(2, 2); }, {{5, 2, 6, 3}}, 5, 2},
        {"insert a row inside", [](ReportSheet &s) { s.insertRows(4, 1); }, {{3, 2, 5, 3}}, 3, 2},
        {"insert rows below", [](ReportSheet &s) { s.insertRows(6, 3); }, {{3, 2, 4, 3}}, 3, 2},
        {"delete a row above", [](ReportSheet &s) { s.deleteRows(1, 1); }, {{2, 2, 3, 3}}, 2, 2},
        {"delete the merge's rows", [](ReportSheet &s) { s.deleteRows(3, 4); }, {}, 0, 0},
        {"delete its last row", [](ReportSheet &s) { s.deleteRows(4, 4); }, {{3, 2, 3, 3}}, 3, 2},
        {"insert columns before", [](ReportSheet &s) { s.insertColumns(1, 2); }, {{3, 4, 4, 5}}, 3, 4},
        {"delete its first column", [](ReportSheet &s) { s.deleteColumns(2, 2); }, {{3, 2, 4, 2}}, 0, 0},
        {"range rows at the data row", [](ReportSheet &s) { s.insertRangeRows(3, 1, 3, 4, true); },
         {{4, 2, 5, 3}}, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ReportSheet s;
        s.setRowCount(6);
        s.setColCount(4);
        s.setCellText(3, 2, QStringLiteral("A"));
        // Rows 3 to 4, columns 2 to 3. merges() reports this as {3, 2, 4, 3}, that is first row,
        // first column, last row, last column.
        s.mergeRange(3, 4, 2, 3);
        c.change(s);
        EXPECT_EQ(s.merges(), c.merges);
        // A textRow of 0 marks the cases where the cell holding "A" was deleted.
        if (c.textRow) {
            EXPECT_EQ(s.getCellText(c.textRow, c.textCol), QStringLiteral("A"));
        }
    }
}

TEST(ReportSheetStructure, BorderKindsDrawTheirEdges)
{
    // A 3 x 3 range at (2,2); the edges are listed as "T" top, "B" bottom, "L" left, "R" right per cell,
    // row by row, after drawing the kind.
    struct Case {
        int kind;
        const char *edges[3][3];
    };
    // Kind 0 draws all edges, and kind 1 draws the outer frame. Kinds 2 to 7 draw single outer
    // sides or pairs of them. Kind 8 draws only the edges between cells of the range, and kinds 9
    // and 10 draw only the inner horizontal or inner vertical ones.
    const Case cases[] = {
        {0, {{"TBLR", "TBLR", "TBLR"}, {"TBLR", "TBLR", "TBLR"}, {"TBLR", "TBLR", "TBLR"}}},
        {1, {{"TL", "T", "TR"}, {"L", "", "R"}, {"BL", "B", "BR"}}},
        {2, {{"T", "T", "T"}, {"", "", ""}, {"", "", ""}}},
        {3, {{"", "", ""}, {"", "", ""}, {"B", "B", "B"}}},
        {4, {{"L", "", ""}, {"L", "", ""}, {"L", "", ""}}},
        {5, {{"", "", "R"}, {"", "", "R"}, {"", "", "R"}}},
        {6, {{"T", "T", "T"}, {"", "", ""}, {"B", "B", "B"}}},
        {7, {{"L", "", "R"}, {"L", "", "R"}, {"L", "", "R"}}},
        {8, {{"BR", "BLR", "BL"}, {"TBR", "TBLR", "TBL"}, {"TR", "TLR", "TL"}}},
        {9, {{"B", "B", "B"}, {"TB", "TB", "TB"}, {"T", "T", "T"}}},
        {10, {{"R", "LR", "L"}, {"R", "LR", "L"}, {"R", "LR", "L"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ReportSheet s;
        s.setRangeBorder(2, 2, 4, 4, 1, 0x00ff00, c.kind);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                const SheetCell &cell = s.cell(2 + i, 2 + j);
                QString got;
                // A style of 0 or more means the edge is drawn. The clearing check shows that -1
                // marks no edge.
                if (cell.top.style >= 0)
                    got += QLatin1Char('T');
                if (cell.bottom.style >= 0)
                    got += QLatin1Char('B');
                if (cell.left.style >= 0)
                    got += QLatin1Char('L');
                if (cell.right.style >= 0)
                    got += QLatin1Char('R');
                EXPECT_EQ(got, QString::fromLatin1(c.edges[i][j])) << "cell " << i << "," << j;
            }
        // Clearing the same kind takes every drawn edge away again.
        s.clearRangeBorder(2, 2, 4, 4, c.kind);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_EQ(s.cell(2 + i, 2 + j).top.style + s.cell(2 + i, 2 + j).left.style, -2);
    }
    // The colour is given as the system's 0x00BBGGRR value.
    ReportSheet s;
    s.setRangeBorder(1, 1, 1, 1, 0, 0x0000ff, 0);
    // The lowest byte is red, so 0x0000ff becomes qRgb(255, 0, 0).
    EXPECT_EQ(s.cell(1, 1).top.color, qRgb(255, 0, 0));
}

TEST(ReportSheetFormat, NumberKindsShowTheirValues)
{
    struct Case {
        QVariant value;
        int kind, decimals;
        const char *shown;
    };
    // Kind 5 adds thousands separators with fixed decimals. Kind 4 multiplies by 100 and appends
    // "%". Kind 1 rounds, so 3.14159 becomes 3.142, and kind 8 leaves the text as it is.
    // Non-numeric text passes through unchanged, and an empty or null value shows as "".
    const Case cases[] = {
        {QStringLiteral("1234.5"), 5, 2, "1,234.50"},
        {QStringLiteral("-1234567"), 5, 0, "-1,234,567"},
        {QStringLiteral("0.125"), 4, 2, "12.50%"},
        {QStringLiteral("0.5"), 4, 0, "50%"},
        {QStringLiteral("3.14159"), 1, 3, "3.142"},
        {QStringLiteral("3.14159"), 8, 0, "3.14159"},
        {QStringLiteral("abc"), 1, 2, "abc"},
        {QStringLiteral(""), 1, 2, ""},
        {12.0, 1, 1, "12.0"},
        {QVariant(), 5, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(formatCellValue(c.value, c.kind, c.decimals), QString::fromUtf8(c.shown));
    }
}
