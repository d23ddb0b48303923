#pragma once
// SqliteDateParams: date texts headed for SQLite date columns, in their one stored form.
//
// Role: SQLite keeps dates as text, so '2024/1/5' written into a DATETIME column would never compare with
//       '2024-01-10'. The engine finds, once per statement text, which bound values of an INSERT ... VALUES
//       or UPDATE ... SET go straight into a date column (`directParamTargets`), and writes each such text
//       in the stored form ('yyyy-MM-dd', 'yyyy-MM-dd HH:mm:ss', 'HH:mm:ss' for a time alone) or refuses
//       it (`storedDateText`). The literals of the system's row-at-a-time writes arrive as bound values
//       (SqlDialect::translateLifted), so '2024/1/5' written in a statement's text is covered too.
// Threading: pure functions; any thread.
// Error contract: never throws; false for a statement of another form or a text that is no date.
#include <QString>

#include <vector>

namespace lwdb {

struct ParamTarget {
    int param;       // 0-based index of the bound value
    QString column;  // the column it is written to, as written (without quotes)
};

// For INSERT INTO t (c1, ...) VALUES (?, ...) and UPDATE t SET c = ?, ...: the table and the bound values
// that are a column's whole new value. False for any other statement.
bool directParamTargets(const QString &sql, QString *table, std::vector<ParamTarget> *targets);

// The stored form of a date text; false when the text is no date. A text already in the stored form is
// returned as it is at the cost of a look at its characters.
bool storedDateText(const QString &text, QString *stored);

// Whether a declared column type holds dates.
bool isDateColumnType(const QString &declaredType);

} // namespace lwdb
