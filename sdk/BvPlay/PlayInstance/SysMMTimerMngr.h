#pragma once
// The play library's one timer: a single task-pool thread calls a function at an
// absolute wall-clock time in milliseconds. Paced instances wake their render
// step with it; callbacks run with the manager's mutex held and only add a task.
#include "BvPlay/PlayLockRanks.h"
#include "Common/DebugLocks.h"
#include "Common/SdkEvent.h"

#include <cstdint>
#include <mutex>
#include <vector>

class CSysMMTimerMngr
{
public:
    typedef int (*Callback)(void*);

    CSysMMTimerMngr();
    ~CSysMMTimerMngr();
    CSysMMTimerMngr(const CSysMMTimerMngr&) = delete;
    CSysMMTimerMngr& operator=(const CSysMMTimerMngr&) = delete;

    int AddTimer(unsigned long long dueMs, Callback callback, void* argument);
    // Fires every entry of this argument now and removes it.
    void NotifyStopPlay(void* argument);
    // Removes this argument's entries without calling them; how many there were.
    size_t CancelTimers(void* argument);
    void StopTimeWorkItem();
    size_t PendingCount();

    static CSysMMTimerMngr* Instance();
    static void DestroyInstance();
    static unsigned long long NowMs();

private:
    struct Entry
    {
        unsigned long long due;
        Callback callback;
        void* argument;
    };
    static long loopTask(void* self);
    void Loop();

    bool m_running = false;
    bool m_loopStarted = false;
    CSdkEvent m_wakeUp;
    CSdkEvent m_stopped;
    bvcommon::RankedMutex m_mutex {bvplay::kRankTimer, "play timer"};
    std::vector<Entry> m_entries;
    // When the loop looks at the list next (NowMs clock; max: not until woken). It fires then
    // whatever is due within its 2 ms tolerance, so an entry due no more than that before needs
    // no wake-up.
    unsigned long long m_nextLookMs = ~0ull;
};
