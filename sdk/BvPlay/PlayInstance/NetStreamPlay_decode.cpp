// Decode step of the stream instance: one frame off the queue into one picture.
#include "NetStreamPlay.h"

#include "BvPlay/PlayLibState.h"
#include "BvPlay/Video/AppleRender.h"
#include "Common/CpuStepGate.h"
#include "SysMMTimerMngr.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

long CNetStreamPlay::decodeTask(void* self)
{
    auto* p = static_cast<CNetStreamPlay*>(self);
    // Everything the step calls out to (decode, capture and message callbacks) runs inside it.
    bvcommon::CallbackScope scope(bvcommon::Sdk::Play, static_cast<CPlayInstance*>(p));
    // The CPU place of the first frame serves the following ones (and the draws made here) for
    // a slice of time, instead of a leave and an enter, often a thread switch, per frame.
    bvcommon::CpuSlice slice;
    p->DecodeStep();
    return 0;
}

void CNetStreamPlay::scheduleDecodeLocked()
{
    if (!m_started || m_input.empty() || m_renderStep.waitingLocked().size() >= m_maxPictures ||
        m_decode.scheduledLocked())
        return;
    if (!m_decode.addLocked(decodeTask, this))
        m_stepsIdle.notify_all();  // the next input tries again; stop must not wait for it
}

void CNetStreamPlay::DecodeStep()
{
    // One scheduled step decodes while it may: the next frame goes on on this
    // thread instead of a new task per frame (the flag stays set meanwhile).
    for (;;) {
        bool drawHere = false;
        const bool more = DecodeOne(drawHere);
        // The render step of the picture just made, marked as scheduled: a stop waits for it.
        if (drawHere)
            RenderStep();
        if (!more)
            return;
    }
}

bool CNetStreamPlay::DecodeOne(bool& drawHere)
{
    drawHere = false;
    __BV_FRAME_S__* frame = nullptr;
    bool hide;
    std::vector<FramePtr> audio;
    PictureCapture::TimeCallback capture;
    int64_t arrivalMs;
    {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        m_input.clearHideNext();
        GetFrame(frame);
        // Only a clear after this frame was taken makes its picture one of the old stream: a
        // clear with no step in flight would otherwise cost the first picture after a seek.
        m_cleared = false;
        hide = m_input.takeHideNext();
        arrivalMs = m_input.takenArrivalMs();
        m_input.takeAudio(audio);
        capture = m_capture.timeCallback();
        if (!frame) {
            // Cleared in the same hold as the queue was read: a stop waits for this step,
            // and the sound below is played before the stop can close the output.
            if (audio.empty()) {
                m_decode.setScheduledLocked(false);
                m_stepsIdle.notify_all();
                return false;
            }
        }
    }
    if (!audio.empty())
        playAudioFrames(audio);
    if (!frame) {
        std::lock_guard<InstanceMutex> lock(m_mutex);
        if (m_started && !m_input.empty() && m_renderStep.waitingLocked().size() < m_maxPictures)
            return true;
        m_decode.setScheduledLocked(false);
        m_stepsIdle.notify_all();
        return false;
    }
    FramePtr owned(reinterpret_cast<uint8_t*>(frame));
    {
        std::lock_guard<std::mutex> t(m_timeMutex);
        if (m_currentTime == 0)
            m_currentTime = frame->time;
    }

    __BV_DEC_FRAME_S__ dec {};
    dec.channel = bv_frame_channel(frame);
    // No lock of ours is held here. A stop meanwhile ends the wait for a place: the frame is
    // then not decoded (rc -1, no picture).
    // Reduced toward the size shown now while its rows are still in the cache (at its draw, a
    // large picture comes from memory again); the draw checks that the size still holds.
    int bw = 0, bh = 0;
    if (!capture.callback && !(frame->flags & BV_FRAME_FLAG_NO_DISPLAY) && !hide &&
        !m_render.ReductionSize(*frame, bw, bh))
        bw = bh = 0;
    const int rc = m_decode.decode(frame, dec, m_started, bw, bh);

    __BV_PICTURE_S__* pic = nullptr;
    if (!(frame->flags & BV_FRAME_FLAG_NO_DISPLAY) && !hide) {
        if (rc == -2) {
            ++bvplay::s_lack_resource;
            std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] decode return -2, w:%d, h:%d, ch:%d\n", "null",
                        m_channel, static_cast<void*>(this), frame->video.width, frame->video.height,
                        bv_frame_channel(frame));
            reportShortage();
        } else if (rc == 0 && bvplay::s_lack_resource == 0) {
            m_decode.markDecoded();
            if (capture.callback) {
                // Pictures go to the capture callback instead of the screen, in its format
                // and with their time.
                _CAPTURE_CALLBACK_PARAM_ param {};
                param.mode = 2;
                param.target = reinterpret_cast<void*>(capture.callback);
                param.user = capture.user;
                param.format = capture.format;
                param.time = frame->time;
                CAppleRender::SaveImageWithoutLock(&dec, param);
            } else if (dec.decoderFrame) {
                pic = bv_picture_wrap(frame, dec.decoderFrame);  // takes the reference
                if (pic)
                    dec.decoderFrame = nullptr;
                else
                    pic = m_renderStep.makePicture(frame, dec);
            } else {
                pic = m_renderStep.makePicture(frame, dec);
                if (!pic) {
                    ++bvplay::s_lack_resource;
                    std::printf("[%s ch:%d this:%p] ===kolvy [resources shortage] after decode copy new fail, size:%d\n",
                                "null", m_channel, static_cast<void*>(this), dec.width * dec.height * 3 / 2 + 104);
                }
            }
        }
    }

    StreamDecodeStep::releaseDecoderFrame(dec);
    if (BvPictureReduction* r = m_decode.takeReduction()) {
        if (pic)
            pic->reduction = r;
        else
            std::free(r);
    }
    std::lock_guard<InstanceMutex> lock(m_mutex);
    m_decode.setScheduledLocked(false);
    m_stepsIdle.notify_all();
    if (pic) {
        if (m_cleared) {
            m_renderStep.releasePicture(pic);
        } else if (m_syncMember) {
            m_renderStep.waitingLocked().push_back(WaitingPicture {pic, arrivalMs});
            syncUpdateLocked();
        } else {
            m_renderStep.waitingLocked().push_back(WaitingPicture {pic, arrivalMs});
            // A new picture does not wait for the refresh of the old one: the
            // refresh is withdrawn (if it has not fired yet) and the picture paced now.
            if (m_renderScheduled && m_renderStep.refreshPending() &&
                CSysMMTimerMngr::Instance()->CancelTimers(this) > 0) {
                m_renderScheduled = false;
                m_stepsIdle.notify_all();
                m_renderDeferred = false;
                m_renderStep.setRefreshPending(false);
            }
            m_renderStep.allowDrawHere(true);
            TriggerRenderWithoutLock();
            m_renderStep.allowDrawHere(false);
            drawHere = m_renderStep.takeDrawHere();
        }
    }
    m_cleared = false;
    if (m_started && !m_input.empty() && m_renderStep.waitingLocked().size() < m_maxPictures) {
        m_decode.setScheduledLocked(true);
        return true;
    }
    return false;
}
