/*
 * Turns texts into numbers, whole numbers, Booleans and dates, and rounds numbers, in two
 * families. The lenient readers (leadingNumber and the leadingLong pair) take the numeric prefix
 * of any text and fall back to 0. The strict readers (strictNumber and the readers built on it)
 * accept a trimmed text only when it is one number, and give nullopt otherwise. The whole-number
 * conversions share nearbyint's halves-to-even rounding and differ only at the edge of the int
 * range: toLong refuses such a value, roundHalfEven clamps it. Money rounding, field texts and
 * dates are handed to the data layer's helpers.
 */
#include "core/SystemConv.h"

#include "platform/db/SqliteFunctions.h"
#include "platform/db/ValueText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace lwconv {

namespace {

bool convIsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// "&H1F" / "&O17" (blanks already dropped): the digits up to the first one the base cannot take.
double convRadixNumber(const QString &text)
{
    // Index 1 holds the H or O the caller matched, so digits start at index 2. For example, "&H1F"
    // reads 1 then F, giving 1*16+15 = 31, and "&O19" stops at the 9, giving 1.
    const int base = text.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
    qint64 value = 0;
    bool any = false;
    for (qsizetype i = 2; i < text.size(); ++i) {
        const QChar c = text.at(i).toUpper();
        int d = -1;
        if (convIsDigit(c))
            d = c.unicode() - '0';
        else if (c.unicode() >= 'A' && c.unicode() <= 'F')
            d = c.unicode() - 'A' + 10;
        if (d < 0 || d >= base)
            break;
        value = value * base + d;
        any = true;
        // The value is checked after each digit, so it stays below 0xFFFFFFFF*16+16 and a long run
        // of digits cannot overflow the qint64.
        if (value > 0xFFFFFFFFLL)
            break;
    }
    return any ? double(value) : 0.0;
}

} // namespace

double leadingNumber(const QString &input)
{
    QString text;
    text.reserve(input.size());
    for (QChar c : input) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            text.append(c);
    }
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("&O"), Qt::CaseInsensitive))
        return convRadixNumber(text);

    QByteArray number;
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        number.append(char(text.at(i++).unicode()));
    bool digits = false;
    while (i < n && convIsDigit(text.at(i))) {
        number.append(char(text.at(i++).unicode()));
        digits = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        number.append('.');
        ++i;
        while (i < n && convIsDigit(text.at(i))) {
            number.append(char(text.at(i++).unicode()));
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < n && (text.at(i).toUpper() == QLatin1Char('E') || text.at(i).toUpper() == QLatin1Char('D'))) {
        QByteArray exponent("e");
        qsizetype j = i + 1;
        if (j < n && (text.at(j) == QLatin1Char('+') || text.at(j) == QLatin1Char('-')))
            exponent.append(char(text.at(j++).unicode()));
        bool expDigits = false;
        while (j < n && convIsDigit(text.at(j))) {
            exponent.append(char(text.at(j++).unicode()));
            expDigits = true;
        }
        if (expDigits)
            number.append(exponent);
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

std::optional<int> toLong(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value); // the default rounding mode: halves to even
    // The range test is made on the rounded value: 2147483647.4 rounds to 2147483647 and passes,
    // while 2147483647.5 rounds to the even 2147483648 and is refused.
    if (r > double(std::numeric_limits<int>::max()) || r < double(std::numeric_limits<int>::min()))
        return std::nullopt;
    return int(r);
}

int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(r);
}

int leadingLong(const QString &text)
{
    return roundHalfEven(leadingNumber(text));
}

int leadingLongOrZero(const QString &text)
{
    return toLong(leadingNumber(text)).value_or(0);
}

double intPart(double value)
{
    return std::floor(value);
}

double fixPart(double value)
{
    return std::trunc(value);
}

double roundMoney(double value, int digits)
{
    return lwdb::accessRound(value, digits);
}

std::optional<bool> boolOf(const QString &text)
{
    // The number fallback makes "0" false and "-0.5" true; an empty or blank text fails
    // strictNumber and so gives nullopt.
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = strictNumber(t))
        return *n != 0.0;
    return std::nullopt;
}

std::optional<double> strictNumber(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> strictDecimal(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.contains(QLatin1Char(',')))
        return strictNumber(t);
    // The pattern needs one to three leading digits, then exactly three after each comma, with
    // commas only in the whole part: "12,345.6" passes, while "1,23", "1234,567" and "1.234,5"
    // fail. Being static, it is compiled once.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?([eE][+-]?\\d+)?$"));
    if (!grouped.match(t).hasMatch())
        return std::nullopt;
    return strictNumber(QString(t).remove(QLatin1Char(',')));
}

QString halfWidth(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The full-width block U+FF01 to U+FF5E mirrors ASCII 0x21 to 0x7E at a fixed distance of
        // 0xFEE0, so U+FF11 becomes U+0031, the digit 1. Surrogate halves and all other characters
        // are kept.
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

std::optional<double> typedDecimal(const QString &text)
{
    return strictDecimal(halfWidth(text));
}

double roundHalfEvenTo(double value, int digits)
{
    if (!std::isfinite(value))
        return value;
    digits = std::clamp(digits, 0, 15);
    // A value that already has no more decimals than asked for (most stored prices and sums) is its own
    // result: skip the text round trip below, which would give it back unchanged.
    const double scale = std::pow(10.0, digits);
    if (const double exact = value * scale;
        std::fabs(exact) < 1e15 && exact == std::nearbyint(exact) && exact / scale == value)
        return value == 0.0 ? 0.0 : value;
    // Decide on the decimal text of the value (15 significant digits), as the user sees it: the binary
    // value of 2.675 lies just below the half.
    const QString shown = QString::number(value, 'g', 15);
    // Reading back the 15-digit text drops the noise beyond that precision: 0.1+0.2, stored as
    // 0.30000000000000004, is decided as 0.3.
    const double v = shown.toDouble();
    const double scaled = v * scale;
    const double lower = std::floor(scaled);
    const double frac = scaled - lower;
    // Trace for 2.675 to 2 decimals: scaled is 267.49999999999997, and frac differs from 0.5 by
    // about 3e-14. That is within the tolerance of 2.67e-7, so it counts as a half. Since 267 is
    // odd, r becomes 268, giving 2.68. The tolerance grows with the magnitude, as the error of the
    // product does.
    const double tolerance = 1e-9 * std::max(1.0, std::fabs(scaled));
    double r;
    if (std::fabs(frac - 0.5) <= tolerance)
        r = std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
    else
        r = std::round(scaled);
    const double out = r / scale;
    return out == 0.0 ? 0.0 : out; // no negative zero in a text
}

std::optional<int> strictLong(const QString &text)
{
    const auto v = strictNumber(text);
    return v ? toLong(*v) : std::nullopt;
}

QString fieldText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    return lwdb::valuetext::textOf(value);
}

std::optional<QDateTime> dateFromText(const QString &text)
{
    QDateTime dt;
    if (!lwdb::valuetext::parseDateText(text, &dt))
        return std::nullopt;
    return dt;
}

QString dateText(const QDateTime &value)
{
    return lwdb::valuetext::dateText(value);
}

} // namespace lwconv
