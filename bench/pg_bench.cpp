// Speed of the data layer on a PostgreSQL server against bare libpq on the same work, each pair run
// alternately from the same state with a warm-up, as medians (see BenchPair.h):
//  - a 100,000-row, 12-column select read into a record set and walked field by field, against
//    PQexec and a loop that reads every value (numbers converted, texts touched) (goal: at most 2x);
//  - 10,000 rows appended through AddNew/Update in one transaction, against a prepared insert run
//    once per row in one transaction that also leaves the id to the table and reads it back (for
//    information);
//  - 10,000 existing rows changed through a record set (each Update checks that nobody changed the row
//    meanwhile), against the same changes by key with a prepared UPDATE in one transaction (goal: at
//    most 2x);
//  - the monthly depreciation run over 20,000 asset cards of all four methods in an account database made
//    from the template's server script, against one select of the cards, the same calculator per card and
//    one prepared UPDATE per row in one transaction (for information beside the file's figure).
// Needs the private test server: eval "$(scripts/pg-test-server start)", run, scripts/pg-test-server stop.
// The bench makes a database of its own there and drops it at the end. The ratios are printed last.
#include "BuildPaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"
#include "platform/db/pg/PgTemplate.h"
#include "core/SystemConv.h"
#include "core/mdlSession.h"
#include "reports/mdlRptDepreciation.h"

#include "BenchDb.h"
#include "BenchPair.h"
#include "DeprBench.h"
#include "PgBenchServer.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kRows = lwbench::kBigRows;
constexpr int kAppendRows = 10000;
constexpr int kUpdateRows = 10000;
constexpr int kRounds = 5;
// The depreciation pair on the server: fewer cards than the file benchmark, for information.
constexpr int kDeprPgCards = 20000;

lwbench::PgBenchServer &server()
{
    static lwbench::PgBenchServer s("pg_bench", QStringLiteral("lwbench"),
                                    {QStringLiteral("CREATE TABLE Append (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50),"
                                                    " Qty INTEGER, Rate REAL, Price MONEY, BuyDate DATETIME, Flag YESNO, Note TEXT,"
                                                    " Status INTEGER, Unit VARCHAR(10), Amount REAL)"),
                                     QStringLiteral("CREATE TABLE Upd (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Qty INTEGER, Price MONEY)")},
                                    {QStringLiteral("INSERT INTO upd (id, code, qty, price) SELECT id, code, qty, price FROM big WHERE id <= %1")
                                         .arg(kUpdateRows),
                                     QStringLiteral("VACUUM ANALYZE")});
    return s;
}

void rawSelectWalk(PGconn *conn)
{
    PGresult *r = PQexec(conn, "SELECT * FROM big");
    const int rows = PQntuples(r);
    const int cols = PQnfields(r);
    std::vector<Oid> types(static_cast<std::size_t>(cols));
    for (int c = 0; c < cols; ++c)
        types[std::size_t(c)] = PQftype(r, c);
    qint64 check = 0;
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < cols; ++c) {
            if (PQgetisnull(r, row, c))
                continue;
            const char *v = PQgetvalue(r, row, c);
            switch (types[std::size_t(c)]) {
            case 20: case 21: case 23: check += std::strtoll(v, nullptr, 10); break;
            case 700: case 701: case 1700: check += qint64(std::strtod(v, nullptr)); break;
            default: check += PQgetlength(r, row, c) + *v; break;
            }
        }
    }
    PQclear(r);
    benchmark::DoNotOptimize(check);
}

template <bool ByName>
void recordsetWalk(Quarrydb11 &db)
{
    static const QStringList names = {QStringLiteral("ID"),      QStringLiteral("Code"), QStringLiteral("Name"),
                                      QStringLiteral("Qty"),     QStringLiteral("Rate"), QStringLiteral("Price"),
                                      QStringLiteral("BuyDate"), QStringLiteral("Flag"), QStringLiteral("Note"),
                                      QStringLiteral("Status"),  QStringLiteral("Unit"), QStringLiteral("Amount")};
    auto rs = db.OpenRs(QStringLiteral("Select * From Big"), 2, 3, 3, 300);
    qint64 check = rs->RecordCount();
    const int n = rs->FieldCount();
    while (!rs->IsEOF()) {
        for (int c = 0; c < n; ++c) {
            const QVariant v = ByName ? rs->Fields(names[c]).Value() : rs->Fields(c).Value();
            check += v.typeId();
        }
        rs->MoveNext();
    }
    benchmark::DoNotOptimize(check);
}

template <bool ByName>
void BM_PgSelectWalk(benchmark::State &state)
{
    PGconn *conn = server().raw();
    auto db = server().open();
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, [] {}, [&] { rawSelectWalk(conn); }, [&] { recordsetWalk<ByName>(*db); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()[ByName ? "select_by_name" : "select_by_index"] = r;
    }
    PQfinish(conn);
}

// The same work as AddNew/Update: the row without its id, which the table's default gives, read back.
void rawInserts(PGconn *conn)
{
    PQclear(PQexec(conn, "BEGIN"));
    char code[16], name[64], qty[16], rate[32], price[32], date[16], amount[32];
    for (int i = 0; i < kAppendRows; ++i) {
        std::snprintf(code, sizeof code, "C%06d", i);
        std::snprintf(name, sizeof name, "物品名称 %d 号", i);
        std::snprintf(qty, sizeof qty, "%d", i % 1000);
        std::snprintf(rate, sizeof rate, "%.17g", i * 0.01);
        std::snprintf(price, sizeof price, "%.17g", i * 1.25);
        std::snprintf(date, sizeof date, "2024-%02d-%02d", i % 12 + 1, i % 28 + 1);
        std::snprintf(amount, sizeof amount, "%.17g", i * 2.5);
        const char *values[11] = {code, name, qty, rate, price, date, i % 2 ? "-1" : "0",
                                  i % 3 ? "备注文字" : nullptr, "1", "个", amount};
        PGresult *r = PQexecPrepared(conn, "ins", 11, values, nullptr, nullptr, 0);
        benchmark::DoNotOptimize(PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : nullptr);
        PQclear(r);
    }
    PQclear(PQexec(conn, "COMMIT"));
}

void BM_PgAppend(benchmark::State &state)
{
    PGconn *conn = server().raw();
    PQclear(PQprepare(conn, "ins",
                      "INSERT INTO append (code, name, qty, rate, price, buydate, flag, note, status, unit, amount)"
                      " VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11) RETURNING id",
                      11, nullptr));
    auto db = server().open();
    // Both sides start from an empty table whose dead rows are gone.
    auto reset = [&] {
        PQclear(PQexec(conn, "TRUNCATE append"));
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, reset, [&] { rawInserts(conn); }, [&] { lwbench::addNewUpdates(*db, QStringLiteral("Append"), kAppendRows); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["append"] = r;
    }
    PQfinish(conn);
}

void BM_PgUpdateExisting(benchmark::State &state)
{
    PGconn *conn = server().raw();
    PQclear(PQprepare(conn, "upd", "UPDATE upd SET qty = $1, price = $2 WHERE id = $3", 3, nullptr));
    auto db = server().open();
    int round = 0;
    std::shared_ptr<Recordset> rs;
    // Both sides start with the same record set open (read before the run; only the layer's side uses
    // it) and the table vacuumed, so that neither meets the other's dead rows.
    auto reset = [&] {
        rs.reset();
        PQclear(PQexec(conn, "VACUUM upd"));
        rs = db->OpenRs(QStringLiteral("Select ID, Code, Qty, Price From Upd Order By ID"), 2, 3, 3, 300);
        ++round;
    };
    auto rawSide = [&] {
        PQclear(PQexec(conn, "BEGIN"));
        char qty[16], price[32], id[16];
        for (int i = 0; i < kUpdateRows; ++i) {
            std::snprintf(qty, sizeof qty, "%d", (i + round) % 1000);
            std::snprintf(price, sizeof price, "%.17g", i * 1.25 + round * 0.5);
            std::snprintf(id, sizeof id, "%d", i + 1);
            const char *values[3] = {qty, price, id};
            PQclear(PQexecPrepared(conn, "upd", 3, values, nullptr, nullptr, 0));
        }
        PQclear(PQexec(conn, "COMMIT"));
    };
    auto layerSide = [&] {
        DbTransaction tx(*db);
        Field qty = rs->Fields(QStringLiteral("Qty")), price = rs->Fields(QStringLiteral("Price"));
        for (int i = 0; i < kUpdateRows; ++i) {
            qty = (i + round) % 1000;
            price = i * 1.25 + round * 0.5;
            rs->Update();
            rs->MoveNext();
        }
        tx.commit();
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(kRounds, reset, rawSide, layerSide);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["update"] = r;
    }
    rs.reset();
    PQfinish(conn);
}

// An account database of the template for the depreciation pair, with cards shaped as in the file
// benchmark; made on first use, dropped at the end.
struct DeprPgDatabase {
    QString name;
    bool ok = false;
    std::shared_ptr<Quarrydb11> db;
    DeprPgDatabase()
    {
        name = QStringLiteral("lwdepr_%1").arg(QCoreApplication::applicationPid());
        QTemporaryDir dir;
        const QString twin = dir.filePath(QStringLiteral("kvtmp.sys"));
        QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), twin);
        QString error;
        if (!lwpg::createDatabaseFromScript(server().login, name, lwtest::dataDir() + QStringLiteral("/kvtmp.pg.sql"), twin,
                                            &error)) {
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(error));
            name.clear();
            return;
        }
        // The cards are made by the server itself, in its own SQL.
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(server().login.host, server().login.port, name, server().login.user,
                                         server().login.password)
                                    .toUtf8();
        PGconn *conn = PQconnectdb(info.constData());
        const QByteArray cards =
            "INSERT INTO equipment (id, code, name, zjmethod, zjtype, originvalue, endvalue, jrate, useyears, begindate,"
            " delflag, usedepartment, equiptype) SELECT r, 'ZC' || r, 'ZC' || r, CASE r % 4 WHEN 0 THEN '不计提折旧'"
            " WHEN 1 THEN '平均年限法' WHEN 2 THEN '年数总和法' ELSE '双倍余额法' END, r % 4, 1000 + (r % 997) * 37.5,"
            " (1000 + (r % 997) * 37.5) * 0.05, 5, 3 + r % 8, DATE '2015-01-01' + (r % 3500), 0, '部门' || (r % 40),"
            " '固定资产' FROM generate_series(1, "
            + QByteArray::number(kDeprPgCards) + ") AS s(r)";
        PGresult *fill = PQexec(conn, cards.constData());
        const bool filled = PQresultStatus(fill) == PGRES_COMMAND_OK;
        if (!filled)
            std::fprintf(stderr, "pg_bench: %s\n", PQerrorMessage(conn));
        PQclear(fill);
        PQfinish(conn);
        db = std::make_shared<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(server().dataSource);
        db->SetDbName(name);
        db->SetUserID(server().login.user);
        db->SetPassword(server().login.password);
        ok = filled && db->OpenDb() && db->ExecSql(QString::fromLatin1(lwbench::kZJRawCreate))
            && db->ExecSql(QStringLiteral("INSERT INTO ZJRaw (ID) SELECT ID FROM EquipMent"));
        if (!ok)
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(db->GetLastError()));
    }
    void drop()
    {
        if (db)
            db->CloseDb();
        db.reset();
        if (!name.isEmpty())
            lwpg::PgAdmin(server().login).dropDatabase(name);
        name.clear();
    }
};

DeprPgDatabase *gDeprPg = nullptr;

void BM_PgMonthlyRun(benchmark::State &state)
{
    static DeprPgDatabase d;
    gDeprPg = &d;
    if (!d.ok) {
        state.SkipWithError("no account database");
        return;
    }
    const auto saved = gDbAdo;
    gDbAdo = d.db;
    gCurUserID = 1;
    gCurUserName = QStringLiteral("bench");
    const QDateTime runDate(QDate(2026, 6, 30), QTime(12, 0));
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::deprMonthlyRunPair(runDate);
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["depr_run"] = r;
    }
    gDbAdo = saved;
}

} // namespace

BENCHMARK(BM_PgSelectWalk<false>)
    ->Name("BM_PgSelectWalkByIndex")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PgSelectWalk<true>)->Name("BM_PgSelectWalkByName")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgAppend)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgUpdateExisting)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PgMonthlyRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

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
    lwbench::printPair("select 100,000 x 12 + walk by index", "select_by_index", "raw", "record set", "(goal <= 2x)");
    lwbench::printPair("select 100,000 x 12 + walk by name", "select_by_name", "raw", "record set", "");
    lwbench::printPair("append 10,000 rows (AddNew/Update)", "append", "raw", "record set", "");
    lwbench::printPair("update 10,000 rows with conflict check", "update", "raw", "record set", "(goal <= 2x)");
    lwbench::printPair("monthly depreciation run, 20,000 cards", "depr_run", "raw", "run", "(for information)");
    benchmark::Shutdown();
    if (gDeprPg)
        gDeprPg->drop();
    server().drop();
    return 0;
}
