// Throughput of the live play path (input queue, decode step, render step into
// offscreen render views) against bare libavcodec decoding of the same frames,
// for 1, 4, 16 and 36 streams of a 1080p and a D1 H.264 clip; and the time from
// input to a finished picture in paced live play.
//   BV_BENCH_FRAMES: frames per clip (default 60).
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "ClipReader.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int framesPerClip()
{
    const char* v = std::getenv("BV_BENCH_FRAMES");
    const int n = v ? std::atoi(v) : 60;
    return n > 0 ? n : 60;
}

const std::vector<bvclip::ClipFrame>& clip(bool d1)
{
    static QTemporaryDir dir;
    static std::map<bool, std::vector<bvclip::ClipFrame>> cache;
    auto it = cache.find(d1);
    if (it != cache.end())
        return it->second;
    const std::string path = dir.path().toStdString() + (d1 ? "/d1.h264" : "/fhd.h264");
    std::string err;
    std::vector<bvclip::ClipFrame> frames;
    if (bvclip::makeClip(path, "h264", d1 ? 704 : 1920, d1 ? 576 : 1080, 25, framesPerClip(), &err))
        frames = bvclip::readClip(path, &err);
    if (frames.empty())
        std::fprintf(stderr, "clip: %s\n", err.c_str());
    return cache.emplace(d1, std::move(frames)).first->second;
}

// The clip a benchmark's second argument names (1: D1, 0: 1080p), with the state labelled by it;
// null, and the benchmark skipped, when the clip could not be made.
const std::vector<bvclip::ClipFrame>* clipOfArgs(benchmark::State& state)
{
    const bool d1 = state.range(1) != 0;
    const auto& frames = clip(d1);
    if (frames.empty()) {
        state.SkipWithError("no clip");
        return nullptr;
    }
    state.SetLabel(d1 ? "D1 704x576" : "1080p");
    return &frames;
}

// Frames per second through input, decode and render of `streams` instances.
double runPipeline(const std::vector<bvclip::ClipFrame>& frames, int streams)
{
    std::vector<std::unique_ptr<BvRenderView>> views;
    std::vector<BVPLAY_HANDLE> handles;
    // Distinct pictures drawn: a view starved of new pictures redraws the
    // current one every 40 ms, which must not count.
    struct Counter
    {
        std::atomic<quint64> shown {0};
        uint32_t lastNumber = 0;
    };
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < streams; ++i) {
        views.push_back(std::make_unique<BvRenderView>());
        views.back()->setViewSize(480, 270);
        counters.push_back(std::make_unique<Counter>());
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        BvPlaySetPlayWnd(h, views.back()->playWindow());
        ManyCallbacksParam cbs {};
        cbs.user = counters.back().get();
        cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
            auto* c = static_cast<Counter*>(u);
            if (pic->head.frameNo != c->lastNumber) {
                c->lastNumber = pic->head.frameNo;
                ++c->shown;
            }
            return 1;
        };
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        handles.push_back(h);
    }
    const quint64 total = static_cast<quint64>(frames.size()) * streams;
    const auto t0 = Clock::now();
    // One feeder per stream, as each network session has its own thread; it
    // keeps a few frames queued so nothing is dropped by the queue limit.
    std::vector<std::thread> feeders;
    for (int i = 0; i < streams; ++i) {
        feeders.emplace_back([&, i] {
            for (const auto& f : frames) {
                while (BvPlayGetNetPlayBufNum(handles[i]) >= 8)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                BvPlayInputNetFrame(handles[i], f.head(), f.size());
            }
        });
    }
    for (auto& t : feeders)
        t.join();
    auto drawn = [&] {
        quint64 n = 0;
        for (auto& c : counters)
            n += c->shown;
        return n;
    };
    while (drawn() < total && Clock::now() - t0 < std::chrono::seconds(300))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    for (auto h : handles) {
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
    return static_cast<double>(std::min<quint64>(drawn(), total)) / secs;
}

// The same frames through bare libavcodec, one decoder and thread per stream.
double runBare(const std::vector<bvclip::ClipFrame>& frames, int streams)
{
    std::vector<std::vector<uint8_t>> padded;
    for (const auto& f : frames) {
        padded.emplace_back(f.record);
        padded.back().resize(padded.back().size() + 64, 0);
    }
    std::atomic<long> pictures {0};
    const auto t0 = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < streams; ++i) {
        threads.emplace_back([&] {
            CFFmpegDecoder dec(false);
            for (auto& p : padded) {
                __BV_DEC_FRAME_S__ out {};
                if (dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__*>(p.data()), &out) == 0)
                    ++pictures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return static_cast<double>(pictures.load()) / std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_LivePipelineVsBareDecode(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    const std::vector<bvclip::ClipFrame>* clipFrames = clipOfArgs(state);
    if (!clipFrames)
        return;
    const auto& frames = *clipFrames;
    for (auto _ : state) {
        const double pipeline = runPipeline(frames, streams);
        const double bare = runBare(frames, streams);
        state.counters["pipeline_fps"] = pipeline;
        state.counters["bare_fps"] = bare;
        state.counters["ratio"] = bare > 0 ? pipeline / bare : 0;
    }
}

// Paced live play at the stream's rate: time from input to the start of the
// picture's draw, against the bound cushion + one frame interval.
void BM_LiveLatency(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    const std::vector<bvclip::ClipFrame>* clipFrames = clipOfArgs(state);
    if (!clipFrames)
        return;
    const auto& frames = *clipFrames;
    constexpr int kCushionMs = 200;
    struct Stream
    {
        std::vector<Clock::time_point> inputAt;
        std::mutex m;
        std::vector<double> latencyMs;
    };
    for (auto _ : state) {
        std::vector<std::unique_ptr<Stream>> st;
        std::vector<std::unique_ptr<BvRenderView>> views;
        std::vector<BVPLAY_HANDLE> handles;
        for (int i = 0; i < streams; ++i) {
            st.push_back(std::make_unique<Stream>());
            st.back()->inputAt.resize(frames.size() + 2);
            views.push_back(std::make_unique<BvRenderView>());
            views.back()->setViewSize(480, 270);
            BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
            BvPlaySetPlayWnd(h, views.back()->playWindow());
            BvPlaySetCushionRange(h, 1, kCushionMs);
            ManyCallbacksParam cbs {};
            cbs.user = st.back().get();
            cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
                auto* s = static_cast<Stream*>(u);
                const uint32_t n = pic->head.frameNo;
                if (n < s->inputAt.size()) {
                    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - s->inputAt[n]).count();
                    std::lock_guard<std::mutex> lock(s->m);
                    if (s->latencyMs.size() < s->inputAt.size())  // redraws of the same picture do not count
                        s->latencyMs.push_back(ms);
                    s->inputAt[n] = Clock::now() + std::chrono::hours(1);
                }
                return 1;
            };
            BvPlayRegisterManyCallbacks(h, &cbs);
            BvPlayStartPlay(h);
            handles.push_back(h);
        }
        const auto interval = std::chrono::milliseconds(40);
        auto next = Clock::now();
        for (size_t k = 0; k < frames.size(); ++k) {
            for (int i = 0; i < streams; ++i) {
                st[i]->inputAt[frames[k].head()->frameNo] = Clock::now();
                BvPlayInputNetFrame(handles[i], frames[k].head(), frames[k].size());
            }
            next += interval;
            std::this_thread::sleep_until(next);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kCushionMs + 200));
        for (auto h : handles) {
            BvPlayStopPlay(h);
            BvPlayDestroyPlayInstance(h);
        }
        std::vector<double> all;
        for (auto& s : st)
            for (double v : s->latencyMs)
                if (v >= 0 && v < 60000)
                    all.push_back(v);
        std::sort(all.begin(), all.end());
        if (all.empty()) {
            state.SkipWithError("nothing drawn");
            return;
        }
        state.counters["latency_p50_ms"] = all[all.size() / 2];
        state.counters["latency_p99_ms"] = all[all.size() * 99 / 100];
        state.counters["latency_max_ms"] = all.back();
        state.counters["bound_ms"] = kCushionMs + 40;
        state.counters["shown_pct"] = 100.0 * all.size() / (frames.size() * streams);
    }
}

}  // namespace

BENCHMARK(BM_LivePipelineVsBareDecode)
    ->ArgsProduct({{1, 4, 16, 36}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveLatency)->ArgsProduct({{1, 16}, {0, 1}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BvPlayInitPlayLib(4, 0, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    BvPlayDeinitPlayLib();
    return 0;
}
