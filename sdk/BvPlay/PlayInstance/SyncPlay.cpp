#include "SyncPlay.h"

#include "NetStreamPlay.h"
#include "Pacing.h"
#include "SysMMTimerMngr.h"

#include "BvPlay/PlayHandles.h"
#include "Common/DebugLocks.h"
#include "Common/TaskPool.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

namespace {
constexpr int64_t kSyncPlayIdleRedrawUs = 200000;   // idle members keep their picture this fresh
constexpr int64_t kSyncPlayFarUs = 10000000;        // a member this far off the time line is idle
constexpr int64_t kSyncPlayDriftUs = 1999999;       // beyond this the group clock starts again
constexpr uint32_t kSyncPlayWaitSliceMs = 10;       // waits look at stop and changes this often

}  // namespace

CSyncPlay::CSyncPlay()
{
    m_kind = 4;
    m_loopEnded.Init(false, false);
    m_sleep.Init(false, false);
}

CSyncPlay::~CSyncPlay()
{
    // The loop holds this object: it must have ended before the object goes.
    StopPlay();
    m_loopEnded.Destroy();
    m_sleep.Destroy();
}

std::shared_ptr<CNetStreamPlay> CSyncPlay::resolve(unsigned long handle)
{
    if (!handle)
        return nullptr;
    return std::dynamic_pointer_cast<CNetStreamPlay>(bvplay::lookupInstance(reinterpret_cast<void*>(handle)));
}

int64_t CSyncPlay::nowUs()
{
    return static_cast<int64_t>(CSysMMTimerMngr::NowMs()) * 1000;
}

int CSyncPlay::AddSyncPlayInstance(unsigned long handle)
{
    std::shared_ptr<CNetStreamPlay> member = resolve(handle);
    if (!member)
        return -1;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_running) {
        m_pendingAdd.push_back(handle);
        return 0;
    }
    if (std::find(m_members.begin(), m_members.end(), handle) != m_members.end())
        return 0;
    m_members.push_back(handle);
    member->SyncJoin(true);
    return 0;
}

int CSyncPlay::DelSyncPlayInstance(unsigned long handle)
{
    std::shared_ptr<CNetStreamPlay> member = resolve(handle);
    if (!member) {
        // Destroyed by its owner: only its entry is left to forget.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_members.erase(std::remove(m_members.begin(), m_members.end(), handle), m_members.end());
        return -1;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_running) {
            m_pendingDel.push_back(handle);
        } else {
            m_members.erase(std::remove(m_members.begin(), m_members.end(), handle), m_members.end());
            member->SyncJoin(false);
        }
    }
    if (m_running)
        member->InputNetFrame(nullptr, 0);  // the member ends; the loop takes it out
    else
        member->SyncShowBlack();
    return 0;
}

int CSyncPlay::StartPlay()
{
    std::lock_guard<std::mutex> api(m_apiMutex);
    if (m_running)
        return 0;
    if (m_loopActive) {
        // The loop ended by itself (its last member was taken out).
        m_loopEnded.Wait(CSdkEvent::kInfinite);
        m_loopActive = false;
    }
    std::vector<std::shared_ptr<CNetStreamPlay>> members;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<unsigned long> live;
        for (unsigned long h : m_members) {
            if (auto m = resolve(h)) {
                live.push_back(h);
                members.push_back(std::move(m));
            }
        }
        m_members.swap(live);
    }
    if (members.empty())
        return -1;
    m_running = true;
    for (auto& m : members) {
        m->SyncJoin(true);
        m->StartPlay();
    }
    m_loopEnded.Reset();
    m_loopActive = true;
    if (sl_task_add(loopTask, this) != 0) {
        m_loopActive = false;
        m_running = false;
        for (auto& m : members)
            m->StopPlay();
        return -1;
    }
    return 0;
}

int CSyncPlay::StopPlay()
{
    std::lock_guard<std::mutex> api(m_apiMutex);
    const bool wasRunning = m_running.exchange(false);
    m_sleep.Set();
    if (m_loopActive) {
        m_loopEnded.Wait(CSdkEvent::kInfinite);
        m_loopActive = false;
    }
    if (!wasRunning)
        return 0;
    std::vector<unsigned long> handles;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handles = m_members;
        m_pendingAdd.clear();
        m_pendingDel.clear();
    }
    for (unsigned long h : handles) {
        if (auto m = resolve(h)) {
            m->StopPlay();
            m->SyncStopped();
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        m_mode = 1;
        m_steps = 0;
    }
    m_timeBase = 0;
    m_lastMessage = -1;
    return 0;
}

int CSyncPlay::SetPlayMode(int mode, int option)
{
    {
        std::lock_guard<std::mutex> lock(m_modeMutex);
        if (!m_running || (mode == m_mode && mode != 48))
            return 0;
        m_mode = mode;
        // Steps asked for before the loop took the first are each taken.
        m_steps = mode == 48 ? m_steps + 1 : 0;
    }
    std::vector<unsigned long> handles;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handles = m_members;
    }
    for (unsigned long h : handles) {
        if (auto m = resolve(h))
            m->SetPlayMode(mode, option);
    }
    return 0;
}

int CSyncPlay::SetCallbackMessage(void* window, unsigned message, void* user)
{
    m_messages.setLegacy(window, message, user);
    return 0;
}

int CSyncPlay::SetCallbackMessageEx(BvPlayMessageCallback cb, void* user)
{
    m_messages.callback = cb;
    m_messages.user = user;
    return 0;
}

void CSyncPlay::sendGroupMessage(unsigned message)
{
    bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(this));
    m_messages.send(message);
}

void CSyncPlay::stepTaken(bool none)
{
    // A mode set meanwhile stays; so do the steps still asked for, unless nothing is left.
    std::lock_guard<std::mutex> lock(m_modeMutex);
    if (m_mode != 48)
        return;
    if (none || --m_steps <= 0) {
        m_steps = 0;
        m_mode = 3;
    }
}

long CSyncPlay::loopTask(void* self)
{
    static_cast<CSyncPlay*>(self)->Loop();
    return 0;
}

bool CSyncPlay::pendingChanges()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_pendingAdd.empty() || !m_pendingDel.empty();
}

void CSyncPlay::sleepUs(int64_t us)
{
    if (us > 0)
        m_sleep.Wait(static_cast<uint32_t>((us + 999) / 1000));
}

void CSyncPlay::takePending(std::vector<Member>& table)
{
    std::vector<unsigned long> adds, dels;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        adds.swap(m_pendingAdd);
        dels.swap(m_pendingDel);
        for (unsigned long h : dels) {
            m_members.erase(std::remove(m_members.begin(), m_members.end(), h), m_members.end());
            adds.erase(std::remove(adds.begin(), adds.end(), h), adds.end());
        }
    }
    for (unsigned long h : dels) {
        auto it = std::find_if(table.begin(), table.end(), [h](const Member& m) { return m.handle == h; });
        if (it == table.end())
            continue;
        std::shared_ptr<CNetStreamPlay> gone = std::move(it->play);
        table.erase(it);
        // The picture the group gave it last is drawn before its owner hears that it left.
        gone->SyncWaitIdle();
        // It keeps waiting for the group's steps (nothing more is drawn) until its owner, told
        // here, stops or destroys it.
        bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(this));
        gone->SyncMessage(33);
    }
    for (unsigned long h : adds) {
        if (std::any_of(table.begin(), table.end(), [h](const Member& m) { return m.handle == h; }))
            continue;
        std::shared_ptr<CNetStreamPlay> m = resolve(h);
        if (!m)
            continue;
        m->SyncJoin(true);
        m->SetPlayMode(m_mode, 0);
        m->StartPlay();
        Member entry;
        entry.handle = h;
        entry.play = std::move(m);
        table.push_back(std::move(entry));
        std::lock_guard<std::mutex> lock(m_mutex);
        if (std::find(m_members.begin(), m_members.end(), h) == m_members.end())
            m_members.push_back(h);
    }
}

void CSyncPlay::dropGone(std::vector<Member>& table)
{
    // A member whose handle was destroyed is no longer played; its object goes with the last
    // reference.
    for (auto it = table.begin(); it != table.end();) {
        if (bvplay::lookupInstance(reinterpret_cast<void*>(it->handle)) == nullptr) {
            const unsigned long h = it->handle;
            it = table.erase(it);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_members.erase(std::remove(m_members.begin(), m_members.end(), h), m_members.end());
        } else {
            ++it;
        }
    }
}

bool CSyncPlay::waitForMembers(const std::vector<Member>& table)
{
    for (const Member& m : table) {
        while (!m.play->SyncEvent().Wait(kSyncPlayWaitSliceMs)) {
            if (!m_running || pendingChanges() ||
                bvplay::lookupInstance(reinterpret_cast<void*>(m.handle)) == nullptr)
                return false;
        }
    }
    return m_running;
}

void CSyncPlay::redrawIdle(std::vector<Member>& table, size_t chosen, uint64_t chosenTime, int64_t clock)
{
    for (size_t i = 0; i < table.size(); ++i) {
        Member& m = table[i];
        if (i == chosen)
            continue;
        const bool far = m.next == CNetStreamPlay::kSyncNone ||
                         std::llabs(static_cast<long long>(m.next - chosenTime)) > kSyncPlayFarUs;
        if (!far || clock - m.lastDrawUs <= kSyncPlayIdleRedrawUs)
            continue;
        if (m.play->SyncRender(true, true, m_running))
            m.lastDrawUs = clock;
    }
}

void CSyncPlay::Loop()
{
    std::vector<Member> table;
    {
        std::vector<unsigned long> handles;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            handles = m_members;
        }
        for (unsigned long h : handles) {
            if (auto m = resolve(h)) {
                Member entry;
                entry.handle = h;
                entry.play = std::move(m);
                table.push_back(std::move(entry));
            }
        }
    }
    int64_t clock = 0;  // the group clock: wall-clock µs when the last chosen picture is due
    size_t lastChosen = 0;
    std::shared_ptr<CNetStreamPlay> lastDrawn;  // the member told to draw last
    bool resumed = false;
    while (m_running) {
        takePending(table);
        dropGone(table);
        if (table.empty()) {
            // The last member left: nothing is left to play, the loop ends with the group.
            m_running = false;
            break;
        }
        if (!waitForMembers(table))
            continue;
        const int mode = m_mode;
        if (mode == 3) {
            // Paused: every member shows its current picture again now and then.
            const uint64_t base = m_timeBase;
            for (Member& m : table) {
                m.next = m.play->SyncPeek().time;
                const bool near = m.next != CNetStreamPlay::kSyncNone &&
                                  std::llabs(static_cast<long long>(m.next - base)) <= kSyncPlayFarUs;
                if (near)
                    m.play->SyncRender(true, false, m_running);
            }
            sleepUs(40000);
            resumed = true;
            continue;
        }
        if (resumed) {
            clock = nowUs();
            resumed = false;
        }

        size_t chosen = table.size();
        for (size_t i = 0; i < table.size(); ++i) {
            const CNetStreamPlay::SyncNext n = table[i].play->SyncPeek();
            table[i].next = n.time;
            table[i].nextKey = n.key;
            if (n.time != CNetStreamPlay::kSyncNone && (chosen == table.size() || n.time < table[chosen].next))
                chosen = i;
        }
        if (mode == 48) {
            // The next member in turn that has a picture: one whose stream ended has no turn.
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            chosen = table.size();
            for (size_t k = 1; k <= table.size(); ++k) {
                const size_t i = (lastChosen + k) % table.size();
                if (table[i].next != CNetStreamPlay::kSyncNone) {
                    chosen = i;
                    break;
                }
            }
        }
        if (chosen == table.size()) {
            // A member that a seek restarted after the wait above has no picture yet and is not
            // ready: the group waits for it rather than take that moment for the end of all.
            const bool allEnded = std::all_of(table.begin(), table.end(), [](const Member& m) {
                return m.play->SyncEvent().Wait(0) && m.play->SyncPeek().time == CNetStreamPlay::kSyncNone;
            });
            if (!allEnded)
                continue;
        }
        if (chosen == table.size()) {
            if (mode == 48)
                stepTaken(true);
            // Once until the stop: the page ends the group's playback at this message.
            if (m_lastMessage != 11) {
                m_lastMessage = 11;
                sendGroupMessage(11);
            }
            sleepUs(40000);
            continue;
        }
        Member& m = table[chosen];
        m.play->SyncTaken();

        const int64_t now = nowUs();
        const uint64_t chosenTime = m.next;
        // A single step is shown at once and the clock starts again from it.
        if (mode != 48 && clock != 0 && std::llabs(static_cast<long long>(now - clock)) <= kSyncPlayDriftUs) {
            int64_t interval = static_cast<int64_t>(chosenTime - m_timeBase);
            const int64_t limit = (m.nextKey && m.lastKey) ? 20000000 : 1200000;
            if (interval > limit)
                interval = 40000;
            m.lastKey = m.nextKey;
            interval = bvScaleByMode(interval, mode);
            m_timeBase = chosenTime;
            clock += interval;
            if (clock - now >= 3001)
                sleepUs(clock - now);
        } else {
            m_timeBase = chosenTime;
            clock = now;
        }
        if (!m_running)
            break;
        if (mode == 48) {
            // One picture, then the group holds still, as a member does after its step (48
            // shows one more picture, then 3): kept at 48, the next pass would step again at
            // once, and a single frame would run through the recording.
            stepTaken(false);
        }
        // Pictures reach the screen in the order of the time line: the one before is drawn first.
        if (lastDrawn && lastDrawn != m.play)
            lastDrawn->SyncWaitIdle();
        m.lastDrawUs = clock;
        m.play->SyncRender(false, true, m_running);
        lastChosen = chosen;
        lastDrawn = m.play;
        redrawIdle(table, chosen, chosenTime, clock);
    }
    lastDrawn.reset();
    table.clear();
    m_loopEnded.Set();
}
