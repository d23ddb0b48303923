// Dragging with the mouse: column headers moved by the user, and selected rows dragged out of the grid.
#include "FlexTestUtil.h"

#include <QAbstractScrollArea>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>

#include <gtest/gtest.h>

using namespace lw::ui;
using flextest::clickCell;

namespace {

// Press, move in steps and release, as a hand does (QTest's move carries no buttons on every platform).
void dragMouse(QWidget *w, QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const auto send = [w, mods](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, mods);
        QApplication::sendEvent(w, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i)
        send(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

std::unique_ptr<FlexGrid> sortGrid()
{
    auto g = flextest::makeGrid({"Code", "Name", "Amount"}, 3);
    const char *cells[3][3] = {{"b", "乙", "2"}, {"c", "丙", "3"}, {"a", "甲", "1"}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            g->setTextMatrix(r + 1, c + 1, QString::fromUtf8(cells[r][c]));
    flextest::showGrid(*g);
    return g;
}

QString keys(const FlexGrid &g)
{
    QStringList out;
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        out << g.colKey(c);
    return out.join(u',');
}

QString column(const FlexGrid &g, int c)
{
    QStringList out;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        out << g.textMatrix(r, c);
    return out.join(u',');
}

QPoint headerPoint(FlexGrid &g, int c, QWidget **w) { return flextest::cellCenter(g, 0, c, w); }

} // namespace

TEST(FlexDrag, HeadersAreDraggedToNewPlacesOnlyWhenTheExplorerBarMovesColumns)
{
    struct Case {
        const char *name;
        int mode;
        int from, onto; // the header dragged and the header it is dropped on
        const char *keys;
        const char *codes; // column "Code" afterwards: a drag of a movable header never sorts
        const char *names;
    } cases[] = {
        {"sort and move: to the right", 7, 1, 3, "Name,Amount,Code", "b,c,a", "乙,丙,甲"},
        {"sort and move: to the left", 7, 3, 1, "Amount,Code,Name", "b,c,a", "乙,丙,甲"},
        {"sort and move: onto itself", 7, 2, 2, "Code,Name,Amount", "b,c,a", "乙,丙,甲"},
        {"sort only: the press sorts, nothing moves", 5, 1, 3, "Code,Name,Amount", "a,b,c", "甲,乙,丙"},
        {"off: nothing moves", 0, 1, 3, "Code,Name,Amount", "b,c,a", "乙,丙,甲"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = sortGrid();
        g->setExplorerBar(c.mode);
        QWidget *w = nullptr;
        const QPoint from = headerPoint(*g, c.from, &w);
        const QPoint onto = headerPoint(*g, c.onto, &w);
        dragMouse(w, from, onto + QPoint(c.onto == c.from ? 2 * QApplication::startDragDistance() : 0, 0));
        EXPECT_EQ(keys(*g), QString::fromLatin1(c.keys));
        const int code = g->colIndex(u"Code");
        EXPECT_EQ(column(*g, code), QString::fromLatin1(c.codes));
        EXPECT_EQ(column(*g, g->colIndex(u"Name")), QString::fromUtf8(c.names)); // cells moved with their key
    }
}

TEST(FlexDrag, AHeaderClickStillSortsWhenColumnsCanMoveAndTheSortMarkFollowsAMovedColumn)
{
    auto g = sortGrid();
    g->setExplorerBar(7);
    clickCell(*g, 0, 1); // a click without a drag sorts
    EXPECT_EQ(column(*g, 1), QStringLiteral("a,b,c"));
    QWidget *w = nullptr;
    const QPoint from = headerPoint(*g, 1, &w);
    const QPoint onto = headerPoint(*g, 3, &w);
    dragMouse(w, from, onto);
    ASSERT_EQ(g->colIndex(u"Code"), 3);
    // the column keeps its sort state: clicking it again turns the order
    clickCell(*g, 0, 3);
    EXPECT_EQ(column(*g, 3), QStringLiteral("c,b,a"));
    // a header dragged past the last column lands at the end
    const QPoint nameHeader = headerPoint(*g, 1, &w);
    dragMouse(w, nameHeader, QPoint(w->width() - 2, nameHeader.y()));
    EXPECT_EQ(keys(*g), QStringLiteral("Amount,Code,Name"));
}

TEST(FlexDrag, PressingOnSelectedRowsAndMovingDragsThemOut)
{
    struct Case {
        const char *name;
        int dragMode;
        int pressRow;
        bool refuse;             // the window allows no effect
        const char *started;     // rows handed to startDrag ("" when no drag starts)
        const char *selAfter;    // the selection after the gesture
    } cases[] = {
        {"two selected rows, pressed on one of them", 1, 4, false, "2,4", "2,4"},
        {"the window refuses the drag", 1, 2, true, "2,4", "2,4"},
        {"pressed on a row outside the selection: no drag", 1, 3, false, "", "3"},
        {"dragging switched off: no drag", 0, 4, false, "", "4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = flextest::makeGrid({"ID", "Name"}, 6);
        for (int r = 1; r <= 6; ++r)
            g->setTextMatrix(r, 1, QString::number(100 + r));
        g->setSelectionMode(int(FlexSelectionMode::ListBox));
        g->setOleDragMode(c.dragMode);
        flextest::showGrid(*g);
        clickCell(*g, 2, 2);
        clickCell(*g, 4, 2, Qt::ControlModifier);
        QString started;
        QString mime;
        QObject *dragSource = nullptr;
        QObject::connect(g.get(), &FlexGrid::startDrag, [&](const QList<int> &rows, Qt::DropActions *allowed) {
            QStringList s;
            for (int r : rows)
                s << QString::number(r);
            started = s.join(u',');
            EXPECT_EQ(*allowed, Qt::CopyAction | Qt::MoveAction);
            if (const QDrag *drag = g->findChild<QDrag *>()) {
                mime = QString::fromLatin1(drag->mimeData()->data(QString::fromLatin1(FlexGrid::kRowsMimeType)));
                dragSource = drag->source();
            }
            *allowed = c.refuse ? Qt::IgnoreAction : Qt::MoveAction;
        });
        QWidget *w = nullptr;
        const QPoint p = flextest::cellCenter(*g, c.pressRow, 2, &w);
        dragMouse(w, p, p + QPoint(0, 2 * QApplication::startDragDistance()));
        EXPECT_EQ(started, QString::fromLatin1(c.started));
        if (!started.isEmpty()) {
            EXPECT_EQ(mime, started);
            EXPECT_EQ(dragSource, g.get()); // a drop target tells a grid drag by its source
        }
        QStringList sel;
        for (int i = 0; i < g->selectedRows(); ++i)
            sel << QString::number(g->selectedRow(i));
        EXPECT_EQ(sel.join(u','), QString::fromLatin1(c.selAfter));
        EXPECT_FALSE(g->view()->viewport()->acceptDrops()); // rows are never dropped onto the grid itself
    }
}

TEST(FlexDrag, AClickOnOneOfSeveralSelectedRowsSelectsThatRowAlone)
{
    auto g = flextest::makeGrid({"ID", "Name"}, 6);
    g->setSelectionMode(int(FlexSelectionMode::ListBox));
    g->setOleDragMode(1);
    flextest::showGrid(*g);
    clickCell(*g, 2, 2);
    clickCell(*g, 5, 2, Qt::ControlModifier);
    int drags = 0;
    QObject::connect(g.get(), &FlexGrid::startDrag, [&](const QList<int> &, Qt::DropActions *) { ++drags; });
    clickCell(*g, 5, 2); // pressed and released in place: an ordinary click
    EXPECT_EQ(drags, 0);
    EXPECT_EQ(g->selectedRows(), 1);
    EXPECT_EQ(g->row(), 5);
}

TEST(FlexDrag, AHeaderDraggedByTheUserMovesTheTotalGridsColumnToo)
{
    auto master = flextest::makeGrid({"Code", "Name", "Amount"}, 3);
    auto sum = flextest::makeGrid({"Code", "Name", "Amount"}, 1, 0);
    FlexGrid *footer = sum.release(); // the master owns its footer once attached
    footer->setTextMatrix(0, 3, QStringLiteral("99"));
    master->setExplorerBar(7);
    {
        lwtest::AllowQtWarnings offscreenHints;
        master->attachFooter(footer);
        flextest::showGrid(*master);
        QApplication::processEvents();
    }
    QWidget *w = nullptr;
    const QPoint from = headerPoint(*master, 3, &w);
    const QPoint onto = headerPoint(*master, 1, &w);
    dragMouse(w, from, onto);
    EXPECT_EQ(keys(*master), QStringLiteral("Amount,Code,Name"));
    EXPECT_EQ(keys(*footer), QStringLiteral("Amount,Code,Name"));
    EXPECT_EQ(footer->textMatrix(0, 1), QStringLiteral("99")); // the total stays under its column
}

TEST(FlexDrag, AHeaderSortIsAnnouncedAndMayBeLeftToTheWindow)
{
    struct Case {
        const char *name;
        bool cancel;      // the handler of beforeSort orders the rows itself
        bool blocked;     // the grid's signals are blocked, as while code fills it
        int clicks;
        const char *codes; // column "Code" afterwards
        const char *events;
        int sortCol;       // the column the sort mark is on
    } cases[] = {
        {"the grid sorts", false, false, 1, "a,b,c", "before 1 1;after 1 1", 1},
        {"a second click turns the order", false, false, 2, "c,b,a", "before 1 1;after 1 1;before 1 2;after 1 2", 1},
        {"the window takes it over", true, false, 1, "b,c,a", "before 1 1", -1},
        {"while the grid is filled", false, true, 1, "b,c,a", "", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = sortGrid();
        g->setExplorerBar(1);
        QStringList events;
        QObject::connect(g.get(), &FlexGrid::beforeSort, [&](int col, int order, bool *cancel) {
            events << QStringLiteral("before %1 %2").arg(col).arg(order);
            *cancel = c.cancel;
        });
        QObject::connect(g.get(), &FlexGrid::afterSort,
                         [&](int col, int order) { events << QStringLiteral("after %1 %2").arg(col).arg(order); });
        g->blockSignals(c.blocked);
        for (int i = 0; i < c.clicks; ++i)
            clickCell(*g, 0, 1);
        g->blockSignals(false);
        EXPECT_EQ(column(*g, 1), QString::fromLatin1(c.codes));
        EXPECT_EQ(events.join(u';'), QString::fromLatin1(c.events));
        EXPECT_EQ(g->sortCol(), c.sortCol);
    }
}

TEST(FlexDrag, SortingAnEmptyGridOrAColumnOfPicturesKeepsWhatIsThere)
{
    // No rows: the mark is shown, nothing else happens.
    auto empty = flextest::makeGrid({"Code"}, 0);
    empty->setExplorerBar(1);
    flextest::showGrid(*empty);
    clickCell(*empty, 0, 1);
    EXPECT_EQ(empty->rows(), 1);
    EXPECT_EQ(empty->sortCol(), 1);
    // Pictures have no order: the rows keep theirs, in both directions.
    auto g = sortGrid();
    g->setExplorerBar(1);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    for (int r = 1; r < g->rows(); ++r) {
        g->setTextMatrix(r, 2, QString());
        g->setCell(FlexCellProp::Picture, r, 2, QVariant::fromValue(pixmap));
    }
    for (int i = 0; i < 2; ++i) {
        clickCell(*g, 0, 2);
        EXPECT_EQ(column(*g, 1), QStringLiteral("b,c,a"));
    }
    // The mark alone, for rows ordered elsewhere.
    g->setSortIndicator(3, false);
    EXPECT_EQ(g->sortCol(), 3);
    EXPECT_FALSE(g->sortAscending());
    EXPECT_EQ(column(*g, 1), QStringLiteral("b,c,a"));
    g->setSortIndicator(-1, true);
    EXPECT_EQ(g->sortCol(), -1);
}
