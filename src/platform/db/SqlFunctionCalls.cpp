/*
 * Renders one function call from the parsed tree in the target dialect. functionText strips a
 * trailing "$" from the name and splits the argument group at top-level commas with splitArgs. It
 * turns the first argument of CONVERT into a quoted text, or the date-part word of
 * DATEDIFF/DATEADD/DATEPART into a quoted Access interval code, and translates the other arguments
 * with sequence. It then asks the dialect rules for the call's form. When the rules have none and
 * no argument was converted, the call is written back as it was, spacing included.
 */
#include "platform/db/SqlDialectDetail.h"
#include "platform/db/SqlQuote.h"

#include <QHash>

namespace SqlDialect::detail {

// T-SQL date parts and Access interval codes.
QString accessInterval(const QString &word)
{
    // Keys are lowercase. An Access code is also a key mapping to itself, so "q" comes back as
    // "q", just as "quarter" and "qq" do.
    static const QHash<QString, QString> map = {
        {QStringLiteral("year"), QStringLiteral("yyyy")},    {QStringLiteral("yy"), QStringLiteral("yyyy")},
        {QStringLiteral("yyyy"), QStringLiteral("yyyy")},    {QStringLiteral("quarter"), QStringLiteral("q")},
        {QStringLiteral("qq"), QStringLiteral("q")},         {QStringLiteral("q"), QStringLiteral("q")},
        {QStringLiteral("month"), QStringLiteral("m")},      {QStringLiteral("mm"), QStringLiteral("m")},
        {QStringLiteral("m"), QStringLiteral("m")},          {QStringLiteral("dayofyear"), QStringLiteral("y")},
        {QStringLiteral("dy"), QStringLiteral("y")},         {QStringLiteral("y"), QStringLiteral("y")},
        {QStringLiteral("day"), QStringLiteral("d")},        {QStringLiteral("dd"), QStringLiteral("d")},
        {QStringLiteral("d"), QStringLiteral("d")},          {QStringLiteral("week"), QStringLiteral("ww")},
        {QStringLiteral("wk"), QStringLiteral("ww")},        {QStringLiteral("ww"), QStringLiteral("ww")},
        {QStringLiteral("weekday"), QStringLiteral("w")},    {QStringLiteral("dw"), QStringLiteral("w")},
        {QStringLiteral("w"), QStringLiteral("w")},          {QStringLiteral("hour"), QStringLiteral("h")},
        {QStringLiteral("hh"), QStringLiteral("h")},         {QStringLiteral("h"), QStringLiteral("h")},
        {QStringLiteral("minute"), QStringLiteral("n")},     {QStringLiteral("mi"), QStringLiteral("n")},
        {QStringLiteral("n"), QStringLiteral("n")},          {QStringLiteral("second"), QStringLiteral("s")},
        {QStringLiteral("ss"), QStringLiteral("s")},         {QStringLiteral("s"), QStringLiteral("s")},
    };
    // The word is lowercased first, so "QQ" gives "q". An unknown word gives an empty string,
    // which functionText takes as "leave the argument alone".
    return map.value(word.toLower());
}

// Splits a group's nodes at top-level commas.
std::vector<std::vector<const SqlNode *>> Translator::splitArgs(const SqlNode &g)
{
    std::vector<std::vector<const SqlNode *>> args;
    // An empty group yields no arguments, so "f()" has zero arguments rather than one empty one.
    if (g.kids.empty())
        return args;
    // Any non-empty group has at least one argument. A trailing comma adds an empty one, so
    // "f(a,)" gives two.
    args.emplace_back();
    for (const SqlNode &k : g.kids) {
        // Only commas directly in this group split. Commas inside nested parentheses sit in a
        // group node's kids and stay within their argument.
        if (!k.group && k.kind == Token::Kind::Comma) {
            args.emplace_back();
            continue;
        }
        args.back().push_back(&k);
    }
    return args;
}

// Rebuilds the source text of the nodes untranslated: each node's leading trivia, then its text
// or, for a group, "(" plus its kids recursively, closing trivia and ")".
QString Translator::rawNodes(const std::vector<const SqlNode *> &nodes) const
{
    QString s;
    for (const SqlNode *k : nodes) {
        s += trivia(*k);
        if (k->group) {
            s += QLatin1Char('(');
            std::vector<const SqlNode *> inner;
            for (const SqlNode &c : k->kids)
                inner.push_back(&c);
            s += rawNodes(inner);
            s += closeTrivia(*k);
            s += QLatin1Char(')');
        } else {
            s += text(*k);
        }
    }
    return s;
}

QString Translator::functionText(const SqlNode &nameNode, const SqlNode &group)
{
    const QStringView written = text(nameNode);
    QString name = written.toString();
    // "Left$" is looked up as "Left"; the fallback at the end still writes the name with its "$".
    if (name.endsWith(QLatin1Char('$')))
        name.chop(1);
    const QString lower = name.toLower();
    const auto argNodes = splitArgs(group);
    QStringList args;
    // Uses the rules' form when there is one (a non-null result), else a plain "name(a, b)".
    auto call = [&](const QString &callName, const QStringList &callArgs) {
        const QString t = m_rules.functionCall(callName, callArgs);
        return t.isNull() ? callName + QLatin1Char('(') + callArgs.join(QStringLiteral(", ")) + QLatin1Char(')') : t;
    };
    // T-SQL forms normalised to the Access ones.
    if (lower == QLatin1String("getdate") && argNodes.empty())
        return call(QStringLiteral("Now"), {});
    // Counts the leading arguments already converted (0 or 1); the loop below starts after them.
    int firstTranslated = 0;
    if (lower == QLatin1String("convert") && argNodes.size() >= 2) {
        // Needs at least two arguments. The type is kept as raw text and quoted, e.g.
        // CONVERT(varchar(10), x) passes 'varchar(10)' and the translated x.
        args << SqlQuote::text(rawNodes(argNodes[0]).trimmed());
        firstTranslated = 1;
    } else if ((lower == QLatin1String("datediff") || lower == QLatin1String("dateadd")
                || lower == QLatin1String("datepart"))
               && !argNodes.empty() && argNodes[0].size() == 1 && !argNodes[0][0]->group
               && argNodes[0][0]->kind == Token::Kind::Word) {
        // E.g. DATEADD(mm, 1, d) passes 'm', 1, d. An unknown word leaves firstTranslated at 0,
        // and the word is translated like any other argument.
        const QString code = accessInterval(text(*argNodes[0][0]).toString());
        if (!code.isEmpty()) {
            args << QLatin1Char('\'') + code + QLatin1Char('\'');
            firstTranslated = 1;
        }
    }
    for (int a = firstTranslated; a < int(argNodes.size()); ++a)
        args << sequence(argNodes[std::size_t(a)], false, nullptr).trimmed();
    const QString t = m_rules.functionCall(name, args);
    if (!t.isNull())
        return t;
    // A converted argument would be lost by writing the call as written, so the generic call form
    // is used instead.
    if (firstTranslated)
        return call(name, args);
    // Not a function of the dialect: as written, with its own spacing.
    QString out = written.toString();
    out += trivia(group);
    appendGroup(group, out);
    return out;
}

} // namespace SqlDialect::detail
