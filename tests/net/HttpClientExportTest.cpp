// BvNetStartHttpClient end to end against the simulator: the report's fields for a
// body, an empty or failed answer, the session cookie and token of a web login used
// for the next request, and no report after a stop.
#include "BvNet/BvNet.h"
#include "BvNet/HttpAPI/BvNetHttpClient.h"

#include "DevSim.h"
#include "SimPorts.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <json/json.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Collects the reports of one test. The callback may run on another thread than the test's, so the
// mutex guards texts in every method. The object's address travels in the request info, so it must
// outlive the handle it was given to.
struct Reports
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<Json::Value> texts;

    static void onReport(BvNetHttpClientInfoReport* r)
    {
        auto* self = static_cast<Reports*>(r->user);
        Json::Value v;
        // Parsing happens before the lock is taken, so the mutex covers only the vector and the
        // wake-up.
        Json::Reader().parse(r->text, v);
        std::lock_guard<std::mutex> lk(self->m);
        self->texts.push_back(v);
        self->cv.notify_all();
    }
    // n is a total since the object was made, not a number of new reports. The predicate is tested
    // before sleeping, so a report that came early is not missed; false means the scaled 10
    // seconds ran out.
    bool wait(size_t n)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(10000)), [&] { return texts.size() >= n; });
    }
    // Needs at least one report, as back() on an empty vector is undefined; Ask checks the size
    // first.
    Json::Value last()
    {
        std::lock_guard<std::mutex> lk(m);
        return texts.back();
    }
    size_t size()
    {
        std::lock_guard<std::mutex> lk(m);
        return texts.size();
    }
};

// Runs one request from start to stop and returns its report, or a null value if none came in
// time. A null value gives an empty status, so the caller's expectations fail without a crash.
Json::Value Ask(Reports& rec, const std::string& url, uint8_t method, const char* body = nullptr,
                const char* cookie = nullptr, const char* token = nullptr, const char* user = nullptr,
                const char* password = nullptr)
{
    // The info holds bare pointers into the caller's strings, which stay alive until after the
    // stop. Its last four fields run user, password, cookie, token, while Ask takes cookie and
    // token first.
    _BvNetHttpClientInfo_ info{url.c_str(), body, method, &Reports::onReport, &rec, user, password, cookie, token};
    // Counted before the start because the report may arrive before the start returns: with one
    // report already held, the wait is for two.
    const size_t before = rec.size();
    BvNetHttpClientHandle h = BvNetStartHttpClient(&info);
    EXPECT_NE(nullptr, h);
    EXPECT_TRUE(rec.wait(before + 1));
    BvNetStopHttpClient(&h);
    EXPECT_EQ(nullptr, h);
    BvNetStopHttpClient(&h);  // a second stop does nothing
    return rec.size() > before ? rec.last() : Json::Value();
}

}  // namespace

// Init and release run once around the whole suite, not around each case.
class HttpClientExportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
};

TEST_F(HttpClientExportTest, ReportsForEachKindOfAnswer)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on", "--http-auth", "digest-md5"}));
    const std::string base = "http://127.0.0.1:" + std::to_string(bvtest::simSidePort(sim, "http"));
    Reports rec;

    Json::Value r = Ask(rec, base + "/a?b=1", 1, "{\"x\":1}", nullptr, nullptr, "admin", "123456");
    EXPECT_EQ("success", r["status"].asString());
    EXPECT_EQ(200, r["http_code"].asInt());
    EXPECT_NE(std::string::npos, r["http_body"].asString().find("\"echo\""));
    EXPECT_FALSE(r.isMember("token"));
    EXPECT_EQ(1, sim.count("http-request", "method=POST path=/a auth=digest-md5 "));

    // The same code 200 as above but with no body: the status text does not follow from the HTTP
    // code alone.
    r = Ask(rec, base + "/chunked-empty", 0, nullptr, nullptr, nullptr, "admin", "123456");
    EXPECT_EQ("unknown error", r["status"].asString());
    EXPECT_EQ(200, r["http_code"].asInt());
    EXPECT_EQ("", r["http_body"].asString());

    r = Ask(rec, base + "/missing", 1, nullptr, nullptr, nullptr, "admin", "123456");
    EXPECT_EQ("fail", r["status"].asString());
    EXPECT_EQ(404, r["http_code"].asInt());
    EXPECT_EQ("", r["http_body"].asString());

    // The web login's cookie and token carry the next request without authentication.
    r = Ask(rec, base + "/API/Web/Login", 1, "{\"data\":null}", nullptr, nullptr, "admin", "123456");
    ASSERT_TRUE(r.isMember("token"));
    // Only the name=value part goes back to the device: "s=1; Path=/" becomes "s=1". Without a
    // semicolon find gives npos and the whole text is kept. Both strings are copies because r is
    // overwritten by the next call.
    const std::string cookie = r["cookie"].asString().substr(0, r["cookie"].asString().find(';'));
    const std::string token = r["token"].asString();
    r = Ask(rec, base + "/API/Login/ChannelInfo/Get", 1, nullptr, cookie.c_str(), token.c_str());
    EXPECT_EQ("success", r["status"].asString());
    EXPECT_EQ(1, sim.count("http-api", "path=/API/Login/ChannelInfo/Get session=ok"));

    // A port nobody listens on: a transport error by its name, code 0.
    r = Ask(rec, "http://127.0.0.1:1/x", 1);
    EXPECT_EQ("connect_err", r["status"].asString());
    EXPECT_EQ(0, r["http_code"].asInt());
}

TEST_F(HttpClientExportTest, RefusesBadStartsAndReportsNothingAfterAStop)
{
    Reports rec;
    _BvNetHttpClientInfo_ bad{"not a url", nullptr, 1, &Reports::onReport, &rec, nullptr, nullptr, nullptr, nullptr};
    EXPECT_EQ(nullptr, BvNetStartHttpClient(&bad));
    _BvNetHttpClientInfo_ noCallback{"http://127.0.0.1/", nullptr, 1, nullptr, &rec, nullptr, nullptr, nullptr,
                                     nullptr};
    EXPECT_EQ(nullptr, BvNetStartHttpClient(&noCallback));
    EXPECT_EQ(nullptr, BvNetStartHttpClient(nullptr));
    BvNetStopHttpClient(nullptr);

    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on"}));
    const std::string url = "http://127.0.0.1:" + std::to_string(bvtest::simSidePort(sim, "http")) + "/stall";
    _BvNetHttpClientInfo_ info{url.c_str(), "{}", 1, &Reports::onReport, &rec, nullptr, nullptr, nullptr, nullptr};
    BvNetHttpClientHandle h = BvNetStartHttpClient(&info);
    ASSERT_NE(nullptr, h);
    // Once the device has seen the request, the stop is sure to meet one in flight rather than one
    // not yet sent.
    ASSERT_TRUE(sim.waitFor("http-request", 1, 5000, "path=/stall"));
    BvNetStopHttpClient(&h);
    // Leaves time for a late callback to show up; checking at once could pass before it ran. The
    // refused start with a callback shares rec, so the zero covers it too.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(0u, rec.size());
}
