/*
 * Turns scanner tokens into a tree of nodes nested by parentheses, then rewrites one statement at
 * a time into the target dialect's SQL. build nests the tokens, attaches the spaces and comments
 * before each node as trivia, classifies words and records the position of each ? marker.
 * statement passes a top-level run of nodes to sequence. sequence first marks nodes to drop and
 * clause text to append after certain nodes, then emits the remaining nodes through expressions in
 * runs cut at each appended clause. build keeps only the first error it meets.
 */
#include "platform/db/SqlDialectDetail.h"

#include <algorithm>
#include <string_view>

namespace SqlDialect::detail {

namespace {

// Words that end an operand of an arithmetic expression (sorted, lower case).
constexpr std::string_view kBoundaryKeywords[] = {
    "add",        "all",       "alter",    "and",        "as",     "asc",       "between", "by",
    "case",       "check",     "collate",  "column",     "constraint", "create", "cross",   "default",
    "delete",     "desc",      "distinct", "distinctrow", "drop",  "else",      "end",     "escape",
    "except",     "exists",    "foreign",  "from",       "full",   "glob",      "group",   "having",
    "if",         "in",        "index",    "inner",      "insert", "intersect", "into",    "is",
    "join",       "key",       "left",     "like",       "limit",  "match",     "natural", "not",
    "offset",     "on",        "or",       "order",      "outer",  "over",      "partition", "percent",
    "pivot",      "primary",   "references", "regexp",   "returning", "right",  "select",  "set",
    "table",      "then",      "top",      "transform",  "union",  "unique",    "update",  "using",
    "values",     "view",      "when",     "where",      "window", "with",
};

} // namespace

// Lowercases ASCII letters into a small stack buffer and binary-searches the keyword table, which
// must stay sorted in byte order for lower_bound. A word of 24 or more characters, or one with any
// non-ASCII character, is Plain at once, since no keyword is that long or contains such
// characters.
WordClass classifyWord(QStringView w)
{
    char buf[24];
    if (w.size() >= qsizetype(sizeof buf))
        return WordClass::Plain;
    for (qsizetype i = 0; i < w.size(); ++i) {
        const char16_t c = w[i].unicode();
        if (c >= 128)
            return WordClass::Plain;
        buf[i] = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    const std::string_view lower(buf, std::size_t(w.size()));
    // lower_bound lands on the first entry not below the word, so a near miss is rejected by the
    // equality check. For ands it lands on as, which differs, so the result is Plain.
    const auto it = std::lower_bound(std::begin(kBoundaryKeywords), std::end(kBoundaryKeywords), lower);
    if (it == std::end(kBoundaryKeywords) || *it != lower)
        return WordClass::Plain;
    // LEFT(...), RIGHT(...) and ASC(...) are functions; LEFT JOIN is a join, ORDER BY x ASC a sort order.
    if (lower == "left" || lower == "right" || lower == "asc")
        return WordClass::KeywordOrFunction;
    return WordClass::Keyword;
}

// stack holds the child lists still being filled: top first, then the kids of each open group, so
// each node goes into the innermost open parenthesis. open points at the group nodes themselves.
// Their parent vector is not appended to again until the group closes, which keeps those pointers
// valid.
std::vector<SqlNode> Translator::build(const std::vector<RawToken> &tokens)
{
    std::vector<SqlNode> top;
    std::vector<std::vector<SqlNode> *> stack{&top};
    std::vector<SqlNode *> open;
    // trivStart and trivEnd span the run of spaces and comments since the last node; -1 means
    // there is none.
    int trivStart = -1, trivEnd = -1;
    // Hands the pending trivia span to a node and resets it. With no trivia, the node gets
    // position 0 and length 0.
    auto takeTrivia = [&](int *pos, int *len) {
        *pos = trivStart < 0 ? 0 : trivStart;
        *len = trivStart < 0 ? 0 : trivEnd - trivStart;
        trivStart = trivEnd = -1;
    };
    for (const RawToken &t : tokens) {
        // Markers are recorded in source order, whatever group they sit in.
        if (t.kind == Token::Kind::Parameter)
            m_paramPositions.push_back(t.pos);
        if (t.kind == Token::Kind::Space || t.kind == Token::Kind::Comment) {
            if (trivStart < 0)
                trivStart = t.pos;
            trivEnd = t.pos + t.len;
            continue;
        }
        // A ')' that closes a group makes no node of its own. Its leading trivia is stored on the
        // group as close trivia, and the group is marked closed. An unmatched ')' is kept as an
        // ordinary node at the current level, so no text is lost, and an error is set.
        if (t.kind == Token::Kind::RParen) {
            if (open.empty()) {
                if (error.isEmpty())
                    error = QStringLiteral("多余的右括号（位置 %1）").arg(t.pos + 1);
                SqlNode n;
                n.kind = t.kind;
                n.pos = t.pos;
                n.len = t.len;
                takeTrivia(&n.triviaPos, &n.triviaLen);
                stack.back()->push_back(std::move(n));
                continue;
            }
            takeTrivia(&open.back()->closeTriviaPos, &open.back()->closeTriviaLen);
            open.back()->closed = true;
            open.pop_back();
            stack.pop_back();
            continue;
        }
        SqlNode n;
        n.kind = t.kind;
        n.pos = t.pos;
        n.len = t.len;
        takeTrivia(&n.triviaPos, &n.triviaLen);
        if (t.kind == Token::Kind::Word)
            n.word = classifyWord(QStringView(m_src).mid(t.pos, t.len));
        // An '(' becomes a group node, and its kids receive the following tokens up to the
        // matching ')'.
        if (t.kind == Token::Kind::LParen) {
            n.group = true;
            n.closed = false;
            stack.back()->push_back(std::move(n));
            SqlNode *g = &stack.back()->back();
            open.push_back(g);
            stack.push_back(&g->kids);
            continue;
        }
        stack.back()->push_back(std::move(n));
    }
    // Groups still open at the end keep closed == false, and the error is set only if none was set
    // before.
    if (!open.empty() && error.isEmpty())
        error = QStringLiteral("括号没有配对：缺少右括号");
    return top;
}

// One statement (a top-level run of nodes without semicolons).
Statement Translator::statement(const std::vector<const SqlNode *> &nodes)
{
    Statement st;
    QString into;
    const QString text = sequence(nodes, true, &into).trimmed();
    const SqlNode *first = nodes.empty() ? nullptr : nodes.front();
    // sequence strips a leading SELECT ... INTO name and reports the name through into. If the
    // rules return a non-empty statement, that replaces the text. Otherwise the plain SELECT is
    // kept and intoTable names the target. Either way the statement counts as not a query.
    if (!into.isEmpty()) {
        const QString viaRules = m_rules.selectInto(into, text);
        if (viaRules.isEmpty()) {
            st.sql = text;
            st.intoTable = into;
        } else {
            st.sql = viaRules;
        }
        st.isQuery = false;
    } else {
        st.sql = text;
        // A statement is a query when its first word is one of these, or when it starts with a
        // parenthesised SELECT such as (SELECT ...) UNION ...
        st.isQuery = first
            && (isWord(first, u"select") || isWord(first, u"with") || isWord(first, u"values")
                || isWord(first, u"pragma") || isWord(first, u"explain")
                || (first->group && !first->kids.empty() && isWord(&first->kids.front(), u"select")));
    }
    return st;
}

bool Translator::isWord(const SqlNode *n, QStringView word) const
{
    // The length first: most words are not the one looked for.
    return n && !n->group && n->kind == Token::Kind::Word && n->len == word.size()
        && text(*n).compare(word, Qt::CaseInsensitive) == 0;
}

// The inside of a quoted or bracketed token, doubled quotes undone.
QString Translator::unquoted(const SqlNode &n) const
{
    const QStringView t = text(n);
    if (t.size() < 2)
        return t.mid(1).toString();
    QString inner = t.mid(1, t.size() - 2).toString();
    // Only the quote kinds undo doubled quotes; a bracketed or other node returns its inside as
    // written.
    if (n.kind == Token::Kind::String || n.kind == Token::Kind::DoubleQuoted || n.kind == Token::Kind::BackQuoted)
        inner.replace(QString(2, t.front()), QString(t.front()));
    return inner;
}

// Translates a run of nodes (a statement or the inside of parentheses).
QString Translator::sequence(const std::vector<const SqlNode *> &nodes, bool statementTop, QString *intoTable,
                             bool conditionStart)
{
    // Each item pairs a node with a suffix, which is text written after that node, and removed
    // marks nodes left out of the output. The marking passes below run in this order, then one
    // emitting pass.
    std::vector<Item> items(nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k)
        items[k].node = nodes[k];
    std::vector<bool> removed(items.size(), false);
    const int count = int(items.size());
    auto node = [&](int k) { return items[std::size_t(k)].node; };

    // DELETE * FROM / DELETE T.* FROM: drop what stands between DELETE and FROM.
    if (count > 0 && isWord(node(0), u"delete")) {
        // Finds the first FROM after DELETE and drops everything strictly between them, so DELETE
        // * FROM T and DELETE T.* FROM T both become DELETE FROM T. Without a FROM, nothing is
        // dropped.
        int f = 1;
        while (f < count && !isWord(node(f), u"from"))
            ++f;
        if (f < count)
            for (int k = 1; k < f; ++k)
                removed[std::size_t(k)] = true;
    }

    // ORDER BY items: Null below every value. Marked before TOP so that LIMIT follows the last item.
    for (int i = 0; i + 1 < count; ++i) {
        if (removed[std::size_t(i)] || !isWord(node(i), u"order") || !isWord(node(i + 1), u"by"))
            continue;
        auto isComma = [&](int k) { return !node(k)->group && node(k)->kind == Token::Kind::Comma; };
        auto endsList = [&](int k) {
            return isWord(node(k), u"limit") || isWord(node(k), u"offset") || isWord(node(k), u"fetch")
                || isWord(node(k), u"for") || isWord(node(k), u"union") || isWord(node(k), u"except")
                || isWord(node(k), u"intersect");
        };
        // The list is split at top-level commas (groups are single nodes, so commas inside
        // parentheses are never seen) and ends at LIMIT, OFFSET, FETCH, FOR or a set operator. For
        // ORDER BY a, b DESC, the null order for ascending goes after a and the one for descending
        // after DESC. An item that already says NULLS is left alone.
        int k = i + 2;
        while (k < count) {
            int e = k;
            bool written = false;  // NULLS FIRST/LAST already there
            while (e < count && !isComma(e) && !endsList(e)) {
                written = written || isWord(node(e), u"nulls");
                ++e;
            }
            if (e > k && !written) {
                const QString nulls = m_rules.nullsOrder(isWord(node(e - 1), u"desc"));
                items[std::size_t(e - 1)].suffix += nulls;
            }
            if (e >= count || !isComma(e))
                break;
            k = e + 1;
        }
        i = k;
    }

    // Before Top: its copy of FROM .. HAVING needs these marks.
    markDerivedTables(items, removed);
    markLikeClasses(items, removed);
    markConditions(items, removed, conditionStart);

    // SELECT [DISTINCT|DISTINCTROW|ALL] [TOP n] ... [INTO t] FROM ...
    for (int i = 0; i < count; ++i) {
        if (removed[std::size_t(i)] || !isWord(node(i), u"select"))
            continue;
        int j = i + 1;
        // fail is called for DISTINCTROW, and the next check then skips the word like DISTINCT, so
        // the rest of the select is still walked.
        if (j < count && isWord(node(j), u"distinctrow")) {
            // Distinct rows of the tables read, not of the columns shown: no engine has it.
            fail(QStringLiteral("不支持 DISTINCTROW（请改用 DISTINCT 或去掉它）"), true);
        }
        if (j < count && (isWord(node(j), u"distinct") || isWord(node(j), u"distinctrow") || isWord(node(j), u"all")))
            ++j;
        // TOP is handled only when a node follows it, and markTop gets the indexes of both SELECT
        // and TOP.
        if (j + 1 < count && isWord(node(j), u"top"))
            markTop(items, removed, i, j);
        // Only the statement's first SELECT looks for INTO, and only when the caller passed a
        // place for the name; a nested or later SELECT keeps its INTO.
        if (statementTop && i == 0 && intoTable) {
            // INTO <name> before FROM.
            for (int k = j; k < count; ++k) {
                if (isWord(node(k), u"from"))
                    break;
                // The name may be qualified, as a.b.c, with each part unquoted by nameText; INTO
                // and all of the name's nodes are then removed. If the name comes out empty, as
                // for INTO followed by a number, nothing is removed.
                if (isWord(node(k), u"into") && k + 1 < count) {
                    int e = k + 1;
                    QString name = nameText(node(e));
                    while (e + 2 < count && !node(e + 1)->group && node(e + 1)->kind == Token::Kind::Dot) {
                        name += QLatin1Char('.') + nameText(node(e + 2));
                        e += 2;
                    }
                    if (!name.isEmpty()) {
                        *intoTable = name;
                        for (int r = k; r <= e; ++r)
                            removed[std::size_t(r)] = true;
                    }
                    break;
                }
            }
        }
    }

    // Expressions are parsed between the places where a clause is appended, so a clause never lands
    // inside a rewritten expression.
    QString out;
    // A kept item enters run with its suffix cleared. When any item carries a suffix, removed or
    // not, the run so far is translated and the suffix is written after it. So for ORDER BY a, b
    // the null order of a lands before the comma, never inside a rewritten expression.
    std::vector<Item> run;
    run.reserve(items.size());
    for (int i = 0; i < count; ++i) {
        if (!removed[std::size_t(i)]) {
            run.push_back(items[std::size_t(i)]);
            run.back().suffix.clear();
        }
        if (!items[std::size_t(i)].suffix.isEmpty()) {
            expressions(run, out);
            run.clear();
            out += items[std::size_t(i)].suffix;
        }
    }
    expressions(run, out);
    return out;
}

// Words come back as written and quoted or bracketed names unquoted. Null, groups and every other
// kind give an empty string, which the INTO code treats as no name.
QString Translator::nameText(const SqlNode *n) const
{
    if (!n || n->group)
        return QString();
    switch (n->kind) {
    case Token::Kind::Word:
        return text(*n).toString();
    case Token::Kind::Bracketed:
    case Token::Kind::DoubleQuoted:
    case Token::Kind::BackQuoted:
        return unquoted(*n);
    default:
        return QString();
    }
}

} // namespace SqlDialect::detail
