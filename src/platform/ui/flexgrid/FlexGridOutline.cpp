// FlexGrid: outline rows (nodes, levels, collapse), node relations and moves, sorting and cell merging.
//
// The outline is flat: a node is a row whose isSubtotal is set; its subtree is the rows after it up to the next
// node whose level is not deeper than its own. Its parent is the nearest node above it with a smaller level.
#include "FlexGrid.h"

#include "FlexEditors.h"
#include "FlexGridView.h"
#include "FlexStore.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <climits>

namespace lw::ui {

using detail::FlexRow;
namespace RowFlag = detail::RowFlag;

// ------------------------------------------------------------------------------------------- row flags

bool FlexGrid::isSubtotal(int r) const
{
    checkRow(r);
    return m_store->row(r)->has(RowFlag::Node);
}

// Changing the node flag moves subtree boundaries, so the hide pass is only queued while some node
// is collapsed; otherwise only a repaint is needed.
void FlexGrid::setIsSubtotal(int r, bool node)
{
    checkRow(r);
    m_store->row(r)->set(RowFlag::Node, node);
    if (m_anyCollapsed) {
        m_outlineDirty = true;
        scheduleFlush();
    }
    m_view->viewport()->update();
}

int FlexGrid::rowOutlineLevel(int r) const
{
    checkRow(r);
    return m_store->row(r)->level;
}

void FlexGrid::setRowOutlineLevel(int r, int level)
{
    checkRow(r);
    // The level is stored in a qint16, so out-of-range values saturate rather than wrap: 40000 is
    // stored as 32767 and -40000 as -32768.
    m_store->row(r)->level = qint16(std::clamp(level, -32768, 32767));
    if (m_anyCollapsed) {
        m_outlineDirty = true;
        scheduleFlush();
    }
    m_view->viewport()->update();
}

// Only two values come back: 2 for a collapsed row and 0 otherwise, even if another non-zero value
// was passed to setIsCollapsed.
int FlexGrid::isCollapsed(int r) const
{
    checkRow(r);
    return m_store->row(r)->has(RowFlag::Collapsed) ? 2 : 0;
}

void FlexGrid::setIsCollapsed(int r, int state)
{
    checkRow(r);
    FlexRow *row = m_store->row(r);
    // Any non-zero state collapses, so 1 and 2 act alike. Returning early on no change keeps a
    // repeated call from scheduling a flush.
    const bool collapse = state != 0;
    if (row->has(RowFlag::Collapsed) == collapse)
        return;
    row->set(RowFlag::Collapsed, collapse);
    // The flag is only ever raised here; recomputeOutlineVisibility lowers it when its pass finds
    // no collapsed node.
    if (collapse)
        m_anyCollapsed = true;
    // the rows are shown or hidden once, when the view next needs them: collapsing every node of a large
    // tree one by one stays linear
    m_outlineDirty = true;
    scheduleFlush();
    m_view->viewport()->update();
}

void FlexGrid::setOutlineCol(int c)
{
    m_outlineCol = c;
    m_view->viewport()->update();
}

void FlexGrid::setOutlineBar(int bar)
{
    m_outlineBar = bar;
    m_view->viewport()->update();
}

void FlexGrid::toggleCollapse(int r)
{
    // The signal carries the new state (0 or 2) and is sent after the flag has already changed.
    const int state = isCollapsed(r) ? 0 : 2;
    setIsCollapsed(r, state);
    emit afterCollapse(r, state);
}

// A single forward pass over the data rows. After a collapsed node, every later row is hidden
// until a node at the same or a shallower level appears. Example: row 2 is a collapsed level-0
// node, row 3 is data, row 4 is a level-1 node and row 5 is a level-0 node; rows 3 and 4 are
// hidden and row 5 is shown.
void FlexGrid::recomputeOutlineVisibility()
{
    bool any = false;
    bool hiding = false;
    int hidingLevel = 0;
    for (int r = m_fixedRows; r < rows(); ++r) {
        FlexRow *row = m_store->row(r);
        const bool node = row->has(RowFlag::Node);
        // The end test runs before this row's own flag is written, so the node that closes a
        // hidden range is itself shown.
        if (hiding && node && row->level <= hidingLevel)
            hiding = false;
        if (row->has(RowFlag::OutlineHidden) != hiding) {
            row->set(RowFlag::OutlineHidden, hiding);
            m_visibilityDirty = true;
        }
        // A collapsed node is tested after its own flag is set, so it stays visible. Inside an
        // already hidden range, a nested collapsed node keeps the outer hidingLevel and does not
        // restart hiding.
        if (node && row->has(RowFlag::Collapsed)) {
            any = true;
            if (!hiding) {
                hiding = true;
                hidingLevel = row->level;
            }
        }
    }
    m_anyCollapsed = any;
    // In merge mode 3, vertical merges follow which rows are shown, so they must be rebuilt
    // whenever visibility may have changed.
    if (m_mergeCells == 3)
        m_spansDirty = true;
}

// ---------------------------------------------------------------------------------------------- relations

int FlexGrid::subtreeEnd(int r) const
{
    // The result is one past the last row of the subtree. A data row, or any non-node row, is a
    // subtree of one row. Only nodes end a subtree; data rows of any level belong to it. Example:
    // a level-1 node at row 5, data at row 6, a level-2 node at row 7 and a level-1 node at row 8
    // give 8.
    const FlexRow *row = m_store->row(r);
    if (!row->has(RowFlag::Node))
        return r + 1;
    const int level = row->level;
    int e = r + 1;
    while (e < rows()) {
        const FlexRow *x = m_store->row(e);
        if (x->has(RowFlag::Node) && x->level <= level)
            break;
        ++e;
    }
    return e;
}

// Uses the row's own level, so it also works for data rows. Data rows above are skipped, and -1
// means no node with a smaller level exists above the fixed rows.
int FlexGrid::parentNodeRow(int r) const
{
    const int level = m_store->row(r)->level;
    for (int p = r - 1; p >= m_fixedRows; --p) {
        const FlexRow *x = m_store->row(p);
        if (x->has(RowFlag::Node) && x->level < level)
            return p;
    }
    return -1;
}

namespace {
// The direct child nodes of node p (p < 0: the top-level nodes).
std::vector<int> flexOutlineChildren(const FlexGrid &grid, const detail::FlexStore &store, int p, int end)
{
    // A node counts as a direct child when its level is not greater than that of any child found
    // so far; deeper nodes that follow a child are that child's descendants. Example: levels 1, 2,
    // 2, 1 under a level-0 node yield the first and fourth rows.
    std::vector<int> out;
    int minSeen = INT_MAX;
    for (int i = p < 0 ? grid.fixedRows() : p + 1; i < end; ++i) {
        const FlexRow *x = store.row(i);
        if (!x->has(RowFlag::Node))
            continue;
        if (x->level <= minSeen) {
            out.push_back(i);
            minSeen = x->level;
        }
    }
    return out;
}
} // namespace

int FlexGrid::nodeChildren(int r) const
{
    return int(flexOutlineChildren(*this, *m_store, r, subtreeEnd(r)).size());
}

int FlexGrid::relatedNodeRow(int r, FlexNodeRelation relation) const
{
    switch (relation) {
    case FlexNodeRelation::Parent:
        return parentNodeRow(r);
    case FlexNodeRelation::FirstChild:
    case FlexNodeRelation::LastChild: {
        const std::vector<int> kids = flexOutlineChildren(*this, *m_store, r, subtreeEnd(r));
        if (kids.empty())
            return -1;
        return relation == FlexNodeRelation::FirstChild ? kids.front() : kids.back();
    }
    case FlexNodeRelation::FirstSibling:
    case FlexNodeRelation::LastSibling:
    case FlexNodeRelation::NextSibling:
    case FlexNodeRelation::PreviousSibling: {
        const int p = parentNodeRow(r);
        // With no parent, the siblings are the top-level nodes of the whole grid. If r is not
        // among them, for example because it is a data row, every sibling relation gives -1.
        const std::vector<int> sibs = flexOutlineChildren(*this, *m_store, p, p < 0 ? rows() : subtreeEnd(p));
        const auto it = std::find(sibs.begin(), sibs.end(), r);
        if (it == sibs.end())
            return -1;
        switch (relation) {
        case FlexNodeRelation::FirstSibling:
            return sibs.front();
        case FlexNodeRelation::LastSibling:
            return sibs.back();
        case FlexNodeRelation::NextSibling:
            return it + 1 == sibs.end() ? -1 : *(it + 1);
        default:
            return it == sibs.begin() ? -1 : *(it - 1);
        }
    }
    }
    return -1;
}

FlexNode FlexGrid::getNode(int r)
{
    checkRow(r);
    // Fixed rows and data rows give a null FlexNode rather than throwing.
    if (r < m_fixedRows || !m_store->row(r)->has(RowFlag::Node))
        return FlexNode();
    return FlexNode(this, r);
}

int FlexGrid::getNodeRow(int r, FlexNodeRelation relation) const
{
    checkRow(r);
    if (r < m_fixedRows || !m_store->row(r)->has(RowFlag::Node))
        return -1;
    return relatedNodeRow(r, relation);
}

// Picks the insertion row and level for the new node. Example: for a level-1 node at row 4 whose
// subtree is rows 4–7, NextSibling inserts at 8 with level 1, LastChild inserts at 8 with level 2,
// and PreviousSibling inserts at 4, which pushes the node down to row 5.
int FlexGrid::addNodeRow(int r, FlexNodeRelation relation, const QString &text)
{
    const int level = m_store->row(r)->level;
    int pos = r;
    int newLevel = level;
    switch (relation) {
    case FlexNodeRelation::Parent:
        throw FlexIndexError("FlexGrid: a node cannot be added as a parent");
    case FlexNodeRelation::FirstChild:
        pos = r + 1;
        newLevel = level + 1;
        break;
    case FlexNodeRelation::LastChild:
        pos = subtreeEnd(r);
        newLevel = level + 1;
        break;
    case FlexNodeRelation::NextSibling:
        pos = subtreeEnd(r);
        break;
    case FlexNodeRelation::PreviousSibling:
        pos = r;
        break;
    case FlexNodeRelation::FirstSibling: {
        const int p = parentNodeRow(r);
        // FirstSibling goes right after the parent, or at the first data row when the node is top
        // level.
        pos = p < 0 ? m_fixedRows : p + 1;
        break;
    }
    case FlexNodeRelation::LastSibling: {
        const int p = parentNodeRow(r);
        pos = p < 0 ? rows() : subtreeEnd(p);
        break;
    }
    }
    // An empty row is inserted first, then turned into a node. The text is written only when the
    // outline column is a valid column.
    addItem(QString(), pos);
    FlexRow *row = m_store->row(pos);
    row->set(RowFlag::Node, true);
    row->level = qint16(newLevel);
    if (!text.isEmpty() && m_outlineCol >= 0 && m_outlineCol < cols())
        setTextMatrix(pos, m_outlineCol, text);
    if (m_anyCollapsed) {
        m_outlineDirty = true;
        scheduleFlush();
    }
    return pos;
}

// Moves the node together with its whole subtree, rows r to end-1, among its siblings. Up and
// First use the target sibling's row as the destination. Down and Last subtract the block's length
// from the end of the target sibling's subtree.
void FlexGrid::moveNode(int r, FlexNodeMove how)
{
    const int end = subtreeEnd(r);
    const int count = end - r;
    const int p = parentNodeRow(r);
    const std::vector<int> sibs = flexOutlineChildren(*this, *m_store, p, p < 0 ? rows() : subtreeEnd(p));
    const auto it = std::find(sibs.begin(), sibs.end(), r);
    if (it == sibs.end())
        return;
    int dest = r;
    switch (how) {
    case FlexNodeMove::Up:
        if (it == sibs.begin())
            return;
        dest = *(it - 1);
        break;
    case FlexNodeMove::Down:
        if (it + 1 == sibs.end())
            return;
        // Example: the block is rows 2–4 (count 3) and the next sibling's subtree ends at 7, so
        // dest is 7 - 3 = 4.
        dest = subtreeEnd(*(it + 1)) - count;
        break;
    case FlexNodeMove::First:
        dest = sibs.front();
        break;
    case FlexNodeMove::Last:
        dest = subtreeEnd(sibs.back()) - count;
        break;
    }
    if (dest == r)
        return;
    finishEditIfAny();
    // lo and hi span every row whose position changes. With r=2, count=3 and dest=4, that is rows
    // 2 through max(5, 7) - 1 = 6.
    const int lo = std::min(r, dest);
    const int hi = std::max(end, dest + count) - 1;
    // When the views cannot be told about rows now, a full reset is flagged instead of a layout
    // change.
    if (!rowsNotifiable())
        m_needReset = true;
    else
        m_model->beginLayout();
    m_store->moveRows(r, count, dest);
    rowsReordered(lo, hi);
}

// ---------------------------------------------------------------------------------------------- FlexNode

void FlexNode::check() const
{
    // A FlexNode keeps only a row index, so after inserts or moves it may point at a different
    // row. Every use checks that the row is still in range and still a node, and throws otherwise.
    if (!m_grid)
        throw FlexIndexError("FlexNode: null node");
    m_grid->checkRow(m_row);
    if (!m_grid->isSubtotal(m_row))
        throw FlexIndexError("FlexNode: the row is no longer a node");
}

// Unlike the other members, row() does not throw on a null node; it returns -1.
int FlexNode::row() const { return m_grid ? m_row : -1; }

int FlexNode::level() const
{
    check();
    return m_grid->rowOutlineLevel(m_row);
}

int FlexNode::children() const
{
    check();
    return m_grid->nodeChildren(m_row);
}

bool FlexNode::expanded() const
{
    check();
    return m_grid->isCollapsed(m_row) == 0;
}

FlexNode FlexNode::node(FlexNodeRelation relation) const
{
    check();
    const int r = m_grid->relatedNodeRow(m_row, relation);
    return r < 0 ? FlexNode() : FlexNode(m_grid, r);
}

FlexNode FlexNode::addNode(FlexNodeRelation relation, const QString &text)
{
    check();
    return FlexNode(m_grid, m_grid->addNodeRow(m_row, relation, text));
}

void FlexNode::move(FlexNodeMove how)
{
    check();
    m_grid->moveNode(m_row, how);
}

// ------------------------------------------------------------------------------------------------ sorting

void FlexGrid::setExplorerBar(int mode)
{
    m_explorerBar = mode;
    m_headerDirty = true;
    scheduleFlush();
}

void FlexGrid::setSortIndicator(int c, bool ascending)
{
    if (c >= 0)
        checkCol(c);
    m_sortCol = c;
    m_sortAscending = ascending;
    m_headerDirty = true;
    scheduleFlush();
}

// Sorts only whole blocks. Starting at the first data row, each block is a node with its subtree
// or a single row. A block is keyed by its first row, and the rows inside a block keep their
// order.
void FlexGrid::sort(int c, bool ascending)
{
    checkCol(c);
    finishEditIfAny();
    m_sortCol = c;
    m_sortAscending = ascending;
    m_headerDirty = true;
    const int first = m_fixedRows;
    const int n = rows();
    // With fewer than two data rows there is nothing to reorder, so only the sort indicator state
    // is updated.
    if (n - first < 2) {
        scheduleFlush();
        return;
    }
    // blocks: a node with its subtree, or a single row
    struct Block {
        int start;
        int end;
        double number;
        qint64 date;
        QCollatorSortKey *key;
    };
    std::vector<Block> blocks;
    for (int r = first; r < n;) {
        const int e = subtreeEnd(r);
        blocks.push_back(Block{r, e, 0, 0, nullptr});
        r = e;
    }
    const int type = m_store->column(c).dataType;
    const bool numeric = type == FlexType::Long || type == FlexType::Double || type == FlexType::Short
                      || type == FlexType::Single || type == FlexType::Currency;
    const bool date = type == FlexType::Date;
    const bool boolean = type == FlexType::Boolean;
    std::vector<QCollatorSortKey> keys;
    // Text columns are compared through collator sort keys, built once per block. Numeric mode
    // orders embedded numbers by value, so "item2" comes before "item10".
    if (!numeric && !date && !boolean) {
        QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
        collator.setNumericMode(true);
        keys.reserve(blocks.size());
        for (Block &b : blocks)
            keys.push_back(collator.sortKey(m_store->text(b.start, c)));
        // Pointers into keys are taken only after the vector is full, so no reallocation can move
        // them.
        for (std::size_t i = 0; i < blocks.size(); ++i)
            blocks[i].key = &keys[i];
    } else {
        for (Block &b : blocks) {
            if (numeric) {
                b.number = m_store->number(b.start, c);
            } else if (boolean) {
                b.number = flextext::boolFromText(m_store->text(b.start, c)) ? 1 : 0;
            } else {
                bool ok = false;
                const QDateTime dt = flextext::parseDateTime(m_store->text(b.start, c), &ok);
                // A text that does not parse as a date gets LLONG_MIN, so it sorts before every
                // valid date in ascending order.
                b.date = ok ? dt.toMSecsSinceEpoch() : LLONG_MIN;
            }
        }
    }
    auto less = [&](const Block &a, const Block &b) {
        if (a.key)
            return a.key->compare(*b.key) < 0;
        if (date)
            return a.date < b.date;
        return a.number < b.number;
    };
    if (ascending)
        std::stable_sort(blocks.begin(), blocks.end(), less);
    else
        std::stable_sort(blocks.begin(), blocks.end(), [&](const Block &a, const Block &b) { return less(b, a); });

    if (rowsNotifiable())
        m_model->beginLayout();
    else
        m_needReset = true;
    // Rebuilds the row-pointer vector with the fixed rows unchanged, then each block's rows in
    // sorted order, and swaps it in with one step.
    auto &vec = m_store->rows();
    std::vector<FlexRow *> sorted(vec.begin(), vec.begin() + first);
    sorted.reserve(vec.size());
    for (const Block &b : blocks)
        for (int r = b.start; r < b.end; ++r)
            sorted.push_back(vec[std::size_t(r)]);
    vec.swap(sorted);
    rowsReordered(first, n - 1);
}

// ---------------------------------------------------------------------------------------------- merging

void FlexGrid::applyMergeSpans()
{
    // Existing spans are cleared first, so any mode other than 3, or a pending reset, leaves no
    // data merges.
    m_view->clearSpans();
    m_dataSpans.assign(std::size_t(cols()), {});
    if (m_mergeCells != 3 || m_needReset)
        return;
    // runs are made of rows the user sees one under the other
    const int count = m_model->announcedRows();
    if (count < 2)
        return;
    std::vector<int> gridRow(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        gridRow[std::size_t(i)] = gridRowOf(i);
    const int n = count - 1; // boundaries between consecutive shown rows
    std::vector<char> leftMerged(std::size_t(n), 1);
    std::vector<char> merged(std::size_t(n), 0);
    bool firstColumn = true;
    for (int c = m_fixedCols; c < cols(); ++c) {
        const detail::FlexColumn &col = m_store->column(c);
        // Hidden columns are skipped without touching leftMerged, so they do not break the chain
        // between their neighbours.
        if (col.hidden)
            continue;
        if (!col.mergeCol) {
            std::fill(leftMerged.begin(), leftMerged.end(), 0);
            firstColumn = false;
            continue;
        }
        const int slot = col.slot;
        QString prev = m_store->row(gridRow[0])->text(slot);
        for (int i = 0; i < n; ++i) {
            const QString next = m_store->row(gridRow[std::size_t(i) + 1])->text(slot);
            merged[std::size_t(i)] = !prev.isEmpty() && prev == next && (firstColumn || leftMerged[std::size_t(i)]);
            prev = next;
        }
        const int mc = modelCol(c);
        for (int i = 0; i < n;) {
            if (!merged[std::size_t(i)]) {
                ++i;
                continue;
            }
            int j = i;
            while (j < n && merged[std::size_t(j)])
                ++j;
            // The view's span uses shown-row indexes, while m_dataSpans stores grid rows so that
            // mergedRange can answer in grid coordinates.
            m_view->setSpan(i, mc, j - i + 1, 1);
            m_dataSpans[std::size_t(c)].push_back({gridRow[std::size_t(i)], gridRow[std::size_t(j)]});
            i = j;
        }
        leftMerged.swap(merged);
        firstColumn = false;
    }
}

} // namespace lw::ui

namespace lw::ui {

// Finds the run of equal, non-empty captions in row r around column c, skipping hidden columns. It
// searches only within the fixed columns or only within the scrollable ones, so a run never
// crosses that boundary. first and last stay c when merging is off or row r does not merge.
void FlexGrid::headerRun(int r, int c, int *first, int *last) const
{
    *first = *last = c;
    if (m_mergeCells == 0 || !mergeRow(r) || m_store->column(c).hidden)
        return;
    const QString t = m_store->text(r, c);
    if (t.isEmpty())
        return;
    const int lowest = c < m_fixedCols ? 0 : m_fixedCols;
    for (int x = c - 1; x >= lowest; --x) {
        if (m_store->column(x).hidden)
            continue;
        if (m_store->text(r, x) != t)
            break;
        *first = x;
    }
    const int highest = c < m_fixedCols ? m_fixedCols - 1 : cols() - 1;
    for (int x = c + 1; x <= highest; ++x) {
        if (m_store->column(x).hidden)
            continue;
        if (m_store->text(r, x) != t)
            break;
        *last = x;
    }
}

QRect FlexGrid::mergedRange(int r, int c) const
{
    checkCell(r, c);
    if (m_mergeCells == 0)
        return QRect(QPoint(c, r), QPoint(c, r));
    // For data rows, the answer is the vertical run stored for column c by applyMergeSpans.
    // Outside mode 3, or when no run covers r, the answer is the single cell.
    if (r >= m_fixedRows) {
        syncView();
        if (m_mergeCells == 3 && std::size_t(c) < m_dataSpans.size())
            for (const auto &run : m_dataSpans[std::size_t(c)])
                if (r >= run.first && r <= run.second)
                    return QRect(QPoint(c, run.first), QPoint(c, run.second));
        return QRect(QPoint(c, r), QPoint(c, r));
    }
    // header rows: equal captions side by side (merge rows), then equal runs one above the other (merge columns)
    int a = c, b = c;
    headerRun(r, c, &a, &b);
    const QString t = m_store->text(r, c);
    // A neighbouring header row joins the block only when it has the same text, the same
    // horizontal run, and every visible column in that run allows column merging.
    auto sameBlock = [&](int k) {
        if (t.isEmpty() || m_store->text(k, c) != t)
            return false;
        int a2 = c, b2 = c;
        headerRun(k, c, &a2, &b2);
        if (a2 != a || b2 != b)
            return false;
        for (int x = a; x <= b; ++x)
            if (!m_store->column(x).hidden && !m_store->column(x).mergeCol)
                return false;
        return true;
    };
    int top = r, bottom = r;
    while (top - 1 >= 0 && sameBlock(top - 1))
        --top;
    while (bottom + 1 < m_fixedRows && sameBlock(bottom + 1))
        ++bottom;
    // The rectangle uses x for columns and y for rows.
    return QRect(QPoint(a, top), QPoint(b, bottom));
}

} // namespace lw::ui
