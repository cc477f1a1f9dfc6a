// Status handling of a connection for codes the simulator cannot produce (P2P modes,
// HTTP-API logins, codes that send nothing), fed at the network SDK's callback boundary
// while the real connection loop waits between attempts against a closed port.
#include "common/TestSupport.h"

#include "sdkwrapper/brevanto/DeviceManager/connection.h"

#include "BvNet/BvNet.h"
#include "BvNet/NetTesting.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace connstatus_test {

struct Texts
{
    std::mutex m;
    std::vector<QJsonObject> all;
    std::vector<QJsonObject> take()
    {
        std::lock_guard<std::mutex> lock(m);
        auto out = all;
        all.clear();
        return out;
    }
    bool has(const QString& status)
    {
        std::lock_guard<std::mutex> lock(m);
        for (const auto& o : all)
            if (o.value("status").toString() == status)
                return true;
        return false;
    }
};

class ConnectionStatus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BvNetInit();
        bvnet::testing::SetRetryPauseMs(60000);
        // A user name: a connection without one only hands on its port and ends.
        const std::string json = R"({"ip or id": "127.0.0.1", "user": "admin", "port": )" +
                                 std::to_string(closed.port()) + "}";
        device_login_param p;
        std::memset(&p, 0, sizeof p);
        p.json = json.c_str();
        p.user = &texts;
        p.status_callback = [](const char* text, void* user) {
            auto* t = static_cast<Texts*>(user);
            std::lock_guard<std::mutex> lock(t->m);
            t->all.push_back(QJsonDocument::fromJson(text).object());
        };
        ASSERT_EQ(conn.login(&p), 0);
        // The loop fails once, reports "close" and then pauses: the tests feed codes after it.
        ASSERT_TRUE(bvtest::waitUntil([&] { return texts.has("close"); }));
        texts.take();
    }
    void TearDown() override
    {
        conn.logout();
        bvnet::testing::SetRetryPauseMs(5000);
    }

    bvtest::ClosedLoopbackPort closed;
    Texts texts;
    connection conn;
};

}  // namespace connstatus_test
using namespace connstatus_test;

TEST_F(ConnectionStatus, P2PModeFollowsTheNextSuccessUntilCleared)
{
    const uint16_t record[8] = {0, 0, 0, 0, 7, 8, 9, 0};  // vid, pid, gid at bytes 8, 10, 12
    conn.handle_status(121, record, nullptr, nullptr);
    conn.handle_status(150, nullptr, nullptr, nullptr);
    EXPECT_TRUE(texts.take().empty()) << "121 and 150 send no text";

    conn.handle_status(101, nullptr, nullptr, nullptr);
    auto got = texts.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].value("status").toString(), QString("success"));
    EXPECT_EQ(got[1].value("status").toString(), QString("p2p mode"));
    EXPECT_EQ(got[1].value("vid").toInt(), 7);
    EXPECT_EQ(got[1].value("gid").toInt(), 9);
    EXPECT_EQ(conn.login_kind(), 3);
    EXPECT_EQ(conn.last_status()["status"].asString(), "success") << "the P2P text is not kept as last status";

    conn.handle_status(156, nullptr, nullptr, nullptr);
    conn.handle_status(122, nullptr, nullptr, nullptr);  // relay without a record: ids 0
    conn.handle_status(101, nullptr, nullptr, nullptr);
    got = texts.take();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].value("status").toString(), QString("relay mode"));
    EXPECT_FALSE(got[1].contains("vid"));
}

TEST_F(ConnectionStatus, RefusalTextsAndHttpApiInfo)
{
    const struct { int code; const char* text; } cases[] = {
        {102, "user logined"},        {103, "user or password error"}, {104, "user or password error"},
        {106, "user no right"},       {107, "ip filter"},              {108, "max user"},
        {110, "user disabled"},       {111, "force change password"},  {112, "force close brower"},
        {113, "forbidden ip"},        {153, "login_failed_or_block"},  {155, "illegal_param"},
        // A failed login must end "connecting"; a refused SRP downgrade says so.
        {105, "unknown error"},       {114, "srp downgrade refused"},
        {115, "certificate changed"},
        {3, "close"},                 {4, "close"},
    };
    for (const auto& c : cases) {
        conn.handle_status(c.code, nullptr, nullptr, nullptr);
        auto got = texts.take();
        ASSERT_EQ(got.size(), 1u) << c.code;
        EXPECT_EQ(got[0].value("status").toString(), QString(c.text)) << c.code;
        EXPECT_FALSE(got[0].contains("info"));
    }

    conn.handle_status(151, nullptr, R"({"data": {"support_ai_cc": true}})", "{}");
    auto got = texts.take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].value("status").toString(), QString("success"));
    const QJsonObject info = got[0].value("info").toObject();
    EXPECT_EQ(info.value("device_info").toString(), QString(R"({"data": {"support_ai_cc": true}})"));
    EXPECT_TRUE(info.contains("channel_info"));
    EXPECT_EQ(conn.login_kind(), 2);
    EXPECT_NE(conn.get_login_rsp().find("\"support_ai_cc\" : true"), std::string::npos);

    // The next text without "info" takes the HTTP-API keys away again.
    conn.handle_status(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(conn.get_login_rsp().find("support_ai_cc"), std::string::npos);
}
