// Logs in to one simulated device with 64 channels and pulls all 64 live streams
// at once, each streaming a real clip at a camera's bit rate (D1 at 1 and 2 Mbit/s,
// 1080p at 4 Mbit/s; the clips are made once by ffmpeg into the build tree). Reports
// the client's CPU time per frame and per received megabyte against a baseline in the
// same run: a plain reader of as many sockets as channels (one epoll set) that receives the
// same frames (same sizes, channels and arrival times, as mode-4 envelopes when the mode is 4)
// and opens each with the same decryption call. Also reports whether the simulator kept the clips' rate.
// BV_BENCH_SECONDS (default 20) sets the length, BV_BENCH_MODE (default 4) the
// protection mode the device asks for, BV_BENCH_CHANNELS (default 64) the channels.
// With BV_BENCH_UDP=1 the run instead pulls 16 channels of the 1080p clip (mode 0 unless
// BV_BENCH_MODE says otherwise) first over TCP, then in datagrams, and reports the client's
// CPU per received megabyte of the datagram streams against the TCP ones (goal <= 1.2x) and
// the share of frames that arrived whole (goal >= 99.9 % when the simulator drops nothing;
// what should have come is told by each stream's frame numbers, which run without gaps).
#include "BvNet/BvNet.h"
#include "BvNet/MsgProtect.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include "NetBench.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace benchnet;

std::atomic<uint64_t> g_frames{0};
std::atomic<uint64_t> g_bytes{0};

std::vector<Arrival> g_arrivals;
std::atomic<size_t> g_arrivalCount{0};
std::atomic<bool> g_recording{false};

// Voluntary context switches of every thread of the process so far.
long VoluntarySwitches()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_nvcsw;
}

// Subscribers have a status callback of their own, so statuses never reach the
// connection's callback with a subscriber's user pointer.
void OnStatus(int, void*) {}

// Per channel: the first and last video frame number handed on and the video frames handed
// on (the datagram run's completeness).
constexpr int kMaxTracked = 256;
std::atomic<uint32_t> g_firstNo[kMaxTracked];
std::atomic<uint32_t> g_lastNo[kMaxTracked];
std::atomic<uint64_t> g_handed[kMaxTracked];
std::atomic<bool> g_tracking{false};

void OnData(unsigned char* data, uint32_t len, void* user)
{
    if (g_tracking.load(std::memory_order_relaxed) && len >= 12 && (data[4] == 'I' || data[4] == 'P')) {
        const size_t ch = size_t(reinterpret_cast<uintptr_t>(user));
        uint32_t no;
        std::memcpy(&no, data + 8, 4);
        if (ch < size_t(kMaxTracked)) {
            if (g_handed[ch].fetch_add(1, std::memory_order_relaxed) == 0)
                g_firstNo[ch].store(no, std::memory_order_relaxed);
            g_lastNo[ch].store(no, std::memory_order_relaxed);
        }
    }
    g_frames.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(len, std::memory_order_relaxed);
    if (!g_recording.load(std::memory_order_relaxed))
        return;
    const size_t i = g_arrivalCount.fetch_add(1, std::memory_order_relaxed);
    if (i < g_arrivals.size())
        g_arrivals[i] = Arrival{Clock::now().time_since_epoch().count(), len,
                                uint32_t(reinterpret_cast<uintptr_t>(user))};
}

// Takes every whole message out of c's buffer (opening mode-4 envelopes in place); the number taken.
// One preview a channel over `protocol` (0 TCP), given two seconds to settle.
std::vector<BvNetHandle> StartSettledPreviews(bvtest::DevSim& sim, BvNetHandle conn, int channels, uint32_t protocol)
{
    std::vector<BvNetHandle> previews;
    for (int ch = 0; ch < channels; ++ch) {
        BvNetPreviewParam pp{};
        pp.channel = uint32_t(ch);
        pp.autoReconnect = 1;
        pp.protocol = protocol;
        pp.dataCallback = &OnData;
        pp.statusCallback = &OnStatus;
        pp.userData = reinterpret_cast<void*>(uintptr_t(ch));
        previews.push_back(BvNetStartPreviewV1(conn, &pp));
    }
    const auto settle = Clock::now();
    while (Clock::now() - settle < std::chrono::seconds(2))
        sim.waitFor("exit", 1, 200);
    return previews;
}

size_t TakeWholeMessages(BaselineConn& c, bool encrypted, const uint8_t* key, bool* failed)
{
    size_t at = 0, taken = 0;
    while (c.have - at >= sizeof(bvnet::MsgHeadWrap)) {
        bvnet::MsgHeadWrap h;
        std::memcpy(&h, c.buf.data() + at, sizeof h);
        if (c.have - at - sizeof h < h.bodyLen)
            break;
        uint8_t* body = c.buf.data() + at + sizeof h;
        if (encrypted) {
            const uint8_t* in = nullptr;
            uint32_t inLen = 0;
            if (!bvnet::OpenMode4(key, c.buf.data() + at, sizeof h, body, h.bodyLen, in, inLen, nullptr)) {
                *failed = true;
                return taken;
            }
        }
        at += sizeof h + h.bodyLen;
        ++taken;
    }
    if (at > 0) {
        std::memmove(c.buf.data(), c.buf.data() + at, c.have - at);
        c.have -= at;
    }
    return taken;
}

// The baseline (NetBench.h): the recorded frames as the device wraps them; in mode 4
// each travels in a sealed envelope and the reader opens each with the client's call.
double BaselineCpu(const std::vector<Arrival>& frames, bool encrypted, int channels)
{
    uint8_t key[32];
    for (int i = 0; i < 32; ++i)
        key[i] = uint8_t(i * 7 + 1);
    std::vector<uint8_t> inner;
    auto wrap = [&](const Arrival& f, uint32_t n, std::vector<uint8_t>& wire) {
        // Inner head (16 bytes) and the frame record, as the device wraps a frame.
        std::vector<uint8_t>& msg = encrypted ? inner : wire;
        msg.assign(16 + f.len, uint8_t(n - 1));
        bvnet::MsgHeadWrap ih = bvnet::MakeHead(0, 0, f.len, n);
        std::memcpy(msg.data(), &ih, sizeof ih);
        if (encrypted) {
            wire.clear();
            bvnet::SealMode4(key, n, inner.data(), inner.size(), true, 4, wire);
        }
    };
    auto take = [&](BaselineConn& c, bool* failed) { return TakeWholeMessages(c, encrypted, key, failed); };
    return ReplayOverLoopback(frames, channels, wrap, take);
}

struct Profile
{
    const char* name;
    const char* size;
    int kbits;
};

void BM_LiveChannels(benchmark::State& state, Profile prof)
{
    if (EnvInt("BV_BENCH_UDP", 0) != 0) {
        state.SkipWithError("BV_BENCH_UDP=1 runs the datagram comparison only");
        return;
    }
    const int seconds = EnvInt("BV_BENCH_SECONDS", 20);
    const int mode = EnvInt("BV_BENCH_MODE", 4);
    const int channels = EnvInt("BV_BENCH_CHANNELS", 64);
    const QString clipDir = QStringLiteral(BV_BENCH_MEDIA_DIR);
    for (auto _ : state) {
        bvtest::DevSim sim;
        // A clip of the profile's size and rate, made once into the build tree.
        // An empty "--clip" keeps the helper from adding its small fixture: the simulator makes the clip.
        if (!sim.start({"--mode", QString::number(mode), "--channels", QString::number(channels), "--clip", "",
                        "--clip-size",
                        prof.size, "--bitrate", QString::number(prof.kbits), "--gop", "50", "--clip-dir",
                        clipDir})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        const double clipBytesPerS = ClipBytesPerSecond(sim);
        const std::string loadBefore = LoadAverage();
        bvtest::StatusRecorder st;
        auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        BvNetHandle conn = BvNetConnectionStartV1(&p);
        if (!st.waitFor(BvNetMsgLoginSuccess)) {
            state.SkipWithError("no login");
            BvNetConnectionStop(&conn);
            return;
        }
        // Measured once every stream runs; frames before that are not counted.
        std::vector<BvNetHandle> previews = StartSettledPreviews(sim, conn, channels, 0);
        g_arrivals.assign(size_t(channels) * 60 * size_t(seconds) + 4096, Arrival{});
        g_arrivalCount = 0;
        const uint64_t frames0 = g_frames.load(), bytes0 = g_bytes.load();
        g_recording = true;
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const long switches0 = VoluntarySwitches();
        const auto t0 = Clock::now();
        // The simulator prints nothing per frame, so its output waits in the pipe meanwhile
        // and the measured process does nothing but receive.
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        g_recording = false;
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
        const long switches = VoluntarySwitches() - switches0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        const uint64_t frames = g_frames.load() - frames0, bytes = g_bytes.load() - bytes0;
        for (auto& h : previews)
            BvNetStopPreview(conn, &h);
        BvNetConnectionStop(&conn);
        sim.waitFor("stream-closed", channels, 10000);
        sim.stop();
        const std::string loadAfter = LoadAverage();

        std::vector<Arrival> arrivals(g_arrivals.begin(),
                                      g_arrivals.begin() + std::min(g_arrivalCount.load(), g_arrivals.size()));
        std::sort(arrivals.begin(), arrivals.end(), [](const Arrival& x, const Arrival& y) { return x.ns < y.ns; });
        const double base = BaselineCpu(arrivals, mode == 4, channels);

        const double mb = double(bytes) / (1024.0 * 1024.0);
        const double n = double(std::max<uint64_t>(frames, 1));
        const double clientMsPerMb = mb > 0 ? 1000.0 * cpu / mb : 0;
        const double baseMsPerMb = mb > 0 ? 1000.0 * base / mb : 0;
        const double ratio = baseMsPerMb > 0 ? clientMsPerMb / baseMsPerMb : 0;
        // What the client spends per frame beyond reading and opening the same bytes.
        const double fixedUs = 1e6 * (cpu - base) / n;
        // The simulator's part: frame payloads per second against the clips' own rate.
        const double requested = clipBytesPerS * channels;
        const double achieved = (double(bytes) - 40.0 * double(frames)) / wall;
        const double kept = requested > 0 ? 100.0 * achieved / requested : 0;
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        state.counters["frames_received"] = double(frames);
        state.counters["fps_received"] = double(frames) / wall;
        state.counters["MB_per_s"] = mb / wall;
        state.counters["client_cpu_us_per_frame"] = 1e6 * cpu / n;
        state.counters["baseline_cpu_us_per_frame"] = 1e6 * base / n;
        state.counters["client_cpu_ms_per_MB"] = clientMsPerMb;
        state.counters["baseline_cpu_ms_per_MB"] = baseMsPerMb;
        state.counters["fixed_us_per_frame"] = fixedUs;
        state.counters["sim_rate_percent"] = kept;
        state.counters["peak_rss_MB"] = double(ru.ru_maxrss) / 1024.0;
        // Wake-ups (a thread giving up the processor to wait) per frame: a count the machine's
        // load hardly changes, unlike the CPU figures.
        state.counters["wakeups_per_frame"] = double(switches) / n;
        std::printf("mode %d, %d s, load %s before, %s after: received %llu frames (%.1f fps), %.2f MB/s; "
                    "client %.1f us/frame, %.2f ms/MB, %.3f wake-ups/frame; baseline %.1f us/frame, %.2f ms/MB; "
                    "peak RSS %.1f MB\n",
                    mode, seconds, loadBefore.c_str(), loadAfter.c_str(), (unsigned long long)frames,
                    double(frames) / wall, mb / wall, 1e6 * cpu / n, clientMsPerMb, double(switches) / n, 1e6 * base / n,
                    baseMsPerMb,
                    double(ru.ru_maxrss) / 1024.0);
        std::printf("net %dx%s: client %.2fx baseline CPU/MB (goal <= 2x), fixed %.1f us/frame (goal < 20 us), "
                    "simulator kept %.0f %% of rate%s\n",
                    channels, prof.name, ratio, fixedUs, kept,
                    kept < 95.0 ? " (the simulator is the limit: it could not send the requested rate)" : "");
        std::fflush(stdout);
    }
}
BENCHMARK_CAPTURE(BM_LiveChannels, D1_1M, Profile{"D1 1 Mbit/s", "704x576", 1024})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LiveChannels, D1_2M, Profile{"D1 2 Mbit/s", "704x576", 2048})
    ->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_LiveChannels, HD1080_4M, Profile{"1080p 4 Mbit/s", "1920x1080", 4096})
    ->Iterations(1)->Unit(benchmark::kSecond);

// One carrier's run of `channels` streams on a logged-in connection.
// The process's system CPU time so far (the kernel's part of receiving).
double SystemSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_stime.tv_sec) + double(ru.ru_stime.tv_usec) / 1e6;
}

struct CarrierRun
{
    double cpu = 0;
    double sys = 0;
    double wall = 0;
    uint64_t bytes = 0;
    uint64_t handed = 0;    // video frames handed on, settling included
    uint64_t expected = 0;  // by each stream's frame numbers, its first to its last handed on
};

CarrierRun RunCarrier(bvtest::DevSim& sim, BvNetHandle conn, int channels, uint32_t protocol, int seconds)
{
    for (int ch = 0; ch < kMaxTracked; ++ch) {
        g_handed[ch] = 0;
        g_firstNo[ch] = 0;
        g_lastNo[ch] = 0;
    }
    g_tracking = true;
    std::vector<BvNetHandle> previews = StartSettledPreviews(sim, conn, channels, protocol);
    CarrierRun r;
    const uint64_t bytes0 = g_bytes.load();
    const double cpu0 = CpuSeconds(RUSAGE_SELF), sys0 = SystemSeconds();
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    r.cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
    r.sys = SystemSeconds() - sys0;
    r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
    r.bytes = g_bytes.load() - bytes0;
    g_tracking = false;
    for (int ch = 0; ch < channels && ch < kMaxTracked; ++ch) {
        const uint64_t n = g_handed[ch].load();
        r.handed += n;
        if (n)
            r.expected += uint64_t(g_lastNo[ch].load() - g_firstNo[ch].load()) + 1;
    }
    for (auto& h : previews)
        BvNetStopPreview(conn, &h);
    sim.waitFor(protocol ? "udp-stream-closed" : "stream-closed", channels, 10000);
    return r;
}

void BM_LiveUdpAgainstTcp(benchmark::State& state, Profile prof)
{
    if (EnvInt("BV_BENCH_UDP", 0) == 0) {
        state.SkipWithError("set BV_BENCH_UDP=1");
        return;
    }
    const int seconds = EnvInt("BV_BENCH_SECONDS", 20);
    const int mode = EnvInt("BV_BENCH_MODE", 0);
    const int channels = std::min(EnvInt("BV_BENCH_CHANNELS", 16), kMaxTracked);
    const QString clipDir = QStringLiteral(BV_BENCH_MEDIA_DIR);
    for (auto _ : state) {
        bvtest::DevSim sim;
        if (!sim.start({"--mode", QString::number(mode), "--channels", QString::number(channels), "--clip", "",
                        "--clip-size", prof.size, "--bitrate", QString::number(prof.kbits), "--gop", "50",
                        "--clip-dir", clipDir})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        bvtest::StatusRecorder st;
        auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        BvNetHandle conn = BvNetConnectionStartV1(&p);
        if (!st.waitFor(BvNetMsgLoginSuccess)) {
            state.SkipWithError("no login");
            BvNetConnectionStop(&conn);
            return;
        }
        const std::string load = LoadAverage();
        const CarrierRun tcp = RunCarrier(sim, conn, channels, 0, seconds);
        const CarrierRun udp = RunCarrier(sim, conn, channels, 1, seconds);
        BvNetConnectionStop(&conn);
        const int tokens = sim.count("udp-token"), registers = sim.count("udp-register", "result=0"),
                  unregisters = sim.count("udp-unregister", "known=1");
        sim.stop();
        const auto msPerMb = [](const CarrierRun& r) {
            const double mb = double(r.bytes) / (1024.0 * 1024.0);
            return mb > 0 ? 1000.0 * r.cpu / mb : 0.0;
        };
        const double tcpMs = msPerMb(tcp), udpMs = msPerMb(udp);
        const double ratio = tcpMs > 0 ? udpMs / tcpMs : 0;
        const double whole = udp.expected ? 100.0 * double(udp.handed) / double(udp.expected) : 0;
        state.counters["tcp_cpu_ms_per_MB"] = tcpMs;
        state.counters["udp_cpu_ms_per_MB"] = udpMs;
        state.counters["udp_over_tcp"] = ratio;
        state.counters["udp_whole_frames_percent"] = whole;
        state.counters["udp_MB_per_s"] = double(udp.bytes) / (1024.0 * 1024.0) / udp.wall;
        const auto sysShare = [](const CarrierRun& r) { return r.cpu > 0 ? 100.0 * r.sys / r.cpu : 0.0; };
        std::printf("mode %d, %d x %s, %d s each, load %s: TCP %.2f ms/MB (%.0f %% system), datagrams %.2f ms/MB "
                    "(%.0f %% system, %.2f MB/s); the simulator saw %d tokens, %d registers, %d unregisters\n",
                    mode, channels, prof.name, seconds, load.c_str(), tcpMs, sysShare(tcp), udpMs, sysShare(udp),
                    double(udp.bytes) / (1024.0 * 1024.0) / udp.wall, tokens, registers, unregisters);
        std::printf("net udp %dx%s: client %.2fx the TCP streams' CPU/MB (goal <= 1.2x), "
                    "%.3f %% of frames whole (%llu of %llu; goal >= 99.9 %%)\n",
                    channels, prof.name, ratio, whole, (unsigned long long)udp.handed,
                    (unsigned long long)udp.expected);
        std::fflush(stdout);
    }
}
BENCHMARK_CAPTURE(BM_LiveUdpAgainstTcp, HD1080_4M, Profile{"1080p 4 Mbit/s", "1920x1080", 4096})
    ->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
