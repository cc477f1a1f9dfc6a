// The library's login loop and the adapter's login session against onvifsim over loopback.
#include "BvOnvif/BvOnvif.h"
#include "common/TestSupport.h"
#include "onvif/OnvifSim.h"
#include "sdkwrapper/onvif/CONVIFDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Everything a connection reported, in order.
struct Recorder
{
    // Guards the three lists below: callbacks fill them while the test thread waits or reads.
    // message() stores without waking cv, so a wait on messages alone would be rechecked only when
    // another callback notifies or the time runs out.
    std::mutex m;
    std::condition_variable cv;
    std::vector<int> codes;
    std::vector<std::pair<int, std::string>> messages;
    std::vector<std::string> texts;  // adapter: status texts and reports

    // The callbacks are static to fit the C function pointers; `user` is the Recorder itself, so
    // it must outlive the connection or device that was given it.
    static void status(int code, void* user)
    {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        r->codes.push_back(code);
        r->cv.notify_all();
    }
    static void message(uint16_t kind, void* data, uint32_t length, void* user)
    {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // The copy ends at the first NUL or at `length`, whichever comes first. Data without a
        // terminator is not read past its end, and a NUL counted in `length` does not get into the
        // string and spoil a comparison.
        r->messages.emplace_back(kind, std::string(static_cast<const char*>(data), strnlen(static_cast<const char*>(data), length)));
    }
    static void statusText(const char* text, void* user)
    {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // A null text is kept as an empty one, because building a std::string from null is
        // undefined.
        r->texts.push_back(text ? text : "");
        r->cv.notify_all();
    }
    static void report(const char* type, const char* json, void* user)
    {
        auto* r = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(r->m);
        // Type and JSON become one string, such as BvSDKChannelStatus [{"online":true}], so
        // waitText can look for reports and status texts in the same list.
        r->texts.push_back(std::string(type) + " " + json);
        r->cv.notify_all();
    }

    // `done` is called with m held, so it may read the lists directly but must not call
    // codesNow(), which would lock m again and deadlock. The result is the predicate's last value:
    // false means that the time ran out.
    template <typename F>
    bool waitUntil(F done, int ms = 10000)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return done(); });
    }
    // Counts what has been recorded since the list was last cleared, not since this call.
    // waitCode(2, 2) returns at once if two such codes are already there, and further ones do not
    // make it fail.
    bool waitCode(int code, int times = 1, int ms = 10000)
    {
        return waitUntil([&] { return std::count(codes.begin(), codes.end(), code) >= times; }, ms);
    }
    // Compares whole strings, so the order of JSON keys and the spacing must match exactly.
    bool waitText(const std::string& t, int ms = 10000)
    {
        return waitUntil([&] { return std::find(texts.begin(), texts.end(), t) != texts.end(); }, ms);
    }
    // Returns a copy made under the lock, which the caller can then compare while callbacks go on
    // adding codes.
    std::vector<int> codesNow()
    {
        std::lock_guard<std::mutex> lock(m);
        return codes;
    }
};

// Stops its connection whatever way the test leaves, so that no session outlives its recorder.
struct Connection
{
    // Tests that stop the connection themselves do it through this variable, which the stop sets
    // to null, so the destructor does not pass the old handle a second time.
    void* h = nullptr;
    ~Connection() { BvOnvifConnectionStop(&h); }
};

// Runs the library once for the whole suite, while `rec` is new for each test. A test starts a
// connection with connect(), then waits on `rec` for the codes that tell how the login went.
class OnvifCamera : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvOnvifInit();
        // Tests that wait for a second or later pass depend on this short interval to finish
        // within waitCode's default time.
        BvOnvifSetPassIntervalMs(300);
    }
    static void TearDownTestSuite()
    {
        BvOnvifSetPassIntervalMs(0);
        BvOnvifRelease();
    }

    // Returns without waiting for the login. A handle says nothing about success, since even an
    // unreachable camera gets one; the outcome arrives as codes in `rec`. Fields not set here stay
    // zero or null through the `{}`.
    void* connect(uint16_t port, const char* password = "admin123")
    {
        BvNetConnectionParam p{};
        p.address = "127.0.0.1";
        p.port = port;
        p.user = "admin";
        p.password = password;
        p.userData = &rec;
        p.messageCallback = &Recorder::message;
        p.statusCallback = &Recorder::status;
        return BvOnvifConnectionStart(&p);
    }

    // As a fixture member it outlives the locals of the test body, so a Connection declared there
    // has stopped before the recorder goes.
    Recorder rec;
};

TEST_F(OnvifCamera, LogsInAndReportsChannels)
{
    struct Case
    {
        QStringList args;
        int channels;
        // The complete sequence, in order. Cameras with several sources add 890 and 611 between 0
        // and 190; those with one source go straight from 0 to 190.
        std::vector<int> codes;
    } cases[] = {
        {{"--sources", "1"}, 1, {0, 190, 101}},
        {{"--sources", "4"}, 4, {0, 890, 611, 190, 101}},
        {{"--sources", "1", "--profiles", "5"}, 1, {0, 190, 101}},
        {{"--sources", "4", "--media", "2"}, 4, {0, 890, 611, 190, 101}},
        {{"--sources", "2", "--media", "both", "--mixed-case-paths"}, 2, {0, 890, 611, 190, 101}},
        {{"--sources", "1", "--no-resolution", "--no-extension"}, 1, {0, 190, 101}},
        {{"--sources", "1", "--auth-all"}, 1, {0, 190, 101}},
        // A camera three hours off our clock: tokens are dated by its clock, not ours.
        {{"--sources", "1", "--clock-offset", "10800"}, 1, {0, 190, 101}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        bvtest::OnvifSim sim;
        ASSERT_TRUE(sim.start(c.args));
        // All cases share one recorder. Without this, the 101 of the case before would satisfy
        // waitCode(101) at once. The previous connection has stopped by now, so nothing is writing
        // to the list.
        rec.codes.clear();
        Connection conn;
        // A reference, not a copy: the stop further down nulls conn.h itself, and the guard then
        // has no old handle left.
        void*& h = conn.h;
        h = connect(sim.port());
        ASSERT_TRUE(h);
        ASSERT_TRUE(rec.waitCode(101));
        EXPECT_EQ(rec.codesNow(), c.codes);
        uint8_t info[BvOnvifDevInfoSize];
        ASSERT_EQ(BvOnvifGetDevInfo(h, info, sizeof info), 1);
        EXPECT_EQ(info[BvOnvifDevInfoChannelByte], c.channels);
        {
            std::lock_guard<std::mutex> lock(rec.m);
            // Builds the exact text expected with kind 190. Two channels give
            // {"data":[{"channelstatus":2},{"channelstatus":2}]}.
            std::string expect = "{\"data\":[";
            for (int i = 0; i < c.channels; ++i)
                expect += std::string(i ? "," : "") + "{\"channelstatus\":2}";
            expect += "]}";
            bool seen = false;
            for (auto& m : rec.messages)
                seen = seen || (m.first == 190 && m.second == expect);
            EXPECT_TRUE(seen);
            // Cleared under the lock because the connection is still running. A message left here
            // could satisfy a later case with the same channel count, as several one-channel cases
            // follow each other.
            rec.messages.clear();
        }
        ONVIF_PAGE_S pages;
        EXPECT_EQ(BvOnvifGetDevPages(h, &pages), 1);
        EXPECT_EQ(pages.subStream, 1);
        EXPECT_EQ(pages.adminLogin, 1);
        EXPECT_EQ(BvOnvifAlarmSubscribe(h, 1), 1);
        // Stopped before the simulator's counts are read, so that they cover the finished session.
        BvOnvifConnectionStop(&h);
        EXPECT_EQ(h, nullptr);
        // Every authenticated request carried a token the camera accepted.
        EXPECT_EQ(sim.count("soap", "auth=bad"), 0);
        EXPECT_EQ(sim.count("soap", "auth=stale"), 0);
        EXPECT_EQ(sim.count("soap", "auth=replay"), 0);
        EXPECT_GT(sim.count("soap", "auth=ok"), 0);
        EXPECT_EQ(sim.count("http", "status=404"), 0);
    }
}

// A refused password gives 0, 104, 2 in each pass and an unreachable port only 0, 2: code 104 is
// kept for a camera that answered and refused.
TEST_F(OnvifCamera, WrongPasswordAndUnreachableRepeatEveryPass)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--sources", "1"}));
    Connection conn;
    void*& h = conn.h;
    h = connect(sim.port(), "wrong");
    ASSERT_TRUE(rec.waitCode(2, 2));
    BvOnvifConnectionStop(&h);
    std::vector<int> codes = rec.codesNow();
    // Another pass may begin before the stop takes effect, leaving for example 0, 104, 2, 0, 104,
    // 2, 0. Only the first two passes are compared.
    codes.resize(6);
    EXPECT_EQ(codes, (std::vector<int>{0, 104, 2, 0, 104, 2}));

    rec.codes.clear();
    const bvtest::ClosedLoopbackPort closedPort;
    const quint16 closed = closedPort.port();
    h = connect(closed);
    ASSERT_TRUE(h) << "a handle even for an unreachable camera";
    ASSERT_TRUE(rec.waitCode(2, 2));
    BvOnvifConnectionStop(&h);
    codes = rec.codesNow();
    codes.resize(4);
    EXPECT_EQ(codes, (std::vector<int>{0, 2, 0, 2}));
}

// A camera that is away at login and comes up later is logged in by the next pass, through the
// same handle.
TEST_F(OnvifCamera, LogsInOnceTheCameraComesUp)
{
    // The number is picked before any simulator runs, so the first pass fails on it; the simulator
    // is then started on this same port.
    const quint16 port = bvtest::freeLoopbackPort();
    Connection conn;
    conn.h = connect(port);
    ASSERT_TRUE(rec.waitCode(2, 1));
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--port", QString::number(port), "--sources", "4"}));
    ASSERT_TRUE(rec.waitCode(101));
    const std::vector<int> codes = rec.codesNow();
    // How many passes fail before the camera is up depends on timing, so only the last five codes
    // are compared. A run may hold 0, 2, 0, 2, 0, 890, 611, 190, 101.
    EXPECT_EQ(std::vector<int>(codes.end() - 5, codes.end()), (std::vector<int>{0, 890, 611, 190, 101}));
}

TEST_F(OnvifCamera, StopMidPassEndsEverything)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--sources", "4", "--media", "both"}));
    Connection conn;
    void*& h = conn.h;
    h = connect(sim.port());
    // Two requests seen means that the pass is under way. The four sources and both media services
    // are there to give it more to do, so that the stop can fall in the middle.
    ASSERT_TRUE(sim.waitFor("soap", 2, 10000));
    BvOnvifConnectionStop(&h);
    const std::vector<int> after = rec.codesNow();
    const int soapAfter = sim.count("soap");
    // Nothing more comes once the stop has returned: no callback, no request.
    sim.waitFor("soap", soapAfter + 1, 600);
    EXPECT_EQ(rec.codesNow(), after);
    // One more request is tolerated, since one sent just before the stop can be counted by the
    // simulator just after it.
    EXPECT_LE(sim.count("soap"), soapAfter + 1);
    // A stopped handle is dead; stopping it again only nulls the variable.
    void* again = h;
    BvOnvifConnectionStop(&again);
    EXPECT_EQ(again, nullptr);
}

TEST_F(OnvifCamera, ManualClockIsSetNtpLeftAlone)
{
    for (const char* mode : {"Manual", "NTP"}) {
        SCOPED_TRACE(mode);
        bvtest::OnvifSim sim;
        // The clock is an hour off in both modes, so the date type alone decides whether it is
        // set.
        ASSERT_TRUE(sim.start({"--date-type", mode, "--clock-offset", "-3600"}));
        rec.codes.clear();
        Connection conn;
        void*& h = conn.h;
        h = connect(sim.port());
        ASSERT_TRUE(rec.waitCode(101));
        if (std::string(mode) == "Manual") {
            // The clock may be set after code 101 has come, so this waits for it before the
            // connection is stopped.
            EXPECT_TRUE(sim.waitFor("clock-set", 1, 5000));
        }
        BvOnvifConnectionStop(&h);
        if (std::string(mode) == "NTP") {
            // Counted only after the stop, when no later pass can still set the clock.
            EXPECT_EQ(sim.count("clock-set"), 0);
        }
    }
}

// Handles the library never gave out must be turned down without being dereferenced: queries
// return 0 and leave the output alone, and the stop calls still null the caller's variable.
TEST_F(OnvifCamera, UnknownHandles)
{
    void* fake = reinterpret_cast<void*>(uintptr_t(0x12345));
    // The 7 is a marker: if it is still there after the call, the refused query wrote nothing to
    // the first byte.
    uint8_t info[16] = {7};
    EXPECT_EQ(BvOnvifGetDevInfo(fake, info, sizeof info), 0);
    EXPECT_EQ(info[0], 7);
    EXPECT_EQ(BvOnvifGetDevInfo(nullptr, info, sizeof info), 0);
    ONVIF_PAGE_S pages;
    EXPECT_EQ(BvOnvifGetDevPages(fake, &pages), 0);
    EXPECT_EQ(BvOnvifPTZControl(fake, 1, nullptr), 0);
    void* h = fake;
    BvOnvifConnectionStop(&h);
    EXPECT_EQ(h, nullptr);
    BvOnvifSearchDevStop(&fake);
    EXPECT_EQ(fake, nullptr);
    char tz[8] = {};
    EXPECT_EQ(BvOnvifGetLocalTimeZone(tz), 0);
    // A sign and five more characters, which with the NUL take seven of the eight bytes.
    EXPECT_EQ(std::strlen(tz), 6u);
    EXPECT_TRUE(tz[0] == '+' || tz[0] == '-');
}

// ---- the adapter, as the vendor dispatch reaches it

struct DeviceGuard
{
    // Held by reference, so the function table must outlive the guard. The guard covers an ASSERT
    // that leaves the test early: without it the device would live on with callbacks into a
    // recorder that is gone.
    OnvifEntries& e;
    void* dev;
    ~DeviceGuard() { e.destroy_device(dev); }
};

// Drives the same simulator through the adapter's function table. Outcomes arrive in rec.texts as
// JSON status texts and reports, not as codes; `rec` and the suite's set-up come from the base
// fixture.
class OnvifAdapter : public OnvifCamera
{
protected:
    OnvifEntries e = onvifSupportEntries();

    // A result of 0 means only that the login was started: a wrong password gets 0 too, and its
    // refusal comes later in rec.texts. The password goes into the JSON unescaped, so it must hold
    // no quote or backslash.
    int login(void* dev, uint16_t port, const char* password)
    {
        const std::string json = "{\"ip or id\":\"127.0.0.1\",\"media port\":" + std::to_string(port) +
                                 ",\"user\":\"admin\",\"password\":\"" + password + "\"}";
        device_login_param p{};
        p.device = dev;
        p.json = json.c_str();
        p.status_callback = &Recorder::statusText;
        p.report_callback = &Recorder::report;
        p.user = &rec;
        return e.device_login(&p);
    }

    Json::Value loginRsp(void* dev)
    {
        char buf[8192];
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns one.
        EXPECT_EQ(e.get_login_rsp(dev, buf, sizeof buf), 0);
        Json::Value v;
        Json::Reader().parse(buf, v);
        return v;
    }
};

TEST_F(OnvifAdapter, LogsInWithChannelsAndLoginAnswer)
{
    struct Case
    {
        const char* sources;
        int channels;
        unsigned lowType;
        // In hexadecimal the two LowType values are 0x00010100 and 0x00120105; the second is also
        // what the BlockFields test expects from its hand-made block.
        int devType;
    } cases[] = {{"1", 1, 65792, 4}, {"4", 4, 1179909, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sources);
        bvtest::OnvifSim sim;
        ASSERT_TRUE(sim.start({"--sources", c.sources}));
        rec.texts.clear();
        void* dev = e.create_device();
        ASSERT_TRUE(dev);
        DeviceGuard guard{e, dev};
        ASSERT_EQ(login(dev, sim.port(), "admin123"), 0);
        ASSERT_TRUE(rec.waitText("{\"status\":\"success\"}"));
        // This report gives `online` as a boolean, while BvSDKChannelStatusEx below gives it as
        // the number 1.
        std::string online = "BvSDKChannelStatus [";
        for (int i = 0; i < c.channels; ++i)
            online += std::string(i ? "," : "") + "{\"online\":true}";
        online += "]";
        ASSERT_TRUE(rec.waitText(online));
        EXPECT_EQ(rec.texts.front(), "{\"status\":\"connecting\"}");
        EXPECT_EQ(e.get_channel_number(dev), c.channels);
        EXPECT_EQ(e.get_device_type(dev), c.devType);
        Json::Value rsp = loginRsp(dev);
        EXPECT_EQ(rsp["ChannelNum"].asInt(), c.channels);
        EXPECT_EQ(rsp["LowType"].asUInt(), c.lowType);
        EXPECT_EQ(rsp["UiType"].asInt(), 0);
        if (c.channels > 1) {
            // The text lists four channels because the only case with more than one channel has
            // four.
            EXPECT_TRUE(rec.waitText("BvSDKChannelStatusEx [{\"online\":1},{\"online\":1},{\"online\":1},{\"online\":1}]"));
        }
        EXPECT_EQ(e.device_logout(dev), 0);
        // Taken after the logout and compared again after the destroy, so a text that arrives in
        // between fails the test.
        const size_t n = rec.texts.size();
        // Logged out: the answer still describes the device as last seen; nothing more arrives.
        EXPECT_EQ(e.get_channel_number(dev), c.channels);
        EXPECT_EQ(e.destroy_device(dev), 0);
        // -1 stands for a device that does not exist. One that exists but never logged in answers
        // 0, as the wrong-password test checks.
        EXPECT_EQ(e.get_channel_number(dev), -1) << "no device: no count";
        EXPECT_EQ(e.get_device_type(dev), -1);
        EXPECT_EQ(rec.texts.size(), n);
    }
}

TEST_F(OnvifAdapter, WrongPasswordBadJsonAndHandles)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({}));
    void* dev = e.create_device();
    DeviceGuard guard{e, dev};
    ASSERT_EQ(login(dev, sim.port(), "nope"), 0);
    // One refused login gives two texts with the same reason: first the password error, then the
    // close. They correspond to codes 104 and 2 of the library's login loop.
    ASSERT_TRUE(rec.waitText(R"({"reason":"the camera refused the user name or password","status":"user or password error"})"));
    ASSERT_TRUE(rec.waitText(R"({"reason":"the camera refused the user name or password","status":"close"})"));
    // Never come to "success": the answer is the login's all-zero block, no type stamp.
    const Json::Value zero = loginRsp(dev);
    for (const char* key : {"LowType", "HighType", "ChannelNum", "UserSetRight", "PreviewChannel", "UserPreview", "UiType"})
        EXPECT_EQ(zero[key].asUInt(), 0u) << key;
    EXPECT_EQ(zero["DeviceName"].asString(), "");
    EXPECT_EQ(e.get_device_type(dev), 0);
    EXPECT_EQ(e.get_channel_number(dev), 0);

    device_login_param bad{};
    bad.device = dev;
    bad.json = "{not json";
    EXPECT_EQ(e.device_login(&bad), -3);
    bad.device = nullptr;
    // The JSON is still broken here, yet the answer is -4 and not -3: the device is checked before
    // the JSON is parsed.
    EXPECT_EQ(e.device_login(&bad), -4);
    EXPECT_EQ(e.device_logout(nullptr), -4);
    EXPECT_EQ(e.destroy_device(nullptr), 0);
    // Each entry has its own answer to a null device: 0 here, -5 for the volume, a null handle for
    // the preview. Callers see these values, so they are fixed one by one.
    EXPECT_EQ(e.get_analogy_channel_number(nullptr), 0);
    EXPECT_EQ(e.set_volume(nullptr, 1), -5);
    EXPECT_EQ(e.start_preview(nullptr), nullptr);

    // The answer text fits only with room for its NUL.
    std::vector<char> big(8192);
    ASSERT_EQ(e.get_login_rsp(dev, big.data(), int(big.size())), 0);
    const std::string text = big.data();
    // Exactly as long as the text and so one byte short. A text of 500 characters is refused with
    // 500 bytes and accepted with 501.
    std::vector<char> buf(text.size());
    EXPECT_EQ(e.get_login_rsp(dev, buf.data(), int(buf.size())), -6);
    buf.resize(text.size() + 1);
    EXPECT_EQ(e.get_login_rsp(dev, buf.data(), int(buf.size())), 0);
    e.destroy_device(dev);
}

// A four-source PTZ camera: each channel says it can move, and channel 2's commands go to its
// own profile.
TEST_F(OnvifAdapter, PtzOnChannelTwoOfAFourSourceCamera)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--sources", "4", "--ptz", "--own-presets"}));
    rec.texts.clear();
    void* dev = e.create_device();
    DeviceGuard guard{e, dev};
    ASSERT_EQ(login(dev, sim.port(), "admin123"), 0);
    EXPECT_TRUE(rec.waitText(R"(BvSDKChannelStatusEx [{"online":1,"ptz":1},{"online":1,"ptz":1},{"online":1,"ptz":1},{"online":1,"ptz":1}])"));
    // Channels in the JSON count from 0, so channel 1 is the second source and its profile is
    // Profile_2_0. Left is a negative pan, and speed 50 becomes -0.5.
    EXPECT_EQ(e.ptz_control(dev, R"({"ptz type":"normal","channel":1,"operation":"left","flag":"start","speed":50})"), 0);
    EXPECT_TRUE(sim.waitFor("ptz-move", 1, 5000, "profile=Profile_2_0 pan=-0.5"));
    // Set before it is called, so that the simulator can find it. Index 0 in the JSON is preset 1
    // at the camera.
    EXPECT_EQ(e.ptz_control(dev, R"({"ptz type":"preset","channel":1,"operation":"set","index":0})"), 0);
    EXPECT_EQ(e.ptz_control(dev, R"({"ptz type":"preset","channel":1,"operation":"call","index":0})"), 0);
    EXPECT_TRUE(sim.waitFor("preset-goto", 1, 5000, "token=4 found=1 preset=1"));
    // Moves and presets name their operation's action, as cameras that dispatch by it need.
    for (const char* op : {"ContinuousMove", "SetPreset", "GotoPreset"})
        EXPECT_EQ(sim.count("soap", QString("op=%1 service=ptz auth=ok action=http://www.onvif.org/ver20/ptz/wsdl/%1")
                                        .arg(op)),
                  1)
            << op;
    EXPECT_EQ(e.ptz_control(dev, R"({"ptz type":"normal","channel":1,"operation":"left","flag":"stop","speed":50})"), 0);
    EXPECT_TRUE(sim.waitFor("soap", 1, 5000, "op=Stop service=ptz auth=ok action=http://www.onvif.org/ver20/ptz/wsdl/Stop"));
    // Channel 1's preset 1 is not channel 2's.
    EXPECT_EQ(e.ptz_control(dev, R"({"ptz type":"preset","channel":0,"operation":"clear","index":0})"), -1);
    // Channel 0 never had a preset set, so the -1 above comes without a removal reaching the
    // camera; channel 2's preset stays.
    EXPECT_EQ(sim.count("preset-remove"), 0);
    e.device_logout(dev);
}

// A camera without a PTZ configuration in its profiles says no channel can move.
TEST_F(OnvifAdapter, ChannelsWithoutPtzSayNothingOfIt)
{
    bvtest::OnvifSim sim;
    ASSERT_TRUE(sim.start({"--sources", "2"}));
    rec.texts.clear();
    void* dev = e.create_device();
    DeviceGuard guard{e, dev};
    ASSERT_EQ(login(dev, sim.port(), "admin123"), 0);
    // The whole text must match, so the `ptz` key has to be absent: a "ptz":0 would fail.
    EXPECT_TRUE(rec.waitText(R"(BvSDKChannelStatusEx [{"online":1},{"online":1}])"));
    e.device_logout(dev);
}

// A login that fails says why, and a camera whose clock cannot be read is no password error.
TEST_F(OnvifAdapter, FailedLoginsCarryTheirReason)
{
    // Each row makes one step of the login fail and gives the reason the user should see. The
    // password is right in all of them.
    struct Case
    {
        QStringList sim;
        const char* password;
        const char* status;
        const char* reason;
    } cases[] = {
        {{"--clock-garbage", "--auth-all"}, "admin123", "close",
         "the camera's clock could not be read (its GetSystemDateAndTime answer holds no valid time), so the camera "
         "refused the login"},
        {{"--unsupported", "GetCapabilities"}, "admin123", "close",
         "the camera refused GetCapabilities: not supported: GetCapabilities"},
        {{"--unsupported", "GetProfiles"}, "admin123", "close", "the camera gave no stream address for any profile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sim.join(' ').toStdString());
        bvtest::OnvifSim sim;
        ASSERT_TRUE(sim.start(c.sim));
        rec.texts.clear();
        void* dev = e.create_device();
        DeviceGuard guard{e, dev};
        ASSERT_EQ(login(dev, sim.port(), c.password), 0);
        Json::Value want;
        want["status"] = c.status;
        want["reason"] = c.reason;
        // FastWriter ends its output with a newline that the adapter's text does not have, so the
        // last character is cut. Writing the expected text with jsoncpp also gives its sorted
        // keys, `reason` before `status`.
        EXPECT_TRUE(rec.waitText(Json::FastWriter().write(want).substr(0, Json::FastWriter().write(want).size() - 1)))
            << (rec.texts.empty() ? std::string() : rec.texts.back());
        EXPECT_EQ(std::count(rec.texts.begin(), rec.texts.end(), std::string(R"({"status":"user or password error"})")), 0);
        e.device_logout(dev);
    }
}

// Fills a login block by hand at fixed byte offsets and checks the JSON made from it. The block
// starts zeroed, so the bytes not set here read as 0 or as the end of a text.
TEST(OnvifLoginAnswer, BlockFields)
{
    std::array<uint8_t, onvif_connection::kBlockSize> b{};
    b[166] = 4;
    b[234] = 52;
    std::memcpy(&b[248], "_p2p", 4);
    b[228] = 0x03;           // WifiStatus, RtspPageEnable
    // Byte 230 is the third byte of the little-endian word at 228, so its bits 1 to 4 are bits 17
    // to 20 of that word: 0x1E >> 1 = 15.
    b[230] = 0x1E;           // bits 17..20 (CloudSGSerSwitch) = 15
    // The switch sits in bits 2 and 3: 0x0C >> 2 = 3.
    b[232] = 0x0C;           // PasswordSwitch = 3
    std::memcpy(&b[44], "Cam", 3);
    // Has to run before login_rsp_of, which describes the block as it stands at that moment.
    onvif_connection::stamp_type(b);
    Json::Value v;
    Json::Reader().parse(onvif_connection::login_rsp_of(b), v);
    EXPECT_EQ(v["LowType"].asUInt(), 0x00120105u);
    EXPECT_EQ(v["HighType"].asUInt(), 0x42760305u);
    // Byte 234 holds 52 but is answered as 50 together with the UI52Type flag. The 51 set further
    // down is passed on unchanged and without the flag.
    EXPECT_EQ(v["UiType"].asInt(), 50);
    EXPECT_TRUE(v["UI52Type"].asBool());
    // The text starting with an underscore is not handed on as an id; the answer is empty.
    EXPECT_EQ(v["p2pId"].asString(), "");
    EXPECT_EQ(v["WifiStatus"].asInt(), 1);
    EXPECT_EQ(v["RtspPageEnable"].asInt(), 1);
    EXPECT_EQ(v["CloudSGSerSwitch"].asInt(), 15);
    EXPECT_EQ(v["PasswordSwitch"].asInt(), 3);
    EXPECT_EQ(v["DeviceName"].asString(), "Cam");
    EXPECT_EQ(v["PreviewChannel_EX"].size(), 8u);
    EXPECT_TRUE(v["FishEye"].isMember("isFishEye"));
    b[234] = 51;
    // Parsing replaces the whole value, so no UI52Type can be left over from the first answer.
    Json::Reader().parse(onvif_connection::login_rsp_of(b), v);
    EXPECT_EQ(v["UiType"].asInt(), 51);
    EXPECT_FALSE(v.isMember("UI52Type"));
}

// Codes without a text, among them 190, 611 and 890 from a normal login and the unknown -1, must
// give an empty string and not null: EXPECT_STREQ tells the two apart.
TEST(OnvifLoginAnswer, StatusTexts)
{
    const std::pair<int, const char*> cases[] = {
        {0, "connecting"}, {2, "close"},    {3, "close"},      {4, "close"},       {101, "success"},
        {103, "user or password error"},    {104, "user or password error"},       {106, "user no right"},
        {111, "force change password"},     {122, "relay mode"}, {105, ""},        {109, ""},
        {123, ""},        {190, ""},        {611, ""},         {890, ""},          {-1, ""},
        {102, "user logined"}, {107, "ip filter"}, {108, "max user"}, {110, "user disabled"},
        {112, "force close brower"}, {113, "forbidden ip"}, {121, "p2p mode"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(onvif_connection::status_text(c.first), c.second) << c.first;
}

TEST(OnvifSearchJson, RecordFields)
{
    SearchDevRsp r{};
    std::strcpy(r.ip, "10.0.0.5");
    r.netMode = 3;
    r.mediaPort = 8080;
    // An id that starts with a space is answered as empty, while AB12 further down comes through
    // whole.
    std::strcpy(r.p2pId, " abc");
    std::strcpy(r.devName, "IPC");
    Json::Value v;
    Json::Reader().parse(onvif_search_modify::result_json(r), v);
    EXPECT_EQ(v["ip"].asString(), "10.0.0.5");
    EXPECT_EQ(v["network mode"].asString(), "unknown");
    EXPECT_EQ(v["p2p id"].asString(), "");
    EXPECT_EQ(v["media port"].asUInt(), 8080u);
    EXPECT_EQ(v["device name"].asString(), "IPC");
    r.netMode = 2;
    std::strcpy(r.p2pId, "AB12");
    Json::Reader().parse(onvif_search_modify::result_json(r), v);
    EXPECT_EQ(v["network mode"].asString(), "static");
    EXPECT_EQ(v["p2p id"].asString(), "AB12");
    // With an empty request the search does not start, so the stop after it has nothing to end and
    // still answers 0.
    EXPECT_EQ(onvif_search_modify::search_device_start("", nullptr, nullptr), -1);
    EXPECT_EQ(onvif_search_modify::search_device_stop(), 0);
}

}  // namespace
