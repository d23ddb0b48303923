// The bill editor on the test server: the same scenarios as on a file.
#include "BillEditorEnv.h"
#include "BillEditorScenarios.h"
#include "EditorStoreScenarios.h"
#include "AmountCheckScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

TEST(BillEditorPg, LaterStockBillsKeepTheLinesOfAWeightedAverageBill)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorWeightedAverageGuard(env);
}

TEST(BillEditorPg, MemberCardAndGroupDiscountByEnter)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorMemberCardAndGroupDiscount(env);
}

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

TEST(BillEditorPg, UniqueCodesFinalInTheSave)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorUniqueCodesAtSave(env);
}

TEST(BillEditorPg, VoidRestoresStockAndRefusesStateChanges)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoidRestoresStock(env);
}

TEST(BillEditorPg, ScanImportIntoAnIssue)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioScanImportIssue(env);
}

TEST(BillEditorPg, AssemblyBillStoresItsHeaderItem)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorAssemblyHeaderItem(env);
}

TEST(BillEditorPg, SaveStepsPerBillType)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorSaveStepsPerType(env);
}

} // namespace

// The bill finder and its settlement bills on the server.
#include "FinderScenarios.h"

namespace {

TEST(BillFinderPg, ListsTheRange)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioFinderListsTheRange(env);
}

TEST(BillFinderPg, DemoFindersListTheirTypes)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres, lwtest::BillEditorEnv::Source::Demo);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioDemoFindersListTheirTypes(env);
}

TEST(BillFinderPg, SettlementBills)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSettlementBills(env);
}

TEST(BillFinderPg, ProjectApproval)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioProjectApproval(env);
}

TEST(BillFinderPg, SettlementRollsBackOneBill)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSettlementRollsBackOneBill(env);
}

TEST(BillFinderPg, TwoUsersSettleTheSameBill)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioSettlementTwoUsers(env);
}

TEST(BillEditorPg, ApprovalHandOverMovesTheBillAlongItsFlow)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorApprovalFlow(env);
}

TEST(BillEditorPg, VouchersBalanceAndTakeTheNextNumberOfTheirMonth)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorVoucherNumbers(env);
}

} // namespace

#include "PrintScenarios.h"

namespace {

TEST(BillEditorPrintPg, PrintOnceAndExecutedOnPrint)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorPrintOnce(env);
}

TEST(BillEditorPrintPg, MergedGroupedAndSizeLines)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorPrintMergedAndGrouped(env);
}

TEST(BillEditorPg, TypedAmountOfPaymentsAndReceipts)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorTypedAmountOfPaymentsAndReceipts(env);
}

} // namespace
