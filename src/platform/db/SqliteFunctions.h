#pragma once
// The Access functions of the system's SQL as SQLite functions (lw_year, lw_format, lw_concat, ...),
// registered on every SQLite connection of the layer. The translator (SqlDialect) writes the calls.
//
// Semantics follow Access where users see them: dates are ISO texts ('yyyy-MM-dd[ HH:mm:ss]') or Access
// serial numbers; `&` (lw_concat) treats Null as the empty text and gives Null only when all parts are
// Null; `+`/`-` (lw_add, lw_sub) add numbers, join texts, shift dates by days and subtract dates into
// days; InStr compares ignoring case; Round rounds halves away from zero (decimal-exact: 2.675 -> 2.68);
// CInt and CLng round halves to the even number.
// A value that is not a date gives Null from the date functions; a text that is not a number added to a
// number is an error of the statement ("类型不匹配").
// Threading: the functions are pure apart from Date/Now/Time; any connection, its own thread.
// Error contract: registration returns false with SQLite's message; the functions report errors through
// sqlite3_result_error, which fails the statement.
#include <QString>
#include <QVariant>

struct sqlite3;

namespace lwdb {

bool registerAccessFunctions(sqlite3 *db, QString *error = nullptr);
// Mod/\ on rounded whole numbers, String, REGEXP (Like with a character class), sum() and avg() exact for
// Currency (in place of SQLite's own) (SqliteExtraFunctions.cpp); called by registerAccessFunctions.
bool registerExactFunctions(sqlite3 *db, QString *error = nullptr);

// The helpers behind the functions, for tests and for the record set.
QString accessFormat(const QVariant &value, const QString &format);
double accessRound(double value, int digits);
// The whole number CInt, CLng, Mod and \ take: halves go to the even number (2.5 -> 2, 3.5 -> 4).
double accessWhole(double value);

} // namespace lwdb
