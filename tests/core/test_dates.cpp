/*
 * Checks the system's date helpers: month lengths with and without roll-over, the failure outside
 * the supported years, the message id of a bill type, the first month of a quarter, and
 * PeriodDateRange, which turns a preset caption and a given "now" into a start and an end. The
 * accounting presets read a shared accounting period set by SetKJPeriod and seen through
 * HasKJPeriod and gKJYear. The fixture for those tests sets the period back to 0, 0 after each
 * one, so no test sees a period left by another.
 */
#include "core/mdlSystemDates.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The texts are parsed with a fixed layout; a text in any other layout gives an invalid QDateTime,
// and the comparisons would then fail.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromUtf8(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

class KJPeriodReset : public ::testing::Test {
protected:
    // Runs after every test of the fixture, even a failing one, so that the accounting period,
    // which is shared, starts out unknown for the next test.
    void TearDown() override { mdlSystem::SetKJPeriod(0, 0); }
};


TEST(mdlSystemDates, MonthLengths)
{
    // monthDays is what GetMonthDays gives, and daysOfMonth is what GetDaysOfMonth gives. Traced
    // roll-over: month 13 of 2024 is January 2025 (31), 0 is December 2023 (31), -1 is November
    // 2023 (30), and 14 of 2023 is February 2024 (29).
    struct Case {
        int year, month, monthDays, daysOfMonth;
    };
    const Case cases[] = {
        {2023, 2, 28, 28}, {2024, 2, 29, 29}, {1900, 2, 28, 28}, {2000, 2, 29, 29}, {2024, 11, 30, 30},
        {2024, 1, 31, 31}, {2024, 12, 31, 31},
        // Outside 1 to 12 the month rolls over the years in one form and gives 0 in the other.
        {2024, 13, 31, 0}, {2024, 0, 31, 0}, {2024, -1, 30, 0}, {2023, 14, 29, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_EQ(mdlSystem::GetMonthDays(c.year, c.month), c.monthDays);
        EXPECT_EQ(mdlSystem::GetDaysOfMonth(c.year, c.month), c.daysOfMonth);
    }
}

TEST(mdlSystemDates, MonthDaysOfNoDateFail)
{
    struct Case {
        int year, month;
    };
    // Each of these lands on a year the date type does not support: years 99 and 10000 throw, and
    // month 13 of 9999 rolls into 10000. The check after the loop shows that December 9999 is
    // still accepted.
    const Case cases[] = {{2024, 32767}, {2024, -32770}, {99, 1}, {10000, 1}, {9999, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
        EXPECT_THROW(mdlSystem::GetMonthDays(c.year, c.month), std::out_of_range);
    }
    EXPECT_EQ(mdlSystem::GetMonthDays(9999, 12), 31);
}

TEST(mdlSystemDates, BillWindowOfABillType)
{
    // Pairs of bill type and expected message id; several types share an id (3, 41 and 48 all give
    // 1084), and types with no entry, including 0 and negatives, give 0.
    const int table[][2] = {
        {1, 1221},    {2, 1083},    {3, 1084},    {4, 1605},    {7, 1474},    {9, 1611},    {31, 1381},   {33, 1080},
        {35, 1079},   {36, 1081},   {41, 1084},   {42, 1086},   {43, 1087},   {44, 1089},   {45, 1088},
        {48, 1084},   {51, 1090},   {52, 1047},   {53, 1091},   {54, 1049},   {55, 1051},   {56, 1382},
        {57, 1094},   {58, 1092},   {71, 1082},   {81, 1085},   {101, 1612},  {2451, 1602}, {4701, 1420},
        {4702, 1423}, {4703, 1425}, {4704, 1424}, {5, 0},       {0, 0},       {-1, 0},      {4705, 0},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(mdlSystem::GetMsgIDByOrderType(row[0]), row[1]);
    }
}

TEST(mdlSystemDates, QuarterFirstMonth)
{
    // Indexed by month: 1 to 3 give 1, 4 to 6 give 4, and so on; 0 and 13 are no month and give 0.
    const int expected[] = {0, 1, 1, 1, 4, 4, 4, 7, 7, 7, 10, 10, 10, 0};
    for (int month = 0; month <= 13; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(mdlSystem::GetQuarterFirstMonth(month), expected[month]);
    }
}

TEST_F(KJPeriodReset, CalendarPresets)
{
    struct Case {
        const char *caption;
        const char *now;
        const char *start;
        const char *end;
    };
    // The "to date" ranges end at 23:59:59 of today's date, not at "now". Weeks start on Monday:
    // Wednesday 2024-02-14 and Sunday 2024-02-18 both give 2024-02-12. The last two captions start
    // at 1900-01-01 and end one second before "now".
    const Case cases[] = {
        {"上季", "2024-02-14 10:30:15", "2023-10-01 00:00:00", "2023-12-31 23:59:59"},
        {"上季", "2024-08-01 08:00:00", "2024-04-01 00:00:00", "2024-06-30 23:59:59"},
        {"上年", "2024-02-14 10:30:15", "2023-01-01 00:00:00", "2023-12-31 23:59:59"},
        {"本周至今", "2024-02-14 10:30:15", "2024-02-12 00:00:00", "2024-02-14 23:59:59"},
        {"本周至今", "2024-02-12 00:00:01", "2024-02-12 00:00:00", "2024-02-12 23:59:59"},
        {"本周至今", "2024-02-18 23:00:00", "2024-02-12 00:00:00", "2024-02-18 23:59:59"},
        {"本月至今", "2024-02-14 10:30:15", "2024-02-01 00:00:00", "2024-02-14 23:59:59"},
        {"本年至今", "2024-02-14 10:30:15", "2024-01-01 00:00:00", "2024-02-14 23:59:59"},
        {"本年至今", "2024-01-01 09:00:00", "2024-01-01 00:00:00", "2024-01-01 23:59:59"},
        {"本月至今", "2024-12-31 12:00:00", "2024-12-01 00:00:00", "2024-12-31 23:59:59"},
        {"所有", "2024-02-14 10:30:15", "1900-01-01 00:00:00", "2024-02-14 10:30:14"},
        {"自定义", "2024-02-14 10:30:15", "1900-01-01 00:00:00", "2024-02-14 10:30:14"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " at " + c.now);
        const auto r = mdlSystem::PeriodDateRange(QString::fromUtf8(c.caption), at(c.now));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->start, at(c.start));
        EXPECT_EQ(r->end, at(c.end));
    }
}

TEST_F(KJPeriodReset, AccountingPresetsFollowTheAccountingPeriod)
{
    struct Case {
        int year, month;
        const char *caption;
        const char *now;
        const char *start;
        const char *end;
    };
    // Period-based presets ignore "now". Traced: with period 2024-01, the previous period is
    // December 2023. With period 2024-02, the previous quarter takes the first quarter of today's
    // year 2025, and steps back to 2024-10-01 to 2024-12-31.
    const Case cases[] = {
        {2024, 12, "会计本期", "2025-03-05 10:00:00", "2024-12-01 00:00:00", "2024-12-31 23:59:59"},
        {2024, 5, "会计本期", "2025-03-05 10:00:00", "2024-05-01 00:00:00", "2024-05-31 23:59:59"},
        {2024, 12, "会计本年", "2025-03-05 10:00:00", "2024-01-01 00:00:00", "2024-12-31 23:59:59"},
        {2024, 12, "会计上年", "2025-03-05 10:00:00", "2023-01-01 00:00:00", "2023-12-31 23:59:59"},
        {2024, 1, "会计上期", "2025-03-05 10:00:00", "2023-12-01 00:00:00", "2023-12-31 23:59:59"},
        {2024, 7, "会计上期", "2025-03-05 10:00:00", "2024-06-01 00:00:00", "2024-06-30 23:59:59"},
        // The quarters take the month from the period and the year from today.
        {2024, 12, "会计本季", "2025-03-05 10:00:00", "2025-10-01 00:00:00", "2025-12-31 23:59:59"},
        {2024, 5, "会计本季", "2025-03-05 10:00:00", "2025-04-01 00:00:00", "2025-06-30 23:59:59"},
        {2024, 12, "会计上季", "2025-03-05 10:00:00", "2025-07-01 00:00:00", "2025-09-30 23:59:59"},
        {2024, 2, "会计上季", "2025-03-05 10:00:00", "2024-10-01 00:00:00", "2024-12-31 23:59:59"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(c.year) + "-" + std::to_string(c.month));
        // The period is set anew for each case, so no row depends on the one before it.
        mdlSystem::SetKJPeriod(c.year, c.month);
        ASSERT_TRUE(mdlSystem::HasKJPeriod());
        const auto r = mdlSystem::PeriodDateRange(QString::fromUtf8(c.caption), at(c.now));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->start, at(c.start));
        EXPECT_EQ(r->end, at(c.end));
    }
}

TEST_F(KJPeriodReset, WithoutARangeThereIsNoResult)
{
    const QDateTime now = at("2024-02-14 10:30:15");
    // Accounting presets while the period is unknown, and texts that name no preset.
    mdlSystem::SetKJPeriod(0, 0);
    EXPECT_FALSE(mdlSystem::HasKJPeriod());
    EXPECT_EQ(gKJYear, 0);
    // No preset name is trimmed, so the one with a trailing space gives no range, as do the
    // accounting presets while no period is set.
    for (const char *caption : {"会计本期", "会计本季", "会计本年", "会计上期", "会计上季", "会计上年", "会计", "随便", "", "本年至今 "}) {
        SCOPED_TRACE(caption);
        EXPECT_FALSE(mdlSystem::PeriodDateRange(QString::fromUtf8(caption), now).has_value());
    }
    // A month that is no month makes the period unknown again.
    mdlSystem::SetKJPeriod(2024, 13);
    EXPECT_FALSE(mdlSystem::HasKJPeriod());
    EXPECT_FALSE(mdlSystem::PeriodDateRange(QStringLiteral("会计本期"), now).has_value());
}

} // namespace
