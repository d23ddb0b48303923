// The edit guards of bills (and their refusal when they cannot tell), member totals, the scanned code
// lines of a stock bill and the approval history.
#include "BillEnv.h"
#include "StoreScenarios.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcGuards.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;
using lw::ui::FlexGrid;

// Only the fields the guards read are set: type, code, ID and InOutType, with InOutType defaulting
// to 1.
clsOrder guardsOrder(int type, const QString &code, int id = 0, int inOut = 1)
{
    clsOrder o;
    o.SetOrderType(type);
    o.Code = code;
    o.ID = id;
    o.InOutType = inOut;
    return o;
}

// Fixture: payment FK1 settles RC1. Return TH1 lists goods from RC2, and RC1 lists goods from PO1,
// both in JXC_IOCKCJB. TH1 has nothing referring to it.
TEST(BillGuards, ReferencesAndLaterStockBills)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, FlagE) Values (1, 'RC1', 31, '采购收货单', 0), "
        "(2, 'RC2', 31, '采购收货单', 0), (3, 'TH1', 33, '采购退货单', 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_SFB (ID, Code, OrderType, OrderCaption) Values (1, 'FK1', 71, '付款单')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_SFDetail (ID, BillCode, RelBillCode) Values (1, 'FK1', 'RC1')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, RelBillCode, EditFlag) Values "
                                        "(1, 'TH1', 'G1', 'RC2', 0), (2, 'RC1', 'G1', 'PO1', 0)")));
    // The expected texts add this second sentence only when the reference is a goods line. The
    // settlement reference (付款单:FK1) stands alone.
    const QString second = QStringLiteral("\n请先删除引用该单据的单据号，然后再试着修改或者删除本单据！");
    struct Case {
        clsOrder order;
        bool refused;
        QString text;
    } cases[] = {
        {guardsOrder(31, QStringLiteral("RC1")), true, QStringLiteral("付款单:FK1")},
        {guardsOrder(31, QStringLiteral("RC2")), true, QStringLiteral("采购退货单:TH1") + second},
        {guardsOrder(1, QStringLiteral("PO1")), true, QStringLiteral("采购收货单:RC1") + second},
        {guardsOrder(33, QStringLiteral("TH1")), false, QString()},
        {guardsOrder(31, QStringLiteral("it's")), false, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order.Code.toStdString());
        // The text starts as "old" to show IsHasYY always overwrites it, leaving it empty when
        // nothing refers to the bill. The code "it's" is checked without the query failing; a
        // failing query would refuse, as the end of this test shows.
        QString text = QStringLiteral("old");
        EXPECT_EQ(mdlJxc::IsHasYY(c.order, text), c.refused);
        EXPECT_EQ(text, c.text);
    }
    // With calculation type 1, an incoming bill is refused when a later stock bill exists: RC1
    // with ID 1 sees RC2. TH1 with ID 3 is the last, and the outgoing type 41 bill passes. The
    // type 1 order PO passes, and calculation type 0 skips the check.
    const QString later = QStringLiteral("\n采用加权平均价计算方法，后面有相关的出入库单号，请先删除后面的出入库单号，才能修改本单的商品出入信息！");
    struct Next {
        clsOrder order;
        int calcType;
        bool refused;
        QString text;
    } next[] = {
        {guardsOrder(31, QStringLiteral("RC1"), 1), 1, true, QStringLiteral("采购收货单:RC2") + later},
        {guardsOrder(33, QStringLiteral("TH1"), 3, 1), 1, false, QString()},   // the last stock bill
        {guardsOrder(41, QStringLiteral("XS"), 1, -1), 1, false, QString()},   // outgoing
        {guardsOrder(1, QStringLiteral("PO"), 1), 1, false, QString()},
        {guardsOrder(31, QStringLiteral("RC1"), 1), 0, false, QString()},      // no weighted average
    };
    for (const Next &c : next) {
        SCOPED_TRACE(c.order.Code.toStdString());
        // gGoodsPriceCalcType is global; each case sets it, and it is reset to 1 for the failure
        // check below.
        gGoodsPriceCalcType = c.calcType;
        QString text = QStringLiteral("old");
        EXPECT_EQ(mdlJxc::IsHasNextOrder(c.order, text), c.refused);
        EXPECT_EQ(text, c.text);
    }
    // A check that cannot run refuses, with its reason.
    gGoodsPriceCalcType = 1;
    // Dropping v_cjio makes the reference query fail. IsHasYY must then refuse, give a non-empty
    // reason and log a line naming itself.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop View v_cjio")));
    QString text;
    EXPECT_TRUE(mdlJxc::IsHasYY(guardsOrder(33, QStringLiteral("TH1")), text));
    EXPECT_FALSE(text.isEmpty());
    EXPECT_FALSE(env.logLines().filter(QStringLiteral("IsHasYY")).isEmpty());
}

TEST(MemberTotals, PaymentsBillsReturnsAndCardPayments)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    // Member 7 has two payments and bills; member 8 has none. The Mem_Pay row for object 9 belongs
    // to no listed member and must not count.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name, MemGrade) Values (7, 'M7', '会员', '普通'), (8, 'M8', '空', '普通')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 1000, 10), (2, 7, 500, 5), (3, 9, 99, 9)")));
    const char *card = "储值卡扣除";
    struct Bill {
        int id, type, inOut;
        double total, points;
        const char *mode;
    } bills[] = {
        {1, 41, -1, 300, 0, card},  // paid by card
        {2, 41, -1, 200, 0, ""},    // paid in cash
        {3, 42, 1, 50, 0, card},    // returned onto the card
        {4, 47, -1, 0, 3, ""},      // points spent
        {5, 46, 1, 0, 2, ""},       // points given
        {6, 41, -1, 900, 4, card},  // voided below: counts nowhere
    };
    for (const Bill &b : bills)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InOutType, TotalPrice, TotalJF, SKMode, ObjID) "
                                            "Values (?, ?, ?, ?, ?, ?, ?, 7)"),
                             {b.id, QStringLiteral("B%1").arg(b.id), b.type, b.inOut, b.total, b.points, QString::fromUtf8(b.mode)}));
    // Marking bill 6 with FlagE -1 leaves it out of every total.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set FlagE = -1 Where ID = 6")));
    // Consumption bills: one paid from the card (spent and taken off the balance), one paid in cash (spent).
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_SFB (ID, Code, CustomerCode, SKMode, TotalPrice) Values "
                                        "(1, 'H1', 'M7', ?, 80), (2, 'H2', 'M7', '现金', 40)"),
                         {QString::fromUtf8(card)}));
    // Traced for member 7: TotalJE 1170 = 1000 + 500 − 330. TotalJF 14 = 10 + 5 + 2 − 3. TotalXF
    // 570 = 300 + 200 − 50 + 80 + 40. TotalXFCZK 330 = 300 − 50 + 80. The table names match in any
    // case, as "jxc_iock" and "MEM_PAY" show. The Pub_CJB case expects member 7 unchanged from the
    // first case, so the case order matters.
    struct Case {
        const char *table;
        int member;
        const char *code;
        const char *expect;
    } cases[] = {
        {"jxc_iock", 7, "M7", "1170|14|570|330"},
        {"MEM_PAY", 8, "M8", "0|0|0|0"},
        {"Pub_CJB", 7, "M7", "1170|14|570|330"},  // not a member table: nothing recomputed
    };
    // Member 8's totals are set to 1, so the zeros expected after the MEM_PAY case show a real
    // recompute.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Member Set TotalJE = 1, TotalJF = 1, TotalXF = 1, TotalXFCZK = 1 Where ID = 8")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        mdlJxc::BillError e;
        EXPECT_TRUE(mdlJxc::UpdateMemTotal(QString::fromLatin1(c.table), c.member, QString::fromLatin1(c.code), &e))
            << e.text.toStdString();
        EXPECT_EQ(env.rows(QStringLiteral("Select TotalJE, TotalJF, TotalXF, TotalXFCZK From Member Where ID = ?"), {c.member}),
                  QStringList{QString::fromLatin1(c.expect)});
    }
}

TEST(ScannedCodes, SavedLoadedAndNeverLostOnABadCell)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    FlexGrid g;
    g.setCols(6);
    const char *keys[] = {"", "BillCode", "CLCode", "BarCode", "AntiCode", "Amount"};
    for (int c = 0; c < 6; ++c)
        g.setColKey(c, QString::fromLatin1(keys[c]));
    g.setFixedRows(1);
    // Cells fill from column 2 (CLCode), leaving the BillCode column empty, so the stored BillCode
    // can only come from the order. fill first cuts the grid back to its header.
    auto fill = [&](const QList<QStringList> &rows) {
        g.setRows(1);
        for (const QStringList &cells : rows) {
            const int r = g.rows();
            g.setRows(r + 1);
            for (int c = 0; c < cells.size(); ++c)
                g.setTextMatrix(r, c + 2, cells[c]);
        }
    };
    const clsOrder o = guardsOrder(41, QStringLiteral("XS'1"));
    // The order code holds a quote. The blank row is skipped and the empty Amount is stored as 0.
    // Saving twice still leaves two rows.
    fill({{"G1", "690001", "A001", "1"}, {"", "", "", ""}, {"G1", "690001", "A002", ""}});
    mdlJxc::BillError e;
    ASSERT_TRUE(mdlJxc::SaveDetail(g, o, &e)) << e.text.toStdString();
    ASSERT_TRUE(mdlJxc::SaveDetail(g, o, &e));
    auto stored = [&] {
        return env.rows(QStringLiteral("Select CLCode, BarCode, AntiCode, Amount From JXC_IOCKCJBAnti Where BillCode = ? Order By ID"),
                        {o.Code});
    };
    EXPECT_EQ(stored(), (QStringList{QStringLiteral("G1|690001|A001|1"), QStringLiteral("G1|690001|A002|0")}));
    // The Amount "x" makes SaveDetail return false with the bad value in its error text. The two
    // stored rows are kept.
    fill({{"G2", "", "A9", "x"}});
    e = {};
    EXPECT_FALSE(mdlJxc::SaveDetail(g, o, &e));
    EXPECT_TRUE(e.text.contains(QStringLiteral("x")));
    EXPECT_EQ(stored().size(), 2);
    // Loading: a null reads as empty, every row comes back.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (ID, BillCode, CLCode, BarCode, AntiCode, Amount) "
                                        "Values (99, ?, 'G3', Null, 'A3', 2)"),
                         {o.Code}));
    // Loading gives the header plus three rows, with the inserted row 99 last. Its BillCode column
    // is filled from the order, and its Null BarCode reads as empty.
    ASSERT_TRUE(mdlJxc::LoadDetail(g, o));
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(3, 1), o.Code);
    EXPECT_EQ(g.textMatrix(3, 3), QString());
    EXPECT_EQ(g.textMatrix(3, 4), QStringLiteral("A3"));
    // An empty grid removes every code line.
    g.setRows(1);
    ASSERT_TRUE(mdlJxc::SaveDetail(g, o));
    EXPECT_EQ(stored(), QStringList());
}

// Only steps with DBID 12, FlowID 3 and the order's ID 40 load, so the row for object 41 is left
// out. 甲 (ID 2) comes before 乙 (ID 5) although 甲's time is later, which puts the rows in ID order.
// The BillCode column takes the order's code.
TEST(ApprovalHistory, StepsInTheirOrder)
{
    BillEnv env;
    ASSERT_TRUE(env.ok());
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into OA_AuthStep (ID, DBID, FlowID, ObjID, AuthMan, AuthTime, AuthResult) Values "
                                        "(5, 12, 3, 40, '乙', '2024-05-02 09:00:00', '同意'), (2, 12, 3, 40, '甲', '2024-05-03 09:00:00', '退回'), "
                                        "(3, 12, 3, 41, '丙', Null, Null)")));
    clsOrder o = guardsOrder(31, QStringLiteral("RC1"), 40);
    o.FlowID = 3;
    // The grid is built with and without an AuthResult column, and both shapes must load the same
    // rows.
    for (const bool withResult : {true, false}) {
        SCOPED_TRACE(withResult);
        FlexGrid g;
        g.setCols(withResult ? 5 : 4);
        const char *keys[] = {"", "BillCode", "AuthMan", "AuthTime", "AuthResult"};
        for (int c = 0; c < g.cols(); ++c)
            g.setColKey(c, QString::fromLatin1(keys[c]));
        ASSERT_TRUE(mdlJxc::LoadOrderAuth(g, 12, o));
        ASSERT_EQ(g.rows(), 3);
        EXPECT_EQ(g.textMatrix(1, 2), QStringLiteral("甲"));
        EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("乙"));
        EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("RC1"));
        if (withResult) {
            EXPECT_EQ(g.textMatrix(2, 4), QStringLiteral("同意"));
        }
    }
}

// The shared scenario checks that member totals follow the member's bills when a bill is saved.
TEST(MemberTotals, FollowTheMembersBillsInTheSave)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMemberTotalsFollowBills(env);
}

// The shared scenario checks the stock rows written inside one save.
TEST(StockRows, OneWriterInsideTheSave)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockRowsOfASave(env);
}

// The shared scenario checks that the history grid lists the steps first and then the opinions.
TEST(ApprovalHistory, StepsThenOpinionsInTheHistoryGrid)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioApprovalHistory(env);
}

} // namespace
