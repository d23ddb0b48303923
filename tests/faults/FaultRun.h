#pragma once
// Running the headless start-up (lw_fault_child) on an installation of its own, with or without a
// fault from the preloaded shim, and reading what it left: the rows of every database file, the
// settings files, and the integrity of every database.
#include "FaultPaths.h"
#include "TempDataDir.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace lwtest {

enum class Fault { None, Kill, DiskFull };

// The installation a fault test starts on: the databases without the demo set (the set is made from the
// template), the shipped installation (the demo set is installed as the first set), or the shipped one
// whose configuration still needs the merge of the default definitions at its first start (a default file
// of a few definitions of each kind: the merge is one unit whatever its size). Each is prepared once per
// test program and copied for every installation.
enum class FaultFixture { Template, Shipped, Merge };

struct ChildRun {
    int exitCode = -1;
    bool killed = false;    // ended by SIGKILL (the shim's crash)
    QStringList messages;   // the texts of the messages the program showed
    QStringList notes;      // the notes it put in the status bar
    QMap<QString, long> marks; // "MARK what n": the count of file writes at named points of the start
    QString output;         // all it printed
    long watchedCalls = -1; // file-changing calls below the folder (only when the run ended normally)
    long scenarioCalls = -1; // those made inside a scenario's unit of work ("CALLS n"; -1 when not reached)
    bool scenarioSaved = false; // the unit of work reported success ("SAVED 1")
    // The watched calls in their order, "<kind> <file>" (faultWriteKind): what the n-th write was, for
    // choosing fault points by kind and for naming a point in a failure.
    QStringList writes;
    bool opened() const { return !killed && exitCode == 0; }
};

// A program folder <root>/Prog with the shipped kvsys.ini and Data files, and a home folder.
class FaultInstall {
public:
    explicit FaultInstall(FaultFixture fixture = FaultFixture::Template);
    QString root() const { return m_dir.path(); }
    QString prog() const { return m_dir.path() + QStringLiteral("/Prog"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    ChildRun run(Fault fault = Fault::None, long at = 0) const;
    // A variable of the shim's (LW_FAULT_FILE_MAX, ...) for the runs that follow; an empty value removes it.
    void setShimVariable(const QString &name, const QString &value) { m_shimVariables.insert(name, value); }
    // The start followed by a user's unit of work (a scenario of lw_fault_child, tests/faults/scenarios),
    // killed at its `killAt`-th file write when killAt > 0; `fixtureOnly` makes the scenario's cards and
    // stops before the unit of work.
    // `fault` Fault::DiskFull makes every write from the killAt-th on fail with ENOSPC instead.
    ChildRun runScenario(const QString &scenario, long killAt = 0, bool fixtureOnly = false,
                         Fault fault = Fault::Kill) const;
    // The rows `sql` reads from the single-user account set (columns joined by '|', rows by '\n'), on a
    // connection of the test's own; "<no account set>" before the first start made it.
    QString queryAccount(const QString &sql) const;
    // The same on the configuration database of the program folder (kvcfg.sys).
    QString queryConfig(const QString &sql) const;

    // Every table of every database file below the root, as "<relative file>|<table>" -> its rows in
    // key order (the root's path written as "<root>"; the time a set was listed left out); and the text of
    // every INI file.
    QMap<QString, QString> snapshot() const;
    // "<file>: <what integrity_check says>" for every database file that does not pass.
    QStringList integrityProblems() const;
    // Files whose names end in the build suffix (a set that was being made).
    QStringList leftovers() const;

private:
    ChildRun runChild(const QStringList &extraArgs, const QString &mode, long at, long scenarioAt,
                      const QString &scenarioMode = QString()) const;
    TempDataDir m_dir;
    QMap<QString, QString> m_shimVariables;
};

// The differences of two snapshots, one line each ("only in a", "only in b", "differs").
QStringList snapshotDifferences(const QMap<QString, QString> &a, const QMap<QString, QString> &b);

// What a clean start on a fixture does and leaves, run once per test program and fixture: its writes, its
// marks, the snapshot after it and the snapshot after a second, normal start.
struct FaultBaseline {
    long calls = 0;
    QStringList writes;        // ChildRun::writes of the clean first start
    QMap<QString, long> marks; // ChildRun::marks of it
    QMap<QString, QString> firstSnapshot; // what a clean first start leaves
    QMap<QString, QString> snapshot;      // and the start after it
};
const FaultBaseline &faultBaseline(FaultFixture fixture);

// After a fault: the next normal start completes and gives what a clean first start leaves, or (with one more
// start, which settles what any first start leaves) what the clean start after it leaves; every database
// passes its integrity check and no half-made set is left. An installation the same as a clean first
// start's, or as the start after it, goes on as that one did: no further start is needed to show it.
void faultCheckRecovery(const FaultInstall &install, const FaultBaseline &base);

// Runs work(0) .. work(count - 1), each once, on `lanes` threads at once (0: LW_FAULT_LANES, or half the
// processors, 2 to 4): for fault points that each use an installation of their own, so that their child
// processes run side by side. `work` may use gtest's EXPECT/ASSERT (an ASSERT ends only that call) and
// every FaultInstall member; it must not touch what another call uses. The starts of a lane are forked from
// one waiting child of the lane's own (lw_fault_child serve), each with the environment and arguments a
// start of its own would get.
void faultInParallel(int count, const std::function<void(int)> &work, int lanes = 0);
// The lanes faultInParallel uses by default.
int faultLanes();

// The points inside a unit of work of `calls` writes to kill at: about `wanted` of them, spread evenly, the first
// and the last included; every one when LW_FAULT_EVERY=1.
QList<long> faultSample(long calls, int wanted);

// A line of the shim's trace ("<n> <call> <path>") as "<kind> <file>": the kind of call (write: data written;
// cut: a file truncated; rename; link: a file put in place by a link) and the file relative to `root`, a
// temporary name written as <temp> (a file not yet linked, a save's temporary copy) so that every run
// names its writes alike.
QString faultWriteKind(const QString &traceLine, const QString &root);

// The writes `from`..`to` (1-based, inclusive; 0 for `to`: the last) of a clean run to fail at, chosen from
// its `writes` (ChildRun::writes): the first and the last, the first write of every kind on every file (what
// a step of the start begins with: the first page of a journal, the first write of a copy, a rename, ...),
// and `spread` more spread evenly, for the middle of the long steps. Sorted, each once.
QList<long> faultKindSample(const QStringList &writes, int spread, long from = 1, long to = 0);
// The first and the last write of every run of writes of one kind on one file in `from`..`to`: every boundary
// between two steps, and a step cut short before its last write.
QList<long> faultRunEnds(const QStringList &writes, long from, long to);
// The points a fault test tries: `points`; every write 1..calls with LW_FAULT_EVERY=1; only the listed
// ones with LW_FAULT_POINTS=n,m,... (to run again the points a failure named).
QList<long> faultPointsToTry(const QList<long> &points, long calls);
// "write n of N (<kind> <file>)" for a failure's message.
QString faultPointName(const QStringList &writes, long n);

} // namespace lwtest
