// The pool ends with its last user: every worker is joined, busy ones after their task.
#include "Common/SdkEvent.h"
#include "Common/TaskPool.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <thread>

namespace {

// Threads of this process as the kernel sees them, less those already exiting: a joined worker
// may still be listed a moment after its join returned (seen on a loaded machine, also just
// before the baseline was taken), but by then the kernel marks it as exiting (PF_EXITING).
int kernelThreads()
{
    constexpr unsigned long kExiting = 0x4;
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] == '.')
                continue;
            char path[300];
            std::snprintf(path, sizeof path, "/proc/self/task/%s/stat", e->d_name);
            FILE* f = std::fopen(path, "r");
            if (!f)
                continue;  // gone meanwhile
            char buf[512];
            const size_t len = std::fread(buf, 1, sizeof buf - 1, f);
            std::fclose(f);
            buf[len] = 0;
            // After the name in parentheses: state, ppid, pgrp, session, tty, tpgid, flags.
            const char* rest = std::strrchr(buf, ')');
            unsigned long flags = 0;
            char state = 0;
            if (rest && std::sscanf(rest + 1, " %c %*d %*d %*d %*d %*d %lu", &state, &flags) == 2 &&
                (flags & kExiting))
                continue;
            ++n;
        }
        closedir(d);
    }
    return n;
}

struct Slow
{
    CSdkEvent started;
    std::atomic<bool> finished {false};
    std::atomic<bool> chained {false};
    std::atomic<bool> chainedFinished {false};
    Slow() { started.Init(true, false); }
};

long chainedTask(void* p)
{
    auto* s = static_cast<Slow*>(p);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    s->chainedFinished = true;
    return 0;
}

long slowTask(void* p)
{
    auto* s = static_cast<Slow*>(p);
    s->started.Set();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // A step that schedules the next one while the pool is shutting down.
    if (s->chained)
        sl_task_add(chainedTask, s);
    s->finished = true;
    return 0;
}

long noop(void*) { return 0; }

}  // namespace

TEST(TaskPoolShutdown, LastReleaseJoinsIdleAndBusyWorkersAndThePoolStartsAgain)
{
    // Threads of the process other than workers (a sanitizer's own thread starts with the
    // first thread made): counted after one worker came and went.
    ASSERT_EQ(sl_task_add(noop, nullptr), 0);
    bvcommon::taskPoolShutdown();
    const int baseline = kernelThreads();
    for (bool chained : {false, true}) {
        SCOPED_TRACE(chained ? "a running step adds another" : "plain steps");
        bvcommon::taskPoolAcquire();
        bvcommon::taskPoolAcquire();  // two libraries
        // Idle workers, and one busy with a step when the release comes.
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(sl_task_add(noop, nullptr), 0);
        ASSERT_TRUE(bvtest::waitUntil([] { return bvcommon::taskPoolIdleCount() >= 1; }, 5000));
        Slow slow;
        slow.chained = chained;
        ASSERT_EQ(sl_task_add(slowTask, &slow), 0);
        ASSERT_TRUE(slow.started.Wait(5000));

        bvcommon::taskPoolRelease();
        EXPECT_GT(bvcommon::taskPoolThreadCount(), 0) << "the first release leaves the pool running";
        bvcommon::taskPoolRelease();

        EXPECT_TRUE(slow.finished.load()) << "the release returned before a running step ended";
        EXPECT_EQ(slow.chainedFinished.load(), chained);
        EXPECT_EQ(bvcommon::taskPoolThreadCount(), 0);
        EXPECT_EQ(bvcommon::taskPoolIdleCount(), 0);
        EXPECT_TRUE(bvtest::waitUntil([&] { return kernelThreads() == baseline; }, 2000))
            << "a worker thread outlived the release: " << kernelThreads() << " threads, " << baseline << " before";
        EXPECT_EQ(bvcommon::taskPoolUserCount(), 0);
    }
    // An unbalanced release does nothing; the pool still takes work afterwards.
    bvcommon::taskPoolRelease();
    EXPECT_EQ(bvcommon::taskPoolUserCount(), 0);
    Slow again;
    ASSERT_EQ(sl_task_add(slowTask, &again), 0);
    ASSERT_TRUE(again.started.Wait(5000));
    bvcommon::taskPoolShutdown();
    EXPECT_TRUE(again.finished.load());
    EXPECT_TRUE(bvtest::waitUntil([&] { return kernelThreads() == baseline; }, 2000)) << kernelThreads();
}

TEST(TaskPoolShutdown, ShutdownFromAWorkerJoinsTheOthersAndNotItself)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(sl_task_add(noop, nullptr), 0);
    CSdkEvent done;
    done.Init(true, false);
    ASSERT_EQ(sl_task_add(
                  [](void* p) -> long {
                      bvcommon::taskPoolShutdown();
                      static_cast<CSdkEvent*>(p)->Set();
                      return 0;
                  },
                  &done),
              0);
    ASSERT_TRUE(done.Wait(5000)) << "a shutdown on a worker waited for its own thread";
    bvcommon::taskPoolShutdown();
    EXPECT_EQ(bvcommon::taskPoolThreadCount(), 0);
}

// A task that does not end after its session's stop: the shutdown gives up at its limit, names
// the task, and the task is left to end by itself (here when the test lets it).
TEST(TaskPoolShutdown, ATaskThatOverrunsIsNamedAndTheWaitEnds)
{
    struct Stuck
    {
        CSdkEvent started, release;
        Stuck()
        {
            started.Init(true, false);
            release.Init(true, false);
        }
    } stuck;
    const auto task = [](void* p) -> long {
        auto* s = static_cast<Stuck*>(p);
        s->started.Set();
        s->release.Wait(CSdkEvent::kInfinite);
        return 0;
    };
    struct Cases
    {
        const char* name;
        const char* expected;
    };
    for (const Cases& c : {Cases{"remote playback", "task \"remote playback\" still runs"},
                           Cases{nullptr, "task 0x"}}) {
        SCOPED_TRACE(c.expected);
        stuck.started.Reset();
        stuck.release.Reset();
        ASSERT_EQ(c.name ? sl_task_add_named(task, &stuck, c.name) : sl_task_add(task, &stuck), 0);
        ASSERT_TRUE(stuck.started.Wait(5000));
        bvcommon::taskPoolSetShutdownLimitMs(200);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(bvcommon::taskPoolShutdown());
        const std::string report = testing::internal::GetCapturedStderr();
        EXPECT_NE(report.find(c.expected), std::string::npos) << report;
        EXPECT_EQ(bvcommon::taskPoolThreadCount(), 1);
        stuck.release.Set();
        bvcommon::taskPoolSetShutdownLimitMs(3000);
        EXPECT_TRUE(bvcommon::taskPoolShutdown());
        EXPECT_EQ(bvcommon::taskPoolThreadCount(), 0);
    }
}
