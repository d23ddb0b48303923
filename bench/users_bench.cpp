// The operation-log viewer: the newest 500 of 1,000,000 Sys_Log rows (index on OccurTime) into the
// viewer's grid through its own load (bound range, "Top n" through the dialect, the grid loader), against
// the raw sqlite3 query of the same text copying the same rows into vectors.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgSysLog.h"

#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A function-local static, so the temporary directory and the log file inside it last for the
// whole process and are removed only at exit.
QTemporaryDir &logBenchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Reports a failed statement and its error text on stderr and carries on. Setup never stops on an
// error, so that message is the only sign of one.
void logExec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
    }
}

// The grid's column keys in order, set from column 1 on; column 0 gets no key.
constexpr int kLogRows = 1000000;
const char *const kLogColumns[] = {"ID", "BillCode", "Operation", "Action", "LoginUserName", "OccurTime",
                                   "ComputerName", "ComputerIP", "ComputerUser"};

// 1,000,000 rows, one a minute back from 2026-03-31 23:59, as the account set keeps them.
QString logBenchFile()
{
    // The static path also serves as the built flag. Only the first call creates and fills the
    // file, and every later call returns at once.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = logBenchDir().filePath(QStringLiteral("log.sys"));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    logExec(db, "PRAGMA journal_mode=WAL");
    logExec(db, "CREATE TABLE Sys_Log (ID INTEGER PRIMARY KEY AUTOINCREMENT, BillCode VARCHAR(50) COLLATE NOCASE, "
                "Operation VARCHAR(100) COLLATE NOCASE, \"Action\" VARCHAR(255) COLLATE NOCASE, "
                "Resultion VARCHAR(10) DEFAULT '1' COLLATE NOCASE, LoginUserName VARCHAR(50) COLLATE NOCASE, "
                "OccurTime DATETIME, ComputerName VARCHAR(50) COLLATE NOCASE, ComputerIP VARCHAR(50) COLLATE NOCASE, "
                "ComputerUser VARCHAR(50) COLLATE NOCASE, TJYear INTEGER DEFAULT 0, TJMonth INTEGER DEFAULT 0, "
                "FlagL INTEGER DEFAULT 0, FlagO INTEGER DEFAULT 0)");
    // One transaction around all the inserts, so the million rows are committed once rather than
    // one commit per row.
    logExec(db, "BEGIN");
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO Sys_Log (BillCode, Operation, Action, LoginUserName, OccurTime, ComputerName, "
                       "ComputerIP, ComputerUser, FlagL) VALUES (?, '登录', ?, 'Admin', ?, 'pc5', '10.0.0.5', 'tester', 1)",
                       -1, &st, nullptr);
    const QDateTime last(QDate(2026, 3, 31), QTime(23, 59, 0));
    // i counts down, so row i is i minutes before the last time and the oldest row goes in first.
    // IDs therefore rise with OccurTime: i=999999 gets ID 1 and the earliest time, while i=0 gets
    // ID 1000000 and the latest.
    for (int i = kLogRows - 1; i >= 0; --i) {
        const std::string code = "ZC" + std::to_string(i);
        const std::string action = "登录系统 " + std::to_string(i);
        const QByteArray at = last.addSecs(-60LL * i).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
        sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, action.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, at.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    logExec(db, "COMMIT");
    // The index is built after the load, so the inserts never update it. The checkpoint then moves
    // the WAL contents into the main file before closing.
    logExec(db, "CREATE INDEX ix_Sys_Log_Time ON Sys_Log (OccurTime)");
    logExec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_close(db);
    return path;
}

void BM_SysLogNewest500Pair(benchmark::State &state)
{
    for (auto _ : state) {
        // Each iteration opens a fresh global connection for the viewer's load and releases it at
        // the end.
        gDbAdo = std::make_shared<Quarrydb11>();
        gDbAdo->SetDbType(0);
        gDbAdo->SetDataSource(logBenchFile());
        gDbAdo->OpenDb();
        sqlite3 *raw = nullptr;
        // The raw side uses a separate sqlite3 handle on the same file.
        sqlite3_open(QFile::encodeName(logBenchFile()).constData(), &raw);

        // The viewer with the columns of its grid type, the last 30 days, 500 rows.
        dlgSysLog viewer;
        viewer.Init(0);
        lw::ui::FlexGrid *g = viewer.grdPage;
        // One column for column 0 plus the nine keys, ten in all.
        g->setCols(1 + int(std::size(kLogColumns)));
        for (int c = 0; c < int(std::size(kLogColumns)); ++c)
            g->setColKey(c + 1, QString::fromLatin1(kLogColumns[c]));
        // The raw side binds these two times as its bounds, excluding from and including to.
        const QDateTime to(QDate(2026, 3, 31), QTime(23, 59, 59));
        const QDateTime from(QDate(2026, 3, 1), QTime(0, 0, 0));
        viewer.dtpStart->setDateTime(from);
        viewer.dtpEnd->setDateTime(to);
        viewer.cmbRsCount->setEditText(QStringLiteral("500"));

        std::vector<std::vector<QString>> copy;
        // Before each timed side, empties the grid down to its fixed rows and frees the copied
        // rows, so both sides start from an empty result.
        auto reset = [&] {
            g->setRows(g->fixedRows());
            copy.clear();
            copy.shrink_to_fit();
        };
        auto rawSide = [&] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(raw,
                               "SELECT * FROM Sys_Log WHERE OccurTime > ? AND OccurTime <= ? "
                               "ORDER BY OccurTime DESC, ID DESC LIMIT 500",
                               -1, &st, nullptr);
            const QByteArray f = from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            const QByteArray t = to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1();
            sqlite3_bind_text(st, 1, f.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, t.constData(), -1, SQLITE_TRANSIENT);
            // The column count is known once the statement is prepared. SELECT * returns all
            // fourteen table columns, more than the nine grid keys.
            const int n = sqlite3_column_count(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                std::vector<QString> row;
                row.reserve(size_t(n));
                for (int i = 0; i < n; ++i)
                    row.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i))));
                copy.push_back(std::move(row));
            }
            sqlite3_finalize(st);
        };
        auto viewerSide = [&] { viewer.LoadSysLog(); };
        // Stores the pair's result under "log", the key that main later passes to printPair.
        lwbench::pairResults()["log"] = lwbench::alternate(7, reset, rawSide, viewerSide);
        if (g->rows() - g->fixedRows() != 0 || copy.size() != 0)
            std::fprintf(stderr, "unexpected rows left after reset\n");
        // One more untimed load after the pairs, so the printed row count comes from a full viewer
        // load.
        viewer.LoadSysLog();
        std::printf("rows listed: %d\n", g->rows() - g->fixedRows());
        sqlite3_close(raw);
        // Drops the global connection before the next iteration or shutdown.
        gDbAdo.reset();
    }
}

} // namespace

BENCHMARK(BM_SysLogNewest500Pair)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the million-row file before any benchmark runs, so its insert cost stays outside
    // every timing.
    logBenchFile();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // Prints the "log" result stored by the benchmark, with the raw side against the viewer.
    lwbench::printPair("newest 500 of 1,000,000 log rows", "log", "raw", "viewer", "(goal <= 2x)");
    benchmark::Shutdown();
    return 0;
}
