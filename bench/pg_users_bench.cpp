// The server under several users, against bare libpq on the same work:
//  - a 1,000-insert batch in one transaction through ExecParams, against the same prepared insert through
//    bare libpq: transaction ids used (goal: at most 2) and time (goal: at most 1.5x);
//  - four connections inserting 1,000 rows each into one table at once, against one connection inserting
//    4,000 (goal: at most 1.5x; users must not queue behind each other's commits);
//  - the peak memory of reading a 100,000 x 12 select into a record set, against the record set itself
//    and bare libpq's whole result (each measured in a fresh process of its own).
// The pairs run alternately (each side first in every other round) after a warm-up round, every round
// from an emptied table, and report medians. Needs the private test server:
// eval "$(scripts/pg-test-server start)", run, scripts/pg-test-server stop. The bench makes a database of
// its own there and drops it at the end. The figures are printed last.
#include "platform/db/Quarrydb11.h"
#include "PgBenchServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRows = lwbench::kBigRows;

lwbench::PgBenchServer &server()
{
    static lwbench::PgBenchServer s("pg_users_bench", QStringLiteral("lwbench_users"),
                                    {QStringLiteral("CREATE TABLE Batch (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50),"
                                                    " Qty INTEGER, Price MONEY, BuyDate DATETIME)")},
                                    {QStringLiteral("ANALYZE")});
    return s;
}

// The parts one after the other (gcc 12 warns falsely on "literal" + std::string).
std::string joined(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string &p : parts)
        out += p;
    return out;
}

// --- the server under several users: fair pairs ------------------------------------------------

constexpr int kBatchRows = 1000;
constexpr int kUsers = 4;
constexpr int kPairRounds = 7;

// The batch insert as both sides send it (the server gives the ids: the column default).
const char *const kBatchInsert = "INSERT INTO batch (code, name, qty, price, buydate) VALUES ($1, $2, $3, $4, $5)";

double secondsOf(const std::function<void()> &work)
{
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Runs two sides of a pair alternately (A first in even rounds, B first in odd ones) after one warm-up
// round of each, with `reset` before every run; returns the medians.
std::pair<double, double> alternate(const std::function<void()> &reset, const std::function<void()> &a,
                                    const std::function<void()> &b)
{
    reset();
    a();
    reset();
    b();
    std::vector<double> ta, tb;
    for (int round = 0; round < kPairRounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const bool runA = (round % 2 == 0) == (k == 0);
            reset();
            (runA ? ta : tb).push_back(secondsOf(runA ? a : b));
        }
    }
    return {medianOf(ta), medianOf(tb)};
}

std::vector<std::string> batchValues(int i, const char *prefix)
{
    return {joined({prefix, std::to_string(i)}), joined({"物品 ", std::to_string(i)}), std::to_string(i % 100),
            std::to_string(i * 1.25), joined({"2024-", std::to_string(i % 12 + 1), "-", std::to_string(i % 28 + 1)})};
}

void rawBatch(PGconn *conn, int rows, const char *prefix)
{
    PQclear(PQexec(conn, "BEGIN"));
    for (int i = 0; i < rows; ++i) {
        const std::vector<std::string> v = batchValues(i, prefix);
        const char *values[5] = {v[0].c_str(), v[1].c_str(), v[2].c_str(), v[3].c_str(), v[4].c_str()};
        PQclear(PQexecPrepared(conn, "batch_ins", 5, values, nullptr, nullptr, 0));
    }
    PQclear(PQexec(conn, "COMMIT"));
}

bool layerBatch(Quarrydb11 &db, int rows, const char *prefix)
{
    DbTransaction tx(db);
    bool ok = tx.ok();
    for (int i = 0; i < rows && ok; ++i) {
        const std::vector<std::string> v = batchValues(i, prefix);
        ok = db.ExecParams(QStringLiteral("Insert Into Batch (Code, Name, Qty, Price, BuyDate) Values (?, ?, ?, ?, ?)"),
                           {QString::fromStdString(v[0]), QString::fromStdString(v[1]), i % 100, i * 1.25,
                            QString::fromStdString(v[4])});
    }
    return ok && tx.commit();
}

std::map<std::string, double> &pairFigures()
{
    static std::map<std::string, double> figures;
    return figures;
}

void BM_PgBatchInsertPair(benchmark::State &state)
{
    auto db = server().open();
    PGconn *raw = server().raw();
    PQclear(PQprepare(raw, "batch_ins", kBatchInsert, 5, nullptr));
    PGconn *admin = server().raw();
    const auto reset = [&] { PQclear(PQexec(admin, "TRUNCATE batch")); };
    std::pair<double, double> t;
    for (auto _ : state)
        t = alternate(reset, [&] { rawBatch(raw, kBatchRows, "r"); }, [&] { layerBatch(*db, kBatchRows, "q"); });
    // The transaction ids the layer's batch used: each row version carries the id of its writer.
    reset();
    layerBatch(*db, kBatchRows, "q");
    PGresult *r = PQexec(admin, "SELECT count(DISTINCT xmin::text) FROM batch");
    const double xids = PQntuples(r) == 1 ? std::atof(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    pairFigures()["batch raw ms"] = t.first * 1e3;
    pairFigures()["batch layer ms"] = t.second * 1e3;
    pairFigures()["batch xids"] = xids;
    state.counters["raw_ms"] = t.first * 1e3;
    state.counters["layer_ms"] = t.second * 1e3;
    state.counters["xids"] = xids;
    PQfinish(admin);
    PQfinish(raw);
}

void BM_PgFourUsersPair(benchmark::State &state)
{
    std::vector<std::unique_ptr<Quarrydb11>> users;
    for (int u = 0; u < kUsers; ++u)
        users.push_back(server().open());
    PGconn *admin = server().raw();
    const auto reset = [&] { PQclear(PQexec(admin, "TRUNCATE batch")); };
    std::atomic<int> failures{0};
    const auto four = [&] {
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int u = 0; u < kUsers; ++u) {
            threads.emplace_back([&, u] {
                ++ready;
                while (ready.load() < kUsers)
                    std::this_thread::yield();
                const std::string prefix = joined({"u", std::to_string(u), "-"});
                if (!layerBatch(*users[std::size_t(u)], kBatchRows, prefix.c_str()))
                    ++failures;
            });
        }
        for (auto &th : threads)
            th.join();
    };
    const auto one = [&] {
        if (!layerBatch(*users[0], kUsers * kBatchRows, "s"))
            ++failures;
    };
    std::pair<double, double> t;
    for (auto _ : state)
        t = alternate(reset, one, four);
    pairFigures()["one user 4000 ms"] = t.first * 1e3;
    pairFigures()["four users 1000 each ms"] = t.second * 1e3;
    state.counters["one_ms"] = t.first * 1e3;
    state.counters["four_ms"] = t.second * 1e3;
    state.counters["failures"] = failures.load();
    PQfinish(admin);
}

// --- peak memory of the large select, each way in a child process of its own ----------------------

long procStatusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(key);
    while (std::getline(f, line))
        if (line.compare(0, n, key) == 0)
            return std::atol(line.c_str() + n + 1);
    return -1;
}

// The peak of one way of reading the large select is measured in a fresh process of its own (this
// program started again with --lw-peak=<way>:<database>), so that no memory freed by earlier work is
// reused unseen: the resident memory the reading added at its peak, and what it holds at the end, in MiB.
std::pair<double, double> peakInFreshProcess(const char *way)
{
    const QString cmd = QStringLiteral("'%1' --lw-peak=%2:%3")
                            .arg(QCoreApplication::applicationFilePath(), QLatin1String(way), server().dbName);
    FILE *p = popen(cmd.toLocal8Bit().constData(), "r");
    double peak = -1, held = -1;
    if (p) {
        if (std::fscanf(p, "%lf %lf", &peak, &held) != 2)
            peak = held = -1;
        pclose(p);
    }
    return {peak, held};
}

// In the fresh process: reads the select one way and prints "peak held" (MiB).
int measurePeak(const QString &way, const QString &dbName)
{
    lwpg::PgConnectParams login;
    login.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
    login.port = qEnvironmentVariable("PGPORT");
    login.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
    login.password = qEnvironmentVariable("LW_PGPASSWORD");
    Quarrydb11 db;
    db.SetDbType(1);
    db.SetDataSource(login.host + QLatin1Char(':') + login.port);
    db.SetDbName(dbName);
    db.SetUserID(login.user);
    db.SetPassword(login.password);
    if (!db.OpenDb())
        return 1;
    const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                .arg(login.host, login.port, dbName, login.user, login.password)
                                .toUtf8();
    PGconn *conn = PQconnectdb(info.constData());
    { std::ofstream("/proc/self/clear_refs") << "5"; }  // the peak counts from here
    const long base = procStatusKb("VmRSS:");
    std::shared_ptr<Recordset> rs;
    PGresult *r = nullptr;
    if (way == QLatin1String("layer"))
        rs = db.OpenRs(QStringLiteral("Select * From Big"), 2, 3, 3, 300);
    else
        r = PQexec(conn, "SELECT * FROM big");
    const long peak = procStatusKb("VmHWM:");
    const long held = procStatusKb("VmRSS:");
    std::printf("%.2f %.2f\n", (peak - base) / 1024.0, (held - base) / 1024.0);
    PQclear(r);
    PQfinish(conn);
    return (rs || r) ? 0 : 1;
}

void BM_PgSelectPeakMemory(benchmark::State &state)
{
    std::pair<double, double> layer, raw;
    for (auto _ : state) {
        layer = peakInFreshProcess("layer");
        raw = peakInFreshProcess("raw");
    }
    pairFigures()["select peak MiB"] = layer.first;
    pairFigures()["select record set MiB"] = layer.second;
    pairFigures()["select libpq result MiB"] = raw.second;
    state.counters["peak_MiB"] = layer.first;
    state.counters["recordset_MiB"] = layer.second;
    state.counters["libpq_result_MiB"] = raw.second;
}

} // namespace

BENCHMARK(BM_PgBatchInsertPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgFourUsersPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgSelectPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--lw-peak=")))
            return measurePeak(arg.mid(10).section(QLatin1Char(':'), 0, 0), arg.mid(10).section(QLatin1Char(':'), 1));
    }
    benchmark::Initialize(&argc, argv);
    if (!server().ok) {
        server().drop();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::map<std::string, double> &f = pairFigures();
    if (f["batch raw ms"] > 0)
        std::printf("\n1,000-insert batch: %.0f transaction id(s) (goal <= 2); layer %.1f ms / raw libpq %.1f ms = %.2fx"
                    " (goal <= 1.5x; medians of %d alternating rounds)\n",
                    f["batch xids"], f["batch layer ms"], f["batch raw ms"], f["batch layer ms"] / f["batch raw ms"],
                    kPairRounds);
    if (f["one user 4000 ms"] > 0)
        std::printf("four users x 1,000 rows at once %.1f ms / one user x 4,000 rows %.1f ms = %.2fx (goal <= 1.5x)\n",
                    f["four users 1000 each ms"], f["one user 4000 ms"],
                    f["four users 1000 each ms"] / f["one user 4000 ms"]);
    if (f["select record set MiB"] > 0)
        std::printf("100,000 x 12 select: peak %.1f MiB while read, record set %.1f MiB (peak / record set %.2fx);"
                    " bare libpq's whole result %.1f MiB\n",
                    f["select peak MiB"], f["select record set MiB"], f["select peak MiB"] / f["select record set MiB"],
                    f["select libpq result MiB"]);
    benchmark::Shutdown();
    server().drop();
    return 0;
}
