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
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "UsableCores.h"

namespace bvcommon {

class CpuStepGate
{
public:
    explicit CpuStepGate(int places) : m_free(std::max(1, places)), m_places(m_free) {}
    ~CpuStepGate()
    {
        for (const WakePipe& p : m_pipes) {
            ::close(p.read);
            ::close(p.write);
        }
    }
    CpuStepGate(const CpuStepGate&) = delete;
    CpuStepGate& operator=(const CpuStepGate&) = delete;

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
        Wakes wakes;
        std::unique_lock<std::mutex> lock(m_mutex);
        return waitForPlace(lock, wakes, wanted, first);
    }
    // Hands the place held over to the step waiting longest, if any, and queues for one again
    // behind those waiting: false (no place held any more) when `wanted` turned false
    // meanwhile. Without a waiter the place is kept and nobody is woken.
    bool handOver(const std::atomic<bool>& wanted)
    {
        Wakes wakes;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_queue.empty())
            return true;
        ++m_free;
        grantLocked(wakes);
        return waitForPlace(lock, wakes, wanted);
    }
    void wakeWaiters()
    {
        // Under the mutex, so a waiter either sees the cleared flag or is woken.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (Waiter* w : m_queue) {
            if (w->pipe)
                poke(w->pipe->write);
            else
                w->wake.notify_one();
        }
    }
    void leave()
    {
        Wakes wakes;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_free;
            grantLocked(wakes);
        }
        wakes.send();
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
    // A waiting step sleeps in a read of a pipe of the gate's, not on a condition variable. The
    // place usually passes from a step that is about to sleep (a slice's end, a step's end), and
    // a pipe's write wakes the reader as the writer's successor on the writer's core; a futex
    // wake-up placed the woken step on another busy core, preempting the step there, while the
    // giver's core stayed idle until the balancer moved one over (0.5-2 ms, some 4 % of three
    // cores for 16 streams). Pipes go back to the gate after each wait and are never closed
    // while it lives, so a byte written late only wakes a later waiter once, who sleeps again.
    static constexpr size_t kMaxPipes = 32;
    struct WakePipe
    {
        int read = -1, write = -1;
    };
    struct Waiter
    {
        std::condition_variable wake;  // without a pipe
        const WakePipe* pipe = nullptr;
        bool granted = false;
    };
    // Pipes to write to once the mutex is released (the woken step needs it at once).
    struct Wakes
    {
        int fds[4];
        int n = 0;
        void send()
        {
            for (int i = 0; i < n; ++i)
                poke(fds[i]);
            n = 0;
        }
    };
    static void poke(int fd)
    {
        const char c = 1;
        // Non-blocking: a full pipe already holds a wake-up.
        while (::write(fd, &c, 1) < 0 && errno == EINTR) {
        }
    }

    // With m_mutex held. Wakes given by the caller under the mutex go out once it is released.
    bool waitForPlace(std::unique_lock<std::mutex>& lock, Wakes& wakes, const std::atomic<bool>& wanted,
                      bool first = false)
    {
        if (!wanted.load()) {
            lock.unlock();
            wakes.send();
            return false;
        }
        if (m_queue.empty() && m_free > 0) {
            --m_free;
            lock.unlock();
            wakes.send();
            return true;
        }
        Waiter me;
        me.pipe = takePipeLocked();
        if (first)
            m_queue.push_front(&me);
        else
            m_queue.push_back(&me);
        while (!me.granted && wanted.load()) {
            if (!me.pipe) {
                if (wakes.n > 0) {
                    lock.unlock();
                    wakes.send();
                    lock.lock();
                    continue;
                }
                me.wake.wait(lock);
                continue;
            }
            lock.unlock();
            wakes.send();
            char c;
            const ssize_t got = ::read(me.pipe->read, &c, 1);
            const int err = errno;
            lock.lock();
            if (got < 0 && err != EINTR && err != EAGAIN) {
                m_brokenPipe = true;  // never again; this wait goes on on the condition variable
                me.pipe = nullptr;
            }
        }
        if (me.pipe)
            m_spare.push_back(me.pipe);
        bool placed = me.granted && wanted.load();
        if (me.granted && !placed) {
            ++m_free;  // given while the step gave up: on to the next
            grantLocked(wakes);
        } else if (!me.granted) {
            m_queue.erase(std::find(m_queue.begin(), m_queue.end(), &me));
        }
        lock.unlock();
        wakes.send();
        return placed;
    }
    // A pipe for a step about to wait, or null (the condition variable) when none can be made.
    const WakePipe* takePipeLocked()
    {
        if (!m_spare.empty()) {
            const WakePipe* p = m_spare.back();
            m_spare.pop_back();
            return p;
        }
        // Each pipe is two descriptors of the process's: steps queued beyond these wait on
        // their condition variable (far back in the queue, a wake-up's core matters little).
        if (m_brokenPipe || m_pipes.size() >= kMaxPipes)
            return nullptr;
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return nullptr;
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        m_pipes.push_back(WakePipe {fds[0], fds[1]});
        // A deque: its elements stay where they are as it grows.
        return &m_pipes.back();
    }
    // Free places to the waiters in the order they came.
    void grantLocked(Wakes& wakes)
    {
        while (m_free > 0 && !m_queue.empty()) {
            Waiter* w = m_queue.front();
            m_queue.pop_front();
            --m_free;
            w->granted = true;
            if (!w->pipe)
                w->wake.notify_one();
            else if (wakes.n < 4)
                wakes.fds[wakes.n++] = w->pipe->write;
            else
                poke(w->pipe->write);
        }
    }

    mutable std::mutex m_mutex;
    int m_free;
    std::deque<Waiter*> m_queue;  // steps waiting, first come first; each wakes on its own
    const int m_places;
    std::deque<WakePipe> m_pipes;          // every pipe made, closed with the gate
    std::vector<const WakePipe*> m_spare;  // those no step waits on now
    bool m_brokenPipe = false;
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
