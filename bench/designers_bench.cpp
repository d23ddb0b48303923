// The code-list editor opening a list of 10,000 entries: in grid form against the FlexGrid bulk fill of the
// same select (layout, query, fill), and in tree form (1,000 entries on the first level, 9,000 below them)
// against the group-tree loader's first level of that list. Both sides start with a new grid or tree;
// the editor's side is the whole opening of the window (rights, placement, layout, entries, edit lists).
// Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "designers/dlgTypeSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include "BenchDb.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kEntries = 10000;
constexpr int kTopLevel = 1000;
constexpr int kRounds = 5;

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// List 9900 in grid form, list 9901 in tree form, each with 10,000 entries.
void makeLists()
{
    gDbAdo = lwbench::openSqliteLayer(lwbench::copyShipped(benchDir().path(), "kvtmp.sys", QStringLiteral("account.sys")));
    gDbSys = lwbench::openSqliteLayer(lwbench::copyShipped(benchDir().path(), "kvcfg.sys", QStringLiteral("cfg.sys")));
    gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, TblName, GridType, IsTree, OrderNo) Values "
                                   "(9900, 0, 'B1', '基准表格', '', 0, 0, 90), (9901, 0, 'B2', '基准树', '', 0, 1, 91)"));
    gDbAdo->BeginTrans();
    const QString insert = QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, SName, OrderNo, IsSys, ParentID) "
                                          "Values (?, ?, ?, ?, ?, ?, 0, ?)");
    for (int list : {9900, 9901}) {
        const int base = list == 9900 ? 100000 : 200000;
        for (int i = 1; i <= kEntries; ++i) {
            const int parent = list == 9901 && i > kTopLevel ? base + (i % kTopLevel) + 1 : 0;
            gDbAdo->ExecParams(insert, {base + i, list, QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                                        QStringLiteral("条目%1").arg(i), QStringLiteral("TM%1").arg(i), i, parent});
        }
    }
    gDbAdo->CommitTrans();
}

void BM_OpenGridForm(benchmark::State &state)
{
    for (auto _ : state) {
        int a = 0, b = 0;
        auto bulk = [&] {
            lw::ui::FlexGrid grid;
            mdlGridEx::InitGrid(&grid, 12, true, 0);
            const auto rs = gDbAdo->OpenRsParams(
                QStringLiteral("Select * From Pub_TypeDetail Where ObjID=? Order By OrderNo"), {9900});
            mdlGridEx::LoadGridByRs(&grid, rs, true, 0, true);
            a = grid.rows() - grid.fixedRows();
        };
        auto editor = [&] {
            dlgTypeSet d;
            d.setAttribute(Qt::WA_DeleteOnClose, false);
            d.Init(QStringLiteral("9900K"), gDbAdo, QStringLiteral("Pub_TypeDetail"), false);
            d.Form_Load();
            b = d.grdPage->rows() - d.grdPage->fixedRows();
        };
        lwbench::pairResults()["grid"] = lwbench::alternate(kRounds, [] {}, bulk, editor);
        if (a != kEntries || b != kEntries)
            std::fprintf(stderr, "designers_bench: the fill shows %d rows, the editor %d\n", a, b);
    }
}

void BM_OpenTreeForm(benchmark::State &state)
{
    for (auto _ : state) {
        int a = 0, b = 0;
        auto loader = [&] {
            lw::KeyedTree tree;
            tree.setTreeTag(QStringLiteral("Pub_TypeDetail"));
            bool showCode = false;
            QString condition = QStringLiteral("objid=9901");
            mdlIndex::LoadIndex(&tree, gDbAdo, nullptr, 0, showCode, QString(), condition);
            a = tree.topLevelItemCount();
        };
        auto editor = [&] {
            dlgTypeSet d;
            d.setAttribute(Qt::WA_DeleteOnClose, false);
            d.Init(QStringLiteral("9901K"), gDbAdo, QStringLiteral("Pub_TypeDetail"), false);
            d.Form_Load();
            b = d.treeRight->topLevelItemCount();
        };
        lwbench::pairResults()["tree"] = lwbench::alternate(kRounds, [] {}, loader, editor);
        if (a != kTopLevel || b != kTopLevel)
            std::fprintf(stderr, "designers_bench: the loader shows %d nodes, the editor %d\n", a, b);
    }
}

} // namespace

BENCHMARK(BM_OpenGridForm)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenTreeForm)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window keeps its placement in the settings store: a home of its own leaves the user's alone.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    gCurUserName = QStringLiteral("bench");
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
    makeLists();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    lwbench::printPair("open a code list of 10,000 entries, grid", "grid", "bulk fill", "editor", "(goal <= 1.5x)");
    lwbench::printPair("open a code list of 10,000 entries, tree", "tree", "LoadIndex", "editor", "(goal <= 1.5x)");
    benchmark::Shutdown();
    gDbAdo.reset();
    gDbSys.reset();
    return 0;
}
