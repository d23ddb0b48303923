/*
 * Holds the thirteen search-button presets and turns a key into a date-time range for a given day.
 * Each range is built from the start of one period to the start of the next, each placed at the
 * business-day start, and one second is then taken off the end.
 */
#include "records/browser/DatePresets.h"

namespace lwrecords {

const QList<DatePreset> &DatePresets()
{
    // Built once on first call; the returned reference stays valid for the life of the program.
    static const QList<DatePreset> presets = {
        {QStringLiteral("daycur"), QStringLiteral("当日报表")},     {QStringLiteral("daypre"), QStringLiteral("昨日报表")},
        {QStringLiteral("dayprepre"), QStringLiteral("前日报表")},  {QStringLiteral("daythree"), QStringLiteral("近三日报表")},
        {QStringLiteral("thisweek"), QStringLiteral("本周至今")},   {QStringLiteral("lastweek"), QStringLiteral("上周报表")},
        {QStringLiteral("week"), QStringLiteral("最近一周")},       {QStringLiteral("monthcur"), QStringLiteral("本月至今")},
        {QStringLiteral("monthone"), QStringLiteral("上月")},       {QStringLiteral("halfyear"), QStringLiteral("上半年")},
        {QStringLiteral("halfyearnext"), QStringLiteral("下半年")}, {QStringLiteral("year"), QStringLiteral("本年至今")},
        {QStringLiteral("alldate"), QStringLiteral("建账至今")},
    };
    return presets;
}

std::optional<DateRange> DatePresetRange(const QString &key, const QDate &today, const QTime &dayStart)
{
    if (!today.isValid() || !dayStart.isValid())
        return std::nullopt;
    const QString k = key.toLower();
    const QDate d = today;
    auto at = [&dayStart](const QDate &day) { return QDateTime(day, dayStart); };
    // dayOfWeek counts Monday as 1, so a Wednesday (3) steps back two days to its Monday.
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    const QDate monthStart(d.year(), d.month(), 1);
    DateRange r;
    // With dayStart 08:00, daycur runs from today 08:00 to 07:59:59 the next day. The half-year
    // keys cover the first and second halves of today's year whatever the month, and week starts
    // use midnight rather than dayStart.
    if (k == QLatin1String("daycur"))
        r = {at(d), at(d.addDays(1))};
    else if (k == QLatin1String("daypre"))
        r = {at(d.addDays(-1)), at(d)};
    else if (k == QLatin1String("dayprepre"))
        r = {at(d.addDays(-2)), at(d.addDays(-1))};
    else if (k == QLatin1String("daythree"))
        r = {at(d.addDays(-2)), at(d.addDays(1))};
    else if (k == QLatin1String("thisweek"))
        r = {QDateTime(monday, QTime(0, 0)), at(d.addDays(1))};
    else if (k == QLatin1String("lastweek"))
        r = {QDateTime(monday.addDays(-7), QTime(0, 0)), QDateTime(monday, QTime(0, 0))};
    else if (k == QLatin1String("week"))
        r = {at(d.addDays(-6)), at(d.addDays(1))};
    else if (k == QLatin1String("monthcur"))
        r = {at(monthStart), at(d.addDays(1))};
    else if (k == QLatin1String("monthone"))
        r = {at(monthStart.addMonths(-1)), at(monthStart)};
    else if (k == QLatin1String("halfyear"))
        r = {at(QDate(d.year(), 1, 1)), at(QDate(d.year(), 7, 1))};
    else if (k == QLatin1String("halfyearnext"))
        r = {at(QDate(d.year(), 7, 1)), at(QDate(d.year() + 1, 1, 1))};
    else if (k == QLatin1String("year"))
        r = {at(QDate(d.year(), 1, 1)), at(d.addDays(1))};
    else if (k == QLatin1String("alldate"))
        r = {at(QDate(2000, 1, 1)), at(d.addDays(1))};
    else
        return std::nullopt;
    // Makes the end inclusive: a next-period start of 08:00 becomes 07:59:59.
    r.end = r.end.addSecs(-1);
    return r;
}

} // namespace lwrecords
