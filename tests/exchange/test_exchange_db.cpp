// The import writers and the re-import on an account set file (SQLite); test_exchange_pg.cpp runs the same
// scenarios on the PostgreSQL test server.
#include "BuildPaths.h"
#include "../users/AccountEnv.h"
#include "ExchangeScenarios.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"

#include <gtest/gtest.h>

namespace {

// SetUp checks the account environment, then builds the exchange tables on the shared connection
// gDbAdo; subclasses choose the unique-code setting through uniqueCode.
class ExchangeDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no scenario runs against a
        // missing database.
        ASSERT_TRUE(env.ok());
        lwtest::CreateExchangeTables(*gDbAdo, uniqueCode());
    }
    // SetUp calls this after construction has finished, so an override in a subclass takes effect.
    virtual bool uniqueCode() const { return true; }
    lwtest::AccountEnv env;
};

class ExchangeReImport : public ExchangeDb {
protected:
    // TImpMain gets no unique index on Code, so the writers themselves must catch repeated codes
    // and add suffixes.
    bool uniqueCode() const override { return false; }
};

TEST_F(ExchangeDb, RecordCellsAreConvertedByFieldKindAndGetNewIds)
{
    lwtest::ScenarioRecordValuesAndIds(*gDbAdo);
}

TEST_F(ExchangeDb, DuplicateCodesAskOrGetASuffixAndTheCountsSayWhatWasStored)
{
    lwtest::ScenarioDuplicates(*gDbAdo);
}

TEST_F(ExchangeDb, CodesDifferingOnlyInLetterCaseTakeTheSuffixAndReImportIdsAreReserved)
{
    lwtest::ScenarioCaseOnlyDuplicates(*gDbAdo);
}

TEST_F(ExchangeDb, MergeByCodeAndGroupsByName)
{
    lwtest::ScenarioMergeAndGroups(*gDbAdo);
}

TEST_F(ExchangeDb, PropertyRowsFindTheirOwnersByCode)
{
    lwtest::ScenarioPropertyOwners(*gDbAdo);
}

TEST_F(ExchangeDb, ImportedCardsCarryTheEntryFormsLinkedValuesAndOnlyRecordsAreWritten)
{
    lwtest::ScenarioLinkedValuesAndRows(*gDbAdo);
}

TEST_F(ExchangeDb, ARunThatFailsKeepsNothing)
{
    lwtest::ScenarioFailedRunKeepsNothing(*gDbAdo);
}

TEST_F(ExchangeReImport, RepeatedCodesAreListedAndSuffixedWithoutAUniqueIndex)
{
    lwtest::ScenarioDuplicatesWithoutUniqueIndex(*gDbAdo);
}

TEST_F(ExchangeReImport, ADatabaseFileComesBackWithNewIdsAndItsLinks)
{
    // The scenario copies the kvtmp.sys template into the environment's own folder before
    // re-importing it.
    lwtest::ScenarioReImport(*gDbAdo, lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), env.path(QString()));
}

} // namespace
