// Alarm flood with every channel linked, against the simulator: a 64-channel device logged in
// through its device object, the simulator's own flood of motion reports (1,000 a second for
// BV_BENCH_SECONDS, default 60, each channel's start and end alternating) through the SDK, the
// distributors, the list and an offscreen panel. The same flood runs twice in one run: first
// with no linkage (the baseline), then with snapshot, recording, popup and sound linked on every
// channel: the local recorder's alarm recordings into a temporary folder, the device's
// snapshots, the popup's live cells and a sound seam that plays for 2 s. Prints the figures
// against their goals:
//   CPU per alarm linked <= 1.5 x unlinked; every start's actions begun within 1 s of its report
//   one recording (and one index row) per channel per 30 s; at most one snapshot pending per
//     channel; 16 popup cells playing; the sound queue never longer than the sound files (one)
//   longest GUI stall <= 50 ms, both as the 1-ms heartbeat's longest gap and as the longest
//     GUI-thread event (each event's own part, nested loops included, with its receiver);
//   RSS at the end within 2 MB of RSS at 20 s (the linked run)
// BV_STALL_TRACE_MS: the GUI thread's stacks during the linked flood's longer events.
// BV_LINKED_ACTIONS: the linked actions by letter (c snapshot, r recording, p popup, s sound;
// default all), to see what one of them costs. BV_FLOOD_LOW_RATE (default 250; 0: none): both
// floods again with the rate alternating between 1,000 and that one (BV_FLOOD_SEGMENT_SECONDS
// at a time, default 10; 0: a flood at that rate alone), to tell what each alarm costs from
// what the linked actions cost with time (the popup's cells decoding, the recordings, the
// snapshot worker). The linked
// actions' with-time CPU is set against the bare work they do, measured in the same run after
// the floods: bare decoding of as many pictures of the cells' streams' size as the popup's cells
// were due to show, a plain write of the recordings' bytes (into as many new files, in as many
// pieces of eight frames as the recorder wrote; the same bytes into one file in 1-MiB pieces
// printed beside), and as many snapshots fetched one
// after another over the device's connection (its kept capture socket), each into a new file,
// each part in rounds after the high-rate floods and after the low-rate ones, the mean of its
// rounds counted. The bare decoding reads the simulator's own clip of the popup's streams (the
// bytes the cells decoded) into one decoder a cell, paced as the streams come (a picture of one
// of them every 1/(25 x cells) s): a decoder fed back to back keeps the CPU and its caches warm
// and costs far less a picture than one fed at the streams' pace, which is the work the cells
// have. The back-to-back figure is printed beside it. Beside that ratio it prints one with the
// cells' bare drawing added to the bare work: the same paced pictures scaled to the cell's size
// and converted to RGB by libyuv directly (the linked popup has that work to do, the decoding
// alone has not). With the rates in turn it also prints each flood's context switches a second
// and what a hand-over between two threads costs on its CPUs: the linked actions run on many
// threads that hand each picture and frame on, where the bare work runs in one.
#include "BuildPaths.h"
#include "ClipReader.h"
#include "ProcessUsage.h"
#include "../common/BenchRounds.h"
#include "../common/BenchSim.h"
#include "../common/DeviceBenchSetup.h"
#include "../common/EventStalls.h"

#include "Common/Decoder/FFmpegDecoder.h"
#include "QuietTree.h"
#include "alarm/AlarmCentreHooks.h"
#include "alarm/AlarmDeviceHooks.h"
#include "alarm/DevMsgDistributor.h"
#include "alarm/alarm_modelitem.h"
#include "alarm/alarm_tablemodel.h"
#include "alarm/alarm_widget.h"
#include "database/BvChannelAlarmConfig.h"
#include "database/DataBaseWrap.h"
#include "database/bvChannelAlarm.h"
#include "database/bvDataBase.h"
#include "database/bvDatabaseSetup.h"
#include "devices/DeviceIteminfo.h"
#include "localrecord/BvAlarmRecordRequests.h"
#include "localrecord/BvLocalRecordOperator.h"
#include "localrecord/FileSearch.h"
#include "model/bvChannelData.h"
#include "../common/NodeBenchLookup.h"
#include "model/bvTreeKinds.h"
#include "sdkwrapper/devBase.h"
#include "preview/AlarmPopupWindow.h"
#include "preview/AlarmVideoScreen.h"
#include "videowindow/BvPreviewVideoForEmap.h"
#include "settings/BvAppSettings.h"
#include "videowindow/PreviewVideo.h"
#include "videowindow/VideoScreen.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <libyuv.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <ctime>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace linked_flood {

constexpr int kChannels = 64;
constexpr int kRate = 1000;
constexpr int kMotion = 191;

int envSeconds()
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue("BV_BENCH_SECONDS", &ok);
    return ok && v > 0 ? v : 60;
}

using alarmbench::contextSwitches;
using alarmbench::cpuSeconds;
using alarmbench::rssKb;
using alarmbench::threadCpuSeconds;

template <typename Cond>
bool spinUntil(Cond cond, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    }
    return true;
}

// The local recorder's view of the one device.
struct OneDevice : LocalRecDeviceSource
{
    DeviceIteminfo *dev = nullptr;
    devBase *device(quint64 id) override { return id == 7 && dev ? dev->conn() : nullptr; }
    int chState(quint64, int) override { return 2; }
    bool isRelay(quint64) override { return false; }
    bool isWireless(quint64) override { return false; }
    bool autoConnect(quint64, int) override { return true; }
};

// The alarm centre's port with every alarm's arrival noted first.
class NotingAlarmPort final : public DeviceAlarmPort
{
public:
    DeviceAlarmPort *inner = nullptr;
    std::function<void(int code, quint64 ch, int state)> note;

    void distributeAlarm(DeviceIteminfo *dev, int code, quint64 ch, int state, const DateTime &t) override
    {
        note(code, ch, state);
        inner->distributeAlarm(dev, code, ch, state, t);
    }
    void insertJsonAlarmData(DeviceIteminfo *dev, const QByteArray &json) override
    {
        inner->insertJsonAlarmData(dev, json);
    }
    void updatePreviewDrawPic(DeviceIteminfo *dev, int type, quint64 ch, int state, const DateTime &t) override
    {
        inner->updatePreviewDrawPic(dev, type, ch, state, t);
    }
    void distributeHDDAlarm(DeviceIteminfo *dev, int type, int state, const DateTime &t) override
    {
        inner->distributeHDDAlarm(dev, type, state, t);
    }
    void videoLossRsp(DeviceIteminfo *dev, int ch, bool lost) override { inner->videoLossRsp(dev, ch, lost); }
    void urgentAlarm(const QStringList &row) override { inner->urgentAlarm(row); }
    bool addHddAlarm(DeviceIteminfo *dev, const QString &time, const QString &text) override
    {
        return inner->addHddAlarm(dev, time, text);
    }
};

struct Figures
{
    long alarms = 0;
    double cpu = 0;
    qint64 longestStallMs = 0;
    double longestEventMs = 0;  // the GUI thread's longest event, its own part (nested loops included)
    int longestEventType = 0;
    QByteArray longestEventClass;
    long rss20 = 0, rss40 = 0, rssEnd = 0;
    long floodLate = -1;  // reports the simulator sent more than 100 ms late
    bool acknowledged = false;  // the simulator's acknowledgement of the flood came
    qint64 floodMs = 0;   // from the flood's start to its end
    // Linked only.
    long starts = 0, startsLate = 0;
    qint64 worstActionLagMs = 0;
    int maxPendingCaptures = 0, maxSounds = 0, captured = 0;
    int playing20 = 0, playing50 = -1, playingEnd = 0;  // popup cells playing at 20 s and at 50 s (-1: not reached)
    QSize cell, picture;  // a playing popup cell's size at 20 s, and its picture's
    int minFiles = 0, maxFiles = 0, indexRows = -1, files = 0;
    qint64 recordedBytes = 0;
    // A flood of alternating rates (see LinkedFlood::run): CPU seconds, wall seconds and
    // alarms heard over the segments of each rate, [0] the first rate, [1] the other.
    double segCpu[2] = {0, 0}, segWall[2] = {0, 0};
    long segAlarms[2] = {0, 0}, segSwitches[2] = {0, 0};
    long expected = 0;  // the alarms the simulator was asked for
};

// The bare work of the linked actions, CPU seconds each.
struct BareWork
{
    double decode = 0, write = 0, snapshots = 0;  // decoding paced as the streams come
    double oneFileWrite = 0;  // the same bytes into one file in 1-MiB pieces (not part of total())
    double draw = 0;  // the same pictures scaled to the cell and converted (not part of total())
    double backToBack = 0;  // the same decoding fed back to back (not part of total())
    std::pair<double, double> decodeRange, drawRange, snapshotsRange;  // the rounds' lowest and highest
    long pictures = 0;
    int snapshotsOk = 0;
    int rounds = 0;
    double total() const { return decode + write + snapshots; }
};

constexpr int kBareVisits = 2, kRoundsAVisit = 2;
constexpr int kPacedSeconds = 5;  // a paced round of the bare decoding

// Each part's rounds of the bare work, CPU seconds each.
struct BareSamples
{
    std::vector<double> decode, draw, snapshots, backToBack;
    int snapshotsOk = 0;
};

// What one hand-over between threads costs this machine: a thread sleeps until its next due
// time, then wakes another that waits on a condition, `rounds` times 2.5 ms apart (the rate at
// which the popup's 16 cells get their pictures). Each hand-over is two context switches, a
// timed sleep and a wake-up by another thread, which the linked actions' threads make by the
// thousand a second and bare work in one thread hardly makes. Microseconds of CPU, both
// threads' together, a hand-over.
double handOverCpuUs(int rounds)
{
    std::mutex m;
    std::condition_variable cv;
    int given = 0;
    bool stop = false;
    std::atomic<double> waiterCpu{0};
    std::thread waiter([&] {
        const double c0 = threadCpuSeconds();
        std::unique_lock<std::mutex> lock(m);
        for (int seen = 0; !stop;) {
            cv.wait(lock, [&] { return given != seen || stop; });
            seen = given;
        }
        waiterCpu = threadCpuSeconds() - c0;
    });
    const double c0 = threadCpuSeconds();
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        due += std::chrono::microseconds(2500);
        std::this_thread::sleep_until(due);
        {
            std::lock_guard<std::mutex> lock(m);
            ++given;
        }
        cv.notify_one();
    }
    const double giverCpu = threadCpuSeconds() - c0;
    {
        std::lock_guard<std::mutex> lock(m);
        stop = true;
    }
    cv.notify_one();
    waiter.join();
    return rounds > 0 ? (giverCpu + waiterCpu) / rounds * 1e6 : 0;
}

double mean(const std::vector<double> &v, std::pair<double, double> *range = nullptr)
{
    if (v.empty())
        return 0;
    if (range)
        *range = {*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end())};
    double sum = 0;
    for (double x : v)
        sum += x;
    return sum / double(v.size());
}

// The frames of the simulator's clip of `picture`'s size in `clipDir` (the bytes the popup's
// cells decoded), each padded for the decoder; without it, a 25-fps clip of that size made into
// `folder` (320 x 240 when no cell showed a picture).
std::vector<std::vector<uint8_t>> streamFrames(const QString &clipDir, const QString &folder, const QSize &picture)
{
    const int w = picture.width() >= 16 ? picture.width() & ~1 : 320;
    const int h = picture.height() >= 16 ? picture.height() & ~1 : 240;
    const QStringList served = QDir(clipDir).entryList({QStringLiteral("clip-%1x%2-*.h264").arg(w).arg(h)},
                                                       QDir::Files, QDir::Name);
    std::string path = (folder + QStringLiteral("/popup.h264")).toStdString();
    std::string error;
    if (!served.isEmpty())
        path = (clipDir + QLatin1Char('/') + served.first()).toStdString();
    else if (!bvclip::makeClip(path, "h264", w, h, 25, 100, &error))
        return {};
    std::vector<std::vector<uint8_t>> padded;
    for (const auto &f : bvclip::readClip(path)) {
        padded.emplace_back(f.record);
        padded.back().resize(padded.back().size() + 64, 0);
    }
    return padded;
}

// `pictures` pictures of the popup's streams through bare libavcodec, one decoder, back to back.
double bareDecodeCpu(long pictures, const std::vector<std::vector<uint8_t>> &frames)
{
    std::vector<std::vector<uint8_t>> padded = frames;
    if (pictures <= 0 || padded.empty())
        return 0;
    const double cpu0 = cpuSeconds();
    long done = 0;
    while (done < pictures) {
        CFFmpegDecoder dec(false);
        for (auto &p : padded) {
            if (done++ >= pictures)
                break;
            __BV_DEC_FRAME_S__ out {};
            dec.DecodeFrame(reinterpret_cast<__BV_FRAME_S__ *>(p.data()), &out);
        }
    }
    return cpuSeconds() - cpu0;
}

// One round of the popup's bare decoding and drawing as the streams come: `cells` decoders, one
// a cell, fed in turn, a picture every 1/(25 x cells) s, for `seconds`; each decoded picture
// scaled to the cell's size (bilinear, in the planes) and converted to RGB by libyuv directly.
// On a thread of its own, its own CPU counted, while the event loop goes on (a full pipe would
// stall the simulator). Returns the CPU seconds a picture of each.
struct PacedRound
{
    double decodePerPicture = 0, drawPerPicture = 0;
};

PacedRound barePacedRound(const std::vector<std::vector<uint8_t>> &frames, int cells, const QSize &cell,
                          int seconds)
{
    PacedRound r;
    const int cw = cell.width() & ~1, ch = cell.height() & ~1;
    if (frames.empty() || cells <= 0)
        return r;
    std::atomic<bool> done {false};
    std::thread worker([&] {
        std::vector<std::unique_ptr<CFFmpegDecoder>> decoders;
        for (int i = 0; i < cells; ++i)
            decoders.push_back(std::make_unique<CFFmpegDecoder>(false));
        std::vector<std::vector<uint8_t>> mine = frames;
        std::vector<uint8_t> planes(size_t(std::max(cw, 2)) * size_t(std::max(ch, 2)) * 3 / 2),
            rgb(size_t(std::max(cw, 2)) * size_t(std::max(ch, 2)) * 4);
        uint8_t *y = planes.data(), *u = y + size_t(cw) * ch, *v = u + size_t(cw / 2) * (ch / 2);
        const auto step = std::chrono::nanoseconds(1000000000LL / (25LL * cells));
        const auto start = std::chrono::steady_clock::now(), end = start + std::chrono::seconds(seconds);
        auto next = start;
        double decoded = 0, drawn = 0;
        long pictures = 0, shown = 0;
        for (size_t k = 0; std::chrono::steady_clock::now() < end; ++k) {
            auto &p = mine[(k / size_t(cells)) % mine.size()];
            const double t0 = threadCpuSeconds();
            __BV_DEC_FRAME_S__ out {};
            const bool ok = decoders[k % size_t(cells)]->DecodeFrame(reinterpret_cast<__BV_FRAME_S__ *>(p.data()),
                                                                       &out) == 0;
            const double t1 = threadCpuSeconds();
            decoded += t1 - t0;
            pictures += ok ? 1 : 0;
            if (ok && out.yPlane && out.uPlane && out.vPlane && cw > 0 && ch > 0) {
                libyuv::I420Scale(out.yPlane, out.yStride, out.uPlane, out.uvStride, out.vPlane, out.uvStride,
                                  out.width, out.height, y, cw, u, cw / 2, v, cw / 2, cw, ch,
                                  libyuv::kFilterBilinear);
                libyuv::I420ToARGB(y, cw, u, cw / 2, v, cw / 2, rgb.data(), cw * 4, cw, ch);
                drawn += threadCpuSeconds() - t1;
                ++shown;
            }
            next += step;
            std::this_thread::sleep_until(next);
        }
        r.decodePerPicture = pictures ? decoded / double(pictures) : 0;
        r.drawPerPicture = shown ? drawn / double(shown) : 0;
        done = true;
    });
    spinUntil([&done] { return done.load(); }, (seconds + 60) * 1000);
    worker.join();
    return r;
}

// A plain write of `bytes` in 1-MiB pieces into one file.
double plainWriteCpu(qint64 bytes, const QString &folder)
{
    const QByteArray name = (folder + QStringLiteral("/plain.bin")).toUtf8();
    FILE *file = std::fopen(name.constData(), "wb");
    if (!file)
        return 0;
    std::vector<char> piece(size_t(1) << 20, 'x');
    const double cpu0 = cpuSeconds();
    for (qint64 left = bytes; left > 0; left -= qint64(piece.size()))
        std::fwrite(piece.data(), 1, size_t(std::min<qint64>(left, qint64(piece.size()))), file);
    std::fflush(file);
    const double cpu = cpuSeconds() - cpu0;
    std::fclose(file);
    std::remove(name.constData());
    return cpu;
}

// The recordings' bytes written as live recordings write them: `files` new files, each its share
// of `bytes`, in as many pieces as the recorder's writer took (eight frames of a 25-fps stream at
// a time, one recording of each of `channels` at a time over `seconds`), the files taken in turn.
// One file written in 1-MiB pieces would need a recorder that held tens of seconds of video in
// memory before it wrote any of it.
double plainRecordingsWriteCpu(qint64 bytes, int files, int channels, int seconds, const QString &folder)
{
    if (files <= 0 || bytes <= 0 || seconds <= 0 || channels <= 0)
        return 0;
    const QString dir = folder + QStringLiteral("/plain-recordings");
    QDir().mkpath(dir);
    const qint64 perFile = bytes / files;
    const qint64 pieces = std::max<qint64>(1, qint64(seconds) * 25 * channels / (8 * qint64(files)));
    const size_t pieceSize = size_t(std::max<qint64>(1, (perFile + pieces - 1) / pieces));
    std::vector<char> piece(pieceSize, 'x');
    const double cpu0 = cpuSeconds();
    std::vector<int> fds;
    for (int i = 0; i < files; ++i)
        fds.push_back(::open(QFile::encodeName(dir + QStringLiteral("/%1.mp4").arg(i)).constData(),
                             O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    for (qint64 at = 0; at < perFile; at += qint64(pieceSize))
        for (int fd : fds)
            if (fd >= 0 && ::write(fd, piece.data(), size_t(std::min<qint64>(perFile - at, qint64(pieceSize)))) < 0)
                break;
    for (int fd : fds)
        if (fd >= 0)
            ::close(fd);
    const double cpu = cpuSeconds() - cpu0;
    QDir(dir).removeRecursively();
    return cpu;
}

class LinkedFlood
{
public:
    bool setUp(QString *error)
    {
        if (!bvbench::setUpDeviceBench(m_data)) {
            *error = QStringLiteral("databases");
            return false;
        }
        bvDatabasePaths paths;
        paths.dataFolder = m_data.path() + QStringLiteral("/data");
        paths.runFolder = QStringLiteral(BV_RUN_DIR);
        paths.dbFolder = m_data.path() + QStringLiteral("/sqldatabase");
        if (!bvDatabaseSetup::openLocal(paths, error))
            return false;
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->setFlushInterval(500);
        BvAppSettings *s = BvAppSettings::instance();
        s->video.setValue(m_data.path() + QStringLiteral("/video"));
        s->picture.setValue(m_data.path() + QStringLiteral("/picture"));
        m_clipDir = m_data.path() + QStringLiteral("/clips");
        if (!m_sim.start({"--channels", QString::number(kChannels), "--control", "--alarm-chns", "--capture-jpeg",
                          "--clip-dir", m_clipDir})) {
            *error = QStringLiteral("simulator did not start");
            return false;
        }
        // Its EVENT lines are read as they come (only the flood's end is kept), so that neither
        // the pipe nor our buffer grows.
        QObject::connect(&m_sim.process(), &QProcess::readyReadStandardOutput, [this] {
            while (m_sim.process().canReadLine()) {
                const QByteArray line = m_sim.process().readLine();
                if (line.contains("cmd=flood"))
                    m_floodEnd = line;
            }
        });
        DeviceTreePort::setInstance(&m_tree);
        m_dev = bvbench::simDevice(QStringLiteral("nvr"), m_sim.port());
        bvbench::setDeviceLookup([this](quint64 id) -> DeviceIteminfo * {
            return m_dev && quint64(m_dev->ID) == id ? m_dev.get() : nullptr;
        });
        for (int i = 0; i < kChannels; ++i) {
            auto c = std::make_unique<bvChannelData>();
            c->m_id = 700 + quint64(i);
            c->m_chNo = quint64(i);
            c->m_deviceID = 7;
            c->m_groupID = 70;
            c->m_streamType = 0;
            c->m_nPreviewStatus = bvTreeKind::CH_ONLINE;
            c->setTreeItemName(QStringLiteral("CH%1").arg(i + 1));
            m_chs.push_back(std::move(c));
        }
        installHooks();
        m_dev->login(false, true);
        if (!spinUntil([this] { return m_dev->isOnlineDev() && m_dev->paramWrap(); }, 30000)) {
            *error = QStringLiteral("no login");
            return false;
        }
        m_source.dev = m_dev.get();
        m_recorder = std::make_unique<BvLocalRecordOperator>(&m_source, &m_strategies);
        m_recorder->setSaveDir(m_data.path() + QStringLiteral("/video"));
        m_recorder->RecordScheRun(3600000);
        m_requests = std::make_unique<BvAlarmRecordRequests>(m_recorder.get());
        QObject::connect(m_requests.get(), &BvAlarmRecordRequests::recordResult, alarm_tablemodel::getATModel(),
                         &alarm_tablemodel::setRecordResult);
        QObject::connect(m_requests.get(), &BvAlarmRecordRequests::recordResult,
                         [this](quint64 entryId, const QString &path, bool ok) {
                             const alarm_modelitem *e = alarm_tablemodel::getATModel()->entry(entryId);
                             if (ok && e && e->pChannel)
                                 m_files[e->pChannel->m_id].insert(path);
                         });
        m_popup = std::make_unique<AlarmPopupWindow>();
        m_panel.resize(1200, 230);
        m_panel.show();
        return true;
    }

    ~LinkedFlood()
    {
        if (&DeviceObjectServices::alarms() == &m_alarmPort)
            DeviceObjectServices::install(m_alarmPort.inner);
        m_popup.reset();
        if (m_requests)
            m_requests->stopDevice(7);
        if (m_recorder)
            m_recorder->stopWorker();
        if (m_dev)
            m_dev->logout(false);
        alarm_tablemodel::getATModel()->StopAlarmPic();
        DevMsgDistributor::setServiceInstance(nullptr);
        DeviceTreePort::setInstance(nullptr);
        m_dev.reset();
        bvChannelAlarm::clear();
        bvDatabaseSetup::releaseAll();
    }

    // One flood at `rate` for `seconds`; or, with `altRate` and `segment`, a flood whose rate
    // alternates between `rate` and `altRate` in segments of `segment` seconds, `seconds` of
    // each rate (in the order a b b a a b ..., after `segment` seconds of `rate` not counted,
    // while the popup and the recordings start), each segment's CPU read as it ends. The
    // machine's speed changes over the minutes of a run (other work, the host): two floods a
    // minute apart differ by several per cent, and the split between what grows with the rate
    // and what runs with time magnifies that; the rates taken in turn share those minutes.
    Figures run(bool linked, int seconds, int rate = kRate, int altRate = 0, int segment = 0)
    {
        Figures f;
        m_linked = linked;
        m_files.clear();
        m_captured = 0;
        if (linked && !m_popup)
            m_popup = std::make_unique<AlarmPopupWindow>();
        bvChannelAlarm::clear();
        if (linked)
            for (const auto &c : m_chs) {
                BvChannelAlarmConfig row(c->m_id, ALARM_MOTION);
                const QByteArray actions = qgetenv("BV_LINKED_ACTIONS");
                const auto on = [&actions](char a) { return actions.isEmpty() || actions.contains(a); };
                row.m_triggerCapture = on('c');
                row.m_triggerRecord = on('r');
                row.m_triggerPopup = on('p');
                row.m_triggerSound = on('s');
                bvChannelAlarm::addAlarmConfigs(row);
            }
        m_alarms = 0;
        m_arrivals.clear();
        m_lags = {};
        m_floodEnd.clear();
        alarm_tablemodel *list = alarm_tablemodel::getATModel();
        list->clearList();
        m_clock.start();
        qint64 lastTick = -1;
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = m_clock.elapsed();
            if (lastTick >= 0)
                f.longestStallMs = std::max(f.longestStallMs, now - lastTick);
            lastTick = now;
            f.maxPendingCaptures = std::max(f.maxPendingCaptures, list->pendingCaptures());
            f.maxSounds = std::max(f.maxSounds, list->soundQueueSize());
            if (f.rss20 == 0 && now >= 20000) {
                f.rss20 = rssKb();
                f.playing20 = playingCells();
                f.cell = cellSize(&f.picture);
            }
            if (f.rss40 == 0 && now >= 40000)
                f.rss40 = rssKb();
            // A popup channel's time ends 30 s after the alarm that showed it, and the next
            // alarm shows it again: 50 s is within the second round.
            if (f.playing50 < 0 && now >= 50000)
                f.playing50 = playingCells();
        });
        const double cpu0 = cpuSeconds();
        timespec ts0{};
        clock_gettime(CLOCK_MONOTONIC, &ts0);
        bvbench::EventTimedApp *app = bvbench::EventTimedApp::self();
        app->reset();
        probe.start();
        const auto flood = [&](int r, int secs) {
            m_floodEnd.clear();
            m_sim.process().write(QStringLiteral("flood %1 chans=%2 rate=%3 seconds=%4\n")
                                      .arg(kMotion)
                                      .arg(kChannels)
                                      .arg(r)
                                      .arg(secs)
                                      .toLatin1());
            f.expected += long(r) * secs;
            const bool ended = spinUntil([this] { return !m_floodEnd.isEmpty(); }, (secs + 30) * 1000);
            static const QRegularExpression late(QStringLiteral("late=(\\d+)"));
            const auto m = late.match(QString::fromLatin1(m_floodEnd));
            if (m.hasMatch())
                f.floodLate = std::max(0L, f.floodLate) + m.captured(1).toLong();
            return ended;
        };
        if (altRate > 0 && segment > 0) {
            f.acknowledged = flood(rate, segment);
            const int each = std::max(1, seconds / segment);
            for (int i = 0; i < 2 * each && f.acknowledged; ++i) {
                const int which = (i % 4 == 0 || i % 4 == 3) ? 0 : 1;
                const double c0 = cpuSeconds();
                const long s0 = contextSwitches();
                const qint64 t0 = m_clock.nsecsElapsed();
                const long a0 = m_alarms;
                f.acknowledged = flood(which == 0 ? rate : altRate, segment);
                f.segCpu[which] += cpuSeconds() - c0;
                f.segSwitches[which] += contextSwitches() - s0;
                f.segWall[which] += double(m_clock.nsecsElapsed() - t0) / 1e9;
                f.segAlarms[which] += m_alarms - a0;
            }
        } else {
            f.acknowledged = flood(rate, seconds);
        }
        f.floodMs = m_clock.elapsed();
        // The last cycle is listed and its log rows written before the CPU is read.
        spinUntil([] { return DevMsgDistributor::serviceInstance()->cachedCount() == 0; }, 5000);
        QEventLoop wait;
        QTimer::singleShot(1200, &wait, &QEventLoop::quit);
        wait.exec();
        probe.stop();
        f.longestEventMs = app->slowestMs();
        f.longestEventType = app->slowestType();
        f.longestEventClass = app->slowestClass();
        f.rssEnd = rssKb();
        DataBaseWrap::getSqlDB(QStringLiteral("Alarm"))->sendSqlexec({});
        f.cpu = cpuSeconds() - cpu0;
        {
            timespec ts1{};
            clock_gettime(CLOCK_MONOTONIC, &ts1);
            // Where the flood lies on the monotonic clock, which `perf record -k mono` stamps
            // its samples with: a profile of the whole run is split by these.
            std::fprintf(stderr, "flood %s at %d reports/s%s: %ld.%03ld to %ld.%03ld s monotonic\n",
                         linked ? "linked" : "unlinked", rate,
                         altRate > 0 && segment > 0 ? qPrintable(QStringLiteral(" and %1 in turn").arg(altRate)) : "",
                         long(ts0.tv_sec), ts0.tv_nsec / 1000000, long(ts1.tv_sec), ts1.tv_nsec / 1000000);
        }
        f.alarms = m_alarms;
        if (linked) {
            f.starts = m_lags.starts;
            f.startsLate = m_lags.late;
            f.worstActionLagMs = m_lags.worst;
            f.captured = m_captured;
            // The files end with their device, their rows completed.
            m_requests->stopDevice(7);
            spinUntil([this] { return m_requests->recordingCount() == 0; }, 20000);
            f.minFiles = INT_MAX;
            for (const auto &kv : m_files)
                for (const QString &path : kv.second)
                    f.recordedBytes += QFileInfo(path).size();
            for (const auto &c : m_chs) {
                const int n = m_files.count(c->m_id) ? m_files[c->m_id].size() : 0;
                f.minFiles = std::min(f.minFiles, n);
                f.maxFiles = std::max(f.maxFiles, n);
                f.files += n;
            }
            f.indexRows = indexRows();
            if (!f.cell.isValid())
                f.cell = cellSize(&f.picture);  // a flood shorter than 20 s
            f.playingEnd = playingCells();
            m_popup.reset();
        }
        return f;
    }

    // The linked actions' bare work for a linked flood's figures (see BareWork), measured in
    // visits spread over the run (after the high-rate floods and after the low-rate ones), each
    // visit kRoundsAVisit rounds of every part; a part counts as the mean of all its rounds. The
    // rounds of one visit agree within a few per cent, while the same work took up to 1.6 x as
    // long from one run's visit to another's, decoding and snapshots alike: the machine's speed
    // over a minute, which the floods live through too.
    void bareVisit(const Figures &linked, int seconds, int visit, int visits, BareSamples *samples)
    {
        const int cells = std::max(linked.playing20, linked.playingEnd);
        const long pictures = long(cells) * 25 * seconds;
        const std::vector<std::vector<uint8_t>> frames = streamFrames(m_clipDir, m_data.path(), linked.picture);
        for (int r = 0; r < kRoundsAVisit; ++r) {
            const PacedRound paced = barePacedRound(frames, cells, linked.cell, kPacedSeconds);
            samples->decode.push_back(paced.decodePerPicture * double(pictures));
            samples->draw.push_back(paced.drawPerPicture * double(pictures));
            samples->backToBack.push_back(bareDecodeCpu(pictures, frames));
        }
        // As many snapshots as the flood asked for over all the visits' rounds; a round counts as
        // its CPU a snapshot times all of them.
        const int rounds = visits * kRoundsAVisit;
        for (int r = visit * kRoundsAVisit; r < (visit + 1) * kRoundsAVisit; ++r) {
            const int from = linked.captured * r / rounds, to = linked.captured * (r + 1) / rounds;
            const double cpu = bareSnapshotsCpu(from, to, &samples->snapshotsOk);
            if (to > from)
                samples->snapshots.push_back(cpu / double(to - from) * double(linked.captured));
        }
    }

    BareWork bareWork(const Figures &linked, int seconds, const BareSamples &samples)
    {
        BareWork w;
        w.pictures = long(std::max(linked.playing20, linked.playingEnd)) * 25 * seconds;
        w.write = plainRecordingsWriteCpu(linked.recordedBytes, linked.files, kChannels, seconds, m_data.path());
        w.oneFileWrite = plainWriteCpu(linked.recordedBytes, m_data.path());
        w.decode = mean(samples.decode, &w.decodeRange);
        w.draw = mean(samples.draw, &w.drawRange);
        w.backToBack = mean(samples.backToBack);
        w.snapshots = mean(samples.snapshots, &w.snapshotsRange);
        w.snapshotsOk = samples.snapshotsOk;
        w.rounds = int(samples.decode.size());
        return w;
    }

    // Snapshots `from` to `to` fetched one after another, each into a file of its own as the
    // linked snapshots are (a new file costs the file system more than one file overwritten);
    // returns their CPU seconds. The files are removed afterwards, outside the count.
    double bareSnapshotsCpu(int from, int to, int *ok)
    {
        devBase *conn = m_dev ? m_dev->conn() : nullptr;
        const QString folder = m_data.path() + QStringLiteral("/bare-snapshots");
        QDir().mkpath(folder);
        const double cpu0 = cpuSeconds();
        // On a thread of their own, as the list's capture worker takes them, while the event
        // loop reads the simulator's output (a full pipe would stall the simulator).
        std::atomic<bool> done {false};
        int fetched = 0;
        std::thread fetcher([&] {
            for (int i = from; conn && i < to; ++i) {
                const QString path = folder + QStringLiteral("/%1.jpg").arg(i);
                const QByteArray json = QJsonDocument(QJsonObject{{QStringLiteral("picture name"), path},
                                                                  {QStringLiteral("channel"), i % kChannels}})
                                            .toJson(QJsonDocument::Compact);
                fetched += conn->capturePictureByRemote(json.constData()) >= 0 ? 1 : 0;
            }
            done = true;
        });
        spinUntil([&] { return done.load(); }, 600000);
        fetcher.join();
        const double cpu = cpuSeconds() - cpu0;
        *ok += fetched;
        QDir(folder).removeRecursively();
        return cpu;
    }

private:
    void installHooks()
    {
        AlarmCentreHooks &h = AlarmCentreHooks::get();
        h = AlarmCentreHooks();
        h.loginType = [] { return 0; };
        h.splashHidden = [] { return true; };
        h.channelsOf = [this](DeviceIteminfo *, quint64 no) {
            return no < quint64(kChannels) ? QList<bvChannelData *>{m_chs[no].get()} : QList<bvChannelData *>{};
        };
        h.previewChannelsOf = [this](DeviceIteminfo *, qint64 no) {
            QList<bvChannelData *> out;
            for (const auto &c : m_chs)
                if (no < 0 || c->m_chNo == quint64(no))
                    out.append(c.get());
            return out;
        };
        h.channelByKey = [this](quint64 id) -> bvChannelData * {
            return id >= 700 && id < 700 + quint64(kChannels) ? m_chs[id - 700].get() : nullptr;
        };
        h.alarmRecord = [this](bvChannelData *c, int kind, quint64 entryId) {
            noteActions(c);
            m_requests->record(c, kind, entryId);
        };
        h.alarmCaptureFile = [this](bvChannelData *c) {
            ++m_captured;
            return FileSearch::getCaptureFileName(QDateTime::currentDateTime(), c, FileSearch::AlarmCapture, true, false);
        };
        h.alarmPopup = [this](bvChannelData *c, quint64, int kind, const QDateTime &time) {
            if (m_popup)
                m_popup->processAlarmPopup(c, kind, time);
        };
        h.popupSwitch = [] { return true; };
        h.soundSetting = [] { return true; };
        h.soundFile = [](const QString &key) { return key + QStringLiteral(".wav"); };
        // Each sound plays for 2 s.
        h.playSound = [this](const QString &) -> std::function<bool()> {
            m_playing = true;
            QElapsedTimer t;
            t.start();
            return [this, t]() {
                m_playing = t.elapsed() < 2000;
                return !m_playing;
            };
        };
        DevMsgDistributor::setServiceInstance(&m_service);
        AlarmDeviceHooks::install({});
        // Every report's arrival at the device object's alarm entry: a start's time is kept
        // until the list runs its actions.
        m_alarmPort.inner = &DeviceObjectServices::alarms();
        m_alarmPort.note = [this](int code, quint64 ch, int state) {
            ++m_alarms;
            if (m_linked && code == kMotion && state == 1 && ch < quint64(kChannels))
                m_arrivals[ch].push_back(m_clock.elapsed());
        };
        DeviceObjectServices::install(&m_alarmPort);
    }

    // The first action of a linked start (the recording's request comes first in the list's
    // order) against the arrival of that channel's oldest start not yet acted on.
    void noteActions(bvChannelData *c)
    {
        std::deque<qint64> &q = m_arrivals[c->m_chNo];
        if (q.empty())
            return;
        const qint64 lag = m_clock.elapsed() - q.front();
        q.pop_front();
        ++m_lags.starts;
        if (lag > 1000)
            ++m_lags.late;
        m_lags.worst = std::max(m_lags.worst, lag);
    }

    QSize cellSize(QSize *picture) const
    {
        if (m_popup && m_popup->screen())
            for (BvPreviewVideoForEmap *cell : m_popup->screen()->cells())
                if (cell && cell->channel() && cell->video() && cell->video()->screen()->hasPicture()) {
                    *picture = cell->video()->screen()->renderView()->pictureSize();
                    return cell->video()->screen()->size();
                }
        return {};
    }

    int playingCells() const
    {
        int n = 0;
        if (m_popup && m_popup->screen())
            for (BvPreviewVideoForEmap *cell : m_popup->screen()->cells())
                n += cell && cell->channel() && cell->video() && cell->video()->screen()->hasPicture() ? 1 : 0;
        return n;
    }

    static int indexRows()
    {
        int rows = -1;
        DataBaseWrap::getSqlDB(QStringLiteral("Local"))->sendSqlexec([&rows](bvDataBase *db) {
            QSqlQuery tables(*db->getDB());
            if (!tables.exec(QStringLiteral(
                    "SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'TLocalAlarmRecordFileInfo_%'")))
                return;
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            rows = 0;
            for (const QString &t : qAsConst(names)) {
                QSqlQuery q(*db->getDB());
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE EndTime != ''").arg(t)) && q.next())
                    rows += q.value(0).toInt();
            }
        });
        return rows;
    }

    QTemporaryDir m_data;
    QString m_clipDir;  // the simulator's clips
    bvbench::BenchSim m_sim;
    QByteArray m_floodEnd;
    QuietTree m_tree;
    std::unique_ptr<DeviceIteminfo> m_dev;
    std::vector<std::unique_ptr<bvChannelData>> m_chs;
    DevMsgDistributor m_service;
    alarm_widget m_panel;
    OneDevice m_source;
    localrecordscheduleModelMng m_strategies;
    std::unique_ptr<BvLocalRecordOperator> m_recorder;
    std::unique_ptr<BvAlarmRecordRequests> m_requests;
    std::unique_ptr<AlarmPopupWindow> m_popup;
    std::map<quint64, QSet<QString>> m_files;
    std::map<quint64, std::deque<qint64>> m_arrivals;
    NotingAlarmPort m_alarmPort;
    struct
    {
        long starts = 0, late = 0;
        qint64 worst = 0;
    } m_lags;
    QElapsedTimer m_clock;
    long m_alarms = 0;
    int m_captured = 0;
    bool m_linked = false;
    bool m_playing = false;
};

void BM_AlarmFloodLinked(benchmark::State &state)
{
    const int seconds = envSeconds();
    for (auto _ : state) {
        LinkedFlood flood;
        QString error;
        if (!flood.setUp(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // BV_STALL_TRACE_MS: the GUI thread's stacks during the linked flood's events longer
        // than this many milliseconds.
        const int traceMs = qEnvironmentVariableIntValue("BV_STALL_TRACE_MS");
        const Figures bare = flood.run(false, seconds);
        std::unique_ptr<bvbench::StallTracer> tracer;
        if (traceMs > 0) {
            tracer = std::make_unique<bvbench::StallTracer>(traceMs);
            bvbench::EventTimedApp::self()->beatTracer(true);
        }
        const Figures f = flood.run(true, seconds);
        if (tracer) {
            bvbench::EventTimedApp::self()->beatTracer(false);
            tracer->stop();
            tracer->print("linked flood");
        }
        const double perAlarm = f.alarms ? f.cpu / double(f.alarms) * 1e6 : 0;
        const double barePer = bare.alarms ? bare.cpu / double(bare.alarms) * 1e6 : 0;
        std::printf("alarms: unlinked %ld, linked %ld (simulator late: %ld, %ld)\n", bare.alarms, f.alarms,
                    bare.floodLate, f.floodLate);
        std::printf("CPU per alarm linked %.1f us against unlinked %.1f us: %.2fx (goal <= 1.5x)\n", perAlarm, barePer,
                    barePer > 0 ? perAlarm / barePer : 0.0);
        std::printf("starts acted on %ld, later than 1 s %ld, worst %lld ms (goal: every one within 1 s)\n", f.starts,
                    f.startsLate, static_cast<long long>(f.worstActionLagMs));
        std::printf("recordings per channel %d to %d in %.1f s of flood (goal <= 1 per 30 s), %d files, %d complete "
                    "index rows (goal = files)\n",
                    f.minFiles, f.maxFiles, double(f.floodMs) / 1000.0, f.files, f.indexRows);
        std::printf("snapshots asked %d, most pending %d (goal <= %d, one per channel); popup cells playing at 20 s %d "
                    "(goal 16); longest sound queue %d (goal <= 1 sound file)\n",
                    f.captured, f.maxPendingCaptures, kChannels, f.playing20, f.maxSounds);
        std::printf("popup cells playing at 50 s: %d\n", f.playing50);
        std::printf("longest GUI stall (heartbeat): unlinked %lld ms, linked %lld ms (goal <= 50 ms)\n",
                    static_cast<long long>(bare.longestStallMs), static_cast<long long>(f.longestStallMs));
        std::printf("longest GUI-thread event: unlinked %.1f ms (type %d to %s), linked %.1f ms (type %d to %s) "
                    "(goal <= 50 ms)\n",
                    bare.longestEventMs, bare.longestEventType, bare.longestEventClass.constData(), f.longestEventMs,
                    f.longestEventType, f.longestEventClass.constData());
        for (const Figures *r : {&bare, &f})
            if (r->rss20)
                std::printf("RSS %s: at 20 s %ld kB, at 40 s %ld kB, at the end %ld kB: %+ld kB (goal within 2048 kB)\n",
                            r == &bare ? "unlinked" : "linked", r->rss20, r->rss40, r->rssEnd, r->rssEnd - r->rss20);
        // What an alarm itself costs, apart from the linked work that runs with time (the
        // popup's cells decoding, the recordings, the snapshot worker): both floods again at a
        // lower rate, and each one's CPU per alarm taken as the slope between the two rates.
        const int lowRate = qEnvironmentVariableIsSet("BV_FLOOD_LOW_RATE")
                                ? qEnvironmentVariableIntValue("BV_FLOOD_LOW_RATE")
                                : kRate / 4;
        // BV_FLOOD_SEGMENT_SECONDS (default 10; 0: two floods a rate, one after the other): the
        // rates taken in turn within one flood each for the linked and the unlinked runs.
        const int segment = qEnvironmentVariableIsSet("BV_FLOOD_SEGMENT_SECONDS")
                                ? qEnvironmentVariableIntValue("BV_FLOOD_SEGMENT_SECONDS")
                                : 10;
        const Figures &unlinked = bare;
        if (lowRate > 0 && lowRate < kRate) {
            BareSamples samples;
            flood.bareVisit(f, seconds, 0, kBareVisits, &samples);
            // A rate's CPU seconds a second and alarms a second.
            struct Point
            {
                double cpu = 0, alarms = 0;
            };
            Point uHi, uLo, lHi, lLo;
            Figures bareLow, low;
            if (segment > 0) {
                bareLow = flood.run(false, seconds, kRate, lowRate, segment);
                low = flood.run(true, seconds, kRate, lowRate, segment);
                const auto point = [](const Figures &r, int which) {
                    const double wall = r.segWall[which];
                    return wall > 0 ? Point{r.segCpu[which] / wall, double(r.segAlarms[which]) / wall} : Point{};
                };
                uHi = point(bareLow, 0);
                uLo = point(bareLow, 1);
                lHi = point(low, 0);
                lLo = point(low, 1);
            } else {
                bareLow = flood.run(false, seconds, lowRate);
                low = flood.run(true, seconds, lowRate);
                const auto point = [seconds](const Figures &r) {
                    return Point{r.cpu / seconds, double(r.alarms) / seconds};
                };
                uHi = point(bare);
                uLo = point(bareLow);
                lHi = point(f);
                lLo = point(low);
            }
            const auto slope = [](const Point &hi, const Point &lo) {
                return hi.alarms > lo.alarms ? (hi.cpu - lo.cpu) / (hi.alarms - lo.alarms) * 1e6 : 0.0;
            };
            const double linkedSlope = slope(lHi, lLo), bareSlope = slope(uHi, uLo);
            if (segment > 0)
                std::printf("the rates in turn, %d s at a time (%d s of each rate a flood): ", segment, seconds);
            std::printf("at %d reports/s: CPU unlinked %.3f CPU-s a second for %.0f alarms a second, linked %.3f "
                        "for %.0f; at %d/s: unlinked %.3f for %.0f, linked %.3f for %.0f; snapshots asked %d against "
                        "%d, popup cells at 20 s %d against %d, recordings %d files against %d\n",
                        lowRate, uLo.cpu, uLo.alarms, lLo.cpu, lLo.alarms, kRate, uHi.cpu, uHi.alarms, lHi.cpu,
                        lHi.alarms, low.captured, f.captured, low.playing20, f.playing20, low.files, f.files);
            const double linkedWithTime = lLo.cpu - linkedSlope * 1e-6 * lLo.alarms;
            const double bareWithTime = uLo.cpu - bareSlope * 1e-6 * uLo.alarms;
            std::printf("CPU per alarm between %d and %d reports/s (each flood's CPU per second taken apart into "
                        "a part that grows with the rate and one that does not): linked %.1f us against unlinked "
                        "%.1f us: %.2fx (goal <= 1.5); what runs with time, whatever the rate: linked %.3f, "
                        "unlinked %.3f CPU-s a second\n",
                        lowRate, kRate, linkedSlope, bareSlope, bareSlope > 0 ? linkedSlope / bareSlope : 0.0,
                        linkedWithTime, bareWithTime);
            // The linked actions' own with-time CPU (the linked flood's less the unlinked one's)
            // against their bare work, at the high rate's counts.
            flood.bareVisit(f, seconds, 1, kBareVisits, &samples);
            const BareWork work = flood.bareWork(f, seconds, samples);
            const double actions = linkedWithTime - bareWithTime;
            const double bare = work.total() / seconds;
            std::printf("linked actions with time %.3f CPU-s a second against their bare work %.3f (decoding %ld "
                        "pictures of %d x %d as the streams come %.3f, writing %.1f MB into %d files as the streams come %.4f, %d snapshots over the kept connection %.3f, %d "
                        "fetched): %.2fx (goal <= 2); load %.2f\n",
                        actions, bare, work.pictures, f.picture.width(), f.picture.height(), work.decode / seconds,
                        double(f.recordedBytes) / 1e6, f.files,
                        work.write / seconds, f.captured, work.snapshots / seconds, work.snapshotsOk,
                        bare > 0 ? actions / bare : 0.0, bvbench::loadAverage());
            const double oneFile = (work.total() - work.write + work.oneFileWrite) / seconds;
            std::printf("the same bytes written into one file in 1-MiB pieces %.4f CPU-s a second: bare work %.3f, "
                        "%.2fx\n",
                        work.oneFileWrite / seconds, oneFile, oneFile > 0 ? actions / oneFile : 0.0);
            std::printf("bare work rounds (%d, in %d visits, their mean counted), CPU-s a second: decoding %.3f-%.3f, "
                        "snapshots %.3f-%.3f, the cells' drawing %.3f-%.3f\n",
                        work.rounds, kBareVisits, work.decodeRange.first / seconds, work.decodeRange.second / seconds,
                        work.snapshotsRange.first / seconds, work.snapshotsRange.second / seconds,
                        work.drawRange.first / seconds, work.drawRange.second / seconds);
            const double backToBack = (work.total() - work.decode + work.backToBack) / seconds;
            std::printf("the same decoding fed back to back %.3f CPU-s a second (%.1f against %.1f us a picture as the "
                        "streams come): bare work %.3f, %.2fx\n",
                        work.backToBack / seconds, work.pictures ? work.backToBack / double(work.pictures) * 1e6 : 0.0,
                        work.pictures ? work.decode / double(work.pictures) * 1e6 : 0.0, backToBack,
                        backToBack > 0 ? actions / backToBack : 0.0);
            // The same with the cells' bare drawing added to the bare work (the streams' reception,
            // which the linked actions also do, still has no part in it).
            const double withDraw = (work.total() + work.draw) / seconds;
            std::printf("with the cells' bare drawing (%d x %d pictures into %d x %d, scaled and converted by libyuv) "
                        "%.3f CPU-s a second: bare work %.3f, %.2fx\n",
                        f.picture.width(), f.picture.height(), f.cell.width(), f.cell.height(), work.draw / seconds,
                        withDraw, withDraw > 0 ? actions / withDraw : 0.0);
            if (segment > 0) {
                // The context switches the linked actions add, at what a switch costs here.
                const auto perSecond = [](const Figures &r, int which) {
                    return r.segWall[which] > 0 ? double(r.segSwitches[which]) / r.segWall[which] : 0.0;
                };
                const double handOver = handOverCpuUs(2000);
                const double added = perSecond(low, 1) - perSecond(bareLow, 1);
                std::printf("context switches a second (every thread's): at %d reports/s unlinked %.0f, linked %.0f; "
                            "at %d/s unlinked %.0f, linked %.0f; a hand-over between two threads (a timed sleep and "
                            "a wake-up, two switches) costs %.1f us of CPU on these CPUs: the %.0f switches a second "
                            "the linked actions add at %d/s come to about %.3f CPU-s a second\n",
                            lowRate, perSecond(bareLow, 1), perSecond(low, 1), kRate, perSecond(bareLow, 0),
                            perSecond(low, 0), handOver, added, lowRate, added * handOver / 2 / 1e6);
            }
            std::fflush(stdout);
            state.counters["cpu_ratio_per_alarm"] = bareSlope > 0 ? linkedSlope / bareSlope : 0.0;
            state.counters["with_time_ratio"] = bare > 0 ? actions / bare : 0.0;
            // Figures of floods the client did not hear whole, or a baseline whose snapshots
            // failed, compare work that was not done: the run says so instead of a ratio.
            QStringList short_;
            const auto heard = [&](const char *name, const Figures &r) {
                if (r.alarms < r.expected)
                    short_ << QStringLiteral("%1 flood %2 of %3 alarms%4").arg(QLatin1String(name)).arg(r.alarms)
                                  .arg(r.expected)
                                  .arg(r.acknowledged ? QString() : QStringLiteral(" (the simulator never ended it)"));
            };
            heard("unlinked", unlinked);
            heard("linked", f);
            heard(segment > 0 ? "unlinked two-rate" : "unlinked low-rate", bareLow);
            heard(segment > 0 ? "linked two-rate" : "linked low-rate", low);
            if (work.snapshotsOk < f.captured)
                short_ << QStringLiteral("bare snapshots %1 of %2 fetched").arg(work.snapshotsOk).arg(f.captured);
            if (!short_.isEmpty()) {
                std::printf("NOT MEASURED: %s (the device's session was lost, or the simulator fell behind)\n",
                            qPrintable(short_.join(QStringLiteral(", "))));
                std::fflush(stdout);
                state.SkipWithError("a flood or the bare snapshots were not complete");
            }
        }
        state.counters["cpu_ratio"] = barePer > 0 ? perAlarm / barePer : 0.0;
        state.counters["worst_lag_ms"] = double(f.worstActionLagMs);
        state.counters["linked_stall_ms"] = std::max(double(f.longestStallMs), f.longestEventMs);
    }
}

BENCHMARK(BM_AlarmFloodLinked)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace linked_flood
