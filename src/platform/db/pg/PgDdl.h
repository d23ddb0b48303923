#pragma once
// Schema statements of the system (Access / T-SQL / SQLite style, already through the translator) made
// fit for the server, with what the program must remember about them:
//   CREATE TABLE t (ID COUNTER, Name TEXT(50) COLLATE NOCASE, Flag YESNO, Amount MONEY, ...)
//       -> server types (citext, integer, numeric(19,4), timestamp, bytea), COLLATE dropped (citext already
//          compares without regard to case; COLLATE BINARY keeps an exact text type), AUTOINCREMENT and
//          IDENTITY(1,1) read as COUNTER, a COUNTER column filled by lw_next_id;
//   ALTER TABLE t ADD c type[, d type]   -> ALTER TABLE t ADD COLUMN c type, ADD COLUMN d type
//   ALTER TABLE t ALTER COLUMN c type    -> ALTER TABLE t ALTER COLUMN c TYPE type USING CAST(c AS type)
//   ALTER TABLE t DROP [COLUMN] c, DROP TABLE t, CREATE INDEX (COLLATE and Access's WITH options dropped)
// and the column names as written and their declared types, which the engine keeps in lw_columns.
// Pure functions; any thread; nothing throws. A statement it does not recognise comes back unchanged
// with kind None.
#include <QList>
#include <QString>
#include <QStringList>

namespace lwpg {

struct PgColumnDecl {
    QString spelled;  // as written (the inside of a quoted name)
    QString declType; // as written, upper case: "TEXT(50)", "YESNO", "COUNTER"
};

struct PgDdl {
    enum Kind { None, CreateTable, AddColumns, AlterColumn, DropColumns, DropTables, CreateIndex };
    Kind kind = None;
    QString sql;                 // the statement for the server
    QString table;               // the table as written (CREATE / ALTER)
    QList<PgColumnDecl> columns; // created, added or changed columns
    QStringList dropped;         // DropColumns: the columns; DropTables: the tables
};

// `withIdDefaults`: the database carries lw_next_id (COUNTER columns default to it; without it they
// become identity columns).
PgDdl rewriteDdl(const QString &sql, bool withIdDefaults);

} // namespace lwpg
