// Start-up login at scale. Prints the figures against their goal:
//   longest GUI-thread stall while 1,000 devices log in <= 100 ms
// The devices are served by one simulator process (--devices 1000, each its own port); the
// registry takes them and logs them in as at start-up (its batched login: five every 500 ms),
// and once more all at once (the worst case for the GUI thread: every login status at once).
// BV_STARTUP_DEVICES overrides the count, BV_BENCH_RUNS the rounds (3); BV_STARTUP_BATCHED=0
// leaves out the batched login (about 100 s a round at 1,000 devices).
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentModel.h"

#include "BvNet/BvNet.h"

#include "StartupSim.h"
#include "../common/BenchRounds.h"
#include "../common/EventStalls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

int deviceCount()
{
    const int n = qEnvironmentVariableIntValue("BV_STARTUP_DEVICES");
    return n > 0 ? n : 1000;
}

// Runs the event loop until done() or the time is up; answers the longest gap between two
// turns of a 5 ms heartbeat beyond its own period (the GUI thread's longest stall). The loop
// sleeps in the event loop between events: a loop of timed processEvents calls would spin
// (Qt 5 ignores WaitForMoreEvents with a timeout) and take a core from the threads measured.
qint64 longestStall(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer since;
    since.start();
    qint64 worst = 0;
    QEventLoop loop;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        worst = qMax(worst, since.restart() - 5);
    });
    // The end is tested every 100 ms, not after every event: a test that walks all devices
    // after each event would load the GUI thread with work the client never does.
    QTimer check;
    check.setInterval(100);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    beat.start();
    check.start();
    loop.exec();
    beat.stop();
    check.stop();
    return worst;
}

std::unique_ptr<BvEquipmentModel> makeRegistry(const QList<quint16> &ports)
{
    auto registry = std::make_unique<BvEquipmentModel>();
    quint64 id = 1;
    for (quint16 port : ports) {
        auto *d = new DeviceIteminfo(true, nullptr);
        d->ID = qint64(id);
        d->GroupID = 100000 + id;
        d->Name = QStringLiteral("dev %1").arg(id);
        d->Address = QStringLiteral("127.0.0.1");
        d->Port = port;
        d->User = QStringLiteral("admin");
        d->Password = QStringLiteral("123456");
        d->ChannelNum = 1;  // as stored: no channel change at login
        d->EnableHttpCheck = false;
        registry->addDeviceInfo(d, false);
        ++id;
    }
    return registry;
}

int onlineCount(const BvEquipmentModel &registry)
{
    int n = 0;
    for (DeviceIteminfo *d : registry.devices())
        n += d->isOnlineDev() ? 1 : 0;
    return n;
}

// The stall is the longest GUI-thread event (each event's own part, nested loops included)
// or the heartbeat's longest gap, whichever is longer.
double report(const char *what, const BvEquipmentModel &registry, qint64 beatGap, qint64 ms)
{
    auto *app = bvbench::EventTimedApp::self();
    const double stall = qMax(double(beatGap), app->slowestMs());
    std::printf("%s: %d of %d devices online in %lld ms, longest GUI-thread stall %.1f ms (goal <= 100): "
                "slowest of %lld events %.1f ms (type %d to %s), heartbeat's longest gap %lld ms\n",
                what, onlineCount(registry), registry.deviceCount(), (long long)ms, stall, (long long)app->events(),
                app->slowestMs(), app->slowestType(), app->slowestClass().constData(), (long long)beatGap);
    std::fflush(stdout);
    app->reset();
    return stall;
}

// One round: the heartbeat alone for a second (the baseline: what the machine's load alone
// stalls the GUI thread), the batched start-up login (unless BV_STARTUP_BATCHED=0), then every
// device logging in at once.
struct Round
{
    double idleStall = 0, batchedStall = -1, allStall = 0;
};

Round oneRound(const StartupSim &sim)
{
    Round r;
    bvbench::EventTimedApp::self()->reset();
    const qint64 idleGap = longestStall([] { return false; }, 1000);
    r.idleStall = qMax(double(idleGap), bvbench::EventTimedApp::self()->slowestMs());
    bvbench::EventTimedApp::self()->reset();
    std::printf("baseline, nothing logging in: longest GUI-thread stall %.0f ms\n", r.idleStall);
    if (!qEnvironmentVariableIsSet("BV_STARTUP_BATCHED") || qEnvironmentVariableIntValue("BV_STARTUP_BATCHED") != 0) {
        auto registry = makeRegistry(sim.ports);
        bvbench::EventTimedApp::self()->reset();
        QElapsedTimer t;
        t.start();
        registry->LoginAllDevice();
        const qint64 stall = longestStall([&] { return onlineCount(*registry) == registry->deviceCount(); },
                                          20000 + registry->deviceCount() * 150);
        r.batchedStall = report("batched start-up login", *registry, stall, t.elapsed());
        registry->LogoutAllDevice();
    }
    {
        auto registry = makeRegistry(sim.ports);
        bvbench::EventTimedApp::self()->reset();
        QElapsedTimer t;
        t.start();
        for (DeviceIteminfo *d : registry->devices())
            d->login(false, true);
        const qint64 loginCalls = t.elapsed();
        const qint64 stall = longestStall([&] { return onlineCount(*registry) == registry->deviceCount(); }, 120000);
        // The benchmark's own loop of login calls is no event of the client's; events handled
        // inside those calls are timed all the same.
        r.allStall = report("all at once", *registry, stall, t.elapsed());
        std::printf("  (the benchmark's loop of %d login calls took %lld ms)\n", registry->deviceCount(),
                    (long long)loginCalls);
        registry->LogoutAllDevice();
    }
    return r;
}

void BM_StartupLogin(benchmark::State &state)
{
    StartupSim sim;
    if (!sim.start(deviceCount(), 1)) {
        state.SkipWithError("the simulator did not list its devices");
        return;
    }
    // BV_STALL_TRACE_MS: the stacks of events longer than this many milliseconds.
    const int traceMs = qEnvironmentVariableIntValue("BV_STALL_TRACE_MS");
    std::unique_ptr<bvbench::StallTracer> tracer;
    if (traceMs > 0) {
        tracer = std::make_unique<bvbench::StallTracer>(traceMs);
        bvbench::EventTimedApp::self()->beatTracer(true);
    }
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("startup");
        std::vector<double> idle, batched, all;
        const int rounds = bvbench::roundCount();
        for (int i = 0; i < rounds; ++i) {
            const Round r = oneRound(sim);
            idle.push_back(r.idleStall);
            if (r.batchedStall >= 0)
                batched.push_back(r.batchedStall);
            all.push_back(r.allStall);
        }
        const double loadEnd = bvbench::loadAverage();
        std::printf("startup (%d devices, load %.2f at start, %.2f at end): longest GUI-thread stall, medians of "
                    "rounds: all at once %s ms (goal <= 100)",
                    deviceCount(), loadStart, loadEnd, bvbench::describe(all, "%.0f").c_str());
        if (!batched.empty())
            std::printf(", batched %s ms", bvbench::describe(batched, "%.0f").c_str());
        std::printf("; baseline with nothing logging in %s ms\n", bvbench::describe(idle, "%.0f").c_str());
        std::fflush(stdout);
        state.counters["all_at_once_stall_ms"] = bvbench::spread(all).median;
        if (!batched.empty())
            state.counters["batched_stall_ms"] = bvbench::spread(batched).median;
        state.counters["idle_stall_ms"] = bvbench::spread(idle).median;
    }
    if (tracer) {
        bvbench::EventTimedApp::self()->beatTracer(false);
        tracer->stop();
        tracer->print("startup");
    }
}
BENCHMARK(BM_StartupLogin)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bvbench::EventTimedApp app(argc, argv);
    BvNetInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    BvNetRelease();
    return 0;
}
