#pragma once
// The PostgreSQL rules of the SQL translator: what the system's Access-style SQL becomes on the server.
//   #2024-01-31#            TIMESTAMP '2024-01-31'
//   True / False            -1 / 0 (Yes/No columns are integers)
//   [Name] / "Name"         Name, or "name" when it is a reserved word or no plain name (the server
//                           folds unquoted names to lower case, so quoted ones are written in lower case)
//   ? / :name / @name       $1, $2, ...
//   a & b                   concat(a, b)  (the || join with Null as the empty text, numbers as text)
//   'x' + b                 ('x' || b); other + and - stay operators (the database defines + for two
//                           texts and date + days)
//   a Mod b, a \ b          on the whole numbers Access rounds to (halves to even)
//   Top n                   LIMIT n; over an ORDER BY, FETCH FIRST n ROWS WITH TIES (Access returns ties)
//   Where Flag / Not Flag   Flag <> 0 (a Yes/No column alone as a condition)
//   (A > 1) = True          -CAST((A > 1) AS integer) = -1 (a condition as a value is -1 / 0)
//   X Like '[AB]%'          X ~* '^[AB].*$' (a character class; Like without one stays Like)
//   (Select ..) in FROM     given an alias lw_fromN when it has none
//   Select .. Into T From   left to the engine (CREATE TABLE T AS ..., with the source's column names
//                           and declared types)
//   IIf(c, a, b)            CASE WHEN c THEN a ELSE b END (a bare Yes/No column as condition is c <> 0)
//   Access functions        their SQL functions in the database (year, mid, dateadd, ...) or the
//                           server's own (Int -> floor, Nz -> coalesce, CInt -> CAST(round(..) AS integer),
//                           Format -> lw_format, Now() -> LOCALTIMESTAMP(0), ...)
// Threading: immutable; any thread. Errors: none (unknown names pass through, the server reports them).
#include "platform/db/SqlDialect.h"

#include <QString>

namespace lwpg {

const SqlDialect::DialectRules &postgresRules();

// Whether the server reserves the word (it then has to be quoted to be a name).
bool isPgReservedWord(const QString &lowerWord);
// A name as the translated SQL writes it: unquoted when it is a plain name that is not reserved,
// else double-quoted in lower case.
QString pgName(const QString &name);

// The server's type for a declared column type of the schema or of Access / T-SQL DDL
// (COUNTER, LONG, YESNO, TEXT(50), MONEY, DATETIME, ...); `exactText` keeps texts case-sensitive.
// Empty when the declaration is not a type the program knows (it is then left as written).
QString pgTypeFor(const QString &declaredType, bool exactText = false);

} // namespace lwpg
