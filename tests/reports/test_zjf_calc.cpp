// The depreciation calculator against schedules worked out by hand. Each row names the asset, the months
// in use m and the month of the calculation date; the derivation comment gives the yearly schedule, the
// month's amount and the months of the calculation year (the year began after m - calcMonth months).
#include "reports/clsZJF.h"

#include <QDate>

#include <gtest/gtest.h>

namespace {

constexpr double kCent = 0.005;

struct ZjfCase {
    const char *name;
    const char *method;
    double origin, residual, jRate, years;
    int months, calcMonth;
    int syMonths;
    double month, year, acc, net;
};

// A card that went into use m months before a calculation date in 2024 of the given month.
clsZJF zjfCard(const ZjfCase &c)
{
    clsZJF z;
    z.ZJMethod = QString::fromUtf8(c.method);
    z.OriginValue = c.origin;
    z.EndValue = c.residual;
    z.JRate = c.jRate;
    z.UseYears = c.years;
    const QDate calc(2024, c.calcMonth, 10);
    z.CalcDate = calc.toString(Qt::ISODate);
    z.BeginDate = QDate(2024, c.calcMonth, 20).addMonths(-c.months).toString(Qt::ISODate);
    return z;
}

void expectZjf(clsZJF &z, const ZjfCase &c)
{
    QString why;
    ASSERT_TRUE(z.Calc(&why)) << why.toStdString();
    EXPECT_EQ(z.SYMonths, c.syMonths);
    EXPECT_NEAR(z.CurMonthZJVal, c.month, kCent);
    EXPECT_NEAR(z.CurYearZJVal, c.year, kCent);
    EXPECT_NEAR(z.LjZjVal, c.acc, kCent);
    EXPECT_NEAR(z.CurVal, c.net, kCent);
}

TEST(DepreciationCalc, StraightLineSchedules)
{
    // O 12000, rate 5 %, E 600, 5 years: 12000 x 0.95 / 60 = 190 a month.
    // O 6000, rate 0, 1 year: 500 a month. O 1200, rate 0, half a year: 200 a month.
    // O 10000, rate 3 %, E 300, 10 years: 9700 / 120 = 80.8333 a month.
    // O 2400, rate 5 %, E 120, 2 years: 2280 / 24 = 95. O 3600, rate 0, 3 years: 100.
    const ZjfCase cases[] = {
        {"not yet in use: nothing", "平均年限法", 12000, 600, 5, 5, 0, 6, 0, 0, 0, 0, 12000},
        {"first month", "平均年限法", 12000, 600, 5, 5, 1, 3, 1, 190, 190, 190, 11810},
        // 11 x 190 = 2090; February: two months this year = 380.
        {"eleven months, February", "平均年限法", 12000, 600, 5, 5, 11, 2, 11, 190, 380, 2090, 9910},
        {"twelve months, December", "平均年限法", 12000, 600, 5, 5, 12, 12, 12, 190, 2280, 2280, 9720},
        {"thirteen months, January", "平均年限法", 12000, 600, 5, 5, 13, 1, 13, 190, 190, 2470, 9530},
        // 60 x 190 = 11400 = O - E; December: 12 x 190.
        {"last month of the life", "平均年限法", 12000, 600, 5, 5, 60, 12, 60, 190, 2280, 11400, 600},
        {"one month past the life", "平均年限法", 12000, 600, 5, 5, 61, 1, 61, 0, 0, 11400, 600},
        // Life ended at m 60, in March of this year (May is m 62): January to March = 3 x 190.
        {"life ended this year", "平均年限法", 12000, 600, 5, 5, 62, 5, 62, 0, 570, 11400, 600},
        {"thirteen months past the life", "平均年限法", 12000, 600, 5, 5, 73, 1, 73, 0, 0, 11400, 600},
        {"residual 0, last month", "平均年限法", 6000, 0, 0, 1, 12, 12, 12, 500, 6000, 6000, 0},
        {"residual 0, past the life", "平均年限法", 6000, 0, 0, 1, 13, 1, 13, 0, 0, 6000, 0},
        {"half a year, third month", "平均年限法", 1200, 0, 0, 0.5, 3, 6, 3, 200, 600, 600, 600},
        {"half a year, last month", "平均年限法", 1200, 0, 0, 0.5, 6, 6, 6, 200, 1200, 1200, 0},
        {"half a year, 13 months past", "平均年限法", 1200, 0, 0, 0.5, 19, 7, 19, 0, 0, 1200, 0},
        // 24 x 80.8333 = 1940; December: 12 months = 970.
        {"3 %, ten years, 24 months", "平均年限法", 10000, 300, 3, 10, 24, 12, 24, 80.8333, 970, 1940, 8060},
        {"two years, 13 months", "平均年限法", 2400, 120, 5, 2, 13, 1, 13, 95, 95, 1235, 1165},
        {"two years, last month", "平均年限法", 2400, 120, 5, 2, 24, 12, 24, 95, 1140, 2280, 120},
        {"three years, 23 months, November", "平均年限法", 3600, 0, 0, 3, 23, 11, 23, 100, 1100, 2300, 1300},
        // An imported card whose residual value (1000) and residual rate (5 %) disagree: towards the residual
        // value, 11000 / 60 = 183.3333 a month.
        {"residual value, not rate: 11 months", "平均年限法", 12000, 1000, 5, 5, 11, 2, 11, 183.3333, 366.6667, 2016.6667,
         9983.3333},
        {"residual value, not rate: last month", "平均年限法", 12000, 1000, 5, 5, 60, 12, 60, 183.3333, 2200, 11000, 1000},
        {"residual value, not rate: past the life", "平均年限法", 12000, 1000, 5, 5, 61, 1, 61, 0, 0, 11000, 1000},
        // Residual value 0 with a rate of 5 %: the whole cost, 200 a month.
        {"no residual value, rate 5 %", "平均年限法", 12000, 0, 5, 5, 12, 12, 12, 200, 2400, 2400, 9600},
    };
    for (const ZjfCase &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z = zjfCard(c);
        expectZjf(z, c);
    }
}

TEST(DepreciationCalc, SumOfTheYearsDigitsSchedules)
{
    // O 15600, E 600, 5 years: D 15000, digits 15; years 5000, 4000, 3000, 2000, 1000;
    // months 416.67, 333.33, 250, 166.67, 83.33.
    const ZjfCase cases[] = {
        {"first month", "年数总和法", 15600, 600, 3.846, 5, 1, 1, 1, 416.6667, 416.6667, 416.6667, 15183.3333},
        {"last month of use-year 1", "年数总和法", 15600, 600, 3.846, 5, 12, 12, 12, 416.6667, 5000, 5000, 10600},
        // 5000 + 1 x 333.33 = 5333.33.
        {"13 months", "年数总和法", 15600, 600, 3.846, 5, 13, 1, 13, 333.3333, 333.3333, 5333.3333, 10266.6667},
        // 9000; June: 9000 - (5000 + 6 x 333.33 = 7000) = 2000.
        {"24 months, June", "年数总和法", 15600, 600, 3.846, 5, 24, 6, 24, 333.3333, 2000, 9000, 6600},
        // 9000 + 250; July: 9250 - 7000.
        {"first month of use-year 3", "年数总和法", 15600, 600, 3.846, 5, 25, 7, 25, 250, 2250, 9250, 6350},
        {"last month of the life", "年数总和法", 15600, 600, 3.846, 5, 60, 12, 60, 83.3333, 1000, 15000, 600},
        {"one month past", "年数总和法", 15600, 600, 3.846, 5, 61, 1, 61, 0, 0, 15000, 600},
        {"thirteen months past", "年数总和法", 15600, 600, 3.846, 5, 73, 1, 73, 0, 0, 15000, 600},
        // One year, digits 1: 7800 / 12 = 650 a month.
        {"one year, 6 months", "年数总和法", 7800, 0, 0, 1, 6, 6, 6, 650, 3900, 3900, 3900},
        // Two years, digits 3: 2000 (166.67), 1000 (83.33); residual 0.
        {"two years, 13 months", "年数总和法", 3000, 0, 0, 2, 13, 1, 13, 83.3333, 83.3333, 2083.3333, 916.6667},
        {"two years, last month", "年数总和法", 3000, 0, 0, 2, 24, 12, 24, 83.3333, 1000, 3000, 0},
        // Three years, 5 %: D 5700, digits 6: 2850 (237.5), 1900 (158.33), 950; 2850 + 11 x 158.33.
        {"three years, 23 months", "年数总和法", 6000, 300, 5, 3, 23, 11, 23, 158.3333, 1741.6667, 4591.6667, 1408.3333},
        // Ten years, digits 55: year 1 = 10000, 833.33 a month; 11 months.
        {"ten years, 11 months", "年数总和法", 55000, 0, 0, 10, 11, 11, 11, 833.3333, 9166.6667, 9166.6667, 45833.3333},
        // Half a year by months: digits 21, month k = (7 - k) x 100: 600, 500, 400, 300, 200, 100.
        {"half a year, first month", "年数总和法", 2100, 0, 0, 0.5, 1, 1, 1, 600, 600, 600, 1500},
        {"half a year, third month", "年数总和法", 2100, 0, 0, 0.5, 3, 3, 3, 400, 1500, 1500, 600},
        {"half a year, last month", "年数总和法", 2100, 0, 0, 0.5, 6, 6, 6, 100, 2100, 2100, 0},
        {"half a year, one month past", "年数总和法", 2100, 0, 0, 0.5, 7, 7, 7, 0, 2100, 2100, 0},
    };
    for (const ZjfCase &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z = zjfCard(c);
        expectZjf(z, c);
    }
}

TEST(DepreciationCalc, DoubleDecliningBalanceSchedules)
{
    // O 10000, E 400, 5 years, 40 % a year: 4000 (333.33), 2400 (200), 1440 (120); the last two years
    // share 2160 - 400 = 1760: 73.33 a month.
    // O 10000, E 3000: 4000, 2400, year 3 capped at 3600 - 3000 = 600 (50 a month), then nothing.
    const ZjfCase cases[] = {
        {"first month", "双倍余额法", 10000, 400, 4, 5, 1, 1, 1, 333.3333, 333.3333, 333.3333, 9666.6667},
        {"last month of use-year 1", "双倍余额法", 10000, 400, 4, 5, 12, 12, 12, 333.3333, 4000, 4000, 6000},
        // 4000 + 2 x 200; February: 400.
        {"14 months", "双倍余额法", 10000, 400, 4, 5, 14, 2, 14, 200, 400, 4400, 5600},
        {"last month of use-year 3", "双倍余额法", 10000, 400, 4, 5, 36, 12, 36, 120, 1440, 7840, 2160},
        {"first straight-line month", "双倍余额法", 10000, 400, 4, 5, 37, 1, 37, 73.3333, 73.3333, 7913.3333, 2086.6667},
        // 7840 + 9 x 73.33 = 8500; September: 660.
        {"45 months", "双倍余额法", 10000, 400, 4, 5, 45, 9, 45, 73.3333, 660, 8500, 1500},
        {"last month of the life", "双倍余额法", 10000, 400, 4, 5, 60, 12, 60, 73.3333, 880, 9600, 400},
        {"one month past", "双倍余额法", 10000, 400, 4, 5, 61, 1, 61, 0, 0, 9600, 400},
        {"thirteen months past", "双倍余额法", 10000, 400, 4, 5, 73, 1, 73, 0, 0, 9600, 400},
        {"other name, same method", "双倍差额法", 10000, 400, 4, 5, 45, 9, 45, 73.3333, 660, 8500, 1500},
        {"capped year 3, its last month", "双倍余额法", 10000, 3000, 30, 5, 36, 12, 36, 50, 600, 7000, 3000},
        {"capped: nothing after", "双倍余额法", 10000, 3000, 30, 5, 37, 1, 37, 0, 0, 7000, 3000},
        {"capped: year 4", "双倍余额法", 10000, 3000, 30, 5, 48, 12, 48, 0, 0, 7000, 3000},
        // Two years and less: straight line over the months (2400 / 24 = 100; 1140 / 12 = 95).
        {"two years, 13 months", "双倍余额法", 2400, 0, 0, 2, 13, 1, 13, 100, 100, 1300, 1100},
        {"one year, last month", "双倍余额法", 1200, 60, 5, 1, 12, 12, 12, 95, 1140, 1140, 60},
        {"half a year, 3 months", "双倍余额法", 600, 0, 0, 0.5, 3, 3, 3, 100, 300, 300, 300},
        // Three years: year 1 = 2/3 x 9000 = 6000 (500); the last 24 months share 3000: 125.
        {"three years, 12 months", "双倍余额法", 9000, 0, 0, 3, 12, 12, 12, 500, 6000, 6000, 3000},
        {"three years, 13 months", "双倍余额法", 9000, 0, 0, 3, 13, 1, 13, 125, 125, 6125, 2875},
        {"three years, last month", "双倍余额法", 9000, 0, 0, 3, 36, 12, 36, 125, 1500, 9000, 0},
        // Ten years, 20 %: 20000 (1666.67), 16000 (1333.33); 20000 + 11 x 1333.33.
        {"ten years, 23 months", "双倍余额法", 100000, 5000, 5, 10, 23, 11, 23, 1333.3333, 14666.6667, 34666.6667, 65333.3333},
        // 3 %: the last two years share 2160 - 300 = 1860: 77.5 a month; 7840 + 12 x 77.5.
        {"3 %, 48 months", "双倍余额法", 10000, 300, 3, 5, 48, 12, 48, 77.5, 930, 8770, 1230},
    };
    for (const ZjfCase &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z = zjfCard(c);
        expectZjf(z, c);
    }
}

TEST(DepreciationCalc, NoDepreciationChargesNothingAndKeepsTheOriginalValue)
{
    // Nothing was ever charged: no accumulated depreciation, the net value is the cost, at any age.
    const ZjfCase cases[] = {
        {"none", "不计提折旧", 5000, 250, 5, 5, 5, 5, 5, 0, 0, 0, 5000},
        {"none, long past its life", "不计提折旧", 5000, 250, 5, 5, 90, 6, 90, 0, 0, 0, 5000},
        {"none, not yet in use", "不计提折旧", 5000, 250, 5, 5, -3, 6, -3, 0, 0, 0, 5000},
        {"empty name", "", 5000, 250, 5, 5, 5, 5, 5, 0, 0, 0, 5000},
        {"unknown name", "直线法", 5000, 250, 5, 5, 5, 5, 5, 0, 0, 0, 5000},
        {"residual above the cost: nothing to take", "不计提折旧", 1000, 1500, 150, 5, 5, 5, 5, 0, 0, 0, 1000},
    };
    for (const ZjfCase &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z = zjfCard(c);
        expectZjf(z, c);
    }
}

// Every method and life of the tables, with E = O x rate / 100 as the setters keep it: the accumulated
// value never falls, never exceeds O - E, and is O - E from the last month of the life on.
TEST(DepreciationCalc, WholeLifeNeverFallsAndEndsAtTheBase)
{
    const lwzjf::Method methods[] = {lwzjf::Method::StraightLine, lwzjf::Method::SumOfYears,
                                     lwzjf::Method::DoubleDeclining};
    const double lives[] = {0.5, 1, 2, 3, 5, 10, 2.5, 7.25};
    const double rates[] = {0, 3, 5, 30};
    const double origin = 12345.67;
    for (lwzjf::Method method : methods)
        for (double life : lives)
            for (double rate : rates) {
                SCOPED_TRACE(testing::Message() << "method " << int(method) << " life " << life << " rate " << rate);
                const double residual = origin * rate / 100;
                const double base = origin - residual;
                const int lifeMonths = int(life * 12 + 0.5);
                double before = 0;
                for (int m = 0; m <= lifeMonths + 24; ++m) {
                    const double acc = lwzjf::Accumulated(method, origin, residual, life, m);
                    ASSERT_GE(acc, before - 1e-9) << "month " << m;
                    ASSERT_LE(acc, base + 1e-9) << "month " << m;
                    if (m >= lifeMonths) {
                        ASSERT_NEAR(acc, base, 1e-9) << "month " << m;
                    }
                    before = acc;
                }
            }
}

TEST(DepreciationCalc, ScrappingBeforeInAndAfterTheCalculationMonth)
{
    // O 12000, E 600, 5 %, 5 years, straight line (190 a month), in use from 2020-03-15.
    struct Case {
        const char *name;
        const char *calc, *del;
        int syMonths;
        double month, year, acc;
    } cases[] = {
        {"scrapped after the calculation date: as if in use", "2021-02-10", "2021-03-01", 11, 190, 380, 2090},
        {"scrapped in the calculation month: still its month", "2021-02-10", "2021-02-05", 11, 190, 380, 2090},
        {"scrapped on the calculation day", "2021-02-10", "2021-02-10", 11, 190, 380, 2090},
        // Scrapped at m 9 (December 2020): its figures, nothing this month or this year.
        {"scrapped last year", "2021-02-10", "2020-12-20", 11, 0, 0, 1710},
        // Scrapped at m 14 (May 2021), calculated in August (the year began at m 9): 5 x 190 this year.
        {"scrapped earlier this year", "2021-08-10", "2021-05-03", 17, 0, 950, 2660},
        {"scrapped before it went into use", "2021-02-10", "2020-01-10", 11, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z;
        z.ZJMethod = QStringLiteral("平均年限法");
        z.OriginValue = 12000;
        z.EndValue = 600;
        z.JRate = 5;
        z.UseYears = 5;
        z.BeginDate = QStringLiteral("2020-03-15");
        z.CalcDate = QString::fromLatin1(c.calc);
        z.DelFlag = true;
        z.DelDate = QString::fromLatin1(c.del);
        ASSERT_TRUE(z.Calc());
        EXPECT_EQ(z.SYMonths, c.syMonths);
        EXPECT_NEAR(z.CurMonthZJVal, c.month, kCent);
        EXPECT_NEAR(z.CurYearZJVal, c.year, kCent);
        EXPECT_NEAR(z.LjZjVal, c.acc, kCent);
        EXPECT_NEAR(z.CurVal, 12000 - c.acc, kCent);
    }
}

TEST(DepreciationCalc, BadInputGivesZerosOrTheDefinedResult)
{
    struct Case {
        const char *name;
        const char *begin;
        double years;
        bool ok;
        int syMonths;
        double acc, useYearsAfter;
    } cases[] = {
        {"begin date that is no date", "abc", 5, false, 0, 0, 5},
        {"empty begin date: today, nothing yet", "", 5, true, 0, 0, 5},
        {"life 0 is one year", "2023-06-10", 0, true, 12, 1140, 1},
        {"life 0.4 rounds to 5 months", "2023-06-10", 0.4, true, 12, 1140, 0.4},
        {"negative life", "2023-06-10", -3, false, 0, 0, -3},
        {"life of a few days", "2023-06-10", 0.02, false, 0, 0, 0.02},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clsZJF z;
        z.ZJMethod = QStringLiteral("平均年限法");
        z.OriginValue = 1200;
        z.EndValue = 60;
        z.JRate = 5;
        z.UseYears = c.years;
        z.BeginDate = QString::fromLatin1(c.begin);
        z.CalcDate = c.begin[0] ? QStringLiteral("2024-06-10") : QString();
        z.LjZjVal = 99; // a result of an earlier run never survives
        QString why;
        EXPECT_EQ(z.Calc(&why), c.ok);
        EXPECT_EQ(why.isEmpty(), c.ok);
        EXPECT_EQ(z.SYMonths, c.syMonths);
        EXPECT_NEAR(z.LjZjVal, c.acc, kCent);
        EXPECT_EQ(z.UseYears, c.useYearsAfter);
        EXPECT_FALSE(z.BeginDate.isEmpty());
    }
}

TEST(DepreciationCalc, ResidualOutsideTheCostDepreciatesNothing)
{
    const struct {
        const char *method;
    } cases[] = {{"平均年限法"}, {"年数总和法"}, {"双倍余额法"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        clsZJF z;
        z.ZJMethod = QString::fromUtf8(c.method);
        z.OriginValue = 1000;
        z.SetJRate(120); // residual 1200
        z.UseYears = 2;
        z.BeginDate = QStringLiteral("2023-01-10");
        z.CalcDate = QStringLiteral("2024-06-10");
        ASSERT_TRUE(z.Calc());
        EXPECT_EQ(z.LjZjVal, 0);
        EXPECT_EQ(z.CurMonthZJVal, 0);
        EXPECT_EQ(z.CurVal, 1000);
    }
}

TEST(DepreciationCalc, SummaryText)
{
    clsZJF fresh;
    EXPECT_EQ(fresh.GetMsg(), QStringLiteral("折旧方法:\r\n使用年限:0\r\n期初值:0\r\n净残值:0\r\n残值率:0%\r\n使用年数:0\r\n"
                                             "使用月数:0\r\n累计折旧:0\r\n净值:0\r\n年折旧率:0%\r\n月折旧率:0%\r\n"
                                             "本月折旧:0\r\n"));
    clsZJF z;
    z.Init(1, 5, QStringLiteral("2020-03-15"), 12000, 600, 5, QDateTime(QDate(2021, 2, 10), QTime(9, 30)));
    z.ZJMethod = QStringLiteral("平均年限法");
    ASSERT_TRUE(z.Calc());
    EXPECT_EQ(z.GetMsg(), QStringLiteral("折旧方法:平均年限法\r\n使用年限:5\r\n期初值:12000\r\n净残值:600\r\n残值率:5%\r\n"
                                         "使用年数:1\r\n使用月数:11\r\n累计折旧:2090\r\n净值:9910\r\n年折旧率:19%\r\n"
                                         "月折旧率:1.58%\r\n本月折旧:190\r\n"));
    clsZJF once;
    once.ZJMethod = QStringLiteral("平均年限法");
    once.CalcDate = QStringLiteral("2024-01-10");
    once.BeginDate = QStringLiteral("2023-01-10");
    ASSERT_TRUE(once.Calc());
    EXPECT_TRUE(once.GetMsg().contains(QStringLiteral("使用年限:1\r\n"))); // a life of 0 reads as one year
}

TEST(DepreciationCalc, SettersKeepTheCardsValuesLinked)
{
    clsZJF a;
    a.OriginValue = 12000;
    a.SetEndValue(600);
    EXPECT_DOUBLE_EQ(a.JRate, 5);
    clsZJF b;
    b.OriginValue = 12000;
    b.SetJRate(5);
    EXPECT_DOUBLE_EQ(b.EndValue, 600);
    clsZJF c;
    c.Price = 4000;
    c.JRate = 5;
    c.SetAmount(3);
    EXPECT_DOUBLE_EQ(c.OriginValue, 12000);
    EXPECT_DOUBLE_EQ(c.EndValue, 600);
}

} // namespace
