#include "platform/db/SqlDialect.h"

#include "platform/db/ValueText.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <string_view>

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

namespace {

// A token as a range of the source text (the translator works on these, without copies).
struct RawToken {
    Token::Kind kind;
    int pos;
    int len;
};

std::vector<RawToken> scanTokens(const QString &sql, QString *error)
{
    std::vector<RawToken> out;
    out.reserve(std::size_t(sql.size() / 3 + 4));
    const int n = int(sql.size());
    int i = 0;
    auto push = [&](Token::Kind kind, int start, int end) { out.push_back({kind, start, end - start}); };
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

} // namespace

std::vector<Token> tokenize(const QString &sql, QString *error)
{
    const std::vector<RawToken> raw = scanTokens(sql, error);
    std::vector<Token> out;
    out.reserve(raw.size());
    for (const RawToken &r : raw) {
        Token t;
        t.kind = r.kind;
        t.text = sql.mid(r.pos, r.len);
        t.pos = r.pos;
        out.push_back(std::move(t));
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

QString DialectRules::divide(const QString &left, const QString &right) const
{
    return QStringLiteral("(CAST(") + left + QStringLiteral(" AS REAL) / ") + right + QLatin1Char(')');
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

QString DialectRules::nullsOrder(bool) const
{
    return QString();
}

QString DialectRules::textColumnCollation() const
{
    return QString();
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
    QString textColumnCollation() const override { return QStringLiteral(" COLLATE NOCASE"); }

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
    QString divide(const QString &left, const QString &right) const override
    {
        return left + QStringLiteral(" / ") + right;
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

enum class WordClass : quint8 { None, Plain, Keyword, KeywordOrFunction };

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
    const auto it = std::lower_bound(std::begin(kBoundaryKeywords), std::end(kBoundaryKeywords), lower);
    if (it == std::end(kBoundaryKeywords) || *it != lower)
        return WordClass::Plain;
    // LEFT(...), RIGHT(...) and ASC(...) are functions; LEFT JOIN is a join, ORDER BY x ASC a sort order.
    if (lower == "left" || lower == "right" || lower == "asc")
        return WordClass::KeywordOrFunction;
    return WordClass::Keyword;
}

struct SqlNode {
    Token::Kind kind = Token::Kind::Other;
    int pos = 0, len = 0;              // the token in the source ('(' for a group)
    int triviaPos = 0, triviaLen = 0;  // blanks and comments before it
    bool group = false;
    bool closed = true;
    WordClass word = WordClass::None;
    int closeTriviaPos = 0, closeTriviaLen = 0;  // blanks before ')'
    std::vector<SqlNode> kids;                   // inside the parentheses
};

struct Item {
    const SqlNode *node = nullptr;
    QString text;       // replacement text of the token (when replaced)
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
    Translator(const QString &source, const DialectRules &rules) : m_src(source), m_rules(rules) {}

    QString error;

    std::vector<SqlNode> build(const std::vector<RawToken> &tokens)
    {
        std::vector<SqlNode> top;
        std::vector<std::vector<SqlNode> *> stack{&top};
        std::vector<SqlNode *> open;
        int trivStart = -1, trivEnd = -1;
        auto takeTrivia = [&](int *pos, int *len) {
            *pos = trivStart < 0 ? 0 : trivStart;
            *len = trivStart < 0 ? 0 : trivEnd - trivStart;
            trivStart = trivEnd = -1;
        };
        for (const RawToken &t : tokens) {
            if (t.kind == Token::Kind::Space || t.kind == Token::Kind::Comment) {
                if (trivStart < 0)
                    trivStart = t.pos;
                trivEnd = t.pos + t.len;
                continue;
            }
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
        return top;
    }

    // One statement (a top-level run of nodes without semicolons).
    Statement statement(const std::vector<const SqlNode *> &nodes)
    {
        Statement st;
        QString into;
        const QString text = sequence(nodes, true, &into).trimmed();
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
                && (isWord(first, u"select") || isWord(first, u"with") || isWord(first, u"values")
                    || isWord(first, u"pragma") || isWord(first, u"explain")
                    || (first->group && !first->kids.empty() && isWord(&first->kids.front(), u"select")));
        }
        return st;
    }

private:
    const QString &m_src;
    const DialectRules &m_rules;
    int m_paramIndex = 0;
    const std::vector<Item> *m_items = nullptr;

    struct Out {
        QStringView lead;  // trivia before the expression (in the source)
        QString body;
        bool numeric = false;
    };

    QStringView text(const SqlNode &n) const { return QStringView(m_src).mid(n.pos, n.len); }
    QStringView trivia(const SqlNode &n) const { return QStringView(m_src).mid(n.triviaPos, n.triviaLen); }
    QStringView closeTrivia(const SqlNode &n) const { return QStringView(m_src).mid(n.closeTriviaPos, n.closeTriviaLen); }

    bool isWord(const SqlNode *n, QStringView word) const
    {
        return n && !n->group && n->kind == Token::Kind::Word && text(*n).compare(word, Qt::CaseInsensitive) == 0;
    }

    // The inside of a quoted or bracketed token, doubled quotes undone.
    QString unquoted(const SqlNode &n) const
    {
        const QStringView t = text(n);
        if (t.size() < 2)
            return t.mid(1).toString();
        QString inner = t.mid(1, t.size() - 2).toString();
        if (n.kind == Token::Kind::String || n.kind == Token::Kind::DoubleQuoted || n.kind == Token::Kind::BackQuoted)
            inner.replace(QString(2, t.front()), QString(t.front()));
        return inner;
    }

    // Translates a run of nodes (a statement or the inside of parentheses).
    QString sequence(const std::vector<const SqlNode *> &nodes, bool statementTop, QString *intoTable)
    {
        std::vector<Item> items(nodes.size());
        for (std::size_t k = 0; k < nodes.size(); ++k)
            items[k].node = nodes[k];
        std::vector<bool> removed(items.size(), false);
        const int count = int(items.size());
        auto node = [&](int k) { return items[std::size_t(k)].node; };

        // DELETE * FROM / DELETE T.* FROM: drop what stands between DELETE and FROM.
        if (count > 0 && isWord(node(0), u"delete")) {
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

        // SELECT [DISTINCT|DISTINCTROW|ALL] [TOP n] ... [INTO t] FROM ...
        for (int i = 0; i < count; ++i) {
            if (removed[std::size_t(i)] || !isWord(node(i), u"select"))
                continue;
            int j = i + 1;
            if (j < count && isWord(node(j), u"distinctrow")) {
                items[std::size_t(j)].text = QStringLiteral("DISTINCT");
                items[std::size_t(j)].replaced = true;
            }
            if (j < count && (isWord(node(j), u"distinct") || isWord(node(j), u"distinctrow") || isWord(node(j), u"all")))
                ++j;
            if (j + 1 < count && isWord(node(j), u"top")) {
                const SqlNode *num = node(j + 1);
                QString n;
                if (!num->group && num->kind == Token::Kind::Number)
                    n = text(*num).toString();
                else if (num->group && num->kids.size() == 1 && num->kids[0].kind == Token::Kind::Number)
                    n = text(num->kids[0]).toString();
                const bool percent = j + 2 < count && isWord(node(j + 2), u"percent");
                const QString clause = n.isEmpty() || percent ? QString() : m_rules.limitClause(n);
                if (!clause.isEmpty()) {
                    removed[std::size_t(j)] = removed[std::size_t(j + 1)] = true;
                    // The end of this SELECT: the next UNION/EXCEPT/INTERSECT of this level, or the end.
                    int end = j + 2;
                    while (end < count && !isWord(node(end), u"union") && !isWord(node(end), u"except")
                           && !isWord(node(end), u"intersect"))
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
                    if (isWord(node(k), u"from"))
                        break;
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

    QString nameText(const SqlNode *n) const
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

    // --- expressions over a run of items ---

    bool isOp(int i, QStringView op) const
    {
        const SqlNode *n = (*m_items)[std::size_t(i)].node;
        return !n->group && n->kind == Token::Kind::Operator && text(*n) == op;
    }

    void expressions(const std::vector<Item> &items, QString &out)
    {
        const std::vector<Item> *saved = m_items;
        m_items = &items;
        int i = 0;
        const int n = int(items.size());
        while (i < n) {
            const int start = i;
            if (auto e = parseConcat(i, n)) {
                out += e->lead;
                out += e->body;
            } else {
                i = start;
            }
            if (i == start) {
                appendRaw(items[std::size_t(i)], out);
                ++i;
            }
        }
        m_items = saved;
    }

    // The item as written (boundaries, keywords, operators that are not rewritten).
    void appendRaw(const Item &it, QString &out)
    {
        const SqlNode *n = it.node;
        out += trivia(*n);
        if (it.replaced)
            out += it.text;
        else if (n->group)
            appendGroup(*n, out);
        else
            out += leafText(*n);
    }

    void appendGroup(const SqlNode &g, QString &out)
    {
        std::vector<const SqlNode *> kids;
        kids.reserve(g.kids.size());
        for (const SqlNode &k : g.kids)
            kids.push_back(&k);
        out += QLatin1Char('(');
        out += sequence(kids, false, nullptr);
        out += closeTrivia(g);
        if (g.closed)
            out += QLatin1Char(')');
    }

    QString groupText(const SqlNode &g)
    {
        QString s;
        appendGroup(g, s);
        return s;
    }

    QString leafText(const SqlNode &t)
    {
        switch (t.kind) {
        case Token::Kind::DateLiteral: {
            const QString inside = unquoted(t);
            QDateTime dt;
            bool hasTime = false;
            if (parseDateLiteral(inside, &dt, &hasTime))
                return m_rules.dateLiteral(dt, hasTime);
            QString inner = inside;
            inner.replace(QLatin1String("'"), QLatin1String("''"));
            return QLatin1Char('\'') + inner + QLatin1Char('\'');
        }
        case Token::Kind::Bracketed:
            return m_rules.bracketedName(unquoted(t));
        case Token::Kind::DoubleQuoted:
            return m_rules.doubleQuoted(unquoted(t));
        case Token::Kind::Parameter:
            return m_rules.parameter(m_paramIndex++, text(t).toString());
        case Token::Kind::Word:
            if (isWord(&t, u"true"))
                return m_rules.booleanLiteral(true);
            if (isWord(&t, u"false"))
                return m_rules.booleanLiteral(false);
            return text(t).toString();
        default:
            return text(t).toString();
        }
    }

    bool isBoundary(int i) const
    {
        const SqlNode *n = (*m_items)[std::size_t(i)].node;
        if (n->group)
            return false;
        switch (n->kind) {
        case Token::Kind::Comma:
        case Token::Kind::Semicolon:
        case Token::Kind::Other:
        case Token::Kind::RParen:
            return true;
        case Token::Kind::Operator: {
            const QStringView op = text(*n);
            return op == u"=" || op == u"<" || op == u">" || op == u"<=" || op == u">=" || op == u"<>" || op == u"!="
                || op == u"==" || op == u"!" || op == u"~" || op == u"|";
        }
        case Token::Kind::Word:
            return (n->word == WordClass::Keyword || n->word == WordClass::KeywordOrFunction) && !isFunctionCallAt(i);
        default:
            return false;
        }
    }

    bool isFunctionCallAt(int i) const
    {
        const int n = int(m_items->size());
        const SqlNode *w = (*m_items)[std::size_t(i)].node;
        if (w->group || w->kind != Token::Kind::Word || i + 1 >= n)
            return false;
        const SqlNode *next = (*m_items)[std::size_t(i + 1)].node;
        if (!next->group || w->word == WordClass::Keyword)
            return false;
        // "Left (Select ...)" is a join, not a call.
        if (w->word == WordClass::KeywordOrFunction && !next->kids.empty() && isWord(&next->kids.front(), u"select"))
            return false;
        return true;
    }

    std::optional<Out> parseConcat(int &i, int n)
    {
        auto first = parseAdditive(i, n);
        if (!first)
            return std::nullopt;
        if (i >= n || !isOp(i, u"&"))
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
            const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
            const QStringView op = text(opNode);
            ++i;
            auto right = parseMultiplicative(i, n);
            if (!right) {
                i = save;
                break;
            }
            Out o;
            o.lead = left->lead;
            if (op == u"||") {
                o.body = std::move(left->body);
                o.body += trivia(opNode);
                o.body += op;
                o.body += right->lead;
                o.body += right->body;
            } else {
                o.body = m_rules.arithmetic(op[0], left->body, right->body);
            }
            left = std::move(o);
        }
        return left;
    }

    std::optional<Out> parseMultiplicative(int &i, int n)
    {
        auto left = parseUnary(i, n);
        if (!left)
            return std::nullopt;
        while (i < n) {
            const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
            const bool isMod = isWord(&opNode, u"mod");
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
            if (isMod || text(opNode) == u"%") {
                o.body = m_rules.modulo(left->body, right->body);
            } else if (idiv) {
                o.body = m_rules.intDivide(left->body, right->body);
            } else if (text(opNode) == u"/") {
                o.body = m_rules.divide(left->body, right->body);
            } else {
                o.body = std::move(left->body);
                o.body += trivia(opNode);
                o.body += text(opNode);
                o.body += right->lead;
                o.body += right->body;
            }
            left = std::move(o);
        }
        return left;
    }

    std::optional<Out> parseUnary(int &i, int n)
    {
        if (i < n && (isOp(i, u"-") || isOp(i, u"+"))) {
            const SqlNode &opNode = *(*m_items)[std::size_t(i)].node;
            const int save = i;
            ++i;
            auto operand = parseUnary(i, n);
            if (!operand) {
                i = save;
                return std::nullopt;
            }
            Out o;
            o.lead = trivia(opNode);
            o.body = text(opNode).toString();
            o.body += operand->lead;
            o.body += operand->body;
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
        o.lead = trivia(*node);
        if (it.replaced) {
            o.body = it.text;
            ++i;
            return o;
        }
        if (node->group) {
            appendGroup(*node, o.body);
            ++i;
            return o;
        }
        switch (node->kind) {
        case Token::Kind::Word:
            if (isFunctionCallAt(i)) {
                o.body = functionText(*node, *(*m_items)[std::size_t(i + 1)].node);
                i += 2;
                return o;
            }
            o.body = leafText(*node);
            ++i;
            dottedTail(i, n, &o.body);
            return o;
        case Token::Kind::Bracketed:
        case Token::Kind::DoubleQuoted:
        case Token::Kind::BackQuoted:
            o.body = leafText(*node);
            ++i;
            dottedTail(i, n, &o.body);
            return o;
        case Token::Kind::Number:
            o.body = text(*node).toString();
            o.numeric = true;
            ++i;
            return o;
        case Token::Kind::String:
        case Token::Kind::DateLiteral:
        case Token::Kind::Parameter:
            o.body = leafText(*node);
            ++i;
            return o;
        case Token::Kind::Operator:
            // "*" standing alone (Select *, Count(*)) is not an operator.
            if (text(*node) == u"*" && (i + 1 >= n || isBoundary(i + 1))) {
                o.body = QStringLiteral("*");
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
            if (dot->group || dot->kind != Token::Kind::Dot)
                return;
            const SqlNode *next = (*m_items)[std::size_t(i + 1)].node;
            if (next->group)
                return;
            if (next->kind == Token::Kind::Word) {
                // A name after a dot is never True/False.
                *body += QLatin1Char('.');
                *body += text(*next);
                i += 2;
                continue;
            }
            if (next->kind == Token::Kind::Bracketed || next->kind == Token::Kind::DoubleQuoted
                || next->kind == Token::Kind::BackQuoted) {
                *body += QLatin1Char('.');
                *body += leafText(*next);
                i += 2;
                continue;
            }
            if (next->kind == Token::Kind::Operator && text(*next) == u"*") {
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
            if (!k.group && k.kind == Token::Kind::Comma) {
                args.emplace_back();
                continue;
            }
            args.back().push_back(&k);
        }
        return args;
    }

    QString rawNodes(const std::vector<const SqlNode *> &nodes) const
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

    QString functionText(const SqlNode &nameNode, const SqlNode &group)
    {
        const QStringView written = text(nameNode);
        QString name = written.toString();
        if (name.endsWith(QLatin1Char('$')))
            name.chop(1);
        const QString lower = name.toLower();
        const auto argNodes = splitArgs(group);
        QStringList args;
        auto call = [&](const QString &callName, const QStringList &callArgs) {
            const QString t = m_rules.functionCall(callName, callArgs);
            return t.isNull() ? callName + QLatin1Char('(') + callArgs.join(QStringLiteral(", ")) + QLatin1Char(')') : t;
        };
        // T-SQL forms normalised to the Access ones.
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
                   && argNodes[0][0]->kind == Token::Kind::Word) {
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
        if (firstTranslated)
            return call(name, args);
        // Not a function of the dialect: as written, with its own spacing.
        QString out = written.toString();
        out += trivia(group);
        appendGroup(group, out);
        return out;
    }
};

} // namespace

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

// Whether the text's first word is one of `words` (always true for a text of several statements).
bool beginsWithAny(const QString &sql, std::initializer_list<QStringView> words)
{
    if (sql.contains(QLatin1Char(';')))
        return true;
    int i = 0;
    while (i < sql.size() && sql.at(i).isSpace())
        ++i;
    const QStringView rest = QStringView(sql).mid(i);
    for (QStringView w : words)
        if (rest.startsWith(w, Qt::CaseInsensitive))
            return true;
    return false;
}

// The column definitions of CREATE TABLE (inside its parentheses) and ALTER TABLE ... ADD [COLUMN]:
// each text column without a COLLATE gets `collation` after its type (and length).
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
        if (b < a + 1 || toks[std::size_t(a + 1)]->kind != Token::Kind::Word)
            return;
        const Token &first = *toks[std::size_t(a)];
        for (const char16_t *w : {u"constraint", u"primary", u"unique", u"foreign", u"check", u"key", u"index"})
            if (first.isWord(w))
                return;
        if (!textTypes.contains(toks[std::size_t(a + 1)]->text, Qt::CaseInsensitive))
            return;
        for (int k = a + 2; k <= b; ++k)
            if (toks[std::size_t(k)]->isWord(u"collate"))
                return;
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
        if (last - start >= 3 && toks[std::size_t(start + 1)]->isWord(u"table")) {
            if (toks[std::size_t(start)]->isWord(u"create")) {
                int open = start + 2;
                while (open <= last && toks[std::size_t(open)]->kind != Token::Kind::LParen
                       && !toks[std::size_t(open)]->isWord(u"as"))
                    ++open;
                if (open > last || toks[std::size_t(open)]->kind != Token::Kind::LParen) {
                    start = stop + 1;
                    continue;  // CREATE TABLE ... AS SELECT: the columns come from the query
                }
                int depth = 0, from = open + 1;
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
                        if (e == last + 1 || (depth == 0 && toks[std::size_t(e)]->kind == Token::Kind::Comma)) {
                            column(from, e - 1);
                            from = e + 1;
                        }
                    }
                    break;
                }
            }
        }
        start = stop + 1;
    }
    if (insertAt.empty())
        return sql;
    QString out = sql;
    for (auto it = insertAt.rbegin(); it != insertAt.rend(); ++it)
        out.insert(*it, collation);
    return out;
}

// Every joined UPDATE of a text in the form both engines read; the text itself when there is none.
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

} // namespace

QString Translation::joined() const
{
    QStringList parts;
    for (const Statement &s : statements)
        parts << s.sql;
    return parts.join(QStringLiteral("; "));
}

Translation translate(const QString &accessSql, const DialectRules &rules)
{
    QString sql = rules.target() == Target::Access ? accessSql : rewriteJoinedUpdates(accessSql);
    const QString collation = rules.textColumnCollation();
    if (!collation.isEmpty())
        sql = addTextCollation(sql, collation);
    Translation result;
    QString tokError;
    const std::vector<RawToken> tokens = scanTokens(sql, &tokError);
    Translator tr(sql, rules);
    const std::vector<SqlNode> top = tr.build(tokens);
    result.error = tokError.isEmpty() ? tr.error : tokError;
    std::vector<const SqlNode *> current;
    auto flush = [&] {
        if (!current.empty())
            result.statements.push_back(tr.statement(current));
        current.clear();
    };
    for (const SqlNode &n : top) {
        if (!n.group && n.kind == Token::Kind::Semicolon) {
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
