// The disk worker in its two modes: jobs posted in order (also before the first start), the
// periodic job at once and then on its timer, stops and restarts.
#include "base/bvDiskWorkThreadWrap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Polls until `done` holds or 5 s have passed; true when it held.
template <typename F>
bool waitFor(F done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    return done();
}

TEST(DiskWorker, QueueModeRunsPostedJobsInOrderOffTheOwnersThread)
{
    bvDiskWorkThreadWrap w;
    EXPECT_FALSE(w.isThreadRun());
    std::mutex m;
    std::vector<int> order;
    std::atomic<bool> offThread{true};
    const Qt::HANDLE owner = QThread::currentThreadId();
    auto job = [&](int n) {
        return [&, n] {
            offThread = offThread && QThread::currentThreadId() != owner;
            std::lock_guard<std::mutex> lock(m);
            order.push_back(n);
        };
    };
    // Posted before the first start: waits for it.
    w.postWork(job(1));
    std::atomic<int> periodic{0};
    w.startWork(0, [&] { ++periodic; }, true);
    w.postWork(threadCallback());
    w.postWork(job(2));
    w.postWork(job(3));
    // The stop comes behind every job posted before it.
    w.stopWork();
    w.waitStopped();
    EXPECT_FALSE(w.isThreadRun());
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(offThread);
    EXPECT_EQ(periodic, 0) << "interval 0 has no timer";

    // Posted while stopped: runs after the next start.
    w.postWork(job(4));
    w.startWork(0, threadCallback(), false);
    ASSERT_TRUE(waitFor([&] {
        std::lock_guard<std::mutex> lock(m);
        return order.size() == 4;
    }));
    w.stopWork();
    w.stopWork();
    w.waitStopped();
    EXPECT_FALSE(w.isThreadRun());
}

TEST(DiskWorker, PeriodicModeRunsAtOnceThenOnItsTimerAndRestartsWithANewTimer)
{
    bvDiskWorkThreadWrap w;
    std::atomic<int> runs{0};
    // A long period: only the immediate run can have happened when it is checked.
    w.startWork(60000, [&] { ++runs; }, true);
    ASSERT_TRUE(waitFor([&] { return runs == 1; }));
    w.stopWork();
    w.waitStopped();
    EXPECT_EQ(runs, 1);

    // Started again: a new timer ticks (no run at once this time), the old job is gone.
    std::atomic<int> ticks{0};
    w.startWork(5, [&] { ++ticks; }, false);
    ASSERT_TRUE(waitFor([&] { return ticks >= 3; }));
    w.stopWork();
    w.waitStopped();
    const int after = ticks;
    EXPECT_EQ(runs, 1);
    // The owner's event loop also ends the thread the queued way, which changes nothing now.
    QCoreApplication::processEvents();
    EXPECT_FALSE(w.isThreadRun());
    EXPECT_EQ(ticks, after);
}

}  // namespace
