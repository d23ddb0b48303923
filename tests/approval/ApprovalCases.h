/*
 * Runs each approval case against a scratch account set: a file copy of the template, or with
 * LW_APPROVAL_PG a new server database built from a script, beside a file copy of the
 * configuration database and fixed groups, users, flows, steps and four asset cards. ApprovalBase
 * saves gDbAdo, gDbSys and gCurUserName in SetUp, points them at its own connections so the mdlDoc
 * functions read and write the scratch data, and puts them back in TearDown. The helpers render
 * query results as text that the cases compare with expected strings: exec, value, row, card and
 * history. decide sets the acting user before each SaveAuthInfoOne call, and ScriptedMsgBox
 * answers, in the order queued, the message boxes the code under test shows.
 */
#pragma once
// Approval decisions on an account set made from the template: a two-step flow of asset cards walked from
// the submission to the final approval and its effect, a refusal back to the maker, two deciders at once
// on two connections (one decision stands, the other is told and leaves nothing), the effects of each
// record type with item lists, an effect that fails and takes the whole decision back, the leader tokens,
// the approver check, the approval request of a saved record, and batches from a grid.
//
// Included once by the file tests (test_approval.cpp) and once, with LW_APPROVAL_PG defined, by the server
// tests (label pg): the same cases on both engines.
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/mdlDocAuth.h"
#include "workflow/mdlDocAuthBatch.h"

#ifdef LW_APPROVAL_PG
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
// Each case becomes a test of the fixture class compiled in this inclusion, so one body serves
// both engines.
#define LW_APPROVAL_CASE(name) TEST_F(ApprovalPg, name)
#else
#define LW_APPROVAL_CASE(name) TEST_F(ApprovalFile, name)
#endif

#include <gtest/gtest.h>

namespace {

// Fixture shared by both engines; it holds the scratch connections, the saved globals and the
// text-rendering helpers.
class ApprovalBase : public ::testing::Test {
protected:
    // Opens a new connection to the scratch account set on every call, so TwoDecidersAtOnce can
    // hold a second one beside `account`; on files a failed OpenDb gives null.
    std::shared_ptr<Quarrydb11> openAccount()
    {
#ifdef LW_APPROVAL_PG
        return lwtest::openPgDatabase(pgName);
#else
        auto db = std::make_shared<Quarrydb11>();
        db->SetDbType(0);
        db->SetDataSource(accountFile);
        return db->OpenDb() ? db : nullptr;
#endif
    }
    // Order matters: the account set must exist before openAccount runs, and the globals are saved
    // before being overwritten; an assertion that fails earlier returns from SetUp with `restore`
    // still false.
    void SetUp() override
    {
#ifdef LW_APPROVAL_PG
        // Without a reachable server the case fails here, before any database is created.
        ASSERT_TRUE(lwtest::requirePgServer());
        pgName = lwtest::uniquePgName(QStringLiteral("approval"));
        QString error;
        // The server database is built from the SQL script with the template file copied beside
        // it; a failure shows the returned error text.
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), pgName, dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql")),
                                                   dir.copyFromBuildData(QStringLiteral("kvtmp.sys")), &error))
            << error.toStdString();
#else
        // On files the template is copied into the temporary directory as account.sys, so every
        // case writes to its own copy.
        accountFile = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("account.sys"));
#endif
        account = openAccount();
        ASSERT_TRUE(account && account->IsOpen());
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        // The configuration database stays a file on both engines and becomes gDbSys.
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        savedAdo = gDbAdo;
        savedSys = gDbSys;
        savedUser = gCurUserName;
        // Set only once all three globals are saved, so TearDown never writes back values it does
        // not hold.
        restore = true;
        gDbAdo = account;
        gDbSys = cfg;
        // Users: zcgl submits; ckgl (a leader of 仓库) decides step 1, Admin the last; 张三丰 beside 张三.
        exec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, OrderNo, Code, Name) Values "
                            "(201, 0, 1, 'G1', '公司'), (202, 201, 1, 'G2', '仓库'), (203, 0, 2, 'G3', '无人组')"));
        // O'Neil carries a single quote, written doubled in the literal, so the permission check
        // and the item effects also see a name with a quote.
        exec(QStringLiteral("Insert Into Sys_Users (ID, Name, ParentID, GroupID, AuthGrade) Values "
                            "(201, 'zcgl', 1, 202, 0), (202, 'ckgl', 1, 202, 1), (203, 'boss', 1, 201, 1), "
                            "(204, '张三丰', 1, 202, 1), (205, '张三', 1, 203, 0), (206, 'O''Neil', 1, 203, 0)"));
        // Flow 1 serves record type 5101, flow 2 type 5303 and flow 3 type 5105; the cases use
        // flows 1 and 2 for decisions and flow 3 for the leader tokens.
        exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS, OrderNo) Values "
                            "(1, '资产登记审批', 5101, 'zcgl,', 1, 1), (2, '明细调拨审批', 5303, '[所有人]', 1, 1), "
                            "(3, '领导审批', 5105, 'zcgl,', 1, 1)"));
        // Step 1 of flow 1 belongs to ckgl and step 2 to Admin, which is what NextAuthMan shows on
        // the cards; flow 2's only step has an empty list, and the permission cases below show
        // that an empty list lets anybody decide.
        exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values "
                            "(1, 1, 1, '仓库审核', 'ckgl,'), (2, 1, 2, '终审', 'Admin,'), "
                            "(3, 2, 1, '终审', ''), "
                            "(4, 3, 1, '部门领导', '[本级领导],'), (5, 3, 2, '公司领导', 'Admin,[上级领导],')"));
        // Cards with what the final check of 5101 asks for.
        for (int id = 1; id <= 4; ++id)
            exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, Amount, AmountDJ, Price, SumP, EquipType1, "
                                "EquipType2, Remark2, EmCust1, BillMan, AuthStatus, DelFlag) Values "
                                "(?, 0, ?, ?, 3, 0, 100, 300, '机床', '车床', '生产', '甲公司', 'zcgl', '未提交/未通过', 0)"),
                 {id, QStringLiteral("ZC%1").arg(id), QStringLiteral("车床%1").arg(id)});
    }
    // The write hook is cleared first so one left by a failed case cannot fire in the next; the
    // globals go back only when SetUp saved them, and both connections are released before the
    // server database is dropped.
    void TearDown() override
    {
        mdlDoc::SetAuthBeforeWriteHookForTests({});
        if (restore) {
            gDbAdo = savedAdo;
            gDbSys = savedSys;
            gCurUserName = savedUser;
        }
        account.reset();
        other.reset();
#ifdef LW_APPROVAL_PG
        // pgName stays empty when the server check failed, so nothing is dropped then.
        if (!pgName.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(pgName);
#endif
    }
    // Runs a statement with bound parameters on the case's own connection and fails the case,
    // showing the SQL and the driver error, when it does not succeed; the assertion returns only
    // from exec, so the calling case goes on.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(account->ExecParams(sql, params)) << sql.toStdString() << ": " << account->GetLastError().toStdString();
    }
    // First column of the first row as text, or "<no row>" when the query opens nothing or returns
    // no row, so a missing row is not mistaken for an empty value.
    QString value(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = account->OpenRsParams(sql, params);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<no row>");
    }
    // Every column of the first row joined with '|', e.g. step 1, 等待办理, next Admin, decided ckgl,
    // result 通过 and registered quantity 0 read "1|等待办理|Admin,|ckgl,|通过|0"; empty or null fields
    // give empty cells.
    QString row(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = account->OpenRsParams(sql, params);
        if (!rs || rs->IsEOF())
            return QStringLiteral("<no row>");
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->Fields(i).Text();
        return cells.join(QLatin1Char('|'));
    }
    // Decides as `user`: sets gCurUserName, which stays set afterwards, then records `decision` on
    // record `id` under the caption 资产登记. In these cases an empty decision submits, 通过 passes and
    // 未通过 refuses; the defaults are flow 1 on EquipMent type 5101, `seen` is what the decider's
    // panel showed, and any error text lands in lastError.
    mdlDoc::AuthOutcome decide(const char *user, int id, const char *decision, const mdlDoc::AuthSeen &seen = {},
                               int flow = 1, int type = 5101, const QString &table = QStringLiteral("EquipMent"))
    {
        gCurUserName = QString::fromUtf8(user);
        return mdlDoc::SaveAuthInfoOne(QStringLiteral("资产登记"), flow, type, table, id, QString::fromUtf8(decision), QString(),
                                       QString(), &lastError, seen);
    }
    // The last cell shows whether the final approval copied Amount into AmountDJ: 0 before, 3
    // after, for the cards made in SetUp.
    QString card(int id)
    {
        return row(QStringLiteral("Select AuthStepNo, AuthStatus, NextAuthMan, AuthEdManList, AuthResult, AmountDJ From EquipMent "
                                  "Where ID=?"),
                   {id});
    }
    // Each OA_AuthStep row of the record as step/approver/result/status, oldest first, joined by
    // spaces; a submission reads "0//提交/" because it has neither approver nor status, and a record
    // without rows gives an empty string.
    QString history(int id)
    {
        const auto rs = account->OpenRsParams(
            QStringLiteral("Select StepNo, AuthMan, AuthResult, AuthStatus From OA_AuthStep Where ObjID=? Order By ID"), {id});
        QStringList rows;
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            rows << rs->Fields(0).Text() + QLatin1Char('/') + rs->Fields(1).Text() + QLatin1Char('/') + rs->Fields(2).Text()
                        + QLatin1Char('/') + rs->Fields(3).Text();
        return rows.join(QLatin1Char(' '));
    }

    // Temporary directory that receives every copied template file.
    lwtest::TempDataDir dir;
    QString pgName;
    QString accountFile;
    // `other` is the second connection of TwoDecidersAtOnce; savedAdo and savedSys hold the
    // globals SetUp replaced.
    std::shared_ptr<Quarrydb11> account, other, cfg, savedAdo, savedSys;
    QString savedUser;
    QString lastError;
    bool restore = false;
};

#ifdef LW_APPROVAL_PG
// The empty subclasses only give the cases an engine-specific fixture name.
class ApprovalPg : public ApprovalBase {};
#else
class ApprovalFile : public ApprovalBase {};
#endif

// Walks card 1 through flow 1: submission by zcgl, step 1 by ckgl, final step by Admin, checking
// after each call the card's step, status, next approver and list of those who have decided.
LW_APPROVAL_CASE(SubmitPassAndFinalApproval)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK); // the confirmation of a 5101 submission
    EXPECT_EQ(decide("zcgl", 1, ""), mdlDoc::AuthOutcome::Recorded);
    // The submission shows exactly the one confirmation box answered above.
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(card(1), QStringLiteral("0|等待办理|ckgl,|,|提交|0"));
    EXPECT_EQ(decide("ckgl", 1, "通过"), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(card(1), QStringLiteral("1|等待办理|Admin,|ckgl,|通过|0"));
    EXPECT_EQ(decide("Admin", 1, "通过"), mdlDoc::AuthOutcome::Recorded) << lastError.toStdString();
    // The final approval: the registered quantity follows the quantity.
    EXPECT_EQ(card(1), QStringLiteral("2|办理审结|,|ckgl,Admin,|通过|3"));
    EXPECT_EQ(history(1), QStringLiteral("0//提交/ 1/ckgl/通过/审结 2/Admin/通过/审结"));
    // The last expected cell is whatever text the engine gives a true comparison, so the same
    // string holds on both engines.
    EXPECT_EQ(row(QStringLiteral("Select Code, Name, AuthStepNo, AuthStatus, AuthEdManList, FlowEDate Is Not Null From OA_FlowAuthList "
                                 "Where ObjID=1")),
              QStringLiteral("ZC1|车床1|2|办理审结|ckgl,Admin,|") + value(QStringLiteral("Select 1=1")));
    // The finished flow starts again on a new submission; nobody else's card moved.
    msg.answer(lw::vbOK);
    // A new submission after the final approval leaves only its own submission row in card 1's
    // history.
    EXPECT_EQ(decide("zcgl", 1, ""), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(history(1), QStringLiteral("0//提交/"));
    EXPECT_EQ(card(2), QStringLiteral("0|未提交/未通过||||0"));
}

LW_APPROVAL_CASE(RequestRowMirrorsTheRecord)
{
    // Reads the request row of record 7, type 5101, in the given flow; AuthTime Is Null and
    // FlowEDate Is Null are compared with the engine's true/false texts.
    const auto request = [this](int flow) {
        return row(QStringLiteral("Select Code, Name, OrderCaption, AuthStepName, AuthStepNo, BillMan, AuthTime Is Null, AuthMan, "
                                  "AuthResult, AuthStatus, NextAuthMan, AuthEdManList, FlowEDate Is Null From OA_FlowAuthList "
                                  "Where ObjID=7 And DBID=5101 And FlowID=?"),
                   {flow});
    };
    const QString yes = value(QStringLiteral("Select 1=1")), no = value(QStringLiteral("Select 1=0"));
    // BillCode wins over Code and Title over Name; an empty AuthTime is stored as none.
    auto rs = account->OpenRs(QStringLiteral(
        "Select 7 As ID, 'C7' As Code, 'B7' As BillCode, '名称' As Name, '标题' As Title, '仓库审核' As AuthStepName, "
        "1 As AuthStepNo, 'zcgl' As BillMan, '2024-02-03' As BillDate, '' As AuthTime, 'ckgl' As AuthMan, '通过' As AuthResult, "
        "'等待办理' As AuthStatus, 'Admin,' As NextAuthMan"));
    ASSERT_TRUE(rs && !rs->IsEOF());
    // The last argument becomes AuthEdManList, as the expected row shows.
    ASSERT_TRUE(mdlDoc::AddEditOAAuth(*rs, QStringLiteral("资产登记"), 5101, 1, QStringLiteral("EquipMent"), QStringLiteral("ckgl,")));
    EXPECT_EQ(request(1), QStringLiteral("B7|标题|资产登记|仓库审核|1|zcgl|%1|ckgl|通过|等待办理|Admin,|ckgl,|%1").arg(yes));
    // Kept to show that the next call updates this same row instead of adding one.
    const QString idAndStart = row(QStringLiteral("Select ID, FlowSDate From OA_FlowAuthList Where ObjID=7"));
    // The same record and flow again, finally approved, from a record with Code and Name only: the row keeps its
    // id and start, takes the end date, and keeps what the record does not have.
    rs = account->OpenRs(QStringLiteral("Select 7 As ID, 'C7' As Code, '名称' As Name, '办理审结' As AuthStatus"));
    ASSERT_TRUE(mdlDoc::AddEditOAAuth(*rs, QStringLiteral("资产登记"), 5101, 1, QStringLiteral("EquipMent"), QStringLiteral("ckgl,Admin,")));
    EXPECT_EQ(request(1), QStringLiteral("C7|名称|资产登记|仓库审核|1|zcgl|%1|ckgl|通过|办理审结|Admin,|ckgl,Admin,|%2").arg(yes, no));
    EXPECT_EQ(row(QStringLiteral("Select ID, FlowSDate From OA_FlowAuthList Where ObjID=7")), idAndStart);
    // Back in the flow: the end date goes again. Another flow has a row of its own.
    rs = account->OpenRs(QStringLiteral("Select 7 As ID, '等待办理' As AuthStatus"));
    // Without a table name and with only a status, the row keeps its other columns, takes "," as
    // its decided list, and FlowEDate is null again.
    ASSERT_TRUE(mdlDoc::AddEditOAAuth(*rs, QStringLiteral("资产登记"), 5101, 1, QString(), QStringLiteral(",")));
    EXPECT_TRUE(request(1).endsWith(QStringLiteral("|,|") + yes));
    // Flow 3 for the same record adds a second row, giving a count of 2.
    ASSERT_TRUE(mdlDoc::AddEditOAAuth(*rs, QStringLiteral("资产登记"), 5101, 3, QString(), QStringLiteral(",")));
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From OA_FlowAuthList Where ObjID=7")), QStringLiteral("2"));
    // A record without an ID writes nothing.
    rs = account->OpenRs(QStringLiteral("Select 'C8' As Code"));
    // AddEditOAAuth returns false and the count stays at 2.
    EXPECT_FALSE(mdlDoc::AddEditOAAuth(*rs, QStringLiteral("资产登记"), 5101, 1, QString(), QStringLiteral(",")));
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From OA_FlowAuthList")), QStringLiteral("2"));
}

LW_APPROVAL_CASE(RefusalGoesBackToTheMaker)
{
    lw::ScriptedMsgBox msg;
    // Queued for the two confirmations of card 2's submissions below.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    ASSERT_EQ(decide("zcgl", 2, ""), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(decide("ckgl", 2, "未通过"), mdlDoc::AuthOutcome::Recorded);
    // The refusal sends the card back to step 0 and the unsubmitted status, with its maker zcgl as
    // the next man.
    EXPECT_EQ(card(2), QStringLiteral("0|未提交/未通过|zcgl,|ckgl,|未通过|0"));
    // decide passes no note, and the refusal is stored with 不同意.
    EXPECT_EQ(value(QStringLiteral("Select AuthNote From OA_AuthStep Where ObjID=2 Order By ID Desc")), QStringLiteral("不同意"));
    // Submitted again: the refusal stays in the history.
    EXPECT_EQ(decide("zcgl", 2, ""), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(history(2), QStringLiteral("0//提交/ 0/ckgl/未通过/未通过 0//提交/"));
    // A submission the user cancels at the confirmation writes nothing.
    msg.answer(lw::vbCancel);
    const QString before = history(3);
    // Cancelling the confirmation gives Refused and leaves card 3's history as it was.
    EXPECT_EQ(decide("zcgl", 3, ""), mdlDoc::AuthOutcome::Refused);
    EXPECT_EQ(history(3), before);
    // Flow id 0 gives NoFlow.
    EXPECT_EQ(decide("zcgl", 3, "", {}, 0), mdlDoc::AuthOutcome::NoFlow);
}

LW_APPROVAL_CASE(TwoDecidersAtOnce)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_EQ(decide("zcgl", 1, ""), mdlDoc::AuthOutcome::Recorded);
    other = openAccount();
    ASSERT_TRUE(other && other->IsOpen());
    // ckgl and a second approver of step 1 press "通过" at the same moment: the second connection's
    // decision lands between the reads and the writes of the first.
    mdlDoc::AuthOutcome second = mdlDoc::AuthOutcome::Failed;
    // Interleaves boss's refusal on the second connection: the hook clears itself first so the
    // nested SaveAuthInfoOne does not fire it again, swaps gDbAdo and gCurUserName, decides, and
    // restores both before ckgl's decision goes on to its writes.
    mdlDoc::SetAuthBeforeWriteHookForTests([&] {
        mdlDoc::SetAuthBeforeWriteHookForTests({});
        const auto mine = gDbAdo;
        const QString me = gCurUserName;
        gDbAdo = other;
        gCurUserName = QStringLiteral("boss");
        second = mdlDoc::SaveAuthInfoOne(QStringLiteral("资产登记"), 1, 5101, QStringLiteral("EquipMent"), 1,
                                         QStringLiteral("未通过"), QStringLiteral("重复"), QString());
        gDbAdo = mine;
        gCurUserName = me;
    });
    // ckgl read the record before boss's refusal, so his pass gets Conflict with the kAuthConflict
    // text and writes nothing; only boss's refusal is in the history.
    EXPECT_EQ(decide("ckgl", 1, "通过"), mdlDoc::AuthOutcome::Conflict);
    EXPECT_EQ(lastError, QString::fromUtf16(mdlDoc::kAuthConflict));
    EXPECT_EQ(second, mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(history(1), QStringLiteral("0//提交/ 0/boss/未通过/未通过"));
    EXPECT_EQ(card(1), QStringLiteral("0|未提交/未通过|zcgl,|boss,|未通过|0"));
    // A decider whose panel still shows the record waiting at step 0 is told as well, before any write.
    mdlDoc::AuthSeen seen;
    seen.known = true;
    seen.step = 0;
    seen.status = QStringLiteral("等待办理");
    EXPECT_EQ(decide("ckgl", 1, "通过", seen), mdlDoc::AuthOutcome::Conflict);
    EXPECT_EQ(history(1), QStringLiteral("0//提交/ 0/boss/未通过/未通过"));
}

// Items 3 and 4 belong to card 1 and item 5 to card 2. Each case resets the items, adds a 5303
// movement of card 1 with its own MXList, submits it and has Admin pass it; only the listed ids of
// card 1's items take InCK, Address, 调拨出库 and 完成. E.g. "3,,x,5" moves item 3, skips the empty and
// non-numeric entries, and leaves item 5 because it belongs to card 2.
LW_APPROVAL_CASE(EffectsOfItemMovements)
{
    exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code, CKName, Address, LYType, DBState) Values "
                        "(3, 1, 'M3', '旧库', '旧址', '', ''), (4, 1, 'M4', '旧库', '旧址', '', ''), (5, 2, 'M5', '旧库', '旧址', '', '')"));
    const struct {
        const char *name;
        const char *mxList;
        const char *items; // CKName/Address/LYType/DBState of items 3, 4 and 5 after the final approval
    } cases[] = {
        {"empty list moves nothing", "", "旧库/旧址//,旧库/旧址//,旧库/旧址//"},
        {"a comma alone", ",", "旧库/旧址//,旧库/旧址//,旧库/旧址//"},
        {"leading comma", ",3,4", "O'Neil库/新址/调拨出库/完成,O'Neil库/新址/调拨出库/完成,旧库/旧址//"},
        {"bad ids skipped, other card's item untouched", "3,,x,5", "O'Neil库/新址/调拨出库/完成,旧库/旧址//,旧库/旧址//"},
    };
    // Incremented before each insert, so the movements are 11 to 14.
    int id = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("Update Equip_MX Set CKName='旧库', Address='旧址', LYType='', DBState=''"));
        ++id;
        exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, BillMan, AmountEx, LYType, MXList, InCK, OutCK, Address, AuthStatus) "
                            "Values (?, 1, 'zcgl', 2, '调拨出库', ?, 'O''Neil库', '旧库', '新址', '')"),
             {id, QString::fromUtf8(c.mxList)});
        // No answers are queued, and the count checked below shows that neither decision opened a
        // box.
        lw::ScriptedMsgBox msg;
        ASSERT_EQ(decide("zcgl", id, "", {}, 2, 5303, QStringLiteral("Equip_ZCIO")), mdlDoc::AuthOutcome::Recorded) << lastError.toStdString();
        ASSERT_EQ(decide("Admin", id, "通过", {}, 2, 5303, QStringLiteral("Equip_ZCIO")), mdlDoc::AuthOutcome::Recorded)
            << lastError.toStdString();
        EXPECT_EQ(msg.count(), 0);
        const auto rs = account->OpenRs(QStringLiteral("Select CKName, Address, LYType, DBState From Equip_MX Order By ID"));
        QStringList items;
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            items << rs->Fields(0).Text() + QLatin1Char('/') + rs->Fields(1).Text() + QLatin1Char('/') + rs->Fields(2).Text()
                         + QLatin1Char('/') + rs->Fields(3).Text();
        EXPECT_EQ(items.join(QLatin1Char(',')), QString::fromUtf8(c.items));
    }
}

LW_APPROVAL_CASE(AFailingEffectLeavesNoTraceOfTheDecision)
{
    exec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, BillMan, AmountEx, LYType, MXList, InCK, OutCK, Address, AuthStatus) "
                        "Values (21, 1, 'zcgl', 2, '调拨出库', '3', 'A库', 'B库', '新址', '')"));
    lw::ScriptedMsgBox msg;
    ASSERT_EQ(decide("zcgl", 21, "", {}, 2, 5303, QStringLiteral("Equip_ZCIO")), mdlDoc::AuthOutcome::Recorded);
    const QString state = row(QStringLiteral("Select AuthStepNo, AuthStatus, NextAuthMan From Equip_ZCIO Where ID=21"));
    const QString request = row(QStringLiteral("Select AuthStepNo, AuthStatus From OA_FlowAuthList Where ObjID=21"));
    const QString before = history(21);
    // Renaming the item table away makes the final approval's item update fail.
    exec(QStringLiteral("Alter Table Equip_MX Rename To Equip_MXAway"));
    EXPECT_EQ(decide("Admin", 21, "通过", {}, 2, 5303, QStringLiteral("Equip_ZCIO")), mdlDoc::AuthOutcome::Failed);
    // The failure text names the final step's effect; the comparisons below show that the pass,
    // the history row and the request row were all taken back with it.
    EXPECT_TRUE(lastError.startsWith(QStringLiteral("终审的生效处理失败"))) << lastError.toStdString();
    exec(QStringLiteral("Alter Table Equip_MXAway Rename To Equip_MX"));
    EXPECT_EQ(history(21), before);
    EXPECT_EQ(row(QStringLiteral("Select AuthStepNo, AuthStatus, NextAuthMan From Equip_ZCIO Where ID=21")), state);
    EXPECT_EQ(row(QStringLiteral("Select AuthStepNo, AuthStatus From OA_FlowAuthList Where ObjID=21")), request);
}

// Type 5301 checks the card's items against AmountDJ: card 4 with 2 items and AmountDJ 3 is
// refused at submission; with a third item the submission goes through, and the final pass marks
// all three 入库 and 完成.
LW_APPROVAL_CASE(ChecksBeforeSubmittingAndFinalApproval)
{
    lw::ScriptedMsgBox msg;
    // 5301: the items of the card must match its registered quantity.
    exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code) Values (31, 4, 'M1'), (32, 4, 'M2')"));
    exec(QStringLiteral("Update EquipMent Set AmountDJ=3 Where ID=4"));
    exec(QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS, OrderNo) Values (4, '明细', 5301, '[所有人]', 1, 1)"));
    exec(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (6, 4, 1, '终审', '')"));
    msg.answer(lw::vbOK);
    EXPECT_EQ(decide("zcgl", 4, "", {}, 4, 5301), mdlDoc::AuthOutcome::Refused);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("登记入库数量跟资产明细数量不一致，请检查确保生产的资产明细数量跟登记数量一致！"));
    exec(QStringLiteral("Insert Into Equip_MX (ID, ObjID, Code) Values (33, 4, 'M3')"));
    EXPECT_EQ(decide("zcgl", 4, "", {}, 4, 5301), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(decide("Admin", 4, "通过", {}, 4, 5301), mdlDoc::AuthOutcome::Recorded);
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From Equip_MX Where ObjID=4 And DBState='完成' And LYType='入库'")),
              QStringLiteral("3"));
    // 5101 at the final approval: the required fields left empty refuse it, and nothing is written.
    msg.answer(lw::vbOK);
    ASSERT_EQ(decide("zcgl", 3, ""), mdlDoc::AuthOutcome::Recorded);
    ASSERT_EQ(decide("ckgl", 3, "通过"), mdlDoc::AuthOutcome::Recorded);
    // Emptied between step 1 and the final step, so only the final check sees the missing fields.
    exec(QStringLiteral("Update EquipMent Set EquipType1='', Remark2=Null Where ID=3"));
    const QString before = history(3);
    // Boxes shown so far, so the next check counts only the box of the refused pass.
    const int shown = msg.count();
    msg.answer(lw::vbOK);
    EXPECT_EQ(decide("Admin", 3, "通过"), mdlDoc::AuthOutcome::Refused);
    ASSERT_EQ(msg.count(), shown + 1);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("资产编码[ZC3]名称[车床3]"))) << msg.last().text.toStdString();
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("等字段不能为空，不能通过终审，请完善这些字段信息，再重新审批通过！")));
    EXPECT_EQ(history(3), before);
    // The sixth cell, AmountDJ, stays 0 because the refused final approval copied nothing.
    EXPECT_EQ(card(3).section(QLatin1Char('|'), 5), QStringLiteral("0"));
}

LW_APPROVAL_CASE(ASubmissionAsksForWhatTheFinalApprovalNeeds)
{
    // The final approval of an asset registration refuses an empty 资产大类/资产小类 (the one its kind uses):
    // the submitter is told at submission, while he can fill it in, and nothing is written then.
    const struct {
        const char *name;
        const char *kind, *major, *minor;
        const char *missing; // the titles named, "" when the submission goes on to its confirmation
    } cases[] = {
        {"fixed asset without its minor class", "固定资产", "", "", "资产小类"},
        {"stock item without its major class", "库存物资", "", "车床", "资产大类"},
        {"fixed asset with its minor class", "固定资产", "", "车床", ""},
    };
    // Incremented before each insert, so the cards are 11 to 13, clear of those made in SetUp.
    int id = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, Amount, AmountDJ, Price, SumP, EquipType, EquipType1, "
                            "EquipType2, BillMan, AuthStatus, DelFlag) Values (?, 0, ?, '铣床', 1, 0, 100, 100, ?, ?, ?, 'zcgl', "
                            "'未提交/未通过', 0)"),
             {id, QStringLiteral("ZC%1").arg(id), QString::fromUtf8(c.kind), QString::fromUtf8(c.major), QString::fromUtf8(c.minor)});
        const QString before = card(id);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        const mdlDoc::AuthOutcome outcome = decide("zcgl", id, "");
        ASSERT_EQ(msg.count(), 1);
        // A non-empty `missing` means the submission must stop at the warning, with the card and
        // its history unchanged.
        if (*c.missing) {
            EXPECT_EQ(outcome, mdlDoc::AuthOutcome::Refused);
            EXPECT_EQ(msg.last().text, QStringLiteral("资产编码[ZC%1]名称[铣床]  \r%2,\r等字段不能为空，终审时必须填写，请完善这些字段信息，再提交审批！")
                                           .arg(id)
                                           .arg(QString::fromUtf8(c.missing)));
            EXPECT_EQ(card(id), before);
            EXPECT_EQ(history(id), QString());
        } else {
            EXPECT_EQ(outcome, mdlDoc::AuthOutcome::Recorded);
            // With the class in place the submission goes on to its confirmation, whose text
            // begins as below.
            EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("请确认提交审核部门是否正确")));
        }
    }
}

// Card 2 is submitted, then passed by ckgl with his note and by Admin with none; the stored note
// is the given one, or 同意 when it is empty.
LW_APPROVAL_CASE(APassKeepsTheApproversNote)
{
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_EQ(decide("zcgl", 2, ""), mdlDoc::AuthOutcome::Recorded);
    const struct {
        const char *user, *note, *stored;
    } cases[] = {{"ckgl", "同意，7月前到货", "同意，7月前到货"}, {"Admin", "", "同意"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.user);
        gCurUserName = QString::fromUtf8(c.user);
        ASSERT_EQ(mdlDoc::SaveAuthInfoOne(QStringLiteral("资产登记"), 1, 5101, QStringLiteral("EquipMent"), 2, QStringLiteral("通过"),
                                          QString::fromUtf8(c.note), QString(), &lastError),
                  mdlDoc::AuthOutcome::Recorded)
            << lastError.toStdString();
        EXPECT_EQ(value(QStringLiteral("Select AuthNote From OA_AuthStep Where ObjID=2 Order By ID Desc")), QString::fromUtf8(c.stored));
    }
}

// GetFlowStepAuthManList puts the users of a group with AuthGrade 1 in place of the tokens of flow
// 3: for zcgl in 仓库 step 1 gives "ckgl,张三丰," and step 2 adds boss of the parent group 公司 after
// Admin. A group without a parent gives an empty entry, an unknown submitter keeps the token, and
// an unknown step gives an empty list.
LW_APPROVAL_CASE(LeaderTokensAndTheApproverCheck)
{
    const struct {
        const char *submitter;
        int step;
        const char *list;
    } cases[] = {
        {"zcgl", 1, "ckgl,张三丰,"},       // the leaders of his own group
        {"zcgl", 2, "Admin,boss,"},         // and of its parent group
        {"张三", 2, "Admin,,"},             // a group without a parent: nobody stands for the token
        {"nobody", 1, "[本级领导],"},        // an unknown submitter keeps the token
        {"zcgl", 9, ""},                    // no such step
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.submitter);
        EXPECT_EQ(mdlDoc::GetFlowStepAuthManList(3, c.step, QString::fromUtf8(c.submitter)), QString::fromUtf8(c.list));
    }
    const struct {
        const char *user;
        const char *list;
        const char *submitter;
        bool may;
    } perms[] = {
        {"张三", "张三丰,李四,", "", false}, {"张三", "张三丰,张三,", "", true}, {"O'Neil", "O'Neil,", "", true},
        {"谁", "", "", true},                {"谁", "[所有人]", "", true},      {"ckgl", "[本级领导],", "zcgl", true},
        {"boss", "[本级领导],", "zcgl", false}, {"boss", "[上级领导],", "zcgl", true},
    };
    for (const auto &p : perms) {
        SCOPED_TRACE(std::string(p.user) + " in " + p.list);
        lw::ScriptedMsgBox msg;
        // Only a denial shows a box, so an answer is queued for it alone.
        if (!p.may)
            msg.answer(lw::vbOK);
        gCurUserName = QString::fromUtf8(p.user);
        EXPECT_EQ(mdlDoc::IsHasAuthPerm(QString::fromUtf8(p.list), QString::fromUtf8(p.submitter)), p.may);
        EXPECT_EQ(msg.count(), p.may ? 0 : 1);
        if (!p.may) {
            // The denial text begins with the current user's name.
            EXPECT_EQ(msg.last().text, gCurUserName + QStringLiteral("无审批该流程权限,请联系管理员开通此审批流程权限！"));
        }
    }
    // The re-submission guard reads the request row.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_EQ(decide("zcgl", 1, ""), mdlDoc::AuthOutcome::Recorded);
    EXPECT_TRUE(mdlDoc::IsCanSubmitAuth(1, 5101));
    ASSERT_EQ(decide("ckgl", 1, "通过"), mdlDoc::AuthOutcome::Recorded);
    ASSERT_EQ(decide("Admin", 1, "通过"), mdlDoc::AuthOutcome::Recorded);
    // After the final approval the guard answers false, so the record cannot be submitted again.
    EXPECT_FALSE(mdlDoc::IsCanSubmitAuth(1, 5101));
}

LW_APPROVAL_CASE(ApprovalRequestOfASavedRecord)
{
    // The row of record 99 already holds id 7, so the row added for record 2 is expected to get 8.
    exec(QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType) Values (7, 99, 5101)")); // another record's row
    // Renames card 2, then hands its full row to AddEditAuthList as a save of the record would.
    const auto save = [this](const char *name) {
        exec(QStringLiteral("Update EquipMent Set Name=? Where ID=2"), {QString::fromUtf8(name)});
        const auto rs = account->OpenRs(QStringLiteral("Select * From EquipMent Where ID=2"));
        return mdlDoc::AddEditAuthList(5101, QStringLiteral("资产登记"), QStringLiteral("EquipMent"), *rs);
    };
    ASSERT_TRUE(save("车床2"));
    const QString id = value(QStringLiteral("Select ID From HT_Auth Where OrderID=2 And OrderType=5101"));
    EXPECT_EQ(id, QStringLiteral("8"));
    ASSERT_TRUE(save("车床2改"));
    // One row per record, which keeps its id.
    EXPECT_EQ(row(QStringLiteral("Select Count(*), Max(ID), Max(BillMan), Max(OrderCaption), Max(TableName) From HT_Auth "
                                 "Where OrderID=2")),
              QStringLiteral("1|8|zcgl|资产登记|EquipMent"));
    // BillDate is filled on the single row of record 2.
    EXPECT_EQ(value(QStringLiteral("Select Count(*) From HT_Auth Where BillDate Is Not Null And OrderID=2")), QStringLiteral("1"));
}

LW_APPROVAL_CASE(BatchFromAGrid)
{
    lw::ScriptedMsgBox msg;
    for (int id : {1, 2, 3, 4}) {
        msg.answer(lw::vbOK);
        ASSERT_EQ(decide("zcgl", id, ""), mdlDoc::AuthOutcome::Recorded);
    }
    exec(QStringLiteral("Update EquipMent Set EquipType1='' Where ID=3")); // its final approval is refused
    ASSERT_EQ(decide("ckgl", 3, "通过"), mdlDoc::AuthOutcome::Recorded);
    lw::ui::FlexGrid grid;
    grid.setCols(11);
    grid.setFixedRows(1);
    // Column 4 is keyed "FLowID" as spelled here; the '@' columns are the pass, refusal, note and
    // lock cells of each row.
    const char16_t *keys[] = {u"", u"ID", u"Code", u"BillMan", u"FLowID", u"AuthStepNo", u"AuthStatus",
                              u"@AuthPass", u"@AuthNoPass", u"@AuthNote", u"@IsLock"};
    for (int c = 0; c < 11; ++c)
        grid.setColKey(c, QString::fromUtf16(keys[c]));
    grid.setRows(1);
    // Rows as the approver's list shows them: the state when the list was filled.
    const auto addRow = [&](int id, const char *step) {
        const int r = grid.rows();
        grid.setRows(r + 1);
        grid.setTextMatrix(r, 1, QString::number(id));
        grid.setTextMatrix(r, 2, QStringLiteral("ZC%1").arg(id));
        grid.setTextMatrix(r, 3, QStringLiteral("zcgl"));
        grid.setTextMatrix(r, 4, QStringLiteral("0"));
        grid.setTextMatrix(r, 5, QString::fromLatin1(step));
        grid.setTextMatrix(r, 6, QStringLiteral("等待办理"));
    };
    addRow(1, "0");
    addRow(2, "0");
    addRow(3, "1");
    addRow(4, "0");
    // GridInitAuthCols adds a top row at index 1, so cards 1 to 4 move to rows 2 to 5, and it puts
    // "False" in the tick columns.
    mdlDoc::GridInitAuthCols(1, &grid, QString());
    ASSERT_EQ(grid.rows(), 6); // the top row
    EXPECT_EQ(grid.textMatrix(1, 1), QString());
    EXPECT_EQ(grid.textMatrix(2, 7), QStringLiteral("False"));
    // Nothing ticked.
    EXPECT_EQ(mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("资产登记"), &grid, 5101, QStringLiteral("EquipMent")).Summary(),
              QStringLiteral("没有明确审核意见，不能批量提交,请至少选定一条记录进行审核!"));
    // Row 1 passed, row 2 ticked both (a refusal), row 3 passed but its final check refuses, row 4 decided
    // by someone else after the list was filled.
    gCurUserName = QStringLiteral("ckgl");
    // ckgl passes card 4 after the list was filled; its row still shows step 0.
    ASSERT_EQ(decide("ckgl", 4, "通过"), mdlDoc::AuthOutcome::Recorded);
    // Every card's row is ticked as passed; row 3 (card 2) is also ticked as refused and carries a
    // note.
    for (int r : {2, 3, 4, 5})
        grid.setTextMatrix(r, 7, QStringLiteral("True"));
    grid.setTextMatrix(3, 8, QStringLiteral("True"));
    grid.setTextMatrix(3, 9, QStringLiteral("缺资料"));
    // Row 4 is card 3, emptied above, whose final check shows a box.
    msg.answer(lw::vbOK); // the final check's message of row 3
    gCurUserName = QStringLiteral("Admin");
    const mdlDoc::AuthBatchResult result =
        mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("资产登记"), &grid, 5101, QStringLiteral("EquipMent"));
    // Card 3 is counted as incomplete and card 4 is reported by its code as handled by another
    // user and left unsaved.
    EXPECT_EQ(result.Summary(), QStringLiteral("已经提交[5]条记录\r[1]条记录信息不全不能通过审批!\r"
                                               "[1]条记录已被其他用户处理，未保存，请刷新后重试：ZC4"));
    EXPECT_EQ(card(1).section(QLatin1Char('|'), 0, 1), QStringLiteral("1|等待办理"));
    // Card 2, ticked both ways, was refused and went back to the maker with the grid's note.
    EXPECT_EQ(card(2).section(QLatin1Char('|'), 0, 1), QStringLiteral("0|未提交/未通过"));
    EXPECT_EQ(value(QStringLiteral("Select AuthNote From OA_AuthStep Where ObjID=2 Order By ID Desc")), QStringLiteral("缺资料"));
    EXPECT_EQ(card(3).section(QLatin1Char('|'), 0, 1), QStringLiteral("1|等待办理"));
    EXPECT_EQ(history(4), QStringLiteral("0//提交/ 1/ckgl/通过/审结"));
    // The lock cell is set on card 1's row, whose decision was saved, and left empty on card 3's
    // row, whose final check refused it.
    EXPECT_EQ(grid.textMatrix(2, 10), QStringLiteral("True"));
    EXPECT_EQ(grid.textMatrix(4, 10), QString());
    // A list of approval requests (its own table OA_FlowAuthList): each row's record is decided in its own
    // type's table.
    lw::ui::FlexGrid requests;
    requests.setCols(7);
    requests.setFixedRows(1);
    // Row 1 stays empty like the top row GridInitAuthCols adds; the request in row 2 names its
    // record by ObjID and its type by DBID.
    requests.setRows(3);
    const char16_t *requestKeys[] = {u"", u"ObjID", u"DBID", u"BillMan", u"FlowID", u"@AuthPass", u"@IsLock"};
    for (int c = 0; c < 7; ++c)
        requests.setColKey(c, QString::fromUtf16(requestKeys[c]));
    requests.setTextMatrix(2, 1, QStringLiteral("1"));
    requests.setTextMatrix(2, 2, QStringLiteral("5101"));
    requests.setTextMatrix(2, 3, QStringLiteral("zcgl"));
    requests.setTextMatrix(2, 4, QStringLiteral("1"));
    requests.setTextMatrix(2, 5, QStringLiteral("True"));
    // Admin is still the user: card 1, at step 1, goes through its final approval in EquipMent
    // though the batch names type 4213 on OA_FlowAuthList.
    EXPECT_EQ(mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("审批事项"), &requests, 4213, QStringLiteral("OA_FlowAuthList"))
                  .Summary(),
              QStringLiteral("已经提交[1]条记录"));
    EXPECT_EQ(card(1).section(QLatin1Char('|'), 0, 1), QStringLiteral("2|办理审结"));
    // Without the FLowID column the batch stops at the first ticked row.
    grid.setColKey(4, QStringLiteral("Other"));
    EXPECT_FALSE(mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("资产登记"), &grid, 5101, QStringLiteral("EquipMent"))
                     .stopMessage.isEmpty());
}

} // namespace
