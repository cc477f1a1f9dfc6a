// Writes ten minutes (or BV_REC_BENCH_SECONDS) of a 1080p 4 Mbit/s stream with G.711 audio into
// each record-file format and as a plain sequential file of the same bytes (fwrite, then fsync
// like every writer here). Each writer runs in a child process so that its peak memory is its
// own (wait4 rusage). A round writes the plain file and the three formats back to back, in an
// order that turns from round to round, so that all see the same load; BV_BENCH_RUNS rounds
// (default 3). Per format: the median of the rounds' MB/s against the plain write of the same
// round, with their range (goal >= 0.9), the CPU against the plain write's, peak resident MB,
// and for MP4 the index bytes per sample; the load average at the start and the end.
#include "../common/BenchRounds.h"
#include "ClipReader.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/RecordFile/MP4RecordFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Media
{
    std::vector<std::vector<uint8_t>> video;  // one GOP cycle of the clip
    std::vector<uint8_t> audio;               // one 20 ms A-law frame
    std::string dir;
};

const Media &media()
{
    static Media m;
    if (!m.video.empty())
        return m;
    char tmpl[] = "/tmp/bvrecbench.XXXXXX";
    const char *dir = mkdtemp(tmpl);
    m.dir = dir ? dir : "/tmp";
    const std::string clip = m.dir + "/clip.h264";
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 250 "
                            "-c:v libx264 -preset veryfast -b:v 4M -maxrate 4M -bufsize 8M -bf 0 -g 50 -pix_fmt yuv420p -f h264 " +
                            clip;
    std::atexit([] {
        std::remove((media().dir + "/clip.h264").c_str());
        rmdir(media().dir.c_str());
    });
    if (std::system(cmd.c_str()) != 0)
        return m;
    for (const auto &f : bvclip::readClip(clip))
        m.video.push_back(f.record);
    m.audio.assign(40 + 164, 0xD5);
    std::memset(m.audio.data(), 0, 40);
    std::memcpy(m.audio.data(), "BvFm", 4);
    m.audio[4] = 'A';
    m.audio[5] = 1;
    m.audio[12] = 164;
    m.audio[32] = 0x40;
    m.audio[33] = 0x1F;
    m.audio[36] = 1;
    m.audio[37] = 16;
    m.audio[38] = 164;
    m.audio[40] = 0;
    m.audio[41] = 1;
    m.audio[42] = 0x50;
    m.audio[43] = 0;
    return m;
}

int seconds()
{
    const char *s = std::getenv("BV_REC_BENCH_SECONDS");
    return s ? std::max(1, std::atoi(s)) : 600;
}

constexpr double kGoal = 0.9;

void setTime(std::vector<uint8_t> &r, uint64_t t, uint32_t number)
{
    for (int i = 0; i < 8; ++i) {
        r[16 + i] = uint8_t(t >> (8 * i));
        r[24 + i] = uint8_t(t >> (8 * i));
    }
    for (int i = 0; i < 4; ++i)
        r[8 + i] = uint8_t(number >> (8 * i));
}

struct Result
{
    double mbps = 0;
    double indexBytesPerSample = 0;
    uint64_t bytes = 0;
    int ok = 0;
};

// In the child: writes the stream, returns what it measured.
Result writeStream(const std::string &path, bool plain)
{
    const Media &m = media();
    Result r;
    std::unique_ptr<CBaseRecordFile> file;
    FILE *raw = nullptr;
    if (plain)
        raw = std::fopen(path.c_str(), "wb");
    else if ((file = CreateRecordFileByName(path.c_str())) && file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
        file.reset();
    if (!raw && !file)
        return r;
    const uint64_t base = 1700000000ull * 1000000ull;
    const uint64_t frames = uint64_t(seconds()) * 25;
    uint64_t samples = 0;
    std::vector<uint8_t> v, a = m.audio;
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (uint64_t i = 0; i < frames && ok; ++i) {
        v = m.video[i % m.video.size()];
        const uint64_t t = base + i * 40000;
        setTime(v, t, uint32_t(i + 1));
        for (int k = 0; k < 2 && ok; ++k) {
            setTime(a, t + uint64_t(k) * 20000, uint32_t(2 * i + uint64_t(k)));
            int s = int(a.size());
            if (raw)
                ok = std::fwrite(a.data(), 1, a.size(), raw) == a.size();
            else
                ok = write_standard_frame(file.get(), a.data(), s) >= 0;
            r.bytes += a.size();
            ++samples;
        }
        int s = int(v.size());
        if (raw)
            ok = ok && std::fwrite(v.data(), 1, v.size(), raw) == v.size();
        else
            ok = ok && write_standard_frame(file.get(), v.data(), s) >= 0;
        r.bytes += v.size();
        ++samples;
    }
    if (auto *mp4 = dynamic_cast<CBvMP4RecordFile *>(file.get()))
        r.indexBytesPerSample = double(mp4->WriterIndexMemory()) / double(samples);
    if (!ok)
        std::fprintf(stderr, "write failed at sample %llu\n", (unsigned long long)samples);
    if (raw)
        ok = std::fclose(raw) == 0 && ok;
    else if (file->Close() != 0) {
        std::fprintf(stderr, "close failed\n");
        ok = false;
    }
    // Each run puts its own data on the disk, so no run pays for the one before.
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.mbps = double(r.bytes) / 1e6 / secs;
    r.ok = ok ? 1 : 0;
    return r;
}

struct Measured
{
    bool ok = false;
    Result r;
    double cpu = 0;
    double peakMb = 0;
};

// One writer in a child process.
Measured measure(const char *ext, bool plain)
{
    Measured out;
    const std::string path = media().dir + "/bench." + ext;
    int fds[2];
    if (pipe(fds) != 0)
        return out;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result r = writeStream(path, plain);
        if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r))
            _exit(2);
        _exit(0);
    }
    close(fds[1]);
    const bool got = read(fds[0], &out.r, sizeof out.r) == ssize_t(sizeof out.r);
    close(fds[0]);
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    std::remove(path.c_str());
    std::remove((path + ".rix").c_str());
    if (!got || !out.r.ok) {
        std::fprintf(stderr, "writer .%s status %d\n", ext, status);
        return out;
    }
    out.ok = true;
    out.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    out.peakMb = double(ru.ru_maxrss) / 1024.0;
    return out;
}

void BM_RecordFiles(benchmark::State &state)
{
    const Media &m = media();
    if (m.video.empty()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    const char *const kFormats[] = {"bf", "avi", "mp4"};
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("record files");
        const int rounds = bvbench::roundCount();
        std::vector<double> ratio[3], cpuRatio[3], plainRate;
        double peak[3] = {}, plainPeak = 0, indexPerSample = 0;
        uint64_t bytes = 0;
        for (int round = 0; round < rounds; ++round) {
            // The plain write first, last or between the formats as the rounds go on.
            std::vector<int> order = {-1, 0, 1, 2};
            std::rotate(order.begin(), order.begin() + (round % 4), order.end());
            Measured got[4];
            for (int which : order) {
                got[which + 1] = which < 0 ? measure("raw", true) : measure(kFormats[which], false);
                if (!got[which + 1].ok) {
                    state.SkipWithError("write failed");
                    return;
                }
            }
            const Measured &plain = got[0];
            plainRate.push_back(plain.r.mbps);
            plainPeak = std::max(plainPeak, plain.peakMb);
            bytes = plain.r.bytes;
            for (int f = 0; f < 3; ++f) {
                const Measured &g = got[f + 1];
                ratio[f].push_back(g.r.mbps / plain.r.mbps);
                cpuRatio[f].push_back(plain.cpu > 0 ? g.cpu / plain.cpu : 0);
                peak[f] = std::max(peak[f], g.peakMb);
                if (g.r.indexBytesPerSample > 0)
                    indexPerSample = g.r.indexBytesPerSample;
            }
        }
        const double loadEnd = bvbench::loadAverage();
        std::printf("record files, %d s of 1080p 4 Mbit/s with audio (%.2f GB), %d rounds: plain write %s MB/s, "
                    "peak %.0f MB\n",
                    seconds(), double(bytes) / 1e9, rounds, bvbench::describe(plainRate, "%.0f").c_str(), plainPeak);
        for (int f = 0; f < 3; ++f) {
            const double med = bvbench::spread(ratio[f]).median;
            std::printf("record file .%s: %s of the plain write (goal >= %.1f: %s); CPU %s of the plain write's; "
                        "peak %.0f MB",
                        kFormats[f], bvbench::describe(ratio[f]).c_str(), kGoal, med >= kGoal ? "met" : "missed",
                        bvbench::describe(cpuRatio[f]).c_str(), peak[f]);
            if (f == 2)
                std::printf("; index %.0f bytes a sample", indexPerSample);
            std::printf("\n");
            state.counters[std::string("ratio_") + kFormats[f]] = med;
        }
        std::printf("load average %.2f at the start, %.2f at the end\n", loadStart, loadEnd);
        std::fflush(stdout);
    }
}

}  // namespace

BENCHMARK(BM_RecordFiles)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
