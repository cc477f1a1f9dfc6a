// A face search of 10,000 results as the page runs it: the list answer through the face
// client (parse, check, route) and the bounded reader, the newest page's slice, the page answer
// of 30 records with pictures and the 30 tiles made from it; against QJsonDocument::fromJson of
// the same two answers, parsed in the same iterations. Counters: ratio (chain / plain),
// held_MiB (the 10,000 summaries held), longest_ms (the longest single step, the GUI thread's
// longest wait).
#include "base/DeviceJson.h"
#include "devices/DeviceIteminfo.h"
#include "face/FaceOperateObj.h"
#include "face/FaceRecords.h"
#include "faceui/BvSearchPicWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>

namespace {

constexpr int kResults = 10000;

QByteArray listAnswer()
{
    QJsonArray all;
    for (int i = 0; i < kResults; ++i)
        all.append(QJsonObject{{"UUId", 49958200000.0 + i}, {"Chn", i % 2}, {"StartTime", 1798496000 + i * 3},
                               {"EndTime", 1798496002 + i * 3}});
    return QJsonDocument(QJsonObject{{"msgType", "AI_getSnapedFaces"},
                                     {"data", QJsonObject{{"MsgId", "FaceID_getSnapedFaces_VMS"},
                                                          {"Result", 0},
                                                          {"SnapedFaceInfo", all}}}})
        .toJson(QJsonDocument::Compact);
}

QByteArray pageAnswer(const QList<QJsonObject> &slice)
{
    QImage img(96, 112, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buf(&jpeg);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    const QString pic = QString::fromLatin1(jpeg.toBase64());
    QJsonArray recs;
    for (QJsonObject r : slice) {
        r.insert("FaceImage", pic);
        recs.append(r);
    }
    return QJsonDocument(QJsonObject{{"msgType", "AI_getSnapedFacesById"},
                                     {"data", QJsonObject{{"MsgId", "FaceID_getSnapedFacesById_VMS"},
                                                          {"Result", 0},
                                                          {"SnapedFaceInfo", recs}}}})
        .toJson(QJsonDocument::Compact);
}

// Bytes the heap has handed out: what the held results take, whatever pages were free before.
double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

struct Fixture
{
    Fixture()
    {
        device.ID = 1;
        client = new FaceOperateObj(&device);
        FaceOperateObj::toastHook() = [](int) {};
        list = listAnswer();
        QList<QJsonObject> all;
        for (const QJsonValue &v : QJsonDocument::fromJson(list).object().value("data").toObject().value("SnapedFaceInfo").toArray())
            all << v.toObject();
        page = pageAnswer(FaceRecords::pageSlice(all, 0, 1));
    }
    DeviceIteminfo device;
    FaceOperateObj *client = nullptr;
    QByteArray list, page;
    BvSearchPicWidget grid;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

double plainMs = 0;

void BM_PlainParse(benchmark::State &state)
{
    Fixture &f = fixture();
    QElapsedTimer t;
    qint64 ns = 0, n = 0;
    for (auto _ : state) {
        t.start();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.list));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.page));
        ns += t.nsecsElapsed();
        ++n;
    }
    plainMs = double(ns) / double(n) / 1e6;
    state.counters["ms"] = plainMs;
}

void BM_FaceSearchChain(benchmark::State &state)
{
    Fixture &f = fixture();
    QJsonArray held;
    QList<QJsonObject> page;
    QObject::connect(f.client, &FaceOperateObj::FaceID_Req, f.client, [&](const QJsonObject &r) {
        const QJsonObject data = r.value(QLatin1String("data")).toObject();
        if (data.value(QLatin1String("MsgId")).toString() == QLatin1String("FaceID_getSnapedFaces_VMS"))
            held = FaceRecords::readList(data, QStringLiteral("SnapedFaceInfo"));
        else
            page = FaceRecords::readRecords(data, QStringLiteral("SnapedFaceInfo"), nullptr, FaceRecords::kPageSize);
    });
    QElapsedTimer t, step;
    qint64 ns = 0, n = 0, longest = 0, plainNs = 0;
    const auto timed = [&](const std::function<void()> &fn) {
        step.start();
        fn();
        longest = qMax(longest, step.nsecsElapsed());
    };
    for (auto _ : state) {
        // The plain parse of the same two answers in the same iteration: the ratio compares
        // runs under the same load.
        t.start();
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.list));
        benchmark::DoNotOptimize(QJsonDocument::fromJson(f.page));
        plainNs += t.nsecsElapsed();
        t.start();
        timed([&] { f.client->ParseJsonData(f.list.constData(), f.list.size(), &f.device); });
        timed([&] { benchmark::DoNotOptimize(FaceRecords::pageSlice(held, 0, 1)); });
        timed([&] { f.client->ParseJsonData(f.page.constData(), f.page.size(), &f.device); });
        timed([&] {
            FaceRecords::sortByTime(page, 1);
            f.grid.AddPicWidget(page);
        });
        ns += t.nsecsElapsed();
        ++n;
    }
    const double chainMs = double(ns) / double(n) / 1e6;
    state.counters["ms"] = chainMs;
    state.counters["ratio"] = plainNs > 0 ? double(ns) / double(plainNs) : 0;
    state.counters["plain_ms"] = double(plainNs) / double(n) / 1e6;
    state.counters["longest_ms"] = double(longest) / 1e6;
    state.counters["tiles"] = f.grid.faceTiles().size();
    // Where the time goes, once: the device-text parse, the list's reading, the page's tiles.
    QElapsedTimer one;
    one.start();
    benchmark::DoNotOptimize(DeviceJson::parse(f.list));
    state.counters["parse_list_ms"] = double(one.nsecsElapsed()) / 1e6;
    const QJsonObject data = QJsonDocument::fromJson(f.list).object().value("data").toObject();
    one.start();
    benchmark::DoNotOptimize(FaceRecords::readList(data, QStringLiteral("SnapedFaceInfo")));
    state.counters["read_list_ms"] = double(one.nsecsElapsed()) / 1e6;
    one.start();
    f.grid.AddPicWidget(page);
    state.counters["tiles_ms"] = double(one.nsecsElapsed()) / 1e6;
}

void BM_HeldResults(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const double before = heapMiB();
        QList<QJsonArray> devices;
        {
            // Each result held as the page holds it: the list answer's summaries of one device,
            // the answer itself gone.
            const QJsonObject data = QJsonDocument::fromJson(f.list).object().value("data").toObject();
            devices << FaceRecords::readList(data, QStringLiteral("SnapedFaceInfo"));
        }
        state.counters["held_MiB"] = heapMiB() - before;
        state.counters["held"] = devices.first().size();
    }
}

}  // namespace

BENCHMARK(BM_PlainParse)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FaceSearchChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HeldResults)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
