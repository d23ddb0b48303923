/*
 * Loads a record list into a FlexGrid as a two-level outline. outlineRead runs one statement, maps
 * its columns to grid columns, finds the ID and ParentID columns and copies every row into memory.
 * LoadOutlineList reads the top rows with the caller's statement and then every row of the table
 * with a nonzero ParentID. It indexes those child rows by parent and walks the top rows, placing
 * each parent's children right after it. Consecutive rows of the same level are collected and
 * handed to the grid in one appendRecords call, so a run is flushed whenever the level changes.
 */
#include "records/mdlDocOutline.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"

#include <QHash>

#include <vector>

namespace mdlDoc {

namespace {

// The rows of one statement, held in memory. fieldOf is the result-to-grid column map from
// MatchColumnsToFields. idField and parentField stay -1 when the result has no such column.
struct OutlineRows {
    std::vector<std::vector<QVariant>> rows;
    std::vector<int> fieldOf;
    int idField = -1;
    int parentField = -1;
};

bool outlineRead(lw::ui::FlexGrid &grid, const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                 const QVariantList &params, OutlineRows &out)
{
    const auto rs = db->OpenRsParams(sql, params);
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("LoadOutlineList"), sql, db->GetLastError());
        return false;
    }
    out.fieldOf = mdlGridEx::MatchColumnsToFields(grid, *rs);
    const int n = rs->FieldCount();
    for (int c = 0; c < n; ++c) {
        const QString name = rs->Fields(c).Name();
        // The match ignores case, and the last matching column wins.
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            out.idField = c;
        else if (name.compare(QLatin1String("ParentID"), Qt::CaseInsensitive) == 0)
            out.parentField = c;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        std::vector<QVariant> row(static_cast<std::size_t>(n));
        for (int c = 0; c < n; ++c)
            row[std::size_t(c)] = rs->Fields(c).Value();
        out.rows.push_back(std::move(row));
    }
    return true;
}

} // namespace

bool LoadOutlineList(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &topSql,
                     const QVariantList &params, const QString &table)
{
    // The table name is pasted into the child statement, so only plain names are accepted.
    if (!grid || !db || !lwrecords::IsPlainName(table))
        return false;
    OutlineRows top;
    OutlineRows children;
    // The child statement ignores topSql and params. It takes every row of the table with
    // ParentID<>0, in ID order, so each parent's children keep ID order.
    if (!outlineRead(*grid, db, topSql, params, top)
        || !outlineRead(*grid, db, QStringLiteral("Select * From ") + table + QStringLiteral(" Where ParentID<>0 Order By ID"),
                        {}, children))
        return false;
    // Maps a ParentID value to indices into children.rows. Without a ParentID column the map stays
    // empty, and only top rows are shown.
    QHash<qint64, std::vector<std::size_t>> byParent;
    if (children.parentField >= 0) {
        for (std::size_t i = 0; i < children.rows.size(); ++i)
            byParent[children.rows[i][std::size_t(children.parentField)].toLongLong()].push_back(i);
    }
    // Runs of top rows and of child rows, each appended at once.
    std::vector<const QVariant *> run;
    bool runIsTop = true;
    // The run holds pointers into the row vectors of top and children. Those vectors must not
    // change before flush hands the run to the grid with the level, node flag and column map of
    // the current level.
    auto flush = [&] {
        if (run.empty())
            return;
        lw::ui::FlexAppendOptions o;
        o.node = runIsTop;
        o.level = runIsTop ? 0 : 1;
        const std::vector<int> &map = runIsTop ? top.fieldOf : children.fieldOf;
        grid->appendRecords(qsizetype(run.size()), [&run](qsizetype i) { return run[std::size_t(i)]; },
                            std::span<const int>(map), o);
        run.clear();
    };
    for (const std::vector<QVariant> &row : top.rows) {
        // A top row that follows a child run closes that run first.
        if (!runIsTop) {
            flush();
            runIsTop = true;
        }
        run.push_back(row.data());
        if (top.idField < 0)
            continue;
        // Example: top IDs 1 and 2, two children with ParentID 1. The run [1] is flushed at level
        // 0 and the children at level 1. Row 2 then starts a new run, which the final flush
        // appends. A child whose ParentID matches no top row is never shown.
        const auto it = byParent.constFind(row[std::size_t(top.idField)].toLongLong());
        if (it == byParent.constEnd())
            continue;
        flush();
        runIsTop = false;
        for (std::size_t i : *it)
            run.push_back(children.rows[i].data());
    }
    flush();
    return true;
}

} // namespace mdlDoc
