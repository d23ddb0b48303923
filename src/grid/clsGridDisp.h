#pragma once
// clsGridCol and clsGridDisp: the column layout of one grid type, read from the configuration tables
// GridList/GridDisp, and the steps that lay a FlexGrid out from it or re-apply it to a laid-out grid.
//
// Threading: UI thread only (grids are widgets; the layouts are plain data).
// Errors: CreatePage/CreatePageEx never throw: a failed query, a missing field or an IsHidden without
//       value is written to the error log and ends the reading (false, the columns read so far stay); a
//       row whose key repeats one already read (compared without case) is logged and skipped.
//       LoadToGrid, UpdateGridDisp and LoadToListBox let a grid error (FlexIndexError) reach the caller.
//       UpdateGridDispEx logs any error and always switches drawing back on. Item() with a position or key
//       the layout lacks throws std::out_of_range.
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class Quarrydb11;
class QListWidget;
class QTreeWidget;
namespace lw::ui {
class FlexGrid;
}

// One column definition (a GridDisp row). name, OrderNo and FlagC are not filled by CreatePage: the code
// that needs them reads GridDisp itself.
struct clsGridCol {
    QString Key;
    QString name;
    QString Caption;
    int Width = 0;      // twips
    int DataType = 0;   // 0 automatic, 8 text, 5 number, 11 Boolean, 7 date
    int Alignment = 0;  // 1 left, 4 centre, 7 right
    QString Format;
    bool Hidden = false;
    int OrderNo = 0;
    int SqlNo = 0;
    int SQLFlag = 0;
    int FlagC = 0;
};

class clsGridDisp {
public:
    clsGridDisp() = default;

    // Adds the GridDisp columns of the grid type (OrderNo order) from gDbSys / from `db`.
    bool CreatePage(int gridType);
    bool CreatePageEx(const std::shared_ptr<Quarrydb11> &db, int gridType);

    void SetFixRows(int n) { m_fixRows = n; }
    int GetFixRows() const { return m_fixRows; }
    void SetRowHeightMin(int twips) { m_rowHeightMin = twips == 0 ? 300 : twips; }
    void SetFixColWidth(int twips) { m_fixColWidth = twips == 0 ? 300 : twips; }
    int FixColWidth() const { return m_fixColWidth; }
    // A stored value below 270 is replaced by 300 (and kept) before it is returned.
    int GetRowHeightMin();
    int StoredRowHeightMin() const { return m_rowHeightMin; }
    void SetWordWrap(int on) { m_wordWrap = on; }
    int GetWordWrap() const { return m_wordWrap; }

    // Lays the grid out from scratch. With showCaptions the rows go and the header rows get the captions;
    // a layout with no header rows gets one (as the layout editor forces).
    void LoadToGrid(lw::ui::FlexGrid *grid, bool showCaptions);
    // One item "Key|Caption" per column.
    void LoadToListBox(QListWidget *list) const;
    // The list view's column headers replaced by one per column: the caption as text, the width (twips), the
    // key kept as the header's data (Qt::UserRole).
    void LoadToListView(QTreeWidget *view) const;
    // Re-applies the layout to a laid-out grid, definition i to grid column i.
    void UpdateGridDisp(lw::ui::FlexGrid *grid);
    // Re-applies the layout by key and moves the defined columns to the front in definition order; stops at
    // the first key the grid lacks (the header then stays unmerged). Takes FixRows from the grid.
    void UpdateGridDispEx(lw::ui::FlexGrid *grid);

    QString SearchSqlString() const { return m_searchSql; }
    void SetSearchSqlString(const QString &text) { m_searchSql = text; }

    const clsGridCol &Item(int position) const;          // 1 to Count()
    const clsGridCol &Item(const QString &key) const;    // without regard to case
    bool Contains(const QString &key) const { return m_byKey.contains(key.toLower()); }
    int Count() const { return int(m_cols.size()); }
    void Clear();
    // Adds a column under its key; false (nothing added) when the key is already there.
    bool Add(const clsGridCol &col);

    QList<clsGridCol>::const_iterator begin() const { return m_cols.cbegin(); }
    QList<clsGridCol>::const_iterator end() const { return m_cols.cend(); }

private:
    bool readPage(const std::shared_ptr<Quarrydb11> &db, int gridType, const QString &procedure);
    void applyColumn(lw::ui::FlexGrid *grid, int c, const clsGridCol &col, int headerRows, bool captions) const;
    void applyHeaderRows(lw::ui::FlexGrid *grid, int headerRows) const;

    QList<clsGridCol> m_cols;
    QHash<QString, int> m_byKey; // lower-case key -> index into m_cols
    int m_fixRows = 0;
    int m_rowHeightMin = 0;
    int m_wordWrap = 0;
    int m_fixColWidth = 0;
    QString m_searchSql;
};

namespace mdlGridEx {

// The format a column shows: the layouts' money format "#,##0.00" with the account set's money decimals
// (system parameter MoneyLen, gMoneyLen) when the open set has that parameter; every other format, and
// the money format of a set without the parameter, as defined. The grid, its exports and prints and the
// record browser's detail pane all show money through it.
QString DisplayFormat(const QString &format);

} // namespace mdlGridEx
