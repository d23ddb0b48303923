#include "platform/db/SqlDialectDetail.h"

#include "platform/db/LruCache.h"

// Translations kept for texts that come again. Row-at-a-time writes: a loop that runs "Update T Set Qty = 5 Where ID = 17" for every row sends a new
// text each time. The literal numbers and texts of such a statement are lifted out as bound values, so
// every statement of the loop has the same shape: translated once (per thread) and prepared once.

namespace SqlDialect {

namespace {

constexpr int kLiftedShapes = 256;

// Whether a word is one after which a literal must stay in the text (a Like pattern is read by the
// translator; Top takes a number, not a value).
bool liftKeepsNext(QStringView word)
{
    return word.compare(u"like", Qt::CaseInsensitive) == 0 || word.compare(u"escape", Qt::CaseInsensitive) == 0
        || word.compare(u"top", Qt::CaseInsensitive) == 0;
}

// Words whose statements are translated as they are: a literal there is part of the syntax (ordinals of
// ORDER BY / GROUP BY, type lengths of CAST / Convert, LIMIT counts).
bool liftRefuses(QStringView word)
{
    for (const char16_t *w : {u"order", u"group", u"convert", u"cast", u"limit", u"offset", u"percent"})
        if (word.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The shape of a write statement and its lifted values; false when the statement is not one.
bool liftLiterals(const QString &sql, QString *shape, QVariantList *values)
{
    QString error;
    const std::vector<detail::RawToken> tokens = detail::scanTokens(sql, &error);
    if (!error.isEmpty())
        return false;
    shape->clear();
    shape->reserve(sql.size());
    values->clear();
    const QStringView src(sql);
    QStringView prevWord;
    int prevEnd = -1;  // where the last word ended
    bool first = true;
    for (const detail::RawToken &t : tokens) {
        const QStringView text = src.mid(t.pos, t.len);
        switch (t.kind) {
        case Token::Kind::Space:
        case Token::Kind::Comment:
            *shape += text;
            continue;
        case Token::Kind::Semicolon:
        case Token::Kind::Parameter:
            return false;
        case Token::Kind::Word:
            if (first && text.compare(u"update", Qt::CaseInsensitive) != 0 && text.compare(u"insert", Qt::CaseInsensitive) != 0
                && text.compare(u"delete", Qt::CaseInsensitive) != 0)
                return false;
            if (liftRefuses(text))
                return false;
            *shape += text;
            break;
        case Token::Kind::String:
            // X'ABCD' (a blob), N'text': a prefix written against the quote keeps the literal whole.
            if (!prevWord.isNull() && (liftKeepsNext(prevWord) || prevEnd == t.pos)) {
                *shape += text;
            } else {
                QString inner = text.mid(1, text.size() - 2).toString();
                inner.replace(QLatin1String("''"), QLatin1String("'"));
                values->append(inner);
                *shape += QLatin1Char('?');
            }
            break;
        case Token::Kind::Number: {
            bool ok = false;
            QVariant v;
            if (!prevWord.isNull() && liftKeepsNext(prevWord)) {
                ok = false;
            } else if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
                const double d = text.toDouble(&ok);
                v = d;
            } else {
                const qint64 i = text.toLongLong(&ok);
                v = i;
            }
            if (ok) {
                values->append(v);
                *shape += QLatin1Char('?');
            } else {
                *shape += text;
            }
            break;
        }
        default:
            if (first)
                return false;
            *shape += text;
            break;
        }
        first = false;
        prevWord = t.kind == Token::Kind::Word ? text : QStringView();
        prevEnd = t.kind == Token::Kind::Word ? t.pos + t.len : -1;
    }
    return !first;
}

} // namespace

namespace {

// Translations by the text translated (a statement's shape, or a text as written), per thread.
lwdb::LruCache<Translation> &liftedShapes()
{
    thread_local lwdb::LruCache<Translation> shapes(kLiftedShapes);
    return shapes;
}

} // namespace

Translation translateCached(const QString &sql, const DialectRules &rules)
{
    if (&rules != &sqliteRules())
        return translate(sql, rules);
    if (const Translation *hit = liftedShapes().find(sql))
        return *hit;
    Translation t = translate(sql, rules);
    if (t.ok())
        liftedShapes().insert(sql, t);
    return t;
}

Translation translateLifted(const QString &sql, const DialectRules &rules, QVariantList *values)
{
    values->clear();
    if (&rules != &sqliteRules())
        return translate(sql, rules);
    QString shape;
    QVariantList lifted;
    if (!liftLiterals(sql, &shape, &lifted) || lifted.isEmpty())
        return translateCached(sql, rules);
    if (const Translation *hit = liftedShapes().find(shape)) {
        *values = std::move(lifted);
        return *hit;
    }
    Translation t = translate(shape, rules);
    // A text the translator refuses, or that is more than one plain statement, goes the long way, so that
    // its error names what was written.
    if (!t.ok() || t.statements.size() != 1 || !t.statements.front().intoTable.isEmpty())
        return translate(sql, rules);
    liftedShapes().insert(shape, t);
    *values = std::move(lifted);
    return t;
}

} // namespace SqlDialect
