#include "startup/mdlTableList.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlQuote.h"

namespace mdlTableList {

QList<TableGroup> ParseTableList(const QString &text)
{
    QList<TableGroup> groups;
    const QStringList entries = text.split(QLatin1Char(';'));
    // The text after the last ";" is not an entry.
    for (int i = 0; i + 1 < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        TableGroup g;
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            g.caption = entry.left(colon);
            g.func = entry.mid(colon + 1);
        } else {
            g.func = entry;
        }
        for (const QString &name : g.func.split(QLatin1Char('|'))) {
            const QString t = name.trimmed();
            if (!t.isEmpty())
                g.tables << t;
        }
        groups << g;
    }
    return groups;
}

ClearOutcome ClearGroup(Quarrydb11 &db, const TableGroup &group)
{
    ClearOutcome out;
    // Every name is checked before anything is emptied.
    for (const QString &table : group.tables) {
        if (!SqlQuote::isPlainName(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("表名无效");
            return out;
        }
        if (!db.IsExistTable(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("数据表不存在");
            return out;
        }
    }
    DbTransaction tx(db);
    if (!tx.ok()) {
        out.ok = false;
        out.reason = db.GetLastError();
        return out;
    }
    for (const QString &table : group.tables) {
        if (!db.ClearTable(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = db.GetLastError();
            return out; // the transaction rolls the group back
        }
    }
    if (!tx.commit()) {
        out.ok = false;
        out.reason = db.GetLastError();
    }
    return out;
}

} // namespace mdlTableList
