// The HTTP-API login and keep-alive end to end against the simulator (range, web login
// with cookie and X-csrftoken, channel and device information, heartbeat or its
// fallback, event polls with their cursor), and the scheme and cursor rules by value.
#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/HttpApiSession.h"

#include "BvNet/HttpAPI/bv_cert_store.h"
#include "BvNet/NetTesting.h"
#include "BvNet/SrpMemory.h"
#include "DevSim.h"
#include "FakeHttpDevice.h"
#include "SimPorts.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <atomic>
#include <string>
#include <vector>

using namespace bvnet;

namespace {

// What one login gives back. The session data is held by value, so it can still be checked after
// the session that filled it is gone.
struct Login
{
    login_result result = lr_none;
    HttpApiSessionData data;
};

// Runs one login as admin on 127.0.0.1. A mask of 2 means plain HTTP, 4 HTTPS, and 0 HTTPS first
// and then HTTP. Without keep, the session ends with this call and only the result and its data
// remain. A case that goes on to KeepAlive must pass its own session, because the login state
// lives there.
Login LogIn(int port, int mask, const std::string& password = "123456", HttpApiSession* keep = nullptr)
{
    HttpApiLoginParam p;
    p.host = "127.0.0.1";
    p.port = port;
    p.user = "admin";
    p.password = password;
    p.logName = "devsim";
    p.protocolMask = mask;
    Login l;
    if (keep) {
        l.result = keep->Login(p, l.data, nullptr);
        return l;
    }
    HttpApiSession s(bv::text_http_client::create());
    l.result = s.Login(p, l.data, nullptr);
    return l;
}

}  // namespace

// For the cases that talk to a device: the library is started once for the suite, and the
// certificate pins are emptied before each case. The HttpApiLoginRules cases do without this, as
// they only call functions on values.
class HttpApiLoginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
    // The simulators take port 0: one on a port an earlier case's had is a new device.
    void SetUp() override { bvnet::testing::ForgetCertPinsInMemory(); }
};

// In the lists true stands for HTTPS and false for HTTP, in the order they are tried. The first
// argument is the mask and the second the mode an earlier login found. A mode other than 0 wins
// over the mask: (2, 4) gives HTTPS alone although the mask names only HTTP.
TEST(HttpApiLoginRules, SchemesByMaskModeAndPort)
{
    EXPECT_EQ(std::vector<bool>({false}), login_schemes(2, 0));
    EXPECT_EQ(std::vector<bool>({true}), login_schemes(4, 0));
    EXPECT_EQ(std::vector<bool>({true, false}), login_schemes(6, 0));
    EXPECT_EQ(std::vector<bool>({true, false}), login_schemes(0, 0));
    EXPECT_EQ(std::vector<bool>({false}), login_schemes(6, 2));
    EXPECT_EQ(std::vector<bool>({true}), login_schemes(2, 4));
    EXPECT_EQ(2, protocol_mask_for_port(80));
    EXPECT_EQ(4, protocol_mask_for_port(443));
    // Any other port gives no hint. The 0 then works as a mask for both schemes, as
    // login_schemes(0, 0) above shows.
    EXPECT_EQ(0, protocol_mask_for_port(8080));
    EXPECT_STREQ("http_first_login_flag", login_result_text(10));
    // Numbers without a text of their own still give a readable string and not a null pointer,
    // which EXPECT_STREQ would report as a difference.
    EXPECT_STREQ("unknown_err", login_result_text(0));
    EXPECT_STREQ("unknown_err", login_result_text(15));
}

// What the device says about itself is used only when it says what it is in a usable form;
// a refused text leaves what was read before untouched.
TEST(HttpApiLoginRules, DeviceInformationIsUsedOnlyWhenItCanBeRead)
{
    const std::string good = R"({"result":"success","data":{"dev_type":3298534883328,"mac_addr":"00:11:22:33:44:55",)"
                             R"("channel_num":16,"analog_channel_num":4,"dev_play_backcap":1,)"
                             R"("support_backward_play":1,"enable_encryption":false}})";
    HttpApiSessionData d;
    ASSERT_TRUE(HttpApiSession::ReadDeviceInfo(good, d));
    // 3298534883328 is 3 << 40. Its low 32 bits are all zero, so a reader that narrowed the value
    // on the way would give 0 here.
    EXPECT_EQ(3ull << 40, d.devType);
    EXPECT_EQ(16, d.channelNum);
    EXPECT_EQ(4, d.analogChannelNum);
    EXPECT_TRUE(d.backwardPlay);  // a flag sent as 1
    EXPECT_FALSE(d.encryption);
    // The optional members may be missing; the largest values still fit.
    ASSERT_TRUE(HttpApiSession::ReadDeviceInfo(R"({"data":{"dev_type":18446744073709551615,"channel_num":255}})", d));
    EXPECT_EQ(~0ull, d.devType);
    EXPECT_EQ(255, d.channelNum);
    // The same d held false from the first text. A missing enable_encryption therefore sets the
    // flag to true and does not keep the older value.
    EXPECT_TRUE(d.encryption);

    // Each text must be refused as a whole. The numeric rows sit just outside what fits: 256 is
    // one above the largest channel count accepted above, and 2^70 is more than 64 bits can hold.
    const struct
    {
        const char* name;
        const char* text;
    } refused[] = {
        {"not JSON", "<html>device</html>"},
        {"no data object", R"({"data":"device"})"},
        {"every value null", R"({"data":{"dev_type":null,"channel_num":null,"mac_addr":null}})"},
        {"numbers as texts", R"({"data":{"dev_type":"3298534883328","channel_num":"16"}})"},
        {"no device type", R"({"data":{"channel_num":16}})"},
        {"no channel count", R"({"data":{"dev_type":0}})"},
        {"-1", R"({"data":{"dev_type":-1,"channel_num":-1}})"},
        {"2^70", R"({"data":{"dev_type":1180591620717411303424,"channel_num":1180591620717411303424}})"},
        {"256 channels", R"({"data":{"dev_type":0,"channel_num":256}})"},
        {"a fraction", R"({"data":{"dev_type":0,"channel_num":2.5}})"},
        {"analogue channels -1", R"({"data":{"dev_type":0,"channel_num":4,"analog_channel_num":-1}})"},
        {"MAC as a number", R"({"data":{"dev_type":0,"channel_num":4,"mac_addr":7}})"},
        {"flag as a text", R"({"data":{"dev_type":0,"channel_num":4,"enable_encryption":"true"}})"},
    };
    for (const auto& c : refused) {
        HttpApiSessionData kept;
        // A marker that none of the texts contains. In the row with the MAC as a number,
        // channel_num 4 is valid and comes with a bad member, so a reader that stored values
        // before checking them all would leave 4 here instead of 9.
        kept.channelNum = 9;
        EXPECT_FALSE(HttpApiSession::ReadDeviceInfo(c.text, kept)) << c.name;
        EXPECT_EQ(9, kept.channelNum) << c.name;
    }
    // The channel list: one of the three forms, or none at all; never another kind.
    EXPECT_TRUE(HttpApiSession::ReadChannelInfo(R"({"data":{"channel_info":[{"channel":"CH1"}]}})", d));
    EXPECT_EQ(std::vector<std::string>{"CH1"}, d.channelNames);
    EXPECT_TRUE(HttpApiSession::ReadChannelInfo(R"({"data":{}})", d));
    EXPECT_FALSE(HttpApiSession::ReadChannelInfo(R"({"data":{"channel_info":"CH1"}})", d));
    // Valid JSON, but with an array at the top, so there is no object to look for data in.
    EXPECT_FALSE(HttpApiSession::ReadChannelInfo("[]", d));
}

// NextEventBody takes the cursor members out of the device's last answer and builds the body of
// the next poll around them. An empty string means the answer was refused.
TEST(HttpApiLoginRules, EventCursorIsCheckedBeforeItGoesBack)
{
    const std::string good = "{\"data\":{\"reader_id\":7,\"sequence\":3,\"lap_number\":1,\"alarm_list\":[]}}";
    // The comparison is exact, so the order of the members and the absence of spaces count too.
    // The version and the two subscribe members are added by the function; the rest comes from the
    // answer.
    EXPECT_EQ("{\"version\":\"1.0\",\"data\":{\"reader_id\":7,\"sequence\":3,\"lap_number\":1,"
              "\"alarm_list\":[],\"subscribe_record_sign\":true,\"subscribe_intelligence\":true}}",
              HttpApiSession::NextEventBody(good));
    // What is taken from these answers would be sent in our own request. A text that closes the
    // object early, or brings a member the body adds itself, could change what that request says.
    // The size row has 5000 characters in reader_id alone, above the 4096 allowed.
    const struct
    {
        const char* name;
        std::string answer;
    } refused[] = {
        {"no lap_number", "{\"data\":{\"reader_id\":7,\"sequence\":3}}"},
        {"no reader_id", "{\"data\":{\"sequence\":3,\"lap_number\":1}}"},
        {"members that break out of the object", "{\"reader_id\":1,\"sequence\":2,\"lap_number\":3\"}],\"x\":{}"},
        {"above 4 KiB", "{\"reader_id\":\"" + std::string(5000, 'x') + "\",\"sequence\":1,\"lap_number\":1}"},
        // Found by the fuzzer: members twice would go back to the device as they came.
        {"members twice", "{\"data\":{\"reader_ita\":{\"reader_id\":7,\"sequence\":3,\"lap_number\":1,\"alarm_listd\":7,"
                          "\"sequence\":3,\"lap_number\":1,\"alarm_list\":[]}}"},
        {"one of our own members", "{\"reader_id\":1,\"sequence\":2,\"subscribe_record_sign\":false,\"lap_number\":3}"},
    };
    for (const auto& c : refused)
        EXPECT_EQ("", HttpApiSession::NextEventBody(c.answer)) << c.name;
}

TEST_F(HttpApiLoginTest, LoginOverEachAuthentication)
{
    for (const char* auth : {"none", "digest-md5", "digest-sha256"}) {
        SCOPED_TRACE(auth);
        bvtest::DevSim sim;
        // Port 0 lets the simulator take a free port, which simSidePort reads back below.
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--http-auth", auth, "--channels", "3", "--stream-version", "v0"}));
        const Login l = LogIn(bvtest::simSidePort(sim, "http"), 2);
        EXPECT_EQ(lr_http_success, l.result);
        EXPECT_EQ(2, l.data.mode);
        EXPECT_FALSE(l.data.cookie.empty());
        EXPECT_FALSE(l.data.token.empty());
        // Follows from --stream-version v0 above. The HTTPS case starts its simulator without that
        // option and expects false.
        EXPECT_TRUE(l.data.encryption);
        ASSERT_EQ(3u, l.data.channelNames.size());
        EXPECT_EQ("Front door camera 1", l.data.channelNames[0]);  // whole, not cut to 15
        EXPECT_EQ(3, l.data.channelNum);
        // Looks only at the four bits from bit 40 up, so the rest of the device type may change
        // without breaking this check.
        EXPECT_EQ(3u, (l.data.devType >> 40) & 0xF);
        EXPECT_EQ("00:11:22:33:44:55", l.data.mac);
        // Information requests went in by cookie and token.
        EXPECT_EQ(1, sim.count("http-api", "path=/API/Login/DeviceInfo/Get session=ok"));
    }
}

TEST_F(HttpApiLoginTest, LoginOverHttps)
{
    // Basic is accepted here because the password travels inside TLS. Over plain HTTP the same
    // challenge has to fail the login, as PasswordNeverTravelsReadable checks.
    for (const char* auth : {"digest-md5", "basic"}) {
        SCOPED_TRACE(auth);
        // The second simulator may get the first one's port, with a certificate of its own.
        bvnet::testing::ForgetCertPinsInMemory();
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--https-port", "0", "--http-api", "on", "--http-auth", auth}));
        const int port = bvtest::simSidePort(sim, "https");
        const Login l = LogIn(port, 4);
        EXPECT_EQ(lr_https_success, l.result);
        EXPECT_EQ(4, l.data.mode);
        EXPECT_FALSE(l.data.encryption);
        // Remembered: this address never gets a plain HTTP login again.
        EXPECT_TRUE(SrpMemory::Https().Known("127.0.0.1", port));
    }
}

// Hostile devices that close every TLS hello and then ask for Basic, for nothing, or
// for Digest and then Basic: the HTTPS-then-HTTP login never hands them the password.
TEST_F(HttpApiLoginTest, PasswordNeverTravelsReadable)
{
    using C = bvtest::FakeHttpDevice::Challenge;
    for (C c : {C::Basic, C::None, C::DigestThenBasic}) {
        SCOPED_TRACE(int(c));
        bvtest::FakeHttpDevice dev(c);
        ASSERT_NE(0, dev.port());
        // Mask 0 matters: it lets the login go on to plain HTTP once the TLS attempt has failed,
        // which is the path under test.
        const Login l = LogIn(dev.port(), 0);
        EXPECT_EQ(lr_http_failed, l.result);
        // These two counts show that both schemes were really tried. Without them the searches
        // below would also succeed on a login that sent nothing.
        EXPECT_GE(dev.tlsHellos(), 1);
        EXPECT_GE(dev.plainRequests(), 1);
        const std::string seen = dev.received();
        EXPECT_EQ(std::string::npos, seen.find("123456"));
        EXPECT_EQ(std::string::npos, seen.find("YWRtaW46MTIzNDU2"));  // "admin:123456"
        EXPECT_EQ(std::string::npos, seen.find("Basic"));
        // Only the device that begins with Digest may get an Authorization header, and that one
        // carries a hash in place of the password. The comparison also fails if either of the
        // other two devices receives a Digest answer.
        EXPECT_EQ(c == C::DigestThenBasic, seen.find("Authorization: Digest") != std::string::npos);
    }
}

TEST_F(HttpApiLoginTest, NoPlainHttpForADeviceThatSpokeTls)
{
    bvtest::FakeHttpDevice dev(bvtest::FakeHttpDevice::Challenge::DigestThenBasic);
    // Puts the address into the same memory that a successful HTTPS login fills, so the device
    // counts as one that has spoken TLS although this one closes every hello.
    ASSERT_TRUE(SrpMemory::Https().Remember("127.0.0.1", dev.port(), ""));
    EXPECT_EQ(lr_https_failed, LogIn(dev.port(), 0).result);
    EXPECT_GE(dev.tlsHellos(), 1);
    EXPECT_EQ(0, dev.plainRequests());
    // The device and its port stay the same; only the memory is emptied. The different result
    // below therefore comes from the memory alone.
    bvnet::testing::ForgetSrpDevicesInMemory();
    // A device never seen over TLS still gets the plain form (Digest only), as old ones need.
    EXPECT_EQ(lr_http_failed, LogIn(dev.port(), 0).result);
    EXPECT_GE(dev.plainRequests(), 1);
}

// SetUp has emptied the pins, so check_or_remember stores the 64 letters b as the first value for
// this address, and the simulator's real certificate then fails to match. With mask 0 a closed TLS
// hello would lead on to HTTP; a refused certificate must not.
TEST_F(HttpApiLoginTest, NoPlainHttpAfterARefusedCertificate)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--https-port", "0", "--http-api", "on", "--http-auth", "digest-md5"}));
    const int port = bvtest::simSidePort(sim, "https");
    // Another certificate was pinned for this address: the login ends at the refusal.
    ASSERT_TRUE(bv::cert_store::instance().check_or_remember("127.0.0.1:" + std::to_string(port), std::string(64, 'b')));
    EXPECT_EQ(lr_https_failed, LogIn(port, 0).result);
    EXPECT_EQ(0, sim.count("http-request"));
    // A login that failed must not mark the address as one that speaks TLS.
    EXPECT_FALSE(SrpMemory::Https().Known("127.0.0.1", port));
}

TEST_F(HttpApiLoginTest, DeviceAnswersDecideTheResult)
{
    // Each api value goes to the simulator as --http-api. The row with off and mask 0 shows that
    // the HTTPS attempt, made first on a plain port, does not hide the answer that then comes over
    // HTTP.
    const struct
    {
        const char* api;
        int mask;
        login_result result;
    } cases[] = {
        {"off", 2, lr_not_support},          {"off", 0, lr_not_support},
        {"no-token", 2, lr_http_failed},     {"block", 2, lr_http_block},
        {"illegal", 2, lr_http_illegal_param}, {"first-login", 2, lr_http_first_login},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.api) + " mask " + std::to_string(c.mask));
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", c.api}));
        const Login l = LogIn(bvtest::simSidePort(sim, "http"), c.mask);
        EXPECT_EQ(c.result, l.result);
        if (c.result != lr_http_success) {
            EXPECT_TRUE(l.data.cookie.empty());
        }
        if (c.result == lr_http_first_login) {
            // Given back as the mode, 2 leaves HTTP as the only scheme, as in login_schemes(6, 2).
            EXPECT_EQ(2, l.data.mode);  // the next attempt goes straight to this scheme
        }
    }
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--http-auth", "digest-md5"}));
    // A wrong password gives the same result as a login answered without a token, so a caller
    // cannot tell the two apart by the result alone.
    EXPECT_EQ(lr_http_failed, LogIn(bvtest::simSidePort(sim, "http"), 2, "wrong").result);
}

TEST_F(HttpApiLoginTest, KeepAliveDeliversEventsAndFallsBackFromAMissingHeartbeat)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--http-event-every", "0.2", "--http-event-hold", "0.1",
                           "--http-no-heartbeat"}));
    // Kept outside LogIn because KeepAlive is handed no cookie or token: it relies on what this
    // session got at login.
    HttpApiSession s(bv::text_http_client::create());
    const Login l = LogIn(bvtest::simSidePort(sim, "http"), 2, "123456", &s);
    ASSERT_EQ(lr_http_success, l.result);
    std::vector<std::string> events;
    std::atomic<int> polls{0};
    // KeepAlive blocks until the first callback returns true, here after eight events. The text is
    // stored before the counter goes up, so eight counted polls mean eight stored texts. Exactly 8
    // below also shows that the callback is asked again before a ninth event is delivered.
    s.KeepAlive(l.data.devType, [&](int) { return polls.load() >= 8; },
                [&](int type, const std::string& text) {
                    EXPECT_EQ(0xFFDE, type);
                    events.push_back(text);
                    ++polls;
                },
                200);
    EXPECT_EQ(8u, events.size());
    int alarms = 0;
    for (const auto& e : events)
        alarms += e.find("\"channel_alarm\"") != std::string::npos;
    // Polls are held for less time than passes between two events, 0.1 against 0.2, so some may
    // come back without an alarm. One among the eight is enough.
    EXPECT_GE(alarms, 1);
    EXPECT_GE(sim.count("http-api", "path=/API/Login/Heartbeat"), 1);
    // The fallback: with the heartbeat missing, this ordinary request, made with the session's
    // login, takes its place.
    EXPECT_GE(sim.count("http-api", "path=/API/SystemConfig/General/Get session=ok"), 1);
}

TEST_F(HttpApiLoginTest, BadCursorEndsTheSession)
{
    for (const char* cursor : {"missing", "huge"}) {
        SCOPED_TRACE(cursor);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--http-cursor", cursor, "--http-event-hold", "0"}));
        HttpApiSession s(bv::text_http_client::create());
        ASSERT_EQ(lr_http_success, LogIn(bvtest::simSidePort(sim, "http"), 2, "123456", &s).result);
        int events = 0;
        // The stop callback never ends the loop, so KeepAlive can return only because it refuses
        // the cursor. If it accepted one, this case would hang instead of failing.
        s.KeepAlive(0, [](int) { return false; }, [&](int, const std::string&) { ++events; });
        // The cursor is checked before the answer is handed on, so not even the first event
        // reaches the caller.
        EXPECT_EQ(0, events);
        // One poll and no second: the bad cursor never went back to the device.
        EXPECT_EQ(1, sim.count("http-api", "path=/API/Event/Check"));
    }
}
