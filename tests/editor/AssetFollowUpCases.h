/*
 * Runs the same asset follow-up cases against a fresh account database, which is a PostgreSQL
 * database built from a script when LW_FOLLOWUPS_PG is defined and a copied SQLite file otherwise.
 * SetUp swaps that database and a config database into the process-wide globals, registers the
 * roll-ups and a quantity recalculation, and seeds three EquipMent rows. Most tests open a
 * dlgInputEx through editor() or issueOrReturn(), fill header fields with setText() and lines with
 * line(), then call ProcSave or CalcProp. They check the outcome through row(), card() and
 * count(). A ScriptedMsgBox made before each save answers any message box, and table-driven cases
 * name themselves with SCOPED_TRACE.
 */
#pragma once
// The asset follow-ups of a record save and the asset roll-ups, on a small account set made from the
// template: issues that take assets out of the depot and returns that bring them back (a return of an
// asset never issued refused), transfers by their state (a new transfer into the department an asset is
// already in refused), scrappings with the removal question, the requisition of a repair with spare parts,
// the lending state and change records, and the failures that must leave card and record as they were.
//
// Included once by the SQLite tests (tests/editor) and once, with LW_FOLLOWUPS_PG defined, by the server
// tests (label pg): the same cases on both engines.
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "records/editor/mdlRptRecords.h"
#include "records/mdlDocRecords.h"
#include "records/rollups/RollUps.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#ifdef LW_FOLLOWUPS_PG
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#endif

#include <QCheckBox>
#include <QDate>

#include <gtest/gtest.h>

#include <map>

namespace lwtest {

// Tests reach dir, account, cfg and pgName directly. The saved globals stay private, so only SetUp
// and TearDown touch them.
class AssetFollowUps : public ::testing::Test {
protected:
    // A failed ASSERT here returns from SetUp at once. That is why restore is set only after every
    // global has been saved: TearDown then never writes back values that were not captured.
    void SetUp() override
    {
#ifdef LW_FOLLOWUPS_PG
        // If no server is reachable, SetUp stops here with pgName still empty, so TearDown drops
        // no database.
        ASSERT_TRUE(lwtest::requirePgServer());
        pgName = lwtest::uniquePgName(QStringLiteral("followups"));
        QString error;
        // The schema script and the kvtmp.sys data are both copied out of the build data first; on
        // failure the message from createDatabaseFromScript is printed.
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), pgName, dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql")),
                                                   dir.copyFromBuildData(QStringLiteral("kvtmp.sys")), &error))
            << error.toStdString();
        account = lwtest::openPgDatabase(pgName);
#else
        // The template kvtmp.sys is copied into the temporary directory as account.sys, and the
        // tests write only to that copy.
        account = std::make_shared<Quarrydb11>();
        account->SetDbType(0);
        account->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvtmp.sys"), QStringLiteral("account.sys")));
        ASSERT_TRUE(account->OpenDb()) << account->GetLastError().toStdString();
#endif
        // Checks both branches at once, and guards against a null pointer from openPgDatabase
        // before calling IsOpen.
        ASSERT_TRUE(account && account->IsOpen());
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        ASSERT_TRUE(cfg->OpenDb());
        // The current globals are saved before anything is replaced, so TearDown can put them back
        // for the tests that follow.
        savedAdo = gDbAdo;
        savedSys = gDbSys;
        savedVer = gSysVer;
        savedPerm = mdlSystem::gPermLoadState;
        savedUser = gCurUserName;
        restore = true;
        gDbAdo = account;
        gDbSys = cfg;
        gSysVer = 5;
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
        gCurUserName = QStringLiteral("clerk");
        // Cleared here and again in TearDown, so each test starts from the roll-ups it registers
        // itself.
        mdlRpt::ResetRollUpsForTests();
        mdlControl::RegisterRollUps();
        // The recalculation takes only the asset id, ignores its second argument and passes zeros
        // on. It reports failure through why, which a failed save shows.
        mdlRpt::SetAssetQuantityRecalc([](int asset, int, QString *why) {
            mdlDoc::EquipAmounts amounts;
            return mdlDoc::CalcEquipSBAmount(asset, 0, 0, amounts, why);
        });
        // Assets 1 and 2 start 完好 in 一部 at 一号厂房 with an empty ProjName, which card(1, "UseState,
        // ProjName, Address") reads as "完好||一号厂房". Asset 3 starts under repair in 二部 at 二号厂房.
        exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, BarCode, UseState, BGMan, UseDepartMent, DepartMent, Address, "
                            "ProjName, Amount, AmountDJ, Price, GroupID, DelFlag) Values "
                            "(1, 0, 'ZC01', '车床', 'B1', '完好', '张三', '一部', '设备部', '一号厂房', '', 1, 1, 100, 1, 0), "
                            "(2, 0, 'ZC02', '铣床', 'B2', '完好', '李四', '一部', '设备部', '一号厂房', '', 1, 1, 200, 1, 0), "
                            "(3, 0, 'ZC03', '钻床', 'B3', '正在维修或检验', '赵六', '二部', '设备部', '二号厂房', '', 1, 1, 300, 1, 0)"));
    }
    void TearDown() override
    {
        // Done even when SetUp failed early, so a partial registration does not leak into the next
        // test.
        mdlRpt::ResetRollUpsForTests();
        if (restore) {
            gDbAdo = savedAdo;
            gDbSys = savedSys;
            gSysVer = savedVer;
            mdlSystem::gPermLoadState = savedPerm;
            gCurUserName = savedUser;
        }
        // Released after the globals stop pointing at it, and before the PostgreSQL database is
        // dropped.
        account.reset();
#ifdef LW_FOLLOWUPS_PG
        if (!pgName.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(pgName);
#endif
    }

    // An ASSERT inside a void helper returns only from the helper. The failure is still recorded,
    // but the calling test goes on.
    void exec(const QString &sql, const QVariantList &params = {})
    {
        ASSERT_TRUE(account->ExecParams(sql, params)) << sql.toStdString() << ": " << account->GetLastError().toStdString();
    }
    // The first row's columns joined by "|"; "<none>" without a row.
    QString row(const QString &sql, const QVariantList &params = {})
    {
        // A failed query yields "<error> " plus the database message instead of a row, so a
        // comparison against it fails and shows the cause.
        auto rs = account->OpenRsParams(sql, params);
        if (!rs)
            return QStringLiteral("<error> ") + account->GetLastError();
        if (rs->IsEOF())
            return QStringLiteral("<none>");
        QStringList v;
        // Each field is read as text in column order. For example, "Select Name, ID" on the seeded
        // copy gives "车床|1".
        for (int c = 0; c < rs->FieldCount(); ++c)
            v << rs->Fields(c).Text();
        return v.join(QLatin1Char('|'));
    }
    // The column list is pasted into the SQL as written, while the id is bound as a parameter.
    QString card(int id, const char *columns) { return row(QStringLiteral("Select %1 From EquipMent Where ID=?").arg(QLatin1String(columns)), {id}); }
    int count(const QString &table) { return row(QStringLiteral("Select Count(*) From %1").arg(table)).toInt(); }

    // An editor of a shipped record type, opened to add.
    std::unique_ptr<dlgInputEx> editor(int gridType, const QString &table, int objId = 0)
    {
        // ID = -1 gives a recordset with the table's columns and no row, which is what the editor
        // is opened on to add a record.
        auto rs = account->OpenRs(QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(table));
        // Only a positive objId supplies the asset row and the parent table name "EquipMent".
        // Otherwise both are empty.
        auto parent = objId > 0 ? account->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {objId}) : nullptr;
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, gridType, objId, nullptr, rs, QString(), parent, objId > 0 ? QStringLiteral("EquipMent") : QString(), 0);
        d->Open();
        return d;
    }
    // Gives the lines grid its own columns (for record types whose shipped screen has no lines page).
    static void columns(dlgInputEx &d, const QStringList &keys)
    {
        // Column 0 is the fixed header column, so key k goes to column k + 1. There is one fixed
        // header row and no data row yet.
        d.grdPage->setCols(int(keys.size()) + 1);
        d.grdPage->setFixedCols(1);
        d.grdPage->setRows(1);
        d.grdPage->setFixedRows(1);
        for (int c = 0; c < keys.size(); ++c)
            d.grdPage->setColKey(c + 1, keys[c]);
    }
    // A line with the cells given by column key (a key the layout lacks is left out, ObjID excepted).
    static void line(dlgInputEx &d, const std::map<QString, QString> &cells)
    {
        // The new line takes index rows() before the grid grows. On a fresh grid with one header
        // row, the first line lands in row 1.
        const int r = d.grdPage->rows();
        d.grdPage->setRows(r + 1);
        for (const auto &[key, text] : cells) {
            // colIndex is negative for a key the layout lacks, and such a cell is skipped. Only a
            // missing ObjID fails the test.
            const int c = d.grdPage->colIndex(key);
            if (key == QLatin1String("ObjID")) {
                ASSERT_GE(c, 0) << "the lines layout has no ObjID";
            }
            if (c >= 0)
                d.grdPage->setTextMatrix(r, c, text);
        }
    }
    static void setText(dlgInputEx &d, const char *name, const QString &text)
    {
        // A missing control fails the test with its name, and setText returns before touching it.
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
        ASSERT_NE(i, nullptr) << name;
        i->SetText(text);
    }
    static void addCheck(dlgInputEx &d, const char *name, bool checked)
    {
        // Adds a check control with that name to the editor's controls and sets its state. The
        // save then reads it like any other control.
        d.mCtrlItems->AddCtrl(lwfields::kKindCheck, QString::fromLatin1(name), QString::fromLatin1(name), 0, 0, 1000, 300);
        d.mCtrlItems->GetItem(QString::fromLatin1(name))->chkBox()->setChecked(checked);
    }
    // The bill is dated today, for department 二部 and EmpMan 周娜. An empty project leaves ProjName
    // as the editor opened it, and in that case the issue step expects the Address to become 二部.
    std::unique_ptr<dlgInputEx> issueOrReturn(int type, const QString &project)
    {
        auto d = editor(type, QStringLiteral("Equip_IOM"));
        setText(*d, "BillDate", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        setText(*d, "DepartMent", QStringLiteral("二部"));
        setText(*d, "EmpMan", QStringLiteral("周娜"));
        if (!project.isEmpty())
            setText(*d, "ProjName", project);
        return d;
    }

    // Declared before account and cfg, so the temporary files are destroyed only after the
    // databases that use them.
    TempDataDir dir;
    std::shared_ptr<Quarrydb11> account, cfg;
    QString pgName;

private:
    std::shared_ptr<Quarrydb11> savedAdo, savedSys;
    int savedVer = 0;
    mdlSystem::PermLoadState savedPerm{};
    QString savedUser;
    bool restore = false;
};

// The steps share one database and run in order, so the refused first step and the successful
// return of asset 1 both depend on what came before. Asset 1 can only come back because the second
// step issued it.
TEST_F(AssetFollowUps, IssueTakesTheAssetOutAndOnlyAnIssuedAssetComesBack)
{
    const struct {
        const char *name;
        int type, asset;
        const char *project, *state;
        bool saved;
        const char *card; // UseState|ProjName|Address after the step
    } steps[] = {
        {"a return of an asset never issued is refused", 6073, 1, "", "完好", false, "完好||一号厂房"},
        {"issue to a project: out, at the project", 6027, 1, "东区项目", "", true, "出库|东区项目|东区项目"},
        {"issue without a project: with the receiving department", 6038, 2, "", "", true, "出库||二部"},
        {"issue of an asset under repair keeps the repair state", 6027, 3, "东区项目", "", true, "正在维修或检验|东区项目|东区项目"},
        {"return: back at the base in the line's state", 6073, 1, "", "完好", true, "完好|基地|基地"},
        {"return without a state keeps the state", 6073, 2, "", "", true, "出库|基地|基地"},
    };
    // Counts only the saved steps: after all six it is 5, matching the Equip_IOM total checked at
    // every step.
    int records = 0;
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        lw::ScriptedMsgBox msg;
        // Only a refused step queues vbOK, to dismiss the box that reports the refusal.
        if (!s.saved)
            msg.answer(lw::vbOK);
        auto d = issueOrReturn(s.type, QString::fromUtf8(s.project));
        line(*d, {{QStringLiteral("ObjID"), QString::number(s.asset)}, {QStringLiteral("AmountEx"), QStringLiteral("1")},
                  {QStringLiteral("IOState"), QString::fromUtf8(s.state)}});
        // On a mismatch the last message shown is printed, which is usually the reason for the
        // refusal.
        EXPECT_EQ(d->ProcSave(false), s.saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
        if (!s.saved) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("没有出库记录"))) << msg.last().text.toStdString();
        }
        records += s.saved ? 1 : 0;
        EXPECT_EQ(count(QStringLiteral("Equip_IOM")), records);
        EXPECT_EQ(card(s.asset, "UseState, ProjName, Address"), QString::fromUtf8(s.card));
    }
    // The issue records say what they are, so the returns find them.
    EXPECT_EQ(row(QStringLiteral("Select Count(*) From Equip_IOM Where ZCIOType='出库'")), QStringLiteral("3"));
    // Two of the three returns were saved. The refused return wrote nothing.
    EXPECT_EQ(row(QStringLiteral("Select Count(*) From Equip_IOM Where ZCIOType='归还'")), QStringLiteral("2"));
}

TEST_F(AssetFollowUps, TransferByItsState)
{
    const struct {
        const char *name;
        const char *state, *department;
        bool keeperField, saved;
        const char *card; // BGMan|UseDepartMent|DBState of asset 1
    } cases[] = {
        {"completed: department and keeper move", "已完成", "二部", true, true, "王五|二部|已完成"},
        {"completed on a screen without a keeper: the old keeper no longer holds it", "已完成", "二部", false, true, "|二部|已完成"},
        {"open: only the state", "进行中", "二部", true, true, "张三|一部|进行中"},
        {"into the department it is already in: refused, nothing written", "已完成", "一部", true, false, "张三|一部|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Assets 1 and 2 are put back in 一部 under 张三 with an empty DBState before each case, so
        // the cases do not depend on one another. Equip_DBM keeps its rows, hence the before
        // count.
        exec(QStringLiteral("Update EquipMent Set BGMan='张三', UseDepartMent='一部', DBState='' Where ID In (1, 2)"));
        const int before = count(QStringLiteral("Equip_DBM"));
        lw::ScriptedMsgBox msg;
        if (!c.saved)
            msg.answer(lw::vbOK);
        auto d = editor(6053, QStringLiteral("Equip_DBM"));
        setText(*d, "BillDate", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        setText(*d, "NewDepartMent", QString::fromUtf8(c.department));
        setText(*d, "NewBGMan", QStringLiteral("王五"));
        setText(*d, "DBState", QString::fromUtf8(c.state));
        if (!c.keeperField) {
            // Removing the NewBGMan control means the save sees no keeper field. The expected card
            // then has an empty BGMan, even though 王五 was typed earlier.
            ASSERT_TRUE(d->mCtrlItems->Remove(d->mCtrlItems->GetItem(QStringLiteral("NewBGMan"))->Key));
        }
        // Two lines are entered, for assets 1 and 2. Asset 3 is not listed and is checked to stay
        // "赵六|二部|".
        line(*d, {{QStringLiteral("ObjID"), QStringLiteral("1")}, {QStringLiteral("AmountEx"), QStringLiteral("1")}});
        line(*d, {{QStringLiteral("ObjID"), QStringLiteral("2")}, {QStringLiteral("AmountEx"), QStringLiteral("1")}});
        EXPECT_EQ(d->ProcSave(false), c.saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(card(1, "BGMan, UseDepartMent, DBState"), QString::fromUtf8(c.card));
        EXPECT_EQ(card(3, "BGMan, UseDepartMent, DBState"), QStringLiteral("赵六|二部|")); // not listed
        EXPECT_EQ(count(QStringLiteral("Equip_DBM")), before + (c.saved ? 1 : 0));
        if (c.saved) {
            // Not started from a card: the transfer names where its first asset came from.
            EXPECT_EQ(row(QStringLiteral("Select OldDepartMent From Equip_DBM Where ID=(Select Max(ID) From Equip_DBM)")),
                      QStringLiteral("一部"));
        }
        if (!c.saved) {
            // In the refused case both assets already sit in 一部, and the message must name the
            // asset code ZC01.
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("ZC01"))) << msg.last().text.toStdString();
        }
    }
}

// The shipped scrapping record: the asset picked into its lines, the removal box, the save with its question.
TEST_F(AssetFollowUps, ScrappingWithTheRemovalQuestion)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const struct {
        const char *name;
        bool remove, earlierCopy;
        int answer;       // 0: not asked
        const char *line; // the saved line: UseState|DelReason, and the header's DelFlag
        const char *card; // DelReason|UseState, "<none>" when removed
        const char *copy; // the scrapping row of the asset: Code|DelReason|UseState, "<none>" without one
    } cases[] = {
        {"kept: marked for scrapping, filed for the scrapping query", false, false, 0, "完好|老化|0", "老化|待报废", "ZC01|老化|待报废"},
        {"removal cancelled: the record saved, the cards as they were", true, false, lw::vbCancel, "已报废|老化|1", "|完好", "<none>"},
        {"removed: only the scrapping row keeps it", true, false, lw::vbOK, "已报废|老化|1", "<none>", "ZC01|老化|已报废"},
        {"removed after the browser's scrapping: its copy is taken over, not doubled", true, true, lw::vbOK, "已报废|老化|1", "<none>",
         "ZC01|老化|已报废"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from no scrapping copies and a recreated asset 1 that is 完好 with
        // an empty DelReason.
        exec(QStringLiteral("Delete From Equip_BF"));
        exec(QStringLiteral("Delete From EquipMent Where ID=1"));
        exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelReason, UseDepartMent, Amount, AmountDJ, DelFlag) "
                            "Values (1, 0, 'ZC01', '车床', '完好', '', '一部', 1, 1, 0)"));
        // A copy with ID 1 and no ObjID, standing for a row left by an earlier scrapping. The
        // removed case then expects exactly one row carrying ObjID 1.
        if (c.earlierCopy)
            exec(QStringLiteral("Insert Into Equip_BF (ID, Code, Name) Values (1, 'ZC01', '车床')"));
        // Equip_BFM keeps its rows from earlier cases, so the check is that exactly one record is
        // added.
        const int records = count(QStringLiteral("Equip_BFM"));
        auto d = editor(6074, QStringLiteral("Equip_BFM"));
        setText(*d, "BillDate", today);
        // The asset as the picker hands it over.
        auto asset = account->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {1});
        ASSERT_TRUE(asset && !asset->IsEOF());
        double amount = 0;
        // Adds the line the way the picker does, from the asset's recordset, so ObjID, Code, Name
        // and UseState come from the card.
        ASSERT_TRUE(d->InsertSBByRs(*asset, amount));
        const int r = d->grdPage->rows() - 1;
        // Reads cells of the line just added, looked up by column key.
        auto cell = [&](const char *key) { return d->grdPage->textMatrix(r, d->grdPage->colIndex(QString::fromLatin1(key))); };
        ASSERT_GE(d->grdPage->colIndex(QStringLiteral("DelReason")), 0);
        d->grdPage->setTextMatrix(r, d->grdPage->colIndex(QStringLiteral("DelReason")), QStringLiteral("老化"));
        EXPECT_EQ(cell("ObjID") + QLatin1Char('|') + cell("Code") + QLatin1Char('|') + cell("Name") + QLatin1Char('|') + cell("UseState"),
                  QStringLiteral("1|ZC01|车床|完好"));
        lwfields::ControlItem *del = d->mCtrlItems->GetItem(QStringLiteral("DelFlag"));
        ASSERT_TRUE(del && del->chkBox()) << "the shipped screen has the removal box";
        if (c.remove)
            del->chkBox()->click(); // the user's click marks every line scrapped
        lw::ScriptedMsgBox msg;
        // An answer is queued only for cases that expect the removal question, and exactly one box
        // must appear.
        if (c.answer)
            msg.answer(c.answer);
        EXPECT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(msg.count(), c.answer ? 1 : 0);
        EXPECT_EQ(count(QStringLiteral("Equip_BFM")), records + 1);
        EXPECT_EQ(row(QStringLiteral("Select D.UseState, D.DelReason, M.DelFlag From Equip_BFD As D Inner Join Equip_BFM As M On M.ID=D.PID "
                                     "Where M.ID=(Select Max(ID) From Equip_BFM) And D.ObjID=1")),
                  QString::fromUtf8(c.line));
        EXPECT_EQ(card(1, "DelReason, UseState"), QString::fromUtf8(c.card));
        EXPECT_EQ(row(QStringLiteral("Select Code, DelReason, UseState From Equip_BF Where ObjID=1")), QString::fromUtf8(c.copy));
        EXPECT_EQ(row(QStringLiteral("Select Count(*) From Equip_BF")), QString::fromLatin1(c.copy[0] == '<' ? "0" : "1"));
        if (c.copy[0] != '<') {
            EXPECT_EQ(row(QStringLiteral("Select Name, ID From Equip_BF Where ObjID=1")), QStringLiteral("车床|1"));
            // Only the first ten characters are compared, so a time stored with the date does not
            // matter.
            EXPECT_EQ(row(QStringLiteral("Select DelDate From Equip_BF Where ObjID=1")).left(10), today);
        }
    }
    // A scrapping without a line is refused before anything is written, asking for an asset.
    {
        // Opened with no line and no BillDate. The save must stop at the missing asset.
        auto d = editor(6074, QStringLiteral("Equip_BFM"));
        const int records = count(QStringLiteral("Equip_BFM"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSave(false));
        EXPECT_TRUE(msg.count() && msg.last().text.contains(QStringLiteral("请先引用"))) << (msg.count() ? msg.last().text.toStdString() : "");
        EXPECT_EQ(count(QStringLiteral("Equip_BFM")), records);
    }
    // A line naming an asset another user deleted meanwhile fails the save: no record, no copy.
    {
        auto d = editor(6074, QStringLiteral("Equip_BFM"));
        setText(*d, "BillDate", today);
        auto asset = account->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {2});
        ASSERT_TRUE(asset && !asset->IsEOF());
        double amount = 0;
        ASSERT_TRUE(d->InsertSBByRs(*asset, amount));
        // The asset is deleted after its line was entered, so the editor still holds a line for a
        // row that no longer exists.
        exec(QStringLiteral("Delete From EquipMent Where ID=2"));
        const int records = count(QStringLiteral("Equip_BFM"));
        const int copies = count(QStringLiteral("Equip_BF"));
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d->ProcSave(false));
        EXPECT_TRUE(msg.count() && msg.last().text.contains(QStringLiteral("已不存在"))) << (msg.count() ? msg.last().text.toStdString() : "");
        EXPECT_EQ(count(QStringLiteral("Equip_BFM")), records);
        // Every earlier save in this test wrote a single line, so the Equip_BFD count equals the
        // Equip_BFM count. An unchanged count shows no line was kept.
        EXPECT_EQ(count(QStringLiteral("Equip_BFD")), records);
        EXPECT_EQ(count(QStringLiteral("Equip_BF")), copies);
    }
}

TEST_F(AssetFollowUps, RepairWithSparePartsMakesItsRequisition)
{
    // The spare part that the barcode PJ-01 finds when it is scanned into the repair lines.
    exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) Values (9801, 'PJ-01', '主轴轴承', '个', 80, 95)"));
    const struct {
        const char *name;
        bool byFirm, part;
        int requisitions;
    } cases[] = {
        {"own repair with a spare part: a requisition from the parts store", false, true, 1},
        {"repair by an outside firm: none", true, true, 0},
        {"no spare part: none", false, false, 0},
    };
    // A running total, because the requisitions from earlier cases stay. With the cases in this
    // order it reads 1, 1, 1.
    int made = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A repair opened from asset 1's card, so the editor carries the parent recordset.
        auto d = editor(6003, QStringLiteral("Equip_WX"), 1);
        setText(*d, "WXState", QStringLiteral("在修"));
        addCheck(*d, "WXCorpType", c.byFirm);
        if (c.part) {
            d->txtBarCode->setText(QStringLiteral("PJ-01"));
            // The barcode adds a line for the part. The assert makes sure a data row below the
            // header appeared.
            d->InsertByBarCode();
            ASSERT_GT(d->grdPage->rows(), d->grdPage->fixedRows());
        }
        QString why;
        // Runs the follow-ups straight through CalcProp, without going through ProcSave.
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        made += c.requisitions;
        EXPECT_EQ(row(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=51")).toInt(), made);
    }
    // Only one requisition exists by now, so the first row is that one.
    EXPECT_EQ(row(QStringLiteral("Select OutCK, InOutType From JXC_IOCK Where OrderType=51")), QStringLiteral("配件仓库|-1"));
    EXPECT_EQ(row(QStringLiteral("Select L.CLCode, L.Amount From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode "
                                 "Where H.OrderType=51")),
              QStringLiteral("PJ-01|1"));
    EXPECT_EQ(card(1, "UseState"), QStringLiteral("正在维修或检验"));
}

// A running record saved from an asset's tab takes the mark of the routine maintenance done on its day.
TEST_F(AssetFollowUps, RunningRecordIsMarkedWithTheDaysRoutineMaintenance)
{
    const struct {
        const char *name;
        const char *repair; // the repair record: ObjID, BillCode, BYType, WXDate; empty: none
        const char *marks;  // BY1|BY2 of the saved running record
    } cases[] = {
        {"second-level maintenance that day", "(1, 'WX-02', '二保', '2025-03-06 10:00:00')", "|WX-02"},
        {"first-level maintenance that day", "(1, 'WX-01', '一保', '2025-03-06 08:00:00')", "WX-01|"},
        {"maintenance the day before", "(1, 'WX-01', '一保', '2025-03-05 16:00:00')", "|"},
        {"another asset's maintenance that day", "(2, 'WX-01', '一保', '2025-03-06 08:00:00')", "|"},
        {"no maintenance", "", "|"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that each case sees only its own maintenance row.
        exec(QStringLiteral("Delete From Equip_WX"));
        exec(QStringLiteral("Delete From Equip_YX"));
        if (*c.repair)
            exec(QStringLiteral("Insert Into Equip_WX (ObjID, BillCode, BYType, WXDate) Values ") + QString::fromUtf8(c.repair));
        auto d = editor(6060, QStringLiteral("Equip_YX"), 1);
        // Matches the day of the maintenance rows. For example, WX-02 of type 二保 at 10:00 on
        // 2025-03-06 fills BY2, while the same row dated 2025-03-05 leaves both marks empty.
        setText(*d, "DateL", QStringLiteral("2025-03-06"));
        setText(*d, "Period", QStringLiteral("8"));
        lw::ScriptedMsgBox msg;
        ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
        // Coalesce makes a null and an empty mark read the same, so "|" covers both.
        EXPECT_EQ(row(QStringLiteral("Select Coalesce(BY1, ''), Coalesce(BY2, '') From Equip_YX Where ObjID=1")), QString::fromUtf8(c.marks));
    }
}

TEST_F(AssetFollowUps, AFailedFollowUpLeavesCardAndRecordAsTheyWere)
{
    const struct {
        const char *name;
        int second; // the asset of the second line
        const char *meanwhile; // run after the lines were entered
        const char *message;
    } cases[] = {
        {"a line names an asset another user deleted", 2, "Delete From EquipMent Where ID=2", "已不存在"},
        {"the asset's quantities cannot be read", 3, "Drop View v_Equip_ZCIO", "资产数量重算失败"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // The issue goes to the project 东区项目, which would change asset 1's card if any part of the
        // save were kept.
        auto d = issueOrReturn(6027, QStringLiteral("东区项目"));
        line(*d, {{QStringLiteral("ObjID"), QStringLiteral("1")}, {QStringLiteral("AmountEx"), QStringLiteral("1")}});
        line(*d, {{QStringLiteral("ObjID"), QString::number(c.second)}, {QStringLiteral("AmountEx"), QStringLiteral("1")}});
        // Run after both lines are in the grid, so the failure comes up during the save itself.
        exec(QString::fromLatin1(c.meanwhile));
        EXPECT_FALSE(d->ProcSave(false));
        ASSERT_GT(msg.count(), 0);
        EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        // Nothing was saved earlier in this test, so a count of zero in both tables means the
        // failing save left no record and no lines.
        EXPECT_EQ(count(QStringLiteral("Equip_IOM")), 0);
        EXPECT_EQ(count(QStringLiteral("Equip_IOD")), 0);
        // Asset 1's own line was valid, yet its card must be unchanged, so the whole save is
        // undone.
        EXPECT_EQ(card(1, "UseState, ProjName, Address"), QStringLiteral("完好||一号厂房"));
    }
}

TEST_F(AssetFollowUps, LendingStateAndChangeRecordsOfAnAsset)
{
    // Runs the roll-up for one table as a save would, with the parent asset and record id, and
    // reports any failure through why.
    auto roll = [](const char *table, int parent, int record, QString *why) {
        return mdlRpt::UpdateRelDataByTable({QString::fromLatin1(table), parent, record, 0}, why);
    };
    const struct {
        const char *name, *rows, *state;
    } lending[] = {
        {"issued", "(1, 1, '2025-01-01', '出库')", "出库"},
        {"lent", "(1, 1, '2025-01-01', '出库'), (2, 1, '2025-02-01', '借出')", "出库"},
        {"back", "(1, 1, '2025-01-01', '借出'), (2, 1, '2025-02-01', '归还')", "库存"},
        {"no row keeps the state", "", "完好"},
    };
    for (const auto &c : lending) {
        SCOPED_TRACE(c.name);
        // Lending rows are cleared and asset 1 is reset to 完好, so each case is judged from the
        // same card.
        exec(QStringLiteral("Delete From Equip_IO"));
        exec(QStringLiteral("Update EquipMent Set UseState='完好' Where ID=1"));
        if (*c.rows)
            exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values ") + QString::fromUtf8(c.rows));
        QString why;
        // The table name is given in upper case here, while the change record below uses
        // Equip_ZCBG.
        EXPECT_TRUE(roll("EQUIP_IO", 1, 0, &why)) << why.toStdString();
        EXPECT_EQ(card(1, "UseState"), QString::fromUtf8(c.state));
    }
    // A change record keeps where the asset came from and moves it; an empty place moves nothing.
    exec(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code, BillDate, UseDepartMent, BGMan, Address, AmountEx) "
                        "Values (5, 1, 'BG1', '2025-03-01', '二部', '王五', '', 0)"));
    QString why;
    ASSERT_TRUE(roll("Equip_ZCBG", 1, 5, &why)) << why.toStdString();
    // The old values come from the seeded card: UseDepartMent 一部 and DepartMent 设备部.
    EXPECT_EQ(row(QStringLiteral("Select OldUseDepartMent, OldDepartMent From Equip_ZCBG Where ID=5")), QStringLiteral("一部|设备部"));
    EXPECT_EQ(card(1, "UseDepartMent, BGMan, Address"), QStringLiteral("二部|王五|一号厂房"));
    // An edit of the card that moves it leaves a change record.
    {
        auto rs = account->OpenRs(QStringLiteral("Select * From EquipMent Where ID=2"));
        dlgInputEx d;
        // Asset 2's card opened in an edit editor with no parent.
        d.Init(3, 5101, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        d.Open();
        // Called before the card changes, so the editor holds the card as it was before the edit.
        ASSERT_TRUE(d.PrepareFollowUps());
        // Stands for the user's edit written to the card. The keeper is not touched, so the change
        // record keeps 李四.
        exec(QStringLiteral("Update EquipMent Set UseDepartMent='三部', Address='三号厂房' Where ID=2"));
        d.mlngID = 2;
        // mlngID names the edited card for the follow-ups that CalcProp runs.
        ASSERT_TRUE(d.CalcProp(&why)) << why.toStdString();
        EXPECT_EQ(row(QStringLiteral("Select OldUseDepartMent, UseDepartMent, BGMan, Address, LYType, AmountEx From Equip_ZCBG Where ObjID=2")),
                  QStringLiteral("一部|三部|李四|三号厂房|资产变更|0"));
    }
    // A lending row that cannot be read fails the roll-up and leaves the card.
    exec(QStringLiteral("Drop Table Equip_IO"));
    // The card is reset first, so an unchanged 完好 shows that the failed roll-up wrote nothing.
    exec(QStringLiteral("Update EquipMent Set UseState='完好' Where ID=1"));
    why.clear();
    EXPECT_FALSE(roll("EQUIP_IO", 1, 0, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(card(1, "UseState"), QStringLiteral("完好"));
}

} // namespace lwtest
