// Exporting 500 face pictures to PNG through the export dialog's worker, offscreen, against
// saving the same decoded QImages in a plain loop. Counters: ratio (dialog / plain), dialog_ms,
// plain_ms, gui_gap_ms (the longest the GUI thread went without handling a 5 ms timer while the
// export ran).
#include "faceui/BvExportFacePicDlg.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

namespace {

constexpr int kPictures = 500;

struct Fixture
{
    Fixture()
    {
        for (int i = 0; i < kPictures; ++i) {
            QImage img(96, 112, QImage::Format_RGB32);
            img.fill(QColor::fromHsv((i * 37) % 360, 200, 200));
            QByteArray bytes;
            QBuffer buf(&bytes);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "JPEG", 90);
            records << QJsonObject{{"FaceImage", QString::fromLatin1(bytes.toBase64())}};
            images << QImage::fromData(bytes);
        }
        BvExportFacePicDlg::toastHook() = [](int, const QString &) {};
    }
    QList<QJsonObject> records;
    QList<QImage> images;
    QTemporaryDir dir;
};

void BM_FaceExport(benchmark::State &state)
{
    static Fixture f;
    double dialogNs = 0, plainNs = 0, gap = 0;
    for (auto _ : state) {
        {
            BvExportFacePicDlg dlg(f.records);
            QEventLoop loop;
            QObject::connect(&dlg, &BvExportFacePicDlg::exportDone, &loop, &QEventLoop::quit);
            QElapsedTimer tick;
            QTimer probe;
            probe.setInterval(5);
            QObject::connect(&probe, &QTimer::timeout, [&] {
                gap = std::max(gap, double(tick.nsecsElapsed()) / 1e6);
                tick.restart();
            });
            QElapsedTimer t;
            t.start();
            tick.start();
            probe.start();
            dlg.startExport(f.dir.filePath("dialog.png"));
            loop.exec();
            dialogNs += t.nsecsElapsed();
            if (dlg.writtenCount() != kPictures)
                state.SkipWithError("export incomplete");
        }
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kPictures; ++i)
            f.images.at(i).save(f.dir.filePath(i == 0 ? QStringLiteral("plain.png") : QStringLiteral("plain_%1.png").arg(i)));
        plainNs += t.nsecsElapsed();
    }
    const double n = double(state.iterations());
    state.counters["dialog_ms"] = dialogNs / n / 1e6;
    state.counters["plain_ms"] = plainNs / n / 1e6;
    state.counters["ratio"] = dialogNs / plainNs;
    state.counters["gui_gap_ms"] = gap;
}

}  // namespace

BENCHMARK(BM_FaceExport)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
