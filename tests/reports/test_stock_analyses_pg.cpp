// The stock analyses' fixture cases on the test server, with the figures of the SQLite cases; two users who
// run the ledger at the same time keep their own work tables.
#include "BillEnv.h"
#include "PgTestServer.h"
#include "StockScenarios.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyCKCJB.h"

#include <gtest/gtest.h>

namespace {

class StockAnalysesPg : public testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        env = std::make_unique<lwtest::BillEnv>(lwtest::BillEnv::Engine::Postgres);
        ASSERT_TRUE(env->ok()) << env->error().toStdString();
        lwtest::stockFixture(*env);
    }
    std::unique_ptr<lwtest::BillEnv> env;
};

TEST_F(StockAnalysesPg, Ledger) { lwtest::stockLedgerCases(); }
TEST_F(StockAnalysesPg, LedgerVariants) { lwtest::stockLedgerVariantCases(); }
TEST_F(StockAnalysesPg, AFailedRunKeepsGridAndResult) { lwtest::stockLedgerFailureKeepsGridAndResult(); }
TEST_F(StockAnalysesPg, MovementDetail) { lwtest::movementDetailCases(); }
TEST_F(StockAnalysesPg, StockByMonth) { lwtest::stockByMonthCases(); }
TEST_F(StockAnalysesPg, StockStructure) { lwtest::stockStructureCases(); }
TEST_F(StockAnalysesPg, StockTakeBookStock) { lwtest::stockTakeCases(); }
TEST_F(StockAnalysesPg, BadInput) { lwtest::badInputCases(); }

TEST_F(StockAnalysesPg, TwoUsersKeepTheirOwnLedgers)
{
    // The second workstation runs its ledger between the first one's run and its reading.
    auto second = env->openSecond();
    ASSERT_TRUE(second);
    const auto first = gDbAdo;
    mdlRpt::StockLedgerRequest all;
    all.start = QStringLiteral("2026-04-01");
    all.end = QStringLiteral("2026-06-30");
    all.goodsColumns = QStringLiteral("CLCode,Unit,CLName,XHType ");
    mdlRpt::StockLedgerRequest one = all;
    one.cond = QStringLiteral("And CLCode='C1'");
    gCurUserID = 7;
    QString mine, theirs;
    const auto rsMine = mdlRpt::AnlyCKCJB(all, &mine);
    gDbAdo = second;
    gCurUserID = 8;
    const auto rsTheirs = mdlRpt::AnlyCKCJB(one, &theirs);
    gDbAdo = first;
    EXPECT_EQ(mine, QStringLiteral("Anly_CKCJB0071"));
    EXPECT_EQ(theirs, QStringLiteral("Anly_CKCJB0081"));
    EXPECT_EQ(rsMine->RecordCount(), 6);
    EXPECT_EQ(rsTheirs->RecordCount(), 1);
    EXPECT_EQ(env->value(QStringLiteral("Select Count(*) From Anly_CKCJB0071")), QStringLiteral("6"));
    EXPECT_EQ(env->value(QStringLiteral("Select Count(*) From Anly_CKCJB0081")), QStringLiteral("1"));
    second->CloseDb();
}

} // namespace
