// The first start of a fresh installation killed at, or denied disk space from, the n-th file write, on the
// shipped installation (the demo set becomes the first set) and on one whose configuration still needs the
// merge of the default definitions. On the shipped installation every write from the copy of the
// account-set list into the work folder to the open, listed set is tried, and a spread sample of the others;
// on the merging one a sample of 24 writes before the list is looked at, the first and the last of them
// included (the merge and the settings of the start: what follows is the shipped start's, tried there).
// Every write of both with LW_FAULT_EVERY=1. The points run side by side, each on an installation of its
// own (faultInParallel).
// After the next normal start the list names the set, the set holds exactly a clean start's rows, every
// database passes its check and nothing half made is left; a full disk that the start went past was told,
// and cost at most a window placement or a remembered setting.
#include "FaultRun.h"

#include <QRegularExpression>
#include <QSet>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ostream>

namespace {

struct FirstStartBaseline {
    long calls = 0;
    long listStart = 0; // writes before the account-set list is looked at
    long listEnd = 0;   // writes until the set is open and listed
    QMap<QString, QString> firstSnapshot; // what a clean first start leaves
    QMap<QString, QString> snapshot;      // and the start after it
};

const FirstStartBaseline &firstStartBaseline(lwtest::FaultFixture fixture)
{
    static QMap<int, FirstStartBaseline> cache;
    const int key = int(fixture);
    if (!cache.contains(key)) {
        FirstStartBaseline b;
        lwtest::FaultInstall clean(fixture);
        const lwtest::ChildRun first = clean.run();
        EXPECT_TRUE(first.opened()) << first.output.toStdString();
        b.calls = first.watchedCalls;
        b.listStart = first.marks.value(QStringLiteral("manager"), 0);
        b.listEnd = first.marks.value(QStringLiteral("listed"), 0);
        b.firstSnapshot = clean.snapshot();
        const lwtest::ChildRun second = clean.run();
        EXPECT_TRUE(second.opened()) << second.output.toStdString();
        b.snapshot = clean.snapshot();
        cache.insert(key, b);
    }
    return cache[key];
}

// The writes a case tries: on the shipped installation every write from the list's copy to the listed set,
// and about `spread` more over the whole start; on the merging one about twice `spread` before the list
// (every write of the start with LW_FAULT_EVERY=1).
QList<long> firstStartPoints(const FirstStartBaseline &base, lwtest::FaultFixture fixture, int spread)
{
    QSet<long> at;
    if (qEnvironmentVariableIntValue("LW_FAULT_EVERY") == 1) {
        for (long n = 1; n <= base.calls; ++n)
            at.insert(n);
    } else if (fixture == lwtest::FaultFixture::Merge) {
        for (long n : lwtest::faultSample(base.listStart, 2 * spread))
            at.insert(n);
    } else {
        for (long n = base.listStart + 1; n <= base.listEnd; ++n)
            at.insert(n);
        const double stride = double(base.calls - 1) / double(spread - 1);
        for (int i = 0; i < spread; ++i)
            at.insert(qBound(1L, long(1 + i * stride + 0.5), base.calls));
    }
    QList<long> out(at.cbegin(), at.cend());
    std::sort(out.begin(), out.end());
    return out;
}

// The rows of a table of the work folder's files (the list, the set), wherever the work folder lies.
QString firstStartWorkRows(const QMap<QString, QString> &snapshot, const QString &fileAndTable)
{
    for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("Prog/")) && it.key().endsWith(QLatin1Char('/') + fileAndTable))
            return it.value();
    }
    return QStringLiteral("<missing>");
}

// The next normal start gives what a clean first start leaves, or (with one more start, which settles what
// any first start leaves) what the clean start after it leaves. An installation the same as a clean first
// start's goes on as that one did: it needs no second start to show it.
void firstStartCheckRecovery(const lwtest::FaultInstall &install, const FirstStartBaseline &base)
{
    const lwtest::ChildRun again = install.run();
    ASSERT_TRUE(again.opened()) << "the normal start after the fault did not complete:\n" << again.output.toStdString();
    QMap<QString, QString> now = install.snapshot();
    const bool asFirst = lwtest::snapshotDifferences(base.firstSnapshot, now).isEmpty();
    if (!asFirst && !lwtest::snapshotDifferences(base.snapshot, now).isEmpty()) {
        // A set made again by this start: the one after it settles what any first start leaves.
        const lwtest::ChildRun settled = install.run();
        ASSERT_TRUE(settled.opened()) << settled.output.toStdString();
        now = install.snapshot();
    }
    if (!asFirst) {
        EXPECT_EQ(lwtest::snapshotDifferences(base.snapshot, now).join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(install.leftovers().join(QLatin1Char('\n')).toStdString(), "");
}

// What a full disk may cost a start that goes on: a window placement and a remembered setting.
bool firstStartOnlyPlacements(const QStringList &differences)
{
    for (const QString &d : differences) {
        if (!d.endsWith(QLatin1String("Prog/Data/kvcfg.sys|RegPostion")) && !d.endsWith(QLatin1String("Prog/kvcfg.ini")))
            return false;
    }
    return true;
}

struct FirstStartCase {
    const char *name;
    lwtest::FaultFixture fixture;
    lwtest::Fault fault;
};

void PrintTo(const FirstStartCase &c, std::ostream *os)
{
    *os << c.name;
}

class FirstStartFault : public testing::TestWithParam<FirstStartCase> {};

TEST_P(FirstStartFault, TheNextStartListsTheSetAndHoldsACleanStartsRows)
{
    const FirstStartCase &c = GetParam();
    const FirstStartBaseline &base = firstStartBaseline(c.fixture);
    ASSERT_GT(base.calls, 10);
    ASSERT_GT(base.listEnd, base.listStart);
    // A clean first start lists its set once, and the demo set keeps every row it was shipped with.
    const QStringList listed = firstStartWorkRows(base.snapshot, QStringLiteral("dbmng.sys|DBList")).split(QLatin1Char('\n'));
    ASSERT_EQ(listed.size(), 1) << listed.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(listed.first().startsWith(QStringLiteral("LedgerwynData\x1f演示帐套\x1f"))) << listed.first().toStdString();
    EXPECT_TRUE(listed.first().contains(QStringLiteral("LedgerwynData.sys"))) << listed.first().toStdString();
    for (const char *table : {"CW_Cert", "CW_CertDetail", "EquipMent"}) {
        SCOPED_TRACE(table);
        const QString shipped = base.snapshot.value(QStringLiteral("Prog/Data/kvdemo.sys|") + QLatin1String(table));
        EXPECT_FALSE(shipped.isEmpty());
        EXPECT_EQ(firstStartWorkRows(base.snapshot, QStringLiteral("LedgerwynData.sys|") + QLatin1String(table)), shipped);
    }

    const QList<long> points = firstStartPoints(base, c.fixture, 12);
    std::atomic<int> told{0};
    lwtest::faultInParallel(int(points.size()), [&](int i) {
        // The first point that breaks the installation ends the case: the others would only repeat it.
        if (HasFatalFailure())
            return;
        const long n = points.at(i);
        SCOPED_TRACE(testing::Message() << c.name << ": write " << n << " of " << base.calls << " (list "
                                        << base.listStart << ".." << base.listEnd << ")");
        lwtest::FaultInstall install(c.fixture);
        const lwtest::ChildRun faulted = install.run(c.fault, n);
        if (c.fault == lwtest::Fault::Kill) {
            EXPECT_TRUE(faulted.killed || (faulted.opened() && faulted.watchedCalls < n)) << faulted.output.toStdString();
        } else {
            ASSERT_FALSE(faulted.killed) << faulted.output.toStdString();
            const QString said = faulted.messages.join(QLatin1Char('\n')) + QLatin1Char('\n') + faulted.notes.join(QLatin1Char('\n'));
            const QStringList lost = lwtest::snapshotDifferences(base.snapshot, install.snapshot());
            if (faulted.opened()) {
                // Gone on: nothing lost but placements and settings, and those only when told.
                EXPECT_TRUE(firstStartOnlyPlacements(lost)) << lost.join(QLatin1Char('\n')).toStdString() << "\n"
                                                           << faulted.output.toStdString();
                if (!lost.isEmpty()) {
                    EXPECT_TRUE(faulted.notes.join(QLatin1Char('\n')).contains(QStringLiteral("】，窗口位置或设置没有保存")))
                        << faulted.output.toStdString();
                }
                // Told once at most.
                EXPECT_LE(faulted.notes.join(QLatin1Char('\n')).count(QStringLiteral("磁盘空间不足")), 1);
            } else {
                // Stopped, and said why: the full disk by name.
                EXPECT_TRUE(faulted.messages.join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足")))
                    << faulted.output.toStdString();
            }
            if (said.contains(QStringLiteral("磁盘空间不足")))
                ++told;
        }
        firstStartCheckRecovery(install, base);
    });
    std::printf("[ first start ] %s: %lld points tried of %ld writes (list %ld..%ld), %d told a full disk, %d lanes\n",
                c.name, static_cast<long long>(points.size()), base.calls, base.listStart, base.listEnd, told.load(),
                lwtest::faultLanes());
    RecordProperty("points", int(points.size()));
}

const FirstStartCase kFirstStartCases[] = {
    {"shipped_kill", lwtest::FaultFixture::Shipped, lwtest::Fault::Kill},
    {"shipped_diskfull", lwtest::FaultFixture::Shipped, lwtest::Fault::DiskFull},
    {"merge_kill", lwtest::FaultFixture::Merge, lwtest::Fault::Kill},
    {"merge_diskfull", lwtest::FaultFixture::Merge, lwtest::Fault::DiskFull},
};

INSTANTIATE_TEST_SUITE_P(Installations, FirstStartFault, testing::ValuesIn(kFirstStartCases),
                         [](const testing::TestParamInfo<FirstStartCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The disk fills up while the login form of a new set waits: pressing 确定 names the disk (the login row
// cannot be written, so the session does not start) and says nothing of a restore; the lost placement and
// name are told at most once.
TEST(FirstStartLogin, ADiskThatFillsWhileTheLoginFormWaitsIsNamed)
{
    lwtest::FaultInstall clean(lwtest::FaultFixture::Shipped);
    const lwtest::ChildRun fine = clean.runScenario(QStringLiteral("login"));
    ASSERT_TRUE(fine.opened()) << fine.output.toStdString();
    EXPECT_TRUE(fine.scenarioSaved) << fine.output.toStdString();
    EXPECT_FALSE((fine.messages + fine.notes).join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足")));

    lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
    const lwtest::ChildRun full = install.runScenario(QStringLiteral("login"), 1, false, lwtest::Fault::DiskFull);
    ASSERT_FALSE(full.killed) << full.output.toStdString();
    EXPECT_FALSE(full.scenarioSaved) << full.output.toStdString();
    const QString said = full.messages.join(QLatin1Char('\n'));
    EXPECT_TRUE(said.contains(QStringLiteral("磁盘空间不足【")) && said.contains(QStringLiteral("】，请清理磁盘后再试！")))
        << full.output.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("恢复"))) << full.output.toStdString();
    EXPECT_LE(full.notes.join(QLatin1Char('\n')).count(QStringLiteral("磁盘空间不足")), 1) << full.output.toStdString();
    // With room again the next start logs in as a clean one does.
    const lwtest::ChildRun again = install.runScenario(QStringLiteral("login"));
    EXPECT_TRUE(again.opened() && again.scenarioSaved) << again.output.toStdString();
}

// 切换用户 writes the new user's login row before anything changes: on a full disk the switch names the
// disk and the user who stays logged in, and the previous session goes on with its own live row; with
// room the previous row is ended and the new user's row is live.
TEST(UserSwitch, TheNewUsersLoginRowComesFirstOrNothingChanges)
{
    const struct {
        const char *name;
        bool full;
        bool switched;
        const char *user;
        const char *rows; // the login rows, in order: user|live
    } cases[] = {
        {"room", false, true, "张资产", "Admin|0\n张资产|1"},
        {"full disk", true, false, "Admin", "Admin|1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
        const lwtest::ChildRun run =
            install.runScenario(QStringLiteral("switch"), c.full ? 1 : 0, false, lwtest::Fault::DiskFull);
        ASSERT_TRUE(run.opened()) << run.output.toStdString();
        EXPECT_EQ(run.scenarioSaved, c.switched) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains(QStringLiteral("USER ") + QString::fromUtf8(c.user))) << run.output.toStdString();
        const QString said = run.messages.join(QLatin1Char('\n'));
        if (c.full) {
            EXPECT_TRUE(said.contains(QStringLiteral("磁盘空间不足【")) && said.contains(QStringLiteral("没有切换用户，当前用户仍是【Admin】")))
                << run.output.toStdString();
        } else {
            EXPECT_EQ(said.toStdString(), "");
        }
        // The rows of this run's sessions (the demo set ships earlier ones).
        EXPECT_EQ(install.queryAccount(QStringLiteral(
                      "Select LoginUserName, Resultion From Sys_Log Where Action='Login' And BillCode="
                      "(Select BillCode From Sys_Log Where Action='Login' Order By ID Desc Limit 1) Order By ID")),
                  QString::fromUtf8(c.rows));
    }
}

// A disk with room for the template's copy but not for the demo set's: the first start says so, makes and
// lists no set, rather than giving the user an empty set in place of the demo without a word. With room again the
// next start installs the demo set as a clean start does.
TEST(FirstStartDemo, NoRoomForTheDemoSetEndsTheStartNamed)
{
    const FirstStartBaseline &base = firstStartBaseline(lwtest::FaultFixture::Shipped);
    lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
    install.setShimVariable(QStringLiteral("LW_FAULT_FILE_MAX"), QStringLiteral("3000000"));
    const lwtest::ChildRun cramped = install.run();
    EXPECT_FALSE(cramped.opened()) << cramped.output.toStdString();
    EXPECT_TRUE(cramped.messages.join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足【"))) << cramped.output.toStdString();
    EXPECT_EQ(install.queryAccount(QStringLiteral("Select Count(*) From CW_Cert")), QStringLiteral("<no account set>"));
    // Nor is a set that is not there listed.
    EXPECT_EQ(firstStartWorkRows(install.snapshot(), QStringLiteral("dbmng.sys|DBList")), QString());
    install.setShimVariable(QStringLiteral("LW_FAULT_FILE_MAX"), QString());
    firstStartCheckRecovery(install, base);
}

} // namespace
