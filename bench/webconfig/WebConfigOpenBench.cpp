// Opening the configuration window: from `startPage` to the channel table painted (every channel
// row there, the simulator's "online" states in it), against a bare web view that loads the
// same entry page over a web channel of its own and is answered with the very messages the
// window sent in the same round, each as soon as the page message that preceded it comes (no
// device requests, no reports to convert). Both use a fresh off-the-record profile and the
// same check of the table. Runs under Xvfb (xvfb-run -a), a simulator of 8 channels.
// Goal: window / bare at most 1.5, as the median of BV_BENCH_RUNS rounds (default 3) after one
// unmeasured opening, with the load average. BV_BENCH_VERBOSE=1 lists the messages when one fails.
#include "../common/BenchRounds.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"

#include "QuietTree.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "../common/NodeBenchLookup.h"
#include "webconfig/WebEngineStartup.h"
#include "webconfig/bvWebConext.h"
#include "webconfig/bvWebPage.h"
#include "webconfig/bvWebView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 8;
const char *const kPainted =
    "(function(){var t=document.getElementById('chtable');"
    "return !!t && t.querySelectorAll('tr').length===9 && t.textContent.indexOf('online')>=0;})()";

// What the window sent to its page, each after how many page messages and finished loads had come.
struct Sent
{
    int kind;  // 0 event, 1 control, 2 encoded
    QString text;
    int after;
};

// Counts the page's messages on a bridge object and its finished loads (the window answers a
// finished load with its start data) and records what goes out on it. The window answers a page
// message inside the same call, before this counter hears of it: a message sent in the same
// turn of the event loop as the count that follows it belongs to that count.
struct Recorder
{
    int incoming = 0;
    std::vector<Sent> out;
    std::vector<size_t> thisTurn;

    void counted()
    {
        ++incoming;
        for (size_t i : thisTurn)
            out[i].after = incoming;
        thisTurn.clear();
    }
    void sent(int kind, const QString &text)
    {
        if (thisTurn.empty())
            QTimer::singleShot(0, [this] { thisTurn.clear(); });
        thisTurn.push_back(out.size());
        out.push_back({kind, text, incoming});
    }
    void attach(QWebEnginePage *page, bvWebConext *c, bool record)
    {
        QObject::connect(page, &QWebEnginePage::loadFinished, [this] { counted(); });
        QObject::connect(c, &bvWebConext::recvMsg, [this] { counted(); });
        QObject::connect(c, &bvWebConext::recvMsgJson, [this] { counted(); });
        if (!record)
            return;
        QObject::connect(c, &bvWebConext::sendToWebData, [this](const QString &t) { sent(0, t); });
        QObject::connect(c, &bvWebConext::sendJsonToWeb, [this](const QString &t) { sent(1, t); });
        QObject::connect(c, &bvWebConext::sendToWebDataEncode, [this](const QString &t) { sent(2, t); });
    }
};

// Asks the page whether the table is painted, one check at a time, until it is or time is up.
template <class Page>
bool waitPainted(Page *page, int timeoutMs)
{
    bool painted = false, pending = false;
    QElapsedTimer t;
    t.start();
    while (!painted && t.elapsed() < timeoutMs) {
        if (!pending) {
            pending = true;
            page->runJavaScript(QString::fromLatin1(kPainted), [&](const QVariant &v) {
                painted = v.toBool();
                pending = false;
            });
        }
        bvbench::spin(2);
    }
    // The last answer may still be on its way: let it land before the locals go.
    bvbench::spinUntil([&] { return !pending; }, 5000);
    return painted;
}

// Seconds from startPage to the table painted; -1 when it did not come.
double OpenWindow(DeviceIteminfo *dev, Recorder *rec, QUrl *url, QList<QWebEngineScript> *scripts)
{
    bvWebPage window;
    window.setDev(dev);
    window.resize(1280, 800);
    window.show();
    QElapsedTimer t;
    t.start();
    window.startPage(0, QStringLiteral("brevanto"), QStringLiteral("ENU"), -1);
    if (!window.pageObject() || !window.context())
        return -1;
    rec->attach(window.pageObject(), window.context(), true);
    *url = window.startUrl();
    *scripts = window.pageObject()->scripts().toList();
    const bool ok = waitPainted(window.pageObject(), 60000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!ok)
        std::printf("window: no table at %s (login answered %d)\n", qPrintable(window.pageObject()->url().toString()),
                    int(window.loginAnswered()));
    return ok ? s : -1;
}

// The bare view: the same page and the same messages, nothing else.
double OpenBare(const QUrl &url, const QList<QWebEngineScript> &scripts, const std::vector<Sent> &script)
{
    auto *profile = new QWebEngineProfile();
    QWebEngineView view;
    auto *page = new QWebEnginePage(profile, &view);
    view.setPage(page);
    page->scripts().insert(scripts);  // the client's texts, as the window gives its pages
    bvWebConext context;
    QWebChannel channel;
    channel.registerObject(QStringLiteral("bvWebConext"), &context);
    page->setWebChannel(&channel);
    Recorder rec;
    rec.attach(page, &context, false);
    size_t next = 0;
    auto replay = [&] {
        while (next < script.size() && script[next].after <= rec.incoming) {
            const Sent &s = script[next++];
            if (s.kind == 0)
                emit context.sendToWebData(s.text);
            else if (s.kind == 1)
                emit context.sendJsonToWeb(s.text);
            else
                emit context.sendToWebDataEncode(s.text);
        }
    };
    QObject::connect(&context, &bvWebConext::recvMsg, &context, replay, Qt::QueuedConnection);
    QObject::connect(&context, &bvWebConext::recvMsgJson, &context, replay, Qt::QueuedConnection);
    QObject::connect(page, &QWebEnginePage::loadFinished, &context, replay, Qt::QueuedConnection);
    view.resize(1280, 800);
    view.show();
    QElapsedTimer t;
    t.start();
    replay();
    page->load(url);
    const bool ok = waitPainted(page, 60000);
    const double s = double(t.nsecsElapsed()) / 1e9;
    if (!ok)
        std::printf("bare view: no table at %s (%d page messages, %zu of %zu answers)\n",
                    qPrintable(page->url().toString()), rec.incoming, next, script.size());
    if (!ok && std::getenv("BV_BENCH_VERBOSE"))
        for (const Sent &m : script)
            std::printf("  after %d, kind %d: %s\n", m.after, m.kind, qPrintable(m.text.left(200).simplified()));
    view.setPage(nullptr);
    delete page;
    delete profile;
    return ok ? s : -1;
}

void BM_OpenWindow(benchmark::State &state)
{
    for (auto _ : state) {
        const double loadStart = bvbench::printLoad("configuration window");
        QTemporaryDir data;
        if (!bvbench::setUpDeviceBench(data)) {
            state.SkipWithError("no databases");
            return;
        }
        bvbench::BenchSim sim;
        if (!sim.start({"--channels", QString::number(kChannels)})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        QuietTree tree;
        DeviceTreePort::setInstance(&tree);
        auto dev = bvbench::simDevice(QStringLiteral("front"), sim.port());
        dev->ChannelNum = kChannels;
        bvbench::setDeviceLookup([&dev](quint64 id) -> DeviceIteminfo * {
            return dev && quint64(dev->ID) == id ? dev.get() : nullptr;
        });
        dev->login(false, true);
        if (!bvbench::spinUntil([&] { return dev->m_nLoginStatus == 1; }, 30000)) {
            state.SkipWithError("no login");
            DeviceTreePort::setInstance(nullptr);
            return;
        }
        std::vector<double> ratios, windows, bares;
        const int rounds = bvbench::roundCount();
        bool failed = false;
        {
            // The engine's first view starts its processes: one unmeasured opening first, so
            // that neither side of the first round pays for that.
            Recorder warm;
            QUrl url;
            QList<QWebEngineScript> scripts;
            failed = OpenWindow(dev.get(), &warm, &url, &scripts) <= 0;
            bvbench::spin(200);
        }
        for (int r = 0; r < rounds && !failed; ++r) {
            Recorder rec;
            QUrl url;
            QList<QWebEngineScript> scripts;
            const double w = OpenWindow(dev.get(), &rec, &url, &scripts);
            bvbench::spin(200);  // the window's page and its render process gone
            const double b = w > 0 ? OpenBare(url, scripts, rec.out) : -1;
            bvbench::spin(200);
            if (w <= 0 || b <= 0) {
                failed = true;
                break;
            }
            windows.push_back(w * 1e3);
            bares.push_back(b * 1e3);
            ratios.push_back(w / b);
            std::printf("round %d: window %.0f ms, bare view %.0f ms (%zu messages replayed): %.2f\n", r + 1, w * 1e3,
                        b * 1e3, rec.out.size(), w / b);
            std::fflush(stdout);
        }
        if (failed) {
            state.SkipWithError("the table was not painted");
        } else {
            std::printf("startPage to the channel table painted: %s of the bare view (goal <= 1.5); window %s ms, "
                        "bare view %s ms\n",
                        bvbench::describe(ratios).c_str(), bvbench::describe(windows, "%.0f").c_str(),
                        bvbench::describe(bares, "%.0f").c_str());
            std::printf("load average %.2f at the start, %.2f at the end\n", loadStart, bvbench::loadAverage());
            state.counters["ratio"] = bvbench::spread(ratios).median;
            state.counters["window_ms"] = bvbench::spread(windows).median;
            state.counters["bare_ms"] = bvbench::spread(bares).median;
        }
        std::fflush(stdout);
        dev->logout(false);
        bvbench::spin(100);
        dev.reset();
        DeviceTreePort::setInstance(nullptr);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    WebEngineStartup::prepare();
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("BM_OpenWindow", BM_OpenWindow)->Iterations(1)->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
