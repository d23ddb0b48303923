// The automatic scrapping over 20,000 asset cards (half of them past their life) against one hand-written
// UPDATE with the same condition in bare sqlite3 (goal <= 1.5x): every card put back in use and the journal
// checkpointed before every run, five alternated rounds after a warm-up of each.
#include "BenchDb.h"
#include "BenchPair.h"

#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "workflow/mdlSystemJobs.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kCards = 20000;

struct JobsBenchData {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<Quarrydb11> db;
};

JobsBenchData &jobsBenchData()
{
    static JobsBenchData d = [] {
        JobsBenchData x;
        x.path = lwbench::copyShipped(x.dir.path(), "kvtmp.sys", QStringLiteral("jobs.sys"));
        x.db = lwbench::openSqliteLayer(x.path);
        DbTransaction tx(*x.db);
        for (int i = 1; i <= kCards; ++i) {
            // Every second card ended its life before 2024; every tenth has no state and is never scrapped.
            const bool due = i % 2 == 0;
            x.db->ExecParams(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BeginDate, UseYears, UseState) Values (?, ?, ?, ?, ?, ?)"),
                             {i, QStringLiteral("ZC%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("设备 %1").arg(i),
                              QDate(due ? 2010 : 2020, 1 + i % 12, 1 + i % 28), due ? 5.5 : 30.0,
                              i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("在用"))});
        }
        tx.commit();
        return x;
    }();
    return d;
}

void BM_Scrapping_vs_update(benchmark::State &state)
{
    JobsBenchData &d = jobsBenchData();
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(d.path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    const QDate today(2024, 1, 1);
    const auto reset = [raw] {
        sqlite3_exec(raw, "UPDATE EquipMent SET UseState='在用' WHERE UseState='已报废'; PRAGMA wal_checkpoint(TRUNCATE)",
                     nullptr, nullptr, nullptr);
    };
    int rawChanged = 0, jobChanged = 0;
    // The same condition written by hand for the engine: the end of life against today at midnight.
    const auto rawRun = [&] {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "UPDATE EquipMent SET UseState=?1 WHERE UseState<>?1 "
                           "AND julianday(BeginDate)+UseYears*365 < julianday(?2)",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, "已报废", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "2024-01-01", -1, SQLITE_STATIC);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_step(st);
        rawChanged = sqlite3_changes(raw);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(st);
    };
    const auto run = [&] { jobChanged = mdlSystem::EquipAutoBFRun(*d.db, today).count; };
    reset();
    rawRun();
    reset();
    run();
    std::printf("cards scrapped: raw %d, job %d\n", rawChanged, jobChanged);
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, rawRun, run);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["scrap"] = r;
    }
    sqlite3_close(raw);
}

BENCHMARK(BM_Scrapping_vs_update)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lwbench::printPair("automatic scrapping, 20,000 cards", "scrap", "update", "job", "goal <= 1.5x");
    jobsBenchData().db->CloseDb();
    return 0;
}
