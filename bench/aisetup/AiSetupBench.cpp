// A live-picture step of the cross counting page against its goal: <= 2 x a plain
// QImage::fill plus one drawImage of 320 x 240 (same rounds). The step is what the host and the
// page do per picture: keep the BMP the play library delivers (a reference to its buffer, not a
// copy), wrap its rows, make the pixmap, paint the page with its rule (the paint widens the rows
// into the window) and give the previous picture's buffer back.
#include "../common/Resident.h"
#include "BuildPaths.h"
#include "../common/BenchRounds.h"

#include "aisetup/LivePicture.h"
#include "aisetup/bvSetupCCountWidget.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"
#include "base/XmlLanguage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QWindow>
#include <QBackingStore>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

QJsonObject maxima(int corners)
{
    QJsonObject items;
    for (int n = 1; n <= corners; ++n) {
        items.insert(QStringLiteral("x%1").arg(n), QJsonObject{{"max", 10000}});
        items.insert(QStringLiteral("y%1").arg(n), QJsonObject{{"max", 10000}});
    }
    return QJsonObject{{"items", items}};
}

QJsonObject points(std::initializer_list<int> v)
{
    QJsonObject o;
    int i = 0;
    for (int x : v) {
        o.insert(QStringLiteral("%1%2").arg(i % 2 ? 'y' : 'x').arg(i / 2 + 1), x);
        ++i;
    }
    return o;
}

void BM_LivePictureStep(benchmark::State &state)
{
    bvSetupCCountWidget page;
    const QJsonObject rule{{"rule_type", QJsonObject{{"items", QJsonArray{"A->B", "B->A"}}}},
                           {"rule_rect", maxima(4)}, {"rule_line", maxima(2)}};
    page.analysisCCRange(QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"items", QJsonObject{{"CH1", QJsonObject{{"items",
        QJsonObject{{"switch", QJsonObject{}},
                    {"rule_info", QJsonObject{{"items", QJsonObject{{"rule_number1", QJsonObject{{"items", rule}}}}}}}}}}}}}}}}}});
    auto values = [](const QJsonObject &zone, const QJsonObject &line) {
        return QJsonObject{{"data", QJsonObject{{"channel_info", QJsonObject{{"CH1", QJsonObject{{"switch", true},
            {"rule_info", QJsonObject{{"rule_number1", QJsonObject{{"rule_type", "A->B"}, {"rule_rect", zone}, {"rule_line", line}}}}}}}}}}}};
    };
    const QJsonObject ruled = values(points({8000, 7000, 2000, 7000, 2000, 3000, 8000, 3000}), points({1000, 5000, 9000, 5000}));
    page.analysisCCData(ruled);
    page.resize(1000, 700);
    page.show();
    page.updateCCInterface(QString());
    for (int i = 0; i < 200 && !(page.windowHandle() && page.windowHandle()->isExposed()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 10);

    QImage frame(320, 240, QImage::Format_RGB888);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            frame.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
    // The play library's picture: a top-down 24-bit BMP of the scaled frame.
    const int row = (320 * 3 + 3) & ~3;
    QByteArray bmp(54 + row * 240, '\0');
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 320);
    put32(22, quint32(-240));
    bmp[26] = 1;
    bmp[28] = 24;
    put32(34, quint32(row * 240));
    const QImage bgr = frame.rgbSwapped();
    for (int y = 0; y < 240; ++y)
        std::memcpy(bmp.data() + 54 + y * row, bgr.constScanLine(y), 320 * 3);
    // The baseline draws into an image of the page's own pixel format (the backing store's).
    const auto *store = dynamic_cast<const QImage *>(page.backingStore()->paintDevice());
    const QImage::Format format = store ? store->format() : QImage::Format_RGB32;
    QImage canvas(320, 240, format);
    const QImage picture = frame.convertToFormat(QImage::Format_RGB32);
    // The play library's picture buffers as it hands them to the callback (one of a few, each
    // a shared buffer the receiver may keep).
    std::vector<std::shared_ptr<std::vector<uint8_t>>> buffers;
    for (int i = 0; i < 3; ++i)
        buffers.push_back(std::make_shared<std::vector<uint8_t>>(bmp.constData(), bmp.constData() + bmp.size()));
    int next = 0;
    auto step = [&] {
        const auto &buf = buffers[size_t(next++ % 3)];
        const BvPlayPictureRecord rec{buf->data(), int32_t(buf->size()), 0, &buf};
        const long long key = bv_keep_picture(&rec);
        const QImage kept = LivePicture::wrapBmp(
            rec.bmp, rec.length, [](void *k) { bv_release_picture(static_cast<long long>(reinterpret_cast<quintptr>(k))); },
            reinterpret_cast<void *>(static_cast<quintptr>(key)));
        page.setPixmap(QPixmap::fromImage(kept, Qt::NoFormatConversion));
        QApplication::sendPostedEvents();
        QApplication::processEvents();  // the picture's repaint
    };
    // The same with the rows copied out of the library's buffer, as when it could not be kept.
    auto copyStep = [&] {
        const QImage kept = LivePicture::keepBmp(reinterpret_cast<const uchar *>(bmp.constData()), bmp.size());
        page.setPixmap(QPixmap::fromImage(kept, Qt::NoFormatConversion));
        QApplication::sendPostedEvents();
        QApplication::processEvents();
    };
    auto baseline = [&] {
        canvas.fill(Qt::white);
        QPainter p(&canvas);
        p.drawImage(QPoint(0, 0), picture);
    };
    auto timeOf = [](auto &&fn) {
        constexpr int n = 200;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < n; ++i)
            fn();
        return double(t.nsecsElapsed()) / n / 1000.0;
    };
    {
        QImage decoded;
        QPixmap pix;
        const double d = timeOf([&] { decoded = LivePicture::keepBmp(reinterpret_cast<const uchar *>(bmp.constData()), bmp.size()); });
        const double x = timeOf([&] { pix = QPixmap::fromImage(decoded, Qt::NoFormatConversion); });
        // The picture area's repaint (the page paints a new picture at once), then the same without
        // a rule over the picture, the picture's widening alone into an image of the backing
        // store's size and format, and the turn of the event loop that follows.
        const double q = timeOf([&] { page.setPixmap(pix); });
        page.analysisCCData(values(points({0, 0, 0, 0, 0, 0, 0, 0}), points({0, 0, 0, 0})));
        page.setPixmap(pix);
        const double bare = timeOf([&] { page.setPixmap(pix); });
        page.analysisCCData(ruled);
        page.setPixmap(pix);
        QImage wide(store ? store->size() : page.size(), format);
        wide.fill(Qt::white);
        const double copy = timeOf([&] {
            QPainter p(&wide);
            p.translate(page.pictureOrigin());
            LivePicture::draw(p, pix);
        });
        const double turn = timeOf([&] { QApplication::sendPostedEvents(); QApplication::processEvents(); });
        std::printf("parts: rows copied (the road when a picture cannot be kept) %.1f us, pixmap %.1f us, repaint %.1f us (without the rule %.1f; the picture's "
                    "widening alone into a %d x %d image %.1f), event loop turn %.1f us\n",
                    d, x, q, bare, wide.width(), wide.height(), copy, turn);
    }
    std::vector<double> steps, bases, ratios, copied;
    const double loadStart = bvbench::loadAverage();
    for (auto _ : state)
        for (int r = 0; r < bvbench::roundCount(5); ++r) {
            const double b = timeOf(baseline), s = timeOf(step);
            bases.push_back(b);
            steps.push_back(s);
            ratios.push_back(s / b);
            copied.push_back(timeOf(copyStep) / b);
        }
    std::printf("live picture step %s us, fill + draw of 320 x 240 %s us, ratio %s (goal <= 2); load %.1f -> %.1f\n",
                bvbench::describe(steps, "%.0f").c_str(), bvbench::describe(bases, "%.0f").c_str(),
                bvbench::describe(ratios).c_str(), loadStart, bvbench::loadAverage());
    std::printf("the same step with the rows copied out of the library's buffer: ratio %s\n", bvbench::describe(copied).c_str());
    state.counters["ratio"] = bvbench::spread(ratios).median;
}
BENCHMARK(BM_LivePictureStep)->Iterations(1)->Unit(benchmark::kMillisecond);

// The page open with live pictures arriving at their pace (one per 201 ms) for
// BV_AISETUP_SECONDS (default 30; 1800 for the half hour of the goal): the resident size it grows
// by after the first minute's warm-up share (the first tenth of the run).
void BM_PicturesOverTime(benchmark::State &state)
{
    bvSetupCCountWidget page;
    page.resize(1000, 700);
    page.show();
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    const int row = (320 * 3 + 3) & ~3;
    QByteArray bmp(54 + row * 240, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 320);
    put32(22, quint32(-240));
    bmp[26] = 1;
    bmp[28] = 24;
    const int seconds = qEnvironmentVariableIsSet("BV_AISETUP_SECONDS") ? qEnvironmentVariableIntValue("BV_AISETUP_SECONDS") : 30;
    double start = 0, end = 0;
    int pictures = 0;
    for (auto _ : state) {
        QElapsedTimer run;
        run.start();
        while (run.elapsed() < qint64(seconds) * 1000) {
            bmp[60 + (pictures % 1000)] = char(pictures);  // a different picture each time
            page.setPixmap(QPixmap::fromImage(LivePicture::keepBmp(reinterpret_cast<const uchar *>(bmp.constData()), bmp.size()),
                                              Qt::NoFormatConversion));
            ++pictures;
            QElapsedTimer gap;
            gap.start();
            while (gap.elapsed() < 201)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            if (start == 0 && run.elapsed() >= qint64(seconds) * 100)
                start = bvbench::residentMiB();
        }
        end = bvbench::residentMiB();
    }
    std::printf("pictures for %d s (%d pictures): resident size grew %.1f MiB after the warm-up (goal <= 5 over 30 minutes)\n",
                seconds, pictures, end - start);
    state.counters["grew_mib"] = end - start;
}
BENCHMARK(BM_PicturesOverTime)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitXmlLanguage(QStringLiteral(BV_RUN_DIR) + QStringLiteral("/Language/ENU.xml"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
