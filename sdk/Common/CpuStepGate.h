#pragma once
// A counting gate for the CPU-bound steps of the play library (decoding and drawing a
// picture). The task pool starts a thread whenever none is idle, so with many streams far more
// steps would run at once than there are cores; they would then only take turns on the cores,
// each picture finishing later and every cache shared more thinly. A step holds one of about as
// many places as there are cores while it computes, and waits for one otherwise. Take it with no
// lock held; hold no lock of ours that another step waits for while holding it.
#include <algorithm>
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
        static CpuStepGate gate(std::max(2, static_cast<int>(std::thread::hardware_concurrency())));
        return gate;
    }

    void enter()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return m_free > 0; });
        --m_free;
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
    ~CpuStep() { CpuStepGate::shared().leave(); }
    CpuStep(const CpuStep&) = delete;
    CpuStep& operator=(const CpuStep&) = delete;
};

}  // namespace bvcommon
