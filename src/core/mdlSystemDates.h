#pragma once
// mdlSystem (dates): month lengths, the bill window of a bill type, quarters, and the period presets
// of the query-condition builder (a combo of named ranges that sets a start and an end date picker).
//
// The accounting presets ("会计本期", "会计本季", ...) read the current accounting period gKJYear /
// gKJMonth. They start at 0 (unknown); whoever knows the account set's period sets it with
// SetKJPeriod. While it is unknown those presets have no range: the pickers stay as they are and
// ProcPeriodDate returns false, as for a text that names no preset.
//
// Threading: UI thread. Errors: GetMonthDays throws std::out_of_range for a year or month that forms
// no date; the others report through their results.
#include <QDateTime>
#include <QList>
#include <QString>

#include <utility>

#include <optional>

class QComboBox;
class QDateTimeEdit;

extern int gKJYear;
extern int gKJMonth;

namespace mdlSystem {

// The last day of the month, months rolling into neighbouring years (month 13 = January of the next
// year, month 0 = December of the year before). Throws std::out_of_range when month + 1 leaves the
// 16-bit range or the date falls outside the years 100 to 9999.
int GetMonthDays(int year, int month);
// Days of the month; 0 for a month outside 1 to 12.
int GetDaysOfMonth(int year, int month);
// The command id of the bill window of a bill type; 0 for a type without one.
int GetMsgIDByOrderType(int orderType);
// The first month of the month's quarter (1, 4, 7, 10); 0 for a month outside 1 to 12.
int GetQuarterFirstMonth(int month);

// Sets the current accounting period (year and month 1 to 12; anything else makes it unknown).
void SetKJPeriod(int year, int month);
// True when gKJYear / gKJMonth name a real month.
bool HasKJPeriod();

// The range of a preset caption at the moment `now`: start, and the end picker's value (the end
// bound minus one second). nullopt for a text that names no preset, or an accounting preset while
// the accounting period is unknown.
struct PeriodRange {
    QDateTime start;
    QDateTime end;
};
std::optional<PeriodRange> PeriodDateRange(const QString &caption, const QDateTime &now);
// The day presets of report and record windows by key (case ignored): DayCur, DayPre, DayPrePre, DayThree,
// Week, lastweek, thisweek, MonthCur, MonthOne, HalfYear, halfyearnext, Year, AllDate. A day starts at
// `dayStart` (the business day); the week presets start on Monday at midnight. The end is one second before
// the range's bound. nullopt for a key that names no preset.
std::optional<PeriodRange> DayPresetRange(const QString &key, const QDate &today, const QTime &dayStart);
// The thirteen keys above in menu order, each with its caption ("当日报表", ...).
QList<std::pair<QString, QString>> DayPresets();

// The days a record's own date may name (an asset's start date, a bill's date): from 1900-01-01 up to a year
// after `today`. An earlier day belongs to no account set; a later one is a slip of the keyboard or of a scanner
// (a bar code read into a date box gives the year 6901), and a bill dated years ahead would still move the
// stock at once.
struct DayBounds {
    QDate first;
    QDate last;
};
DayBounds RecordDayBounds(const QDate &today);
// The refusal of `day` in the date field `caption`, naming the field, the bounds and the day; empty when the
// day is within them.
QString RecordDayRefusal(const QString &caption, const QDate &day, const QDate &today);

// Appends "所有" (data 0), "本年至今" (1), "本月至今" (2) and "自定义" (no data) to the combo.
void InitPeriodCmb(QComboBox *combo);
// Sets both pickers from the combo's text; false (pickers unchanged) when the text has no range.
bool ProcPeriodDate(QComboBox *combo, QDateTimeEdit *start, QDateTimeEdit *end);

} // namespace mdlSystem
