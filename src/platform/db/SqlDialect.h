#pragma once
// SqlDialect: translation of the system's own SQL (Access style) into the SQL of an engine.
//
// Role: the code writes every statement in one dialect: `#2024-01-31#` dates, `IIf`, `&` concatenation,
//       `Top n`, `Select ... Into T From`, `Delete * From`, `[bracketed]` names, `True/False`, Access
//       functions (Year, Format, Mid, ...), plus the few T-SQL texts written for the server (`GetDate()`,
//       two-argument `IsNull`, `Convert`, bare date parts in DateDiff/DateAdd). A connection translates
//       each text for its engine before running it.
//       The translator never works on raw text with patterns: a tokenizer respects string literals,
//       [bracketed] and "quoted" names, #...# dates and comments, so text inside a literal is never
//       rewritten (a name '1#楼' stays intact). The tokens are grouped by parentheses, arithmetic and `&`
//       chains are parsed by precedence, and every engine difference is one virtual hook of
//       `DialectRules`: SQLite's rules live in this layer; the PostgreSQL engine supplies its own subclass
//       (Top -> LIMIT, Select..Into -> CREATE TABLE AS, & -> ||, IIf -> CASE, dates as timestamps,
//       booleans as -1/0) without touching the walk.
// Threading: pure functions over values; rules objects are immutable; any thread.
//       Where the engines would answer differently, the walk gives Access's answer on both: a Yes/No
//       column alone as a condition, a condition compared with True/False or shown as a value (-1/0),
//       Top n with the ties of its n-th row, Like with a character class, a subquery in FROM without an
//       alias; Mod and \ on whole numbers rounded half to even.
// Error contract: never throws. An unterminated literal, unbalanced parenthesis or #date# that is no date
//       is reported in `Translation::error` (the connection turns it into a DbError of category Syntax);
//       a construct no engine gives with Access's meaning (Top n Percent, DistinctRow) sets
//       `Translation::unsupported` too (category Unsupported). Everything else the translator does not
//       recognise passes through unchanged so the engine reports it.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace SqlDialect {

// The dialect a text is written in or translated to.
enum class Target { Access, Sqlite, Postgres };

struct Token {
    enum class Kind {
        Space,        // blanks and line breaks
        Comment,      // -- to end of line, /* ... */
        Word,         // identifier or keyword (may end in $ as in Mid$)
        Bracketed,    // [name]
        DoubleQuoted, // "text" (a string in Access, a name elsewhere)
        BackQuoted,   // `name`
        String,       // 'text' with '' inside
        DateLiteral,  // #...#
        Number,       // 12, 1.5, .5, 1e-3
        Parameter,    // ?, :name, @name
        Operator,     // + - * / \ = < > <= >= <> != & ^ % || and the like
        Comma,
        LParen,
        RParen,
        Dot,
        Semicolon,
        Other         // any other character
    };
    Kind kind = Kind::Other;
    QString text;  // exactly as written, delimiters included
    int pos = 0;   // offset in the source text

    // The inside of a String / DoubleQuoted / Bracketed / BackQuoted / DateLiteral token, with doubled
    // quotes undone; the text itself for other kinds.
    QString unquoted() const;
    // Case-insensitive comparison of a Word with a keyword.
    bool isWord(QStringView keyword) const;
};

// Splits a text into tokens. An unterminated literal or bracket is reported in *error (when given) and the
// rest of the text becomes one token of its kind.
std::vector<Token> tokenize(const QString &sql, QString *error = nullptr);

// The first word of a statement after blanks and comments ("create", "select", ...), lower case; empty
// when the text has none.
QString firstWord(const QString &sql);
// Whether the statement changes the schema (CREATE, ALTER, DROP), whatever blanks and comments precede it.
bool isSchemaStatement(const QString &sql);

// Parses the inside of a #...# literal: yyyy-M-d, yyyy/M/d, M/d/yyyy (Access reads a slash date with the
// year last as month/day/year), each with an optional time H:mm[:ss]; or a time alone. *hasTime tells
// whether a time was written.
bool parseDateLiteral(const QString &inside, QDateTime *out, bool *hasTime);

// The per-engine hooks. Each receives already translated operand texts.
class DialectRules {
public:
    virtual ~DialectRules();
    virtual Target target() const = 0;

    // #...# -> the engine's date literal. SQLite: 'yyyy-MM-dd' or 'yyyy-MM-dd HH:mm:ss'.
    virtual QString dateLiteral(const QDateTime &value, bool hasTime) const;
    // True / False -> -1 / 0 (Yes/No values are integers in every engine).
    virtual QString booleanLiteral(bool value) const;
    // [name] -> the engine's quoted name (SQLite keeps [name]).
    virtual QString bracketedName(const QString &name) const;
    // "text": Access reads it as a string; SQLite keeps it (a name when such a column exists, else text).
    virtual QString doubleQuoted(const QString &text) const;
    // X'CAFE': a binary value written in hexadecimal (as SqlQuote writes one). SQLite keeps it.
    virtual QString blobLiteral(const QString &hex) const;
    // The bound-parameter marker number `index` (0-based) of the statement; SQLite keeps "?".
    virtual QString parameter(int index, const QString &written) const;
    // a & b & c: text concatenation in which Null counts as the empty text.
    virtual QString concat(const QStringList &operands) const = 0;
    // Binary + and - (Access adds numbers, joins texts with +, adds days to dates, subtracts dates).
    virtual QString arithmetic(QChar op, const QString &left, const QString &right) const = 0;
    // a Mod b
    virtual QString modulo(const QString &left, const QString &right) const;
    // a / b: Access always divides as real numbers (7 / 2 is 3.5 even for whole-number columns).
    virtual QString divide(const QString &left, const QString &right) const;
    // a \ b (integer division)
    virtual QString intDivide(const QString &left, const QString &right) const;
    // A function call. `name` is as written, without a trailing $; T-SQL forms arrive normalised to the
    // Access ones first (GetDate() -> Now(), Convert(type, x[, style]) -> name "Convert" with the type as
    // a quoted text in args[0], bare date parts -> quoted Access interval codes such as 'd', 'yyyy').
    // Return the engine's text for it, or a null QString to keep the call as written (the default).
    virtual QString functionCall(const QString &name, const QStringList &args) const;
    // Top n of one SELECT: the clause to append at the end of that SELECT (" LIMIT n").
    virtual QString limitClause(const QString &count) const;
    // Top n of a SELECT with an ORDER BY: Access returns the rows that tie with the n-th too. The clause
    // to append after the ORDER BY, or an empty text (the default) when the engine has none: the
    // translator then limits to the count of rows whose rank is n or less.
    virtual QString limitWithTiesClause(const QString &count) const;
    // A subquery in FROM without an alias: what follows it so the engine accepts it (empty: nothing).
    virtual QString derivedTableAlias(int number) const;
    // A Yes/No value standing alone as a condition (Where Flag, Not Flag, When Flag): the engine's test
    // that it is true (non-zero). The default keeps it as written (SQLite takes any non-zero as true).
    virtual QString truthTest(const QString &operand) const;
    // A condition used as a value ((Amount > 100) = True): the Yes/No number Access gives, -1 or 0, Null
    // when the condition is unknown.
    virtual QString conditionValue(const QString &condition) const;
    // X Like 'pattern' with a character class ([AB], [!A], [a-z]): X <operator> 'regex'. The regular
    // expression (anchored, case-insensitive match expected) is built by the translator; the operator
    // is the engine's (SQLite: REGEXP, a function of the layer).
    virtual QString regexMatchOperator(bool negated) const;
    // What follows an ORDER BY item so that Null sorts below every value, as the system expects
    // ("Order By X Desc" puts Nulls last, so "Top 1 ... Desc" finds the largest value, not a Null).
    // Empty (the default) when the engine sorts Nulls that way itself.
    virtual QString nullsOrder(bool descending) const;
    // What follows the type of a text column that a CREATE TABLE or ALTER TABLE ... ADD of the system
    // declares without a collation, so that it compares ignoring case as the shipped tables do
    // (SQLite: " COLLATE NOCASE"). Empty (the default) when the engine sees to it itself.
    virtual QString textColumnCollation() const;
    // Select <list> Into <table> From ...: the statement to run, or an empty text when the engine builds
    // the table itself (see Translation::intoTable).
    virtual QString selectInto(const QString &table, const QString &selectStatement) const;
};

// The rules of an engine. SQLite's are built in; PostgreSQL's come from its engine.
const DialectRules &sqliteRules();
// The identity rules: Access text out as it came in (used by tests and by `toServerText`).
const DialectRules &accessRules();

// One translated statement.
struct Statement {
    QString sql;        // the text for the engine
    QString intoTable;  // non-empty for Select..Into when the rules left it to the engine: `sql` is then
                        // the plain SELECT whose rows make the new table
    bool isQuery = false;  // begins with SELECT, WITH, VALUES or PRAGMA (a row-returning statement)
};

struct Translation {
    std::vector<Statement> statements;  // split at top-level semicolons; empty statements dropped
    QString error;                      // unterminated literal, unbalanced parentheses, a #date# that is no date
    // The error is a construct that no engine can be given with Access's meaning (TOP n PERCENT,
    // DISTINCTROW): the connection reports it as Unsupported rather than as a syntax error.
    bool unsupported = false;
    bool ok() const { return error.isEmpty(); }
    // The statements joined with "; " (for error records and logs).
    QString joined() const;
};

Translation translate(const QString &sql, const DialectRules &rules);
// The translation of a write statement (UPDATE, INSERT, DELETE) with its literal numbers and texts lifted
// out as bound values (*values, in order): statements that differ only in those values share one
// translation (kept per thread, for the 256 most recently used shapes) and so one prepared statement. A
// statement of any other form, or for rules other than SQLite's, is translated as written (*values empty).
Translation translateLifted(const QString &sql, const DialectRules &rules, QVariantList *values);
// translate(), with the translations of SQLite texts kept (per thread, the 256 most recently used) for
// texts that come again.
Translation translateCached(const QString &sql, const DialectRules &rules);
// Convenience for one statement; the first statement's text (empty when none).
QString translateText(const QString &sql, const DialectRules &rules);

// The server form of an Access text, as the system's `SqlToServer` does it: each #...# date literal
// becomes the same text between single quotes, and the lower-case calls "time()", "now()" and "date()"
// become "getdate()". Literals, names and comments are left alone (a '#' inside a text value stays).
QString toServerText(const QString &accessSql);

} // namespace SqlDialect
