// The consumption line commands: the rules as tables on a line grid in memory, the writes on an account-set file
// (the same scenarios run on the test server in hotel_lines_pg), the member totals and the tickets per printer.
#include "BillEnv.h"
#include "HotelLineFake.h"
#include "HotelLineScenarios.h"
#include "PdfText.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "hospitality/HotelTickets.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportSheet.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using lwtest::FakeLineGrid;
using lwtest::ScriptedAsk;
using lwtest::hotelLine;

// A key not ending in C, or empty, gives no code; otherwise the part of the text before the bar
// wins, even when empty as for 7C, and the tag is used only when the text has no bar.
TEST(HotelLines, TreeNodeCode)
{
    const struct {
        const char *key, *text, *tag;
        std::optional<QString> code;
    } cases[] = {
        {"12K", "标准间", "", std::nullopt},
        {"0501C", "0501|足浴 98", "x", QStringLiteral("0501")},
        {"0601C", "宫保鸡丁", "0601", QStringLiteral("0601")},
        {"7C", "|无编号", "7", QString()},
        {"", "0501|足浴", "0501", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(mdlHotel::HotelTreeNodeCode(QString::fromUtf8(c.key), QString::fromUtf8(c.text), QString::fromUtf8(c.tag)), c.code);
    }
    // Every date and time field is padded to two digits.
    EXPECT_EQ(mdlHotel::HotelClockText(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))), QStringLiteral("时间:\n2026-03-05 09:07:03"));
}

// Double-clicks in the tree: goods become lines at once, a service or room-fee item only chooses what later picks
// make, an object chosen twice is refused.
TEST(HotelLines, TreeDoubleClick)
{
    FakeLineGrid grid;
    ScriptedAsk script;
    mdlHotel::HotelLines commands(grid, script.ask());
    // The remark records the side argument, and 0900 alone gets 2 as its fifth argument, which
    // makes it the room-fee item below.
    commands.readGoods = [](const QString &code, int side) {
        auto l = hotelLine(code, QStringLiteral("商品") + code, 5, 10, code == QStringLiteral("0900") ? 2 : 0, false);
        l->Remark = QString::number(side);
        return l;
    };
    // Objects are found only in CY_Table; any other table gives nothing.
    commands.readObject = [](const QString &code, const QString &table) -> std::optional<clsHotel> {
        if (table != QStringLiteral("CY_Table"))
            return std::nullopt;
        clsHotel h;
        h.Code = code;
        return h;
    };
    mdlHotel::HotelLineBill goods;
    goods.businessType = 2;
    // 5K does not end in C, so it is a group node and adds nothing.
    EXPECT_FALSE(commands.TreeDblClick(goods, QStringLiteral("5K"), QStringLiteral("05|服务"), QString()));
    ASSERT_TRUE(commands.TreeDblClick(goods, QStringLiteral("0601C"), QStringLiteral("0601|宫保鸡丁"), QString()));
    EXPECT_EQ(grid.texts(), QStringList{"0601|1|0|0|2|0"});
    // A goods line first updates the total row, then the bill totals.
    EXPECT_EQ(grid.events, (QStringList{"totalRow", "billTotals"}));
    // A room-fee item: nothing is added now; the next room picked becomes a room-fee line.
    ASSERT_TRUE(commands.TreeDblClick(goods, QStringLiteral("0900C"), QString(), QStringLiteral("0900")));
    EXPECT_EQ(commands.insertKind(), QStringLiteral("fj"));
    EXPECT_EQ(grid.rows(), 2);

    mdlHotel::HotelLineBill objects;
    objects.propType = 3;
    objects.objectTable = QStringLiteral("CY_Table");
    objects.objectWord = QStringLiteral("餐桌");
    // With propType 3 a picked table is recorded; picking it again is refused with a warning
    // naming objectWord.
    ASSERT_TRUE(commands.TreeDblClick(objects, QStringLiteral("3C"), QStringLiteral("T01|一号桌"), QString()));
    EXPECT_FALSE(commands.TreeDblClick(objects, QStringLiteral("3C"), QStringLiteral("T01|一号桌"), QString()));
    EXPECT_EQ(grid.objects, (std::vector<QString>{QString(), QStringLiteral("T01")}));
    EXPECT_EQ(script.asked, QStringList{"warn:该餐桌已经选择！"});
    // With propType 2 even a new table T02 is refused.
    objects.propType = 2;
    EXPECT_FALSE(commands.TreeDblClick(objects, QStringLiteral("3C"), QStringLiteral("T02|二号桌"), QString()));
}

// Rooms picked for a room fee: the billing method first; cancelled, nothing is added.
TEST(HotelLines, RoomFeePicks)
{
    FakeLineGrid grid;
    ScriptedAsk script;
    mdlHotel::HotelLines commands(grid, script.ask());
    clsHotel hotel;
    // No kind has been chosen yet, so a room pick adds nothing.
    EXPECT_FALSE(commands.InsertMtlEx(QStringLiteral("102"), QStringLiteral("102"), QString(), hotel));  // no kind chosen yet
    commands.readGoods = [](const QString &code, int) { return hotelLine(code, QStringLiteral("钟点房"), 1, 40, 2, false); };
    ASSERT_TRUE(commands.TreeDblClick(mdlHotel::HotelLineBill{}, QStringLiteral("0900C"), QStringLiteral("0900|钟点房"), QString()));
    // The script's default rate answer cancels, so only the caption row remains.
    EXPECT_FALSE(commands.InsertMtlEx(QStringLiteral("102"), QStringLiteral("102"), QString(), hotel));
    EXPECT_EQ(grid.rows(), 1);
    // With rate 3 the room becomes a room-fee line with its own code, IsRoom 1, HourJF 1, RateType
    // 3 and amount 1; each pick asks the rate once.
    script.rate = 3;
    ASSERT_TRUE(commands.InsertMtlEx(QStringLiteral("103"), QStringLiteral("103"), QString(), hotel));
    ASSERT_EQ(grid.rows(), 2);
    const clsMtl &l = *grid.lines[1];
    EXPECT_EQ(l.Code, QStringLiteral("103"));
    EXPECT_EQ(l.name, QStringLiteral("房间费"));
    EXPECT_EQ(l.IsRoom, 1);
    EXPECT_EQ(l.MtlType, 2);
    EXPECT_EQ(l.HourJF, 1);
    EXPECT_EQ(l.RateType, 3);
    EXPECT_DOUBLE_EQ(l.Amount(), 1);
    EXPECT_EQ(script.asked, (QStringList{"rate", "rate"}));
}

// Refund and gift refusals: each is decided before anything changes, so a room line keeps its remark and its
// running time billing when it is refused.
TEST(HotelLines, RefusalsChangeNothing)
{
    // One flag grants both the refund right and the signer's right; refunds ask right 1164/2
    // first, gifts ask a signer only once the row passes its checks.
    const struct {
        const char *name;
        bool gift;
        int row;           // 0: the caption row
        bool refunded;     // the line is marked refunded already
        bool right;        // the refund right, the gift signer's right
        QStringList asked;
    } cases[] = {
        {"caption row", false, 0, false, true, {"right:1164/2", "warn:请选择消费退单商品！"}},
        {"caption row, gift", true, 0, false, true, {"warn:请选择消费赠单商品！"}},
        {"own room", false, 1, false, true, {"right:1164/2", "warn:已经开单的房间不能删除也不能退单！"}},
        {"own room, gift", true, 1, false, true, {"warn:已经开单的房间不能删除也不能赠单！"}},
        {"refunded room", false, 2, true, true, {"right:1164/2", "warn:消费退单不能重复退单！"}},
        {"refunded room, gift", true, 2, true, true, {"warn:消费退单不能再赠单！"}},
        {"refund line", false, 3, false, true, {"right:1164/2", "warn:消费退单不能重复退单！"}},
        {"no refund right", false, 2, false, false, {"right:1164/2"}},
        {"signer without right", true, 2, false, false, {"signer", "allowed:Admin"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Row 1 is the bill's own room 101, row 2 room 102 with a remark, row 3 a refund line with
        // amount -2.
        FakeLineGrid grid;
        grid.lines.push_back(hotelLine("101", "房间费", 1, 288, 2));
        auto other = hotelLine("102", "房间费", 1, 288, 2);
        other->Remark = QStringLiteral("原备注");
        other->TDFlag = c.refunded ? 1 : 0;
        grid.lines.push_back(other);
        grid.lines.push_back(hotelLine("0601", "宫保鸡丁", -2, 38));
        grid.current = c.row;
        ScriptedAsk script;
        script.rightGranted = c.right;
        script.signerAllowed = c.right;
        script.signer = mdlHotel::HotelLineAsk::Signer{QStringLiteral("Admin"), QStringLiteral("x")};
        script.reasonAnswer = QStringLiteral("换房");
        mdlHotel::HotelLines commands(grid, script.ask());
        mdlHotel::HotelLineBill b;
        b.objectCode = QStringLiteral("101");
        b.msgId = 1164;
        // The snapshot taken before proves the refused command changed no line.
        const QStringList before = grid.texts();
        EXPECT_FALSE(c.gift ? commands.ProcZDMtl(b) : commands.ProcTDMtl(b));
        EXPECT_EQ(script.asked, c.asked);
        EXPECT_EQ(grid.texts(), before);
    }
}

// A refund line takes the bill header's discount (1 when it is 0); a given line is new again and charges nothing.
TEST(HotelLines, RefundAndGiftOfAGoodsLine)
{
    // The refunded line is 2 at 38: discounts 0 and 1 both give -76, 0.5 gives -38.
    const struct {
        double headerAgio;
        double refundSum;
    } cases[] = {{0, -76}, {1, -76}, {0.5, -38}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.headerAgio);
        FakeLineGrid grid;
        grid.lines.push_back(hotelLine("0601", "宫保鸡丁", 2, 38));
        grid.lines.push_back(hotelLine("0501", "足浴", 1, 98, 1));
        ScriptedAsk script;
        mdlHotel::HotelLines commands(grid, script.ask());
        mdlHotel::HotelLineBill b;
        b.orderAgio = c.headerAgio;
        grid.current = 1;
        ASSERT_TRUE(commands.ProcTDMtl(b));
        // The refund line is inserted straight after the line it refunds, then rows are renumbered
        // and the total row updated.
        EXPECT_DOUBLE_EQ(grid.lines[2]->SumP(), c.refundSum);
        EXPECT_EQ(grid.events, (QStringList{"renumber", "totalRow"}));
        // A service refunded stops its time billing.
        grid.current = 3;
        ASSERT_TRUE(commands.ProcTDMtl(b));
        EXPECT_EQ(grid.texts(), (QStringList{"0601|2|1|0|已退单|1", "0601|-2|1|0|退单|0", "0501|1|1|1|已退单|1", "0501|-1|1|1|退单|0"}));
    }
    FakeLineGrid grid;
    grid.lines.push_back(hotelLine("0601", "宫保鸡丁", 2, 38));
    ScriptedAsk script;
    // A signer with an empty password is accepted by the script.
    script.signer = mdlHotel::HotelLineAsk::Signer{QStringLiteral("Admin"), QString()};
    mdlHotel::HotelLines commands(grid, script.ask());
    grid.current = 1;
    ASSERT_TRUE(commands.ProcZDMtl(mdlHotel::HotelLineBill{}));
    EXPECT_EQ(grid.texts(), QStringList{"0601|2|0|0|赠|0"});
    EXPECT_DOUBLE_EQ(grid.lines[1]->SumP(), 0);
    // A gift updates the bill totals before the total row, unlike a refund.
    EXPECT_EQ(grid.events, (QStringList{"renumber", "billTotals", "totalRow"}));
}

TEST(HotelLines, RefundAndGiftOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRefundAndGiftOfARoomBill(env);
}

TEST(HotelLines, TechniciansOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTechniciansOfARoomBill(env);
}

TEST(HotelLines, MemberTotals)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMemberTotals(env);
}

// ---- tickets

QString ticketTemplate(const lwtest::TempDataDir &dir, const QString &kind)
{
    // A 4 by 4 sheet: the kind in cell 1,1, the bill's Customer in row 3 and the line fields in
    // row 4; folders are made before saving.
    lwprint::ReportSheet s;
    s.setColCount(4);
    s.setRowCount(4);
    s.setCellText(1, 1, kind);
    s.setCellText(3, 1, QStringLiteral("@@Customer"));
    s.setCellText(4, 1, QStringLiteral("@GroupName"));
    s.setCellText(4, 2, QStringLiteral("@CLName"));
    s.setCellText(4, 3, QStringLiteral("@Amount"));
    s.setCellText(4, 4, QStringLiteral("@Remark"));
    const QString path = dir.file(QStringLiteral("客房消费/客房消费单.tab"));
    QDir().mkpath(QFileInfo(path).path());
    EXPECT_TRUE(s.saveTemplateFile(path));
    return path;
}

void ticketFixture(lwtest::BillEnv &env)
{
    const QStringList script = {
        "Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, DftPrint) Values (501, 1, '05', '服务项目', 1, 'PDF-吧台'), "
        "(502, 1, '06', '餐饮菜品', 2, 'PDF-厨房'), (503, 1, '07', '酒水', 3, 'PDF-吧台'), (504, 1, '08', '杂项', 4, '')",
        "Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, '0501', '足浴', 501), (2, '0601', '宫保鸡丁', 502), "
        "(3, '0602', '清蒸鲈鱼', 502), (4, '0701', '啤酒', 503), (5, '0801', '纸巾', 504)",
        "Insert Into Hotel_BKKD (ID, Code, BillCode, Customer) Values (1, '101', 'B1', 'O''Brien')",
        "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, Remark) Values "
        "(1, 'B1', 1, '0601', '宫保鸡丁', 2, '少辣'), (2, 'B1', 2, '0501', '足浴', 1, ''), (3, 'B1', 3, '0701', '啤酒', 6, ''), "
        "(4, 'B1', 4, '0602', '清蒸鲈鱼', 1, ''), (5, 'B1', 5, '0801', '纸巾', 1, ''), (6, 'B1', 6, '9999', '无此商品', 1, ''), "
        "(7, 'B2', 1, '0602', '别桌鲈鱼', 1, '')",
    };
    for (const QString &sql : script)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
}

QString pdfText(const QString &pdf)
{
    // pdftotext writes the text to standard output, given as a dash.
    return lwtest::popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
}

// Two printers: each ticket holds the lines of the groups that name its printer, in the order they were stored;
// lines of a group without a printer or of goods without a group print on no ticket.
TEST(HotelTickets, EachPrinterGetsTheLinesOfItsGroups)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ticketFixture(env);
    lwtest::TempDataDir dir;
    EXPECT_EQ(mdlHotel::HotelTicketTemplate(dir.path(), QStringLiteral("客房消费"), QStringLiteral("C:\\rpt\\客房消费单.tab")),
              ticketTemplate(dir, QStringLiteral("1")));
    QString why;
    EXPECT_EQ(mdlHotel::HotelTicketPrinters(*gDbAdo, QStringLiteral("B1"), &why), (QStringList{"PDF-厨房", "PDF-吧台"}));

    mdlHotel::HotelTicketJob job;
    job.billCode = QStringLiteral("B1");
    job.templatePath = dir.file(QStringLiteral("客房消费/客房消费单.tab"));
    job.header = gDbAdo->OpenRsParams(QStringLiteral("Select * From Hotel_BKKD Where BillCode=?"), {job.billCode});
    QHash<QString, QString> files;
    // Each printer prints into a PDF file named after it, and the path is kept for reading.
    const auto toPdf = [&dir, &files](const QString &printer) {
        files[printer] = dir.file(printer + QStringLiteral(".pdf"));
        return lwprint::PrintTarget{QString(), files[printer]};
    };
    const mdlHotel::HotelTicketResult r = mdlHotel::PrintHotelTickets(*gDbAdo, job, toPdf);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.printed, (QStringList{"PDF-厨房", "PDF-吧台"}));
    const QString kitchen = pdfText(files.value(QStringLiteral("PDF-厨房")));
    const QString bar = pdfText(files.value(QStringLiteral("PDF-吧台")));
    for (const QString &t : {kitchen, bar})
        EXPECT_TRUE(t.contains(QStringLiteral("O'Brien"))) << t.toStdString();
    EXPECT_TRUE(kitchen.contains(QStringLiteral("宫保鸡丁")) && kitchen.contains(QStringLiteral("少辣"))
                && kitchen.contains(QStringLiteral("清蒸鲈鱼")))
        << kitchen.toStdString();
    EXPECT_LT(kitchen.indexOf(QStringLiteral("宫保鸡丁")), kitchen.indexOf(QStringLiteral("清蒸鲈鱼")));
    // 酒水 is the group name, printed through @GroupName on the bar ticket.
    EXPECT_TRUE(bar.contains(QStringLiteral("足浴")) && bar.contains(QStringLiteral("啤酒")) && bar.contains(QStringLiteral("酒水")))
        << bar.toStdString();
    for (const char *absent : {"纸巾", "无此商品", "别桌鲈鱼"}) {
        EXPECT_FALSE(kitchen.contains(QString::fromUtf8(absent))) << absent;
        EXPECT_FALSE(bar.contains(QString::fromUtf8(absent))) << absent;
    }
    EXPECT_FALSE(kitchen.contains(QStringLiteral("足浴")));
    EXPECT_FALSE(bar.contains(QStringLiteral("宫保鸡丁")));

    // A template of another kind prints the lines without the header.
    ticketTemplate(dir, QStringLiteral("2"));
    files.clear();
    ASSERT_TRUE(mdlHotel::PrintHotelTickets(*gDbAdo, job, toPdf).ok);
    const QString plain = pdfText(files.value(QStringLiteral("PDF-厨房")));
    EXPECT_TRUE(plain.contains(QStringLiteral("宫保鸡丁"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("O'Brien"))) << plain.toStdString();
}

// A missing template prints nothing; printers that do not exist are named, the right to print is asked first.
TEST(HotelTickets, FailuresAreNamed)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ticketFixture(env);
    // Printers no machine has (the demo's printer names may well be installed where the tests run).
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJGroup Set DftPrint='无此打印机-' || DftPrint Where DftPrint<>''")));
    lwtest::TempDataDir dir;
    mdlHotel::HotelTicketJob job;
    job.billCode = QStringLiteral("B1");
    job.templatePath = dir.file(QStringLiteral("客房消费/无此模板.tab"));
    QStringList shown;
    QStringList asked;
    const auto warn = [&shown](const QString &t) { shown << t; };
    const auto right = [&asked](int msgId, int op) {
        asked << QStringLiteral("%1/%2").arg(msgId).arg(op);
        return true;
    };
    EXPECT_FALSE(mdlHotel::ProcPrintPreviewEx(*gDbAdo, 1164, job, right, warn));
    // The right is asked first, as message 1164 with operation 7, before the missing template is
    // found.
    EXPECT_EQ(asked, QStringList{"1164/7"});
    EXPECT_EQ(shown, QStringList{QStringLiteral("报表文件[") + job.templatePath + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！")});

    job.templatePath = ticketTemplate(dir, QStringLiteral("1"));
    shown.clear();
    EXPECT_FALSE(mdlHotel::ProcPrintPreviewEx(*gDbAdo, 1164, job, right, warn));
    ASSERT_EQ(shown.size(), 1);
    // Both missing printers are named in one warning.
    EXPECT_TRUE(shown[0].contains(QStringLiteral("打印机【无此打印机-PDF-吧台】不存在"))
                && shown[0].contains(QStringLiteral("打印机【无此打印机-PDF-厨房】不存在")))
        << shown[0].toStdString();

    shown.clear();
    // A refused right ends the call with no warning at all.
    EXPECT_FALSE(mdlHotel::ProcPrintPreviewEx(*gDbAdo, 1164, job, [](int, int) { return false; }, warn));
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
