// A day of 64 channels x 48 scheduled files in the local-record index: the local playback page's
// search of 16 channels, from the click to the last window's report (rows handed over, sorted and
// drawn on the time bar), against the index's day search of the same rows alone, in the same
// run; and the longest gap of a 5 ms GUI timer meanwhile; the export (LocalPlaybackExportBench.cpp)
// and the windows' frame rate (LocalPlaybackFrameRateBench.cpp). Prints one line a goal.
#include "../common/LocalDatabaseBench.h"
#include "BuildPaths.h"
#include "LocalPlaybackBenchChannels.h"
#include "database/DataBaseWrap.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "localplayback/Widget_LocalPlayback.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "model/bvChannelData.h"
#include "widgets/calendar/BvCalendar.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 64, kFiles = 48, kSearched = 16;
const QDate kDay = QDate::currentDate();

struct Figures
{
    double ratio = 0, pageMs = 0, indexMs = 0, stallMs = 0;
};
Figures g_result;

bool fill(const QString &root) { return bvbench::fillRecordIndex(root, kDay, 1, 1, kChannels, 0, kFiles); }

double indexDayMs() { return bvbench::indexDaySearchMs(1, kSearched, kDay); }

// From the click to the end of the search; the longest gap between two ticks of a 5 ms timer.
double pageDayMs(Widget_LocalPlayback &page, double *stall)
{
    QElapsedTimer gap, t;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, gap.nsecsElapsed() / 1e6);
        gap.restart();
    });
    tick.start();
    gap.start();
    t.start();
    page.searchButton()->click();
    while (page.isSearching() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double ms = t.nsecsElapsed() / 1e6;
    tick.stop();
    *stall = longest;
    return ms;
}

void BM_LocalPlaybackDaySearch(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        QString error;
        if (!bvbench::openLocalDatabase(dir.path(), &error) || !fill(dir.path())) {
            state.SkipWithError("the index could not be filled");
            return;
        }
        const bvbench::LocalPlaybackChannels channels(kSearched);
        {
            Widget_LocalPlayback page;
            page.resize(1400, 900);
            page.SetScreenLayout(10);
            page.calendar()->setSelectDate(kDay);
            page.calendar()->setRecordFlag(kDay);
            // Best of five of each (the machine may be busy).
            double pageMs = 1e9, indexMs = 1e9, stall = 0;
            for (int round = 0; round < 5; ++round) {
                double st = 0;
                pageMs = std::min(pageMs, pageDayMs(page, &st));
                stall = std::max(stall, st);
                indexMs = std::min(indexMs, indexDayMs());
            }
            g_result = {pageMs / indexMs, pageMs, indexMs, stall};
        }
        Widget_LocalPlayback::seams() = Widget_LocalPlayback::Seams();
        bvDatabaseSetup::releaseAll();
        state.counters["ratio"] = g_result.ratio;
        state.counters["stall_ms"] = g_result.stallMs;
    }
}

BENCHMARK(BM_LocalPlaybackDaySearch)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// LocalPlaybackExportBench.cpp, LocalPlaybackFrameRateBench.cpp
void printLocalPlaybackExportFigures();
void printLocalPlaybackFrameRateFigures();

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_result.ratio > 0)
        std::printf("localplayback: 16-channel day search to the last report %.1f ms, %.2f x the index search alone "
                    "(goal <= 1.3); longest GUI stall %.1f ms (goal <= 100)\n",
                    g_result.pageMs, g_result.ratio, g_result.stallMs);
    printLocalPlaybackExportFigures();
    printLocalPlaybackFrameRateFigures();
    return 0;
}
