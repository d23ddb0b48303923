// The grid procedures that write to the account database, on an account set of the test server made from
// the shipped server template: renumbering, moves to a place, deletes with child rows (and a failed one
// that keeps everything), marks, order by a field, and a list loaded from the server.
#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "grid/mdlGridSpecialCols.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "records/commands/mdlRptDelete.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using lw::ui::FlexGrid;

// The fixture makes a fresh account database on the test server from the shipped script and its
// template. It opens the database as gDbAdo and adds T_Ord with names d, b, a, c (IDs 10 to 13,
// OrderNo 1 to 4), plus one T_Sub child row for each order row.
class GridPg : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When no test server is configured, the test is skipped.
        LW_REQUIRE_PG_SERVER();
        const QString script = dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
        const QString twin = dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
        // A unique name keeps parallel or repeated runs from meeting on the same database.
        name = lwtest::uniquePgName(QStringLiteral("grid"));
        QString error;
        ASSERT_TRUE(lwpg::createDatabaseFromScript(lwtest::pgParams(), name, script, twin, &error)) << error.toStdString();
        gDbAdo = lwtest::openPgDatabase(name);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table T_Ord (ID Integer Primary Key, Name VarChar(20), "
                                                   "OrderNo Integer, MarkF Integer)")))
            << gDbAdo->GetLastError().toStdString();
        ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table T_Sub (ID Integer Primary Key, ObjID Integer)")));
        const char *names[] = {"d", "b", "a", "c"};
        for (int i = 0; i < 4; ++i) {
            gDbAdo->ExecParams(QStringLiteral("Insert Into T_Ord (ID, Name, OrderNo, MarkF) Values (?, ?, ?, 0)"),
                               {10 + i, QString::fromLatin1(names[i]), i + 1});
            gDbAdo->ExecParams(QStringLiteral("Insert Into T_Sub (ID, ObjID) Values (?, ?)"), {100 + i, 10 + i});
        }
    }
    void TearDown() override
    {
        // The connection is closed first, because PostgreSQL will not drop a database that still
        // has open connections.
        gDbAdo.reset();
        // name stays empty when SetUp stopped before creating the database, so there is nothing to
        // drop.
        if (!name.isEmpty())
            lwpg::PgAdmin(lwtest::pgParams()).dropDatabase(name);
    }
    void load(FlexGrid &g)
    {
        g.setCols(4);
        g.setRows(1);
        g.setFixedRows(1);
        g.setColKey(1, QStringLiteral("Name"));
        g.setColKey(2, QStringLiteral("ID"));
        g.setColKey(3, QStringLiteral("OrderNo"));
        // Selection mode 3 lets the tests mark several rows with setIsSelected.
        g.setSelectionMode(3);
        // The rows load in OrderNo order, so grid rows 1 to 4 read d, b, a, c.
        ASSERT_TRUE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Ord Order By OrderNo"), true, 0, true));
    }
    QString stored(const char *col = "Name")
    {
        QString out;
        // The stored values of one column are joined in OrderNo order, with ties broken by ID, so
        // that each check compares a single string.
        const auto rs = gDbAdo->OpenRs(QStringLiteral("Select %1 From T_Ord Order By OrderNo, ID").arg(QLatin1String(col)));
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out += rs->Fields(0).Text();
        return out;
    }

    lwtest::TempDataDir dir;
    QString name;
};

TEST_F(GridPg, OrderNumbersMovesAndSortFields)
{
    FlexGrid g;
    load(g);
    ASSERT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("d"));
    g.setRow(3);
    // Row 3 holds "a". Moving it to the first place renumbers the table to adbc.
    EXPECT_TRUE(mdlGridEx::GridGotoPos(&g, QStringLiteral("first"), gDbAdo, QStringLiteral("T_Ord")));
    EXPECT_EQ(stored(), QStringLiteral("adbc"));
    g.setRow(1);
    g.select(1, 1);
    // The grid followed the first move, so row 1 is now "a". Code 5 sends it to the end, giving
    // dbca.
    mdlGridEx::ProcGridMove(&g, 5, true, gDbAdo, QStringLiteral("T_Ord"));
    EXPECT_EQ(stored(), QStringLiteral("dbca"));
    // Renumbering by Name gives the order abcd and returns true.
    EXPECT_EQ(mdlGridEx::UpdateOrderByField(&g, QStringLiteral("T_Ord"), QStringLiteral("Name")), QVariant(true));
    EXPECT_EQ(stored(), QStringLiteral("abcd"));
}

TEST_F(GridPg, DeletesWithChildRowsAndAFailedDelete)
{
    FlexGrid g;
    load(g);
    g.setRow(1);
    g.setIsSelected(1, true);
    g.setIsSelected(3, true);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes).answer(lw::vbOK);
    // Rows 1 (d) and 3 (a) are chosen. The child table T_None does not exist, so the delete fails
    // as a whole. The table stays dbac and the grid keeps its four rows.
    mdlGridEx::GridDelFromDBEx(&g, gDbAdo, QStringLiteral("T_Ord"), QStringLiteral("T_None"), false);
    EXPECT_EQ(stored(), QStringLiteral("dbac"));
    EXPECT_EQ(g.rows(), 5);

    g.setRow(1);
    g.setIsSelected(1, true);
    g.setIsSelected(3, true);
    msg.answer(lw::vbYes);
    // With T_Sub as the child table, d and a go together with their child rows. b and c are
    // renumbered 1 and 2, two T_Sub rows remain, and the grid drops to three rows.
    mdlGridEx::GridDelFromDBEx(&g, gDbAdo, QStringLiteral("T_Ord"), QStringLiteral("T_Sub"), false);
    EXPECT_EQ(stored(), QStringLiteral("bc"));
    EXPECT_EQ(stored("OrderNo"), QStringLiteral("12"));
    const auto subs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From T_Sub"));
    ASSERT_TRUE(subs);
    EXPECT_EQ(subs->Fields(0).Text(), QStringLiteral("2"));
    EXPECT_EQ(g.rows(), 3);
}

TEST_F(GridPg, Marks)
{
    FlexGrid g;
    load(g);
    g.setRow(2);
    g.setIsSelected(2, true);
    // Only row 2 (b) is selected, so only its MarkF becomes 1. The grid shows a picture in that
    // row's column 0.
    mdlGridEx::GridSetMarkF(&g, gDbAdo, QStringLiteral("T_Ord"));
    EXPECT_EQ(stored("MarkF"), QStringLiteral("0100"));
    EXPECT_TRUE(g.cell(lw::ui::FlexCellProp::Picture, 2, 0).isValid());
    mdlGridEx::GridClearMarkF(&g, gDbAdo, QStringLiteral("T_Ord"));
    EXPECT_EQ(stored("MarkF"), QStringLiteral("0000"));
}

TEST_F(GridPg, SizeColumnsAndCodeListColoursFromTheServer)
{
    // The two sizes of group 5 are inserted with OrderNo opposite to their IDs, to show that the
    // columns follow OrderNo.
    for (const auto &[id, name, order] : {std::tuple{31, "大", 2}, std::tuple{30, "小", 1}}) {
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into FZ_Size (ID, Code, Name, OrderNo) Values (?, ?, ?, ?)"),
                                       {id, QString::number(id), QString::fromUtf8(name), order}));
        ASSERT_TRUE(gDbAdo->ExecParams(QStringLiteral("Insert Into FZ_SizeRel (ObjID, ID) Values (5, ?)"), {id}));
    }
    gDicSizeGroup.Clear();
    clsCalcParm group;
    group.Key = QStringLiteral("K5");
    // GridUpdateSizeColList reads the group through gDicSizeGroup under key K5, so the entry must
    // exist. It is cleared afterwards so that no other test sees it.
    gDicSizeGroup.Add(group.Key, group);
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    g.setFixedRows(1);
    g.setColKey(1, QStringLiteral("Code"));
    g.setColKey(2, QStringLiteral("SizeEx"));
    mdlGridEx::GridUpdateSizeColList(5, &g, false);
    gDicSizeGroup.Clear();
    // One column per size is inserted before SizeEx, keyed by the size's ID plus "K" in OrderNo
    // order: 30K, then 31K. SizeEx moves on to column 4.
    EXPECT_EQ(g.colKey(2) + g.colKey(3) + g.colKey(4), QStringLiteral("30K31KSizeEx"));

    // The type-list code holds a single quote, so the lookup must pass the code through quoted.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_TypeList (ID, Code, Name) Values (-90, 'O''Col', 'x')")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Name, OrderNo, BackColor) "
                                               "Values (9001, -90, '红', 1, 255), (9002, -90, '无', 2, 0)")));
    // The colour cache is dropped before and after, so the lookup reads the server and leaves
    // nothing cached for the other tests.
    mdlGridEx::DropColorDicCache();
    const auto d = mdlGridEx::GetDicColorKey(QStringLiteral("O'Col"));
    mdlGridEx::DropColorDicCache();
    ASSERT_TRUE(d);
    // Only the row with a non-zero BackColor, 红, appears in the dictionary. The row with 0 is left
    // out.
    EXPECT_EQ(d->Keys(), QStringList{QStringLiteral("红K")});
    EXPECT_EQ(d->Item(QStringLiteral("红K"))->Value, 255);
}

TEST_F(GridPg, BatchEditOfSelectedRows)
{
    // The dialog opener is global, so the old one is saved and restored after the cases.
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    struct Case {
        const char *field;
        const char *shown;
        const char *column;
        const char *expected;
    } cases[] = {
        {"MarkF", "-1", "MarkF", "0-1-10"},
        {"Name", "O'x", "Name", "dO'xO'xc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        FlexGrid g;
        load(g);
        g.setSelectionMode(3);
        g.setRow(2);
        g.setIsSelected(2, true);
        g.setIsSelected(3, true);
        // The scripted dialog confirms and names the field as "field|caption". The value is given
        // as it is shown.
        mdlGridEx::BatchEditDialog() = [&c](const mdlGridEx::BatchEditRequest &) {
            mdlGridEx::BatchEditAnswer a;
            a.confirmed = true;
            a.fieldEntry = QString::fromLatin1(c.field) + QStringLiteral("|x");
            a.shown = QString::fromLatin1(c.shown);
            return a;
        };
        lw::ScriptedMsgBox msg;
        EXPECT_TRUE(mdlGridEx::GridBatchEdit(&g, gDbAdo, QStringLiteral("T_Ord"), QString()))
            << gDbAdo->GetLastError().toStdString();
        // A successful batch edit shows no message.
        EXPECT_EQ(msg.count(), 0);
        EXPECT_EQ(stored(c.column), QString::fromLatin1(c.expected));
    }
    mdlGridEx::BatchEditDialog() = saved;
}

// A batch edit of a wage item computes the changed lines' gross, deductions and net again on the server too,
// in the same unit of work; a line of another set (items of its own) follows its own set's items.
TEST_F(GridPg, ABatchEditOfAWageItemComputesTheLinesFigures)
{
    // Set 1: basic pay and bonus earned, the gross, a deduction and the tax deducted. Set 2 earns the basic pay alone.
    const struct {
        int set;
        const char *code;
        // Items with TypeF 0 placed before the gross item count as earnings, and those placed
        // after it count as deductions. This matches the figures expected below.
        int typeF;
    } items[] = {{1, "JBGZ", 0}, {1, "JJ", 0}, {1, "YFGZ", 1}, {1, "KK", 0}, {1, "SDS", -1}, {1, "Sum", 1},
                 {1, "SJ", 1},   {2, "JBGZ", 0}, {2, "YFGZ", 1}, {2, "JJ", 0}, {2, "Sum", 1}, {2, "SJ", 1}};
    int id = 0;
    for (const auto &i : items)
        ASSERT_TRUE(gDbAdo->ExecParams(
            QStringLiteral("Insert Into GZ_ZTDetail (ID, ObjID, Code, OrderNo, TypeF) Values (?, ?, ?, ?, ?)"),
            {++id, i.set, QString::fromLatin1(i.code), id, i.typeF}))
            << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, IsJZ) Values (1, 1, '2026年6月', 0)")));
    // Line 11 takes its set from its month, line 12 names set 2.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral(
        "Insert Into GZ_GZDetail (ID, ObjID, ZTID, JBGZ, JJ, KK, SDS, YFGZ, Sum, SJ) Values "
        "(11, 1, 0, 9000, 1000, 100, 50, 10000, 150, 9850), (12, 1, 2, 8000, 500, 0, 0, 8000, 0, 8000)")));
    FlexGrid g;
    g.setCols(6);
    g.setRows(1);
    g.setFixedRows(1);
    const char *keys[] = {"ID", "JBGZ", "YFGZ", "Sum", "SJ"};
    for (int c = 1; c <= 5; ++c)
        g.setColKey(c, QString::fromLatin1(keys[c - 1]));
    g.setSelectionMode(3);
    ASSERT_TRUE(mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From GZ_GZDetail Order By ID"), true, 0,
                                         true));
    g.setRow(1);
    g.setIsSelected(1, true);
    g.setIsSelected(2, true);
    const mdlGridEx::BatchEditOpener saved = mdlGridEx::BatchEditDialog();
    mdlGridEx::BatchEditDialog() = [](const mdlGridEx::BatchEditRequest &) {
        mdlGridEx::BatchEditAnswer a;
        a.confirmed = true;
        a.fieldEntry = QStringLiteral("JBGZ|基本工资");
        a.shown = QStringLiteral("5000");
        return a;
    };
    lw::ScriptedMsgBox msg;
    // Naming GZ_GZZT as the month table lets the edit find each line's set.
    EXPECT_TRUE(mdlGridEx::GridBatchEdit(&g, gDbAdo, QStringLiteral("GZ_GZDetail"), QStringLiteral("GZ_GZZT")));
    mdlGridEx::BatchEditDialog() = saved;
    EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
    QStringList figures;
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select JBGZ, YFGZ, Sum, SJ From GZ_GZDetail Order By ID"));
    for (; rs && !rs->IsEOF(); rs->MoveNext())
        figures << QStringLiteral("%1|%2|%3|%4")
                       .arg(rs->Fields(0).Value().toDouble())
                       .arg(rs->Fields(1).Value().toDouble())
                       .arg(rs->Fields(2).Value().toDouble())
                       .arg(rs->Fields(3).Value().toDouble());
    EXPECT_EQ(figures, (QStringList{QStringLiteral("5000|6000|150|5850"), QStringLiteral("5000|5000|500|4500")}));
    // The grid's net column shows the recomputed figures too, not only the server.
    EXPECT_EQ(g.textMatrix(1, g.colIndex(u"SJ")).toDouble(), 5850);
    EXPECT_EQ(g.textMatrix(2, g.colIndex(u"SJ")).toDouble(), 4500);
}

// A record deleted from a list renumbers the records below it in the same unit of work, on the server too
// (the new places are bound as integers there).
TEST_F(GridPg, ADeleteFromAListRenumbersTheRowsBelow)
{
    // ObjectDel needs the configuration database, so a copy from the build data replaces gDbSys
    // until the end of the test.
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    const auto savedSys = gDbSys;
    gDbSys = cfg;
    FlexGrid g;
    load(g);
    // The first data row (d) is both the current row and the selection's end, so exactly one
    // record is deleted.
    g.setRow(g.fixedRows());
    g.setRowSel(g.fixedRows());
    {
        lw::ScriptedMsgBox box;
        box.answer(lw::vbYes);
        // One confirmation box is answered Yes, and the return value is the count deleted: 1.
        EXPECT_EQ(mdlRpt::ObjectDel(0, 0, &g, QStringLiteral("T_Ord"), false, nullptr, QString()), 1);
        EXPECT_EQ(box.count(), 1) << (box.count() ? box.last().text.toStdString() : std::string());
    }
    EXPECT_EQ(stored(), QStringLiteral("bac"));
    // b, a and c, which were below d, are renumbered 1, 2, 3.
    EXPECT_EQ(stored("OrderNo"), QStringLiteral("123"));
    gDbSys = savedSys;
}

} // namespace
