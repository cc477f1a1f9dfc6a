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

// Repaint: an unchanged time line (scrolling, exposure); fresh: a picture drawn anew (paging or
// zoom); new person: the person's captures laid out and drawn.
enum Kind { Repaint, Fresh, NewPerson };

void paint(benchmark::State &state, Kind fresh)
{
    int i = 0;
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
        // Fresh: the picture is drawn anew (the scale zooms in or out each frame); new person:
        // the whole road from choosing the person (a table click) to the painted frame.
        if (fresh == Fresh)
            (i++ % 2 ? line.btnZoomIn() : line.btnZoomOut());
        t.start();
        if (fresh == NewPerson)
            line.updateData(1, dates, QTime(9, 0), QTime(17, 30));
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

void BM_TimeLineRepaint(benchmark::State &state) { paint(state, Repaint); }
void BM_TimeLineFreshPaint(benchmark::State &state) { paint(state, Fresh); }
void BM_TimeLineNewPerson(benchmark::State &state) { paint(state, NewPerson); }

// At least 5 s each, so that the fill baseline and the time line are both measured over
// thousands of frames rather than a handful.
BENCHMARK(BM_TimeLineRepaint)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_TimeLineFreshPaint)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_TimeLineNewPerson)->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
