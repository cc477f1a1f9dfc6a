// The P2P agent stand-in over real loopback sockets: the answers the client's agent users
// parse, the refusals of malformed requests, and "/Stop" ending the process.
#include "HttpRequestParser.h"
#include "common/TestSupport.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Answer
{
    int status = 0;
    QJsonObject json;
    QByteArray raw;
};

// Sends raw bytes and reads until the agent closes the connection.
Answer exchange(quint16 port, const QByteArray &request)
{
    Answer a;
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    if (!s.waitForConnected(5000))
        return a;
    s.write(request);
    s.waitForBytesWritten(5000);
    while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
        a.raw += s.readAll();
    a.raw += s.readAll();
    const int sp = a.raw.indexOf(' ');
    if (a.raw.startsWith("HTTP/1.1 ") && sp > 0)
        a.status = a.raw.mid(sp + 1, 3).toInt();
    const int body = a.raw.indexOf("\r\n\r\n");
    if (body >= 0)
        a.json = QJsonDocument::fromJson(a.raw.mid(body + 4)).object();
    return a;
}

QByteArray post(const QByteArray &path, const QByteArray &body)
{
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: Boost.Beast/266\r\n"
           "Content-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class P2PAgent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        port = agent.startOnFreePort(bvtest::runDir() + QStringLiteral("/RaZ2ARarive"),
                                     {QStringLiteral("--port"), QStringLiteral("{port}")});
        ASSERT_NE(port, 0);
    }

    quint16 port = 0;
    bvtest::HelperProcess agent;
};

TEST_F(P2PAgent, CheckOfAnAddressSucceedsWithoutAMediaPort)
{
    // Without "media_port" the login dialog keeps the typed port and the switch's port
    // devices keep the port the switch reported.
    const Answer a = exchange(port, post("/Check", R"({"ip or id":"192.168.1.64","web port":80,"p2p type":"ip"})"));
    EXPECT_EQ(a.status, 200) << a.raw.toStdString();
    EXPECT_EQ(a.json.value("result").toString(), QStringLiteral("success"));
    EXPECT_FALSE(a.json.contains("media_port"));
}

TEST_F(P2PAgent, PathsThroughARelayAreRefused)
{
    const Answer check = exchange(port, post("/Check", R"({"ip or id":"BV1234567890ABCD","web port":80,"p2p type":"tutk"})"));
    EXPECT_EQ(check.status, 503);
    EXPECT_EQ(check.json.value("error").toString(), QStringLiteral("no relay reachable"));

    const Answer start = exchange(port, post("/StartP2P",
        R"({"ip or id":"BV1234567890ABCD","web port":80,"p2p alone":0,"log_msg":"sdk","p2p type":"bv","protocol":"auto"})"));
    EXPECT_EQ(start.status, 503);
    EXPECT_EQ(start.json.value("error").toString(), QStringLiteral("no relay reachable"));
    EXPECT_EQ(start.json.value("port").toInt(-1), 0);
    EXPECT_EQ(start.json.value("p2p_seq").toInt(-1), 0);

    const Answer stop = exchange(port, post("/StopP2P", R"({"p2p_seq":7,"p2p_type":"bv","log_msg":"sdk"})"));
    EXPECT_EQ(stop.status, 200);
    EXPECT_EQ(stop.json.value("result").toString(), QStringLiteral("success"));
}

TEST_F(P2PAgent, MalformedRequestsAreRefused)
{
    struct Case {
        QByteArray request;
        int status;
    };
    const QByteArray big(70 * 1024, 'x');
    const Case cases[] = {
        {"GET /Check HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", 405},
        {post("/Nowhere", "{}"), 404},
        {post("/Check", "not json"), 400},
        {post("/Check", "[1,2]"), 400},
        {post("/Check", R"({"p2p type":5})"), 400},
        {post("/StartP2P", ""), 400},
        {"POST /Check\r\n\r\n", 400},
        {"POST /Check HTTP/2.0\r\nContent-Length: 2\r\n\r\n{}", 505},
        {"POST /Check HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"POST /Check HTTP/1.1\r\nContent-Length: 99999999\r\n\r\n", 413},
        {"POST /Check HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n0\r\n\r\n", 411},
        {"POST /Check HTTP/1.1\r\nX: " + big + "\r\n\r\n", 431},
        {"POST /Check HTTP/1.1\r\nno colon here\r\n\r\n", 400},
    };
    for (const Case &c : cases) {
        const Answer a = exchange(port, c.request);
        EXPECT_EQ(a.status, c.status) << c.request.left(60).toStdString();
    }
    // Still serving after all of that.
    EXPECT_EQ(exchange(port, post("/Check", R"({"p2p type":"ip"})")).status, 200);
}

TEST_F(P2PAgent, AnswersQtsHttpClientLikeTheLoginDialog)
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(QStringLiteral("http://127.0.0.1:%1/Check").arg(port)));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply *reply = nam.post(req, R"({"ip or id":"10.0.0.2","web port":80,"p2p type":"ip"})");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    EXPECT_EQ(QJsonDocument::fromJson(reply->readAll()).object().value("result").toString(), QStringLiteral("success"));
    reply->deleteLater();
}

TEST_F(P2PAgent, StopAnswersAndEndsTheProcess)
{
    const Answer a = exchange(port, post("/Stop", ""));
    EXPECT_EQ(a.status, 200);
    ASSERT_TRUE(agent.process().waitForFinished(5000));
    EXPECT_EQ(agent.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.process().exitCode(), 0);
}

TEST_F(P2PAgent, TerminateSignalEndsItCleanly)
{
    agent.process().terminate();
    ASSERT_TRUE(agent.process().waitForFinished(5000));
    EXPECT_EQ(agent.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(agent.process().exitCode(), 0);
}

TEST(P2PAgentOptions, BadPortIsRefused)
{
    for (const char *bad : {"0", "65536", "12ab", ""}) {
        bvtest::HelperProcess p;
        ASSERT_TRUE(p.start(bvtest::runDir() + QStringLiteral("/RaZ2ARarive"), {QStringLiteral("--port"), QString::fromLatin1(bad)}));
        ASSERT_TRUE(p.process().waitForFinished(5000));
        EXPECT_EQ(p.process().exitCode(), 2) << bad;
    }
}

TEST(P2PAgentOptions, MediaPortsAnswerTheChecksOfTheirAddressAndWebPort)
{
    bvtest::HelperProcess agent;
    const quint16 port = agent.startOnFreePort(bvtest::runDir() + QStringLiteral("/RaZ2ARarive"),
                                               {QStringLiteral("--port"), QStringLiteral("{port}"), QStringLiteral("--media"),
                                                QStringLiteral("127.0.0.1:8443=34567")});
    ASSERT_NE(port, 0);
    const struct {
        const char *body;
        int mediaPort;  // 0: none in the answer
    } cases[] = {
        {R"({"ip or id":"127.0.0.1","web port":8443,"p2p type":"ip"})", 34567},
        {R"({"ip or id":"127.0.0.1","web port":80,"p2p type":"ip"})", 0},
        {R"({"ip or id":"127.0.0.2","web port":8443,"p2p type":"ip"})", 0},
        {R"({"ip or id":"127.0.0.1","p2p type":"ip"})", 0},
    };
    for (const auto &c : cases) {
        const Answer a = exchange(port, post("/Check", c.body));
        EXPECT_EQ(a.status, 200) << c.body;
        EXPECT_EQ(a.json.value("media_port").toInt(), c.mediaPort) << c.body;
        EXPECT_EQ(a.json.contains("media_port"), c.mediaPort != 0) << c.body;
    }
    for (const char *bad : {"127.0.0.1=5", ":80=5", "127.0.0.1:80=0", "127.0.0.1:x=5", "127.0.0.1:80="}) {
        bvtest::HelperProcess p;
        ASSERT_TRUE(p.start(bvtest::runDir() + QStringLiteral("/RaZ2ARarive"), {QStringLiteral("--media"), QString::fromLatin1(bad)}));
        ASSERT_TRUE(p.process().waitForFinished(5000));
        EXPECT_EQ(p.process().exitCode(), 2) << bad;
    }
}

TEST(HttpRequestParser, CompletesWhenFedByteByByte)
{
    const QByteArray req = post("/StopP2P?x=1", R"({"p2p_seq":1})");
    p2pagent::HttpRequestParser parser;
    p2pagent::HttpRequestParser::State state = p2pagent::HttpRequestParser::State::NeedMore;
    for (int i = 0; i < req.size(); ++i) {
        ASSERT_EQ(state, p2pagent::HttpRequestParser::State::NeedMore) << "finished early at " << i;
        state = parser.feed(req.constData() + i, 1);
    }
    ASSERT_EQ(state, p2pagent::HttpRequestParser::State::Complete);
    EXPECT_EQ(parser.request().method, "POST");
    EXPECT_EQ(parser.request().path, "/StopP2P");
    EXPECT_EQ(parser.request().target, "/StopP2P?x=1");
    EXPECT_EQ(parser.request().body, R"({"p2p_seq":1})");
    EXPECT_EQ(parser.request().headers.at("user-agent"), "Boost.Beast/266");
}

}  // namespace
