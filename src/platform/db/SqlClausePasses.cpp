/*
 * Rewrites and marks a flat run of Items in place before expressions() writes them. Each Item
 * points at a SqlNode and carries a suffix appended after it, a replacement text, and condition,
 * truth and asValue marks; a parallel `removed` vector hides items from the writer. markTop turns
 * Top n into a limit clause at the end of its SELECT, and when the rules give no ties clause it
 * uses a rank-counting subquery built with copyOf. markDerivedTables names unaliased FROM
 * subqueries, markLikeClasses turns Like with a character class into a regular-expression match,
 * and markConditions records where a value stands as a condition or a condition as a value,
 * leaving items another pass has replaced alone.
 */
#include "platform/db/SqlDialectDetail.h"
#include "platform/db/SqlQuote.h"

#include <QSet>

#include <algorithm>
#include <functional>

// The passes that mark a run of items before its expressions are written: Top n (with the ties of its
// last row), subqueries in FROM without an alias, Like with a character class, and Yes/No values in the
// place of a condition or conditions in the place of a value.

namespace SqlDialect::detail {

namespace {

// Both spellings of inequality count, so `<>` and `!=` mark a comparison alike.
bool passIsComparisonOp(QStringView op)
{
    return op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=" || op == u"!=";
}

// A regular-expression character that stands for itself.
void passAppendLiteral(QString &re, QChar c)
{
    // Only ASCII punctuation and symbols get a backslash, so '.' becomes "\." and '+' becomes
    // "\+". Letters, digits, the space and non-ASCII characters go in bare, since a backslash
    // before a letter could turn it into an escape class.
    if (c.unicode() < 128 && !c.isLetterOrNumber() && c != QLatin1Char(' '))
        re += QLatin1Char('\\');
    re += c;
}

// Whether a node is one of the boundary keywords (only those can be the words the passes look for).
bool passIsKeyword(const SqlNode *n)
{
    // Parenthesised groups and words of class Plain or None are never keywords here, so a column
    // named like a keyword inside brackets or a group cannot trigger a pass.
    return !n->group && n->kind == Token::Kind::Word && n->word != WordClass::Plain && n->word != WordClass::None;
}

} // namespace

void Translator::fail(const QString &message, bool unsupported)
{
    // The first error wins and later calls are ignored, so `error` and `m_unsupported` always
    // describe the same, earliest problem.
    if (!error.isEmpty())
        return;
    error = message;
    m_unsupported = unsupported;
}

int Translator::paramsBefore(int pos) const
{
    // m_paramPositions must be sorted ascending; the result counts the markers strictly before
    // pos. With positions {5, 20, 40}, pos 20 gives 1 and pos 21 gives 2.
    return int(std::lower_bound(m_paramPositions.begin(), m_paramPositions.end(), pos) - m_paramPositions.begin());
}

QString Translator::copyOf(const std::vector<Item> &items, const std::vector<bool> &removed, int from, int to, int firstParam)
{
    std::vector<Item> run;
    for (int k = from; k < to; ++k) {
        // Removed items stay out of the copy, and suffixes are cleared, so a clause already
        // appended to an item, such as this Top's own limit, is not repeated inside the copied
        // text.
        if (removed[std::size_t(k)])
            continue;
        run.push_back(items[std::size_t(k)]);
        run.back().suffix.clear();
    }
    // The parameter counter is set to firstParam for the copy and then restored, so the copied
    // markers get the indexes they have at their original place and the main write continues where
    // it was.
    const int saved = m_numberParams;
    m_numberParams = firstParam;
    QString out;
    expressions(run, out);
    m_numberParams = saved;
    return out;
}

void Translator::markTop(std::vector<Item> &items, std::vector<bool> &removed, int select, int top)
{
    const int count = int(items.size());
    auto node = [&](int k) { return items[std::size_t(k)].node; };
    // The count must be a bare number or a group holding exactly one number, as in Top 5 or Top
    // (5).
    const SqlNode *num = node(top + 1);
    QString n;
    if (!num->group && num->kind == Token::Kind::Number)
        n = text(*num).toString();
    else if (num->group && num->kids.size() == 1 && num->kids[0].kind == Token::Kind::Number)
        n = text(num->kids[0]).toString();
    if (n.isEmpty())
        return;  // not a count: left to the engine, which reports it
    if (top + 2 < count && isWord(node(top + 2), u"percent")) {
        fail(QStringLiteral("不支持 TOP n PERCENT（请改用 TOP n）"), true);
        return;
    }
    const QString plain = m_rules.limitClause(n);
    if (plain.isEmpty())
        return;  // the rules keep Top as written
    // Top and its count are removed only once a replacement clause is certain; the earlier returns
    // leave them to be written as they are.
    removed[std::size_t(top)] = removed[std::size_t(top + 1)] = true;
    // The end of this SELECT (the next UNION/EXCEPT/INTERSECT of this level, or the end); its FROM and
    // ORDER BY.
    int end = top + 2, from = -1, order = -1;
    for (; end < count; ++end) {
        const SqlNode *w = node(end);
        if (isWord(w, u"union") || isWord(w, u"except") || isWord(w, u"intersect"))
            break;
        if (from < 0 && isWord(w, u"from"))
            from = end;
        if (order < 0 && isWord(w, u"order") && end + 1 < count && isWord(node(end + 1), u"by"))
            order = end;
    }
    // The clause goes after the last item of this SELECT that will still be written, so removed
    // items at the tail cannot swallow it.
    int last = end - 1;
    while (last > select && removed[std::size_t(last)])
        --last;
    QString clause = plain;
    if (order >= 0) {
        // Access returns the rows that tie with the n-th row of the order too.
        const QString ties = m_rules.limitWithTiesClause(n);
        if (!ties.isEmpty()) {
            clause = ties;
        } else if (refersOutside(items, select, from, order, end)) {
            // A correlated subquery: SQLite's LIMIT cannot see the outer row, so the first n rows stand (as
            // a scalar subquery, the only row Access would accept).
        } else {
            // Inside the rank subquery the select list is only rank(), so an ORDER BY item that
            // starts with a column number would have no column to refer to.
            for (int k = order + 2; k < end; ++k) {
                const bool itemStart = k == order + 2 || (!node(k - 1)->group && node(k - 1)->kind == Token::Kind::Comma);
                if (itemStart && !node(k)->group && node(k)->kind == Token::Kind::Number) {
                    fail(QStringLiteral("不支持 TOP n 与按列序号排序同用（请按列名排序）"), true);
                    return;
                }
            }
            // The ranking counts every row of FROM .. HAVING, not the distinct rows, so with
            // DISTINCT the count would not match the rows returned.
            if (isWord(node(select + 1), u"distinct")) {
                fail(QStringLiteral("不支持 TOP n 与 DISTINCT 及 ORDER BY 同用"), true);
                return;
            }
            // The count of rows whose rank in the order is n or less: the same FROM .. HAVING, ranked.
            const int fromStart = from >= 0 && from < order ? from : order;
            const QString fromText = copyOf(items, removed, fromStart, order, paramsBefore(node(fromStart)->pos));
            const QString orderText = copyOf(items, removed, order + 2, end, paramsBefore(node(order)->pos));
            // With scores 9, 8, 7, 7, 5 and Top 3 ordered by score descending, the ranks are 1, 2,
            // 3, 3, 5. The count of ranks at or below 3 is 4, so LIMIT 4 keeps the row that ties
            // with the third.
            clause = QStringLiteral(" LIMIT (SELECT count(*) FROM (SELECT rank() OVER (ORDER BY ") + orderText.trimmed()
                + QStringLiteral(") AS lw_rank ") + fromText.trimmed() + QStringLiteral(") WHERE lw_rank <= ") + n
                + QLatin1Char(')');
        }
    }
    items[std::size_t(last)].suffix += clause;
}

bool Translator::refersOutside(const std::vector<Item> &items, int select, int from, int order, int end) const
{
    if (from < 0)
        return false;
    // The names this SELECT declares: its tables and their aliases (and harmlessly the words between).
    QSet<QString> declared;
    // Declared names are collected only from FROM up to WHERE, GROUP or HAVING, before ORDER BY.
    // Join words and On conditions in that span are added too.
    int stop = from + 1;
    while (stop < order && !isWord(items[std::size_t(stop)].node, u"where") && !isWord(items[std::size_t(stop)].node, u"group")
           && !isWord(items[std::size_t(stop)].node, u"having"))
        ++stop;
    for (int k = from + 1; k < stop; ++k) {
        const SqlNode *n = items[std::size_t(k)].node;
        if (!n->group && (n->kind == Token::Kind::Word || n->kind == Token::Kind::Bracketed))
            declared.insert(nameText(n).toLower());
    }
    // A qualified name whose qualifier is not one of them belongs to an outer query.
    std::function<bool(const SqlNode *, const SqlNode *, const SqlNode *)> outside = [&](const SqlNode *a, const SqlNode *dot,
                                                                                       const SqlNode *b) {
        return a && dot && b && !a->group && !dot->group && !b->group && dot->kind == Token::Kind::Dot
            && (a->kind == Token::Kind::Word || a->kind == Token::Kind::Bracketed) && !declared.contains(nameText(a).toLower());
    };
    // A std::function is used so that the lambda can call itself for nested groups.
    std::function<bool(const std::vector<SqlNode> &)> inKids = [&](const std::vector<SqlNode> &kids) {
        for (std::size_t k = 0; k < kids.size(); ++k) {
            if (kids[k].group) {
                if (inKids(kids[k].kids))
                    return true;
            } else if (k + 2 < kids.size() && outside(&kids[k], &kids[k + 1], &kids[k + 2])) {
                return true;
            }
        }
        return false;
    };
    // The whole SELECT is searched, from SELECT to its end, including the ORDER BY and every
    // nested group. With From T Where T.k = O.k, only t is declared, so O.k makes the result true.
    for (int k = select; k < end; ++k) {
        const SqlNode *n = items[std::size_t(k)].node;
        if (n->group) {
            if (inKids(n->kids))
                return true;
        } else if (k + 2 < end && outside(n, items[std::size_t(k + 1)].node, items[std::size_t(k + 2)].node)) {
            return true;
        }
    }
    return false;
}

void Translator::markDerivedTables(std::vector<Item> &items, const std::vector<bool> &removed)
{
    const int count = int(items.size());
    bool inFrom = false;
    int prev = -1;
    for (int k = 0; k < count; ++k) {
        if (removed[std::size_t(k)])
            continue;
        const SqlNode *nd = items[std::size_t(k)].node;
        // FROM opens the FROM list. Other Keyword-class words close it, except the join words
        // listed here. Left and Right keep it open only when it already was. Keywords of other
        // classes change nothing.
        if (passIsKeyword(nd)) {
            if (isWord(nd, u"from"))
                inFrom = true;
            else if (nd->word == WordClass::Keyword && !isWord(nd, u"join") && !isWord(nd, u"inner")
                     && !isWord(nd, u"outer") && !isWord(nd, u"as") && !isWord(nd, u"cross"))
                inFrom = inFrom && (isWord(nd, u"left") || isWord(nd, u"right"));
        }
        const bool isSubquery = nd->group && !nd->kids.empty() && isWord(&nd->kids.front(), u"select");
        if (isSubquery && inFrom && prev >= 0) {
            const SqlNode *p = items[std::size_t(prev)].node;
            // The subquery must follow FROM, JOIN or a comma directly, so a subquery in an On
            // condition or a Where is not given an alias.
            const bool placed = isWord(p, u"from") || isWord(p, u"join")
                || (!p->group && p->kind == Token::Kind::Comma);
            int next = k + 1;
            while (next < count && removed[std::size_t(next)])
                ++next;
            bool aliased = false;
            if (next < count) {
                const SqlNode *a = items[std::size_t(next)].node;
                // A Plain word, As, or a quoted or bracketed name after the subquery counts as an
                // existing alias.
                aliased = !a->group
                    && ((a->kind == Token::Kind::Word && (a->word == WordClass::Plain || isWord(a, u"as")))
                        || a->kind == Token::Kind::Bracketed || a->kind == Token::Kind::DoubleQuoted
                        || a->kind == Token::Kind::BackQuoted);
            }
            if (placed && !aliased)
                items[std::size_t(k)].suffix += m_rules.derivedTableAlias(++m_derivedTables);
        }
        prev = k;
    }
}

void Translator::markLikeClasses(std::vector<Item> &items, std::vector<bool> &removed)
{
    const int count = int(items.size());
    auto node = [&](int k) { return items[std::size_t(k)].node; };
    for (int k = 0; k + 1 < count; ++k) {
        if (removed[std::size_t(k)] || !passIsKeyword(node(k)) || !isWord(node(k), u"like"))
            continue;
        const SqlNode *pat = node(k + 1);
        // Only a string literal right after Like is rewritten; a pattern built from an expression
        // passes through.
        if (pat->group || pat->kind != Token::Kind::String)
            continue;
        const QString pattern = unquoted(*pat);
        QChar esc;
        const bool hasEscape = k + 3 < count && isWord(node(k + 2), u"escape") && !node(k + 3)->group
            && node(k + 3)->kind == Token::Kind::String;
        if (hasEscape) {
            const QString e = unquoted(*node(k + 3));
            // An Escape text that is not exactly one character is left for the engine.
            if (e.size() != 1)
                continue;  // the engine reports it
            esc = e.front();
        }
        // A character class: [ not escaped, with its ] further on.
        bool hasClass = false;
        for (qsizetype i = 0; i < pattern.size() && !hasClass; ++i) {
            if (hasEscape && pattern[i] == esc) {
                ++i;
                continue;
            }
            // The ']' is searched from two places past '[', so a ']' right after '[' belongs to
            // the class: in "[]a]" the body is "]a". A '[' with no later ']' finds -1, which is no
            // class.
            hasClass = pattern[i] == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 2) > i;
        }
        if (!hasClass)
            continue;  // the engines' LIKE gives Access's answer
        // For 'A[!0-9]%' the result is "^A[^0-9].*$": A goes in literally, the class keeps its
        // range with '!' turned into '^', and % becomes ".*".
        QString re = QStringLiteral("^");
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            const QChar c = pattern[i];
            if (hasEscape && c == esc && i + 1 < pattern.size()) {
                passAppendLiteral(re, pattern[++i]);
            } else if (c == QLatin1Char('%')) {
                re += QStringLiteral(".*");
            } else if (c == QLatin1Char('_')) {
                re += QLatin1Char('.');
            } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 2) > i) {
                const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 2);
                QString body = pattern.mid(i + 1, close - i - 1);
                re += QLatin1Char('[');
                if (body.startsWith(QLatin1Char('!')) || body.startsWith(QLatin1Char('^'))) {
                    re += QLatin1Char('^');
                    body.remove(0, 1);
                }
                for (qsizetype b = 0; b < body.size(); ++b) {
                    // '-' is a range only between two characters; a leading or trailing one is
                    // literal, so "[-a]" gives "[\-a]".
                    const bool range = body[b] == QLatin1Char('-') && b > 0 && b + 1 < body.size();
                    if (range)
                        re += QLatin1Char('-');
                    else
                        passAppendLiteral(re, body[b]);
                }
                re += QLatin1Char(']');
                i = close;
            } else {
                passAppendLiteral(re, c);
            }
        }
        re += QLatin1Char('$');
        // A Not just before Like is folded into the negated operator and removed, so it is not
        // written twice.
        const bool negated = k > 0 && !removed[std::size_t(k - 1)] && isWord(node(k - 1), u"not");
        if (negated)
            removed[std::size_t(k - 1)] = true;
        // Both items are marked replaced so the writer uses these texts as given. The Escape
        // clause is dropped because escaped characters are already literal in the expression.
        items[std::size_t(k)].text = m_rules.regexMatchOperator(negated);
        items[std::size_t(k)].replaced = true;
        items[std::size_t(k + 1)].text = SqlQuote::text(re);
        items[std::size_t(k + 1)].replaced = true;
        if (hasEscape)
            removed[std::size_t(k + 2)] = removed[std::size_t(k + 3)] = true;
    }
}

void Translator::markConditions(std::vector<Item> &items, const std::vector<bool> &removed, bool conditionStart)
{
    const int count = int(items.size());
    auto node = [&](int k) { return items[std::size_t(k)].node; };
    // Finds the next item not removed, or count when there is none.
    auto nextOf = [&](int k) {
        ++k;
        while (k < count && removed[std::size_t(k)])
            ++k;
        return k;
    };
    auto isComparison = [&](int k) {
        return k >= 0 && k < count && !node(k)->group && node(k)->kind == Token::Kind::Operator
            && passIsComparisonOp(text(*node(k)));
    };
    // Whether item k (or the end) closes a condition.
    auto endsCondition = [&](int k) {
        if (k >= count)
            return true;
        const SqlNode *w = node(k);
        if (w->group)
            return false;
        if (w->kind == Token::Kind::Semicolon)
            return true;
        if (!passIsKeyword(w))
            return false;
        for (const char16_t *word : {u"and", u"or", u"then", u"order", u"group", u"having", u"union", u"else", u"end",
                                     u"except", u"intersect", u"where"})
            if (isWord(w, word))
                return true;
        return false;
    };
    // A parenthesised condition: a comparison, Like, In, Is, Between, And, Or or Not at its top level.
    auto holdsCondition = [&](const SqlNode &g) {
        if (g.kids.empty() || isWord(&g.kids.front(), u"select"))
            return false;
        for (const SqlNode &k : g.kids) {
            if (!k.group && k.kind == Token::Kind::Operator && passIsComparisonOp(text(k)))
                return true;
            if (passIsKeyword(&k))
                for (const char16_t *word : {u"like", u"in", u"is", u"between", u"and", u"or", u"not", u"exists"})
                    if (isWord(&k, word))
                        return true;
        }
        return false;
    };

    // `here` says whether the current item stands where a condition is expected; conditionStart
    // lets a run begin in that state.
    bool here = conditionStart;
    bool pendingBetween = false;
    bool selectList = false;  // between SELECT and its FROM / INTO: a condition there is a value
    int prev = -1;
    for (int k = 0; k < count; k = nextOf(k)) {
        if (removed[std::size_t(k)])
            continue;
        Item &it = items[std::size_t(k)];
        const SqlNode *nd = it.node;
        // A name, or a constant (Where True, Where 1), standing alone.
        const bool name = !nd->group
            && ((nd->kind == Token::Kind::Word && nd->word == WordClass::Plain && !isWord(nd, u"null"))
                || nd->kind == Token::Kind::Bracketed || nd->kind == Token::Kind::DoubleQuoted
                || nd->kind == Token::Kind::Number);
        if (here && !it.replaced) {
            if (nd->group) {
                if (endsCondition(nextOf(k)))
                    it.condition = true;
            } else if (name) {
                // Follows a.b.c to its last part so a dotted column is judged by what follows it.
                // The mark still goes on the first item.
                int e = k;  // the last item of a dotted name
                while (true) {
                    const int dot = nextOf(e);
                    const int part = nextOf(dot);
                    if (dot < count && part < count && !node(dot)->group && node(dot)->kind == Token::Kind::Dot
                        && !node(part)->group)
                        e = part;
                    else
                        break;
                }
                const int after = nextOf(e);
                // Only an undotted name followed directly by a group is a call, as in Where
                // IsNull(x). Such a call is not marked as a truth test.
                const bool call = after < count && node(after)->group && e == k;
                if (!call && endsCondition(after))
                    it.truth = true;
            }
        }
        // A parenthesised condition next to a comparison, as in (Amount > 100) = True, is marked
        // to be written as a -1/0 value.
        if (nd->group && !it.replaced && (isComparison(prev) || isComparison(nextOf(k))) && holdsCondition(*nd))
            it.asValue = true;
        // Select (Qty > 5) As Big: Access shows -1 / 0.
        if (nd->group && !it.replaced && selectList && prev >= 0 && holdsCondition(*nd)) {
            const SqlNode *p = node(prev);
            const int after = nextOf(k);
            const bool itemStart = isWord(p, u"select") || isWord(p, u"distinct") || isWord(p, u"all")
                || (!p->group && p->kind == Token::Kind::Comma);
            const bool itemEnd = after >= count || isWord(node(after), u"as") || isWord(node(after), u"from")
                || isWord(node(after), u"into") || (!node(after)->group && node(after)->kind == Token::Kind::Comma);
            if (itemStart && itemEnd)
                it.asValue = true;
        }
        if (passIsKeyword(nd)) {
            if (isWord(nd, u"select"))
                selectList = true;
            else if (isWord(nd, u"from") || isWord(nd, u"into") || isWord(nd, u"where"))
                selectList = false;
        }

        // Whether the next item stands in the place of a condition.
        if (passIsKeyword(nd)) {
            // The And of Between is not a logical And. In "X Between 1 And 5 And Flag", Between
            // clears `here`, the first And keeps it clear and resets the flag, and the second And
            // sets it, so only Flag is marked.
            if (isWord(nd, u"between")) {
                pendingBetween = true;
                here = false;
            } else if (isWord(nd, u"and")) {
                here = !pendingBetween;
                pendingBetween = false;
            } else {
                // Where, Having, On, When, Not and Or each open a condition, so in "Where Not
                // Flag" the Not sets `here` again for Flag.
                here = isWord(nd, u"where") || isWord(nd, u"having") || isWord(nd, u"on") || isWord(nd, u"when")
                    || isWord(nd, u"not") || isWord(nd, u"or");
            }
        } else {
            // Any other item, such as an operator or a name, means the next item is not a
            // condition start.
            here = false;
        }
        prev = k;
    }
}

} // namespace SqlDialect::detail
