#pragma once
// StatementKind: what a translated statement does, read from its leading words, for the engines'
// rules that depend on it.
//
// Role: inside a unit of work a failed statement that writes rows (INSERT, UPDATE, DELETE, ...) spoils
//       the unit on both engines: what it wrote before cannot be trusted, so the caller rolls back (to
//       its savepoint or entirely). Any other statement (a query, a schema step that may fail by design,
//       as upgrades do when a column is already there) fails alone and leaves the unit usable. On a
//       server that costs a savepoint per such statement; writes run without one, so a batch of
//       thousands of rows uses one transaction id.
// Threading: pure functions. Errors: none (an unreadable text counts as no row write).
#include <QStringView>

namespace lwdb {

// True for INSERT, UPDATE, DELETE, REPLACE, MERGE, UPSERT and TRUNCATE (after leading blanks,
// comments and parentheses), and for a WITH whose body writes.
bool isRowWrite(QStringView sql);

} // namespace lwdb
