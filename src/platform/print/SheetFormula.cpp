/*
 * Evaluates template formulas by recursive descent that computes values while it parses, so no
 * syntax tree is built. FormulaParser walks the text with one cursor, and each grammar level calls
 * the next tighter one: concat, additive, term, unary, primary. Cell, range, field, page and time
 * values are pulled from the caller's FormulaContext the moment their reference is read. Any error
 * throws FormulaFailure, which evaluateFormula catches and turns into ok = false. The free helpers
 * convert values to numbers and column letters to and from numbers, and formulaDependsOnPage tells
 * by a pattern whether a formula calls a page function.
 */
#include "platform/print/SheetFormula.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace lwprint {

namespace {

// Carries the reason out of any depth of the parse; only fail throws it and only evaluateFormula
// catches it.
struct FormulaFailure {
    QString reason;
};

// A parsed reference: a single cell or a range.
struct FormulaRef {
    // Rows and columns are one-based as written. For a single cell r2/c2 equal r1/c1. A range
    // keeps its ends in written order, so r2 may be 0.
    int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    bool range = false;
};

// Recursive descent over the text, evaluating as it parses. Failures throw FormulaFailure inside this
// file only; evaluateFormula turns them into a result.
class FormulaParser {
public:
    // Holds the text by reference, so the text must outlive the parser; the cursor m_i starts at
    // 0.
    FormulaParser(const QString &text, FormulaContext &ctx) : m_s(text), m_ctx(ctx) {}

    // Parses one whole expression from the lowest-precedence level. Anything but blanks left after
    // it, as in "1 2", is an error rather than being ignored.
    QVariant run()
    {
        QVariant v = concat();
        skipBlanks();
        if (m_i < m_s.size())
            fail(QStringLiteral("多余的字符“%1”").arg(m_s.mid(m_i)));
        return v;
    }

private:
    [[noreturn]] void fail(const QString &reason) { throw FormulaFailure{reason}; }

    void skipBlanks()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
    }
    // Skips blanks first, so any token may be preceded by spaces; the character is consumed only
    // on a match.
    bool eat(QChar ch)
    {
        skipBlanks();
        if (m_i < m_s.size() && m_s[m_i] == ch) {
            ++m_i;
            return true;
        }
        return false;
    }
    // Accepts the ASCII comma or the full-width one (U+FF0C) as an argument separator.
    bool eatComma() { return eat(QLatin1Char(',')) || eat(QChar(0xFF0C)); }
    // The next non-blank character without consuming it; a null QChar at the end of the text.
    QChar peek()
    {
        skipBlanks();
        return m_i < m_s.size() ? m_s[m_i] : QChar();
    }

    // Lowest precedence: & joins the texts of its operands, so "1+2&"x"" gives "3x" because +
    // binds tighter.
    QVariant concat()
    {
        QVariant v = additive();
        while (eat(QLatin1Char('&'))) {
            const QVariant r = additive();
            v = textOf(v) + textOf(r);
        }
        return v;
    }
    // Left-associative: "10-3-2" folds as (10-3)-2 = 5. Operands go through formulaNumber, so a
    // text that is not a number counts as 0.
    QVariant additive()
    {
        QVariant v = term();
        for (;;) {
            if (eat(QLatin1Char('+')))
                v = formulaNumber(v) + formulaNumber(term());
            else if (eat(QLatin1Char('-')))
                v = formulaNumber(v) - formulaNumber(term());
            else
                return v;
        }
    }
    // Folds like additive, one level tighter. The divisor is evaluated and checked before
    // dividing, so "1/(2-2)" fails instead of yielding infinity.
    QVariant term()
    {
        QVariant v = unary();
        for (;;) {
            if (eat(QLatin1Char('*'))) {
                v = formulaNumber(v) * formulaNumber(unary());
            } else if (eat(QLatin1Char('/'))) {
                const double d = formulaNumber(unary());
                if (d == 0)
                    fail(QStringLiteral("除数为零"));
                v = formulaNumber(v) / d;
            } else {
                return v;
            }
        }
    }
    // Recurses for repeated signs: "--3" is 3. A sign turns its operand into a number first, so a
    // non-numeric text becomes 0.
    QVariant unary()
    {
        if (eat(QLatin1Char('-')))
            return -formulaNumber(unary());
        if (eat(QLatin1Char('+')))
            return formulaNumber(unary());
        return primary();
    }

    // Doubles print with up to 15 significant digits and no trailing zeros, so 2.50 joins as
    // "2.5".
    static QString textOf(const QVariant &v)
    {
        if (v.typeId() == QMetaType::Double)
            return QString::number(v.toDouble(), 'g', 15);
        return v.toString();
    }

    // Letters include non-ASCII ones, so Chinese field names are accepted. At least one character
    // must be consumed or the parse fails.
    QString fieldName()
    {
        const int start = m_i;
        while (m_i < m_s.size() && (m_s[m_i].isLetterOrNumber() || m_s[m_i] == QLatin1Char('_')))
            ++m_i;
        if (m_i == start)
            fail(QStringLiteral("字段名为空"));
        return m_s.mid(start, m_i - start);
    }

    // A1 or A1:B2 at the position; nullopt (position unchanged) when the text there is no reference.
    std::optional<FormulaRef> reference()
    {
        // The start is kept so that a failed match can rewind and let the caller read a name
        // instead.
        const int save = m_i;
        // Reads ASCII letters, then digits: "AB12" gives column 1*26+2 = 28, row 12. Letters with
        // no digits after them, or more than four letters, do not match.
        auto cellAt = [this](int &r, int &c) {
            const int start = m_i;
            while (m_i < m_s.size() && m_s[m_i].isLetter() && m_s[m_i].unicode() < 128)
                ++m_i;
            const int letters = m_i - start;
            const int dstart = m_i;
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                ++m_i;
            if (letters == 0 || m_i == dstart)
                return false;
            // A name followed by "(" is a function, not a reference.
            c = columnNumber(QStringView(m_s).mid(start, letters));
            // The row digits are not range-checked; "A0" parses as row 0.
            r = m_s.mid(dstart, m_i - dstart).toInt();
            return c > 0;
        };
        FormulaRef ref;
        // On no match, or when a bracket follows, the cursor goes back to save and the caller
        // reads a name from there.
        if (!cellAt(ref.r1, ref.c1) || (m_i < m_s.size() && m_s[m_i] == QLatin1Char('('))) {
            m_i = save;
            return std::nullopt;
        }
        ref.r2 = ref.r1;
        ref.c2 = ref.c1;
        // Only a colon directly after the first cell, with no blank between, makes a range. Once
        // the colon is seen, the second cell is required.
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char(':')) {
            ++m_i;
            if (!cellAt(ref.r2, ref.c2))
                fail(QStringLiteral("区域引用不完整"));
            ref.range = true;
        }
        return ref;
    }

    // Columns are put in low-to-high order here. Rows pass as written, so a last row of 0 reaches
    // the context unchanged.
    QVariantList argumentValues(const FormulaRef &ref)
    {
        return m_ctx.rangeValues(ref.r1, std::min(ref.c1, ref.c2), ref.r2, std::max(ref.c1, ref.c2));
    }

    // The operand kind is chosen by its first character: bracket, quote, digit or dot, @, or a
    // letter for a reference or a function call.
    QVariant primary()
    {
        skipBlanks();
        if (m_i >= m_s.size())
            fail(QStringLiteral("公式不完整"));
        const QChar ch = m_s[m_i];
        if (ch == QLatin1Char('(')) {
            ++m_i;
            QVariant v = concat();
            if (!eat(QLatin1Char(')')))
                fail(QStringLiteral("缺少右括号"));
            return v;
        }
        // String literal; a doubled quote inside it stands for one quote, so "a""b" reads as a"b.
        if (ch == QLatin1Char('"')) {
            ++m_i;
            QString out;
            for (;;) {
                if (m_i >= m_s.size())
                    fail(QStringLiteral("字符串缺少结束引号"));
                if (m_s[m_i] == QLatin1Char('"')) {
                    if (m_i + 1 < m_s.size() && m_s[m_i + 1] == QLatin1Char('"')) {
                        out += QLatin1Char('"');
                        m_i += 2;
                        continue;
                    }
                    ++m_i;
                    return out;
                }
                out += m_s[m_i++];
            }
        }
        if (ch.isDigit() || ch == QLatin1Char('.')) {
            const int start = m_i;
            while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == QLatin1Char('.')))
                ++m_i;
            bool ok = false;
            const double v = m_s.mid(start, m_i - start).toDouble(&ok);
            if (!ok)
                fail(QStringLiteral("数字无效"));
            return v;
        }
        // One @ reads a field of the current detail record, @@ a field of the main record.
        if (ch == QLatin1Char('@')) {
            ++m_i;
            const bool main = m_i < m_s.size() && m_s[m_i] == QLatin1Char('@');
            if (main)
                ++m_i;
            return m_ctx.fieldValue(fieldName(), main);
        }
        // A reference is tried first, so "B2" is a cell and "Sum(" falls through to a name. Names
        // are lower-cased, so function names ignore case.
        if (ch.isLetter()) {
            if (const auto ref = reference()) {
                if (ref->range)
                    fail(QStringLiteral("区域只能用在函数中"));
                return m_ctx.cellValue(ref->r1, ref->c1);
            }
            const QString name = fieldName().toLower();
            if (!eat(QLatin1Char('(')))
                fail(QStringLiteral("未知的名称“%1”").arg(name));
            return call(name);
        }
        fail(QStringLiteral("无法识别的字符“%1”").arg(ch));
    }

    // Called with the opening bracket already consumed; each branch reads its own arguments and
    // the closing bracket.
    QVariant call(const QString &name)
    {
        if (name == QLatin1String("page") || name == QLatin1String("maxpage") || name == QLatin1String("now")) {
            if (!eat(QLatin1Char(')')))
                fail(QStringLiteral("函数%1不带参数").arg(name));
            if (name == QLatin1String("page"))
                return double(m_ctx.page());
            if (name == QLatin1String("maxpage"))
                return double(m_ctx.maxPage());
            return m_ctx.now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        }
        if (name == QLatin1String("fieldpagecount")) {
            // The field argument is a whole expression, usually a string such as "@Qty"; one
            // leading @ is dropped before the lookup.
            const QVariant field = concat();
            QString f = field.toString().trimmed();
            if (f.startsWith(QLatin1Char('@')))
                f = f.mid(1);
            if (f.isEmpty())
                fail(QStringLiteral("FieldPageCount缺少字段名"));
            if (eatComma())
                concat();   // the kind argument: 0 (the page's sum) is the only one the designer inserts
            if (!eat(QLatin1Char(')')))
                fail(QStringLiteral("缺少右括号"));
            return m_ctx.fieldPageSum(f);
        }
        if (name == QLatin1String("sum") || name == QLatin1String("max") || name == QLatin1String("min")
            || name == QLatin1String("avg") || name == QLatin1String("count")) {
            QVariantList values;
            if (!eat(QLatin1Char(')'))) {
                do {
                    skipBlanks();
                    const int save = m_i;
                    // A range, or a bare reference followed by a separator or ")", contributes
                    // each of its cells. Otherwise the argument is parsed as an expression, so
                    // "A1*2" counts as one value.
                    const auto ref = (m_i < m_s.size() && m_s[m_i].isLetter()) ? reference() : std::nullopt;
                    if (ref && (ref->range || peek() == QLatin1Char(',') || peek() == QChar(0xFF0C)
                                || peek() == QLatin1Char(')'))) {
                        values += argumentValues(*ref);
                    } else {
                        m_i = save;   // an expression that starts with a reference
                        values.append(concat());
                    }
                } while (eatComma());
                if (!eat(QLatin1Char(')')))
                    fail(QStringLiteral("缺少右括号"));
            }
            return aggregate(name, values);
        }
        fail(QStringLiteral("未知的函数“%1”").arg(name));
    }

    // Blank texts are skipped, so empty cells count neither for Count nor for Avg. Other texts
    // count with their number, or 0 when not numeric. Example: 3, "", "x", 5 give sum 8, count 3,
    // avg 8/3, max 5, min 0. With no values, every function gives 0.
    static QVariant aggregate(const QString &name, const QVariantList &values)
    {
        double sum = 0, mx = 0, mn = 0;
        int n = 0;
        for (const QVariant &v : values) {
            if (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                continue;
            const double d = formulaNumber(v);
            sum += d;
            mx = n == 0 ? d : std::max(mx, d);
            mn = n == 0 ? d : std::min(mn, d);
            ++n;
        }
        if (name == QLatin1String("sum"))
            return sum;
        if (name == QLatin1String("count"))
            return double(n);
        if (name == QLatin1String("avg"))
            return n ? sum / n : 0.0;
        return name == QLatin1String("max") ? mx : mn;
    }

    const QString &m_s;
    FormulaContext &m_ctx;
    int m_i = 0;
};

} // namespace

// Numeric and bool variants convert directly (true is 1). Anything else goes through its trimmed
// text, so " 12.5 " is 12.5 and "12a" is 0.
double formulaNumber(const QVariant &value)
{
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Int
        || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok ? d : 0;
}

// Base 26 with no zero digit: "AA" = 1*26+1 = 27. Case is ignored, at most four letters are read,
// and anything else gives 0.
int columnNumber(QStringView letters)
{
    if (letters.isEmpty() || letters.size() > 4)
        return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t u = ch.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        n = n * 26 + (u - u'A' + 1);
    }
    return n;
}

// Inverse of columnNumber; subtracting 1 before each step handles the missing zero digit. 28 gives
// rem 1 ('B'), then col 1 gives 'A', so "AB". A col of 0 or less gives an empty text.
QString columnName(int col)
{
    QString out;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        col = (col - 1) / 26;
    }
    return out;
}

// The leading = is optional here. On failure the value becomes kFormulaErrorText so the cell shows
// it, while error holds the reason.
FormulaResult evaluateFormula(const QString &text, FormulaContext &context)
{
    FormulaResult res;
    const QString body = text.startsWith(QLatin1Char('=')) ? text.mid(1) : text;
    try {
        FormulaParser p(body, context);
        res.value = p.run();
    } catch (const FormulaFailure &f) {
        res.ok = false;
        res.error = f.reason;
        res.value = QString::fromUtf8(kFormulaErrorText);
    }
    return res;
}

// Only texts starting with = are checked. The pattern needs a bracket after the name, and the word
// boundary keeps "MyPage(" from matching.
bool formulaDependsOnPage(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("\\b(page|maxpage|fieldpagecount)\\s*\\("),
                                       QRegularExpression::CaseInsensitiveOption);
    return text.startsWith(QLatin1Char('=')) && re.match(text).hasMatch();
}

} // namespace lwprint
