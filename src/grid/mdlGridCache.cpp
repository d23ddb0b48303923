/*
 * Keeps the program-wide cache of grid layouts, one entry per grid type. InitGridDispFromDB fills
 * it at start-up with only the GridList options, and GridDispOf reads a type's columns
 * (CreatePage) the first time it is asked for. SaveGridColWidth writes changed widths and then
 * calls RefreshGridDisp, which rebuilds the entry and re-applies it to the grid. Every rebuild
 * ends with the two hiding rules: cost-price columns, and the columns listed in the "fieldcrypt"
 * parameter.
 */
#include "grid/mdlGridCache.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemParm.h"
#include "users/mdlSystemPerm.h"

#include <QStringList>

#include <optional>

#include <stdexcept>

namespace mdlGridEx {

// Entries are keyed by GridDispCache::cacheKey, so grid type 12 is stored under "12K".
GridDispCache gGridDisps;

std::shared_ptr<clsGridDisp> GridDispCache::find(int gridType) const
{
    return m_items.value(cacheKey(gridType));
}

bool GridDispCache::add(int gridType, std::shared_ptr<clsGridDisp> disp)
{
    const QString key = cacheKey(gridType);
    // A null layout or a taken key is refused, and the existing entry stays; callers replacing an
    // entry must remove it first.
    if (!disp || m_items.contains(key))
        return false;
    m_items.insert(key, std::move(disp));
    return true;
}

bool GridDispCache::remove(int gridType)
{
    return m_items.remove(cacheKey(gridType)) > 0;
}

namespace {

const QString kGridCacheModule = QStringLiteral("mdlGridEx");

// The soft ids of the product's StrGridListIndex as numbers ("0,1,2"); a piece that is no whole number
// makes the list unusable (nullopt), so nothing else than ids ever reaches the statement.
std::optional<QStringList> gridCacheSoftIds(const QString &text)
{
    QStringList ids;
    const QStringList pieces = text.split(QLatin1Char(','));
    for (const QString &piece : pieces) {
        // Blank pieces are skipped, so "1,,2" yields "1" and "2".
        if (piece.trimmed().isEmpty())
            continue;
        const std::optional<int> id = lwconv::strictLong(piece);
        if (!id)
            return std::nullopt;
        // Each id is written out again from the parsed number, so only digits and signs reach the
        // IN list.
        ids << QString::number(*id);
    }
    // A text with no ids at all would build "In ()", so it counts as unusable.
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

// One option field of a GridList row; a field the table lacks leaves the option as it was.
void gridCacheReadOption(Recordset &rs, const char *field, int &target)
{
    const QString name = QLatin1String(field);
    if (rs.HasField(name))
        target = lwconv::leadingLongOrZero(rs.Text(name));
}

} // namespace

void InitGridDispFromDB()
{
    // Cleared first, so a failed load leaves an empty cache rather than entries from a previous
    // load.
    gGridDisps.clear();
    if (!gDbSys) {
        mdlFile::SaveErrorLog(kGridCacheModule, QStringLiteral("InitGridDispFromDB"), QString(),
                              QStringLiteral("没有打开配置数据库"));
        return;
    }
    QString sql;
    if (gSoftID != 0) {
        const std::optional<QStringList> ids = gridCacheSoftIds(gSoftParmStrGridListIndex);
        if (!ids) {
            mdlFile::SaveErrorLog(kGridCacheModule, QStringLiteral("InitGridDispFromDB"), QString(),
                                  QStringLiteral("表格清单的模块编号无效：【%1】").arg(gSoftParmStrGridListIndex));
            return;
        }
        sql = QStringLiteral("Select * From GridList Where SoftID In (%1) Order By GridType").arg(ids->join(QLatin1Char(',')));
    } else {
        sql = QStringLiteral("Select * From GridList   Order By GridType");
    }
    const std::shared_ptr<Recordset> rs = gDbSys->OpenRs(sql);
    if (!rs) {
        mdlFile::SaveErrorLog(kGridCacheModule, QStringLiteral("InitGridDispFromDB"), QString(), gDbSys->GetLastError());
        return;
    }
    try {
        // A field the table lacks leaves its option at 0.
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            int fixRows = 0, wordWrap = 0, rowHeight = 0, gridType = 0;
            gridCacheReadOption(*rs, "FixRows", fixRows);
            gridCacheReadOption(*rs, "WordWrap", wordWrap);
            gridCacheReadOption(*rs, "RowHeight", rowHeight);
            gridCacheReadOption(*rs, "GridType", gridType);
            auto disp = std::make_shared<clsGridDisp>();
            disp->SetFixRows(fixRows);
            disp->SetWordWrap(wordWrap);
            disp->SetRowHeightMin(rowHeight);
            // A duplicate grid type throws to the catch below; entries added before it stay, and
            // the rows after it are not loaded.
            if (!gGridDisps.add(gridType, disp))
                throw std::runtime_error(QStringLiteral("表格类型 %1 在表格清单中重复").arg(gridType).toStdString());
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGridCacheModule, QStringLiteral("InitGridDispFromDB"), QString(),
                              QString::fromUtf8(e.what()));
    }
    qCDebug(lcGrid) << "grid-definition cache:" << gGridDisps.count() << "grid types";
}

std::shared_ptr<clsGridDisp> GridDispOf(int gridType)
{
    // Grid type 0 has no layout, and no entry is ever made for it.
    if (gridType == 0)
        return nullptr;
    std::shared_ptr<clsGridDisp> disp = gGridDisps.find(gridType);
    if (!disp) {
        // A type without a GridList row gets defaults and is cached, so later calls reuse the same
        // entry.
        disp = std::make_shared<clsGridDisp>();
        disp->SetFixRows(1);
        disp->SetRowHeightMin(300);
        gGridDisps.add(gridType, disp);
    }
    // Columns are read only while the entry has none, so the first call pays for the GridDisp
    // read.
    if (disp->Count() == 0)
        disp->CreatePage(gridType);
    return disp;
}

void SaveGridColWidth(lw::ui::FlexGrid *grid, int gridType)
{
    if (gridType == 0 || !grid)
        return;
    const std::shared_ptr<clsGridDisp> cached = gGridDisps.find(gridType);
    QList<std::pair<QString, int>> changed;
    // Fixed columns are skipped; columns without a key cannot be matched to a GridDisp row.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
        const QString key = grid->colKey(c);
        const int width = grid->colWidth(c);
        if (key.isEmpty())
            continue;
        // A width equal to the cached one is not written, so an unchanged grid sends no
        // statements.
        if (cached && cached->Contains(key) && cached->Item(key).Width == width)
            continue;
        changed.append({key, width});
    }
    if (!changed.isEmpty() && gDbSys) {
        DbTransaction tx(*gDbSys);
        bool ok = tx.ok();
        for (const auto &[key, width] : std::as_const(changed)) {
            // The first failed update stops the loop and the transaction is rolled back, so no
            // width is kept.
            if (!ok)
                break;
            ok = gDbSys->ExecParams(QStringLiteral("Update GridDisp Set Width=? Where Key=? And GridType=?"),
                                    {width, key, gridType});
        }
        if (ok)
            ok = tx.commit();
        else
            tx.rollback();
        if (!ok)
            mdlFile::SaveErrorLog(kGridCacheModule, QStringLiteral("SaveGridColWidth"),
                                  QStringLiteral("表格类型 %1").arg(gridType), gDbSys->GetLastError());
    }
    // Runs even when nothing was written or the save failed, so the entry always matches GridDisp
    // afterwards.
    RefreshGridDisp(grid, gridType, 0);
}

void RefreshGridDisp(lw::ui::FlexGrid *grid, int gridType, int commandId)
{
    if (gridType == 0)
        return;
    // The old entry is held before removal so its options survive when there is no grid.
    const std::shared_ptr<clsGridDisp> old = gGridDisps.find(gridType);
    // Removal must come before add, because add refuses a key that is already present.
    gGridDisps.remove(gridType);
    auto disp = std::make_shared<clsGridDisp>();
    disp->CreatePage(gridType);
    if (grid) {
        disp->SetRowHeightMin(grid->rowHeightMin());
        disp->SetWordWrap(grid->wordWrap() ? 1 : 0);
        disp->UpdateGridDispEx(grid);
    } else if (old) {
        // The caller's window is gone (a modeless layout editor applied after it closed): keep the options.
        disp->SetFixRows(old->GetFixRows());
        disp->SetRowHeightMin(old->StoredRowHeightMin());
        disp->SetWordWrap(old->GetWordWrap());
    }
    disp->SetSearchSqlString(QString());
    gGridDisps.add(gridType, disp);
    if (grid) {
        // The hiding rules run after UpdateGridDispEx, so these columns end hidden whatever the
        // layout set.
        GridHideCostCols(grid, QStringLiteral("CostPrice"));
        GridHideCryptCols(grid, gridType, commandId);
    }
}

bool MaySeeCostPrices()
{
    return !mdlSystem::IsNotValidOper(1245, 6);
}

void GridHideCostCols(lw::ui::FlexGrid *grid, const QString &key)
{
    if (!grid || MaySeeCostPrices())
        return;
    for (const QString &k : {key, QStringLiteral("SumCost")}) {
        const int c = grid->colIndex(k);
        // Only indexes above 0 are hidden, so column 0 and any lower index are never touched.
        if (c > 0)
            grid->setColHidden(c, true);
    }
}

void GridHideCryptCols(lw::ui::FlexGrid *grid, int gridType, int commandId)
{
    // Nothing is hidden unless the user is denied operation 6 of this command id.
    if (!grid || !mdlSystem::IsNotValidOper(commandId, 6))
        return;
    const QString keys = mdlSystem::GetParmValue(QString::number(gridType) + QStringLiteral("fieldcrypt"), QString());
    // Every key counts, the last one too when it lacks its closing "|".
    const QStringList pieces = keys.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const int c = grid->colIndex(piece);
        if (c > 0)
            grid->setColHidden(c, true);
    }
}

void ResetForTests()
{
    // Empties the cache, so the next GridDispOf call starts from defaults until InitGridDispFromDB
    // runs again.
    gGridDisps.clear();
}

} // namespace mdlGridEx
