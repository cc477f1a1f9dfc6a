// The copy of all AI alarm settings from one device to 16 against its goal: wall time <= 1.5 x the
// same number of plain round trips to the simulator, sent one after another through the same
// device objects (the copy is one request at a time), and <= 5 MiB more resident memory during
// the copy. One HTTP-API AI device of the simulator behind 17 device objects with a web session
// each; median of BV_BENCH_RUNS rounds (3).
#include "../common/Resident.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "aialarm/bvAlarmWidget.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/httpObj.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTargets = 16;

std::unique_ptr<DeviceIteminfo> webDevice(const bvbench::BenchSim &sim, int id)
{
    static const QRegularExpression re(QStringLiteral("devsim http on 127\\.0\\.0\\.1:(\\d+)"));
    const auto m = re.match(QString::fromUtf8(sim.output()));
    if (!m.hasMatch())
        return nullptr;
    auto dev = std::make_unique<DeviceIteminfo>(false, nullptr);
    dev->ID = id;
    dev->Name = QStringLiteral("ai-%1").arg(id);
    dev->DevType = 3;
    dev->m_strHttpIp = QStringLiteral("127.0.0.1");
    dev->Address = dev->m_strHttpIp;
    dev->m_HttpPort = m.captured(1).toInt();
    dev->m_IsHttps = 0;
    dev->SupportFaceOP = true;
    dev->m_bLogined = true;
    dev->m_nLoginStatus = 1;
    dev->m_bSupportAiCc = dev->m_bSupportFaceAttribute = dev->m_bSupportAiPidLcd = dev->m_bSupportFaceAttendance = true;
    dev->CreateConnection();
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(dev->getUrl() + QStringLiteral("/API/Web/Login")));
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = nam.post(req, "{}");
    bvbench::spinUntil([&] { return reply->isFinished(); }, 10000, 1);
    dev->m_strCookie = QString::fromLatin1(reply->rawHeader("Set-Cookie")).section(';', 0, 0);
    dev->m_Httptoken = QString::fromLatin1(reply->rawHeader("X-csrftoken"));
    reply->deleteLater();
    return dev->m_strCookie.isEmpty() ? nullptr : std::move(dev);
}

// The codes of a copy: the source's reads (each Range bringing its Get), then per target the Sets.
std::vector<std::pair<int, int>> copyRequests()
{
    std::vector<std::pair<int, int>> out;  // (device index, code)
    for (int code : {9, 12, 18, 15, 21, 29, 32, 35, 38, 24}) {
        out.emplace_back(0, code);
        out.emplace_back(0, code + 1);
    }
    out.emplace_back(0, 27);
    for (int t = 1; t <= kTargets; ++t)
        for (int code : {11, 14, 17, 20, 23, 31, 34, 37, 40, 26, 28})
            out.emplace_back(t, code);
    return out;
}

// The same requests as plain round trips, one after another; ms until the last answer.
double plainRoundTrips(const std::vector<std::unique_ptr<DeviceIteminfo>> &devs, const bvAlarmWidget &tab)
{
    const auto requests = copyRequests();
    size_t next = 0;
    bool done = false;
    std::vector<QMetaObject::Connection> links;
    auto send = [&] {
        if (next >= requests.size()) {
            done = true;
            return;
        }
        const auto &r = requests[next++];
        devs[size_t(r.first)]->http()->postAPI(bvAlarmWidget::requestPath(r.second), tab.requestBody(r.second),
                                               r.second, 20, -1);
    };
    for (const auto &d : devs)
        links.push_back(QObject::connect(d.get(), &DeviceIteminfo::sendHttpObjSigAlarmWidget,
                                         [&](int, QJsonObject, int) { send(); }));
    QElapsedTimer t;
    t.start();
    send();
    bvbench::spinUntil([&] { return done; }, 120000, 1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (auto &c : links)
        QObject::disconnect(c);
    return ms;
}

void BM_CopyToSixteenDevices(benchmark::State &state)
{
    const int runs =
        qMax(1, qEnvironmentVariableIntValue("BV_BENCH_RUNS") ? qEnvironmentVariableIntValue("BV_BENCH_RUNS") : 3);
    std::vector<double> ratios, grown;
    const char *error = "";
    for (auto _ : state) {
        bvbench::BenchSim sim;
        if (!sim.start({"--channels", "4", "--http-api", "on", "--http-port", "0", "--face-ops"})) {
            error = "simulator did not start";
            break;
        }
        std::vector<std::unique_ptr<DeviceIteminfo>> devs;
        QList<DeviceIteminfo *> list;
        for (int i = 0; i <= kTargets; ++i) {
            devs.push_back(webDevice(sim, 100 + i));
            if (!devs.back()) {
                error = "no web session";
                break;
            }
            list << devs.back().get();
        }
        if (*error)
            break;
        QStringList targets;
        for (int i = 1; i <= kTargets; ++i)
            targets << devs[size_t(i)]->Name;
        bvAlarmWidget tab(nullptr, nullptr, nullptr, [list] { return list; });
        tab.resize(1200, 900);
        tab.show();
        // Sampled on every reply the copy handles: the most the copy held above where it began.
        double peak = 0;
        for (const auto &d : devs)
            QObject::connect(d.get(), &DeviceIteminfo::sendHttpObjSigAlarmWidget,
                             [&peak](int, QJsonObject, int) { peak = std::max(peak, bvbench::residentMiB()); });
        plainRoundTrips(devs, tab);  // warms the connections
        tab.copyTo(devs.front()->Name, targets);
        for (int r = 0; r < runs; ++r) {
            const double plain = plainRoundTrips(devs, tab);
            const double before = bvbench::residentMiB();
            peak = before;
            QElapsedTimer t;
            t.start();
            tab.copyTo(devs.front()->Name, targets);  // returns when the copy has ended
            const double copied = double(t.nsecsElapsed()) / 1e6;
            std::printf(
                "round %d: copy to %d devices %.1f ms, %zu plain round trips %.1f ms, ratio %.2f, resident +%.1f MiB\n",
                r + 1, kTargets, copied, copyRequests().size(), plain, copied / plain, peak - before);
            ratios.push_back(copied / plain);
            grown.push_back(peak - before);
        }
    }
    if (*error) {
        state.SkipWithError(error);
        std::printf("ai alarm copy: %s\n", error);
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    std::sort(grown.begin(), grown.end());
    const double ratio = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    const double mib = grown.empty() ? 0 : grown.back();
    std::printf("copy to %d devices: median ratio %.2f (goal <= 1.5), most resident growth %.1f MiB (goal <= 5)\n",
                kTargets, ratio, mib);
    state.counters["ratio"] = ratio;
    state.counters["grew_mib"] = mib;
}
BENCHMARK(BM_CopyToSixteenDevices)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!bvbench::setUpDeviceBench(data))
        return 1;
    InitXmlLanguage(QStringLiteral(BV_RUN_DIR "/Language/ENU.xml"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
