#pragma once
// mdlSystem::SqlToServer: the server form of a statement written for the single-user database.
//
// Role: thin wrapper over the dialect layer (platform/db/SqlDialect.h, toServerText): each #...# date
//       literal becomes the same text between single quotes and the lower-case calls "time()", "now()"
//       and "date()" become "getdate()"; everything else stays, and text inside string literals is never
//       touched (a value such as '1#楼' survives). The server connection translates the result further
//       for its engine.
// Threading: pure; any thread. Error contract: never throws.
#include <QString>

namespace mdlSystem {

// Rewrites `sql` in place.
void SqlToServer(QString &sql);

} // namespace mdlSystem
