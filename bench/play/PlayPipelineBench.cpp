// Throughput of the live play path (input queue, decode step, render step into
// offscreen render views) against bare libavcodec decoding of the same frames,
// for 1, 4, 16 and 36 streams of a 1080p and a D1 H.264 clip; the time from
// input to a finished picture in paced live play; and paced live play while every
// stream records to a disk slower than its bit rate. Each case prints one line with
// its figures against its goal and the machine's load average.
//   BV_BENCH_FRAMES: frames per clip (default 60). A throughput round should last at least
//     5 s, or the decoders' start and the last streams' tail weigh in; each line gives the
//     rounds' length and, for a shorter one, the count that gives 5 s (at -O2 on 3 CPUs some
//     2500 for 16 x D1, 800 for 16 x 1080p, 12000 for 1 x D1, 4000 for 1 x 1080p).
//   BV_BENCH_RUNS: rounds of pipeline and bare decode per throughput case (default 5).
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "ClipReader.h"
#include "PlayBenchMain.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kRatioGoal = 0.85;
// A throughput round shorter than this mostly measures the decoders' start and the tail.
constexpr double kMinRoundSeconds = 5;

using playbench::envCount;
using playbench::loadAverage;
using playbench::median;
using playbench::processCpuSeconds;

const char* sizeName(const benchmark::State& state) { return state.range(1) != 0 ? "D1" : "1080p"; }

int framesPerClip() { return envCount("BV_BENCH_FRAMES", 60); }

int roundsPerCase() { return envCount("BV_BENCH_RUNS", 5); }

const std::vector<bvclip::ClipFrame>& clip(bool d1, const std::string& pattern = "testsrc")
{
    static QTemporaryDir dir;
    static std::map<std::pair<bool, std::string>, std::vector<bvclip::ClipFrame>> cache;
    const auto key = std::make_pair(d1, pattern);
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;
    const std::string path = dir.path().toStdString() + (d1 ? "/d1_" : "/fhd_") + pattern + ".h264";
    std::string err;
    std::vector<bvclip::ClipFrame> frames;
    if (bvclip::makeClip(path, "h264", d1 ? 704 : 1920, d1 ? 576 : 1080, 25, framesPerClip(), &err, pattern))
        frames = bvclip::readClip(path, &err);
    if (frames.empty())
        std::fprintf(stderr, "clip: %s\n", err.c_str());
    return cache.emplace(key, std::move(frames)).first->second;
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

struct PipelineResult
{
    double fps = 0;
    double convertedPct = 0;  // pictures scaled and converted into a view, of those drawn
    double seconds = 0;
};

// Frames per second through input, decode and render of `streams` instances. Pictures that a
// newer one replaces before a screen could show them are drawn (every callback sees them) but
// not scaled and converted; the share converted is reported beside.
PipelineResult runPipeline(const std::vector<bvclip::ClipFrame>& frames, int streams)
{
    std::vector<std::unique_ptr<BvRenderView>> views;
    std::vector<BVPLAY_HANDLE> handles;
    const quint64 total = static_cast<quint64>(frames.size()) * streams;
    struct Done
    {
        std::mutex m;
        std::condition_variable cv;
        std::atomic<int64_t> left {0};  // pictures still to come
    } done;
    done.left = static_cast<int64_t>(total);
    // Distinct pictures drawn: a view starved of new pictures redraws the
    // current one every 40 ms, which must not count.
    struct Counter
    {
        std::atomic<quint64> shown {0};
        uint32_t lastNumber = 0;
        Done* done = nullptr;
    };
    std::vector<std::unique_ptr<Counter>> counters;
    for (int i = 0; i < streams; ++i) {
        views.push_back(std::make_unique<BvRenderView>());
        views.back()->setViewSize(480, 270);
        counters.push_back(std::make_unique<Counter>());
        counters.back()->done = &done;
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        BvPlaySetPlayWnd(h, views.back()->playWindow());
        ManyCallbacksParam cbs {};
        cbs.user = counters.back().get();
        cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
            auto* c = static_cast<Counter*>(u);
            if (pic->head.frameNo != c->lastNumber) {
                c->lastNumber = pic->head.frameNo;
                ++c->shown;
                if (c->done->left.fetch_sub(1) == 1) {
                    std::lock_guard<std::mutex> lock(c->done->m);
                    c->done->cv.notify_all();
                }
            }
            return 1;
        };
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        handles.push_back(h);
    }
    const auto t0 = Clock::now();
    // One feeder per stream, as each network session has its own thread. It tops the queue up
    // to 64 frames and looks again every 6 ms: far below the queue limit, and more than a
    // decode step takes in those 6 ms (it decodes a stream in slices of 12 ms, some 30 D1
    // frames, then others have their turn), so the queue never runs dry. A receive thread
    // sleeps in its socket; a feeder that looked every 2 ms woke twice a frame, and those
    // wake-ups counted as the pipeline's CPU, which bare decoding does not pay.
    std::vector<std::thread> feeders;
    for (int i = 0; i < streams; ++i) {
        feeders.emplace_back([&, i] {
            for (const auto& f : frames) {
                while (BvPlayGetNetPlayBufNum(handles[i]) >= 64)
                    std::this_thread::sleep_for(std::chrono::milliseconds(6));
                BvPlayInputNetFrame(handles[i], f.head(), f.size());
            }
        });
    }
    for (auto& t : feeders)
        t.join();
    {
        // Woken by the last picture, not by a clock: a look every millisecond was the
        // pipeline's CPU too.
        std::unique_lock<std::mutex> lock(done.m);
        done.cv.wait_until(lock, t0 + std::chrono::seconds(300), [&] { return done.left.load() <= 0; });
    }
    auto drawn = [&] {
        quint64 n = 0;
        for (auto& c : counters)
            n += c->shown;
        return n;
    };
    const double secs = std::chrono::duration<double>(Clock::now() - t0).count();
    for (auto h : handles) {
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
    quint64 converted = 0;
    for (auto& v : views)
        converted += v->framesDrawn();
    PipelineResult r;
    r.fps = static_cast<double>(std::min<quint64>(drawn(), total)) / secs;
    r.seconds = secs;
    r.convertedPct = drawn() > 0 ? 100.0 * double(converted) / double(drawn()) : 0;
    return r;
}

void BM_LivePipelineVsBareDecode(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    const std::vector<bvclip::ClipFrame>* clipFrames = clipOfArgs(state);
    if (!clipFrames)
        return;
    const auto& frames = *clipFrames;
    // Once per process and clip: the first run after the clip was made pays for the pages the
    // clip maker's fork left shared and for the first threads and buffers, whichever it measures.
    static std::map<const void*, bool> warmed;
    if (!warmed[&frames]) {
        warmed[&frames] = true;
        runPipeline(frames, 2);
        playbench::bareDecodeFps(frames, 2);
    }
    // Pipeline and bare decode in turn, several rounds (the order swapped every round), and the
    // medians of the per-round figures: on a shared machine one long run of each would compare
    // whatever else ran during each half.
    const int rounds = roundsPerCase();
    const double frames_ = double(frames.size()) * streams;
    for (auto _ : state) {
        const double load = loadAverage();
        std::vector<double> ratios, cpuRatios, pipelineFps, bareFps, converted, pipelineMs, bareMs;
        std::vector<double> pipelineSecs, bareSecs, pipelineCores, bareCores;
        for (int r = 0; r < rounds; ++r) {
            PipelineResult run;
            double bare = 0, pipelineCpu = 0, bareCpu = 0;
            auto measurePipeline = [&] {
                const double cpu0 = processCpuSeconds();
                run = runPipeline(frames, streams);
                pipelineCpu = processCpuSeconds() - cpu0;
            };
            auto measureBare = [&] {
                const double cpu0 = processCpuSeconds();
                bare = playbench::bareDecodeFps(frames, streams);
                bareCpu = processCpuSeconds() - cpu0;
            };
            if (r % 2 == 0) {
                measurePipeline();
                measureBare();
            } else {
                measureBare();
                measurePipeline();
            }
            ratios.push_back(bare > 0 ? run.fps / bare : 0);
            // CPU per frame, bare against pipeline: what the path costs beyond decoding.
            cpuRatios.push_back(pipelineCpu > 0 ? bareCpu / pipelineCpu : 0);
            pipelineFps.push_back(run.fps);
            bareFps.push_back(bare);
            converted.push_back(run.convertedPct);
            pipelineMs.push_back(1000 * pipelineCpu / frames_);
            bareMs.push_back(1000 * bareCpu / frames_);
            // How long each ran and how many cores it kept busy: a short run is mostly the
            // decoders' start and the last streams' tail.
            pipelineSecs.push_back(run.seconds);
            bareSecs.push_back(bare > 0 ? frames_ / bare : 0);
            pipelineCores.push_back(run.seconds > 0 ? pipelineCpu / run.seconds : 0);
            bareCores.push_back(bare > 0 ? bareCpu * bare / frames_ : 0);
        }
        const double ratio = median(ratios);
        const double shortest = std::min(median(pipelineSecs), median(bareSecs));
        std::string shortNote;
        if (shortest > 0 && shortest < kMinRoundSeconds) {
            const int needed = int(std::ceil(frames.size() * kMinRoundSeconds / shortest / 100)) * 100;
            shortNote = " (too short: start and tail weigh in; BV_BENCH_FRAMES=" + std::to_string(needed) + " for " +
                        std::to_string(int(kMinRoundSeconds)) + " s)";
        }
        state.counters["pipeline_fps"] = median(pipelineFps);
        state.counters["bare_fps"] = median(bareFps);
        state.counters["ratio"] = ratio;
        state.counters["cpu_ratio"] = median(cpuRatios);
        state.counters["converted_pct"] = median(converted);
        std::printf("play %dx%s, median of %d rounds: pipeline/bare %.2f (goal >= %.2f; rounds %.2f-%.2f), %.0f against "
                    "%.0f frames/s; CPU per frame bare/pipeline %.2f (%.2f against %.2f ms); %.0f %% of the pictures "
                    "scaled and converted (the rest replaced before a screen could show them); load %.1f-%.1f on %u "
                    "cores; a round %.1f s against %.1f s%s, cores busy %.2f against %.2f\n",
                    streams, sizeName(state), rounds, ratio, kRatioGoal, *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), median(pipelineFps), median(bareFps),
                    median(cpuRatios), median(bareMs), median(pipelineMs), median(converted), load, loadAverage(),
                    std::thread::hardware_concurrency(), median(pipelineSecs), median(bareSecs), shortNote.c_str(),
                    median(pipelineCores), median(bareCores));
        std::fflush(stdout);
    }
}

// Paced live play at the stream's rate: time from input to the start of the
// picture's draw, against the bound cushion + one frame interval.
constexpr int kCushionMs = 200;

struct PacedResult
{
    double p50 = 0, p99 = 0, max = 0, shownPct = 0;
    int recordingsEnded = 0;     // recordings that ended with message 32
    int otherMessages = 0;       // 31 and any other message
    double lastEndSeconds = 0;   // when the last of them ended
    bool drawn = false;
};

// One stream's record of what it showed, and the throttled reader of its record file.
struct PacedStream
{
    std::vector<Clock::time_point> inputAt;
    std::mutex m;
    std::vector<bool> shown;  // by frame number, under m
    long redraws = 0;         // under m
    std::vector<double> latencyMs;
    std::atomic<int> ended {0}, other {0};
    std::atomic<int64_t> endedAtMs {0};
    Clock::time_point t0;
};

// `loops` times the clip, renumbered, at 25 frames a second into `streams` paced instances;
// with recordDir, each records to a pipe there that a reader drains at bytesPerSecond.
PacedResult runPaced(const std::vector<bvclip::ClipFrame>& frames, int streams, int loops, const std::string& recordDir,
                     double bytesPerSecond)
{
    const size_t total = frames.size() * size_t(loops);
    std::vector<std::unique_ptr<PacedStream>> st;
    std::vector<std::unique_ptr<BvRenderView>> views;
    std::vector<BVPLAY_HANDLE> handles;
    std::vector<std::thread> readers;
    std::atomic<bool> drainFast {false};
    const auto t0 = Clock::now();
    for (int i = 0; i < streams; ++i) {
        st.push_back(std::make_unique<PacedStream>());
        st.back()->inputAt.resize(total + 2);
        st.back()->shown.assign(total + 2, false);
        st.back()->t0 = t0;
        views.push_back(std::make_unique<BvRenderView>());
        views.back()->setViewSize(480, 270);
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        BvPlaySetPlayWnd(h, views.back()->playWindow());
        BvPlaySetCushionRange(h, 1, kCushionMs);
        BvPlaySetCallbackMessageEx(
            h,
            [](unsigned message, void* u) {
                auto* s = static_cast<PacedStream*>(u);
                if (message == 32) {
                    ++s->ended;
                    s->endedAtMs = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - s->t0).count();
                } else if (message == 31) {
                    ++s->other;
                }
            },
            st.back().get());
        ManyCallbacksParam cbs {};
        cbs.user = st.back().get();
        cbs.beforeDisplay = [](__BV_PICTURE_S__* pic, void* u, std::vector<_CAPTURE_PICTURE_INFO_*>*) {
            auto* s = static_cast<PacedStream*>(u);
            const uint32_t n = pic->head.frameNo;
            if (n < s->inputAt.size()) {
                std::lock_guard<std::mutex> lock(s->m);
                // A redraw of a picture already shown counts neither as a picture nor as a
                // latency (it once filled the record, so that later pictures went uncounted).
                if (!s->shown[n]) {
                    s->shown[n] = true;
                    s->latencyMs.push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - s->inputAt[n]).count());
                } else {
                    ++s->redraws;
                }
            }
            return 1;
        };
        BvPlayRegisterManyCallbacks(h, &cbs);
        BvPlayStartPlay(h);
        if (!recordDir.empty()) {
            // The disk: a pipe whose reader takes bytesPerSecond (all of it once the test ends).
            const std::string path = recordDir + "/stream" + std::to_string(i) + ".bf";
            mkfifo(path.c_str(), 0600);
            readers.emplace_back([path, bytesPerSecond, &drainFast] {
                const int fd = ::open(path.c_str(), O_RDONLY);
                if (fd < 0)
                    return;
                std::vector<uint8_t> buf(16384);
                const auto start = Clock::now();
                double taken = 0;
                for (;;) {
                    if (!drainFast) {
                        const double allowed =
                            bytesPerSecond * std::chrono::duration<double>(Clock::now() - start).count();
                        if (taken >= allowed) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                            continue;
                        }
                    }
                    const ssize_t n = ::read(fd, buf.data(), buf.size());
                    if (n <= 0)
                        break;
                    taken += double(n);
                }
                ::close(fd);
            });
            BvPlayStartlocalrecord(h, path.c_str(), 0, 0);
        }
        handles.push_back(h);
    }
    const auto interval = std::chrono::milliseconds(40);
    auto next = Clock::now();
    std::vector<uint8_t> rec;
    const uint64_t baseTime = frames.front().head()->time;
    for (size_t k = 0; k < total; ++k) {
        const bvclip::ClipFrame& f = frames[k % frames.size()];
        // Renumbered and retimed: one continuous stream however often the clip repeats.
        rec = f.record;
        auto* head = reinterpret_cast<__BV_FRAME_S__*>(rec.data());
        head->frameNo = uint32_t(k + 1);
        head->time = baseTime + uint64_t(k) * 40000;
        head->timestamp = head->time;
        for (int i = 0; i < streams; ++i) {
            st[i]->inputAt[head->frameNo] = Clock::now();
            BvPlayInputNetFrame(handles[i], head, int(rec.size()));
        }
        next += interval;
        std::this_thread::sleep_until(next);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kCushionMs + 200));
    drainFast = true;
    for (auto h : handles) {
        unsigned long long first = 0, last = 0;
        BvPlayStoplocalrecord(h, &first, &last);
        BvPlayStopPlay(h);
        BvPlayDestroyPlayInstance(h);
    }
    for (auto& t : readers)
        t.join();
    PacedResult r;
    std::vector<double> all;
    for (auto& s : st) {
        for (double v : s->latencyMs)
            if (v >= 0 && v < 60000)
                all.push_back(v);
        r.recordingsEnded += s->ended > 0;
        r.otherMessages += s->other;
        r.lastEndSeconds = std::max(r.lastEndSeconds, s->endedAtMs / 1000.0);
    }
    std::sort(all.begin(), all.end());
    if (all.empty())
        return r;
    r.drawn = true;
    r.p50 = all[all.size() / 2];
    r.p99 = all[all.size() * 99 / 100];
    r.max = all.back();
    r.shownPct = 100.0 * all.size() / (double(total) * streams);
    return r;
}

void BM_LiveLatency(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    const std::vector<bvclip::ClipFrame>* clipFrames = clipOfArgs(state);
    if (!clipFrames)
        return;
    for (auto _ : state) {
        const double load = loadAverage();
        const PacedResult r = runPaced(*clipFrames, streams, 1, std::string(), 0);
        if (!r.drawn) {
            state.SkipWithError("nothing drawn");
            return;
        }
        state.counters["latency_p50_ms"] = r.p50;
        state.counters["latency_p99_ms"] = r.p99;
        state.counters["latency_max_ms"] = r.max;
        state.counters["bound_ms"] = kCushionMs + 40;
        state.counters["shown_pct"] = r.shownPct;
        std::printf("play %dx%s paced: p99 latency %.0f ms (bound %d ms), p50 %.0f ms, max %.0f ms, dropped %.1f %%; "
                    "load %.1f\n",
                    streams, sizeName(state), r.p99, kCushionMs + 40, r.p50, r.max, 100.0 - r.shownPct, load);
        std::fflush(stdout);
    }
}

// Paced live play while every stream records to a disk that takes a quarter of its bit rate
// (until its recording queue is full): the pictures must come as in the same run without
// recording, and each recording must end with message 32.
void BM_RecordingToSlowDisk(benchmark::State& state)
{
    const int streams = static_cast<int>(state.range(0));
    // A busy picture: a camera's bit rate (some 2 Mbit/s at D1), where the test pattern has little.
    const auto& frames = clip(state.range(1) != 0, "cellauto");
    if (frames.empty()) {
        state.SkipWithError("no clip");
        return;
    }
    double bytes = 0;
    for (const auto& f : frames)
        bytes += f.size();
    const double bytesPerSecond = bytes / (frames.size() / 25.0);
    // Long enough for the queue to fill at a quarter of the rate: its limit over the shortfall.
    const double fillSeconds = 8.0 * 1048576 / (0.75 * bytesPerSecond);
    const int loops = std::max(1, int((fillSeconds + 4) * 25 / frames.size()) + 1);
    for (auto _ : state) {
        const double load = loadAverage();
        QTemporaryDir dir;
        const PacedResult base = runPaced(frames, streams, loops, std::string(), 0);
        const PacedResult rec = runPaced(frames, streams, loops, dir.path().toStdString(), bytesPerSecond / 4);
        state.counters["p99_ms"] = rec.p99;
        state.counters["p99_without_ms"] = base.p99;
        state.counters["shown_pct"] = rec.shownPct;
        state.counters["shown_without_pct"] = base.shownPct;
        state.counters["ended"] = rec.recordingsEnded;
        std::printf("record %dx%s to a disk at 1/4 of %.0f KB/s: shown %.1f %% (without recording %.1f %%), p99 "
                    "latency %.0f ms (without %.0f ms, bound %d ms), recordings ended with message 32: %d of %d "
                    "(goal all; last after %.1f s, %d other messages), %.0f s of stream; load %.1f\n",
                    streams, sizeName(state), bytesPerSecond / 1024, rec.shownPct, base.shownPct, rec.p99, base.p99,
                    kCushionMs + 40, rec.recordingsEnded, streams, rec.lastEndSeconds, rec.otherMessages,
                    loops * frames.size() / 25.0, load);
        std::fflush(stdout);
    }
}

}  // namespace

BENCHMARK(BM_LivePipelineVsBareDecode)
    ->ArgsProduct({{1, 4, 16, 36}, {0, 1}})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveLatency)->ArgsProduct({{1, 16}, {0, 1}})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordingToSlowDisk)->Args({16, 1})->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runPlayBenchmarks(argc, argv);
}
