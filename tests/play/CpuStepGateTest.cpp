// The CPU-step gate's order of places, hand-over, giving up, and the slice that keeps one
// place across the steps of a thread. Threads are seen waiting through the gate's own count;
// no test depends on how long anything takes.
#include "Common/CpuStepGate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using bvcommon::CpuStepGate;

// Waits (generously) until `n` steps are queued at the gate.
bool waitForWaiting(const CpuStepGate& gate, int n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (gate.waiting() != n) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Order
{
    std::mutex m;
    std::vector<int> entered;
    void add(int who)
    {
        std::lock_guard<std::mutex> lock(m);
        entered.push_back(who);
    }
};

// Steps 1..n queued at the gate one after another (each waiting before the next asks); each
// notes its turn and leaves. `drawing` is the step that asks ahead of those queued, or 0.
bool queueSteps(CpuStepGate& gate, const std::atomic<bool>& wanted, Order& order, int n,
                std::vector<std::thread>& steps, int drawing = 0)
{
    for (int who = 1; who <= n; ++who) {
        steps.emplace_back([&gate, &wanted, &order, who, drawing] {
            EXPECT_TRUE(gate.enterWhile(wanted, who == drawing));
            order.add(who);
            gate.leave();
        });
        if (!waitForWaiting(gate, who))
            return false;
    }
    return true;
}

}  // namespace

TEST(CpuStepGate, GivesPlacesInTheOrderAskedAndADrawingStepFirst)
{
    CpuStepGate gate(1);
    gate.enter();
    Order order;
    std::vector<std::thread> steps;
    const std::atomic<bool> wanted {true};
    // The third asks as a draw does: ahead of the two queued before it.
    ASSERT_TRUE(queueSteps(gate, wanted, order, 3, steps, 3));
    gate.leave();
    for (auto& t : steps)
        t.join();
    EXPECT_EQ((std::vector<int> {3, 1, 2}), order.entered);
    EXPECT_EQ(0, gate.waiting());
}

TEST(CpuStepGate, HandsItsPlaceToAWaiterAndQueuesBehindIt)
{
    CpuStepGate gate(1);
    const std::atomic<bool> wanted {true};
    gate.enter();
    // Nobody waits: the place is kept, nobody is woken.
    EXPECT_TRUE(gate.handOver(wanted));
    EXPECT_EQ(0, gate.waiting());

    Order order;
    std::atomic<bool> release {false};
    std::thread waiter([&] {
        gate.enter();
        order.add(2);
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        gate.leave();
    });
    ASSERT_TRUE(waitForWaiting(gate, 1));
    std::thread yielder([&] {
        // Returns only once the waiter has had the place and left it.
        EXPECT_TRUE(gate.handOver(wanted));
        order.add(1);
        gate.leave();
    });
    ASSERT_TRUE(waitForWaiting(gate, 1));  // the yielder, queued behind the waiter
    release = true;
    waiter.join();
    yielder.join();
    EXPECT_EQ((std::vector<int> {2, 1}), order.entered);

    // Both places free again: two steps fit at once.
    EXPECT_TRUE(gate.enterWhile(wanted));
    gate.leave();
}

TEST(CpuStepGate, AStoppedStepGivesUpItsTurnAndThePlacePassesOn)
{
    CpuStepGate gate(1);
    gate.enter();
    std::atomic<bool> stoppedWanted {true};
    const std::atomic<bool> wanted {true};
    std::atomic<int> result {-1};
    std::thread stopped([&] { result = gate.enterWhile(stoppedWanted) ? 1 : 0; });
    ASSERT_TRUE(waitForWaiting(gate, 1));
    std::atomic<bool> otherIn {false};
    std::thread other([&] {
        ASSERT_TRUE(gate.enterWhile(wanted));
        otherIn = true;
        gate.leave();
    });
    ASSERT_TRUE(waitForWaiting(gate, 2));
    stoppedWanted = false;
    gate.wakeWaiters();
    stopped.join();
    EXPECT_EQ(0, result.load());
    EXPECT_FALSE(otherIn.load());  // the place is still held
    // A handed-over place skips nobody: the stopped step is gone, the other one gets it.
    EXPECT_TRUE(gate.handOver(wanted));
    other.join();
    EXPECT_TRUE(otherIn.load());
    gate.leave();
    // A step asked to enter after its play stopped gets nothing, even with places free.
    EXPECT_FALSE(gate.enterWhile(stoppedWanted));
}

// A waiting step is woken through a pipe that later waits reuse: wake-ups that gave no place
// (a stop of another play) leave bytes behind, after which a step still waits for its turn.
TEST(CpuStepGate, AWakeUpWithoutAPlaceLetsNoStepIn)
{
    CpuStepGate gate(1);
    const std::atomic<bool> wanted {true};
    gate.enter();
    Order order;
    std::atomic<bool> again {false};
    std::thread step([&] {
        ASSERT_TRUE(gate.enterWhile(wanted));
        order.add(1);
        gate.leave();
        while (!again)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(gate.enterWhile(wanted));  // on the same pipe, bytes still in it
        order.add(3);
        gate.leave();
    });
    ASSERT_TRUE(waitForWaiting(gate, 1));
    for (int i = 0; i < 3; ++i)
        gate.wakeWaiters();
    EXPECT_EQ(1, gate.waiting());
    gate.leave();
    gate.enter();  // after the step's turn: the place went to the step queued first
    again = true;
    ASSERT_TRUE(waitForWaiting(gate, 1));
    gate.wakeWaiters();
    order.add(2);
    gate.leave();
    step.join();
    EXPECT_EQ((std::vector<int> {1, 2, 3}), order.entered);
    EXPECT_EQ(1, gate.freePlaces());
}

// More steps wait than the gate lends pipes for: those beyond wait on their condition
// variable, and every one still gets its turn in the order asked.
TEST(CpuStepGate, StepsBeyondTheWakePipesGetTheirTurnsInOrder)
{
    CpuStepGate gate(1);
    const std::atomic<bool> wanted {true};
    gate.enter();
    Order order;
    std::vector<std::thread> steps;
    const int n = 40;
    ASSERT_TRUE(queueSteps(gate, wanted, order, n, steps));
    gate.leave();
    for (auto& t : steps)
        t.join();
    std::vector<int> expected;
    for (int who = 1; who <= n; ++who)
        expected.push_back(who);
    EXPECT_EQ(expected, order.entered);
    EXPECT_EQ(1, gate.freePlaces());
}

// The steps of one slice share one place of the shared gate and leave it with the slice; a
// stopped play's step inside a slice gets none.
TEST(CpuStepGate, ASliceKeepsOnePlaceAcrossItsSteps)
{
    CpuStepGate& gate = CpuStepGate::shared();
    const int places = gate.places();
    ASSERT_EQ(places, gate.freePlaces());
    const std::atomic<bool> wanted {true}, stopped {false};
    {
        bvcommon::CpuSlice slice;
        EXPECT_EQ(places, gate.freePlaces());  // nothing taken until a step asks
        for (int i = 0; i < 3; ++i) {
            bvcommon::CpuStep step(wanted);
            EXPECT_TRUE(step.held());
            bvcommon::CpuStep drawHere;  // a draw made inside the decode step: the same place
            EXPECT_TRUE(drawHere.held());
            EXPECT_EQ(places - 1, gate.freePlaces());
        }
        EXPECT_EQ(places - 1, gate.freePlaces());  // kept between the steps
        bvcommon::CpuSlice::leavePlace();          // as before a sleep
        EXPECT_EQ(places, gate.freePlaces());
        {
            bvcommon::CpuStep step(wanted);
            EXPECT_TRUE(step.held());
        }
        {
            bvcommon::CpuStep step(stopped);
            EXPECT_FALSE(step.held());
            EXPECT_EQ(places, gate.freePlaces());
        }
        bvcommon::CpuStep again(wanted);
        EXPECT_TRUE(again.held());
    }
    EXPECT_EQ(places, gate.freePlaces());
    {
        bvcommon::CpuStep alone(wanted);  // no slice: its own place for its scope
        EXPECT_EQ(places - 1, gate.freePlaces());
    }
    EXPECT_EQ(places, gate.freePlaces());
}
