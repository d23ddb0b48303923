// PostgresEngine: what became of a unit of work whose COMMIT lost its answer (the connection broke after
// the COMMIT was sent). Kept apart from PostgresEngine.cpp, which holds the rest of the engine.
#include "platform/db/pg/PostgresEngine.h"

#include <libpq-fe.h>

namespace lwdb {

bool PostgresEngine::workId(QString *id, DbError *err)
{
    id->clear();
    // A unit of work that a failed statement spoiled ends in a rollback whatever happens to its COMMIT;
    // one that timed out was rolled back already: nothing to name.
    if (!m_conn.handle() || m_levels.aborted() || PQtransactionStatus(m_conn.handle()) != PQTRANS_INTRANS)
        return false;
    const QString sql = QStringLiteral("SELECT txid_current_if_assigned()");
    lwpg::PgResult res = m_conn.exec(sql);
    if (res.isNull() || res.rows() != 1) {
        if (err)
            *err = failure(sql);
        return false;
    }
    // Null: the work has not written anything (no transaction id was assigned).
    if (!res.isNullAt(0, 0))
        *id = res.textAt(0, 0);
    return true;
}

Engine::WorkOutcome PostgresEngine::workOutcome(const QString &id, DbError *err)
{
    const QString sql = QStringLiteral("SELECT txid_status($1::bigint)");
    lwpg::PgResult res = m_conn.execParams(sql, {id});
    if (res.isNull() || res.rows() != 1) {
        if (err)
            *err = failure(sql);
        return WorkOutcome::Unknown;
    }
    // Null: the id is too old for the server to remember.
    if (res.isNullAt(0, 0))
        return WorkOutcome::Unknown;
    const QString status = res.textAt(0, 0);
    if (status == QLatin1String("committed"))
        return WorkOutcome::Committed;
    if (status == QLatin1String("aborted"))
        return WorkOutcome::Aborted;
    if (status == QLatin1String("in progress"))
        return WorkOutcome::InProgress;
    return WorkOutcome::Unknown;
}

} // namespace lwdb
