// The download dialogs against the simulator (1080p at 4 Mbit/s, sealed, three sealing
// workers), offscreen, printed against their goals:
//   download by file: ten 60-s records one after another into each format; by time: four
//   10-minute clips at once. MB/s of the files written against a plain sequential write of the
//   same number of bytes in the same run: >= 0.8; the GUI thread's longest stall <= 50 ms.
#include "BuildPaths.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "QuietTree.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "model/bvNodeEnv.h"
#include "model/bvTreeKinds.h"
#include "playback/PlaybackEnv.h"
#include "playback/download/BvPBDownloadFileModel.h"
#include "playback/download/Widget_Playback_DownloadRecord_Cut.h"
#include "playback/download/Widget_Playback_DownloadRecord_File.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/DevParams.h"
#include "sdkwrapper/QDevDataEvent.h"
#include "sdkwrapper/devBase.h"
#include "settings/BvAppSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QDate kDay(2024, 5, 3);

using bvbench::spin;
using bvbench::Stalls;

// The waits of this benchmark run the event loop in 2-ms slices.
template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    return bvbench::spinUntil(cond, timeoutMs, 2);
}

// The records of a day search, as the page keeps them.
class DaySearch : public QObject
{
public:
    QList<_recfile_info_t> records;
    bool ended = false;

protected:
    void customEvent(QEvent *e) override
    {
        auto *d = dynamic_cast<QDevDataEvent *>(e);
        if (!d || int(e->type()) != DevEvent::RecordByDay)
            return;
        const QJsonObject o = QJsonDocument::fromJson(QByteArray(d->m_data ? d->m_data : "")).object();
        if (o.isEmpty()) {
            ended = true;
            return;
        }
        _recfile_info_t r;
        if (!PlaybackRecords::parseSpan(o.value("time").toString(), r.detail.begin, r.detail.end))
            return;
        r.detail.type = o.value("type").toInt();
        r.detail.size = o.value("size").toInt();
        r.index = quint32(o.value("index").toVariant().toUInt());
        records << r;
    }
};

std::unique_ptr<DeviceIteminfo> login(quint16 port)
{
    auto dev = std::make_unique<DeviceIteminfo>(true, nullptr);
    dev->ID = 7;
    dev->GroupID = 70;
    dev->Name = QStringLiteral("nvr");
    dev->Address = QStringLiteral("127.000.000.001");
    dev->Port = port;
    dev->User = QStringLiteral("admin");
    dev->Password = QStringLiteral("123456");
    dev->EnableHttpCheck = false;
    DeviceIteminfo *raw = dev.get();
    bvNodeEnv::get().deviceById = [raw](quint64 id) -> DeviceIteminfo * {
        return quint64(raw->ID) == id ? raw : nullptr;
    };
    dev->login(false, true);
    if (!spinUntil([&] { return dev->isOnlineDev() && dev->paramWrap() && dev->conn(); }, 30000))
        return nullptr;
    return dev;
}

QList<_recfile_info_t> searchDay(devBase *conn, int channel)
{
    DaySearch s;
    const QByteArray json = QStringLiteral("{\"channel\":%1,\"record type\":4294967295,\"stream type\":\"main stream\","
                                           "\"begin time\":\"2024-05-03 00:00:00\",\"end time\":\"2024-05-03 23:59:59\"}")
                                .arg(channel)
                                .toUtf8();
    _Record_Params_ p;
    p.owner = &s;
    p.user = &s;
    p.json = json.constData();
    void *h = conn->searchRecordByDay(p);
    if (h)
        spinUntil([&] { return s.ended; }, 60000);
    if (h)
        conn->stopRecordSearch(h);
    return s.records;
}

qint64 bytesUnder(const QString &dir)
{
    qint64 n = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        n += QFileInfo(it.next()).size();
    return n;
}

// The same number of bytes written plainly, in 1-MiB writes, into one file that is closed.
double plainSeconds(const QString &path, qint64 bytes)
{
    std::vector<char> block(1 << 20, 'x');
    QElapsedTimer t;
    t.start();
    FILE *f = std::fopen(path.toLocal8Bit().constData(), "wb");
    if (!f)
        return 0;
    for (qint64 left = bytes; left > 0; left -= qint64(block.size()))
        std::fwrite(block.data(), 1, size_t(std::min<qint64>(left, qint64(block.size()))), f);
    std::fclose(f);
    return double(t.nsecsElapsed()) / 1e9;
}

void report(benchmark::State &state, const char *what, qint64 bytes, double seconds, double stallMs, const QString &dir)
{
    const double mb = double(bytes) / 1e6;
    const double plain = plainSeconds(dir + "/plain.bin", bytes);
    const double rate = seconds > 0 ? mb / seconds : 0, plainRate = plain > 0 ? mb / plain : 0;
    const double ratio = plainRate > 0 ? rate / plainRate : 0;
    std::printf("%s: %.1f MB in %.2f s = %.1f MB/s, plain write %.1f MB/s, %.2f of it (goal >= 0.8: %s); "
                "longest GUI stall %.1f ms (goal <= 50: %s)\n",
                what, mb, seconds, rate, plainRate, ratio, ratio >= 0.8 ? "met" : "missed", stallMs,
                stallMs <= 50 ? "met" : "missed");
    state.counters[std::string(what) + "_ratio"] = ratio;
    state.counters[std::string(what) + "_stall_ms"] = stallMs;
}

void BM_DownloadDialogs(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir data;
        QStringList spans;
        for (int i = 0; i < 10; ++i)
            spans << QStringLiteral("10:%1:00+60").arg(2 * i, 2, 10, QLatin1Char('0'));
        bvbench::BenchSim sim;
        if (!sim.start({"--channels", "4", "--record-dates", kDay.toString(Qt::ISODate), "--record-spans",
                        spans.join(','), "--mode", "4", "--clip", "", "--clip-dir", BV_BENCH_MEDIA_DIR,
                        "--clip-size", "1920x1080", "--bitrate", "4096", "--gop", "50", "--sealing-workers", "3"})) {
            state.SkipWithError("simulator did not start");
            return;
        }
        QuietTree tree;
        DeviceTreePort::setInstance(&tree);
        std::unique_ptr<DeviceIteminfo> dev = login(sim.port());
        if (!dev) {
            state.SkipWithError("no login");
            return;
        }
        std::vector<std::unique_ptr<bvChannelData>> channels;
        QList<QList<_recfile_info_t>> records;
        for (int c = 0; c < 4; ++c) {
            auto ch = std::make_unique<bvChannelData>();
            ch->m_deviceID = 7;
            ch->m_chNo = quint64(c);
            ch->m_id = quint64(100 + c);
            ch->setTreeItemName(QStringLiteral("CH%1").arg(c + 1));
            ch->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
            records << searchDay(dev->conn(), c);
            channels.push_back(std::move(ch));
        }
        if (records[0].size() != 10) {
            state.SkipWithError("day search");
            return;
        }
        BvAppSettings *s = BvAppSettings::instance();
        if (!s) {
            state.SkipWithError("no settings");
            return;
        }
        s->video.setValue(data.path() + "/videos");
        QDir().mkpath(s->video.value());
        for (int format : {0, 1, 2}) {
            s->recordType.setValue(format);
            const QString dir = data.path() + QStringLiteral("/file%1").arg(format);
            QDir().mkpath(dir);
            Widget_Playback_DownloadRecord_File d;
            d.SetChannelInfo(channels[0].get(), records[0]);
            d.setTargetFolder(dir);
            d.headerBox()->click();
            Stalls stalls;
            QElapsedTimer t;
            t.start();
            d.downloadButton()->click();
            spinUntil([&] { return !d.isRunning(); }, 600000);
            const double sec = double(t.nsecsElapsed()) / 1e9;
            static const char *names[] = {"by_file_bf", "by_file_avi", "by_file_mp4"};
            report(state, names[format], bytesUnder(dir), sec, stalls.worstMs(), data.path());
        }
        {
            s->recordType.setValue(2);
            const QString dir = data.path() + "/cut";
            QDir().mkpath(dir);
            Widget_Playback_DownloadRecord_Cut d;
            for (int c = 0; c < 4; ++c) {
                BvDownload_Cut cut;
                cut.windowIndex = c;
                cut.begin = DateTime{2024, 5, 3, 10, 0, 0, 0};
                cut.end = DateTime{2024, 5, 3, 10, 10, 0, 0};
                cut.channel = channels[size_t(c)].get();
                cut.records = records[c];
                d.SetCutInfo(cut);
            }
            d.InitDownloadWnd();
            d.setTargetFolder(dir);
            Stalls stalls;
            QElapsedTimer t;
            t.start();
            d.downloadButton()->click();
            spinUntil([&] { return !d.isRunning(); }, 600000);
            report(state, "by_time_4_clips", bytesUnder(dir), double(t.nsecsElapsed()) / 1e9, stalls.worstMs(),
                   data.path());
        }
        dev.reset();
        DeviceTreePort::setInstance(nullptr);
    }
}
BENCHMARK(BM_DownloadDialogs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir data;
    if (!bvbench::setUpDeviceBench(data))
        return 1;
    PlaybackEnv::seams().toast = [](int id) { std::printf("toast %d\n", id); };
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bvDatabaseSetup::releaseAll();
    return 0;
}
