#include "SysMMTimerMngr.h"

#include "Common/TaskPool.h"
#include "VideoRenderWrapper.h"

#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

namespace {
std::mutex g_singletonMutex;
// The render step's refresh period of a picture on screen.
constexpr uint32_t kRefreshMs = uint32_t(VideoRenderWrapper::kRefreshMs);
// How far from its due time an entry may fire: entries this close are fired in one pass.
constexpr uint32_t kToleranceMs = 2;
std::atomic<CSysMMTimerMngr*> g_instance {nullptr};
}  // namespace

unsigned long long CSysMMTimerMngr::NowMs()
{
    timeval tv {};
    gettimeofday(&tv, nullptr);
    return static_cast<unsigned long long>(tv.tv_sec) * 1000ull + static_cast<unsigned long long>(tv.tv_usec) / 1000ull;
}

CSysMMTimerMngr::CSysMMTimerMngr()
{
    m_wakeUp.Init(false, false);
    m_stopped.Init(true, false);
    m_stopped.Reset();
    m_running = true;
    m_loopStarted = sl_task_add(loopTask, this) == 0;
    if (!m_loopStarted)
        m_running = false;  // without a loop nothing would ever fire or stop
}

CSysMMTimerMngr::~CSysMMTimerMngr()
{
    if (m_loopStarted) {
        {
            std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
            m_running = false;
        }
        m_wakeUp.Set();
        m_stopped.Wait(CSdkEvent::kInfinite);
    }
    m_entries.clear();
}

int CSysMMTimerMngr::AddTimer(unsigned long long dueMs, Callback callback, void* argument)
{
    bool wake;
    {
        std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
        auto it = std::upper_bound(m_entries.begin(), m_entries.end(), dueMs,
                                   [](unsigned long long due, const Entry& e) { return due < e.due; });
        m_entries.insert(it, Entry {dueMs, callback, argument});
        // An entry at most the loop's tolerance before its next look is fired by that look.
        wake = dueMs + kToleranceMs < m_nextLookMs;
    }
    // The loop already wakes for an earlier entry (or to look again after firing), and looks at
    // the list then: with many instances most entries need no wake-up of their own, and each
    // costs a thread switch.
    if (wake)
        m_wakeUp.Set();
    return 0;
}

void CSysMMTimerMngr::NotifyStopPlay(void* argument)
{
    std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (it->argument == argument) {
            const Entry e = *it;
            it = m_entries.erase(it);
            e.callback(e.argument);
        } else {
            ++it;
        }
    }
}

size_t CSysMMTimerMngr::CancelTimers(void* argument)
{
    std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
    const size_t before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [argument](const Entry& e) { return e.argument == argument; }),
                    m_entries.end());
    return before - m_entries.size();
}

void CSysMMTimerMngr::StopTimeWorkItem()
{
    {
        std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
        if (!m_running)
            return;
        m_running = false;
    }
    m_wakeUp.Set();
}

size_t CSysMMTimerMngr::PendingCount()
{
    std::lock_guard<bvcommon::RankedMutex> lock(m_mutex);
    return m_entries.size();
}

long CSysMMTimerMngr::loopTask(void* self)
{
    static_cast<CSysMMTimerMngr*>(self)->Loop();
    return 0;
}

void CSysMMTimerMngr::Loop()
{
    uint32_t wait = CSdkEvent::kInfinite;
    for (;;) {
        m_wakeUp.Wait(wait);
        std::unique_lock<bvcommon::RankedMutex> lock(m_mutex);
        if (!m_running) {
            lock.unlock();
            m_stopped.Set();
            return;
        }
        const unsigned long long now = NowMs();
        wait = CSdkEvent::kInfinite;
        bool fired = false;
        while (!m_entries.empty()) {
            const int32_t remaining = static_cast<int32_t>(static_cast<int64_t>(m_entries.front().due) -
                                                           static_cast<int64_t>(now));
            if (remaining > int32_t(kToleranceMs)) {
                wait = static_cast<uint32_t>(remaining);
                break;
            }
            const Entry e = m_entries.front();
            m_entries.erase(m_entries.begin());
            e.callback(e.argument);
            fired = true;
        }
        // A render step just woken asks, once it has drawn, for the refresh of its picture one
        // period later: looking again then (within the tolerance either way of its due time)
        // spares that entry a wake-up of its own.
        if (fired && wait > kRefreshMs + kToleranceMs)
            wait = kRefreshMs + kToleranceMs;
        m_nextLookMs = wait == CSdkEvent::kInfinite ? ~0ull : now + wait;
    }
}

CSysMMTimerMngr* CSysMMTimerMngr::Instance()
{
    if (CSysMMTimerMngr* p = g_instance.load())
        return p;
    std::lock_guard<std::mutex> lock(g_singletonMutex);
    if (!g_instance.load()) {
        g_instance = new CSysMMTimerMngr;
        static bool registered = false;
        if (!registered) {
            registered = true;
            std::atexit([] { CSysMMTimerMngr::DestroyInstance(); });
        }
    }
    return g_instance.load();
}

void CSysMMTimerMngr::DestroyInstance()
{
    std::lock_guard<std::mutex> lock(g_singletonMutex);
    delete g_instance.exchange(nullptr);
}
