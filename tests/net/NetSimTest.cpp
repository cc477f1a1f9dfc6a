// The network SDK end to end against the device simulator over loopback: login
// in every protection mode with and without SRP, refused logins, heartbeat loss
// and reconnect, live streams with several subscribers, malformed media, and
// decodable video.
#include "BvNet/BvNet.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "BvNet/NetLog.h"
#include "BvNet/NetTesting.h"
#include "SimConnection.h"
#include "NetLogFile.h"

#include "Common/BvFrame.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <thread>

using bvtest::ConnectionGuard;
using bvtest::DevSim;
using bvtest::FrameRecorder;
using bvtest::SimConnection;
using bvtest::StatusRecorder;

namespace {

QByteArray Clip()
{
    QFile f(bvtest::clipFixture());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The payloads of consecutive frames, joined, must be a run of the clip's bytes
// (wrapping at its end): the device streams the clip as it is.
void ExpectPayloadsAreClip(const std::vector<std::vector<uint8_t>>& frames)
{
    ASSERT_FALSE(frames.empty());
    const QByteArray clip = Clip();
    const QByteArray twice = clip + clip;
    QByteArray joined;
    for (const auto& f : frames) {
        ASSERT_GE(f.size(), 40u);
        uint32_t len = 0;
        std::memcpy(&len, f.data() + 12, 4);
        ASSERT_EQ(f.size(), 40u + len);
        ASSERT_EQ(0, std::memcmp(f.data(), "BvFm", 4));
        joined.append(reinterpret_cast<const char*>(f.data() + 40), int(len));
        if (joined.size() > clip.size() / 2)
            break;
    }
    EXPECT_EQ(frames.front()[4], 'I');
    EXPECT_GE(twice.indexOf(joined), 0) << "received payloads are not the clip's bytes";
}

}  // namespace

class NetSim : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvnet::testing::SetKeepAliveIntervalMs(5000);
        bvnet::testing::SetRetryPauseMs(300);
        bvnet::testing::ForgetSrpDevicesInMemory();
        BvNetSetEncription(1);
    }
    void TearDown() override { bvnet::testing::SetRetryPauseMs(5000); }
};

// A port a test holds for its device stays the device's while the device is down: no other
// program can listen on it (so none is given it), and the device comes back on it.
TEST(ReservedPort, StaysTheDevicesWhileTheDeviceIsDown)
{
    const quint16 port = bvtest::reservedLoopbackPort();
    ASSERT_NE(port, 0);
    for (int start = 0; start < 2; ++start) {
        {
            bvtest::DevSim sim;
            ASSERT_TRUE(sim.start({"--port", QString::number(port)})) << "start " << start;
            EXPECT_EQ(sim.port(), port);
        }
        QTcpServer other;
        EXPECT_FALSE(other.listen(QHostAddress::LocalHost, port)) << "after start " << start;
    }
}

TEST_F(NetSim, LogsInInEveryProtectionModeAndStreamsTheClip)
{
    struct Case { QStringList args; bool scramble; };
    const Case cases[] = {
        {{"--mode", "4"}, true},  {{"--mode", "4", "--clear-frames"}, false}, {{"--mode", "2"}, true},
        {{"--mode", "1"}, true},  {{"--mode", "0"}, false},  {{"--no-srp"}, true}, {{"--no-srp"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString() + (c.scramble ? " scramble" : " plain"));
        BvNetSetEncription(c.scramble ? 1 : 0);
        // Every case is another device: the system may give this simulator the port of an earlier
        // case's, which the client would then know as an SRP device and refuse without SRP.
        bvnet::testing::ForgetSrpDevicesInMemory();
        SimConnection dev;
        ASSERT_TRUE(dev.start(c.args));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess)) << "statuses seen: " << dev.st.snapshot().size();

        BvNetLoginReplyInfo info;
        ASSERT_EQ(1, BvNetGetDevInfo(dev.conn.h, &info, sizeof info));
        EXPECT_EQ(info.makerTag, 0x4276);
        EXPECT_EQ(info.channelCount, 4);

        FrameRecorder fr;
        BvNetHandle pv = dev.startPreview(1, &fr);
        ASSERT_NE(pv, nullptr);
        ASSERT_TRUE(fr.waitFrames(30));
        EXPECT_GE(fr.count(BvNetMsgPreviewOpenStreamSuccess), 1);
        EXPECT_GE(fr.count(BvNetMsgPreviewNetworkFrameArrive), 1);
        ExpectPayloadsAreClip(fr.framesCopy());
        EXPECT_GT(BvNetGetPreviewBitRate(dev.conn.h, pv), 0u);
        // The open request carried the login's user identifier.
        EXPECT_EQ(dev.sim.count("open-stream", QString("client=%1 ").arg(info.userId)), 1)
            << dev.sim.lines().join("\n").toStdString();
        BvNetStopPreview(dev.conn.h, &pv);
        EXPECT_EQ(pv, nullptr);
        // After the stop no frame arrives any more.
        const auto before = fr.received;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_EQ(fr.received, before);
    }
    BvNetSetEncription(1);
}

TEST_F(NetSim, RefusedLoginsGiveTheirStatus)
{
    struct Case { QStringList args; const char* user; const char* password; int status; };
    const Case cases[] = {
        {{"--mode", "4"}, "admin", "wrong", BvNetMsgLoginPasswordError},
        {{"--mode", "4"}, "nobody", "123456", BvNetMsgLoginNoUserName},
        {{"--no-srp"}, "admin", "wrong", BvNetMsgLoginPasswordError},
        {{"--no-srp", "--refuse-login", "66"}, "admin", "123456", BvNetMsgOverMaxUser},
        {{"--mode", "2", "--refuse-login", "14"}, "admin", "123456", BvNetMsgLoginUserDisable},
        {{"--mode", "4", "--malformed", "bad-m2"}, "admin", "123456", BvNetMsgLoginFail},
        {{"--mode", "2", "--malformed", "mode2-tamper"}, "admin", "123456", BvNetMsgLoginFail},
        // The right proof, under the message code of another step.
        {{"--mode", "4", "--malformed", "proof-code"}, "admin", "123456", BvNetMsgLoginFail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        SimConnection dev;
        ASSERT_TRUE(dev.start(c.args, c.user, c.password, false));
        EXPECT_TRUE(dev.st.waitFor(c.status));
        EXPECT_EQ(dev.st.count(BvNetMsgLoginSuccess), 0);
        uint8_t buf[16];
        EXPECT_EQ(0, BvNetGetDevInfo(dev.conn.h, buf, sizeof buf));
    }
}

TEST_F(NetSim, HeartbeatLossEndsTheSessionAndReconnects)
{
    bvnet::testing::SetKeepAliveIntervalMs(150);
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4", "--stall-heartbeat"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    // Four heartbeats go unanswered; the fifth is not sent and the session ends.
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgConnectClosed, 1, 10000));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 2, 10000));
    EXPECT_GE(dev.sim.count("heartbeat"), 4);
    bvnet::testing::SetKeepAliveIntervalMs(5000);
}

TEST_F(NetSim, DroppedConnectionReconnectsAndTheStreamResumes)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "2", "--drop-after", "1.0"}));
    FrameRecorder fr;
    BvNetHandle pv = dev.startPreview(0, &fr);
    ASSERT_NE(pv, nullptr);
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgConnectClosed, 1, 10000));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 2, 10000));
    EXPECT_TRUE(fr.waitFor(BvNetMsgPreviewStreamClosed, 1, 10000));
    EXPECT_TRUE(fr.waitFor(BvNetMsgPreviewOpenStreamSuccess, 2, 10000));
    const auto before = fr.received;
    EXPECT_TRUE(fr.waitFrames(before + 10, 10000));
    BvNetStopPreview(dev.conn.h, &pv);
}

TEST_F(NetSim, SecondSubscriberSharesTheStreamAndStartsAtAKeyFrame)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    FrameRecorder a, b, other;
    BvNetHandle ha = dev.startPreview(3, &a, 1);
    ASSERT_TRUE(a.waitFrames(8));  // mid-GOP now
    BvNetHandle hb = dev.startPreview(3, &b, 1);
    ASSERT_NE(hb, nullptr);
    EXPECT_NE(ha, hb);
    ASSERT_TRUE(dev.sim.waitFor("keyframe-request", 1, 5000, "ch=3 type=1"));
    ASSERT_TRUE(b.waitFrames(5));
    EXPECT_EQ(b.framesCopy().front()[4], 'I');
    EXPECT_TRUE(b.waitFor(BvNetMsgPreviewOpenStreamSuccess));
    EXPECT_TRUE(b.waitFor(BvNetMsgPreviewNetworkFrameArrive));
    EXPECT_EQ(dev.sim.count("open-stream", "ch=3 type=1"), 1);
    // Another stream type of the same channel is a stream of its own.
    BvNetHandle ho = dev.startPreview(3, &other, 0);
    ASSERT_TRUE(other.waitFrames(3));
    EXPECT_EQ(dev.sim.count("open-stream", "ch=3 type=0"), 1);
    EXPECT_EQ(dev.sim.count("keyframe-request"), 1);
    // Stopping the first subscriber keeps the shared stream running for the second.
    BvNetStopPreview(dev.conn.h, &ha);
    const auto seen = b.received;
    EXPECT_TRUE(b.waitFrames(seen + 10));
    EXPECT_EQ(dev.sim.count("stream-closed", "type=1"), 0);
    BvNetStopPreview(dev.conn.h, &hb);
    BvNetStopPreview(dev.conn.h, &ho);
    EXPECT_TRUE(dev.sim.waitFor("stream-closed", 2, 5000));
    BvNetStopPreview(dev.conn.h, &hb);  // already null: nothing happens
}

TEST_F(NetSim, MalformedMediaClosesTheStreamWithAStatus)
{
    const QStringList faults[] = {
        {"--mode", "0", "--malformed", "pack-index"}, {"--mode", "1", "--malformed", "pack-size"},
        {"--mode", "4", "--malformed", "v1-short"},   {"--mode", "4", "--malformed", "mode4-tamper"},
    };
    for (const QStringList& args : faults) {
        SCOPED_TRACE(args.join(' ').toStdString());
        SimConnection dev;
        ASSERT_TRUE(dev.start(args));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        FrameRecorder fr;
        BvNetHandle pv = dev.startPreview(0, &fr);
        EXPECT_TRUE(fr.waitFor(BvNetMsgPreviewStreamClosed, 1, 10000));
        BvNetStopPreview(dev.conn.h, &pv);
        // The connection itself stays logged in.
        EXPECT_EQ(dev.st.count(BvNetMsgConnectClosed), 0);
    }
}

namespace {
long ResidentKiB()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}
}  // namespace

TEST_F(NetSim, HostilePackCountCostsNoMemory)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "0", "--malformed", "pack-count"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    const long before = ResidentKiB();
    FrameRecorder fr;
    BvNetHandle pv = dev.startPreview(0, &fr);
    ASSERT_TRUE(fr.waitFrames(4));
    // The device goes on sending packs under the hostile head; none becomes a frame.
    ASSERT_TRUE(dev.sim.waitFor("open-stream", 1, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_EQ(fr.received, 4u);
    EXPECT_LT(ResidentKiB() - before, 64 * 1024) << "KiB grown";
    BvNetStopPreview(dev.conn.h, &pv);
    EXPECT_EQ(dev.st.count(BvNetMsgConnectClosed), 0);
}

TEST_F(NetSim, OversizedMessageEndsTheSessionAndReconnects)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "0", "--malformed", "huge-body"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    EXPECT_TRUE(dev.st.waitFor(BvNetMsgConnectClosed));
    EXPECT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess, 2));
}

// A device that answers at once, but with what cannot be read, is asked again only after a
// pause that grows: a session or stream that opens and breaks at once made thousands of
// attempts in this window before; the pauses allow a handful.
TEST_F(NetSim, ADeviceThatAnswersBadlyIsAskedAgainAfterGrowingPauses)
{
    bvnet::testing::SetRetryPauseMs(5000);  // the client's own pacing
    struct Case { QStringList args; const char* attempt; bool stream; };
    const Case cases[] = {
        {{"--mode", "0", "--malformed", "huge-body"}, "login", false},
        {{"--mode", "4", "--malformed", "v1-short"}, "open-stream", true},
        {{"--mode", "4", "--malformed", "mode4-tamper"}, "open-stream", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        SimConnection dev;
        ASSERT_TRUE(dev.start(c.args));
        ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
        FrameRecorder fr;
        BvNetHandle pv = c.stream ? dev.startPreview(0, &fr) : nullptr;
        // It is asked again (the fault is met every time) ...
        ASSERT_TRUE(dev.sim.waitFor(c.attempt, 2, 20000));
        // ... and then, over 6 s, after pauses of 2 s and 4 s at the least.
        std::this_thread::sleep_for(std::chrono::seconds(6));
        EXPECT_LE(dev.sim.count(c.attempt), 2 + 3) << dev.sim.count(c.attempt) << " attempts";
        if (pv)
            BvNetStopPreview(dev.conn.h, &pv);
    }
}

TEST_F(NetSim, RefusedStreamOpenGivesItsStatus)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4", "--refuse-stream", "50"}));
    FrameRecorder fr;
    BvNetHandle pv = dev.startPreview(0, &fr);
    EXPECT_TRUE(fr.waitFor(BvNetMsgNoPreviewAuth));
    EXPECT_TRUE(fr.waitFor(BvNetMsgPreviewOpenStreamFail));
    EXPECT_EQ(fr.count(BvNetMsgPreviewOpenStreamSuccess), 0);
    BvNetStopPreview(dev.conn.h, &pv);
}


TEST_F(NetSim, ConnectionHandleRules)
{
    StatusRecorder st;
    auto bad = bvtest::connectionParam(65535, "admin", "123456", &st);
    bad.port = 65536;
    EXPECT_EQ(BvNetConnectionStartV1(&bad), nullptr);
    EXPECT_EQ(BvNetConnectionStartV1(nullptr), nullptr);
    BvNetHandle none = nullptr;
    BvNetConnectionStop(&none);
    BvNetConnectionStop(nullptr);
    int notAHandle = 0;
    EXPECT_EQ(BvNetStartPreviewV1(&notAHandle, nullptr), nullptr);
    EXPECT_EQ(0, BvNetSetAutoReconect(&notAHandle, 1));

    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "4"}));
    auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
    BvNetHandle h = BvNetConnectionStartV1(&p);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(st.waitFor(BvNetMsgLoginSuccess));
    // A short buffer gets the start of the block.
    uint8_t buf[10];
    ASSERT_EQ(1, BvNetGetDevInfo(h, buf, sizeof buf));
    EXPECT_EQ(buf[6], 0x76);
    EXPECT_EQ(buf[7], 0x42);

    // Reset reports 4 before it starts over, then logs in again.
    BvNetResetConnection(h);
    EXPECT_EQ(st.count(BvNetMsgConnectionReset), 1);
    EXPECT_TRUE(st.waitFor(BvNetMsgLoginSuccess, 2));

    // Once the stop has returned, no callback of the connection runs any more.
    BvNetConnectionStop(&h);
    EXPECT_EQ(h, nullptr);
    const size_t seen = st.snapshot().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(st.snapshot().size(), seen);
    BvNetConnectionStop(&h);
}

TEST_F(NetSim, UnreachableDeviceWithoutReconnectMakesTwoAttempts)
{
    StatusRecorder st;
    const bvtest::ClosedLoopbackPort closed;
    const uint16_t port = closed.port();
    auto p = bvtest::connectionParam(port, "admin", "123456", &st, false);
    ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    ASSERT_TRUE(st.waitFor(BvNetMsgConnectFail, 2, 15000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(st.count(BvNetMsgConnectStart), 2);
    EXPECT_EQ(st.count(BvNetMsgConnectFail), 2);
}

// With the preview-status switch on, every status a live stream reports writes its line with the
// stream's request and the status name; with a refused opening as well.
TEST_F(NetSim, LiveStatusesWriteTheirLogLines)
{
    bvtest::NetLogFile netLog(QStringLiteral("gEnablePreviewStatus=true"), QStringLiteral("live.log"));
    ASSERT_TRUE(netLog.ok());
    {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--mode", "0"}));
        FrameRecorder fr;
        BvNetHandle pv = dev.startPreview(2, &fr, 1);
        ASSERT_TRUE(fr.waitFor(BvNetMsgPreviewNetworkFrameArrive));
        BvNetStopPreview(dev.conn.h, &pv);
    }
    {
        SimConnection dev;
        ASSERT_TRUE(StartDevice(dev, {"--mode", "0", "--refuse-stream", "408"}));
        FrameRecorder fr;
        BvNetHandle pv = dev.startPreview(1, &fr);
        ASSERT_TRUE(fr.waitFor(BvNetMsgPreviewOpenStreamFail));
        BvNetStopPreview(dev.conn.h, &pv);
    }
    const QString text = netLog.text();
    for (const char* tail : {"protocol=0, channel=2, type=1, content=0, timepos:0, autoreconnect=1 BvNetMsgPreviewOpenStream\n",
                             "channel=2, type=1, content=0, timepos:0, autoreconnect=1 BvNetMsgPreviewOpenStreamSuccess\n",
                             "channel=2, type=1, content=0, timepos:0, autoreconnect=1 BvNetMsgPreviewNetworkFrameArrive\n",
                             "channel=1, type=0, content=0, timepos:0, autoreconnect=1 BvNetMsgNoPreviewAuth\n",
                             "channel=1, type=0, content=0, timepos:0, autoreconnect=1 BvNetMsgPreviewOpenStreamFail\n"})
        EXPECT_TRUE(text.contains(tail)) << tail << text.toStdString();
    EXPECT_TRUE(text.contains("[live    ] [127.0.0.1:")) << text.toStdString();
}
