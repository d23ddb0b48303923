// What the reconnecting server connection costs, on the private test server:
//  - the normal path: before a statement outside a unit of work the connection looks, without a round
//    trip, whether the server has ended it meanwhile (one poll of the socket), so that no statement is
//    sent on an ended session; statements back to back (the server answered less than 2 ms before) are
//    not looked at. The pairs run 2,000 small bound selects, and 2,000 bound updates, back to back
//    through the layer as it is (a) against the same statements with a poll of the socket before each
//    (b): b / a is what a look before every statement would cost, which the layer spares them (goal for
//    a against the layer without looks: at most 1.02x);
//  - the reconnect: the server ends the session (as a restart or a restore does), then the time of the
//    next list statement, which finds the connection gone, connects again and runs (goal: under 2 s),
//    beside the time of the same statement on a live connection.
// Needs the private test server: eval "$(scripts/pg-test-server start)", run, scripts/pg-test-server stop.
// The bench makes a database of its own there and drops it at the end.
#include "platform/db/Engine.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/db/pg/PgSupport.h"
#include "platform/db/pg/PostgresEngine.h"

#include "BenchPair.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>
#include <map>
#include <string>
#include <thread>

#include <libpq-fe.h>
#include <poll.h>

namespace {

constexpr int kStatements = 2000;
constexpr int kRounds = 7;
constexpr int kReconnects = 15;

struct Server {
    lwpg::PgConnectParams login;
    QString dbName;
    bool ok = false;

    Server()
    {
        login.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        login.port = qEnvironmentVariable("PGPORT");
        login.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        login.password = qEnvironmentVariable("LW_PGPASSWORD");
        if (login.port.isEmpty()) {
            std::fprintf(stderr, "reconnect_bench: no server; first run  eval \"$(scripts/pg-test-server start)\"\n");
            return;
        }
        dbName = QStringLiteral("lwbench_reconnect_%1").arg(QCoreApplication::applicationPid());
        QString error;
        if (!lwpg::PgAdmin(login).createEmpty(dbName, &error)) {
            std::fprintf(stderr, "reconnect_bench: %s\n", qPrintable(error));
            return;
        }
        lwpg::PgConnectParams p = login;
        p.dbName = dbName;
        lwpg::PgConnection conn;
        if (!conn.open(p) || !lwpg::installSupport(conn, &error)) {
            std::fprintf(stderr, "reconnect_bench: %s\n", qPrintable(error.isEmpty() ? conn.lastError() : error));
            return;
        }
        auto db = open();
        if (!db->ExecSql(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Name VARCHAR(20))"))
            || conn.exec(QStringLiteral("INSERT INTO t (id, name) SELECT i, 'n' || i FROM generate_series(1, 100) AS s(i)")).isNull()) {
            std::fprintf(stderr, "reconnect_bench: %s\n", qPrintable(db->GetLastError() + conn.lastError()));
            return;
        }
        ok = true;
    }
    std::unique_ptr<Quarrydb11> open() const
    {
        auto db = std::make_unique<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(login.host + QLatin1Char(':') + login.port);
        db->SetDbName(dbName);
        db->SetUserID(login.user);
        db->SetPassword(login.password);
        db->OpenDb();
        return db;
    }
    void drop()
    {
        if (!dbName.isEmpty())
            lwpg::PgAdmin(login).dropDatabase(dbName);
        dbName.clear();
    }
};

Server &server()
{
    static Server s;
    return s;
}

std::map<std::string, double> &figures()
{
    static std::map<std::string, double> f;
    return f;
}

int socketOf(Quarrydb11 &db)
{
    auto *pg = dynamic_cast<lwdb::PostgresEngine *>(db.engine());
    return pg ? PQsocket(pg->connection().handle()) : -1;
}

void statements(Quarrydb11 &db, bool extraLook)
{
    const int fd = socketOf(db);
    for (int i = 0; i < kStatements; ++i) {
        if (extraLook) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 0);
        }
        auto rs = db.OpenRsParams(QStringLiteral("Select Name From T Where ID=?"), {i % 100 + 1});
        if (!rs || rs->IsEOF())
            std::abort();
    }
}

// The same for writes outside a unit of work.
void writes(Quarrydb11 &db, bool extraLook)
{
    const int fd = socketOf(db);
    for (int i = 0; i < kStatements; ++i) {
        if (extraLook) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 0);
        }
        if (!db.ExecParams(QStringLiteral("Update T Set Name=? Where ID=?"), {QStringLiteral("w"), i % 100 + 1}))
            std::abort();
    }
}

void BM_WriteOverheadPair(benchmark::State &state)
{
    auto db = server().open();
    for (auto _ : state) {
        lwbench::pairResults()["write look"] =
            lwbench::alternate(kRounds, [] {}, [&] { writes(*db, false); }, [&] { writes(*db, true); });
    }
}

void BM_StatementOverheadPair(benchmark::State &state)
{
    auto db = server().open();
    for (auto _ : state) {
        lwbench::pairResults()["look"] =
            lwbench::alternate(kRounds, [] {}, [&] { statements(*db, false); }, [&] { statements(*db, true); });
    }
}

int backendPid(Quarrydb11 &db)
{
    auto rs = db.OpenRs(QStringLiteral("Select pg_backend_pid()"));
    return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : 0;
}

void BM_Reconnect(benchmark::State &state)
{
    auto db = server().open();
    lwpg::PgConnectParams p = server().login;
    p.dbName = QStringLiteral("postgres");
    lwpg::PgConnection admin;
    if (!admin.open(p))
        std::abort();
    std::vector<double> reconnect, atOnce, live;
    for (auto _ : state) {
        for (int i = 0; i < 2 * kReconnects; ++i) {
            // Odd rounds: the next command follows at once, before the look interval has passed; the
            // statement meets the broken connection and runs again on a new one.
            const bool quick = i % 2 == 1;
            live.push_back(lwbench::timedMs([&] { statements(*db, false); }) / kStatements);
            const int pid = backendPid(*db);
            admin.execParams(QStringLiteral("SELECT pg_terminate_backend($1)"), {pid});
            // Until the server has ended it.
            for (int w = 0; w < 200 && admin.scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = $1"), {pid}).toInt() > 0; ++w)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // A user's next command comes later than the connection's look interval (100 ms).
            if (!quick)
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            (quick ? atOnce : reconnect).push_back(lwbench::timedMs([&] {
                auto rs = db->OpenRsParams(QStringLiteral("Select ID, Name From T Where ID<=?"), {50});
                if (!rs)
                    std::abort();
            }));
        }
    }
    figures()["reconnect ms"] = lwbench::PairResult::median(reconnect);
    figures()["reconnect max ms"] = *std::max_element(reconnect.begin(), reconnect.end());
    figures()["live statement ms"] = lwbench::PairResult::median(live);
    figures()["reconnect at once ms"] = lwbench::PairResult::median(atOnce);
}

} // namespace

BENCHMARK(BM_StatementOverheadPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteOverheadPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Reconnect)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!server().ok) {
        server().drop();
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    lwbench::printPair("2,000 bound selects", "look", "layer", "+1 poll", "goal <= 1.02x");
    lwbench::printPair("2,000 bound updates outside a unit of work", "write look", "layer", "+1 poll", "goal <= 1.02x");
    std::printf("reconnect after the server ended the session: median %.1f ms, slowest %.1f ms (goal < 2000 ms);"
                " a statement on a live connection %.3f ms\n",
                figures()["reconnect ms"], figures()["reconnect max ms"], figures()["live statement ms"]);
    std::printf("the next statement at once (before the look interval): median %.1f ms\n", figures()["reconnect at once ms"]);
    benchmark::Shutdown();
    server().drop();
    return 0;
}
