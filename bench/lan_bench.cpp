// The interface texts on a window of 300 recordable items (labels, check boxes, buttons, group boxes):
// opening it (building the widgets, then the interface-text entry) with the apply pass on, against the same
// opening with the switches off (goal at most 1.2x); and the record pass of the same window into an empty
// interface-text database, against the apply pass (goal at most 2x).
#include "BuildPaths.h"
#include "BenchMain.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegLan.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace {

constexpr int kItems = 300;

std::unique_ptr<QWidget> lanBenchWindow()
{
    auto form = std::make_unique<QWidget>();
    form->setObjectName(QStringLiteral("frmLanBench"));
    form->setWindowTitle(QStringLiteral("资产卡片"));
    auto *layout = new QVBoxLayout(form.get());
    for (int i = 0; i < kItems; ++i) {
        QWidget *w = nullptr;
        switch (i % 4) {
        case 0: w = new QLabel(QStringLiteral("标签%1").arg(i), form.get()); w->setObjectName(QStringLiteral("lblItem%1").arg(i)); break;
        case 1: w = new QCheckBox(QStringLiteral("选项%1").arg(i), form.get()); w->setObjectName(QStringLiteral("chkItem%1").arg(i)); break;
        case 2: w = new QPushButton(QStringLiteral("按钮%1").arg(i), form.get()); w->setObjectName(QStringLiteral("cmdItem%1").arg(i)); break;
        default: w = new QGroupBox(QStringLiteral("分组%1").arg(i), form.get()); w->setObjectName(QStringLiteral("fraItem%1").arg(i)); break;
        }
        layout->addWidget(w);
    }
    return form;
}

void lanSwitches(int kind, int debug, int mul)
{
    gLanKind = kind;
    gLanDebug = debug;
    gLanMul = mul;
}

void lanOpen(const QString &code = QStringLiteral("frmLanBench"))
{
    auto form = lanBenchWindow();
    mdlReg::RunFormLan(form.get(), code, form->windowTitle());
    benchmark::DoNotOptimize(form.get());
}

void BM_LanApplyAgainstOff(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bmLan.sys"));
    QFile::copy(lwtest::dataDir() + QStringLiteral("/bmLan.sys"), path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    gDbLan = std::make_shared<Quarrydb11>();
    gDbLan->SetDbType(0);
    gDbLan->SetDataSource(path);
    gDbLan->OpenDb();
    // The window recorded once, so that the apply pass finds all its rows.
    lanSwitches(1, 1, 0);
    lanOpen();
    for (auto _ : state) {
        lwbench::pairResults()["apply"] = lwbench::alternate(
            15, [] {}, [] { lanSwitches(0, 0, 0); lanOpen(); }, [] { lanSwitches(1, 0, 1); lanOpen(); });
        // The record side records the same window under a code of its own, which the reset empties; the apply
        // side applies the recorded rows of the first code. Both start from the same database.
        lwbench::pairResults()["record"] = lwbench::alternate(
            15,
            [] {
                gDbLan->ExecSql(QStringLiteral("Delete From FrmDetail Where ObjID In (Select ID From FrmList Where Code='frmLanBenchNew')"));
                gDbLan->ExecSql(QStringLiteral("Delete From FrmList Where Code='frmLanBenchNew'"));
            },
            [] { lanSwitches(1, 0, 1); lanOpen(); },
            [] { lanSwitches(1, 1, 0); lanOpen(QStringLiteral("frmLanBenchNew")); });
    }
    lanSwitches(0, 0, 0);
    gDbLan.reset();
}

BENCHMARK(BM_LanApplyAgainstOff)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return lwbench::widgetMain(argc, argv,
                               {{"open 300 items, apply pass on", "apply", "switches off", "apply pass", "(goal <= 1.2x)"},
                                {"the same window, record pass", "record", "apply pass", "record pass", "(goal <= 2x)"}});
}
