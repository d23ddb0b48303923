/*
 * Builds throwaway installations of the program, runs the fault child against them with the shim
 * preloaded, and reads back what each start left. A FaultInstall copies a program folder prepared
 * once per fixture; runChild starts the child through the lane's waiting server when
 * faultInParallel set one, or directly otherwise, passes the fault settings as LW_FAULT_*
 * variables, parses the child's output lines, and reads the count and trace files the shim wrote.
 * snapshot and integrityProblems read every database below the root and cache what they found by
 * the file's bytes under faultCacheLock, so lanes share that work. faultBaseline and
 * faultCheckRecovery compare a faulted start with clean ones, and the sampling functions choose
 * which write numbers to fault.
 */
#include "FaultRun.h"

#include "BuildPaths.h"
#include "FileCopy.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace lwtest {

namespace {

const char *const kFaultDataFiles[] = {"kvcfg.sys", "kvdftcfg.sys", "kvtmp.sys", "bmLan.sys", "dbmng.sys", "kvdftmtl.sys", "bmMtl.mtl"};

// Every file, hidden ones included, in root and its subfolders that matches one of the patterns.
// The list is sorted so that copies and snapshots always walk the files in the same order.
QStringList faultFilesBelow(const QString &root, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// One string per result row, its columns joined by the unit separator \x1f and a NULL written as
// "<null>": a row (1, NULL) becomes "1\x1f<null>". A failed prepare or step adds "<error …>"
// instead of throwing, so a damaged file shows up in the compared text.
QStringList faultQuery(sqlite3 *db, const QString &sql)
{
    QStringList rows;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        rows << QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        return rows;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QStringList cols;
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            cols << (t ? QString::fromUtf8(t) : QStringLiteral("<null>"));
        }
        rows << cols.join(QLatin1Char('\x1f'));
    }
    // A step that ends in anything but SQLITE_DONE keeps the rows read so far and adds the error
    // after them.
    if (rc != SQLITE_DONE)
        rows << QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    return rows;
}

// A database file's bytes, as a key for what was read from it before: the same bytes hold the same rows and
// get the same verdict, wherever the file lies. Empty when the file has a journal or a log beside it (its
// content then depends on more than its bytes) or cannot be read. Most files of an installation (the shipped
// databases, a set copied and not changed) are the same from run to run: reading each once keeps the many
// snapshots of a fault test cheap. A file not changed since it was last hashed (same inode, size and change
// times) is not read again.
// The caches below are shared by the lanes of faultInParallel: every look-up and insertion holds this lock
// (the reading of a file does not).
std::mutex &faultCacheLock()
{
    static std::mutex lock;
    return lock;
}

// Content keys by file stamp (faultFileStamp), filled by faultContentKey and FaultInstall's
// constructor; nothing is ever removed from it.
QHash<QByteArray, QByteArray> &faultKeysByStamp()
{
    static QHash<QByteArray, QByteArray> keys;
    return keys;
}

// Device, inode, size, modification time and status-change time, the times down to nanoseconds,
// joined with ':' and '.'. Empty when stat fails, and callers then neither look up nor store a
// key.
QByteArray faultFileStamp(const QString &file)
{
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0)
        return {};
    return QByteArray::number(qulonglong(st.st_dev)) + ':' + QByteArray::number(qulonglong(st.st_ino)) + ':'
        + QByteArray::number(qlonglong(st.st_size)) + ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(st.st_mtim.tv_nsec)) + ':' + QByteArray::number(qlonglong(st.st_ctim.tv_sec))
        + '.' + QByteArray::number(qlonglong(st.st_ctim.tv_nsec));
}

QByteArray faultContentKey(const QString &file)
{
    // Beside a "-journal" or "-wal" file, rows may live outside the file's own bytes, so no key is
    // given and every caller reads the file itself.
    for (const char *suffix : {"-journal", "-wal"}) {
        if (QFile::exists(file + QLatin1String(suffix)))
            return {};
    }
    const QByteArray stamp = faultFileStamp(file);
    // A stamp seen before gives its key without hashing the file again.
    if (!stamp.isEmpty()) {
        const std::lock_guard<std::mutex> guard(faultCacheLock());
        if (faultKeysByStamp().contains(stamp))
            return faultKeysByStamp().value(stamp);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // A read error during hashing gives no key, like an unopenable file.
    if (!hash.addData(&f))
        return {};
    // The key is the 16-byte MD5 digest followed by the size in decimal, e.g. the digest then
    // "8192".
    const QByteArray key = hash.result() + QByteArray::number(f.size());
    // Stamped again after reading: a file changed meanwhile is hashed again next time.
    if (!stamp.isEmpty() && faultFileStamp(file) == stamp) {
        const std::lock_guard<std::mutex> guard(faultCacheLock());
        faultKeysByStamp().insert(stamp, key);
    }
    return key;
}

// The rows of every table of one database file: "" -> the table list, "<table>" -> its rows (the paths as
// stored: the caller writes its root as "<root>").
QMap<QString, QString> faultReadTables(sqlite3 *db)
{
    QMap<QString, QString> out;
    // The table names come sorted by name. When the query fails, the list is a single "<error …>"
    // entry, which is stored as the table list and skipped below.
    const QStringList tables = faultQuery(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    out.insert(QString(), tables.join(QLatin1Char(',')));
    for (const QString &t : tables) {
        if (t.startsWith(QLatin1Char('<')))
            continue;
        // When a set was listed is the time of the start that listed it, not part of what it holds.
        const QString select = t.compare(QLatin1String("DBList"), Qt::CaseInsensitive) == 0
            ? QStringLiteral("SELECT DBName, ChineseName, DBSource, IsDft FROM \"%1\" ORDER BY 1")
            : QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1");
        // ORDER BY 1 makes the row order follow the first column rather than the order of storage.
        out.insert(t, faultQuery(db, select.arg(t)).join(QLatin1Char('\n')));
    }
    return out;
}

} // namespace

namespace {

// The program folder of a fixture, prepared once per test program and copied for every installation: the
// shipped files, writable; for the merge fixture the configuration as an older installation leaves it (the
// default definitions not merged yet) and a default-definitions file of a few definitions of each kind, so
// that every start of a fault test merges a whole unit of its own in a fraction of the full file's time.
QString faultPreparedProgram(FaultFixture fixture)
{
    // One lock for every fixture: the first caller builds a fixture's folder while the others
    // wait, and later callers get the same path back.
    static std::mutex preparing;
    const std::lock_guard<std::mutex> once(preparing);
    // A shared_ptr per fixture, held in a static map, keeps each prepared folder for the rest of
    // the test program.
    static QMap<int, std::shared_ptr<TempDataDir>> prepared;
    std::shared_ptr<TempDataDir> &dir = prepared[int(fixture)];
    if (dir)
        return dir->file(QStringLiteral("Prog"));
    dir = std::make_shared<TempDataDir>();
    const QString prog = dir->file(QStringLiteral("Prog"));
    QDir().mkpath(prog + QStringLiteral("/Log"));
    copyFile(lwtest::binaryDir() + QStringLiteral("/kvsys.ini"), prog + QStringLiteral("/kvsys.ini"));
    for (const char *f : kFaultDataFiles)
        dir->copyFromBuildData(QString::fromLatin1(f), QStringLiteral("Prog/Data/") + QString::fromLatin1(f));
    if (fixture != FaultFixture::Template)
        dir->copyFromBuildData(QStringLiteral("kvdemo.sys"), QStringLiteral("Prog/Data/kvdemo.sys"));
    // Owner-write is added to every copied file, so the child can write to them.
    for (const QString &f : faultFilesBelow(prog, {QStringLiteral("*")}))
        QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::WriteOwner);
    // Merge fixture: every SysInfo row's ValueF is set to 0. Failures to open or run the statement
    // are ignored.
    if (fixture == FaultFixture::Merge) {
        sqlite3 *db = nullptr;
        const QByteArray cfg = QFile::encodeName(prog + QStringLiteral("/Data/kvcfg.sys"));
        if (sqlite3_open_v2(cfg.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "UPDATE SysInfo SET ValueF=0", nullptr, nullptr, nullptr);
        // sqlite3_close runs whether or not the open succeeded: a failed open can still leave a
        // handle to free, and closing null does nothing.
        sqlite3_close(db);
        // Two definitions of each kind (grid layouts, bills, records) with all their lines.
        const QByteArray dft = QFile::encodeName(prog + QStringLiteral("/Data/kvdftcfg.sys"));
        db = nullptr;
        // Each list keeps its first two entries by key, and each line table keeps only the lines
        // of those entries. VACUUM then shrinks the file after the deletions.
        if (sqlite3_open_v2(dft.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_exec(db,
                         "DELETE FROM GridDisp WHERE GridType NOT IN (SELECT GridType FROM GridList ORDER BY GridType LIMIT 2);"
                         "DELETE FROM GridList WHERE GridType NOT IN (SELECT GridType FROM GridList ORDER BY GridType LIMIT 2);"
                         "DELETE FROM OrderField WHERE ObjID NOT IN (SELECT ID FROM OrderList ORDER BY ID LIMIT 2);"
                         "DELETE FROM OrderList WHERE ID NOT IN (SELECT ID FROM OrderList ORDER BY ID LIMIT 2);"
                         "DELETE FROM DBTblField WHERE ObjID NOT IN (SELECT ID FROM DBTblList ORDER BY ID LIMIT 2);"
                         "DELETE FROM DBTblList WHERE ID NOT IN (SELECT ID FROM DBTblList ORDER BY ID LIMIT 2);"
                         "VACUUM;",
                         nullptr, nullptr, nullptr);
        }
        sqlite3_close(db);
    }
    return prog;
}

} // namespace

// Copies each file of the prepared folder to the same relative path below prog(), making any
// folders it needs, and creates the Log folder and the home folder.
FaultInstall::FaultInstall(FaultFixture fixture)
{
    const QString from = faultPreparedProgram(fixture);
    QDir().mkpath(prog() + QStringLiteral("/Log"));
    QDir().mkpath(home());
    for (const QString &f : faultFilesBelow(from, {QStringLiteral("*")})) {
        const QString to = prog() + QLatin1Char('/') + QDir(from).relativeFilePath(f);
        QDir().mkpath(QFileInfo(to).absolutePath());
        // A copy holds its source's bytes: what was read from the source stands for it until it changes.
        if (copyFile(f, to) && f.endsWith(QLatin1String(".sys"))) {
            // The prepared file is hashed once. Its key is then stored under the copy's own stamp,
            // so the copy's first snapshot finds its rows without reading it. This is done only
            // for .sys files that copied without error.
            const QByteArray key = faultContentKey(f);
            const QByteArray stamp = faultFileStamp(to);
            if (!key.isEmpty() && !stamp.isEmpty()) {
                const std::lock_guard<std::mutex> guard(faultCacheLock());
                faultKeysByStamp().insert(stamp, key);
            }
        }
    }
}

// Kill selects "kill" and DiskFull "full"; None gives an empty mode, which removes LW_FAULT_MODE
// from the child's environment. The fault point is passed only with a fault, and the scenario
// point is 0.
ChildRun FaultInstall::run(Fault fault, long at) const
{
    return runChild({}, fault == Fault::Kill ? QStringLiteral("kill") : fault == Fault::DiskFull ? QStringLiteral("full") : QString(),
                    fault == Fault::None ? 0 : at, 0);
}

// The start-up itself runs unfaulted (empty mode, point 0). killAt applies only inside the
// scenario's armed work, in "full" mode for DiskFull and "kill" for any other fault. The argument
// "fixture" asks for the fixture alone.
ChildRun FaultInstall::runScenario(const QString &scenario, long killAt, bool fixtureOnly, Fault fault) const
{
    QStringList args{scenario};
    if (fixtureOnly)
        args << QStringLiteral("fixture");
    return runChild(args, QString(), 0, killAt, fault == Fault::DiskFull ? QStringLiteral("full") : QStringLiteral("kill"));
}

// Needs exactly one file ending in LedgerwynData.sys below the root; none or several give "<no
// account set>". The file is opened read-only, and the rows come back one per line with columns
// joined by '|': a row (1, a) reads "1|a".
QString FaultInstall::queryAccount(const QString &sql) const
{
    const QStringList files = faultFilesBelow(root(), {QStringLiteral("*LedgerwynData.sys")});
    if (files.size() != 1)
        return QStringLiteral("<no account set>");
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(files.first()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        out = faultQuery(db, sql).join(QLatin1Char('\n')).replace(QLatin1Char('\x1f'), QLatin1Char('|'));
    else
        out = QStringLiteral("<cannot open>");
    sqlite3_close(db);
    return out;
}

QString FaultInstall::queryConfig(const QString &sql) const
{
    // The filter is a substring match, so only a kvcfg.sys inside a Data folder counts, and
    // exactly one must be found.
    QStringList files = faultFilesBelow(prog(), {QStringLiteral("kvcfg.sys")});
    files = files.filter(QStringLiteral("/Data/kvcfg.sys"));
    if (files.size() != 1)
        return QStringLiteral("<no configuration>");
    sqlite3 *db = nullptr;
    QString out;
    if (sqlite3_open_v2(QFile::encodeName(files.first()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        out = faultQuery(db, sql).join(QLatin1Char('\n')).replace(QLatin1Char('\x1f'), QLatin1Char('|'));
    else
        out = QStringLiteral("<cannot open>");
    sqlite3_close(db);
    return out;
}

namespace {

// The environment every start of the child gets beside its own variables.
QProcessEnvironment faultChildEnvironment()
{
    // The system environment plus the shim in LD_PRELOAD, Qt's offscreen platform so no display is
    // needed, and a fixed C.UTF-8 locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), lwtest::faultShimPath());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

// The limit for one start, whether it runs through a lane's server or directly.
constexpr int kFaultChildTimeoutMs = 60000;

// A waiting child ("lw_fault_child serve") that forks each start of one lane of faultInParallel: loading the
// program's libraries and making the application is then paid once a lane, not once a start.
class FaultChildServer {
public:
    ~FaultChildServer() { stop(); }

    // Runs one start (output, exit code, whether killed into r); false when no server could be started, and
    // the caller starts the child itself.
    bool run(const QStringList &args, const QMap<QString, QString> &vars, const QString &outFile, ChildRun &r)
    {
        if (!ensure())
            return false;
        // The request is one line of tab-separated fields: the output file, one NAME=value per
        // variable, "--", then the arguments, e.g.
        // "/t/a.out\tLW_FAULT_AT=3\t--\t/t/Prog\t/t/home". The format relies on no value holding a
        // tab or a newline.
        QStringList fields{outFile};
        for (auto it = vars.cbegin(); it != vars.cend(); ++it)
            fields << it.key() + QLatin1Char('=') + it.value();
        fields << QStringLiteral("--") << args;
        m_process->write(fields.join(QLatin1Char('\t')).toUtf8() + '\n');
        QByteArray answer;
        QDeadlineTimer deadline(kFaultChildTimeoutMs);
        // Waits for a whole answer line until the shared deadline runs out. Each wait gets at
        // least 1 ms, so a deadline just about to expire still polls once.
        while (!m_process->canReadLine()) {
            if (deadline.hasExpired() || m_process->state() != QProcess::Running
                || !m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
                // A line can finish arriving just as a wait ends, so a line already buffered is
                // taken before the server is treated as lost.
                if (m_process->canReadLine())
                    break;
                // A deadline that has passed, or a failed wait while the server still runs, counts
                // as a timeout; otherwise the server has ended. Returning true stops the caller
                // from starting the child a second time, and the exit code keeps its default.
                const bool timedOut = deadline.hasExpired() || m_process->state() == QProcess::Running;
                stop(); // the start forked for the request dies with the server
                r.output = (timedOut ? QStringLiteral("<timed out>\n") : QStringLiteral("<the waiting child ended>\n"))
                    + faultReadAndRemove(outFile);
                return true;
            }
        }
        answer = m_process->readLine().trimmed();
        const QList<QByteArray> parts = answer.split(' ');
        // The answer is three space-separated words. A second word "signal" means the start was
        // killed, with exit code -1; otherwise the third word is the exit code. An answer of any
        // other shape gives -1 without killed.
        r.killed = parts.size() == 3 && parts.at(1) == "signal";
        r.exitCode = r.killed || parts.size() != 3 ? -1 : parts.at(2).toInt();
        r.output = faultReadAndRemove(outFile);
        return true;
    }

private:
    // The start's output, read from its file, which is then removed; empty when the file could not
    // be opened.
    static QString faultReadAndRemove(const QString &file)
    {
        QFile f(file);
        const QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
        f.close();
        QFile::remove(file);
        return text;
    }

    // Keeps a running server. Otherwise it starts a new "serve" child with stderr discarded and
    // waits up to 30 s. A failure leaves no process, and run then returns false.
    bool ensure()
    {
        if (m_process && m_process->state() == QProcess::Running)
            return true;
        stop();
        m_process = std::make_unique<QProcess>();
        m_process->setProcessEnvironment(faultChildEnvironment());
        m_process->setStandardErrorFile(QProcess::nullDevice()); // a start's own output goes to its file
        m_process->start(lwtest::faultChildPath(), {QStringLiteral("serve")});
        if (!m_process->waitForStarted(30000)) {
            m_process.reset();
            return false;
        }
        return true;
    }

    // Closing the server's input ends its requests. A server still running after 5 s is killed,
    // and the wait for it then has no limit.
    void stop()
    {
        if (!m_process)
            return;
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished();
        }
        m_process.reset();
    }

    std::unique_ptr<QProcess> m_process;
};

// The server of the lane this thread runs, while it runs one.
thread_local FaultChildServer *tFaultLaneServer = nullptr;

} // namespace

ChildRun FaultInstall::runChild(const QStringList &extraArgs, const QString &mode, long at, long scenarioAt,
                                const QString &scenarioMode) const
{
    ChildRun r;
    // The count and trace files are named after the installation's folder and are removed first,
    // so nothing from an earlier start is read back.
    const QString countFile = m_dir.path() + QStringLiteral(".count");
    const QString traceFile = m_dir.path() + QStringLiteral(".trace");
    QFile::remove(countFile);
    QFile::remove(traceFile);
    // The start's own variables; an empty value removes one.
    QMap<QString, QString> vars{
        {QStringLiteral("LW_FAULT_TRACE"), traceFile},
        {QStringLiteral("LW_FAULT_DIR"), root()},
        {QStringLiteral("LW_FAULT_COUNT"), countFile},
        {QStringLiteral("LW_FAULT_MODE"), mode},
        {QStringLiteral("LW_FAULT_AT"), QString::number(at)},
        {QStringLiteral("LW_FAULT_SCENARIO_AT"), QString::number(scenarioAt)},
        {QStringLiteral("LW_FAULT_SCENARIO_MODE"), scenarioMode},
    };
    // Variables set on the installation are inserted last and so replace the defaults of the same
    // name.
    for (auto it = m_shimVariables.cbegin(); it != m_shimVariables.cend(); ++it)
        vars.insert(it.key(), it.value());
    const QStringList args = QStringList{prog(), home()} + extraArgs;
    // Goes through the lane's server when this thread runs one and it answers; otherwise it starts
    // the child itself, with stdout and stderr merged into one output.
    if (!tFaultLaneServer || !tFaultLaneServer->run(args, vars, m_dir.path() + QStringLiteral(".out"), r)) {
        QProcess p;
        QProcessEnvironment env = faultChildEnvironment();
        // An empty value removes the variable, so a run without a fault carries no LW_FAULT_MODE.
        for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
            if (it.value().isEmpty())
                env.remove(it.key());
            else
                env.insert(it.key(), it.value());
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(lwtest::faultChildPath(), args);
        if (!p.waitForStarted(30000)) {
            r.output = QStringLiteral("<did not start: %1>").arg(p.errorString());
            return r;
        }
        // A start over the time limit is killed, and its output so far follows "<timed out: …>".
        if (!p.waitForFinished(kFaultChildTimeoutMs)) {
            p.kill();
            p.waitForFinished();
            r.output = QStringLiteral("<timed out: %1>").arg(p.errorString()) + QString::fromUtf8(p.readAll());
            return r;
        }
        r.output = QString::fromUtf8(p.readAll());
        // A crash exit, including the shim's kill, counts as killed with exit code -1.
        r.killed = p.exitStatus() == QProcess::CrashExit;
        r.exitCode = r.killed ? -1 : p.exitCode();
    }
    // Sorts the output lines: MSG goes to messages, STATUS to notes, "MARK name n" to marks (e.g.
    // "MARK merged 42" sets marks["merged"] to 42), CALLS to scenarioCalls, and exactly "SAVED 1"
    // sets scenarioSaved.
    for (const QString &line : r.output.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("MSG ")))
            r.messages << line.mid(4);
        else if (line.startsWith(QLatin1String("STATUS ")))
            r.notes << line.mid(7);
        else if (line.startsWith(QLatin1String("MARK "))) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() == 3)
                r.marks.insert(parts.at(1), parts.at(2).trimmed().toLong());
        }
        else if (line.startsWith(QLatin1String("CALLS ")))
            r.scenarioCalls = line.mid(6).trimmed().toLong();
        else if (line.trimmed() == QLatin1String("SAVED 1"))
            r.scenarioSaved = true;
    }
    // The shim's count of watched calls; with no count file, watchedCalls keeps its default.
    QFile count(countFile);
    if (count.open(QIODevice::ReadOnly))
        r.watchedCalls = count.readAll().trimmed().toLong();
    QFile::remove(countFile);
    QFile trace(traceFile);
    if (trace.open(QIODevice::ReadOnly)) {
        // Each non-empty trace line becomes a write kind relative to the root, so traces from
        // different installations compare equal.
        for (const QByteArray &line : trace.readAll().split('\n')) {
            if (!line.isEmpty())
                r.writes << faultWriteKind(QString::fromUtf8(line), root());
        }
    }
    QFile::remove(traceFile);
    return r;
}

// Keys are paths relative to the root: "Data/kvcfg.sys" holds the table list and
// "Data/kvcfg.sys|SysInfo" that table's rows. The static cache is shared by every installation
// because it is keyed by bytes; the root is replaced by "<root>" only when copying out, so the
// cached rows stay as stored.
QMap<QString, QString> FaultInstall::snapshot() const
{
    static QHash<QByteArray, QMap<QString, QString>> read; // a file's bytes -> its tables' rows
    QMap<QString, QString> snap;
    const QString base = root();
    auto relative = [&](const QString &path) { return QDir(base).relativeFilePath(path); };
    for (const QString &file : faultFilesBelow(base, {QStringLiteral("*.sys")})) {
        const QByteArray key = faultContentKey(file);
        QMap<QString, QString> tables;
        bool known = false;
        if (!key.isEmpty()) {
            const std::lock_guard<std::mutex> guard(faultCacheLock());
            known = read.contains(key);
            if (known)
                tables = read.value(key);
        }
        if (!known) {
            sqlite3 *db = nullptr;
            // A file that cannot be opened is recorded as "<cannot open>" and is not cached.
            if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
                snap.insert(relative(file), QStringLiteral("<cannot open>"));
                sqlite3_close(db);
                continue;
            }
            tables = faultReadTables(db);
            sqlite3_close(db);
            if (!key.isEmpty()) {
                const std::lock_guard<std::mutex> guard(faultCacheLock());
                read.insert(key, tables);
            }
        }
        for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
            QString rows = it.value();
            rows.replace(base, QStringLiteral("<root>"));
            snap.insert(it.key().isEmpty() ? relative(file) : relative(file) + QLatin1Char('|') + it.key(), rows);
        }
    }
    // Ini and json files are compared as whole texts, with the root path replaced as for the
    // databases.
    for (const QString &file : faultFilesBelow(base, {QStringLiteral("*.ini"), QStringLiteral("*.json")})) {
        QFile f(file);
        QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<cannot read>");
        text.replace(base, QStringLiteral("<root>"));
        snap.insert(relative(file), text);
    }
    return snap;
}

// Runs integrity_check on each .sys file below the root and caches the verdict by content key. An
// empty cached verdict counts as unknown, so the file is checked again. Any verdict other than
// exactly "ok", including "cannot open", is listed as "<relative path>: <verdict words>".
QStringList FaultInstall::integrityProblems() const
{
    static QHash<QByteArray, QStringList> verdicts; // a file's bytes -> what integrity_check said
    QStringList problems;
    for (const QString &file : faultFilesBelow(root(), {QStringLiteral("*.sys")})) {
        const QByteArray key = faultContentKey(file);
        QStringList verdict;
        if (!key.isEmpty()) {
            const std::lock_guard<std::mutex> guard(faultCacheLock());
            verdict = verdicts.value(key);
        }
        if (verdict.isEmpty()) {
            sqlite3 *db = nullptr;
            if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
                verdict = faultQuery(db, QStringLiteral("PRAGMA integrity_check"));
            else
                verdict << QStringLiteral("cannot open");
            sqlite3_close(db);
            if (!key.isEmpty()) {
                const std::lock_guard<std::mutex> guard(faultCacheLock());
                verdicts.insert(key, verdict);
            }
        }
        if (verdict != QStringList{QStringLiteral("ok")})
            problems << QDir(root()).relativeFilePath(file) + QStringLiteral(": ") + verdict.join(QLatin1Char(' '));
    }
    return problems;
}

// Files whose names hold ".building" anywhere below the root; faultCheckRecovery expects none.
QStringList FaultInstall::leftovers() const
{
    return faultFilesBelow(root(), {QStringLiteral("*.building*")});
}

// Compares keys and values only and lists each key that is missing on one side or differs. An
// empty list means the snapshots are equal; a key present in both with different rows gives
// "differs: <key>".
QStringList snapshotDifferences(const QMap<QString, QString> &a, const QMap<QString, QString> &b)
{
    QStringList out;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!b.contains(it.key()))
            out << QStringLiteral("only in the first: ") + it.key();
        else if (b.value(it.key()) != it.value())
            out << QStringLiteral("differs: ") + it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            out << QStringLiteral("only in the second: ") + it.key();
    }
    return out;
}

// Measured once per fixture, under a lock: a clean installation started twice without a fault.
// calls, writes and marks come from the first start, firstSnapshot is taken after it, and snapshot
// after the second. The EXPECTs report to the test that first asks for the fixture.
const FaultBaseline &faultBaseline(FaultFixture fixture)
{
    static std::mutex measuring;
    const std::lock_guard<std::mutex> once(measuring);
    static QMap<int, FaultBaseline> cache;
    const int key = int(fixture);
    if (!cache.contains(key)) {
        FaultBaseline b;
        FaultInstall clean(fixture);
        const ChildRun first = clean.run();
        EXPECT_TRUE(first.opened()) << first.output.toStdString();
        b.calls = first.watchedCalls;
        b.writes = first.writes;
        b.marks = first.marks;
        EXPECT_EQ(b.writes.size(), b.calls) << "the shim's trace and its count disagree";
        b.firstSnapshot = clean.snapshot();
        const ChildRun second = clean.run();
        EXPECT_TRUE(second.opened()) << second.output.toStdString();
        b.snapshot = clean.snapshot();
        cache.insert(key, b);
    }
    return cache[key];
}

// A start after the fault must complete. Its result passes when it equals what a first start
// leaves (e.g. the fault struck before anything was saved) or what a second start leaves. A result
// that matches neither gets one more start before the comparison with the second start's snapshot.
// Integrity and leftovers are checked in every case.
void faultCheckRecovery(const FaultInstall &install, const FaultBaseline &base)
{
    const ChildRun again = install.run();
    ASSERT_TRUE(again.opened()) << "the normal start after the fault did not complete:\n" << again.output.toStdString();
    QMap<QString, QString> now = install.snapshot();
    const bool asFirst = snapshotDifferences(base.firstSnapshot, now).isEmpty();
    if (!asFirst && !snapshotDifferences(base.snapshot, now).isEmpty()) {
        // A set made again by this start: the one after it settles what any first start leaves.
        const ChildRun settled = install.run();
        ASSERT_TRUE(settled.opened()) << settled.output.toStdString();
        now = install.snapshot();
    }
    if (!asFirst) {
        EXPECT_EQ(snapshotDifferences(base.snapshot, now).join(QLatin1Char('\n')).toStdString(), "");
    }
    EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(install.leftovers().join(QLatin1Char('\n')).toStdString(), "");
}

// A positive LW_FAULT_LANES wins; otherwise half the ideal thread count, kept within 2 to 4: 12
// threads give 4 lanes, and 2 threads give 2.
int faultLanes()
{
    const int asked = qEnvironmentVariableIntValue("LW_FAULT_LANES");
    if (asked > 0)
        return asked;
    return qBound(2, QThread::idealThreadCount() / 2, 4);
}

// Indices come from a shared atomic counter, so every index from 0 to count-1 runs once, in no
// fixed order across lanes, and work must bear being called from several threads. Each lane sets
// its own server in the thread-local for its run and restores the outer one afterwards. One lane,
// or a count of 0 or 1, runs in the calling thread.
void faultInParallel(int count, const std::function<void(int)> &work, int lanes)
{
    if (lanes <= 0)
        lanes = faultLanes();
    lanes = qMin(lanes, count);
    std::atomic<int> next{0};
    const auto lane = [&]() {
        FaultChildServer server;
        FaultChildServer *const outer = tFaultLaneServer;
        tFaultLaneServer = &server;
        for (int i = next++; i < count; i = next++)
            work(i);
        tFaultLaneServer = outer;
    };
    if (lanes <= 1) {
        lane();
        return;
    }
    std::vector<std::thread> threads;
    for (int n = 0; n < lanes; ++n)
        threads.emplace_back(lane);
    for (std::thread &t : threads)
        t.join();
}

// Every point from 1 to calls when LW_FAULT_EVERY=1 or calls ≤ wanted. Otherwise wanted points
// spread evenly from 1 to calls and rounded, with repeats dropped and calls always last: calls 10
// and wanted 4 give a stride of 3 and the points 1, 4, 7, 10.
QList<long> faultSample(long calls, int wanted)
{
    QList<long> at;
    if (qEnvironmentVariableIntValue("LW_FAULT_EVERY") == 1 || calls <= wanted) {
        for (long n = 1; n <= calls; ++n)
            at << n;
        return at;
    }
    const double stride = double(calls - 1) / double(wanted - 1);
    for (int i = 0; i < wanted; ++i) {
        const long n = long(1 + i * stride + 0.5);
        if (at.isEmpty() || at.last() != n)
            at << n;
    }
    if (at.last() != calls)
        at << calls;
    return at;
}

QString faultWriteKind(const QString &traceLine, const QString &root)
{
    const int afterNumber = traceLine.indexOf(QLatin1Char(' '));
    const int afterCall = traceLine.indexOf(QLatin1Char(' '), afterNumber + 1);
    if (afterNumber < 0 || afterCall < 0)
        return traceLine;
    const QString call = traceLine.mid(afterNumber + 1, afterCall - afterNumber - 1);
    QString file = traceLine.mid(afterCall + 1);
    if (file.startsWith(root + QLatin1Char('/')))
        file = file.mid(root.size() + 1);
    // A file made without a name (linked in place once written) is "#<inode> (deleted)"; a save's
    // temporary copy ends in six random characters after the name it replaces.
    static const QRegularExpression unnamed(QStringLiteral("#\\d+ \\(deleted\\)$"));
    static const QRegularExpression temporary(QStringLiteral("(\\.(?:ini|json|sys))\\.[A-Za-z0-9]{6}$"));
    file.replace(unnamed, QStringLiteral("<temp>"));
    file.replace(temporary, QStringLiteral("\\1.<temp>"));
    QString kind = QStringLiteral("write");
    if (call.startsWith(QLatin1String("ftruncate")))
        kind = QStringLiteral("cut");
    else if (call.startsWith(QLatin1String("rename")))
        kind = QStringLiteral("rename");
    else if (call.startsWith(QLatin1String("link")))
        kind = QStringLiteral("link");
    return kind + QLatin1Char(' ') + file;
}

// Clamps the range: a to of 0 or less, or beyond the writes, means the last write, and from is at
// least 1. It then takes both ends, the first point of each distinct kind, and spread evenly
// spaced points inside; the result is sorted and has no repeats. Kinds A,A,B,A,C give 1,3,5. With
// spread 2 over 1..10 the stride is 3, adding 4 and 7; a spread of 1 adds nothing.
QList<long> faultKindSample(const QStringList &writes, int spread, long from, long to)
{
    const long calls = writes.size();
    if (to <= 0 || to > calls)
        to = calls;
    from = qMax(1L, from);
    QSet<long> at;
    if (from > to)
        return {};
    at << from << to;
    QSet<QString> seen;
    for (long n = from; n <= to; ++n) {
        const QString &kind = writes.at(n - 1);
        if (!seen.contains(kind)) {
            seen.insert(kind);
            at << n;
        }
    }
    if (spread > 1 && to > from) {
        const double stride = double(to - from) / double(spread + 1);
        for (int i = 1; i <= spread; ++i)
            at << qBound(from, long(from + i * stride + 0.5), to);
    }
    QList<long> out(at.cbegin(), at.cend());
    std::sort(out.begin(), out.end());
    return out;
}

// The first and last point of each run of equal consecutive kinds within the range: kinds
// A,A,A,B,C,C give 1,3,4,5,6.
QList<long> faultRunEnds(const QStringList &writes, long from, long to)
{
    QList<long> out;
    from = qMax(1L, from);
    to = qMin(to, long(writes.size()));
    for (long n = from; n <= to; ++n) {
        const bool first = n == from || writes.at(n - 1) != writes.at(n - 2);
        const bool last = n == to || writes.at(n - 1) != writes.at(n);
        if (first || last)
            out << n;
    }
    return out;
}

// LW_FAULT_POINTS, e.g. "3,17", replaces the list entirely, and an entry that is not a number
// becomes 0. LW_FAULT_EVERY=1 gives every point from 1 to calls; otherwise the given points are
// used.
QList<long> faultPointsToTry(const QList<long> &points, long calls)
{
    const QString asked = qEnvironmentVariable("LW_FAULT_POINTS");
    if (!asked.isEmpty()) {
        QList<long> only;
        for (const QString &n : asked.split(QLatin1Char(','), Qt::SkipEmptyParts))
            only << n.trimmed().toLong();
        return only;
    }
    if (qEnvironmentVariableIntValue("LW_FAULT_EVERY") == 1) {
        QList<long> every;
        for (long n = 1; n <= calls; ++n)
            every << n;
        return every;
    }
    return points;
}

// E.g. "write 3 of 40 (cut Prog/Data/kvcfg.sys)". A point outside the clean run's writes is named
// "not in the clean run".
QString faultPointName(const QStringList &writes, long n)
{
    return QStringLiteral("write %1 of %2 (%3)")
        .arg(n)
        .arg(writes.size())
        .arg(n >= 1 && n <= writes.size() ? writes.at(n - 1) : QStringLiteral("not in the clean run"));
}

} // namespace lwtest
