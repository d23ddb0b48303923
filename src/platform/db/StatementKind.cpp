/*
 * Decides whether an SQL text writes rows. It skips leading blanks, comments and parentheses,
 * reads the first word, and answers true for a write keyword. A text starting with WITH is then
 * scanned word by word outside single quotes, and any write keyword there counts.
 */
#include "platform/db/StatementKind.h"

namespace lwdb {

namespace {

// Index of the next word at or after `i`, skipping blanks, comments and opening parentheses.
qsizetype kindSkipToWord(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace() || c == QLatin1Char('(')) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            // The newline that ends a line comment is skipped on the next pass as a blank.
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(u"*/", i + 2);
            // An unclosed block comment consumes the rest of the text.
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

bool kindIsWriteWord(QStringView w)
{
    for (const char16_t *k : {u"insert", u"update", u"delete", u"replace", u"merge", u"upsert", u"truncate"})
        if (w.compare(k, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

bool isRowWrite(QStringView sql)
{
    qsizetype i = kindSkipToWord(sql, 0);
    qsizetype e = i;
    // Only letters form the first word, so 'insert2' reads as 'insert'.
    while (e < sql.size() && sql[e].isLetter())
        ++e;
    const QStringView first = sql.mid(i, e - i);
    if (kindIsWriteWord(first))
        return true;
    if (first.compare(u"with", Qt::CaseInsensitive) != 0)
        return false;
    // A WITH writes when one of its words outside quotes is a write (rare; a plain scan suffices).
    bool quoted = false;
    for (qsizetype k = e; k < sql.size();) {
        const QChar c = sql[k];
        if (c == QLatin1Char('\'')) {
            // A doubled quote toggles twice, so escaped quotes leave the state unchanged.
            quoted = !quoted;
            ++k;
            continue;
        }
        if (quoted || !c.isLetter()) {
            ++k;
            continue;
        }
        qsizetype end = k;
        // Whole identifiers are compared, so 'deleted_at' is not taken for 'delete'.
        while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == QLatin1Char('_')))
            ++end;
        if (kindIsWriteWord(sql.mid(k, end - k)))
            return true;
        k = end;
    }
    return false;
}

} // namespace lwdb
