// The screen designer's units of work on the configuration database, killed at the n-th file write inside
// them or denied disk space from it: deriving an entry-screen type and deleting a derived one leave the
// definitions either as before or fully changed, and the database passes its integrity check.
#include "FaultRun.h"

#include <gtest/gtest.h>

namespace {

// One row per designer unit of work: `mode` is the scenario name handed to every child run, and
// `done` is a query whose text must match the clean run's whenever a disk-full run still reports
// the work saved.
struct DesignerFault {
    const char *name;
    const char *mode;
    const char *done;  // what the completed unit of work shows
};

// Tagged rows from the four definition tables for IDs in one range, sorted on four columns so that
// equal states give equal text and whole snapshots can be compared as strings.
const char *const kDesignerState =
    "Select 'type', ID, ParentID, GridType, Caption From DBTblList Where ID Between 9201 And 920199 "
    "Union All Select 'grid', GridType, TblName, ChineseName, '' From GridList Where GridType Between 9201 And 920199 "
    "Union All Select 'col', GridType, Key, Caption, OrderNo From GridDisp Where GridType Between 9201 And 920199 "
    "Union All Select 'field', ID, ObjID, [Row], Code From DBTblField Where ObjID Between 9201 And 920199 Order By 1, 2, 3, 4";

// Each entry becomes its own test, named by its mode (see the instantiation below); each `done`
// query joins two counts with a slash for the ID the work creates or removes.
const DesignerFault kDesignerFaults[] = {
    {"deriving an entry-screen type", "dbstylederive",
     "Select (Select Count(*) From DBTblList Where ID=920101) || '/' || (Select Count(*) From GridDisp Where GridType=920101)"},
    {"deleting a derived entry-screen type", "dbstyledelete",
     "Select (Select Count(*) From DBTblList Where ID=920101) || '/' || (Select Count(*) From DBTblField Where ObjID=920101)"},
};

class DesignerFaults : public ::testing::TestWithParam<DesignerFault> {};

TEST_P(DesignerFaults, KilledOrOutOfDiskTheDefinitionsAreWholeBeforeOrAfter)
{
    const DesignerFault &sc = GetParam();
    const QString mode = QString::fromLatin1(sc.mode);
    const QString state = QString::fromLatin1(kDesignerState);

    // The clean installation sets the yardsticks: the fixture run (0, true) prepares the state,
    // and the full run gives the after-state and the number of writes inside the work.
    lwtest::FaultInstall clean;
    ASSERT_TRUE(clean.runScenario(mode, 0, true).opened());
    const QString before = clean.queryConfig(state);
    const lwtest::ChildRun work = clean.runScenario(mode);
    ASSERT_TRUE(work.opened() && work.scenarioSaved) << work.output.toStdString();
    ASSERT_GT(work.scenarioCalls, 0);
    const QString after = clean.queryConfig(state);
    // If the work changed nothing, "before or after" would hold trivially, so the test stops here.
    ASSERT_NE(before, after);
    const QString done = clean.queryConfig(QString::fromLatin1(sc.done));

    // The kill sample is drawn with 8 where the disk-full one uses 4, both bounded by the clean
    // run's write count.
    const QList<long> killPoints = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 8), work.scenarioCalls);
    // Every point gets a fresh installation, so the points run side by side without sharing files.
    lwtest::faultInParallel(int(killPoints.size()), [&](int i) {
        const long n = killPoints.at(i);
        SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << work.scenarioCalls);
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        // Checks that the fixture reproduces the clean before-state, so any later difference comes
        // from the fault alone.
        ASSERT_EQ(install.queryConfig(state), before);
        const lwtest::ChildRun faulted = install.runScenario(mode, n);
        EXPECT_TRUE(faulted.killed) << faulted.output.toStdString();
        // A normal start on what the kill left lets the program settle it before the state is
        // read.
        ASSERT_TRUE(install.run().opened());
        const QString now = install.queryConfig(state);
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        // An empty joined list means the check found no problems.
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    });
    const QList<long> fullPoints = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 4), work.scenarioCalls);
    lwtest::faultInParallel(int(fullPoints.size()), [&](int i) {
        const long n = fullPoints.at(i);
        SCOPED_TRACE(testing::Message() << "disk full from write " << n << " of " << work.scenarioCalls);
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        // From write n on, every write fails for lack of space; the child is expected to keep
        // running, so no restart comes before the query.
        const lwtest::ChildRun full = install.runScenario(mode, n, false, lwtest::Fault::DiskFull);
        EXPECT_FALSE(full.killed) << full.output.toStdString();
        const QString now = install.queryConfig(state);
        EXPECT_TRUE(now == before || now == after) << now.toStdString();
        // An unsaved run must leave the definitions untouched and print a "WHY " line carrying the
        // disk-space message.
        if (!full.scenarioSaved) {
            EXPECT_EQ(now, before);
            EXPECT_TRUE(full.output.contains(QStringLiteral("WHY ")) && full.output.contains(QStringLiteral("磁盘空间不足")))
                << full.output.toStdString();
        } else {
            EXPECT_EQ(install.queryConfig(QString::fromLatin1(sc.done)), done);
        }
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    });
}

INSTANTIATE_TEST_SUITE_P(Designers, DesignerFaults, ::testing::ValuesIn(kDesignerFaults),
                         [](const testing::TestParamInfo<DesignerFault> &info) { return std::string(info.param.mode); });

} // namespace
