/*
 * Deletes records listed in a record grid from the account database, with their dependent rows,
 * then drops them from the grid. ObjectDel (the selected rows, after permission, wage-month and
 * confirmation checks) and ObjectDelNull (rows whose given column is blank) both collect DelRecord
 * values from the grid. Each then calls delPlan to check every table and column a delete will
 * touch before anything changes, and delRun to issue all deletes, the renumbering and the log
 * entries in one transaction. delRemoveRows finally updates the grid. PlanRelDeletes reads the
 * dependent tables named in SysTblRelD; ObjectDelRelData applies only those deletes to one id.
 */
#include "records/commands/mdlRptDelete.h"

#include "bills/BillTables.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "fields/clsProp.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/mdlRptRecords.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "workflow/WageRules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The module name under which delTellFailure writes the error log.
const QString kDeleteModule = QStringLiteral("mdlDoc");
// Ids bound per statement: well under every engine's limit of parameters.
constexpr int kDeleteChunk = 400;
// Rows renumbered per statement (three parameters each).
constexpr int kRenumberChunk = 200;

// One record to delete, as the grid shows it.
struct DelRecord {
    int id = 0;
    QString code;
    QString name;
};

// The columns of a table of the account database (lower case); empty when it is no base table.
QSet<QString> delTableColumns(Quarrydb11 &db, const QString &table)
{
    QSet<QString> cols;
    if (!SqlQuote::isPlainName(table) || !db.IsExistTable(table))
        return cols;
    // The statement returns no rows but still describes its fields, so the column names come
    // without reading any data.
    const auto rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
    if (!rs)
        return cols;
    for (int i = 0; i < rs->FieldCount(); ++i)
        cols.insert(rs->Fields(i).Name().toLower());
    return cols;
}

// n markers joined by commas: 3 gives "?,?,?" and 0 gives an empty string.
QString delPlaceholders(int n)
{
    QString s;
    s.reserve(n * 2);
    for (int i = 0; i < n; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return s;
}

// Runs `sqlHead` + " In (?,...)" + `sqlTail` for the ids in chunks, `pre` bound before and `post` after the ids.
bool delRunChunked(Quarrydb11 &db, const QString &sqlHead, const QString &sqlTail, const QList<int> &ids,
                   const QVariantList &pre, const QVariantList &post)
{
    // 900 ids run as three statements of 400, 400 and 100 markers. Each binds `pre`, then its ids,
    // then `post`, matching the marker order of head, list and tail. An empty id list runs nothing
    // and returns true. A failure stops at that chunk; chunks already run are left to the caller's
    // transaction.
    for (qsizetype i = 0; i < ids.size(); i += kDeleteChunk) {
        const qsizetype n = std::min<qsizetype>(kDeleteChunk, ids.size() - i);
        QVariantList params = pre;
        for (qsizetype k = 0; k < n; ++k)
            params << ids[i + k];
        params << post;
        if (!db.ExecParams(sqlHead + QStringLiteral(" In (") + delPlaceholders(int(n)) + QStringLiteral(")") + sqlTail,
                           params))
            return false;
    }
    return true;
}

int delCellId(const lw::ui::FlexGrid &g, int row, int idCol)
{
    // 0 when there is no ID column or the cell does not start with a number; callers treat 0 as no
    // record.
    return idCol < 0 ? 0 : int(lwconv::leadingLongOrZero(g.textMatrix(row, idCol)));
}

// What one delete does, planned and checked before anything moves.
struct DelPlan {
    // The dependent tables from SysTblRelD, each with its key columns.
    QList<mdlRpt::RelDelete> rel;
    // True when SysTblRelD has any row for the table; the records' approval steps in OA_AuthStep
    // are then deleted too.
    bool hasRelRows = false;
    QStringList tabTables;      // tab tables whose rows go by ObjID
    QList<QPair<QString, QString>> tabLines; // (line table, tab table) of bill tabs
    // Empty when the records have no detail table to clear.
    QString detailTable;
    // Set when the table has an OrderNo column; the remaining rows are then renumbered.
    bool renumber = false;
};

// Reads only and changes nothing. On false, `why` holds the reason shown to the user.
bool delPlan(Quarrydb11 &db, const QString &table, bool delSub, const QList<lwfields::clsProp> *props,
             const QString &detailTable, DelPlan &plan, QString *why)
{
    if (!mdlRpt::PlanRelDeletes(table, plan.rel, &plan.hasRelRows, why))
        return false;
    // Approval steps are deleted only when relation rows exist, so only then must their table
    // exist.
    if (plan.hasRelRows && !db.IsExistTable(QStringLiteral("OA_AuthStep"))) {
        *why = QStringLiteral("审批步骤表 OA_AuthStep 不存在");
        return false;
    }
    if (delSub && props) {
        QSet<QString> seen;
        for (const lwfields::clsProp &tab : *props) {
            // Tabs over a view or a list of their own hold no rows of the record to delete.
            const QSet<QString> cols = delTableColumns(db, tab.TableName);
            if (cols.isEmpty() || !cols.contains(QStringLiteral("objid")))
                continue;
            // A bill tab's lines are planned only when its table has Code and the line table of
            // its OrderType exists with a BillCode column.
            if (tab.OrderType != 0) {
                const QString lines = mdlJxc::GetOrderPropTableName(tab.OrderType);
                if (!lines.isEmpty() && cols.contains(QStringLiteral("code"))
                    && delTableColumns(db, lines).contains(QStringLiteral("billcode")))
                    plan.tabLines.append({lines, tab.TableName});
            }
            // The record's own table and repeated tab tables (compared in lower case) are listed
            // once or not at all, so each ObjID delete runs once.
            if (tab.TableName.compare(table, Qt::CaseInsensitive) != 0 && !seen.contains(tab.TableName.toLower())) {
                seen.insert(tab.TableName.toLower());
                plan.tabTables << tab.TableName;
            }
        }
    }
    if (delSub && !detailTable.isEmpty()) {
        // A named detail table must be an existing base table, or the whole delete is refused.
        if (delTableColumns(db, detailTable).isEmpty()) {
            *why = QStringLiteral("明细表 %1 不存在").arg(detailTable);
            return false;
        }
        plan.detailTable = detailTable;
    }
    plan.renumber = delTableColumns(db, table).contains(QStringLiteral("orderno"));
    return true;
}

// The deletes of `records` in one unit of work; false (rolled back) with the reason.
bool delRun(Quarrydb11 &db, int gridType, const QString &table, const QList<DelRecord> &records, const DelPlan &plan,
            const lw::ui::FlexGrid *grid, bool detailByCode, bool detailById, bool writeLog, QString *why)
{
    // The ids follow the order of `records`; every chunked statement below binds them in that
    // order.
    QList<int> ids;
    ids.reserve(records.size());
    for (const DelRecord &r : records)
        ids << r.id;
    // Every later failure goes through `fail`, which keeps the database's last error and rolls
    // back, so either every statement of the unit takes effect or none does.
    DbTransaction tx(db);
    auto fail = [&] {
        *why = db.GetLastError();
        tx.rollback();
        return false;
    };
    if (!tx.ok())
        return fail();
    // A closed wage month keeps its lines: the lines themselves, or those that go with a deleted sheet.
    QString closed = lwwages::ClosedMonthRefusal(db, table, ids);
    // Only the first refusal is kept: the loop stops checking once `closed` is set. Relation
    // tables keyed by ObjID are checked with the ids in the second list.
    for (const mdlRpt::RelDelete &rel : plan.rel)
        if (closed.isEmpty() && rel.relKey.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) == 0)
            closed = lwwages::ClosedMonthRefusal(db, rel.table, QList<int>(), ids);
    if (!closed.isEmpty()) {
        *why = closed;
        tx.rollback();
        return false;
    }
    // Bill lines of bill tabs first: they are found through the tab rows deleted below.
    for (const auto &[lines, tabTable] : plan.tabLines)
        if (!delRunChunked(db, QStringLiteral("Delete From %1 Where BillCode In (Select Code From %2 Where ObjID")
                                   .arg(lines, tabTable),
                           QStringLiteral(")"), ids, {}, {}))
            return fail();
    // The main rows go before the relation rows, approval steps, tab rows and detail lines, all in
    // the same transaction.
    if (!delRunChunked(db, QStringLiteral("Delete From %1 Where ID").arg(table), QString(), ids, {}, {}))
        return fail();
    for (const mdlRpt::RelDelete &rel : plan.rel) {
        const QString head = QStringLiteral("Delete From %1 Where %2").arg(rel.table, rel.relKey);
        // With a second key the statement ends " And <RelKey2>=?", and gridType is bound after the
        // ids.
        const bool ok = rel.relKey2.isEmpty()
                            ? delRunChunked(db, head, QString(), ids, {}, {})
                            : delRunChunked(db, head, QStringLiteral(" And %1=?").arg(rel.relKey2), ids, {}, {gridType});
        if (!ok)
            return fail();
    }
    // DBID comes before the In list here, so gridType is bound before the ids.
    if (plan.hasRelRows
        && !delRunChunked(db, QStringLiteral("Delete From OA_AuthStep Where DBID=? And ObjID"), QString(), ids, {gridType}, {}))
        return fail();
    for (const QString &tabTable : plan.tabTables)
        if (!delRunChunked(db, QStringLiteral("Delete From %1 Where ObjID").arg(tabTable), QString(), ids, {}, {}))
            return fail();
    if (!plan.detailTable.isEmpty()) {
        // Detail lines by code run one statement per record. Detail lines by id are chunked on
        // PID. A caller may ask for both.
        if (detailByCode) {
            QStringList codes;
            for (const DelRecord &r : records)
                codes << r.code;
            for (const QString &code : std::as_const(codes))
                if (!db.ExecParams(QStringLiteral("Delete From %1 Where BillCode=?").arg(plan.detailTable), {code}))
                    return fail();
        }
        if (detailById && !delRunChunked(db, QStringLiteral("Delete From %1 Where PID").arg(plan.detailTable), QString(), ids, {}, {}))
            return fail();
    }
    if (plan.renumber && grid) {
        // Each remaining row gets its place in the list; rows above the first deleted one keep theirs.
        const QSet<int> gone(ids.cbegin(), ids.cend());
        const int idCol = grid->colIndex(u"ID");
        int index = grid->fixedRows();
        bool moved = false;
        QList<QPair<int, int>> places; // (id, place)
        for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
            const int id = delCellId(*grid, r, idCol);
            if (gone.contains(id)) {
                moved = true;
                continue;
            }
            if (moved && id > 0)
                places.append({id, index});
            ++index;
        }
        // A few statements for the whole list rather than one per row.
        for (qsizetype i = 0; i < places.size(); i += kRenumberChunk) {
            const qsizetype n = std::min<qsizetype>(kRenumberChunk, places.size() - i);
            QString cases;
            QVariantList params;
            for (qsizetype k = 0; k < n; ++k) {
                // Typed: the server takes an untyped parameter of a Case as text, which OrderNo refuses.
                cases += QStringLiteral(" When ? Then Cast(? As Integer)");
                params << places[i + k].first << places[i + k].second;
            }
            for (qsizetype k = 0; k < n; ++k)
                params << places[i + k].first;
            if (!db.ExecParams(QStringLiteral("Update %1 Set OrderNo=Case ID%2 End Where ID In (%3)")
                                   .arg(table, cases, delPlaceholders(int(n))),
                               params))
                return fail();
        }
    }
    if (writeLog) {
        // One log entry per record, from the last record to the first, inside the same unit of
        // work.
        for (auto it = records.crbegin(); it != records.crend(); ++it)
            mdlJxc::AddLogInfoEx(db, it->code, QStringLiteral("删除"), QStringLiteral("删除") + it->code + it->name, true);
    }
    // A failed commit reports the database's last error as the reason.
    if (!tx.commit()) {
        *why = db.GetLastError();
        return false;
    }
    return true;
}

// Removes the rows of the deleted ids (found by id, bottom up) and numbers the rest.
void delRemoveRows(lw::ui::FlexGrid &g, const QList<int> &ids)
{
    // Rows are matched by their ID cell, not by their position, so rows the list shows twice go
    // together.
    const int idCol = g.colIndex(u"ID");
    const QSet<int> gone(ids.cbegin(), ids.cend());
    lw::ui::FlexRedrawGuard noPaint(g);
    // Bottom up: removing a row shifts only rows already visited.
    for (int r = g.rows() - 1; r >= g.fixedRows(); --r)
        if (gone.contains(delCellId(g, r, idCol)))
            g.removeItem(r);
    // With fixed columns, column 0 is renumbered to the row index; with one fixed row the data
    // rows read 1, 2, 3 and so on.
    if (g.fixedCols() > 0)
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            g.setTextMatrix(r, 0, QString::number(r));
}

// The ids among `ids` that IsCanEditObject would plainly let through, read a chunk at a time: the row
// exists and either the operator may change records in approval, or the row is not in approval past its
// first step and (when only one's own records may be changed) was made by the operator. Every other row is
// left to IsCanEditObject, which also says why it is refused. The user table's administrator row is never
// taken here.
QSet<int> delPlainlyFree(int msgId, const QList<int> &ids, const QString &table)
{
    QSet<int> out;
    // An empty result is always allowed, because every id not returned is checked by
    // IsCanEditObject.
    if (!gDbAdo || ids.isEmpty() || !SqlQuote::isPlainName(table) || table.compare(QLatin1String("sys_users"), Qt::CaseInsensitive) == 0)
        return out;
    const QSet<QString> cols = delTableColumns(*gDbAdo, table);
    if (!cols.contains(QStringLiteral("id")))
        return out;
    // An operator who passes check 5 may change every row that still exists, so no approval or
    // maker column is read.
    const bool mayAll = !mdlSystem::IsNotValidOper(msgId, 5);
    const bool readAuth = !mayAll && cols.contains(QStringLiteral("authstatus")) && cols.contains(QStringLiteral("authresult"));
    // Rows are limited to the operator's own only when gOnlyOperMe is 1 and the table has a
    // BillMan column.
    const bool readMaker = !mayAll && gOnlyOperMe == 1 && cols.contains(QStringLiteral("billman"));
    const QString select = QStringLiteral("Select ID%1%2 From %3 Where ID")
                               .arg(readAuth ? QStringLiteral(", AuthResult") : QString(),
                                    readMaker ? QStringLiteral(", BillMan") : QString(), table);
    for (qsizetype i = 0; i < ids.size(); i += kDeleteChunk) {
        const qsizetype n = std::min<qsizetype>(kDeleteChunk, ids.size() - i);
        const auto rs = gDbAdo->OpenRsParams(select + QStringLiteral(" In (") + delPlaceholders(int(n)) + QStringLiteral(")"),
                                             QVariantList(ids.cbegin() + i, ids.cbegin() + i + n));
        // A failed read keeps the rows already found; the rest fall to the one-by-one check.
        if (!rs)
            return out; // the rows left over are checked one by one
        for (; !rs->IsEOF(); rs->MoveNext()) {
            if (readAuth) {
                const QString result = rs->Text(QStringLiteral("AuthResult"));
                // A row with an AuthResult that is neither empty nor 未通过 is left to
                // IsCanEditObject.
                if (!result.isEmpty() && result != QStringLiteral("未通过"))
                    continue;
            }
            if (readMaker) {
                const QString maker = rs->Text(QStringLiteral("BillMan"));
                // A blank BillMan counts as the operator's own row.
                if (!maker.isEmpty() && maker != gCurUserName)
                    continue;
            }
            // The id is read back from the row, so ids with no existing row never enter the set.
            out.insert(int(lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")))));
        }
    }
    return out;
}

void delTellFailure(const QString &procedure, const QString &table, const QString &why)
{
    // The error log is written first; the message then tells the user that the unit of work took
    // nothing away.
    mdlFile::SaveErrorLog(kDeleteModule, procedure, table, why);
    lw::MsgBox(QStringLiteral("删除失败，没有删除任何记录：") + why, lw::vbExclamation, mdlSoftParm::AppTitle());
}

} // namespace

namespace mdlRpt {

bool PlanRelDeletes(const QString &table, QList<RelDelete> &out, bool *hasRows, QString *why)
{
    // `out` and `*hasRows` are reset first, so a refusal never leaves a partial plan behind.
    out.clear();
    if (hasRows)
        *hasRows = false;
    // SysTblRelD is read from the system database, while the tables it names are checked in the
    // account database.
    if (!gDbSys || !gDbAdo) {
        if (why)
            *why = QStringLiteral("数据库未打开");
        return false;
    }
    const auto rs = gDbSys->OpenRsParams(
        QStringLiteral("Select TableName, RelKey, RelKey2, TableRel From SysTblRelD Where TableName=? Order By ID"), {table});
    if (!rs) {
        if (why)
            *why = QStringLiteral("关联表 SysTblRelD 无法读取：") + gDbSys->GetLastError();
        return false;
    }
    QHash<QString, QSet<QString>> columns;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        if (hasRows)
            *hasRows = true;
        const QString key = rs->Text(QStringLiteral("RelKey")).trimmed();
        const QString key2 = rs->Text(QStringLiteral("RelKey2")).trimmed();
        // TableRel may name several tables separated by "|". "A|B" gives two entries sharing the
        // row's keys.
        const QStringList parts = rs->Text(QStringLiteral("TableRel")).split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (QString part : parts) {
            part = part.trimmed();
            if (part.isEmpty())
                continue;
            // The columns of each related table are read once per lower-case name, however many
            // rows name it.
            if (!columns.contains(part.toLower()))
                columns.insert(part.toLower(), delTableColumns(*gDbAdo, part));
            const QSet<QString> &cols = columns[part.toLower()];
            QString missing;
            if (cols.isEmpty())
                missing = QStringLiteral("关联表 %1 不存在").arg(part);
            else if (!SqlQuote::isPlainName(key) || !cols.contains(key.toLower()))
                missing = QStringLiteral("关联表 %1 没有字段 %2").arg(part, key);
            else if (!key2.isEmpty() && (!SqlQuote::isPlainName(key2) || !cols.contains(key2.toLower())))
                missing = QStringLiteral("关联表 %1 没有字段 %2").arg(part, key2);
            // The first bad table or key refuses the whole plan; the reason names the table and
            // the relation setting.
            if (!missing.isEmpty()) {
                if (why)
                    *why = missing + QStringLiteral("（系统关联设置 SysTblRelD，表 ") + table + QStringLiteral("）");
                out.clear();
                return false;
            }
            out.append({part, key, key2});
        }
    }
    return true;
}

// Applies only the SysTblRelD deletes and approval steps to one id, in one transaction. Tabs,
// detail lines, wage months, the main row and the log are left alone.
bool ObjectDelRelData(int gridType, const QString &table, int id, QString *why)
{
    QString reason;
    DelPlan plan;
    if (!gDbAdo || !PlanRelDeletes(table, plan.rel, &plan.hasRelRows, &reason)) {
        if (why)
            *why = reason;
        return false;
    }
    DbTransaction tx(*gDbAdo);
    for (const RelDelete &rel : std::as_const(plan.rel)) {
        QVariantList params{id};
        QString sql = QStringLiteral("Delete From %1 Where %2=?").arg(rel.table, rel.relKey);
        // With a second key, gridType is bound after the id, as in delRun.
        if (!rel.relKey2.isEmpty()) {
            sql += QStringLiteral(" And %1=?").arg(rel.relKey2);
            params << gridType;
        }
        if (!gDbAdo->ExecParams(sql, params)) {
            if (why)
                *why = gDbAdo->GetLastError();
            return false;
        }
    }
    if (plan.hasRelRows
        && !gDbAdo->ExecParams(QStringLiteral("Delete From OA_AuthStep Where DBID=? And ObjID=?"), {gridType, id})) {
        if (why)
            *why = gDbAdo->GetLastError();
        return false;
    }
    if (!tx.commit()) {
        if (why)
            *why = gDbAdo->GetLastError();
        return false;
    }
    return true;
}

bool IsCanEditSelObjects(int msgId, lw::ui::FlexGrid *grid, const QString &table)
{
    // No grid or no selected row refuses.
    if (!grid || grid->selectedRows() == 0)
        return false;
    const int idCol = grid->colIndex(u"ID");
    QList<int> ids;
    for (int i = 0; i < grid->selectedRows(); ++i) {
        const int r = grid->selectedRow(i);
        // Selected fixed rows are skipped; a row with no readable ID contributes 0.
        if (r >= grid->fixedRows())
            ids << delCellId(*grid, r, idCol);
    }
    const QSet<int> free = delPlainlyFree(msgId, ids, table);
    // Rows the batch read let through skip the per-row check. The first row IsCanEditObject
    // refuses stops the loop with false.
    for (int id : std::as_const(ids))
        if (!free.contains(id) && !IsCanEditObject(msgId, id, table))
            return false;
    return true;
}

// Returns the number of records deleted, or 0 on any refusal, cancel or failure. Checks run in
// this order: delete permission 4 (skipped when msgId is 0), plain table names, an ID column, edit
// rights, closed wage months and the plan. Only then does it ask the question, run the unit of
// work and update the grid.
int ObjectDel(int gridType, int msgId, lw::ui::FlexGrid *grid, const QString &table, bool delSub,
              const QList<lwfields::clsProp> *props, const QString &detailTable)
{
    if (!grid || !gDbAdo)
        return 0;
    if (msgId != 0 && mdlSystem::IsNotValidOperMsg(msgId, 4))
        return 0;
    if (!SqlQuote::isPlainName(table) || (!detailTable.isEmpty() && !SqlQuote::isPlainName(detailTable))) {
        delTellFailure(QStringLiteral("ObjectDel"), table, QStringLiteral("表名无效"));
        return 0;
    }
    const int idCol = grid->colIndex(u"ID");
    if (idCol < 0) {
        lw::MsgBox(QStringLiteral("列表没有编号（ID）列，不能删除。"), lw::vbExclamation, mdlSoftParm::AppTitle());
        return 0;
    }
    if (!IsCanEditSelObjects(msgId, grid, table))
        return 0;
    if (lwwages::IsWageLineTable(table)) {
        // Told before the question: a closed month's lines stay (the unit of work checks again).
        QList<int> chosen;
        for (int i = 0; i < grid->selectedRows(); ++i)
            if (const int r = grid->selectedRow(i); r >= grid->fixedRows())
                chosen << delCellId(*grid, r, idCol);
        if (const QString closed = lwwages::ClosedMonthRefusal(*gDbAdo, table, chosen); !closed.isEmpty()) {
            lw::MsgBox(closed, lw::vbExclamation, mdlSoftParm::AppTitle());
            return 0;
        }
    }
    // Planned before the question: a relation row naming what does not exist refuses the delete up front.
    DelPlan plan;
    QString why;
    if (!delPlan(*gDbAdo, table, delSub, props, detailTable, plan, &why)) {
        delTellFailure(QStringLiteral("ObjectDel"), table, why);
        return 0;
    }
    QString caption;
    QList<int> rows;
    // ShowDelMsg asks the user and fills `rows` with the grid rows to delete; false means the user
    // declined.
    if (!mdlGridEx::ShowDelMsg(grid, caption, 0, rows))
        return 0;
    const int codeCol = grid->colIndex(u"Code");
    const int nameCol = grid->colIndex(u"Name");
    QList<DelRecord> records;
    QSet<int> seen;
    for (int r : std::as_const(rows)) {
        // Rows out of range or fixed are skipped, as are rows with id 0 and ids already taken, so
        // each record is deleted once.
        if (r < grid->fixedRows() || r >= grid->rows())
            continue;
        DelRecord rec;
        rec.id = delCellId(*grid, r, idCol);
        if (rec.id == 0 || seen.contains(rec.id))
            continue;
        seen.insert(rec.id);
        rec.code = codeCol >= 0 ? grid->textMatrix(r, codeCol) : QString();
        rec.name = nameCol >= 0 ? grid->textMatrix(r, nameCol) : QString();
        records << rec;
    }
    if (records.isEmpty())
        return 0;
    // Detail lines go by code only when the grid has a Code column. By id they always go here,
    // since an ID column was required above.
    if (!delRun(*gDbAdo, gridType, table, records, plan, grid, codeCol >= 0, idCol >= 0, true, &why)) {
        delTellFailure(QStringLiteral("ObjectDel"), table, why);
        return 0;
    }
    QList<int> ids;
    for (const DelRecord &r : std::as_const(records))
        ids << r.id;
    delRemoveRows(*grid, ids);
    return int(records.size());
}

} // namespace mdlRpt

namespace mdlDoc {

// Returns -1 on failure (no grid or database, a bad table name, or a failed plan or run). Returns
// 0 when the column is missing or no row is blank, else the number of records deleted. There is no
// permission check, confirmation, tab or detail delete, or log.
int ObjectDelNull(lw::ui::FlexGrid *grid, const QString &table, const QString &column, int gridType)
{
    if (!grid || !gDbAdo)
        return -1;
    const int col = grid->colIndex(column);
    if (col < 0)
        return 0;
    if (!SqlQuote::isPlainName(table)) {
        delTellFailure(QStringLiteral("ObjectDelNull"), table, QStringLiteral("表名无效"));
        return -1;
    }
    const int idCol = grid->colIndex(u"ID");
    QList<DelRecord> records;
    // Rows are read bottom up, so `records` is in reverse grid order. Code and name stay empty
    // because nothing reads them without a log.
    for (int r = grid->rows() - 1; r >= grid->fixedRows(); --r) {
        if (!grid->textMatrix(r, col).trimmed().isEmpty())
            continue;
        DelRecord rec;
        rec.id = delCellId(*grid, r, idCol);
        if (rec.id != 0)
            records << rec;
    }
    if (records.isEmpty())
        return 0;
    DelPlan plan;
    QString why;
    if (!delPlan(*gDbAdo, table, false, nullptr, QString(), plan, &why)
        || !delRun(*gDbAdo, gridType, table, records, plan, grid, false, false, false, &why)) {
        delTellFailure(QStringLiteral("ObjectDelNull"), table, why);
        return -1;
    }
    QList<int> ids;
    for (const DelRecord &r : std::as_const(records))
        ids << r.id;
    delRemoveRows(*grid, ids);
    return int(records.size());
}

} // namespace mdlDoc
