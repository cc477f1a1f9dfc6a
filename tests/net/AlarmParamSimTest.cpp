// The alarm-parameter channel of the network SDK end to end against the simulator: its opening
// with the client value, JSON both ways in every protection mode, the heartbeat, a muted device
// given up and reopened, a refusal retried, texts dropped while down, and a stop that returns at
// once with nothing after it.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetAlarmParam.h"
#include "BvNet/NetTesting.h"
#include "SimConnection.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace bvtest;

// Named, not anonymous: the fixture below holds one, and the unity build joins the files.
namespace alarm_param_test {

struct ParamRecorder
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> texts;
    std::vector<int> states;

    static void onData(const char* data, int length, void* user)
    {
        auto* self = static_cast<ParamRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.emplace_back(data, size_t(length));
        self->cv.notify_all();
    }
    static void onStatus(int32_t state, void* user)
    {
        auto* self = static_cast<ParamRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->states.push_back(state);
        self->cv.notify_all();
    }
    template <typename Pred>
    bool wait(Pred pred, int ms = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(ms)), [&] { return pred(); });
    }
    int ups()
    {
        int n = 0;
        for (int s : states)
            n += s == 1;
        return n;
    }
    size_t calls()
    {
        std::lock_guard<std::mutex> lk(m);
        return texts.size() + states.size();
    }
};

int send(BvNetHandle channel, const std::string& text)
{
    BvNetAlarmParamJson j {};
    j.json = text.data();
    j.length = uint32_t(text.size());
    return BvNetSendAlarmParamJson(channel, &j);
}

}  // namespace alarm_param_test

using namespace alarm_param_test;

class AlarmParamSimTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
    void TearDown() override
    {
        // A failed assertion leaves its channel open, and the release at the suite's end would
        // wait for its workers forever; a stopped handle is only looked up and not found.
        BvNetStopAlarmParamInfo(&opened);
        bvnet::testing::SetAlarmParamPeriodMs(0);
    }

    BvNetHandle start(BvNetHandle conn)
    {
        BvNetAlarmParamRequest p {};
        p.dataCallback = &ParamRecorder::onData;
        p.statusCallback = &ParamRecorder::onStatus;
        p.userData = &rec;
        opened = BvNetStartAlarmParamInfo(conn, &p);
        return opened;
    }

    ParamRecorder rec;
    BvNetHandle opened = nullptr;
};

class AlarmParamModes : public AlarmParamSimTest, public ::testing::WithParamInterface<const char*>
{
};

// The default period (5 s) stays: a stop that waited for the receive's time-out would show.
TEST_P(AlarmParamModes, CarriesJsonBothWaysAndStopsAtOnce)
{
    SimConnection c;
    ASSERT_TRUE(c.start({"--mode", GetParam(), "--control"}));
    BvNetHandle ch = start(c.conn.h);
    ASSERT_NE(ch, nullptr);
    // The first login's user identifier is the simulator's first, 0x1000.
    ASSERT_TRUE(c.sim.waitFor("alarm-param-open", 1, 15000, "client=4096 result=0"))
        << c.sim.lines().join('\n').toStdString();
    ASSERT_TRUE(rec.wait([&] { return rec.ups() == 1; }));

    EXPECT_EQ(send(ch, "{\"MsgId\":\"FD_getGroup_VMS\",\"n\":1}"), 0);
    ASSERT_TRUE(rec.wait([&] { return !rec.texts.empty(); }));
    ASSERT_TRUE(c.sim.waitFor("alarm-param-json", 1, 5000, "text={\"MsgId\":\"FD_getGroup_VMS\",\"n\":1}"));
    ASSERT_TRUE(c.sim.control("alarm-param {\"msgType\":\"push\",\"v\":2}"));
    ASSERT_TRUE(rec.wait([&] { return rec.texts.size() == 2; }));
    {
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(rec.texts[0], "{\"MsgId\":\"FD_getGroup_VMS\",\"n\":1,\"result\":\"success\"}");
        EXPECT_EQ(rec.texts[1], "{\"msgType\":\"push\",\"v\":2}") << "pushed texts arrive as sent";
    }

    const auto t0 = std::chrono::steady_clock::now();
    BvNetStopAlarmParamInfo(&ch);
    const auto took = std::chrono::steady_clock::now() - t0;
    EXPECT_EQ(ch, nullptr);
    EXPECT_LT(took, std::chrono::milliseconds(2500)) << "the stop cuts the receive short";
    const size_t calls = rec.calls();
    ASSERT_TRUE(c.sim.waitFor("alarm-param-closed", 1, 10000));
    ASSERT_TRUE(c.sim.control("alarm-param {\"late\":1}"));
    EXPECT_EQ(rec.calls(), calls) << "nothing after the stop";
    std::lock_guard<std::mutex> lk(rec.m);
    EXPECT_EQ(rec.states, std::vector<int>{1});
}

// A text longer than the device's 100 KiB message buffer goes in 1 KiB pieces with pauses
// between them: the device reads it in many small reads, where a whole send fills its buffer
// a few large reads at a time.
TEST_P(AlarmParamModes, LongTextsGoInPacedPieces)
{
    SimConnection c;
    ASSERT_TRUE(c.start({"--mode", GetParam()}));
    BvNetHandle ch = start(c.conn.h);
    ASSERT_NE(ch, nullptr);
    ASSERT_TRUE(c.sim.waitFor("alarm-param-open", 1, 15000, "result=0"));
    ASSERT_TRUE(rec.wait([&] { return rec.ups() == 1; }));
    const std::string text = "{\"MsgId\":\"big\",\"pad\":\"" + std::string(200000, 'x') + "\"}";
    EXPECT_EQ(send(ch, text), 0);
    ASSERT_TRUE(c.sim.waitFor("alarm-param-json", 1, 30000, "text={\"MsgId\":\"big\""));
    int reads = 0;
    for (const QString& line : c.sim.lines())
        if (line.contains("alarm-param-json") && line.contains("MsgId\":\"big"))
            reads = line.section("reads=", 1).section(' ', 0, 0).toInt();
    EXPECT_GE(reads, 30) << "the text came in " << reads << " reads";
    ASSERT_TRUE(rec.wait([&] { return !rec.texts.empty(); }, 30000));
    BvNetStopAlarmParamInfo(&ch);
}

INSTANTIATE_TEST_SUITE_P(Modes, AlarmParamModes, ::testing::Values("0", "2", "4"));

TEST_F(AlarmParamSimTest, RefusesBadArguments)
{
    BvNetAlarmParamRequest none {};
    EXPECT_EQ(BvNetStartAlarmParamInfo(nullptr, &none), nullptr);
    SimConnection c;
    ASSERT_TRUE(c.start({"--mode", "0"}));
    EXPECT_EQ(BvNetStartAlarmParamInfo(c.conn.h, nullptr), nullptr);
    EXPECT_EQ(BvNetStartAlarmParamInfo(c.conn.h, &none), nullptr) << "no data callback";
    BvNetHandle ch = start(c.conn.h);
    ASSERT_NE(ch, nullptr);
    BvNetAlarmParamJson empty {};
    EXPECT_EQ(BvNetSendAlarmParamJson(nullptr, &empty), -1);
    EXPECT_EQ(BvNetSendAlarmParamJson(ch, nullptr), -1);
    EXPECT_EQ(BvNetSendAlarmParamJson(ch, &empty), -1);
    empty.json = "x";
    EXPECT_EQ(BvNetSendAlarmParamJson(ch, &empty), -1) << "length 0";
    BvNetStopAlarmParamInfo(&ch);
    EXPECT_EQ(send(reinterpret_cast<BvNetHandle>(uintptr_t(12345)), "{}"), -1) << "unknown handle";
    BvNetStopAlarmParamInfo(&ch);
    BvNetStopAlarmParamInfo(nullptr);
}

TEST_F(AlarmParamSimTest, HeartbeatsKeepItAndAMutedDeviceIsGivenUpThenReopened)
{
    // Long enough that a loaded machine still answers every heartbeat of a period in time.
    bvnet::testing::SetAlarmParamPeriodMs(400);
    // The device's answers may come from a file: the first name that the request holds.
    QTemporaryDir dir;
    const QString answers = dir.filePath("answers.json");
    QFile file(answers);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"again": {"MsgId": "again", "from": "file"}})");
    file.close();
    SimConnection c;
    ASSERT_TRUE(c.start({"--mode", "0", "--control", "--alarm-param-answers", answers}));
    BvNetHandle ch = start(c.conn.h);
    ASSERT_NE(ch, nullptr);
    ASSERT_TRUE(rec.wait([&] { return rec.ups() == 1; }));
    ASSERT_TRUE(c.sim.waitFor("alarm-param-heartbeat", 3, 10000, "muted=0"));
    {
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(rec.states, std::vector<int>{1}) << "answered heartbeats keep the channel";
    }
    ASSERT_TRUE(c.sim.control("alarm-param mute=1"));
    // The reopening follows at once: by the time the wait looks, the last state may be 1 again.
    ASSERT_TRUE(rec.wait([&] { return std::count(rec.states.begin(), rec.states.end(), 2) == 1; }))
        << c.sim.lines().join('\n').toStdString();
    // Four heartbeats went unanswered before the channel was given up.
    EXPECT_GE(c.sim.count("alarm-param-heartbeat", "muted=1"), 3);
    ASSERT_TRUE(rec.wait([&] { return rec.ups() == 2; }));
    EXPECT_EQ(c.sim.count("alarm-param-open"), 2);
    EXPECT_EQ(send(ch, "{\"again\":1}"), 0);
    ASSERT_TRUE(rec.wait([&] { return !rec.texts.empty(); }));
    {
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(rec.texts[0], "{\"MsgId\":\"again\",\"from\":\"file\"}");
    }
    BvNetStopAlarmParamInfo(&ch);
}

TEST_F(AlarmParamSimTest, RefusalIsRetriedLaterAndTextsWhileDownAreDropped)
{
    bvnet::testing::SetAlarmParamPeriodMs(300);
    SimConnection c;
    ASSERT_TRUE(c.start({"--mode", "0", "--control"}));
    ASSERT_TRUE(c.sim.control("reply 5 main=282"));
    BvNetHandle ch = start(c.conn.h);
    ASSERT_NE(ch, nullptr);
    ASSERT_TRUE(c.sim.waitFor("alarm-param-open", 1, 15000, "result=5"));
    const auto refused = std::chrono::steady_clock::now();
    EXPECT_EQ(send(ch, "{\"lost\":1}"), 1) << "the channel is down";
    ASSERT_TRUE(rec.wait([&] { return rec.ups() == 1; }));
    EXPECT_GE(std::chrono::steady_clock::now() - refused, std::chrono::milliseconds(500))
        << "a refusal waits two periods before the next opening";
    EXPECT_EQ(c.sim.count("alarm-param-open"), 2);
    EXPECT_EQ(send(ch, "{\"kept\":1}"), 0);
    ASSERT_TRUE(c.sim.waitFor("alarm-param-json", 1, 5000));
    EXPECT_EQ(c.sim.count("alarm-param-json", "lost"), 0);
    BvNetStopAlarmParamInfo(&ch);
}
