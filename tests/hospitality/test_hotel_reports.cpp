// The hospitality analyses on an account-set file.
#include "BillEnv.h"
#include "HotelReportCases.h"

#include <gtest/gtest.h>

namespace {

using Case = void (*)(lwtest::BillEnv &);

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
                                           HotelReportCase{"Income", lwtest::hotelCaseIncome},
                                           HotelReportCase{"Year", lwtest::hotelCaseYear},
                                           HotelReportCase{"Listing", lwtest::hotelCaseListing},
                                           HotelReportCase{"TwoUsers", lwtest::hotelCaseTwoUsers}),
                         [](const ::testing::TestParamInfo<HotelReportCase> &i) { return std::string(i.param.name); });

}  // namespace
