// Handles of the network SDK and the threading rules of its callbacks, end to end against
// the device simulator: stale handles are refused even when their slot is reused, a preview
// callback may stop its own preview and start another, and a callback that stops its own
// connection (which would wait for the very thread it runs on) fails loudly in debug builds.
#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "SimConnection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using bvtest::DevSim;
using bvtest::FrameRecorder;
using bvtest::SimConnection;
using bvtest::StatusRecorder;

// A named namespace, not an anonymous one: the TEST_F classes derive from the fixture.
namespace nethandle_test {

class NetHandles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bvnet::testing::SetKeepAliveIntervalMs(5000);
        bvnet::testing::SetRetryPauseMs(300);
        BvNetSetEncription(1);
    }
};

// A subscriber whose first frame makes it stop its own preview and start another.
struct Hopper
{
    BvNetHandle conn = nullptr;
    BvNetHandle own = nullptr;
    BvNetHandle started = nullptr;
    FrameRecorder next;
    std::atomic<int> callsAfterStop {0};
    std::atomic<bool> stopped {false};
    std::mutex m;
    std::condition_variable cv;

    static void onData(unsigned char*, uint32_t, void* user)
    {
        auto* self = static_cast<Hopper*>(user);
        if (self->stopped) {
            ++self->callsAfterStop;
            return;
        }
        auto p = bvtest::previewParam(2, &self->next, 1);
        BvNetHandle h = BvNetStartPreviewV1(self->conn, &p);
        // The handle is stored by the test under the mutex, maybe after the first frame came.
        BvNetHandle own;
        {
            std::lock_guard<std::mutex> lk(self->m);
            own = self->own;
        }
        BvNetStopPreview(self->conn, &own);
        std::lock_guard<std::mutex> lk(self->m);
        self->own = own;
        self->started = h;
        self->stopped = true;
        self->cv.notify_all();
    }
    static void onStatus(int, void*) {}
};

}  // namespace nethandle_test
using namespace nethandle_test;

TEST_F(NetHandles, StaleConnectionAndPreviewHandlesAreRefused)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    FrameRecorder rec;
    BvNetHandle preview = dev.startPreview(1, &rec, 1);
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(rec.waitFrames(2));
    BvNetHandle stalePreview = preview;
    BvNetStopPreview(dev.conn.h, &preview);
    EXPECT_EQ(preview, nullptr);
    EXPECT_EQ(0u, BvNetGetPreviewBitRate(dev.conn.h, stalePreview));
    BvNetStopPreview(dev.conn.h, &stalePreview);  // freed: nothing happens

    BvNetHandle stale = dev.conn.h;
    BvNetConnectionStop(&dev.conn.h);
    // A new connection takes the freed slot; the old handle still names nothing.
    StatusRecorder st2;
    auto p = bvtest::connectionParam(dev.sim.port(), "admin", "123456", &st2);
    bvtest::ConnectionGuard fresh;
    fresh.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(fresh.h, nullptr);
    EXPECT_NE(fresh.h, stale);
    ASSERT_TRUE(st2.waitFor(BvNetMsgLoginSuccess));
    uint8_t buf[16];
    EXPECT_EQ(0, BvNetGetDevInfo(stale, buf, sizeof buf));
    EXPECT_EQ(0, BvNetGetDevInfoEx(stale, buf, sizeof buf));
    EXPECT_EQ(0, BvNetSetAutoReconect(stale, 1));
    auto pp = bvtest::previewParam(1, &rec, 1);
    EXPECT_EQ(nullptr, BvNetStartPreviewV1(stale, &pp));
    BvNetResetConnection(stale);  // nothing happens to the new connection
    BvNetConnectionStop(&stale);
    EXPECT_EQ(stale, nullptr);
    EXPECT_EQ(1, BvNetGetDevInfo(fresh.h, buf, sizeof buf)) << "the live connection is untouched";
    EXPECT_EQ(0, st2.count(BvNetMsgConnectionReset));

    // A preview handle only works with the connection it was started on.
    FrameRecorder rec2;
    auto pp2 = bvtest::previewParam(1, &rec2, 1);
    BvNetHandle ph = BvNetStartPreviewV1(fresh.h, &pp2);
    ASSERT_NE(ph, nullptr);
    ASSERT_TRUE(rec2.waitFrames(2));
    EXPECT_EQ(0u, BvNetGetPreviewBitRate(stale, ph));
    BvNetHandle copy = ph;
    BvNetStopPreview(fresh.h, &ph);
    EXPECT_EQ(ph, nullptr);
    BvNetStopPreview(fresh.h, &copy);
}

TEST_F(NetHandles, PreviewCallbackStopsItsOwnPreviewAndStartsAnother)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    Hopper hop;
    hop.conn = dev.conn.h;
    auto p = bvtest::previewParam(1, nullptr, 1);
    p.dataCallback = &Hopper::onData;
    p.statusCallback = &Hopper::onStatus;
    p.userData = &hop;
    {
        std::lock_guard<std::mutex> lk(hop.m);
        hop.own = BvNetStartPreviewV1(dev.conn.h, &p);
        ASSERT_NE(hop.own, nullptr);
    }
    {
        std::unique_lock<std::mutex> lk(hop.m);
        ASSERT_TRUE(hop.cv.wait_for(lk, std::chrono::seconds(15), [&] { return hop.stopped.load(); }));
    }
    EXPECT_EQ(hop.own, nullptr);
    ASSERT_NE(hop.started, nullptr);
    // The preview started from the callback runs; the stopped one's stream closes.
    EXPECT_TRUE(hop.next.waitFrames(5));
    EXPECT_TRUE(dev.sim.waitFor("stream-closed", 1, 5000, "ch=1"));
    EXPECT_EQ(0, hop.callsAfterStop.load());
    BvNetStopPreview(dev.conn.h, &hop.started);
}

TEST_F(NetHandles, RemovedSubscriberGetsNoCallbackAfterTheStopReturns)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    // Two subscribers of one stream: the first goes while frames are arriving.
    FrameRecorder a, b;
    BvNetHandle ha = dev.startPreview(1, &a, 1);
    BvNetHandle hb = dev.startPreview(1, &b, 1);
    ASSERT_TRUE(a.waitFrames(5));
    BvNetStopPreview(dev.conn.h, &ha);
    const uint64_t seen = [&] {
        std::lock_guard<std::mutex> lk(a.m);
        return a.received;
    }();
    ASSERT_TRUE(b.waitFrames(b.received + 10));
    std::lock_guard<std::mutex> lk(a.m);
    EXPECT_EQ(seen, a.received);
    BvNetStopPreview(dev.conn.h, &hb);
}

// The last subscriber's stop does not wait for the stream's loop to end: still nothing of it
// arrives after the stop returns, the channel opens again at once, and the connection's stop
// collects the stream that was ending.
TEST_F(NetHandles, LastSubscriberGetsNothingAfterItsStopAndTheChannelReopensAtOnce)
{
    SimConnection dev;
    ASSERT_TRUE(dev.start({"--mode", "4"}));
    ASSERT_TRUE(dev.st.waitFor(BvNetMsgLoginSuccess));
    for (int round = 0; round < 3; ++round) {
        FrameRecorder a;
        BvNetHandle ha = dev.startPreview(1, &a, 1);
        ASSERT_NE(ha, nullptr);
        ASSERT_TRUE(a.waitFrames(5)) << "round " << round;
        BvNetStopPreview(dev.conn.h, &ha);
        EXPECT_EQ(ha, nullptr);
        uint64_t frames;
        size_t statuses;
        {
            std::lock_guard<std::mutex> lk(a.m);
            frames = a.received;
            statuses = a.codes.size();
        }
        // A new subscriber of the same channel gets a stream of its own while the old one ends.
        FrameRecorder b;
        BvNetHandle hb = dev.startPreview(1, &b, 1);
        ASSERT_NE(hb, nullptr);
        EXPECT_TRUE(b.waitFrames(10)) << "round " << round;
        BvNetStopPreview(dev.conn.h, &hb);
        std::lock_guard<std::mutex> lk(a.m);
        EXPECT_EQ(a.received, frames) << "round " << round;
        EXPECT_EQ(a.codes.size(), statuses) << "round " << round;
    }
}

#ifdef BV_DEBUG_LOCKS
namespace {
struct SelfStopper
{
    BvNetHandle conn = nullptr;
    static void onStatus(int code, void* user)
    {
        auto* self = static_cast<SelfStopper*>(user);
        if (code == BvNetMsgLoginSuccess)
            BvNetConnectionStop(&self->conn);  // waits for this very thread
    }
};
}  // namespace

TEST_F(NetHandles, StoppingTheConnectionFromItsOwnCallbackFailsLoudly)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(
        {
            DevSim sim;
            if (!sim.start({"--mode", "4"}))
                std::abort();
            SelfStopper s;
            StatusRecorder st;
            auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
            p.statusCallback = &SelfStopper::onStatus;
            p.userData = &s;
            s.conn = BvNetConnectionStartV1(&p);
            std::this_thread::sleep_for(std::chrono::seconds(15));
        },
        "BvNetConnectionStop.*own callbacks");
}
#endif
