// Record and picture searches by their raw conditions, end to end against the simulator's
// recordings: the synchronous and asynchronous forms walk the device's items adapted to the
// client's size and end with null, refusals answer 2 or call the no-right callback, a stop
// leaves nothing to call, and a deletion removes the pictures later lists would show.
#include "BvNet/AsyncRequests.h"
#include "BvNet/BvNet.h"
#include "BvNet/Connections.h"
#include "BvNet/DevConnection.h"
#include "SimConnection.h"

#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using bvtest::SimConnection;

namespace recordquery_test {

// Three recordings a day on 2026-12-01 (08:00:00+60, 12:30:00+120, 23:59:00+60 s; channel N
// starts 10·N s later), of types 1, 2 and 4.
const QStringList kDayArgs{"--channels", "4", "--record-today", "2026-12-01", "--record-days", "1"};

// The 136-byte conditions: channel (or channel mask word 0), the span, the record type.
void Conditions(uint8_t (&c)[136], uint32_t channel, int dayFrom, int dayTo, uint32_t recordType = 0xFFFFFFFF)
{
    std::memset(c, 0, sizeof c);
    std::memcpy(c, &channel, 4);
    const BvNetDateTime from {2026, 12, uint8_t(dayFrom), 0, 0, 0, 0};
    const BvNetDateTime to {2026, 12, uint8_t(dayTo), 23, 59, 59, 0};
    std::memcpy(c + 4, &from, 8);
    std::memcpy(c + 12, &to, 8);
    std::memcpy(c + 20, &recordType, 4);
}

// What one search's callbacks received, in order.
struct Calls
{
    std::mutex m;
    std::condition_variable cv;
    std::vector<std::vector<uint8_t>> items;  // each as long as its size word says
    int ends = 0;
    bool itemAfterEnd = false;
    int noRight = 0;
    std::vector<int> results;
    std::vector<std::vector<uint8_t>> bodies;

    static Calls* self(void* user) { return static_cast<Calls*>(user); }
    static void onItem(void* item, void* user)
    {
        Calls* c = self(user);
        std::lock_guard<std::mutex> lk(c->m);
        if (!item) {
            ++c->ends;
            c->cv.notify_all();
            return;
        }
        c->itemAfterEnd = c->itemAfterEnd || c->ends > 0;
        uint32_t size = 0;
        std::memcpy(&size, item, 4);
        const auto* b = static_cast<const uint8_t*>(item);
        c->items.emplace_back(b, b + size);
    }
    static void onNoRight(void* block, void* user)
    {
        Calls* c = self(user);
        std::lock_guard<std::mutex> lk(c->m);
        const auto* b = static_cast<const uint8_t*>(block);
        bool restZero = true;
        for (int i = 1; i < 256; ++i)
            restZero = restZero && b[i] == 0;
        c->noRight += (b[0] == 1 && restZero) ? 1 : 100;
    }
    static void onResult(int result, void* body, uint32_t length, void* user)
    {
        Calls* c = self(user);
        std::lock_guard<std::mutex> lk(c->m);
        c->results.push_back(result);
        const auto* b = static_cast<const uint8_t*>(body);
        c->bodies.emplace_back(b, b + (b ? length : 0));
        c->cv.notify_all();
    }
    bool waitEnds(int n = 1)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(20000)), [&] { return ends >= n; });
    }
    bool waitResults(size_t n)
    {
        std::unique_lock<std::mutex> lk(m);
        return cv.wait_for(lk, std::chrono::milliseconds(bvtest::scaledMs(20000)), [&] { return results.size() >= n; });
    }
};

enum class Form { Sync, SyncEx, SyncNew, Async, AsyncEx };

BvNetQueryRecordParamEx ExParam(uint32_t kind, Calls* calls)
{
    BvNetQueryRecordParamEx p {};
    p.kind = kind;
    if (kind == BvNetQueryRecordDays)
        Conditions(p.conditions, 1, 1, 31);  // mask word 0: channel 0
    else
        Conditions(p.conditions, 0, 1, 1);
    p.itemCallback = &Calls::onItem;
    p.dayCallback = &Calls::onItem;
    p.userData = calls;
    p.firstValue = 0x11220033;   // byte 57 (the smart-search flag) stays 0
    p.secondValue = 0xA1B2C3D4;
    p.noRightCallback = &Calls::onNoRight;
    return p;
}

BvNetQueryRecordParam Plain(const BvNetQueryRecordParamEx& e)
{
    BvNetQueryRecordParam p {};
    p.kind = e.kind;
    std::memcpy(p.conditions, e.conditions, sizeof p.conditions);
    p.itemCallback = e.itemCallback;
    p.dayCallback = e.dayCallback;
    p.userData = e.userData;
    return p;
}

// Runs one form: the synchronous result, or 1 for an asynchronous start once its walk ended
// (0 when it did not start).
int RunForm(BvNetHandle h, Form form, const BvNetQueryRecordParamEx& ex, Calls& calls)
{
    const BvNetQueryRecordParam plain = Plain(ex);
    switch (form) {
    case Form::Sync: return BvNetQueryRecord(h, &plain);
    case Form::SyncEx: return BvNetQueryRecordEx(h, &ex);
    case Form::SyncNew: return BvNetNewQueryRecordEx(h, &ex);
    case Form::Async:
    case Form::AsyncEx: {
        const uint32_t id = form == Form::Async ? BvNetAsyncQueryRecord(h, &plain) : BvNetAsyncQueryRecordEx(h, &ex);
        if (id == 0)
            return 0;
        const bool ended = calls.waitEnds();
        BvNetAsyncQueryRecordStop(h, id);
        return ended ? 1 : -1;
    }
    }
    return -1;
}

const char* Name(Form f)
{
    switch (f) {
    case Form::Sync: return "BvNetQueryRecord";
    case Form::SyncEx: return "BvNetQueryRecordEx";
    case Form::SyncNew: return "BvNetNewQueryRecordEx";
    case Form::Async: return "BvNetAsyncQueryRecord";
    case Form::AsyncEx: return "BvNetAsyncQueryRecordEx";
    }
    return "";
}

bool Extended(Form f) { return f == Form::SyncEx || f == Form::SyncNew || f == Form::AsyncEx; }

class RecordQueries : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { BvNetInit(); }
    static void TearDownTestSuite() { BvNetRelease(); }
};

// The device's record items are 8 bytes longer than the client's (a later record version):
// every form hands on the client's size with the device's leading bytes, then null once.
TEST_F(RecordQueries, EveryFormWalksAdaptedItemsAndEndsWithNull)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs + QStringList{"--record-item-extra", "8"}));
    struct Row
    {
        Form form;
        uint32_t kind;
        uint32_t itemSize;  // what the client receives
        int mainType;       // of the request the device saw
    };
    const Row rows[] = {
        {Form::Sync, 101, 28, 111},    {Form::Sync, 102, 12, 111},    {Form::SyncEx, 101, 28, 111},
        {Form::SyncEx, 102, 12, 111},  {Form::SyncNew, 101, 48, 112}, {Form::SyncNew, 102, 12, 112},
        {Form::Async, 101, 28, 111},   {Form::Async, 102, 12, 111},   {Form::AsyncEx, 101, 28, 111},
        {Form::AsyncEx, 102, 12, 111},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(Name(row.form)) + " kind " + std::to_string(row.kind));
        Calls calls;
        const auto ex = ExParam(row.kind, &calls);
        const int searches = dev.sim.count("record-search");
        ASSERT_EQ(RunForm(dev.conn.h, row.form, ex, calls), 1);
        ASSERT_TRUE(dev.sim.waitFor("record-search", searches + 1, 5000));
        const QString line = dev.sim.lines().filter("EVENT record-search").last();
        EXPECT_TRUE(line.contains(QString("main=%1 sub=%2 len=136").arg(row.mainType).arg(row.kind)))
            << line.toStdString();
        // The Ex forms' two values in bytes 56..63 of the conditions, the plain ones' zeros.
        EXPECT_TRUE(line.contains(Extended(row.form) ? "cond=33002211d4c3b2a1" : "cond=0000000000000000"))
            << line.toStdString();
        std::lock_guard<std::mutex> lk(calls.m);
        EXPECT_EQ(calls.ends, 1);
        EXPECT_FALSE(calls.itemAfterEnd);
        ASSERT_EQ(calls.items.size(), row.kind == 102 ? 1u : 3u);
        for (const auto& it : calls.items)
            ASSERT_EQ(it.size(), row.itemSize);
        if (row.kind == 102) {
            EXPECT_EQ(calls.items[0][7], 1);  // the 1st of the month
            EXPECT_EQ(calls.items[0][11], 7); // schedule, motion and alarm
            continue;
        }
        const uint8_t hours[] = {8, 12, 23};
        for (size_t i = 0; i < 3; ++i) {
            const auto& it = calls.items[i];
            uint16_t year = 0;
            std::memcpy(&year, it.data() + 4, 2);
            EXPECT_EQ(year, 2026);
            EXPECT_EQ(it[8], hours[i]);
            uint32_t type = 0;
            std::memcpy(&type, it.data() + 20, 4);
            EXPECT_EQ(type, 1u << i);
            if (row.itemSize == 48) {
                uint32_t id = 0;
                std::memcpy(&id, it.data() + 28, 4);
                EXPECT_EQ(id, 1u + i);  // channel 0's recordings numbered from 1
            }
        }
    }
}

// A device that refuses the account: the synchronous forms answer 2 with no call, the
// asynchronous ones end with null, the Ex form's no-right callback first.
TEST_F(RecordQueries, RefusalAnswersTwoOrCallsTheNoRightCallback)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs + QStringList{"--no-rights"}));
    struct Row
    {
        Form form;
        int result;
        int noRight;
        int ends;
    };
    const Row rows[] = {
        {Form::Sync, 2, 0, 0},  {Form::SyncEx, 2, 0, 0},  {Form::SyncNew, 2, 0, 0},
        {Form::Async, 1, 0, 1}, {Form::AsyncEx, 1, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(Name(row.form));
        Calls calls;
        const auto ex = ExParam(101, &calls);
        EXPECT_EQ(RunForm(dev.conn.h, row.form, ex, calls), row.result);
        std::lock_guard<std::mutex> lk(calls.m);
        EXPECT_EQ(calls.noRight, row.noRight);
        EXPECT_EQ(calls.ends, row.ends);
        EXPECT_TRUE(calls.items.empty());
    }
}

// Requests the library refuses before anything is sent.
TEST_F(RecordQueries, KindsWithoutTheirFormSendNothing)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs));
    Calls calls;
    auto ex = ExParam(101, &calls);
    struct Row
    {
        const char* name;
        uint32_t kind;
        bool itemCallback, dayCallback;
    };
    const Row rows[] = {
        {"picture kind", 104, true, true},
        {"deletion kind", 105, true, true},
        {"unknown kind", 103, true, true},
        {"record list without item callback", 101, false, true},
        {"days without day callback", 102, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ex.kind = row.kind;
        ex.itemCallback = row.itemCallback ? &Calls::onItem : nullptr;
        ex.dayCallback = row.dayCallback ? &Calls::onItem : nullptr;
        for (Form f : {Form::Sync, Form::SyncEx, Form::SyncNew, Form::Async, Form::AsyncEx})
            EXPECT_EQ(RunForm(dev.conn.h, f, ex, calls), 0) << Name(f);
    }
    auto plain = Plain(ExParam(101, &calls));
    EXPECT_EQ(BvNetQueryOrDelPicture(dev.conn.h, &plain), 0u);
    EXPECT_EQ(BvNetQueryOrDelPicture(dev.conn.h, nullptr), 0u);
    EXPECT_EQ(BvNetQueryRecord(nullptr, &plain), 0);
    EXPECT_EQ(BvNetAsyncQueryRecord(nullptr, &plain), 0u);
    EXPECT_EQ(dev.sim.count("record-search"), 0);
    EXPECT_EQ(calls.ends, 0);
}

// A stop before the device answers takes the entry out: its late reply calls nothing. A
// search started after it ends normally, and as replies are handled in order, its end shows
// that the stopped one's reply has been handled.
TEST_F(RecordQueries, StopLeavesNothingToCall)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs + QStringList{"--control"}));
    auto conn = bvnet::FindConnection(dev.conn.h);
    ASSERT_TRUE(conn);
    struct Row
    {
        const char* name;
        uint32_t (*start)(BvNetHandle, Calls*);
        void (*stop)(void*, uint32_t);
    };
    const Row rows[] = {
        {"record query",
         [](BvNetHandle h, Calls* c) {
             const auto p = Plain(ExParam(101, c));
             return BvNetAsyncQueryRecord(h, &p);
         },
         &BvNetAsyncQueryRecordStop},
        {"picture list",
         [](BvNetHandle h, Calls* c) {
             auto p = Plain(ExParam(101, c));
             p.kind = 104;
             return BvNetQueryOrDelPicture(h, &p);
         },
         &BvNetQueryOrDelPictureStop},
        {"day search",
         [](BvNetHandle h, Calls* c) {
             BvNetQueryRecordFileByDayParam p {};
             p.recordType = 0xFFFFFFFF;
             p.startTime = BvNetDateTime {2026, 12, 1, 0, 0, 0, 0};
             p.endTime = BvNetDateTime {2026, 12, 1, 23, 59, 59, 0};
             p.resultKind = 1;
             p.callback = reinterpret_cast<BvNetRecordCallback>(&Calls::onItem);
             p.userData = c;
             return BvNetAsyncQueryRecordFileByDay(h, &p);
         },
         &BvNetAsyncQueryRecordFileStop},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(dev.sim.control("record-delay 1"));
        const int searches = dev.sim.count("record-search");
        const int replies = dev.sim.count("reply", "main=111");
        const size_t entries = conn->Reports().Size();
        Calls stopped;
        const uint32_t id = row.start(dev.conn.h, &stopped);
        ASSERT_NE(id, 0u);
        ASSERT_TRUE(dev.sim.waitFor("record-search", searches + 1, 10000));
        row.stop(dev.conn.h, id);
        EXPECT_EQ(conn->Reports().Size(), entries);
        ASSERT_TRUE(dev.sim.control("record-delay 0"));
        Calls after;
        const auto p = Plain(ExParam(101, &after));
        const uint32_t next = BvNetAsyncQueryRecord(dev.conn.h, &p);
        ASSERT_NE(next, 0u);
        ASSERT_TRUE(after.waitEnds());
        EXPECT_GE(dev.sim.count("reply", "main=111"), replies + 2);
        std::lock_guard<std::mutex> lk(stopped.m);
        EXPECT_EQ(stopped.ends, 0);
        EXPECT_TRUE(stopped.items.empty());
    }
}

// Pictures of channel 0 on 2026-12-01 (one per recording): a deletion answers its result and
// the device's count, and later lists leave the deleted pictures out.
TEST_F(RecordQueries, PictureListsAndDeletions)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs));
    struct Step
    {
        uint32_t kind;
        uint32_t recordType;
        uint32_t count;  // pictures listed, or deleted
    };
    const Step steps[] = {
        {104, 0xFFFFFFFF, 3}, {105, 2, 1}, {104, 0xFFFFFFFF, 2}, {104, 2, 0},
        {105, 0xFFFFFFFF, 2}, {104, 0xFFFFFFFF, 0}, {105, 0xFFFFFFFF, 0},
    };
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "step " << ++n << " kind " << s.kind);
        Calls calls;
        BvNetQueryRecordParam p {};
        p.kind = s.kind;
        Conditions(p.conditions, 0, 1, 1, s.recordType);
        p.itemCallback = &Calls::onItem;
        if (s.kind == 105)
            p.resultCallback = &Calls::onResult;
        else
            p.dayCallback = &Calls::onItem;
        p.userData = &calls;
        const uint32_t id = BvNetQueryOrDelPicture(dev.conn.h, &p);
        ASSERT_NE(id, 0u);
        if (s.kind == 104) {
            ASSERT_TRUE(calls.waitEnds());
            std::lock_guard<std::mutex> lk(calls.m);
            EXPECT_EQ(calls.ends, 1);
            ASSERT_EQ(calls.items.size(), s.count);
            for (const auto& it : calls.items)
                EXPECT_EQ(it.size(), 28u);
            EXPECT_TRUE(calls.results.empty());
        } else {
            ASSERT_TRUE(calls.waitResults(1));
            std::lock_guard<std::mutex> lk(calls.m);
            ASSERT_EQ(calls.results.size(), 1u);
            EXPECT_EQ(calls.results[0], 0);
            ASSERT_EQ(calls.bodies[0].size(), 4u);
            uint32_t deleted = 0;
            std::memcpy(&deleted, calls.bodies[0].data(), 4);
            EXPECT_EQ(deleted, s.count);
            EXPECT_TRUE(calls.items.empty());
            EXPECT_EQ(calls.ends, 0);
        }
        BvNetQueryOrDelPictureStop(dev.conn.h, id);
    }
}

// A deletion still waiting when its connection stops hears the end with a result no device
// sends, not with a success.
TEST_F(RecordQueries, DeletionCutByTheConnectionStopIsNoSuccess)
{
    SimConnection dev;
    ASSERT_TRUE(bvtest::StartDevice(dev, kDayArgs + QStringList{"--record-delay", "30"}));
    Calls calls;
    BvNetQueryRecordParam p {};
    p.kind = 105;
    Conditions(p.conditions, 0, 1, 1);
    p.resultCallback = &Calls::onResult;
    p.userData = &calls;
    ASSERT_NE(BvNetQueryOrDelPicture(dev.conn.h, &p), 0u);
    ASSERT_TRUE(dev.sim.waitFor("record-search", 1, 10000));
    BvNetConnectionStop(&dev.conn.h);
    std::lock_guard<std::mutex> lk(calls.m);
    ASSERT_EQ(calls.results.size(), 1u);
    EXPECT_EQ(calls.results[0], bvnet::kAsyncResultNoReply);
    EXPECT_TRUE(calls.bodies[0].empty());
}

}  // namespace recordquery_test
