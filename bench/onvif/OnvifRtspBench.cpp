// 64 live streams of one simulated camera (1080p H.264 at 4 Mbit/s, one media pipeline shared by
// the server) read for a while through the RTSP client and the frame assembler into a counting
// frame callback, against 64 plain libavformat readers (a thread each, av_read_frame, packets
// dropped) in the same run: the client's CPU per megabyte of each, and the frames per stream.
//   BV_RTSP_BENCH_SECONDS  seconds per phase (30)
//   BV_RTSP_BENCH_STREAMS  streams (64)
#include "../common/OnvifSimSpawn.h"
#include "BuildPaths.h"
#include "BvStream.h"
#include "OnvifFrames.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Measures the CPU this process spends per megabyte of live video, once through the library's
// client and assembler and once through plain libavformat threads. Both benchmarks take their
// stream address from one simulator, started on first use and kept until the process exits. Each
// opens its streams, waits two seconds, notes the byte totals and the CPU time, sleeps for the
// measured phase and reports the differences. Counters with the same names make the two results
// comparable.
int envInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : def;
}

double cpuSeconds()
{
    rusage u{};
    // Covers all threads of this process, so the library's own threads are counted; the simulator
    // is a child process and is not.
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Simulator
{
    pid_t pid = -1;
    int port = 0;
    Simulator()
    {
        const bvbench::OnvifSimStart started = bvbench::spawnOnvifSim(
            {"--rtsp", "--profiles", "1", "--main-size", "1920x1080", "--bitrate", "4M", "--clip-seconds", "4",
             "--shared-media"});
        pid = started.pid;
        ::close(started.out);
        const size_t p = started.seen.find("EVENT rtsp port=");
        if (p == std::string::npos)
            throw std::runtime_error("no RTSP port");
        // The marker searched for above is 16 characters long, so the number starts right behind
        // it.
        port = std::atoi(started.seen.c_str() + p + 16);
    }
    ~Simulator()
    {
        // The check matters: kill with a pid of -1 would signal every process this user may
        // signal.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // The plain reader gets user and password inside the address, while the library is given them
    // as separate parameters and uses the bare form.
    std::string url(bool credentials) const
    {
        return std::string("rtsp://") + (credentials ? "admin:admin123@" : "") + "127.0.0.1:" + std::to_string(port) +
               "/Streaming/ch01/0";
    }
};

Simulator& sim()
{
    static Simulator s;
    return s;
}

// One stream of the library's road: units into the assembler, frames counted.
struct Counted
{
    // Written by the stream's callback and read by the benchmark thread. Relaxed order is enough,
    // as no other data depends on these totals.
    std::atomic<uint64_t> frames{0}, bytes{0};
    // The callback captures this, so the object must stay where it was built; the benchmark
    // therefore holds each one through a unique_ptr.
    bvonvif::OnvifFrameAssembler assembler{[this](std::vector<uint8_t>&& f) {
                                               frames.fetch_add(1, std::memory_order_relaxed);
                                               bytes.fetch_add(f.size(), std::memory_order_relaxed);
                                           },
                                           [](int) {}};
    // Static, so that it fits a plain function pointer; the user pointer leads back to the
    // stream's own object.
    static void media(const MediaData* m, const uint8_t* d, uint32_t n, uint32_t last, uint64_t t, void* user)
    {
        static_cast<Counted*>(user)->assembler.unit(*m, d, n, last != 0, t);
    }
};

void BM_LibraryRoad(benchmark::State& state)
{
    const int streams = envInt("BV_RTSP_BENCH_STREAMS", 64);
    const int seconds = envInt("BV_RTSP_BENCH_SECONDS", 30);
    const std::string url = sim().url(false);
    bv_live555_Init();
    for (auto _ : state) {
        std::vector<std::unique_ptr<Counted>> c;
        std::vector<void*> handles;
        for (int i = 0; i < streams; ++i) {
            c.emplace_back(new Counted);
            bv_live555_param p{};
            p.mediaCallback = &Counted::media;
            // A raw pointer into the heap object, which stays valid when the vector grows and
            // moves its unique_ptrs.
            p.user = c.back().get();
            p.userName = "admin";
            p.password = "admin123";
            p.url = url.c_str();
            handles.push_back(bv_start_live555_stream(&p));
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));  // all open
        // The totals reached while the streams opened; subtracting them leaves the bytes and
        // frames of the measured phase.
        uint64_t b0 = 0, f0 = 0;
        for (auto& x : c) {
            b0 += x->bytes;
            f0 += x->frames;
        }
        const double cpu0 = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double cpu = cpuSeconds() - cpu0;
        uint64_t b = 0, f = 0, fmin = UINT64_MAX;
        for (auto& x : c) {
            b += x->bytes;
            f += x->frames;
            // Counted from the stream's start, so unlike the per-second rate it includes the
            // opening seconds; 0 means that some stream delivered no frame. The template argument
            // is spelled out because fmin and the atomic differ in type.
            fmin = std::min<uint64_t>(fmin, x->frames);
        }
        // Stopped before the vector of counters is destroyed at the end of the iteration, since
        // the callbacks write into those objects.
        for (void* h : handles)
            bv_stop_live555_stream(h);
        // 64 streams at a nominal 4 Mbit/s give 32 MB a second, about 960 MB in 30 s; 1.5 s of CPU
        // would then be about 1.56 ms per MB.
        const double mb = double(b - b0) / 1e6;
        state.counters["cpu_ms_per_MB"] = mb > 0 ? cpu * 1000 / mb : 0;
        state.counters["MB"] = mb;
        state.counters["frames_per_stream_s"] = double(f - f0) / streams / seconds;
        state.counters["min_frames_stream"] = double(fmin);
    }
}
BENCHMARK(BM_LibraryRoad)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_PlainReader(benchmark::State& state)
{
    const int streams = envInt("BV_RTSP_BENCH_STREAMS", 64);
    const int seconds = envInt("BV_RTSP_BENCH_SECONDS", 30);
    const std::string url = sim().url(true);
    avformat_network_init();
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        // Each counter has its own heap allocation: an atomic cannot be moved when the vector
        // grows, and the threads keep raw pointers to them.
        std::vector<std::unique_ptr<std::atomic<uint64_t>>> bytes;
        std::vector<std::thread> readers;
        for (int i = 0; i < streams; ++i) {
            bytes.emplace_back(new std::atomic<uint64_t>(0));
            std::atomic<uint64_t>* count = bytes.back().get();
            readers.emplace_back([&stop, count, url] {
                // Allocated here rather than by avformat_open_input, so that the interrupt
                // callback is already set while the stream is being opened.
                AVFormatContext* ic = avformat_alloc_context();
                // libavformat asks this during blocking I/O and gives up on a non-zero answer.
                // Without it, a reader waiting on a silent stream would not notice stop and the
                // join would hang.
                ic->interrupt_callback.callback = [](void* s) { return static_cast<std::atomic<bool>*>(s)->load() ? 1 : 0; };
                ic->interrupt_callback.opaque = &stop;
                AVDictionary* o = nullptr;
                av_dict_set(&o, "rtsp_transport", "tcp", 0);
                // On failure avformat_open_input frees the context itself, so only the options are
                // left to free. The thread ends and its counter stays at 0.
                if (avformat_open_input(&ic, url.c_str(), nullptr, &o) < 0) {
                    av_dict_free(&o);
                    return;
                }
                av_dict_free(&o);
                AVPacket* pkt = av_packet_alloc();
                while (!stop.load() && av_read_frame(ic, pkt) >= 0) {
                    count->fetch_add(uint64_t(pkt->size), std::memory_order_relaxed);
                    // Drops the packet's data before the next read reuses the same AVPacket;
                    // otherwise its buffers would leak.
                    av_packet_unref(pkt);
                }
                av_packet_free(&pkt);
                avformat_close_input(&ic);
            });
        }
        std::this_thread::sleep_for(std::chrono::seconds(2));
        uint64_t b0 = 0;
        for (auto& x : bytes)
            b0 += *x;
        const double cpu0 = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        // Read before stop is set, so closing the streams and joining the threads is not charged
        // to the reader.
        const double cpu = cpuSeconds() - cpu0;
        uint64_t b = 0;
        for (auto& x : bytes)
            b += *x;
        stop.store(true);
        for (auto& t : readers)
            t.join();
        const double mb = double(b - b0) / 1e6;
        state.counters["cpu_ms_per_MB"] = mb > 0 ? cpu * 1000 / mb : 0;
        state.counters["MB"] = mb;
    }
}
BENCHMARK(BM_PlainReader)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
