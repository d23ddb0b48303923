#pragma once
// Making a database of the shipped schema on a PostgreSQL server: the template account database, the
// account-set manager database. The schema and rows come from the PostgreSQL script that the data
// generator writes from data/ (mkdata --pg); the names as the schema spells them and their declared
// types come from the same database's SQLite file (its twin from the same text), whose schema keeps them
// verbatim. The database gets the program's support objects first (the script's views may call the
// Access functions) and integer keys their lw_next_id default afterwards.
// A failure at any step drops the half-made database again: it is there complete or not at all.
// Threading: any thread; one call is self-contained. Errors: false and the reason in *error.
#include "platform/db/pg/PgConnection.h"

#include <QString>

namespace lwpg {

bool createDatabaseFromScript(const PgConnectParams &login, const QString &dbName, const QString &scriptPath,
                              const QString &sqliteTwinPath, QString *error);

// Records in lw_columns of the connected database the spelling and declared type of every table and view
// column of the SQLite file (only for tables and views the server database has).
bool rememberColumnsOf(PgConnection &conn, const QString &sqlitePath, QString *error);

} // namespace lwpg
