#pragma once
// The grid-definition cache gGridDisps and the procedures that keep it: the start-up load of the layout
// options (GridList), reading a grid type's columns on first use, the column-width save and the refresh
// after a layout change, and the two rules that hide columns from users without a right.
//
// Threading: UI thread only; the cache is plain program-wide data.
// Errors: InitGridDispFromDB logs ("mdlGridEx", "InitGridDispFromDB") and keeps the entries made so far.
//       SaveGridColWidth writes the changed widths in one transaction; a failure is logged, nothing of it
//       is kept, and the cache is refreshed all the same. RefreshGridDisp and the hiding rules report nothing.
#include "grid/clsGridDisp.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace lw::ui {
class FlexGrid;
}

namespace mdlGridEx {

// The program-wide keyed collection of layouts, one per grid type under "<grid type>K".
class GridDispCache {
public:
    static QString cacheKey(int gridType) { return QString::number(gridType) + QLatin1Char('K'); }
    std::shared_ptr<clsGridDisp> find(int gridType) const;
    // False (nothing changed) when the grid type already has an entry.
    bool add(int gridType, std::shared_ptr<clsGridDisp> disp);
    bool remove(int gridType);
    bool contains(int gridType) const { return m_items.contains(cacheKey(gridType)); }
    int count() const { return int(m_items.size()); }
    void clear() { m_items.clear(); }

private:
    QHash<QString, std::shared_ptr<clsGridDisp>> m_items;
};

extern GridDispCache gGridDisps;

// Builds gGridDisps from the GridList rows of the product's soft ids (every row when gSoftID is 0): the
// options only, the columns are read on first use. Registered as the start-up step "GridCache".
void InitGridDispFromDB();

// The cached layout of a grid type with its columns read (CreatePage on first use); null for grid type 0.
// A grid type without a GridList row gets an entry with FixRows 1 and RowHeightMin 300.
std::shared_ptr<clsGridDisp> GridDispOf(int gridType);

// Stores the grid's changed column widths in GridDisp (one transaction) and refreshes the cache entry.
void SaveGridColWidth(lw::ui::FlexGrid *grid, int gridType);

// Replaces the cache entry of the grid type by one read again from GridDisp and re-applies it to the grid
// (options from the grid). Without a grid the entry keeps the options of the one it replaces.
void RefreshGridDisp(lw::ui::FlexGrid *grid, int gridType, int commandId);

// True when the current user may see cost prices (operation 6 of command 1245): the one check of grids
// and goods pickers.
bool MaySeeCostPrices();
// Hides the column of `key` and "SumCost" when the user may not see cost prices.
void GridHideCostCols(lw::ui::FlexGrid *grid, const QString &key);
// Hides the columns listed in the parameter "<grid type>fieldcrypt" ("key|key|...") when the user is denied
// operation 6 of the command id.
void GridHideCryptCols(lw::ui::FlexGrid *grid, int gridType, int commandId);


void ResetForTests();

} // namespace mdlGridEx
