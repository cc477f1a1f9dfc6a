// Importing a 2,000,000,000-byte face database, offscreen: the longest the GUI thread waits
// between two ticks of a 5 ms timer from the select button's click until the import's start goes
// out (the file's digest computed meanwhile), against the time the digest takes. The device's
// side is not involved: the start request is only taken. Counters: longest_wait_ms, digest_ms,
// ticks.
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "faceui/BvFaceConfigBackupDataBaseDialog.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr qint64 kSize = 2000000000;
using Dialog = BvFaceConfigBackupDataBaseDialog;

class OneDevice : public DeviceServicesNeutral
{
public:
    QList<DeviceIteminfo *> allDevices() override { return {&device}; }
    DeviceIteminfo device;
};

void BM_FaceDatabaseImportDigest(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("face.db");
    {
        // Sparse: the bytes are read (and hashed) all the same.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(kSize)) {
            state.SkipWithError("no room for the file");
            return;
        }
    }
    OneDevice services;
    services.device.ID = 1;
    services.device.m_bLogined = true;
    DeviceObjectServices::install(static_cast<DeviceRegistryPort *>(&services));
    bool started = false;
    Dialog::seams().toast = [](int) {};
    Dialog::seams().pickOpenFiles = [path] { return QStringList{path}; };
    Dialog::seams().send = [&started](DeviceIteminfo *, const QJsonObject &msg) {
        started = started || msg.value("data").toObject().value("OpType").toInt() == 2;
        return true;
    };
    double longest = 0, digest = 0, ticks = 0;
    for (auto _ : state) {
        started = false;
        Dialog dlg(&services.device);
        dlg.setOperateModel(Dialog::Import);
        QElapsedTimer gap, total;
        QTimer tick;
        tick.setInterval(5);
        double worst = 0;
        int count = 0;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, gap.nsecsElapsed() / 1e6);
            gap.restart();
            ++count;
        });
        total.start();
        gap.start();
        tick.start();
        dlg.selectButton()->click();
        worst = std::max(worst, gap.nsecsElapsed() / 1e6);
        while (!started && dlg.stage() == Dialog::Hashing)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        tick.stop();
        if (!started)
            state.SkipWithError("the import did not start");
        longest = std::max(longest, worst);
        digest += total.nsecsElapsed() / 1e6;
        ticks += count;
    }
    const double n = double(state.iterations());
    state.counters["longest_wait_ms"] = longest;
    state.counters["digest_ms"] = digest / n;
    state.counters["ticks"] = ticks / n;
    Dialog::seams() = Dialog::Seams();
}

}  // namespace

BENCHMARK(BM_FaceDatabaseImportDigest)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
