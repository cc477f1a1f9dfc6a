// Record downloads end to end against the simulator: a list of record files into the three
// formats with their statuses, a span split by size, a broken connection resumed without a
// frame written twice, and the ways a download ends without its files (store failure,
// refusal, a device that keeps closing).
#include "BvNet/BvNet.h"
#include "BvNet/BvNetDownload.h"
#include "BvNet/DownloadRecord.h"
#include "BvNet/NetTesting.h"
#include "NetRecorder.h"
#include "ReleaseCheck.h"
#include "SimConnection.h"
#include "SimPorts.h"

#include "Common/BvFrame.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/TimeConv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QCryptographicHash>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <sys/resource.h>

using bvtest::SimConnection;

struct Status
{
    uint32_t code, param, index;
    bool operator==(const Status& o) const { return code == o.code && param == o.param && index == o.index; }

    friend std::ostream& operator<<(std::ostream& os, const Status& s)
    {
        return os << '{' << s.code << ',' << s.param << ',' << s.index << '}';
    }
};


namespace {

// Every status of one download, in order.
struct DownloadRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<Status> all;

    static void onStatus(uint32_t code, uint32_t param, uint32_t index, void* user)
    {
        auto* self = static_cast<DownloadRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->all.push_back({code, param, index});
        self->cv.notify_all();
    }
    // Waits for a final status (290, 293, 294 or a refusal; not 296, which comes before 291).
    bool waitEnd(int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(timeoutMs)), [&] {
            for (const Status& s : all)
                if (s.code != BvNetMsgDownloadRecordPercent && s.code != BvNetMsgDownloadRecordOK
                    && s.code != BvNetMsgDownloadRecordReceived)
                    return true;
            return false;
        });
    }
    std::vector<Status> without(uint32_t code)
    {
        std::lock_guard<std::mutex> lk(m);
        std::vector<Status> out;
        for (const Status& s : all)
            if (s.code != code)
                out.push_back(s);
        return out;
    }
    std::vector<Status> only(uint32_t code)
    {
        std::lock_guard<std::mutex> lk(m);
        std::vector<Status> out;
        for (const Status& s : all)
            if (s.code == code)
                out.push_back(s);
        return out;
    }
};

// The statuses other than percents; a 296 before a 294 is left out: the writer may meet its
// failure only after the last bytes came (at the close, or at a first frame written late).
std::vector<Status> EndsOf(DownloadRecorder& rec)
{
    std::vector<Status> out = rec.without(BvNetMsgDownloadRecordPercent);
    if (out.size() >= 2 && out[0].code == BvNetMsgDownloadRecordReceived
        && out[1].code == BvNetMsgDownloadRecordStoreFail)
        out.erase(out.begin());
    return out;
}

struct DownloadGuard
{
    BvNetHandle h = nullptr;
    ~DownloadGuard() { BvNetStopDownloadFile(&h); }
};

// While it lives, files of this process stop growing at 256 KiB (a full disk, for a writer).
struct SmallFileLimit
{
    struct rlimit saved {};
    void (*oldHandler)(int) = SIG_DFL;
    bool read = false;
    bool set = false;
    SmallFileLimit()
    {
        read = getrlimit(RLIMIT_FSIZE, &saved) == 0;
        if (!read)
            return;
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const struct rlimit small {256 * 1024, saved.rlim_max};
        set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~SmallFileLimit()
    {
        if (!read)
            return;
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
};

BvNetDateTime At(int64_t seconds) { return bvnet::DownloadRecord::DateOf(seconds); }

// 2024-05-01 10:00:00, the device's wall clock.
constexpr int64_t kBase = 1714557600;

BvNetRecordRsp Record(int64_t begin, int seconds, uint32_t fileSize)
{
    BvNetRecordRsp r{};
    r.size = sizeof r;
    r.begin = At(begin);
    r.end = At(begin + seconds);
    r.recordType = 1;
    r.fileSize = fileSize;
    return r;
}

using Paths = std::vector<std::array<char, 512>>;
Paths PathsOf(const std::vector<std::string>& names)
{
    Paths p(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        p[i].fill(0);
        std::strncpy(p[i].data(), names[i].c_str(), 511);
    }
    return p;
}

BvNetDownloadByFileParam FileParam(const std::vector<BvNetRecordRsp>& recs, const Paths& paths, DownloadRecorder* rec)
{
    BvNetDownloadByFileParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = 0;
    p.kind = 1;
    p.records = recs.data();
    p.paths = reinterpret_cast<const char(*)[512]>(paths.data());
    p.count = int32_t(recs.size());
    p.statusCallback = &DownloadRecorder::onStatus;
    p.userData = rec;
    return p;
}

// Every frame of a record file, read back through the record-file reader.
std::vector<std::vector<uint8_t>> ReadFrames(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    auto f = CreateRecordFileByName(path.c_str());
    if (!f || f->Open(path.c_str(), true, nullptr, false, nullptr) != 0)
        return out;
    std::vector<uint8_t> buf(4 << 20);
    for (;;) {
        int size = int(buf.size());
        if (f->ReadFrame(buf.data(), size) != 0 || size < int(BV_FRAME_HEAD_SIZE))
            break;
        out.emplace_back(buf.data(), buf.data() + size);
    }
    f->Close();
    return out;
}

// A digest of a frame record's payload (behind its head).
QByteArray PayloadDigest(const std::vector<uint8_t>& frame)
{
    const size_t head = BV_FRAME_HEAD_SIZE;
    return QCryptographicHash::hash(QByteArray::fromRawData(reinterpret_cast<const char*>(frame.data()) + head,
                                                            int(frame.size() - std::min(head, frame.size()))),
                                    QCryptographicHash::Sha256)
        .toHex();
}

// While it lives, a download pauses before each message it opens: sealed frames wait in its
// queue to be opened.
struct OpenPause
{
    explicit OpenPause(int ms) { bvnet::testing::SetDownloadOpenPauseMs(ms); }
    ~OpenPause() { bvnet::testing::SetDownloadOpenPauseMs(0); }
};

}  // namespace

TEST(DownloadTimes, SecondsOfDateRecordsAndSplitNames)
{
    EXPECT_EQ(bvnet::DownloadRecord::convert_utc_to_microsecond(At(kBase)), kBase);
    // Past 2038: 64 bits.
    const int64_t y2040 = 2218654800;  // 2040-04-22 21:00:00
    EXPECT_EQ(bvnet::DownloadRecord::convert_utc_to_microsecond(At(y2040)), y2040);
    const BvNetDateTime leap{2024, 2, 29, 23, 59, 59, 0};
    EXPECT_EQ(bvnet::DownloadRecord::convert_utc_to_microsecond(leap), 1709251199);
    EXPECT_EQ(bvnet::DownloadRecord::SplitName("/tmp/a.mp4", uint64_t(kBase) * 1000000),
              "/tmp/a_2024-05-01_10-00-00.mp4");
    // Rounded to the nearest second.
    EXPECT_EQ(bvnet::DownloadRecord::SplitName("/tmp/x.y/a.bf", uint64_t(kBase) * 1000000 + 500000),
              "/tmp/x.y/a_2024-05-01_10-00-01.bf");
}

class NetDownload : public ::testing::TestWithParam<const char*>
{
};

// Three record files, one per format: each file's creation (295 with 1), percents, 291 for
// 0, 1, 2 and then 290, with 296 once the last file's bytes are all in, before its 291; the
// files are whole and readable by others.
TEST_P(NetDownload, ListOfThreeIntoEachFormat)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", GetParam(), "--download-speed", "4"}));
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::vector<std::string> names{d + "/one.bf", d + "/two.avi", d + "/three.mp4"};
    const std::vector<BvNetRecordRsp> recs{Record(kBase, 4, 40000), Record(kBase + 60, 4, 40000),
                                           Record(kBase + 120, 4, 40000)};
    const Paths paths = PathsOf(names);
    DownloadRecorder rec;
    auto p = FileParam(recs, paths, &rec);
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitEnd());
    const std::vector<Status> expected{{295, 1, 0}, {291, 0, 0}, {295, 1, 1}, {291, 0, 1},
                                       {295, 1, 2}, {296, 0, 2}, {291, 0, 2}, {290, 0, 0}};
    std::vector<Status> got;
    for (const Status& s : rec.all)
        if (s.code != BvNetMsgDownloadRecordPercent || s.param == 1)
            got.push_back(s);
    EXPECT_EQ(got, expected);
    int percents = 0;
    for (const Status& s : rec.only(BvNetMsgDownloadRecordPercent))
        if (s.param > 1 && s.param <= 100)
            ++percents;
    EXPECT_GE(percents, 3);

    // 4 s at 25 fps from a key frame: 100 frames each.
    const auto frames = ReadFrames(names[0]);
    ASSERT_EQ(frames.size(), 100u);
    EXPECT_EQ(frames.front()[4], 'I');
    EXPECT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(frames.front().data())->time, uint64_t(kBase) * 1000000);
    EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(names[1])), 100);
    EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(names[2])), 100);
    BvNetStopDownloadFile(&dl.h);
    EXPECT_EQ(dl.h, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Carriers, NetDownload, ::testing::Values("4", "1"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param[0] == '4' ? "V1Frames" : "Packs");
                         });

// The times of the frames a download hands to its data callback, in order.
struct FrameTimes
{
    std::mutex m;
    std::vector<uint64_t> times;

    static int onData(void* frame, uint32_t length, void* user)
    {
        auto* self = static_cast<FrameTimes*>(user);
        if (length >= BV_FRAME_HEAD_SIZE) {
            std::lock_guard<std::mutex> lk(self->m);
            self->times.push_back(uint64_t(static_cast<const __BV_FRAME_S__*>(frame)->time));
        }
        return 1;
    }
};

class NetDownloadFullSpeed : public ::testing::TestWithParam<const char*>
{
};

// At full speed (the device sends as fast as the client takes, the files are written in large
// writes) every frame reaches its file: each file is complete, readable by others, and holds
// the frames the session received, in order; no recovery index is left beside the MP4. Sealed,
// also from the device's sealing processes, which end each span with its file end themselves.
TEST_P(NetDownloadFullSpeed, EveryFrameInEachFormat)
{
    SimConnection dev;
    const std::string carrier = GetParam();
    QStringList args{"--mode", carrier == "1" ? "1" : "4"};
    if (carrier == "4w")
        args << "--sealing-workers" << "2";
    ASSERT_TRUE(StartDevice(dev, args));
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::vector<std::string> names{d + "/one.bf", d + "/two.avi", d + "/three.mp4"};
    constexpr int kSeconds = 60;
    constexpr size_t kFrames = kSeconds * 25;
    const std::vector<BvNetRecordRsp> recs{Record(kBase, kSeconds, 0), Record(kBase + 600, kSeconds, 0),
                                           Record(kBase + 1200, kSeconds, 0)};
    const Paths paths = PathsOf(names);
    DownloadRecorder rec;
    FrameTimes received;
    auto p = FileParam(recs, paths, &rec);
    // One user pointer serves both callbacks: the frames go to a recorder of their own.
    struct Both
    {
        DownloadRecorder* rec;
        FrameTimes* frames;
    } both{&rec, &received};
    p.userData = &both;
    p.statusCallback = [](uint32_t code, uint32_t param, uint32_t index, void* user) {
        DownloadRecorder::onStatus(code, param, index, static_cast<Both*>(user)->rec);
    };
    p.dataCallback = [](void* frame, uint32_t length, void* user) {
        return FrameTimes::onData(frame, length, static_cast<Both*>(user)->frames);
    };
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitEnd(120000));
    // The last file's bytes are all in (296) before that file is finished, and may be while the
    // writer still finishes an earlier one.
    std::vector<Status> ends = rec.without(BvNetMsgDownloadRecordPercent);
    const auto allIn = std::find(ends.begin(), ends.end(), Status{296, 0, 2});
    ASSERT_NE(allIn, ends.end());
    EXPECT_LT(allIn - ends.begin(), std::find(ends.begin(), ends.end(), Status{291, 0, 2}) - ends.begin());
    ends.erase(allIn);
    EXPECT_EQ(ends, (std::vector<Status>{{291, 0, 0}, {291, 0, 1}, {291, 0, 2}, {290, 0, 0}}));
    ASSERT_EQ(received.times.size(), 3 * kFrames);

    const auto frames = ReadFrames(names[0]);
    ASSERT_EQ(frames.size(), kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(frames[i].data())->time, received.times[i]) << i;
    }
    EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(names[1])), int(kFrames));
    EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(names[2])), int(kFrames));
    EXPECT_EQ(ReadFrames(names[2]).size(), kFrames);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(names[2] + ".rix")));
}

INSTANTIATE_TEST_SUITE_P(Carriers, NetDownloadFullSpeed, ::testing::Values("4", "4w", "1"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             const std::string c = i.param;
                             return std::string(c == "4" ? "V1Frames" : c == "4w" ? "V1FramesSealingWorkers" : "Packs");
                         });

// Sealed downloads at once, each from sealing processes of its own (--sealing-pools): their
// spans go out on their own sockets in their own order, and each file gets every frame.
TEST(NetDownloadSealingPools, DownloadsAtOnceEachGetEveryFrame)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", "4", "--sealing-workers", "2", "--sealing-pools", "2"}));
    QTemporaryDir dir;
    constexpr int kSeconds = 60;
    constexpr size_t kFrames = kSeconds * 25;
    const std::vector<std::string> names{dir.path().toStdString() + "/a.bf", dir.path().toStdString() + "/b.bf"};
    const std::vector<BvNetRecordRsp> recs[2] = {{Record(kBase, kSeconds, 0)}, {Record(kBase + 600, kSeconds, 0)}};
    const Paths paths[2] = {PathsOf({names[0]}), PathsOf({names[1]})};
    DownloadRecorder rec[2];
    DownloadGuard dl[2];
    for (int i = 0; i < 2; ++i) {
        auto p = FileParam(recs[i], paths[i], &rec[i]);
        dl[i].h = BvNetStartDownloadByFile(dev.conn.h, &p);
        ASSERT_NE(dl[i].h, nullptr);
    }
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(rec[i].waitEnd(120000)) << i;
        EXPECT_EQ(rec[i].without(BvNetMsgDownloadRecordPercent), (std::vector<Status>{{296, 0, 0}, {291, 0, 0}, {290, 0, 0}}))
            << i;
        EXPECT_EQ(ReadFrames(names[size_t(i)]).size(), kFrames) << i;
    }
}

namespace {

// The simulator's lines from `from` on: the index of the first "EVENT <name>" line, or -1.
int FirstEvent(const QStringList& lines, int from, const QString& name)
{
    const QString head = QStringLiteral("EVENT ") + name;
    for (int i = from; i < lines.size(); ++i)
        if (lines[i] == head || lines[i].startsWith(head + QLatin1Char(' ')))
            return i;
    return -1;
}

// Where, from the simulator's line `from` on, the first download request came, and the first
// connection and handshake step (-1: none).
struct RequestLines
{
    int open = -1, connect = -1, srp = -1;
};
RequestLines RequestSince(SimConnection& dev, int from)
{
    const QStringList lines = dev.sim.lines();
    return {FirstEvent(lines, from, "download-open"), FirstEvent(lines, from, "connect"),
            FirstEvent(lines, from, "srp")};
}

// Waits until the simulator has seen `connects` connections (the last one the socket prepared
// for the next download) and the client has had time to key and keep it.
void AwaitPrepared(SimConnection& dev, int connects)
{
    ASSERT_TRUE(dev.sim.waitFor("connect", connects, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(bvtest::scaledMs(200)));
}

// A 10-s record downloaded by file into `name`: every frame, in order of its statuses.
void DownloadTenSeconds(SimConnection& dev, int64_t begin, const std::string& name)
{
    const std::vector<BvNetRecordRsp> recs{Record(begin, 10, 0)};
    const Paths paths = PathsOf({name});
    DownloadRecorder rec;
    auto p = FileParam(recs, paths, &rec);
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitEnd());
    EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent), (std::vector<Status>{{296, 0, 0}, {291, 0, 0}, {290, 0, 0}}));
    EXPECT_EQ(ReadFrames(name).size(), 250u);
}

}  // namespace

// Records downloaded one after another: each download by file prepares the connection's next
// download socket (connected, and keyed where the connection seals), and the next download
// sends its request on it at once, in the clear and sealed.
TEST(NetDownloadSpare, TheNextDownloadTakesTheSocketPreparedDuringTheLast)
{
    for (const char* mode : {"1", "4"}) {
        SCOPED_TRACE(mode);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--mode", mode, "--sealing-workers", "2"}));
        QTemporaryDir dir;
        DownloadTenSeconds(dev, kBase, dir.path().toStdString() + "/a.bf");
        // The login's connection, the download's, and the one prepared for the next.
        AwaitPrepared(dev, 3);
        const int from = dev.sim.lines().size();
        DownloadTenSeconds(dev, kBase + 600, dir.path().toStdString() + "/b.bf");
        const RequestLines r = RequestSince(dev, from);
        ASSERT_GE(r.open, 0);
        // Nothing was connected or keyed for it between its start and its request.
        EXPECT_TRUE(r.connect < 0 || r.connect > r.open) << r.connect << " " << r.open;
        EXPECT_TRUE(r.srp < 0 || r.srp > r.open) << r.srp << " " << r.open;
    }
}

// A prepared socket the device closed meanwhile: the next download makes its own at once (no
// pause of a failed attempt) and gets every frame.
TEST(NetDownloadSpare, OneTheDeviceClosedIsReplacedAtOnce)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", "4", "--sealing-workers", "2", "--control"}));
    QTemporaryDir dir;
    DownloadTenSeconds(dev, kBase, dir.path().toStdString() + "/a.bf");
    AwaitPrepared(dev, 3);
    // The download's own connection has ended; the prepared one is the last made.
    ASSERT_TRUE(dev.sim.waitFor("disconnect", 1, 5000));
    ASSERT_TRUE(dev.sim.control("drop last=1"));
    ASSERT_TRUE(dev.sim.waitFor("disconnect", 2, 5000));
    const int from = dev.sim.lines().size();
    QElapsedTimer t;
    t.start();
    DownloadTenSeconds(dev, kBase + 600, dir.path().toStdString() + "/b.bf");
    EXPECT_LT(t.elapsed(), bvtest::scaledMs(900));
    const RequestLines r = RequestSince(dev, from);
    ASSERT_GE(r.open, 0);
    EXPECT_GE(r.connect, 0);
    EXPECT_LT(r.connect, r.open);
    EXPECT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 1, 100));
    EXPECT_EQ(dev.st.count(BvNetMsgLoginSuccess), 1);
}

// A prepared socket nobody takes is closed a few seconds later, and one of an ended login is
// never taken: after the device dropped the connection and it logged in again, the next
// download makes its own.
TEST(NetDownloadSpare, AnUnusedOrOldSocketGoes)
{
    struct FastBeats
    {
        FastBeats()
        {
            bvnet::testing::SetKeepAliveIntervalMs(200);
            bvnet::testing::SetRetryPauseMs(100);
        }
        ~FastBeats()
        {
            bvnet::testing::SetKeepAliveIntervalMs(5000);
            bvnet::testing::SetRetryPauseMs(5000);
        }
    } beats;
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", "4", "--sealing-workers", "2", "--control"}));
    QTemporaryDir dir;
    DownloadTenSeconds(dev, kBase, dir.path().toStdString() + "/a.bf");
    ASSERT_TRUE(dev.sim.waitFor("connect", 3, 5000));
    // The download's own connection ends with it; the prepared one within its 3 s and a beat.
    EXPECT_TRUE(dev.sim.waitFor("disconnect", 2, 5000));

    DownloadTenSeconds(dev, kBase + 600, dir.path().toStdString() + "/b.bf");
    AwaitPrepared(dev, 5);
    ASSERT_TRUE(dev.sim.control("drop"));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 2, 15000));
    const int from = dev.sim.lines().size();
    DownloadTenSeconds(dev, kBase + 1200, dir.path().toStdString() + "/c.bf");
    const RequestLines r = RequestSince(dev, from);
    ASSERT_GE(r.open, 0);
    EXPECT_GE(r.connect, 0);
    EXPECT_LT(r.connect, r.open);
}

class NetDownloadWriteFailure : public ::testing::TestWithParam<const char*>
{
};

// Files of this process stop growing at 256 KiB (a full disk, for the writer) while a download
// runs at full speed: the failure ends it with 294, wherever the writer meets it (a frame or
// the close), and nothing claims success.
TEST_P(NetDownloadWriteFailure, EndsWithTheStoreFailure)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", "4"}));
    QTemporaryDir dir;
    const Paths paths = PathsOf({dir.path().toStdString() + "/full." + GetParam()});
    const std::vector<BvNetRecordRsp> recs{Record(kBase, 60, 0)};
    DownloadRecorder rec;
    auto p = FileParam(recs, paths, &rec);
    bool ended = false;
    {
        SmallFileLimit limit;
        ASSERT_TRUE(limit.set);
        DownloadGuard dl;
        dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
        ended = dl.h && rec.waitEnd(60000);
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(EndsOf(rec), (std::vector<Status>{{294, 0, 0}}));
    // The file was made and written to: the failure met the writing, not the creation.
    const std::vector<Status> percents = rec.only(BvNetMsgDownloadRecordPercent);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.front(), (Status{295, 1, 0}));
    EXPECT_GT(QFileInfo(QString::fromStdString(paths[0].data())).size(), 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, NetDownloadWriteFailure, ::testing::Values("bf", "avi", "mp4"));

// A span with a limit of 1 MiB per file continues in files named after their first frame.
TEST(NetDownloadSpan, SplitsAtOneMebibyteAndEndsAfterTheSpan)
{
    SimConnection dev;
    // 6 Mbit/s: 1 MiB is passed well before the key frame at 2 s, whatever the encoder made of the
    // clip (at 4 Mbit/s a 2-s group of pictures is 1 MiB give or take the encoder's noise).
    ASSERT_TRUE(StartDevice(dev, {"--mode", "4", "--clip", "", "--clip-dir", BV_NET_MEDIA_DIR, "--clip-size",
                                  "1920x1080", "--bitrate", "6000", "--gop", "50"}));
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/a.mp4";
    DownloadRecorder rec;
    BvNetDownloadByTimeParam p;
    std::memset(&p, 0, sizeof p);
    p.begin = At(kBase);
    p.end = At(kBase + 6);
    std::strncpy(p.path, path.c_str(), sizeof p.path - 1);
    p.segments = 1;
    p.maxFileMiB = 1;
    p.statusCallback = &DownloadRecorder::onStatus;
    p.userData = &rec;
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByTime(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitEnd(60000));
    EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent), (std::vector<Status>{{290, 0, 0}}));
    std::vector<Status> created;
    for (const Status& s : rec.only(BvNetMsgDownloadRecordPercent))
        if (s.param == 1)
            created.push_back(s);
    EXPECT_EQ(created.size(), 1u);
    const QStringList files = QDir(dir.path()).entryList({"*.mp4"}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 2) << files.join(' ').toStdString();
    EXPECT_EQ(files[0].toStdString(), "a.mp4");
    // Key frames every 2 s: the first split starts at the first key frame after 1 MiB.
    EXPECT_EQ(files[1].toStdString(), "a_2024-05-01_10-00-02.mp4");
    EXPECT_GT(QFileInfo(dir.path() + "/a.mp4").size(), 1 << 20);
    int total = 0;
    for (const QString& f : files)
        total += bvtest::probeVideoFrames(dir.path() + "/" + f);
    EXPECT_EQ(total, 150);  // 6 s at 25 fps
}

// A connection that breaks mid-file is resumed one second before the last key frame written;
// the frames the device sends again are not written twice. A sealed frame that does not open
// breaks the attempt the same way: the frames before it are written, none after it (though
// they were received, waiting to be opened), and nothing is missing after the resumption.
TEST(NetDownloadResume, BreakResumesWithoutDuplicateFrames)
{
    struct Case
    {
        const char* mode;
        QStringList args;
        int openPauseMs;
        const char* resumedAt = "2024-05-01_10:00:04";
    };
    // Frame 140 is at 10:00:05.56, the last key frame before it at 10:00:05; frame 165 is at
    // 10:00:06.6, resumed from 10:00:05, which is no whole number of clip loops (nor of the test
    // pattern's period) after the start.
    for (const Case& c : {Case{"4", {"--download-drop-after", "140"}, 0},
                          Case{"1", {"--download-drop-after", "140"}, 0},
                          Case{"4", {"--download-tamper-at", "140"}, 2},
                          Case{"1", {"--download-drop-after", "165"}, 0, "2024-05-01_10:00:05"}}) {
        SCOPED_TRACE(c.mode + (" " + c.args.join(' ').toStdString()));
        OpenPause pause(c.openPauseMs);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, QStringList{"--mode", c.mode} + c.args));
        QTemporaryDir dir;
        const std::vector<std::string> names{dir.path().toStdString() + "/r.bf"};
        const std::vector<BvNetRecordRsp> recs{Record(kBase, 10, 100000)};
        const Paths paths = PathsOf(names);
        DownloadRecorder rec;
        auto p = FileParam(recs, paths, &rec);
        DownloadGuard dl;
        dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
        ASSERT_TRUE(rec.waitEnd());
        EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent),
                  (std::vector<Status>{{296, 0, 0}, {291, 0, 0}, {290, 0, 0}}));
        EXPECT_TRUE(dev.sim.waitFor("download-open", 1, 2000, QStringLiteral("begin=%1 attempt=2").arg(c.resumedAt)));
        const auto frames = ReadFrames(names[0]);
        ASSERT_EQ(frames.size(), 250u);
        for (size_t i = 0; i < frames.size(); ++i) {
            const uint64_t t = reinterpret_cast<const __BV_FRAME_S__*>(frames[i].data())->time;
            ASSERT_EQ(t, uint64_t(kBase) * 1000000 + i * 40000) << i;
        }
        // The same pictures as a download that never broke: right times with other frames
        // appended at the join would not do.
        SimConnection clean;
        ASSERT_TRUE(StartDevice(clean, QStringList{"--mode", c.mode}));
        const std::vector<std::string> refNames{dir.path().toStdString() + "/clean.bf"};
        const Paths refPaths = PathsOf(refNames);
        DownloadRecorder refRec;
        auto rp = FileParam(recs, refPaths, &refRec);
        DownloadGuard ref;
        ref.h = BvNetStartDownloadByFile(clean.conn.h, &rp);
        ASSERT_TRUE(refRec.waitEnd());
        const auto expected = ReadFrames(refNames[0]);
        ASSERT_EQ(expected.size(), frames.size());
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(PayloadDigest(frames[i]), PayloadDigest(expected[i])) << "frame " << i;
    }
}

struct EndCase
{
    const char* name;
    QStringList args;
    QString control;       // sent before the start
    std::string fileName;  // in the temporary folder; "-" for a folder that does not exist
    std::vector<Status> statuses;
};

class NetDownloadEnds : public ::testing::TestWithParam<EndCase>
{
};

// Downloads that cannot finish end with one final status and no 290.
TEST_P(NetDownloadEnds, OneFinalStatus)
{
    const EndCase& c = GetParam();
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, QStringList{"--mode", "4", "--control"} + c.args));
    if (!c.control.isEmpty()) {
        ASSERT_TRUE(dev.sim.control(c.control));
    }
    QTemporaryDir dir;
    const std::string path = c.fileName == "-" ? dir.path().toStdString() + "/missing/x.mp4"
                                               : dir.path().toStdString() + "/" + c.fileName;
    const Paths paths = PathsOf({path});
    const std::vector<BvNetRecordRsp> recs{Record(kBase, 4, 40000)};
    DownloadRecorder rec;
    auto p = FileParam(recs, paths, &rec);
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
    ASSERT_TRUE(rec.waitEnd(60000));
    BvNetStopDownloadFile(&dl.h);
    EXPECT_EQ(EndsOf(rec), c.statuses);
    // Only a download that got frames before it failed leaves a file.
    if (c.statuses.back().code != BvNetMsgDownloadRecordFail) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetDownloadEnds,
    ::testing::Values(EndCase{"NoFolder", {}, {}, "-", {{294, 0, 0}}},
                      EndCase{"NoExtension", {}, {}, "plain", {{294, 0, 0}}},
                      EndCase{"NoPlaybackRight", {}, "reply 50 main=131", "x.mp4", {{310, 0, 0}}},
                      EndCase{"HddChanged", {}, "reply 360 main=131", "x.mp4", {{311, 0, 0}}},
                      EndCase{"SixCleanCloses", {"--download-drop-after", "10", "--download-drop-count", "6"}, {},
                              "x.bf", {{293, 0, 0}}}),
    [](const ::testing::TestParamInfo<EndCase>& i) { return std::string(i.param.name); });

// A clip given as a file announces its own picture size in the frame heads, not the default.
TEST(NetDownloadClip, FrameHeadsCarryTheClipsOwnSize)
{
    QTemporaryDir dir;
    const QString clip = dir.path() + "/own-640x360.h264";
    ASSERT_EQ(QProcess::execute("ffmpeg", {"-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                           "testsrc=size=640x360:rate=25", "-t", "2", "-c:v", "libx264", "-g", "25",
                                           "-bf", "0", "-pix_fmt", "yuv420p", "-f", "h264", clip}),
              0);
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--mode", "1", "--clip", clip}));
    const std::vector<std::string> names{dir.path().toStdString() + "/own.bf"};
    const std::vector<BvNetRecordRsp> recs{Record(kBase, 2, 40000)};
    const Paths paths = PathsOf(names);
    DownloadRecorder rec;
    auto p = FileParam(recs, paths, &rec);
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
    ASSERT_TRUE(rec.waitEnd());
    const auto frames = ReadFrames(names[0]);
    ASSERT_FALSE(frames.empty());
    for (const auto& f : frames) {
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(f.data());
        ASSERT_EQ(head->video.width, 640);
        ASSERT_EQ(head->video.height, 360);
    }
}

namespace {
// A 20-s record downloading at the device's own speed into one .bf file of a fresh folder.
// Members go in reverse order: the download stops before the connection and the simulator.
struct RunningDownload
{
    SimConnection dev;
    QTemporaryDir dir;
    std::vector<std::string> names;
    std::vector<BvNetRecordRsp> recs;
    Paths paths;
    DownloadRecorder rec;
    DownloadGuard dl;

    bool start()
    {
        if (!StartDevice(dev, {"--mode", "4", "--download-speed", "1"}))
            return false;
        names = {dir.path().toStdString() + "/s.bf"};
        recs = {Record(kBase, 20, 100000)};
        paths = PathsOf(names);
        auto p = FileParam(recs, paths, &rec);
        dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
        return dl.h && dev.sim.waitFor("download-open", 1, 10000);
    }
};
}  // namespace

// A stop in the middle returns at once and leaves a file that ends at a whole frame.
TEST(NetDownloadStop, StopMidwayClosesTheFile)
{
    RunningDownload d;
    ASSERT_TRUE(d.start());
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    BvNetStopDownloadFile(&d.dl.h);
    EXPECT_TRUE(d.rec.without(BvNetMsgDownloadRecordPercent).empty());
    const auto frames = ReadFrames(d.names[0]);
    EXPECT_GT(frames.size(), 10u);
    EXPECT_LT(frames.size(), 500u);
}

// A download its page never stopped (the client logging out) ends with the library's release.
TEST(NetDownloadStop, ReleaseEndsADownloadLeftRunning)
{
    BvNetInit();
    RunningDownload d;
    ASSERT_TRUE(d.start());
    bvtest::expectReleaseEndsEverySession();
    BvNetStopDownloadFile(&d.dl.h);
}

namespace {

// A camera-sized clip: a minute of it is several times the frames a download may hold queued.
const QStringList kCameraClip{"--clip", "", "--clip-dir", BV_NET_MEDIA_DIR, "--clip-size", "1920x1080",
                              "--bitrate", "4096", "--gop", "50"};

// A data callback that takes its time (the writer's side of a download falls behind the
// receive) and counts its calls: started, and started after the download's stop began.
struct SlowData
{
    std::atomic<int> sleepMs{0};
    std::atomic<int> calls{0};
    std::atomic<int> running{0};
    std::atomic<bool> stopping{false};
    std::atomic<int> callsWhileStopping{0};
    std::atomic<int> callsAtFinalStatus{-1};
    std::mutex m;
    std::vector<uint64_t> times;
    DownloadRecorder rec;

    static int onData(void* frame, uint32_t length, void* user)
    {
        auto* self = static_cast<SlowData*>(user);
        ++self->running;
        ++self->calls;
        if (self->stopping)
            ++self->callsWhileStopping;
        if (length >= BV_FRAME_HEAD_SIZE) {
            std::lock_guard<std::mutex> lk(self->m);
            self->times.push_back(uint64_t(static_cast<const __BV_FRAME_S__*>(frame)->time));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(self->sleepMs.load()));
        --self->running;
        return 1;
    }
    static void onStatus(uint32_t code, uint32_t param, uint32_t index, void* user)
    {
        auto* self = static_cast<SlowData*>(user);
        if (code != BvNetMsgDownloadRecordPercent && code != BvNetMsgDownloadRecordOK
            && code != BvNetMsgDownloadRecordReceived)
            self->callsAtFinalStatus = self->calls.load();
        DownloadRecorder::onStatus(code, param, index, &self->rec);
    }
    bool waitCalls(int n, int timeoutMs = 30000)
    {
        for (int waited = 0; calls < n; waited += 10) {
            if (waited > bvtest::scaledMs(timeoutMs))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
};

BvNetDownloadByFileParam SlowParam(const std::vector<BvNetRecordRsp>& recs, const Paths& paths, SlowData* slow)
{
    auto p = FileParam(recs, paths, &slow->rec);
    p.statusCallback = &SlowData::onStatus;
    p.dataCallback = &SlowData::onData;
    p.userData = slow;
    return p;
}

// One download of `seconds` of the camera clip into `file`, its data callback SlowData taking
// `sleepMs` a frame. Members in the order they must go: the download is stopped first.
struct SlowDownload
{
    SimConnection dev;
    QTemporaryDir dir;
    std::vector<std::string> names;
    std::vector<BvNetRecordRsp> recs;
    Paths paths;
    SlowData slow;
    DownloadGuard dl;

    bool start(const char* mode, const char* file, int seconds, int sleepMs)
    {
        if (!StartDevice(dev, QStringList{"--mode", mode, "--sealing-workers", "2"} + kCameraClip))
            return false;
        names = {dir.path().toStdString() + "/" + file};
        recs = {Record(kBase, seconds, 0)};
        paths = PathsOf(names);
        slow.sleepMs = sleepMs;
        auto p = SlowParam(recs, paths, &slow);
        dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
        return dl.h != nullptr;
    }
};

}  // namespace

// A writer far slower than the device: the receive waits for room in the queue (the device
// waits on the socket) and every frame still reaches the callback and the file, in order. Sealed
// (mode 4), the device's frames come in large batches that several processes seal and one sends,
// held back by the socket.
TEST(NetDownloadBackPressure, SlowWriterGetsEveryFrame)
{
    for (const char* mode : {"1", "4"}) {
        SCOPED_TRACE(mode);
        SlowDownload d;
        // 45 s of the clip: more than a download by file holds queued (16 MiB).
        ASSERT_TRUE(d.start(mode, "slow.bf", 45, 2));
        SlowData& slow = d.slow;
        ASSERT_TRUE(slow.rec.waitEnd(120000));
        EXPECT_EQ(slow.rec.without(BvNetMsgDownloadRecordPercent),
                  (std::vector<Status>{{296, 0, 0}, {291, 0, 0}, {290, 0, 0}}));
        const auto frames = ReadFrames(d.names[0]);
        ASSERT_EQ(frames.size(), 1125u);
        std::lock_guard<std::mutex> lk(slow.m);
        ASSERT_EQ(slow.times.size(), 1125u);
        uint64_t bytes = 0;
        for (size_t i = 0; i < frames.size(); ++i) {
            bytes += frames[i].size();
            ASSERT_EQ(slow.times[i], uint64_t(kBase) * 1000000 + i * 40000) << i;
            ASSERT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(frames[i].data())->time, slow.times[i]) << i;
        }
        // More than the queue holds went through it.
        EXPECT_GT(bytes, uint64_t(17) << 20);
    }
}

struct FullQueueCase
{
    const char* name;
    int callbackMs;   // the data callback's time a frame
    int openPauseMs;  // the pause before each message is opened
};

class NetDownloadStopFull : public ::testing::TestWithParam<FullQueueCase>
{
};

// A stop while the queue is full returns without writing what is queued, whether the frames
// wait for the writer or, still sealed, to be opened: at most the frame in the callback at the
// stop is handed out after it began, none after it returned, no final status; the file holds
// exactly the frames handed out.
TEST_P(NetDownloadStopFull, StopDropsWhatIsQueued)
{
    OpenPause pause(GetParam().openPauseMs);
    SlowDownload d;
    ASSERT_TRUE(d.start("4", "full.bf", 60, GetParam().callbackMs));
    SlowData& slow = d.slow;
    // Ten frames' time of the writer, or of the opener: the device has long filled the queue,
    // and it is held back rather than allowed to finish.
    ASSERT_TRUE(slow.waitCalls(10));
    EXPECT_FALSE(d.dev.sim.waitFor("download-done", 1, 200));
    slow.stopping = true;
    BvNetStopDownloadFile(&d.dl.h);
    const int handedOut = slow.calls;
    EXPECT_EQ(slow.running, 0);
    EXPECT_LE(slow.callsWhileStopping, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(slow.calls, handedOut);
    EXPECT_LT(handedOut, 1500);
    EXPECT_TRUE(slow.rec.without(BvNetMsgDownloadRecordPercent).empty());
    EXPECT_EQ(ReadFrames(d.names[0]).size(), size_t(handedOut));
    // The device's sealing processes, cut off mid-span, are free again and serve the next
    // download whole.
    ASSERT_TRUE(d.dev.sim.waitFor("download-sealing-end", 1, 5000));
    DownloadTenSeconds(d.dev, kBase + 600, d.dir.path().toStdString() + "/next.bf");
    EXPECT_TRUE(d.dev.sim.waitFor("download-sealing-start", 2, 2000));
    EXPECT_TRUE(d.dev.sim.waitFor("download-sealing-end", 2, 2000));
}

INSTANTIATE_TEST_SUITE_P(Cases, NetDownloadStopFull,
                         ::testing::Values(FullQueueCase{"FramesWaitForTheWriter", 20, 0},
                                           FullQueueCase{"FramesWaitToBeOpened", 0, 20}),
                         [](const ::testing::TestParamInfo<FullQueueCase>& i) { return std::string(i.param.name); });

// A store failure while frames are still queued ends the download with one 294: the frames
// queued behind the failing one never reach the callback, nothing follows the 294, and the stop
// adds nothing.
TEST(NetDownloadWriteFailure, WithFramesQueuedEndsOnce)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, QStringList{"--mode", "1"} + kCameraClip));
    QTemporaryDir dir;
    const Paths paths = PathsOf({dir.path().toStdString() + "/full.mp4"});
    const std::vector<BvNetRecordRsp> recs{Record(kBase, 60, 0)};
    SlowData slow;
    slow.sleepMs = 2;
    auto p = SlowParam(recs, paths, &slow);
    bool ended = false;
    std::vector<Status> atStop;
    {
        SmallFileLimit limit;
        ASSERT_TRUE(limit.set);
        DownloadGuard dl;
        dl.h = BvNetStartDownloadByFile(dev.conn.h, &p);
        ended = dl.h && slow.rec.waitEnd(60000);
        // Time for anything that would wrongly follow the final status.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        std::lock_guard<std::mutex> lk(slow.rec.m);
        atStop = slow.rec.all;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(slow.rec.without(BvNetMsgDownloadRecordPercent), (std::vector<Status>{{294, 0, 0}}));
    EXPECT_EQ(slow.rec.all, atStop);
    EXPECT_EQ(slow.calls, slow.callsAtFinalStatus);
    // The device never got to its end: what it sent after the failure was not taken.
    EXPECT_LT(slow.calls, 1500);
}

// Texts of an HTTP-API download, in order.
struct HttpTexts
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> texts;

    static void onText(const char* json, void* user)
    {
        auto* self = static_cast<HttpTexts*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.emplace_back(json);
        self->cv.notify_all();
    }
    bool waitFor(const std::string& text, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(timeoutMs)), [&] {
            for (const auto& t : texts)
                if (t == text)
                    return true;
            return false;
        });
    }
};

// An HTTP-API device's download goes to the stream layer; its end reaches the caller as two texts.
TEST(NetDownloadHttp, SpanEndsWithDownloadOkThenClose)
{
    bvtest::HttpSimConnection dev;
    ASSERT_TRUE(dev.start({"--channels", "2"})) << ::testing::PrintToString(dev.st.snapshot());
    bvtest::ConnectionGuard& conn = dev.conn;
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/h.mp4";
    DownloadRecorder rec;
    HttpTexts texts;
    BvNetDownloadByTimeParam p;
    std::memset(&p, 0, sizeof p);
    p.begin = At(kBase);
    p.end = At(kBase + 4);
    std::strncpy(p.path, path.c_str(), sizeof p.path - 1);
    p.segments = 1;
    p.statusCallback = &DownloadRecorder::onStatus;
    p.httpStatusCallback = &HttpTexts::onText;
    p.userData = &texts;
    DownloadGuard dl;
    dl.h = BvNetStartDownloadByTime(conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(texts.waitFor("{\"status\":\"download close\"}"));
    BvNetStopDownloadFile(&dl.h);
    std::lock_guard<std::mutex> lk(texts.m);
    const auto ok = std::find(texts.texts.begin(), texts.texts.end(), "{\"status\":\"download ok\"}");
    ASSERT_NE(ok, texts.texts.end());
    EXPECT_EQ(*(ok + 1), "{\"status\":\"download close\"}");
    EXPECT_EQ(bvtest::probeVideoFrames(QString::fromStdString(path)), 100);
}

namespace {

// The older session's statuses: every status in order (the short callback's with index 0), and
// a wait for one code.
struct OlderRecorder : DownloadRecorder
{
    static void onShortStatus(uint32_t code, uint32_t param, void* user) { onStatus(code, param, 0, user); }
    bool waitCode(uint32_t code, int timeoutMs = 30000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(timeoutMs)), [&] {
            for (const Status& s : all)
                if (s.code == code)
                    return true;
            return false;
        });
    }
};

// The recordings of the older session's requests and their destination entries (both widths).
struct RecordList
{
    std::vector<BvNetRecordRsp> recs;
    std::vector<BvNetDownloadDest> dests;
    std::vector<BvNetDownloadDestEx> wide;

    RecordList(const std::vector<BvNetRecordRsp>& r, const std::vector<std::string>& names) : recs(r)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            BvNetDownloadDest d {};
            std::strncpy(d.path, names[i].c_str(), sizeof d.path - 1);
            d.value = uint32_t(i + 7);
            dests.push_back(d);
            BvNetDownloadDestEx w {};
            std::memcpy(w.path, d.path, sizeof w.path);
            w.value = d.value;
            std::snprintf(w.text, sizeof w.text, "item %zu", i);
            wide.push_back(w);
        }
    }
    template <typename Param>
    void fill(Param& p, OlderRecorder* rec) const
    {
        std::memset(&p, 0, sizeof p);
        p.statusCallback = &DownloadRecorder::onStatus;
        p.userData = rec;
        p.records = recs.data();
        p.count = uint32_t(recs.size());
        // The newer request takes the wide entries, the Ex request the plain ones.
        if constexpr (std::is_same_v<decltype(p.destinations), const BvNetDownloadDestEx*>)
            p.destinations = wide.data();
        else
            p.destinations = dests.data();
    }
};

struct OlderDownloadGuard
{
    BvNetHandle h = nullptr;
    ~OlderDownloadGuard() { BvNetStopDownloadRecord(&h); }
};

}  // namespace

// Every request form of the older session downloads its recordings into their files: a
// recording with bytes reports 291, one without 292, and 290 comes last. The request head is
// the long one (with the word at 20) only when its flag asks for it.
TEST(NetDownloadRecordList, EachRequestFormDownloadsItsFiles)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--download-speed", "4"}));
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    enum class Callback { Four, Short, Connection };
    struct Case
    {
        const char* name;
        const char* form;
        uint8_t headFlag;
        std::vector<const char*> exts;  // "" for a recording without frames (".bf")
        Callback callback;
        std::vector<Status> statuses;
        const char* event;
    } cases[] = {
        {"long head", "new-ex", 1, {".bf", ".avi", ".mp4"}, Callback::Four,
         {{291, 0, 0}, {291, 0, 1}, {291, 0, 2}, {290, 0, 0}}, "count=3 begin=2024-05-01_10:00:00"},
        {"short head, an empty recording", "ex", 0, {".bf", ""}, Callback::Four,
         {{291, 0, 0}, {292, 0, 1}, {290, 0, 0}}, "count=2 begin=2024-05-01_10:00:00"},
        {"single, short callback", "single", 0, {".mp4"}, Callback::Short, {{291, 0, 0}, {290, 0, 0}},
         "count=1 begin=2024-05-01_10:00:00"},
        {"through the connection", "ex", 0, {".bf"}, Callback::Connection, {}, "count=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int opensBefore = dev.sim.count("download-open");
        const int eventsBefore = dev.sim.count("download-open", QString(c.event));
        const QString head = c.headFlag ? "head=24 flag=0 word=77" : "head=12 flag=0 word=0";
        const int headsBefore = dev.sim.count("download-open", head);
        std::vector<std::string> names;
        std::vector<BvNetRecordRsp> recs;
        for (size_t i = 0; i < c.exts.size(); ++i) {
            const bool empty = !*c.exts[i];
            names.push_back(d + "/" + c.form + std::to_string(opensBefore) + "_" + std::to_string(i)
                            + (empty ? ".bf" : c.exts[i]));
            recs.push_back(empty ? Record(kBase + 60 * int64_t(i), 0, 0) : Record(kBase + 60 * int64_t(i), 2, 20000));
        }
        const RecordList list(recs, names);
        OlderRecorder rec;
        OlderDownloadGuard dl;
        if (std::string(c.form) == "new-ex") {
            BvNetDownloadRecordParam p;
            list.fill(p, &rec);
            p.headFlag = c.headFlag;
            p.extra = 77;
            dl.h = BvNetStartNewDownloadRecordEx(dev.conn.h, &p);
        } else if (std::string(c.form) == "ex") {
            BvNetDownloadRecordExParam p;
            list.fill(p, &rec);
            p.headFlag = c.headFlag;
            p.extra = 77;
            if (c.callback == Callback::Connection) {
                p.statusCallback = nullptr;
                p.userData = &dev.st;  // handed to the connection's callback
            }
            dl.h = BvNetStartDownloadRecordEx(dev.conn.h, &p);
        } else {
            BvNetDownloadRecordSingleParam p {};
            p.shortStatusCallback = &OlderRecorder::onShortStatus;
            p.statusCallback = &DownloadRecorder::onStatus;  // the short one wins
            p.userData = &rec;
            p.record = recs[0];
            p.destination = list.dests[0];
            dl.h = BvNetStartDownloadRecord(dev.conn.h, &p);
        }
        ASSERT_NE(dl.h, nullptr);
        if (c.callback == Callback::Connection) {
            EXPECT_TRUE(dev.st.waitFor(BvNetMsgDownloadRecordClosed, 1, 30000));
            EXPECT_EQ(dev.st.count(BvNetMsgDownloadRecordOK), 1);
        } else {
            ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
            EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent), c.statuses);
            // Percents only for recordings with a file size, never the 1 of a file's creation.
            for (const Status& s : rec.only(BvNetMsgDownloadRecordPercent)) {
                EXPECT_NE(recs[s.index].fileSize, 0u) << s;
                EXPECT_NE(s.param, 1u) << s;
            }
        }
        EXPECT_EQ(dev.sim.count("download-open", QString(c.event)), eventsBefore + 1);
        EXPECT_EQ(dev.sim.count("download-open", head), headsBefore + 1);
        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(ReadFrames(names[i]).size(), *c.exts[i] ? 50u : 0u) << names[i];
        BvNetStopDownloadRecord(&dl.h);
        EXPECT_EQ(dl.h, nullptr);
        BvNetStopDownloadRecord(&dl.h);
    }
}

// The time mode asks for one span, from the current recording's begin to the last one's end,
// marked in the head; the span's frames go into the current recording's file.
TEST(NetDownloadRecordList, TimeModeAsksForOneSpan)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    QTemporaryDir dir;
    const std::vector<std::string> names{dir.path().toStdString() + "/t0.bf", dir.path().toStdString() + "/t1.bf"};
    const RecordList list({Record(kBase, 2, 0), Record(kBase + 2, 2, 0)}, names);
    OlderRecorder rec;
    BvNetDownloadRecordExParam p;
    list.fill(p, &rec);
    p.timeMode = 1;
    OlderDownloadGuard dl;
    dl.h = BvNetStartDownloadRecordEx(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
    EXPECT_EQ(rec.all, (std::vector<Status>{{291, 0, 0}, {290, 0, 0}}));
    EXPECT_EQ(dev.sim.count("download-open",
                            "count=1 begin=2024-05-01_10:00:00 attempt=1 mode=4 stream=0 end=2024-05-01_10:00:04 "
                            "head=12 flag=1"),
              1);
    EXPECT_EQ(ReadFrames(names[0]).size(), 100u);
}

// A connection the device drops mid-file is resumed (when the request asks for it) one second
// before the last frame written, marked in the head, without a frame written twice; a device
// that keeps dropping is given up after three counted reconnections (293, then 290).
TEST(NetDownloadRecordList, DropMidFileResumes)
{
    struct Case
    {
        const char* name;
        uint8_t reconnect;
        QStringList args;
        int opens;
        std::vector<Status> statuses;
    } cases[] = {
        {"resumed", 1, {"--download-drop-after", "140"}, 2, {{291, 0, 0}, {290, 0, 0}}},
        {"no reconnection asked", 0, {"--download-drop-after", "140"}, 1, {{293, 0, 0}, {290, 0, 0}}},
        {"keeps dropping", 1, {"--download-drop-after", "40", "--download-drop-count", "9"}, 3,
         {{293, 0, 0}, {290, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, c.args));
        QTemporaryDir dir;
        const std::vector<std::string> names{dir.path().toStdString() + "/r.bf"};
        const RecordList list({Record(kBase, 10, 100000)}, names);
        OlderRecorder rec;
        BvNetDownloadRecordParam p;
        list.fill(p, &rec);
        p.reconnect = c.reconnect;
        OlderDownloadGuard dl;
        dl.h = BvNetStartNewDownloadRecordEx(dev.conn.h, &p);
        ASSERT_NE(dl.h, nullptr);
        ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed, 60000));
        EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent), c.statuses);
        EXPECT_EQ(dev.sim.count("download-open"), c.opens);
        if (c.opens > 1) {
            // Frame 140 is at 10:00:05.56: the device is asked again from 10:00:04.
            EXPECT_EQ(dev.sim.count("download-open", "attempt=1 mode=4 stream=0 end=2024-05-01_10:00:10 head=12 flag=0"), 1);
            EXPECT_EQ(dev.sim.count("download-open", "flag=1"), c.opens - 1);
        }
        const auto frames = ReadFrames(names[0]);
        if (c.statuses[0].code == BvNetMsgDownloadRecordOK) {
            EXPECT_EQ(dev.sim.count("download-open", "begin=2024-05-01_10:00:04 attempt=2"), 1);
            ASSERT_EQ(frames.size(), 250u);
        } else {
            ASSERT_LT(frames.size(), 250u);
        }
        for (size_t i = 0; i < frames.size(); ++i)
            ASSERT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(frames[i].data())->time,
                      uint64_t(kBase) * 1000000 + i * 40000) << i;
    }
}

// A file that cannot be made ends the download with 294 before any frame; a device refusal
// with its own status; either way 293 follows (the recording did not come), then 290.
TEST(NetDownloadRecordList, FailuresEndWithTheirStatus)
{
    struct Case
    {
        const char* name;
        QString control;
        std::string fileName;  // "-" for a folder that does not exist
        std::vector<Status> statuses;
    } cases[] = {
        {"no folder", {}, "-", {{294, 0, 0}, {293, 0, 0}, {290, 0, 0}}},
        {"no extension", {}, "plain", {{294, 0, 0}, {293, 0, 0}, {290, 0, 0}}},
        {"no playback right", "reply 50 main=131", "x.bf", {{310, 0, 0}, {293, 0, 0}, {290, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--control"}));
        if (!c.control.isEmpty()) {
            ASSERT_TRUE(dev.sim.control(c.control));
        }
        QTemporaryDir dir;
        const std::string path = c.fileName == "-" ? dir.path().toStdString() + "/missing/x.bf"
                                                   : dir.path().toStdString() + "/" + c.fileName;
        const RecordList list({Record(kBase, 4, 40000)}, {path});
        OlderRecorder rec;
        BvNetDownloadRecordExParam p;
        list.fill(p, &rec);
        p.reconnect = 1;
        OlderDownloadGuard dl;
        dl.h = BvNetStartDownloadRecordEx(dev.conn.h, &p);
        ASSERT_NE(dl.h, nullptr);
        ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
        EXPECT_EQ(rec.all, c.statuses);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    }
}

// A download stopped midway reports nothing more: neither 293 nor 290.
TEST(NetDownloadRecordList, StopReportsNothingMore)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, {"--download-speed", "1"}));
    QTemporaryDir dir;
    const RecordList list({Record(kBase, 20, 1000000)}, {dir.path().toStdString() + "/s.bf"});
    OlderRecorder rec;
    BvNetDownloadRecordExParam p;
    list.fill(p, &rec);
    p.reconnect = 1;
    BvNetHandle h = BvNetStartDownloadRecordEx(dev.conn.h, &p);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordPercent));
    BvNetStopDownloadRecord(&h);
    EXPECT_EQ(h, nullptr);
    EXPECT_TRUE(rec.without(BvNetMsgDownloadRecordPercent).empty()) << ::testing::PrintToString(rec.all);
}

// Requests these starts refuse, the picture start's included, make no session and ask the device
// for nothing.
TEST(NetDownloadRecordList, RefusedRequestsStartNothing)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev));
    QTemporaryDir dir;
    const RecordList list({Record(kBase, 2, 20000)}, {dir.path().toStdString() + "/a.bf"});
    OlderRecorder rec;
    BvNetDownloadRecordExParam good;
    list.fill(good, &rec);
    struct Case
    {
        const char* name;
        void (*spoil)(BvNetDownloadRecordExParam&);
    } cases[] = {
        {"no items", [](BvNetDownloadRecordExParam& p) { p.records = nullptr; }},
        {"no destinations", [](BvNetDownloadRecordExParam& p) { p.destinations = nullptr; }},
        {"count 0", [](BvNetDownloadRecordExParam& p) { p.count = 0; }},
    };
    for (const Case& c : cases) {
        BvNetDownloadRecordExParam p = good;
        c.spoil(p);
        EXPECT_EQ(BvNetStartDownloadRecordEx(dev.conn.h, &p), nullptr) << c.name;
        EXPECT_EQ(BvNetStartDownloadPictureEx(dev.conn.h, &p), nullptr) << c.name;
        BvNetDownloadRecordParam wide;
        list.fill(wide, &rec);
        wide.destinations = p.destinations ? list.wide.data() : nullptr;
        wide.records = p.records;
        wide.count = p.count;
        EXPECT_EQ(BvNetStartNewDownloadRecordEx(dev.conn.h, &wide), nullptr) << c.name;
    }
    EXPECT_EQ(BvNetStartDownloadRecordEx(nullptr, &good), nullptr);
    EXPECT_EQ(BvNetStartDownloadPictureEx(nullptr, &good), nullptr);
    EXPECT_EQ(BvNetStartDownloadRecordEx(dev.conn.h, nullptr), nullptr);
    EXPECT_EQ(BvNetStartDownloadPictureEx(dev.conn.h, nullptr), nullptr);
    EXPECT_EQ(BvNetStartNewDownloadRecordEx(dev.conn.h, nullptr), nullptr);
    EXPECT_EQ(BvNetStartDownloadRecord(dev.conn.h, nullptr), nullptr);
    BvNetHandle none = nullptr;
    BvNetStopDownloadPicture(&none);
    BvNetStopDownloadPicture(nullptr);
    EXPECT_EQ(dev.sim.count("download-open"), 0);
    EXPECT_EQ(dev.sim.count("picture-download-open"), 0);
}

// The older session speaks the private protocol only: on a connection of the HTTP API it asks
// for nothing and ends with 293, then 290.
TEST(NetDownloadRecordList, HttpConnectionGetsNoDownload)
{
    bvtest::HttpSimConnection dev;
    ASSERT_TRUE(dev.start({})) << ::testing::PrintToString(dev.st.snapshot());
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/h.bf";
    const RecordList list({Record(kBase, 2, 20000)}, {path});
    OlderRecorder rec;
    BvNetDownloadRecordExParam p;
    list.fill(p, &rec);
    OlderDownloadGuard dl;
    dl.h = BvNetStartDownloadRecordEx(dev.conn.h, &p);
    ASSERT_NE(dl.h, nullptr);
    ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
    EXPECT_EQ(rec.all, (std::vector<Status>{{293, 0, 0}, {290, 0, 0}}));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path)));
    EXPECT_EQ(dev.sim.count("download-open"), 0);
}

namespace {

// What the simulator sent of a picture download: the frame records of each item, in order.
struct SentPicture
{
    int size;
    QString sha1;
};
std::vector<std::vector<SentPicture>> SentPictures(bvtest::DevSim& sim, size_t items)
{
    std::vector<std::vector<SentPicture>> out(items);
    for (const QString& line : sim.lines()) {
        if (!line.startsWith("EVENT picture-download-sent "))
            continue;
        QMap<QString, QString> kv;
        for (const QString& part : line.split(' ', Qt::SkipEmptyParts))
            kv.insert(part.section('=', 0, 0), part.section('=', 1));
        const size_t index = kv.value("index").toUInt();
        if (index < items)
            out[index].push_back({kv.value("size").toInt(), kv.value("sha1")});
    }
    return out;
}

// Whether the file holds exactly these frame records, each padded with zeros to a multiple of
// 8 bytes, and nothing else (the bare frame stream).
::testing::AssertionResult IsBareStreamOf(const std::string& path, const std::vector<SentPicture>& sent)
{
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << path << " cannot be read";
    const QByteArray bytes = f.readAll();
    int at = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        const int pad = (8 - sent[i].size % 8) % 8;
        if (at + sent[i].size + pad > bytes.size())
            return ::testing::AssertionFailure() << path << " ends inside picture " << i;
        const QByteArray record = bytes.mid(at, sent[i].size);
        if (QCryptographicHash::hash(record, QCryptographicHash::Sha1).toHex() != sent[i].sha1.toLatin1())
            return ::testing::AssertionFailure() << path << ": picture " << i << " differs";
        if (bytes.mid(at + sent[i].size, pad) != QByteArray(pad, '\0'))
            return ::testing::AssertionFailure() << path << ": picture " << i << " padded with other bytes";
        at += sent[i].size + pad;
    }
    if (at != bytes.size())
        return ::testing::AssertionFailure() << path << " holds " << bytes.size() - at << " bytes more";
    return ::testing::AssertionSuccess();
}

// 2024-05-01 00:00:00: the simulator's recordings of that day start at 08:00:00, 12:30:00 and
// 23:59:00, each with its snapshot.
constexpr int64_t kDay = kBase - 10 * 3600;

}  // namespace

// A download of pictures asks with 406 (the short request head) for the stored pictures of each
// item's span: a picture-list item gives its snapshot, a span of two recordings their two, a span
// without one the device's picture of its begin; every destination holds the pictures as the
// bare frame stream, whatever its name, with each file's 291 and then 290; its stop nulls the
// handle.
TEST(NetDownloadPictures, EachItemIntoABareFrameStream)
{
    for (const char* mode : {"1", "4"}) {
        SCOPED_TRACE(mode);
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--mode", mode, "--record-dates", "2024-05-01"}));
        QTemporaryDir dir;
        const std::string d = dir.path().toStdString();
        const std::vector<std::string> names{d + "/snapshot.mp4", d + "/two.avi", d + "/none"};
        BvNetRecordRsp listed = Record(kDay + 8 * 3600, 0, 40001);  // as the picture list gives it
        BvNetRecordRsp both = Record(kDay + 12 * 3600, 12 * 3600, 0);
        both.recordType = 0;  // any type
        const RecordList list({listed, both, Record(kBase, 5, 0)}, names);
        OlderRecorder rec;
        BvNetDownloadRecordExParam p;
        list.fill(p, &rec);
        BvNetHandle h = BvNetStartDownloadPictureEx(dev.conn.h, &p);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
        EXPECT_EQ(rec.without(BvNetMsgDownloadRecordPercent),
                  (std::vector<Status>{{291, 0, 0}, {291, 0, 1}, {291, 0, 2}, {290, 0, 0}}));
        ASSERT_TRUE(dev.sim.waitFor("picture-download-done", 1, bvtest::scaledMs(10000)));
        EXPECT_EQ(dev.sim.count("picture-download-open", "count=3 begin=2024-05-01_08:00:00"), 1);
        EXPECT_EQ(dev.sim.count("picture-download-open", "head=12 flag=0 word=0"), 1);
        EXPECT_EQ(dev.sim.count("download-open"), 0);
        const auto sent = SentPictures(dev.sim, names.size());
        const size_t pictures[] = {1, 2, 1};
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(sent[i].size(), pictures[i]) << names[i];
            EXPECT_TRUE(IsBareStreamOf(names[i], sent[i]));
        }
        EXPECT_EQ(dev.sim.count("picture-download-sent", "at=08:00:00 size=40041 "), 1);
        BvNetStopDownloadPicture(&h);
        EXPECT_EQ(h, nullptr);
        BvNetStopDownloadPicture(&h);
        BvNetStopDownloadPicture(nullptr);
    }
}

// A device's refusal ends a picture download with its status, then 293 (the pictures did not
// come) and 290; a device of the HTTP API, which has no picture download, ends it with 293, 290.
TEST(NetDownloadPictures, RefusedOrUnknownEndsWithItsStatus)
{
    QTemporaryDir dir;
    const RecordList list({Record(kBase, 2, 0)}, {dir.path().toStdString() + "/a.bf"});
    {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--control"}));
        ASSERT_TRUE(dev.sim.control("reply 50 main=406"));
        OlderRecorder rec;
        BvNetDownloadRecordExParam p;
        list.fill(p, &rec);
        BvNetHandle h = BvNetStartDownloadPictureEx(dev.conn.h, &p);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
        EXPECT_EQ(rec.all, (std::vector<Status>{{BvNetMsgNoPlaybackAuth, 0, 0}, {293, 0, 0}, {290, 0, 0}}));
        EXPECT_EQ(dev.sim.count("picture-download-refused", "result=50"), 1);
        BvNetStopDownloadPicture(&h);
    }
    {
        bvtest::HttpSimConnection dev;
        ASSERT_TRUE(dev.start({"--channels", "2"})) << ::testing::PrintToString(dev.st.snapshot());
        OlderRecorder rec;
        BvNetDownloadRecordExParam p;
        list.fill(p, &rec);
        BvNetHandle h = BvNetStartDownloadPictureEx(dev.conn.h, &p);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(rec.waitCode(BvNetMsgDownloadRecordClosed));
        EXPECT_EQ(rec.all, (std::vector<Status>{{293, 0, 0}, {290, 0, 0}}));
        BvNetStopDownloadPicture(&h);
        EXPECT_FALSE(QFileInfo::exists(dir.path() + "/a.bf"));
    }
}
