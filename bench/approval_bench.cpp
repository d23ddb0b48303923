// Speed of batch approval against the writes it cannot avoid, from the same state (BenchPair.h), on SQLite:
// 1,000 asset cards waiting at the last step of a two-step flow, all ticked "通过" in the approver's grid
// (mdlDoc::SaveAuthInfoRows: per row the record and its history read, the final check, the history row, the
// record's approval columns, the approval request and the final approval's effect, each row in its own
// transaction, the flow, its steps and the field definitions read once for the run), against the same
// history rows, record updates, request rows and effect written with raw prepared statements, one
// transaction per row.
// Run: QT_QPA_PLATFORM=offscreen build/bench/approval_bench
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/mdlDocAuthBatch.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Number of asset cards. It sets the IDs the recursive insert creates (1 to 1000), the grid's data
// rows and the raw loop's range, so both sides approve the same cards.
constexpr int kCards = 1000;

// Only logs a failure: the first 80 characters of the SQL and SQLite's message go to stderr, the
// message is freed, and the caller goes on. A failed BEGIN or COMMIT therefore does not stop a
// timed run.
void approvalRawExec(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "approval_bench: %.80s: %s\n", sql, err ? err : "");
        sqlite3_free(err);
    }
}

// Shared state for both sides: copies of the generated account and config databases in a temporary
// directory, the program's global connections opened on them, and a second raw connection to the
// same account file. ok is true only if the copies, both opens, the seeding and the raw open all
// succeed.
struct ApprovalBenchData {
    QTemporaryDir dir;
    QString account;
    sqlite3 *raw = nullptr;
    bool ok = false;

    ApprovalBenchData()
    {
        // The generated databases are looked up relative to the executable, in ../data/generated
        // beside the build output.
        const QString generated = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/generated/");
        account = dir.filePath(QStringLiteral("approval_bench.sys"));
        const QString cfg = dir.filePath(QStringLiteral("kvcfg.sys"));
        // If either copy fails, ok stays false and the benchmark skips with an error instead of
        // timing against missing tables.
        if (!QFile::copy(generated + QStringLiteral("kvtmp.sys"), account) || !QFile::copy(generated + QStringLiteral("kvcfg.sys"), cfg)) {
            std::fprintf(stderr, "approval_bench: the generated databases are missing under %s\n", qPrintable(generated));
            return;
        }
        // Owner read and write are set so both connections can write to the copies.
        QFile::setPermissions(account, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(cfg, QFile::ReadOwner | QFile::WriteOwner);
        // The program's code reads the globals gDbAdo (the account set, where the cards live) and
        // gDbSys (the config set), so these must be set before it runs.
        gDbAdo = std::make_shared<Quarrydb11>();
        gDbAdo->SetDbType(0);
        gDbAdo->SetDataSource(account);
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ok = gDbAdo->OpenDb() && gDbSys->OpenDb();
        // Admin is the approver named in step 2's AuthManList, so the current user may pass cards
        // at the final step.
        gCurUserName = QStringLiteral("Admin");
        // Seeds flow 1 for DBID 5101 with two steps: step 1 by ckgl, step 2 by Admin. It then
        // creates kCards cards from a recursive count. For example, i=7 gives the card with ID 7
        // and code 'ZC7', Amount 2 and AmountDJ 0.
        ok = ok && gDbAdo->ExecSql(QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS, OrderNo) Values "
                                                  "(1, '资产登记审批', 5101, 'zcgl,', 1, 1)"))
             && gDbAdo->ExecSql(QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values "
                                               "(1, 1, 1, '仓库审核', 'ckgl,'), (2, 1, 2, '终审', 'Admin,')"))
             && gDbAdo->ExecSql(QStringLiteral(
                 "With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<%1) "
                 "Insert Into EquipMent (ID, ParentID, OrderNo, Code, Name, Amount, AmountDJ, Price, SumP, EquipType1, EquipType2, "
                 "BillMan, BillDate, DelFlag) Select i, 0, i, 'ZC' || i, '资产' || i, 2, 0, 10, 20, '机床', '车床', 'zcgl', "
                 "'2026-06-01', 0 From n").arg(kCards));
        // The raw side writes through a connection of its own, as durable as the program's.
        ok = ok && sqlite3_open(account.toUtf8().constData(), &raw) == SQLITE_OK;
        approvalRawExec(raw, "PRAGMA synchronous=FULL");
        // Both connections write the same file. The raw one waits up to 5 seconds for a lock the
        // program's connection still holds, rather than failing at once with SQLITE_BUSY.
        sqlite3_busy_timeout(raw, 5000);
    }
    ~ApprovalBenchData()
    {
        if (raw)
            sqlite3_close(raw);
    }

    // Every card submitted by zcgl and passed by ckgl: waiting for Admin at the last step.
    void reset() const
    {
        // Runs before every timed run of either side. It clears the history and requests and puts
        // each card back at step 1, passed by ckgl and waiting for Admin. It also undoes what the
        // final step writes: AmountDJ goes back to 0 and FlowEDate to Null. Each card then gets a
        // step-0 submission row, a step-1 pass row and one request row whose ID equals the card's
        // ID.
        gDbAdo->ExecSql(QStringLiteral("Delete From OA_AuthStep"));
        gDbAdo->ExecSql(QStringLiteral("Delete From OA_FlowAuthList"));
        gDbAdo->ExecSql(QStringLiteral(
            "Update EquipMent Set AmountDJ=0, FlowID=1, AuthStepNo=1, AuthStepName='仓库审核', AuthStatus='等待办理', "
            "AuthResult='通过', AuthMan='ckgl', NextAuthMan='Admin,', AuthEdManList='ckgl,', FlowEDate=Null"));
        gDbAdo->ExecSql(QStringLiteral(
            "Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) "
            "Select 5101, 1, ID, 0, '发起申请', '', '提交', '', 'ckgl,', '' From EquipMent Order By ID"));
        gDbAdo->ExecSql(QStringLiteral(
            "Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) "
            "Select 5101, 1, ID, 1, '仓库审核', 'ckgl', '通过', '同意', 'Admin,', '审结' From EquipMent Order By ID"));
        gDbAdo->ExecSql(QStringLiteral(
            "Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, Code, Name, AuthStepNo, AuthStatus, NextAuthMan) "
            "Select ID, ID, 5101, 1, Code, Name, 1, '等待办理', 'Admin,' From EquipMent"));
    }
};

// Function-local static: the setup runs once, on the first call, and the raw connection closes
// when the static is destroyed at exit.
ApprovalBenchData &approvalData()
{
    static ApprovalBenchData d;
    return d;
}

void BM_BatchApproval(benchmark::State &state)
{
    ApprovalBenchData &d = approvalData();
    if (!d.ok) {
        state.SkipWithError("no bench data");
        return;
    }
    // The scripted box lives for the whole benchmark, and its callback ignores every message text
    // it is given.
    lw::ScriptedMsgBox box([](const QString &) {});
    lw::ui::FlexGrid grid;
    // Column keys of the approver's grid, by index. Column 0 is the fixed column with an empty
    // key, columns 1 to 6 carry the card's fields, and columns 7 to 10 are the approval columns,
    // with 7 keyed @AuthPass. FLowID is spelled as the grid expects it.
    const char16_t *keys[] = {u"", u"ID", u"Code", u"BillMan", u"FLowID", u"AuthStepNo", u"AuthStatus", u"@AuthPass", u"@AuthNoPass",
                              u"@AuthNote", u"@IsLock"};
    // Rebuilds both the database and the grid, so that each run starts from identical input. Row
    // r, from 1 to kCards, describes card r: ID r, code ZCr, submitted by zcgl, flow 1, step 1,
    // waiting.
    const auto reset = [&] {
        d.reset();
        grid.setCols(11);
        grid.setFixedRows(1);
        grid.setRows(1);
        for (int c = 0; c < 11; ++c)
            grid.setColKey(c, QString::fromUtf16(keys[c]));
        grid.setRows(kCards + 1);
        for (int r = 1; r <= kCards; ++r) {
            grid.setTextMatrix(r, 1, QString::number(r));
            grid.setTextMatrix(r, 2, QStringLiteral("ZC%1").arg(r));
            grid.setTextMatrix(r, 3, QStringLiteral("zcgl"));
            grid.setTextMatrix(r, 4, QStringLiteral("1"));
            grid.setTextMatrix(r, 5, QStringLiteral("1"));
            grid.setTextMatrix(r, 6, QStringLiteral("等待办理"));
        }
        mdlDoc::GridInitAuthCols(1, &grid, QString());
        for (int r = 2; r < grid.rows(); ++r)
            grid.setTextMatrix(r, 7, QStringLiteral("True"));
    };
    // Prepared once, outside the timed runs, so the raw side pays no parse cost. Together the four
    // statements write what a final approval writes for one card: its history row, its approval
    // columns, its request row and its effect.
    sqlite3_stmt *hist = nullptr, *card = nullptr, *request = nullptr, *effect = nullptr;
    sqlite3_prepare_v2(d.raw,
                       "INSERT INTO OA_AuthStep (DBID, FlowID, ObjID, StepName, StepNo, AuthTime, AuthMan, AuthResult, AuthNote, "
                       "NextAuthMan, AuthStatus) VALUES (5101, 1, ?, '终审', 2, ?, 'Admin', '通过', '同意', ',', '审结')",
                       -1, &hist, nullptr);
    sqlite3_prepare_v2(d.raw,
                       "UPDATE EquipMent SET AuthStepName='终审', AuthStepNo=2, AuthTime=?, AuthMan='Admin', AuthResult='通过', "
                       "AuthNote='同意', AuthStatus='办理审结', NextAuthMan=',', AuthEdManList='ckgl,Admin,', FlowID=1, FlowEDate=? "
                       "WHERE ID=?",
                       -1, &card, nullptr);
    sqlite3_prepare_v2(d.raw,
                       "UPDATE OA_FlowAuthList SET Code=?, Name=?, OrderCaption='资产登记', AuthStepName='终审', AuthStepNo=2, "
                       "BillMan='zcgl', AuthTime=?, AuthMan='Admin', AuthResult='通过', AuthStatus='办理审结', NextAuthMan=',', "
                       "AuthEdManList='ckgl,Admin,', FlowEDate=? WHERE ObjID=? AND DBID=5101 AND FlowID=1",
                       -1, &request, nullptr);
    // The effect copies Amount into AmountDJ (2 for every card); reset sets it back to 0.
    sqlite3_prepare_v2(d.raw, "UPDATE EquipMent SET AmountDJ=Amount WHERE ID=?", -1, &effect, nullptr);
    // Each card gets its own BEGIN IMMEDIATE to COMMIT, taking the write lock at the start, which
    // makes 1,000 transactions, like the program's one transaction per row. The timestamp is taken
    // per card and used for both AuthTime and FlowEDate.
    const auto raw = [&] {
        for (int id = 1; id <= kCards; ++id) {
            const QByteArray now = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
            const QByteArray code = QStringLiteral("ZC%1").arg(id).toUtf8();
            const QByteArray name = QStringLiteral("资产%1").arg(id).toUtf8();
            approvalRawExec(d.raw, "BEGIN IMMEDIATE");
            sqlite3_bind_int(hist, 1, id);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the per-card QByteArrays may die
            // before the next step. Every parameter is bound again after each reset.
            sqlite3_bind_text(hist, 2, now.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(hist);
            sqlite3_reset(hist);
            sqlite3_bind_text(card, 1, now.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(card, 2, now.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(card, 3, id);
            sqlite3_step(card);
            sqlite3_reset(card);
            sqlite3_bind_text(request, 1, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(request, 2, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(request, 3, now.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(request, 4, now.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(request, 5, id);
            sqlite3_step(request);
            sqlite3_reset(request);
            sqlite3_bind_int(effect, 1, id);
            sqlite3_step(effect);
            sqlite3_reset(effect);
            approvalRawExec(d.raw, "COMMIT");
        }
    };
    // Filled by the program's run and read after alternate returns, for the failed counter.
    mdlDoc::AuthBatchResult result;
    const auto ours = [&] {
        // 5101 and EquipMent match the DBID and table seeded above, so the program finds the flow
        // and the cards.
        result = mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("资产登记"), &grid, 5101, QStringLiteral("EquipMent"));
    };
    for (auto _ : state) {
        // Three alternated rounds, each side starting from reset.
        const lwbench::PairResult r = lwbench::alternate(3, reset, raw, ours);
        state.counters["ratio"] = r.ratio();
        // Rows that failed plus rows in conflict.
        state.counters["failed"] = result.failed + double(result.conflicts.size());
        // Stored under "batch", the key the table row in main refers to when printing the ratio.
        lwbench::pairResults()["batch"] = r;
    }
    sqlite3_finalize(hist);
    sqlite3_finalize(card);
    sqlite3_finalize(request);
    sqlite3_finalize(effect);
}

} // namespace

// A single benchmark iteration, inside which alternate does its own rounds.
BENCHMARK(BM_BatchApproval)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.ownHome = true;
    // Drops the global connections after the benchmarks, before the static data and its raw
    // connection are destroyed at exit.
    options.after = [] {
        gDbAdo.reset();
        gDbSys.reset();
    };
    // The row prints the "batch" pair, with raw as the baseline label and SaveAuthInfoRows as the
    // measured side.
    return lwbench::widgetMain(argc, argv, {
        {"batch approval, 1,000 cards, final step", "batch", "raw", "SaveAuthInfoRows", "goal <= 2x"},
    }, options);
}
