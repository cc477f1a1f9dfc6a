// Remote playback page figures, printed against their goals:
//   time bar, 4 rows x 5,000 segments at 1,920 px, zoom 0 and 5, painted into a QImage:
//     median <= 1.2 x a bare QPainter filling the same rectangles (same run), 95th percentile <= 8 ms
//     (the bar's full repaint, its layer drawn again, against the bare painter's full paint; the
//     cached repaint is printed beside it). Paints go on for BV_BENCH_SECONDS (5) a zoom, in
//     BV_BENCH_RUNS (3) rounds; BV_TIMEBAR_SEGMENTS sets the segments a row (5,000).
//   200 mouse moves over the bar: at most one paint per event-loop pass
#include "videowindow/PlaybackRecords.h"
#include "videowindow/Widget_Playback_TimeCtrl.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "../common/BenchRounds.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The bars below get their row count from a literal 4 in setSearchChlNum, so a change here has to
// be made in those calls too.
constexpr int kRows = 4;
constexpr int kWidth = 1920;

int segmentCount()
{
    // An unset or non-numeric variable reads as 0, so it falls back to the default just as zero
    // and negative values do.
    const int n = qEnvironmentVariableIntValue("BV_TIMEBAR_SEGMENTS");
    return n > 0 ? n : 5000;
}

double benchSeconds()
{
    const int s = qEnvironmentVariableIntValue("BV_BENCH_SECONDS");
    return s > 0 ? s : 5;
}

// Evenly spread spans over the day, types in turn.
void fill(Widget_Playback_TimeCtrl &bar)
{
    const int kSegments = segmentCount();
    // With 5,000 segments the step is 86400 / 5000 = 17 s and each segment lasts 17 * 2 / 3 = 11
    // s, leaving 6 s gaps. The last one begins at 4999 * 17 = 84983 s, still inside the day. The
    // lower bound of 1 keeps the begins moving when more segments are asked for than the day has
    // seconds.
    const int step = qMax(1, 86400 / kSegments);
    const int types[] = {1, 2, 4, 8};
    for (int r = 0; r < kRows; ++r) {
        QList<_recfile_info_t> segs;
        for (int i = 0; i < kSegments; ++i) {
            _recfile_info_t s;
            // Adding r shifts each row by one second against the row above, so the rows don't hold
            // identical times.
            const QDateTime b(QDate(2024, 5, 3), QTime(0, 0).addSecs(i * step + r), Qt::UTC);
            s.detail.begin = PlaybackRecords::toDateTime(b);
            s.detail.end = PlaybackRecords::toDateTime(b.addSecs(step * 2 / 3));
            s.detail.type = types[i % 4];
            s.colour = PlaybackRecords::fillColour(quint64(s.detail.type), false);
            segs << s;
        }
        bar.AddWndRecTimes(r, segs, 1);
    }
}

// The plain median and 95th percentile belong to the cached repaint; the full ones belong to the
// repaint after invalidateLayer, which is what the goals are checked against.
struct Figures
{
    double medianMs = 0, p95Ms = 0, bareMedianMs = 0, fullMedianMs = 0, fullP95Ms = 0;
    std::vector<double> roundRatios;  // full repaint / bare paint, per round
    int paints = 0;
};

// Takes the samples by value because it sorts them, and needs at least one. The rank is rounded to
// the nearest sample, with no interpolation: of 101 samples, p = 0.95 picks index 95.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

Figures paintFigures(int zoom)
{
    Widget_Playback_TimeCtrl bar(nullptr, 16);
    bar.setSearchChlNum(4);
    bar.resize(kWidth, 130);
    fill(bar);
    bar.SetPointerPos(0, 12, 0, 0, false);
    for (int i = 0; i < zoom; ++i)
        bar.btnZoomOut();
    QImage image(kWidth, 130, QImage::Format_RGB32);
    std::vector<double> barMs, bareMs, fullMs;
    // The rectangles the bar fills, for the bare painter.
    QList<QPair<QRect, QColor>> rects;
    // Read once, after the size, the records and the zoom are set, so the rectangles match the
    // view being painted and collecting them costs no measured time.
    for (int r = 0; r < kRows; ++r)
        rects << bar.segmentRects(r);
    const int rounds = bvbench::roundCount();
    // The time is shared by the rounds and by the three kinds of paint within them: 5 s in 3
    // rounds gives about 1.67 s a round, not 1.67 s for each kind.
    const qint64 roundNs = qint64(benchSeconds() * 1e9 / rounds);
    Figures f;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> roundFull, roundBare;
        QElapsedTimer roundClock;
        roundClock.start();
        // The three paints take turns within one pass, so a change in machine load touches all of
        // them alike.
        while (roundClock.nsecsElapsed() < roundNs) {
            QElapsedTimer t;
            t.start();
            {
                // The inner block destroys the painter before the clock is read, so ending the
                // paint is part of the time. The two paints below do the same.
                QPainter p(&image);
                bar.paintTo(p);
            }
            barMs.push_back(double(t.nsecsElapsed()) / 1e6);
            // The paint after a change of the records or the view draws its layer again.
            bar.invalidateLayer();
            QElapsedTimer full;
            full.start();
            {
                QPainter p(&image);
                bar.paintTo(p);
            }
            fullMs.push_back(double(full.nsecsElapsed()) / 1e6);
            roundFull.push_back(fullMs.back());
            QElapsedTimer b;
            b.start();
            {
                QPainter p(&image);
                // Background first, then the row bands, then the segments on top. The bands start
                // at y = 30, 55, 80 and 105, and the last ends within the height of 130.
                p.fillRect(image.rect(), QColor(245, 247, 248));
                for (int r = 0; r < kRows; ++r)
                    p.fillRect(QRect(120, 30 + 25 * r, kWidth - 120, 20), QColor(199, 214, 222));
                for (const auto &x : qAsConst(rects))
                    p.fillRect(x.first, x.second);
            }
            bareMs.push_back(double(b.nsecsElapsed()) / 1e6);
            roundBare.push_back(bareMs.back());
        }
        // Each round divides its own two medians, so a slow round slows both sides of its ratio.
        f.roundRatios.push_back(percentile(roundFull, 0.5) / percentile(roundBare, 0.5));
    }
    // Every pass adds one sample to each of the three lists, so one size stands for all.
    f.paints = int(barMs.size());
    f.medianMs = percentile(barMs, 0.5);
    f.p95Ms = percentile(barMs, 0.95);
    f.bareMedianMs = percentile(bareMs, 0.5);
    f.fullMedianMs = percentile(fullMs, 0.5);
    f.fullP95Ms = percentile(fullMs, 0.95);
    return f;
}

void BM_TimeBarPaint(benchmark::State &state)
{
    const int zoom = int(state.range(0));
    Figures f;
    for (auto _ : state)
        f = paintFigures(zoom);
    state.counters["median_ms"] = f.medianMs;
    state.counters["p95_ms"] = f.p95Ms;
    state.counters["bare_median_ms"] = f.bareMedianMs;
    // This is the median of the per-round ratios, whereas cached_ratio divides the medians taken
    // over the whole run.
    state.counters["ratio"] = bvbench::spread(f.roundRatios).median;
    state.counters["full_median_ms"] = f.fullMedianMs;
    state.counters["cached_ratio"] = f.medianMs / f.bareMedianMs;
    std::printf("time bar zoom %d (%d segments a row, %d paints of each, load %.2f): full repaint median %.2f ms "
                "against the bare painter's %.2f ms, ratio %s (goal <= 1.2), 95th percentile %.2f ms (goal <= 8); "
                "the cached repaint median %.2f ms (%.2f x), 95th percentile %.2f ms\n",
                zoom, segmentCount(), f.paints, bvbench::loadAverage(), f.fullMedianMs, f.bareMedianMs,
                bvbench::describe(f.roundRatios).c_str(), f.fullP95Ms, f.medianMs, f.medianMs / f.bareMedianMs,
                f.p95Ms);
    std::fflush(stdout);
}
// One iteration is enough, since paintFigures repeats the paints itself for the time set.
BENCHMARK(BM_TimeBarPaint)->Arg(0)->Arg(5)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TimeBarMouseMoves(benchmark::State &state)
{
    int paints = 0;
    for (auto _ : state) {
        Widget_Playback_TimeCtrl bar(nullptr, 16);
        bar.setSearchChlNum(4);
        bar.resize(kWidth, 130);
        fill(bar);
        // A hidden widget gets no paint events, so the bar is shown, and its first paints are let
        // through before the count is taken.
        bar.show();
        QCoreApplication::processEvents();
        const int before = bar.paintCount();
        for (int i = 0; i < 200; ++i) {
            // x runs from 130 to 130 + 199 * 8 = 1722, so every move lands within the bar's width
            // of 1920.
            QMouseEvent move(QEvent::MouseMove, QPoint(130 + i * 8, 60), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            // sendEvent calls the handler directly without running the event loop, so repaints
            // requested with update() pile up and merge until processEvents below.
            QCoreApplication::sendEvent(&bar, &move);
        }
        QCoreApplication::processEvents();
        paints = bar.paintCount() - before;
    }
    state.counters["paints"] = paints;
    std::printf("time bar: 200 mouse moves in one event-loop pass cost %d paint(s) (goal <= 1)\n", paints);
}
BENCHMARK(BM_TimeBarMouseMoves)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
