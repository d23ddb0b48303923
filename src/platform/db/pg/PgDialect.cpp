/*
 * Supplies the PostgreSQL side of the SQL translator: a rules object whose overrides turn
 * already-parsed operands into server SQL, plus free functions for quoting names and mapping
 * declared column types. The translator calls the PostgresRules hooks with operand texts it has
 * already translated. functionCall dispatches on the lower-cased name and argument count, and
 * anything it does not recognise passes through unchanged. Type conversions in CONVERT reuse
 * pgTypeFor, and name hooks reuse pgName. The only shared state is function-local statics (the
 * reserved-word set, compiled regexes, the single rules instance), which C++ initialises once even
 * under concurrent first calls.
 */
#include "platform/db/pg/PgDialect.h"

#include <QRegularExpression>
#include <QSet>

namespace lwpg {

// The lookup is case-sensitive, so callers must pass the word already lower-cased: "Select"
// returns false while "select" returns true.
bool isPgReservedWord(const QString &lowerWord)
{
    // Reserved words, and those that cannot name a column (PostgreSQL 15).
    static const QSet<QString> words = [] {
        QSet<QString> s;
        // The set is built once, on the first call, by this immediately invoked lambda.
        for (const char *w :
             {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric", "both", "case", "cast",
              "check", "collate", "column", "constraint", "create", "current_catalog", "current_date", "current_role",
              "current_time", "current_timestamp", "current_user", "default", "deferrable", "desc", "distinct", "do",
              "else", "end", "except", "false", "fetch", "for", "foreign", "from", "grant", "group", "having", "in",
              "initially", "intersect", "into", "lateral", "leading", "limit", "localtime", "localtimestamp", "not",
              "null", "offset", "on", "only", "or", "order", "placing", "primary", "references", "returning", "select",
              "session_user", "some", "symmetric", "table", "then", "to", "trailing", "true", "union", "unique",
              "user", "using", "variadic", "when", "where", "window", "with", "authorization", "binary", "collation",
              "concurrently", "cross", "current_schema", "freeze", "full", "ilike", "inner", "is", "isnull", "join",
              "left", "like", "natural", "notnull", "outer", "overlaps", "right", "similar", "tablesample",
              "verbose"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(lowerWord);
}

namespace {

// True for a name the server accepts unquoted: a letter or underscore first, then letters, digits,
// underscores or dollar signs. "Order_1" passes, while "1st", "my name" and the empty text fail.
// QChar letter tests also accept non-Latin letters.
bool dialectIsPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    const QChar first = name.at(0);
    if (!(first.isLetter() || first == QLatin1Char('_')))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')))
            return false;
    return true;
}

// A single name (optionally qualified), as a bare Yes/No column standing as a condition.
bool dialectIsBareName(const QString &text)
{
    // One or two dot-separated parts, each a double-quoted name without inner quotes or a plain
    // identifier, with surrounding blanks allowed. t."Flag" matches, while "a + b" and "Flag <> 0"
    // do not.
    static const QRegularExpression re(QStringLiteral(R"(^\s*("[^"]+"|[\p{L}_][\p{L}\p{N}_$]*)(\.("[^"]+"|[\p{L}_][\p{L}\p{N}_$]*))?\s*$)"));
    if (!re.match(text).hasMatch())
        return false;
    // true, false and null also fit the identifier pattern, so they are excluded here, after
    // trimming and in any letter case.
    const QString lower = text.trimmed().toLower();
    return lower != QLatin1String("true") && lower != QLatin1String("false") && lower != QLatin1String("null");
}

bool dialectIsNumericLiteral(const QString &s)
{
    bool ok = false;
    s.trimmed().toDouble(&ok);
    return ok;
}

bool dialectIsStringLiteral(const QString &s)
{
    const QString t = s.trimmed();
    // Only the outer quotes are looked at. The size check keeps a lone quote character from
    // counting as a literal.
    return t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''));
}

QString dialectPgCast(const QString &value, const QString &type)
{
    // The value is inserted as given, without extra parentheses.
    return QStringLiteral("CAST(") + value + QStringLiteral(" AS ") + type + QLatin1Char(')');
}

// The to_char pattern of a T-SQL CONVERT style for dates; empty for styles without one.
QString dialectConvertStylePattern(int style)
{
    // Maps a T-SQL CONVERT style to a to_char pattern: style 112 gives 'YYYYMMDD' and 103 gives
    // 'DD/MM/YYYY'. Unknown styles, including the -1 that convertCall uses for "no style", give
    // the empty text.
    switch (style) {
    case 20: case 120: return QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    case 21: case 121: return QStringLiteral("YYYY-MM-DD HH24:MI:SS.MS");
    case 23: return QStringLiteral("YYYY-MM-DD");
    case 102: return QStringLiteral("YYYY.MM.DD");
    case 111: return QStringLiteral("YYYY/MM/DD");
    case 112: return QStringLiteral("YYYYMMDD");
    case 108: case 8: case 24: return QStringLiteral("HH24:MI:SS");
    case 101: return QStringLiteral("MM/DD/YYYY");
    case 103: return QStringLiteral("DD/MM/YYYY");
    case 104: return QStringLiteral("DD.MM.YYYY");
    case 105: return QStringLiteral("DD-MM-YYYY");
    default: return QString();
    }
}

// Has no data members, so the single shared instance can serve every caller. The private static
// helpers are shared by the arithmetic hooks and by functionCall.
class PostgresRules : public SqlDialect::DialectRules {
public:
    SqlDialect::Target target() const override { return SqlDialect::Target::Postgres; }

    QString dateLiteral(const QDateTime &value, bool hasTime) const override
    {
        // The value is always typed TIMESTAMP. Without time, 2024-01-31 09:15 becomes TIMESTAMP
        // '2024-01-31', which the server reads as midnight.
        return QStringLiteral("TIMESTAMP '")
            + value.toString(hasTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd"))
            + QLatin1Char('\'');
    }

    // [Name] and "Name" both go through pgName, so the two spellings translate identically.
    QString bracketedName(const QString &name) const override { return pgName(name); }

    // On the server the system's texts were always run with quoted names: "x" is a name there.
    QString doubleQuoted(const QString &text) const override { return pgName(text); }

    // The hex digits must already be in the text. "0AFF" becomes '\x0AFF'::bytea.
    QString blobLiteral(const QString &hex) const override { return QStringLiteral("'\\x") + hex + QStringLiteral("'::bytea"); }

    QString parameter(int index, const QString &) const override
    {
        // The index is zero-based and the name is ignored, so the third parameter, whatever its
        // name, becomes $3.
        return QLatin1Char('$') + QString::number(index + 1);
    }

    // The server sorts Null above every value; the system's sorts (and its "Top 1 ... Desc" look-ups of
    // the largest value) expect it below, as in single-user mode.
    QString nullsOrder(bool descending) const override
    {
        // Ascending sorts put Null first and descending sorts put it last, so Null acts as the
        // smallest value in both directions.
        return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
    }

    QString limitWithTiesClause(const QString &count) const override
    {
        // The count text is inserted as given, so it may be a literal or an expression.
        return QStringLiteral(" FETCH FIRST ") + count + QStringLiteral(" ROWS WITH TIES");
    }

    // The server wants a name for every subquery in FROM.
    QString derivedTableAlias(int number) const override { return QStringLiteral(" AS lw_from") + QString::number(number); }

    // Yes/No values are integers: "Where Flag" is "Where Flag <> 0".
    QString truthTest(const QString &operand) const override { return QLatin1Char('(') + operand + QStringLiteral(" <> 0)"); }

    QString conditionValue(const QString &condition) const override
    {
        // A true condition casts to 1 and is negated to -1; false gives 0. A Null condition stays
        // Null.
        return QStringLiteral("(-CAST(") + condition + QStringLiteral(" AS integer))");
    }

    // The starred operators match without regard to case, as Like does.
    QString regexMatchOperator(bool negated) const override { return negated ? QStringLiteral("!~*") : QStringLiteral("~*"); }

    QString concat(const QStringList &operands) const override
    {
        // Null counts as the empty text, but a join of nulls only stays null.
        const QString list = operands.join(QStringLiteral(", "));
        // num_nulls counts Null operands. Only when all of them, for example 2 of 2, are Null is
        // the result Null. Otherwise concat skips the Nulls, so Null & 'x' gives 'x'.
        return QStringLiteral("(CASE WHEN num_nulls(%1) = %2 THEN NULL ELSE concat(%1) END)").arg(list).arg(operands.size());
    }

    QString arithmetic(QChar op, const QString &left, const QString &right) const override
    {
        // A string literal on either side makes + a text join: 'x' + Name becomes ('x' || Name). 1
        // + 2 stays 1 + 2, unparenthesised.
        if (op == QLatin1Char('+') && (dialectIsStringLiteral(left) || dialectIsStringLiteral(right)))
            return QLatin1Char('(') + left + QStringLiteral(" || ") + right + QLatin1Char(')');
        return left + QLatin1Char(' ') + op + QLatin1Char(' ') + right;
    }

    QString modulo(const QString &left, const QString &right) const override
    {
        // 7.5 Mod 2 becomes (CAST(CAST(7.5 AS double precision) AS bigint) % 2), which is 8 % 2 =
        // 0 because the cast rounds halves to even.
        return QLatin1Char('(') + wholeNumber(left) + QStringLiteral(" % ") + wholeNumber(right) + QLatin1Char(')');
    }

    QString divide(const QString &left, const QString &right) const override
    {
        // Casting the left side keeps integer operands from truncating: 7 / 2 gives 3.5, not 3.
        return QStringLiteral("(CAST(") + left + QStringLiteral(" AS double precision) / ") + right + QLatin1Char(')');
    }

    QString intDivide(const QString &left, const QString &right) const override
    {
        // Both sides are rounded to whole numbers first; the server's integer division then
        // truncates the quotient toward zero.
        return QLatin1Char('(') + wholeNumber(left) + QStringLiteral(" / ") + wholeNumber(right) + QLatin1Char(')');
    }

    QString functionCall(const QString &name, const QStringList &args) const override;

private:
    // The whole number Access takes (CInt, Mod, \\): halves to the even number, which is how the server
    // casts a double precision to an integer.
    static QString wholeNumber(const QString &v)
    {
        // Literals without a dot or exponent, such as "7" or "-5", pass unchanged. "7.0" and "1e3"
        // go through the casts.
        if (dialectIsNumericLiteral(v) && !v.contains(QLatin1Char('.')) && !v.contains(QLatin1Char('e'), Qt::CaseInsensitive))
            return v;
        // The double-precision to bigint cast rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
        return dialectPgCast(dialectPgCast(v, QStringLiteral("double precision")), QStringLiteral("bigint"));
    }

    static QString call(const QString &fn, const QStringList &args)
    {
        return fn + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    // A condition of IIf or Switch: a bare Yes/No column or a number (True is -1) is true when not 0.
    static QString condition(const QString &c)
    {
        // IIf(Flag, ..) gives (Flag <> 0) and IIf(-1, ..) gives (-1 <> 0). A comparison such as A
        // > 1 is already a condition and passes unchanged.
        return dialectIsBareName(c) || dialectIsNumericLiteral(c) ? QLatin1Char('(') + c + QStringLiteral(" <> 0)") : c;
    }

    static QString convertCall(const QStringList &args);
};

// Only reached with at least two arguments, so args[0] exists. Its outer quotes are stripped and
// doubled quotes are unescaped before the type is read.
QString PostgresRules::convertCall(const QStringList &args)
{
    // args[0] is the T-SQL type name as a quoted text.
    QString type = args[0].mid(1, args[0].size() - 2).replace(QLatin1String("''"), QLatin1String("'")).trimmed();
    const QString value = args.size() > 1 ? args[1] : QString();
    const QString lower = type.toLower();
    // Matches char, varchar, nchar and nvarchar, each with an optional (n) or (max). Capture 3
    // holds the n.
    static const QRegularExpression textType(QStringLiteral(R"(^n?(var)?char\s*(\(\s*(\d+|max)\s*\))?$)"));
    const auto m = textType.match(lower);
    if (m.hasMatch()) {
        QString text;
        // Without a third argument the style is -1, which has no pattern, so the value is just
        // cast to text.
        const int style = args.size() > 2 ? args[2].trimmed().toInt() : -1;
        const QString pattern = dialectConvertStylePattern(style);
        // For example, CONVERT('varchar(10)', d, 112) becomes left(to_char(CAST(d AS timestamp),
        // 'YYYYMMDD'), 10).
        if (!pattern.isEmpty())
            text = QStringLiteral("to_char(") + dialectPgCast(value, QStringLiteral("timestamp")) + QStringLiteral(", '")
                + pattern + QStringLiteral("')");
        else
            text = dialectPgCast(value, QStringLiteral("text"));
        const QString n = m.captured(3);
        if (!n.isEmpty() && n != QLatin1String("max"))
            return QStringLiteral("left(") + text + QStringLiteral(", ") + n + QLatin1Char(')');
        return text;
    }
    // A type pgTypeFor does not know is used as written in the CAST.
    const QString pg = pgTypeFor(type);
    if (pg.isEmpty())
        return dialectPgCast(value, type);
    // Integer targets are rounded as numeric first, which rounds halves away from zero: 2.5
    // becomes 3.
    if (pg == QLatin1String("integer") || pg == QLatin1String("bigint") || pg == QLatin1String("smallint"))
        return dialectPgCast(QStringLiteral("round(") + dialectPgCast(value, QStringLiteral("numeric")) + QLatin1Char(')'), pg);
    return dialectPgCast(value, pg);
}

// Checks run in order and the first match wins, so each name's branches depend on the argument
// count. The fallback keeps the name's original spelling.
QString PostgresRules::functionCall(const QString &name, const QStringList &args) const
{
    const QString f = name.toLower();
    const int n = int(args.size());
    auto arg = [&](int i) { return args[i]; };

    // IIf is rewritten only with exactly three arguments; other counts fall through to the generic
    // call.
    if (f == QLatin1String("iif") && n == 3)
        return QStringLiteral("(CASE WHEN ") + condition(arg(0)) + QStringLiteral(" THEN ") + arg(1)
            + QStringLiteral(" ELSE ") + arg(2) + QStringLiteral(" END)");
    // Needs condition/value pairs. With no ELSE, when no condition holds the result is Null.
    if (f == QLatin1String("switch") && n >= 2 && n % 2 == 0) {
        QString s = QStringLiteral("(CASE");
        for (int i = 0; i < n; i += 2)
            s += QStringLiteral(" WHEN ") + condition(arg(i)) + QStringLiteral(" THEN ") + arg(i + 1);
        return s + QStringLiteral(" END)");
    }
    if (f == QLatin1String("choose") && n >= 2) {
        // Choose(i, a, b) becomes CASE i WHEN 1 THEN a WHEN 2 THEN b END. An index outside 1..n-1
        // gives Null.
        QString s = QStringLiteral("(CASE ") + wholeNumber(arg(0));
        for (int i = 1; i < n; ++i)
            s += QStringLiteral(" WHEN ") + QString::number(i) + QStringLiteral(" THEN ") + arg(i);
        return s + QStringLiteral(" END)");
    }
    // With one argument IsNull is a test. With two it is T-SQL's ISNULL, which, like Nz with a
    // default, becomes coalesce.
    if (f == QLatin1String("isnull") && n == 1)
        return QLatin1Char('(') + arg(0) + QStringLiteral(" IS NULL)");
    if ((f == QLatin1String("isnull") || f == QLatin1String("nz")) && n == 2)
        return call(QStringLiteral("coalesce"), args);
    if (f == QLatin1String("nz") && n == 1)
        return arg(0);  // the type of the value is unknown here: Null stays Null
    if (n == 0) {
        // Precision 0 drops fractional seconds.
        if (f == QLatin1String("now"))
            return QStringLiteral("LOCALTIMESTAMP(0)");
        if (f == QLatin1String("date"))
            return QStringLiteral("CAST(CURRENT_DATE AS timestamp)");
        // The time of day is added to the fixed base day 1899-12-30.
        if (f == QLatin1String("time"))
            return QStringLiteral("(TIMESTAMP '1899-12-30' + LOCALTIME(0))");
        if (f == QLatin1String("rnd"))
            return QStringLiteral("random()");
    }
    // Format with three or more arguments matches nothing below and passes through as format(...).
    if (f == QLatin1String("format")) {
        if (n == 1)
            return dialectPgCast(arg(0), QStringLiteral("text"));
        if (n == 2)
            return call(QStringLiteral("lw_format"), args);
    }
    if (n == 1) {
        if (f == QLatin1String("cstr"))
            return dialectPgCast(arg(0), QStringLiteral("text"));
        // Non-negative numbers get a leading space: Str(5) gives ' 5' and Str(-5) gives '-5'. A
        // Null argument yields Null.
        if (f == QLatin1String("str"))
            return QStringLiteral("(CASE WHEN ") + arg(0) + QStringLiteral(" >= 0 THEN ' ' ELSE '' END || ")
                + dialectPgCast(arg(0), QStringLiteral("text")) + QLatin1Char(')');
        // Halves round to even through the double-precision cast: CInt(2.5) gives 2 and CInt(3.5)
        // gives 4.
        if (f == QLatin1String("cint") || f == QLatin1String("clng"))
            return dialectPgCast(dialectPgCast(arg(0), QStringLiteral("double precision")), QStringLiteral("integer"));
        // Rounding on numeric makes halves go away from zero, so CByte(2.5) gives 3.
        if (f == QLatin1String("cbyte"))
            return dialectPgCast(QStringLiteral("round(") + dialectPgCast(arg(0), QStringLiteral("numeric")) + QLatin1Char(')'),
                          QStringLiteral("smallint"));
        if (f == QLatin1String("cdbl"))
            return dialectPgCast(arg(0), QStringLiteral("double precision"));
        if (f == QLatin1String("csng"))
            return dialectPgCast(arg(0), QStringLiteral("real"));
        if (f == QLatin1String("ccur"))
            return dialectPgCast(arg(0), QStringLiteral("numeric(19,4)"));
        if (f == QLatin1String("cdate"))
            return dialectPgCast(arg(0), QStringLiteral("timestamp"));
        // Any non-zero value gives -1. Null fails the test and falls to ELSE, giving 0.
        if (f == QLatin1String("cbool"))
            return QStringLiteral("(CASE WHEN ") + dialectPgCast(arg(0), QStringLiteral("double precision"))
                + QStringLiteral(" <> 0 THEN -1 ELSE 0 END)");
        if (f == QLatin1String("cvar"))
            return arg(0);
        // floor rounds toward minus infinity, so Int(-2.5) gives -3. Fix below uses trunc and
        // gives -2.
        if (f == QLatin1String("int"))
            return call(QStringLiteral("floor"), args);
        if (f == QLatin1String("fix"))
            return call(QStringLiteral("trunc"), args);
        if (f == QLatin1String("sgn"))
            return call(QStringLiteral("sign"), args);
        if (f == QLatin1String("sqr"))
            return call(QStringLiteral("sqrt"), args);
        if (f == QLatin1String("log"))
            return call(QStringLiteral("ln"), args);
        if (f == QLatin1String("atn"))
            return call(QStringLiteral("atan"), args);
        if (f == QLatin1String("chr") || f == QLatin1String("chrw"))
            return QStringLiteral("chr(") + wholeNumber(arg(0)) + QLatin1Char(')');
        if (f == QLatin1String("asc") || f == QLatin1String("ascw"))
            return call(QStringLiteral("ascii"), args);
        if (f == QLatin1String("space"))
            return QStringLiteral("repeat(' ', ") + wholeNumber(arg(0)) + QLatin1Char(')');
        // The numeric cast makes halves round away from zero: Round(2.5) gives 3.
        if (f == QLatin1String("round"))
            return QStringLiteral("round(") + dialectPgCast(arg(0), QStringLiteral("numeric")) + QLatin1Char(')');
        if (f == QLatin1String("stdev"))
            return call(QStringLiteral("stddev_samp"), args);
        if (f == QLatin1String("stdevp"))
            return call(QStringLiteral("stddev_pop"), args);
        if (f == QLatin1String("var"))
            return call(QStringLiteral("var_samp"), args);
        if (f == QLatin1String("varp"))
            return call(QStringLiteral("var_pop"), args);
        // The argument is cast to text so lw_isdate always receives text.
        if (f == QLatin1String("isdate"))
            return QStringLiteral("lw_isdate(") + dialectPgCast(arg(0), QStringLiteral("text")) + QLatin1Char(')');
    }
    if (n == 2) {
        if (f == QLatin1String("round"))
            return QStringLiteral("round(") + dialectPgCast(arg(0), QStringLiteral("numeric")) + QStringLiteral(", ")
                + wholeNumber(arg(1)) + QLatin1Char(')');
        // A numeric second argument is a character code: String(3, 65) gives repeat(chr(65), 3).
        // Otherwise the first character of its text is repeated: String(3, 'xyz') gives
        // repeat(left('xyz', 1), 3).
        if (f == QLatin1String("string") && dialectIsNumericLiteral(arg(1)))  // String(3, 65): a character code
            return QStringLiteral("repeat(chr(") + wholeNumber(arg(1)) + QStringLiteral("), ") + wholeNumber(arg(0)) + QLatin1Char(')');
        if (f == QLatin1String("string"))
            return QStringLiteral("repeat(left(") + dialectPgCast(arg(1), QStringLiteral("text")) + QStringLiteral(", 1), ")
                + wholeNumber(arg(0)) + QLatin1Char(')');
        // CHARINDEX(sought, text) swaps to instr(text, sought). The three-argument form below puts
        // the start position first.
        if (f == QLatin1String("charindex"))
            return call(QStringLiteral("instr"), {arg(1), arg(0)});
        // The function name is kept and only the length is made whole.
        if (f == QLatin1String("left") || f == QLatin1String("right"))
            return f + QLatin1Char('(') + arg(0) + QStringLiteral(", ") + wholeNumber(arg(1)) + QLatin1Char(')');
    }
    if (n == 3) {
        if (f == QLatin1String("charindex"))
            return call(QStringLiteral("instr"), {wholeNumber(arg(2)), arg(1), arg(0)});
        if (f == QLatin1String("substring"))
            return call(QStringLiteral("substr"), args);
    }
    // CONVERT with fewer than two arguments falls through to the plain call.
    if (f == QLatin1String("convert") && n >= 2)
        return convertCall(args);
    // Unknown names and unmatched argument counts pass through untouched, and the server reports
    // any that do not exist.
    return call(name, args);
}

} // namespace

QString pgName(const QString &name)
{
    // Plain, unreserved names keep their case, since the server folds them itself: Name stays
    // Name.
    if (dialectIsPlainName(name) && !isPgReservedWord(name.toLower()))
        return name;
    // Otherwise the name is lower-cased, inner quotes are doubled and the whole is quoted: Order
    // gives "order" and My Field gives "my field".
    QString low = name.toLower();
    low.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + low + QLatin1Char('"');
}

QString pgTypeFor(const QString &declaredType, bool exactText)
{
    // Capture 1 is the type word (spaces allowed, as in double precision), capture 3 is a length,
    // precision or max, and capture 5 is a scale. Texts such as "text[]" do not match and give the
    // empty text.
    static const QRegularExpression re(QStringLiteral(R"(^\s*([A-Za-z_][A-Za-z0-9_ ]*?)\s*(\(\s*([0-9]+|max)\s*(,\s*([0-9]+)\s*)?\))?\s*$)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(declaredType);
    if (!m.hasMatch())
        return QString();
    // simplified collapses inner blanks, so "double   precision" matches the two-word entry.
    const QString word = m.captured(1).toLower().simplified();
    const QString a = m.captured(3);
    const QString b = m.captured(5);
    // IDENTITY(1,1) matches with a = 1 and b = 1, and the arguments are ignored, so it gives
    // integer.
    if (word == QLatin1String("counter") || word == QLatin1String("autoincrement") || word == QLatin1String("identity")
        || word == QLatin1String("integer") || word == QLatin1String("int") || word == QLatin1String("long")
        || word == QLatin1String("int4") || word == QLatin1String("mediumint"))
        return QStringLiteral("integer");
    if (word == QLatin1String("smallint") || word == QLatin1String("short") || word == QLatin1String("integer2")
        || word == QLatin1String("int2") || word == QLatin1String("tinyint") || word == QLatin1String("byte")
        || word == QLatin1String("integer1"))
        return QStringLiteral("smallint");
    if (word == QLatin1String("bigint") || word == QLatin1String("int8"))
        return QStringLiteral("bigint");
    if (word == QLatin1String("float") || word == QLatin1String("single") || word == QLatin1String("float4")
        || word == QLatin1String("ieeesingle"))
        return QStringLiteral("real");
    if (word == QLatin1String("real") || word == QLatin1String("double") || word == QLatin1String("float8")
        || word == QLatin1String("double precision") || word == QLatin1String("number")
        || word == QLatin1String("ieeedouble"))
        return QStringLiteral("double precision");
    if (word == QLatin1String("money") || word == QLatin1String("currency") || word == QLatin1String("smallmoney"))
        return QStringLiteral("numeric(19,4)");
    // DECIMAL gives numeric(18,0), DECIMAL(10) gives numeric(10,0) and DECIMAL(10,2) gives
    // numeric(10,2).
    if (word == QLatin1String("numeric") || word == QLatin1String("decimal") || word == QLatin1String("dec")) {
        if (a.isEmpty())
            return QStringLiteral("numeric(18,0)");
        return QStringLiteral("numeric(%1,%2)").arg(a, b.isEmpty() ? QStringLiteral("0") : b);
    }
    if (word == QLatin1String("datetime") || word == QLatin1String("date") || word == QLatin1String("smalldatetime")
        || word == QLatin1String("timestamp") || word == QLatin1String("datetime2") || word == QLatin1String("time"))
        return QStringLiteral("timestamp");
    // Yes/No types map to integer, which is what truthTest and conditionValue assume.
    if (word == QLatin1String("yesno") || word == QLatin1String("bit") || word == QLatin1String("boolean")
        || word == QLatin1String("logical") || word == QLatin1String("bool"))
        return QStringLiteral("integer");
    // TEXT(50) counts as short text and joins the varchar group. Bare TEXT and TEXT(max) fall to
    // the long-text group below.
    const bool hasLength = !a.isEmpty() && a != QLatin1String("max");
    if (word == QLatin1String("varchar") || word == QLatin1String("nvarchar") || word == QLatin1String("char")
        || word == QLatin1String("nchar") || word == QLatin1String("character") || word == QLatin1String("string")
        || word == QLatin1String("character varying") || word == QLatin1String("alphanumeric")
        || (word == QLatin1String("text") && hasLength)) {
        // With exactText, VARCHAR(50) becomes varchar(50) and a lengthless CHAR becomes text.
        // Otherwise every text becomes citext.
        if (exactText)
            return hasLength ? QStringLiteral("varchar(%1)").arg(a) : QStringLiteral("text");
        return QStringLiteral("citext");
    }
    if (word == QLatin1String("text") || word == QLatin1String("memo") || word == QLatin1String("longtext")
        || word == QLatin1String("ntext") || word == QLatin1String("longchar") || word == QLatin1String("note")
        || word == QLatin1String("clob") || word == QLatin1String("citext"))
        return exactText ? QStringLiteral("text") : QStringLiteral("citext");
    if (word == QLatin1String("blob") || word == QLatin1String("longbinary") || word == QLatin1String("image")
        || word == QLatin1String("oleobject") || word == QLatin1String("general") || word == QLatin1String("binary")
        || word == QLatin1String("varbinary") || word == QLatin1String("bytea"))
        return QStringLiteral("bytea");
    // Identifier types become citext whether or not exactText is set.
    if (word == QLatin1String("guid") || word == QLatin1String("uniqueidentifier"))
        return QStringLiteral("citext");
    return QString();
}

const SqlDialect::DialectRules &postgresRules()
{
    // A single instance is built on first use, and the returned reference stays valid for the rest
    // of the program.
    static const PostgresRules rules;
    return rules;
}

} // namespace lwpg
