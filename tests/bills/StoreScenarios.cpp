/*
 * Store scenarios for goods bills, each run on a BillEnv. They cover the stock rows a save posts
 * and a void takes back, member card totals recomputed by sales, approval history shown in a grid,
 * returns held to the quantity left on their source bill, transfers that move stock value between
 * warehouses, and refusals of warehouse names missing from the list. Each scenario seeds rows with
 * env.exec or earlier saves, then drives the mdlJxc save, edit, void, delete or generate calls and
 * compares rows read back as '|'-joined strings. Failures injected with env.failWhen are cleared
 * with clearFailures before anything else is checked.
 */
#include "StoreScenarios.h"

#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/lines/AuthHistory.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcGuards.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/mdlDocAuth.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <functional>

namespace lwtest {

namespace {

// A sale (type 41, InOutType -1) owned by the given ID. The test reads a bill as a card's only
// when ObjID and CustomerCode both match one member: ObjID 7 with code M7 matches, while ObjID 7
// with K01 does not.
clsOrder memberSale(const QString &code, int owner, double total, const QString &mode)
{
    clsOrder o;
    o.SetOrderType(41);
    o.Code = code;
    o.InOutType = -1;
    o.ObjID = owner;
    o.CustomerCode = QStringLiteral("M%1").arg(owner);  // a member's bill carries the card's number
    o.TotalPrice = total;
    o.SKMode = mode;
    o.BillDate = QStringLiteral("2024-06-01");
    return o;
}

// Every line costs 2 per unit, so SumP is twice the amount. The unit is only a label. For example,
// 24 entered as boxes and 5 as pieces of G1 post 29 in all.
mdlJxc::BillLine stockLine(const QString &code, double amount, const QString &unit)
{
    mdlJxc::BillLine l;
    l.Code = code;
    l.Name = code;
    l.Unit = unit;
    l.Amount = amount;  // the base unit's quantity, whatever unit the line was entered in
    l.Price = 2;
    l.SumP = 2 * amount;
    return l;
}

} // namespace

void scenarioStockRowsOfASave(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 2);
    env.addGoods(QStringLiteral("G2"), 2);
    const QString main = QStringLiteral("总仓");
    // Without the unique index, the warehouse can hold two G1 rows at once, which is the duplicate
    // case the save has to deal with.
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Index ux_JXC_CKCJB_CKName_CLCode")));
    // Rows 11 and 12 both hold G1 in the main warehouse, with different amounts and limits and
    // with GG Null or '0'. Row 13 holds G2 with an amount of 77.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount, GG) Values "
                                        "(11, ?, 'G1', 99, 100, 1, Null), (12, ?, 'G1', 98, 200, 2, '0'), "
                                        "(13, ?, 'G2', 77, 30, 3, '0')"),
                         {main, main, main}));
    // Lists every stock row of one goods in the main warehouse by ID, so a leftover duplicate
    // shows up as a second string.
    const auto row = [&](const char *code) {
        return env.rows(QStringLiteral("Select ID, Amount, UpAmount, DownAmount, GG From JXC_CKCJB Where CKName = ? And CLCode = ? "
                                       "Order By ID"),
                        {main, QString::fromLatin1(code)});
    };
    clsOrder receipt;
    receipt.SetOrderType(31);
    receipt.Code = QStringLiteral("RK-1");
    receipt.InOutType = 1;
    receipt.InCK = main;
    receipt.BillDate = QStringLiteral("2024-06-02");
    // G1 twice: 2 boxes of 12 and 5 pieces.
    QList<mdlJxc::BillLine> lines{stockLine(QStringLiteral("G1"), 24, QStringLiteral("箱")),
                                  stockLine(QStringLiteral("G1"), 5, QStringLiteral("个")),
                                  stockLine(QStringLiteral("G2"), 3, QStringLiteral("个"))};
    mdlJxc::BillError e;
    // The expected rows carry only the bill's quantities: G1 becomes 24 + 5 = 29, not 99 + 29, and
    // G2 becomes 3 in place of 77. Row 12 disappears, rows 11 and 13 keep their UpAmount and
    // DownAmount, and GG is 1 on both.
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(receipt, lines, true, &e)) << e.text.toStdString();
    struct Case {
        const char *what;
        const char *code;
        QStringList rows;
    } saved[] = {
        {"duplicates: the first row stays with its limits", "G1", {QStringLiteral("11|29|100|1|1")}},
        {"one row: limits kept, GG set", "G2", {QStringLiteral("13|3|30|3|1")}},
        {"goods the bill does not move get no row", "G3", {}},
    };
    for (const Case &c : saved) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(row(c.code), c.rows);
    }
    // A save that fails after posting its first goods leaves every row as it was.
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_IOCKCJB"), QStringLiteral("CLCode"), QStringLiteral("G-FAIL")));
    // A copy of the receipt with a new code and its ID cleared, so it does not carry RK-1's ID
    // into the new save.
    clsOrder failing = receipt;
    failing.Code = QStringLiteral("RK-2");
    failing.ID = 0;
    QList<mdlJxc::BillLine> bad{stockLine(QStringLiteral("G1"), 10, QStringLiteral("个")),
                                stockLine(QStringLiteral("G-FAIL"), 1, QStringLiteral("个"))};
    e = {};
    EXPECT_FALSE(mdlJxc::SaveGoodsBill(failing, bad, true, &e));
    // Cleared before reading so the check and every later step run without the injected failure.
    env.clearFailures();
    // G1 is still 29: the 10 of the failed bill were not kept.
    EXPECT_EQ(row("G1"), QStringList{QStringLiteral("11|29|100|1|1")});
    // A void takes the bill's quantities out again.
    e = {};
    // The void brings both amounts back to 0, while the limits and GG set by the save stay.
    ASSERT_TRUE(mdlJxc::CancelOrder(receipt, &e)) << e.text.toStdString();
    EXPECT_EQ(row("G1"), QStringList{QStringLiteral("11|0|100|1|1")});
    EXPECT_EQ(row("G2"), QStringList{QStringLiteral("13|0|30|3|1")});
}

void scenarioMemberTotalsFollowBills(BillEnv &env)
{
    // Member 7 has 1000 and member 8 has 500 in Mem_Pay's JFValue. The expected TotalJE equals
    // that sum less what the member's card sales spend.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (7, 'M7', '甲'), (8, 'M8', '乙')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 1000, 0), (2, 8, 500, 0)")));
    const QString card = QStringLiteral("储值卡扣除");
    // Reads a member's three totals as one '|'-joined row, and joins the rows with nothing between
    // them, since the ID selects at most one row.
    const auto totals = [&env](int id) {
        return env.rows(QStringLiteral("Select TotalJE, TotalXF, TotalXFCZK From Member Where ID = ?"), {id}).join(QString());
    };
    // Formats with up to 15 significant digits, so whole values print bare (700, not 700.0) and
    // match the row text.
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    // The cards start out of step with their rows: every step must recompute them.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Member Set TotalJE = 1, TotalXF = 1, TotalXFCZK = 1")));
    clsOrder sale = memberSale(QStringLiteral("XS-M1"), 7, 300, card);
    mdlJxc::BillError e;
    // The steps run in order and share sale by reference. Each step expects both members' TotalJE,
    // TotalXF and TotalXFCZK after it runs.
    struct Step {
        const char *what;
        std::function<bool()> run;
        // Traced: the card sale of 300 gives member 7 1000-300 = 700 | 300 | 300. Cash adds 50 to
        // TotalXF alone. Moving the sale to member 8 gives 8 500-300 = 200 | 300 | 300, and member
        // 7 goes back to 1000 | 50 | 0. Member 8 keeps the stale 1|1|1 until a bill touches it.
        double je7, xf7, card7, je8, xf8, card8;
    } steps[] = {
        {"card sale of member 7", [&] { return mdlJxc::SaveNewOrder(sale, &e); }, 700, 300, 300, 1, 1, 1},
        {"cash sale of member 7",
         [&] {
             clsOrder cash = memberSale(QStringLiteral("XS-M2"), 7, 50, QStringLiteral("现金"));
             return mdlJxc::SaveNewOrder(cash, &e);
         },
         700, 350, 300, 1, 1, 1},
        {"card sale moved to member 8",
         [&] {
             // The edit changes both the owner ID and the card number, so that the bill reads as
             // member 8's.
             sale.ObjID = 8;
             sale.CustomerCode = QStringLiteral("M8");
             return mdlJxc::SaveEditOrder(sale, &e);
         },
         1000, 50, 0, 200, 300, 300},
        {"card sale voided", [&] { return mdlJxc::CancelOrder(sale, &e); }, 1000, 50, 0, 500, 0, 0},
        {"a bill of no member card",
         [&] {
             clsOrder other = memberSale(QStringLiteral("XS-O"), 99, 80, card);
             return mdlJxc::SaveNewOrder(other, &e);
         },
         1000, 50, 0, 500, 0, 0},
        {"a bill whose owner ID is a card's but whose customer is not the card",
         [&] {
             // Member 7's TotalXF is set back to 1 so that a recompute caused by the K01 bill
             // would show. The expected 1 after the save means that no recompute happened.
             env.exec(QStringLiteral("Update Member Set TotalXF = 1 Where ID = 7"));
             clsOrder other = memberSale(QStringLiteral("XS-K"), 7, 80, card);
             other.CustomerCode = QStringLiteral("K01");
             return mdlJxc::SaveNewOrder(other, &e);
         },
         1000, 1, 0, 500, 0, 0},
        {"that bill and the cash sale deleted",
         [&] {
             // The same codes as the bills saved in earlier steps. Deleting the cash sale leaves
             // member 7 with no sales, so TotalXF drops to 0.
             clsOrder other = memberSale(QStringLiteral("XS-K"), 7, 80, card);
             other.CustomerCode = QStringLiteral("K01");
             clsOrder cash = memberSale(QStringLiteral("XS-M2"), 7, 50, QStringLiteral("现金"));
             return mdlJxc::DelOrder(other, &e) && mdlJxc::DelOrder(cash, &e);
         },
         1000, 0, 0, 500, 0, 0},
    };
    // ASSERT_TRUE stops at the first step whose save is refused, because every later expectation
    // depends on the earlier steps.
    for (Step &s : steps) {
        SCOPED_TRACE(s.what);
        e = {};
        ASSERT_TRUE(s.run()) << e.text.toStdString();
        EXPECT_EQ(totals(7), number(s.je7) + QLatin1Char('|') + number(s.xf7) + QLatin1Char('|') + number(s.card7));
        EXPECT_EQ(totals(8), number(s.je8) + QLatin1Char('|') + number(s.xf8) + QLatin1Char('|') + number(s.card8));
    }
    // A card that cannot be written keeps the bill from being stored: one unit of work.
    ASSERT_TRUE(env.failWhen(QStringLiteral("Member"), QStringLiteral("Code"), QStringLiteral("M7"), true));
    clsOrder refused = memberSale(QStringLiteral("XS-M3"), 7, 10, card);
    e = {};
    EXPECT_FALSE(mdlJxc::SaveNewOrder(refused, &e));
    EXPECT_FALSE(e.text.isEmpty());
    env.clearFailures();
    // Neither the bill nor the totals moved: the refused card write took the whole save back.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = 'XS-M3'")), QStringLiteral("0"));
    EXPECT_EQ(totals(7), QStringLiteral("1000|0|0"));
}

void scenarioApprovalHistory(BillEnv &env)
{
    // Only steps 2 and 5 match DBID 32, flow 3 and object 40. Row 3 belongs to object 41 and row 4
    // to flow 9. Step 2 is dated later than step 5, yet it is expected first, which shows that the
    // rows are ordered by ID and not by time.
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into OA_AuthStep (ID, DBID, FlowID, ObjID, StepName, AuthMan, AuthTime, AuthResult, AuthNote, AuthStatus) Values "
        "(5, 32, 3, 40, '部门审批', '乙', '2024-05-02 09:00:00', '通过', '同意采购', '审结'), "
        "(2, 32, 3, 40, '发起申请', '甲', '2024-05-03 09:00:00', '提交', Null, ''), "
        "(3, 32, 3, 41, '发起申请', '丙', Null, Null, Null, ''), "
        "(4, 32, 9, 40, '发起申请', '丁', Null, Null, Null, '')")));
    // Bill 40 of flow 3 with code SQ-1, whose code the grid shows in the BillCode column.
    clsOrder o;
    o.SetOrderType(9);
    o.Code = QStringLiteral("SQ-1");
    o.ID = 40;
    o.FlowID = 3;
    // The opinions are numbered 11 and 12. ShowAuthHistory appends them after the steps, and
    // AuthOpinionAtRow maps a grid row back to their index in this list.
    const QList<dlgOrder::AuthOpinion> opinions{{11, QStringLiteral("戊"), QStringLiteral("2024-05-04 10:00:00"), QStringLiteral("价格偏高")},
                                                {12, QStringLiteral("甲"), QStringLiteral("2024-05-05 10:00:00"), QStringLiteral("已议价")}};
    // The history layout, and a narrower one of the older kind (approver, time and a note named AuthCont).
    struct Layout {
        const char *name;
        QStringList keys;
    } layouts[] = {
        {"history", {"", "ID", "BillCode", "StepName", "AuthMan", "AuthTime", "AuthResult", "AuthNote", "AuthStatus"}},
        {"older", {"", "BillCode", "AuthMan", "AuthTime", "AuthCont"}},
    };
    for (const Layout &l : layouts) {
        SCOPED_TRACE(l.name);
        // One fixed header row and no data rows. Column 0 has an empty key and the other columns
        // are keyed by field name, so each load fills cells by key.
        lw::ui::FlexGrid g;
        g.setFixedRows(1);
        g.setRows(1);
        g.setCols(int(l.keys.size()));
        for (int c = 0; c < l.keys.size(); ++c)
            g.setColKey(c, l.keys[c]);
        // Joins columns 1 to the end of one grid row with '|', leaving out the unkeyed column 0.
        const auto row = [&g](int r) {
            QStringList cells;
            for (int c = 1; c < g.cols(); ++c)
                cells << g.textMatrix(r, c);
            return cells.join(QLatin1Char('|'));
        };
        ASSERT_TRUE(mdlJxc::LoadOrderAuth(g, 32, o));
        // Three rows: the header plus steps 2 and 5.
        ASSERT_EQ(g.rows(), 3);  // steps of this bill and flow only, by ID
        if (l.keys.contains(QStringLiteral("AuthNote"))) {
            // The ID cell of a step row stays empty, and a Null note and an empty status show as
            // empty cells.
            EXPECT_EQ(row(1), QStringLiteral("|SQ-1|发起申请|甲|2024-05-03 09:00:00|提交||"));
            EXPECT_EQ(row(2), QStringLiteral("|SQ-1|部门审批|乙|2024-05-02 09:00:00|通过|同意采购|审结"));
        } else {
            // The older layout shows the step's AuthNote under its AuthCont key, so step 5's 同意采购
            // appears there.
            EXPECT_EQ(row(1), QStringLiteral("SQ-1|甲|2024-05-03 09:00:00|"));
            EXPECT_EQ(row(2), QStringLiteral("SQ-1|乙|2024-05-02 09:00:00|同意采购"));
        }
        if (l.keys.contains(QStringLiteral("ID"))) {
            // Two opinion rows follow the two steps: 1 + 2 + 2 = 5.
            ASSERT_TRUE(mdlBillLines::ShowAuthHistory(g, 32, o, opinions));
            ASSERT_EQ(g.rows(), 5);
            // An opinion row shows its own number in the ID column, the step name 评审意见, no result
            // and no status.
            EXPECT_EQ(row(3), QStringLiteral("11|SQ-1|评审意见|戊|2024-05-04 10:00:00||价格偏高|"));
            // A rewrite finds the opinion by its number; a step row is no opinion.
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 4, opinions), 1);
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 1, opinions), -1);
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 0, opinions), -1);
            // A bill never stored shows no history at all.
            clsOrder fresh = o;
            fresh.ID = 0;
            // With ID 0 the grid keeps only its header row, even after it showed five rows.
            ASSERT_TRUE(mdlBillLines::ShowAuthHistory(g, 32, fresh, {}));
            EXPECT_EQ(g.rows(), 1);
        }
    }
}

namespace {

// Builds a header of the given type with a fixed date. Types 33, 42, 41 and 31 get their own
// caption and every other type gets 单据. The refusals checked later quote these captions, as in
// 销售出库单【XS-1】.
clsOrder storeBill(int type, const QString &code, const QString &in, const QString &out, int inOut)
{
    clsOrder o;
    o.SetOrderType(type);
    o.Code = code;
    o.OrderCaption = type == 33 ? QStringLiteral("采购退货单")
        : type == 42            ? QStringLiteral("销售退货单")
        : type == 41            ? QStringLiteral("销售出库单")
        : type == 31            ? QStringLiteral("采购收货单")
                                : QStringLiteral("单据");
    o.BillDate = QStringLiteral("2024-06-03");
    o.InCK = in;
    o.OutCK = out;
    o.InOutType = inOut;
    return o;
}

// The name 商品 plus the code gives G1 the name 商品G1, which the refusal text quotes as 商品【G1 商品G1】.
// Without a source code and type, the line names no bill.
mdlJxc::BillLine storeLine(const QString &code, double amount, double price, const QString &source = QString(),
                           int sourceType = 0)
{
    mdlJxc::BillLine l;
    l.Code = code;
    l.Name = QStringLiteral("商品") + code;
    l.Amount = amount;
    l.Price = price;
    l.SumP = amount * price;
    l.RelBillCode = source;
    l.RelOrderType = sourceType;
    return l;
}

} // namespace

void scenarioReturnsHoldToTheirSources(BillEnv &env)
{
    // Registers the return types 42 and 33 with their captions, code prefixes and date pattern, as
    // needed before a return of these types is generated.
    addOrderListRow(42, QStringLiteral("销售退货单"), QStringLiteral("XT"), QStringLiteral("yyyymmdd"), 1);
    addOrderListRow(33, QStringLiteral("采购退货单"), QStringLiteral("CT"), QStringLiteral("yyyymmdd"), -1);
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 5);
    const QString main = QStringLiteral("总仓");
    mdlJxc::BillError e;
    // Received 10 of each, delivered 4 of each.
    clsOrder receipt = storeBill(31, QStringLiteral("SH-1"), main, QString(), 1);
    QList<mdlJxc::BillLine> rl{storeLine(QStringLiteral("G1"), 10, 5), storeLine(QStringLiteral("G2"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(receipt, rl, true, &e)) << e.text.toStdString();
    clsOrder delivery = storeBill(41, QStringLiteral("XS-1"), QString(), main, -1);
    QList<mdlJxc::BillLine> dl{storeLine(QStringLiteral("G1"), 4, 9), storeLine(QStringLiteral("G2"), 4, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(delivery, dl, true, &e)) << e.text.toStdString();

    const auto stock = [&] {
        return env.rows(QStringLiteral("Select CLCode, Amount From JXC_CKCJB Where CKName = ? Order By CLCode"),
                        {main});
    };
    // A sales return (42) comes into the main warehouse and a purchase return (33) goes out of it.
    const auto returnBill = [&](int type, const QString &code) {
        return type == 42 ? storeBill(42, code, main, QString(), 1) : storeBill(33, code, QString(), main, -1);
    };
    // Each step saves in one way and either goes through or is refused with these words in its text.
    enum How { Typed, Edited, Generated, Voided };
    // Each step records whether it should be saved and which phrases a refusal must contain. The
    // steps share XS-1's return count, so the order matters.
    struct Step {
        const char *what;
        How how;
        int type;
        const char *code, *oldCode;
        QList<mdlJxc::BillLine> lines;
        bool saved;
        QStringList words;
    } steps[] = {
        // clang-format off
        {"a return of 1 against the delivery's line", Typed, 42, "XT-1", "", {storeLine("G1", 1, 9, "XS-1", 41)}, true, {}},
        {"generated after it: 4 more would make 5 of 4",
         Generated, 42, "", "", {storeLine("G1", 4, 9), storeLine("G2", 4, 9)}, false,
         {"XS-1", "G1", "原单数量 4", "以前已退 1", "本单退 4", "最多还可以退 3", "本次没有生成退货单"}},
        {"10 typed where 3 are left", Typed, 42, "XT-2", "", {storeLine("G1", 10, 9, "XS-1", 41)}, false,
         {"XT-2", "销售出库单【XS-1】", "商品【G1 商品G1】", "以前已退 1", "本单退 10", "最多还可以退 3"}},
        {"two lines of one goods together over what is left", Typed, 42, "XT-2", "",
         {storeLine("G1", 2, 9, "XS-1", 41), storeLine("G1", 2, 9, "XS-1", 41)}, false, {"本单退 4", "最多还可以退 3"}},
        {"the rest, the delivery named by the header only", Typed, 42, "XT-3", "XS-1", {storeLine("G1", 3, 9)}, true, {}},
        {"the first return changed to take one more", Edited, 42, "XT-1", "", {storeLine("G1", 2, 9, "XS-1", 41)}, false,
         {"XT-1", "以前已退 3", "本单退 2", "最多还可以退 1"}},
        {"the header's return voided frees its quantity", Voided, 42, "XT-3", "", {}, true, {}},
        {"so the first one may now take 4", Edited, 42, "XT-1", "", {storeLine("G1", 4, 9, "XS-1", 41)}, true, {}},
        {"other goods of the delivery are held apart", Typed, 42, "XT-4", "", {storeLine("G2", 4, 9, "XS-1", 41)}, true, {}},
        {"a purchase return against the receipt", Typed, 33, "CT-1", "", {storeLine("G1", 11, 5, "SH-1", 31)}, false,
         {"采购收货单【SH-1】", "原单数量 10", "本单退 11", "最多还可以退 10"}},
        {"a line naming no stored bill is saved", Typed, 42, "XT-5", "", {storeLine("G1", 1, 9, "GONE", 41)}, true, {}},
        // clang-format on
    };
    for (Step &s : steps) {
        SCOPED_TRACE(s.what);
        const QStringList stockBefore = stock();
        // A refused step must leave both warehouse stock and every bill's code and void flag as
        // they were.
        const QStringList billsBefore = env.rows(QStringLiteral("Select Code, FlagE From JXC_IOCK Order By ID"));
        e = {};
        bool ok = false;
        clsOrder bill = returnBill(s.type, QString::fromLatin1(s.code));
        // OldCode names the source in the header. Only XT-3 sets it, and its line has no source of
        // its own.
        bill.OldCode = QString::fromLatin1(s.oldCode);
        QList<mdlJxc::BillLine> lines = s.lines;
        switch (s.how) {
        case Typed:
            ok = mdlJxc::SaveGoodsBill(bill, lines, true, &e);
            break;
        case Edited:
            ok = mdlJxc::SaveGoodsBill(bill, lines, false, &e);
            break;
        // Generates from the delivery itself. Its lines name no source because generating supplies
        // it.
        case Generated: {
            mdlJxc::GeneratedBill g;
            ok = mdlJxc::GenerateRelOrder(delivery, 42, lines, QStringLiteral("2024-06-04"), g, &e, {});
            break;
        }
        case Voided:
            ok = mdlJxc::CancelOrder(bill, &e);
            break;
        }
        EXPECT_EQ(ok, s.saved) << e.text.toStdString();
        for (const QString &w : s.words)
            EXPECT_TRUE(e.text.contains(w)) << e.text.toStdString() << " lacks " << w.toStdString();
        if (!s.saved) {
            EXPECT_EQ(stock(), stockBefore);
            EXPECT_EQ(env.rows(QStringLiteral("Select Code, FlagE From JXC_IOCK Order By ID")), billsBefore);
        }
    }
    // G1: 10 in, 4 out, 4 back, 1 back against a bill that is none; G2: 4 back.
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("G1|11"), QStringLiteral("G2|10")}));
    // XT-1's 4 is the only quantity counted: the voided XT-3 no longer counts, and XT-5 names a
    // bill that does not exist.
    EXPECT_EQ(env.value(QStringLiteral("Select AmountExec From JXC_IOCKCJB Where BillCode = 'XS-1' And CLCode = 'G1'")),
              QStringLiteral("4"));

    // A return stored over its delivery without the store (an older set): its audit is refused, in its
    // window and in an approval alike, and it stays unaudited.
    const qint64 id = env.db()->NextId(QStringLiteral("JXC_IOCK"));
    ASSERT_TRUE(env.exec(
        QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, InOutType, InCK, CheckFlag, "
                       "FlagE) Values (?, 'XT-9', 42, '销售退货单', ?, 1, ?, 0, 0)"),
        {id, QDateTime(QDate(2024, 6, 5), QTime(0, 0)), main}));
    ASSERT_TRUE(env.exec(
        QStringLiteral(
            "Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, IOType, CKName, "
            "RelBillCode, RelOrderType, EditFlag) Values (?, 'XT-9', 1, 'G2', '商品G2', 1, 1, ?, 'XS-1', 41, 0)"),
        {env.db()->NextId(QStringLiteral("JXC_IOCKCJB")), main}));
    clsOrder stray = returnBill(42, QStringLiteral("XT-9"));
    std::shared_ptr<Recordset> rs;
    // Reads XT-9's stored header into stray before CheckFlag is set to 1, so that the edit below
    // audits the bill as stored.
    ASSERT_TRUE(mdlJxc::GetOrderInfo(stray, 42, rs, &e)) << e.text.toStdString();
    stray.CheckFlag = 1;
    e = {};
    // The audit is refused with the count: 1 returned here, 0 still returnable.
    EXPECT_FALSE(mdlJxc::SaveEditOrder(stray, &e));
    EXPECT_TRUE(e.text.contains(QStringLiteral("本单退 1"))) << e.text.toStdString();
    EXPECT_TRUE(e.text.contains(QStringLiteral("最多还可以退 0"))) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = 'XT-9'")), QStringLiteral("0"));
    // The approval's final step audits it in the decision's unit of work, which the refusal rolls back.
    QString why;
    {
        // The test opens the transaction in which an approval's decision runs, calls the final
        // step within it, and rolls it back as a refused decision would.
        DbTransaction decision(*env.db());
        ASSERT_TRUE(decision.ok());
        EXPECT_FALSE(mdlDoc::SaveAuthInfoOneAfter(42, QStringLiteral("JXC_IOCK"), int(id), &why));
        decision.rollback();
    }
    // The approval path's reason carries the same refusal as the window, naming the delivery and
    // the 0 left.
    EXPECT_TRUE(why.contains(QStringLiteral("销售出库单【XS-1】"))) << why.toStdString();
    EXPECT_TRUE(why.contains(QStringLiteral("最多还可以退 0"))) << why.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code = 'XT-9'")), QStringLiteral("0"));
}

// Stock value is checked to stay at 10×5 + 5×9 = 95 in every state, whether the transfer is saved,
// changed, voided or deleted.
void scenarioTransferMovesValue(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 5);
    const QString a = QStringLiteral("总仓"), b = QStringLiteral("分仓");
    mdlJxc::BillError e;
    // 10 in the main warehouse at 5 and 5 in the branch at 9: a value of 95 (other receipts move no cost).
    clsOrder inA = storeBill(35, QStringLiteral("QR-1"), a, QString(), 1);
    QList<mdlJxc::BillLine> la{storeLine(QStringLiteral("G1"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(inA, la, true, &e)) << e.text.toStdString();
    clsOrder inB = storeBill(35, QStringLiteral("QR-2"), b, QString(), 1);
    QList<mdlJxc::BillLine> lb{storeLine(QStringLiteral("G1"), 5, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(inB, lb, true, &e)) << e.text.toStdString();
    // Costs are set directly, because the receipts of type 35 post no cost.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_CKCJB Set CostPrice = 5 Where CKName = ?"), {a}));
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_CKCJB Set CostPrice = 9 Where CKName = ?"), {b}));

    // Reads a warehouse's G1 amount and cost, or -1 and -1 when it has no row.
    const auto row = [&](const QString &w) {
        auto rs = env.db()->OpenRsParams(
            QStringLiteral("Select Amount, CostPrice From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"), {w});
        std::pair<double, double> r{-1, -1};
        if (rs && !rs->IsEOF())
            r = {rs->Fields(0).Value().toDouble(), rs->Fields(1).Value().toDouble()};
        return r;
    };
    // The constructor takes the warehouse moved into first: t1 moves from the main warehouse to
    // the branch, and t2 from the branch back to the main warehouse.
    clsOrder t1 = storeBill(57, QStringLiteral("DB-1"), b, a, 0);
    clsOrder t2 = storeBill(57, QStringLiteral("DB-2"), a, b, 0);
    enum Do { Save, Change, Void, Delete };
    struct Step {
        const char *what;
        clsOrder *bill;
        Do act;
        double amount;
        double aAmount, aCost, bAmount, bCost;
    } steps[] = {
        {"5 from the main warehouse to the branch", &t1, Save, 5, 5, 5, 10, 7},
        {"changed to 2", &t1, Change, 2, 8, 5, 7, 55.0 / 7},
        {"voided: each warehouse as before", &t1, Void, 0, 10, 5, 5, 9},
        {"3 back from the branch at its cost", &t2, Save, 3, 13, 77.0 / 13, 2, 9},
        {"deleted: each warehouse as before", &t2, Delete, 0, 10, 5, 5, 9},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // The line's price of 1 plays no part in the expected costs: value moves at the sending
        // warehouse's cost.
        QList<mdlJxc::BillLine> l{storeLine(QStringLiteral("G1"), s.amount, 1)};
        e = {};
        bool ok = false;
        switch (s.act) {
        case Save:
            ok = mdlJxc::SaveGoodsBill(*s.bill, l, true, &e);
            break;
        case Change:
            ok = mdlJxc::SaveGoodsBill(*s.bill, l, false, &e);
            break;
        case Void:
            ok = mdlJxc::CancelOrder(*s.bill, &e);
            break;
        case Delete:
            ok = mdlJxc::DelOrder(*s.bill, &e);
            break;
        }
        ASSERT_TRUE(ok) << e.text.toStdString();
        // The server keeps a cost to four decimals: what it rounds away is all the value may differ by.
        const auto ra = row(a), rb = row(b);
        EXPECT_DOUBLE_EQ(ra.first, s.aAmount);
        EXPECT_NEAR(ra.second, s.aCost, 1e-3);
        EXPECT_DOUBLE_EQ(rb.first, s.bAmount);
        EXPECT_NEAR(rb.second, s.bCost, 1e-3);
        // Amount times cost summed over both warehouses stays 95 to within 0.01.
        EXPECT_NEAR(ra.first * ra.second + rb.first * rb.second, 95, 1e-2);
    }
}

// Compares a return saved by hand, with lines naming its source, to the same return made by
// GenerateRelOrder. The source's open quantities, used-up flag and returned money, together with
// the return's source columns, must come out the same. Voiding or deleting the generated return
// must restore the source, even after its lines lose the source type.
void scenarioGeneratedReturnsCountOnTheirSource(BillEnv &env)
{
    addOrderListRow(42, QStringLiteral("销售退货单"), QStringLiteral("XT"), QStringLiteral("yyyymmdd"), 1);
    addOrderListRow(33, QStringLiteral("采购退货单"), QStringLiteral("CT"), QStringLiteral("yyyymmdd"), -1);
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 5);
    const QString main = QStringLiteral("总仓");
    mdlJxc::BillError e;
    clsOrder receipt = storeBill(31, QStringLiteral("SH-1"), main, QString(), 1);
    QList<mdlJxc::BillLine> rl{storeLine(QStringLiteral("G1"), 10, 5), storeLine(QStringLiteral("G2"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(receipt, rl, true, &e)) << e.text.toStdString();
    clsOrder delivery = storeBill(41, QStringLiteral("XS-1"), QString(), main, -1);
    QList<mdlJxc::BillLine> dl{storeLine(QStringLiteral("G1"), 4, 9), storeLine(QStringLiteral("G2"), 4, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(delivery, dl, true, &e)) << e.text.toStdString();

    // What the source shows of its returns: per goods what is left to return (the picker's rule), whether it
    // is used up, the returned money, and what the return's lines name as their source.
    const auto state = [&](const clsOrder &source, const QString &returnCode) {
        QStringList s = env.rows(
            QStringLiteral("Select CLCode, Amount - AmountExec From JXC_IOCKCJB Where BillCode = ? "
                           "Order By CLCode"),
            {source.Code});
        s << env.rows(QStringLiteral("Select FlagF, YTMoney From JXC_IOCK Where Code = ?"), {source.Code});
        s << env.rows(QStringLiteral("Select CLCode, RelBillCode, RelOrderType From JXC_IOCKCJB Where BillCode = ? "
                                     "Order By CLCode"),
                      {returnCode});
        return s;
    };
    struct Kind {
        const char *what;
        clsOrder *source;
        int type;
        const char *handCode;
    } kinds[] = {{"sales return over a delivery", &delivery, 42, "XT-H"},
                 {"purchase return over a receipt", &receipt, 33, "CT-H"}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        const clsOrder &source = *k.source;
        const QString hand = QString::fromLatin1(k.handCode);
        const auto returnLines = [&] {
            return QList<mdlJxc::BillLine>{storeLine(QStringLiteral("G1"), 1, 9, source.Code, source.OrderType()),
                                           storeLine(QStringLiteral("G2"), 4, 9, source.Code, source.OrderType())};
        };
        // The return's code does not exist yet at this point, so untouched holds the source's rows
        // and nothing else.
        const QStringList untouched = state(source, hand);
        // A return taken from the source by hand: its lines name the source and its type.
        clsOrder byHand = k.type == 42 ? storeBill(42, hand, main, QString(), 1)
                                       : storeBill(33, hand, QString(), main, -1);
        QList<mdlJxc::BillLine> hl = returnLines();
        ASSERT_TRUE(mdlJxc::SaveGoodsBill(byHand, hl, true, &e)) << e.text.toStdString();
        QStringList expected = state(source, hand);
        // A hand-made return of 1 G1 and 4 G2 must change what the source shows. Deleting it must
        // bring the source back exactly.
        ASSERT_NE(expected, untouched);
        ASSERT_TRUE(mdlJxc::DelOrder(byHand, &e)) << e.text.toStdString();
        ASSERT_EQ(state(source, hand), untouched);

        // The same return generated from the source leaves it the same, and its void, its delete and the
        // delete of one stored before its lines named the source's type give it all back.
        enum Undo { Void, Delete, DeleteUntyped };
        for (const Undo undo : {Void, Delete, DeleteUntyped}) {
            SCOPED_TRACE(undo == Void ? "void" : undo == Delete ? "delete" : "delete of an untyped one");
            QList<mdlJxc::BillLine> gl = returnLines();
            // Generating has to fill in the source code and type itself. The lines arrive with
            // neither.
            for (mdlJxc::BillLine &l : gl) {
                l.RelBillCode.clear();
                l.RelOrderType = 0;
            }
            mdlJxc::GeneratedBill g;
            e = {};
            ASSERT_TRUE(mdlJxc::GenerateRelOrder(source, k.type, gl, QStringLiteral("2024-06-04"), g, &e, {}))
                << e.text.toStdString();
            ASSERT_TRUE(g.bill);
            const QString code = g.bill->Code;
            // The generated return is expected to name the source and its type the way the
            // hand-made one did, and to leave the same counts on the source.
            EXPECT_EQ(state(source, code), expected);
            clsOrder made = *g.bill;
            if (undo == DeleteUntyped) {
                // Clears the source type on the stored lines to stand for a return saved before
                // lines carried it. The delete must still find the source through the code alone.
                ASSERT_TRUE(
                    env.exec(QStringLiteral("Update JXC_IOCKCJB Set RelOrderType = 0 Where BillCode = ?"), {code}));
            }
            e = {};
            ASSERT_TRUE(undo == Void ? mdlJxc::CancelOrder(made, &e) : mdlJxc::DelOrder(made, &e))
                << e.text.toStdString();
            // A voided return keeps its lines; the source no longer counts them.
            EXPECT_EQ(state(source, code).mid(0, untouched.size()), untouched);
        }
    }
}

// Checks the same transfer moves when one warehouse's row holds G1 at a cost of 0. The total
// value, 10×0 + 5×9 = 45, must stay exact in every state.
void scenarioTransferFromARowWithoutCost(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 7);
    const QString a = QStringLiteral("总仓"), b = QStringLiteral("分仓");
    mdlJxc::BillError e;
    // 10 in the main warehouse that came in at no cost, 5 in the branch at 9: a value of 45.
    clsOrder inA = storeBill(35, QStringLiteral("QR-1"), a, QString(), 1);
    QList<mdlJxc::BillLine> la{storeLine(QStringLiteral("G1"), 10, 0)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(inA, la, true, &e)) << e.text.toStdString();
    clsOrder inB = storeBill(35, QStringLiteral("QR-2"), b, QString(), 1);
    QList<mdlJxc::BillLine> lb{storeLine(QStringLiteral("G1"), 5, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(inB, lb, true, &e)) << e.text.toStdString();
    // The cost is forced to 0, so the main warehouse's row has no cost even though the goods' own
    // cost is 7.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_CKCJB Set CostPrice = 0 Where CKName = ?"), {a}));
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_CKCJB Set CostPrice = 9 Where CKName = ?"), {b}));

    const auto row = [&](const QString &w) {
        auto rs = env.db()->OpenRsParams(
            QStringLiteral("Select Amount, CostPrice From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"), {w});
        std::pair<double, double> r{-1, -1};
        if (rs && !rs->IsEOF())
            r = {rs->Fields(0).Value().toDouble(), rs->Fields(1).Value().toDouble()};
        return r;
    };
    // Each line comes with the goods' own cost of 7, which no warehouse holds the goods at.
    clsOrder t1 = storeBill(57, QStringLiteral("DB-1"), b, a, 0);
    clsOrder t2 = storeBill(57, QStringLiteral("DB-2"), a, b, 0);
    enum Do { Save, Change, Void, Delete };
    struct Step {
        const char *what;
        clsOrder *bill;
        Do act;
        double amount;
        double aAmount, aCost, bAmount, bCost;
    } steps[] = {
        {"5 from the row without cost go at none", &t1, Save, 5, 5, 0, 10, 4.5},
        {"changed to 4", &t1, Change, 4, 6, 0, 9, 5},
        {"deleted: each warehouse as before", &t1, Delete, 0, 10, 0, 5, 9},
        {"5 into the row without cost bring the branch's cost", &t2, Save, 5, 15, 3, 0, 9},
        {"voided: each warehouse as before", &t2, Void, 0, 10, 0, 5, 9},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        QList<mdlJxc::BillLine> l{storeLine(QStringLiteral("G1"), s.amount, 7)};
        // The line's own cost of 7 is expected to be ignored. No expected cost or value uses it.
        l.first().CostPrice = 7;
        e = {};
        bool ok = false;
        switch (s.act) {
        case Save:
            ok = mdlJxc::SaveGoodsBill(*s.bill, l, true, &e);
            break;
        case Change:
            ok = mdlJxc::SaveGoodsBill(*s.bill, l, false, &e);
            break;
        case Void:
            ok = mdlJxc::CancelOrder(*s.bill, &e);
            break;
        case Delete:
            ok = mdlJxc::DelOrder(*s.bill, &e);
            break;
        }
        ASSERT_TRUE(ok) << e.text.toStdString();
        const auto ra = row(a), rb = row(b);
        EXPECT_DOUBLE_EQ(ra.first, s.aAmount);
        // These costs are exact at four decimals (4.5, 5, 3), so a tight tolerance holds on either
        // engine.
        EXPECT_NEAR(ra.second, s.aCost, 1e-9);
        EXPECT_DOUBLE_EQ(rb.first, s.bAmount);
        EXPECT_NEAR(rb.second, s.bCost, 1e-9);
        // A move from the row without cost must never drive that row's cost below 0.
        EXPECT_GE(ra.second, 0);
        EXPECT_NEAR(ra.first * ra.second + rb.first * rb.second, 45, 1e-9);
    }
}

void scenarioHeaderNamedReturnsCountOnTheirSource(BillEnv &env)
{
    addOrderListRow(42, QStringLiteral("销售退货单"), QStringLiteral("XT"), QStringLiteral("yyyymmdd"), 1);
    addOrderListRow(33, QStringLiteral("采购退货单"), QStringLiteral("CT"), QStringLiteral("yyyymmdd"), -1);
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 5);
    const QString main = QStringLiteral("总仓");
    mdlJxc::BillError e;
    clsOrder receipt = storeBill(31, QStringLiteral("SH-1"), main, QString(), 1);
    QList<mdlJxc::BillLine> rl{storeLine(QStringLiteral("G1"), 10, 5), storeLine(QStringLiteral("G2"), 10, 5)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(receipt, rl, true, &e)) << e.text.toStdString();
    clsOrder delivery = storeBill(41, QStringLiteral("XS-1"), QString(), main, -1);
    QList<mdlJxc::BillLine> dl{storeLine(QStringLiteral("G1"), 4, 9), storeLine(QStringLiteral("G2"), 4, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(delivery, dl, true, &e)) << e.text.toStdString();
    // A second delivery the header is changed to name.
    clsOrder other = storeBill(41, QStringLiteral("XS-2"), QString(), main, -1);
    QList<mdlJxc::BillLine> ol{storeLine(QStringLiteral("G1"), 2, 9)};
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(other, ol, true, &e)) << e.text.toStdString();

    // What a source shows of its returns: per goods what is left to return (the picker's rule), whether it is
    // used up, the returned money, and whether its change or delete is refused for a bill that refers to it.
    const auto state = [&](const QString &source) {
        QStringList s = env.rows(
            QStringLiteral("Select CLCode, Amount - AmountExec From JXC_IOCKCJB Where BillCode = ? Order By CLCode"),
            {source});
        s << env.rows(QStringLiteral("Select FlagF, YTMoney From JXC_IOCK Where Code = ?"), {source});
        clsOrder probe;
        probe.Code = source;
        QString text;
        s << (mdlJxc::IsHasYY(probe, text) ? QStringLiteral("referred") : QStringLiteral("free"));
        return s;
    };
    // Only the sales return has a second source. The purchase return skips the header-turn step.
    struct Kind {
        const char *what;
        QString source, second;
        int type;
    } kinds[] = {{"sales return over a delivery", delivery.Code, other.Code, 42},
                 {"purchase return over a receipt", receipt.Code, QString(), 33}};
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        // The state of the source, followed by the second source's state when there is one.
        const auto both = [&] { return k.second.isEmpty() ? state(k.source) : state(k.source) + state(k.second); };
        const QStringList untouched = both();
        // One life of a return: saved, changed, its header turned to another source, voided; another saved and
        // deleted. The lines name the source, or only the header names it; the source shows the same after each.
        const auto life = [&](bool headerOnly, const QString &prefix) {
            QList<QStringList> seen;
            const auto bill = [&](const QString &code, const QString &source) {
                clsOrder b = k.type == 42 ? storeBill(42, code, main, QString(), 1)
                                          : storeBill(33, code, QString(), main, -1);
                b.OldCode = source;
                return b;
            };
            // With headerOnly the lines carry no source, and only the header's OldCode names it.
            // Otherwise each line names the source with type 41 or 31.
            const auto lines = [&](double g1, double g2, const QString &source) {
                const QString named = headerOnly ? QString() : source;
                const int type = headerOnly ? 0 : k.type == 42 ? 41 : 31;
                return QList<mdlJxc::BillLine>{storeLine(QStringLiteral("G1"), g1, 9, named, type),
                                               storeLine(QStringLiteral("G2"), g2, 9, named, type)};
            };
            const auto look = [&] { seen << both(); };
            // A return of 1 G1 and 4 G2, then changed to 3 and 2. Each is within XS-1's 4 each and
            // the receipt's 10 each.
            clsOrder r = bill(prefix + QStringLiteral("-1"), k.source);
            QList<mdlJxc::BillLine> l = lines(1, 4, k.source);
            EXPECT_TRUE(mdlJxc::SaveGoodsBill(r, l, true, &e)) << e.text.toStdString();
            look();
            l = lines(3, 2, k.source);
            EXPECT_TRUE(mdlJxc::SaveGoodsBill(r, l, false, &e)) << e.text.toStdString();
            look();
            if (!k.second.isEmpty()) {
                clsOrder moved = bill(r.Code, k.second);
                // The turned return keeps a single G1 line of 2, within XS-2's 2 of G1.
                l = {storeLine(QStringLiteral("G1"), 2, 9, headerOnly ? QString() : k.second, headerOnly ? 0 : 41)};
                EXPECT_TRUE(mdlJxc::SaveGoodsBill(moved, l, false, &e)) << e.text.toStdString();
                look();
                r = moved;
            }
            EXPECT_TRUE(mdlJxc::CancelOrder(r, &e)) << e.text.toStdString();
            look();
            // The voided one deleted, nothing refers to the sources any more.
            EXPECT_TRUE(mdlJxc::DelOrder(r, &e)) << e.text.toStdString();
            clsOrder d = bill(prefix + QStringLiteral("-2"), k.source);
            l = lines(4, 4, k.source);
            EXPECT_TRUE(mdlJxc::SaveGoodsBill(d, l, true, &e)) << e.text.toStdString();
            look();
            EXPECT_TRUE(mdlJxc::DelOrder(d, &e)) << e.text.toStdString();
            look();
            return seen;
        };
        const QString prefix = k.type == 42 ? QStringLiteral("XT") : QStringLiteral("CT");
        // Distinct prefixes keep the codes of the two lives apart: XTL-1 and XTH-1, for example.
        const QList<QStringList> byLines = life(false, prefix + QStringLiteral("L"));
        ASSERT_FALSE(byLines.isEmpty());
        // After the first save the source differs, and after the last delete it equals untouched
        // again.
        EXPECT_NE(byLines.first(), untouched);
        EXPECT_EQ(byLines.last(), untouched);
        // A return named by its header alone must leave exactly the same trail of states as one
        // whose lines name the source.
        EXPECT_EQ(life(true, prefix + QStringLiteral("H")), byLines);
    }
}

void scenarioBillsNameListedWarehouses(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 5);
    // The exact refusal, built from the field label and the name. A transfer uses 调入仓库 or 调出仓库 to
    // show which side is wrong, and every other case uses 仓库.
    const auto refusal = [](const char *field, const char *name) {
        return QStringLiteral(
                   "【%1】“%2”不在仓库列表中，单据没有保存：请从列表中选择仓库，或先把它加入仓库列表后再保存！")
            .arg(QString::fromUtf8(field), QString::fromUtf8(name));
    };
    // 主仓库 and 配件仓库 are expected to pass, as listed names. 所有 is refused although it is the root of
    // every warehouse.
    struct Case {
        const char *what;
        int type;
        const char *in;
        const char *out;
        int inOut;
        QString refusal; // empty: stored
    } cases[] = {
        {"a receipt into a listed warehouse", 35, "主仓库", "", 1, {}},
        {"a receipt into a typed name", 35, "不存在", "", 1, refusal("仓库", "不存在")},
        {"a receipt into the root of every warehouse", 35, "所有", "", 1, refusal("仓库", "所有")},
        {"an issue from a typed name", 35, "", "不存在", -1, refusal("仓库", "不存在")},
        {"a stock count of a typed name", 54, "不存在", "", 0, refusal("仓库", "不存在")},
        {"a transfer into a typed name", 57, "不存在", "主仓库", 0, refusal("调入仓库", "不存在")},
        {"a transfer out of a typed name", 57, "主仓库", "不存在", 0, refusal("调出仓库", "不存在")},
        {"a transfer between listed warehouses", 57, "配件仓库", "主仓库", 0, {}},
    };
    // Numbers the bills CK-1 to CK-8 in case order, so CK-1 is the stored receipt into 主仓库 that is
    // reused below.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clsOrder o = storeBill(c.type, QStringLiteral("CK-%1").arg(++n), QString::fromUtf8(c.in),
                               QString::fromUtf8(c.out), c.inOut);
        QList<mdlJxc::BillLine> lines{storeLine(QStringLiteral("G1"), 2, 5)};
        mdlJxc::BillError e;
        // A refused bill must return false, give the exact text and leave no JXC_IOCK row. A
        // stored one must return true with an empty text.
        EXPECT_EQ(mdlJxc::SaveGoodsBill(o, lines, true, &e), c.refusal.isEmpty()) << e.text.toStdString();
        EXPECT_EQ(e.text, c.refusal);
        const QString stored = c.refusal.isEmpty() ? QStringLiteral("1") : QStringLiteral("0");
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {o.Code}), stored);
    }
    // No stock row was created for a refused name.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName In ('不存在', '所有')")),
              QStringLiteral("0"));

    // A generated bill holds to the list as well: a requisition out of a typed warehouse is not made.
    clsOrder source = storeBill(6003, QStringLiteral("WX-1"), QStringLiteral("不存在"), QStringLiteral("不存在"), 0);
    mdlJxc::GeneratedBill generated;
    mdlJxc::BillError e;
    EXPECT_FALSE(
        mdlJxc::GenerateRelOrder(source, 51, {storeLine(QStringLiteral("G1"), 1, 5)}, source.BillDate, generated, &e));
    EXPECT_TRUE(e.text.contains(refusal("仓库", "不存在"))) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OutCK = '不存在' Or InCK = '不存在'")),
              QStringLiteral("0"));

    // A bill stored naming a warehouse that is in no list stays editable while it keeps it; another such name
    // is refused.
    ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set InCK = '旧仓' Where Code = 'CK-1'")));
    clsOrder kept = storeBill(35, QStringLiteral("CK-1"), QStringLiteral("旧仓"), QString(), 1);
    kept.Remark = QStringLiteral("changed");
    e = {};
    EXPECT_TRUE(mdlJxc::SaveEditOrder(kept, &e)) << e.text.toStdString();
    kept.InCK = QStringLiteral("另一仓");
    e = {};
    EXPECT_FALSE(mdlJxc::SaveEditOrder(kept, &e));
    EXPECT_EQ(e.text, refusal("仓库", "另一仓"));
    EXPECT_EQ(env.rows(QStringLiteral("Select InCK, Remark From JXC_IOCK Where Code = 'CK-1'")),
              QStringList{QStringLiteral("旧仓|changed")});
}

} // namespace lwtest
