#pragma once
// How many statements and commits have failed on the database connections of this run (any cause). A caller
// that reads in several steps, each of which traps and logs its own failure, compares the count before and
// after to know whether it read everything. Threading: any thread (an atomic count).
#include <QtGlobal>

namespace lwdb {

quint64 failureCount();
// Counts one failure (the connection class does it for every failure it keeps).
void countFailure();

} // namespace lwdb
