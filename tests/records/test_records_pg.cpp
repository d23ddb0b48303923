// The record browser's statements on the server: the list statement (group join, view with the group
// filter, row limit, outline top level) and the search values, run on an account set made from the server
// template, find the same rows as on a file; the re-code writes and the asset quantities as well.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "platform/db/Recordset.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/browser/PhotoStore.h"
#include "records/browser/RecordListSql.h"
#include "records/editor/mdlRptRecords.h"
#include "records/mdlDocRecords.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/frmDocument.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTabBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

using lwrecords::BrowserState;

// Each test works on its own server database. It is built from the template script and its paired
// file, filled with two groups and six cards, and dropped again afterwards.
class RecordsPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        name = lwtest::uniquePgName(QStringLiteral("records"));
        QString error;
        // createDatabaseFromScript reports its failure text through error, which is printed with
        // the assertion.
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        // gDbAdo is the global connection that the code under test reads, so it must point at this
        // new database before any test body runs.
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_Group (ID, ParentID, OrderNo, Code, Name) Values "
                                                   "(2, 1, 1, '01', '办公'), (3, 1, 2, '02', '生产')")))
            << gDbAdo->GetLastError().toStdString();
        // The card names hold the characters a search must take literally: a quote, a percent
        // sign, an underscore, a hash and a backslash. The dates lie just inside and just outside
        // January 2024 for the date-range search. Each card's Amount is also its AmountDJ, and
        // Price is 10 for all.
        const struct {
            int id;
            const char *name;
            int group;
            double amount;
            const char *date;
        } cards[] = {{1, "O'Brien", 2, 1, "2024-01-05 00:00:00"}, {2, "100%", 2, 2, "2024-01-31 23:59:59"},
                     {3, "a_b", 3, 3, "2024-02-01 00:00:00"},      {4, "x#y", 3, 5, "2023-12-31 23:59:59"},
                     {5, "c\\d", 2, 5, "2024-01-15 12:00:00"},     {6, "ab", 3, 6, "2024-01-20 00:00:00"}};
        // The values are bound as parameters, so the special characters reach the table exactly as
        // written.
        for (const auto &c : cards)
            ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, Amount, "
                                                          "AmountDJ, Price, BeginDate, DelFlag) Values (?, 0, ?, ?, ?, ?, ?, 10, ?, 0)"),
                                           {c.id, QStringLiteral("ZC%1").arg(c.id), QString::fromUtf8(c.name), c.group,
                                            c.amount, c.amount, QDateTime::fromString(QString::fromLatin1(c.date),
                                                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss"))}))
                << gDbAdo->GetLastError().toStdString();
    }
    void TearDown() override
    {
        // The connection is released before the drop, because PostgreSQL refuses to drop a
        // database that still has an open connection.
        gDbAdo.reset();
        // name stays empty when SetUp stopped before choosing one, and then there is nothing to
        // drop.
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    // Runs a list statement and returns the IDs it finds joined with commas. A statement that
    // fails to open returns "<error>" and the server's message, so the message shows up in the
    // failed comparison.
    QString ids(const BrowserState &s, const lwrecords::SqlCondition &c, int top = 0, const QString &perm = QString())
    {
        const QString alias = lwrecords::ListAlias(s);
        // Without a limit the rows are sorted by ID, prefixed with the list alias when there is
        // one (an alias "a" gives " Order By a.ID"). With a limit no order is added, so the
        // statement's own order is what the test sees.
        const QString order = top > 0 ? QString()
                                      : QStringLiteral(" Order By ") + (alias.isEmpty() ? QString() : alias + QLatin1Char('.'))
                                            + QStringLiteral("ID");
        const auto st = lwrecords::BuildRecordListStatement(s, c, top, perm, order);
        EXPECT_TRUE(st.ok);
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        if (!rs)
            return QStringLiteral("<error> ") + gDbAdo->GetLastError();
        QStringList out;
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("ID"));
        return out.join(QLatin1Char(','));
    }

    lwtest::TempDataDir dir;
    QString name;
};

TEST_F(RecordsPg, ListStatementsFindTheSameRows)
{
    BrowserState joined;
    joined.mstrTableGroup = QStringLiteral("Equip_Group");
    joined.mstrTableName = QStringLiteral("EquipMent");
    joined.mstrTGField = QStringLiteral("GroupID");
    joined.mstrParentKey = QStringLiteral("GroupID");
    BrowserState view = joined;
    view.mstrViewName = QStringLiteral("v_EquipMentEx");
    BrowserState grouped = joined;
    grouped.mstrNodeIndexs = QStringLiteral("3");
    BrowserState tree = joined;
    tree.mlngShowTree = 1;
    const struct Case {
        const char *name;
        BrowserState s;
        int top;
        const char *perm;
        // expected lists IDs in the order the statement returns them.
        const char *expected;
    } cases[] = {
        {"group join, all", joined, 0, "", "1,2,3,4,5,6"},
        {"group join, chosen group", grouped, 0, "", "3,4,6"},
        {"group join never limits", joined, 2, "", "6,5,4,3,2,1"},
        {"view with a limit, newest first", view, 2, "", "6,5"},
        {"view with the group filter", view, 0, "GroupID In (2,0)", "1,2,5"},
        {"outline top level", tree, 0, "", "1,2,3,4,5,6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // In the limited cases the statement's own order decides the result. The group join
        // ignores top 2 and returns all six newest first, while the view stops at the two newest.
        // The permission text keeps only group 2 (cards 1, 2 and 5), and node index "3" keeps only
        // group 3 (cards 3, 4 and 6). The outline top level shows all six because every card has
        // ParentID 0.
        EXPECT_EQ(ids(c.s, {}, c.top, QString::fromLatin1(c.perm)), QString::fromLatin1(c.expected));
    }
}

TEST_F(RecordsPg, ALimitedListHoldsTheFirstRowsOfTheHeadingsOrder)
{
    BrowserState view;
    view.mstrTableGroup = QStringLiteral("Equip_Group");
    view.mstrTableName = QStringLiteral("EquipMent");
    view.mstrViewName = QStringLiteral("v_EquipMentEx");
    view.mstrParentKey = QStringLiteral("GroupID");
    // HeadingOrderBy checks the key against these columns; the lowercase "code" in the third case
    // still matches Code.
    const QStringList columns = {QStringLiteral("ID"), QStringLiteral("Code"), QStringLiteral("Amount")};
    const struct Case {
        const char *name;
        const char *key;
        bool ascending;
        const char *expected;
    } cases[] = {
        {"by a number", "Amount", true, "1,2"},
        {"descending: of the two rows of 5 at the cut only the newer one", "Amount", false, "6,5"},
        {"by a code, descending", "code", false, "6,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString heading = lwrecords::HeadingOrderBy(QString(), QString::fromLatin1(c.key), c.ascending, columns);
        ASSERT_FALSE(heading.isEmpty());
        // The heading order is the last argument and the plain order is left empty, so the limit
        // cuts rows in the heading's order.
        const auto st = lwrecords::BuildRecordListStatement(view, {}, 2, QString(), QString(), heading);
        ASSERT_TRUE(st.ok);
        const auto rs = gDbAdo->OpenRsParams(st.sql, st.params);
        ASSERT_TRUE(rs) << gDbAdo->GetLastError().toStdString();
        QStringList got;
        for (; !rs->IsEOF(); rs->MoveNext())
            got << rs->Text(QStringLiteral("ID"));
        EXPECT_EQ(got.join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
}

TEST_F(RecordsPg, SearchValuesAreFoundAsTyped)
{
    BrowserState s;
    s.mstrTableName = QStringLiteral("EquipMent");
    s.mstrParentKey = QStringLiteral("GroupID");
    const struct Case {
        const char *name;
        int byList;
        const char *key;
        int type;
        const char *text;
        const char *expected;
    } cases[] = {
        {"quote", 1, "Name", 8, "'", "1"},     {"percent", 1, "Name", 8, "%", "2"},   {"underscore", 1, "Name", 8, "_", "3"},
        {"hash", 1, "Name", 8, "#", "4"},      {"backslash", 1, "Name", 8, "\\", "5"}, {"plain", 1, "Name", 8, "b", "1,3,6"},
        {"number", 1, "Amount", 5, "5", "4,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lwrecords::SearchBar bar;
        bar.searchByList = c.byList;
        bar.key = QString::fromLatin1(c.key);
        bar.keyDataType = c.type;
        bar.valueText = QString::fromUtf8(c.text);
        const auto r = lwrecords::BuildSearchCondition(s, bar);
        // ok must be true before the condition is used; the condition is then run through the same
        // list statement as above.
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(ids(s, r.condition), QString::fromLatin1(c.expected));
    }
    lwrecords::SearchBar dates;
    dates.searchByList = 0;
    dates.key = QStringLiteral("BeginDate");
    dates.start = QDateTime(QDate(2024, 1, 5), QTime());
    dates.end = QDateTime(QDate(2024, 1, 31), QTime());
    const auto r = lwrecords::BuildSearchCondition(s, dates);
    ASSERT_TRUE(r.ok);
    // The range runs from January 5 to January 31, both at midnight. Card 2 at 23:59:59 on the
    // 31st is found, so the end date covers its whole day. Card 3 on February 1 and card 4 on
    // December 31 fall outside.
    EXPECT_EQ(ids(s, r.condition), QStringLiteral("1,2,5,6"));
}

TEST_F(RecordsPg, ReCodeAndQuantitiesOnTheServer)
{
    // The same all-or-nothing re-code as on a file: the quoted value is stored literally and the
    // batch with a bad column changes nothing.
    EXPECT_TRUE(mdlDoc::ApplyReCode(QStringLiteral("EquipMent"), {{1, "Code", "N'1"}, {2, "Code", "N2"}}));
    EXPECT_FALSE(mdlDoc::ApplyReCode(QStringLiteral("EquipMent"), {{1, "Code", "Z1"}, {2, "NoSuchColumn", "Z2"}}));
    const auto code = gDbAdo->OpenRs(QStringLiteral("Select Code From EquipMent Where ID=1"));
    ASSERT_TRUE(code && !code->IsEOF());
    EXPECT_EQ(code->Fields(0).Text(), QStringLiteral("N'1"));
    // The codes already taken, and the reason when they cannot be read.
    const auto taken = mdlDoc::StoredCodes(QStringLiteral("EquipMent"), QStringLiteral("Code"));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->contains(QStringLiteral("N2")));
    QString why;
    EXPECT_FALSE(mdlDoc::StoredCodes(QStringLiteral("EquipMent"), QStringLiteral("NoSuchColumn"), &why));
    EXPECT_TRUE(why.contains(QStringLiteral("已有编码读取失败"))) << why.toStdString();

    // Object 1 gets an incoming line of 5 with a voucher code, an outgoing line of 3, a line of 1
    // of the third type and one item line of 0.5. The expected sums are in 6, out 4 and stock 1.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral(
        "Insert Into Equip_ZCIO (ID, ObjID, ZCIOType, AmountEx, CWCode) Values (1, 1, '入库', 5, 'C1'), "
        "(2, 1, '出库', 3, ''), (3, 1, '直接领用', 1, '')")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_FS (ID, ObjID, AmountEx) Values (1, 1, 0.5)")));
    mdlDoc::EquipAmounts a;
    ASSERT_TRUE(mdlDoc::CalcEquipSBAmount(1, 0, 0, a)) << gDbAdo->GetLastError().toStdString();
    EXPECT_DOUBLE_EQ(a.in, 6);
    EXPECT_DOUBLE_EQ(a.out, 4);
    EXPECT_DOUBLE_EQ(a.stock, 1);
    const auto row = gDbAdo->OpenRs(QStringLiteral("Select Amount, SumP From EquipMent Where ID=1"));
    ASSERT_TRUE(row && !row->IsEOF());
    // The stored SumP is Amount times the Price 10 from SetUp: 0.5 × 10 = 5.
    EXPECT_DOUBLE_EQ(row->Fields(0).Value().toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(row->Fields(1).Value().toDouble(), 5);
}

TEST_F(RecordsPg, GoodsLinesAreKeptPerRecordOnTheServer)
{
    // A price list's goods tab: list 2 already holds M2, list 1 holds M3.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_CJPrice (ID, ObjID, Code, Name, SalePrice) Values "
                                               "(1, 2, 'M2', '旧名', 1), (2, 1, 'M3', '旧名', 1)")))
        << gDbAdo->GetLastError().toStdString();
    // Lists every goods line as ObjID:Code:Name:SalePrice, sorted by record and code. The price
    // goes through the double overload of arg, so 5 prints as "5".
    const auto rows = [] {
        QStringList out;
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select ObjID, Code, Name, SalePrice From Pub_CJPrice Order By ObjID, Code"));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << QStringLiteral("%1:%2:%3:%4").arg(rs->Text(QStringLiteral("ObjID")), rs->Text(QStringLiteral("Code")),
                                                      rs->Text(QStringLiteral("Name")))
                       .arg(rs->Value(QStringLiteral("SalePrice")).toDouble());
        return out;
    };
    const struct {
        const char *what;
        int objId;
        const char *code;
        bool ok;
        // The cases build on each other. rows is the whole table after each call, so every row
        // added so far is expected again.
        QStringList rows;
    } cases[] = {
        {"new code", 1, "M1", true, {"1:M1:O'Neil #1:5", "1:M3:旧名:1", "2:M2:旧名:1"}},
        {"code of another record", 1, "M2", true, {"1:M1:O'Neil #1:5", "1:M2:O'Neil #1:5", "1:M3:旧名:1", "2:M2:旧名:1"}},
        {"own stored code is updated, not doubled", 1, "M3", true,
         {"1:M1:O'Neil #1:5", "1:M2:O'Neil #1:5", "1:M3:O'Neil #1:5", "2:M2:旧名:1"}},
        {"no record", 0, "M4", false, {"1:M1:O'Neil #1:5", "1:M2:O'Neil #1:5", "1:M3:O'Neil #1:5", "2:M2:旧名:1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clsMtl line;
        line.Code = QString::fromLatin1(c.code);
        line.name = QStringLiteral("O'Neil #1");
        line.SalePrice = 5;
        QString why;
        // A line is keyed by record and code. Another record's M2 does not stop record 1 from
        // gaining its own M2, and record 1's stored M3 gets the new name and price in place. ObjID
        // 0 is refused and nothing is written.
        EXPECT_EQ(mdlDoc::StoreTabGoodsLine(QStringLiteral("Pub_CJPrice"), c.objId, line, &why), c.ok) << why.toStdString();
        EXPECT_EQ(rows(), c.rows);
    }
}

TEST_F(RecordsPg, ASavedBillReachesTheTabAndTheListRowOnTheServer)
{
    // The browser also reads a configuration database, which is opened from a copy of kvcfg.sys.
    // The globals it replaces are saved here and restored at the end.
    lwtest::TempDataDir cfgDir;
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    const auto savedSys = gDbSys;
    const int savedVer = gSysVer;
    const auto savedPerm = mdlSystem::gPermLoadState;
    gDbSys = cfg;
    gSysVer = 2;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
    // Bill 7 of order type 41 belongs to record 1; its remark holds a quote and a hash to show the
    // text arrives unchanged.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, ObjID, Remark) Values "
                                               "(7, 'XS-001', 41, 1, 'O''Brien #1')")))
        << gDbAdo->GetLastError().toStdString();
    {
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        ASSERT_TRUE(w);
        // Clicking the top node loads the list, and the row with ID 1 is then made the current row
        // and the current record.
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        const int row = w->grdPage->findRow(QStringLiteral("1"), w->grdPage->fixedRows(), w->grdPage->colIndex(u"ID"));
        ASSERT_GE(row, w->grdPage->fixedRows());
        w->grdPage->setRow(row);
        w->state().mlngCurID = 1;
        // The tab grid gets one fixed row and three keyed columns ID, Code and Remark. The remarks
        // are read from column 3 below.
        w->grdProp->setRows(1);
        w->grdProp->setCols(4);
        w->grdProp->setFixedRows(1);
        w->grdProp->setColKey(1, QStringLiteral("ID"));
        w->grdProp->setColKey(2, QStringLiteral("Code"));
        w->grdProp->setColKey(3, QStringLiteral("Remark"));
        // The shown tab lists the record's sales bills.
        if (w->mColProp.isEmpty())
            w->mColProp << lwfields::clsProp();
        w->state().mcurPropPage = 0;
        // The shown tab is set to a bill list of order type 41, the type of the bill inserted
        // above.
        w->mColProp[0].ControlType = 5;
        w->mColProp[0].OrderType = 41;
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update EquipMent Set Name='改名' Where ID=1")));
        const struct {
            const char *what;
            const char *code;
            int operation;
            const char *storedRemark; // the bill's remark changed first (null: unchanged)
            // operation 2 adds a row and operation 3 rewrites one. A code with no stored bill
            // still gets a row, but an empty one, and new rows appear above the existing ones.
            QStringList remarks;      // the Remark column of the tab afterwards
        } cases[] = {
            {"new bill: a new row", "XS-001", 2, nullptr, {"O'Brien #1"}},
            {"a bill not stored: an empty new row", "XS-404", 2, nullptr, {"", "O'Brien #1"}},
            {"changed bill: the row listing it rewritten", "XS-001", 3, "it's #2", {"", "it's #2"}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            if (c.storedRemark) {
                ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Update JXC_IOCK Set Remark=? Where ID=7"),
                                               {QString::fromUtf8(c.storedRemark)}));
            }
            // Selects the first data row when there is one, or row 0 when the tab is empty. Before
            // the third case this is the empty XS-404 row, yet the XS-001 row is the one
            // rewritten, so the row is found by the bill and not by the selection.
            w->grdProp->setRow(w->grdProp->rows() > w->grdProp->fixedRows() ? w->grdProp->fixedRows() : 0);
            clsOrder bill;
            bill.Code = QString::fromLatin1(c.code);
            bill.SetOrderType(41);
            w->LoadOrderToGridByRow(bill, c.operation);
            QStringList remarks;
            for (int r = w->grdProp->fixedRows(); r < w->grdProp->rows(); ++r)
                remarks << w->grdProp->textMatrix(r, 3);
            EXPECT_EQ(remarks, c.remarks);
        }
        EXPECT_EQ(w->grdPage->textMatrix(w->grdPage->row(), w->grdPage->colIndex(u"Name")), QStringLiteral("改名"));
    }
    gDbSys = savedSys;
    gSysVer = savedVer;
    mdlSystem::gPermLoadState = savedPerm;
}

TEST_F(RecordsPg, FiveHundredDroppedRowsMoveTogetherOrNotAtAllOnTheServer)
{
    lwtest::TempDataDir cfgDir;
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    const auto savedSys = gDbSys;
    const int savedVer = gSysVer;
    const auto savedPerm = mdlSystem::gPermLoadState;
    gDbSys = cfg;
    gSysVer = 2;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
    // Five hundred more cards join group 2 as IDs 100 to 599, making 503 with cards 1, 2 and 5.
    for (int i = 0; i < 500; ++i)
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, GroupID, DelFlag) "
                                                      "Values (?, 0, ?, ?, 2, 0)"),
                                       {100 + i, QStringLiteral("P%1").arg(i), QStringLiteral("批量%1").arg(i)}))
            << gDbAdo->GetLastError().toStdString();
    // Counts the cards in group 3 as text, or "<error>" when the count cannot be read.
    auto inGroup3 = [] {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) As N From EquipMent Where GroupID=3"));
        return rs && !rs->IsEOF() ? rs->Text(QStringLiteral("N")) : QStringLiteral("<error>");
    };
    const struct {
        const char *what;
        // The check constraint makes the server refuse only card 400 going to group 3. It is
        // dropped again after that case, so the next case can move everything.
        bool refuseOne; // the server refuses the new group of one record in the middle
        const char *group3After;
    } cases[] = {
        {"one record refused: none moves", true, "3"},
        {"all 503 move", false, "506"},
    };
    // The refusing case must come first; once every card has moved, the count could no longer show
    // a rollback. Group 3 starts with 3 cards and ends with 3 + 503 = 506.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.refuseOne) {
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Alter Table EquipMent Add Constraint lw_refuse Check (ID <> 400 Or GroupID <> 3)")))
                << gDbAdo->GetLastError().toStdString();
        }
        // A new window for each case loads the list as the database stands after the case before.
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        ASSERT_TRUE(w);
        w->treeGroup->selectNode(w->treeGroup->node(QStringLiteral("2K")));
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("2K")));
        QList<int> rows;
        for (int r = w->grdPage->fixedRows(); r < w->grdPage->rows(); ++r)
            rows << r;
        ASSERT_EQ(rows.size(), 503);
        // All 503 rows of group 2 are dropped on group 3 in one call. The call returns false when
        // one row is refused, and then group 3 still holds its 3 cards.
        EXPECT_EQ(w->DropRowsOnGroup(w->grdPage, rows, w->treeGroup->node(QStringLiteral("3K"))), !c.refuseOne);
        EXPECT_EQ(inGroup3(), QString::fromLatin1(c.group3After));
        if (c.refuseOne) {
            ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Alter Table EquipMent Drop Constraint lw_refuse")));
        }
    }
    gDbSys = savedSys;
    gSysVer = savedVer;
    mdlSystem::gPermLoadState = savedPerm;
}

// The browser's reads of the current record on the server: a double click in a list without trees opens the
// record with the text of the card it belongs to; the split reads the card's quantity and scrapping before it
// offers anything.
TEST_F(RecordsPg, ADoubleClickAndTheSplitReadTheCurrentRecordOnTheServer)
{
    lwtest::TempDataDir cfgDir;
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(cfgDir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    const auto savedSys = gDbSys;
    const int savedVer = gSysVer;
    const auto savedPerm = mdlSystem::gPermLoadState;
    gDbSys = cfg;
    gSysVer = 2;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded; // no rights rows: everything allowed
    // A change record for card 1, and card 2 flagged with DelFlag 1, give the double click and the
    // second split case their data.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_ZCBG (ID, ObjID, Code) Values (1, 1, 'BG1')")))
        << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update EquipMent Set DelFlag=1 Where ID=2")));
    QList<mdlRpt::EditorOpening> openings;
    // Editor openings are captured instead of shown, so the test can read what the double click
    // passed.
    mdlRpt::SetEditorRunnerForTests([&openings](mdlRpt::EditorOpening &o) {
        openings << o;
        return 0;
    });
    {
        auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
        ASSERT_TRUE(w);
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        // Makes the row with the given ID current in both the grid and the state; returns false
        // when no data row has that ID.
        const auto select = [&w](const char *id) {
            const int row = w->grdPage->findRow(QString::fromLatin1(id), w->grdPage->fixedRows(), w->grdPage->colIndex(u"ID"));
            w->grdPage->setRow(row);
            w->state().mlngCurID = std::atoi(id);
            return row >= w->grdPage->fixedRows();
        };
        ASSERT_TRUE(select("1"));
        lwrecords::BrowserState &s = w->state();
        // The state is copied before being turned into a change list (Equip_ZCBG, with the cards
        // as its group table and no navigation tree), and it is put back after the double click.
        const lwrecords::BrowserState kept = s;
        s.mbShowNav = false;
        s.mstrTableName = QStringLiteral("Equip_ZCBG");
        s.mstrTableGroup = QStringLiteral("EquipMent");
        s.mlngGridTypeG = 6001;
        // With the window's recordset cleared, the double click must read both the change record
        // and its card from the server itself.
        w->mAdoRs.reset();
        w->grdPage_DblClick();
        ASSERT_EQ(openings.size(), 1);
        EXPECT_EQ(openings[0].operType, 3);
        ASSERT_TRUE(openings[0].rsParent);
        // The current ID 1 is change record BG1, whose ObjID 1 points at card 1, so the parent
        // recordset holds that card's name.
        EXPECT_EQ(openings[0].rsParent->Text(QStringLiteral("Name")), QStringLiteral("O'Brien"));
        ASSERT_TRUE(openings[0].rs);
        EXPECT_EQ(openings[0].rs->Text(QStringLiteral("Code")), QStringLiteral("BG1"));
        s = kept;
        const struct {
            const char *id;
            const char *message;
        } splits[] = {{"1", "资产拆分资产数量必须大于1"}, {"2", "已经报废资产不能再拆分"}};
        for (const auto &c : splits) {
            SCOPED_TRACE(c.id);
            ASSERT_TRUE(select(c.id));
            // The scripted box answers OK and counts boxes. Exactly one box means the split stops
            // at the first message: card 1's quantity of 1 brings the first message, and card 2's
            // DelFlag brings the second.
            lw::ScriptedMsgBox box;
            box.answer(lw::vbOK);
            w->WinCmdMsg(1855);
            ASSERT_EQ(box.count(), 1);
            EXPECT_EQ(box.last().text, QString::fromUtf8(c.message));
        }
    }
    // The editor runner and the globals are reset so later tests open editors and read rights
    // normally.
    mdlRpt::SetEditorRunnerForTests({});
    gDbSys = savedSys;
    gSysVer = savedVer;
    mdlSystem::gPermLoadState = savedPerm;
}

TEST_F(RecordsPg, PhotosOnTheServer)
{
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const QString folder = files.filePath(QStringLiteral("Image"));
    // A 64 by 32 picture whose file name holds a quote and non-ASCII characters, and a text file
    // that only carries a picture extension.
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    const QString png = files.filePath(QStringLiteral("O'Brien 照片.png"));
    ASSERT_TRUE(image.save(png, "PNG"));
    const QString text = files.filePath(QStringLiteral("x.jpg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no picture");
    }
    // Lists the stored file names of a record's photos, sorted by ID.
    auto rows = [](int objId) {
        QStringList out;
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select FileName From EquipMentPhoto Where ObjID=? Order By ID"), {objId});
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Text(QStringLiteral("FileName"));
        return out;
    };
    // The template's table; an older set gets it at its opening.
    ASSERT_TRUE(lwrecords::HasPhotoTable(*gDbAdo, QStringLiteral("EquipMent")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Drop Table EquipMentPhoto")));
    QString why;
    // After the table is dropped, the upgrade reports 1 for recreating it and 0 on a second run,
    // when there is nothing to do.
    EXPECT_EQ(lwrecords::UpgradePhotoSchema(*gDbAdo, &why), 1) << why.toStdString();
    EXPECT_EQ(lwrecords::UpgradePhotoSchema(*gDbAdo, &why), 0);

    const struct {
        const char *what;
        int objId;
        QString path;
        int expected;
        QStringList rows1;
    } cases[] = {
        {"a picture", 1, png, 1, {QStringLiteral("O'Brien 照片.png")}},
        {"not a picture: the photo stays", 1, text, 0, {QStringLiteral("O'Brien 照片.png")}},
        {"a second picture replaces the first", 1, png, 1, {QStringLiteral("O'Brien 照片.png")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        EXPECT_EQ(lwrecords::SetPhoto(*gDbAdo, QStringLiteral("EquipMent"), c.objId, c.path, folder, QStringLiteral("张三"), nullptr,
                                      &error),
                  c.expected)
            << error.toStdString();
        EXPECT_EQ(rows(1), c.rows1);
        EXPECT_TRUE(rows(2).isEmpty());
    }
    // The bytes come back from the server when the copy is gone.
    lwrecords::StoredPhoto photo;
    QString error;
    // ReadPhoto fills the stored row's ID and the path of its local copy, and reports its failure
    // text through error.
    ASSERT_TRUE(lwrecords::ReadPhoto(*gDbAdo, QStringLiteral("EquipMent"), 1, &photo, &error)) << error.toStdString();
    ASSERT_GT(photo.id, 0);
    ASSERT_TRUE(QFile::remove(photo.filePath));
    // With the local file removed, the picture must come from the bytes on the server. It is
    // scaled to fit 32 by 32 with its shape kept, so 64 by 32 becomes 32 by 16, and the fill
    // colour is unchanged.
    const QImage shown = lwrecords::LoadPhotoImage(*gDbAdo, QStringLiteral("EquipMent"), photo, QSize(32, 32));
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(32, 16));
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::darkRed));
    // The replaced photo keeps its copy; the removed one is gone.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1);
}

} // namespace
