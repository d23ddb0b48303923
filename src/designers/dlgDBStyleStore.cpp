/*
 * Runs the designer's database work. Each operation of several statements goes through
 * dbStyleUnit: one transaction, where any thrown failure rolls back and becomes a reason string.
 * Table names pass dbStylePlainTables before any SQL is built. The ids, layouts and property
 * statements come from dlgDBStyleRules. RunCellWrite runs one property statement and, when no row
 * changed, tells an edit conflict from a deleted row. TextLengthRefusal compares a text with the
 * column's defined size before the text is stored.
 */
#include "designers/dlgDBStyleStore.h"

#include "core/LogCategories.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBack.h"

#include <QStringList>

#include <exception>

namespace lwdesigners::dbstyle {

namespace {

using dlgDBStyleRules::IsPlainIdentifier;

// Thrown inside a unit of work to end it; the transaction rolls back on the way out.
struct DbStyleStop {
    // Holds the database error text, or a message of this file, that becomes the caller's why.
    QString why;
};

void dbStyleExec(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    // A failed statement throws, so the enclosing dbStyleUnit rolls back everything done so far.
    // This helper is only called inside a unit.
    if (!db.ExecParams(sql, params))
        throw DbStyleStop{db.GetLastError()};
}

std::shared_ptr<Recordset> dbStyleOpen(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    auto rs = db.OpenRsParams(sql, params);
    if (!rs)
        throw DbStyleStop{db.GetLastError()};
    return rs;
}

qint64 dbStyleCount(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    const auto rs = dbStyleOpen(db, sql, params);
    // The count is read from the first column of the first row. An empty result counts as 0.
    return rs->IsEOF() ? 0 : rs->Fields(0).Value().toLongLong();
}

// Adds a copy of every row of `rs` (from its first), each column by name except `skip`, with the
// `overrides` set afterwards.
void dbStyleCopyRows(Recordset &rs, const QStringList &skip, const QList<QPair<QString, QVariant>> &overrides)
{
    // Every source row is collected before the first AddNew, so the added copies are never read
    // back as sources.
    QList<QList<QPair<QString, QVariant>>> rows;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
        QList<QPair<QString, QVariant>> row;
        for (int i = 0; i < rs.FieldCount(); ++i) {
            Field f = rs.Fields(i);
            if (!skip.contains(f.Name(), Qt::CaseInsensitive))
                row.append({f.Name(), f.Value()});
        }
        rows.append(row);
    }
    for (const auto &row : rows) {
        rs.AddNew();
        for (const auto &value : row)
            rs.Fields(value.first).SetValue(value.second);
        // The overrides are set after the copied values, so they replace the parent's values, for
        // example GridType.
        for (const auto &value : overrides)
            rs.Fields(value.first).SetValue(value.second);
        rs.Update();
    }
}

// Runs `work` as one unit of work; false with the reason when anything in it failed.
bool dbStyleUnit(Quarrydb11 &db, const char *what, QString *why, const std::function<void()> &work)
{
    // The transaction is created outside the try, so that rollback below can reach it. A failed
    // begin is thrown so that it takes the same rollback and logging path.
    DbTransaction tx(db);
    QString reason;
    try {
        if (!tx.ok())
            throw DbStyleStop{db.GetLastError()};
        work();
        if (tx.commit())
            return true;
        // A failed commit also falls through to rollback, with the database's last error as the
        // reason.
        reason = db.GetLastError();
    } catch (const DbStyleStop &stop) {
        reason = stop.why;
    } catch (const DbError &e) {
        reason = e.text();
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    }
    tx.rollback();
    qCDebug(lcDesigners) << what << "failed:" << reason;
    if (why)
        *why = reason.isEmpty() ? QStringLiteral("未知错误") : reason;
    return false;
}

bool dbStylePlainTables(const QStringList &tables, QString *why)
{
    // An empty list passes. The first bad name stops the check and names itself in the reason.
    for (const QString &t : tables) {
        if (!IsPlainIdentifier(t)) {
            if (why)
                *why = QStringLiteral("[%1]不是表名").arg(t);
            return false;
        }
    }
    return true;
}

} // namespace

qint64 DeriveType(Quarrydb11 &db, const QString &tblList, qint64 parentId, QString *why)
{
    if (!dbStylePlainTables({tblList}, why))
        return 0;
    qint64 newId = 0;
    const bool ok = dbStyleUnit(db, "DeriveType", why, [&] {
        const QString parent = QString::number(parentId);
        // The existing children set the first ordinal. For example, parent 5121 with 2 children
        // first tries 512103.
        const qint64 children =
            dbStyleCount(db, QStringLiteral("Select Count(*) From %1 Where ParentID=?").arg(tblList), {parentId});
        // The new id names the type and its column layout: it must be free in all three tables.
        const auto isFree = [&](qint64 candidate) {
            return dbStyleCount(db, QStringLiteral("Select Count(*) From %1 Where ID=?").arg(tblList), {candidate}) == 0 &&
                   dbStyleCount(db, QStringLiteral("Select Count(*) From GridList Where GridType=?"), {candidate}) == 0 &&
                   dbStyleCount(db, QStringLiteral("Select Count(*) From GridDisp Where GridType=?"), {candidate}) == 0;
        };
        newId = dlgDBStyleRules::NextDerivedTypeId(parent, int(children), isFree);
        if (newId <= 0)
            throw DbStyleStop{QStringLiteral("类型[%1]不能派生新的录入界面样式（编号最多四位，或没有空闲的编号）").arg(parent)};

        // The parent must have GridList rows. The copies take newId as their GridType.
        const auto grid = dbStyleOpen(db, QStringLiteral("Select * From GridList Where GridType=?"), {parentId});
        if (grid->IsEOF())
            throw DbStyleStop{QStringLiteral("类型[%1]没有表格定义（GridList）").arg(parent)};
        dbStyleCopyRows(*grid, {}, {{QStringLiteral("GridType"), newId}});

        const auto type = dbStyleOpen(db, QStringLiteral("Select * From %1 Where ID=?").arg(tblList), {parentId});
        if (type->IsEOF())
            throw DbStyleStop{QStringLiteral("类型[%1]不存在").arg(parent)};
        // The copied type row gets newId as ID and GridType, and the parent as ParentID, which
        // gives it outline level 1 in the type list.
        dbStyleCopyRows(*type, {},
                        {{QStringLiteral("GridType"), newId}, {QStringLiteral("ID"), newId}, {QStringLiteral("ParentID"), parentId}});

        const auto columns =
            dbStyleOpen(db, QStringLiteral("Select * From GridDisp Where GridType=? Order By OrderNo, ID"), {parentId});
        // ID is left out of the GridDisp copies so they do not repeat the parent's column ids. The
        // order keeps the parent's display order.
        dbStyleCopyRows(*columns, {QStringLiteral("ID")}, {{QStringLiteral("GridType"), newId}});
    });
    // Any failure inside the unit returns 0, with why already set.
    return ok ? newId : 0;
}

bool DeleteTypes(Quarrydb11 &db, const QString &tblList, const QString &tblField, const QList<qint64> &ids,
                 QString *why)
{
    if (!dbStylePlainTables({tblList, tblField}, why))
        return false;
    return dbStyleUnit(db, "DeleteTypes", why, [&] {
        // All ids are checked before any delete, so a single base type (ParentID 0 or below)
        // refuses the whole batch. Ids that no longer exist are skipped.
        for (qint64 id : ids) {
            const auto rs = dbStyleOpen(db, QStringLiteral("Select ParentID From %1 Where ID=?").arg(tblList), {id});
            if (rs->IsEOF())
                continue; // already gone
            if (rs->Fields(0).Value().toLongLong() <= 0)
                throw DbStyleStop{QStringLiteral("类型[%1]是基本录入界面样式，不能删除！").arg(id)};
        }
        for (qint64 id : ids) {
            // Each type loses its field rows, its list row, its column layout and its grid
            // definition, all in the same transaction.
            dbStyleExec(db, QStringLiteral("Delete From %1 Where ObjID=?").arg(tblField), {id});
            dbStyleExec(db, QStringLiteral("Delete From %1 Where ID=?").arg(tblList), {id});
            dbStyleExec(db, QStringLiteral("Delete From GridDisp Where GridType=?"), {id});
            dbStyleExec(db, QStringLiteral("Delete From GridList Where GridType=?"), {id});
        }
    });
}

bool WriteAutoLayout(Quarrydb11 &db, const QString &tblList, const QString &tblField, qint64 objId, int gridType,
                     const std::function<bool(const QString &)> &isListKey, QString *why)
{
    if (!dbStylePlainTables({tblList, tblField}, why))
        return false;
    return dbStyleUnit(db, "WriteAutoLayout", why, [&] {
        const auto type = dbStyleOpen(db, QStringLiteral("Select Cols From %1 Where ID=?").arg(tblList), {objId});
        if (type->IsEOF())
            throw DbStyleStop{QStringLiteral("类型[%1]不存在").arg(objId)};
        // The Cols of the type row decides where AutoLayout starts a new row.
        const int cols = int(type->Fields(0).Value().toLongLong());
        const dlgDBStyleRules::Statement q = dlgDBStyleRules::AutoLayoutColumnsQuery(gridType);
        const auto rs = dbStyleOpen(db, q.sql, q.params);
        QList<dlgDBStyleRules::LayoutColumn> columns;
        for (; !rs->IsEOF(); rs->MoveNext())
            columns.append({rs->Fields(QStringLiteral("Key")).Text(), rs->Fields(QStringLiteral("Caption")).Text(),
                            int(rs->Fields(QStringLiteral("DataType")).Value().toLongLong())});
        const QList<dlgDBStyleRules::LayoutField> fields = dlgDBStyleRules::AutoLayout(cols, columns, isListKey);

        // The type's existing field rows are removed first, so the automatic layout replaces them
        // instead of adding to them.
        dbStyleExec(db, QStringLiteral("Delete From %1 Where ObjID=?").arg(tblField), {objId});
        const bool recordKind = tblField.compare(QLatin1String("DBTblField"), Qt::CaseInsensitive) == 0;
        // The ids of all new rows at once (consecutive, reserved on a server).
        qint64 nextId = fields.isEmpty() ? 0 : db.NextId(tblField, QString(), int(fields.size()));
        if (!fields.isEmpty() && nextId <= 0)
            throw DbStyleStop{db.GetLastError()};
        // One statement shape per rule combination; a rule that does not touch Style or HasButton leaves the
        // default.
        for (const dlgDBStyleRules::LayoutField &f : fields) {
            // Each field spans one cell (the table's default of 0 would give a control of no size).
            QStringList names = {QStringLiteral("ID"),    QStringLiteral("ObjID"), QStringLiteral("[Row]"),
                                 QStringLiteral("Col"),   QStringLiteral("Code"),  QStringLiteral("Field"),
                                 QStringLiteral("Title"), QStringLiteral("RowCount"), QStringLiteral("ColCount")};
            // Ids are handed out in turn from the block reserved above.
            const qint64 id = nextId++;
            QVariantList values = {id, objId, f.row, f.col, f.code, f.field, f.title, 1, 1};
            // DBTblField rows also carry GridType, which is set to the type id.
            if (recordKind) {
                names << QStringLiteral("GridType");
                values << objId;
            }
            // Style and HasButton are only named when a layout rule set them, so otherwise the
            // table default applies.
            if (f.style) {
                names << QStringLiteral("Style");
                values << *f.style;
            }
            if (f.hasButton) {
                names << QStringLiteral("HasButton");
                values << *f.hasButton;
            }
            QStringList marks;
            for (int i = 0; i < names.size(); ++i)
                marks << QStringLiteral("?");
            dbStyleExec(db,
                        QStringLiteral("Insert Into %1 (%2) Values (%3)")
                            .arg(tblField, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        values);
        }
    });
}

bool InsertLayoutRow(Quarrydb11 &db, const QString &tblField, qint64 objId, int row, QString *why)
{
    if (!dbStylePlainTables({tblField}, why))
        return false;
    return dbStyleUnit(db, "InsertLayoutRow", why, [&] {
        // This opens a gap. For example, with row 3, rows 3 and 4 become 4 and 5, leaving row 3
        // free for the new line.
        dbStyleExec(db, QStringLiteral("Update %1 Set [Row] = [Row]+1 Where [Row] >= ? And ObjID = ?").arg(tblField),
                    {row, objId});
    });
}

bool DeleteLayoutRows(Quarrydb11 &db, const QString &tblField, qint64 objId, const QList<int> &rowsHighestFirst,
                      QString *why)
{
    if (!dbStylePlainTables({tblField}, why))
        return false;
    return dbStyleUnit(db, "DeleteLayoutRows", why, [&] {
        // For example, for {5, 3}: deleting 5 moves 6 up to 5, then deleting 3 moves 4 and 5 up to
        // 3 and 4. Lower rows keep their numbers until their own turn.
        for (int s : rowsHighestFirst) {
            dbStyleExec(db, QStringLiteral("Delete From %1 Where [Row] = ? And ObjID = ?").arg(tblField), {s, objId});
            dbStyleExec(db, QStringLiteral("Update %1 Set [Row] = [Row]-1 Where [Row] >= ? And ObjID = ?").arg(tblField),
                        {s, objId});
        }
    });
}

bool DeleteFieldRows(Quarrydb11 &db, const QString &tblField, qint64 objId, const QList<qint64> &ids, QString *why)
{
    if (!dbStylePlainTables({tblField}, why))
        return false;
    return dbStyleUnit(db, "DeleteFieldRows", why, [&] {
        // The ObjID condition limits each delete to the field rows of this type.
        for (qint64 id : ids)
            dbStyleExec(db, QStringLiteral("Delete From %1 Where ID = ? And ObjID = ?").arg(tblField), {id, objId});
    });
}

CellWriteOutcome RunCellWrite(Quarrydb11 &db, const dlgDBStyleRules::Statement &statement, const QString &table,
                              qint64 id, QString *why)
{
    // This is a single statement, run without a unit of work.
    if (!db.ExecParams(statement.sql, statement.params)) {
        if (why)
            *why = db.GetLastError();
        return CellWriteOutcome::Failed;
    }
    // Zero rows affected means the ID or the old-value condition did not match. The count query
    // below tells which one.
    if (db.RowsAffected() > 0)
        return CellWriteOutcome::Written;
    // When the table name is not a plain identifier the row cannot be checked, so the result is
    // reported as Gone.
    if (!IsPlainIdentifier(table))
        return CellWriteOutcome::Gone;
    const auto rs = db.OpenRsParams(QStringLiteral("Select Count(*) From %1 Where ID=?").arg(table), {id});
    const bool exists = rs && !rs->IsEOF() && rs->Fields(0).Value().toLongLong() > 0;
    return exists ? CellWriteOutcome::Conflict : CellWriteOutcome::Gone;
}

QString CellWriteMessage(CellWriteOutcome outcome, const QString &why)
{
    switch (outcome) {
    case CellWriteOutcome::Written:
        return QString();
    case CellWriteOutcome::Failed:
        return QStringLiteral("保存失败：") + why;
    case CellWriteOutcome::Conflict:
        return lwdb::writeConflictText();
    case CellWriteOutcome::Gone:
        return QStringLiteral("该记录已被其他用户删除，请刷新后重试");
    }
    return QString();
}

QString TextLengthRefusal(Quarrydb11 &db, const QString &table, const QString &column, const QString &caption,
                          const QString &text)
{
    if (!dlgDBStyleRules::IsPlainIdentifier(table) || !dlgDBStyleRules::IsPlainIdentifier(column))
        return QString();
    // "Where 1 = 0" returns no rows, only the column's definition.
    const auto rs = db.OpenRs(QStringLiteral("Select [%1] From %2 Where 1 = 0").arg(column, table));
    const int size = rs && rs->HasField(column) ? rs->Fields(column).DefinedSize() : 0;
    // An unknown size (0, or no such column) or a text within the limit gives an empty string,
    // meaning no refusal. The length is counted in QString (UTF-16) units.
    if (size <= 0 || text.size() <= size)
        return QString();
    return QStringLiteral("【%1】最多 %2 个字符，输入了 %3 个，请缩短后再保存！").arg(caption).arg(size).arg(text.size());
}

} // namespace lwdesigners::dbstyle
