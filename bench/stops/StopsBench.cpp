// Opens 64 live views (64 network previews from one simulated device, each feeding a play
// instance that draws into a render view) and closes them all at once on the GUI thread, as
// a page closing its views does: for each view the preview stop, the play stop and the
// destroy. Reports the closing thread's longest single stall (one call), the total stop time
// and the closing thread's own CPU time (the rest of the total is waiting), against the goal of
// under 100 ms in total and beside the figures measured before the stops stopped waiting for
// stream threads, timer-driven render steps and decoder teardown.
// BV_BENCH_VIEWS (default 64) sets the number of views.
#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

namespace {

int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

void OnStatus(int, void*) {}

void OnData(unsigned char* frame, uint32_t len, void* play)
{
    BvPlayInputNetFrame(play, reinterpret_cast<const __BV_FRAME_S__*>(frame), int(len));
}

struct View
{
    std::unique_ptr<BvRenderView> render;
    BVPLAY_HANDLE play = nullptr;
    BvNetHandle preview = nullptr;
};

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread: what the close computes itself, the rest of its total is waiting.
double ThreadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void BM_CloseLiveViews(benchmark::State& state)
{
    const int count = EnvInt("BV_BENCH_VIEWS", 64);
    for (auto _ : state) {
        bvtest::DevSim sim;
        if (!sim.start({"--channels", QString::number(count)})) {
            state.SkipWithError("device simulator did not start");
            return;
        }
        bvtest::StatusRecorder st;
        auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        BvNetHandle conn = BvNetConnectionStartV1(&p);
        if (!st.waitFor(BvNetMsgLoginSuccess)) {
            state.SkipWithError("login failed");
            BvNetConnectionStop(&conn);
            return;
        }
        std::vector<View> views(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            View& v = views[size_t(i)];
            v.render = std::make_unique<BvRenderView>();
            v.render->setViewSize(320, 180);
            v.play = BvPlayCreatePlayInstance(2);
            BvPlaySetPlayWnd(v.play, v.render->playWindow());
            BvPlayStartPlay(v.play);
            BvNetPreviewParam pp {};
            pp.channel = uint32_t(i);
            pp.streamType = 1;
            pp.autoReconnect = 1;
            pp.dataCallback = &OnData;
            pp.userData = v.play;
            pp.statusCallback = &OnStatus;
            v.preview = BvNetStartPreviewV1(conn, &pp);
        }
        // Every view shows pictures before the close.
        QElapsedTimer wait;
        wait.start();
        auto allDrawing = [&] {
            return std::all_of(views.begin(), views.end(), [](const View& v) { return v.render->framesDrawn() >= 3; });
        };
        while (!allDrawing() && wait.elapsed() < 60000) {
            QCoreApplication::processEvents();
            sim.waitFor("exit", 1, 20);  // drains the simulator's output meanwhile
        }
        int drawing = 0;
        for (const View& v : views)
            drawing += v.render->framesDrawn() >= 3 ? 1 : 0;

        // The close, all at once on this (the GUI) thread.
        double longest = 0;
        double longestOf[3] = {0, 0, 0};  // preview stop, play stop, destroy
        double totalOf[3] = {0, 0, 0};
        const Clock::time_point t0 = Clock::now();
        const double cpu0 = ThreadCpuMs();
        auto timed = [&](int kind, auto&& call) {
            const Clock::time_point s = Clock::now();
            call();
            const double ms = Ms(Clock::now() - s);
            longest = std::max(longest, ms);
            longestOf[kind] = std::max(longestOf[kind], ms);
            totalOf[kind] += ms;
        };
        for (View& v : views) {
            timed(0, [&] { BvNetStopPreview(conn, &v.preview); });
            timed(1, [&] { BvPlayStopPlay(v.play); });
            timed(2, [&] { BvPlayDestroyPlayInstance(v.play); });
        }
        const double total = Ms(Clock::now() - t0);
        const double cpu = ThreadCpuMs() - cpu0;
        state.SetIterationTime(total / 1000.0);
        state.counters["views"] = count;
        state.counters["drawing"] = drawing;
        state.counters["longest_stall_ms"] = longest;
        state.counters["total_stop_ms"] = total;
        state.counters["gui_cpu_ms"] = cpu;
        std::printf("close of %d live views (%d drawing): total %.1f ms (GUI thread CPU %.1f ms), longest stall %.1f ms "
                    "(longest/total: preview stop %.1f/%.1f, play stop %.1f/%.1f, destroy %.1f/%.1f) "
                    "(before: 157 ms in total, longest stall 10 ms, medians at load 5-10; GUI thread CPU 85 ms at load 20) "
                    "(goal: under 100 ms in total) %s\n",
                    count, drawing, total, cpu, longest, longestOf[0], totalOf[0], longestOf[1], totalOf[1],
                    longestOf[2], totalOf[2],
                    total < 100.0 ? "MET" : "MISSED");
        std::fflush(stdout);

        BvNetConnectionStop(&conn);
        views.clear();
        sim.stop();
    }
}
BENCHMARK(BM_CloseLiveViews)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BvPlayDeinitPlayLib();
    BvNetRelease();
    return 0;
}
