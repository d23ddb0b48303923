// The entry panel's speed goals: an 80-field panel built from its definitions, a record loaded into it
// and saved back, against hand-written code that makes the same 80 widgets at the same places and
// copies the same values (goal <= 2x); GetItem by field name against a raw QHash look-up (goal <= 1.5x).
// Run: build/bench/fields_bench (offscreen without a display).
#include "BenchMain.h"
#include "BenchPair.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegPos.h"
#include "fields/ControlItems.h"
#include "fields/EntryPanelLayout.h"
#include "fields/mdlControlBinding.h"
#include "fields/mdlControlBuilders.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

// Number of fields in the panel and of text columns in T_Bench; every name cycle below wraps at
// this count.
constexpr int kFieldCount = 80;

// Builds kFieldCount definitions with codes F0 to F79, two to a grid row. Field i goes to row i/2
// + 1, in column 2 when i is even and column 4 when it is odd, each one cell in size. So F0 is row
// 1 column 2, F1 is row 1 column 4 and F79 is row 40 column 4.
std::vector<lwfields::EntryFieldDef> fieldsBenchDefs()
{
    std::vector<lwfields::EntryFieldDef> defs;
    for (int i = 0; i < kFieldCount; ++i) {
        lwfields::EntryFieldDef f;
        f.code = QStringLiteral("F%1").arg(i);
        f.title = QStringLiteral("字段%1").arg(i);
        f.row = i / 2 + 1;
        f.col = (i % 2) * 2 + 2;
        f.rowCount = 1;
        f.colCount = 1;
        defs.push_back(f);
    }
    return defs;
}

// Bench database: a temporary directory holding one file with table T_Bench, whose 80 text columns
// carry the field codes as names, and a single row with ID 1. ok is true only when both the open
// and the insert succeed.
struct FieldsBenchDb {
    QTemporaryDir dir;
    std::shared_ptr<Quarrydb11> db = std::make_shared<Quarrydb11>();
    bool ok = false;
    FieldsBenchDb()
    {
        // The file is made with the engine's own library; the connection opens existing databases only.
        const QString path = dir.filePath(QStringLiteral("bench.sys"));
        QStringList cols;
        for (int i = 0; i < kFieldCount; ++i)
            cols << QStringLiteral("F%1 TEXT").arg(i);
        // sqlite3_open can return a handle even when it fails, so the close below runs either way;
        // closing a null handle does nothing.
        sqlite3 *raw = nullptr;
        if (sqlite3_open(path.toUtf8().constData(), &raw) == SQLITE_OK) {
            const QByteArray ddl = QStringLiteral("Create Table T_Bench (ID INTEGER PRIMARY KEY, %1)").arg(cols.join(u',')).toUtf8();
            sqlite3_exec(raw, ddl.constData(), nullptr, nullptr, nullptr);
        }
        sqlite3_close(raw);
        db->SetDbType(0);
        db->SetDataSource(path);
        ok = db->OpenDb();
        if (!ok)
            std::printf("fields_bench: %s\n", qPrintable(db->GetLastError()));
        // Each value is written as a quoted SQL literal so that one insert fills all 80 columns.
        QStringList names, values;
        for (int i = 0; i < kFieldCount; ++i) {
            names << QStringLiteral("F%1").arg(i);
            values << QStringLiteral("'值%1'").arg(i);
        }
        // If the open failed, ok is already false and the insert is not attempted.
        ok = ok && db->ExecSql(QStringLiteral("Insert Into T_Bench (ID, %1) Values (1, %2)").arg(names.join(u','), values.join(u',')));
    }
};

// Built on first use and kept for the whole process, so every caller reads the same file; the
// temporary directory is removed with it at exit.
FieldsBenchDb &fieldsBenchDb()
{
    static FieldsBenchDb db;
    return db;
}

void fieldsBenchPanel()
{
    FieldsBenchDb &b = fieldsBenchDb();
    // Without the row neither side has anything to load, so the whole comparison is skipped.
    if (!b.ok) {
        std::printf("fields_bench: the bench database could not be made\n");
        return;
    }
    // The settings and definitions are made once, outside the timed runs. Each side computes the
    // plan itself, so both pay for it.
    const lwfields::EntryLayoutSettings layout{1000, 2000, 300, 100, 60};
    const auto defs = fieldsBenchDefs();
    std::unique_ptr<QWidget> form;
    std::unique_ptr<lwfields::ControlItems> panel;
    // The panel is dropped before the form it was given is replaced. The new form also frees every
    // widget the hand-written side parented to the old one, and processEvents handles pending
    // events outside the timed part.
    auto reset = [&] {
        panel.reset();
        form = std::make_unique<QWidget>();
        QApplication::processEvents();
    };
    // The program: plan, create, load the row and save it back.
    auto program = [&] {
        panel = std::make_unique<lwfields::ControlItems>();
        panel->SetForm(form.get(), nullptr);
        mdlControl::ApplyEntryPlan(panel.get(), lwfields::PlanEntryPanel(layout, defs), QString());
        auto rs = b.db->OpenRs(QStringLiteral("Select * From T_Bench"));
        // The flag picks the direction: true loads the row into the controls and false writes them
        // back.
        mdlControl::SerialAdoRs(panel.get(), rs.get(), true);
        mdlControl::SerialAdoRs(panel.get(), rs.get(), false);
        // Both sides end with this call, so neither keeps the written values and each pays for it.
        rs->CancelUpdate();
    };
    // By hand: the same widgets at the same places and the same values both ways.
    auto byHand = [&] {
        const lwfields::EntryPanelPlan plan = lwfields::PlanEntryPanel(layout, defs);
        std::vector<std::pair<QString, QLineEdit *>> edits;
        for (const lwfields::PlannedControl &p : plan.controls) {
            // Controls of kind -1 become labels showing their caption and all others become line
            // edits. Both are children of form, so the next reset frees them.
            QWidget *w = p.kind == -1 ? static_cast<QWidget *>(new QLabel(p.caption, form.get()))
                                      : static_cast<QWidget *>(new QLineEdit(form.get()));
            w->setObjectName(p.code);
            // Each plan coordinate goes through mdlReg::TwipsToPixels for this form before it is
            // used.
            w->setGeometry(mdlReg::TwipsToPixels(form.get(), p.left), mdlReg::TwipsToPixels(form.get(), p.top),
                           mdlReg::TwipsToPixels(form.get(), p.width), mdlReg::TwipsToPixels(form.get(), p.height));
            w->show();
            // Only the line edits take part in loading and saving; labels are only placed and
            // shown.
            if (auto *e = qobject_cast<QLineEdit *>(w))
                edits.emplace_back(p.code, e);
        }
        auto rs = b.db->OpenRs(QStringLiteral("Select * From T_Bench"));
        for (auto &[code, e] : edits)
            e->setText(rs->Text(code));
        for (auto &[code, e] : edits)
            rs->Fields(code).SetValue(e->text().trimmed());
        rs->CancelUpdate();
    };
    // Seven runs with reset before each. By-hand is the A side and the program the B side, which
    // is why the line below prints medianB as the program figure.
    const lwbench::PairResult r = lwbench::alternate(7, reset, byHand, program);
    std::printf("fields_bench: 80-field panel build + load + save: program %.2f ms, by hand %.2f ms, ratio %.2fx "
                "(CPU %.2fx), goal <= 2x\n",
                r.medianB(), r.medianA(), r.ratio(), r.cpuRatio());

    // Look-ups on the built panel.
    reset();
    program();
    // Reference table built from the same panel: each item's lower-cased FieldName mapped to its
    // control.
    QHash<QString, QWidget *> raw;
    for (const auto &item : panel->items())
        raw.insert(item->FieldName.toLower(), item->mCtrl());
    QStringList names;
    for (int i = 0; i < kFieldCount; ++i)
        names << QStringLiteral("F%1").arg(i);
    // The look-up results are added into sink and sink is read in the printf, so neither loop can
    // be optimized away. Its test only picks an empty or a one-space suffix.
    std::size_t sink = 0;
    auto lookUps = [&] {
        for (int i = 0; i < 1000000; ++i)
            sink += reinterpret_cast<std::size_t>(panel->GetItem(names[i % kFieldCount]));
    };
    auto rawLookUps = [&] {
        for (int i = 0; i < 1000000; ++i)
            sink += reinterpret_cast<std::size_t>(raw.value(names[i % kFieldCount].toLower()));
    };
    // No reset is needed between runs because look-ups change nothing.
    const lwbench::PairResult g = lwbench::alternate(5, [] {}, rawLookUps, lookUps);
    std::printf("fields_bench: 10^6 GetItem: %.2f ms, raw QHash %.2f ms, ratio %.2fx (CPU %.2fx), goal <= 1.5x%s\n",
                g.medianB(), g.medianA(), g.ratio(), g.cpuRatio(), sink == 1 ? " " : "");
    // The panel is released before the form it was attached to.
    panel.reset();
    form.reset();
}

// Google Benchmark form of the look-up. The panel is built once outside the loop, so only
// formatting the name and GetItem are timed. Names cycle f0 to f79 in lower case.
void BM_FieldsGetItem(benchmark::State &state)
{
    QWidget form;
    // Declared after form, so it is destroyed before the form.
    lwfields::ControlItems panel;
    panel.SetForm(&form, nullptr);
    mdlControl::ApplyEntryPlan(&panel, lwfields::PlanEntryPanel({1000, 2000, 300, 100, 60}, fieldsBenchDefs()), QString());
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(panel.GetItem(QStringLiteral("f%1").arg(i++ % kFieldCount)));
}
BENCHMARK(BM_FieldsGetItem);

} // namespace

int main(int argc, char **argv)
{
    lwbench::MainOptions options;
    // Runs the panel comparison through the after hook of lwbench::widgetMain.
    options.after = [] {
        fieldsBenchPanel();
    };
    return lwbench::widgetMain(argc, argv, {}, options);
}
