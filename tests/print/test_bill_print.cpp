// Printing saved bills: the template list of a bill type, a bill selected by its code and type, a
// batch that opens its template once and says which bills failed.
#include "BuildPaths.h"
#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "reports/printing/mdlRptOrder.h"

#include "PdfText.h"
#include "TempDataDir.h"

#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

// Creates an empty file for the database, opens it and runs the script statements in order.
// Returns nullptr only when the open fails. A statement that fails is recorded as a non-fatal test
// failure and the rest still run, so a caller's ASSERT_TRUE on the result guards only the open.
std::shared_ptr<Quarrydb11> billDb(const lwtest::TempDataDir &dir, const QString &name, const QStringList &script)
{
    const QString path = dir.file(name);
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
    }
    auto db = std::make_shared<Quarrydb11>();
    db->SetDataSource(path);
    if (!db->OpenDb())
        return nullptr;
    for (const QString &sql : script)
        if (!db->ExecSql(sql))
            ADD_FAILURE() << sql.toStdString() << ": " << db->GetLastError().toStdString();
    return db;
}

// Builds a three-column template and saves it. Row 3 holds the bill's code from the header record
// (@@), merged over all three columns. Row 4 holds one detail line's GoodsName and Amount (@). Row
// 5 holds the l_corpname value taken from the bill's parms, also merged. mergeRange takes rows
// first, then columns: (3, 3, 1, 3) is row 3, columns 1 to 3.
QString billTemplate(const lwtest::TempDataDir &dir)
{
    lwprint::ReportSheet s;
    s.setColCount(3);
    s.setRowCount(5);
    s.setCellText(1, 1, QStringLiteral("1"));
    s.setCellText(3, 1, QStringLiteral("@@Code"));
    s.mergeRange(3, 3, 1, 3);
    s.setCellText(4, 1, QStringLiteral("@GoodsName"));
    s.setCellText(4, 2, QStringLiteral("@Amount"));
    s.setCellText(5, 1, QStringLiteral("l_corpname"));
    s.mergeRange(5, 5, 1, 3);
    // The file name is fixed, so each call writes the same file in dir and returns the same path.
    const QString path = dir.file(QStringLiteral("入库单.tab"));
    EXPECT_TRUE(s.saveTemplateFile(path));
    return path;
}

QString billPdfText(const QString &pdf)
{
    // Runs pdftotext with "-" as the output file, which makes it write the text to standard
    // output, and returns that text for the checks.
    return lwtest::popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

} // namespace

TEST(BillPrint, ABatchPrintsEachBillOfItsTypeAndNamesTheOnesThatFailed)
{
    lwtest::TempDataDir dir;
    // Three headers: RK-001 and RK-002 are of type 31, CK-001 of type 32. Each detail row is tied
    // to a bill by BillCode. Pub_SFType stays empty.
    auto db = billDb(dir, QStringLiteral("acc.db"),
                     {QStringLiteral("Create Table JXC_Order (ID Integer Primary Key, Code VarChar(50), OrderType Integer, SKType Integer Default 0, "
                                     "FKType Integer Default 0, TKType Integer Default 0)"),
                      QStringLiteral("Create Table Pub_SFType (ID Integer Primary Key, SKType Integer, SKTypeEx VarChar(50), FKType Integer, "
                                     "FKTypeEx VarChar(50), TKType Integer, TKTypeEx VarChar(50))"),
                      QStringLiteral("Create Table JXC_SFDetail (ID Integer Primary Key, BillCode VarChar(50), OrderNo Integer, GoodsName VarChar(50), Amount Double)"),
                      QStringLiteral("Insert Into JXC_Order (Code, OrderType) Values ('RK-001', 31), ('CK-001', 32), ('RK-002', 31)"),
                      QStringLiteral("Insert Into JXC_SFDetail (BillCode, GoodsName, Amount) Values "
                                     "('RK-001', '角钢', 3), ('RK-001', '槽钢', 4), ('RK-002', '钢板', 9), ('CK-001', '圆钢', 1)")});
    ASSERT_TRUE(db);
    // One printer, built from one template, serves every case below, so each Print has to work
    // without depending on what the case before it left.
    mdlRpt::OrderPrinter printer(billTemplate(dir), db);
    ASSERT_TRUE(printer.isReady()) << printer.error().toStdString();
    struct Case {
        const char *code;
        int type;
        const char *table;
        bool ok;
        const char *shows;   // on the printed page, or in the reason
    };
    // Bills are looked up by code and type together, so CK-001 exists yet is not found as a type
    // 31 bill. A code ending in a quote and a comment marker would match RK-001 if it were pasted
    // into the SQL text; its failure shows it is bound as a value. A header table name with more
    // text after it is refused with a message rather than used.
    const Case cases[] = {
        {"RK-001", 31, "JXC_Order", true, "槽钢"},
        {"CK-001", 31, "JXC_Order", false, "单据【CK-001】不存在"},   // a bill of another type
        {"RK-002", 31, "JXC_Order", true, "钢板"},
        {"RK-001'--", 31, "JXC_Order", false, "不存在"},              // a code is a value, never SQL
        {"RK-001", 31, "JXC_Order; Drop", false, "没有可打印的单据表"},
    };
    // Numbers the PDFs so each case writes its own file; a failed case can then be checked for
    // leaving no file without an earlier case's output in the way.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        ++n;
        mdlRpt::OrderToPrint bill;
        bill.orderType = c.type;
        bill.code = QString::fromUtf8(c.code);
        bill.headerTable = QString::fromUtf8(c.table);
        bill.lineTable = QStringLiteral("JXC_SFDetail");
        // The l_corpname cell of the template is filled from this parameter.
        bill.parms.insert(QStringLiteral("l_corpname"), QStringLiteral("某某公司"));
        lwprint::PrintTarget target;
        target.pdfPath = dir.file(QStringLiteral("bill%1.pdf").arg(n));
        QString error;
        EXPECT_EQ(printer.Print(bill, target, &error), c.ok) << error.toStdString();
        if (c.ok) {
            const QString text = billPdfText(target.pdfPath);
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.shows))) << text.toStdString();
            // The code comes from the template's @@Code cell, filled from the header record.
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.code)));
            EXPECT_TRUE(text.contains(QStringLiteral("某某公司")));
            // The only detail line of CK-001; seeing it on the page of RK-001 or RK-002 would mean
            // detail lines were not limited to the printed bill.
            EXPECT_FALSE(text.contains(QStringLiteral("圆钢")));
        } else {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.shows))) << error.toStdString();
            // A bill that fails writes no PDF at all.
            EXPECT_FALSE(QFile::exists(target.pdfPath));
        }
    }
    // JXC_Order still has three rows, so neither the quoted code nor the extended table name
    // changed the table.
    auto rows = db->OpenRs(QStringLiteral("Select Count(*) As N From JXC_Order"));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Value(QStringLiteral("N")).toInt(), 3);
}

TEST(BillPrint, ABatchGoesOnPastAFailedBillAndNamesItInOneMessage)
{
    lwtest::TempDataDir dir;
    // RK/002 has a slash, so the per-bill PDF name has to replace it (see the last check of the
    // loop). CK-001 is again of type 32.
    auto db = billDb(dir, QStringLiteral("acc.db"),
                     {QStringLiteral("Create Table JXC_Order (ID Integer Primary Key, Code VarChar(50), OrderType Integer, SKType Integer Default 0, "
                                     "FKType Integer Default 0, TKType Integer Default 0)"),
                      QStringLiteral("Create Table Pub_SFType (ID Integer Primary Key, SKType Integer, SKTypeEx VarChar(50), FKType Integer, "
                                     "FKTypeEx VarChar(50), TKType Integer, TKTypeEx VarChar(50))"),
                      QStringLiteral("Create Table JXC_SFDetail (ID Integer Primary Key, BillCode VarChar(50), OrderNo Integer, GoodsName VarChar(50), Amount Double)"),
                      QStringLiteral("Insert Into JXC_Order (Code, OrderType) Values ('RK-001', 31), ('CK-001', 32), ('RK/002', 31)"),
                      QStringLiteral("Insert Into JXC_SFDetail (BillCode, GoodsName, Amount) Values "
                                     "('RK-001', '角钢', 3), ('RK/002', '钢板', 9), ('CK-001', '圆钢', 1)")});
    ASSERT_TRUE(db);
    QList<mdlRpt::OrderToPrint> bills;
    // All three are asked for as type 31. So CK-001 fails whenever the template is there, and with
    // no template every bill fails.
    for (const char *code : {"RK-001", "CK-001", "RK/002"}) {
        mdlRpt::OrderToPrint bill;
        bill.orderType = 31;
        bill.code = QString::fromUtf8(code);
        bill.headerTable = QStringLiteral("JXC_Order");
        bill.lineTable = QStringLiteral("JXC_SFDetail");
        bills << bill;
    }
    struct Case {
        const char *what;
        bool templateThere;
        int printed;
        QStringList failedCodes;
        const char *message;   // part of the one message shown
    };
    // With the template there, two bills print and CK-001 fails. With no template every bill fails
    // with the missing-file reason, and printed is 0.
    const Case cases[] = {
        {"a bill of another type", true, 2, {QStringLiteral("CK-001")}, "已打印2张单据，以下1张单据没有打印"},
        {"no template", false, 0, {QStringLiteral("RK-001"), QStringLiteral("CK-001"), QStringLiteral("RK/002")}, "不存在!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new output folder for each case, so the PDF existence checks see only this case's
        // files.
        lwtest::TempDataDir out;
        // For the no-template case the path points into dir at a file that nothing creates.
        const QString tpl = c.templateThere ? billTemplate(dir) : dir.file(QStringLiteral("无此模板.tab"));
        lwprint::PrintTarget target;
        target.pdfPath = out.file(QStringLiteral("套打.pdf"));
        // Records the message boxes the batch shows and answers each with OK. The batch must show
        // exactly one, however many bills fail.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        const mdlRpt::BatchPrintResult r = mdlRpt::PrintOrderBatch(bills, tpl, target, db);
        EXPECT_EQ(r.printed, c.printed);
        // failed keeps the order of the bills. Each entry starts with the code and a full-width
        // colon, followed by the reason.
        ASSERT_EQ(r.failed.size(), c.failedCodes.size());
        for (int i = 0; i < r.failed.size(); ++i)
            EXPECT_TRUE(r.failed[i].startsWith(c.failedCodes[i] + QStringLiteral("："))) << r.failed[i].toStdString();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        for (const mdlRpt::OrderToPrint &bill : bills) {
            // Each bill prints to its own file derived from the target path. Only bills that did
            // not fail have one, and it shows their code.
            const QString pdf = mdlRpt::BatchPdfPath(target.pdfPath, bill.code);
            const bool printed = !c.failedCodes.contains(bill.code);
            EXPECT_EQ(QFile::exists(pdf), printed) << pdf.toStdString();
            if (printed) {
                EXPECT_TRUE(billPdfText(pdf).contains(bill.code));
            }
        }
        // Worked example: target 套打.pdf and code RK/002 give 套打-RK_002.pdf in the same folder.
        // That is the base name, a hyphen, and the code with "/" turned into "_".
        EXPECT_EQ(mdlRpt::BatchPdfPath(target.pdfPath, QStringLiteral("RK/002")), out.file(QStringLiteral("套打-RK_002.pdf")));
    }
}

TEST(BillPrint, AMissingTemplateIsReportedForEveryBill)
{
    lwtest::TempDataDir dir;
    const QString missing = dir.file(QStringLiteral("无.tab"));
    // A missing template makes the printer not ready. The database is null here, and Print still
    // fails on the template without needing a database.
    mdlRpt::OrderPrinter printer(missing, nullptr);
    EXPECT_FALSE(printer.isReady());
    QString error;
    // An empty bill and an empty target still get the template error, so a missing template is
    // what every bill of a batch reports.
    EXPECT_FALSE(printer.Print(mdlRpt::OrderToPrint{}, lwprint::PrintTarget{}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("报表文件") + missing + QStringLiteral("不存在!")));
}

// LoadCmbDftRpt lists the template names stored for a bill type in OrderNo order. It selects the
// current name when the list has it, else the first. A type with no stored names gets the current
// name alone.
TEST(BillPrint, TheTemplateListOfABillTypeSelectsTheCurrentOne)
{
    lwtest::TempDataDir dir;
    // Settings go to an ini file in the temporary folder; the call at the end sets the name back
    // to empty.
    mdlReg::SetRegIniFile(dir.file(QStringLiteral("kvcfg.ini")));
    // gDbSys is global. It is saved here, replaced by the test database and restored at the end.
    auto saved = gDbSys;
    gDbSys = billDb(dir, QStringLiteral("cfg.db"),
                    {QStringLiteral("Create Table OrderDftRpt (ID Integer Primary Key, ObjID Integer, FileName VarChar(100), OrderNo Integer)"),
                     QStringLiteral("Insert Into OrderDftRpt Values (1, 31, '入库单C', 3), (2, 31, '入库单A', 1), (3, 31, '入库单B', 2), (4, 32, '出库单', 1)")});
    ASSERT_TRUE(gDbSys);
    struct Case {
        int type;
        const char *current;
        QStringList items;
        const char *selected;
    };
    const Case cases[] = {
        {31, "入库单B", {QStringLiteral("入库单A"), QStringLiteral("入库单B"), QStringLiteral("入库单C")}, "入库单B"},
        {31, "别的", {QStringLiteral("入库单A"), QStringLiteral("入库单B"), QStringLiteral("入库单C")}, "入库单A"},
        {99, "自定义", {QStringLiteral("自定义")}, "自定义"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current);
        QComboBox combo;
        combo.setObjectName(QStringLiteral("cmbFile"));
        mdlRpt::LoadCmbDftRpt(c.type, QString::fromUtf8(c.current), &combo, QStringLiteral("dlgOrder"));
        QStringList items;
        for (int i = 0; i < combo.count(); ++i)
            items << combo.itemText(i);
        EXPECT_EQ(items, c.items);
        // 别的 is not in the type 31 list, so the first name, 入库单A, is selected.
        EXPECT_EQ(combo.currentText(), QString::fromUtf8(c.selected));
    }
    gDbSys = saved;
    mdlReg::SetRegIniFile(QString());
}

// Uses a database copied from the build data and a template from the source tree, so what gets
// printed is the receipt template as it ships.
TEST(BillPrint, AShippedReceiptTemplatePrintsHeaderLinesAndPageNumbers)
{
    lwtest::TempDataDir dir;
    auto db = std::make_shared<Quarrydb11>();
    // The database is a copy in the temporary folder, so the inserts never touch the shipped file.
    db->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("acc.sys")));
    ASSERT_TRUE(db->OpenDb());
    // Values are bound through the ? placeholders rather than written into the SQL text.
    ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_IOCK (Code, OrderType, BillDate, Vender, InCK, BillMan) "
                                              "Values (?, 31, '2026-12-01', ?, ?, ?)"),
                               {QStringLiteral("CG20261201-0001"), QStringLiteral("华东五金"), QStringLiteral("原料库"),
                                QStringLiteral("王五")}))
        << db->GetLastError().toStdString();
    // Twelve detail lines. Codes run WJ001 to WJ012 (three digits, zero padded) and names M6 to
    // M17 (i + 5). Amount is i and SumP is i × 2.5.
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_IOCKCJB (BillCode, CLCode, CLName, Unit, Amount, Price, SumP) "
                                                  "Values (?, ?, ?, '个', ?, 2.5, ?)"),
                                   {QStringLiteral("CG20261201-0001"), QStringLiteral("WJ%1").arg(i, 3, 10, QLatin1Char('0')),
                                    QStringLiteral("六角螺栓M%1").arg(i + 5), i, i * 2.5}));
    const QString tpl = lwtest::sourceDir() + QStringLiteral("/data/report/采购收货单/采购收货单.tab");
    mdlRpt::OrderPrinter printer(tpl, db);
    ASSERT_TRUE(printer.isReady()) << printer.error().toStdString();
    mdlRpt::OrderToPrint bill;
    bill.orderType = 31;
    bill.code = QStringLiteral("CG20261201-0001");
    bill.headerTable = QStringLiteral("JXC_IOCK");
    bill.lineTable = QStringLiteral("JXC_IOCKCJB");
    bill.parms.insert(QStringLiteral("l_corpname"), QStringLiteral("青岚精密机械有限公司"));
    lwprint::PrintTarget target;
    target.pdfPath = dir.file(QStringLiteral("receipt.pdf"));
    QString error;
    ASSERT_TRUE(printer.Print(bill, target, &error)) << error.toStdString();
    // 12 lines at ten a page need two pages. The second holds 2 lines and 8 padding rows, so 10 +
    // 10 = 20 records.
    EXPECT_EQ(printer.control().result().records, 20);   // ten lines a page: the last one padded
    const QString text = billPdfText(target.pdfPath);
    // M17 is the twelfth line and so appears only on the second page. Together with both page
    // labels, this shows both pages were printed.
    for (const char *shown : {"青岚精密机械有限公司", "采购收货单", "CG20261201-0001", "华东五金", "六角螺栓M17", "第1页 共2页",
                              "第2页 共2页"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << "\n" << text.toStdString();
    // When LW_SHOT_DIR is set, the PDF is copied there to be looked at. Any old copy is removed
    // first because QFile::copy does not overwrite an existing file.
    if (const QString shots = qEnvironmentVariable("LW_SHOT_DIR"); !shots.isEmpty()) {
        QFile::remove(shots + QStringLiteral("/receipt.pdf"));
        QFile::copy(target.pdfPath, shots + QStringLiteral("/receipt.pdf"));
    }
}

TEST(BillPrint, AShippedReceiptOrPaymentPrintsItsPartyAccountAmountAndSettledBills)
{
    // A receipt or payment prints what the clerk entered: the party, the account, the amount, and the bills
    // it settles with what each one settles.
    const struct {
        int type;
        // partyColumn and accountColumn name the JXC_SFB columns that hold the party and the
        // account for that kind of bill; settled is the code of the bill it settles.
        const char *caption, *prefix, *partyColumn, *party, *accountColumn, *account, *settled;
    } cases[] = {
        {81, "收款单", "SK", "Customer", "苏州恒通自动化设备有限公司", "InAccount", "工商银行基本户", "XS20260401-0094"},
        {71, "付款单", "FK", "Vender", "华东五金", "OutAccount", "建设银行一般户", "CG20260402-0007"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        // A new folder and database copy for each case, so the two bills never share a table.
        lwtest::TempDataDir dir;
        auto db = std::make_shared<Quarrydb11>();
        db->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("acc.sys")));
        ASSERT_TRUE(db->OpenDb());
        const QString code = QString::fromLatin1(c.prefix) + QStringLiteral("20260510-0001");
        // The column names come from the fixed case table and are written into the SQL text; all
        // values go through placeholders.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_SFB (Code, OrderType, BillDate, %1, %2, RealSFMoney, TotalPrice, "
                                                  "EmpMan, BillMan) Values (?, ?, '2026-05-10', ?, ?, 1234.5, 1234.5, '李会计', '王五')")
                                       .arg(QString::fromLatin1(c.partyColumn), QString::fromLatin1(c.accountColumn)),
                                   {code, c.type, QString::fromUtf8(c.party), QString::fromUtf8(c.account)}))
            << db->GetLastError().toStdString();
        // One settled bill: total 2000, 500 settled before, 1500 outstanding, and 1234.5 settled
        // by this bill.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into JXC_SFDetail (BillCode, OrderNo, RelBillCode, RelBillDate, RelTotalPrice, "
                                                  "YSFMoney, WSFMoney, BCSFMoney) Values (?, 1, ?, '2026-04-01', 2000, 500, 1500, 1234.5)"),
                                   {code, QString::fromLatin1(c.settled)}))
            << db->GetLastError().toStdString();
        // The shipped template lives at data/report/<caption>/<caption>.tab.
        const QString folder = QString::fromUtf8(c.caption);
        mdlRpt::OrderPrinter printer(lwtest::sourceDir() + QStringLiteral("/data/report/") + folder + QLatin1Char('/') + folder
                                         + QStringLiteral(".tab"),
                                     db);
        ASSERT_TRUE(printer.isReady()) << printer.error().toStdString();
        mdlRpt::OrderToPrint bill;
        bill.orderType = c.type;
        bill.code = code;
        bill.headerTable = QStringLiteral("JXC_SFB");
        bill.lineTable = QStringLiteral("JXC_SFDetail");
        lwprint::PrintTarget target;
        target.pdfPath = dir.file(QStringLiteral("bill.pdf"));
        QString error;
        ASSERT_TRUE(printer.Print(bill, target, &error)) << error.toStdString();
        const QString text = billPdfText(target.pdfPath);
        // Amounts must show with thousands separators and two decimals, for example 1234.5 as
        // 1,234.50 and 2000 as 2,000.00.
        for (const QString &shown : {QString::fromUtf8(c.party), QString::fromUtf8(c.account), QString::fromLatin1(c.settled),
                                     QStringLiteral("1,234.50"), QStringLiteral("2,000.00"), QStringLiteral("1,500.00"),
                                     QStringLiteral("500.00"), QStringLiteral("李会计")})
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
    }
}
