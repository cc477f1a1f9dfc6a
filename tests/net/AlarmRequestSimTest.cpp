// The face-alarm report session of the network SDK end to end against the simulator: the
// private protocol's report stream and the HTTP API's poll, each delivering the simulator's
// report with its kind, refusing garbled answers and ending with its stop.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetAlarmRequest.h"
#include "SimConnection.h"
#include "SimPorts.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace bvtest;

class AlarmRequestSimTest : public ::testing::Test
{
protected:
    // The library is set up once for the whole suite and released after its last test, so the
    // tests share one initialised library.
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }

    // Collects what a session's callbacks bring. Both callbacks write under m and wake cv; a test
    // waits on a predicate over the lists and takes m itself when it reads them.
    struct Reports
    {
        std::mutex m;
        std::condition_variable cv;
        std::vector<std::pair<int, std::string>> reports;
        std::vector<int> states;

        // The report is copied by its length while the callback runs, so nothing here depends on a
        // terminating zero or on the buffer living longer. The first head byte is stored beside it
        // as the report's kind.
        static void onData(const char* data, int length, const BvReportHeadOut* head, void* user)
        {
            auto* self = static_cast<Reports*>(user);
            std::lock_guard<std::mutex> lk(self->m);
            self->reports.emplace_back(head->bytes[0], std::string(data, size_t(length)));
            self->cv.notify_all();
        }
        static void onStatus(int32_t state, void* user)
        {
            auto* self = static_cast<Reports*>(user);
            std::lock_guard<std::mutex> lk(self->m);
            self->states.push_back(state);
            self->cv.notify_all();
        }
        // The predicate runs with m held, so it must read the lists directly and never lock m
        // again. It is tested before the first sleep, so a callback that came earlier is not
        // missed.
        template <typename Pred>
        bool wait(Pred pred, int ms = 10000)
        {
            std::unique_lock<std::mutex> lk(m);
            return cv.wait_for(lk, std::chrono::milliseconds(scaledMs(ms)), [&] { return pred(); });
        }
    };

    // Starts a session that reports into the fixture's rec. The callbacks get its address, so the
    // session has to be stopped before the fixture goes away.
    BvNetHandle start(BvNetHandle conn)
    {
        BvNetAlarmRequestParam p {};
        p.dataCallback = &Reports::onData;
        p.statusCallback = &Reports::onStatus;
        p.userData = &rec;
        return BvNetStartAlarmRequestInfo(conn, &p);
    }

    // The face of a report text, checked to be the simulator's.
    static Json::Value face(const std::string& text)
    {
        // A missing field reads as 0 through asInt, so a test that asks for channel 1 cannot pass
        // on a report that lacks Chn.
        Json::Value v;
        EXPECT_TRUE(Json::Reader().parse(text, v)) << text;
        return v["FaceInfo"][0];
    }

    Reports rec;
};

TEST_F(AlarmRequestSimTest, StartRefusesWhatItCannotRun)
{
    BvNetAlarmRequestParam p {};
    EXPECT_EQ(BvNetStartAlarmRequestInfo(nullptr, &p), nullptr);
    SimConnection c;
    ASSERT_TRUE(c.start({}));
    EXPECT_EQ(BvNetStartAlarmRequestInfo(c.conn.h, nullptr), nullptr);
    EXPECT_EQ(BvNetStartAlarmRequestInfo(c.conn.h, &p), nullptr) << "no data callback";
    BvNetHandle none = nullptr;
    // Stopping a null handle, or passing no handle variable at all, must do nothing.
    BvNetStopAlarmRequestInfo(&none);
    BvNetStopAlarmRequestInfo(nullptr);
}

TEST_F(AlarmRequestSimTest, PrivateStreamDeliversReportsAndItsStopClosesIt)
{
    SimConnection c;
    ASSERT_TRUE(c.start({"--face-alarm", "--control", "--channels", "2"}));
    BvNetHandle s = start(c.conn.h);
    ASSERT_NE(s, nullptr);
    // The control commands below have to find an open stream, so the simulator's open event is
    // awaited before any report is asked for.
    ASSERT_TRUE(c.sim.waitFor("face-alarm-open", 1, 10000));
    ASSERT_TRUE(rec.wait([&] { return !rec.states.empty(); }));
    EXPECT_EQ(rec.states.front(), 1);

    // The garbled record goes out before the good one. Once the good report has arrived the
    // garbled one has had its turn, so a count of exactly one shows that it was dropped.
    ASSERT_TRUE(c.sim.control("face-alarm kind=garbled"));
    ASSERT_TRUE(c.sim.control("face-alarm ch=1"));
    ASSERT_TRUE(rec.wait([&] { return !rec.reports.empty(); }));
    {
        // The lock ends with this block, before the stop: the stop brings a last status, and
        // onStatus needs the same mutex to store it.
        std::lock_guard<std::mutex> lk(rec.m);
        ASSERT_EQ(rec.reports.size(), 1u) << "the garbled record is no report";
        EXPECT_EQ(rec.reports[0].first, 1);
        EXPECT_EQ(face(rec.reports[0].second)["Chn"].asInt(), 1);
    }
    BvNetStopAlarmRequestInfo(&s);
    EXPECT_EQ(s, nullptr);
    ASSERT_TRUE(c.sim.waitFor("face-alarm-closed", 1, 10000));
    std::lock_guard<std::mutex> lk(rec.m);
    // State 2 is the closing state; it must be the last one heard after the stop.
    EXPECT_EQ(rec.states.back(), 2);
}

TEST_F(AlarmRequestSimTest, HttpApiPollDeliversReportsAndEndsOnAGarbledAnswer)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--channels", "2", "--control"}));
    // The HTTP port is asked of the simulator, since the test passes 0 and cannot know the number
    // beforehand.
    const int port = simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    StatusRecorder st;
    auto p = connectionParam(uint16_t(port), "admin", "123456", &st, true);
    p.protocolBits = 2;
    ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    BvNetHandle s = start(conn.h);
    ASSERT_NE(s, nullptr);
    // A first poll must have reached the simulator before a report is triggered.
    ASSERT_TRUE(sim.waitFor("face-alarm-poll", 1, 15000));

    ASSERT_TRUE(sim.control("face-alarm ch=1"));
    ASSERT_TRUE(rec.wait([&] { return !rec.reports.empty(); }));
    {
        std::lock_guard<std::mutex> lk(rec.m);
        EXPECT_EQ(rec.reports[0].first, 1);
        EXPECT_EQ(face(rec.reports[0].second)["Chn"].asInt(), 1);
    }
    // A garbled answer ends the polling (state 2); the next pass polls again (state 1).
    ASSERT_TRUE(sim.control("face-alarm kind=garbled"));
    // The first state 1 belongs to the polling that delivered the report above. A second one
    // therefore means that polling started again after the garbled answer, and the next report has
    // a session to go to.
    ASSERT_TRUE(rec.wait([&] {
        int ups = 0;
        for (int state : rec.states)
            ups += state == 1;
        return ups >= 2;
    }));
    ASSERT_TRUE(sim.control("face-alarm ch=0"));
    // Two reports in all: the garbled answer between them added none.
    ASSERT_TRUE(rec.wait([&] { return rec.reports.size() == 2; }));
    BvNetStopAlarmRequestInfo(&s);
    std::lock_guard<std::mutex> lk(rec.m);
    EXPECT_EQ(rec.reports.size(), 2u);
    EXPECT_EQ(rec.states.back(), 2);
}

// A device that answers the poll at once, with nothing or with a refusal, is not stormed: polls
// without a report stay a few a second, refused ones further apart.
TEST_F(AlarmRequestSimTest, HttpApiPollOfADeviceAnsweringAtOnceStaysSlow)
{
    const struct
    {
        const char* option;
        const char* answer;
        // Both ends are checked. The upper bound catches a loop without a pause; the lower bound
        // of 2 for empty answers catches polling that has stalled, while a refused poll may stay
        // away for the whole three seconds.
        int least, most;  // polls in three seconds
    } cases[] = {{"--face-alarm-hold=0", "empty", 2, 8}, {"--face-alarm-poll-error", "error", 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--control", c.option}));
        const int port = simSidePort(sim, "http");
        ASSERT_GT(port, 0);
        StatusRecorder st;
        auto p = connectionParam(uint16_t(port), "admin", "123456", &st, true);
        p.protocolBits = 2;
        ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        BvNetHandle s = start(conn.h);
        ASSERT_NE(s, nullptr);
        ASSERT_TRUE(sim.waitFor("face-alarm-poll", 1, 15000));
        // The count of polls with the expected answer must equal the count of all polls, which
        // shows that the simulator's option took effect before the rate is measured.
        EXPECT_EQ(sim.count("face-alarm-poll", QString("answer=") + c.answer), sim.count("face-alarm-poll"));
        // Polls made before this point are subtracted, so the start of the session does not count
        // towards the rate.
        const int first = sim.count("face-alarm-poll");
        // This sleep is not scaled like the other waits, because the bounds in the table are polls
        // per three real seconds.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        const int polls = sim.count("face-alarm-poll") - first;
        BvNetStopAlarmRequestInfo(&s);
        EXPECT_LE(polls, c.most);
        EXPECT_GE(polls, c.least);
    }
}
