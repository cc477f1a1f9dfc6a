// One person's time line at the frame's 880 x 775 px with 31 dates of 200 captures each, painted
// into an image, against a plain fill of an image of the same size. Counters: ratio (time line /
// fill) and held_MiB (the heap the model record and the time line's copy hold).
#include "attendance/BvAttendanceTableModel.h"
#include "attendancepage/BvAttendanceTimeLine.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>

#include <malloc.h>

#include <memory>

namespace {

constexpr int kDates = 31;
constexpr int kPerDay = 200;

double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// fresh: every paint draws the picture anew (a new person, zoom or selection each time); else the
// repaint of an unchanged time line (scrolling, exposure).
void paint(benchmark::State &state, bool fresh)
{
    const double before = heapMiB();
    auto model = std::make_unique<BvAttendanceTableModel>();
    QList<QDate> dates;
    for (int d = 0; d < kDates; ++d)
        dates << QDate(2024, 3, 1 + d);
    model->updateHeaderData(dates);
    model->setInitTime(QTime(9, 0), QTime(17, 30), {});
    model->setPersonInfo({QJsonObject{{"Id", 1}, {"Name", "A"}, {"GrpId", 1}}}, {{1, QJsonObject{{"Name", "G"}}}});
    QJsonArray snaps;
    for (int d = 0; d < kDates; ++d)
        for (int i = 0; i < kPerDay; ++i) {
            const qint64 t = QDateTime(dates.at(d), QTime(6, 0), Qt::UTC).toSecsSinceEpoch() + i * 300;
            snaps.append(QJsonObject{{"UUId", double(d * kPerDay + i)}, {"Chn", 0}, {"StartTime", double(t)},
                                     {"EndTime", double(t + 40)}, {"MatchedFaceId", 1}, {"Similarity", 90}});
        }
    model->setInfo(snaps);
    BvAttendanceTimeLine line;
    line.setModel(model.get());
    line.resize(880, 775);
    line.show();
    QApplication::processEvents();
    line.updateData(1, dates, QTime(9, 0), QTime(17, 30));
    const double held = heapMiB() - before;
    if (line.captures.size() != kDates * kPerDay)
        state.SkipWithError("the captures did not load");

    QImage lineImg(line.size(), QImage::Format_ARGB32_Premultiplied);
    QImage fillImg(line.size(), QImage::Format_ARGB32_Premultiplied);
    line.render(&lineImg);
    qint64 lineNs = 0, fillNs = 0;
    QElapsedTimer t;
    for (auto _ : state) {
        if (fresh)
            line.updateData(1, dates, QTime(9, 0), QTime(17, 30));
        t.start();
        line.render(&lineImg);
        lineNs += t.nsecsElapsed();
        t.start();
        {
            QPainter p(&fillImg);
            p.fillRect(fillImg.rect(), QColor(240, 240, 240));
        }
        fillNs += t.nsecsElapsed();
        benchmark::DoNotOptimize(lineImg.constBits());
        benchmark::DoNotOptimize(fillImg.constBits());
    }
    state.counters["rebuilds"] = line.layerBuilds;
    state.counters["ratio"] = double(lineNs) / double(qMax<qint64>(1, fillNs));
    state.counters["held_MiB"] = held;
}

void BM_TimeLineRepaint(benchmark::State &state) { paint(state, false); }
void BM_TimeLineFreshPaint(benchmark::State &state) { paint(state, true); }

BENCHMARK(BM_TimeLineRepaint)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TimeLineFreshPaint)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
