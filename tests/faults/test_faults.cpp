// The start-up killed at, or denied disk space from, the n-th file write, for a sample of n that tries every
// kind of write on every file (every n with LW_FAULT_EVERY=1), the points side by side, each on an
// installation of its own: a normal start afterwards completes and holds exactly what a clean start holds,
// every database passes its integrity check, no half-made account set is left, and a full disk is told
// as such.
#include "FaultRun.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>

#include <gtest/gtest.h>

namespace {

// The writes of the start to fail at: the first and the last, the first of every kind on every file (each
// step of the start: a journal begun, a copy, a settings file linked in place, a rename, a file cut back),
// and four more spread over the run for the middle of the long steps (every kind is tried already; more of
// them would only repeat a kind in the middle of a journal or a log). A write inside a run of writes to
// one journal or log only cuts short what SQLite itself settles at the next open; every write is tried with
// LW_FAULT_EVERY=1, and the points a failure names alone with LW_FAULT_POINTS.
QList<long> faultStartPoints(const lwtest::FaultBaseline &base)
{
    return lwtest::faultPointsToTry(lwtest::faultKindSample(base.writes, 4), base.calls);
}

} // namespace

TEST(FaultInjection, TheCleanStartOpensTheSetWithItsStarterData)
{
    const lwtest::FaultBaseline &base = lwtest::faultBaseline(lwtest::FaultFixture::Template);
    ASSERT_GT(base.calls, 10);
    // The made set holds the starter goods and groups of the default goods database.
    for (const char *table : {"Pub_CJB", "Pub_CJGroup"}) {
        SCOPED_TRACE(table);
        const QString shipped = base.snapshot.value(QStringLiteral("Prog/Data/kvdftmtl.sys|") + QLatin1String(table));
        ASSERT_FALSE(shipped.isEmpty());
        QString made;
        for (auto it = base.snapshot.cbegin(); it != base.snapshot.cend(); ++it) {
            if (it.key().endsWith(QLatin1String("LedgerwynData.sys|") + QLatin1String(table)))
                made = it.value();
        }
        EXPECT_EQ(made.split(QLatin1Char('\n')).size(), shipped.split(QLatin1Char('\n')).size());
    }
}

TEST(FaultInjection, KilledAtAFileWrite)
{
    const lwtest::FaultBaseline &base = lwtest::faultBaseline(lwtest::FaultFixture::Template);
    const QList<long> points = faultStartPoints(base);
    std::atomic<int> killed{0};
    lwtest::faultInParallel(int(points.size()), [&](int i) {
        const long n = points.at(i);
        SCOPED_TRACE(testing::Message() << "killed at " << lwtest::faultPointName(base.writes, n).toStdString()
                                        << " (LW_FAULT_POINTS=" << n << " tries it alone)");
        lwtest::FaultInstall install;
        const lwtest::ChildRun faulted = install.run(lwtest::Fault::Kill, n);
        // A run that wrote less than the clean one (a write the system merged) ends before the kill.
        EXPECT_TRUE(faulted.killed || (faulted.opened() && faulted.watchedCalls < n)) << faulted.output.toStdString();
        if (faulted.killed)
            ++killed;
        lwtest::faultCheckRecovery(install, base);
    });
    std::printf("[ fault points ] killed at %lld of %ld writes (%d killed there), %d lanes\n",
                static_cast<long long>(points.size()), base.calls, killed.load(), lwtest::faultLanes());
}

TEST(FaultInjection, DiskFullFromAFileWriteOn)
{
    const lwtest::FaultBaseline &base = lwtest::faultBaseline(lwtest::FaultFixture::Template);
    const QList<long> points = faultStartPoints(base);
    lwtest::faultInParallel(int(points.size()), [&](int i) {
        const long n = points.at(i);
        SCOPED_TRACE(testing::Message() << "no space from " << lwtest::faultPointName(base.writes, n).toStdString()
                                        << " on (LW_FAULT_POINTS=" << n << " tries it alone)");
        lwtest::FaultInstall install;
        const lwtest::ChildRun faulted = install.run(lwtest::Fault::DiskFull, n);
        ASSERT_FALSE(faulted.killed) << faulted.output.toStdString();
        const QMap<QString, QString> left = install.snapshot();
        if (faulted.opened()) {
            // Reported as success: only when nothing was lost but a window placement or a remembered
            // setting, and that only when the status bar said so.
            const QStringList lost = lwtest::snapshotDifferences(base.snapshot, left);
            for (const QString &d : lost) {
                EXPECT_TRUE(d.endsWith(QLatin1String("Prog/Data/kvcfg.sys|RegPostion")) || d.endsWith(QLatin1String("Prog/kvcfg.ini")))
                    << d.toStdString() << "\n" << faulted.output.toStdString();
            }
            if (!lost.isEmpty()) {
                EXPECT_TRUE(faulted.notes.join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足【"))) << faulted.output.toStdString();
            }
        } else {
            // The start ended and said why: the full disk by name, not a missing or damaged file.
            EXPECT_TRUE(faulted.messages.join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足")))
                << faulted.output.toStdString();
        }
        // The settings file that tells where the data lies is never emptied.
        EXPECT_TRUE(left.value(QStringLiteral("Prog/kvsys.ini")).contains(QLatin1String("RunInfo=0")));
        lwtest::faultCheckRecovery(install, base);
    });
    std::printf("[ fault points ] no space from %lld of %ld writes on, %d lanes\n", static_cast<long long>(points.size()),
                base.calls, lwtest::faultLanes());
}
