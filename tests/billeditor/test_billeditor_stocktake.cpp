// The stock-take bill's 自动盘点 (33): its lines replaced by the book stock of its warehouse, the counted quantity
// equal to the book quantity; 计算当前库存 (34) reads the book stock of the lines again.
#include "BillEditorEnv.h"

#include "bills/editor/dlgOrder.h"
#include "goods/clsMtl.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <gtest/gtest.h>

namespace {

TEST(BillStockTake, AutomaticStockTakeFillsTheBookStockOfTheWarehouse)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // G1 in Main: 10 in, 3 out; G2 in Main: 4 in; G1 in 配件库: 6 in.
    for (const char *sql : {
             "Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE, CheckFlag) Values (901, 'SK1', 31, '2026-01-05', 0, 0)",
             "Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, FlagE, CheckFlag) Values (902, 'SK2', 41, '2026-02-05', 0, 0)",
             "Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, Amount, IOType, CostPrice) "
             "Values (901, 'SK1', 'Main', 'G1', '螺栓', '个', 10, 1, 2)",
             "Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, Amount, IOType, CostPrice) "
             "Values (902, 'SK1', 'Main', 'G2', '螺母', '个', 4, 1, 1)",
             "Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, Amount, IOType, CostPrice) "
             "Values (903, 'SK1', '配件库', 'G1', '螺栓', '个', 6, 1, 2)",
             "Insert Into JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, Amount, IOType, CostPrice) "
             "Values (904, 'SK2', 'Main', 'G1', '螺栓', '个', 3, -1, 2)"})
        ASSERT_TRUE(env.exec(QString::fromUtf8(sql))) << sql;
    auto d = env.open(56);
    ASSERT_TRUE(d);
    if (lwtest::bedHeader(*d, QStringLiteral("InCK")).isNull() && !lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QString()))
        GTEST_SKIP() << "the stock-take layout has no warehouse field";
    QList<int> ids;
    for (const auto &item : d->LinePopupItems())
        ids << item.id;
    ASSERT_TRUE(ids.contains(33));
    struct Case {
        const char *what;
        const char *warehouse;
        const char *message;  // "" when none
        QStringList lines;    // code|book|counted
    } cases[] = {
        {"no warehouse chosen", "", "请选择要盘点的仓库！", {}},
        // The name keeps its capitals: the lines of Main are found.
        {"a warehouse named with capitals", "Main", "", {"G1|7|7", "G2|4|4"}},
        {"the other warehouse", "配件库", "", {"G1|6|6"}},
        {"a warehouse without movements empties the lines", "空仓", "", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QString::fromUtf8(c.warehouse)));
        const int before = lwtest::bedLineCount(*d);
        lw::ScriptedMsgBox msg;
        if (*c.message)
            msg.answer(lw::vbOK);
        d->ExecuteLineCommand(33);
        if (*c.message) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.message));
            EXPECT_EQ(lwtest::bedLineCount(*d), before);
            continue;
        }
        QStringList got;
        for (int i = 0; i < lwtest::bedLineCount(*d); ++i)
            got << lwtest::bedCell(*d, i, QStringLiteral("CLCode")) + QLatin1Char('|')
                    + QString::number(lwtest::bedCell(*d, i, QStringLiteral("QMAmount")).toDouble()) + QLatin1Char('|')
                    + QString::number(lwtest::bedCell(*d, i, QStringLiteral("PDAmount")).toDouble());
        EXPECT_EQ(got, c.lines);
    }
    // The lines of Main again; 34 reads the book stock of each line once more.
    ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("Main")));
    d->ExecuteLineCommand(33);
    ASSERT_EQ(lwtest::bedLineCount(*d), 2);
    d->ExecuteLineCommand(34);
    EXPECT_DOUBLE_EQ(d->grdPage()->rowData(d->grdPage()->fixedRows()).object<clsMtl>()->QMAmount, 7);
    d->SetChanged(false);
}

} // namespace
