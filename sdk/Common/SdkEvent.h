#pragma once
// An event in the manner of an operating-system event: signalled flag, manual or
// automatic reset, timed wait. Owners Init it in their constructor and Destroy it
// in their destructor (after stopping whoever waits on it).
#include <pthread.h>

#include <cstdint>

class CSdkEvent
{
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    CSdkEvent() = default;
    ~CSdkEvent();
    CSdkEvent(const CSdkEvent&) = delete;
    CSdkEvent& operator=(const CSdkEvent&) = delete;

    void Init(bool manualReset, bool initiallySignalled);
    // Wakes every waiter (manual reset) or one (automatic reset).
    int Set();
    void Reset();
    // True when signalled within ms (0: no wait, kInfinite: no limit). An
    // automatic-reset event is cleared by the successful wait.
    bool Wait(uint32_t ms);
    // Releases any waiter, then frees the primitives.
    void Destroy();

private:
    pthread_cond_t m_cond;
    pthread_mutex_t m_mutex;
    bool m_signalled = false;
    bool m_manualReset = false;
    bool m_inited = false;
    int m_waiters = 0;  // threads inside Wait, under m_mutex
};
