// 64 simulated cameras whose motion turns on and off at every whole second: the starts and ends
// at the connections' message callback (library event client, pull points) with their delay
// after the second they happened in, and the client's CPU per event, against bare readers of the
// same PullMessages answers (a thread per camera: SOAP call and bounded read, nothing more) in the
// same run.
//   BV_EVENT_BENCH_SECONDS  seconds per phase (60)
//   BV_EVENT_BENCH_CAMERAS  cameras (64)
#include "../common/OnvifSimSpawn.h"
#include "BuildPaths.h"
#include "BvOnvif/BvOnvif.h"
#include "OnvifEventParse.h"
#include "SoapCall.h"

#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs two phases against one simulator process and compares their CPU per event. In the first,
// library connections deliver alarms to a callback that stores each one's delay in a shared Events
// object. In the second, plain threads pull the same kind of answers and only count the notes.
// Connections are stopped and released before the second phase, because CPU is taken for the whole
// process and the phases would otherwise mix. The simulator outlives both phases, and its
// destructor ends it.
int envInt(const char* name, int def)
{
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : def;
}

double cpuSeconds()
{
    // RUSAGE_SELF sums user and system time over all threads of this process, joined ones
    // included, so worker threads count without being tracked. The simulator is a child process
    // and stays out of the figure.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wallNow()
{
    // The system clock, not the steady one, because the result is set against the calendar time
    // carried in an alarm.
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Owns the simulator process and the thread that empties its output. The constructor takes one
// port per camera from the start-up lines; the destructor ends the process, reaps it and then
// joins the thread.
struct Simulator
{
    pid_t pid = -1;
    std::vector<uint16_t> ports;
    std::thread drain;  // its lines are read and dropped, so that it never blocks on them
    explicit Simulator(int cameras)
    {
        const bvbench::OnvifSimStart s =
            bvbench::spawnOnvifSim({"--cameras", std::to_string(cameras), "--toggle-motion", "--allow-nonce-reuse"});
        pid = s.pid;
        size_t at = 0;
        while ((at = s.seen.find("EVENT camera index=", at)) != std::string::npos) {
            const size_t p = s.seen.find(" port=", at);
            // The text " port=" is 6 characters long, so the digits start at p + 6; atoi stops at
            // the first character that is not a digit.
            ports.push_back(uint16_t(std::atoi(s.seen.c_str() + p + 6)));
            ++at;
        }
        // The descriptor is copied into the thread, which alone reads it and closes it at the end.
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
        // Joined after the process is gone: its end of the pipe is then closed, read returns 0 and
        // the loop ends. Joining first would wait for as long as the simulator runs.
        drain.join();
    }
};

// What the callbacks share with the benchmark through the user pointer. The mutex guards the
// delays; the online count is atomic, so the start-up wait can poll it without the lock.
struct Events
{
    std::mutex m;
    std::vector<double> delays;  // seconds after the whole second of the event
    std::atomic<int> online{0};
};

void onStatus(int code, void* user)
{
    if (code == BvOnvifStatusLoggedIn)
        ++static_cast<Events*>(user)->online;
}

void onMessage(uint16_t kind, void* data, uint32_t length, void* user)
{
    if (kind != 191 || length < 16)
        return;
    // Taken before the copy and the lock, so that waiting for another callback does not lengthen
    // the measured delay.
    const double now = wallNow();
    BvNetAlarmRpt r{};
    // Copies no more than was delivered and no more than the struct holds; with a shorter report
    // the tail of r stays zero.
    std::memcpy(&r, data, std::min<size_t>(length, sizeof r));
    std::tm tm{};
    // tm counts years from 1900 and months from 0, so December 2026 becomes 126 and 11.
    tm.tm_year = r.alarmTime.year - 1900;
    tm.tm_mon = r.alarmTime.month - 1;
    tm.tm_mday = r.alarmTime.day;
    tm.tm_hour = r.alarmTime.hour;
    tm.tm_min = r.alarmTime.minute;
    tm.tm_sec = r.alarmTime.second;
    auto* e = static_cast<Events*>(user);
    std::lock_guard<std::mutex> lock(e->m);
    // timegm reads the fields as UTC, whatever the local time zone. An alarm stamped 10:00:05 and
    // received at 10:00:05.030 stores 0.03.
    e->delays.push_back(now - double(timegm(&tm)));
}

void BM_EventClient(benchmark::State& state)
{
    const int seconds = envInt("BV_EVENT_BENCH_SECONDS", 60);
    const int cameras = envInt("BV_EVENT_BENCH_CAMERAS", 64);
    for (auto _ : state) {
        Simulator sim(cameras);
        BvOnvifInit();
        Events ev;
        std::vector<void*> handles;
        for (uint16_t port : sim.ports) {
            BvNetConnectionParam p{};
            p.address = "127.0.0.1";
            p.port = port;
            p.user = "admin";
            p.password = "admin123";
            // All connections share one Events object. It must outlive them, which holds because
            // they are stopped before the iteration's scope ends.
            p.userData = &ev;
            p.subscribeAlarm = 1;
            p.statusCallback = &onStatus;
            p.messageCallback = &onMessage;
            handles.push_back(BvOnvifConnectionStart(&p));
        }
        // Polls every 100 ms, at most 600 times, so for about 60 s. After that the run goes on
        // with the cameras that are online, and the gap shows between events and expected.
        for (int i = 0; i < 600 && ev.online.load() < cameras; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::this_thread::sleep_for(std::chrono::seconds(3));  // subscribed, past the first states
        {
            std::lock_guard<std::mutex> lock(ev.m);
            ev.delays.clear();
        }
        // Only the sleep lies between the two CPU readings, which keeps logging in, subscribing
        // and stopping out of the client's figure.
        const double cpu0 = cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const double clientCpu = cpuSeconds() - cpu0;
        std::vector<double> delays;
        {
            std::lock_guard<std::mutex> lock(ev.m);
            // Copied under the lock, since the connections are still running and may be adding
            // delays.
            delays = ev.delays;
        }
        for (void*& h : handles)
            BvOnvifConnectionStop(&h);
        BvOnvifRelease();

        // Bare readers of the same answers: one pull point per camera, PullMessages back to back,
        // each answer read by the bounded reader and its notes counted.
        std::atomic<bool> stop{false};
        std::atomic<long> notes{0};
        std::vector<std::thread> readers;
        // Read before the threads start and again after they are joined, so the bare figure also
        // covers their subscriptions and last pulls.
        const double cpu1 = cpuSeconds();
        for (uint16_t port : sim.ports)
            readers.emplace_back([port, &stop, &notes] {
                bvonvif::SoapClient soap("127.0.0.1", port, "admin", "admin123", &stop);
                soap.readClock();
                // Longer than the 10 s a pull may be held open below, so a quiet camera's empty
                // answer arrives before the receive limit.
                soap.timeouts.receiveMs = 20000;
                bvonvif::SoapAnswer a;
                const std::string ev = "http://www.onvif.org/ver10/events/wsdl";
                if (soap.call("/onvif/event_service",
                              "<CreatePullPointSubscription xmlns=\"" + ev +
                                  "\"><InitialTerminationTime>PT600S</InitialTerminationTime>"
                                  "</CreatePullPointSubscription>",
                              true, a) != bvonvif::SoapResult::Ok)
                    return;
                // Later pulls go to the address the camera returned for this subscription, reduced
                // to its path, and not to the event service.
                const bvonvif::XmlNode* addr = a.body->path("SubscriptionReference/Address");
                const std::string path = addr ? bvonvif::servicePath(addr->value()) : std::string();
                while (!stop.load()) {
                    bvonvif::SoapAnswer m;
                    if (soap.call(path,
                                  "<PullMessages xmlns=\"" + ev +
                                      "\"><Timeout>PT10S</Timeout><MessageLimit>20</MessageLimit></PullMessages>",
                                  true, m) != bvonvif::SoapResult::Ok)
                        return;
                    notes += long(bvonvif::readNotifications(*m.body).size());
                }
            });
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        stop.store(true);
        for (auto& t : readers)
            t.join();
        const double bareCpu = cpuSeconds() - cpu1;

        std::sort(delays.begin(), delays.end());
        const size_t n = delays.size();
        // The sorted delay at 99 percent of the count: with 3840 events, index 3801. No events
        // give 0.
        const double p99 = n ? delays[std::min(n - 1, size_t(double(n) * 0.99))] : 0;
        const size_t late = size_t(std::count_if(delays.begin(), delays.end(), [](double d) { return d > 1.0; }));
        const double perEvent = n ? clientCpu / double(n) : 0;
        const double perNote = notes.load() ? bareCpu / double(notes.load()) : 0;
        state.counters["events"] = double(n);
        // One event per camera and second: 64 cameras over 60 s make 3840.
        state.counters["expected"] = double(cameras) * seconds;
        state.counters["p99_delay_ms"] = p99 * 1000;
        state.counters["late_over_1s"] = double(late);
        state.counters["client_cpu_us_per_event"] = perEvent * 1e6;
        state.counters["bare_cpu_us_per_event"] = perNote * 1e6;
        // A ratio of 0 means that the bare readers got no notes, not that the client cost nothing.
        state.counters["cpu_ratio"] = perNote > 0 ? perEvent / perNote : 0;
        std::printf("events %zu of %d, p99 delay %.0f ms, %zu over 1 s; CPU per event %.1f us against %.1f us bare "
                    "(%.2f x)\n",
                    n, cameras * seconds, p99 * 1000, late, perEvent * 1e6, perNote * 1e6,
                    perNote > 0 ? perEvent / perNote : 0);
    }
}

}  // namespace

// One iteration, since the sleeps already fix the length of a phase; real time, because the
// process mostly waits and its CPU time would say little about the duration.
BENCHMARK(BM_EventClient)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_MAIN();
