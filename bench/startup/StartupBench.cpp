// Start-up login at scale. Prints the figures against their goal:
//   longest GUI-thread stall while 1,000 devices log in <= 100 ms
// The devices are served by one simulator process (--devices 1000, each its own port); the
// registry takes them and logs them in as at start-up (its batched login: five every 500 ms),
// and once more all at once (the worst case for the GUI thread: every login status at once).
// BV_STARTUP_DEVICES overrides the count.
#include "devices/DeviceIteminfo.h"
#include "tree/BvEquipmentModel.h"

#include "BvNet/BvNet.h"

#include "StartupSim.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

int deviceCount()
{
    const int n = qEnvironmentVariableIntValue("BV_STARTUP_DEVICES");
    return n > 0 ? n : 1000;
}

// Times every event the GUI thread handles; remembers the slowest (its type and receiver).
class TimedApp : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *e) override
    {
        QElapsedTimer t;
        t.start();
        const int type = int(e->type());
        const char *cls = receiver ? receiver->metaObject()->className() : "?";
        const bool r = QApplication::notify(receiver, e);
        const qint64 ms = t.elapsed();
        if (ms > slowestMs) {
            slowestMs = ms;
            slowestType = type;
            slowestClass = cls;
        }
        return r;
    }
    void reset() { slowestMs = 0; }
    qint64 slowestMs = 0;
    int slowestType = 0;
    QByteArray slowestClass;
};

// Runs the event loop until done() or the time is up; answers the longest gap between two
// turns of a 5 ms heartbeat beyond its own period (the GUI thread's longest stall).
qint64 longestStall(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer since, total;
    since.start();
    total.start();
    qint64 worst = 0;
    QTimer beat;
    beat.setInterval(5);
    QObject::connect(&beat, &QTimer::timeout, [&] {
        worst = qMax(worst, since.restart() - 5);
    });
    beat.start();
    // The end is tested between waits, not after every event: a test that walks all devices
    // after each event would load the GUI thread with work the client never does.
    QElapsedTimer sinceCheck;
    sinceCheck.start();
    while (total.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (sinceCheck.elapsed() >= 100) {
            if (done())
                break;
            sinceCheck.restart();
        }
    }
    beat.stop();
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

void report(const char *what, const BvEquipmentModel &registry, qint64 stall, qint64 ms)
{
    auto *app = static_cast<TimedApp *>(QCoreApplication::instance());
    std::printf("%s: %d of %d devices online in %lld ms, longest GUI-thread stall %lld ms (goal <= 100); "
                "slowest event %lld ms (type %d to %s)\n",
                what, onlineCount(registry), registry.deviceCount(), (long long)ms, (long long)stall,
                (long long)app->slowestMs, app->slowestType, app->slowestClass.constData());
    std::fflush(stdout);
    app->reset();
}

void BM_StartupLogin(benchmark::State &state)
{
    StartupSim sim;
    if (!sim.start(deviceCount(), 1)) {
        state.SkipWithError("the simulator did not list its devices");
        return;
    }
    for (auto _ : state) {
        {
            auto registry = makeRegistry(sim.ports);
            static_cast<TimedApp *>(QCoreApplication::instance())->reset();
            QElapsedTimer t;
            t.start();
            registry->LoginAllDevice();
            const qint64 stall = longestStall([&] { return onlineCount(*registry) == registry->deviceCount(); },
                                              20000 + registry->deviceCount() * 150);
            report("batched start-up login", *registry, stall, t.elapsed());
            state.counters["batched_stall_ms"] = double(stall);
            registry->LogoutAllDevice();
        }
        {
            auto registry = makeRegistry(sim.ports);
            QElapsedTimer t;
            t.start();
            for (DeviceIteminfo *d : registry->devices())
                d->login(false, true);
            const qint64 loginCalls = t.elapsed();
            const qint64 stall = longestStall([&] { return onlineCount(*registry) == registry->deviceCount(); }, 120000);
            report("all at once", *registry, qMax(stall, loginCalls), t.elapsed());
            std::printf("  (the %d login calls themselves took %lld ms)\n", registry->deviceCount(), (long long)loginCalls);
            state.counters["all_at_once_stall_ms"] = double(qMax(stall, loginCalls));
            registry->LogoutAllDevice();
        }
    }
}
BENCHMARK(BM_StartupLogin)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApp app(argc, argv);
    BvNetInit();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    BvNetRelease();
    return 0;
}
