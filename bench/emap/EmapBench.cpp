// E-map figures against their goals:
//   one blink tick (100 of 500 hot spots toggle their theme icon, the view repaints what changed)
//     <= 2 x a QImage::fill plus one drawImage of the same visible area (same rounds); beside it,
//     the same tick of plain Qt widgets in the same tree (500 boxes with a 24 x 24 opaque child,
//     100 of them repainted), which is what child widgets cost before any drawing of ours
//   the map list of 20 maps of 4096 x 4096: resident memory <= 300 MiB above the empty list,
//     and no wait of the GUI thread over 50 ms while it fills
#include "../common/Resident.h"
#include "BuildPaths.h"
#include "../common/BenchRounds.h"
#include "../common/GuiWait.h"

#include "database/bvDatabaseSetup.h"
#include "emap/BvEMapsModel.h"
#include "emap/BvEditEmapWidget.h"
#include "emap/BvEmap.h"
#include "emap/BvEmapTables.h"
#include "emap/Widget_emap_Object.h"
#include "emappage/BvSelMapWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Decoded at 4 bytes a pixel, one such map takes 4096 x 4096 x 4 = 64 MiB, so twenty of them would
// take 1280 MiB. The 300 MiB goal of the map list can therefore be met only if the full pictures
// are not all held at once.
constexpr int kSide = 4096;
constexpr int kSpots = 500;
// Has to divide kSpots: every (500 / 100) = 5th spot blinks, that is 0, 5, ... 495.
constexpr int kBlinking = 100;
const QSize kView(1600, 900);

QTemporaryDir &folder()
{
    // Made at the first call and removed with its contents when the process exits, so both
    // benchmarks share one folder and one plan file.
    static QTemporaryDir dir;
    return dir;
}

// A 4096 x 4096 plan with some structure, so that PNG decoding does real work.
const QString &planFile()
{
    // The initializer runs once, so drawing and encoding the plan are paid for at the first call
    // and later calls only return the path.
    static const QString path = [] {
        QImage plan(kSide, kSide, QImage::Format_RGB32);
        plan.fill(QColor(232, 228, 216));
        QPainter p(&plan);
        p.setPen(QPen(QColor(50, 50, 50), 9));
        for (int i = 0; i < kSide; i += 256) {
            p.drawLine(i, 0, i, kSide);
            p.drawLine(0, i, kSide, i);
        }
        p.end();
        const QString file = folder().filePath(QStringLiteral("plan.png"));
        plan.save(file, "PNG", 90);
        return file;
    }();
    return path;
}

// Builds the editor with its hot spots and a twin tree of plain widgets, lets both settle, then
// times three closures in turn: the fill and draw, the map's tick and the plain widgets' tick. All
// setup stays outside the timed closures.
void BM_BlinkTick(benchmark::State &state)
{
    BvEmap map(QStringLiteral("plan"), planFile());
    BvEditEmapWidget editor;
    editor.resize(kView);
    editor.init(&map, kView.width(), kView.height());
    editor.show();
    // Owns the records whose raw pointers the widgets are given. Growth of the vector moves the
    // unique_ptrs but not the records, so those pointers stay valid.
    std::vector<std::unique_ptr<BvEmapObject>> records;
    std::vector<Widget_emap_Object *> blinking;
    for (int i = 0; i < kSpots; ++i) {
        auto o = std::make_unique<BvEmapObject>();
        o->Type = BvEmapObject::HotSpot;
        o->ChannelID = quint64(i + 1);
        o->Name = QStringLiteral("cam %1").arg(i);
        auto *w = new Widget_emap_Object(o.get(), &editor);
        // 25 spots a row in steps of 64 x 45 spread 500 spots over 20 rows, which is exactly the
        // 1600 x 900 view. Spot 26, for example, goes to (64, 45).
        w->move((i % 25) * 64, (i / 25) * 45);
        w->show();
        if (i % (kSpots / kBlinking) == 0) {
            w->setHotSpotWithLight(0, true);
            w->labelForType(0)->timerStart(false);  // the rounds tick them
            blinking.push_back(w);
        }
        records.push_back(std::move(o));
    }
    // Lets the first show and paint go through the event loop now, so that they do not fall into
    // the timed ticks.
    bvbench::spin(200);
    // The labels blink their theme icons, as in the client.
    if (QPixmap(BvLabelForAlarm::pngPathForType(0)).isNull()) {
        state.SkipWithError("the theme pictures are not linked in");
        return;
    }

    // Decoded once here, so that the baseline times only filling and drawing, not reading the PNG.
    const QImage picture(planFile());
    QImage canvas(kView, QImage::Format_ARGB32_Premultiplied);
    auto tick = [&] {
        for (Widget_emap_Object *w : blinking) {
            BvLabelForAlarm *l = w->labelForType(0);
            l->showIcon(!l->iconShown());
        }
        QApplication::processEvents();  // the update request paints what changed
    };
    auto baseline = [&] {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        // Copies the top left 1600 x 900 of the plan at its own size; scaling would make the
        // baseline dearer and the ratio look better.
        p.drawImage(QPoint(0, 0), picture, QRect(QPoint(0, 0), kView));
    };
    // Plain widgets in the same arrangement: Qt's own floor for this tick.
    QWidget plain;
    plain.resize(kView);
    std::vector<QWidget *> plainBlinking;
    for (int i = 0; i < kSpots; ++i) {
        auto *box = new QWidget(&plain);
        box->setGeometry((i % 25) * 64, (i / 25) * 45, 124, 78);
        auto *label = new QWidget(box);
        label->setGeometry(60, 0, 24, 24);
        label->setAutoFillBackground(true);
        // Tells Qt that the label covers its whole area, so the box beneath need not be painted
        // first; the auto-filled background supplies those pixels.
        label->setAttribute(Qt::WA_OpaquePaintEvent);
        if (i % (kSpots / kBlinking) == 0)
            plainBlinking.push_back(label);
    }
    plain.show();
    bvbench::spin(200);
    auto plainTick = [&] {
        for (QWidget *w : plainBlinking)
            w->update();
        // update() only queues a repaint. Handling the events here puts the painting inside the
        // timed call.
        QApplication::processEvents();
    };
    // Mean time of one call in microseconds: 40 calls in 80 ms are 80,000,000 ns / 40 / 1000 =
    // 2000 us.
    auto timeOf = [](auto &&fn) {
        constexpr int n = 40;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            fn();
        return double(t.nsecsElapsed()) / n / 1000.0;
    };
    {
        // Where a tick goes: the label updates, and the paint that follows (BV_SPLIT ticks, for
        // a profiler).
        QElapsedTimer t;
        qint64 up = 0, pe = 0;
        // Unset, not a number, zero or negative all fall back to 40, so the divisions by `reps`
        // below never meet a zero.
        const int reps = qEnvironmentVariableIntValue("BV_SPLIT") > 0 ? qEnvironmentVariableIntValue("BV_SPLIT") : 40;
        for (int i = 0; i < reps; ++i) {
            t.start();
            for (Widget_emap_Object *w : blinking) {
                BvLabelForAlarm *l = w->labelForType(0);
                l->showIcon(!l->iconShown());
            }
            up += t.nsecsElapsed();
            t.start();
            QApplication::processEvents();
            pe += t.nsecsElapsed();
        }
        std::printf("a tick: label updates %.0f us, then the paint %.0f us\n", up / reps / 1000.0, pe / reps / 1000.0);
    }
    std::vector<double> ticks, bases, ratios, floors, overFloor;
    const double loadStart = bvbench::loadAverage();
    for (auto _ : state) {
        for (int r = 0; r < bvbench::roundCount(); ++r) {
            // The three are timed back to back so that a change in the machine's load touches them
            // alike. The ratio is taken within the round, and the median is then that of the
            // ratios, not a ratio of medians: 1500 us over 1000 us gives 1.5 for this round.
            const double b = timeOf(baseline);
            const double k = timeOf(tick);
            const double f = timeOf(plainTick);
            bases.push_back(b);
            ticks.push_back(k);
            ratios.push_back(k / b);
            floors.push_back(f);
            overFloor.push_back(k / f);
        }
    }
    std::printf("blink tick %s us, fill + draw of the visible area %s us, ratio %s (goal <= 2); load %.1f -> %.1f\n",
                bvbench::describe(ticks, "%.0f").c_str(), bvbench::describe(bases, "%.0f").c_str(),
                bvbench::describe(ratios).c_str(), loadStart, bvbench::loadAverage());
    std::printf("the same tick of plain Qt child widgets %s us; the map's tick is %s of it\n",
                bvbench::describe(floors, "%.0f").c_str(), bvbench::describe(overFloor).c_str());
    state.counters["ratio"] = bvbench::spread(ratios).median;
    state.counters["over_plain_widgets"] = bvbench::spread(overFloor).median;
}
// One iteration, because the function repeats its own rounds; otherwise the library could run the
// whole set of rounds several times.
BENCHMARK(BM_BlinkTick)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each round shows a new, empty list, notes the resident size, fills the list and follows memory
// and stalls until no picture is pending. The database and the model are shared by the rounds.
void BM_MapListOf20(benchmark::State &state)
{
    bvDatabasePaths paths;
    paths.dataFolder = folder().filePath(QStringLiteral("data"));
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = folder().filePath(QStringLiteral("db"));
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    bvDatabaseSetup::repairBase(&BvEmapObjectTable::repairEmapObjTable);
    BvEMapsModel model;
    std::vector<double> grown, stalls;
    for (auto _ : state) {
        for (int r = 0; r < bvbench::roundCount(); ++r) {
            auto empty = std::make_unique<BvSelMapWidget>();
            empty->show();
            bvbench::spin(100);
            // Taken after the empty widget has been shown and painted, so that its own cost is not
            // counted as growth.
            const double before = bvbench::residentMiB();
            // Only a round that finds the model empty adds the maps; later rounds show the same
            // ones again instead of adding twenty more.
            if (model.toList().isEmpty())
                for (int i = 0; i < 20; ++i) {
                    auto *m = new BvEmap(QStringLiteral("map %1").arg(i), planFile());
                    // A map the model refuses is still ours to free.
                    if (!model.addEmap(m))
                        delete m;
                }
            // Started just before Init(): while Init() holds the thread the meter's timer cannot
            // fire, so that time shows up as one long gap once the event loop turns again.
            bvbench::Stalls meter;
            QElapsedTimer took;
            took.start();
            empty->Init();
            double after = bvbench::residentMiB();
            bvbench::spinUntil(
                [&] {
                    // Sampled at every check of the condition, about every 2 ms, since the size
                    // can fall again before the last picture is done.
                    after = std::max(after, bvbench::residentMiB());  // the highest while the tiles decode
                    return empty->pendingPictures() == 0;
                },
                120000);
            grown.push_back(after - before);
            stalls.push_back(meter.worstMs());
            std::printf("round %d: %d tiles in %lld ms, RSS %.0f -> %.0f MiB\n", r, int(empty->mapTiles().size()),
                        took.elapsed(), before, after);
        }
    }
    std::printf("map list of 20 maps of %d x %d: RSS above the empty list %s MiB (goal <= 300), longest GUI wait %s ms "
                "(goal <= 50)\n",
                kSide, kSide, bvbench::describe(grown, "%.0f").c_str(), bvbench::describe(stalls, "%.1f").c_str());
    state.counters["rss_mib"] = bvbench::spread(grown).median;
    state.counters["stall_ms"] = bvbench::spread(stalls).median;
    // Done before the process exits, when the temporary folder that holds these databases is
    // removed.
    bvDatabaseSetup::releaseAll();
}
BENCHMARK(BM_MapListOf20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin as it is constructed. It
    // replaces any value from the environment, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
