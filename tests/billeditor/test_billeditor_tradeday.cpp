// A clerk's day of stock bills in the bill editor on a file account set (the server cases: pg_server).
#include "BillEditorEnv.h"
#include "TradeDayScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Each test builds its own BillEditorEnv and asserts that it opened before passing it to a
// scenario of TradeDayScenarios.h; a failed set-up stops the test with the environment's error
// text.
TEST(BillTradeDay, StockTakeOfATypedCode)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockTakeTypedCode(env);
}

// The scenario runs its own checks inside this test; nothing is asserted here after it returns.
TEST(BillTradeDay, IssuesCarryTheCostOfTheStock)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioIssueCosts(env);
}

TEST(BillTradeDay, TypedBillDateIsStoredOrRefused)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTypedBillDate(env);
}

// As in every test here, the environment is destroyed at the end of the test, so no scenario runs
// on another's data.
TEST(BillTradeDay, ABillDayOutsideTheDaysARecordMayNameIsRefused)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioBillDateBounds(env);
}

TEST(BillTradeDay, ADateTypedInTheBillsDateBoxIsReadWholeOrRefusedThere)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTypedBillDateBox(env);
}

TEST(BillTradeDay, ANumberTypedInALineIsReadAsTypedOrRefused)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioTypedLineNumbers(env);
}

TEST(BillTradeDay, ABillNamesAWarehouseOfTheList)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioBillWarehouseOfTheList(env);
}

TEST(BillTradeDay, ARequisitionGoesToADepartmentOfTheList)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioRequisitionDepartment(env);
}

TEST(BillTradeDay, AReceiptKeepsItsHandlerUnlessTheCustomerBringsHisOwn)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioReceiptHandler(env);
}

} // namespace
