#pragma once
// What the money, sales and contract analyses share while they run: the failure that ends a run (logged
// under "mdlRpt" and the analysis's log name, then thrown so that the report window shows it and keeps
// its grid and result), the period of a run as whole days, and the user's own copy of a work table.
// Threading: UI thread (gDbAdo). Errors: std::runtime_error carrying the reason.
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Recordset.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "startup/mdlSystemDb.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

#include <stdexcept>
#include <utility>

namespace lwmoney {

// Ends a run: one error-log line, then the reason to the caller. A statement past its timeout names it.
[[noreturn]] inline void fail(const char *logName, const QString &context, const QString &reason)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QString::fromLatin1(logName), context, reason);
    throw std::runtime_error(reason.toStdString());
}

// The last statement's failure on gDbAdo, a timeout told apart from other refusals.
[[noreturn]] inline void failDb(const char *logName, const QString &context)
{
    const DbError &e = gDbAdo->LastError();
    const QString why = e.category() == DbError::Category::Timeout
        ? QStringLiteral("统计超时，已停止：") + e.text()
        : e.text();
    fail(logName, context, why);
}

inline void needDb(const char *logName)
{
    if (!gDbAdo)
        fail(logName, QString(), QStringLiteral("没有打开的帐套"));
}

// The period as whole days, [first day 00:00, day after the last day 00:00); an unreadable date or an end
// before the start ends the run with its message.
inline std::pair<QDateTime, QDateTime> period(const char *logName, const QString &start, const QString &end)
{
    const auto from = lwconv::dateFromText(start);
    const auto to = lwconv::dateFromText(end);
    if (!from || !to)
        fail(logName, start + QStringLiteral(" - ") + end,
             QStringLiteral("统计期间的日期无效：") + start + QStringLiteral(" - ") + end);
    if (to->date() < from->date())
        fail(logName, start + QStringLiteral(" - ") + end, QStringLiteral("统计期间的结束日期早于开始日期"));
    return {QDateTime(from->date(), QTime(0, 0)), QDateTime(to->date().addDays(1), QTime(0, 0))};
}

// The user's fresh copy of a work table (on both engines, so that two users never share one).
inline QString userTable(const char *logName, const QString &base, const QString &suffix = QString())
{
    try {
        return mdlSystem::GetUserTmpTable(base, true, suffix);
    } catch (const std::exception &e) {
        fail(logName, base + suffix, QString::fromUtf8(e.what()));
    }
}

// A number read from a record-set value; an empty value counts 0.
inline double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : lwconv::leadingNumber(v.toString());
}

// The goods columns of the report's goods column list ("CLCode,Unit,CLName,XHType ", ",Color,SizeEx",
// ",PiHao"), each checked against the seven goods columns; an empty list means the first four.
inline QStringList goodsColumns(const char *logName, const QString &list)
{
    static const QStringList known{QStringLiteral("CLCode"), QStringLiteral("Unit"),  QStringLiteral("CLName"),
                                   QStringLiteral("XHType"), QStringLiteral("Color"), QStringLiteral("SizeEx"),
                                   QStringLiteral("PiHao")};
    QStringList out;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString c = part.trimmed();
        const auto at = std::find_if(known.cbegin(), known.cend(),
                                     [&](const QString &k) { return k.compare(c, Qt::CaseInsensitive) == 0; });
        if (at == known.cend())
            fail(logName, list, QStringLiteral("不是商品列：") + c);
        if (!out.contains(*at))
            out << *at;
    }
    return out.isEmpty() ? known.mid(0, 4) : out;
}

// A year as the report's year box holds it: digits only, 1 to 9999; anything else ends the run.
inline int year(const char *logName, const QString &text)
{
    const QString t = text.trimmed();
    bool ok = !t.isEmpty() && t.size() <= 4;
    for (const QChar ch : t)
        ok = ok && ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
    const int y = ok ? t.toInt() : 0;
    if (y < 1)
        fail(logName, text, QStringLiteral("年份无效：") + text + QStringLiteral("（请输入四位数字的年份）"));
    return y;
}

// Loads the grid from the result (its rows replaced); a load that stops on an error ends the run.
inline void loadGrid(const char *logName, lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal,
                     bool total)
{
    if (!grid)
        return;
    const QVariant loaded = mdlGridEx::LoadGridByRsSum(grid, rs, subtotal, total, true, 0, 0, 0);
    if (loaded.isValid() && !loaded.toBool())
        fail(logName, QString(), QStringLiteral("统计结果未能载入表格，原因已记入错误日志"));
    rs->MoveFirst();
}

} // namespace lwmoney
