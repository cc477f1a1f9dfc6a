// Downloads at full speed from one simulated device into each record-file format (".bf",
// ".avi", ".mp4"), against a plain sequential write of the same frame records in the same
// run (fwrite of every record into one file, closed). Also a download whose data callback
// keeps every frame out of the file, so that the device and the network's share shows.
// Goal: each format's MB/s at least 0.8 of the plain write's.
// BV_BENCH_SECONDS (default 60) sets the span downloaded, BV_BENCH_MODE (default 4) the
// protection mode the device asks for; the clip is 1080p at 4 Mbit/s, made once into media/.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetDownload.h"
#include "Common/TimeConv.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run
{
    std::mutex m;
    std::condition_variable cv;
    bool ended = false;
    uint32_t endCode = 0;
    uint64_t bytes = 0;
    bool keep = true;                      // the frames go into the file
    std::vector<std::vector<uint8_t>>* copy = nullptr;  // the frames, for the plain write

    static void onStatus(uint32_t code, uint32_t, uint32_t, void* user)
    {
        auto* r = static_cast<Run*>(user);
        if (code == BvNetMsgDownloadRecordPercent || code == BvNetMsgDownloadRecordOK)
            return;
        std::lock_guard<std::mutex> lk(r->m);
        r->ended = true;
        r->endCode = code;
        r->cv.notify_all();
    }
    static int onData(void* frame, uint32_t length, void* user)
    {
        auto* r = static_cast<Run*>(user);
        r->bytes += length;
        if (r->copy) {
            auto* p = static_cast<uint8_t*>(frame);
            r->copy->emplace_back(p, p + length);
        }
        return r->keep ? 1 : 0;
    }
};

int EnvInt(const char* name, int fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

BvNetDateTime At(int64_t seconds)
{
    const bvtime::CivilTime c = bvtime::from_seconds(seconds);
    return BvNetDateTime{uint16_t(c.year), uint8_t(c.month), uint8_t(c.day), uint8_t(c.hour), uint8_t(c.minute),
                         uint8_t(c.second), 0};
}

// One download of the span into `path`; seconds taken, or -1.
double Download(BvNetHandle conn, const std::string& path, int seconds, Run& run)
{
    BvNetRecordRsp rec{};
    rec.size = sizeof rec;
    rec.begin = At(1714557600);
    rec.end = At(1714557600 + seconds);
    rec.recordType = 1;
    rec.fileSize = uint32_t(seconds) * 512 * 1024;
    char paths[1][512] = {};
    std::strncpy(paths[0], path.c_str(), 511);
    BvNetDownloadByFileParam p;
    std::memset(&p, 0, sizeof p);
    p.kind = 1;
    p.records = &rec;
    p.paths = paths;
    p.count = 1;
    p.statusCallback = &Run::onStatus;
    p.dataCallback = &Run::onData;
    p.userData = &run;
    const auto t0 = Clock::now();
    BvNetHandle h = BvNetStartDownloadByFile(conn, &p);
    if (!h)
        return -1;
    {
        std::unique_lock<std::mutex> lk(run.m);
        run.cv.wait_for(lk, std::chrono::minutes(5), [&] { return run.ended; });
    }
    const double s = std::chrono::duration<double>(Clock::now() - t0).count();
    BvNetStopDownloadFile(&h);
    return run.ended && run.endCode == BvNetMsgDownloadRecordClosed ? s : -1;
}

double PlainWrite(const std::string& path, const std::vector<std::vector<uint8_t>>& frames)
{
    const auto t0 = Clock::now();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return -1;
    for (const auto& fr : frames)
        std::fwrite(fr.data(), 1, fr.size(), f);
    std::fclose(f);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_Downloads(benchmark::State& state)
{
    const int seconds = EnvInt("BV_BENCH_SECONDS", 60);
    const int mode = EnvInt("BV_BENCH_MODE", 4);
    for (auto _ : state) {
        bvtest::DevSim sim;
        if (!sim.start({"--mode", QString::number(mode), "--clip", "", "--clip-dir", BV_BENCH_MEDIA_DIR,
                        "--clip-size", "1920x1080", "--bitrate", "4096", "--gop", "50"})) {
            state.SkipWithError("simulator did not start");
            return;
        }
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
        const std::string d = dir.path().toStdString();
        // The frames once, for the plain write.
        std::vector<std::vector<uint8_t>> frames;
        Run copyRun;
        copyRun.keep = false;
        copyRun.copy = &frames;
        if (Download(conn, d + "/copy.bf", seconds, copyRun) < 0) {
            state.SkipWithError("download failed");
            BvNetConnectionStop(&conn);
            return;
        }
        const double mb = double(copyRun.bytes) / 1e6;
        // Each measurement is the best of three runs.
        auto best = [](const std::function<double()>& once) {
            double b = 1e9;
            for (int i = 0; i < 3; ++i) {
                const double t = once();
                if (t > 0 && t < b)
                    b = t;
            }
            return b;
        };
        const double tPlain = best([&] { return PlainWrite(d + "/plain.bin", frames); });
        frames.clear();
        frames.shrink_to_fit();
        // Frames received and kept out of the file: what the device and the connection deliver.
        const double tRecv = best([&] {
            Run r;
            r.keep = false;
            return Download(conn, d + "/none.bf", seconds, r);
        });
        const double plainRate = mb / tPlain;
        const double recvRate = mb / tRecv;
        std::printf("span %d s, mode %d: %.1f MB of frames; received only %.1f MB/s; plain write %.1f MB/s\n",
                    seconds, mode, mb, recvRate, plainRate);
        for (const char* ext : {"bf", "avi", "mp4"}) {
            const double t = best([&] {
                Run r;
                return Download(conn, d + "/dl." + ext, seconds, r);
            });
            const double rate = mb / t;
            state.counters[std::string("MB_per_s_") + ext] = rate;
            std::printf("download .%s: %.3f s, %.1f MB/s = %.2f of the plain write (goal >= 0.8), %.2f of receiving "
                        "alone\n",
                        ext, t, rate, rate / plainRate, rate / recvRate);
        }
        state.counters["MB_per_s_plain_write"] = plainRate;
        state.counters["MB_per_s_receive_only"] = recvRate;
        std::fflush(stdout);
        BvNetConnectionStop(&conn);
        BvNetRelease();
    }
}
BENCHMARK(BM_Downloads)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
