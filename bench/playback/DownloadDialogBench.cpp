// The download dialogs against the simulator (1080p at 4 Mbit/s, sealed, three sealing
// workers for each of the four clips at once), offscreen, printed against their goals:
//   download by file: ten 60-s records one after another into each format; by time: four
//   10-minute clips at once. MB/s of the frames downloaded against a plain sequential write of
//   the same frames right after it, frame by frame as `BvNetDownloadBench` writes them (the frames
//   are fetched once through BvNet before the rounds): >= 0.8 as the median of BV_BENCH_RUNS
//   rounds (default 3) of the four runs, with the range and the load at start and end; the GUI
//   thread's longest stall in any round <= 50 ms. Beside it, the files' bytes written from memory
//   in 1-MiB blocks, which runs faster than any frame writer.
#include "BuildPaths.h"
#include "Common/HeapThresholds.h"
#include "../common/BenchSim.h"
#include "../common/SimCpus.h"
#include "../common/BenchRounds.h"
#include "../common/DownloadFrames.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/GuiWait.h"
#include "../common/StallTracer.h"
#include "QuietTree.h"
#include "net/NetRecorder.h"
#include "devices/DeviceIteminfo.h"
#include "devices/DeviceTreePort.h"
#include "model/bvChannelData.h"
#include "../common/NodeBenchLookup.h"
#include "model/bvTreeKinds.h"
#include "videowindow/PlaybackEnv.h"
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
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <memory>
#include <vector>

#include <unistd.h>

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

// BV_DOWNLOAD_STALL_TRACE=<ms>: the GUI thread's stacks are sampled while it is late by more than
// that, and printed after each run.
class TracedStalls : public Stalls
{
public:
    explicit TracedStalls(const char *name) : m_name(name)
    {
        const char *v = std::getenv("BV_DOWNLOAD_STALL_TRACE");
        const int ms = v ? std::atoi(v) : 0;
        if (ms <= 0)
            return;
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(1);
        QObject::connect(&m_beat, &QTimer::timeout, [] { bvbench::StallTracer::heartbeatNs() = bvbench::steadyNs(); });
        m_beat.start();
        m_tracer = std::make_unique<bvbench::StallTracer>(ms);
    }
    // Ends the sampling (before the plain write that follows a run) and prints the stacks.
    void finish()
    {
        if (!m_tracer)
            return;
        m_tracer->stop();
        m_beat.stop();
        m_tracer->print(m_name);
        m_tracer.reset();
    }

private:
    const char *m_name;
    QTimer m_beat;
    std::unique_ptr<bvbench::StallTracer> m_tracer;
};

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
    auto dev = bvbench::simDevice(QStringLiteral("nvr"), port);
    DeviceIteminfo *raw = dev.get();
    bvbench::setDeviceLookup([raw](quint64 id) -> DeviceIteminfo * {
        return quint64(raw->ID) == id ? raw : nullptr;
    });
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

// The bytes of the files a run wrote, read back into memory (outside any timing).
std::vector<QByteArray> contentsUnder(const QString &dir)
{
    std::vector<QByteArray> out;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            out.push_back(f.readAll());
    }
    return out;
}

BvNetDateTime netTime(const DateTime &t)
{
    return BvNetDateTime{t.year, t.month, t.day, t.hour, t.minute, t.second, 0};
}

// The frames the dialogs download, fetched over a BvNet connection of the benchmark's own and
// kept out of any file: the records of channel 0 by file, and the four clips by time.
bool fetchFrames(quint16 port, const QList<_recfile_info_t> &records, const DateTime &clipBegin,
                 const DateTime &clipEnd, const QString &scratch, bvbench::FrameList &byFile,
                 bvbench::FrameList &byTime)
{
    bvtest::StatusRecorder st;
    auto cp = bvtest::connectionParam(port, "admin", "123456", &st);
    BvNetHandle conn = BvNetConnectionStartV1(&cp);
    bool ok = st.waitFor(BvNetMsgLoginSuccess);
    const std::string path = (scratch + "/frames.bf").toStdString();
    for (const _recfile_info_t &r : records) {
        bvbench::FrameRun run;
        run.keep = false;
        run.copy = &byFile;
        ok = ok && bvbench::downloadRecord(conn, 0, netTime(r.detail.begin), netTime(r.detail.end),
                                          uint32_t(r.detail.size), path, run) > 0;
    }
    for (int c = 0; c < 4; ++c) {
        bvbench::FrameRun run;
        run.keep = false;
        run.copy = &byTime;
        ok = ok && bvbench::downloadSpan(conn, c, netTime(clipBegin), netTime(clipEnd), path, run) > 0;
    }
    BvNetConnectionStop(&conn);
    QFile::remove(scratch + "/frames.bf");
    return ok;
}

void BM_DownloadDialogs(benchmark::State &state)
{
    for (auto _ : state) {
        QTemporaryDir data;
        QStringList spans;
        for (int i = 0; i < 10; ++i)
            spans << QStringLiteral("10:%1:00+60").arg(2 * i, 2, 10, QLatin1Char('0'));
        bvbench::BenchSim sim;
        const bvbench::SimCpus cpus;
        if (!cpus.startOnSimCpus([&] {
                return sim.start({"--channels", "4", "--record-dates", kDay.toString(Qt::ISODate), "--record-spans",
                                  spans.join(','), "--mode", "4", "--clip", "", "--clip-dir", BV_BENCH_MEDIA_DIR,
                                  "--clip-size", "1920x1080", "--bitrate", "4096", "--gop", "50",
                                  "--sealing-workers", "3", "--sealing-pools", "4"});
            })) {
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
        const DateTime clipBegin{2024, 5, 3, 10, 0, 0, 0}, clipEnd{2024, 5, 3, 10, 10, 0, 0};
        bvbench::FrameList fileFrames, clipFrames;
        if (!fetchFrames(sim.port(), records[0], clipBegin, clipEnd, data.path(), fileFrames, clipFrames)) {
            state.SkipWithError("frames for the plain write");
            return;
        }
        s->video.setValue(data.path() + "/videos");
        QDir().mkpath(s->video.value());
        const double loadStart = bvbench::printLoad("download dialogs");
        // Rounds of the four runs, each followed by the plain write of as many bytes; every run
        // and every plain write starts with nothing dirty in the page cache and the files before
        // it gone, so that none pays for another's writeback.
        const auto fresh = [&data] {
            for (const QString &sub : QDir(data.path()).entryList({"file*", "cut", "plain.bin"}))
                QFileInfo(data.path() + "/" + sub).isDir() ? void(QDir(data.path() + "/" + sub).removeRecursively())
                                                          : void(QFile::remove(data.path() + "/" + sub));
            ::sync();
        };
        static const char *names[] = {"by_file_bf", "by_file_avi", "by_file_mp4", "by_time_4_clips"};
        std::map<std::string, std::vector<double>> ratios, blockRatios, stallsMs, rates;
        const int rounds = bvbench::roundCount();
        for (int round = 0; round < rounds; ++round) {
            for (int run = 0; run < 4; ++run) {
                // The record format is a setting: its deferred save (an event QSettings posts
                // itself, which writes the file again even after a sync) is taken before the
                // run, so that it does not fall into it.
                s->recordType.setValue(run < 3 ? run : 2);
                QCoreApplication::sendPostedEvents(BvAppSettingItemBase::settings(), QEvent::UpdateRequest);
                fresh();
                const QString dir = data.path() + (run < 3 ? QStringLiteral("/file%1").arg(run) : QStringLiteral("/cut"));
                QDir().mkpath(dir);
                double sec = 0, stall = 0;
                // One dialog's download from its button to its end, with the GUI thread's stalls.
                const auto timedRun = [&](auto &d) {
                    TracedStalls stalls(names[run]);
                    QElapsedTimer t;
                    t.start();
                    d.downloadButton()->click();
                    spinUntil([&] { return !d.isRunning(); }, 600000);
                    sec = double(t.nsecsElapsed()) / 1e9;
                    stalls.finish();
                    stall = stalls.worstMs();
                };
                if (run < 3) {
                    Widget_Playback_DownloadRecord_File d;
                    d.SetChannelInfo(channels[0].get(), records[0]);
                    d.setTargetFolder(dir);
                    d.headerBox()->click();
                    timedRun(d);
                } else {
                    Widget_Playback_DownloadRecord_Cut d;
                    for (int c = 0; c < 4; ++c) {
                        BvDownload_Cut cut;
                        cut.windowIndex = c;
                        cut.begin = clipBegin;
                        cut.end = clipEnd;
                        cut.channel = channels[size_t(c)].get();
                        cut.records = records[c];
                        d.SetCutInfo(cut);
                    }
                    d.InitDownloadWnd();
                    d.setTargetFolder(dir);
                    timedRun(d);
                }
                const qint64 bytes = bytesUnder(dir);
                const bvbench::FrameList &frames = run < 3 ? fileFrames : clipFrames;
                double plain = 0, block = 0;
                {
                    const std::vector<QByteArray> contents = contentsUnder(dir);
                    const std::string plainPath = (data.path() + "/plain.bin").toStdString();
                    fresh();
                    plain = bvbench::plainFrameWrite(plainPath, frames);
                    fresh();
                    block = bvbench::plainBlockWrite(plainPath, contents);
                }
                // The rate is that of the frames, as the plain write's; the files hold them with
                // their containers' own bytes.
                const double mb = double(bvbench::frameBytes(frames)) / 1e6, fileMb = double(bytes) / 1e6;
                const double rate = sec > 0 ? mb / sec : 0, plainRate = plain > 0 ? mb / plain : 0;
                const double blockRate = block > 0 ? fileMb / block : 0;
                const double blockRatio = block > 0 && sec > 0 ? block / sec : 0;
                std::printf("round %d %s: %.1f MB of frames (%.1f MB of files) in %.2f s = %.1f MB/s, plain write of "
                            "the frames %.1f MB/s, %.2f of it; the files in 1-MiB blocks %.1f MB/s, %.2f of it; "
                            "longest GUI stall %.1f ms; %s\n",
                            round + 1, names[run], mb, fileMb, sec, rate, plainRate,
                            plainRate > 0 ? rate / plainRate : 0, blockRate, blockRatio, stall,
                            cpus.describe().c_str());
                std::fflush(stdout);
                blockRatios[names[run]].push_back(blockRatio);
                ratios[names[run]].push_back(plainRate > 0 ? rate / plainRate : 0);
                rates[names[run]].push_back(rate);
                stallsMs[names[run]].push_back(stall);
            }
        }
        for (const char *name : names) {
            const bvbench::Spread r = bvbench::spread(ratios[name]);
            const bvbench::Spread st = bvbench::spread(stallsMs[name]);
            std::printf("%s: %.1f MB/s, %s of the plain write of the frames of its round (goal >= 0.8: %s), %s of "
                        "the files in 1-MiB blocks; longest GUI stall %s ms (goal <= 50: %s)\n",
                        name, bvbench::spread(rates[name]).median, bvbench::describe(ratios[name]).c_str(),
                        r.median >= 0.8 ? "met" : "missed", bvbench::describe(blockRatios[name]).c_str(),
                        bvbench::describe(stallsMs[name], "%.1f").c_str(), st.high <= 50 ? "met" : "missed");
            state.counters[std::string(name) + "_ratio"] = r.median;
            state.counters[std::string(name) + "_stall_ms"] = st.high;
        }
        std::printf("load average %.2f at the start, %.2f at the end\n", loadStart, bvbench::loadAverage());
        std::fflush(stdout);
        dev.reset();
        DeviceTreePort::setInstance(nullptr);
    }
}
BENCHMARK(BM_DownloadDialogs)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char **argv)
{
    // The allocator as the client's start-up holds it.
    bvcommon::holdHeapThresholds();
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
