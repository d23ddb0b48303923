// The start-up killed at, or denied disk space from, the n-th file write, for a sample of n spread over
// the whole run (every n with LW_FAULT_EVERY=1): a normal start afterwards completes and holds exactly
// what a clean start holds, every database passes its integrity check, no half-made account set is
// left, and a full disk is told as such.
#include "FaultRun.h"

#include <QtGlobal>

#include <gtest/gtest.h>

namespace {

struct FaultBaseline {
    long calls = 0;
    QMap<QString, QString> snapshot; // after a clean start and a second, normal one
};

const FaultBaseline &faultBaseline()
{
    static const FaultBaseline base = [] {
        FaultBaseline b;
        lwtest::FaultInstall clean;
        const lwtest::ChildRun first = clean.run();
        EXPECT_TRUE(first.opened()) << first.output.toStdString();
        b.calls = first.watchedCalls;
        const lwtest::ChildRun second = clean.run();
        EXPECT_TRUE(second.opened()) << second.output.toStdString();
        b.snapshot = clean.snapshot();
        return b;
    }();
    return base;
}

// The points of the run to fail at: about `wanted` of them, spread evenly, the first and last included.
QList<long> faultSample(long calls, int wanted)
{
    QList<long> at;
    if (qEnvironmentVariableIntValue("LW_FAULT_EVERY") == 1)
        wanted = int(calls);
    const double stride = calls > wanted ? double(calls - 1) / double(wanted - 1) : 1.0;
    for (double n = 1; long(n + 0.5) <= calls; n += stride) {
        if (at.isEmpty() || at.last() != long(n + 0.5))
            at << long(n + 0.5);
    }
    if (!at.isEmpty() && at.last() != calls)
        at << calls;
    return at;
}

void faultCheckRecovery(const lwtest::FaultInstall &install, const FaultBaseline &base)
{
    const lwtest::ChildRun again = install.run();
    ASSERT_TRUE(again.opened()) << "the normal start after the fault did not complete:\n" << again.output.toStdString();
    // The set is made again when the first one was interrupted; a second start then settles what
    // any first start leaves, as in the clean baseline.
    const lwtest::ChildRun settled = install.run();
    ASSERT_TRUE(settled.opened()) << settled.output.toStdString();
    EXPECT_EQ(lwtest::snapshotDifferences(base.snapshot, install.snapshot()).join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(install.leftovers().join(QLatin1Char('\n')).toStdString(), "");
}

} // namespace

TEST(FaultInjection, TheCleanStartOpensTheSetWithItsStarterData)
{
    const FaultBaseline &base = faultBaseline();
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
    const FaultBaseline &base = faultBaseline();
    for (long n : faultSample(base.calls, 25)) {
        SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << base.calls);
        lwtest::FaultInstall install;
        const lwtest::ChildRun faulted = install.run(lwtest::Fault::Kill, n);
        // A run that wrote less than the clean one (a write the system merged) ends before the kill.
        EXPECT_TRUE(faulted.killed || (faulted.opened() && faulted.watchedCalls < n)) << faulted.output.toStdString();
        faultCheckRecovery(install, base);
    }
}

TEST(FaultInjection, DiskFullFromAFileWriteOn)
{
    const FaultBaseline &base = faultBaseline();
    for (long n : faultSample(base.calls, 25)) {
        SCOPED_TRACE(testing::Message() << "no space from write " << n << " of " << base.calls);
        lwtest::FaultInstall install;
        const lwtest::ChildRun faulted = install.run(lwtest::Fault::DiskFull, n);
        ASSERT_FALSE(faulted.killed) << faulted.output.toStdString();
        if (faulted.opened()) {
            // Reported as success: only when nothing was lost but a window placement or a remembered
            // setting, and that only when the status bar said so.
            const QStringList lost = lwtest::snapshotDifferences(base.snapshot, install.snapshot());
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
        EXPECT_TRUE(install.snapshot().value(QStringLiteral("Prog/kvsys.ini")).contains(QLatin1String("RunInfo=0")));
        faultCheckRecovery(install, base);
    }
}
