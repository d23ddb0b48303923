// The settlement boxes of a checkout, the on-account box and its keys, the signing panel and the card test.
#include "core/mdlString.h"
#include "hospitality/HotelSettle.h"

#include <gtest/gtest.h>

namespace {

using namespace mdlHotel;

// Starting bill of each settle test: a total of 500, a deposit of 200, paid in cash.
clsHotel bill()
{
    clsHotel h;
    h.TotalPrice = 500;
    h.YJMoney = 200;
    h.SKMode = QStringLiteral("现金");
    return h;
}

TEST(HotelSettle, FreeHandsTheDepositBack)
{
    clsHotel h = bill();
    // The boxes write through to h: every check below reads h's fields after a setBox call.
    HotelSettleBoxes b(h);
    int refreshes = 0;
    // onRefresh is a plain callback; here it counts how many redraws a box change asks for.
    b.onRefresh = [&] { ++refreshes; };
    // Ticking the free box sets both state and mode to 免费. It ticks and enables the deposit-back
    // box with mbTYJ 1, and brings BKZFMoney and the collected and change sums to 0.
    b.setBox(BoxFree, true);
    EXPECT_EQ(h.JSState, QStringLiteral("免费"));
    EXPECT_EQ(h.SKMode, QStringLiteral("免费"));
    EXPECT_TRUE(b.box(BoxDepositBack));
    EXPECT_EQ(h.mbTYJ, 1);
    EXPECT_DOUBLE_EQ(h.BKZFMoney, 0);
    EXPECT_DOUBLE_EQ(b.itemSSMoney(), 0);
    EXPECT_DOUBLE_EQ(b.itemZLMoney(), 0);
    EXPECT_TRUE(b.boxEnabled(BoxDepositBack));
    EXPECT_EQ(refreshes, 2);  // the deposit box's own handling, then the free box's

    b.setBox(BoxFree, false);  // unticking clears the state but keeps the mode "免费"
    EXPECT_TRUE(h.JSState.isEmpty());
    EXPECT_EQ(h.SKMode, QStringLiteral("免费"));
    EXPECT_FALSE(b.box(BoxDepositBack));
    EXPECT_DOUBLE_EQ(h.SSMoney(), 0);
    // Once the free box is unticked, the deposit-back box is both cleared and disabled again.
    EXPECT_FALSE(b.boxEnabled(BoxDepositBack));
}

// With no QDMoney and 50 in DJQMoney, the on-account amount comes out at 250. That equals the
// total 500 less the 200 deposit and the 50.
TEST(HotelSettle, OnAccountReplacesFree)
{
    clsHotel h = bill();
    h.QDMoney = 0;
    h.DJQMoney = 50;
    HotelSettleBoxes b(h);
    b.setBox(BoxFree, true);
    // Ticking on-account unticks the free box, and the deposit-back box goes with it.
    b.setBox(BoxOnAccount, true);
    EXPECT_FALSE(b.box(BoxFree));
    EXPECT_FALSE(b.box(BoxDepositBack));
    EXPECT_EQ(h.JSState, QStringLiteral("挂账"));
    EXPECT_EQ(b.onAccountText(), QStringLiteral("250"));
    EXPECT_DOUBLE_EQ(h.GZMoney, 250);
    EXPECT_TRUE(b.onAccountShown());
    EXPECT_DOUBLE_EQ(h.BKZFMoney, 0);  // everything open is on account

    // Typing 100 into the on-account field leaves 200 both in itemBKZFMoney and in itemSSMoney.
    b.setOnAccountText(QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(b.itemBKZFMoney(), 200);
    EXPECT_DOUBLE_EQ(b.itemSSMoney(), 200);

    // Unticking on-account clears the state, resets the field text to 0, zeroes GZMoney and hides
    // the field.
    b.setBox(BoxOnAccount, false);
    EXPECT_TRUE(h.JSState.isEmpty());
    EXPECT_EQ(b.onAccountText(), QStringLiteral("0"));
    EXPECT_DOUBLE_EQ(h.GZMoney, 0);
    EXPECT_FALSE(b.onAccountShown());
    EXPECT_DOUBLE_EQ(h.BKZFMoney, 0);  // the mode is still "免费" from the free box: nothing to collect
    // The mode is set back to cash by hand, then a box is ticked so the boxes recount; the
    // collected sum becomes 250.
    h.SKMode = QStringLiteral("现金");
    b.setBox(BoxInvoice, true);
    EXPECT_DOUBLE_EQ(b.itemSSMoney(), 250);
}

// The free, on-account and refund boxes exclude each other: the second tick unticks the first, and
// JSState follows the second.
TEST(HotelSettle, ModeBoxesAreExclusive)
{
    const struct {
        int first, second;
        const char *state;
    } cases[] = {
        {BoxOnAccount, BoxRefund, "退单"}, {BoxRefund, BoxFree, "免费"}, {BoxFree, BoxRefund, "退单"},
        {BoxRefund, BoxOnAccount, "挂账"},
    };
    for (const auto &c : cases) {
        clsHotel h = bill();
        HotelSettleBoxes b(h);
        b.setBox(c.first, true);
        b.setBox(c.second, true);
        EXPECT_FALSE(b.box(c.first)) << c.first << ' ' << c.second;
        EXPECT_EQ(h.JSState, QString::fromUtf8(c.state));
        int ticked = 0;
        // The count walks every id from BoxOnAccount to BoxRefund, so it relies on that range
        // holding the exclusive boxes; the bool from box() adds 0 or 1.
        for (int i = BoxOnAccount; i <= BoxRefund; ++i)
            ticked += b.box(i);
        EXPECT_EQ(ticked, 1);
    }
}

// Ticking signing shows its panel while on-account stays ticked; unticking signing clears JSState
// and hides the panel, still leaving on-account ticked.
TEST(HotelSettle, SigningClearsTheStateWhenUnticked)
{
    clsHotel h = bill();
    HotelSettleBoxes b(h);
    b.setBox(BoxOnAccount, true);
    b.setBox(BoxSign, true);
    EXPECT_TRUE(b.signingShown());
    EXPECT_TRUE(b.box(BoxOnAccount));
    b.setBox(BoxSign, false);
    EXPECT_TRUE(h.JSState.isEmpty());
    EXPECT_TRUE(b.box(BoxOnAccount));
    EXPECT_FALSE(b.signingShown());
}

TEST(HotelSettle, SigningIsVerifiedFirst)
{
    clsHotel h = bill();
    HotelSettleBoxes b(h);
    b.setBox(BoxSign, true);
    // The stub accepts only user Admin with an empty password and otherwise writes its reason
    // through why.
    auto verify = [](const QString &user, const QString &pwd, QString *why) {
        if (user == QStringLiteral("Admin") && pwd.isEmpty())
            return true;
        *why = QStringLiteral("用户名或密码不正确");
        return false;
    };
    QString why;
    // A rejected signing keeps the panel open and leaves QDMoney at 0.
    EXPECT_FALSE(b.confirmSigning(QStringLiteral("nobody"), QString(), QStringLiteral("120"), verify, &why));
    EXPECT_EQ(why, QStringLiteral("用户名或密码不正确"));
    EXPECT_TRUE(b.signingShown());
    EXPECT_DOUBLE_EQ(h.QDMoney, 0);
    // An accepted signing stores 120 in QDMoney and closes the panel. The collected sum becomes
    // 180, which is 500 less the 200 deposit and the 120 signed.
    EXPECT_TRUE(b.confirmSigning(QStringLiteral("Admin"), QString(), QStringLiteral("120"), verify, &why));
    EXPECT_FALSE(b.signingShown());
    EXPECT_DOUBLE_EQ(h.QDMoney, 120);
    EXPECT_DOUBLE_EQ(b.itemSSMoney(), 180);
    EXPECT_TRUE(b.box(BoxSign));
}

TEST(HotelSettle, InvoiceAndSameValue)
{
    clsHotel h = bill();
    HotelSettleBoxes b(h);
    int refreshes = 0;
    b.onRefresh = [&] { ++refreshes; };
    b.setBox(BoxInvoice, true);
    EXPECT_EQ(h.InvoiceFlag, QStringLiteral("是"));
    // Ticking a box that is already ticked does nothing: two identical calls fire onRefresh once.
    b.setBox(BoxInvoice, true);
    EXPECT_EQ(refreshes, 1);
    b.setBox(BoxInvoice, false);
    EXPECT_EQ(h.InvoiceFlag, QStringLiteral("否"));
}

// HotelOnAccountKey returns the key to accept it, 0 to drop it, or 8, the backspace code. Digits
// and '.' pass, letters and '-' are dropped, and backspace passes. Text over the cap of 500 turns
// any key into 8, while "500" still takes '0', so the cap is checked on the text before the key.
TEST(HotelSettle, OnAccountKeys)
{
    const struct {
        const char *text;
        int key, result;
    } cases[] = {
        {"10", '5', '5'}, {"10", '.', '.'}, {"10", 'a', 0}, {"10", 8, 8}, {"", '-', 0},
        {"501", '1', 8}, {"501", 'x', 8}, {"500", '0', '0'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HotelOnAccountKey(QString::fromUtf8(c.text), c.key, 500), c.result) << c.text << ' ' << c.key;
}

TEST(HotelSettle, CardTest)
{
    // stored is the encoded form of 8866 as the card row keeps it; the cases use it both as the
    // row's password and as a typed value.
    const QString stored = mdlString::EncodePwd(QStringLiteral("8866"));
    struct Case {
        const char *name;
        const char *code, *mode;
        double total;
        HotelCardLookup row;
        std::optional<QString> typed;
        bool ok;
        const char *message;
        bool asked;
    };
    // A lookup holds whether the query ran, whether the card exists, then the card's state,
    // balance and stored password. 可用 marks a usable card and 挂失 a card reported lost.
    const HotelCardLookup usable{true, true, {QStringLiteral("可用"), QStringLiteral("300"), QString()}};
    const HotelCardLookup locked{true, true, {QStringLiteral("挂失"), QStringLiteral("300"), QString()}};
    const HotelCardLookup withPwd{true, true, {QStringLiteral("可用"), QStringLiteral("300"), stored}};
    // A mode other than the card deduction passes without any lookup, and an empty code is refused
    // by message. A failed query fails with no message. A balance equal to the total passes, and a
    // cent short fails. The password is asked only when the row has one, a cancel fails silently,
    // and typing the stored form fails.
    const Case cases[] = {
        {"cash is not checked", "", "现金", 300, {}, {}, true, "", false},
        {"no card code", "", "储值卡扣除", 300, usable, {}, false, "储值卡扣除时，卡号不能为空！", false},
        {"query failed", "M1", "储值卡扣除", 300, {}, {}, false, "", false},
        {"no such card", "M9", "储值卡扣除", 300, {true, false, {}}, {}, false, "编号M9不存在，请重新输入!", false},
        {"card not usable", "M1", "储值卡扣除", 300, locked, {}, false, "卡片处于不可用状态，不能结账！", false},
        {"equal balance is enough", "M1", "储值卡扣除", 300, usable, {}, true, "", false},
        {"a cent too little", "M1", "储值卡扣除", 300.01, usable, {}, false, "卡内余额为[300]<当前消费金额[300.01]", false},
        {"right password", "M1", "储值卡扣除", 100, withPwd, QStringLiteral("8866"), true, "", true},
        {"the stored form is no password", "M1", "储值卡扣除", 100, withPwd, stored, false, "密码不正确，请重新输入,无法结账!", true},
        {"wrong password", "M1", "储值卡扣除", 100, withPwd, QStringLiteral("1234"), false, "密码不正确，请重新输入,无法结账!", true},
        {"cancelled", "M1", "储值卡扣除", 100, withPwd, std::nullopt, false, "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        bool asked = false;
        // IsCanJZ takes the code, mode and total plus two callbacks: one reads the card by code,
        // one asks for the password and returns nullopt on cancel.
        const auto r = IsCanJZ(
            QString::fromUtf8(c.code), QString::fromUtf8(c.mode), c.total,
            [&](const QString &) {
                looked = true;
                return c.row;
            },
            [&] {
                asked = true;
                return c.typed;
            });
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(asked, c.asked);
        // For cash the card must not be read at all.
        if (QString::fromUtf8(c.mode) == QStringLiteral("现金")) {
            EXPECT_FALSE(looked);
        }
    }
}

}  // namespace
