#pragma once
// SheetQuery: the template's own data query (kept in the template file by the database wizard) and
//       the checks and helpers the wizard and the preview use to run it.
// Role: accepts only one SELECT statement (comments, literals and a trailing ";" allowed); runs it on
//       an open account set inside a transaction that is always rolled back and, where the engine
//       allows, marked read-only, so a query can never change data; returns the rows as a snapshot.
//       Lists the tables and views of the account set and the fields of one, and builds the SELECT the
//       wizard offers from a chosen table and fields.
// Threading: the connection's thread.
// Errors: nothing throws; a refused or failed query returns false/null with a Chinese reason.
#include "platform/print/ReportLayout.h"

#include <QString>
#include <QStringList>

#include <memory>

class Quarrydb11;

namespace lwprint {

// True when `sql` is one SELECT statement that cannot write; otherwise false with the reason.
bool isReadOnlySelect(const QString &sql, QString *reason = nullptr);

// Runs the checked query; `maxRows` > 0 keeps only the first rows (the wizard's preview).
std::shared_ptr<BoundTable> runSheetQuery(Quarrydb11 &db, const QString &sql, QString *error = nullptr,
                                          int maxRows = 0);

// Tables and views of the account set, sorted by name; empty on failure.
QStringList sheetQueryTables(Quarrydb11 &db);
// Field names of one table or view, in their order; empty on failure.
QStringList sheetQueryFields(Quarrydb11 &db, const QString &table);
// "Select a, b From t" (all fields when `fields` is empty); names that need it are bracketed.
// Empty when a name cannot be written safely.
QString buildSheetSelect(const QString &table, const QStringList &fields);

}   // namespace lwprint
