// The live wall through its whole road: a simulator with 64 channels serving one clip on every
// stream (1080p in one run, D1 in the other), a logged-in device object, the wall opening 16 or
// 64 windows offscreen, each window's session, play library and render view. Per case:
//   - decoded-and-shown pictures per second (pictures the render views finished for the GUI to
//     blit) against bare libavcodec decoding of the same frames in the same run, one decoder
//     and thread per window; the ratio is taken against what the windows can show at most:
//     the bare rate, the stream's rate times the windows, or the views' refresh cap (a view
//     converts at most one picture per screen refresh of 16-17 ms; a newer one replaces the other
//     unscaled), whichever is lowest (goal >= 0.85 at 16 x 1080p);
//   - the GUI thread's longest stall: the worst lateness of a 1 ms timer from the opening on;
//   - the time from "open the channels" to the first picture in every window.
//   BV_WALL_SECONDS: seconds of steady play measured per case (default 8).
//   BV_BENCH_RUNS: rounds per case, each the wall then bare decoding (default 1); the line of a
//   case gives the medians of the rounds with their range, and the load at its start and end.
//   BV_WALL_CLIP_FRAMES: frames of the clip (default 100, at 25 fps).
//   BV_WALL_FPS: frames per second the simulator sends on each stream (default 25, the clip's
//   rate); above the rate at which bare decoding keeps up, the windows are bound by decoding
//   alone, and the ratio against bare decoding measures the road's own cost.
//   BV_WALL_STALL_TRACE=<ms>: while the GUI thread has not run the probe's timer for that long,
//   a watchdog samples its stack every 2 ms (SIGPROF to the GUI thread, backtrace() in the
//   handler) and prints the most frequent stacks of the stalls: what the GUI thread runs or
//   waits in, on CPU or not.
// The wall opens at most eight main streams; the others play the sub stream, which the
// simulator serves from the same clip.
#include "BuildPaths.h"
#include "../common/BenchRounds.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "../common/StallTracer.h"
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "ClipReader.h"
#include "PlayBenchMain.h"
#include "QuietTree.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "../common/NodeBenchLookup.h"
#include "model/bvTreeKinds.h"
#include "preview/FisheyeWidget.h"
#include "videowindow/BvVideoScreen.h"
#include "videowindow/BvVideoScreenLayoutManager.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/PreviewVideoFrame.h"
#include "videowindow/VideoScreen.h"
#include "widgets/fisheye/BvFisheyeModeWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWallChannels = 64;
constexpr int kClipFps = 25;
constexpr double kRatioGoal = 0.85;
// The play library's display refresh (17 ms, compared in whole milliseconds): the shortest time
// between two pictures a view converts is just over 16 ms.
constexpr double kViewRefreshMs = 16;

int wallEnv(const char *name, int fallback);

// What the simulator sends per stream.
int streamFps();

int wallEnv(const char *name, int fallback)
{
    const char *v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

using bvbench::spin;

// The waits of this benchmark run the event loop in 5-ms slices.
template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    return bvbench::spinUntil(cond, timeoutMs, 5);
}

using bvbench::steadyNs;
using bvbench::StallTracer;

// The worst lateness of a 1 ms timer on the GUI thread while it runs.
class StallProbe : public QObject
{
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            StallTracer::heartbeatNs() = steadyNs();
            const qint64 now = m_clock.nsecsElapsed();
            if (now - m_last - 1000000 > m_worstNs) {
                m_worstNs = now - m_last - 1000000;
                m_worstEndNs = now;
            }
            m_last = now;
        });
    }
    void start()
    {
        m_worstNs = 0;
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double worstMs() const { return double(m_worstNs) / 1e6; }
    // When the worst stall ended, after the start.
    double worstEndMs() const { return double(m_worstEndNs) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worstNs = 0;
    qint64 m_worstEndNs = 0;
};

struct WallClip
{
    QString path;
    std::vector<bvclip::ClipFrame> frames;
};

const WallClip &wallClip(bool d1)
{
    static QTemporaryDir dir;
    static WallClip clips[2];
    WallClip &c = clips[d1 ? 1 : 0];
    if (!c.frames.empty())
        return c;
    c.path = dir.path() + (d1 ? "/d1.h264" : "/fhd.h264");
    std::string err;
    if (bvclip::makeClip(c.path.toStdString(), "h264", d1 ? 704 : 1920, d1 ? 576 : 1080, kClipFps,
                         wallEnv("BV_WALL_CLIP_FRAMES", 100), &err))
        c.frames = bvclip::readClip(c.path.toStdString(), &err);
    if (c.frames.empty())
        std::fprintf(stderr, "clip: %s\n", err.c_str());
    return c;
}

int streamFps() { return std::max(1, wallEnv("BV_WALL_FPS", kClipFps)); }

// The simulator serving the clip on all 64 channels.
class WallSim : public bvbench::BenchSim
{
public:
    bool start(const WallClip &clip, bool d1)
    {
        return BenchSim::start({"--channels", QString::number(kWallChannels), "--clip", clip.path, "--clip-size",
                                d1 ? "704x576" : "1920x1080", "--fps", QString::number(streamFps())});
    }
};

struct WallFigures
{
    bool ok = false;
    const char *error = "";
    double firstPicturesMs = 0;
    double shownFps = 0;
    double worstStallMs = 0;
    double worstStallEndMs = 0;
    double openCallMs = 0;  // the opening call itself, on the GUI thread
};

WallFigures runWall(const WallClip &clip, bool d1, int windows)
{
    WallFigures f;
    WallSim sim;
    if (!sim.start(clip, d1)) {
        f.error = "simulator did not start";
        return f;
    }
    QuietTree tree;
    DeviceTreePort::setInstance(&tree);
    auto dev = bvbench::simDevice(QStringLiteral("wall"), sim.port());
    bvbench::setDeviceLookup([&dev](quint64 id) -> DeviceIteminfo * {
        return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
    });
    dev->login(false, true);
    std::vector<std::unique_ptr<bvChannelData>> channels;
    QList<bvChannelData *> open;
    if (spinUntil([&] { return dev->isOnlineDev() && dev->paramWrap(); }, 30000)) {
        for (int i = 0; i < windows; ++i) {
            channels.push_back(std::make_unique<bvChannelData>());
            bvChannelData *c = channels.back().get();
            c->m_id = quint64(500 + i);
            c->m_deviceID = 7;
            c->m_chNo = quint64(i);
            c->m_streamType = 0;
            c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
            open << c;
        }
        auto wall = std::make_unique<BvVideoScreen>();
        wall->resize(1920, 1080);
        wall->show();
        const int layout = windows <= 16 ? 10 : 17;  // 16 and 64 windows
        wall->setLayout(*BvVideoScreenLayoutManager::instance()->getLayout(layout));
        // The wall is painted before the opening, as on the live page long before a user opens
        // channels: its first paint (a fresh 1920 x 1080 backing store, faulted in page by page
        // while the decoders fill every core) is not part of the opening's stall.
        spinUntil([&] { return wall->windowHandle() && wall->windowHandle()->isExposed(); }, 5000);
        spin(100);
        StallProbe probe;
        const int traceMs = wallEnv("BV_WALL_STALL_TRACE", 0);
        std::unique_ptr<StallTracer> tracer = traceMs > 0 ? std::make_unique<StallTracer>(traceMs) : nullptr;
        probe.start();
        QElapsedTimer t;
        t.start();
        wall->openChannels(open, -1, true);
        f.openCallMs = double(t.nsecsElapsed()) / 1e6;
        auto shown = [&] {
            int n = 0;
            for (PreviewVideoFrame *fr : wall->frames())
                n += fr->video() && fr->video()->screen()->hasPicture() ? 1 : 0;
            return n;
        };
        if (spinUntil([&] { return shown() >= windows; }, 60000)) {
            f.firstPicturesMs = double(t.nsecsElapsed()) / 1e6;
            auto drawn = [&] {
                quint64 n = 0;
                for (PreviewVideoFrame *fr : wall->frames())
                    n += fr->video() ? fr->video()->screen()->renderView()->framesDrawn() : 0;
                return n;
            };
            spin(1000);  // past the first key frames
            const quint64 before = drawn();
            QElapsedTimer m;
            m.start();
            spin(wallEnv("BV_WALL_SECONDS", 8) * 1000);
            f.shownFps = double(drawn() - before) / (double(m.nsecsElapsed()) / 1e9);
            f.worstStallMs = probe.worstMs();
            f.worstStallEndMs = probe.worstEndMs();
            if (tracer) {
                tracer->stop(); // the watchdog ends before its stacks are read
                tracer->print(qPrintable(QStringLiteral("%1 x %2").arg(windows).arg(d1 ? "D1" : "1080p")));
            }
            f.ok = true;
        } else {
            f.error = "not every window showed a picture within 60 s";
        }
        wall->stopAllPreview();
        wall.reset();
    } else {
        f.error = "the device did not log in";
    }
    dev->logout(false);
    dev.reset();
    DeviceTreePort::setInstance(nullptr);
    return f;
}

void BM_LiveWall(benchmark::State &state)
{
    const int windows = int(state.range(0));
    const bool d1 = state.range(1) != 0;
    const WallClip &clip = wallClip(d1);
    if (clip.frames.empty()) {
        state.SkipWithError("no clip");
        return;
    }
    for (auto _ : state) {
        // Rounds of the wall and bare decoding back to back, so that both see the same load.
        const double loadStart = bvbench::printLoad("wall");
        const int rounds = bvbench::roundCount(1);
        std::vector<double> ratios, bareRatios, stalls, shownFps, bareFps, firstMs, openMs;
        double refreshCap = 0;
        for (int round = 0; round < rounds; ++round) {
            const WallFigures f = runWall(clip, d1, windows);
            if (!f.ok) {
                state.SkipWithError(f.error);
                return;
            }
            const double bare = playbench::bareDecodeFps(clip.frames, windows);
            // A view takes a new picture at most once per screen refresh (a newer one replaces it
            // unscaled), so no wall shows more than that per window whatever the streams send.
            refreshCap = windows * (1000.0 / kViewRefreshMs);
            const double ceiling = std::min({bare, double(windows * streamFps()), refreshCap});
            ratios.push_back(ceiling > 0 ? f.shownFps / ceiling : 0);
            bareRatios.push_back(bare > 0 ? f.shownFps / bare : 0);
            stalls.push_back(f.worstStallMs);
            shownFps.push_back(f.shownFps);
            bareFps.push_back(bare);
            firstMs.push_back(f.firstPicturesMs);
            openMs.push_back(f.openCallMs);
            std::printf("wall %d x %s round %d: shown %.1f fps, bare decode %.1f fps -> %.2f of what the windows can "
                        "show, %.2f of bare decoding; longest GUI stall %.1f ms (ended %.0f ms after the opening; the "
                        "opening call took %.0f ms); %d first pictures in %.0f ms\n",
                        windows, d1 ? "D1" : "1080p", round + 1, f.shownFps, bare, ratios.back(), bareRatios.back(),
                        f.worstStallMs, f.worstStallEndMs, f.openCallMs, windows, f.firstPicturesMs);
            std::fflush(stdout);
        }
        const double loadEnd = bvbench::loadAverage();
        state.counters["shown_fps"] = bvbench::spread(shownFps).median;
        state.counters["bare_fps"] = bvbench::spread(bareFps).median;
        state.counters["ratio"] = bvbench::spread(ratios).median;
        state.counters["ratio_bare"] = bvbench::spread(bareRatios).median;
        state.counters["stall_ms"] = bvbench::spread(stalls).median;
        state.counters["first_pictures_ms"] = bvbench::spread(firstMs).median;
        state.counters["open_call_ms"] = bvbench::spread(openMs).median;
        std::printf("wall %d x %s: shown %s fps, bare decode %s fps, stream rate %d fps, views' refresh cap %.0f fps "
                    "-> ratio %s of what the windows can show, %s of bare decoding (goal >= %.2f at 16 x 1080p); "
                    "longest GUI stall %s ms (goal <= 50); opening call %s ms; first pictures in %s ms; load %.2f at "
                    "the start, %.2f at the end\n",
                    windows, d1 ? "D1" : "1080p", bvbench::describe(shownFps, "%.0f").c_str(),
                    bvbench::describe(bareFps, "%.0f").c_str(), windows * streamFps(), refreshCap,
                    bvbench::describe(ratios).c_str(), bvbench::describe(bareRatios).c_str(), kRatioGoal,
                    bvbench::describe(stalls, "%.1f").c_str(), bvbench::describe(openMs, "%.0f").c_str(),
                    bvbench::describe(firstMs, "%.0f").c_str(), loadStart, loadEnd);
        std::fflush(stdout);
    }
}

BENCHMARK(BM_LiveWall)->ArgsProduct({{16, 64}, {0, 1}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The live fish-eye window against a fish-eye channel of the simulator (--fisheye 1, the
// channel's own clip, BV_FISH_CLIP_SIZE, default 1920x1080, at 25 fps): pictures the window's
// view finished per second over BV_FISH_SECONDS (default 20) for each combination, the
// combinations taken in turn within a round, each still and then while a drag changes its views
// every frame, BV_BENCH_RUNS rounds (default 3). Goal: >= 24.
void BM_LiveFisheyeWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("live fish-eye window");
        const char *size = std::getenv("BV_FISH_CLIP_SIZE");
        bvbench::BenchSim sim;
        if (!sim.start({"--channels", "1", "--fisheye", "1", "--clip-size", size && *size ? size : "1920x1080",
                        "--fps", QString::number(kClipFps)},
                       180000)) {
            state.SkipWithError("simulator did not start");
            return;
        }
        QuietTree tree;
        DeviceTreePort::setInstance(&tree);
        auto dev = bvbench::simDevice(QStringLiteral("fish"), sim.port());
        bvbench::setDeviceLookup([&dev](quint64 id) -> DeviceIteminfo * {
            return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
        });
        dev->login(false, true);
        const char *error = nullptr;
        const std::vector<int> types {0, 9, 28, 12};
        std::map<int, std::vector<double>> fps, dragFps;
        if (!spinUntil([&] { return dev->isOnlineDev() && dev->paramWrap(); }, 30000))
            error = "the device did not log in";
        bvChannelData channel;
        channel.m_id = 500;
        channel.m_deviceID = 7;
        channel.m_chNo = 0;
        channel.m_streamType = 0;
        channel.m_nPreviewStatus = bvTreeKind::CH_ONLINE;
        const int seconds = wallEnv("BV_FISH_SECONDS", 20);
        for (int round = 0; !error && round < bvbench::roundCount(3); ++round) {
            auto window = std::make_unique<FisheyeWidget>(&channel, nullptr);
            window->show();
            VideoScreen *area = window->videoArea();
            if (!spinUntil([&] { return area->hasPicture(); }, 30000)) {
                error = "the fish-eye window showed no picture within 30 s";
                break;
            }
            for (int type : types) {
                window->setFisheyeModeRsp(FISHEYE_COMB_TYPE_E(type));
                if (window->lastAnswer() != 0) {
                    error = "the combination was refused";
                    break;
                }
                spin(1000);  // the combination's first pictures
                for (bool drag : {false, true}) {
                    // The drag: pressed left of the area's centre, the mouse circles 40 px around
                    // it every 20 ms (pan and tilt change every frame), released at the end.
                    const QPoint centre(area->width() / 3, area->height() / 2);
                    QTimer mover;
                    int step = 0;
                    if (drag) {
                        QMouseEvent press(QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton,
                                          Qt::NoModifier);
                        QApplication::sendEvent(area, &press);
                        QObject::connect(&mover, &QTimer::timeout, [&] {
                            const double a = ++step * 0.2;
                            const QPoint at = centre + QPoint(int(40 * std::cos(a)), int(40 * std::sin(a)));
                            QMouseEvent move(QEvent::MouseMove, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                            QApplication::sendEvent(area, &move);
                        });
                        mover.start(20);
                    }
                    const quint64 before = area->renderView()->framesDrawn();
                    QElapsedTimer m;
                    m.start();
                    spin(seconds * 1000);
                    (drag ? dragFps : fps)[type].push_back(double(area->renderView()->framesDrawn() - before) /
                                                           (double(m.nsecsElapsed()) / 1e9));
                    if (drag) {
                        mover.stop();
                        QMouseEvent release(QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton,
                                            Qt::NoModifier);
                        QApplication::sendEvent(area, &release);
                    }
                    std::printf("fish-eye window round %d, combination %d (%d x %d view)%s: %.1f pictures/s\n",
                                round + 1, type, area->width(), area->height(), drag ? ", dragged" : "",
                                (drag ? dragFps : fps)[type].back());
                    std::fflush(stdout);
                }
            }
            window->stopPreview();
        }
        dev->logout(false);
        dev.reset();
        DeviceTreePort::setInstance(nullptr);
        if (error) {
            state.SkipWithError(error);
            return;
        }
        const double loadEnd = bvbench::loadAverage();
        bool met = true;
        for (int type : types) {
            const bvbench::Spread s = bvbench::spread(fps[type]);
            const bvbench::Spread d = bvbench::spread(dragFps[type]);
            met = met && s.low >= 24.0 && d.low >= 24.0;
            state.counters["fps_" + std::to_string(type)] = s.median;
            state.counters["drag_fps_" + std::to_string(type)] = d.median;
            std::printf("fish-eye window, combination %d: %s pictures/s of a %d-fps stream, %s while dragged (goal "
                        ">= 24)\n",
                        type, bvbench::describe(fps[type], "%.1f").c_str(), kClipFps,
                        bvbench::describe(dragFps[type], "%.1f").c_str());
        }
        std::printf("fish-eye window goal (every round >= 24 pictures/s): %s; load %.2f at the start, %.2f at the "
                    "end\n",
                    met ? "met" : "NOT met", loadStart, loadEnd);
        std::fflush(stdout);
    }
}

BENCHMARK(BM_LiveFisheyeWindow)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!bvbench::setUpDeviceBench(data))
        return 1;
    BvVideoScreen::toastSink() = [](const QString &) {};
    BvVideoScreen::liveViewRight() = [](bvChannelData *) { return true; };
    PreviewVideo::toastSink() = [](int) {};
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bvDatabaseSetup::releaseAll();
    return 0;
}
