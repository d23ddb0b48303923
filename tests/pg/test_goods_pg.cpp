// The goods line's row mapping and stock services on an account set of the PostgreSQL test server made from
// the shipped server template.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "../goods/GoodsSerialCases.h"
#include "../goods/GoodsStockCases.h"

#include "core/mdlAccountDb.h"
#include "fields/dialogs/popParms.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"

#include <gtest/gtest.h>

namespace {

class GoodsPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        name = lwtest::uniquePgName(QStringLiteral("goods"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error))
            << error.toStdString();
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    }
    void TearDown() override
    {
        gDbAdo.reset();
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }

    lwtest::TempDataDir dir;
    QString name;
};

TEST_F(GoodsPg, EveryColumnRoundTripsInAnyOrder)
{
    lwtest::goodsSerialRoundTrips(gDbAdo);
}

TEST_F(GoodsPg, StoredPricesAndQuantitiesLoadAsStored)
{
    lwtest::goodsSerialPriceOrder(gDbAdo);
}

TEST_F(GoodsPg, CheckAndStockRowsAgreeWithVoidsAndTransfers)
{
    lwtest::goodsStockAgreement(gDbAdo);
}

TEST_F(GoodsPg, ChecksOfLinesAndBills)
{
    gAllowZeroKC = 0;
    lwtest::goodsStockChecks(gDbAdo);
    gAllowZeroKC = 0;
}

TEST_F(GoodsPg, ThePickersStockTabMakesMissingRowsOnce)
{
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_CJB (ID, GroupID, Code, Name) Values (1, 1, 'A1', 'x')")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, UpAmount) "
                                               "Values (50, '主仓库', 'A1', 9)")));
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
        const auto made = gDbAdo->OpenRs(count);
        const auto all = gDbAdo->OpenRs(warehouses);
        ASSERT_TRUE(made && all);
        EXPECT_EQ(made->Fields(0).Text(), all->Fields(0).Text());
    }
    const auto kept = gDbAdo->OpenRs(QStringLiteral("Select UpAmount From JXC_CKCJB Where ID=50"));
    ASSERT_TRUE(kept && !kept->IsEOF());
    EXPECT_EQ(kept->Fields(0).Text(), QStringLiteral("9"));
}

} // namespace
