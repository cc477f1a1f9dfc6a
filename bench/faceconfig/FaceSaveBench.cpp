// Saving one person to 16 devices against the simulator (one HTTP-API AI device, 16 device
// objects with a web session and a face client each): from Save to every device's row showing
// its result, against the same 16 plain "Faces/Add" round trips sent at once through the same
// device objects. Printed against the goal (<= 1.5 x), median of BV_BENCH_RUNS rounds (3).
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "base/XmlLanguage.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceObjectServices.h"
#include "devices/httpObj.h"
#include "face/FaceOperateObj.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceui/BvFaceConfigModels.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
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

constexpr int kDevices = 16;

std::unique_ptr<DeviceIteminfo> webDevice(const bvbench::BenchSim &sim, int id)
{
    auto dev = bvbench::webDevice(sim.output(), id);
    if (!dev)
        return nullptr;
    dev->m_pFaceOperate = DeviceObjectServices::faces().makeFaceClient(dev.get());
    dev->m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}, {"Name", "Allow list"}});
    return dev;
}

QString headPicture(const QTemporaryDir &dir)
{
    QImage img(240, 280, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString path = dir.filePath("head.jpg");
    img.save(path, "JPEG", 90);
    return path;
}

// The 16 requests a save sends, as plain round trips at once; ms until every answer is in.
double plainRoundTrips(const std::vector<std::unique_ptr<DeviceIteminfo>> &devs, const QString &picture)
{
    QFile f(picture);
    f.open(QIODevice::ReadOnly);
    const QString base64 = QString::fromLatin1(f.readAll().toBase64());
    int answered = 0;
    std::vector<QMetaObject::Connection> links;
    for (const auto &d : devs)
        links.push_back(QObject::connect(FaceOperateObj::ofDevice(d.get()), &FaceOperateObj::FaceConfigImage,
                                         [&answered](QJsonObject, DeviceIteminfo *) { ++answered; }));
    QElapsedTimer t;
    t.start();
    for (const auto &d : devs) {
        const QJsonObject msg{{"msgType", "AI_addFaces"},
                              {"data", QJsonObject{{"MsgId", "FaceConfigImage_modifyFaces_VMS"},
                                                   {"FaceInfo", QJsonArray{QJsonObject{{"Name", "Plain"}, {"Age", 30},
                                                                                       {"GrpId", 1}, {"Image1", base64}}}}}}};
        FaceOperateObj::sendRequest(d.get(), QStringLiteral("/API/AI/Faces/Add"), msg, 107);
    }
    bvbench::spinUntil([&] { return answered >= kDevices; }, 60000, 1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    for (auto &c : links)
        QObject::disconnect(c);
    return ms;
}

double editorSave(const std::vector<std::unique_ptr<DeviceIteminfo>> &devs, const QString &picture, int *done)
{
    bvChangeGroupFace editor(nullptr, devs.front().get());
    editor.setGroupId(1);  // off the clock: the group's first page
    bvbench::spinUntil([&] { return !editor.waiting(); }, 60000, 1);
    editor.setPictureFile(picture);
    editor.nameField()->setText(QStringLiteral("Saved"));
    editor.ageField()->setText(QStringLiteral("30"));
    emit editor.headerViewStateChange(2);
    const QString ok = LoadStringFromID(1847);
    auto finished = [&] {
        int n = 0;
        for (const ApplyToDevice &r : editor.applyModel()->rowsList())
            n += r.result == ok || r.result.startsWith(QLatin1String("Failed")) ? 1 : 0;
        return n;
    };
    QElapsedTimer t;
    t.start();
    editor.OnBtnSaveClick();
    bvbench::spinUntil([&] { return finished() >= kDevices; }, 60000, 1);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *done = 0;
    for (const ApplyToDevice &r : editor.applyModel()->rowsList())
        *done += r.result == ok ? 1 : 0;
    return ms;
}

void BM_SaveToSixteenDevices(benchmark::State &state)
{
    const int runs = qMax(1, qEnvironmentVariableIntValue("BV_BENCH_RUNS") ? qEnvironmentVariableIntValue("BV_BENCH_RUNS") : 3);
    std::vector<double> ratios;
    const char *error = "";
    for (auto _ : state) {
        bvbench::BenchSim sim;
        if (!sim.start({"--channels", "1", "--http-api", "on", "--http-port", "0", "--face-ops"})) {
            error = "simulator did not start";
            break;
        }
        std::vector<std::unique_ptr<DeviceIteminfo>> devs;
        for (int i = 0; i < kDevices; ++i) {
            devs.push_back(webDevice(sim, 100 + i));
            if (!devs.back()) {
                error = "no web session";
                break;
            }
        }
        if (*error)
            break;
        QList<DeviceIteminfo *> list;
        for (const auto &d : devs)
            list << d.get();
        FaceConfigEnv::seams().devices = [list] { return list; };
        QTemporaryDir dir;
        const QString picture = headPicture(dir);
        plainRoundTrips(devs, picture);  // warms the connections
        for (int r = 0; r < runs; ++r) {
            int done = 0;
            const double plain = plainRoundTrips(devs, picture);
            const double saved = editorSave(devs, picture, &done);
            std::printf("round %d: save to %d devices %.1f ms (%d saved), %d plain round trips %.1f ms, ratio %.2f\n",
                        r + 1, kDevices, saved, done, kDevices, plain, saved / plain);
            ratios.push_back(saved / plain);
        }
        FaceConfigEnv::seams().devices = nullptr;
    }
    if (*error) {
        state.SkipWithError(error);
        std::printf("face save: %s\n", error);
        return;
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    std::printf("save to %d devices: median ratio %.2f (goal <= 1.5)\n", kDevices, median);
    state.counters["ratio"] = median;
}
BENCHMARK(BM_SaveToSixteenDevices)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!bvbench::setUpDeviceBench(data))
        return 1;
    FaceOperateObj::installDeviceHooks();
    FaceOperateObj::toastHook() = [](int id) { std::printf("toast %d\n", id); };
    FaceConfigEnv::seams().toast = [](int id) { std::printf("toast %d\n", id); };
    FaceOperateObj shared(QString(), nullptr);
    FaceOperateObj::setShared(&shared);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    FaceOperateObj::setShared(nullptr);
    bvDatabaseSetup::releaseAll();
    return 0;
}
