// The object record: the money members by settlement state, the number text, the row mapping in both
// directions with its save rules, and the working copy.
#include "BillEnv.h"

#include "core/mdlAccountDb.h"
#include "hospitality/clsHotel.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

#include <functional>

using lwtest::BillEnv;

namespace {

// Checks the clsHotel record first without a database and then against one. The first tests set
// fields directly and check the derived money (amount to collect, discount, change, payment
// shortfall), the prices, the bill code, the number text, the initial values, the copy and the
// direction of each key in the column table. The HotelSerial fixture recreates T_Hotel with only
// the columns a case needs and loads or saves one record through Serial. That way each case sees
// only its own columns, and the read and write rules of the column table show in the row itself.
struct MoneyCase {
    const char *name;
    const char *jsState;
    const char *skMode;
    double totalPrice, yj, qd, djq, gz;
    int tyj;
    double ss;
};

TEST(HotelMoney, AmountToCollectBySettlementState)
{
    // Traced: an open bill of 500 with YJMoney 200 and DJQMoney 50 collects 500 - 200 - 50 = 250.
    // On account with GZMoney 100 also takes off the 100, giving 150, but with mbTYJ 1 the YJMoney
    // is not taken off, giving 500 - 50 - 100 = 350. An on-account state with a trailing space is
    // not matched and counts as open. Refund, free and a free SKMode collect 0.
    const MoneyCase cases[] = {
        {"open bill", "", "", 500, 200, 0, 50, 0, 0, 250},
        {"settled state counts as open", "已结账", "现金", 500, 200, 0, 50, 0, 0, 250},
        {"free mode of an open bill", "", "免费", 500, 200, 0, 50, 0, 0, 0},
        {"refunded", "退单", "现金", 500, 200, 0, 50, 0, 0, 0},
        {"free", "免费", "现金", 500, 200, 0, 50, 0, 0, 0},
        {"on account, nothing entered", "挂账", "", 500, 200, 0, 50, 0, 0, 0},
        {"on account 100", "挂账", "", 500, 200, 0, 50, 100, 0, 150},
        {"on account, deposit handed back", "挂账", "", 500, 200, 0, 50, 100, 1, 350},
        {"signed part", "", "", 500, 0, 120, 0, 0, 0, 380},
        {"state compared exactly", "挂账 ", "", 500, 200, 0, 50, 100, 0, 250},
        {"half cent to even", "", "", 0.125, 0, 0, 0, 0, 0, 0.12},
        {"cents exact", "", "", 100.1, 0.2, 0, 0, 0, 0, 99.9},
    };
    // A fresh record per case, so no field set by one case leaks into the next.
    for (const auto &c : cases) {
        // All cases share one test, so the trace names the case that failed.
        SCOPED_TRACE(c.name);
        clsHotel h;
        h.JSState = QString::fromUtf8(c.jsState);
        h.SKMode = QString::fromUtf8(c.skMode);
        h.TotalPrice = c.totalPrice;
        h.YJMoney = c.yj;
        h.QDMoney = c.qd;
        h.DJQMoney = c.djq;
        h.GZMoney = c.gz;
        h.mbTYJ = c.tyj;
        // The half-cent case gives 0.12, not 0.13, and 100.1 - 0.2 must equal 99.9 exactly, so
        // SSMoney is rounded to cents with halves going to even.
        EXPECT_DOUBLE_EQ(h.SSMoney(), c.ss);
        // Handing over 20 more than the amount to collect gives change of exactly 20 in every
        // state, including those that collect 0.
        h.BKZFMoney = c.ss + 20;
        EXPECT_DOUBLE_EQ(h.GetZLMoney(), 20);
    }
}

TEST(HotelMoney, DiscountAndChange)
{
    clsHotel h;
    h.TotalSumHK = 300;
    h.TotalPrice = 280;
    // TotalSumHK 300 less TotalPrice 280 gives 20.
    EXPECT_DOUBLE_EQ(h.YHMoney(), 20);
    // Here TotalPrice becomes 300 - (-20) = 320 and mYHMoney keeps -20, while YHMoney() still
    // reports 20.
    h.SetYHMoney(-20);
    EXPECT_DOUBLE_EQ(h.TotalPrice, 320);
    EXPECT_DOUBLE_EQ(h.YHMoney(), 20);
    EXPECT_DOUBLE_EQ(h.mYHMoney, -20);

    h.TotalPrice = 100;
    h.BKZFMoney = 80;
    // Paying 80 against 100 to collect gives change -20 and counts as short; paying exactly 100
    // does not.
    EXPECT_DOUBLE_EQ(h.GetZLMoney(), -20);
    EXPECT_TRUE(HotelPaymentShort(h));
    h.BKZFMoney = 100;
    EXPECT_FALSE(HotelPaymentShort(h));
}

// On account the amount put on account is left out of the amount to collect already; the payment check must not
// count it a second time (the guest would pay the on-account amount too little).
TEST(HotelMoney, OnAccountAmountCountsOnceInThePaymentCheck)
{
    clsHotel h;
    h.JSState = QStringLiteral("挂账");
    h.TotalPrice = 500;
    h.YJMoney = 200;
    h.GZMoney = 100;
    // 500 - 200 - 100 = 200: the GZMoney is taken off here once.
    EXPECT_DOUBLE_EQ(h.SSMoney(), 200);
    h.BKZFMoney = 150;  // 50 short of the 200 to collect now
    EXPECT_TRUE(HotelPaymentShort(h));
    h.BKZFMoney = 200;
    EXPECT_FALSE(HotelPaymentShort(h));
}

TEST(HotelMoney, PricesAndBillCode)
{
    struct Case {
        int hourJF;
        double agio;
        double origin, price;
    } cases[] = {{0, 0, 300, 300}, {0, 1, 300, 300}, {1, 0.8, 40, 32}, {1, 0, 40, 40}};
    for (const auto &c : cases) {
        clsHotel h;
        h.PriceDay = 300;
        h.PriceHalf = 150;
        h.PriceHour = 40;
        h.HourJF = c.hourJF;
        h.Agio = c.agio;
        // UpdatePrice fills OriginPrice and Price from the prices, HourJF and Agio; no case here
        // selects PriceHalf.
        h.UpdatePrice();
        EXPECT_DOUBLE_EQ(h.OriginPrice, c.origin);
        EXPECT_DOUBLE_EQ(h.Price, c.price);
    }
    clsHotel h;
    h.Code = QStringLiteral("101");
    // Code followed by the time as yyMMddHHmmss: 101 + 260305 + 090703. The call also stores the
    // result in BillCode.
    EXPECT_EQ(h.GenNewBillCode(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3))), QStringLiteral("101260305090703"));
    EXPECT_EQ(h.BillCode, QStringLiteral("101260305090703"));
}

TEST(HotelMoney, NumberText)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {{88.0, "88"}, {12.50, "12.5"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"}, {-3.25, "-3.25"},
                 {1234567.5, "1234567.5"}, {300.01, "300.01"}};
    for (const auto &c : cases)
        EXPECT_EQ(HotelNumText(c.value), QString::fromUtf8(c.text)) << c.value;
}

TEST(HotelRecord, InitialValues)
{
    clsHotel h;
    // A loaded record keeps these values for columns its table lacks; the missing-columns load
    // case relies on them.
    EXPECT_EQ(h.YZDays, 1);
    EXPECT_DOUBLE_EQ(h.Agio, 1);
    EXPECT_EQ(h.CusCount, 1);
    EXPECT_EQ(h.State, 0);
    EXPECT_TRUE(h.Code.isEmpty());
}

TEST(HotelRecord, ColumnMapDirections)
{
    const struct {
        const char *key;
        HotelMove move;
    } cases[] = {
        {"id", HotelMove::Both},          {"orderno", HotelMove::None},     {"gatekeycode", HotelMove::Read},
        {"xzdays", HotelMove::Write},     {"skmoney", HotelMove::Read},     {"bkzfmoney", HotelMove::Read},
        {"zlmoney", HotelMove::None},     {"cusarea", HotelMove::Both},     {"grade", HotelMove::None},
        {"idcard", HotelMove::None},      {"agiotype", HotelMove::None},    {"gzmoney", HotelMove::None},
        {"customer", HotelMove::Both},    {"ishotel", HotelMove::Both},     {"forecolor", HotelMove::None},
        {"totaljf", HotelMove::None},     {"inouttype", HotelMove::None},   {"priceyj", HotelMove::Both},
    };
    for (const auto &c : cases) {
        const HotelColumn *col = FindHotelColumn(QString::fromUtf8(c.key));
        ASSERT_NE(col, nullptr) << c.key;
        EXPECT_EQ(int(col->move), int(c.move)) << c.key;
    }
    // These two have no entry, yet saving writes them from the computed amounts (380 and 20 in the
    // save test) and loading never reads them.
    EXPECT_EQ(FindHotelColumn(QStringLiteral("ssmoney")), nullptr);
    EXPECT_EQ(FindHotelColumn(QStringLiteral("yhmoney")), nullptr);
    // Adding or removing a column changes this count of 95.
    EXPECT_EQ(HotelColumns().size(), 95u);
}

TEST(HotelRecord, CloneCopiesTheGuestRegionAndTheMoney)
{
    clsHotel h;
    h.ID = 7;
    h.ObjID = 3;
    h.Code = QStringLiteral("101");
    h.CusArea = QStringLiteral("华东");
    h.Customer = QStringLiteral("O'Brien");
    h.TotalSumHK = 500;
    h.TotalPrice = 450;
    h.GZMoney = 40;
    h.RateType = 2;
    h.Custom5 = QStringLiteral("c5");
    // The copy recomputes mYHMoney as 500 - 450 = 50. ObjID, GZMoney and RateType stay at their
    // initial values.
    const clsHotel c = h.Clone();
    EXPECT_EQ(c.CusArea, QStringLiteral("华东"));
    EXPECT_EQ(c.Customer, h.Customer);
    EXPECT_DOUBLE_EQ(c.TotalPrice, 450);
    EXPECT_DOUBLE_EQ(c.TotalSumHK, 500);
    EXPECT_DOUBLE_EQ(c.YHMoney(), 50);
    EXPECT_DOUBLE_EQ(c.mYHMoney, 50);
    EXPECT_EQ(c.Custom5, QStringLiteral("c5"));
    // Not copied: the copy keeps its initial values.
    EXPECT_EQ(c.ObjID, 0);
    EXPECT_DOUBLE_EQ(c.GZMoney, 0);
    EXPECT_EQ(c.RateType, 0);
}

// A table of our own holding the columns each case needs.
class HotelSerial : public ::testing::Test {
protected:
    // Every fixture test stops before its body when the environment is not usable.
    void SetUp() override { ASSERT_TRUE(env.ok()) << env.error().toStdString(); }
    void makeTable(const QString &columns, const QString &values = {})
    {
        // The result is not checked, so a table that does not exist yet is no failure.
        env.exec(QStringLiteral("Drop Table T_Hotel"));
        // RowKey always comes first, so any Insert must give it first, as the 1 in front of the
        // values does.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Hotel (RowKey INTEGER PRIMARY KEY, ") + columns + QLatin1Char(')')))
            << gDbAdo->GetLastError().toStdString();
        // With no values only the empty table is made; the save tests add their row themselves.
        if (!values.isEmpty()) {
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Hotel Values (1, ") + values + QLatin1Char(')')))
                << gDbAdo->GetLastError().toStdString();
        }
    }
    // h defaults to a fresh record, so columns absent from the table leave its initial values.
    // With no row the record comes back unchanged after a failed expectation.
    clsHotel load(clsHotel h = {})
    {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hotel"));
        EXPECT_TRUE(rs && !rs->IsEOF());
        if (rs && !rs->IsEOF())
            h.Serial(true, *rs);
        return h;
    }
    // Writes the record into a new row and returns the row as text.
    QString save(clsHotel &h, const QString &cols)
    {
        // 1=-1 matches no row, so the recordset is empty but carries the table's columns for the
        // new row.
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hotel Where 1=-1"));
        EXPECT_TRUE(rs);
        if (!rs)
            return {};
        rs->AddNew();
        // kNow is the fixed time from which unset dates are filled, so the expected rows can hold
        // exact timestamps.
        h.Serial(false, *rs, kNow);
        rs->Update();
        // Rows come back as text with fields joined by |; value(0) gives an empty string when no
        // row was written.
        return env.rows(QStringLiteral("Select ") + cols + QStringLiteral(" From T_Hotel")).value(0);
    }
    const QDateTime kNow{QDate(2026, 3, 5), QTime(10, 0, 0)};
    BillEnv env;
};

TEST_F(HotelSerial, LoadConvertsEachColumnByItsRule)
{
    const struct {
        const char *name;
        const char *columns;
        const char *values;
        std::function<void(const clsHotel &)> check;
    } cases[] = {
        {"text, integer and double", "Code VARCHAR(20), State INTEGER, PriceDay DOUBLE", "'101', 1, 288.5",
         [](const clsHotel &h) {
             EXPECT_EQ(h.Code, QStringLiteral("101"));
             EXPECT_EQ(h.State, 1);
             EXPECT_DOUBLE_EQ(h.PriceDay, 288.5);
         }},
        {"integers round halves to even", "State DOUBLE, CusCount DOUBLE", "3.5, 2.5",
         [](const clsHotel &h) {
             // 3.5 becomes 4 and 2.5 becomes 2: a double read into an integer field rounds halves
             // to even.
             EXPECT_EQ(h.State, 4);
             EXPECT_EQ(h.CusCount, 2);
         }},
        {"nulls read as empty and 0", "Customer VARCHAR(20), YZDays INTEGER, Agio DOUBLE", "Null, Null, Null",
         [](const clsHotel &h) {
             EXPECT_TRUE(h.Customer.isEmpty());
             // A Null overrides the initial 1 with 0, unlike a missing column.
             EXPECT_EQ(h.YZDays, 0);
             EXPECT_DOUBLE_EQ(h.Agio, 0);
         }},
        {"missing columns keep the initial values", "Code VARCHAR(20)", "'8201'",
         [](const clsHotel &h) {
             EXPECT_EQ(h.YZDays, 1);
             EXPECT_DOUBLE_EQ(h.Agio, 1);
             EXPECT_EQ(h.CusCount, 1);
         }},
        {"a date reads as its text, a number from a date text its year", "BeginDate DATETIME, Remark VARCHAR(20), MinConsume VARCHAR(20)",
         "'2026-03-05 10:30:00', 'x', '2026-03-05'",
         [](const clsHotel &h) {
             EXPECT_EQ(h.BeginDate, QStringLiteral("2026-03-05 10:30:00"));
             // The date text '2026-03-05' in a number field reads as 2026.
             EXPECT_DOUBLE_EQ(h.MinConsume, 2026);
         }},
        {"computed columns change nothing", "SSMoney DOUBLE, YHMoney DOUBLE, ZLMoney DOUBLE, TotalPrice DOUBLE",
         "99, 88, 77, 10",
         [](const clsHotel &h) {
             // ZLMoney is a None column and SSMoney and YHMoney have no entry, so 77, 99 and 88
             // are ignored, while TotalPrice is read as 10.
             EXPECT_DOUBLE_EQ(h.ZLMoney, 0);
             EXPECT_DOUBLE_EQ(h.mYHMoney, 0);
             EXPECT_DOUBLE_EQ(h.TotalPrice, 10);
         }},
        {"received and handed-over amounts are read", "SKMoney DOUBLE, BKZFMoney DOUBLE, GateKeyCode VARCHAR(9)",
         "12, 34, 'K1'",
         [](const clsHotel &h) {
             EXPECT_DOUBLE_EQ(h.SKMoney, 12);
             EXPECT_DOUBLE_EQ(h.BKZFMoney, 34);
             EXPECT_EQ(h.GateKeyCode, QStringLiteral("K1"));
         }},
        {"write-only and unmoved fields are not read", "XZDays INTEGER, OrderNo INTEGER, CusArea VARCHAR(9)",
         "5, 6, '华东'",
         [](const clsHotel &h) {
             // XZDays is Write and OrderNo is None, so 5 and 6 are not loaded; CusArea (Both) is.
             EXPECT_EQ(h.XZDays, 0);
             EXPECT_EQ(h.OrderNo, 0);
             EXPECT_EQ(h.CusArea, QStringLiteral("华东"));
         }},
        {"an integer beyond 32 bits leaves the field", "ObjID DOUBLE, ID INTEGER", "1e12, 4",
         [](const clsHotel &h) {
             // 1e12 does not fit a 32-bit int, so ObjID keeps 0, and ID still loads 4: one failed
             // column does not stop the others.
             EXPECT_EQ(h.ObjID, 0);
             EXPECT_EQ(h.ID, 4);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        makeTable(QString::fromUtf8(c.columns), QString::fromUtf8(c.values));
        // The table is recreated per case, so no case sees another's columns.
        c.check(load());
    }
}

TEST_F(HotelSerial, SaveRulesAndDefaults)
{
    makeTable(QStringLiteral("ID INTEGER, Code VARCHAR(20), Customer VARCHAR(40), BeginDate DATETIME, EndDate DATETIME, "
                             "RemainTimes DATETIME, YDLKDate DATETIME, BillDate DATETIME, XZDays INTEGER, "
                             "SKMoney DOUBLE, BKZFMoney DOUBLE, ZLMoney DOUBLE, SSMoney DOUBLE, YHMoney DOUBLE, "
                             "GateKeyCode VARCHAR(9), CusArea VARCHAR(20), TotalPrice DOUBLE, TotalSumHK DOUBLE"));
    clsHotel h;
    h.ID = 3;
    h.Code = QStringLiteral("101");
    h.Customer = QStringLiteral("O'Brien");
    h.YZDays = 2;
    h.XZDays = 1;
    h.SKMoney = 5;
    h.BKZFMoney = 6;
    h.ZLMoney = 7;
    h.GateKeyCode = QStringLiteral("K");
    h.CusArea = QStringLiteral("华北");
    h.TotalSumHK = 500;
    h.TotalPrice = 480;
    h.YJMoney = 100;
    const QString row = save(h, QStringLiteral("ID, Code, Customer, BeginDate, EndDate, RemainTimes, YDLKDate, BillDate, XZDays, "
                                               "SKMoney, BKZFMoney, ZLMoney, SSMoney, YHMoney, GateKeyCode, CusArea"));
    // Traced: unset BeginDate takes kNow, RemainTimes becomes kNow plus one day and YDLKDate kNow
    // plus two, while EndDate and BillDate stay empty. XZDays (Write) is written as 1. SKMoney,
    // BKZFMoney, GateKeyCode (Read) and ZLMoney (None) are left empty. SSMoney is 480 - 100 = 380
    // and YHMoney 500 - 480 = 20. The quote in O'Brien arrives unchanged.
    EXPECT_EQ(row, QStringLiteral("3|101|O'Brien|2026-03-05 10:00:00||2026-03-06 10:00:00|2026-03-07 10:00:00||1"
                                  "||||380|20||华北"))
        << row.toStdString();
    // The defaults stay in the record.
    EXPECT_EQ(h.BeginDate, QStringLiteral("2026-03-05 10:00:00"));
    EXPECT_EQ(h.RemainTimes, QStringLiteral("2026-03-06 10:00:00"));
    EXPECT_EQ(h.YDLKDate, QStringLiteral("2026-03-07 10:00:00"));
    EXPECT_TRUE(h.EndDate.isEmpty());
    // The 380 written for SSMoney is also kept in the record.
    EXPECT_DOUBLE_EQ(h.mSSMoney, 380);
}

TEST_F(HotelSerial, GivenDatesAreWrittenAsTheyStand)
{
    makeTable(QStringLiteral("Code VARCHAR(20), EndDate DATETIME, BillDate DATETIME, State INTEGER, "
                             "Remark VARCHAR(20)"));
    clsHotel h;
    h.Code = QStringLiteral("102");
    h.EndDate = QStringLiteral("2026-03-06 12:00:00");
    h.BillDate = QStringLiteral("2026-03-05 09:00:00");
    h.State = 1;
    h.Remark = QStringLiteral("r");
    // Dates that are set are written unchanged, with no default from kNow.
    EXPECT_EQ(save(h, QStringLiteral("Code, EndDate, BillDate, State, Remark")),
              QStringLiteral("102|2026-03-06 12:00:00|2026-03-05 09:00:00|1|r"));

    // A value the column cannot hold is passed over and named; the other columns are written.
    makeTable(QStringLiteral("Code VARCHAR(20), BillDate DATETIME, Remark VARCHAR(20)"));
    h.BillDate = QStringLiteral("no date");
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hotel Where 1=-1"));
    ASSERT_TRUE(rs);
    rs->AddNew();
    // Serial returns the keys of the skipped columns, in the lower case of the column table.
    EXPECT_EQ(h.Serial(false, *rs, kNow), QStringList{QStringLiteral("billdate")});
    rs->Update();
    // The skipped BillDate stays empty while Code and Remark are written.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, BillDate, Remark From T_Hotel")).value(0), QStringLiteral("102||r"));
}

}  // namespace
