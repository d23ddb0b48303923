#pragma once
// The writes of the screen designer that take more than one statement, each one unit of work on the
// configuration database: deriving an entry-screen type (its type row, GridList row and GridDisp rows under
// a new id), deleting derived types with their field rows and layouts, the automatic layout of a type,
// inserting and deleting layout rows, and deleting field rows found placed twice. Also the single cell
// write that tells a refused statement from a row another user changed.
//
// Table names come from the designer's mode (OrderList/DBTblList, OrderField/DBTblField) and are checked
// to be plain names; every value is bound.
//
// Threading: UI thread (one database object, one thread). Errors: each returns false (or 0) with the reason
// in *why and leaves the definitions as they were; nothing throws.
#include "designers/dlgDBStyleRules.h"

#include <QList>
#include <QString>

#include <functional>

class Quarrydb11;

namespace lwdesigners::dbstyle {

// Derives a new type from the type `parentId` of `tblList`: the first free id after the types already
// derived from it (free in the list table and as a grid type of GridList and GridDisp), a copy of the
// parent's type row (ID and GridType the new id, ParentID the parent) and of its column layout. Field rows
// and templates are not copied. Returns the new id, 0 on failure.
qint64 DeriveType(Quarrydb11 &db, const QString &tblList, qint64 parentId, QString *why);

// Deletes derived types with their field rows, GridDisp rows and GridList row, all or none. A base type
// (ParentID 0) is refused before anything is deleted.
bool DeleteTypes(Quarrydb11 &db, const QString &tblList, const QString &tblField, const QList<qint64> &ids,
                 QString *why);

// The automatic layout of type `objId`: its field rows replaced by one field per offered column of
// `gridType`, placed by the type's Cols. `isListKey` tells a code-list column (lower-case key).
bool WriteAutoLayout(Quarrydb11 &db, const QString &tblList, const QString &tblField, qint64 objId, int gridType,
                     const std::function<bool(const QString &)> &isListKey, QString *why);

// An empty layout row at `row`: the fields from that row on move down by one.
bool InsertLayoutRow(Quarrydb11 &db, const QString &tblField, qint64 objId, int row, QString *why);
// Deletes the layout rows `rowsHighestFirst` (each: its fields deleted, the fields below moved up).
bool DeleteLayoutRows(Quarrydb11 &db, const QString &tblField, qint64 objId, const QList<int> &rowsHighestFirst,
                      QString *why);
// Deletes the field rows `ids` of type `objId`.
bool DeleteFieldRows(Quarrydb11 &db, const QString &tblField, qint64 objId, const QList<qint64> &ids, QString *why);

enum class CellWriteOutcome {
    Written,
    Failed,    // the database refused the statement (*why)
    Conflict,  // the row holds another value now (changed by another user)
    Gone,      // the row no longer exists
};
// Runs one property write; when it changed no row, looks whether row `id` of `table` still exists.
CellWriteOutcome RunCellWrite(Quarrydb11 &db, const dlgDBStyleRules::Statement &statement, const QString &table,
                              qint64 id, QString *why);
// The message shown for an outcome other than Written.
QString CellWriteMessage(CellWriteOutcome outcome, const QString &why);

// Why `text` cannot go into the text column `column` of `table` (n of VARCHAR(n)), naming `caption`, the
// limit and the length typed; "" when it fits or the column has no limit. SQLite would keep the longer text,
// a server set refuses it: the designer refuses it the same way on both.
QString TextLengthRefusal(Quarrydb11 &db, const QString &table, const QString &column, const QString &caption,
                          const QString &text);

} // namespace lwdesigners::dbstyle
