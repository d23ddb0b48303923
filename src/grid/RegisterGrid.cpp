#include "grid/RegisterGrid.h"

#include "core/Registry.h"
#include "core/mdlColor.h"
#include "core/mdlJxc.h"
#include "fields/ControlItem.h"
#include "fields/mdlControlLists.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridPopup.h"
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

// The code-list pop-up of entry fields: the rows of the table inside the visible groups, under the field.
bool registerGridPopCodeList(lwfields::ControlItem *item, const QString &code, const QString &table,
                             const QString &groupFilter, QString &name, QString &chosenCode)
{
    QString picked = code;
    QString pickedName;
    if (!mdlGridEx::ShowPopCodeListByTextBoxEx(item ? item->mCtrl() : nullptr, picked, table, pickedName,
                                               groupFilter))
        return false;
    name = pickedName;
    chosenCode = picked;
    return true;
}

} // namespace

void registerGrid()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addStartupStep(QStringLiteral("GridCache"), [] { mdlGridEx::InitGridDispFromDB(); });
    mdlJxc::gGridLayoutLookup = registerGridLayoutLookup;
    mdlControl::PopCodeList() = registerGridPopCodeList;
    // The row colours come from the account set being opened.
    r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("GridRowColours"), [] {
        mdlJxc::InitGridColorDispFromDB();
        // The code-list colours of the previous account set are not this one's.
        mdlGridEx::DropColorDicCache();
        return true;
    });
}

} // namespace mdlSystem
