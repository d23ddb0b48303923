/*
 * Drives three mdlHotel write operations on a BillEnv account set and checks the stored rows
 * through env.rows. HotelAddYJ covers deposits on a bill shared by several rooms, SaveXFMX covers
 * consumption lines with technician rotation and bill totals, and ReleaseCleanedObjects covers
 * rooms whose cleaning time has passed. Each scenario then injects a failure or names a bad table,
 * and checks that the rows are unchanged and gDbAdo->TransLevel() is back at 0. Times are passed
 * in explicitly, so results do not depend on the clock.
 */
#include "HotelScenarios.h"

#include "BillEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "goods/clsMtl.h"
#include "hospitality/HotelStore.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// Fixed time handed to HotelAddYJ in place of the current clock.
const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0, 0));

// A deposit receipt for room 101 whose customer name carries an apostrophe, so the stored Customer
// column shows the quote survived; days goes to XZDays.
clsHotel receipt(const QString &code, double amount, const QString &mode = QString(), int days = 0)
{
    clsHotel r;
    r.BillCode = code;
    r.Code = QStringLiteral("101");
    r.Customer = QStringLiteral("O'Brien");
    r.YJMoney = amount;
    r.SKMode = mode;
    r.XZDays = days;
    return r;
}

}  // namespace

void scenarioDepositsOfARoomBill(BillEnv &env)
{
    // Rooms 101 to 103 share bill B1 with one day stayed, and deposits Y1 (100) and Y2 (300)
    // already exist for it.
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, Customer, YZDays, YJMoney, RZState) "
                                            "Values (?, ?, 'B1', ?, 1, 0, '正在消费')"),
                             {i, QString::number(100 + i), QStringLiteral("O'Brien")}))
            << gDbAdo->GetLastError().toStdString();
    }
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_YJGL (ID, BillCode, RelBillCode, TotalPrice, YJMoney, SKMode) "
                                        "Values (1, 'Y1', 'B1', 100, 100, '现金'), (2, 'Y2', 'B1', 300, 300, '现金')")));
    auto deposits = [&env] {
        return env.rows(QStringLiteral("Select BillCode, TotalPrice, SKMode, Customer From Hotel_YJGL Order By BillCode"));
    };
    auto bill = [&env] { return env.rows(QStringLiteral("Select Code, YJMoney, YZDays From Hotel_BKKD Order By Code")); };
    QString why;

    clsHotel r = receipt(QStringLiteral("Y3"), 200, QStringLiteral("银行转账"), 2);
    // Adding Y3 gives 100 + 300 + 200 = 600. That total goes to every room of B1 and back into
    // r.YJMoney, and YZDays grows by the 2 days to 3.
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_DOUBLE_EQ(r.YJMoney, 600);
    EXPECT_EQ(bill(), (QStringList{"101|600|3", "102|600|3", "103|600|3"}));
    EXPECT_EQ(deposits().last(), QStringLiteral("Y3|200|银行转账|O'Brien"));

    // The same receipt saved again replaces its row.
    r = receipt(QStringLiteral("Y3"), 250, QStringLiteral("银行转账"));
    // The same code Y3 with 250 leaves three deposit rows and a total of 100 + 300 + 250 = 650;
    // zero days keeps YZDays at 3.
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_EQ(deposits().size(), 3);
    EXPECT_EQ(bill(), (QStringList{"101|650|3", "102|650|3", "103|650|3"}));

    // Handed back: the row is in cash, the total 0.
    r = receipt(QStringLiteral("Y4"), -650, QStringLiteral("银行转账"));
    // A receipt of −650 brings the total to 0, and the row's mode is stored as 现金 although 银行转账
    // was given.
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_DOUBLE_EQ(r.YJMoney, 0);
    EXPECT_EQ(deposits().last(), QStringLiteral("Y4|-650|现金|O'Brien"));
    EXPECT_EQ(bill(), (QStringList{"101|0|3", "102|0|3", "103|0|3"}));

    // A failure in the last write: the receipt keeps its earlier row and the bill its totals.
    const QStringList depositsBefore = deposits();
    // From here, writes to B1's rows in Hotel_BKKD fail. The receipt's input 999 stays in
    // r.YJMoney, and both tables keep their earlier rows.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Hotel_BKKD"), QStringLiteral("BillCode"), QStringLiteral("B1"), true));
    r = receipt(QStringLiteral("Y3"), 999, QString(), 5);
    EXPECT_FALSE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow));
    EXPECT_TRUE(why.startsWith(QStringLiteral("押金没有保存："))) << why.toStdString();
    EXPECT_DOUBLE_EQ(r.YJMoney, 999);
    env.clearFailures();
    EXPECT_EQ(deposits(), depositsBefore);
    EXPECT_EQ(bill(), (QStringList{"101|0|3", "102|0|3", "103|0|3"}));
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

void scenarioLinesOfARoomBill(BillEnv &env)
{
    // Three rooms on B1, three technicians at rotation places 1 to 3, a free room K1, and an old
    // line OLD that the save replaces.
    const QStringList setup = {
        "Insert Into Hotel_BKKD (ID, Code, BillCode, Customer, RZState) Values (1, '101', 'B1', 'O''Brien', '正在消费'), "
        "(2, '102', 'B1', 'O''Brien', '正在消费'), (3, '103', 'B1', 'O''Brien', '正在消费')",
        "Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values (1, 'JS01', '张敏', '闲', 1), (2, 'JS02', '王芳', '闲', 2), "
        "(3, 'JS03', '刘洋', '闲', 3)",
        "Insert Into YL_Hotel (ID, Code, Name, State, BillCode) Values (1, 'K1', 'K1', 0, '')",
        "Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, SumP) Values (50, 'B1', 1, 'OLD', '旧', 1, 9)",
    };
    for (const QString &sql : setup)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();

    // One price serves as origin, CJ and selling price. kind goes to MtlType: 0 for the dish, 1
    // for the service and 2 for the room K1 here.
    auto line = [](const char *code, const char *name, double amount, double price, int kind, bool saved) {
        auto l = std::make_shared<clsMtl>();
        l->Code = QString::fromUtf8(code);
        l->name = QString::fromUtf8(name);
        l->SetAmount(amount);
        l->SetOriginPrice(price);
        l->SetCJPrice(price);
        l->SetPrice(price);
        l->MtlType = kind;
        l->IsSaved = saved;
        return l;
    };
    auto dish = line("0601", "宫保鸡丁", 2, 38, 0, true);
    dish->Remark = QStringLiteral("O'Brien's order");
    auto service = line("0501", "足浴", 1, 98, 1, false);
    service->CodeEx = QStringLiteral("JS01");
    service->CusText1 = QStringLiteral("轮单");
    service->OrderNo = 1;  // the technician's rotation place
    auto room = line("K1", "K1", 0, 0, 2, false);
    const QList<clsMtl *> lines = {dish.get(), service.get(), room.get()};
    clsHotel bill;
    bill.BillCode = QStringLiteral("B1");

    auto stored = [&env] {
        return env.rows(QStringLiteral("Select OrderNo, CLCode, PrintFlag, BillMan, Remark From Hotel_XFMX Where BillCode='B1' Order By OrderNo"));
    };
    auto rotation = [&env] { return env.rows(QStringLiteral("Select Code, OrderNo From YL_JS Order By Code")); };
    auto totals = [&env] { return env.rows(QStringLiteral("Select Code, TotalPrice, TotalSumHK From Hotel_BKKD Order By Code")); };

    QString why;
    // After the save OLD is gone and the lines are numbered 1 to 3 in list order. Only the
    // already-saved dish has PrintFlag 1, and BillMan is the current user. JS01 moves from place 1
    // to 3 while the others move up, and K1 becomes state 1 on B1. Each room's totals are 2 × 38 +
    // 98 = 174.
    ASSERT_TRUE(mdlHotel::SaveXFMX(*gDbAdo, lines, bill, &why)) << why.toStdString();
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("1|0601|1|%1|O'Brien's order").arg(gCurUserName),
                                     QStringLiteral("2|0501|0|%1|").arg(gCurUserName), QStringLiteral("3|K1|0|%1|").arg(gCurUserName)}));
    EXPECT_EQ(rotation(), (QStringList{"JS01|3", "JS02|1", "JS03|2"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select State, BillCode From YL_Hotel Where Code='K1'")).value(0), QStringLiteral("1|B1"));
    EXPECT_EQ(totals(), (QStringList{"101|174|174", "102|174|174", "103|174|174"}));
    EXPECT_TRUE(service->IsSaved);

    // Saved again: the service is no new line any more, so the rotation stays.
    ASSERT_TRUE(mdlHotel::SaveXFMX(*gDbAdo, lines, bill, &why)) << why.toStdString();
    EXPECT_EQ(rotation(), (QStringList{"JS01|3", "JS02|1", "JS03|2"}));
    // The rows are replaced, not added to, so there are still three.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")), QStringLiteral("3"));

    // A line the table refuses: the bill keeps its lines, rotation and totals.
    const QStringList before = stored();
    auto extra = line("0602", "清蒸鲈鱼", 1, 88, 0, false);
    auto second = line("0502", "按摩", 1, 138, 1, false);
    second->CodeEx = QStringLiteral("JS02");
    second->CusText1 = QStringLiteral("轮单");
    second->OrderNo = 1;
    // The refused 0602 line comes after the new JS02 service. The whole save is undone, so JS02
    // keeps place 1 and second stays unsaved.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Hotel_XFMX"), QStringLiteral("CLCode"), QStringLiteral("0602")));
    EXPECT_FALSE(mdlHotel::SaveXFMX(*gDbAdo, {second.get(), extra.get()}, bill, &why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("消费明细没有保存："))) << why.toStdString();
    env.clearFailures();
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(rotation(), (QStringList{"JS01|3", "JS02|1", "JS03|2"}));
    EXPECT_EQ(totals(), (QStringList{"101|174|174", "102|174|174", "103|174|174"}));
    EXPECT_FALSE(second->IsSaved);
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

}  // namespace lwtest

namespace lwtest {

void scenarioCleaningEnds(BillEnv &env)
{
    // 101 and 102 left at 09:30 and 09:50, 103 was put into cleaning without a checkout, 104 is in use again on a
    // new bill after an earlier guest left, 105 was never checked out; the clock stands at 10:00.
    const QStringList setup = {
        "Insert Into Hotel (ID, Code, Name, State, BillCode, IsHotel) Values (1, '101', '101', 3, '', 1), (2, '102', '102', 3, '', 1), "
        "(3, '103', '103', 3, '', 1), (4, '104', '104', 1, 'B9', 1), (5, '105', '105', 3, '', 1)",
        "Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, EndDate) Values (1, '101', 'B1', '已经离店', '2026-03-05 09:30:00'), "
        "(2, '101', 'B0', '已经离店', '2026-03-01 12:00:00'), (3, '102', 'B2', '已经离店', '2026-03-05 09:50:00'), "
        "(4, '104', 'B4', '已经离店', '2026-03-05 08:00:00'), (5, '104', 'B9', '正在消费', ''), (6, '105', 'B5', '正在消费', '')",
    };
    for (const QString &sql : setup)
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    const QDateTime at10(QDate(2026, 3, 5), QTime(10, 0, 0));
    const auto states = [&env] { return env.rows(QStringLiteral("Select Code, State From Hotel Order By Code")); };
    const struct {
        const char *minutes;
        QStringList freed;
        QStringList after;
    } cases[] = {
        // 20 minutes: 101 (30 minutes ago) is clean, 102 (10 minutes ago) is not yet.
        {"20", {"101"}, {"101|0", "102|3", "103|3", "104|1", "105|3"}},
        // Exactly the cleaning time since 09:50.
        {"10", {"102"}, {"101|0", "102|0", "103|3", "104|1", "105|3"}},
        // Nothing left that a checkout put into cleaning.
        {"0", {}, {"101|0", "102|0", "103|3", "104|1", "105|3"}},
    };
    // The cases run in order on the same rows, so a room freed in one case stays free in the next.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.minutes);
        QString why;
        // Minutes are passed as text. 102 left at 09:50 and is freed with 10 minutes at 10:00, so
        // the bound counts. 103 (no checkout) and 105 (open bill) stay at 3, and 104, at state 1,
        // is untouched despite its 08:00 checkout.
        EXPECT_EQ(mdlHotel::ReleaseCleanedObjects(*gDbAdo, QStringLiteral("Hotel"), QString::fromLatin1(c.minutes), at10, &why), c.freed);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        EXPECT_EQ(states(), c.after);
    }
    // A table that cannot be read says so and frees nothing.
    QString why;
    // A table that cannot be read gives an empty list and the prefixed message, and leaves no
    // transaction open.
    EXPECT_TRUE(mdlHotel::ReleaseCleanedObjects(*gDbAdo, QStringLiteral("No_Such_Rooms"), QStringLiteral("20"), at10, &why).isEmpty());
    EXPECT_TRUE(why.startsWith(QStringLiteral("清洁完毕的房间没有恢复为可供："))) << why.toStdString();
    EXPECT_EQ(gDbAdo->TransLevel(), 0);
}

}  // namespace lwtest
