#include "platform/db/SqlDialect.h"

#include "platform/db/ValueText.h"

#include <QHash>
#include <QSet>

#include <optional>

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
        if (text.size() < 2)
            return text.mid(1);
        const QChar q = text.front();
        QString inner = text.mid(1, text.size() - 2);
        inner.replace(QString(2, q), QString(q));
        return inner;
    }
    case Kind::Bracketed:
    case Kind::DateLiteral:
        return text.size() >= 2 ? text.mid(1, text.size() - 2) : text.mid(1);
    default:
        return text;
    }
}

bool Token::isWord(QStringView keyword) const
{
    return kind == Kind::Word && QStringView(text).compare(keyword, Qt::CaseInsensitive) == 0;
}

namespace {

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
    return c.unicode() >= '0' && c.unicode() <= '9';
}

} // namespace

std::vector<Token> tokenize(const QString &sql, QString *error)
{
    std::vector<Token> out;
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](Token::Kind kind, int start, int end) {
        Token t;
        t.kind = kind;
        t.text = sql.mid(start, end - start);
        t.pos = start;
        out.push_back(std::move(t));
    };
    auto fail = [&](const QString &what, int at) {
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
            if (!closed)
                fail(c == QLatin1Char('\'') ? QStringLiteral("字符串没有结束的单引号") : QStringLiteral("名称没有结束的引号"), start);
            push(c == QLatin1Char('\'') ? Token::Kind::String
                 : c == QLatin1Char('"') ? Token::Kind::DoubleQuoted
                                         : Token::Kind::BackQuoted,
                 start, i);
        } else if (c == QLatin1Char('[')) {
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
            while (end < n && end - i <= 40 && sql[end] != QLatin1Char('#') && sql[end] != QLatin1Char('\n'))
                ++end;
            if (end < n && sql[end] == QLatin1Char('#') && end > i + 1) {
                i = end + 1;
                push(Token::Kind::DateLiteral, start, i);
            } else {
                ++i;
                push(Token::Kind::Other, start, i);
            }
        } else if (tokDigit(c) || (c == QLatin1Char('.') && i + 1 < n && tokDigit(sql[i + 1]))) {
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

// ---------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------

DialectRules::~DialectRules() = default;

QString DialectRules::dateLiteral(const QDateTime &value, bool hasTime) const
{
    if (value.date() == QDate(1899, 12, 30) && hasTime)
        return QLatin1Char('\'') + value.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    return QLatin1Char('\'')
        + value.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char('\'');
}

QString DialectRules::booleanLiteral(bool value) const
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString DialectRules::bracketedName(const QString &name) const
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString DialectRules::doubleQuoted(const QString &text) const
{
    QString inner = text;
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString DialectRules::parameter(int, const QString &written) const
{
    return written;
}

QString DialectRules::modulo(const QString &left, const QString &right) const
{
    return QLatin1Char('(') + left + QStringLiteral(" % ") + right + QLatin1Char(')');
}

QString DialectRules::intDivide(const QString &left, const QString &right) const
{
    return QStringLiteral("CAST((") + left + QStringLiteral(") / (") + right + QStringLiteral(") AS INTEGER)");
}

QString DialectRules::functionCall(const QString &, const QStringList &) const
{
    return QString();
}

QString DialectRules::limitClause(const QString &count) const
{
    return QStringLiteral(" LIMIT ") + count;
}

QString DialectRules::selectInto(const QString &, const QString &) const
{
    return QString();
}

namespace {

// Access functions that SQLite gets as functions of the layer (registered under lw_<name>).
// Arity -1: any number of arguments.
struct AccessFunction {
    const char *name;
    int minArgs;
    int maxArgs;
};

constexpr AccessFunction kAccessFunctions[] = {
    {"year", 1, 1},      {"month", 1, 1},     {"day", 1, 1},        {"hour", 1, 1},       {"minute", 1, 1},
    {"second", 1, 1},    {"date", 0, 0},      {"now", 0, 0},        {"time", 0, 0},       {"datediff", 3, 5},
    {"dateadd", 3, 3},   {"datepart", 2, 4},  {"dateserial", 3, 3}, {"datevalue", 1, 1},  {"weekday", 1, 2},
    {"format", 1, 2},    {"val", 1, 1},       {"cstr", 1, 1},       {"str", 1, 1},        {"chr", 1, 1},
    {"chrw", 1, 1},      {"asc", 1, 1},       {"ascw", 1, 1},       {"len", 1, 1},        {"left", 2, 2},
    {"right", 2, 2},     {"mid", 2, 3},       {"substring", 3, 3},  {"instr", 2, 4},      {"charindex", 2, 3},
    {"trim", 1, 1},      {"ltrim", 1, 1},     {"rtrim", 1, 1},      {"ucase", 1, 1},      {"lcase", 1, 1},
    {"nz", 1, 2},        {"isnull", 1, 1},    {"int", 1, 1},        {"fix", 1, 1},        {"round", 1, 2},
    {"cint", 1, 1},      {"clng", 1, 1},      {"cdbl", 1, 1},       {"csng", 1, 1},       {"ccur", 1, 1},
    {"cdate", 1, 1},     {"cbool", 1, 1},     {"space", 1, 1},      {"sgn", 1, 1},        {"sqr", 1, 1},
    {"isnumeric", 1, 1}, {"isdate", 1, 1},    {"convert", 2, 3},    {"first", 1, 1},      {"last", 1, 1},
};

const AccessFunction *findAccessFunction(const QString &lowerName, int argc)
{
    for (const auto &f : kAccessFunctions)
        if (lowerName == QLatin1String(f.name) && argc >= f.minArgs && argc <= f.maxArgs)
            return &f;
    return nullptr;
}

bool isNumericLiteralText(const QString &s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

class SqliteRules : public DialectRules {
public:
    Target target() const override { return Target::Sqlite; }

    QString concat(const QStringList &operands) const override
    {
        return QStringLiteral("lw_concat(") + operands.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QString arithmetic(QChar op, const QString &left, const QString &right) const override
    {
        if (isNumericLiteralText(left) && isNumericLiteralText(right))
            return left + QLatin1Char(' ') + op + QLatin1Char(' ') + right;
        return (op == QLatin1Char('+') ? QStringLiteral("lw_add(") : QStringLiteral("lw_sub(")) + left
            + QStringLiteral(", ") + right + QLatin1Char(')');
    }

    QString functionCall(const QString &name, const QStringList &args) const override
    {
        const QString lower = name.toLower();
        if (lower == QLatin1String("iif") && args.size() == 3)
            return QStringLiteral("(CASE WHEN ") + args[0] + QStringLiteral(" THEN ") + args[1]
                + QStringLiteral(" ELSE ") + args[2] + QStringLiteral(" END)");
        if (lower == QLatin1String("isnull") && args.size() == 2)
            return QStringLiteral("coalesce(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (lower == QLatin1String("nz"))
            return QStringLiteral("coalesce(") + args[0] + QStringLiteral(", ")
                + (args.size() > 1 ? args[1] : QStringLiteral("''")) + QLatin1Char(')');
        if (findAccessFunction(lower, int(args.size())))
            return QStringLiteral("lw_") + lower + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        return QString();
    }
};

class AccessRules : public DialectRules {
public:
    Target target() const override { return Target::Access; }
    QString dateLiteral(const QDateTime &value, bool hasTime) const override
    {
        return QLatin1Char('#')
            + value.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
            + QLatin1Char('#');
    }
    QString booleanLiteral(bool value) const override { return value ? QStringLiteral("True") : QStringLiteral("False"); }
    QString concat(const QStringList &operands) const override { return operands.join(QStringLiteral(" & ")); }
    QString arithmetic(QChar op, const QString &left, const QString &right) const override
    {
        return left + QLatin1Char(' ') + op + QLatin1Char(' ') + right;
    }
    QString modulo(const QString &left, const QString &right) const override
    {
        return left + QStringLiteral(" Mod ") + right;
    }
    QString intDivide(const QString &left, const QString &right) const override
    {
        return left + QStringLiteral(" \\ ") + right;
    }
    QString limitClause(const QString &) const override { return QString(); }
};

} // namespace

const DialectRules &sqliteRules()
{
    static const SqliteRules rules;
    return rules;
}

const DialectRules &accessRules()
{
    static const AccessRules rules;
    return rules;
}

// ---------------------------------------------------------------------------------------------
// Translation
// ---------------------------------------------------------------------------------------------

namespace {

struct SqlNode {
    Token tok;                 // the token; for a group the '('
    QString trivia;            // blanks and comments before it
    bool group = false;
    std::vector<SqlNode> kids; // inside the parentheses
    QString closeTrivia;       // blanks before ')'
    bool closed = true;
};

// Words that end an operand of an arithmetic expression.
const QSet<QString> &boundaryKeywords()
{
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char *w : {"select", "from", "where", "and", "or", "not", "as", "on", "join", "inner", "left",
                              "right", "outer", "full", "cross", "natural", "group", "order", "by", "having",
                              "union", "all", "distinct", "distinctrow", "top", "into", "values", "set", "update",
                              "delete", "insert", "case", "when", "then", "else", "end", "is", "in", "like",
                              "between", "exists", "asc", "desc", "limit", "offset", "create", "table", "view",
                              "drop", "alter", "add", "column", "primary", "key", "default", "constraint",
                              "references", "index", "unique", "escape", "collate", "with", "percent",
                              "transform", "pivot", "using", "check", "foreign", "if", "glob", "regexp",
                              "match", "over", "partition", "window", "returning", "except", "intersect"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

bool isBoundaryWord(const Token &t)
{
    return t.kind == Token::Kind::Word && boundaryKeywords().contains(t.text.toLower());
}

// Keywords that may stand before a parenthesis as a function: LEFT(...), RIGHT(...).
bool keywordCanBeFunction(const QString &lower)
{
    return lower == QLatin1String("left") || lower == QLatin1String("right");
}

struct Item {
    const SqlNode *node = nullptr;
    QString text;       // replacement text of the token (empty: translate the node)
    bool replaced = false;
    QString suffix;     // a clause to write after the item (a LIMIT at the end of a SELECT)
};

// T-SQL date parts and Access interval codes.
QString accessInterval(const QString &word)
{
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
    return map.value(word.toLower());
}

class Translator {
public:
    Translator(const DialectRules &rules) : m_rules(rules) {}

    QString error;

    std::vector<SqlNode> build(const std::vector<Token> &tokens)
    {
        std::vector<SqlNode> top;
        std::vector<std::vector<SqlNode> *> stack{&top};
        std::vector<SqlNode *> open;
        QString trivia;
        for (const Token &t : tokens) {
            if (t.kind == Token::Kind::Space || t.kind == Token::Kind::Comment) {
                trivia += t.text;
                continue;
            }
            if (t.kind == Token::Kind::RParen) {
                if (open.empty()) {
                    if (error.isEmpty())
                        error = QStringLiteral("多余的右括号（位置 %1）").arg(t.pos + 1);
                    SqlNode n;
                    n.tok = t;
                    n.trivia = trivia;
                    trivia.clear();
                    stack.back()->push_back(std::move(n));
                    continue;
                }
                open.back()->closeTrivia = trivia;
                open.back()->closed = true;
                trivia.clear();
                open.pop_back();
                stack.pop_back();
                continue;
            }
            SqlNode n;
            n.tok = t;
            n.trivia = trivia;
            trivia.clear();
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
        if (!open.empty() && error.isEmpty())
            error = QStringLiteral("括号没有配对：缺少右括号");
        m_tailTrivia = trivia;
        return top;
    }

    // One statement (a top-level run of nodes without semicolons).
    Statement statement(const std::vector<const SqlNode *> &nodes)
    {
        Statement st;
        QString into;
        QString text = sequence(nodes, true, &into);
        // Leading trivia of the statement is not kept.
        text = text.trimmed();
        const SqlNode *first = nodes.empty() ? nullptr : nodes.front();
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
            st.isQuery = first
                && (first->tok.isWord(u"select") || first->tok.isWord(u"with") || first->tok.isWord(u"values")
                    || first->tok.isWord(u"pragma") || first->tok.isWord(u"explain")
                    || (first->group && !first->kids.empty() && first->kids.front().tok.isWord(u"select")));
        }
        return st;
    }

private:
    const DialectRules &m_rules;
    QString m_tailTrivia;
    int m_paramIndex = 0;

    struct Out {
        QString lead;   // trivia before the expression
        QString body;
        bool numeric = false;
    };

    static bool significantIs(const SqlNode *n, QStringView word) { return n && !n->group && n->tok.isWord(word); }

    // Translates a run of nodes (a statement or the inside of parentheses).
    QString sequence(const std::vector<const SqlNode *> &nodes, bool statementTop, QString *intoTable)
    {
        std::vector<Item> items;
        items.reserve(nodes.size());
        for (const SqlNode *n : nodes) {
            Item it;
            it.node = n;
            items.push_back(it);
        }
        std::vector<bool> removed(items.size(), false);
        const int count = int(items.size());

        // DELETE * FROM / DELETE T.* FROM: drop what stands between DELETE and FROM.
        if (count > 0 && significantIs(items[0].node, u"delete")) {
            int f = 1;
            while (f < count && !significantIs(items[std::size_t(f)].node, u"from"))
                ++f;
            if (f < count)
                for (int k = 1; k < f; ++k)
                    removed[std::size_t(k)] = true;
        }

        // SELECT [DISTINCT|DISTINCTROW|ALL] [TOP n] ... [INTO t] FROM ...
        for (int i = 0; i < count; ++i) {
            if (removed[std::size_t(i)] || !significantIs(items[std::size_t(i)].node, u"select"))
                continue;
            int j = i + 1;
            if (j < count && significantIs(items[std::size_t(j)].node, u"distinctrow")) {
                items[std::size_t(j)].text = QStringLiteral("DISTINCT");
                items[std::size_t(j)].replaced = true;
            }
            if (j < count && (significantIs(items[std::size_t(j)].node, u"distinct")
                              || significantIs(items[std::size_t(j)].node, u"distinctrow")
                              || significantIs(items[std::size_t(j)].node, u"all")))
                ++j;
            if (j + 1 < count && significantIs(items[std::size_t(j)].node, u"top")) {
                const SqlNode *num = items[std::size_t(j + 1)].node;
                QString n;
                if (!num->group && num->tok.kind == Token::Kind::Number)
                    n = num->tok.text;
                else if (num->group && num->kids.size() == 1 && num->kids[0].tok.kind == Token::Kind::Number)
                    n = num->kids[0].tok.text;
                const bool percent = j + 2 < count && significantIs(items[std::size_t(j + 2)].node, u"percent");
                const QString clause = n.isEmpty() || percent ? QString() : m_rules.limitClause(n);
                if (!clause.isEmpty()) {
                    removed[std::size_t(j)] = removed[std::size_t(j + 1)] = true;
                    // The end of this SELECT: the next UNION/EXCEPT/INTERSECT of this level, or the end.
                    int end = j + 2;
                    while (end < count && !significantIs(items[std::size_t(end)].node, u"union")
                           && !significantIs(items[std::size_t(end)].node, u"except")
                           && !significantIs(items[std::size_t(end)].node, u"intersect"))
                        ++end;
                    int last = end - 1;
                    while (last > i && removed[std::size_t(last)])
                        --last;
                    items[std::size_t(last)].suffix += clause;
                }
            }
            if (statementTop && i == 0 && intoTable) {
                // INTO <name> before FROM.
                for (int k = j; k < count; ++k) {
                    if (significantIs(items[std::size_t(k)].node, u"from"))
                        break;
                    if (significantIs(items[std::size_t(k)].node, u"into") && k + 1 < count) {
                        int e = k + 1;
                        QString name = nameText(items[std::size_t(e)].node);
                        while (e + 2 < count && !items[std::size_t(e + 1)].node->group
                               && items[std::size_t(e + 1)].node->tok.kind == Token::Kind::Dot) {
                            name += QLatin1Char('.') + nameText(items[std::size_t(e + 2)].node);
                            e += 2;
                        }
                        if (!name.isEmpty()) {
                            *intoTable = name;
                            for (int r = k; r <= e; ++r)
                                removed[std::size_t(r)] = true;
                            // Keep the blank before FROM.
                        }
                        break;
                    }
                }
            }
        }

        // Expressions are parsed between the places where a clause is appended, so a clause never lands
        // inside a rewritten expression.
        QString out;
        std::vector<Item> run;
        for (int i = 0; i < count; ++i) {
            if (!removed[std::size_t(i)]) {
                Item it = items[std::size_t(i)];
                it.suffix.clear();
                run.push_back(it);
            }
            if (!items[std::size_t(i)].suffix.isEmpty()) {
                out += expressions(run);
                run.clear();
                out += items[std::size_t(i)].suffix;
            }
        }
        out += expressions(run);
        return out;
    }

    static QString nameText(const SqlNode *n)
    {
        if (!n || n->group)
            return QString();
        switch (n->tok.kind) {
        case Token::Kind::Word:
            return n->tok.text;
        case Token::Kind::Bracketed:
        case Token::Kind::DoubleQuoted:
        case Token::Kind::BackQuoted:
            return n->tok.unquoted();
        default:
            return QString();
        }
    }

    // --- expressions over a run of items ---
    const std::vector<Item> *m_items = nullptr;

    bool isOp(int i, QStringView op) const
    {
        const Item &it = (*m_items)[std::size_t(i)];
        return !it.node->group && it.node->tok.kind == Token::Kind::Operator && it.node->tok.text == op;
    }

    QString expressions(const std::vector<Item> &items)
    {
        const std::vector<Item> *saved = m_items;
        m_items = &items;
        QString out;
        int i = 0;
        const int n = int(items.size());
        while (i < n) {
            const int start = i;
            if (auto e = parseConcat(i, n)) {
                out += e->lead + e->body;
            } else {
                i = start;
            }
            if (i == start) {
                out += raw(items[std::size_t(i)]);
                ++i;
            }
        }
        m_items = saved;
        return out;
    }

    // The item as written (boundaries, keywords, operators that are not rewritten).
    QString raw(const Item &it)
    {
        const SqlNode *n = it.node;
        if (it.replaced)
            return n->trivia + it.text;
        if (n->group)
            return n->trivia + groupText(*n);
        return n->trivia + leafText(n->tok);
    }

    QString groupText(const SqlNode &g)
    {
        std::vector<const SqlNode *> kids;
        kids.reserve(g.kids.size());
        for (const SqlNode &k : g.kids)
            kids.push_back(&k);
        QString inner = sequence(kids, false, nullptr);
        return QStringLiteral("(") + inner + g.closeTrivia + (g.closed ? QStringLiteral(")") : QString());
    }

    QString leafText(const Token &t)
    {
        switch (t.kind) {
        case Token::Kind::DateLiteral: {
            QDateTime dt;
            bool hasTime = false;
            if (parseDateLiteral(t.unquoted(), &dt, &hasTime))
                return m_rules.dateLiteral(dt, hasTime);
            QString inner = t.unquoted();
            inner.replace(QLatin1String("'"), QLatin1String("''"));
            return QLatin1Char('\'') + inner + QLatin1Char('\'');
        }
        case Token::Kind::Bracketed:
            return m_rules.bracketedName(t.unquoted());
        case Token::Kind::DoubleQuoted:
            return m_rules.doubleQuoted(t.unquoted());
        case Token::Kind::Parameter:
            return m_rules.parameter(m_paramIndex++, t.text);
        case Token::Kind::Word:
            if (t.isWord(u"true"))
                return m_rules.booleanLiteral(true);
            if (t.isWord(u"false"))
                return m_rules.booleanLiteral(false);
            return t.text;
        default:
            return t.text;
        }
    }

    bool isBoundary(int i) const
    {
        const Item &it = (*m_items)[std::size_t(i)];
        const SqlNode *n = it.node;
        if (n->group)
            return false;
        switch (n->tok.kind) {
        case Token::Kind::Comma:
        case Token::Kind::Semicolon:
        case Token::Kind::Other:
        case Token::Kind::RParen:
            return true;
        case Token::Kind::Operator: {
            static const QSet<QString> cmp = {QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"),
                                              QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                              QStringLiteral("!="), QStringLiteral("=="), QStringLiteral("!"),
                                              QStringLiteral("~"), QStringLiteral("|")};
            return cmp.contains(n->tok.text);
        }
        case Token::Kind::Word:
            return isBoundaryWord(n->tok) && !isFunctionCallAt(i);
        default:
            return false;
        }
    }

    bool isFunctionCallAt(int i) const
    {
        const int n = int(m_items->size());
        const SqlNode *w = (*m_items)[std::size_t(i)].node;
        if (w->group || w->tok.kind != Token::Kind::Word || i + 1 >= n)
            return false;
        const SqlNode *next = (*m_items)[std::size_t(i + 1)].node;
        if (!next->group)
            return false;
        const QString lower = w->tok.text.toLower();
        if (boundaryKeywords().contains(lower) && !keywordCanBeFunction(lower))
            return false;
        // "Left (Select ...)" is a join, not a call.
        if (keywordCanBeFunction(lower) && !next->kids.empty() && next->kids.front().tok.isWord(u"select"))
            return false;
        return true;
    }

    std::optional<Out> parseConcat(int &i, int n)
    {
        auto first = parseAdditive(i, n);
        if (!first)
            return std::nullopt;
        if (i >= n || !(isOp(i, u"&")))
            return first;
        QStringList operands{first->body};
        Out out;
        out.lead = first->lead;
        while (i < n && isOp(i, u"&")) {
            const int save = i;
            ++i;
            auto next = parseAdditive(i, n);
            if (!next) {
                i = save;
                break;
            }
            operands << next->body;
        }
        out.body = m_rules.concat(operands);
        return out;
    }

    std::optional<Out> parseAdditive(int &i, int n)
    {
        auto left = parseMultiplicative(i, n);
        if (!left)
            return std::nullopt;
        while (i < n && (isOp(i, u"+") || isOp(i, u"-") || isOp(i, u"||"))) {
            const int save = i;
            const Item &opItem = (*m_items)[std::size_t(i)];
            const QString op = opItem.node->tok.text;
            ++i;
            auto right = parseMultiplicative(i, n);
            if (!right) {
                i = save;
                break;
            }
            Out o;
            o.lead = left->lead;
            if (op == QLatin1String("||"))
                o.body = left->body + opItem.node->trivia + op + right->lead + right->body;
            else
                o.body = m_rules.arithmetic(op[0], left->body, right->body);
            left = o;
        }
        return left;
    }

    std::optional<Out> parseMultiplicative(int &i, int n)
    {
        auto left = parseUnary(i, n);
        if (!left)
            return std::nullopt;
        while (i < n) {
            const Item &opItem = (*m_items)[std::size_t(i)];
            const bool isMod = !opItem.node->group && opItem.node->tok.isWord(u"mod");
            const bool plain = isOp(i, u"*") || isOp(i, u"/") || isOp(i, u"%");
            const bool idiv = isOp(i, u"\\");
            if (!isMod && !plain && !idiv)
                break;
            const int save = i;
            ++i;
            auto right = parseUnary(i, n);
            if (!right) {
                i = save;
                break;
            }
            Out o;
            o.lead = left->lead;
            if (isMod || opItem.node->tok.text == QLatin1String("%"))
                o.body = m_rules.modulo(left->body, right->body);
            else if (idiv)
                o.body = m_rules.intDivide(left->body, right->body);
            else
                o.body = left->body + opItem.node->trivia + opItem.node->tok.text + right->lead + right->body;
            left = o;
        }
        return left;
    }

    std::optional<Out> parseUnary(int &i, int n)
    {
        if (i < n && (isOp(i, u"-") || isOp(i, u"+"))) {
            const Item &opItem = (*m_items)[std::size_t(i)];
            const int save = i;
            ++i;
            auto operand = parseUnary(i, n);
            if (!operand) {
                i = save;
                return std::nullopt;
            }
            Out o;
            o.lead = opItem.node->trivia;
            o.body = opItem.node->tok.text + operand->lead + operand->body;
            o.numeric = operand->numeric;
            return o;
        }
        return parsePrimary(i, n);
    }

    std::optional<Out> parsePrimary(int &i, int n)
    {
        if (i >= n || isBoundary(i))
            return std::nullopt;
        const Item &it = (*m_items)[std::size_t(i)];
        const SqlNode *node = it.node;
        Out o;
        o.lead = node->trivia;
        if (it.replaced) {
            o.body = it.text;
            ++i;
            return o;
        }
        if (node->group) {
            o.body = groupText(*node);
            ++i;
            return o;
        }
        const Token &t = node->tok;
        switch (t.kind) {
        case Token::Kind::Word:
            if (isFunctionCallAt(i)) {
                const Item &argsItem = (*m_items)[std::size_t(i + 1)];
                o.body = functionText(t.text, *argsItem.node);
                i += 2;
                return o;
            }
            o.body = leafText(t);
            ++i;
            dottedTail(i, n, &o.body);
            return o;
        case Token::Kind::Bracketed:
        case Token::Kind::DoubleQuoted:
        case Token::Kind::BackQuoted:
            o.body = leafText(t);
            ++i;
            dottedTail(i, n, &o.body);
            return o;
        case Token::Kind::Number:
            o.body = t.text;
            o.numeric = true;
            ++i;
            return o;
        case Token::Kind::String:
        case Token::Kind::DateLiteral:
        case Token::Kind::Parameter:
            o.body = leafText(t);
            ++i;
            return o;
        case Token::Kind::Operator:
            // "*" standing alone (Select *, Count(*)) is not an operator.
            if (t.text == QLatin1String("*") && (i + 1 >= n || isBoundary(i + 1))) {
                o.body = t.text;
                ++i;
                return o;
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    // .name / .[name] / .* after a name.
    void dottedTail(int &i, int n, QString *body)
    {
        while (i + 1 < n) {
            const SqlNode *dot = (*m_items)[std::size_t(i)].node;
            if (dot->group || dot->tok.kind != Token::Kind::Dot)
                return;
            const Item &nextItem = (*m_items)[std::size_t(i + 1)];
            const SqlNode *next = nextItem.node;
            if (next->group)
                return;
            if (next->tok.kind == Token::Kind::Word || next->tok.kind == Token::Kind::Bracketed
                || next->tok.kind == Token::Kind::DoubleQuoted || next->tok.kind == Token::Kind::BackQuoted) {
                // A name after a dot is never True/False.
                const QString part = next->tok.kind == Token::Kind::Word ? next->tok.text : leafText(next->tok);
                *body += QLatin1Char('.') + part;
                i += 2;
                continue;
            }
            if (next->tok.kind == Token::Kind::Operator && next->tok.text == QLatin1String("*")) {
                *body += QStringLiteral(".*");
                i += 2;
                return;
            }
            return;
        }
    }

    // Splits a group's nodes at top-level commas.
    static std::vector<std::vector<const SqlNode *>> splitArgs(const SqlNode &g)
    {
        std::vector<std::vector<const SqlNode *>> args;
        if (g.kids.empty())
            return args;
        args.emplace_back();
        for (const SqlNode &k : g.kids) {
            if (!k.group && k.tok.kind == Token::Kind::Comma) {
                args.emplace_back();
                continue;
            }
            args.back().push_back(&k);
        }
        return args;
    }

    static QString rawNodes(const std::vector<const SqlNode *> &nodes)
    {
        QString s;
        for (const SqlNode *k : nodes) {
            s += k->trivia;
            if (k->group) {
                s += QLatin1Char('(');
                std::vector<const SqlNode *> inner;
                for (const SqlNode &c : k->kids)
                    inner.push_back(&c);
                s += rawNodes(inner) + k->closeTrivia + QLatin1Char(')');
            } else {
                s += k->tok.text;
            }
        }
        return s;
    }

    QString functionText(const QString &written, const SqlNode &group)
    {
        QString name = written;
        if (name.endsWith(QLatin1Char('$')))
            name.chop(1);
        const QString lower = name.toLower();
        const auto argNodes = splitArgs(group);
        QStringList args;
        // T-SQL forms normalised to the Access ones.
        auto call = [&](const QString &callName, const QStringList &callArgs) {
            const QString text = m_rules.functionCall(callName, callArgs);
            return text.isNull() ? callName + QLatin1Char('(') + callArgs.join(QStringLiteral(", ")) + QLatin1Char(')') : text;
        };
        if (lower == QLatin1String("getdate") && argNodes.empty())
            return call(QStringLiteral("Now"), {});
        int firstTranslated = 0;
        if (lower == QLatin1String("convert") && argNodes.size() >= 2) {
            QString typeName = rawNodes(argNodes[0]).trimmed();
            typeName.replace(QLatin1String("'"), QLatin1String("''"));
            args << QLatin1Char('\'') + typeName + QLatin1Char('\'');
            firstTranslated = 1;
        } else if ((lower == QLatin1String("datediff") || lower == QLatin1String("dateadd")
                    || lower == QLatin1String("datepart"))
                   && !argNodes.empty() && argNodes[0].size() == 1 && !argNodes[0][0]->group
                   && argNodes[0][0]->tok.kind == Token::Kind::Word) {
            const QString code = accessInterval(argNodes[0][0]->tok.text);
            if (!code.isEmpty()) {
                args << QLatin1Char('\'') + code + QLatin1Char('\'');
                firstTranslated = 1;
            }
        }
        for (int a = firstTranslated; a < int(argNodes.size()); ++a)
            args << sequence(argNodes[std::size_t(a)], false, nullptr).trimmed();
        const QString text = m_rules.functionCall(name, args);
        if (!text.isNull())
            return text;
        if (firstTranslated)
            return call(name, args);
        // Not a function of the dialect: as written, with its own spacing.
        return written + group.trivia + groupText(group);
    }
};

} // namespace

QString Translation::joined() const
{
    QStringList parts;
    for (const Statement &s : statements)
        parts << s.sql;
    return parts.join(QStringLiteral("; "));
}

Translation translate(const QString &sql, const DialectRules &rules)
{
    Translation result;
    QString tokError;
    const std::vector<Token> tokens = tokenize(sql, &tokError);
    Translator tr(rules);
    const std::vector<SqlNode> top = tr.build(tokens);
    result.error = tokError.isEmpty() ? tr.error : tokError;
    std::vector<const SqlNode *> current;
    auto flush = [&] {
        if (!current.empty())
            result.statements.push_back(tr.statement(current));
        current.clear();
    };
    for (const SqlNode &n : top) {
        if (!n.group && n.tok.kind == Token::Kind::Semicolon) {
            flush();
            continue;
        }
        current.push_back(&n);
    }
    flush();
    return result;
}

QString translateText(const QString &sql, const DialectRules &rules)
{
    const Translation t = translate(sql, rules);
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
        if (t.kind == Token::Kind::Word
            && (t.text == QLatin1String("time") || t.text == QLatin1String("now") || t.text == QLatin1String("date"))
            && i + 2 < n && tokens[i + 1].kind == Token::Kind::LParen && tokens[i + 2].kind == Token::Kind::RParen
            && (i == 0 || tokens[i - 1].kind != Token::Kind::Dot)) {
            out += QStringLiteral("getdate()");
            i += 2;
            continue;
        }
        out += t.text;
    }
    return out;
}

} // namespace SqlDialect
