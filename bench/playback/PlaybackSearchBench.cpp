// The remote playback page's day search of 5,000 records against the simulator, printed
// against its goals:
//   search to the end of its wait <= 1.3 x the device layer's own search of the same day (same run)
//   longest GUI stall during the page's search <= 100 ms
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "BvPlay/BvPlay.h"
#include "QuietTree.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "playback/PlaybackEnv.h"
#include "playback/Widget_Playback.h"
#include "playback/Widget_Playback_TimeCtrl.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "widgets/calendar/BvCalendar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

const QDate kDay(2024, 5, 3);

void spin(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < timeoutMs)
        spin(2);
    return cond();
}

// The longest gap between two turns of a 1-ms timer on the GUI thread.
class Stalls : public QObject
{
public:
    Stalls()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_worst = std::max(m_worst, now - m_last);
            m_last = now;
        });
        m_clock.start();
        m_last = m_clock.nsecsElapsed();
        m_timer.start();
    }
    double worstMs() const { return double(m_worst) / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
};

// Counts a search's records to its end text.
class Counter : public QObject
{
public:
    int records = 0;
    bool ended = false;

protected:
    void customEvent(QEvent *e) override
    {
        auto *d = dynamic_cast<QDevDataEvent *>(e);
        if (!d || int(e->type()) != DevEvent::RecordByDay)
            return;
        if (!d->m_data || !*d->m_data || QByteArray(d->m_data) == "{}")
            ended = true;
        else
            ++records;
    }
};

class Sim
{
public:
    bool start()
    {
        m_proc.setProgram(QStringLiteral("/usr/bin/python3"));
        m_proc.setArguments({QStringLiteral(BV_SOURCE_DIR "/tools/devsim/devsim.py"), "--port", "0", "--channels", "1",
                             "--record-dates", kDay.toString(Qt::ISODate), "--record-every", "17+10"});
        m_proc.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_proc.start();
        if (!m_proc.waitForStarted(5000))
            return false;
        static const QRegularExpression listening(QStringLiteral("devsim listening on 127\\.0\\.0\\.1:(\\d+)"));
        return spinUntil([&] {
            m_out += m_proc.readAllStandardOutput();
            const auto m = listening.match(QString::fromUtf8(m_out));
            if (m.hasMatch())
                m_port = quint16(m.captured(1).toUInt());
            return m_port != 0;
        }, 20000);
    }
    quint16 port() const { return m_port; }
    ~Sim()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
    }

private:
    QProcess m_proc;
    QByteArray m_out;
    quint16 m_port = 0;
};

struct Figures
{
    const char *error = "";
    int records = 0;
    int segments = 0;
    double deviceMs = 0;
    double pageMs = 0;
    double stallMs = 0;
};

QByteArray dayRequest()
{
    return QByteArrayLiteral("{\"channel\":0,\"record type\":4294967295,\"stream type\":\"main stream\","
                             "\"begin time\":\"2024-05-03 00:00:00\",\"end time\":\"2024-05-03 23:59:59\"}");
}

Figures run()
{
    Figures f;
    Sim sim;
    if (!sim.start()) {
        f.error = "simulator did not start";
        return f;
    }
    QuietTree tree;
    DeviceTreePort::setInstance(&tree);
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = QStringLiteral("nvr");
    dev->Address = QStringLiteral("127.000.000.001");
    dev->Port = sim.port();
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = false;
    bvNodeEnv::get().deviceById = [&dev](quint64 id) -> DeviceIteminfo * {
        return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
    };
    dev->login(false, true);
    if (!spinUntil([&] { return dev->isOnlineDev() && dev->paramWrap() && dev->conn(); }, 30000)) {
        f.error = "no login";
        return f;
    }
    bvChannelData ch;
    ch.m_deviceID = 7;
    ch.m_chNo = 0;
    ch.m_nPreviewStatus = bvTreeKind::CH_ONLINE;
    // The device layer alone.
    {
        Counter counter;
        const QByteArray json = dayRequest();
        _Record_Params_ params;
        params.owner = &counter;
        params.user = &counter;
        params.json = json.constData();
        QElapsedTimer t;
        t.start();
        void *h = dev->conn()->searchRecordByDay(params);
        if (!h || !spinUntil([&] { return counter.ended; }, 60000)) {
            f.error = "device search did not end";
            return f;
        }
        f.deviceMs = double(t.nsecsElapsed()) / 1e6;
        f.records = counter.records;
        dev->conn()->stopRecordSearch(h);
    }
    // The page: search button to the end of the wait.
    {
        Widget_Playback::WaitSeam &seam = Widget_Playback::waitSeam();
        seam.channels = [&ch] { return QList<bvChannelData *>{&ch}; };
        seam.run = [](Widget_Playback *p) { spinUntil([p] { return !p->isSearching(); }, 60000); };
        Widget_Playback page;
        page.resize(1920, 1080);
        page.show();
        spin(50);
        page.calendar()->setSelectDate(kDay);
        spinUntil([&] { return !page.isSearching(); }, 30000);
        spin(20);
        page.calendar()->setRecordFlag(kDay);
        Stalls stalls;
        QElapsedTimer t;
        t.start();
        page.searchButton()->click();
        spinUntil([&] { return !page.isSearching(); }, 60000);
        f.pageMs = double(t.nsecsElapsed()) / 1e6;
        // The bar's next paint belongs to the search as the user sees it.
        spin(5);
        f.stallMs = stalls.worstMs();
        f.segments = page.timeBar()->getAllRecFilesCount(0);
        seam = Widget_Playback::WaitSeam();
    }
    dev->logout(false);
    DeviceTreePort::setInstance(nullptr);
    return f;
}

void BM_DaySearch(benchmark::State &state)
{
    Figures f;
    for (auto _ : state)
        f = run();
    if (*f.error) {
        state.SkipWithError(f.error);
        std::printf("day search: %s\n", f.error);
        return;
    }
    state.counters["records"] = f.records;
    state.counters["device_ms"] = f.deviceMs;
    state.counters["page_ms"] = f.pageMs;
    state.counters["ratio"] = f.pageMs / f.deviceMs;
    state.counters["longest_stall_ms"] = f.stallMs;
    std::printf("day search of %d records (%d on the bar): page %.1f ms, device layer %.1f ms, ratio %.2f (goal <= "
                "1.3), longest GUI stall %.1f ms (goal <= 100)\n",
                f.records, f.segments, f.pageMs, f.deviceMs, f.pageMs / f.deviceMs, f.stallMs);
}
BENCHMARK(BM_DaySearch)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    bvDatabasePaths paths;
    paths.dataFolder = data.path() + QStringLiteral("/data");
    paths.runFolder = QStringLiteral(BV_RUN_DIR);
    paths.dbFolder = data.path() + QStringLiteral("/sqldatabase");
    QString error;
    if (!bvDatabaseSetup::openMain(paths, &error)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(error));
        return 1;
    }
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    bvnet::testing::ForgetSrpDevicesInMemory();
    DeviceObjectServices &s = DeviceObjectServices::get();
    s.loginType = [] { return 0; };
    s.channelName = [](int ch, int) { return QStringLiteral("CH%1").arg(ch + 1); };
    DeviceIteminfo::installNodeHooks();
    PlaybackEnv::seams().toast = [](int id) { std::printf("toast %d\n", id); };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bvDatabaseSetup::releaseAll();
    return 0;
}
