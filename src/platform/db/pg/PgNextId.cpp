/*
 * Calls Quarrydb11::NextId, then copies the connection's LastError into *err whenever err is
 * given.
 */
#include "platform/db/pg/PgNextId.h"

namespace lwdb {

qint64 nextTableId(Quarrydb11 &db, const QString &table, const QString &column, int count, DbError *err)
{
    const qint64 id = db.NextId(table, column, count);
    if (err)
        *err = db.LastError();
    return id;
}

} // namespace lwdb
