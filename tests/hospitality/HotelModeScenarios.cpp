/*
 * Scenarios for mdlHotel::SaveConsumption, which saves one desk operation described by a
 * HotelSaveJob. modeJob fills in the tables, the object as read (org) with a working copy (hotel),
 * a fixed clock and a question callback that always says yes. Each scenario then sets msgId and
 * the fields its operation needs. The msgIds used are 1162 to open, 1163 to book, 1164 to add
 * consumption, 1165 for a deposit, 1166 to check out, 1167 to merge, 1168 to leave a merge, 1171
 * to change room, 1180 for quick consumption and 1194 for an expense. Refusals and failures are
 * checked with modeSnapshot before and after, and TransLevel 0 shows no transaction was left open.
 */
#include "HotelModeScenarios.h"

#include "BillEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "goods/clsMtl.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelMode.h"
#include "hospitality/HotelModeSave.h"
#include "hospitality/HotelStore.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

#include <memory>

namespace lwtest {

using mdlHotel::HotelSaveJob;
using mdlHotel::HotelSaveOutcome;

namespace {

// A fixed clock, so BeginDate and EndDate can be compared as text.
const QDateTime kModeNow(QDate(2026, 3, 5), QTime(10, 0, 0));

// 101 and 102 share one room type and 103 and 105 another, so room changes exercise both paths.
// 105 starts in state 3, the state a checked-out room gets while cleaning. Hand tag SP01 is in use
// on S1 with an open bill row; SP02 is free.
void setUpModeRooms(BillEnv &env)
{
    const QStringList setup = {
        "Insert Into Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, GroupName, PriceDay, PriceYJ, IsHotel) Values "
        "(1, '101', '101', 0, '', 0, '', '标准间', 188, 200, 1), (2, '102', '102', 0, '', 0, '', '标准间', 188, 200, 1), "
        "(3, '103', '103', 0, '', 0, '', '豪华间', 288, 300, 1), (4, '105', '105', 3, '', 0, '', '豪华间', 288, 300, 1)",
        "Insert Into YL_SP (ID, Code, Name, State, BillCode, ParentID, ParentCode, GroupName) Values "
        "(1, 'SP01', 'SP01', 1, 'S1', 0, '', '手牌'), (2, 'SP02', 'SP02', 0, '', 0, '', '手牌')",
        "Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, Customer) Values (1, 'SP01', 'S1', '正在消费', '')",
    };
    for (const QString &sql : setup)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
}

clsHotel modeObject(const QString &table, const QString &code)
{
    // EXPECT rather than ASSERT, because ASSERT cannot return a value. A missing code is reported,
    // and an empty clsHotel is returned.
    auto h = mdlHotel::GetHotelByCode(code, table);
    EXPECT_TRUE(h.has_value()) << code.toStdString();
    // As the desk hands it over: with the guest and amounts of its open bill.
    QString why;
    if (h) {
        EXPECT_TRUE(mdlHotel::ReadHotelBill(*h, &why)) << why.toStdString();
    }
    return h.value_or(clsHotel());
}

// Prices are passed as text, as the grid holds them; 188 is the day price of the standard rooms.
mdlHotel::HotelGridObject modeGridObject(const QString &code, const char *price = "188")
{
    mdlHotel::HotelGridObject o;
    o.code = code;
    o.name = code;
    o.hasName = true;
    o.price = QString::fromLatin1(price);
    o.originPrice = QString::fromLatin1(price);
    return o;
}

HotelSaveJob modeJob(int msgId, const clsHotel &org, const QString &headerTable = QStringLiteral("Hotel_BKKD"))
{
    HotelSaveJob j;
    j.msgId = msgId;
    // softId 35 is the edition the minimum spend cases call this program.
    j.softId = 35;
    j.kdModal = org.IsHotel;
    j.t.objTable = QStringLiteral("Hotel");
    j.t.tableGroupEx = QStringLiteral("Hotel");
    j.t.tableName = headerTable;
    j.t.tableProp = QStringLiteral("Hotel_XFMX");
    // org is the object as read and hotel is the copy the operation edits. An org older than the
    // stored rows gets Conflict, as scenarioModeFailuresAndConflicts shows.
    j.org = org;
    j.hotel = org.Clone();
    j.now = kModeNow;
    j.user = gCurUserName;
    // With 20 minutes a checked-out room goes to state 3; 0 makes it available at once.
    j.cleaningMinutes = QStringLiteral("20");
    // Every question is answered yes unless a scenario replaces ask.
    j.ask = [](const QString &) { return true; };
    j.lookup = [](const QString &code, const QString &table) { return mdlHotel::GetHotelByCode(code, table); };
    return j;
}

// Unlike hotelLine, this also sets Price and leaves the agio and kind at their defaults.
std::shared_ptr<clsMtl> modeLine(const char *code, double amount, double price)
{
    auto l = std::make_shared<clsMtl>();
    l->Code = QString::fromUtf8(code);
    l->name = QString::fromUtf8(code);
    l->SetAmount(amount);
    l->SetOriginPrice(price);
    l->SetCJPrice(price);
    l->SetPrice(price);
    return l;
}

// Rows come as Code|State|BillCode|ParentID|ParentCode, ordered by code. So value(n) picks an
// object by rank: in Hotel, 0 is 101, 1 is 102, 2 is 103 and 3 is 105.
QStringList modeStates(BillEnv &env, const char *table = "Hotel")
{
    return env.rows(QStringLiteral("Select Code, State, BillCode, ParentID, ParentCode From %1 Order By Code").arg(QString::fromLatin1(table)));
}

// Everything a save may touch, to compare before and after a refused or failed one.
QStringList modeSnapshot(BillEnv &env)
{
    QStringList all = modeStates(env) + modeStates(env, "YL_SP");
    for (const char *sql : {"Select Code, BillCode, RZState, RelBillCode, YJMoney, TotalPrice From Hotel_BKKD Order By ID",
                            "Select BillCode, JSState, SKMode, TotalPrice From Hotel_SFB Order By ID",
                            "Select BillCode, CLCode, Amount, StopJS From Hotel_XFMX Order By ID",
                            "Select BillCode, TotalPrice From Hotel_YJGL Order By ID"})
        all += env.rows(QString::fromUtf8(sql));
    return all;
}

// Opens 101 with 102 on the same bill. The first grid object becomes the main room and the other
// is linked to it, as the states after the save show.
HotelSaveJob modeOpening(const QString &billCode, double deposit)
{
    clsHotel org = modeObject(QStringLiteral("Hotel"), QStringLiteral("101"));
    HotelSaveJob j = modeJob(1162, org);
    j.hotel.BillCode = billCode;
    // The quote in the guest name checks that texts reach SQL bound or escaped.
    j.hotel.Customer = QStringLiteral("O'Brien");
    j.hotel.YJMoney = deposit;
    j.hotel.SKMode = QStringLiteral("现金");
    j.objects = {modeGridObject(QStringLiteral("101")), modeGridObject(QStringLiteral("102"))};
    return j;
}

}  // namespace

void scenarioModeOpenToCheckout(BillEnv &env)
{
    setUpModeRooms(env);
    // Opened twice: the second save replaces the first one's rows.
    for (int pass = 0; pass < 2; ++pass) {
        HotelSaveJob open = modeOpening(QStringLiteral("B1"), 200);
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        EXPECT_DOUBLE_EQ(open.hotel.YJMoney, 200);
    }
    // 101 is the main room (ParentID 0). 102 is linked to it with ParentID 1 and ParentCode 101.
    // 103 and 105 are untouched.
    EXPECT_EQ(modeStates(env), (QStringList{"101|1|B1|0|", "102|1|B1|1|101", "103|0||0|", "105|3||0|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, BillCode, RZState, ParentCode, Customer, YJMoney, BeginDate From Hotel_BKKD "
                                      "Where BillCode='B1' Order By Code")),
              (QStringList{"101|B1|正在消费|101|O'Brien|200|2026-03-05 10:00:00", "102|B1|正在消费|101|O'Brien|200|2026-03-05 10:00:00"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select BillCode, RelBillCode, TotalPrice From Hotel_YJGL")), (QStringList{"B1|B1|200"}));
    // The desk reads the open rooms with their bills' guest and deposit.
    {
        // The desk loader must show the open bill's guest and deposit on both opened rooms and
        // zeros on the others.
        mdlHotel::HotelDeskKind rooms{QStringLiteral("房间"), QStringLiteral("Hotel"), QStringLiteral("Hotel_Group"), 1, {}};
        QString why;
        ASSERT_TRUE(mdlHotel::LoadHotelDeskKind(rooms, &why)) << why.toStdString();
        QStringList seen;
        for (const auto &g : rooms.groups)
            for (const clsHotel &h : g.objects)
                seen << h.Code + QLatin1Char('|') + h.Customer + QLatin1Char('|') + HotelNumText(h.YJMoney);
        EXPECT_EQ(seen, (QStringList{"101|O'Brien|200", "102|O'Brien|200", "103||0", "105||0"}));
    }

    // Consumption added to the open bill.
    auto dish = modeLine("0601", 2, 38);
    auto service = modeLine("0501", 1, 298);
    {
        HotelSaveJob add = modeJob(1164, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        add.hotel.BillCode = QStringLiteral("B1");
        // Raw pointers into lines that live for the whole scenario; the save sets IsSaved on them.
        add.lines = {dish.get(), service.get()};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, add);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        EXPECT_TRUE(dish->IsSaved);
    }
    // 2 x 38 + 298 = 374 on each room of the bill.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, TotalPrice, Customer From Hotel_BKKD Where BillCode='B1' Order By Code")),
              (QStringList{"101|374|O'Brien", "102|374|O'Brien"}));

    // A further deposit on its own receipt.
    {
        HotelSaveJob deposit = modeJob(1165, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        // The deposit goes under its own receipt code, Y2, while the open bill stays B1.
        deposit.hotel.BillCode = QStringLiteral("Y2");
        deposit.hotel.YJMoney = 100;
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, deposit);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        // 200 + 100 = 300, written back to the working copy and to both bill rows.
        EXPECT_DOUBLE_EQ(deposit.hotel.YJMoney, 300);
    }
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, YJMoney From Hotel_BKKD Where BillCode='B1' Order By Code")),
              (QStringList{"101|300", "102|300"}));

    // 102 changed to 103 (another type): only 102's bill row moves, the old room's lines go, a fee line comes.
    {
        HotelSaveJob change = modeJob(1171, modeObject(QStringLiteral("Hotel"), QStringLiteral("102")), QStringLiteral("Hotel_BKKD"));
        // The target code goes on the working copy while org still holds 102.
        change.hotel.Code = QStringLiteral("103");
        change.hotel.Price = 0;
        QStringList asked;
        change.ask = [&asked](const QString &q) {
            asked << q;
            return true;
        };
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, change);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        // A change to another type asks twice; the second question is whether the old room's
        // opening and consumption are deleted.
        EXPECT_EQ(asked, (QStringList{"确认要换房间吗？", "您已经选择了不同类型的房间，是否删除原房间的开房及消费信息？"}));
    }
    // 102 is freed, and 103 takes its place in the bill with the same link to 101.
    EXPECT_EQ(modeStates(env), (QStringList{"101|1|B1|0|", "102|0||0|", "103|1|B1|1|101", "105|3||0|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, BeginDate From Hotel_BKKD Where BillCode='B1' Order By Code")),
              (QStringList{"101|2026-03-05 10:00:00", "103|2026-03-05 10:00:00"}));
    // The new room gets a room fee line with MtlType 6.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, CLName, IsRoom, MtlType From Hotel_XFMX Where BillCode='B1' And IsRoom=1")),
              (QStringList{"103|房间费|1|6"}));

    // Checkout in cash: 374 consumed, 300 deposit, 100 paid: 26 change; the rooms stay in cleaning.
    {
        // Checkout writes its header to the settlement table, so headerTable is Hotel_SFB.
        HotelSaveJob out = modeJob(1166, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")), QStringLiteral("Hotel_SFB"));
        // org and the working copy both carry the 300 deposit that was paid.
        out.org.YJMoney = 300;
        out.hotel = out.org.Clone();
        out.hotel.BillCode = QStringLiteral("J1");
        out.hotel.TotalPrice = 374;
        out.hotel.TotalSumHK = 374;
        out.hotel.YJMoney = 300;
        out.hotel.BKZFMoney = 100;
        out.hotel.Customer = QStringLiteral("O'Brien");
        // Each left entry pairs a room with the bill it leaves.
        out.left = {{QStringLiteral("101"), QStringLiteral("B1")}, {QStringLiteral("103"), QStringLiteral("B1")}};
        // Change is 300 deposit + 100 paid - 374 consumed = 26.
        EXPECT_DOUBLE_EQ(out.hotel.GetZLMoney(), 26);
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, out);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    // With 20 cleaning minutes both rooms of the bill go to state 3 and lose their bill code and
    // link.
    EXPECT_EQ(modeStates(env), (QStringList{"101|3||0|", "102|0||0|", "103|3||0|", "105|3||0|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select BillCode, JSState, SKMode, TotalPrice, Customer From Hotel_SFB")),
              (QStringList{"J1|已结账|现金|374|O'Brien"}));
    // The bill rows point to settlement J1 through RelBillCode and end at the fixed clock.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, RZState, RelBillCode, EndDate From Hotel_BKKD Where BillCode='B1' Order By Code")),
              (QStringList{"101|已经离店|J1|2026-03-05 10:00:00", "103|已经离店|J1|2026-03-05 10:00:00"}));
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioModeMergeAndUnmerge(BillEnv &env)
{
    setUpModeRooms(env);
    // An earlier guest's settled bill of room 102: a merge of today's bill must leave it alone.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, ParentID, ParentCode) "
                                        "Values (9, '102', 'OLD', '已经离店', 0, '102')")));
    // Two separate bills, B101 and B102.
    for (const char *room : {"101", "102"}) {
        HotelSaveJob open = modeJob(1162, modeObject(QStringLiteral("Hotel"), QString::fromLatin1(room)));
        open.hotel.BillCode = QStringLiteral("B") + QString::fromLatin1(room);
        open.objects = {modeGridObject(QString::fromLatin1(room))};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    // Merges 102 into the given room: j.hotel.Code is the target, and objects lists the room that
    // moves.
    const auto merge = [](const char *into) {
        HotelSaveJob j = modeJob(1167, modeObject(QStringLiteral("Hotel"), QStringLiteral("102")));
        j.hotel.Code = QString::fromLatin1(into);
        j.objects = {modeGridObject(QStringLiteral("102"))};
        return mdlHotel::SaveConsumption(*gDbAdo, j);
    };
    const QStringList opened = modeSnapshot(env);

    // Only an object in use can take the bill: an available room and an unknown code are refused, nothing changes.
    for (const char *into : {"103", "9'9"}) {
        SCOPED_TRACE(into);
        const auto r = merge(into);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QStringLiteral("房间号") + QString::fromUtf8(into) + QStringLiteral(" 没有可合并的账单，请重新选择！"));
        EXPECT_EQ(modeSnapshot(env), opened);
    }

    // Merged: the link is on the room (where the checkout and the room map read it) and on its open bill row.
    {
        const auto r = merge("101");
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    // The link goes on the room (ParentID 1, ParentCode 101), and each room keeps its own bill
    // code.
    EXPECT_EQ(modeStates(env), (QStringList{"101|1|B101|0|", "102|1|B102|1|101", "103|0||0|", "105|3||0|"}));
    // Ordered by ID, the settled OLD row comes first and keeps ParentCode 102.
    EXPECT_EQ(env.rows(QStringLiteral("Select BillCode, ParentID, ParentCode From Hotel_BKKD Where Code='102' Order By ID")),
              (QStringList{"OLD|0|102", "B102|1|101"}));

    // The merged group's list takes 102 out again.
    {
        HotelSaveJob leave = modeJob(1168, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        // The job is for the main room 101, and objects lists the room that leaves.
        leave.objects = {modeGridObject(QStringLiteral("102"))};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, leave);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    EXPECT_EQ(modeStates(env), (QStringList{"101|1|B101|0|", "102|1|B102|0|", "103|0||0|", "105|3||0|"}));
    // ParentCode empties and ParentID returns to 0, on the open row only.
    EXPECT_EQ(env.rows(QStringLiteral("Select BillCode, ParentID, ParentCode From Hotel_BKKD Where Code='102' Order By ID")),
              (QStringList{"OLD|0|102", "B102|0|"}));
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioModeSameTypeChangeAndNoCleaning(BillEnv &env)
{
    setUpModeRooms(env);
    {
        HotelSaveJob open = modeJob(1162, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        open.hotel.BillCode = QStringLiteral("B1");
        open.objects = {modeGridObject(QStringLiteral("101"))};
        ASSERT_EQ(mdlHotel::SaveConsumption(*gDbAdo, open).outcome, HotelSaveOutcome::Saved);
    }
    auto dish = modeLine("0601", 1, 50);
    {
        HotelSaveJob add = modeJob(1164, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        add.hotel.BillCode = QStringLiteral("B1");
        add.lines = {dish.get()};
        ASSERT_EQ(mdlHotel::SaveConsumption(*gDbAdo, add).outcome, HotelSaveOutcome::Saved);
    }
    // Kept as text, to compare after the change without assuming its format.
    const QString begun = env.value(QStringLiteral("Select BeginDate From Hotel_BKKD Where BillCode='B1'"));

    // 101 to 102, the same type: one question, the bill row moves with its start, the consumption stays.
    {
        HotelSaveJob change = modeJob(1171, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        change.hotel.Code = QStringLiteral("102");
        QStringList asked;
        change.ask = [&asked](const QString &q) {
            asked << q;
            return true;
        };
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, change);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        // Same type: only the confirmation is asked, with no question about deleting the old
        // room's data.
        EXPECT_EQ(asked, QStringList{"确认要换房间吗？"});
    }
    EXPECT_EQ(modeStates(env), (QStringList{"101|0||0|", "102|1|B1|0|", "103|0||0|", "105|3||0|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, BeginDate From Hotel_BKKD Where BillCode='B1'")), (QStringList{"102|" + begun}));
    // The 50 line stays on B1; it is not deleted as in a change between types.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, SumP From Hotel_XFMX Where BillCode='B1'")), (QStringList{"0601|50"}));

    // Checkout with no cleaning time: the room is available at once.
    {
        HotelSaveJob out = modeJob(1166, modeObject(QStringLiteral("Hotel"), QStringLiteral("102")), QStringLiteral("Hotel_SFB"));
        // A cleaning time of 0 returns the room to state 0 at once.
        out.cleaningMinutes = QStringLiteral("0");
        out.hotel.BillCode = QStringLiteral("J1");
        out.hotel.TotalPrice = 50;
        out.hotel.BKZFMoney = 50;
        out.left = {{QStringLiteral("102"), QStringLiteral("B1")}};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, out);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    // value(1) is room 102 in code order.
    EXPECT_EQ(modeStates(env).value(1), QStringLiteral("102|0||0|"));
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioModeChecksAndOtherBills(BillEnv &env)
{
    setUpModeRooms(env);
    const QStringList before = modeSnapshot(env);

    // Checkout refusals: nothing written, the message of the step.
    const struct {
        const char *jsState;
        const char *remark;
        double total;
        double minConsume;
        double paid;
        double onAccount;
        const char *gzText;
        const char *message;
        const char *question;
    } refusals[] = {
        {"", "", 100, 0, 60, 0, "", "付款金额不足!", ""},
        {"挂账", "", 100, 0, 60, 0, "0", "挂账金额必须大于0，否则没必要挂账操作!", ""},
        {"挂账", "", 100, 0, 50, 40, "40", "付款金额不足!", ""},
        {"免费", "", 100, 0, 0, 0, "", "请在备注处输入免费或退单的原因!", ""},
        {"退单", "", 100, 0, 0, 0, "", "请在备注处输入免费或退单的原因!", ""},
        {"", "", 80, 100, 80, 0, "", "", "当前消费小于最低消费[100]，是否确定结账？"},
    };
    // ask answers no and keeps the last question it was asked, so a case with no question must
    // leave it empty.
    for (const auto &c : refusals) {
        SCOPED_TRACE(c.message);
        // Checks out the hand tag SP01 with its open bill S1, so objTable is switched to YL_SP.
        HotelSaveJob out = modeJob(1166, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")), QStringLiteral("Hotel_SFB"));
        out.t.objTable = QStringLiteral("YL_SP");
        out.hotel.BillCode = QStringLiteral("J9");
        out.hotel.JSState = QString::fromUtf8(c.jsState);
        out.hotel.Remark = QString::fromUtf8(c.remark);
        out.hotel.TotalPrice = c.total;
        out.hotel.MinConsume = c.minConsume;
        out.hotel.BKZFMoney = c.paid;
        out.hotel.GZMoney = c.onAccount;
        out.gzText = QString::fromUtf8(c.gzText);
        out.left = {{QStringLiteral("SP01"), QStringLiteral("S1")}};
        QString asked;
        out.ask = [&asked](const QString &q) {
            asked = q;
            return false;
        };
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, out);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(asked, QString::fromUtf8(c.question));
        EXPECT_EQ(modeSnapshot(env), before);
    }

    // Room change refusals.
    const struct {
        const char *code;
        const char *message;
    } changes[] = {
        {"SP01", "新手牌号跟原手牌号相同！"},
        {"SP9'9", "手牌号SP9'9 不存在，请重新输入！"},
    };
    for (const auto &c : changes) {
        SCOPED_TRACE(c.code);
        HotelSaveJob change = modeJob(1171, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")));
        change.t.objTable = change.t.tableGroupEx = QStringLiteral("YL_SP");
        change.objName = QStringLiteral("手牌");
        change.hotel.Code = QString::fromUtf8(c.code);
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, change);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    }
    {
        // 101 is put in use so that the change to 105, in state 3, reaches the availability check.
        // It is put back afterwards so the snapshot below still matches.
        ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=1, BillCode='B5' Where Code='101'")));
        HotelSaveJob change = modeJob(1171, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        change.hotel.Code = QStringLiteral("105");
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, change);
        EXPECT_EQ(r.message, QStringLiteral("新房间是非可供状态，请选择可供的房间！"));
        ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=0, BillCode='' Where Code='101'")));
    }
    EXPECT_EQ(modeSnapshot(env), before);

    // A hand tag checked out goes back to available whatever the cleaning minutes.
    {
        // Hand tags skip the cleaning state: with 20 cleaning minutes SP01 still ends at 0.
        HotelSaveJob out = modeJob(1166, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")), QStringLiteral("Hotel_SFB"));
        out.t.objTable = QStringLiteral("YL_SP");
        out.hotel.BillCode = QStringLiteral("J2");
        out.hotel.TotalPrice = 50;
        out.hotel.BKZFMoney = 50;
        out.left = {{QStringLiteral("SP01"), QStringLiteral("S1")}};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, out);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        EXPECT_EQ(modeStates(env, "YL_SP"), (QStringList{"SP01|0||0|", "SP02|0||0|"}));
    }

    // A booking: the available room is booked under its own number, the room in cleaning keeps its state.
    {
        HotelSaveJob book = modeJob(1163, modeObject(QStringLiteral("Hotel"), QStringLiteral("101")));
        book.objects = {modeGridObject(QStringLiteral("101")), modeGridObject(QStringLiteral("105"))};
        int n = 0;
        // Each booked object gets its own bill code from this counter: YD1 for 101 and YD2 for
        // 105.
        book.newBillCode = [&n](const mdlHotel::HotelModeTables &, const QString &) { return QStringLiteral("YD%1").arg(++n); };
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, book);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        // The available room is marked booked (state 2) under YD1. 105 keeps state 3 but still
        // gets a bill row, YD2.
        EXPECT_EQ(modeStates(env).value(0), QStringLiteral("101|2|YD1|0|"));
        EXPECT_EQ(modeStates(env).value(3), QStringLiteral("105|3||0|"));
        EXPECT_EQ(env.rows(QStringLiteral("Select Code, BillCode From Hotel_BKKD Where BillCode Like 'YD%' Order By Code")),
                  (QStringList{"101|YD1", "105|YD2"}));
    }

    // A quick consumption: short payment refused, then saved with its open row, lines and settlement row.
    auto dish = modeLine("0601", 1, 50);
    // A room time line (MtlType 2) for room 103, placed on a hand tag's quick bill.
    auto roomTime = modeLine("103", 0, 0);
    roomTime->MtlType = 2;
    // Paying 40 of 50 is refused with nothing written, so the pass at 50 saves Q1 from scratch.
    for (double paid : {40.0, 50.0}) {
        HotelSaveJob quick = modeJob(1180, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP02")));
        quick.hotel.BillCode = QStringLiteral("Q1");
        quick.hotel.TotalPrice = 50;
        quick.hotel.BKZFMoney = paid;
        quick.lines = {dish.get(), roomTime.get()};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, quick);
        if (paid < 50) {
            EXPECT_EQ(r.message, QStringLiteral("付款金额不足!"));
            continue;
        }
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, BillCode From Hotel_BKKD Where BillCode='Q1'")), (QStringList{"SP02|Q1"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select JSState, TotalPrice From Hotel_SFB Where BillCode='Q1'")), (QStringList{"已结账|50"}));
    // The dish and the room time line.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='Q1'")), QStringLiteral("2"));
    // The room billed by time is put in use on the bill, in the table this product keeps its rooms in.
    EXPECT_EQ(modeStates(env).value(2), QStringLiteral("103|1|Q1|0|"));

    // An expense bill saved twice keeps one row.
    for (int pass = 0; pass < 2; ++pass) {
        // An expense bill has no object, hence the empty clsHotel.
        HotelSaveJob expense = modeJob(1194, clsHotel());
        expense.hotel.BillCode = QStringLiteral("E1");
        expense.hotel.TotalPrice = 80 + pass;
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, expense);
        ASSERT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
    }
    // The second pass's 81 replaced the first pass's 80 in the same row.
    EXPECT_EQ(env.rows(QStringLiteral("Select OrderCaption, TotalPrice From Hotel_SFB Where BillCode='E1'")), (QStringList{"费用开支|81"}));
    // No save in this scenario left a transaction open.
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioModeFailuresAndConflicts(BillEnv &env)
{
    setUpModeRooms(env);
    const QStringList empty = modeSnapshot(env);

    // The deposit, the last write of the opening, fails: no room opened, no bill row.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Hotel_YJGL"), QStringLiteral("BillCode"), QStringLiteral("B1")));
    {
        HotelSaveJob open = modeOpening(QStringLiteral("B1"), 200);
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        // The failure is reported as Failed, with the text prefix the save uses for a write error.
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Failed);
        EXPECT_TRUE(r.message.startsWith(QStringLiteral("消费单没有保存："))) << r.message.toStdString();
        // The working copy's deposit is neither doubled nor cleared by the failed save.
        EXPECT_DOUBLE_EQ(open.hotel.YJMoney, 200);
    }
    env.clearFailures();
    // After clearFailures, the snapshot shows that the rooms and bill rows written before the
    // deposit were rolled back.
    EXPECT_EQ(modeSnapshot(env), empty);

    {
        HotelSaveJob open = modeOpening(QStringLiteral("B1"), 200);
        ASSERT_EQ(mdlHotel::SaveConsumption(*gDbAdo, open).outcome, HotelSaveOutcome::Saved);
    }
    const QStringList opened = modeSnapshot(env);
    // Read once while bill B1 is open, and reused later as a stale org after the rooms were
    // checked out.
    const clsHotel read = modeObject(QStringLiteral("Hotel"), QStringLiteral("101"));
    auto checkout = [&read](const QString &code) {
        HotelSaveJob out = modeJob(1166, read, QStringLiteral("Hotel_SFB"));
        out.hotel.BillCode = code;
        // A total of 0 needs no payment, so the checkout passes the payment checks and reaches the
        // writes.
        out.hotel.TotalPrice = 0;
        out.left = {{QStringLiteral("101"), QStringLiteral("B1")}, {QStringLiteral("102"), QStringLiteral("B1")}};
        return out;
    };

    // The bill rows' checkout mark fails: the settlement row and the freed rooms go back.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Hotel_BKKD"), QStringLiteral("RelBillCode"), QStringLiteral("J1"), true));
    {
        HotelSaveJob out = checkout(QStringLiteral("J1"));
        EXPECT_EQ(mdlHotel::SaveConsumption(*gDbAdo, out).outcome, HotelSaveOutcome::Failed);
    }
    env.clearFailures();
    // The settlement row, room states and bill rows all come back to the opened snapshot.
    EXPECT_EQ(modeSnapshot(env), opened);

    // Two desks check the same room out: the second one, on its own connection, gets the conflict.
    {
        HotelSaveJob first = checkout(QStringLiteral("J1"));
        ASSERT_EQ(mdlHotel::SaveConsumption(*gDbAdo, first).outcome, HotelSaveOutcome::Saved);
    }
    const QStringList settled = modeSnapshot(env);
    // A second connection, as a second desk would hold; its save finds the rooms already settled
    // by the first.
    auto second = env.openSecond();
    ASSERT_TRUE(second);
    {
        HotelSaveJob late = checkout(QStringLiteral("J2"));
        const auto r = mdlHotel::SaveConsumption(*second, late);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Conflict);
        // The conflict text names the object kind and the first room left, 101.
        EXPECT_EQ(r.message, mdlHotel::HotelConflictText(QStringLiteral("房间"), QStringLiteral("101")));
        // The conflicting save leaves no transaction open on its own connection.
        EXPECT_EQ(second->TransLevel(), 0);
    }
    EXPECT_EQ(modeSnapshot(env), settled);

    // Opening a room another desk opened on another bill since it was read.
    {
        HotelSaveJob open = modeOpening(QStringLiteral("B2"), 0);
        ASSERT_EQ(mdlHotel::SaveConsumption(*gDbAdo, open).outcome, HotelSaveOutcome::Saved);
        const QStringList now = modeSnapshot(env);
        HotelSaveJob stale = modeOpening(QStringLiteral("B3"), 0);
        // stale carries the org read while 101 was on B1, but 101 now holds B2.
        stale.org = read;
        const auto r = mdlHotel::SaveConsumption(*second, stale);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Conflict);
        // The stale opening changes nothing.
        EXPECT_EQ(modeSnapshot(env), now);
    }
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioModeMinimumSpend(BillEnv &env)
{
    const QStringList setup = {
        "Insert Into Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, GroupName, IsHotel) Values "
        "(1, '101', '101', 1, 'M1', 0, '', '标准间', 1)",
        "Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, Customer) Values (1, '101', 'M1', '正在消费', 'O''Brien')",
        // A goods line of 100 and a room line that carries the top-up's name: only a line that is no room line is one.
        "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, IsRoom, Amount, OriginPrice, CJPrice, Price, Agio, SumP) "
        "Values (1, 'M1', 1, 'G1', '啤酒', 0, 2, 50, 50, 50, 1, 100), (2, 'M1', 2, '101', '最低消费补差价', 1, 1, 0, 0, 0, 1, 0)",
    };
    for (const QString &sql : setup)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    // Top-up lines are goods lines (IsRoom 0) with this name. BillMan is empty on the stale line
    // inserted below and holds the operator text on a new one.
    const QString topUps = QStringLiteral("Select CLCode, CLName, Amount, OriginPrice, CJPrice, Price, SumP, BillMan From Hotel_XFMX "
                                          "Where BillCode='M1' And IsRoom=0 And CLName='最低消费补差价'");
    // softId picks the edition through HotelEditionFor. With the stale top-up of 40 present the
    // bill starts at 140; without it, at 100.
    const struct {
        const char *name;
        int softId;
        int msgId;
        double minConsume;
        bool stale;           // an earlier top-up line of 40 is there
        double total;         // the working copy's total afterwards
        const char *topUp;    // the top-up line afterwards ("" none)
    } cases[] = {
        {"the hotel edition removes it before adding consumption", 21, 1164, 300, true, 100, ""},
        {"the spa edition keeps it", 26, 1164, 300, true, 140, "101|最低消费补差价|1|40|40|40|40|"},
        {"this program keeps it", 35, 1164, 300, true, 140, "101|最低消费补差价|1|40|40|40|40|"},
        {"a checkout below the minimum spend is topped up", 21, 1166, 300, false, 300, "101|最低消费补差价|1|200|200|200|200|前台"},
        {"an earlier top-up is replaced by the difference", 29, 1166, 300, true, 300, "101|最低消费补差价|1|200|200|200|200|前台"},
        {"a top-up no longer due goes", 22, 1166, 80, true, 100, ""},
        {"a total at the minimum spend stays", 24, 1166, 140, true, 140, "101|最低消费补差价|1|40|40|40|40|"},
        {"the restaurant edition without a minimum spend", 22, 1166, 0, false, 100, ""},
        {"this program does not top up", 35, 1166, 300, false, 100, ""},
        {"nor does the spa edition", 26, 1166, 300, true, 140, "101|最低消费补差价|1|40|40|40|40|"},
    };
    // Examples from the cases: a checkout with minimum 300 and lines of 100 writes 300 - 100 =
    // 200, and the total becomes 300. A stale 40 is replaced by that same 200. A minimum of 80
    // below 100 removes the 40. A minimum of 140 equal to 100 + 40 keeps it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the two setup lines; the stale line's fixed ID 3 requires the
        // previous one to be gone.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Hotel_XFMX Where IsRoom=0 And CLName='最低消费补差价'")));
        if (c.stale) {
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, IsRoom, Amount, OriginPrice, "
                                                "CJPrice, Price, Agio, SumP) Values (3, 'M1', 3, '101', '最低消费补差价', 0, 1, 40, 40, 40, 1, 40)")));
        }
        clsHotel h = modeObject(QStringLiteral("Hotel"), QStringLiteral("101"));
        h.MinConsume = c.minConsume;
        // As loading does: the group totalled first (adding consumption totals after the step).
        if (c.msgId == 1166) {
            // For checkout the group is totalled before the step, as loading does. For adding
            // consumption the total is recalculated after it.
            ASSERT_TRUE(mdlHotel::CalcHotels(*gDbAdo, h, true, QStringLiteral("Hotel")));
        }
        QString why;
        EXPECT_TRUE(mdlHotel::HotelMinConsumeStep(*gDbAdo, c.msgId, mdlHotel::HotelEditionFor(c.softId), h, QStringLiteral("Hotel"),
                                                  QStringLiteral("前台"), &why))
            << why.toStdString();
        if (c.msgId == 1164) {
            ASSERT_TRUE(mdlHotel::CalcHotel(*gDbAdo, h.BillCode, &h, &why)) << why.toStdString();
        }
        EXPECT_DOUBLE_EQ(h.TotalPrice, c.total);
        // The stored bill total, formatted by HotelNumText, must agree with the working copy's.
        EXPECT_EQ(env.rows(QStringLiteral("Select TotalPrice From Hotel_BKKD Where BillCode='M1'")), QStringList{HotelNumText(c.total)});
        const QString expected = QString::fromUtf8(c.topUp);
        EXPECT_EQ(env.rows(topUps), expected.isEmpty() ? QStringList() : QStringList{expected});
        // The room line of the same name is never taken for the top-up.
        EXPECT_EQ(env.rows(QStringLiteral("Select ID From Hotel_XFMX Where IsRoom=1")), QStringList{"2"});
    }

    // Writing the line over an earlier one keeps one row and gives it a new ID; the values are bound.
    clsHotel h;
    // A code with a quote; the CLCode queries double the quote to find it.
    h.Code = QStringLiteral("10'1");
    h.BillCode = QStringLiteral("M1");
    h.MinConsume = 150;
    h.TotalPrice = 100;
    QString why;
    ASSERT_TRUE(mdlHotel::AddMinConsumeLine(*gDbAdo, h, QStringLiteral("前台"), &why)) << why.toStdString();
    // With minimum 150 and total 100 the first line is 50.
    const QString first = env.rows(QStringLiteral("Select ID From Hotel_XFMX Where CLCode='10''1'")).value(0);
    h.TotalPrice = 120;
    ASSERT_TRUE(mdlHotel::AddMinConsumeLine(*gDbAdo, h, QStringLiteral("前台"), &why)) << why.toStdString();
    const QStringList after = env.rows(QStringLiteral("Select ID, Price, SumP From Hotel_XFMX Where CLCode='10''1'"));
    ASSERT_EQ(after.size(), 1);
    // The rewrite gives one row under a new ID, priced 150 - 120 = 30.
    EXPECT_NE(after.first().section(QLatin1Char('|'), 0, 0), first);
    EXPECT_EQ(after.first().section(QLatin1Char('|'), 1), QStringLiteral("30|30"));
    ASSERT_TRUE(mdlHotel::DelMinConsumeLine(*gDbAdo, h, &why)) << why.toStdString();
    // DelMinConsumeLine leaves no line for the code.
    EXPECT_TRUE(env.rows(QStringLiteral("Select ID From Hotel_XFMX Where CLCode='10''1'")).isEmpty());
}

void scenarioModeEntryRefusals(BillEnv &env)
{
    setUpModeRooms(env);
    const QStringList before = modeSnapshot(env);
    // 5000 digits, far beyond the 50 characters IDNumber takes.
    const QString longId(5000, QLatin1Char('1'));

    // Opening: the guest's count, stay and texts.
    const struct {
        const char *name;
        int guests;
        int days;
        const char *idNumber;  // nullptr: the 5,000 digits
        const char *message;
    } openings[] = {
        {"no guests", 0, 1, "110", "【人数】至少为1，输入了 0，请重新输入！"},
        {"a negative count", -1, 1, "110", "【人数】至少为1，输入了 -1，请重新输入！"},
        {"a stay no one plans", 1, 2147483647, "110", "【预住天数】必须在 0 到 3650 之间，输入了 2147483647，请重新输入！"},
        {"a negative stay", 1, -2, "110", "【预住天数】必须在 0 到 3650 之间，输入了 -2，请重新输入！"},
        {"an id number longer than its column", 1, 1, nullptr, "【证件号码】最多 50 个字符，输入了 5000 个，请缩短后再保存！"},
    };
    for (const auto &c : openings) {
        SCOPED_TRACE(c.name);
        HotelSaveJob open = modeOpening(QStringLiteral("B7"), 0);
        open.hotel.CusCount = c.guests;
        open.hotel.YZDays = c.days;
        open.hotel.IDNumber = c.idNumber ? QString::fromUtf8(c.idNumber) : longId;
        // Gives a label for IDNumber only, which its length message uses.
        open.caption = [](const QString &column) { return column == QStringLiteral("IDNumber") ? QStringLiteral("证件号码") : QString(); };
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // Every refused opening leaves the rows as they were.
        EXPECT_EQ(modeSnapshot(env), before);
    }
    // What the boxes hold is refused as typed, before the desk reads a number from its start or clamps it.
    const struct {
        const char *name;
        const char *column;
        const char *text;
        const char *message;
    } typed[] = {
        {"a stay beyond any number of days", "YZDays", "1e20", "【预住天数】必须在 0 到 3650 之间，输入了 1e20，请重新输入！"},
        {"a guest count that is no number", "CusCount", "1/0", "【人数】输入的“1/0”不是数字，请重新输入！"},
        {"a deposit that is no number", "YJMoney", "1/0", "【押金】输入的“1/0”不是数字，请重新输入！"},
        {"a deposit of a huge negative amount", "YJMoney", "-1e20", "【押金】-1e20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"a guest count no column holds", "CusCount", "1e10", "【人数】1e10 超出了能保存的范围，请重新输入！"},
    };
    for (const auto &c : typed) {
        SCOPED_TRACE(c.name);
        HotelSaveJob open = modeOpening(QStringLiteral("B7"), 0);
        // Remark also holds 1/0 and is not refused, so only the numeric column named in the case
        // is checked.
        open.typedNumbers = {{QStringLiteral("Remark"), QStringLiteral("1/0")},
                             {QString::fromLatin1(c.column), QString::fromUtf8(c.text)}};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(modeSnapshot(env), before);
    }
    {
        // Without a caption from the form the column's own name is given.
        HotelSaveJob open = modeOpening(QStringLiteral("B7"), 0);
        // 101 copies of one non-Latin character. The limit counts characters, and with no caption
        // callback the message names the column.
        open.hotel.Customer = QString(101, QChar(0x5F20));
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, open);
        EXPECT_EQ(r.message, QStringLiteral("【Customer】最多 100 个字符，输入了 101 个，请缩短后再保存！"));
    }

    // Adding consumption: lines of no sense; a refund line may carry its negative quantity.
    const struct {
        const char *name;
        double amount;
        double price;
        const char *remark;
        const char *message;
    } lines[] = {
        {"a negative quantity", -1, 98, "", "第1行（茶）的【数量】不能小于0，输入了 -1；退回请用“消费退单”！"},
        {"a negative price", 1, -98, "", "第1行（茶）的【单价】不能小于0，输入了 -98，请重新输入！"},
        {"a price no money column holds", 1, 1e20, "", "第1行（茶）的【单价】1e+20 超出了金额能保存的范围，请重新输入！"},
        {"a sum no money column holds", 1e8, 1e8, "", "第1行（茶）的金额（数量×单价）超出了金额能保存的范围，请重新输入！"},
        {"a refund of a quantity no column holds", -1e20, 98, "退单", "第1行（茶）的【数量】-1e+20 超出了能保存的范围，请重新输入！"},
        {"a refund line", -1, 98, "退单", ""},
    };
    for (const auto &c : lines) {
        SCOPED_TRACE(c.name);
        auto tea = modeLine("茶", c.amount, c.price);
        tea->Remark = QString::fromUtf8(c.remark);
        HotelSaveJob add = modeJob(1164, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")));
        add.t.objTable = add.t.tableGroupEx = QStringLiteral("YL_SP");
        add.lines = {tea.get()};
        // The window's total follows its lines: a line no column holds is named, not the total made from it.
        add.hotel.TotalPrice = add.hotel.TotalSumHK = c.amount * c.price;
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, add);
        // An empty message means the case must save. The refund line of quantity -1 does save and
        // changes the rows, so the next section takes a new snapshot.
        if (*c.message) {
            EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
            EXPECT_EQ(modeSnapshot(env), before);
        } else {
            EXPECT_EQ(r.outcome, HotelSaveOutcome::Saved) << r.message.toStdString();
        }
    }

    // Amounts far below 0 are as far beyond a money column as those far above it, where a field may be negative too.
    const QStringList beforeNegatives = modeSnapshot(env);
    const struct {
        const char *name;
        // Pointer to the clsHotel field that each case sets to -1e20.
        double clsHotel::*field;
        const char *message;
    } negatives[] = {
        {"a deposit", &clsHotel::YJMoney, "【押金】-1e+20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"a card payment", &clsHotel::BKZFMoney, "【卡支付】-1e+20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"a total", &clsHotel::TotalPrice, "【应收金额】-1e+20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
    };
    for (const auto &c : negatives) {
        SCOPED_TRACE(c.name);
        HotelSaveJob add = modeJob(1164, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")));
        add.t.objTable = add.t.tableGroupEx = QStringLiteral("YL_SP");
        add.hotel.*c.field = -1e20;
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, add);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(modeSnapshot(env), beforeNegatives);
    }

    // Checkout: more on account than the bill leaves to pay, and nothing on account.
    const QStringList beforeCheckout = modeSnapshot(env);
    const struct {
        const char *gzText;
        const char *message;
        // Cases that give no deposit get 0 from this initializer.
        double deposit = 0;
    } onAccount[] = {
        {"1e20", "【挂账金额】1e20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"-1e20", "【挂账金额】-1e20 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！"},
        {"1/0", "【挂账金额】输入的“1/0”不是数字，请重新输入！"},
        {"150", "【挂账金额】150 超过了应付的 100，请重新输入！"},
        {"\u22121", "挂账金额必须大于0，否则没必要挂账操作!"},
        // The deposit covers the bill: an empty box is no amount that exceeds what is left to pay.
        {"", "挂账金额必须大于0，否则没必要挂账操作!", 300},
        {"1", "【挂账金额】1 超过了应付的 -200，请重新输入！", 300},
    };
    // GZMoney is 100 on a total of 100, and the box text is what gets checked. A typographic minus
    // is refused as an amount not above 0, not as a non-number. With a deposit of 300 the amount
    // left to pay is 100 - 300 = -200, so any positive amount exceeds it, and an empty box counts
    // as no amount above 0.
    for (const auto &c : onAccount) {
        SCOPED_TRACE(c.gzText);
        HotelSaveJob out = modeJob(1166, modeObject(QStringLiteral("YL_SP"), QStringLiteral("SP01")), QStringLiteral("Hotel_SFB"));
        out.t.objTable = QStringLiteral("YL_SP");
        out.hotel.BillCode = QStringLiteral("J9");
        out.hotel.JSState = QStringLiteral("挂账");
        out.hotel.TotalPrice = 100;
        out.hotel.GZMoney = 100;
        out.hotel.YJMoney = c.deposit;
        out.gzText = QString::fromUtf8(c.gzText);
        out.left = {{QStringLiteral("SP01"), QStringLiteral("S1")}};
        const auto r = mdlHotel::SaveConsumption(*gDbAdo, out);
        EXPECT_EQ(r.outcome, HotelSaveOutcome::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        // No refused checkout writes anything.
        EXPECT_EQ(modeSnapshot(env), beforeCheckout);
    }
}

}  // namespace lwtest
