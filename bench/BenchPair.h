#pragma once
// A fair comparison of two ways of doing the same work (a raw loop and the program's layer): both sides
// start from the same state (a `reset` that runs untimed before every run and leaves memory and data as
// they were), run once each to warm up, then alternate for `rounds` rounds with the side that goes first
// swapped every round (a b, b a, a b, ...), so neither gains from what the other just freed or loaded.
// The figures are the medians of the timed runs, in wall-clock time and in the CPU time of the running
// thread (the second moves less when other programs load the machine; the server's own work is not in it),
// and where the system allows it the user-space instructions the thread ran (which load does not move).
// Used by the *_bench programs; header only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <time.h>

#if __has_include(<linux/perf_event.h>)
#include <linux/perf_event.h>
#include <sys/syscall.h>
#include <unistd.h>
#define LW_BENCH_HAVE_PERF 1
#endif

namespace lwbench {

struct PairResult {
    std::vector<double> a, b;        // wall-clock milliseconds of each timed run
    std::vector<double> cpuA, cpuB;  // CPU milliseconds of the thread in the same runs
    std::vector<double> insA, insB;  // millions of user-space instructions (empty when not countable)
    double coldA = 0, coldB = 0;     // the warm-up runs (a first, then b)

    static double median(std::vector<double> v)
    {
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    double medianA() const { return median(a); }
    double medianB() const { return median(b); }
    double ratio() const { return medianA() > 0 ? medianB() / medianA() : 0; }
    double cpuRatio() const { return median(cpuA) > 0 ? median(cpuB) / median(cpuA) : 0; }
    double instructionRatio() const { return median(insA) > 0 ? median(insB) / median(insA) : 0; }
};

// Counts the user-space instructions of the calling thread; count() is negative when unavailable.
class InstructionCounter {
public:
    InstructionCounter()
    {
#ifdef LW_BENCH_HAVE_PERF
        perf_event_attr attr{};
        attr.type = PERF_TYPE_HARDWARE;
        attr.size = sizeof attr;
        attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        attr.exclude_kernel = 1;
        attr.exclude_hv = 1;
        m_fd = int(syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
#endif
    }
    ~InstructionCounter()
    {
#ifdef LW_BENCH_HAVE_PERF
        if (m_fd >= 0)
            close(m_fd);
#endif
    }
    InstructionCounter(const InstructionCounter &) = delete;
    InstructionCounter &operator=(const InstructionCounter &) = delete;
    double count() const
    {
#ifdef LW_BENCH_HAVE_PERF
        long long v = 0;
        if (m_fd >= 0 && read(m_fd, &v, sizeof v) == ssize_t(sizeof v))
            return double(v);
#endif
        return -1;
    }

private:
    int m_fd = -1;
};

inline InstructionCounter &instructionCounter()
{
    static InstructionCounter counter;
    return counter;
}

inline double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

template <class F>
double timedMs(F &&f, double *cpuMs = nullptr, double *mInstructions = nullptr)
{
    const double ins0 = instructionCounter().count();
    const double cpu0 = threadCpuMs();
    const auto start = std::chrono::steady_clock::now();
    f();
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (cpuMs)
        *cpuMs = threadCpuMs() - cpu0;
    const double ins1 = instructionCounter().count();
    if (mInstructions)
        *mInstructions = ins0 >= 0 && ins1 >= 0 ? (ins1 - ins0) / 1e6 : -1;
    return wall;
}

template <class Reset, class A, class B>
PairResult alternate(int rounds, Reset &&reset, A &&a, B &&b)
{
    PairResult r;
    // LW_BENCH_ROUNDS lowers the rounds for a run under an instruction counter such as callgrind.
    if (const char *env = std::getenv("LW_BENCH_ROUNDS"); env && std::atoi(env) > 0)
        rounds = std::atoi(env);
    reset();
    r.coldA = timedMs(a);
    reset();
    r.coldB = timedMs(b);
    for (int i = 0; i < rounds; ++i) {
        const bool aFirst = i % 2 == 0;
        double cpuFirst = 0, cpuSecond = 0, insFirst = -1, insSecond = -1;
        reset();
        const double first = aFirst ? timedMs(a, &cpuFirst, &insFirst) : timedMs(b, &cpuFirst, &insFirst);
        reset();
        const double second = aFirst ? timedMs(b, &cpuSecond, &insSecond) : timedMs(a, &cpuSecond, &insSecond);
        if (insFirst >= 0 && insSecond >= 0) {
            r.insA.push_back(aFirst ? insFirst : insSecond);
            r.insB.push_back(aFirst ? insSecond : insFirst);
        }
        r.a.push_back(aFirst ? first : second);
        r.b.push_back(aFirst ? second : first);
        r.cpuA.push_back(aFirst ? cpuFirst : cpuSecond);
        r.cpuB.push_back(aFirst ? cpuSecond : cpuFirst);
    }
    reset();
    return r;
}

// The results of a program's pairs, printed at its end.
inline std::map<std::string, PairResult> &pairResults()
{
    static std::map<std::string, PairResult> m;
    return m;
}

inline void printPair(const char *what, const std::string &key, const char *aName, const char *bName, const char *goal)
{
    const auto it = pairResults().find(key);
    if (it == pairResults().end())
        return;
    const PairResult &r = it->second;
    char instructions[48] = "";
    if (r.instructionRatio() > 0)
        std::snprintf(instructions, sizeof instructions, ", instructions %.2fx", r.instructionRatio());
    std::printf("%-40s %s %7.1f ms  %s %7.1f ms  ratio %5.2fx  (CPU %.2fx%s)  %s  [medians of %zu alternated runs]\n",
                what, aName, r.medianA(), bName, r.medianB(), r.ratio(), r.cpuRatio(), instructions, goal, r.a.size());
}

// The warm-up runs of a pair (the first run of each side in the process) beside the warm medians.
inline void printCold(const char *what, const std::string &key, const char *aName, const char *bName)
{
    const auto it = pairResults().find(key);
    if (it == pairResults().end())
        return;
    const PairResult &r = it->second;
    std::printf("%-40s cold: %s %7.1f ms (%.1fx its warm median)  %s %7.1f ms (%.1fx its warm median)\n", what, aName,
                r.coldA, r.medianA() > 0 ? r.coldA / r.medianA() : 0.0, bName, r.coldB,
                r.medianB() > 0 ? r.coldB / r.medianB() : 0.0);
}

} // namespace lwbench
