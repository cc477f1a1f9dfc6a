#include "BvPlay/PlayInstance/SysMMTimerMngr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

struct Log
{
    std::mutex m;
    std::vector<int> order;
    CSdkEvent done;
    size_t expected = 0;
    Log() { done.Init(true, false); }
};

struct Tag
{
    Log* log;
    int id;
};

int record(void* p)
{
    auto* t = static_cast<Tag*>(p);
    std::lock_guard<std::mutex> lock(t->log->m);
    t->log->order.push_back(t->id);
    if (t->log->order.size() == t->log->expected)
        t->log->done.Set();
    return 0;
}

}  // namespace

TEST(TimerManager, OrderPastEntriesAndSameDueTime)
{
    CSysMMTimerMngr timer;
    Log log;
    log.expected = 4;
    Tag a {&log, 1}, b {&log, 2}, c {&log, 3}, past {&log, 0};
    const auto now = CSysMMTimerMngr::NowMs();
    timer.AddTimer(now + 60, record, &a);
    timer.AddTimer(now + 60, record, &b);  // same due time: after a
    timer.AddTimer(now + 61, record, &c);  // 1 ms later: same pass
    timer.AddTimer(now - 1000, record, &past);
    ASSERT_TRUE(log.done.Wait(5000));
    EXPECT_EQ(log.order, (std::vector<int> {0, 1, 2, 3}));
}

TEST(TimerManager, NotifyStopPlayFiresOnlyThatOwnersEntries)
{
    CSysMMTimerMngr timer;
    Log log;
    log.expected = 100;
    Tag x1 {&log, 1}, x2 {&log, 2}, y {&log, 9};
    const auto later = CSysMMTimerMngr::NowMs() + 100000;
    // The argument identifies the owner: entries of x1 and x2 share it.
    timer.AddTimer(later, record, &x1);
    timer.AddTimer(later, record, &y);
    timer.AddTimer(later + 1, [](void* p) { return record(p); }, &x1);
    timer.NotifyStopPlay(&x1);
    {
        std::lock_guard<std::mutex> lock(log.m);
        EXPECT_EQ(log.order, (std::vector<int> {1, 1}));
    }
    EXPECT_EQ(timer.PendingCount(), 1u);
    (void)x2;
    // Destroying with a pending entry returns and never calls it.
}

// After firing, the loop looks at the list again one refresh period later without being woken.
// An entry due before then must still wake it, and one due after then must not fire early.
TEST(TimerManager, EntriesAfterAFireKeepTheirDueTimes)
{
    struct Fired
    {
        CSdkEvent done;
        std::atomic<unsigned long long> atMs {0};
        Fired() { done.Init(true, false); }
    };
    auto mark = [](void* p) {
        auto* f = static_cast<Fired*>(p);
        f->atMs = CSysMMTimerMngr::NowMs();
        f->done.Set();
        return 0;
    };
    CSysMMTimerMngr timer;
    unsigned long long soonest = ~0ull;
    for (int attempt = 0; attempt < 5; ++attempt) {
        Fired first, soon, late;
        timer.AddTimer(CSysMMTimerMngr::NowMs(), mark, &first);
        ASSERT_TRUE(first.done.Wait(5000));
        const auto now = CSysMMTimerMngr::NowMs();
        timer.AddTimer(now + 120, mark, &late);
        timer.AddTimer(now + 1, mark, &soon);
        ASSERT_TRUE(soon.done.Wait(5000));
        ASSERT_TRUE(late.done.Wait(5000));
        soonest = std::min(soonest, soon.atMs.load() - now);
        // Never more than the loop's 2 ms tolerance early.
        EXPECT_GE(late.atMs.load() + 2, now + 120);
        EXPECT_GE(soon.atMs.load() + 2, now + 1);
    }
    // Left to the look-again time it would fire 42 ms after the first entry every time; woken,
    // it fires at once (the best of five tries, so a loaded machine does not decide).
    EXPECT_LT(soonest, 30u);
}

TEST(TimerManager, SingletonDestroyTwiceIsHarmless)
{
    ASSERT_NE(CSysMMTimerMngr::Instance(), nullptr);
    CSysMMTimerMngr::DestroyInstance();
    CSysMMTimerMngr::DestroyInstance();
    ASSERT_NE(CSysMMTimerMngr::Instance(), nullptr);
}
