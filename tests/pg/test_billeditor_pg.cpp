// The bill editor on the test server: the same scenarios as on a file.
#include "BillEditorEnv.h"
#include "BillEditorScenarios.h"
#include "EditorStoreScenarios.h"
#include "AmountCheckScenarios.h"
#include "NumberCheckScenarios.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Each test builds its own BillEditorEnv on the Postgres engine and stops with the env's error
// text when it could not be built, before the shared scenario runs on it.
TEST(BillEditorPg, LaterStockBillsKeepTheLinesOfAWeightedAverageBill)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    // The error text is streamed only when the assertion fails.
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

// The server's lock timeout ("canceling statement due to lock timeout") of a bill save.
TEST(BillEditorPg, ASaveMeetingAnotherUsersLockIsToldInChinese)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // The scenario is the same one the file engine runs; only the env's engine differs.
    lwtest::scenarioEditorSaveMeetsAnotherUsersLock(env);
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

// A second suite name, so the finder tests can be picked by filter apart from the editor tests
// around them.
TEST(BillFinderPg, ListsTheRange)
{
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioFinderListsTheRange(env);
}

TEST(BillFinderPg, DemoFindersListTheirTypes)
{
    // Source::Demo sets the env up from the demo source instead of the default used by the other
    // tests here.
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

// Suite names need not be contiguous: this one joins BillEditorPg even though it sits among the
// finder tests.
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

// The print tests get their own suite name, BillEditorPrintPg.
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

TEST(BillEditorPg, MoneyAccountsComeFromTheList)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorAccountsComeFromTheList(env);
}

TEST(BillEditorPg, NumbersOutOfRangeAreRefusedByName)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioEditorNumbersOutOfRange(env);
}

TEST(BillEditorPg, AStockCountNamesTheCountedQuantityAsTyped)
{
    // Like the demo finder test, this scenario needs the demo source.
    lwtest::BillEditorEnv env(lwtest::BillEditorEnv::Engine::Postgres, lwtest::BillEditorEnv::Source::Demo);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lwtest::scenarioStockCountNamesTheCountedQuantity(env);
}

} // namespace

#include "PgTestServer.h"
#include "bills/editor/dlgOrder.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"

#include <QLineEdit>

namespace {

// Goods scanned into a bill's lines while the server is away are never dropped: they stay in the bar-code
// box and a message names them. Scanned again once the server takes connections, they are taken at once
// (the look-up is tried once more on a new connection, even within the pause after the failed attempt).
TEST(BillEditorPg, ScansWhileTheServerIsAwayStayInTheBoxAndAreTakenOnceItIsBack)
{
    BillEditorEnv env(BillEditorEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // Gives goods G1 and G2 the bar codes the cases scan.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6901' Where Code = 'G1'")));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6902' Where Code = 'G2'")));
    auto d = env.open(31);
    // env.open gives the bill dialog for the number passed; a null result stops the test before
    // txtBarCode is used.
    ASSERT_TRUE(d);
    ASSERT_NE(d->txtBarCode(), nullptr);
    // The database name as the program knows it; setDatabaseAway maps it to the server's name.
    const QString dbName = env.db()->GetDbName();
    struct Case {
        const char *what;
        bool away;           // the server refuses connections to the set
        const char *scanned;
        bool taken;          // InsertMtlByCode's answer
        int lines;           // lines afterwards
        const char *box;     // the box afterwards
        bool told;           // a message named the codes
    };
    // The cases share one dialog and run in order, so lines add up: 0 after the refused scan, 1
    // once 6901 is taken, 2 after the list, where 6902 adds a line and the unknown NOSUCH adds
    // none yet the answer is still true and no message comes.
    const Case cases[] = {
        {"the server away", true, "6901", false, 0, "6901", true},
        {"back again at once", false, "6901", true, 1, "", false},
        {"a list", false, "6902\r\nNOSUCH", true, 2, "", false},
    };
    // The last case leaves the database taking connections again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second case lets connections in right after the first failed, so the retry happens
        // without any wait.
        ASSERT_TRUE(lwtest::setDatabaseAway(dbName, c.away));
        // A responder made fresh for each case, so the expected count covers that case alone; an
        // OK answer is queued only where a message is expected.
        lw::ScriptedMsgBox msg;
        if (c.told)
            msg.answer(lw::vbOK);
        // As Enter in the box does: the box is emptied when the text was taken.
        d->txtBarCode()->setText(QString::fromUtf8(c.scanned));
        const bool taken = d->InsertMtlByCode(d->txtBarCode()->text());
        if (taken)
            d->txtBarCode()->clear();
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(lwtest::bedLineCount(*d), c.lines);
        EXPECT_EQ(d->txtBarCode()->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(msg.count(), c.told ? 1 : 0);
        // The guard keeps msg.last() from being read when no message came, which the count check
        // has already reported.
        if (c.told && msg.count() > 0) {
            // The message must name the scanned code in brackets and say the database server could
            // not be reached.
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("条码【6901】"))) << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("无法连接数据库服务器"))) << msg.last().text.toStdString();
        }
    }
    // Cleared after the scans added lines, so the dialog is destroyed with its changed flag off.
    d->SetChanged(false);
}

} // namespace
