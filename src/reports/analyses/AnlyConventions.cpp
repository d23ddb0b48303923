/*
 * Shared steps of the analyses: failing with a logged AnlyError, checking the open database,
 * shaping condition fragments, and validating goods column lists, periods and years. They also
 * clear the user's work table, build null-safe keys in SQL and in memory, insert rows in batches,
 * run statements, load a grid and hold the progress display. Every failed check or statement goes
 * through AnlyFail, which logs and throws, so a caller reads on only after success. The database
 * steps use the global gDbAdo and check that it is open first.
 */
#include "reports/analyses/AnlyConventions.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/mdlRpt.h"
#include "startup/mdlSystemDb.h"

#include <algorithm>

namespace mdlRpt {

namespace {

// The only goods columns a list may name; names are matched case-insensitively and returned in
// this spelling.
const char *const kGoodsColumns[] = {"CLCode", "Unit", "CLName", "XHType", "Color", "SizeEx", "PiHao"};

// True when the text begins with the word "and", in any case, followed by a blank or a parenthesis:
// "AND x=1" and "and(x=1)" do, a column named "Andover" does not.
bool startsWithAnd(const QString &t)
{
    if (t.size() < 3 || t.left(3).compare(QLatin1String("and"), Qt::CaseInsensitive) != 0)
        return false;
    // The bare word "and" also counts.
    if (t.size() == 3)
        return true;
    const QChar next = t.at(3);
    return next.isSpace() || next == QLatin1Char('(');
}

} // namespace

// Never returns: the reason is written to the error log under mdlRpt with the log name and
// context, then thrown.
void AnlyFail(const char *logName, const QString &context, const QString &reason)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QString::fromLatin1(logName), context, reason);
    throw AnlyError(reason);
}

void AnlyDbFail(const char *logName, const QString &context)
{
    if (!gDbAdo)
        AnlyFail(logName, context, QStringLiteral("没有打开的帐套"));
    const DbError &e = gDbAdo->LastError();
    QString reason = gDbAdo->GetLastError();
    // A timeout keeps the driver's text behind a prefix; an empty text is replaced with a generic
    // message.
    if (e.category() == DbError::Category::Timeout)
        reason = QStringLiteral("统计超过了允许的时间，已停止：") + reason;
    else if (reason.isEmpty())
        reason = QStringLiteral("数据库语句未能执行");
    AnlyFail(logName, context, reason);
}

void AnlyNeedDb(const char *logName)
{
    if (!gDbAdo || !gDbAdo->IsOpen())
        AnlyFail(logName, QString(), QStringLiteral("没有打开的帐套"));
}

QString AnlyNormalizeCond(const QString &cond)
{
    const QString t = cond.trimmed();
    if (t.isEmpty())
        return t;
    // For appending after a Where clause: "x=1" becomes " and x=1", and "AND x=1" keeps its own
    // word behind two blanks. Empty stays empty.
    return (startsWithAnd(t) ? QStringLiteral("  ") : QStringLiteral(" and ")) + t;
}

QString AnlyCondPrefix(const QString &cond)
{
    const QString t = cond.trimmed();
    if (t.isEmpty())
        return t;
    // For placing in front of a clause: "x=1" gives "x=1 And ", and "and x=1" gives "1=1 and x=1
    // And ".
    return (startsWithAnd(t) ? QStringLiteral("1=1 ") : QString()) + t + QStringLiteral(" And ");
}

QString AnlyGoodsColumns(bool sizeColor, bool piHao)
{
    // The trailing blank makes the batch variant read "CLCode,Unit,CLName,XHType ,PiHao";
    // AnlyGoodsColumnNames trims each part.
    QString list = sizeColor ? QStringLiteral("CLCode,Unit,CLName,XHType,Color,SizeEx ")
                             : QStringLiteral("CLCode,Unit,CLName,XHType ");
    if (piHao)
        list += QStringLiteral(",PiHao");
    return list;
}

QStringList AnlyGoodsColumnNames(const QString &list)
{
    QStringList out;
    if (list.trimmed().isEmpty())
        return out;
    for (const QString &part : list.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        QString known;
        for (const char *k : kGoodsColumns)
            if (name.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
                known = QString::fromLatin1(k);
        // An unknown name, a duplicate or an empty part such as in "CLCode,,Unit" rejects the
        // whole list with an empty result. AnlyGoodsColumnsOrFail turns that result into a
        // failure.
        if (known.isEmpty() || out.contains(known))
            return {};
        out << known;
    }
    return out;
}

QStringList AnlyGoodsColumnsOrFail(const char *logName, const QString &list)
{
    const QStringList cols = AnlyGoodsColumnNames(list);
    if (cols.isEmpty())
        AnlyFail(logName, list, QStringLiteral("商品分组列不正确：") + list);
    return cols;
}

QString AnlyUserTable(const char *logName, const QString &base, const QString &suffix)
{
    AnlyNeedDb(logName);
    QString name;
    try {
        name = mdlSystem::GetUserTmpTable(base, true, suffix);
    } catch (const std::exception &e) {
        AnlyFail(logName, base + suffix, QString::fromUtf8(e.what()));
    }
    // The copy takes the base table's rows too: a run starts from nothing.
    if (!gDbAdo->ExecSql(QStringLiteral("Delete From ") + name, 600))
        AnlyDbFail(logName, QStringLiteral("Delete From ") + name);
    return name;
}

std::pair<QDateTime, QDateTime> AnlyPeriod(const char *logName, const QString &start, const QString &end)
{
    const auto from = lwconv::dateFromText(start);
    const auto to = lwconv::dateFromText(end);
    const QString context = start + QStringLiteral(" - ") + end;
    if (!from || !to)
        AnlyFail(logName, context, QStringLiteral("统计期间的日期无效：") + context);
    if (to->date() < from->date())
        AnlyFail(logName, context, QStringLiteral("统计期间的结束日期早于开始日期"));
    // Half-open range: 2026-03-01 to 2026-03-31 gives [03-01 00:00, 04-01 00:00), so BillDate<end
    // takes in the whole last day. A one-day period is allowed.
    return {QDateTime(from->date(), QTime(0, 0)), QDateTime(to->date().addDays(1), QTime(0, 0))};
}

int AnlyYear(const char *logName, const QString &text)
{
    const QString t = text.trimmed();
    // Only up to four decimal digits pass, so a sign or an inner blank fails. The range 1000 to
    // 9998 keeps the next year at four digits as well: "999" and "9999" both fail.
    bool digits = !t.isEmpty() && t.size() <= 4;
    for (const QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const int year = digits ? t.toInt() : 0;
    if (year < 1000 || year > 9998)
        AnlyFail(logName, text, QStringLiteral("年份必须是数字，例如 2026：") + text);
    return year;
}

QString AnlyKeyMatch(const QStringList &cols, const QString &a, const QString &b)
{
    QString out;
    // Null-safe equality per column: {CLCode} with A and B gives " And A.CLCode Is Not Distinct
    // From B.CLCode". An empty list gives empty text.
    for (const QString &c : cols)
        out += QStringLiteral(" And %1.%3 Is Not Distinct From %2.%3").arg(a, b, c);
    return out;
}

AnlyRowKey::AnlyRowKey(const QStringList &rowColumns, const QStringList &matchColumns)
{
    for (const QString &m : matchColumns) {
        int at = -1;
        for (int i = 0; i < rowColumns.size() && at < 0; ++i)
            if (rowColumns.at(i).compare(m, Qt::CaseInsensitive) == 0)
                at = i;
        // A match column the row lacks gets -1, and of() then treats it as null.
        m_at.push_back(at);
    }
}

QString AnlyRowKey::of(const QVariantList &row) const
{
    QString out;
    for (const int at : m_at) {
        const QVariant v = at >= 0 && at < row.size() ? row.at(at) : QVariant();
        // A null gives character 1; a value gives character 2 and its lower-cased text; each is
        // closed by character 3. So a null and an empty text differ, while "ab" and "AB" match.
        if (v.isNull())
            out += QChar(1);
        else
            out += QChar(2) + v.toString().toLower();
        out += QChar(3);
    }
    return out;
}

void AnlyInsertRows(const char *logName, const QString &table, const QStringList &columns, size_t count,
                    const std::function<void(size_t, QVariantList &)> &row)
{
    if (count == 0 || columns.isEmpty())
        return;
    AnlyNeedDb(logName);
    // About fifty rows a statement: the server plans long value lists slowly, the file gains little beyond.
    const size_t perStatement = std::max<size_t>(1, size_t(1000 / columns.size()));
    const QString head = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
        + QStringLiteral(") Values ");
    QString one = QStringLiteral("(");
    for (int c = 0; c < columns.size(); ++c)
        one += c ? QStringLiteral(",?") : QStringLiteral("?");
    one += QLatin1Char(')');
    QString full;
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(perStatement, count - done);
        QVariantList values;
        values.reserve(qsizetype(n) * columns.size());
        for (size_t i = 0; i < n; ++i) {
            const qsizetype before = values.size();
            row(done + i, values);
            // Each callback call must append exactly one value per column.
            if (values.size() - before != columns.size())
                AnlyFail(logName, table, QStringLiteral("写入工作表的值个数不符"));
        }
        QString sql;
        // The full-size statement text is built once and reused; only a shorter last batch is
        // built anew.
        if (n == perStatement && !full.isEmpty()) {
            sql = full;
        } else {
            sql = head;
            for (size_t i = 0; i < n; ++i)
                sql += i ? QLatin1Char(',') + one : one;
            if (n == perStatement)
                full = sql;
        }
        if (!gDbAdo->ExecParams(sql, values))
            AnlyDbFail(logName, head);
        done += n;
    }
}

void AnlyExec(const char *logName, const QString &sql, const QVariantList &params)
{
    AnlyNeedDb(logName);
    const bool ok = params.isEmpty() ? gDbAdo->ExecSql(sql, 600) : gDbAdo->ExecParams(sql, params);
    if (!ok)
        AnlyDbFail(logName, sql);
}

std::shared_ptr<Recordset> AnlyOpen(const char *logName, const QString &sql, const QVariantList &params)
{
    AnlyNeedDb(logName);
    // A null record set means the statement failed.
    auto rs = params.isEmpty() ? gDbAdo->OpenRs(sql, 2, 3, 3, 300) : gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        AnlyDbFail(logName, sql);
    return rs;
}

void AnlyShow(AnalysisArgs &args, const std::shared_ptr<Recordset> &rs, bool subtotal, bool total)
{
    if (args.result)
        *args.result = rs;
    if (!args.grid || !rs)
        return;
    // An empty result clears the grid's data rows and loads nothing.
    if (rs->RecordCount() < 1) {
        args.grid->setRows(args.grid->fixedRows());
        return;
    }
    const QVariant loaded = mdlGridEx::LoadGridByRsSum(args.grid, rs, subtotal, total, true, 0, 0, 0);
    // Only a valid false fails; an invalid return is taken as success.
    if (loaded.isValid() && !loaded.toBool())
        throw AnlyError(QStringLiteral("报表数据未能载入表格，原因已记入错误日志"));
}

AnlyProgress::AnlyProgress(const QString &caption)
{
    // The destructor switches the display off on any exit from the scope, including an AnlyError
    // thrown during the run.
    mdlSystem::ProgressOn(caption);
}

AnlyProgress::~AnlyProgress()
{
    mdlSystem::ProgressOff();
}

} // namespace mdlRpt
