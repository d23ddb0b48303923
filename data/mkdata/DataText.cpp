/*
 * Turns a folder of text into either a built SQLite file or a PostgreSQL script. The folder holds
 * databases.txt, per-database schema SQL, and row files in SQL or CSV. DataSet::load reads the
 * database list. schemaOf first takes tables from a borrowed source database, then splits and
 * parses the folder's own schema files with splitSql and parseCreateTable, resolving LIKE column
 * copies on demand. rowFilesOf lists row files in the same borrowed-then-own order. buildSqlite
 * and writePostgres call these in that order, render each table with their dialect's DDL writer,
 * replay indexes and views, and load rows, with CSV records going through parseCsv. A small
 * tokenizer and a comma splitter do all the SQL parsing, so quoted text and parenthesised groups
 * are kept whole rather than understood.
 */
#include "DataText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <sqlite3.h>

#include <memory>

namespace lwdata {

namespace {

// Builds the "file:line: " prefix that every located error starts with; readSchemaFiles later
// recognises messages that already carry it and leaves them alone.
QString where(const QString &file, int line)
{
    return QStringLiteral("%1:%2: ").arg(file).arg(line);
}

// Uses QChar's Unicode tests, so non-ASCII letters pass here; isSimpleIdent adds the ASCII limit
// where quoting decisions depend on it.
bool isIdentStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Strips one pair of double quotes or square brackets after trimming, e.g. [Order No] becomes
// Order No; doubled quotes inside are left as they are, and text shorter than two characters comes
// back only trimmed.
QString unquoteIdent(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && ((s.startsWith(u'"') && s.endsWith(u'"')) || (s.startsWith(u'[') && s.endsWith(u']'))))
        return s.mid(1, s.size() - 2);
    return s;
}

// Tokens of a small piece of SQL: words, numbers, quoted strings, quoted identifiers, parenthesised groups, signs.
QStringList tokenize(const QString &s)
{
    // Example: NUMERIC(10, 2) DEFAULT -1 gives NUMERIC, (10, 2), DEFAULT, -, 1. A parenthesised
    // group is one token with its parentheses, and a sign is a token of its own, which
    // parseCreateTable rejoins.
    QStringList out;
    int i = 0;
    const int n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) { ++i; continue; }
        // A quoted token keeps its quotes, and a doubled quote continues it; an unclosed quote
        // runs to the end of the text because mid clips the length.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            out << s.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == u'(') {
            // depth counts nesting, so (a, f(b)) stays one token; an unclosed group likewise takes
            // the rest of the text.
            int depth = 0, j = i;
            for (; j < n; ++j) {
                if (s[j] == u'\'' || s[j] == u'"') { // quotes inside a group may hold parentheses
                    const QChar q = s[j];
                    for (++j; j < n; ++j) {
                        if (s[j] != q)
                            continue;
                        if (j + 1 < n && s[j + 1] == q) { ++j; continue; }
                        break;
                    }
                    continue;
                }
                if (s[j] == u'(') ++depth;
                else if (s[j] == u')' && --depth == 0) break;
            }
            out << s.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // Dots belong to words, so t.col and 1.5 each come out as a single token.
        if (isIdentChar(c) || c == u'.') {
            int j = i;
            while (j < n && (isIdentChar(s[j]) || s[j] == u'.')) ++j;
            out << s.mid(i, j - i);
            i = j;
            continue;
        }
        // Any other character, such as an operator, comma or sign, becomes a one-character token.
        out << QString(c);
        ++i;
    }
    return out;
}

// Splits text at top-level commas (outside parentheses and quotes).
QStringList splitTopLevel(const QString &s)
{
    // Example: a INT, b NUMERIC(10,2), 'x,y' splits into three parts. Parts are not trimmed, and
    // only a blank final part is dropped, so a,,b keeps an empty middle part.
    QStringList parts;
    int depth = 0;
    QChar quote;
    QString cur;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (!quote.isNull()) {
            cur += c;
            if (c == quote) {
                // A doubled quote inside quoted text is an escaped quote, so it is copied and does
                // not end the quoted run.
                if (i + 1 < s.size() && s[i + 1] == quote) { cur += s[++i]; continue; }
                quote = QChar();
            }
            continue;
        }
        if (c == u'\'' || c == u'"') { quote = c; cur += c; continue; }
        if (c == u'(') ++depth;
        if (c == u')') --depth;
        if (c == u',' && depth == 0) { parts << cur; cur.clear(); continue; }
        cur += c;
    }
    if (!cur.trimmed().isEmpty())
        parts << cur;
    return parts;
}

const QSet<QString> &pgReservedWords()
{
    // Built once, on the first call, through a function-local static; pgIdent quotes any
    // lower-cased name found in this set.
    static const QSet<QString> words = [] {
        const char *list[] = {"all", "analyse", "analyze", "and", "any", "array", "as", "asc", "asymmetric",
            "authorization", "binary", "both", "case", "cast", "check", "collate", "collation", "column",
            "concurrently", "constraint", "create", "cross", "current_catalog", "current_date", "current_role",
            "current_schema", "current_time", "current_timestamp", "current_user", "default", "deferrable",
            "desc", "distinct", "do", "else", "end", "except", "false", "fetch", "for", "foreign", "freeze",
            "from", "full", "grant", "group", "having", "ilike", "in", "initially", "inner", "intersect", "into",
            "is", "isnull", "join", "lateral", "leading", "left", "like", "limit", "localtime", "localtimestamp",
            "natural", "not", "notnull", "null", "offset", "on", "only", "or", "order", "outer", "overlaps",
            "placing", "primary", "references", "returning", "right", "select", "session_user", "similar",
            "some", "symmetric", "system_user", "table", "tablesample", "then", "to", "trailing", "true",
            "union", "unique", "user", "using", "variadic", "verbose", "when", "where", "window", "with"};
        QSet<QString> s;
        for (const char *w : list)
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words;
}

// Only ASCII names qualify: the first character must be a letter or underscore, the rest letters,
// digits or underscores. Both dialects quote anything else.
bool isSimpleIdent(const QString &s)
{
    if (s.isEmpty() || !isIdentStart(s[0]) || s[0].unicode() > 127)
        return false;
    for (QChar c : s)
        if (c.unicode() > 127 || !isIdentChar(c))
            return false;
    return true;
}

// SQLite accepts most keywords as names, but not all (NotNull is one); quoting every keyword is safe.
QString sqliteIdent(const QString &name)
{
    // sqlite3_keyword_check returns nonzero for an SQLite keyword, so Order comes back
    // double-quoted while Equip_ZJB stays bare; embedded double quotes are doubled.
    const QByteArray u = name.toUtf8();
    if (isSimpleIdent(name) && !sqlite3_keyword_check(u.constData(), int(u.size())))
        return name;
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString sqlQuote(const QString &s)
{
    // Example: O'Brien becomes 'O''Brien'.
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

bool looksNumeric(const QString &s)
{
    // Accepts forms like 12, -3.5, 1., .5 and 2e-3. It rejects empty text, surrounding or inner
    // spaces, hex and thousands separators, so writePostgres quotes such values instead of writing
    // them bare.
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return re.match(s).hasMatch();
}

QString sqliteDefault(const QString &expr)
{
    // SQLite needs parentheses around a function-call default; the localtime modifier stores local
    // time. Every other default passes through unchanged.
    if (expr.compare(QLatin1String("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("(datetime('now','localtime'))");
    return expr;
}

QString pgDefault(const QString &expr)
{
    // LOCALTIMESTAMP(0) gives local time without fractional seconds, the PostgreSQL counterpart of
    // the SQLite default above.
    if (expr.compare(QLatin1String("CURRENT_TIMESTAMP"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("LOCALTIMESTAMP(0)");
    return expr;
}

bool needsImplicitZero(const Column &c)
{
    // YesNo counts as numeric here, so a YesNo column without its own default also gets DEFAULT 0.
    // Counters and columns flagged as key never get one from this rule.
    return isNumericKind(c.kind) && c.kind != TypeKind::Counter && !c.primaryKey && c.defaultExpr.isEmpty();
}

QStringList filesIn(const QString &dir, const QStringList &patterns)
{
    // Names come back sorted, so a numeric prefix such as 98- fixes the order files are read or
    // replayed in; a missing folder yields an empty list.
    QStringList out;
    QDir d(dir);
    if (!d.exists())
        return out;
    const QStringList names = d.entryList(patterns, QDir::Files, QDir::Name);
    for (const QString &n : names)
        out << d.filePath(n);
    return out;
}

bool readText(const QString &path, QString *text, QString *error)
{
    // The file is decoded as UTF-8; on failure *error names the path and Qt's reason, and *text is
    // left untouched.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: cannot read (%2)").arg(path, f.errorString());
        return false;
    }
    *text = QString::fromUtf8(f.readAll());
    return true;
}

// Table named by a CSV file "<order>-<Table>[.<tag>].csv".
QString csvTableName(const QString &path)
{
    // Example: 98-Equip_ZJB.csv gives Equip_ZJB, and 10-Dept.extra.csv gives Dept. chop(4) assumes
    // the .csv suffix, which rowFilesOf checks before calling this.
    QString base = QFileInfo(path).fileName();
    base.chop(4); // ".csv"
    int i = 0;
    while (i < base.size() && (base[i].isDigit() || base[i] == u'-' || base[i] == u'_'))
        ++i;
    base = base.mid(i);
    const int dot = base.indexOf(u'.');
    return dot >= 0 ? base.left(dot) : base;
}

// Deleters that let unique_ptr close the connection and finalize statements on every return path.
struct DbCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt *st) const { sqlite3_finalize(st); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

bool execSql(sqlite3 *db, const QString &sql, QString *error, const QString &context)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &msg) != SQLITE_OK) {
        *error = context + QString::fromUtf8(msg ? msg : "error");
        sqlite3_free(msg);
        return false;
    }
    return true;
}

} // namespace

TypeKind typeKindOf(const QString &typeWord)
{
    // Matched case-insensitively on the bare type word, since parameters are a separate token; any
    // other word is Unknown, which parseCreateTable rejects.
    const QString w = typeWord.toUpper();
    if (w == u"INTEGER" || w == u"INT" || w == u"LONG") return TypeKind::Integer;
    if (w == u"SMALLINT") return TypeKind::SmallInt;
    if (w == u"TINYINT" || w == u"BYTE") return TypeKind::TinyInt;
    if (w == u"BIGINT") return TypeKind::BigInt;
    if (w == u"COUNTER") return TypeKind::Counter;
    if (w == u"FLOAT" || w == u"SINGLE") return TypeKind::Float;
    if (w == u"REAL" || w == u"DOUBLE") return TypeKind::Double;
    if (w == u"MONEY" || w == u"CURRENCY") return TypeKind::Money;
    if (w == u"NUMERIC" || w == u"DECIMAL") return TypeKind::Numeric;
    if (w == u"DATETIME" || w == u"DATE") return TypeKind::DateTime;
    if (w == u"TIMESTAMP") return TypeKind::Timestamp;
    if (w == u"YESNO" || w == u"BOOLEAN" || w == u"BIT") return TypeKind::YesNo;
    if (w == u"VARCHAR" || w == u"CHAR" || w == u"NVARCHAR") return TypeKind::VarChar;
    if (w == u"TEXT" || w == u"MEMO") return TypeKind::Text;
    if (w == u"BLOB" || w == u"LONGBINARY" || w == u"IMAGE") return TypeKind::Blob;
    return TypeKind::Unknown;
}

bool isNumericKind(TypeKind k)
{
    // YesNo is treated as numeric, so it gets the implicit zero default and bare numeric literals
    // in PostgreSQL output.
    switch (k) {
    case TypeKind::Integer: case TypeKind::SmallInt: case TypeKind::TinyInt: case TypeKind::BigInt:
    case TypeKind::Counter: case TypeKind::Float: case TypeKind::Double: case TypeKind::Money:
    case TypeKind::Numeric: case TypeKind::YesNo:
        return true;
    default:
        return false;
    }
}

bool isTextKind(TypeKind k)
{
    // Only these two kinds accept COLLATE and receive the default NOCASE or citext treatment.
    return k == TypeKind::VarChar || k == TypeKind::Text;
}

int Table::columnIndex(const QString &n) const
{
    // Case-insensitive linear search; returns -1 when the name is absent.
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const Table *Schema::table(const QString &name) const
{
    // Returns the first case-insensitive match. The pointer refers into tables, so callers use it
    // before appending to that list.
    for (const Table &t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const Statement *Schema::view(const QString &name) const
{
    // Views are matched on the objectName taken from their CREATE VIEW statement.
    for (const Statement &v : views)
        if (v.objectName.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Splits at semicolons outside quotes and comments, and tags each piece with its kind, object name
// and starting line. Failure is signalled only through *error together with an empty result, so
// callers test the error text, which must be empty beforehand. An empty file gives an empty list.
QList<Statement> splitSql(const QString &text, const QString &file, QString *error)
{
    QList<Statement> out;
    QString cur;
    int line = 1;
    int startLine = 0;
    const int n = text.size();
    // finish trims the collected text, so blank pieces such as the gap in ;; produce no statement.
    auto finish = [&]() {
        const QString t = cur.trimmed();
        cur.clear();
        if (t.isEmpty()) { startLine = 0; return; }
        Statement st;
        st.text = t;
        st.file = file;
        // startLine is the line of the first non-space character outside a comment, so a statement
        // preceded by comment lines reports its own line.
        st.line = startLine;
        startLine = 0;
        // Only the first 400 characters are tokenized: that is enough for the leading keywords and
        // the name, and it avoids tokenizing a long INSERT in full.
        const QStringList tok = tokenize(t.left(400));
        auto up = [&](int i) { return i < tok.size() ? tok[i].toUpper() : QString(); };
        // Example: CREATE UNIQUE INDEX ix_a ON Dept (Code) gives CreateIndex, objectName ix_a and
        // onTable Dept. An unmatched statement keeps the kind a fresh Statement has, which
        // readSchemaFiles and buildSqlite reject.
        if (up(0) == u"CREATE" && up(1) == u"TABLE") {
            st.kind = Statement::CreateTable;
            st.objectName = unquoteIdent(tok.value(2));
        } else if (up(0) == u"CREATE" && up(1) == u"COLUMNS") {
            st.kind = Statement::CreateColumns;
            st.objectName = unquoteIdent(tok.value(2));
        } else if (up(0) == u"CREATE" && (up(1) == u"INDEX" || (up(1) == u"UNIQUE" && up(2) == u"INDEX"))) {
            const int at = up(1) == u"UNIQUE" ? 3 : 2;
            st.kind = Statement::CreateIndex;
            st.objectName = unquoteIdent(tok.value(at));
            // onTable is empty when ON does not follow the index name; schemaOf then drops such an
            // index when borrowing only some tables.
            st.onTable = up(at + 1) == u"ON" ? unquoteIdent(tok.value(at + 2)) : QString();
        } else if (up(0) == u"CREATE" && up(1) == u"VIEW") {
            st.kind = Statement::CreateView;
            st.objectName = unquoteIdent(tok.value(2));
        } else if (up(0) == u"INSERT" && up(1) == u"INTO") {
            st.kind = Statement::Insert;
            st.objectName = unquoteIdent(tok.value(2));
        } else if (up(0) == u"UPDATE") {
            st.kind = Statement::Update;
            st.objectName = unquoteIdent(tok.value(1));
        } else if (up(0) == u"DELETE" && up(1) == u"FROM") {
            st.kind = Statement::Delete;
            st.objectName = unquoteIdent(tok.value(2));
        }
        out << st;
    };
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\n')
            ++line;
        // A line comment becomes a newline in the collected text so words on either side stay
        // apart. The inner loop stops on the newline, which is counted here and then skipped by
        // the for loop's increment.
        if (c == u'-' && i + 1 < n && text[i + 1] == u'-') {
            while (i < n && text[i] != u'\n') ++i;
            ++line;
            cur += u'\n';
            continue;
        }
        // A block comment becomes one space. Its newlines are added to line so later positions
        // stay right, and an unclosed one fails with the line it opened on.
        if (c == u'/' && i + 1 < n && text[i + 1] == u'*') {
            const int end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                *error = where(file, line) + QStringLiteral("unterminated comment");
                return {};
            }
            line += text.mid(i, end - i).count(u'\n');
            i = end + 1;
            cur += u' ';
            continue;
        }
        if (!c.isSpace() && startLine == 0)
            startLine = line;
        // Quoted text is copied whole, so a semicolon or -- inside a string neither splits nor
        // cuts the statement; a doubled quote is an escaped quote.
        if (c == u'\'' || c == u'"') {
            const int from = i;
            int j = i + 1;
            for (;; ++j) {
                if (j >= n) {
                    *error = where(file, line) + QStringLiteral("unterminated quote");
                    return {};
                }
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) { ++j; continue; }
                    break;
                }
            }
            const QString q = text.mid(from, j - from + 1);
            line += q.count(u'\n');
            cur += q;
            i = j;
            continue;
        }
        if (c == u';') {
            finish();
            continue;
        }
        cur += c;
    }
    // Flushes what remains, so the last statement need not end with a semicolon.
    finish();
    return out;
}

// The column list runs from the first ( to the last ). model resolves LIKE names and may be empty,
// in which case any LIKE fails. Errors carry file:line, except those passed up from model, which
// readSchemaFiles then places.
bool parseCreateTable(const Statement &st, Table *table, QString *error, const ModelLookup &model)
{
    const QString &s = st.text;
    const int open = s.indexOf(u'(');
    const int close = s.lastIndexOf(u')');
    if (open < 0 || close < open) {
        *error = where(st.file, st.line) + QStringLiteral("CREATE TABLE without a column list");
        return false;
    }
    *table = Table();
    table->name = st.objectName;
    table->file = st.file;
    table->line = st.line;
    // Anything after the closing parenthesis, such as a table option, is rejected rather than
    // dropped.
    if (!s.mid(close + 1).trimmed().isEmpty()) {
        *error = where(st.file, st.line) + QStringLiteral("text after the column list of %1").arg(table->name);
        return false;
    }
    // Each top-level item is a column, a LIKE, a key or another constraint. simplified collapses
    // whitespace, so stored constraint text ends up on one line.
    const QStringList items = splitTopLevel(s.mid(open + 1, close - open - 1));
    QStringList copiedKey;   // the key a LIKE brought, used when the statement declares none
    QString copiedKeyFrom;
    QSet<QString> copiedNames; // lower-cased names of the columns LIKE brought
    for (const QString &rawItem : items) {
        const QString item = rawItem.simplified();
        const QStringList tok = tokenize(item);
        if (tok.isEmpty())
            continue;
        const QString first = tok[0].toUpper();
        // LIKE copies the named table's or column set's columns in place, in the order written,
        // keeping their key flags. A name also declared here is an error rather than an override.
        if (first == u"LIKE") {
            const QString from = unquoteIdent(tok.value(1));
            if (tok.size() != 2 || from.isEmpty()) {
                *error = where(st.file, st.line) + QStringLiteral("%1: LIKE takes one table or column set name").arg(table->name);
                return false;
            }
            const Table *m = nullptr;
            if (!model) {
                *error = where(st.file, st.line) + QStringLiteral("%1: LIKE %2: no such table or column set").arg(table->name, from);
                return false;
            }
            if (!model(from, &m, error))
                return false;
            for (Column c : m->columns) {
                if (table->hasColumn(c.name)) {
                    *error = where(st.file, st.line)
                        + QStringLiteral("%1.%2 declared twice (LIKE %3)").arg(table->name, c.name, from);
                    return false;
                }
                copiedNames.insert(c.name.toLower());
                table->columns << c;
            }
            // At most one LIKE may bring a key; a second would make the key ambiguous, so the
            // statement must then declare its own.
            if (!m->primaryKey.isEmpty()) {
                if (!copiedKey.isEmpty()) {
                    *error = where(st.file, st.line)
                        + QStringLiteral("%1: LIKE %2 and LIKE %3 both bring a key; declare the key").arg(table->name, copiedKeyFrom, from);
                    return false;
                }
                copiedKey = m->primaryKey;
                copiedKeyFrom = from;
            }
            continue;
        }
        // Only the exact form PRIMARY KEY (a, b) is read as the table key, giving [a, b]. Longer
        // PRIMARY forms fall through to otherConstraints and are copied verbatim.
        if (first == u"PRIMARY" && tok.value(1).toUpper() == u"KEY" && tok.size() == 3) {
            QString cols = tok[2].mid(1, tok[2].size() - 2);
            for (const QString &c : cols.split(u','))
                table->primaryKey << unquoteIdent(c);
            continue;
        }
        // These table constraints are not interpreted. Both DDL writers append them as written,
        // the PostgreSQL one after passing them through pgStatement.
        if (first == u"UNIQUE" || first == u"CONSTRAINT" || first == u"CHECK" || first == u"FOREIGN"
            || first == u"PRIMARY") {
            table->otherConstraints << item;
            continue;
        }
        Column c;
        c.name = unquoteIdent(tok[0]);
        if (tok.size() < 2) {
            *error = where(st.file, st.line) + QStringLiteral("%1.%2 has no type").arg(table->name, c.name);
            return false;
        }
        // The second token is the type word; a parameter group, if present, is the third token.
        const QString typeWord = tok[1].toUpper();
        c.kind = typeKindOf(typeWord);
        if (c.kind == TypeKind::Unknown) {
            *error = where(st.file, st.line)
                + QStringLiteral("%1.%2: unknown type %3").arg(table->name, c.name, tok[1]);
            return false;
        }
        c.declType = typeWord;
        int k = 2;
        // The declared type keeps its parameters with spaces removed: numeric (10, 2) gives
        // declType NUMERIC(10,2), precision 10 and scale 2, and VARCHAR(50) gives length 50.
        // Parameters on other types stay in declType but are not read.
        if (k < tok.size() && tok[k].startsWith(u'(')) {
            const QString params = tok[k].mid(1, tok[k].size() - 2);
            c.declType += u'(' + params.simplified().remove(u' ') + u')';
            const QStringList p = params.split(u',');
            if (c.kind == TypeKind::VarChar)
                c.length = p.value(0).trimmed().toInt();
            if (c.kind == TypeKind::Numeric) {
                c.precision = p.value(0).trimmed().toInt();
                c.scale = p.value(1).trimmed().toInt();
            }
            ++k;
        }
        // A missing or non-numeric length reads as 0 through toInt and is rejected here; precision
        // below follows the same rule.
        if (c.kind == TypeKind::VarChar && c.length <= 0) {
            *error = where(st.file, st.line) + QStringLiteral("%1.%2: VARCHAR needs a length").arg(table->name, c.name);
            return false;
        }
        if (c.kind == TypeKind::Numeric && c.precision <= 0) {
            *error = where(st.file, st.line)
                + QStringLiteral("%1.%2: NUMERIC needs (precision, scale)").arg(table->name, c.name);
            return false;
        }
        // Remaining tokens are column clauses in any order. Each clause consumes its own argument
        // tokens, and any unlisted word stops the parse with an error; a bare NULL is accepted and
        // ignored.
        for (; k < tok.size(); ++k) {
            const QString w = tok[k].toUpper();
            if (w == u"PRIMARY" && tok.value(k + 1).toUpper() == u"KEY") {
                c.primaryKey = true;
                ++k;
            } else if (w == u"NOT" && tok.value(k + 1).toUpper() == u"NULL") {
                c.notNull = true;
                ++k;
            } else if (w == u"NULL") {
            } else if (w == u"UNIQUE") {
                c.unique = true;
            } else if (w == u"DEFAULT" && k + 1 < tok.size()) {
                // A sign arrives as its own token, so DEFAULT -1 is rejoined to -1. Other defaults
                // are one token, e.g. a quoted string or CURRENT_TIMESTAMP.
                QString v = tok[++k];
                if ((v == u"-" || v == u"+") && k + 1 < tok.size())
                    v += tok[++k];
                c.defaultExpr = v;
            } else if (w == u"COLLATE" && k + 1 < tok.size()) {
                // Collation names are upper-cased and limited to two. BINARY later selects a
                // case-sensitive PostgreSQL type, and NOCASE matches what text columns get anyway.
                c.collate = tok[++k].toUpper();
                if (c.collate != u"NOCASE" && c.collate != u"BINARY") {
                    *error = where(st.file, st.line)
                        + QStringLiteral("%1.%2: COLLATE must be NOCASE or BINARY").arg(table->name, c.name);
                    return false;
                }
                if (!isTextKind(c.kind)) {
                    *error = where(st.file, st.line)
                        + QStringLiteral("%1.%2: COLLATE on a column that is not text").arg(table->name, c.name);
                    return false;
                }
            } else {
                *error = where(st.file, st.line)
                    + QStringLiteral("%1.%2: unsupported column clause \"%3\"").arg(table->name, c.name, tok[k]);
                return false;
            }
        }
        // An inline PRIMARY KEY adds to the same list as a table-level one, so using both together
        // gives a composite key.
        if (c.primaryKey)
            table->primaryKey << c.name;
        if (table->hasColumn(c.name)) {
            *error = where(st.file, st.line) + QStringLiteral("%1.%2 declared twice").arg(table->name, c.name);
            return false;
        }
        table->columns << c;
    }
    // With no key of its own, the table takes the one LIKE key. With its own key, copied columns
    // lose their inline key flag, so a column that was a key in its source is treated as ordinary,
    // e.g. it receives DEFAULT 0 from needsImplicitZero.
    if (!copiedNames.isEmpty()) {
        if (table->primaryKey.isEmpty()) {
            table->primaryKey = copiedKey;
        } else {
            for (Column &c : table->columns)
                if (copiedNames.contains(c.name.toLower()))
                    c.primaryKey = false;
        }
    }
    // Catches a table-level or copied key that names a column this table does not have.
    for (const QString &k : table->primaryKey) {
        if (!table->hasColumn(k)) {
            *error = where(st.file, st.line) + QStringLiteral("%1: key column %2 does not exist").arg(table->name, k);
            return false;
        }
    }
    // A COUNTER is rendered as the key itself (AUTOINCREMENT or an identity column), so it must be
    // the only key column.
    for (const Column &c : table->columns) {
        if (c.kind == TypeKind::Counter
            && !(table->primaryKey.size() == 1 && table->primaryKey[0].compare(c.name, Qt::CaseInsensitive) == 0)) {
            *error = where(st.file, st.line)
                + QStringLiteral("%1.%2: a COUNTER column must be the table's only key column")
                      .arg(table->name, c.name);
            return false;
        }
    }
    return true;
}

// soleKey tells whether this column alone forms the key. A sole INTEGER key becomes INTEGER
// PRIMARY KEY, which SQLite uses as the rowid alias; COUNTER adds AUTOINCREMENT so rowids are not
// reused.
QString sqliteColumnDdl(const Column &c, bool soleKey)
{
    QString out = sqliteIdent(c.name) + u' ';
    if (c.kind == TypeKind::Counter) {
        out += QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    } else if (soleKey && c.kind == TypeKind::Integer) {
        out += QStringLiteral("INTEGER PRIMARY KEY");
    } else {
        // Other types are written as declared, e.g. NUMERIC(10,2) or MONEY, and SQLite derives the
        // column affinity from that type name.
        out += c.declType;
        if (soleKey)
            out += QStringLiteral(" PRIMARY KEY");
    }
    if (c.notNull)
        out += QStringLiteral(" NOT NULL");
    if (c.unique)
        out += QStringLiteral(" UNIQUE");
    // An explicit default wins; otherwise a numeric non-key column gets 0, so rows inserted
    // without it still hold a value.
    if (!c.defaultExpr.isEmpty())
        out += QStringLiteral(" DEFAULT ") + sqliteDefault(c.defaultExpr);
    else if (needsImplicitZero(c) && !soleKey)
        out += QStringLiteral(" DEFAULT 0");
    // Text columns compare case-insensitively unless declared BINARY.
    if (!c.collate.isEmpty())
        out += QStringLiteral(" COLLATE ") + c.collate;
    else if (isTextKind(c.kind))
        out += QStringLiteral(" COLLATE NOCASE");
    return out;
}

QString sqliteTableDdl(const Table &t)
{
    QStringList parts;
    // A single-column key is written inline on that column. A key of two or more columns becomes
    // one table constraint after the columns, followed by the verbatim other constraints.
    const bool sole = t.primaryKey.size() == 1;
    for (const Column &c : t.columns)
        parts << QStringLiteral("  ") + sqliteColumnDdl(c, sole && c.name.compare(t.primaryKey[0], Qt::CaseInsensitive) == 0);
    if (t.primaryKey.size() > 1) {
        QStringList k;
        for (const QString &c : t.primaryKey)
            k << sqliteIdent(c);
        parts << QStringLiteral("  PRIMARY KEY (") + k.join(QStringLiteral(", ")) + u')';
    }
    for (const QString &c : t.otherConstraints)
        parts << QStringLiteral("  ") + c;
    return QStringLiteral("CREATE TABLE ") + sqliteIdent(t.name) + QStringLiteral(" (\n") + parts.join(QStringLiteral(",\n"))
        + QStringLiteral("\n)");
}

// Names are always lower-cased, matching PostgreSQL's folding of unquoted names, and quoted only
// when reserved or not plain ASCII: Order becomes "order", and Equip_ZJB becomes equip_zjb. Quoted
// names are lower-cased too, so they match the statements rewritten by pgStatement.
QString pgIdent(const QString &name)
{
    const QString low = name.toLower();
    if (isSimpleIdent(low) && !pgReservedWords().contains(low))
        return low;
    return u'"' + QString(low).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString pgColumnDdl(const Column &c, bool soleKey)
{
    QString type;
    // citext is the PostgreSQL counterpart of the SQLite NOCASE default. Only a BINARY collation
    // gets a case-sensitive varchar or text, and citext drops the VARCHAR length.
    const bool binaryText = c.collate == u"BINARY";
    switch (c.kind) {
    case TypeKind::Integer: type = QStringLiteral("integer"); break;
    case TypeKind::SmallInt:
    // TINYINT and BYTE both become smallint. Money always becomes numeric(19,4), and YesNo becomes
    // integer.
    case TypeKind::TinyInt: type = QStringLiteral("smallint"); break;
    case TypeKind::BigInt: type = QStringLiteral("bigint"); break;
    case TypeKind::Counter: type = QStringLiteral("integer GENERATED BY DEFAULT AS IDENTITY"); break;
    case TypeKind::Float: type = QStringLiteral("real"); break;
    case TypeKind::Double: type = QStringLiteral("double precision"); break;
    case TypeKind::Money: type = QStringLiteral("numeric(19,4)"); break;
    case TypeKind::Numeric: type = QStringLiteral("numeric(%1,%2)").arg(c.precision).arg(c.scale); break;
    case TypeKind::DateTime:
    case TypeKind::Timestamp: type = QStringLiteral("timestamp"); break;
    case TypeKind::YesNo: type = QStringLiteral("integer"); break;
    case TypeKind::VarChar:
        type = binaryText ? QStringLiteral("varchar(%1)").arg(c.length) : QStringLiteral("citext");
        break;
    case TypeKind::Text: type = binaryText ? QStringLiteral("text") : QStringLiteral("citext"); break;
    case TypeKind::Blob: type = QStringLiteral("bytea"); break;
    // Unknown leaves the type empty; parseCreateTable never lets a column stay Unknown.
    case TypeKind::Unknown: break;
    }
    // COLLATE is never written here, because the type chosen above already carries the comparison
    // rule.
    QString out = pgIdent(c.name) + u' ' + type;
    if (soleKey)
        out += QStringLiteral(" PRIMARY KEY");
    if (c.notNull)
        out += QStringLiteral(" NOT NULL");
    if (c.unique)
        out += QStringLiteral(" UNIQUE");
    if (!c.defaultExpr.isEmpty())
        out += QStringLiteral(" DEFAULT ") + pgDefault(c.defaultExpr);
    else if (needsImplicitZero(c) && !soleKey)
        out += QStringLiteral(" DEFAULT 0");
    return out;
}

QString pgTableDdl(const Table &t)
{
    QStringList parts;
    const bool sole = t.primaryKey.size() == 1;
    for (const Column &c : t.columns)
        parts << QStringLiteral("  ") + pgColumnDdl(c, sole && c.name.compare(t.primaryKey[0], Qt::CaseInsensitive) == 0);
    if (t.primaryKey.size() > 1) {
        QStringList k;
        for (const QString &c : t.primaryKey)
            k << pgIdent(c);
        parts << QStringLiteral("  PRIMARY KEY (") + k.join(QStringLiteral(", ")) + u')';
    }
    for (const QString &c : t.otherConstraints)
        parts << QStringLiteral("  ") + pgStatement(c);
    return QStringLiteral("CREATE TABLE ") + pgIdent(t.name) + QStringLiteral(" (\n") + parts.join(QStringLiteral(",\n"))
        + QStringLiteral("\n)");
}

// Lower-cases the contents of double-quoted identifiers and copies everything else, including
// single-quoted strings, unchanged. Example: SELECT "OrderNo" FROM Dept WHERE Code='Ab' becomes
// SELECT "orderno" FROM Dept WHERE Code='Ab'. PostgreSQL folds unquoted names itself, so both
// kinds of name reach the lower-case names that pgIdent created.
QString pgStatement(const QString &sql)
{
    QString out;
    out.reserve(sql.size());
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        // A doubled quote continues the quoted piece; an unterminated one is copied through to the
        // end of the text.
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            const QString piece = sql.mid(i, j - i + 1);
            out += c == u'"' ? piece.toLower() : piece;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

// The first non-blank record is the header. An unquoted empty field is marked not given, so its
// column is left out and its default applies; an unquoted \N is NULL; a quoted "" is empty text; a
// quoted "\N" stays literal text. Example: 1,,\N,"" yields 1, not given, NULL and empty text, the
// forms csvCell in the demo tool writes.
bool parseCsv(const QString &text, QStringList *header, QList<QList<CsvField>> *rows, QString *error)
{
    header->clear();
    rows->clear();
    QList<CsvField> record;
    CsvField field;
    bool quoted = false;
    bool inQuotes = false;
    bool any = false;
    // line counts every newline, including those inside quoted fields, so an error names the line
    // on which the record ends.
    int line = 1;
    auto endField = [&]() {
        if (!quoted) {
            if (field.text.isEmpty())
                field.given = false;
            else if (field.text == u"\\N")
                field.null = true;
        }
        record << field;
        field = CsvField();
        quoted = false;
    };
    auto endRecord = [&]() -> bool {
        endField();
        // A blank line parses as a single ungiven field and is skipped wherever it appears.
        const bool blank = record.size() == 1 && !record[0].given;
        if (!blank) {
            // Header cells are trimmed; data cells keep their spaces.
            if (header->isEmpty() && rows->isEmpty() && !any) {
                for (const CsvField &f : record)
                    *header << f.text.trimmed();
                any = true;
            } else {
                // Every data record must have exactly the header's number of fields; trailing
                // empty fields still count, since each comma ends a field.
                if (record.size() != header->size()) {
                    *error = QStringLiteral("line %1: %2 fields, the header has %3")
                                 .arg(line).arg(record.size()).arg(header->size());
                    return false;
                }
                *rows << record;
            }
        }
        record.clear();
        return true;
    };
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            if (c == u'"') {
                // Inside quotes, a doubled quote is a literal quote and any other quote closes the
                // field. CR is dropped so CRLF files read like LF ones, while newlines stay in the
                // field.
                if (i + 1 < n && text[i + 1] == u'"') { field.text += u'"'; ++i; }
                else inQuotes = false;
            } else {
                if (c == u'\n') ++line;
                if (c != u'\r') field.text += c;
            }
            continue;
        }
        // A quote opens quoting only as the first character of a field; elsewhere it is plain
        // text, so 5"x stays 5"x.
        if (c == u'"' && field.text.isEmpty() && !quoted) { inQuotes = true; quoted = true; continue; }
        if (c == u',') { endField(); continue; }
        if (c == u'\r') continue;
        if (c == u'\n') {
            if (!endRecord()) return false;
            ++line;
            continue;
        }
        field.text += c;
    }
    if (inQuotes) {
        *error = QStringLiteral("line %1: unterminated quote").arg(line);
        return false;
    }
    // A final record without a trailing newline is still taken.
    if (!field.text.isEmpty() || quoted || !record.isEmpty())
        if (!endRecord()) return false;
    // Text with no non-blank line is an error, while a header without any data rows is valid.
    if (header->isEmpty()) {
        *error = QStringLiteral("no header line");
        return false;
    }
    return true;
}

// Replaces any earlier specs. Each non-comment line gives folder, built file name, schema version
// and an optional source. Example: main main.db 3 core/schema:Users,Dept gives name main, fileName
// main.db, version 3, fromDb core, schemaOnly true and fromTables [Users, Dept].
bool DataSet::load(const QString &dataDir, QString *error)
{
    m_dataDir = QDir(dataDir).absolutePath();
    m_specs.clear();
    const QString path = QDir(m_dataDir).filePath(QStringLiteral("databases.txt"));
    QString text;
    if (!readText(path, &text, error))
        return false;
    int line = 0;
    for (const QString &raw : text.split(u'\n')) {
        ++line;
        const QString l = raw.trimmed();
        if (l.isEmpty() || l.startsWith(u'#'))
            continue;
        // Fields are split on any whitespace, so no name can contain a space.
        const QStringList f = l.split(QRegularExpression(QStringLiteral("\\s+")));
        if (f.size() < 3 || f.size() > 4) {
            *error = where(path, line) + QStringLiteral("expected: folder file version [source:table,table]");
            return false;
        }
        DatabaseSpec s;
        s.name = f[0];
        s.fileName = f[1];
        bool ok = false;
        s.version = f[2].toInt(&ok);
        if (!ok) {
            *error = where(path, line) + QStringLiteral("version is not a number");
            return false;
        }
        if (f.size() == 4) {
            // Without a colon, indexOf gives -1 and left(-1) returns the whole field; the colon <=
            // 0 check below then reports the malformed source.
            const int colon = f[3].indexOf(u':');
            s.fromDb = f[3].left(colon);
            // A /schema suffix borrows only the source's tables, not its rows; rowFilesOf honours
            // this.
            if (s.fromDb.endsWith(QLatin1String("/schema"))) {
                s.fromDb.chop(7);
                s.schemaOnly = true;
            }
            s.fromTables = f[3].mid(colon + 1).split(u',', Qt::SkipEmptyParts);
            if (colon <= 0 || s.fromDb.isEmpty() || s.fromTables.isEmpty()) {
                *error = where(path, line) + QStringLiteral("source must be written database[/schema]:table,table");
                return false;
            }
        }
        m_specs << s;
    }
    // Sources are checked only after all lines are read, so a database may borrow from one listed
    // after it.
    for (const DatabaseSpec &s : m_specs)
        if (!s.fromDb.isEmpty() && !spec(s.fromDb)) {
            *error = path + QStringLiteral(": %1 borrows from unknown database %2").arg(s.name, s.fromDb);
            return false;
        }
    return true;
}

// Uses an exact, case-sensitive name match, unlike the table lookups. The pointer refers into
// m_specs and lasts until the next load.
const DatabaseSpec *DataSet::spec(const QString &name) const
{
    for (const DatabaseSpec &s : m_specs)
        if (s.name == name)
            return &s;
    return nullptr;
}

bool DataSet::readSchemaFiles(const QString &name, Schema *schema, QString *error) const
{
    const QString dir = QDir(m_dataDir).filePath(name);
    QStringList files = filesIn(dir, {QStringLiteral("schema.sql")});
    files += filesIn(QDir(dir).filePath(QStringLiteral("schema")), {QStringLiteral("*.sql")});
    // All statements first: a LIKE may name a table or column set of a later file.
    QList<Statement> all;
    for (const QString &f : files) {
        QString text;
        if (!readText(f, &text, error))
            return false;
        const QString rel = QDir(m_dataDir).relativeFilePath(f);
        const QList<Statement> sts = splitSql(text, rel, error);
        // splitSql reports failure only through *error, which therefore has to be empty when this
        // is called.
        if (!error->isEmpty())
            return false;
        all += sts;
    }
    // Tables already present at this point are the borrowed ones. A LIKE may name them too, but
    // the folder's own definitions are searched first.
    const int borrowed = int(schema->tables.size());
    QHash<QString, int> defs; // lower-cased table or column set name -> index in `all`
    for (int i = 0; i < all.size(); ++i) {
        const Statement &st = all[i];
        if (st.kind != Statement::CreateTable && st.kind != Statement::CreateColumns)
            continue;
        const QString key = st.objectName.toLower();
        // Each name may be defined once across all files and may not repeat a borrowed table;
        // column sets share one namespace with tables.
        if (defs.contains(key) || schema->table(st.objectName)) {
            *error = where(st.file, st.line) + QStringLiteral("%1 is defined twice").arg(st.objectName);
            return false;
        }
        defs.insert(key, i);
    }
    // Parsed lazily, so a LIKE resolves whatever order the definitions come in; a definition that is
    // reached again while it is being parsed is a cycle.
    QHash<int, Table> parsed;
    QSet<int> inProgress;
    std::function<bool(int, QString *)> parseDef;
    // Resolves a LIKE name from own definitions first, parsing them on demand, then from borrowed
    // tables. inProgress holds the definitions on the current parse path, so A LIKE B with B LIKE
    // A fails instead of recursing forever.
    const ModelLookup lookup = [&](const QString &from, const Table **model, QString *err) {
        const auto it = defs.constFind(from.toLower());
        if (it == defs.constEnd()) {
            for (int i = 0; i < borrowed; ++i)
                if (schema->tables[i].name.compare(from, Qt::CaseInsensitive) == 0) {
                    *model = &schema->tables[i];
                    return true;
                }
            *err = QStringLiteral("LIKE %1: no such table or column set").arg(from);
            return false;
        }
        if (inProgress.contains(*it)) {
            *err = QStringLiteral("LIKE %1: the columns refer back to themselves").arg(from);
            return false;
        }
        // After parseDef succeeds, parsed holds the entry, so the returned pointer is valid while
        // parseCreateTable copies its columns.
        if (!parseDef(*it, err))
            return false;
        *model = &parsed[*it];
        return true;
    };
    // Memoised: each definition is parsed once, by whichever LIKE or main-loop step reaches it
    // first.
    parseDef = [&](int i, QString *err) {
        if (parsed.contains(i))
            return true;
        const Statement &st = all[i];
        inProgress.insert(i);
        Table t;
        QString inner;
        const bool ok = parseCreateTable(st, &t, &inner, lookup);
        inProgress.remove(i);
        // A lookup error such as "LIKE X: no such table or column set" becomes "schema/a.sql:12:
        // Dept: LIKE X: ...", while a message that already starts with file:line is passed on
        // unchanged.
        if (!ok) {
            // Errors of the lookup carry no place yet: name the statement that holds the LIKE.
            static const QRegularExpression placed(QStringLiteral("^[^ ]+:\\d+: "));
            *err = placed.match(inner).hasMatch() ? inner : where(st.file, st.line) + t.name + QStringLiteral(": ") + inner;
            return false;
        }
        parsed.insert(i, t);
        return true;
    };
    // Second pass in statement order. Tables are appended in the order written; column sets are
    // parsed, so their errors show, but never become tables; indexes and views are kept as text.
    for (int i = 0; i < all.size(); ++i) {
        const Statement &st = all[i];
        switch (st.kind) {
        case Statement::CreateTable:
            if (!parseDef(i, error))
                return false;
            schema->tables << parsed[i];
            break;
        case Statement::CreateColumns:
            if (!parseDef(i, error))
                return false;
            break;
        case Statement::CreateIndex:
            schema->indexes << st;
            break;
        case Statement::CreateView:
            // A view name must not clash with a table, another view or a column set.
            if (schema->table(st.objectName) || schema->view(st.objectName) || defs.contains(st.objectName.toLower())) {
                *error = where(st.file, st.line) + QStringLiteral("%1 is defined twice").arg(st.objectName);
                return false;
            }
            schema->views << st;
            break;
        default:
            *error = where(st.file, st.line) + QStringLiteral("schema files hold CREATE TABLE, COLUMNS, INDEX and VIEW only");
            return false;
        }
    }
    return true;
}

// Builds the full schema recursively: first the source's schema, then the borrowed parts, then the
// own files. With borrowsAll() the source's tables, indexes and views are all kept. Otherwise only
// the named tables are kept, with indexes whose ON table is among them, and the source's views are
// not carried over.
bool DataSet::schemaOf(const QString &name, Schema *schema, QString *error) const
{
    *schema = Schema();
    const DatabaseSpec *s = spec(name);
    if (!s) {
        *error = QStringLiteral("unknown database %1").arg(name);
        return false;
    }
    if (!s->fromDb.isEmpty()) {
        Schema src;
        if (!schemaOf(s->fromDb, &src, error))
            return false;
        if (s->borrowsAll()) {
            *schema = src;
            return readSchemaFiles(name, schema, error);
        }
        // Borrowed tables follow the order listed in databases.txt, not the source's order.
        for (const QString &t : s->fromTables) {
            const Table *tab = src.table(t);
            if (!tab) {
                *error = QStringLiteral("%1 borrows table %2, which %3 does not have").arg(name, t, s->fromDb);
                return false;
            }
            schema->tables << *tab;
        }
        for (const Statement &ix : src.indexes)
            if (schema->table(ix.onTable))
                schema->indexes << ix;
    }
    return readSchemaFiles(name, schema, error);
}

QList<RowFile> DataSet::rowFilesOf(const QString &name) const
{
    QList<RowFile> out;
    const DatabaseSpec *s = spec(name);
    if (!s)
        return out;
    if (!s->fromDb.isEmpty() && !s->schemaOnly) {
        const QList<RowFile> src = rowFilesOf(s->fromDb);
        for (RowFile rf : src) {
            if (s->borrowsAll()) {
                out << rf;
                continue;
            }
            // A CSV file belongs to one table and is kept only if that table is borrowed. An SQL
            // file is kept with onlyTables narrowed to the borrowed tables it may touch:
            // onlyTables [] with fromTables [Users, Dept] gives [Users, Dept], and [Dept] gives
            // [Dept].
            if (rf.csv) {
                if (!s->fromTables.contains(rf.table, Qt::CaseInsensitive))
                    continue;
            } else {
                QStringList keep;
                for (const QString &t : s->fromTables)
                    if (rf.onlyTables.isEmpty() || rf.onlyTables.contains(t, Qt::CaseInsensitive))
                        keep << t;
                if (keep.isEmpty())
                    continue;
                rf.onlyTables = keep;
            }
            out << rf;
        }
    }
    const QStringList files = filesIn(QDir(m_dataDir).filePath(name + QStringLiteral("/rows")),
                                      {QStringLiteral("*.sql"), QStringLiteral("*.csv")});
    for (const QString &f : files) {
        RowFile rf;
        rf.path = f;
        rf.csv = f.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
        if (rf.csv)
            rf.table = csvTableName(f);
        out << rf;
    }
    return out;
}

namespace {

// Rows of one CSV file as INSERT statements, one per record, naming only the given columns.
struct CsvInsert {
    // table holds the schema's spelling of the name; columns are the header cells in file order,
    // parallel to each row's fields.
    QString table;
    QStringList columns;
    QList<QList<CsvField>> rows;
};

// Every header cell must name a column of the table given by the file name, case-insensitively;
// values are not checked against column types here.
bool readCsvRows(const RowFile &rf, const Schema &schema, const QString &rel, CsvInsert *out, QString *error)
{
    QString text;
    if (!readText(rf.path, &text, error))
        return false;
    const Table *t = schema.table(rf.table);
    if (!t) {
        *error = rel + QStringLiteral(": no table %1 (the file name names the table)").arg(rf.table);
        return false;
    }
    QString csvError;
    if (!parseCsv(text, &out->columns, &out->rows, &csvError)) {
        *error = rel + QStringLiteral(": ") + csvError;
        return false;
    }
    for (const QString &c : out->columns)
        if (!t->hasColumn(c)) {
            *error = rel + QStringLiteral(": %1 has no column %2").arg(t->name, c);
            return false;
        }
    out->table = t->name;
    return true;
}

bool statementWanted(const Statement &st, const RowFile &rf)
{
    // An empty onlyTables keeps every statement; otherwise the statement's target table must be
    // listed, so INSERT INTO Users passes with [Users, Dept].
    return rf.onlyTables.isEmpty() || rf.onlyTables.contains(st.objectName, Qt::CaseInsensitive);
}

} // namespace

// Builds the SQLite file in a .tmp beside the target, then swaps it in, so a failed build leaves
// an existing target untouched. The order is tables, indexes, views, rows, view check,
// user_version, commit and rename.
bool DataSet::buildSqlite(const QString &name, const QString &outDir, QString *error) const
{
    error->clear();
    const DatabaseSpec *s = spec(name);
    if (!s) {
        *error = QStringLiteral("unknown database %1").arg(name);
        return false;
    }
    Schema schema;
    if (!schemaOf(name, &schema, error))
        return false;
    // Every table needs a key; this is checked before any file is created.
    for (const Table &t : schema.tables)
        if (t.primaryKey.isEmpty()) {
            *error = where(t.file, t.line) + QStringLiteral("table %1 has no primary key").arg(t.name);
            return false;
        }

    QDir().mkpath(outDir);
    const QString target = QDir(outDir).filePath(s->fileName);
    const QString tmp = target + QStringLiteral(".tmp");
    // A .tmp left by an earlier failed run is removed, so the build starts from an empty file.
    QFile::remove(tmp);
    sqlite3 *raw = nullptr;
    if (sqlite3_open_v2(tmp.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        *error = QStringLiteral("%1: cannot create (%2)").arg(tmp, QString::fromUtf8(sqlite3_errmsg(raw)));
        // sqlite3_open_v2 can return a handle even when it fails, so that handle is closed here.
        sqlite3_close(raw);
        return false;
    }
    DbPtr db(raw);
    // Views may call the dialect's date functions, which the program's connections provide (SQLite: registered
    // functions; PostgreSQL: created with the database). Here they only need to exist for the view check.
    auto nullFunction = [](sqlite3_context *ctx, int, sqlite3_value **) { sqlite3_result_null(ctx); };
    // The stub returns NULL for any call with three arguments, which is enough for views that call
    // DateAdd to compile and pass the check below.
    sqlite3_create_function(db.get(), "DateAdd", 3, SQLITE_UTF8, nullptr, nullFunction, nullptr, nullptr);
    // fail closes the connection before deleting the temporary file and always returns false, so
    // every error path is a single return.
    auto fail = [&]() {
        db.reset();
        QFile::remove(tmp);
        return false;
    };
    // Journal and syncing are off and everything runs in one transaction. The file is only a
    // scratch copy until the rename, and a crash leaves just a .tmp that the next run removes.
    if (!execSql(db.get(), QStringLiteral("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN"), error, tmp + u' '))
        return fail();
    // Tables go first, then the indexes and views that refer to them.
    for (const Table &t : schema.tables)
        if (!execSql(db.get(), sqliteTableDdl(t), error, where(t.file, t.line)))
            return fail();
    for (const Statement &ix : schema.indexes)
        if (!execSql(db.get(), ix.text, error, where(ix.file, ix.line)))
            return fail();
    for (const Statement &v : schema.views)
        if (!execSql(db.get(), v.text, error, where(v.file, v.line)))
            return fail();

    for (const RowFile &rf : rowFilesOf(name)) {
        const QString rel = QDir(m_dataDir).relativeFilePath(rf.path);
        if (rf.csv) {
            CsvInsert ins;
            if (!readCsvRows(rf, schema, rel, &ins, error))
                return fail();
            // One prepared INSERT per pattern of given fields: header A,B,C and record 1,,x give
            // mask 101 and INSERT INTO T (A,C) VALUES (?,?), reused by every record with the same
            // gaps. owned finalizes them when this file is done.
            QHash<QString, sqlite3_stmt *> cache;
            std::vector<StmtPtr> owned;
            // rowNo counts the header as 1, so the first data record is reported as 2.
            int rowNo = 1;
            for (const QList<CsvField> &row : std::as_const(ins.rows)) {
                ++rowNo;
                QString mask;
                QStringList cols, marks;
                for (int i = 0; i < row.size(); ++i) {
                    mask += row[i].given ? u'1' : u'0';
                    if (row[i].given) {
                        cols << sqliteIdent(ins.columns[i]);
                        marks << QStringLiteral("?");
                    }
                }
                sqlite3_stmt *st = cache.value(mask);
                if (!st) {
                    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(sqliteIdent(ins.table), cols.join(u','), marks.join(u','));
                    if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
                        *error = rel + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(db.get()));
                        return fail();
                    }
                    owned.emplace_back(st);
                    cache.insert(mask, st);
                }
                // reset readies a reused statement for another step; the same mask means the same
                // number of parameters, so every binding below is replaced.
                sqlite3_reset(st);
                int p = 1;
                for (const CsvField &f : row) {
                    if (!f.given)
                        continue;
                    if (f.null) {
                        sqlite3_bind_null(st, p++);
                    } else {
                        const QByteArray u = f.text.toUtf8();
                        // Values are bound as text, and SQLite's column affinity converts
                        // numeric-looking text for numeric columns. SQLITE_TRANSIENT makes SQLite
                        // copy the bytes, since u is destroyed at the end of the block.
                        sqlite3_bind_text(st, p++, u.constData(), u.size(), SQLITE_TRANSIENT);
                    }
                }
                if (sqlite3_step(st) != SQLITE_DONE) {
                    *error = QStringLiteral("%1:%2: %3").arg(rel).arg(rowNo).arg(QString::fromUtf8(sqlite3_errmsg(db.get())));
                    return fail();
                }
            }
        } else {
            QString text;
            if (!readText(rf.path, &text, error))
                return fail();
            const QList<Statement> sts = splitSql(text, rel, error);
            if (!error->isEmpty())
                return fail();
            for (const Statement &st : sts) {
                // The kind is checked before the onlyTables filter, so even a statement skipped
                // for another table must be an INSERT, UPDATE or DELETE.
                if (st.kind != Statement::Insert && st.kind != Statement::Update && st.kind != Statement::Delete) {
                    *error = where(rel, st.line) + QStringLiteral("row files hold INSERT, UPDATE and DELETE only");
                    return fail();
                }
                if (!statementWanted(st, rf))
                    continue;
                if (!execSql(db.get(), st.text, error, where(rel, st.line)))
                    return fail();
            }
        }
    }
    // A view that names a missing table or column fails here, not in the running program.
    for (const Statement &v : schema.views) {
        // Preparing SELECT * with LIMIT 0 makes SQLite resolve every table and column the view
        // uses without reading rows; finalize accepts a null statement.
        sqlite3_stmt *st = nullptr;
        const QString sql = QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(sqliteIdent(v.objectName));
        const int rc = sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &st, nullptr);
        sqlite3_finalize(st);
        if (rc != SQLITE_OK) {
            *error = where(v.file, v.line) + QStringLiteral("view %1: %2").arg(v.objectName, QString::fromUtf8(sqlite3_errmsg(db.get())));
            return fail();
        }
    }
    // user_version stores the spec's schema version in the file, set in the same transaction as
    // the data.
    if (!execSql(db.get(), QStringLiteral("PRAGMA user_version=%1; COMMIT").arg(s->version), error, tmp + u' '))
        return fail();
    db.reset();
    // The old target is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(target);
    if (!QFile::rename(tmp, target)) {
        *error = QStringLiteral("%1: cannot replace").arg(target);
        QFile::remove(tmp);
        return false;
    }
    // Sets owner read-write, and read-only for group and others.
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// Writes the same schema and rows as one PostgreSQL script between BEGIN and COMMIT; with
// schemaOnly, only tables, indexes and views are written. The text is built in memory and written
// at the end, so a failure leaves outFile as it was. SQL row files are passed through pgStatement
// without the kind check that buildSqlite makes.
bool DataSet::writePostgres(const QString &name, const QString &outFile, bool schemaOnly, QString *error) const
{
    error->clear();
    const DatabaseSpec *s = spec(name);
    if (!s) {
        *error = QStringLiteral("unknown database %1").arg(name);
        return false;
    }
    Schema schema;
    if (!schemaOf(name, &schema, error))
        return false;
    QString out;
    QTextStream ts(&out);
    ts << "-- The " << name << " database (" << s->fileName << ") for PostgreSQL, schema version " << s->version
       << ".\n-- Generated from data/" << name << " by mkdata; edit the text there, not this file.\n";
    ts << "SET client_encoding = 'UTF8';\n";
    // citext is the type pgColumnDdl gives text columns, so the extension must exist before any
    // table is created.
    ts << "CREATE EXTENSION IF NOT EXISTS citext;\n";
    ts << "BEGIN;\n\n";
    for (const Table &t : schema.tables) {
        if (t.primaryKey.isEmpty()) {
            *error = where(t.file, t.line) + QStringLiteral("table %1 has no primary key").arg(t.name);
            return false;
        }
        ts << pgTableDdl(t) << ";\n\n";
    }
    for (const Statement &ix : schema.indexes)
        ts << pgStatement(ix.text) << ";\n";
    ts << '\n';
    for (const Statement &v : schema.views)
        ts << pgStatement(v.text) << ";\n\n";
    if (!schemaOnly) {
        for (const RowFile &rf : rowFilesOf(name)) {
            const QString rel = QDir(m_dataDir).relativeFilePath(rf.path);
            ts << "-- rows of " << rel << '\n';
            if (rf.csv) {
                CsvInsert ins;
                if (!readCsvRows(rf, schema, rel, &ins, error))
                    return false;
                const Table *t = schema.table(ins.table);
                for (const QList<CsvField> &row : std::as_const(ins.rows)) {
                    QStringList cols, vals;
                    for (int i = 0; i < row.size(); ++i) {
                        const CsvField &f = row[i];
                        if (!f.given)
                            continue;
                        // columnIndex cannot miss here, since readCsvRows checked every header
                        // cell against this table.
                        const Column &c = t->columns[t->columnIndex(ins.columns[i])];
                        cols << pgIdent(c.name);
                        // Ungiven fields are left out so the column default applies. A numeric
                        // column takes a bare literal when the text looks like a number, e.g.
                        // Money 12.50 stays 12.50; every other value becomes a quoted string for
                        // PostgreSQL to cast.
                        if (f.null)
                            vals << QStringLiteral("NULL");
                        else if (isNumericKind(c.kind) && looksNumeric(f.text.trimmed()))
                            vals << f.text.trimmed();
                        else
                            vals << sqlQuote(f.text);
                    }
                    ts << "INSERT INTO " << pgIdent(ins.table) << " (" << cols.join(QStringLiteral(", ")) << ") VALUES ("
                       << vals.join(QStringLiteral(", ")) << ");\n";
                }
            } else {
                QString text;
                if (!readText(rf.path, &text, error))
                    return false;
                const QList<Statement> sts = splitSql(text, rel, error);
                if (!error->isEmpty())
                    return false;
                for (const Statement &st : sts)
                    if (statementWanted(st, rf))
                        ts << pgStatement(st.text) << ";\n";
            }
        }
        // Example: with rows up to id 40, setval(..., 41, false) makes the next generated id 41,
        // and an empty table gives 1. pg_get_serial_sequence takes the column name unquoted, hence
        // the plain lower-cased name.
        ts << '\n';
        // Rows above carry explicit ids: the identity columns go on after the largest.
        for (const Table &t : schema.tables)
            for (const Column &c : t.columns)
                if (c.kind == TypeKind::Counter)
                    ts << "SELECT setval(pg_get_serial_sequence('" << pgIdent(t.name) << "', '" << c.name.toLower()
                       << "'), COALESCE((SELECT max(" << pgIdent(c.name) << ") FROM " << pgIdent(t.name)
                       << "), 0) + 1, false);\n";
    }
    // COMMIT closes the BEGIN at the top, so a run of the whole script applies tables and rows
    // together or not at all.
    ts << "\nCOMMIT;\n";
    ts.flush();
    QFile f(outFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("%1: cannot write (%2)").arg(outFile, f.errorString());
        return false;
    }
    // The file receives UTF-8 bytes, matching the client_encoding set at the top of the script.
    f.write(out.toUtf8());
    return true;
}

} // namespace lwdata
