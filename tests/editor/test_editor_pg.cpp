// The record editor's save on the PostgreSQL server: a new record with its own columns (id from the id
// source, maker, dates, pinyin code, encoded password, a number typed with grouping commas), a change,
// and a failed unit of work that leaves nothing behind; on the template's asset tables, the scrapping entry
// of the asset browser, the disposal limits, the card form's departments, values and a scrapping meanwhile,
// and scrapped cards kept out of an issue. Built into the pg_server program (label pg).
#include "AssetEntryScenarios.h"
#include "PgTestServer.h"
#include "TempDataDir.h"
#include "TestCardType.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlString.h"
#include "fields/ControlItem.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/editor/dlgInputEx.h"
#include "records/editor/mdlRptRecords.h"
#include "reports/mdlRptPlans.h"
#include "startup/mdlSystemCfgDb.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

namespace {

// Opens the form's recordset and editor for the given operation. With oper 2 it selects ID = -1,
// which no row inserted here has, so the form starts on an empty set as a new record. Any other
// oper reads the stored row with the given id.
std::unique_ptr<dlgInputEx> pgCardEditor(int oper, int id)
{
    auto rs = gDbAdo->OpenRs(oper == 2 ? QStringLiteral("Select * From T_Card Where ID= -1 Order By ID")
                                       : QStringLiteral("Select * From T_Card Where ID=%1 Order By ID").arg(id));
    auto d = std::make_unique<dlgInputEx>();
    d->Init(oper, 9901, 0, nullptr, rs, QString(), nullptr, QString(), 0);
    d->Open();
    return d;
}

// Sets a control's text by its column name. If the column has no control, the ASSERT fails the
// test but returns only from this helper, so the caller goes on.
void pgSet(dlgInputEx &d, const char *name, const QString &text)
{
    lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
    ASSERT_NE(i, nullptr) << name;
    i->SetText(text);
}

TEST(EditorOnServer, SaveChangeAndRollback)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::PgScratchDb scratch(QStringLiteral("editor"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    lwtest::TempDataDir dir;
    // The configuration database is opened from a copy of kvcfg.sys in the temporary directory, so
    // defining the test card type on it leaves the build data unchanged.
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    ASSERT_TRUE(lwtest::DefineTestCardType(*cfg));
    // These globals are saved here and put back at the end of the test, since the test replaces
    // them with the scratch server database and its own configuration.
    const auto savedAdo = gDbAdo;
    const auto savedSys = gDbSys;
    const int savedVer = gSysVer;
    const auto savedPerm = mdlSystem::gPermLoadState;
    gDbAdo = scratch.open();
    ASSERT_TRUE(gDbAdo);
    gDbSys = cfg;
    gSysVer = 5;
    // Gives the editor the clerk's name, which a new record stores as BillMan.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
    gCurUserName = QStringLiteral("clerk");
    ASSERT_TRUE(gDbAdo->ExecSql(lwtest::TestCardTableSql()));
    // The stored row with ID 7 is what the next id is counted from, and it is the row the change
    // below edits.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into T_Card (ID, Code, Name) Values (7, 'A7', '旧')")));
    {
        // Records every message box the editor shows. A plain save of a valid new record is
        // expected to show none.
        lw::ScriptedMsgBox msg;
        auto d = pgCardEditor(2, 0);
        // A new record gets its proposed code as soon as the form is opened.
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("Code"))->Text(), QStringLiteral("K001"));
        pgSet(*d, "Name", QStringLiteral("O'Brien #1"));
        pgSet(*d, "Pwd", QStringLiteral("pw"));
        pgSet(*d, "PwdEx", QStringLiteral("pw"));
        // The amount is typed with a grouping comma; the save must read it as the number 1200.5,
        // not as text or zero.
        pgSet(*d, "Amount", QStringLiteral("1,200.5"));
        ASSERT_TRUE(d->ProcSave(false));
        EXPECT_EQ(d->mlngID, 8); // the id source, after the stored 7
        auto row = gDbAdo->OpenRs(QStringLiteral("Select * From T_Card Where ID=8"));
        ASSERT_TRUE(row && !row->IsEOF());
        EXPECT_EQ(row->Text(QStringLiteral("Name")), QStringLiteral("O'Brien #1"));
        EXPECT_EQ(row->Text(QStringLiteral("BillMan")), QStringLiteral("clerk"));
        EXPECT_DOUBLE_EQ(row->Value(QStringLiteral("Amount")).toDouble(), 1200.5);
        // BillDate is filled by the save itself, while EndDate, left untouched, stays NULL.
        EXPECT_FALSE(row->Fields(QStringLiteral("BillDate")).IsNull());
        EXPECT_TRUE(row->Fields(QStringLiteral("EndDate")).IsNull());
        // The password column holds an encoded form, so it is read back through DecodePwd to
        // compare with what was typed.
        EXPECT_EQ(mdlString::DecodePwd(row->Text(QStringLiteral("Pwd"))), QStringLiteral("pw"));
        EXPECT_EQ(msg.count(), 0);
    }
    {
        lw::ScriptedMsgBox msg;
        // Queues the answer for the message the failed save shows.
        msg.answer(lw::vbOK);
        auto d = pgCardEditor(3, 7);
        pgSet(*d, "Name", QStringLiteral("新"));
        // A roll-up branch for T_Card that refuses with a reason makes the save fail inside its
        // unit of work. The check below shows the name change was undone with it.
        mdlRpt::SetRollUpBranch(QStringLiteral("T_Card"), [](const mdlRpt::RollUpContext &, QString *why) {
            *why = QStringLiteral("汇总失败");
            return false;
        });
        EXPECT_FALSE(d->ProcSave(false));
        EXPECT_EQ(gDbAdo->OpenRs(QStringLiteral("Select Name From T_Card Where ID=7"))->Text(QStringLiteral("Name")), QStringLiteral("旧"));
        EXPECT_EQ(d->mRet, 2);
        // Once the failing branch is cleared, the same open editor saves again, so a failed save
        // leaves the form usable.
        mdlRpt::ResetRollUpsForTests();
        EXPECT_TRUE(d->ProcSave(false));
        EXPECT_EQ(gDbAdo->OpenRs(QStringLiteral("Select Name From T_Card Where ID=7"))->Text(QStringLiteral("Name")), QStringLiteral("新"));
    }
    // A plan moved on from the last day of January keeps the month step on the server too.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table Equip_WXJH (ID INTEGER PRIMARY KEY, ObjID INTEGER, JHType INTEGER, "
                                               "JHState INTEGER, Period DOUBLE, PeriodUnit VARCHAR(10), DateL DATETIME, DateN DATETIME)")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, JHType, JHState, Period, PeriodUnit) Values (7, 1, 0, 5, 1, '月')")));
    QString why;
    // The plan is moved on from the last day of January by its one-month period. The next date
    // lands on the last day of February, while DateL keeps the date given.
    ASSERT_TRUE(mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), QDateTime(QDate(2025, 1, 31), QTime(0, 0)), 7, &why)) << why.toStdString();
    auto plan = gDbAdo->OpenRs(QStringLiteral("Select DateL, DateN, JHState From Equip_WXJH Where ID=7"));
    ASSERT_TRUE(plan && !plan->IsEOF());
    EXPECT_EQ(plan->Value(QStringLiteral("DateN")).toDateTime().date(), QDate(2025, 2, 28));
    EXPECT_EQ(plan->Value(QStringLiteral("DateL")).toDateTime().date(), QDate(2025, 1, 31));
    EXPECT_EQ(plan->Text(QStringLiteral("JHState")), QStringLiteral("2")); // long overdue
    // Puts back the globals saved at the start for later tests in the same program.
    gDbAdo = savedAdo;
    gDbSys = savedSys;
    gSysVer = savedVer;
    mdlSystem::gPermLoadState = savedPerm;
}

// An account database made from the template on the server, the shipped configuration as gDbSys.
class AssetEntryPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each fixture builds its own account database on the server from the template script and
        // its kvtmp.sys twin. A unique name keeps runs from meeting each other's databases.
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        name = lwtest::uniquePgName(QStringLiteral("assetentry"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        savedAdo = gDbAdo;
        savedSys = gDbSys;
        savedVer = gSysVer;
        savedPerm = mdlSystem::gPermLoadState;
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gDbSys = cfg;
        gSysVer = 5;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
        gCurUserName = QStringLiteral("clerk");
        // Clears roll-up branches left by any earlier test, so they cannot make saves here fail.
        mdlRpt::ResetRollUpsForTests();
        // Set only after every global has been replaced, so TearDown puts back the saved values
        // only in that case.
        restore = true;
    }
    void TearDown() override
    {
        mdlRpt::ResetRollUpsForTests();
        if (restore) {
            gDbAdo = savedAdo;
            gDbSys = savedSys;
            gSysVer = savedVer;
            mdlSystem::gPermLoadState = savedPerm;
        }
        // The name is empty when SetUp stopped before making one; otherwise the database is
        // dropped even if an assertion failed later.
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }

    lwtest::TempDataDir dir;
    QString name;
    std::shared_ptr<Quarrydb11> cfg, savedAdo, savedSys;
    int savedVer = 0;
    mdlSystem::PermLoadState savedPerm{};
    bool restore = false;
};

TEST_F(AssetEntryPg, ScrappingFromTheBrowser)
{
    // The scenario works through gDbAdo, gDbSys and the clerk's name as set up here, on the server
    // template's tables.
    lwtest::ScrapEntryScenario();
}

TEST_F(AssetEntryPg, DisposalAboveWhatTheAssetHoldsIsRefused)
{
    lwtest::DisposalLimitScenario();
}

// The shipped card form on a stored card of the server set.
class CardEntryPg : public AssetEntryPg {
protected:
    void SetUp() override
    {
        AssetEntryPg::SetUp();
        // The base SetUp stops early on a missing server or a failed step. The card form then has
        // no database to work on, so nothing more is prepared.
        if (!restore) // no server set opened
            return;
        // gDBVer is saved before the card form setup, and versionSet tells TearDown to put it back
        // only when it was saved.
        savedDbVer = gDBVer;
        versionSet = true;
        lwtest::CardFormSetUp();
    }
    void TearDown() override
    {
        if (versionSet)
            gDBVer = savedDbVer;
        // Runs after gDBVer is restored, undoing the steps in the reverse of SetUp's order before
        // the base drops the database.
        AssetEntryPg::TearDown();
    }
    int savedDbVer = 0;
    bool versionSet = false;
};

TEST_F(CardEntryPg, ADepartmentIsOneOfTheListsDepartments)
{
    lwtest::CardDepartmentScenario();
}

TEST_F(CardEntryPg, ValuesTheDepreciationCannotWorkWithAreRefused)
{
    lwtest::CardValueScenario();
}

TEST_F(CardEntryPg, ACardScrappedWhileItsFormWasOpenIsNotChanged)
{
    // The scenario scraps a card while its form is open and checks that the later save leaves the
    // card unchanged.
    lwtest::CardScrappedMeanwhileScenario();
}

TEST_F(AssetEntryPg, AScrappedCardTakesPartInNoMovement)
{
    lwtest::ScrappedCardMovementScenario();
}

} // namespace
