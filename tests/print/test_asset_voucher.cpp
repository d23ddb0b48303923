// Asset vouchers: the selection rules, the questions about the number of rows, and the voucher made in
// one unit of work (its row, its totals and the stamps on the records, or nothing at all).
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/mdlRptVoucher.h"
#include "users/mdlSystemPerm.h"

#include "TempDataDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using mdlRpt::VoucherRow;

namespace {

// Builds a row that passes every selection rule by default: approved, one department, one fund
// subject and department, one source, a fixed asset. Each case changes a single key to trip one
// rule. An empty CWCode means the record is not on a voucher yet.
VoucherRow voucherRow(int id, const QString &dept = QStringLiteral("财务部"), const QString &code = QString(),
                      const QString &auth = QStringLiteral("办理审结"))
{
    return VoucherRow{{QStringLiteral("ID"), QString::number(id)},
                      {QStringLiteral("AuthStatus"), auth},
                      {QStringLiteral("EquipType"), QStringLiteral("固定资产")},
                      {QStringLiteral("DepartMent"), dept},
                      {QStringLiteral("LBSubject"), QStringLiteral("办公经费")},
                      {QStringLiteral("AccountType"), QStringLiteral("后勤部")},
                      {QStringLiteral("EquipAddType"), QStringLiteral("上级调拨")},
                      {QStringLiteral("CWCode"), code}};
}

// Each test works on its own copy of the accounting database, installed as the global connection,
// with four equipment records. Rows 1 and 2 share source and origin, row 3 differs in origin and
// row 4 in source; these differences drive the grouping and the split cases.
class VoucherDb : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can put the previous global connection back for the tests that follow.
        saved = gDbAdo;
        const QString path = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("acc.sys"));
        db = std::make_shared<Quarrydb11>();
        db->SetDataSource(path);
        ASSERT_TRUE(db->OpenDb()) << db->GetLastError().toStdString();
        gDbAdo = db;
        gCurUserName = QStringLiteral("张三");
        // Columns follow the Insert list: ID, Name, EquipType, EquipAddType, LYType, DepartMent,
        // UseDepartMent, AccountType, LBSubject, AmountDJ, Price. Row 1 is 2 × 3000, row 2 is 1 ×
        // 1500, row 4 is 3 × 100.
        const char *rows[] = {
            "(1, '台式机', '固定资产', '上级调拨', '供应部队', '财务部', '财务部', '后勤部', '办公经费', 2, 3000)",
            "(2, '打印机', '固定资产', '上级调拨', '供应部队', '财务部', '财务部', '后勤部', '办公经费', 1, 1500)",
            "(3, '投影仪', '固定资产', '上级调拨', '自购', '财务部', '财务部', '后勤部', '办公经费', 1, 800)",
            "(4, '书柜', '固定资产', '本级自筹', '自购', '财务部', '财务部', '后勤部', '办公经费', 3, 100)",
        };
        for (const char *r : rows)
            ASSERT_TRUE(db->ExecSql(QStringLiteral("Insert Into EquipMent (ID, Name, EquipType, EquipAddType, LYType, DepartMent, "
                                                   "UseDepartMent, AccountType, LBSubject, AmountDJ, Price) Values ")
                                    + QString::fromUtf8(r)))
                << db->GetLastError().toStdString();
    }
    void TearDown() override
    {
        gDbAdo = saved;
        gCurUserName.clear();
    }
    // Returns -1 when the query fails, so a broken read is not taken for "no voucher rows".
    int lsmRows()
    {
        auto rs = db->OpenRs(QStringLiteral("Select Count(*) As N From Equip_LSM"));
        return rs ? rs->Value(QStringLiteral("N")).toInt() : -1;
    }
    // "?" for a missing record keeps an absent ID from passing as an empty stamp.
    QString stamp(int id)
    {
        auto rs = db->OpenRsParams(QStringLiteral("Select CWCode From EquipMent Where ID=?"), {id});
        return rs && !rs->IsEOF() ? rs->Text(QStringLiteral("CWCode")) : QStringLiteral("?");
    }
    lwtest::TempDataDir dir;
    std::shared_ptr<Quarrydb11> db, saved;
};

// Kinds 5101, 5102 and 5107 pick the rule set. The template's file name adds the direct-issue and
// fixed-asset-reduction rules.
TEST(AssetVoucherRules, EveryRuleStopsAtTheFirstOffendingRow)
{
    const QString plain = QStringLiteral("/r/资产登记.tab");
    const QString direct = QStringLiteral("/r/库存物资直接领用单.tab");
    const QString fixed = QStringLiteral("/r/固定资产减少单.tab");
    // Takes the row by value, so each call changes only its own copy.
    auto with = [](VoucherRow r, const char *key, const QString &value) {
        r.insert(QString::fromLatin1(key), value);
        return r;
    };
    struct Case {
        const char *what;
        int kind;
        QList<VoucherRow> rows;
        QString tpl;
        const char *message;   // nullptr: passes
    };
    // For the serial-code rule, empty codes followed by a code pass, while a code followed by an
    // empty one is refused, and the message lists the codes it saw.
    const Case cases[] = {
        {"approved, same groups", 5102, {voucherRow(1), voucherRow(2)}, plain, nullptr},
        {"not approved", 5102, {voucherRow(1), voucherRow(2, QStringLiteral("财务部"), {}, QStringLiteral("未提交"))}, plain,
         "还未通过最后审批，暂时不能打印！"},
        {"a change record needs no approval", 5107, {voucherRow(1, QStringLiteral("财务部"), {}, QString())}, plain, nullptr},
        {"another department", 5102, {voucherRow(1), voucherRow(2, QStringLiteral("仓库"))}, plain,
         "必须是同一个部门才能在一起打印，不同部门的不能混合在一起打印！"},
        {"another fund subject", 5102, {voucherRow(1), with(voucherRow(2), "LBSubject", QStringLiteral("科研"))}, plain,
         "选定的库存物资列报经费科目必须一致才能一起打印！"},
        {"another fund department", 5102, {voucherRow(1), with(voucherRow(2), "AccountType", QStringLiteral("机关"))}, plain,
         "选定的库存物资经费管理部门必须一致才能一起打印！"},
        {"another source", 5102, {voucherRow(1), with(voucherRow(2), "EquipAddType", QStringLiteral("本级自筹"))}, plain,
         "选定的库存物资资产来源必须一致才能一起打印！"},
        {"mixed asset types", 5102, {voucherRow(1), with(voucherRow(2), "EquipType", QStringLiteral("库存物资"))}, plain,
         "选定的包含库存物资和固定资产，不能混合在一起打印！"},
        {"empty fund department of a registration", 5101, {with(voucherRow(1), "AccountType", QString())}, plain,
         "选定的库存物资经费管理部门不能为空，为空则不能打印！"},
        {"codes empty, empty, then a voucher", 5102,
         {voucherRow(1), voucherRow(2), voucherRow(3, QStringLiteral("财务部"), QStringLiteral("17"))}, plain, nullptr},
        {"a code then none", 5102, {voucherRow(1, QStringLiteral("财务部"), QStringLiteral("17")), voucherRow(2)}, plain,
         "同一个流水码才能一起打印，不同部门的不能混合在一起打印！流水码[17,]"},
        {"direct issue needs the direct state", 5101, {with(voucherRow(1), "ZCIOType", QStringLiteral("入库"))}, direct,
         "资产明细这里只能打印库存物资直接领用单，出入库状态为【直接领用】才能打印！"},
        {"direct issue of a fixed asset", 5101, {with(voucherRow(1), "ZCIOType", QStringLiteral("直接领用"))}, direct,
         "库存物资才能打印库存物资直接领用单，资产类型必须为【库存物资】，请在右上角选择固定资产减少报表！"},
        {"a stock item on a fixed-asset template", 5101,
         {with(with(voucherRow(1), "ZCIOType", QStringLiteral("入库")), "EquipType", QStringLiteral("库存物资"))}, fixed,
         "库存物资只能选择库存物资直接领用单，资产类型必须为【固定资产】，请在右上角选择固定资产减少报表！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The check returns ok, the message of the first offending row, the joined IDs and the
        // voucher code to reuse.
        const mdlRpt::VoucherCheck r = mdlRpt::CheckVoucherSelection(c.kind, c.rows, c.tpl);
        EXPECT_EQ(r.ok, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(r.message, QString::fromUtf8(c.message));
        } else {
            EXPECT_FALSE(r.idList.isEmpty());
        }
    }
    // A selection whose only code is 17 reuses that voucher, and every ID, coded or not, joins the
    // list in row order.
    const auto reprint = mdlRpt::CheckVoucherSelection(
        5102, {voucherRow(1), voucherRow(2), voucherRow(3, QStringLiteral("财务部"), QStringLiteral("17"))}, plain);
    EXPECT_EQ(reprint.code, QStringLiteral("17"));
    EXPECT_EQ(reprint.idList, QStringLiteral("1,2,3"));
}

TEST(AssetVoucherRules, TheNumberOfSelectedRowsIsAskedAndLimited)
{
    const auto savedPerm = mdlSystem::gPermLoadState;
    // Saved above and put back at the end, so the global permission state is only changed for this
    // test.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;   // no rights row: printing is allowed
    struct Case {
        int rows;
        std::vector<int> answers;   // the questions in order; then the message that stops
        const char *stop;
    };
    // The cases show a second question at seven rows and more but not at six, a stop above eight,
    // and an end with no message when either question is cancelled.
    const Case cases[] = {
        {9, {lw::vbOK, lw::vbOK}, "选中超过8条记录，请选中不要超过8条记录!"},
        {8, {lw::vbOK, lw::vbOK}, "还未通过最后审批，暂时不能打印！"},   // eight go on to the checks
        {7, {lw::vbOK, lw::vbCancel}, nullptr},
        {6, {lw::vbOK}, "还未通过最后审批，暂时不能打印！"},              // no second question
        {2, {lw::vbCancel}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rows);
        // One fixed header row and c.rows data rows, with the selection running from row 1 to
        // c.rows. The ID and AuthStatus cells stay empty, so rows that reach the checks fail the
        // approval rule.
        lw::ui::FlexGrid grid;
        grid.setCols(3);
        grid.setFixedRows(1);
        grid.setRows(c.rows + 1);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("AuthStatus"));
        grid.setRow(1);
        grid.setRowSel(c.rows);
        lw::ScriptedMsgBox msg;
        for (int a : c.answers)
            msg.answer(a);
        // The stop message is a box of its own and takes one more OK.
        if (c.stop)
            msg.answer(lw::vbOK);
        // Every case ends before a preview, so the call returns false each time.
        EXPECT_FALSE(mdlRpt::PrintPreviewGrid(5102, &grid, 1100, QStringLiteral("/none.tab")));
        // The call count must equal the scripted answers, so no question is skipped or added.
        ASSERT_EQ(msg.count(), int(c.answers.size()) + (c.stop ? 1 : 0));
        if (c.stop) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.stop));
        }
    }
    mdlSystem::gPermLoadState = savedPerm;
}

TEST_F(VoucherDb, AVoucherIsMadeWithItsTotalsAndStampsInOneUnit)
{
    QString error;
    // The arguments are kind, view, table and comma-joined IDs. The result is the new voucher's
    // code, and it is empty on failure with the reason in error.
    const QString code = mdlRpt::SaveAssetVoucher(5101, QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent"),
                                                  QStringLiteral("1,2"), &error);
    ASSERT_FALSE(code.isEmpty()) << error.toStdString();
    EXPECT_EQ(stamp(1), code);
    EXPECT_EQ(stamp(2), code);
    // Row 3 was not selected and keeps no stamp.
    EXPECT_EQ(stamp(3), QString());
    auto lsm = db->OpenRsParams(QStringLiteral("Select * From Equip_LSM Where ID=?"), {code.toLongLong()});
    ASSERT_TRUE(lsm && !lsm->IsEOF());
    EXPECT_EQ(lsm->Text(QStringLiteral("CWCode")), code);   // the id the database gave the row
    EXPECT_EQ(lsm->Text(QStringLiteral("BillMan")), QStringLiteral("张三"));
    // 2 × 3000 + 1 × 1500 = 7500 over an amount of 2 + 1 = 3. Both rows share source and origin,
    // so all of it falls in TotalPrice1 and TotalPrice11 and none in TotalPrice12.
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalPrice")).Value().toDouble(), 7500);
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalAmount")).Value().toDouble(), 3);
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalPrice1")).Value().toDouble(), 7500);
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalPrice11")).Value().toDouble(), 7500);
    EXPECT_DOUBLE_EQ(lsm->Fields(QStringLiteral("TotalPrice12")).Value().toDouble(), 0);
    EXPECT_EQ(lsm->Text(QStringLiteral("ObjIDList")), QStringLiteral("1,2"));
    EXPECT_EQ(lsmRows(), 1);
}

TEST_F(VoucherDb, NothingIsWrittenWhenTheVoucherCannotBeCompleted)
{
    struct Case {
        const char *what;
        const char *ids;
        const char *inject;   // SQL run before, or nullptr
        const char *reason;
    };
    // Rows 1 and 3 differ in origin, 98 and 99 do not exist, and the trigger aborts the CWCode
    // update that stamps the records. In each case neither the voucher row nor any stamp may
    // remain.
    const Case cases[] = {
        {"two origins make two groups", "1,3", nullptr, "不一致"},
        {"records that do not exist", "98,99", nullptr, "不存在"},
        {"the stamping fails", "1,2",
         "Create Trigger w7p_fail Before Update Of CWCode On EquipMent Begin Select Raise(Abort, 'injected'); End;",
         "injected"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The trigger stays in this test's copy of the file, so its case comes last and leaves the
        // earlier cases unaffected.
        if (c.inject) {
            // Straight through SQLite, beside the program's connection.
            sqlite3 *raw = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(db->GetDataSource()).constData(), &raw), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(raw, c.inject, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
            sqlite3_close(raw);
        }
        QString error;
        EXPECT_TRUE(mdlRpt::SaveAssetVoucher(5101, QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent"),
                                             QString::fromLatin1(c.ids), &error)
                        .isEmpty());
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.reason))) << error.toStdString();
        EXPECT_EQ(lsmRows(), 0);
        // Checks all four records, including ones never selected, so a partial stamp anywhere
        // shows.
        for (int id = 1; id <= 4; ++id)
            EXPECT_EQ(stamp(id), QString()) << id;
    }
}

// Record 4 is 3 × 100 = 300. Each case gives it another source and origin and saves it alone.
TEST_F(VoucherDb, SourcesSplitTheTotal)
{
    struct Case {
        int id;
        const char *source, *origin;
        double p1, p2, p11, p12, p21, p22;
    };
    // With "本级自筹", the 300 goes to TotalPrice2 and then to TotalPrice22 or TotalPrice21 depending
    // on the origin. With "捐赠" it lands in none of the six, while TotalPrice stays 300.
    const Case cases[] = {
        {4, "本级自筹", "自购", 0, 300, 0, 0, 0, 300},
        {4, "本级自筹", "供应部队", 0, 300, 0, 0, 300, 0},
        {4, "捐赠", "自购", 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.source);
        // Clears the previous case's stamp so each save starts from an unstamped record.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Update EquipMent Set EquipAddType=?, LYType=?, CWCode=Null Where ID=?"),
                                   {QString::fromUtf8(c.source), QString::fromUtf8(c.origin), c.id}));
        QString error;
        const QString code = mdlRpt::SaveAssetVoucher(5101, QStringLiteral("v_EquipMentEx"), QStringLiteral("EquipMent"),
                                                      QString::number(c.id), &error);
        ASSERT_FALSE(code.isEmpty()) << error.toStdString();
        auto r = db->OpenRsParams(QStringLiteral("Select * From Equip_LSM Where ID=?"), {code.toLongLong()});
        ASSERT_TRUE(r && !r->IsEOF());
        const double got[] = {r->Value(QStringLiteral("TotalPrice1")).toDouble(), r->Value(QStringLiteral("TotalPrice2")).toDouble(),
                              r->Value(QStringLiteral("TotalPrice11")).toDouble(), r->Value(QStringLiteral("TotalPrice12")).toDouble(),
                              r->Value(QStringLiteral("TotalPrice21")).toDouble(), r->Value(QStringLiteral("TotalPrice22")).toDouble()};
        const double want[] = {c.p1, c.p2, c.p11, c.p12, c.p21, c.p22};
        // The index in the message names which of the six columns differs.
        for (int i = 0; i < 6; ++i)
            EXPECT_DOUBLE_EQ(got[i], want[i]) << i;
        EXPECT_DOUBLE_EQ(r->Value(QStringLiteral("TotalPrice")).toDouble(), 300);
    }
}

} // namespace

// The shipped layouts of the record kinds a voucher prints carry every column the voucher reads: without
// the approval column no record passes, without the serial code a second print makes a second voucher.
TEST(AssetVoucherLayouts, TheShippedLayoutsCarryTheColumnsTheVoucherReads)
{
    lwtest::TempDataDir dir;
    Quarrydb11 cfg;
    cfg.SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg.OpenDb()) << cfg.GetLastError().toStdString();
    // Kinds 5107 and 6094 do not list AuthStatus, matching the rule above that a 5107 change
    // record needs no approval.
    const struct {
        int kind;
        QStringList keys;
    } cases[] = {
        {5101, {"ID", "CWCode", "AuthStatus", "EquipType", "ZCIOType", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {5102, {"ID", "ObjID", "CWCode", "AuthStatus", "EquipType", "ZCIOType", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {5103, {"ID", "ObjID", "CWCode", "AuthStatus", "EquipType", "ZCIOType", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {5105, {"ID", "ObjID", "CWCode", "AuthStatus", "EquipType", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {5106, {"ID", "ObjID", "CWCode", "AuthStatus", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {5107, {"ID", "ObjID", "CWCode", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
        {6094, {"ID", "ObjID", "CWCode", "DepartMent", "LBSubject", "AccountType", "EquipAddType"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Keys are gathered from every layout row of the kind, and each expected key is checked on
        // its own, so a failure names the missing column.
        auto rs = cfg.OpenRsParams(QStringLiteral("Select Key From GridDisp Where GridType=?"), {c.kind});
        ASSERT_TRUE(rs);
        QStringList keys;
        for (; !rs->IsEOF(); rs->MoveNext())
            keys << rs->Fields(0).Text();
        for (const QString &key : c.keys)
            EXPECT_TRUE(keys.contains(key)) << key.toStdString();
    }
}
