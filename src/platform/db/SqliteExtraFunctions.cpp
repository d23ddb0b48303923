// The SQLite functions that give Access's answer where SQLite's own operators differ: Mod and \ on
// rounded whole numbers, String, Like with a character class (REGEXP) and exact Currency sums and averages.
// Registered with the other Access functions (SqliteFunctions.h).
#include "platform/db/SqliteFunctions.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

#include <sqlite3.h>

namespace lwdb {

double accessWhole(double value)
{
    if (!std::isfinite(value))
        return value;
    const double fl = std::floor(value);
    // Halves (also those a binary fraction puts a hair off .5) go to the even number.
    if (std::fabs(value - fl - 0.5) <= 1e-9 * std::max(1.0, std::fabs(value)))
        return std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
    return std::round(value);
}

namespace {

bool xtrNumber(sqlite3_context *ctx, sqlite3_value *v, const char *function, double *out)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        *out = double(sqlite3_value_int64(v));
        return true;
    case SQLITE_FLOAT:
        *out = sqlite3_value_double(v);
        return true;
    default: {
        const QByteArray msg = QStringLiteral("类型不匹配：%1 需要数字").arg(QLatin1String(function)).toUtf8();
        sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
        sqlite3_result_error_code(ctx, SQLITE_MISMATCH);
        return false;
    }
    }
}

// a Mod b and a \ b on the whole numbers Access rounds the operands to.
template <bool Divide>
void xtrWholeOp(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double a = 0, b = 0;
    if (!xtrNumber(ctx, argv[0], Divide ? "\\" : "Mod", &a) || !xtrNumber(ctx, argv[1], Divide ? "\\" : "Mod", &b))
        return;
    a = accessWhole(a);
    b = accessWhole(b);
    constexpr double limit = 9.2e18;
    if (std::fabs(a) > limit || std::fabs(b) > limit) {
        sqlite3_result_error(ctx, "溢出", -1);
        return;
    }
    const qint64 x = qint64(a), y = qint64(b);
    if (y == 0) {
        sqlite3_result_error(ctx, "除数为零", -1);
        return;
    }
    if (y == -1) {  // x / -1 may overflow; the remainder is 0
        sqlite3_result_int64(ctx, Divide ? -x : 0);
        return;
    }
    sqlite3_result_int64(ctx, Divide ? x / y : x % y);
}

// String(n, c): n times the first character of c, or the character of code c.
void xtrString(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    double n = 0;
    if (!xtrNumber(ctx, argv[0], "String", &n))
        return;
    const qint64 count = qint64(accessWhole(n));
    if (count < 0 || count > 1 << 24) {
        sqlite3_result_error(ctx, "String：次数超出范围", -1);
        return;
    }
    QChar c;
    const int type = sqlite3_value_type(argv[1]);
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        c = QChar(char16_t(qint64(accessWhole(sqlite3_value_double(argv[1]))) & 0xFFFF));
    } else {
        const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                                            sqlite3_value_bytes(argv[1]));
        if (s.isEmpty() && count > 0) {
            sqlite3_result_error(ctx, "String：字符为空", -1);
            return;
        }
        c = s.isEmpty() ? QChar() : s.front();
    }
    const QByteArray out = QString(qsizetype(count), c).toUtf8();
    sqlite3_result_text64(ctx, out.constData(), sqlite3_uint64(out.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// x REGEXP pattern (SQLite calls regexp(pattern, x)): Like with a character class, ignoring case.
void xtrRegexp(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto *re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, 0));
    if (!re) {
        const QString pattern = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[0])),
                                                  sqlite3_value_bytes(argv[0]));
        re = new QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                 | QRegularExpression::DotMatchesEverythingOption
                                                 | QRegularExpression::UseUnicodePropertiesOption);
        if (!re->isValid()) {
            const QByteArray msg = (QStringLiteral("Like 的模式不正确：") + re->errorString()).toUtf8();
            delete re;
            sqlite3_result_error(ctx, msg.constData(), int(msg.size()));
            return;
        }
        sqlite3_set_auxdata(ctx, 0, re, [](void *p) { delete static_cast<QRegularExpression *>(p); });
        re = static_cast<QRegularExpression *>(sqlite3_get_auxdata(ctx, 0));
        if (!re) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    const QString value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])),
                                            sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(ctx, re->match(value).hasMatch() ? 1 : 0);
}

// Sum that keeps Currency exact: values with at most four decimals are added as whole ten-thousandths,
// so 0.1 + 0.2 is 0.3 (the double nearest it), as Access's Currency gives. Whole numbers stay whole;
// any other value (a rate of many decimals) makes it the plain (compensated) sum of doubles. It takes the
// place of SQLite's own sum(x), also as a window function.
struct XtrSum {
    bool started = false;  // sqlite3_aggregate_context hands out zeroed memory: set up on the first row
    qint64 count = 0;      // values that are not Null
    bool whole = true;     // every value an integer, no overflow
    bool exact = true;     // every value a multiple of 0.0001 within double precision, no overflow
    qint64 wholeSum = 0;
    qint64 scaled = 0;     // in ten-thousandths
    double sum = 0, carry = 0;  // Kahan-Babuska sum of the doubles
};

void xtrAddDouble(XtrSum *s, double d)
{
    const double t = s->sum + d;
    s->carry += std::fabs(s->sum) >= std::fabs(d) ? (s->sum - t) + d : (d - t) + s->sum;
    s->sum = t;
}

// Adds (sign 1) or takes away (sign -1, a row leaving a window frame) one value.
void xtrSumAdd(sqlite3_context *ctx, sqlite3_value *v, int sign)
{
    auto *s = static_cast<XtrSum *>(sqlite3_aggregate_context(ctx, sizeof(XtrSum)));
    if (!s) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    if (!s->started) {
        *s = XtrSum();
        s->started = true;
    }
    const int type = sqlite3_value_numeric_type(v);
    if (type == SQLITE_NULL)
        return;
    s->count += sign;
    if (type == SQLITE_INTEGER) {
        const qint64 i = sqlite3_value_int64(v) * sign;
        if (s->whole && __builtin_add_overflow(s->wholeSum, i, &s->wholeSum))
            s->whole = false;
        qint64 scaledValue = 0;
        if (s->exact && (__builtin_mul_overflow(i, qint64(10000), &scaledValue)
                         || __builtin_add_overflow(s->scaled, scaledValue, &s->scaled)))
            s->exact = false;
        xtrAddDouble(s, double(i));
        return;
    }
    const double d = sqlite3_value_double(v) * sign;  // a real, or a text taken as its number (0 if none)
    s->whole = false;
    if (s->exact) {
        const double x = d * 10000.0;
        const double r = std::nearbyint(x);
        if (!std::isfinite(x) || std::fabs(r) > 9.0e15 || std::fabs(x - r) > 1e-6 * std::max(1.0, std::fabs(x))
            || __builtin_add_overflow(s->scaled, qint64(r), &s->scaled))
            s->exact = false;
    }
    xtrAddDouble(s, d);
}

void xtrSumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    xtrSumAdd(ctx, argv[0], 1);
}

void xtrSumInverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    xtrSumAdd(ctx, argv[0], -1);
}

void xtrSumValue(sqlite3_context *ctx)
{
    auto *s = static_cast<XtrSum *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->started || s->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s->whole)
        sqlite3_result_int64(ctx, s->wholeSum);
    else if (s->exact && std::fabs(double(s->scaled)) < 9.0e15)
        sqlite3_result_double(ctx, double(s->scaled) / 10000.0);
    else
        sqlite3_result_double(ctx, s->sum + s->carry);
}

// Avg over the same exact sum: the average of 0.1 and 0.2 is 0.15, as the server's numeric gives.
void xtrAvgValue(sqlite3_context *ctx)
{
    auto *s = static_cast<XtrSum *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->started || s->count <= 0) {
        sqlite3_result_null(ctx);
        return;
    }
    const double n = double(s->count);
    if (s->whole)
        sqlite3_result_double(ctx, double(s->wholeSum) / n);
    else if (s->exact && std::fabs(double(s->scaled)) < 9.0e15)
        sqlite3_result_double(ctx, double(s->scaled) / n / 10000.0);
    else
        sqlite3_result_double(ctx, (s->sum + s->carry) / n);
}

} // namespace

bool registerExactFunctions(sqlite3 *db, QString *error)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, "lw_mod", 2, flags, nullptr, xtrWholeOp<false>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lw_idiv", 2, flags, nullptr, xtrWholeOp<true>, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lw_string", 2, flags, nullptr, xtrString, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "regexp", 2, flags, nullptr, xtrRegexp, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "sum", 1, SQLITE_UTF8, nullptr, xtrSumStep, xtrSumValue, xtrSumValue,
                                            xtrSumInverse, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_window_function(db, "avg", 1, SQLITE_UTF8, nullptr, xtrSumStep, xtrAvgValue, xtrAvgValue,
                                            xtrSumInverse, nullptr);
    if (rc != SQLITE_OK && error)
        *error = QString::fromUtf8(sqlite3_errmsg(db));
    return rc == SQLITE_OK;
}

} // namespace lwdb
