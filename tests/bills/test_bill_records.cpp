// Bill types and their tables, the definition row of a type, the header record (discount, open amount,
// change, copy, type flags) and both row mappings in both directions and in any column order.
#include "BillEnv.h"

#include "bills/BillTables.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;

// The cases probe the edges of each type range. Types up to 19, negative ones too, use the order
// tables, and 20 and 60 map to nothing. 21 to 59 use the stock tables and 61 to 100 the JXC_SFB
// pair. Types from 4700 up are named one by one, with 4701 having a header table only.
TEST(BillTables, HeaderAndLineTablesByType)
{
    struct Case {
        int type;
        const char *header;
        const char *lines;
    } cases[] = {
        {-5, "JXC_Order", "JXC_OrderCJB"},  {0, "JXC_Order", "JXC_OrderCJB"},    {19, "JXC_Order", "JXC_OrderCJB"},
        {20, "", ""},                       {21, "JXC_IOCK", "JXC_IOCKCJB"},     {59, "JXC_IOCK", "JXC_IOCKCJB"},
        {60, "", ""},                       {61, "JXC_SFB", "JXC_SFDetail"},     {100, "JXC_SFB", "JXC_SFDetail"},
        {101, "JXC_SQD", "JXC_SQDetail"},   {4700, "JXC_SFB", "JXC_SFDetail"},   {4701, "SC_JHD", ""},
        {4702, "SC_JGD", "SC_JGDetail"},    {4703, "SC_FYD", "SC_FYDetail"},     {4704, "SC_YSD", "SC_YSDetail"},
        {4705, "JXC_SFB", "JXC_SFDetail"},  {5100, "JXC_SFB", "JXC_SFDetail"},   {5101, "CW_Cert", "CW_CertDetail"},
        {5102, "JXC_SFB", "JXC_SFDetail"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(mdlJxc::GetOrderTableName(c.type), QString::fromLatin1(c.header));
        EXPECT_EQ(mdlJxc::GetOrderPropTableName(c.type), QString::fromLatin1(c.lines));
    }
}

TEST(BillTables, TypeTheLinesReferTo)
{
    // Type 1 refers to 5; 4, 7, 51 and 2451 refer to 7; the other types tested refer to 0.
    const int cases[][2] = {{1, 5}, {4, 7}, {7, 7}, {51, 7}, {2451, 7}, {2, 0}, {31, 0}, {5, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(mdlJxc::GetRelOrderType(c[0]), c[1]);
    }
}

TEST(BillTables, DefinitionRowOfAType)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Row 31 has Null in RelGridType and RptFileName, while row 33 has a RelGridType of '7x'; both
    // go in through gDbSys.
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral(
        "Insert Into OrderList (ID, ChildGridType, Caption, SoftID, InOutType, RelGridType, PreCode, RptFileName, "
        "ParentPath, Format) Values (31, 12, '采购收货单', 3, 1, Null, 'CG', Null, '进货', 'yyyy0000'), "
        "(33, 13, '退货单', 3, -1, '7x', 'TH', 'th.rpt', '', '')")));
    // filled starts every case with values that differ from the rows, so each check shows whether
    // a column was read over the old value.
    mdlJxc::OrderInfo filled;
    filled.Caption = QStringLiteral("keep");
    filled.ChildGridType = 99;
    filled.RelGridType = 5;
    filled.RptFileName = QStringLiteral("keep.rpt");

    mdlJxc::OrderInfo info = filled;
    EXPECT_TRUE(mdlJxc::InitOrderInfo(31, info));
    EXPECT_EQ(info.ChildGridType, 12);
    EXPECT_EQ(info.Caption, QStringLiteral("采购收货单"));
    EXPECT_EQ(info.SoftID, 3);
    EXPECT_EQ(info.InOutType, 1);
    EXPECT_EQ(info.RelGridType, 0);      // null reads 0
    // A null report file name overwrites the old value with an empty string, just as the null
    // RelGridType reads 0.
    EXPECT_EQ(info.RptFileName, QString());
    EXPECT_EQ(info.PreCode, QStringLiteral("CG"));
    EXPECT_EQ(info.ParentPath, QStringLiteral("进货"));
    EXPECT_EQ(info.Format, QStringLiteral("yyyy0000"));

    info = filled;
    EXPECT_TRUE(mdlJxc::InitOrderInfo(33, info));
    EXPECT_EQ(info.InOutType, -1);
    EXPECT_EQ(info.RelGridType, 7);      // the leading number of "7x"

    info = filled;
    // A type without a row returns false and leaves every field as it was.
    EXPECT_FALSE(mdlJxc::InitOrderInfo(81, info));
    EXPECT_EQ(info.Caption, QStringLiteral("keep"));
    EXPECT_EQ(info.ChildGridType, 99);
    EXPECT_EQ(info.RptFileName, QStringLiteral("keep.rpt"));
}

TEST(BillTables, NonNumericDefinitionStopsTheReadingThere)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    // SoftID holds a text: Caption before it is read, the columns after it keep their values.
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Insert Into OrderList (ID, ChildGridType, Caption, SoftID, PreCode) "
                                               "Values (41, 4, '销售出库单', Null, 'XS')")));
    mdlJxc::OrderInfo info;
    info.PreCode = QStringLiteral("keep");
    // The return value is not checked here; only the fields filled and the log are looked at.
    mdlJxc::InitOrderInfo(41, info);
    EXPECT_EQ(info.Caption, QStringLiteral("销售出库单"));
    EXPECT_EQ(info.PreCode, QStringLiteral("keep"));
    EXPECT_FALSE(env.logLines().filter(QStringLiteral("InitOrderInfo")).isEmpty());
}

// YHMoney reads TotalSumHK minus TotalPrice to two decimals: 120 - 100 = 20, and 100.015 - 100
// reads 0.02 while 100.005 - 100 reads 0. A TotalSumHK of 0 is first filled from TotalPrice, so
// that case reads 0 with TotalSumHK now 100.
TEST(OrderRecord, DiscountOpenAmountAndChange)
{
    struct Case {
        double sumHK, total, expectDiscount, expectSumHK;
    } reads[] = {
        {0, 0, 0, 0}, {0, 100, 0, 100}, {120, 100, 20, 120},
        {100, 120, -20, 100},  // a surcharge keeps its sign
        {100.005, 100, 0, 100.005}, {100.015, 100, 0.02, 100.015},
    };
    for (const Case &c : reads) {
        SCOPED_TRACE(c.sumHK);
        clsOrder o;
        o.TotalSumHK = c.sumHK;
        o.TotalPrice = c.total;
        EXPECT_DOUBLE_EQ(o.YHMoney(), c.expectDiscount);
        EXPECT_DOUBLE_EQ(o.TotalSumHK, c.expectSumHK);
    }
    clsOrder o;
    o.TotalPrice = 100;
    // With no TotalSumHK, SetYHMoney(15) sets it to 100 + 15 = 115. Once TotalSumHK is 120, the
    // same call moves TotalPrice to 120 - 15 = 105 instead.
    o.SetYHMoney(15);
    EXPECT_DOUBLE_EQ(o.TotalSumHK, 115);
    EXPECT_DOUBLE_EQ(o.TotalPrice, 100);
    o.TotalSumHK = 120;
    o.SetYHMoney(15);
    EXPECT_DOUBLE_EQ(o.TotalPrice, 105);
    EXPECT_DOUBLE_EQ(o.TotalSumHK, 120);

    o.TotalPrice = 100;
    o.YSFMoney = 30;
    o.YTMoney = 5;
    o.YUSFK = 10;
    // WSFMoney is TotalPrice less YSFMoney, YTMoney and YUSFK: 100 - 30 - 5 - 10 = 55, and with
    // 120 received, 100 - 120 - 5 - 10 = -35.
    EXPECT_DOUBLE_EQ(o.WSFMoney(), 55);
    o.YSFMoney = 120;
    EXPECT_DOUBLE_EQ(o.WSFMoney(), -35);
    o.BKZFMoney = 100;
    o.SSMoney = 87.5;
    // GetZLMoney is BKZFMoney less SSMoney: 100 - 87.5 = 12.5, and 50 - 87.5 = -37.5, a negative
    // change kept as it is.
    EXPECT_DOUBLE_EQ(o.GetZLMoney(), 12.5);
    o.BKZFMoney = 50;
    EXPECT_DOUBLE_EQ(o.GetZLMoney(), -37.5);
}

TEST(OrderRecord, TypeFlagsFollowEveryWrite)
{
    struct Case {
        int type;
        bool scd, cw;
    } cases[] = {{4702, true, false}, {31, false, false}, {5101, false, true}, {4700, false, false},
                 {4701, true, false}, {4704, true, false}, {4705, false, false}};
    // One object takes every type in turn, so each SetOrderType must reset the flags as well as
    // set them. HasSCD is true only for 4701, 4702 and 4704 here, and HasCW only for 5101.
    clsOrder o;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        o.SetOrderType(c.type);
        EXPECT_EQ(o.OrderType(), c.type);
        EXPECT_EQ(o.HasSCD, c.scd);
        EXPECT_EQ(o.HasCW, c.cw);
    }
}

TEST(OrderRecord, CloneStartsANewBill)
{
    clsOrder o;
    o.ID = 7;
    o.Code = QStringLiteral("B1");
    o.RelBillCode = QStringLiteral("R1");
    o.TotalSumHK = 120;
    o.TotalPrice = 100;
    o.CheckFlag = 1;
    o.FlagE = 1;
    o.YSFMoney = 50;
    o.Customer = QStringLiteral("甲");
    o.Custom5 = QStringLiteral("c5");
    o.Custom6 = QStringLiteral("c6");
    o.FlowID = 3;
    o.SetOrderType(4703);
    // Clone keeps the ID, code, partner, Custom5, TotalPrice, and the type with its flags. It
    // clears the source bill, Custom6, CheckFlag, FlagE, FlowID, the received money and
    // TotalSumHK. Reading YHMoney then fills TotalSumHK from TotalPrice, 100, as in the discount
    // test.
    const auto c = o.Clone();
    EXPECT_EQ(c->ID, 7);
    EXPECT_EQ(c->Code, QStringLiteral("B1"));
    EXPECT_EQ(c->Customer, QStringLiteral("甲"));
    EXPECT_EQ(c->Custom5, QStringLiteral("c5"));
    EXPECT_TRUE(c->HasSCD);
    EXPECT_EQ(c->OrderType(), 4703);
    EXPECT_EQ(c->RelBillCode, QString());
    EXPECT_EQ(c->Custom6, QString());
    EXPECT_EQ(c->CheckFlag, 0);
    EXPECT_EQ(c->FlagE, 0);
    EXPECT_EQ(c->FlowID, 0);
    EXPECT_DOUBLE_EQ(c->YSFMoney, 0);
    EXPECT_DOUBLE_EQ(c->TotalSumHK, 0);
    EXPECT_DOUBLE_EQ(c->TotalPrice, 100);
    EXPECT_DOUBLE_EQ(c->YHMoney(), 0);
    EXPECT_DOUBLE_EQ(c->TotalSumHK, 100);
    EXPECT_FALSE(c->mcSCD);
}

// A header table of our own with the columns in the order each case gives.
class OrderMapping : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(env.ok()) << env.error().toStdString(); }
    void makeTable(const QString &columns)
    {
        // The result is ignored, because on the first call there is no table to drop.
        env.exec(QStringLiteral("Drop Table T_Hdr"));
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Hdr (ID INTEGER PRIMARY KEY, ") + columns + QLatin1Char(')')))
            << gDbAdo->GetLastError().toStdString();
    }
    // The fields set beforehand are sentinels: a column that is not read, or is read as no value,
    // leaves them visible in the loaded header.
    clsOrder load()
    {
        clsOrder o;
        o.Agio = 0.9;
        o.JHQX = 5;
        o.SKType = 4;
        o.ObjID = 77;
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hdr"));
        EXPECT_TRUE(rs && !rs->IsEOF());
        if (rs && !rs->IsEOF())
            o.Serial(true, *rs);
        return o;
    }
    BillEnv env;
};

// Column names match without regard to case, and only whole names count, so TOTALPRICE is read
// while totalprice2 is not. Whichever of Agio and YHAgio comes first, the YHAgio value 0.7 ends in
// Agio.
TEST_F(OrderMapping, LoadConvertsEachColumnByItsRule)
{
    struct Case {
        const char *columns;
        const char *values;
        std::function<void(const clsOrder &)> check;
    } cases[] = {
        {"TOTALPRICE DOUBLE, totalprice2 DOUBLE", "12.5, 99",
         [](const clsOrder &o) { EXPECT_DOUBLE_EQ(o.TotalPrice, 12.5); }},
        {"TotalPrice DOUBLE, Agio VARCHAR(10), JHQX VARCHAR(10)", "Null, Null, Null",
         [](const clsOrder &o) {
             // A null double reads 0 for TotalPrice, while the null Agio and JHQX leave the
             // sentinels 0.9 and 5 in place.
             EXPECT_DOUBLE_EQ(o.TotalPrice, 0);
             EXPECT_DOUBLE_EQ(o.Agio, 0.9);
             EXPECT_EQ(o.JHQX, 5);
         }},
        {"FlagF VARCHAR(10), FlagE VARCHAR(10), TotalSumHK VARCHAR(10), TotalPrice VARCHAR(10)",
         "'2.5', '3.5', '12,5', '1 2'",
         [](const clsOrder &o) {
             // Text is converted by the field's type. '2.5' and '3.5' become the integers 2 and 4,
             // the even neighbour in both cases, and '12,5' and '1 2' both read 12 for a double.
             EXPECT_EQ(o.FlagF, 2);
             EXPECT_EQ(o.FlagE, 4);
             EXPECT_DOUBLE_EQ(o.TotalSumHK, 12);
             EXPECT_DOUBLE_EQ(o.TotalPrice, 12);
         }},
        {"SKType VARCHAR(10), TKType VARCHAR(10), Agio VARCHAR(10)", "'abc', 'abc', '1,234.5'",
         [](const clsOrder &o) {
             // Text that is no number leaves SKType at its sentinel 4 but sets TKType to 0, and
             // '1,234.5' reads 1234.5.
             EXPECT_EQ(o.SKType, 4);
             EXPECT_EQ(o.TKType, 0);
             EXPECT_DOUBLE_EQ(o.Agio, 1234.5);
         }},
        {"Agio DOUBLE, YHAgio DOUBLE", "0.8, 0.7", [](const clsOrder &o) { EXPECT_DOUBLE_EQ(o.Agio, 0.7); }},
        {"YHAgio DOUBLE, Agio DOUBLE", "0.8, 0.7", [](const clsOrder &o) { EXPECT_DOUBLE_EQ(o.Agio, 0.7); }},
        {"OrderType INTEGER", "4702", [](const clsOrder &o) { EXPECT_TRUE(o.HasSCD); }},
        // Stored totals load as they are, whatever the order of the discount column.
        {"TotalSumHK DOUBLE, TotalPrice DOUBLE, YHMoney DOUBLE", "120, 100.125, 15",
         [](const clsOrder &o) {
             // Totals load as stored: TotalPrice stays 100.125, although TotalSumHK 120 less the
             // 15 discount would give 105.
             EXPECT_DOUBLE_EQ(o.TotalSumHK, 120);
             EXPECT_DOUBLE_EQ(o.TotalPrice, 100.125);
         }},
        {"YHMoney DOUBLE, TotalSumHK DOUBLE, TotalPrice DOUBLE", "-20, 100, 120",
         [](const clsOrder &o) {
             EXPECT_DOUBLE_EQ(o.TotalPrice, 120);
             EXPECT_DOUBLE_EQ(o.TotalSumHK, 100);
         }},
        {"ObjID INTEGER, DHDate VARCHAR(20), JSTypeEx VARCHAR(10), Code VARCHAR(20)", "5, '2024-01-01', 'x', 'it''s#1'",
         [](const clsOrder &o) {
             // ObjID, DHDate and JSTypeEx are not taken from the row: ObjID keeps the sentinel 77
             // and the two texts stay empty. A code holding a quote and a hash loads unchanged.
             EXPECT_EQ(o.ObjID, 77);
             EXPECT_EQ(o.DHDate, QString());
             EXPECT_EQ(o.JSTypeEx, QString());
             EXPECT_EQ(o.Code, QStringLiteral("it's#1"));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        makeTable(QString::fromLatin1(c.columns));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Hdr Values (1, ") + QString::fromLatin1(c.values) + QLatin1Char(')')))
            << gDbAdo->GetLastError().toStdString();
        c.check(load());
    }
}

TEST_F(OrderMapping, SaveWritesEveryKnownColumnAndReloadsTheSame)
{
    // Runs once for each column order. The row starts with only Extra and AuthDate, and the save
    // must leave both as they were.
    for (const QString &columns :
         {QStringLiteral("Code VARCHAR(50), OrderType INTEGER, BillDate DATETIME, TotalSumHK DOUBLE, TotalPrice DOUBLE, "
                         "YHMoney DOUBLE, AuthDate DATETIME, ObjID INTEGER, Remark TEXT, InvoiceType INTEGER, Extra TEXT"),
          QStringLiteral("Extra TEXT, InvoiceType INTEGER, Remark TEXT, ObjID INTEGER, AuthDate DATETIME, YHMoney DOUBLE, "
                         "TotalPrice DOUBLE, TotalSumHK DOUBLE, BillDate DATETIME, OrderType INTEGER, Code VARCHAR(50)")}) {
        SCOPED_TRACE(columns.toStdString());
        makeTable(columns);
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Hdr (ID, Extra, AuthDate) Values (1, 'keep', '2020-01-02')")));
        clsOrder o;
        o.Code = QStringLiteral("X'1#");
        o.SetOrderType(31);
        o.TotalSumHK = 100;
        o.TotalPrice = 120.125;
        o.ObjID = 9;
        o.Remark = QStringLiteral("备注 'quoted'");
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hdr"));
        ASSERT_TRUE(rs);
        // Serial with false writes the header into the current record, and Update stores it.
        o.Serial(false, *rs);
        rs->Update();
        EXPECT_FALSE(o.BillDate.isEmpty());  // stamped, and kept in the header
        // YHMoney is written as 100 - 120.125 to two decimals, -20.12, and InvoiceType stays
        // empty.
        EXPECT_EQ(env.rows(QStringLiteral("Select Code, OrderType, TotalSumHK, TotalPrice, YHMoney, ObjID, Remark, Extra, "
                                          "AuthDate, InvoiceType From T_Hdr")),
                  QStringList{QStringLiteral("X'1#|31|100|120.125|-20.12|9|备注 'quoted'|keep|2020-01-02|")});
        clsOrder back = load();
        EXPECT_EQ(back.Code, o.Code);
        EXPECT_DOUBLE_EQ(back.TotalPrice, 120.125);
        EXPECT_DOUBLE_EQ(back.TotalSumHK, 100);
        // Only the date part of BillDate is compared after the reload.
        EXPECT_EQ(back.BillDate.left(10), o.BillDate.left(10));
    }
}

TEST_F(OrderMapping, FeeLinesBothWays)
{
    // As in the header mapping, bcsfmoney2 differs from BCSFMoney only by case and a suffix, so it
    // must keep its 3 through both saves.
    makeTable(QStringLiteral("BillCode VARCHAR(20), BCSFMoney DOUBLE, bcsfmoney2 DOUBLE, RelBillDate DATETIME, "
                             "RelOrderType VARCHAR(10), FeeName VARCHAR(20)"));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_Hdr Values (5, 'SF1', Null, 3, Null, '2.5', 'x')")));
    clsFee f;
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Hdr"));
    ASSERT_TRUE(rs);
    // Loading reads the null BCSFMoney as 0, keeps the null date empty, and turns the text '2.5'
    // in RelOrderType into 2.
    f.Serial(true, *rs);
    EXPECT_EQ(f.ID, 5);
    EXPECT_EQ(f.BillCode, QStringLiteral("SF1"));
    EXPECT_DOUBLE_EQ(f.BCSFMoney, 0);
    EXPECT_EQ(f.RelBillDate, QString());  // a missing date stays missing
    EXPECT_EQ(f.RelOrderType, 2);

    f.BCSFMoney = 12.5;
    f.FeeName = QStringLiteral("运费");
    f.RelBillDate = QString();
    // An empty RelBillDate is written as an empty value; the real date written next is stored as
    // given.
    f.Serial(false, *rs);
    rs->Update();
    EXPECT_EQ(env.rows(QStringLiteral("Select ID, BCSFMoney, bcsfmoney2, RelBillDate, FeeName From T_Hdr")),
              QStringList{QStringLiteral("5|12.5|3||运费")});
    f.RelBillDate = QStringLiteral("2024-05-15");
    f.Serial(false, *rs);
    rs->Update();
    EXPECT_EQ(env.value(QStringLiteral("Select RelBillDate From T_Hdr")), QStringLiteral("2024-05-15"));
}

} // namespace
