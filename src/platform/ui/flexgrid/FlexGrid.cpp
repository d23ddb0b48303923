// FlexGrid: structure, cells, columns, rows, look and the synchronisation of the store with the view.
#include "FlexGrid.h"

#include "FlexEditors.h"
#include "FlexGridView.h"
#include "FlexStore.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcFlexGrid, "lw.flexgrid")

namespace lw::ui {

using detail::CellKind;
using detail::FlexColumn;
using detail::FlexRow;
using detail::FlexStore;
namespace RowFlag = detail::RowFlag;

// ------------------------------------------------------------------------------------------ small values

double FlexRowData::number() const
{
    // A number comes back as it is. A text gives its leading number through
    // flextext::leadingNumber. Any other content gives 0.
    if (const double *d = std::get_if<double>(&m_v))
        return *d;
    if (const QString *s = std::get_if<QString>(&m_v))
        return flextext::leadingNumber(*s);
    return 0.0;
}

QString FlexRowData::text() const
{
    // A number is formatted by flextext::numberText; content that is neither number nor text gives
    // an empty string.
    if (const double *d = std::get_if<double>(&m_v))
        return flextext::numberText(*d);
    if (const QString *s = std::get_if<QString>(&m_v))
        return *s;
    return QString();
}

bool FlexRowData::operator==(const FlexRowData &other) const
{
    // Different alternatives never compare equal, so the number 5 and the text "5" differ. Objects
    // compare by pointer. Any other alternative with the same index compares equal.
    if (m_v.index() != other.m_v.index())
        return false;
    if (const Object *o = std::get_if<Object>(&m_v))
        return o->ptr == std::get<Object>(other.m_v).ptr;
    if (isNumber())
        return std::get<double>(m_v) == std::get<double>(other.m_v);
    if (isText())
        return std::get<QString>(m_v) == std::get<QString>(other.m_v);
    return true;
}

namespace FlexTwips {
namespace {
double flexTwipsDpi(bool horizontal)
{
    // Uses the primary screen's logical DPI, and falls back to 96 when there is no screen or it
    // reports no DPI.
    if (const QScreen *s = QGuiApplication::primaryScreen()) {
        const double dpi = horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
        if (dpi > 0)
            return dpi;
    }
    return 96.0;
}
} // namespace
// A twip is 1/1440 inch, so at 96 DPI one pixel is 15 twips. toPixelsX(1440) gives 96 and
// fromPixelsX(64) gives 960; every conversion rounds to the nearest integer.
double perPixelX() { return 1440.0 / flexTwipsDpi(true); }
double perPixelY() { return 1440.0 / flexTwipsDpi(false); }
int toPixelsX(int twips) { return int(std::lround(twips / perPixelX())); }
int toPixelsY(int twips) { return int(std::lround(twips / perPixelY())); }
int fromPixelsX(int pixels) { return int(std::lround(pixels * perPixelX())); }
int fromPixelsY(int pixels) { return int(std::lround(pixels * perPixelY())); }
} // namespace FlexTwips

// --------------------------------------------------------------------------------------------- the grid

namespace {
// The width in pixels of a column whose width was never set (widthTwips below 0).
constexpr int kFlexDefaultColPx = 64;
} // namespace

FlexGrid *FlexGrid::owning(QWidget *control)
{
    // Walks up the parent chain from the control and stops at the first window, so a grid in
    // another top-level window is never found. Returns nullptr when no grid is met.
    for (QWidget *w = control; w; w = w->parentWidget()) {
        if (auto *grid = qobject_cast<FlexGrid *>(w))
            return grid;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

FlexGrid::FlexGrid(QWidget *parent)
    : QWidget(parent), m_store(std::make_unique<FlexStore>()), m_edit(std::make_unique<detail::FlexEditState>())
{
    // A new grid starts with one row and one column in the store.
    m_store->resizeCols(1);
    m_store->resizeRows(1);

    m_model = new detail::FlexGridModel(this);
    m_view = new detail::FlexGridView(this);
    m_header = new detail::FlexHeaderView(this);
    m_rowHeader = new detail::FlexRowHeader(this);
    m_view->setHorizontalHeader(m_header);
    m_view->setVerticalHeader(m_rowHeader);
    m_delegate = new detail::FlexDelegate(this);
    m_view->setItemDelegate(m_delegate);
    m_view->setModel(m_model);
    // The corner widget is made only after the headers and the model are attached to the view.
    m_corner = new detail::FlexCorner(this, m_view);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_view, 1);
    setFocusProxy(m_view);
    m_view->viewport()->installEventFilter(this);

    // The model is reset to no rows and no columns, then resyncAll applies header visibility and
    // sizes from the store.
    m_model->reset(0, 0);
    resyncAll();
}

FlexGrid::~FlexGrid()
{
    // The widgets call back into the grid while they are torn down: they go first, while the grid is whole.
    if (m_edit->editor)
        delete m_edit->editor.data();
    // A linked footer grid and its master hold pointers to each other. Both links are cleared
    // here, so neither grid keeps a pointer to this one.
    if (FlexGrid *footer = m_footer) {
        footer->removeEventFilter(this);
        footer->m_master = nullptr;
        m_footer = nullptr;
    }
    if (FlexGrid *master = m_master) {
        master->m_footer = nullptr;
        m_master = nullptr;
    }
    // The view's children still send events to the grid's filter while the view is torn down: the filter
    // sees no view from here on and leaves them alone.
    delete std::exchange(m_view, nullptr);
    m_header = nullptr;
    m_rowHeader = nullptr;
    m_corner = nullptr;
}

QTableView *FlexGrid::view() const { return m_view; }
QWidget *FlexGrid::headerWidget() const { return m_header; }
QWidget *FlexGrid::rowHeaderWidget() const { return m_rowHeader; }

void FlexGrid::checkRow(int r) const
{
    // Throws FlexIndexError naming the valid range; with no rows the range reads "0..-1".
    if (r < 0 || r >= m_store->rowCount())
        throw FlexIndexError("FlexGrid: row " + std::to_string(r) + " outside 0.."
                             + std::to_string(m_store->rowCount() - 1));
}

void FlexGrid::checkCol(int c) const
{
    if (c < 0 || c >= m_store->colCount())
        throw FlexIndexError("FlexGrid: column " + std::to_string(c) + " outside 0.."
                             + std::to_string(m_store->colCount() - 1));
}

// ---------------------------------------------------------------------------------- view synchronisation

void FlexGrid::scheduleFlush()
{
    // Any number of changes in one event-loop pass share a single queued flush.
    if (m_flushQueued)
        return;
    m_flushQueued = true;
    // Queued to this grid, so the flush runs only after control returns to the event loop, after
    // every change of the current pass.
    QMetaObject::invokeMethod(
        this, [this] { flushPending(); }, Qt::QueuedConnection);
}

void FlexGrid::flushPending()
{
    m_flushQueued = false;
    // With redraw off the dirty marks stay set, and setRedraw(true) syncs them.
    if (!m_redraw)
        return;
    syncView();
    if (m_footerSyncQueued)
        syncFooter();
}

void FlexGrid::syncView() const
{
    // Const so that getters can bring the view up to date; the flags it clears are grid state,
    // hence the cast.
    auto *self = const_cast<FlexGrid *>(this);
    // Order matters. The outline flags decide which rows are hidden, the visibility pass lists the
    // shown rows, and only then can a reset size the model from that list.
    if (m_outlineDirty) {
        self->m_outlineDirty = false;
        self->recomputeOutlineVisibility(); // flags only; the rows follow below
    }
    if (m_visibilityDirty)
        self->rebuildVisibleRows();
    if (self->m_needReset) {
        if (!m_rowsIdentity)
            self->rebuildVisibleRows(); // rows moved or went: the shown ones are listed again
        self->m_needReset = false;
        const int top = m_restoreTopRow;
        self->m_restoreTopRow = -1;
        // In identity mode the model has one row per data row; otherwise it has one per entry of
        // m_viewToGrid. The model always gets every non-fixed column.
        self->m_model->reset(m_rowsIdentity ? rows() - m_fixedRows : int(m_viewToGrid.size()), cols() - m_fixedCols);
        self->resyncAll();
        self->m_dirtyTop = -1;
        // The row that was on top is found again after the reset. Example: 1 fixed row, grid row
        // 10 on top, and rows 3 and 7 now hidden: lower_bound finds 10, or the first shown row
        // after it, and the scroll bar is set to its view index. A result of 0 is already the top,
        // so nothing is set.
        if (top >= m_fixedRows && top < rows()) {
            // the same row stays at the top, or the first shown row after it
            auto it = std::lower_bound(m_viewToGrid.begin(), m_viewToGrid.end(), top);
            const int mr = m_rowsIdentity ? top - m_fixedRows : int(it - m_viewToGrid.begin());
            if (mr > 0 && mr < m_model->announcedRows()) {
                const bool was = self->m_inScrollEvent;
                self->m_inScrollEvent = true; // the row the user saw stays: no scroll events
                m_view->verticalScrollBar()->setValue(mr);
                self->m_inScrollEvent = was;
            }
        }
        self->positionEditor();
        return;
    }
    // In identity mode, rows appended to the store are announced here in one step and then sized.
    // Only growth is handled here; shrinking goes through beginRowRemove/endRowRemove or a reset.
    if (m_rowsIdentity) {
        const int dataRows = rows() - m_fixedRows;
        const int announced = m_model->announcedRows();
        if (announced < dataRows) {
            self->m_model->announceRows(dataRows);
            self->resyncRows(announced + m_fixedRows, rows() - 1);
            self->m_rowHeader->updateGeometry();
        }
    }
    // The dirty rectangle is kept in grid coordinates and turned into model rows and columns here.
    // With hidden rows the binary searches keep only the shown rows. Example: grid rows 5..9 with
    // m_viewToGrid {2,6,8,12} give view rows 1..2.
    if (m_dirtyTop >= 0) {
        int top = 0, bottom = -1;
        if (m_rowsIdentity) {
            top = std::max(m_dirtyTop, m_fixedRows) - m_fixedRows;
            bottom = std::min(m_dirtyBottom, rows() - 1) - m_fixedRows;
        } else {
            top = int(std::lower_bound(m_viewToGrid.begin(), m_viewToGrid.end(), m_dirtyTop) - m_viewToGrid.begin());
            bottom = int(std::upper_bound(m_viewToGrid.begin(), m_viewToGrid.end(), m_dirtyBottom) - m_viewToGrid.begin()) - 1;
        }
        const int left = std::max(m_dirtyLeft, m_fixedCols) - m_fixedCols;
        const int right = std::min(m_dirtyRight, cols() - 1) - m_fixedCols;
        self->m_dirtyTop = -1;
        // Rows the model has not announced yet are dropped from the update; they are drawn fresh
        // when announced.
        bottom = std::min(bottom, m_model->announcedRows() - 1);
        if (top <= bottom && left <= right)
            self->m_model->cellsChanged(top, left, bottom, right);
    }
    if (m_headerDirty) {
        self->m_headerDirty = false;
        m_header->viewport()->update();
        m_corner->update();
    }
    if (m_rowHeaderDirty) {
        self->m_rowHeaderDirty = false;
        m_rowHeader->viewport()->update();
    }
    // Spans go last because they depend on the final rows.
    if (m_spansDirty) {
        self->m_spansDirty = false;
        self->applyMergeSpans();
    }
}

// Lists the non-fixed rows that are neither hidden nor outline-hidden. When every row shows, the
// grid uses identity mode instead: view row = grid row minus fixed rows, and no list is kept.
void FlexGrid::rebuildVisibleRows()
{
    m_visibilityDirty = false;
    std::vector<int> shown;
    bool all = true;
    for (int r = m_fixedRows; r < rows(); ++r) {
        if (m_store->row(r)->flags & (RowFlag::Hidden | RowFlag::OutlineHidden))
            all = false;
        else
            shown.push_back(r);
    }
    if (all) {
        if (m_rowsIdentity)
            return; // appends are announced by syncView
        // The top row is remembered before the switch, so the reset in syncView can scroll back to
        // it. A row remembered earlier is kept.
        m_restoreTopRow = m_restoreTopRow >= 0 ? m_restoreTopRow : currentTopGridRow();
        m_rowsIdentity = true;
        m_viewToGrid.clear();
        m_needReset = true;
        return;
    }
    // Nothing changed: the list is the same and no reset is pending.
    if (!m_rowsIdentity && !m_needReset && shown == m_viewToGrid)
        return;
    // When rows are only added after the old list, the new rows are announced without a reset,
    // which keeps the scroll position. With redraw off this falls through to a full reset.
    const bool appendOnly = !m_rowsIdentity && !m_needReset && shown.size() > m_viewToGrid.size()
                         && std::equal(m_viewToGrid.begin(), m_viewToGrid.end(), shown.begin());
    if (appendOnly && m_redraw) {
        const int old = int(m_viewToGrid.size());
        m_viewToGrid.swap(shown);
        m_model->announceRows(int(m_viewToGrid.size()));
        // Resyncs from the first newly listed grid row to the end, which sizes the new rows.
        resyncRows(m_viewToGrid[std::size_t(old)], rows() - 1);
        m_rowHeader->updateGeometry();
        return;
    }
    if (!m_needReset)
        m_restoreTopRow = m_restoreTopRow >= 0 ? m_restoreTopRow : currentTopGridRow();
    m_rowsIdentity = false;
    m_viewToGrid.swap(shown);
    m_needReset = true;
}

int FlexGrid::currentTopGridRow() const
{
    // The grid row at the top of the viewport, or -1 when the view shows no row.
    const int mr = m_view->rowAt(0);
    return mr < 0 ? -1 : gridRowOf(mr);
}

int FlexGrid::gridRowOf(int viewRow) const
{
    // Maps a view row to its grid row: an offset in identity mode, otherwise a lookup in the list.
    // Returns -1 outside the view.
    if (viewRow < 0)
        return -1;
    if (m_rowsIdentity)
        return viewRow + m_fixedRows;
    return viewRow < int(m_viewToGrid.size()) ? m_viewToGrid[std::size_t(viewRow)] : -1;
}

// The inverse of gridRowOf. Returns -1 for fixed rows, hidden rows and rows the model has not
// announced. The list is sorted ascending, so a binary search finds the row.
int FlexGrid::viewRowOf(int r) const
{
    if (r < m_fixedRows)
        return -1;
    if (m_rowsIdentity) {
        const int mr = r - m_fixedRows;
        return mr < m_model->announcedRows() ? mr : -1;
    }
    const auto it = std::lower_bound(m_viewToGrid.begin(), m_viewToGrid.end(), r);
    if (it == m_viewToGrid.end() || *it != r)
        return -1;
    const int mr = int(it - m_viewToGrid.begin());
    return mr < m_model->announcedRows() ? mr : -1;
}

// Marks a full model reset and drops the selection cache. The reset runs at once when redraw is
// on, otherwise at the next sync.
void FlexGrid::structuralReset()
{
    m_needReset = true;
    invalidateSelection();
    if (m_redraw)
        syncView();
}

void FlexGrid::resyncAll()
{
    // The flag is saved and restored rather than cleared, so nested resync calls leave it on until
    // the outermost call returns.
    const bool was = m_resyncing;
    m_resyncing = true;
    m_rowHeader->setDefaultSectionSize(defaultRowHeightPx());
    resyncColumns();
    // The row header stands for the one fixed column, so it shows only with exactly one fixed
    // column that is not hidden. The column header shows only when there are fixed rows.
    const bool showRowHeader = m_fixedCols == 1 && !m_store->column(0).hidden;
    m_rowHeader->setVisible(showRowHeader);
    m_header->setVisible(m_fixedRows > 0);
    resyncRows(m_fixedRows, rows() - 1);
    // Merge mode 3 is the only mode that sets view spans; every other mode clears them.
    m_spansDirty = m_mergeCells == 3;
    if (m_spansDirty) {
        m_spansDirty = false;
        applyMergeSpans();
    } else {
        m_view->clearSpans();
    }
    updateHeaderGeometry();
    m_resyncing = was;
}

void FlexGrid::resyncColumns()
{
    const bool was = m_resyncing;
    m_resyncing = true;
    // Only columns the model has announced are touched; the loop stops at the first one it has
    // not.
    for (int c = m_fixedCols; c < cols(); ++c) {
        const int mc = modelCol(c);
        if (mc >= m_model->announcedCols())
            break;
        const FlexColumn &col = m_store->column(c);
        // Sizes are set only when they differ, to spare a relayout. A hidden section is resized
        // too, so it has its width when shown again.
        if (m_header->sectionSize(mc) != colWidthPx(c) || m_header->isSectionHidden(mc))
            m_header->resizeSection(mc, colWidthPx(c));
        m_view->setColumnHidden(mc, col.hidden);
    }
    m_resyncing = was;
    updateHeaderGeometry();
}

void FlexGrid::resyncRows(int first, int last)
{
    const bool was = m_resyncing;
    m_resyncing = true;
    // Clamped to the data rows, since fixed rows have no view row.
    first = std::max(first, m_fixedRows);
    last = std::min(last, rows() - 1);
    const int def = defaultRowHeightPx();
    for (int r = first; r <= last; ++r) {
        const FlexRow *row = m_store->row(r);
        const int mr = viewRowOf(r);
        if (mr < 0)
            continue; // hidden rows are not in the view
        // A height of -1 means the default height.
        const int h = row->heightTwips >= 0 ? FlexTwips::toPixelsY(row->heightTwips) : def;
        if (m_rowHeader->sectionSize(mr) != h)
            m_rowHeader->resizeSection(mr, h);
    }
    m_resyncing = was;
}

void FlexGrid::updateHeaderGeometry()
{
    m_header->updateGeometry();
    m_rowHeader->updateGeometry();
    m_view->refreshGeometries();
    m_header->viewport()->update();
    m_corner->update();
}

void FlexGrid::markCellDirty(int r, int c)
{
    // Fixed rows repaint the column header and fixed-column cells repaint the row header. Other
    // cells grow the dirty rectangle, but only if their row is in the view. Example: marking (5,2)
    // then (8,4) gives rows 5..8 and columns 2..4.
    if (r < m_fixedRows) {
        m_headerDirty = true;
    } else if (c < m_fixedCols) {
        m_rowHeaderDirty = true;
    } else if (m_rowsIdentity ? r - m_fixedRows < m_model->announcedRows() : viewRowOf(r) >= 0) {
        if (m_dirtyTop < 0) {
            m_dirtyTop = m_dirtyBottom = r;
            m_dirtyLeft = m_dirtyRight = c;
        } else {
            m_dirtyTop = std::min(m_dirtyTop, r);
            m_dirtyBottom = std::max(m_dirtyBottom, r);
            m_dirtyLeft = std::min(m_dirtyLeft, c);
            m_dirtyRight = std::max(m_dirtyRight, c);
        }
    }
    // With merge mode 3, any change to a data row recomputes the spans.
    if (m_mergeCells == 3 && r >= m_fixedRows)
        m_spansDirty = true;
    scheduleFlush();
}

void FlexGrid::markRowDirty(int r)
{
    // Marking the last and the first column widens the rectangle to the whole row with two calls.
    // Column 0 may be the fixed column, which repaints the row header as well.
    if (cols() > 0) {
        markCellDirty(r, cols() - 1);
        markCellDirty(r, 0);
    }
}

// The model can follow inserts and removes one by one only when redraw is on, no reset is pending
// and the view shows every row. syncView runs first so the model's row count is current.
bool FlexGrid::rowsNotifiable()
{
    if (m_redraw)
        syncView();
    return m_redraw && !m_needReset && m_rowsIdentity;
}

void FlexGrid::beginRowInsert(int r, int count)
{
    // A change in the fixed area, or any case the model cannot follow, becomes a full reset, which
    // endRowInsert then performs.
    if (!rowsNotifiable() || r < m_fixedRows) {
        m_needReset = true;
        return;
    }
    m_model->beginInsert(r - m_fixedRows, count);
}

void FlexGrid::endRowInsert(int r, int count)
{
    // A reset flagged by beginRowInsert, or earlier, takes the place of the model notification.
    if (m_needReset) {
        structuralReset();
        return;
    }
    m_model->endInsert();
    resyncRows(r, r + count - 1);
    if (m_mergeCells == 3)
        m_spansDirty = true;
    // The outline is worked out again only when some node is collapsed.
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    scheduleFlush();
}

void FlexGrid::beginRowRemove(int r, int count)
{
    if (!rowsNotifiable() || r < m_fixedRows) {
        m_needReset = true;
        return;
    }
    m_model->beginRemove(r - m_fixedRows, count);
}

void FlexGrid::endRowRemove(int r, int count)
{
    Q_UNUSED(r);
    Q_UNUSED(count);
    if (m_needReset) {
        structuralReset();
        return;
    }
    m_model->endRemove();
    if (m_mergeCells == 3)
        m_spansDirty = true;
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    scheduleFlush();
}

// Ends the layout change begun by setRowPosition, or resets, then resizes the rows of the moved
// range.
void FlexGrid::rowsReordered(int first, int last)
{
    invalidateSelection();
    if (m_needReset) {
        structuralReset();
        return;
    }
    m_model->endLayout();
    resyncRows(first, last);
    if (m_mergeCells == 3)
        m_spansDirty = true;
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    m_rowHeader->viewport()->update();
    m_view->viewport()->update();
    scheduleFlush();
}

int FlexGrid::defaultRowHeightPx() const
{
    // The default row height is the font height plus 4 pixels, but at least RowHeightMin in
    // pixels. Example: a 13-pixel font and RowHeightMin 360 twips at 96 DPI give max(24, 17) = 24.
    const int fontPx = QFontMetrics(m_view ? m_view->font() : font()).height() + 4;
    return std::max(FlexTwips::toPixelsY(m_rowHeightMin), fontPx);
}

int FlexGrid::rowHeightPx(int r) const
{
    const FlexRow *row = m_store->row(r);
    // Hidden and outline-hidden rows count as height 0.
    if (row->has(RowFlag::Hidden) || row->has(RowFlag::OutlineHidden))
        return 0;
    return row->heightTwips >= 0 ? FlexTwips::toPixelsY(row->heightTwips) : defaultRowHeightPx();
}

int FlexGrid::colWidthPx(int c) const
{
    const FlexColumn &col = m_store->column(c);
    return col.widthTwips >= 0 ? FlexTwips::toPixelsX(col.widthTwips) : kFlexDefaultColPx;
}

void FlexGrid::clampCurrent()
{
    const int oldR = m_row;
    const int oldC = m_col;
    const int lastRow = rows() - 1;
    const int lastCol = cols() - 1;
    // A row or column past the end moves to the last one, or to -1 when only fixed ones are left.
    // Values inside the range, including -1, are kept. Example: 10 rows with 1 fixed: row 12
    // becomes 9.
    auto clampRow = [&](int r) { return r > lastRow ? (lastRow >= m_fixedRows ? lastRow : -1) : r; };
    auto clampCol = [&](int c) { return c > lastCol ? (lastCol >= m_fixedCols ? lastCol : -1) : c; };
    m_row = clampRow(m_row);
    m_rowSel = clampRow(m_rowSel);
    m_col = clampCol(m_col);
    m_colSel = clampCol(m_colSel);
    // Emitted only when the current row or column changed; the selection ends are clamped without
    // a signal.
    if (oldR != m_row || oldC != m_col)
        emit afterRowColChange(oldR, oldC, m_row, m_col);
}

// ----------------------------------------------------------------------------------------------- structure

int FlexGrid::rows() const { return m_store->rowCount(); }
int FlexGrid::cols() const { return m_store->colCount(); }

void FlexGrid::setRows(int n)
{
    if (n < 0)
        throw FlexIndexError("FlexGrid: negative row count");
    const int old = rows();
    if (n == old)
        return;
    // An edit in a row that is about to go is cancelled, not committed.
    if (m_edit->editor && m_edit->row >= n)
        cancelEdit();
    if (n > old) {
        m_store->resizeRows(n);
        // Growing from inside the fixed area changes what the header shows, so it needs a reset.
        // Otherwise the next flush announces the new rows, directly in identity mode or after the
        // shown list is rebuilt.
        if (old < m_fixedRows) {
            structuralReset();
        } else {
            m_outlineDirty = m_outlineDirty || m_anyCollapsed;
            m_visibilityDirty = m_visibilityDirty || !m_rowsIdentity;
            scheduleFlush();
        }
        if (m_mergeCells == 3)
            m_spansDirty = true;
        return;
    }
    // shrinking
    if (n < m_fixedRows) {
        // Shrinking into the fixed area lowers the fixed row count too.
        m_fixedRows = n;
        m_store->resizeRows(n);
        structuralReset();
    } else {
        const bool direct = rowsNotifiable();
        // Rows at or past announcedEnd were never shown, and dropping only those needs no model
        // call. Example: 1 fixed row and 20 announced give announcedEnd 21; setRows(15) reports 6
        // removed rows starting at grid row 15.
        const int announcedEnd = m_fixedRows + m_model->announcedRows();
        if (!direct) {
            m_store->resizeRows(n);
            m_needReset = true;
        } else if (n >= announcedEnd) {
            m_store->resizeRows(n); // only rows the view has not seen yet
        } else {
            beginRowRemove(n, announcedEnd - n);
            m_store->resizeRows(n);
            endRowRemove(n, announcedEnd - n);
        }
    }
    // The cached selection and the current cell may point at rows that are gone.
    invalidateSelection();
    clampCurrent();
    if (m_mergeCells == 3)
        m_spansDirty = true;
    scheduleFlush();
}

void FlexGrid::setCols(int n)
{
    if (n < 0)
        throw FlexIndexError("FlexGrid: negative column count");
    const int old = cols();
    if (n == old)
        return;
    if (m_edit->editor && m_edit->col >= n)
        cancelEdit();
    // The fixed column count shrinks along with the columns.
    if (n < m_fixedCols)
        m_fixedCols = n;
    // Columns go through model insert and remove calls only while the view is live and the fixed
    // area stays the same; otherwise the grid resets.
    const bool reset = !m_redraw || m_needReset || old < m_fixedCols || n < m_fixedCols;
    if (reset) {
        m_store->resizeCols(n);
        structuralReset();
    } else if (n > old) {
        // syncView runs first, so the model's column count matches the store before the change is
        // announced.
        syncView();
        m_model->beginInsertC(old - m_fixedCols, n - old);
        m_store->resizeCols(n);
        m_model->endInsertC();
        resyncColumns();
    } else {
        syncView();
        m_model->beginRemoveC(n - m_fixedCols, old - n);
        m_store->resizeCols(n);
        m_model->endRemoveC();
        resyncColumns();
    }
    clampCurrent();
    m_headerDirty = true;
    // A linked footer is resynced at the next flush to follow the columns.
    m_footerSyncQueued = m_footer != nullptr;
    scheduleFlush();
}

void FlexGrid::setFixedRows(int n)
{
    if (n < 0)
        throw FlexIndexError("FlexGrid: negative fixed row count");
    // Asking for more fixed rows than exist adds rows first.
    if (n > rows())
        setRows(n);
    if (n == m_fixedRows)
        return;
    // A running edit is finished before the fixed area moves under it.
    finishEditIfAny();
    m_fixedRows = n;
    structuralReset();
}

void FlexGrid::setFixedCols(int n)
{
    // Only 0 or 1 fixed column is accepted; the single fixed column is shown as the row header.
    if (n < 0 || n > 1)
        throw FlexIndexError("FlexGrid: fixed columns must be 0 or 1");
    if (n > cols())
        setCols(n);
    if (n == m_fixedCols)
        return;
    finishEditIfAny();
    m_fixedCols = n;
    structuralReset();
}

void FlexGrid::addItem(const QString &tabText, int r)
{
    const int n = rows();
    // r < 0 appends. The tab-separated text fills cells from column 0, and parts past the last
    // column are dropped. Example: "a\tb\tc" in a 2-column grid fills columns 0 and 1 only.
    if (r < 0)
        r = n;
    if (r > n)
        throw FlexIndexError("FlexGrid: AddItem row " + std::to_string(r) + " outside 0.." + std::to_string(n));
    if (m_edit->editor && m_edit->row >= r)
        finishEditIfAny();
    // Appending needs no model call, because the next flush announces the row.
    if (r == n) {
        m_store->resizeRows(n + 1);
        m_visibilityDirty = m_visibilityDirty || !m_rowsIdentity;
        scheduleFlush();
    } else {
        beginRowInsert(r, 1);
        m_store->insertRows(r, 1);
        endRowInsert(r, 1);
    }
    if (!tabText.isEmpty()) {
        const QStringList parts = tabText.split(u'\t');
        for (int c = 0; c < parts.size() && c < cols(); ++c)
            m_store->setText(r, c, parts.at(c));
        markRowDirty(r);
    }
    // A new fixed row changes the header and drops the selection cache; a new data row only shifts
    // the cached selection.
    if (r < m_fixedRows) {
        m_headerDirty = true;
        invalidateSelection();
    } else {
        shiftSelectionCache(r, 1); // the new row is not selected; the ones below move down
    }
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
}

void FlexGrid::shiftSelectionCache(int r, int delta) const
{
    // A list that is to be rebuilt anyway stays so; otherwise the rows at and below r move by delta (a
    // removed row leaves the list). Inserting or removing rows one by one then costs no walk over all rows.
    if (m_selDirty)
        return;
    // Example: with cache {2,5,9}, removing row 5 gives {2,8} and inserting at row 5 gives
    // {2,6,10}.
    std::vector<int> shifted;
    shifted.reserve(m_selCache.size());
    for (int s : m_selCache) {
        if (s < r)
            shifted.push_back(s);
        else if (delta < 0 && s == r)
            continue;
        else
            shifted.push_back(s + delta);
    }
    m_selCache.swap(shifted);
}

void FlexGrid::removeItem(int r)
{
    checkRow(r);
    // Taken before the fixed count drops, since r < m_fixedRows can change afterwards.
    const bool headerRow = r < m_fixedRows;
    if (m_edit->editor && m_edit->row >= r)
        cancelEdit();
    if (r < m_fixedRows) {
        --m_fixedRows;
        m_store->removeRows(r, 1);
        structuralReset();
    } else if (rowsNotifiable() && r - m_fixedRows >= m_model->announcedRows()) {
        m_store->removeRows(r, 1); // never announced
    } else {
        beginRowRemove(r, 1);
        m_store->removeRows(r, 1);
        endRowRemove(r, 1);
    }
    if (headerRow)
        invalidateSelection();
    else
        shiftSelectionCache(r, -1);
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    clampCurrent();
}

void FlexGrid::setRowPosition(int r, int position)
{
    checkRow(r);
    checkRow(position);
    if (r == position)
        return;
    finishEditIfAny();
    // The move goes through a layout change when the view can follow it. A move that touches fixed
    // rows, or happens while the model is out of step, ends in a reset through rowsReordered.
    const bool header = r < m_fixedRows || position < m_fixedRows;
    if (header || !rowsNotifiable())
        m_needReset = true;
    else
        m_model->beginLayout();
    m_store->moveRows(r, 1, position);
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    // Every row between the two positions shifts by one, so that whole range is resized.
    rowsReordered(std::min(r, position), std::max(r, position));
}

void FlexGrid::setColPosition(int c, int position)
{
    checkCol(c);
    checkCol(position);
    if (c == position)
        return;
    finishEditIfAny();
    const bool fixed = c < m_fixedCols || position < m_fixedCols;
    if (fixed || !m_redraw || m_needReset) {
        m_store->moveColumn(c, position);
        structuralReset();
    } else {
        syncView();
        m_model->beginLayout();
        m_store->moveColumn(c, position);
        m_model->endLayout();
        resyncColumns();
        m_view->viewport()->update();
    }
    // the sort mark stays on the column it was put on
    if (m_sortCol == c)
        m_sortCol = position;
    else if (c < m_sortCol && m_sortCol <= position)
        --m_sortCol;
    else if (position <= m_sortCol && m_sortCol < c)
        ++m_sortCol;
    m_headerDirty = true;
    if (m_mergeCells == 3)
        m_spansDirty = true;
    scheduleFlush();
}

void FlexGrid::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    m_redraw = on;
    // With redraw off the view stops painting, and changes keep their dirty marks.
    if (!on) {
        m_view->setUpdatesEnabled(false);
        return;
    }
    // Turning redraw on syncs at once, repaints every part and brings a queued footer up to date.
    syncView();
    m_view->setUpdatesEnabled(true);
    m_view->viewport()->update();
    m_header->viewport()->update();
    m_rowHeader->viewport()->update();
    if (m_footerSyncQueued)
        syncFooter();
}

QString FlexGrid::toolTipText() const { return m_view->viewport()->toolTip(); }

void FlexGrid::setToolTipText(const QString &text)
{
    // Set on all three viewports, so the tip also shows over the headers.
    m_view->viewport()->setToolTip(text);
    m_header->viewport()->setToolTip(text);
    m_rowHeader->viewport()->setToolTip(text);
}

double FlexGrid::fontSize() const { return font().pointSizeF(); }

void FlexGrid::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

void FlexGrid::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // m_view is null once the destructor has deleted the view. Otherwise the view takes the grid's
    // font, and rows and columns are resized to it.
    if (event->type() == QEvent::FontChange && m_view) {
        m_view->setFont(font());
        resyncAll();
    }
}

// ------------------------------------------------------------------------------------------------- cells

QString FlexGrid::textMatrix(int r, int c) const
{
    checkCell(r, c);
    return m_store->text(r, c);
}

void FlexGrid::setTextMatrix(int r, int c, const QString &text)
{
    checkCell(r, c);
    m_store->setText(r, c, text);
    markCellDirty(r, c);
}

// The same as setTextMatrix without the bounds check, for callers that have already checked.
void FlexGrid::writeCellText(int r, int c, const QString &text)
{
    m_store->setText(r, c, text);
    markCellDirty(r, c);
}

void FlexGrid::setCellValue(int r, int c, const QVariant &value)
{
    checkCell(r, c);
    m_store->setVariant(r, c, value);
    markCellDirty(r, c);
}

double FlexGrid::numberMatrix(int r, int c) const
{
    checkCell(r, c);
    return m_store->number(r, c);
}

std::vector<double> FlexGrid::columnSums(const std::vector<int> &cols, int firstRow, int lastRow) const
{
    // The row range is clipped to the store, and fixed rows inside it are counted. An unknown
    // column keeps a sum of 0.
    std::vector<double> sums(cols.size(), 0.0);
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_store->rowCount() - 1);
    // Columns in chunks whose sums stay in a local array (no aliasing with the rows' cells), the rows of a
    // chunk read once each, in order.
    constexpr std::size_t kChunk = 16;
    for (std::size_t base = 0; base < cols.size(); base += kChunk) {
        const std::size_t n = std::min(kChunk, cols.size() - base);
        int cellSlot[kChunk];
        // Example: 40 columns run as chunks of 16, 16 and 8, and each chunk reads every row once.
        double acc[kChunk] = {};
        for (std::size_t k = 0; k < n; ++k) {
            const int c = cols[base + k];
            // A column outside the grid gets slot -1 and is skipped.
            cellSlot[k] = c >= 0 && c < m_store->colCount() ? m_store->slot(c) : -1;
        }
        for (int r = firstRow; r <= lastRow; ++r) {
            const detail::FlexRow *row = m_store->row(r);
            for (std::size_t k = 0; k < n; ++k) {
                const int slot = cellSlot[k];
                if (slot < 0)
                    continue;
                // The common typed cells inline; the rest through the row's own reading.
                switch (row->kind(slot)) {
                case detail::CellKind::Double:
                    acc[k] += row->doubleAt(slot);
                    break;
                case detail::CellKind::Int:
                    acc[k] += double(row->intAt(slot));
                    break;
                case detail::CellKind::Empty:
                    break;
                default:
                    acc[k] += row->number(slot);
                    break;
                }
            }
        }
        for (std::size_t k = 0; k < n; ++k)
            sums[base + k] = acc[k];
    }
    return sums;
}

double FlexGrid::valueMatrix(int r, int c) const
{
    checkCell(r, c);
    const CellKind k = m_store->kind(r, c);
    // A Bool cell reads -1 for true and 0 for false. A text that is a label of a translated list
    // gives that entry's number, and "True" in any case gives -1. Everything else goes through the
    // store's number.
    if (k == CellKind::Bool)
        return m_store->row(r)->intAt(m_store->slot(c)) ? -1.0 : 0.0;
    if (k == CellKind::Text) {
        const QString t = m_store->text(r, c);
        const FlexComboList &list = m_store->column(c).combo;
        if (list.translated()) {
            const int i = list.indexOfLabel(t);
            if (i >= 0 && list.items().at(i).hasData)
                return double(list.items().at(i).data);
        }
        if (t.compare(u"True", Qt::CaseInsensitive) == 0)
            return -1.0;
    }
    return m_store->number(r, c);
}

QString FlexGrid::displayText(int r, int c) const
{
    checkCell(r, c);
    const FlexRow *row = m_store->row(r);
    const FlexColumn &col = m_store->column(c);
    const int slot = col.slot;
    // Fixed rows show their text as stored.
    if (r < m_fixedRows)
        return row->text(slot);
    // A translated column shows the label of the stored value, or the stored text when no entry
    // holds it. A numeric format applies to number cells only; other cells get the text form of
    // the format.
    if (col.combo.translated()) {
        const QString t = row->text(slot);
        const int i = col.combo.indexOfValue(t);
        return i >= 0 ? col.combo.items().at(i).label : t;
    }
    if (!col.compiledFormat.isEmpty()) {
        const CellKind k = row->kind(slot);
        if (col.compiledFormat.isNumeric() && (k == CellKind::Double || k == CellKind::Int))
            return col.compiledFormat.applyNumber(row->number(slot));
        return col.compiledFormat.apply(row->text(slot));
    }
    return row->text(slot);
}

QVariant FlexGrid::cell(FlexCellProp prop, int r, int c) const
{
    checkCell(r, c);
    const FlexRow *row = m_store->row(r);
    const int slot = m_store->slot(c);
    // Cells without extras get the defaults below.
    const detail::CellExtra *e = row->extras ? row->extras->find(slot) : nullptr;
    switch (prop) {
    case FlexCellProp::Text:
        return row->text(slot);
    case FlexCellProp::Picture:
        return e ? e->picture : QVariant();
    case FlexCellProp::PictureAlignment:
        return e && e->pictureAlignment >= 0 ? e->pictureAlignment : 0;
    case FlexCellProp::BackColor:
        if (e && e->hasBack)
            return uint(e->back);
        // A cell's own colour wins over the row colour. The row colour applies only to non-fixed
        // columns, and with neither colour the result is 0.
        if (row->extras && row->extras->hasRowBack && c >= m_fixedCols)
            return uint(row->extras->rowBack);
        return uint(0);
    case FlexCellProp::ForeColor:
        if (e && e->hasFore)
            return uint(e->fore);
        if (row->extras && row->extras->hasRowFore && c >= m_fixedCols)
            return uint(row->extras->rowFore);
        return uint(0);
    case FlexCellProp::FontBold:
        // A bold value of -1 means unset and falls back to the grid font.
        return e && e->bold >= 0 ? e->bold == 1 : font().bold();
    case FlexCellProp::FontSize:
        return e && e->fontSize > 0 ? double(e->fontSize) : font().pointSizeF();
    case FlexCellProp::Data:
        return e ? e->data : QVariant();
    }
    return QVariant();
}

QVariant FlexGrid::cell(FlexCellProp prop, int r1, int c1, int r2, int c2) const
{
    checkCell(r1, c1);
    checkCell(r2, c2);
    // A range reads the property of its top-left cell.
    return cell(prop, std::min(r1, r2), std::min(c1, c2));
}

void FlexGrid::setCell(FlexCellProp prop, int r, const QVariant &value)
{
    checkRow(r);
    // The whole-row form covers the data columns and does nothing when there are none.
    if (cols() <= m_fixedCols)
        return;
    setCell(prop, r, m_fixedCols, r, cols() - 1, value);
}

void FlexGrid::setCell(FlexCellProp prop, int r, int c, const QVariant &value)
{
    setCell(prop, r, c, r, c, value);
}

void FlexGrid::setCell(FlexCellProp prop, int r1, int c1, int r2, int c2, const QVariant &value)
{
    checkCell(r1, c1);
    checkCell(r2, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    // A colour on exactly the data columns of a row becomes the row colour and clears that colour
    // on every cell. One value then covers the row, and later cell colours still win over it.
    const bool wholeRow = c1 == m_fixedCols && c2 == cols() - 1;
    for (int r = r1; r <= r2; ++r) {
        if (prop == FlexCellProp::Text) {
            for (int c = c1; c <= c2; ++c)
                writeCellText(r, c, value.toString());
            continue;
        }
        FlexRow *row = m_store->writableRow(r);
        // Extras are created on the first non-text property set in the row.
        if (!row->extras)
            row->extras = std::make_unique<detail::RowExtras>();
        detail::RowExtras &ex = *row->extras;
        const bool colour = prop == FlexCellProp::BackColor || prop == FlexCellProp::ForeColor;
        if (colour && wholeRow) {
            const quint32 v = value.toUInt();
            for (detail::CellExtra &e : ex.cells) {
                if (prop == FlexCellProp::BackColor)
                    e.hasBack = false;
                else
                    e.hasFore = false;
            }
            if (prop == FlexCellProp::BackColor) {
                // An invalid QVariant clears the row colour.
                ex.hasRowBack = value.isValid();
                ex.rowBack = v;
            } else {
                ex.hasRowFore = value.isValid();
                ex.rowFore = v;
            }
        } else {
            for (int c = c1; c <= c2; ++c) {
                detail::CellExtra &e = ex.get(m_store->slot(c));
                switch (prop) {
                case FlexCellProp::Picture:
                    e.picture = value;
                    break;
                case FlexCellProp::PictureAlignment:
                    // An invalid value resets each property to unset: alignment -1, bold -1, font
                    // size 0.
                    e.pictureAlignment = value.isValid() ? value.toInt() : -1;
                    break;
                case FlexCellProp::BackColor:
                    e.hasBack = value.isValid();
                    e.back = value.toUInt();
                    break;
                case FlexCellProp::ForeColor:
                    e.hasFore = value.isValid();
                    e.fore = value.toUInt();
                    break;
                case FlexCellProp::FontBold:
                    e.bold = value.isValid() ? (value.toBool() ? 1 : 0) : -1;
                    break;
                case FlexCellProp::FontSize:
                    e.fontSize = value.isValid() ? float(value.toDouble()) : 0.0f;
                    break;
                case FlexCellProp::Data:
                    e.data = value;
                    break;
                case FlexCellProp::Text:
                    break;
                }
            }
        }
        // Extras that hold nothing are removed from each row, so cleared properties leave no
        // entries behind.
        ex.cells.erase(std::remove_if(ex.cells.begin(), ex.cells.end(),
                                      [](const detail::CellExtra &e) { return e.isEmpty(); }),
                       ex.cells.end());
        // Cell data is not drawn, so setting it repaints nothing. Marking the first and last
        // column covers the whole range of the row.
        if (prop != FlexCellProp::Data) {
            markCellDirty(r, c1);
            markCellDirty(r, c2);
        }
    }
}

// ----------------------------------------------------------------------------------------------- columns

QString FlexGrid::colKey(int c) const
{
    checkCol(c);
    return m_store->column(c).key;
}

void FlexGrid::setColKey(int c, const QString &key)
{
    checkCol(c);
    m_store->column(c).key = key;
    m_store->keysChanged();
}

int FlexGrid::colIndex(QStringView key) const { return m_store->colIndex(key); }
std::uint64_t FlexGrid::colKeysRevision() const
{
    return m_store->keysRevision();
}

int FlexGrid::colWidth(int c) const
{
    checkCol(c);
    const FlexColumn &col = m_store->column(c);
    // An unset width is reported as the 64-pixel default in twips.
    return col.widthTwips >= 0 ? col.widthTwips : FlexTwips::fromPixelsX(kFlexDefaultColPx);
}

void FlexGrid::setColWidth(int c, int twips)
{
    checkCol(c);
    // A negative width restores the default (-1).
    const int width = twips < 0 ? -1 : twips;
    // Totals and layouts set the same width again and again: nothing to lay out then.
    if (m_store->column(c).widthTwips == width)
        return;
    m_store->column(c).widthTwips = width;
    // The fixed column's width is the row header's width.
    if (c < m_fixedCols) {
        updateHeaderGeometry();
    } else if (modelCol(c) < m_model->announcedCols() && !m_needReset) {
        const bool was = m_resyncing;
        m_resyncing = true;
        m_header->resizeSection(modelCol(c), colWidthPx(c));
        m_resyncing = was;
        m_headerDirty = true;
    }
    // The open editor follows the column's new width.
    positionEditor();
    m_footerSyncQueued = m_footer != nullptr;
    scheduleFlush();
}

bool FlexGrid::colHidden(int c) const
{
    checkCol(c);
    return m_store->column(c).hidden;
}

void FlexGrid::setColHidden(int c, bool hidden)
{
    checkCol(c);
    FlexColumn &col = m_store->column(c);
    if (col.hidden == hidden)
        return;
    // Hiding the edited column finishes the edit first.
    if (hidden && m_edit->editor && m_edit->col == c)
        finishEditIfAny();
    col.hidden = hidden;
    if (c < m_fixedCols) {
        // Hiding the fixed column hides the row header with it.
        m_rowHeader->setVisible(!hidden);
        updateHeaderGeometry();
    } else if (modelCol(c) < m_model->announcedCols() && !m_needReset) {
        const bool was = m_resyncing;
        m_resyncing = true;
        m_view->setColumnHidden(modelCol(c), hidden);
        if (!hidden)
            m_header->resizeSection(modelCol(c), colWidthPx(c));
        m_resyncing = was;
    }
    m_headerDirty = true;
    if (m_mergeCells == 3)
        m_spansDirty = true;
    m_footerSyncQueued = m_footer != nullptr;
    scheduleFlush();
}

int FlexGrid::colDataType(int c) const
{
    checkCol(c);
    return m_store->column(c).dataType;
}

void FlexGrid::setColDataType(int c, int type)
{
    checkCol(c);
    m_store->column(c).dataType = type;
    // Marks one cell of the column so a flush is scheduled, and repaints the viewport directly.
    markCellDirty(m_fixedRows < rows() ? rows() - 1 : 0, c);
    m_view->viewport()->update();
}

QString FlexGrid::colFormat(int c) const
{
    checkCol(c);
    return m_store->column(c).format;
}

void FlexGrid::setColFormat(int c, const QString &format)
{
    checkCol(c);
    FlexColumn &col = m_store->column(c);
    col.format = format;
    // The format is compiled once when set, and displayText uses the compiled form.
    col.compiledFormat = flextext::FlexFormat(format);
    m_view->viewport()->update();
}

int FlexGrid::colAlignment(int c) const
{
    checkCol(c);
    const int a = m_store->column(c).alignment;
    // An unset alignment (-1) reads as 9. The setter maps anything outside 0..8 to -1, so
    // setColAlignment(12) then reads 9.
    return a < 0 ? 9 : a;
}

void FlexGrid::setColAlignment(int c, int alignment)
{
    checkCol(c);
    m_store->column(c).alignment = alignment >= 0 && alignment <= 8 ? alignment : -1;
    m_view->viewport()->update();
    m_rowHeader->viewport()->update();
}

int FlexGrid::fixedAlignment(int c) const
{
    checkCol(c);
    const int a = m_store->column(c).fixedAlignment;
    // An unset fixed alignment falls back to the column alignment.
    return a < 0 ? colAlignment(c) : a;
}

void FlexGrid::setFixedAlignment(int c, int alignment)
{
    checkCol(c);
    m_store->column(c).fixedAlignment = alignment >= 0 && alignment <= 8 ? alignment : -1;
    m_headerDirty = true;
    scheduleFlush();
}

QString FlexGrid::colComboList(int c) const
{
    checkCol(c);
    return m_store->column(c).comboText;
}

void FlexGrid::setColComboList(int c, const QString &list)
{
    checkCol(c);
    FlexColumn &col = m_store->column(c);
    col.comboText = list;
    // The list is parsed once, when set.
    col.combo = FlexComboList::parse(list);
    m_view->viewport()->update();
}

bool FlexGrid::mergeCol(int c) const
{
    checkCol(c);
    return m_store->column(c).mergeCol;
}

void FlexGrid::setMergeCol(int c, bool merge)
{
    checkCol(c);
    m_store->column(c).mergeCol = merge;
    m_headerDirty = true;
    if (m_mergeCells == 3)
        m_spansDirty = true;
    scheduleFlush();
}

void FlexGrid::autoSize(int c1, int c2)
{
    if (c2 < 0)
        c2 = c1;
    checkCol(c1);
    checkCol(c2);
    if (c1 > c2)
        std::swap(c1, c2);
    syncView();
    const QFont f = m_view->font();
    // Fixed rows are always measured; at most kSampleRows data rows are. Example: with 5000 rows
    // and row 4500 on top, rows 4500..4999 are measured, then 500 more from the first data row.
    constexpr int kSampleRows = 1000;
    for (int c = c1; c <= c2; ++c) {
        int w = 0;
        for (int r = 0; r < m_fixedRows; ++r)
            w = std::max(w, detail::FlexDelegate::cellSizeHint(this, r, c, f).width());
        // the rows on screen first, then the top of the grid, at most kSampleRows in all
        int first = std::max(m_fixedRows, topRow());
        int counted = 0;
        for (int r = first; r < rows() && counted < kSampleRows; ++r, ++counted)
            w = std::max(w, detail::FlexDelegate::cellSizeHint(this, r, c, f).width());
        for (int r = m_fixedRows; r < first && counted < kSampleRows; ++r, ++counted)
            w = std::max(w, detail::FlexDelegate::cellSizeHint(this, r, c, f).width());
        // The width is at least 8 pixels.
        setColWidth(c, FlexTwips::fromPixelsX(std::max(w, 8)));
    }
}

// -------------------------------------------------------------------------------------------------- rows

int FlexGrid::rowHeight(int r) const
{
    checkRow(r);
    const FlexRow *row = m_store->row(r);
    return row->heightTwips >= 0 ? row->heightTwips : FlexTwips::fromPixelsY(defaultRowHeightPx());
}

void FlexGrid::setRowHeight(int r, int twips)
{
    checkRow(r);
    FlexRow *row = m_store->row(r);
    // A negative height restores the default (-1).
    row->heightTwips = twips < 0 ? -1 : twips;
    if (r < m_fixedRows) {
        updateHeaderGeometry();
    } else if (!m_needReset) {
        resyncRows(r, r);
    }
    positionEditor();
}

void FlexGrid::setRowHeightMin(int twips)
{
    m_rowHeightMin = std::max(0, twips);
    // With a reset pending, the reset resizes every row anyway.
    if (!m_needReset) {
        const bool was = m_resyncing;
        m_resyncing = true;
        m_rowHeader->setDefaultSectionSize(defaultRowHeightPx());
        m_resyncing = was;
        resyncRows(m_fixedRows, rows() - 1);
    }
    updateHeaderGeometry();
}

bool FlexGrid::rowHidden(int r) const
{
    checkRow(r);
    return m_store->row(r)->has(RowFlag::Hidden);
}

void FlexGrid::setRowHidden(int r, bool hidden)
{
    checkRow(r);
    FlexRow *row = m_store->row(r);
    if (row->has(RowFlag::Hidden) == hidden)
        return;
    row->set(RowFlag::Hidden, hidden);
    applyRowVisibility(r);
}

void FlexGrid::applyRowVisibility(int r)
{
    if (r < m_fixedRows) {
        updateHeaderGeometry();
        return;
    }
    // the view shows the visible rows only: they are worked out once, when the view next needs them
    m_visibilityDirty = true;
    if (m_mergeCells == 3)
        m_spansDirty = true;
    scheduleFlush();
}

bool FlexGrid::mergeRow(int r) const
{
    checkRow(r);
    return m_store->row(r)->has(RowFlag::MergeRow);
}

void FlexGrid::setMergeRow(int r, bool merge)
{
    checkRow(r);
    m_store->row(r)->set(RowFlag::MergeRow, merge);
    m_headerDirty = true;
    scheduleFlush();
}

FlexRowData FlexGrid::rowData(int r) const
{
    checkRow(r);
    return m_store->row(r)->data;
}

void FlexGrid::setRowData(int r, const FlexRowData &data)
{
    checkRow(r);
    m_store->row(r)->data = data;
}

// ------------------------------------------------------------------------------------------------- look

void FlexGrid::setWordWrap(bool on)
{
    m_wordWrap = on;
    m_view->setWordWrap(on);
    m_view->viewport()->update();
}

void FlexGrid::setMergeCells(int mode)
{
    m_mergeCells = mode;
    m_headerDirty = true;
    if (mode == 3) {
        m_spansDirty = true;
    } else {
        m_spansDirty = false;
        m_view->clearSpans();
    }
    scheduleFlush();
}

void FlexGrid::setBackColor(quint32 legacyColor)
{
    m_backColor = legacyColor;
    m_view->viewport()->update();
}

void FlexGrid::setScrollBars(int bars)
{
    m_scrollBars = bars;
    // Bit 1 turns on the horizontal bar and bit 2 the vertical one. A grid with a footer never
    // gets a horizontal bar of its own.
    m_view->setHorizontalScrollBarPolicy((bars & 1) && !m_footer ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollBarPolicy((bars & 2) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// --------------------------------------------------------------------------------------------- sums, find

double FlexGrid::columnSum(int c, bool skipNodeRows) const
{
    // Sums from the first data row over the store's row vector. Empty and Bool cells add nothing,
    // and with skipNodeRows node rows are left out.
    checkCol(c);
    const int slot = m_store->slot(c);
    double sum = 0.0;
    const auto &rowsVec = m_store->rows();
    for (std::size_t r = std::size_t(m_fixedRows); r < rowsVec.size(); ++r) {
        const FlexRow *row = rowsVec[r];
        if (skipNodeRows && row->has(RowFlag::Node))
            continue;
        switch (row->kind(slot)) {
        case CellKind::Double:
            sum += row->doubleAt(slot);
            break;
        case CellKind::Int:
            sum += double(row->intAt(slot));
            break;
        case CellKind::Empty:
        case CellKind::Bool:
            break;
        default:
            sum += row->number(slot);
            break;
        }
    }
    return sum;
}

int FlexGrid::findRow(const QString &text, int startRow, int c, bool caseSensitive, bool fullMatch) const
{
    checkCol(c);
    // A negative start begins at the first data row. fullMatch compares whole texts, otherwise a
    // substring is enough. Returns -1 when nothing matches, including when startRow is past the
    // end.
    if (startRow < 0)
        startRow = m_fixedRows;
    const int slot = m_store->slot(c);
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int r = startRow; r < rows(); ++r) {
        const FlexRow *row = m_store->row(r);
        if (fullMatch) {
            if (row->textEquals(slot, text, cs))
                return r;
        } else if (row->text(slot).contains(text, cs)) {
            return r;
        }
    }
    return -1;
}

// ------------------------------------------------------------------------------------------- bulk loader

void FlexGrid::appendRecordsImpl(qsizetype count, RecordAtFn fn, void *ctx, std::span<const int> fieldOfColumn,
                                 const FlexAppendOptions &options)
{
    // Appends count rows straight into the store's row vector, with no model call per row. fn
    // gives the record for row i, and a null record leaves the row empty. fieldOfColumn maps a
    // grid column to a record field: -1 skips the column, and columns past its size are not
    // filled.
    if (count <= 0)
        return;
    const int first = rows();
    struct Map {
        int slot;
        int field;
    };
    std::vector<Map> map;
    const int nc = std::min<int>(cols(), int(fieldOfColumn.size()));
    for (int c = 0; c < nc; ++c)
        if (fieldOfColumn[std::size_t(c)] >= 0)
            map.push_back(Map{m_store->slot(c), fieldOfColumn[std::size_t(c)]});
    const int cellSlots = m_store->slotCount();
    auto &rowsVec = reserveAppendedRows(count);
    qsizetype i = 0;
    // If fn throws, the rows already pushed stay in the store and are finished like the rest
    // before the exception goes on.
    try {
        for (; i < count; ++i) {
            FlexRow *row = FlexRow::create(cellSlots);
            rowsVec.push_back(row);
            if (const QVariant *rec = fn(ctx, i)) {
                for (const Map &m : map)
                    row->setVariant(m.slot, rec[m.field]);
            }
        }
    } catch (...) {
        finishAppendedRows(first, i, options); // the rows appended before the reader failed
        throw;
    }
    finishAppendedRows(first, count, options);
}

std::vector<detail::FlexRow *> &FlexGrid::reserveAppendedRows(qsizetype count)
{
    auto &rowsVec = m_store->rows();
    // At least doubles the capacity, so repeated small appends stay cheap. Example: capacity 100
    // with 10 rows and 5 to add stays as it is; with 98 rows and 5 to add it becomes 200.
    if (rowsVec.size() + std::size_t(count) > rowsVec.capacity())
        rowsVec.reserve(std::max(rowsVec.size() + std::size_t(count), rowsVec.capacity() * 2));
    return rowsVec;
}

void FlexGrid::finishAppendedRows(int first, qsizetype count, const FlexAppendOptions &options)
{
    // When numberRows is set and there is a fixed column, data row k gets the number k, counting
    // from 1. Example: with 1 fixed row and 10 existing rows, the appended rows get 10, 11 and on.
    const int numberSlot = options.numberRows && m_fixedCols == 1 && cols() > 0 ? m_store->slot(0) : -1;
    auto &rowsVec = m_store->rows();
    for (qsizetype i = 0; i < count; ++i) {
        FlexRow *row = rowsVec[std::size_t(first + i)];
        if (numberSlot >= 0)
            row->setInt(numberSlot, first + qint64(i) - m_fixedRows + 1);
        if (options.node)
            row->set(RowFlag::Node, true);
        row->level = qint16(options.level);
    }
    // Appending into the fixed area (fewer rows than fixed rows) needs a reset.
    if (first < m_fixedRows)
        m_needReset = true;
    m_outlineDirty = m_outlineDirty || m_anyCollapsed;
    m_visibilityDirty = m_visibilityDirty || !m_rowsIdentity;
    if (m_mergeCells == 3)
        m_spansDirty = true;
    scheduleFlush();
}

void FlexGrid::appendRecordCellsImpl(qsizetype count, FillRowFn fn, void *ctx, std::span<const int> fieldOfColumn,
                                     const FlexAppendOptions &options)
{
    if (count <= 0)
        return;
    const int first = rows();
    // The slots of each field, grouped by field (a field may feed several columns).
    const int nc = std::min<int>(cols(), int(fieldOfColumn.size()));
    int fields = 0;
    for (int c = 0; c < nc; ++c)
        fields = std::max(fields, fieldOfColumn[std::size_t(c)] + 1);
    std::vector<int> firstSlot(std::size_t(fields) + 1, 0);
    for (int c = 0; c < nc; ++c)
        if (fieldOfColumn[std::size_t(c)] >= 0)
            ++firstSlot[std::size_t(fieldOfColumn[std::size_t(c)]) + 1];
    for (int f = 0; f < fields; ++f)
        firstSlot[std::size_t(f) + 1] += firstSlot[std::size_t(f)];
    std::vector<int> fieldSlots(std::size_t(firstSlot[std::size_t(fields)]));
    {
        // next starts at each bucket's start and moves on as slots are placed.
        std::vector<int> next(firstSlot.begin(), firstSlot.end() - 1);
        for (int c = 0; c < nc; ++c)
            if (const int f = fieldOfColumn[std::size_t(c)]; f >= 0)
                fieldSlots[std::size_t(next[std::size_t(f)]++)] = m_store->slot(c);
    }
    // cells points into the local vectors, so it is valid only during this call; fn fills one row
    // through it.
    FlexRowCells cells;
    cells.m_first = firstSlot.data();
    cells.m_slots = fieldSlots.data();
    cells.m_fields = fields;
    const int cellSlots = m_store->slotCount();
    auto &rowsVec = reserveAppendedRows(count);
    qsizetype i = 0;
    try {
        for (; i < count; ++i) {
            FlexRow *row = FlexRow::create(cellSlots);
            rowsVec.push_back(row);
            cells.m_row = row;
            fn(ctx, i, cells);
        }
    } catch (...) {
        finishAppendedRows(first, i, options); // the rows appended before the reader failed
        throw;
    }
    finishAppendedRows(first, count, options);
}

// Each setter stores what FlexRow::setVariant stores for the QVariant of the same value.
#define LW_FLEX_EACH_SLOT(field, call)                                                                         \
    if ((field) < 0 || (field) >= m_fields)                                                                   \
        return;                                                                                                \
    for (const int *s = m_slots + m_first[field], *e = m_slots + m_first[(field) + 1]; s != e; ++s)          \
        m_row->call;

// Each setter writes to every slot fed by the field, and ignores a field outside 0..fields-1.
void FlexRowCells::setEmpty(int field)
{
    LW_FLEX_EACH_SLOT(field, clear(*s))
}

void FlexRowCells::setInt(int field, qint64 v)
{
    LW_FLEX_EACH_SLOT(field, setInt(*s, v))
}

void FlexRowCells::setDouble(int field, double v)
{
    LW_FLEX_EACH_SLOT(field, setDouble(*s, v))
}

void FlexRowCells::setText(int field, const QString &text)
{
    LW_FLEX_EACH_SLOT(field, setText(*s, text))
}

void FlexRowCells::setDate(int field, const QDate &d)
{
    LW_FLEX_EACH_SLOT(field, setDate(*s, d))
}

void FlexRowCells::setVariant(int field, const QVariant &v)
{
    LW_FLEX_EACH_SLOT(field, setVariant(*s, v))
}

#undef LW_FLEX_EACH_SLOT

} // namespace lw::ui
