// The bill print data: a 500-line receipt printed with its lines of one goods and price merged, through the
// print statements of the bill store (header with its kind texts, merged lines) against raw sqlite3 running
// the same statements and reading the same rows and columns. Medians of alternating rounds (BenchPair.h).
#include "BenchDb.h"
#include "BenchPair.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Lines on the one receipt; with 120 goods, each goods appears on four or five of them.
constexpr int kLines = 500;
// Goods seeded; 500 / 120 leaves 20 over, so goods G0000 to G0019 appear five times and the rest
// four.
constexpr int kGoods = 120;
// Rounds handed to lwbench::alternate for the medians.
constexpr int kRounds = 5;

// One copy of the shipped template, seeded with 120 goods, one header PR-BENCH, 500 lines and a
// kind row, in a directory that lives as long as this object.
struct PrintFile {
    QTemporaryDir dir;
    QString path;
    PrintFile()
    {
        path = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("print.sys"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *g = nullptr;
        // Each goods gets its code as its name too.
        sqlite3_prepare_v2(db, "INSERT INTO Pub_CJB (ID, Code, Name, CostPrice) VALUES (?, ?, ?, 5)", -1, &g, nullptr);
        for (int i = 0; i < kGoods; ++i) {
            const QByteArray code = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(g, 1, i + 1);
            sqlite3_bind_text(g, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(g), sqlite3_reset(g);
        }
        sqlite3_finalize(g);
        // The header's SKType, FKType and TKType are 0, the same values the Pub_SFType row
        // inserted at the end carries.
        sqlite3_exec(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, InOutType, FlagE, TotalPrice, SKType, FKType, TKType) "
                         "VALUES (1, 'PR-BENCH', 31, '2024-06-01', '总仓', 1, 0, 100, 0, 0, 0)",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *l = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Code, CLName, Unit, Amount, OriginPrice, "
                               "Price, CJPrice, Cess, IOType, CKName) VALUES (?, 'PR-BENCH', ?, ?, ?, ?, '个', ?, ?, ?, ?, 0.13, 1, '总仓')",
                           -1, &l, nullptr);
        for (int n = 0; n < kLines; ++n) {
            // Every goods comes back about four times, at one of two prices.
            const QByteArray code = QStringLiteral("G%1").arg(n % kGoods, 4, 10, QLatin1Char('0')).toUtf8();
            // The price alternates every 120 lines: n from 0 to 119 gives 5, 120 to 239 gives 6,
            // 240 to 359 gives 5, and so on, so every goods appears at both prices and there are
            // 240 distinct goods and price pairs.
            const double price = 5 + (n / kGoods) % 2;
            sqlite3_bind_int(l, 1, n + 1);
            sqlite3_bind_int(l, 2, n + 1);
            sqlite3_bind_text(l, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 4, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 5, code.constData(), -1, SQLITE_TRANSIENT);
            // Quantities cycle from 1 to 7; OriginPrice is one above the price.
            sqlite3_bind_double(l, 6, 1 + n % 7);
            sqlite3_bind_double(l, 7, price + 1);
            sqlite3_bind_double(l, 8, price);
            sqlite3_bind_double(l, 9, price);
            sqlite3_step(l), sqlite3_reset(l);
        }
        sqlite3_finalize(l);
        // The kind row is added only when no row with SKType 0 exists yet, so a template row that
        // is already there is not duplicated.
        sqlite3_exec(db, "INSERT INTO Pub_SFType (ID, SKType, FKType, TKType) SELECT 990001, 0, 0, 0 WHERE NOT EXISTS "
                         "(SELECT 1 FROM Pub_SFType WHERE SKType = 0)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Built on the first call and kept until exit; main calls it before any timing.
PrintFile &printFile()
{
    static PrintFile f;
    return f;
}

// Every column of every row, as the preview's copy of a record set reads them.
double rawRows(sqlite3 *db, const QString &sql, const QVariantList &params)
{
    sqlite3_stmt *st = nullptr;
    // The statement text is a QString, so it is turned into UTF-8 before preparing.
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        // Every parameter is bound as text, whatever its QVariant type.
        const QByteArray v = params[i].toString().toUtf8();
        sqlite3_bind_text(st, i + 1, v.constData(), -1, SQLITE_TRANSIENT);
    }
    double check = 0;
    // Any step result other than SQLITE_ROW ends the loop.
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // Numbers add their value and texts their decoded length; NULL adds nothing, the same
            // rule layerRows follows so the two sums can be compared.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                check += sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                check += QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)).size();
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    // Returns the check sum, not a row count.
    return check;
}

// Walks a record set as the raw side walks a statement and returns the same kind of sum; a null
// record set gives -1, which makes the sums differ.
double layerRows(Recordset *rs)
{
    double check = 0;
    if (!rs)
        return -1;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const QVariant v = rs->Fields(c).Value();
            // Texts and dates count their length (the raw side reads a date as its text), numbers their value.
            const bool number = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double
                                || v.typeId() == QMetaType::Bool;
            // A NULL adds 0 on both sides; a text such as G0001 adds 5 here and 5 on the raw side,
            // and a bool is counted as a number.
            check += v.isNull() ? 0.0 : number ? v.toDouble() : double(v.toString().size());
        }
    return check;
}

void BM_MergedPrint(benchmark::State &state)
{
    sqlite3 *raw = nullptr;
    // The raw handle and gDbAdo are opened on the same file.
    sqlite3_open(QFile::encodeName(printFile().path).constData(), &raw);
    gDbAdo = lwbench::openSqliteLayer(printFile().path);
    // Only the bill code is set; the statement builders take the rest from their arguments.
    clsOrder order;
    order.Code = QStringLiteral("PR-BENCH");
    const mdlJxc::PrintContext ctx;
    // Built once outside the rounds, so the raw side only runs the finished statements.
    const mdlJxc::PrintStatement head = mdlJxc::GetPrintOrderSql(ctx, order, QStringLiteral("JXC_IOCK"), 31);
    const mdlJxc::PrintStatement lines = mdlJxc::GetPrintPropSql(ctx, order, 31, QStringLiteral("JXC_IOCKCJB"), 1, 0, 0);
    double a = 0, b = 0;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds, [] {},
            [&] { a = rawRows(raw, head.sql, head.params) + rawRows(raw, lines.sql, lines.params); },
            [&] {
                // The layer side builds both statements again in every round, so building them is
                // part of its timed cost.
                const mdlJxc::PrintStatement h = mdlJxc::GetPrintOrderSql(ctx, order, QStringLiteral("JXC_IOCK"), 31);
                const mdlJxc::PrintStatement l = mdlJxc::GetPrintPropSql(ctx, order, 31, QStringLiteral("JXC_IOCKCJB"), 1, 0, 0);
                auto hr = mdlJxc::OpenPrintStatement(h);
                auto lr = mdlJxc::OpenPrintStatement(l);
                // The record sets are released when the callable ends, so each round opens fresh
                // ones.
                b = layerRows(hr.get()) + layerRows(lr.get());
            });
        // Editor-side median in seconds as the iteration time, with the raw median and the ratio
        // as counters.
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["merged-print"] = r;
    }
    // Both sides read the same rows: their check sums agree.
    if (std::abs(a - b) > 1e-6)
        std::fprintf(stderr, "billprint_bench: raw %f and layer %f differ\n", a, b);
    // The layer connection is released before the raw handle is closed.
    gDbAdo.reset();
    sqlite3_close(raw);
}

} // namespace

BENCHMARK(BM_MergedPrint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // Only database work is done here, so a core application is enough and no display is needed.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Seeds the file before any benchmark runs.
    printFile();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // Prints the pair stored under merged-print.
    lwbench::printPair("print a 500-line receipt, lines merged (header + merged lines)", "merged-print", "raw", "statements",
                       "(goal <= 1.5x)");
    benchmark::Shutdown();
    return 0;
}
