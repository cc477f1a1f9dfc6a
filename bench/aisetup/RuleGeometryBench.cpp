// The rule geometry against its goal: a zone's check plus a point test (four corners, and eight)
// at most 2 x one plain QPolygonF::containsPoint on the same corners and point, over 10^6 random
// zones, with no heap allocation per call. Allocations are counted by the global operator new of
// this executable; the zones and points are made before the timing starts.
#include "rulegeom/RuleGeometry.h"

#include <QPolygonF>
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {

// Counts calls to the operator new below from the whole process, so a benchmark must take the
// difference of two readings around its own loop.
std::atomic<long long> g_allocations{0};

constexpr int kZones = 1000000;

struct Zone
{
    RuleGeometry::Polygon8 c;
    QPoint p;
};

// Built once, on the first call, from a fixed seed, so both benchmarks work on the same corners
// and points.
const std::vector<Zone> &zones()
{
    static const std::vector<Zone> all = [] {
        std::mt19937 rng(96);
        std::uniform_int_distribution<int> coord(0, 10000);
        std::vector<Zone> z(kZones);
        for (Zone &one : z) {
            // Eight corners are drawn for every zone; the four-corner runs use the first four of
            // them.
            for (QPoint &c : one.c)
                c = QPoint(coord(rng), coord(rng));
            one.p = QPoint(coord(rng), coord(rng));
        }
        return z;
    }();
    return all;
}

// Keeps one cached list for 4 corners and one for any other count, so pass only 4 or 8. Entry i is
// made from zones()[i], which lets BM_ContainsPoint pair the two by index.
const std::vector<QPolygonF> &polygons(int corners)
{
    static std::vector<QPolygonF> four, eight;
    std::vector<QPolygonF> &out = corners == 4 ? four : eight;
    if (out.empty()) {
        out.reserve(kZones);
        for (const Zone &z : zones()) {
            QPolygonF poly;
            for (int i = 0; i < corners; ++i)
                poly << QPointF(z.c[std::size_t(i)]);
            out.push_back(poly);
        }
    }
    return out;
}

void BM_ZoneChecks(benchmark::State &state)
{
    const int corners = int(state.range(0));
    const std::vector<Zone> &z = zones();
    long long calls = 0;
    // Read after zones() has returned, so that building the zones on the first call is not
    // counted.
    const long long before = g_allocations.load();
    for (auto _ : state) {
        int inside = 0;
        for (const Zone &one : z) {
            if (corners == 4) {
                inside += RuleGeometry::judgeRuleRect(one.c[0], one.c[1], one.c[2], one.c[3]);
                // The point test runs whatever the check returned, so each zone costs the same
                // pair of calls.
                inside += RuleGeometry::judgeIfMove(one.p, one.c[0], one.c[1], one.c[2], one.c[3]);
            } else {
                inside += RuleGeometry::judgeRuleRect(one.c);
                inside += RuleGeometry::judgeIfMove(one.p, one.c);
            }
        }
        // Uses the sum, so the compiler cannot drop the calls as dead work.
        benchmark::DoNotOptimize(inside);
        calls += kZones;
    }
    state.counters["allocs_per_zone"] = double(g_allocations.load() - before) / double(calls);
    // Rate and invert together give seconds per zone: 0.02 s for 1,000,000 zones is 2e-8, or 20
    // ns.
    state.counters["ns_per_zone"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ContainsPoint(benchmark::State &state)
{
    const std::vector<QPolygonF> &polys = polygons(int(state.range(0)));
    const std::vector<Zone> &z = zones();
    long long calls = 0;
    for (auto _ : state) {
        int inside = 0;
        for (std::size_t i = 0; i < polys.size(); ++i)
            inside += polys[i].containsPoint(QPointF(z[i].p), Qt::OddEvenFill);
        benchmark::DoNotOptimize(inside);
        calls += kZones;
    }
    state.counters["ns_per_zone"] = benchmark::Counter(double(calls), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

void *operator new(std::size_t n)
{
    // Relaxed order is enough, as the counter guards no other data.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a zero size asks for one
    // byte.
    if (void *p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}

// Memory from the operator new above comes from malloc, so both forms must release it with free.
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

BENCHMARK(BM_ZoneChecks)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainsPoint)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
