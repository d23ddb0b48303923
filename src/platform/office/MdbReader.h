#pragma once
// Reading a Microsoft Access database (.mdb, .accdb of the Jet 3/4 formats) through libmdb (mdbtools):
// the names of its user tables and the rows of one table as texts. Access files are only read, never
// written; system tables (MSys*) are left out.
//
// Values: every column as its text (dates "yyyy-MM-dd HH:mm:ss", Yes/No "1"/"0", numbers in the
// file's own form); a NULL is an empty text; OLE and binary columns give an empty text. A memo is read
// whole up to 65,535 characters (the most Access lets a user type); a longer value is cut, and the cut is
// written to the log (category lw.office.mdb) with the file, table, row and column.
//
// Threading: any thread; nothing is shared. Errors: nothing throws; false with the reason (for the
// user) in *error: a missing file, a file that is not an Access database, a table the file lacks.
#include <QString>
#include <QStringList>

#include <functional>

namespace lwoffice {

bool listMdbTables(const QString &path, QStringList *tables, QString *error);

// Calls `header` once with the column names, then `row` for every row (return false to stop).
bool readMdbTable(const QString &path, const QString &table, const std::function<void(const QStringList &)> &header,
                  const std::function<bool(const QStringList &)> &row, QString *error);

} // namespace lwoffice
