#pragma once
// Conversions between stored values and text shared by the record set, the quoting helper and the
// SQLite functions: ISO date texts, the shortest exact text of a real, the "value joined to an empty
// text" form. Internal to the data layer. Pure functions; any thread; nothing throws.
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace lwdb::valuetext {

// yyyy-MM-dd or yyyy-MM-dd HH:mm:ss exactly, as dates are stored (a formatted text such as
// "2024-02-10 08:30" is not taken for a stored date).
bool isIsoDateText(const char *p, int n);
// Lenient reading of a stored date: yyyy-M-d, optional 'T' or blank and H:m[:s[.fff]], or a time alone
// (on 1899-12-30, Access's day zero). False when the text is no date.
// `spec` Qt::UTC gives wall-clock values without any time-zone look-up (the SQL functions use it).
bool parseIsoDateTime(const char *p, int n, QDateTime *out, Qt::TimeSpec spec = Qt::LocalTime);
bool parseIsoDateTime(const QString &text, QDateTime *out, Qt::TimeSpec spec = Qt::LocalTime);
// The same reading into its parts (no QDateTime is built); *hasTime tells whether a time was written.
bool parseIsoParts(const char *p, int n, QDate *date, QTime *time, bool *hasTime);
// Also the forms users type: yyyy/M/d, yyyy.M.d, yyyyMMdd, yyyy年M月d日, with an optional time.
bool parseDateText(const QString &text, QDateTime *out, Qt::TimeSpec spec = Qt::LocalTime);
// The storage text of a date: 'yyyy-MM-dd', with ' HH:mm:ss' when the time is not midnight.
QString dateText(const QDateTime &dt);
QString dateStorageText(const QVariant &v);
// 3 -> "3", 0.1 + 0.2 -> "0.3", 1e20 -> "1E+20": fifteen significant digits, exponent from 1E+15
// and below 1E-4, no trailing zeros.
QString realText(double d);
// A value joined to an empty text, as the system reads fields: null -> "", bool -> "True"/"False",
// reals by realText, dates by dateText, blobs -> "".
QString textOf(const QVariant &v);
// The leading-number rule: blanks skipped, the longest leading decimal number; 0 when none.
double leadingNumber(const QString &text);

// Makes the C library read the machine's time zone once for the process: with TZ unset it looks at
// /etc/localtime again on every local-time conversion, which made reading date-times from large record
// sets several times slower. Sets TZ to ":/etc/localtime" (the same zone, read once) when TZ is unset and
// that file exists. Called by the layer before its first date work; cheap after the first call.
void readTimeZoneOnce();

} // namespace lwdb::valuetext
