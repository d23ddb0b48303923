// The table copy of mdlIO: a record list's tables from one open database to another, for the database
// export (the live rows into a copy of the template, ids kept) and for an append with new ids.
#include "exchange/mdlIO.h"

#include "exchange/ReImport.h"
#include "platform/db/Quarrydb11.h"
#include "records/browser/RecordListSql.h"
#include "startup/mdlSystemMerge.h"

#include <QStringList>

namespace mdlIO {

namespace {

// The main table comes first, then each trimmed property name once, without regard to case. Table
// "T" with " P | p |T" gives the order T, P.
QStringList copyOrder(const QString &table, const QString &propTables)
{
    QStringList order{table};
    for (const QString &p : propTables.split(u'|', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty() && !order.contains(p.trimmed(), Qt::CaseInsensitive))
            order.append(p.trimmed());
    return order;
}

bool copyWanted(Quarrydb11 &source, Quarrydb11 &target, const QString &t)
{
    // A table that is not a plain name, or is missing on either side, is passed over silently in
    // both modes.
    return lwrecords::IsPlainName(t) && source.IsExistTable(t) && target.IsExistTable(t);
}

} // namespace

QString ProcCopyTable(int mode, Quarrydb11 &source, Quarrydb11 &target, const QString &table, const QString &propTables,
                      const std::function<void(const QString &)> &copied, int *skippedRows)
{
    // Zeroed at entry. The mode 1 path never adds to it, and an early return in mode -1 leaves the
    // counts of the tables already done.
    if (skippedRows)
        *skippedRows = 0;
    const QStringList order = copyOrder(table, propTables);
    if (mode == 1) {
        // Read what is wanted into memory, then append it in one transaction with the links moved along.
        QHash<QString, lwexchange::SourceTable> held;
        // Mode 1 reads every wanted table, with its column names and all of its rows, before
        // writing anything. A read failure therefore returns with the target untouched.
        for (const QString &t : order) {
            if (!copyWanted(source, target, t))
                continue;
            auto rs = source.OpenRs(QStringLiteral("Select * From ") + t);
            if (!rs)
                return QStringLiteral("无法读取表【%1】：%2").arg(t, source.GetLastError());
            lwexchange::SourceTable st;
            for (int i = 0; i < rs->FieldCount(); ++i)
                st.cols.append(rs->Fields(i).Name());
            while (!rs->IsEOF()) {
                QVariantList row;
                row.reserve(st.cols.size());
                for (int i = 0; i < rs->FieldCount(); ++i)
                    row.append(rs->Fields(i).Value());
                st.rows.append(row);
                rs->MoveNext();
            }
            held.insert(t, st);
        }
        // The group name is empty here, so only the main table and the property tables that follow
        // it in the order are re-imported.
        const lwexchange::ReImportResult res = lwexchange::ReImportTables(target, held, QString(), table, order.mid(1));
        if (!res.ok)
            return res.error;
        // Only tables that the re-import reports rows for are passed to `copied`, and they are
        // passed in copy order.
        if (copied)
            for (const QString &t : order)
                if (res.rowsByTable.contains(t))
                    copied(t);
        return QString();
    }
    // Every mode other than 1 takes this path, table by table. An error part way returns with the
    // earlier tables already cleared and filled.
    for (const QString &t : order) {
        if (!copyWanted(source, target, t))
            continue;
        // The target table is emptied before the copy, so the copied rows keep their ids without
        // clashing with old ones.
        if (!target.ClearTable(t))
            return QStringLiteral("无法清空表【%1】：%2").arg(t, target.GetLastError());
        auto src = source.OpenRs(QStringLiteral("Select * From ") + t);
        if (!src)
            return QStringLiteral("无法读取表【%1】：%2").arg(t, source.GetLastError());
        // "Where 1=-1" matches no row. It opens an empty recordset with the target's columns for
        // the copy to append into.
        auto dst = target.OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral(" Where 1=-1"));
        if (!dst)
            return QStringLiteral("无法写入表【%1】：%2").arg(t, target.GetLastError());
        int skipped = 0;
        try {
            // Refused rows are counted into `skipped` rather than stopping the table. A thrown
            // error becomes this table's reason.
            mdlSystem::CopyRsDataEx(*src, *dst, &skipped, &target);
        } catch (const std::exception &e) {
            return QStringLiteral("无法写入表【%1】：%2").arg(t, QString::fromUtf8(e.what()));
        }
        if (skippedRows)
            *skippedRows += skipped;
        if (copied)
            copied(t);
    }
    return QString();
}

} // namespace mdlIO
