// Remote playbacks of several channels on one group time line against the simulator: every
// member's window draws, a member taken out of a running group hears message 33 and ends its
// stream and play instance, and the group's stop destroys the others.
#include "SimPlainLogin.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"

#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

struct SyncSimLogin
{
    std::mutex m;
    std::vector<std::string> statuses;
    static void callback(const char* text, void* user)
    {
        auto* self = static_cast<SyncSimLogin*>(user);
        const QString s = QJsonDocument::fromJson(QByteArray(text ? text : "")).object().value("status").toString();
        std::lock_guard<std::mutex> lock(self->m);
        self->statuses.push_back(s.toStdString());
    }
    bool has(const std::string& s)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const std::string& t : statuses)
            if (t == s)
                return true;
        return false;
    }
};

TEST(SimSyncGroup, MembersDrawOnOneTimeLineAndARemovedOneEndsItsStream)
{
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "4", "--record-dates", "2024-05-01", "--record-spans", "10:00:00+60",
                           "--playback-speed", "1"}));
    void* dev = bv_create_device();
    const std::string json = sdkwtest::simLoginJson(sim);
    device_login_param login = sdkwtest::simLoginParam(dev, json);
    SyncSimLogin status;
    login.user = &status;
    login.status_callback = &SyncSimLogin::callback;
    ASSERT_EQ(bv_device_login_ex(&login), 0);
    ASSERT_TRUE(bvtest::waitUntil([&] { return status.has("success"); }, 15000, 10));

    // The simulator's recordings of channel n begin 10 n seconds after the hour: from 10:00:20 on
    // all three channels have pictures of the same moments.
    constexpr int kMembers = 3;
    BvRenderView views[kMembers];
    void* members[kMembers] = {};
    for (int i = 0; i < kMembers; ++i) {
        views[i].setViewSize(160, 120);
        const std::string request = "{\"channel\": " + std::to_string(i) +
                                    R"(, "sync play": true, "begin time": "2024-5-1 10:0:20", "end time": "2024-5-1 10:0:40"})";
        remote_playback_param p;
        std::memset(&p, 0, sizeof p);
        p.device = dev;
        p.json = request.c_str();
        p.window = views[i].playWindow();
        members[i] = bv_start_remote_playback(&p);
        ASSERT_NE(members[i], nullptr);
    }
    sync_playback_param g;
    std::memset(&g, 0, sizeof g);
    g.sessions = members;
    g.count = kMembers;
    void* group = bv_start_sync_playback(&g);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(bvtest::waitUntil(
        [&] {
            for (const BvRenderView& v : views)
                if (v.framesDrawn() < 10)
                    return false;
            return true;
        },
        20000, 10))
        << views[0].framesDrawn() << " " << views[1].framesDrawn() << " " << views[2].framesDrawn();

    // Three members: taking one out leaves the group running with the other two.
    ASSERT_EQ(bv_sync_playback_del_session(group, members[2]), 0);
    ASSERT_TRUE(bvtest::waitUntil(
        [&] { return bv_set_play_mode(members[2], R"({"operation type": "normal"})") == BV_ERR_FAIL; }, 5000, 10))
        << "message 33 ends the member's play instance";
    const quint64 removedDrawn = views[2].framesDrawn(), keptDrawn = views[0].framesDrawn();
    ASSERT_TRUE(bvtest::waitUntil([&] { return views[0].framesDrawn() >= keptDrawn + 10; }, 10000, 10));
    EXPECT_EQ(views[2].framesDrawn(), removedDrawn);

    EXPECT_EQ(bv_stop_playback(group), 0);
    for (void* m : members)
        EXPECT_EQ(bv_stop_playback(m), BV_ERR_NO_SESSION);
    bv_destroy_device(dev);
}
