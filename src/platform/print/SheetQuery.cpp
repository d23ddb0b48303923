/*
 * Lets templates read data through one SELECT only. isReadOnlySelect scans the text outside
 * comments and literals and collects its words. It refuses anything that is not a single statement
 * opening with SELECT, or that contains a word of kSheetQueryWriteWords. runSheetQuery applies
 * that check, then runs the statement inside a transaction that is never committed, with the
 * session set read-only, and returns a snapshot of the rows. sheetQueryTables lists tables and
 * views from the engine's catalog. sheetQueryFields gets a table's field names by running
 * buildSheetSelect's statement under a condition that matches no rows.
 */
#include "platform/print/SheetQuery.h"

#include "platform/db/Engine.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowSet.h"
#include "platform/db/SqlQuote.h"

#include <algorithm>

namespace lwprint {

namespace {

// Words that only a statement writing data or changing the database can contain outside literals.
// "Into" covers "Select .. Into", which creates and fills a table.
const char *const kSheetQueryWriteWords[] = {"INTO",   "INSERT", "UPDATE",   "DELETE", "DROP",
                                            "CREATE", "ALTER",  "TRUNCATE", "ATTACH", "DETACH",
                                            "PRAGMA", "GRANT",  "REVOKE",   "EXEC",   "EXECUTE",
                                            "VACUUM", "REINDEX", "CALL"};

bool sheetQueryFail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

}   // namespace

// Words are kept upper-cased in order, while literals and punctuation are skipped. An empty word
// marks a statement that opens with something other than a word, so it then fails the SELECT test.
bool isReadOnlySelect(const QString &sql, QString *reason)
{
    QStringList words;
    bool ended = false;   // a ";" was seen: only blanks and comments may follow
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        const QChar ch = sql[i];
        if (ch.isSpace()) {
            ++i;
            continue;
        }
        if (ch == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (ch == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return sheetQueryFail(reason, QStringLiteral("查询语句中的注释没有结束（缺少“*/”）"));
            i = end + 2;
            continue;
        }
        // Checked after comments and before ";", so "SELECT 1; -- note" passes while "SELECT 1;;"
        // and "SELECT 1; SELECT 2" fail.
        if (ended)
            return sheetQueryFail(reason, QStringLiteral("数据向导只接受一条查询语句，分号后不能再有其他语句"));
        if (ch == QLatin1Char(';')) {
            ended = true;
            ++i;
            continue;
        }
        // Quotes and brackets enclose literals or names whose contents never become words, so
        // 'DELETE' inside a string is allowed. Brackets have no doubled-close form.
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('[')) {
            const QChar close = ch == QLatin1Char('[') ? QLatin1Char(']') : ch;
            int j = i + 1;
            for (;;) {
                if (j >= n)
                    return sheetQueryFail(reason, QStringLiteral("查询语句中的引号或方括号没有结束"));
                if (sql[j] == close) {
                    // A doubled quote is a quote inside the literal.
                    if (close != QLatin1Char(']') && j + 1 < n && sql[j + 1] == close) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            if (words.isEmpty())
                words.append(QString());   // the statement does not open with a word
            i = j + 1;
            continue;
        }
        // Words may hold digits, _ and $ after the first character. Each word is compared whole,
        // so a column named INTO_DATE does not match INTO.
        if (ch.isLetter() || ch == QLatin1Char('_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_') || sql[j] == QLatin1Char('$')))
                ++j;
            words.append(sql.mid(i, j - i).toUpper());
            i = j;
            continue;
        }
        if (words.isEmpty())
            words.append(QString());
        ++i;
    }
    if (words.isEmpty())
        return sheetQueryFail(reason, QStringLiteral("查询语句为空"));
    if (words.first() != QLatin1String("SELECT"))
        return sheetQueryFail(reason, QStringLiteral("数据向导只接受以 SELECT 开头的查询语句，不能修改数据"));
    // A listed word anywhere fails the query, so a table or column named Call or Exec can only be
    // read when written in quotes or brackets.
    for (const QString &w : words)
        for (const char *bad : kSheetQueryWriteWords)
            if (w == QLatin1String(bad))
                return sheetQueryFail(reason,
                                      QStringLiteral("查询语句中不能使用【%1】：数据向导只能读取数据，不能修改数据")
                                          .arg(w));
    if (reason)
        reason->clear();
    return true;
}

std::shared_ptr<BoundTable> runSheetQuery(Quarrydb11 &db, const QString &sql, QString *error, int maxRows)
{
    QString reason;
    if (!isReadOnlySelect(sql, &reason)) {
        if (error)
            *error = reason;
        return nullptr;
    }
    if (!db.IsOpen() || !db.engine()) {
        if (error)
            *error = QStringLiteral("账套没有打开，无法执行模板的查询");
        return nullptr;
    }
    lwdb::Engine *engine = db.engine();
    const bool file = engine->kind() == 0;
    std::shared_ptr<BoundTable> table;
    QString failure;
    {
        // Never committed: whatever the statement might have touched is rolled back.
        DbTransaction tx(db);
        DbError ignored;
        if (file)
            engine->exec(QStringLiteral("PRAGMA query_only = ON"), {}, nullptr, &ignored);
        else if (tx.ok())
            engine->exec(QStringLiteral("SET TRANSACTION READ ONLY"), {}, nullptr, &ignored);
        std::shared_ptr<Recordset> rs = db.OpenRs(sql);
        if (rs) {
            table = snapshotRecordset(*rs);
            // A maxRows of 0 or less keeps every row; otherwise the snapshot is trimmed to its
            // first maxRows rows.
            if (maxRows > 0 && table->rows.size() > size_t(maxRows))
                table->rows.resize(size_t(maxRows));
        } else {
            failure = db.GetLastError();
        }
        // query_only is switched off again inside the block, before the transaction object is
        // destroyed, so the connection is not left read-only.
        if (file)
            engine->exec(QStringLiteral("PRAGMA query_only = OFF"), {}, nullptr, &ignored);
    }
    // A null table means the statement did not open, and the engine's last error becomes part of
    // the reason.
    if (!table && error)
        *error = QStringLiteral("模板的查询执行失败：%1").arg(failure);
    return table;
}

QStringList sheetQueryTables(Quarrydb11 &db)
{
    QStringList out;
    if (!db.IsOpen() || !db.engine())
        return out;
    // Kind 0 lists tables and views from sqlite_master, leaving out the internal sqlite_ names.
    // Other kinds read information_schema for the current schema.
    const QString sql = db.engine()->kind() == 0
                            ? QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') "
                                             "AND substr(name, 1, 7) <> 'sqlite_' ORDER BY name")
                            : QStringLiteral("SELECT table_name FROM information_schema.tables "
                                             "WHERE table_schema = current_schema() ORDER BY table_name");
    DbError err;
    std::shared_ptr<lwdb::RowSet> rows = db.engine()->query(sql, {}, &err);
    if (!rows || rows->visibleColumns().empty())
        return out;
    // The engine may add hidden key columns: read the first visible one.
    const int col = rows->visibleColumns().front();
    for (int r = 0; r < rows->rowCount(); ++r)
        out.append(rows->value(r, col).toString());
    // The final order ignores case, whatever order the catalog returned.
    out.sort(Qt::CaseInsensitive);
    return out;
}

QStringList sheetQueryFields(Quarrydb11 &db, const QString &table)
{
    const QString select = buildSheetSelect(table, {});
    if (select.isEmpty())
        return {};
    QString error;
    // The condition 1 = 0 returns no rows, so only the snapshot's field names are used. Any
    // failure gives an empty list.
    std::shared_ptr<BoundTable> t = runSheetQuery(db, select + QStringLiteral(" Where 1 = 0"), &error);
    return t ? t->fields : QStringList();
}

// Plain names go as they are and others go in brackets. A blank name, or one holding ] (which
// would end the bracket), makes the whole statement empty. With no fields, the statement selects
// *.
QString buildSheetSelect(const QString &table, const QStringList &fields)
{
    auto quoted = [](const QString &name) -> QString {
        if (name.trimmed().isEmpty() || name.contains(QLatin1Char(']')))
            return {};
        return SqlQuote::isPlainName(name) ? name : QLatin1Char('[') + name + QLatin1Char(']');
    };
    const QString from = quoted(table);
    if (from.isEmpty())
        return {};
    QStringList list;
    for (const QString &f : fields) {
        const QString q = quoted(f);
        if (q.isEmpty())
            return {};
        list.append(q);
    }
    return QStringLiteral("Select %1 From %2")
        .arg(list.isEmpty() ? QStringLiteral("*") : list.join(QStringLiteral(", ")), from);
}

}   // namespace lwprint
