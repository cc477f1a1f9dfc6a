// Logs in to one simulated device with 64 channels and pulls all 64 live streams
// at once. Reports frames received against frames sent, bytes per second, the
// client's CPU time per received megabyte and its peak memory, and the CPU time
// per megabyte of a plain socket read of the same number of bytes in the same run.
// BV_BENCH_SECONDS (default 30) sets the length, BV_BENCH_MODE (default 4) the
// protection mode the device asks for.
#include "BvNet/BvNet.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

std::atomic<uint64_t> g_frames{0};
std::atomic<uint64_t> g_bytes{0};

// Subscribers have a status callback of their own, so statuses never reach the
// connection's callback with a subscriber's user pointer.
void OnStatus(int, void*) {}

void OnData(unsigned char*, uint32_t len, void*)
{
    g_frames.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(len, std::memory_order_relaxed);
}

double CpuSeconds(int who)
{
    rusage ru{};
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// CPU seconds the reading thread spends to receive `total` bytes over loopback.
double PlainReadCpu(uint64_t total)
{
    int lsn = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t al = sizeof a;
    if (lsn < 0 || ::bind(lsn, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lsn, 1) != 0
        || ::getsockname(lsn, reinterpret_cast<sockaddr*>(&a), &al) != 0)
        return -1;
    std::thread sender([a, total] {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
            return;
        std::vector<char> buf(65536, 'x');
        uint64_t left = total;
        while (left > 0) {
            ssize_t n = ::send(s, buf.data(), std::min<uint64_t>(left, buf.size()), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            left -= uint64_t(n);
        }
        ::close(s);
    });
    int c = ::accept(lsn, nullptr, nullptr);
    const double t0 = CpuSeconds(RUSAGE_THREAD);
    std::vector<char> buf(262144);
    uint64_t got = 0;
    while (got < total) {
        ssize_t n = ::recv(c, buf.data(), buf.size(), 0);
        if (n <= 0)
            break;
        got += uint64_t(n);
    }
    const double t1 = CpuSeconds(RUSAGE_THREAD);
    sender.join();
    ::close(c);
    ::close(lsn);
    return t1 - t0;
}

void BM_Live64Channels(benchmark::State& state)
{
    const int seconds = EnvInt("BV_BENCH_SECONDS", 30);
    const int mode = EnvInt("BV_BENCH_MODE", 4);
    for (auto _ : state) {
        bvtest::DevSim sim;
        if (!sim.start({"--mode", QString::number(mode), "--channels", "64"})) {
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
        std::vector<BvNetHandle> previews;
        for (uint32_t ch = 0; ch < 64; ++ch) {
            BvNetPreviewParam pp{};
            pp.channel = ch;
            pp.autoReconnect = 1;
            pp.dataCallback = &OnData;
            pp.statusCallback = &OnStatus;
            previews.push_back(BvNetStartPreviewV1(conn, &pp));
        }
        const double cpu0 = CpuSeconds(RUSAGE_SELF);
        const auto t0 = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - t0 < std::chrono::seconds(seconds))
            sim.waitFor("exit", 1, 200);  // drains the simulator's output while the streams run
        for (auto& h : previews)
            BvNetStopPreview(conn, &h);
        const double cpu = CpuSeconds(RUSAGE_SELF) - cpu0;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        BvNetConnectionStop(&conn);
        sim.waitFor("stream-closed", 64, 10000);
        uint64_t sent = 0;
        static const QRegularExpression re("frames=(\\d+)");
        for (const QString& l : sim.lines())
            if (l.startsWith("EVENT stream-closed"))
                sent += re.match(l).captured(1).toULongLong();
        sim.stop();

        const uint64_t frames = g_frames.load(), bytes = g_bytes.load();
        const double mb = double(bytes) / (1024.0 * 1024.0);
        const double plain = PlainReadCpu(bytes);
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        state.counters["frames_sent"] = double(sent);
        state.counters["frames_received"] = double(frames);
        state.counters["fps_received"] = double(frames) / wall;
        state.counters["fps_sent"] = double(sent) / wall;
        state.counters["MB_per_s"] = mb / wall;
        state.counters["client_cpu_ms_per_MB"] = mb > 0 ? 1000.0 * cpu / mb : 0;
        state.counters["plain_read_cpu_ms_per_MB"] = mb > 0 ? 1000.0 * plain / mb : 0;
        state.counters["peak_rss_MB"] = double(ru.ru_maxrss) / 1024.0;
        std::printf("mode %d, %d s: sent %llu frames, received %llu (%.1f fps), %.2f MB/s, client CPU %.2f ms/MB, "
                    "plain read %.2f ms/MB, peak RSS %.1f MB\n",
                    mode, seconds, (unsigned long long)sent, (unsigned long long)frames, double(frames) / wall,
                    mb / wall, mb > 0 ? 1000.0 * cpu / mb : 0.0, mb > 0 ? 1000.0 * plain / mb : 0.0,
                    double(ru.ru_maxrss) / 1024.0);
    }
}
BENCHMARK(BM_Live64Channels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
