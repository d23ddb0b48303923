/*
 * Scenarios that run the consumption line commands and the member recount against a real database
 * through BillEnv. Each one seeds rows with SQL, builds a FakeLineGrid and a ScriptedAsk, and
 * drives HotelLines commands or SaveXFMX. It then checks both the grid's text rows and the stored
 * rows. A refusal is checked two ways: texts() is compared before and after, and the exact list of
 * prompts the script recorded is matched. A refund inserts a copy and so shifts rows, which is why
 * later steps address rows by their shifted numbers. env.failWhen makes chosen writes fail so the
 * rollback path can be observed, and clearFailures must follow it.
 */
#include "HotelLineScenarios.h"

#include "BillEnv.h"
#include "HotelLineFake.h"

#include "core/mdlAccountDb.h"
#include "hospitality/HotelMember.h"
#include "hospitality/HotelStore.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// ASSERT_TRUE returns only from runAll when a statement fails, so the calling scenario goes on.
// The message carries the SQL and the connection's last error.
void runAll(BillEnv &env, const QStringList &script)
{
    for (const QString &sql : script)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
}

// The raw pointers stay valid only while the owner of the shared_ptrs, here the grid, is alive.
QList<clsMtl *> raw(const std::vector<std::shared_ptr<clsMtl>> &lines)
{
    QList<clsMtl *> out;
    for (const auto &l : lines)
        out << l.get();
    return out;
}

// Bill B1 spans rooms 101, 102 and 103, each with an open bill row. JS01 and JS02 share one
// technician state; JS03 has the other, and InsertMtlEx refuses it below. The doubled quote in the
// customer text is SQL escaping.
const QStringList kRoomBill = {
    "Insert Into Hotel (ID, Code, Name, State, BillCode, ObjID, OrderNo, IsHotel) Values (1, '101', '101', 1, 'B1', 2, 1, 1), "
    "(2, '102', '102', 1, 'B1', 2, 2, 1), (3, '103', '103', 1, 'B1', 2, 3, 1)",
    "Insert Into YL_SP (ID, Code, Name, State, BillCode, ParentID, ObjID, OrderNo) Values (1, 'A01', 'A01', 0, '', 0, 2, 1), "
    "(2, 'A02', 'A02', 0, '', 1, 2, 2)",
    "Insert Into Hotel_BKKD (ID, Code, BillCode, Customer, RZState) Values (1, '101', 'B1', 'O''Brien', '正在消费'), "
    "(2, '102', 'B1', 'O''Brien', '正在消费'), (3, '103', 'B1', 'O''Brien', '正在消费')",
    "Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values (1, 'JS01', '张敏', '闲', 1), (2, 'JS02', '王芳', '闲', 2), "
    "(3, 'JS03', '刘洋', '忙', 3)",
};

}  // namespace

void scenarioRefundAndGiftOfARoomBill(BillEnv &env)
{
    runAll(env, kRoomBill);
    FakeLineGrid grid;
    // Rows 1 to 10 in this order: three rooms, four dishes, two services and one more goods line.
    grid.lines.push_back(hotelLine("101", "房间费", 1, 288, 2));
    grid.lines.push_back(hotelLine("102", "房间费", 1, 288, 2));
    grid.lines.push_back(hotelLine("103", "房间费", 1, 268.5, 2));
    grid.lines.push_back(hotelLine("0601", "宫保鸡丁", 2, 38));
    grid.lines.push_back(hotelLine("0602", "清蒸鲈鱼", 1, 88));
    grid.lines.push_back(hotelLine("0604", "啤酒", 3, 12.1));
    grid.lines.push_back(hotelLine("0603", "扬州炒饭", 1, 22));
    grid.lines.push_back(hotelLine("0501", "足浴", 1, 98, 1));
    grid.lines.push_back(hotelLine("0502", "按摩", 1, 138, 1));
    grid.lines.push_back(hotelLine("0503", "加床费", 1, 80.3));
    clsHotel bill;
    bill.BillCode = QStringLiteral("B1");
    bill.Code = QStringLiteral("101");
    QString why;
    // The first save stores all ten lines. The total 1383.1 is 288 + 288 + 268.5 for the rooms, 76
    // + 88 + 36.3 + 22 for the dishes, 98 + 138 for the services, plus 80.3. Every room of the
    // bill carries it.
    ASSERT_TRUE(mdlHotel::SaveXFMX(*gDbAdo, raw(grid.rowLines()), bill, &why)) << why.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select TotalPrice From Hotel_BKKD Where Code='102'")), QStringLiteral("1383.1"));

    ScriptedAsk script;
    script.reasonAnswer = QStringLiteral("客人换到103");
    script.signer = mdlHotel::HotelLineAsk::Signer{QStringLiteral("Admin"), QString()};
    // The commands edit this grid in place and call back into script for every question.
    mdlHotel::HotelLines commands(grid, script.ask(), gDbAdo.get());
    mdlHotel::HotelLineBill b;
    b.objectCode = QStringLiteral("101");
    b.orderAgio = 0;
    // The right check reports this msgId, seen as right:1164/2 in asked.
    b.msgId = 1164;

    // The refusals first: each leaves the lines as they were.
    const QStringList before = grid.texts();
    grid.current = 1;  // the bill's own room
    // The refund checks the operator right first and then refuses the bill's own room. The gift
    // refuses it with no right check. That is why asked holds exactly these three entries.
    EXPECT_FALSE(commands.ProcTDMtl(b));
    EXPECT_FALSE(commands.ProcZDMtl(b));
    EXPECT_EQ(script.asked, (QStringList{"right:1164/2", "warn:已经开单的房间不能删除也不能退单！", "warn:已经开单的房间不能删除也不能赠单！"}));
    EXPECT_EQ(grid.texts(), before);

    // A dish refunded: marked, with its negative copy under it at the discount 1 (the header's is 0).
    script.asked.clear();
    grid.current = 4;
    // Row 4 is marked and its negative copy is inserted as row 5, so every later row moves down
    // one.
    ASSERT_TRUE(commands.ProcTDMtl(b));
    // texts() entry i is row i + 1, so mid(3, 2) gives rows 4 and 5. The copy's sum is -2 x 38 =
    // -76.
    EXPECT_EQ(grid.texts().mid(3, 2), (QStringList{"0601|2|1|0|已退单|1", "0601|-2|1|0|退单|0"}));
    EXPECT_DOUBLE_EQ(grid.lines[5]->SumP(), -76);
    // Refunding either of the two again is refused with nothing changed, and so is giving them.
    for (int row : {4, 5}) {
        grid.current = row;
        const QStringList now = grid.texts();
        EXPECT_FALSE(commands.ProcTDMtl(b));
        EXPECT_FALSE(commands.ProcZDMtl(b));
        EXPECT_EQ(grid.texts(), now);
    }
    EXPECT_EQ(script.asked.filter(QStringLiteral("warn:")),
              (QStringList{"warn:消费退单不能重复退单！", "warn:消费退单不能再赠单！", "warn:消费退单不能重复退单！",
                           "warn:消费退单不能再赠单！"}));

    // Another room of the bill refunded: its reason is asked, its time billing stops.
    script.asked.clear();
    // Row 2 is room 102. Its copy goes in as row 3, which pushes the refunded dish to row 5, its
    // copy to row 6 and the fish to row 7.
    grid.current = 2;
    ASSERT_TRUE(commands.ProcTDMtl(b));
    // A room refund asks for a reason, with a preset text, after the right check.
    EXPECT_EQ(script.asked, (QStringList{"right:1164/2", "reason:请输入退房原因！/更换房间"}));
    EXPECT_EQ(grid.texts().mid(1, 2), (QStringList{"102|1|1|1|已退单|1", "102|-1|1|1|退单|0"}));

    // The fish given free by a user with the right: no charge, a new line at the next save.
    script.asked.clear();
    grid.current = 7;
    ASSERT_EQ(grid.lines[7]->Code, QStringLiteral("0602"));
    ASSERT_TRUE(commands.ProcZDMtl(b));
    // The gift asks for a signer and then whether that signer may give; it makes no right check of
    // its own.
    EXPECT_EQ(script.asked, (QStringList{"signer", "allowed:Admin"}));
    // The given line is left unsaved with a zero sum, so the next SaveXFMX writes it again.
    EXPECT_EQ(grid.texts().at(6), QStringLiteral("0602|1|0|0|赠|0"));
    EXPECT_DOUBLE_EQ(grid.lines[7]->SumP(), 0);
    // A signer without the right changes nothing.
    script.signerAllowed = false;
    // Row 8 holds the beer line after the two inserted copies.
    grid.current = 8;
    const QStringList beforeRefused = grid.texts();
    EXPECT_FALSE(commands.ProcZDMtl(b));
    EXPECT_EQ(grid.texts(), beforeRefused);

    // Saved: the marks, the copies and the totals (1383.1 less 76, 288 and 88).
    ASSERT_TRUE(mdlHotel::SaveXFMX(*gDbAdo, raw(grid.rowLines()), bill, &why)) << why.toStdString();
    // Only marked rows, copy rows and gift rows are selected; OrderNo keeps the grid order.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, TDFlag, StopJS, Remark, PrintFlag From Hotel_XFMX "
                                      "Where BillCode='B1' And (TDFlag=1 Or Remark='赠') Order By OrderNo")),
              (QStringList{"102|1|1|1|已退单|1", "102|-1|1|1|退单|0", "0601|2|1|0|已退单|1", "0601|-2|1|0|退单|0",
                           "0602|1|0|0|赠|0"}));
    // Ten lines plus the two negative copies make 12; the given fish is rewritten, not added.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), QStringLiteral("12"));
    // 1383.1 - 76 (the dish) - 288 (room 102) - 88 (the fish) = 931.1, the same on every room of
    // the bill.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, TotalPrice From Hotel_BKKD Order By Code")),
              (QStringList{"101|931.1", "102|931.1", "103|931.1"}));
}

void scenarioTechniciansOfARoomBill(BillEnv &env)
{
    runAll(env, kRoomBill);
    // The goods row of the service that the technician line is built on.
    runAll(env, {"Insert Into Pub_CJB (ID, Code, Name, MtlType, SalePrice) Values (901, '0501', '足浴', 1, 98)"});
    FakeLineGrid grid;
    grid.lines.push_back(hotelLine("0601", "宫保鸡丁", 1, 38));
    ScriptedAsk script;
    mdlHotel::HotelLines commands(grid, script.ask(), gDbAdo.get());
    // Quantity 0 and unsaved. Per the scenario's description, CusText1 holds the rotation mark,
    // which moves the technician to the end of the order on save. XQDate becomes the header's
    // expected leave time.
    auto service = hotelLine("0501", "足浴", 0, 98, 1, false);
    service->CusText1 = QStringLiteral("轮单");
    service->XQDate = QStringLiteral("2026-03-05 11:30:00");
    // Replaces the goods lookup: 0501 gets a fresh copy of service and any other code gets an
    // empty line. The lambda holds service by reference, so service must outlive every command
    // that reads goods.
    commands.readGoods = [&service](const QString &code, int) {
        return code == QStringLiteral("0501") ? service->Clone() : std::make_shared<clsMtl>();
    };
    mdlHotel::HotelLineBill b;
    b.objectCode = QStringLiteral("101");
    // A double click on a service node switches the insert kind to technicians and opens their
    // list instead of adding a line.
    ASSERT_TRUE(commands.TreeDblClick(b, QStringLiteral("0501C"), QStringLiteral("0501|足浴 98"), QString()));
    EXPECT_EQ(commands.insertKind(), QStringLiteral("js"));
    EXPECT_EQ(script.asked, QStringList{"technicians"});

    clsHotel hotel;
    hotel.BillCode = QStringLiteral("B1");
    hotel.Code = QStringLiteral("101");
    script.asked.clear();
    // JS03 is refused for its state and JS09 because it has no row. Both give the same warning and
    // add nothing.
    EXPECT_FALSE(commands.InsertMtlEx(QStringLiteral("JS03"), QStringLiteral("刘洋"), QStringLiteral("3"), hotel));
    EXPECT_FALSE(commands.InsertMtlEx(QStringLiteral("JS09"), QStringLiteral("无此人"), QStringLiteral("9"), hotel));
    ASSERT_TRUE(commands.InsertMtlEx(QStringLiteral("JS01"), QStringLiteral("张敏"), QStringLiteral("1"), hotel));
    // The same technician twice before the bill is saved: he is serving already.
    EXPECT_FALSE(commands.InsertMtlEx(QStringLiteral("JS01"), QStringLiteral("张敏"), QStringLiteral("1"), hotel));
    // Only the accepted JS01 writes the two header fields, which appear between the warnings.
    EXPECT_EQ(script.asked, (QStringList{"warn:只有处于闲状态的技师才能够上钟！", "warn:只有处于闲状态的技师才能够上钟！",
                                         "header:Remark=技师:JS01预离:11:30", "header:YDLKDate=2026-03-05 11:30:00",
                                         "warn:只有处于闲状态的技师才能够上钟！"}));
    // The caption row, the dish, and the service line for JS01 appended at the end.
    ASSERT_EQ(grid.rows(), 3);
    EXPECT_EQ(grid.lines[2]->CodeEx, QStringLiteral("JS01"));
    EXPECT_EQ(grid.lines[2]->CusText2, QStringLiteral("张敏"));
    EXPECT_EQ(grid.lines[2]->OrderNo, 1);
    EXPECT_EQ(hotel.Remark, QStringLiteral("技师:JS01预离:11:30"));

    // Not saved yet: the time billing cannot be stopped.
    script.asked.clear();
    grid.current = 2;
    // The service line was made with saved = false, so stopping is refused before any question is
    // asked.
    EXPECT_FALSE(commands.ProcEditStopJS(1));
    EXPECT_EQ(script.asked, QStringList{"warn:还未保存，不能停止计费！"});

    QString why;
    ASSERT_TRUE(mdlHotel::SaveXFMX(*gDbAdo, raw(grid.rowLines()), hotel, &why)) << why.toStdString();
    // Served by rotation, JS01 moves from first to last and each of the others moves up one: JS02
    // 1, JS03 2, JS01 3.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, OrderNo From YL_JS Order By Code")), (QStringList{"JS01|3", "JS02|1", "JS03|2"}));

    // Stopped on the saved line: the row and the line say so, and the technician (busy meanwhile) is idle.
    ASSERT_TRUE(env.exec(QStringLiteral("Update YL_JS Set JSState='忙' Where Code='JS01'")));
    // The grid line takes the ID of its stored row; the stop command writes by that ID.
    grid.lines[2]->ID = env.value(QStringLiteral("Select ID From Hotel_XFMX Where CLCode='0501'")).toInt();
    script.asked.clear();
    // After the confirmation, stopping writes StopJS on the stored row, frees the technician and
    // reports success.
    ASSERT_TRUE(commands.ProcEditStopJS(1));
    EXPECT_EQ(script.asked, (QStringList{"confirm:停止计时后，将不再自动计算消费时间，确定要停止吗？", "inform:信息修改成功!"}));
    EXPECT_EQ(env.value(QStringLiteral("Select StopJS From Hotel_XFMX Where CLCode='0501'")), QStringLiteral("1"));
    EXPECT_EQ(env.value(QStringLiteral("Select JSState From YL_JS Where Code='JS01'")), QStringLiteral("闲"));
    EXPECT_EQ(grid.lines[2]->StopJS, 1);

    // Restarting, cancelled: nothing written.
    script.confirmAnswer = false;
    // A declined confirmation returns false before any write.
    EXPECT_FALSE(commands.ProcEditStopJS(0));
    EXPECT_EQ(env.value(QStringLiteral("Select StopJS From Hotel_XFMX Where CLCode='0501'")), QStringLiteral("1"));

    // Restarting while the technician's row refuses the write: the line's row keeps its stop, the line too.
    script.confirmAnswer = true;
    ASSERT_TRUE(env.exec(QStringLiteral("Update YL_JS Set JSState='忙' Where Code='JS01'")));
    // Writes to JS01's row now fail. The line row's StopJS is expected to stay 1, so both writes
    // go back together, and TransLevel 0 shows no transaction was left open.
    ASSERT_TRUE(env.failWhen(QStringLiteral("YL_JS"), QStringLiteral("Code"), QStringLiteral("JS01"), true));
    script.asked.clear();
    EXPECT_FALSE(commands.ProcEditStopJS(0));
    env.clearFailures();
    ASSERT_EQ(script.asked.size(), 2);
    EXPECT_TRUE(script.asked[1].startsWith(QStringLiteral("warn:计费状态没有保存："))) << script.asked[1].toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select StopJS From Hotel_XFMX Where CLCode='0501'")), QStringLiteral("1"));
    EXPECT_EQ(grid.lines[2]->StopJS, 1);
    EXPECT_EQ(gDbAdo->TransLevel(), 0);

    // The bill's lines saved again at another desk since: the line is no longer in the table, and nothing is said
    // to have worked.
    const int storedId = grid.lines[2]->ID;
    // An ID that no stored row has stands for lines saved again elsewhere. value(1) gives an empty
    // text if fewer than two entries were asked, so the check fails instead of throwing.
    grid.lines[2]->ID = storedId + 1000;
    script.asked.clear();
    EXPECT_FALSE(commands.ProcEditStopJS(0));
    EXPECT_EQ(script.asked.value(1), QStringLiteral("warn:计费状态没有保存：这条消费明细已被其他操作修改，请重新打开单据"));
    EXPECT_EQ(grid.lines[2]->StopJS, 1);
    grid.lines[2]->ID = storedId;

    // A goods line: the question is asked, nothing is written.
    grid.lines[1]->IsSaved = true;
    grid.current = 1;
    script.asked.clear();
    EXPECT_FALSE(commands.ProcEditStopJS(1));
    EXPECT_EQ(script.asked, QStringList{"confirm:停止计时后，将不再自动计算消费时间，确定要停止吗？"});
}

void scenarioMemberTotals(BillEnv &env)
{
    // The payment mode name that marks card payments, in both stock bills and settlement rows.
    const QString card = QStringLiteral("储值卡扣除");
    // M7 has 1000 credited over two payments, worth 160 points. M8 shows that a recount of M7
    // leaves other members alone. The grade thresholds are 1000, 100 and 0.
    runAll(env, {
        "Insert Into Member (ID, Code, Name, UseFlag, TotalJE, TotalJF, TotalXF, TotalXFCZK) Values "
        "(7, 'M7', '李华', '可用', 0, 0, 0, 0), (8, 'M8', '王五', '可用', 50, 0, 0, 0)",
        "Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 600.1, 100), (2, 7, 399.9, 60), (3, 8, 50, 0)",
        "Insert Into Mem_Grade (ID, Name, Data, Agio) Values (1, '金卡', 1000, 0.8), (2, '银卡', 100, 0.9), (3, '普通', 0, 1)",
    });
    // Stock bills of M7 are 300 by card and 150.05 in cash, plus a point credit of 20 and a point
    // debit of 30 by their order types. Settlement rows add 200.1 and 0.2 by card and 99.99 in
    // cash for M7, and 10 by card for M8.
    runAll(env, {QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, TotalPrice, InOutType, SKMode, TotalJF) Values "
                                "(1, 'XS1', 41, 7, 300, -1, '%1', 0), (2, 'XS2', 41, 7, 150.05, -1, '现金', 0), "
                                "(3, 'JF1', 46, 7, 0, 1, '', 20), (4, 'JF2', 47, 7, 0, 1, '', 30)")
                     .arg(card),
                 QStringLiteral("Insert Into Hotel_SFB (ID, BillCode, CustomerCode, TotalPrice, SKMode) Values "
                                "(1, 'S1', 'M7', 200.1, '%1'), (2, 'S2', 'M7', 0.2, '%1'), (3, 'S3', 'M7', 99.99, '现金'), "
                                "(4, 'S4', 'M8', 10, '%1')")
                     .arg(card)});
    const QString member = QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK, MemGrade From Member Where Code='M7'");

    // Inside a checkout that is rolled back: nothing of the recount stays.
    QString why;
    {
        // The recount runs inside an open transaction that is then rolled back, so TotalJE must
        // still read 0.
        DbTransaction tx(*gDbAdo);
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(mdlHotel::UpdateMemTotalEx(*gDbAdo, QStringLiteral("JXC_IOCK"), QStringLiteral("M7"), &why)) << why.toStdString();
        tx.rollback();
    }
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Member Where Code='M7'")), QStringLiteral("0"));

    // 1000 credited less 300 + 200.1 + 0.2 from the card leaves 499.7 exactly; cash raises the consumption only;
    // points 160 + 20 - 30 make a silver card.
    mdlHotel::MemberTotals t;
    // Table names are matched regardless of case, as jxc_iock here and HOTEL_SFB below show.
    ASSERT_TRUE(mdlHotel::UpdateMemTotalEx(*gDbAdo, QStringLiteral("jxc_iock"), QStringLiteral("M7"), &why, &t)) << why.toStdString();
    EXPECT_EQ(t.memberId, 7);
    // Card use is 300 + 200.1 + 0.2 = 500.3, and 1000 - 500.3 = 499.7, compared with EXPECT_EQ, so
    // the sums must land on the exact double. All spending is 300 + 150.05 + 200.1 + 0.2 + 99.99 =
    // 750.34.
    EXPECT_EQ(t.TotalJE, 499.7);
    EXPECT_EQ(t.TotalXFCZK, 500.3);
    EXPECT_EQ(t.TotalXF, 750.34);
    // Points 160 + 20 - 30 = 150 lie between the 100 and 1000 thresholds, giving the middle grade.
    EXPECT_EQ(env.rows(member), QStringList{"499.7|150|750.34|500.3|银卡"});
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Member Where Code='M8'")), QStringLiteral("50"));

    // Another table name, or a card that does not exist: nothing changes.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Member Set TotalJE=1 Where Code='M7'")));
    // Hotel_YJGL triggers no recount: the call returns true with memberId 0, and TotalJE keeps the
    // 1 set above.
    EXPECT_TRUE(mdlHotel::UpdateMemTotalEx(*gDbAdo, QStringLiteral("Hotel_YJGL"), QStringLiteral("M7"), &why, &t));
    EXPECT_EQ(t.memberId, 0);
    // A code with a quote that matches no member also returns true with memberId 0.
    EXPECT_TRUE(mdlHotel::UpdateMemTotalEx(*gDbAdo, QStringLiteral("hotel_sfb"), QStringLiteral("M'9"), &why, &t));
    EXPECT_EQ(t.memberId, 0);
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Member Where Code='M7'")), QStringLiteral("1"));

    // A write the table refuses: false with the reason.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Member"), QStringLiteral("Code"), QStringLiteral("M7"), true));
    // The refused Member write makes the call return false with why set; clearFailures runs before
    // anything is read again.
    EXPECT_FALSE(mdlHotel::UpdateMemTotalEx(*gDbAdo, QStringLiteral("HOTEL_SFB"), QStringLiteral("M7"), &why));
    env.clearFailures();
    EXPECT_TRUE(why.startsWith(QStringLiteral("会员卡余额没有更新："))) << why.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Member Where Code='M7'")), QStringLiteral("1"));
}

}  // namespace lwtest
