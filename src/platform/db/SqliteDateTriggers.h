#pragma once
// SqliteDateTriggers: the triggers that keep every date of a SQLite date column in its one stored form.
//
// Role: SQLite keeps dates as text, so '2024/1/5' written into a DATETIME column would never compare with
//       '2024-01-10'. Each DATETIME / DATE / TIMESTAMP column gets two triggers (after insert, after an
//       update of the column) that rewrite a text not already in the stored form ('yyyy-MM-dd',
//       'yyyy-MM-dd HH:mm:ss', 'HH:mm:ss' for a time alone) through lw_datenorm, which refuses a text that
//       is no date (the statement fails as a conversion error, nothing of it is kept). Texts already in
//       the stored form cost one check of built-in functions and no call. The SQLite engine makes them
//       for the tables the program creates or alters; the data generator for the shipped files.
// Threading: pure functions over texts; any thread.
// Error contract: none here; a connection without lw_datenorm (a plain sqlite3 shell) can still write
//       dates in the stored form, and fails on any other date text rather than storing it.
#include <QString>
#include <QStringList>

namespace lwdb::sqlitedates {

// Whether a declared column type holds dates.
inline bool isDateType(const QString &declaredType)
{
    const QString t = declaredType.trimmed().toUpper();
    return t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP")
        || t == QLatin1String("SMALLDATETIME") || t == QLatin1String("DATETIME2");
}

inline QString quotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// The name of the insert trigger of a column (the update trigger adds "_u").
inline QString triggerName(const QString &table, const QString &column)
{
    return QStringLiteral("lw_date_") + table + QLatin1Char('_') + column;
}

// The two CREATE TRIGGER statements of a column of a rowid table.
inline QStringList triggerSql(const QString &table, const QString &column)
{
    const QString c = QStringLiteral("NEW.") + quotedName(column);
    const QString when = QStringLiteral("typeof(%1) = 'text' AND NOT ((length(%1) = 10 AND date(%1) IS %1) OR "
                                        "(length(%1) = 19 AND datetime(%1) IS %1) OR (length(%1) = 8 AND time(%1) IS %1))")
                             .arg(c);
    const QString body = QStringLiteral(" BEGIN UPDATE %1 SET %2 = lw_datenorm(%3) WHERE rowid = NEW.rowid; END")
                             .arg(quotedName(table), quotedName(column), c);
    const QString name = triggerName(table, column);
    return {QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER INSERT ON %2 FOR EACH ROW WHEN ")
                    .arg(quotedName(name), quotedName(table))
                + when + body,
            QStringLiteral("CREATE TRIGGER IF NOT EXISTS %1 AFTER UPDATE OF %2 ON %3 FOR EACH ROW WHEN ")
                    .arg(quotedName(name + QStringLiteral("_u")), quotedName(column), quotedName(table))
                + when + body};
}

} // namespace lwdb::sqlitedates
