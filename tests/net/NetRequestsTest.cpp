// Parameter, command and asynchronous requests end to end against the device simulator:
// the simulator keeps a parameter store, answers JSON parameters and remote tests, and
// takes "reply", "repeat" and "param" commands on its control input.
#include "BvNet/BvNet.h"
#include "BvNet/Connections.h"
#include "BvNet/DevConnection.h"
#include "BvNet/NetTesting.h"
#include "BvNet/AsyncRequests.h"
#include "BvNet/BvNetRecordSearch.h"
#include "BvNet/RecordSearchCodec.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "SimConnection.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using bvtest::DevSim;
using bvtest::StatusRecorder;

namespace netrequests_test {

// Statuses, and the reports the connection's message callback receives.
struct ReportRecorder : StatusRecorder
{
    std::vector<std::pair<int, uint32_t>> reports;  // kind, length

    static void onMessage(uint16_t kind, void*, uint32_t length, void* user)
    {
        auto* self = static_cast<ReportRecorder*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->reports.emplace_back(kind, length);
        self->codes.push_back(-int(kind));  // lets waitFor() wait on a report kind
        self->cv.notify_all();
    }
};

// Replies of asynchronous requests as their callbacks receive them.
struct Replies
{
    std::mutex m;
    std::vector<int> mains;
    std::vector<std::string> bodies;
    int noRight = 0;

    static void general(uint16_t mainType, void* data, uint32_t length, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->mains.push_back(mainType);
        self->bodies.emplace_back(data ? std::string(static_cast<const char*>(data), length) : std::string());
    }
    static void text(const char* t, int length, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->mains.push_back(0);
        self->bodies.emplace_back(t, size_t(length));
    }
    static void refused(void* block, void* user)
    {
        auto* self = static_cast<Replies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->noRight += static_cast<uint8_t*>(block)[0];
    }
    size_t count()
    {
        std::lock_guard<std::mutex> lk(m);
        return mains.size();
    }
    bool waitCount(size_t n) { return bvtest::waitUntil([&] { return count() >= n; }, 10000); }
};

class NetRequests : public ::testing::Test
{
protected:
    DevSim sim;
    ReportRecorder st;
    bvtest::ConnectionGuard conn;

    void SetUp() override
    {
        bvnet::testing::SetKeepAliveIntervalMs(5000);
        bvnet::testing::SetRetryPauseMs(300);
        BvNetSetEncription(1);
    }

    void login(const QStringList& extra = {})
    {
        ASSERT_TRUE(sim.start(QStringList {"--control", "--mode", "4"} + extra));
        auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        p.messageCallback = &ReportRecorder::onMessage;
        conn.h = BvNetConnectionStartV1(&p);
        ASSERT_NE(conn.h, nullptr);
        ASSERT_TRUE(st.waitFor(BvNetMsgLoginSuccess));
    }
};

// A parameter record: its size, then a fill byte.
std::vector<uint8_t> Record(uint32_t size, uint8_t fill)
{
    std::vector<uint8_t> r(size, fill);
    std::memcpy(r.data(), &size, 4);
    return r;
}

struct HeadAndItems
{
    std::vector<uint8_t> head;
    std::vector<std::vector<uint8_t>> items;
    static void onHead(void* rec, void* user, uint32_t size)
    {
        auto* p = static_cast<uint8_t*>(rec);
        static_cast<HeadAndItems*>(user)->head.assign(p, p + size);
    }
    static void onItem(void* rec, void* user)
    {
        auto* p = static_cast<uint8_t*>(rec);
        static_cast<HeadAndItems*>(user)->items.emplace_back(p, p + 24);
    }
};

// A query of `code` whose head record (and items, when asked for) `got` keeps.
BvNetQueryParamParam HeadQuery(uint32_t code, uint32_t headSize, HeadAndItems* got)
{
    BvNetQueryParamParam q {};
    q.code = code;
    q.headSize = headSize;
    q.headCallback = &HeadAndItems::onHead;
    q.userData = got;
    return q;
}

// A remote test of `mainType` whose replies `r` records.
BvNetRemoteTestParam RemoteTest(uint16_t mainType, Replies* r)
{
    BvNetRemoteTestParam t {};
    t.mainType = mainType;
    t.callback = &Replies::general;
    t.userData = r;
    return t;
}

TEST_F(NetRequests, SetThenQueryReturnsWhatWasStoredAndDefaultsComeFrom217)
{
    login();
    const auto head = Record(48, 0x5A);
    std::vector<uint8_t> items(3 * 24);
    for (int n = 0; n < 3; ++n) {
        const auto it = Record(24, uint8_t(0x60 + n));
        std::memcpy(items.data() + 24 * n, it.data(), 24);
    }
    BvNetSetParamParam set {};
    set.code = 540;
    set.head = head.data();
    set.items = items.data();
    set.itemCount = 3;
    EXPECT_EQ(BvNetSetParam(conn.h, &set), 1);
    EXPECT_TRUE(sim.waitFor("param-set", 1, 5000, "code=540 head=48 items=3 item=24"));

    HeadAndItems got;
    BvNetQueryParamParam q = HeadQuery(540, 48, &got);
    q.itemSize = 24;
    q.itemCallback = &HeadAndItems::onItem;
    EXPECT_EQ(BvNetQueryParam(conn.h, &q), 1);
    EXPECT_EQ(got.head, head);
    ASSERT_EQ(got.items.size(), 3u);
    EXPECT_EQ(got.items[2][4], 0x62);

    // Factory defaults: the device's own record of 40 bytes, zero-extended to 48.
    HeadAndItems defaults;
    q.userData = &defaults;
    EXPECT_EQ(BvNetQueryDefaultParam(conn.h, &q, 217), 1);
    ASSERT_EQ(defaults.head.size(), 48u);
    EXPECT_EQ(defaults.head[0], 48);
    EXPECT_EQ(defaults.head[47], 0);
    EXPECT_TRUE(defaults.items.empty());

    // Neither head nor items: a request with an empty body.
    BvNetSetParamParam empty {};
    empty.code = 541;
    EXPECT_EQ(BvNetSetParam(conn.h, &empty), 1);
    EXPECT_TRUE(sim.waitFor("param-set", 1, 5000, "code=541 head=0 items=0 item=0 body=0"));
}

TEST_F(NetRequests, ResultFiftyGivesTwoAndOtherCodesZero)
{
    login();
    HeadAndItems got;
    BvNetQueryParamParam q = HeadQuery(540, 40, &got);
    ASSERT_TRUE(sim.control("reply 50 main=211"));
    EXPECT_EQ(BvNetQueryParam(conn.h, &q), 2);
    EXPECT_TRUE(got.head.empty());

    BvNetSetParamParam set {};
    set.code = 540;
    const auto head = Record(40, 1);
    set.head = head.data();
    ASSERT_TRUE(sim.control("reply 50 main=216"));
    EXPECT_EQ(BvNetSetParam(conn.h, &set), 2);
    ASSERT_TRUE(sim.control("reply 7 main=216"));
    EXPECT_EQ(BvNetSetParam(conn.h, &set), 0);

    ASSERT_TRUE(sim.control("reply 50 main=101"));
    uint8_t ptz[44] = {};
    EXPECT_EQ(BvNetPTZControl(conn.h, 21, ptz), 2);
    // The PTZ query copies 32 bytes of the answer behind the block's first word.
    EXPECT_EQ(BvNetPTZControl(conn.h, '4', ptz), 1);
    EXPECT_EQ(ptz[4], 1);
    EXPECT_EQ(ptz[35], 32);
    EXPECT_EQ(ptz[36], 0);

    // A raw request reports only success: result 50 is a failure there.
    const char raw[] = "raw request";
    char back[64] = {};
    BvNetReqControlParam rc {};
    rc.mainType = 600;
    rc.body = raw;
    rc.bodyLength = sizeof raw;
    rc.reply = back;
    rc.replySize = sizeof back;
    EXPECT_EQ(BvNetReqControl(conn.h, &rc), 1);
    EXPECT_STREQ(back, raw);
    ASSERT_TRUE(sim.control("reply 50 main=600"));
    EXPECT_EQ(BvNetReqControl(conn.h, &rc), 0);
}

TEST_F(NetRequests, ExBuffersTakeTheHeadAndAsManyItemsAsTheyHold)
{
    login();
    ASSERT_TRUE(sim.control("param 540 head=40 items=6 item=40 stride=48"));
    std::vector<uint8_t> head(48, 0xEE);
    std::vector<uint8_t> list(5 * 40, 0xEE);
    BvNetQueryParamParamEx q {};
    q.code = 540;
    q.headBuffer = head.data();
    q.headSize = 48;
    q.itemBuffer = list.data();
    q.itemSize = 40;
    q.itemCapacity = 4;
    EXPECT_EQ(BvNetQueryParamEx(conn.h, &q), 1);
    EXPECT_EQ(head[0], 48);
    EXPECT_EQ(head[47], 0);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(list[40 * n], 40) << "item " << n;
    EXPECT_EQ(list[4 * 40], 0xEE);  // beyond the capacity: untouched
    EXPECT_EQ(list[5 * 40 - 1], 0xEE);
}

TEST_F(NetRequests, CommandsReachTheDevice)
{
    login();
    EXPECT_EQ(BvNetForceIFrame(conn.h, 2, 1), 1);
    EXPECT_TRUE(sim.waitFor("keyframe-request", 1, 5000, "ch=2 type=1 len=12"));

    BvNetAlarmSubscribe(conn.h, 1);
    EXPECT_TRUE(sim.waitFor("alarm-subscribe", 1, 5000, "on=1"));
    BvNetAlarmSubscribe(conn.h, 0);
    EXPECT_TRUE(sim.waitFor("alarm-subscribe", 1, 5000, "on=0"));

    // A status request is answered by a report of its kind.
    BvNetSimpleCmdParam cmd {};
    cmd.mainType = 890;
    cmd.subType = 611;
    BvNetSimpleCmd(conn.h, &cmd);
    EXPECT_TRUE(st.waitFor(-611));
    std::lock_guard<std::mutex> lk(st.m);
    ASSERT_FALSE(st.reports.empty());
    EXPECT_EQ(st.reports.back().second, 4u * 312);  // one record per channel
}

TEST_F(NetRequests, JsonParametersSynchronousAndAsynchronous)
{
    login();
    Replies r;
    const std::string set = R"({"data":{"led":1}})";
    BvNetParamJson p {};
    p.mainType = 429;
    p.text = set.c_str();
    p.length = uint32_t(set.size());
    EXPECT_EQ(BvNetSetParamJson(conn.h, &p), 1);
    EXPECT_EQ(BvNetQueryParamJson(conn.h, &p), 0);  // no callback: nothing sent
    const std::string query = R"({"get":"led"})";
    p.text = query.c_str();
    p.length = uint32_t(query.size());
    p.callback = &Replies::text;
    p.userData = &r;
    EXPECT_EQ(BvNetQueryParamJson(conn.h, &p), 1);
    ASSERT_EQ(r.count(), 1u);
    EXPECT_NE(r.bodies[0].find("\"led\": 1"), std::string::npos) << r.bodies[0];

    const uint32_t q = BvNetAsyncStartQueryParamJson(conn.h, &p);
    EXPECT_NE(q, 0u);
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_NE(r.bodies[1].find("\"get\": \"led\""), std::string::npos);

    BvNetParamJson s {};
    s.mainType = 429;
    s.text = set.c_str();
    s.length = uint32_t(set.size());
    s.replyCallback = &Replies::general;
    s.userData = &r;
    const uint32_t id = BvNetAsyncStartSetParamJson(conn.h, &s);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, q);
    ASSERT_TRUE(r.waitCount(3));
    EXPECT_EQ(r.mains[2], 429);
    // Answered and removed: a later reply of the same number finds no entry.
    ASSERT_TRUE(sim.control("repeat 429 n=1"));
    ASSERT_TRUE(sim.waitFor("control", 1, 5000, "cmd=repeat main=429 sent=1"));
    EXPECT_EQ(BvNetQueryParamJson(conn.h, &p), 1);  // a later round trip: the repeat was handled first
    EXPECT_EQ(r.count(), 4u);
}

TEST_F(NetRequests, EntriesOf374StayUntilStoppedAndOthersGoAfterOneReply)
{
    login();
    Replies r;
    BvNetRemoteTestParam t = RemoteTest(374, &r);
    const uint32_t id = BvNetRemoteTestEx(conn.h, &t);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(r.waitCount(1));
    ASSERT_TRUE(sim.control("repeat 374 n=2"));
    ASSERT_TRUE(r.waitCount(3));
    BvNetRemoteTestStopEx(conn.h, nullptr, id);
    ASSERT_TRUE(sim.control("repeat 374 n=2"));
    // With a request the stop also sends it; its answer finds no entry either.
    const char stopText[] = "StopTest";
    t.body = stopText;
    t.bodyLength = sizeof stopText;
    BvNetRemoteTestStopEx(conn.h, &t, id);
    EXPECT_TRUE(sim.waitFor("request", 1, 5000, "main=374 sub=0"));
    EXPECT_TRUE(sim.waitFor("request", 1, 5000, "len=9"));

    // A remote test of kind 312 reaches its callback once.
    Replies once;
    BvNetRemoteTestParam t312 = RemoteTest(312, &once);
    EXPECT_EQ(BvNetRemoteTest(conn.h, &t312), 1);
    ASSERT_TRUE(once.waitCount(1));
    EXPECT_EQ(once.mains[0], 312);
    ASSERT_TRUE(sim.control("repeat 312 n=1"));
    // The 312 reply came after the stopped 374 repeats on the same socket: they are all handled.
    EXPECT_TRUE(sim.waitFor("control", 1, 5000, "cmd=repeat main=312 sent=1"));
    HeadAndItems sync;
    BvNetQueryParamParam q = HeadQuery(540, 40, &sync);
    EXPECT_EQ(BvNetQueryParam(conn.h, &q), 1);
    EXPECT_EQ(r.count(), 3u);
    EXPECT_EQ(once.count(), 1u);
}

// Replies keep coming while the request is stopped: none reaches the callback after the stop.
struct SlowCounter
{
    std::atomic<int> calls {0};
    static void onReply(uint16_t, void*, uint32_t, void* user)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++static_cast<SlowCounter*>(user)->calls;
    }
};

TEST_F(NetRequests, StopDuringAFloodOfRepliesEndsTheCallbacks)
{
    login();
    SlowCounter counter;
    BvNetRemoteTestParam t {};
    t.mainType = 374;
    t.callback = &SlowCounter::onReply;
    t.userData = &counter;
    const uint32_t id = BvNetRemoteTestEx(conn.h, &t);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(bvtest::waitUntil([&] { return counter.calls.load() >= 1; }));
    ASSERT_TRUE(sim.control("repeat 374 n=5000"));
    ASSERT_TRUE(bvtest::waitUntil([&] { return counter.calls.load() >= 50; }));
    BvNetRemoteTestStopEx(conn.h, nullptr, id);
    const int atStop = counter.calls.load();
    EXPECT_LT(atStop, 4000) << "the stop came after the flood";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(counter.calls.load(), atStop);
}

TEST_F(NetRequests, JoinedItemsOf723AndNoRightCallback)
{
    login();
    ASSERT_TRUE(sim.control("param 723 head=8 items=2 item=12 stride=16"));
    Replies r;
    uint8_t block[8] = {8, 0, 0, 0, 1, 2, 3, 4};
    BvNetRemoteTestParam t = RemoteTest(723, &r);
    t.body = block;
    ASSERT_NE(BvNetRemoteTestEx(conn.h, &t), 0u);
    ASSERT_TRUE(r.waitCount(1));
    EXPECT_EQ(r.mains[0], 723);
    EXPECT_EQ(r.bodies[0].size(), 24u);  // two items of 12, each with its own size field
    EXPECT_EQ(r.bodies[0][12], 12);

    // A request whose reply carries result 50 calls its no-right callback first.
    auto c = bvnet::FindConnection(conn.h);
    ASSERT_TRUE(c);
    bvnet::AsyncEntry e;
    e.head = bvnet::MakeHead(312, 0, 0, bvnet::NextSequence(), c->RequestProtBits());
    e.callback = reinterpret_cast<void (*)()>(&Replies::general);
    e.user = &r;
    e.noRight = &Replies::refused;
    ASSERT_TRUE(c->Reports().Add(e));
    ASSERT_TRUE(sim.control("reply 50 main=312"));
    ASSERT_TRUE(c->SendIfLoggedIn(e.head, nullptr));
    ASSERT_TRUE(r.waitCount(2));
    EXPECT_EQ(r.noRight, 1);
}

TEST_F(NetRequests, StopDispatchesPendingEntriesOnceAndNothingAfter)
{
    login();
    Replies r;
    BvNetRemoteTestParam t = RemoteTest(999, &r);  // a kind the device never answers
    for (int i = 0; i < 3; ++i)
        ASSERT_NE(BvNetRemoteTestEx(conn.h, &t), 0u);
    ASSERT_TRUE(sim.waitFor("message", 3, 5000, "main=999"));
    EXPECT_EQ(r.count(), 0u);
    BvNetConnectionStop(&conn.h);
    ASSERT_EQ(r.count(), 3u);
    for (const auto& b : r.bodies)
        EXPECT_TRUE(b.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(r.count(), 3u);
}

TEST(NetEdition, EditionFiveConnectsButNeverLogsIn)
{
    DevSim sim;
    ASSERT_TRUE(sim.start({}));
    StatusRecorder st;
    auto p = bvtest::connectionParam(sim.port(), "admin", "123456", &st, false);
    p.editionType = 5;
    bvtest::ConnectionGuard conn;
    conn.h = BvNetConnectionStartV1(&p);
    ASSERT_NE(conn.h, nullptr);
    ASSERT_TRUE(st.waitFor(BvNetMsgConnectSuccess));
    ASSERT_TRUE(sim.waitFor("connect", 1, 5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(st.count(BvNetMsgLoginRequest), 0);
    EXPECT_EQ(sim.count("login") + sim.count("login-probe"), 0);
}

// The older start records and the address change: each reaches the device it names.
TEST(NetStarts, OlderRecordsLogInAndTheAddressChangesAtTheNextConnect)
{
    DevSim first;
    DevSim second;
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(second.start({}));
    StatusRecorder st;
    BvNetConnectionStartParam p {};
    p.address = "127.0.0.1";
    p.port = first.port();
    p.user = "admin";
    p.password = "123456";
    p.userData = &st;
    p.autoReconnect = 1;
    p.statusCallback = &StatusRecorder::callback;
    bvtest::ConnectionGuard conn;
    conn.h = BvNetConnectionStart(&p);
    ASSERT_NE(conn.h, nullptr);
    ASSERT_TRUE(st.waitFor(BvNetMsgLoginSuccess));

    // A preview through the older preview record.
    bvtest::FrameRecorder frames;
    const BvNetPreviewParam full = bvtest::previewParam(0, &frames);
    BvNetPreviewStartParam pp {};
    std::memcpy(&pp, &full, sizeof pp);
    BvNetHandle preview = BvNetStartPreview(conn.h, &pp);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(frames.waitFrames(5));
    BvNetStopPreview(conn.h, &preview);

    EXPECT_EQ(BvNetSetIPAndPort(nullptr, "127.0.0.1", second.port()), 0);
    EXPECT_EQ(BvNetSetIPAndPort(&conn.h, nullptr, second.port()), 0);
    EXPECT_EQ(BvNetSetIPAndPort(&conn.h, "127.0.0.1", second.port()), 1);
    BvNetResetConnection(conn.h);
    EXPECT_TRUE(st.waitFor(BvNetMsgLoginSuccess, 2));
    EXPECT_TRUE(second.waitFor("login", 1, 5000, "result=0"));

    // The Ex record carries the older record's fields and its own.
    StatusRecorder stEx;
    BvNetConnectionStartExParam ex {};
    ex.base = p;
    ex.base.userData = &stEx;
    ex.loginValue = 3;
    bvtest::ConnectionGuard connEx;
    connEx.h = BvNetConnectionStartEx(&ex);
    ASSERT_NE(connEx.h, nullptr);
    EXPECT_TRUE(stEx.waitFor(BvNetMsgLoginSuccess));
    EXPECT_TRUE(first.waitFor("login", 2, 5000, "result=0"));
    EXPECT_EQ(BvNetConnectionStart(nullptr), nullptr);
    EXPECT_EQ(BvNetConnectionStartEx(nullptr), nullptr);
}

// Push connections: one message instead of a login, its outcome as a status, then the end.
struct PushCase
{
    const char* name;
    QStringList simArgs;
    bool payload;
    int status;
    bool savePassword = false;  // the save-password form: message 416, statuses 125/126
};

class NetPush : public ::testing::TestWithParam<PushCase>
{
};

TEST_P(NetPush, DeliversThePayloadAndReportsTheOutcome)
{
    const PushCase& c = GetParam();
    DevSim sim;
    ASSERT_TRUE(sim.start(c.simArgs));
    StatusRecorder st;
    const char payload[] = "push token";
    BvNetPushParam p {};
    p.address = "127.0.0.1";
    p.port = sim.port();
    p.userData = &st;
    p.statusCallback = &StatusRecorder::callback;
    p.payload = c.payload ? payload : nullptr;
    p.payloadLength = c.payload ? sizeof payload : 0;
    BvNetHandle h = c.savePassword ? BvNetStartSavePasword(&p) : BvNetStartSendPushParam(&p);
    ASSERT_NE(h, nullptr);
    if (c.status) {
        EXPECT_TRUE(st.waitFor(c.status));
        EXPECT_TRUE(sim.waitFor("push", 1, 5000,
                                QString("main=%1 len=%2").arg(c.savePassword ? 416 : 335).arg(sizeof payload)));
        EXPECT_EQ(st.count(BvNetMsgLoginSuccess), 0);
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        EXPECT_EQ(sim.count("connect"), 0);
        EXPECT_TRUE(st.snapshot().empty());
    }
    if (c.savePassword)
        BvNetStopSavePasword(&h);
    else
        BvNetStopSendPushParam(&h);
    EXPECT_EQ(h, nullptr);
    // One attempt only, whatever its outcome.
    EXPECT_LE(sim.count("connect"), 1);
}

// A push whose address cannot be found is given up after four rounds with its failure status,
// for either form, instead of being retried for as long as the caller waits for its outcome.
TEST(NetPushUnresolved, FailsAfterFourRoundsWithoutAnAddress)
{
    const int pause = bvnet::testing::RetryPauseMs();
    bvnet::testing::SetRetryPauseMs(20);
    for (const bool savePassword : {false, true}) {
        SCOPED_TRACE(savePassword ? "save password" : "push parameters");
        StatusRecorder st;
        const char payload[] = "push token";
        BvNetPushParam p {};
        p.address = "NO-SUCH-DEVICE";
        p.port = 9000;
        p.p2pType = 99;  // a login type no resolution knows
        p.userData = &st;
        p.statusCallback = &StatusRecorder::callback;
        p.payload = payload;
        p.payloadLength = sizeof payload;
        BvNetHandle h = savePassword ? BvNetStartSavePasword(&p) : BvNetStartSendPushParam(&p);
        ASSERT_NE(h, nullptr);
        const int failStatus = savePassword ? BvNetMsgSavePasswordFail : BvNetMsgPushParamFail;
        EXPECT_TRUE(st.waitFor(failStatus, 1, 10000));
        // Reported in the fourth round, after its address failure.
        EXPECT_EQ(st.count(BvNetMsgConnectFail), 4);
        EXPECT_EQ(st.count(failStatus), 1);
        if (savePassword)
            BvNetStopSavePasword(&h);
        else
            BvNetStopSendPushParam(&h);
    }
    bvnet::testing::SetRetryPauseMs(pause);
}

INSTANTIATE_TEST_SUITE_P(Cases, NetPush,
                         ::testing::Values(PushCase {"accepted", {}, true, BvNetMsgPushParamSuccess},
                                           PushCase {"refused", {"--refuse-push", "7"}, true, BvNetMsgPushParamFail},
                                           PushCase {"nopayload", {}, false, 0},
                                           PushCase {"savepassword", {}, true, BvNetMsgSavePasswordSuccess, true},
                                           PushCase {"savepasswordrefused", {"--refuse-push", "7"}, true,
                                                     BvNetMsgSavePasswordFail, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Ex query's callback form ----

// The Ex record's own callbacks: the head and every item (more than any buffer capacity), each
// adapted to its size, with the Ex record itself, which the caller embeds in its context.
struct ExCollector
{
    BvNetQueryParamParamEx q {};  // first: the callbacks find the collector from it
    std::vector<uint8_t> head;
    uint32_t headSize = 0;
    std::vector<std::vector<uint8_t>> items;
    static ExCollector* of(const BvNetQueryParamParamEx* p)
    {
        return reinterpret_cast<ExCollector*>(const_cast<BvNetQueryParamParamEx*>(p));
    }
    static void onHead(void* rec, const BvNetQueryParamParamEx* p, uint32_t size)
    {
        auto* b = static_cast<uint8_t*>(rec);
        of(p)->head.assign(b, b + p->headSize);
        of(p)->headSize = size;
    }
    static void onItem(void* rec, const BvNetQueryParamParamEx* p)
    {
        auto* b = static_cast<uint8_t*>(rec);
        of(p)->items.emplace_back(b, b + p->itemSize);
    }
};

TEST_F(NetRequests, ExCallbacksGetTheHeadAndEveryItemWithTheirRecord)
{
    login();
    ASSERT_TRUE(sim.control("param 540 head=40 items=6 item=40 stride=48"));
    ExCollector got;
    got.q.code = 540;
    got.q.headSize = 48;
    got.q.headCallback = &ExCollector::onHead;
    got.q.itemSize = 44;
    got.q.itemCallback = &ExCollector::onItem;
    got.q.itemCapacity = 1;  // the buffer form's limit: no part of the callback form
    EXPECT_EQ(BvNetQueryParamEx(conn.h, &got.q), 1);
    ASSERT_EQ(got.head.size(), 48u);
    EXPECT_EQ(got.head[0], 48);
    EXPECT_EQ(got.head[47], 0) << "zero past the device's 40 bytes";
    EXPECT_EQ(got.headSize, 48u);
    ASSERT_EQ(got.items.size(), 6u);
    for (const auto& it : got.items) {
        EXPECT_EQ(it[0], 44);
        EXPECT_EQ(it[43], 0);
    }

    // A callback of size 0 is not called; the factory-default form asks the same way.
    ExCollector none;
    none.q.code = 540;
    none.q.headCallback = &ExCollector::onHead;
    none.q.itemSize = 40;
    none.q.itemCallback = &ExCollector::onItem;
    EXPECT_EQ(BvNetQueryDefaultParamEx(conn.h, &none.q, 217), 1);
    EXPECT_TRUE(none.head.empty());
    EXPECT_EQ(none.headSize, 0u);
}

// ---- searches and pictures through the table of asynchronous requests ----

struct SearchReplies
{
    std::mutex m;
    std::vector<std::vector<uint8_t>> items;
    int ends = 0;         // item walks ended by null
    int arrays = 0;       // counted-array calls
    std::vector<int> results;
    std::vector<std::string> bodies;
    int noRight = 0;
    uint32_t itemSize = 0;

    static void onItem(void* item, void* user)
    {
        auto* self = static_cast<SearchReplies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (!item) {
            ++self->ends;
            return;
        }
        auto* b = static_cast<uint8_t*>(item);
        self->items.emplace_back(b, b + self->itemSize);
    }
    static void onArray(void* items, uint32_t count, void* user)
    {
        auto* self = static_cast<SearchReplies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        ++self->arrays;
        auto* b = static_cast<uint8_t*>(items);
        for (uint32_t k = 0; k < count; ++k)
            self->items.emplace_back(b + size_t(k) * self->itemSize, b + size_t(k + 1) * self->itemSize);
    }
    static void onResult(int result, void* body, uint32_t length, void* user)
    {
        auto* self = static_cast<SearchReplies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->results.push_back(result);
        self->bodies.emplace_back(body ? std::string(static_cast<const char*>(body), length) : std::string());
    }
    static void onRefused(void* block, void* user)
    {
        auto* self = static_cast<SearchReplies*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        self->noRight += static_cast<uint8_t*>(block)[0];
    }
    int calls()
    {
        std::lock_guard<std::mutex> lk(m);
        return ends + arrays + int(results.size());
    }
};

// An entry of the reply kind for a search of channel 0 on 2026-12-01 (or its month), sent;
// taken out again when it goes out of scope, so no reply reaches a finished row.
struct SearchEntry
{
    std::shared_ptr<bvnet::DevConnection> c;
    uint32_t seq = 0;
    ~SearchEntry()
    {
        if (c && seq)
            c->Reports().Remove(seq);
    }
};

void StartSearch(BvNetHandle h, uint16_t mainType, uint16_t subType, uint8_t kind, void (*callback)(),
                 SearchReplies* r, SearchEntry* entry)
{
    auto c = bvnet::FindConnection(h);
    ASSERT_TRUE(c);
    entry->c = c;
    std::vector<uint8_t> body;
    if (subType == 102) {
        BvNetQueryRecordFileByMonthParam p {};
        p.channelMask[0] = 1;
        p.recordType = 0xFFFFFFFF;
        p.startTime = BvNetDateTime {2026, 12, 1, 0, 0, 0, 0};
        p.endTime = BvNetDateTime {2026, 12, 31, 23, 59, 59, 0};
        body = bvnet::records::MonthConditions(p);
    } else {
        BvNetQueryRecordFileByDayParam p {};
        p.channel = 0;
        p.recordType = 0xFFFFFFFF;
        p.startTime = BvNetDateTime {2026, 12, 1, 0, 0, 0, 0};
        p.endTime = BvNetDateTime {2026, 12, 1, 23, 59, 59, 0};
        body = bvnet::records::DayConditions(p);
    }
    bvnet::AsyncEntry e;
    e.head = bvnet::MakeHead(mainType, subType, uint32_t(body.size()), bvnet::NextSequence(), c->RequestProtBits());
    e.kind = kind;
    e.callback = callback;
    e.user = r;
    e.noRight = &SearchReplies::onRefused;
    ASSERT_TRUE(c->Reports().Add(e));
    entry->seq = e.head.seq;
    ASSERT_TRUE(c->SendIfLoggedIn(e.head, body.data()));
}

template <typename F>
void (*Untyped(F f))()
{
    return reinterpret_cast<void (*)()>(f);
}

TEST_F(NetRequests, SearchRepliesReachTheirCallbacksBySubTypeAndKind)
{
    // The device's picture items are shorter than, as long as and longer than the client's.
    for (int deviceItem : {20, 28, 60}) {
        SCOPED_TRACE(deviceItem);
        DevSim sim;
        ASSERT_TRUE(sim.start({"--control", "--mode", "4", "--record-today", "2026-12-01", "--record-days", "1",
                               "--picture-item", QString::number(deviceItem)}));
        StatusRecorder st;
        bvtest::ConnectionGuard conn;
        auto cp = bvtest::connectionParam(sim.port(), "admin", "123456", &st);
        conn.h = BvNetConnectionStartV1(&cp);
        ASSERT_NE(conn.h, nullptr);
        ASSERT_TRUE(st.waitFor(BvNetMsgLoginSuccess));
        struct Row
        {
            uint16_t mainType;
            uint16_t subType;
            uint8_t kind;
            uint32_t clientItem;
            bool array;
        };
        const Row rows[] = {
            {111, 104, bvnet::kReplyItems28, 28, false}, {111, 104, bvnet::kReplyItems48, 48, false},
            {111, 104, bvnet::kReplyArray28, 28, true},  {111, 104, bvnet::kReplyArray48, 48, true},
            {111, 101, bvnet::kReplyItems28, 28, false}, {112, 106, bvnet::kReplyArray48, 48, true},
            {111, 102, bvnet::kReplyArray12, 12, true},  {111, 102, bvnet::kReplyItems12, 12, false},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.subType * 100 + row.kind);
            SearchReplies r;
            r.itemSize = row.clientItem;
            const QString event = row.subType == 104 ? "picture-list" : row.subType == 102 ? "record-month" : "record-day";
            const int before = sim.count(event);
            SearchEntry entry;
            StartSearch(conn.h, row.mainType, row.subType, row.kind,
                        row.array ? Untyped(&SearchReplies::onArray) : Untyped(&SearchReplies::onItem), &r, &entry);
            ASSERT_TRUE(bvtest::waitUntil([&] { return r.calls() >= 1; }, 10000));
            ASSERT_TRUE(sim.waitFor(event, before + 1, 5000));
            const QString line = sim.lines().filter("EVENT " + event).last();
            const QRegularExpression countRe(row.subType == 102 ? "days=([0-9,]*)" : "count=([0-9]+)");
            const QString found = countRe.match(line).captured(1);
            const size_t expected = row.subType == 102 ? size_t(found.split(',', Qt::SkipEmptyParts).size())
                                                       : size_t(found.toInt());
            std::lock_guard<std::mutex> lk(r.m);
            EXPECT_EQ(r.ends, row.array ? 0 : 1);
            EXPECT_EQ(r.arrays, row.array ? 1 : 0);
            ASSERT_EQ(r.items.size(), expected) << line.toStdString();
            EXPECT_GT(expected, 0u);
            const uint32_t deviceSize = row.subType == 104 ? uint32_t(deviceItem)
                                        : row.subType == 102 ? 12u : row.mainType == 112 ? 48u : 28u;
            for (const auto& it : r.items) {
                uint32_t size = 0;
                std::memcpy(&size, it.data(), 4);
                EXPECT_EQ(size, row.clientItem);
                // Zeros past the device's item; its own bytes before (a picture's year at 4).
                for (uint32_t b = deviceSize; b < row.clientItem; ++b)
                    ASSERT_EQ(it[b], 0) << "byte " << b;
                if (row.subType != 102) {
                    uint16_t year = 0;
                    std::memcpy(&year, it.data() + 4, 2);
                    EXPECT_EQ(year, 2026);
                }
            }
        }
    }

    // Picture deletion: the result code and the reply body; a refusal calls the no-right
    // callback first and hands on result 50.
    login({"--record-today", "2026-12-01", "--record-days", "1"});
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        SearchReplies r;
        if (refused) {
            ASSERT_TRUE(sim.control("reply 50 main=111"));
        }
        SearchEntry entry;
        StartSearch(conn.h, 111, 105, bvnet::kReplyItems28, Untyped(&SearchReplies::onResult), &r, &entry);
        ASSERT_TRUE(bvtest::waitUntil([&] { return r.calls() >= 1; }, 10000));
        std::lock_guard<std::mutex> lk(r.m);
        ASSERT_EQ(r.results.size(), 1u);
        EXPECT_EQ(r.results[0], refused ? 50 : 0);
        EXPECT_EQ(r.noRight, refused ? 1 : 0);
        if (!refused) {
            ASSERT_EQ(r.bodies[0].size(), 4u);
            EXPECT_GT(uint8_t(r.bodies[0][0]), 0);
        }
    }
}

// Item sizes the device controls: none below 4 bytes is walked, a body shorter than one item
// gives none, a longer item is cut to the client's size, a trailing part of an item is left.
TEST(AsyncDispatch, DeviceItemSizesAreCheckedBeforeUse)
{
    struct Row
    {
        const char* name;
        std::vector<uint8_t> body;
        uint32_t items;
    };
    auto items = [](uint32_t size, uint32_t n, uint32_t extra) {
        std::vector<uint8_t> b(size_t(size) * n + extra, 0xAB);
        for (uint32_t k = 0; k < n && size >= 4; ++k)
            std::memcpy(b.data() + size_t(k) * size, &size, 4);
        if (size < 4 && !b.empty())
            b[0] = uint8_t(size);
        return b;
    };
    const Row rows[] = {
        {"empty", {}, 0},
        {"three bytes", {28, 0, 0}, 0},
        {"size zero", items(0, 0, 64), 0},
        {"size two", {2, 0, 0, 0, 1, 1, 1, 1}, 0},
        {"size beyond the body", items(400, 0, 100), 0},
        {"two whole items and a part", items(28, 2, 10), 2},
        {"longer items", items(100, 3, 0), 3},
        {"shorter items", items(8, 5, 0), 5},
    };
    for (const Row& row : rows) {
        for (bool array : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (array ? " array" : " walk"));
            SearchReplies r;
            r.itemSize = 28;
            bvnet::AsyncEntry e;
            e.head = bvnet::MakeHead(111, 104, 0, 1, 0);
            e.kind = array ? bvnet::kReplyArray28 : bvnet::kReplyItems28;
            e.callback = array ? Untyped(&SearchReplies::onArray) : Untyped(&SearchReplies::onItem);
            e.user = &r;
            bvnet::AsyncTable::Dispatch(e, row.body.empty() ? nullptr : row.body.data(), uint32_t(row.body.size()), 0);
            EXPECT_EQ(r.items.size(), row.items);
            EXPECT_EQ(array ? r.arrays : r.ends, 1);
            uint32_t deviceSize = 0;
            if (row.body.size() >= 4)
                std::memcpy(&deviceSize, row.body.data(), 4);
            for (const auto& it : r.items) {
                EXPECT_EQ(it[0], 28);
                EXPECT_EQ(it[4], 0xAB);
                EXPECT_EQ(it[27], deviceSize >= 28 ? 0xAB : 0) << "the device's bytes, then zeros";
            }
        }
    }
}

}  // namespace netrequests_test
