// Login through the wrapper's plain functions against the device simulator: the status
// texts, the channel online reports that follow a private-protocol login, and the log lines.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/brevanto/DeviceManager/WrapperLog.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Filled by the two callbacks and read by the test body, so each access takes `m`. The test hands
// its address over as the callbacks' user pointer, which means it has to stay alive for as long as
// the device may still call back.
struct Collected
{
    std::mutex m;
    std::vector<std::string> statuses;
    std::vector<std::pair<std::string, std::string>> reports;
};

std::mutex g_logMutex;
std::vector<std::string> g_logLines;

// The callback gets a line and a number but no pointer to state of ours, so the lines go into
// globals. The text is copied into a std::string and nothing here depends on how long `line` stays
// valid.
void collectLog(const char* line, unsigned long long)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logLines.emplace_back(line);
}

// Matches any part of a line, so a caller need not know what stands before or after the text it
// looks for.
bool logHas(const std::string& part)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (const auto& l : g_logLines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

template <class F>
bool waitFor(F cond, int ms = 15000)
{
    return bvtest::waitUntil(cond, ms);
}

}  // namespace

TEST(SimWrapperLogin, PrivateLoginReportsEveryChannelOnlineAndLogsItsSteps)
{
    BvNetInit();
    sdk_wrapper_set_log_callback(&collectLog);
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--channels", "3"}));
    Collected c;
    void* dev = bv_create_device();
    const std::string json = sdkwtest::simLoginJson(sim);
    device_login_param p = sdkwtest::simLoginParam(dev, json);
    p.user = &c;
    // A lambda without captures converts to a plain function pointer. `c` is therefore reachable
    // only through `user`.
    p.status_callback = [](const char* text, void* user) {
        auto* col = static_cast<Collected*>(user);
        std::lock_guard<std::mutex> lock(col->m);
        col->statuses.push_back(QJsonDocument::fromJson(text).object().value("status").toString().toStdString());
    };
    p.report_callback = [](const char* type, const char* text, void* user) {
        auto* col = static_cast<Collected*>(user);
        std::lock_guard<std::mutex> lock(col->m);
        col->reports.emplace_back(type, text);
    };
    ASSERT_EQ(bv_device_login_ex(&p), 0);
    // The reports are polled for because a return of 0 from the login does not mean they have
    // arrived. The condition takes the lock itself on each try, leaving the callbacks free to
    // append in between.
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(c.m);
        return c.reports.size() >= 2;
    }));
    {
        std::lock_guard<std::mutex> lock(c.m);
        ASSERT_GE(c.statuses.size(), 2u);
        EXPECT_EQ(c.statuses[0], "connecting");
        EXPECT_EQ(c.statuses[1], "success");
        EXPECT_EQ(c.reports[0].first, "BvSDKChannelStatus");
        EXPECT_EQ(c.reports[1].first, "BvSDKChannelStatusEx");
        const QJsonArray online = QJsonDocument::fromJson(c.reports[0].second.c_str()).array();
        const QJsonArray onlineEx = QJsonDocument::fromJson(c.reports[1].second.c_str()).array();
        ASSERT_EQ(online.size(), 3);
        ASSERT_EQ(onlineEx.size(), 3);
        // QJsonValue compares type as well as value: the first report carries a boolean, the Ex
        // report the number 1. Swapping the two expectations would fail.
        EXPECT_EQ(online[2].toObject().value("online"), QJsonValue(true));
        EXPECT_EQ(onlineEx[2].toObject().value("online"), QJsonValue(1));
    }
    EXPECT_EQ(bv_get_channel_number(dev), 3);
    EXPECT_TRUE(logHas("[127.0.0.1] call <connection login> result:success"));
    // One digit per channel: three channels online give 111.
    EXPECT_TRUE(logHas("[127.0.0.1] ===channel_status:{111}"));

    EXPECT_EQ(bv_device_logout(dev), 0);
    EXPECT_TRUE(logHas("[127.0.0.1] call <connection logout> result:success"));
    // A request that is not JSON changes nothing and is logged.
    p.json = "{broken";
    EXPECT_EQ(bv_device_login_ex(&p), -3);
    EXPECT_TRUE(logHas("call <connection login> error:bv_parse_json_error"));
    bv_destroy_device(dev);
    sdk_wrapper_set_log_callback(nullptr);
    // Taken only now because logHas and collectLog lock the same non-recursive mutex. Held any
    // earlier, the next logHas would block on its own thread.
    std::lock_guard<std::mutex> lock(g_logMutex);
    for (const auto& l : g_logLines) {
        EXPECT_LT(l.size(), 256u);
        // For an empty std::string, `l[0]` is the null character, so an empty line fails here
        // instead of reading out of bounds.
        EXPECT_EQ(l[0], '[');
    }
}
