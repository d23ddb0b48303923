// The printers of the program (clsPrint) and the preview window: opening templates, previews filled
// from record sets and grids, print jobs to the printer chosen for them, PDF and Excel output, the
// tab switch between preview and designer.
#include "core/Registry.h"
#include "platform/print/ReportControl.h"
#include "platform/print/SheetFunctionForms.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/clsPrint.h"
#include "reports/printing/dlgSheetFunction.h"
#include "reports/printing/frmPreview.h"
#include "reports/printing/mdlRpt.h"
#include "shell/Subsystems.h"

#include "TempDataDir.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QCheckBox>
#include <QPainter>
#include <QFile>

#include <gtest/gtest.h>

using namespace lwprint;

namespace {

// Resets the shared clsPrint instance around each test and feeds it a printer list and a system
// default from this fixture's fields, so each test starts from the same printer state.
class PrintersFixture : public testing::Test {
protected:
    void SetUp() override
    {
        // The instance is shared by the whole program, so a printer chosen by an earlier test
        // would otherwise still be current here.
        clsPrint::Instance().ResetForTests();
        // Both lambdas capture this and read the fields at each call, so a later edit to printers
        // (as the printers.clear() before the second LoadCmbPrint) is seen on the next query
        // without installing the source again.
        clsPrint::Instance().SetPrinterSource([this] { return printers; }, [this] { return systemDefault; });
    }
    // Reset again on the way out so the next test, fixture or not, starts from the same empty
    // state.
    void TearDown() override { clsPrint::Instance().ResetForTests(); }
    QStringList printers{QStringLiteral("办公室打印机"), QStringLiteral("仓库针式")};
    QString systemDefault = QStringLiteral("办公室打印机");
};

// A bill template saved in a folder: header, one detail row, page footer.
QString savedBillTemplate(const lwtest::TempDataDir &dir, const QString &name = QStringLiteral("bill.tab"))
{
    // Six rows by three columns; row 1 holds the codes (kind code 1 in column 1, minimum rows 5 in
    // column 2, as the main/sub and page-zone tests read them), row 3 the merged title, row 4 the
    // main record's field, row 5 the detail fields and row 6 the merged page-number formula.
    ReportSheet s;
    s.setColCount(3);
    s.setRowCount(6);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(1, 2, QStringLiteral("5"));
    // A parameter key rather than a field: the preview replaces it with the value from RptParms
    // while the template keeps the key itself.
    s.setCellText(3, 1, QStringLiteral("l_corpname"));
    s.setCellText(4, 1, QStringLiteral("@@Code"));
    s.setCellText(5, 1, QStringLiteral("@GoodsName"));
    s.setCellText(5, 2, QStringLiteral("@Qty"));
    s.setCellText(6, 1, QStringLiteral("=\"第\"&Page()&\"页 共\"&MaxPage()&\"页\""));
    // Arguments are first row, last row, first column, last column: this merges row 3 across
    // columns 1 to 3 (compare the later mergeRange(4, 5, 2, 2), which joins rows 4 and 5 in column
    // 2).
    s.mergeRange(3, 3, 1, 3);
    s.mergeRange(6, 6, 1, 3);
    s.setRangeBorder(5, 1, 5, 3, 0, 0, 0);
    s.cellRef(3, 1)->font.size = 16;
    s.cellRef(3, 1)->font.bold = true;
    s.cellRef(3, 1)->hAlign = 2;
    // Two header rows, one footer row and five detail rows per page: seven lines then fill two
    // pages, and the detail zone is padded to 10 records.
    s.pageSetup().headerRows = 2;
    s.pageSetup().footerRows = 1;
    s.pageSetup().detailRowsPerPage = 5;
    const QString path = dir.file(name);
    // EXPECT, not ASSERT, because gtest's ASSERT macros return from the function and cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(s.saveTemplateFile(path));
    return path;
}

// Line table with fields GoodsName and Qty; row i gets a numbered name and Qty 2*i as a double, so
// n = 3 gives quantities 2, 4 and 6.
std::shared_ptr<BoundTable> previewLines(int n)
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("GoodsName"), QStringLiteral("Qty")};
    for (int i = 1; i <= n; ++i)
        t->rows.push_back({QStringLiteral("钢管%1").arg(i), double(i * 2)});
    return t;
}

// One-row table with the single field Code, used as the main record.
std::shared_ptr<BoundTable> previewHead()
{
    auto t = std::make_shared<BoundTable>();
    t->fields = {QStringLiteral("Code")};
    t->rows.push_back({QStringLiteral("CG-2026-0007")});
    return t;
}

// A fresh window per test (the shared one would carry state between tests).
class PreviewFixture : public PrintersFixture {
protected:
    // The base SetUp runs first so the printer source is installed before the window is created.
    void SetUp() override
    {
        PrintersFixture::SetUp();
        form = std::make_unique<frmPreview>();
    }
    // Teardown runs in the reverse order: the window goes before the printer instance is reset.
    void TearDown() override
    {
        form.reset();
        PrintersFixture::TearDown();
    }
    // Init, then tables, then parameters, then Show: every test here calls Show last, after all
    // setters.
    void openBill(int lines, const QString &path)
    {
        // First argument 0 opens the preview tab; the designer tests pass 1.
        form->Init(0, path, QString(), nullptr, nullptr);
        form->SetTables(previewHead(), previewLines(lines));
        auto parms = std::make_shared<RptParms>();
        parms->insert(QStringLiteral("l_corpname"), QStringLiteral("某某机械有限公司"));
        form->SetParms(parms, QString(), nullptr);
        form->Show();
    }
    lwtest::TempDataDir dir;
    std::unique_ptr<frmPreview> form;
};

// Cases run in order on one instance, so a rejected name leaves the printer chosen by the previous
// case current.
TEST_F(PrintersFixture, TheCurrentPrinterIsChosenPerProgramAndTheSystemDefaultStays)
{
    clsPrint &p = clsPrint::Instance();
    // GetDftPrintName reports the system default from the source.
    EXPECT_EQ(p.GetDftPrintName(), QStringLiteral("办公室打印机"));
    struct Case {
        const char *name;
        bool ok;
        const char *current;
    };
    const Case cases[] = {
        {"办公室打印机", true, "办公室打印机"},   // already current
        {"仓库针式", true, "仓库针式"},
        {"已删除的打印机", false, "仓库针式"},
        {"", false, "仓库针式"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(p.SetPrinterAsDefault(QString::fromUtf8(c.name)), c.ok);
        EXPECT_EQ(p.CurrentPrinter(), QString::fromUtf8(c.current));
        EXPECT_EQ(p.CurrentTarget().printerName, QString::fromUtf8(c.current));
        EXPECT_EQ(systemDefault, QStringLiteral("办公室打印机"));   // never switched
    }
    // StartPrinter stays the system default even though the current printer is now the second one.
    EXPECT_EQ(p.StartPrinter(), QStringLiteral("办公室打印机"));
    // The list string joins the names with | and ends in two more separators.
    EXPECT_EQ(p.GetCmbListString(), QStringLiteral("办公室打印机|仓库针式||"));

    QComboBox combo;
    combo.addItem(QStringLiteral("旧项"));
    // LoadCmbPrint replaces the old item (two entries, not three) and selects the system default,
    // not the current printer.
    p.LoadCmbPrint(&combo);
    EXPECT_EQ(combo.count(), 2);
    EXPECT_EQ(combo.currentText(), QStringLiteral("办公室打印机"));
    printers.clear();
    // With an empty printer list the combo ends up empty.
    p.LoadCmbPrint(&combo);
    EXPECT_EQ(combo.count(), 0);
}

// Splits a comma-separated ports value: the second field is the port, later fields are ignored,
// and a value with only one field gives an empty driver as well as an empty port.
TEST(PrinterPorts, DriverAndPortOfAPortsValue)
{
    struct Case {
        const char *value, *driver, *port;
    };
    const Case cases[] = {{"winspool,Ne00:,15,45", "winspool", "Ne00:"},
                          {"winspool,Ne00:", "winspool", ""},
                          {"winspool", "", ""},
                          {"", "", ""}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        QString driver, port;
        clsPrint::GetDriverAndPort(QString::fromLatin1(c.value), driver, port);
        EXPECT_EQ(driver, QString::fromLatin1(c.driver));
        EXPECT_EQ(port, QString::fromLatin1(c.port));
    }
}

// A template path that does not exist gives one information message that contains the path, with a
// carriage return between its two sentences.
TEST_F(PreviewFixture, AMissingTemplateIsToldWithItsPath)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const QString path = dir.file(QStringLiteral("无此模板.tab"));
    form->Init(0, path, QString(), nullptr, nullptr);
    form->Show();
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("报表文件") + path + QStringLiteral("不存在!") + QChar(13)
                                   + QStringLiteral("请拷贝相应的文件拷贝到报表格式目录下"));
    EXPECT_EQ(msg.last().icon, lw::vbInformation);
    form->close();
}

// One window carries through PDF output, two failed print attempts and a print to file, so the job
// count at each step includes the earlier jobs.
TEST_F(PreviewFixture, ABillPreviewsWithItsPagesAndGoesToPdfAndToTheChosenPrinter)
{
    const QString path = savedBillTemplate(dir);
    const QDateTime stamp = QFileInfo(path).lastModified();
    openBill(7, path);
    // The template's modification time is compared before and after Show to prove opening only
    // reads it.
    EXPECT_EQ(QFileInfo(path).lastModified(), stamp);   // opening never writes
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("报表预览"));
    // Seven lines at five detail rows per page give two pages; the second is padded, so 10
    // records.
    ASSERT_EQ(form->Filled().pageCount(), 2);
    EXPECT_EQ(form->Filled().result().records, 10);   // padded to whole pages of five
    // Page 0, row 3, column 1 of the filled result holds the parameter value, not the key.
    EXPECT_EQ(pageCellText(form->Filled().result(), form->Filled().layout(), 0, 3, 1), QStringLiteral("某某机械有限公司"));
    EXPECT_EQ(form->ExcelRpt().getCellText(3, 1), QStringLiteral("l_corpname"));   // the template keeps its key

    // Screenshots of both tabs are taken only when LW_SHOT_DIR is set; the view is switched back
    // to the preview afterwards.
    if (const QString shots = qEnvironmentVariable("LW_SHOT_DIR"); !shots.isEmpty()) {
        form->resize(1000, 760);
        QApplication::processEvents();
        form->previewWidget()->fitToWidth();
        QApplication::processEvents();
        QDir().mkpath(shots);
        form->grab().save(shots + QStringLiteral("/preview-bill.png"));
        form->SwitchView(1);
        QApplication::processEvents();
        form->grab().save(shots + QStringLiteral("/preview-design.png"));
        form->SwitchView(0);
    }

    // PDF through the save dialog of the hub
    lw::ScriptedMsgBox msg;
    // The scripted file dialog answers with this path, so SaveAsPdf writes there without a real
    // dialog.
    const QString pdf = dir.file(QStringLiteral("bill.pdf"));
    msg.answerFile(pdf);
    ASSERT_TRUE(form->SaveAsPdf());
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);

    // The print dialog names a printer: the job goes there; one that went away is told.
    struct Case {
        const char *printer;
        bool cancel;
        bool sent;
    };
    // A printer name missing from the fixture's list is refused with a message naming it; a
    // cancelled dialog sends nothing and shows no message.
    const Case cases[] = {{"仓库针式-已拔掉", false, false}, {"", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.printer);
        if (c.cancel) {
            msg.cancelPrint();
        } else {
            lw::PrintSettings s;
            s.printerName = QString::fromUtf8(c.printer);
            s.copies = 2;
            msg.answerPrint(s);
            msg.answer(lw::vbOK);   // the message about the printer
        }
        // Neither case adds a job, so the count stays at the one job recorded by SaveAsPdf.
        const int jobs = int(form->Jobs().size());
        EXPECT_EQ(form->PrintWithDialog(), c.sent);
        EXPECT_EQ(int(form->Jobs().size()), jobs + (c.sent ? 1 : 0));
        if (!c.cancel) {
            EXPECT_TRUE(form->LastPrintError().contains(QString::fromUtf8(c.printer)));
        }
    }
    // The print request made to the dialog carried the page range: maxPage equals the two filled
    // pages.
    const auto printCall = std::find_if(msg.calls().begin(), msg.calls().end(),
                                        [](const lw::ScriptedMsgBox::Call &call) { return call.kind == lw::DialogKind::Print; });
    ASSERT_NE(printCall, msg.calls().end());
    EXPECT_EQ(printCall->request.print.maxPage, 2);
    // The only job is the earlier PDF save.
    ASSERT_EQ(form->Jobs().size(), 1u);
    EXPECT_EQ(form->Jobs()[0].pdfPath, pdf);

    // The dialog's "print to file" (offered also where no printer is installed) writes that PDF.
    lw::PrintSettings toFile;
    // Setting outputFile with no printer name sends the job to that PDF file.
    toFile.outputFile = dir.file(QStringLiteral("printed.pdf"));
    msg.answerPrint(toFile);
    EXPECT_TRUE(form->PrintWithDialog()) << form->LastPrintError().toStdString();
    ASSERT_EQ(form->Jobs().size(), 2u);
    EXPECT_EQ(form->Jobs()[1].pdfPath, toFile.outputFile);
    EXPECT_GT(QFileInfo(toFile.outputFile).size(), 0);
    form->close();
}

// SetExportExcel makes Show export straight to the file instead of showing the window; the same
// window is initialised again for each case.
TEST_F(PreviewFixture, ExcelExportAsksToOpenTheWorkbookAndReportsAFailure)
{
    const QString path = savedBillTemplate(dir);
    struct Case {
        const char *what;
        QString file;
        const char *message;
        bool written;
    };
    const Case cases[] = {
        {"written", dir.file(QStringLiteral("bill.xlsx")), "已成功导出,是否打开相应的文件? 单击是打开相应的文件！", true},
        {"no such folder", dir.file(QStringLiteral("none/bill.xlsx")), "导出Excel文件失败", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lw::ScriptedMsgBox msg;
        // A successful export asks whether to open the workbook; the scripted No keeps it from
        // being opened. A failure only needs OK.
        msg.answer(c.written ? lw::vbNo : lw::vbOK);
        form->Init(0, path, QString(), nullptr, nullptr);
        form->SetTables(previewHead(), previewLines(3));
        form->SetExportExcel(1, c.file);
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
        EXPECT_FALSE(form->isVisible());   // an export never shows the window
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        // The workbook into a folder that does not exist is not written and gives the failure
        // message.
        EXPECT_EQ(QFileInfo::exists(c.file), c.written);
    }
}

// The proposed PDF name comes from the title, or from the template's base name when the title is
// empty; '/' and ':' become '_', so the third title gives 月报_2026_12.pdf.
TEST_F(PreviewFixture, TheToolBarsOutputIsNamedByTheTitleAndAFailedExportIsTold)
{
    const QString path = savedBillTemplate(dir);
    struct Case {
        const char *title;
        const char *pdfName;          // the file the PDF dialog proposes
        const char *excelFile;        // answered to the Excel dialog, in the test folder
        const char *excelMessage;     // the first message after the export
        bool written;
    };
    const Case cases[] = {
        {"资产台账", "资产台账.pdf", "台账.xlsx", "已成功导出,是否打开相应的文件?", true},
        {"", "bill.pdf", "bill.xlsx", "已成功导出,是否打开相应的文件?", true},   // no title: the template's name
        {"月报/2026:12", "月报_2026_12.pdf", "none/x.xlsx", "导出Excel文件失败", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        form->Init(0, path, QString(), nullptr, nullptr);
        form->SetTables(previewHead(), previewLines(3));
        form->SetParms(std::make_shared<RptParms>(), QString::fromUtf8(c.title), nullptr);
        form->Show();
        lw::ScriptedMsgBox msg;
        // Cancelling the file dialog makes SaveAsPdf return false; only the proposed path is
        // checked.
        msg.cancelFile();
        EXPECT_FALSE(form->SaveAsPdf());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(QFileInfo(msg.last().request.initialPath).fileName(), QString::fromUtf8(c.pdfName));
        // The proposed folder is not the template's folder.
        EXPECT_NE(QFileInfo(msg.last().request.initialPath).absolutePath(), QFileInfo(path).absolutePath());

        QAction *exportExcel = form->findChild<QAction *>(QStringLiteral("ExportExcel"));
        ASSERT_NE(exportExcel, nullptr);
        const QString file = dir.file(QString::fromUtf8(c.excelFile));
        // Queues the Excel file answer and then the answer to the message after it.
        msg.answerFile(file).answer(c.written ? lw::vbNo : lw::vbOK);
        exportExcel->trigger();
        // Three dialogs in all: the cancelled PDF dialog, the Excel file dialog and the message
        // after the export.
        ASSERT_EQ(msg.count(), 3);
        EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.excelMessage))) << msg.last().text.toStdString();
        EXPECT_EQ(QFileInfo::exists(file), c.written);
        // The status line names the workbook written, not the document saved before it.
        QStringList shown;
        // Every label's text is gathered, so the check holds wherever the status line sits in the
        // window.
        for (const QLabel *label : form->findChildren<QLabel *>())
            shown << label->text();
        EXPECT_EQ(shown.contains(QStringLiteral("已导出为【%1】").arg(file)), c.written)
            << shown.join(QLatin1Char('|')).toStdString();
        form->close();
    }
}

// Yes saves the edit to the template and clears the changed flag; No keeps the file, puts the
// template back in the window and leaves the flag set.
TEST_F(PreviewFixture, LeavingTheDesignerAsksAndSavesOrPutsTheTemplateBack)
{
    const QString path = savedBillTemplate(dir);
    struct Case {
        int answer;
        const char *fileText;   // cell (4,1) in the file afterwards
        const char *sheetText;  // in the window afterwards
        bool changedAfter;
    };
    const Case cases[] = {{lw::vbYes, "@@BillCode", "@@BillCode", false}, {lw::vbNo, "@@Code", "@@Code", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer);
        // The template is rewritten before each case so the No case starts from the original file,
        // not the one the Yes case saved.
        savedBillTemplate(dir);
        // View 1 opens the designer tab, whose title differs from the preview's.
        form->Init(1, path, QString(), nullptr, nullptr);
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
        EXPECT_EQ(form->windowTitle(), QStringLiteral("报表设计"));
        EXPECT_EQ(form->CurrentView(), 1);
        // an edit in the designer's table
        QAbstractItemModel *model = form->designView()->model();
        // The model is zero-based: index(3, 0) is sheet cell (4, 1).
        ASSERT_TRUE(model->setData(model->index(3, 0), QStringLiteral("@@BillCode"), Qt::EditRole));
        EXPECT_TRUE(form->DesignChanged());
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        form->SwitchView(0);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("报表已经修改,是否保存更改?"));
        ReportSheet onDisk;
        ASSERT_TRUE(onDisk.openTemplateFile(path));
        EXPECT_EQ(onDisk.getCellText(4, 1), QString::fromUtf8(c.fileText));
        EXPECT_EQ(form->ExcelRpt().getCellText(4, 1), QString::fromUtf8(c.sheetText));
        EXPECT_EQ(form->DesignChanged(), c.changedAfter);
        // The flag is cleared by hand so the next steps start from an unchanged design.
        form->SetDesignChanged(false);
        // going from the preview to the designer never asks
        form->SwitchView(1);
        EXPECT_EQ(msg.count(), 1);
        form->close();
    }
}

// Filling from a grid appends the grid's three non-fixed rows to a copy of the template; a rebuild
// starts again from the template instead of appending to the last result.
TEST_F(PreviewFixture, AGridTemplateCopiesTheGridAfreshOnEveryBuild)
{
    ReportSheet tpl;
    tpl.setColCount(2);
    tpl.setRowCount(7);
    tpl.setCellText(1, 1, QStringLiteral("1000"));
    tpl.setCellText(2, 1, QStringLiteral("4"));
    tpl.setCellText(3, 1, QStringLiteral("rpttitle"));
    tpl.mergeRange(3, 3, 1, 2);
    const QString path = dir.file(QStringLiteral("grid.tab"));
    ASSERT_TRUE(tpl.saveTemplateFile(path));
    lw::ui::FlexGrid grid;
    // Three columns with one fixed, four rows with one fixed: three data rows.
    grid.setCols(3);
    grid.setFixedCols(1);
    grid.setRows(4);
    grid.setFixedRows(1);
    grid.setTextMatrix(0, 1, QStringLiteral("仓库"));
    grid.setTextMatrix(0, 2, QStringLiteral("数量"));
    for (int r = 1; r < 4; ++r) {
        grid.setTextMatrix(r, 1, QStringLiteral("一号库"));
        grid.setTextMatrix(r, 2, QString::number(r));
    }
    auto parms = std::make_shared<RptParms>();
    form->Init(0, path, QString(), nullptr, nullptr);
    // The title passed here fills the rpttitle cell and is stored in the caller's parms.
    form->SetParms(parms, QStringLiteral("库存汇总表"), &grid);
    form->Show();
    const int rows = form->Filled().getRowCount();
    // Seven template rows plus the three non-fixed grid rows.
    EXPECT_EQ(rows, 7 + 3);
    EXPECT_EQ(pageCellText(form->Filled().result(), form->Filled().layout(), 0, 3, 1), QStringLiteral("库存汇总表"));
    form->PrintPreviewEx(false, 0);
    EXPECT_EQ(form->Filled().getRowCount(), rows);                  // not copied twice
    EXPECT_EQ(form->ExcelRpt().getRowCount(), 7);                   // the template is untouched
    EXPECT_EQ(parms->size(), 1);                                    // one "rpttitle", shared with the caller
    EXPECT_EQ(parms->value(QStringLiteral("rpttitle")), QStringLiteral("库存汇总表"));
    form->close();
}

// AddParm lower-cases the key, so the second call replaces the first value rather than adding an
// entry.
TEST(PreviewParms, AddParmKeepsOneLowerCaseKey)
{
    frmPreview f;
    auto parms = std::make_shared<RptParms>();
    f.SetParms(parms, QString(), nullptr);
    f.AddParm(QStringLiteral("CorpName"), QStringLiteral("a"));
    f.AddParm(QStringLiteral("corpname"), QStringLiteral("b"));
    EXPECT_EQ(*parms, (RptParms{{QStringLiteral("corpname"), QStringLiteral("b")}}));
}

// After the registry is reset, the frmPreview opener is registered and no problems are recorded.
TEST(PreviewRegistry, ThePreviewWindowIsOpenedThroughTheRegistry)
{
    lwshell::ResetRegistryForTests();
    EXPECT_TRUE(static_cast<bool>(lwcore::Registry::instance().windowOpener(QStringLiteral("frmPreview"))));
    EXPECT_TRUE(lwcore::Registry::instance().problems().isEmpty());
}

} // namespace

namespace {

// Saves a fresh copy of the bill template as design.tab and opens it in the designer view.
class DesignerFixture : public PreviewFixture {
protected:
    void openDesigner()
    {
        path = savedBillTemplate(dir, QStringLiteral("design.tab"));
        form->Init(1, path, QString(), nullptr, nullptr);
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
    }
    QString path;
};

// Cases run in order on one sheet, so the second Bold turns bold off again and ClearCellBorder
// works on the lines drawn by DrawLine.
TEST_F(DesignerFixture, CommandsChangeTheTemplateWhichSavesAndReopensTheSame)
{
    openDesigner();
    ASSERT_EQ(form->CurrentView(), 1);
    lwprint::ReportControl &s = form->ExcelRpt();
    struct Case {
        const char *key;
        int item;
        int r1, c1, r2, c2;
        std::function<bool(const ReportSheet &)> check;
    };
    const Case cases[] = {
        {"cell combination", -1, 4, 2, 4, 3, [](const ReportSheet &t) { return t.mergedRange(4, 3) == SheetRange{4, 2, 4, 3}; }},
        {"Bold", -1, 5, 1, 5, 2, [](const ReportSheet &t) { return t.cell(5, 1).font.bold && t.cell(5, 2).font.bold; }},
        {"Bold", -1, 5, 1, 5, 2, [](const ReportSheet &t) { return !t.cell(5, 1).font.bold; }},
        {"Horz Right", -1, 5, 2, 5, 2, [](const ReportSheet &t) { return t.cell(5, 2).hAlign == 3; }},
        {"DrawLine", 1, 4, 1, 5, 3, [](const ReportSheet &t) { return t.cell(4, 1).top.style == 2 && t.cell(5, 3).right.style == 2 && t.cell(4, 2).bottom.style != 2; }},
        {"ClearCellBorder", 2, 4, 1, 5, 3, [](const ReportSheet &t) { return t.cell(4, 1).top.style == -1 && t.cell(5, 3).right.style == 2; }},
        {"PAGE", -1, 6, 1, 6, 1, [](const ReportSheet &t) { return t.getCellText(6, 1) == QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""); }},
        {"SumVert", -1, 5, 2, 5, 3, [](const ReportSheet &t) { return t.getCellText(6, 2) == QStringLiteral("=Sum(B5:B0)"); }},
        {"SetCellFinanceHeadType", -1, 2, 1, 2, 1, [](const ReportSheet &t) { return t.cell(2, 1).cellType == CellFinanceHead; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Line style index 2 gives border style 2 in the DrawLine case.
        form->cmbLineStyle()->setCurrentIndex(2);
        form->SelectRange(c.r1, c.c1, c.r2, c.c2);
        // The selection gives the range; the item number picks a variant of a command, -1 where
        // none is needed.
        EXPECT_TRUE(form->DesignCommand(QString::fromLatin1(c.key), c.item));
        EXPECT_TRUE(c.check(s));
    }
    form->SelectRange(3, 1, 3, 1);
    const int heightBefore = s.rowHeight(3);
    form->ApplyFont(QStringLiteral("黑体"), 18);
    EXPECT_EQ(s.cell(3, 1).font.family, QStringLiteral("黑体"));
    EXPECT_EQ(s.cell(3, 1).font.size, 18);
    // The row grows to hold the larger face; a smaller one leaves the height as it is.
    EXPECT_GE(s.rowHeight(3), 18 * 96 / 72);
    EXPECT_GE(s.rowHeight(3), heightBefore);
    const int grown = s.rowHeight(3);
    // An empty family leaves the font family as it is and only sets the size; 9 points needs less
    // than the grown height, so the row keeps it.
    form->ApplyFont(QString(), 9);
    EXPECT_EQ(s.rowHeight(3), grown);
    form->ApplyFont(QString(), 18);
    EXPECT_TRUE(form->DesignChanged());

    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Save")));
    EXPECT_EQ(msg.last().text, QStringLiteral("保存文件【") + path + QStringLiteral("】成功！"));
    EXPECT_FALSE(form->DesignChanged());
    ReportSheet reopened;
    ASSERT_TRUE(reopened.openTemplateFile(path));
    // The reopened file must equal the sheet in the window, formats and merges included.
    EXPECT_TRUE(reopened == static_cast<const ReportSheet &>(s));
    form->close();
}

// Copy and Paste between cells carry text, formats and merges; text from elsewhere fills texts
// only and adds rows when needed.
TEST_F(DesignerFixture, ClipboardCommandsMoveCellsWithFormatsAndTakeTextFromOtherPrograms)
{
    openDesigner();
    lwprint::ReportControl &s = form->ExcelRpt();
    QClipboard *clip = QApplication::clipboard();
    for (const char *key : {"Copy", "Cut", "Paste"}) {
        const QAction *a = form->findChild<QAction *>(QString::fromLatin1(key));
        ASSERT_TRUE(a) << key;
        EXPECT_FALSE(a->shortcut().isEmpty()) << key;
    }

    // Copy the merged bold title by one of its cells; paste it over the main record's row.
    form->SelectRange(3, 2, 3, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Copy")));
    EXPECT_EQ(clip->text(), QStringLiteral("l_corpname\t\t\n"));
    EXPECT_FALSE(form->DesignChanged());
    form->SelectRange(4, 1, 4, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Paste")));
    // The pasted merge covers the same three columns in row 4, and cell (4,1) equals the title
    // cell in text and format.
    EXPECT_EQ(s.mergedRange(4, 3), (SheetRange{4, 1, 4, 3}));
    EXPECT_TRUE(s.cell(4, 1) == s.cell(3, 1));
    EXPECT_TRUE(form->DesignChanged());

    // Cut the detail row and paste it over the merged footer: the footer merge goes, the row lands.
    const SheetCell qty = s.cell(5, 2);
    form->SelectRange(5, 1, 5, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Cut")));
    EXPECT_TRUE(s.cell(5, 1).isDefault());
    form->SelectRange(6, 1, 6, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Paste")));
    EXPECT_EQ(s.getCellText(6, 1), QStringLiteral("@GoodsName"));
    EXPECT_TRUE(s.cell(6, 2) == qty);
    // The footer merge is gone: cell (6,3) now stands as a range of its own.
    EXPECT_EQ(s.mergedRange(6, 3), (SheetRange{6, 3, 6, 3}));

    // Text from another program sets texts only.
    clip->setText(QStringLiteral("甲\t乙\r\n丙\r\n"));
    form->SelectRange(6, 1, 6, 1);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Paste")));
    EXPECT_EQ(s.getCellText(6, 1), QStringLiteral("甲"));
    EXPECT_EQ(s.getCellText(6, 2), QStringLiteral("乙"));
    EXPECT_EQ(s.getRowCount(), 7);
    EXPECT_EQ(s.getCellText(7, 1), QStringLiteral("丙"));
    // Pasted plain text keeps the border already in the cell.
    EXPECT_TRUE(s.cell(6, 2).left == qty.left);

    clip->clear();
    // An empty clipboard makes Paste fail.
    EXPECT_FALSE(form->DesignCommand(QStringLiteral("Paste")));
    form->SetDesignChanged(false);
    form->close();
}

// The function dialog proposes a sum for the selected cell; a field name it rejects is told and
// nothing is written, a valid one writes the chosen form, and Cancel leaves the cell empty.
TEST_F(DesignerFixture, TheFunctionDialogInsertsTheChosenFormIntoTheCell)
{
    openDesigner();
    lwprint::ReportControl &s = form->ExcelRpt();
    form->SelectRange(6, 2, 6, 2);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("Func"), 4));
    auto *dlg = form->findChild<lwreports::dlgSheetFunction *>();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->previewText(), QStringLiteral("=Sum(B6:B0)"));   // proposed from the cell

    // A bad answer is told and nothing reaches the cell; the dialog stays.
    dlg->forms()->setCurrentRow(lwprint::FormFieldPageCount);
    // A field name with a quote and parentheses in it is rejected with a message about the field
    // name.
    dlg->fieldEdit()->setText(QStringLiteral("Qty\")&Now("));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        dlg->accept();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("字段名")));
    }
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(s.getCellText(6, 2).isEmpty());

    dlg->fieldEdit()->setText(QStringLiteral("@Qty"));
    dlg->accept();
    EXPECT_EQ(s.getCellText(6, 2), QStringLiteral("=FieldPageCount(\"@Qty\"，0)"));
    EXPECT_TRUE(form->DesignChanged());

    // Cancel leaves the cell alone.
    form->SelectRange(6, 3, 6, 3);
    ASSERT_TRUE(form->DesignCommand(QStringLiteral("InsertFunction")));
    // Deferred deletions are flushed so findChild finds the dialog just opened, not the earlier
    // one if it is still waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    dlg = form->findChild<lwreports::dlgSheetFunction *>();
    ASSERT_TRUE(dlg);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_EQ(dlg->previewText(), QStringLiteral("=Sum(C6:C0)"));
    dlg->forms()->setCurrentRow(lwprint::FormNow);
    dlg->reject();
    EXPECT_TRUE(s.getCellText(6, 3).isEmpty());
    form->SetDesignChanged(false);
    form->close();
}

// Cases run in order on one template, so each expects the values left by the ones before it.
TEST_F(DesignerFixture, PageZonePromptsTakeNumbersOnly)
{
    openDesigner();
    struct Case {
        const char *key;
        bool cancel;
        const char *answer;
        int footer, preFooter, detailRows, minRows;
    };
    // The template starts with footer 1, pre-footer 0, five detail rows, five as the minimum.
    const Case cases[] = {
        {"SetPageFooterRows", false, "2", 2, 0, 5, 5},
        {"SetPageFooterRows", false, "两行", 2, 0, 5, 5},   // not a number: logged, nothing changed
        {"SetPageFooterRows", true, "", 2, 0, 5, 5},
        {"SetPageFooterRows", false, "", 2, 0, 5, 5},
        {"SetPagePreFooterRows", false, "1", 2, 1, 5, 5},
        {"SetOnePrintPageDetailZoneRows", false, "0", 2, 1, 0, 5},
        {"SetOnePrintPageDetailZoneRows", false, "10000", 2, 1, 10000, 5},
        {"SetMinRows", false, "8", 2, 1, 10000, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.answer);
        lw::ScriptedMsgBox msg;
        if (c.cancel)
            msg.cancelInput();
        else
            msg.answerInput(QString::fromUtf8(c.answer));
        form->DesignCommand(QString::fromLatin1(c.key));
        const lwprint::PageSetup &pg = form->ExcelRpt().page();
        EXPECT_EQ(pg.footerRows, c.footer);
        EXPECT_EQ(pg.preFooterRows, c.preFooter);
        EXPECT_EQ(pg.detailRowsPerPage, c.detailRows);
        // The minimum row count lives in cell (1,2) of the sheet, not in the page setup.
        EXPECT_EQ(int(form->ExcelRpt().getCellValue(1, 2)), c.minRows);
    }
    // The footer prompt as the designer words it, with its current value proposed.
    lw::ScriptedMsgBox msg;
    msg.answerInput(QStringLiteral("2"));
    form->DesignCommand(QStringLiteral("SetPageFooterRows"));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("说明：页脚的行从报表最后一行向上算起。   如:")));
    // The prompt proposes the current footer count, 2 after the cases above.
    EXPECT_EQ(msg.last().request.defaultText, QStringLiteral("2"));
    form->close();
}

// SetRowLabel fixes the rows above and including the current one as the header, counted without
// the two code rows; a second call removes them.
TEST_F(DesignerFixture, FixedHeaderRowsFollowTheCurrentRow)
{
    openDesigner();
    lw::ScriptedMsgBox msg;
    // Header rows are cleared first so the first call sets them instead of removing them.
    form->ExcelRpt().pageSetup().headerRows = 0;
    form->SelectRange(4, 1, 4, 1);
    msg.answer(lw::vbOK);
    EXPECT_TRUE(form->DesignCommand(QStringLiteral("SetRowLabel")));
    EXPECT_EQ(msg.last().text, QStringLiteral("已经成功设置将前【4】行固定行表头！"));
    EXPECT_EQ(form->ExcelRpt().page().headerRows, 2);   // rows 3 and 4: rows 1 and 2 hold the codes
    EXPECT_TRUE(form->DesignCommand(QStringLiteral("SetRowLabel")));   // a second click removes them
    EXPECT_EQ(form->ExcelRpt().page().headerRows, 0);
    // Removing the header shows no message, so the count stays at one.
    EXPECT_EQ(msg.count(), 1);
    // A header that would cut through merged rows is refused.
    form->ExcelRpt().mergeRange(4, 5, 2, 2);
    form->SelectRange(4, 1, 4, 1);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(form->DesignCommand(QStringLiteral("SetRowLabel")));
    EXPECT_EQ(msg.last().text, QStringLiteral("设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！"));
    EXPECT_EQ(form->ExcelRpt().page().headerRows, 0);
    form->close();
}

} // namespace

namespace {

// With a flag set, Show prints at once to the current target and hides the window; in the designer
// view nothing is printed and the window stays.
TEST_F(PreviewFixture, DirectPrintSendsTheJobAtOnceAndTheWindowClosesItself)
{
    const QString path = savedBillTemplate(dir);
    const QString pdf = dir.file(QStringLiteral("direct.pdf"));
    lwprint::PrintTarget target;
    target.pdfPath = pdf;
    // The target's PDF path makes the printed job land in a file the test can check.
    clsPrint::Instance().SetCurrentTarget(target);
    struct Case {
        int flag;
        int view;
        bool printed;
    };
    const Case cases[] = {{1, 0, true}, {2, 0, true}, {1, 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << " view " << c.view);
        // The PDF is removed before each case so its presence proves this case printed.
        QFile::remove(pdf);
        form->Init(c.view, path, QString(), nullptr, nullptr);
        form->SetTables(previewHead(), previewLines(3));
        form->SetDirectToPrint(c.flag);
        form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
        form->Show();
        EXPECT_EQ(QFile::exists(pdf), c.printed);
        EXPECT_EQ(form->isVisible(), !c.printed);
        if (c.printed) {
            // every non-zero flag prints and then closes the window
            QTest::qWait(1200);
            EXPECT_FALSE(form->isVisible());
            // Each Init starts a new job list, so every printing case sees exactly one job.
            ASSERT_EQ(form->Jobs().size(), 1u);
            EXPECT_EQ(form->Jobs()[0].pdfPath, pdf);
        }
        form->close();
    }
}

// Each click on the check box shows the warning once and writes the new kind code, 0 and then 1,
// into cell (1,1).
TEST_F(PreviewFixture, TheMainSubBoxWarnsAfterLoadingAndWritesTheKindCode)
{
    const QString path = savedBillTemplate(dir);
    form->Init(1, path, QString(), nullptr, nullptr);
    form->SetParms(std::make_shared<RptParms>(), QString(), nullptr);
    form->Show();
    EXPECT_TRUE(form->chkMainSub()->isChecked());   // the template's kind code is 1
    for (int expected : {0, 1}) {
        SCOPED_TRACE(expected);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        form->chkMainSub()->click();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("对于一般的打印单个出库单，入库单等应设置为主从报表")));
        EXPECT_EQ(form->ExcelRpt().getCellText(1, 1), QString::number(expected));
    }
    form->close();
}

} // namespace

namespace {

// With no template path, a picture given to the window is filled as one page, scaled to fit while
// keeping its 2:1 shape.
TEST_F(PreviewFixture, APictureIsPrintedInsteadOfATemplate)
{
    QImage chart(400, 200, QImage::Format_RGB32);
    chart.fill(qRgb(0, 128, 255));
    form->Init(0, QString(), QString(), nullptr, nullptr);
    form->SetPrintPicture(chart);
    form->SetParms(std::make_shared<RptParms>(), QStringLiteral("图表"), nullptr);
    form->Show();
    ASSERT_EQ(form->Filled().pageCount(), 1);
    ASSERT_EQ(form->Filled().pictures().size(), 1u);
    const lwprint::SheetPicture &p = form->Filled().pictures()[0];
    EXPECT_NEAR(p.width / p.height, 2.0, 0.01);   // fitted to the page, its shape kept
    // 794 by 1123 pixels is an A4 page at 96 dots per inch, the resolution passed to paintPage.
    QImage page(794, 1123, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        form->Filled().paintPage(painter, 0, 96, 96);
    }
    // A point inside the painted picture carries the chart's colour.
    EXPECT_EQ(page.pixel(200, 100), qRgb(0, 128, 255));
    form->close();
}

} // namespace
