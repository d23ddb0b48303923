#pragma once
// The Qt side of the grid control: the item model over the grid's store, the table view, the multi-row
// header, the row header that paints column 0, the corner that paints the fixed x fixed cells, and the
// delegate that paints data cells. Internal to FlexGrid: they call back into it for every decision.
// Threading: UI thread only. Errors: none thrown (index checks happen in FlexGrid).
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QStyledItemDelegate>
#include <QTableView>

namespace lw::ui {
class FlexGrid;
}

Q_DECLARE_LOGGING_CATEGORY(lcFlexGrid)

namespace lw::ui::detail {

// Runs grid work reached from a Qt event: an exception (a handler's, or an index error) must not unwind
// into Qt's event dispatch. It is reported on the "lw.flexgrid" category and the event ends there.
template <class F>
void flexGuarded(const char *where, F &&work) noexcept
{
    try {
        work();
    } catch (const std::exception &e) {
        qCWarning(lcFlexGrid, "%s: %s", where, e.what());
    } catch (...) {
        qCWarning(lcFlexGrid, "%s: unknown exception", where);
    }
}

// Model rows are grid rows below the header rows; model columns are grid columns right of column 0 when
// that column is fixed. The model reports the counts announced so far (appends are announced once per
// event-loop turn), so rowCount() may lag the store until FlexGrid flushes.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(FlexGrid *grid);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int announcedRows() const { return m_rows; }
    int announcedCols() const { return m_cols; }
    void announceRows(int rows);      // appends at the end
    void reset(int rows, int cols);
    void insertRowsNow(int first, int count);
    void removeRowsNow(int first, int count);
    void insertColsNow(int first, int count);
    void removeColsNow(int first, int count);
    void beginLayout();
    void endLayout();
    void cellsChanged(int top, int left, int bottom, int right);

    // The store change happens between begin and end (FlexGrid drives both).
    void beginInsert(int first, int count);
    void endInsert();
    void beginRemove(int first, int count);
    void endRemove();
    void beginInsertC(int first, int count);
    void endInsertC();
    void beginRemoveC(int first, int count);
    void endRemoveC();

private:
    FlexGrid *m_grid;
    int m_rows = 0;
    int m_cols = 0;
    int m_pendingDelta = 0;
};

class FlexGridView : public QTableView {
    Q_OBJECT
public:
    explicit FlexGridView(FlexGrid *grid);
    void refreshGeometries() { updateGeometries(); }
    using QTableView::rowViewportPosition;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void startDrag(Qt::DropActions supportedActions) override;

private:
    FlexGrid *m_grid;
};

// Paints the header rows (0..fixedRows-1) over the columns, with merged captions, line breaks, the fixed
// alignment and the sort mark; turns presses into grid presses, sorts and resizes.
class FlexHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit FlexHeaderView(FlexGrid *grid);
    QSize sizeHint() const override;
    int handleAt(const QPoint &pos) const; // the logical section whose right edge is at pos, or -1

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    FlexGrid *m_grid;
    bool m_resizing = false;
};

// Paints column 0 of the data rows (row numbers, mark pictures, colours).
class FlexRowHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FlexRowHeader(FlexGrid *grid);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    FlexGrid *m_grid;
};

// The fixed x fixed cells (header rows of column 0).
class FlexCorner : public QWidget {
    Q_OBJECT
public:
    explicit FlexCorner(FlexGrid *grid, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    FlexGrid *m_grid;
};

class FlexDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FlexDelegate(FlexGrid *grid);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return nullptr;
    }

    // Shared painting of one cell (data, fixed or header) into rect.
    static void paintCell(const FlexGrid *grid, QPainter *painter, const QRect &rect, int r, int c,
                          bool fixedCell, const QWidget *widget);
    static QSize cellSizeHint(const FlexGrid *grid, int r, int c, const QFont &font);

private:
    FlexGrid *m_grid;
};

} // namespace lw::ui::detail
