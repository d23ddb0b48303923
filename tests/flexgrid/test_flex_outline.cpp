// Outline rows: node relations, added nodes, moves with their subtree, collapsing; sorting; merged cells.
#include "FlexTestUtil.h"

#include <QAbstractItemModel>

#include <gtest/gtest.h>

using namespace lw::ui;

namespace {

// Three levels, as the group-tree loader leaves them: a collapsed group row is followed by its children; a
// placeholder (RowData -1, 2 twips high) marks a group that was not expanded yet.
//   1 G1 (0)      2 G11 (1)   3 P (2, placeholder)   4 G12 (1)   5 m1 (not a node)
//   6 G2 (0)      7 G21 (1)   8 G3 (0)
struct Tree {
    std::unique_ptr<FlexGrid> g = flextest::makeGrid({"Name"}, 8);
    Tree()
    {
        const struct {
            const char *name;
            int level;
            bool node;
        } rows[] = {{"G1", 0, true},  {"G11", 1, true}, {"P", 2, true},  {"G12", 1, true},
                    {"m1", 2, false}, {"G2", 0, true},  {"G21", 1, true}, {"G3", 0, true}};
        for (int i = 0; i < 8; ++i) {
            const int r = i + 1;
            g->setTextMatrix(r, 1, QString::fromLatin1(rows[i].name));
            g->setIsSubtotal(r, rows[i].node);
            g->setRowOutlineLevel(r, rows[i].level);
            g->setRowData(r, FlexRowData::fromNumber(r));
        }
        g->setRowData(3, FlexRowData::fromNumber(-1));
        g->setRowHeight(3, 2);
        g->setOutlineCol(1);
        g->setOutlineBar(4);
    }
    QStringList names() const
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, 1);
        return out;
    }
    QStringList visibleNames() const
    {
        QApplication::processEvents(); // what the user sees once the event loop ran
        QStringList out;
        const QAbstractItemModel *m = g->view()->model();
        for (int mr = 0; mr < m->rowCount(); ++mr)
            out << m->data(m->index(mr, 0)).toString();
        return out;
    }
};

} // namespace

TEST(FlexOutline, NodeRelationsFollowLevels)
{
    Tree t;
    struct Case {
        int row;
        FlexNodeRelation relation;
        int expected;
    } cases[] = {
        {1, FlexNodeRelation::FirstChild, 2},     {1, FlexNodeRelation::LastChild, 4},
        {2, FlexNodeRelation::NextSibling, 4},    {4, FlexNodeRelation::NextSibling, -1},
        {4, FlexNodeRelation::PreviousSibling, 2}, {2, FlexNodeRelation::LastSibling, 4},
        {4, FlexNodeRelation::FirstSibling, 2},   {2, FlexNodeRelation::Parent, 1},
        {3, FlexNodeRelation::Parent, 2},         {1, FlexNodeRelation::Parent, -1},
        {1, FlexNodeRelation::NextSibling, 6},    {6, FlexNodeRelation::NextSibling, 8},
        {8, FlexNodeRelation::NextSibling, -1},   {6, FlexNodeRelation::LastSibling, 8},
        {2, FlexNodeRelation::FirstChild, 3},     {8, FlexNodeRelation::FirstChild, -1},
        {4, FlexNodeRelation::FirstChild, -1}, // m1 is not a node
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " rel " + std::to_string(int(c.relation)));
        EXPECT_EQ(t.g->getNodeRow(c.row, c.relation), c.expected);
        const FlexNode n = t.g->getNode(c.row).node(c.relation);
        EXPECT_EQ(n.row(), c.expected);
        EXPECT_EQ(n.isNull(), c.expected < 0);
    }
    EXPECT_EQ(t.g->getNode(1).children(), 2);
    EXPECT_EQ(t.g->getNode(2).children(), 1);
    EXPECT_EQ(t.g->getNode(4).children(), 0);
    EXPECT_EQ(t.g->getNode(8).children(), 0);
    EXPECT_TRUE(t.g->getNode(5).isNull()); // a row that is not a node has no node
    EXPECT_THROW(t.g->getNode(5).children(), FlexIndexError);
    EXPECT_EQ(t.g->getNodeRow(5, FlexNodeRelation::Parent), -1);
}

TEST(FlexOutline, AddedNodesGoAfterTheSubtree)
{
    struct Case {
        int row;
        FlexNodeRelation relation;
        int newRow;
        int level;
    } cases[] = {
        {1, FlexNodeRelation::FirstChild, 2, 1},
        {1, FlexNodeRelation::LastChild, 6, 1},
        {2, FlexNodeRelation::NextSibling, 4, 1},
        {6, FlexNodeRelation::NextSibling, 8, 0},
        {8, FlexNodeRelation::LastChild, 9, 1},
        {2, FlexNodeRelation::LastSibling, 6, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " rel " + std::to_string(int(c.relation)));
        Tree t;
        t.g->setRow(5);
        const FlexNode added = t.g->getNode(c.row).addNode(c.relation, QStringLiteral("new"));
        EXPECT_EQ(added.row(), c.newRow);
        EXPECT_EQ(t.g->textMatrix(c.newRow, 1), QStringLiteral("new"));
        EXPECT_TRUE(t.g->isSubtotal(c.newRow));
        EXPECT_EQ(t.g->rowOutlineLevel(c.newRow), c.level);
        EXPECT_EQ(t.g->rows(), 10);
        EXPECT_EQ(t.g->row(), 5); // the current row keeps its number
    }
    // roots inserted one by one at the first data row come out in reverse order
    auto g = flextest::makeGrid({"Name"}, 0);
    for (const char *name : {"1", "2", "3"}) {
        g->addItem(QString(), g->fixedRows());
        g->setIsSubtotal(g->fixedRows(), true);
        g->setTextMatrix(g->fixedRows(), 1, QString::fromLatin1(name));
    }
    EXPECT_EQ(g->textMatrix(1, 1) + g->textMatrix(2, 1) + g->textMatrix(3, 1), QStringLiteral("321"));
}

TEST(FlexOutline, MovesCarryTheSubtreeAndItsSelection)
{
    struct Case {
        int row;
        FlexNodeMove how;
        const char *order;
    } cases[] = {
        {2, FlexNodeMove::Down, "G1 G12 m1 G11 P G2 G21 G3"},
        {4, FlexNodeMove::Up, "G1 G12 m1 G11 P G2 G21 G3"},
        {6, FlexNodeMove::Up, "G2 G21 G1 G11 P G12 m1 G3"},
        {8, FlexNodeMove::First, "G3 G1 G11 P G12 m1 G2 G21"},
        {1, FlexNodeMove::Last, "G2 G21 G3 G1 G11 P G12 m1"},
        {1, FlexNodeMove::Up, "G1 G11 P G12 m1 G2 G21 G3"},   // the first sibling stays
        {4, FlexNodeMove::Down, "G1 G11 P G12 m1 G2 G21 G3"}, // the last sibling stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.order));
        Tree t;
        const QString moved = t.g->textMatrix(c.row, 1);
        t.g->setIsSelected(c.row, true);
        t.g->getNode(c.row).move(c.how);
        EXPECT_EQ(t.names().join(u' '), QString::fromLatin1(c.order));
        ASSERT_EQ(t.g->selectedRows(), 1);
        EXPECT_EQ(t.g->textMatrix(t.g->selectedRow(0), 1), moved);
        EXPECT_EQ(t.g->rowData(t.g->selectedRow(0)).number(), c.row);
    }
}

TEST(FlexOutline, CollapsingHidesExactlyTheSubtree)
{
    Tree t;
    flextest::showGrid(*t.g);
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G11 P G12 m1 G2 G21 G3"));
    t.g->setIsCollapsed(2, 2);
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G11 G12 m1 G2 G21 G3"));
    t.g->setIsCollapsed(1, 2);
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G2 G21 G3"));
    t.g->setIsCollapsed(1, 0); // the inner node stays closed
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G11 G12 m1 G2 G21 G3"));
    EXPECT_EQ(t.g->isCollapsed(2), 2);
    EXPECT_EQ(t.g->isCollapsed(1), 0);
    // hiding a row is independent of collapsing
    t.g->setRowHidden(7, true);
    t.g->setIsCollapsed(6, 2);
    t.g->setIsCollapsed(6, 0);
    EXPECT_TRUE(t.g->rowHidden(7));
    EXPECT_FALSE(t.g->rowHidden(4));
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G11 G12 m1 G2 G3"));
    // rows appended inside a collapsed node are hidden with it
    t.g->setIsCollapsed(8, 2);
    t.g->getNode(8).addNode(FlexNodeRelation::LastChild, QStringLiteral("G31"));
    QApplication::processEvents();
    EXPECT_EQ(t.visibleNames().join(u' '), QStringLiteral("G1 G11 G12 m1 G2 G3"));
    // hidden and collapsed rows still count, in sums and in searches
    EXPECT_EQ(t.g->findRow(QStringLiteral("G31"), -1, 1), 9);
}

TEST(FlexOutline, TheUserTogglesANodeWithItsButton)
{
    Tree t;
    flextest::showGrid(*t.g);
    QList<QPair<int, int>> toggles;
    QObject::connect(t.g.get(), &FlexGrid::afterCollapse, [&](int r, int state) { toggles.append({r, state}); });
    const QRect cell = t.g->cellRect(6, 1);
    const QPoint box = t.g->view()->viewport()->mapFrom(t.g.get(), QPoint(cell.left() + 6, cell.center().y()));
    QTest::mouseClick(t.g->view()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(t.g->isCollapsed(6), 2);
    QTest::mouseClick(t.g->view()->viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(t.g->isCollapsed(6), 0);
    EXPECT_EQ(toggles, (QList<QPair<int, int>>{{6, 2}, {6, 0}}));
    // setting the state by code raises no event
    t.g->setIsCollapsed(6, 2);
    EXPECT_EQ(toggles.size(), 2);
}

TEST(FlexOutline, SortingOrdersByTypeAndKeepsRowsWhole)
{
    struct Case {
        const char *name;
        int type;
        QStringList values;
        bool ascending;
        QStringList expected;
    } cases[] = {
        {"numbers", 5, {"10", "9", "100", "-1", ""}, true, {"-1", "", "9", "10", "100"}},
        {"numbers descending", 3, {"10", "9", "100", "-1", ""}, false, {"100", "10", "9", "", "-1"}},
        {"texts", 8, {"b10", "b9", "A1", "a2"}, true, {"A1", "a2", "b9", "b10"}},
        {"Chinese names", 8, {"张三", "李四", "王五"}, true, {"李四", "王五", "张三"}},
        {"dates", 7, {"2024-02-01", "2023-12-31", "", "2024-01-15"}, true, {"", "2023-12-31", "2024-01-15", "2024-02-01"}},
        {"check cells", 11, {"True", "False", "True", "False"}, true, {"False", "False", "True", "True"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = flextest::makeGrid({"V", "Tag"}, int(c.values.size()));
        g->setColDataType(1, c.type);
        for (int i = 0; i < c.values.size(); ++i) {
            g->setTextMatrix(i + 1, 1, c.values.at(i));
            g->setTextMatrix(i + 1, 2, QString::number(i));
            g->setRowData(i + 1, FlexRowData::fromNumber(i));
        }
        g->sort(1, c.ascending);
        QStringList got;
        for (int r = 1; r < g->rows(); ++r) {
            got << g->textMatrix(r, 1);
            EXPECT_EQ(g->rowData(r).number(), g->textMatrix(r, 2).toDouble()); // rows move whole
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(FlexOutline, SortingIsStableAndKeepsSubtreesAndTogglesOnHeaderClicks)
{
    Tree t;
    t.g->setExplorerBar(5);
    flextest::showGrid(*t.g);
    // equal keys keep their order
    t.g->setCols(3);
    for (int r = 1; r <= 8; ++r)
        t.g->setTextMatrix(r, 2, r == 8 ? QStringLiteral("1") : QStringLiteral("2"));
    t.g->sort(2, true);
    EXPECT_EQ(t.names().join(u' '), QStringLiteral("G3 G1 G11 P G12 m1 G2 G21"));
    // header clicks sort by that column, the second click turns the direction
    flextest::clickCell(*t.g, 0, 1);
    EXPECT_EQ(t.names().join(u' '), QStringLiteral("G1 G11 P G12 m1 G2 G21 G3"));
    flextest::clickCell(*t.g, 0, 1);
    EXPECT_EQ(t.names().join(u' '), QStringLiteral("G3 G2 G21 G1 G11 P G12 m1"));
}

TEST(FlexOutline, HeaderCaptionsMergeInFixedMode)
{
    auto g = flextest::makeGrid({"A", "B", "C", "D"}, 3, 2);
    const char *captions[2][4] = {{"数量", "数量", "备注", "审核\r通过"}, {"件", "箱", "备注", "审核\r通过"}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c)
            g->setTextMatrix(r, c + 1, QString::fromUtf8(captions[r][c]));
    for (int c = 1; c <= 4; ++c)
        g->setMergeCol(c, true);
    g->setMergeRow(0, true);
    g->setMergeRow(1, true);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 4; ++c)
            g->setTextMatrix(r + 1, c, QStringLiteral("same")); // equal data never merges in mode 5
    g->setMergeCells(5);
    struct Case {
        int r, c;
        QRect range; // columns left..right, rows top..bottom
    } cases[] = {
        {0, 1, QRect(QPoint(1, 0), QPoint(2, 0))}, {0, 2, QRect(QPoint(1, 0), QPoint(2, 0))},
        {1, 1, QRect(QPoint(1, 1), QPoint(1, 1))}, {1, 3, QRect(QPoint(3, 0), QPoint(3, 1))},
        {0, 4, QRect(QPoint(4, 0), QPoint(4, 1))}, {2, 2, QRect(QPoint(2, 2), QPoint(2, 2))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c));
        EXPECT_EQ(g->mergedRange(c.r, c.c), c.range);
    }
    // without MergeRow the captions stand apart; without MergeCol they do not merge downwards
    g->setMergeRow(0, false);
    EXPECT_EQ(g->mergedRange(0, 1), QRect(QPoint(1, 0), QPoint(1, 0)));
    g->setMergeCol(3, false);
    EXPECT_EQ(g->mergedRange(0, 3), QRect(QPoint(3, 0), QPoint(3, 0)));
    // a hidden column between equal captions does not split them
    g->setMergeRow(1, true);
    g->setTextMatrix(1, 1, QStringLiteral("X"));
    g->setTextMatrix(1, 3, QStringLiteral("X"));
    g->setColHidden(2, true);
    EXPECT_EQ(g->mergedRange(1, 1), QRect(QPoint(1, 1), QPoint(3, 1)));
    g->setMergeCells(0);
    EXPECT_EQ(g->mergedRange(1, 1), QRect(QPoint(1, 1), QPoint(1, 1)));
}

TEST(FlexOutline, ReportMergeMergesDataOnlyWhereTheLeftColumnIsMerged)
{
    // a grouped report: department, name, amount; a subtotal row closes group A
    auto g = flextest::makeGrid({"Dept", "Name", "Amount"}, 8);
    const char *rows[8][3] = {{"A", "x", "1"},     {"A", "x", "2"},     {"A", "y", "3"},  {"小计：", "", "6"},
                              {"B", "y", "4"},     {"B", "y", "4"},     {"C", "y", "5"},  {"D", "y", "5"}};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 3; ++c)
            g->setTextMatrix(r + 1, c + 1, QString::fromUtf8(rows[r][c]));
    g->setMergeCol(1, true);
    g->setMergeCol(2, true);
    g->setMergeCol(3, true);
    g->setMergeCells(3);
    QApplication::processEvents();
    struct Case {
        int r, c, top, bottom;
    } cases[] = {
        {1, 1, 1, 3}, {3, 1, 1, 3}, // A over three rows
        {1, 2, 1, 2}, {3, 2, 3, 3}, // x within A only
        {4, 1, 4, 4},               // the subtotal row breaks the run
        {5, 2, 5, 6},               // y of B
        {7, 2, 7, 7}, {8, 2, 8, 8}, // y again, but the department differs
        {5, 3, 5, 6},               // equal amounts inside B merge
        {7, 3, 7, 7},               // equal amounts across departments do not
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c));
        EXPECT_EQ(g->mergedRange(c.r, c.c), QRect(QPoint(c.c, c.top), QPoint(c.c, c.bottom)));
    }
    EXPECT_EQ(g->view()->rowSpan(0, 0), 3);
    // an edit re-computes the runs
    g->setTextMatrix(2, 1, QStringLiteral("Z"));
    QApplication::processEvents();
    EXPECT_EQ(g->mergedRange(1, 1), QRect(QPoint(1, 1), QPoint(1, 1)));
    EXPECT_EQ(g->mergedRange(1, 2), QRect(QPoint(2, 1), QPoint(2, 1)));
}
