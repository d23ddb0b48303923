// Rows that other windows hand to the record browser: goods lines picked for a goods tab (stored for the
// current record only, once per code), bills saved by the bill editor for a bill tab, the current record
// read again after its tab changed, and the records of a combined approval list opened by their own type.
#include "RecordsEnv.h"

#include "bills/clsOrder.h"
#include "core/mdlSystemDates.h"
#include "core/Registry.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "records/mdlDocBills.h"
#include "records/mdlDocRecords.h"
#include "records/dialog/mdlDocPickers.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Adds a goods tab table in SetUp. TearDown clears the editor runner and the roll-up branches so
// hooks installed by one test do not reach the next.
class HandedRows : public lwtest::RecordsEnv {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so env is ready before the table is created.
        RecordsEnv::SetUp();
        // A goods tab table: card 2 already lists M2 under its own row.
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_TabGoods (ID INTEGER PRIMARY KEY, ObjID INTEGER, Code TEXT, "
                                            "Name TEXT, SalePrice REAL, Unit TEXT)")));
        // Record 2 starts with M2 and record 1 with M3. The goods cases below rely on these two
        // rows being untouched by record 1's writes.
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into T_TabGoods (ID, ObjID, Code, Name, SalePrice) Values "
                                            "(1, 2, 'M2', '旧名', 1), (2, 1, 'M3', '旧名', 1)")));
    }
    void TearDown() override
    {
        // Reset before the base TearDown. The bill editor and picker runners are not reset here,
        // so the tests that set them clear them themselves.
        mdlRpt::SetEditorRunnerForTests({});
        mdlRpt::ResetRollUpsForTests();
        RecordsEnv::TearDown();
    }
    // The origin price is set one above the sale price, so a test can tell which price a copy
    // used: a sale price of 7 gives an origin price of 8.
    static clsMtl line(const char *code, const char *name, double salePrice)
    {
        clsMtl l;
        l.Code = QString::fromUtf8(code);
        l.name = QString::fromUtf8(name);
        l.SalePrice = salePrice;
        l.Unit = QStringLiteral("个");
        l.SetOriginPrice(salePrice + 1);
        return l;
    }
    QStringList goodsRows()
    {
        // Each row is rendered as ObjID:Code:Name:SalePrice and ordered by ObjID then Code, so the
        // expected lists are stable. A price of 5 appears as 5.0.
        return env.query(QStringLiteral("Select ObjID || ':' || Code || ':' || Name || ':' || SalePrice From T_TabGoods "
                                        "Order By ObjID, Code"));
    }
    // The asset browser on card `recordId`, its shown tab turned into a goods tab over T_TabGoods.
    std::unique_ptr<frmDocument> browserOn(int recordId)
    {
        // Clicking node "1K" fills grdPage. The record's row is then found by its ID column,
        // searching from the first data row.
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        const int codeCol = w->grdPage->colIndex(u"ID");
        const int row = w->grdPage->findRow(QString::number(recordId), w->grdPage->fixedRows(), codeCol);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a helper that returns a
        // value.
        EXPECT_GE(row, w->grdPage->fixedRows());
        w->grdPage->setRow(row);
        // Both the grid row and mlngCurID are set, since code under test may read either.
        w->state().mlngCurID = recordId;
        // If the window built no tabs, one empty property and tab are added, so that index 0 below
        // exists.
        if (w->mColProp.isEmpty()) {
            w->mColProp << lwfields::clsProp();
            w->TabPropEx->addTab(QStringLiteral("物品"));
        }
        w->state().mcurPropPage = 0;
        w->mColProp[0].TableName = QStringLiteral("T_TabGoods");
        w->mColProp[0].ControlType = 5;
        // The tab grid is reset to a lone header row. Columns 1 to 3 are keyed as goods columns,
        // and column 0 has no key.
        w->grdProp->setRows(1);
        w->grdProp->setCols(4);
        w->grdProp->setFixedRows(1);
        w->grdProp->setColKey(1, QStringLiteral("CLCode"));
        w->grdProp->setColKey(2, QStringLiteral("CLName"));
        w->grdProp->setColKey(3, QStringLiteral("OriginPrice"));
        return w;
    }
    static QStringList gridCodes(lw::ui::FlexGrid *g, const char16_t *key)
    {
        QStringList out;
        const int c = g->colIndex(key);
        // A key the grid lacks gives -1, and the c >= 0 condition then returns an empty list
        // instead of reading column -1.
        for (int r = g->fixedRows(); c >= 0 && r < g->rows(); ++r)
            out << g->textMatrix(r, c);
        return out;
    }
};

// The cases run in order on the same table, so each expected list includes what earlier cases
// stored. Every refused case must leave the rows unchanged and explain why.
TEST_F(HandedRows, AGoodsLineIsStoredForTheRecordAlone)
{
    const struct {
        const char *what;
        const char *table;
        int objId;
        const char *code;
        bool ok;
        QStringList rows;
    } cases[] = {
        {"new code", "T_TabGoods", 1, "M1", true,
         {"1:M1:螺丝:5.0", "1:M3:旧名:1.0", "2:M2:旧名:1.0"}},
        // Another record's row with the same code stays as it was; this record gets its own.
        {"code of another record", "T_TabGoods", 1, "M2", true,
         {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:旧名:1.0", "2:M2:旧名:1.0"}},
        {"own stored code is updated, not doubled", "T_TabGoods", 1, "M3", true,
         {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:螺丝:5.0", "2:M2:旧名:1.0"}},
        {"no record", "T_TabGoods", 0, "M4", false, {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:螺丝:5.0", "2:M2:旧名:1.0"}},
        {"no code", "T_TabGoods", 1, "", false, {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:螺丝:5.0", "2:M2:旧名:1.0"}},
        {"table without ObjID", "Sys_Info", 1, "M5", false, {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:螺丝:5.0", "2:M2:旧名:1.0"}},
        {"no plain table name", "T_TabGoods;Drop Table EquipMent", 1, "M5", false,
         {"1:M1:螺丝:5.0", "1:M2:螺丝:5.0", "1:M3:螺丝:5.0", "2:M2:旧名:1.0"}},
    };
    // Trace of the first three cases: "new code" adds 1:M1; "code of another record" adds 1:M2
    // next to the untouched 2:M2; "own stored code" rewrites 1:M3 to the new name and price
    // instead of adding a second 1:M3.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        EXPECT_EQ(mdlDoc::StoreTabGoodsLine(QString::fromLatin1(c.table), c.objId, line(c.code, "螺丝", 5), &why), c.ok);
        // why must be filled exactly when storing fails and stay empty when it succeeds.
        EXPECT_EQ(why.isEmpty(), c.ok);
        EXPECT_EQ(goodsRows(), c.rows);
    }
}

// InsertMtl adds the picked line to the shown goods tab and stores it for record 1. A second pick
// of the same code is refused. With no data row selected, nothing is added or stored.
TEST_F(HandedRows, ThePickedLineGoesIntoTheShownGoodsTabOnce)
{
    auto w = browserOn(1);
    const clsMtl picked = line("M2", "垫片", 7);
    EXPECT_TRUE(w->InsertMtl(picked));
    // The picker's line keeps its price; the tab's copy is at the sale price.
    EXPECT_EQ(picked.OriginPrice(), 8.0);
    // Only the picked code is listed, because browserOn left the tab with no data rows.
    EXPECT_EQ(gridCodes(w->grdProp, u"CLCode"), QStringList{QStringLiteral("M2")});
    EXPECT_EQ(w->grdProp->valueMatrix(w->grdProp->fixedRows(), w->grdProp->colIndex(u"OriginPrice")), 7.0);
    // Picked again while the picker is open: listed already, nothing added or stored.
    EXPECT_FALSE(w->InsertMtl(picked));
    EXPECT_EQ(gridCodes(w->grdProp, u"CLCode"), QStringList{QStringLiteral("M2")});
    // The stored row 1:M2 carries the picked name and sale price 7.0, once. The 2:M2 row of record
    // 2 is untouched.
    EXPECT_EQ(goodsRows(), (QStringList{"1:M2:垫片:7.0", "1:M3:旧名:1.0", "2:M2:旧名:1.0"}));

    // No current record: nothing stored and no empty row left in the tab.
    w->grdPage->setRow(0);
    EXPECT_FALSE(w->InsertMtl(line("M9", "x", 1)));
    EXPECT_EQ(gridCodes(w->grdProp, u"CLCode"), QStringList{QStringLiteral("M2")});
    // Checked in the database as well as the grid, since either could be written without the
    // other.
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From T_TabGoods Where Code='M9'")), QStringLiteral("0"));
}

// LoadOrderToGridByRow adds or rewrites a bill row in the shown tab, depending on the operation,
// the bill's record and the tab's order type. The cases share one grid and build on each other.
TEST_F(HandedRows, ASavedBillBecomesOrRewritesTheTabRow)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, Remark) Values "
                                        "(7, 'XS-001', 41, 1, '第一张')")));
    auto w = browserOn(1);
    // The tab columns are re-keyed to bill columns, so gridCodes reads the bill number and remark.
    w->grdProp->setColKey(1, QStringLiteral("ID"));
    w->grdProp->setColKey(2, QStringLiteral("Code"));
    w->grdProp->setColKey(3, QStringLiteral("Remark"));
    // The list row of the record follows the stored card after the change.
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Name='办公椅（新）' Where ID=1")));

    const struct {
        const char *what;
        int tabOrderType;      // 0: the shown tab lists no bills
        const char *code;
        int objId;             // the record the bill was made for (0: not said)
        int operation;
        const char *storedRemark; // the bill's remark changed in the database first (null: unchanged)
        QStringList codes;     // Code column of the tab afterwards
        QStringList remarks;
    } cases[] = {
        {"new bill: a new row", 41, "XS-001", 1, 2, nullptr, {"XS-001"}, {"第一张"}},
        {"a bill not stored: an empty new row", 41, "XS-404", 0, 2, nullptr, {"", "XS-001"}, {"", "第一张"}},
        // The current row is the empty one: the bill's own row is rewritten, not the current one.
        {"changed bill: the row listing it rewritten", 41, "XS-001", 1, 3, "改过", {"", "XS-001"}, {"", "改过"}},
        {"a new bill made for another record is not listed here", 41, "XS-001", 2, 2, nullptr, {"", "XS-001"},
         {"", "改过"}},
        {"a tab of other rows gets no bill row", 0, "XS-001", 1, 2, "再改", {"", "XS-001"}, {"", "改过"}},
        {"nor is one of its rows rewritten", 0, "XS-001", 1, 3, nullptr, {"", "XS-001"}, {"", "改过"}},
    };
    // Trace: case 1 adds XS-001 with its stored remark. Case 2, for an unstored number, puts an
    // empty row on top. Case 3 rewrites the XS-001 row with the new stored remark even though the
    // empty row is current. The remaining cases leave the grid alone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // In the fifth case "再改" is written to the database, yet the grid keeps "改过", which shows
        // that a tab of type 0 is not read again.
        if (c.storedRemark) {
            ASSERT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set Remark=? Where ID=7"), {QString::fromUtf8(c.storedRemark)}));
        }
        w->mColProp[0].OrderType = c.tabOrderType;
        // Selects the first data row when there is one, else the header row, so every case starts
        // from the same place.
        w->grdProp->setRow(w->grdProp->rows() > w->grdProp->fixedRows() ? w->grdProp->fixedRows() : 0);
        clsOrder bill;
        bill.Code = QString::fromLatin1(c.code);
        bill.ObjID = c.objId;
        // The bill is always of type 41, which matches the tab in the first four cases and differs
        // from the 0 in the last two.
        bill.SetOrderType(41);
        w->LoadOrderToGridByRow(bill, c.operation);
        EXPECT_EQ(gridCodes(w->grdProp, u"Code"), c.codes);
        EXPECT_EQ(gridCodes(w->grdProp, u"Remark"), c.remarks);
        // Whatever the tab, the current record follows.
        EXPECT_EQ(w->grdPage->textMatrix(w->grdPage->row(), w->grdPage->colIndex(u"Name")), QStringLiteral("办公椅（新）"));
        EXPECT_EQ(w->state().mlngCurID, 1);
    }
}

// An editor runner records its caller. When shown, it saves through the database and hands the
// bill back to the caller, and the grid is snapshotted at that moment. The expectations then
// compare that snapshot with the tab after ProcProp has finished.
TEST_F(HandedRows, TheBillEditorHandsEachSaveBackAndTheTabIsReadAgainWhenItCloses)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, Remark) Values "
                                        "(7, 'XS-001', 41, 1, '第一张'), (9, 'XS-900', 41, 2, '别的记录')")));
    auto w = browserOn(1);
    w->mColProp[0].TableName = QStringLiteral("JXC_IOCK");
    w->mColProp[0].OrderType = 41;
    w->grdProp->setColKey(1, QStringLiteral("ID"));
    w->grdProp->setColKey(2, QStringLiteral("Code"));
    w->grdProp->setColKey(3, QStringLiteral("Remark"));
    // Fills the tab for record 1 from the database, giving only XS-001, because XS-900 belongs to
    // record 2.
    w->LoadProp(0, 1, false);
    ASSERT_EQ(gridCodes(w->grdProp, u"Code"), QStringList{QStringLiteral("XS-001")});

    // A recording editor: it stores the bill as a save does and hands it back to the window that opened it.
    QStringList seenAtHandBack;
    QList<QWidget *> callers;
    bool editorShown = true;
    mdlDoc::SetBillEditorRunnerForTests([&](const mdlDoc::BillEditorOpening &o) {
        callers << o.caller;
        // A new bill is one passed without a bill or with an empty number.
        const bool isNew = !o.bill || o.bill->Code.isEmpty();
        // The unshown path changes the database and returns without handing anything back, so
        // seenAtHandBack stays empty.
        if (!editorShown) {
            // Not shown, so not saved here; the bill was changed elsewhere meanwhile.
            EXPECT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set Remark='别处改' Where Code=?"), {o.bill->Code}));
            return false;
        }
        if (isNew)
            EXPECT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, Remark) Values "
                                                "(8, 'XS-002', 41, 1, '新的')")));
        else
            EXPECT_TRUE(env.exec(QStringLiteral("Update JXC_IOCK Set Remark='改过' Where Code=?"), {o.bill->Code}));
        clsOrder saved;
        saved.Code = isNew ? QStringLiteral("XS-002") : o.bill->Code;
        saved.ObjID = 1;
        saved.SetOrderType(41);
        // Only a caller that implements ILoadOrderToGridByRow receives the bill. The expectations
        // below show the browser window does.
        if (auto *target = dynamic_cast<lwrecords::ILoadOrderToGridByRow *>(o.caller))
            target->LoadOrderToGridByRow(saved, isNew ? 2 : 3);
        // Codes first and remarks second, matching the layout of the atHandBack and after lists.
        seenAtHandBack = gridCodes(w->grdProp, u"Code") + gridCodes(w->grdProp, u"Remark");
        return editorShown;
    });

    const struct {
        const char *what;
        int operation;
        int propRow;
        bool shown;
        QStringList atHandBack; // codes, then remarks, when the editor handed the bill back
        QStringList after;      // codes, then remarks, once the editor is closed
    } cases[] = {
        {"a new bill: its row at once, the tab read again after the editor", 2, 1, true,
         {"XS-002", "XS-001", "新的", "第一张"}, {"XS-001", "XS-002", "第一张", "新的"}},
        {"a changed bill: its row rewritten, then read again", 3, 1, true,
         {"XS-001", "XS-002", "改过", "新的"}, {"XS-001", "XS-002", "改过", "新的"}},
        // An editor that was not shown handed nothing back, and the tab is not read again.
        {"an editor that did not open: no re-read", 3, 2, false, {}, {"XS-001", "XS-002", "改过", "新的"}},
    };
    // Trace: the new bill sits on top at hand-back (XS-002, XS-001) and appears as XS-001, XS-002
    // after the re-read. In the third case row 2 is XS-002: the runner writes "别处改" for it, yet
    // "新的" stays, so there was no re-read.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        callers.clear();
        seenAtHandBack.clear();
        editorShown = c.shown;
        w->grdProp->setRow(c.propRow);
        // Operation 2 is the new-bill path and 3 the change path, as the case names show.
        w->ProcProp(c.operation);
        ASSERT_EQ(callers.size(), 1);
        // The window must pass itself as the caller, or the hand-back above could not reach its
        // tab.
        EXPECT_EQ(callers.first(), w.get());
        EXPECT_EQ(seenAtHandBack, c.atHandBack);
        EXPECT_EQ(gridCodes(w->grdProp, u"Code") + gridCodes(w->grdProp, u"Remark"), c.after);
    }
    // Cleared here because the fixture's TearDown does not reset the bill editor runner.
    mdlDoc::SetBillEditorRunnerForTests({});
}

// The branch is registered in upper case, while the refresh passes mixed case, and it must still
// fire once. It fires with the current record 3 as objId and 0 as recordId, and the list row is
// read again.
TEST_F(HandedRows, AChangedTabRunsItsRollUpForTheCurrentRecord)
{
    QList<mdlRpt::RollUpContext> calls;
    // TearDown's ResetRollUpsForTests removes this branch again.
    mdlRpt::SetRollUpBranch(QStringLiteral("EQUIP_ZCBG"), [&calls](const mdlRpt::RollUpContext &ctx, QString *) {
        calls << ctx;
        return true;
    });
    auto w = browserOn(3);
    ASSERT_TRUE(env.exec(QStringLiteral("Update EquipMent Set Name='改名' Where ID=3")));
    w->RefreshAfterPropChange(QStringLiteral("Equip_ZCBG"));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].objId, 3);
    EXPECT_EQ(calls[0].recordId, 0);
    EXPECT_EQ(w->grdPage->textMatrix(w->grdPage->row(), w->grdPage->colIndex(u"Name")), QStringLiteral("改名"));
}

// Each row of a combined approval list carries ObjID and DBID. DBID picks the record type that
// opens and ObjID the record. An unknown type or an empty ObjID opens nothing and leaves a status
// note.
TEST_F(HandedRows, ACombinedApprovalRowOpensItsOwnRecordType)
{
    struct Opening {
        int operType, gridType;
        QString row;
    };
    QList<Opening> openings;
    mdlRpt::SetEditorRunnerForTests([&openings](mdlRpt::EditorOpening &o) {
        openings << Opening{o.operType, o.gridType,
                            o.rs && !o.rs->IsEOF() ? o.rs->Text(QStringLiteral("ID")) + QLatin1Char('|')
                                                         + o.rs->Text(QStringLiteral("Code"))
                                                   : QStringLiteral("<none>")};
        return 0;
    });
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    // A loose grid with one header row and one data row, whose cells are rewritten by each case.
    lw::ui::FlexGrid grid;
    grid.setCols(3);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setColKey(1, QStringLiteral("ObjID"));
    grid.setColKey(2, QStringLiteral("DBID"));
    grid.setRow(1);
    const struct {
        const char *what;
        const char *objId, *dbId;
        int operation;
        bool opens;
        int gridType;
        const char *row;
    } cases[] = {
        {"an asset card to approve", "3", "6001", 5, true, 6001, "3|ZC003"},
        {"a change record to view", "2", "5102", 1, true, 5102, "<none>"},
        {"an unknown record type", "3", "987654", 5, false, 0, ""},
        {"no record id", "", "6001", 5, false, 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openings.clear();
        notes.clear();
        grid.setTextMatrix(1, 1, QString::fromLatin1(c.objId));
        grid.setTextMatrix(1, 2, QString::fromLatin1(c.dbId));
        w->ProcAuthZH(c.operation, &grid);
        ASSERT_EQ(openings.size(), c.opens ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(openings[0].operType, c.operation);
            EXPECT_EQ(openings[0].gridType, c.gridType);
            EXPECT_EQ(openings[0].row, QString::fromUtf8(c.row));
        } else {
            EXPECT_FALSE(notes.isEmpty());
        }
    }
}

// ProcSeeOrder opens the selected tab bill through the registry's "dlgOrder" opener. Empty rows,
// the header row and a missing right open nothing. A missing opener leaves a status note.
TEST_F(HandedRows, ABillOfTheTabOpensInTheBillEditor)
{
    lwcore::Registry &reg = lwcore::Registry::instance();
    // The registry is cleared at the start, in each case and at the end, so openers from other
    // tests or earlier cases cannot answer.
    reg.clear();
    QList<lwcore::WindowRequest> opened;
    auto w = browserOn(1);
    w->grdProp->setColKey(1, QStringLiteral("ID"));
    w->grdProp->setColKey(2, QStringLiteral("Code"));
    // Row 1 holds bill 7, XS-001. Row 2 is left empty to test a row that names no bill.
    w->grdProp->setRows(3);
    w->grdProp->setTextMatrix(1, 1, QStringLiteral("7"));
    w->grdProp->setTextMatrix(1, 2, QStringLiteral("XS-001"));

    const struct {
        const char *what;
        int row;              // the selected row of the tab grid
        bool browseOnly;      // a user without the bill type's open right
        bool withOpener;      // the bill editor is part of the program
        bool opens;
        int warnings;         // permission warnings shown
        const char *note;     // status text
    } cases[] = {
        {"a bill row", 1, false, true, true, 0, ""},
        {"an empty row names no bill", 2, false, true, false, 0, ""},
        {"only the header row", 0, false, true, false, 0, ""},
        {"no open right for the bill type", 1, true, true, false, 1, ""},
        {"no bill editor in this program", 1, false, false, false, 0, "【单据】在此版本中尚未提供"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reg.clear();
        // The opener is added only when the case wants one, which is how the "no bill editor" note
        // is produced.
        if (c.withOpener)
            reg.addWindowOpener(QStringLiteral("dlgOrder"), [&opened](const lwcore::WindowRequest &r) {
                opened << r;
                return QString();
            });
        if (c.browseOnly) {
            env.addUser(31, QStringLiteral("clerk"), QString());
            // Right NNNNNNNNNN on 1084, the command used below for type 41's editor rights,
            // refuses the open.
            env.setPerm(31, mdlSystem::kHolderUser, 1084, QStringLiteral("NNNNNNNNNN"));
            ASSERT_TRUE(env.loginAs(31, QStringLiteral("clerk")));
        } else
            ASSERT_TRUE(env.loginAs(2, QStringLiteral("Admin")));
        opened.clear();
        notes.clear();
        w->grdProp->setRow(c.row);
        // Both the row and the selection are set, so whichever the window reads points at the same
        // row.
        w->grdProp->setRowSel(c.row);
        lw::ScriptedMsgBox box;
        if (c.warnings)
            box.answer(lw::vbOK);
        EXPECT_EQ(w->ProcSeeOrder(41), c.opens);
        EXPECT_EQ(int(box.calls().size()), c.warnings);
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            // The stored bill by its number and type, with the bill type's command for the editor's rights.
            const QList<lwcore::SetupCall> calls = opened.first().calls;
            ASSERT_GE(calls.size(), 2);
            EXPECT_EQ(calls[0].member, QStringLiteral("Init"));
            // Init gets the stored number and the bill type; the remaining arguments are zeros and
            // an empty string.
            EXPECT_EQ(calls[0].args, (QVariantList{QStringLiteral("XS-001"), 41, 0, 0, QString()}));
            EXPECT_EQ(calls[1].member, QStringLiteral("SetMsgID"));
            EXPECT_EQ(calls[1].args, (QVariantList{1084}));
            // Each save comes back to this window.
            ASSERT_EQ(calls.size(), 3);
            EXPECT_EQ(calls[2].member, QStringLiteral("SetParentForm"));
            // The window passes itself as parent form, so each save in the editor returns to it.
            EXPECT_EQ(qobject_cast<QWidget *>(calls[2].args.value(0).value<QObject *>()), w.get());
        }
        if (*c.note) {
            EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.join(QLatin1Char('|')).toStdString();
        }
    }
    reg.clear();
}

// Command 1131 on a bill tab opens the selected row's bill with a type taken from the tab or the
// row. A tab of other rows only leaves the attachment note, and a picture tab asks for a picture.
TEST_F(HandedRows, ViewOnABillTabShowsTheRowsBillElsewhereTheAttachment)
{
    lwcore::Registry &reg = lwcore::Registry::instance();
    reg.clear();
    QList<lwcore::WindowRequest> opened;
    reg.addWindowOpener(QStringLiteral("dlgOrder"), [&opened](const lwcore::WindowRequest &r) {
        opened << r;
        return QString();
    });
    auto w = browserOn(1);
    w->grdProp->setColKey(1, QStringLiteral("ID"));
    w->grdProp->setColKey(2, QStringLiteral("Code"));
    w->grdProp->setColKey(3, QStringLiteral("OrderType"));
    w->grdProp->setRows(2);
    w->grdProp->setTextMatrix(1, 1, QStringLiteral("7"));
    w->grdProp->setTextMatrix(1, 2, QStringLiteral("XS-001"));
    w->grdProp->setRow(1);
    w->grdProp->setRowSel(1);
    const struct {
        const char *what;
        int controlType, tabOrderType;
        const char *rowType; // the row's OrderType cell
        int opensAs;         // the bill type opened, 0: none
        const char *note;
    } cases[] = {
        {"a sales tab", 5, 41, "", 41, ""},
        {"tab 3651 opens as 51", 5, 3651, "", 51, ""},
        {"a tab of several sales bills: the row's own type", 5, 48, "42", 42, ""},
        {"a tab of several sales bills, row without a type: a delivery", 5, 48, "", 41, ""},
        {"a tab of other rows: the attachment, which comes later", 5, 0, "", 0, "【查看】在此版本中尚未提供"},
        {"a picture tab: its selected picture, none here", 6, 41, "", 0, ""},
    };
    // The order-type mapping seen here: 41 opens 41, 3651 opens as 51, and 48 opens the row's own
    // type or 41 when that cell is empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        notes.clear();
        w->mColProp[0].ControlType = c.controlType;
        w->mColProp[0].OrderType = c.tabOrderType;
        w->grdProp->setTextMatrix(1, 3, QString::fromLatin1(c.rowType));
        // Only the picture case queues an answer and expects exactly one warning box.
        if (c.controlType == 6) {
            lw::ScriptedMsgBox box;
            box.answer(lw::vbOK);
            w->WinCmdMsg(1131);
            ASSERT_EQ(box.count(), 1);
            EXPECT_EQ(box.last().text, QStringLiteral("请选定要查看的图片！"));
        } else {
            w->WinCmdMsg(1131);
        }
        ASSERT_EQ(opened.size(), c.opensAs ? 1 : 0);
        if (c.opensAs) {
            const QList<lwcore::SetupCall> calls = opened.first().calls;
            ASSERT_FALSE(calls.isEmpty());
            // Only the first two arguments of the first setup call are checked: the bill number
            // and the type opened.
            EXPECT_EQ(calls[0].args.value(0), QVariant(QStringLiteral("XS-001")));
            EXPECT_EQ(calls[0].args.value(1), QVariant(c.opensAs));
        }
        if (*c.note) {
            EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.join(QLatin1Char('|')).toStdString();
        }
    }
    reg.clear();
}

// Command 1124 opens the goods catalogue only when the tab's first column is keyed CLCode. The
// catalogue's pick is then added to the tab and stored for record 1. Any other tab gives the
// record editor's note and stores nothing.
TEST_F(HandedRows, AddOnAGoodsTabPicksFromTheCatalogue)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, Unit, SalePrice, OriginPrice) Values "
                                        "(70, 'M7', '轴承', '个', 12, 15)")));
    auto w = browserOn(1);
    auto &goods = mdlControl::Pickers().goods;
    // The global picker is saved here and restored at the end, because it is replaced for this
    // test only.
    const auto saved = goods;
    // A recording catalogue: it hands the chosen goods to its host the way the catalogue does.
    QList<QWidget *> hosts;
    // The replacement hands M7 to its host the way the catalogue does, so the window's delivery
    // path runs for real.
    goods = [&hosts](QWidget *host) {
        hosts << host;
        EXPECT_TRUE(mdlDoc::DeliverGoods(host, QStringLiteral("M7")));
        return true;
    };
    const struct {
        const char *what;
        const char *codeKey; // the key of the tab grid's first column
        int catalogueOpened;
        QStringList stored;
        const char *note;
    } cases[] = {
        {"a tab without goods: the record editor's add", "Name", 0, {"1:M3:旧名:1.0", "2:M2:旧名:1.0"},
         "【增加】在此版本中尚未提供"},
        {"a goods tab: the catalogue, its pick stored for this record", "CLCode", 1,
         {"1:M3:旧名:1.0", "1:M7:轴承:12.0", "2:M2:旧名:1.0"}, ""},
    };
    // In the goods case M7 is stored at its sale price 12.0, not at its origin price 15.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hosts.clear();
        notes.clear();
        // Only column 1's key changes between cases, and it alone decides whether the tab counts
        // as a goods tab.
        w->grdProp->setColKey(1, QString::fromLatin1(c.codeKey));
        w->WinCmdMsg(1124);
        ASSERT_EQ(hosts.size(), c.catalogueOpened);
        if (c.catalogueOpened) {
            EXPECT_EQ(hosts.first(), w.get());
            EXPECT_EQ(gridCodes(w->grdProp, u"CLCode"), QStringList{QStringLiteral("M7")});
        }
        EXPECT_EQ(goodsRows(), c.stored);
        if (*c.note) {
            EXPECT_TRUE(notes.contains(QString::fromUtf8(c.note))) << notes.join(QLatin1Char('|')).toStdString();
        }
    }
    goods = saved;
}

// ProcSelMtl first tries the installed catalogue opener. When that is missing or returns false,
// the launcher is used with this window as the one receiving the picks. The "not provided" note
// must never appear.
TEST_F(HandedRows, TheGoodsCatalogueOpensForThisWindow)
{
    auto w = browserOn(1);
    auto &goods = mdlControl::Pickers().goods;
    const auto saved = goods;
    QList<QWidget *> hosts;
    // The catalogue's own launcher stands in recording: the real one is modal.
    QList<QWidget *> launched;
    // Scans every setup call for ShowGoodsSel and records its first argument as the window that is
    // to receive the picks.
    mdlDoc::SetPickerRunnerForTests([&launched](const QList<lwcore::SetupCall> &calls, QWidget *) {
        for (const lwcore::SetupCall &c : calls)
            if (c.member == QLatin1String("ShowGoodsSel") && !c.args.isEmpty())
                launched << qobject_cast<QWidget *>(c.args.first().value<QObject *>());
    });
    const struct {
        const char *what;
        bool withCatalogue, catalogueOpens;
        int opened;
        bool launcher;
    } cases[] = {
        {"the catalogue opens", true, true, 1, false},
        {"a catalogue opener that cannot open: the launcher's catalogue", true, false, 1, true},
        {"no catalogue opener installed: the launcher's catalogue", false, false, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        hosts.clear();
        launched.clear();
        notes.clear();
        // Reset in every case so the previous case's opener cannot answer.
        goods = nullptr;
        if (c.withCatalogue)
            goods = [&hosts, opens = c.catalogueOpens](QWidget *host) {
                hosts << host;
                return opens;
            };
        w->ProcSelMtl();
        ASSERT_EQ(hosts.size(), c.opened);
        if (c.opened) {
            EXPECT_EQ(hosts.first(), w.get());
        }
        ASSERT_EQ(launched.size(), c.launcher ? 1 : 0);
        if (c.launcher) {
            EXPECT_EQ(launched.first(), w.get()); // the picks come back to this window
        }
        EXPECT_FALSE(notes.contains(QStringLiteral("【物品目录】在此版本中尚未提供"))) << notes.join(QLatin1Char('|')).toStdString();
    }
    mdlDoc::SetPickerRunnerForTests({});
    goods = saved;
}

// ProcProp on a bill tab fills a new or stored bill for record 1 and hands it to the editor. Where
// the record's name goes depends on the order type, and the message id comes from the tab's type.
TEST_F(HandedRows, ABillTabOpensItsBillForTheCurrentRecord)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, Remark) Values "
                                        "(7, 'XS-001', 41, 1, '第一张')")));
    QList<mdlDoc::BillEditorOpening> opened;
    // The stand-in shows no editor, so the tab is not read again and keeps the rows built here.
    mdlDoc::SetBillEditorRunnerForTests([&opened](const mdlDoc::BillEditorOpening &o) {
        opened << o;
        return false;
    });
    auto w = browserOn(1);
    w->grdProp->setColKey(1, QStringLiteral("ID"));
    w->grdProp->setColKey(2, QStringLiteral("Code"));
    w->grdProp->setColKey(3, QStringLiteral("OrderType"));
    // Row 1 has number XS-001 and type 42. Row 2 is empty and must open nothing.
    w->grdProp->setRows(3);
    w->grdProp->setTextMatrix(1, 2, QStringLiteral("XS-001"));
    w->grdProp->setTextMatrix(1, 3, QStringLiteral("42"));

    const struct {
        const char *what;
        int tabType, operation, propRow;
        bool opens;
        const char *code;       // the bill's number (empty: a new bill)
        int orderType;          // the type the editor opens
        const char *vender, *customer, *oldCode;
        const char *remark;     // read from the stored header
    } cases[] = {
        {"new sales bill: the record is the customer", 41, 2, 1, true, "", 41, "", "办公椅", "", ""},
        {"stored bill of the row", 41, 3, 1, true, "XS-001", 41, "", "办公椅", "", "第一张"},
        {"purchase bill: the record is the vendor", 31, 2, 1, true, "", 31, "办公椅", "", "", ""},
        {"type 51: the record's code", 51, 2, 1, true, "", 51, "", "", "ZC001", ""},
        {"a tab of several types: the row's own type", 48, 2, 1, true, "", 42, "", "办公椅", "", ""},
        {"a row without a bill number edits nothing", 41, 3, 2, false, "", 0, "", "", "", ""},
    };
    // Per case: type 41 or 42 puts the record's name in Customer, 31 in Vender, and 51 only in
    // OldCode. The remark is read from the stored header only when an existing bill is opened.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        w->mColProp[0].OrderType = c.tabType;
        w->grdProp->setRow(c.propRow);
        w->ProcProp(c.operation);
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        const mdlDoc::BillEditorOpening &o = opened.first();
        ASSERT_TRUE(o.bill);
        EXPECT_EQ(o.bill->Code, QString::fromLatin1(c.code));
        EXPECT_EQ(o.orderType, c.orderType);
        EXPECT_EQ(o.bill->OrderType(), c.orderType);
        EXPECT_EQ(o.objId, 1);
        EXPECT_EQ(o.bill->ObjID, 1);
        // CustomerCode carries record 1's code in every case that opens.
        EXPECT_EQ(o.bill->CustomerCode, QStringLiteral("ZC001"));
        EXPECT_EQ(o.bill->Vender, QString::fromUtf8(c.vender));
        EXPECT_EQ(o.bill->Customer, QString::fromUtf8(c.customer));
        EXPECT_EQ(o.bill->OldCode, QString::fromUtf8(c.oldCode));
        EXPECT_EQ(o.bill->Remark, QString::fromUtf8(c.remark));
        // Taken from the tab's type, not the bill's: the type-48 case opens a 42 bill with type
        // 48's message id.
        EXPECT_EQ(o.msgId, mdlSystem::GetMsgIDByOrderType(c.tabType));
    }

    // A user without the open right of the bill type is told and nothing opens.
    env.addUser(31, QStringLiteral("clerk"), QString());
    // This right on 1084 refuses the add on the type-41 tab: one warning is shown and no editor
    // opens.
    env.setPerm(31, mdlSystem::kHolderUser, 1084, QStringLiteral("NNNNNNNNNN"));
    ASSERT_TRUE(env.loginAs(31, QStringLiteral("clerk")));
    opened.clear();
    w->mColProp[0].OrderType = 41;
    w->grdProp->setRow(1);
    lw::ScriptedMsgBox box;
    box.answer(lw::vbOK);
    w->ProcProp(2);
    EXPECT_EQ(box.calls().size(), 1u);
    EXPECT_TRUE(opened.isEmpty());
    mdlDoc::SetBillEditorRunnerForTests({});
}

// OpenOrderEditor opens a bill list's row in the editor with the list's type and message id 1084.
// Operation 2 opens a new bill, and the header row with any other operation opens nothing. The add
// and change commands, and approval, take the same path.
TEST_F(HandedRows, ABillListOpensItsRowsInTheBillEditor)
{
    QList<mdlDoc::BillEditorOpening> opened;
    mdlDoc::SetBillEditorRunnerForTests([&opened](const mdlDoc::BillEditorOpening &o) {
        opened << o;
        return true;
    });
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    // These two state fields make the window treat its list as a bill list of type 41.
    w->state().mstrListTable = QStringLiteral("OrderList");
    w->state().mlngOrderType = 41;
    lw::ui::FlexGrid grid;
    grid.setCols(2);
    grid.setRows(2);
    grid.setFixedRows(1);
    grid.setColKey(1, QStringLiteral("Code"));
    grid.setTextMatrix(1, 1, QStringLiteral("XS-009"));
    const struct {
        const char *what;
        int operation, row;
        bool opens;
        const char *code; // empty: a new bill
    } cases[] = {
        {"view the row's bill", 3, 1, true, "XS-009"},
        {"approve the row's bill", 5, 1, true, "XS-009"},
        {"a new bill", 2, 0, true, ""},
        {"no data row to open", 3, 0, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        opened.clear();
        grid.setRow(c.row);
        EXPECT_EQ(w->OpenOrderEditor(c.operation, 41, &grid), c.opens);
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
        if (!c.opens)
            continue;
        EXPECT_EQ(opened.first().orderType, 41);
        EXPECT_EQ(opened.first().msgId, 1084);
        if (*c.code) {
            ASSERT_TRUE(opened.first().bill);
            EXPECT_EQ(opened.first().bill->Code, QString::fromLatin1(c.code));
            // The opened bill carries the operation it was opened for, 3 or 5.
            EXPECT_EQ(opened.first().bill->OperType, c.operation);
        } else {
            EXPECT_FALSE(opened.first().bill);
        }
    }
    // The add and change commands of a bill list open the editor too (after their own right check).
    const struct {
        int command;
        bool withBill;
    } commands[] = {{1134, false}, {1136, true}};
    // Gives grdPage one selected data row, so the change command has a row to open.
    w->grdPage->setRows(w->grdPage->fixedRows() + 1);
    w->grdPage->setRow(w->grdPage->fixedRows());
    for (const auto &c : commands) {
        SCOPED_TRACE(c.command);
        opened.clear();
        // A row the database does not hold: the list is read again once the editor is closed.
        const int mark = w->grdPage->cols() - 1;
        // The last column is marked with text the database does not hold, so a later value other
        // than the mark proves the list was read again.
        w->grdPage->setTextMatrix(w->grdPage->fixedRows(), mark, QStringLiteral("not stored"));
        // 1134 must open without a bill and 1136 with the row's bill.
        w->WinCmdMsg(c.command);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(bool(opened.first().bill), c.withBill);
        EXPECT_NE(w->grdPage->textMatrix(w->grdPage->fixedRows(), mark), QStringLiteral("not stored"));
        // The row is set again, since the re-read may have moved the selection.
        w->grdPage->setRow(w->grdPage->fixedRows());
    }
    // An approval row of a bill list goes the same way.
    opened.clear();
    grid.setRow(1);
    // A bill list's approval row opens its bill by the grid row's number, XS-009, rather than by
    // record type as in the combined list test above.
    w->ProcAuthZH(5, &grid);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().bill->Code, QStringLiteral("XS-009"));
    mdlDoc::SetBillEditorRunnerForTests({});
}

} // namespace
