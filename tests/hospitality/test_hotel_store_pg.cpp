// The consumption writes on the test server.
#include "BillEnv.h"
#include "HotelScenarios.h"

#include <gtest/gtest.h>

namespace {

// Same scenarios as HotelStore, run on the server engine; env.ok() stops the test with the error
// when the server database cannot be set up.
TEST(HotelStorePg, DepositsOfARoomBill)
{
    // Engine::Postgres selects the test server in place of BillEnv's default account-set file.
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioDepositsOfARoomBill(env);
}

TEST(HotelStorePg, LinesOfARoomBill)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioLinesOfARoomBill(env);
}

TEST(HotelStorePg, CleaningEnds)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioCleaningEnds(env);
}

}  // namespace
