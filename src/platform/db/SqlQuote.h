#pragma once
// SqlQuote: the one helper for putting a value into SQL text.
//
// Role: every value that goes into a statement's text goes through here (bound parameters are the other
//       way, preferred in new code: `Quarrydb11::ExecParams` / `OpenRsParams`). Text is enclosed in single
//       quotes with every quote doubled, so a quote, a "#" or a "--" inside a value can never end the
//       literal or change the statement. Dates and numbers are written in the form of the chosen dialect:
//       by default the system's own dialect (Access style, `#yyyy-MM-dd#`), which every connection
//       translates for its engine.
// Threading: pure functions, any thread.
// Error contract: never throws. A null QVariant becomes NULL; an invalid date becomes NULL.
#include "platform/db/SqlDialect.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace SqlQuote {

using SqlDialect::Target;

// 'text' with every ' doubled. A null QString gives '' (use `value` to write NULL for a null).
QString text(const QString &s);
// The inside of a LIKE pattern: quotes doubled; the caller adds % and _ (e.g. likeContains).
QString likeContains(const QString &s);   // '%s%'
// A search box's text as a LIKE pattern that finds it anywhere, matched literally whatever it holds:
// '%s%' ESCAPE '\' with %, _, [ and the escape character \ in s escaped. Write it right after LIKE.
QString likeContainsLiteral(const QString &s);
// The same pattern as a value to bind (no quotes); write `likeEscape()` after the "Like ?" it binds to.
QString likeContainsPattern(const QString &s);
// " ESCAPE '\'": the escape clause of likeContainsPattern.
QString likeEscape();
// The escape character of likeContainsLiteral.
constexpr char16_t kLikeEscape = u'\\';

// #2024-01-31# (Access), '2024-01-31' (SQLite), '2024-01-31'::timestamp-compatible text (PostgreSQL).
QString date(const QDate &d, Target target = Target::Access);
// The time is written only when it is not midnight: #2024-01-31 10:20:00#.
QString dateTime(const QDateTime &dt, Target target = Target::Access);

// Plain decimal text in the C locale, no grouping, shortest exact form (1.5, 3, -0.25, 1e+20).
QString number(double v);
QString number(qint64 v);
// Yes/No values are stored as -1/0 in every engine.
QString boolean(bool b);

// By the variant's type: null -> NULL, bool -> -1/0, numbers -> number, QDate/QDateTime -> date,
// QByteArray -> X'hex' (SQLite, Access) or '\x..'::bytea (PostgreSQL), everything else -> text.
QString value(const QVariant &v, Target target = Target::Access);

// A name that may stand in SQL text as it is (a table, column or grid key taken from data or settings):
// an ASCII letter or "_", then ASCII letters, digits and "_". Anything else -- blanks, quotes, dots,
// brackets, other scripts, an empty text -- is refused, so such a name can never carry a statement.
bool isPlainName(const QString &name);

} // namespace SqlQuote
