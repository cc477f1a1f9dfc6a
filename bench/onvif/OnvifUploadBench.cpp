// A firmware file uploaded to onvifsim's upload address through the settings window's uploader
// (Digest probe, then the file streamed from disk by Qt's network stack), against a plain socket
// writing the same file's bytes to the same address in the same run: megabytes a second of each,
// and how far the client's resident memory grows while the uploader runs.
//   BV_UPLOAD_BENCH_MIB  file size in MiB (256)
#include "../common/OnvifSimSpawn.h"
#include "devicemanage/onvif/OnvifFirmwareUpload.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

int envInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : def;
}

long rssKb()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct Simulator
{
    pid_t pid = -1;
    int port = 0;
    std::thread drain;  // its lines are read and dropped, so that it never blocks on them
    Simulator()
    {
        const bvbench::OnvifSimStart s = bvbench::spawnOnvifSim({});
        pid = s.pid;
        const size_t at = s.seen.find("listening on 127.0.0.1:");
        port = std::atoi(s.seen.c_str() + at + 23);
        const int fd = s.out;
        drain = std::thread([fd] {
            char buf[65536];
            while (::read(fd, buf, sizeof buf) > 0) {
            }
            ::close(fd);
        });
    }
    ~Simulator()
    {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        drain.join();
    }
};

// The firmware head, then bytes that do not compress or repeat in short runs.
void writeFile(const std::string& path, qint64 bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        throw std::runtime_error("cannot write the firmware file");
    std::vector<unsigned char> buf(1 << 20);
    unsigned x = 12345;
    for (qint64 done = 0; done < bytes;) {
        for (unsigned char& b : buf) {
            x = x * 1103515245u + 12345u;
            b = static_cast<unsigned char>(x >> 16);
        }
        if (done == 0)
            std::memcpy(buf.data(), "SIMCAM-FW1", 10);
        const size_t n = size_t(std::min<qint64>(bytes - done, qint64(buf.size())));
        if (::write(fd, buf.data(), n) != ssize_t(n))
            throw std::runtime_error("short write");
        done += qint64(n);
    }
    ::close(fd);
}

// The same bytes read from the file and written to the upload address on one socket; the
// address reads the whole body before it answers (401, as no credentials go), as it does for
// the uploader's authorised post.
double plainUpload(int port, const std::string& path, qint64 bytes)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const double t0 = now();
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        throw std::runtime_error("connect");
    const std::string head = "POST /firmware/upload HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                             "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(bytes) +
                             "\r\n\r\n";
    if (::write(s, head.data(), head.size()) != ssize_t(head.size()))
        throw std::runtime_error("write");
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), buf.size());
        if (n <= 0)
            break;
        for (ssize_t off = 0; off < n;) {
            const ssize_t w = ::write(s, buf.data() + off, size_t(n - off));
            if (w <= 0)
                throw std::runtime_error("socket write");
            off += w;
        }
    }
    ::close(fd);
    char answer[512];
    const ssize_t got = ::read(s, answer, sizeof answer);
    const double t = now() - t0;
    ::close(s);
    if (got <= 0 || std::strncmp(answer, "HTTP/1.1 401", 12) != 0)
        throw std::runtime_error("the upload address did not answer the plain write");
    return t;
}

void BM_FirmwareUpload(benchmark::State& state)
{
    int argc = 1;
    char name[] = "onvif_upload_bench";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const qint64 bytes = qint64(envInt("BV_UPLOAD_BENCH_MIB", 256)) << 20;
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("firmware.bin")).toStdString();
    writeFile(path, bytes);
    Simulator sim;
    const QString url = QStringLiteral("http://127.0.0.1:%1/firmware/upload").arg(sim.port);
    for (auto _ : state) {
        // The file once through the page cache, so that neither phase pays its first read.
        plainUpload(sim.port, path, bytes);
        const double plain = plainUpload(sim.port, path, bytes);

        BvHttp http;
        http.setUser(QStringLiteral("admin"), QStringLiteral("admin123"));
        http.setPeer(QStringLiteral("127.0.0.1"), sim.port);
        QEventLoop loop;
        bool ok = false;
        int status = 0;
        qint64 sentBytes = 0;
        const long rss0 = rssKb();
        long rssMax = rss0;
        // Qt ends an upload with a report of (0, 0); the bytes are the largest report.
        QObject::connect(&http, &BvHttp::progress, &loop, [&](qint64 sent, qint64) {
            sentBytes = std::max(sentBytes, sent);
            rssMax = std::max(rssMax, rssKb());
        });
        QObject::connect(&http, &BvHttp::httpRespSig, &loop, [&](bool k, int st) {
            ok = k;
            status = st;
            loop.quit();
        });
        const double t0 = now();
        if (!http.postFile(url, QString::fromStdString(path)))
            throw std::runtime_error("the uploader refused the address");
        loop.exec();
        const double t = now() - t0;
        rssMax = std::max(rssMax, rssKb());
        if (!ok || sentBytes != bytes)
            state.SkipWithError(("upload failed, status " + std::to_string(status) + ", " +
                                 std::to_string(sentBytes) + " bytes reported sent")
                                    .c_str());

        const double mb = double(bytes) / 1e6;
        state.counters["upload_MBps"] = mb / t;
        state.counters["plain_MBps"] = mb / plain;
        state.counters["ratio"] = plain / t;
        state.counters["rss_growth_MiB"] = double(rssMax - rss0) / 1024.0;
        state.SetIterationTime(t);
    }
}

}  // namespace

BENCHMARK(BM_FirmwareUpload)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();
BENCHMARK_MAIN();
