// Asset vouchers on the server: the voucher row, its totals and the stamps are one unit of work there too.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/print/SheetQuery.h"
#include "reports/printing/mdlRptVoucher.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a PostgreSQL database of its own, built from the copied script and holding two
// EquipMent rows. The fixture keeps that database's name and drops it again in TearDown.
class VoucherPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        name = lwtest::uniquePgName(QStringLiteral("voucher"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        // The global connection is the one every count() and test body here runs its SQL on.
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        gCurUserName = QStringLiteral("李四");
        // Two assets priced 500 each, so a voucher over both must total 1000.
        for (int id : {1, 2})
            ASSERT_TRUE(gDbAdo->ExecParams(
                QStringLiteral("Insert Into EquipMent (ID, Name, EquipType, EquipAddType, LYType, DepartMent, UseDepartMent, "
                               "AccountType, LBSubject, AmountDJ, Price) Values (?, ?, '固定资产', '上级调拨', '自购', '财务部', "
                               "'财务部', '后勤部', '办公经费', 1, 500)"),
                {id, QStringLiteral("资产%1").arg(id)}))
                << gDbAdo->GetLastError().toStdString();
    }
    void TearDown() override
    {
        // The connection is closed before the drop, since PostgreSQL refuses to drop a database
        // that still has connections.
        gDbAdo.reset();
        gCurUserName.clear();
        // The name is still empty when SetUp stopped before setting it, and then there is nothing
        // to drop.
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    int count(const QString &sql)
    {
        auto rs = gDbAdo->OpenRs(sql);
        // The first column of the first row is returned as an int. A query that could not open
        // gives -1, which is distinguishable from a real count of 0.
        return rs ? rs->Fields(0).Value().toInt() : -1;
    }
    lwtest::TempDataDir dir;
    QString name;
};

TEST_F(VoucherPg, AFailedStampLeavesNoVoucherAndTheNextOneIsWhole)
{
    // Any serial code refused on the records: the voucher row made before it must go too.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral(
        "Alter Table EquipMent Add Constraint w7p_no_stamp Check (CWCode Is Null Or CWCode = '')")))
        << gDbAdo->GetLastError().toStdString();
    QString error;
    // With the check constraint in place, stamping CWCode fails. The call returns an empty code
    // and fills error. The two counts that follow show that the voucher row written before the
    // stamp did not survive either.
    EXPECT_TRUE(mdlRpt::SaveAssetVoucher(5101, QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent"),
                                         QStringLiteral("1,2"), &error)
                    .isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_LSM")), 0);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From EquipMent Where CWCode Is Not Null And CWCode <> ''")), 0);

    // Once the constraint is gone, the same call must succeed. Both assets carry the returned
    // code, the voucher's ID equals that code, and its TotalPrice is 2 × 500.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Alter Table EquipMent Drop Constraint w7p_no_stamp")));
    const QString code = mdlRpt::SaveAssetVoucher(5101, QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent"),
                                                  QStringLiteral("1,2"), &error);
    ASSERT_FALSE(code.isEmpty()) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From Equip_LSM")), 1);
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From EquipMent Where CWCode = '%1'").arg(code.toLongLong())), 2);
    auto lsm = gDbAdo->OpenRsParams(QStringLiteral("Select * From Equip_LSM Where CWCode=?"), {code});
    ASSERT_TRUE(lsm && !lsm->IsEOF());
    EXPECT_EQ(lsm->Fields(QStringLiteral("ID")).Value().toLongLong(), code.toLongLong());
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalPrice")).Value().toDouble(), 1000);
}

// A template's own query on the server: it reads, and runs in a read-only unit of work that is rolled
// back, also when the caller has a transaction open.
TEST_F(VoucherPg, ATemplateQueryReadsTheServerInsideAndOutsideATransaction)
{
    // The same checks run twice, first with no transaction open and then inside one the test
    // opened itself.
    for (bool inTransaction : {false, true}) {
        SCOPED_TRACE(inTransaction);
        std::unique_ptr<DbTransaction> outer;
        if (inTransaction)
            outer = std::make_unique<DbTransaction>(*gDbAdo);
        QString error;
        auto table = lwprint::runSheetQuery(*gDbAdo, QStringLiteral("Select Name From EquipMent Order By ID"), &error);
        ASSERT_TRUE(table) << error.toStdString();
        ASSERT_EQ(table->rows.size(), 2u);
        EXPECT_EQ(table->rows[1].value(0).toString(), QStringLiteral("资产2"));
        // The table list is compared without regard to case, since the server reports the name in
        // lower case.
        EXPECT_TRUE(lwprint::sheetQueryTables(*gDbAdo).contains(QStringLiteral("equipment"), Qt::CaseInsensitive));
        // The caller's own work goes on afterwards.
        EXPECT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update EquipMent Set Price = 600 Where ID = 1")))
            << gDbAdo->GetLastError().toStdString();
        // Only the second pass rolls its update back. The first pass's update stays, so row 1 ends
        // at 600 and the count is 1.
        if (outer)
            outer->rollback();
    }
    EXPECT_EQ(count(QStringLiteral("Select Count(*) From EquipMent Where Price = 600")), 1);
}

} // namespace
