// The goods picker's stock tab on the PostgreSQL test server: an item's missing stock rows are made once,
// under the unique index, and the rows there keep their limits.
#include "../goods/GoodsEnv.h"

#include "fields/dialogs/popParms.h"
#include "goods/clsMtl.h"

namespace {

class GoodsPickerPg : public lwtest::GoodsEnv {};

TEST_F(GoodsPickerPg, TheStockTabMakesMissingRowsOnce)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (1, 1, 'A1', 'x')")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount) Values (50, '主仓库', 'A1', 9)")));
    const QString count = QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode='A1'");
    const QString warehouses =
        QStringLiteral("Select Count(*) From JXC_CK Where ID Not In (Select ParentID From JXC_CK)");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        lwfields::popParms p;
        p.Init(QStringLiteral("请选择商品"), QString(), 2, gDbAdo);
        clsMtl line;
        line.Code = QStringLiteral("A1");
        p.LoadProp(0, line);
        EXPECT_EQ(env.value(count), env.value(warehouses));
    }
    EXPECT_EQ(env.value(QStringLiteral("Select UpAmount From JXC_CKCJB Where ID=50")), QStringLiteral("9"));
}

} // namespace
