// Writes one hour (or BV_REC_BENCH_SECONDS) of a 1080p 4 Mbit/s stream with G.711 audio into
// each record-file format and, in the same run, as a plain sequential file of the same bytes.
// Each writer runs in a child process so that its peak memory is its own (wait4 rusage).
// Counters: MB/s of frame bytes, peak resident MB, and for MP4 the index bytes per sample.
#include "ClipReader.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/RecordFile/MP4RecordFile.h"

#include <benchmark/benchmark.h>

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
    return s ? std::max(1, std::atoi(s)) : 3600;
}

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

void BM_Write(benchmark::State &state, const char *ext, bool plain)
{
    const Media &m = media();
    if (m.video.empty()) {
        state.SkipWithError("no clip (ffmpeg missing?)");
        return;
    }
    for (auto _ : state) {
        const std::string path = m.dir + "/bench." + ext;
        int fds[2];
        if (pipe(fds) != 0) {
            state.SkipWithError("pipe");
            return;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const Result r = writeStream(path, plain);
            if (write(fds[1], &r, sizeof r) != ssize_t(sizeof r))
                _exit(2);
            _exit(0);
        }
        close(fds[1]);
        Result r;
        const bool got = read(fds[0], &r, sizeof r) == ssize_t(sizeof r);
        close(fds[0]);
        int status = 0;
        struct rusage ru {};
        wait4(pid, &status, 0, &ru);
        std::remove(path.c_str());
        if (!got || !r.ok) {
            std::fprintf(stderr, "writer status %d\n", status);
            state.SkipWithError("write failed");
            return;
        }
        state.counters["MB_per_s"] = r.mbps;
        state.counters["GB_written"] = double(r.bytes) / 1e9;
        state.counters["peak_MB"] = double(ru.ru_maxrss) / 1024.0;
        state.counters["cpu_s"] = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                                  double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        if (r.indexBytesPerSample > 0)
            state.counters["index_B_per_sample"] = r.indexBytesPerSample;
    }
}

}  // namespace

BENCHMARK_CAPTURE(BM_Write, plain_sequential, "raw", true)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Write, private_bf, "bf", false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Write, avi, "avi", false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Write, mp4, "mp4", false)->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
