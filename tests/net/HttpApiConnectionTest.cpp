// A connection to an HTTP-API device end to end against the simulator: the login round of
// the loop (login callback with the device's texts, the range report, the session read back,
// event reports), its refusals as status codes, and live streams of two channels carried as
// "MPTg" streams through the connection's subscribers, plain and sealed, with a dropped
// stream opened again under a new session index.
#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/bv_cert_store.h"
#include "BvNet/NetTesting.h"

#include "DevSim.h"
#include "SimConnection.h"
#include "SimPorts.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace bvtest;

namespace {

// The connection's statuses, its HTTP login callback and its device messages.
struct HttpConnRecorder : StatusRecorder
{
    std::vector<std::string> deviceInfo, channelInfo;
    std::vector<std::pair<int, std::string>> messages;

    static void onHttpLogin(int status, const char* dev, const char* chn, void* user)
    {
        auto* self = static_cast<HttpConnRecorder*>(user);
        {
            std::lock_guard<std::mutex> lk(self->m);
            self->deviceInfo.emplace_back(dev ? dev : "");
            self->channelInfo.emplace_back(chn ? chn : "");
        }
        callback(status, user);
    }
    static void onMessage(uint16_t type, void* data, uint32_t len, void* user)
    {
        auto* self = static_cast<HttpConnRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->messages.emplace_back(type, std::string(static_cast<const char*>(data), len));
        self->cv.notify_all();
    }
    // A message of that type (whose text holds `part`).
    bool waitMessage(int type, int ms = 15000, const std::string& part = {})
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(ms)),
                           [&] { return findLocked(type, part) != nullptr; });
    }
    std::string message(int type, const std::string& part = {})
    {
        std::lock_guard<std::mutex> lk(m);
        const std::string* text = findLocked(type, part);
        return text ? *text : std::string();
    }

private:
    const std::string* findLocked(int type, const std::string& part) const
    {
        for (const auto& msg : messages)
            if (msg.first == type && msg.second.find(part) != std::string::npos)
                return &msg.second;
        return nullptr;
    }
};

// Live-stream subscriber that also keeps the HTTP-API stream's texts.
struct HttpFrameRecorder : FrameRecorder
{
    std::vector<std::string> texts;

    static void onText(const char* text, void* user)
    {
        auto* self = static_cast<HttpFrameRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.emplace_back(text);
        self->cv.notify_all();
    }
    int countText(const std::string& status)
    {
        std::lock_guard<std::mutex> lk(m);
        return countLocked(status);
    }
    bool waitText(const std::string& status, int times, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(ms)), [&] { return countLocked(status) >= times; });
    }

private:
    int countLocked(const std::string& status) const
    {
        int n = 0;
        for (const auto& t : texts)
            n += t.find("\"" + status + "\"") != std::string::npos;
        return n;
    }
};

struct HttpDevice
{
    DevSim sim;
    HttpConnRecorder rec;
    ConnectionGuard conn;
    int port = 0;

    bool start(const QStringList& simArgs, int protocolBits = 2, bool autoReconnect = true)
    {
        QStringList args{"--http-port", "0", "--channels", "2"};
        args << simArgs;
        if (!sim.start(args))
            return false;
        port = simSidePort(sim, "http");
        if (port <= 0)
            return false;
        auto p = connectionParam(uint16_t(port), "admin", "123456", &rec, autoReconnect);
        p.protocolBits = uint8_t(protocolBits);
        p.statusCallback = nullptr;
        p.statusCallbackEx = &StatusRecorder::callbackEx;
        p.httpLoginCallback = &HttpConnRecorder::onHttpLogin;
        p.messageCallback = &HttpConnRecorder::onMessage;
        conn.h = BvNetConnectionStartV1(&p);
        return conn.h != nullptr;
    }
};

BvNetPreviewParam HttpPreviewParam(uint32_t channel, HttpFrameRecorder* rec)
{
    BvNetPreviewParam p = previewParam(channel, rec);
    p.httpStatusCallback = &HttpFrameRecorder::onText;
    return p;
}

Json::Value Parse(const std::string& text)
{
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

}  // namespace

class HttpApiConnectionTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
    // The simulators take port 0: one on a port an earlier case's had is a new device.
    void SetUp() override { bvnet::testing::ForgetCertPinsInMemory(); }
    void TearDown() override
    {
        bvnet::testing::SetRetryPauseMs(5000);
        bvnet::testing::SetHttpKeepAliveIntervalMs(0);
    }
};

TEST_F(HttpApiConnectionTest, LoginHandsOutTheDeviceTextsTheRangeAndTheSession)
{
    HttpDevice d;
    // Event checks hold 12 s unless an event raised from standard input answers them at once.
    ASSERT_TRUE(d.start({"--http-api", "on", "--http-event-hold", "12", "--control"}));
    ASSERT_TRUE(d.rec.waitFor(BvNetMsgHttpLoginSuccess));
    EXPECT_EQ(0, d.rec.count(BvNetMsgHttpsLoginSuccess));  // mask 2: HTTP only
    {
        std::lock_guard<std::mutex> lk(d.rec.m);
        ASSERT_EQ(1u, d.rec.deviceInfo.size());
        EXPECT_EQ(2, Parse(d.rec.deviceInfo[0])["data"]["channel_num"].asInt());
        EXPECT_EQ("Front door camera 1",
                  Parse(d.rec.channelInfo[0])["data"]["channel_param"]["items"][0]["channel"].asString());
    }
    ASSERT_TRUE(d.rec.waitMessage(0xFFE0));
    const Json::Value range = Parse(d.rec.message(0xFFE0))["info"];
    EXPECT_EQ("http", range["protocol"].asString());
    EXPECT_EQ(d.port, range["port"].asInt());
    EXPECT_FALSE(range["is_https"].asBool());
    EXPECT_EQ(1, Parse(range["login_range_info"].asString())["data"]["password_enc"].asInt());

    BvNetHttpDevInfo info;
    ASSERT_EQ(1, BvNetGetHttpDevInfo(d.conn.h, &info, sizeof info));
    EXPECT_STREQ("127.0.0.1", info.ip);
    EXPECT_STREQ("127.0.0.1", info.realIpOrId);
    EXPECT_EQ(d.port, info.port);
    EXPECT_EQ(0, info.isHttps);
    EXPECT_EQ(1, info.passwordEnc);
    EXPECT_EQ(1, info.supportRecoverPassword);
    EXPECT_EQ(32u, std::strlen(info.token));
    EXPECT_EQ(0, std::strncmp(info.cookie, "session=", 8));
    EXPECT_STREQ("admin", info.userName);
    EXPECT_STREQ("http", info.protocol);
    uint8_t block[1232];
    ASSERT_EQ(1, BvNetGetDevInfo(d.conn.h, block, sizeof block));
    EXPECT_EQ(2, block[166]);  // channel count at the private login's offset
    EXPECT_EQ(3, block[5] & 0x0F);

    // An event poll with an alarm reaches the message callback as 0xFFDE.
    ASSERT_TRUE(d.sim.control("http-event ch=1 flags=- videoloss=1"));
    ASSERT_TRUE(d.rec.waitMessage(0xFFDE, 9000, "videoloss"));
    const Json::Value alarm = Parse(d.rec.message(0xFFDE, "videoloss"))["data"]["alarm_list"][0]["channel_alarm"][0];
    EXPECT_EQ("CH2", alarm["channel"].asString());
    EXPECT_TRUE(alarm["videoloss"].asBool());
}

TEST_F(HttpApiConnectionTest, PrivateProtocolConnectionHasNoHttpSession)
{
    SimConnection c;
    ASSERT_TRUE(c.start({}));
    ASSERT_TRUE(c.st.waitFor(BvNetMsgLoginSuccess));
    BvNetHttpDevInfo info;
    std::memset(&info, 0x5A, sizeof info);
    EXPECT_EQ(0, BvNetGetHttpDevInfo(c.conn.h, &info, sizeof info));
    EXPECT_EQ(0, info.port);  // zeroed all the same
}

TEST_F(HttpApiConnectionTest, RefusedLoginsBecomeTheirStatusCodes)
{
    bvnet::testing::SetRetryPauseMs(100);
    const struct
    {
        const char* mode;
        int status;
        bool stops;  // the connection ends instead of trying again
    } cases[] = {{"block", BvNetMsgLoginFailOrBlock, false},
                 {"first-login", BvNetMsgFirstLogin, false},
                 {"no-token", BvNetMsgLoginFail, false},
                 {"illegal", BvNetMsgIllegalParam, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        HttpDevice d;
        ASSERT_TRUE(d.start({"--http-api", c.mode}));
        ASSERT_TRUE(d.rec.waitFor(c.status, c.stops ? 1 : 2));
        EXPECT_EQ(0, d.rec.count(BvNetMsgHttpLoginSuccess));
        BvNetHttpDevInfo info;
        EXPECT_EQ(0, BvNetGetHttpDevInfo(d.conn.h, &info, sizeof info) && info.token[0] != 0);
        if (c.stops) {
            // Another round would report its start again.
            EXPECT_FALSE(d.rec.waitFor(BvNetMsgConnectStart, 2, 800));
            EXPECT_EQ(1, d.rec.count(c.status));
        }
    }
}

// A device that logs in but says nothing usable about itself is not logged in: its
// information would show it as a recorder of 0 channels, or as an unknown one of 255.
TEST_F(HttpApiConnectionTest, UnreadableDeviceInformationIsARefusalWithItsReason)
{
    bvnet::testing::SetRetryPauseMs(100);
    for (const char* form : {"nulls", "types", "minus-one", "huge", "no-data", "not-json"}) {
        SCOPED_TRACE(form);
        HttpDevice d;
        ASSERT_TRUE(d.start({"--http-api", "on", "--http-device-info", form}));
        ASSERT_TRUE(d.rec.waitFor(BvNetMsgLoginDeviceInfoUnreadable, 2));
        EXPECT_EQ(0, d.rec.count(BvNetMsgHttpLoginSuccess));
        EXPECT_EQ(0, d.rec.count(BvNetMsgLoginFail));
        uint8_t block[1232];
        EXPECT_EQ(0, BvNetGetDevInfo(d.conn.h, block, sizeof block));
        // Nothing of the session is left for the streams.
        BvNetHttpDevInfo info;
        EXPECT_EQ(0, BvNetGetHttpDevInfo(d.conn.h, &info, sizeof info) && info.token[0] != 0);
        // No session was kept: the event poll never ran.
        EXPECT_EQ(0, d.sim.count("http-api", "path=/API/Event/Check"));
    }
}

// A device that asks for Basic alone over plain HTTP never gets the password: the login is
// refused with a status of its own, round after round, so the user learns why the device
// stays offline. A Digest device refusing a wrong password is an ordinary failed login.
TEST_F(HttpApiConnectionTest, BasicOverPlainHttpIsRefusedWithItsReason)
{
    bvnet::testing::SetRetryPauseMs(100);
    {
        HttpDevice d;
        ASSERT_TRUE(d.start({"--http-api", "on", "--http-auth", "basic"}));
        ASSERT_TRUE(d.rec.waitFor(BvNetMsgLoginPlainBasicRefused, 2));
        EXPECT_EQ(0, d.rec.count(BvNetMsgHttpLoginSuccess));
        EXPECT_EQ(0, d.rec.count(BvNetMsgLoginFail));
        EXPECT_GE(d.sim.count("http-request", "auth=none"), 2);
        EXPECT_EQ(0, d.sim.count("http-request", "auth=basic")) << "the password never went out readable";
        EXPECT_EQ(0, d.sim.count("http-request", "auth=basic-bad"));
    }
    {
        HttpDevice d;
        ASSERT_TRUE(d.start({"--http-api", "on", "--http-auth", "digest-md5", "--password", "other"}));
        ASSERT_TRUE(d.rec.waitFor(BvNetMsgLoginFail, 2));
        EXPECT_EQ(0, d.rec.count(BvNetMsgLoginPlainBasicRefused));
    }
}

// A device whose certificate is no longer the pinned one is refused with a status of its own,
// not as a failed login (which reads as a wrong password), round after round.
TEST_F(HttpApiConnectionTest, ChangedCertificateIsItsOwnRefusal)
{
    bvnet::testing::SetRetryPauseMs(100);
    DevSim sim;
    ASSERT_TRUE(sim.start({"--https-port", "0", "--http-api", "on"}));
    const int port = simSidePort(sim, "https");
    ASSERT_GT(port, 0);
    ASSERT_TRUE(bv::cert_store::instance().check_or_remember("127.0.0.1:" + std::to_string(port), std::string(64, 'd')));
    HttpConnRecorder rec;
    ConnectionGuard conn;
    auto p = connectionParam(uint16_t(port), "admin", "123456", &rec, true);
    p.protocolBits = 4;
    p.statusCallback = nullptr;
    p.statusCallbackEx = &StatusRecorder::callbackEx;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(nullptr, conn.h);
    ASSERT_TRUE(rec.waitFor(BvNetMsgLoginCertChanged, 2));
    EXPECT_EQ(0, rec.count(BvNetMsgLoginFail));
    EXPECT_EQ(0, rec.count(BvNetMsgHttpsLoginSuccess));
    EXPECT_EQ(0, sim.count("http-request"));
}

// An address where nothing listens is a failed connection, over HTTP and over the private
// protocol, never a refused login (which the user would read as "unknown error").
TEST_F(HttpApiConnectionTest, NothingListeningIsAFailedConnectionNotARefusedLogin)
{
    bvnet::testing::SetRetryPauseMs(100);
    const bvtest::ClosedLoopbackPort closed;
    const uint16_t port = closed.port();
    ASSERT_NE(0, port);
    for (const int protocolBits : {2, 1}) {
        SCOPED_TRACE(protocolBits);
        HttpConnRecorder rec;
        ConnectionGuard conn;
        auto p = connectionParam(port, "admin", "123456", &rec, true);
        p.protocolBits = uint8_t(protocolBits);
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(nullptr, conn.h);
        ASSERT_TRUE(rec.waitFor(BvNetMsgConnectFail, 2));
        EXPECT_EQ(0, rec.count(BvNetMsgLoginFail));
        EXPECT_EQ(0, rec.count(BvNetMsgConnectSuccess));
    }
}

TEST_F(HttpApiConnectionTest, HeartbeatOf404KeepsTheSessionWithTheGeneralConfiguration)
{
    bvnet::testing::SetHttpKeepAliveIntervalMs(200);
    HttpDevice d;
    ASSERT_TRUE(d.start({"--http-api", "on", "--http-no-heartbeat"}));
    ASSERT_TRUE(d.rec.waitFor(BvNetMsgHttpLoginSuccess));
    ASSERT_TRUE(d.sim.waitFor("http-api", 2, 15000, "path=/API/SystemConfig/General/Get"));
    EXPECT_EQ(0, d.rec.count(BvNetMsgConnectClosed));
}

TEST_F(HttpApiConnectionTest, LiveTwoChannelsThroughTheSubscribersPlainAndSealed)
{
    for (const char* version : {"v1", "v0"}) {
        SCOPED_TRACE(version);
        HttpDevice d;
        ASSERT_TRUE(d.start({"--http-api", "on", "--stream-version", version}));
        HttpFrameRecorder rec[2];
        BvNetHandle h[2] = {};
        for (uint32_t ch = 0; ch < 2; ++ch) {
            auto p = HttpPreviewParam(ch, &rec[ch]);
            h[ch] = BvNetStartPreviewV1(d.conn.h, &p);
            ASSERT_NE(nullptr, h[ch]);
        }
        for (int ch = 0; ch < 2; ++ch) {
            ASSERT_TRUE(rec[ch].waitFrames(30));
            EXPECT_EQ(1, rec[ch].countText("open stream success"));
            for (const auto& f : rec[ch].framesCopy()) {
                ASSERT_GE(f.size(), 40u);
                ASSERT_EQ(0, std::memcmp(f.data(), "BvFm", 4));
                EXPECT_EQ(ch, f[6] & 0x7F);
            }
        }
        // Each stream came with a key the device had issued to this session.
        EXPECT_EQ(2, d.sim.count("mptg-first", "by=key known=1"));
        for (auto& s : h)
            BvNetStopPreview(d.conn.h, &s);
        // Nothing reaches a subscriber once its stop has returned, while the stream ends.
        const uint64_t after = rec[0].received;
        const int texts = rec[0].countText("network closed");
        EXPECT_FALSE(rec[0].waitFrames(after + 1, 500));
        EXPECT_EQ(texts, rec[0].countText("network closed"));
        ASSERT_TRUE(d.sim.waitFor("mptg-disconnect", 2, 5000));
    }
}

// A device that refuses the stream itself (its key was given) is asked again after a pause,
// not in a loop as fast as it answers.
TEST_F(HttpApiConnectionTest, RefusedStreamIsAskedAgainAfterAPause)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--http-api", "on", "--stream-refuse", "404"}));
    HttpFrameRecorder rec;
    auto p = HttpPreviewParam(0, &rec);
    BvNetHandle h = BvNetStartPreviewV1(d.conn.h, &p);
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitText("open stream failed", 1));
    ASSERT_TRUE(d.sim.waitFor("mptg-request", 1, 5000));
    // Without the pause this span held hundreds of requests; with it, at most a few.
    EXPECT_FALSE(d.sim.waitFor("mptg-request", 20, 1500));
    ASSERT_TRUE(rec.waitText("open stream failed", 2)) << "asked again after the pause";
    EXPECT_EQ(0u, rec.framesCopy().size());
    BvNetStopPreview(d.conn.h, &h);
}

// A stream that keeps coming back without media is asked for less and less often: its key
// requests thin out instead of running at one a second for as long as the window is open.
TEST_F(HttpApiConnectionTest, StreamThatNeverSendsBacksOff)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--http-api", "on", "--stream-refuse", "404"}));
    HttpFrameRecorder rec;
    auto p = HttpPreviewParam(0, &rec);
    BvNetHandle h = BvNetStartPreviewV1(d.conn.h, &p);
    ASSERT_NE(nullptr, h);
    const QString key = QStringLiteral("path=/API/Web/Get_Private_Key id_len");
    ASSERT_TRUE(d.sim.waitFor("http-api", 1, 5000, key));
    // Passes at 0, 1, 3 and 7 s: three more keys in the next 6.5 s, where a fixed second gave six.
    std::this_thread::sleep_for(std::chrono::milliseconds(6500));
    const int keys = d.sim.count("http-api", key);
    EXPECT_GE(keys, 3);
    EXPECT_LE(keys, 4);
    BvNetStopPreview(d.conn.h, &h);
}

// A live stream that opens, brings frames and is dropped at once, again and again: it is asked
// for again after pauses that grow (1 s, 2 s, 4 s ...), not as fast as the device drops it.
TEST_F(HttpApiConnectionTest, AStreamDroppedAtOnceIsOpenedAgainAfterGrowingPauses)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--http-api", "on", "--stream-drop-after", "0.2", "--stream-drop-count", "100000"}));
    HttpFrameRecorder rec;
    auto p = HttpPreviewParam(0, &rec);
    BvNetHandle h = BvNetStartPreviewV1(d.conn.h, &p);
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(d.sim.waitFor("mptg-connect", 2, 20000));
    EXPECT_TRUE(rec.waitFrames(1));
    // Over 6 s, after pauses of 2 s and 4 s at the least.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_LE(d.sim.count("mptg-connect"), 2 + 3);
    BvNetStopPreview(d.conn.h, &h);
}

// An HTTP-API-only connection to a port that answers what is no HTTP: every round ends
// undecided, without a pause of its own; the rounds are paced all the same.
TEST_F(HttpApiConnectionTest, AnUndecidedLoginIsTriedAgainAfterGrowingPauses)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--mode", "0"}));
    HttpConnRecorder rec;
    ConnectionGuard conn;
    auto p = connectionParam(sim.port(), "admin", "123456", &rec, true);
    p.protocolBits = 6;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(nullptr, conn.h);
    ASSERT_TRUE(rec.waitFor(BvNetMsgConnectStart, 2, 20000));
    std::this_thread::sleep_for(std::chrono::seconds(6));
    EXPECT_LE(rec.count(BvNetMsgConnectStart), 2 + 4);
    EXPECT_EQ(0, rec.count(BvNetMsgHttpLoginSuccess) + rec.count(BvNetMsgHttpsLoginSuccess));
}

TEST_F(HttpApiConnectionTest, DroppedStreamOpensAgainWithANewSessionIndex)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--http-api", "on", "--stream-drop-after", "0.5", "--stream-version", "v0"}));
    HttpFrameRecorder rec;
    auto p = HttpPreviewParam(0, &rec);
    BvNetHandle h = BvNetStartPreviewV1(d.conn.h, &p);
    ASSERT_NE(nullptr, h);
    ASSERT_TRUE(rec.waitText("network closed", 1));
    ASSERT_TRUE(rec.waitFor(BvNetMsgPreviewStreamClosed));
    // The same stream object is renewed with a new key and the next session index.
    ASSERT_TRUE(rec.waitText("open stream success", 2));
    const uint64_t before = rec.received;
    EXPECT_TRUE(rec.waitFrames(before + 10));
    bool second = false;
    {
        std::lock_guard<std::mutex> lk(rec.m);
        for (const auto& t : rec.texts)
            second = second || Parse(t)["session_index"].asUInt() == 2;
    }
    EXPECT_TRUE(second);
    BvNetStopPreview(d.conn.h, &h);
}
