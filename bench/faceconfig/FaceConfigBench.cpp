// The member editor paging through a group of 5,000 persons, offscreen: the page answer (30
// persons with a picture each) read and made into tiles, against decoding the same 30 JPEGs
// with QImage::loadFromData. Counters: ratio (editor page / plain decode), heap_MiB (what the
// editor open on the 5,000-person group holds, its widgets included).
#include "devices/DeviceIteminfo.h"
#include "faceconfig/FaceConfigEnv.h"
#include "faceconfig/bvChangeGroupFace.h"
#include "faceui/BvPersonGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>

#include <malloc.h>

namespace {

constexpr int kPersons = 5000;

double heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

QByteArray jpeg(int n)
{
    QImage img(96, 112, QImage::Format_RGB32);
    img.fill(QColor::fromHsv((n * 37) % 360, 200, 200));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "JPEG", 90);
    return out;
}

// The answer of a page: 30 full persons with their pictures.
QByteArray pageAnswer(int page, QList<QByteArray> *pictures)
{
    QJsonArray faces;
    for (int i = 0; i < 30; ++i) {
        const int id = page * 30 + i;
        const QByteArray pic = jpeg(id);
        if (pictures)
            *pictures << pic;
        faces.append(QJsonObject{{"Id", id}, {"GrpId", 1}, {"Name", QStringLiteral("Member %1").arg(id)},
                                 {"Age", 30}, {"Sex", id % 2}, {"Image1", QString::fromLatin1(pic.toBase64())}});
    }
    return QJsonDocument(QJsonObject{{"data", QJsonObject{{"Result", 0}, {"FaceInfo", faces}}}}).toJson(QJsonDocument::Compact);
}

struct Fixture
{
    Fixture()
    {
        FaceConfigEnv::seams().toast = [](int) {};
        FaceConfigEnv::seams().devices = [this] { return QList<DeviceIteminfo *>{&device}; };
        device.ID = 1;
        device.Name = QStringLiteral("north");
        device.SupportFaceOP = true;
        device.m_faceGroupMap.insert(1, QJsonObject{{"Id", 1}, {"Name", "Staff"}});
        for (int p = 0; p < 4; ++p)
            answers << pageAnswer(p, &pictures);
    }
    DeviceIteminfo device;
    QList<QByteArray> answers;
    QList<QByteArray> pictures;  // the JPEGs of the first page's answer, then the others
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_PlainDecode(benchmark::State &state)
{
    Fixture &f = fixture();
    int page = 0;
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            QImage img;
            img.loadFromData(f.pictures.at(page * 30 + i));
            benchmark::DoNotOptimize(img);
        }
        page = (page + 1) % 4;
    }
}

void BM_EditorPage(benchmark::State &state)
{
    Fixture &f = fixture();
    bvChangeGroupFace editor(nullptr, &f.device);
    editor.recHttpResp(bvChangeGroupFace::kSearch,
                       QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", kPersons}}}}, 0);
    int page = 0;
    QElapsedTimer clock;
    qint64 editorNs = 0, plainNs = 0;
    for (auto _ : state) {
        clock.start();
        const QJsonObject answer = QJsonDocument::fromJson(f.answers.at(page)).object();
        editor.recHttpResp(bvChangeGroupFace::kById, answer, 0);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(editor.grid()->tiles().size());
        editorNs += clock.nsecsElapsed();
        state.PauseTiming();
        clock.start();
        for (int i = 0; i < 30; ++i) {
            QImage img;
            img.loadFromData(f.pictures.at(page * 30 + i));
            benchmark::DoNotOptimize(img);
        }
        plainNs += clock.nsecsElapsed();
        state.ResumeTiming();
        page = (page + 1) % 4;
    }
    state.counters["plain_ms"] = double(plainNs) / 1e6 / double(qMax<qint64>(1, state.iterations()));
    state.counters["ratio"] = double(editorNs) / double(qMax<qint64>(1, plainNs));
}

void BM_EditorHeld(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const double before = heapMiB();
        auto *editor = new bvChangeGroupFace(nullptr, &f.device);
        editor->recHttpResp(bvChangeGroupFace::kSearch,
                            QJsonObject{{"data", QJsonObject{{"Result", 0}, {"Count", kPersons}}}}, 0);
        editor->recHttpResp(bvChangeGroupFace::kById, QJsonDocument::fromJson(f.answers.at(0)).object(), 0);
        editor->show();
        QCoreApplication::processEvents();
        state.counters["heap_MiB"] = heapMiB() - before;
        state.counters["pages"] = editor->pageCount();
        delete editor;
    }
}

}  // namespace

BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditorPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EditorHeld)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
