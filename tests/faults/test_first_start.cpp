// The first start of a fresh installation killed at, or denied disk space from, the n-th file write, on the
// shipped installation (the demo set becomes the first set) and on one whose configuration still needs the
// merge of the default definitions, at every kind of write on every file and at the ends of every run of
// writes of the step from the copy of the account-set list to the open, listed set (firstStartPoints). Every
// write of both with LW_FAULT_EVERY=1. The points run side by side, each on an installation of its own
// (faultInParallel).
// After the next normal start the list names the set, the set holds exactly a clean start's rows, every
// database passes its check and nothing half made is left; a full disk that the start went past was told,
// and cost at most a window placement or a remembered setting.
#include "FaultRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ostream>

namespace {

// Writes before the account-set list is looked at, and until the set is open and listed.
long firstStartListStart(const lwtest::FaultBaseline &base)
{
    return base.marks.value(QStringLiteral("manager"), 0);
}

long firstStartListEnd(const lwtest::FaultBaseline &base)
{
    return base.marks.value(QStringLiteral("listed"), 0);
}

// The writes a case tries. On the shipped installation the list's step (from the list's copy to the listed
// set) is tried at the first and the last write of every run of writes to one file: every boundary between
// two of its steps and every step cut before its last write; a kill elsewhere inside a run only cuts short a
// journal, a log or a copy that SQLite or the next copy settles. Over the whole start the first write of every
// kind on every file and `spread` more spread evenly. On the merging one the same over the writes before the
// list, with twice the spread (the list's writes are the shipped start's, tried there). Every write of the
// start with LW_FAULT_EVERY=1; the points a failure names alone with LW_FAULT_POINTS.
QList<long> firstStartPoints(const lwtest::FaultBaseline &base, lwtest::FaultFixture fixture, int spread)
{
    QList<long> at;
    if (fixture == lwtest::FaultFixture::Merge) {
        at = lwtest::faultKindSample(base.writes, 2 * spread, 1, firstStartListStart(base));
    } else {
        at = lwtest::faultRunEnds(base.writes, firstStartListStart(base) + 1, firstStartListEnd(base))
            + lwtest::faultKindSample(base.writes, spread);
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
    }
    return lwtest::faultPointsToTry(at, base.calls);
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
    const lwtest::FaultBaseline &base = lwtest::faultBaseline(c.fixture);
    ASSERT_GT(base.calls, 10);
    ASSERT_GT(firstStartListEnd(base), firstStartListStart(base));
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

    const QList<long> points = firstStartPoints(base, c.fixture, 6);
    std::atomic<int> told{0};
    std::atomic<int> killed{0};
    lwtest::faultInParallel(int(points.size()), [&](int i) {
        // The first point that breaks the installation ends the case: the others would only repeat it.
        if (HasFatalFailure())
            return;
        const long n = points.at(i);
        SCOPED_TRACE(testing::Message() << c.name << ": " << lwtest::faultPointName(base.writes, n).toStdString()
                                        << ", list " << firstStartListStart(base) << ".." << firstStartListEnd(base)
                                        << " (LW_FAULT_POINTS=" << n << " tries it alone)");
        lwtest::FaultInstall install(c.fixture);
        const lwtest::ChildRun faulted = install.run(c.fault, n);
        if (c.fault == lwtest::Fault::Kill) {
            EXPECT_TRUE(faulted.killed || (faulted.opened() && faulted.watchedCalls < n)) << faulted.output.toStdString();
            if (faulted.killed)
                ++killed;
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
        lwtest::faultCheckRecovery(install, base);
    });
    std::printf("[ first start ] %s: %lld points tried of %ld writes (list %ld..%ld), %d killed there, %d told a full disk, "
                "%d lanes\n",
                c.name, static_cast<long long>(points.size()), base.calls, firstStartListStart(base), firstStartListEnd(base),
                killed.load(), told.load(), lwtest::faultLanes());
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

// What the login form remembers (the user's name, 记住密码 and his password, 从帐套中读用户名) goes into
// kvcfg.ini whole or not at all when the disk fills at any write of its 确定: never the new name beside the
// old password. A write that was lost is told in the status bar.
TEST(FirstStartLogin, TheLoginFormsSettingsAreRememberedWholeOrNotAtAll)
{
    const QStringList keys = {QStringLiteral("UserName="), QStringLiteral("IsSave="), QStringLiteral("UserPwdAdmin="),
                              QStringLiteral("chkLoadDB=")};
    auto remembered = [&keys](const lwtest::FaultInstall &install) {
        QFile ini(install.prog() + QStringLiteral("/kvcfg.ini"));
        const QString text = ini.open(QIODevice::ReadOnly) ? QString::fromUtf8(ini.readAll()) : QString();
        int found = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            for (const QString &key : keys)
                found += line.contains(key) ? 1 : 0;
        }
        return found;
    };
    lwtest::FaultInstall clean(lwtest::FaultFixture::Shipped);
    const lwtest::ChildRun fine = clean.runScenario(QStringLiteral("loginform"), 0, false, lwtest::Fault::DiskFull);
    ASSERT_TRUE(fine.opened() && fine.scenarioSaved) << fine.output.toStdString();
    ASSERT_EQ(remembered(clean), int(keys.size()));
    ASSERT_GT(fine.scenarioCalls, 0);
    for (long n = 1; n <= fine.scenarioCalls; ++n) {
        SCOPED_TRACE(testing::Message() << "the disk full from write " << n << " of " << fine.scenarioCalls);
        lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
        const lwtest::ChildRun full = install.runScenario(QStringLiteral("loginform"), n, false,
                                                          lwtest::Fault::DiskFull);
        ASSERT_FALSE(full.killed) << full.output.toStdString();
        const int found = remembered(install);
        EXPECT_TRUE(found == 0 || found == int(keys.size())) << found << "\n" << full.output.toStdString();
        if (found == 0) {
            EXPECT_TRUE(full.notes.join(QLatin1Char('\n')).contains(QStringLiteral("】，窗口位置或设置没有保存")))
                << full.output.toStdString();
        }
    }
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
    const lwtest::FaultBaseline &base = lwtest::faultBaseline(lwtest::FaultFixture::Shipped);
    lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
    install.setShimVariable(QStringLiteral("LW_FAULT_FILE_MAX"), QStringLiteral("3000000"));
    const lwtest::ChildRun cramped = install.run();
    EXPECT_FALSE(cramped.opened()) << cramped.output.toStdString();
    EXPECT_TRUE(cramped.messages.join(QLatin1Char('\n')).contains(QStringLiteral("磁盘空间不足【"))) << cramped.output.toStdString();
    EXPECT_EQ(install.queryAccount(QStringLiteral("Select Count(*) From CW_Cert")), QStringLiteral("<no account set>"));
    // Nor is a set that is not there listed.
    EXPECT_EQ(firstStartWorkRows(install.snapshot(), QStringLiteral("dbmng.sys|DBList")), QString());
    install.setShimVariable(QStringLiteral("LW_FAULT_FILE_MAX"), QString());
    lwtest::faultCheckRecovery(install, base);
}

// The template every new set is made from, shipped damaged (an interrupted copy leaves it empty): the start
// names the file and why, and ends before the login form; with the file whole again the next start goes on.
TEST(FirstStartTemplate, ADamagedTemplateIsNamedBeforeTheLoginForm)
{
    const struct {
        const char *name;
        QByteArray bytes;
        const char *why;
    } cases[] = {
        {"empty", QByteArray(), "】已损坏（文件为空），请重新安装软件！"},
        {"no database", QByteArray("not a database, only text\n"),
         "】已损坏（不是有效的数据库文件），请重新安装软件！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lwtest::FaultInstall install(lwtest::FaultFixture::Shipped);
        const QString path = install.prog() + QStringLiteral("/Data/kvtmp.sys");
        QFile shipped(path);
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        const QByteArray whole = shipped.readAll();
        shipped.close();
        ASSERT_FALSE(whole.isEmpty());
        {
            QFile damaged(path);
            ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(damaged.write(c.bytes), c.bytes.size());
        }
        const lwtest::ChildRun run = install.run();
        EXPECT_FALSE(run.opened()) << run.output.toStdString();
        const QString said = run.messages.join(QLatin1Char('\n'));
        EXPECT_TRUE(said.contains(QStringLiteral("kvtmp.sys") + QString::fromUtf8(c.why))) << run.output.toStdString();
        EXPECT_EQ(install.queryAccount(QStringLiteral("Select Count(*) From CW_Cert")),
                  QStringLiteral("<no account set>"));

        {
            QFile restored(path);
            ASSERT_TRUE(restored.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(restored.write(whole), whole.size());
        }
        const lwtest::ChildRun again = install.run();
        EXPECT_TRUE(again.opened()) << again.output.toStdString();
        EXPECT_FALSE(again.messages.join(QLatin1Char('\n')).contains(QStringLiteral("已损坏")))
            << again.output.toStdString();
    }
}

} // namespace
