// Check columns, column sums, clearing a cell from the keyboard, and moving selected rows into a destination
// list and back.
#include "GridEnv.h"

#include "grid/mdlGridRows.h"
#include "hospitality/mdlHotelGrid.h"
#include "platform/ui/flexgrid/FlexGrid.h"

namespace {

using lw::ui::FlexGrid;

class GridTransfer : public lwtest::GridEnv {
protected:
    // Data starts in column 1 after the fixed column. Each grid has one header row and selection
    // mode 3.
    static void make(FlexGrid &g, const QStringList &keys, const QList<QStringList> &rows)
    {
        g.setCols(int(keys.size()) + 1);
        g.setRows(1 + int(rows.size()));
        g.setFixedRows(1);
        g.setSelectionMode(3);
        for (int i = 0; i < keys.size(); ++i)
            g.setColKey(i + 1, keys[i]);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                g.setTextMatrix(r + 1, c + 1, rows[r][c]);
    }
    // With visibleOnly set, hidden rows are skipped, so moved rows that are only hidden in the
    // source do not count.
    static QStringList column(const FlexGrid &g, int c, bool visibleOnly = false)
    {
        QStringList t;
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            if (!visibleOnly || !g.rowHidden(r))
                t << g.textMatrix(r, c);
        return t;
    }
};

TEST_F(GridTransfer, CheckColumnsAndSums)
{
    // The column key "sel" matches "Sel", and "UNSELALL" works like "unselall". "unsel" flips each
    // value, and "-1" turns to False. An unknown mode leaves the cells as they are.
    struct Case {
        const char *mode;
        QStringList after;
    } cases[] = {
        {"selall", {"True", "True", "True"}},
        {"UNSELALL", {"False", "False", "False"}},
        {"unsel", {"False", "True", "False"}},
        {"other", {"True", "False", "-1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        FlexGrid g;
        make(g, {"Sel", "Qty"}, {{"True", "1.5"}, {"False", "2"}, {"-1", ""}});
        mdlHotel::SelectGridByCol(&g, QString::fromLatin1(c.mode), QStringLiteral("sel"));
        EXPECT_EQ(column(g, 1), c.after);
    }
    FlexGrid g;
    make(g, {"Sel", "Qty"}, {{"x", "1.5"}, {"True", "2"}, {"", ""}, {"", "x"}});
    const int lines = int(env.logLines().size());
    // A cell with no Boolean reading ("x") and a missing column key each write one log line rather
    // than failing.
    mdlHotel::SelectGridByCol(&g, QStringLiteral("unsel"), QStringLiteral("Sel"));
    EXPECT_EQ(int(env.logLines().size()), lines + 1); // "x" has no Boolean reading
    mdlHotel::SelectGridByCol(&g, QStringLiteral("selall"), QStringLiteral("Nothing"));
    EXPECT_EQ(int(env.logLines().size()), lines + 2);

    // Empty and non-numeric cells are skipped, so 1.5 + 2 = 3.5. The Ex form leaves out subtotal
    // rows, so marking row 2 leaves 1.5.
    EXPECT_DOUBLE_EQ(mdlHotel::GetGridColSum(&g, QStringLiteral("Qty")), 3.5);
    g.setIsSubtotal(2, true);
    EXPECT_DOUBLE_EQ(mdlHotel::GetGridColSumEx(&g, QStringLiteral("Qty")), 1.5);
    EXPECT_DOUBLE_EQ(mdlHotel::GetGridColSum(&g, QStringLiteral("Nothing")), 0.0);
}

TEST_F(GridTransfer, ClearingACellFromTheKeyboard)
{
    struct Case {
        int key, shift;
        bool cleared;
    } cases[] = {{8, 0, true}, {8, 1, true}, {46, 0, true}, {46, 1, false}, {65, 0, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + "/" + std::to_string(c.shift));
        FlexGrid g;
        make(g, {"Name"}, {{"abc"}});
        g.setEditable(1);
        g.setRow(1);
        g.setCol(1);
        mdlHotel::GridKeyPressClear(&g, c.key, c.shift);
        EXPECT_EQ(g.isEditing(), c.cleared);
        if (c.cleared) {
            EXPECT_TRUE(g.editText().isEmpty());
        }
    }
}

TEST_F(GridTransfer, MovingRowsIntoADestinationAndBack)
{
    FlexGrid src, dst;
    make(src, {"Code", "Name"}, {{"A", "甲"}, {"B", "乙"}, {"C", "丙"}});
    make(dst, {"Name", "Code"}, {{"丙", "C"}});
    dst.setRowHidden(1, true);
    src.setRow(1);
    for (int r = 1; r <= 3; ++r)
        src.setIsSelected(r, true);
    // Columns are matched by key, not position. The selected rows are appended in reverse (B, then
    // A), C is only shown again, and the source rows are hidden.
    mdlHotel::GridSelSrcToDst(&src, &dst, true, false);
    EXPECT_EQ(column(dst, 2), QStringList({"C", "B", "A"}));
    EXPECT_FALSE(dst.rowHidden(1)); // a code already there is only shown again
    EXPECT_EQ(dst.textMatrix(2, 1), QStringLiteral("乙"));
    EXPECT_EQ(column(src, 1, true), QStringList({"C"}));

    // Top-level rows go only with force; leaf rows of an outline go and are removed.
    FlexGrid tree, list;
    // G is a top-level subtotal row, and L1 and L2 sit one level below it. Without force, only the
    // leaf rows move, in reverse order, and they are removed from the source.
    make(tree, {"Code"}, {{"G"}, {"L1"}, {"L2"}});
    tree.setIsSubtotal(1, true);
    tree.setIsSubtotal(2, true);
    tree.setRowOutlineLevel(2, 1);
    tree.setIsSubtotal(3, true);
    tree.setRowOutlineLevel(3, 1);
    make(list, {"Code"}, {});
    tree.setRow(1);
    for (int r = 1; r <= 3; ++r)
        tree.setIsSelected(r, true);
    mdlHotel::GridSelSrcToDst(&tree, &list, false, true);
    EXPECT_EQ(column(list, 1), QStringList({"L2", "L1"}));
    EXPECT_EQ(column(tree, 1), QStringList({"G"}));

    // Back: the hidden source rows show again and the destination rows go.
    dst.setRow(2);
    dst.setIsSelected(2, true);
    dst.setIsSelected(3, true);
    mdlGridEx::GridUnSelDstToSrc(&dst, &src);
    EXPECT_EQ(column(dst, 2), QStringList({"C"}));
    EXPECT_EQ(column(src, 1, true), QStringList({"A", "B", "C"}));
}

} // namespace
