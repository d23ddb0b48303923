/*
 * Connects the grid's row store to Qt item views. FlexGridModel exposes the shown data rows and
 * the scrollable columns as a flat table. A model row maps to a grid row through gridRowOf, and a
 * model column is offset by the fixed column count. The table view, the header, the row header and
 * the corner widget forward input to the grid's handlers inside flexGuarded and draw fixed cells
 * themselves. Every cell is drawn by FlexDelegate::paintCell, which reads colours, fonts,
 * pictures, outline state and the editor button directly from the grid and its store.
 */
#include "FlexGridView.h"

#include "FlexEditors.h"
#include "FlexGrid.h"
#include "FlexStore.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace lw::ui::detail {

namespace {

// Values with the high bit set select a palette role by their low byte, and unlisted codes fall
// back to Window. Other values are read as bytes, lowest first, for red, green and blue. For
// example, 0x00FF8000 gives red 0, green 128, blue 255.
QColor flexViewColor(quint32 legacy, const QPalette &pal)
{
    if (legacy & 0x80000000u) {
        switch (legacy & 0xFFu) {
        case 0x05:
            return pal.color(QPalette::Base);
        case 0x08:
            return pal.color(QPalette::Text);
        case 0x0D:
            return pal.color(QPalette::Highlight);
        case 0x0E:
            return pal.color(QPalette::HighlightedText);
        case 0x0F:
            return pal.color(QPalette::Button);
        case 0x10:
            return pal.color(QPalette::Dark);
        case 0x12:
            return pal.color(QPalette::ButtonText);
        case 0x17:
            return pal.color(QPalette::ToolTipText);
        case 0x18:
            return pal.color(QPalette::ToolTipBase);
        default:
            return pal.color(QPalette::Window);
        }
    }
    return QColor(int(legacy & 0xFF), int((legacy >> 8) & 0xFF), int((legacy >> 16) & 0xFF));
}

// Codes 0 to 8 combine a horizontal choice (code / 3: left, centre, right) with a vertical one
// (code % 3: top, centre, bottom). Code 4 centres both ways and code 7 gives right and vertically
// centred. Any other code gives right alignment for numbers or left for text, always vertically
// centred.
Qt::Alignment flexViewAlignment(int code, bool numeric)
{
    if (code < 0 || code > 8)
        return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    Qt::Alignment h = code / 3 == 0 ? Qt::AlignLeft : (code / 3 == 1 ? Qt::AlignHCenter : Qt::AlignRight);
    Qt::Alignment v = code % 3 == 0 ? Qt::AlignTop : (code % 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom);
    return h | v;
}

// Tries a pixmap, then an icon, then an image. An icon is rendered at the row height minus 4, but
// never below 8; a 20-pixel row gives 16.
QPixmap flexViewPixmap(const QVariant &picture, int height)
{
    if (picture.canConvert<QPixmap>()) {
        QPixmap pm = picture.value<QPixmap>();
        if (!pm.isNull())
            return pm;
    }
    if (picture.canConvert<QIcon>()) {
        const QIcon icon = picture.value<QIcon>();
        if (!icon.isNull())
            return icon.pixmap(std::max(8, height - 4));
    }
    if (picture.canConvert<QImage>()) {
        const QImage img = picture.value<QImage>();
        if (!img.isNull())
            return QPixmap::fromImage(img);
    }
    return QPixmap();
}

} // namespace

// ------------------------------------------------------------------------------------------------- model

FlexGridModel::FlexGridModel(FlexGrid *grid) : QAbstractTableModel(grid), m_grid(grid) {}

// The table is flat, so any valid parent has no children.
int FlexGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }
int FlexGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    const int r = m_grid->gridRowOf(index.row());
    // Model column 0 is the first non-fixed grid column.
    const int c = index.column() + m_grid->fixedCols();
    if (!index.isValid() || r < 0 || r >= m_grid->rows() || c >= m_grid->cols())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_grid->displayText(r, c);
    case Qt::EditRole:
        return m_grid->textMatrix(r, c);
    case Qt::CheckStateRole:
        if (m_grid->colDataType(c) == FlexType::Boolean)
            return flextext::boolFromText(m_grid->textMatrix(r, c)) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::TextAlignmentRole: {
        const int t = m_grid->colDataType(c);
        const bool numeric = t == FlexType::Long || t == FlexType::Double || t == FlexType::Short
                          || t == FlexType::Single || t == FlexType::Currency;
        return QVariant::fromValue(flexViewAlignment(m_grid->m_store->column(c).alignment, numeric));
    }
    case Qt::BackgroundRole: {
        // A stored colour of 0 means none was set, so the view falls back to its default.
        const uint v = m_grid->cell(FlexCellProp::BackColor, r, c).toUInt();
        return v ? QVariant(flexViewColor(v, m_grid->palette())) : QVariant();
    }
    case Qt::ForegroundRole: {
        const uint v = m_grid->cell(FlexCellProp::ForeColor, r, c).toUInt();
        return v ? QVariant(flexViewColor(v, m_grid->palette())) : QVariant();
    }
    case Qt::DecorationRole:
        return m_grid->cell(FlexCellProp::Picture, r, c);
    default:
        return QVariant();
    }
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells are never marked editable, so Qt's own editing cannot start; the grid edits on its
    // own.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void FlexGridModel::announceRows(int rows)
{
    // Only growth is announced, as an insert at the end. A smaller or equal count is ignored here;
    // shrinking goes through reset or the remove pairs.
    if (rows <= m_rows)
        return;
    beginInsertRows(QModelIndex(), m_rows, rows - 1);
    m_rows = rows;
    endInsertRows();
}

void FlexGridModel::reset(int rows, int cols)
{
    beginResetModel();
    m_rows = std::max(0, rows);
    m_cols = std::max(0, cols);
    endResetModel();
}

// The count is changed only in the matching end call, so views see the old rowCount between begin
// and end. All four pairs share m_pendingDelta, so one pair must end before another begins.
void FlexGridModel::beginInsert(int first, int count)
{
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_pendingDelta = count;
}

void FlexGridModel::endInsert()
{
    m_rows += m_pendingDelta;
    m_pendingDelta = 0;
    endInsertRows();
}

void FlexGridModel::beginRemove(int first, int count)
{
    beginRemoveRows(QModelIndex(), first, first + count - 1);
    m_pendingDelta = count;
}

void FlexGridModel::endRemove()
{
    m_rows -= m_pendingDelta;
    m_pendingDelta = 0;
    endRemoveRows();
}

void FlexGridModel::beginInsertC(int first, int count)
{
    beginInsertColumns(QModelIndex(), first, first + count - 1);
    m_pendingDelta = count;
}

void FlexGridModel::endInsertC()
{
    m_cols += m_pendingDelta;
    m_pendingDelta = 0;
    endInsertColumns();
}

void FlexGridModel::beginRemoveC(int first, int count)
{
    beginRemoveColumns(QModelIndex(), first, first + count - 1);
    m_pendingDelta = count;
}

void FlexGridModel::endRemoveC()
{
    m_cols -= m_pendingDelta;
    m_pendingDelta = 0;
    endRemoveColumns();
}

void FlexGridModel::beginLayout() { emit layoutAboutToBeChanged(); }
void FlexGridModel::endLayout() { emit layoutChanged(); }

void FlexGridModel::cellsChanged(int top, int left, int bottom, int right)
{
    // Inverted or out-of-range rectangles are dropped silently instead of producing invalid
    // indexes.
    if (top > bottom || left > right || bottom >= m_rows || right >= m_cols)
        return;
    emit dataChanged(index(top, left), index(bottom, right));
}

// -------------------------------------------------------------------------------------------------- view

FlexGridView::FlexGridView(FlexGrid *grid) : QTableView(grid), m_grid(grid)
{
    // Selection, edit triggers, Tab navigation and dragging are switched off because the grid
    // handles each of these itself.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setAcceptDrops(false);
    setWordWrap(false);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled); // Chinese is typed through an input method, not key presses
}

void FlexGridView::mousePressEvent(QMouseEvent *e)
{
    flexGuarded("mouse press", [&] { m_grid->onMousePress(viewport(), e); });
}

void FlexGridView::mouseMoveEvent(QMouseEvent *e)
{
    flexGuarded("mouse move", [&] { m_grid->onMouseMove(viewport(), e); });
}

void FlexGridView::mouseReleaseEvent(QMouseEvent *e)
{
    flexGuarded("mouse release", [&] { m_grid->onMouseRelease(viewport(), e); });
}

void FlexGridView::mouseDoubleClickEvent(QMouseEvent *e)
{
    flexGuarded("double click", [&] { m_grid->onDoubleClick(viewport(), e); });
}

void FlexGridView::keyPressEvent(QKeyEvent *e)
{
    flexGuarded("key press", [&] { m_grid->onKeyPress(e); });
}

void FlexGridView::keyReleaseEvent(QKeyEvent *e)
{
    flexGuarded("key release", [&] { m_grid->onKeyRelease(e); });
}

void FlexGridView::inputMethodEvent(QInputMethodEvent *e)
{
    bool taken = false;
    // The grid reports whether it consumed the event; otherwise the table view's default handling
    // runs.
    flexGuarded("input method", [&] { taken = m_grid->onInputMethod(e); });
    if (taken)
        e->accept();
    else
        QTableView::inputMethodEvent(e);
}

void FlexGridView::scrollContentsBy(int dx, int dy)
{
    // The table scrolls first, so the grid's handler sees the new scroll position.
    QTableView::scrollContentsBy(dx, dy);
    flexGuarded("scroll", [&] { m_grid->onScroll(dx, dy); });
}

void FlexGridView::updateGeometries()
{
    QTableView::updateGeometries();
    // The corner widget is placed over the area where both headers meet and is shown only when
    // both have a size. raise keeps it above the headers.
    if (FlexCorner *corner = m_grid->m_corner) {
        const QRect vp = viewport()->geometry();
        const int w = verticalHeader()->isVisible() ? verticalHeader()->width() : 0;
        const int h = horizontalHeader()->isVisible() ? horizontalHeader()->height() : 0;
        const bool show = w > 0 && h > 0;
        corner->setGeometry(vp.left() - w, vp.top() - h, w, h);
        corner->setVisible(show);
        if (show)
            corner->raise();
    }
    // The grid's editor is repositioned after every geometry change, so it stays over its cell.
    m_grid->positionEditor();
}

bool FlexGridView::edit(const QModelIndex &, EditTrigger, QEvent *)
{
    return false; // the grid runs its own edit cycle
}

// Calls QWidget's version directly, so Tab moves focus between widgets instead of through the item
// view.
bool FlexGridView::focusNextPrevChild(bool next) { return QWidget::focusNextPrevChild(next); }

// Left empty so no drag operation can start from the view.
void FlexGridView::startDrag(Qt::DropActions) {}

// ------------------------------------------------------------------------------------------ header rows

FlexHeaderView::FlexHeaderView(FlexGrid *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumSectionSize(0);
    setDefaultSectionSize(64);
    setStretchLastSection(false);
    connect(this, &QHeaderView::sectionResized, grid,
            [grid](int logical, int oldSize, int newSize) { grid->onSectionResized(logical, oldSize, newSize); });
}

QSize FlexHeaderView::sizeHint() const
{
    // The header height is the sum of all fixed row heights, so every fixed row fits inside it.
    int h = 0;
    for (int r = 0; r < m_grid->fixedRows(); ++r)
        h += m_grid->rowHeightPx(r);
    return QSize(length(), h);
}

// Returns the logical section whose right edge lies within the grip margin of pos, or -1. Example:
// with a margin of 4 and a section spanning 100–164, x=162 gives that section, and x=101 gives the
// previous visible section, whose right edge is there.
int FlexHeaderView::handleAt(const QPoint &pos) const
{
    if (sectionResizeMode(0) != QHeaderView::Interactive && count() > 0)
        return -1;
    const int margin = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int logical = logicalIndexAt(pos.x());
    if (logical < 0)
        return -1;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    if (right - pos.x() <= margin)
        return logical;
    if (pos.x() - left <= margin) {
        // the right edge of the previous visible section
        for (int v = visualIndex(logical) - 1; v >= 0; --v) {
            const int li = logicalIndex(v);
            if (!isSectionHidden(li))
                return li;
        }
    }
    return -1;
}

void FlexHeaderView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const int fr = m_grid->fixedRows();
    const int fc = m_grid->fixedCols();
    if (fr <= 0 || count() <= 0)
        return;
    // rowTop holds running sums of row heights: heights 20, 0, 18 give 0, 20, 20, 38. Zero-height
    // rows are then skipped.
    std::vector<int> rowTop(std::size_t(fr) + 1, 0);
    for (int r = 0; r < fr; ++r)
        rowTop[std::size_t(r) + 1] = rowTop[std::size_t(r)] + m_grid->rowHeightPx(r);
    const int w = viewport()->width();
    for (int r = 0; r < fr; ++r) {
        if (rowTop[std::size_t(r) + 1] == rowTop[std::size_t(r)])
            continue;
        for (int c = fc; c < m_grid->cols(); ++c) {
            const int li = c - fc;
            if (li >= count() || isSectionHidden(li) || sectionSize(li) <= 0)
                continue;
            // Each merged block is drawn once, from its top-left cell, across the full width and
            // height of the block.
            const QRect block = m_grid->mergedRange(r, c);
            if (block.top() != r || block.left() != c)
                continue; // painted with the block's first cell
            const int x0 = sectionViewportPosition(li);
            const int lastLi = block.right() - fc;
            const int x1 = sectionViewportPosition(lastLi) + sectionSize(lastLi);
            if (x1 < 0 || x0 > w)
                continue;
            const QRect rect(x0, rowTop[std::size_t(r)], x1 - x0,
                             rowTop[std::size_t(block.bottom()) + 1] - rowTop[std::size_t(r)]);
            FlexDelegate::paintCell(m_grid, &painter, rect, r, c, true, this);
            // The sort arrow is drawn only on the block that reaches the last fixed row, and only
            // while the explorer bar mode is non-zero.
            if (m_grid->m_sortCol == c && block.bottom() == fr - 1 && m_grid->explorerBar() != 0) {
                QStyleOptionHeader opt;
                opt.initFrom(this);
                opt.rect = QRect(rect.right() - 14, rect.top() + (rect.height() - 8) / 2, 10, 8);
                opt.sortIndicator =
                    m_grid->m_sortAscending ? QStyleOptionHeader::SortDown : QStyleOptionHeader::SortUp;
                style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &opt, &painter, this);
            }
        }
    }
}

void FlexHeaderView::mousePressEvent(QMouseEvent *e)
{
    const int handle = e->button() == Qt::LeftButton ? handleAt(e->position().toPoint()) : -1;
    // A press away from a column edge goes to the grid's ordinary mouse handling.
    if (handle < 0) {
        flexGuarded("header press", [&] { m_grid->onMousePress(viewport(), e); });
        return;
    }
    // a press on a column edge: the grid's mouse event first, then the resize guard
    bool cancel = false;
    const QPoint g = m_grid->toGrid(viewport(), e->position().toPoint());
    m_grid->m_mouseRow = -1;
    m_grid->m_mouseCol = handle + m_grid->fixedCols();
    // cancel starts true so that an exception in a handler leaves the resize refused. The grid's
    // beforeMouseDown and beforeUserResize handlers can each refuse through the flag.
    cancel = true; // an exception in a handler refuses the resize
    flexGuarded("resize press", [&] {
        bool refuse = false;
        emit m_grid->beforeMouseDown(1, FlexGrid::vbShift(e->modifiers()), FlexTwips::fromPixelsX(g.x()),
                                     FlexTwips::fromPixelsY(g.y()), &refuse);
        if (!refuse)
            emit m_grid->beforeUserResize(-1, handle + m_grid->fixedCols(), &refuse);
        if (!refuse)
            m_grid->finishEditIfAny();
        cancel = refuse;
    });
    if (cancel)
        return;
    // Qt's own press handling, which starts the drag resize, runs only once every handler has
    // agreed.
    m_resizing = true;
    m_grid->m_userResizing = true;
    m_grid->m_resizeSection = handle;
    QHeaderView::mousePressEvent(e);
}

void FlexHeaderView::mouseMoveEvent(QMouseEvent *e)
{
    // While resizing, or when hovering with no button pressed, QHeaderView handles the move, which
    // also sets the resize cursor over edges.
    if (m_resizing || e->buttons() == Qt::NoButton) {
        QHeaderView::mouseMoveEvent(e);
        return;
    }
    flexGuarded("header move", [&] { m_grid->onMouseMove(viewport(), e); });
}

void FlexHeaderView::mouseReleaseEvent(QMouseEvent *e)
{
    if (m_resizing) {
        QHeaderView::mouseReleaseEvent(e);
        m_resizing = false;
        m_grid->m_userResizing = false;
        // The section index is converted back to a grid column before the after-resize signal is
        // sent.
        const int c = m_grid->m_resizeSection + m_grid->fixedCols();
        m_grid->m_resizeSection = -1;
        flexGuarded("after resize", [&] { emit m_grid->afterUserResize(-1, c); });
        return;
    }
    flexGuarded("header release", [&] { m_grid->onMouseRelease(viewport(), e); });
}

void FlexHeaderView::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (handleAt(e->position().toPoint()) >= 0)
        return; // no automatic sizing on a double click of an edge
    flexGuarded("header double click", [&] { m_grid->onDoubleClick(viewport(), e); });
}

// ------------------------------------------------------------------------------------------- row header

FlexRowHeader::FlexRowHeader(FlexGrid *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
{
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // Rows cannot be resized from this header.
    setSectionResizeMode(QHeaderView::Fixed);
    setMinimumSectionSize(0);
}

QSize FlexRowHeader::sizeHint() const
{
    // The row header is as wide as grid column 0 only when there is exactly one fixed column;
    // otherwise its width hint is 0.
    const int w = m_grid->cols() > 0 && m_grid->fixedCols() == 1 ? m_grid->colWidthPx(0) : 0;
    return QSize(w, length());
}

void FlexRowHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    const int r = m_grid->gridRowOf(logicalIndex);
    if (r < 0 || r >= m_grid->rows() || m_grid->cols() == 0)
        return;
    // The row header draws grid column 0 of the row it represents.
    FlexDelegate::paintCell(m_grid, painter, rect, r, 0, true, this);
}

void FlexRowHeader::mousePressEvent(QMouseEvent *e)
{
    flexGuarded("row header press", [&] { m_grid->onMousePress(viewport(), e); });
}

void FlexRowHeader::mouseMoveEvent(QMouseEvent *e)
{
    flexGuarded("row header move", [&] { m_grid->onMouseMove(viewport(), e); });
}

void FlexRowHeader::mouseReleaseEvent(QMouseEvent *e)
{
    flexGuarded("row header release", [&] { m_grid->onMouseRelease(viewport(), e); });
}

void FlexRowHeader::mouseDoubleClickEvent(QMouseEvent *e)
{
    flexGuarded("row header double click", [&] { m_grid->onDoubleClick(viewport(), e); });
}

// ----------------------------------------------------------------------------------------------- corner

FlexCorner::FlexCorner(FlexGrid *grid, QWidget *parent) : QWidget(parent), m_grid(grid) {}

void FlexCorner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    int y = 0;
    // The corner stacks column 0 of each fixed row, skipping zero-height rows.
    for (int r = 0; r < m_grid->fixedRows() && m_grid->cols() > 0; ++r) {
        const int h = m_grid->rowHeightPx(r);
        if (h > 0)
            FlexDelegate::paintCell(m_grid, &painter, QRect(0, y, width(), h), r, 0, true, this);
        y += h;
    }
}

void FlexCorner::mousePressEvent(QMouseEvent *e)
{
    flexGuarded("corner press", [&] { m_grid->onMousePress(this, e); });
}

void FlexCorner::mouseReleaseEvent(QMouseEvent *e)
{
    flexGuarded("corner release", [&] { m_grid->onMouseRelease(this, e); });
}

void FlexCorner::mouseDoubleClickEvent(QMouseEvent *e)
{
    flexGuarded("corner double click", [&] { m_grid->onDoubleClick(this, e); });
}

// --------------------------------------------------------------------------------------------- delegate

FlexDelegate::FlexDelegate(FlexGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

void FlexDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int r = m_grid->gridRowOf(index.row());
    const int c = index.column() + m_grid->fixedCols();
    if (r < 0 || r >= m_grid->rows() || c >= m_grid->cols())
        return;
    paintCell(m_grid, painter, option.rect, r, c, false, option.widget);
}

QSize FlexDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int r = m_grid->gridRowOf(index.row());
    const int c = index.column() + m_grid->fixedCols();
    if (r < 0 || r >= m_grid->rows() || c >= m_grid->cols())
        return QSize();
    return cellSizeHint(m_grid, r, c, option.font);
}

// The width is the widest line plus 8, and the height is the font height plus 4, using the cell's
// bold and size overrides. Boolean data cells get at least 16 pixels of width for the check box.
QSize FlexDelegate::cellSizeHint(const FlexGrid *grid, int r, int c, const QFont &font)
{
    const QString text = grid->displayText(r, c);
    QFont f = font;
    const FlexRow *row = grid->m_store->row(r);
    if (row->extras) {
        if (const CellExtra *e = row->extras->find(grid->m_store->slot(c))) {
            if (e->bold >= 0)
                f.setBold(e->bold == 1);
            if (e->fontSize > 0)
                f.setPointSizeF(e->fontSize);
        }
    }
    const QFontMetrics fm(f);
    int w = 0;
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n"))))
        w = std::max(w, fm.horizontalAdvance(line));
    if (grid->colDataType(c) == FlexType::Boolean && r >= grid->fixedRows())
        w = std::max(w, 16);
    return QSize(w + 8, fm.height() + 4);
}

void FlexDelegate::paintCell(const FlexGrid *grid, QPainter *painter, const QRect &rect, int r, int c,
                             bool fixedCell, const QWidget *widget)
{
    const QPalette &pal = grid->palette();
    const FlexRow *row = grid->m_store->row(r);
    const FlexColumn &col = grid->m_store->column(c);
    const int slot = col.slot;
    const RowExtras *ex = row->extras.get();
    const CellExtra *e = ex ? ex->find(slot) : nullptr;
    const bool dataRow = r >= grid->fixedRows();
    const bool selected = !fixedCell && dataRow && grid->cellSelected(r, c);

    // Background precedence: cell colour, then row colour (scrollable data columns only), then the
    // button colour for fixed cells, then the grid's back colour. Selection overrides both
    // background and foreground.
    QColor bg;
    if (e && e->hasBack)
        bg = flexViewColor(e->back, pal);
    else if (ex && ex->hasRowBack && c >= grid->fixedCols() && dataRow)
        bg = flexViewColor(ex->rowBack, pal);
    else if (fixedCell)
        bg = pal.color(QPalette::Button);
    else
        bg = flexViewColor(grid->backColor(), pal);
    QColor fg = fixedCell ? pal.color(QPalette::ButtonText) : pal.color(QPalette::Text);
    if (e && e->hasFore)
        fg = flexViewColor(e->fore, pal);
    else if (ex && ex->hasRowFore && c >= grid->fixedCols() && dataRow)
        fg = flexViewColor(ex->rowFore, pal);
    if (selected) {
        bg = pal.color(QPalette::Highlight);
        fg = pal.color(QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(rect, bg);
    if (fixedCell) {
        painter->setPen(pal.color(QPalette::Mid));
        painter->drawLine(rect.topRight(), rect.bottomRight());
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    }
    if (e && (e->bold >= 0 || e->fontSize > 0)) {
        QFont font = widget ? widget->font() : grid->font();
        if (e->bold >= 0)
            font.setBold(e->bold == 1);
        if (e->fontSize > 0)
            font.setPointSizeF(e->fontSize);
        painter->setFont(font);
    }
    QRect textRect = rect.adjusted(3, 1, -3, -1);

    // outline tree in the outline column
    if (dataRow && !fixedCell && c == grid->outlineCol() && grid->outlineBar() != 0) {
        const int indent = 16 * std::max(0, int(row->level));
        const int boxLeft = rect.left() + 2 + indent;
        if (row->has(RowFlag::Node)) {
            bool hasContent = false;
            if (r + 1 < grid->rows()) {
                const FlexRow *next = grid->m_store->row(r + 1);
                hasContent = !next->has(RowFlag::Node) || next->level > row->level;
            }
            if (hasContent) {
                const QRect box(boxLeft, rect.top() + (rect.height() - 9) / 2, 9, 9);
                painter->setPen(pal.color(QPalette::Dark));
                painter->fillRect(box, pal.color(QPalette::Base));
                painter->drawRect(box.adjusted(0, 0, -1, -1));
                painter->setPen(pal.color(QPalette::Text));
                const int my = box.center().y();
                painter->drawLine(box.left() + 2, my, box.right() - 2, my);
                if (row->has(RowFlag::Collapsed))
                    painter->drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
            }
        }
        textRect.setLeft(boxLeft + 13);
    }

    // the list or ellipsis button of the current cell
    const FlexEditState &es = *grid->m_edit;
    // The list or ellipsis button is drawn only in the button cell, and not while that cell's
    // editor is open. It is at most 18 pixels wide, and the text is clipped to its left.
    const bool buttonHere = !fixedCell && es.currentButton != EditorKind::None && es.buttonRow == r
                         && es.buttonCol == c && !(es.editor && es.row == r && es.col == c);
    if (buttonHere) {
        const int bw = std::min(rect.height(), 18);
        const QRect br(rect.right() - bw, rect.top(), bw, rect.height());
        QStyleOptionButton opt;
        opt.rect = br;
        opt.state = QStyle::State_Enabled | QStyle::State_Raised;
        opt.palette = pal;
        QStyle *st = widget ? widget->style() : QApplication::style();
        st->drawControl(QStyle::CE_PushButtonBevel, &opt, painter, widget);
        painter->setPen(pal.color(QPalette::ButtonText));
        if (es.currentButton == EditorKind::Ellipsis) {
            painter->drawText(br, Qt::AlignCenter, QStringLiteral("..."));
        } else {
            QStyleOption arrow;
            arrow.rect = br.adjusted(4, 4, -4, -4);
            arrow.palette = pal;
            arrow.state = QStyle::State_Enabled;
            st->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, widget);
        }
        textRect.setRight(br.left() - 2);
    }

    // picture
    if (e && e->picture.isValid()) {
        const QPixmap pm = flexViewPixmap(e->picture, rect.height());
        if (!pm.isNull()) {
            // Pictures default to code 1 (left, vertically centred) and are shrunk to fit the
            // cell. Text moves right only when the picture is left-aligned.
            const int pa = e->pictureAlignment >= 0 ? e->pictureAlignment : 1;
            const Qt::Alignment al = flexViewAlignment(pa, false);
            const QSize sz = pm.deviceIndependentSize().toSize().boundedTo(rect.size());
            const QRect pr = QStyle::alignedRect(Qt::LeftToRight, al, sz, rect);
            painter->drawPixmap(pr, pm);
            if (al & Qt::AlignLeft)
                textRect.setLeft(std::max(textRect.left(), pr.right() + 2));
        }
    }

    const bool numericType = col.dataType == FlexType::Long || col.dataType == FlexType::Double
                          || col.dataType == FlexType::Short || col.dataType == FlexType::Single
                          || col.dataType == FlexType::Currency;
    // Boolean data cells draw a check box instead of text, centred (code 4) unless the column sets
    // an alignment.
    if (dataRow && !fixedCell && col.dataType == FlexType::Boolean) {
        QStyleOptionViewItem opt;
        opt.rect = QStyle::alignedRect(Qt::LeftToRight,
                                       flexViewAlignment(col.alignment < 0 ? 4 : col.alignment, false),
                                       QSize(13, 13), textRect);
        opt.state = QStyle::State_Enabled
                  | (flextext::boolFromText(row->text(slot)) ? QStyle::State_On : QStyle::State_Off);
        opt.palette = pal;
        QStyle *st = widget ? widget->style() : QApplication::style();
        st->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &opt, painter, widget);
    } else {
        const QString text = grid->displayText(r, c);
        if (!text.isEmpty()) {
            // Fixed rows use the column's fixed alignment and fall back to its normal one. A cell
            // holding a number aligns as numeric even in a non-numeric column.
            int code = fixedCell && r < grid->fixedRows() ? col.fixedAlignment : col.alignment;
            if (fixedCell && r < grid->fixedRows() && code < 0)
                code = col.alignment;
            const CellKind k = row->kind(slot);
            const bool numeric = numericType || k == CellKind::Double || k == CellKind::Int;
            Qt::Alignment al = flexViewAlignment(code, numeric);
            // Fixed header rows always wrap. Without wrapping, line breaks become spaces; with
            // wrapping, they are all normalised to LF.
            const bool wrap = grid->wordWrap() || (fixedCell && r < grid->fixedRows());
            QString shown = text;
            if (shown.contains(u'\r') || shown.contains(u'\n')) {
                if (!wrap)
                    shown.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral(" "));
                else
                    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            }
            painter->setPen(fg);
            painter->drawText(textRect, int(al) | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine), shown);
        }
    }

    // current cell
    if (!fixedCell && grid->row() == r && grid->col() == c && widget && grid->m_view->hasFocus()) {
        painter->setPen(QPen(fg, 1, Qt::DotLine));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}

} // namespace lw::ui::detail
