// Saving consumption bills on the test server.
#include "BillEnv.h"
#include "HotelModeScenarios.h"

#include <gtest/gtest.h>

namespace {

// Runs each shared hotel-mode scenario against a Postgres-backed BillEnv, one gtest per scenario.
// Each test builds its own environment, stops with the environment's error text when it is not
// usable, and only then passes it to the scenario, which holds all the steps and checks.
TEST(HotelModePg, OpenToCheckout)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    // ASSERT_TRUE returns from the test on failure, so a scenario is never handed an environment
    // whose ok() is false, and the streamed error text names the cause in the log.
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeOpenToCheckout(env);
}

TEST(HotelModePg, MergeAndUnmerge)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeMergeAndUnmerge(env);
}

TEST(HotelModePg, SameTypeChangeAndNoCleaning)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeSameTypeChangeAndNoCleaning(env);
}

TEST(HotelModePg, ChecksAndOtherBills)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeChecksAndOtherBills(env);
}

TEST(HotelModePg, FailuresAndConflicts)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeFailuresAndConflicts(env);
}

TEST(HotelModePg, MinimumSpend)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeMinimumSpend(env);
}

TEST(HotelModePg, EntryRefusals)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioModeEntryRefusals(env);
}

}  // namespace
