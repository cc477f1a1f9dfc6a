// Alarm and status reports end to end: the simulator raises reports on its control input, the
// network SDK hands them to the adapter, and the JSON reports reach the login's report callback
// and the raw blocks its binary callback (and event 1007 at the device object). Also the status
// requests that follow a login and a video loss, and a logout in the middle of a report flood.
#include "common/TestSupport.h"
#include "SimPlainLogin.h"
#include "net/DevSim.h"

#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/QAlaramEvent.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"
#include "Common/JsonRead.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace simreports {

struct Collected
{
    std::mutex m;
    std::vector<std::pair<std::string, std::string>> reports;  // type name, JSON text
    std::vector<int> kinds;                                      // binary blocks
    std::atomic<int> calls{0};

    bool hasType(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& r : reports)
            if (r.first == type)
                return true;
        return false;
    }
    bool hasKind(int kind)
    {
        std::lock_guard<std::mutex> lock(m);
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    }
    Json::Value last(const std::string& type)
    {
        std::lock_guard<std::mutex> lock(m);
        Json::Value v;
        for (const auto& r : reports)
            if (r.first == type)
                bvcommon::json::parse(r.second, &v);
        return v;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m);
        reports.clear();
        kinds.clear();
    }
};

// A device logged in through bv_device_login_ex with both report callbacks.
struct LoggedIn
{
    Collected c;
    void* dev = nullptr;
    std::string json;

    bool login(const bvtest::DevSim& sim)
    {
        BvNetInit();
        dev = bv_create_device();
        json = sdkwtest::simLoginJson(sim);
        device_login_param p = sdkwtest::simLoginParam(dev, json);
        p.user = &c;
        p.status_callback = [](const char*, void*) {};
        p.report_callback = [](const char* type, const char* text, void* user) {
            auto* col = static_cast<Collected*>(user);
            ++col->calls;
            std::lock_guard<std::mutex> lock(col->m);
            col->reports.emplace_back(type, text);
        };
        p.alarm_callback = [](int kind, const char*, int, void* user) {
            auto* col = static_cast<Collected*>(user);
            ++col->calls;
            std::lock_guard<std::mutex> lock(col->m);
            col->kinds.push_back(kind);
        };
        return bv_device_login_ex(&p) == 0 && bvtest::waitUntil([&] { return bv_get_channel_number(dev) > 0; }, 15000);
    }
    ~LoggedIn()
    {
        if (dev) {
            bv_device_logout(dev);
            bv_destroy_device(dev);
        }
    }
};

struct ReportCase
{
    int deviceKind;
    bool alarmChns;
    const char* command;
    int kind;                          // the binary block that must arrive
    std::vector<std::string> types;    // JSON reports that must arrive
    std::vector<std::string> absent;   // and that must not
};

void PrintTo(const ReportCase& c, std::ostream* os)
{
    *os << "device kind " << c.deviceKind << (c.alarmChns ? " with" : " without") << " alarm channels: " << c.command;
}

const ReportCase kReportCases[] = {
    {4, false, "report 191 mask=0x1 state=0x1", 191, {"MsgMotionAlarm", "BvSDKAlarmStatus"}, {}},
    {4, true, "report 191 mask=0x1 state=0x1", 191, {"MsgMotionAlarm", "BvSDKAlarmStatus"}, {}},
    {4, true, "report 207 mask=0x1 state=0x1", 207, {"MsgVideoHideAlarm", "BvSDKAlarmStatus"}, {}},
    {3, false, "report 191 mask=0x2 state=0x2", 191, {"MsgAlarmIntManage"}, {"MsgMotionAlarm"}},
    {3, true, "report 251 mask=0x5 state=0x5 type=32", 251, {"MsgAlarmIntManage", "BvSDKAlarmStatus"}, {}},
    {3, false, "report 190 mask=0x1 state=0x2", 190, {"MsgDevStatReport", "BvSDKChannelStatusEx"}, {}},
    {6, true, "report 272 mask=0x1 state=0x1", 272, {"MsgSoundAlarmReport"}, {}},
    {6, true, "report 191 mask=0x1 state=0x1", 191, {}, {"MsgMotionAlarm", "MsgAlarmIntManage"}},
    {6, true, "report 189 mask=0x1 state=0x1", 189, {"MsgVLossAlarm", "BvSDKChannelStatus"}, {}},
};

class SimReports : public ::testing::TestWithParam<ReportCase>
{
};

TEST_P(SimReports, ReachTheCallbacks)
{
    const ReportCase& rc = GetParam();
    bvtest::DevSim sim;
    QStringList args{"--control", "--channels", "4", "--device-kind", QString::number(rc.deviceKind)};
    if (rc.alarmChns)
        args << "--alarm-chns";
    ASSERT_TRUE(sim.start(args));
    LoggedIn d;
    ASSERT_TRUE(d.login(sim));
    // The first status reports of the login have come once the whole-device status is in.
    if (rc.deviceKind != 0) {
        ASSERT_TRUE(bvtest::waitUntil([&] { return d.c.hasKind(610); }, 15000));
    }
    d.c.clear();
    ASSERT_TRUE(sim.control(rc.command));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d.c.hasKind(rc.kind); }, 15000)) << "binary block";
    for (const std::string& t : rc.types)
        EXPECT_TRUE(bvtest::waitUntil([&] { return d.c.hasType(t); }, 15000)) << t;
    for (const std::string& t : rc.absent)
        EXPECT_FALSE(d.c.hasType(t)) << t;
}

INSTANTIATE_TEST_SUITE_P(Simulator, SimReports, ::testing::ValuesIn(kReportCases));

TEST(SimReportsLogin, NvrAsksForRemoteChannelsThenTheWholeDevice)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "3"}));
    LoggedIn d;
    ASSERT_TRUE(d.login(sim));
    ASSERT_TRUE(sim.waitFor("status-request", 2, 15000));
    QStringList order;
    for (const QString& l : sim.lines())
        if (l.startsWith("EVENT status-request"))
            order << l.section("kind=", 1).section(' ', 0, 0);
    EXPECT_EQ(order.mid(0, 2), (QStringList{"611", "610"}));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d.c.hasType("BvSDKChannelStatusEx"); }, 15000));
    const Json::Value ex = d.c.last("BvSDKChannelStatusEx");
    ASSERT_EQ(ex.size(), 4u);
    EXPECT_EQ(ex[0]["online"].asInt(), 1) << "a connected channel";
    EXPECT_TRUE(d.c.hasType("MsgRemoteCHStatusReq"));
    EXPECT_TRUE(bvtest::waitUntil([&] { return d.c.hasType("MsgDevAllStatusReq"); }, 15000));
}

TEST(SimReportsLogin, VideoLossAsksForTheWholeStatusAgain)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "3", "--alarm-chns"}));
    LoggedIn d;
    ASSERT_TRUE(d.login(sim));
    ASSERT_TRUE(sim.waitFor("status-request", 1, 15000, "kind=610"));
    ASSERT_TRUE(sim.control("report 189 mask=0x1 state=0x1"));
    EXPECT_TRUE(sim.waitFor("status-request", 2, 15000, "kind=610"));
    EXPECT_FALSE(d.c.hasType("MsgVLossAlarm")) << "an NVR reports no video-loss JSON";
}

TEST(SimReportsLogin, NothingArrivesAfterALogoutDuringAFlood)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "4"}));
    LoggedIn d;
    ASSERT_TRUE(d.login(sim));
    ASSERT_TRUE(sim.control("report 191 mask=0x1 state=0x1 count=3000", 30000));
    ASSERT_TRUE(bvtest::waitUntil([&] { return d.c.calls.load() > 10; }, 15000));
    ASSERT_EQ(bv_device_logout(d.dev), 0);
    const int atLogout = d.c.calls.load();
    QThread::msleep(300);
    EXPECT_EQ(d.c.calls.load(), atLogout);
}

// The device drops the login connection while a flood is being sent: the flood goes on without
// it and is acknowledged, the client logs in again, and the next flood (of another kind, so that
// none of the first one's last reports is taken for it) reaches the new login whole: the
// device's control input still takes commands.
TEST(SimReportsLogin, AFloodAfterTheConnectionDroppedInTheLastOneArrivesWhole)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "4", "--device-kind", "4", "--drop-after", "1"}));
    LoggedIn d;
    ASSERT_TRUE(d.login(sim));
    const auto blocks = [&d](int kind) {
        std::lock_guard<std::mutex> lock(d.c.m);
        return std::count(d.c.kinds.begin(), d.c.kinds.end(), kind);
    };
    // Three seconds of reports: the drop, a second after the login, falls within them.
    ASSERT_TRUE(sim.control("flood 191 chans=4 rate=1000 seconds=3", 60000))
        << sim.lines().filter("EVENT drop").join('\n').toStdString();
    ASSERT_EQ(sim.count("drop"), 1);
    ASSERT_TRUE(sim.waitFor("login", 2, 15000, "result=0"));
    // The new login has asked for the whole-device status, as every login does.
    ASSERT_TRUE(sim.waitFor("status-request", 2, 15000, "kind=610"));
    ASSERT_EQ(blocks(207), 0);
    ASSERT_TRUE(sim.control("flood 207 chans=4 rate=1000 seconds=1", 60000));
    const QStringList acks = sim.lines().filter("cmd=flood");
    ASSERT_EQ(acks.size(), 2);
    EXPECT_TRUE(acks[1].contains(" reports=1000 ") && acks[1].contains(" sent=1000 ")) << acks[1].toStdString();
    EXPECT_TRUE(bvtest::waitUntil([&] { return blocks(207) >= 1000; }, 30000)) << blocks(207);
    EXPECT_EQ(blocks(207), 1000);
}

// The device object: the binary block reaches its owner as event 1007.
class AlarmOwner : public QObject
{
public:
    std::vector<int> kinds;

    bool seen(int kind)
    {
        return bvtest::waitUntil([&] {
            QCoreApplication::processEvents();
            return std::count(kinds.begin(), kinds.end(), kind) > 0;
        }, 15000);
    }
    // Logs `dev` in to the simulator with this object as its owner; true once the whole-device
    // status that follows the login has arrived.
    bool login(devBase* dev, const bvtest::DevSim& sim)
    {
        const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"},
                                                          {"media port", int(sim.port())},
                                                          {"user", "admin"},
                                                          {"password", "123456"}})
                                    .toJson(QJsonDocument::Compact);
        _Connect_Params_ cp;
        cp.owner = this;
        cp.json = json.constData();
        dev->startConnect(cp);
        return seen(610);
    }

protected:
    void customEvent(QEvent* e) override
    {
        if (int(e->type()) == DevEvent::BinaryAlarm)
            if (auto* a = dynamic_cast<QAlaramEvent*>(e))
                kinds.push_back(a->m_kind);
    }
};

TEST(SimReportsDevice, BinaryBlockReachesTheOwnerAsEvent1007)
{
    BvNetInit();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "2", "--device-kind", "4"}));
    AlarmOwner owner;
    devBase* dev = devBase::createDev(VendorBrevanto);
    ASSERT_TRUE(owner.login(dev, sim));
    ASSERT_TRUE(sim.control("report 213 type=1"));
    EXPECT_TRUE(owner.seen(213));
    dev->stopConnect();
    devBase::destroyDev(&dev);
}

struct JsonReplies
{
    std::mutex m;
    std::vector<std::string> texts;
    std::atomic<int> calls{0};
};

TEST(SimAsyncJson, QueryAndSetThroughTheDeviceObjectThenNothingAfterStop)
{
    BvNetInit();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--control", "--channels", "2", "--device-kind", "4"}));
    AlarmOwner owner;
    devBase* dev = devBase::createDev(VendorBrevanto);
    ASSERT_TRUE(owner.login(dev, sim));

    JsonReplies replies;
    const auto onReply = [](const char* text, int length, void* user) {
        auto* r = static_cast<JsonReplies*>(user);
        ++r->calls;
        std::lock_guard<std::mutex> lock(r->m);
        r->texts.emplace_back(text && length > 0 ? std::string(text, size_t(length)) : std::string());
    };
    // Both records have the same members: one filling serves the set and the query.
    const auto fill = [&](auto& param, const std::string& json) {
        std::memset(&param, 0, sizeof param);
        param.json = json.c_str();
        param.length = uint32_t(json.size());
        param.callback = onReply;
        param.user = &replies;
    };
    const std::string set = R"({"data": {"Brightness": 40}})";
    async_set_json_param sp;
    fill(sp, set);
    const unsigned setId = dev->startAsyncSetJson(&sp);
    ASSERT_NE(setId, 0u);
    EXPECT_EQ(sp.msg_type, 429u);
    ASSERT_TRUE(sim.waitFor("json-param", 1, 15000, "kind=set"));

    const std::string query = R"({"page": "image"})";
    async_query_json_param qp;
    fill(qp, query);
    const unsigned queryId = dev->startAsyncQueryJson(&qp);
    ASSERT_NE(queryId, 0u);
    ASSERT_TRUE(bvtest::waitUntil([&] {
        std::lock_guard<std::mutex> lock(replies.m);
        for (const std::string& t : replies.texts)
            if (t.find("Brightness") != std::string::npos)
                return true;
        return false;
    }, 15000)) << "the query's answer holds what the set stored";

    EXPECT_EQ(dev->stopAsyncJson(setId), 0);
    EXPECT_EQ(dev->stopAsyncJson(queryId), 0);
    const int atStop = replies.calls.load();
    ASSERT_TRUE(sim.control("repeat 429 n=3"));
    QThread::msleep(300);
    EXPECT_EQ(replies.calls.load(), atStop) << "nothing after the stop returned";
    dev->stopConnect();
    devBase::destroyDev(&dev);
}

}  // namespace simreports
