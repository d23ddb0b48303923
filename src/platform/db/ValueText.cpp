/*
 * Converts between stored values and their texts: lenient readers turn ISO-like and typed date
 * texts into QDate, QTime and QDateTime, writers format dates, reals and any QVariant into the
 * storage text, and leadingNumber takes the number a text starts with. All date readers share one
 * templated core, parseIsoText. It is instantiated over raw bytes (readDigits8) and QChars
 * (readDigitsW), so UTF-8 buffers are read without building a QString. parseDateText normalises
 * typed separators and falls back on that core. The only shared state is the process-wide once
 * flag in readTimeZoneOnce.
 */
#include "platform/db/ValueText.h"

#include <QFileInfo>
#include <QLocale>

#include <charconv>
#include <cmath>
#include <ctime>
#include <mutex>

namespace lwdb::valuetext {

namespace {

// True when the n bytes at p are all ASCII digits; the caller must make sure n bytes are readable,
// as isIsoDateText does by checking the length first.
bool allDigitsAt(const char *p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// Reads 1..maxDigits digits at p[i]; advances i.
bool readDigitsW(const QChar *p, int n, int &i, int maxDigits, int *out)
{
    // Stops at the first non-digit, at n, or after maxDigits, so '2024' with maxDigits 2 reads 20
    // and leaves i on the second '2'; false when no digit was read, with *out then 0.
    int v = 0, k = 0;
    while (i < n && k < maxDigits && p[i].unicode() >= '0' && p[i].unicode() <= '9') {
        v = v * 10 + (p[i].unicode() - '0');
        ++i;
        ++k;
    }
    *out = v;
    return k > 0;
}

// Byte twin of readDigitsW; both share one signature so parseIsoText and readTimePart can take
// either as their Reader.
bool readDigits8(const char *p, int n, int &i, int maxDigits, int *out)
{
    int v = 0, k = 0;
    while (i < n && k < maxDigits && p[i] >= '0' && p[i] <= '9') {
        v = v * 10 + (p[i] - '0');
        ++i;
        ++k;
    }
    *out = v;
    return k > 0;
}

// H:m[:s[.fff]] at p[i..n); all of it must be consumed.
template <typename Ch, typename Reader>
bool readTimePart(const Ch *p, int n, int &i, Reader read, QTime *out)
{
    int h = 0, m = 0, s = 0, ms = 0;
    // Hour and minute are required, one or two digits each, so '8:5' reads 08:05; seconds and a
    // fraction are optional.
    if (!read(p, n, i, 2, &h) || i >= n || p[i] != ':')
        return false;
    ++i;
    if (!read(p, n, i, 2, &m))
        return false;
    if (i < n && p[i] == ':') {
        ++i;
        if (!read(p, n, i, 2, &s))
            return false;
        if (i < n && p[i] == '.') {
            ++i;
            // The fraction is read up to nine digits and scaled to exactly three: '.5' gives 500
            // ms, '.123456' gives 123 ms (cut, not rounded), and a '.' with no digits leaves 0 ms.
            int digits = 0, frac = 0;
            const int start = i;
            read(p, n, i, 9, &frac);
            digits = i - start;
            while (digits > 3) {
                frac /= 10;
                --digits;
            }
            while (digits < 3) {
                frac *= 10;
                ++digits;
            }
            ms = frac;
        }
    }
    // QTime rejects out-of-range fields, so '25:00' or '12:60' fail here instead of wrapping.
    const QTime t(h, m, s, ms);
    if (!t.isValid())
        return false;
    *out = t;
    return true;
}

template <typename Ch, typename Reader>
bool parseIsoText(const Ch *p, int n, Reader read, QDate *dateOut, QTime *timeOut, bool *hasTime)
{
    int i = 0;
    // Blanks are trimmed at both ends by moving i and n, without copying.
    while (i < n && p[i] == ' ')
        ++i;
    while (n > i && p[n - 1] == ' ')
        --n;
    const int start = i;
    int y = 0, mo = 0, d = 0;
    *hasTime = false;
    // The date path is taken only for exactly four year digits followed by '-'; anything else,
    // such as '8:30' or a five-digit year, is retried below as a time alone from start.
    if (read(p, n, i, 4, &y) && i - start == 4 && i < n && p[i] == '-') {
        ++i;
        if (!read(p, n, i, 2, &mo) || i >= n || p[i] != '-')
            return false;
        ++i;
        if (!read(p, n, i, 2, &d))
            return false;
        // QDate checks the calendar, so '2023-02-29' is refused.
        const QDate date(y, mo, d);
        if (!date.isValid())
            return false;
        QTime time(0, 0);
        // A date with nothing after it gets midnight and *hasTime false; otherwise exactly one ' '
        // or 'T' must separate it from the time.
        if (i < n) {
            if (p[i] != ' ' && p[i] != 'T')
                return false;
            ++i;
            if (!readTimePart(p, n, i, read, &time))
                return false;
            // A trailing 'Z' is accepted and ignored; the spec the caller passes decides the zone.
            if (i < n && (p[i] == 'Z'))
                ++i;
            if (i != n)
                return false;
            *hasTime = true;
        }
        *dateOut = date;
        *timeOut = time;
        return true;
    }
    // A time alone.
    i = start;
    QTime time;
    // A lone time must use up the whole text; it is dated 1899-12-30 so a time-only value still
    // builds a QDateTime.
    if (readTimePart(p, n, i, read, &time) && i == n) {
        *dateOut = QDate(1899, 12, 30);
        *timeOut = time;
        *hasTime = true;
        return true;
    }
    return false;
}

} // namespace

// Shape check only, with digits and separators at fixed places for length 10 or 19; the calendar
// is not checked, so '2024-13-45' passes.
bool isIsoDateText(const char *p, int n)
{
    if (n != 10 && n != 19)
        return false;
    if (!allDigitsAt(p, 4) || p[4] != '-' || !allDigitsAt(p + 5, 2) || p[7] != '-' || !allDigitsAt(p + 8, 2))
        return false;
    if (n == 10)
        return true;
    return p[10] == ' ' && allDigitsAt(p + 11, 2) && p[13] == ':' && allDigitsAt(p + 14, 2) && p[16] == ':' && allDigitsAt(p + 17, 2);
}

bool parseIsoParts(const char *p, int n, QDate *date, QTime *time, bool *hasTime)
{
    return parseIsoText(p, n, readDigits8, date, time, hasTime);
}

bool parseIsoDateTime(const char *p, int n, QDateTime *out, Qt::TimeSpec spec)
{
    QDate d;
    QTime t;
    bool hasTime = false;
    // The outputs of parseIsoText are written only on success, so *out stays untouched when this
    // returns false.
    if (!parseIsoText(p, n, readDigits8, &d, &t, &hasTime))
        return false;
    *out = QDateTime(d, t, spec);
    return true;
}

bool parseIsoDateTime(const QString &text, QDateTime *out, Qt::TimeSpec spec)
{
    QDate d;
    QTime t;
    bool hasTime = false;
    if (!parseIsoText(text.constData(), int(text.size()), readDigitsW, &d, &t, &hasTime))
        return false;
    *out = QDateTime(d, t, spec);
    return true;
}

bool parseDateText(const QString &text, QDateTime *out, Qt::TimeSpec spec)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // The strict reader goes first, so a stored text never passes through the normalising steps.
    if (parseIsoDateTime(t, out, spec))
        return true;
    // Normalise the other separators and read again.
    QString s = t;
    // Typed forms are rewritten to ISO separators: the character separators become '-' or are
    // removed, and '/' and '.' become '-', so '2024/3/5' reads as 2024-03-05.
    s.replace(QChar(0x5E74), QLatin1Char('-')).replace(QChar(0x6708), QLatin1Char('-'));
    s.remove(QChar(0x65E5));
    s.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char('.'), QLatin1Char('-'));
    if (parseIsoDateTime(s.trimmed(), out, spec))
        return true;
    // yyyyMMdd
    if (t.size() == 8) {
        bool ok = false;
        t.toInt(&ok);
        if (ok) {
            const QDate d(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
            if (d.isValid()) {
                *out = QDateTime(d, QTime(0, 0), spec);
                return true;
            }
        }
    }
    // M-d-yyyy (a slash date with the year last reads month first)
    const QStringList parts = s.section(QLatin1Char(' '), 0, 0).split(QLatin1Char('-'));
    if (parts.size() == 3 && parts[2].size() == 4) {
        const QDate d(parts[2].toInt(), parts[0].toInt(), parts[1].toInt());
        if (d.isValid()) {
            QTime time(0, 0);
            const QString rest = s.section(QLatin1Char(' '), 1).trimmed();
            if (!rest.isEmpty()) {
                int i = 0;
                // Any text after such a date must be one complete time; otherwise the whole text
                // is refused.
                if (!readTimePart(rest.constData(), int(rest.size()), i, readDigitsW, &time) || i != rest.size())
                    return false;
            }
            *out = QDateTime(d, time, spec);
            return true;
        }
    }
    return false;
}

namespace {

// yyyy-MM-dd[ HH:mm:ss] without the calendar machinery of QDate::toString (every date a record set
// writes is formatted twice); years outside 1..9999 go the general way.
QString isoStorageText(const QDate &d, const QTime *t)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // Years outside four digits go to Qt's formatter, since the fast path writes exactly two pairs
    // of year digits.
    if (y < 1 || y > 9999)
        return t ? QDateTime(d, *t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : d.toString(QStringLiteral("yyyy-MM-dd"));
    char buf[20];
    auto two = [&buf](int at, int v) {
        buf[at] = char('0' + v / 10);
        buf[at + 1] = char('0' + v % 10);
    };
    // The year is written as two pairs, 2024 as '20' then '24'; milliseconds are never written.
    two(0, y / 100);
    two(2, y % 100);
    buf[4] = '-';
    two(5, m);
    buf[7] = '-';
    two(8, day);
    if (!t)
        return QString::fromLatin1(buf, 10);
    buf[10] = ' ';
    two(11, t->hour());
    buf[13] = ':';
    two(14, t->minute());
    buf[16] = ':';
    two(17, t->second());
    return QString::fromLatin1(buf, 19);
}

} // namespace

QString dateText(const QDateTime &dt)
{
    if (!dt.isValid())
        return QString();
    const QTime t = dt.time();
    // Only exact midnight, milliseconds included, stores the date alone.
    if (t.hour() == 0 && t.minute() == 0 && t.second() == 0 && t.msec() == 0)
        return isoStorageText(dt.date(), nullptr);
    return isoStorageText(dt.date(), &t);
}

QString dateStorageText(const QVariant &v)
{
    // Each date type has its own form; an invalid value or any other type gives a null QString.
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? isoStorageText(d, nullptr) : QString();
    }
    if (v.typeId() == QMetaType::QDateTime)
        return dateText(v.toDateTime());
    if (v.typeId() == QMetaType::QTime) {
        const QTime t = v.toTime();
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : QString();
    }
    return QString();
}

QString realText(double d)
{
    // NaN and infinities are left to Qt's own text.
    if (std::isnan(d) || std::isinf(d))
        return QString::number(d);
    // Zero, negative zero included, writes '0'.
    if (d == 0)
        return QStringLiteral("0");
    // Fifteen significant digits, as the system's own number texts have always had. A value whose shortest
    // exact text has at most fifteen digits (most stored amounts) is that text: it is then its own rounding
    // to fifteen digits and can be no tie, so the standard library's fast conversion writes what Qt's
    // does, without Qt's big-number path that the run over every card of a set spends most of its
    // reading time in. Longer values keep Qt's rounding (ties away from zero).
    char buf[40];
    // The shortest round-tripping scientific form, such as '1e-01' for 0.1, yields the count of
    // significant digits; sign, point and exponent are not counted.
    const auto shortest = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    int digits = 0;
    for (const char *p = buf; p < shortest.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9';
    // More than fifteen digits, as in 0.1 + 0.2 whose shortest form has seventeen, goes to Qt,
    // which rounds it to '0.3'; Qt's 'e' is upper-cased to match.
    if (shortest.ec != std::errc() || digits > 15)
        return QString::number(d, 'g', 15).toUpper();
    // General form with precision 15 drops trailing zeros and switches to an exponent at the
    // bounds the header gives, so 1e20 becomes '1e+20', then '1E+20' below.
    const auto general = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 15);
    if (general.ec != std::errc())
        return QString::number(d, 'g', 15).toUpper();
    for (char *p = buf; p < general.ptr; ++p)
        if (*p == 'e')
            *p = 'E';
    return QString::fromLatin1(buf, general.ptr - buf);
}

QString textOf(const QVariant &v)
{
    // An invalid variant, like a null toString result in the default branch, gives an empty but
    // non-null QString.
    if (!v.isValid())
        return QString(QLatin1String(""));
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return realText(v.toDouble());
    case QMetaType::QDateTime:
        return dateText(v.toDateTime());
    case QMetaType::QDate:
    case QMetaType::QTime:
        return dateStorageText(v);
    case QMetaType::QByteArray:
        // Blobs have no text form here and read as empty.
        return QString(QLatin1String(""));
    default: {
        QString s = v.toString();
        if (s.isNull())
            s = QString(QLatin1String(""));
        return s;
    }
    }
}

double leadingNumber(const QString &text)
{
    const QChar *p = text.constData();
    const int n = int(text.size());
    int i = 0;
    // Only spaces and tabs are skipped, and the sign must touch the digits.
    while (i < n && (p[i] == QLatin1Char(' ') || p[i] == QLatin1Char('\t')))
        ++i;
    const int start = i;
    if (i < n && (p[i] == QLatin1Char('+') || p[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && p[i].unicode() >= '0' && p[i].unicode() <= '9') {
        ++i;
        ++digits;
    }
    if (i < n && p[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && p[i].unicode() >= '0' && p[i].unicode() <= '9') {
            ++i;
            ++digits;
        }
    }
    // At least one digit must appear before or after the point: '-.5' gives -0.5, while '.', '-'
    // or 'abc' give 0.
    if (digits == 0)
        return 0.0;
    int end = i;
    // An exponent counts only when it has digits, so '1e' reads as 1, '2E+' as 2 and '12.5kg' as
    // 12.5.
    if (i < n && (p[i] == QLatin1Char('e') || p[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < n && (p[j] == QLatin1Char('+') || p[j] == QLatin1Char('-')))
            ++j;
        int expDigits = 0;
        while (j < n && p[j].unicode() >= '0' && p[j].unicode() <= '9') {
            ++j;
            ++expDigits;
        }
        if (expDigits)
            end = j;
    }
    // Only the matched span, all ASCII, is converted, so trailing text never makes the conversion
    // fail.
    return text.mid(start, end - start).toLatin1().toDouble();
}

void readTimeZoneOnce()
{
    static std::once_flag once;
    // call_once runs this body at most once per process even when several threads call at once;
    // later calls only check the flag.
    std::call_once(once, [] {
        // An explicit TZ, or a machine without /etc/localtime, is left as it is.
        if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QStringLiteral("/etc/localtime")))
            return;
        // TZ is set before tzset so the C library reads the zone file now, once.
        qputenv("TZ", ":/etc/localtime");
        tzset();
    });
}

} // namespace lwdb::valuetext
