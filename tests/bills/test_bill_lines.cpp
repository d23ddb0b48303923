// The line store: purging, numbering, the fields it sets, stock posting by bill type, the cost replay,
// source bills, a transfer, and a whole goods bill from order to delete, also under failures.
#include "BillEnv.h"
#include "BillScenarios.h"
#include "StoreScenarios.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcStock.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;
using mdlJxc::BillLine;

// Builds a line with only its ID, goods code, quantity and price set. The default ID of -1 is how
// a line without an ID of its own is saved; the numbering test shows that line's PreID column then
// reading -1.
BillLine linesLine(const QString &code, double amount, double price, int id = -1)
{
    BillLine l;
    l.ID = id;
    l.Code = code;
    l.Amount = amount;
    l.Price = price;
    return l;
}

// Every bill gets the same bill date. An empty warehouse name stays empty, which the posting cases
// use to leave one side of a bill unnamed.
clsOrder linesOrder(int type, const QString &code, const QString &in = QString(), const QString &out = QString())
{
    clsOrder o;
    o.SetOrderType(type);
    o.Code = code;
    o.BillDate = QStringLiteral("2024-05-10");
    o.InCK = in;
    o.OutCK = out;
    return o;
}

// The cases show where each type posts. Types 31, 42, 53 and 58 go to the incoming warehouse, and
// 33, 41 and 58 with ZZCXType 1 to the outgoing one. Types 55 and 57 go to both, incoming first,
// with an empty side left out. Type 45 has its name trimmed of spaces.
TEST(BillLines, WarehousesABillTypePostsTo)
{
    struct Case {
        int type, zzcx;
        const char *in, *out;
        QStringList expect;
    } cases[] = {
        {31, 0, "A", "B", {"A"}},      {33, 0, "A", "B", {"B"}},  {42, 0, "A", "B", {"A"}},
        {41, 0, "A", "B", {"B"}},      {53, 0, "A", "B", {"A"}},  {55, 0, "A", "", {"A"}},
        {55, 0, "A", "B", {"A", "B"}}, {57, 0, "", "B", {"B"}},   {57, 0, "A", "B", {"A", "B"}},
        {58, 0, "A", "B", {"A"}},      {58, 1, "A", "B", {"B"}},  {45, 0, " A ", "", {"A"}},
    };
    for (const Case &c : cases) {
        // Tags a failing expectation with its bill type; several cases share type 55, 57 or 58, so
        // the warehouses in the message tell them apart.
        SCOPED_TRACE(c.type);
        clsOrder o = linesOrder(c.type, QStringLiteral("X"), QString::fromLatin1(c.in), QString::fromLatin1(c.out));
        o.ZZCXType = c.zzcx;
        EXPECT_EQ(mdlJxc::PostingWarehouses(o), c.expect);
    }
}

// Each movement is a sign, a quantity, a price and a bill type, as the case texts read them.
// Worked: 10 at 5 and 10 at 8 give (50 + 80) / 20 = 6.5. An issue of 4 from 20 at 6.5 leaves 16
// worth 104, and 4 more at 8 give (104 + 32) / 20 = 6.8. A return of 10 at 8 from 20 worth 130
// leaves 50 / 10 = 5. So a return takes value out at its own price, while an issue does not.
TEST(BillLines, MovingAverageIsReplayedFromTheMovements)
{
    using M = mdlJxc::CostMovement;
    struct Case {
        const char *what;
        QList<M> moves;
        double expect;
        bool found;
    } cases[] = {
        {"stock 10 at 5, then 10 at 8", {{1, 10, 5, 31}, {1, 10, 8, 31}}, 6.5, true},
        {"two lines of one receipt", {{1, 10, 5, 31}, {1, 10, 8, 31}, {1, 10, 8, 31}}, 7, true},
        {"first receipt", {{1, 4, 6, 31}}, 6, true},
        {"an issue only moves the quantity", {{1, 20, 6.5, 31}, {-1, 4, 9, 41}, {1, 4, 8, 31}}, 6.8, true},
        {"a return to the supplier", {{1, 10, 5, 31}, {1, 10, 8, 31}, {-1, 10, 8, 33}}, 5, true},
        {"stock back to zero keeps the cost", {{1, 10, 5, 31}, {-1, 10, 7, 33}}, 5, true},
        {"type 53 moves it too", {{1, 10, 5, 53}, {1, 10, 7, 31}}, 6, true},
        {"no purchase movement", {{1, 10, 5, 35}}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool found = false;
        // found tells whether any movement counted. With only a type 35 movement it stays false
        // and the result is 0. When stock falls back to 0, the last average of 5 is kept rather
        // than reset.
        EXPECT_NEAR(mdlJxc::ReplayAverageCost(c.moves, &found), c.expect, 1e-9);
        EXPECT_EQ(found, c.found);
    }
}

// Each test gets a fresh environment with goods G1 and G2. The second argument is the catalogue
// cost, as the later check that G1 still costs 5 shows.
class LineStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        env.addGoods(QStringLiteral("G1"), 5);
        env.addGoods(QStringLiteral("G2"), 1);
    }
    // Returns one bill's stored lines in line order, each as its columns joined by '|' in this
    // select's order, which the expected strings follow.
    QStringList lines(const QString &code)
    {
        return env.rows(QStringLiteral("Select ID, OrderNo, PreID, CLCode, Amount, CostPrice, IOType, CKName From JXC_IOCKCJB "
                                       "Where BillCode = ? Order By OrderNo"),
                        {code});
    }
    BillEnv env;
};

TEST_F(LineStore, NumbersPurgesAndSetsTheLineFields)
{
    // An unrelated row with ID 40 sits in the line table beforehand, so new IDs are handed out
    // after it; the expected rows show 41 and 42.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, EditFlag) Values (40, 'OLD', 'G2', 0, 0)")));
    clsOrder o = linesOrder(31, QStringLiteral("R1"), QStringLiteral("总仓"));
    // Of these five lines, the one without a goods code and the G1 line with quantity 0 are
    // dropped. The other three are numbered 1 to 3 in their list order.
    QList<BillLine> l{linesLine(QStringLiteral("G1"), 1, 8, 7), linesLine(QString(), 3, 1), linesLine(QStringLiteral("G2"), 2, 3, -1),
                      linesLine(QStringLiteral("G1"), 0, 3, 9), linesLine(QStringLiteral("G2"), 4, 2, 5)};
    int flag = 0;
    mdlJxc::BillError e;
    // Direction 1 and the warehouse name end up as IOType 1 and CKName on every line, and the flag
    // passed in as 0 comes back as 1.
    ASSERT_TRUE(mdlJxc::SaveMtls(o, l, 1, QStringLiteral("总仓"), flag, true, &e)) << e.text.toStdString();
    EXPECT_EQ(flag, 1);
    // The line with ID 7 keeps it, the lines with -1 and 5 get 41 and 42, and each line's own ID
    // lands in PreID. The cost column takes the line price, since type 31 is incoming.
    EXPECT_EQ(lines(QStringLiteral("R1")), (QStringList{QStringLiteral("7|1|7|G1|1|8|1|总仓"), QStringLiteral("41|2|-1|G2|2|3|1|总仓"),
                                                        QStringLiteral("42|3|5|G2|4|2|1|总仓")}));
    // Without a quantity column a quantity of 0 is written; the flag 1 numbers every line anew.
    clsOrder o2 = linesOrder(31, QStringLiteral("R2"), QStringLiteral("总仓"));
    QList<BillLine> l2{linesLine(QStringLiteral("G1"), 0, 3, 3)};
    // Unlike the first save, the zero-quantity line is not dropped. It gets the next ID, 43, with
    // its old ID 3 in PreID.
    ASSERT_TRUE(mdlJxc::SaveMtls(o2, l2, 1, QStringLiteral("总仓"), flag, false, &e));
    EXPECT_EQ(lines(QStringLiteral("R2")), QStringList{QStringLiteral("43|1|3|G1|0|3|1|总仓")});
}

// Each case saves one G1 line priced 9 with a stored cost of 4 under its own bill code, C1, C2 and
// so on, so the rows of different cases never mix.
TEST_F(LineStore, CostPriceDirectionAndOrderBills)
{
    struct Case {
        int type, direction;
        const char *warehouse;
        const char *expect;
    } cases[] = {
        {31, 1, "A", "G1|9|1|A"},   // incoming: the price becomes the cost
        {42, 1, "A", "G1|4|1|A"},   // a sales return keeps its own cost
        {41, -1, "B", "G1|4|-1|B"}, // outgoing keeps it too
        {2, 1, "", "G1|9|0|"},      // order bills: no direction, no warehouse, no stock
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const QString code = QStringLiteral("C%1").arg(++n);
        clsOrder o = linesOrder(c.type, code, QStringLiteral("A"), QStringLiteral("B"));
        BillLine line = linesLine(QStringLiteral("G1"), 1, 9);
        line.CostPrice = 4;
        QList<BillLine> l{line};
        int flag = 0;
        ASSERT_TRUE(mdlJxc::SaveMtls(o, l, c.direction, QString::fromLatin1(c.warehouse), flag, true, nullptr));
        // Types below 20 keep their lines in the order line table, as GetOrderPropTableName maps
        // them; all other cases read the stock line table.
        const QString table = c.type < 20 ? QStringLiteral("JXC_OrderCJB") : QStringLiteral("JXC_IOCKCJB");
        EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, CostPrice, IOType, CKName From ") + table + QStringLiteral(" Where BillCode = ?"), {code}),
                  QStringList{QString::fromLatin1(c.expect)});
    }
    // Stock rows only for the stock bills (no header rows were saved: the movements view counts none).
    EXPECT_EQ(env.rows(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB Order By CKName")),
              (QStringList{QStringLiteral("A|G1|0"), QStringLiteral("B|G1|0")}));
}

// A receipt of 10 into the source warehouse at 5 comes first, so the transfer of 4 has stock to
// leave. Afterwards the source holds 10 - 4 = 6 and the target 4.
TEST_F(LineStore, ATransferLeavesOneWarehouseAndEntersTheOther)
{
    clsOrder o = linesOrder(57, QStringLiteral("T1"), QStringLiteral("分仓"), QStringLiteral("总仓"));
    clsOrder in = linesOrder(31, QStringLiteral("R0"), QStringLiteral("总仓"));
    in.InOutType = 1;
    QList<BillLine> r{linesLine(QStringLiteral("G1"), 10, 5)};
    mdlJxc::BillError e;
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(in, r, true, &e)) << e.text.toStdString();
    QList<BillLine> t{linesLine(QStringLiteral("G1"), 4, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, t, true, &e)) << e.text.toStdString();
    // The transfer writes two lines with the full quantity: the outgoing side with IOType -1 on
    // OutCK and the incoming side with IOType 1 on InCK.
    EXPECT_EQ(env.rows(QStringLiteral("Select CKName, IOType, Amount From JXC_IOCKCJB Where BillCode = 'T1' Order By IOType")),
              (QStringList{QStringLiteral("总仓|-1|4"), QStringLiteral("分仓|1|4")}));
    EXPECT_EQ(env.rows(QStringLiteral("Select CKName, Amount From JXC_CKCJB Order By Amount")),
              (QStringList{QStringLiteral("分仓|4"), QStringLiteral("总仓|6")}));
    // The catalogue cost stays at the receipt price of 5; moving goods between warehouses leaves
    // the average as it was.
    EXPECT_DOUBLE_EQ(env.value(QStringLiteral("Select CostPrice From Pub_CJB Where Code = 'G1'")).toDouble(), 5);
    // A transfer with one side unnamed writes no stock row without a warehouse.
    clsOrder half = linesOrder(57, QStringLiteral("T2"), QString(), QStringLiteral("总仓"));
    QList<BillLine> h{linesLine(QStringLiteral("G1"), 1, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(half, h, true, &e)) << e.text.toStdString();
    // Only the named outgoing side can post here. The check is that no stock row carries an empty
    // or null warehouse name.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName = '' Or CKName Is Null")), QStringLiteral("0"));
}

TEST_F(LineStore, CostIsLeftAloneWhenTheAccountSetDoesNotAskForIt)
{
    // gGoodsPriceCalcType is a global read by the save. With 0, the receipt at 8 leaves the
    // catalogue cost at 5, though the stock of 10 is still posted.
    gGoodsPriceCalcType = 0;
    clsOrder o = linesOrder(31, QStringLiteral("R1"), QStringLiteral("总仓"));
    o.InOutType = 1;
    QList<BillLine> l{linesLine(QStringLiteral("G1"), 10, 8)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, l, true, nullptr));
    EXPECT_EQ(env.value(QStringLiteral("Select CostPrice From Pub_CJB Where Code = 'G1'")), QStringLiteral("5"));
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode = 'G1'")), QStringLiteral("10"));
    // A goods code missing from the catalogue: stock is posted, the cost step is skipped and logged.
    gGoodsPriceCalcType = 1;
    clsOrder o2 = linesOrder(31, QStringLiteral("R2"), QStringLiteral("总仓"));
    o2.InOutType = 1;
    // NOPE is never added to the catalogue, so the save has to succeed without a goods row whose
    // cost it could update.
    QList<BillLine> l2{linesLine(QStringLiteral("NOPE"), 2, 8)};
    mdlJxc::BillError e;
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(o2, l2, true, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode = 'NOPE'")), QStringLiteral("2"));
    // The skipped cost step leaves a log line naming CalcMtlCostPrice; only the presence of such a
    // line is checked.
    EXPECT_FALSE(env.logLines().filter(QStringLiteral("CalcMtlCostPrice")).isEmpty());
}

TEST_F(LineStore, ReturnsCorrectTheOrderBehindTheReceipt)
{
    // Order line of 10, a receipt of 10 from it, a return of 3 against the receipt.
    clsOrder po = linesOrder(1, QStringLiteral("PO"));
    QList<BillLine> pl{linesLine(QStringLiteral("G1"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(po, pl, true, nullptr));
    clsOrder rc = linesOrder(31, QStringLiteral("RC"), QStringLiteral("总仓"));
    rc.InOutType = 1;
    BillLine rl = linesLine(QStringLiteral("G1"), 10, 5);
    // RelBillCode and RelOrderType together name the source bill; this receipt line points at the
    // order PO of type 1.
    rl.RelBillCode = QStringLiteral("PO");
    rl.RelOrderType = 1;
    QList<BillLine> rls{rl};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(rc, rls, true, nullptr));
    clsOrder th = linesOrder(33, QStringLiteral("TH"), QString(), QStringLiteral("总仓"));
    th.InOutType = -1;
    BillLine tl = linesLine(QStringLiteral("G1"), 3, 5);
    tl.SumP = 15;
    tl.RelBillCode = QStringLiteral("RC");
    tl.RelOrderType = 31;
    QList<BillLine> tls{tl};
    mdlJxc::BillError e;
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(th, tls, true, &e)) << e.text.toStdString();
    // The return's 3 lands on the receipt line it names, and its SumP of 15 on the receipt header.
    // The order then shows the 10 executed by the receipt less the 3 returned, 7, and its FlagF
    // reads 0.
    EXPECT_EQ(env.value(QStringLiteral("Select AmountExec From JXC_IOCKCJB Where BillCode = 'RC'")), QStringLiteral("3"));
    EXPECT_EQ(env.value(QStringLiteral("Select YTMoney From JXC_IOCK Where Code = 'RC'")), QStringLiteral("15"));
    EXPECT_EQ(env.value(QStringLiteral("Select AmountExec From JXC_OrderCJB Where BillCode = 'PO'")), QStringLiteral("7"));
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = 'PO'")), QStringLiteral("0"));
    // A line whose source no longer exists is saved; nothing else changes.
    clsOrder orphan = linesOrder(31, QStringLiteral("RC2"), QStringLiteral("总仓"));
    BillLine ol = linesLine(QStringLiteral("G1"), 1, 5);
    ol.RelBillCode = QStringLiteral("GONE");
    ol.RelOrderType = 1;
    QList<BillLine> ols{ol};
    EXPECT_TRUE(mdlJxc::SaveGoodsBill(orphan, ols, true, &e)) << e.text.toStdString();
}

// Each of the following tests builds its own environment and stops at once if it failed to open.
// The shared scenario then runs all its checks on that environment.
TEST(BillLinesReturns, AReturnNeverTakesBackMoreThanItsSourceMovedOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioReturnsHoldToTheirSources(env);
}

TEST(BillLinesReturns, AGeneratedReturnCountsOnItsSourceOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioGeneratedReturnsCountOnTheirSource(env);
}

TEST(BillLinesReturns, AReturnNamingItsSourceInItsHeaderCountsOnItOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioHeaderNamedReturnsCountOnTheirSource(env);
}

TEST(BillLinesTransfers, ATransferMovesValueWithItsGoodsOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTransferMovesValue(env);
}

TEST(BillLinesTransfers, ATransferFromARowWithoutCostMovesNoValueOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTransferFromARowWithoutCost(env);
}

TEST(BillLinesWarehouses, ABillNamesOnlyListedWarehousesOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioBillsNameListedWarehouses(env);
}

TEST(BillLinesEndToEnd, OrderReceiptEditVoidDeleteOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEndToEnd(env);
}

TEST(BillLinesEndToEnd, FailedSavesLeaveNothingOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioFailedSavesLeaveNothing(env);
}

} // namespace

namespace {

// GetRelOrderCaption returns whether a type offers a reference command, and may write a caption
// into the string it gets. The two happen apart: types 4 and 7 get a caption but are not offered,
// type 51 is offered with the caption untouched, and 99 changes nothing.
TEST(BillLines, ReferenceCommandCaptions)
{
    struct Case {
        int type;
        bool offered;
        const char *caption;
    } cases[] = {
        {1, true, "引用相关订单"},   {2, true, "引用销售报价单"},   {48, true, "引用销售报价单"}, {4, false, "引用物资需求单"},
        {7, false, "引用以往物资需求单"}, {31, true, "引用采购订单"}, {71, true, "引用采购收货单"}, {42, true, "引用销售出库单"},
        {45, true, "引用代销单"},    {51, true, "keep"},            {99, false, "keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // Each case starts from a known text, so a caption left untouched reads "keep".
        QString caption = QStringLiteral("keep");
        EXPECT_EQ(mdlJxc::GetRelOrderCaption(c.type, caption), c.offered);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

TEST(BillLines, ProductionChainPlanProcessingAcceptance)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    for (const char *g : {"P1", "C1", "C2"})
        env.addGoods(QString::fromLatin1(g), 1);
    // The bill of materials lists 2 of C1 and 3 of C2 per P1. The plan JH1 of type 4701 is
    // inserted directly, and the processing order below names it through RelBillCode.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Amount, OrderNo) Values (1, 'P1', 'C1', 2, 1), (2, 'P1', 'C2', 3, 2)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_JHD (ID, Code, OrderType, FlagE) Values (1, 'JH1', 4701, 0)")));
    mdlJxc::BillError e;
    // A processing order for the plan, with its two materials.
    clsOrder jg = linesOrder(4702, QStringLiteral("JG1"));
    jg.RelBillCode = QStringLiteral("JH1");
    QList<BillLine> jl{linesLine(QStringLiteral("C1"), 210, 1), linesLine(QStringLiteral("C2"), 315, 1)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(jg, jl, true, &e)) << e.text.toStdString();
    // JGAmount is set outside the save. The second save, with the bool argument false, carries the
    // order's 100 to the plan's YXDAmount.
    ASSERT_TRUE(env.exec(QStringLiteral("Update SC_JGD Set JGAmount = 100 Where Code = 'JG1'")));
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(jg, jl, false, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select YXDAmount From SC_JHD Where Code = 'JH1'")), QStringLiteral("100"));
    // Acceptance: 100 accepted, 5 scrapped; a second product without a bill of materials goes on.
    clsOrder ys = linesOrder(4704, QStringLiteral("YS1"));
    BillLine accepted = linesLine(QStringLiteral("P1"), 100, 1);
    accepted.RelBillCode = QStringLiteral("JG1");
    accepted.RelOrderType = 4702;
    // The serial callback writes the acceptance fields onto the line's record when it is stored:
    // 100 accepted and 5 scrapped of P1.
    accepted.serial = [](Recordset &rs) {
        rs.Fields(QStringLiteral("CLCode")).SetValue(QStringLiteral("P1"));
        rs.Fields(QStringLiteral("Amount")).SetValue(100);
        rs.Fields(QStringLiteral("YSAmount")).SetValue(100);
        rs.Fields(QStringLiteral("FPAmount")).SetValue(5);
    };
    BillLine other = linesLine(QStringLiteral("C1"), 1, 1);
    other.RelBillCode = QStringLiteral("JG1");
    other.RelOrderType = 4702;
    // The C1 line, which has no bill of materials, comes first, so the expectations show the save
    // carrying on past it to the P1 line.
    QList<BillLine> yl{other, accepted};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(ys, yl, true, &e)) << e.text.toStdString();
    // The order header gets the accepted 100 and the scrapped 5. Each material's scrap is 5 times
    // its per-unit amount: 5 × 2 = 10 for C1 and 5 × 3 = 15 for C2.
    EXPECT_EQ(env.rows(QStringLiteral("Select SYAmount, FPAmount From SC_JGD Where Code = 'JG1'")), QStringList{QStringLiteral("100|5")});
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, SYAmount, FPAmount From SC_JGDetail Where BillCode = 'JG1' Order By OrderNo")),
              (QStringList{QStringLiteral("C1|210|10"), QStringLiteral("C2|315|15")}));
}

} // namespace

namespace {

TEST(BillLines, EditorPathsForSingleLines)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.addGoods(QStringLiteral("G1"), 5);
    clsOrder po = linesOrder(1, QStringLiteral("PO"));
    QList<BillLine> pl{linesLine(QStringLiteral("G1"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(po, pl, true, nullptr));
    // Lines written behind the store's back (as the editor does for single lines), then posted.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InCK, FlagE, InOutType) Values (5, 'XS', 41, '', 0, -1)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set OutCK = '总仓' Where Code = 'XS'")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType, CKName, EditFlag, RelBillCode, RelOrderType) "
                                        "Values (90, 'XS', 'G1', 4, -1, '总仓', 0, 'PO', 1)")));
    clsOrder xs = linesOrder(41, QStringLiteral("XS"), QString(), QStringLiteral("总仓"));
    BillLine l = linesLine(QStringLiteral("G1"), 4, 5);
    l.RelBillCode = QStringLiteral("PO");
    l.RelOrderType = 1;
    mdlJxc::BillError e;
    // UpdateCKByMtl posts just this one line. With no earlier stock of G1 in that warehouse, the
    // issue of 4 leaves -4.
    ASSERT_TRUE(mdlJxc::UpdateCKByMtl(xs, l, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CKName = '总仓' And CLCode = 'G1'")), QStringLiteral("-4"));
    // UpdateRelOrderInfo then credits the 4 to the order PO named by the line, leaving the order's
    // FlagF at 0.
    ASSERT_TRUE(mdlJxc::UpdateRelOrderInfo(xs, {l}, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select AmountExec From JXC_OrderCJB Where BillCode = 'PO'")), QStringLiteral("4"));
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = 'PO'")), QStringLiteral("0"));
}

} // namespace

namespace {

TEST(BillLinesEndToEnd, OddLinesOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioOddLines(env);
}

TEST(BillLinesEndToEnd, UniqueCodesNumberedBySaveOnAFile)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioUniqueCodesAtSave(env);
}

} // namespace

namespace {

// The three hooks record every progress call as text. The previous hooks are kept and put back at
// the end.
TEST(BillLines, ProgressOfALongSaveEndsHoweverTheSaveEnds)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    env.addGoods(QStringLiteral("G1"), 5);
    QStringList events;
    mdlSystem::ProgressHooks hooks;
    hooks.on = [&](const QString &caption) { events << QStringLiteral("on ") + caption; };
    hooks.value = [&](int percent) { events << QString::number(percent); };
    hooks.off = [&] { events << QStringLiteral("off"); };
    const mdlSystem::ProgressHooks old = mdlSystem::SetProgressHooks(hooks);
    // The same two-line save runs once cleanly and once with the G1 line made to fail. G1 is the
    // second line, so the failure strikes after the first line has reported 50 percent.
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail);
        events.clear();
        if (fail) {
            // failWhen makes writing a JXC_IOCKCJB row whose CLCode is G1 fail; clearFailures
            // below lifts it again.
            ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("CLCode"), QStringLiteral("G1")));
        }
        clsOrder o = linesOrder(31, fail ? QStringLiteral("P2") : QStringLiteral("P1"), QStringLiteral("总仓"));
        QList<BillLine> l{linesLine(QStringLiteral("G2"), 1, 5), linesLine(QStringLiteral("G1"), 1, 5)};
        int flag = 0;
        // The save returns false when the injected failure hits. off is still reported, while 100
        // is not.
        EXPECT_EQ(mdlJxc::SaveMtls(o, l, 1, QStringLiteral("总仓"), flag, true, nullptr), !fail);
        const QStringList expected = fail ? QStringList{QStringLiteral("on 开始保存属性表数据"), QStringLiteral("50"), QStringLiteral("off")}
                                          : QStringList{QStringLiteral("on 开始保存属性表数据"), QStringLiteral("50"),
                                                        QStringLiteral("100"), QStringLiteral("off")};
        EXPECT_EQ(events, expected);
    }
    env.clearFailures();
    mdlSystem::SetProgressHooks(old);
}

} // namespace
