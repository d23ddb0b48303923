// The bill editor window on SQLite: opening, header checks, saving, the bill commands, audit, moving
// between bills, command states and the openers of the running program.
#include "EditorEnv.h"
#include "EditorScenarios.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"

#include <gtest/gtest.h>

namespace {

using lwtest::EditorEnv;

TEST(BillEditor, LinesPerBillType)
{
    EditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorLinesPerType(env);
}

TEST(BillEditor, FailedLineSaveKeepsNothingAndTheInput)
{
    EditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorRollbackKeepsInput(env);
}

TEST(BillEditor, TwoEditorsWithTheSameNumber)
{
    EditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSameNumberTwice(env);
}

TEST(BillEditor, VoidRestoresStockAndRefusesStateChanges)
{
    EditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoidRestoresStock(env);
}

} // namespace
