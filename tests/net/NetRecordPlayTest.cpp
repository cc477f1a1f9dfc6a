// Remote playback end to end against the simulator's recordings: the frames of a recording in
// order with their statuses, flow control when the consumer is full, a reposition, a broken
// stream resumed without a frame handed over twice, backwards play opened at a command, and
// the ends without frames (no recording, a refusal).
#include "BvNet/BvNet.h"
#include "BvNet/BvNetRecordPlay.h"
#include "BvNet/DevRecordPlay.h"
#include "BvNet/DownloadRecord.h"
#include "ReleaseCheck.h"
#include "SimConnection.h"
#include "SimPorts.h"

#include "Common/BvFrame.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using bvtest::SimConnection;

namespace {

// 2024-05-01 10:00:00 on the device's clock: the one recording of channel 0 (4 s, 100 frames,
// a key frame every second).
constexpr int64_t kBase = 1714557600;
constexpr uint64_t kBaseUs = uint64_t(kBase) * 1000000;
constexpr uint64_t kStepUs = 40000;

struct Frame
{
    char type;
    uint32_t no;
    uint64_t time;
};

// What one playback hands over: frames, markers, end calls and statuses.
struct PlayRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<Frame> frames;
    std::vector<uint32_t> codes;
    std::vector<uint32_t> markers;  // frame numbers of the marker records
    std::vector<std::string> texts;
    int ends = 0;
    std::atomic<int> refuseAt{-1};  // the consumer is full at this frame (0-based)

    static int onData(void* frame, uint32_t length, void* user, uint32_t)
    {
        auto* self = static_cast<PlayRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (!frame) {
            ++self->ends;
        } else if (length == 0) {
            self->markers.push_back(static_cast<const __BV_FRAME_S__*>(frame)->frameNo);
        } else {
            const auto* f = static_cast<const __BV_FRAME_S__*>(frame);
            EXPECT_EQ(length, BV_FRAME_HEAD_SIZE + f->length);
            self->frames.push_back({f->type, f->frameNo, f->time});
        }
        self->cv.notify_all();
        return frame && int(self->frames.size()) - 1 == self->refuseAt ? 0 : 1;
    }
    static void onText(const char* json, void* user)
    {
        auto* self = static_cast<PlayRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.push_back(json);
        self->cv.notify_all();
    }
    static void onStatus(uint32_t code, void* user)
    {
        auto* self = static_cast<PlayRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->codes.push_back(code);
        self->cv.notify_all();
    }
    template <typename Pred>
    bool waitUntil(Pred pred, int ms = 20000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return pred(*this); });
    }
    bool waitStatus(uint32_t code, int ms = 20000)
    {
        return waitUntil([code](PlayRecorder& r) {
            return std::find(r.codes.begin(), r.codes.end(), code) != r.codes.end();
        }, ms);
    }
    size_t frameCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return frames.size();
    }
};

struct PlayGuard
{
    BvNetHandle h = nullptr;
    ~PlayGuard() { BvNetStopRecordPlay(&h); }
};

BvNetDateTime At(int64_t s) { return bvnet::DownloadRecord::DateOf(s); }

BvNetRecordPlayParam Request(PlayRecorder* rec, int64_t begin, int64_t end, uint32_t channel = 0)
{
    BvNetRecordPlayParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = channel;
    p.recordType = 0xFF;
    p.begin = At(begin);
    p.end = At(end);
    p.dataCallback = &PlayRecorder::onData;
    p.statusCallback = &PlayRecorder::onStatus;
    p.userData = rec;
    return p;
}

QStringList Recordings(QStringList more = {})
{
    return QStringList{"--record-dates", "2024-05-01", "--record-spans", "10:00:00+4"} + more;
}

// The number in "key=N" of the simulator's last `name` event.
long long EventValue(bvtest::DevSim& sim, const QString& name, const QString& key)
{
    const QRegularExpression re(QString("^EVENT %1 .*\\b%2=(-?\\d+)").arg(name, key));
    long long v = -1;
    for (const QString& l : sim.lines()) {
        const auto m = re.match(l);
        if (m.hasMatch())
            v = m.captured(1).toLongLong();
    }
    return v;
}

// Every frame from `first` on is the next of the recording: 40 ms apart, a key frame each second.
void ExpectConsecutive(const std::vector<Frame>& frames, uint64_t first)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const uint64_t t = first + i * kStepUs;
        ASSERT_EQ(frames[i].time, t) << "frame " << i;
        EXPECT_EQ(frames[i].type, (t - kBaseUs) % 1000000 == 0 ? 'I' : 'P') << "frame " << i;
    }
}

}  // namespace

TEST(RecordPlayRequest, BodyCarriesSpanStreamAndExtra)
{
    BvNetRecordPlayParam p;
    std::memset(&p, 0, sizeof p);
    p.channel = 3;
    p.recordType = 6;
    p.end = At(kBase + 60);
    p.streamType = 1;
    p.extra = 0xA1B2C3D4;
    auto body = bvnet::DevRecordPlay::RequestBody(77, p, At(kBase + 5));
    ASSERT_EQ(body.size(), 68u);
    const uint8_t head[] = {77, 0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 0xE8, 0x07, 5, 1, 10, 0, 5, 0,
                            0xE8, 0x07, 5, 1, 10, 1, 0, 0, 1};
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + sizeof head),
              std::vector<uint8_t>(head, head + sizeof head));
    EXPECT_TRUE(std::all_of(body.begin() + 29, body.begin() + 64, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(body[64], 0xD4);
    EXPECT_EQ(body[67], 0xA1);
    // Backwards play opens from the start of the begin day.
    p.control = 21;
    body = bvnet::DevRecordPlay::RequestBody(77, p, At(kBase + 5));
    EXPECT_EQ(body[16] | body[17] | body[18], 0);
    EXPECT_EQ(body[15], 1);
}

TEST(RecordPlayRequest, ControlTextsAndHttpSpeedValues)
{
    struct Case
    {
        int command;
        const char* text;
        int speed;
    };
    const Case cases[] = {{0, "normal", 0},       {1, "I continuous", 1},          {9, "I skip 8", 9},
                          {12, "empty", 0},       {20, "reverse I continuous", -1}, {26, "reverse I skip 6", -7},
                          {27, "err msg", 0},     {-1, "err msg", 0}};
    for (const Case& c : cases) {
        EXPECT_STREQ(BvNetPlaybackControlText(c.command), c.text) << c.command;
        EXPECT_EQ(BvNetPlaybackSpeedControl(c.command), c.speed) << c.command;
    }
}

class NetRecordPlay : public ::testing::TestWithParam<const char*>
{
};

// The whole recording in order, as the simulator sent it; then its end.
TEST_P(NetRecordPlay, PlaysTheRecordingToItsEnd)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam()})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase - 30, kBase + 30);
    p.firstFrameMarkerB = 1;
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    ASSERT_TRUE(dev.sim.waitFor("playback-end", 1, 5000));
    BvNetStopRecordPlay(&pg.h);
    EXPECT_EQ(pg.h, nullptr);
    EXPECT_EQ(rec.frames.size(), size_t(EventValue(dev.sim, "playback-end", "frames")));
    ASSERT_EQ(rec.frames.size(), 100u);
    ExpectConsecutive(rec.frames, kBaseUs);
    EXPECT_EQ(rec.ends, 1);
    EXPECT_EQ(rec.markers, std::vector<uint32_t>{1});
    const std::vector<uint32_t> opening{BvNetMsgRecordPlayOpenStream, BvNetMsgRecordPlayOpenStreamSuccess,
                                        BvNetMsgRecordPlayNetworkFrameArrive, BvNetMsgRecordPlayIFrameEnd};
    ASSERT_GE(rec.codes.size(), opening.size());
    EXPECT_EQ(std::vector<uint32_t>(rec.codes.begin(), rec.codes.begin() + 4), opening);
    EXPECT_EQ(dev.sim.count("playback-open"), 1);
}

// A full consumer holds the device back once; a request for more lets it go on, and nothing is lost.
TEST_P(NetRecordPlay, FullConsumerHoldsTheDeviceUntilAskedForMore)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam(), "--playback-speed", "2"})));
    PlayRecorder rec;
    rec.refuseAt = 10;
    auto p = Request(&rec, kBase, kBase + 4);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("playback-hold", 1, 10000));
    // What was on its way arrives; then nothing until asked.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const size_t held = rec.frameCount();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(rec.frameCount(), held);
    EXPECT_LT(held, 100u);
    const int more = dev.sim.count("playback-more");
    bool asked = false;
    for (int i = 0; i < 50 && !asked; ++i) {
        EXPECT_EQ(BvNetReqRecordData(pg.h), 0);
        asked = dev.sim.waitFor("playback-more", more + 1, 200);
    }
    ASSERT_TRUE(asked);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    EXPECT_EQ(dev.sim.count("playback-hold"), 1);
    ASSERT_EQ(rec.frames.size(), 100u);
    ExpectConsecutive(rec.frames, kBaseUs);
}

// A stream broken after 30 frames opens again at the last key frame handed over (second 1)
// and goes on with frame 31: every frame once, numbered on.
TEST_P(NetRecordPlay, BrokenStreamResumesWithoutRepeatingFrames)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam(), "--playback-drop-after", "30"})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 10);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    EXPECT_EQ(dev.sim.count("playback-dropped"), 1);
    EXPECT_EQ(dev.sim.count("playback-open", "attempt=2 "), 1);
    EXPECT_EQ(dev.sim.count("playback-open", "begin=2024-05-01_10:00:01"), 1);
    ASSERT_EQ(rec.frames.size(), 100u);
    ExpectConsecutive(rec.frames, kBaseUs);
    for (size_t i = 0; i < rec.frames.size(); ++i)
        EXPECT_EQ(rec.frames[i].no, i + 1) << "frame " << i;
    EXPECT_EQ(std::count(rec.codes.begin(), rec.codes.end(), uint32_t(BvNetMsgRecordPlayClosed)), 1);
}

// A device that breaks every playback stream after its first frames: the stream is opened
// again after pauses that grow (1 s, 2 s, 4 s ...), not as fast as the device breaks it.
TEST_P(NetRecordPlay, AStreamBrokenAtOnceIsOpenedAgainAfterGrowingPauses)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam(), "--playback-drop-after", "2",
                                             "--playback-drop-count", "100000"})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 10);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("playback-open", 2, 20000));
    // Over 6 s, after pauses of 2 s and 4 s at the least.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_LE(dev.sim.count("playback-open"), 2 + 3);
}

// A reposition is confirmed before the call returns; the frames of the new span follow the replay.
TEST_P(NetRecordPlay, RepositionPlaysTheNewSpanAfterReplay)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam(), "--playback-speed", "1"})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 4);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.frames.size() >= 5; }));
    const BvNetRecordPlayPos pos{At(kBase + 3), At(kBase + 4)};
    ASSERT_EQ(BvNetReposRecordData(pg.h, &pos), 0);
    EXPECT_EQ(dev.sim.count("playback-repos", "begin=2024-05-01_10:00:03"), 1);
    size_t before;
    {
        std::lock_guard<std::mutex> lk(rec.m);
        before = rec.frames.size();
    }
    ASSERT_EQ(BvNetReplayRecordData(pg.h), 0);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    std::lock_guard<std::mutex> lk(rec.m);
    const std::vector<Frame> after(rec.frames.begin() + before, rec.frames.end());
    ASSERT_EQ(after.size(), 25u);
    ExpectConsecutive(after, kBaseUs + 3000000);
}

// Key-frame capture is a session started by request: it plays, repositions, replays and stops
// through its own entries.
TEST_P(NetRecordPlay, KeyFrameCaptureRunsThroughItsOwnEntries)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam(), "--playback-speed", "1"})));
    PlayRecorder rec;
    const auto ex = Request(&rec, kBase, kBase + 4);
    BvNetRecordPlayLegacyParam p;
    std::memcpy(&p, &ex, sizeof p);
    EXPECT_EQ(BvNetStartCaptureIFrame(nullptr, &p), nullptr);
    EXPECT_EQ(BvNetStartCaptureIFrame(dev.conn.h, nullptr), nullptr);
    PlayGuard pg;
    pg.h = BvNetStartCaptureIFrame(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.frames.size() >= 5; }));
    EXPECT_EQ(BvNetReposIFrameData(pg.h, nullptr), 0);
    EXPECT_EQ(BvNetReposIFrameData(nullptr, nullptr), -1);
    EXPECT_EQ(BvNetReplayIFrameData(nullptr), -1);
    const BvNetRecordPlayPos pos{At(kBase + 3), At(kBase + 4)};
    ASSERT_EQ(BvNetReposIFrameData(pg.h, &pos), 0);
    EXPECT_EQ(dev.sim.count("playback-repos", "begin=2024-05-01_10:00:03"), 1);
    ASSERT_EQ(BvNetReplayIFrameData(pg.h), 0);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    BvNetStopCaptureIFrame(&pg.h);
    EXPECT_EQ(pg.h, nullptr);
    BvNetStopCaptureIFrame(&pg.h);
    BvNetStopCaptureIFrame(nullptr);
}

// A stream opened at "reverse I skip 1" asks for the whole begin day and gets every other key
// frame backwards.
TEST_P(NetRecordPlay, BackwardsCommandAtOpen)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--mode", GetParam()})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase + 2, kBase + 4);
    p.control = 21;
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayIFrameEnd));
    EXPECT_EQ(dev.sim.count("playback-open", "begin=2024-05-01_00:00:00"), 1);
    EXPECT_EQ(dev.sim.count("playback-control", "cmd=21 span=1"), 1);
    std::lock_guard<std::mutex> lk(rec.m);
    std::vector<uint64_t> times;
    for (const Frame& f : rec.frames)
        times.push_back(f.time);
    // The command carries the span asked for (2 s to 4 s): key frames at 3 s and 2 s, every other one.
    EXPECT_EQ(times, (std::vector<uint64_t>{kBaseUs + 3000000}));
    for (const Frame& f : rec.frames)
        EXPECT_EQ(f.type, 'I');
}

INSTANTIATE_TEST_SUITE_P(Carriers, NetRecordPlay, ::testing::Values("4", "1"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string(i.param[0] == '4' ? "V1Frames" : "Packs");
                         });

// A span without recordings: "no data" and one end call; the session keeps its stream.
TEST(NetRecordPlayEnds, SpanWithoutRecordingsReportsNoData)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings()));
    PlayRecorder rec;
    auto p = Request(&rec, kBase + 3600, kBase + 7200);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitStatus(BvNetMsgRecordPlayNoData));
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.ends == 1; }));
    EXPECT_TRUE(rec.frames.empty());
}

// A refusal that retrying cannot change ends the session after its status; the session
// answers no pause or resume.
TEST(NetRecordPlayEnds, RefusedOpenEndsTheSession)
{
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings({"--channels", "2"})));
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 4, 5);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitStatus(BvMetMsgPreviewActivateFaile));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(dev.sim.count("playback-refused"), 1);
    EXPECT_EQ(BvNetPauseRecordPlay(pg.h), -1);
    EXPECT_EQ(BvNetResumeRecordPlay(pg.h), -1);
    BvNetStopRecordPlay(&pg.h);
    // A stopped handle is refused.
    BvNetHandle gone = pg.h;
    EXPECT_EQ(BvNetReqRecordData(gone), -1);
}

// Without a data callback or a connection there is no session.
// A playback its page never stopped (the client logging out) ends with the library's release,
// in the middle of its stream (-1) and while the consumer holds it (3).
class NetRecordPlayRelease : public ::testing::TestWithParam<int>
{
};

TEST_P(NetRecordPlayRelease, ReleaseEndsAPlaybackLeftRunning)
{
    BvNetInit();
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, QStringList{"--record-dates", "2024-05-01", "--record-spans", "10:00:00+600",
                                             "--playback-speed", "1"}));
    PlayRecorder rec;
    rec.refuseAt = GetParam();
    auto p = Request(&rec, kBase, kBase + 600);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(dev.conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.frames.size() >= 4; }));
    bvtest::expectReleaseEndsEverySession();
    // The release took the handle: the page's late stop finds nothing to stop.
    BvNetStopRecordPlay(&pg.h);
}

INSTANTIATE_TEST_SUITE_P(Consumer, NetRecordPlayRelease, ::testing::Values(-1, 3));

TEST(NetRecordPlayEnds, StartRefusesMissingCallbackAndConnection)
{
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 4);
    EXPECT_EQ(BvNetStartRecordPlayEx(nullptr, &p), nullptr);
    SimConnection dev;
    ASSERT_TRUE(StartDevice(dev, Recordings()));
    p.dataCallback = nullptr;
    EXPECT_EQ(BvNetStartRecordPlayEx(dev.conn.h, &p), nullptr);
    EXPECT_EQ(BvNetStartRecordPlayEx(dev.conn.h, nullptr), nullptr);
}

// An HTTP-API device: the stream layer carries the playback asked for with the request's span
// and speed; its status texts reach the caller as they are.
TEST(NetRecordPlayHttp, StreamLayerCarriesTheSpan)
{
    bvtest::HttpSimConnection dev;
    ASSERT_TRUE(dev.start({"--channels", "2"}));
    bvtest::DevSim& sim = dev.sim;
    bvtest::ConnectionGuard& conn = dev.conn;
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 4, 1);
    p.control = 2;
    p.httpStatusCallback = &PlayRecorder::onText;
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.frames.size() >= 100; }));
    EXPECT_TRUE(sim.waitFor("mptg-request", 1, 5000, "type=2 ch=1"));
    EXPECT_EQ(sim.count("mptg-request", "start=05/01/2024_10:00:00 end=05/01/2024_10:00:04"), 1)
        << sim.lines().join("\n").toStdString();
    EXPECT_EQ(sim.count("mptg-request", "speed=2"), 1);
    // A repositioning is for private-protocol devices only.
    const BvNetRecordPlayPos pos{At(kBase + 1), At(kBase + 2)};
    EXPECT_EQ(BvNetReposRecordData(pg.h, &pos), 0);
    BvNetStopRecordPlay(&pg.h);
    std::lock_guard<std::mutex> lk(rec.m);
    ExpectConsecutive(std::vector<Frame>(rec.frames.begin(), rec.frames.begin() + 100), kBaseUs);
    EXPECT_NE(std::find_if(rec.texts.begin(), rec.texts.end(),
                           [](const std::string& t) { return t.find("network frame arrieved") != std::string::npos; }),
              rec.texts.end());
}

// An HTTP-API device whose playback connection breaks: the session opens the stream again at
// the last key frame handed over and the stream layer withholds what was handed over already,
// also when a connection breaks again before it sent anything new. Every connection sends 5
// frames here: the first hands over 10:00:00.00 to .16, the next two break with frames already
// handed over, and the fourth goes on at the first key frame after them (10:00:01).
TEST(NetRecordPlayHttp, ABrokenStreamGoesOnWithoutAFrameTwice)
{
    bvtest::HttpSimConnection dev;
    ASSERT_TRUE(dev.start({"--channels", "1", "--span-drop-after", "5", "--stream-drop-count", "3"}));
    bvtest::DevSim& sim = dev.sim;
    bvtest::ConnectionGuard& conn = dev.conn;
    PlayRecorder rec;
    auto p = Request(&rec, kBase, kBase + 4);
    PlayGuard pg;
    pg.h = BvNetStartRecordPlayEx(conn.h, &p);
    ASSERT_NE(pg.h, nullptr);
    ASSERT_TRUE(rec.waitUntil([](PlayRecorder& r) { return r.ends > 0; }));
    BvNetStopRecordPlay(&pg.h);
    EXPECT_EQ(sim.count("mptg-drop"), 3);
    // Every restart asks from the last key frame handed over, the span's first.
    EXPECT_EQ(sim.count("mptg-request", "type=2 ch=0"), 4);
    EXPECT_EQ(sim.count("mptg-request", "start=05/01/2024_10:00:00 end=05/01/2024_10:00:04"), 4);
    std::lock_guard<std::mutex> lk(rec.m);
    ASSERT_EQ(rec.frames.size(), 5u + 75u);
    ExpectConsecutive(std::vector<Frame>(rec.frames.begin(), rec.frames.begin() + 5), kBaseUs);
    ExpectConsecutive(std::vector<Frame>(rec.frames.begin() + 5, rec.frames.end()), kBaseUs + 1000000);
}
