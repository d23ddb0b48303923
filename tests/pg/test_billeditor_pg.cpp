// The bill editor on the test server: the same scenarios as on a file.
#include "EditorEnv.h"
#include "EditorScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::EditorEnv;

TEST(BillEditorPg, LinesPerBillType)
{
    EditorEnv env(EditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorLinesPerType(env);
}

TEST(BillEditorPg, FailedLineSaveKeepsNothingAndTheInput)
{
    EditorEnv env(EditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorRollbackKeepsInput(env);
}

TEST(BillEditorPg, TwoEditorsWithTheSameNumber)
{
    EditorEnv env(EditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSameNumberTwice(env);
}

TEST(BillEditorPg, VoidRestoresStockAndRefusesStateChanges)
{
    EditorEnv env(EditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoidRestoresStock(env);
}

} // namespace
