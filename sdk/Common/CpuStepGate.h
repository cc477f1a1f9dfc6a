#pragma once
// A counting gate for the CPU-bound steps of the play library (decoding and drawing a
// picture). The task pool starts a thread whenever none is idle, so with many streams far more
// steps would run at once than there are cores; they would then only take turns on the cores,
// each picture finishing later and every cache shared more thinly. A step holds one of about as
// many places as there are cores while it computes, and waits for one otherwise. Take it with no
// lock held; hold no lock of ours that another step waits for while holding it.
//
// A step that goes on with the next frame on its own thread (a stream's decode step while
// frames are queued) keeps its place for a slice of time (CpuSlice) instead of leaving and
// entering per frame: with more streams than places, every leave woke a waiting thread and
// every enter put one to sleep, a pair of thread switches per frame that also took each core
// from one stream's pictures to another's. A slice hands the place over after some
// milliseconds, a few frames of a stream (see CpuSlice::kSlice).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "UsableCores.h"

namespace bvcommon {

class CpuStepGate
{
public:
    explicit CpuStepGate(int places) : m_free(std::max(1, places)), m_places(m_free) {}

    // The gate of the process: as many places as the process may use cores (at least two).
    static CpuStepGate& shared()
    {
        // Never destroyed: a pool step may still leave it while the process exits.
        static CpuStepGate* gate = new CpuStepGate(std::max(2, usableCores()));
        return *gate;
    }

    // A flag that never turns false: for steps that always want their place.
    static const std::atomic<bool>& always()
    {
        static const std::atomic<bool> flag {true};
        return flag;
    }
    void enter() { enterWhile(always()); }
    // As enter, but gives up (false) once `wanted` turns false: the step of a stopped play
    // does not queue for a place its stop would wait for. Whoever clears `wanted` calls
    // wakeWaiters afterwards. Places are given in the order asked for; `first` puts a short
    // step that others wait for (drawing a picture: its stream decodes no further while its
    // pictures wait) ahead of those waiting.
    bool enterWhile(const std::atomic<bool>& wanted, bool first = false)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return waitForPlace(lock, wanted, first);
    }
    // Hands the place held over to the step waiting longest, if any, and queues for one again
    // behind those waiting: false (no place held any more) when `wanted` turned false
    // meanwhile. Without a waiter the place is kept and nobody is woken.
    bool handOver(const std::atomic<bool>& wanted)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return true;
        ++m_free;
        grantLocked();
        return waitForPlace(lock, wanted);
    }
    void wakeWaiters()
    {
        // Under the mutex, so a waiter either sees the cleared flag or is woken.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Waiter* w : m_queue)
            w->wake.notify_one();
    }
    void leave()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_free;
        grantLocked();
    }
    int places() const { return m_places; }
    // Every place is taken: a new step would only wait.
    bool full() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_free == 0;
    }
    // Steps waiting for a place now (diagnostics and tests).
    int waiting() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<int>(m_queue.size());
    }
    int freePlaces() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_free;
    }

private:
    struct Waiter
    {
        std::condition_variable wake;
        bool granted = false;
    };

    // With m_mutex held.
    bool waitForPlace(std::unique_lock<std::mutex>& lock, const std::atomic<bool>& wanted, bool first = false)
    {
        if (!wanted.load())
            return false;
        if (m_queue.empty() && m_free > 0) {
            --m_free;
            return true;
        }
        Waiter me;
        if (first)
            m_queue.push_front(&me);
        else
            m_queue.push_back(&me);
        me.wake.wait(lock, [&] { return me.granted || !wanted.load(); });
        if (me.granted && wanted.load())
            return true;
        if (me.granted) {
            ++m_free;  // given while the step gave up: on to the next
            grantLocked();
        } else {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &me));
        }
        return false;
    }
    // Free places to the waiters in the order they came.
    void grantLocked()
    {
        while (m_free > 0 && !m_queue.empty()) {
            Waiter* w = m_queue.front();
            m_queue.pop_front();
            --m_free;
            w->granted = true;
            w->wake.notify_one();
        }
    }

    mutable std::mutex m_mutex;
    int m_free;
    std::deque<Waiter*> m_queue;  // steps waiting, first come first; each wakes on its own
    const int m_places;
};

class CpuSlice;

// Holds a place of the shared gate for its scope; inside a CpuSlice of the same thread, the
// slice's place (taken by the first step that needs one, kept until the slice ends).
class CpuStep
{
public:
    CpuStep() : CpuStep(CpuStepGate::always()) {}
    // Holds a place only if one is had while `wanted` holds (see held).
    explicit CpuStep(const std::atomic<bool>& wanted, bool first = false);
    ~CpuStep()
    {
        if (m_own)
            CpuStepGate::shared().leave();
    }
    bool held() const { return m_held; }
    CpuStep(const CpuStep&) = delete;
    CpuStep& operator=(const CpuStep&) = delete;

private:
    bool m_held = false;
    bool m_own = false;  // left at the end of the scope (no slice)
};

// A run of steps on one thread that keeps the place its first CpuStep takes, handing it over
// to a waiting step only after kSlice and then queueing behind it. A place is thus held
// between the steps too: nothing in between may wait for another step. Slices do not nest;
// an inner one is inert.
//
// Every hand-over costs more than its two thread switches: the core stays idle until the woken
// step runs (a tenth of a millisecond and more on a virtual machine), and the step starts on a
// decoder whose pictures have left the caches. With 4 ms, 16 streams decoded 10-15 % fewer
// frames than bare decoding; 12 ms recovers most of that (16 ms no more), and a waiting step
// still waits far less than a live cushion.
class CpuSlice
{
public:
    static constexpr std::chrono::milliseconds kSlice {12};

    CpuSlice()
        : m_outer(current())
    {
        if (!m_outer)
            current() = this;
    }
    ~CpuSlice()
    {
        if (m_outer)
            return;
        current() = nullptr;
        if (m_held)
            CpuStepGate::shared().leave();
    }
    CpuSlice(const CpuSlice&) = delete;
    CpuSlice& operator=(const CpuSlice&) = delete;

    // Leaves the place of the thread's slice, if it holds one, before the thread sleeps or
    // waits; its next step takes one again.
    static void leavePlace()
    {
        CpuSlice* slice = current();
        if (slice && slice->m_held) {
            slice->m_held = false;
            CpuStepGate::shared().leave();
        }
    }

private:
    friend class CpuStep;
    using Clock = std::chrono::steady_clock;

    static CpuSlice*& current()
    {
        thread_local CpuSlice* slice = nullptr;
        return slice;
    }
    // A place for the next step of the slice.
    bool take(const std::atomic<bool>& wanted)
    {
        CpuStepGate& gate = CpuStepGate::shared();
        if (m_held && !wanted.load()) {
            m_held = false;
            gate.leave();
        } else if (m_held && Clock::now() - m_since >= kSlice) {
            m_held = gate.handOver(wanted);
            m_since = Clock::now();
        } else if (!m_held && gate.enterWhile(wanted)) {
            m_held = true;
            m_since = Clock::now();
        }
        return m_held;
    }

    CpuSlice* const m_outer;
    bool m_held = false;
    Clock::time_point m_since {};
};

inline CpuStep::CpuStep(const std::atomic<bool>& wanted, bool first)
{
    if (CpuSlice* slice = CpuSlice::current()) {
        m_held = slice->take(wanted);
        return;
    }
    m_held = m_own = CpuStepGate::shared().enterWhile(wanted, first);
}

}  // namespace bvcommon
