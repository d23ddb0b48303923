// The roll-up branches on the server: the next maintenance by the database's month arithmetic, the member
// totals without voided bills, and the contract's receipts in the current year (midnight of the first day
// inside).
#include "PgTestServer.h"
#include "RollUpReadFailures.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "records/editor/mdlRptRecords.h"
#include "records/rollups/RollUps.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

// Each test builds its own PostgreSQL database from the copied script and its twin file, opens it
// into the global gDbAdo and registers the roll-ups afresh; TearDown resets the registrations,
// closes the connection and drops the database.
class RollUpsPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        // The name is stored before the database is created, so TearDown can still drop it when a
        // later assertion ends SetUp early; an empty name means nothing was created and nothing is
        // dropped.
        name = lwtest::uniquePgName(QStringLiteral("rollups"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        // The reset comes before RegisterRollUps so every test starts from the same registrations,
        // whatever an earlier test left behind.
        mdlRpt::ResetRollUpsForTests();
        mdlControl::RegisterRollUps();
    }
    void TearDown() override
    {
        mdlRpt::ResetRollUpsForTests();
        // The connection is released before the drop because PostgreSQL refuses to drop a database
        // that still has open connections.
        gDbAdo.reset();
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    // The ASSERT here only returns from this helper, so the calling test keeps running after a
    // failed statement; the message carries the SQL and the driver's last error.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(gDbAdo->ExecParams(sql, params)) << sql.toStdString() << ": " << gDbAdo->GetLastError().toStdString();
    }
    QString value(const QString &sql)
    {
        auto rs = gDbAdo->OpenRs(sql);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    }
    double number(const QString &sql) { return value(sql).toDouble(); }
    // Any reason text reported by the roll-up fails the test even when the call returns true, so a
    // roll-up that succeeds with a warning is still caught.
    bool roll(const QString &table, int parent, int record)
    {
        QString why;
        const bool ok = mdlRpt::UpdateRelDataByTable({table, parent, record, 0}, &why);
        EXPECT_TRUE(why.isEmpty()) << why.toStdString();
        return ok;
    }

    lwtest::TempDataDir dir;
    QString name;
};

// The cases add whole months with clamping to the month's end: 2024-01-31 plus 1 gives 2024-02-29
// (a leap year), and 2023-08-31 plus 6 gives 2024-02-29. When a repair row exists its date becomes
// the base, so 2024-03-01 plus 6 gives 2024-09-01.
TEST_F(RollUpsPg, NextMaintenanceByMonthsAsOnAFile)
{
    exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, DelFlag) Values (1, 0, 'ZC1', '车床', 0)"));
    const struct {
        const char *begin;
        int period;
        const char *repair;
        const char *next;
    } cases[] = {
        {"2024-01-15", 6, "", "2024-07-15"},
        {"2024-01-15", 6, "2024-03-01", "2024-09-01"},
        {"2024-01-31", 1, "", "2024-02-29"},
        {"2023-08-31", 6, "", "2024-02-29"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.begin) + " + " + std::to_string(c.period));
        // Clearing the repairs and nulling WXDateN keeps the previous case's result from passing
        // the check.
        exec(QStringLiteral("Delete From Equip_WX"));
        exec(QStringLiteral("Update EquipMent Set BeginDate=?, WXPeriod=?, EditDate=Null, WXDateN=Null Where ID=1"),
             {QDate::fromString(QString::fromLatin1(c.begin), Qt::ISODate), c.period});
        if (*c.repair)
            exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate, TotalPrice) Values (10, 1, ?, 500)"),
                 {QDate::fromString(QString::fromLatin1(c.repair), Qt::ISODate)});
        // The record id is 10, the inserted repair's ID, when the case has a repair; otherwise it
        // is 0.
        EXPECT_TRUE(roll(QStringLiteral("EQUIP_WX"), 1, *c.repair ? 10 : 0));
        // Only the first ten characters, the date part of the text, are compared, whatever time
        // part the server adds.
        EXPECT_EQ(value(QStringLiteral("Select WXDateN From EquipMent Where ID=1")).left(10), QString::fromLatin1(c.next));
    }
    // The cost row written for repair 10 is still there after the later cases, because each case
    // deletes from Equip_WX only.
    EXPECT_EQ(number(QStringLiteral("Select WXF From Equip_FY Where WXID=10")), 500.0);
}

// Worked totals: TotalJE is 500 + 300 paid in minus bill 1's 200, which gives 600. TotalXF counts
// only bill 1 (200), because bill 2 has FlagE -1 and is left out. TotalJF is 50 + 30 + 20 = 100,
// without bill 2's 5.
TEST_F(RollUpsPg, MemberAndContractTotals)
{
    exec(QStringLiteral("Insert Into Member (ID, Code, Name) Values (8, 'M008', '会员')"));
    exec(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 8, 500, 50), (2, 8, 300, 30)"));
    exec(QStringLiteral("Insert Into JXC_IOCK (ID, ObjID, OrderType, TotalPrice, InOutType, SKMode, TotalJF, FlagE) Values "
                        "(1, 8, 46, 200, -1, '储值卡扣除', 20, 0), (2, 8, 47, 1000, -1, '现金', 5, -1)"));
    EXPECT_TRUE(roll(QStringLiteral("mem_pay"), 8, 0));
    EXPECT_EQ(number(QStringLiteral("Select TotalJE From Member Where ID=8")), 600.0);
    EXPECT_EQ(number(QStringLiteral("Select TotalXF From Member Where ID=8")), 200.0);
    EXPECT_EQ(number(QStringLiteral("Select TotalJF From Member Where ID=8")), 100.0);

    // The receipts fall on either side of the year boundary. The 400 at 00:00 on January 1 of this
    // year counts toward CurYearYSF, and the 100 at 23:59:59 on December 31 of last year does not.
    // SumYSFMoney takes both (500), and PerYSF is 500 of the 1000 total price, which gives 50.
    const int year = QDate::currentDate().year();
    exec(QStringLiteral("Insert Into HTB (ID, XMID, Code, Name, TotalPrice, AuthMoney, SumCost) Values (3, 0, 'H3', '合同', 1000, 0.05, 0)"));
    exec(QStringLiteral("Insert Into HT_SFB (ID, ObjID, SSDate, SSMoney) Values (1, 3, ?, 400), (2, 3, ?, 100)"),
         {QDateTime(QDate(year, 1, 1), QTime(0, 0)), QDateTime(QDate(year - 1, 12, 31), QTime(23, 59, 59))});
    EXPECT_TRUE(roll(QStringLiteral("HT_SFB"), 3, 1));
    EXPECT_EQ(number(QStringLiteral("Select SumYSFMoney From HTB Where ID=3")), 500.0);
    EXPECT_EQ(number(QStringLiteral("Select CurYearYSF From HTB Where ID=3")), 400.0);
    EXPECT_EQ(number(QStringLiteral("Select PerYSF From HTB Where ID=3")), 50.0);
}

TEST_F(RollUpsPg, AReadThatFailsFailsTheRollUpAndLeavesTheMasterRow)
{
    exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, DelFlag) Values (1, 0, 'ZC1', '车床', 0)"));
    // The equipment row gives the helper's failing roll-ups a master row whose state it can check;
    // raw SQL runs through gDbAdo->ExecSql.
    lwtest::runRollUpReadFailures([](const QString &sql) { return gDbAdo->ExecSql(sql); });
}

} // namespace
