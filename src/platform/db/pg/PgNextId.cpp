#include "platform/db/pg/PgNextId.h"

#include "platform/db/pg/PostgresEngine.h"

namespace lwdb {

qint64 nextTableId(Quarrydb11 &db, const QString &table, const QString &column, int count, DbError *err)
{
    const QString col = column.trimmed().isEmpty() ? QStringLiteral("ID") : column.trimmed();
    if (auto *pg = dynamic_cast<PostgresEngine *>(db.engine()))
        return pg->nextId(table, col, count, err);
    auto rs = db.OpenRs(QStringLiteral("Select Max(%1) From %2").arg(col, table.trimmed()));
    if (!rs) {
        if (err)
            *err = db.LastError();
        return 0;
    }
    return rs->IsEOF() ? 1 : qint64(rs->Fields(0).Value().toLongLong()) + 1;
}

} // namespace lwdb
