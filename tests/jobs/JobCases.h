/*
 * Shared fixture and cases for the automatic jobs, run on a SQLite copy of the template account
 * set or, with LW_JOBS_PG defined, on a new server database built from the template script. SetUp
 * swaps the process-wide gDbAdo, gDbSys and gDicParmSet for the test's account and config
 * databases. TearDown puts the saved values back and drops the server database. Each test writes
 * only the rows its cases need through exec, runs an mdlSystem job with a fixed today, and reads
 * results back as text through rows and number, so both engines compare the same strings.
 * ProcAutoCalcRun and the parameter calls take no database argument and run while the globals
 * point at the test's databases.
 */
#pragma once
// The automatic jobs on a small account set made from the template: scrapping at the end of life, rent of
// lent assets, asset items of a registration, lease states, ages and years of service, and the once-a-day
// run. Each job's cases are one table; the fixture holds only the rows a case needs.
//
// Included once by the SQLite tests (tests/jobs) and once, with LW_JOBS_PG defined, by the server tests
// (label pg): the same cases on both engines.
#include "ErrorLogCapture.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemParm.h"
#include "workflow/dlgWzdGZ.h"
#include "workflow/mdlSystemJobs.h"

#ifdef LW_JOBS_PG
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#endif

#include <QDate>

#include <gtest/gtest.h>

namespace lwtest {

class AutoJobs : public ::testing::Test {
protected:
    // The order is open account, open config, save the globals, then swap. A failed ASSERT returns
    // from SetUp early with restore still false, so TearDown leaves the globals untouched.
    void SetUp() override
    {
#ifdef LW_JOBS_PG
        // Without a server the assertion ends SetUp while pgName is still empty, so TearDown has
        // no database to drop.
        ASSERT_TRUE(lwtest::requirePgServer());
        pgName = lwtest::uniquePgName(QStringLiteral("jobs"));
        QString error;
        // The database is created from the template's SQL script, with kvtmp.sys passed along;
        // both are first copied into the test's temporary directory.
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), pgName, dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql")),
                                                   dir.copyFromBuildData(QStringLiteral("kvtmp.sys")), &error))
            << error.toStdString();
        account = lwtest::openPgDatabase(pgName);
#else
        // DbType 0 on a copy of kvtmp.sys named account.sys, so the jobs write to the copy in the
        // temporary directory.
        account = std::make_shared<Quarrydb11>();
        account->SetDbType(0);
        account->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("account.sys")));
        ASSERT_TRUE(account->OpenDb()) << account->GetLastError().toStdString();
#endif
        // The null check covers the server path, where openPgDatabase's result has not been
        // asserted on before.
        ASSERT_TRUE(account && account->IsOpen());
        // cfg is the config database: installed as gDbSys and passed to EquipAutoBuildFSRun.
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        // The globals are saved before any change, and restore is set only once they are saved.
        savedAdo = gDbAdo;
        savedSys = gDbSys;
        savedParms = gDicParmSet;
        restore = true;
        gDbAdo = account;
        gDbSys = cfg;
        // Cleared so no parameter values left by earlier code reach this test.
        gDicParmSet.clear();
    }
    void TearDown() override
    {
        if (restore) {
            gDbAdo = savedAdo;
            gDbSys = savedSys;
            gDicParmSet = savedParms;
        }
        // Releasing account before dropDatabase lets its connection go first, since the server
        // will not drop a database that still has sessions.
        account.reset();
#ifdef LW_JOBS_PG
        if (!pgName.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(pgName);
#endif
    }

    void exec(const QString &sql, const QVariantList &params = {})
    {
        // A fatal assertion inside a void helper returns only from exec: the test is marked failed
        // but the caller's next statements still run.
        ASSERT_TRUE(account->ExecParams(sql, params)) << sql.toStdString() << ": " << account->GetLastError().toStdString();
    }
    // Every row's columns joined by "|", rows joined by ";".
    QString rows(const QString &sql, const QVariantList &params = {})
    {
        // A failed query becomes "<error> " plus the engine's message instead of a failure, so it
        // shows up as a mismatch in the EXPECT comparing the text.
        auto rs = account->OpenRsParams(sql, params);
        if (!rs)
            return QStringLiteral("<error> ") + account->GetLastError();
        QStringList all;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList v;
            for (int c = 0; c < rs->FieldCount(); ++c)
                v << rs->Fields(c).Text();
            all << v.join(QLatin1Char('|'));
        }
        return all.join(QLatin1Char(';'));
    }
    QString number(const QString &sql, const QVariantList &params = {})
    {
        auto rs = account->OpenRsParams(sql, params);
        if (!rs || rs->IsEOF())
            return QStringLiteral("<none>");
        const QVariant v = rs->Fields(0).Value();
        return v.isNull() ? QStringLiteral("null") : QString::number(v.toDouble(), 'f', 2);
    }

    // dir is declared before the database pointers, and members are destroyed in reverse order, so
    // the databases go before the directory holding their files.
    TempDataDir dir;
    std::shared_ptr<Quarrydb11> account, cfg, savedAdo, savedSys;
    QHash<QString, QString> savedParms;
    bool restore = false;
    QString pgName;
};

// --- scrapping ---------------------------------------------------------------------------------------

TEST_F(AutoJobs, ScrappingAtTheEndOfLife)
{
    // A null QVariant binds as SQL NULL, unlike the empty QString of the "empty state" row.
    const QVariant null;
    // UseYears counts 365-day years. One year from 2020-01-01 ends on 2020-12-31, and half a year
    // from 2021-01-01 ends at noon on 2021-07-02. A card is scrapped only when today is after that
    // end. Its state must not be NULL or already 已报废, though an empty string still counts.
    const struct {
        const char *why;
        QVariant begin, years, state;
        QDate today;
        bool scrapped;
    } cases[] = {
        {"365 days of a leap year end on 30 December's next day", QDate(2020, 1, 1), 1.0, QStringLiteral("在用"), QDate(2021, 1, 1), true},
        {"the last day itself is not after the end", QDate(2020, 1, 1), 1.0, QStringLiteral("在用"), QDate(2020, 12, 31), false},
        {"a fraction of a year ends at noon", QDate(2021, 1, 1), 0.5, QStringLiteral("在用"), QDate(2021, 7, 3), true},
        {"the day of that noon does not count", QDate(2021, 1, 1), 0.5, QStringLiteral("在用"), QDate(2021, 7, 2), false},
        {"an empty state is scrapped", QDate(2010, 1, 1), 5.0, QString(), QDate(2024, 1, 1), true},
        {"a card without state is not", QDate(2010, 1, 1), 5.0, null, QDate(2024, 1, 1), false},
        {"without a start date", null, 5.0, QStringLiteral("在用"), QDate(2024, 1, 1), false},
        {"without a life", QDate(2010, 1, 1), null, QStringLiteral("在用"), QDate(2024, 1, 1), false},
        {"scrapped already", QDate(2010, 1, 1), 5.0, QStringLiteral("已报废"), QDate(2024, 1, 1), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        // Each case starts from an empty EquipMent holding card 7 alone.
        exec(QStringLiteral("Delete From EquipMent"));
        exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (7, 'ZC07', '车床', ?, ?, ?)"),
             {c.begin, c.years, c.state});
        const mdlSystem::JobResult r = mdlSystem::EquipAutoBFRun(*account, c.today);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        EXPECT_EQ(r.count, c.scrapped ? 1 : 0);
        // In every case the icon is vbExclamation, whether or not anything was scrapped.
        EXPECT_EQ(r.icon, lw::vbExclamation);
        EXPECT_EQ(r.message, c.scrapped ? QStringLiteral("自动报废成功，共报废 1个资产！\r[ZC07]车床\r")
                                        : QStringLiteral("无有效的报废资产信息！"));
        // A NULL state is checked with Is Null rather than by the text rows would give for it.
        if (c.scrapped)
            EXPECT_EQ(rows(QStringLiteral("Select UseState From EquipMent Where ID=7")), QStringLiteral("已报废"));
        else if (c.state.isNull())
            EXPECT_EQ(rows(QStringLiteral("Select Count(*) From EquipMent Where UseState Is Null")), QStringLiteral("1"));
        else
            EXPECT_EQ(rows(QStringLiteral("Select UseState From EquipMent Where ID=7")), c.state.toString());
    }
}

TEST_F(AutoJobs, ScrappingListsEveryCardInIdOrderAndLeavesTheOthers)
{
    // Inserted as ids 3, 1, 2. The message must list A (id 1) before B (id 3), a card in state 闲置
    // is still scrapped, and card 2, begun in 2023 with ten years, stays 在用.
    exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values "
                        "(3, 'B', '铣床', '2001-05-01', 3, '在用'), (1, 'A', '车床', '2000-01-01', 2, '闲置'), "
                        "(2, 'C', '钻床', '2023-01-01', 10, '在用')"));
    const mdlSystem::JobResult r = mdlSystem::EquipAutoBFRun(*account, QDate(2024, 1, 1));
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.message, QStringLiteral("自动报废成功，共报废 2个资产！\r[A]车床\r[B]铣床\r"));
    EXPECT_EQ(rows(QStringLiteral("Select ID, UseState From EquipMent Order By ID")), QStringLiteral("1|已报废;2|在用;3|已报废"));
    // A long run names its first thirty cards.
    for (int i = 10; i < 45; ++i)
        exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (?, ?, '旧', '2000-01-01', 1, '在用')"),
             {i, QStringLiteral("L%1").arg(i)});
    // The 35 new cards L10 to L44 are all scrapped, but the message names only the first thirty,
    // L10 to L39, then ends with ……; hence thirty brackets.
    const mdlSystem::JobResult many = mdlSystem::EquipAutoBFRun(*account, QDate(2024, 1, 1));
    EXPECT_EQ(many.count, 35);
    EXPECT_TRUE(many.message.startsWith(QStringLiteral("自动报废成功，共报废 35个资产！\r[L10]旧\r")));
    EXPECT_TRUE(many.message.endsWith(QStringLiteral("[L39]旧\r……\r")));
    EXPECT_EQ(many.message.count(QLatin1Char('[')), 30);
    // A second run finds nothing more.
    EXPECT_EQ(mdlSystem::EquipAutoBFRun(*account, QDate(2024, 1, 1)).message, QStringLiteral("无有效的报废资产信息！"));
}

#ifndef LW_JOBS_PG
// Another user's save holds the set's write lock past the wait: the job names the cause in Chinese, the
// engine's own words ("database is locked") go to the error log, and nothing is scrapped.
TEST_F(AutoJobs, AJobStoppedByAnotherUsersLockIsToldInChineseAndLogged)
{
    exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values "
                        "(1, 'A', '车床', '2000-01-01', 2, '在用')"));
    // Two more connections on the same file: other holds the write lock and mine runs the job.
    auto other = std::make_shared<Quarrydb11>();
    other->SetDbType(0);
    other->SetDataSource(account->GetDataSource());
    ASSERT_TRUE(other->OpenDb());
    auto mine = std::make_shared<Quarrydb11>();
    mine->SetDbType(0);
    mine->SetDataSource(account->GetDataSource());
    // SetBusyTimeout(100) bounds how long mine waits for the lock before the job's write fails.
    mine->SetBusyTimeout(100);
    ASSERT_TRUE(mine->OpenDb());
    ErrorLogCapture log;
    // other's open transaction with a pending update holds the write lock until RollbackTrans, so
    // the job cannot write meanwhile.
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->ExecSql(QStringLiteral("Update EquipMent Set Name='改' Where ID=1")));
    const mdlSystem::JobResult r = mdlSystem::EquipAutoBFRun(*mine, QDate(2024, 1, 1));
    // The rollback comes after the job returns; the final check reads the card once the lock is
    // free.
    other->RollbackTrans();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QStringLiteral("自动报废未能完成：数据正被其他用户使用"))) << r.message.toStdString();
    EXPECT_FALSE(engineEnglish(r.message)) << r.message.toStdString();
    EXPECT_TRUE(log.text().contains(QStringLiteral("database is locked"))) << log.text().toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select UseState From EquipMent Where ID=1")), QStringLiteral("在用"));
}
#endif

// --- rent ----------------------------------------------------------------------------------------------

TEST_F(AutoJobs, RentOfLentAssets)
{
    // Card A rents at 2.5 a day; card B has NULL day rent.
    exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, DayRent) Values (1, 'A', '车床', 2.5), (2, 'B', '铣床', Null)"));
    const QDate today(2024, 3, 1);
    const QVariant null;
    // SumRent starts at 7 in every row, and 7.00 after the run means the job passed the row over.
    // Rent is whole days from JCDate to today times DayRent: 1 February at 18:30 to 1 March in
    // leap 2024 is 29 days × 2.5 = 72.50, with the time of day dropped. A date of today or later
    // gives 0.00.
    const struct {
        const char *why;
        int obj;
        const char *kind;
        QVariant lent;
        const char *rent; // SumRent after the run ("7.00": left as it was)
    } cases[] = {
        {"29 days of a leap February", 1, "借出", QDateTime(QDate(2024, 2, 1), QTime(18, 30)), "72.50"},
        {"lent today", 1, "借出", QDate(2024, 3, 1), "0.00"},
        {"lent in the future earns nothing yet", 1, "借出", QDate(2024, 4, 1), "0.00"},
        {"no lending date: passed over", 1, "借出", null, "7.00"},
        {"a return is no lending", 1, "归还", QDate(2024, 1, 1), "7.00"},
        {"an asset without day rent", 2, "借出", QDate(2024, 1, 1), "0.00"},
        {"a lending of a card that is gone", 9, "借出", QDate(2024, 1, 1), "7.00"},
    };
    int id = 0;
    for (const auto &c : cases)
        exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, ZCIOType, JCDate, SumRent) Values (?, ?, ?, ?, 7)"),
             {++id, c.obj, QString::fromUtf8(c.kind), c.lent});
    const mdlSystem::JobResult r = mdlSystem::EquipAutoCalcRentRun(*account, today);
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    // 4 counts the written rows: the leap-February row, the two with no days yet and the card
    // without day rent.
    EXPECT_EQ(r.message, QStringLiteral("自动计算日租金成功，共有 4个资产！\r"));
    id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(number(QStringLiteral("Select SumRent From Equip_IO Where ID=?"), {++id}), QString::fromLatin1(c.rent));
    }
    // The sum is recomputed, never added to.
    EXPECT_TRUE(mdlSystem::EquipAutoCalcRentRun(*account, today).ok);
    // A second run gives 72.50 again, not 145.
    EXPECT_EQ(number(QStringLiteral("Select SumRent From Equip_IO Where ID=1")), QStringLiteral("72.50"));

    // Deleting the dated rows leaves only the undated one, so the job finds nothing and says so.
    exec(QStringLiteral("Delete From Equip_IO Where JCDate Is Not Null"));
    EXPECT_EQ(mdlSystem::EquipAutoCalcRentRun(*account, today).message, QStringLiteral("无有效的资产借出信息！"));
}

// --- asset items ---------------------------------------------------------------------------------------

TEST_F(AutoJobs, AssetItemsOfARegistration)
{
    const QVariant null;
    // Amounts round half to even, so 2.5 makes 2 items and 3.5 makes 4. Bar codes are the card's
    // code plus a number padded to three digits, reaching ZC1000 at 1000. A zero or NULL amount
    // succeeds with no items. A negative amount, an empty code or an AuthStatus other than 未提交/未通过
    // is refused.
    const struct {
        const char *why;
        QVariant code, amount, status;
        const char *message;
        const char *barCodes; // the new items' bar codes, first and last, "" for none
        int items;
    } cases[] = {
        {"2.5 units round to 2", QStringLiteral("ZC"), 2.5, QStringLiteral("未提交/未通过"), "自动生成，共有 2个资产！\r", "ZC001|ZC002", 2},
        {"3.5 units round to 4", QStringLiteral("ZC"), 3.5, QStringLiteral("未提交/未通过"), "自动生成，共有 4个资产！\r", "ZC001|ZC004", 4},
        {"999 and 1000", QStringLiteral("ZC"), 1000.0, QStringLiteral("未提交/未通过"), "自动生成，共有 1000个资产！\r", "ZC001|ZC1000", 1000},
        {"no units", QStringLiteral("ZC"), 0.0, QStringLiteral("未提交/未通过"), "自动生成，共有 0个资产！\r", "", 0},
        {"no amount", QStringLiteral("ZC"), null, QStringLiteral("未提交/未通过"), "自动生成，共有 0个资产！\r", "", 0},
        {"a negative amount", QStringLiteral("ZC"), -1.0, QStringLiteral("未提交/未通过"), "无有效生成资产！", "", 0},
        {"an empty code", QString(), 2.0, QStringLiteral("未提交/未通过"), "资产编码不能为空！", "", 0},
        {"submitted", QStringLiteral("ZC"), 2.0, QStringLiteral("审核中"), "只有未提交未审核状态才能做生成操作,切勿重复生成资产明细！", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        exec(QStringLiteral("Delete From EquipMent"));
        exec(QStringLiteral("Delete From Equip_MX"));
        // An item of another card: the new ids follow it.
        exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, BarCode) Values (40, 99, 'X', 'X001')"));
        exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, AuthStatus, Address, CKName) Values (5, ?, '车床', ?, ?, '一号厂房', '总库')"),
             {c.code, c.amount, c.status});
        // The same asset 5 and record type 5120 in every row; only the card's code, amount and
        // status vary.
        const mdlSystem::JobResult r = mdlSystem::EquipAutoBuildFSRun(*account, *cfg, 5, 5120);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(r.icon, lw::vbExclamation);
        EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Equip_MX Where ObjID=5")), QString::number(c.items));
        if (c.items > 0) {
            // Consecutive new ids after the other card's item (a server may have reserved some meanwhile).
            const QString first = rows(QStringLiteral("Select Min(ID) From Equip_MX Where ObjID=5"));
            EXPECT_GT(first.toInt(), 40);
            EXPECT_EQ(rows(QStringLiteral("Select Max(ID)-Min(ID)+1 From Equip_MX Where ObjID=5")), QString::number(c.items));
            EXPECT_EQ(rows(QStringLiteral("Select BarCode From Equip_MX Where ID=?"), {first.toInt()}) + QLatin1Char('|')
                          + rows(QStringLiteral("Select BarCode From Equip_MX Where ID=?"), {first.toInt() + c.items - 1}),
                      QString::fromUtf8(c.barCodes));
            // Each item copies Code, Address and CKName from the card and gets Amount 1, LYType 入库
            // and DBState 调拨中.
            EXPECT_EQ(rows(QStringLiteral("Select Code, Address, CKName, Amount, LYType, DBState From Equip_MX Where ID=?"), {first.toInt()}),
                      QStringLiteral("ZC|一号厂房|总库|1|入库|调拨中"));
        }
    }
    // When a row above has failed, the large run is skipped instead of reporting the same trouble
    // again.
    if (HasFailure())
        return;
    // The 999th and the 1000th of the last large run.
    exec(QStringLiteral("Delete From Equip_MX"));
    // The update has no Where: at this point EquipMent holds only card 5, reinserted by the last
    // row of the loop.
    exec(QStringLiteral("Update EquipMent Set Code='ZC', Amount=1000, AuthStatus='未提交/未通过'"));
    ASSERT_TRUE(mdlSystem::EquipAutoBuildFSRun(*account, *cfg, 5, 5120).ok);
    // ZC999 comes before ZC1000 in id order: the numbering grows past three digits without a gap.
    EXPECT_EQ(rows(QStringLiteral("Select BarCode From Equip_MX Where ObjID=5 And (BarCode='ZC999' Or BarCode='ZC1000') Order By ID")),
              QStringLiteral("ZC999;ZC1000"));
}

// A second run on the same card is refused with the number of items already made and writes
// nothing. Each refusal below must also leave the count at 2.
TEST_F(AutoJobs, AssetItemsAreMadeOnceAndRefusalsWriteNothing)
{
    exec(QStringLiteral("Insert Into EquipMent (ID, Code, Name, Amount, AuthStatus) Values (5, 'ZC', '车床', 2, '未提交/未通过')"));
    ASSERT_TRUE(mdlSystem::EquipAutoBuildFSRun(*account, *cfg, 5, 5120).ok);
    const mdlSystem::JobResult again = mdlSystem::EquipAutoBuildFSRun(*account, *cfg, 5, 5120);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, QStringLiteral("该资产已经生成了 2 条资产明细，切勿重复生成资产明细！"));
    EXPECT_EQ(rows(QStringLiteral("Select BarCode From Equip_MX Order By ID")), QStringLiteral("ZC001;ZC002"));

    const struct {
        const char *why;
        int asset, type;
        const char *message;
    } refused[] = {
        {"no asset chosen", 0, 5120, "请选定资产！"},
        {"an asset that does not exist", 77, 5120, "请选定资产！"},
        {"a record type without a table", 5, 424242, "自动生成资产明细未能完成：记录类型 424242 没有定义明细表"},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.why);
        const mdlSystem::JobResult r = mdlSystem::EquipAutoBuildFSRun(*account, *cfg, c.asset, c.type);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        EXPECT_EQ(rows(QStringLiteral("Select Count(*) From Equip_MX")), QStringLiteral("2"));
    }
}

// --- lease states --------------------------------------------------------------------------------------

TEST_F(AutoJobs, LeaseStatesFromTheRunningContracts)
{
    // now is 10:00. HTSFType 1 marks the receipt side and -1 the payment side. H3's end date reads
    // as midnight today, before now, so it has ended; H4 begins tomorrow.
    const QDateTime now(QDate(2024, 6, 15), QTime(10, 0));
    exec(QStringLiteral("Insert Into HTB (ID, Code, BeginDate, EndDate, HTSFType) Values "
                        "(1, 'H1', '2024-01-01', '2024-12-31', 1), (2, 'H2', '2024-01-01', '2024-12-31', -1), "
                        "(3, 'H3', '2023-01-01', '2024-06-15', 1), (4, 'H4', '2024-06-16', '2025-01-01', 1)"));
    const struct {
        const char *why;
        const char *unit, *before, *after;
        int contract; // 0: none
    } cases[] = {
        {"a running receipt contract", "U1", "未租", "出租", 1},
        {"a running payment contract", "U2", "出租", "承租", 2},
        {"both: the receipt side wins", "U3", "承租", "出租", 1},
        {"ended at midnight today", "U4", "出租", "未租", 3},
        {"not begun yet", "U5", "承租", "未租", 4},
        {"another state is left alone", "U6", "维修", "维修", 0},
    };
    // Each unit's link row in HT_ZLZW takes the same id as the unit; a unit with contract 0 gets
    // no link.
    int id = 0;
    for (const auto &c : cases) {
        exec(QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (?, ?, ?)"), {++id, QString::fromUtf8(c.unit), QString::fromUtf8(c.before)});
        if (c.contract > 0)
            exec(QStringLiteral("Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (?, ?, ?)"), {id, c.contract, QString::fromUtf8(c.unit)});
    }
    // A second link puts U3 under payment contract 2 as well as receipt contract 1; the receipt
    // side must win.
    exec(QStringLiteral("Insert Into HT_ZLZW (ID, ObjID, ZLCode) Values (50, 2, 'U3')"));
    ASSERT_TRUE(mdlSystem::HTZWAutoCalcRun(*account, now).ok);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(rows(QStringLiteral("Select ZLState From HT_ZWB Where Code=?"), {QString::fromUtf8(c.unit)}), QString::fromUtf8(c.after));
    }
}

// --- ages and years of service ---------------------------------------------------------------------------

TEST_F(AutoJobs, AgesAndYearsOfServiceInWholeYears)
{
    const QVariant null;
    // Both values are whole years from the date to today. Someone born on 29 February reaches the
    // next year only on 1 March of a common year, and a date after today gives 0. NULL dates write
    // NULL over the starting 5. For staff in state 离职 the age is recomputed but WorkYears keeps
    // its 5.
    const struct {
        const char *why;
        QVariant born, joined;
        const char *state;
        QDate today;
        const char *age, *years; // "null": no value; "5.00": left as it was
    } cases[] = {
        {"the day before the birthday", QDate(1990, 12, 31), QDate(2020, 1, 2), "在职", QDate(2024, 1, 1), "33.00", "3.00"},
        {"on the birthday", QDate(1990, 1, 1), QDate(2020, 1, 1), "在职", QDate(2024, 1, 1), "34.00", "4.00"},
        {"born on 29 February, a common year's 28th", QDate(2000, 2, 29), QDate(2000, 2, 29), "在职", QDate(2023, 2, 28), "22.00", "22.00"},
        {"and its 1 March", QDate(2000, 2, 29), QDate(2000, 2, 29), "在职", QDate(2023, 3, 1), "23.00", "23.00"},
        {"a leap year's 29 February", QDate(2000, 2, 29), QDate(2000, 2, 29), "在职", QDate(2024, 2, 29), "24.00", "24.00"},
        {"dates after today count 0", QDate(2030, 5, 5), QDate(2030, 5, 5), "在职", QDate(2024, 1, 1), "0.00", "0.00"},
        {"no dates", null, null, "在职", QDate(2024, 1, 1), "null", "null"},
        {"staff who left keep their years", QDate(1980, 6, 1), QDate(2000, 1, 1), "离职", QDate(2024, 1, 1), "43.00", "5.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        exec(QStringLiteral("Delete From Rs_Employee"));
        // Age and WorkYears start at 5, so any value the job does not write still reads 5.00.
        exec(QStringLiteral("Insert Into Rs_Employee (ID, Code, Name, birthday, RZDate, ZZState, Age, WorkYears) Values (1, 'E1', '张三', ?, ?, ?, 5, 5)"),
             {c.born, c.joined, QString::fromUtf8(c.state)});
        ASSERT_TRUE(mdlSystem::RSAutoCalcAgeRun(*account, c.today).ok);
        EXPECT_EQ(number(QStringLiteral("Select Age From Rs_Employee Where ID=1")), QString::fromLatin1(c.age));
        EXPECT_EQ(number(QStringLiteral("Select WorkYears From Rs_Employee Where ID=1")), QString::fromLatin1(c.years));
    }
}

// --- once a day -----------------------------------------------------------------------------------------

TEST_F(AutoJobs, DailyRecalculationRunsOnceADayOrWhenAsked)
{
    // Removing both day keys makes the next call the first run ever for each table.
    exec(QStringLiteral("Delete From Pub_ParmSet Where Code='RSAutoCalcAge' Or Code='HT_ZWBCalc'"));
    exec(QStringLiteral("Insert Into Rs_Employee (ID, Code, Name, birthday, ZZState, Age) Values (1, 'E1', '张三', '1990-06-01', '在职', 1)"));
    const auto age = [this] { return rows(QStringLiteral("Select Age From Rs_Employee Where ID=1")); };
    const QString done = QStringLiteral("重算成功，请重新加载！\r注意：系统会每天自动计算一次，所以不必每次点击这个自动重算按钮！");

    // The first opening ever only notes the day.
    mdlSystem::JobResult r = mdlSystem::ProcAutoCalcRun(QStringLiteral("RS_Employee"), false, QDate(2024, 7, 1));
    // The first run only stores today's date under RSAutoCalcAge and returns no message; the age
    // stays 1.
    EXPECT_TRUE(r.message.isEmpty());
    EXPECT_EQ(age(), QStringLiteral("1"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("RSAutoCalcAge"), QString()), QStringLiteral("2024-07-01"));
    // The same day again: nothing; the next day: the ages.
    mdlSystem::ProcAutoCalcRun(QStringLiteral("rs_employee"), false, QDate(2024, 7, 1));
    EXPECT_EQ(age(), QStringLiteral("1"));
    mdlSystem::ProcAutoCalcRun(QStringLiteral("rs_employee"), false, QDate(2024, 7, 2));
    // Born 1990-06-01, the employee is 34 on 2024-07-02.
    EXPECT_EQ(age(), QStringLiteral("34"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("RSAutoCalcAge"), QString()), QStringLiteral("2024-07-02"));
    // Asked for: at once, with the message.
    exec(QStringLiteral("Update Rs_Employee Set Age=1"));
    // Asked for, the run goes at once even on a day already done and returns the message with
    // vbInformation.
    r = mdlSystem::ProcAutoCalcRun(QStringLiteral("rs_employee"), true, QDate(2024, 7, 2));
    EXPECT_EQ(r.message, done);
    EXPECT_EQ(r.icon, lw::vbInformation);
    EXPECT_EQ(age(), QStringLiteral("34"));
    // A stored day that is no date counts as another day, and is mended.
    exec(QStringLiteral("Update Rs_Employee Set Age=1"));
    // A stored value that is not a date counts as another day: the ages are recomputed and the key
    // rewritten with today.
    mdlSystem::SetParmValue(QStringLiteral("RSAutoCalcAge"), QStringLiteral("坏日期"));
    mdlSystem::ProcAutoCalcRun(QStringLiteral("rs_employee"), false, QDate(2024, 7, 2));
    EXPECT_EQ(age(), QStringLiteral("34"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("RSAutoCalcAge"), QString()), QStringLiteral("2024-07-02"));
    // Another table: the message, nothing changed; the lease table keeps its own key.
    exec(QStringLiteral("Update Rs_Employee Set Age=1"));
    // For EquipMent, asked for, the message comes back but the ages stay 1.
    r = mdlSystem::ProcAutoCalcRun(QStringLiteral("EquipMent"), true, QDate(2024, 7, 3));
    EXPECT_EQ(r.message, done);
    EXPECT_EQ(age(), QStringLiteral("1"));
    exec(QStringLiteral("Insert Into HT_ZWB (ID, Code, ZLState) Values (1, 'U1', '出租')"));
    // HT_ZWB keeps its own key HT_ZWBCalc, removed above. The first call only stores the day and
    // leaves 出租. The next day's run sets 未租, since no contract covers U1, and does not touch the
    // employee's age.
    mdlSystem::ProcAutoCalcRun(QStringLiteral("HT_ZWB"), false, QDate(2024, 7, 3));
    EXPECT_EQ(rows(QStringLiteral("Select ZLState From HT_ZWB")), QStringLiteral("出租"));
    mdlSystem::ProcAutoCalcRun(QStringLiteral("HT_ZWB"), false, QDate(2024, 7, 4));
    EXPECT_EQ(rows(QStringLiteral("Select ZLState From HT_ZWB")), QStringLiteral("未租"));
    EXPECT_EQ(age(), QStringLiteral("1"));
}

// --- wage lines of a new sheet ----------------------------------------------------------------------------

TEST_F(AutoJobs, NewSheetLinesTakeTheDefaultAmountsInOneStatement)
{
    // Employees 11, 12 and 13 belong to account 1. Sheets 1 and 2 are both marked default, and
    // sheet 3 is the new one.
    exec(QStringLiteral("Insert Into GZ_ZTRYB (ID, ZTID, EmpID) Values (1, 1, 11), (2, 1, 12), (3, 1, 13)"));
    exec(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, IsDft) Values (1, 1, '2024年1月', 1), (2, 1, '2024年2月', 1), "
                        "(3, 1, '2024年3月', 0)"));
    // Two defaults: the first one counts. A stray line of the new sheet goes.
    exec(QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID, JBGZ, JJ, SJ) Values (1, 1, 11, 3000, 500, 3500), "
                        "(2, 1, 12, 2000, Null, 2000), (3, 2, 11, 9, 9, 9), (4, 3, 99, 1, 1, 1)"));
    // The new sheet loses its stray line for employee 99 and gets one line per employee. JBGZ and
    // JJ come from the first default sheet, with NULL read as 0. SJ is 0, and employee 13, absent
    // from that sheet, gets zeros; sheet 2's 9s are not used.
    dlgWzdGZ d;
    QString why;
    ASSERT_TRUE(d.InitGZZTInfo(3, 1, &why)) << why.toStdString();
    EXPECT_EQ(rows(QStringLiteral("Select ID, EmpID From GZ_GZDetail Where ObjID=3 Order By ID")), QStringLiteral("4|11;5|12;6|13"));
    // The replace calls strip ".0000" and ".00", so decimal text from either engine compares as
    // whole numbers.
    EXPECT_EQ(rows(QStringLiteral("Select EmpID, JBGZ, JJ, SJ From GZ_GZDetail Where ObjID=3 Order By EmpID"))
                  .replace(QStringLiteral(".0000"), QString()).replace(QStringLiteral(".00"), QString()),
              QStringLiteral("11|3000|500|0;12|2000|0|0;13|0|0|0"));
}

} // namespace lwtest
