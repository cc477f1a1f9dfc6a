// The stream instance as a member of a synchronised group: it decodes as usual, but its
// render steps come from the group's time line.
#include "NetStreamPlay.h"

#include "Common/TaskPool.h"

#include <chrono>

void CNetStreamPlay::SyncJoin(bool member)
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_syncMember = member;
    m_syncRefuse = false;
    m_syncReady = false;
    m_syncEnded = false;
    m_syncClaimed = 0;
    m_syncNext = SyncNext {};
    if (member)
        syncUpdateLocked();
}

void CNetStreamPlay::syncUpdateLocked()
{
    // A picture the group chose already is the render step's; the next one is after it.
    const std::deque<WaitingPicture>& pictures = m_renderStep.waitingLocked();
    if (pictures.size() > m_syncClaimed) {
        const __BV_FRAME_S__& head = pictures[m_syncClaimed].pic->head;
        m_syncNext.time = head.time;
        m_syncNext.key = head.type == BV_FRAME_TYPE_I;
        if (!m_syncReady) {
            m_syncReady = true;
            m_pictureEvent.Set();
        }
        return;
    }
    m_syncNext = SyncNext {};
    if (m_syncEnded) {
        // Nothing will come: the group must not wait for this member.
        m_syncReady = true;
        m_pictureEvent.Set();
    }
}

void CNetStreamPlay::syncRestartLocked()
{
    if (!m_syncMember)
        return;
    // An end taken before the clear belongs to the stream that was cleared.
    m_endReached = false;
    m_syncEnded = false;
    m_syncReady = false;
    m_syncNext = SyncNext {};
    m_pictureEvent.Reset();
}

CNetStreamPlay::SyncNext CNetStreamPlay::SyncPeek()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    return m_syncNext;
}

void CNetStreamPlay::SyncTaken()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_pictureEvent.Reset();
    m_syncReady = false;
    if (m_renderStep.waitingLocked().size() > m_syncClaimed)
        ++m_syncClaimed;
}

bool CNetStreamPlay::SyncRender(bool redrawOnly, bool wait, const std::atomic<bool>& groupRunning)
{
    std::unique_lock<InstanceMutex> lock(m_mutex);
    if (m_renderLost.exchange(false)) {
        m_renderScheduled = false;
        m_stepsIdle.notify_all();
    }
    while (wait && m_renderScheduled && m_started && groupRunning)
        m_stepsIdle.wait_for(lock, std::chrono::milliseconds(3));
    if (!m_started || !groupRunning || m_renderScheduled)
        return false;
    m_renderScheduled = true;
    m_syncRedraw = redrawOnly;
    if (m_playMode == 49) {
        // That step draws black until the mode changes: never on the group's thread.
        if (sl_task_add(renderTask, this) != 0) {
            m_renderScheduled = false;
            m_syncRedraw = false;
            m_stepsIdle.notify_all();
            return false;
        }
        return true;
    }
    lock.unlock();
    // Drawn here, on the group's thread: the group waits for this draw before it tells the next
    // member anyway, and a pool task for it cost a wake-up and two thread switches a picture.
    // Marked as scheduled meanwhile, so that a stop of this member waits for it as for a task.
    bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(this));
    RenderStep();
    return true;
}

void CNetStreamPlay::SyncWaitIdle()
{
    std::unique_lock<InstanceMutex> lock(m_mutex);
    while (m_renderScheduled && !m_renderLost && m_started)
        m_stepsIdle.wait_for(lock, std::chrono::milliseconds(3));
}

void CNetStreamPlay::SyncMessage(unsigned message)
{
    // No callback scope of the member: its owner may stop and destroy it from here, which is
    // safe on the group's thread (it is none of the member's steps).
    m_messages.send(message);
}

void CNetStreamPlay::SyncShowBlack()
{
    if (__BV_PICTURE_S__* black = m_renderStep.black())
        m_render.Draw(black, nullptr);
}

void CNetStreamPlay::SyncStopped()
{
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_syncRefuse = true;
}
