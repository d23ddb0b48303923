#include "startup/mdlTableList.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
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

namespace {

// One approval table and the condition that picks the rows belonging to the group.
struct ApprovalRows {
    QString table;
    QString where;
    QVariantList params;
};

bool tableListHasColumn(Quarrydb11 &db, const QString &table, const QString &column)
{
    const std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
    return rs && rs->HasField(column);
}

// The approval rows of the records (by record type) and of the bills (by bill code) kept in the group's
// tables. Only plain names that exist reach here.
QList<ApprovalRows> approvalRowsOf(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes)
{
    QList<ApprovalRows> result;
    QString typeList;
    QVariantList typeParams;
    for (int id : recordTypes) {
        typeList += typeList.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        typeParams << id;
    }
    for (const QString &approvals : {QStringLiteral("OA_AuthStep"), QStringLiteral("OA_FlowAuthList")}) {
        if (group.tables.contains(approvals, Qt::CaseInsensitive) || !db.IsExistTable(approvals))
            continue;
        QStringList terms;
        ApprovalRows rows;
        rows.table = approvals;
        if (!typeParams.isEmpty()) {
            terms << QStringLiteral("DBID In (%1)").arg(typeList);
            rows.params = typeParams;
        }
        const QString codeColumn =
            approvals == QLatin1String("OA_AuthStep") ? QStringLiteral("BillCode") : QString();
        if (!codeColumn.isEmpty() && tableListHasColumn(db, approvals, codeColumn)) {
            for (const QString &table : group.tables)
                if (tableListHasColumn(db, table, QStringLiteral("Code")))
                    terms << QStringLiteral("(%1<>'' And %1 In (Select Code From %2))").arg(codeColumn, table);
        }
        if (terms.isEmpty())
            continue;
        rows.where = terms.join(QStringLiteral(" Or "));
        result << rows;
    }
    return result;
}

// False (the outcome names the table) when a name of the group is not a plain name or not a table.
bool checkGroupTables(Quarrydb11 &db, const TableGroup &group, ClearOutcome &out)
{
    for (const QString &table : group.tables) {
        if (!SqlQuote::isPlainName(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("表名无效");
            return false;
        }
        if (!db.IsExistTable(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("数据表不存在");
            return false;
        }
    }
    return true;
}

} // namespace

QList<int> RecordTypesOf(Quarrydb11 &cfg, const QStringList &tables)
{
    QList<int> ids;
    if (!cfg.IsOpen())
        return ids;
    for (const QString &table : tables) {
        const std::shared_ptr<Recordset> rs =
            cfg.OpenRsParams(QStringLiteral("Select ID From DBTblList Where tblName=? Order By ID"), {table});
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            const int id = rs->Text(QStringLiteral("ID")).toInt();
            if (id != 0 && !ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

GroupPreview PreviewGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes)
{
    GroupPreview preview;
    ClearOutcome check;
    if (!checkGroupTables(db, group, check)) {
        preview.tables << qMakePair(check.failedTable, qint64(-1));
        return preview;
    }
    auto countOf = [&db](const QString &sql, const QVariantList &params) -> qint64 {
        const std::shared_ptr<Recordset> rs = db.OpenRsParams(sql, params);
        if (!rs || rs->IsEOF())
            return -1;
        return rs->Text(QStringLiteral("N")).toLongLong();
    };
    for (const QString &table : group.tables) {
        const qint64 n = countOf(QStringLiteral("Select Count(*) As N From %1").arg(table), {});
        if (n != 0)
            preview.tables << qMakePair(table, n);
    }
    for (const ApprovalRows &rows : approvalRowsOf(db, group, recordTypes)) {
        const qint64 n =
            countOf(QStringLiteral("Select Count(*) As N From %1 Where %2").arg(rows.table, rows.where), rows.params);
        if (n > 0)
            preview.approvals += n;
    }
    return preview;
}

ClearOutcome ClearGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes)
{
    ClearOutcome out;
    // Every name is checked before anything is emptied.
    if (!checkGroupTables(db, group, out))
        return out;
    const QList<ApprovalRows> approvals = approvalRowsOf(db, group, recordTypes);
    DbTransaction tx(db);
    if (!tx.ok()) {
        out.ok = false;
        out.reason = db.GetLastError();
        return out;
    }
    // The approvals first: their bill codes are read from the tables about to be emptied.
    for (const ApprovalRows &rows : approvals) {
        if (!db.ExecParams(QStringLiteral("Delete From %1 Where %2").arg(rows.table, rows.where), rows.params)) {
            out.ok = false;
            out.failedTable = rows.table;
            out.reason = db.GetLastError();
            return out;
        }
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
