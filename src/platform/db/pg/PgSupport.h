#pragma once
// The objects every database of the program carries on a PostgreSQL server, installed when the program
// creates or upgrades a database:
//   - the citext extension (text columns compare without regard to case);
//   - the Access functions the system's SQL uses (Year, Mid, DateAdd, DateDiff, Format as lw_format, ...),
//     the aggregates First/Last, and the operators through which `+` joins texts and adds days to dates;
//   - lw_columns: the column names as the schema spells them and their declared types (YESNO, MONEY,
//     VARCHAR(50), ...), which the server folds or widens, so record sets report both as on SQLite;
//   - lw_next_id(table, column): the next free id of a column (largest value + 1, and past every id
//     handed out before), safe when several users save at once: the counter is a sequence per column
//     (lw_id_sequence; outside transactions, so an id is never handed out twice), moved under a lock
//     held only during the call, never until commit, so users inserting into one table do not queue.
//     Integer key columns default to it, as SQLite's INTEGER PRIMARY KEY takes the largest rowid + 1.
//     (lw_id_counter, the reservations of version 1, only seeds the sequences.)
// Threading: the connection's thread. Errors: false with the server's text in *error.
#include <QString>

namespace lwpg {

class PgConnection;

// The version of the objects below; a database that carries an older one is upgraded on open.
constexpr int kSupportVersion = 2;

// Installs (or replaces) the support objects in the connected database, in one transaction.
bool installSupport(PgConnection &conn, QString *error);
// The support version of the connected database (0 when it carries none).
int supportVersion(PgConnection &conn);
// Gives every table's sole integer key column the lw_next_id default (replacing an identity), so rows
// inserted without an id get one as on SQLite. Idempotent.
bool applyIdDefaults(PgConnection &conn, QString *error);

} // namespace lwpg
