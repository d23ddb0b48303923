/*
 * Pairs ? markers with the columns they are assigned to, and normalises date text to the form
 * stored in SQLite. isDateColumnType recognises date column declarations, and storedDateText keeps
 * or rewrites a date text in the stored form. directParamTargets tokenizes an INSERT ... VALUES or
 * UPDATE ... SET statement, with spaces and comments dropped. It maps each marker that is a whole
 * value on its own to its column. Any other statement, or one with no markers, yields false.
 */
#include "platform/db/SqliteDateParams.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/ValueText.h"

#include <QDate>
#include <QDateTime>

namespace lwdb {

namespace {

using SqlDialect::Token;

// Returns words as written and quoted or bracketed names unquoted; any other kind gives an empty
// string.
QString dpName(const Token &t)
{
    switch (t.kind) {
    case Token::Kind::Word:
        return t.text;
    case Token::Kind::Bracketed:
    case Token::Kind::DoubleQuoted:
    case Token::Kind::BackQuoted:
        return t.unquoted();
    default:
        return QString();
    }
}

// Does no bounds check, so callers test the length first and the range must lie inside s.
bool dpDigits(QStringView s, qsizetype from, qsizetype count)
{
    for (qsizetype i = from; i < from + count; ++i)
        if (s[i] < QLatin1Char('0') || s[i] > QLatin1Char('9'))
            return false;
    return true;
}

// Requires YYYY-MM-DD in the first ten characters and a day that exists in that month. Longer
// strings pass as long as they start that way.
bool dpValidDate(QStringView s)
{
    return s.size() >= 10 && dpDigits(s, 0, 4) && s[4] == QLatin1Char('-') && dpDigits(s, 5, 2) && s[7] == QLatin1Char('-')
        && dpDigits(s, 8, 2) && QDate(s.left(4).toInt(), s.mid(5, 2).toInt(), s.mid(8, 2).toInt()).isValid();
}

// Requires exactly HH:MM:SS with a valid time of day, so 24:00:00 fails.
bool dpValidTime(QStringView s)
{
    return s.size() == 8 && dpDigits(s, 0, 2) && s[2] == QLatin1Char(':') && dpDigits(s, 3, 2) && s[5] == QLatin1Char(':')
        && dpDigits(s, 6, 2) && QTime(s.left(2).toInt(), s.mid(3, 2).toInt(), s.mid(6, 2).toInt()).isValid();
}

} // namespace

bool isDateColumnType(const QString &declaredType)
{
    // Compares after trimming and uppercasing, so " datetime " matches, while a form with
    // arguments such as DATETIME2(7) does not.
    const QString t = declaredType.trimmed().toUpper();
    return t == QLatin1String("DATETIME") || t == QLatin1String("DATE") || t == QLatin1String("TIMESTAMP")
        || t == QLatin1String("SMALLDATETIME") || t == QLatin1String("DATETIME2");
}

bool storedDateText(const QString &text, QString *stored)
{
    const QStringView s(text);
    // Already in the stored form (the common case: the layer's own dates).
    if ((s.size() == 10 && dpValidDate(s)) || (s.size() == 19 && dpValidDate(s) && s[10] == QLatin1Char(' ')
                                                && dpValidTime(s.mid(11)) && s.mid(11) != u"00:00:00")
        || (s.size() == 8 && dpValidTime(s))) {
        *stored = text;
        return true;
    }
    QDateTime dt;
    // Parses as UTC; text that cannot be parsed returns false and leaves *stored untouched.
    if (!valuetext::parseDateText(text, &dt, Qt::UTC))
        return false;
    // A time alone (no date written) stays a time, as a #8:30# literal is stored.
    if (dt.date() == QDate(1899, 12, 30) && !text.contains(QLatin1Char('-')) && !text.contains(QLatin1Char('/')))
        *stored = dt.time().toString(QStringLiteral("HH:mm:ss"));
    else
        *stored = valuetext::dateText(dt);
    return true;
}

bool directParamTargets(const QString &sql, QString *table, std::vector<ParamTarget> *targets)
{
    // targets is always cleared first. table may be written even when false is returned, since the
    // name is read before the rest of the shape is checked.
    targets->clear();
    const std::vector<Token> all = SqlDialect::tokenize(sql);
    std::vector<const Token *> t;
    t.reserve(all.size());
    for (const Token &x : all)
        if (x.kind != Token::Kind::Space && x.kind != Token::Kind::Comment)
            t.push_back(&x);
    const std::size_t n = t.size();
    auto word = [&](std::size_t k, QStringView w) { return k < n && t[k]->isWord(w); };
    auto kind = [&](std::size_t k, Token::Kind kd) { return k < n && t[k]->kind == kd; };
    // The index of each ? marker.
    std::vector<int> paramAt(n, -1);
    int params = 0;
    for (std::size_t k = 0; k < n; ++k)
        if (t[k]->kind == Token::Kind::Parameter)
            paramAt[k] = params++;
    if (params == 0)
        return false;
    // A qualified name main.T: its last part.
    auto tableAt = [&](std::size_t *k) {
        QString name = *k < n ? dpName(*t[*k]) : QString();
        while (kind(*k + 1, Token::Kind::Dot) && *k + 2 < n) {
            *k += 2;
            name = dpName(*t[*k]);
        }
        ++*k;
        return name;
    };
    std::size_t k = 0;
    if (word(0, u"insert")) {
        k = 1;
        // OR and the word after it, such as REPLACE or IGNORE, are skipped as a pair.
        if (word(k, u"or"))
            k += 2;  // INSERT OR REPLACE / IGNORE
        if (!word(k, u"into"))
            return false;
        ++k;
        *table = tableAt(&k);
        if (word(k, u"as"))
            k += 2;
        if (!kind(k, Token::Kind::LParen))
            return false;
        QStringList columns;
        // Column names are collected in order up to ')'. A column list is required, since without
        // one there is no name to pair a marker with.
        for (++k; k < n && !kind(k, Token::Kind::RParen); ++k)
            if (!kind(k, Token::Kind::Comma))
                columns << dpName(*t[k]);
        if (!word(k + 1, u"values") || !kind(k + 2, Token::Kind::LParen))
            return false;
        // VALUES (e1, e2, ...), (...): a value that is a lone marker.
        k += 2;
        // Each row is scanned with its own depth. At a top-level comma or ')', the value just
        // closed is a lone marker when k == start + 1. For (?, lower(?)) the first ? maps to
        // column 0 and the nested one is skipped. Values beyond the column list map to nothing.
        while (kind(k, Token::Kind::LParen)) {
            int item = 0;
            std::size_t start = k + 1;
            int depth = 0;
            for (++k; k < n; ++k) {
                if (kind(k, Token::Kind::LParen)) {
                    ++depth;
                } else if (kind(k, Token::Kind::RParen) && depth > 0) {
                    --depth;
                } else if (depth == 0 && (kind(k, Token::Kind::Comma) || kind(k, Token::Kind::RParen))) {
                    if (k == start + 1 && paramAt[start] >= 0 && item < columns.size())
                        targets->push_back({paramAt[start], columns[item]});
                    ++item;
                    start = k + 1;
                    if (kind(k, Token::Kind::RParen))
                        break;
                }
            }
            ++k;
            if (!kind(k, Token::Kind::Comma))
                break;
            ++k;
        }
        return !table->isEmpty();
    }
    if (word(0, u"update")) {
        k = 1;
        if (word(k, u"or"))
            k += 2;
        *table = tableAt(&k);
        if (word(k, u"as"))
            k += 2;
        if (!word(k, u"set"))
            return false;
        // SET c = ?, t.c = ?, ...: up to FROM / WHERE at depth 0.
        int depth = 0;
        std::size_t start = k + 1;
        // Runs to k == n so the last assignment is closed at the end of the text. Only the exact
        // forms c = ? or t.c = ? map a marker, checked as three tokens after any qualifier, so SET
        // a = ? + 1 maps nothing.
        for (++k; k <= n; ++k) {
            const bool atEnd = k == n || (depth == 0 && (word(k, u"from") || word(k, u"where")));
            if (k < n && kind(k, Token::Kind::LParen))
                ++depth;
            else if (k < n && kind(k, Token::Kind::RParen))
                --depth;
            if (atEnd || (depth == 0 && kind(k, Token::Kind::Comma))) {
                std::size_t c = start;
                if (kind(c + 1, Token::Kind::Dot))
                    c += 2;
                if (k == c + 3 && kind(c + 1, Token::Kind::Operator) && t[c + 1]->text == QLatin1String("=")
                    && paramAt[c + 2] >= 0)
                    targets->push_back({paramAt[c + 2], dpName(*t[c])});
                start = k + 1;
                if (atEnd)
                    break;
            }
        }
        return !table->isEmpty();
    }
    // Statements other than INSERT and UPDATE give false.
    return false;
}

} // namespace lwdb
