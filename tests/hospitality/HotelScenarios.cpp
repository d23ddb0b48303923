#include "HotelScenarios.h"

#include "BillEnv.h"

#include "core/mdlAccountDb.h"
#include "hospitality/HotelStore.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace lwtest {

namespace {

const QDateTime kNow(QDate(2026, 3, 5), QTime(10, 0, 0));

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
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_DOUBLE_EQ(r.YJMoney, 600);
    EXPECT_EQ(bill(), (QStringList{"101|600|3", "102|600|3", "103|600|3"}));
    EXPECT_EQ(deposits().last(), QStringLiteral("Y3|200|银行转账|O'Brien"));

    // The same receipt saved again replaces its row.
    r = receipt(QStringLiteral("Y3"), 250, QStringLiteral("银行转账"));
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_EQ(deposits().size(), 3);
    EXPECT_EQ(bill(), (QStringList{"101|650|3", "102|650|3", "103|650|3"}));

    // Handed back: the row is in cash, the total 0.
    r = receipt(QStringLiteral("Y4"), -650, QStringLiteral("银行转账"));
    ASSERT_TRUE(mdlHotel::HotelAddYJ(*gDbAdo, r, QStringLiteral("B1"), &why, kNow)) << why.toStdString();
    EXPECT_DOUBLE_EQ(r.YJMoney, 0);
    EXPECT_EQ(deposits().last(), QStringLiteral("Y4|-650|现金|O'Brien"));
    EXPECT_EQ(bill(), (QStringList{"101|0|3", "102|0|3", "103|0|3"}));

    // A failure in the last write: the receipt keeps its earlier row and the bill its totals.
    const QStringList depositsBefore = deposits();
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

}  // namespace lwtest
