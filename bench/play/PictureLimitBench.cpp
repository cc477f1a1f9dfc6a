// Picture callbacks of a decode-only instance (the AI pages' use): one 1080p 25 fps H.264
// stream fed at its own pace, CPU time of the whole process with the callback limited
// (201 ms, 320 x 240), without the limit (a full-size BMP of every picture), and of bare
// libavcodec decoding of the same frames, fed at the same pace (a live stream's frames arrive
// 40 ms apart, and a decoder idle between frames starts each with colder caches than one
// decoding back to back; the unpaced figure is printed too). Goal: limited <= 1.1 x bare decode.
// One short run is at the mercy of whatever else the machine does: the cases are measured in
// turn several times and the medians of each round's ratios compared.
//   BV_BENCH_FRAMES: frames of the clip (default 100).
//   BV_BENCH_RUNS: rounds of the measurements (default 5).
//   BV_BENCH_ONLY: "limited", "unlimited" or "bare": only that case (for a profile of it).
//   BV_BENCH_VERBOSE: print each round's figures.
#include "BvPlay/BvPlay.h"
#include "ClipReader.h"
#include "PlayBenchMain.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>
#include <vector>

namespace {

constexpr double kGoal = 1.1;

using playbench::envCount;
using playbench::median;
using playbench::processCpuSeconds;

const std::vector<bvclip::ClipFrame>& clip()
{
    static QTemporaryDir dir;
    static std::vector<bvclip::ClipFrame> frames;
    if (frames.empty()) {
        const int n = envCount("BV_BENCH_FRAMES", 100);
        const std::string path = dir.path().toStdString() + "/fhd.h264";
        std::string err;
        if (bvclip::makeClip(path, "h264", 1920, 1080, 25, n, &err, "testsrc"))
            frames = bvclip::readClip(path, &err);
    }
    return frames;
}

// Context switches (voluntary and not) of every thread of the process so far: wake-ups, a count
// the machine's load hardly changes.
long processSwitches()
{
    rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_nvcsw + ru.ru_nivcsw;
}

// Switches of the last run of runInstance or runBare.
long g_lastSwitches = 0;

// CPU seconds of the stream through a decode-only instance with a picture callback.
double runInstance(const std::vector<bvclip::ClipFrame>& frames, bool limited, long* pictures)
{
    std::atomic<long> got {0};
    PictureCallbackParam p {};
    p.callback = [](const BvPlayPictureRecord*, void* u) { ++*static_cast<std::atomic<long>*>(u); };
    p.user = &got;
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(6);
    BvPlayRegisterPictureCallback(h, &p);
    if (limited)
        BvPlaySetPictureCallbackLimit(h, 201, 320, 240);
    BvPlayStartPlay(h);
    const double cpu0 = processCpuSeconds();
    const long switches0 = processSwitches();
    auto due = std::chrono::steady_clock::now();
    for (const auto& f : frames) {
        std::this_thread::sleep_until(due);
        due += std::chrono::milliseconds(40);
        BvPlayInputNetFrame(h, f.head(), f.size());
    }
    while (BvPlayGetNetPlayBufNum(h) > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double cpu = processCpuSeconds() - cpu0;
    g_lastSwitches = processSwitches() - switches0;
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    *pictures = got.load();
    return cpu;
}

// Bare decoding of the same frames; `paced`: each frame decoded when it would arrive (every 40 ms,
// as the instance gets them), so both start each frame with the same cold caches.
double runBare(const std::vector<bvclip::ClipFrame>& frames, bool paced)
{
    std::vector<std::vector<uint8_t>> padded;
    for (const auto& f : frames) {
        padded.emplace_back(f.record);
        padded.back().resize(padded.back().size() + 64, 0);
    }
    const double cpu0 = processCpuSeconds();
    const long switches0 = processSwitches();
    CFFmpegDecoder dec(false);
    auto due = std::chrono::steady_clock::now();
    for (auto& pf : padded) {
        if (paced) {
            std::this_thread::sleep_until(due);
            due += std::chrono::milliseconds(40);
        }
        __BV_DEC_FRAME_S__ out {};
        dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__*>(pf.data()), &out);
    }
    const double cpu = processCpuSeconds() - cpu0;
    g_lastSwitches = processSwitches() - switches0;
    return cpu;
}

void BM_PictureCallbackLimit(benchmark::State& state)
{
    const auto& frames = clip();
    if (frames.empty()) {
        state.SkipWithError("no clip");
        return;
    }
    const int runs = envCount("BV_BENCH_RUNS", 5);
    const char* only = std::getenv("BV_BENCH_ONLY");
    if (only && *only) {
        for (auto _ : state) {
            long pictures = 0;
            std::vector<double> cpu, switches;
            for (int r = 0; r < runs; ++r) {
                if (std::strcmp(only, "bare") == 0)
                    cpu.push_back(runBare(frames, true));
                else
                    cpu.push_back(runInstance(frames, std::strcmp(only, "limited") == 0, &pictures));
                switches.push_back(double(g_lastSwitches));
            }
            std::printf("%s only, %zu frames, median of %d runs: CPU %.3f s, %.2f context switches per frame; %ld "
                        "pictures handed out\n",
                        only, frames.size(), runs, median(cpu), median(switches) / double(frames.size()), pictures);
        }
        return;
    }
    for (auto _ : state) {
        std::vector<double> limited, full, bare, barePaced, limitedSwitches, barePacedSwitches;
        // Ratios of each round's own measurements: the machine changes between rounds more
        // than within one, so pairs compare like with like.
        std::vector<double> limitedPacedRatio, limitedRatio, fullPacedRatio, fullRatio;
        long limitedPictures = 0, fullPictures = 0;
        const bool verbose = std::getenv("BV_BENCH_VERBOSE") != nullptr;
        for (int r = 0; r < runs; ++r) {
            limited.push_back(runInstance(frames, true, &limitedPictures));
            limitedSwitches.push_back(double(g_lastSwitches));
            full.push_back(runInstance(frames, false, &fullPictures));
            bare.push_back(runBare(frames, false));
            barePaced.push_back(runBare(frames, true));
            barePacedSwitches.push_back(double(g_lastSwitches));
            limitedPacedRatio.push_back(limited.back() / barePaced.back());
            limitedRatio.push_back(limited.back() / bare.back());
            fullPacedRatio.push_back(full.back() / barePaced.back());
            fullRatio.push_back(full.back() / bare.back());
            if (verbose)
                std::printf("round %d: CPU limited %.3f, unlimited %.3f, bare %.3f, paced bare %.3f s\n", r + 1,
                            limited.back(), full.back(), bare.back(), barePaced.back());
        }
        const double l = median(limited), f = median(full), b = median(bare), bp = median(barePaced);
        const double n = double(frames.size());
        std::printf("picture callback, 1080p 25 fps, %zu frames, %d rounds: limited/paced bare %.2f (goal <= %.2f), "
                    "unlimited/paced bare %.2f; against unpaced bare %.2f and %.2f (medians of the rounds' ratios)\n",
                    frames.size(), runs,
                    median(limitedPacedRatio), kGoal, median(fullPacedRatio), median(limitedRatio), median(fullRatio));
        std::printf("CPU medians: limited %.3f, unlimited %.3f, bare %.3f, paced bare %.3f s; %ld and %ld pictures "
                    "handed out; context switches per frame %.2f limited, %.2f paced bare\n",
                    l, f, b, bp, limitedPictures, fullPictures, median(limitedSwitches) / n,
                    median(barePacedSwitches) / n);
        state.counters["limited_cpu_s"] = l;
        state.counters["unlimited_cpu_s"] = f;
        state.counters["bare_cpu_s"] = b;
        state.counters["paced_bare_cpu_s"] = bp;
    }
}

}  // namespace

BENCHMARK(BM_PictureCallbackLimit)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runPlayBenchmarks(argc, argv);
}
