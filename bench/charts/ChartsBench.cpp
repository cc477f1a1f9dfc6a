// Statistics chart figures against their goals:
//   a new 192 x 108 heat-map grid colourised, stretched over a 1920 x 1080 background and drawn
//     (the viewer's drawing area rendered, with its window background, into an image the size of
//     the widget, which the viewer writes straight into) <= 3 x a plain QImage::fill of
//     1920 x 1080, in rounds that run them back to back until the measured time reaches
//     BV_BENCH_SECONDS (5); a repaint of the same grid, and a new grid painted by the shown
//     widget itself into its window's backing store (repaint), are printed beside it
//   a face-statistics reply of 10^5 records to its chart (parse, slots and groups, bars) <= 2 x
//     its JSON parse alone, in <= 150 MiB above the resident size before the reply arrived
#include "../common/BenchRounds.h"

#include "charts/BvChartLook.h"
#include "charts/BvReportPeriod.h"
#include "charts/BvStatsReplies.h"
#include "charts/bvHeatMapViewer.h"
#include "charts/selfMultiBarChart.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <benchmark/benchmark.h>

#include <qwt_plot.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

double statusMiB(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

void resetPeak()
{
    // Writing 5 to clear_refs resets the peak resident size of this process.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// BV_BENCH_SECONDS, or 5: how long the heat-map rounds run.
double benchSeconds()
{
    const int s = qEnvironmentVariableIntValue("BV_BENCH_SECONDS");
    return s > 0 ? s : 5;
}

void BM_HeatMapDraw(benchmark::State &state)
{
    bvbench::printLoad("heat map draw");
    bvHeatMapViewer viewer;
    viewer.resize(1920, 1080 + 42);
    // Shown (offscreen) and exposed, so that its drawing area is laid out before the rounds take it
    // and a repaint paints into the window's backing store.
    viewer.show();
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    QImage picture(1920, 1080, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, 1920, 1080);
        g.setColorAt(0, Qt::darkGray);
        g.setColorAt(1, Qt::lightGray);
        p.fillRect(picture.rect(), g);
    }
    viewer.setBackgroundImage(QPixmap::fromImage(picture));
    viewer.setHeatMapSize(192, 108);
    QVector<char> cells(192 * 108);
    for (int i = 0; i < cells.size(); ++i)
        cells[i] = char((i * 7) % 256);
    QImage target(1920, 1080 + 42, QImage::Format_ARGB32_Premultiplied);
    QImage plain(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QRegion area(viewer.drawRect());
    constexpr int kDraws = 20;
    const double seconds = benchSeconds();
    std::vector<double> ratios, newRatios, windowRatios, drawMs, newMs, windowMs, fillMs;
    viewer.setHeatMapData(cells);
    double spent = 0;
    int round = 0;
    for (auto _ : state) {
        // The rounds run until the measured time reaches the goal's minimum; Google Benchmark's
        // own iteration count is one.
        while (spent < seconds || round < 3) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < kDraws; ++i)
                viewer.render(&target, QPoint(), area, QWidget::DrawWindowBackground);
            const qint64 drawNs = t.nsecsElapsed();
            const int directBefore = viewer.directPaints();
            t.restart();
            for (int i = 0; i < kDraws; ++i) {
                // Every grid differs from the one before it.
                cells[(round * kDraws + i) % cells.size()] ^= char(0x55);
                viewer.setHeatMapData(cells);
                viewer.render(&target, QPoint(), area, QWidget::DrawWindowBackground);
            }
            const qint64 freshNs = t.nsecsElapsed();
            // What is measured is the drawing written straight into the image rendered into.
            const bool direct = viewer.directPaints() == directBefore + kDraws;
            t.restart();
            for (int i = 0; i < kDraws; ++i) {
                cells[(round * kDraws + i + 7) % cells.size()] ^= char(0x55);
                viewer.setHeatMapData(cells);
                viewer.repaint(viewer.drawRect());
            }
            const qint64 windowNs = t.nsecsElapsed();
            if (!direct || viewer.directPaints() != directBefore + 2 * kDraws) {
                state.SkipWithError("the heat map was not drawn straight into its target");
                return;
            }
            t.restart();
            for (int i = 0; i < kDraws; ++i)
                plain.fill(QColor(i, 2 * i, 3 * i));
            const qint64 fillNs = t.nsecsElapsed();
            benchmark::DoNotOptimize(target.constBits());
            benchmark::DoNotOptimize(plain.constBits());
            spent += (drawNs + freshNs + windowNs + fillNs) / 1e9;
            ++round;
            drawMs.push_back(drawNs / 1e6 / kDraws);
            newMs.push_back(freshNs / 1e6 / kDraws);
            windowMs.push_back(windowNs / 1e6 / kDraws);
            windowRatios.push_back(double(windowNs) / fillNs);
            fillMs.push_back(fillNs / 1e6 / kDraws);
            ratios.push_back(double(drawNs) / fillNs);
            newRatios.push_back(double(freshNs) / fillNs);
        }
    }
    state.counters["draw_ms"] = bvbench::spread(drawMs).median;
    state.counters["new_grid_ms"] = bvbench::spread(newMs).median;
    state.counters["fill_ms"] = bvbench::spread(fillMs).median;
    state.counters["ratio"] = bvbench::spread(newRatios).median;
    state.counters["repaint_ratio"] = bvbench::spread(ratios).median;
    state.counters["window_ratio"] = bvbench::spread(windowRatios).median;
    std::printf("heat map: a new grid colourised, stretched and drawn / plain fill: %s (goal <= 3); a repaint / "
                "plain fill: %s; a new grid painted by the shown window into its backing store / plain fill: %s; "
                "new grid %s ms, repaint %s ms, window %s ms, fill %s ms; %.1f s measured; load average at the "
                "end %.2f\n",
                bvbench::describe(newRatios).c_str(), bvbench::describe(ratios).c_str(),
                bvbench::describe(windowRatios).c_str(), bvbench::describe(newMs, "%.3f").c_str(),
                bvbench::describe(drawMs, "%.3f").c_str(), bvbench::describe(windowMs, "%.3f").c_str(),
                bvbench::describe(fillMs, "%.3f").c_str(), spent, bvbench::loadAverage());
}
BENCHMARK(BM_HeatMapDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

QByteArray faceReply(int records)
{
    QJsonArray rows;
    const qint64 start = QDateTime(QDate(2024, 5, 6), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    for (int i = 0; i < records; ++i)
        rows.append(QJsonObject{{"Time", double(start + qint64(i) * 604800 / records)}, {"Group", i % 12}});
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", records}, {"Statistics", rows}}}})
        .toJson(QJsonDocument::Compact);
}

void BM_FaceReplyToChart(benchmark::State &state)
{
    bvbench::printLoad("face reply to chart");
    const QByteArray body = faceReply(BvStatsReplies::kMaxFaceRecords);
    QList<int> groups;
    for (int g = 0; g < 12; ++g)
        groups << g;
    QwtPlot plot;
    BvChartLook::style(&plot, QStringLiteral("faces"));
    std::unique_ptr<selfMultiBarChart> bars(BvChartLook::newBarChart(BvChartLook::barColor()));
    const QStringList labels =
        BvReportPeriod::range(BvReportPeriod::Week, QDateTime(QDate(2024, 5, 8), QTime(9, 0))).labels;
    std::vector<double> ratios, extraMiB;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        {
            const QJsonObject parsed = QJsonDocument::fromJson(body).object();
            benchmark::DoNotOptimize(parsed.size());
        }
        const double parse = t.nsecsElapsed() / 1e6;
        const double before = statusMiB("VmRSS:");
        resetPeak();
        t.restart();
        {
            const QJsonObject reply = QJsonDocument::fromJson(body).object();
            const BvStatsReplies::FaceStatistics f =
                BvStatsReplies::faceStatistics(reply, BvReportPeriod::Week, labels.size(), groups);
            QList<int> counts;
            for (int c : f.slotCounts)
                counts << c;
            BvChartLook::drawBars(&plot, bars.get(), counts, labels);
            if (f.records != BvStatsReplies::kMaxFaceRecords)
                state.SkipWithError("records lost");
        }
        const double chart = t.nsecsElapsed() / 1e6;
        extraMiB.push_back(statusMiB("VmHWM:") - before);
        ratios.push_back(chart / parse);
    }
    bars->detach();
    state.counters["ratio"] = bvbench::spread(ratios).median;
    state.counters["extra_MiB"] = bvbench::spread(extraMiB).high;
    std::printf("face reply (%d KiB) to chart / its parse: %s (goal <= 2); memory above the start: %s MiB "
                "(goal <= 150)\n",
                int(body.size() / 1024), bvbench::describe(ratios).c_str(), bvbench::describe(extraMiB, "%.1f").c_str());
}
BENCHMARK(BM_FaceReplyToChart)->Iterations(bvbench::roundCount(5))->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
