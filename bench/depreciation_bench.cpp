// Speed of the depreciation runs against the raw work they stand on, each pair from the same state
// (BenchPair.h), over 100,000 asset cards of all four methods in a copy of the account-set template:
// - the monthly run (header, lines, computation, cost rows, one transaction) against bare sqlite3 writing
//   the same rows with prepared statements in one transaction (the header, one complete line per card from
//   the same calculator, the cost rows from the lines);
// - the depreciation report per asset and by department (two dates per card, into the user's work table,
//   then the result query for the fields of the report's shipped layout, as the report window asks for
//   them) against the same raw loop computing two dates per card;
// - filling a month's availability rows for 2,000 assets without any (rows, quarter and year roll-ups, one
//   transaction) against one INSERT ... SELECT of the bare month rows.
// Run: QT_QPA_PLATFORM=offscreen build/bench/depreciation_bench
#include "BuildPaths.h"
#include "BenchPair.h"
#include "DeprBench.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/ValueText.h"
#include "reports/clsZJF.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptStats.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kCards = 100000;

struct DeprBenchData {
    QTemporaryDir dir;
    QString path;
    DeprBenchData()
    {
        lwdb::valuetext::readTimeZoneOnce(); // as the program's start does, before either side runs
        path = dir.filePath(QStringLiteral("depreciation_bench.sys"));
        QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, lwbench::kZJRawCreate, nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO EquipMent (ID,Code,Name,ZJMethod,ZJType,OriginValue,EndValue,JRate,UseYears,BeginDate,"
                           "DelFlag,UseDepartMent,EquipType) VALUES (?,?,?,?,?,?,?,5,?,?,0,?,?)",
                           -1, &st, nullptr);
        static const char *const methods[] = {"不计提折旧", "平均年限法", "年数总和法", "双倍余额法"};
        for (int r = 1; r <= kCards; ++r) {
            const int m = r % 4;
            const double origin = 1000 + (r % 997) * 37.5;
            sqlite3_bind_int(st, 1, r);
            const QByteArray code = "ZC" + QByteArray::number(r);
            sqlite3_bind_text(st, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, methods[m], -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 5, m);
            sqlite3_bind_double(st, 6, origin);
            sqlite3_bind_double(st, 7, origin * 0.05);
            sqlite3_bind_double(st, 8, 3 + r % 8);
            const QByteArray begin = QDate(2015, 1, 1).addDays(r % 3500).toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(st, 9, begin.constData(), -1, SQLITE_TRANSIENT);
            const QByteArray dept = "部门" + QByteArray::number(r % 40);
            sqlite3_bind_text(st, 10, dept.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 11, "固定资产", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "INSERT INTO ZJRaw (ID) SELECT ID FROM EquipMent", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        gDbAdo = std::make_shared<Quarrydb11>();
        gDbAdo->SetDbType(0);
        gDbAdo->SetDataSource(path);
        gDbAdo->OpenDb();
        gCurUserID = 1;
        gCurUserName = QStringLiteral("bench");
    }
};

DeprBenchData &deprBenchData()
{
    static DeprBenchData d;
    return d;
}

// What a month's run left: lines, cost rows, the sum of the month's depreciation over the lines and over
// the cost rows (the check that both sides wrote the same rows).
QString deprRunFigures(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT COUNT(*) FROM Equip_ZJB), (SELECT COUNT(*) FROM Equip_ZJDetail), "
                       "(SELECT COUNT(*) FROM Equip_FY), (SELECT printf('%.4f', SUM(CurMonthZJVal)) FROM Equip_ZJDetail), "
                       "(SELECT printf('%.4f', SUM(ZJF)) FROM Equip_FY), (SELECT printf('%.4f', SUM(LjZjVal)) FROM Equip_ZJDetail)",
                       -1, &st, nullptr);
    QString out;
    if (st && sqlite3_step(st) == SQLITE_ROW) {
        out = QStringLiteral("headers %1, lines %2, cost rows %3, month %4 / %5, accumulated %6")
                  .arg(sqlite3_column_int(st, 0))
                  .arg(sqlite3_column_int(st, 1))
                  .arg(sqlite3_column_int(st, 2))
                  .arg(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 3))),
                       QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 4))),
                       QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 5))));
    }
    sqlite3_finalize(st);
    return out;
}

// The monthly run against bare sqlite3 writing the same rows (DeprBench.h): the run's tables emptied and the
// journal checkpointed before every run, five alternated rounds after a warm-up of each.
void BM_MonthlyRun_vs_raw(benchmark::State &state)
{
    DeprBenchData &d = deprBenchData();
    const QDateTime runDate(QDate(2026, 6, 30), QTime(12, 0));
    sqlite3 *raw = nullptr;
    sqlite3_open_v2(d.path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw, 5000);
    sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    const auto reset = [raw] {
        sqlite3_exec(raw, "DELETE FROM Equip_FY; DELETE FROM Equip_ZJDetail; DELETE FROM Equip_ZJB; "
                          "PRAGMA wal_checkpoint(TRUNCATE)",
                     nullptr, nullptr, nullptr);
    };
    const auto rawRun = [&] { lwbench::deprRawMonth(raw, runDate); };
    const auto run = [&] {
        QString why;
        if (!mdlRpt::CalcEquipZJ(runDate, QString(), nullptr, &why))
            std::fprintf(stderr, "depreciation_bench: the run failed: %s\n", qPrintable(why));
    };
    // Both sides write the same rows.
    reset();
    rawRun();
    const QString rawRows = deprRunFigures(raw);
    reset();
    run();
    const QString runRows = deprRunFigures(raw);
    std::printf("monthly run rows: raw %s\n                  run %s\n", qPrintable(rawRows), qPrintable(runRows));
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, rawRun, run);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["run"] = r;
    }
    sqlite3_close(raw);
}

// The column keys of a report's shipped layout (GridDisp of the configuration database): the fields the
// report window hands its analysis (its grid's columns; its filter rows are columns of the same layout).
QStringList shippedLayoutKeys(int gridType)
{
    QStringList keys;
    sqlite3 *cfg = nullptr;
    if (sqlite3_open_v2((lwtest::dataDir() + QStringLiteral("/kvcfg.sys")).toUtf8().constData(), &cfg,
                        SQLITE_OPEN_READONLY, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(cfg, "SELECT Key FROM GridDisp WHERE GridType=? ORDER BY OrderNo", -1, &st, nullptr);
        sqlite3_bind_int(st, 1, gridType);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            keys << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(cfg);
    if (keys.isEmpty())
        std::fprintf(stderr, "depreciation_bench: no layout %d in kvcfg.sys\n", gridType);
    return keys;
}

// The report as the report window runs it (the fields of its layout) and walks it, against the raw loop.
void BM_Report_vs_raw(benchmark::State &state, int grouping, const char *key)
{
    deprBenchData();
    const auto reset = [] {};
    const auto raw = [] { lwbench::deprRawLoop({QStringLiteral("2026-06-30"), QStringLiteral("2026-01-01")}, QStringLiteral(" Where ZJType>0")); };
    const QStringList fields = shippedLayoutKeys(grouping == 1 ? 5035 : grouping == 2 ? 5074 : 5026);
    const auto report = [grouping, &fields] {
        auto rs = mdlRpt::AnlyEquipZJF(QStringLiteral("2026-01-01"), QStringLiteral("2026-06-30"), QString(), grouping,
                                       false, nullptr, fields);
        for (; !rs->IsEOF(); rs->MoveNext()) {
        }
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, report);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()[key] = r;
    }
}

constexpr int kTJAssets = 2000;

// 2,000 asset cards without statistics rows, in a second copy of the template.
struct TJBenchData {
    QTemporaryDir dir;
    std::shared_ptr<Quarrydb11> db = std::make_shared<Quarrydb11>();
    TJBenchData()
    {
        const QString path = dir.filePath(QStringLiteral("tj_bench.sys"));
        QFile::copy(lwtest::dataDir() + QStringLiteral("/kvtmp.sys"), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        db->SetDbType(0);
        db->SetDataSource(path);
        db->OpenDb();
        DbTransaction tx(*db);
        for (int r = 1; r <= kTJAssets; ++r)
            db->ExecParams(QStringLiteral("Insert Into EquipMent (ID,Code,Name) Values (?,?,?)"),
                           {r, QStringLiteral("ZC%1").arg(r), QStringLiteral("设备%1").arg(r)});
        tx.commit();
    }
};

void BM_TJAll_vs_insert(benchmark::State &state)
{
    deprBenchData();
    static TJBenchData data;
    const auto saved = gDbAdo;
    gDbAdo = data.db;
    const auto reset = [] {
        for (const char *t : {"Equip_TJD", "Equip_TJS", "Equip_TJY"})
            gDbAdo->ExecSql(QStringLiteral("Delete From ") + QString::fromLatin1(t));
    };
    const auto raw = [] {
        gDbAdo->ExecSql(QStringLiteral("Insert Into Equip_TJD (ID,ObjID,TJYear,TJMonth,TJSeason,TJDate,ZDDays,WHDays) "
                                       "Select ID,ID,2026,6,2,'2026-06-01',22,22 From EquipMent"));
    };
    const auto run = [] { mdlRpt::CalcEquipTJAllMonths(2026, 6); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, run);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["tjall"] = r;
    }
    gDbAdo = saved;
}

BENCHMARK(BM_MonthlyRun_vs_raw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Report_vs_raw, per_asset, 0, "asset")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Report_vs_raw, by_department, 1, "dept")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TJAll_vs_insert)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    lwbench::printPair("monthly run, 100,000 cards", "run", "raw", "run", "goal <= 2x");
    lwbench::printPair("report per asset, 100,000 cards", "asset", "raw", "report", "goal <= 3x");
    lwbench::printPair("report by department, 100,000 cards", "dept", "raw", "report", "goal <= 3x");
    lwbench::printPair("month rows, 2,000 assets", "tjall", "insert", "fill", "goal <= 3x");
    if (gDbAdo)
        gDbAdo->CloseDb();
    return 0;
}
