// Remote and synchronised playback through the wrapper's plain functions against the
// simulator's recordings: status texts, frames to the play instance, flow control through the
// frame callback, speed changes that restart the device stream or not by the device's
// capability, reverse play, seeking, and groups that own their members.
#include "common/TestSupport.h"
#include "EventSink.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/brevanto/DeviceManager/remote_playback.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/bvDev.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"
#include "Common/BvFrame.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace playback_sim {

struct Texts
{
    std::mutex m;
    std::vector<std::string> all;

    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<Texts*>(user);
        std::lock_guard<std::mutex> lock(self->m);
        self->all.emplace_back(text ? text : "END");
    }
    std::vector<std::string> statuses()
    {
        std::lock_guard<std::mutex> lock(m);
        std::vector<std::string> out;
        for (const std::string& t : all)
            out.push_back(QJsonDocument::fromJson(QByteArray::fromStdString(t)).object().value("status").toString().toStdString());
        return out;
    }
    bool waitStatus(const std::string& s, int ms = 20000)
    {
        return bvtest::waitUntil([&] {
            for (const std::string& t : statuses())
                if (t == s)
                    return true;
            return false;
        }, ms);
    }
};

// The frame callback: counts what reaches it and answers `answer`.
struct Frames
{
    std::atomic<int> count{0};
    std::atomic<int> answer{1};
    std::atomic<uint64_t> lastTime{0};

    static int callback(void* frame, unsigned length, void* user)
    {
        auto* self = static_cast<Frames*>(user);
        if (frame && length >= BV_FRAME_HEAD_SIZE) {
            ++self->count;
            self->lastTime = static_cast<const __BV_FRAME_S__*>(frame)->time;
        }
        return self->answer;
    }
};

// Texts and frames share the one user pointer of a session.
struct Sink
{
    Texts texts;
    Frames frames;
    static void onText(const char* text, void* user) { Texts::callback(text, &static_cast<Sink*>(user)->texts); }
    static int onFrame(void* f, unsigned n, void* user) { return Frames::callback(f, n, &static_cast<Sink*>(user)->frames); }
};

class SimRemotePlayback : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }

    bool login(const QStringList& extra = {})
    {
        QStringList args{"--channels", "4", "--record-dates", "2024-05-01", "--record-spans", "10:00:00+4"};
        args << extra;
        if (!sim.start(args))
            return false;
        dev = bv_create_device();
        json = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        p.user = &login_;
        p.status_callback = &Texts::callback;
        if (bv_device_login_ex(&p) != 0)
            return false;
        return login_.waitStatus("success", 15000);
    }
    void* play(Sink* sink, const std::string& request)
    {
        remote_playback_param p;
        std::memset(&p, 0, sizeof p);
        p.device = dev;
        p.json = request.c_str();
        p.status_callback = &Sink::onText;
        p.user = sink;
        p.frame_callback = &Sink::onFrame;
        return bv_start_remote_playback(&p);
    }
    // A group of the members, reporting to `sink` when given.
    void* group(std::vector<void*> members, Sink* sink = nullptr)
    {
        sync_playback_param p;
        std::memset(&p, 0, sizeof p);
        p.sessions = members.data();
        p.count = int32_t(members.size());
        p.status_callback = sink ? &Sink::onText : nullptr;
        p.user = sink;
        return bv_start_sync_playback(&p);
    }
    // Two members of `request` playing in one group, the first with its first frame.
    struct PlayingPair
    {
        Sink a, b;
        void* m1 = nullptr;
        void* m2 = nullptr;
        void* group = nullptr;
    };
    void playPair(PlayingPair& p, const std::string& request)
    {
        ASSERT_TRUE(login({"--playback-speed", "1"}));
        p.m1 = play(&p.a, request);
        p.m2 = play(&p.b, request);
        p.group = group({p.m1, p.m2});
        ASSERT_NE(p.group, nullptr);
        ASSERT_TRUE(p.a.texts.waitStatus("network frame arrieved"));
    }
    void TearDown() override
    {
        if (dev)
            bv_destroy_device(dev);
    }

    bvtest::DevSim sim;
    void* dev = nullptr;
    std::string json;
    Texts login_;
};

const std::string kRequest =
    R"({"channel": 0, "record type": 255, "begin time": "2024-5-1 10:0:0", "end time": "2024-5-1 10:0:4"})";
const std::string kSyncRequest =
    R"({"channel": 0, "sync play": true, "begin time": "2024-5-1 10:0:0", "end time": "2024-5-1 10:0:4"})";

}  // namespace playback_sim

using namespace playback_sim;

TEST(RemotePlaybackRules, TimeTextsAreReadLeniently)
{
    struct Case
    {
        const char* text;
        bool ok;
        BvNetDateTime t;
    };
    const Case cases[] = {
        {"2024-5-1 9:3:7", true, {2024, 5, 1, 9, 3, 7, 0}},
        {"2024-05-01 23:59:59", true, {2024, 5, 1, 23, 59, 59, 0}},
        {"2024-5-1 9:3", false, {}},
        {"2024/5/1 9:3:7", false, {}},
        {"2024-5-1T9:3:7", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        BvNetDateTime t{};
        EXPECT_EQ(remote_playback::parse_time(c.text, &t), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::memcmp(&t, &c.t, sizeof t), 0) << c.text;
        }
    }
}

TEST(RemotePlaybackRules, RestartsAndControlModesByCapability)
{
    struct Case
    {
        const char* to;
        const char* from;
        int capability;
        bool restart;
        int control;  // of `to`
    };
    const Case cases[] = {
        {"2 times faster", "normal", 2, false, 0},
        {"4 times faster", "normal", 2, true, 2},
        {"8 times faster", "normal", 2, true, 4},
        {"16 times faster", "4 times faster", 2, false, 5},
        {"4 times faster", "normal", 1, true, 1},
        {"4 times faster", "normal", 0, false, 0},
        {"2 times reverse", "1 times reverse", 2, false, 20},
        {"1 times reverse", "2 times reverse", 2, false, 20},
        {"4 times reverse", "1 times reverse", 2, false, 21},
        {"1 times reverse", "8 times faster", 2, true, 20},
        {"1 times reverse", "normal", 0, false, 0},
        {"normal", "16 times slower", 2, false, 0},
    };
    for (const Case& c : cases) {
        const int to = remote_playback::play_mode_of(c.to), from = remote_playback::play_mode_of(c.from);
        ASSERT_GT(to, 0) << c.to;
        EXPECT_EQ(remote_playback::needs_restart(to, from, c.capability, 0), c.restart) << c.from << " -> " << c.to;
        EXPECT_EQ(remote_playback::control_mode(to, c.capability, 0), c.control) << c.to;
    }
    EXPECT_EQ(remote_playback::play_mode_of("3 times faster"), -1);
    // Pause and single frame keep the control mode in force.
    EXPECT_EQ(remote_playback::control_mode(3, 2, 4), 4);
    EXPECT_EQ(remote_playback::control_mode(48, 2, 21), 21);
}

TEST(RemotePlaybackRules, StatusTexts)
{
    EXPECT_STREQ(remote_playback::net_status_text(302), "");
    EXPECT_STREQ(remote_playback::net_status_text(200), "unknown error");
    EXPECT_STREQ(remote_playback::net_status_text(300), "preivew closed");
    EXPECT_STREQ(remote_playback::net_status_text(324), "network frame arrieved");
    EXPECT_STREQ(remote_playback::net_status_text(309), "record I frame end");
    EXPECT_STREQ(remote_playback::play_message_text(11), "file play end");
    EXPECT_STREQ(remote_playback::play_message_text(1), "unknown error");
}

// The recording's frames reach the frame callback; the session's texts carry its channel; the
// stop makes the handle unknown.
TEST_F(SimRemotePlayback, PlaysTheRecordingWithItsStatusTexts)
{
    ASSERT_TRUE(login());
    Sink sink;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sink.texts.waitStatus("record I frame end"));
    EXPECT_EQ(sink.frames.count, 100);
    const std::vector<std::string> st = sink.texts.statuses();
    ASSERT_GE(st.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(st.begin(), st.begin() + 4),
              (std::vector<std::string>{"start open stream", "open stream success", "network frame arrieved",
                                        "record I frame end"}));
    {
        std::lock_guard<std::mutex> lock(sink.texts.m);
        EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(sink.texts.all[0])).object().value("channel").toInt(-1), 0);
    }
    EXPECT_EQ(bv_stop_playback(s), 0);
    EXPECT_EQ(bv_stop_playback(s), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "normal"})"), BV_ERR_NO_SESSION);
}

TEST_F(SimRemotePlayback, RefusedRequestsGiveNoSession)
{
    ASSERT_TRUE(login());
    Sink sink;
    EXPECT_EQ(play(&sink, "not json"), nullptr);
    EXPECT_EQ(play(&sink, R"({"begin time": "2024/5/1 10:0:0", "end time": "2024-5-1 10:0:4"})"), nullptr);
    remote_playback_param p;
    std::memset(&p, 0, sizeof p);
    p.json = kRequest.c_str();
    EXPECT_EQ(bv_start_remote_playback(&p), nullptr);  // no device
    EXPECT_EQ(bv_start_remote_playback(nullptr), nullptr);
}

// A frame callback answering 2 holds the device back once; 0 drops frames without holding it.
TEST_F(SimRemotePlayback, FrameCallbackSteersTheFlow)
{
    ASSERT_TRUE(login({"--playback-speed", "2"}));
    Sink sink;
    sink.frames.answer = 2;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sim.waitFor("playback-hold", 1, 10000));
    sink.frames.answer = 0;
    // A request made while a frame is being handed over is skipped (the player asks again).
    const int more = sim.count("playback-more");
    bool asked = false;
    for (int i = 0; i < 50 && !asked; ++i) {
        ASSERT_EQ(bv_request_more_frame(s), 0);
        asked = sim.waitFor("playback-more", more + 1, 200);
    }
    ASSERT_TRUE(asked);
    ASSERT_TRUE(sink.texts.waitStatus("record I frame end"));
    EXPECT_EQ(sim.count("playback-hold"), 1);
    EXPECT_EQ(bv_stop_playback(s), 0);
}

// Speed changes over the device's capability: only those the device delivers itself restart
// its stream, in their control mode.
TEST_F(SimRemotePlayback, SpeedChangesRestartByCapability)
{
    ASSERT_TRUE(login({"--playback-capability", "2", "--playback-speed", "1"}));
    Sink sink;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sink.texts.waitStatus("network frame arrieved"));
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "2 times faster"})"), 0);
    EXPECT_EQ(sim.count("playback-open"), 1);
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "4 times faster"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-open", 2, 10000));
    ASSERT_TRUE(sim.waitFor("playback-control", 1, 10000, "cmd=2 "));
    // Pause keeps the mode in force: "normal" after it is a real change back.
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "pause"})"), 0);
    EXPECT_EQ(sim.count("playback-open"), 2);
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "normal"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-open", 3, 10000));
    // No reverse-play flag: refused, nothing changes.
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "1 times reverse"})"), BV_ERR_NO_REVERSE);
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "3 times faster"})"), BV_ERR_FAIL);
    EXPECT_EQ(bv_set_play_mode(s, "{"), BV_ERR_JSON);
    EXPECT_EQ(sim.count("playback-open"), 3);
    EXPECT_EQ(bv_stop_playback(s), 0);
}

TEST_F(SimRemotePlayback, CapabilityOneAndReversePlay)
{
    ASSERT_TRUE(login({"--playback-capability", "1", "--reverse-play", "--playback-speed", "1"}));
    Sink sink;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sink.texts.waitStatus("network frame arrieved"));
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "8 times faster"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-control", 1, 10000, "cmd=1 "));
    // Reverse at capability 1: a restart (fast to reverse) in control mode 0.
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "1 times reverse"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-open", 3, 10000));
    EXPECT_EQ(sim.count("playback-control"), 1);
    EXPECT_EQ(bv_stop_playback(s), 0);
}

TEST_F(SimRemotePlayback, ReverseAtCapabilityTwoOpensBackwards)
{
    ASSERT_TRUE(login({"--playback-capability", "2", "--reverse-play", "--playback-speed", "1"}));
    Sink sink;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sink.texts.waitStatus("network frame arrieved"));
    EXPECT_EQ(bv_set_play_mode(s, R"({"operation type": "2 times reverse"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-control", 1, 10000, "cmd=20 span=1"));
    EXPECT_TRUE(sim.waitFor("playback-open", 1, 10000, "begin=2024-05-01_00:00:00"));
    EXPECT_EQ(bv_stop_playback(s), 0);
}

// A seek plays from the chosen second to the end of the end day.
TEST_F(SimRemotePlayback, SeekPlaysToTheEndOfTheEndDay)
{
    ASSERT_TRUE(login({"--playback-speed", "1"}));
    Sink sink;
    void* s = play(&sink, kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sink.texts.waitStatus("network frame arrieved"));
    EXPECT_EQ(bv_seek_by_time(s, R"({"curDateTime": "2024-5-1 10:0:2"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-open", 1, 10000, "begin=2024-05-01_10:00:02 end=2024-05-01_23:59:59"));
    EXPECT_EQ(bv_seek_by_time(s, R"({"curDateTime": "2024/5/1 10:0:2"})"), BV_ERR_FAIL);
    EXPECT_EQ(bv_seek_by_time(s, "x"), BV_ERR_JSON);
    ASSERT_TRUE(sink.texts.waitStatus("record I frame end"));
    EXPECT_EQ(bv_stop_playback(s), 0);
}

// A group starts its members' streams and owns them: after the group's stop their handles are
// unknown. Stopping a member through its device only silences it.
TEST_F(SimRemotePlayback, GroupOwnsItsMembers)
{
    ASSERT_TRUE(login({"--playback-speed", "1"}));
    Sink a, b, g;
    void* m1 = play(&a, kSyncRequest);
    void* m2 = play(&b, kSyncRequest);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    EXPECT_EQ(sim.count("playback-open"), 0);
    void* group = this->group({m1, m2}, &g);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(sim.waitFor("playback-open", 2, 10000));
    ASSERT_TRUE(a.texts.waitStatus("network frame arrieved"));
    ASSERT_TRUE(b.texts.waitStatus("network frame arrieved"));
    EXPECT_EQ(bv_sync_playback_add_session(group, m1), 0);  // already a member
    EXPECT_EQ(bv_set_play_mode(group, R"({"operation type": "1 times reverse"})"), BV_ERR_FAIL);
    EXPECT_EQ(bv_set_play_mode(group, R"({"operation type": "2 times faster"})"), 0);
    // Through its device a member is only silenced; it stays the group's.
    EXPECT_EQ(bv_stop_playback(m1), 0);
    EXPECT_EQ(bv_set_play_mode(m1, R"({"operation type": "normal"})"), 0);
    EXPECT_EQ(bv_stop_playback(group), 0);
    EXPECT_EQ(bv_stop_playback(m1), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_seek_by_time(m2, R"({"curDateTime": "2024-5-1 10:0:2"})"), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_stop_playback(group), BV_ERR_NO_SESSION);
}

// Removing the last member but one stops the group and keeps the members; the group destroys
// them when it goes.
TEST_F(SimRemotePlayback, RemovalOfTheLastMemberStopsTheGroup)
{
    ASSERT_TRUE(login({"--playback-speed", "1"}));
    Sink a, b;
    void* m1 = play(&a, kSyncRequest);
    void* m2 = play(&b, kSyncRequest);
    void* group = this->group({m1, m2});
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(sim.waitFor("playback-open", 2, 10000));
    EXPECT_EQ(bv_sync_playback_del_session(group, m2), 0);
    EXPECT_EQ(bv_sync_playback_del_session(group, m1), 0);  // the last one: the group stops
    EXPECT_EQ(bv_set_play_mode(group, R"({"operation type": "normal"})"), BV_ERR_FAIL);
    EXPECT_EQ(bv_set_play_mode(m1, R"({"operation type": "normal"})"), BV_ERR_FAIL);  // stopped, kept
    EXPECT_EQ(bv_stop_playback(group), 0);
    EXPECT_EQ(bv_stop_playback(m1), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_stop_playback(m2), BV_ERR_NO_SESSION);
}

// A logout ends the members' device streams without destroying them; the group still can.
TEST_F(SimRemotePlayback, LogoutEndsMemberStreamsOnly)
{
    PlayingPair pair;
    ASSERT_NO_FATAL_FAILURE(playPair(pair, kSyncRequest));
    void* const m1 = pair.m1;
    void* const m2 = pair.m2;
    void* const group = pair.group;
    EXPECT_EQ(bv_device_logout(dev), 0);
    EXPECT_EQ(bv_set_play_mode(m1, R"({"operation type": "normal"})"), 0);  // alive, silent
    EXPECT_EQ(bv_stop_playback(group), 0);
    EXPECT_EQ(bv_stop_playback(m1), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_stop_playback(m2), BV_ERR_NO_SESSION);
}

// A member outlives its device: asked for a decoded frame it answers that it is gone, and its
// device is not asked (it no longer exists); the group still stops it.
TEST_F(SimRemotePlayback, AMemberWhoseDeviceWentHasNoDecodedFrames)
{
    PlayingPair pair;
    ASSERT_NO_FATAL_FAILURE(playPair(pair, kSyncRequest));
    void* const m1 = pair.m1;
    void* const m2 = pair.m2;
    void* const group = pair.group;
    int exists = 0;
    std::free(bv_get_decoded_frame(m1, &exists));
    EXPECT_EQ(exists, 1);
    EXPECT_EQ(bv_device_logout(dev), 0);
    EXPECT_EQ(bv_destroy_device(std::exchange(dev, nullptr)), 0);
    for (void* m : {m1, m2}) {
        exists = 1;
        EXPECT_EQ(bv_get_decoded_frame(m, &exists), nullptr);
        EXPECT_EQ(exists, 0);
    }
    EXPECT_EQ(bv_stop_playback(group), 0);
    EXPECT_EQ(bv_stop_playback(m1), BV_ERR_NO_SESSION);
}

TEST_F(SimRemotePlayback, GroupStartRefusesUnusableMembers)
{
    ASSERT_TRUE(login());
    Sink a;
    void* alone = play(&a, kRequest);  // not started for a group
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(group({alone}), nullptr);
    EXPECT_EQ(bv_stop_playback(alone), 0);  // still its device's
    EXPECT_EQ(group({}), nullptr);
    EXPECT_EQ(bv_start_sync_playback(nullptr), nullptr);
    EXPECT_EQ(bv_sync_playback_add_session(nullptr, alone), BV_ERR_FAIL);
}

// bv-devctl playback: the recording's frames reach the player and are drawn, and the tool runs
// until the player's end ("file play end"), not the network's; a play mode set on the way is
// answered.
TEST(DevCtlPlayback, PlaysAndDrawsTheRecording)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--record-dates", "2024-05-01", "--record-spans", "10:00:00+4", "--playback-speed", "2"}));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(bvtest::toolsDir() + "/bv-devctl",
            {"playback", "--port", QString::number(sim.port()), "--begin", "2024-5-1 10:0:0", "--end",
             "2024-5-1 10:0:4", "--mode", "2 times faster"});
    ASSERT_TRUE(p.waitForFinished(bvtest::scaledMs(60000)));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("status network frame arrieved\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("mode 2 times faster 0\n")) << out.toStdString();
    EXPECT_TRUE(out.contains("status record I frame end\n")) << out.toStdString();
    const QRegularExpression re("frames (\\d+) drawn (\\d+)");
    const auto m = re.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_EQ(m.captured(1).toInt(), 100);
    EXPECT_TRUE(out.contains("status file play end\n")) << out.toStdString();
    EXPECT_GT(m.captured(2).toInt(), 0);
}

// The device object: a day's search and a playback reach their owner as events 1004 and 1006;
// a synchronised playback takes its members' registrations with it when it stops.
class SimDevObjectPlayback : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    bool login()
    {
        if (!sim.start({"--record-dates", "2024-05-01", "--record-spans", "10:00:00+4", "--playback-speed", "1"}))
            return false;
        dev = devBase::createDev(VendorBrevanto);
        sdkwtest::startObjectLogin(dev, sim, &owner);
        return sdkwtest::waitUntil(
            [&] { return owner.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); });
    }
    void* play(const std::string& json)
    {
        _Stream_Params_ sp;
        sp.owner = &owner;
        sp.json = json.c_str();
        return dev->startRemotePlay(sp);
    }
    void TearDown() override
    {
        if (dev)
            devBase::destroyDev(&dev);
    }

    bvtest::DevSim sim;
    sdkwtest::EventSink owner;
    devBase* dev = nullptr;
};

TEST_F(SimDevObjectPlayback, SearchAndPlaybackReachTheirOwner)
{
    ASSERT_TRUE(login());
    _Record_Params_ rp;
    rp.owner = &owner;
    const QByteArray day = R"({"channel": 0, "begin time": "2024-5-1 0:0:0", "end time": "2024-5-1 23:59:59"})";
    rp.json = day.constData();
    void* search = dev->searchRecordByDay(rp);
    ASSERT_NE(search, nullptr);
    // One recording, then the end (a null text).
    ASSERT_TRUE(sdkwtest::waitUntil([&] {
        for (const sdkwtest::Received& r : owner.events)
            if (r.type == DevEvent::RecordByDay && r.data.isEmpty())
                return true;
        return false;
    }));
    EXPECT_EQ(owner.count(DevEvent::RecordByDay), 2);
    dev->stopRecordSearch(search);
    EXPECT_FALSE(static_cast<bvDev*>(dev)->isSessionExist(search));

    void* s = play(kRequest);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(sdkwtest::waitUntil(
        [&] { return owner.statuses(DevEvent::RemotePlay).contains("network frame arrieved"); }));
    EXPECT_EQ(dev->setPlayMode(s, R"({"operation type": "2 times faster"})"), 0);
    EXPECT_EQ(dev->switchRemotePlayTime(s, R"({"curDateTime": "2024-5-1 10:0:1"})"), 0);
    ASSERT_TRUE(sim.waitFor("playback-open", 1, 10000, "begin=2024-05-01_10:00:01"));
    dev->stopRemotePlay(s);
    EXPECT_FALSE(static_cast<bvDev*>(dev)->isSessionExist(s));
    EXPECT_EQ(dev->setPlayMode(s, R"({"operation type": "normal"})"), 0);  // not registered: nothing called
    EXPECT_EQ(bv_stop_playback(s), BV_ERR_NO_SESSION);
}

TEST_F(SimDevObjectPlayback, GroupStopTakesItsMembersOut)
{
    ASSERT_TRUE(login());
    void* m1 = play(kSyncRequest);
    void* m2 = play(kSyncRequest);
    ASSERT_NE(m1, nullptr);
    ASSERT_NE(m2, nullptr);
    _Stream_Params_ gp;
    gp.owner = &owner;
    void* group = dev->startSyncPlayback({m1, m2}, gp);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(sim.waitFor("playback-open", 2, 10000));
    ASSERT_TRUE(sdkwtest::waitUntil(
        [&] { return owner.statuses(DevEvent::RemotePlay).count("network frame arrieved") == 2; }));
    auto* d = static_cast<bvDev*>(dev);
    EXPECT_TRUE(d->isSessionExist(m1));
    dev->stopRemotePlay(group);
    EXPECT_FALSE(d->isSessionExist(group));
    EXPECT_FALSE(d->isSessionExist(m1));
    EXPECT_FALSE(d->isSessionExist(m2));
    EXPECT_EQ(bv_set_play_mode(m1, R"({"operation type": "normal"})"), BV_ERR_NO_SESSION);
    dev->stopRemotePlay(m1);  // gone: nothing happens
}

// Play controls on a playing remote playback: the play time as text and in ms, a snapshot, a
// local recording whose file tells its time span and key frames; the refusals.
TEST_F(SimDevObjectPlayback, PlayControlsOnARemotePlayback)
{
    ASSERT_TRUE(login());
    BvRenderView view;
    view.setViewSize(320, 240);
    void* s = sdkwtest::startRemoteIn(dev, &owner, kRequest.c_str(), view.playWindow());
    ASSERT_NE(s, nullptr);
    QTemporaryDir dir;
    const std::string rec = dir.path().toStdString() + "/local.bf";
    const std::string pic = dir.path().toStdString() + "/shot.png";
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= 5; }));
    EXPECT_EQ(bv_start_record(s, ("{\"file name\": \"" + rec + "\"}").c_str()), 0);
    char text[64];
    ASSERT_EQ(bv_get_current_time(s, text, sizeof text), 0);
    EXPECT_EQ(std::string(text).substr(0, 18), "2024-05-01 10:00:0") << text;
    char small[10];
    EXPECT_EQ(bv_get_current_time(s, small, sizeof small), BV_ERR_BUFFER);
    const unsigned long long ms = bv_get_current_time_millisecond(s);
    EXPECT_GE(ms, 1714557600000ull);
    EXPECT_LE(ms, 1714557604000ull);
    EXPECT_EQ(bv_capture_picture(s, ("{\"picture name\": \"" + pic + "\"}").c_str()), 0);
    EXPECT_GT(QFileInfo(QString::fromStdString(pic)).size(), 0);
    char info[64];
    EXPECT_EQ(bv_get_net_stream_info(s, info, sizeof info), 0);
    EXPECT_TRUE(std::string(info).find("\"frame rate\": ") != std::string::npos) << info;
    EXPECT_EQ(bv_set_video_proportion(s, R"({"proportion": "16:9"})"), 0);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= 40; }));
    record_ex_param times{};
    EXPECT_EQ(bv_stop_record_ex(s, &times), 0);
    EXPECT_GE(times.start_time, 1714557600000000ull);
    EXPECT_GE(times.end_time, times.start_time);
    dev->stopRemotePlay(s);

    char span[256];
    ASSERT_EQ(bv_get_file_time(rec.c_str(), span, sizeof span), 0);
    const QJsonObject o = QJsonDocument::fromJson(span).object();
    EXPECT_TRUE(o.value("begin time").toString().startsWith("2024-05-01 10:00:0")) << span;
    EXPECT_GE(bv_get_file_key_frame_count(rec.c_str()), 1);
    EXPECT_EQ(bv_get_file_time(rec.c_str(), span, 10), BV_ERR_BUFFER);
    EXPECT_LT(bv_get_file_time((dir.path().toStdString() + "/none.bf").c_str(), span, sizeof span), 0);
    EXPECT_EQ(bv_get_file_key_frame_count("/nonexistent.bf"), 0);
    EXPECT_EQ(bv_get_current_time(s, text, sizeof text), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_get_current_time_millisecond(s), 0u);
    EXPECT_EQ(bv_start_record(s, "{}"), BV_ERR_NO_SESSION);
}

// The device object's own play controls on a remote playback: the play time in ms agrees with
// the text time, and a picture uploaded to the session and drawn from its draw callback through
// the device object shows in the window. Once stopped, both answer for a session that is gone.
TEST_F(SimDevObjectPlayback, PlayTimeInMsAndOverlayPictureThroughTheDeviceObject)
{
    ASSERT_TRUE(login());
    BvRenderView view;
    view.setViewSize(320, 240);
    struct Draw
    {
        devBase* dev = nullptr;
        std::atomic<void*> session {nullptr};
        std::atomic<int> picture {0};
        std::atomic<int> calls {0};
        std::atomic<int> failures {0};
    } draw;
    draw.dev = dev;
    _Stream_Params_ sp;
    sp.owner = &owner;
    sp.json = kRequest.c_str();
    sp.window = view.playWindow();
    sp.user = &draw;
    sp.drawCallback = [](void*, void* context) {
        auto* ctx = static_cast<_Session_Context_*>(context);
        auto* d = ctx ? static_cast<Draw*>(ctx->user) : nullptr;
        void* session = d ? d->session.load() : nullptr;
        if (!session || d->picture.load() <= 0)
            return;
        const bv_rect corner {0.9f, 0.9f, 1.0f, 1.0f};
        if (d->dev->drawPicture(session, d->picture.load(), &corner, 1.0f) != 0)
            ++d->failures;
        ++d->calls;
    };
    void* s = dev->startRemotePlay(sp);
    ASSERT_NE(s, nullptr);
    QImage blue(8, 8, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(blue.save(&buffer, "PNG"));
    }
    const QList<int> ids = dev->uploadPictureFromMemory(s, {png});
    ASSERT_EQ(ids.size(), 1);
    ASSERT_GT(ids[0], 0);
    draw.picture = ids[0];
    draw.session = s;
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return draw.calls.load() >= 3 && view.framesDrawn() >= 5; }));
    EXPECT_EQ(draw.failures.load(), 0);
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.frontImage().pixelColor(316, 236) == QColor(0, 0, 255); }))
        << "the picture is not in the window";

    const qint64 base = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), Qt::UTC).toMSecsSinceEpoch();
    char text[64];
    ASSERT_EQ(dev->getRemotePlayTime(s, text, sizeof text), 0);
    const unsigned long long ms = dev->getRemotePlayTimeMillisecond(s);
    EXPECT_GE(qint64(ms), base);
    EXPECT_LT(qint64(ms), base + 4000);
    // The text is the same play time, rounded to the second (a later read may be one on).
    const QDateTime shown = QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(shown.isValid()) << text;
    const qint64 textMs = QDateTime(shown.date(), shown.time(), Qt::UTC).toMSecsSinceEpoch();
    EXPECT_LE(std::llabs(textMs - qint64(ms)), 2000) << text << " " << ms;
    EXPECT_EQ(dev->getRemotePlayTimeMillisecond(nullptr), 0u);

    draw.session = nullptr;
    dev->stopRemotePlay(s);
    EXPECT_EQ(dev->getRemotePlayTimeMillisecond(s), 0u);
    EXPECT_EQ(dev->drawPicture(s, ids[0], nullptr, 1.0f), BV_ERR_NO_SESSION);
}

// A seek while paused shows the picture of the new time and stays paused; play goes on from it.
TEST_F(SimDevObjectPlayback, PausedSeekShowsOnePictureOfTheNewTime)
{
    ASSERT_TRUE(login());
    BvRenderView view;
    view.setViewSize(160, 120);
    void* s = sdkwtest::startRemoteIn(dev, &owner, kRequest.c_str(), view.playWindow());
    ASSERT_NE(s, nullptr);
    const qint64 base = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), Qt::UTC).toMSecsSinceEpoch();
    const auto at = [&] { return qint64(bv_get_current_time_millisecond(s)) - base; };
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return view.framesDrawn() >= 5; }));
    ASSERT_EQ(bv_set_play_mode(s, R"({"operation type": "pause"})"), 0);
    ASSERT_LT(at(), 2500);
    // The pause holds one picture (redraws of it look the same).
    QImage paused = view.frontImage();
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            const QImage now = view.frontImage();
            const bool same = now == paused;
            paused = now;
            return same;
        },
        5000, 100));

    ASSERT_EQ(bv_seek_by_time(s, R"({"curDateTime": "2024-5-1 10:0:3"})"), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return at() >= 3000 && view.frontImage() != paused; }, 10000, 10))
        << "nothing shown after the seek";
    const qint64 shown = at();
    EXPECT_LT(shown, 3200);
    const QImage picture = view.frontImage();
    EXPECT_FALSE(bvtest::waitUntil([&] { return at() > shown || view.frontImage() != picture; }, 600, 20))
        << "the seek ended the pause";

    ASSERT_EQ(bv_set_play_mode(s, R"({"operation type": "normal"})"), 0);
    EXPECT_TRUE(bvtest::waitUntil([&] { return at() > shown + 400; }, 10000, 10)) << "play stopped after the seek";
    dev->stopRemotePlay(s);
}
