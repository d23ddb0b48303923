#include "lists/mdlIndex.h"

#include "platform/db/Quarrydb11.h"

#include <QDate>

#include <cmath>
#include <exception>

int gCWYear = 0;
int gCWMonth = 0;

namespace mdlIndex {

namespace {

// The first column of the first row of an aggregate query, by the leading-number rule; `fallback` when
// there is no record set or no row; `overflow` when the value does not fit.
int aggregateValue(const std::shared_ptr<Quarrydb11> &db, const QString &sql, int fallback, int add)
{
    if (!db)
        return fallback;
    try {
        std::shared_ptr<Recordset> rs = db->OpenRs(sql);
        if (!rs || rs->RecordCount() < 1)
            return fallback;
        const double v = LeadingValue(rs->Fields(0).Text()) + add;
        rs->Close();
        int out = 0;
        return RoundToInt32(v, out) ? out : 0;
    } catch (const std::exception &) {
        return 0;
    }
}

QString columnOrId(const QString &field)
{
    return field.isEmpty() ? QStringLiteral("ID") : field;
}

// A table text that is one plain table name (the callers' case), not a name with a condition after it.
bool indexIsPlainTableName(const QString &table)
{
    const QString t = table.trimmed();
    if (t.isEmpty() || !(t.front().isLetter() || t.front() == QLatin1Char('_')))
        return false;
    for (QChar c : t) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

} // namespace

double LeadingValue(const QString &input)
{
    QString text;
    text.reserve(input.size());
    for (QChar c : input) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            text.append(c);
    }
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        text.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = text[1].toUpper() == QLatin1Char('H') ? 16 : 8;
        qint64 value = 0;
        bool any = false;
        for (qsizetype i = 2; i < text.size(); ++i) {
            const int d = text[i].isDigit() ? text[i].digitValue()
                          : (base == 16 && text[i].toUpper() >= QLatin1Char('A') && text[i].toUpper() <= QLatin1Char('F'))
                              ? text[i].toUpper().unicode() - 'A' + 10
                              : -1;
            if (d < 0 || d >= base)
                break;
            value = value * base + d;
            any = true;
            if (value > 0xFFFFFFFFLL)
                break;
        }
        return any ? double(value) : 0.0;
    }
    qsizetype i = 0;
    QString number;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        number.append(text[i++]);
    bool digits = false;
    while (i < text.size() && text[i].unicode() < 128 && text[i].isDigit()) {
        number.append(text[i++]);
        digits = true;
    }
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        number.append(text[i++]);
        while (i < text.size() && text[i].unicode() < 128 && text[i].isDigit()) {
            number.append(text[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < text.size() && (text[i].toUpper() == QLatin1Char('E') || text[i].toUpper() == QLatin1Char('D'))) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent.append(text[j++]);
        bool expDigits = false;
        while (j < text.size() && text[j].unicode() < 128 && text[j].isDigit()) {
            exponent.append(text[j++]);
            expDigits = true;
        }
        if (expDigits)
            number.append(exponent);
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

bool RoundToInt32(double value, int &out)
{
    if (!std::isfinite(value))
        return false;
    const double r = std::nearbyint(value); // the default rounding mode: half to even
    if (r > 2147483647.0 || r < -2147483648.0)
        return false;
    out = int(r);
    return true;
}

int GetNextID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    // The database's own allocator: on a server, users who save at the same moment never share an id.
    // A table text with a condition, or a failure, takes the one aggregate query, which gives the
    // documented results (1 when nothing can be read, 0 when the next number does not fit).
    if (db && indexIsPlainTableName(table)) {
        const qint64 id = db->NextId(table.trimmed(), columnOrId(field));
        if (db->GetLastError().isEmpty())
            return id >= -2147483648LL && id <= 2147483647LL ? int(id) : 0;
    }
    return aggregateValue(db, QStringLiteral("select max(") + columnOrId(field) + QStringLiteral(") from ") + table
                                  + QLatin1Char(' '),
                          1, 1);
}

int GetMaxID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    return aggregateValue(db, QStringLiteral("select max(") + columnOrId(field) + QStringLiteral(") from ") + table
                                  + QLatin1Char(' '),
                          0, 0);
}

int GetMinID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    return aggregateValue(db, QStringLiteral("select Min(") + columnOrId(field) + QStringLiteral(") from ") + table
                                  + QLatin1Char(' '),
                          0, 0);
}

int GetNextIDByMonth(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    // No accounting period set: the month of today, so vouchers are numbered per month from the start.
    const QDate today = QDate::currentDate();
    const int year = gCWYear != 0 ? gCWYear : today.year();
    const int month = gCWMonth != 0 ? gCWMonth : today.month();
    return aggregateValue(db, QStringLiteral("Select max(") + columnOrId(field) + QStringLiteral(") from ") + table
                                  + QStringLiteral(" Where Year(BillDate)=") + QString::number(year)
                                  + QStringLiteral(" And Month(BillDate)=") + QString::number(month),
                          1, 1);
}

bool IsExistRsField(const std::shared_ptr<Recordset> &rs, const QString &field)
{
    if (!rs)
        return false;
    try {
        const QString wanted = field.toLower();
        for (int i = 0; i < rs->FieldCount(); ++i) {
            if (rs->Fields(i).Name().toLower() == wanted)
                return true;
        }
    } catch (const std::exception &) {
    }
    return false;
}

} // namespace mdlIndex
