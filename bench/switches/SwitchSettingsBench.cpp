// The switch settings dialog at the size of a 48-port switch.
//   BM_PortJsonRoundTrip   the port reply's bytes through QJsonDocument::fromJson and the three set
//                          bodies through toJson (the baseline)
//   BM_PortTablesLoadSave  the same bytes read into the property, PoE and long-distance models and
//                          the three set bodies built and written; counter x_json (target <= 2)
//   BM_PortPagesLoadSave   the same through the three pages with their persistent editors
//                          (for information: the editors are widgets)
//   BM_DialogOpenClose     100 dialogs opened and closed; counter grow_KiB (resident size after
//                          against before, after 10 to warm up; target <= 2048)
#include "../common/Resident.h"
#include "devices/DeviceIteminfo.h"
#include "switches/config/SwitchPortModels.h"
#include "switches/config/SwitchPortPages.h"
#include "switches/config/bvRemoteSwitchSetting.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Each case starts from one synthetic reply, a JSON object with 50 port entries, and pushes it
// through one more layer than the case before: JSON alone, then the table models, then the pages
// with their widgets. The JSON case leaves its mean time in g_jsonNs, and the next two divide
// their own mean by it, so they depend on it having run first in the same process. The dialog case
// stands apart and measures memory instead of time.
constexpr int kPorts = 48;

QByteArray portReplyBytes()
{
    QJsonArray ports;
    // Runs to 50: ports 1 to 48 are PoE ports, while 49 and 50 are uplinks with type 2 and
    // bandwidth 1000.
    for (int p = 1; p <= kPorts + 2; ++p) {
        const bool uplink = p > kPorts;
        // The settings vary with the port number so that rows differ: port_rate cycles 1, 2, 0,
        // flow control is on for even ports, and poe_switch is off at 4, 8 and so on up to 48.
        ports.append(QJsonObject{{"index", p},
                                 {"port_name", QStringLiteral("Port%1").arg(p)},
                                 {"port_type", uplink ? 2 : 0},
                                 {"bandwidth", uplink ? 1000 : 100},
                                 {"port_category", uplink ? "uplink" : "poe"},
                                 {"port_rate", p % 3},
                                 {"port_duplex", 0},
                                 {"flow_ctrl", p % 2 == 0},
                                 {"port_switch", true},
                                 {"poe_switch", p % 4 != 0},
                                 {"far_switch", false}});
    }
    return QJsonDocument(QJsonObject{{"htt_status", 200}, {"data", QJsonObject{{"port", ports}}}})
        .toJson(QJsonDocument::Compact);
}

const QByteArray &replyBytes()
{
    // Built on the first call and then handed out by reference, so every case parses identical
    // bytes.
    static const QByteArray bytes = portReplyBytes();
    return bytes;
}

// The three set bodies of an unchanged load, as the baseline writes them.
QList<QJsonObject> bodiesOf(const QJsonObject &reply)
{
    // The 1 selects the PoE table and the 2 the long-distance one; the reader and the body builder
    // of a pair must get the same number.
    return {portPropertiesBody(readPortProperties(reply)), onOffPortsBody(readOnOffPorts(reply, 1), 1),
            onOffPortsBody(readOnOffPorts(reply, 2), 2)};
}

// Zero means that the baseline has not run, for example under a benchmark filter; the cases that
// need it then leave x_json out.
double g_jsonNs = 0;

double nsPerIteration(benchmark::State &state, double totalNs)
{
    return state.iterations() ? totalNs / double(state.iterations()) : 0;
}

void BM_PortJsonRoundTrip(benchmark::State &state)
{
    // Made before the loop, so that the baseline pays for writing the bodies but not for building
    // them.
    const QList<QJsonObject> bodies = bodiesOf(QJsonDocument::fromJson(replyBytes()).object());
    double total = 0;
    for (auto _ : state) {
        // A clock of its own, because the mean has to be available as a number for the later cases
        // to divide by.
        const auto t0 = std::chrono::steady_clock::now();
        QJsonDocument doc = QJsonDocument::fromJson(replyBytes());
        benchmark::DoNotOptimize(doc);
        for (const QJsonObject &b : bodies) {
            QByteArray out = QJsonDocument(b).toJson(QJsonDocument::Compact);
            benchmark::DoNotOptimize(out);
        }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    // The library may call this function several times with growing iteration counts; each call
    // overwrites the value, so the last run's mean stays.
    g_jsonNs = nsPerIteration(state, total);
}
// Benchmarks run in registration order by default, so this one has to stay ahead of the cases that
// read g_jsonNs.
BENCHMARK(BM_PortJsonRoundTrip);

void BM_PortTablesLoadSave(benchmark::State &state)
{
    bvPropertyConfigModel props;
    // The models live across iterations: each round refills tables that already hold rows, and
    // construction is not timed.
    bvPOEorLongDistanceConfigModel poe(nullptr, 1), far(nullptr, 2);
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Parsing is part of the timed span here too, so x_json compares whole round trips: 150 us
        // against a baseline of 100 us gives 1.5.
        const QJsonObject reply = QJsonDocument::fromJson(replyBytes()).object();
        props.addPortInfo(readPortProperties(reply));
        poe.setdataInfo(readOnOffPorts(reply, 1));
        far.setdataInfo(readOnOffPorts(reply, 2));
        for (const QJsonObject &b : {portPropertiesBody(props.ports()), onOffPortsBody(poe.ports(), 1),
                                     onOffPortsBody(far.ports(), 2)}) {
            QByteArray out = QJsonDocument(b).toJson(QJsonDocument::Compact);
            benchmark::DoNotOptimize(out);
        }
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    if (g_jsonNs > 0)
        state.counters["x_json"] = nsPerIteration(state, total) / g_jsonNs;
}
BENCHMARK(BM_PortTablesLoadSave);

void BM_PortPagesLoadSave(benchmark::State &state)
{
    bvRemoteSwitchSettingAttriConfig attri;
    bvRemoteSwitchSettingPOEportConfig poe;
    bvRemoteSwitchSettingLongDistance far;
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const QJsonObject reply = QJsonDocument::fromJson(replyBytes()).object();
        attri.setPortAttriconfiginfo(reply);
        poe.setPortPOEportConfiginfo(reply);
        far.setPortLongDistanceinfo(reply);
        for (const QJsonObject &b : {attri.getAttriConfigSaveInfo(), poe.getPOEportConfigSaveInfo(),
                                     far.getLongDistanceSaveInfo()}) {
            QByteArray out = QJsonDocument(b).toJson(QJsonDocument::Compact);
            benchmark::DoNotOptimize(out);
        }
        // Inside the timed span, so that work the pages left to the event loop is charged to the
        // round that caused it.
        QCoreApplication::processEvents();
        total += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
    }
    if (g_jsonNs > 0)
        state.counters["x_json"] = nsPerIteration(state, total) / g_jsonNs;
}
BENCHMARK(BM_PortPagesLoadSave)->Unit(benchmark::kMillisecond);

void openClose(DeviceIteminfo &device, int times)
{
    for (int i = 0; i < times; ++i) {
        auto *dialog = new bvRemoteSwitchSetting(&device);
        dialog->show();
        QCoreApplication::processEvents();
        delete dialog;
        // processEvents() does not deliver deferred deletes, so they are sent explicitly, for all
        // objects; otherwise anything released with deleteLater() would pile up and count as
        // growth.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void BM_DialogOpenClose(benchmark::State &state)
{
    DeviceIteminfo device;  // no HTTP client: nothing is sent
    device.Password = QStringLiteral("123456");
    // Ten rounds first, so that what is allocated once and kept does not count as growth per
    // dialog.
    openClose(device, 10);
    qint64 grow = 0;
    for (auto _ : state) {
        const qint64 before = bvbench::residentKiB();
        openClose(device, 100);
        // Overwritten each time, so the counter shows the last iteration's 100 dialogs; 2048 KiB
        // would be about 20 KiB a dialog.
        grow = bvbench::residentKiB() - before;
    }
    state.counters["grow_KiB"] = double(grow);
}
BENCHMARK(BM_DialogOpenClose)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which is when the platform plugin is chosen;
    // no display is needed then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
