// Live streams of camera-sized frames end to end: every subscriber of every channel gets
// every frame whole and in order, whatever carries it (V1 frames in mode 4, packs
// otherwise), while the library's one receive loop reads all the channels; and the
// pictures decode. The clip (1080p at 4 Mbit/s, key frames 2 s apart, key frames larger
// than a 64 KiB read) is made once by the simulator into the build tree. The UDP variant
// also gets lost packs, another sender, a silent device and refusals.
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "NetDecodeCheck.h"
#include "NetRecorder.h"
#include "SimConnection.h"
#include "common/TestSupport.h"

#include "Common/BvFrame.h"
#include "Common/Decoder/FFmpegDecoder.h"

#include <gtest/gtest.h>

#include <QFile>

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <thread>

using bvtest::FrameRecorder;
using bvtest::SimConnection;

namespace {

const QStringList kClipArgs{"--clip", "", "--clip-dir", BV_NET_MEDIA_DIR, "--clip-size", "1920x1080",
                            "--bitrate", "4096", "--gop", "50"};
const char* const kClipFile = BV_NET_MEDIA_DIR "/clip-1920x1080-25-4096k-g50-8s.h264";

// The clip's access units, cut as a device cuts them: NAL units up to each picture's.
std::vector<std::string> AccessUnits(const QByteArray& data)
{
    std::vector<std::pair<int, int>> starts;  // start code, NAL type byte
    for (int i = 0;;) {
        const int j = data.indexOf(QByteArray("\0\0\1", 3), i);
        if (j < 0)
            break;
        starts.emplace_back(j > 0 && data[j - 1] == 0 ? j - 1 : j, j + 3);
        i = j + 3;
    }
    std::vector<std::string> units;
    std::string cur;
    for (size_t k = 0; k < starts.size(); ++k) {
        const int end = k + 1 < starts.size() ? starts[k + 1].first : data.size();
        cur.append(data.constData() + starts[k].first, size_t(end - starts[k].first));
        const int type = starts[k].second < data.size() ? data[starts[k].second] & 0x1F : 0;
        if (type == 1 || type == 5) {
            units.push_back(cur);
            cur.clear();
        }
    }
    return units;
}

}  // namespace

struct LiveCase
{
    const char* mode;
    const char* carriedAs;
    uint32_t protocol = 0;  // 1: the stream in datagrams
};

class NetLiveStream : public ::testing::TestWithParam<LiveCase>
{
};

TEST_P(NetLiveStream, EverySubscriberGetsEveryFrameWholeAndInOrder)
{
    SimConnection dev;
    QStringList args{"--mode", GetParam().mode, "--channels", "3"};
    args << kClipArgs;
    ASSERT_TRUE(dev.start(args));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    QFile f(kClipFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::vector<std::string> units = AccessUnits(f.readAll());
    ASSERT_GT(units.size(), 100u);
    std::map<std::string, size_t> indexOf;
    for (size_t i = 0; i < units.size(); ++i)
        indexOf.emplace(units[i], i);

    // Channels 0 and 1 get a second subscriber a second later (it joins at a key frame
    // the device is asked for); channel 2 has one.
    FrameRecorder rec[5];
    const uint32_t channelOf[5] = {0, 1, 2, 0, 1};
    BvNetHandle hs[5] = {};
    const auto start = [&](int i) {
        auto pp = bvtest::previewParam(channelOf[i], &rec[i]);
        pp.protocol = GetParam().protocol;
        return BvNetStartPreviewV1(dev.conn.h, &pp);
    };
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(hs[i] = start(i), nullptr);
    ASSERT_TRUE(rec[0].waitFrames(25));
    for (int i = 3; i < 5; ++i)
        ASSERT_NE(hs[i] = start(i), nullptr);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(rec[i].waitFrames(75, 30000)) << "subscriber " << i;
    for (auto& h : hs)
        BvNetStopPreview(dev.conn.h, &h);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(testing::Message() << GetParam().carriedAs << ", subscriber " << i);
        const auto frames = rec[i].framesCopy();
        ASSERT_GE(frames.size(), 75u);
        uint32_t lastNo = 0;
        size_t lastUnit = 0;
        for (size_t k = 0; k < frames.size(); ++k) {
            const auto& fr = frames[k];
            ASSERT_GE(fr.size(), size_t(BV_FRAME_HEAD_SIZE));
            const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(fr.data());
            EXPECT_EQ(head->channel, uint8_t(channelOf[i]));
            // Whole: the record is its head and exactly the payload it announces, and that
            // payload is one of the clip's pictures byte for byte.
            ASSERT_EQ(fr.size(), size_t(BV_FRAME_HEAD_SIZE) + head->length) << "frame " << k;
            auto it = indexOf.find(std::string(reinterpret_cast<const char*>(fr.data()) + BV_FRAME_HEAD_SIZE,
                                               head->length));
            ASSERT_NE(it, indexOf.end()) << "frame " << k << " is not a picture of the clip";
            if (k == 0) {
                EXPECT_EQ(head->type, 'I');
            } else {
                // In order: the device's numbers follow one another, and so do the pictures,
                // except where a key-frame request restarts the clip.
                EXPECT_EQ(head->frameNo, lastNo + 1) << "frame " << k;
                EXPECT_TRUE(it->second == (lastUnit + 1) % units.size() || it->second == 0) << "frame " << k;
            }
            lastNo = head->frameNo;
            lastUnit = it->second;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Carriers, NetLiveStream,
                         ::testing::Values(LiveCase{"4", "V1 frames, encrypted"}, LiveCase{"1", "packs, scrambled"},
                                           LiveCase{"0", "packs, plain"}, LiveCase{"0", "packs in datagrams", 1}),
                         [](const auto& info) {
                             return std::string("mode") + info.param.mode + (info.param.protocol ? "_udp" : "");
                         });

TEST(NetLiveStreamDecode, CameraSizedPicturesDecode)
{
    SimConnection dev;
    QStringList args{"--mode", "4", "--channels", "2"};
    args << kClipArgs;
    ASSERT_TRUE(dev.start(args));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    CFFmpegDecoderBase::LoadDll(nullptr);
    FrameRecorder rec;
    BvNetHandle h = dev.startPreview(1, &rec);
    ASSERT_NE(h, nullptr);
    // Past the second key frame, so that both key frames and the frames between decode.
    EXPECT_TRUE(rec.waitFrames(60, 30000));
    BvNetStopPreview(dev.conn.h, &h);
    auto frames = rec.framesCopy();
    ASSERT_GE(frames.size(), 60u);
    ASSERT_NO_FATAL_FAILURE(bvtest::ExpectFramesDecode(frames, 1920, 1080));
}

// The stream's UDP variant against the simulator's small clip: packs lost on the way never
// give a broken frame, another sender's datagrams are not read, the registration follows every
// opening and ends with every stream, and refusals end the opening.
namespace {

const QStringList kSmallClipArgs{"--clip", "", "--clip-dir", BV_NET_MEDIA_DIR, "--clip-size", "320x240"};
const char* const kSmallClipFile = BV_NET_MEDIA_DIR "/clip-320x240-25-g25.h264";

BvNetHandle startUdp(SimConnection& dev, uint32_t channel, FrameRecorder* rec)
{
    auto pp = bvtest::previewParam(channel, rec);
    pp.protocol = 1;
    return BvNetStartPreviewV1(dev.conn.h, &pp);
}

}  // namespace

TEST(NetUdpLive, LostPacksNeverGiveABrokenFrameAndOtherSendersAreNotRead)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start(QStringList{"--mode", "0", "--channels", "1", "--control", "--udp-drop", "20"}
                          << kSmallClipArgs));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    FrameRecorder rec;
    BvNetHandle h = startUdp(dev, 0, &rec);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("udp-register", 1, 15000, "result=0"));
    ASSERT_TRUE(rec.waitFrames(30, 30000));
    ASSERT_TRUE(dev.sim.control("udp-foreign"));
    ASSERT_TRUE(dev.sim.lines().filter("cmd=udp-foreign").last().contains("streams=1"));
    const uint64_t before = rec.received;
    ASSERT_TRUE(rec.waitFrames(before + 10, 30000));
    BvNetStopPreview(dev.conn.h, &h);
    ASSERT_TRUE(dev.sim.waitFor("udp-unregister", 1, 10000, "known=1")) << "the stop unregisters";
    ASSERT_TRUE(dev.sim.waitFor("udp-stream-closed", 1, 10000));
    EXPECT_EQ(dev.sim.count("udp-stream-closed", "dropped=0 "), 0) << "packs were lost on the way";

    QFile f(kSmallClipFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::set<std::string> units;
    for (const std::string& u : AccessUnits(f.readAll()))
        units.insert(u);
    const auto frames = rec.framesCopy();
    ASSERT_FALSE(frames.empty());
    uint32_t lastNo = 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        const auto& fr = frames[k];
        ASSERT_GE(fr.size(), size_t(BV_FRAME_HEAD_SIZE));
        const auto* head = reinterpret_cast<const __BV_FRAME_S__*>(fr.data());
        ASSERT_EQ(fr.size(), size_t(BV_FRAME_HEAD_SIZE) + head->length) << "frame " << k;
        EXPECT_TRUE(units.count(std::string(reinterpret_cast<const char*>(fr.data()) + BV_FRAME_HEAD_SIZE,
                                            head->length)))
            << "frame " << k << " is not a picture of the clip";
        EXPECT_NE(head->frameNo, 0x7FFFFFF0u) << "the other sender's frame";
        if (k == 0) {
            EXPECT_EQ(head->type, 'I');
        } else if (head->type == 'P') {
            EXPECT_EQ(head->frameNo, lastNo + 1) << "a 'P' frame goes on only after its predecessor";
        }
        lastNo = head->frameNo;
    }
}

// In mode 2, so the token request runs the SRP-6a handshake in datagrams first.
TEST(NetUdpLive, ASilentStreamIsUnregisteredAndRegisteredAgain)
{
    bvnet::testing::SetLiveIdleMs(600);
    SimConnection dev;
    ASSERT_TRUE(dev.start(QStringList{"--mode", "2", "--channels", "1", "--control"} << kSmallClipArgs));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    FrameRecorder rec;
    BvNetHandle h = startUdp(dev, 0, &rec);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(rec.waitFrames(10, 30000));
    ASSERT_TRUE(dev.sim.control("udp-stop"));
    ASSERT_TRUE(dev.sim.waitFor("udp-register", 2, 15000, "result=0"));
    EXPECT_EQ(dev.sim.count("udp-unregister"), 1) << "the silent stream was unregistered before the new one";
    EXPECT_EQ(dev.sim.count("udp-token"), 2);
    EXPECT_EQ(dev.sim.count("srp", "step=2 result=0"), 3) << "the login and each token request";
    const uint64_t before = rec.received;
    ASSERT_TRUE(rec.waitFrames(before + 10, 30000));
    BvNetStopPreview(dev.conn.h, &h);
    ASSERT_TRUE(dev.sim.waitFor("udp-unregister", 2, 10000));
    EXPECT_GE(rec.count(BvNetMsgPreviewStreamClosed), 1);
    bvnet::testing::SetLiveIdleMs(0);
}

// The device reads the registration and never answers it: stopping the connection (a logout,
// a device deleted) ends the stream's wait for that answer instead of waiting it out.
TEST(NetUdpLive, AConnectionStopDoesNotWaitForAnUnansweredRegistration)
{
    bvnet::testing::SetUdpRegisterWaitMs(300000);
    SimConnection dev;
    ASSERT_TRUE(dev.start(QStringList{"--mode", "0", "--channels", "1", "--control"} << kSmallClipArgs));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    ASSERT_TRUE(dev.sim.control("udp-register-silent"));
    FrameRecorder rec;
    BvNetHandle h = startUdp(dev, 0, &rec);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("udp-register", 1, 15000, "result=none"));
    BvNetHandle connection = dev.conn.h;
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        BvNetConnectionStop(&dev.conn.h);
        stopped = true;
    });
    EXPECT_TRUE(bvtest::waitUntil([&] { return stopped.load(); }, 30000))
        << "the stop waited for the registration's answer";
    stopper.join();
    EXPECT_EQ(rec.received, 0u);
    BvNetStopPreview(connection, &h);  // forgets the handle; its stream went with the connection
    bvnet::testing::SetUdpRegisterWaitMs(0);
}

TEST(NetUdpLive, RefusalsEndTheOpening)
{
    const struct
    {
        const char* mode;
        const char* control;
        int status;
        const char* why;
    } cases[] = {
        {"0", "reply 65 main=82", BvNetMsgPreviewMaxPrevNumErr, "a refused register"},
        {"4", nullptr, BvNetMsgPreviewOpenStreamFail, "V1 frames have no datagram form"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        SimConnection dev;
        ASSERT_TRUE(dev.start(QStringList{"--mode", c.mode, "--channels", "1", "--control"} << kSmallClipArgs));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        if (c.control) {
            ASSERT_TRUE(dev.sim.control(c.control));
        }
        FrameRecorder rec;
        BvNetHandle h = startUdp(dev, 0, &rec);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(rec.waitFor(c.status));
        BvNetStopPreview(dev.conn.h, &h);
        if (std::string(c.mode) == "4") {
            EXPECT_EQ(dev.sim.count("udp-token"), 0) << "nothing was asked of the device";
        }
    }
}
