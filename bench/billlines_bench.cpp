// Speed of the bill lines and the bill finder against the plain work underneath, on an account set (the
// generated template) with 500 goods and 22,000 purchase receipts; each pair alternated from the same state
// with a warm-up, as medians (see BenchPair.h):
//  - one accepted quantity edit on a 500-line receipt (the cell rule, the line, the bill's totals and the
//    total row), against recomputing the totals of the 500 lines alone (the bill's and the total row's) (goal: at most 2x, so an edit
//    recomputes the totals once and never re-reads the grid cell by cell);
//  - the finder listing the 20,000 receipts of one month, against the same SELECT opened as a record set and
//    bulk-filled into a grid of the same layout (goal: at most 1.5x);
//  - importing 5,000 scanned item codes into a sales issue (each code checked against the codes booked in and
//    out, one line per code), against one grouped query over the same codes and a bulk fill of the lines'
//    grid (goal: at most 3x).
// The ratios are printed after the runs.
#include "bills/editor/dlgOrder.h"
#include "bills/finder/FinderQuery.h"
#include "bills/finder/dlgFindOrder.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include "BenchDb.h"
#include "BenchMain.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kGoods = 500;
constexpr int kMonthBills = 20000;
constexpr int kOtherBills = 2000;
constexpr int kEditLines = 500;
constexpr int kRounds = 7;
constexpr int kEditsPerRun = 200; // an edit takes microseconds: each run times 200 of them
constexpr int kScanCodes = 5000;

void blRawExec(sqlite3 *db, const char *sql)
{
    char *msg = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::fprintf(stderr, "billlines_bench: %s\n", msg ? msg : "?");
        sqlite3_free(msg);
    }
}

struct BlFile {
    QTemporaryDir dir;
    QString path;
    QString cfg;

    BlFile()
    {
        path = lwbench::copyShipped(dir.path(), "kvtmp.sys", QStringLiteral("lines.sys"));
        cfg = lwbench::copyShipped(dir.path(), "kvcfg.sys", QStringLiteral("cfg.sys"));
        sqlite3 *db = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &db);
        blRawExec(db, "BEGIN");
        sqlite3_stmt *g = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO Pub_CJB (ID, Code, Name, CostPrice, SalePrice) VALUES (?, ?, ?, 5, 8)", -1, &g, nullptr);
        for (int i = 0; i < kGoods; ++i) {
            const QByteArray code = QStringLiteral("G%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(g, 1, i + 1);
            sqlite3_bind_text(g, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(g, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(g), sqlite3_reset(g);
        }
        sqlite3_finalize(g);
        sqlite3_stmt *h = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, Vender, InCK, InOutType, FlagE, "
                               "CheckFlag, TotalPrice, BillMan, EmpMan) VALUES (?, ?, 31, '采购收货单', ?, ?, '总仓', 1, 0, 0, ?, "
                               "'管理员', '张三')",
                           -1, &h, nullptr);
        for (int b = 0; b < kMonthBills + kOtherBills; ++b) {
            const QByteArray code = QStringLiteral("CG%1").arg(b, 6, 10, QLatin1Char('0')).toUtf8();
            // The month's bills, then others before it.
            const QByteArray date = (b < kMonthBills ? QStringLiteral("2024-03-%1 10:00:00").arg(1 + b % 31, 2, 10, QLatin1Char('0'))
                                                     : QStringLiteral("2024-01-%1 10:00:00").arg(1 + b % 28, 2, 10, QLatin1Char('0')))
                                        .toUtf8();
            const QByteArray vender = QStringLiteral("供应商%1").arg(b % 50).toUtf8();
            sqlite3_bind_int(h, 1, b + 1);
            sqlite3_bind_text(h, 2, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(h, 3, date.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(h, 4, vender.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(h, 5, 100 + b % 900);
            sqlite3_step(h), sqlite3_reset(h);
        }
        sqlite3_finalize(h);
        // The item codes booked in by one receipt, for the scanned-code import.
        blRawExec(db, "INSERT INTO JXC_IOCK (ID, Code, OrderType, OrderCaption, BillDate, Vender, InCK, InOutType, FlagE, CheckFlag, "
                      "TotalPrice) VALUES (900001, 'SNIN', 31, '采购收货单', '2024-02-01', '供应商1', '总仓', 1, 1, 1, 0)");
        sqlite3_stmt *sn = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Unit, BarCode, Amount, IOType, "
                               "Price, OriginPrice, CJPrice, CostPrice, Agio, EditFlag) VALUES (?, 'SNIN', ?, ?, ?, '个', ?, 1, 1, "
                               "12, 12, 12, 8, 1, 0)",
                           -1, &sn, nullptr);
        for (int i = 0; i < kScanCodes; ++i) {
            const QByteArray goods = QStringLiteral("G%1").arg(i % kGoods, 4, 10, QLatin1Char('0')).toUtf8();
            const QByteArray code = QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
            sqlite3_bind_int(sn, 1, 900001 + i);
            sqlite3_bind_int(sn, 2, i + 1);
            sqlite3_bind_text(sn, 3, goods.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sn, 4, goods.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(sn, 5, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(sn), sqlite3_reset(sn);
        }
        sqlite3_finalize(sn);
        blRawExec(db, "COMMIT");
        blRawExec(db, "ANALYZE");
        sqlite3_close(db);
    }
};

BlFile &blFile()
{
    static BlFile f;
    return f;
}

std::shared_ptr<Quarrydb11> blOpen(const QString &path)
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    db->OpenDb();
    return db;
}

// Every message answered with OK, as a user clicking through.
class BlOkResponder : public lw::DialogResponder {
public:
    lw::DialogAnswer respond(const lw::DialogRequest &) override
    {
        lw::DialogAnswer a;
        a.result = lw::vbOK;
        return a;
    }
};

// One quantity edit as the grid runs it on its current cell (the cell was made current beforehand: moving
// the cursor is the view's work, not the edit's).
void blEditAmount(dlgOrder &d, int row, const QString &text)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int c = g.colIndex(u"Amount");
    bool cancel = false;
    d.grdPage_BeforeEdit(row, c, &cancel);
    g.setEditText(text);
    d.grdPage_ValidateEdit(row, c, &cancel);
    if (!cancel)
        g.setTextMatrix(row, c, g.editText());
}

void BM_QuantityEdit(benchmark::State &state)
{
    gDbAdo = blOpen(blFile().path);
    BlOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    auto d = std::make_unique<dlgOrder>();
    d->Init(nullptr, 31, 0, 0, QString());
    d->LoadForm();
    for (int n = 0; n < kEditLines; ++n) {
        clsMtl m;
        m.Code = QStringLiteral("G%1").arg(n % kGoods, 4, 10, QLatin1Char('0'));
        m.name = m.Code;
        m.CostPrice = 5 + n % 7;
        m.SetAmount(1 + n % 4);
        d->InsertMtl(m, true);
    }
    const int row = d->grdPage()->fixedRows() + kEditLines / 2;
    d->grdPage()->setRow(row);
    d->grdPage()->setCol(d->grdPage()->colIndex(u"Amount"));
    int flip = 0;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 2, [] {},
            [&] {
                for (int i = 0; i < kEditsPerRun; ++i) {
                    d->CalcOrderMtlPrice();
                    mdlGridEx::GridCalcSum(d->grdPage(), d->grdSum());
                }
            },
            [&] {
                for (int i = 0; i < kEditsPerRun; ++i)
                    blEditAmount(*d, row, (++flip % 2) ? QStringLiteral("3") : QStringLiteral("4"));
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["edit"] = r;
    }
    d->SetChanged(false);
    d.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
}

void BM_FinderList(benchmark::State &state)
{
    gDbAdo = blOpen(blFile().path);
    BlOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    auto f = std::make_unique<dlgFindOrder>();
    f->Init(nullptr, 31);
    f->LoadForm();
    f->cmbType()->setCurrentIndex(f->cmbType()->findData(31));
    f->dtpStart()->setDate(QDate(2024, 3, 1));
    f->dtpEnd()->setDate(QDate(2024, 3, 31));
    f->cmbAudit()->setCurrentIndex(0);
    f->cmbUserID()->setCurrentText(QString());
    f->LoadRsOrderToGrid();  // the type chosen in the list becomes the finder's
    const mdlBillFinder::BoundSql q = mdlBillFinder::BuildFinderSql(f->CurrentFilter());
    lw::ui::FlexGrid grid;
    mdlGridEx::InitGrid(&grid, 31, true, 0);
    int listed = 0;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 2, [] {},
            [&] {
                auto rs = gDbAdo->OpenRsParams(q.sql, q.params);
                mdlGridEx::LoadGridByRs(&grid, rs, true, 0, false);
            },
            [&] {
                f->LoadRsOrderToGrid();
                listed = f->grdPage()->rows() - f->grdPage()->fixedRows();
            });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        state.counters["bills"] = listed;
        lwbench::pairResults()["finder"] = r;
    }
    f.reset();
    lw::setDialogResponder(previous);
    gDbAdo.reset();
}

void BM_ScanImport(benchmark::State &state)
{
    gDbAdo = blOpen(blFile().path);
    BlOkResponder ok;
    lw::DialogResponder *previous = lw::setDialogResponder(&ok);
    QTemporaryDir logs;
    const QString savedLog = gDftPathLog;
    gDftPathLog = logs.path();
    lw::setShellOpenHandler([](const QUrl &) { return true; });
    auto d = std::make_unique<dlgOrder>();
    d->Init(nullptr, 41, 0, 0, QString());
    d->LoadForm();
    lw::ui::FlexGrid preview;
    preview.setCols(2);
    preview.setFixedRows(1);
    preview.setFixedCols(1);
    preview.setRows(1 + kScanCodes);
    preview.setColKey(1, QStringLiteral("BarCode"));
    QStringList codes;
    for (int i = 0; i < kScanCodes; ++i) {
        codes << QStringLiteral("SN%1").arg(i, 8, 10, QLatin1Char('0'));
        preview.setTextMatrix(i + 1, 1, codes.back());
        preview.setIsSelected(i + 1, true);
    }
    // The plain work: the codes' booked sums and first lines in one grouped query, bulk-filled into a grid
    // of the bill's line layout.
    lw::ui::FlexGrid lines;
    mdlGridEx::InitGrid(&lines, d->Type().ChildGridType, true, 0);
    QString marks;
    QVariantList params;
    for (const QString &c : codes) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        params << c;
    }
    const QString grouped = QStringLiteral("Select BarCode, Min(CLCode) As CLCode, Min(CLName) As CLName, Min(Unit) As Unit, "
                                           "Min(Price) As Price, Sum(Amount*IOType) As Amount From JXC_IOCKCJB Where BarCode In (")
                            + marks + QStringLiteral(") Group By BarCode");
    int made = 0;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            kRounds * 2,
            [&] {
                d->grdPage()->setRows(d->grdPage()->fixedRows());
                lines.setRows(lines.fixedRows());
            },
            [&] {
                auto rs = gDbAdo->OpenRsParams(grouped, params);
                std::vector<std::vector<QVariant>> recs;
                std::vector<int> fieldOf(std::size_t(lines.cols()), -1);
                for (int c = 0; c < lines.cols(); ++c)
                    for (int f = 0; rs && f < rs->FieldCount(); ++f)
                        if (rs->Fields(f).Name().compare(lines.colKey(c), Qt::CaseInsensitive) == 0)
                            fieldOf[std::size_t(c)] = f;
                for (; rs && !rs->IsEOF(); rs->MoveNext()) {
                    std::vector<QVariant> rec(std::size_t(rs->FieldCount()));
                    for (int f = 0; f < rs->FieldCount(); ++f)
                        rec[std::size_t(f)] = rs->Fields(f).Value();
                    recs.push_back(std::move(rec));
                }
                lines.appendRecords(qsizetype(recs.size()), [&](qsizetype i) { return recs[std::size_t(i)].data(); }, fieldOf);
            },
            [&] { made = d->GridImpMtlByBarCode(&preview); });
        state.SetIterationTime(r.medianB() / 1000.0);
        state.counters["ratio"] = r.ratio();
        state.counters["lines"] = made;
        lwbench::pairResults()["scan"] = r;
    }
    d->SetChanged(false);
    d.reset();
    lw::setShellOpenHandler(nullptr);
    gDftPathLog = savedLog;
    lw::setDialogResponder(previous);
    gDbAdo.reset();
}

} // namespace

BENCHMARK(BM_ScanImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QuantityEdit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FinderList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.before = [] {
        gCurUserName = QStringLiteral("bench");
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDbSys = blOpen(blFile().cfg);
    };
    options.after = [] { gDbSys.reset(); };
    return lwbench::widgetMain(argc, argv,
                               {{"200 quantity edits, 500-line receipt", "edit", "totals", "edit", "(goal <= 2x)"},
                                {"finder: 20,000 receipts of a month", "finder", "raw", "finder", "(goal <= 1.5x)"},
                                {"import of 5,000 scanned codes into an issue", "scan", "grouped", "import", "(goal <= 3x)"}},
                               options);
}
