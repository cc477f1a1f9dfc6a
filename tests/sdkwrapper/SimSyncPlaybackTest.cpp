// Remote playbacks of several channels on one group time line against the simulator: every
// member's window draws, a member taken out of a running group hears message 33 and ends its
// stream and play instance, and the group's stop destroys the others.
#include "SimPlainLogin.h"
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include "sdkwrapper/brevanto/DeviceManager/CBvDevice.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper_playback.h"

#include "BvNet/BvNet.h"
#include "BvPlay/BvPlay.h"
#include "BvRenderView.h"

#include <QJsonDocument>
#include <QDateTime>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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

namespace {

// A remote playback of `dev` for a group, drawn into `view`.
void* startMember(void* dev, const std::string& request, BvRenderView& view)
{
    view.setViewSize(160, 120);
    remote_playback_param p;
    std::memset(&p, 0, sizeof p);
    p.device = dev;
    p.json = request.c_str();
    p.window = view.playWindow();
    return bv_start_remote_playback(&p);
}

void* startGroup(void** members, int count)
{
    sync_playback_param g;
    std::memset(&g, 0, sizeof g);
    g.sessions = members;
    g.count = count;
    return bv_start_sync_playback(&g);
}

}  // namespace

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
        const std::string request = "{\"channel\": " + std::to_string(i) +
                                    R"(, "sync play": true, "begin time": "2024-5-1 10:0:20", "end time": "2024-5-1 10:0:40"})";
        members[i] = startMember(dev, request, views[i]);
        ASSERT_NE(members[i], nullptr);
    }
    // The device's own synchronised start does nothing: the group below is the road.
    BvRenderView unused;
    unused.setViewSize(160, 120);
    const std::string unusedRequest =
        R"({"channel": 3, "sync play": true, "begin time": "2024-5-1 10:0:40", "end time": "2024-5-1 10:0:50"})";
    remote_playback_param unusedParam;
    std::memset(&unusedParam, 0, sizeof unusedParam);
    unusedParam.device = dev;
    unusedParam.json = unusedRequest.c_str();
    unusedParam.window = unused.playWindow();
    ASSERT_NE(CBvDevice::get_device(dev), nullptr);
    EXPECT_EQ(CBvDevice::get_device(dev)->start_sync_remote_playback(&unusedParam), 0);
    void* group = startGroup(members, kMembers);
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
    EXPECT_EQ(unused.framesDrawn(), 0u) << "nothing was started for the device's own synchronised start";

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

namespace {

struct SyncDevice
{
    bvtest::DevSim sim;
    void* dev = nullptr;
    SyncSimLogin status;
    std::string json;
    ~SyncDevice()
    {
        if (dev)
            bv_destroy_device(dev);
    }
    bool login(const QStringList& args, bool httpApi)
    {
        if (!sim.start(args))
            return false;
        dev = bv_create_device();
        json = httpApi ? R"({"ip or id": "127.0.0.1", "protocol": "http", "port": )" +
                             std::to_string(bvtest::simSidePort(sim, "http")) +
                             R"(, "user": "admin", "password": "123456"})"
                       : sdkwtest::simLoginJson(sim);
        device_login_param login = sdkwtest::simLoginParam(dev, json);
        login.user = &status;
        login.status_callback = &SyncSimLogin::callback;
        return bv_device_login_ex(&login) == 0 &&
               bvtest::waitUntil([&] { return status.has("success"); }, 15000, 10);
    }
};

// The play times of two members read so that neither moved between the reads (a picture drawn
// between them would count as drift).
bool steadyTimes(void* a, void* b, qint64* ta, qint64* tb)
{
    for (int tries = 0; tries < 50; ++tries) {
        const qint64 first = qint64(bv_get_current_time_millisecond(a));
        const qint64 other = qint64(bv_get_current_time_millisecond(b));
        if (first != 0 && other != 0 && qint64(bv_get_current_time_millisecond(a)) == first) {
            *ta = first;
            *tb = other;
            return true;
        }
    }
    return false;
}

}  // namespace

// Two devices deliver at their own pace (the first in real time, the second as fast as the client
// takes the frames): the group's windows show the same moment within one frame interval after
// the start and after a seek, also when their records begin apart and when one record ended
// before the seek (the member that ended is waited for again), over either protocol.
TEST(SimSyncGroup, MembersOfTwoDevicesStayWithinOneFrameAfterASeek)
{
    BvNetInit();
    BvPlayInitPlayLib(4, 0, nullptr);
    constexpr qint64 kFrameMs = 40;  // 25 pictures a second
    const struct
    {
        const char* name;
        bool httpApi;
        const char* spans[2];
        int beginSecond;  // after 10:00:00
        int endedSecond;  // the second device plays past it before the seek (0: no wait)
        int seekSecond;
    } cases[] = {
        {"records begin apart", false, {"10:00:00+120", "10:00:18+120"}, 16, 0, 40},
        {"records begin apart, HTTP API", true, {"10:00:00+120", "10:00:18+120"}, 16, 0, 40},
        {"one record ended before the seek", false, {"10:00:00+22", "10:00:00+120"}, 20, 23, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SyncDevice devices[2];
        const char* speeds[2] = {"1", "0"};
        for (int i = 0; i < 2; ++i) {
            QStringList args{"--channels", "1", "--record-dates", "2024-05-01", "--record-spans", c.spans[i],
                             "--playback-speed", speeds[i]};
            if (c.httpApi)
                args << "--http-port" << "0" << "--http-api" << "on";
            ASSERT_TRUE(devices[i].login(args, c.httpApi));
        }
        BvRenderView views[2];
        void* members[2] = {};
        const std::string request = R"({"channel": 0, "sync play": true, "begin time": "2024-5-1 10:0:)" +
                                    std::to_string(c.beginSecond) + R"(", "end time": "2024-5-1 10:1:50"})";
        for (int i = 0; i < 2; ++i) {
            members[i] = startMember(devices[i].dev, request, views[i]);
            ASSERT_NE(members[i], nullptr);
        }
        void* group = startGroup(members, 2);
        ASSERT_NE(group, nullptr);

        const qint64 base = QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0), Qt::UTC).toMSecsSinceEpoch();
        const auto playsPast = [&](int member, qint64 at) {
            return bvtest::waitUntil([&] { return qint64(bv_get_current_time_millisecond(members[member])) > at; },
                                     30000, 5);
        };
        const auto expectTogether = [&](const char* when, qint64 from) {
            ASSERT_TRUE(playsPast(0, from + 1000) && playsPast(1, from + 1000))
                << when << ": " << qint64(bv_get_current_time_millisecond(members[0])) - base << " "
                << qint64(bv_get_current_time_millisecond(members[1])) - base;
            for (int sample = 0; sample < 8; ++sample) {
                qint64 a = 0, b = 0;
                ASSERT_TRUE(steadyTimes(members[0], members[1], &a, &b)) << when;
                EXPECT_LE(std::llabs(a - b), kFrameMs) << when << ": " << a - base << " against " << b - base;
                ASSERT_TRUE(playsPast(0, a + 150)) << when;
            }
        };
        if (c.endedSecond)
            ASSERT_TRUE(playsPast(1, base + c.endedSecond * 1000));
        else
            expectTogether("after the start", base + qint64(std::max(c.beginSecond, 18)) * 1000);
        const std::string seek = R"({"curDateTime": "2024-05-01 10:00:)" +
                                 QString::number(c.seekSecond).rightJustified(2, '0').toStdString() + "\"}";
        ASSERT_EQ(bv_seek_by_time(group, seek.c_str()), 0);
        expectTogether("after the seek", base + c.seekSecond * 1000);

        EXPECT_EQ(bv_stop_playback(group), 0);
    }
}
