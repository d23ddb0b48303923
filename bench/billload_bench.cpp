// Opening a stored bill: the bill editor reading a 500-line purchase receipt (its header row into the bill
// object and onto the screen, its lines through the goods line's bulk loader into the line grid with their
// derived cells, the total row) against raw sqlite3 reading the same header row and the same lines with
// every column turned into text, as a screen shows them. Medians of alternating rounds (BenchPair.h).
#include "BenchDb.h"
#include "BenchPair.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/mdlJxcOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Number of goods seeded into Pub_CJB and of lines seeded under the one header; at the end both
// sides must report exactly this many lines.
constexpr int kLines = 500;
// Rounds handed to lwbench::alternate; the raw and editor medians come from these rounds.
constexpr int kRounds = 10;
// Bill code of the seeded header and lines; it must match the 'LD-BENCH' literals written in the
// inserts below, since the raw queries bind it and editorLoad sets it on the bill.
const char kCode[] = "LD-BENCH";

// Two copies of the shipped files in a temporary directory that lives as long as this object: the
// config copy is used as is, and the account copy gets 500 goods, one header and 500 lines before
// any timing starts.
struct LoadFiles {
    QTemporaryDir dir;
    QString account, config;
    LoadFiles()
    {
        config = lwbench::copyShipped(dir.path(), "kvcfg.sys", QStringLiteral("cfg.sys"));
        account = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("load.sys"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(account).constData(), &db);
        // One transaction around every seeding insert, so the whole set is written in a single
        // commit instead of one commit per row.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *g = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Pub_CJB (ID, Code, Name, Unit, CostPrice, SalePrice) VALUES (?, ?, ?, '个', 5, 8)", -1, &g,
                           nullptr);
        for (int i = 0; i < kLines; ++i) {
            // Codes are padded to four digits, so i = 7 gives G0007 and the last goods is G0499.
            const QByteArray code = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
            const QByteArray name = QStringLiteral("商品%1").arg(i).toUtf8();
            sqlite3_bind_int(g, 1, i + 1);
            sqlite3_bind_text(g, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 3, name.constData(), -1, SQLITE_TRANSIENT);
            // The reset after each step lets the same prepared statement take the next row's
            // bindings.
            sqlite3_step(g), sqlite3_reset(g);
        }
        sqlite3_finalize(g);
        // The header carries OrderType 31 and the code LD-BENCH, the two values both the raw
        // header query and GetOrderInfo look it up by.
        sqlite3_exec(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InCK, Vender, InOutType, FlagE, TotalPrice, Remark) "
                         "VALUES (1, 'LD-BENCH', 31, '2024-06-01', '总仓', '供应商', 1, 0, 7000, '一张五百行的收货单')",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *l = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, Code, CLName, Unit, Amount, OriginPrice, "
                               "Price, CJPrice, CostPrice, Agio, Cess, SumP, IOType, CKName, Remark) "
                               "VALUES (?, 'LD-BENCH', ?, ?, ?, ?, '个', ?, 7, 7, 7, 7, 1, 0, ?, 1, '总仓', ?)",
                           -1, &l, nullptr);
        // Each line gets OrderNo n + 1, which sets the grid order, and the same goods code in
        // CLCode and Code as the goods seeded above.
        for (int n = 0; n < kLines; ++n) {
            const QByteArray code = QStringLiteral("G%1").arg(n, 4, 10, QLatin1Char('0')).toUtf8();
            const QByteArray name = QStringLiteral("商品%1").arg(n).toUtf8();
            const QByteArray remark = QStringLiteral("第%1行").arg(n + 1).toUtf8();
            // Quantities cycle from 1 to 9 and SumP is quantity times the price of 7; for example
            // n = 10 gives quantity 2 and SumP 14.
            const double amount = 1 + n % 9;
            sqlite3_bind_int(l, 1, n + 1);
            sqlite3_bind_int(l, 2, n + 1);
            sqlite3_bind_text(l, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 4, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(l, 5, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(l, 6, amount);
            sqlite3_bind_double(l, 7, amount * 7);
            sqlite3_bind_text(l, 8, remark.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(l), sqlite3_reset(l);
        }
        sqlite3_finalize(l);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Built on the first call and kept until exit; main calls it before the benchmarks so the seeding
// is never timed.
LoadFiles &loadFiles()
{
    static LoadFiles f;
    return f;
}

// Every column of every row: texts decoded, numbers read; the number of rows read.
int rawRows(sqlite3 *db, const char *sql, const QVariantList &params, double &check)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    for (int i = 0; i < params.size(); ++i) {
        // Only Int parameters are bound as integers; everything else is bound as UTF-8 text, so
        // OrderType 31 goes in as a number and the code as text.
        if (params[i].typeId() == QMetaType::Int) {
            sqlite3_bind_int(st, i + 1, params[i].toInt());
        } else {
            const QByteArray v = params[i].toString().toUtf8();
            sqlite3_bind_text(st, i + 1, v.constData(), -1, SQLITE_TRANSIENT);
        }
    }
    int rows = 0;
    // Any step result other than SQLITE_ROW ends the loop, whether the statement finished or
    // failed.
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        const int n = sqlite3_column_count(st);
        for (int c = 0; c < n; ++c) {
            // Numbers add their value and texts add their decoded length in QString units; NULL
            // and blob columns add nothing, so the sum only makes the reading work count.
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
    // Only the row count is returned; the check sums of successive calls pile up in the caller's
    // variable.
    return rows;
}

// Header query first, then the line query; only the line count is returned, and that is what gets
// compared with the rows the editor shows.
int rawLoad(sqlite3 *db)
{
    double check = 0;
    rawRows(db, "SELECT * FROM JXC_IOCK WHERE OrderType = ? AND Code = ?", {31, QString::fromLatin1(kCode)}, check);
    // A NULL IsZZCX makes the plain <> test unknown, so the IS NULL branch keeps such lines; the
    // seeded inserts leave that column unset, so all 500 lines come back.
    return rawRows(db, "SELECT * FROM JXC_IOCKCJB WHERE BillCode = ? AND (IsZZCX IS NULL OR IsZZCX <> 1) ORDER BY OrderNo, ID",
                   {QString::fromLatin1(kCode)}, check);
}

// The editor as the record list opens a stored bill: the header read into the bill object, then shown with
// its lines.
int editorLoad(dlgOrder &editor)
{
    // A fresh bill each call, keyed only by type and code; GetOrderInfo fills the rest of it from
    // the header row.
    auto bill = std::make_shared<clsOrder>();
    bill->SetOrderType(31);
    bill->Code = QString::fromLatin1(kCode);
    std::shared_ptr<Recordset> header;
    // -1 when the header cannot be read, which can never equal the raw count and so shows up in
    // the check after the runs.
    if (!mdlJxc::GetOrderInfo(*bill, 31, header))
        return -1;
    editor.LoadUIFromOrder(bill);
    // Lines are the grid's rows less its fixed rows; with one fixed row, 501 rows would count as
    // 500.
    return editor.grdPage()->rows() - editor.grdPage()->fixedRows();
}

// Answers every dialog request with OK, so any message the editor raises returns at once instead
// of waiting for a user.
class OkResponder : public lw::DialogResponder {
public:
    lw::DialogAnswer respond(const lw::DialogRequest &) override
    {
        lw::DialogAnswer a;
        a.result = lw::vbOK;
        return a;
    }
};

void BM_BillLoad(benchmark::State &state)
{
    // The raw handle and the layer connection gDbAdo are opened on the same account file, so both
    // sides read the same rows.
    sqlite3 *raw = nullptr;
    sqlite3_open(QFile::encodeName(loadFiles().account).constData(), &raw);
    gDbAdo = lwbench::openSqliteLayer(loadFiles().account);
    gDbSys = lwbench::openSqliteLayer(loadFiles().config);
    OkResponder ok;
    // The responder that was in place is kept and put back after the run.
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    auto editor = std::make_unique<dlgOrder>();
    // The editor is built and its form loaded once, outside the timed rounds, so only opening the
    // bill is measured.
    editor->Init(nullptr, 31, 0, 0, QString());
    editor->LoadForm();
    int a = 0, b = 0;
    for (auto _ : state) {
        const lwbench::PairResult r =
            lwbench::alternate(kRounds, [] {}, [&] { a = rawLoad(raw); }, [&] { b = editorLoad(*editor); });
        // Manual time takes seconds, so the editor median in milliseconds is divided by 1000; the
        // raw median and the ratio go out as counters.
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["raw_ms"] = r.medianA();
        state.counters["ratio"] = r.ratio();
        // Stored under the key that printPair reads in main after all runs.
        lwbench::pairResults()["bill-load"] = r;
    }
    // Both sides read the same lines.
    if (a != b || a != kLines)
        std::fprintf(stderr, "billload_bench: raw read %d lines, the editor shows %d\n", a, b);
    // The editor is dropped first, while the responder and databases it was built with are still
    // in place, and then those are released in turn.
    editor.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
    gDbSys.reset();
    sqlite3_close(raw);
}

} // namespace

BENCHMARK(BM_BillLoad)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // The bill editor is a window: without a display it runs on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before the editor window is created.
    QApplication app(argc, argv);
    // Initialize takes the benchmark flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    gCurUserName = QStringLiteral("bench");
    // The user name and permission state are set before any editor is built.
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    // Seeds the account file now, before any benchmark runs.
    loadFiles();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // Prints the pair stored under bill-load with its labels and goal.
    lwbench::printPair("open a stored 500-line receipt (header and lines)", "bill-load", "raw sqlite3", "editor",
                       "(goal <= 2x)");
    benchmark::Shutdown();
    return 0;
}
