/*
 * Entry points of the dialect layer. translate applies the text-level rewrites, tokenizes, builds
 * nodes with a Translator, splits the top level at semicolons and writes each statement. firstWord
 * and isSchemaStatement classify a text, and toServerText does a token-by-token rewrite for the
 * server.
 */
#include "platform/db/SqlDialectDetail.h"

namespace SqlDialect {

QString Translation::joined() const
{
    QStringList parts;
    for (const Statement &s : statements)
        parts << s.sql;
    return parts.join(QStringLiteral("; "));
}

Translation translate(const QString &accessSql, const DialectRules &rules)
{
    // Joined updates are rewritten only for engines other than Access; the Access rules take the
    // text as it came.
    QString sql = rules.target() == Target::Access ? accessSql : detail::rewriteJoinedUpdates(accessSql);
    const QString collation = rules.textColumnCollation();
    if (!collation.isEmpty())
        sql = detail::addTextCollation(sql, collation);
    Translation result;
    QString tokError;
    const std::vector<detail::RawToken> tokens = detail::scanTokens(sql, &tokError);
    detail::Translator tr(sql, rules);
    const std::vector<detail::SqlNode> top = tr.build(tokens);
    // A tokenizer error takes precedence over an error found while building the nodes.
    result.error = tokError.isEmpty() ? tr.error : tokError;
    std::vector<const detail::SqlNode *> current;
    // An empty run, as between ";;" or after a trailing semicolon, yields no statement.
    auto flush = [&] {
        if (!current.empty())
            result.statements.push_back(tr.statement(current));
        current.clear();
    };
    for (const detail::SqlNode &n : top) {
        if (!n.group && n.kind == Token::Kind::Semicolon) {
            flush();
            continue;
        }
        current.push_back(&n);
    }
    flush();
    // Errors found while the statements were written (a #date# that is no date, an unsupported construct).
    if (result.error.isEmpty() && !tr.error.isEmpty()) {
        result.error = tr.error;
        result.unsupported = tr.unsupported();
    }
    return result;
}

QString firstWord(const QString &sql)
{
    const std::vector<detail::RawToken> tokens = detail::scanTokens(sql, nullptr);
    for (const detail::RawToken &t : tokens) {
        if (t.kind == Token::Kind::Space || t.kind == Token::Kind::Comment)
            continue;
        // Only the first real token is looked at: "(select ..." gives an empty word, not "select".
        return t.kind == Token::Kind::Word ? sql.mid(t.pos, t.len).toLower() : QString();
    }
    return QString();
}

bool isSchemaStatement(const QString &sql)
{
    // Most statements begin with their word: no tokenizing for them.
    qsizetype i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const bool commented = sql.mid(i, 2) == QLatin1String("--") || sql.mid(i, 2) == QLatin1String("/*");
    qsizetype e = i;
    while (e < sql.size() && sql.at(e).isLetter())
        ++e;
    // The letter scan is used only when no comment starts the text: "  DROP TABLE x" gives "drop"
    // without tokenizing.
    const QString w = commented ? firstWord(sql) : sql.mid(i, e - i).toLower();
    return w == QLatin1String("create") || w == QLatin1String("alter") || w == QLatin1String("drop");
}

QString translateText(const QString &sql, const DialectRules &rules)
{
    const Translation t = translate(sql, rules);
    // Any statements after the first are dropped.
    return t.statements.empty() ? QString() : t.statements.front().sql;
}

QString toServerText(const QString &accessSql)
{
    const std::vector<Token> tokens = tokenize(accessSql);
    QString out;
    out.reserve(accessSql.size() + 16);
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Token &t = tokens[i];
        if (t.kind == Token::Kind::DateLiteral) {
            out += QLatin1Char('\'') + t.unquoted() + QLatin1Char('\'');
            continue;
        }
        // Only the exact lower-case texts match, and the parentheses must follow with no space
        // token between. A preceding Dot excludes qualified names such as x.date().
        if (t.kind == Token::Kind::Word
            && (t.text == QLatin1String("time") || t.text == QLatin1String("now") || t.text == QLatin1String("date"))
            && i + 2 < n && tokens[i + 1].kind == Token::Kind::LParen && tokens[i + 2].kind == Token::Kind::RParen
            && (i == 0 || tokens[i - 1].kind != Token::Kind::Dot)) {
            out += QStringLiteral("getdate()");
            // Skips the two parenthesis tokens already replaced by "getdate()".
            i += 2;
            continue;
        }
        out += t.text;
    }
    return out;
}

} // namespace SqlDialect
