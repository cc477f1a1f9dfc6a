// Device and session handles of the adapter's plain functions against the device simulator:
// unknown, freed and stale handles are refused with BV_ERR_NO_DEVICE / BV_ERR_NO_SESSION, and
// a logout while the session's decode callback asks for decoded frames completes.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct DecodeProbe
{
    std::atomic<void*> session {nullptr};
    std::atomic<int> calls {0};
    std::atomic<int> held {0};
};

int onDecoded(__BV_FRAME_S__*, __BV_PICTURE_S__*, void* user)
{
    auto* p = static_cast<DecodeProbe*>(user);
    // What a consumer does from the decode callback: ask for the session's decoded frames.
    int exists = 0;
    if (void* f = bv_get_decoded_frame(p->session.load(), &exists))
        std::free(f);
    if (exists)
        ++p->held;
    ++p->calls;
    // Keeps the callback running long enough for the logout to meet it.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return 0;
}

}  // namespace

namespace simhandle_test {

class SimHandles : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        BvNetInit();
        BvPlayInitPlayLib(4, 0, nullptr);
    }
    void SetUp() override { ASSERT_TRUE(sim.start({"--channels", "2"})); }

    // A device logged in through the plain functions.
    void* loggedInDevice()
    {
        void* dev = bv_create_device();
        if (!dev)
            return nullptr;
        const std::string json = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        p.status_callback = [](const char*, void*) {};
        p.report_callback = [](const char*, const char*, void*) {};
        bv_device_login_ex(&p);
        if (!bvtest::waitUntil([&] { return bv_get_channel_number(dev) > 0; }, 15000)) {
            bv_destroy_device(dev);
            return nullptr;
        }
        return dev;
    }

    void* startPreview(void* dev, int channel, BvRenderView& view, DecodeProbe* probe)
    {
        const std::string json =
            R"({"channel": )" + std::to_string(channel) + R"(, "stream type": "sub stream", "auto connect": true})";
        _preview_param_ p;
        std::memset(&p, 0, sizeof p);
        p.device = dev;
        p.json = json.c_str();
        p.window = view.playWindow();
        p.status_callback = [](const char*, void*) {};
        p.user = probe;
        if (probe)
            p.video_decode_callback = &onDecoded;
        return bv_start_preview(&p);
    }

    bvtest::DevSim sim;
};

}  // namespace simhandle_test
using simhandle_test::SimHandles;

TEST_F(SimHandles, UnknownFreedAndStaleHandlesAreRefusedWithTheirCodes)
{
    int local = 0;
    void* madeUp = reinterpret_cast<void*>(uintptr_t(0x7000001234));
    for (void* bad : {madeUp, static_cast<void*>(&local)}) {
        EXPECT_EQ(bv_device_logout(bad), BV_ERR_NO_DEVICE);
        EXPECT_EQ(bv_reset_connection(bad), BV_ERR_NO_DEVICE);
        EXPECT_EQ(bv_stop_preview(bad), BV_ERR_NO_SESSION);
        EXPECT_EQ(bv_switch_stream_type(bad, "{}"), BV_ERR_NO_SESSION);
        EXPECT_EQ(bv_open_sound(bad), BV_ERR_NO_SESSION);
    }

    void* dev = loggedInDevice();
    ASSERT_NE(dev, nullptr);
    BvRenderView view;
    view.setViewSize(160, 120);
    void* first = startPreview(dev, 0, view, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(bvtest::waitUntil([&] { return view.framesDrawn() >= 2; }, 15000));
    EXPECT_EQ(bv_stop_preview(first), BV_OK);

    // The stopped session's slot is taken by the next session: the old handle stays dead.
    void* second = startPreview(dev, 1, view, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    struct SessionCall
    {
        const char* name;
        int (*run)(void*);
    };
    const SessionCall sessionCalls[] = {
        {"stop_preview", [](void* s) { return bv_stop_preview(s); }},
        {"switch_stream_type", [](void* s) { return bv_switch_stream_type(s, R"({"stream type": "sub stream"})"); }},
        {"open_sound", [](void* s) { return bv_open_sound(s); }},
        {"set_mute_on", [](void* s) { return bv_set_mute_on(s); }},
    };
    for (const SessionCall& c : sessionCalls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(first), BV_ERR_NO_SESSION);
    }
    int exists = 1;
    EXPECT_EQ(bv_get_decoded_frame(first, &exists), nullptr);
    EXPECT_EQ(exists, 0);
    bv_get_decoded_frame(second, &exists);
    EXPECT_EQ(exists, 1) << "the live session in the reused slot";

    // A logout ends the sessions: their handles go dead, the device's stays.
    EXPECT_EQ(bv_device_logout(dev), 0);
    EXPECT_EQ(bv_stop_preview(second), BV_ERR_NO_SESSION);
    EXPECT_EQ(bv_reset_connection(dev), BV_OK);

    // A destroyed device's handle is refused, also once a new device took its slot.
    ASSERT_EQ(bv_destroy_device(dev), 0);
    void* next = bv_create_device();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, dev);
    EXPECT_EQ(bv_device_logout(dev), BV_ERR_NO_DEVICE);
    EXPECT_EQ(bv_reset_connection(dev), BV_ERR_NO_DEVICE);
    EXPECT_EQ(bv_reset_connection(next), BV_OK);
    bv_destroy_device(next);
}

TEST_F(SimHandles, LogoutWhileTheDecodeCallbackAsksForDecodedFramesCompletes)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        void* dev = loggedInDevice();
        ASSERT_NE(dev, nullptr);
        BvRenderView view;
        view.setViewSize(160, 120);
        DecodeProbe probe;
        void* session = startPreview(dev, round % 2, view, &probe);
        ASSERT_NE(session, nullptr);
        probe.session = session;
        ASSERT_TRUE(bvtest::waitUntil([&] { return probe.held.load() >= 3 + round * 5; }, 15000))
            << "decode callbacks: " << probe.calls.load();

        // The logout runs on a thread of its own so that a deadlock fails the test instead of
        // hanging it; the decode callbacks keep calling into the adapter meanwhile.
        std::atomic<bool> done {false};
        std::atomic<int> result {-100};
        std::thread logout([&] {
            result = bv_device_logout(dev);
            done = true;
        });
        if (!bvtest::waitUntil([&] { return done.load(); }, 30000)) {
            std::fprintf(stderr, "logout did not return while decode callbacks ran: deadlock\n");
            std::fflush(stderr);
            std::_Exit(1);  // the blocked thread cannot be joined
        }
        logout.join();
        EXPECT_EQ(result.load(), 0);
        const int after = probe.calls.load();
        EXPECT_EQ(bv_stop_preview(session), BV_ERR_NO_SESSION);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(probe.calls.load(), after) << "a decode callback ran after the logout returned";
        bv_destroy_device(dev);
    }
}
