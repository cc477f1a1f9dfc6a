// reccrash: records in each format (private ".bf", ".avi", ".mp4") in a child process at real
// time pace, kills the child with SIGKILL at a random moment, opens what it left and prints
// what a user lost, in frames and seconds. A developer tool, not a test: the moments differ
// from run to run (give --seed to repeat a run).
//
//   reccrash [--rounds N] [--dir FOLDER] [--seed S] [--max-seconds S] [--formats bf,avi,mp4]
#include "Common/RecordFile/BaseRecordFile.h"

#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Frame = std::vector<uint8_t>;

constexpr uint64_t kStart = 1700000000000000ULL;  // microseconds

void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}
void put64(uint8_t *p, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

// Frame k of the stream: 25 video frames a second (a key frame each second), and two
// 20 ms G.711 A-law frames after each video frame.
Frame frameAt(uint32_t k)
{
    const uint32_t v = k / 3, slot = k % 3;
    const bool audio = slot != 0;
    const uint64_t t = kStart + uint64_t(v) * 40000 + (audio ? uint64_t(slot - 1) * 20000 : 0);
    const uint32_t len = audio ? 164 : (v % 25 == 0 ? 24000 : 6000 + (v * 37) % 3000);
    Frame f(40 + len, 0);
    std::memcpy(f.data(), "BvFm", 4);
    f[4] = audio ? 'A' : (v % 25 == 0 ? 'I' : 'P');
    f[5] = audio ? 1 : 2;
    put32(&f[8], audio ? k : v);
    put32(&f[12], len);
    put64(&f[16], t);
    put64(&f[24], t);
    uint8_t *p = &f[40];
    if (audio) {
        put32(&f[32], 8000);
        f[36] = 1;
        f[37] = 16;
        f[38] = 164;
        p[1] = 1;
        p[2] = 80;  // block header: 160 samples
        for (uint32_t i = 4; i < len; ++i)
            p[i] = uint8_t(0xD5 ^ (i & 0x0F));
    } else {
        f[32] = 0x40;
        f[33] = 0x01;  // 320
        f[34] = 0xF0;  // 240
        f[36] = 25;
        p[3] = 1;
        p[4] = f[4] == 'I' ? 0x65 : 0x41;
        for (uint32_t i = 5; i < len; ++i)
            p[i] = uint8_t(i * 31 + v);
    }
    return f;
}

// Child: records until killed; writes the number of each frame acknowledged to `ack`.
[[noreturn]] void record(const std::string &path, int ack, int maxSeconds)
{
    auto file = CreateRecordFileByName(path.c_str());
    if (!file || file->Open(path.c_str(), false, nullptr, false, nullptr) != 0)
        _exit(2);
    const auto start = std::chrono::steady_clock::now();
    for (uint32_t k = 0; k < uint32_t(maxSeconds) * 75; ++k) {
        const auto due = start + std::chrono::microseconds(uint64_t(k / 3) * 40000);
        std::this_thread::sleep_until(due);
        Frame f = frameAt(k);
        int size = int(f.size());
        if (write_standard_frame(file.get(), f.data(), size) < 0)
            _exit(3);
        if (::write(ack, &k, sizeof k) != sizeof k)
            _exit(4);
    }
    file->Close();
    _exit(0);
}

struct Outcome
{
    long acked = -1;        // frames the writer acknowledged
    long read = 0;          // frames read back
    double lostSeconds = 0; // time of the last acknowledged frame - time of the last one read
    int openResult = 0;
};

Outcome oneRound(const std::string &path, double killAfter, int maxSeconds)
{
    Outcome o;
    ::unlink(path.c_str());
    ::unlink((path + ".rix").c_str());
    int fds[2];
    if (pipe(fds) != 0)
        return o;
    const pid_t pid = fork();
    if (pid == 0) {
        ::close(fds[0]);
        record(path, fds[1], maxSeconds);
    }
    ::close(fds[1]);
    std::this_thread::sleep_for(std::chrono::duration<double>(killAfter));
    ::kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    uint32_t k = 0;
    while (::read(fds[0], &k, sizeof k) == sizeof k)
        o.acked = long(k) + 1;
    ::close(fds[0]);
    if (o.acked <= 0)
        return o;
    const uint64_t lastAcked = kStart + uint64_t((o.acked - 1) / 3) * 40000;
    auto file = CreateRecordFileByName(path.c_str());
    o.openResult = file->Open(path.c_str(), true, nullptr, true, nullptr);
    uint64_t lastRead = kStart;
    bool any = false;
    if (o.openResult == 0) {
        std::vector<uint8_t> buf(2 * 1024 * 1024 + 40);
        for (;;) {
            int size = int(buf.size());
            if (file->ReadFrame(buf.data(), size) != 0)
                break;
            ++o.read;
            uint64_t t = 0;
            std::memcpy(&t, &buf[16], 8);
            if (buf[4] != 'A') {
                lastRead = t;
                any = true;
            }
        }
        file->Close();
    }
    o.lostSeconds = any ? double(lastAcked - lastRead) / 1e6 : double(lastAcked - kStart) / 1e6 + 0.04;
    return o;
}

}  // namespace

int main(int argc, char **argv)
{
    int rounds = 5, maxSeconds = 30;
    double maxKill = 4.0;
    std::string dir = "/tmp", formats = "bf,avi,mp4";
    unsigned seed = unsigned(std::random_device{}());
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
        else if (a == "--dir")
            dir = argv[i + 1];
        else if (a == "--seed")
            seed = unsigned(std::strtoul(argv[i + 1], nullptr, 10));
        else if (a == "--max-seconds")
            maxKill = std::max(0.1, std::atof(argv[i + 1]));
        else if (a == "--formats")
            formats = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--rounds N] [--dir FOLDER] [--seed S] [--max-seconds S] [--formats bf,avi,mp4]\n",
                         argv[0]);
            return 2;
        }
    }
    std::printf("seed %u\n", seed);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> when(0.05, maxKill);
    int worst = 0;
    for (const char *ext : {"bf", "avi", "mp4"}) {
        if (formats.find(ext) == std::string::npos)
            continue;
        for (int r = 0; r < rounds; ++r) {
            const double at = when(rng);
            const std::string path = dir + "/reccrash-" + std::to_string(getpid()) + "." + ext;
            const Outcome o = oneRound(path, at, maxSeconds);
            if (o.acked <= 0) {
                std::printf("%-4s killed at %.2f s: nothing acknowledged yet\n", ext, at);
                continue;
            }
            std::printf("%-4s killed at %.2f s: %ld frames written, open %d, %ld read, lost %ld frames, %.2f s\n", ext, at,
                        o.acked, o.openResult, o.read, std::max(0L, o.acked - o.read), o.lostSeconds);
            if (o.openResult != 0 || o.lostSeconds > 1.0)
                worst = 1;
            ::unlink(path.c_str());
            ::unlink((path + ".rix").c_str());
        }
    }
    return worst;
}
