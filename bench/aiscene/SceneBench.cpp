// Counting-scenario figures against their goals:
//   one update of 64 count records (a real-time reply or a push: the live page's panel, its
//     channel grid of 64 cells with 16 on screen, the groups) <= 2 x setting the same 64 x 4
//     texts on 64 plain QLabels (same rounds), the GUI thread never waiting over 50 ms
//   64 channels and 16 advertising pictures of 2 MiB in <= 400 MiB; one hour of pushes at 10 a
//     second (36000, replayed without the wall clock) grows resident memory by <= 5 MiB
#include "../common/Resident.h"
#include "../common/BenchRounds.h"
#include "../common/GuiWait.h"

#include "aiscene/bvAISceneScreen.h"
#include "aiscenepage/bvSceneAdvertising.h"
#include "aiscenepage/bvSceneGroupChannel.h"
#include "model/bvChannelData.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QRandomGenerator>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kChannels = 64;

// A real-time reply of 64 channels in 8 groups of 8, counts moved by `step`.
QJsonObject reply(int step)
{
    QJsonArray channels, groups;
    for (int c = 0; c < kChannels; ++c)
        channels.append(QJsonObject{{"ChnId", c}, {"EnterCnt", step + c}, {"ExitCnt", step / 2}, {"StayCnt", step - step / 2 + c},
                                    {"AvailableCnt", 100 - c}, {"ObjType", 1}});
    for (int g = 0; g < 8; ++g) {
        QJsonArray detail;
        for (int c = g * 8; c < g * 8 + 8; ++c)
            detail.append(QJsonObject{{"ChnId", c}, {"EnterCnt", step + c}, {"ExitCnt", step / 2}});
        groups.append(QJsonObject{{"GroupId", g}, {"EnterCnt", step}, {"ExitCnt", 0}, {"StayCnt", step}, {"AvailableCnt", 10},
                                  {"ObjType", 1}, {"ChnDetail", detail}});
    }
    return QJsonObject{{"CCScenarioRTInfo", QJsonArray{QJsonObject{{"Channels", channels}, {"Groups", groups}}}}};
}

struct Page
{
    std::vector<std::unique_ptr<bvChannelData>> channels;
    std::unique_ptr<bvSceneGroupChannel> live;
    Page()
    {
        live = std::make_unique<bvSceneGroupChannel>();
        for (int c = 0; c < kChannels; ++c) {
            channels.push_back(std::make_unique<bvChannelData>());
            channels.back()->m_chNo = quint64(c);
        }
        live->setChannelSource([this](quint64) {
            QList<bvChannelData *> out;
            for (auto &c : channels)
                out << c.get();
            return out;
        });
        live->resize(1600, 900);
        live->show();
    }
};

void BM_CountUpdate64(benchmark::State &state)
{
    Page page;
    // The page needs a device to take channels; without one it still lays the records out,
    // so the grid is given its channels directly, as a bound device's first reply would.
    QList<bvChannelData *> list;
    for (auto &c : page.channels)
        list << c.get();
    page.live->channelScreen()->setChannelVideo(list);
    page.live->channelScreen()->setLayout(*page.live->channelScreen()->currentLayout());

    QWidget plain;
    auto *layout = new QVBoxLayout(&plain);
    std::vector<QLabel *> labels;
    for (int i = 0; i < kChannels; ++i) {
        labels.push_back(new QLabel(&plain));
        layout->addWidget(labels.back());
    }
    plain.show();
    bvbench::printLoad("aiscene count update");
    const int rounds = bvbench::roundCount(5);
    std::vector<double> ratio, ours, base;
    bvbench::Stalls stalls;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            const int reps = 50;
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < reps; ++i) {
                page.live->analyseAppealobj(reply(r * reps + i));
                QApplication::processEvents();
            }
            const double a = double(t.nsecsElapsed()) / reps / 1e3;
            t.restart();
            for (int i = 0; i < reps; ++i) {
                const int step = r * reps + i;
                for (int c = 0; c < kChannels; ++c)
                    labels[size_t(c)]->setText(QStringLiteral("%1 %2 %3 %4").arg(100 - c).arg(step + c).arg(step / 2).arg(step + c));
                QApplication::processEvents();
            }
            const double b = double(t.nsecsElapsed()) / reps / 1e3;
            ours.push_back(a);
            base.push_back(b);
            ratio.push_back(a / b);
        }
    }
    state.counters["us_ours"] = bvbench::spread(ours).median;
    state.counters["us_labels"] = bvbench::spread(base).median;
    state.counters["ratio"] = bvbench::spread(ratio).median;
    state.counters["worst_wait_ms"] = stalls.worstMs();
    std::printf("update of 64 records: %s us, 64 labels: %s us, ratio %s (goal <= 2), longest GUI wait %.1f ms (goal <= 50)\n",
                bvbench::describe(ours, "%.0f").c_str(), bvbench::describe(base, "%.0f").c_str(),
                bvbench::describe(ratio).c_str(), stalls.worstMs());
}
BENCHMARK(BM_CountUpdate64)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 2 MiB picture file: noise does not compress, so the PNG is as large as the limit allows.
QByteArray bigPicture(int seed)
{
    QImage image(830, 830, QImage::Format_RGB888);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(rng.generate());
    }
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG", 0);
    return out.left(2 * 1024 * 1024);
}

void BM_MemoryAndAnHourOfPushes(benchmark::State &state)
{
    const double start = bvbench::residentMiB();
    Page page;
    QList<bvChannelData *> list;
    for (auto &c : page.channels)
        list << c.get();
    page.live->channelScreen()->setChannelVideo(list);
    QMap<QString, QByteArray> pictures;
    for (int i = 0; i < 16; ++i)
        pictures.insert(QStringLiteral("ad%1.png").arg(i, 2, 10, QLatin1Char('0')), bigPicture(i).toBase64());
    page.live->setImageMaplist(pictures);
    page.live->advertising()->setCurImageConfig(true, 1);
    page.live->advertising()->openOrcloseTimer(true);
    for (int i = 0; i < 16; ++i)
        page.live->advertising()->setNextImage();
    QApplication::processEvents();
    const double loaded = bvbench::residentMiB();
    double grown = 0;
    for (auto _ : state) {
        // Warm up so that caches and pools have their size, then an hour of pushes.
        for (int i = 0; i < 600; ++i)
            page.live->analyseAppealobj(reply(i));
        QApplication::processEvents();
        const double before = bvbench::residentMiB();
        for (int i = 0; i < 36000; ++i) {
            page.live->analyseAppealobj(reply(i));
            if (i % 100 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        grown = bvbench::residentMiB() - before;
    }
    state.counters["rss_loaded_mib"] = loaded - start;
    state.counters["rss_hour_growth_mib"] = grown;
    std::printf("64 channels + 16 pictures of 2 MiB: %.0f MiB (goal <= 400); an hour of pushes grew RSS by %.1f MiB "
                "(goal <= 5)\n",
                loaded, grown);
}
BENCHMARK(BM_MemoryAndAnHourOfPushes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
