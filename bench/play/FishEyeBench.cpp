// The fish-eye correction against the plain draw of the same 1080p picture into a 1280 × 720
// view, same run: for each of the combinations below a picture is drawn with the correction
// (views filled into the view-sized canvas) and plainly (scaled into the view and converted to
// RGB, as the view does with every picture). Goal: median ratio <= 4, 95th percentile of the
// corrected draw <= 40 ms, also while a drag (sideways: pan; up and down: tilt) or the wheel
// (zoom) changes the views every frame.
//   BV_BENCH_FRAMES: pictures per combination (default 40).
//   BV_FISH_TYPES: the combinations to run, comma-separated (default all of the list below).
//   BV_FISH_RUNNERS: threads a fish-eye draw is shared among (default: as many as the process
//   may use cores, at most four; 1: the drawing thread alone).
// The picture is a synthetic circle coloured by direction, made here, not a decoded clip.
#include "BvPlay/FishEye/FishBandPool.h"
#include "BvPlay/FishEye/FishCorrect.h"
#include "BvPlay/FishEye/FishEyeCtrl.h"

#include "../common/BenchRounds.h"

#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

using bvbench::loadAverage;

int frameCount()
{
    const char* v = std::getenv("BV_BENCH_FRAMES");
    return v && std::atoi(v) > 0 ? std::atoi(v) : 40;
}

std::vector<int> combinations()
{
    const std::vector<int> all {0, 1, 2, 3, 6, 9, 10, 12, 28, 30};
    const char* v = std::getenv("BV_FISH_TYPES");
    if (!v || !*v)
        return all;
    std::vector<int> out;
    for (const char* p = v; *p;) {
        char* end = nullptr;
        const long t = std::strtol(p, &end, 10);
        if (end == p)
            break;
        if (std::find(all.begin(), all.end(), int(t)) != all.end())
            out.push_back(int(t));
        p = *end == ',' ? end + 1 : end;
    }
    return out.empty() ? all : out;
}

void BM_FishEyeAgainstPlain(benchmark::State& state)
{
    const int W = 1920, H = 1080, VW = 1280, VH = 720;
    std::vector<uint8_t> y(size_t(W * H)), u(size_t(W * H / 4)), v(size_t(W * H / 4));
    for (int r = 0; r < H; ++r)
        for (int c = 0; c < W; ++c)
            y[size_t(r * W + c)] = uint8_t(16 + (std::atan2(r - H / 2.0, c - W / 2.0) + M_PI) / (2 * M_PI) * 219);
    for (int r = 0; r < H / 2; ++r)
        for (int c = 0; c < W / 2; ++c) {
            u[size_t(r * W / 2 + c)] = uint8_t(64 + (c * 128) / (W / 2));
            v[size_t(r * W / 2 + c)] = uint8_t(64 + (r * 128) / (H / 2));
        }
    __BV_DEC_FRAME_S__ pic = bv_packed_i420(y.data(), u.data(), v.data(), W, H);
    std::vector<uint8_t> canvas(size_t(VW * VH * 3 / 2)), scaled(size_t(VW * VH * 3 / 2)), rgb(size_t(VW * VH * 4));
    const int frames = frameCount();
    if (const char* r = std::getenv("BV_FISH_RUNNERS"))
        fisheye::FishBandPool::limitRunners(std::atoi(r));
    bool ok = true;
    for (auto _ : state) {
        std::printf("load average %.2f; a fish-eye draw on %d thread(s)\n", loadAverage(),
                    fisheye::FishBandPool::runners());
        std::printf("                        still                 pan drag                tilt drag               "
                    "wheel\n");
        std::printf("combination  plain ms  ms (median, p95)  ratio  ms (median, p95)  ratio  ms (median, p95)  ratio  "
                    "ms (median, p95)  ratio\n");
        for (int type : combinations()) {
            fisheye::CFishCorrect fc;
            fc.fishCorrectInit(nullptr, type);
            fc.fishSetMode(type);
            fc.control()->setTimerDriven(false);
            bvIMAGE_S image {&pic, canvas.data(), canvas.data() + VW * VH, canvas.data() + VW * VH + VW * VH / 4, VW, VH};
            const bvFISH_RENDER_RANGE_S range {0, 0, float(VW), float(VH)};
            std::vector<double> plain, fish;
            for (int i = 0; i < frames; ++i) {
                auto a = Clock::now();
                libyuv::I420Scale(pic.yPlane, W, pic.uPlane, W / 2, pic.vPlane, W / 2, W, H, scaled.data(), VW,
                                  scaled.data() + VW * VH, VW / 2, scaled.data() + VW * VH + VW * VH / 4, VW / 2, VW,
                                  VH, libyuv::kFilterBilinear);
                libyuv::I420ToARGB(scaled.data(), VW, scaled.data() + VW * VH, VW / 2,
                                   scaled.data() + VW * VH + VW * VH / 4, VW / 2, rgb.data(), VW * 4, VW, VH);
                auto b = Clock::now();
                fc.fishCorrect(&image, nullptr, &range);
                libyuv::I420ToARGB(canvas.data(), VW, canvas.data() + VW * VH, VW / 2,
                                   canvas.data() + VW * VH + VW * VH / 4, VW / 2, rgb.data(), VW * 4, VW, VH);
                auto c = Clock::now();
                plain.push_back(ms(a, b));
                fish.push_back(ms(b, c));
            }
            // What changes the views every frame: a drag sideways (pan), a drag up and down
            // (tilt), the wheel (zoom in and out by turns).
            auto changing = [&](int what) {
                fisheye::bvFISHEYE_CTRL_INFO_S press {};
                press.width = VW;
                press.height = VH;
                press.x = VW / 4.f;
                press.y = VH * 0.75f;
                press.press = 1;
                fc.control()->mousePressEvent(press);
                std::vector<double> t;
                for (int i = 0; i < frames; ++i) {
                    fisheye::bvFISHEYE_CTRL_INFO_S move = press;
                    if (what == 0) {
                        move.x = press.x + float(i % 20);
                        fc.control()->mouseMoveEvent(move);
                    } else if (what == 1) {
                        move.y = press.y - float(i % 20);
                        fc.control()->mouseMoveEvent(move);
                    } else {
                        move.delta = i % 2 ? 0.8f : 1.25f;
                        fc.control()->wheelEvent(move);
                    }
                    auto a = Clock::now();
                    fc.fishCorrect(&image, nullptr, &range);
                    libyuv::I420ToARGB(canvas.data(), VW, canvas.data() + VW * VH, VW / 2,
                                       canvas.data() + VW * VH + VW * VH / 4, VW / 2, rgb.data(), VW * 4, VW, VH);
                    t.push_back(ms(a, Clock::now()));
                }
                press.press = 0;
                fc.control()->mouseReleaseEvent(press);
                fc.control()->mouseSpeedClear();
                return t;
            };
            const double p = percentile(plain, 0.5), f = percentile(fish, 0.5), f95 = percentile(fish, 0.95);
            std::printf("%11d  %8.2f  %8.2f, %6.2f  %5.2f", type, p, f, f95, f / p);
            ok = ok && f / p <= 4.0 && f95 <= 40.0;
            for (int what = 0; what < 3; ++what) {
                const std::vector<double> d = changing(what);
                const double dm = percentile(d, 0.5), d95 = percentile(d, 0.95);
                std::printf("   %7.2f, %6.2f  %5.2f", dm, d95, dm / p);
                ok = ok && dm / p <= 4.0 && d95 <= 40.0;
                state.counters[std::string(what == 0 ? "pan_" : what == 1 ? "tilt_" : "zoom_") +
                               std::to_string(type)] = dm / p;
            }
            std::printf("\n");
            std::fflush(stdout);
            state.counters["ratio_" + std::to_string(type)] = f / p;
        }
        std::printf("goal (median <= 4 x plain, p95 <= 40 ms): %s; load average %.2f\n", ok ? "met" : "NOT met",
                    loadAverage());
    }
}

}  // namespace

BENCHMARK(BM_FishEyeAgainstPlain)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
