#include "Common/SdkEvent.h"
#include "Common/TaskPool.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

struct Gate
{
    CSdkEvent started;
    CSdkEvent release;
    std::atomic<std::thread::id> ranOn {};
    std::atomic<bool> finished {false};
    Gate() { started.Init(true, false); release.Init(true, false); }
};

long blockingTask(void* p)
{
    auto* g = static_cast<Gate*>(p);
    g->ranOn = std::this_thread::get_id();
    g->started.Set();
    g->release.Wait(CSdkEvent::kInfinite);
    g->finished = true;
    return 0;
}

long quickTask(void* p)
{
    auto* g = static_cast<Gate*>(p);
    g->ranOn = std::this_thread::get_id();
    g->started.Set();
    return 0;
}

bool waitUntil(const std::function<bool()>& cond, int ms = 5000)
{
    return bvtest::waitUntil(cond, ms);
}

}  // namespace

// Both pool cases share one process-wide pool, so they run in one test.
TEST(TaskPool, ReusesIdleWorkerNewestFirstAndEndsIdleOnes)
{
    EXPECT_EQ(sl_task_add(nullptr, nullptr), -1);

    // Warm one worker and let it go idle.
    Gate a;
    ASSERT_EQ(sl_task_add(quickTask, &a), 0);
    ASSERT_TRUE(a.started.Wait(5000));
    ASSERT_TRUE(waitUntil([] { return bvcommon::taskPoolIdleCount() >= 1; }));
    const int threadsBefore = bvcommon::taskPoolThreadCount();
    const int idleBefore = bvcommon::taskPoolIdleCount();

    // Two blocking tasks: with idleBefore idle workers the first idleBefore reuse
    // them, the rest need new threads.
    Gate b, c;
    ASSERT_EQ(sl_task_add(blockingTask, &b), 0);
    ASSERT_TRUE(b.started.Wait(5000));
    ASSERT_EQ(sl_task_add(blockingTask, &c), 0);
    ASSERT_TRUE(c.started.Wait(5000));
    EXPECT_NE(b.ranOn.load(), c.ranOn.load());
    const int expectedNew = idleBefore >= 2 ? 0 : 2 - idleBefore;
    EXPECT_EQ(bvcommon::taskPoolThreadCount(), threadsBefore + expectedNew);
    if (idleBefore == 1) {
        EXPECT_EQ(b.ranOn.load(), a.ranOn.load()) << "the idle worker takes the first task";
    }
    // Idle workers end after the idle time; the next task then makes a thread.
    // The time is read when a worker goes idle, so shorten it before releasing.
    bvcommon::taskPoolSetIdleTimeoutMs(200);
    b.release.Set();
    c.release.Set();
    ASSERT_TRUE(waitUntil([] { return bvcommon::taskPoolThreadCount() == 0; }, 10000));
    Gate d;
    ASSERT_EQ(sl_task_add(quickTask, &d), 0);
    ASSERT_TRUE(d.started.Wait(5000));
    ASSERT_TRUE(waitUntil([] { return bvcommon::taskPoolThreadCount() == 0; }, 10000));
    bvcommon::taskPoolSetIdleTimeoutMs(30000);
}

TEST(TaskPool, AffineTaskGoesToTheWorkerThatRanTheLastOneWhenItIsIdle)
{
    // Two workers, then both idle: the one named goes first, not the newest idle one.
    uint32_t first = 0, second = 0;
    Gate a, b;
    ASSERT_EQ(sl_task_add_affine(blockingTask, &a, &first), 0);
    ASSERT_TRUE(a.started.Wait(5000));
    ASSERT_EQ(sl_task_add_affine(blockingTask, &b, &second), 0);
    ASSERT_TRUE(b.started.Wait(5000));
    ASSERT_NE(first, 0u);
    ASSERT_NE(first, second);
    a.release.Set();
    ASSERT_TRUE(waitUntil([] { return bvcommon::taskPoolIdleCount() >= 1; }));
    b.release.Set();  // b's worker goes idle last: a plain task would take it
    ASSERT_TRUE(waitUntil([] { return bvcommon::taskPoolIdleCount() >= 2; }));

    Gate again;
    uint32_t named = first;
    ASSERT_EQ(sl_task_add_affine(quickTask, &again, &named), 0);
    ASSERT_TRUE(again.started.Wait(5000));
    EXPECT_EQ(again.ranOn.load(), a.ranOn.load());
    EXPECT_EQ(named, first);

    // A worker that is not idle (or gone) is not waited for: any idle one takes the task.
    Gate busy, other;
    uint32_t busyWorker = 0;
    ASSERT_EQ(sl_task_add_affine(blockingTask, &busy, &busyWorker), 0);
    ASSERT_TRUE(busy.started.Wait(5000));
    uint32_t wanted = busyWorker;
    ASSERT_EQ(sl_task_add_affine(quickTask, &other, &wanted), 0);
    ASSERT_TRUE(other.started.Wait(5000));
    EXPECT_NE(other.ranOn.load(), busy.ranOn.load());
    EXPECT_NE(wanted, busyWorker);
    busy.release.Set();
    // The gate lives on this stack: its task must be out of it before the test returns.
    ASSERT_TRUE(waitUntil([&busy] { return busy.finished.load(); }));
}

TEST(TaskPool, ManyTasksAllRun)
{
    std::atomic<int> count {0};
    CSdkEvent done;
    done.Init(true, false);
    struct Ctx { std::atomic<int>* count; CSdkEvent* done; };
    Ctx ctx {&count, &done};
    constexpr int kTasks = 500;
    for (int i = 0; i < kTasks; ++i) {
        ASSERT_EQ(sl_task_add(
                      [](void* p) -> long {
                          auto* c = static_cast<Ctx*>(p);
                          if (++*c->count == kTasks)
                              c->done->Set();
                          return 0;
                      },
                      &ctx),
                  0);
    }
    ASSERT_TRUE(done.Wait(10000));
    EXPECT_EQ(count.load(), kTasks);
}

TEST(SdkEvent, ZeroWaitClearsOnlyAutomaticReset)
{
    CSdkEvent autoEv;
    autoEv.Init(false, false);
    EXPECT_FALSE(autoEv.Wait(0));
    autoEv.Set();
    EXPECT_TRUE(autoEv.Wait(0));
    EXPECT_FALSE(autoEv.Wait(0));

    CSdkEvent manual;
    manual.Init(true, true);
    EXPECT_TRUE(manual.Wait(0));
    EXPECT_TRUE(manual.Wait(0));
    manual.Reset();
    EXPECT_FALSE(manual.Wait(0));
}

TEST(SdkEvent, TimedWaitTimesOut)
{
    CSdkEvent ev;
    ev.Init(false, false);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(ev.Wait(1500));
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(ms, 1400);
}

TEST(SdkEvent, SetReleasesOneOrAllWaiters)
{
    for (bool manual : {false, true}) {
        CSdkEvent ev;
        ev.Init(manual, false);
        std::atomic<int> released {0};
        std::atomic<int> waiting {0};
        std::thread t1([&] { ++waiting; if (ev.Wait(CSdkEvent::kInfinite)) ++released; });
        std::thread t2([&] { ++waiting; if (ev.Wait(CSdkEvent::kInfinite)) ++released; });
        ASSERT_TRUE(waitUntil([&] { return waiting == 2; }));
        // Let both reach the condition wait: the wait below times out otherwise.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ev.Set();
        const int expected = manual ? 2 : 1;
        ASSERT_TRUE(waitUntil([&] { return released == expected; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(released.load(), expected) << (manual ? "manual" : "automatic");
        if (!manual)
            ev.Set();  // free the second waiter
        t1.join();
        t2.join();
    }
}

TEST(SdkEvent, DestroyReleasesWaiter)
{
    auto ev = std::make_unique<CSdkEvent>();
    ev->Init(false, false);
    std::atomic<bool> started {false}, returned {false};
    std::thread t([&] { started = true; ev->Wait(CSdkEvent::kInfinite); returned = true; });
    ASSERT_TRUE(waitUntil([&] { return started.load(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ev->Destroy();
    t.join();
    EXPECT_TRUE(returned.load());
}
