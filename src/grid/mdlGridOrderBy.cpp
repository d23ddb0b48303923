/*
 * Builds the ORDER BY clause of a grid type from its GridDisp rows. GetGridOrderBySql first takes
 * the bare column list cached in the grid type's definition and reads GridDisp through
 * orderByReadColumns only when that list is empty, storing what was read back into the cache. The
 * table prefix is added to each entry afterwards, so the cached list never carries it.
 */
#include "grid/mdlGridOrderBy.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QStringList>

#include <stdexcept>

namespace mdlGridEx {

namespace {

// The bare sort list "Code Desc,Name," of a grid type read from GridDisp.
QString orderByReadColumns(int gridType)
{
    QString text;
    // Without a system database, or when the query fails, the list is empty and the caller sees no
    // sort columns.
    if (!gDbSys)
        return text;
    const std::shared_ptr<Recordset> rs = gDbSys->OpenRsParams(
        QStringLiteral("Select * From GridDisp Where GridType=? And SqlNo>0 Order By SqlNo"), {gridType});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetGridOrderBySql"),
                              QString::number(gridType), gDbSys->GetLastError());
        return text;
    }
    try {
        // SortMode is optional: without that column every key is written without a direction.
        const bool hasMode = rs->HasField(QStringLiteral("SortMode"));
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const QString key = rs->Text(QStringLiteral("Key")).trimmed();
            // Rows with a blank key add nothing, not even a comma.
            if (key.isEmpty())
                continue;
            const QString mode = hasMode ? rs->Text(QStringLiteral("SortMode")).trimmed() : QString();
            text += key;
            if (mode.compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)
                text += QStringLiteral(" Asc");
            else if (mode.compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                text += QStringLiteral(" Desc");
            // Each entry ends with a comma, e.g. "Code Desc,Name,"; the caller drops the empty
            // piece after the last one.
            text += QLatin1Char(',');
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetGridOrderBySql"),
                              QString::number(gridType), QString::fromUtf8(e.what()));
    }
    // After a failure partway through, the entries read so far are returned.
    return text;
}

} // namespace

QString GetGridOrderBySql(int gridType, bool useDefault, const QString &table)
{
    const std::shared_ptr<clsGridDisp> disp = gGridDisps.find(gridType);
    QString bare = disp ? disp->SearchSqlString() : QString();
    // An empty cache is read again on each call, so a grid type without sort columns queries
    // GridDisp every time.
    if (bare.isEmpty()) {
        bare = orderByReadColumns(gridType);
        if (disp)
            disp->SetSearchSqlString(bare);
    }
    const QString prefix = table.isEmpty() ? QString() : table + QLatin1Char('.');
    if (bare.isEmpty())
        return useDefault ? QStringLiteral(" Order By ") + prefix + QStringLiteral("ID") : QString();
    // SkipEmptyParts drops the empty piece that follows the trailing comma.
    QStringList entries = bare.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!prefix.isEmpty()) {
        // With table "T", "Code Desc,Name," becomes "T.Code Desc,T.Name", so the direction stays
        // after the column name.
        for (QString &entry : entries)
            entry.prepend(prefix);
    }
    return QStringLiteral(" Order By ") + entries.join(QLatin1Char(','));
}

} // namespace mdlGridEx
