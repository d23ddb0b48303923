#include "platform/db/SqlDialectDetail.h"

#include <algorithm>

namespace SqlDialect::detail {

// ---------------------------------------------------------------------------------------------
// Joined UPDATE
// ---------------------------------------------------------------------------------------------
//
// The system writes an UPDATE that takes values from a second table in two forms: Access's
//     UPDATE T1 AS B INNER JOIN T2 AS A ON <on> SET A.x = B.y [WHERE <w>]
//     UPDATE T1 a, T2 b SET a.x = b.y WHERE <w>
// and the server's
//     UPDATE A SET A.x = B.y FROM T2 AS A, T1 AS B WHERE <w>      (A: an alias of the FROM list)
//     UPDATE T1 SET x = b.y FROM T1 a, T2 b WHERE <w>              (T1 listed again under an alias)
// Neither engine reads those (and a table listed again in FROM would be joined with itself), so each
// becomes the one form both take:
//     UPDATE <table> AS <alias> SET x = B.y FROM <the other tables> WHERE <on> AND (<w>)

namespace {

struct UpdTok {
    const Token *t;
    int depth;
};

struct UpdRef {
    QString table;  // as written
    QString alias;  // as written, empty when none
    QString name() const { return alias.isEmpty() ? table : alias; }
};

QString bareName(const Token &t)
{
    return t.kind == Token::Kind::Word ? t.text : t.unquoted();
}

// A name as written, without its [brackets] or quotes.
QString unbracketed(const QString &name)
{
    const std::vector<Token> t = tokenize(name);
    return t.size() == 1 ? bareName(t.front()) : name;
}

bool isNameToken(const Token &t)
{
    return t.kind == Token::Kind::Word || t.kind == Token::Kind::Bracketed || t.kind == Token::Kind::DoubleQuoted
        || t.kind == Token::Kind::BackQuoted;
}

// The source text from token a to token b (inclusive) of the list.
QString spanText(const QString &src, const std::vector<UpdTok> &toks, int a, int b)
{
    if (a > b)
        return QString();
    const int from = toks[std::size_t(a)].t->pos;
    const int to = toks[std::size_t(b)].t->pos + int(toks[std::size_t(b)].t->text.size());
    return src.mid(from, to - from).trimmed();
}

// "T", "T a", "T As a" (a dotted table name stays together). False for anything else.
bool parseRef(const QString &src, const std::vector<UpdTok> &toks, int a, int b, UpdRef *ref)
{
    if (a > b || !isNameToken(*toks[std::size_t(a)].t))
        return false;
    int e = a;
    while (e + 2 <= b && toks[std::size_t(e + 1)].t->kind == Token::Kind::Dot && isNameToken(*toks[std::size_t(e + 2)].t))
        e += 2;
    ref->table = spanText(src, toks, a, e);
    ref->alias.clear();
    int k = e + 1;
    if (k <= b && toks[std::size_t(k)].t->isWord(u"as"))
        ++k;
    if (k == b && isNameToken(*toks[std::size_t(k)].t)) {
        ref->alias = toks[std::size_t(k)].t->text;
        return true;
    }
    return k == b + 1 && k == e + 1;
}

// Splits [a, b] at depth-0 commas.
std::vector<std::pair<int, int>> splitTopCommas(const std::vector<UpdTok> &toks, int a, int b)
{
    std::vector<std::pair<int, int>> parts;
    int start = a;
    for (int i = a; i <= b; ++i) {
        if (toks[std::size_t(i)].depth == 0 && toks[std::size_t(i)].t->kind == Token::Kind::Comma) {
            parts.emplace_back(start, i - 1);
            start = i + 1;
        }
    }
    parts.emplace_back(start, b);
    return parts;
}

// Table references of a FROM-like list: commas and INNER JOIN ... ON ...; the ON conditions are
// collected. False for any other join.
bool parseRefList(const QString &src, const std::vector<UpdTok> &toks, int a, int b, std::vector<UpdRef> *refs,
                  QStringList *conditions)
{
    for (const auto &[pa, pb] : splitTopCommas(toks, a, b)) {
        // ref [INNER JOIN ref ON cond]...
        int i = pa;
        int refStart = pa;
        int onStart = -1;
        auto closeRef = [&](int end) {
            UpdRef r;
            if (!parseRef(src, toks, refStart, end, &r))
                return false;
            refs->push_back(r);
            return true;
        };
        for (; i <= pb; ++i) {
            const UpdTok &u = toks[std::size_t(i)];
            if (u.depth != 0)
                continue;
            if (u.t->isWord(u"inner") && i + 1 <= pb && toks[std::size_t(i + 1)].t->isWord(u"join")) {
                if (onStart >= 0)
                    conditions->append(spanText(src, toks, onStart, i - 1));
                else if (!closeRef(i - 1))
                    return false;
                onStart = -1;
                refStart = i + 2;
                ++i;
            } else if (u.t->isWord(u"join") || u.t->isWord(u"left") || u.t->isWord(u"right") || u.t->isWord(u"outer")
                       || u.t->isWord(u"cross") || u.t->isWord(u"full")) {
                return false;
            } else if (u.t->isWord(u"on") && onStart < 0) {
                if (!closeRef(i - 1))
                    return false;
                onStart = i + 1;
            }
        }
        if (onStart >= 0)
            conditions->append(spanText(src, toks, onStart, pb));
        else if (!closeRef(pb))
            return false;
    }
    return !refs->empty();
}

// One statement; an empty text when it is not a joined UPDATE (it then stays as written).
QString rewriteJoinedUpdate(const QString &src, const std::vector<UpdTok> &toks)
{
    const int n = int(toks.size());
    if (n < 4 || !toks[0].t->isWord(u"update"))
        return QString();
    int set = -1, from = -1, where = -1;
    for (int i = 1; i < n; ++i) {
        if (toks[std::size_t(i)].depth != 0)
            continue;
        const Token &t = *toks[std::size_t(i)].t;
        if (set < 0 && t.isWord(u"set"))
            set = i;
        else if (set >= 0 && from < 0 && where < 0 && t.isWord(u"from"))
            from = i;
        else if (set >= 0 && where < 0 && t.isWord(u"where"))
            where = i;
    }
    if (set < 2)
        return QString();
    const int setEnd = (from >= 0 ? from : where >= 0 ? where : n) - 1;
    const int fromEnd = (where >= 0 ? where : n) - 1;

    std::vector<UpdRef> refs;
    QStringList conditions;
    UpdRef target;
    if (from < 0) {
        // Access: the tables stand between UPDATE and SET.
        bool joined = false;
        for (int i = 1; i < set; ++i)
            joined = joined
                || (toks[std::size_t(i)].depth == 0
                    && (toks[std::size_t(i)].t->kind == Token::Kind::Comma || toks[std::size_t(i)].t->isWord(u"join")));
        if (!joined || !parseRefList(src, toks, 1, set - 1, &refs, &conditions) || refs.size() < 2)
            return QString();
        // The updated table is the one whose name qualifies the first assignment (else the first).
        int chosen = 0;
        if (set + 2 <= setEnd && toks[std::size_t(set + 2)].t->kind == Token::Kind::Dot) {
            const QString q = bareName(*toks[std::size_t(set + 1)].t);
            for (std::size_t r = 0; r < refs.size(); ++r)
                if (unbracketed(refs[r].name()).compare(q, Qt::CaseInsensitive) == 0)
                    chosen = int(r);
        }
        target = refs[std::size_t(chosen)];
        refs.erase(refs.begin() + chosen);
    } else {
        // Server: UPDATE <name> ... FROM <tables>, <name> being a table or an alias of that list.
        UpdRef named;
        if (!parseRef(src, toks, 1, set - 1, &named) || !named.alias.isEmpty())
            return QString();
        if (!parseRefList(src, toks, from + 1, fromEnd, &refs, &conditions))
            return QString();
        int chosen = -1;
        for (std::size_t r = 0; r < refs.size() && chosen < 0; ++r)
            if (unbracketed(refs[r].name()).compare(unbracketed(named.table), Qt::CaseInsensitive) == 0)
                chosen = int(r);
        for (std::size_t r = 0; r < refs.size() && chosen < 0; ++r)
            if (unbracketed(refs[r].table).compare(unbracketed(named.table), Qt::CaseInsensitive) == 0)
                chosen = int(r);
        if (chosen >= 0) {
            target = refs[std::size_t(chosen)];
            refs.erase(refs.begin() + chosen);
        } else {
            target = named;
        }
    }

    // Assignments without the qualifier of their column.
    QStringList assignments;
    for (const auto &[a, b] : splitTopCommas(toks, set + 1, setEnd)) {
        int k = a;
        if (k + 2 <= b && isNameToken(*toks[std::size_t(k)].t) && toks[std::size_t(k + 1)].t->kind == Token::Kind::Dot)
            k += 2;
        assignments << spanText(src, toks, k, b);
    }
    if (where >= 0)
        conditions << spanText(src, toks, where + 1, n - 1);

    QString out = QStringLiteral("UPDATE ") + target.table;
    if (!target.alias.isEmpty())
        out += QStringLiteral(" AS ") + target.alias;
    out += QStringLiteral(" SET ") + assignments.join(QStringLiteral(", "));
    if (!refs.empty()) {
        QStringList names;
        for (const UpdRef &r : refs)
            names << (r.alias.isEmpty() ? r.table : r.table + QStringLiteral(" AS ") + r.alias);
        out += QStringLiteral(" FROM ") + names.join(QStringLiteral(", "));
    }
    if (!conditions.isEmpty()) {
        if (conditions.size() == 1)
            out += QStringLiteral(" WHERE ") + conditions.front();
        else
            out += QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')');
    }
    return out;
}


} // namespace

QString rewriteJoinedUpdates(const QString &sql)
{
    // Most texts are no joined UPDATE: a look at the words first.
    if (!beginsWithAny(sql, {u"update"}))
        return sql;
    const int u = sql.indexOf(QLatin1String("update"), 0, Qt::CaseInsensitive);
    if (u < 0)
        return sql;
    const int set = sql.indexOf(QLatin1String("set"), u, Qt::CaseInsensitive);
    if (!sql.contains(QLatin1String("join"), Qt::CaseInsensitive) && !sql.contains(QLatin1String("from"), Qt::CaseInsensitive)
        && !(set > u && QStringView(sql).mid(u, set - u).contains(QLatin1Char(','))))
        return sql;
    const std::vector<Token> all = tokenize(sql);
    QString out;
    bool changed = false;
    int copied = 0;  // source offset copied so far
    std::vector<UpdTok> stmt;
    int depth = 0;
    auto flush = [&] {
        if (!stmt.empty()) {
            const QString rewritten = rewriteJoinedUpdate(sql, stmt);
            if (!rewritten.isEmpty()) {
                const int from = stmt.front().t->pos;
                const int to = stmt.back().t->pos + int(stmt.back().t->text.size());
                out += sql.mid(copied, from - copied) + rewritten;
                copied = to;
                changed = true;
            }
        }
        stmt.clear();
    };
    for (const Token &t : all) {
        if (t.kind == Token::Kind::Space || t.kind == Token::Kind::Comment)
            continue;
        if (t.kind == Token::Kind::Semicolon && depth == 0) {
            flush();
            continue;
        }
        if (t.kind == Token::Kind::RParen)
            depth = std::max(0, depth - 1);
        stmt.push_back({&t, depth});
        if (t.kind == Token::Kind::LParen)
            ++depth;
    }
    flush();
    if (!changed)
        return sql;
    return out + sql.mid(copied);
}

} // namespace SqlDialect::detail
