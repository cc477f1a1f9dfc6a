// The P2P agent client against the agent stand-in on its own port 59528 (inside the private
// network namespace), and against a slow stand-in of our own for a stop that comes first.
#include "BvNet/BvNet.h"
#include "BvNet/BvNetOperations.h"
#include "BvNet/Connections.h"
#include "BvNet/P2PAgentClient.h"
#include "common/TestSupport.h"
#include "net/SimConnection.h"
#include "net/SimPorts.h"
#include "HelperOutput.h"
#include "BvNet/DevConnection.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bvnet::CP2PServer;
using bvnet::P2PRequest;
using bvnet::P2PResult;

// What the callback saw.
struct Outcome
{
    std::mutex m;
    std::condition_variable cv;
    int calls = 0;
    uint16_t port = 0;
    P2PResult result;

    static void callback(uint16_t port, const P2PResult* r)
    {
        auto* self = static_cast<Outcome*>(r->user);
        std::lock_guard<std::mutex> lock(self->m);
        ++self->calls;
        self->port = port;
        self->result = *r;
        self->cv.notify_all();
    }
    bool wait(int seconds = 20)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return calls > 0; });
    }
};

P2PRequest Request(Outcome& o, const char* id, int type, uint32_t flags = 0)
{
    P2PRequest r;
    std::strncpy(r.ipOrId, id, sizeof r.ipOrId - 1);
    r.p2pType = int8_t(type);
    r.user = &o;
    r.callback = &Outcome::callback;
    r.protocolFlags = flags;
    return r;
}

class P2PAgentClient : public ::testing::Test
{
protected:
    void SetUp() override { BvNetInit(); }
    void TearDown() override
    {
        agent.stop();
        BvNetRelease();
    }
    void startAgent(const QStringList& routes)
    {
        QStringList args;
        for (const QString& r : routes)
            args << "--route" << r;
        ASSERT_TRUE(agent.startAndWaitForPort(bvtest::runDir() + "/RaZ2ARarive", args, bvnet::kP2PAgentPort));
    }
    bool agentSaw(const QByteArray& text, int ms = 5000) { return bvtest::helperPrinted(agent, seen, text, ms); }
    bvtest::HelperProcess agent;
    QByteArray seen;
};

TEST(P2PAgentTexts, TypeAndProtocol)
{
    EXPECT_STREQ(bvnet::P2PTypeText(24), "bv");
    EXPECT_STREQ(bvnet::P2PTypeText(7), "bvqj");
    EXPECT_STREQ(bvnet::P2PTypeText(9), "");
    const std::pair<uint32_t, const char*> protocols[] = {{0, "auto"}, {2 | 8, "auto"}, {8, "https"}, {2, "http"},
                                                          {64, "media"}, {16, "auto"}};
    for (const auto& [flags, text] : protocols)
        EXPECT_STREQ(bvnet::P2PProtocolText(flags), text) << flags;
    // An ID that fills its field travels cut to 63 characters.
    Outcome o;
    const std::string longId(80, 'x');
    const P2PRequest r = Request(o, longId.c_str(), 24);
    EXPECT_NE(bvnet::P2PStartBody(r).find("\"" + std::string(63, 'x') + "\""), std::string::npos);
    EXPECT_EQ(bvnet::P2PStartBody(r).find(std::string(64, 'x')), std::string::npos);
}

TEST(P2PAgentTexts, StartReply)
{
    bvnet::P2PResInfo info;
    const char body[] = R"({"p2p_seq":7,"port":40000,"p2p_mode":"relay","protocol":"media","vid":1,"pid":70000,"gid":3})";
    ASSERT_TRUE(bvnet::ParseP2PStartReply(body, sizeof body - 1, &info));
    EXPECT_EQ(info.p2pSeq, 7);
    EXPECT_EQ(info.port, 40000);
    EXPECT_EQ(info.mode, 1);
    EXPECT_EQ(info.protocol, 64u);
    EXPECT_EQ(info.pid, 0);   // out of range
    EXPECT_FALSE(bvnet::ParseP2PStartReply("not json", 8, &info));
}

// The framing of an answer as its bytes arrive: before the close and after it.
TEST(P2PAgentTexts, AnswerFraming)
{
    using S = bvnet::P2PAnswerState;
    const struct
    {
        const char* what;
        std::string bytes;
        S open, closed;
        const char* body;
    } cases[] = {
        {"head not yet whole", "HTTP/1.1 200 OK\r\nContent-Len", S::Incomplete, S::Invalid, ""},
        {"whole by its length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}", S::Complete, S::Complete, "{}"},
        {"bytes past the length", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}xyz", S::Complete, S::Complete, "{}"},
        {"length with blanks and any case", "HTTP/1.1 200 OK\r\nCONTENT-LENGTH:  2 \r\n\r\n{}", S::Complete,
         S::Complete, "{}"},
        {"short of its length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n{}", S::Incomplete, S::Invalid, ""},
        {"no length: up to the close", "HTTP/1.1 200 OK\r\n\r\n{}", S::Incomplete, S::Complete, "{}"},
        {"no body by its status", "HTTP/1.1 204 No Content\r\n\r\n", S::Complete, S::Complete, ""},
        {"length beyond any answer", "HTTP/1.1 200 OK\r\nContent-Length: 65537\r\n\r\n{}", S::Invalid, S::Invalid, ""},
        {"length not a number", "HTTP/1.1 200 OK\r\nContent-Length: -2\r\n\r\n{}", S::Invalid, S::Invalid, ""},
        {"two lengths that differ", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}x",
         S::Invalid, S::Invalid, ""},
        {"not HTTP", "SSH-2.0-x\r\n\r\n", S::Invalid, S::Invalid, ""},
        {"status not three digits", "HTTP/1.1 20 OK\r\n\r\n", S::Invalid, S::Invalid, ""},
        {"head larger than any answer", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'), S::Invalid, S::Invalid, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool closed : {false, true}) {
            int status = 0;
            std::string body = "unset";
            const S got = bvnet::ReadP2PAnswer(c.bytes.data(), c.bytes.size(), closed, &status, &body);
            EXPECT_EQ(int(got), int(closed ? c.closed : c.open)) << (closed ? "closed" : "open");
            if (got == S::Complete) {
                EXPECT_EQ(body, c.body);
            }
        }
    }
}

TEST_F(P2PAgentClient, RoutedIdGivesItsPortAndTheStopReleasesIt)
{
    startAgent({"bv=4567,lan,https"});
    Outcome o;
    const uint64_t id = CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 24, 8));
    ASSERT_TRUE(o.wait());
    EXPECT_EQ(o.port, 4567);
    EXPECT_EQ(o.result.mode, 2);
    EXPECT_EQ(o.result.protocol, 8u);
    EXPECT_TRUE(agentSaw("REQUEST POST /StartP2P"));
    EXPECT_TRUE(seen.contains("\"p2p type\" : \"bv\""));
    EXPECT_TRUE(seen.contains("\"protocol\" : \"https\""));
    CP2PServer::instance().StopGetIPAndPort(id);
    EXPECT_TRUE(agentSaw("\"p2p_type\" : \"bv\""));
    EXPECT_TRUE(seen.contains("REQUEST POST /StopP2P"));
}

TEST_F(P2PAgentClient, FailuresGivePortZero)
{
    // Nobody listens on the agent's port.
    {
        Outcome o;
        CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 24));
        ASSERT_TRUE(o.wait());
        EXPECT_EQ(o.port, 0);
    }
    startAgent({"bv=4567,lan,https"});
    // An unknown ID is refused (503); a type without a text is not read even if answered.
    {
        Outcome o;
        CP2PServer::instance().StartGetIPAndPort(Request(o, "unknown", 24));
        ASSERT_TRUE(o.wait());
        EXPECT_EQ(o.port, 0);
    }
    {
        Outcome o;
        CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 9));
        ASSERT_TRUE(o.wait());
        EXPECT_TRUE(agentSaw("\"p2p type\" : \"\"")) << seen.toStdString();
        EXPECT_EQ(o.port, 0);
    }
}

// A socket listening on the agent's fixed port on 127.0.0.1, or -1.
int listenOnAgentPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(bvnet::kP2PAgentPort);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 8) == 0)
        return fd;
    ::close(fd);
    return -1;
}

// A stand-in agent that answers every "/StartP2P" with the bytes it is given, after a pause when
// asked to, then keeps the connection open or closes it, as an HTTP/1.1 server may; "/StopP2P"
// gets an empty answer with its length, kept open too. It records every request.
class ScriptedAgent
{
public:
    ScriptedAgent(std::string startAnswer, bool keepOpen, int pauseMs = 0)
        : m_answer(std::move(startAnswer)), m_keepOpen(keepOpen), m_pauseMs(pauseMs)
    {
        m_fd = listenOnAgentPort();
        ok = m_fd >= 0;
        if (ok)
            m_thread = std::thread([this] { run(); });
    }
    ~ScriptedAgent()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_fd);
        for (int c : m_open)
            ::close(c);
    }
    bool waitFor(const std::string& text, int seconds = 25)
    {
        std::unique_lock<std::mutex> lock(m);
        return cv.wait_for(lock, std::chrono::seconds(seconds), [&] { return requests.find(text) != std::string::npos; });
    }
    bool ok = false;
    std::mutex m;
    std::condition_variable cv;
    std::string requests;

private:
    // One whole request: its head, then as many body bytes as its Content-Length says.
    static std::string readRequest(int c)
    {
        std::string req;
        char buf[4096];
        for (;;) {
            const size_t end = req.find("\r\n\r\n");
            if (end != std::string::npos) {
                const size_t at = req.find("Content-Length: ");
                const size_t length = at < end ? size_t(std::atoi(req.c_str() + at + 16)) : 0;
                if (req.size() >= end + 4 + length)
                    return req;
            }
            const ssize_t n = ::recv(c, buf, sizeof buf, 0);
            if (n <= 0)
                return req;
            req.append(buf, size_t(n));
        }
    }
    void run()
    {
        for (;;) {
            const int c = ::accept(m_fd, nullptr, nullptr);
            if (c < 0)
                return;
            const std::string req = readRequest(c);
            {
                std::lock_guard<std::mutex> lock(m);
                requests += req + "\n";
                cv.notify_all();
            }
            const bool start = req.find("/StartP2P") != std::string::npos;
            if (start && m_pauseMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_pauseMs));
            const std::string answer = start ? m_answer : std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            if (m_keepOpen)
                m_open.push_back(c);
            else
                ::close(c);
        }
    }
    std::string m_answer;
    bool m_keepOpen = false;
    int m_pauseMs = 0;
    int m_fd = -1;
    std::thread m_thread;
    std::vector<int> m_open;
};

std::string AgentAnswer(const std::string& head, const std::string& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + head + "\r\n" + body;
}

TEST_F(P2PAgentClient, AStopBeforeTheAnswerLeavesNoPathOpen)
{
    // An agent that answers only after a pause.
    const std::string body = R"({"p2p_seq":42,"port":4567,"p2p_mode":"lan","protocol":"media"})";
    ScriptedAgent slow(AgentAnswer("Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n", body),
                       false, 800);
    ASSERT_TRUE(slow.ok);
    Outcome o;
    const uint64_t id = CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 24));
    ASSERT_TRUE(slow.waitFor("/StartP2P"));
    CP2PServer::instance().StopGetIPAndPort(id);   // no sequence yet: nothing to release now
    // The stop shut the exchange down; the agent still opened a path, so none may be left
    // open if its answer arrives after all. Either way no callback comes.
    QThread::msleep(1500);
    EXPECT_EQ(o.calls, 0);
    // An answer that made it through for the stopped request releases its path.
    bvnet::P2PResInfo late;
    late.requestId = id;
    late.finished = 1;
    late.httpStatus = 200;
    late.p2pSeq = 42;
    late.type = "bv";
    CP2PServer::instance().status_callback(late);
    EXPECT_TRUE(slow.waitFor("\"p2p_seq\" : 42"));
    EXPECT_TRUE(slow.waitFor("/StopP2P"));
    EXPECT_EQ(o.calls, 0);
}


// The answer is read by its Content-Length, also when the agent keeps its connection open, or
// up to the agent's close without one; an answer cut short of its length, or claiming more than
// any answer may hold, is a failure even when what came before the close reads well.
TEST_F(P2PAgentClient, AnswersAreReadByTheirLengthOrToTheClose)
{
    const std::string body = R"({"p2p_seq":11,"port":4567,"p2p_mode":"lan","protocol":"media"})";
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const struct
    {
        const char* what;
        std::string answer;
        bool keepOpen;
        uint16_t port;
    } cases[] = {
        {"length, kept open", AgentAnswer(length, body), true, 4567},
        {"length, closed", AgentAnswer(length, body), false, 4567},
        {"length, then more bytes, kept open", AgentAnswer(length, body + "HTTP/1.1 200 OK\r\n"), true, 4567},
        {"lower-case length, kept open",
         AgentAnswer("content-length:" + std::to_string(body.size()) + "\r\n", body), true, 4567},
        {"no length, ended by close", AgentAnswer("Connection: close\r\n", body), false, 4567},
        {"body shorter than its length, closed",
         AgentAnswer("Content-Length: " + std::to_string(body.size() + 10) + "\r\n", body), false, 0},
        {"oversized length, closed", AgentAnswer("Content-Length: 99999999999\r\n", body), false, 0},
        {"oversized length, kept open", AgentAnswer("Content-Length: 70000\r\n", body), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedAgent scripted(c.answer, c.keepOpen);
        ASSERT_TRUE(scripted.ok);
        Outcome o;
        const uint64_t id = CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 24, 64));
        ASSERT_TRUE(o.wait(30));
        EXPECT_EQ(o.port, c.port);
        EXPECT_EQ(o.calls, 1);
        if (c.port) {
            EXPECT_EQ(o.result.protocol, 64u);
        }
        CP2PServer::instance().StopGetIPAndPort(id);
        if (c.port) {
            EXPECT_TRUE(scripted.waitFor("\"p2p_seq\" : 11"));
        }
    }
}

// A start whose answer names a path but no port fails; the stop that follows, as the
// connection's on a failed round, releases the path the agent opened, also when the agent
// keeps its connection open.
TEST_F(P2PAgentClient, AFailedStartReleasesThePathTheAgentOpened)
{
    const std::string body = R"({"p2p_seq":9,"port":0,"p2p_mode":"relay","protocol":"media"})";
    for (bool keepOpen : {true, false}) {
        SCOPED_TRACE(keepOpen ? "kept open" : "closed");
        ScriptedAgent scripted(AgentAnswer("Content-Length: " + std::to_string(body.size()) + "\r\n", body), keepOpen);
        ASSERT_TRUE(scripted.ok);
        Outcome o;
        const uint64_t id = CP2PServer::instance().StartGetIPAndPort(Request(o, "bv", 24, 64));
        ASSERT_TRUE(o.wait(30));
        EXPECT_EQ(o.port, 0);
        CP2PServer::instance().StopGetIPAndPort(id);
        EXPECT_TRUE(scripted.waitFor("/StopP2P")) << scripted.requests;
        EXPECT_TRUE(scripted.waitFor("\"p2p_seq\" : 9")) << scripted.requests;
    }
}

TEST_F(P2PAgentClient, LoginByP2PIdThroughTheAgentsPath)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({}));
    startAgent({QString("bv=%1,lan,media").arg(sim.port())});
    bvtest::StatusRecorder st;
    auto p = bvtest::connectionParam(6036, "admin", "123456", &st, true);
    p.address = "bv";
    p.p2pType = 24;
    {
        bvtest::ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        EXPECT_TRUE(st.waitFor(BvNetTypeP2PLAN));
        EXPECT_TRUE(st.waitFor(BvNetMsgLoginSuccess));
        EXPECT_TRUE(agentSaw("REQUEST POST /StartP2P"));
        EXPECT_TRUE(seen.contains("\"ip or id\" : \"bv\""));
        // Log lines name the ID and the local end of the path this round reached.
        if (auto c = bvnet::FindConnection(conn.h)) {
            EXPECT_EQ(c->LogName(), QString("[bv:%1]").arg(sim.port()).toStdString());
        }
        // The maker's P2P service: the login socket's first message carries the preamble.
        EXPECT_TRUE(sim.waitFor("p2p-preamble", 1, 5000, "session=[normal]/API/Web/Login"));

        // So does the stream's own socket, and video flows behind it.
        bvtest::FrameRecorder rec;
        auto pp = bvtest::previewParam(0, &rec);
        BvNetHandle preview = BvNetStartPreviewV1(conn.h, &pp);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(sim.waitFor("p2p-preamble", 1, 5000, "session=[normal]preview_ch_0"));
        EXPECT_TRUE(rec.waitFrames(3));
        BvNetStopPreview(conn.h, &preview);
        // Only before the first message: heartbeats and the rest of the login went without.
        EXPECT_EQ(sim.count("p2p-preamble", "session=[normal]/API/Web/Login"), 1);

        // Side requests and the firmware upload open sockets of their own: each names itself.
        QTemporaryDir dir;
        BvNetCaptureParam cap;
        std::memset(&cap, 0, sizeof cap);
        const QByteArray picture = (dir.path() + "/snap.jpg").toUtf8();
        std::strncpy(cap.path, picture.constData(), sizeof cap.path - 1);
        EXPECT_EQ(BvNetCapture(conn.h, &cap), 1);
        EXPECT_TRUE(sim.waitFor("p2p-preamble", 1, 5000, "session=[normal][capture]"));
        QFile firmware(dir.path() + "/fw.bin");
        ASSERT_TRUE(firmware.open(QIODevice::WriteOnly));
        firmware.write(QByteArray(5000, 'f'));
        firmware.close();
        const QByteArray fwPath = firmware.fileName().toUtf8();
        BvNetRemoteUpgradeParam up;
        std::memset(&up, 0, sizeof up);
        up.path = fwPath.constData();
        up.fileType = 7;
        BvNetHandle upgrade = BvNetStartRemoteUpgradeEx(conn.h, &up);
        ASSERT_NE(upgrade, nullptr);
        EXPECT_TRUE(sim.waitFor("upgrade-data", 1, 10000, "bytes=5000"));
        EXPECT_TRUE(sim.waitFor("p2p-preamble", 1, 5000, "session=[normal][upgrade]"));
        BvNetStopRemoteUpgrade(&upgrade);
    }
    // The stop released the path.
    EXPECT_TRUE(agentSaw("REQUEST POST /StopP2P"));
    sim.stop();
}

TEST(P2PAgentTexts, ProtocolFlagsChooseTheMode)
{
    // HTTPS wins over HTTP, HTTP over the private protocol; no flag leaves the mode as it is.
    const std::pair<uint32_t, int> cases[] = {{0x0A, 4}, {0x08, 4}, {0x4A, 4}, {0x02, 2}, {0x42, 2},
                                              {0x40, 1}, {0x00, 0}, {0x10, 0}};
    for (const auto& [flags, mode] : cases)
        EXPECT_EQ(bvnet::DevConnection::ModeForP2PProtocol(flags), mode) << flags;
}

// An HTTP-API device through the maker's P2P service: the path's protocol picks HTTPS or HTTP,
// every new connection to the device's web port starts with the tunnel introduction (before
// the TLS hello), and the login and a live stream work behind it.
TEST_F(P2PAgentClient, HttpApiDeviceThroughTheMakersService)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0", "--https-port", "0", "--http-api", "on"}));
    const struct
    {
        const char* protocol;
        const char* side;
        int login;
    } cases[] = {{"https", "https", BvNetMsgHttpsLoginSuccess}, {"http", "http", BvNetMsgHttpLoginSuccess}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protocol);
        agent.stop();
        startAgent({QString("bv=%1,lan,%2").arg(bvtest::simSidePort(sim, c.side)).arg(c.protocol)});
        bvtest::FrameRecorder st;
        auto p = bvtest::connectionParam(6036, "admin", "123456", &st, true);
        p.address = "bv";
        p.p2pType = 24;
        p.protocolBits = 7;
        p.httpLoginCallback = [](int status, const char*, const char*, void* user) {
            bvtest::StatusRecorder::callback(status, user);
        };
        const int introsBefore = sim.count("http-p2p");
        const int tlsBefore = sim.count("http-p2p", "tls=1");
        bvtest::ConnectionGuard conn;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        EXPECT_TRUE(st.waitFor(BvNetTypeP2PLAN));
        ASSERT_TRUE(st.waitFor(c.login));
        EXPECT_GT(sim.count("http-p2p"), introsBefore);
        EXPECT_EQ(sim.count("http-p2p", "tls=1") > tlsBefore, std::string(c.protocol) == "https");
        bvtest::FrameRecorder rec;
        auto pp = bvtest::previewParam(0, &rec);
        BvNetHandle preview = BvNetStartPreviewV1(conn.h, &pp);
        ASSERT_NE(preview, nullptr);
        EXPECT_TRUE(rec.waitFrames(3));
        EXPECT_TRUE(sim.waitFor("mptg-p2p", 1, 5000));
        BvNetStopPreview(conn.h, &preview);
    }
}

TEST_F(P2PAgentClient, AnIdTheAgentCannotReachFailsEachRound)
{
    startAgent({});
    bvtest::StatusRecorder st;
    auto p = bvtest::connectionParam(6036, "admin", "123456", &st, false);
    p.address = "nobody";
    p.p2pType = 24;
    bvtest::ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    EXPECT_TRUE(st.waitFor(BvNetMsgConnectFail));
    EXPECT_EQ(st.count(BvNetMsgLoginSuccess), 0);
}

}  // namespace
