// The import writers and the re-import on a database of the PostgreSQL test server (the scenarios of
// tests/exchange run unchanged).
#include "BuildPaths.h"
#include "../exchange/ExchangeScenarios.h"
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace {

class ExchangePg : public ::testing::Test {
protected:
    void open(bool uniqueCode)
    {
        ASSERT_TRUE(lwtest::requirePgServer());
        scratch = std::make_unique<lwtest::PgScratchDb>(QStringLiteral("exchange"));
        ASSERT_TRUE(scratch->ok()) << scratch->error().toStdString();
        db = scratch->open();
        ASSERT_TRUE(db && db->IsOpen());
        lwtest::CreateExchangeTables(*db, uniqueCode);
    }
    void TearDown() override
    {
        db.reset();
        scratch.reset();
    }
    std::unique_ptr<lwtest::PgScratchDb> scratch;
    std::shared_ptr<Quarrydb11> db;
    lwtest::TempDataDir dir;
};

TEST_F(ExchangePg, RecordCellsAreConvertedByFieldKindAndGetNewIds)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioRecordValuesAndIds(*db);
}

TEST_F(ExchangePg, DuplicateCodesAskOrGetASuffixAndTheCountsSayWhatWasStored)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioDuplicates(*db);
}

TEST_F(ExchangePg, CodesDifferingOnlyInLetterCaseTakeTheSuffixAndReImportIdsAreReserved)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioCaseOnlyDuplicates(*db);
}

TEST_F(ExchangePg, RepeatedCodesAreListedAndSuffixedWithoutAUniqueIndex)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    lwtest::ScenarioDuplicatesWithoutUniqueIndex(*db);
}

TEST_F(ExchangePg, MergeByCodeAndGroupsByName)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioMergeAndGroups(*db);
}

TEST_F(ExchangePg, ImportedCardsCarryTheEntryFormsLinkedValuesAndOnlyRecordsAreWritten)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioLinkedValuesAndRows(*db);
}

TEST_F(ExchangePg, PropertyRowsFindTheirOwnersByCode)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioPropertyOwners(*db);
}

TEST_F(ExchangePg, ARunThatFailsKeepsNothing)
{
    ASSERT_NO_FATAL_FAILURE(open(true));
    lwtest::ScenarioFailedRunKeepsNothing(*db);
}

TEST_F(ExchangePg, ADatabaseFileComesBackWithNewIdsAndItsLinks)
{
    ASSERT_NO_FATAL_FAILURE(open(false));
    lwtest::ScenarioReImport(*db, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), dir.path());
}

} // namespace
