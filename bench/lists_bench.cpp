// Group trees: one level of a 5,000-group table with the child test, a whole 10,000-group tree over six
// levels, the group filter with the department rule, and the ID list of a loaded 10,000-node tree, each
// against a raw sqlite3 query (or raw item walk) that fills or reads the same tree.
// Run with QT_QPA_PLATFORM=offscreen where there is no display.
#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"

#include "BenchDb.h"
#include "BenchPair.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// A single temporary directory that lives until the program exits, so the database file built in
// it stays in place for every benchmark.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Runs one statement and reports a failure on stderr with SQLite's message, or "?" if there is
// none; setup goes on after an error instead of stopping.
void execRaw(sqlite3 *db, const char *sql)
{
    char *err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, err ? err : "?");
        sqlite3_free(err);
    }
}

// T_Flat: 5,000 top-level groups, every second with one child. T_Deep: 10,000 groups over six levels.
// Sys_UGroup: 1,000 departments in chains of five; Sys_Permission empty.
QString benchFile()
{
    // The file is built only on the first call and its path is cached in the static, so later
    // callers share it; main calls this before the benchmarks so the build is never timed.
    static QString path;
    if (!path.isEmpty())
        return path;
    path = benchDir().filePath(QStringLiteral("lists.sys"));
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    // WAL is stored in the file itself, so the layer's connection and the bare connection both
    // open it in that mode.
    execRaw(db, "PRAGMA journal_mode=WAL");
    // All three group tables share this column layout, and the (ParentID, OrderNo) index serves
    // the per-parent, ordered child lookups.
    const char *layout = " (ID INTEGER PRIMARY KEY, ParentID INTEGER, Code TEXT, Name TEXT, OrderNo INTEGER, RelKey TEXT, IsHide INTEGER)";
    for (const char *t : {"T_Flat", "T_Deep", "Sys_UGroup"}) {
        execRaw(db, (std::string("CREATE TABLE ") + t + layout).c_str());
        execRaw(db, (std::string("CREATE INDEX ix_") + t + " ON " + t + " (ParentID, OrderNo)").c_str());
    }
    execRaw(db, "CREATE TABLE Sys_Permission (ID INTEGER PRIMARY KEY, UserID INTEGER, RoleID INTEGER, PermString TEXT, "
                "IsRpt INTEGER, PermID INTEGER, HolderKind INTEGER DEFAULT 0)");
    execRaw(db, "BEGIN");
    sqlite3_stmt *st = nullptr;
    // Prepares and finalizes a statement for every row; RelKey is left NULL and IsHide is always
    // 0.
    auto insert = [&](const char *table, int id, int parent, int order) {
        sqlite3_prepare_v2(db, (std::string("INSERT INTO ") + table + " (ID, ParentID, Code, Name, OrderNo, IsHide) VALUES (?,?,?,?,?,0)").c_str(), -1, &st, nullptr);
        sqlite3_bind_int(st, 1, id);
        sqlite3_bind_int(st, 2, parent);
        const std::string code = std::to_string(id);
        const std::string name = "分组" + code;
        sqlite3_bind_text(st, 3, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, order);
        sqlite3_step(st);
        sqlite3_finalize(st);
    };
    // T_Flat holds top-level IDs 1..5000 with OrderNo equal to the ID, and each even ID gets one
    // child with ID 5000+i and OrderNo 0; for example, 2 gets 5002. That makes 7,500 rows, with
    // 2,500 expandable top-level groups.
    for (int i = 1; i <= 5000; ++i) {
        insert("T_Flat", i, 0, i);
        if (i % 2 == 0)
            insert("T_Flat", 5000 + i, i, 0);
    }
    // Six levels: 10 + 40 + 160 + 640 + 2560 + 6590 = 10,000 groups, each parent's children numbered 0..
    int next = 1;
    // Holds the IDs of the level just built, which become the parents of the next level.
    std::vector<int> level;
    for (int i = 0; i < 10; ++i) {
        insert("T_Deep", next, 0, i + 1);
        level.push_back(next++);
    }
    // Each parent gets four children with orders 0..3 (parent level[k/4]). The sixth level would
    // need 10,240 rows but stops once next passes 10,000, so only the first 1,648 fifth-level
    // groups have children.
    for (int depth = 2; depth <= 6 && next <= 10000; ++depth) {
        std::vector<int> below;
        int order = 0;
        for (size_t k = 0; next <= 10000 && (k < level.size() * 4); ++k) {
            const int parent = level[k / 4];
            order = int(k % 4);
            insert("T_Deep", next, parent, order);
            below.push_back(next++);
        }
        level = below;
    }
    for (int i = 1; i <= 1000; ++i)
        insert("Sys_UGroup", i, i % 5 == 1 ? 0 : i - 1, i);
    execRaw(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

std::shared_ptr<Quarrydb11> openDb()
{
    // One layer connection is opened on first use and shared by every benchmark.
    static std::shared_ptr<Quarrydb11> db;
    if (!db) {
        db = lwbench::openSqliteLayer(benchFile());
    }
    return db;
}

sqlite3 *rawDb()
{
    // A separate bare connection to the same file, opened lazily and kept open for the raw sides.
    static sqlite3 *db = nullptr;
    if (!db)
        sqlite3_open(QFile::encodeName(benchFile()).constData(), &db);
    return db;
}

QString colText(sqlite3_stmt *st, int i)
{
    // The text is converted at once because SQLite's pointer stays valid only until the next step
    // or finalize on st.
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)));
}

void BM_LoadIndexTopLevelPair(benchmark::State &state)
{
    for (auto _ : state) {
        lw::KeyedTree tree;
        tree.setTreeTag(QStringLiteral("T_Flat"));
        // Clears the tree so each side fills an empty tree.
        auto reset = [&] { tree.removeAllNodes(); };
        auto raw = [&] {
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(rawDb(),
                               "Select t.*, Case When Exists (Select 1 From T_Flat c Where c.ParentID = t.ID) Then 1 Else 0 End "
                               "From T_Flat t Where t.ParentID = 0 Order By t.OrderNo",
                               -1, &st, nullptr);
            // Keys are "<ID>K" and the text is column 3 (Name). Column 7, the value after the
            // seven table columns, is the EXISTS test: when it is set, a placeholder child keyed
            // key + "\rT" marks the node as expandable without loading its children.
            while (sqlite3_step(st) == SQLITE_ROW) {
                const QString key = QString::number(sqlite3_column_int(st, 0)) + QLatin1Char('K');
                QTreeWidgetItem *n = tree.addNode(nullptr, key, colText(st, 3), 1, 0);
                lw::KeyedTree::setNodeTag(n, 1);
                if (sqlite3_column_int(st, 7))
                    tree.addNode(n, key + QStringLiteral("\rT"), QString());
            }
            sqlite3_finalize(st);
        };
        auto layer = [&] {
            bool sc = false;
            QString cond;
            mdlIndex::LoadIndex(&tree, openDb(), nullptr, 0, sc, QString(), cond);
        };
        lwbench::pairResults()["top"] = lwbench::alternate(5, reset, raw, layer);
    }
}

void BM_LoadIndexAllPair(benchmark::State &state)
{
    for (auto _ : state) {
        lw::KeyedTree tree;
        tree.setTreeTag(QStringLiteral("T_Deep"));
        auto reset = [&] { tree.removeAllNodes(); };
        auto raw = [&] {
            sqlite3_stmt *st = nullptr;
            // One query reads every row ordered by OrderNo and then ID. Rows are bucketed by
            // ParentID, then built depth-first from parent 0, so siblings keep the query order and
            // the recursion goes at most six levels deep.
            sqlite3_prepare_v2(rawDb(), "Select ID, ParentID, Name From T_Deep Order By OrderNo, ID", -1, &st, nullptr);
            struct Row {
                int id;
                QString name;
            };
            QHash<int, std::vector<Row>> children;
            while (sqlite3_step(st) == SQLITE_ROW)
                children[sqlite3_column_int(st, 1)].push_back({sqlite3_column_int(st, 0), colText(st, 2)});
            sqlite3_finalize(st);
            std::function<void(QTreeWidgetItem *, int)> build = [&](QTreeWidgetItem *parent, int id) {
                for (const Row &r : children.value(id)) {
                    // Top-level nodes get 0 in the last argument and tag 0; deeper nodes get 2 and
                    // their own ID as tag.
                    QTreeWidgetItem *n = tree.addNode(parent, QString::number(r.id) + QLatin1Char('K'), r.name, 1, parent ? 2 : 0);
                    lw::KeyedTree::setNodeTag(n, parent ? r.id : 0);
                    build(n, r.id);
                }
            };
            build(nullptr, 0);
        };
        auto layer = [&] {
            bool sc = false;
            mdlIndex::LoadIndexAll(&tree, openDb(), nullptr, 0, sc, QString());
        };
        lwbench::pairResults()["all"] = lwbench::alternate(5, reset, raw, layer);
    }
}

void BM_GroupPermSqlPair(benchmark::State &state)
{
    for (auto _ : state) {
        // The filter is given the shared connection and the current department through these
        // globals; the connection global is reset after the round.
        gDbAdo = openDb();
        gCurUserDept = QStringLiteral("分组1000"); // four ancestors above it
        constexpr int calls = 1000;
        auto reset = [] {};
        // The raw side only looks up the department's ID by name, once per call, for the same
        // 1,000 calls as the filter.
        auto raw = [] {
            for (int i = 0; i < calls; ++i) {
                sqlite3_stmt *st = nullptr;
                sqlite3_prepare_v2(rawDb(), "Select ID From Sys_UGroup Where Name = ?", -1, &st, nullptr);
                sqlite3_bind_text(st, 1, "分组1000", -1, SQLITE_STATIC);
                sqlite3_step(st);
                benchmark::DoNotOptimize(sqlite3_column_int(st, 0));
                sqlite3_finalize(st);
            }
        };
        auto layer = [] {
            for (int i = 0; i < calls; ++i)
                benchmark::DoNotOptimize(mdlSystem::GetGroupPermSql(QStringLiteral("Sys_UGroup"), QStringLiteral("ID"), 0, 0, 1));
        };
        lwbench::pairResults()["perm"] = lwbench::alternate(5, reset, raw, layer);
        gDbAdo.reset();
    }
}

void BM_NodeChildIndexPair(benchmark::State &state)
{
    for (auto _ : state) {
        lw::KeyedTree tree;
        tree.setTreeTag(QStringLiteral("T_Deep"));
        bool sc = false;
        // The tree is loaded once, outside the timed sides; root is the first top-level group, ID
        // 1, with its whole subtree.
        mdlIndex::LoadIndexAll(&tree, openDb(), nullptr, 0, sc, QString());
        QTreeWidgetItem *root = tree.topLevelItem(0);
        auto reset = [] {};
        // A post-order walk: each child's part is written followed by a comma, then the node's own
        // key as a number, so children come before their parent.
        std::function<void(QTreeWidgetItem *, QString &)> walk = [&](QTreeWidgetItem *n, QString &out) {
            for (int i = 0; i < n->childCount(); ++i) {
                walk(n->child(i), out);
                out += QLatin1Char(',');
            }
            out += QString::number(lw::KeyedTree::key(n).toInt());
        };
        auto raw = [&] {
            // Both sides repeat the work 100 times per round, so main's per-call figure is the
            // time divided by 100.
            for (int i = 0; i < 100; ++i) {
                QString out;
                walk(root, out);
                benchmark::DoNotOptimize(out);
            }
        };
        auto layer = [&] {
            for (int i = 0; i < 100; ++i)
                benchmark::DoNotOptimize(mdlIndex::GetNodeChildIndexS(root));
        };
        lwbench::pairResults()["childids"] = lwbench::alternate(5, reset, raw, layer);
    }
}

} // namespace

// Iterations(1) runs each body once; the timing and ratios come from the rounds inside alternate.
BENCHMARK(BM_LoadIndexTopLevelPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadIndexAllPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GroupPermSqlPair)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NodeChildIndexPair)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // A QApplication is needed because the keyed tree works with widget items even when offscreen.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Builds the database file before any benchmark runs, so the first benchmark does not carry
    // the setup cost.
    benchFile();
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\n");
    // The ratios stored under each key during the runs are printed here, after all benchmarks
    // finish.
    lwbench::printPair("LoadIndex top level of 5,000 groups", "top", "raw", "loader", "(goal <= 2x; 1 statement a level)");
    lwbench::printPair("LoadIndexAll 10,000 groups, six levels", "all", "raw", "loader", "(goal <= 2x; 1 statement)");
    lwbench::printPair("GetGroupPermSql x1000, department rule", "perm", "raw", "filter", "(per call: ms / 1000)");
    lwbench::printPair("GetNodeChildIndexS x100, 10,000 nodes", "childids", "raw walk", "helper", "(per call: ms / 100)");
    benchmark::Shutdown();
    return 0;
}
