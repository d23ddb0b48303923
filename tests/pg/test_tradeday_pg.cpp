// A clerk's day of stock bills in the bill editor on the test server: the same scenarios as on a file.
#include "BillEditorEnv.h"
#include "TradeDayScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Each test builds a fresh environment on the Postgres engine and hands it to a shared scenario
// function. ASSERT stops the test with the environment's own error text when setup fails, so the
// scenario never runs against an environment that did not open.
TEST(BillTradeDayPg, StockTakeOfATypedCode)
{
    // Engine::Postgres is the only thing that differs from the file-based runs, because the
    // scenario functions take nothing but the environment.
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockTakeTypedCode(env);
}

TEST(BillTradeDayPg, IssuesCarryTheCostOfTheStock)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioIssueCosts(env);
}

TEST(BillTradeDayPg, TypedBillDateIsStoredOrRefused)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTypedBillDate(env);
}

// The bounds on a bill's day and what happens to a refused day are all decided inside
// scenarioBillDateBounds.
TEST(BillTradeDayPg, ABillDayOutsideTheDaysARecordMayNameIsRefused)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioBillDateBounds(env);
}

TEST(BillTradeDayPg, ANumberTypedInALineIsReadAsTypedOrRefused)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTypedLineNumbers(env);
}

TEST(BillTradeDayPg, ARequisitionGoesToADepartmentOfTheList)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRequisitionDepartment(env);
}

// The scenario alone decides which handler a receipt keeps.
TEST(BillTradeDayPg, AReceiptKeepsItsHandlerUnlessTheCustomerBringsHisOwn)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioReceiptHandler(env);
}

} // namespace
