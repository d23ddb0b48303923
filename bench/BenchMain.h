#pragma once
// The shared main of the benchmark programs that need widgets: an application on the offscreen platform
// (unless one is asked for), the registered benchmarks, then one ratio line per compared pair.
// Header only, like BenchPair.h.
#include "BenchPair.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace lwbench {

struct PairLine {
    const char *what;
    const char *key;
    const char *aName;
    const char *bName;
    const char *goal;
};

struct MainOptions {
    // A temporary home for the run: windows that keep options in the settings store then start from
    // defaults and leave the user's own settings alone.
    bool ownHome = false;
    std::function<void()> before;  // once the application exists, before the benchmarks run
    std::function<void()> after;   // after the pair lines, while the application still exists
};

inline int widgetMain(int argc, char **argv, std::initializer_list<PairLine> pairs, const MainOptions &options = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QTemporaryDir> home;
    if (options.ownHome) {
        home = std::make_unique<QTemporaryDir>();
        qputenv("HOME", home->path().toUtf8());
        qputenv("XDG_CONFIG_HOME", home->path().toUtf8());
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (options.before)
        options.before();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const PairLine &p : pairs)
        printPair(p.what, p.key, p.aName, p.bName, p.goal);
    if (options.after)
        options.after();
    return 0;
}

} // namespace lwbench
