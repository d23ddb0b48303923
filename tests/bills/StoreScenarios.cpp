#include "StoreScenarios.h"

#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/lines/AuthHistory.h"
#include "bills/mdlJxcGuards.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <gtest/gtest.h>

#include <functional>

namespace lwtest {

namespace {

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
    ASSERT_TRUE(env.exec(QStringLiteral("Drop Index ux_JXC_CKCJB_CKName_CLCode")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount, GG) Values "
                                        "(11, ?, 'G1', 99, 100, 1, Null), (12, ?, 'G1', 98, 200, 2, '0'), "
                                        "(13, ?, 'G2', 77, 30, 3, '0')"),
                         {main, main, main}));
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
    clsOrder failing = receipt;
    failing.Code = QStringLiteral("RK-2");
    failing.ID = 0;
    QList<mdlJxc::BillLine> bad{stockLine(QStringLiteral("G1"), 10, QStringLiteral("个")),
                                stockLine(QStringLiteral("G-FAIL"), 1, QStringLiteral("个"))};
    e = {};
    EXPECT_FALSE(mdlJxc::SaveGoodsBill(failing, bad, true, &e));
    env.clearFailures();
    EXPECT_EQ(row("G1"), QStringList{QStringLiteral("11|29|100|1|1")});
    // A void takes the bill's quantities out again.
    e = {};
    ASSERT_TRUE(mdlJxc::CancelOrder(receipt, &e)) << e.text.toStdString();
    EXPECT_EQ(row("G1"), QStringList{QStringLiteral("11|0|100|1|1")});
    EXPECT_EQ(row("G2"), QStringList{QStringLiteral("13|0|30|3|1")});
}

void scenarioMemberTotalsFollowBills(BillEnv &env)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (7, 'M7', '甲'), (8, 'M8', '乙')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 1000, 0), (2, 8, 500, 0)")));
    const QString card = QStringLiteral("储值卡扣除");
    const auto totals = [&env](int id) {
        return env.rows(QStringLiteral("Select TotalJE, TotalXF, TotalXFCZK From Member Where ID = ?"), {id}).join(QString());
    };
    const auto number = [](double v) { return QString::number(v, 'g', 15); };
    // The cards start out of step with their rows: every step must recompute them.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Member Set TotalJE = 1, TotalXF = 1, TotalXFCZK = 1")));
    clsOrder sale = memberSale(QStringLiteral("XS-M1"), 7, 300, card);
    mdlJxc::BillError e;
    struct Step {
        const char *what;
        std::function<bool()> run;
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
             env.exec(QStringLiteral("Update Member Set TotalXF = 1 Where ID = 7"));
             clsOrder other = memberSale(QStringLiteral("XS-K"), 7, 80, card);
             other.CustomerCode = QStringLiteral("K01");
             return mdlJxc::SaveNewOrder(other, &e);
         },
         1000, 1, 0, 500, 0, 0},
        {"that bill and the cash sale deleted",
         [&] {
             clsOrder other = memberSale(QStringLiteral("XS-K"), 7, 80, card);
             other.CustomerCode = QStringLiteral("K01");
             clsOrder cash = memberSale(QStringLiteral("XS-M2"), 7, 50, QStringLiteral("现金"));
             return mdlJxc::DelOrder(other, &e) && mdlJxc::DelOrder(cash, &e);
         },
         1000, 0, 0, 500, 0, 0},
    };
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
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = 'XS-M3'")), QStringLiteral("0"));
    EXPECT_EQ(totals(7), QStringLiteral("1000|0|0"));
}

void scenarioApprovalHistory(BillEnv &env)
{
    ASSERT_TRUE(env.exec(QStringLiteral(
        "Insert Into OA_AuthStep (ID, DBID, FlowID, ObjID, StepName, AuthMan, AuthTime, AuthResult, AuthNote, AuthStatus) Values "
        "(5, 32, 3, 40, '部门审批', '乙', '2024-05-02 09:00:00', '通过', '同意采购', '审结'), "
        "(2, 32, 3, 40, '发起申请', '甲', '2024-05-03 09:00:00', '提交', Null, ''), "
        "(3, 32, 3, 41, '发起申请', '丙', Null, Null, Null, ''), "
        "(4, 32, 9, 40, '发起申请', '丁', Null, Null, Null, '')")));
    clsOrder o;
    o.SetOrderType(9);
    o.Code = QStringLiteral("SQ-1");
    o.ID = 40;
    o.FlowID = 3;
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
        lw::ui::FlexGrid g;
        g.setFixedRows(1);
        g.setRows(1);
        g.setCols(int(l.keys.size()));
        for (int c = 0; c < l.keys.size(); ++c)
            g.setColKey(c, l.keys[c]);
        const auto row = [&g](int r) {
            QStringList cells;
            for (int c = 1; c < g.cols(); ++c)
                cells << g.textMatrix(r, c);
            return cells.join(QLatin1Char('|'));
        };
        ASSERT_TRUE(mdlJxc::LoadOrderAuth(g, 32, o));
        ASSERT_EQ(g.rows(), 3);  // steps of this bill and flow only, by ID
        if (l.keys.contains(QStringLiteral("AuthNote"))) {
            EXPECT_EQ(row(1), QStringLiteral("|SQ-1|发起申请|甲|2024-05-03 09:00:00|提交||"));
            EXPECT_EQ(row(2), QStringLiteral("|SQ-1|部门审批|乙|2024-05-02 09:00:00|通过|同意采购|审结"));
        } else {
            EXPECT_EQ(row(1), QStringLiteral("SQ-1|甲|2024-05-03 09:00:00|"));
            EXPECT_EQ(row(2), QStringLiteral("SQ-1|乙|2024-05-02 09:00:00|同意采购"));
        }
        if (l.keys.contains(QStringLiteral("ID"))) {
            ASSERT_TRUE(mdlBillLines::ShowAuthHistory(g, 32, o, opinions));
            ASSERT_EQ(g.rows(), 5);
            EXPECT_EQ(row(3), QStringLiteral("11|SQ-1|评审意见|戊|2024-05-04 10:00:00||价格偏高|"));
            // A rewrite finds the opinion by its number; a step row is no opinion.
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 4, opinions), 1);
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 1, opinions), -1);
            EXPECT_EQ(mdlBillLines::AuthOpinionAtRow(g, 0, opinions), -1);
            // A bill never stored shows no history at all.
            clsOrder fresh = o;
            fresh.ID = 0;
            ASSERT_TRUE(mdlBillLines::ShowAuthHistory(g, 32, fresh, {}));
            EXPECT_EQ(g.rows(), 1);
        }
    }
}

} // namespace lwtest
