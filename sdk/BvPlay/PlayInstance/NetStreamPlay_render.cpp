// Render step of the stream instance: pacing and drawing of one picture.
#include "NetStreamPlay.h"

#include "BvPlay/PlayLibState.h"
#include "Common/CpuStepGate.h"
#include "Common/TaskPool.h"
#include "Pacing.h"
#include "SysMMTimerMngr.h"

#include <algorithm>
#include <cstdio>
#include <thread>

long CNetStreamPlay::renderTask(void* self)
{
    auto* p = static_cast<CNetStreamPlay*>(self);
    // Draw, picture and message callbacks run inside the step.
    bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(p));
    p->RenderStep();
    return 0;
}

int CNetStreamPlay::timerFired(void* self)
{
    // Runs on the timer thread with the timer's mutex held: only hand over.
    auto* p = static_cast<CNetStreamPlay*>(self);
    if (sl_task_add(renderTask, p) != 0) {
        // The instance's mutex may not be taken here (lock order): mark the step
        // lost, which stop and the next trigger treat as not scheduled.
        p->m_renderLost = true;
        p->m_stepsIdle.notify_all();
    }
    return 0;
}

void CNetStreamPlay::addRenderTaskLocked()
{
    // A new picture whose draw would only run its callbacks (most of an unpaced stream's
    // pictures, and those a paced picture callback drops) is drawn by the decode step that made
    // it: a pool task would cost a thread's wake-up and a switch per picture. So is one the view
    // must convert while every CPU place is taken: its render step could not run beside the
    // decode, only wait for a place, and the stream would stop at its picture limit meanwhile;
    // each such picture cost three thread wake-ups and left cores idle (16 D1 streams kept 6.6
    // of 8 cores busy). So is a small picture for a small view (a popup's or a wall's cell of a
    // sub stream): converting it costs less than the pool task's wake-up and switch.
    if (m_renderStep.drawHereAllowed() &&
        (m_render.DrawIsCheap(m_bRealTime && !m_step) ||
         (m_playMode != 49 && (m_render.DrawIsSmall() || bvcommon::CpuStepGate::shared().full())))) {
        m_renderStep.drawHere();
        return;
    }
    if (sl_task_add(renderTask, this) != 0) {
        m_renderScheduled = false;
        m_stepsIdle.notify_all();
    }
}

int CNetStreamPlay::TriggerRenderWithoutLock()
{
    if (m_renderLost.exchange(false)) {
        m_renderScheduled = false;
        m_stepsIdle.notify_all();
    }
    if (m_playMode == 49) {
        if (!m_renderScheduled) {
            m_renderScheduled = true;
            addRenderTaskLocked();
        }
        return 0;
    }
    if (!m_started || m_renderScheduled)
        return -1;
    m_renderScheduled = true;
    m_renderDeferred = false;
    const std::deque<WaitingPicture>& pictures = m_renderStep.waitingLocked();
    if (!pictures.empty()) {
        if (m_bRealTime) {
            addRenderTaskLocked();
            return 0;
        }
        const __BV_PICTURE_S__* head = pictures.front().pic;
        BvPacingInput in;
        const unsigned long long nowMs = CSysMMTimerMngr::NowMs();
        in.nowUs = static_cast<int64_t>(nowMs) * 1000;
        m_renderStep.pacingInto(in);
        const uint64_t resync = m_input.resyncStamp();
        if (resync != 0 && head->head.timestamp == resync && bv_frame_is_key(&head->head)) {
            in.nextRenderUs = 0;  // after a catch-up: shown at once, paced from here
            m_input.setResyncStamp(0);
        }
        in.headStamp = head->head.timestamp;
        in.headKey = bv_frame_is_key(&head->head);
        in.reverse = m_reverse;
        in.mode = m_playMode;
        in.kind = m_kind;
        in.cushionMs = m_cushionMs;
        in.framesQueued = m_input.newestVideoStamp(in.newestQueuedStamp);
        const BvPacingDecision d = bvPace(in);
        m_renderStep.keepPacing(d);
        switch (d.action) {
        case BvPacingDecision::RenderNow:
            addRenderTaskLocked();
            break;
        case BvPacingDecision::RenderAt:
            // A picture drawn only for a limited picture callback is drawn now: the limit decides
            // when pictures are handed out (one it will drop at its time is seen by nothing but a
            // capture of the current picture), and waiting for its time would cost a timer's and
            // a pool task's wake-up.
            if (m_renderStep.drawHereAllowed() && !m_step && m_render.FeedsOnlyLimitedCallback()) {
                m_renderStep.drawHere();
                break;
            }
            // So is a small one due within a display refresh: shown at most a refresh early
            // (the pacing goes on from its due time), for a timer's and a pool task's wake-up.
            if (m_renderStep.drawHereAllowed() && !m_step && m_render.DrawIsSmall() &&
                static_cast<unsigned long long>(d.dueMs) < nowMs + VideoRenderWrapper::kDisplayRefreshMs) {
                m_renderStep.drawHere();
                break;
            }
            CSysMMTimerMngr::Instance()->AddTimer(static_cast<unsigned long long>(d.dueMs), timerFired, this);
            break;
        case BvPacingDecision::Defer:
            m_renderDeferred = true;
            CSysMMTimerMngr::Instance()->AddTimer(static_cast<unsigned long long>(d.dueMs), timerFired, this);
            break;
        }
        return 0;
    }
    if (m_renderStep.hasCurrent()) {
        // Nothing new: the current picture is drawn again so the view stays fresh, or drawn
        // at last when it was passed over and no newer one came.
        m_renderDeferred = true;
        m_renderStep.setRefreshPending(true);
        const unsigned long long now = CSysMMTimerMngr::NowMs();
        constexpr auto kRefresh = static_cast<unsigned long long>(VideoRenderWrapper::kRefreshMs);
        const unsigned long long owed = m_renderStep.drawOwedAtMs();
        // A small view's pictures are mostly drawn by the decode step as they come, often a
        // little before this refresh would be due: its entry, withdrawn by the next picture
        // just before its time, would wake the timer loop for nothing every picture. Two
        // periods leave the loop about one look a period for all such views.
        unsigned long long due = owed != 0 ? owed : now + (m_render.DrawIsSmall() ? 2 * kRefresh : kRefresh);
        // A redraw for a limited picture callback waits for its limit to open and one period
        // more: no wake-up while it would be dropped, and none just before the next picture.
        due = std::max(due, now + static_cast<unsigned long long>(m_render.RedrawAfterMs()));
        CSysMMTimerMngr::Instance()->AddTimer(due, timerFired, this);
        return 0;
    }
    m_renderScheduled = false;
    m_stepsIdle.notify_all();
    return 0;
}

int64_t CNetStreamPlay::showDeadlineLocked(const WaitingPicture& w) const
{
    // Paced live play promises at most the cushion plus one frame between a frame's arrival
    // and its picture on screen. A picture that would be drawn later (decoding or drawing fell
    // behind after its frame left the queue) is not shown: the view keeps its current picture
    // until a newer one is in time, which the queue's catch-up to the newest key frame brings.
    if (m_kind != 2 || m_bRealTime || w.arrivalMs == 0)
        return 0;
    const int64_t frameMs = w.pic->head.frameRate > 0 ? 1000 / w.pic->head.frameRate : 40;
    return w.arrivalMs + m_cushionMs + frameMs;
}

void CNetStreamPlay::dropLatePicturesLocked()
{
    const int64_t now = steadyMs();
    std::deque<WaitingPicture>& pictures = m_renderStep.waitingLocked();
    while (!pictures.empty()) {
        const int64_t deadline = showDeadlineLocked(pictures.front());
        if (deadline == 0 || now <= deadline)
            return;
        m_renderStep.releasePicture(pictures.front().pic);
        pictures.pop_front();
        if (m_syncClaimed > 0)
            --m_syncClaimed;
        m_input.countCatchUpDropped();
    }
}

void CNetStreamPlay::RenderStep()
{
    while (RenderOne()) {
    }
}

bool CNetStreamPlay::RenderOne()
{
    for (;;) {
        {
            std::lock_guard<InstanceMutex> lock(m_mutex);
            if (m_playMode != 49 || !m_started)
                break;
        }
        if (__BV_PICTURE_S__* black = m_renderStep.black())
            m_render.Draw(black, nullptr);
        bvcommon::CpuSlice::leavePlace();  // a decode step drawing here never sleeps on a CPU place
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }

    __BV_PICTURE_S__* taken = nullptr;
    bool tookPicture = false;   // the next step may run on this thread only after progress
    int64_t takenDeadline = 0;  // steady clock; 0: none
    // Unpaced live play may leave a new picture unconverted for up to a display refresh: if a
    // newer one comes meanwhile, this one would never have reached the screen.
    bool mayDefer = false;
    bool started;
    int mode;
    bool redrawOnly;
    bool step;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        started = m_started;
        mode = m_playMode;
        redrawOnly = m_syncRedraw;
        m_syncRedraw = false;
        step = m_step;
    }
    const bool haveCurrent = m_renderStep.hasCurrent();
    // A group member's step that is no redraw was given for the picture the group chose, whose
    // time is the group's time already: it is drawn also when the group paused meanwhile.
    const bool chosen = m_syncMember && !redrawOnly;
    if (started && mode != 49 && !redrawOnly && (mode != 3 || !haveCurrent || step || chosen)) {
        {
            std::lock_guard<InstanceMutex> lock(m_mutex);
            std::deque<WaitingPicture>& pictures = m_renderStep.waitingLocked();
            if ((!m_renderDeferred || m_step) && !pictures.empty()) {
                dropLatePicturesLocked();
                if (!pictures.empty()) {
                    taken = pictures.front().pic;
                    tookPicture = true;
                    takenDeadline = showDeadlineLocked(pictures.front());
                    pictures.pop_front();
                    if (m_syncClaimed > 0)
                        --m_syncClaimed;
                    mayDefer = m_bRealTime && !m_step;
                    m_step = false;
                }
                scheduleDecodeLocked();
            }
        }
    }
    bool decoding;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_playMode == 48 && taken)
            m_playMode = 3;
        decoding = m_decode.scheduledLocked();
    }

    bool drawLater = false;
    unsigned long long dueMs = 0;
    // Taken before the picture mutex: a step waiting for a place holds none of our locks. A
    // stop meanwhile ends the wait, and nothing is drawn.
    const std::atomic<bool> nothingToDraw {false};
    bvcommon::CpuStep cpu(started && mode != 49 ? m_started : nothingToDraw, true);
    if (taken && cpu.held() && takenDeadline != 0 && steadyMs() > takenDeadline) {
        // The wait for a place made it late after all.
        m_renderStep.releasePicture(taken);
        taken = nullptr;
        m_input.countCatchUpDropped();
    }
    if (taken)
        m_renderStep.replaceCurrent(taken);
    if (cpu.held()) {
        // The picture mutex is held while drawing, so a capture or a new placeholder never
        // frees the picture under the renderer.
        m_renderStep.withCurrent([&](__BV_PICTURE_S__* current, bool placeholder) {
            if (!placeholder) {
                std::lock_guard<std::mutex> t(m_timeMutex);
                // A cleared time (a seek) is set again by the next decoded frame: until then
                // the picture on screen counts for neither the time nor the statistics.
                if (m_currentTime != 0) {
                    m_currentTime = current->head.time;
                    updateRenderStats(current);
                }
            }
            // A redraw that would only hand a limited picture callback its old picture again
            // gives way to the newer one being decoded.
            const bool giveWay = !taken && decoding && m_render.FeedsOnlyLimitedCallback();
            const int rc = giveWay ? 0 : m_render.Draw(current, nullptr, mayDefer && current == taken, &dueMs);
            drawLater = rc == VideoRenderWrapper::kDrawLater;
            if (rc == -2) {
                ++bvplay::s_lack_resource;
                std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] update fail\n", "null", m_channel,
                            static_cast<void*>(this));
            }
            // Snapshots asked for with CapturePictureEx are taken from the picture just drawn.
            if (!placeholder)
                m_capture.Serve(current);
        });
    }

    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_renderScheduled = false;
    m_stepsIdle.notify_all();
    m_renderStep.setRefreshPending(false);
    m_renderStep.setDrawOwedAtMs(drawLater ? dueMs : 0);
    if (m_started && m_syncMember) {
        syncUpdateLocked();
    } else if (m_started) {
        // Only after a picture was taken off the queue: a step that took none (paused with
        // pictures waiting) must not go round on this thread.
        m_renderStep.allowDrawHere(tookPicture);
        TriggerRenderWithoutLock();
        m_renderStep.allowDrawHere(false);
    }
    return m_renderStep.takeDrawHere();
}
