// The thirteen day presets of the report window on the days where calendars turn: a Monday, a Sunday,
// 1 January and 29 February, with the business day starting at midnight and at six.
#include "core/mdlSystemDates.h"

#include <gtest/gtest.h>

namespace {

QString presetText(const std::optional<mdlSystem::PeriodRange> &r)
{
    if (!r)
        return QStringLiteral("<none>");
    return r->start.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" ~ ")
        + r->end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Every row fixes today and the day start, so no result depends on the clock. With a six o'clock
// start, DayCur on 2024-03-11 runs from 06:00 that day to 05:59:59 on the 12th. LastWeek keeps
// midnight bounds, while thisweek shifts only its end.
TEST(RptPresets, RangesOnTurningDays)
{
    const struct {
        const char *today; // Monday 2024-03-11, Sunday 2024-03-10, 2025-01-01 (Wednesday), 2024-02-29 (Thursday)
        const char *dayStart;
        const char *key;
        const char *expected;
    } cases[] = {
        {"2024-03-11", "00:00:00", "DayCur", "2024-03-11 00:00:00 ~ 2024-03-11 23:59:59"},
        {"2024-03-11", "06:00:00", "DayCur", "2024-03-11 06:00:00 ~ 2024-03-12 05:59:59"},
        {"2024-03-01", "00:00:00", "DayPre", "2024-02-29 00:00:00 ~ 2024-02-29 23:59:59"},
        {"2024-03-11", "06:00:00", "DayPrePre", "2024-03-09 06:00:00 ~ 2024-03-10 05:59:59"},
        {"2025-01-01", "00:00:00", "DayThree", "2024-12-30 00:00:00 ~ 2025-01-01 23:59:59"},
        {"2024-02-29", "06:00:00", "Week", "2024-02-23 06:00:00 ~ 2024-03-01 05:59:59"},
        {"2024-03-10", "00:00:00", "lastweek", "2024-02-26 00:00:00 ~ 2024-03-03 23:59:59"},
        {"2024-03-11", "06:00:00", "LastWeek", "2024-03-04 00:00:00 ~ 2024-03-10 23:59:59"},
        {"2024-03-10", "06:00:00", "thisweek", "2024-03-04 00:00:00 ~ 2024-03-11 05:59:59"},
        {"2024-03-11", "00:00:00", "thisweek", "2024-03-11 00:00:00 ~ 2024-03-11 23:59:59"},
        {"2024-02-29", "00:00:00", "MonthCur", "2024-02-01 00:00:00 ~ 2024-02-29 23:59:59"},
        {"2025-01-01", "06:00:00", "MonthOne", "2024-12-01 06:00:00 ~ 2025-01-01 05:59:59"},
        {"2024-03-10", "00:00:00", "MonthOne", "2024-02-01 00:00:00 ~ 2024-02-29 23:59:59"},
        {"2024-02-29", "06:00:00", "HalfYear", "2024-01-01 06:00:00 ~ 2024-07-01 05:59:59"},
        {"2024-02-29", "00:00:00", "halfyearnext", "2024-07-01 00:00:00 ~ 2024-12-31 23:59:59"},
        {"2025-01-01", "00:00:00", "Year", "2025-01-01 00:00:00 ~ 2025-01-01 23:59:59"},
        {"2024-03-10", "06:00:00", "AllDate", "2000-01-01 06:00:00 ~ 2024-03-11 05:59:59"},
        {"2024-03-10", "00:00:00", "Quarter", "<none>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.today) + " " + c.dayStart + " " + c.key);
        // Today is parsed as an ISO date and the start as HH:mm:ss; every text in the table
        // matches those formats.
        const auto r = mdlSystem::DayPresetRange(QString::fromLatin1(c.key),
                                                 QDate::fromString(QString::fromLatin1(c.today), Qt::ISODate),
                                                 QTime::fromString(QString::fromLatin1(c.dayStart), QStringLiteral("HH:mm:ss")));
        // Ends are compared to the second, so each range closes one second before the next day
        // start, e.g. 05:59:59 for a six o'clock start.
        EXPECT_EQ(presetText(r).toStdString(), c.expected);
    }
}

// Checks the menu list against the range function: all 13 keys must give a range on 2024-02-29
// with a six o'clock start, so Quarter, which gives none, cannot be among them.
TEST(RptPresets, EveryMenuKeyHasARangeAndACaption)
{
    const auto presets = mdlSystem::DayPresets();
    EXPECT_EQ(presets.size(), 13);
    for (const auto &[key, caption] : presets) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_FALSE(caption.isEmpty());
        const auto r = mdlSystem::DayPresetRange(key, QDate(2024, 2, 29), QTime(6, 0));
        ASSERT_TRUE(r.has_value());
        // Start must lie strictly before end; an empty or reversed range fails here.
        EXPECT_LT(r->start, r->end);
    }
}

} // namespace
