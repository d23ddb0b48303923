// Current cell, selection, mouse and keys, scrolling, resizing and geometry in twips.
#include "FlexTestUtil.h"

#include <QHeaderView>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace lw::ui;
using flextest::clickCell;
using flextest::EventLog;

namespace {

std::unique_ptr<FlexGrid> shownGrid(int dataRows = 8, QSize size = QSize(640, 300))
{
    auto g = flextest::makeGrid({"Code", "Name", "Amount", "Memo"}, dataRows);
    for (int r = 1; r <= dataRows; ++r) {
        g->setTextMatrix(r, 0, QString::number(r));
        g->setTextMatrix(r, 1, QStringLiteral("C%1").arg(r));
    }
    flextest::showGrid(*g, size);
    return g;
}

QStringList rowColChanges(const EventLog &log) { return log.only({QStringLiteral("AfterRowColChange")}); }

std::vector<int> selection(const FlexGrid &g)
{
    std::vector<int> out;
    for (int i = 0; i < g.selectedRows(); ++i)
        out.push_back(g.selectedRow(i));
    return out;
}

} // namespace

TEST(FlexNavigation, AfterRowColChangeFollowsEveryChangeOfTheCurrentCell)
{
    struct Case {
        const char *name;
        std::function<void(FlexGrid &)> act;
        QStringList changes;
    } cases[] = {
        {"a click", [](FlexGrid &g) { clickCell(g, 3, 2); }, {"AfterRowColChange 1,1>3,2"}},
        {"arrow keys",
         [](FlexGrid &g) {
             QTest::keyClick(g.view(), Qt::Key_Down);
             QTest::keyClick(g.view(), Qt::Key_Right);
         },
         {"AfterRowColChange 1,1>2,1", "AfterRowColChange 2,1>2,2"}},
        {"setting Row by code", [](FlexGrid &g) { g.setRow(5); }, {"AfterRowColChange 1,1>5,1"}},
        {"a header row by code", [](FlexGrid &g) { g.setRow(0); }, {"AfterRowColChange 1,1>0,1"}},
        {"no change, no event", [](FlexGrid &g) { g.setRow(1); g.select(1, 1); }, {}},
        {"insert a row and make it current",
         [](FlexGrid &g) {
             g.addItem(QString(), 2);
             g.setRow(2);
         },
         {"AfterRowColChange 1,1>2,1"}},
        {"a clamp when the rows go", [](FlexGrid &g) { g.setRows(g.fixedRows()); }, {"AfterRowColChange 1,1>-1,1"}},
        {"row moves keep the number silently", [](FlexGrid &g) { g.setRowPosition(1, 5); }, {}},
        {"a click on the row-number column", [](FlexGrid &g) { clickCell(g, 4, 0); }, {"AfterRowColChange 1,1>4,1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = shownGrid();
        g->select(1, 1);
        EventLog log(*g);
        c.act(*g);
        QApplication::processEvents();
        EXPECT_EQ(rowColChanges(log), c.changes);
    }
}

TEST(FlexNavigation, ListBoxSelectionIsInAscendingRowOrder)
{
    auto g = shownGrid(10);
    g->setSelectionMode(int(FlexSelectionMode::ListBox));
    clickCell(*g, 7, 1);
    clickCell(*g, 2, 1, Qt::ControlModifier);
    clickCell(*g, 9, 1, Qt::ControlModifier);
    clickCell(*g, 5, 1, Qt::ControlModifier);
    EXPECT_EQ(selection(*g), (std::vector<int>{2, 5, 7, 9}));
    clickCell(*g, 7, 1, Qt::ControlModifier); // a second Ctrl click unselects
    EXPECT_EQ(selection(*g), (std::vector<int>{2, 5, 9}));
    // removing from the last selected to the first removes exactly those rows
    for (int i = g->selectedRows() - 1; i >= 0; --i)
        g->removeItem(g->selectedRow(i));
    QStringList left;
    for (int r = 1; r < g->rows(); ++r)
        left << g->textMatrix(r, 1);
    EXPECT_EQ(left, (QStringList{"C1", "C3", "C4", "C6", "C7", "C8", "C10"}));
    // Shift extends from the current row
    clickCell(*g, 2, 1);
    clickCell(*g, 4, 1, Qt::ShiftModifier);
    EXPECT_EQ(selection(*g), (std::vector<int>{2, 3, 4}));
}

TEST(FlexNavigation, SelectedRowsFollowRowsInsertedAndRemoved)
{
    // The list of selected rows is kept up to date as rows come and go, with the view shown and with
    // drawing switched off; a header row changes the numbering of all rows.
    struct Case {
        const char *name;
        bool redrawOff;
        std::function<void(FlexGrid &)> act;
        std::vector<int> expected;
    } cases[] = {
        {"insert above every selected row", false, [](FlexGrid &g) { g.addItem(QString(), 1); }, {3, 6, 9}},
        {"insert between", false, [](FlexGrid &g) { g.addItem(QString(), 4); }, {2, 6, 9}},
        {"insert below all", false, [](FlexGrid &g) { g.addItem(QString(), 9); }, {2, 5, 8}},
        {"append", false, [](FlexGrid &g) { g.addItem(QString()); }, {2, 5, 8}},
        {"remove a selected row", false, [](FlexGrid &g) { g.removeItem(5); }, {2, 7}},
        {"remove above", false, [](FlexGrid &g) { g.removeItem(1); }, {1, 4, 7}},
        {"remove below", false, [](FlexGrid &g) { g.removeItem(10); }, {2, 5, 8}},
        {"drawing off: insert and remove", true,
         [](FlexGrid &g) {
             g.addItem(QString(), 1);
             g.removeItem(6);
             g.addItem(QString(), 8);
         },
         {3, 9}},
        {"a header row removed", false, [](FlexGrid &g) { g.removeItem(0); }, {1, 4, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = shownGrid(10);
        g->setSelectionMode(int(FlexSelectionMode::ListBox));
        for (int r : {2, 5, 8})
            g->setIsSelected(r, true);
        ASSERT_EQ(selection(*g), (std::vector<int>{2, 5, 8}));
        {
            FlexRedrawGuard guard(*g);
            if (!c.redrawOff)
                g->setRedraw(true);
            c.act(*g);
            EXPECT_EQ(selection(*g), c.expected);
        }
        EXPECT_EQ(selection(*g), c.expected);
        for (int r = g->fixedRows(); r < g->rows(); ++r) {
            const bool listed = std::find(c.expected.begin(), c.expected.end(), r) != c.expected.end();
            EXPECT_EQ(g->isSelected(r), listed) << "row " << r;
        }
    }
}

TEST(FlexNavigation, FreeSelectionRangesAndTheirRows)
{
    auto g = shownGrid(10);
    clickCell(*g, 6, 2);
    clickCell(*g, 3, 3, Qt::ShiftModifier);
    EXPECT_EQ(g->row(), 6);
    EXPECT_EQ(g->rowSel(), 3);
    EXPECT_EQ(selection(*g), (std::vector<int>{3, 4, 5, 6}));
    // RowSel = Row shrinks the selection to the current row
    g->setRowSel(g->row());
    EXPECT_EQ(selection(*g), (std::vector<int>{6}));
    // select all, as the Select All command does it
    g->select(g->fixedRows(), g->fixedCols(), g->rows() - 1, g->cols() - 1);
    EXPECT_EQ(g->selectedRows(), 10);
    // without AllowSelection a Shift click only moves the cursor
    g->setAllowSelection(false);
    clickCell(*g, 2, 1);
    clickCell(*g, 5, 1, Qt::ShiftModifier);
    EXPECT_EQ(selection(*g), (std::vector<int>{5}));
    // rows can be added one by one, hidden ones too, and the flags move with the rows
    g->setRowHidden(8, true);
    g->setIsSelected(8, true);
    g->setIsSelected(1, true);
    EXPECT_EQ(selection(*g), (std::vector<int>{1, 5, 8}));
    g->setRowPosition(8, 2);
    EXPECT_EQ(selection(*g), (std::vector<int>{1, 2, 6}));
    g->setIsSelected(6, false);
    EXPECT_EQ(selection(*g), (std::vector<int>{1, 2}));
}

TEST(FlexNavigation, MouseDownComesAfterTheGridMovedTheSelection)
{
    auto g = shownGrid();
    g->setSelectionMode(int(FlexSelectionMode::ListBox));
    std::vector<int> seenInMouseDown;
    QObject::connect(g.get(), &FlexGrid::mouseDown, [&](int, int, int, int) {
        if (g->mouseCol() == 0)
            seenInMouseDown = selection(*g);
    });
    clickCell(*g, 3, 0);
    clickCell(*g, 5, 0, Qt::ControlModifier);
    EXPECT_EQ(seenInMouseDown, (std::vector<int>{3, 5}));
}

TEST(FlexNavigation, BeforeMouseDownSeesTheCellAndMayCancel)
{
    auto g = shownGrid();
    g->select(1, 1);
    struct Press {
        int button, shift, x, y, row, col;
    };
    std::vector<Press> presses;
    bool cancel = false;
    QObject::connect(g.get(), &FlexGrid::beforeMouseDown, [&](int b, int s, int x, int y, bool *c) {
        presses.push_back({b, s, x, y, g->mouseRow(), g->mouseCol()});
        *c = cancel;
    });
    struct Case {
        int r, c;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int vbButton, vbShift;
    } cases[] = {
        {2, 2, Qt::LeftButton, Qt::NoModifier, 1, 0},
        {3, 0, Qt::RightButton, Qt::ShiftModifier, 2, 1},
        {0, 3, Qt::LeftButton, Qt::ControlModifier, 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.r) + "," + std::to_string(c.c));
        presses.clear();
        clickCell(*g, c.r, c.c, c.mods, c.button);
        ASSERT_EQ(presses.size(), 1u);
        EXPECT_EQ(presses[0].button, c.vbButton);
        EXPECT_EQ(presses[0].shift, c.vbShift);
        EXPECT_EQ(presses[0].row, c.r);
        EXPECT_EQ(presses[0].col, c.c);
        // the press point, in twips, lies in the cell's rectangle
        const QRect rect = g->cellRect(c.r, c.c);
        EXPECT_GE(presses[0].x, FlexTwips::fromPixelsX(rect.left()));
        EXPECT_LT(presses[0].x, FlexTwips::fromPixelsX(rect.right() + 1));
        EXPECT_GE(presses[0].y, FlexTwips::fromPixelsY(rect.top()));
    }
    // an in-cell button at the right edge: CellLeft + CellWidth - x within the button's width
    g->select(4, 2);
    presses.clear();
    const QRect rect = g->cellRect(4, 2);
    QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {},
                      g->view()->viewport()->mapFrom(g.get(), QPoint(rect.right() - 2, rect.center().y())));
    ASSERT_EQ(presses.size(), 1u);
    const int d = g->cellLeft() + g->cellWidth() - presses[0].x;
    EXPECT_GT(d, 0);
    EXPECT_LT(d, 16 * 15);
    // a cancelled press leaves the cursor
    cancel = true;
    clickCell(*g, 6, 3);
    EXPECT_EQ(g->row(), 4);
}

TEST(FlexNavigation, GeometryIsInTwipsAndMatchesTheView)
{
    auto g = shownGrid(30);
    EXPECT_EQ(FlexTwips::perPixelX(), 15.0);
    EXPECT_EQ(FlexTwips::perPixelY(), 15.0);
    g->setColWidth(2, 1500);
    g->setRowHeight(3, 450);
    QApplication::processEvents();
    for (int r : {1, 3, 5}) {
        for (int c : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            // the view's rectangle leaves out the grid line; a cell of the grid includes it
            const QRect visual =
                g->view()->visualRect(g->view()->model()->index(r - 1, c - 1)).adjusted(0, 0, 1, 1);
            const QRect expected(g->view()->viewport()->mapTo(g.get(), visual.topLeft()), visual.size());
            EXPECT_EQ(g->cellRect(r, c), expected);
            EXPECT_EQ(g->colPos(c), expected.left() * 15);
            EXPECT_EQ(g->rowPos(r), expected.top() * 15);
        }
    }
    EXPECT_EQ(g->cellRect(3, 2).width(), 100);
    EXPECT_EQ(g->cellRect(3, 2).height(), 30);
    EXPECT_EQ(g->colWidth(2), 1500);
    EXPECT_EQ(g->rowHeight(3), 450);
    // header row and row-number column sit left and above the data
    EXPECT_LT(g->cellRect(0, 1).bottom(), g->cellRect(1, 1).top());
    EXPECT_LT(g->cellRect(1, 0).right(), g->cellRect(1, 1).left());
    // hidden columns keep their width
    g->setColHidden(2, true);
    EXPECT_EQ(g->colWidth(2), 1500);
    EXPECT_EQ(g->cellRect(1, 2).width(), 0);
    g->setColHidden(2, false);
    EXPECT_EQ(g->cellRect(1, 2).width(), 100);
    // the width of the row-number column follows column 0
    g->setColWidth(0, 375);
    QApplication::processEvents();
    EXPECT_EQ(g->cellRect(1, 0).width(), 25);
}

TEST(FlexNavigation, ScrollingByCodeAndItsEvents)
{
    auto g = shownGrid(200);
    QStringList scrolls;
    bool refuse = false;
    QObject::connect(g.get(), &FlexGrid::beforeScroll, [&](int oT, int oL, int nT, int nL, bool *cancel) {
        scrolls << QStringLiteral("Before %1,%2>%3,%4").arg(oT).arg(oL).arg(nT).arg(nL);
        *cancel = refuse;
    });
    QObject::connect(g.get(), &FlexGrid::afterScroll, [&](int oT, int oL, int nT, int nL) {
        scrolls << QStringLiteral("After %1,%2>%3,%4").arg(oT).arg(oL).arg(nT).arg(nL);
    });
    EXPECT_EQ(g->topRow(), 1);
    g->setTopRow(50);
    EXPECT_EQ(g->topRow(), 50);
    EXPECT_GT(g->bottomRow(), 50);
    EXPECT_EQ(scrolls, (QStringList{"Before 1,1>50,1", "After 1,1>50,1"}));
    // ShowCell brings a row into view
    g->showCell(150, 1);
    EXPECT_LE(g->topRow(), 150);
    EXPECT_GE(g->bottomRow(), 150);
    // a refused scroll leaves the rows where they were
    const int top = g->topRow();
    refuse = true;
    scrolls.clear();
    g->view()->verticalScrollBar()->setValue(10);
    EXPECT_EQ(g->topRow(), top);
    EXPECT_EQ(scrolls.size(), 1);
    // hidden rows are not counted as visible rows
    refuse = false;
    g->setTopRow(1);
    g->setRowHidden(2, true);
    g->setRowHidden(3, true);
    g->setTopRow(10);
    EXPECT_EQ(g->topRow(), 10);
    // the go-to-position pattern: the row at the bottom becomes the top row
    const int target = g->bottomRow();
    g->setRow(target);
    g->showCell(target, 1);
    g->setTopRow(g->row());
    EXPECT_EQ(g->topRow(), target);
}

TEST(FlexNavigation, UserResizingIsGuardedAndReported)
{
    auto g = shownGrid();
    QStringList events;
    bool refuse = false;
    QObject::connect(g.get(), &FlexGrid::beforeUserResize, [&](int r, int c, bool *cancel) {
        events << QStringLiteral("Before %1,%2").arg(r).arg(c);
        *cancel = refuse;
    });
    QObject::connect(g.get(), &FlexGrid::afterUserResize,
                     [&](int r, int c) { events << QStringLiteral("After %1,%2").arg(r).arg(c); });
    auto *header = static_cast<QHeaderView *>(g->headerWidget());
    const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
    const int y = header->height() / 2;
    const int before = g->colWidth(2);
    auto drag = [&] {
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + 30, y), header->viewport()->mapToGlobal(QPointF(edge + 30, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 30, y));
        QApplication::processEvents();
    };
    refuse = true;
    drag();
    EXPECT_EQ(g->colWidth(2), before);
    EXPECT_EQ(events, QStringList{"Before -1,2"});
    refuse = false;
    events.clear();
    drag();
    EXPECT_EQ(events, (QStringList{"Before -1,2", "After -1,2"}));
    EXPECT_EQ(g->colWidth(2), before + 30 * 15);
}

TEST(FlexNavigation, KeysCarryLegacyCodesAndAHandlerMayTakeThem)
{
    auto g = shownGrid();
    g->select(2, 1);
    EventLog log(*g);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char *down;
    } cases[] = {
        {Qt::Key_Return, Qt::NoModifier, "KeyDown 13,0"},
        {Qt::Key_Delete, Qt::ShiftModifier, "KeyDown 46,1"},
        {Qt::Key_Backspace, Qt::NoModifier, "KeyDown 8,0"},
        {Qt::Key_Insert, Qt::ControlModifier, "KeyDown 45,2"},
        {Qt::Key_Down, Qt::AltModifier, "KeyDown 40,4"},
        {Qt::Key_F4, Qt::NoModifier, "KeyDown 115,0"},
        {Qt::Key_A, Qt::NoModifier, "KeyDown 65,0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.down);
        log.events.clear();
        QTest::keyClick(g->view(), c.key, c.mods);
        // a modifier key raises its own KeyDown first
        ASSERT_FALSE(log.only({QStringLiteral("KeyDown")}).isEmpty());
        EXPECT_EQ(log.only({QStringLiteral("KeyDown")}).last(), QString::fromLatin1(c.down));
        ASSERT_FALSE(log.only({QStringLiteral("KeyUp")}).isEmpty());
        EXPECT_EQ(log.only({QStringLiteral("KeyUp")}).first(), QStringLiteral("KeyUp ") + QString::fromLatin1(c.down).mid(8));
    }
    // a handler that sets the key code to 0 keeps the grid from acting on it
    g->select(2, 1);
    QObject::connect(g.get(), &FlexGrid::keyDown, [](int *code, int) {
        if (*code == 40)
            *code = 0;
    });
    QTest::keyClick(g->view(), Qt::Key_Down);
    EXPECT_EQ(g->row(), 2);
    // arrows skip hidden rows
    g->setRowHidden(3, true);
    g->select(4, 1);
    QTest::keyClick(g->view(), Qt::Key_Up);
    EXPECT_EQ(g->row(), 2);
    g->select(2, 1);
    g->setEditable(1);
    QTest::keyClick(g->view(), Qt::Key_PageDown);
    EXPECT_GT(g->row(), 4);
}

TEST(FlexNavigation, AfterSelChangeReportsTheSelectionCorner)
{
    auto g = shownGrid();
    g->select(1, 1);
    QStringList seen;
    QObject::connect(g.get(), &FlexGrid::afterSelChange, [&](int oR, int oC, int nR, int nC) {
        seen << QStringLiteral("%1,%2>%3,%4").arg(oR).arg(oC).arg(nR).arg(nC);
    });
    clickCell(*g, 3, 2);
    clickCell(*g, 5, 4, Qt::ShiftModifier);
    g->setRowSel(g->row());
    g->select(3, 2);
    g->select(3, 2); // the same as now: nothing to report
    EXPECT_EQ(seen, (QStringList{"1,1>3,2", "3,2>5,4", "5,4>3,4", "3,4>3,2"}));
}

TEST(FlexNavigation, ADoubleClickOpensAnAllowedEditAndIsReported)
{
    auto g = shownGrid();
    g->setEditable(1);
    EventLog log(*g);
    int doubleClicks = 0;
    QObject::connect(g.get(), &FlexGrid::dblClick, [&] { ++doubleClicks; });
    QWidget *w = nullptr;
    const QPoint p = flextest::cellCenter(*g, 2, 2, &w);
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p);
    EXPECT_TRUE(g->isEditing());
    EXPECT_EQ(doubleClicks, 1);
    g->select(3, 2); // leaves the cell: the edit ends
    // a refused edit: the double click is still reported, no editor opens
    log.onBeforeEdit = [](int, int, bool *cancel) { *cancel = true; };
    const QPoint p2 = flextest::cellCenter(*g, 4, 2, &w);
    QTest::mouseClick(w, Qt::LeftButton, {}, p2);
    QTest::mouseDClick(w, Qt::LeftButton, {}, p2);
    EXPECT_FALSE(g->isEditing());
    EXPECT_EQ(doubleClicks, 2);
}

TEST(FlexNavigation, HeaderRowsTakeTheirHeights)
{
    // a layout of two header rows gives each 250 twips; one header row 350
    auto g = flextest::makeGrid({"Code", "Name"}, 3, 2);
    g->setRowHeight(0, 250);
    g->setRowHeight(1, 250);
    flextest::showGrid(*g);
    EXPECT_EQ(g->cellRect(0, 1).height(), 17);
    EXPECT_EQ(g->cellRect(1, 1).top(), g->cellRect(0, 1).bottom() + 1);
    EXPECT_EQ(g->cellRect(2, 1).top(), g->cellRect(1, 1).bottom() + 1);
    EXPECT_EQ(g->rowHeight(0), 250);
    g->setFixedRows(1);
    g->setRowHeight(0, 350);
    QApplication::processEvents();
    EXPECT_EQ(g->cellRect(0, 1).height(), 23);
    EXPECT_EQ(g->cellRect(1, 1).top(), g->cellRect(0, 1).bottom() + 1);
    // the minimum row height is the height of a default data row
    g->setRowHeightMin(600);
    EXPECT_EQ(g->rowHeight(2), 600);
    EXPECT_EQ(g->cellRect(2, 1).height(), 40);
}

TEST(FlexNavigation, AnExceptionFromAHandlerStopsAtTheEventAndIsReported)
{
    auto g = shownGrid();
    g->select(1, 1);
    bool thrown = false;
    QObject::connect(g.get(), &FlexGrid::beforeMouseDown, [&](int, int, int, int, bool *) {
        if (!thrown) {
            thrown = true;
            (void)g->textMatrix(99, 1); // an index error in a handler
        }
    });
    {
        lwtest::AllowQtWarnings expected;
        clickCell(*g, 3, 2);
        EXPECT_TRUE(expected.seen().contains(QStringLiteral("row 99")));
    }
    EXPECT_EQ(g->row(), 1); // the press ended where the handler failed
    clickCell(*g, 3, 2);    // and the grid goes on working
    EXPECT_EQ(g->row(), 3);
}

// A row added at the end of a list with its total row under it is brought wholly into view: not left half
// behind the total row (the list of a record type after its editor saved a new record).
TEST(FlexNavigation, ANewLastRowIsWhollyInViewAboveTheTotalRow)
{
    struct Case {
        const char *name;
        int rowsBefore;
        int colWidth; // wide columns give the total row its horizontal scroll bar
        bool deferredFooter; // the total row is laid out after the row was shown
    } cases[] = {
        {"a long list", 40, 80, false},
        {"a long list with wide columns", 40, 260, false},
        {"totals attached as the row is shown", 40, 260, true},
        {"a list that just fills the view", 12, 80, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto g = flextest::makeGrid({"Code", "Name", "Sum"}, c.rowsBefore);
        auto footer = flextest::makeGrid({"Code", "Name", "Sum"}, 1, 0);
        for (int col = 0; col < g->cols(); ++col) {
            g->setColWidth(col, c.colWidth * 15);
            footer->setColWidth(col, c.colWidth * 15);
        }
        FlexGrid *sum = footer.release();
        if (!c.deferredFooter)
            g->attachFooter(sum);
        flextest::showGrid(*g, QSize(500, 300));
        const int last = g->rows();
        g->setRows(last + 1);
        g->setTextMatrix(last, 1, QStringLiteral("ZC-NEW"));
        if (c.deferredFooter)
            g->attachFooter(sum);
        g->setRow(last);
        g->showCell(last, 1);
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QTableView *view = g->view();
        const QModelIndex index = view->model()->index(view->model()->rowCount() - 1, 0);
        const QRect cell = view->visualRect(index);
        EXPECT_TRUE(cell.top() >= 0 && cell.bottom() < view->viewport()->height())
            << "row at " << cell.top() << ".." << cell.bottom() << ", view " << view->viewport()->height();
    }
}
