#include "grid/RegisterGrid.h"

#include "core/Registry.h"
#include "core/mdlColor.h"
#include "core/mdlJxc.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridSpecialCols.h"

namespace mdlSystem {

namespace {

// GetTextFromRs reads a grid type's columns from the cache; the columns are read on first use. A grid
// type that start-up did not load is unknown.
bool registerGridLayoutLookup(int gridType, QList<mdlJxc::TextColumn> *columns)
{
    if (gridType == 0 || !mdlGridEx::gGridDisps.contains(gridType))
        return false;
    const std::shared_ptr<clsGridDisp> disp = mdlGridEx::GridDispOf(gridType);
    if (!disp)
        return false;
    if (columns) {
        columns->clear();
        for (const clsGridCol &col : *disp)
            columns->append({col.Key, col.Caption, col.DataType, col.Hidden});
    }
    return true;
}

} // namespace

void registerGrid()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addStartupStep(QStringLiteral("GridCache"), [] { mdlGridEx::InitGridDispFromDB(); });
    mdlJxc::gGridLayoutLookup = registerGridLayoutLookup;
    // The row colours come from the account set being opened.
    r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("GridRowColours"), [] {
        mdlJxc::InitGridColorDispFromDB();
        // The code-list colours of the previous account set are not this one's.
        mdlGridEx::DropColorDicCache();
        return true;
    });
}

} // namespace mdlSystem
