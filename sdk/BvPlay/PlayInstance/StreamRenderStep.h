#pragma once
// The render step's pictures and state of a stream instance: the decoded pictures waiting to be
// drawn, the picture on screen with the placeholder and the black picture (under the picture
// mutex, which these calls take themselves and which is taken alone or before the renderer
// holder's), the pool that recycles pictures of the stream's size, the pacing state kept between
// pictures, and whether a draw is left to the thread that asked for it. The instance's main mutex
// guards everything but the picture on screen (the *Locked calls and the flags).
#include "Pacing.h"
#include "PictureCapture.h"
#include "PicturePool.h"

#include "Common/BvFrame.h"

#include <cstdint>
#include <deque>
#include <mutex>

class StreamRenderStep
{
public:
    // A decoded picture waiting to be drawn, with the steady-clock time its frame came in.
    struct WaitingPicture
    {
        __BV_PICTURE_S__* pic = nullptr;
        int64_t arrivalMs = 0;  // 0 unknown
    };

    StreamRenderStep();
    ~StreamRenderStep();
    StreamRenderStep(const StreamRenderStep&) = delete;
    StreamRenderStep& operator=(const StreamRenderStep&) = delete;

    // A picture of the decoded one's size (from the pool) holding a copy of it; null when none
    // can be had or the copy failed.
    __BV_PICTURE_S__* makePicture(const __BV_FRAME_S__* head, const __BV_DEC_FRAME_S__& dec);
    // Back to the pool; the black picture and the placeholder are freed, never the pool's.
    void releasePicture(__BV_PICTURE_S__* pic);
    // 32 × 32 black, drawn while a mode shows nothing and for a member taken out of its group.
    __BV_PICTURE_S__* black() const { return m_black; }
    // Frees the picture on screen, the placeholder and the black picture.
    void freeAll();

    std::deque<WaitingPicture>& waitingLocked() { return m_pictures; }
    void freeWaitingLocked();

    // The picture on screen (each call takes the picture mutex).
    bool hasCurrent();
    // The time of the picture on screen; false for none or the placeholder.
    bool currentTime(uint64_t& time);
    // The placeholder goes on screen while nothing is; false when there is no placeholder.
    bool showPlaceholder();
    // `pic` goes on screen; the picture it replaces goes back, unless it is the placeholder.
    void replaceCurrent(__BV_PICTURE_S__* pic);
    // Copies the planes of the picture on screen; false for none, the placeholder or no planes.
    bool copyCurrent(PictureCapture::Snapshot& out);
    void dropPlaceholder();
    void setPlaceholder(__BV_PICTURE_S__* pic);
    // Calls draw(current, isPlaceholder) with the picture mutex held, so a capture or a new
    // placeholder never frees the picture under the renderer; not called when none is on screen.
    template <typename Draw> void withCurrent(Draw&& draw)
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_current)
            draw(m_current, m_current == m_placeholder);
    }

    // Pacing state between pictures (main mutex).
    void pacingInto(BvPacingInput& in) const
    {
        in.nextRenderUs = m_nextRenderUs;
        in.lastStamp = m_lastShownStamp;
        in.lastKey = m_lastKeyKind;
    }
    void keepPacing(const BvPacingDecision& d)
    {
        m_nextRenderUs = d.nextRenderUs;
        m_lastShownStamp = d.lastStamp;
        m_lastKeyKind = d.lastKey;
    }
    void resetPacingLocked()
    {
        m_nextRenderUs = 0;
        m_lastShownStamp = 0;
        m_lastKeyKind = false;
    }

    // Set by the decode step while it asks for the render step of its new picture, and by the
    // render step while it asks for its next one; a render step asked for then whose draw is
    // cheap is left to that thread (drawHere) instead of a pool task or a timer.
    void allowDrawHere(bool allowed) { m_drawHereAllowed = allowed; }
    bool drawHereAllowed() const { return m_drawHereAllowed; }
    void drawHere() { m_drawHere = true; }
    bool takeDrawHere()
    {
        const bool here = m_drawHere;
        m_drawHere = false;
        return here;
    }
    // The scheduled render step is only the 40 ms refresh of the picture on screen.
    bool refreshPending() const { return m_refreshPending; }
    void setRefreshPending(bool pending) { m_refreshPending = pending; }
    // When a picture passed over for being too soon after the last is to be drawn (0: none).
    unsigned long long drawOwedAtMs() const { return m_drawOwedAtMs; }
    void setDrawOwedAtMs(unsigned long long ms) { m_drawOwedAtMs = ms; }

private:
    void buildBlackPicture();

    std::deque<WaitingPicture> m_pictures;
    std::mutex m_pictureMutex;
    __BV_PICTURE_S__* m_current = nullptr;
    __BV_PICTURE_S__* m_placeholder = nullptr;
    __BV_PICTURE_S__* m_black = nullptr;
    // Pictures of the stream's size, recycled.
    PicturePool m_picturePool;
    int64_t m_nextRenderUs = 0;
    uint64_t m_lastShownStamp = 0;
    bool m_lastKeyKind = false;
    bool m_drawHereAllowed = false, m_drawHere = false;
    bool m_refreshPending = false;
    unsigned long long m_drawOwedAtMs = 0;
};
