/*
 * Implements the grid's text rules, in three parts. The writers produce canonical text for
 * numbers, Booleans and dates. The readers are a lenient leading-number reading used for sums and
 * strict canonical checks that decide whether a written text can be stored as a typed value. The
 * canonical checks must agree character for character with numberText, dateText and dateTimeText,
 * because a typed cell is shown again through those writers. A column format string is compiled
 * once into a FlexFormat, classed as number, date or literal. apply and applyNumber render cell
 * texts through it, roundedNumber keeps the shown rounding as a number, and spreadsheetFormat
 * turns it into a workbook number-format code.
 */
#include "FlexText.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace lw::ui::flextext {

namespace {

// Only ASCII 0-9 are accepted, so every character a span holds survives the narrowing copy in
// flexTextParseSpan.
bool flexTextIsDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Length of the longest leading decimal number of s starting at i (sign, digits, point, exponent); 0 if none.
qsizetype flexTextNumberSpan(QStringView s, qsizetype i)
{
    // Example: "-12.5e3x" from 0 gives 7. "5." gives 2, because a point after digits is taken even
    // without fraction digits. A lone "." or "-" gives 0, and "1e" gives 1 because an exponent
    // mark without digits is left out.
    const qsizetype start = i;
    const qsizetype n = s.size();
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && flexTextIsDigit(s[i])) {
        ++i;
        ++digits;
    }
    if (i < n && s[i] == u'.') {
        qsizetype j = i + 1;
        qsizetype frac = 0;
        while (j < n && flexTextIsDigit(s[j])) {
            ++j;
            ++frac;
        }
        // The point joins the span only when digits stand on at least one side of it, so ".5" and
        // "5." count but "." does not.
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-'))
            ++j;
        qsizetype expDigits = 0;
        while (j < n && flexTextIsDigit(s[j])) {
            ++j;
            ++expDigits;
        }
        if (expDigits > 0)
            i = j;
    }
    return i - start;
}

double flexTextParseSpan(QStringView s)
{
    char buf[64];
    if (s.size() >= qsizetype(sizeof buf))
        return s.toString().toDouble(); // absurdly long digit runs: let Qt handle them
    for (qsizetype k = 0; k < s.size(); ++k)
        buf[k] = char(s[k].unicode());
    buf[s.size()] = 0;
    return std::strtod(buf, nullptr);
}

} // namespace

double leadingNumber(QStringView text)
{
    // Only spaces and tabs are skipped. "\t-3.5kg" reads as -3.5, while a text starting with any
    // other non-number character reads as 0.
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype len = flexTextNumberSpan(text, i);
    if (len == 0)
        return 0.0;
    return flexTextParseSpan(text.mid(i, len));
}

bool wholeNumber(QStringView text, double *value)
{
    // Unlike leadingNumber, the span must cover the whole trimmed text. "12" and " 5. " pass as 12
    // and 5, while "1e" fails because the span stops before the bare exponent mark. value may be
    // null to only test.
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    const qsizetype len = flexTextNumberSpan(t, 0);
    if (len != t.size())
        return false;
    if (value)
        *value = flexTextParseSpan(t);
    return true;
}

QString numberText(double value)
{
    // The equality also holds for -0.0, so a negative zero is written "0".
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[40];
    // %.15G keeps 15 significant digits and switches to exponent form when the decimal exponent is
    // below -4 or at least 15. So 0.0001 gives "0.0001", 0.00001 gives "1E-05" and 1e15 gives
    // "1E+15".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    // "%G" strips trailing zeros already; a "-0" cannot occur after the test above.
    return QString::fromLatin1(buf);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool boolFromText(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    // Any other text is true when its leading number is non-zero: " 2x" is true, while "yes" and
    // "" are false.
    return leadingNumber(t) != 0.0;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString dateTimeText(const QDateTime &dateTime)
{
    // Dropping the time at midnight gives exactly the text canonicalDate accepts, matching
    // canonicalDateTime's refusal of midnight.
    if (dateTime.time() == QTime(0, 0))
        return dateText(dateTime.date());
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime parseDateTime(QStringView text, bool *ok)
{
    const QString t = text.trimmed().toString();
    // Forms are tried in order and the first that parses wins. Forms with an hour are read as
    // date-times, the others as dates at midnight. An empty or unmatched text sets *ok to false
    // and returns an invalid QDateTime.
    static const char *const forms[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd H:mm:ss", "yyyy-M-d H:mm:ss",
                                        "yyyy/M/d H:mm:ss",    "yyyy-MM-dd HH:mm",   "yyyy-MM-dd",
                                        "yyyy-M-d",            "yyyy/M/d",           "yyyy.M.d"};
    for (const char *f : forms) {
        const QString fs = QString::fromLatin1(f);
        if (fs.contains(u'H')) {
            QDateTime dt = QDateTime::fromString(t, fs);
            if (dt.isValid()) {
                if (ok)
                    *ok = true;
                return dt;
            }
        } else {
            QDate d = QDate::fromString(t, fs);
            if (d.isValid()) {
                if (ok)
                    *ok = true;
                return QDateTime(d, QTime(0, 0));
            }
        }
    }
    if (ok)
        *ok = false;
    return {};
}

namespace {
// The common case without formatting: a plain decimal of at most 15 significant digits, no trailing zeros,
// magnitude in the fixed-notation range of numberText. Such a text is canonical, and mantissa / 10^k with
// both exact gives its correctly rounded value.
int flexTextPlainCanonical(QStringView t, double *value)
{
    // Returns 1 with *value set when t is canonical, 0 when it surely is not, and -1 when only the
    // slow path of canonicalDouble can tell.
    static const double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
                                    1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19};
    const qsizetype n = t.size();
    qsizetype i = 0;
    // t[0] is read unchecked; canonicalDouble calls this only for a non-empty text.
    const bool negative = t[0] == u'-';
    if (negative)
        i = 1;
    if (i >= n)
        return 0;
    qint64 mantissa = 0;
    int significant = 0;
    // integer part
    const qsizetype intStart = i;
    while (i < n && flexTextIsDigit(t[i])) {
        mantissa = mantissa * 10 + (t[i].unicode() - '0');
        // significant counts digits from the first non-zero one on, so "120" counts 3 and the
        // zeros of "0.005" count none.
        if (mantissa != 0)
            ++significant;
        ++i;
    }
    const qsizetype intLen = i - intStart;
    // numberText never writes a leading zero other than a lone "0", so "012" is definitely a text.
    if (intLen == 0 || (intLen > 1 && t[intStart] == u'0'))
        return 0; // no digits, or a leading zero
    int fracLen = 0;
    int fracLeadingZeros = 0;
    if (i < n) {
        if (t[i] != u'.')
            return -1; // exponent or other text: the slow path decides
        ++i;
        if (i >= n)
            return 0; // "12." is not what the writer produces
        while (i < n && flexTextIsDigit(t[i])) {
            mantissa = mantissa * 10 + (t[i].unicode() - '0');
            if (mantissa != 0)
                ++significant;
            else
                ++fracLeadingZeros;
            ++fracLen;
            ++i;
            // Stopping here keeps the mantissa within 15 significant digits, below 1e15 and so
            // exact as a double.
            if (significant > 15)
                return 0;
        }
        if (i < n)
            return -1;
        if (t[n - 1] == u'0')
            return 0; // trailing zero
    }
    if (significant > 15)
        return 0;
    if (mantissa == 0) {
        if (negative || fracLen > 0)
            return 0; // "0" only; "-0", "0.0" are not canonical
        *value = 0.0;
        return 1;
    }
    // "0.00012" has three zeros after the point and is written fixed, so it is accepted. "0.00001"
    // has four, so the slow path compares it with numberText's "1E-05" and rejects it.
    if (intLen == 1 && t[intStart] == u'0' && fracLeadingZeros > 3)
        return -1; // below 1e-4: written with an exponent
    // Example: "-12.5" gives mantissa 125 and fracLen 1, so 125 / 1e1 = 12.5, then negated. Both
    // operands are exact doubles, so the single division is correctly rounded.
    double v = double(mantissa) / kPow10[fracLen];
    *value = negative ? -v : v;
    return 1;
}
} // namespace

bool canonicalDouble(QStringView text, double *value)
{
    const qsizetype n = text.size();
    // numberText writes at most 22 characters ("-1.23456789012346E-100"), so a longer text cannot
    // be canonical.
    if (n == 0 || n > 24)
        return false;
    if (flexTextIsDigit(text[0]) || text[0] == u'-') {
        // A result of 0 or 1 settles the case; -1 falls through to parsing the text and writing it
        // back.
        const int plain = flexTextPlainCanonical(text, value);
        if (plain >= 0)
            return plain == 1;
    }
    const QChar c0 = text[0];
    // numberText never begins with "+" or ".", so "+5" and ".5" stay texts.
    if (!(flexTextIsDigit(c0) || c0 == u'-'))
        return false;
    if (flexTextNumberSpan(text, 0) != n)
        return false;
    const double v = flexTextParseSpan(text);
    // Round trip: "1E+15" parses to 1e15 and writes back identically, so it is stored as a double.
    // "1e+15" writes back as "1E+15" and stays a text.
    if (numberText(v) != text)
        return false;
    *value = v;
    return true;
}

bool canonicalInt(QStringView text, qint64 *value)
{
    const qsizetype n = text.size();
    // 20 characters hold "-9223372036854775808", the longest qint64. Digit strings beyond the
    // range fail toLongLong below and stay texts.
    if (n == 0 || n > 20)
        return false;
    qsizetype i = 0;
    if (text[0] == u'-') {
        if (n == 1)
            return false;
        i = 1;
    }
    if (text[i] == u'0' && n > i + 1)
        return false; // leading zero: "0012" is a text
    for (qsizetype k = i; k < n; ++k)
        if (!flexTextIsDigit(text[k]))
            return false;
    // The leading-zero test lets "-0" through, because its zero is the last character, so it is
    // refused here.
    if (text == u"-0")
        return false;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return false;
    *value = v;
    return true;
}

namespace {
// Digits at fixed places, without the date parser (this runs for every cell written as text).
int flexTextDigits(QStringView t, qsizetype from, qsizetype count)
{
    // Callers check the text length first, so every index read is inside t. The -1 for a non-digit
    // makes the callers' range tests fail.
    int v = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        if (!flexTextIsDigit(t[i]))
            return -1;
        v = v * 10 + (t[i].unicode() - '0');
    }
    return v;
}
} // namespace

bool canonicalDate(QStringView text, QDate *date)
{
    // Only the fixed ten-character shape counts; a one-digit month or day gives the wrong length
    // and the text stays a text.
    if (text.size() != 10 || text[4] != u'-' || text[7] != u'-')
        return false;
    const int y = flexTextDigits(text, 0, 4);
    const int m = flexTextDigits(text, 5, 2);
    const int d = flexTextDigits(text, 8, 2);
    // Years below 1000 stay texts. m or d below 1 also catches the -1 of a non-digit, and QDate
    // rejects impossible days such as day 30 of February.
    if (y < 1000 || m < 1 || d < 1)
        return false;
    const QDate v(y, m, d);
    if (!v.isValid())
        return false;
    *date = v;
    return true;
}

bool canonicalDateTime(QStringView text, QDateTime *dateTime)
{
    if (text.size() != 19 || text[10] != u' ' || text[13] != u':' || text[16] != u':')
        return false;
    QDate d;
    if (!canonicalDate(text.left(10), &d))
        return false;
    const int h = flexTextDigits(text, 11, 2);
    const int mi = flexTextDigits(text, 14, 2);
    const int s = flexTextDigits(text, 17, 2);
    // QTime::isValid rejects hours above 23 and minutes or seconds above 59.
    if (h < 0 || mi < 0 || s < 0 || !QTime::isValid(h, mi, s))
        return false;
    const QTime t(h, mi, s);
    if (t == QTime(0, 0))
        return false; // midnight is written as a date only
    *dateTime = QDateTime(d, t);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// Formats

namespace {

bool flexTextIsNumberFormat(const QString &f)
{
    // A format is numeric when it has a placeholder (0, #, or 1-9) and none of the date letters in
    // either case. "#,##0.00" is numeric; "0.00 min" is not, because of its m.
    bool placeholder = false;
    for (QChar c : f) {
        if (c == u'0' || c == u'#' || (c.unicode() >= '1' && c.unicode() <= '9'))
            placeholder = true;
    }
    if (!placeholder)
        return false;
    // A date format has letters y m d h n s.
    for (QChar c : f) {
        const char16_t u = c.toLower().unicode();
        if (u == 'y' || u == 'm' || u == 'd' || u == 'h' || u == 'n' || u == 's')
            return false;
    }
    return true;
}

// "yyyy-mm-dd hh:nn:ss" → Qt "yyyy-MM-dd HH:mm:ss": m is a month except right after an hour (or before s).
QString flexTextQtDateFormat(const QString &f, bool *isDate)
{
    QString out;
    bool any = false;
    // Each run of one letter, either case, becomes one Qt token. lastWasHour is set by h, cleared
    // by the other date letters and kept across separators, so the m of "hh:mm" reads as minutes.
    bool lastWasHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i];
        const char16_t u = c.toLower().unicode();
        qsizetype j = i;
        while (j < f.size() && f[j].toLower() == c.toLower())
            ++j;
        const qsizetype run = j - i;
        switch (u) {
        case 'y':
            // One or two y give a two-digit year; three or more give a four-digit one.
            out += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            any = true;
            lastWasHour = false;
            break;
        case 'd':
            out += QString(qMin<qsizetype>(run, 4), u'd');
            any = true;
            lastWasHour = false;
            break;
        case 'h':
            // Qt's H is the 24-hour hour.
            out += QString(qMin<qsizetype>(run, 2), u'H');
            any = true;
            lastWasHour = true;
            break;
        case 'n':
            out += QString(qMin<qsizetype>(run, 2), u'm');
            any = true;
            lastWasHour = false;
            break;
        case 's':
            out += QString(qMin<qsizetype>(run, 2), u's');
            any = true;
            lastWasHour = false;
            break;
        case 'm': {
            // minutes after an hour or before seconds
            qsizetype k = j;
            while (k < f.size() && !f[k].isLetter())
                ++k;
            // Looks past separators to the next letter. In "mm:ss" that is s, so the run is
            // minutes; in "yyyy-mm-dd" it is d, so the run is a month.
            const bool beforeSeconds = k < f.size() && f[k].toLower() == u's';
            if (lastWasHour || beforeSeconds)
                out += QString(qMin<qsizetype>(run, 2), u'm');
            else
                out += QString(qMin<qsizetype>(run, 4), u'M');
            any = true;
            lastWasHour = false;
            break;
        }
        default:
            // Other letters, such as the 年 of "yyyy年m月d日", are quoted so that Qt prints them
            // literally; non-letters pass through unquoted.
            if (c.isLetter()) {
                out += u'\'';
                out += f.mid(i, run);
                out += u'\'';
            } else {
                out += f.mid(i, run);
            }
            break;
        }
        i = j;
    }
    *isDate = any;
    return out;
}

// v (not negative) with `decimals` places, rounded half away from zero on its 15-digit decimal form, so
// that 2.005 shows as 2.01 as it reads.
QString flexTextFixed(double v, int decimals)
{
    // Zero, negatives, NaN and infinities give zeros with the requested decimals, e.g. "0.00" for
    // 2.
    if (!(v > 0) || !std::isfinite(v))
        return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
    char buf[64];
    // %.14e gives the 15 significant digits the rounding works on: 2.005 gives digits
    // "200500000000000" and exponent 0.
    std::snprintf(buf, sizeof buf, "%.14e", v);
    std::string digits;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digits.push_back(*p);
    const int exp = *p == 'e' ? std::atoi(p + 1) : 0;
    // For 2.005 with 2 decimals keep is 3, so kept is "200" and the next digit 5 rounds it to
    // "201", shown as "2.01". A negative keep, as for 0.0004 with 2 decimals, keeps and rounds
    // nothing.
    const int keep = exp + 1 + decimals; // leading digits that stay
    std::string kept;
    bool roundUp = false;
    if (keep >= 0) {
        kept = digits.substr(0, std::size_t(std::min<int>(keep, int(digits.size()))));
        while (int(kept.size()) < keep)
            kept.push_back('0');
        roundUp = keep < int(digits.size()) && digits[std::size_t(keep)] >= '5';
    }
    // The carry runs left through nines and can add a digit: 9.995 with 2 decimals turns "999"
    // into "1000", shown as "10.00". With keep 0, 0.006 rounds an empty string up to "1".
    if (roundUp) {
        int i = int(kept.size()) - 1;
        while (i >= 0 && kept[std::size_t(i)] == '9') {
            kept[std::size_t(i)] = '0';
            --i;
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[std::size_t(i)];
    }
    // Zeros padded on the left give at least one integer digit: "1" with 2 decimals becomes "001",
    // so 0.006 shows as "0.01".
    while (int(kept.size()) < decimals + 1)
        kept.insert(kept.begin(), '0');
    const std::size_t ip = kept.size() - std::size_t(decimals);
    QString out = QString::fromLatin1(kept.data(), qsizetype(ip));
    if (decimals > 0)
        out += u'.' + QString::fromLatin1(kept.data() + ip, decimals);
    return out;
}

} // namespace

FlexFormat::FlexFormat(const QString &format)
{
    // An empty format stays Kind::None, so apply returns cell texts unchanged.
    if (format.isEmpty())
        return;
    if (flexTextIsNumberFormat(format)) {
        m_kind = Kind::Number;
        // Split into prefix, number pattern, suffix.
        qsizetype first = -1;
        qsizetype last = -1;
        for (qsizetype i = 0; i < format.size(); ++i) {
            const QChar c = format[i];
            const bool pat = c == u'0' || c == u'#' || c == u',' || c == u'.' || c.isDigit();
            if (pat) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        m_prefix = format.left(first);
        m_suffix = format.mid(last + 1);
        // A % anywhere, in the prefix or suffix too, makes the format scale values by 100.
        m_percent = format.contains(u'%');
        QString pattern = format.mid(first, last - first + 1);
        // A digit 1-9 and the zeros after it ("100%") stand for optional digits.
        bool afterNonZero = false;
        // Example: "100%" becomes the pattern "###", so no digit is required and 0.5 shows as
        // "50%".
        for (QChar &c : pattern) {
            if (c.unicode() >= '1' && c.unicode() <= '9') {
                c = u'#';
                afterNonZero = true;
            } else if (c == u'0' && afterNonZero) {
                c = u'#';
            } else if (c == u'.') {
                afterNonZero = false;
            }
        }
        const qsizetype dot = pattern.indexOf(u'.');
        const QString intPart = dot < 0 ? pattern : pattern.left(dot);
        const QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
        // Example: "#,##0.00" groups, requires one integer digit and shows exactly two decimals.
        // "0,000.00" requires four integer digits.
        m_group = intPart.contains(u',');
        m_minInt = int(intPart.count(u'0'));
        m_minDec = int(decPart.count(u'0'));
        m_maxDec = int(decPart.count(u'0') + decPart.count(u'#'));
        return;
    }
    bool isDate = false;
    const QString qt = flexTextQtDateFormat(format, &isDate);
    if (isDate) {
        m_kind = Kind::Date;
        m_qtDate = qt;
        return;
    }
    m_kind = Kind::Literal;
}

double FlexFormat::roundedNumber(double value) const
{
    // Works on the magnitude with the same flexTextFixed rounding as applyNumber, so the number
    // matches the shown text. Under "0.0%", 0.12345 scales to 12.345, rounds to 12.3 and comes
    // back as 12.3 / 100. A result rounded to 0 comes back as +0.
    if (m_kind != Kind::Number || !std::isfinite(value))
        return value;
    const double scaled = std::fabs(m_percent ? value * 100.0 : value);
    const double rounded = flexTextFixed(scaled, m_maxDec).toDouble();
    const double back = m_percent ? rounded / 100.0 : rounded;
    return value < 0 && back != 0 ? -back : back;
}

namespace {

// Literal text of a spreadsheet format: quoted, except the percent sign, which keeps its meaning.
QString flexTextSheetLiteral(const QString &text)
{
    // Literal runs go inside double quotes. A % stays outside the quotes so the spreadsheet still
    // scales by 100, and a double quote is escaped with a backslash outside them. The text Rate %
    // becomes "Rate "% with the space inside the quotes.
    QString out;
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty())
            out += u'"' + run + u'"';
        run.clear();
    };
    for (QChar ch : text) {
        if (ch == u'%') {
            flush();
            out += ch;
        } else if (ch == u'"') {
            flush();
            out += QStringLiteral("\\\"");
        } else {
            run += ch;
        }
    }
    flush();
    return out;
}

// A Qt date format ("yyyy-MM-dd HH:mm", 'quoted' literals) as a spreadsheet date code ("yyyy-mm-dd hh:mm").
// Minutes stay "m" next to an hour or before seconds, the place where a spreadsheet reads them as minutes.
QString flexTextSheetDate(const QString &qt)
{
    QString out;
    for (qsizetype i = 0; i < qt.size();) {
        const QChar c = qt[i];
        // Single-quoted Qt literals pass on as spreadsheet literals; an unclosed quote takes the
        // rest of the string.
        if (c == u'\'') {
            const qsizetype end = qt.indexOf(u'\'', i + 1);
            const QString literal = qt.mid(i + 1, end < 0 ? -1 : end - i - 1);
            out += flexTextSheetLiteral(literal);
            i = end < 0 ? qt.size() : end + 1;
            continue;
        }
        qsizetype j = i;
        while (j < qt.size() && qt[j] == c)
            ++j;
        const qsizetype run = j - i;
        // Qt's month M becomes m, and H or h becomes h. y, d, s and the minutes m are copied
        // unchanged.
        switch (c.unicode()) {
        case u'y':
        case u'd':
        case u's':
        case u'm':
            out += QString(run, c);
            break;
        case u'M':
            out += QString(run, u'm');
            break;
        case u'H':
        case u'h':
            out += QString(run, u'h');
            break;
        default:
            // Common separators are copied bare; any other run is quoted.
            if (c == u'-' || c == u'/' || c == u':' || c == u' ' || c == u'.')
                out += qt.mid(i, run);
            else
                out += flexTextSheetLiteral(qt.mid(i, run));
            break;
        }
        i = j;
    }
    return out;
}

} // namespace

QString FlexFormat::spreadsheetFormat(bool whole) const
{
    if (m_kind == Kind::Date)
        return flexTextSheetDate(m_qtDate);
    if (m_kind != Kind::Number)
        return QString();
    // The integer digits: as many zeros as the format demands, one grouping comma when it groups.
    const int width = std::max({m_minInt, m_group ? 4 : 1});
    QString digits;
    for (int i = 0; i < width; ++i)
        digits += width - i <= m_minInt ? u'0' : u'#';
    if (m_group)
        digits.insert(1, u',');
    // With whole set, "0.##" gives "0" instead of "0.##": decimals falls to m_minDec, which is 0,
    // so no point is written.
    const int decimals = whole ? m_minDec : m_maxDec;
    QString code = flexTextSheetLiteral(m_prefix) + digits;
    if (decimals > 0)
        code += u'.' + QString(m_minDec, u'0') + QString(decimals - m_minDec, u'#');
    return code + flexTextSheetLiteral(m_suffix);
}

QString FlexFormat::applyNumber(double value) const
{
    if (m_kind != Kind::Number)
        return numberText(value);
    // The sign is taken off before rounding and put back at the end, so the rounding sees only the
    // magnitude.
    double v = m_percent ? value * 100.0 : value;
    const bool negative = v < 0;
    v = std::fabs(v);
    // Round to the largest number of decimals, then drop optional trailing zeros.
    QString digits = flexTextFixed(v, m_maxDec);
    QString intDigits = digits;
    QString decDigits;
    if (const qsizetype p = digits.indexOf(u'.'); p >= 0) {
        intDigits = digits.left(p);
        decDigits = digits.mid(p + 1);
    }
    // Optional trailing zeros are dropped down to m_minDec: 2.5 under "0.##" rounds to "2.50" and
    // shows as "2.5", and 2 shows as "2" with no point.
    while (decDigits.size() > m_minDec && decDigits.endsWith(u'0'))
        decDigits.chop(1);
    // With no required integer digit, a zero integer part is dropped, so 0.5 under "#.##" shows
    // ".5". An empty result becomes "0" further down.
    if (intDigits == u"0" && m_minInt == 0)
        intDigits.clear();
    while (intDigits.size() < m_minInt)
        intDigits.prepend(u'0');
    // A comma goes before every third digit counted from the right: "1234567" becomes "1,234,567".
    if (m_group && intDigits.size() > 3) {
        QString grouped;
        const qsizetype n = intDigits.size();
        for (qsizetype i = 0; i < n; ++i) {
            grouped += intDigits[i];
            const qsizetype left = n - 1 - i;
            if (left > 0 && left % 3 == 0)
                grouped += u',';
        }
        intDigits = grouped;
    }
    QString out = intDigits;
    if (!decDigits.isEmpty())
        out += u'.' + decDigits;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // The minus sign is written only when a non-zero digit shows: -0.001 under "0.00" gives
    // "0.00", not "-0.00".
    bool allZero = true;
    for (QChar c : out)
        if (c.unicode() >= '1' && c.unicode() <= '9')
            allZero = false;
    if (negative && !allZero)
        out.prepend(u'-');
    // Example: -1234.567 under "#,##0.00" rounds to "1234.57", is grouped to "1,234.57" and is
    // signed "-1,234.57".
    return m_prefix + out + m_suffix;
}

QString FlexFormat::apply(const QString &cellText) const
{
    switch (m_kind) {
    case Kind::None:
    case Kind::Literal:
        return cellText;
    case Kind::Number: {
        double v = 0;
        // Only a text that is wholly a number is formatted; "12 kg" or "" comes back unchanged.
        if (!wholeNumber(cellText, &v))
            return cellText;
        return applyNumber(v);
    }
    case Kind::Date: {
        bool ok = false;
        // A date-only text reads as midnight, so a format with hours shows 00:00 for it; an
        // unreadable text is returned raw.
        const QDateTime dt = parseDateTime(cellText, &ok);
        if (!ok)
            return cellText;
        return dt.toString(m_qtDate);
    }
    }
    return cellText;
}

} // namespace lw::ui::flextext
