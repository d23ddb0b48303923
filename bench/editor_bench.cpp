// The record editor's speed goals on SQLite, with an issue record of 2,000 asset lines:
// - saving it (record, lines, each asset's quantity recomputed) against bare sqlite3 on a connection of its
//   own: prepared inserts of the same header and lines plus one set-based UPDATE of the assets, in one
//   transaction, both flushing the commit (synchronous=FULL, as the layer opens the file) (goal <= 3x);
// - opening it (entry form, the lines in the sub-grid, totals) against the record-set selects of header
//   and lines plus the grid fill of the lines (goal <= 2x).
// Run: build/bench/editor_bench (offscreen without a display). Needs the generated databases beside the
// build (build/data/generated), as the build makes them.
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItem.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "records/editor/mdlRptRecords.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr int kLines = 2000;

std::shared_ptr<Quarrydb11> editorBenchOpen(const QString &path)
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    return db->OpenDb() ? db : nullptr;
}

// Quantity recompute of one asset from its issue lines (the shape of the asset area's recompute).
bool editorBenchRecalc(int asset, int, QString *why)
{
    if (gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set AmountOut=(Select Sum(AmountEx) From Equip_IOD Where ObjID=?) "
                                          "Where ID=?"),
                           {asset, asset}))
        return true;
    *why = gDbAdo->GetLastError();
    return false;
}

void editorBenchRun()
{
    const QString generated = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/generated/");
    QTemporaryDir dir;
    const QString acct = dir.filePath(QStringLiteral("acct.sys")), cfgPath = dir.filePath(QStringLiteral("kvcfg.sys"));
    if (!QFile::copy(generated + QStringLiteral("kvtmp.sys"), acct) || !QFile::copy(generated + QStringLiteral("kvcfg.sys"), cfgPath)) {
        std::printf("editor_bench: the generated databases are missing under %s\n", qPrintable(generated));
        return;
    }
    gDbAdo = editorBenchOpen(acct);
    gDbSys = editorBenchOpen(cfgPath);
    if (!gDbAdo || !gDbSys)
        return;
    gSysVer = 5;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    mdlRpt::SetAssetQuantityRecalc(editorBenchRecalc);
    {
        DbTransaction tx(*gDbAdo);
        for (int i = 1; i <= kLines; ++i)
            gDbAdo->ExecParams(QStringLiteral("Insert Into EquipMent (ID, Code, Name, BarCode, Amount, AmountKC, Price) Values (?, ?, ?, ?, 1, 1, 100)"),
                               {i, QStringLiteral("ZC%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("资产%1").arg(i), QStringLiteral("B%1").arg(i)});
        tx.commit();
    }
    auto clearRecords = [] {
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_IOD"));
        gDbAdo->ExecSql(QStringLiteral("Delete From Equip_IOM"));
        gDbAdo->ExecSql(QStringLiteral("Update EquipMent Set AmountOut=0"));
    };

    // ---- save ----
    std::unique_ptr<dlgInputEx> editor;
    auto prepareEditor = [&] {
        clearRecords();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_IOM Where ID= -1 Order By ID"));
        editor = std::make_unique<dlgInputEx>();
        editor->Init(2, 6027, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        editor->Open();
        for (const char *f : {"DepartMent", "EmpMan"})
            if (auto *i = editor->mCtrlItems->GetItem(QString::fromLatin1(f)))
                i->SetText(QStringLiteral("一部"));
        lw::ui::FlexGrid *g = editor->grdPage;
        const int obj = g->colIndex(u"ObjID"), ex = g->colIndex(u"AmountEx");
        g->setRows(g->fixedRows() + kLines);
        for (int i = 0; i < kLines; ++i) {
            g->setTextMatrix(g->fixedRows() + i, obj, QString::number(i + 1));
            g->setTextMatrix(g->fixedRows() + i, ex, QStringLiteral("1"));
        }
    };
    auto program = [&] { editor->ProcSave(false); };
    // The baseline: bare sqlite3 on a connection of its own to the same file, flushing every commit as the
    // layer does (synchronous=FULL), with prepared statements in one transaction.
    sqlite3 *bare = nullptr;
    sqlite3_open(QFile::encodeName(acct).constData(), &bare);
    sqlite3_exec(bare, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    auto raw = [&] {
        sqlite3_exec(bare, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *head = nullptr, *line = nullptr;
        sqlite3_prepare_v2(bare, "INSERT INTO Equip_IOM (ID, Code, BillDate, ZCIOType, DepartMent, EmpMan, BillMan) "
                                 "VALUES (1, 'SC0001', ?, '出库', '一部', '一部', 'Admin')", -1, &head, nullptr);
        const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        sqlite3_bind_text(head, 1, now.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(head);
        sqlite3_finalize(head);
        sqlite3_prepare_v2(bare, "INSERT INTO Equip_IOD (ID, PID, ObjID, AmountEx) VALUES (?, 1, ?, 1)", -1, &line, nullptr);
        for (int i = 1; i <= kLines; ++i) {
            sqlite3_bind_int(line, 1, i);
            sqlite3_bind_int(line, 2, i);
            sqlite3_step(line);
            sqlite3_reset(line);
        }
        sqlite3_finalize(line);
        sqlite3_exec(bare, "UPDATE EquipMent SET AmountOut=(SELECT Sum(AmountEx) FROM Equip_IOD D WHERE D.ObjID=EquipMent.ID) "
                           "WHERE ID IN (SELECT ObjID FROM Equip_IOD)", nullptr, nullptr, nullptr);
        sqlite3_exec(bare, "COMMIT", nullptr, nullptr, nullptr);
    };
    auto reset = [&] {
        prepareEditor();
        sqlite3_exec(bare, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    };
    reset();
    const bool saved = editor->ProcSave(false);
    const QString lines = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From Equip_IOD"))->Fields(0).Text();
    reset();
    raw();
    const QString rawLines = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From Equip_IOD"))->Fields(0).Text();
    const lwbench::PairResult s = lwbench::alternate(5, reset, raw, program);
    std::printf("editor_bench: save of an issue record with %d asset lines: editor %.1f ms, bare sqlite3 inserts + set-based update %.1f ms, "
                "ratio %.2fx (CPU %.2fx), goal <= 3x [a checked save: %s, %s lines; the bare side: %s lines]\n",
                kLines, s.medianB(), s.medianA(), s.ratio(), s.cpuRatio(), saved ? "saved" : "NOT SAVED", qPrintable(lines),
                qPrintable(rawLines));

    // ---- open ----
    clearRecords();
    raw();
    sqlite3_close(bare);
    std::unique_ptr<dlgInputEx> opened;
    std::vector<double> formMs; // the window and its entry form made (Init), before any row is shown
    auto openProgram = [&] {
        const auto start = std::chrono::steady_clock::now();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1 Order By ID"));
        opened = std::make_unique<dlgInputEx>();
        opened->Init(3, 6027, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        formMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        opened->Open();
    };
    std::unique_ptr<lw::ui::FlexGrid> grid;
    auto openRaw = [&] {
        auto head = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_IOM Where ID=1"));
        auto rows = gDbAdo->OpenRs(QStringLiteral("Select * From v_Equip_IOD Where PID=1"));
        grid = std::make_unique<lw::ui::FlexGrid>();
        mdlGridEx::InitGrid(grid.get(), 6028, true, 0);
        mdlGridEx::LoadGridByRs(grid.get(), rows, true, 0, false);
        benchmark::DoNotOptimize(head->RecordCount());
    };
    const lwbench::PairResult o = lwbench::alternate(15, [&] { opened.reset(); grid.reset(); }, openRaw, openProgram);
    std::printf("editor_bench: open of that record (form, %d lines, totals): editor %.1f ms, selects + grid fill %.1f ms, "
                "ratio %.2fx (CPU %.2fx), goal <= 2x; of the editor's time the window and its form before any row: %.1f ms\n",
                kLines, o.medianB(), o.medianA(), o.ratio(), o.cpuRatio(), lwbench::PairResult::median(formMs));
    editor.reset();
    opened.reset();
    gDbAdo.reset();
    gDbSys.reset();
}

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.after = [] {
        editorBenchRun();
    };
    return lwbench::widgetMain(argc, argv, {}, options);
}
