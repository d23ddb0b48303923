#pragma once
// WriteBack: what both engines share when they write a record-set row back and when a statement runs
// past its time limit.
//
// Role: a write-back update (or delete) finds its row by the key *and* by the original values of the
//       columns it compares, so that a row another user changed in between is not overwritten; a write
//       that then matches no row is a Conflict. `comparedColumns` says which columns take part.
//       `WorkLevels` follows the transaction levels a connection opened (BEGIN, savepoints) so that a
//       statement that timed out inside them ends the whole unit of work on every engine alike: SQLite
//       rolls the whole transaction back when it interrupts a write, so the server does the same, and the
//       rest of that unit of work is refused until the caller ends it (its commit fails with the reason,
//       its rollback succeeds).
// Threading: plain values, used by one connection on one thread.
// Error contract: nothing throws; errors are returned as DbError values.
#include "platform/db/DbError.h"
#include "platform/db/RowSet.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lwdb {

// The text users see when their write-back met a row another user changed or deleted meanwhile.
QString writeConflictText();
DbError writeConflictError(const QString &table, const QString &sql);
// A statement stopped at its time limit (`ms`); nothing of it was kept.
DbError statementTimeoutError(int ms, const QString &sql, int engineCode);

// The columns whose original values a write-back compares besides the key: for an update (`changed`
// given) the changed columns that are not the key; for a delete every column of the write table the set
// read, except the key, hidden and binary ones (pictures are compared only where an edit changed them).
std::vector<int> comparedColumns(const RowSet &rs, const std::vector<int> *changed);

class WorkLevels {
public:
    // BEGIN ran: one level, the transaction itself.
    void began();
    // A savepoint ran (outside a transaction it begins one).
    void savepoint(const QString &name) { m_names << name; }
    // The innermost level of that name and the levels inside it ended (release or rollback to it).
    // False when no level of that name is open.
    bool pop(const QString &name);
    // The transaction ended (commit or rollback): no level is open.
    void ended();
    bool open() const { return !m_names.isEmpty(); }

    // A statement timed out inside the open levels: the engine rolled the whole unit of work back.
    void abort(const DbError &why);
    bool aborted() const { return m_aborted.isError(); }
    // The error every statement gets until the unit of work is ended.
    const DbError &abortReason() const { return m_aborted; }

private:
    QStringList m_names;  // "" for the level BEGIN opened
    DbError m_aborted;
};

} // namespace lwdb
