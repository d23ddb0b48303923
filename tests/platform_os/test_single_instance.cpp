/*
 * Tests the single-instance guard, where a lock file in a temporary data folder decides which
 * object with a given key is primary. A later object with the same key is refused the lock but can
 * ask the primary to raise itself, which fires both the raiseRequested signal and the raise
 * callback. Each test builds its key with uniqueKey, so repeated or parallel runs never share a
 * lock file or server name.
 */
#include "platform/os/SingleInstance.h"

#include "TempDataDir.h"

#include <QFile>
#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

namespace {
// Id128 gives 32 hex digits with no braces or hyphens, and twelve of them after a fixed prefix are
// enough to keep keys apart between runs.
QString uniqueKey()
{
    return QStringLiteral("LedgerwynTest-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}
} // namespace

TEST(SingleInstance, SecondInstanceIsRefusedAndCanRaiseTheFirst)
{
    lwtest::TempDataDir dir;
    const QString key = uniqueKey();
    lw::SingleInstance first(key, dir.path());
    ASSERT_TRUE(first.tryLock());
    EXPECT_TRUE(first.isPrimary());
    EXPECT_TRUE(QFile::exists(first.lockFilePath()));

    int callbacks = 0;
    first.setRaiseCallback([&callbacks] { ++callbacks; });
    QSignalSpy raised(&first, &lw::SingleInstance::raiseRequested);

    lw::SingleInstance second(key, dir.path());
    EXPECT_FALSE(second.tryLock());
    EXPECT_FALSE(second.isPrimary());
    ASSERT_TRUE(second.askRunningToRaise());
    // wait returns false if the signal was already delivered during askRunningToRaise, so the
    // count check accepts a raise that arrived before waiting began.
    EXPECT_TRUE(raised.wait(5000) || raised.count() == 1);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_EQ(callbacks, 1);
}

TEST(SingleInstance, TheLockIsFreeAgainAfterTheFirstEnds)
{
    lwtest::TempDataDir dir;
    const QString key = uniqueKey();
    {
        lw::SingleInstance first(key, dir.path());
        ASSERT_TRUE(first.tryLock());
    }
    lw::SingleInstance next(key, dir.path());
    EXPECT_TRUE(next.tryLock());
}

TEST(SingleInstance, AStaleLockOfADeadProcessIsTakenOver)
{
    lwtest::TempDataDir dir;
    const QString key = uniqueKey();
    lw::SingleInstance probe(key, dir.path());
    // A lock file as a crashed instance leaves it: a process id that does not run.
    dir.writeText(key + QStringLiteral(".lock"), QStringLiteral("999999\nLedgerwyn\n") + QSysInfo::machineHostName()
                                                     + QStringLiteral("\n"));
    // probe was built before the stale file was written, so the staleness check must happen inside
    // tryLock and not in the constructor.
    EXPECT_TRUE(probe.tryLock());
}

TEST(SingleInstance, AskingWithoutARunningInstanceFails)
{
    lwtest::TempDataDir dir;
    lw::SingleInstance lone(uniqueKey(), dir.path());
    // No object holds this key, so the request has nobody to reach and must report failure.
    EXPECT_FALSE(lone.askRunningToRaise(200));
}

TEST(SingleInstance, DifferentKeysDoNotMeet)
{
    lwtest::TempDataDir dir;
    lw::SingleInstance a(uniqueKey(), dir.path());
    lw::SingleInstance b(uniqueKey(), dir.path());
    EXPECT_TRUE(a.tryLock());
    EXPECT_TRUE(b.tryLock());
    // Separate keys give separate locks, so both objects become primary at once.
    EXPECT_NE(a.serverName(), b.serverName());
}
