/*
 * Rewrites DDL text. beginsWithAny is a cheap check on whether a text may start with one of some
 * words. addTextCollation appends a collation after the type of each text-typed column, both in
 * CREATE TABLE column lists and in the first ALTER TABLE ... ADD clause. Constraint lines, columns
 * that already have COLLATE and CREATE TABLE ... AS are left alone. Insert offsets are collected
 * first and applied from the end, so earlier offsets stay valid.
 */
#include "platform/db/SqlDialectDetail.h"

namespace SqlDialect::detail {

bool beginsWithAny(const QString &sql, std::initializer_list<QStringView> words)
{
    // With a semicolon, a later statement may begin with one of the words, so the answer is yes
    // and the caller tokenizes.
    if (sql.contains(QLatin1Char(';')))
        return true;
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView rest = QStringView(sql).mid(i);
    if (rest.startsWith(u"--") || rest.startsWith(u"/*")) {
        // The first word after the comments.
        const QString first = firstWord(sql);
        for (QStringView w : words)
            if (first.compare(w, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }
    // A prefix match, so "updates" also counts as starting with "update"; callers check the tokens
    // afterwards.
    for (QStringView w : words)
        if (rest.startsWith(w, Qt::CaseInsensitive))
            return true;
    return false;
}

QString addTextCollation(const QString &sql, const QString &collation)
{
    if (!beginsWithAny(sql, {u"create", u"alter"}) || !sql.contains(QLatin1String("table"), Qt::CaseInsensitive))
        return sql;
    static const QStringList textTypes = {
        QStringLiteral("varchar"), QStringLiteral("nvarchar"), QStringLiteral("char"), QStringLiteral("nchar"),
        QStringLiteral("character"), QStringLiteral("text"), QStringLiteral("ntext"), QStringLiteral("memo"),
        QStringLiteral("longtext"), QStringLiteral("longchar"), QStringLiteral("string")};
    const std::vector<Token> all = tokenize(sql);
    std::vector<const Token *> toks;
    for (const Token &t : all)
        if (t.kind != Token::Kind::Space && t.kind != Token::Kind::Comment)
            toks.push_back(&t);
    std::vector<int> insertAt;  // source offsets, ascending
    // One column definition [a, b]: name, type, ...
    auto column = [&](int a, int b) {
        // A definition needs a name followed by a word type; anything shorter is skipped.
        if (b < a + 1 || toks[std::size_t(a + 1)]->kind != Token::Kind::Word)
            return;
        const Token &first = *toks[std::size_t(a)];
        // Table-level constraints and keys are not columns.
        for (const char16_t *w : {u"constraint", u"primary", u"unique", u"foreign", u"check", u"key", u"index"})
            if (first.isWord(w))
                return;
        // Case-insensitive, so "NVARCHAR" matches. Types outside the list, such as int or date,
        // get no collation.
        if (!textTypes.contains(toks[std::size_t(a + 1)]->text, Qt::CaseInsensitive))
            return;
        // A column that already names its collation is left as written.
        for (int k = a + 2; k <= b; ++k)
            if (toks[std::size_t(k)]->isWord(u"collate"))
                return;
        // The collation goes after the type's length, e.g. "Name varchar(50) not null" gets it
        // after ")".
        int end = a + 1;
        if (end + 1 <= b && toks[std::size_t(end + 1)]->kind == Token::Kind::LParen) {
            int depth = 0;
            for (int k = end + 1; k <= b; ++k) {
                if (toks[std::size_t(k)]->kind == Token::Kind::LParen)
                    ++depth;
                else if (toks[std::size_t(k)]->kind == Token::Kind::RParen && --depth == 0) {
                    end = k;
                    break;
                }
            }
        }
        insertAt.push_back(toks[std::size_t(end)]->pos + int(toks[std::size_t(end)]->text.size()));
    };
    const int n = int(toks.size());
    int start = 0;
    while (start < n) {
        int stop = start;
        while (stop < n && toks[std::size_t(stop)]->kind != Token::Kind::Semicolon)
            ++stop;
        const int last = stop - 1;
        // At least four tokens are needed, e.g. CREATE TABLE T (.
        if (last - start >= 3 && toks[std::size_t(start + 1)]->isWord(u"table")) {
            if (toks[std::size_t(start)]->isWord(u"create")) {
                int open = start + 2;
                // Stops at the column list's "(" or at AS, whichever comes first.
                while (open <= last && toks[std::size_t(open)]->kind != Token::Kind::LParen
                       && !toks[std::size_t(open)]->isWord(u"as"))
                    ++open;
                if (open > last || toks[std::size_t(open)]->kind != Token::Kind::LParen) {
                    start = stop + 1;
                    continue;  // CREATE TABLE ... AS SELECT: the columns come from the query
                }
                int depth = 0, from = open + 1;
                // Commas at depth 1 separate definitions; the ")" that closes the list ends the
                // last one.
                for (int k = open; k <= last; ++k) {
                    const Token &t = *toks[std::size_t(k)];
                    if (t.kind == Token::Kind::LParen) {
                        ++depth;
                    } else if (t.kind == Token::Kind::RParen) {
                        if (--depth == 0) {
                            column(from, k - 1);
                            break;
                        }
                    } else if (depth == 1 && t.kind == Token::Kind::Comma) {
                        column(from, k - 1);
                        from = k + 1;
                    } else if (depth == 1 && k == from && t.isWord(u"select")) {
                        break;
                    }
                }
            } else if (toks[std::size_t(start)]->isWord(u"alter")) {
                // Starts after ALTER TABLE <name>.
                for (int k = start + 3; k <= last; ++k) {
                    if (!toks[std::size_t(k)]->isWord(u"add"))
                        continue;
                    int from = k + 1;
                    if (from <= last && toks[std::size_t(from)]->isWord(u"column"))
                        ++from;
                    int depth = 0;
                    for (int e = from; e <= last + 1; ++e) {
                        if (e <= last && toks[std::size_t(e)]->kind == Token::Kind::LParen)
                            ++depth;
                        else if (e <= last && toks[std::size_t(e)]->kind == Token::Kind::RParen)
                            --depth;
                        // Commas at depth 0 separate the definitions of one ADD, and the end of
                        // the statement closes the last.
                        if (e == last + 1 || (depth == 0 && toks[std::size_t(e)]->kind == Token::Kind::Comma)) {
                            column(from, e - 1);
                            from = e + 1;
                        }
                    }
                    // Only the first ADD of the statement is handled.
                    break;
                }
            }
        }
        // Skips the semicolon that ended this statement.
        start = stop + 1;
    }
    if (insertAt.empty())
        return sql;
    QString out = sql;
    // Inserting from the highest offset down keeps every lower offset pointing at the same source
    // position.
    for (auto it = insertAt.rbegin(); it != insertAt.rend(); ++it)
        out.insert(*it, collation);
    return out;
}

} // namespace SqlDialect::detail
