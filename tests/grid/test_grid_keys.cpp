// The Enter walk of modes 0-3 over goods lines and other grids, and the row marks: toggled in the table,
// cleared for the whole table, found again by their picture.
#include "GridEnv.h"

#include "goods/clsMtl.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

// The fixture adds one helper that builds a goods-line grid with keyed columns.
class GridKeys : public lwtest::GridEnv {
protected:
    // Columns CLCode, Name, Amount, CJPrice, Memo (hidden), on rows 1..3.
    static void goodsGrid(FlexGrid &g, const QStringList &keys = {"CLCode", "Name", "Amount", "CJPrice", "Memo"})
    {
        // There is one column more than keys: column 0 gets no key, and the keys fill columns 1 to
        // n.
        g.setCols(int(keys.size()) + 1);
        // Row 0 is the fixed header, and rows 1 to 3 are the lines.
        g.setRows(4);
        g.setFixedRows(1);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
        // The last keyed column is hidden, so the one before it is the last visible column.
        g.setColHidden(int(keys.size()), true);
        g.setEditable(1);
    }
};

TEST_F(GridKeys, EnterWalksByMode)
{
    struct Case {
        const char *what;
        QVariant mode;
        int row;
        const char *col;
        int rowAfter;
        const char *colAfter; // key of the column after, "" for column 1 by index
        int rows;
    } cases[] = {
        {"mode 0: code to quantity", 0, 1, "CLCode", 1, "Amount", 4},
        {"mode 0: quantity to next code", 0, 1, "Amount", 2, "CLCode", 4},
        {"mode 0: quantity of the last line appends one", 0, 3, "Amount", 4, "CLCode", 5},
        {"mode 1: quantity to price", 1, 1, "Amount", 1, "CJPrice", 4},
        {"mode 1: price to next code", 1, 2, "CJPrice", 3, "CLCode", 4},
        {"mode 0: another column one right", 0, 1, "Name", 1, "Amount", 4},
        {"mode 0: last visible column goes home and down", 0, 1, "Total.last", 2, "CLCode", 4},
        {"mode 0: last visible column of the last row stays on it", 0, 3, "Total.last", 3, "CLCode", 4},
        {"mode 2: one right", 2, 1, "CLCode", 1, "Name", 4},
        {"mode 3: nothing", 3, 1, "CLCode", 1, "CLCode", 4},
        {"other mode: nothing", 7, 1, "Amount", 1, "Amount", 4},
        {"text mode 1", QStringLiteral("1"), 1, "Amount", 1, "CJPrice", 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FlexGrid g;
        QString col = QString::fromLatin1(c.col);
        if (col.endsWith(QLatin1String(".last"))) {
            // The last visible column, only a hidden one after it.
            goodsGrid(g, {"CLCode", "Name", "Amount", "Total", "Memo"});
            col = QStringLiteral("Total");
        } else {
            goodsGrid(g);
        }
        g.setRow(c.row);
        g.setCol(g.colIndex(col));
        mdlGridEx::GridKeyEnter(&g, c.mode);
        EXPECT_EQ(g.row(), c.rowAfter);
        // Columns are compared by key, which is empty for column 1 only when the cursor lands
        // there by index.
        EXPECT_EQ(g.colKey(g.col()), QString::fromLatin1(c.colAfter));
        EXPECT_EQ(g.rows(), c.rows);
        // Only the appending case grows the grid to 5 rows.
        if (c.rows == 5) {
            EXPECT_TRUE(g.rowData(4).object<clsMtl>());
            EXPECT_TRUE(g.isEditing());
        }
    }
    // No quantity column: nothing moves; a code column in another case is any column.
    FlexGrid noAmount;
    goodsGrid(noAmount, {"CLCode", "Name", "Price", "X"});
    noAmount.setRow(1);
    noAmount.setCol(1);
    mdlGridEx::GridKeyEnter(&noAmount, 0);
    EXPECT_EQ(noAmount.col(), 1);
    // The code column is matched by case, so "clcode" counts as an ordinary column and Enter moves
    // one column right.
    noAmount.setColKey(1, QStringLiteral("clcode"));
    mdlGridEx::GridKeyEnter(&noAmount, 0);
    EXPECT_EQ(noAmount.col(), 2);
}

TEST_F(GridKeys, MarksToggledClearedAndFound)
{
    // T_Mark has a MarkF column and T_NoMark has none.
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Mark (ID INTEGER PRIMARY KEY, Name TEXT, MarkF INTEGER)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_NoMark (ID INTEGER PRIMARY KEY, Name TEXT)")));
    for (int i = 1; i <= 5; ++i) {
        env.exec(QStringLiteral("Insert Into T_Mark (ID, Name, MarkF) Values (?, ?, ?)"),
                 {i, QStringLiteral("m%1").arg(i), i == 2 ? QVariant(1) : QVariant()});
        env.exec(QStringLiteral("Insert Into T_NoMark (ID, Name) Values (?, ?)"), {i, QStringLiteral("n%1").arg(i)});
    }
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    g.setFixedRows(1);
    g.setColKey(1, QStringLiteral("ID"));
    g.setColKey(2, QStringLiteral("Name"));
    g.setTag(QStringLiteral("T_Mark"));
    g.setSelectionMode(3);
    // IDs 1 to 4 fill rows 1 to 4, while ID 5 stays out of the grid.
    mdlGridEx::LoadGridBySQL(&g, gDbAdo, QStringLiteral("Select * From T_Mark Where ID<5 Order By ID"), true, 0, true);
    // A row counts as marked when column 0 of that row holds a picture.
    const auto picture = [&](int r) { return g.cell(lw::ui::FlexCellProp::Picture, r, 0).isValid(); };

    g.setRow(1);
    // The current row 1 and the selected rows 2 and 3 are all toggled: 1 and 3 become 1, row 2
    // goes from 1 to 0, and IDs 4 and 5 stay NULL.
    g.setIsSelected(2, true);
    g.setIsSelected(3, true);
    mdlGridEx::GridSetMarkF(&g, gDbAdo, QString()); // the table from the tag
    EXPECT_EQ(env.query(QStringLiteral("Select IfNull(MarkF, '') From T_Mark Order By ID")),
              QStringList({"1", "0", "1", "", ""}));
    EXPECT_TRUE(picture(1));
    EXPECT_FALSE(picture(2));
    EXPECT_TRUE(picture(3));

    // Found again by picture, not by the table; no wrapping round.
    struct Go {
        int from, direction, to;
    } goes[] = {{4, 1, 3}, {3, 1, 1}, {1, 1, 1}, {1, 2, 3}, {3, 2, 3}};
    for (const Go &go : goes) {
        SCOPED_TRACE(std::to_string(go.from) + "/" + std::to_string(go.direction));
        g.setRow(go.from);
        mdlGridEx::GridGotoMarkF(&g, go.direction);
        EXPECT_EQ(g.row(), go.to);
    }

    // A table without marks: nothing changes.
    FlexGrid n;
    n.setCols(3);
    n.setRows(1);
    n.setFixedRows(1);
    n.setColKey(1, QStringLiteral("ID"));
    n.setSelectionMode(3);
    mdlGridEx::LoadGridBySQL(&n, gDbAdo, QStringLiteral("Select * From T_NoMark"), true, 0, true);
    n.setRow(1);
    n.setIsSelected(1, true);
    // With no MarkF column, no picture is set and the call returns without effect.
    mdlGridEx::GridSetMarkF(&n, gDbAdo, QStringLiteral("T_NoMark"));
    EXPECT_FALSE(n.cell(lw::ui::FlexCellProp::Picture, 1, 0).isValid());

    // Clearing reaches the records the grid does not show.
    env.exec(QStringLiteral("Update T_Mark Set MarkF=1 Where ID=5"));
    mdlGridEx::GridClearMarkF(&g, gDbAdo, QStringLiteral("T_Mark"));
    // The sum of 0 shows that every record is cleared, the unshown one included, and the pictures
    // of the shown rows are removed.
    EXPECT_EQ(env.value(QStringLiteral("Select Sum(MarkF) From T_Mark")), QStringLiteral("0"));
    EXPECT_FALSE(picture(1));
    EXPECT_FALSE(picture(3));
}

TEST_F(GridKeys, GoodsLinesKeepTheirOrderNumber)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Create Table T_Line (ID INTEGER PRIMARY KEY, OrderNo INTEGER)")));
    FlexGrid g;
    g.setCols(2);
    g.setRows(3);
    g.setFixedRows(1);
    for (int r = 1; r <= 2; ++r) {
        // Each line's row data is a clsMtl whose ID matches a T_Line record that starts with
        // OrderNo 0.
        auto line = std::make_shared<clsMtl>();
        line->ID = 40 + r;
        g.setRowData(r, lw::ui::FlexRowData::fromObject(line));
        env.exec(QStringLiteral("Insert Into T_Line (ID, OrderNo) Values (?, 0)"), {40 + r});
    }
    int first = 0, last = 0;
    QString table = QStringLiteral("T_Line");
    // first, last and table are passed by reference; the lines are renumbered 1 and 2 in row
    // order, both in T_Line and in the clsMtl objects.
    EXPECT_TRUE(mdlGridEx::RefreshOrderNo(&g, first, last, true, gDbAdo, table));
    EXPECT_EQ(env.query(QStringLiteral("Select OrderNo From T_Line Order By ID")), QStringList({"1", "2"}));
    EXPECT_EQ(g.rowData(2).object<clsMtl>()->OrderNo, 2);
}

} // namespace
