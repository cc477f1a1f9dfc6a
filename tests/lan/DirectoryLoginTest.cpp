// Devices given by directory ID or DDNS name: the request texts and reply readers by bytes, and
// logins end to end through the directory stand-in (tools/devsim/dirsim.py on its fixed ports
// 80 and 7026 inside the private network namespace) to the simulator. Also a connection
// without a user name, which only hands on the port of its path (message 60000).
#include "BvNet/BvNet.h"
#include "BvNet/DirectoryReply.h"
#include "BvNet/NetTesting.h"
#include "BvNet/P2PAgentClient.h"
#include "common/TestSupport.h"
#include "net/SimConnection.h"
#include "net/SimPorts.h"
#include "HelperOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using bvnet::DirectoryAnswer;

TEST(DirectoryReplies, RequestTexts)
{
    EXPECT_EQ(bvnet::DirectoryRequest(1, "AB12", "dir.example"),
              "GET /queryinfo.php?DevID=AB12? HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\n"
              "Host: dir.example\r\n\r\n");
    EXPECT_EQ(bvnet::DirectoryRequest(11, "AB12", "10.0.0.1").rfind("GET /get_info?dev_id=AB12 HTTP/1.1\r\n", 0), 0u);
    EXPECT_EQ(bvnet::DirectoryRequest(10, "AB12", "ddns.example"), "DIRGETSVRINFO BMSP/0.3\r\nID:AB12\r\n\r\n\r\n");
    EXPECT_EQ(bvnet::DirectoryRequest(23, "", "cam.ddns.example"),
              "GET / HTTP/1.1\r\nAccept: */*\r\nAccept-Language: zh-cn\r\nHost: cam.ddns.example\r\n\r\n");
    // What could change the request travels encoded or is refused.
    EXPECT_EQ(bvnet::DirectoryRequest(1, "a b\r\nX: y&z", "d").find("DevID=a%20b%0D%0AX%3A%20y%26z? HTTP"),
              std::string("GET /queryinfo.php?").size());
    EXPECT_EQ(bvnet::DirectoryRequest(10, "a\r\nb", "d"), "");
    EXPECT_EQ(bvnet::DirectoryRequest(1, "", "d"), "");
    EXPECT_EQ(bvnet::DirectoryRequest(23, "", "host\r\nX: y"), "");
    EXPECT_EQ(bvnet::DirectoryRequest(21, "AB12", "d"), "");
}

TEST(DirectoryReplies, AddressTexts)
{
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.20", true}, {"0.0.0.0", true}, {"dir.example-1.com", true}, {"localhost", true},
        {"256.1.1.1", false}, {"1.2.3", false}, {"1.2.3.4.5", false}, {"1..2.3", false}, {"", false},
        {"-bad.example", false}, {"bad-.example", false}, {"a b", false}, {"1.2.3.4;x", false},
        {"host/path", false}, {"a..b", false}};
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(bvnet::IsHostAddressText(text), ok) << text;
    EXPECT_FALSE(bvnet::IsHostAddressText(std::string(254, 'a')));
    EXPECT_FALSE(bvnet::IsKnownDdnsServer(""));
    EXPECT_FALSE(bvnet::IsKnownDdnsServer("ddns.example"));
}

TEST(DirectoryReplies, DirectoryQuery)
{
    struct Case
    {
        const char* name;
        std::string reply;
        bool ok;
        const char* ip;
        uint16_t port;
        const char* backup;
    };
    const std::string head = "HTTP/1.1 200 OK\r\n\r\n<?xml version=\"1.0\"?>";
    const Case cases[] = {
        {"both addresses", head + "<response><RemoteIP>1.2.3.4</RemoteIP><LocalIP>192.168.0.9</LocalIP>"
                                  "<MediaPort>6036</MediaPort></response>", true, "1.2.3.4", 6036, "192.168.0.9"},
        {"no second address", "<response><RemoteIP>cam.example</RemoteIP><MediaPort> 80x</MediaPort></response>",
         true, "cam.example", 80, ""},
        {"second address unusable", "<response><RemoteIP>1.2.3.4</RemoteIP><LocalIP>a b</LocalIP>"
                                    "<MediaPort>1</MediaPort></response>", true, "1.2.3.4", 1, ""},
        {"fields before the response are not read",
         "<RemoteIP>1.1.1.1</RemoteIP><response><MediaPort>9</MediaPort></response>", false, "", 0, ""},
        {"no port", "<response><RemoteIP>1.2.3.4</RemoteIP></response>", false, "", 0, ""},
        {"port 0", "<response><RemoteIP>1.2.3.4</RemoteIP><MediaPort>0</MediaPort></response>", false, "", 0, ""},
        {"port too large", "<response><RemoteIP>1.2.3.4</RemoteIP><MediaPort>65536</MediaPort></response>", false,
         "", 0, ""},
        {"address no address", "<response><RemoteIP>1.2.3.4 -x</RemoteIP><MediaPort>9</MediaPort></response>",
         false, "", 0, ""},
        {"empty address", "<response><RemoteIP></RemoteIP><MediaPort>9</MediaPort></response>", false, "", 0, ""},
        {"unclosed", "<response><RemoteIP>1.2.3.4", false, "", 0, ""},
        {"no response", "HTTP/1.1 404 Not Found\r\n\r\n", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        DirectoryAnswer a;
        ASSERT_EQ(bvnet::ReadDirectoryReply(c.reply.data(), c.reply.size(), a), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(a.ip, c.ip) << c.name;
            EXPECT_EQ(a.port, c.port) << c.name;
            EXPECT_EQ(a.backupIp, c.backup) << c.name;
        }
    }
    // Only the reply buffer's 8,192 bytes are read: a field behind them does not count.
    std::string big = "<response><RemoteIP>1.2.3.4</RemoteIP>" + std::string(8200, ' ') + "<MediaPort>9</MediaPort>";
    DirectoryAnswer a;
    EXPECT_FALSE(bvnet::ReadDirectoryReply(big.data(), big.size(), a));
}

TEST(DirectoryReplies, ServerInfoAndLocation)
{
    const std::pair<std::string, uint16_t> svr[] = {
        {"BMSP/0.3 200 OK\r\nIP: 10.1.2.3\r\nSTREAM_PORT: 6036\r\n\r\n", 6036},
        {"IP: 10.1.2.3\r\n", 0},                                  // no port
        {"IP: 10.1.2.3\r\nSTREAM_PORT: 6036", 0},                 // line not ended
        {"IP: 10.1.2.3 x\r\nSTREAM_PORT: 6036\r\n", 0},           // not an address
    };
    for (const auto& [reply, port] : svr) {
        DirectoryAnswer a;
        EXPECT_EQ(bvnet::ReadSvrInfoReply(reply.data(), reply.size(), a), port != 0) << reply;
        if (port) {
            EXPECT_EQ(a.ip, "10.1.2.3");
            EXPECT_EQ(a.port, port);
        }
    }
    const std::pair<std::string, const char*> location[] = {
        {"HTTP/1.1 302 Found\r\nLocation: http://cam.example:8080/index\r\n\r\n", "cam.example"},
        {"HTTP/1.1 302 Found\r\nlocation: http://10.0.0.7/index.html\r\n\r\n", "10.0.0.7"},
        {"HTTP/1.1 302 Found\r\nLocation: http://10.0.0.7\r\n\r\n", "10.0.0.7"},
        {"HTTP/1.1 302 Found\r\nLocation: https://10.0.0.7/\r\n\r\n", nullptr},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", nullptr},
        {"HTTP/1.1 302 Found\r\nLocation: http://a b/\r\n\r\n", nullptr},
    };
    for (const auto& [reply, host] : location) {
        std::string h;
        EXPECT_EQ(bvnet::ReadDdnsLocation(reply.data(), reply.size(), h), host != nullptr) << reply;
        if (host) {
            EXPECT_EQ(h, host);
        }
    }
}

// A connection's statuses and the messages it hands on.
struct DirectoryRecorder : bvtest::StatusRecorder
{
    std::vector<std::vector<uint8_t>> messages;
    std::vector<uint16_t> types;

    static void onMessage(uint16_t type, void* data, uint32_t length, void* user)
    {
        auto* self = static_cast<DirectoryRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->types.push_back(type);
        const auto* p = static_cast<const uint8_t*>(data);
        self->messages.emplace_back(p, p + length);
        self->cv.notify_all();
    }
    bool waitMessage(int timeoutMs = 15000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(timeoutMs)), [&] { return !types.empty(); });
    }
};

class DirectoryLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BvNetInit();
        bvnet::testing::SetRetryPauseMs(200);
    }
    void TearDown() override
    {
        server.stop();
        bvnet::testing::SetRetryPauseMs(5000);
        BvNetRelease();
    }
    // The directory stand-in on 127.0.0.1 ports 80 and 7026.
    void startDirectory(const QStringList& args)
    {
        ASSERT_TRUE(server.startAndWaitForPort(bvtest::systemPython(),
                                               QStringList{bvtest::sourceDir() + "/tools/devsim/dirsim.py"} + args,
                                               80));
    }
    bool serverSaw(const QByteArray& text, int ms = 5000) { return bvtest::helperPrinted(server, seen, text, ms); }
    BvNetConnectionParam param(const char* id, uint32_t type, uint16_t port, const char* user = "admin")
    {
        auto p = bvtest::connectionParam(port, user, "123456", &rec, true);
        p.address = id;
        p.p2pType = type;
        p.p2pServer = "127.0.0.1";
        p.messageCallback = &DirectoryRecorder::onMessage;
        return p;
    }
    bvtest::HelperProcess server;
    QByteArray seen;
    DirectoryRecorder rec;
};

// The directory's first address cannot be reached: its second one ("LocalIP") is, and the
// device logs in there at the port the directory gave.
TEST_F(DirectoryLogin, DirectoryIdReachesTheSecondAddress)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({}));
    startDirectory({"--id", "DEV-1", "--remote-ip", "127.0.0.9", "--local-ip", "127.0.0.1", "--media-port",
                    QString::number(sim.port())});
    const std::pair<uint32_t, const char*> types[] = {{1, "GET /queryinfo.php?DevID=DEV-1? HTTP/1.1"},
                                                      {11, "GET /get_info?dev_id=DEV-1 HTTP/1.1"}};
    for (const auto& [type, request] : types) {
        rec.codes.clear();
        auto p = param("DEV-1", type, 6036);
        bvtest::ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        EXPECT_TRUE(rec.waitFor(BvNetMsgLoginSuccess)) << type;
        EXPECT_TRUE(serverSaw(request)) << type;
        const std::vector<int> codes = rec.snapshot();
        // Resolved without P2P, then one connect attempt that needed the second address.
        const std::vector<int> expected{BvNetTypeNone, BvNetMsgConnectStart, BvNetMsgConnectSuccess};
        ASSERT_GE(codes.size(), expected.size());
        EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 3), expected) << type;
    }
}

// The same for an HTTP-API device: the round that found nothing at the first address is
// followed by one at the second at once, not after the pause between attempts.
TEST_F(DirectoryLogin, HttpApiDeviceIsLoggedInAtTheSecondAddressWithoutTheRetryPause)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--http-api", "on"}));
    const int httpPort = bvtest::simSidePort(sim, "http");
    ASSERT_GT(httpPort, 0);
    startDirectory({"--id", "DEV-1", "--remote-ip", "127.0.0.9", "--local-ip", "127.0.0.1", "--media-port",
                    QString::number(httpPort)});
    bvnet::testing::SetRetryPauseMs(60000);  // longer than the wait below
    auto p = param("DEV-1", 1, 6036);
    p.protocolBits = 2;
    p.httpLoginCallback = [](int status, const char*, const char*, void* user) {
        bvtest::StatusRecorder::callback(status, user);
    };
    bvtest::ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    EXPECT_TRUE(rec.waitFor(BvNetMsgHttpLoginSuccess, 1, 15000));
    EXPECT_EQ(rec.count(BvNetMsgConnectFail), 1);  // the first address, once
}

TEST_F(DirectoryLogin, DdnsNameGivesTheAddressOfItsLocation)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({}));
    startDirectory({"--location", "http://127.0.0.1:8080/index.html"});
    // The DDNS name is the address text; the port stays the configured one.
    auto p = param("127.0.0.1", 23, sim.port());
    bvtest::ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    EXPECT_TRUE(rec.waitFor(BvNetMsgLoginSuccess));
    EXPECT_TRUE(serverSaw("REQUEST GET / HTTP/1.1"));
    EXPECT_EQ(rec.snapshot().front(), BvNetTypeNone);
}

// Resolutions that cannot succeed fail every round (status 2, no connect attempt) and go on
// retrying: a type nobody resolves, the DIRGETSVRINFO type (no built-in server is known, so
// nothing is asked), a DDNS redirect to https, an ID the directory does not know.
TEST_F(DirectoryLogin, UnresolvableDevicesFailEveryRound)
{
    startDirectory({"--id", "DEV-1", "--location", "https://127.0.0.1/"});
    struct Case
    {
        uint32_t type;
        const char* id;
        const char* request;  // what the server sees, or null for nothing
    };
    const Case cases[] = {{21, "DEV-1", nullptr}, {10, "DEV-1", nullptr}, {23, "127.0.0.1", "REQUEST GET / "},
                          {1, "DEV-2", "DevID=DEV-2?"}};
    for (const Case& c : cases) {
        rec.codes.clear();
        seen.clear();
        auto p = param(c.id, c.type, 6036);
        bvtest::ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        EXPECT_TRUE(rec.waitFor(BvNetMsgConnectFail, 3)) << c.type;
        BvNetConnectionStop(&conn.h);
        EXPECT_EQ(rec.count(BvNetMsgConnectStart), 0) << c.type;
        EXPECT_EQ(rec.count(BvNetTypeNone), 0) << c.type;
        if (c.request) {
            EXPECT_TRUE(serverSaw(c.request)) << c.type;
        } else {
            EXPECT_FALSE(serverSaw("REQUEST", 300)) << c.type;
        }
    }
}

// Without a user name the connection only opens the path to the device: message 60000 with
// the 136-byte block and its port, then it ends without a connect. Through the agent the
// port is the path's local one.
TEST_F(DirectoryLogin, NoUserNameHandsOnThePortOnly)
{
    bvtest::HelperProcess agent;
    ASSERT_TRUE(agent.startAndWaitForPort(bvtest::runDir() + "/RaZ2ARarive", {"--route", "bv=4567,lan,media"},
                                          bvnet::kP2PAgentPort));
    const std::pair<uint32_t, uint16_t> cases[] = {{0, 6036}, {24, 4567}};
    for (const auto& [type, port] : cases) {
        rec.codes.clear();
        rec.types.clear();
        rec.messages.clear();
        auto p = param(type ? "bv" : "127.0.0.1", type, 6036, "");
        bvtest::ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        ASSERT_TRUE(rec.waitMessage()) << type;
        std::lock_guard<std::mutex> lk(rec.m);
        ASSERT_EQ(rec.types, std::vector<uint16_t>{60000}) << type;
        ASSERT_EQ(rec.messages[0].size(), 136u);
        uint32_t head[2];
        std::memcpy(head, rec.messages[0].data(), sizeof head);
        EXPECT_EQ(head[0], 136u);
        EXPECT_EQ(head[1], port) << type;
        EXPECT_EQ(std::vector<uint8_t>(rec.messages[0].begin() + 8, rec.messages[0].end()),
                  std::vector<uint8_t>(128, 0));
        EXPECT_EQ(std::count(rec.codes.begin(), rec.codes.end(), int(BvNetMsgConnectStart)), 0) << type;
    }
    agent.stop();
}
