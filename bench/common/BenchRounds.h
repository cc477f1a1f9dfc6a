#pragma once
// What every benchmark prints so that its figures can be read on a busy machine: the load
// average at its start and end, and the median of per-round figures with their range. A round
// runs the measured path and its baseline back to back, so that both see the same load.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bvbench {

// The one-minute load average (0 when it cannot be read).
inline double loadAverage()
{
    double one = 0;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &one) != 1)
            one = 0;
        std::fclose(f);
    }
    return one;
}

// BV_BENCH_RUNS, or the fallback: how many interleaved rounds a benchmark runs.
inline int roundCount(int fallback = 3)
{
    const char *v = std::getenv("BV_BENCH_RUNS");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : fallback;
}

struct Spread
{
    double median = 0, low = 0, high = 0;
};

inline Spread spread(std::vector<double> v)
{
    Spread s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    s.low = v.front();
    s.high = v.back();
    return s;
}

// "0.84 (0.70-0.91, 3 rounds)"
inline std::string describe(const std::vector<double> &v, const char *format = "%.2f")
{
    const Spread s = spread(v);
    char m[32], lo[32], hi[32], all[128];
    std::snprintf(m, sizeof m, format, s.median);
    std::snprintf(lo, sizeof lo, format, s.low);
    std::snprintf(hi, sizeof hi, format, s.high);
    std::snprintf(all, sizeof all, "%s (%s-%s, %zu rounds)", m, lo, hi, v.size());
    return all;
}

// Prints "<what>: load average <x>" at once, so a run cut short still shows its load.
inline double printLoad(const char *what)
{
    const double load = loadAverage();
    std::printf("%s: load average %.2f\n", what, load);
    std::fflush(stdout);
    return load;
}

}  // namespace bvbench
