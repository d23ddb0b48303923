/*
 * Scenario functions, each given a prepared BillEnv, drive the bill store through header saves,
 * code numbering, full receipt cycles, injected failures, odd lines, batch-code numbering, money,
 * returns and printing, and check the tables with gtest expectations after each step. Helpers in
 * the anonymous namespace build a line, a header and a total, and one dumps every table a bill
 * operation touches so a failed operation can be compared with the state before it. Each scenario
 * first adds the definition rows, goods and partners it needs. Some change globals: gAutoLog is
 * set back, but gCurUserDeptCode stays cleared.
 */
#include "BillScenarios.h"

#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/clsFee.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlJxcGuards.h"
#include "bills/mdlJxcPrint.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "users/mdlJxcLog.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDate>

#include <gtest/gtest.h>

namespace lwtest {

namespace {

// Builds one bill line with a generated name; rel and relType mark the bill it came from, and
// batch goes into PiHao.
mdlJxc::BillLine scenarioLine(const QString &code, double amount, double price, const QString &rel = QString(),
                              int relType = 0, const QString &batch = QString())
{
    mdlJxc::BillLine l;
    l.Code = code;
    l.Name = QStringLiteral("商品") + code;
    l.Amount = amount;
    l.Price = price;
    // SumP is kept consistent with amount times price, so tests that compare totals see the same
    // figure the line carries.
    l.SumP = amount * price;
    l.RelBillCode = rel;
    l.RelOrderType = relType;
    l.PiHao = batch;
    return l;
}

// Builds a header for supplier V01 and the main warehouse; only type 1 gets the order caption, and
// every other type gets the receipt caption unless the caller overwrites it, as the payment bill
// does.
clsOrder scenarioOrder(int type, const QString &code, const QString &date, int inOut = 1)
{
    clsOrder o;
    o.SetOrderType(type);
    o.Code = code;
    o.BillDate = date;
    o.InOutType = inOut;
    o.OrderCaption = type == 1 ? QStringLiteral("采购订单") : QStringLiteral("采购收货单");
    o.CustomerCode = QStringLiteral("V01");
    o.Vender = QStringLiteral("供应商甲");
    o.InCK = QStringLiteral("总仓");
    return o;
}

// Sums amount times price, so it ignores each line's SumP; callers set TotalPrice from it before
// saving.
double scenarioTotal(const QList<mdlJxc::BillLine> &lines)
{
    double t = 0;
    for (const auto &l : lines)
        t += l.Amount * l.Price;
    return t;
}

// Everything a bill operation may touch, as text, to compare before and after a failed operation.
QStringList scenarioSnapshot(BillEnv &env)
{
    // Each query has a fixed order, so two snapshots compare equal only when no row in these
    // tables changed, appeared or vanished.
    QStringList s;
    s << env.rows(QStringLiteral("Select Code, OrderType, FlagE, FlagF, TotalPrice, Remark From JXC_IOCK Order By Code"));
    s << env.rows(QStringLiteral("Select Code, FlagF From JXC_Order Order By Code"));
    s << env.rows(QStringLiteral("Select BillCode, OrderNo, CLCode, Amount, IOType, CKName, EditFlag, ID From JXC_IOCKCJB "
                                 "Order By BillCode, OrderNo"));
    s << env.rows(QStringLiteral("Select BillCode, CLCode, AmountExec From JXC_OrderCJB Order By BillCode, OrderNo"));
    s << env.rows(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB Order By CKName, CLCode"));
    s << env.rows(QStringLiteral("Select CKName, CLCode, PiHao, Amount From JXC_CKCJBPH Order By CKName, CLCode, PiHao"));
    s << env.rows(QStringLiteral("Select Code, CostPrice From Pub_CJB Order By Code"));
    s << env.rows(QStringLiteral("Select Code, TotalJE, TotalYSFMoney, TotalWSFMoney From Pub_Vender Order By Code"));
    // The log is included so that a failed operation that still wrote a log row also shows up as a
    // difference.
    s << env.rows(QStringLiteral("Select BillCode, Action, FlagO From Sys_Log Order By ID"));
    return s;
}

} // namespace

void scenarioHeaderStore(BillEnv &env)
{
    // Type 31 gets its code pattern here; type 20 has no tables and type 41 has no definition row,
    // which the refusals below rely on.
    addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    mdlJxc::BillError e;
    {
        SCOPED_TRACE("blank code and a type without tables");
        // A code of spaces only counts as blank and must be refused with a message.
        clsOrder blank = scenarioOrder(31, QStringLiteral("   "), QStringLiteral("2024-05-15"));
        EXPECT_FALSE(mdlJxc::SaveNewOrder(blank, &e));
        EXPECT_FALSE(e.text.isEmpty());
        clsOrder none = scenarioOrder(20, QStringLiteral("N1"), QStringLiteral("2024-05-15"));
        e = {};
        EXPECT_FALSE(mdlJxc::SaveNewOrder(none, &e));
        // The message for a type without tables is expected to name the type number.
        EXPECT_TRUE(e.text.contains(QStringLiteral("20")));
        // Neither refused save may leave a log row with FlagO 1.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log Where FlagO = 1")), QStringLiteral("0"));
    }
    // The quote and hash in the code and remark check that both pass through the statements
    // unchanged.
    clsOrder o = scenarioOrder(31, QStringLiteral("SH'#1"), QStringLiteral("2024-05-15 10:00:00"));
    o.TotalPrice = 100;
    o.Remark = QStringLiteral("it's #1");
    ASSERT_TRUE(mdlJxc::SaveNewOrder(o, &e)) << e.text.toStdString();
    EXPECT_GT(o.ID, 0);
    EXPECT_EQ(o.Code, QStringLiteral("SH'#1"));
    EXPECT_TRUE(mdlJxc::IsExistOrder(o));
    clsOrder other = o;
    // Types 31 and 33 share the JXC_IOCK header table, so the same code is found under either
    // type; type 1 lives in another table and is not.
    other.SetOrderType(33);  // same header table
    EXPECT_TRUE(mdlJxc::IsExistOrder(other));
    other.SetOrderType(1);
    EXPECT_FALSE(mdlJxc::IsExistOrder(other));
    clsOrder empty;
    // A default header with no code or type is never reported as existing.
    EXPECT_FALSE(mdlJxc::IsExistOrder(empty));

    {
        SCOPED_TRACE("load by type and code");
        clsOrder back;
        back.Code = o.Code;
        std::shared_ptr<Recordset> rs;
        // The lookup fills back by type and code, and it also hands back the open recordset
        // positioned on the row.
        ASSERT_TRUE(mdlJxc::GetOrderInfo(back, 31, rs));
        EXPECT_EQ(back.ID, o.ID);
        EXPECT_EQ(back.Remark, QStringLiteral("it's #1"));
        EXPECT_DOUBLE_EQ(back.TotalPrice, 100);
        EXPECT_TRUE(rs && !rs->IsEOF());
        EXPECT_FALSE(mdlJxc::GetOrderInfo(back, 33, rs));  // the code exists only as type 31
    }
    {
        SCOPED_TRACE("edit");
        o.Remark = QStringLiteral("changed");
        ASSERT_TRUE(mdlJxc::SaveEditOrder(o, &e)) << e.text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Remark From JXC_IOCK Where Code = ?"), {o.Code}), QStringLiteral("changed"));
        // Editing a bill that was never saved must fail rather than insert it.
        clsOrder missing = scenarioOrder(31, QStringLiteral("NOPE"), QString());
        e = {};
        EXPECT_FALSE(mdlJxc::SaveEditOrder(missing, &e));
        EXPECT_FALSE(e.text.isEmpty());
    }
    {
        SCOPED_TRACE("a code another bill took meanwhile gets the next free code of the type's pattern");
        const QString first = mdlSystem::GetOrderCode(31, QStringLiteral("SH"), QStringLiteral("yyyymmdd"), QStringLiteral("2024-05-16"));
        // The first code of a day under the SH pattern; the digits after the date are the ones the
        // expected string shows.
        EXPECT_EQ(first, QStringLiteral("SH202405160301"));
        clsOrder a = scenarioOrder(31, first, QStringLiteral("2024-05-16"));
        clsOrder b = scenarioOrder(31, first, QStringLiteral("2024-05-16"));
        ASSERT_TRUE(mdlJxc::SaveNewOrder(a, &e)) << e.text.toStdString();
        // b carries the code a already took, so the save is expected to move it to the next free
        // code of the pattern, 0302, rather than fail or duplicate.
        ASSERT_TRUE(mdlJxc::SaveNewOrder(b, &e)) << e.text.toStdString();
        EXPECT_EQ(b.Code, QStringLiteral("SH202405160302"));
        EXPECT_NE(a.ID, b.ID);
        // Without a definition row there is no pattern to take a new code from: a clear refusal.
        clsOrder c = scenarioOrder(41, first, QStringLiteral("2024-05-16"), -1);
        e = {};
        EXPECT_FALSE(mdlJxc::SaveNewOrder(c, &e));
        EXPECT_EQ(e.category, DbError::Category::Constraint);
    }
    {
        SCOPED_TRACE("log rows and their flags; with the log off nothing is written");
        // The expected log is exactly the add and edit of SH'#1 and the adds of the two dated
        // codes; the refused saves wrote nothing.
        EXPECT_EQ(env.rows(QStringLiteral("Select BillCode, Operation, Action, FlagO, FlagL, LoginUserName From Sys_Log Order By ID")),
                  (QStringList{QStringLiteral("SH'#1|采购收货单|增加操作|1|0|tester"),
                               QStringLiteral("SH'#1|采购收货单|修改操作|1|0|tester"),
                               QStringLiteral("SH202405160301|采购收货单|增加操作|1|0|tester"),
                               QStringLiteral("SH202405160302|采购收货单|增加操作|1|0|tester")}));
        // With gAutoLog at 0 the edit writes no row, while AddLogInfoEx with its last argument
        // true still writes one, so the count goes from 4 to 5.
        gAutoLog = 0;
        ASSERT_TRUE(mdlJxc::SaveEditOrder(o, &e));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log")), QStringLiteral("4"));
        EXPECT_TRUE(mdlJxc::AddLogInfoEx(QStringLiteral("E1"), QStringLiteral("报废设备"), QStringLiteral("报废"), true));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Sys_Log")), QStringLiteral("5"));
        gAutoLog = 1;
    }
    {
        SCOPED_TRACE("void, then delete");
        // An approval row for the bill, which the delete below is expected to remove along with
        // the header.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_OrderAuth (ID, BillCode, AuthCont) Values (1, ?, '同意')"), {o.Code}));
        ASSERT_TRUE(mdlJxc::CancelOrder(o, &e)) << e.text.toStdString();
        // Voiding sets FlagE to -1 both on the object and in the stored header.
        EXPECT_EQ(o.FlagE, -1);
        EXPECT_EQ(env.value(QStringLiteral("Select FlagE From JXC_IOCK Where Code = ?"), {o.Code}), QStringLiteral("-1"));
        ASSERT_TRUE(mdlJxc::DelOrder(o, &e)) << e.text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {o.Code}), QStringLiteral("0"));
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_OrderAuth")), QStringLiteral("0"));
        // mid(2) skips the earlier add and edit rows of this code, leaving the void and the delete
        // in order.
        EXPECT_EQ(env.rows(QStringLiteral("Select Action From Sys_Log Where BillCode = ? Order By ID"), {o.Code}).mid(2),
                  (QStringList{QStringLiteral("作废操作"), QStringLiteral("删除操作")}));
        e = {};
        // A second delete of a removed bill must fail with a Conflict category instead of
        // reporting success.
        EXPECT_FALSE(mdlJxc::DelOrder(o, &e));  // already gone: refused, not reported as done
        EXPECT_EQ(e.category, DbError::Category::Conflict);
    }
}

void scenarioCodePatterns(BillEnv &env)
{
    // Six purchase orders on 15 May 2024 (the highest ID 41), one sales order the same day.
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate) Values (?, ?, 1, ?)"),
                             {36 + i, QStringLiteral("X%1").arg(i), QStringLiteral("2024-05-15 0%1:00:00").arg(i)}));
    // Type 2 on the same day and a type 1 order late on 31 December 2023 check that other types
    // and other years do not raise the counters below.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate) Values (30, 'S1', 2, '2024-05-15')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate) Values (31, 'Y1', 1, '2023-12-31 23:00:00')")));
    // Each case gives a prefix, a format and a bill date, and the code expected for type 1; on 15
    // May there are six type 1 orders, so day, month and year counters expect 7.
    struct Case {
        const char *prefix;
        const char *format;
        const char *date;
        const char *code;
    } cases[] = {
        {"CG", "yyyymmdd", "2024-05-15", "CG202405150307"},
        {"CG", "", "2024-05-15", "CG202405150307"},
        {"CG", "_yyyymmdd_", "2024-05-15", "CG_2024051503_07"},
        {"CG", "yymmdd", "2024-05-15", "CG2405150307"},
        {"CG", "yyyymmdd-0000", "2024-05-15", "CG20240515-0007"},
        {"CG", "yyyy0000", "2024-05-15", "CG20240007"},
        {"CG", "YYYY0000", "2024-05-15", "CG20240007"},
        {"CG", "yyyymm0000", "2024-05-15", "CG2024050007"},
        {"CG", "yyyymm-0000", "2024-05-15", "CG202405-0007"},
        {"CG", "00000", "2024-05-15", "CG0300042"},
        {"CG", "yyyy0000", "2025-01-03", "CG20250001"},       // first bill of a new year
        {"CG", "yyyy0000", "2023-06-01", "CG20230002"},       // the year counts its bill of 31 December late evening
        {"CG", "yyyymmdd", "2024-05-16", "CG202405160301"},   // first bill of a day
        {"CG[DeptCode]", "yyyy0000", "2024-05-15", "CGD0120240007"},
        {"CG[deptcode]", "yyyy0000", "2024-05-15", "CGD0120240007"},
        {"CG[DEPTCODE]", "yyyy0000", "2024-05-15", "CG[DEPTCODE]20240007"},
        {"", "yyyymm0000", "2024/5/15", "2024050007"},
        {"", "yyyymm0000", "D:2024-05-15", "2024050007"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.date);
        mdlJxc::BillError e;
        // The date is read from UTF-8 so the non-ISO forms such as a slash date or a D: prefix
        // reach the parser as written.
        EXPECT_EQ(mdlSystem::GetOrderCode(1, QString::fromUtf8(c.prefix), QString::fromLatin1(c.format),
                                          QString::fromUtf8(c.date), &e),
                  QString::fromLatin1(c.code))
            << e.text.toStdString();
    }
    {
        SCOPED_TRACE("a code taken by a bill of another type in the same table is passed over");
        // Type 2 bills already hold 0307 and 0308, so the type 1 counter for that day skips both
        // and hands out 0309.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate) Values (50, 'CG202405150307', 2, '2024-01-01')")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_Order (ID, Code, OrderType, BillDate) Values (51, 'CG202405150308', 2, '2024-01-01')")));
        EXPECT_EQ(mdlSystem::GetOrderCode(1, QStringLiteral("CG"), QStringLiteral("yyyymmdd"), QStringLiteral("2024-05-15")),
                  QStringLiteral("CG202405150309"));
    }
    {
        SCOPED_TRACE("a month and day typed without a year take the current year");
        const QString year = QString::number(QDate::currentDate().year());
        // The expected counter is 7 only when the current year is 2024, because only then do the
        // six orders of 15 May fall in the same month.
        EXPECT_EQ(mdlSystem::GetOrderCode(1, QStringLiteral("CG"), QStringLiteral("yyyymm0000"), QStringLiteral("  5月15日")),
                  QStringLiteral("CG") + year + QStringLiteral("05") + (year == QLatin1String("2024") ? QStringLiteral("0007") : QStringLiteral("0001")));
    }
    {
        SCOPED_TRACE("no department, a type without tables, a date that is no date");
        // With no department code the [DeptCode] token is dropped, leaving CG, the year and the
        // first counter of 2025.
        gCurUserDeptCode.clear();
        EXPECT_EQ(mdlSystem::GetOrderCode(1, QStringLiteral("CG[DeptCode]"), QStringLiteral("yyyy0000"), QStringLiteral("2025-02-01")),
                  QStringLiteral("CG20250001"));
        mdlJxc::BillError e;
        // Type 20 has no table, so an empty code is returned with a message.
        EXPECT_EQ(mdlSystem::GetOrderCode(20, QStringLiteral("CG"), QString(), QStringLiteral("2024-05-15"), &e), QString());
        EXPECT_FALSE(e.text.isEmpty());
        e = {};
        // A date that cannot be read gives an empty code and a Conversion category error.
        EXPECT_EQ(mdlSystem::GetOrderCode(1, QStringLiteral("CG"), QString(), QStringLiteral("soon"), &e), QString());
        EXPECT_EQ(e.category, DbError::Category::Conversion);
    }
    {
        SCOPED_TRACE("codes of another table's column");
        // Rows with IDs 9 and 12 hold codes 1 and 3, so the next code is one past the largest
        // number, 4, not the row count plus one.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (9, 'SP00000001', 'a'), (12, 'SP00000003', 'b')")));
        EXPECT_EQ(mdlSystem::GetOrderCodeEx(QStringLiteral("Pub_CJB"), QStringLiteral("Code"), QStringLiteral("SP"),
                                            QStringLiteral("00000000"), QString(), QString()),
                  QStringLiteral("SP00000004"));  // two rows: 3 is taken, so 4
        mdlJxc::BillError e;
        // A table name with extra statement text must be refused with an empty result and a
        // message.
        EXPECT_EQ(mdlSystem::GetOrderCodeEx(QStringLiteral("Pub_CJB; Drop Table X"), QStringLiteral("Code"), QString(),
                                            QString(), QString(), QString(), &e),
                  QString());
        EXPECT_FALSE(e.text.isEmpty());
    }
    {
        SCOPED_TRACE("the counter moves by one and never below 0");
        // The counter table is emptied so only the two rows inserted next exist.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From TP_OrderCode")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into TP_OrderCode (OrderType, OrderNumber) Values (1, 0), (2, 5)")));
        // Type 1 starts at 0 and -1 must leave it at 0; type 2 goes 5, 6, 5, 4, as checked below.
        mdlSystem::UpdateOrderNumber(1, -1);
        mdlSystem::UpdateOrderNumber(2, 1);
        mdlSystem::UpdateOrderNumber(2, -1);
        mdlSystem::UpdateOrderNumber(2, -1);
        EXPECT_EQ(env.rows(QStringLiteral("Select OrderType, OrderNumber From TP_OrderCode Order By OrderType")),
                  (QStringList{QStringLiteral("1|0"), QStringLiteral("2|4")}));
    }
}

void scenarioEndToEnd(BillEnv &env)
{
    addOrderListRow(1, QStringLiteral("采购订单"), QStringLiteral("CD"), QStringLiteral("yyyymmdd"));
    addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    // G1 starts with cost 5 and G2 with 0; the cost checks below follow the stock-weighted average
    // from these.
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 0);
    env.addPartner(true, QStringLiteral("V01"), QStringLiteral("供应商甲"));
    mdlJxc::BillError e;
    // Opening stock: 10 of G1 at 5, received earlier.
    clsOrder r0 = scenarioOrder(31, QStringLiteral("SH-OPEN"), QStringLiteral("2024-05-01 09:00:00"));
    QList<mdlJxc::BillLine> l0{scenarioLine(QStringLiteral("G1"), 10, 5, QString(), 0, QStringLiteral("P1"))};
    r0.TotalPrice = scenarioTotal(l0);
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(r0, l0, true, &e)) << e.text.toStdString();

    // A purchase order.
    clsOrder po = scenarioOrder(1, mdlSystem::GetOrderCode(1, QStringLiteral("CD"), QStringLiteral("yyyymmdd"), QStringLiteral("2024-05-05")),
                                QStringLiteral("2024-05-05"));
    EXPECT_EQ(po.Code, QStringLiteral("CD202405050301"));
    // The third line has neither code nor amount and is expected to be removed from the list by
    // the save.
    QList<mdlJxc::BillLine> pl{scenarioLine(QStringLiteral("G1"), 10, 8), scenarioLine(QStringLiteral("G2"), 4, 3),
                               scenarioLine(QString(), 0, 0)};
    po.TotalPrice = scenarioTotal(pl);
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(po, pl, true, &e)) << e.text.toStdString();
    EXPECT_EQ(pl.size(), 2);  // the blank row is purged
    // A fresh order has no executed amount, IOType 0 and FlagF 0.
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, AmountExec, IOType From JXC_OrderCJB Where BillCode = ? Order By OrderNo"), {po.Code}),
              (QStringList{QStringLiteral("G1|10|0|0"), QStringLiteral("G2|4|0|0")}));
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = ?"), {po.Code}), QStringLiteral("0"));

    // A receipt generated from the order: everything received.
    QList<mdlJxc::BillLine> rl{scenarioLine(QStringLiteral("G1"), 10, 8, QString(), 0, QStringLiteral("P2")),
                               scenarioLine(QStringLiteral("G2"), 4, 3)};
    mdlJxc::GeneratedBill generated;
    // Generating the receipt from the order stores it with the next SH code of its date and sets
    // OldCode to the order's code.
    ASSERT_TRUE(mdlJxc::GenerateRelOrder(po, 31, rl, QStringLiteral("2024-05-10"), generated, &e)) << e.text.toStdString();
    clsOrder rc = *generated.bill;
    EXPECT_EQ(rc.Code, QStringLiteral("SH202405100301"));
    EXPECT_EQ(rc.OldCode, po.Code);
    // The stored line IDs are copied into rl so the later edits update these rows instead of
    // adding new ones.
    const QStringList storedIds = env.rows(QStringLiteral("Select ID From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"), {rc.Code});
    ASSERT_EQ(storedIds.size(), 2);
    rl[0].ID = storedIds[0].toInt();
    rl[1].ID = storedIds[1].toInt();
    auto stock = [&] { return env.rows(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB Order By CLCode")); };
    auto batches = [&] { return env.rows(QStringLiteral("Select CLCode, PiHao, Amount From JXC_CKCJBPH Order By PiHao")); };
    auto cost = [&](const char *code) {
        return env.value(QStringLiteral("Select CostPrice From Pub_CJB Where Code = ?"), {QString::fromLatin1(code)}).toDouble();
    };
    auto executed = [&] {
        return env.rows(QStringLiteral("Select CLCode, AmountExec From JXC_OrderCJB Where BillCode = ? Order By OrderNo"), {po.Code});
    };
    auto vendor = [&] {
        return env.rows(QStringLiteral("Select TotalJE, TotalYSFMoney, TotalWSFMoney From Pub_Vender Where Code = 'V01'"));
    };
    // G1 stock is 10 from the opening plus 10 received; batches P1 and P2 each hold 10.
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("总仓|G1|20"), QStringLiteral("总仓|G2|4")}));
    EXPECT_EQ(batches(), (QStringList{QStringLiteral("G1|P1|10"), QStringLiteral("G1|P2|10")}));
    // (10 × 5 + 10 × 8) / 20 = 130 / 20 = 6.5; G2 had no stock, so its cost becomes the price 3.
    EXPECT_DOUBLE_EQ(cost("G1"), 6.5);
    EXPECT_DOUBLE_EQ(cost("G2"), 3);
    EXPECT_EQ(executed(), (QStringList{QStringLiteral("G1|10"), QStringLiteral("G2|4")}));
    // Every line is fully received, so the order's FlagF becomes 1.
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = ?"), {po.Code}), QStringLiteral("1"));
    // 50 opening + 10 × 8 + 4 × 3 = 142 owed to V01, none paid.
    EXPECT_EQ(vendor(), QStringList{QStringLiteral("142|0|142")});

    // The receipt edited: only 6 of G1; the same save again changes nothing.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        // The edited lines point back to the order with relType 1, as lines of a generated receipt
        // do.
        QList<mdlJxc::BillLine> el{scenarioLine(QStringLiteral("G1"), 6, 8, po.Code, 1, QStringLiteral("P2")),
                                   scenarioLine(QStringLiteral("G2"), 4, 3, po.Code, 1)};
        el[0].ID = rl[0].ID;
        el[1].ID = rl[1].ID;
        rc.TotalPrice = scenarioTotal(el);
        ASSERT_TRUE(mdlJxc::SaveGoodsBill(rc, el, false, &e)) << e.text.toStdString();
        EXPECT_EQ(env.rows(QStringLiteral("Select ID, CLCode, Amount, IOType, CKName, CostPrice From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"), {rc.Code}),
                  (QStringList{QStringLiteral("%1|G1|6|1|总仓|8").arg(rl[0].ID), QStringLiteral("%1|G2|4|1|总仓|3").arg(rl[1].ID)}));
        EXPECT_EQ(stock(), (QStringList{QStringLiteral("总仓|G1|16"), QStringLiteral("总仓|G2|4")}));
        // The old 10 at 8 is taken out and 6 at 8 put in, so (50 + 48) / 16 = 98 / 16.
        EXPECT_DOUBLE_EQ(cost("G1"), 98.0 / 16);
        EXPECT_EQ(executed(), (QStringList{QStringLiteral("G1|6"), QStringLiteral("G2|4")}));
        // Only 6 of the ordered 10 of G1 are now received, so FlagF goes back to 0.
        EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = ?"), {po.Code}), QStringLiteral("0"));
        // 50 + 6 × 8 + 4 × 3 = 110.
        EXPECT_EQ(vendor(), QStringList{QStringLiteral("110|0|110")});
    }

    // Voided: its lines no longer count anywhere.
    ASSERT_TRUE(mdlJxc::CancelOrder(rc, &e)) << e.text.toStdString();
    // Voiding removes the receipt's quantities from stock, batches, executed amounts and the
    // vendor total, leaving only the opening 10 at cost 5.
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("总仓|G1|10"), QStringLiteral("总仓|G2|0")}));
    EXPECT_EQ(batches(), (QStringList{QStringLiteral("G1|P1|10"), QStringLiteral("G1|P2|0")}));
    EXPECT_DOUBLE_EQ(cost("G1"), 5);
    EXPECT_EQ(executed(), (QStringList{QStringLiteral("G1|0"), QStringLiteral("G2|0")}));
    EXPECT_EQ(env.value(QStringLiteral("Select FlagF From JXC_Order Where Code = ?"), {po.Code}), QStringLiteral("0"));
    EXPECT_EQ(vendor(), QStringList{QStringLiteral("50|0|50")});

    // Deleted.
    ASSERT_TRUE(mdlJxc::DelOrder(rc, &e)) << e.text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {rc.Code}), QStringLiteral("0"));
    EXPECT_EQ(stock(), (QStringList{QStringLiteral("总仓|G1|10"), QStringLiteral("总仓|G2|0")}));
    EXPECT_DOUBLE_EQ(cost("G1"), 5);
    EXPECT_EQ(vendor(), QStringList{QStringLiteral("50|0|50")});
    // The receipt's log holds its generation as an add, the two edit passes, the void and the
    // delete.
    EXPECT_EQ(env.rows(QStringLiteral("Select Action From Sys_Log Where BillCode = ? Order By ID"), {rc.Code}),
              (QStringList{QStringLiteral("增加操作"), QStringLiteral("修改操作"), QStringLiteral("修改操作"),
                           QStringLiteral("作废操作"), QStringLiteral("删除操作")}));
}

void scenarioFailedSavesLeaveNothing(BillEnv &env)
{
    addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 2);
    env.addGoods(QStringLiteral("G3"), 1);
    env.addPartner(true, QStringLiteral("V01"), QStringLiteral("供应商甲"));
    mdlJxc::BillError e;
    clsOrder rc = scenarioOrder(31, QStringLiteral("SH1"), QStringLiteral("2024-05-10"));
    // The base bill SH1 is saved once; each case below then edits it or saves a new SH2, with a
    // trigger making one step fail.
    QList<mdlJxc::BillLine> lines{scenarioLine(QStringLiteral("G1"), 10, 8), scenarioLine(QStringLiteral("G2"), 4, 3),
                                  scenarioLine(QStringLiteral("G3"), 2, 1)};
    rc.TotalPrice = scenarioTotal(lines);
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(rc, lines, true, &e)) << e.text.toStdString();
    struct Case {
        const char *what;
        const char *table;
        const char *column;
        const char *value;
        bool onUpdate;
    } cases[] = {
        {"after the header", "JXC_IOCKCJB", "CLCode", "G1", false},
        {"after half the lines", "JXC_IOCKCJB", "CLCode", "G3", false},
        {"after posting", "Pub_Vender", "Code", "V01", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool isNew : {false, true}) {
            SCOPED_TRACE(isNew ? "new bill" : "edit");
            // The snapshot is taken before the trigger is created, so the trigger itself does not
            // affect the comparison.
            const QStringList before = scenarioSnapshot(env);
            ASSERT_TRUE(env.failWhen(QString::fromLatin1(c.table), QString::fromLatin1(c.column), QString::fromLatin1(c.value), c.onUpdate))
                << env.error().toStdString();
            clsOrder o = isNew ? scenarioOrder(31, QStringLiteral("SH2"), QStringLiteral("2024-05-11")) : rc;
            o.Remark = QStringLiteral("changed");
            QList<mdlJxc::BillLine> l{scenarioLine(QStringLiteral("G1"), 1, 9), scenarioLine(QStringLiteral("G2"), 1, 9),
                                      scenarioLine(QStringLiteral("G3"), 1, 9)};
            o.TotalPrice = scenarioTotal(l);
            e = {};
            // Every failing save must report an error and, once the trigger is dropped, leave all
            // snapshot tables as they were.
            EXPECT_FALSE(mdlJxc::SaveGoodsBill(o, l, isNew, &e));
            EXPECT_TRUE(e.isError());
            env.clearFailures();
            EXPECT_EQ(scenarioSnapshot(env), before);
        }
    }
    {
        SCOPED_TRACE("a failure in the middle of a void");
        const QStringList before = scenarioSnapshot(env);
        // The trigger fires on the G2 stock update, so the void fails after G1's stock has already
        // been changed; that change must be rolled back too.
        ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_CKCJB"), QStringLiteral("CLCode"), QStringLiteral("G2"), true));
        clsOrder o = rc;
        EXPECT_FALSE(mdlJxc::CancelOrder(o, &e));
        env.clearFailures();
        EXPECT_EQ(scenarioSnapshot(env), before);
    }
}

void scenarioOddLines(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 5);
    mdlJxc::BillError e;
    {
        SCOPED_TRACE("a bill without lines, and one whose rows are all blank or 0");
        // A list with no lines and a list whose only rows are purged are both saved as a header
        // with no stored lines.
        for (const bool blankRows : {false, true}) {
            clsOrder o = scenarioOrder(31, blankRows ? QStringLiteral("E2") : QStringLiteral("E1"), QStringLiteral("2024-05-10"));
            QList<mdlJxc::BillLine> l;
            if (blankRows) {
                // The first row has an amount but neither code nor name, and the second has a code
                // but amount 0; both are dropped.
                l << scenarioLine(QString(), 3, 1) << scenarioLine(QStringLiteral("G1"), 0, 1);
                l[0].Name.clear();  // neither code nor name
            }
            ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, l, true, &e)) << e.text.toStdString();
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode = ?"), {o.Code}), QStringLiteral("0"));
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {o.Code}), QStringLiteral("1"));
        }
    }
    {
        SCOPED_TRACE("a source that no longer exists, a goods code the catalogue lacks");
        clsOrder o = scenarioOrder(31, QStringLiteral("R'#"), QStringLiteral("2024-05-10"));
        // The source code GONE matches no bill, and NOPE is not in the catalogue; the save still
        // succeeds and posts both lines to stock.
        QList<mdlJxc::BillLine> l{scenarioLine(QStringLiteral("G1"), 2, 7, QStringLiteral("GONE"), 1),
                                  scenarioLine(QStringLiteral("NOPE"), 3, 4)};
        ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, l, true, &e)) << e.text.toStdString();
        EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From JXC_CKCJB Order By CLCode")),
                  (QStringList{QStringLiteral("G1|2"), QStringLiteral("NOPE|3")}));
        // No G1 stock existed before, so the cost price becomes the line price 7.
        EXPECT_EQ(env.value(QStringLiteral("Select CostPrice From Pub_CJB Where Code = 'G1'")), QStringLiteral("7"));
        // The error log is expected to hold a CalcMtlCostPrice line, from the goods code the
        // catalogue lacks.
        EXPECT_FALSE(env.logLines().filter(QStringLiteral("CalcMtlCostPrice")).isEmpty());
        ASSERT_TRUE(mdlJxc::DelOrder(o, &e)) << e.text.toStdString();
        // After the delete the stock rows remain with amount 0 rather than being removed.
        EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From JXC_CKCJB Order By CLCode")),
                  (QStringList{QStringLiteral("G1|0"), QStringLiteral("NOPE|0")}));
    }
}

void scenarioUniqueCodesAtSave(BillEnv &env)
{
    env.addGoods(QStringLiteral("G1"), 5);
    // Stored is a batch code on a line of another bill of the given type, and Line is a line of
    // the bill under test with the code it carries.
    struct Stored {
        int type;
        const char *code;
    };
    struct Line {
        const char *code; // the code the line carries into the save
        bool provisional;
        double amount;
    };
    struct Case {
        const char *name;
        QList<Stored> others; // codes on lines of other bills
        QList<Line> lines;
        bool saveTwice; // the bill is saved again (an edit) before its codes are read
        QStringList expected; // the stored codes in line order
    };
    // Provisional codes are replaced by the next eight-digit number after the largest numeric
    // batch code on type 31 lines, skipping numbers typed on this bill; typed codes are kept.
    const Case cases[] = {
        {"nothing stored: the numbering starts at 1",
         {},
         {{"x", true, 1}, {"x", true, 2}},
         false,
         {QStringLiteral("00000001"), QStringLiteral("00000002")}},
        {"after the largest number; codes that are no number and text order do not count",
         {{31, "00000041"}, {31, "ZZ-9"}, {31, "9"}, {31, ""}, {31, "12a"}},
         {{"00000001", true, 1}},
         false,
         {QStringLiteral("00000042")}},
        {"codes of other bill types do not count",
         {{33, "00000500"}, {31, "3"}},
         {{"x", true, 1}},
         false,
         {QStringLiteral("00000004")}},
        {"a typed code is kept and a purged line takes no number",
         {{31, "00000007"}},
         {{"x", true, 1}, {"MY-1", false, 1}, {"x", true, 0}, {"x", true, 1}},
         false,
         {QStringLiteral("00000008"), QStringLiteral("MY-1"), QStringLiteral("00000009")}},
        {"a number typed on a line of this bill is not handed out again",
         {{31, "00000003"}},
         {{"x", true, 1}, {"00000004", false, 1}, {"x", true, 1}},
         false,
         {QStringLiteral("00000005"), QStringLiteral("00000004"), QStringLiteral("00000006")}},
        {"an edited bill does not count its own stored codes",
         {{31, "00000002"}},
         {{"x", true, 1}, {"x", true, 1}},
         true,
         {QStringLiteral("00000003"), QStringLiteral("00000004")}},
        {"larger numbers are written in full",
         {{31, "123456789"}},
         {{"x", true, 1}},
         false,
         {QStringLiteral("123456790")}},
    };
    // One counter gives each inserted header and line a fresh ID across all cases; the bill code
    // is built from the same number.
    int id = 9000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied per case so only that case's other bills count toward the
        // numbering.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_IOCKCJB")));
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_IOCK")));
        for (const Stored &s : c.others) {
            const QString bill = QStringLiteral("OTHER%1").arg(++id);
            ASSERT_TRUE(env.exec(
                QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (?, ?, ?, '2024-05-01')"),
                {id, bill, s.type}));
            ASSERT_TRUE(
                env.exec(QStringLiteral(
                             "Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, PiHao, Amount, IOType, EditFlag) "
                             "Values (?, ?, 1, 'G1', ?, 1, 1, 0)"),
                         {id, bill, QString::fromUtf8(s.code)}));
        }
        clsOrder o = scenarioOrder(31, QStringLiteral("UC"), QStringLiteral("2024-05-10"));
        // Builds the lines afresh from the case, because a save can change the list it is given,
        // as the purge of blank rows shows.
        auto linesOf = [&c] {
            QList<mdlJxc::BillLine> l;
            for (const Line &x : c.lines) {
                l << scenarioLine(QStringLiteral("G1"), x.amount, 5, QString(), 0, QString::fromUtf8(x.code));
                // AutoCode marks the code as provisional, to be replaced at save.
                l.last().AutoCode = x.provisional;
            }
            return l;
        };
        mdlJxc::BillError e;
        QList<mdlJxc::BillLine> lines = linesOf();
        ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, lines, true, &e)) << e.text.toStdString();
        // In the edit case, the first save stores 3 and 4; the second save must not count them, so
        // it hands out 3 and 4 again.
        if (c.saveTwice) {
            lines = linesOf();
            ASSERT_TRUE(mdlJxc::SaveGoodsBill(o, lines, false, &e)) << e.text.toStdString();
        }
        EXPECT_EQ(
            env.rows(QStringLiteral("Select PiHao From JXC_IOCKCJB Where BillCode = ? Order By OrderNo"), {o.Code}),
            c.expected);
        // The stock follows the stored codes, not the provisional ones.
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_CKCJBPH Where PiHao = 'x'")), QStringLiteral("0"));
    }
}

void scenarioMoneyPrintAndReturns(BillEnv &env)
{
    addOrderListRow(31, QStringLiteral("采购收货单"), QStringLiteral("SH"), QStringLiteral("yyyymmdd"));
    addOrderListRow(33, QStringLiteral("采购退货单"), QStringLiteral("TH"), QStringLiteral("yyyymmdd"));
    addOrderListRow(71, QStringLiteral("付款单"), QStringLiteral("FK"), QStringLiteral("yyyymmdd"));
    env.addGoods(QStringLiteral("G1"), 5);
    env.addGoods(QStringLiteral("G2"), 5);
    env.addPartner(true, QStringLiteral("V01"), QStringLiteral("供应商甲"));
    mdlJxc::BillError e;
    clsOrder rc = scenarioOrder(31, QStringLiteral("RC'1"), QStringLiteral("2024-05-10"));
    // The receipt totals 10 × 8 + 4 × 3 = 92, the figure the vendor totals below start from.
    rc.SKType = 9;  // a kind without its display row
    QList<mdlJxc::BillLine> l{scenarioLine(QStringLiteral("G1"), 10, 8), scenarioLine(QStringLiteral("G2"), 4, 3)};
    rc.TotalPrice = scenarioTotal(l);
    ASSERT_TRUE(mdlJxc::SaveGoodsBill(rc, l, true, &e)) << e.text.toStdString();

    {
        SCOPED_TRACE("a payment settles the receipt; the guard then refuses to change it");
        // Row 0 of the grid is the heading; row 1 carries the receipt code and the amount in the
        // keyed columns, with a clsFee as row data.
        lw::ui::FlexGrid grid;
        grid.setCols(3);
        grid.setColKey(1, QStringLiteral("RelBillCode"));
        grid.setColKey(2, QStringLiteral("BCSFMoney"));
        grid.setRows(2);
        grid.setTextMatrix(1, 1, rc.Code);
        // The amount text ends in a currency sign, and the stored YSFMoney is expected to be 50.5.
        grid.setTextMatrix(1, 2, QStringLiteral("50.5元"));
        auto fee = std::make_shared<clsFee>();
        fee->RelBillCode = rc.Code;
        fee->RelOrderType = 31;
        grid.setRowData(1, lw::ui::FlexRowData::fromObject(fee));
        clsOrder pay = scenarioOrder(71, QStringLiteral("FK1"), QStringLiteral("2024-05-11"));
        pay.OrderCaption = QStringLiteral("付款单");
        pay.TotalPrice = 50.5;
        ASSERT_TRUE(mdlJxc::SaveNewOrder(pay, &e)) << e.text.toStdString();
        // Saving the payment's details posts 50.5 as paid on the receipt.
        ASSERT_TRUE(mdlJxc::SaveFee(pay.Code, grid, 71, QStringLiteral("JXC_SFDetail"), &e)) << e.text.toStdString();
        EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = ?"), {rc.Code}), QStringLiteral("50.5"));
        QString text;
        EXPECT_TRUE(mdlJxc::IsHasYY(rc, text));
        // The guard text names the caption of the settling bill and its code, joined by a colon.
        EXPECT_EQ(text, QStringLiteral("付款单:FK1"));
        ASSERT_TRUE(mdlJxc::UpdateCrmInfoByOrder(pay, &e));
        // 92 owed, 50.5 paid, 41.5 left.
        EXPECT_EQ(env.rows(QStringLiteral("Select TotalJE, TotalYSFMoney, TotalWSFMoney From Pub_Vender Where Code = 'V01'")),
                  QStringList{QStringLiteral("92|50.5|41.5")});
    }
    {
        SCOPED_TRACE("the advance of an audited order, replaced on a second audit");
        clsOrder po;
        po.SetOrderType(1);
        po.Code = QStringLiteral("PO'1");
        po.BillDate = QStringLiteral("2024-05-01");
        po.YUSFK = 30;
        po.CustomerCode = QStringLiteral("V01");
        po.Vender = QStringLiteral("供应商甲");
        // The advance bill is built twice for the same order, and only one JXC_SFB row with 30 may
        // remain.
        for (int audit = 0; audit < 2; ++audit)
            ASSERT_TRUE(mdlJxc::BuildYSFKOrder(po, QStringLiteral("2024-05-02"), &e)) << e.text.toStdString();
        EXPECT_EQ(env.rows(QStringLiteral("Select OrderType, TotalPrice, FKType From JXC_SFB Where RelBillCode = ?"), {po.Code}),
                  QStringList{QStringLiteral("71|30|1")});
        // 50.5 paid earlier plus the 30 advance.
        EXPECT_EQ(env.value(QStringLiteral("Select TotalYSFMoney From Pub_Vender Where Code = 'V01'")), QStringLiteral("80.5"));
    }
    {
        SCOPED_TRACE("a return generated twice replaces the first when asked");
        QStringList codes;
        for (int i = 0; i < 2; ++i) {
            mdlJxc::GeneratedBill g;
            // The callback answers yes to replacing the return generated before, so only one
            // return with OldCode RC'1 exists after two runs.
            ASSERT_TRUE(mdlJxc::GenerateRelOrder(rc, 33, {scenarioLine(QStringLiteral("G1"), 2, 8)}, QStringLiteral("2024-05-12"),
                                                 g, &e, [](const QStringList &) { return true; }))
                << e.text.toStdString();
            codes << g.bill->Code;
        }
        EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCK Where OldCode = ?"), {rc.Code}), QStringLiteral("1"));
        // G1 stock is 10 received minus the single return of 2.
        EXPECT_EQ(env.value(QStringLiteral("Select Amount From JXC_CKCJB Where CLCode = 'G1'")), QStringLiteral("8"));
    }
    {
        SCOPED_TRACE("print statements and parameters");
        mdlJxc::PrintContext plain;
        auto header = mdlJxc::OpenPrintHeader(plain, rc, QStringLiteral("JXC_IOCK"), 31);
        ASSERT_TRUE(header) << env.db()->GetLastError().toStdString();
        EXPECT_EQ(header->RecordCount(), 1);
        auto merged = mdlJxc::OpenPrintStatement(
            mdlJxc::GetPrintPropSql(plain, rc, 31, QStringLiteral("JXC_IOCKCJB"), 1, 0, 0));
        ASSERT_TRUE(merged) << env.db()->GetLastError().toStdString();
        EXPECT_EQ(merged->RecordCount(), 2);
        auto lines = mdlJxc::OpenPrintStatement(mdlJxc::GetPrintPropSql(plain, rc, 31, QStringLiteral("JXC_IOCKCJB"), 0, 0, 0));
        ASSERT_TRUE(lines) << env.db()->GetLastError().toStdString();
        EXPECT_EQ(lines->RecordCount(), 2);
        // Two rows of bill K1; only R1 is named in the room's ChildCodeList.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, TotalPrice) Values (1, 'R1', 'K1', 100), (2, 'R2', 'K1', 5)")));
        mdlJxc::PrintRoom room;
        room.Code = QStringLiteral("R1");
        room.BillCode = QStringLiteral("K1");
        room.FlagF = 3;
        room.YJMoney = 20;
        room.ChildCodeList = QStringLiteral("R1");
        mdlJxc::PrintContext ctx;
        ctx.consumption = true;
        ctx.room = &room;
        // For each message id the header query must give exactly one row, the room R1.
        for (const int id : {1164, 1166}) {
            SCOPED_TRACE(id);
            ctx.msgId = id;
            auto rs = mdlJxc::OpenPrintHeader(ctx, clsOrder(), QStringLiteral("Hotel_BKKD"), 0);
            ASSERT_TRUE(rs) << env.db()->GetLastError().toStdString();
            EXPECT_EQ(rs->RecordCount(), 1);
        }
        QHash<QString, QString> parms;
        // The report parameters take v_corpcode from the bill's customer code, V01.
        mdlJxc::BuildRptParm(parms, rc, 31, QStringLiteral("JXC_IOCKCJB"));
        EXPECT_EQ(parms.value(QStringLiteral("v_corpcode")), QStringLiteral("V01"));
    }
}

} // namespace lwtest
