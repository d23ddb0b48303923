// The consumption line commands that write, on the test server.
#include "BillEnv.h"
#include "HotelLineScenarios.h"

#include <gtest/gtest.h>

namespace {

TEST(HotelLinesPg, RefundAndGiftOfARoomBill)
{
    // These tests build BillEnv on the Postgres engine, so the shared line scenarios run against
    // the server.
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    // If setup fails, the test stops here with the environment's error, before the scenario
    // touches it.
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRefundAndGiftOfARoomBill(env);
}

TEST(HotelLinesPg, TechniciansOfARoomBill)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTechniciansOfARoomBill(env);
}

TEST(HotelLinesPg, MemberTotals)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioMemberTotals(env);
}

}  // namespace
