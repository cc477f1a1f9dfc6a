// Firmware upgrade throughput: 64 MiB of firmware sent to the simulator over loopback by the
// SDK's upgrade session (file read and checked, its own connection, 4096-byte blocks, the
// device's check and flash reply), from the start call to "accepted" (391), against a plain
// socket write of the same bytes (connect, one send of the whole buffer, shut down, the sink's
// one-byte answer once it read them all) to the simulator's byte sink, same run.
// Two kinds: a sectioned device image (type 3: one 64-MiB section, blocks with a head each and
// the check word) and a raw stream (type 7: the bytes straight after the announcement).
// Goal: MB/s of the upgrade at least 0.8 of the plain write's, as the median of BV_BENCH_RUNS
// rounds (default 3) of the plain write and the upgrade back to back, and as many more as make
// BV_BENCH_SECONDS (5) of both, with the load average; beside it the upgrade's fixed part (its
// time less the plain write's, median). BV_UPGRADE_MB sets the size (default 64).
#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"
#include "BvNet/FirmwareFile.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include "../common/BenchRounds.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

void PutU32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }

// A sectioned image of one section numbered 0 (which the simulator's default mask asks for).
std::vector<uint8_t> SectionedImage(size_t payload)
{
    const size_t start = bvnet::kFirmwareHead + bvnet::kFirmwareEntry;
    std::vector<uint8_t> f(start + payload);
    for (size_t i = start; i < f.size(); ++i)
        f[i] = uint8_t(i * 2654435761u >> 24);
    PutU32(f.data() + 12, 1);
    uint8_t* e = f.data() + bvnet::kFirmwareHead;
    PutU32(e + 8, uint32_t(start));
    PutU32(e + 12, uint32_t(payload));
    PutU32(e + 16, 0);
    uint32_t crc = bvnet::UpgradeCrc(0, f.data(), 4);
    crc = bvnet::UpgradeCrc(crc, f.data() + 8, f.size() - 8);
    PutU32(f.data() + 4, crc);
    return f;
}

struct UpgradeWait
{
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    bool ok = false;
    int percents = 0;

    static void callback(uint32_t status, void*, void* user)
    {
        auto* self = static_cast<UpgradeWait*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (status == BvNetMsgRemoteUpgradePercent) {
            ++self->percents;
            return;
        }
        if (status == BvNetMsgRemoteUpgradeOK || status == BvNetMsgRemoteUpgradeClosed
            || status == BvNetMsgRemoteUpgradeReadFileFail || status == BvNetMsgRemoteUpgradeInvalidFile) {
            self->ok = status == BvNetMsgRemoteUpgradeOK;
            self->ended = true;
            self->cv.notify_all();
        }
    }
};

// Seconds from the start call to the end; -1 when it failed.
double Upgrade(BvNetHandle conn, const std::string& path, uint32_t type, int* percents)
{
    UpgradeWait w;
    BvNetRemoteUpgradeParam p{};
    p.path = path.c_str();
    p.callback = &UpgradeWait::callback;
    p.userData = &w;
    p.fileType = type;
    const auto t0 = Clock::now();
    BvNetHandle up = BvNetStartRemoteUpgradeEx(conn, &p);
    if (!up)
        return -1;
    bool ok;
    {
        std::unique_lock<std::mutex> lk(w.m);
        w.cv.wait_for(lk, std::chrono::seconds(120), [&] { return w.ended; });
        ok = w.ok;
        *percents = w.percents;
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    BvNetStopRemoteUpgrade(&up);
    return ok ? s : -1;
}

// Seconds to write the bytes to the sink and have its answer that it read them all; -1 on failure.
double PlainWrite(uint16_t port, const std::vector<uint8_t>& bytes)
{
    const auto t0 = Clock::now();
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    size_t off = 0;
    while (off < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        off += size_t(n);
    }
    ::shutdown(fd, SHUT_WR);
    char ack = 0;
    const bool ok = off == bytes.size() && ::recv(fd, &ack, 1, 0) == 1;
    ::close(fd);
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    return ok ? s : -1;
}

uint16_t SinkPort(bvtest::DevSim& sim)
{
    static const QRegularExpression re("^EVENT byte-sink port=(\\d+)");
    for (const QString& l : sim.lines()) {
        const auto m = re.match(l);
        if (m.hasMatch())
            return uint16_t(m.captured(1).toUInt());
    }
    return 0;
}

void BM_Upgrade(benchmark::State& state, uint32_t type)
{
    const size_t mb = size_t(EnvInt("BV_UPGRADE_MB", 64));
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad(type == 7 ? "raw upgrade" : "sectioned upgrade");
        bvtest::DevSim sim;
        if (!sim.start({"--byte-sink", "--upgrade-flash-delay", "0"}) || !sim.waitFor("byte-sink", 1, 10000)) {
            state.SkipWithError("simulator did not start");
            return;
        }
        const uint16_t sink = SinkPort(sim);
        BvNetInit();
        bvtest::StatusRecorder st;
        auto cp = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        BvNetHandle conn = BvNetConnectionStartV1(&cp);
        if (!st.waitFor(BvNetMsgLoginSuccess)) {
            state.SkipWithError("no login");
            BvNetConnectionStop(&conn);
            return;
        }
        QTemporaryDir dir;
        const std::string path = dir.path().toStdString() + "/firmware.bin";
        std::vector<uint8_t> image;
        if (type == 7) {
            image.resize(mb << 20);
            for (size_t i = 0; i < image.size(); ++i)
                image[i] = uint8_t(i * 2654435761u >> 24);
        } else {
            image = SectionedImage(mb << 20);
        }
        {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(image.data()), std::streamsize(image.size()));
        }
        const double bytesMB = double(image.size()) / 1e6;
        std::vector<double> ratios, upRates, plainRates, extraMs;
        int percents = 0;
        bool failed = false;
        const int rounds = bvbench::roundCount();
        const double seconds = EnvInt("BV_BENCH_SECONDS", 5);
        const bool verbose = EnvInt("BV_UPGRADE_ROUNDS_PRINTED", 0) != 0;
        double spent = 0;
        for (int r = 0; (r < rounds || spent < seconds) && !failed; ++r) {
            const double plain = PlainWrite(sink, image);
            const double up = Upgrade(conn, path, type, &percents);
            if (plain <= 0 || up <= 0) {
                failed = true;
                break;
            }
            plainRates.push_back(bytesMB / plain);
            upRates.push_back(bytesMB / up);
            ratios.push_back(plain / up);
            extraMs.push_back((up - plain) * 1e3);
            spent += plain + up;
            if (verbose || r < rounds)
                std::printf("round %d: plain write %.0f MB/s, upgrade %.0f MB/s (%d progress reports): %.2f\n", r + 1,
                            bytesMB / plain, bytesMB / up, percents, plain / up);
            std::fflush(stdout);
        }
        if (failed) {
            state.SkipWithError("the plain write or the upgrade failed");
        } else {
            std::printf("%s upgrade of %.1f MB: %s of the plain write's MB/s (goal >= 0.8); upgrade %s MB/s, "
                        "plain write %s MB/s; the upgrade's time less the plain write's %s ms\n",
                        type == 7 ? "raw" : "sectioned", bytesMB, bvbench::describe(ratios).c_str(),
                        bvbench::describe(upRates, "%.0f").c_str(), bvbench::describe(plainRates, "%.0f").c_str(),
                        bvbench::describe(extraMs, "%.1f").c_str());
            std::printf("load average %.2f at the start, %.2f at the end\n", loadStart, bvbench::loadAverage());
            state.counters["ratio"] = bvbench::spread(ratios).median;
            state.counters["MB_per_s_upgrade"] = bvbench::spread(upRates).median;
            state.counters["MB_per_s_plain_write"] = bvbench::spread(plainRates).median;
        }
        std::fflush(stdout);
        BvNetConnectionStop(&conn);
        BvNetRelease();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_Upgrade/sectioned", BM_Upgrade, 3u)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("BM_Upgrade/raw", BM_Upgrade, 7u)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
