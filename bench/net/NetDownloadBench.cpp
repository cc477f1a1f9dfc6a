// Downloads at full speed from one simulated device into each record-file format (".bf",
// ".avi", ".mp4"), against a plain sequential write of the same frame records in the same
// run (fwrite of every record into one file, closed; bench/common/DownloadFrames.h, which
// playback_download_bench shares), with the same bytes in 1-MiB blocks beside it, which no frame
// writer can match. Where the time goes, same run: the
// simulator's send rate alone (a raw reader that takes the download's messages off the socket
// and discards them; with the time its connection, handshake and reply took and the wait for
// the first frame), a download whose data callback keeps every frame out of the file (the
// client's receive), and each writer alone on the already-received frames.
// Goal: each format's MB/s at least 0.8 of the plain write's, as the median of BV_BENCH_RUNS
// rounds (default 3) of the plain write and the three downloads back to back, with the range
// and the load at start and end. When the receive alone is slower than that, the output says
// the device side is the limit. Each round also gives the client's own share: this process's
// CPU for each download against its CPU for the plain write, and the simulator's (its processes
// are this one's descendants) against the same, since both share the CPUs the run is given.
// BV_BENCH_SECONDS (default 300: a 60-s span is 32 MB, which a fixed set-up of a few
// milliseconds per download, mostly the simulator's connection and handshake, already caps near
// 0.85) sets the span downloaded, and each round also gives the set-up apart (from the start to
// the first frame reaching the data callback) with the rate from the first frame on; the run measures protection mode 1
// (packs in the clear) and mode 4 (sealed V1 frames), or only the one BV_BENCH_MODE names; the
// clip is 1080p at 4 Mbit/s, made once into media/.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetDownload.h"
#include "BvNet/BvSyncSocketWrapper.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/TimeConv.h"
#include "net/DevSim.h"
#include "net/NetRecorder.h"

#include "../common/BenchRounds.h"
#include "../common/DownloadFrames.h"
#include "../common/SimCpus.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

using bvbench::FrameList;
using Run = bvbench::FrameRun;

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

// One download of the span into `path`; seconds taken, or -1 (with `setup`, the seconds from
// the start to the first frame).
double Download(BvNetHandle conn, const std::string& path, int seconds, Run& run, double* setup = nullptr)
{
    return bvbench::downloadRecord(conn, 0, At(1714557600), At(1714557600 + seconds), uint32_t(seconds) * 512 * 1024,
                                   path, run, setup);
}

// The download request over a socket of its own, its messages read and dropped: how fast the
// simulator sends, without the client's decryption, framing and files. Seconds, or -1.
struct RawOwner : bvnet::ISocketOwner
{
    int mode = 4;
    std::string SrpUser() const override { return "admin"; }
    std::string SrpPassword() const override { return "123456"; }
    int ConnectionProtectionMode() const override { return mode; }
};

// Where a raw read's time went: the connection with its handshake and the request's reply,
// then the first frame message, from the start (seconds).
struct RawTimes
{
    double reply = 0;
    double first = 0;
    double end = 0;  // the wait from the last frame message to the file's end mark
};

double RawRead(uint16_t port, int mode, int seconds, uint64_t* wireBytes, RawTimes* times)
{
    RawOwner owner;
    owner.mode = mode;
    bvnet::BvSyncSocketWrapper s(&owner, "raw-download");
    const auto t0 = Clock::now();
    if (!s.Socket("127.0.0.1", port, "raw", true) || !s.Connect(5000))
        return -1;
    s.SetTimeouts(3000, 5000);
    BvNetRecordRsp rec{};
    rec.size = sizeof rec;
    rec.begin = At(1714557600);
    rec.end = At(1714557600 + seconds);
    rec.recordType = 1;
    std::vector<uint8_t> body(24 + sizeof rec, 0);
    bvnet::WriteU32(body.data(), 24);
    std::memcpy(body.data() + 24, &rec, sizeof rec);
    const bvnet::MsgHeadWrap head = bvnet::MakeHead(131, 0, uint32_t(body.size()), bvnet::NextSequence(), 2);
    bvnet::MsgBuf reply;
    if (!s.SendAndRecvMsg(head, body.data(), reply, true) || reply.head.result != 0)
        return -1;
    const auto tReply = Clock::now();
    auto tFirst = tReply, tLast = tReply, tEnd = tReply;
    uint64_t bytes = 0;
    if (s.Mode() == 4) {
        // V1 messages: a 16-byte head whose body length covers the envelope; the file's end is
        // the one message whose inner part is a bare 16-byte head.
        std::vector<uint8_t> sink(1 << 20);
        for (;;) {
            bvnet::MsgHeadWrap h;
            if (!s.Recv(&h, sizeof h))
                return -1;
            if (!bytes)
                tFirst = Clock::now();
            tEnd = Clock::now();
            for (uint32_t left = h.bodyLen; left;) {
                const uint32_t n = std::min<uint32_t>(left, uint32_t(sink.size()));
                if (!s.Recv(sink.data(), n))
                    return -1;
                left -= n;
            }
            bytes += sizeof h + h.bodyLen;
            if (h.bodyLen == 272 + 16 || h.bodyLen == 272 + 16 + 28)
                break;
            tLast = Clock::now();
        }
    } else {
        std::unique_ptr<bvnet::PackBuf> pack(new bvnet::PackBuf);
        for (;;) {
            if (!s.RecvPack(*pack))
                return -1;
            if (!bytes)
                tFirst = Clock::now();
            tEnd = Clock::now();
            bytes += bvnet::PackBuf::kHead + pack->dataSize;
            if (pack->packType == 3)
                break;
            tLast = tEnd;
        }
    }
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    s.Close();
    if (wireBytes)
        *wireBytes = bytes;
    if (times) {
        times->reply = std::chrono::duration<double>(tReply - t0).count();
        times->first = std::chrono::duration<double>(tFirst - t0).count();
        times->end = std::chrono::duration<double>(tEnd - tLast).count();
    }
    return t;
}

// The received frames through one writer (by the extension), as a download writes them.
double WriterAlone(const std::string& path, std::vector<std::vector<uint8_t>>& frames)
{
    const auto t0 = Clock::now();
    std::unique_ptr<CBaseRecordFile> f = CreateRecordFileByName(path.c_str());
    if (f)
        f->SetBatchedWrites(true);
    if (!f || f->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
        return -1;
    for (auto& fr : frames) {
        int len = int(fr.size());
        if (write_standard_frame(f.get(), fr.data(), len) < 0)
            return -1;
    }
    if (f->Close() != 0)
        return -1;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double ProcessCpu()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// CPU seconds of this process's descendants as they run (the simulator and its sealing
// processes), from /proc: a process's children count in its own rusage only once waited for.
double DescendantsCpu()
{
    std::map<int, int> parent;
    std::map<int, double> cpu;
    const double tick = double(sysconf(_SC_CLK_TCK));
    QDir proc("/proc");
    for (const QString& name : proc.entryList(QDir::Dirs)) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        if (!ok)
            continue;
        FILE* f = std::fopen(("/proc/" + name.toStdString() + "/stat").c_str(), "r");
        if (!f)
            continue;
        char line[1024];
        const size_t n = std::fread(line, 1, sizeof line - 1, f);
        std::fclose(f);
        line[n] = 0;
        const char* close = std::strrchr(line, ')');
        if (!close)
            continue;
        // After the name: state, ppid, then utime and stime as the 12th and 13th fields.
        char state = 0;
        int ppid = 0;
        unsigned long long utime = 0, stime = 0;
        if (std::sscanf(close + 2, "%c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &state, &ppid, &utime,
                        &stime) == 4) {
            parent[pid] = ppid;
            cpu[pid] = double(utime + stime) / tick;
        }
    }
    const int self = int(getpid());
    double sum = 0;
    for (const auto& [pid, seconds] : cpu) {
        for (int p = parent[pid], hops = 0; p > 1 && hops < 16; p = parent.count(p) ? parent[p] : 0, ++hops) {
            if (p == self) {
                sum += seconds;
                break;
            }
        }
    }
    return sum;
}

void BM_Downloads(benchmark::State& state, int mode)
{
    const int seconds = EnvInt("BV_BENCH_SECONDS", 300);
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("downloads");
        bvtest::DevSim sim;
        const bvbench::SimCpus cpus;
        if (!cpus.startOnSimCpus([&] {
                return sim.start({"--mode", QString::number(mode), "--clip", "", "--clip-dir", BV_BENCH_MEDIA_DIR,
                                  "--clip-size", "1920x1080", "--bitrate", "4096", "--gop", "50",
                                  "--sealing-workers", "3"});
            })) {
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
        // Each measurement is the best of three runs; `cpu` is this process's CPU seconds in that
        // run (all threads: the machine may be shared, and the CPU cost does not depend on that).
        // Every run starts with nothing dirty in the page cache and its predecessor's file gone,
        // so that no run pays for another's writeback.
        double cpu = 0;
        auto best = [&d, &cpu](const std::function<double()>& once) {
            double b = 1e9;
            for (int i = 0; i < 3; ++i) {
                QDir(QString::fromStdString(d)).removeRecursively();
                QDir().mkpath(QString::fromStdString(d));
                ::sync();
                const double c0 = ProcessCpu();
                const double t = once();
                if (t > 0 && t < b) {
                    b = t;
                    cpu = ProcessCpu() - c0;
                }
            }
            return b;
        };
        const double tPlain = best([&] { return bvbench::plainFrameWrite(d + "/plain.bin", frames); });
        const double plainRate = mb / tPlain;
        const double goal = 0.8 * plainRate;
        std::printf("span %d s, mode %d: %.1f MB of frames; plain write %.1f MB/s (CPU %.3f s), goal %.1f MB/s\n",
                    seconds, mode, mb, plainRate, cpu, goal);
        std::map<std::string, double> writerRate;
        for (const char* ext : {"bf", "avi", "mp4"}) {
            const double t = best([&] { return WriterAlone(d + "/alone." + ext, frames); });
            state.counters[std::string("MB_per_s_writer_") + ext] = mb / t;
            writerRate[ext] = mb / t;
            std::printf("writer .%s alone: %.1f MB/s = %.2f of the plain write (CPU %.3f s)\n", ext, mb / t,
                        mb / t / plainRate, cpu);
        }
        // The frames stay for the plain writes of the rounds below.
        uint64_t wire = 0;
        RawTimes rawTimes;
        double fastest = 1e9;
        const double tRaw = best([&] {
            RawTimes times;
            const double t = RawRead(sim.port(), mode, seconds, &wire, &times);
            if (t > 0 && t < fastest) {
                fastest = t;
                rawTimes = times;
            }
            return t;
        });
        const double rawRate = mb / tRaw;
        const double rawCpu = cpu;
        // Frames received and kept out of the file: what the device and the connection deliver.
        const double tRecv = best([&] {
            Run r;
            r.keep = false;
            return Download(conn, d + "/none.bf", seconds, r);
        });
        const double recvRate = mb / tRecv;
        std::printf("simulator alone (raw reader, %.1f MB on the wire): %.1f MB/s of frames (reader CPU %.3f s); "
                    "client receive without writing: %.1f MB/s (CPU %.3f s)\n",
                    double(wire) / 1e6, rawRate, rawCpu, recvRate, cpu);
        std::printf("simulator alone, where the time went: connection, handshake and reply %.1f ms, first frame "
                    "%.1f ms later, then %.1f MB/s of frames, the end mark %.1f ms after the last frame\n",
                    rawTimes.reply * 1e3, (rawTimes.first - rawTimes.reply) * 1e3, mb / (tRaw - rawTimes.first),
                    rawTimes.end * 1e3);
        if (rawRate < goal)
            std::printf("the simulator is the limit: it sends %.1f MB/s, below the goal of %.1f MB/s\n", rawRate,
                        goal);
        else if (recvRate < goal)
            std::printf("the client's receive is the limit: %.1f MB/s, below the goal of %.1f MB/s\n", recvRate,
                        goal);
        // The goal's figures: rounds of the plain write and the three downloads back to back, so
        // that each download is set against a plain write under the same load.
        const int rounds = bvbench::roundCount();
        std::map<std::string, std::vector<double>> ratios, blockRatios, rates, cpuRatios, simCpuRatios, setups,
            bodyRatios;
        std::vector<double> plainRates, blockRates;
        FrameList joined(1);  // the frames' bytes in one buffer, for the 1-MiB blocks
        joined[0].reserve(size_t(copyRun.bytes));
        for (const auto& f : frames)
            joined[0].insert(joined[0].end(), f.begin(), f.end());
        auto fresh = [&d] {
            QDir(QString::fromStdString(d)).removeRecursively();
            QDir().mkpath(QString::fromStdString(d));
            ::sync();
        };
        for (int round = 0; round < rounds; ++round) {
            fresh();
            const double c0 = ProcessCpu();
            const double tp = bvbench::plainFrameWrite(d + "/plain.bin", frames);
            const double plainCpu = ProcessCpu() - c0;
            const double roundPlain = tp > 0 ? mb / tp : 0;
            plainRates.push_back(roundPlain);
            // Beside it only: the same bytes in 1-MiB blocks.
            fresh();
            const double tb = bvbench::plainBlockWrite(d + "/plain.bin", joined);
            const double roundBlock = tb > 0 ? mb / tb : 0;
            blockRates.push_back(roundBlock);
            for (const char* ext : {"bf", "avi", "mp4"}) {
                fresh();
                Run r;
                const double c1 = ProcessCpu();
                const double s1 = DescendantsCpu();
                double setup = 0;
                const double t = Download(conn, d + "/dl." + ext, seconds, r, &setup);
                const double dlCpu = ProcessCpu() - c1;
                simCpuRatios[ext].push_back(plainCpu > 0 ? (DescendantsCpu() - s1) / plainCpu : 0);
                const double rate = t > 0 ? mb / t : 0;
                rates[ext].push_back(rate);
                ratios[ext].push_back(roundPlain > 0 ? rate / roundPlain : 0);
                setups[ext].push_back(setup * 1e3);
                blockRatios[ext].push_back(roundBlock > 0 ? rate / roundBlock : 0);
                bodyRatios[ext].push_back(t > setup && roundPlain > 0 ? mb / (t - setup) / roundPlain : 0);
                cpuRatios[ext].push_back(plainCpu > 0 ? dlCpu / plainCpu : 0);
            }
            std::printf("round %d: plain write %.0f MB/s; .bf %.2f, .avi %.2f, .mp4 %.2f of it; %s\n", round + 1,
                        roundPlain, ratios["bf"].back(), ratios["avi"].back(), ratios["mp4"].back(),
                        cpus.describe().c_str());
            std::fflush(stdout);
        }
        std::printf("plain write per round: %s MB/s; in 1-MiB blocks %s MB/s\n",
                    bvbench::describe(plainRates, "%.0f").c_str(), bvbench::describe(blockRates, "%.0f").c_str());
        for (const char* ext : {"bf", "avi", "mp4"}) {
            const bvbench::Spread sp = bvbench::spread(ratios[ext]);
            const double rate = bvbench::spread(rates[ext]).median;
            state.counters[std::string("MB_per_s_") + ext] = rate;
            state.counters[std::string("ratio_") + ext] = sp.median;
            std::printf("download .%s: %.1f MB/s, %s of the plain write of its round (goal >= 0.8: %s), %.2f of "
                        "receiving alone\n",
                        ext, rate, bvbench::describe(ratios[ext]).c_str(), sp.median >= 0.8 ? "met" : "missed",
                        recvRate > 0 ? rate / recvRate : 0);
            std::printf("download .%s: %s of the same bytes written in 1-MiB blocks\n", ext,
                        bvbench::describe(blockRatios[ext]).c_str());
            // The client's own share, whatever the simulator beside it costs: this process's CPU
            // for the download (receive, open, write) against its CPU for the plain write.
            std::printf("download .%s: client CPU %s of the plain write's; the simulator's (ticks of %.0f ms) %s\n",
                        ext, bvbench::describe(cpuRatios[ext]).c_str(), 1e3 / double(sysconf(_SC_CLK_TCK)),
                        bvbench::describe(simCpuRatios[ext]).c_str());
            // The fixed part apart: connection, handshake, request and first frame (the raw
            // reader's share of it is the simulator's), then the rate from the first frame on.
            std::printf("download .%s: set-up to the first frame %s ms (the raw reader's %.1f ms); from the first "
                        "frame on %s of the plain write\n",
                        ext, bvbench::describe(setups[ext], "%.1f").c_str(), rawTimes.first * 1e3,
                        bvbench::describe(bodyRatios[ext]).c_str());
            // Where neither the device nor the receive is the limit, the writing is, alone or
            // in the way it overlaps the receive.
            if (sp.median < 0.8 && rawRate >= goal && recvRate >= goal)
                std::printf(writerRate[ext] < goal ? "the .%s writer is the limit\n"
                                                   : "the receive and the .%s writer together are the limit\n",
                            ext);
        }
        std::printf("load average %.2f at the start, %.2f at the end\n", loadStart, bvbench::loadAverage());
        state.counters["MB_per_s_simulator_alone"] = rawRate;
        state.counters["MB_per_s_plain_write"] = plainRate;
        state.counters["MB_per_s_receive_only"] = recvRate;
        std::fflush(stdout);
        BvNetConnectionStop(&conn);
        BvNetRelease();
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int only = EnvInt("BV_BENCH_MODE", 0);
    for (int mode : {1, 4}) {
        if (!only || only == mode)
            benchmark::RegisterBenchmark(("BM_Downloads/mode:" + std::to_string(mode)).c_str(), BM_Downloads, mode)
                ->Iterations(1)
                ->Unit(benchmark::kSecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
