// Print data of bills: header and line statements per kind of bill run on a fixture (merge, group,
// unprinted-only, consumption mode), and the report parameters.
#include "BillEnv.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;

// Turns a print recordset into one string per row, the given columns' texts joined by '|'. A null
// recordset becomes a single row carrying the database's last error, so a failed statement shows
// in the mismatch. An empty result gives an empty list.
QStringList printRows(const std::shared_ptr<Recordset> &rs, const QStringList &columns)
{
    if (!rs)
        return {QStringLiteral("<error: ") + gDbAdo->GetLastError() + QLatin1Char('>')};
    QStringList out;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (const QString &c : columns)
            cells << rs->Fields(c).Text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The print calls here need only a bill's type and code, so nothing else is set.
clsOrder printOrder(int type, const QString &code)
{
    clsOrder o;
    o.SetOrderType(type);
    o.Code = code;
    return o;
}

class BillPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        // The code B'1 holds a quote, so every statement that embeds a bill code has to escape it.
        // B2 has a collection type of 9, and T1 and Z1 are a transfer and a type 58 bill.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, SKType, FKType, TKType) Values "
                                            "(1, 'B''1', 31, 1, 1, 1), (2, 'B2', 41, 9, 0, 0), (3, 'T1', 57, 0, 0, 0), (4, 'Z1', 58, 0, 0, 0)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into SC_JGD (ID, Code, OrderType, SKType) Values (1, 'JG1', 4702, 9)")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (5, 1, '01', '五金')")));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID) Values (1, 'G1', '螺丝', 5), (2, 'G2', '螺母', 5)")));
        // Each line gives its id, bill code, goods code, line number, IOType, IsZZCX flag,
        // quantity and price. The price is also stored as OriginPrice and CJPrice, with Cess 0.
        struct L {
            int id;
            const char *bill, *code;
            int no, io, zz;
            double amount, price;
        } lines[] = {{1, "B'1", "G2", 1, 1, 0, 2, 3}, {2, "B'1", "G1", 2, 1, 0, 1, 5}, {3, "B'1", "G1", 3, 1, 0, 4, 5},
                     {4, "T1", "G1", 1, -1, 0, 3, 5}, {5, "T1", "G1", 2, 1, 0, 3, 5}, {6, "Z1", "G1", 1, 1, 1, 1, 9},
                     {7, "Z1", "G2", 2, -1, 0, 2, 3}};
        for (const L &l : lines)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, OrderNo, IOType, IsZZCX, Amount, Price, "
                                                "OriginPrice, CJPrice, Cess, EditFlag) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0)"),
                                 {l.id, QString::fromUtf8(l.bill), QString::fromLatin1(l.code), l.no, l.io, l.zz, l.amount, l.price,
                                  l.price, l.price}))
                << gDbAdo->GetLastError().toStdString();
    }
    BillEnv env;
    // A default context, the non-consumption path used by the goods-bill cases.
    mdlJxc::PrintContext plain;
};

// Types 41 and 56 both read header B2, so the header is found by its code in the given table
// whatever type is passed.
TEST_F(BillPrint, HeaderStatementsPerKindOfBill)
{
    struct Case {
        int type;
        const char *table, *code;
        QStringList columns;
        QStringList expect;
    } cases[] = {
        {31, "JXC_IOCK", "B'1", {"Code", "SKTypeEx", "FKTypeEx"}, {"B'1|预收款|预付款"}},
        {41, "JXC_IOCK", "B2", {"Code", "SKTypeEx"}, {"B2|"}},   // a kind without its text still prints
        {56, "JXC_IOCK", "B2", {"Code"}, {"B2"}},
        {4702, "SC_JGD", "JG1", {"Code"}, {"JG1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(printRows(mdlJxc::OpenPrintHeader(plain, printOrder(c.type, QString::fromUtf8(c.code)), QString::fromLatin1(c.table), c.type),
                            c.columns),
                  c.expect);
    }
}

// SumHK is quantity times price: 2 × 3 = 6, 1 × 5 = 5, 4 × 5 = 20. With merge 1 the two G1 lines
// fold into one of 5 and 25, and merged rows come ordered by goods code. The transfer prints only
// its outgoing line, the type 58 bill only its line without IsZZCX, and B2 has no lines.
TEST_F(BillPrint, LineStatementsMergeGroupAndTypeFilters)
{
    struct Case {
        int type;
        const char *code;
        int merge;
        QStringList columns;
        QStringList expect;
    } cases[] = {
        {31, "B'1", 0, {"CLCode", "Amount", "SumHK"}, {"G2|2|6", "G1|1|5", "G1|4|20"}},
        {31, "B'1", 1, {"CLCode", "Amount", "SumHK", "SumP"}, {"G1|5|25|25", "G2|2|6|6"}},
        {57, "T1", 0, {"CLCode", "IOType"}, {"G1|-1"}},
        {58, "Z1", 0, {"CLCode"}, {"G2"}},
        {56, "B2", 0, {"CLCode"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " merge " + std::to_string(c.merge));
        const auto st = mdlJxc::GetPrintPropSql(plain, printOrder(c.type, QString::fromUtf8(c.code)), c.type, QStringLiteral("JXC_IOCKCJB"),
                                                c.merge, 0, 0);
        EXPECT_EQ(printRows(mdlJxc::OpenPrintStatement(st), c.columns), c.expect);
    }
}

TEST_F(BillPrint, ConsumptionBillsOfARoom)
{
    // Room R1 has rows on K1, K2 and K3, and room R2 one on K2; consumption lines exist for K1 and
    // K2 only.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, TotalPrice) Values "
                                        "(1, 'R1', 'K1', 100), (2, 'R1', 'K2', 50), (3, 'R2', 'K2', 70), (4, 'R1', 'K3', 10)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, Amount, Price, OriginPrice, PrintFlag, "
                                        "MtlType, GroupName) Values (1, 'K1', 2, '茶', 1, 8, 10, 0, 0, 'B'), (2, 'K1', 1, '房费', 1, 100, 100, 0, 2, 'A'), "
                                        "(3, 'K1', 3, '果盘', 2, 20, 20, 1, 0, 'A'), (4, 'K2', 1, '酒', 1, 30, 30, 0, 0, 'C')")));
    mdlJxc::PrintRoom room;
    room.Code = QStringLiteral("R1");
    room.BillCode = QStringLiteral("K1");
    room.FlagF = 3;
    room.YJMoney = 200;
    // ChildCodeList is what the 1164 header returns as CodeList.
    room.ChildCodeList = QStringLiteral("R1,R1-2");
    mdlJxc::PrintContext ctx;
    ctx.consumption = true;
    ctx.room = &room;
    const clsOrder none;
    struct Case {
        int msgId;
        QStringList left;
        QStringList columns;
        QStringList expect;
    } cases[] = {
        {1164, {}, {"BillCode", "CodeList"}, {"K1|R1,R1-2"}},
        // A checkout of two bills: only this room's rows, never the other room's row of the same bill.
        {1166, {"K1", "K2"}, {"Code", "BillCode", "YJMoney"}, {"R1|K1|200", "R1|K2|200"}},
    };
    // Message 1166 takes the bills in leftBillCodes, so K3 of the same room is left out. YJMoney
    // comes from the room, 200, on every row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.msgId);
        ctx.msgId = c.msgId;
        ctx.leftBillCodes = c.left;
        EXPECT_EQ(printRows(mdlJxc::OpenPrintHeader(ctx, none, QStringLiteral("Hotel_BKKD"), 0), c.columns), c.expect);
    }
    // The line cases go back to message 1164 with no list, which reads the lines of the room's
    // bill K1 only.
    ctx.msgId = 1164;
    ctx.leftBillCodes.clear();
    struct Lines {
        int unprinted, group;
        QStringList expect;
    } lines[] = {
        {0, 0, {"房费|100|0", "茶|10|2", "果盘|40|0"}},
        {1, 0, {"茶|10|2"}},
        {0, 1, {"房费|100|0", "果盘|40|0", "茶|10|2"}},
    };
    // SumHK is quantity times OriginPrice, and SumYH is quantity times (OriginPrice - Price). So
    // the row priced 8 against 10 gives 10 and 2, and the row of 2 at 20 gives 40. With unprinted
    // 1 a single row stays: the row with PrintFlag 1 and the row with MtlType 2 both drop out.
    // With group 1, rows come by GroupName, A before B, and by line number within a group.
    for (const Lines &l : lines) {
        SCOPED_TRACE(std::to_string(l.unprinted) + std::to_string(l.group));
        const auto st = mdlJxc::GetPrintPropSql(ctx, none, 0, QStringLiteral("Hotel_XFMX"), 0, l.unprinted, l.group);
        EXPECT_EQ(printRows(mdlJxc::OpenPrintStatement(st), {"CLCode", "SumHK", "SumYH"}), l.expect);
    }
}

TEST_F(BillPrint, ReportParameters)
{
    // Sys_Info is emptied first, so the company keys come only from the two rows inserted next.
    // The Tel row is null, yet its key is still present.
    ASSERT_TRUE(env.exec(QStringLiteral("Delete From Sys_Info")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Cont) Values (1, 'CorpName', '甲公司'), (3, 'Tel', Null)")));
    // The vendor's name holds a quote and is found by that name, giving v_corpcode V1.
    env.addPartner(true, QStringLiteral("V1"), QStringLiteral("供应商'甲"));
    clsOrder o = printOrder(58, QStringLiteral("Z1"));
    o.Vender = QStringLiteral("供应商'甲");
    o.Customer = QStringLiteral("没有的客户");
    o.ZZCXType = 1;
    QHash<QString, QString> parms{{QStringLiteral("old"), QStringLiteral("x")}};
    // BuildRptParm clears the hash first, so the old key is gone. It logs nothing, even though the
    // customer is unknown.
    mdlJxc::BuildRptParm(parms, o, 58, QStringLiteral("JXC_IOCKCJB"));
    EXPECT_FALSE(parms.contains(QStringLiteral("old")));
    EXPECT_EQ(env.logLines(), QStringList());
    EXPECT_EQ(parms.value(QStringLiteral("v_corpcode")), QStringLiteral("V1"));
    EXPECT_EQ(parms.value(QStringLiteral("v_corpname")), QStringLiteral("供应商'甲"));
    EXPECT_EQ(parms.value(QStringLiteral("l_corpname")), QStringLiteral("甲公司"));
    EXPECT_TRUE(parms.contains(QStringLiteral("l_tel")));
    // The zz_ keys come from Z1's IsZZCX line: G1, quantity 1 at 9, so SumHK 9. ZZCXType 1 picks
    // the text checked next.
    EXPECT_EQ(parms.value(QStringLiteral("zz_clcode")), QStringLiteral("G1"));
    EXPECT_EQ(parms.value(QStringLiteral("zz_sumhk")), QStringLiteral("9"));
    EXPECT_EQ(parms.value(QStringLiteral("zz_zzcxtype")), QStringLiteral("拆卸单"));
    QStringList customerKeys;
    for (auto it = parms.cbegin(); it != parms.cend(); ++it)
        if (it.key().startsWith(QLatin1String("c_")))
            customerKeys << it.key();
    // An unknown customer adds no c_ keys at all.
    EXPECT_TRUE(customerKeys.isEmpty());
    // No partner, not an assembly: the company keys only.
    mdlJxc::BuildRptParm(parms, clsOrder(), 0, QString());
    // Two keys remain, one for each Sys_Info row.
    EXPECT_EQ(parms.size(), 2);
}

} // namespace
