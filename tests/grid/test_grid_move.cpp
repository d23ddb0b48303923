// Row order: moves among siblings and to first/previous/next/last place with OrderNo kept equal to the row
// index in one transaction, the row numbers, and renumbering by a sort field.
#include "GridEnv.h"

#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// The fixture fills T_Ord with names d, b, a, c (IDs 10–13, OrderNo 1–4). Each test loads them
// into a grid keyed Name, ID and OrderNo, moves or renumbers rows, and compares the grid order
// (names) with the table order (stored). The move calls change the grid and write OrderNo to the
// table, so each case first resets OrderNo to 1–4. Move cases check that grid and table agree
// afterwards. Failure cases check that the table is left as it was, and that a log line or a
// reason text is produced.
class GridMove : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Ord (ID INTEGER PRIMARY KEY, Name TEXT, OrderNo INTEGER)")));
        const char *names[] = {"d", "b", "a", "c"};
        for (int i = 0; i < 4; ++i)
            env.exec(QStringLiteral("Insert Into T_Ord (ID, Name, OrderNo) Values (?, ?, ?)"),
                     {10 + i, QString::fromLatin1(names[i]), i + 1});
    }
    // Column 0 gets the row numbers, and fixedRows sets how many header rows sit above the data.
    void load(FlexGrid &g, int fixedRows = 1)
    {
        g.setCols(4);
        g.setRows(fixedRows);
        g.setFixedRows(fixedRows);
        g.setColKey(1, QStringLiteral("Name"));
        g.setColKey(2, QStringLiteral("ID"));
        g.setColKey(3, QStringLiteral("OrderNo"));
        mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Ord Order By OrderNo"), true, 0, true);
    }
    static QStringList names(const FlexGrid &g)
    {
        QStringList t;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            t << g.textMatrix(r, 1);
        return t;
    }
    // ID breaks ties, so the order is still defined when several rows share an OrderNo, such as 0.
    QString stored() { return env.query(QStringLiteral("Select Name From T_Ord Order By OrderNo, ID")).join(QString()); }
};

TEST_F(GridMove, MovesAmongSiblings)
{
    struct Case {
        const char *what;
        int row, moveType;
        const char *grid;
        const char *db;
        int currentAfter;
    } cases[] = {
        {"up", 3, 2, "dabc", "dabc", 2},
        {"up from the first row: nothing", 1, 2, "dbac", "dbac", 1},
        {"down", 2, 3, "dabc", "dabc", 3},
        {"down from the last sibling: nothing", 4, 3, "dbac", "dbac", 4},
        {"to the first place", 3, 4, "adbc", "adbc", 1},
        {"to the last place", 1, 5, "bacd", "bacd", 4},
        {"unknown move", 2, 9, "dbac", "dbac", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 4; ++i)
            env.exec(QStringLiteral("Update T_Ord Set OrderNo=? Where ID=?"), {i + 1, 10 + i});
        FlexGrid g;
        load(g);
        g.setRow(c.row);
        g.select(c.row, 1);
        mdlGridEx::ProcGridMove(&g, c.moveType, true, gDbAdo, QStringLiteral("T_Ord"));
        EXPECT_EQ(names(g).join(QString()), QString::fromLatin1(c.grid));
        EXPECT_EQ(stored(), QString::fromLatin1(c.db));
        EXPECT_EQ(g.row(), c.currentAfter);
        EXPECT_TRUE(g.redraw());
    }
}

TEST_F(GridMove, RenumberingRangesAndFailures)
{
    FlexGrid g;
    load(g, 2); // two header rows: the first data row gets 2
    int first = 0, last = 0;
    QString table = QStringLiteral("T_Ord");
    env.exec(QStringLiteral("Update T_Ord Set OrderNo=0"));
    // With first and last both 0 every data row is renumbered, and the range comes back as 2..5:
    // OrderNo equals the grid row index.
    EXPECT_TRUE(mdlGridEx::RefreshOrderNo(&g, first, last, true, gDbAdo, table));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(env.query(QStringLiteral("Select OrderNo From T_Ord Order By ID")), QStringList({"2", "3", "4", "5"}));
    EXPECT_EQ(g.textMatrix(2, 0), QStringLiteral("2"));

    // Only the number column without the row data flag.
    g.setTextMatrix(3, 0, QStringLiteral("x"));
    env.exec(QStringLiteral("Update T_Ord Set OrderNo=0"));
    first = last = 3;
    // With the flag false only row 3's number cell is rewritten; the table keeps OrderNo 0
    // throughout.
    EXPECT_TRUE(mdlGridEx::RefreshOrderNo(&g, first, last, false, gDbAdo, table));
    EXPECT_EQ(g.textMatrix(3, 0), QStringLiteral("3"));
    EXPECT_EQ(env.value(QStringLiteral("Select Sum(OrderNo) From T_Ord")), QStringLiteral("0"));

    // A table that refuses the update: nothing of the command is kept.
    env.exec(QStringLiteral("Create Table T_Half (ID INTEGER PRIMARY KEY, OrderNo INTEGER CHECK (OrderNo < 4))"));
    for (int id : {10, 11, 12, 13})
        env.exec(QStringLiteral("Insert Into T_Half (ID, OrderNo) Values (?, 0)"), {id});
    QString half = QStringLiteral("T_Half");
    first = last = 0;
    const int lines = int(env.logLines().size());
    EXPECT_FALSE(mdlGridEx::RefreshOrderNo(&g, first, last, true, gDbAdo, half));
    EXPECT_EQ(env.value(QStringLiteral("Select Sum(OrderNo) From T_Half")), QStringLiteral("0"));
    EXPECT_EQ(int(env.logLines().size()), lines + 1);
}

TEST_F(GridMove, GoingToAPlace)
{
    struct Case {
        const char *move;
        int row;
        const char *order;
        int current;
    } cases[] = {
        {"first", 3, "adbc", 1}, {"TOP", 2, "bdac", 1}, {"pre", 1, "dbac", 1}, {"up", 2, "bdac", 1},
        {"NEXT", 1, "bdac", 2},  {"next", 4, "dbac", 4}, {"bottom", 1, "bacd", 4}, {"sideways", 2, "dbac", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.move);
        for (int i = 0; i < 4; ++i)
            env.exec(QStringLiteral("Update T_Ord Set OrderNo=? Where ID=?"), {i + 1, 10 + i});
        FlexGrid g, alone;
        load(g);
        // With two header rows the same record sits one row lower, hence c.row + 1 below.
        load(alone, 2);
        g.setRow(c.row);
        EXPECT_TRUE(mdlGridEx::GridGotoPos(&g, QString::fromLatin1(c.move), gDbAdo, QStringLiteral("T_Ord")));
        EXPECT_EQ(names(g).join(QString()), QString::fromLatin1(c.order));
        EXPECT_EQ(stored(), QString::fromLatin1(c.order));
        EXPECT_EQ(g.row(), c.current);
        // After a move the OrderNo cell of each row equals its row index.
        EXPECT_EQ(g.textMatrix(4, 3), QStringLiteral("4"));

        alone.setRow(c.row + 1);
        // The Ex form moves only the grid and writes nothing. Numbering starts at 1 on the first
        // data row, even below two header rows.
        EXPECT_EQ(mdlGridEx::GridGotoPosEx(&alone, QString::fromLatin1(c.move)), QVariant(true));
        EXPECT_EQ(names(alone).join(QString()), QString::fromLatin1(c.order));
        EXPECT_EQ(alone.textMatrix(2, 0), QStringLiteral("1"));
    }
    // An id that is no number, or a table without OrderNo: nothing moves, nothing is written and the reason
    // comes back. A grid that does not show OrderNo moves its row and writes the table all the same.
    env.exec(QStringLiteral("Create Table T_NoOrd (ID INTEGER PRIMARY KEY, Name TEXT)"));
    struct Bad {
        const char *what;
        bool blankId;
        bool dropOrderCol;
        const char *table;
        bool ok;
        const char *order; // the grid's and the table's order afterwards
        const char *reason;
    } bad[] = {{"empty id", true, false, "T_Ord", false, "dbac", "ID 不是整数"},
               {"no OrderNo column in the grid", false, true, "T_Ord", true, "bacd", ""},
               {"no OrderNo column in the table", false, false, "T_NoOrd", false, "dbac", "OrderNo"}};
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        for (int i = 0; i < 4; ++i)
            env.exec(QStringLiteral("Update T_Ord Set OrderNo=? Where ID=?"), {i + 1, 10 + i});
        FlexGrid g;
        load(g);
        if (b.blankId)
            g.setTextMatrix(4, 2, QString());
        if (b.dropOrderCol)
            g.setColKey(3, QStringLiteral("Other"));
        g.setRow(1);
        QString why;
        // Each case moves row 1 (d) to the last place. The table's order is checked against dbac
        // whenever the call fails.
        EXPECT_EQ(mdlGridEx::GridGotoPos(&g, QStringLiteral("last"), gDbAdo, QString::fromLatin1(b.table), &why), b.ok);
        EXPECT_EQ(names(g).join(QString()), QString::fromLatin1(b.order));
        EXPECT_EQ(stored(), QString::fromLatin1(b.ok ? b.order : "dbac"));
        if (b.ok) {
            EXPECT_TRUE(why.isEmpty());
        } else {
            EXPECT_TRUE(why.contains(QString::fromUtf8(b.reason), Qt::CaseInsensitive)) << why.toStdString();
        }
    }
}

TEST_F(GridMove, RenumberingByASortField)
{
    FlexGrid empty;
    empty.setCols(3);
    empty.setRows(1);
    empty.setFixedRows(1);
    // A grid with no data rows returns an invalid QVariant.
    EXPECT_FALSE(mdlGridEx::UpdateOrderByField(&empty, QStringLiteral("T_Ord"), QStringLiteral("Name")).isValid());

    FlexGrid g;
    load(g);
    EXPECT_EQ(mdlGridEx::UpdateOrderByField(&g, QStringLiteral("T_Ord"), QStringLiteral("Name")), QVariant(true));
    // The table is renumbered by Name, but the grid keeps its order; the caller reloads it.
    EXPECT_EQ(stored(), QStringLiteral("abcd"));
    EXPECT_EQ(names(g).join(QString()), QStringLiteral("dbac")); // the caller reloads

    // An ID cell that is not a number makes the call fail, leaving the table as it was.
    g.setTextMatrix(2, 2, QStringLiteral("x"));
    EXPECT_FALSE(mdlGridEx::UpdateOrderByField(&g, QStringLiteral("T_Ord"), QStringLiteral("ID")).isValid());
    EXPECT_EQ(stored(), QStringLiteral("abcd"));
}

} // namespace
