#pragma once
// mdlIndex: the next free number of a table column and its relatives, each one aggregate query on the
// database object the caller passes; and the field-name test of a record set.
//
// GetNextID asks the database for the next id of a plain table name (Quarrydb11::NextId): in a file it
// is the largest value + 1 at the moment of the call, so callers write the new row at once; on a server
// the number is reserved, so two users saving at the same moment never get the same id.
//
// Threading: UI thread. Errors: none of the helpers raises an error; a query that fails gives the
// documented fallback (1 for the next number, 0 for the largest and smallest).
#include <QString>

#include <memory>

class Quarrydb11;
class Recordset;

// The current accounting period used by GetNextIDByMonth; 0 means "the month of today".
extern int gCWYear;
extern int gCWMonth;

namespace mdlIndex {

// Largest value plus one; 1 when nothing can be read. An empty column name means ID.
int GetNextID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field = QString());
// Largest value; 0 when nothing can be read.
int GetMaxID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field = QString());
// Smallest value; 0 when nothing can be read.
int GetMinID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field = QString());
// Largest value among the rows dated (BillDate) in the current accounting month, plus one.
int GetNextIDByMonth(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field = QString());
// True when the record set has a field of that name (compared without regard to case).
bool IsExistRsField(const std::shared_ptr<Recordset> &rs, const QString &field);

} // namespace mdlIndex
