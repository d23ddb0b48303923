#pragma once
// FlexGrid: the grid control of every list, detail, report and picker window.
//
// Contract
// - Addressing: rows and columns by number as the windows' code counts them. Rows 0..fixedRows()-1 are header
//   rows, data rows are fixedRows()..rows()-1; column 0 is the fixed row-number column when fixedCols() is 1
//   (0 and 1 are the only fixed-column counts). Header rows and column 0 are real cells: textMatrix reads and
//   writes them.
// - Text fidelity: setTextMatrix stores the text exactly and textMatrix returns it unchanged. Typed values
//   (setCellValue, appendRecords) read back as the system writes "the text of a field": numbers with at most
//   15 significant digits and "." as decimal point, "True"/"False", dates "yyyy-MM-dd[ HH:mm:ss]". For every
//   cell numberMatrix(r, c) == flextext::leadingNumber(textMatrix(r, c)); typed cells answer it without text.
// - Lengths of this API (colWidth, rowHeight, colPos, rowPos, cell geometry, mouse coordinates) are twips at
//   the screen's logical DPI (FlexTwips); cellRect() gives pixels.
// - Index errors: any member given a row or column outside the grid (a −1 from colIndex included) throws
//   FlexIndexError and changes nothing. Files that cannot be read or written throw FlexIoError.
// - Structural changes (rows, columns, moves, sorts) keep row() and col() as numbers; they are only clamped
//   when they fall off the end. Row data, flags, selection and cell looks move with their rows.
// - Drawing: setRedraw(false) suspends all notifications; setRedraw(true) shows the result at once, keeping
//   the current cell and the selection. Appended rows and cell writes are announced to the view once per
//   event-loop turn (or before any call that needs the view), so row-by-row loading stays fast.
// - Events are Qt signals emitted synchronously on the UI thread; pointer arguments are out-parameters
//   (cancel flags, key codes). Handlers may change the grid, open modal dialogs and write cells; the edit
//   commit is guarded so that such a handler never causes a second commit. An exception that escapes a
//   handler raised from a mouse, key or scroll event ends that event and is reported on the "lw.flexgrid"
//   logging category; handlers that must log to the error log catch for themselves.
// - The view shows the rows that are neither hidden nor inside a collapsed node; hidden rows still count in
//   rows(), sums, searches and the selection.
// - Workbook files go through the codec the program installs (setWorkbookCodec); comma-separated text is
//   read and written here.
// - Threading: UI thread only. The control knows nothing of databases or definitions; callers fill it.
#include "FlexComboList.h"
#include "FlexTypes.h"

#include <QDate>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class QDropEvent;
class QTableView;
class QVBoxLayout;

namespace lw::ui {

class FlexGrid;

namespace detail {
class FlexRow;
class FlexStore;
class FlexGridModel;
class FlexGridView;
class FlexHeaderView;
class FlexRowHeader;
class FlexCorner;
class FlexDelegate;
class FlexEditorHost;
struct FlexEditState;
} // namespace detail

// A handle on an outline node: a row whose isSubtotal() is true. A null handle stands for "no such node";
// using it as a node throws FlexIndexError. Handles are plain values: they name a row number, which changes
// when rows above it are inserted or removed.
class FlexNode {
public:
    FlexNode() = default;
    bool isNull() const { return m_grid == nullptr; }
    int row() const;            // -1 for a null node
    int level() const;
    int children() const;       // number of direct child nodes
    bool expanded() const;
    FlexNode node(FlexNodeRelation relation) const; // null when there is no such node
    FlexNode addNode(FlexNodeRelation relation, const QString &text = QString());
    void move(FlexNodeMove how);

private:
    friend class FlexGrid;
    FlexNode(FlexGrid *grid, int row) : m_grid(grid), m_row(row) {}
    void check() const;
    FlexGrid *m_grid = nullptr;
    int m_row = -1;
};

// A grid as a workbook sheet holds it: the values of the visible cells and what the grid shows them with.
struct FlexSheetOut {
    // Rows of values: a QString, a double, a QDate or QDateTime (a cell of a date column that reads as a
    // date), or an invalid QVariant for an empty cell. The heading rows come first, the rows of the shown
    // total grid (attachFooter) last.
    QList<QVariantList> cells;
    std::vector<QString> formats; // per written column: the grid's display format (colFormat syntax)
    int headerRows = 0;           // written fixed rows
    int fixedCols = 0;            // written fixed columns (the row numbers)
    int totalRows = 0;            // written rows of the total grid
};

// Reading and writing workbooks is the office layer's job; the program installs it here once.
struct FlexWorkbookCodec {
    // Writes one sheet; each value is a QString, a double or an invalid QVariant. Throws FlexIoError.
    std::function<void(const QString &file, const QList<QVariantList> &cells)> write;
    // Writes one sheet with the columns' formats and the total rows; used instead of `write` when set.
    std::function<void(const QString &file, const FlexSheetOut &sheet)> writeSheet;
    // Reads sheet `sheet` (0 = the first) as texts. Throws FlexIoError.
    std::function<QList<QStringList>(const QString &file, int sheet)> read;
};

// Options of the bulk loader.
struct FlexAppendOptions {
    bool numberRows = true; // column 0 gets the row's number (r - fixedRows + 1) when fixedCols is 1
    bool node = false;      // isSubtotal of every row
    int level = 0;          // rowOutlineLevel of every row
};

// The cells of a row being bulk-loaded, addressed by field number as in appendRecords: each setter writes
// every column of that field and stores what setCellValue would store for the same value as a QVariant,
// without making the QVariant.
class FlexRowCells {
public:
    void setEmpty(int field);
    void setInt(int field, qint64 v);
    void setDouble(int field, double v);
    void setText(int field, const QString &text);
    void setDate(int field, const QDate &d);
    void setVariant(int field, const QVariant &v);

private:
    friend class FlexGrid;
    detail::FlexRow *m_row = nullptr;
    const int *m_first = nullptr; // field f's slots: m_slots[m_first[f] .. m_first[f + 1])
    const int *m_slots = nullptr;
    int m_fields = 0;
};

class FlexGrid : public QWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // The grid a control belongs to: the grid itself, or the grid whose view or open cell editor it is
    // (looked up through its parents, within its window); nullptr for any other control.
    static FlexGrid *owning(QWidget *control);

    // ---- structure
    int rows() const;
    void setRows(int n);                 // truncates or appends empty rows; 0 removes the header rows too
    int cols() const;
    void setCols(int n);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);            // grows rows() when n exceeds it
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);            // 0 or 1
    int row() const { return m_row; }
    void setRow(int r);                  // a header row (0 included) is legal and means no data row
    int col() const { return m_col; }
    void setCol(int c);
    int rowSel() const { return m_rowSel; }
    void setRowSel(int r);
    int colSel() const { return m_colSel; }
    void setColSel(int c);
    void addItem(const QString &tabText, int r = -1); // inserts a row at r (-1: at the end); row() stays
    void removeItem(int r);
    void setRowPosition(int r, int position);
    void setColPosition(int c, int position);
    bool redraw() const { return m_redraw; }
    void setRedraw(bool on);

    QString tag() const { return m_tag; }
    void setTag(const QString &tag) { m_tag = tag; }
    QString toolTipText() const;
    void setToolTipText(const QString &text);
    double fontSize() const;
    void setFontSize(double points);

    // ---- cells
    QString textMatrix(int r, int c) const;
    void setTextMatrix(int r, int c, const QString &text);
    void setCellValue(int r, int c, const QVariant &value); // typed write (numbers, dates, Booleans, texts)
    double numberMatrix(int r, int c) const;  // the leading number of the text, without building the text
    double valueMatrix(int r, int c) const;   // the number; "True" reads -1, a translated label its number
    // numberMatrix of the columns `cols` added up over the rows firstRow..lastRow (a column past the grid
    // adds nothing): the totals of a long list without a look-up per cell.
    std::vector<double> columnSums(const std::vector<int> &cols, int firstRow, int lastRow) const;
    QString displayText(int r, int c) const;  // as shown: formatted, translated lists give the label
    QVariant cell(FlexCellProp prop, int r, int c) const;
    QVariant cell(FlexCellProp prop, int r1, int c1, int r2, int c2) const; // the top-left cell's value
    void setCell(FlexCellProp prop, int r, const QVariant &value);         // the whole non-fixed row
    void setCell(FlexCellProp prop, int r, int c, const QVariant &value);
    void setCell(FlexCellProp prop, int r1, int c1, int r2, int c2, const QVariant &value);

    // ---- columns
    QString colKey(int c) const;
    void setColKey(int c, const QString &key);
    int colIndex(QStringView key) const;     // case-insensitive, first match, -1 when absent
    // Changes whenever a column key or the columns' order may have changed, never the same for two layouts
    // (of any grid): column indexes looked up once stay good while it is unchanged.
    std::uint64_t colKeysRevision() const;
    int colWidth(int c) const;               // twips, kept while the column is hidden
    void setColWidth(int c, int twips);
    bool colHidden(int c) const;
    void setColHidden(int c, bool hidden);
    int colDataType(int c) const;
    void setColDataType(int c, int type);
    QString colFormat(int c) const;
    void setColFormat(int c, const QString &format);
    int colAlignment(int c) const;           // 0-8 a 3x3 grid (1 left, 4 centre, 7 right), 9 general
    void setColAlignment(int c, int alignment);
    int fixedAlignment(int c) const;
    void setFixedAlignment(int c, int alignment);
    QString colComboList(int c) const;
    void setColComboList(int c, const QString &list);
    bool mergeCol(int c) const;
    void setMergeCol(int c, bool merge);
    void autoSize(int c1, int c2 = -1);      // widths from the contents (header and up to 1,000 rows)

    // ---- rows
    int rowHeight(int r) const;              // twips
    void setRowHeight(int r, int twips);
    int rowHeightMin() const { return m_rowHeightMin; }
    void setRowHeightMin(int twips);
    bool rowHidden(int r) const;
    void setRowHidden(int r, bool hidden);
    bool mergeRow(int r) const;
    void setMergeRow(int r, bool merge);
    FlexRowData rowData(int r) const;
    void setRowData(int r, const FlexRowData &data);

    // ---- grid look
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on);
    int mergeCells() const { return m_mergeCells; }
    void setMergeCells(int mode);            // 0 never, 3 data in mergeCol columns, 5 fixed cells only
    // The cells shown as one with (r, c): left/right are columns, top/bottom rows.
    QRect mergedRange(int r, int c) const;
    quint32 backColor() const { return m_backColor; }
    void setBackColor(quint32 legacyColor);
    int scrollBars() const { return m_scrollBars; } // 0 none, 1 horizontal, 2 vertical, 3 both
    void setScrollBars(int bars);

    // ---- outline
    bool isSubtotal(int r) const;
    void setIsSubtotal(int r, bool node);
    int rowOutlineLevel(int r) const;
    void setRowOutlineLevel(int r, int level);
    int isCollapsed(int r) const;            // 0 expanded, 2 collapsed
    void setIsCollapsed(int r, int state);
    int outlineCol() const { return m_outlineCol; }
    void setOutlineCol(int c);
    int outlineBar() const { return m_outlineBar; }
    void setOutlineBar(int bar);
    FlexNode getNode(int r);                 // null for a row that is not a node
    int getNodeRow(int r, FlexNodeRelation relation) const; // -1 when there is no such node

    // ---- editing
    int editable() const { return m_editable; }
    void setEditable(int mode);              // 0: no editing; any other value: keyboard and mouse
    void editCell();                         // opens the editor on the current cell (events included)
    bool isEditing() const;
    QWidget *editor() const;                 // the open editor, or nullptr
    QString editText() const;
    void setEditText(const QString &text);   // with no editor open, opens it first
    // Commits an open editor as leaving the cell would (ValidateEdit included); false when the checks
    // refuse the value, the editor then staying open with the focus for correcting. True with none open.
    bool finishEdit();
    QString comboList() const;
    void setComboList(const QString &list);  // per-edit list; cleared at every edit start
    qint64 comboData() const;
    int comboIndex() const;

    // ---- selection and navigation
    int selectionMode() const { return m_selectionMode; }
    void setSelectionMode(int mode);         // 0 free, 1 by row, 3 list box
    bool allowSelection() const { return m_allowSelection; }
    void setAllowSelection(bool on) { m_allowSelection = on; }
    bool allowBigSelection() const { return m_allowBigSelection; }
    void setAllowBigSelection(bool on) { m_allowBigSelection = on; }
    int selectedRows() const;
    int selectedRow(int i) const;            // ascending row order
    bool isSelected(int r) const;
    void setIsSelected(int r, bool selected);
    void select(int r1, int c1, int r2 = -1, int c2 = -1);
    void showCell(int r, int c);
    int topRow() const;
    void setTopRow(int r);
    int leftCol() const;
    void setLeftCol(int c);
    int bottomRow() const;
    int rightCol() const;
    int findRow(const QString &text, int startRow = -1, int c = 0, bool caseSensitive = false,
                bool fullMatch = true) const;

    // ---- geometry (twips, client coordinates of the grid; cellRect in pixels)
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }
    int colPos(int c) const;
    int rowPos(int r) const;
    int cellLeft() const;
    int cellTop() const;
    int cellWidth() const;
    int cellHeight() const;
    QRect cellRect(int r, int c) const;

    // ---- sums, sorting, files, totals, clipboard
    double columnSum(int c, bool skipNodeRows = false) const;
    int explorerBar() const { return m_explorerBar; }
    // 0 off; with bit 1 (1, 3, 5, 7) a header click sorts by that column and a second click turns the order;
    // with bit 2 (2, 3, 6, 7) the user may drag a header to another place, which moves the column (colPosition)
    void setExplorerBar(int mode);
    // The user's header sort raises beforeSort (order 1 ascending, 2 descending; a handler may cancel it and
    // order the rows itself, e.g. by reading them again) and, when the grid sorted, afterSort. While the
    // grid's signals are blocked (code filling it) a header click does nothing.
    void sort(int c, bool ascending);        // stable; node subtrees stay with their node
    int sortCol() const { return m_sortCol; }
    bool sortAscending() const { return m_sortAscending; }
    // Shows the sort mark on column c (-1: on none) without moving a row: rows ordered elsewhere.
    void setSortIndicator(int c, bool ascending);
    void saveGrid(const QString &file, FlexFileKind kind, bool withFixed = true);
    void loadGrid(const QString &file, FlexFileKind kind, int sheet = 0);
    static void setWorkbookCodec(FlexWorkbookCodec codec);
    void attachFooter(FlexGrid *footer);     // the one-row total grid kept aligned under this grid
    FlexGrid *footer() const { return m_footer; }
    void copy();
    void cut();
    void paste();

    // ---- dragging rows out of the grid (to a group tree, say)
    // 0 none; 1 automatic: pressing on a selected row and moving the mouse drags the selected rows. The grid
    // raises startDrag (the window may narrow the allowed effects; none cancels the drag). The drag carries
    // kRowsMimeType (the rows, ascending, as text) and has this grid as its source. The grid itself never
    // accepts drops.
    int oleDragMode() const { return m_oleDragMode; }
    void setOleDragMode(int mode) { m_oleDragMode = mode; }
    static constexpr const char *kRowsMimeType = "application/x-ledgerwyn-grid-rows";
    // The grid a drop event comes from when it carries rows dragged out of a grid, else nullptr.
    static FlexGrid *dragSourceOf(const QDropEvent *event);

    // ---- bulk loading: one record per row, fieldOfColumn[c] names the record's field for grid column c
    // (-1: none); recordAt(i) returns the i-th record's values. Rows are appended with one notification.
    template <class RecordAt>
    void appendRecords(qsizetype count, RecordAt &&recordAt, std::span<const int> fieldOfColumn,
                       const FlexAppendOptions &options = {})
    {
        appendRecordsImpl(
            count,
            [](void *ctx, qsizetype i) -> const QVariant * { return (*static_cast<RecordAt *>(ctx))(i); },
            &recordAt, fieldOfColumn, options);
    }

    // The same load with the values written straight into the row's cells: fillRow(i, cells) sets the
    // fields of the i-th record (a field left unset stays empty), for loaders whose values are not
    // QVariants already.
    template <class FillRow>
    void appendRecordCells(qsizetype count, FillRow &&fillRow, std::span<const int> fieldOfColumn,
                           const FlexAppendOptions &options = {})
    {
        appendRecordCellsImpl(
            count, [](void *ctx, qsizetype i, FlexRowCells &cells) { (*static_cast<FillRow *>(ctx))(i, cells); },
            &fillRow, fieldOfColumn, options);
    }

    // ---- the widgets, for code that needs them (tests, overlays)
    QTableView *view() const;
    QWidget *headerWidget() const;
    QWidget *rowHeaderWidget() const;

signals:
    void beforeEdit(int r, int c, bool *cancel);
    void startEdit(int r, int c, bool *cancel);
    void validateEdit(int r, int c, bool *cancel);
    void afterEdit(int r, int c);
    void cellButtonClick(int r, int c);
    void comboDropDown(int r, int c);
    void comboCloseUp(int r, int c, bool *finishEdit);
    void dateEditInit(int r, int c, QDate *value);
    void afterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    void afterSelChange(int oldRowSel, int oldColSel, int newRowSel, int newColSel);
    void beforeMouseDown(int button, int shift, int xTwips, int yTwips, bool *cancel);
    void mouseDown(int button, int shift, int xTwips, int yTwips);
    void dblClick();
    void keyDown(int *keyCode, int shift);
    void keyUp(int keyCode, int shift);
    void afterCollapse(int r, int state);
    void beforeScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol, bool *cancel);
    void afterScroll(int oldTopRow, int oldLeftCol, int newTopRow, int newLeftCol);
    void beforeUserResize(int r, int c, bool *cancel);
    void afterUserResize(int r, int c);
    void startDrag(const QList<int> &rows, Qt::DropActions *allowed);
    void beforeSort(int c, int order, bool *cancel);
    void afterSort(int c, int order);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class FlexNode;
    friend class detail::FlexGridModel;
    friend class detail::FlexGridView;
    friend class detail::FlexHeaderView;
    friend class detail::FlexRowHeader;
    friend class detail::FlexCorner;
    friend class detail::FlexDelegate;
    friend class detail::FlexEditorHost;

    using RecordAtFn = const QVariant *(*)(void *, qsizetype);
    void appendRecordsImpl(qsizetype count, RecordAtFn fn, void *ctx, std::span<const int> fieldOfColumn,
                           const FlexAppendOptions &options);
    using FillRowFn = void (*)(void *, qsizetype, FlexRowCells &);
    void appendRecordCellsImpl(qsizetype count, FillRowFn fn, void *ctx, std::span<const int> fieldOfColumn,
                               const FlexAppendOptions &options);
    // The rows appended by both bulk loads: their row number, node flag and level; the grid told once.
    void finishAppendedRows(int first, qsizetype count, const FlexAppendOptions &options);
    // The row list with room for `count` more rows (grown at least twofold, so that loads in parts stay linear).
    std::vector<detail::FlexRow *> &reserveAppendedRows(qsizetype count);

    // index checks (throw FlexIndexError)
    void checkRow(int r) const;
    void checkCol(int c) const;
    void checkCell(int r, int c) const { checkRow(r); checkCol(c); }

    // view synchronisation (FlexGrid.cpp)
    void scheduleFlush();
    void flushPending();
    void syncView() const;            // everything pending reaches the view now
    void structuralReset();           // the model is reset (or marked for it while drawing is off)
    void resyncAll();                 // widths, hidden flags, heights, spans after a reset
    void resyncRows(int first, int last);
    void resyncColumns();
    void markCellDirty(int r, int c);
    void markRowDirty(int r);
    bool rowsNotifiable();            // the view can take row notices now (else a reset follows)
    void rebuildVisibleRows();
    int currentTopGridRow() const;
    int gridRowOf(int viewRow) const; // the grid row a view row shows, -1 when none
    int viewRowOf(int r) const;       // the view row of a grid row, -1 when hidden or not announced
    void beginRowInsert(int r, int count);
    void endRowInsert(int r, int count);
    void beginRowRemove(int r, int count);
    void endRowRemove(int r, int count);
    void rowsReordered(int first, int last);
    int defaultRowHeightPx() const;
    int rowHeightPx(int r) const;
    int colWidthPx(int c) const;
    void updateHeaderGeometry();
    void clampCurrent();
    void applyRowVisibility(int r);
    void recomputeOutlineVisibility();
    int modelRow(int r) const { return r - m_fixedRows; }
    int modelCol(int c) const { return c - m_fixedCols; }
    void applyMergeSpans();
    void headerRun(int r, int c, int *first, int *last) const;
    void syncFooter();
    void writeCellText(int r, int c, const QString &text);

    // current cell and selection (FlexGridNav.cpp)
    void moveCurrent(int r, int c, int rs, int cs, bool fromUser);
    void setSelectionRange(int r1, int r2);
    void invalidateSelection() const { m_selDirty = true; }
    void shiftSelectionCache(int r, int delta) const;
    void repaintCells();
    bool cellSelected(int r, int c) const;
    int nextVisibleRow(int r, int step) const;
    int nextVisibleCol(int c, int step) const;
    QPoint toGrid(const QWidget *from, const QPoint &p) const;
    QPair<int, int> columnSpanPx(int c) const; // left and width in grid pixels
    QPair<int, int> rowSpanPx(int r) const;    // top and height in grid pixels
    QPair<int, int> hitTest(const QPoint &gridPos) const;
    bool onMousePress(QWidget *source, QMouseEvent *e);
    void onMouseMove(QWidget *source, QMouseEvent *e);
    void onMouseRelease(QWidget *source, QMouseEvent *e);
    void onDoubleClick(QWidget *source, QMouseEvent *e);
    void onKeyPress(QKeyEvent *e);
    void onKeyRelease(QKeyEvent *e);
    bool onInputMethod(QInputMethodEvent *e);
    bool onScroll(int dx, int dy);    // false: the scroll is refused
    void onSectionResized(int logical, int oldSize, int newSize);
    void onHeaderClick(int r, int c, Qt::KeyboardModifiers mods);
    void runRowDrag();
    bool dragDistanceReached(const QPoint &gridPos) const;
    int headerColumnAt(const QPoint &gridPos) const; // the column under x for a header drop
    static int vbKeyCode(const QKeyEvent *e);
    static int vbShift(Qt::KeyboardModifiers m);

    // editing (FlexGridEdit.cpp)
    bool canEdit(int r, int c) const;
    bool raiseBeforeEdit(int r, int c);
    bool openEditor(int r, int c, const QString *initialText, bool dropDown);
    bool commitEdit();                // false when validation refused
    void cancelEdit();
    void finishEditIfAny();           // programmatic moves: commit, or drop when refused
    void toggleCheck(int r, int c);
    bool isCheckCell(int r, int c) const;
    FlexComboList effectiveList(int r, int c) const;
    void buttonClicked(int r, int c);
    void prepareCurrentCellButton();
    void positionEditor();
    bool editorKey(QKeyEvent *e);     // true when the key was taken

    // outline (FlexGridOutline.cpp)
    int subtreeEnd(int r) const;
    int parentNodeRow(int r) const;
    int relatedNodeRow(int r, FlexNodeRelation relation) const;
    int addNodeRow(int r, FlexNodeRelation relation, const QString &text);
    void moveNode(int r, FlexNodeMove how);
    int nodeChildren(int r) const;
    void toggleCollapse(int r);

    std::unique_ptr<detail::FlexStore> m_store;
    detail::FlexGridModel *m_model = nullptr;
    detail::FlexGridView *m_view = nullptr;
    detail::FlexHeaderView *m_header = nullptr;
    detail::FlexRowHeader *m_rowHeader = nullptr;
    detail::FlexCorner *m_corner = nullptr;
    detail::FlexDelegate *m_delegate = nullptr;
    QVBoxLayout *m_layout = nullptr;
    std::unique_ptr<detail::FlexEditState> m_edit;

    int m_fixedRows = 1;
    int m_fixedCols = 1;
    int m_row = -1;
    int m_col = -1;
    int m_rowSel = -1;
    int m_colSel = -1;
    bool m_redraw = true;
    bool m_needReset = false;
    bool m_flushQueued = false;
    int m_dirtyTop = -1, m_dirtyBottom = -1, m_dirtyLeft = -1, m_dirtyRight = -1; // grid coordinates
    bool m_headerDirty = false;
    bool m_rowHeaderDirty = false;
    bool m_spansDirty = false;
    bool m_outlineDirty = false;
    bool m_anyCollapsed = false;      // some node is collapsed: outline visibility must be computed
    bool m_visibilityDirty = false;   // hidden rows changed: the view's rows are worked out again
    bool m_rowsIdentity = true;       // no data row is hidden: view row = grid row - fixed rows
    std::vector<int> m_viewToGrid;    // otherwise: the grid row of each view row, ascending
    int m_restoreTopRow = -1;         // the grid row kept at the top across a reset
    int m_rowHeightMin = 0;
    bool m_wordWrap = false;
    int m_mergeCells = 0;
    int m_editable = 0;
    int m_outlineCol = 0;
    int m_outlineBar = 0;
    int m_explorerBar = 0;
    int m_sortCol = -1;
    bool m_sortAscending = true;
    int m_selectionMode = 0;
    bool m_allowSelection = true;
    bool m_allowBigSelection = true;
    quint32 m_backColor = FlexColor::Window;
    int m_scrollBars = 3;
    QString m_tag;
    int m_mouseRow = -1;
    int m_mouseCol = -1;
    mutable std::vector<int> m_selCache;
    mutable bool m_selDirty = true;
    bool m_resyncing = false;         // moving the view's state silently
    bool m_inScrollEvent = false;
    int m_lastTop = -1;               // top row and left column after the last scroll (-1: not known)
    int m_lastLeft = -1;
    int m_lastV = 0;                  // scroll-bar values after the last scroll
    int m_lastH = 0;
    bool m_userResizing = false;
    int m_resizeSection = -1;
    bool m_dragSelecting = false;
    int m_dragAnchorRow = -1;
    int m_dragAnchorCol = -1;
    int m_pressRow = -1, m_pressCol = -1;
    int m_oleDragMode = 0;
    bool m_rowDragPending = false;    // a press on a selected row: moving far enough starts a drag
    int m_deferredRow = -1, m_deferredCol = -1; // the click that collapses a kept multi-row selection
    int m_colDragCol = -1;            // a header pressed with column moving on
    bool m_colDragging = false;
    QPoint m_pressPos;                // grid pixels of the last press
    QPointer<FlexGrid> m_footer;
    QPointer<FlexGrid> m_master;
    bool m_footerSyncQueued = false;
    std::vector<std::vector<std::pair<int, int>>> m_dataSpans; // per grid column: merged runs of data rows
};

// The text of a comma-separated or plain text file as the grid reads it: a UTF-8 mark or valid UTF-8 as
// UTF-8, otherwise the Chinese national code page (files from older tools and spreadsheets).
QString flexDecodeText(const QByteArray &bytes);

// Suspends drawing for a scope and restores the grid's former redraw setting when it ends.
class FlexRedrawGuard {
public:
    explicit FlexRedrawGuard(FlexGrid &grid) : m_grid(grid), m_was(grid.redraw()) { grid.setRedraw(false); }
    ~FlexRedrawGuard() { m_grid.setRedraw(m_was); }
    FlexRedrawGuard(const FlexRedrawGuard &) = delete;
    FlexRedrawGuard &operator=(const FlexRedrawGuard &) = delete;

private:
    FlexGrid &m_grid;
    bool m_was;
};

} // namespace lw::ui
