// The device HTTP JSON clients end to end against the simulator's HTTP(S) side: answers
// paired with their index, time-outs, late answers, challenges and pinned certificates.
#include "devices/DeviceHttpClient.h"
#include "devices/Httparam.h"
#include "devices/httpObj.h"

#include "net/DevSim.h"
#include "net/FakeHttpDevice.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests give the client a pointer to this object and declare it before the client, so it is
// destroyed after the client. Its values are plain fields that a test may change, such as a wrong
// password, before it creates the client.
struct SimSession : HttpSessionSource
{
    HttpSessionValues v;
    HttpSessionValues httpSession() const override { return v; }
};

// The simulator with its HTTP or HTTPS side, and a session pointing at it.
class SimHttp
{
public:
    ~SimHttp()
    {
        // Ports come back with other simulators' certificates: no pin outlives its test.
        if (session.v.isHttps == 1)
            DeviceCertPins::instance().forget(QStringLiteral("127.0.0.1:%1").arg(session.v.httpPort));
    }

    // With port 0 the real port is known only from what the simulator prints, so the session is
    // filled in after the start. Returns false when the simulator does not start or the session is
    // left without a port. A caller passes a port of its own only to take over the address of an
    // earlier simulator.
    bool start(QStringList args, bool tls, int port = 0)
    {
        args << (tls ? "--https-port" : "--http-port") << QString::number(port);
        if (!sim.start(args))
            return false;
        static const QRegularExpression re("devsim https? on 127\\.0\\.0\\.1:(\\d+)");
        for (const QString &l : sim.lines()) {
            const auto m = re.match(l);
            if (m.hasMatch())
                session.v.httpPort = m.captured(1).toInt();
        }
        session.v.httpIp = session.v.Address = "127.0.0.1";
        session.v.Port = quint16(session.v.httpPort);
        session.v.isHttps = tls ? 1 : 0;
        session.v.User = "admin";
        session.v.Password = "123456";
        return session.v.httpPort != 0;
    }

    bvtest::DevSim sim;
    SimSession session;
};

// One answer as a client signalled it. In these tests result 0 is a JSON answer whatever its HTTP
// status, 1 a request that failed or was cut off, and 2 a time-out.
struct Answer
{
    int index;
    QJsonObject reply;
    int result;
};

class Answers
{
public:
    // Both answer signals feed the one list, so waitFor counts every answer; params grows only for
    // answers that came with a parameter.
    explicit Answers(httpObj &h)
    {
        QObject::connect(&h, &httpObj::HttpResp, [this](int i, QJsonObject r, int res) { list.append({i, r, res}); });
        QObject::connect(&h, &httpObj::httpRespWithParam, [this](int i, QJsonObject r, int res, qint64 p) {
            list.append({i, r, res});
            params.append(p);
        });
        QObject::connect(&h, &httpObj::SendLoginOutSig, [this] { ++relogins; });
    }
    // Waiting runs the event loop, without which no network answer would arrive. More than n
    // answers also satisfy it, so a test that must rule out extra ones checks the list size
    // itself.
    bool waitFor(int n, int ms = 10000) { return QTest::qWaitFor([&] { return list.size() >= n; }, ms); }

    QList<Answer> list;
    QList<qint64> params;
    int relogins = 0;
};

}  // namespace

TEST(DeviceHttp, AnswersCarryIndexStatusAndResult)
{
    SimHttp s;
    ASSERT_TRUE(s.start({}, false));
    httpObj h(nullptr, &s.session);
    Answers a(h);

    // The arguments after the body are the index that comes back with the answer, the time-out in
    // seconds, and the web mode, where -1 leaves the choice to the session.
    h.postAPI("/API/Anything/Get", QJsonObject{{"x", 1}}, 42, 20, -1);
    h.postAPI("/missing", QJsonObject(), 43, 20, -1);
    h.postAPIwithParam("/API/SystemConfig/DateTime/Get", QJsonObject(), 141, 77, 20, -1);
    h.postAPIwithParam("/API/SystemConfig/DateTime/Get", QJsonObject(), 141, 0, 20, -1);
    ASSERT_TRUE(a.waitFor(4));
    // The four go on parallel connections: answers come in any order.
    const auto byIndex = [&](int index) {
        for (const Answer &x : a.list)
            if (x.index == index)
                return x;
        // The failure is recorded here, and the index and result of -1 let the checks that follow
        // run on without reading a missing entry.
        ADD_FAILURE() << "no answer for " << index;
        return Answer{-1, {}, -1};
    };
    const Answer ok = byIndex(42);
    EXPECT_EQ(ok.result, 0);
    // currentIndex and htt_status are put into the reply by the client; the device's own keys,
    // such as echo, stay beside them.
    EXPECT_EQ(ok.reply.value("currentIndex").toInt(), 42);
    EXPECT_EQ(ok.reply.value("htt_status").toInt(), 200);
    EXPECT_TRUE(ok.reply.contains("x-download-token"));
    EXPECT_EQ(ok.reply.value("echo").toObject().value("x").toInt(), 1);
    const Answer missing = byIndex(43);
    EXPECT_EQ(missing.result, 0) << "an HTTP error with a JSON body is still a JSON answer";
    EXPECT_EQ(missing.reply.value("htt_status").toInt(), 404);
    // Four answers are in the list but only one parameter was recorded: the request with 77 came
    // through httpRespWithParam, the one with 0 did not.
    EXPECT_EQ(a.params, QList<qint64>{77}) << "param 0 answers through HttpResp";
    // The time-out timer must stop with the last pending request, or an idle client would keep
    // waking up.
    EXPECT_EQ(h.pendingCount(), 0);
    EXPECT_FALSE(h.timerRunning());
}

TEST(DeviceHttp, RefusedConnectionAndWebModeTwo)
{
    SimSession none;
    none.v.httpIp = none.v.Address = "127.0.0.1";
    none.v.httpPort = 1;  // nothing listens there
    none.v.Port = 1;
    none.v.isHttps = 2;
    httpObj h(nullptr, &none);
    Answers a(h);
    h.postAPI("/API/X/Get", QJsonObject(), 5, 20, -1);
    // Checked before the event loop runs, so a request that had been queued would still be counted
    // here.
    EXPECT_EQ(h.pendingCount(), 0) << "web mode 2 sends nothing";
    // The last argument of 0 overrides the session's mode 2 and sends this request over plain
    // HTTP.
    h.postAPI("/API/X/Get", QJsonObject(), 6, 20, 0);
    ASSERT_TRUE(a.waitFor(1));
    EXPECT_EQ(a.list.at(0).result, 1);
    // No server took part, so the whole reply is the client's own: the index, and status 0 for no
    // HTTP response.
    EXPECT_EQ(a.list.at(0).reply, (QJsonObject{{"currentIndex", 6}, {"htt_status", 0}}));
}

TEST(DeviceHttp, OneTimeOutThenTheLateAnswerIsIgnored)
{
    SimHttp s;
    ASSERT_TRUE(s.start({}, false));
    httpObj h(nullptr, &s.session);
    Answers a(h);
    QElapsedTimer t;
    t.start();
    // The simulator answers after 3 s and the time-out is 1 s. Seconds are counted whole and must
    // exceed 1, so the time-out is reported after about 2 s, ahead of the real answer.
    h.postAPI("/slow?delay=3", QJsonObject(), 128, 1, -1);
    // Posting with index 128 clears m_ptzReady at once, and it stays cleared until that request
    // ends in some way.
    EXPECT_FALSE(h.m_ptzReady);
    ASSERT_TRUE(a.waitFor(1, 5000));
    EXPECT_GE(t.elapsed(), 2000) << "whole seconds must exceed the time-out";
    EXPECT_EQ(a.list.at(0).result, 2);
    // A time-out carries no keys at all, not even currentIndex, so receivers have to go by the
    // index argument.
    EXPECT_TRUE(a.list.at(0).reply.isEmpty());
    EXPECT_TRUE(h.m_ptzReady) << "a lost PTZ answer must not lock HTTP PTZ";
    // About 2 s have passed, so this wait reaches to about 4 s, beyond the late answer at 3 s.
    QTest::qWait(2000);
    EXPECT_EQ(a.list.size(), 1);
    EXPECT_FALSE(h.timerRunning());
}

TEST(DeviceHttp, FiveFastChallengesForceOneRelogin)
{
    SimHttp s;
    ASSERT_TRUE(s.start({"--http-auth", "digest-md5"}, false));
    // The simulator expects the password that start() filled in, so with this one it keeps
    // challenging the client.
    s.session.v.Password = "wrong";
    httpObj h(nullptr, &s.session);
    Answers a(h);
    for (int i = 0; i < 5; ++i)
        h.postAPI("/API/X/Get", QJsonObject(), 10 + i, 20, -1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.relogins > 0; }, 10000));
    // The extra wait gives a second relogin signal time to show up; the count below would
    // otherwise be taken too early.
    QTest::qWait(500);
    EXPECT_EQ(a.relogins, 1);
    EXPECT_EQ(h.pendingCount(), 0);
}

TEST(DeviceHttp, CredentialsNeverGoAsBasicOverPlainHttp)
{
    SimHttp plain;
    ASSERT_TRUE(plain.start({"--http-auth", "basic"}, false));
    httpObj h(nullptr, &plain.session);
    Answers a(h);
    h.postAPI("/API/X/Get", QJsonObject(), 1, 20, -1);
    ASSERT_TRUE(a.waitFor(1));
    // The refused challenge is not swallowed: the caller gets the 401 as an ordinary answer.
    EXPECT_EQ(a.list.at(0).reply.value("htt_status").toInt(), 401);
    // Counted on the simulator's side, so it covers what was really sent and not just what the
    // client reported.
    EXPECT_EQ(plain.sim.count("http-request", "auth=basic"), 0);

    SimHttp digest;
    ASSERT_TRUE(digest.start({"--http-auth", "digest-md5"}, false));
    httpObj d(nullptr, &digest.session);
    Answers b(d);
    d.postAPI("/API/X/Get", QJsonObject(), 1, 20, -1);
    ASSERT_TRUE(b.waitFor(1));
    EXPECT_EQ(b.list.at(0).reply.value("htt_status").toInt(), 200);

    SimHttp tls;
    ASSERT_TRUE(tls.start({"--http-auth", "basic"}, true));
    httpObj t(nullptr, &tls.session);
    Answers c(t);
    t.postAPI("/API/X/Get", QJsonObject(), 1, 20, -1);
    ASSERT_TRUE(c.waitFor(1));
    EXPECT_EQ(c.list.at(0).reply.value("htt_status").toInt(), 200) << "Basic inside TLS is answered";
}

// Each plain-HTTP reply is judged by itself: a device that took Digest and then asks for
// Basic, or asks for Basic or nothing from the start, never gets the password readable.
TEST(DeviceHttp, PlainHttpAnswersOnlyTheDigestOfEachReply)
{
    using C = bvtest::FakeHttpDevice::Challenge;
    // Two posts make two requests. Only DigestThenBasic adds a third, the repeat that answers its
    // Digest challenge; the Basic challenge that follows ends as a 401.
    for (C c : {C::DigestThenBasic, C::Basic, C::None}) {
        SCOPED_TRACE(int(c));
        bvtest::FakeHttpDevice dev(c);
        ASSERT_NE(dev.port(), 0);
        SimSession session;
        session.v.httpIp = session.v.Address = "127.0.0.1";
        session.v.httpPort = dev.port();
        session.v.Port = quint16(dev.port());
        session.v.isHttps = 0;
        session.v.User = "admin";
        session.v.Password = "123456";
        httpObj h(nullptr, &session);
        Answers a(h);
        // Two requests: five challenges within a second would force a new login instead.
        for (int i = 0; i < 2; ++i) {
            h.postAPI("/API/X/Get", QJsonObject(), 1 + i, 20, -1);
            ASSERT_TRUE(a.waitFor(i + 1));
            EXPECT_EQ(a.list.at(i).reply.value("htt_status").toInt(), 401);
        }
        const std::string seen = dev.received();
        EXPECT_EQ(seen.find("123456"), std::string::npos);
        EXPECT_EQ(seen.find("YWRtaW46MTIzNDU2"), std::string::npos);
        EXPECT_EQ(seen.find("Basic"), std::string::npos);
        // The Digest challenge is answered, and nothing else.
        EXPECT_EQ(dev.plainRequests(), c == C::DigestThenBasic ? 3 : 2);
        EXPECT_EQ(seen.find("Authorization: Digest") != std::string::npos, c == C::DigestThenBasic);
    }
}

// A reply announcing more than a few MiB is cut off at once, not read to its end.
TEST(DeviceHttp, OversizedReplyIsCutOff)
{
    SimHttp s;
    ASSERT_TRUE(s.start({}, false));
    httpObj h(nullptr, &s.session);
    Answers a(h);
    h.postAPI("/huge", QJsonObject(), 7, 20, -1);
    // The simulator holds the connection 5 s after its first 64 KiB: an answer before then
    // means the client stopped reading.
    ASSERT_TRUE(a.waitFor(1, 4000));
    // A reply that is cut off counts as a failed request, result 1, and still reports its index so
    // that the caller can match it.
    EXPECT_EQ(a.list.at(0).result, 1);
    EXPECT_EQ(a.list.at(0).index, 7);
    EXPECT_EQ(h.pendingCount(), 0);
}

TEST(DeviceHttp, ChangedCertificateIsRefused)
{
    SimHttp first;
    ASSERT_TRUE(first.start({}, true));
    // Pins are kept by address and port, so the second simulator has to take exactly this port to
    // be compared with the first one's pin.
    const int port = first.session.v.httpPort;
    {
        // This first connection remembers the certificate. The client is gone after the block, but
        // the pin stays in the shared DeviceCertPins instance, where the next client finds it.
        httpObj h(nullptr, &first.session);
        Answers a(h);
        h.postAPI("/API/X/Get", QJsonObject(), 1, 20, -1);
        ASSERT_TRUE(a.waitFor(1));
        EXPECT_EQ(a.list.at(0).result, 0);
        EXPECT_EQ(a.list.at(0).reply.value("htt_status").toInt(), 200);
    }
    // The port must be free before the second simulator can listen on it.
    first.sim.stop();
    SimHttp second;  // a fresh certificate on the same address and port
    ASSERT_TRUE(second.start({}, true, port));
    httpObj h(nullptr, &second.session);
    Answers a(h);
    h.postAPI("/API/X/Get", QJsonObject(), 2, 20, -1);
    ASSERT_TRUE(a.waitFor(1));
    EXPECT_EQ(a.list.at(0).result, 1);
    EXPECT_EQ(a.list.at(0).reply.value("htt_status").toInt(), 0);
    // The connection ends before any HTTP request is sent, so the other server sees neither the
    // body nor the credentials.
    EXPECT_EQ(second.sim.count("http-request"), 0);
}

TEST(DeviceCertPinsFile, PinsSurviveARestartThroughTheirFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("device_http_pins.txt");
    const QString peer = QStringLiteral("10.0.0.5:443");
    const QByteArray pin(64, 'a');
    const QByteArray other(64, 'b');
    {
        // The objects in this test share nothing but the file, so what a later one knows was
        // written by an earlier one.
        DeviceCertPins pins;
        pins.setPath(path);
        EXPECT_TRUE(pins.checkOrRemember(peer, pin)) << "first use is kept";
    }
    DeviceCertPins restarted;
    restarted.setPath(path);
    EXPECT_FALSE(restarted.checkOrRemember(peer, other)) << "the kept pin refuses another certificate";
    // The refusal just before must not replace the stored pin, so the first certificate is still
    // accepted.
    EXPECT_TRUE(restarted.checkOrRemember(peer, pin));
    restarted.forget(peer);
    DeviceCertPins afterForget;
    afterForget.setPath(path);
    EXPECT_TRUE(afterForget.checkOrRemember(peer, other)) << "a forgotten pin is gone from the file too";
}

TEST(DeviceHttp, ClearedRequestsAreNeverAnswered)
{
    SimHttp s;
    ASSERT_TRUE(s.start({}, false));
    httpObj h(nullptr, &s.session);
    Answers a(h);
    h.postAPI("/slow?delay=1", QJsonObject(), 3, 20, -1);
    h.postAPI("/slow?delay=1", QJsonObject(), 4, 20, -1);
    // Both requests must have reached the simulator before they are cleared; otherwise the test
    // would cover only requests that were never sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sim.count("web-slow") >= 2; }, 5000));
    h.ClearAllHttp();
    // Longer than the 1 s delay, so an answer that slipped through would be in the list by now.
    QTest::qWait(1600);
    EXPECT_TRUE(a.list.isEmpty());
}

TEST(LightHttp, ResultFollowsTheAnswersResultKey)
{
    SimHttp s;
    ASSERT_TRUE(s.start({"--http-api", "on"}, false));
    Httparam p;
    QList<std::tuple<QString, int, void *, int, QJsonObject>> got;
    QObject::connect(&p, &Httparam::HttpResp, [&](QString path, int result, void *ctx, int index, QJsonObject reply) {
        got.append({path, result, ctx, index, reply});
    });
    int context = 0;
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(s.session.v.httpPort);
    // A null context is refused and signals nothing, which is why the wait below expects one
    // answer and not two.
    EXPECT_FALSE(p.post_http(base + "API/Login/Range", QJsonObject(), nullptr, 164));
    ASSERT_TRUE(p.post_http(base + "API/Login/Range", QJsonObject(), &context, 164));
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 1; }, 10000));
    EXPECT_EQ(std::get<1>(got[0]), 0);
    EXPECT_EQ(std::get<2>(got[0]), &context);
    EXPECT_EQ(std::get<3>(got[0]), 164);
    EXPECT_EQ(std::get<4>(got[0]).value("htt_status").toInt(), 200);

    // Without a session the device answers {"result": "failed", ...}: result 1, keys kept.
    ASSERT_TRUE(p.post_http(base + "API/Other/Get", QJsonObject(), &context, 7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 2; }, 10000));
    EXPECT_EQ(std::get<1>(got[1]), 1);
    EXPECT_EQ(std::get<4>(got[1]).value("error_code").toString(), "no_session");

    ASSERT_TRUE(p.post_http("http://127.0.0.1:1/API/Check", QJsonObject(), &context, 0x7FFFFFFF));
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.size() == 3; }, 10000));
    EXPECT_EQ(std::get<1>(got[2]), 1);
    // Unlike httpObj, this client adds no currentIndex to the reply; the index comes only as a
    // signal argument.
    EXPECT_EQ(std::get<4>(got[2]), (QJsonObject{{"htt_status", 0}}));
}

TEST(LightHttp, ClearAnswersEveryPendingRequestBeforeReturning)
{
    SimHttp s;
    ASSERT_TRUE(s.start({}, false));
    Httparam p;
    QList<int> results;
    QObject::connect(&p, &Httparam::HttpResp,
                     [&](QString, int result, void *, int, QJsonObject) { results.append(result); });
    int context = 0;
    const QString url = QStringLiteral("http://127.0.0.1:%1/slow?delay=2").arg(s.session.v.httpPort);
    p.post_http(url, QJsonObject(), &context, 1);
    p.post_http(url, QJsonObject(), &context, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.sim.count("web-slow") >= 2; }, 5000));
    p.clear_http();
    // No event loop runs between the clear and this check, so both answers, with result 1, were
    // signalled from inside clear_http().
    EXPECT_EQ(results, (QList<int>{1, 1}));
    EXPECT_FALSE(p.timerRunning());
    // Past the simulator's 2 s delay, so a request answered a second time would raise the count.
    QTest::qWait(2500);
    EXPECT_EQ(results.size(), 2);
}
