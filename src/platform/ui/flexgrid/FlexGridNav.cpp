// FlexGrid: current cell, selection, mouse, keys, scrolling and geometry.
#include "FlexGrid.h"

#include "FlexEditors.h"
#include "FlexGridView.h"
#include "FlexStore.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace lw::ui {

using detail::FlexRow;
namespace RowFlag = detail::RowFlag;

// --------------------------------------------------------------------------------- current and selection

void FlexGrid::moveCurrent(int r, int c, int rs, int cs, bool fromUser)
{
    Q_UNUSED(fromUser);
    const int oldR = m_row, oldC = m_col, oldRS = m_rowSel, oldCS = m_colSel;
    m_row = r;
    m_col = c;
    m_rowSel = rs;
    m_colSel = cs;
    // Selection flags are set only when both the current row and the selection end are data rows.
    // Otherwise the range (-1, -2) clears every flag, because its loop runs no times. Example:
    // with one fixed row, r=3 and rs=1 flag rows 1 to 3.
    if (r >= m_fixedRows && rs >= m_fixedRows)
        setSelectionRange(std::min(r, rs), std::max(r, rs));
    else
        setSelectionRange(-1, -2);
    repaintCells();
    // afterRowColChange fires only when the current cell itself moves. The cell button is prepared
    // again for the new cell.
    if (oldR != r || oldC != c) {
        emit afterRowColChange(oldR, oldC, r, c);
        prepareCurrentCellButton();
    }
    // afterSelChange fires whenever either corner changed, so it also fires when only the
    // selection end moved.
    if (oldR != m_row || oldC != m_col || oldRS != m_rowSel || oldCS != m_colSel)
        emit afterSelChange(oldRS, oldCS, m_rowSel, m_colSel);
}

// Clears the flags of the rows recorded in m_selCache, then flags rows r1..r2, clipped to the data
// rows, and records them.
void FlexGrid::setSelectionRange(int r1, int r2)
{
    // A stale cache is rebuilt from the flags first, so rows flagged elsewhere (setIsSelected,
    // Ctrl-clicks) are cleared too. Without this, those flags would stay set.
    if (m_selDirty)
        selectedRows(); // rebuild the list of flagged rows
    for (int r : m_selCache)
        if (r < rows())
            m_store->row(r)->set(RowFlag::Selected, false);
    m_selCache.clear();
    // Starting at max(r1, m_fixedRows) keeps fixed rows unflagged. An empty or inverted range
    // flags nothing.
    for (int r = std::max(r1, m_fixedRows); r <= r2 && r < rows(); ++r) {
        m_store->row(r)->set(RowFlag::Selected, true);
        m_selCache.push_back(r);
    }
    // The cache now matches the flags exactly, so selectedRows can use it without a scan.
    m_selDirty = false;
}

void FlexGrid::repaintCells()
{
    // Before the view exists there is nothing to repaint.
    if (!m_view)
        return;
    m_view->viewport()->update();
    m_rowHeader->viewport()->update();
}

// The row flag decides first. In ByRow and ListBox modes a flagged row is selected across every
// column.
bool FlexGrid::cellSelected(int r, int c) const
{
    const FlexRow *row = m_store->row(r);
    if (!row->has(RowFlag::Selected))
        return false;
    if (m_selectionMode != int(FlexSelectionMode::Free))
        return true;
    const int lo = std::min(m_row, m_rowSel), hi = std::max(m_row, m_rowSel);
    if (r < lo || r > hi)
        return true; // flagged one by one: the whole row
    if (m_row == m_rowSel && m_col == m_colSel)
        return false; // a single cell is shown by the focus frame only
    // Inside the rectangle's rows, only the columns between the two corners count. Example:
    // m_col=4 and m_colSel=2 select columns 2 to 4.
    return c >= std::min(m_col, m_colSel) && c <= std::max(m_col, m_colSel);
}

void FlexGrid::setRow(int r)
{
    // -1 passes without a check and leaves the grid with no current row.
    if (r != -1)
        checkRow(r);
    // Any open edit is ended before the cursor leaves its cell.
    finishEditIfAny();
    // a row without a column lands on the first data column
    const int c = m_col < 0 && r >= 0 && cols() > m_fixedCols ? m_fixedCols : m_col;
    // The selection collapses onto the new current cell.
    moveCurrent(r, c, r, c, false);
}

void FlexGrid::setCol(int c)
{
    if (c != -1)
        checkCol(c);
    finishEditIfAny();
    // The row stays and the selection collapses onto the new column.
    moveCurrent(m_row, c, m_row, c, false);
}

void FlexGrid::setRowSel(int r)
{
    if (r != -1)
        checkRow(r);
    finishEditIfAny();
    // Only the selection end moves; the current cell keeps its place.
    moveCurrent(m_row, m_col, r, m_colSel, false);
}

void FlexGrid::setColSel(int c)
{
    if (c != -1)
        checkCol(c);
    finishEditIfAny();
    moveCurrent(m_row, m_col, m_rowSel, c, false);
}

void FlexGrid::select(int r1, int c1, int r2, int c2)
{
    // A negative second corner selects the single cell: select(3, 2) becomes (3, 2, 3, 2).
    if (r2 < 0)
        r2 = r1;
    if (c2 < 0)
        c2 = c1;
    // Both corners are checked before anything changes, so a bad corner leaves the selection as it
    // was.
    checkCell(r1, c1);
    checkCell(r2, c2);
    finishEditIfAny();
    moveCurrent(r1, c1, r2, c2, false);
}

void FlexGrid::setSelectionMode(int mode)
{
    // Any value other than ByRow or ListBox is stored as 0.
    m_selectionMode = mode == int(FlexSelectionMode::ByRow) || mode == int(FlexSelectionMode::ListBox) ? mode : 0;
    repaintCells();
}

int FlexGrid::selectedRows() const
{
    // The cache is rebuilt lazily from the row flags after invalidateSelection marks it dirty. It
    // is mutable, so this const method can refill it.
    if (m_selDirty) {
        m_selCache.clear();
        // The scan runs upward from the first data row, so selectedRow(0) is always the topmost
        // selected row.
        for (int r = m_fixedRows; r < rows(); ++r)
            if (m_store->row(r)->has(RowFlag::Selected))
                m_selCache.push_back(r);
        m_selDirty = false;
    }
    return int(m_selCache.size());
}

int FlexGrid::selectedRow(int i) const
{
    const int n = selectedRows();
    // With nothing selected, n is 0, so any i throws and the message shows the range 0..-1.
    if (i < 0 || i >= n)
        throw FlexIndexError("FlexGrid: selected row " + std::to_string(i) + " outside 0.." + std::to_string(n - 1));
    return m_selCache[std::size_t(i)];
}

bool FlexGrid::isSelected(int r) const
{
    checkRow(r);
    return m_store->row(r)->has(RowFlag::Selected);
}

void FlexGrid::setIsSelected(int r, bool selected)
{
    checkRow(r);
    // Fixed rows are never flagged. After the range check, a fixed row is ignored without an
    // error.
    if (r < m_fixedRows)
        return;
    m_store->row(r)->set(RowFlag::Selected, selected);
    // The cache is marked stale rather than edited in place.
    invalidateSelection();
    repaintCells();
}

// Steps by step until it finds a row that is neither hidden nor hidden by a collapsed outline.
// Example: with rows 2 and 3 hidden, nextVisibleRow(1, 1) returns 4.
int FlexGrid::nextVisibleRow(int r, int step) const
{
    syncView(); // collapsed nodes hide their rows
    int x = r;
    while (true) {
        x += step;
        // Running off the data rows returns the starting row, so keys at an edge leave the cursor
        // where it is.
        if (x < m_fixedRows || x >= rows())
            return r;
        if (!(m_store->row(x)->flags & (RowFlag::Hidden | RowFlag::OutlineHidden)))
            return x;
    }
}

// The same walk over columns, skipping hidden ones. If it runs off the data columns, it returns c.
int FlexGrid::nextVisibleCol(int c, int step) const
{
    int x = c;
    while (true) {
        x += step;
        if (x < m_fixedCols || x >= cols())
            return c;
        if (!m_store->column(x).hidden)
            return x;
    }
}

// ---------------------------------------------------------------------------------------------- scrolling

void FlexGrid::showCell(int r, int c)
{
    checkCell(r, c);
    syncView();
    // A fixed cell in both directions has nothing to scroll to.
    if (r < m_fixedRows && c < m_fixedCols)
        return;
    if (m_model->rowCount() == 0 || m_model->columnCount() == 0)
        return;
    // For a fixed row or column, the view's current first row or column is used, so the scroll
    // only moves along the other axis.
    int mr = r < m_fixedRows ? std::max(0, m_view->rowAt(0)) : viewRowOf(r);
    if (mr < 0)
        return; // a hidden row cannot be shown
    const int mc = c < m_fixedCols ? std::max(0, m_view->columnAt(0)) : modelCol(c);
    // Guards a column index that the model does not have.
    if (mc >= m_model->columnCount())
        return;
    m_view->scrollTo(m_model->index(mr, mc), QAbstractItemView::EnsureVisible);
    // A total row attached or a scroll bar shown in the same turn of events narrows the view only once the
    // layout runs: the cell is brought into view once more then, not left half behind the total row.
    QTimer::singleShot(0, m_view, [view = m_view, index = QPersistentModelIndex(m_model->index(mr, mc))] {
        if (index.isValid())
            view->scrollTo(index, QAbstractItemView::EnsureVisible);
    });
}

int FlexGrid::topRow() const
{
    syncView();
    const int mr = m_view->rowAt(0);
    // An empty view, where rowAt gives -1, reports the first data row.
    return mr < 0 ? m_fixedRows : gridRowOf(mr);
}

void FlexGrid::setTopRow(int r)
{
    checkRow(r);
    syncView();
    // item scrolling counts the view's rows: the first shown row at or after r
    int mr = 0;
    // With m_rowsIdentity, view rows are grid rows offset by the fixed rows. Otherwise
    // m_viewToGrid is searched, and the search needs that list in ascending order. Example:
    // {1,2,5,6} with r=4 gives view row 2, which is grid row 5.
    if (m_rowsIdentity)
        mr = std::max(0, r - m_fixedRows);
    else
        mr = int(std::lower_bound(m_viewToGrid.begin(), m_viewToGrid.end(), r) - m_viewToGrid.begin());
    // A row past the last shown one leaves the scroll position as it was.
    if (mr >= m_model->rowCount())
        return;
    m_view->verticalScrollBar()->setValue(mr);
}

int FlexGrid::leftCol() const
{
    syncView();
    const int mc = m_view->columnAt(0);
    // View columns map to grid columns by the fixed-column offset.
    return mc < 0 ? m_fixedCols : mc + m_fixedCols;
}

void FlexGrid::setLeftCol(int c)
{
    checkCol(c);
    syncView();
    // The horizontal scroll bar counts shown columns, so only non-hidden columns before c are
    // counted. Example: one fixed column, c=5 and column 2 hidden give 3.
    const int mc = std::max(0, modelCol(c));
    int visibleBefore = 0;
    for (int x = m_fixedCols; x < m_fixedCols + mc && x < cols(); ++x)
        if (!m_store->column(x).hidden)
            ++visibleBefore;
    m_view->horizontalScrollBar()->setValue(visibleBefore);
}

// Takes the row under the viewport's last pixel line, which may be only partly visible.
int FlexGrid::bottomRow() const
{
    syncView();
    const int h = m_view->viewport()->height();
    const int mr = m_view->rowAt(std::max(0, h - 1));
    if (mr < 0) {
        // fewer rows than the view holds: the last shown row
        const int n = m_model->rowCount();
        // Short grids report their last shown row. An empty grid reports the first data row.
        return n > 0 ? gridRowOf(n - 1) : m_fixedRows;
    }
    return gridRowOf(mr);
}

int FlexGrid::rightCol() const
{
    syncView();
    const int w = m_view->viewport()->width();
    // The column under the viewport's last pixel column. If there is none, the last non-hidden
    // column is reported.
    int mc = m_view->columnAt(std::max(0, w - 1));
    if (mc < 0) {
        for (int c = cols() - 1; c >= m_fixedCols; --c)
            if (!m_store->column(c).hidden)
                return c;
        return m_fixedCols;
    }
    return mc + m_fixedCols;
}

bool FlexGrid::onScroll(int dx, int dy)
{
    Q_UNUSED(dx);
    Q_UNUSED(dy);
    // The editor follows the cell before any veto check, so it also lines up with a scroll that is
    // undone.
    positionEditor();
    // Scroll reports caused by the restoring setValue calls below stop here, without another
    // beforeScroll.
    if (m_inScrollEvent)
        return true;
    const int newTop = topRow();
    const int newLeft = leftCol();
    // -1 means no scroll was recorded yet, which counts as sitting at the first data row and
    // column.
    const int oldTop = m_lastTop < 0 ? m_fixedRows : m_lastTop;
    const int oldLeft = m_lastLeft < 0 ? m_fixedCols : m_lastLeft;
    const int v = m_view->verticalScrollBar()->value();
    const int h = m_view->horizontalScrollBar()->value();
    // Pixel moves that keep the same top row and left column only update the stored bar values and
    // emit nothing.
    if (oldTop == newTop && oldLeft == newLeft) {
        m_lastV = v;
        m_lastH = h;
        return true;
    }
    bool cancel = false;
    emit beforeScroll(oldTop, oldLeft, newTop, newLeft, &cancel);
    // A veto puts both bars back to the values stored after the last accepted scroll.
    if (cancel) {
        m_inScrollEvent = true;
        m_view->verticalScrollBar()->setValue(m_lastV);
        m_view->horizontalScrollBar()->setValue(m_lastH);
        m_inScrollEvent = false;
        positionEditor();
        return false;
    }
    m_lastTop = newTop;
    m_lastLeft = newLeft;
    m_lastV = v;
    m_lastH = h;
    emit afterScroll(oldTop, oldLeft, newTop, newLeft);
    return true;
}

void FlexGrid::onSectionResized(int logical, int oldSize, int newSize)
{
    Q_UNUSED(oldSize);
    // Resizes the grid makes itself while resyncing are not written back into the store.
    if (m_resyncing)
        return;
    const int c = logical + m_fixedCols;
    if (c >= cols())
        return;
    // a width the user dragged (or Qt changed): the store keeps it in twips
    if (newSize > 0)
        m_store->column(c).widthTwips = FlexTwips::fromPixelsX(newSize);
    m_headerDirty = true;
    positionEditor();
    // The total grid's widths are resynced in the batched flush only when a footer is attached.
    m_footerSyncQueued = m_footer != nullptr;
    scheduleFlush();
}

// ------------------------------------------------------------------------------------------------ geometry

QPoint FlexGrid::toGrid(const QWidget *from, const QPoint &p) const { return from->mapTo(this, p); }

// Checks the data viewport, then the column header, the row header and the corner, in that order.
// Each miss gives -1 in that position.
QPair<int, int> FlexGrid::hitTest(const QPoint &g) const
{
    syncView();
    const QWidget *vp = m_view->viewport();
    QPoint p = vp->mapFrom(this, g);
    if (vp->rect().contains(p)) {
        const int mr = m_view->rowAt(p.y());
        const int mc = m_view->columnAt(p.x());
        return {gridRowOf(mr), mc < 0 ? -1 : mc + m_fixedCols};
    }
    // Stacks the fixed rows' heights from the top of the header. A y below them gives -1.
    auto headerRowAt = [this](int y) {
        int top = 0;
        for (int r = 0; r < m_fixedRows; ++r) {
            const int h = rowHeightPx(r);
            if (y >= top && y < top + h)
                return r;
            top += h;
        }
        return -1;
    };
    p = m_header->mapFrom(this, g);
    if (m_header->isVisible() && m_header->rect().contains(p)) {
        const int mc = m_header->logicalIndexAt(p.x());
        return {headerRowAt(p.y()), mc < 0 ? -1 : mc + m_fixedCols};
    }
    p = m_rowHeader->mapFrom(this, g);
    if (m_rowHeader->isVisible() && m_rowHeader->rect().contains(p)) {
        const int mr = m_rowHeader->logicalIndexAt(p.y());
        // Any point in the row header reports column 0.
        return {gridRowOf(mr), 0};
    }
    p = m_corner->mapFrom(this, g);
    if (m_corner->isVisible() && m_corner->rect().contains(p))
        return {headerRowAt(p.y()), 0};
    return {-1, -1};
}

QPair<int, int> FlexGrid::columnSpanPx(int c) const
{
    // Every fixed column shares the row header's span, which has width 0 while the row header is
    // hidden.
    if (c < m_fixedCols)
        return {m_rowHeader->mapTo(this, QPoint(0, 0)).x(), m_rowHeader->isVisible() ? m_rowHeader->width() : 0};
    const int mc = modelCol(c);
    // The section's viewport position is negative when the column is scrolled out to the left.
    const int x = m_view->viewport()->mapTo(this, QPoint(0, 0)).x() + m_header->sectionViewportPosition(mc);
    return {x, m_header->isSectionHidden(mc) ? 0 : m_header->sectionSize(mc)};
}

QPair<int, int> FlexGrid::rowSpanPx(int r) const
{
    // Fixed rows are stacked from the top of the column header.
    if (r < m_fixedRows) {
        int top = m_header->mapTo(this, QPoint(0, 0)).y();
        for (int k = 0; k < r; ++k)
            top += rowHeightPx(k);
        return {top, rowHeightPx(r)};
    }
    const int vpTop = m_view->viewport()->mapTo(this, QPoint(0, 0)).y();
    const int mr = viewRowOf(r);
    if (mr >= 0)
        return {vpTop + m_rowHeader->sectionViewportPosition(mr), m_rowHeader->sectionSize(mr)};
    // a hidden row: no height, where the next shown row begins
    const int next = m_rowsIdentity ? r - m_fixedRows
                                    : int(std::lower_bound(m_viewToGrid.begin(), m_viewToGrid.end(), r)
                                          - m_viewToGrid.begin());
    const int n = m_model->rowCount();
    if (next < n)
        return {vpTop + m_rowHeader->sectionViewportPosition(next), 0};
    return {vpTop + (n > 0 ? m_rowHeader->sectionViewportPosition(n - 1) + m_rowHeader->sectionSize(n - 1) : 0), 0};
}

QRect FlexGrid::cellRect(int r, int c) const
{
    checkCell(r, c);
    syncView();
    // cellRect is in grid-widget pixels; colPos, rowPos and the cell* getters convert it to twips.
    const auto [x, w] = columnSpanPx(c);
    const auto [y, h] = rowSpanPx(r);
    return QRect(x, y, w, h);
}

int FlexGrid::colPos(int c) const
{
    checkCol(c);
    syncView();
    return FlexTwips::fromPixelsX(columnSpanPx(c).first);
}

int FlexGrid::rowPos(int r) const
{
    checkRow(r);
    syncView();
    return FlexTwips::fromPixelsY(rowSpanPx(r).first);
}

// These four recompute the rectangle of the current cell on every call, and checkCell validates
// m_row and m_col.
int FlexGrid::cellLeft() const { return FlexTwips::fromPixelsX(cellRect(m_row, m_col).x()); }
int FlexGrid::cellTop() const { return FlexTwips::fromPixelsY(cellRect(m_row, m_col).y()); }
int FlexGrid::cellWidth() const { return FlexTwips::fromPixelsX(cellRect(m_row, m_col).width()); }
int FlexGrid::cellHeight() const { return FlexTwips::fromPixelsY(cellRect(m_row, m_col).height()); }

// ---------------------------------------------------------------------------------------------- the mouse

int FlexGrid::vbShift(Qt::KeyboardModifiers m)
{
    // A bit mask: Shift is 1, Ctrl is 2 and Alt is 4. Example: Ctrl+Shift gives 3.
    int s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}

namespace {
// Left is 1, right is 2 and middle is 4. Every other button is 0, which onMousePress treats as not
// a cell click.
int flexNavButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
} // namespace

bool FlexGrid::onMousePress(QWidget *source, QMouseEvent *e)
{
    // The position is mapped into the grid, so hit testing and the twips values do not depend on
    // which child widget received the press.
    const QPoint g = toGrid(source, e->position().toPoint());
    const auto [r, c] = hitTest(g);
    m_mouseRow = r;
    m_mouseCol = c;
    const int button = flexNavButton(e->button());
    const int shift = vbShift(e->modifiers());
    const int xt = FlexTwips::fromPixelsX(g.x());
    const int yt = FlexTwips::fromPixelsY(g.y());
    bool cancel = false;
    emit beforeMouseDown(button, shift, xt, yt, &cancel);
    // A vetoed press does nothing further, not even a focus change.
    if (cancel)
        return true;
    if (isEditing()) {
        if (!commitEdit())
            return true; // refused: the editor keeps the focus
    }
    m_view->setFocus(Qt::MouseFocusReason);
    // Presses outside any cell, or with other buttons, are only reported.
    if (r < 0 || c < 0 || button != 1) {
        emit mouseDown(button, shift, xt, yt);
        return true;
    }
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shiftKey = e->modifiers() & Qt::ShiftModifier;
    // Drag state left from an earlier press is reset here.
    m_pressPos = g;
    m_rowDragPending = false;
    m_deferredRow = m_deferredCol = -1;
    m_colDragCol = -1;
    m_colDragging = false;
    if (r < m_fixedRows) {
        // Bit value 2 of m_explorerBar defers the header click to the release, so that a drag can
        // move the column instead.
        if ((m_explorerBar & 2) && c >= m_fixedCols) {
            // the header may be dragged: a click sorts only when it is released without a drag
            m_colDragCol = c;
        } else {
            onHeaderClick(r, c, e->modifiers());
        }
        emit mouseDown(button, shift, xt, yt);
        return true;
    }
    // Recorded before moveCurrent changes m_row and m_col.
    const bool wasCurrent = r == m_row && c == m_col;
    const bool listBox = m_selectionMode == int(FlexSelectionMode::ListBox);
    const bool rowHeader = c < m_fixedCols;
    // the number column keeps its own meaning (marks, whole-row picks): drags start from data cells
    if (m_oleDragMode != 0 && !rowHeader && !ctrl && !shiftKey && m_store->row(r)->has(RowFlag::Selected)
        && !isCheckCell(r, c)) {
        m_rowDragPending = true;
        // Moving the cursor now would collapse a multi-row selection that the drag needs, so the
        // click is replayed on release.
        if (selectedRows() > 1) {
            // keep the selection for the drag; a release without a drag is an ordinary click
            m_deferredRow = r;
            m_deferredCol = c;
            emit mouseDown(button, shift, xt, yt);
            return true;
        }
    }
    // the row-number column picks whole rows: the cursor keeps its column
    const int targetCol = rowHeader ? (m_col >= m_fixedCols ? m_col : std::min(m_fixedCols, cols() - 1)) : c;
    if (!rowHeader) {
        // outline button
        const FlexRow *row = m_store->row(r);
        if (c == m_outlineCol && m_outlineBar != 0 && row->has(RowFlag::Node)) {
            const QRect cr = cellRect(r, c);
            // The outline box hit zone runs from boxLeft-2 to boxLeft+11. Example: a level-2 node
            // with the cell's left at 100 gives boxLeft=134, so 132..145 hits.
            const int boxLeft = cr.left() + 2 + 16 * std::max(0, int(row->level));
            if (g.x() >= boxLeft - 2 && g.x() <= boxLeft + 11)
                toggleCollapse(r);
        }
    }
    if (listBox && ctrl) {
        // toggles the row, the others stay
        std::vector<int> keep;
        for (int i = 0; i < selectedRows(); ++i)
            keep.push_back(selectedRow(i));
        const bool was = m_store->row(r)->has(RowFlag::Selected);
        moveCurrent(r, targetCol, r, targetCol, true);
        for (int k : keep)
            if (k != r && k < rows())
                m_store->row(k)->set(RowFlag::Selected, true);
        // The clicked row flips relative to its state before the click.
        m_store->row(r)->set(RowFlag::Selected, !was);
        invalidateSelection();
        repaintCells();
    } else if (shiftKey && (m_allowSelection || listBox) && m_row >= m_fixedRows) {
        // Shift extends from the existing current cell. From the row header, it extends to the
        // last column.
        moveCurrent(m_row, m_col, r, rowHeader ? cols() - 1 : c, true);
    } else if (rowHeader && m_allowBigSelection && !listBox && cols() > m_fixedCols) {
        // With big selection allowed, a row-header click selects the whole data row.
        moveCurrent(r, m_fixedCols, r, cols() - 1, true);
    } else {
        moveCurrent(r, targetCol, r, targetCol, true);
        // Drag-selecting is armed only for plain clicks on data cells that are not waiting to
        // start a row drag.
        m_dragSelecting = m_allowSelection && !listBox && !rowHeader && !m_rowDragPending;
        m_dragAnchorRow = r;
        m_dragAnchorCol = c;
    }
    if (rowHeader) {
        emit mouseDown(button, shift, xt, yt);
        return true;
    }
    // a click on the button of the current cell, or on a check box
    if (wasCurrent && m_edit->currentButton != detail::EditorKind::None) {
        const QRect cr = cellRect(r, c);
        const int bw = std::min(cr.height(), 18);
        if (g.x() >= cr.right() - bw)
            buttonClicked(r, c);
    } else if (isCheckCell(r, c) && !ctrl && !shiftKey) {
        toggleCheck(r, c);
    }
    emit mouseDown(button, shift, xt, yt);
    return true;
}

void FlexGrid::onMouseMove(QWidget *source, QMouseEvent *e)
{
    // Only moves made with the left button held are handled.
    if (!(e->buttons() & Qt::LeftButton))
        return;
    const QPoint g = toGrid(source, e->position().toPoint());
    // A header drag only changes the cursor once the threshold is passed. The column moves on
    // release.
    if (m_colDragCol >= 0) {
        if (!m_colDragging && dragDistanceReached(g)) {
            m_colDragging = true;
            m_header->setCursor(Qt::SizeHorCursor);
        }
        return;
    }
    if (m_rowDragPending) {
        // Once the threshold is passed, the deferred click is dropped and the row drag runs
        // instead.
        if (dragDistanceReached(g)) {
            m_rowDragPending = false;
            m_deferredRow = m_deferredCol = -1;
            runRowDrag();
        }
        return;
    }
    if (!m_dragSelecting)
        return;
    const auto [r, c] = hitTest(g);
    // Dragging over fixed rows or columns leaves the selection as it is.
    if (r < m_fixedRows || c < m_fixedCols)
        return;
    // moveCurrent runs only when the end cell changes, so selection events are not repeated for
    // every pixel.
    if (r != m_rowSel || c != m_colSel)
        moveCurrent(m_row, m_col, r, c, true);
}

void FlexGrid::onMouseRelease(QWidget *source, QMouseEvent *e)
{
    m_dragSelecting = false;
    m_rowDragPending = false;
    // No drag happened, so the deferred click takes effect now. Bounds are checked again because
    // rows or columns may have changed since the press.
    if (m_deferredRow >= 0) {
        const int r = m_deferredRow, c = m_deferredCol;
        m_deferredRow = m_deferredCol = -1;
        if (r < rows() && c < cols()) {
            const int targetCol =
                c < m_fixedCols ? (m_col >= m_fixedCols ? m_col : std::min(m_fixedCols, cols() - 1)) : c;
            moveCurrent(r, targetCol, r, targetCol, true);
        }
    }
    if (m_colDragCol >= 0) {
        const int c = m_colDragCol;
        const bool dragged = m_colDragging;
        m_colDragCol = -1;
        m_colDragging = false;
        m_header->unsetCursor();
        if (c >= cols())
            return;
        // A release without a drag acts as a header click on row 0.
        if (!dragged) {
            onHeaderClick(0, c, e->modifiers());
            return;
        }
        const int target = headerColumnAt(toGrid(source, e->position().toPoint()));
        // Dropping on the fixed area or on the column itself does nothing.
        if (target < m_fixedCols || target == c)
            return;
        // the user's move reaches the total grid too (code that lays out both moves each itself)
        FlexGrid *footer = m_footer;
        // The footer follows only when it has both positions and its column c has the same key,
        // ignoring case.
        const bool moveFooter = footer && c < footer->cols() && target < footer->cols()
                                && footer->m_store->column(c).key.compare(m_store->column(c).key,
                                                                          Qt::CaseInsensitive) == 0;
        setColPosition(c, target);
        if (moveFooter)
            footer->setColPosition(c, target);
    }
}

bool FlexGrid::dragDistanceReached(const QPoint &gridPos) const
{
    // The Manhattan distance from the press is compared with the platform's start-drag distance.
    return (gridPos - m_pressPos).manhattanLength() >= QApplication::startDragDistance();
}

int FlexGrid::headerColumnAt(const QPoint &gridPos) const
{
    syncView();
    const int x = m_header->mapFrom(this, gridPos).x();
    const int logical = m_header->logicalIndexAt(x);
    // A logical header index is converted to a grid column by the fixed-column offset.
    if (logical >= 0)
        return logical + m_fixedCols;
    if (x < 0 || m_header->count() == 0)
        return m_fixedCols; // over the number column: the first data column
    // past the last column: the last column shown
    for (int c = cols() - 1; c >= m_fixedCols; --c)
        if (!m_store->column(c).hidden)
            return c;
    // All data columns are hidden.
    return -1;
}

void FlexGrid::onDoubleClick(QWidget *source, QMouseEvent *e)
{
    const auto [r, c] = hitTest(toGrid(source, e->position().toPoint()));
    m_mouseRow = r;
    m_mouseCol = c;
    // The editor opens only on a double-click of the current, editable data cell that is not a
    // check box. dblClick is emitted in every case.
    if (e->button() == Qt::LeftButton && r >= m_fixedRows && c >= m_fixedCols && r == m_row && c == m_col
        && !isEditing() && !isCheckCell(r, c) && canEdit(r, c)) {
        openEditor(r, c, nullptr, false);
    }
    emit dblClick();
}

void FlexGrid::onHeaderClick(int r, int c, Qt::KeyboardModifiers mods)
{
    Q_UNUSED(r);
    if (c < m_fixedCols)
        return;
    // Bit value 1 of m_explorerBar makes header clicks sort. The same column again flips the
    // order; a new column starts ascending. The order is 1 for ascending and 2 for descending.
    if (m_explorerBar & 1) {
        if (signalsBlocked())
            return; // the grid is being filled: no order the filling code does not know of
        const bool ascending = m_sortCol == c ? !m_sortAscending : true;
        const int order = ascending ? 1 : 2;
        bool cancel = false;
        emit beforeSort(c, order, &cancel);
        // The handler may veto the sort, or may have removed columns meanwhile.
        if (cancel || c >= cols())
            return;
        sort(c, ascending);
        emit afterSort(c, order);
        return;
    }
    // Otherwise the click selects the column over all data rows. With Shift it spans from the
    // current column to c.
    if (m_allowBigSelection && rows() > m_fixedRows) {
        if ((mods & Qt::ShiftModifier) && m_col >= m_fixedCols)
            moveCurrent(m_fixedRows, m_col, rows() - 1, c, true);
        else
            moveCurrent(m_fixedRows, c, rows() - 1, c, true);
    }
}

// ------------------------------------------------------------------------------------------------- keys

int FlexGrid::vbKeyCode(const QKeyEvent *e)
{
    // Letters keep Qt's values 65..90. Digits keep 48..57, or become 96..105 on the keypad. F1
    // maps to 112 onward. Unmapped keys give 0.
    const int k = e->key();
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k; // 65..90
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (e->modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace:
        return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 13;
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    case Qt::Key_Escape:
        return 27;
    case Qt::Key_Space:
        return 32;
    case Qt::Key_PageUp:
        return 33;
    case Qt::Key_PageDown:
        return 34;
    case Qt::Key_End:
        return 35;
    case Qt::Key_Home:
        return 36;
    case Qt::Key_Left:
        return 37;
    case Qt::Key_Up:
        return 38;
    case Qt::Key_Right:
        return 39;
    case Qt::Key_Down:
        return 40;
    case Qt::Key_Insert:
        return 45;
    case Qt::Key_Delete:
        return 46;
    case Qt::Key_Asterisk:
        return 106;
    case Qt::Key_Plus:
        return 107;
    case Qt::Key_Minus:
        return (e->modifiers() & Qt::KeypadModifier) ? 109 : 189;
    case Qt::Key_Period:
        return (e->modifiers() & Qt::KeypadModifier) ? 110 : 190;
    case Qt::Key_Slash:
        return (e->modifiers() & Qt::KeypadModifier) ? 111 : 191;
    case Qt::Key_Comma:
        return 188;
    case Qt::Key_Semicolon:
        return 186;
    case Qt::Key_Equal:
        return 187;
    default:
        return 0;
    }
}

void FlexGrid::onKeyPress(QKeyEvent *e)
{
    const int keyCode = vbKeyCode(e);
    int code = keyCode;
    const int shift = vbShift(e->modifiers());
    // Handlers get the code by pointer so that they can clear it.
    emit keyDown(&code, shift);
    // A handler takes a key by clearing its code. Keys without a code of their own (quotes, %, _, [, (, #,
    // characters of other scripts) have nothing to clear, so they still open the editor with their text.
    if (keyCode != 0 && code == 0)
        return;
    const bool shiftKey = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    // Shift extends only when selection is allowed. Navigation then starts from the selection end
    // instead of the current cell.
    const bool extend = shiftKey && m_allowSelection;
    int r = extend ? m_rowSel : m_row;
    int c = extend ? m_colSel : m_col;
    const bool hasData = rows() > m_fixedRows && cols() > m_fixedCols;
    // Clamps the target into the data area, ends any edit, moves or extends, then scrolls the
    // target into view. It does nothing on a grid with no data cells.
    auto go = [&](int nr, int nc) {
        if (!hasData)
            return;
        nr = std::clamp(nr, m_fixedRows, rows() - 1);
        nc = std::clamp(nc, m_fixedCols, cols() - 1);
        finishEditIfAny();
        if (extend && m_row >= m_fixedRows)
            moveCurrent(m_row, m_col, nr, nc, true);
        else
            moveCurrent(nr, nc, nr, nc, true);
        showCell(nr, nc);
    };
    // With no current row, r sits just above the data, so Down lands on the first visible data
    // row.
    if (r < m_fixedRows)
        r = m_fixedRows - 1;
    if (c < m_fixedCols)
        c = m_fixedCols;
    switch (e->key()) {
    case Qt::Key_Up:
        // Up from above the data goes to the first data row, which clamping keeps even if that row
        // is hidden.
        go(r < m_fixedRows ? m_fixedRows : nextVisibleRow(r, -1), c);
        return;
    case Qt::Key_Down:
        go(r < m_fixedRows ? nextVisibleRow(m_fixedRows - 1, 1) : nextVisibleRow(r, 1), c);
        return;
    case Qt::Key_Left:
        go(std::max(r, m_fixedRows), nextVisibleCol(c, -1));
        return;
    case Qt::Key_Right:
        go(std::max(r, m_fixedRows), nextVisibleCol(c, 1));
        return;
    case Qt::Key_Home: {
        // Ctrl+Home also goes to the first visible row. If no column is shown, the result is
        // clamped back to the first data column.
        const int first = nextVisibleCol(m_fixedCols - 1, 1);
        go(ctrl ? nextVisibleRow(m_fixedRows - 1, 1) : std::max(r, m_fixedRows), first);
        return;
    }
    case Qt::Key_End: {
        const int last = nextVisibleCol(cols(), -1);
        go(ctrl ? nextVisibleRow(rows(), -1) : std::max(r, m_fixedRows), last);
        return;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        // A page is the number of rows between the top and bottom rows, at least 1. Each step
        // skips hidden rows and stops at the edges.
        const int page = std::max(1, bottomRow() - topRow());
        int nr = std::max(r, m_fixedRows);
        for (int i = 0; i < page; ++i)
            nr = nextVisibleRow(nr, e->key() == Qt::Key_PageUp ? -1 : 1);
        go(nr, c);
        return;
    }
    case Qt::Key_F2:
        if (hasData && m_row >= m_fixedRows && m_col >= m_fixedCols && !isCheckCell(m_row, m_col))
            if (canEdit(m_row, m_col))
                openEditor(m_row, m_col, nullptr, false);
        return;
    // These keys are left alone here: they neither move the cursor nor open the editor.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
        return;
    default:
        break;
    }
    // The clipboard shortcuts work even without a current data cell.
    if (ctrl && e->key() == Qt::Key_C) {
        copy();
        return;
    }
    if (ctrl && e->key() == Qt::Key_X) {
        cut();
        return;
    }
    if (ctrl && e->key() == Qt::Key_V) {
        paste();
        return;
    }
    if (!hasData || m_row < m_fixedRows || m_col < m_fixedCols)
        return;
    if (e->key() == Qt::Key_Space && isCheckCell(m_row, m_col)) {
        toggleCheck(m_row, m_col);
        return;
    }
    const QString text = e->text();
    // Printable text typed without Ctrl or Alt opens the editor, seeded with that text.
    if (!text.isEmpty() && text.at(0).isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!isCheckCell(m_row, m_col) && canEdit(m_row, m_col))
            openEditor(m_row, m_col, &text, false);
    }
}

// Text committed by an input method (how Chinese is typed) opens the editor with that text, as a printable key
// does; the composition before the commit stays with the input method.
bool FlexGrid::onInputMethod(QInputMethodEvent *e)
{
    const QString text = e->commitString();
    // Returns false when there is nothing committed or an editor is already open.
    if (text.isEmpty() || isEditing())
        return false;
    const bool hasData = rows() > m_fixedRows && cols() > m_fixedCols;
    if (!hasData || m_row < m_fixedRows || m_col < m_fixedCols || isCheckCell(m_row, m_col) || !canEdit(m_row, m_col))
        return false;
    return openEditor(m_row, m_col, &text, false);
}

void FlexGrid::onKeyRelease(QKeyEvent *e)
{
    // Auto-repeated releases are dropped, so keyUp fires once per physical release.
    if (e->isAutoRepeat())
        return;
    emit keyUp(vbKeyCode(e), vbShift(e->modifiers()));
}

} // namespace lw::ui
