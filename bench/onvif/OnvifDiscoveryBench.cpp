// WS-Discovery of 256 simulated cameras: the library's search against a bare socket.
#include "../common/OnvifSimSpawn.h"
#include "BuildPaths.h"
#include "BvOnvif/BvOnvif.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>

namespace {

// Times how long a multicast WS-Discovery probe takes to gather 256 distinct endpoints, once
// through the library and once through a plain UDP socket. Both benchmarks share one simulator
// process, launched by whichever runs first and ended at program exit. Each iteration begins a
// fresh search, collects endpoints in a set so repeated answers count once, and ends at the full
// count or after five seconds. Shortfalls add up over the iterations into the "missed" counter,
// which qualifies the times: an iteration with missing cameras lasts the full five seconds.
constexpr int kCameras = 256;

// The simulator, started once for the whole run.
struct Simulator
{
    pid_t pid = -1;
    Simulator()
    {
        const bvbench::OnvifSimStart started =
            bvbench::spawnOnvifSim({"--discovery", "--cameras", std::to_string(kCameras)});
        pid = started.pid;
        // Its further output is not read: one line per probe, far below a pipe's buffer over a run.
        m_out = started.out;
    }
    ~Simulator()
    {
        // Only a positive pid is signalled, because kill with -1 or 0 would address many
        // processes. The wait then reaps the child.
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
        ::close(m_out);
    }
    int m_out = -1;
};

Simulator& simulator()
{
    // Built on the first call, so both benchmarks call this before their timed loop to keep the
    // process start out of the figures.
    static Simulator s;
    return s;
}

// Collects one search's results. The library's callback fills it while the benchmark thread waits,
// so the set is touched only under the mutex.
struct Found
{
    std::mutex m;
    std::condition_variable cv;
    std::set<std::string> endpoints;
    static int record(const SearchDevRsp* r, void* user)
    {
        auto* f = static_cast<Found*>(user);
        // A call without a result adds no endpoint and is answered like the others.
        if (!r)
            return 1;
        std::lock_guard<std::mutex> lock(f->m);
        f->endpoints.insert(std::string(r->ip) + ":" + std::to_string(r->webPort));
        f->cv.notify_all();
        return 1;
    }
};

void BM_LibrarySearch(benchmark::State& state)
{
    simulator();
    BvOnvifInit();
    BvOnvifSetSeachTimeout(1, 1, 2);
    int missed = 0;
    for (auto _ : state) {
        Found f;
        BvNetSearchDevParam p{};
        p.callback = &Found::record;
        p.user = &f;
        void* h = BvOnvifSearchDevStart(&p);
        {
            std::unique_lock<std::mutex> lock(f.m);
            // The predicate is checked before sleeping, so results that came in before the wait
            // still count.
            f.cv.wait_for(lock, std::chrono::seconds(5), [&] { return f.endpoints.size() >= size_t(kCameras); });
            // Still under the lock, as callbacks may go on inserting. With 250 endpoints found
            // this adds 6.
            missed += kCameras - int(f.endpoints.size());
        }
        // Measured: the probe to the last camera's result; the stop is not.
        state.PauseTiming();
        // Stopped while f still exists, since the search holds a pointer to it.
        BvOnvifSearchDevStop(&h);
        state.ResumeTiming();
    }
    BvOnvifRelease();
    state.counters["missed"] = missed;
}
BENCHMARK(BM_LibrarySearch)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string probe(const std::string& id)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:a=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
           "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
           "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\"><s:Header><a:MessageID>" +
           id +
           "</a:MessageID><a:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</a:To>"
           "<a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</a:Action></s:Header>"
           "<s:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types><d:Scopes/></d:Probe></s:Body></s:Envelope>";
}

// One socket sending the same probes as the library (one out of each local address, here the
// two loopback addresses of the namespace), endpoints counted by their Address text.
void BM_BareSocket(benchmark::State& state)
{
    simulator();
    int missed = 0;
    int round = 0;
    const char* addresses[] = {"127.0.0.1", "127.0.0.2"};
    for (auto _ : state) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int rcvbuf = 1024 * 1024;
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
        sockaddr_in local{};
        // Address and port stay zero, so the kernel picks a free port, to which the answers
        // return.
        local.sin_family = AF_INET;
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        sockaddr_in group{};
        group.sin_family = AF_INET;
        group.sin_port = htons(3702);
        ::inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
        for (const char* a : addresses) {
            in_addr ifAddr{};
            ::inet_pton(AF_INET, a, &ifAddr);
            ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &ifAddr, sizeof ifAddr);
            // The counter runs on across iterations, so no two probes share an id: the first ends
            // in 100000000001, the next in 100000000002.
            const std::string p = probe("urn:uuid:00000000-0000-4000-8000-" + std::to_string(100000000000 + ++round));
            ::sendto(fd, p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group);
        }
        std::set<std::string> endpoints;
        char buf[65536];
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (endpoints.size() < size_t(kCameras) && std::chrono::steady_clock::now() < deadline) {
            // Waits at most 100 ms at a time so that the deadline is rechecked even when nothing
            // arrives.
            pollfd pf{fd, POLLIN, 0};
            if (::poll(&pf, 1, 100) <= 0)
                continue;
            // One byte is kept back for the terminator that strstr needs.
            const ssize_t n = ::recv(fd, buf, sizeof buf - 1, 0);
            if (n <= 0)
                continue;
            buf[n] = 0;
            // Matching without the namespace prefix accepts whichever one the answer uses. In
            // "<a:Address>urn:x</a:Address>" the text starts 8 characters after the match and runs
            // to "</", giving "urn:x".
            const char* a = std::strstr(buf, "Address>");
            const char* e = a ? std::strstr(a, "</") : nullptr;
            if (a && e)
                endpoints.insert(std::string(a + 8, size_t(e - a - 8)));
        }
        missed += kCameras - int(endpoints.size());
        state.PauseTiming();
        ::close(fd);
        state.ResumeTiming();
    }
    state.counters["missed"] = missed;
}
BENCHMARK(BM_BareSocket)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
