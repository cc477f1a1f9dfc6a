// HTTP-API media streams end to end against the simulator over loopback: the stream key
// from "/API/Web/Get_Private_Key", "MPTg" live view plain ("v1") and sealed ("v0"),
// refusals, drops and reconnects, heartbeats, playback flow control and talk.
#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/HttpApiSession.h"
#include "BvNet/HttpAPI/bv_http_client.h"
#include "BvNet/HttpAPI/bv_net_stream.h"
#include "BvNet/HttpAPI/Net/src/tcp_client.h"
#include "BvNet/NetLog.h"
#include "Common/DebugLog.h"

#include "DevSim.h"
#include "HttpApiStreams.h"
#include "NetLogFile.h"
#include "SimPorts.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <json/json.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace httpapitest;

namespace {

QByteArray Clip()
{
    QFile f(bvtest::clipFixture());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Consecutive frames of one stream carry consecutive access units of the clip.
void ExpectClipFrames(const std::vector<std::vector<uint8_t>>& frames, int channel)
{
    const QByteArray clip = Clip();
    const QByteArray twice = clip + clip;
    QByteArray joined;
    for (const auto& f : frames) {
        ASSERT_GE(f.size(), 41u);
        ASSERT_EQ(0, std::memcmp(f.data(), "BvFm", 4));
        EXPECT_EQ(channel, f[6] & 0x7F);
        uint32_t len;
        std::memcpy(&len, f.data() + 12, 4);
        ASSERT_EQ(f.size(), 40u + len);
        joined.append(reinterpret_cast<const char*>(f.data() + 40), int(len));
        if (joined.size() > clip.size() / 2)
            break;
    }
    EXPECT_GE(twice.indexOf(joined), 0) << "received payloads are not the clip's bytes";
}

}  // namespace

class HttpApiStreamTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
    void TearDown() override
    {
        bv::testing::set_stream_tick_ms(0);
        bv::testing::set_stream_reconnect_ms(0);
    }
};

TEST_F(HttpApiStreamTest, LiveTwoChannelsPlainAndSealedCarryTheClip)
{
    for (const char* version : {"v1", "v0"}) {
        SCOPED_TRACE(version);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--channels", "2", "--stream-version", version}));
        const int port = bvtest::simSidePort(sim, "http");
        ASSERT_GT(port, 0);
        StreamRecorder rec[2];
        bv_net_stream_handle h[2] = {};
        StopAtEnd guard0{h[0], bv_net_stop_preview}, guard1{h[1], bv_net_stop_preview};
        for (int ch = 0; ch < 2; ++ch) {
            const StreamKey k = KeyFor(port);
            ASSERT_FALSE(k.key.empty());
            const std::string text = StartText(port, k, version, ch);
            bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec[ch]};
            h[ch] = bv_net_start_preview(&p);
            ASSERT_NE(nullptr, h[ch]);
        }
        for (int ch = 0; ch < 2; ++ch) {
            ASSERT_TRUE(rec[ch].waitFrames(30));
            EXPECT_EQ(1, rec[ch].count("open stream success"));
            EXPECT_EQ(1, rec[ch].count("network frame arrieved"));
            ExpectClipFrames(rec[ch].framesCopy(), ch);
            const auto st = rec[ch].statusCopy();
            ASSERT_FALSE(st.empty());
            EXPECT_EQ("{\"status\":\"start open stream\",\"session_index\":1}", st.front());
        }
        EXPECT_EQ(2, sim.count("mptg-first", "by=key known=1"));
        const auto stopping = h[0];
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(0, bv_net_stop_preview(std::exchange(h[ch], nullptr)));
            // Reported once, before the stop returned.
            EXPECT_EQ(1, rec[ch].count("network closed"));
        }
        const size_t after = rec[0].framesCopy().size();
        EXPECT_EQ(after, rec[0].framesCopy().size());
        EXPECT_EQ(-5, bv_net_stop_preview(stopping));  // the handle is gone
    }
}

// A fish-eye channel's live frames carry the fish-eye mark (bit 13 of the head's last field).
TEST_F(HttpApiStreamTest, FisheyeChannelMarksItsLiveFrames)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--channels", "2", "--fisheye", "1"}));
    const int port = bvtest::simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    StreamRecorder rec[2];
    bv_net_stream_handle h[2] = {};
    StopAtEnd guard0{h[0], bv_net_stop_preview}, guard1{h[1], bv_net_stop_preview};
    for (int ch = 0; ch < 2; ++ch) {
        const StreamKey k = KeyFor(port);
        ASSERT_FALSE(k.key.empty());
        const std::string text = StartText(port, k, "v1", ch);
        bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec[ch]};
        h[ch] = bv_net_start_preview(&p);
        ASSERT_NE(nullptr, h[ch]);
    }
    for (int ch = 0; ch < 2; ++ch) {
        ASSERT_TRUE(rec[ch].waitFrames(10));
        for (const auto& f : rec[ch].framesCopy()) {
            ASSERT_GE(f.size(), 40u);
            uint16_t extra;
            std::memcpy(&extra, f.data() + 38, 2);
            EXPECT_EQ(ch == 0, (extra & (1u << 13)) != 0) << "channel " << ch;
        }
    }
}

TEST_F(HttpApiStreamTest, RefusalsReportTheirTextsAndEndTheConnection)
{
    const struct
    {
        int result;
        const char* text;
    } cases[] = {{400, "id not found"}, {403, "json format invalid"}, {404, "get frame error"},
                 {407, nullptr},        {411, "talk busy"},           {414, "device playback"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--stream-refuse", QString::number(c.result)}));
        const int port = bvtest::simSidePort(sim, "http");
        StreamRecorder rec;
        const std::string text = StartText(port, KeyFor(port), "v1", 0, "\"auto connect\":false");
        bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
        auto h = bv_net_start_preview(&p);
        StopAtEnd guard{h, bv_net_stop_preview};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(rec.waitStatus("network closed"));
        EXPECT_EQ(1, rec.count("open stream failed"));
        if (c.text) {
            EXPECT_EQ(1, rec.count(c.text));
        }
        EXPECT_EQ(0u, rec.framesCopy().size());
    }
}

// A device answer that names no message type, result or check id ends the connection and says
// so in the SDK log.
TEST_F(HttpApiStreamTest, AnAnswerWithoutKnownMembersIsLoggedAndEndsTheConnection)
{
    bvtest::NetLogFile netLog(QStringLiteral("gEnablePreviewStatus=true"), QStringLiteral("live.log"));
    ASSERT_TRUE(netLog.ok());
    {
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--stream-bare-reply"}));
        const int port = bvtest::simSidePort(sim, "http");
        StreamRecorder rec;
        const std::string text = StartText(port, KeyFor(port), "v1", 0, "\"auto connect\":false");
        bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
        auto h = bv_net_start_preview(&p);
        StopAtEnd guard{h, bv_net_stop_preview};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(rec.waitStatus("network closed"));
        EXPECT_EQ(0, rec.count("open stream success"));
        EXPECT_EQ(0u, rec.framesCopy().size());
    }
    const QString log = netLog.text();
    EXPECT_TRUE(log.contains(QRegularExpression(
        "\\[live    \\] \\[127\\.0\\.0\\.1 ch:0 this:0x[0-9a-f]+\\] <parse_json> err, not found \"msg_type\" or "
        "\"check_id\" or \"result\"\n")))
        << log.toStdString();
}

// A port where nobody listens: the stream says it starts opening, then that the network closed,
// once each, and without auto connect tries no more.
TEST_F(HttpApiStreamTest, ARefusedConnectionReportsStartThenNetworkClosed)
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t alen = sizeof a;
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&a), &alen), 0);
    ::close(probe);
    const int port = ntohs(a.sin_port);
    bv::testing::set_stream_reconnect_ms(200);
    StreamRecorder rec;
    const std::string text = StartText(port, StreamKey{"id", std::string(64, 'a')}, "v1", 0, "\"auto connect\":false");
    bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
    auto h = bv_net_start_preview(&p);
    StopAtEnd guard{h, bv_net_stop_preview};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitStatus("network closed"));
    // Long enough for a reconnect at the shortened delay, were one made.
    std::this_thread::sleep_for(std::chrono::milliseconds(bvtest::scaledMs(600)));
    std::lock_guard<std::mutex> lk(rec.m);
    ASSERT_EQ(rec.statuses.size(), 2u);
    EXPECT_NE(rec.statuses[0].find("\"start open stream\""), std::string::npos) << rec.statuses[0];
    EXPECT_NE(rec.statuses[1].find("\"network closed\""), std::string::npos) << rec.statuses[1];
}

// With the live switch off, the first frame's line is a trace: on standard output only while
// the libraries' traces are on (the client turns them on with "bv.sdk.debug=true").
TEST_F(HttpApiStreamTest, TheFirstFrameLineIsATraceWithTheLogOff)
{
    struct Case
    {
        const char* name;
        bool traces;
    } cases[] = {{"traces on", true}, {"traces off", false}};
    const QRegularExpression line(
        "\\[127\\.0\\.0\\.1 ch:0 this:0x[0-9a-f]+\\] <dispatch_msg>, receive first cur_type:I, cur_time:\\d{4}-\\d\\d-\\d\\d "
        "\\d\\d:\\d\\d:\\d\\d, cur_no:\\d+, recv R01 encrypt_frame:0\n");
    const bool before = bvcommon::debugLogOn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on"}));
        const int port = bvtest::simSidePort(sim, "http");
        StreamRecorder rec;
        const std::string text = StartText(port, KeyFor(port), "v1", 0);
        bvcommon::setDebugLog(c.traces);
        ::testing::internal::CaptureStdout();
        {
            bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
            auto h = bv_net_start_preview(&p);
            StopAtEnd guard{h, bv_net_stop_preview};
            EXPECT_NE(nullptr, h);
            EXPECT_TRUE(rec.waitFrames(2));
        }
        std::fflush(stdout);
        const std::string out = ::testing::internal::GetCapturedStdout();
        bvcommon::setDebugLog(before);
        EXPECT_EQ(QString::fromStdString(out).contains(line), c.traces) << out;
        EXPECT_EQ(out.find("<dispatch_msg>") != std::string::npos, c.traces) << out;
    }
}

TEST_F(HttpApiStreamTest, DroppedLiveStreamReconnectsWithItsSessionIndex)
{
    bv::testing::set_stream_reconnect_ms(200);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--stream-drop-after", "0.5", "--stream-version", "v0"}));
    const int port = bvtest::simSidePort(sim, "http");
    StreamRecorder rec;
    const std::string text = StartText(port, KeyFor(port), "v0", 0);
    bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
    auto h = bv_net_start_preview(&p);
    StopAtEnd guard{h, bv_net_stop_preview};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitStatus("network closed"));
    const size_t before = rec.framesCopy().size();
    ASSERT_TRUE(rec.waitStatus("open stream success", 2));
    ASSERT_TRUE(rec.waitFrames(before + 10));
    EXPECT_EQ(1, rec.count("network closed"));
    for (const auto& s : rec.statusCopy())
        EXPECT_NE(std::string::npos, s.find("\"session_index\":1")) << s;
    EXPECT_EQ(0, bv_net_stop_preview(std::exchange(h, nullptr)));
}

TEST_F(HttpApiStreamTest, HeartbeatsEverySixSecondsAndSilenceDropsTheConnection)
{
    // A tick of 100 ms stands for 2 s: heartbeats every 300 ms, the drop at the 16-s mark
    // that finds three unanswered.
    bv::testing::set_stream_tick_ms(100);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--stream-silent"}));
    const int port = bvtest::simSidePort(sim, "http");
    StreamRecorder rec;
    const std::string text = StartText(port, KeyFor(port), "v1", 0, "\"auto connect\":false");
    bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
    auto h = bv_net_start_preview(&p);
    StopAtEnd guard{h, bv_net_stop_preview};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitStatus("open stream success"));
    ASSERT_TRUE(rec.waitStatus("network closed", 1, 10000));
    EXPECT_GE(sim.count("mptg-heartbeat"), 3);
    EXPECT_EQ(0, bv_net_stop_preview(std::exchange(h, nullptr)));
}

TEST_F(HttpApiStreamTest, PlaybackWaitsForTheConsumerAndEndsWithTheSpan)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on"}));
    const int port = bvtest::simSidePort(sim, "http");
    StreamRecorder rec;
    rec.full = true;
    // 4 s at 25 frames per second in batches of 40.
    const std::string text = StartText(port, KeyFor(port), "v1", 0,
                                       "\"begin time\":\"2024-03-05 07:08:09\",\"end time\":\"2024-03-05 07:08:13\","
                                       "\"request frame count\":40,\"speed control\":0");
    bv_net_playback_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec, 0, 1};
    auto h = bv_net_start_remote_playback(&p);
    StopAtEnd guard{h, bv_net_stop_playback};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitFrames(40));
    EXPECT_TRUE(sim.waitFor("mptg-request", 1, 5000, "start=03/05/2024_07:08:09 end=03/05/2024_07:08:13 need=40"));
    // The consumer is full: the device's call for more gets no answer.
    std::this_thread::sleep_for(std::chrono::milliseconds(bvtest::scaledMs(500)));
    EXPECT_EQ(0, sim.count("mptg-more"));
    EXPECT_EQ(40u, rec.framesCopy().size());
    // Each forced request brings one batch: 40, then the last 20 and the end of the span.
    for (size_t batch = 1; batch <= 2; ++batch) {
        ASSERT_EQ(0, bv_net_remote_playback_request_more(h));
        ASSERT_TRUE(sim.waitFor("mptg-more", int(batch), 5000));
        ASSERT_TRUE(rec.waitFrames(std::min<size_t>(40 * (batch + 1), 100)));
        std::this_thread::sleep_for(std::chrono::milliseconds(bvtest::scaledMs(300)));
        EXPECT_EQ(int(batch), sim.count("mptg-more"));  // one request per forced request
    }
    ASSERT_TRUE(rec.waitStatus("file net end"));
    const auto frames = rec.framesCopy();
    EXPECT_EQ(100u, frames.size());
    // The first frame stamped at the span's start, one frame every 40 ms.
    uint64_t t0, t1;
    std::memcpy(&t0, frames[0].data() + 16, 8);
    std::memcpy(&t1, frames[1].data() + 16, 8);
    EXPECT_EQ(1709622489000000ull, t0);
    EXPECT_EQ(40000ull, t1 - t0);
    {
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(2, rec.endMarkers);  // the marker record, then the end of data
    }
    EXPECT_EQ(0, bv_net_stop_playback(std::exchange(h, nullptr)));
}

TEST_F(HttpApiStreamTest, TalkFramesGoSealedOnlyInASealedSession)
{
    for (const char* version : {"v0", "v1"}) {
        SCOPED_TRACE(version);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--stream-version", version, "--talk-seal"}));
        const int port = bvtest::simSidePort(sim, "http");
        StreamRecorder rec;
        const std::string text = StartText(port, KeyFor(port), version, 0);
        bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
        auto h = bv_net_start_talk_to_device(&p);
        StopAtEnd guard{h, bv_net_stop_talk};
        ASSERT_NE(nullptr, h);
        ASSERT_TRUE(rec.waitStatus("open stream success"));
        EXPECT_TRUE(sim.waitFor("mptg-request", 1, 5000, "type=11 ch=-1"));  // no "channel" for the device
        std::vector<uint8_t> frame(40 + 320, 0x11);
        std::memcpy(frame.data(), "BvFm", 4);
        frame[4] = 'A';
        const uint32_t n = 320;
        std::memcpy(frame.data() + 12, &n, 4);
        ASSERT_EQ(0, bv_net_send_talk_data(h, frame.data(), int(frame.size())));
        ASSERT_TRUE(rec.waitFrames(1));
        EXPECT_EQ(frame, rec.framesCopy()[0]);  // echoed
        EXPECT_EQ(1, sim.count("mptg-talk", std::strcmp(version, "v0") == 0 ? "sealed=1" : "sealed=0"));
        EXPECT_EQ(0, bv_net_stop_talk(std::exchange(h, nullptr)));
    }
}

TEST_F(HttpApiStreamTest, EntryPointsRefuseNullStaleAndBadInput)
{
    EXPECT_EQ(-5, bv_net_stop_preview(nullptr));
    EXPECT_EQ(-5, bv_net_pause_preview(nullptr));
    EXPECT_EQ(-5, bv_net_remote_playback_request_more(nullptr));
    EXPECT_EQ(-5, bv_net_send_talk_data(nullptr, "x", 1));
    EXPECT_EQ(-5, bv_net_update_session_info(nullptr, "{}"));
    StreamRecorder rec;
    bv_net_stream_param bad{"not json", &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
    EXPECT_EQ(nullptr, bv_net_start_preview(&bad));
    bv_net_playback_param badTime{"{\"begin time\":\"2024-03-05\",\"end time\":\"2024-03-05 07:00:00\"}",
                                  &StreamRecorder::onStatus, &StreamRecorder::onData, &rec, 0, 0};
    EXPECT_EQ(nullptr, bv_net_start_remote_playback(&badTime));

    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on"}));
    const int port = bvtest::simSidePort(sim, "http");
    const std::string text = StartText(port, KeyFor(port), "v1", 0);
    bv_net_stream_param p{text.c_str(), &StreamRecorder::onStatus, &StreamRecorder::onData, &rec};
    auto h = bv_net_start_preview(&p);
    StopAtEnd guard{h, bv_net_stop_preview};
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitFrames(5));
    EXPECT_EQ(-3, bv_net_update_session_info(h, "{broken"));
    EXPECT_EQ(-5, bv_net_stop_playback(h));  // a live handle is not a playback handle
    EXPECT_EQ(0, bv_net_pause_preview(h));
    EXPECT_EQ(-1, bv_net_pause_preview(h));
    EXPECT_EQ(0, bv_net_resume_preview(h, &p));
    EXPECT_EQ(-1, bv_net_resume_preview(h, &p));  // already running
    ASSERT_TRUE(rec.waitStatus("open stream success", 2));
    // A new key by update: the stream starts over and opens with "key_id".
    const StreamKey k2 = KeyFor(port);
    const std::string upd = "{\"id\":\"" + k2.id + "\",\"key\":\"" + k2.key + "\"}";
    EXPECT_EQ(0, bv_net_update_session_info(h, upd.c_str()));
    ASSERT_TRUE(rec.waitStatus("open stream success", 3));
    EXPECT_EQ(1, sim.count("mptg-first", "by=session"));  // the resume's
    EXPECT_EQ(2, sim.count("mptg-first", "by=key"));
    EXPECT_EQ(0, bv_net_stop_preview(std::exchange(h, nullptr)));
}
