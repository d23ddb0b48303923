// Single-user backup of a 200 MB account set through SQLite's online backup (from the open connection,
// into a temporary file that is flushed and renamed) against `cp` of the same closed file followed by the
// same flush to disk, so that both sides leave a durable copy. Goal: at most 1.5x.
#include "BenchPair.h"

#include "platform/db/Quarrydb11.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr qint64 kBackupBenchBytes = 200LL * 1024 * 1024;

struct BackupBenchFiles {
    QTemporaryDir dir;
    QString source;
    BackupBenchFiles()
    {
        source = dir.filePath(QStringLiteral("LedgerwynData.sys"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(source).constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE Equip (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, Note TEXT);",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Equip (Code, Name, Note) VALUES (?, ?, ?)", -1, &st, nullptr);
        const QByteArray note(900, 'n');
        for (qint64 i = 0; i * 1024 < kBackupBenchBytes; ++i) {
            const QByteArray code = QByteArray::number(i);
            sqlite3_bind_text(st, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, "资产名称", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, note.constData(), int(note.size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT; PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

BackupBenchFiles &backupBenchFiles()
{
    static BackupBenchFiles f;
    return f;
}

void backupBenchSync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void BM_BackupAgainstCp(benchmark::State &state)
{
    BackupBenchFiles &f = backupBenchFiles();
    const QString cpTarget = f.dir.filePath(QStringLiteral("cp.bak"));
    const QString apiTarget = f.dir.filePath(QStringLiteral("api.bak"));
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(f.source);
    db.OpenDb();
    bool ok = true;
    for (auto _ : state) {
        auto reset = [&] {
            QFile::remove(cpTarget);
            QFile::remove(apiTarget);
        };
        auto cp = [&] {
            // The closed file: the program's connection is not in the way of a plain copy.
            QProcess::execute(QStringLiteral("cp"), {f.source, cpTarget});
            backupBenchSync(cpTarget);
        };
        auto api = [&] {
            Quarrydb11Tool tool;
            ok = tool.BackupDb(db, apiTarget) && ok;
        };
        lwbench::pairResults()["backup"] = lwbench::alternate(5, reset, cp, api);
    }
    if (!ok)
        state.SkipWithError("the backup failed");
}

BENCHMARK(BM_BackupAgainstCp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    backupBenchFiles();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    lwbench::printPair("backup of a 200 MB set", "backup", "cp+fsync", "online backup", "(goal <= 1.5x)");
    benchmark::Shutdown();
    return 0;
}
