// The consumption mode: what loading prepares per message id, the header panel's key map, the money fields, and
// saving from opening to checkout on an account-set file (the same scenarios run on the test server).
#include "BillEnv.h"
#include "HotelModeScenarios.h"

#include "hospitality/HotelModeLoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using namespace mdlHotel;

// A fixed clock passed to the load defaults and panel reads, so every derived timestamp below is
// exact. For example, a booking held 0.02 days ends 28.8 minutes later, at 10:28:48.
const QDateTime kLoadNow(QDate(2026, 3, 5), QTime(10, 0, 0));

// Each row pins the plan that a message id yields under edition 35, read from the plan's fields
// one by one.
TEST(HotelModeLoad, PlanPerMessageId)
{
    clsHotel open;
    clsHotel settled;
    // Only the settlement state marks this copy as settled. For 1166 it turns off the new bill
    // number and the new id that an open object gets.
    settled.JSState = QStringLiteral("已结账");
    const struct {
        int msgId;
        const clsHotel *hotel;
        int propType;
        // newCode and newId say whether a new bill number and a new record id are drawn; left says
        // whether the side grid shows.
        bool newCode;
        const char *codeTable;
        bool newId;
        bool left;
        const char *relOper;
        const char *ok;
    } cases[] = {
        {1162, &open, 3, true, "", false, false, "开单后立即增加消费", ""},
        {1163, &open, 3, true, "", false, false, "", ""},
        {1164, &open, 1, false, "", false, false, "", ""},
        {1165, &open, 1, true, "Hotel_YJGL", false, false, "", ""},
        {1166, &open, 1, true, "", true, true, "结帐后立刻打印账单", "结账"},
        {1166, &settled, 1, false, "", false, true, "结帐后立刻打印账单", "结账"},
        {1167, &open, 1, false, "", false, true, "", ""},
        {1171, &open, 1, false, "", false, false, "", ""},
        {1180, &open, 1, true, "", false, false, "", "开始结账"},
        {1194, &open, 2, true, "", true, false, "", ""},
        {1169, &open, 1, false, "", false, false, "", ""},
    };
    for (const auto &c : cases) {
        // Tagging each failure with its message id matters because 1166 appears twice, once open
        // and once settled.
        SCOPED_TRACE(c.msgId);
        // The third argument is the edition, and every row of the table uses 35.
        const HotelLoadPlan p = HotelLoadPlanFor(c.msgId, *c.hotel, 35);
        EXPECT_EQ(p.propType, c.propType);
        EXPECT_EQ(p.newBillCode, c.newCode);
        EXPECT_EQ(p.codeTable, QString::fromUtf8(c.codeTable));
        EXPECT_EQ(p.newId, c.newId);
        EXPECT_EQ(p.showLeft, c.left);
        EXPECT_EQ(p.relOperCaption, QString::fromUtf8(c.relOper));
        EXPECT_EQ(p.okText, QString::fromUtf8(c.ok));
    }
    // The restaurant edition offers the follow-on after opening, ticked by default; the hotel edition does not.
    const HotelLoadPlan restaurant = HotelLoadPlanFor(1162, open, 22);
    EXPECT_EQ(restaurant.relOperCaption, QStringLiteral("开单后立即增加消费"));
    EXPECT_EQ(restaurant.relOperDefault, 1);
    EXPECT_TRUE(HotelLoadPlanFor(1162, open, 21).relOperCaption.isEmpty());
    // A booking of a settled bill keeps its number.
    clsHotel done;
    // FlagF 3 is the value the checkout load gives a settled bill (see DefaultsOfANewBill), so a
    // booking on such a bill keeps its number.
    done.FlagF = 3;
    EXPECT_FALSE(HotelLoadPlanFor(1163, done, 35).newBillCode);
}

// HotelApplyLoadDefaults writes into the record passed by reference. kd is an in/out flag that the
// booking leaves alone under edition 35 and sets to 1 under edition 29.
TEST(HotelModeLoad, DefaultsOfANewBill)
{
    clsHotel room;
    room.IsHotel = 1;
    room.PriceYJ = 200;
    room.PriceDay = 188;
    room.PriceHour = 40;
    room.Agio = 0.8;
    int kd = 1;

    // Each case starts from a copy of the template room, so writes from earlier cases do not leak
    // into later ones.
    clsHotel r = room;
    // Opening stamps BillDate with the clock and plans the end one day later. It takes the deposit
    // from PriceYJ, 200, and resets the 0.8 discount to 1.
    HotelApplyLoadDefaults(1162, r, 35, kd, kLoadNow);
    EXPECT_EQ(r.BillDate, QStringLiteral("2026-03-05 10:00:00"));
    EXPECT_EQ(r.EndDate, QStringLiteral("2026-03-06 10:00:00"));
    EXPECT_DOUBLE_EQ(r.YJMoney, 200);
    EXPECT_DOUBLE_EQ(r.Price, 40);  // this product takes the hourly price
    EXPECT_DOUBLE_EQ(r.Agio, 1);

    // The hotel edition takes the day price; a hand tag (IsHotel 0) keeps its deposit and days.
    r = room;
    HotelApplyLoadDefaults(1162, r, 21, kd, kLoadNow);
    EXPECT_DOUBLE_EQ(r.Price, 188);
    clsHotel tag;
    tag.YJMoney = 5;
    tag.YZDays = 3;
    HotelApplyLoadDefaults(1162, tag, 35, kd, kLoadNow);
    EXPECT_DOUBLE_EQ(tag.YJMoney, 5);
    EXPECT_EQ(tag.YZDays, 3);

    // Booking: held for 0.02 days here, 1.2 under the spa edition 29, which also makes the object a room.
    r = room;
    // kd is cleared first, so the check below shows that the edition-35 booking leaves it at 0.
    kd = 0;
    // A booking moves BeginDate one day past the clock and sets RemainTimes, the hold, to the
    // clock plus 0.02 days.
    HotelApplyLoadDefaults(1163, r, 35, kd, kLoadNow);
    EXPECT_EQ(r.BeginDate, QStringLiteral("2026-03-06 10:00:00"));
    EXPECT_EQ(r.RemainTimes, QStringLiteral("2026-03-05 10:28:48"));
    EXPECT_EQ(kd, 0);
    clsHotel spa;
    // 1.2 days is 28.8 hours: 10:00 on the 5th plus 28 h 48 min gives 14:48 on the 6th.
    HotelApplyLoadDefaults(1163, spa, 29, kd, kLoadNow);
    EXPECT_EQ(spa.RemainTimes, QStringLiteral("2026-03-06 14:48:00"));
    EXPECT_EQ(kd, 1);
    EXPECT_EQ(spa.IsHotel, 1);

    // Checkout: the settlement state decides the progress flag.
    clsHotel settled;
    settled.JSState = QStringLiteral("已结账");
    HotelApplyLoadDefaults(1166, settled, 35, kd, kLoadNow);
    EXPECT_EQ(settled.FlagF, 3);
    r = room;
    r.FlagF = 2;
    // Any other settlement state clears a FlagF of 2 back to 0.
    HotelApplyLoadDefaults(1166, r, 35, kd, kLoadNow);
    EXPECT_EQ(r.FlagF, 0);

    r = room;
    HotelApplyLoadDefaults(1180, r, 35, kd, kLoadNow);
    EXPECT_EQ(r.EndDate, QStringLiteral("2026-03-05 12:24:00"));
}

// HotelPrepareMoney derives the paid amount (BKZFMoney) and the change (ZLMoney) from the total,
// the deposit and any payment already there. The flag says whether the layout has a paid-amount
// item.
TEST(HotelModeLoad, MoneyFieldsOfTheLayout)
{
    // Worked case: a total of 100 against a 300 deposit leaves nothing to collect, so paid becomes
    // 0 and 200 is owed back as change.
    const struct {
        double total, deposit, paid;
        bool hasPaidItem;
        double wantPaid, wantChange;
    } cases[] = {
        {100, 0, 0, true, 100, 0},
        {100, 0, 150, true, 100, 0},   // the paid item always starts at the amount to collect
        {100, 0, 150, false, 150, 0},  // without it a paid amount stays
        {100, 300, 0, true, 0, 200},   // the guest is owed money
        {0, 0, 0, true, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.paid);
        clsHotel h;
        h.TotalPrice = c.total;
        h.YJMoney = c.deposit;
        h.BKZFMoney = c.paid;
        HotelPrepareMoney(h, c.hasPaidItem);
        EXPECT_DOUBLE_EQ(h.BKZFMoney, c.wantPaid);
        EXPECT_DOUBLE_EQ(h.ZLMoney, c.wantChange);
    }
    // The caption is the bill type's name, one space, then the bracketed list of the window's
    // shortcut keys.
    EXPECT_EQ(HotelModeCaption(QStringLiteral("客房消费单")),
              QStringLiteral("客房消费单 【快捷键 F5增加消费 F7开始结账 F8确定 F9保存 F10打印】"));
}

// HotelPanelText gives the header text for a key, matched in any case, or nullopt when the panel
// leaves that control alone. dateType chooses how remaintimes is shown.
TEST(HotelModeLoad, HeaderPanelKeys)
{
    clsHotel h;
    h.BillCode = QStringLiteral("B1");
    h.Customer = QStringLiteral("O'Brien");
    // 10.125 is exact in binary yet shows as 10.12, so halves go to the even digit. yhmoney is
    // TotalSumHK less TotalPrice: 2.125, shown as 2.12.
    h.TotalSumHK = 10.125;
    h.TotalPrice = 8;
    h.Agio = 0.85;
    h.CusArea = QStringLiteral("华东");
    // From 10:59 to 13:01 is 2 h 2 min, which dateType 0 shows as 3, so a part hour counts as a
    // whole one. dateType 2 shows the timestamp as stored, and dateType 1 gives nothing.
    h.BeginDate = QStringLiteral("2026-03-05 10:59:00");
    h.RemainTimes = QStringLiteral("2026-03-05 13:01:00");
    const struct {
        const char *key;
        int dateType;
        const char *shown;  // nullptr: left unchanged
    } shown[] = {
        {"BillCode", 2, "B1"}, {"customer", 2, "O'Brien"}, {"TotalSumHK", 2, "10.12"}, {"yhmoney", 2, "2.12"},
        {"agio", 2, "0.85"},   {"cusarea", 2, "华东"},      {"remaintimes", 0, "3"},    {"remaintimes", 2, "2026-03-05 13:01:00"},
        {"remaintimes", 1, nullptr}, {"skmode", 2, nullptr}, {"id", 2, nullptr},    {"nosuchkey", 2, nullptr},
    };
    for (const auto &c : shown) {
        SCOPED_TRACE(c.key);
        const auto t = HotelPanelText(QString::fromLatin1(c.key), h, c.dateType);
        // A nullptr row expects nullopt, so the caller keeps whatever the control already shows.
        if (!c.shown)
            EXPECT_FALSE(t.has_value());
        else
            EXPECT_EQ(t.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.shown));
    }

    // Reading back: conversions, read-only keys, the planned departure from the days.
    clsHotel r;
    r.BillCode = QStringLiteral("B1");
    r.DJQMoney = 7;
    // billcode is read-only: the read returns false and leaves the field as it was.
    EXPECT_FALSE(HotelPanelRead(QStringLiteral("billcode"), r, QStringLiteral("X")));
    EXPECT_EQ(r.BillCode, QStringLiteral("B1"));
    // The read returns true but DJQMoney stays 7: a strict number counts the key as handled and
    // ignores text that is not a number. BKZFMoney, by contrast, takes the leading 12 of "12abc".
    EXPECT_TRUE(HotelPanelRead(QStringLiteral("DJQMoney"), r, QStringLiteral("abc")));
    EXPECT_DOUBLE_EQ(r.DJQMoney, 7);  // a strict number keeps the field on bad input
    EXPECT_TRUE(HotelPanelRead(QStringLiteral("BKZFMoney"), r, QStringLiteral("12abc")));
    EXPECT_DOUBLE_EQ(r.BKZFMoney, 12);
    // yzdays sets the planned departure, YDLKDate, to the clock plus the days: 2 days from 10:00
    // on the 5th gives 10:00 on the 7th.
    EXPECT_TRUE(HotelPanelRead(QStringLiteral("yzdays"), r, QStringLiteral("2"), 2, kLoadNow));
    EXPECT_EQ(r.YDLKDate, QStringLiteral("2026-03-07 10:00:00"));
    EXPECT_TRUE(HotelPanelRead(QStringLiteral("CusArea"), r, QStringLiteral("华南")));
    EXPECT_EQ(r.CusArea, QStringLiteral("华南"));
    r.BeginDate = QStringLiteral("2026-03-05 10:30:00");
    // With dateType 0 the text counts hours after BeginDate: 10:30 plus 2 h gives 12:30.
    EXPECT_TRUE(HotelPanelRead(QStringLiteral("remaintimes"), r, QStringLiteral("2"), 0));
    EXPECT_EQ(r.RemainTimes, QStringLiteral("2026-03-05 12:30:00"));
    EXPECT_TRUE(HotelPanelChoice(QStringLiteral("Sex")));
    EXPECT_FALSE(HotelPanelChoice(QStringLiteral("Customer")));
}

// HotelGridText is the row-table counterpart of HotelPanelText. cusarea and custype give nullopt
// here, while codes, rate type and list price that the header lacks are shown.
TEST(HotelModeLoad, GridRowKeys)
{
    clsHotel h;
    h.ID = 7;
    h.Code = QStringLiteral("101");
    h.BillCode = QStringLiteral("B1");
    h.RateType = 2;
    h.OriginPrice = 188;
    h.JSState = QStringLiteral("挂账");
    h.TotalSumHK = 12.125;
    h.TotalPrice = 10;
    h.CusArea = QStringLiteral("华东");
    h.CusType = QStringLiteral("散客");
    h.CusAddress = QStringLiteral("上海");
    h.CusCount = 3;
    const struct {
        const char *key;
        double agio;
        const char *shown;  // nullptr: the cell is left as it was
    } shown[] = {
        // The keys of the row table, matched in any case; the row shows what the header does not and the reverse.
        {"Code", 1, "101"},      {"RateType", 1, "2"},     {"originprice", 1, "188"}, {"JSState", 1, "挂账"},
        {"cusaddress", 1, "上海"}, {"CusCount", 1, "3"},     {"cusarea", 1, nullptr},   {"custype", 1, nullptr},
        // Keys read back only, and keys the row does not know.
        {"id", 1, nullptr},      {"ParentCode", 1, nullptr}, {"rzstate", 1, nullptr}, {"CLCode", 1, nullptr},
        // An Agio of 0 shows as 1; the list-price total to 2 decimals, halves to even; an empty payment mode keeps
        // the cell's text.
        {"agio", 0, "1"},        {"agio", 0.9, "0.9"},     {"TotalSumHK", 1, "12.12"}, {"skmode", 1, nullptr},
        {"yhmoney", 1, "2.12"},
    };
    for (const auto &c : shown) {
        // Keys repeat with different discounts, so the trace joins the key with the agio.
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.agio));
        clsHotel r = h;
        // Agio is overwritten for each row, so a single template serves every key.
        r.Agio = c.agio;
        const auto t = HotelGridText(QString::fromLatin1(c.key), r);
        if (!c.shown)
            EXPECT_FALSE(t.has_value()) << t.value_or(QString()).toStdString();
        else
            EXPECT_EQ(t.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.shown));
    }
    // 12.375 rounds up to 12.38 where 12.125 rounded down to 12.12. Both are exact binary halves,
    // and each goes to the even digit.
    h.TotalSumHK = 12.375;
    EXPECT_EQ(HotelGridText(QStringLiteral("totalsumhk"), h).value_or(QString()), QStringLiteral("12.38"));

    // Reading back: each key into its field with its conversion; strict numbers refuse a text that is none.
    const struct {
        const char *key;
        const char *text;
        bool ok;
        // Projects the field that a key writes as text, so one column can compare ints, doubles
        // and strings alike.
        std::function<QString(const clsHotel &)> field;
        const char *after;
    } read[] = {
        {"ID", "12.5", true, [](const clsHotel &x) { return QString::number(x.ID); }, "12"},
        {"parentid", "3x", true, [](const clsHotel &x) { return QString::number(x.ParentID); }, "3"},
        {"ParentCode", "101", true, [](const clsHotel &x) { return x.ParentCode; }, "101"},
        {"state", "abc", true, [](const clsHotel &x) { return QString::number(x.State); }, "0"},
        {"ratetype", "3", true, [](const clsHotel &x) { return QString::number(x.RateType); }, "3"},
        {"ratetype", "2.5", true, [](const clsHotel &x) { return QString::number(x.RateType); }, "2"},
        {"ratetype", "", false, [](const clsHotel &x) { return QString::number(x.RateType); }, "9"},
        {"AmountBed", "2床", false, [](const clsHotel &x) { return QString::number(x.AmountBed); }, "4"},
        {"price", "99.5元", true, [](const clsHotel &x) { return HotelNumText(x.Price); }, "99.5"},
        {"agio", "0.5", true, [](const clsHotel &x) { return HotelNumText(x.Agio); }, "0.8"},
        {"cusaddress", "北京", true, [](const clsHotel &x) { return x.CusAddress; }, "旧址"},
        {"InvoiceFlag", "1", true, [](const clsHotel &x) { return x.InvoiceFlag; }, "1"},
        {"rzstate", "已经离店", true, [](const clsHotel &x) { return x.RZState; }, "已经离店"},
        {"totalsumhk", "", true, [](const clsHotel &x) { return HotelNumText(x.TotalSumHK); }, "0"},
        {"nosuchkey", "x", true, [](const clsHotel &x) { return x.Code; }, "K"},
    };
    for (const auto &c : read) {
        SCOPED_TRACE(std::string(c.key) + " <- " + c.text);
        // Every case starts from these sentinels (K, 9, 4, 0.8, 旧址, 5), so a field the read left
        // alone still shows its sentinel.
        clsHotel r;
        r.Code = QStringLiteral("K");
        r.RateType = 9;
        r.AmountBed = 4;
        r.Agio = 0.8;
        r.CusAddress = QStringLiteral("旧址");
        r.TotalSumHK = 5;
        // ok is false only when a strict number refuses its text (an empty ratetype, "2床"). Other
        // number keys take a leading number or 0, so "12.5" gives ID 12 and "abc" gives state 0.
        // agio and cusaddress return true yet stay unchanged.
        EXPECT_EQ(HotelGridRead(QString::fromLatin1(c.key), r, QString::fromUtf8(c.text)), c.ok);
        EXPECT_EQ(c.field(r), QString::fromUtf8(c.after));
    }
}

// HotelObjectCellApply reprices the object after an edit to one of its price cells and reports
// Applied, Failed or Ignored. HotelObjectCellEditable must agree, returning true for every key
// whose edit is not Ignored.
TEST(HotelModeLoad, EditingAnObjectRow)
{
    // The object as the row shows it, each case starting from it: day price 200, hour price 50.
    const auto object = [](double agio, double origin, double price, int hourly) {
        clsHotel h;
        h.PriceDay = 200;
        h.PriceHour = 50;
        h.Agio = agio;
        h.OriginPrice = origin;
        h.Price = price;
        h.HourJF = hourly;
        return h;
    };
    const struct {
        const char *name;
        clsHotel start;
        const char *key;
        const char *text;
        // When listData is present, it is the chosen list entry's data and it sets RateType in
        // place of the text, so "钟点房" with data 2 gives 2.
        std::optional<int> listData;
        HotelCellEdit result;
        double agio, origin, price;
        int hourly, rateType;
    } cases[] = {
        {"a discount prices again from the day price", object(1, 200, 200, 0), "Agio", "0.8", {}, HotelCellEdit::Applied, 0.8, 200, 160, 0, 0},
        {"a discount of 0 counts as 1", object(0.8, 200, 160, 0), "agio", "0", {}, HotelCellEdit::Applied, 0, 200, 200, 0, 0},
        {"the hourly flag takes the hour price", object(0.5, 200, 100, 0), "HourJF", "1", {}, HotelCellEdit::Applied, 0.5, 50, 25, 1, 0},
        {"any other number is by the day", object(1, 50, 50, 1), "hourjf", "2", {}, HotelCellEdit::Applied, 1, 200, 200, 0, 0},
        {"an hourly flag that is no number", object(1, 50, 50, 1), "hourjf", "是", {}, HotelCellEdit::Failed, 1, 50, 50, 1, 0},
        {"a list price with no discount", object(0, 0, 0, 0), "OriginPrice", "200", {}, HotelCellEdit::Applied, 1, 200, 200, 0, 0},
        {"a price gives the discount", object(1, 200, 200, 0), "price", "150", {}, HotelCellEdit::Applied, 0.75, 200, 150, 0, 0},
        {"a price without list price", object(1, 0, 0, 0), "price", "150", {}, HotelCellEdit::Applied, 1, 0, 150, 0, 0},
        {"the rate type from the list entry", object(1, 200, 200, 0), "RateType", "钟点房", 2, HotelCellEdit::Applied, 1, 200, 200, 0, 2},
        {"the rate type without a list", object(1, 200, 200, 0), "ratetype", "3", {}, HotelCellEdit::Applied, 1, 200, 200, 0, 3},
        {"another column", object(1, 200, 200, 0), "Code", "999", {}, HotelCellEdit::Ignored, 1, 200, 200, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case works on a copy, so the Failed row can show its start values untouched.
        clsHotel h = c.start;
        EXPECT_EQ(HotelObjectCellApply(h, QString::fromLatin1(c.key), QString::fromUtf8(c.text), c.listData), c.result);
        EXPECT_DOUBLE_EQ(h.Agio, c.agio);
        EXPECT_DOUBLE_EQ(h.OriginPrice, c.origin);
        // Worked: with a 0.5 discount, switching to hourly takes origin 50 from PriceHour and
        // gives a price of 25. A price of 150 over an origin of 200 back-computes the discount as
        // 0.75.
        EXPECT_DOUBLE_EQ(h.Price, c.price);
        EXPECT_EQ(h.HourJF, c.hourly);
        EXPECT_EQ(h.RateType, c.rateType);
        EXPECT_EQ(HotelObjectCellEditable(QString::fromLatin1(c.key)), c.result != HotelCellEdit::Ignored);
    }
}

TEST(HotelModeSave, OpenToCheckout)
{
    // The save tests build BillEnv with no engine argument; the shared scenario does all the
    // checking.
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // A failed setup stops the test at the assertion above, so the scenario always starts with a
    // working environment.
    lwtest::scenarioModeOpenToCheckout(env);
}

TEST(HotelModeSave, MergeAndUnmerge)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeMergeAndUnmerge(env);
}

TEST(HotelModeSave, SameTypeChangeAndNoCleaning)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeSameTypeChangeAndNoCleaning(env);
}

TEST(HotelModeSave, ChecksAndOtherBills)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeChecksAndOtherBills(env);
}

TEST(HotelModeSave, FailuresAndConflicts)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeFailuresAndConflicts(env);
}

TEST(HotelModeSave, MinimumSpend)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // As with the other save wrappers, only the scenario called differs; each scenario comes from
    // HotelModeScenarios.h.
    lwtest::scenarioModeMinimumSpend(env);
}

TEST(HotelModeSave, EntryRefusals)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The last wrapper follows the same pattern: build the environment, assert it, then hand it to
    // its scenario.
    lwtest::scenarioModeEntryRefusals(env);
}

}  // namespace
