// The hospitality analyses on an account-set file.
#include "BillEnv.h"
#include "HotelReportCases.h"
#include "hospitality/HotelReports.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using Case = void (*)(lwtest::BillEnv &);

// Runs the shared hotel report cases against a default-constructed BillEnv, and checks the
// billing-time helper on its own. HotelReportCase pairs a name with a case function, and
// INSTANTIATE_TEST_SUITE_P makes one OnAFile test per entry, named by the lambda, so each name
// must be unique and a valid test name.
struct HotelReportCase {
    const char *name;
    Case run;
};

class HotelReports : public ::testing::TestWithParam<HotelReportCase> {};

TEST_P(HotelReports, OnAFile)
{
    lwtest::BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    GetParam().run(env);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotelReports,
                         ::testing::Values(HotelReportCase{"DailyReport", lwtest::hotelCaseDailyReport},
                                           HotelReportCase{"WalkIns", lwtest::hotelCaseWalkIns},
                                           HotelReportCase{"Income", lwtest::hotelCaseIncome},
                                           HotelReportCase{"Year", lwtest::hotelCaseYear},
                                           HotelReportCase{"Listing", lwtest::hotelCaseListing},
                                           HotelReportCase{"TwoUsers", lwtest::hotelCaseTwoUsers}),
                         [](const ::testing::TestParamInfo<HotelReportCase> &i) { return std::string(i.param.name); });

// The billing time of the listing's first day: the checkout time of the settings plus the grace minutes.
TEST(HotelReportsBillingTime, CheckoutTimeAndGrace)
{
    const struct {
        const char *time, *grace, *want;
    } cases[] = {
        {"12:00", "30", "2024-02-29 12:30:00"},
        {"9:15", "0", "2024-02-29 09:15:00"},
        {"", "", "2024-02-29 00:00:00"},          // settings never loaded
        {"25:00", "5", "2024-02-29 00:05:00"},     // not a time of day: the day's start
        {"23:50", "20", "2024-03-01 00:10:00"},    // grace past midnight
        {"12:00", "abc", "2024-02-29 12:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.time);
        const QStringList jf{QStringLiteral("06:00"), QString::fromLatin1(c.time), QStringLiteral("18:00"),
                             QString::fromLatin1(c.grace)};
        // The checkout time sits second and the grace minutes fourth in the list. An empty or
        // impossible time falls back to the day's start, non-numeric grace counts as 0, and 23:50
        // plus 20 minutes rolls from the leap day to 1 March.
        EXPECT_EQ(mdlRpt::HotelXFBillingTime(QDate(2024, 2, 29), jf).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                  QString::fromLatin1(c.want));
    }
}

}  // namespace
