// The bill editor on the test server: the same scenarios as on a file.
#include "BillEditorEnv.h"
#include "BillEditorScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

TEST(BillEditorPg, LinesPerBillType)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorLinesPerType(env);
}

TEST(BillEditorPg, FailedLineSaveKeepsNothingAndTheInput)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorRollbackKeepsInput(env);
}

TEST(BillEditorPg, TwoEditorsWithTheSameNumber)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSameNumberTwice(env);
}

TEST(BillEditorPg, VoidRestoresStockAndRefusesStateChanges)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoidRestoresStock(env);
}

TEST(BillEditorPg, AssemblyBillStoresItsHeaderItem)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorAssemblyHeaderItem(env);
}

} // namespace
