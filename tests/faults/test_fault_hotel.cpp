// The consumption desk's units of work on the account set, killed at the n-th file write inside them or denied
// disk space from it: opening rooms and checking a bill out leave the rooms, bill rows, settlement rows and
// deposits either as before or fully changed, and the database passes its integrity check.
#include "FaultRun.h"

#include <gtest/gtest.h>

namespace {

// Pairs a scenario with the snapshot query of every table its work may touch, tagged and sorted so
// the text compares as a whole.
struct HotelFault {
    const char *mode;
    const char *state;  // everything the unit of work may touch
};

// The opening covers the F-coded rooms, bill FB1 and the deposits; the checkout covers the same
// rooms, bill FB2 and the settlement rows.
const HotelFault kHotelFaults[] = {
    {"hotelopen",
     "Select 'room', Code, State, BillCode, ParentCode From Hotel Where Code Like 'F%' "
     "Union All Select 'bill', Code, BillCode, RZState, YJMoney From Hotel_BKKD Where BillCode='FB1' "
     "Union All Select 'deposit', BillCode, RelBillCode, TotalPrice, '' From Hotel_YJGL Order By 1, 2, 3"},
    {"hotelcheckout",
     "Select 'room', Code, State, BillCode, ParentCode From Hotel Where Code Like 'F%' "
     "Union All Select 'bill', Code, BillCode, RZState, RelBillCode From Hotel_BKKD Where BillCode='FB2' "
     "Union All Select 'settled', BillCode, JSState, SKMode, TotalPrice From Hotel_SFB Order By 1, 2, 3"},
};

class HotelFaults : public ::testing::TestWithParam<HotelFault> {};

TEST_P(HotelFaults, KilledOrOutOfDiskTheBillIsWholeBeforeOrAfter)
{
    const HotelFault &sc = GetParam();
    const QString mode = QString::fromLatin1(sc.mode);
    const QString state = QString::fromLatin1(sc.state);

    // The fixture run, then a clean run, fix the before- and after-states and the number of writes
    // inside the work.
    lwtest::FaultInstall clean;
    ASSERT_TRUE(clean.runScenario(mode, 0, true).opened());
    const QString before = clean.queryAccount(state);
    const lwtest::ChildRun work = clean.runScenario(mode);
    ASSERT_TRUE(work.opened() && work.scenarioSaved) << work.output.toStdString();
    ASSERT_GT(work.scenarioCalls, 0);
    const QString after = clean.queryAccount(state);
    // An unchanged state would let any faulted run pass, so this must hold.
    ASSERT_NE(before, after);

    // The kill sample is drawn with 6, the disk-full one with 3.
    const QList<long> killPoints = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 6), work.scenarioCalls);
    lwtest::faultInParallel(int(killPoints.size()), [&](int i) {
        const long n = killPoints.at(i);
        SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << work.scenarioCalls);
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        // A fixture that did not reproduce the clean before-state would make the comparison below
        // meaningless.
        ASSERT_EQ(install.queryAccount(state), before);
        const lwtest::ChildRun faulted = install.runScenario(mode, n);
        EXPECT_TRUE(faulted.killed) << faulted.output.toStdString();
        // The restart lets the program settle the killed run's leftovers before the account set is
        // read.
        ASSERT_TRUE(install.run().opened());
        const QString now = install.queryAccount(state);
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    });
    const QList<long> fullPoints = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 3), work.scenarioCalls);
    lwtest::faultInParallel(int(fullPoints.size()), [&](int i) {
        const long n = fullPoints.at(i);
        SCOPED_TRACE(testing::Message() << "disk full from write " << n << " of " << work.scenarioCalls);
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        // Disk full from write n on: the child should finish and return rather than be killed.
        const lwtest::ChildRun full = install.runScenario(mode, n, false, lwtest::Fault::DiskFull);
        EXPECT_FALSE(full.killed) << full.output.toStdString();
        const QString now = install.queryAccount(state);
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        // Only an unsaved run is pinned to the before-state; no message text is checked here.
        if (!full.scenarioSaved) {
            EXPECT_EQ(now, before);
        }
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    });
}

// Test names come from the mode strings, e.g. hotelopen.
INSTANTIATE_TEST_SUITE_P(Hotel, HotelFaults, ::testing::ValuesIn(kHotelFaults),
                         [](const testing::TestParamInfo<HotelFault> &info) { return std::string(info.param.mode); });

} // namespace
