// 64 channels (BV_LOCALREC_CHANNELS, a multiple of 4) recorded by the local recorder itself (its disk worker, its rows, its switches)
// from a 1080p 4 Mbit/s clip fed through a device-layer seam as fast as the recordings take it,
// in each record format, against 64 plain sequential writers of the same frames in the same run.
// The seam's sessions are stream instances of the play library, so the frames take the road of a
// live session's recording: the instance's recorder queue and its writer thread. Slices change by
// the recorder's size switch (BV_LOCALREC_SLICE_MB, 2 by default) in BV_LOCALREC_FRAMES a channel
// (64000 / channels by default: 40 s of video at 64 channels); afterwards every channel's files are read back:
// frames lost at a switch are the gaps between one file's last frame and the next one's first. The GUI thread's longest stall is measured throughout.
// A run is at least BV_BENCH_RUNS (3) rounds of the recorder and the plain writers in turn, and
// as many more as it takes the recorder to have run BV_BENCH_SECONDS (5) in all.
#include "../common/BenchRounds.h"
#include "../common/GuiWait.h"
#include "../common/LocalDatabaseBench.h"
#include "BuildPaths.h"
#include "ClipReader.h"

#include "BvPlay/BvPlay.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/RecordFile/DiskBudget.h"
#include "database/bvDatabaseSetup.h"
#include "localrecord/BvLocalRecordFileInfoTable.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "sdkwrapper/devBase.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace recwrite {

constexpr int kFeeders = 4, kFeedLead = 150;

int channelCount()
{
    const int n = qEnvironmentVariableIntValue("BV_LOCALREC_CHANNELS");
    return n >= kFeeders && n <= 256 ? n / kFeeders * kFeeders : 64;
}
const int kChannels = channelCount();

double benchSeconds()
{
    const int s = qEnvironmentVariableIntValue("BV_BENCH_SECONDS");
    return s > 0 ? s : 5;
}
constexpr uint64_t kBase = 1797753600ull * 1000000ull, kStep = 40000;  // 25 fps

// The process's CPU time (user and system, every thread): both sides keep the two cores busy, so
// their CPU per byte, not the disk, sets the ratio.
double processCpuSecs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The same bytes a round at every channel count (1000 frames a channel at 64 channels, 4000 at
// 16): a 16-channel round of 1000 frames lasted 0.2 s, of which the files' ends and the
// recorder's start took a tenth, and one slow unlink (a discard behind other writers) made a
// round's ratio 0.2.
int framesPerChannel()
{
    const char *s = std::getenv("BV_LOCALREC_FRAMES");
    return s ? std::max(50, std::atoi(s)) : std::max(50, 64000 / kChannels);
}

qint64 sliceBytes()
{
    const char *s = std::getenv("BV_LOCALREC_SLICE_MB");
    return qint64(s ? std::max(1, std::atoi(s)) : 2) << 20;
}

const std::vector<std::vector<uint8_t>> &clip()
{
    static std::vector<std::vector<uint8_t>> frames;
    if (!frames.empty())
        return frames;
    QTemporaryDir dir;
    const std::string path = dir.filePath("clip.h264").toStdString();
    const std::string cmd = "ffmpeg -nostdin -loglevel error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 100 "
                            "-c:v libx264 -preset veryfast -b:v 4M -maxrate 4M -bufsize 8M -bf 0 -g 50 -pix_fmt yuv420p -f h264 " +
                            path;
    if (std::system(cmd.c_str()) != 0)
        return frames;
    for (const auto &f : bvclip::readClip(path))
        frames.push_back(f.record);
    // BV_LOCALREC_3BYTE: every start code a three-byte one, as many devices send them.
    if (std::getenv("BV_LOCALREC_3BYTE"))
        for (auto &r : frames)
            r = bvclip::withThreeByteStartCodes(r);
    return frames;
}

// Frame i of a channel: the clip's frame with the channel's time and number.
void stamp(std::vector<uint8_t> &r, uint64_t i)
{
    const uint64_t t = kBase + i * kStep;
    for (int b = 0; b < 8; ++b) {
        r[16 + b] = uint8_t(t >> (8 * b));
        r[24 + b] = uint8_t(t >> (8 * b));
    }
    const uint32_t number = uint32_t(i + 1);
    for (int b = 0; b < 4; ++b)
        r[8 + b] = uint8_t(number >> (8 * b));
}

// The device layer's seam: each session is a recording-only stream instance.
class SeamDev : public devBase
{
public:
    SeamDev() : devBase(VendorBrevanto, nullptr) {}
    ~SeamDev() override
    {
        for (BVPLAY_HANDLE h : m_all)
            BvPlayDestroyPlayInstance(h);
    }
    void *startPreview(const _Stream_Params_ &p) override
    {
        const int ch = QJsonDocument::fromJson(p.json).object().value("channel").toInt();
        BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
        if (!h)
            return nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_all.push_back(h);
        m_byChannel[ch] = h;
        return h;
    }
    // Instances live until the end: a feeder may still hold one.
    void stopPreview(void *) override {}
    int startRecord(void *session, const char *json) override
    {
        const QByteArray name = QJsonDocument::fromJson(json).object().value("file name").toString().toUtf8();
        BVFILE_INFO_EX info{};
        info.recordPath = name.constData();
        info.picturePath = "";
        return BvPlayStartlocalrecordFileEx(session, &info);
    }
    int switchRecord(void *session, const char *json) override
    {
        const QByteArray name = QJsonDocument::fromJson(json).object().value("file name").toString().toUtf8();
        return BvPlaySwitchRecordFile(session, name.constData(), 0);
    }
    int stopRecordEx(void *session, BvRecordParam &t) override
    {
        unsigned long long f = 0, l = 0;
        const int r = BvPlayStoplocalrecord(session, &f, &l);
        t.startTime = f;
        t.endTime = l;
        return r;
    }
    BVPLAY_HANDLE instance(int ch)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_byChannel.find(ch);
        return it == m_byChannel.end() ? nullptr : it->second;
    }
    int startConnect(const _Connect_Params_ &) override { return 0; }
    int stopConnect() override { return 0; }
    int switchStreamType(void *, const char *) override { return 0; }
    int soundControl(void *, int) override { return 0; }
    int setVolume(void *, int) override { return 0; }
    int getVolume(void *) override { return 0; }
    bool getchNums(int &, int &) override { return false; }
    int getDevType() override { return 0; }
    bool getDevRsp(QJsonObject &) override { return false; }
    int drawRect(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawLine(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawSolidRect(void *, bv_color, const bv_rect *, int, float) override { return 0; }
    int drawHollowCircle(void *, bv_color, const bv_rect *, int) override { return 0; }
    int drawText(void *, bv_color, const char *, const bv_rect *) override { return 0; }
    void sendSimpleCmd(unsigned, unsigned, const void *, int) override {}
    int setViewArea(void *, const bv_rect *) override { return 0; }

private:
    std::mutex m_mutex;
    std::vector<BVPLAY_HANDLE> m_all;
    std::map<int, BVPLAY_HANDLE> m_byChannel;
};

struct SeamSource : LocalRecDeviceSource
{
    devBase *device(quint64) override { return &dev; }
    int chState(quint64, int) override { return 2; }
    bool isRelay(quint64) override { return false; }
    bool isWireless(quint64) override { return false; }
    bool autoConnect(quint64, int) override { return false; }
    SeamDev dev;
};

struct WriteFigures
{
    double mbps = 0, plainMbps = 0, stallMs = 0;
    double secs = 0, feedSecs = 0, plainSecs = 0;  // the recorder's whole time, its feeding, the plain writers
    double cpuPerGb = 0, plainCpuPerGb = 0;           // CPU seconds a gigabyte, all threads
    long long lost = 0, lostAtEnd = 0, switches = 0;
    int missingChannels = 0;
    std::vector<double> ratios;  // the recorder's rate / the plain writers', per round
    double recordedSecs = 0;     // the recorder's time over all rounds
    long long lostAll = 0;
    bool done = false;
};
WriteFigures g_write[3];

// Feeds every channel's frames as fast as its recording takes them: a channel runs at most three
// key-frame groups ahead of what its writer has written. A .bf file's time range moves only at key
// frames (every 50 frames in the clip), so a lead of one group made feeder and writer take turns.
void feed(SeamDev &dev, int frames, std::atomic<uint64_t> &bytes)
{
    const auto &media = clip();
    std::vector<std::thread> feeders;
    for (int f = 0; f < kFeeders; ++f)
        feeders.emplace_back([&, f] {
            std::vector<uint64_t> next(kChannels, 0);
            std::vector<uint8_t> frame;
            int left = kChannels / kFeeders;
            while (left > 0) {
                bool fed = false;
                for (int ch = f; ch < kChannels; ch += kFeeders) {
                    uint64_t &i = next[size_t(ch)];
                    if (i >= uint64_t(frames))
                        continue;
                    BVPLAY_HANDLE h = dev.instance(ch);
                    unsigned long long first = 0, last = 0;
                    BvPlayGetPlayFileTimeRange(h, &first, &last);
                    const uint64_t written = last >= kBase ? (last - kBase) / kStep + 1 : 0;
                    if (i > written + kFeedLead)
                        continue;
                    frame = media[i % media.size()];
                    stamp(frame, i);
                    BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__ *>(frame.data()), int(frame.size()));
                    bytes += frame.size();
                    fed = true;
                    if (++i == uint64_t(frames))
                        --left;
                }
                if (!fed)
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    for (auto &th : feeders)
        th.join();
}

// The same frames by 64 plain sequential writers (files kept open, written in turn).
double plainWrite(const QString &dir, int frames, uint64_t &bytes)
{
    const auto &media = clip();
    QElapsedTimer t;
    t.start();
    std::vector<std::thread> writers;
    std::atomic<uint64_t> total{0};
    for (int f = 0; f < kFeeders; ++f)
        writers.emplace_back([&, f] {
            std::vector<FILE *> files;
            for (int ch = f; ch < kChannels; ch += kFeeders)
                files.push_back(std::fopen(QString("%1/plain_%2.bin").arg(dir).arg(ch).toUtf8().constData(), "wb"));
            std::vector<uint8_t> frame;
            uint64_t mine = 0;
            for (int i = 0; i < frames; ++i)
                for (FILE *file : files) {
                    frame = media[size_t(i) % media.size()];
                    stamp(frame, uint64_t(i));
                    if (file)
                        mine += std::fwrite(frame.data(), 1, frame.size(), file);
                }
            for (FILE *file : files)
                if (file)
                    std::fclose(file);
            total += mine;
        });
    for (auto &th : writers)
        th.join();
    bytes = total;
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_LocalRecordWrite(benchmark::State &state)
{
    const int format = int(state.range(0));
    const int frames = framesPerChannel();
    if (clip().empty()) {
        state.SkipWithError("no clip (ffmpeg)");
        return;
    }
    BvPlayInitPlayLib(4, 0, nullptr);
    for (auto _ : state) {
        WriteFigures &all = g_write[format];
        all.ratios.clear();
        all.recordedSecs = 0;
        all.lostAll = 0;
        for (int round = 0; round < bvbench::roundCount() || all.recordedSecs < benchSeconds(); ++round) {
            QTemporaryDir dir;
            QString error;
            if (!bvbench::openLocalDatabase(dir.path(), &error)) {
                state.SkipWithError("no database");
                return;
            }
            BvLocalRecordFileInfoTable::resetRememberedTable();
            WriteFigures &out = g_write[format];
            // As in the client, the recorder's writers take every byte from the disk check's
            // budget of the save folder (no reserve here: its cost, not a limit, is measured).
            const auto budget = std::make_shared<CDiskBudget>();
            budget->SetVolume(QFile::encodeName(dir.filePath("rec")).toStdString(), 0);
            CDiskBudget::Register(budget);
            {
                SeamSource source;
                localrecordscheduleModelMng strategies;
                BvLocalRecordStrategy s;
                s.ID = 1;
                s.cells.fill(1);
                s.switchFileTime = 60;
                strategies.set({s});
                BvLocalRecordOperator recorder(&source, &strategies);
                recorder.setRecordType(format);
                recorder.setSwitchBytes(sliceBytes());
                recorder.setSaveDir(dir.filePath("rec"));
                QList<quint64> ids;
                for (int ch = 0; ch < kChannels; ++ch) {
                    recorder.setChannel({quint64(100 + ch), 1, ch, QString("Cam %1").arg(ch), 0, 1, false, "seam"});
                    ids << quint64(100 + ch);
                }
                recorder.startChannels(ids);
                recorder.markRepairDone();
                recorder.RecordScheRun(50);
                bvbench::Stalls stalls;
                if (!bvbench::spinUntil([&] { return recorder.openFiles().size() == kChannels; }, 20000)) {
                    state.SkipWithError("the recorder did not begin every channel");
                    recorder.stopWorker();
                    return;
                }
                // A file switches only once the clock has left the second its name holds: the feeding
                // (under a second now) starts in the next second, so every run has its switches.
                const qint64 openSecond = QDateTime::currentMSecsSinceEpoch() / 1000;
                bvbench::spinUntil([&] { return QDateTime::currentMSecsSinceEpoch() / 1000 > openSecond; }, 2000);
                std::atomic<uint64_t> bytes{0};
                std::atomic<bool> fed{false};
                QElapsedTimer clock;
                clock.start();
                const double cpuAtStart = processCpuSecs();
                std::thread feeder([&] {
                    feed(source.dev, frames, bytes);
                    fed = true;
                });
                // The GUI thread turns meanwhile, taking the recorder's status reports.
                bvbench::spinUntil([&] { return fed.load(); }, 600000);
                feeder.join();
                out.feedSecs = double(clock.nsecsElapsed()) / 1e9;
                // Written is what the recorder's stop has closed. The channels are switched off: the
                // recorder's pass, still turning, would begin every one of them again.
                recorder.stopChannels(ids, false);
                bvbench::spinUntil([&] { return recorder.openFiles().isEmpty(); }, 120000);
                out.secs = double(clock.nsecsElapsed()) / 1e9;
                out.mbps = double(bytes) / 1e6 / out.secs;
                out.cpuPerGb = (processCpuSecs() - cpuAtStart) / (double(bytes) / 1e9);
                out.stallMs = std::max(round == 0 ? 0.0 : out.stallMs, stalls.worstMs());
                recorder.stopWorker();
                recorder.runPending();
            }
            // Every channel's files in time order: the gaps at the switches and at the end.
            std::map<quint64, std::vector<std::pair<uint64_t, uint64_t>>> spans;
            for (const QString &t : BvLocalRecordFileInfoTable::dayTables())
                for (const BvLocalRecordFileInfo &r : BvLocalRecordFileInfoTable::getAllRecordFiles(t)) {
                    // The frames themselves: a format's own time range may stop at its last index entry.
                    auto file = CreateRecordFileByName(r.filePath.toUtf8().constData());
                    if (!file || file->Open(r.filePath.toUtf8().constData(), true, nullptr, false, nullptr) != 0)
                        continue;
                    std::vector<uint8_t> buf(size_t(4) << 20);
                    uint64_t first = 0, last = 0;
                    for (;;) {
                        int size = int(buf.size());
                        if (file->ReadFrame(buf.data(), size) != 0 || size < 40)
                            break;
                        uint64_t t = 0;
                        for (int b = 0; b < 8; ++b)
                            t |= uint64_t(buf[size_t(16 + b)]) << (8 * b);
                        if (first == 0)
                            first = t;
                        last = t;
                    }
                    if (first != 0)
                        spans[r.ChannelId].push_back({first, last});
                }
            out.lost = 0;
            out.lostAtEnd = 0;
            out.switches = 0;
            for (auto &kv : spans) {
                std::sort(kv.second.begin(), kv.second.end());
                uint64_t expected = kBase;
                for (const auto &span : kv.second) {
                    if (span.first > expected)
                        out.lost += (span.first - expected) / kStep;
                    expected = span.second + kStep;
                }
                const uint64_t atEnd = (kBase + uint64_t(frames) * kStep - std::min(expected, kBase + uint64_t(frames) * kStep)) / kStep;
                out.lost += atEnd;
                out.lostAtEnd += atEnd;
                out.switches += qint64(kv.second.size()) - 1;
            }
            out.missingChannels = kChannels - int(spans.size());
            out.lost += qint64(out.missingChannels) * frames;
            // The plain writers start as the recorder did, with none of the other side's pages in
            // the cache: behind the recorder's 1.4 GB they took 1.1 s instead of 0.8.
            QDir(dir.filePath("rec")).removeRecursively();
            uint64_t plainBytes = 0;
            const double plainCpuAtStart = processCpuSecs();
            const double plainSecs = plainWrite(dir.path(), frames, plainBytes);
            out.plainCpuPerGb = (processCpuSecs() - plainCpuAtStart) / (double(plainBytes) / 1e9);
            out.plainMbps = double(plainBytes) / 1e6 / plainSecs;
            out.plainSecs = plainSecs;
            out.done = true;
            CDiskBudget::Unregister(budget.get());
            bvDatabaseSetup::releaseAll();
            all.ratios.push_back(out.mbps / out.plainMbps);
            all.recordedSecs += out.secs;
            all.lostAll += out.lost;
        }
        state.counters["ratio"] = bvbench::spread(all.ratios).median;
        state.counters["lost_frames"] = double(all.lostAll);
        state.counters["stall_ms"] = all.stallMs;
    }
}

BENCHMARK(BM_LocalRecordWrite)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace recwrite

void printLocalRecordWriteFigures()
{
    static const char *const names[] = {".bf", ".avi", ".mp4"};
    for (int f = 0; f < 3; ++f) {
        const recwrite::WriteFigures &w = recwrite::g_write[f];
        if (!w.done)
            continue;
        std::printf("localrecord: %d channels %s (load %.2f), recorder / %d plain writers %s (goal >= 0.9) over %.1f s "
                    "of recording; last round %.0f MB/s against %.0f MB/s, %lld switches; %lld frames lost in all "
                    "(goal 0; last round %lld at the end, %d channels without a file); longest GUI stall %.1f ms (goal "
                    "<= 50); %.2f s (fed in %.2f s, the rest closing) against %.2f s; CPU %.2f s/GB against %.2f s/GB\n",
                    recwrite::kChannels, names[f], bvbench::loadAverage(), recwrite::kChannels,
                    bvbench::describe(w.ratios).c_str(), w.recordedSecs, w.mbps, w.plainMbps, w.switches, w.lostAll,
                    w.lostAtEnd, w.missingChannels, w.stallMs, w.secs, w.feedSecs, w.plainSecs, w.cpuPerGb,
                    w.plainCpuPerGb);
    }
}
