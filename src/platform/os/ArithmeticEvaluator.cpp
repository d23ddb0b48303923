/*
 * Evaluates an arithmetic expression of decimal numbers with + - * / ^, unary signs and
 * parentheses by recursive descent, with one method per precedence level. expr (+ -) calls term (*
 * /), which calls unary (prefix signs), then power (^), then primary (a parenthesised expr or a
 * number). Every level reads from the shared position m_pos and returns nullopt on failure, while
 * m_error keeps the first error text. run() starts at expr, requires the whole text to be consumed
 * and the result to be finite, and evaluateArithmetic wraps it with an optional error
 * out-parameter.
 */
#include "platform/os/ArithmeticEvaluator.h"

#include <cmath>

namespace lw {

namespace {

class ArithParser {
public:
    explicit ArithParser(const QString &text) : m_text(text) {}

    std::optional<double> run(QString &error)
    {
        std::optional<double> v = expr();
        skipBlanks();
        // Text left after a complete expression is an error, reported 1-based: "2 3" gives
        // "unexpected '3' at 3".
        if (v && m_pos < m_text.size())
            fail(QStringLiteral("unexpected '%1' at %2").arg(m_text.at(m_pos)).arg(m_pos + 1));
        if (!m_error.isEmpty()) {
            error = m_error;
            return std::nullopt;
        }
        // Catches results that overflow or are undefined, such as 10^400 or (-8)^0.5.
        if (!v || !std::isfinite(*v)) {
            error = QStringLiteral("the result is not a finite number");
            return std::nullopt;
        }
        return v;
    }

private:
    void fail(const QString &why)
    {
        // Only the first error is kept; later failures while the calls unwind do not overwrite it.
        if (m_error.isEmpty())
            m_error = why;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool take(QChar c)
    {
        // Blanks are skipped before every token, so spaces are allowed anywhere between tokens.
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    std::optional<double> expr()
    {
        std::optional<double> v = term();
        // Left-associative: 8-3-2 gives (8-3)-2 = 3.
        while (v) {
            if (take(QLatin1Char('+'))) {
                const auto r = term();
                if (!r)
                    return std::nullopt;
                v = *v + *r;
            } else if (take(QLatin1Char('-'))) {
                const auto r = term();
                if (!r)
                    return std::nullopt;
                v = *v - *r;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> term()
    {
        std::optional<double> v = unary();
        while (v) {
            if (take(QLatin1Char('*'))) {
                const auto r = unary();
                if (!r)
                    return std::nullopt;
                v = *v * *r;
            } else if (take(QLatin1Char('/'))) {
                const auto r = unary();
                if (!r)
                    return std::nullopt;
                // Only an exact zero divisor is refused; a tiny one may overflow, which run()
                // reports as not finite.
                if (*r == 0.0) {
                    fail(QStringLiteral("division by zero"));
                    return std::nullopt;
                }
                v = *v / *r;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> unary()
    {
        // Every parenthesis level and every prefix sign passes through here, so this one depth
        // count caps the recursion for both.
        if (++m_depth > 200) {
            fail(QStringLiteral("the expression is nested too deeply"));
            return std::nullopt;
        }
        std::optional<double> v;
        if (take(QLatin1Char('-'))) {
            // A sign binds more loosely than ^, so -2^2 gives -(2^2) = -4.
            v = unary();
            if (v)
                v = -*v;
        } else if (take(QLatin1Char('+'))) {
            v = unary();
        } else {
            v = power();
        }
        --m_depth;
        return v;
    }

    std::optional<double> power()
    {
        std::optional<double> base = primary();
        if (base && take(QLatin1Char('^'))) {
            // Because the exponent is read through unary, it may carry a sign: 2^-1 gives 0.5.
            const auto exponent = unary(); // right-associative: 2^3^2 = 2^9
            if (!exponent)
                return std::nullopt;
            return std::pow(*base, *exponent);
        }
        return base;
    }

    std::optional<double> primary()
    {
        if (take(QLatin1Char('('))) {
            const auto v = expr();
            if (!v)
                return std::nullopt;
            if (!take(QLatin1Char(')'))) {
                fail(QStringLiteral("a ')' is missing"));
                return std::nullopt;
            }
            return v;
        }
        return number();
    }

    std::optional<double> number()
    {
        skipBlanks();
        const int begin = m_pos;
        // Only ASCII 0 to 9 count as digits, not other Unicode digits.
        auto isDigit = [this](int i) {
            return i < m_text.size() && m_text.at(i) >= QLatin1Char('0') && m_text.at(i) <= QLatin1Char('9');
        };
        int i = m_pos;
        bool digits = false;
        while (isDigit(i)) {
            ++i;
            digits = true;
        }
        // Digits may stand on one side of the point only: "5." and ".5" both parse, and a lone "."
        // does not.
        if (i < m_text.size() && m_text.at(i) == QLatin1Char('.')) {
            ++i;
            while (isDigit(i)) {
                ++i;
                digits = true;
            }
        }
        if (!digits) {
            if (m_pos < m_text.size())
                fail(QStringLiteral("unexpected '%1' at %2").arg(m_text.at(m_pos)).arg(m_pos + 1));
            else
                fail(QStringLiteral("the expression ends too early"));
            return std::nullopt;
        }
        // An exponent is taken only when digits follow it: "2e" parses 2 and leaves the 'e', which
        // run() reports as unexpected at position 2.
        if (i < m_text.size() && (m_text.at(i) == QLatin1Char('e') || m_text.at(i) == QLatin1Char('E'))) {
            int j = i + 1;
            if (j < m_text.size() && (m_text.at(j) == QLatin1Char('+') || m_text.at(j) == QLatin1Char('-')))
                ++j;
            if (isDigit(j)) {
                while (isDigit(j))
                    ++j;
                i = j;
            }
        }
        bool ok = false;
        const double v = m_text.mid(begin, i - begin).toDouble(&ok);
        if (!ok) {
            fail(QStringLiteral("'%1' is not a number").arg(m_text.mid(begin, i - begin)));
            return std::nullopt;
        }
        m_pos = i;
        return v;
    }

    const QString m_text;
    int m_pos = 0;
    int m_depth = 0;
    QString m_error;
};

} // namespace

std::optional<double> evaluateArithmetic(const QString &expression, QString *error)
{
    QString why;
    ArithParser parser(expression);
    const auto v = parser.run(why);
    // On success why is empty, so *error is cleared rather than left holding an older message.
    if (error)
        *error = why;
    return v;
}

} // namespace lw
