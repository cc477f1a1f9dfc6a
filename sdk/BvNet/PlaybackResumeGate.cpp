/*
 * Filters and renumbers frame records after a reopen: Delivered must get the record as Admit left
 * it, because its saved times and number are what Admit continues from after the next Reopen.
 */
#include "PlaybackResumeGate.h"

#include "Common/BvFrame.h"

#include <cstring>

namespace bvnet {

void PlaybackResumeGate::Reopen()
{
    m_dropping = m_last_video_us != 0;
    m_renumber = 0;
}

void PlaybackResumeGate::Forget() { *this = PlaybackResumeGate(); }

bool PlaybackResumeGate::Admit(uint8_t* record, uint32_t length)
{
    if (!record || length < BV_FRAME_HEAD_SIZE)
        return false;
    __BV_FRAME_S__ f;
    std::memcpy(&f, record, sizeof f);
    const bool video = bv_frame_is_video(&f);
    if (m_dropping) {
        // Audio newer than the last delivered passes even while video is still dropped; other
        // types wait for the first newer video frame.
        if (f.type == BV_FRAME_TYPE_A ? f.time <= m_last_audio_us : (!video || f.time <= m_last_video_us))
            return false;
        if (video) {
            m_dropping = false;
            // Kept for the frames that follow: last 120 and new 31 give 90, so 31 becomes 121 and
            // 32 becomes 122; unsigned wrap covers a higher new number.
            m_renumber = m_last_video_no + 1 - f.frameNo;
        }
    }
    if (video && m_renumber) {
        f.frameNo += m_renumber;
        std::memcpy(record + offsetof(__BV_FRAME_S__, frameNo), &f.frameNo, sizeof f.frameNo);
    }
    return true;
}

void PlaybackResumeGate::Delivered(const uint8_t* record, uint32_t length)
{
    if (!record || length < BV_FRAME_HEAD_SIZE)
        return;
    __BV_FRAME_S__ f;
    std::memcpy(&f, record, sizeof f);
    if (bv_frame_is_key(&f))
        m_resume_us = f.time;
    if (bv_frame_is_video(&f)) {
        m_last_video_us = f.time;
        m_last_video_no = f.frameNo;
    } else if (f.type == BV_FRAME_TYPE_A) {
        m_last_audio_us = f.time;
    }
}

}  // namespace bvnet
