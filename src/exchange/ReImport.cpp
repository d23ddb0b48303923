#include "exchange/ReImport.h"

#include "platform/db/Quarrydb11.h"
#include "platform/office/MdbReader.h"
#include "records/browser/RecordListSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSet>

namespace lwexchange {

namespace {

Q_LOGGING_CATEGORY(lcReImport, "lw.exchange")

bool riIsSqlite(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

qint64 riMaxLive(Quarrydb11 &db, const QString &table, bool *ok)
{
    auto rs = db.OpenRs(QStringLiteral("Select Max(ID) As MaxID From ") + table);
    if (!rs) {
        *ok = false;
        return 0;
    }
    *ok = true;
    if (rs->IsEOF())
        return 0;
    return rs->Fields(0).Value().toLongLong();
}

} // namespace

int SourceTable::col(const QString &name) const
{
    for (int i = 0; i < cols.size(); ++i)
        if (cols.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool ReadSourceTables(const QString &path, const QStringList &tables, QHash<QString, SourceTable> *out, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path)));
    out->clear();
    if (riIsSqlite(path)) {
        Quarrydb11 src;
        src.SetDbType(0);
        src.SetDataSource(path);
        src.SetReadOnly(true);
        if (!src.OpenDb())
            return fail(QStringLiteral("不是有效的数据库文件，无法导入！\r") + src.GetLastError());
        for (const QString &t : tables) {
            if (!lwrecords::IsPlainName(t) || !src.IsExistTable(t))
                continue;
            auto rs = src.OpenRs(QStringLiteral("Select * From ") + t);
            if (!rs) {
                const QString why = src.GetLastError();
                src.CloseDb();
                return fail(QStringLiteral("无法读取表【%1】：%2").arg(t, why));
            }
            SourceTable st;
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
            out->insert(t, st);
        }
        src.CloseDb();
        return true;
    }
    QStringList present;
    QString why;
    if (!lwoffice::listMdbTables(path, &present, &why))
        return fail(QStringLiteral("不是有效的数据库文件，无法导入！\r") + why);
    for (const QString &t : tables) {
        QString found;
        for (const QString &p : present)
            if (p.compare(t, Qt::CaseInsensitive) == 0)
                found = p;
        if (found.isEmpty())
            continue;
        SourceTable st;
        const bool ok = lwoffice::readMdbTable(
            path, found, [&st](const QStringList &names) { st.cols = names; },
            [&st](const QStringList &cells) {
                QVariantList row;
                row.reserve(cells.size());
                for (const QString &c : cells)
                    row.append(c.isEmpty() ? QVariant() : QVariant(c));
                st.rows.append(row);
                return true;
            },
            &why);
        if (!ok)
            return fail(why);
        out->insert(t, st);
    }
    return true;
}

ReImportResult ReImportTables(Quarrydb11 &db, const QHash<QString, SourceTable> &source, const QString &groupTable,
                              const QString &mainTable, const QStringList &propTables)
{
    ReImportResult res;
    QStringList order;
    if (!groupTable.isEmpty())
        order.append(groupTable);
    order.append(mainTable);
    for (const QString &p : propTables)
        if (!order.contains(p, Qt::CaseInsensitive))
            order.append(p);
    for (const QString &t : order) {
        if (!lwrecords::IsPlainName(t)) {
            res.error = QStringLiteral("表名称不可用【%1】").arg(t);
            return res;
        }
    }
    // The offsets and the id sets of the file, all in memory.
    QHash<QString, QSet<qint64>> fileIds;
    for (const QString &t : order) {
        const auto it = source.constFind(t);
        if (it == source.constEnd() || !db.IsExistTable(t))
            continue;
        const int idCol = it->col(QStringLiteral("ID"));
        if (idCol < 0)
            continue;
        qint64 minId = 0;
        bool first = true;
        QSet<qint64> ids;
        for (const QVariantList &row : it->rows) {
            const qint64 id = row.value(idCol).toLongLong();
            ids.insert(id);
            if (first || id < minId)
                minId = id;
            first = false;
        }
        bool ok = false;
        const qint64 maxLive = riMaxLive(db, t, &ok);
        if (!ok) {
            res.error = QStringLiteral("无法读取表【%1】：%2").arg(t, db.GetLastError());
            return res;
        }
        res.offsets.insert(t, maxLive - minId + 1);
        fileIds.insert(t, ids);
    }
    const bool groupImported = !groupTable.isEmpty() && res.offsets.contains(groupTable);
    DbTransaction tx(db);
    if (!tx.ok()) {
        res.error = QStringLiteral("无法开始导入：") + db.GetLastError();
        return res;
    }
    for (const QString &t : order) {
        if (!res.offsets.contains(t))
            continue;
        const SourceTable &st = source[t];
        const qint64 offset = res.offsets.value(t);
        // The live table's columns decide what is written (a column the live table lacks is left out).
        auto shape = db.OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral(" Where 1=-1"));
        if (!shape) {
            res.error = QStringLiteral("无法打开表【%1】：%2").arg(t, db.GetLastError());
            return res;
        }
        QStringList cols;
        QList<int> from;
        for (int i = 0; i < shape->FieldCount(); ++i) {
            const int c = st.col(shape->Fields(i).Name());
            if (c >= 0) {
                cols.append(shape->Fields(i).Name());
                from.append(c);
            }
        }
        shape.reset();
        const bool isGroup = t.compare(groupTable, Qt::CaseInsensitive) == 0;
        const bool isMain = t.compare(mainTable, Qt::CaseInsensitive) == 0;
        const QSet<qint64> groupIds = fileIds.value(groupTable);
        const QSet<qint64> mainIds = fileIds.value(mainTable);
        const qint64 groupOffset = res.offsets.value(groupTable);
        const qint64 mainOffset = res.offsets.value(mainTable);
        QStringList marks;
        for (qsizetype i = 0; i < cols.size(); ++i)
            marks.append(QStringLiteral("?"));
        const QString sql = QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + cols.join(u',')
                            + QStringLiteral(") Values (") + marks.join(u',') + u')';
        int count = 0;
        for (const QVariantList &row : st.rows) {
            QVariantList values;
            values.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) {
                QVariant v = row.value(from.at(i));
                const QString name = cols.at(i).toLower();
                if (name == QLatin1String("id")) {
                    v = v.toLongLong() + offset;
                } else if (isGroup && name == QLatin1String("parentid")) {
                    if (groupIds.contains(v.toLongLong()) && v.toLongLong() != 0)
                        v = v.toLongLong() + offset;
                } else if (isMain && groupImported && name == QLatin1String("groupid")) {
                    if (groupIds.contains(v.toLongLong()))
                        v = v.toLongLong() + groupOffset;
                } else if (!isGroup && !isMain && name == QLatin1String("objid") && res.offsets.contains(mainTable)) {
                    if (mainIds.contains(v.toLongLong()))
                        v = v.toLongLong() + mainOffset;
                }
                values.append(v);
            }
            if (!db.ExecParams(sql, values)) {
                const bool full = db.LastError().category() == DbError::Category::DiskFull;
                res.error = full ? QStringLiteral("表【%1】无法写入：磁盘空间不足，没有导入任何记录。").arg(t)
                                 : QStringLiteral("表【%1】第%2行无法写入：%3\r没有导入任何记录。").arg(t).arg(count + 1).arg(db.GetLastError());
                return res;
            }
            ++count;
        }
        res.rowsByTable.insert(t, count);
    }
    if (!tx.commit()) {
        res.error = db.LastError().category() == DbError::Category::DiskFull
                        ? QStringLiteral("导入未能完成：磁盘空间不足，没有导入任何记录。")
                        : QStringLiteral("导入未能完成：%1\r没有导入任何记录。").arg(db.GetLastError());
        res.rowsByTable.clear();
        return res;
    }
    res.ok = true;
    qCInfo(lcReImport) << "re-import" << res.rowsByTable;
    return res;
}

} // namespace lwexchange
