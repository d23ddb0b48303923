/*
 * Turns each piece of translated SQL (literals, quoted names, arithmetic, function calls, clauses)
 * into the text of one target engine. The base DialectRules writes quoted ISO dates, -1/0
 * booleans, X'' blobs and LIMIT, and returns an empty string where it has no form. SqliteRules
 * sends non-literal arithmetic, concatenation and Access-style functions to lw_-prefixed helpers
 * and adds a NOCASE collation. AccessRules writes Access syntax instead (#date#, True/False, &,
 * Mod, \) and no LIMIT. Both sets are function-local statics shared by every caller.
 */
#include "platform/db/SqlDialect.h"

namespace SqlDialect {

// ---------------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------------

DialectRules::~DialectRules() = default;

QString DialectRules::dateLiteral(const QDateTime &value, bool hasTime) const
{
    // A date of 1899-12-30 with a time stands for a bare time, so only the clock is written:
    // 1899-12-30 14:05:00 gives '14:05:00'. Without hasTime the same date is written in full.
    if (value.date() == QDate(1899, 12, 30) && hasTime)
        return QLatin1Char('\'') + value.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\'');
    return QLatin1Char('\'')
        + value.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
        + QLatin1Char('\'');
}

QString DialectRules::booleanLiteral(bool value) const
{
    // True is -1, the value conditionValue below gives a comparison that holds, so both forms
    // compare equal.
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString DialectRules::bracketedName(const QString &name) const
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString DialectRules::doubleQuoted(const QString &text) const
{
    QString inner = text;
    // Embedded double quotes are doubled: a"b gives "a""b".
    inner.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString DialectRules::blobLiteral(const QString &hex) const
{
    // The hex digits go in unchanged: CAFE gives X'CAFE'.
    return QStringLiteral("X'") + hex + QLatin1Char('\'');
}

QString DialectRules::parameter(int, const QString &written) const
{
    // The marker is kept exactly as written and the index is ignored here.
    return written;
}

namespace {

// True when the trimmed text parses as a 64-bit integer: " 7 " and "-3" pass, while "2.5", "a" and
// "" do not.
bool rulesIsWholeLiteral(const QString &s)
{
    bool ok = false;
    s.trimmed().toLongLong(&ok);
    return ok;
}

} // namespace

// Access rounds both operands to whole numbers (halves to even) before Mod and \.
QString DialectRules::modulo(const QString &left, const QString &right) const
{
    // Only two integer literals keep the native operator, in parentheses: 7 and 3 give (7 % 3).
    // Anything else, such as a column, goes to the helper lw_mod.
    if (rulesIsWholeLiteral(left) && rulesIsWholeLiteral(right))
        return QLatin1Char('(') + left + QStringLiteral(" % ") + right + QLatin1Char(')');
    return QStringLiteral("lw_mod(") + left + QStringLiteral(", ") + right + QLatin1Char(')');
}

QString DialectRules::divide(const QString &left, const QString &right) const
{
    // The REAL cast keeps SQLite from dividing integers: 7 / 2 becomes (CAST(7 AS REAL) / 2),
    // which is 3.5 and not 3.
    return QStringLiteral("(CAST(") + left + QStringLiteral(" AS REAL) / ") + right + QLatin1Char(')');
}

QString DialectRules::intDivide(const QString &left, const QString &right) const
{
    // Non-literals go to lw_idiv; two integer literals are divided natively and cast: 7 and 2 give
    // CAST((7) / (2) AS INTEGER), which is 3.
    if (!rulesIsWholeLiteral(left) || !rulesIsWholeLiteral(right))
        return QStringLiteral("lw_idiv(") + left + QStringLiteral(", ") + right + QLatin1Char(')');
    return QStringLiteral("CAST((") + left + QStringLiteral(") / (") + right + QStringLiteral(") AS INTEGER)");
}

QString DialectRules::functionCall(const QString &, const QStringList &) const
{
    return QString();
}

QString DialectRules::limitClause(const QString &count) const
{
    // The leading space lets the clause be appended straight after the statement text.
    return QStringLiteral(" LIMIT ") + count;
}

QString DialectRules::limitWithTiesClause(const QString &) const
{
    return QString();
}

QString DialectRules::derivedTableAlias(int) const
{
    return QString();
}

QString DialectRules::truthTest(const QString &operand) const
{
    return operand;
}

QString DialectRules::conditionValue(const QString &condition) const
{
    // A comparison gives 1, 0 or Null here.
    return QStringLiteral("(-") + condition + QLatin1Char(')');
}

QString DialectRules::regexMatchOperator(bool negated) const
{
    return negated ? QStringLiteral("NOT REGEXP") : QStringLiteral("REGEXP");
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
    // minArgs and maxArgs are inclusive bounds on the argument count of a call.
    int minArgs;
    int maxArgs;
};

// Names are lowercase because findAccessFunction compares them with an already lowered name.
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
    {"string", 2, 2},
};

// A linear scan that needs both the name and an argument count in range: left with one argument
// finds no entry and gives nullptr.
const AccessFunction *findAccessFunction(const QString &lowerName, int argc)
{
    for (const auto &f : kAccessFunctions)
        if (lowerName == QLatin1String(f.name) && argc >= f.minArgs && argc <= f.maxArgs)
            return &f;
    return nullptr;
}

// Unlike rulesIsWholeLiteral, decimals pass too: "2.5" counts as numeric here.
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
        // All operands of one chain go into one call: a & b & c gives lw_concat(a, b, c).
        return QStringLiteral("lw_concat(") + operands.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QString arithmetic(QChar op, const QString &left, const QString &right) const override
    {
        // Two numeric literals keep the plain operator ("1 + 2"); otherwise '+' gives lw_add and
        // any other operator gives lw_sub, so a - 1 becomes lw_sub(a, 1).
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
        // Only the two-argument IsNull becomes coalesce; the one-argument form falls through to
        // the table and becomes lw_isnull.
        if (lower == QLatin1String("isnull") && args.size() == 2)
            return QStringLiteral("coalesce(") + args.join(QStringLiteral(", ")) + QLatin1Char(')');
        if (lower == QLatin1String("nz"))
            return QStringLiteral("coalesce(") + args[0] + QStringLiteral(", ")
                + (args.size() > 1 ? args[1] : QStringLiteral("''")) + QLatin1Char(')');
        // Arguments are taken as condition/value pairs: Switch(a>1,'x',a>0,'y') gives (CASE WHEN
        // a>1 THEN 'x' WHEN a>0 THEN 'y' END). An odd count matches no table entry, so the result
        // is empty.
        if (lower == QLatin1String("switch") && args.size() >= 2 && args.size() % 2 == 0) {
            QString t = QStringLiteral("(CASE");
            for (qsizetype i = 0; i < args.size(); i += 2)
                t += QStringLiteral(" WHEN ") + args[i] + QStringLiteral(" THEN ") + args[i + 1];
            return t + QStringLiteral(" END)");
        }
        if (lower == QLatin1String("choose") && args.size() >= 2) {
            // Choose's index goes through lw_cint, and each later argument is matched against its
            // 1-based position; an index with no match gives Null because the CASE has no ELSE.
            QString t = QStringLiteral("(CASE lw_cint(") + args[0] + QLatin1Char(')');
            for (qsizetype i = 1; i < args.size(); ++i)
                t += QStringLiteral(" WHEN ") + QString::number(i) + QStringLiteral(" THEN ") + args[i];
            return t + QStringLiteral(" END)");
        }
        // Any other listed name with an allowed count becomes lw_<lowercase name>(args); an
        // unknown name or count gives an empty string.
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
        // Access form between # signs, with no special case for 1899-12-30 as in the base class.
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
    // An empty clause, so nothing is appended after the statement.
    QString limitClause(const QString &) const override { return QString(); }
};

} // namespace

const DialectRules &sqliteRules()
{
    // A function-local static, built on first call; the returned reference stays valid for the
    // rest of the program.
    static const SqliteRules rules;
    return rules;
}

const DialectRules &accessRules()
{
    static const AccessRules rules;
    return rules;
}

} // namespace SqlDialect
