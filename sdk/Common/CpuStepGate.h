#pragma once
// A counting gate for the CPU-bound steps of the play library (decoding and drawing a
// picture). The task pool starts a thread whenever none is idle, so with many streams far more
// steps would run at once than there are cores; they would then only take turns on the cores,
// each picture finishing later and every cache shared more thinly. A step holds one of about as
// many places as there are cores while it computes, and waits for one otherwise. Take it with no
// lock held; hold no lock of ours that another step waits for while holding it.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace bvcommon {

class CpuStepGate
{
public:
    explicit CpuStepGate(int places) : m_free(std::max(1, places)), m_places(m_free) {}

    // The gate of the process: as many places as the machine has cores (at least two).
    static CpuStepGate& shared()
    {
        // Never destroyed: a pool step may still leave it while the process exits.
        static CpuStepGate* gate = new CpuStepGate(std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
        return *gate;
    }

    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_free > 0; });
        --m_free;
    }
    // As enter, but gives up (false) once `wanted` turns false: the step of a stopped play
    // does not queue for a place its stop would wait for. Whoever clears `wanted` calls
    // wakeWaiters afterwards.
    bool enterWhile(const std::atomic<bool>& wanted)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [&] { return m_free > 0 || !wanted.load(); });
        if (!wanted.load())
            return false;
        --m_free;
        return true;
    }
    void wakeWaiters()
    {
        // Under the mutex, so a waiter either sees the cleared flag or is woken.
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_wake.notify_all();
    }
    void leave()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            ++m_free;
        }
        m_wake.notify_one();
    }
    int places() const { return m_places; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    int m_free;
    const int m_places;
};

// Holds a place of the shared gate for its scope.
class CpuStep
{
public:
    CpuStep() { CpuStepGate::shared().enter(); }
    // Holds a place only if one is had while `wanted` holds (see held).
    explicit CpuStep(const std::atomic<bool>& wanted) : m_held(CpuStepGate::shared().enterWhile(wanted)) {}
    ~CpuStep()
    {
        if (m_held)
            CpuStepGate::shared().leave();
    }
    bool held() const { return m_held; }
    CpuStep(const CpuStep&) = delete;
    CpuStep& operator=(const CpuStep&) = delete;

private:
    const bool m_held = true;
};

}  // namespace bvcommon
