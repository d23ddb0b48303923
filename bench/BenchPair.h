#pragma once
// A fair comparison of two ways of doing the same work (a raw loop and the program's layer): both sides
// start from the same state (a `reset` that runs untimed before every run and leaves memory and data as
// they were), run once each to warm up, then alternate for `rounds` rounds with the side that goes first
// swapped every round (a b, b a, a b, ...), so neither gains from what the other just freed or loaded.
// The figures are the medians of the timed runs. Used by the *_bench programs; header only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace lwbench {

struct PairResult {
    std::vector<double> a, b;  // milliseconds of each timed run
    double coldA = 0, coldB = 0;  // the warm-up runs (a first, then b)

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
};

template <class F>
double timedMs(F &&f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

template <class Reset, class A, class B>
PairResult alternate(int rounds, Reset &&reset, A &&a, B &&b)
{
    PairResult r;
    reset();
    r.coldA = timedMs(a);
    reset();
    r.coldB = timedMs(b);
    for (int i = 0; i < rounds; ++i) {
        const bool aFirst = i % 2 == 0;
        reset();
        const double first = aFirst ? timedMs(a) : timedMs(b);
        reset();
        const double second = aFirst ? timedMs(b) : timedMs(a);
        r.a.push_back(aFirst ? first : second);
        r.b.push_back(aFirst ? second : first);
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
    std::printf("%-44s %s %8.1f ms  %s %8.1f ms  ratio %5.2fx  %s  (medians of %zu alternated runs)\n", what, aName,
                r.medianA(), bName, r.medianB(), r.ratio(), goal, r.a.size());
}

} // namespace lwbench
