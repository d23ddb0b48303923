/*
 * Splits SQL text into typed tokens that together cover every character of the input, so joining
 * their texts gives the input back. detail::scanTokens does the single pass and records only each
 * token's kind, start and length. tokenize then copies each piece's text out of the source into
 * Token values. An unterminated comment, quote or bracket still yields a token that runs to the
 * end, and only the first such problem is written to the optional error string. Token::unquoted
 * strips the delimiters of quoted tokens, and parseDateLiteral turns trimmed date text into a
 * QDateTime.
 */
#include "platform/db/SqlDialectDetail.h"

#include "platform/db/ValueText.h"

namespace SqlDialect {

// ---------------------------------------------------------------------------------------------
// Tokens
// ---------------------------------------------------------------------------------------------

QString Token::unquoted() const
{
    switch (kind) {
    case Kind::String:
    case Kind::DoubleQuoted:
    case Kind::BackQuoted: {
        // A quoted token shorter than two characters can only be a lone opening quote at the end
        // of the text, and mid(1) then gives an empty string.
        if (text.size() < 2)
            return text.mid(1);
        // The opening character picks which quote to undo, so 'it''s' yields it's. Doubled
        // characters of the other quote kinds are left as they are.
        const QChar q = text.front();
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    // Bracketed names and date literals only lose their outer characters; no doubling is undone
    // for them.
    case Kind::Bracketed:
    case Kind::DateLiteral:
        return text.size() >= 2 ? text.mid(1, text.size() - 2) : text.mid(1);
    default:
        return text;
    }
}

// Matching ignores case and only applies to Word tokens, so a quoted or bracketed select never
// matches the keyword.
bool Token::isWord(QStringView keyword) const
{
    return kind == Kind::Word && QStringView(text).compare(keyword, Qt::CaseInsensitive) == 0;
}

namespace {

// A word starts with a letter of any script or an underscore. Digits and '$' may only follow the
// first character.
bool tokWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool tokWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool tokDigit(QChar c)
{
    // Only ASCII digits count here, so digits of other scripts never begin a number.
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

namespace detail {

// Each branch below consumes one token from start to i and pushes its span. Because i always
// advances, the spans tile the whole input with no gaps.
std::vector<RawToken> scanTokens(const QString &sql, QString *error)
{
    std::vector<RawToken> out;
    // Guesses about one token per three characters, plus four; the vector still grows if the guess
    // is too small.
    out.reserve(std::size_t(sql.size() / 3 + 4));
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](Token::Kind kind, int start, int end) { out.push_back({kind, start, end - start}); };
    auto fail = [&](const QString &what, int at) {
        // Keeps only the first message, and reports the position one-based.
        if (error && error->isEmpty())
            *error = what + QStringLiteral("（位置 %1）").arg(at + 1);
    };
    while (i < n) {
        const QChar c = sql[i];
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql[i].isSpace())
                ++i;
            push(Token::Kind::Space, start, i);
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // A -- comment stops before the newline, and that newline then begins a Space token.
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            push(Token::Kind::Comment, start, i);
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0) {
                fail(QStringLiteral("注释没有结束"), start);
                i = n;
            } else {
                i = end + 2;
            }
            push(Token::Kind::Comment, start, i);
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            ++i;
            bool closed = false;
            while (i < n) {
                // A doubled quote is an escaped quote and is stepped over as a pair; a single
                // quote closes the token. For 'a''b' the scan skips '' and stops after the final
                // quote.
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                ++i;
            }
            // An unclosed quote still pushes a token running to the end of the text, so no
            // characters are lost.
            if (!closed)
                fail(c == QLatin1Char('\'') ? QStringLiteral("字符串没有结束的单引号") : QStringLiteral("名称没有结束的引号"), start);
            push(c == QLatin1Char('\'') ? Token::Kind::String
                 : c == QLatin1Char('"') ? Token::Kind::DoubleQuoted
                                         : Token::Kind::BackQuoted,
                 start, i);
        } else if (c == QLatin1Char('[')) {
            // Brackets have no escape: the first ']' ends the name.
            const int end = sql.indexOf(QLatin1Char(']'), i + 1);
            if (end < 0) {
                fail(QStringLiteral("方括号没有结束"), start);
                i = n;
            } else {
                i = end + 1;
            }
            push(Token::Kind::Bracketed, start, i);
        } else if (c == QLatin1Char('#')) {
            // A date literal: #...# on one line; a lone '#' stays a character of its own.
            int end = i + 1;
            // Looks for the closing '#' on the same line and within about forty characters, so a
            // stray '#' does not pair with one far away.
            while (end < n && end - i <= 40 && sql[end] != QLatin1Char('#') && sql[end] != QLatin1Char('\n'))
                ++end;
            // end > i + 1 rejects '##', which has nothing inside. The first '#' then becomes an
            // Other token, and scanning resumes at the second one.
            if (end < n && sql[end] == QLatin1Char('#') && end > i + 1) {
                i = end + 1;
                push(Token::Kind::DateLiteral, start, i);
            } else {
                ++i;
                push(Token::Kind::Other, start, i);
            }
        } else if (tokDigit(c) || (c == QLatin1Char('.') && i + 1 < n && tokDigit(sql[i + 1]))) {
            // Reads the integer part, then an optional fraction, so .5 and 1.5 are taken whole. An
            // exponent is taken only when digits follow e/E and an optional sign: all of 1.5e+3 is
            // read, but only 1 of 1e+.
            while (i < n && tokDigit(sql[i]))
                ++i;
            if (i < n && sql[i] == QLatin1Char('.')) {
                ++i;
                while (i < n && tokDigit(sql[i]))
                    ++i;
            }
            if (i < n && (sql[i] == QLatin1Char('e') || sql[i] == QLatin1Char('E'))) {
                int j = i + 1;
                if (j < n && (sql[j] == QLatin1Char('+') || sql[j] == QLatin1Char('-')))
                    ++j;
                if (j < n && tokDigit(sql[j])) {
                    while (j < n && tokDigit(sql[j]))
                        ++j;
                    i = j;
                }
            }
            // A name may begin with digits in Access ("1楼"): keep letters glued to the number as a word.
            if (i < n && tokWordStart(sql[i]) && sql[i] != QLatin1Char('e') && sql[i] != QLatin1Char('E')) {
                while (i < n && tokWordChar(sql[i]))
                    ++i;
                push(Token::Kind::Word, start, i);
            } else {
                push(Token::Kind::Number, start, i);
            }
        } else if (tokWordStart(c)) {
            while (i < n && tokWordChar(sql[i]))
                ++i;
            push(Token::Kind::Word, start, i);
        } else if (c == QLatin1Char('?')) {
            ++i;
            push(Token::Kind::Parameter, start, i);
        } else if (c == QLatin1Char(',')) {
            ++i;
            push(Token::Kind::Comma, start, i);
        } else if (c == QLatin1Char('(')) {
            ++i;
            push(Token::Kind::LParen, start, i);
        } else if (c == QLatin1Char(')')) {
            ++i;
            push(Token::Kind::RParen, start, i);
        } else if (c == QLatin1Char('.')) {
            ++i;
            push(Token::Kind::Dot, start, i);
        } else if (c == QLatin1Char(';')) {
            ++i;
            push(Token::Kind::Semicolon, start, i);
        } else {
            // Two-character operators are tried first, so <= becomes one Operator token rather
            // than < followed by =.
            static const QString twoChar[] = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                              QStringLiteral("!="), QStringLiteral("||"), QStringLiteral("==")};
            bool matched = false;
            for (const QString &op : twoChar) {
                if (QStringView(sql).mid(i, 2) == op) {
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                ++i;
                // A single character outside this operator set, such as '@' or ':', becomes a
                // one-character Other token.
                if (QStringLiteral("+-*/\\=<>&^%|!~").contains(c)) {
                    push(Token::Kind::Operator, start, i);
                    continue;
                }
                push(Token::Kind::Other, start, i);
                continue;
            }
            push(Token::Kind::Operator, start, i);
        }
    }
    return out;
}

} // namespace detail

// Produces the same spans as scanTokens, with each token's text copied from sql; pos stays the
// offset into sql.
std::vector<Token> tokenize(const QString &sql, QString *error)
{
    const std::vector<detail::RawToken> raw = detail::scanTokens(sql, error);
    std::vector<Token> out;
    out.reserve(raw.size());
    for (const detail::RawToken &r : raw) {
        Token t;
        t.kind = r.kind;
        t.text = sql.mid(r.pos, r.len);
        t.pos = r.pos;
        out.push_back(std::move(t));
    }
    return out;
}

// The text is trimmed before parsing. On failure *out and *hasTime are left untouched. Either
// pointer may be null, and hasTime becomes true only when the text contains a colon.
bool parseDateLiteral(const QString &inside, QDateTime *out, bool *hasTime)
{
    QDateTime dt;
    const QString t = inside.trimmed();
    if (!lwdb::valuetext::parseDateText(t, &dt))
        return false;
    if (out)
        *out = dt;
    if (hasTime)
        *hasTime = t.contains(QLatin1Char(':'));
    return true;
}

} // namespace SqlDialect
