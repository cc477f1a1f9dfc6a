// The file manager's search, removal and thumbnail grid against bare file-system work of the
// same files in the same run, with the GUI thread's longest stall. Prints one line per goal.
#include "BvPlay/BvPlayTypes.h"
#include "BvPlay/Video/AppleRender.h"
#include "base/UsableCores.h"
#include "filemanage/BvPictureView.h"
#include "filemanage/FileManagementWork.h"
#include "filemanage/ThumbnailReader.h"
#include "localrecord/FileSearch.h"
#include "settings/BvAppSettings.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <vector>

namespace {

// BV_FILES_COUNT: the captures searched (100,000; 100 to 1,000,000); removal takes a tenth of
// them, at most 10,000.
int fileCount()
{
    const int n = qEnvironmentVariableIntValue("BV_FILES_COUNT");
    return n >= 100 && n <= 1000000 ? n : 100000;
}
const int kFiles = fileCount(), kRemoved = std::min(10000, kFiles / 10);
const char *const kKinds[] = {"Manual Capture", "Alarm Capture", "Time"};

struct Figures
{
    double searchMs[2] = {0, 0}, walkMs[2] = {0, 0}, chosenMs[2] = {0, 0};
    int found[2] = {0, 0};
    double removeMs = 0, unlinkMs = 0, removeStallMs = -1;
    double gridStallMs[2] = {-1, -1}, pageMs[2] = {0, 0}, pictureMb[2] = {0, 0}, previewKb = 0;
    double decodeCpuMs[4] = {-1, -1, -1, -1};
    double writeCpuMs[2] = {-1, -1};
    int cells = 0;
};
Figures g;

// n empty captures under root: in one day folder, or over ten days and three kind folders.
bool fill(const QString &root, bool spread, int n)
{
    for (int i = 0; i < n; ++i) {
        const int day = spread ? i % 10 : 0, kind = spread ? (i / 10) % 3 : 0;
        const QString folder = QStringLiteral("%1/%2/202405%3").arg(root, QLatin1String(kKinds[kind])).arg(day + 1, 2, 10, QChar('0'));
        if (i < 30)
            QDir().mkpath(folder);
        // Channel and second together name each file once.
        const int s = (i / 128) % 86400;
        const QString name = QStringLiteral("%1_0_G_202405%2%3%4%5.png")
                                 .arg(i % 128 + 1)
                                 .arg(day + 1, 2, 10, QChar('0'))
                                 .arg(s / 3600, 2, 10, QChar('0'))
                                 .arg(s / 60 % 60, 2, 10, QChar('0'))
                                 .arg(s % 60, 2, 10, QChar('0'));
        QFile f(folder + QLatin1Char('/') + name);
        if (!f.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

BvFileSearch request(quint32 select, QVector<quint64> channels)
{
    BvFileSearch r;
    r.fileWidget = 0;
    r.searchType = 0;
    r.selectType = select;
    r.channelIDs = std::move(channels);
    r.startTime = {2024, 5, 1, 0, 0, 0, 0};
    r.endTime = {2024, 5, 31, 23, 59, 59, 0};
    return r;
}

double ms(QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

void BM_Search(benchmark::State &state)
{
    const int spread = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("picture"));
        if (!fill(root, spread, kFiles)) {
            state.SkipWithError("the captures could not be made");
            return;
        }
        QVector<quint64> chosen;
        for (quint64 c = 1; c <= 64; ++c)
            chosen << c;
        // Warm the directory cache once, then each in turn, best of three.
        double best[3] = {1e9, 1e9, 1e9};
        for (int round = 0; round < 4; ++round) {
            QElapsedTimer t;
            t.start();
            int walked = 0;
            QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                it.next();
                ++walked;
            }
            benchmark::DoNotOptimize(walked);
            const double walk = ms(t);
            t.restart();
            g.found[spread] = FileSearch::searchUnder(root, request(1, {})).size();
            const double all = ms(t);
            t.restart();
            benchmark::DoNotOptimize(FileSearch::searchUnder(root, request(0, chosen)).size());
            const double some = ms(t);
            if (round > 0) {
                best[0] = std::min(best[0], walk);
                best[1] = std::min(best[1], all);
                best[2] = std::min(best[2], some);
            }
        }
        g.walkMs[spread] = best[0];
        g.searchMs[spread] = best[1];
        g.chosenMs[spread] = best[2];
        state.counters["ratio_all"] = best[1] / best[0];
        state.counters["ratio_64"] = best[2] / best[0];
    }
}
BENCHMARK(BM_Search)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Longest gap between 1-ms ticks of the GUI thread while fn's work runs.
template <typename Fn>
double stallDuring(Fn fn)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, ms(since));
        since.restart();
    });
    tick.start();
    since.start();
    fn();
    tick.stop();
    return longest;
}

void BM_Remove(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("picture"));
        BvAppSettings::instance()->picture.setValue(root);
        if (!fill(root, false, kRemoved) || !fill(dir.filePath(QStringLiteral("bare")), false, kRemoved)) {
            state.SkipWithError("the captures could not be made");
            return;
        }
        const QStringList bare = FileSearch::searchUnder(dir.filePath(QStringLiteral("bare")), request(1, {}));
        QElapsedTimer t;
        t.start();
        for (const QString &p : bare)
            ::unlink(QFile::encodeName(p).constData());
        g.unlinkMs = ms(t);
        FileManagementWork work;
        QStringList found;
        QObject::connect(&work, &FileManagementWork::searchFinishedRequest, [&found](const QStringList &p) { found = p; });
        work.searchFileWorker(request(1, {}));
        int shown = 0;
        QObject::connect(&work, &FileManagementWork::progressShown, [&shown] { ++shown; });
        t.restart();
        g.removeStallMs = stallDuring([&] { work.removeFileWorker(found, false); });
        g.removeMs = ms(t);
        state.counters["progress_reports"] = shown;
        state.counters["ratio"] = g.removeMs / std::max(0.001, g.unlinkMs);
    }
}
BENCHMARK(BM_Remove)->Iterations(1)->Unit(benchmark::kMillisecond);

// A camera's picture as the decoder hands it over (I420): a sky, a ground of blocks (walls,
// cars) and texture at several scales with a little grain, so that it compresses about as a
// street scene does. Only the seed differs between pictures.
uint32_t grain(uint32_t x, uint32_t y, uint32_t seed)
{
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

double smoothNoise(double x, double y, uint32_t seed)
{
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    double fx = x - xi, fy = y - yi;
    const auto at = [seed](int a, int b) { return (grain(uint32_t(a), uint32_t(b), seed) & 1023) / 1023.0; };
    const double a = at(xi, yi), b = at(xi + 1, yi), c = at(xi, yi + 1), d = at(xi + 1, yi + 1);
    fx = fx * fx * (3 - 2 * fx);
    fy = fy * fy * (3 - 2 * fy);
    return a + (b - a) * fx + (c - a) * fy + (a - b - c + d) * fx * fy;
}

// The snapshot file of such a picture, encoded by the play library's own capture writer (the one
// a live or playback snapshot goes through), so the bytes are what a user's capture folder holds.
QByteArray streetSnapshot(uint32_t seed)
{
    constexpr int w = 1920, h = 1080;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
    const auto clamp = [](double t) { return uint8_t(t < 0 ? 0 : t > 255 ? 255 : t); };
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) {
            double l = r < 400 ? 200 - 60.0 * r / 400 : 90 + 50 * smoothNoise(c / 300.0, r / 300.0, seed);
            const uint32_t block = grain(uint32_t(c / 240), uint32_t(r / 180), seed + 7);
            if (r > 250 && block % 3 == 0)
                l = 40 + 150 * ((block >> 8 & 255) / 255.0);
            l += 25 * (smoothNoise(c / 40.0, r / 40.0, seed + 2) - 0.5) +
                 16 * (smoothNoise(c / 2.0, r / 2.0, seed + 3) - 0.5) + 4 * ((grain(uint32_t(c), uint32_t(r), seed + 4) & 255) / 255.0 - 0.5);
            y[size_t(r) * w + size_t(c)] = clamp(l);
        }
    for (int r = 0; r < h / 2; ++r)
        for (int c = 0; c < w / 2; ++c) {
            u[size_t(r) * (w / 2) + size_t(c)] = clamp(128 + 20 * (smoothNoise(c / 100.0, r / 100.0, seed + 5) - 0.5) + (r < 200 ? 15 : -5));
            v[size_t(r) * (w / 2) + size_t(c)] = clamp(128 + 20 * (smoothNoise(c / 100.0, r / 100.0, seed + 6) - 0.5));
        }
    const BV_DEC_FRAME_S frame = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
    QByteArray png;
    if (!CAppleRender::EncodePicture(frame, BV_CAPTURE_PNG, true, &png))
        png.clear();
    return png;
}

// The four pictures of a page, made once a process: PNG as the client writes them, or JPEG.
const QByteArray *snapshots(int kind)
{
    static QByteArray made[2][4];
    if (made[kind][0].isEmpty())
        for (uint32_t k = 0; k < 4; ++k) {
            made[kind][k] = streetSnapshot(k + 1);
            if (kind == 1) {
                QImage picture = QImage::fromData(made[kind][k], "PNG");
                made[kind][k].clear();
                QBuffer buffer(&made[kind][k]);
                if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "JPEG", 90))
                    made[kind][k].clear();
            }
        }
    return made[kind];
}

double threadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// One thread's CPU for one thumbnail of a 1080p snapshot at the grid's cell size: 0 the
// thumbnail reader's row-by-row shrink of a PNG (what any PNG not written by this client costs),
// 1 Qt's own reader at the scaled size on the same PNG (what the grid did before), 2 the same
// reader on the JPEG (as the thumbnail reader reads one), 3 the preview the capture carries.
void BM_ThumbnailCpu(benchmark::State &state)
{
    const int road = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(road == 2 ? QStringLiteral("1.jpg") : QStringLiteral("1.png"));
    QFile out(path);
    const QByteArray &picture = snapshots(road == 2 ? 1 : 0)[0];
    if (picture.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(picture) != picture.size()) {
        state.SkipWithError("cannot write the picture");
        return;
    }
    out.close();
    const QSize cell(BvPictureView::kCellW, BvPictureView::kCellH);
    std::vector<double> cpu;
    for (auto _ : state) {
        const double start = threadCpuMs();
        QImage image;
        if (road == 0) {
            // The shrink itself, not the cache in front of it.
            image = ThumbnailReader::readPngShrunk(path, cell);
        } else if (road == 3) {
            image = ThumbnailReader::readEmbedded(path, cell);
        } else {
            // Qt's reader is also the thumbnail reader's road for a JPEG.
            QImageReader reader(path);
            reader.setScaledSize(cell);
            image = reader.read();
        }
        cpu.push_back(threadCpuMs() - start);
        if (image.size() != cell) {
            state.SkipWithError("no thumbnail");
            return;
        }
    }
    std::sort(cpu.begin(), cpu.end());
    g.decodeCpuMs[road] = cpu[cpu.size() / 2];
    state.counters["cpu_ms"] = g.decodeCpuMs[road];
}
BENCHMARK(BM_ThumbnailCpu)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(15)->Unit(benchmark::kMillisecond);


// A page of manual snapshots (0: PNG, as the client writes them) or of alarm snapshots (1: JPEG,
// which the device takes itself; here Qt's writer at quality 90 stands in for a camera's).
void BM_ThumbnailPage(benchmark::State &state)
{
    const int kind = int(state.range(0));
    for (auto _ : state) {
        QTemporaryDir dir;
        QStringList files;
        const QByteArray *pictures = snapshots(kind);
        for (int i = 0; i < 40; ++i) {
            files << dir.filePath(QStringLiteral("%1_0_G_20240501100000.%2").arg(i).arg(kind ? "jpg" : "png"));
            QFile out(files.last());
            if (pictures[i % 4].isEmpty() || !out.open(QIODevice::WriteOnly) ||
                out.write(pictures[i % 4]) != pictures[i % 4].size()) {
                state.SkipWithError("cannot write the pictures");
                return;
            }
        }
        g.pictureMb[kind] = pictures[0].size() / 1e6;
        // The capture writer's preview chunk, right after the header.
        if (kind == 0 && pictures[0].mid(37, 4) == "eXIf")
            g.previewKb = (quint32(quint8(pictures[0][33])) << 24 | quint32(quint8(pictures[0][34])) << 16 |
                           quint32(quint8(pictures[0][35])) << 8 | quint8(pictures[0][36])) / 1e3;
        state.counters["picture_MB"] = g.pictureMb[kind];
        BvPictureView view;
        view.resize(1000, 640);
        view.show();
        QElapsedTimer t;
        t.start();
        g.gridStallMs[kind] = stallDuring([&] {
            view.addFiles(files);
            // Painting the first page starts its reads; they arrive as the loop turns. The loop
            // sleeps until an event comes, as the GUI's own does: a spinning one would take a
            // core from the readers.
            benchmark::DoNotOptimize(view.grab().width());
            while (!view.thumbnailsReady() && ms(t) < 10000)
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        });
        g.pageMs[kind] = ms(t);
        g.cells = view.rows() * view.columns();
        state.counters["cells"] = g.cells;
    }
}
BENCHMARK(BM_ThumbnailPage)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// One thread's CPU for writing a 1080p PNG snapshot by the capture writer: 1 to a file (with the
// preview it carries), 0 to a buffer (the same PNG without it), interleaved, median of 5 each.
// Last, so that its megabytes and seconds of work do not come just before a page.
void BM_CaptureWrite(benchmark::State &state)
{
    constexpr int w = 1920, h = 1080;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(w / 2) * (h / 2)), v(u.size());
    const QImage scene = QImage::fromData(snapshots(0)[0], "PNG").convertToFormat(QImage::Format_RGB888);
    if (scene.size() != QSize(w, h) || libyuv::RAWToI420(scene.constBits(), int(scene.bytesPerLine()), y.data(), w, u.data(),
                                                         w / 2, v.data(), w / 2, w, h) != 0) {
        state.SkipWithError("no scene");
        return;
    }
    const BV_DEC_FRAME_S frame = bv_packed_i420(y.data(), u.data(), v.data(), w, h);
    std::vector<double> cpu[2];
    for (auto _ : state)
        for (int toFile = 0; toFile < 2; ++toFile) {
            QByteArray png;
            const double start = threadCpuMs();
            if (!CAppleRender::EncodePicture(frame, BV_CAPTURE_PNG, toFile == 1, &png)) {
                state.SkipWithError("no capture");
                return;
            }
            cpu[toFile].push_back(threadCpuMs() - start);
        }
    for (int k = 0; k < 2; ++k) {
        std::sort(cpu[k].begin(), cpu[k].end());
        g.writeCpuMs[k] = cpu[k][cpu[k].size() / 2];
    }
    state.counters["preview_ms"] = g.writeCpuMs[1] - g.writeCpuMs[0];
}
BENCHMARK(BM_CaptureWrite)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    for (int s = 0; s < 2; ++s)
        if (g.walkMs[s] > 0)
            std::printf("files: %s: search of all %.1f ms (%d found), %.2f x a bare walk of %.1f ms (goal <= 3); "
                        "64 channels chosen %.2f x (goal <= 3)\n",
                        s ? "10 days x 3 kinds" : "one day folder", g.searchMs[s], g.found[s],
                        g.searchMs[s] / g.walkMs[s], g.walkMs[s], g.chosenMs[s] / g.walkMs[s]);
    if (g.removeStallMs >= 0)
        std::printf("files: removal of %d %.1f ms, %.2f x unlink %.1f ms (goal <= 1.5); GUI stall %.1f ms (goal <= 50)\n",
                    kRemoved, g.removeMs, g.removeMs / std::max(0.001, g.unlinkMs), g.unlinkMs, g.removeStallMs);
    for (int kind = 0; kind < 2; ++kind)
        if (g.gridStallMs[kind] >= 0)
            std::printf("files: first page of %d thumbnails of 1080p %s snapshots (%.2f MB%s) on %d readers %.1f ms "
                        "(goal <= 100); GUI stall %.1f ms (goal <= 50)\n",
                        g.cells, kind ? "JPEG" : "PNG", g.pictureMb[kind],
                        kind ? "" : qPrintable(QStringLiteral(", preview %1 kB").arg(g.previewKb, 0, 'f', 1)),
                        BvCores::usable(), g.pageMs[kind],
                        g.gridStallMs[kind]);
    const char *const roads[4] = {"the thumbnail reader's row-by-row shrink, PNG",
                                  "Qt's reader at the scaled size, PNG", "Qt's reader at the scaled size, JPEG",
                                  "the capture's own preview, PNG"};
    for (int road = 0; road < 4; ++road)
        if (g.decodeCpuMs[road] >= 0)
            std::printf("files: one thumbnail of a 1080p snapshot, %s: %.1f ms of CPU (median)\n", roads[road],
                        g.decodeCpuMs[road]);
    if (g.writeCpuMs[1] >= 0)
        std::printf("files: writing a 1080p PNG capture: %.1f ms of CPU with its preview, %.1f ms without (median)\n",
                    g.writeCpuMs[1], g.writeCpuMs[0]);
    return 0;
}
