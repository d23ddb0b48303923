// The goods line's row mapping and stock services on an account set of the PostgreSQL test server made from
// the shipped server template.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "../goods/GoodsSerialCases.h"
#include "../goods/GoodsStockCases.h"

#include "core/mdlAccountDb.h"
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

} // namespace
