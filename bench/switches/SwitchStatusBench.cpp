// The status page of a 48-port switch refreshed every 5 s for a long watch (10 minutes unless
// BV_SWITCH_STATUS_SECONDS says otherwise; the refreshes come back to back, each one with its
// counters advanced as a switch advances them).
//   BM_StatusPlainFill     one refresh's two replies read into the port records and the three
//                          status models in a plain loop (the baseline)
//   BM_StatusPageRefresh   the same replies handed to the shown page as the device object
//                          delivers them, then the page painted; counters x_plain (the handling
//                          against the baseline measured in the same run, target <= 2) and
//                          paint_us (the paint that follows, for information)
//   BM_StatusPageWatch     the whole watch on one page; counters refreshes and grow_KiB
//                          (resident size after against before, after one minute to warm up;
//                          target <= 2048)
#include "../common/Resident.h"
#include "devices/DeviceIteminfo.h"
#include "switches/config/BvDeviceStatusPage.h"
#include "switches/config/SwitchStatusModels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPorts = 48;
constexpr int kInfoIndex = 150;
constexpr int kStatusIndex = 159;
constexpr int kPeriodSeconds = 5;

int watchSeconds()
{
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("BV_SWITCH_STATUS_SECONDS", &ok);
    return ok && s > 0 ? s : 600;
}

QJsonObject infoReply()
{
    QJsonArray ports;
    for (int p = 1; p <= kPorts + 2; ++p)
        ports.append(QJsonObject{{"index", p}, {"port_name", QStringLiteral("Port%1").arg(p)},
                                 {"port_category", p > kPorts ? "uplink" : "poe"}, {"port_rate", p % 3},
                                 {"flow_ctrl", p % 2 == 0}, {"poe_switch", p % 4 != 0},
                                 {"link_state", p % 5 == 0 ? "down" : "up"}});
    return QJsonObject{{"htt_status", 200}, {"data", QJsonObject{{"port", ports}}}};
}

// The port status of the n-th refresh: the counters grow with every one.
QByteArray statusBytes(int n)
{
    QJsonArray info;
    for (int p = 1; p <= kPorts + 2; ++p) {
        const bool busy = p <= kPorts;
        const double k = double(n + 1);
        info.append(QJsonObject{{"index", p}, {"multi_channel", busy ? 1 : 0}, {"device_type", double(busy ? 4LL << 40 : 0)},
                                {"ip", busy ? QStringLiteral("10.0.%1.%2").arg(p / 200).arg(p % 200) : QString()},
                                {"alias", busy ? QStringLiteral("Camera %1").arg(p) : QString()},
                                {"output_power", busy ? QStringLiteral("%1W").arg(3.5 + p / 10.0) : QStringLiteral("0.0W")},
                                {"send_rate", 500000.0 * p}, {"sendrate_peak", 650000.0 * p},
                                {"receive_rate", 12000.0 * p}, {"receiverate_peak", 20000.0 * p},
                                {"send_bytes", 5e6 * p * k}, {"send_messages", 3500.0 * p * k},
                                {"receive_bytes", 120000.0 * p * k}, {"receive_messages", 900.0 * p * k}});
    }
    return QJsonDocument(QJsonObject{{"htt_status", 200},
                                     {"data", QJsonObject{{"poe_max", "480W"}, {"poe_peak", "250.0W"}, {"poe_min", "0.0W"},
                                                          {"poe_power", "192.0W"}, {"port_info", info}}}})
        .toJson(QJsonDocument::Compact);
}

const QByteArray &infoBytes()
{
    static const QByteArray b = QJsonDocument(infoReply()).toJson(QJsonDocument::Compact);
    return b;
}

// A few refreshes' replies, reused round the watch (the counters still differ between neighbours).
const QVector<QByteArray> &statusSamples()
{
    static const QVector<QByteArray> s = [] {
        QVector<QByteArray> out;
        for (int i = 0; i < 12; ++i)
            out << statusBytes(i);
        return out;
    }();
    return s;
}

struct PlainModels
{
    bvDevStatusModel poe{4}, link{2}, statistics{1};
};

void plainFill(PlainModels &m, int n)
{
    PortStatisticsMap ports;
    SwitchStatus::mergePortInfo(ports, QJsonDocument::fromJson(infoBytes()).object());
    SwitchStatus::mergePortStatus(ports, QJsonDocument::fromJson(statusSamples()[n % statusSamples().size()]).object());
    m.poe.AddStatusInfo(ports);
    m.link.AddStatusInfo(ports);
    m.statistics.AddStatusInfo(ports);
}

struct ShownPage
{
    ShownPage() : page(&device)
    {
        device.ChannelNum = kPorts;
        page.resize(1200, 800);
        page.show();
        QApplication::processEvents();
    }
    // One refresh as the device object delivers it: both replies read and handled.
    void handle(int n)
    {
        page.AnalyseStatusInfo(kInfoIndex, QJsonDocument::fromJson(infoBytes()).object(), 0);
        page.AnalyseStatusInfo(kStatusIndex, QJsonDocument::fromJson(statusSamples()[n % statusSamples().size()]).object(), 0);
    }
    // The paint that follows on screen.
    static void paint() { QApplication::processEvents(); }
    void refresh(int n)
    {
        handle(n);
        paint();
    }
    DeviceIteminfo device;
    BvDeviceStatusPage page;
};

void BM_StatusPlainFill(benchmark::State &state)
{
    PlainModels m;
    int n = 0;
    for (auto _ : state)
        plainFill(m, n++);
}
BENCHMARK(BM_StatusPlainFill)->Unit(benchmark::kMicrosecond);

void BM_StatusPageRefresh(benchmark::State &state)
{
    ShownPage shown;
    PlainModels m;
    constexpr int kRounds = 50;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < kRounds; ++i)
        plainFill(m, i);
    const double plainNs = double(t.nsecsElapsed()) / kRounds;
    int n = 0;
    qint64 pageNs = 0, paintNs = 0;
    for (auto _ : state) {
        t.restart();
        shown.handle(n++);
        pageNs += t.nsecsElapsed();
        t.restart();
        ShownPage::paint();
        paintNs += t.nsecsElapsed();
    }
    state.counters["x_plain"] = n > 0 && plainNs > 0 ? double(pageNs) / n / plainNs : 0;
    state.counters["paint_us"] = n > 0 ? double(paintNs) / n / 1000.0 : 0;
}
BENCHMARK(BM_StatusPageRefresh)->Unit(benchmark::kMicrosecond);

void BM_StatusPageWatch(benchmark::State &state)
{
    const int refreshes = watchSeconds() / kPeriodSeconds;
    qint64 grow = 0;
    for (auto _ : state) {
        ShownPage shown;
        const int warm = qMin(refreshes, 60 / kPeriodSeconds);
        for (int i = 0; i < warm; ++i)
            shown.refresh(i);
        const qint64 before = bvbench::residentKiB();
        for (int i = warm; i < refreshes; ++i)
            shown.refresh(i);
        grow = bvbench::residentKiB() - before;
    }
    state.counters["refreshes"] = refreshes;
    state.counters["grow_KiB"] = double(grow);
}
BENCHMARK(BM_StatusPageWatch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
