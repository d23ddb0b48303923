/*
 * Implements the scalar and aggregate SQL functions that queries call on a SQLite connection.
 * Argument readers turn each sqlite3_value into text, a number or a QDateTime; dates are either
 * serial day numbers counted from 1899-12-30 or date texts, and all date work is done in UTC so no
 * time-zone shift enters. The function bodies compute a result, and result helpers write it back
 * as an integer, a real, a boolean (-1 or 0) or a date text. kScalarFunctions pairs each lw_ name
 * with its arity, registerAccessFunctions registers that table plus bare aliases and the
 * lw_first/lw_last aggregates, and then registerExactFunctions. accessFormat sends a value to
 * fmtNumber or fmtDate depending on the format text.
 */
#include "platform/db/SqliteFunctions.h"

#include "platform/db/ValueText.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace lwdb {

namespace {

using valuetext::dateText;
using valuetext::realText;

// Day zero of serial numbers: serial 1.5 is 1899-12-31 12:00, and negative serials fall before it.
const QDate kAccessDayZero(1899, 12, 30);

// --- reading arguments ---

bool fnIsSqlNull(sqlite3_value *v)
{
    // Looks only at the storage class, so an empty text or 0 is not Null.
    return sqlite3_value_type(v) == SQLITE_NULL;
}

// Null reads as an empty (not null) QString, integers in plain decimal, reals through realText,
// and texts and blobs as their bytes taken as UTF-8.
QString fnArgText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return QString(QLatin1String(""));
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return realText(sqlite3_value_double(v));
    default: {
        // sqlite3_value_text is called before sqlite3_value_bytes so that the byte count is that
        // of the UTF-8 form the pointer refers to.
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        return QString::fromUtf8(p, sqlite3_value_bytes(v));
    }
    }
}

// A number from an argument: integers and reals as they are, texts only when the whole text is a number.
bool fnArgNumber(sqlite3_value *v, double *out)
{
    // On failure *out is left untouched. Null and blobs always fail; a text counts only when it is
    // a number once trimmed, so " 12 " gives 12 while "12abc" fails.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        *out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    case SQLITE_TEXT: {
        bool ok = false;
        const double d = fnArgText(v).trimmed().toDouble(&ok);
        if (ok)
            *out = d;
        return ok;
    }
    default:
        return false;
    }
}

// floor splits the serial so the fraction is never negative: -0.25 gives days -1 and fraction
// 0.75, that is 1899-12-29 18:00. The fraction is rounded to whole seconds, and addSecs lets a
// fraction rounding up to 86400 roll into the next day.
QDateTime fnSerialToDate(double serial)
{
    const double days = std::floor(serial);
    const double frac = serial - days;
    const QDate d = kAccessDayZero.addDays(qint64(days));
    const int secs = int(std::lround(frac * 86400.0));
    return QDateTime(d, QTime(0, 0), Qt::UTC).addSecs(secs);
}

// Numbers are read as serial days; texts are tried with the ISO parser first and then with the
// general date parser; Null and blobs are never dates.
bool fnArgDate(sqlite3_value *v, QDateTime *out)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        *out = fnSerialToDate(sqlite3_value_double(v));
        return out->isValid();
    case SQLITE_TEXT: {
        const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        const int n = sqlite3_value_bytes(v);
        if (valuetext::parseIsoDateTime(p, n, out, Qt::UTC))
            return true;
        return valuetext::parseDateText(QString::fromUtf8(p, n), out, Qt::UTC);
    }
    default:
        return false;
    }
}

// A date text that a value is, or nothing (numbers are never dates here: 1 + 2 adds).
bool fnTextDate(sqlite3_value *v, QDateTime *out)
{
    // Unlike fnArgDate this accepts only the ISO form and only texts of at least 8 bytes, so a
    // number or a loose text never turns + or - into date arithmetic.
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;
    const char *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    const int n = sqlite3_value_bytes(v);
    return valuetext::parseIsoDateTime(p, n, out, Qt::UTC) && (n >= 8);
}

// --- results ---

void fnResultText(sqlite3_context *ctx, const QString &s)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is destroyed on
    // return.
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

void fnResultNumber(sqlite3_context *ctx, double d)
{
    // Whole values below 9e15 in magnitude, which are all exact in a double, come back as
    // integers, so 2.0 + 3.0 gives 5; fractions, infinities and NaN stay reals.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, qint64(d));
    else
        sqlite3_result_double(ctx, d);
}

void fnResultBool(sqlite3_context *ctx, bool b)
{
    // True is -1, not 1, so tests compare against -1.
    sqlite3_result_int(ctx, b ? -1 : 0);
}

void fnResultDate(sqlite3_context *ctx, const QDateTime &dt)
{
    // An invalid date, for example one pushed out of range by date arithmetic, becomes Null rather
    // than an error.
    if (!dt.isValid())
        sqlite3_result_null(ctx);
    else
        fnResultText(ctx, dateText(dt));
}

void fnTypeMismatch(sqlite3_context *ctx, const char *function)
{
    // The message carries the function or operator name; sqlite3_result_error leaves the error
    // code at SQLITE_ERROR.
    const QByteArray msg = QStringLiteral("类型不匹配（%1）").arg(QString::fromLatin1(function)).toUtf8();
    sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
}

// Checks only the first argc arguments, which lets callers test just the required ones and leave
// optional trailing arguments free to be Null.
bool fnAnyNull(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i)
        if (fnIsSqlNull(argv[i]))
            return true;
    return false;
}

// --- concatenation and arithmetic ---

void fnConcat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // Null arguments are skipped, so 'a' joined with Null is 'a'; the result is Null only when
    // every argument is Null or there are none.
    bool all = true;
    QByteArray out;
    for (int i = 0; i < argc; ++i) {
        sqlite3_value *v = argv[i];
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL:
            continue;
        case SQLITE_TEXT:
            // Text is appended as its raw UTF-8 bytes; numbers and blobs go through fnArgText, so
            // 1.5 is written as realText writes it.
            out.append(reinterpret_cast<const char *>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
            break;
        default:
            out.append(fnArgText(v).toUtf8());
            break;
        }
        // Reached only for a non-Null argument, since the Null case continues the loop before this
        // line.
        all = false;
    }
    if (all)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

bool fnIsNumberType(sqlite3_value *v)
{
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// The cases are tried in a fixed order: both integers, both numbers, date text with a number, two
// date texts, two plain texts, and then anything readable as numbers; whatever is left is a type
// mismatch.
void addOrSub(sqlite3_context *ctx, sqlite3_value **argv, bool add)
{
    sqlite3_value *a = argv[0], *b = argv[1];
    if (fnIsSqlNull(a) || fnIsSqlNull(b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const char *name = add ? "+" : "-";
    if (sqlite3_value_type(a) == SQLITE_INTEGER && sqlite3_value_type(b) == SQLITE_INTEGER) {
        const qint64 x = sqlite3_value_int64(a), y = sqlite3_value_int64(b);
        constexpr qint64 hi = std::numeric_limits<qint64>::max(), lo = std::numeric_limits<qint64>::min();
        // The bounds are tested before adding, so the signed overflow itself never happens: with x
        // at the qint64 maximum and y = 1, x > hi - y holds.
        const bool overflow = add ? ((y > 0 && x > hi - y) || (y < 0 && x < lo - y))
                                  : ((y < 0 && x > hi + y) || (y > 0 && x < lo + y));
        if (!overflow) {
            sqlite3_result_int64(ctx, add ? x + y : x - y);
            return;
        }
        // On overflow the result becomes a real instead of wrapping, e.g. max + 1 comes back as
        // about 9.22e18.
        sqlite3_result_double(ctx, add ? double(x) + double(y) : double(x) - double(y));
        return;
    }
    if (fnIsNumberType(a) && fnIsNumberType(b)) {
        const double x = sqlite3_value_double(a), y = sqlite3_value_double(b);
        // Mixed integer and real arithmetic is done in doubles; a whole result still comes back as
        // an integer through fnResultNumber.
        fnResultNumber(ctx, add ? x + y : x - y);
        return;
    }
    QDateTime da, db;
    // Both readings are taken for each side, because a text may be a date text, a number text,
    // both or neither.
    const bool aDate = fnTextDate(a, &da), bDate = fnTextDate(b, &db);
    double x = 0, y = 0;
    const bool aNum = fnArgNumber(a, &x), bNum = fnArgNumber(b, &y);
    if (aDate && !bDate && bNum) {
        // The number counts days and is turned into rounded seconds: '2024-01-01' + 1.5 gives
        // 2024-01-02 12:00, and with - the days are taken away.
        fnResultDate(ctx, da.addSecs(qint64(std::llround((add ? y : -y) * 86400.0))));
        return;
    }
    // A number before a date text is allowed only for +; for number - date this falls through and
    // usually ends in a type mismatch.
    if (add && bDate && !aDate && aNum) {
        fnResultDate(ctx, db.addSecs(qint64(std::llround(x * 86400.0))));
        return;
    }
    if (!add && aDate && bDate) {
        // The difference is in days with a fraction: '2024-01-02 12:00' - '2024-01-01' gives 1.5.
        fnResultNumber(ctx, double(db.secsTo(da)) / 86400.0);
        return;
    }
    // Two date texts joined by + land here too, since neither date case above matches them.
    // Because this comes before the numeric case, '1' + '2' gives '12', not 3.
    if (add && sqlite3_value_type(a) == SQLITE_TEXT && sqlite3_value_type(b) == SQLITE_TEXT) {
        // Two texts: + joins them, as Access does.
        fnResultText(ctx, fnArgText(a) + fnArgText(b));
        return;
    }
    // Reached for mixed operands such as 1 + '2', which gives 3.
    if (aNum && bNum) {
        fnResultNumber(ctx, add ? x + y : x - y);
        return;
    }
    fnTypeMismatch(ctx, name);
}

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    addOrSub(ctx, argv, true);
}

void fnSub(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    addOrSub(ctx, argv, false);
}

// --- dates ---

template <int Part>
void fnDatePartOf(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime dt;
    // A Null or unreadable date gives Null rather than an error; Part is a template argument, so
    // each instance keeps only one branch of the switch.
    if (fnIsSqlNull(argv[0]) || !fnArgDate(argv[0], &dt)) {
        sqlite3_result_null(ctx);
        return;
    }
    int v = 0;
    switch (Part) {
    case 0: v = dt.date().year(); break;
    case 1: v = dt.date().month(); break;
    case 2: v = dt.date().day(); break;
    case 3: v = dt.time().hour(); break;
    case 4: v = dt.time().minute(); break;
    default: v = dt.time().second(); break;
    }
    sqlite3_result_int(ctx, v);
}

void fnDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    // Uses the local clock, unlike the UTC argument parsing; the table marks the three clock
    // functions non-deterministic so SQLite does not treat their results as constant.
    fnResultText(ctx, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void fnNow(sqlite3_context *ctx, int, sqlite3_value **)
{
    fnResultText(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnTime(sqlite3_context *ctx, int, sqlite3_value **)
{
    fnResultText(ctx, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

QString fnIntervalOf(sqlite3_value *v)
{
    // Trimmed and lowercased, so ' YYYY ' is read as 'yyyy'; Null reads as an empty interval,
    // which no function accepts.
    return fnArgText(v).trimmed().toLower();
}

// Access week day: 1 = the first day of the week (Sunday by default).
int accessWeekday(const QDate &d, int firstDay)
{
    // QDate numbers Monday 1 to Sunday 7; % 7 + 1 turns Sunday 7 into 1 and Monday 1 into 2, so
    // Saturday becomes 7.
    const int sundayBased = d.dayOfWeek() % 7 + 1;  // Sunday 1 .. Saturday 7
    if (firstDay < 1 || firstDay > 7)
        firstDay = 1;
    // Shifts so that firstDay becomes 1: with Monday first (2), a Monday gives (2 - 2 + 7) % 7 + 1
    // = 1 and a Sunday gives 7. Any firstDay outside 1 to 7 means Sunday.
    return (sundayBased - firstDay + 7) % 7 + 1;
}

int accessWeekOfYear(const QDate &d, int firstDay)
{
    const QDate jan1(d.year(), 1, 1);
    const int offset = accessWeekday(jan1, firstDay) - 1;
    // Week 1 is the week that holds 1 January: with Sunday first and 1 January on a Wednesday,
    // offset is 3, and 5 January (4 days on) gives (4 + 3) / 7 + 1 = 2, as that Sunday starts a
    // new week.
    return (jan1.daysTo(d) + offset) / 7 + 1;
}

qint64 fnFloorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero; the decrement turns it into floor division, so -1 / 3600
    // is -1 rather than 0, which keeps hour and minute counts right before day zero. b must not be
    // 0.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

void fnDateDiff(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime a, b;
    // Only the interval and the two dates are null-checked; a Null first-day argument falls back
    // to Sunday below.
    if (fnAnyNull(3, argv) || !fnArgDate(argv[1], &a) || !fnArgDate(argv[2], &b)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString iv = fnIntervalOf(argv[0]);
    const int firstDay = argc > 3 && !fnIsSqlNull(argv[3]) ? sqlite3_value_int(argv[3]) : 1;
    const QDate da = a.date(), db = b.date();
    // Seconds from day zero let the h and n intervals count the boundaries crossed: 10:59 to 11:01
    // is 1 hour, while 11:00 to 11:59 is 0.
    const qint64 sa = QDateTime(kAccessDayZero, QTime(0, 0), Qt::UTC).secsTo(a);
    const qint64 sb = QDateTime(kAccessDayZero, QTime(0, 0), Qt::UTC).secsTo(b);
    qint64 r = 0;
    // Years, quarters and months count calendar boundaries, not elapsed time: 31 December to 1
    // January is one year.
    if (iv == QLatin1String("yyyy"))
        r = db.year() - da.year();
    else if (iv == QLatin1String("q"))
        r = (db.year() - da.year()) * 4 + ((db.month() - 1) / 3 - (da.month() - 1) / 3);
    else if (iv == QLatin1String("m"))
        r = (db.year() - da.year()) * 12 + (db.month() - da.month());
    else if (iv == QLatin1String("y") || iv == QLatin1String("d"))
        r = da.daysTo(db);
    else if (iv == QLatin1String("w"))
        r = da.daysTo(db) / 7;
    else if (iv == QLatin1String("ww")) {
        // Calendar weeks: the first days of the week between the two dates.
        const QDate wa = da.addDays(-(accessWeekday(da, firstDay) - 1));
        // Both dates are moved back to the first day of their week before dividing, so the count
        // is the number of week starts crossed, whereas 'w' counts whole 7-day spans.
        const QDate wb = db.addDays(-(accessWeekday(db, firstDay) - 1));
        r = wa.daysTo(wb) / 7;
    } else if (iv == QLatin1String("h"))
        r = fnFloorDiv(sb, 3600) - fnFloorDiv(sa, 3600);
    else if (iv == QLatin1String("n"))
        r = fnFloorDiv(sb, 60) - fnFloorDiv(sa, 60);
    else if (iv == QLatin1String("s"))
        r = sb - sa;
    else {
        // An unknown interval is a query error here, whereas DatePart returns Null for it.
        const QByteArray msg = QStringLiteral("DateDiff 的时间间隔无效：%1").arg(iv).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        return;
    }
    sqlite3_result_int64(ctx, r);
}

QDateTime dateAdd(const QString &iv, double n, const QDateTime &d, bool *ok)
{
    *ok = true;
    // The count is truncated toward zero: 1.9 adds 1 and -1.9 takes away 1.
    const qint64 whole = qint64(n < 0 ? std::ceil(n) : std::floor(n));
    if (iv == QLatin1String("yyyy"))
        return QDateTime(d.date().addYears(int(whole)), d.time(), Qt::UTC);
    if (iv == QLatin1String("q"))
        return QDateTime(d.date().addMonths(int(whole * 3)), d.time(), Qt::UTC);
    if (iv == QLatin1String("m"))
        return QDateTime(d.date().addMonths(int(whole)), d.time(), Qt::UTC);
    // 'w' adds days, the same as 'd'; only 'ww' adds weeks.
    if (iv == QLatin1String("y") || iv == QLatin1String("d") || iv == QLatin1String("w"))
        return QDateTime(d.date().addDays(whole), d.time(), Qt::UTC);
    if (iv == QLatin1String("ww"))
        return QDateTime(d.date().addDays(whole * 7), d.time(), Qt::UTC);
    if (iv == QLatin1String("h"))
        return d.addSecs(whole * 3600);
    if (iv == QLatin1String("n"))
        return d.addSecs(whole * 60);
    if (iv == QLatin1String("s"))
        return d.addSecs(whole);
    *ok = false;
    return QDateTime();
}

void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d;
    double n = 0;
    // A Null or non-numeric count, or an unreadable date, gives Null; the interval is checked only
    // after that.
    if (fnAnyNull(3, argv) || !fnArgNumber(argv[1], &n) || !fnArgDate(argv[2], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    const QDateTime r = dateAdd(fnIntervalOf(argv[0]), n, d, &ok);
    if (!ok) {
        // The interval is read again just for the message text.
        const QByteArray msg = QStringLiteral("DateAdd 的时间间隔无效：%1").arg(fnIntervalOf(argv[0])).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        return;
    }
    fnResultDate(ctx, r);
}

void fnDatePart(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime d;
    if (fnAnyNull(2, argv) || !fnArgDate(argv[1], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString iv = fnIntervalOf(argv[0]);
    // The optional first day of the week is used only by 'w' and 'ww'.
    const int firstDay = argc > 2 && !fnIsSqlNull(argv[2]) ? sqlite3_value_int(argv[2]) : 1;
    int r = 0;
    if (iv == QLatin1String("yyyy"))
        r = d.date().year();
    else if (iv == QLatin1String("q"))
        r = (d.date().month() - 1) / 3 + 1;
    else if (iv == QLatin1String("m"))
        r = d.date().month();
    else if (iv == QLatin1String("y"))
        r = d.date().dayOfYear();
    else if (iv == QLatin1String("d"))
        r = d.date().day();
    else if (iv == QLatin1String("w"))
        r = accessWeekday(d.date(), firstDay);
    else if (iv == QLatin1String("ww"))
        r = accessWeekOfYear(d.date(), firstDay);
    else if (iv == QLatin1String("h"))
        r = d.time().hour();
    else if (iv == QLatin1String("n"))
        r = d.time().minute();
    else if (iv == QLatin1String("s"))
        r = d.time().second();
    else {
        // An unknown interval gives Null rather than an error.
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, r);
}

void fnDateSerial(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnAnyNull(3, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    // sqlite3_value_int truncates reals and reads texts by their leading number.
    const int y = sqlite3_value_int(argv[0]), m = sqlite3_value_int(argv[1]), d = sqlite3_value_int(argv[2]);
    // Building from 1 January and adding months and days lets out-of-range parts roll over: (2024,
    // 13, 1) gives 2025-01-01 and (2024, 3, 0) gives 2024-02-29.
    const QDate r = QDate(y, 1, 1).addMonths(m - 1).addDays(d - 1);
    fnResultDate(ctx, QDateTime(r, QTime(0, 0), Qt::UTC));
}

void fnCDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d;
    if (fnIsSqlNull(argv[0]) || !fnArgDate(argv[0], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    // Any readable date, whether a serial or a text in another layout, comes back in the single
    // text form that dateText writes.
    fnResultDate(ctx, d);
}

void fnWeekday(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QDateTime d;
    if (fnIsSqlNull(argv[0]) || !fnArgDate(argv[0], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A Null or absent first day means Sunday.
    const int firstDay = argc > 1 && !fnIsSqlNull(argv[1]) ? sqlite3_value_int(argv[1]) : 1;
    sqlite3_result_int(ctx, accessWeekday(d.date(), firstDay));
}

// --- texts ---

void fnFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // The value keeps its SQLite type as an integer, real or text QVariant, because accessFormat
    // chooses its number or date path by that type.
    QVariant v;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        v = QVariant(qlonglong(sqlite3_value_int64(argv[0])));
        break;
    case SQLITE_FLOAT:
        v = QVariant(sqlite3_value_double(argv[0]));
        break;
    default:
        v = QVariant(fnArgText(argv[0]));
        break;
    }
    // A Null or missing format becomes an empty format, which gives the plain text of the value.
    const QString fmt = argc > 1 && !fnIsSqlNull(argv[1]) ? fnArgText(argv[1]) : QString();
    fnResultText(ctx, accessFormat(v, fmt));
}

void fnVal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnIsNumberType(argv[0])) {
        // Numbers come back unchanged, with their storage class kept.
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // Any other value is cut to its leading number, and a whole result is returned as an integer.
    fnResultNumber(ctx, valuetext::leadingNumber(fnArgText(argv[0])));
}

void fnCStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    fnResultText(ctx, fnArgText(argv[0]));
}

void fnStr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0]) || !fnArgNumber(argv[0], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString t = realText(d);
    // Non-negative numbers get a leading space in place of a sign: 5 gives ' 5' and -5 gives '-5'.
    // A value that is not a number gives Null.
    fnResultText(ctx, d >= 0 ? QLatin1Char(' ') + t : t);
}

void fnChr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Reals are truncated to an integer code; codes outside the Unicode range are a type mismatch.
    const qint64 code = sqlite3_value_int64(argv[0]);
    if (code < 0 || code > 0x10FFFF) {
        fnTypeMismatch(ctx, "Chr");
        return;
    }
    const char32_t c = char32_t(code);
    fnResultText(ctx, QString::fromUcs4(&c, 1));
}

void fnAsc(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const QString s = fnArgText(argv[0]);
    if (fnIsSqlNull(argv[0]) || s.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Taking two UTF-16 units lets a surrogate pair come back as its full code point.
    const QList<uint> u = s.left(2).toUcs4();
    sqlite3_result_int64(ctx, u.isEmpty() ? 0 : qint64(u.front()));
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // The length counts UTF-16 units of the value's text, so the number 1.5 has length 3.
    sqlite3_result_int64(ctx, fnArgText(argv[0]).size());
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnAnyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[1]);
    // A count of 0 or less gives an empty text; one longer than the text gives the whole text.
    fnResultText(ctx, n <= 0 ? QString(QLatin1String("")) : fnArgText(argv[0]).left(qsizetype(n)));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnAnyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 n = sqlite3_value_int64(argv[1]);
    fnResultText(ctx, n <= 0 ? QString(QLatin1String("")) : fnArgText(argv[0]).right(qsizetype(n)));
}

void fnMid(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (fnAnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const qint64 start = sqlite3_value_int64(argv[1]);
    // A start below 1 is a query error, not a clamp, unlike InStr and CharIndex below.
    if (start < 1) {
        const QByteArray msg = QByteArrayLiteral("Mid 的起始位置必须大于 0");
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        return;
    }
    const QString s = fnArgText(argv[0]);
    if (argc > 2) {
        const qint64 len = sqlite3_value_int64(argv[2]);
        // A length of 0 or less gives an empty text; a start past the end also gives an empty text
        // through QString::mid.
        fnResultText(ctx, len <= 0 ? QString(QLatin1String("")) : s.mid(qsizetype(start - 1), qsizetype(len)));
    } else {
        fnResultText(ctx, s.mid(qsizetype(start - 1)));
    }
}

// InStr([start,] text, sought[, compare]): 1-based, 0 when absent; compare 0 = exact, else ignoring case.
void fnInStr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    int first = 0;
    qint64 start = 1;
    Qt::CaseSensitivity cs = Qt::CaseInsensitive;
    if (argc >= 3) {
        if (fnIsSqlNull(argv[0])) {
            sqlite3_result_null(ctx);
            return;
        }
        // With three or four arguments the first is the start position, and first shifts the text
        // and sought arguments one place right.
        start = sqlite3_value_int64(argv[0]);
        first = 1;
        // The compare argument is read only with four arguments; a missing or Null one keeps the
        // case-insensitive default.
        if (argc == 4 && !fnIsSqlNull(argv[3]) && sqlite3_value_int(argv[3]) == 0)
            cs = Qt::CaseSensitive;
    }
    if (fnIsSqlNull(argv[first]) || fnIsSqlNull(argv[first + 1])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A start below 1 is treated as 1.
    if (start < 1)
        start = 1;
    const QString s = fnArgText(argv[first]);
    const QString sought = fnArgText(argv[first + 1]);
    // A start beyond the end plus one gives 0 without searching.
    if (start > s.size() + 1) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const qsizetype at = s.indexOf(sought, qsizetype(start - 1), cs);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

// CharIndex(sought, text[, start]) of T-SQL.
void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (fnAnyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    qint64 start = argc > 2 ? sqlite3_value_int64(argv[2]) : 1;
    if (start < 1)
        start = 1;
    // The argument order is the reverse of InStr: the sought text comes first. Matching always
    // ignores case.
    const qsizetype at = fnArgText(argv[1]).indexOf(fnArgText(argv[0]), qsizetype(start - 1), Qt::CaseInsensitive);
    sqlite3_result_int64(ctx, at < 0 ? 0 : at + 1);
}

template <int Mode>
void fnTrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Mode 0 trims both ends, 1 only the left and 2 only the right; only the space character is
    // removed, not tabs or other blanks.
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = fnArgText(argv[0]);
    qsizetype b = 0, e = s.size();
    if (Mode != 2)
        while (b < e && s[b] == QLatin1Char(' '))
            ++b;
    if (Mode != 1)
        while (e > b && s[e - 1] == QLatin1Char(' '))
            --e;
    fnResultText(ctx, s.mid(b, e - b));
}

template <bool Upper>
void fnCase(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = fnArgText(argv[0]);
    // Case mapping is QString's full Unicode mapping, not ASCII only.
    fnResultText(ctx, Upper ? s.toUpper() : s.toLower());
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // A Null count reads as 0 and gives an empty text; counts are clamped to the range 0 to 2^20.
    const qint64 n = sqlite3_value_int64(argv[0]);
    fnResultText(ctx, QString(qsizetype(std::clamp<qint64>(n, 0, qint64(1) << 20)), QLatin1Char(' ')));
}

// --- numbers and tests ---

void fnIsNull(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    // Always returns -1 or 0, never Null.
    fnResultBool(ctx, fnIsSqlNull(argv[0]));
}

template <int Mode>  // 0 Int (floor), 1 Fix (toward zero)
void fnIntFix(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!fnArgNumber(argv[0], &d)) {
        fnTypeMismatch(ctx, Mode == 0 ? "Int" : "Fix");
        return;
    }
    // Int floors and Fix truncates: -2.5 gives -3 with Int and -2 with Fix. Number texts are
    // accepted; other non-numbers are a type mismatch.
    fnResultNumber(ctx, Mode == 0 ? std::floor(d) : std::trunc(d));
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!fnArgNumber(argv[0], &d)) {
        fnTypeMismatch(ctx, "Round");
        return;
    }
    const int digits = argc > 1 && !fnIsSqlNull(argv[1]) ? sqlite3_value_int(argv[1]) : 0;
    const double r = accessRound(d, digits);
    // With 0 or fewer digits a whole result comes back as an integer; with positive digits it is
    // always a real, so Round(2, 1) gives 2.0.
    if (digits <= 0)
        fnResultNumber(ctx, r);
    else
        sqlite3_result_double(ctx, r);
}

template <int Mode>  // 0 CInt/CLng, 1 CDbl/CSng/CCur
void fnConvertNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!fnArgNumber(argv[0], &d)) {
        QDateTime dt;
        // A value that is not a number may still be a date: it is converted to serial days with a
        // fraction.
        if (!fnArgDate(argv[0], &dt)) {
            fnTypeMismatch(ctx, Mode == 0 ? "CLng" : "CDbl");
            return;
        }
        // For example '1900-01-01 12:00' is 2 days and 12 hours after day zero, so it gives 2.5.
        d = double(QDateTime(kAccessDayZero, QTime(0, 0), Qt::UTC).secsTo(dt)) / 86400.0;
    }
    // The integer forms round halves to the even number through accessWhole: 2.5 gives 2 and 3.5
    // gives 4.
    if (Mode == 0)
        sqlite3_result_int64(ctx, qint64(accessWhole(d)));
    else
        sqlite3_result_double(ctx, d);
}

void fnCBool(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Any non-zero number, including a number text, is True.
    if (fnArgNumber(argv[0], &d)) {
        fnResultBool(ctx, d != 0);
        return;
    }
    const QString t = fnArgText(argv[0]).trimmed();
    // Only the words true and false are accepted, in any case and with spaces trimmed; any other
    // text is a type mismatch.
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        fnResultBool(ctx, true);
    else if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        fnResultBool(ctx, false);
    else
        fnTypeMismatch(ctx, "CBool");
}

void fnSgn(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    if (fnIsSqlNull(argv[0]) || !fnArgNumber(argv[0], &d)) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, d > 0 ? 1 : d < 0 ? -1 : 0);
}

void fnSqr(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    // A value that is not a number, or a negative one, gives Null rather than an error.
    if (fnIsSqlNull(argv[0]) || !fnArgNumber(argv[0], &d) || d < 0) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_double(ctx, std::sqrt(d));
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    double d = 0;
    // A text counts only if all of it, once trimmed, is a number.
    fnResultBool(ctx, !fnIsSqlNull(argv[0]) && fnArgNumber(argv[0], &d));
}

void fnIsDate(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDateTime d;
    // Only texts can be dates here; a number is never reported as a date, even though fnArgDate
    // would read it as a serial.
    fnResultBool(ctx, sqlite3_value_type(argv[0]) == SQLITE_TEXT && fnArgDate(argv[0], &d));
}

// Convert(type, value[, style]) of T-SQL.
void fnConvert(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (fnIsSqlNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString type = fnArgText(argv[0]).trimmed().toLower();
    // The base type is the part before '(': 'varchar(10)' has base 'varchar'.
    const QString base = type.section(QLatin1Char('('), 0, 0).trimmed();
    int length = 0;
    if (type.contains(QLatin1Char('(')))
        length = type.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0).section(QLatin1Char(','), 0, 0).toInt();
    if (base.contains(QLatin1String("char")) || base == QLatin1String("text") || base == QLatin1String("ntext")) {
        QString out;
        QDateTime dt;
        const int style = argc > 2 && !fnIsSqlNull(argv[2]) ? sqlite3_value_int(argv[2]) : -1;
        // A style applies only to a value that is a date text; any other value, or a missing
        // style, is converted to its plain text.
        if (style >= 0 && sqlite3_value_type(argv[1]) == SQLITE_TEXT && fnArgDate(argv[1], &dt)) {
            switch (style) {
            case 120: case 20: out = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); break;
            case 121: case 21: out = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); break;
            case 23: out = dt.toString(QStringLiteral("yyyy-MM-dd")); break;
            case 102: out = dt.toString(QStringLiteral("yyyy.MM.dd")); break;
            case 111: out = dt.toString(QStringLiteral("yyyy/MM/dd")); break;
            case 112: out = dt.toString(QStringLiteral("yyyyMMdd")); break;
            case 108: case 8: out = dt.toString(QStringLiteral("HH:mm:ss")); break;
            case 101: out = dt.toString(QStringLiteral("MM/dd/yyyy")); break;
            case 103: out = dt.toString(QStringLiteral("dd/MM/yyyy")); break;
            // Any style not listed falls back to the general date text form.
            default: out = dateText(dt); break;
            }
        } else {
            out = fnArgText(argv[1]);
        }
        // The text is cut to the declared length, and a length of 0 means no limit.
        if (length > 0)
            out = out.left(length);
        fnResultText(ctx, out);
        return;
    }
    if (base.contains(QLatin1String("int"))) {
        double d = 0;
        if (!fnArgNumber(argv[1], &d)) {
            fnTypeMismatch(ctx, "Convert");
            return;
        }
        // Integer types truncate toward zero: 2.7 gives 2 and -2.7 gives -2.
        sqlite3_result_int64(ctx, qint64(std::trunc(d)));
        return;
    }
    if (base == QLatin1String("decimal") || base == QLatin1String("numeric") || base == QLatin1String("float")
        || base == QLatin1String("real") || base == QLatin1String("money") || base == QLatin1String("smallmoney")) {
        double d = 0;
        if (!fnArgNumber(argv[1], &d)) {
            fnTypeMismatch(ctx, "Convert");
            return;
        }
        if (base == QLatin1String("decimal") || base == QLatin1String("numeric")) {
            // The scale is the number after the comma: 'decimal(10,2)' rounds to two decimals,
            // with halves away from zero; without a comma it rounds to a whole number.
            const int scale = type.contains(QLatin1Char(','))
                ? type.section(QLatin1Char(','), 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt()
                : 0;
            d = accessRound(d, scale);
        }
        sqlite3_result_double(ctx, d);
        return;
    }
    if (base.contains(QLatin1String("date")) || base.contains(QLatin1String("time"))) {
        QDateTime dt;
        if (!fnArgDate(argv[1], &dt)) {
            fnTypeMismatch(ctx, "Convert");
            return;
        }
        // Only the exact base 'date' drops the time of day; 'datetime' and similar types keep it.
        if (base == QLatin1String("date"))
            dt.setTime(QTime(0, 0));
        fnResultDate(ctx, dt);
        return;
    }
    // Any type not recognised passes the value through unchanged.
    sqlite3_result_value(ctx, argv[1]);
}

// --- aggregates First and Last ---

struct FirstLastState {
    // SQLite allocates the aggregate context zeroed, so value starts null and seen starts false.
    // value holds a copy owned by this state, made with sqlite3_value_dup.
    sqlite3_value *value;
    bool seen;
};

template <bool Last>
void aggFirstLastStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *st = static_cast<FirstLastState *>(sqlite3_aggregate_context(ctx, sizeof(FirstLastState)));
    if (!st)
        return;
    // First keeps only the first row's value, which may be Null; Last replaces its copy on every
    // row, freeing the previous one first.
    if (st->seen && !Last)
        return;
    if (st->value)
        sqlite3_value_free(st->value);
    st->value = sqlite3_value_dup(argv[0]);
    st->seen = true;
}

void aggFirstLastFinal(sqlite3_context *ctx)
{
    // Asking for a context of size 0 returns null when no row was stepped, which gives Null.
    auto *st = static_cast<FirstLastState *>(sqlite3_aggregate_context(ctx, 0));
    if (!st || !st->value) {
        sqlite3_result_null(ctx);
        return;
    }
    // sqlite3_result_value copies the value, so the owned copy can be freed right after.
    sqlite3_result_value(ctx, st->value);
    sqlite3_value_free(st->value);
    st->value = nullptr;
}

using ScalarFn = void (*)(sqlite3_context *, int, sqlite3_value **);

// One registration: the SQL name, the argument count (-1 for any number) and whether SQLite may
// treat equal arguments as giving equal results.
struct ScalarEntry {
    const char *name;
    int nArg;
    ScalarFn fn;
    bool deterministic;
};

// A name with several arities appears once per arity, and each pair is registered on its own;
// several names share one implementation, such as lw_chr and lw_chrw.
const ScalarEntry kScalarFunctions[] = {
    {"lw_concat", -1, fnConcat, true},
    {"lw_add", 2, fnAdd, true},
    {"lw_sub", 2, fnSub, true},
    {"lw_year", 1, fnDatePartOf<0>, true},
    {"lw_month", 1, fnDatePartOf<1>, true},
    {"lw_day", 1, fnDatePartOf<2>, true},
    {"lw_hour", 1, fnDatePartOf<3>, true},
    {"lw_minute", 1, fnDatePartOf<4>, true},
    {"lw_second", 1, fnDatePartOf<5>, true},
    {"lw_date", 0, fnDate, false},
    {"lw_now", 0, fnNow, false},
    {"lw_time", 0, fnTime, false},
    {"lw_datediff", 3, fnDateDiff, true},
    {"lw_datediff", 4, fnDateDiff, true},
    {"lw_datediff", 5, fnDateDiff, true},
    {"lw_dateadd", 3, fnDateAdd, true},
    {"lw_datepart", 2, fnDatePart, true},
    {"lw_datepart", 3, fnDatePart, true},
    {"lw_datepart", 4, fnDatePart, true},
    {"lw_dateserial", 3, fnDateSerial, true},
    {"lw_datevalue", 1, fnCDate, true},
    {"lw_cdate", 1, fnCDate, true},
    {"lw_weekday", 1, fnWeekday, true},
    {"lw_weekday", 2, fnWeekday, true},
    {"lw_format", 1, fnFormat, true},
    {"lw_format", 2, fnFormat, true},
    {"lw_val", 1, fnVal, true},
    {"lw_cstr", 1, fnCStr, true},
    {"lw_str", 1, fnStr, true},
    {"lw_chr", 1, fnChr, true},
    {"lw_chrw", 1, fnChr, true},
    {"lw_asc", 1, fnAsc, true},
    {"lw_ascw", 1, fnAsc, true},
    {"lw_len", 1, fnLen, true},
    {"lw_left", 2, fnLeft, true},
    {"lw_right", 2, fnRight, true},
    {"lw_mid", 2, fnMid, true},
    {"lw_mid", 3, fnMid, true},
    {"lw_substring", 3, fnMid, true},
    {"lw_instr", 2, fnInStr, true},
    {"lw_instr", 3, fnInStr, true},
    {"lw_instr", 4, fnInStr, true},
    {"lw_charindex", 2, fnCharIndex, true},
    {"lw_charindex", 3, fnCharIndex, true},
    {"lw_trim", 1, fnTrim<0>, true},
    {"lw_ltrim", 1, fnTrim<1>, true},
    {"lw_rtrim", 1, fnTrim<2>, true},
    {"lw_ucase", 1, fnCase<true>, true},
    {"lw_lcase", 1, fnCase<false>, true},
    {"lw_isnull", 1, fnIsNull, true},
    {"lw_int", 1, fnIntFix<0>, true},
    {"lw_fix", 1, fnIntFix<1>, true},
    {"lw_round", 1, fnRound, true},
    {"lw_round", 2, fnRound, true},
    {"lw_cint", 1, fnConvertNumber<0>, true},
    {"lw_clng", 1, fnConvertNumber<0>, true},
    {"lw_cdbl", 1, fnConvertNumber<1>, true},
    {"lw_csng", 1, fnConvertNumber<1>, true},
    {"lw_ccur", 1, fnConvertNumber<1>, true},
    {"lw_cbool", 1, fnCBool, true},
    {"lw_space", 1, fnSpace, true},
    {"lw_sgn", 1, fnSgn, true},
    {"lw_sqr", 1, fnSqr, true},
    {"lw_isnumeric", 1, fnIsNumeric, true},
    {"lw_isdate", 1, fnIsDate, true},
    {"lw_convert", 2, fnConvert, true},
    {"lw_convert", 3, fnConvert, true},
};

// --- Format ---

QString fmtNumber(double d, const QString &pattern)
{
    // Sections: positive;negative;zero
    const QStringList sections = pattern.split(QLatin1Char(';'));
    // Sections are split at ';' as positive;negative;zero. An empty negative or zero section falls
    // back to the first one.
    QString fmt = sections.value(0);
    bool negSection = false;
    if (d < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        fmt = sections[1];
        negSection = true;
        // The negative section formats the magnitude and adds no minus sign, so its literal text
        // carries the sign.
        d = -d;
    } else if (d == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        fmt = sections[2];
    }
    // Literal prefix and suffix around the digit placeholders.
    int firstPh = -1, lastPh = -1;
    for (int i = 0; i < fmt.size(); ++i) {
        const QChar c = fmt[i];
        // The core runs from the first to the last of the characters 0 # . , and what lies outside
        // it is literal prefix and suffix.
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
        }
    }
    if (firstPh < 0)
        return fmt;  // no placeholder: the format is the text
    QString prefix = fmt.left(firstPh), suffix = fmt.mid(lastPh + 1);
    const QString core = fmt.mid(firstPh, lastPh - firstPh + 1);
    // Quotes and backslashes are simply removed from the literal parts; what they quoted is kept.
    auto unquote = [](QString s) {
        s.remove(QLatin1Char('"'));
        s.remove(QLatin1Char('\\'));
        return s;
    };
    const bool percent = suffix.contains(QLatin1Char('%')) || prefix.contains(QLatin1Char('%'));
    // A % anywhere in the literals scales the value: 0.125 with '0.0%' gives '12.5%'.
    if (percent)
        d *= 100.0;
    const int dot = int(core.indexOf(QLatin1Char('.')));
    const QString intPart = dot < 0 ? core : core.left(dot);
    const QString fracPart = dot < 0 ? QString() : core.mid(dot + 1);
    const bool grouping = intPart.contains(QLatin1Char(','));
    // For '#,##0.0#' this gives grouping on, at least 1 integer digit, 1 required and 2 possible
    // decimals.
    const int minInt = int(intPart.count(QLatin1Char('0')));
    const int reqFrac = int(fracPart.count(QLatin1Char('0')));
    const int maxFrac = reqFrac + int(fracPart.count(QLatin1Char('#')));
    // Rounding uses accessRound, so halves go away from zero before QString::number writes exactly
    // maxFrac decimals.
    const double rounded = accessRound(d, maxFrac);
    QString digits = QString::number(std::fabs(rounded), 'f', maxFrac);
    QString ip = digits.section(QLatin1Char('.'), 0, 0);
    QString fp = maxFrac > 0 ? digits.section(QLatin1Char('.'), 1) : QString();
    // Trailing zeros beyond the required decimals are dropped: 1.50 with '0.0#' becomes 1.5.
    while (fp.size() > reqFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // Without a required integer digit a zero integer part disappears: 0.5 with '#.##' gives '.5'.
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (grouping) {
        QString g;
        int k = 0;
        // Commas are inserted every three digits from the right: 1234567 becomes 1,234,567.
        for (int i = int(ip.size()) - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            if (++k % 3 == 0 && i > 0)
                g.prepend(QLatin1Char(','));
        }
        ip = g;
    }
    QString out = ip;
    // The decimal point is written when there are decimals to show, or when the format has a point
    // with required or optional decimals.
    if (!fp.isEmpty() || (dot >= 0 && reqFrac > 0))
        out += QLatin1Char('.') + fp;
    else if (dot >= 0 && fp.isEmpty() && maxFrac > 0)
        out += QLatin1Char('.');
    // The sign comes from the rounded value, so -0.001 with '0.00' rounds to -0, which is not
    // below 0, and gives '0.00' with no minus.
    const bool negative = rounded < 0 && !negSection;
    return (negative ? QStringLiteral("-") : QString()) + unquote(prefix) + out + unquote(suffix);
}

QString fmtDate(const QDateTime &dt, const QString &fmt)
{
    // Named formats are matched in any case; everything else is scanned token by token.
    const QString lower = fmt.toLower();
    if (lower == QLatin1String("short date"))
        return dt.toString(QStringLiteral("yyyy-MM-dd"));
    if (lower == QLatin1String("long date"))
        return dt.toString(QStringLiteral("yyyy年M月d日"));
    if (lower == QLatin1String("general date"))
        return dateText(dt);
    if (lower == QLatin1String("short time"))
        return dt.toString(QStringLiteral("HH:mm"));
    if (lower == QLatin1String("long time") || lower == QLatin1String("medium time"))
        return dt.toString(QStringLiteral("HH:mm:ss"));
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = int(fmt.size());
    // Counts how many characters from i repeat c, ignoring case, so 'yyyy' and 'YYYY' are runs of
    // 4.
    auto run = [&](QChar c) {
        int k = 0;
        while (i + k < n && fmt[i + k].toLower() == c)
            ++k;
        return k;
    };
    while (i < n) {
        const QChar c = fmt[i].toLower();
        if (fmt[i] == QLatin1Char('"')) {
            const int end = int(fmt.indexOf(QLatin1Char('"'), i + 1));
            // A quoted part is copied without its quotes; an unmatched quote takes the rest of the
            // format as literal.
            out += fmt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (fmt[i] == QLatin1Char('\\') && i + 1 < n) {
            out += fmt[i + 1];
            i += 2;
            continue;
        }
        if (c == QLatin1Char('y')) {
            const int k = run(c);
            // Three or more y give the full year, two give the year's last two digits, and one y
            // gives the day of the year.
            out += k >= 3 ? QString::number(dt.date().year())
                 : k == 2 ? QString::number(dt.date().year() % 100).rightJustified(2, QLatin1Char('0'))
                          : QString::number(dt.date().dayOfYear());
            i += k;
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            // One or two m right after an hour mean minutes, so 'hh:mm' shows minutes while
            // 'yyyy-mm' shows the month; three or more m give the month number with a month sign.
            const int k = run(c);
            // m after an hour means minutes.
            if (lastWasHour && k <= 2)
                out += k == 2 ? QString::number(dt.time().minute()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(dt.time().minute());
            else if (k >= 4)
                out += QString::number(dt.date().month()) + QStringLiteral("月");
            else if (k == 3)
                out += QString::number(dt.date().month()) + QStringLiteral("月");
            else
                out += k == 2 ? QString::number(dt.date().month()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(dt.date().month());
            i += k;
            lastWasHour = false;
        } else if (c == QLatin1Char('d')) {
            const int k = run(c);
            // dayOfWeek counts from Monday as 1, so the table starts with Monday; three d give the
            // short weekday name and four the long one.
            static const char *const days[] = {"一", "二", "三", "四", "五", "六", "日"};
            if (k >= 3)
                out += (k >= 4 ? QStringLiteral("星期") : QStringLiteral("周"))
                    + QString::fromUtf8(days[dt.date().dayOfWeek() - 1]);
            else
                out += k == 2 ? QString::number(dt.date().day()).rightJustified(2, QLatin1Char('0'))
                              : QString::number(dt.date().day());
            i += k;
            lastWasHour = false;
        } else if (c == QLatin1Char('h')) {
            const int k = run(c);
            out += k >= 2 ? QString::number(dt.time().hour()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(dt.time().hour());
            i += k;
            // Set so that a following m is read as minutes.
            lastWasHour = true;
        } else if (c == QLatin1Char('n')) {
            const int k = run(c);
            out += k >= 2 ? QString::number(dt.time().minute()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(dt.time().minute());
            i += k;
        } else if (c == QLatin1Char('s')) {
            const int k = run(c);
            out += k >= 2 ? QString::number(dt.time().second()).rightJustified(2, QLatin1Char('0'))
                          : QString::number(dt.time().second());
            i += k;
            lastWasHour = false;
        } else if (c == QLatin1Char('q')) {
            // One q gives the quarter and only that character is used; a run of q repeats it.
            out += QString::number((dt.date().month() - 1) / 3 + 1);
            ++i;
        } else if (c == QLatin1Char('w')) {
            const int k = run(c);
            // One w gives the weekday and two give the week of the year, both with Sunday as the
            // first day.
            out += k >= 2 ? QString::number(accessWeekOfYear(dt.date(), 1))
                          : QString::number(accessWeekday(dt.date(), 1));
            i += k;
        } else {
            out += fmt[i];
            ++i;
            // A colon keeps the hour state, a space keeps it only if it was already set, and any
            // other literal clears it, so 'h mm' shows minutes and 'h-mm' the month.
            if (c != QLatin1Char(':'))
                lastWasHour = lastWasHour && c == QLatin1Char(' ');
        }
    }
    return out;
}

bool looksLikeDateFormat(const QString &fmt)
{
    const QString lower = fmt.toLower();
    // Names such as 'short date' or 'long time' count as date formats.
    if (lower.endsWith(QLatin1String(" date")) || lower.endsWith(QLatin1String(" time")))
        return true;
    bool inQuote = false;
    // Any unquoted date letter makes it a date format, so '0 "days"' stays a number format while
    // 'yyyy' does not.
    for (const QChar c : lower) {
        if (c == QLatin1Char('"'))
            inQuote = !inQuote;
        else if (!inQuote && QStringLiteral("ymdhnsqw").contains(c))
            return true;
    }
    return false;
}

} // namespace

double accessRound(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    // Digits above 15 are capped; negative digits round to tens, hundreds and so on.
    if (digits > 15)
        digits = 15;
    // Powers of ten exactly (as pow gives them), without pow's cost on every money value written.
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const int e = std::abs(digits);
    // pow is needed only for more than 15 negative digits, beyond the table.
    const double p = e < int(std::size(kTens)) ? kTens[e] : std::pow(10.0, e);
    // accessRound(1250, -2) divides to 12.5, which rounds to 13 and multiplies back to 1300.
    const double y = digits >= 0 ? value * p : value / p;
    const double fl = std::floor(std::fabs(y));
    const double diff = std::fabs(y) - fl;
    double r;
    // Halves (also those a binary fraction puts a hair below .5) go away from zero. The hair is a few units in
    // the last place of y: a tolerance that grew with y without a bound took whole numbers from 50,000 on (and
    // any fraction of large values) for halves, and money written with four decimals came back 0.0001 higher.
    const double hair = std::min(1e-6, std::max(1e-9, 64.0 * std::numeric_limits<double>::epsilon() * std::fabs(y)));
    if (std::fabs(diff - 0.5) <= hair)
        r = fl + 1.0;
    else
        r = std::round(std::fabs(y));
    // Working on the magnitude and then restoring the sign sends -2.5 to -3, away from zero.
    r = std::copysign(r, y);
    return digits >= 0 ? r / p : r * p;
}

QString accessFormat(const QVariant &value, const QString &format)
{
    // An invalid QVariant gives an empty text.
    if (!value.isValid())
        return QString();
    const QString lower = format.trimmed().toLower();
    if (format.isEmpty() || lower == QLatin1String("general number"))
        return valuetext::textOf(value);
    if (lower == QLatin1String(">"))
        return valuetext::textOf(value).toUpper();
    if (lower == QLatin1String("<"))
        return valuetext::textOf(value).toLower();
    // Numbers are known only by their QVariant type; a text holding digits is parsed later, where
    // a format needs a number.
    const bool isNumber = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong
        || value.typeId() == QMetaType::Int;
    static const QHash<QString, QString> namedNumberFormats = {
        {QStringLiteral("fixed"), QStringLiteral("0.00")},
        {QStringLiteral("standard"), QStringLiteral("#,##0.00")},
        {QStringLiteral("percent"), QStringLiteral("0.00%")},
        {QStringLiteral("currency"), QStringLiteral("¥#,##0.00")},
    };
    // Named number formats are looked up before date detection, because names such as 'fixed' and
    // 'standard' hold date letters and would otherwise be taken for date formats.
    const QString named = namedNumberFormats.value(lower);
    if (!named.isEmpty()) {
        bool ok = isNumber;
        const double d = isNumber ? value.toDouble() : value.toString().trimmed().toDouble(&ok);
        // A text that is not a number is returned as its plain text under a named format.
        return ok ? fmtNumber(d, named) : valuetext::textOf(value);
    }
    if (looksLikeDateFormat(format)) {
        QDateTime dt;
        // Numbers are read as serial days and texts through the date parser; anything unreadable
        // as a date falls back to the value's plain text.
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0), Qt::UTC);
        else if (isNumber)
            dt = fnSerialToDate(value.toDouble());
        else
            valuetext::parseDateText(value.toString(), &dt, Qt::UTC);
        if (dt.isValid())
            return fmtDate(dt, format);
        return valuetext::textOf(value);
    }
    double d = 0;
    bool ok = isNumber;
    if (isNumber)
        d = value.toDouble();
    else
        d = value.toString().trimmed().toDouble(&ok);
    // A non-numeric text under a number pattern is returned unchanged as its text.
    if (!ok)
        return valuetext::textOf(value);
    return fmtNumber(d, format);
}

bool registerAccessFunctions(sqlite3 *db, QString *error)
{
    // The shipped views are written in the system's dialect and stored untranslated (the same text serves
    // the server, which has these functions under their own names): the Access names that SQLite does not
    // use itself are registered beside the lw_ ones.
    static const QSet<QByteArray> plainNames = {"dateadd",  "datediff", "datepart", "dateserial", "datevalue", "weekday",
                                                 "year",     "month",    "day",      "hour",       "minute",    "second",
                                                 "cdate",    "val",      "cstr",     "mid",        "len",       "ucase",
                                                 "lcase",    "cint",     "clng",     "cdbl",       "sgn"};
    // Registration stops at the first failure and reports SQLite's message; the functions
    // registered before it stay registered.
    for (const ScalarEntry &e : kScalarFunctions) {
        const int flags = SQLITE_UTF8 | (e.deterministic ? SQLITE_DETERMINISTIC : 0);
        int rc = sqlite3_create_function_v2(db, e.name, e.nArg, flags, nullptr, e.fn, nullptr, nullptr, nullptr);
        // mid(3) strips the 'lw_' prefix; only names in plainNames are also registered bare, with
        // the same arity and flags.
        const QByteArray plain = QByteArray(e.name).mid(3);
        if (rc == SQLITE_OK && plainNames.contains(plain))
            rc = sqlite3_create_function_v2(db, plain.constData(), e.nArg, flags, nullptr, e.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            if (error)
                *error = QString::fromUtf8(sqlite3_errmsg(db));
            return false;
        }
    }
    // The aggregates are registered without SQLITE_DETERMINISTIC and with no xFunc, so SQLite
    // treats them as aggregates only.
    const int r1 = sqlite3_create_function_v2(db, "lw_first", 1, SQLITE_UTF8, nullptr, nullptr,
                                              aggFirstLastStep<false>, aggFirstLastFinal, nullptr);
    const int r2 = sqlite3_create_function_v2(db, "lw_last", 1, SQLITE_UTF8, nullptr, nullptr,
                                              aggFirstLastStep<true>, aggFirstLastFinal, nullptr);
    if (r1 != SQLITE_OK || r2 != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    // Runs last: it adds lw_mod, lw_idiv, lw_string and regexp, and replaces SQLite's sum and avg
    // with the exact versions, also as window functions.
    return registerExactFunctions(db, error);
}

} // namespace lwdb
