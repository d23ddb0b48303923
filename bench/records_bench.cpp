// Speed of the record browser against the work it cannot avoid, from the same state (BenchPair.h): an account
// file with 100,000 asset cards in 50 groups (five top groups of nine sub-groups each), the asset module's
// real list layout, sum row and row colours on. Each baseline is the same statement read with bare sqlite3,
// only the columns the list's grid lays out, plus FlexGrid::appendRecords of the same values into a grid with
// the list's layout (the browser's own grid fill).
// - open: the module's browser created, bound and loaded, the single root clicked (all 100,000 cards) and the
//   first row's property tab loaded;
// - filter: a name search keeping 10,000 cards, a top-group click keeping 20,000, a navigation click (one
//   department, 12,500);
// - sort: the whole list reloaded in another saved order;
// - tree mode: a 20,000-card group shown as an outline, against the same group flat;
// - row change: the Down key held over 100 rows issues one tab load after the pause;
// - heading sort: a click on a heading of the loaded list against std::stable_sort of the same values and the
//   grid filled again in that order;
// - dialog host: the record browser dialog opening the same list (bound, loaded, shown, root clicked) and
//   the same name search, against the window host doing the same (both shown, both with the sum row).
// Run: QT_QPA_PLATFORM=offscreen build/bench/records_bench
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridOrderBy.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"
#include "records/dialog/dlgCustomer.h"
#include "records/frmDocument.h"
#include "startup/mdlSystemCfgDb.h"
#include "lists/mdlSystemGroupPerm.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCollator>
#include <QLocale>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QElapsedTimer>
#include <QVariant>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <memory>
#include <vector>

namespace {

constexpr int kCards = 100000;
const char *const kDepartments[] = {"办公室", "财务部", "设备部", "仓储部", "生产部", "技术部", "销售部", "后勤部"};
const char *const kNames[] = {"保险柜", "办公椅", "台式电脑", "激光打印机", "文件柜", "图形工作站", "生产设备", "货车", "空调", "投影仪"};

struct RecordsBenchData {
    QTemporaryDir dir;
    bool ok = false;

    RecordsBenchData()
    {
        const QString generated = QCoreApplication::applicationDirPath() + QStringLiteral("/../data/generated/");
        const QString account = dir.filePath(QStringLiteral("records_bench.sys"));
        const QString cfg = dir.filePath(QStringLiteral("kvcfg.sys"));
        if (!QFile::copy(generated + QStringLiteral("kvtmp.sys"), account)
            || !QFile::copy(generated + QStringLiteral("kvcfg.sys"), cfg)) {
            std::fprintf(stderr, "records_bench: the generated databases are missing under %s\n", qPrintable(generated));
            return;
        }
        QFile::setPermissions(account, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(cfg, QFile::ReadOwner | QFile::WriteOwner);
        sqlite3 *raw = nullptr;
        sqlite3_open(account.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        // Groups 2..6 under the root, 7..51 under them (nine each).
        for (int g = 2; g <= 51; ++g) {
            const int parent = g <= 6 ? 1 : 2 + (g - 7) / 9;
            const QByteArray sql = QStringLiteral("INSERT INTO Equip_Group (ID, ParentID, OrderNo, Code, Name) VALUES "
                                                  "(%1, %2, %1, 'G%1', '分组%1')")
                                       .arg(g)
                                       .arg(parent)
                                       .toUtf8();
            sqlite3_exec(raw, sql.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(raw,
                           "INSERT INTO EquipMent (ID, ParentID, OrderNo, Code, BarCode, Name, XHType, Unit, GroupID, "
                           "EquipType, EquipType2, UseDepartMent, BGMan, Address, UseState, Amount, AmountDJ, Price, "
                           "SumP, OriginValue, EndValue, BeginDate, DelFlag) VALUES (?, 0, ?, ?, ?, ?, '型号', '台', ?, "
                           "'固定资产', '电子设备', ?, '张三', '办公楼', ?, 1, 1, ?, ?, ?, ?, '2024-01-05', 0)",
                           -1, &st, nullptr);
        for (int r = 1; r <= kCards; ++r) {
            // Every tenth card is a 保险柜 (10,000); groups 7..51 take the cards in turn, so each top group's
            // nine sub-groups hold a fifth (20,000).
            const int group = 7 + (r % 45);
            const QByteArray code = "ZC" + QByteArray::number(100000000 + r);
            const QByteArray name = QByteArray(kNames[r % 10]) + QByteArray::number(r % 7);
            const char *state = r % 17 == 0 ? "已报废" : "完好";
            sqlite3_bind_int(st, 1, r);
            sqlite3_bind_int(st, 2, r);
            sqlite3_bind_text(st, 3, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, code.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, name.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 6, group);
            sqlite3_bind_text(st, 7, kDepartments[r % 8], -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 8, state, -1, SQLITE_STATIC);
            const double price = 100 + r % 1000;
            for (int c = 9; c <= 12; ++c)
                sqlite3_bind_double(st, c, c == 12 ? price * 0.05 : price);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(raw);

        gDbAdo = std::make_shared<Quarrydb11>();
        gDbAdo->SetDbType(0);
        gDbAdo->SetDataSource(account);
        gDbSys = std::make_shared<Quarrydb11>();
        gDbSys->SetDbType(0);
        gDbSys->SetDataSource(cfg);
        ok = gDbAdo->OpenDb() && gDbSys->OpenDb();
        gSysVer = 2;
        gCurUserID = 2;
        gCurUserName = QStringLiteral("Admin");
        ok = ok && mdlSystem::LoadUserPermAll(0);
        // Sum row on, remembered group the first top group.
        mdlReg::SetRegSetting(QStringLiteral("frmDocumentchkShowSum"), 1);
        if (!ok)
            std::fprintf(stderr, "records_bench: could not open the bench file\n");
    }
};

RecordsBenchData &benchData()
{
    static RecordsBenchData d;
    return d;
}

// The raw connection of the baselines: bare sqlite3 on the bench file, opened once.
sqlite3 *rawListDb()
{
    static sqlite3 *db = [] {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(gDbAdo->GetDataSource().toUtf8().constData(), &h, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        return h;
    }();
    return db;
}

// The baseline: the browser's statement (in SQLite's own text, from the layer's translation, made untimed)
// reading only the columns the list's grid layout shows, its rows read with bare sqlite3 into memory, then
// the same values appended to a grid laid out with the list's layout (FlexGrid::appendRecords, the grid
// fill the browser ends in).
struct RawListLoad {
    std::unique_ptr<lw::ui::FlexGrid> grid;
    // The read rows, `width` values each, in blocks of kBlockRows rows (no block is moved as rows come).
    static constexpr std::size_t kBlockRows = 1024;
    std::vector<std::vector<QVariant>> rows;
    std::size_t count = 0;
    int width = 0;
    std::size_t rowCount() const { return count; }
    const QVariant *row(std::size_t i) const { return rows[i / kBlockRows].data() + (i % kBlockRows) * std::size_t(width); }
    void clearRows()
    {
        std::vector<std::vector<QVariant>>().swap(rows);
        count = 0;
    }
    std::vector<int> fieldOf;   // grid column -> position in the select list
    QByteArray sql;             // the select of the grid's columns
    QVariantList params;
    int columns = 0;
    int shown = 0;              // of them, columns not hidden in the layout

    // The list shown before the timed run (the browser's grid holds it too, and clears it first).
    QByteArray previousSql;
    QVariantList previousParams;

    void reset(int gridType)
    {
        grid = std::make_unique<lw::ui::FlexGrid>();
        mdlGridEx::InitGrid(grid.get(), gridType, true, 1133);
        clearRows();
        if (!previousSql.isEmpty()) {
            fill(previousSql, previousParams);
            clearRows();
        }
    }
    // The statement of the grid's columns: the browser's statement with its select list replaced by the
    // laid-out columns it returns. Untimed; needs a laid-out grid (reset first).
    void prepare(const lwrecords::ListStatement &st)
    {
        const QString translated = gDbAdo->TranslateSql(st.sql);
        QStringList names; // the columns of the browser's statement, from its prepared form
        {
            const QByteArray text = translated.toUtf8();
            sqlite3_stmt *q = nullptr;
            if (sqlite3_prepare_v2(rawListDb(), text.constData(), int(text.size()), &q, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "records_bench: %s\n%s\n", sqlite3_errmsg(rawListDb()), text.constData());
            for (int j = 0; q && j < sqlite3_column_count(q); ++j)
                names << QString::fromUtf8(sqlite3_column_name(q, j));
            sqlite3_finalize(q);
        }
        QStringList list;
        fieldOf.assign(std::size_t(std::max(grid->cols(), 0)), -1);
        shown = 0;
        for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
            const QString key = grid->colKey(c);
            qsizetype j = -1;
            for (qsizetype k = 0; k < names.size() && j < 0; ++k)
                if (names[k].compare(key, Qt::CaseInsensitive) == 0)
                    j = k;
            if (key.isEmpty() || j < 0)
                continue;
            fieldOf[std::size_t(c)] = int(list.size());
            if (!grid->colHidden(c) && grid->colWidth(c) > 0)
                ++shown;
            if (st.alias.isEmpty())
                list << QLatin1Char('"') + names[j] + QLatin1Char('"');
            else if (names[j].compare(QLatin1String("GroupCode"), Qt::CaseInsensitive) == 0)
                list << QStringLiteral("G.Code AS GroupCode");
            else if (names[j].compare(QLatin1String("GroupName"), Qt::CaseInsensitive) == 0)
                list << QStringLiteral("G.Name AS GroupName");
            else
                list << st.alias + QStringLiteral(".\"") + names[j] + QLatin1Char('"');
        }
        columns = int(list.size());
        const qsizetype from = translated.indexOf(QStringLiteral(" FROM "), 0, Qt::CaseInsensitive);
        sql = (QStringLiteral("SELECT ") + list.join(QLatin1Char(',')) + translated.mid(from)).toUtf8();
        params = st.params;
    }
    // The statement's rows read into memory, the grid cleared and filled with them.
    void run() { fill(sql, params); }
    void fill(const QByteArray &text, const QVariantList &values)
    {
        sqlite3 *db = rawListDb();
        sqlite3_stmt *q = nullptr;
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &q, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "records_bench: %s\n%s\n", sqlite3_errmsg(db), text.constData());
            return;
        }
        std::vector<QByteArray> texts; // kept until the statement is done
        for (int i = 0; i < int(values.size()); ++i) {
            const QVariant &v = values[i];
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::Bool:
                sqlite3_bind_int64(q, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(q, i + 1, v.toDouble());
                break;
            default:
                texts.push_back(v.toString().toUtf8());
                sqlite3_bind_text(q, i + 1, texts.back().constData(), int(texts.back().size()), SQLITE_STATIC);
            }
        }
        const int n = sqlite3_column_count(q);
        width = n;
        while (sqlite3_step(q) == SQLITE_ROW) {
            if (count % kBlockRows == 0) {
                rows.emplace_back();
                rows.back().reserve(kBlockRows * std::size_t(n));
            }
            std::vector<QVariant> &block = rows.back();
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(q, c)) {
                case SQLITE_INTEGER: block.emplace_back(qint64(sqlite3_column_int64(q, c))); break;
                case SQLITE_FLOAT: block.emplace_back(sqlite3_column_double(q, c)); break;
                case SQLITE_TEXT:
                    block.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, c)),
                                                         sqlite3_column_bytes(q, c)));
                    break;
                default: block.emplace_back(); break;
                }
            }
            ++count;
        }
        sqlite3_finalize(q);
        // As the browser fills its grid: drawing off while the old rows go and the new ones come.
        grid->setRedraw(false);
        grid->setRows(grid->fixedRows());
        grid->appendRecords(qsizetype(rowCount()), [this](qsizetype i) { return row(std::size_t(i)); },
                            std::span<const int>(fieldOf));
        grid->setRedraw(true);
    }
};

// Lets the window's timers run for `ms` milliseconds.
void benchWait(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The permission filter the browser puts into its statement for this state (LoadRecordList).
QString permOf(const lwrecords::BrowserState &s)
{
    switch (lwrecords::PermFilterFor(s)) {
    case lwrecords::ListPermFilter::BillMaker:
        return mdlSystem::GetBillManSql(s.mlngGridType, s.mlngMsgID);
    case lwrecords::ListPermFilter::GroupVisibility:
        return mdlSystem::GetGroupPermSql(s.mstrTableGroup, QStringLiteral("GroupID"), 0, s.mlngMsgID, 0);
    case lwrecords::ListPermFilter::None:
        break;
    }
    return QString();
}

// The browser's statement of the whole list (no group chosen).
lwrecords::ListStatement allStatementOf(const lwrecords::BrowserState &state)
{
    lwrecords::BrowserState all = state;
    all.mstrNodeIndexs.clear();
    const QString order = mdlGridEx::GetGridOrderBySql(all.mlngGridType, true, lwrecords::ListAlias(all));
    return lwrecords::BuildRecordListStatement(all, {}, 0, permOf(all), order);
}

// Prepares `raw` for `st`, starting each run from the whole list shown (as the browser's grid does).
void prepareFromAll(RawListLoad &raw, const lwrecords::BrowserState &state, const lwrecords::ListStatement &st,
                    const char *what)
{
    raw.prepare(allStatementOf(state));
    raw.previousSql = raw.sql;
    raw.previousParams = raw.params;
    raw.prepare(st);
    std::printf("%s: the browser's statement %s\n    the baseline's %s\n", what, qPrintable(st.sql), raw.sql.constData());
}

lwrecords::ListStatement statementOf(const frmDocument &w, const lwrecords::SqlCondition &c)
{
    const QString order = mdlGridEx::GetGridOrderBySql(w.state().mlngGridType, true, lwrecords::ListAlias(w.state()));
    return lwrecords::BuildRecordListStatement(w.state(), c, 0, permOf(w.state()), order);
}

void BM_Open_vs_select_and_fill(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> w;
    RawListLoad raw;
    std::unique_ptr<frmDocument> probe(frmDocument::Open(35));
    lwrecords::BrowserState all = probe->state();
    all.mstrNodeIndexs.clear();
    const QString order = mdlGridEx::GetGridOrderBySql(all.mlngGridType, true, lwrecords::ListAlias(all));
    const lwrecords::ListStatement st = lwrecords::BuildRecordListStatement(all, {}, 0, permOf(all), order);
    const int gridType = all.mlngGridType;
    probe.reset();
    const auto reset = [&] {
        w.reset();
        raw.reset(gridType);
    };
    reset();
    raw.prepare(st);
    std::printf("open: the browser's statement %s\n      the baseline reads %d columns (%d shown)\n", qPrintable(st.sql),
                raw.columns, raw.shown);
    std::size_t rawRows = 0;
    int shownRows = 0;
    const auto baseline = [&] {
        raw.run();
        rawRows = raw.rowCount();
    };
    const auto ours = [&] {
        w.reset(frmDocument::Open(35));
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        w->LoadProp(w->state().mcurPropPage, w->state().mlngCurID, true);
        shownRows = w->grdPage->rows() - w->grdPage->fixedRows();
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, baseline, ours);
        state.counters["ratio"] = r.ratio();
        lwbench::pairResults()["open"] = r;
        state.counters["rows"] = double(rawRows);
        state.counters["shown"] = shownRows;
    }
}

// One narrowing of an open browser (showing all cards) against the select and fill of its result.
template <class Narrow, class Condition>
void runFilter(benchmark::State &state, const char *key, Narrow narrow, Condition condition)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    RawListLoad raw;
    // Every run starts from the whole list shown (the root clicked again, as a user's click on it reloads).
    const auto reset = [&] {
        w->state().mCurGroupIndex = -1;
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        raw.reset(w->state().mlngGridType);
    };
    std::size_t rawRows = 0;
    int shownRows = 0;
    const auto baseline = [&] {
        raw.run();
        rawRows = raw.rowCount();
    };
    const auto ours = [&] {
        narrow(*w);
        shownRows = w->grdPage->rows() - w->grdPage->fixedRows();
    };
    // The statement of the narrowed list, as the window builds it.
    reset();
    prepareFromAll(raw, w->state(), condition(*w), key);
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(5, reset, baseline, ours);
        state.counters["ratio"] = r.ratio();
        state.counters["rows"] = double(rawRows);
        state.counters["shown"] = shownRows;
        lwbench::pairResults()[key] = r;
    }
}

void BM_NameSearch(benchmark::State &state)
{
    runFilter(
        state, "name",
        [](frmDocument &w) {
            w.cmbField->setCurrentIndex(w.cmbField->findData(QStringLiteral("Name")));
            w.cmbValue->setEditText(QStringLiteral("保险柜"));
            w.SearchByBar();
        },
        [](frmDocument &w) {
            lwrecords::SearchBar bar;
            bar.key = QStringLiteral("Name");
            bar.valueText = QStringLiteral("保险柜");
            return statementOf(w, lwrecords::BuildSearchCondition(w.state(), bar).condition);
        });
}

void BM_GroupClick(benchmark::State &state)
{
    runFilter(
        state, "group",
        [](frmDocument &w) {
            QTreeWidgetItem *node = w.treeGroup->node(QStringLiteral("2K"));
            w.treeGroup->setNodeExpanded(node, true);
            w.treeGroup_NodeClick(node);
        },
        [](frmDocument &w) {
            lwrecords::BrowserState s = w.state();
            s.mstrNodeIndexs = QStringLiteral("7,8,9,10,11,12,13,14,15,2");
            const QString order = mdlGridEx::GetGridOrderBySql(s.mlngGridType, true, lwrecords::ListAlias(s));
            return lwrecords::BuildRecordListStatement(s, {}, 0, permOf(s), order);
        });
}

void BM_NavigationClick(benchmark::State &state)
{
    runFilter(
        state, "nav",
        [](frmDocument &w) {
            for (int i = 1; i <= w.treeNavigate->nodeCount(); ++i) {
                QTreeWidgetItem *n = w.treeNavigate->nodeAt(i);
                if (n->parent() && n->text(0) == QStringLiteral("财务部")) {
                    w.treeNavigate_NodeClick(n);
                    return;
                }
            }
        },
        [](frmDocument &w) {
            return statementOf(w, lwrecords::NavigateCondition(w.state(), QStringLiteral("51K2C"),
                                                               QStringLiteral("Department"), QStringLiteral("财务部")));
        });
}

// Reloading in another saved order (as set through the column dialog, 1155) against the select in that order.
void BM_SortOrder(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    gDbSys->ExecSql(QStringLiteral("Update GridDisp Set SqlNo=0 Where GridType=6001"));
    gDbSys->ExecSql(QStringLiteral("Update GridDisp Set SqlNo=1, SortMode='Desc' Where GridType=6001 And Key='Name'"));
    gDbSys->ExecSql(QStringLiteral("Update GridDisp Set SqlNo=2, SortMode='Asc' Where GridType=6001 And Key='Code'"));
    mdlGridEx::ResetForTests();
    RawListLoad raw;
    lwrecords::BrowserState all = w->state();
    all.mstrNodeIndexs.clear();
    const QString order = mdlGridEx::GetGridOrderBySql(all.mlngGridType, true, lwrecords::ListAlias(all));
    const lwrecords::ListStatement st = lwrecords::BuildRecordListStatement(all, {}, 0, permOf(all), order);
    std::size_t rawRows = 0;
    int shownRows = 0;
    const auto reset = [&] {
        raw.reset(all.mlngGridType);
        w->state().mCurGroupIndex = -1;
    };
    reset();
    prepareFromAll(raw, all, st, "sort");
    const auto baseline = [&] {
        raw.run();
        rawRows = raw.rowCount();
    };
    const auto ours = [&] {
        w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
        shownRows = w->grdPage->rows() - w->grdPage->fixedRows();
    };
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(3, reset, baseline, ours);
        state.counters["ratio"] = r.ratio();
        state.counters["rows"] = double(rawRows);
        state.counters["shown"] = shownRows;
        lwbench::pairResults()["sort"] = r;
    }
    std::printf("sort clause: %s\n", qPrintable(order));
}

// A top group of 20,000 cards as an outline (cards under their parent card) against the flat list.
void BM_TreeMode(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> flat(frmDocument::Open(35));
    auto *tree = new frmDocument;
    tree->SetSoftID(35);
    tree->Init(35);
    tree->SetShowTree(1);
    tree->Form_Load();
    std::unique_ptr<frmDocument> treeDoc(tree);
    const auto clickTop = [](frmDocument &d) {
        d.state().mCurGroupIndex = -1;
        QTreeWidgetItem *node = d.treeGroup->node(QStringLiteral("2K"));
        d.treeGroup_NodeClick(node);
        return d.grdPage->rows() - d.grdPage->fixedRows();
    };
    int flatRows = 0;
    int treeRows = 0;
    for (auto _ : state) {
        const lwbench::PairResult r = lwbench::alternate(
            3, [] {}, [&] { flatRows = clickTop(*flat); }, [&] { treeRows = clickTop(*treeDoc); });
        state.counters["ratio"] = r.ratio();
        state.counters["flat"] = flatRows;
        state.counters["tree"] = treeRows;
        lwbench::pairResults()["tree"] = r;
    }
}

void BM_RowChange(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    benchWait(frmDocument::kRowChangePauseMs * 2);
    for (auto _ : state) {
        const int before = w->propLoadCount();
        const int first = w->grdPage->fixedRows();
        for (int i = 1; i <= 100; ++i) {
            w->grdPage->setRow(first + i);
            QCoreApplication::processEvents();
        }
        benchWait(frmDocument::kRowChangePauseMs * 3);
        state.counters["tab_loads"] = double(w->propLoadCount() - before);
        std::printf("%-40s %d tab load(s) for 100 rows  goal <= 1\n", "Down held over 100 rows",
                    w->propLoadCount() - before);
    }
}

} // namespace

// The dialog host against the window host: the same core, so the same work in another frame.
void BM_DialogHost(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    mdlReg::SetRegSetting(QStringLiteral("dlgCustomerchkShowSum"), 1);
    std::unique_ptr<frmDocument> w;
    std::unique_ptr<dlgCustomer> d;
    const auto root = [](frmDocument &core) { core.treeGroup_NodeClick(core.treeGroup->node(QStringLiteral("1K"))); };
    const auto search = [](frmDocument &core) {
        core.cmbField->setCurrentIndex(core.cmbField->findData(QStringLiteral("Name")));
        core.cmbValue->setEditText(QStringLiteral("保险柜"));
        core.SearchByBar();
    };
    const auto reset = [&] {
        w.reset();
        d.reset();
    };
    int windowRows = 0, dialogRows = 0;
    const auto window = [&] {
        w.reset(frmDocument::Open(35));
        w->show();
        root(*w);
        windowRows = w->grdPage->rows() - w->grdPage->fixedRows();
    };
    const auto dialog = [&] {
        d = std::make_unique<dlgCustomer>();
        d->Init(35);
        d->Show(false);
        root(*d->core());
        dialogRows = d->core()->grdPage->rows() - d->core()->grdPage->fixedRows();
    };
    const auto openBoth = [&] {
        reset();
        window();
        dialog();
    };
    for (auto _ : state) {
        const lwbench::PairResult open = lwbench::alternate(3, reset, window, dialog);
        lwbench::pairResults()["dialog-open"] = open;
        const lwbench::PairResult named =
            lwbench::alternate(5, [&] {
                if (!w || !d)
                    openBoth();
                root(*w);
                root(*d->core());
            },
                               [&] { search(*w); }, [&] { search(*d->core()); });
        lwbench::pairResults()["dialog-name"] = named;
        state.counters["open ratio"] = open.ratio();
        state.counters["name ratio"] = named.ratio();
        state.counters["window rows"] = windowRows;
        state.counters["dialog rows"] = dialogRows;
    }
    reset();
}

// A click on a heading of the whole list (100,000 cards loaded): the rows sorted in the grid by a text column
// (the card's name, in the order of Chinese collation) and by a number column (the price), against the same
// values sorted with std::stable_sort (the text by the same collation keys) and a grid holding the same rows
// filled again in that order (FlexGrid::appendRecords, as a list read in that order is filled). Each run starts
// from the list in the order of its IDs.
void BM_HeadingSort(benchmark::State &state)
{
    if (!benchData().ok) {
        state.SkipWithError("no bench data");
        return;
    }
    std::unique_ptr<frmDocument> w(frmDocument::Open(35));
    w->resize(1000, 700);
    w->show();
    w->treeGroup_NodeClick(w->treeGroup->node(QStringLiteral("1K")));
    const int rowsShown = w->grdPage->rows() - w->grdPage->fixedRows();
    RawListLoad raw;
    lwrecords::BrowserState all = w->state();
    all.mstrNodeIndexs.clear();
    raw.reset(all.mlngGridType);
    raw.prepare(allStatementOf(all));
    raw.run(); // the values, read once; each run fills the raw grid again from them
    const int idCol = w->grdPage->colIndex(u"ID");
    const struct Column {
        const char *key;
        const char *result;
        bool text;
    } columns[] = {{"Name", "heading-text", true}, {"Price", "heading-number", false}};
    for (auto _ : state) {
        for (const Column &column : columns) {
            const int col = w->grdPage->colIndex(QString::fromLatin1(column.key));
            const int field = raw.fieldOf[std::size_t(raw.grid->colIndex(QString::fromLatin1(column.key)))];
            std::vector<qsizetype> order(raw.rowCount());
            const auto reset = [&] {
                // both grids in ID order, the browser's heading choice on the ID column
                w->SortByHeading(idCol);
                if (!w->HeadingSortAscending())
                    w->SortByHeading(idCol);
                raw.grid->setRedraw(false);
                raw.grid->setRows(raw.grid->fixedRows());
                raw.grid->appendRecords(qsizetype(raw.rowCount()), [&raw](qsizetype i) { return raw.row(std::size_t(i)); },
                                        std::span<const int>(raw.fieldOf));
                raw.grid->setRedraw(true);
            };
            const auto baseline = [&] {
                std::iota(order.begin(), order.end(), qsizetype(0));
                if (column.text) {
                    QCollator collator(QLocale(QLocale::Chinese, QLocale::China));
                    collator.setNumericMode(true);
                    std::vector<QCollatorSortKey> keys;
                    keys.reserve(order.size());
                    for (std::size_t i = 0; i < order.size(); ++i)
                        keys.push_back(collator.sortKey(raw.row(i)[field].toString()));
                    std::stable_sort(order.begin(), order.end(),
                                     [&keys](qsizetype a, qsizetype b) { return keys[std::size_t(a)].compare(keys[std::size_t(b)]) < 0; });
                } else {
                    std::vector<double> values(order.size());
                    for (std::size_t i = 0; i < order.size(); ++i)
                        values[i] = raw.row(i)[field].toDouble();
                    std::stable_sort(order.begin(), order.end(),
                                     [&values](qsizetype a, qsizetype b) { return values[std::size_t(a)] < values[std::size_t(b)]; });
                }
                raw.grid->setRedraw(false);
                raw.grid->setRows(raw.grid->fixedRows());
                raw.grid->appendRecords(qsizetype(order.size()),
                                        [&](qsizetype i) { return raw.row(std::size_t(order[std::size_t(i)])); },
                                        std::span<const int>(raw.fieldOf));
                raw.grid->setRedraw(true);
            };
            // Both orders agree: the first and last rows each side left.
            const auto ends = [](const lw::ui::FlexGrid &g, int c) {
                return g.textMatrix(g.fixedRows(), c) + QStringLiteral(" .. ") + g.textMatrix(g.rows() - 1, c);
            };
            const int rawCol = raw.grid->colIndex(QString::fromLatin1(column.key));
            QString rawEnds, ourEnds;
            const auto baselineChecked = [&] {
                baseline();
                rawEnds = ends(*raw.grid, rawCol);
            };
            const auto ours = [&] {
                w->SortByHeading(col);
                ourEnds = ends(*w->grdPage, col);
            };
            const lwbench::PairResult r = lwbench::alternate(5, reset, baselineChecked, ours);
            std::printf("heading %s: raw %s, browser %s\n", column.key, qPrintable(rawEnds), qPrintable(ourEnds));
            state.counters[std::string(column.key) + " ratio"] = r.ratio();
            lwbench::pairResults()[column.result] = r;
        }
        state.counters["rows"] = rowsShown;
    }
}

BENCHMARK(BM_Open_vs_select_and_fill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameSearch)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupClick)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NavigationClick)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortOrder)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeMode)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowChange)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DialogHost)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadingSort)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    options.ownHome = true;
    options.after = [] {
        gDbAdo.reset();
        gDbSys.reset();
    };
    return lwbench::widgetMain(argc, argv, {
        {"open: 100,000 cards + first tab", "open", "raw", "browser", "goal <= 1.5x"},
        {"name search (10,000 kept)", "name", "raw", "browser", "goal <= 1.5x"},
        {"top-group click (20,000 kept)", "group", "raw", "browser", "goal <= 1.5x"},
        {"navigation click (12,500 kept)", "nav", "raw", "browser", "goal <= 1.5x"},
        {"reload in a saved order (100,000)", "sort", "raw", "browser", "goal <= 1.5x"},
        {"outline of a 20,000-card group", "tree", "flat", "outline", "goal <= 1.5x"},
        {"open as a dialog (100,000)", "dialog-open", "window", "dialog", "goal <= 1.1x"},
        {"name search in the dialog (10,000 kept)", "dialog-name", "window", "dialog", "goal <= 1.1x"},
        {"heading click, text column (100,000)", "heading-text", "stable_sort+refill", "browser", "goal <= 2x"},
        {"heading click, number column (100,000)", "heading-number", "stable_sort+refill", "browser", "goal <= 2x"},
    }, options);
}
