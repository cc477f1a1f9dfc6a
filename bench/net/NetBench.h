#pragma once
// What the network benchmarks share: the environment knobs, the load line, and the baseline of
// the live-stream benchmarks (ReplayOverLoopback): a plain reader thread that receives recorded
// frames over loopback, one socket per channel, each frame sent at its recorded time on its
// channel's socket as the device would wrap it. The reader waits for all sockets with one
// epoll set and reads each readable socket into a read-ahead, as a careful hand-written client
// would; what it does with the bytes (taking whole messages, opening sealed parts) is the
// benchmark's. Returns the reader thread's CPU seconds, or -1 when the sockets could not be set up.
#include "net/DevSim.h"

#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace benchnet {

using Clock = std::chrono::steady_clock;

// One frame received while measuring: when it came, on which channel and how long it was.
struct Arrival
{
    int64_t ns;
    uint32_t len;
    uint32_t channel;
};

// One socket of the baseline reader: what has come and not yet been taken as whole messages.
struct BaselineConn
{
    int fd = -1;
    std::vector<uint8_t> buf;
    size_t have = 0;
    bool open = true;
};

inline int EnvInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

inline std::string LoadAverage()
{
    std::ifstream f("/proc/loadavg");
    std::string one, five;
    f >> one >> five;
    return one + " (1 min), " + five + " (5 min)";
}

// The bytes per second of the clip the simulator made, from its "clip" line (0 when none).
inline double ClipBytesPerSecond(bvtest::DevSim& sim)
{
    static const QRegularExpression clipRe("bytes_per_s=(\\d+)");
    double rate = 0;
    for (const QString& l : sim.lines())
        if (l.startsWith("EVENT clip "))
            rate = clipRe.match(l).captured(1).toDouble();
    return rate;
}

inline double CpuSeconds(int who)
{
    rusage ru{};
    getrusage(who, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// wrap(frame, n, wire): the bytes the device sends for the n-th frame (from 1) of its channel.
// take(conn, failed): takes the whole messages out of conn's buffer (moving the rest to its
// start) and returns how many; sets *failed when one cannot be opened.
template <class Wrap, class Take>
double ReplayOverLoopback(const std::vector<Arrival>& frames, int channels, Wrap wrap, Take take)
{
    int lsn = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t al = sizeof a;
    if (lsn < 0 || ::bind(lsn, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(lsn, channels) != 0
        || ::getsockname(lsn, reinterpret_cast<sockaddr*>(&a), &al) != 0)
        return -1;
    // Connected in channel order, so the n-th accepted socket is channel n's.
    std::vector<int> out(static_cast<size_t>(channels), -1);
    for (int ch = 0; ch < channels; ++ch) {
        out[size_t(ch)] = ::socket(AF_INET, SOCK_STREAM, 0);
        if (::connect(out[size_t(ch)], reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0)
            return -1;
    }
    std::vector<BaselineConn> conns(static_cast<size_t>(channels));
    const int ep = epoll_create1(EPOLL_CLOEXEC);
    for (int ch = 0; ch < channels; ++ch) {
        BaselineConn& c = conns[size_t(ch)];
        c.fd = ::accept(lsn, nullptr, nullptr);
        ::fcntl(c.fd, F_SETFL, ::fcntl(c.fd, F_GETFL) | O_NONBLOCK);
        const int rcvbuf = 262144;  // as the client's stream sockets
        ::setsockopt(c.fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        c.buf.resize(1 << 20);
        epoll_event ev{};
        ev.events = EPOLLIN | EPOLLRDHUP;
        ev.data.u32 = uint32_t(ch);
        epoll_ctl(ep, EPOLL_CTL_ADD, c.fd, &ev);
    }
    std::thread sender([&frames, &out, &wrap, channels] {
        std::vector<uint8_t> wire;
        std::vector<uint32_t> counter(size_t(channels), 0);
        const Clock::time_point start = Clock::now();
        const int64_t first = frames.empty() ? 0 : frames.front().ns;
        for (const Arrival& f : frames) {
            if (f.channel >= uint32_t(channels))
                continue;
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(f.ns - first));
            wrap(f, ++counter[f.channel], wire);
            const uint8_t* p = wire.data();
            size_t left = wire.size();
            while (left > 0) {
                ssize_t k = ::send(out[f.channel], p, left, MSG_NOSIGNAL);
                if (k <= 0)
                    break;
                p += k;
                left -= size_t(k);
            }
        }
        for (int fd : out)
            ::close(fd);
    });
    size_t got = 0;
    int open = channels;
    bool failed = false;
    const double t0 = CpuSeconds(RUSAGE_THREAD);
    epoll_event ev[64];
    while (open > 0 && !failed) {
        const int n = epoll_wait(ep, ev, 64, 1000);
        if (n < 0 && errno != EINTR)
            break;
        for (int i = 0; i < n; ++i) {
            BaselineConn& c = conns[ev[i].data.u32];
            for (;;) {
                if (c.have == c.buf.size())
                    c.buf.resize(c.buf.size() * 2);
                const ssize_t k = ::recv(c.fd, c.buf.data() + c.have, c.buf.size() - c.have, 0);
                if (k > 0) {
                    c.have += size_t(k);
                    got += take(c, &failed);
                    continue;
                }
                if (k == 0 || (errno != EAGAIN && errno != EINTR)) {
                    epoll_ctl(ep, EPOLL_CTL_DEL, c.fd, nullptr);
                    c.open = false;
                    --open;
                }
                break;
            }
        }
    }
    const double t1 = CpuSeconds(RUSAGE_THREAD);
    sender.join();
    for (auto& c : conns)
        ::close(c.fd);
    ::close(ep);
    ::close(lsn);
    if (failed || got < frames.size())
        std::fprintf(stderr, "baseline: %zu of %zu frames read%s\n", got, frames.size(), failed ? ", open failed" : "");
    return t1 - t0;
}

}  // namespace benchnet
