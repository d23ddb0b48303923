/*
 * Calendar helpers and the period presets of query windows. It covers month lengths, quarter
 * starts, the bill-window command id for a bill type, the days a record's date may take, and date
 * ranges for named periods. PeriodDateRange and DayPresetRange build each range as a start and an
 * exclusive bound, then take one second off so the end fits an inclusive picker. The accounting
 * presets read gKJYear/gKJMonth, which only SetKJPeriod writes here. ProcPeriodDate links a combo
 * filled by InitPeriodCmb to two pickers through PeriodDateRange.
 */
#include "core/mdlSystemDates.h"

#include <QComboBox>
#include <QDateTimeEdit>

#include <stdexcept>

// 0 means no accounting period; HasKJPeriod treats any value outside its ranges as unknown.
int gKJYear = 0;
int gKJMonth = 0;

namespace mdlSystem {

namespace {

// Division rounding toward negative infinity, so negative month indexes move into earlier years:
// datesFloorDiv(-1, 12) is -1.
int datesFloorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

QDateTime datesDay(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0, 0));
}

QDateTime datesDay(const QDate &d)
{
    return QDateTime(d, QTime(0, 0, 0));
}

struct OrderTypeMsg {
    int orderType;
    int msgId;
};
// Searched in order by GetMsgIDByOrderType; the first matching type wins, a type not listed gives
// 0, and several types share one id.
constexpr OrderTypeMsg kOrderTypeMsgIds[] = {
    {1, 1221},    {2, 1083},    {3, 1084},    {4, 1605},    {7, 1474},    {9, 1611},    {31, 1381},   {33, 1080},
    {35, 1079},   {36, 1081},   {41, 1084},   {42, 1086},   {43, 1087},   {44, 1089},   {45, 1088},
    {48, 1084},   {51, 1090},   {52, 1047},   {53, 1091},   {54, 1049},   {55, 1051},   {56, 1382},
    {57, 1094},   {58, 1092},   {71, 1082},   {81, 1085},   {101, 1612},  {2451, 1602}, {4701, 1420},
    {4702, 1423}, {4703, 1425}, {4704, 1424},
};

} // namespace

// Takes the first day of month+1 and steps back one day. For year Y and month 13: m0=13, y=Y+1,
// m=2, so the last day is 31 January of Y+1 and the result is 31. Month 0 gives 31 December of
// Y-1.
int GetMonthDays(int year, int month)
{
    const long long next = static_cast<long long>(month) + 1;
    // month+1 is computed in long long so that an int at its maximum cannot overflow before it is
    // rejected.
    if (next < -32768 || next > 32767 || year < 100 || year > 9999)
        throw std::out_of_range("GetMonthDays: the year and month form no date");
    // Day 0 of the month after: the last day of this month, rolling over the years.
    const int m0 = int(next) - 1;
    const int y = year + datesFloorDiv(m0, 12);
    const int m = m0 - 12 * datesFloorDiv(m0, 12) + 1;
    const QDate first(y, m, 1);
    const QDate last = first.addDays(-1);
    // Also rejects a roll-over that leaves the years 100 to 9999, such as year 9999 with month 13.
    if (!first.isValid() || !last.isValid() || last.year() < 100 || last.year() > 9999)
        throw std::out_of_range("GetMonthDays: the year and month form no date");
    return last.day();
}

int GetDaysOfMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    // QDate decides whether 29 February exists, so the leap-year rule is Qt's.
    if (month == 2)
        return QDate(year, 2, 29).isValid() ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    return 31;
}

int GetMsgIDByOrderType(int orderType)
{
    for (const OrderTypeMsg &e : kOrderTypeMsgIds) {
        if (e.orderType == orderType)
            return e.msgId;
    }
    return 0;
}

DayBounds RecordDayBounds(const QDate &today)
{
    // Both bounds are inclusive; QDate::addYears moves 29 February to 28 February of the next
    // year.
    return {QDate(1900, 1, 1), today.addYears(1)};
}

QString RecordDayRefusal(const QString &caption, const QDate &day, const QDate &today)
{
    const DayBounds b = RecordDayBounds(today);
    if (day.isValid() && day >= b.first && day <= b.last)
        return {};
    const QString format = QStringLiteral("yyyy-MM-dd");
    return QStringLiteral("【%1】必须在 %2 到 %3 之间（至多为一年之后），“%4”不在此范围内，请修改后再保存！")
        .arg(caption, b.first.toString(format), b.last.toString(format), day.toString(format));
}

int GetQuarterFirstMonth(int month)
{
    if (month < 1 || month > 12)
        return 0;
    // (month-1)/3 truncates to the quarter index, then maps back: month 8 gives 7/3=2, then 7.
    return (month - 1) / 3 * 3 + 1;
}

void SetKJPeriod(int year, int month)
{
    // The year is accepted only up to 9998, so the ky + 1 bounds built from it stay within 9999.
    if (year >= 100 && year <= 9998 && month >= 1 && month <= 12) {
        gKJYear = year;
        gKJMonth = month;
    } else {
        gKJYear = 0;
        gKJMonth = 0;
    }
}

bool HasKJPeriod()
{
    return gKJYear >= 100 && gKJYear <= 9998 && gKJMonth >= 1 && gKJMonth <= 12;
}

// Each branch sets a start and an exclusive bound at midnight, except the whole-range captions,
// whose bound is now itself. Captions are matched exactly, so any other text, such as one with a
// trailing blank, gives nullopt.
std::optional<PeriodRange> PeriodDateRange(const QString &caption, const QDateTime &now)
{
    const QDate today = now.date();
    const int y = today.year();
    const QDateTime tomorrow = datesDay(today.addDays(1));
    QDateTime start;
    QDateTime endBound;

    auto is = [&caption](const char16_t *text) { return caption == QString::fromUtf16(text); };

    if (is(u"上季")) {
        const int q = GetQuarterFirstMonth(today.month());
        // The previous calendar quarter; in the first quarter that is October of last year. In May
        // q=4, which gives 1 January up to 31 March 23:59:59.
        start = q == 1 ? datesDay(y - 1, 10, 1) : datesDay(y, q - 3, 1);
        endBound = datesDay(y, q, 1);
    } else if (is(u"上年")) {
        start = datesDay(y - 1, 1, 1);
        endBound = datesDay(y, 1, 1);
    } else if (is(u"本周至今")) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday, so on a Sunday the start is six days
        // back.
        start = datesDay(today.addDays(1 - today.dayOfWeek())); // weeks begin on Monday
        endBound = tomorrow;
    } else if (is(u"本月至今")) {
        start = datesDay(y, today.month(), 1);
        endBound = tomorrow;
    } else if (is(u"本年至今")) {
        start = datesDay(y, 1, 1);
        endBound = tomorrow;
    } else if (is(u"所有") || is(u"自定义")) {
        start = datesDay(1900, 1, 1);
        endBound = now;
    } else if (caption.startsWith(QString::fromUtf16(u"会计"))) {
        if (!HasKJPeriod())
            return std::nullopt;
        const int ky = gKJYear;
        const int km = gKJMonth;
        const int kq = GetQuarterFirstMonth(km);
        if (is(u"会计本期")) {
            start = datesDay(ky, km, 1);
            // A December period rolls the bound into January of the next accounting year.
            endBound = km == 12 ? datesDay(ky + 1, 1, 1) : datesDay(ky, km + 1, 1);
        } else if (is(u"会计本季")) {
            // The accounting quarter takes the month from the period and the calendar year of today.
            start = datesDay(y, kq, 1);
            // The fourth quarter's bound is January of the next calendar year.
            endBound = kq == 10 ? datesDay(y + 1, 1, 1) : datesDay(y, kq + 3, 1);
        } else if (is(u"会计本年")) {
            start = datesDay(ky, 1, 1);
            endBound = datesDay(ky + 1, 1, 1);
        } else if (is(u"会计上期")) {
            // The period before January is December of the year before.
            start = km == 1 ? datesDay(ky - 1, 12, 1) : datesDay(ky, km - 1, 1);
            endBound = datesDay(ky, km, 1);
        } else if (is(u"会计上季")) {
            start = kq == 1 ? datesDay(y - 1, 10, 1) : datesDay(y, kq - 3, 1);
            endBound = datesDay(y, kq, 1);
        } else if (is(u"会计上年")) {
            start = datesDay(ky - 1, 1, 1);
            endBound = datesDay(ky, 1, 1);
        } else {
            return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    // An invalid start or bound is reported as no range, rather than as a range with an invalid
    // end.
    if (!start.isValid() || !endBound.isValid())
        return std::nullopt;
    return PeriodRange{start, endBound.addSecs(-1)};
}

QList<std::pair<QString, QString>> DayPresets()
{
    return {{QStringLiteral("DayCur"), QString::fromUtf16(u"当日报表")},
            {QStringLiteral("DayPre"), QString::fromUtf16(u"昨天报表")},
            {QStringLiteral("DayPrePre"), QString::fromUtf16(u"前天报表")},
            {QStringLiteral("DayThree"), QString::fromUtf16(u"最近3天")},
            {QStringLiteral("Week"), QString::fromUtf16(u"最近一周")},
            {QStringLiteral("lastweek"), QString::fromUtf16(u"上周报表")},
            {QStringLiteral("thisweek"), QString::fromUtf16(u"本周至今")},
            {QStringLiteral("MonthCur"), QString::fromUtf16(u"本月至今")},
            {QStringLiteral("MonthOne"), QString::fromUtf16(u"上月报表")},
            {QStringLiteral("HalfYear"), QString::fromUtf16(u"本年度上半年")},
            {QStringLiteral("halfyearnext"), QString::fromUtf16(u"本年度下半年")},
            {QStringLiteral("Year"), QString::fromUtf16(u"本年至今")},
            {QStringLiteral("AllDate"), QString::fromUtf16(u"建账至今")}};
}

// Most presets start and end at dayStart rather than midnight, so with dayStart at 06:00, daycur
// runs to 05:59:59 of the next calendar day. Both week presets start at Monday midnight; lastweek
// also ends at midnight, while thisweek ends at the next dayStart.
std::optional<PeriodRange> DayPresetRange(const QString &key, const QDate &today, const QTime &dayStart)
{
    if (!today.isValid() || !dayStart.isValid())
        return std::nullopt;
    // Keys are compared in lower case, so DayCur and daycur both match.
    const QString k = key.toLower();
    auto at = [&dayStart](const QDate &d) { return QDateTime(d, dayStart); };
    auto midnight = [](const QDate &d) { return QDateTime(d, QTime(0, 0)); };
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    const QDate firstOfMonth(today.year(), today.month(), 1);
    QDateTime start, bound;
    if (k == QLatin1String("daycur")) {
        start = at(today);
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("daypre")) {
        start = at(today.addDays(-1));
        bound = at(today);
    } else if (k == QLatin1String("dayprepre")) {
        start = at(today.addDays(-2));
        bound = at(today.addDays(-1));
    } else if (k == QLatin1String("daythree")) {
        // Three business days counting today.
        start = at(today.addDays(-2));
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("week")) {
        // Seven business days counting today.
        start = at(today.addDays(-6));
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("lastweek")) {
        start = midnight(monday.addDays(-7));
        bound = midnight(monday);
    } else if (k == QLatin1String("thisweek")) {
        start = midnight(monday);
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("monthcur")) {
        start = at(firstOfMonth);
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("monthone")) {
        start = at(firstOfMonth.addMonths(-1));
        bound = at(firstOfMonth);
    } else if (k == QLatin1String("halfyear")) {
        start = at(QDate(today.year(), 1, 1));
        bound = at(QDate(today.year(), 7, 1));
    } else if (k == QLatin1String("halfyearnext")) {
        start = at(QDate(today.year(), 7, 1));
        bound = at(QDate(today.year() + 1, 1, 1));
    } else if (k == QLatin1String("year")) {
        start = at(QDate(today.year(), 1, 1));
        bound = at(today.addDays(1));
    } else if (k == QLatin1String("alldate")) {
        // Starts at a fixed first day in 2000, not at the 1900 start that PeriodDateRange uses for
        // its whole range.
        start = at(QDate(2000, 1, 1));
        bound = at(today.addDays(1));
    } else {
        return std::nullopt;
    }
    return PeriodRange{start, bound.addSecs(-1)};
}

void InitPeriodCmb(QComboBox *combo)
{
    if (!combo)
        return;
    // Only the first three items carry data; ProcPeriodDate works from the item's text, not its
    // data.
    combo->addItem(QString::fromUtf16(u"所有"), 0);
    combo->addItem(QString::fromUtf16(u"本年至今"), 1);
    combo->addItem(QString::fromUtf16(u"本月至今"), 2);
    combo->addItem(QString::fromUtf16(u"自定义"));
}

bool ProcPeriodDate(QComboBox *combo, QDateTimeEdit *start, QDateTimeEdit *end)
{
    if (!combo || !start || !end)
        return false;
    // Reads the clock at each call; both pickers are set only when a range exists.
    const auto range = PeriodDateRange(combo->currentText(), QDateTime::currentDateTime());
    if (!range)
        return false;
    start->setDateTime(range->start);
    end->setDateTime(range->end);
    return true;
}

} // namespace mdlSystem
