#pragma once
// The next free id of a table's column for a new row: Quarrydb11::NextId with the failure handed back.
// On a PostgreSQL server two users who ask at the same moment never get the same number: the server's
// lw_next_id hands it out (largest value + 1 and past every id handed out before, from a sequence per
// column; nobody waits for another user's commit, and an id is never handed out twice).
// Elsewhere (SQLite files, one user) it is the largest value + 1.
// Threading: the connection's thread. Errors: 0 when the number cannot be had (*err says why).
#include "platform/db/Quarrydb11.h"

#include <QString>

namespace lwdb {

// `column` empty means "ID". `count` > 1 reserves that many consecutive numbers and returns the first.
qint64 nextTableId(Quarrydb11 &db, const QString &table, const QString &column = QString(), int count = 1,
                   DbError *err = nullptr);

} // namespace lwdb
