// The related-bill picker's listings on the test server.
#include "BillEnv.h"
#include "RelOrderScenario.h"

#include <gtest/gtest.h>

namespace {

TEST(RelOrderPg, ListingsOnTheServer)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRelOrderListing(env);
}

} // namespace
