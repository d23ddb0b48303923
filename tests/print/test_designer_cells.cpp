// The template designer's cell commands: inserting and deleting cells, the sheet's context menu (font,
// time and number formats, bar code, user value and string, the data wizard, wrap), the buttons that show
// the current cell, and what the preview tells while it works.
#include "core/mdlSystemProgress.h"
#include "platform/print/ReportControl.h"
#include "platform/print/ReportLayout.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/printing/dlgCellFormat.h"
#include "reports/printing/dlgSheetFieldWizard.h"
#include "reports/printing/frmPreview.h"

#include "TempDataDir.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QTableView>
#include <QCheckBox>
#include <QDate>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// A 4 x 4 sheet whose cells hold "r.c".
ReportSheet numberedSheet()
{
    // Each cell holds its own row and column, so after a move a cell's text tells where it came
    // from: "2.4" found at (2, 6) came from (2, 4).
    ReportSheet s;
    s.setRowCount(4);
    s.setColCount(4);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 4; ++c)
            s.setCellText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
    return s;
}

TEST(SheetCells, InsertingAndDeletingCellsMovesTheRestAndLosesNothing)
{
    // range is given as first row, first column, last row, last column, and passed in that order
    // to insertCells and deleteCells. shift picks what moves: cells along the row, cells down or
    // up the column, whole rows or whole columns.
    struct Case {
        const char *name;
        bool insert;
        int shift;
        SheetRange range;
        std::vector<SheetRange> merges;   // set up before the command
        bool ok;
        int rows, cols;
        // (row, col, text) that must hold afterwards
        std::vector<std::tuple<int, int, const char *>> texts;
        std::vector<SheetRange> mergesAfter;
    };
    // Worked example, first case: rows 2 to 3, columns 2 to 3, with cells moving right. Those four
    // cells are cleared, 2.2 lands in (2, 4) and 2.4 in (2, 6), rows 1 and 4 stay put, and the
    // sheet grows from 4 to 6 columns. Deleting cells keeps the sheet's size unless whole rows or
    // columns go; deleting rows 1 to 3 leaves one row holding 4.1. A merge moves only when it lies
    // wholly in the moving cells. A merge the move would split or straddle makes the whole command
    // refuse.
    const Case cases[] = {
        {"insert, cells move right and the sheet grows", true, CellShiftRow, {2, 2, 3, 3}, {}, true, 4, 6,
         {{2, 2, ""}, {2, 3, ""}, {2, 4, "2.2"}, {2, 6, "2.4"}, {1, 2, "1.2"}, {4, 2, "4.2"}, {1, 5, ""}}, {}},
        {"insert, cells move down", true, CellShiftColumn, {1, 3, 2, 3}, {}, true, 6, 4,
         {{1, 3, ""}, {2, 3, ""}, {3, 3, "1.3"}, {6, 3, "4.3"}, {1, 2, "1.2"}, {5, 2, ""}}, {}},
        {"insert, whole rows", true, CellShiftRows, {2, 3, 2, 3}, {}, true, 5, 4,
         {{2, 1, ""}, {3, 1, "2.1"}}, {}},
        {"insert, whole columns", true, CellShiftColumns, {1, 2, 1, 3}, {}, true, 4, 6,
         {{1, 2, ""}, {1, 3, ""}, {1, 4, "1.2"}}, {}},
        {"insert, a merge on the moving side moves with its cells", true, CellShiftRow, {1, 1, 2, 1}, {{1, 2, 2, 3}}, true, 4, 5,
         {{1, 2, "1.1"}, {1, 3, "1.2"}}, {{1, 3, 2, 4}}},
        {"insert, a merge that would be cut apart refuses", true, CellShiftRow, {2, 1, 2, 1}, {{1, 2, 2, 3}}, false, 4, 4,
         {{2, 1, "2.1"}}, {{1, 2, 2, 3}}},
        {"insert, a merge around the insert point refuses", true, CellShiftColumn, {2, 2, 2, 2}, {{1, 2, 3, 2}}, false, 4, 4,
         {{2, 2, "2.2"}}, {{1, 2, 3, 2}}},
        {"delete, cells on the right move left", false, CellShiftRow, {1, 1, 2, 2}, {}, true, 4, 4,
         {{1, 1, "1.3"}, {2, 2, "2.4"}, {1, 3, ""}, {2, 4, ""}, {3, 1, "3.1"}}, {}},
        {"delete, cells below move up", false, CellShiftColumn, {2, 4, 3, 4}, {}, true, 4, 4,
         {{2, 4, "4.4"}, {3, 4, ""}, {4, 4, ""}, {2, 3, "2.3"}}, {}},
        {"delete, whole rows", false, CellShiftRows, {1, 2, 3, 2}, {}, true, 1, 4, {{1, 1, "4.1"}}, {}},
        {"delete, whole columns", false, CellShiftColumns, {3, 4, 3, 4}, {}, true, 4, 3, {{4, 3, "4.3"}}, {}},
        {"delete, a merge inside the cells goes with them", false, CellShiftRow, {1, 1, 2, 2}, {{1, 1, 2, 2}, {1, 3, 2, 4}}, true, 4, 4,
         {{1, 1, "1.3"}}, {{1, 1, 2, 2}}},
        {"delete, a merge that would be cut apart refuses", false, CellShiftColumn, {2, 1, 2, 1}, {{2, 1, 3, 2}}, false, 4, 4,
         {{2, 1, "2.1"}, {3, 1, "3.1"}}, {{2, 1, 3, 2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReportSheet s = numberedSheet();
        // Merges are made before the copy below, so a refused command has to keep them as they
        // were.
        for (const SheetRange &m : c.merges)
            s.mergeRange(m.r1, m.r2, m.c1, m.c2);
        // The copy lets a refused command be checked for changing nothing at all.
        const ReportSheet before = s;
        const bool ok = c.insert ? s.insertCells(c.range.r1, c.range.c1, c.range.r2, c.range.c2, c.shift)
                                 : s.deleteCells(c.range.r1, c.range.c1, c.range.r2, c.range.c2, c.shift);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            // A refusal leaves a reason in lastError and the sheet equal to the copy, counts,
            // texts and merges included.
            EXPECT_FALSE(s.lastError().isEmpty());
            EXPECT_TRUE(s == before);
        }
        EXPECT_EQ(s.getRowCount(), c.rows);
        EXPECT_EQ(s.getColCount(), c.cols);
        for (const auto &[r, col, text] : c.texts)
            EXPECT_EQ(s.getCellText(r, col), QString::fromUtf8(text)) << r << "," << col;
        // merges() is compared as a whole list, so a merge left behind or an extra one fails the
        // case.
        EXPECT_EQ(s.merges(), c.mergesAfter);
    }
    // Formats travel with their cells; a range outside the sheet is refused.
    ReportSheet s = numberedSheet();
    // (2, 2) is made bold, then one cell is inserted at (2, 1) with cells moving right. The bold
    // cell is now (2, 3) and the new (2, 2) is plain.
    s.cellRef(2, 2)->font.bold = true;
    ASSERT_TRUE(s.insertCells(2, 1, 2, 1, CellShiftRow));
    EXPECT_TRUE(s.cell(2, 3).font.bold);
    EXPECT_FALSE(s.cell(2, 2).font.bold);
    // Row 9 and column 9 lie outside the 4 x 4 sheet.
    EXPECT_FALSE(s.insertCells(9, 1, 9, 1, CellShiftRow));
    EXPECT_FALSE(s.deleteCells(1, 9, 1, 9, CellShiftColumn));
}

// formatDateValue returns the value in the given format when it reads as a date, a time or both,
// and an empty string otherwise.
TEST(SheetCells, TimeFormatsShowDatesAndTimesAndLeaveOtherValues)
{
    struct Case {
        QVariant value;
        const char *format;
        const char *shown;   // "" : not a date or time
    };
    // Strings with dashes, slashes, a space or a T between date and time are read, and so is a
    // QDate. An eight-digit run, a decimal, plain text, a month out of range and an empty format
    // all give "".
    const Case cases[] = {
        {QStringLiteral("2026-12-13"), "yyyy年M月d日", "2026年12月13日"},
        {QStringLiteral("2026-12-03 08:30:15"), "yyyy-MM-dd HH:mm", "2026-12-03 08:30"},
        {QStringLiteral("2026-12-03T08:30:15"), "HH:mm:ss", "08:30:15"},
        {QStringLiteral("2026/3/5"), "yyyy-MM-dd", "2026-03-05"},
        {QStringLiteral("08:05"), "HH:mm", "08:05"},
        {QDate(2026, 1, 2), "M月d日", "1月2日"},
        {QStringLiteral("20261213"), "yyyy-MM-dd", ""},   // a number or a code, not a date
        {QStringLiteral("1234.5"), "yyyy-MM-dd", ""},
        {QStringLiteral("钢管"), "yyyy-MM-dd", ""},
        {QStringLiteral("2026-13-01"), "yyyy-MM-dd", ""},
        {QStringLiteral("2026-12-13"), "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString() + " / " + c.format);
        EXPECT_EQ(formatDateValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown));
    }
    // A cell with a time format and a number format: a number keeps the number format.
    SheetCell cell;
    cell.dateFormat = QStringLiteral("yyyy-MM-dd");
    cell.numberKind = 1;
    cell.decimals = 2;
    EXPECT_EQ(formatCellValue(QStringLiteral("12.5"), cell), QStringLiteral("12.50"));
    EXPECT_EQ(formatCellValue(QStringLiteral("2026-12-13 00:00:00"), cell), QStringLiteral("2026-12-13"));
}

// Checks the time format two ways: saving and reopening the template keeps it, and filling a
// report shows detail dates in it.
TEST(SheetCells, AFilledReportPrintsDatesInTheCellsTimeFormatAndTheFormatIsSaved)
{
    lwtest::TempDataDir dir;
    ReportSheet tpl;
    tpl.setColCount(2);
    tpl.setRowCount(3);
    tpl.setCellText(3, 1, QStringLiteral("@BillDate"));
    tpl.setCellText(3, 2, QStringLiteral("@Qty"));
    tpl.cellRef(3, 1)->dateFormat = QStringLiteral("yyyy年M月d日");
    // Qty is a number, so this format leaves 3 as 3.
    tpl.cellRef(3, 2)->dateFormat = QStringLiteral("yyyy年M月d日");   // on a number: no effect
    const QString path = dir.file(QStringLiteral("dates.tab"));
    ASSERT_TRUE(tpl.saveTemplateFile(path));
    ReportSheet reopened;
    ASSERT_TRUE(reopened.openTemplateFile(path));
    EXPECT_EQ(reopened.cell(3, 1).dateFormat, QStringLiteral("yyyy年M月d日"));

    FillOptions o;
    auto detail = std::make_shared<BoundTable>();
    detail->fields = {QStringLiteral("BillDate"), QStringLiteral("Qty")};
    // Two detail records: a date-time at midnight with Qty 3, and a null date with Qty 4.
    detail->rows.push_back({QDateTime(QDate(2026, 12, 13), QTime(0, 0)), 3.0});
    detail->rows.push_back({QVariant(), 4.0});
    o.detail = detail;
    const FilledReport rep = fillReport(reopened, o);
    const PageLayout lay = paginate(rep);
    // Looks up the filled-report rows for template row 3 and detail records 0 and 1, so the checks
    // read the first and second records on page 0.
    const int first = rep.filledRowOf(3, 0), second = rep.filledRowOf(3, 1);
    EXPECT_EQ(pageCellText(rep, lay, 0, first, 1), QStringLiteral("2026年12月13日"));
    // The formatted text is also the cell's value, not only what is drawn.
    EXPECT_EQ(pageCellValue(rep, lay, 0, first, 1).toString(), QStringLiteral("2026年12月13日"));
    EXPECT_EQ(pageCellText(rep, lay, 0, first, 2), QStringLiteral("3"));
    // A null date shows as an empty cell.
    EXPECT_EQ(pageCellText(rep, lay, 0, second, 1), QString());
}

// ---------------------------------------------------------------------------------------------------

// A bill template: row 4 the main record's code, row 5 the detail line, row 6 a page footer.
QString designerTemplate(const lwtest::TempDataDir &dir)
{
    // Row 3 holds l_corpname, merged over columns 1 to 3. (5, 2) is bold, 10.5 points, with hAlign
    // 3, which the button test reads as right-aligned. (5, 1) is 11.5 points and wraps. The
    // designer tests below read these settings back.
    ReportSheet s;
    s.setColCount(3);
    s.setRowCount(6);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(3, 1, QStringLiteral("l_corpname"));
    s.setCellText(4, 1, QStringLiteral("@@Code"));
    s.setCellText(5, 1, QStringLiteral("@GoodsName"));
    s.setCellText(5, 2, QStringLiteral("@Qty"));
    s.mergeRange(3, 3, 1, 3);
    s.cellRef(5, 2)->hAlign = 3;
    s.cellRef(5, 2)->font.bold = true;
    s.cellRef(5, 2)->font.size = 10.5;
    s.cellRef(5, 1)->font.size = 11.5;
    s.cellRef(5, 1)->wrap = true;
    const QString path = dir.file(QStringLiteral("designer.tab"));
    EXPECT_TRUE(s.saveTemplateFile(path));
    return path;
}

// Opens the designer template in a form whose view 1 is the design sheet, then shows it. It gets a
// header with Code and CustName and a detail table with GoodsName, Qty and Price, none with rows.
// These field names are what the data wizard offers.
class DesignerCells : public testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<frmPreview>();
        path = designerTemplate(dir);
        form->Init(1, path, QString(), nullptr, nullptr);
        auto head = std::make_shared<BoundTable>();
        head->fields = {QStringLiteral("Code"), QStringLiteral("CustName")};
        auto lines = std::make_shared<BoundTable>();
        lines->fields = {QStringLiteral("GoodsName"), QStringLiteral("Qty"), QStringLiteral("Price")};
        form->SetTables(head, lines);
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
    }
    void TearDown() override
    {
        // Clears the changed flag first, so the form closes with no design change pending.
        form->SetDesignChanged(false);
        form->close();
        form.reset();
    }
    // Design commands return with their dialog still open as a child of the form. Tests find it
    // here, answer it, accept or reject it, and delete it themselves. A missing dialog is a test
    // failure and yields nullptr.
    template <class T> T *dialog()
    {
        T *d = form->findChild<T *>();
        EXPECT_TRUE(d);
        return d;
    }
    lwtest::TempDataDir dir;
    QString path;
    std::unique_ptr<frmPreview> form;
};

TEST_F(DesignerCells, TheContextMenuOffersTheCellCommandsAndItsWrapTickFollowsTheCurrentCell)
{
    ASSERT_EQ(form->CurrentView(), 1);
    const QList<frmPreview::PopupItem> &items = form->PopupItems();
    // The popup list in order: entries with an empty caption are kind 3 and commands kind 1. The
    // wrap entry is the only kind 2, and its checked flag follows the current cell.
    const std::pair<const char *, int> expected[] = {
        {"", 3}, {"设置取数向导", 1}, {"1", 3}, {"设置单元字体", 1}, {"设置单元时间格式", 1}, {"设置单元数字显示格式", 1},
        {"设置单元条形码", 1}, {"", 3}, {"设置用户自定义数值", 1}, {"设置用户自定义字符串", 1}, {"设置文字自动换行", 2}};
    ASSERT_EQ(items.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(items[qsizetype(i)].caption, QString::fromUtf8(expected[i].first)) << i;
        EXPECT_EQ(items[qsizetype(i)].kind, expected[i].second) << i;
    }
    struct Case {
        int r, c;
        bool wrap;
    };
    // Moves from the wrapping (5, 1) to (5, 2) and back. The list keeps its length, so selecting
    // refreshes the tick without adding entries.
    for (const Case &c : {Case{5, 1, true}, Case{5, 2, false}, Case{5, 1, true}}) {
        form->SelectRange(c.r, c.c, c.r, c.c);
        ASSERT_EQ(form->PopupItems().size(), qsizetype(std::size(expected)));
        EXPECT_EQ(form->PopupItems().last().caption, QStringLiteral("设置文字自动换行"));
        EXPECT_EQ(form->PopupItems().last().checked, c.wrap) << c.r << "," << c.c;
    }
    // The shown menu: the sheet's own entries, then the items; every command item runs its command.
    std::unique_ptr<QMenu> menu(form->BuildContextMenu());
    QStringList captions;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    for (const char *caption : {"剪切", "复制", "粘贴", "插入单元格", "删除单元格", "设置取数向导", "设置单元字体", "设置单元时间格式",
                                "设置单元数字显示格式", "设置单元条形码", "设置用户自定义数值", "设置用户自定义字符串", "设置文字自动换行"})
        EXPECT_TRUE(captions.contains(QString::fromUtf8(caption))) << caption;
    // The last action is the wrap item. (5, 1) is still current from the loop, so it starts
    // ticked, and triggering it turns wrapping off in the sheet and in the popup list.
    QAction *wrapItem = menu->actions().last();
    EXPECT_TRUE(wrapItem->isCheckable());
    EXPECT_TRUE(wrapItem->isChecked());
    wrapItem->trigger();
    // Lets the triggered action's handling run before the sheet is read.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form->ExcelRpt().cell(5, 1).wrap);
    EXPECT_FALSE(form->PopupItems().last().checked);
}

TEST_F(DesignerCells, TheButtonsAndFontBoxesShowTheCurrentCell)
{
    struct Case {
        int r, c;
        bool bold, right, wrap;
        const char *size;
    };
    // The size box shows the size rounded to a whole number.
    const Case cases[] = {
        {5, 2, true, true, false, "10"},   // 10.5 rounds to the even 10
        {5, 1, false, false, true, "12"},  // 11.5 to 12
        {4, 1, false, false, false, "10"},
    };
    for (const Case &c : cases) {
        // Row × 10 + column, for example 52 for (5, 2).
        SCOPED_TRACE(c.r * 10 + c.c);
        form->SelectRange(c.r, c.c, c.r, c.c);
        EXPECT_EQ(form->DesignAction(QStringLiteral("Bold"))->isChecked(), c.bold);
        EXPECT_EQ(form->DesignAction(QStringLiteral("Horz Right"))->isChecked(), c.right);
        EXPECT_FALSE(form->DesignAction(QStringLiteral("Horz Left"))->isChecked());
        EXPECT_EQ(form->DesignAction(QStringLiteral("AutoWrap"))->isChecked(), c.wrap);
        EXPECT_EQ(form->cmbFontSize()->currentText(), QString::fromLatin1(c.size));
        // The template sets no font family on any cell, so every one shows 宋体.
        EXPECT_EQ(form->cmbFontName()->currentText(), QStringLiteral("宋体"));
    }
    // A command keeps its cells selected and the button follows it.
    form->SelectRange(5, 2, 5, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Bold")));
    EXPECT_FALSE(form->DesignAction(QStringLiteral("Bold"))->isChecked());
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(form->SelectionRange(r1, c1, r2, c2));
    EXPECT_EQ((SheetRange{r1, c1, r2, c2}), (SheetRange{5, 2, 5, 2}));
    // In the preview the buttons are left alone.
    form->SetDesignChanged(false);
    form->tabRpt()->setCurrentIndex(0);
    form->SelectRange(5, 1, 5, 1);
    EXPECT_FALSE(form->DesignAction(QStringLiteral("AutoWrap"))->isChecked());
}

TEST_F(DesignerCells, TheFormatDialogsSetTheSelectedCells)
{
    // s is the designer's own sheet, so the dialogs' changes show up in it directly.
    ReportControl &s = form->ExcelRpt();
    struct Case {
        const char *key;
        std::function<void(lwreports::dlgCellFormat &)> answer;
        std::function<bool(const SheetCell &)> check;
    };
    // Each case selects (5, 2) to (5, 3), runs the command, answers the dialog and accepts it;
    // then both cells must pass the check. The named size 小四 becomes 12 points, and bold is
    // required on both cells though only (5, 2) was bold before. 22.5磅 shows that a unit after the
    // number is read off. In the time and bar code lists, row 0 gives no time format and a normal
    // cell. Row 3 of the number styles is numberKind 5 with the chosen two decimals.
    const Case cases[] = {
        {"OnChooseFont",
         [](lwreports::dlgCellFormat &d) {
             d.fontName()->setEditText(QStringLiteral("黑体"));
             d.fontSize()->setEditText(QStringLiteral("小四"));
             d.italic()->setChecked(true);
         },
         [](const SheetCell &c) { return c.font.family == QStringLiteral("黑体") && c.font.size == 12 && c.font.italic && c.font.bold; }},
        {"OnChooseFont", [](lwreports::dlgCellFormat &d) { d.fontSize()->setEditText(QStringLiteral("22.5磅")); },
         [](const SheetCell &c) { return c.font.size == 22.5; }},
        {"OnSetCellExcelFormat", [](lwreports::dlgCellFormat &d) { d.list()->setCurrentRow(2); },
         [](const SheetCell &c) { return c.dateFormat == QStringLiteral("yyyy年M月d日"); }},
        {"OnSetCellExcelFormat", [](lwreports::dlgCellFormat &d) { d.list()->setCurrentRow(0); },
         [](const SheetCell &c) { return c.dateFormat.isEmpty(); }},
        {"OnSetCellShowStyle",
         [](lwreports::dlgCellFormat &d) {
             d.list()->setCurrentRow(3);   // thousands separators
             d.decimals()->setValue(2);
             EXPECT_EQ(d.sampleText(), QStringLiteral("1,234.57"));
         },
         [](const SheetCell &c) { return c.numberKind == 5 && c.decimals == 2; }},
        {"OnSetCellBarCodeType", [](lwreports::dlgCellFormat &d) { d.list()->setCurrentRow(1); },
         [](const SheetCell &c) { return c.cellType == CellBarCode; }},
        {"OnSetCellBarCodeType", [](lwreports::dlgCellFormat &d) { d.list()->setCurrentRow(0); },
         [](const SheetCell &c) { return c.cellType == CellNormal; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        form->SelectRange(5, 2, 5, 3);
        ASSERT_TRUE(form->DesignCommand(QString::fromLatin1(c.key)));
        auto *dlg = dialog<lwreports::dlgCellFormat>();
        ASSERT_TRUE(dlg);
        c.answer(*dlg);
        dlg->accept();
        delete dlg;
        EXPECT_TRUE(c.check(s.cell(5, 2)));
        EXPECT_TRUE(c.check(s.cell(5, 3)));
        // Every accepted format marks the design as changed.
        EXPECT_TRUE(form->DesignChanged());
    }
    // A larger font makes its row high enough.
    EXPECT_GE(s.rowHeight(5), int(22.5 * 96 / 72));
    // A size that is no size is told and the dialog stays; cancelling changes nothing.
    const SheetCell before = s.cell(5, 2);
    form->SelectRange(5, 2, 5, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("OnChooseFont")));
    auto *dlg = dialog<lwreports::dlgCellFormat>();
    ASSERT_TRUE(dlg);
    dlg->fontSize()->setEditText(QStringLiteral("大号"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // Accepting with 大号 shows a message naming the size, and the dialog does not end as accepted;
    // only the reject after it closes it.
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("字号【大号】")));
    dlg->reject();
    delete dlg;
    EXPECT_TRUE(s.cell(5, 2) == before);
    // Without a selected cell the commands do nothing.
    form->designView()->selectionModel()->clear();
    EXPECT_FALSE(form->DesignCommand(QStringLiteral("OnSetCellShowStyle")));
}

TEST_F(DesignerCells, UserValuesAndStringsGoIntoTheSelectedCells)
{
    ReportControl &s = form->ExcelRpt();
    struct Case {
        const char *key;
        const char *answer;   // nullptr: cancelled
        bool done;
        double value;
        const char *text;
        const char *message;  // told, or nullptr
    };
    // The cases run in turn on the same four cells, so each starts from what the one before left.
    // abc is refused and a cancel does nothing, so 12.5 stays until an empty answer sets 0. The
    // string set by 合计行 survives the cancel that follows it.
    const Case cases[] = {
        {"OnSetCellUserValue", "12.5", true, 12.5, "", nullptr},
        {"OnSetCellUserValue", "abc", false, 12.5, "", "【abc】不是数值，请输入数值！"},
        {"OnSetCellUserValue", nullptr, false, 12.5, "", nullptr},
        {"OnSetCellUserValue", "", true, 0, "", nullptr},
        {"OnSetCellUserStringValue", "合计行", true, 0, "合计行", nullptr},
        {"OnSetCellUserStringValue", nullptr, false, 0, "合计行", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + (c.answer ? c.answer : "(cancel)"));
        // Selects (4, 1) to (5, 2), four cells; (4, 3) lies outside and must stay empty.
        form->SelectRange(4, 1, 5, 2);
        lw::ScriptedMsgBox msg;
        // The answer to the input box is queued before the command asks for it. An expected
        // message is answered with OK.
        if (c.answer)
            msg.answerInput(QString::fromUtf8(c.answer));
        else
            msg.cancelInput();
        if (c.message)
            msg.answer(lw::vbOK);
        EXPECT_EQ(form->DesignCommand(QString::fromLatin1(c.key)), c.done);
        if (c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
        }
        for (int r = 4; r <= 5; ++r)
            for (int col = 1; col <= 2; ++col) {
                EXPECT_EQ(s.cell(r, col).userValue, c.value);
                EXPECT_EQ(s.cell(r, col).userString, QString::fromUtf8(c.text));
            }
        EXPECT_EQ(s.cell(4, 3).userString, QString());
    }
    // The tool-bar button runs the same command.
    ASSERT_TRUE(form->DesignAction(QStringLiteral("OnSetCellUserStringValue")));
    lw::ScriptedMsgBox msg;
    msg.answerInput(QStringLiteral("页脚"));
    form->SelectRange(6, 1, 6, 1);
    form->DesignAction(QStringLiteral("OnSetCellUserStringValue"))->trigger();
    EXPECT_EQ(s.cell(6, 1).userString, QStringLiteral("页脚"));
    // Both are kept with the template.
    lw::ScriptedMsgBox saved;
    saved.answer(lw::vbOK);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Save")));
    ReportSheet reopened;
    ASSERT_TRUE(reopened.openTemplateFile(path));
    EXPECT_EQ(reopened.cell(4, 1).userString, QStringLiteral("合计行"));
    EXPECT_EQ(reopened.cell(6, 1).userString, QStringLiteral("页脚"));
}

TEST_F(DesignerCells, InsertAndDeleteCellAskWhatMovesAndTellARefusal)
{
    ReportControl &s = form->ExcelRpt();
    // Both commands also exist as tool-bar actions.
    for (const char *key : {"insert cell", "DeleteCell"})
        EXPECT_TRUE(form->DesignAction(QString::fromLatin1(key))) << key;
    // Insert at the detail line's first cell, the line's cells move right.
    form->SelectRange(5, 1, 5, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("insert cell")));
    auto *ask = dialog<lwreports::dlgCellShift>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("插入"));
    ask->setShift(CellShiftRow);
    ask->accept();
    delete ask;
    EXPECT_EQ(s.getCellText(5, 2), QStringLiteral("@GoodsName"));
    EXPECT_EQ(s.getCellText(5, 3), QStringLiteral("@Qty"));
    EXPECT_TRUE(form->DesignChanged());
    // And out again.
    form->SelectRange(5, 1, 5, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("DeleteCell")));
    ask = dialog<lwreports::dlgCellShift>();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->windowTitle(), QStringLiteral("删除"));
    ask->setShift(CellShiftRow);
    ask->accept();
    delete ask;
    EXPECT_EQ(s.getCellText(5, 1), QStringLiteral("@GoodsName"));
    // Cells below the merged title cannot move up into half of it.
    form->SelectRange(2, 2, 2, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("DeleteCell")));
    ask = dialog<lwreports::dlgCellShift>();
    ASSERT_TRUE(ask);
    ask->setShift(CellShiftColumn);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // Taken before accept, so the check below covers the refused delete; the cancel after it is
    // compared with the same sheet.
    const ReportSheet before = s;
    ask->accept();
    delete ask;
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("组合")));
    // The cast compares only the sheet part of the control.
    EXPECT_TRUE(static_cast<const ReportSheet &>(s) == before);
    // Cancelling the question changes nothing.
    form->SelectRange(5, 1, 5, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("insert cell")));
    ask = dialog<lwreports::dlgCellShift>();
    ASSERT_TRUE(ask);
    // Rejecting the question ends the command without moving any cell.
    ask->reject();
    delete ask;
    EXPECT_TRUE(static_cast<const ReportSheet &>(s) == before);
}

TEST_F(DesignerCells, TheDataWizardWritesTheChosenFieldIntoTheCell)
{
    ReportControl &s = form->ExcelRpt();
    // TemplateFields(false) gives the detail table's fields and TemplateFields(true) the header's,
    // as SetUp gave them.
    EXPECT_EQ(form->TemplateFields(false), (QStringList{QStringLiteral("GoodsName"), QStringLiteral("Qty"), QStringLiteral("Price")}));
    EXPECT_EQ(form->TemplateFields(true), (QStringList{QStringLiteral("Code"), QStringLiteral("CustName")}));
    struct Case {
        int source;         // 0 detail, 1 main
        const char *field;
        int form;
        const char *text;   // nullptr: refused with the message
        const char *message;
    };
    // Each result goes into (6, 2). A detail field becomes @Field, a header field @@Field, a page
    // subtotal a FieldPageCount formula, and a total a Sum starting at B5, the Qty cell (column 2,
    // row 5). qty shows the field name is matched regardless of case. Price has no detail cell in
    // the template and Code is a header field, so both totals are refused, as are an empty name
    // and one with a quote. Each refusal leaves the dialog open and the cell empty.
    const Case cases[] = {
        {0, "Price", lwreports::FieldFormValue, "@Price", nullptr},
        {1, "CustName", lwreports::FieldFormValue, "@@CustName", nullptr},
        {0, "Qty", lwreports::FieldFormPageSubtotal, "=FieldPageCount(\"@Qty\"，0)", nullptr},
        {0, "qty", lwreports::FieldFormTotal, "=Sum(B5:B0)", nullptr},
        {0, "Price", lwreports::FieldFormTotal, nullptr, "模板中没有字段【Price】的明细单元格"},
        {1, "Code", lwreports::FieldFormTotal, nullptr, "每页小计和合计只能对明细记录的字段设置！"},
        {0, "", lwreports::FieldFormValue, nullptr, "请选择字段！"},
        {0, "Qty\"", lwreports::FieldFormValue, nullptr, "字段名【Qty\"】不正确"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.form));
        // The target cell is emptied each round so a refusal can be seen leaving it empty.
        form->SelectRange(6, 2, 6, 2);
        s.setCellText(6, 2, QString());
        ASSERT_TRUE(form->DesignCommand(QStringLiteral("OnStatWizard")));
        auto *dlg = dialog<lwreports::dlgSheetFieldWizard>();
        ASSERT_TRUE(dlg);
        dlg->source()->setCurrentIndex(c.source);
        dlg->fields()->setEditText(QString::fromUtf8(c.field));
        dlg->forms()->setCurrentRow(c.form);
        lw::ScriptedMsgBox msg;
        if (c.message)
            msg.answer(lw::vbOK);
        dlg->accept();
        if (c.text) {
            EXPECT_EQ(dlg->result(), QDialog::Accepted);
            EXPECT_EQ(s.getCellText(6, 2), QString::fromUtf8(c.text));
        } else {
            EXPECT_EQ(dlg->result(), QDialog::Rejected);
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
            EXPECT_EQ(s.getCellText(6, 2), QString());
            // A refused accept leaves the dialog open; reject closes it before it is deleted.
            dlg->reject();
        }
        delete dlg;
    }
}

TEST(DesignerPreview, ThePreviewTellsItsTwoStepsAndADamagedTemplateIsTold)
{
    lwtest::TempDataDir dir;
    QStringList captions;
    // Progress captions are captured through hooks. The old hooks are put back once the form is
    // gone.
    mdlSystem::ProgressHooks hooks;
    hooks.on = [&captions](const QString &c) { captions << c; };
    const mdlSystem::ProgressHooks old = mdlSystem::SetProgressHooks(hooks);
    {
        frmPreview form;
        // View 0, the preview. Show reports two progress captions in order, loading the data and
        // then setting the format.
        form.Init(0, designerTemplate(dir), QString(), nullptr, nullptr);
        form.SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form.Show();
        EXPECT_EQ(captions, (QStringList{QStringLiteral("正在加载报表数据，请稍侯！"), QStringLiteral("正在设置报表格式，请稍候！")}));
        form.close();
    }
    mdlSystem::SetProgressHooks(old);

    struct Case {
        const char *name;
        QByteArray content;
    };
    // Three files that are not templates: JSON cut off in the middle, bytes of another kind, and
    // an empty file.
    const Case cases[] = {
        {"damaged.tab", QByteArray("{\"format\": \"ledgerwyn-report-sheet\", \"version\": 1, \"rows\": ")},
        {"foreign.tab", QByteArray("\xd0\xcf\x11\xe0 not a template")},
        {"empty.tab", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        frmPreview form;
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        form.Init(1, path, QString(), nullptr, nullptr);
        form.SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form.Show();
        // Each file gives one exclamation message that starts with the open error and adds a
        // reason after it.
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("打开报表文件出错!")));
        EXPECT_GT(msg.last().text.size(), QStringLiteral("打开报表文件出错!").size() + 1);   // with the reason
        EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        form.close();
    }
}

} // namespace
