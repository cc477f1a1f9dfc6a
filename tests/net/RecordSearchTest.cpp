// Record searches end to end against the simulator's recordings, over the private protocol
// (111/112) and the HTTP API: days of a month, recordings of a span in both item sizes, and
// refusals that end a search with one status call.
#include "BvNet/BvNet.h"
#include "NetLogFile.h"
#include "BvNet/NetLog.h"
#include "BvNet/RecordSearchCodec.h"
#include "DevSim.h"
#include "NetRecorder.h"
#include "SimConnection.h"
#include "SimPorts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using bvtest::ConnectionGuard;
using bvtest::DevSim;
using bvtest::StatusRecorder;

namespace {

// The simulator's recordings: three spans a day (08:00:00+60 s, 12:30:00+120 s, 23:59:00+60 s,
// channel N starting 10·N seconds later) on two days of March 2026.
const QStringList kRecordArgs{"--channels", "4", "--record-dates", "2026-03-03,2026-03-17"};

// What a search's callbacks received; `ended` counts ending calls of every kind.
struct SearchResult
{
    // Guards the fields below, which the callbacks write while the test's thread may be waiting in
    // waitEnded.
    std::mutex m;
    std::condition_variable cv;
    std::vector<RecordDayOutlineRsp> days;
    std::vector<NewRecordDetailRsp> records;  // 28-byte records zero-extended
    // Entry i is the length word of records[i] as received, which shows the item size that was
    // delivered.
    std::vector<uint32_t> recordLengths;
    int ended = 0;
    // Counts calls that deliver a whole array, from outline and many; such a call also ends the
    // search.
    int arrayCalls = 0;
    // Counts only the status calls that report a missing permission; any other status call shows
    // in ended alone.
    int statusCalls = 0;

    // The caller must already hold m. Locking here would deadlock, since the callbacks take that
    // non-recursive mutex before they call this.
    void end()
    {
        ++ended;
        cv.notify_all();
    }
    // Returns at the first ending call, or false after the scaled timeout. The predicate also
    // covers an ending call that came before the wait began. A second ending call is not waited
    // for, so a test that counts them has to stop the search first.
    bool waitEnded(int ms = 20000)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(ms)), [&] { return ended > 0; });
    }
    // The first four bytes give the record's length, and no more than that is read from it: a
    // 28-byte record leaves the rest of rec zero, a longer one than the structure is cut. The
    // caller must hold m.
    void addRecord(const void* r)
    {
        NewRecordDetailRsp rec {};
        uint32_t len = 0;
        std::memcpy(&len, r, 4);
        std::memcpy(&rec, r, std::min<size_t>(len, sizeof rec));
        records.push_back(rec);
        recordLengths.push_back(len);
    }

    // Called once per day; null carries no day and marks the end.
    static void day(const RecordDayOutlineRsp* d, void* user)
    {
        auto* self = static_cast<SearchResult*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (d)
            self->days.push_back(*d);
        else
            self->end();
    }
    // Delivers the days in one array, and the same call ends the search. With a count of 0 nothing
    // is read from d and the search still ends.
    static void outline(const RecordDayOutlineRsp* d, int count, void* user)
    {
        auto* self = static_cast<SearchResult*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        ++self->arrayCalls;
        for (int i = 0; i < count; ++i)
            self->days.push_back(d[i]);
        self->end();
    }
    // The form for result kinds 1 and 2: one record per call, then null as the end marker.
    static void one(const void* r, void* user)
    {
        auto* self = static_cast<SearchResult*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (r)
            self->addRecord(r);
        else
            self->end();
    }
    // The form for result kinds 3 and 4: the records lie back to back in one block, and this
    // single call is the ending one too. A count of 0 leaves r unread.
    static void many(const void* r, int count, void* user)
    {
        auto* self = static_cast<SearchResult*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        ++self->arrayCalls;
        const auto* p = static_cast<const uint8_t*>(r);
        for (int i = 0; i < count; ++i) {
            uint32_t len = 0;
            std::memcpy(&len, p, 4);
            self->addRecord(p);
            // The step is the record's own length, not the size of NewRecordDetailRsp: three
            // 28-byte records start at 0, 28 and 56, and stepping by the structure would land
            // inside the wrong record.
            p += len;
        }
        self->end();
    }
    // A status call counts as an ending call whatever it reports. Where a null marker follows it,
    // ended therefore reaches 2.
    static void status(const QueryStatusCallbackInfo* info, void* user)
    {
        auto* self = static_cast<SearchResult*>(user);
        std::lock_guard<std::mutex> lk(self->m);
        if (info && info->noPermission == 1)
            ++self->statusCalls;
        self->end();
    }
};

// The casts are needed because brace initialization rejects narrowing an int variable to the
// structure's smaller fields.
BvNetDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return BvNetDateTime {uint16_t(y), uint8_t(mo), uint8_t(d), uint8_t(h), uint8_t(mi), uint8_t(s), 0};
}

// Sets exactly one of the two result callbacks, so the days arrive either one by one or as an
// array. The parameter keeps a pointer to r, which must therefore outlive the search. Bit n of
// mask0 selects channel n; the default 1 is channel 0.
BvNetQueryRecordFileByMonthParam MonthParam(SearchResult* r, bool perDay, uint32_t mask0 = 1)
{
    BvNetQueryRecordFileByMonthParam p {};
    p.channelMask[0] = mask0;
    p.startTime = At(2026, 3, 1);
    p.endTime = At(2026, 3, 31, 23, 59, 59);
    p.dayCallback = perDay ? &SearchResult::day : nullptr;
    p.outlineCallback = perDay ? nullptr : &SearchResult::outline;
    p.statusCallback = &SearchResult::status;
    p.userData = r;
    return p;
}

// Builds a search over the whole of 2026-03-03 for any record type. As with the month, r must
// outlive the search.
BvNetQueryRecordFileByDayParam DayParam(SearchResult* r, uint32_t kind, int channel = 1)
{
    BvNetQueryRecordFileByDayParam p {};
    p.channel = channel;
    p.recordType = 0xFFFFFFFF;
    p.startTime = At(2026, 3, 3);
    p.endTime = At(2026, 3, 3, 23, 59, 59);
    p.resultKind = kind;
    // The single callback field serves two signatures, so the function has to match the kind: one
    // takes two arguments, many takes three. A caller that changes resultKind afterwards must keep
    // this pairing if the search is to run.
    p.callback = kind <= 2 ? reinterpret_cast<BvNetRecordCallback>(&SearchResult::one)
                           : reinterpret_cast<BvNetRecordCallback>(&SearchResult::many);
    p.statusCallback = &SearchResult::status;
    p.userData = r;
    return p;
}

// Seven bytes cover the two-byte year and the month, day, hour, minute and second; the eighth byte
// takes no part in the comparison.
bool Same(const BvNetDateTime& a, const BvNetDateTime& b) { return std::memcmp(&a, &b, 7) == 0; }

// Channel 1's recordings of 2026-03-03, as both protocols must report them.
void ExpectChannelOneDay(const SearchResult& r, uint32_t recordLength)
{
    // The entries are indexed below, so a wrong count has to end the helper here. It ends only the
    // helper: the calling test goes on.
    ASSERT_EQ(r.records.size(), 3u);
    const BvNetDateTime starts[] = {At(2026, 3, 3, 8, 0, 10), At(2026, 3, 3, 12, 30, 10), At(2026, 3, 3, 23, 59, 10)};
    // Channel 1 starts 10 seconds late, so its last recording runs from 23:59:10 for 60 seconds
    // and ends at 00:00:10 on the next day. It still belongs to the day on which it starts.
    const BvNetDateTime ends[] = {At(2026, 3, 3, 8, 1, 10), At(2026, 3, 3, 12, 32, 10), At(2026, 3, 4, 0, 0, 10)};
    const uint32_t types[] = {1, 2, 4};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.recordLengths[i], recordLength);
        EXPECT_TRUE(Same(r.records[i].start, starts[i]));
        EXPECT_TRUE(Same(r.records[i].end, ends[i]));
        EXPECT_EQ(r.records[i].recordType, types[i]);
        EXPECT_GT(r.records[i].fileSize, 0u);
        if (recordLength == 48)
            EXPECT_EQ(r.records[i].recordId, 10001u + i);  // the simulator numbers channel 1's from 10001
        else
            EXPECT_EQ(r.records[i].recordId, 0u);
    }
}

void ExpectMarchDays(const SearchResult& r)
{
    // Both days must come in ascending order and once each; the checks below index them on that
    // basis.
    ASSERT_EQ(r.days.size(), 2u);
    EXPECT_EQ(r.days[0].day, 3);
    EXPECT_EQ(r.days[1].day, 17);
    for (const RecordDayOutlineRsp& d : r.days) {
        EXPECT_EQ(d.length, 12u);
        EXPECT_EQ(d.year, 2026);
        EXPECT_EQ(d.month, 3);
        // The day's type combines those of its three recordings: 1 | 2 | 4 = 7.
        EXPECT_EQ(d.recordType, 7);  // schedule, motion and alarm spans
    }
}

// One asynchronous search from start to its ending call and stop.
void RunSearch(BvNetHandle conn, const BvNetQueryRecordFileByMonthParam* month,
               const BvNetQueryRecordFileByDayParam* day, SearchResult& r)
{
    // The caller passes one of the two parameters and null for the other; if both were given, the
    // month would win.
    void* s = month ? BvNetAsyncQueryRecordFileByMonthV1(conn, month) : BvNetAsyncQueryRecordFileByDayV1(conn, day);
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(r.waitEnded());
    // The stop takes the handle's address and clears it, so the caller is not left with a stale
    // handle.
    BvNetAsyncQueryRecordFileStopV1(conn, &s);
    EXPECT_EQ(s, nullptr);
    // Checked after the stop, so that a second ending call arriving after waitEnded returned is
    // counted as well.
    EXPECT_EQ(r.ended, 1);
}

// A month and a day search at once, both to their ending calls.
void RunBoth(BvNetHandle conn, const BvNetQueryRecordFileByMonthParam& m, const BvNetQueryRecordFileByDayParam& d,
             SearchResult& month, SearchResult& day)
{
    // Both searches are started before either is awaited, so they are open on one connection
    // together and their answers must reach the right result object.
    void* s1 = BvNetAsyncQueryRecordFileByMonthV1(conn, &m);
    void* s2 = BvNetAsyncQueryRecordFileByDayV1(conn, &d);
    ASSERT_NE(s1, nullptr);
    ASSERT_NE(s2, nullptr);
    ASSERT_TRUE(month.waitEnded());
    ASSERT_TRUE(day.waitEnded());
    BvNetAsyncQueryRecordFileStopV1(conn, &s1);
    BvNetAsyncQueryRecordFileStopV1(conn, &s2);
}

void ExpectRefusedOnce(SearchResult& month, SearchResult& day)
{
    // The status call is itself the ending call. One status call with ended at 1 therefore shows
    // that no null marker or array call followed. The fields are read without the lock, so both
    // searches must have been stopped before.
    for (SearchResult* r : {&month, &day}) {
        EXPECT_EQ(r->statusCalls, 1);
        EXPECT_EQ(r->ended, 1);
        EXPECT_TRUE(r->days.empty());
        EXPECT_TRUE(r->records.empty());
    }
}

// An HTTP-API connection to the simulator, logged in.
struct HttpDevice
{
    // Drops the two texts and passes the login status on to the recorder, so that start can wait
    // for it like any other status.
    static void onHttpLogin(int status, const char*, const char*, void* user) { StatusRecorder::callback(status, user); }

    // Members are destroyed in reverse order: conn goes first, while st, which its callbacks point
    // to, and the simulator still exist.
    DevSim sim;
    StatusRecorder st;
    ConnectionGuard conn;

    // Returns false at the first step that fails; true means that the login has been reported and
    // a search can be started at once.
    bool start(const QStringList& extra)
    {
        QStringList args{"--http-port", "0", "--http-api", "on"};
        args << kRecordArgs << extra;
        if (!sim.start(args))
            return false;
        // The simulator was started with port 0, so the port it really listens on has to be asked
        // for before connecting.
        const int port = bvtest::simSidePort(sim, "http");
        if (port <= 0)
            return false;
        auto p = bvtest::connectionParam(uint16_t(port), "admin", "123456", &st, true);
        p.protocolBits = 2;
        p.statusCallback = nullptr;
        p.statusCallbackEx = &StatusRecorder::callbackEx;
        p.httpLoginCallback = &onHttpLogin;
        conn.h = BvNetConnectionStartV1(&p);
        // A null handle skips the wait, so a failed start does not use up the login timeout.
        return conn.h && st.waitFor(BvNetMsgHttpLoginSuccess);
    }
};

// The library is initialized once for the suite and released after its last test. Google Test
// builds a new fixture for each test, so dev and its recordings are not shared between tests; the
// tests over the HTTP API alone leave dev unstarted.
class RecordSearchTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }

    // Waits for the login, because a search needs a connection that is already logged in. The
    // arguments are copied first, since kRecordArgs is constant and shared.
    bool startPrivate(const QStringList& extra = {})
    {
        QStringList args = kRecordArgs;
        args << extra;
        return dev.start(args) && dev.st.waitFor(BvNetMsgLoginSuccess);
    }
    bvtest::SimConnection dev;
};

TEST_F(RecordSearchTest, PrivateMonthMaskGivesTheDaysPerDayAndAsOneArray)
{
    ASSERT_TRUE(startPrivate());
    SearchResult sync;
    auto p = MonthParam(&sync, true);
    // The synchronous form returns after its callbacks have run, so the results are checked
    // without a wait.
    ASSERT_EQ(1, BvNetSyncQueryRecordFileByMonth(dev.conn.h, &p));
    EXPECT_EQ(sync.ended, 1);
    ExpectMarchDays(sync);

    SearchResult async;
    auto q = MonthParam(&async, false);
    RunSearch(dev.conn.h, &q, nullptr, async);
    EXPECT_EQ(async.arrayCalls, 1);
    ExpectMarchDays(async);
}

// With the record-play switch on, each synchronous search writes its begin and end lines.
TEST_F(RecordSearchTest, PrivateSyncSearchesLogTheirSpan)
{
    ASSERT_TRUE(startPrivate());
    // Created before the searches, so that the switch is on and the file in place when the first
    // line is written.
    bvtest::NetLogFile netLog(QStringLiteral("gEnableRecordPlayStatus=true"), QStringLiteral("net.log"));
    ASSERT_TRUE(netLog.ok());
    SearchResult month, day;
    auto p = MonthParam(&month, true);
    auto d = DayParam(&day, 1);
    EXPECT_EQ(1, BvNetSyncQueryRecordFileByMonth(dev.conn.h, &p));
    EXPECT_EQ(1, BvNetSyncQueryRecordFileByDay(dev.conn.h, &d));
    // The searches by raw conditions write theirs too.
    BvNetQueryRecordParamEx q {};
    q.kind = BvNetQueryRecordDays;
    // The temporary vector lives until the end of the full expression, so its data is still valid
    // while memcpy reads it.
    std::memcpy(q.conditions, bvnet::records::MonthConditions(p).data(), sizeof q.conditions);
    // Only the log lines matter here, so the callback discards the days. It cannot be left null,
    // because a day list without a day callback is refused.
    q.dayCallback = [](void*, void*) {};
    BvNetQueryRecordParam plain {};
    plain.kind = q.kind;
    std::memcpy(plain.conditions, q.conditions, sizeof plain.conditions);
    plain.dayCallback = q.dayCallback;
    EXPECT_EQ(1, BvNetQueryRecord(dev.conn.h, &plain));
    EXPECT_EQ(1, BvNetQueryRecordEx(dev.conn.h, &q));
    EXPECT_EQ(1, BvNetNewQueryRecordEx(dev.conn.h, &q));
    QStringList spans;
    // Keeps what follows the last "] " in a line, which leaves the message without the prefix that
    // varies from run to run.
    for (const QString& line : netLog.text().split('\n', Qt::SkipEmptyParts))
        if (line.contains("QueryRecord"))
            spans << line.section("] ", -1);
    // Comparing the whole list checks order and number: five searches give ten lines, each begin
    // directly followed by its own end.
    EXPECT_EQ(spans, QStringList({"BvNetSyncQueryRecordFileByMonth begin", "BvNetSyncQueryRecordFileByMonth end",
                                  "BvNetSyncQueryRecordFileByDay begin", "BvNetSyncQueryRecordFileByDay end",
                                  "BvNetQueryRecord begin", "BvNetQueryRecord end", "BvNetQueryRecordEx begin",
                                  "BvNetQueryRecordEx end", "BvNetNewQueryRecordEx begin",
                                  "BvNetNewQueryRecordEx end"}));
}

TEST_F(RecordSearchTest, PrivateDayListsInBothItemSizes)
{
    ASSERT_TRUE(startPrivate());
    for (uint32_t kind : {1u, 2u}) {
        SCOPED_TRACE(kind);
        SearchResult r;
        auto p = DayParam(&r, kind);
        ASSERT_EQ(1, BvNetSyncQueryRecordFileByDay(dev.conn.h, &p));
        EXPECT_EQ(r.ended, 1);
        ExpectChannelOneDay(r, kind == 1 ? 28 : 48);
    }
    // Asynchronously, kinds 3 and 4 are accepted as well. They ask for the same items as 1 and 2,
    // odd kinds for 28 bytes and even ones for 48, but deliver them in one array call.
    for (uint32_t kind : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(kind);
        SearchResult r;
        auto p = DayParam(&r, kind);
        RunSearch(dev.conn.h, nullptr, &p, r);
        EXPECT_EQ(r.arrayCalls, kind >= 3 ? 1 : 0);
        ExpectChannelOneDay(r, kind % 2 ? 28 : 48);
    }
    // The three are the synchronous kind 2 and the asynchronous kinds 2 and 4.
    EXPECT_EQ(dev.sim.count("record-day", "item=48"), 3);
}

// The month and day searches without V1, by result kind: the synchronous day search takes
// kinds 1 and 2 only, the asynchronous one 1 to 4 (main types 111, 112, 111, 112); any other
// kind, or a month record with no callback to deliver to, answers 0 and sends nothing.
TEST_F(RecordSearchTest, PrivateMonthAndDaySearchesByKind)
{
    ASSERT_TRUE(startPrivate());
    struct Row
    {
        const char* name;
        bool async;
        bool month;
        uint32_t kind;       // day: result kind; month: 1 day callback, 2 outline callback, 0 neither
        int mainType;        // of the request, 0 for none sent
        int arrayCalls;
        uint32_t recordLength;
    };
    const Row rows[] = {
        {"sync day 1", false, false, 1, 111, 0, 28},  {"sync day 2", false, false, 2, 112, 0, 48},
        {"sync day 3", false, false, 3, 0, 0, 0},     {"sync day 4", false, false, 4, 0, 0, 0},
        {"sync day 0", false, false, 0, 0, 0, 0},     {"async day 1", true, false, 1, 111, 0, 28},
        {"async day 2", true, false, 2, 112, 0, 48},  {"async day 3", true, false, 3, 111, 1, 28},
        {"async day 4", true, false, 4, 112, 1, 48},  {"async day 5", true, false, 5, 0, 0, 0},
        {"async day 0", true, false, 0, 0, 0, 0},     {"sync month days", false, true, 1, 111, 0, 0},
        {"sync month array", false, true, 2, 111, 1, 0}, {"async month days", true, true, 1, 111, 0, 0},
        {"async month array", true, true, 2, 111, 1, 0}, {"async month neither", true, true, 0, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SearchResult r;
        // Kind 1 sets the day callback, anything else the outline callback; for kind 0 that one is
        // then removed, which leaves the month without a receiver.
        auto m = MonthParam(&r, row.kind == 1);
        if (row.kind == 0)
            m.outlineCallback = nullptr;
        // For kinds 0 and 5 the parameter is built as for kind 1 and then given the row's kind, so
        // it has a valid callback and the refusal can come only from the kind.
        auto d = DayParam(&r, row.kind >= 1 && row.kind <= 4 ? row.kind : 1);
        d.resultKind = row.kind;
        // The rows share one simulator, so what a row sends is measured against the count before
        // it.
        const int searches = dev.sim.count("record-search");
        int result = 0;
        if (!row.async) {
            result = row.month ? BvNetSyncQueryRecordFileByMonth(dev.conn.h, &m) : BvNetSyncQueryRecordFileByDay(dev.conn.h, &d);
        } else {
            const uint32_t id = row.month ? BvNetAsyncQueryRecordFileByMonth(dev.conn.h, &m)
                                          : BvNetAsyncQueryRecordFileByDay(dev.conn.h, &d);
            // An id of 0 means that the search did not start; waiting for its end would then run
            // into the timeout.
            if (id) {
                EXPECT_TRUE(r.waitEnded());
                result = 1;
            }
            BvNetAsyncQueryRecordFileStop(dev.conn.h, id);
        }
        EXPECT_EQ(result, row.mainType ? 1 : 0);
        if (!row.mainType) {
            EXPECT_EQ(dev.sim.count("record-search"), searches);
            EXPECT_EQ(r.ended, 0);
            continue;
        }
        // The simulator's line may be read later than the client's result. Without this wait,
        // last() below could return the line of the previous row.
        ASSERT_TRUE(dev.sim.waitFor("record-search", searches + 1, 5000));
        EXPECT_TRUE(dev.sim.lines().filter("EVENT record-search").last().contains(QString("main=%1 sub=%2")
            .arg(row.mainType).arg(row.month ? 102 : 101)));
        // Taken for reading the results together; the Expect helpers do not lock, so holding it
        // here cannot deadlock.
        std::lock_guard<std::mutex> lk(r.m);
        EXPECT_EQ(r.ended, 1);
        EXPECT_EQ(r.arrayCalls, row.arrayCalls);
        if (row.month)
            ExpectMarchDays(r);
        else
            ExpectChannelOneDay(r, row.recordLength);
    }
}

TEST_F(RecordSearchTest, PrivateRefusalEndsWithOneStatusCall)
{
    ASSERT_TRUE(startPrivate({"--record-refuse"}));
    SearchResult sync;
    auto p = MonthParam(&sync, true);
    // A refusal answers 2, which sets it apart from 1 for a completed search.
    EXPECT_EQ(2, BvNetSyncQueryRecordFileByMonth(dev.conn.h, &p));

    SearchResult month, day;
    auto q = MonthParam(&month, true);
    // Kind 4 normally ends with an array call, which shows that a refusal replaces that call
    // instead of adding to it.
    auto d = DayParam(&day, 4);
    RunBoth(dev.conn.h, q, d, month, day);
    ExpectRefusedOnce(month, day);

    // Without V1 a refusal calls the status callback, then the end marker (the stop waits for
    // a dispatch in progress, so both have run when it returns).
    SearchResult plain;
    auto e = DayParam(&plain, 1);
    const uint32_t id = BvNetAsyncQueryRecordFileByDay(dev.conn.h, &e);
    ASSERT_NE(id, 0u);
    // This returns at the status call already, so the end marker may still be on its way until the
    // stop below has returned.
    ASSERT_TRUE(plain.waitEnded());
    BvNetAsyncQueryRecordFileStop(dev.conn.h, id);
    EXPECT_EQ(plain.statusCalls, 1);
    // One for the status call and one for the null marker.
    EXPECT_EQ(plain.ended, 2);
    EXPECT_TRUE(plain.records.empty());
}

TEST_F(RecordSearchTest, HttpMonthAndDaySearchesMatchThePrivateOnes)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({}));
    SearchResult month;
    // Channels 0 and 2: their identifiers in order.
    auto q = MonthParam(&month, true, 0x5);
    RunSearch(d.conn.h, &q, nullptr, month);
    ExpectMarchDays(month);
    // Counting the requests as well as the identifiers shows that both channels were asked for in
    // a single request.
    EXPECT_EQ(d.sim.count("http-record-month", "method=GET"), 1);
    EXPECT_EQ(d.sim.count("http-record-month", "\"channel\":[\"Front door camera 1\",\"CH3\"]"), 1);

    for (uint32_t kind : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(kind);
        SearchResult r;
        auto p = DayParam(&r, kind);
        RunSearch(d.conn.h, nullptr, &p, r);
        EXPECT_EQ(r.arrayCalls, kind >= 3 ? 1 : 0);
        // The helper is the one used for the private protocol, so times, types and record ids have
        // to agree between the two.
        ExpectChannelOneDay(r, kind % 2 ? 28 : 48);
    }
}

TEST_F(RecordSearchTest, HttpEveryChannelAndTheMobileStream)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({}));
    SearchResult all;
    auto q = MonthParam(&all, false);
    // With the full mask the request carries one fixed entry in place of the channels'
    // identifiers.
    std::memset(q.channelMask, 0xFF, sizeof q.channelMask);
    RunSearch(d.conn.h, &q, nullptr, all);
    EXPECT_EQ(d.sim.count("http-record-month", "\"channel\":[\"\"]"), 1);
    ExpectMarchDays(all);

    // A stream the API cannot name ends both searches at once, without a request.
    SearchResult month, day;
    auto m = MonthParam(&month, true);
    // MonthRequestBody refuses stream type 2. The start still returns a handle, as RunBoth
    // requires, and the failure is reported through the ending call.
    m.streamType = 2;
    auto p = DayParam(&day, 3);
    p.streamType = 2;
    RunBoth(d.conn.h, m, p, month, day);
    EXPECT_EQ(month.ended, 1);
    EXPECT_TRUE(month.days.empty());
    // With kind 3 the ending is an array call with a count of 0, so the client still gets its one
    // call.
    EXPECT_EQ(day.arrayCalls, 1);
    EXPECT_TRUE(day.records.empty());
    // The one month request is that of the first search; the two later searches added none.
    EXPECT_EQ(d.sim.count("http-record-month"), 1);
    EXPECT_EQ(d.sim.count("http-record-day"), 0);
}

TEST_F(RecordSearchTest, HttpRefusalEndsWithOneStatusCall)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--record-refuse"}));
    SearchResult month, day;
    auto q = MonthParam(&month, true);
    auto p = DayParam(&day, 1);
    RunBoth(d.conn.h, q, p, month, day);
    ExpectRefusedOnce(month, day);
}

// A stop while the device has not answered: an HTTP-API search makes its ending call before
// the stop returns, a private-protocol one is simply forgotten; nothing follows the stop.
TEST_F(RecordSearchTest, StopBeforeTheAnswerEndsTheSearch)
{
    HttpDevice d;
    ASSERT_TRUE(d.start({"--record-delay", "3"}));
    SearchResult r;
    auto p = DayParam(&r, 1);
    void* s = BvNetAsyncQueryRecordFileByDayV1(d.conn.h, &p);
    ASSERT_NE(s, nullptr);
    // The stop must fall between request and answer, so the test first waits until the simulator
    // has seen the request.
    ASSERT_TRUE(d.sim.waitFor("http-record-day", 1, 10000));
    BvNetAsyncQueryRecordFileStopV1(d.conn.h, &s);
    {
        // No wait is needed before this check: the ending call has been made by the time the stop
        // returns.
        std::lock_guard<std::mutex> lk(r.m);
        EXPECT_EQ(r.ended, 1);
        EXPECT_TRUE(r.records.empty());
    }

    // A second simulator with its own connection; the HTTP one stays up but has no search left.
    ASSERT_TRUE(startPrivate({"--record-delay", "1"}));
    SearchResult q;
    auto m = MonthParam(&q, true);
    void* s2 = BvNetAsyncQueryRecordFileByMonthV1(dev.conn.h, &m);
    ASSERT_NE(s2, nullptr);
    ASSERT_TRUE(dev.sim.waitFor("record-search", 1, 10000));
    BvNetAsyncQueryRecordFileStopV1(dev.conn.h, &s2);
    // The late reply must really have been sent, or the empty result below would prove nothing.
    ASSERT_TRUE(dev.sim.waitFor("reply", 1, 10000, "main=111"));
    // A call that must not happen cannot be waited for, so the client gets a short while to
    // receive the reply and drop it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::lock_guard<std::mutex> lk(q.m);
    EXPECT_EQ(q.ended, 0);
    EXPECT_TRUE(q.days.empty());
}

}  // namespace
