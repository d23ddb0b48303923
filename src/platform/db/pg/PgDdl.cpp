/*
 * Rewrites one DDL statement of the program's dialect into the server's form, and reports what it
 * changed: the statement kind, the table as spelled, the declared columns and any dropped names.
 * The parser tokenizes the text once, keeps the indexes of non-blank, non-comment tokens in m_sig,
 * and dispatches on the leading words to the CREATE TABLE, CREATE INDEX, ALTER TABLE or DROP TABLE
 * path. Each path works on significant indexes and copies the parts it leaves alone with their
 * original spacing through sigText. Types go through pgTypeFor and bracketed or backquoted names
 * through pgName. A statement no path recognises comes back as kind None with its text untouched.
 */
#include "platform/db/pg/PgDdl.h"

#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/pg/PgDialect.h"

#include <vector>

namespace lwpg {

namespace {

using SqlDialect::Token;
using DdlTK = Token::Kind;

// Trivia stays in m_tokens but is left out of m_sig, so sigText can still reproduce the blanks
// between significant tokens.
bool ddlIsTrivia(const Token &t)
{
    return t.kind == DdlTK::Space || t.kind == DdlTK::Comment;
}

// A name may be a plain word or quoted in any of three styles; tableName and the column paths
// accept all four.
bool ddlIsNameToken(const Token &t)
{
    return t.kind == DdlTK::Word || t.kind == DdlTK::DoubleQuoted || t.kind == DdlTK::Bracketed || t.kind == DdlTK::BackQuoted;
}

// The user's spelling: a word keeps its text and case, a quoted name loses its quotes.
QString ddlSpelledName(const Token &t)
{
    return t.kind == DdlTK::Word ? t.text : t.unquoted();
}

// The name as the server statement writes it.
QString ddlServerName(const Token &t)
{
    // Words and double-quoted names already read correctly on the server and pass unchanged; the
    // other quoting styles are unquoted and handed to pgName.
    if (t.kind == DdlTK::Word || t.kind == DdlTK::DoubleQuoted)
        return t.text;
    return pgName(t.unquoted());
}

// A table element or ADD/DROP target starting with one of these words is a constraint or index,
// not a column: CREATE TABLE keeps it minus COLLATE, and ALTER TABLE ADD/DROP gives up on it (kind
// None).
bool ddlIsConstraintStart(const Token &t)
{
    return t.isWord(u"constraint") || t.isWord(u"primary") || t.isWord(u"unique") || t.isWord(u"foreign")
        || t.isWord(u"check") || t.isWord(u"index") || t.isWord(u"key");
}

// Words after the type that begin a column's options.
bool ddlIsColumnOption(const Token &t)
{
    // The type ends at the first of these words: "name TEXT NOT NULL DEFAULT 'x'" has the type
    // word TEXT only.
    return t.isWord(u"not") || t.isWord(u"null") || t.isWord(u"default") || t.isWord(u"primary")
        || t.isWord(u"unique") || t.isWord(u"check") || t.isWord(u"references") || t.isWord(u"collate")
        || t.isWord(u"constraint") || t.isWord(u"generated") || t.isWord(u"identity")
        || t.isWord(u"autoincrement") || t.isWord(u"with") || t.isWord(u"on");
}

// A slice of the token list [begin, end).
struct ddlRange {
    // Both bounds are significant indexes (positions in m_sig), not token indexes.
    int begin = 0;
    int end = 0;
};

class ddlDdlParser {
public:
    ddlDdlParser(const QString &sql, bool withIdDefaults) : m_withIds(withIdDefaults)
    {
        QString err;
        // A tokenize error leaves m_ok false, so run returns kind None and rewriteDdl passes the
        // statement through unchanged.
        m_tokens = SqlDialect::tokenize(sql, &err);
        m_ok = err.isEmpty();
        for (int i = 0; i < int(m_tokens.size()); ++i)
            if (!ddlIsTrivia(m_tokens[std::size_t(i)]))
                m_sig.push_back(i);
    }

    PgDdl run()
    {
        PgDdl out;
        if (!m_ok || m_sig.empty())
            return out;
        // Only the first one or two words choose the path; any other statement, including ALTER or
        // DROP of something other than a table, gives kind None.
        if (word(0, u"create"))
            return create();
        if (word(0, u"alter") && word(1, u"table"))
            return alterTable();
        if (word(0, u"drop") && word(1, u"table"))
            return dropTable();
        return out;
    }

private:
    std::vector<Token> m_tokens;
    std::vector<int> m_sig;  // indexes of significant tokens
    bool m_ok = false;
    bool m_withIds = false;

    // No bounds check here: callers test k < sigCount() first, as word() does.
    const Token &sig(int k) const { return m_tokens[std::size_t(m_sig[std::size_t(k)])]; }
    bool word(int k, QStringView w) const { return k < int(m_sig.size()) && sig(k).isWord(w); }
    int sigCount() const { return int(m_sig.size()); }

    // Text of the tokens [from, to) (token indexes), as written.
    QString text(int from, int to) const
    {
        QString s;
        for (int i = from; i < to && i < int(m_tokens.size()); ++i)
            s += m_tokens[std::size_t(i)].text;
        return s;
    }

    // The significant index of the token matching the '(' at significant index k.
    int matchParen(int k) const
    {
        // The scan starts at k itself, so the '(' there brings depth to 1. For "( a ( b ) )" at k
        // = 0 it returns 5; an unbalanced group gives -1.
        int depth = 0;
        for (int j = k; j < sigCount(); ++j) {
            if (sig(j).kind == DdlTK::LParen)
                ++depth;
            else if (sig(j).kind == DdlTK::RParen && --depth == 0)
                return j;
        }
        return -1;
    }

    // Splits significant tokens [from, to) at commas of depth 0.
    std::vector<ddlRange> splitTop(int from, int to) const
    {
        // For "a int, b numeric(10, 2)" the comma inside the parentheses is at depth 1, so two
        // ranges result. An empty part between two commas is pushed with begin == end (callers
        // skip it); nothing is pushed after a trailing comma.
        std::vector<ddlRange> parts;
        int depth = 0;
        int start = from;
        for (int j = from; j < to; ++j) {
            const Token &t = sig(j);
            if (t.kind == DdlTK::LParen)
                ++depth;
            else if (t.kind == DdlTK::RParen)
                --depth;
            else if (t.kind == DdlTK::Comma && depth == 0) {
                parts.push_back({start, j});
                start = j + 1;
            }
        }
        if (start < to)
            parts.push_back({start, to});
        return parts;
    }

    // Text of significant tokens [from, to) with the blanks between them as written.
    QString sigText(int from, int to) const
    {
        if (from >= to)
            return QString();
        // Runs from the first to the last significant token, trivia between them included, trivia
        // around them not.
        return text(m_sig[std::size_t(from)], m_sig[std::size_t(to - 1)] + 1);
    }

    // Text of significant tokens [from, to) as written, without COLLATE <name>.
    QString withoutCollate(int from, int to) const
    {
        QString s;
        for (int j = from; j < to; ++j) {
            // COLLATE with its following name is dropped; a COLLATE as the last token of the range
            // stays as text.
            if (sig(j).isWord(u"collate") && j + 1 < to) {
                // Trailing blanks are chopped and one space put back only when more than ')' or
                // ',' follows: "a COLLATE nocase, b" becomes "a, b".
                while (s.endsWith(QLatin1Char(' ')))
                    s.chop(1);
                ++j;
                if (j + 1 < to && sig(j + 1).kind != DdlTK::RParen && sig(j + 1).kind != DdlTK::Comma)
                    s += QLatin1Char(' ');
                continue;
            }
            // Each token carries the trivia up to the next significant token; the last one takes
            // only its own text.
            const int end = j + 1 < to ? m_sig[std::size_t(j + 1)] : m_sig[std::size_t(j)] + 1;
            s += text(m_sig[std::size_t(j)], end);
        }
        return s.trimmed();
    }

    // One column definition [from, to): name, type, options.
    QString columnDef(int from, int to, const QString &table, PgColumnDecl *decl) const
    {
        const Token &nameTok = sig(from);
        decl->spelled = ddlSpelledName(nameTok);
        int j = from + 1;
        QStringList typeWords;
        while (j < to && sig(j).kind == DdlTK::Word && !ddlIsColumnOption(sig(j))) {
            typeWords << sig(j).text;
            ++j;
        }
        QString typeText = typeWords.join(QLatin1Char(' '));
        // A parenthesised part right after the type words joins them with no space: "varchar (20)"
        // gives "varchar(20)". An unbalanced group takes the rest of the range.
        if (j < to && sig(j).kind == DdlTK::LParen && !typeWords.isEmpty()) {
            const int close = matchParen(j);
            const int e = close < 0 ? to - 1 : close;
            typeText += sigText(j, e + 1);
            j = e + 1;
        }
        // Options: COLLATE, AUTOINCREMENT and IDENTITY are read here; the rest goes on as written.
        bool counter = typeWords.size() == 1
            && (typeWords[0].compare(QLatin1String("counter"), Qt::CaseInsensitive) == 0
                || typeWords[0].compare(QLatin1String("autoincrement"), Qt::CaseInsensitive) == 0
                || typeWords[0].compare(QLatin1String("identity"), Qt::CaseInsensitive) == 0);
        // exact records COLLATE BINARY for pgTypeFor; with several COLLATEs the last one decides.
        bool exact = false;
        bool hasDefault = false;
        QStringList options;
        for (int k = j; k < to; ++k) {
            const Token &t = sig(k);
            if (t.isWord(u"collate") && k + 1 < to) {
                exact = sig(k + 1).isWord(u"binary");
                ++k;
                continue;
            }
            if (t.isWord(u"autoincrement")) {
                counter = true;
                continue;
            }
            if (t.isWord(u"identity")) {
                counter = true;
                // IDENTITY(seed, step) arguments are skipped; an unbalanced group skips every
                // remaining option.
                if (k + 1 < to && sig(k + 1).kind == DdlTK::LParen) {
                    const int close = matchParen(k + 1);
                    k = close < 0 ? to : close;
                }
                continue;
            }
            if (t.isWord(u"default")) {
                hasDefault = true;
                options << t.text;
                // DEFAULT CURRENT_TIMESTAMP becomes DEFAULT LOCALTIMESTAMP(0); any other default
                // goes on as written, token by token.
                if (k + 1 < to && sig(k + 1).isWord(u"current_timestamp")) {
                    options << QStringLiteral("LOCALTIMESTAMP(0)");
                    ++k;
                }
                continue;
            }
            // A group is glued to the previous option with no space, so CHECK (x > 0) becomes
            // "CHECK(x > 0)"; its inner spacing is kept.
            if (t.kind == DdlTK::LParen) {
                const int close = matchParen(k);
                const int e = close < 0 ? to - 1 : close;
                if (!options.isEmpty()) {
                    options.last() += sigText(k, e + 1);
                } else {
                    options << sigText(k, e + 1);
                }
                k = e;
                continue;
            }
            // Other tokens are joined with single spaces, so the blanks between options as written
            // are not kept.
            options << t.text;
        }
        // declType is the type as declared, blanks folded and upper-cased ("VARCHAR(20)"); counter
        // columns record COUNTER whatever they were written as.
        QString declType = typeText.simplified().toUpper();
        if (counter)
            declType = QStringLiteral("COUNTER");
        decl->declType = declType;
        // Counter columns become integer; a type pgTypeFor does not map goes on as written.
        QString pgType = counter ? QStringLiteral("integer") : pgTypeFor(typeText, exact);
        if (pgType.isEmpty())
            pgType = typeText;
        QString out = ddlServerName(nameTok);
        if (!pgType.isEmpty())
            out += QLatin1Char(' ') + pgType;
        // An explicit DEFAULT wins over the generated one. For table Orders and column ID with ids
        // on, lw_next_id gets "orders" and "id" as text literals.
        if (counter && !hasDefault) {
            if (m_withIds)
                out += QStringLiteral(" DEFAULT lw_next_id(%1, %2)")
                           .arg(SqlQuote::text(table.toLower()), SqlQuote::text(decl->spelled.toLower()));
            else
                out += QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY");
        }
        if (!options.isEmpty())
            out += QLatin1Char(' ') + options.join(QLatin1Char(' '));
        return out;
    }

    // The table name at significant index k (qualified names keep their last part); *next = after it.
    bool tableName(int k, QString *spelled, QString *server, int *next) const
    {
        if (k >= sigCount() || !ddlIsNameToken(sig(k)))
            return false;
        QStringList parts{ddlServerName(sig(k))};
        *spelled = ddlSpelledName(sig(k));
        int j = k + 1;
        // A qualified name like dbo.Orders gives server "dbo.Orders" (each part in server form)
        // but spelled only "Orders".
        while (j + 1 < sigCount() && sig(j).kind == DdlTK::Dot && ddlIsNameToken(sig(j + 1))) {
            parts << ddlServerName(sig(j + 1));
            *spelled = ddlSpelledName(sig(j + 1));
            j += 2;
        }
        *server = parts.join(QLatin1Char('.'));
        *next = j;
        return true;
    }

    PgDdl create() const
    {
        PgDdl out;
        int k = 1;
        // TEMP and similar prefixes are skipped, yet stay in the output, which copies the head
        // from index 0.
        while (word(k, u"global") || word(k, u"local") || word(k, u"temp") || word(k, u"temporary"))
            ++k;
        bool unique = false;
        if (word(k, u"unique")) {
            unique = true;
            ++k;
        }
        // CREATE [UNIQUE] INDEX goes to createIndex, which reads again from the start; CREATE
        // UNIQUE with anything else gives None.
        if (word(k, u"index"))
            return createIndex();
        if (unique || !word(k, u"table"))
            return out;
        ++k;
        if (word(k, u"if") && word(k + 1, u"not") && word(k + 2, u"exists"))
            k += 3;
        QString spelled, server;
        int next = 0;
        if (!tableName(k, &spelled, &server, &next))
            return out;
        if (next >= sigCount() || sig(next).kind != DdlTK::LParen)
            return out;  // CREATE TABLE .. AS SELECT: the server's own form
        const int close = matchParen(next);
        if (close < 0)
            return out;
        out.kind = PgDdl::CreateTable;
        out.table = spelled;
        QStringList elems;
        // Constraints and columns keep their order; only columns are added to out.columns.
        for (const ddlRange &r : splitTop(next + 1, close)) {
            if (r.begin >= r.end)
                continue;
            if (ddlIsConstraintStart(sig(r.begin))) {
                elems << withoutCollate(r.begin, r.end);
                continue;
            }
            PgColumnDecl decl;
            elems << columnDef(r.begin, r.end, spelled, &decl);
            out.columns << decl;
        }
        // The head (CREATE ... name) keeps its spelling, elements go one per line indented by two
        // spaces, and anything after the closing parenthesis follows after one space.
        out.sql = sigText(0, next) + QStringLiteral(" (\n  ") + elems.join(QStringLiteral(",\n  "))
            + QStringLiteral("\n)") + (close + 1 < sigCount() ? QLatin1Char(' ') + sigText(close + 1, sigCount()) : QString());
        return out;
    }

    PgDdl createIndex() const
    {
        PgDdl out;
        out.kind = PgDdl::CreateIndex;
        // Access's index options (WITH PRIMARY | DISALLOW NULL | IGNORE NULL) end the statement here.
        int end = sigCount();
        int depth = 0;
        // Only a WITH at depth 0 followed by one of the three words ends the statement; all before
        // it is kept minus COLLATE.
        for (int j = 0; j < sigCount(); ++j) {
            if (sig(j).kind == DdlTK::LParen)
                ++depth;
            else if (sig(j).kind == DdlTK::RParen)
                --depth;
            else if (depth == 0 && sig(j).isWord(u"with")
                     && (word(j + 1, u"primary") || word(j + 1, u"disallow") || word(j + 1, u"ignore"))) {
                end = j;
                break;
            }
        }
        out.sql = withoutCollate(0, end);
        return out;
    }

    PgDdl alterTable() const
    {
        PgDdl out;
        QString spelled, server;
        int k = 0;
        // The table name sits at significant index 2, after ALTER TABLE; k becomes the index after
        // it.
        if (!tableName(2, &spelled, &server, &k))
            return out;
        const QString head = sigText(0, k);
        if (word(k, u"add")) {
            int j = k + 1;
            if (word(j, u"column"))
                ++j;
            // ADD of a constraint or index, or ADD with nothing after it, gives None and the
            // statement passes as written.
            if (j >= sigCount() || ddlIsConstraintStart(sig(j)))
                return out;
            out.kind = PgDdl::AddColumns;
            out.table = spelled;
            QStringList adds;
            // Each comma-separated column may repeat ADD and COLUMN: "ADD a int, ADD COLUMN b
            // text" gives two ADD COLUMN clauses.
            for (const ddlRange &r : splitTop(j, sigCount())) {
                int b = r.begin;
                if (b < r.end && sig(b).isWord(u"add"))
                    ++b;
                if (b < r.end && sig(b).isWord(u"column"))
                    ++b;
                if (b >= r.end)
                    continue;
                PgColumnDecl decl;
                adds << QStringLiteral("ADD COLUMN ") + columnDef(b, r.end, spelled, &decl);
                out.columns << decl;
            }
            out.sql = head + QLatin1Char(' ') + adds.join(QStringLiteral(", "));
            return out;
        }
        if (word(k, u"alter")) {
            int j = k + 1;
            if (word(j, u"column"))
                ++j;
            if (j >= sigCount() || !ddlIsNameToken(sig(j)))
                return out;
            const Token &col = sig(j);
            // The server's own forms (TYPE, SET, DROP) need nothing.
            if (word(j + 1, u"type") || word(j + 1, u"set") || word(j + 1, u"drop"))
                return out;
            int e = j + 1;
            QStringList typeWords;
            // The type is read as in columnDef, but options after it are ignored and COLLATE is
            // not looked at.
            while (e < sigCount() && sig(e).kind == DdlTK::Word && !ddlIsColumnOption(sig(e))) {
                typeWords << sig(e).text;
                ++e;
            }
            QString typeText = typeWords.join(QLatin1Char(' '));
            if (e < sigCount() && sig(e).kind == DdlTK::LParen) {
                const int close = matchParen(e);
                if (close > e)
                    typeText += sigText(e, close + 1);
            }
            const QString pgType = pgTypeFor(typeText);
            // A type pgTypeFor does not map gives None, so the statement goes to the server as
            // written.
            if (pgType.isEmpty())
                return out;
            out.kind = PgDdl::AlterColumn;
            out.table = spelled;
            out.columns << PgColumnDecl{ddlSpelledName(col), typeText.simplified().toUpper()};
            const QString name = ddlServerName(col);
            // "ALTER TABLE t ALTER COLUMN c varchar(10)" becomes "ALTER TABLE t ALTER COLUMN c
            // TYPE <type> USING CAST(c AS <type>)", the cast converting the values already stored.
            out.sql = head + QStringLiteral(" ALTER COLUMN ") + name + QStringLiteral(" TYPE ") + pgType
                + QStringLiteral(" USING CAST(") + name + QStringLiteral(" AS ") + pgType + QLatin1Char(')');
            return out;
        }
        if (word(k, u"drop")) {
            int j = k + 1;
            if (word(j, u"column"))
                ++j;
            // The first target must be a name and not a constraint word, or the statement passes
            // unchanged.
            if (j >= sigCount() || ddlIsConstraintStart(sig(j)) || !ddlIsNameToken(sig(j)))
                return out;
            out.kind = PgDdl::DropColumns;
            out.table = spelled;
            QStringList drops;
            for (const ddlRange &r : splitTop(j, sigCount())) {
                int b = r.begin;
                if (b < r.end && sig(b).isWord(u"drop"))
                    ++b;
                if (b < r.end && sig(b).isWord(u"column"))
                    ++b;
                if (b >= r.end || !ddlIsNameToken(sig(b)))
                    continue;
                // dropped records the user's spelling, while the SQL uses the server form of each
                // name.
                out.dropped << ddlSpelledName(sig(b));
                drops << QStringLiteral("DROP COLUMN ") + ddlServerName(sig(b));
            }
            out.sql = head + QLatin1Char(' ') + drops.join(QStringLiteral(", "));
            return out;
        }
        return out;
    }

    PgDdl dropTable() const
    {
        PgDdl out;
        int k = 2;
        if (word(k, u"if") && word(k + 1, u"exists"))
            k += 2;
        // Each comma-separated name adds its spelled last part to dropped; parts that are not
        // names are skipped.
        for (const ddlRange &r : splitTop(k, sigCount())) {
            QString spelled, server;
            int next = 0;
            if (r.begin < r.end && tableName(r.begin, &spelled, &server, &next))
                out.dropped << spelled;
        }
        if (out.dropped.isEmpty())
            return out;
        out.kind = PgDdl::DropTables;
        // The statement itself is not rewritten: only the trivia before and after it is trimmed.
        out.sql = sigText(0, sigCount());
        return out;
    }
};

} // namespace

PgDdl rewriteDdl(const QString &sql, bool withIdDefaults)
{
    ddlDdlParser p(sql, withIdDefaults);
    PgDdl d = p.run();
    // A None result carries the input text, so d.sql can always be run.
    if (d.kind == PgDdl::None)
        d.sql = sql;
    return d;
}

} // namespace lwpg
