// The devlive program against the simulator's HTTP API: login through devBase over HTTP
// and HTTPS, the "info" keys of the success (secrets only as lengths), and two live channels
// carried as MPTg streams, plain ("v1") and sealed ("v0"); and the wrapper's HTTP request
// session to any URL.
#include "common/TestSupport.h"
#include "net/DevSim.h"
#include "net/SimPorts.h"

#include <gtest/gtest.h>

#include "EventSink.h"
#include "sdkwrapper/BvStatusTexts.h"
#include "sdkwrapper/DevEventTypes.h"
#include "sdkwrapper/devBase.h"
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include "BvNet/BvNet.h"

#include <json/json.h>

#include <QJsonArray>
#include <QProcess>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Replies
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::string> texts;

    static void onReply(const char* text, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.emplace_back(text);
        self->cv.notify_all();
    }
    Json::Value first(int ms = 10000)
    {
        std::unique_lock<std::mutex> lk(m);
        Json::Value v;
        if (cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return !texts.empty(); }))
            Json::Reader().parse(texts.front(), v);
        return v;
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lk(m);
        return texts.size();
    }
};

// A device object logged in to the simulator's HTTP API at `port` as admin, its events to `sink`.
devBase* connectOverHttp(int port, sdkwtest::EventSink& sink)
{
    devBase* dev = devBase::createDev(VendorBrevanto);
    const QByteArray json = QJsonDocument(QJsonObject{{"ip or id", "127.0.0.1"}, {"media port", port},
                                                      {"user", "admin"}, {"password", "123456"},
                                                      {"protocol", "http"}, {"oem type", "default"}})
                                .toJson(QJsonDocument::Compact);
    _Connect_Params_ p;
    p.owner = &sink;
    p.json = json.constData();
    dev->startConnect(p);
    return dev;
}

}  // namespace

TEST(WrapperHttpClient, OneRequestAnsweredOnceAndNothingAfterAStop)
{
    BvNetInit();
    http_client_param bad{"not json", &Replies::onReply, nullptr};
    EXPECT_EQ(nullptr, bv_start_http_client(&bad));
    EXPECT_EQ(nullptr, bv_start_http_client(nullptr));
    EXPECT_EQ(BV_ERR_NO_SESSION, bv_stop_http_client(nullptr));

    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    const std::string base = "http://127.0.0.1:" + std::to_string(bvtest::simSidePort(sim, "http"));
    Replies rec;
    const std::string json = "{\"url\":\"" + base + "/API/Echo\",\"http_method\":\"POST\",\"post_data\":\"{}\"}";
    http_client_param p{json.c_str(), &Replies::onReply, &rec};
    void* s = bv_start_http_client(&p);
    ASSERT_NE(nullptr, s);
    const Json::Value r = rec.first();
    EXPECT_EQ("success", r["status"].asString());
    EXPECT_EQ(200, r["http_code"].asInt());
    EXPECT_EQ(0, bv_stop_http_client(s));
    EXPECT_EQ(BV_ERR_NO_SESSION, bv_stop_http_client(s));  // the handle is gone
    EXPECT_EQ(1u, rec.size());

    Replies none;
    const std::string stall = "{\"url\":\"" + base + "/stall\",\"http_method\":\"POST\",\"post_data\":\"{}\"}";
    http_client_param q{stall.c_str(), &Replies::onReply, &none};
    void* t = bv_start_http_client(&q);
    ASSERT_NE(nullptr, t);
    ASSERT_TRUE(sim.waitFor("http-request", 1, 5000, "path=/stall"));
    EXPECT_EQ(0, bv_stop_http_client(t));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0u, none.size());
}

// The method the device receives: only "get" is a GET; any other text, "GET" in capitals
// included, and a request without "http_method" send a POST.
TEST(WrapperHttpClient, OnlyGetInLowerCaseIsAGet)
{
    BvNetInit();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    const std::string base = "http://127.0.0.1:" + std::to_string(bvtest::simSidePort(sim, "http"));
    const struct
    {
        const char* method;  // null: no "http_method"
        const char* path;
        const char* sent;
    } cases[] = {{"get", "/m-get", "GET"}, {"GET", "/m-get-capitals", "POST"}, {"post", "/m-post", "POST"},
                 {nullptr, "/m-none", "POST"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string json = "{\"url\":\"" + base + c.path + "\"";
        if (c.method)
            json += std::string(",\"http_method\":\"") + c.method + "\"";
        json += "}";
        Replies rec;
        http_client_param p{json.c_str(), &Replies::onReply, &rec};
        void* s = bv_start_http_client(&p);
        ASSERT_NE(nullptr, s);
        EXPECT_TRUE(sim.waitFor("http-request", 1, 5000, QString("method=%1 path=%2").arg(c.sent, c.path)));
        EXPECT_EQ(0, bv_stop_http_client(s));
    }
}

TEST(DevLiveHttpApi, LogsInThroughTheHttpApiAndPlaysTwoChannels)
{
    const struct
    {
        const char* protocol;
        const char* portOption;
        const char* label;
        const char* version;
    } cases[] = {{"http", "--http-port", "http", "v1"}, {"https", "--https-port", "https", "v0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        // The tool pins the certificates it meets in its user's data folder: a home of its own,
        // or an earlier run's simulator on the same port (another certificate) is refused.
        bvtest::TempHome home;
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--channels", "2", c.portOption, "0", "--http-api", "on", "--stream-version", c.version}));
        const int port = bvtest::simSidePort(sim, c.label);
        ASSERT_GT(port, 0);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(bvtest::toolsDir() + "/bv-devlive", {"--port", QString::number(port), "--protocol", c.protocol});
        ASSERT_TRUE(p.waitForStarted(10000));
        ASSERT_TRUE(p.waitForFinished(120000));
        const QByteArray out = p.readAll();
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString();
        EXPECT_TRUE(out.contains("login: success")) << out.toStdString();
        EXPECT_TRUE(out.contains("token=(32 characters)")) << out.toStdString();
        EXPECT_TRUE(out.contains("cookie=(40 characters)")) << out.toStdString();
        EXPECT_TRUE(out.contains(QByteArray("is_https=") + (c.protocol[4] == 's' ? "1" : "0"))) << out.toStdString();
        EXPECT_FALSE(out.contains("session=")) << "the cookie itself was printed";
        EXPECT_TRUE(out.contains("channels: 2")) << out.toStdString();
        EXPECT_TRUE(out.contains("devlive: ok")) << out.toStdString();
        EXPECT_EQ(2, sim.count("mptg-first", "by=key known=1"));
    }
}

TEST(DevBaseHttpApi, AlarmEventsReachTheOwnerAsJsonReportsAfterTheInfo)
{
    BvNetInit();
    bvtest::DevSim sim;
    // Event checks hold 12 s unless an event raised from standard input answers them at once.
    ASSERT_TRUE(sim.start({"--channels", "2", "--http-port", "0", "--http-api", "on", "--http-event-hold", "12", "--control"}));
    const int port = bvtest::simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    sdkwtest::EventSink sink;
    devBase* dev = connectOverHttp(port, sink);
    auto reportsNamed = [&](const char* name) {
        QList<QJsonDocument> out;
        for (const auto& r : sink.events)
            if (r.type == DevEvent::JsonReport && r.text == name)
                out << QJsonDocument::fromJson(r.data);
        return out;
    };
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return sink.statuses(DevEvent::Connect).contains(BvLoginStatus::Success); }));
    ASSERT_TRUE(sim.control("http-event ch=0 flags=m"));
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return !reportsNamed("BvSDKAlarmStatusEx").empty(); }, 9000));
    // The first login's channel report arrives, ahead of the status that carries "info".
    int channelReport = -1, infoStatus = -1;
    for (size_t i = 0; i < sink.events.size(); ++i) {
        const auto& e = sink.events[i];
        if (channelReport < 0 && e.type == DevEvent::JsonReport && e.text == "BvSDKChannelStatusEx")
            channelReport = int(i);
        if (infoStatus < 0 && e.type == DevEvent::Connect && QJsonDocument::fromJson(e.data).object().contains("info"))
            infoStatus = int(i);
    }
    ASSERT_GE(channelReport, 0);
    EXPECT_LT(channelReport, infoStatus);
    // The event names the first channel by its whole (long) name: motion from the record flag.
    const auto states = reportsNamed("BvSDKAlarmStatus");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(2, states.front().array().size());
    EXPECT_EQ(2, states.front().array().at(0).toObject().value("motion").toInt());
    EXPECT_EQ(states.front().array(), reportsNamed("BvSDKAlarmStatusEx").front().object().value("alarm_list").toArray());
    // Each "BvSDKAlarmStatusEx" follows its "BvSDKAlarmStatus".
    QString previous;
    for (const auto& r : sink.events) {
        if (r.type == DevEvent::JsonReport) {
            if (r.text == "BvSDKAlarmStatusEx") {
                EXPECT_EQ("BvSDKAlarmStatus", previous);
            }
            previous = r.text;
        }
    }
    // The AI alarms of a channel come as its "alarm_state" sub-kinds; an empty list ends them.
    auto lastState = [&](int ch) {
        const auto all = reportsNamed("BvSDKAlarmStatus");
        return all.isEmpty() ? QJsonObject() : all.back().array().at(ch).toObject();
    };
    ASSERT_TRUE(sim.control("http-event ch=1 flags=- ai=cc,pd_vd"));
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return lastState(1).value("smart cc").toInt() == 1; }, 9000));
    EXPECT_EQ(1, lastState(1).value("pvd").toInt());
    EXPECT_EQ(0, lastState(1).value("smart pid").toInt());
    EXPECT_EQ(0, lastState(0).value("smart cc").toInt());
    ASSERT_TRUE(sim.control("http-event ch=1 flags=- ai=-"));
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return lastState(1).value("smart cc").toInt() == 0; }, 9000));
    EXPECT_EQ(0, lastState(1).value("pvd").toInt());
    dev->stopConnect();
    devBase::destroyDev(&dev);
}

TEST(DevBaseHttpApi, ASwitchAnswersItsFirstEventCheckWithEveryPortThenWithItsAlarms)
{
    BvNetInit();
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--switch", "--ports", "8", "--switch-peers", "3", "--http-port", "0", "--http-api", "on",
                           "--http-event-hold", "12", "--control"}));
    const int port = bvtest::simSidePort(sim, "http");
    ASSERT_GT(port, 0);
    sdkwtest::EventSink sink;
    devBase* dev = connectOverHttp(port, sink);
    auto reports = [&] {
        QList<QJsonObject> out;
        for (const auto& r : sink.events)
            if (r.type == DevEvent::JsonReport && r.text == "BvSDKSwitchAlarmStatusEx")
                out << QJsonDocument::fromJson(r.data).object().value("data").toObject();
        return out;
    };
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return !reports().isEmpty(); }, 9000));
    // The first answer is the state of every port, the cameras' ports up.
    const QJsonObject first = reports().front();
    EXPECT_TRUE(first.value("first_flag").toBool());
    ASSERT_EQ(1, first.value("alarm_list").toArray().size());
    const QJsonArray ports = first.value("alarm_list").toArray().at(0).toObject().value("port_alarm").toArray();
    ASSERT_EQ(8, ports.size());
    for (int n = 1; n <= 8; ++n) {
        const QJsonObject e = ports.at(n - 1).toObject();
        EXPECT_EQ(n, e.value("port").toInt());
        EXPECT_EQ(n <= 3 ? "online" : "offline", e.value("link_state").toString()) << n;
        EXPECT_TRUE(e.value("poe_state").isNull()) << n;
    }
    // Then only what happens, once.
    ASSERT_TRUE(sim.control("switch-alarm port=5 kind=poe-close"));
    ASSERT_TRUE(sdkwtest::waitUntil([&] { return reports().size() >= 2; }, 9000));
    const QJsonObject next = reports().at(1);
    EXPECT_FALSE(next.value("first_flag").toBool());
    const QJsonArray alarm = next.value("alarm_list").toArray().at(0).toObject().value("port_alarm").toArray();
    ASSERT_EQ(1, alarm.size());
    EXPECT_EQ(5, alarm.at(0).toObject().value("port").toInt());
    EXPECT_EQ("poe close", alarm.at(0).toObject().value("poe_state").toString());
    EXPECT_EQ(1, sim.count("switch-event", "first=1"));
    dev->stopConnect();
    devBase::destroyDev(&dev);
}
