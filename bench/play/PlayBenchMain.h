// The play benchmarks' common start: an offscreen GUI application (the render view and
// picture conversion need one) and the play library around Google Benchmark's run; and the
// small measures they share.
#pragma once

#include "BvPlay/BvPlay.h"
#include "ClipReader.h"
#include "../common/BenchRounds.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace playbench {

// CPU time of the whole process, every thread.
inline double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

using bvbench::loadAverage;

// A positive count from the environment, or the fallback.
inline int envCount(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Pictures per second of the frames through bare libavcodec, one decoder and thread per stream.
inline double bareDecodeFps(const std::vector<bvclip::ClipFrame>& frames, int streams)
{
    std::vector<std::vector<uint8_t>> padded;
    for (const auto& f : frames) {
        padded.emplace_back(f.record);
        padded.back().resize(padded.back().size() + 64, 0);
    }
    std::atomic<long> pictures {0};
    const auto t0 = std::chrono::steady_clock::now();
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
    return static_cast<double>(pictures.load()) /
           std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace playbench

inline int runPlayBenchmarks(int argc, char** argv)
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
