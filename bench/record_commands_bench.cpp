// Speed of the shared record commands against the statements they cannot avoid, from the same state
// (BenchPair.h), on SQLite:
// - delete: 1,000 selected assets of 5,000 with a cascade over 14 dependent tables (10 rows per asset in
//   each), against the same "Delete ... Where ObjID In (...)" statements run raw in one transaction;
// - member roll-up: a member with 10,000 stock bills and 10,000 payments, against one grouped SUM query
//   over the same rows.
// (The record browser dialog against the window host is measured in records_bench, on its 100,000 cards.)
// Run: QT_QPA_PLATFORM=offscreen build/bench/record_commands_bench
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/commands/mdlRptDelete.h"
#include "records/dialog/dlgCustomer.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "records/rollups/RollUps.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kAssets = 5000;
constexpr int kDeleted = 1000;
constexpr int kRowsPerAsset = 10;
constexpr int kBills = 10000;
const char *const kDependants[] = {"Equip_FS", "Equip_IO", "Equip_DBGL", "Equip_YX", "Equip_WX", "Equip_BY", "Equip_RY",
                                   "Equip_FY", "Equip_MX", "Equip_TJD", "Equip_ZCIO", "Equip_ZCCZ", "Equip_ZCBG", "Equip_WXJH"};

// Errors only print the first 80 bytes of the statement with SQLite's message and return nothing,
// so setup goes on past a failed statement.
void rawExec(sqlite3 *db, const QByteArray &sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "record_commands_bench: %s: %s\n", sql.left(80).constData(), err ? err : "");
        sqlite3_free(err);
    }
}

// Built once by benchData(): copies the generated account and config files into a temporary
// directory, records the cascade in the config file, seeds one member's bills and payments, then
// opens both into the globals gDbAdo and gDbSys. ok is true only when both open and the
// permissions load.
struct CommandsBenchData {
    QTemporaryDir dir;
    QString account;
    bool ok = false;

    CommandsBenchData()
    {
        const QString generated = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/generated/");
        account = dir.filePath(QStringLiteral("commands_bench.sys"));
        const QString cfg = dir.filePath(QStringLiteral("kvcfg.sys"));
        if (!QFile::copy(generated + QStringLiteral("kvtmp.sys"), account)
            || !QFile::copy(generated + QStringLiteral("kvcfg.sys"), cfg)) {
            std::fprintf(stderr, "record_commands_bench: the generated databases are missing under %s\n", qPrintable(generated));
            return;
        }
        // The copies are made owner read-write so SQLite can write to them even when the generated
        // sources are read-only.
        QFile::setPermissions(account, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(cfg, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *raw = nullptr;
        sqlite3_open(cfg.toUtf8().constData(), &raw);
        // Joins the table names with '|', giving "Equip_FS|Equip_IO|..." over all fourteen.
        QByteArray rel;
        for (const char *t : kDependants)
            rel += (rel.isEmpty() ? "" : "|") + QByteArray(t);
        // Any earlier EquipMent relation is removed first, so exactly one row names the dependent
        // tables keyed on ObjID.
        rawExec(raw, "DELETE FROM SysTblRelD WHERE TableName='EquipMent'");
        rawExec(raw, "INSERT INTO SysTblRelD (ID, TableName, RelKey, RelKey2, TableRel) VALUES (1, 'EquipMent', 'ObjID', '', '" + rel + "')");
        sqlite3_close(raw);
        sqlite3_open(account.toUtf8().constData(), &raw);
        // One transaction around the indexes and the 20,000 inserts, so the rows are not committed
        // one by one.
        rawExec(raw, "BEGIN");
        // The ObjID indexes serve the "Where ObjID In (...)" deletes and the roll-up's per-member
        // sums.
        for (const char *t : kDependants)
            rawExec(raw, "CREATE INDEX IF NOT EXISTS bx_" + QByteArray(t) + "_ObjID ON " + QByteArray(t) + " (ObjID)");
        rawExec(raw, "CREATE INDEX IF NOT EXISTS bx_MemPay_ObjID ON Mem_Pay (ObjID)");
        rawExec(raw, "INSERT INTO Member (ID, Code, Name) VALUES (1, 'M1', '会员')");
        sqlite3_stmt *st = nullptr;
        // Bill i alternates OrderType 46/47, priced 10 + i % 100. For example i = 3 gives 46,
        // price 13, the second SKMode text (3 % 3 == 0), TotalJF 3 and FlagE 0; every 50th bill
        // has FlagE -1.
        sqlite3_prepare_v2(raw, "INSERT INTO JXC_IOCK (ID, ObjID, OrderType, TotalPrice, InOutType, SKMode, TotalJF, FlagE) "
                                "VALUES (?, 1, ?, ?, -1, ?, ?, ?)", -1, &st, nullptr);
        for (int i = 1; i <= kBills; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_int(st, 2, i % 2 ? 46 : 47);
            sqlite3_bind_double(st, 3, 10 + i % 100);
            sqlite3_bind_text(st, 4, i % 3 ? "现金" : "储值卡扣除", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 5, i % 7);
            sqlite3_bind_int(st, 6, i % 50 ? 0 : -1);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Payment i has JFValue 50..59 (i % 10) and JF 0..4 (i % 5), all for member 1.
        sqlite3_prepare_v2(raw, "INSERT INTO Mem_Pay (ID, ObjID, JFValue, JF) VALUES (?, 1, ?, ?)", -1, &st, nullptr);
        for (int i = 1; i <= kBills; ++i) {
            sqlite3_bind_int(st, 1, i);
            sqlite3_bind_double(st, 2, 50 + i % 10);
            sqlite3_bind_double(st, 3, i % 5);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        rawExec(raw, "COMMIT");
        sqlite3_close(raw);
        gDbAdo = std::make_shared<Quarrydb11>();
        gDbAdo->SetDbType(0);
        gDbAdo->SetDataSource(account);
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ok = gDbAdo->OpenDb() && gDbSys->OpenDb();
        // Session globals are set before LoadUserPermAll so permissions load for user 2.
        gSysVer = 2;
        gCurUserID = 2;
        gCurUserName = QStringLiteral("Admin");
        ok = ok && mdlSystem::LoadUserPermAll(0);
    }

    // Assets 1..kAssets with kRowsPerAsset rows in every dependent table, the first kDeleted selected.
    void refill() const
    {
        // Clears all assets and dependants, so each run starts from the full 5,000 whatever the
        // previous run deleted.
        gDbAdo->ExecSql(QStringLiteral("Delete From EquipMent"));
        for (const char *t : kDependants)
            gDbAdo->ExecSql(QStringLiteral("Delete From %1").arg(QLatin1String(t)));
        // The recursive CTE counts 1..kAssets; ID, OrderNo and the code suffix all take the same
        // i.
        gDbAdo->ExecSql(QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<%1) "
                                       "Insert Into EquipMent (ID, OrderNo, Code, Name, DelFlag) Select i, i, 'ZC' || i, '资产' || i, 0 From n")
                            .arg(kAssets));
        // Dependent row i goes to asset (i-1)/10+1. For example rows 1..10 go to asset 1, row 11
        // to asset 2, and row 50,000 to asset 5,000.
        for (const char *t : kDependants)
            gDbAdo->ExecSql(QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<%1) "
                                           "Insert Into %2 (ID, ObjID) Select i, (i-1)/%3+1 From n")
                                .arg(kAssets * kRowsPerAsset)
                                .arg(QLatin1String(t))
                                .arg(kRowsPerAsset));
    }
};

// A function-local static, so the setup runs once on first use and both benchmarks share it.
CommandsBenchData &benchData()
{
    static CommandsBenchData d;
    return d;
}

void BM_DeleteCascade(benchmark::State &state)
{
    CommandsBenchData &d = benchData();
    if (!d.ok) {
        state.SkipWithError("no bench data");
        return;
    }
    // The question is answered yes before every run; the raw side leaves its answer unused.
    lw::ScriptedMsgBox box([](const QString &) {});
    lw::ui::FlexGrid grid;
    // Refills the tables and rebuilds a three-column grid whose row r holds asset r. Rows 1..1000
    // are selected; setRows(1) drops the previous body before growing back to 5,000.
    const auto reset = [&] {
        d.refill();
        grid.setCols(3);
        grid.setFixedRows(1);
        grid.setFixedCols(0);
        grid.setRows(1);
        grid.setRows(kAssets + 1);
        grid.setColKey(0, QStringLiteral("ID"));
        grid.setColKey(1, QStringLiteral("Code"));
        grid.setColKey(2, QStringLiteral("Name"));
        for (int r = 1; r <= kAssets; ++r) {
            grid.setTextMatrix(r, 0, QString::number(r));
            grid.setTextMatrix(r, 1, QStringLiteral("ZC") + QString::number(r));
            grid.setTextMatrix(r, 2, QStringLiteral("资产") + QString::number(r));
            grid.setIsSelected(r, r <= kDeleted);
        }
        box.answer(lw::vbYes);
    };
    // "1,2,...,1000" are the IDs of the rows the grid selects, so both sides delete the same
    // assets.
    QString inList;
    for (int i = 1; i <= kDeleted; ++i)
        inList += (i == 1 ? QString() : QStringLiteral(",")) + QString::number(i);
    const auto raw = [&] {
        // All fifteen deletes share one transaction, committed explicitly at the end.
        DbTransaction tx(*gDbAdo);
        gDbAdo->ExecSql(QStringLiteral("Delete From EquipMent Where ID In (%1)").arg(inList));
        for (const char *t : kDependants)
            gDbAdo->ExecSql(QStringLiteral("Delete From %1 Where ObjID In (%2)").arg(QLatin1String(t), inList));
        tx.commit();
    };
    int deleted = 0;
    // The return value is kept for the "deleted" counter, to show how many assets the command
    // reports.
    const auto ours = [&] { deleted = mdlRpt::ObjectDel(6001, 0, &grid, QStringLiteral("EquipMent"), true, nullptr, QString()); };
    for (auto _ : state) {
        // Five rounds, with reset before each side, so raw and ObjectDel each delete from the same
        // freshly filled state.
        const lwbench::PairResult r = lwbench::alternate(5, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        state.counters["deleted"] = deleted;
        lwbench::pairResults()["delete"] = r;
    }
}

void BM_MemberRollUp(benchmark::State &state)
{
    CommandsBenchData &d = benchData();
    if (!d.ok) {
        state.SkipWithError("no bench data");
        return;
    }
    // Clears any roll-ups registered earlier before registering them, so the registrations are
    // fresh.
    mdlRpt::ResetRollUpsForTests();
    mdlControl::RegisterRollUps();
    const auto raw = [&] {
        // InOutType is -1 on every seeded bill, so -1*TotalPrice*InOutType sums the prices
        // unchanged.
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select Sum(-1*TotalPrice*InOutType) From JXC_IOCK Where ObjID=1"));
        auto pay = gDbAdo->OpenRs(QStringLiteral("Select Sum(JFValue) From Mem_Pay Where ObjID=1"));
        // DoNotOptimize keeps the read values from being optimised away.
        benchmark::DoNotOptimize(rs->Fields(0).Value());
        benchmark::DoNotOptimize(pay->Fields(0).Value());
    };
    // One roll-up call keyed on the payment table for member 1, against the two sums above.
    const auto ours = [&] { mdlRpt::UpdateRelDataByTable({QStringLiteral("MEM_PAY"), 1, 0, 0}); };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(9, [] {}, raw, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["member"] = r;
    }
}

} // namespace

// One iteration each; the repetition comes from the rounds inside alternate.
BENCHMARK(BM_DeleteCascade)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemberRollUp)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.ownHome = true;
    // The shared connections are released once the benchmarks have run.
    options.after = [] {
        gDbAdo.reset();
        gDbSys.reset();
    };
    // Each row names a title, the key its benchmark stored in pairResults ("delete", "member"),
    // the two side labels and the goal. A key that differs from the stored one matches no result.
    return lwbench::widgetMain(argc, argv, {
        {"delete 1,000 assets, 14 dependent tables", "delete", "raw", "ObjectDel", "goal <= 2x"},
        {"member roll-up, 10,000 bills + payments", "member", "raw", "roll-up", "goal <= 2x"},
    }, options);
}
