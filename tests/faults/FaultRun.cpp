#include "FaultRun.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <csignal>

namespace lwtest {

namespace {

const char *const kFaultDataFiles[] = {"kvcfg.sys", "kvdftcfg.sys", "kvtmp.sys", "bmLan.sys", "dbmng.sys", "kvdftmtl.sys", "bmMtl.mtl"};

QStringList faultFilesBelow(const QString &root, const QStringList &patterns)
{
    QStringList files;
    QDirIterator it(root, patterns, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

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
    if (rc != SQLITE_DONE)
        rows << QStringLiteral("<error %1>").arg(QString::fromUtf8(sqlite3_errmsg(db)));
    sqlite3_finalize(st);
    return rows;
}

} // namespace

FaultInstall::FaultInstall(FaultFixture fixture)
{
    QDir().mkpath(prog() + QStringLiteral("/Log"));
    QDir().mkpath(home());
    QFile::copy(QStringLiteral(LW_BINARY_DIR "/kvsys.ini"), prog() + QStringLiteral("/kvsys.ini"));
    for (const char *f : kFaultDataFiles)
        m_dir.copyFromBuildData(QString::fromLatin1(f), QStringLiteral("Prog/Data/") + QString::fromLatin1(f));
    if (fixture != FaultFixture::Template)
        m_dir.copyFromBuildData(QStringLiteral("kvdemo.sys"), QStringLiteral("Prog/Data/kvdemo.sys"));
    for (const QString &f : faultFilesBelow(root(), {QStringLiteral("*")}))
        QFile::setPermissions(f, QFile::permissions(f) | QFileDevice::WriteOwner);
    if (fixture == FaultFixture::Merge) {
        // The configuration as an older installation leaves it: the default definitions not merged yet.
        sqlite3 *db = nullptr;
        const QByteArray cfg = QFile::encodeName(prog() + QStringLiteral("/Data/kvcfg.sys"));
        if (sqlite3_open_v2(cfg.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            sqlite3_exec(db, "UPDATE SysInfo SET ValueF=0", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
}

ChildRun FaultInstall::run(Fault fault, long at) const
{
    return runChild({}, fault == Fault::Kill ? QStringLiteral("kill") : fault == Fault::DiskFull ? QStringLiteral("full") : QString(),
                    fault == Fault::None ? 0 : at, 0);
}

ChildRun FaultInstall::runScenario(const QString &scenario, long killAt, bool fixtureOnly, Fault fault) const
{
    QStringList args{scenario};
    if (fixtureOnly)
        args << QStringLiteral("fixture");
    return runChild(args, QString(), 0, killAt, fault == Fault::DiskFull ? QStringLiteral("full") : QStringLiteral("kill"));
}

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

ChildRun FaultInstall::runChild(const QStringList &extraArgs, const QString &mode, long at, long scenarioAt,
                                const QString &scenarioMode) const
{
    ChildRun r;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString countFile = m_dir.path() + QStringLiteral(".count");
    QFile::remove(countFile);
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(LW_FAULT_SHIM));
    env.insert(QStringLiteral("LW_FAULT_DIR"), root());
    env.insert(QStringLiteral("LW_FAULT_COUNT"), countFile);
    env.insert(QStringLiteral("LW_FAULT_MODE"), mode);
    env.insert(QStringLiteral("LW_FAULT_AT"), QString::number(at));
    env.insert(QStringLiteral("LW_FAULT_SCENARIO_AT"), QString::number(scenarioAt));
    env.insert(QStringLiteral("LW_FAULT_SCENARIO_MODE"), scenarioMode);
    for (auto it = m_shimVariables.cbegin(); it != m_shimVariables.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(LW_FAULT_CHILD), QStringList{prog(), home()} + extraArgs);
    if (!p.waitForStarted(30000)) {
        r.output = QStringLiteral("<did not start: %1>").arg(p.errorString());
        return r;
    }
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        r.output = QStringLiteral("<timed out: %1>").arg(p.errorString()) + QString::fromUtf8(p.readAll());
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = r.killed ? -1 : p.exitCode();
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
    QFile count(countFile);
    if (count.open(QIODevice::ReadOnly))
        r.watchedCalls = count.readAll().trimmed().toLong();
    QFile::remove(countFile);
    return r;
}

QMap<QString, QString> FaultInstall::snapshot() const
{
    QMap<QString, QString> snap;
    const QString base = root();
    auto relative = [&](const QString &path) { return QDir(base).relativeFilePath(path); };
    for (const QString &file : faultFilesBelow(base, {QStringLiteral("*.sys")})) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            snap.insert(relative(file), QStringLiteral("<cannot open>"));
            sqlite3_close(db);
            continue;
        }
        const QStringList tables =
            faultQuery(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
        snap.insert(relative(file), tables.join(QLatin1Char(',')));
        for (const QString &t : tables) {
            if (t.startsWith(QLatin1Char('<')))
                continue;
            // When a set was listed is the time of the start that listed it, not part of what it holds.
            const QString select = t.compare(QLatin1String("DBList"), Qt::CaseInsensitive) == 0
                ? QStringLiteral("SELECT DBName, ChineseName, DBSource, IsDft FROM \"%1\" ORDER BY 1")
                : QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1");
            QString rows = faultQuery(db, select.arg(t)).join(QLatin1Char('\n'));
            rows.replace(base, QStringLiteral("<root>"));
            snap.insert(relative(file) + QLatin1Char('|') + t, rows);
        }
        sqlite3_close(db);
    }
    for (const QString &file : faultFilesBelow(base, {QStringLiteral("*.ini"), QStringLiteral("*.json")})) {
        QFile f(file);
        QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<cannot read>");
        text.replace(base, QStringLiteral("<root>"));
        snap.insert(relative(file), text);
    }
    return snap;
}

QStringList FaultInstall::integrityProblems() const
{
    QStringList problems;
    for (const QString &file : faultFilesBelow(root(), {QStringLiteral("*.sys")})) {
        sqlite3 *db = nullptr;
        QStringList verdict;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            verdict = faultQuery(db, QStringLiteral("PRAGMA integrity_check"));
        else
            verdict << QStringLiteral("cannot open");
        sqlite3_close(db);
        if (verdict != QStringList{QStringLiteral("ok")})
            problems << QDir(root()).relativeFilePath(file) + QStringLiteral(": ") + verdict.join(QLatin1Char(' '));
    }
    return problems;
}

QStringList FaultInstall::leftovers() const
{
    return faultFilesBelow(root(), {QStringLiteral("*.building*")});
}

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

} // namespace lwtest
