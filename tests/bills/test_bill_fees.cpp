// Fee, settlement and voucher lines from their grids, one line as a bill's only line, the settled amounts
// of the bills they settle, and the advance bill of an audited order.
#include "BillEnv.h"
#include "BillScenarios.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEnv;
using lw::ui::FlexGrid;

// Two receipts, RC1 with ID 1 and RC2 with ID 2, are set up as type 31 with a total of 100 and
// nothing settled (YSFMoney 0). The grid has seven keyed columns and one fixed header row.
class FeeStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        // Two receipts to be paid.
        for (const char *code : {"RC1", "RC2"})
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, TotalPrice, YSFMoney, FlagE) "
                                                "Values (?, ?, 31, 100, 0, 0)"),
                                 {QString::fromLatin1(code) == QLatin1String("RC1") ? 1 : 2, QString::fromLatin1(code)}));
        // Columns 0 and 6 have no key, and column 5 has a key with no table column behind it.
        // Saving must cope with both.
        const char *keys[] = {"", "RelBillCode", "BCSFMoney", "RelBillDate", "FeeType", "NoSuchColumn", ""};
        grid.setCols(7);
        for (int c = 0; c < 7; ++c)
            grid.setColKey(c, QString::fromLatin1(keys[c]));
        grid.setFixedRows(1);
    }
    // A new row is appended, and its cells fill from column 1, so cells[0] goes to RelBillCode. A
    // given clsFee is attached as the row's data; a null line leaves the row without one.
    void addRow(const QStringList &cells, std::shared_ptr<clsFee> line)
    {
        const int r = grid.rows();
        grid.setRows(r + 1);
        for (int c = 0; c < cells.size(); ++c)
            grid.setTextMatrix(r, c + 1, cells[c]);
        if (line)
            grid.setRowData(r, lw::ui::FlexRowData::fromObject(line));
    }
    // Each line carries RelOrderType 31 and its own FeeType. The stored rows show that FeeType
    // comes from this object, not from the grid cell.
    std::shared_ptr<clsFee> fee(const QString &rel, const QString &type)
    {
        auto f = std::make_shared<clsFee>();
        f->RelBillCode = rel;
        f->RelOrderType = 31;
        f->FeeType = type;
        return f;
    }
    QStringList stored(const QString &code)
    {
        return env.rows(QStringLiteral("Select RelBillCode, BCSFMoney, RelBillDate, FeeType, RelOrderType From JXC_SFDetail "
                                       "Where BillCode = ? Order By ID"),
                        {code});
    }
    BillEnv env;
    FlexGrid grid;
};

// Traced rows: "12.5kg" is stored as 12.5 and its date is kept. The type is "object" from the
// attached line, not the grid's "cell". "abc" is stored as 0, and the impossible date 2024-02-30
// is stored empty. The blank row without a line is skipped, and RC2 with no amount stores 0. Two
// passes give the same three rows, so a save replaces FK1's lines instead of adding to them. RC1's
// YSFMoney becomes 12.5 + 0 = 12.5 and RC2's stays 0.
TEST_F(FeeStore, GridRowsReplaceTheStoredLinesAndSettleTheirBills)
{
    addRow({"RC1", "12.5kg", "2024-02-28", "cell", "x", "y"}, fee(QStringLiteral("RC1"), QStringLiteral("object")));
    addRow({"RC1", "abc", "2024-02-30", "", "", ""}, fee(QStringLiteral("RC1"), QString()));
    addRow({"", "", "", "", "", ""}, nullptr);  // a blank row without a line
    addRow({"RC2", "", "", "", "", ""}, fee(QStringLiteral("RC2"), QString()));
    mdlJxc::BillError e;
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(mdlJxc::SaveFee(QStringLiteral("FK1"), grid, 71, QStringLiteral("JXC_SFDetail"), &e)) << e.text.toStdString();
        EXPECT_EQ(stored(QStringLiteral("FK1")),
                  (QStringList{QStringLiteral("RC1|12.5|2024-02-28|object|31"), QStringLiteral("RC1|0|||31"),
                               QStringLiteral("RC2|0|||31")}));
        EXPECT_EQ(env.rows(QStringLiteral("Select Code, YSFMoney From JXC_IOCK Order By Code")),
                  (QStringList{QStringLiteral("RC1|12.5"), QStringLiteral("RC2|0")}));
    }
    // Only the fixed rows: every line goes, and the bills they settled are settled no more.
    grid.setRows(1);
    ASSERT_TRUE(mdlJxc::SaveFee(QStringLiteral("FK1"), grid, 71, QStringLiteral("JXC_SFDetail"), &e));
    EXPECT_EQ(stored(QStringLiteral("FK1")), QStringList());
    EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = 'RC1'")), QStringLiteral("0"));
}

// The first save stores RC1 at 10. The second save must fail on the RC2 row through failWhen. It
// reports an error, and FK1 still holds only RC1 at 10, with RC1's YSFMoney still 10.
TEST_F(FeeStore, AFailedRowKeepsTheEarlierLines)
{
    addRow({"RC1", "10", "", "", "", ""}, fee(QStringLiteral("RC1"), QString()));
    ASSERT_TRUE(mdlJxc::SaveFee(QStringLiteral("FK1"), grid, 71, QStringLiteral("JXC_SFDetail")));
    addRow({"RC2", "5", "", "", "", ""}, fee(QStringLiteral("RC2"), QString()));
    ASSERT_TRUE(env.failWhen(QStringLiteral("JXC_SFDetail"), QStringLiteral("RelBillCode"), QStringLiteral("RC2")));
    mdlJxc::BillError e;
    EXPECT_FALSE(mdlJxc::SaveFee(QStringLiteral("FK1"), grid, 71, QStringLiteral("JXC_SFDetail"), &e));
    EXPECT_TRUE(e.isError());
    EXPECT_EQ(stored(QStringLiteral("FK1")), QStringList{QStringLiteral("RC1|10|||31")});
    EXPECT_EQ(env.value(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code = 'RC1'")), QStringLiteral("10"));
}

// Voucher grid: the blank middle row is skipped and the DebitMoney "x" is stored as 0. Saving
// twice still leaves two rows, so each save replaces PZ1's lines.
TEST_F(FeeStore, VoucherLines)
{
    FlexGrid v;
    v.setCols(4);
    v.setFixedRows(1);
    const char *keys[] = {"", "SubCode", "DebitMoney", "CertMemo"};
    for (int c = 0; c < 4; ++c)
        v.setColKey(c, QString::fromLatin1(keys[c]));
    v.setRows(4);
    const char *cells[][3] = {{"1001", "50", "现金"}, {"", "", ""}, {"2202", "x", "应付"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            v.setTextMatrix(r + 1, c + 1, QString::fromUtf8(cells[r][c]));
    ASSERT_TRUE(mdlJxc::SaveCWDetail(QStringLiteral("PZ1"), v, 5101, QStringLiteral("CW_CertDetail")));
    ASSERT_TRUE(mdlJxc::SaveCWDetail(QStringLiteral("PZ1"), v, 5101, QStringLiteral("CW_CertDetail")));
    EXPECT_EQ(env.rows(QStringLiteral("Select SubCode, DebitMoney, CertMemo From CW_CertDetail Where BillCode = 'PZ1' Order By ID")),
              (QStringList{QStringLiteral("1001|50|现金"), QStringLiteral("2202|0|应付")}));
}

// For each audited order with an advance of 500, BuildYSFKOrder must leave exactly one generated
// bill beside the hand-entered one. Type 1 gives a type 71 bill with FKType 1. Type 2 gives a type
// 81 bill with SKType 1 and the caption 销售收款单. The remark uses the bill date for type 1 and the
// order code for type 2. The line's RelBillDate is empty for type 1 and the bill date for type 2.
TEST(AdvanceBills, AnAuditedOrderGetsOneAdvanceBillReplacedOnReAudit)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Types 71 and 81 are registered with a caption, a prefix and a date pattern before any
    // advance bill is built.
    lwtest::addOrderListRow(71, QStringLiteral("付款单"), QStringLiteral("FK"), QStringLiteral("yyyymmdd"));
    lwtest::addOrderListRow(81, QStringLiteral("收款单"), QStringLiteral("SK"), QStringLiteral("yyyymmdd"));
    env.addPartner(true, QStringLiteral("V01"), QStringLiteral("供应商甲"));
    struct Case {
        int type;
        const char *expectHeader;
        const char *expectLine;
    } cases[] = {
        {1, "71|付款单|500|1|0|PO1|采购订单[2024-05-05]转预付款", "PO1|500||采购订单[2024-05-05]转预付款"},
        {2, "81|销售收款单|500|0|1|PO2|销售订单[PO2]转预收款", "PO2|500|2024-05-05|销售订单[PO2]转预收款"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        clsOrder o;
        o.SetOrderType(c.type);
        o.Code = QStringLiteral("PO%1").arg(c.type);
        o.BillDate = QStringLiteral("2024-05-05");
        o.YUSFK = 500;
        o.CheckFlag = 1;
        o.CustomerCode = QStringLiteral("V01");
        o.Vender = QStringLiteral("供应商甲");
        // A payment entered by hand for the same order stays whatever the audits do.
        const QString hand = QStringLiteral("HAND%1").arg(c.type);
        // The hand-entered bill and its line get ID 1000 × type, so the two orders do not collide.
        // Its line of 20 must survive both audits.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_SFB (ID, Code, OrderType, RelBillCode, TotalPrice, FlagE, FKType, SKType) "
                                            "Values (?, ?, ?, ?, 20, 0, 0, 0)"),
                             {1000 * c.type, hand, c.type == 1 ? 71 : 81, o.Code}))
            << gDbAdo->GetLastError().toStdString();
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_SFDetail (ID, BillCode, RelBillCode, BCSFMoney, EditFlag) Values (?, ?, ?, 20, 0)"),
                             {1000 * c.type, hand, o.Code}));
        // Auditing twice must still leave one generated bill with one line, so a re-audit replaces
        // the earlier advance bill.
        for (int audit = 0; audit < 2; ++audit) {
            SCOPED_TRACE(audit);
            std::shared_ptr<clsOrder> made;
            mdlJxc::BillError e;
            ASSERT_TRUE(mdlJxc::BuildYSFKOrder(o, QStringLiteral("2024-05-06"), &e, &made)) << e.text.toStdString();
            EXPECT_EQ(env.rows(QStringLiteral("Select OrderType, OrderCaption, TotalPrice, FKType, SKType, RelBillCode, Remark "
                                              "From JXC_SFB Where RelBillCode = ? And Code <> ?"),
                               {o.Code, hand}),
                      QStringList{QString::fromUtf8(c.expectHeader)});
            EXPECT_EQ(env.rows(QStringLiteral("Select RelBillCode, BCSFMoney, RelBillDate, Remark From JXC_SFDetail Where BillCode = ?"),
                               {made->Code}),
                      QStringList{QString::fromUtf8(c.expectLine)});
            EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_SFDetail Where BillCode = ?"), {hand}), QStringLiteral("1"));
        }
    }
    // The supplier's advance counts once, however often the order was audited.
    EXPECT_EQ(env.value(QStringLiteral("Select TotalYSFMoney From Pub_Vender Where Code = 'V01'")), QStringLiteral("500"));
    // A type 31 bill with an advance of 5 and an empty date makes BuildYSFKOrder return false.
    clsOrder other;
    other.SetOrderType(31);
    other.Code = QStringLiteral("X");
    other.YUSFK = 5;
    EXPECT_FALSE(mdlJxc::BuildYSFKOrder(other, QString()));
}

} // namespace

namespace {

// Settlement, advances, returns and printing are checked against an account file by the shared
// scenario.
TEST(BillMoney, SettlementAdvanceReturnsAndPrintOnAFile)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMoneyPrintAndReturns(env);
}

} // namespace
