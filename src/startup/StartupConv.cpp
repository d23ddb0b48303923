/*
 * Converts setting, parameter and field texts to numbers. leadingNumber copies the ASCII numeric
 * prefix of a text into a byte buffer and parses that. roundHalfEven turns any double into a
 * clamped int, and leadingLong chains the two. strictLong rejects any text that is not wholly a
 * number. fieldText renders field values as text.
 */
#include "startup/StartupConv.h"


#include <cmath>
#include <limits>

namespace lwconv {

double leadingNumber(const QString &text)
{
    QByteArray digits;
    int i = 0;
    const int n = text.size();
    auto skipBlanks = [&]() {
        // Only space, tab, CR and LF count as blanks, and only before the number; a blank after a
        // sign ends the number.
        while (i < n && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')
                         || text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n')))
            ++i;
    };
    skipBlanks();
    if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        digits.append(char(text.at(i++).unicode()));
    bool any = false;
    // Digits are restricted to ASCII, so full-width or other Unicode digits end the number: their
    // one-byte copy would not parse.
    while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        digits.append(char(text.at(i++).unicode()));
        any = true;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        digits.append('.');
        ++i;
        while (i < n && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            digits.append(char(text.at(i++).unicode()));
            any = true;
        }
    }
    // A sign or point without digits ("-", "+.", ".") gives 0, as does a text starting with a
    // letter.
    if (!any)
        return 0.0;
    // 'd' and 'D' are taken as exponent letters and written as 'e': "2.5d2" gives 250. An exponent
    // without digits is dropped, so "3e" gives 3 and the 'e' is ignored.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E')
                  || text.at(i) == QLatin1Char('d') || text.at(i) == QLatin1Char('D'))) {
        int j = i + 1;
        QByteArray exp("e");
        if (j < n && (text.at(j) == QLatin1Char('-') || text.at(j) == QLatin1Char('+')))
            exp.append(char(text.at(j++).unicode()));
        bool expDigits = false;
        while (j < n && text.at(j).isDigit() && text.at(j).unicode() < 128) {
            exp.append(char(text.at(j++).unicode()));
            expDigits = true;
        }
        if (expDigits)
            digits.append(exp);
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // An overflow such as "1e400" parses to infinity and is reported as 0, like a non-number.
    return ok && std::isfinite(v) ? v : 0.0;
}

int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    // nearbyint follows the current rounding mode; under the default round-to-nearest, 2.5 gives
    // 2, 3.5 gives 4 and -2.5 gives -2.
    const double r = std::nearbyint(value);
    // Clamped rather than wrapped: 3e9 gives 2147483647 and -3e9 gives -2147483648.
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

std::optional<int> strictLong(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const double r = std::nearbyint(v);
    // Here out-of-range values fail instead of clamping; "2.5" gives 2, "1e10" gives nullopt, and
    // "12abc" fails where leadingLong would give 12.
    if (r > double(std::numeric_limits<int>::max()) || r < double(std::numeric_limits<int>::min()))
        return std::nullopt;
    return int(r);
}

QString fieldText(const QVariant &value)
{
    // Null and invalid variants both give the empty text.
    if (value.isNull() || !value.isValid())
        return {};
    if (value.typeId() == QMetaType::Double) {
        // Whole doubles read as whole numbers ("2", not "2.0"), as the system's text conversion does.
        const double d = value.toDouble();
        // Fifteen significant digits in 'g' form: 2.0 gives "2", 0.1 gives "0.1", 1e20 gives
        // "1e+20".
        return QString::number(d, 'g', 15);
    }
    return value.toString();
}

} // namespace lwconv
