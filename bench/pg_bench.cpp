// Speed of the data layer on a PostgreSQL server against bare libpq on the same work:
//  - a 100,000-row, 12-column select read into a record set and walked field by field, against
//    PQexec and a loop that reads every value (numbers converted, texts touched) (goal: at most 2x);
//  - 10,000 rows appended through AddNew/Update in one transaction, against a prepared insert run
//    once per row in one transaction (for information).
// Needs the private test server: eval "$(scripts/pg-test-server start)", run, scripts/pg-test-server stop.
// The bench makes a database of its own there and drops it at the end. The ratios are printed last.
#include "platform/db/Quarrydb11.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgSupport.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {

constexpr int kRows = 100000;
constexpr int kAppendRows = 10000;

const char *const kCreate =
    "CREATE TABLE Big (ID INTEGER PRIMARY KEY, Code VARCHAR(20) COLLATE NOCASE, Name VARCHAR(50) COLLATE NOCASE,"
    " Qty INTEGER, Rate REAL, Price MONEY, BuyDate DATETIME, Flag YESNO, Note TEXT COLLATE NOCASE, Status INTEGER,"
    " Unit VARCHAR(10) COLLATE NOCASE, Amount REAL)";

const char *const kFill =
    "INSERT INTO big (id, code, name, qty, rate, price, buydate, flag, note, status, unit, amount)"
    " SELECT i + 1, 'C' || lpad(i::text, 6, '0'), '物品名称 ' || i || ' 号', i % 1000, i * 0.01, i * 1.25,"
    " make_date(2024, i % 12 + 1, i % 28 + 1), CASE WHEN i % 2 = 1 THEN -1 ELSE 0 END,"
    " CASE WHEN i % 3 <> 0 THEN '备注文字' END, 1, '个', i * 2.5 FROM generate_series(0, %1) AS s(i)";

struct Server {
    lwpg::PgConnectParams login;
    QString dbName;
    QString dataSource;
    bool ok = false;

    Server()
    {
        login.host = qEnvironmentVariable("PGHOST", QStringLiteral("127.0.0.1"));
        login.port = qEnvironmentVariable("PGPORT");
        login.user = qEnvironmentVariable("PGUSER", QStringLiteral("postgres"));
        login.password = qEnvironmentVariable("LW_PGPASSWORD");
        dataSource = login.host + QLatin1Char(':') + login.port;
        if (login.port.isEmpty()) {
            std::fprintf(stderr, "pg_bench: no server; first run  eval \"$(scripts/pg-test-server start)\"\n");
            return;
        }
        dbName = QStringLiteral("lwbench_%1").arg(QCoreApplication::applicationPid());
        lwpg::PgAdmin admin(login);
        QString error;
        if (!admin.createEmpty(dbName, &error)) {
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(error));
            return;
        }
        lwpg::PgConnectParams p = login;
        p.dbName = dbName;
        lwpg::PgConnection conn;
        if (!conn.open(p) || !lwpg::installSupport(conn, &error)) {
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(error.isEmpty() ? conn.lastError() : error));
            return;
        }
        auto db = open();
        if (!db->ExecSql(QString::fromLatin1(kCreate))
            || !db->ExecSql(QStringLiteral("CREATE TABLE Append (ID INTEGER PRIMARY KEY, Code VARCHAR(20), Name VARCHAR(50),"
                                           " Qty INTEGER, Rate REAL, Price MONEY, BuyDate DATETIME, Flag YESNO, Note TEXT,"
                                           " Status INTEGER, Unit VARCHAR(10), Amount REAL)"))) {
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(db->GetLastError()));
            return;
        }
        if (conn.exec(QString::fromLatin1(kFill).arg(kRows - 1)).isNull() || conn.exec(QStringLiteral("ANALYZE")).isNull()) {
            std::fprintf(stderr, "pg_bench: %s\n", qPrintable(conn.lastError()));
            return;
        }
        ok = true;
    }
    // Before the program ends: libpq cannot be used from static destructors.
    void drop()
    {
        if (!dbName.isEmpty())
            lwpg::PgAdmin(login).dropDatabase(dbName);
        dbName.clear();
    }
    std::unique_ptr<Quarrydb11> open() const
    {
        auto db = std::make_unique<Quarrydb11>();
        db->SetDbType(1);
        db->SetDataSource(dataSource);
        db->SetDbName(dbName);
        db->SetUserID(login.user);
        db->SetPassword(login.password);
        db->OpenDb();
        return db;
    }
    PGconn *raw() const
    {
        const QByteArray info = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 password=%5")
                                    .arg(login.host, login.port, dbName, login.user, login.password)
                                    .toUtf8();
        return PQconnectdb(info.constData());
    }
};

Server &server()
{
    static Server s;
    return s;
}

void BM_PgRawSelectWalk(benchmark::State &state)
{
    PGconn *conn = server().raw();
    for (auto _ : state) {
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
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kRows);
}

template <bool ByName>
void BM_PgRecordsetWalk(benchmark::State &state)
{
    auto db = server().open();
    const QStringList names = {QStringLiteral("ID"),      QStringLiteral("Code"),   QStringLiteral("Name"),
                               QStringLiteral("Qty"),     QStringLiteral("Rate"),   QStringLiteral("Price"),
                               QStringLiteral("BuyDate"), QStringLiteral("Flag"),   QStringLiteral("Note"),
                               QStringLiteral("Status"),  QStringLiteral("Unit"),   QStringLiteral("Amount")};
    for (auto _ : state) {
        auto rs = db->OpenRs(QStringLiteral("Select * From Big"), 2, 3, 3, 300);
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
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_PgRawInsert(benchmark::State &state)
{
    PGconn *conn = server().raw();
    PQclear(PQprepare(conn, "ins",
                      "INSERT INTO append (id, code, name, qty, rate, price, buydate, flag, note, status, unit, amount)"
                      " VALUES ($1,$2,$3,$4,$5,$6,$7,$8,$9,$10,$11,$12)",
                      12, nullptr));
    for (auto _ : state) {
        state.PauseTiming();
        PQclear(PQexec(conn, "DELETE FROM append"));
        state.ResumeTiming();
        PQclear(PQexec(conn, "BEGIN"));
        for (int i = 0; i < kAppendRows; ++i) {
            // Appended rather than "literal" + string: GCC 12 warns falsely (-Wrestrict) on the latter.
            const std::string id = std::to_string(i + 1), code = std::string("C").append(std::to_string(i)),
                              name = std::string("物品名称 ").append(std::to_string(i)).append(" 号"),
                              qty = std::to_string(i % 1000),
                              rate = std::to_string(i * 0.01), price = std::to_string(i * 1.25),
                              date = std::string("2024-").append(std::to_string(i % 12 + 1)).append("-").append(
                                  std::to_string(i % 28 + 1)),
                              flag = i % 2 ? "-1" : "0", amount = std::to_string(i * 2.5);
            const char *values[12] = {id.c_str(),   code.c_str(), name.c_str(), qty.c_str(),
                                      rate.c_str(), price.c_str(), date.c_str(), flag.c_str(),
                                      i % 3 ? "备注文字" : nullptr, "1", "个", amount.c_str()};
            PQclear(PQexecPrepared(conn, "ins", 12, values, nullptr, nullptr, 0));
        }
        PQclear(PQexec(conn, "COMMIT"));
    }
    PQfinish(conn);
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

void BM_PgAddNewUpdate(benchmark::State &state)
{
    auto db = server().open();
    const QString unit = QStringLiteral("个"), note = QStringLiteral("备注文字");
    for (auto _ : state) {
        state.PauseTiming();
        db->ExecSql(QStringLiteral("Delete From Append"));
        state.ResumeTiming();
        DbTransaction tx(*db);
        auto rs = db->OpenRs(QStringLiteral("Select * From Append Where 1=-1"), 2, 3, 3, 300);
        Field code = rs->Fields(QStringLiteral("Code")), name = rs->Fields(QStringLiteral("Name")),
              qty = rs->Fields(QStringLiteral("Qty")), rate = rs->Fields(QStringLiteral("Rate")),
              price = rs->Fields(QStringLiteral("Price")), buyDate = rs->Fields(QStringLiteral("BuyDate")),
              flag = rs->Fields(QStringLiteral("Flag")), noteF = rs->Fields(QStringLiteral("Note")),
              status = rs->Fields(QStringLiteral("Status")), unitF = rs->Fields(QStringLiteral("Unit")),
              amount = rs->Fields(QStringLiteral("Amount"));
        for (int i = 0; i < kAppendRows; ++i) {
            rs->AddNew();
            code = QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'));
            name = QStringLiteral("物品名称 %1 号").arg(i);
            qty = i % 1000;
            rate = i * 0.01;
            price = i * 1.25;
            buyDate = QDate(2024, i % 12 + 1, i % 28 + 1);
            flag = bool(i % 2);
            noteF = i % 3 ? QVariant(note) : QVariant();
            status = 1;
            unitF = unit;
            amount = i * 2.5;
            rs->Update();
        }
        tx.commit();
    }
    state.SetItemsProcessed(state.iterations() * kAppendRows);
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && r.iterations > 0)
                times[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

} // namespace

BENCHMARK(BM_PgRawSelectWalk)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PgRecordsetWalk<false>)->Name("BM_PgRecordsetWalkByIndex")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PgRecordsetWalk<true>)->Name("BM_PgRecordsetWalkByName")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PgRawInsert)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PgAddNewUpdate)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!server().ok) {
        server().drop();
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto t = [&](const char *name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    const double raw = t("BM_PgRawSelectWalk/iterations:5");
    const double ins = t("BM_PgRawInsert/iterations:2");
    if (raw > 0) {
        std::printf("\nselect + walk by index / raw libpq loop: %.2fx (goal <= 2x)\n",
                    t("BM_PgRecordsetWalkByIndex/iterations:5") / raw);
        std::printf("select + walk by name  / raw libpq loop: %.2fx\n", t("BM_PgRecordsetWalkByName/iterations:5") / raw);
    }
    if (ins > 0)
        std::printf("AddNew/Update / raw prepared inserts: %.2fx\n", t("BM_PgAddNewUpdate/iterations:2") / ins);
    benchmark::Shutdown();
    server().drop();
    return 0;
}
