/*
 * Passes a statement through the dialect layer and stores the server form back into the same
 * string.
 */
#include "core/mdlSystemSql.h"

#include "platform/db/SqlDialect.h"

namespace mdlSystem {

void SqlToServer(QString &sql)
{
    sql = SqlDialect::toServerText(sql);
}

} // namespace mdlSystem
