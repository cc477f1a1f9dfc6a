// Two-way talk end to end against the simulator: the request each mode sends, the frames
// going both ways (whole records, packs or V1 frames), half duplex's keep-alives, a busy
// device, and the end of every talk with 350.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetDualtalk.h"
#include "NetRecorder.h"
#include "ReleaseCheck.h"
#include "SimConnection.h"

#include "Common/BvFrame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using bvtest::SimConnection;
using bvtest::StatusRecorder;

namespace {

// Statuses and the device's audio of one talk.
struct TalkRecorder : StatusRecorder
{
    std::vector<std::vector<uint8_t>> frames;

    static void onData(void* data, uint32_t len, void* user)
    {
        auto* self = static_cast<TalkRecorder*>(user);
        auto* p = static_cast<uint8_t*>(data);
        std::lock_guard<std::mutex> lk(self->m);
        self->frames.emplace_back(p, p + len);
        self->cv.notify_all();
    }
    bool waitFrames(size_t n, int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(timeoutMs)),
                           [&] { return frames.size() >= n; });
    }
    size_t frameCount()
    {
        std::lock_guard<std::mutex> lk(m);
        return frames.size();
    }
};

struct TalkGuard
{
    BvNetHandle h = nullptr;
    ~TalkGuard() { BvNetStopDualtalk(&h); }
};

BvNetDualtalkParam TalkParam(TalkRecorder* rec, bool channelTalk, bool fullDuplex, bool analog, uint32_t channel = 1)
{
    BvNetDualtalkParam p;
    std::memset(&p, 0, sizeof p);
    p.dataCallback = &TalkRecorder::onData;
    p.userData = rec;
    p.channelTalk = channelTalk;
    p.fullDuplex = fullDuplex;
    p.analogAudio = analog;
    p.channel = channel;
    p.statusCallback = &TalkRecorder::callback;
    return p;
}

// One G.711 A-law frame record of 120 ms, as the play library's talk instance makes them.
std::vector<uint8_t> AudioRecord(uint32_t number)
{
    std::vector<uint8_t> rec(BV_FRAME_HEAD_SIZE + 960, 0x55);
    __BV_FRAME_S__ f;
    std::memset(&f, 0, sizeof f);
    f.magic = BV_FRAME_MAGIC;
    f.type = BV_FRAME_TYPE_A;
    f.codec = BV_ACODEC_G711A;
    f.frameNo = number;
    f.length = 960;
    f.sampleRate = 8000;
    f.frameRate = 1;
    f.reserved = 16;
    std::memcpy(rec.data(), &f, sizeof f);
    return rec;
}

// Sends until the talk takes frames (it drops them before the device accepted); false when
// it never did.
bool SendOnceOpen(BvNetHandle talk, int timeoutMs = 15000)
{
    const auto rec = AudioRecord(1);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bvtest::scaledMs(timeoutMs));
    while (std::chrono::steady_clock::now() < end) {
        if (BvNetSendDualtalkData(talk, rec.data(), uint32_t(rec.size())) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// A simulator, a connection to it and one talk whose channel the device has accepted.
// Members go in reverse order: the talk stops before the connection and the simulator.
struct OpenTalk
{
    SimConnection dev;
    TalkRecorder rec;
    TalkGuard talk;

    bool open(const QStringList& args, bool channelTalk, bool fullDuplex, bool analog)
    {
        if (!dev.start(args) || !dev.st.waitFor(BvNetMsgLoginSuccess))
            return false;
        auto p = TalkParam(&rec, channelTalk, fullDuplex, analog, 1);
        talk.h = BvNetStartDualtalk(dev.conn.h, &p);
        return talk.h && SendOnceOpen(talk.h);
    }
};

}  // namespace

struct ModeCase
{
    const char* name;
    bool channelTalk, fullDuplex, analog;
    int mainType;
    int bodyLength;
};

class NetTalkModes : public ::testing::TestWithParam<ModeCase>
{
};

// Each mode sends its own request; every mode but half duplex hears the device.
TEST_P(NetTalkModes, RequestAndAudioBothWays)
{
    const ModeCase& m = GetParam();
    OpenTalk t;
    ASSERT_TRUE(t.open({"--mode", "4"}, m.channelTalk, m.fullDuplex, m.analog));
    auto& dev = t.dev;
    auto& rec = t.rec;
    auto& talk = t.talk;
    EXPECT_TRUE(dev.sim.waitFor("talk-open", 1, 5000,
                                QString("main=%1 ch=%2 mode=4 body=%3")
                                    .arg(m.mainType)
                                    .arg(m.mainType == 141 ? 0 : 1)
                                    .arg(m.bodyLength)));
    for (uint32_t i = 2; i <= 5; ++i) {
        const auto frame = AudioRecord(i);
        EXPECT_EQ(BvNetSendDualtalkData(talk.h, frame.data(), uint32_t(frame.size())), 0);
    }
    EXPECT_TRUE(dev.sim.waitFor("talk-frame", 5, 5000, "type=A codec=1 len=960 whole=1"));
    ASSERT_TRUE(rec.waitFrames(3));
    for (const auto& f : std::vector<std::vector<uint8_t>>(rec.frames.begin(), rec.frames.begin() + 3)) {
        ASSERT_GE(f.size(), BV_FRAME_HEAD_SIZE);
        const auto* h = reinterpret_cast<const __BV_FRAME_S__*>(f.data());
        EXPECT_EQ(h->magic, BV_FRAME_MAGIC);
        EXPECT_EQ(h->type, BV_FRAME_TYPE_A);
        EXPECT_EQ(h->length + BV_FRAME_HEAD_SIZE, f.size());
    }
    BvNetStopDualtalk(&talk.h);
    EXPECT_EQ(talk.h, nullptr);
    EXPECT_TRUE(dev.sim.waitFor("talk-closed", 1, 5000, "frames=5"));
    EXPECT_EQ(rec.count(BvNetMsgDualtalkClosed), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, NetTalkModes,
                         ::testing::Values(ModeCase{"FullDuplex", true, true, false, 143, 16},
                                           ModeCase{"OldMode", false, false, false, 141, 4},
                                           ModeCase{"AnalogueAudio", false, false, true, 145, 16}),
                         [](const ::testing::TestParamInfo<ModeCase>& i) { return std::string(i.param.name); });

// Packs instead of V1 frames (an older device): the frames arrive whole both ways.
TEST(NetTalk, FullDuplexOverPacks)
{
    OpenTalk t;
    ASSERT_TRUE(t.open({"--mode", "1", "--no-srp"}, true, true, false));
    auto& dev = t.dev;
    auto& rec = t.rec;
    EXPECT_TRUE(dev.sim.waitFor("talk-frame", 1, 5000, "type=A codec=1 len=960 whole=1"));
    ASSERT_TRUE(rec.waitFrames(2));
    std::lock_guard<std::mutex> lk(rec.m);
    EXPECT_EQ(rec.frames[0][4], 'A');
    EXPECT_EQ(reinterpret_cast<const __BV_FRAME_S__*>(rec.frames[0].data())->length + 40, rec.frames[0].size());
}

// Half duplex: the device only listens; both sides keep the channel alive, the client every 5 s.
TEST(NetTalk, HalfDuplexKeepAliveEveryFiveSeconds)
{
    for (const char* mode : {"4", "1"}) {
        SCOPED_TRACE(mode);
        OpenTalk t;
        ASSERT_TRUE(t.open({"--mode", mode, "--no-srp", "--talk-keepalive", "1"}, true, false, false));
        auto& dev = t.dev;
        auto& rec = t.rec;
        ASSERT_TRUE(dev.sim.waitFor("talk-open", 1, 5000, "main=142"));
        const auto opened = std::chrono::steady_clock::now();
        EXPECT_TRUE(dev.sim.waitFor("talk-device-keepalive", 2, 5000));
        EXPECT_EQ(dev.sim.count("talk-keepalive"), 0);
        ASSERT_TRUE(dev.sim.waitFor("talk-keepalive", 2, 13000));
        EXPECT_GE(std::chrono::steady_clock::now() - opened, std::chrono::milliseconds(9000));
        EXPECT_EQ(rec.frameCount(), 0u);
        EXPECT_TRUE(dev.sim.waitFor("talk-frame", 1, 2000));
    }
}

// A device that already talks refuses with result 20: busy, then closed, and nothing else.
TEST(NetTalk, BusyDeviceGivesBusyThenClosed)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    TalkRecorder first, second;
    auto p1 = TalkParam(&first, true, true, false);
    TalkGuard t1;
    t1.h = BvNetStartDualtalk(dev.conn.h, &p1);
    ASSERT_TRUE(SendOnceOpen(t1.h));
    auto p2 = TalkParam(&second, true, true, false);
    TalkGuard t2;
    t2.h = BvNetStartDualtalk(dev.conn.h, &p2);
    ASSERT_TRUE(second.waitFor(BvNetMsgDualtalkClosed));
    EXPECT_EQ(second.snapshot(), (std::vector<int>{BvNetEDualtalkBusy, BvNetMsgDualtalkClosed}));
    EXPECT_TRUE(dev.sim.waitFor("talk-refused", 1, 2000, "result=20"));
    // The ended talk takes no frames; the first one still does.
    const auto frame = AudioRecord(9);
    EXPECT_EQ(BvNetSendDualtalkData(t2.h, frame.data(), uint32_t(frame.size())), -1);
    EXPECT_EQ(BvNetSendDualtalkData(t1.h, frame.data(), uint32_t(frame.size())), 0);
    EXPECT_TRUE(first.snapshot().empty());
}

// The device closing the talk ends it with 350; a malformed record is refused at the door.
TEST(NetTalk, DeviceDropEndsTalkAndBadRecordsAreRefused)
{
    OpenTalk t;
    ASSERT_TRUE(t.open({"--mode", "4", "--control"}, true, true, false));
    auto& dev = t.dev;
    auto& rec = t.rec;
    auto& talk = t.talk;
    auto bad = AudioRecord(2);
    bad[12] = 0xFF;  // payload length beyond the record
    EXPECT_EQ(BvNetSendDualtalkData(talk.h, bad.data(), uint32_t(bad.size())), -1);
    EXPECT_EQ(BvNetSendDualtalkData(talk.h, bad.data(), 10), -1);
    EXPECT_EQ(BvNetSendDualtalkData(nullptr, bad.data(), uint32_t(bad.size())), -1);
    ASSERT_TRUE(dev.sim.control("drop")) << dev.sim.lines().join("\n").toStdString();
    EXPECT_TRUE(rec.waitFor(BvNetMsgDualtalkClosed));
    EXPECT_EQ(rec.count(BvNetEDualtalkBusy), 0);
}

// A talk its window never stopped (the client logging out) ends with the library's release.
TEST(NetTalk, ReleaseEndsATalkLeftRunning)
{
    BvNetInit();
    OpenTalk t;
    ASSERT_TRUE(t.open({}, true, true, false));
    bvtest::expectReleaseEndsEverySession();
    BvNetStopDualtalk(&t.talk.h);
}
