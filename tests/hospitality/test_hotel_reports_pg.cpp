// The hospitality analyses on the test server (label pg).
#include "BillEnv.h"
#include "HotelReportCases.h"

#include <gtest/gtest.h>

namespace {

using Case = void (*)(lwtest::BillEnv &);

// Runs the same shared hotel report cases, each against a fresh Postgres-backed BillEnv.
// HotelReportCase and the case list repeat those of the file-based suite. Each copy sits in its
// own anonymous namespace, so the two definitions don't clash, but the lists are separate: a case
// added to only one of them runs only there.
struct HotelReportCase {
    const char *name;
    Case run;
};

class HotelReportsPg : public ::testing::TestWithParam<HotelReportCase> {};

TEST_P(HotelReportsPg, OnTheServer)
{
    lwtest::BillEnv env(lwtest::BillEnv::Engine::Postgres);
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    GetParam().run(env);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotelReportsPg,
                         ::testing::Values(HotelReportCase{"DailyReport", lwtest::hotelCaseDailyReport},
                                           HotelReportCase{"WalkIns", lwtest::hotelCaseWalkIns},
                                           HotelReportCase{"Income", lwtest::hotelCaseIncome},
                                           HotelReportCase{"Year", lwtest::hotelCaseYear},
                                           HotelReportCase{"Listing", lwtest::hotelCaseListing},
                                           HotelReportCase{"TwoUsers", lwtest::hotelCaseTwoUsers}),
                         [](const ::testing::TestParamInfo<HotelReportCase> &i) { return std::string(i.param.name); });

}  // namespace
