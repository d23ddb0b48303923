// The consumption writes on an account-set file (the same scenarios run on the test server in hospitality_pg).
#include "BillEnv.h"
#include "HotelScenarios.h"

#include <gtest/gtest.h>

namespace {

TEST(HotelStore, DepositsOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioDepositsOfARoomBill(env);
}

TEST(HotelStore, LinesOfARoomBill)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioLinesOfARoomBill(env);
}

}  // namespace
