// The SDK HTTP client end to end against the device simulator's HTTP and HTTPS
// endpoints over loopback: JSON replies, authentication, certificates, errors.
#include "BvNet/BvNet.h"
#include "DevSim.h"
#include "BvNet/HttpAPI/bv_cert_store.h"
#include "BvNet/NetTesting.h"
#include "BvNet/HttpAPI/bv_http_client.h"
#include "common/TestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using bv::http_err;

// The library is set up once for the suite, while the certificate pins held in memory are dropped
// before each case.
class HttpClientTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
    // The simulators take port 0: one on a port an earlier case's had is a new device.
    void SetUp() override { bvnet::testing::ForgetCertPinsInMemory(); }
};

namespace {

// A copy of what a callback was given, since the response is only passed by reference. result is
// the client's own verdict and io the lower-level error behind it; status stays 0 if no callback
// ran.
struct Reply
{
    boost::system::error_code result;
    boost::system::error_code io;
    int status = 0;
    std::string body;
};

int SidePort(bvtest::DevSim& sim, const QString& label)
{
    const QRegularExpression re("^devsim " + label + " on 127\\.0\\.0\\.1:(\\d+)");
    for (const QString& l : sim.lines()) {
        const auto m = re.match(l);
        if (m.hasMatch())
            return m.captured(1).toInt();
    }
    return 0;
}

// With tofu false the server's certificate has to verify; with tofu true the client goes by the
// pin kept for host and port. The flag matters only for requests made with ssl set.
std::shared_ptr<bv::text_http_client> Client(int port, const std::string& user = "", const std::string& pwd = "",
                                             bool tofu = false)
{
    auto c = bv::text_http_client::create();
    bv::login_param p;
    p.host = "127.0.0.1";
    p.port = port;
    p.user = user;
    p.password = pwd;
    p.trust_on_first_use = tofu;
    c->set_login_param(std::move(p));
    return c;
}

bv::client_info Info(const std::string& target, const std::string& body = "{\"a\":1}", bool ssl = false,
                     int timeout = 0)
{
    bv::client_info i;
    i.target = target;
    i.body = body;
    i.is_ssl = ssl;
    i.timeout = timeout;
    return i;
}

// Sends one request and returns its answer. The callback writes to locals by reference, which
// holds only because post gives the answer before it returns.
Reply Post(bv::text_http_client& c, bv::client_info&& info)
{
    Reply r;
    int calls = 0;
    c.post(std::move(info),
           [&](boost::system::error_code res, boost::system::error_code io, const bv::string_response& resp) {
               ++calls;
               r.result = res;
               r.io = io;
               r.status = resp.result_int();
               r.body = resp.body();
           },
           false);
    // Catches a missing answer (0) as well as a doubled one (2).
    EXPECT_EQ(calls, 1);
    return r;
}

boost::system::error_code Err(http_err e) { return bv::make_error(e); }

}  // namespace

TEST_F(HttpClientTest, PlainPostAndGetWithJsonReplyOnOneConnection)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    const int port = SidePort(sim, "http");
    ASSERT_GT(port, 0);
    auto c = Client(port);
    Reply r = Post(*c, Info("/API/Login/Range", "{\"a\":1}"));
    EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
    EXPECT_EQ(r.status, 200);
    // The body was sent without a space after the colon and is echoed with one, so the device
    // parsed the JSON and wrote it anew.
    EXPECT_NE(r.body.find("\"echo\": {\"a\": 1}"), std::string::npos) << r.body;
    // A kept-alive 200 carries the next request too.
    r = Post(*c, Info("/API/Login/Heartbeat", "{}"));
    EXPECT_EQ(r.status, 200);
    // Two requests but one connect event: the second went over the kept connection.
    EXPECT_EQ(sim.count("http-connect"), 1);
    EXPECT_EQ(sim.count("http-request", "ua=Boost.Beast/266"), 2);
    c->stop();

    auto g = bv::get_http_client::create();
    bv::login_param p;
    p.host = "127.0.0.1";
    p.port = port;
    g->set_login_param(std::move(p));
    std::promise<Reply> done;
    g->async_get(Info("/API/Info?x=1", ""), [&](boost::system::error_code res, boost::system::error_code io,
                                                const bv::string_response& resp) {
        done.set_value(Reply{res, io, int(resp.result_int()), resp.body()});
    });
    auto f = done.get_future();
    // The answer comes through a promise, and the bounded wait turns a lost one into a failed test
    // instead of a hang.
    ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    r = f.get();
    EXPECT_EQ(r.status, 200);
    EXPECT_NE(r.body.find("\"method\": \"GET\""), std::string::npos) << r.body;
    g->stop();
}

TEST_F(HttpClientTest, AuthenticationAgainstEachChallenge)
{
    // A null seen means the client had no answer to the challenge and sent no repeat. connects is
    // the number of connections the device should count for the first exchange.
    struct Case
    {
        const char* mode;
        const char* password;
        const char* target;
        http_err result;
        const char* seen;   // what the device saw on the repeat
        int connects;
    };
    const Case cases[] = {
        {"digest-md5", "123456", "/API/Login/Range", http_err::operation_success, "auth=digest-md5 ", 1},
        {"digest-sha256", "123456", "/API/Login/Range", http_err::operation_success, "auth=digest-sha256 ", 1},
        // Basic on a plain connection: the password is never sent, the request fails.
        {"basic", "123456", "/API/Login/Range", http_err::generate_auth_err, nullptr, 1},
        // The device closes after its 401: the repeat goes on a new connection.
        {"digest-md5", "123456", "/API/Login/Range?close", http_err::operation_success, "auth=digest-md5 ", 2},
        {"digest-md5", "wrong", "/API/Login/Range", http_err::generate_auth_err, "auth=digest-md5-bad", 1},
        {"bearer", "123456", "/API/Login/Range", http_err::generate_auth_err, nullptr, 1},
        // The older Digest form without qop, the scheme name in capitals, and values with
        // quotes that must be quoted again rather than end the string.
        {"digest-2069", "123456", "/API/Login/Range", http_err::operation_success, "auth=digest-md5 ", 1},
        {"digest-upper", "123456", "/API/Login/Range", http_err::operation_success, "auth=digest-md5 ", 1},
        {"digest-quoted", "123456", "/API/Login/Range", http_err::operation_success, "auth=digest-md5 ", 1},
    };
    // The authentication mode is fixed when the simulator starts, so each case gets its own, and
    // its event counts begin at zero.
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.mode) + " " + tc.password + " " + tc.target);
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--http-port", "0", "--http-auth", tc.mode}));
        auto c = Client(SidePort(sim, "http"), "admin", tc.password);
        const Reply r = Post(*c, Info(tc.target));
        EXPECT_EQ(r.result, Err(tc.result)) << r.result.message();
        EXPECT_EQ(r.status, 200);  // a failure hands over the empty response
        if (tc.result == http_err::operation_success) {
            EXPECT_NE(r.body.find("success"), std::string::npos);
        } else {
            EXPECT_TRUE(r.body.empty());
        }
        if (tc.seen) {
            // The trailing space in "auth=digest-md5 " tells a good answer from
            // "auth=digest-md5-bad".
            EXPECT_EQ(sim.count("http-request", tc.seen), 1);
        }
        // An answered challenge costs two requests, the refused one and the repeat. The wrong
        // password also stops at two: the second refusal ends the request instead of starting
        // another round.
        EXPECT_EQ(sim.count("http-request"), tc.seen ? 2 : 1);
        // No device on a plain connection sees the password in Basic.
        EXPECT_EQ(sim.count("http-request", "auth=basic"), 0);
        EXPECT_EQ(sim.count("http-connect"), tc.connects);
        // The case with ?close is left out, as its connection count is already 2 and the check
        // below expects 1.
        if (tc.result == http_err::operation_success && tc.connects == 1) {
            // The next request on the kept-alive connection answers its own challenge
            // instead of replaying a value made for the previous target.
            const Reply again = Post(*c, Info("/API/Login/Heartbeat"));
            EXPECT_EQ(again.result, Err(http_err::operation_success)) << again.result.message();
            EXPECT_EQ(again.status, 200);
            EXPECT_EQ(sim.count("http-connect"), 1);
        }
        c->stop();
    }
}

TEST_F(HttpClientTest, ChunkedRepliesWrittenByteByByte)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    auto c = Client(SidePort(sim, "http"));
    Reply r = Post(*c, Info("/chunked"));
    EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
    EXPECT_EQ(r.body, "{\"result\": \"success\", \"path\": \"/chunked\"}");
    // A chunked body that is only its last chunk, on the same kept-alive connection.
    r = Post(*c, Info("/chunked-empty"));
    // At this level an empty body with code 200 is a success; the exported API reports "unknown
    // error" for the same path.
    EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "");
    // Waited for rather than counted at once, because the client can have its reply before the
    // device's event is read.
    EXPECT_TRUE(sim.waitFor("http-chunked", 2, 5000));
    EXPECT_EQ(sim.count("http-connect"), 1);
    c->stop();
}

TEST_F(HttpClientTest, ErrorsAreAnsweredOnceWithTheirCode)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    const int port = SidePort(sim, "http");
    // status is what the response object holds. A 404 is still operation_success, since the
    // exchange itself worked, while a failed request hands over an empty response whose status
    // reads 200. Callers must therefore look at result first.
    struct Case
    {
        const char* target;
        int timeout;
        http_err result;
        int status;
    };
    const Case cases[] = {
        {"/missing", 0, http_err::operation_success, 404},
        {"/stall", 1, http_err::read_timeout, 200},
        {"/huge", 5, http_err::read_err, 200},
        {"/queryinfo.php?DevID=ab\r\nX-Evil: 1", 0, http_err::invalid_request, 200},
        {"/a b", 0, http_err::invalid_request, 200},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.target);
        // A new client for each case keeps a connection broken by one case from affecting the
        // next.
        auto c = Client(port);
        const auto t0 = std::chrono::steady_clock::now();
        const Reply r = Post(*c, Info(tc.target, "{}", false, tc.timeout));
        EXPECT_EQ(r.result, Err(tc.result)) << r.result.message();
        EXPECT_EQ(r.status, tc.status);
        // Bounds every case, so the stalled read must end by its own timeout of 1 and the refused
        // targets must not wait for anything.
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(4));
        c->stop();
    }
    // Nothing with a CR/LF or a space in its target reached the device.
    EXPECT_EQ(sim.count("http-request", "X-Evil"), 0);
    // The three are /missing, /stall and /huge. The count has to be taken here, as the next block
    // sends /huge once more.
    EXPECT_EQ(sim.count("http-request"), 3);
    // An oversized reply ends on the body limit.
    {
        auto c = Client(port);
        const Reply r = Post(*c, Info("/huge"));
        // result only says that the read failed; the cause, Beast's body limit, is found in io.
        EXPECT_EQ(r.io, boost::beast::http::error::body_limit);
        c->stop();
    }

    // Nobody listening, and a name that does not resolve.
    const bvtest::ClosedLoopbackPort closed;
    // The temporary client lives until the end of the full expression, so it is still there while
    // Post waits for the answer.
    const Reply refused = Post(*Client(int(closed.port())), Info("/x"));
    EXPECT_EQ(refused.result, Err(http_err::connect_err));
    auto unresolved = bv::text_http_client::create();
    bv::login_param p;
    // The top-level name "invalid" is reserved and never resolves in public DNS.
    p.host = "no-such-host.invalid";
    p.port = 80;
    unresolved->set_login_param(std::move(p));
    EXPECT_EQ(Post(*unresolved, Info("/x")).result, Err(http_err::resolve_err));
    unresolved->stop();
}

TEST_F(HttpClientTest, StopAnswersThePendingRequestOnceAndRefusesLaterOnes)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    auto c = Client(SidePort(sim, "http"));
    // Atomic because the callback may run on another thread. got is a plain variable and may be
    // read only after stop has returned.
    std::atomic<int> calls{0};
    boost::system::error_code got;
    c->async_post(Info("/stall"), [&](boost::system::error_code res, boost::system::error_code,
                                      const bv::string_response&) {
        got = res;
        ++calls;
    });
    // The request must have reached the device before the stop, otherwise the case would not cover
    // a read in progress.
    ASSERT_TRUE(sim.waitFor("http-request", 1, 5000, "path=/stall"));
    c->stop();
    // stop has returned: the answer has been given and no other can follow.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(got, Err(http_err::app_stopped));
    // Gives a second, late answer time to arrive before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(calls.load(), 1);
    // A stopped client still answers, with app_stopped. No connection is tried, so io stays clear
    // and the device's request count remains 1.
    const Reply r = Post(*c, Info("/x"));
    EXPECT_EQ(r.result, Err(http_err::app_stopped));
    EXPECT_FALSE(r.io);
    EXPECT_EQ(sim.count("http-request"), 1);
}

TEST_F(HttpClientTest, CallbackMayIssueTheNextRequest)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--http-port", "0"}));
    auto c = Client(SidePort(sim, "http"));
    // After a 404 the connection closes, after a 200 it stays: either way the
    // request made inside the callback is answered.
    for (const char* first : {"/missing", "/API/first"}) {
        SCOPED_TRACE(first);
        std::promise<Reply> done;
        // Both rounds use the same client. The first request must be finished far enough when its
        // callback runs for the client to accept another from inside it. Only the inner callback
        // sets the promise, so a ready future shows that both were answered.
        c->async_post(Info(first), [&](boost::system::error_code, boost::system::error_code,
                                       const bv::string_response&) {
            c->async_post(Info("/API/second"), [&](boost::system::error_code res, boost::system::error_code io,
                                                   const bv::string_response& resp) {
                done.set_value(Reply{res, io, int(resp.result_int()), resp.body()});
            });
        });
        auto f = done.get_future();
        ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        const Reply r = f.get();
        EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
        EXPECT_EQ(r.status, 200);
    }
    c->stop();
}

TEST_F(HttpClientTest, DeviceCertificateTrustedOnFirstUseAndRefusedWhenChanged)
{
    QTemporaryDir dir;
    const std::string storePath = (dir.path() + "/device-certs.txt").toStdString();
    // From here on new pins are written to the file in the temporary directory. The store is
    // shared by the whole process, not owned by this case.
    ASSERT_TRUE(bv::cert_store::instance().set_path(storePath));
    quint16 port = 0;
    {
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--https-port", "0"}));
        port = quint16(SidePort(sim, "https"));
        ASSERT_NE(port, 0);
        QString fp;
        // The simulator prints the SHA-256 of its certificate as an event line; the text after the
        // prefix is the fingerprint, 64 hex digits for 32 bytes.
        for (const QString& l : sim.lines())
            if (l.startsWith("EVENT https-cert sha256="))
                fp = l.mid(int(strlen("EVENT https-cert sha256="))).trimmed();
        ASSERT_EQ(fp.size(), 64);
        // A public service must verify: a self-signed certificate does not.
        Reply r = Post(*Client(port), Info("/API/x", "{}", true));
        EXPECT_EQ(r.result, Err(http_err::cert_verify_err)) << r.result.message();
        // A device is trusted on first contact and remembered by fingerprint.
        auto c = Client(port, "", "", true);
        r = Post(*c, Info("/API/x", "{}", true));
        EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
        EXPECT_EQ(r.status, 200);
        c->stop();
        QFile f(QString::fromStdString(storePath));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The file holds a single line of host:port, a space and the fingerprint. The whole
        // content is compared, so a change of the format or a second entry fails here.
        EXPECT_EQ(f.readAll().trimmed(), QString("127.0.0.1:%1 %2").arg(port).arg(fp).toUtf8());
        // Of the two requests above only the trusted one arrived; the other ended on the
        // certificate, before any HTTP was sent.
        EXPECT_EQ(sim.count("http-request", "tls=1"), 1);
    }
    // The same device address with a new certificate is refused.
    bvtest::DevSim sim;
    // Pins are kept by host and port, so the second simulator must take the very same port. The
    // first has gone out of scope by now and released it.
    ASSERT_TRUE(sim.start({"--https-port", QString::number(port)}));
    auto c = Client(port, "", "", true);
    const Reply r = Post(*c, Info("/API/x", "{}", true));
    EXPECT_EQ(r.result, Err(http_err::cert_changed)) << r.result.message();
    // This simulator counts from zero, so the refusal came before the request and its body were
    // sent.
    EXPECT_EQ(sim.count("http-request"), 0);
    c->stop();
    // The directory is deleted on return, so the store must not go on using a path inside it.
    bv::cert_store::instance().set_path("");
}

TEST_F(HttpClientTest, DevicePinHoldsEvenWhenTheChainVerifies)
{
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--https-port", "0", "--tls-chained"}));
    const quint16 port = quint16(SidePort(sim, "https"));
    ASSERT_NE(port, 0);
    QString ca;
    // With --tls-chained the simulator prints the path of the CA that its certificate chains to.
    for (const QString& l : sim.lines())
        if (l.startsWith("EVENT https-ca path="))
            ca = l.mid(int(strlen("EVENT https-ca path="))).trimmed();
    ASSERT_FALSE(ca.isEmpty());
    // Adds that CA to the SSL context the clients share, so it stays trusted for later cases in
    // this process too. OpenSSL returns 1 on success.
    ASSERT_EQ(1, SSL_CTX_load_verify_locations(bv::ssl_context_g().native_handle(), ca.toUtf8().constData(), nullptr));
    // The chain verifies: a public service is accepted.
    Reply r = Post(*Client(port), Info("/API/x", "{}", true));
    EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
    // The device at this address was remembered with another certificate: refused all the same.
    const std::string peer = "127.0.0.1:" + std::to_string(port);
    // For a peer without a pin this stores the given one and returns true; for a pinned peer it
    // returns whether the two match. True here thus also shows that the verified request above
    // left no pin. 64 times 'a' has the form of a fingerprint but is not this device's.
    ASSERT_TRUE(bv::cert_store::instance().check_or_remember(peer, std::string(64, 'a')));
    auto c = Client(port, "", "", true);
    r = Post(*c, Info("/API/x", "{}", true));
    EXPECT_EQ(r.result, Err(http_err::cert_changed)) << r.result.message();
    // The one request is the first client's; the pinned client was refused before it sent
    // anything.
    EXPECT_EQ(sim.count("http-request"), 1);
    c->stop();
}

// A simulator started again on a port makes a certificate of its own: refused while the process
// holds the first one's pin, met as a new device once the process forgot its pins.
TEST_F(HttpClientTest, ForgottenPinsMeetTheNextDeviceOnAPortAsNew)
{
    // Kept outside the block so that the second simulator can be started on the port the first one
    // gives up when the block ends.
    quint16 port = 0;
    {
        bvtest::DevSim sim;
        ASSERT_TRUE(sim.start({"--https-port", "0"}));
        port = quint16(SidePort(sim, "https"));
        ASSERT_NE(port, 0);
        auto c = Client(port, "", "", true);
        const Reply r = Post(*c, Info("/API/x", "{}", true));
        EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
        c->stop();
    }
    bvtest::DevSim sim;
    ASSERT_TRUE(sim.start({"--https-port", QString::number(port)}));
    auto c = Client(port, "", "", true);
    Reply r = Post(*c, Info("/API/x", "{}", true));
    // This client is new and has seen no certificate yet: the pin belongs to the process, not to
    // the client that made it.
    EXPECT_EQ(r.result, Err(http_err::cert_changed)) << r.result.message();
    c->stop();
    bvnet::testing::ForgetCertPinsInMemory();
    c = Client(port, "", "", true);
    r = Post(*c, Info("/API/x", "{}", true));
    EXPECT_EQ(r.result, Err(http_err::operation_success)) << r.result.message();
    EXPECT_EQ(r.status, 200);
    // Only the request after the forgetting reached this simulator; the refused one did not.
    EXPECT_EQ(sim.count("http-request", "tls=1"), 1);
    c->stop();
}

// A pin made by one run of the process refuses another certificate in the next run; the
// file is this user's alone.
TEST(HttpCertPins, PinSurvivesARestartOfTheProcess)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("device_tls_pins.txt").toStdString();
    // The peer is never contacted. It is only the key under which the store keeps a pin, and pin
    // and other stand for two different fingerprints.
    const std::string peer = "10.9.8.7:443", pin(64, 'c'), other(64, 'd');
    // The child works on its own copy of the memory, so the pin it makes is gone when it exits.
    // Only the file can bring it to the parent.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // _exit leaves without running destructors or exit handlers, so the child neither deletes
        // the directory nor carries on with the parent's tests. Its exit code tells the parent
        // whether the pin was accepted.
        BvNetSetCertPinFile(path.c_str());
        ::_exit(bv::cert_store::instance().check_or_remember(peer, pin) ? 0 : 1);
    }
    int status = 0;
    // Waiting comes first, so that the file is complete before the parent looks at it or loads it.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    struct stat st{};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    BvNetSetCertPinFile(path.c_str());
    // The order matters. A store without the child's pin would take this other one as new and
    // return true, so false proves that the pin came from the file. The next call shows that the
    // refusal did not replace it.
    EXPECT_FALSE(bv::cert_store::instance().check_or_remember(peer, other));
    EXPECT_TRUE(bv::cert_store::instance().check_or_remember(peer, pin));
    // Takes the path back before the temporary directory is deleted on return.
    BvNetSetCertPinFile(nullptr);
}

TEST(HttpUrl, SplitAndEncode)
{
    // The fields after ok are compared only when ok is true; for refused URLs they are mere
    // placeholders.
    struct Case
    {
        const char* url;
        bool ok;
        const char* host;
        int port;
        const char* target;
        bool ssl;
    };
    // The rows fix these rules: without a port, http gets 80 and the other schemes here get 443
    // with ssl set. The fragment, the user part and the brackets of an IPv6 host are dropped, and
    // a missing path becomes "/", so "?q" turns into "/?q". Ports 0 and 65536 are both refused, as
    // are a port with a letter, an empty host, a missing scheme and a line break.
    const Case cases[] = {
        {"http://192.168.1.10/API/Login/Range", true, "192.168.1.10", 80, "/API/Login/Range", false},
        {"https://dev.example.com:8443/a?b=1#frag", true, "dev.example.com", 8443, "/a?b=1", true},
        {"HTTP://host", true, "host", 80, "/", false},
        {"rtsp://host?q", true, "host", 443, "/?q", true},
        {"http://user:pw@host:81/x", true, "host", 81, "/x", false},
        {"http://[::1]:8080/x", true, "::1", 8080, "/x", false},
        {"http://host:0/", false, "", 0, "", false},
        {"http://host:65536/", false, "", 0, "", false},
        {"http://host:8a/", false, "", 0, "", false},
        {"http:///x", false, "", 0, "", false},
        {"host/x", false, "", 0, "", false},
        {"http://host/a\r\nX: y", false, "", 0, "", false},
    };
    for (const Case& tc : cases) {
        bv::url_parts p;
        // An assertion, because the parts of a URL that was wrongly refused would mean nothing in
        // the checks below.
        ASSERT_EQ(bv::parse_url(tc.url, p), tc.ok) << tc.url;
        if (!tc.ok)
            continue;
        EXPECT_EQ(p.host, tc.host) << tc.url;
        EXPECT_EQ(p.port, tc.port) << tc.url;
        EXPECT_EQ(p.target, tc.target) << tc.url;
        EXPECT_EQ(p.is_ssl, tc.ssl) << tc.url;
    }
    std::string t;
    // The value is encoded byte by byte: the space becomes %20, the slash %2F, & becomes %26 and =
    // becomes %3D, so none of them can end the parameter. The two UTF-8 bytes of the last letter
    // give %C3%BC.
    ASSERT_TRUE(bv::query_target("/queryinfo.php", "DevID", "AB 12/&=\xc3\xbc", t));
    EXPECT_EQ(t, "/queryinfo.php?DevID=AB%2012%2F%26%3D%C3%BC");
    // Line breaks are refused outright instead of being encoded like the other characters, and a
    // lone LF is enough.
    EXPECT_FALSE(bv::query_target("/queryinfo.php", "DevID", "AB\r\nHost: evil", t));
    EXPECT_FALSE(bv::query_target("/queryinfo.php", "DevID", "AB\n", t));
}

TEST(HttpErr, CategoryTexts)
{
    EXPECT_STREQ(bv::http_err_category().name(), "http_err_category");
    // The text of a known code is the name of its enumerator, so renaming one changes what callers
    // see.
    EXPECT_EQ(bv::make_error(http_err::app_stopped).message(), "app_stopped");
    EXPECT_EQ(bv::make_error(http_err::operation_success).message(), "operation_success");
    EXPECT_EQ(bv::make_error(http_err::cert_changed).message(), "cert_changed");
    // Numbers the category has no name for, positive or negative, get a fixed text instead of
    // failing.
    EXPECT_EQ(boost::system::error_code(5, bv::http_err_category()).message(), "unknown_err");
    EXPECT_EQ(boost::system::error_code(-19, bv::http_err_category()).message(), "unknown_err");
}
