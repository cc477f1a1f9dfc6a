#pragma once
// The decode step of a stream instance: the decoder holder, whether a step is scheduled on the
// task pool, the pool worker it ran on last, and whether anything was decoded since the start.
// The instance's main mutex guards the *Locked calls; the decoder is used by the one step that
// runs (or by a local player's own reader), with none of the instance's locks held.
#include "VideoDecodeWrapper.h"

#include "Common/BvFrame.h"

#include <atomic>
#include <cstdint>

class StreamDecodeStep
{
public:
    VideoDecodeWrapper& decoder() { return m_decoder; }

    bool scheduledLocked() const { return m_scheduled; }
    void setScheduledLocked(bool scheduled) { m_scheduled = scheduled; }
    // Marks a step scheduled and adds `task` to the pool, on the worker that ran the last one
    // when it is idle (the decoder's reference pictures are still in its caches). False, and
    // not scheduled, when the pool refused it.
    bool addLocked(long (*task)(void*), void* self);
    // Forgets the scheduled step and the first picture, for a new start.
    void resetLocked()
    {
        m_scheduled = false;
        m_firstDecoded = false;
    }

    // Decodes `frame` once it has a CPU place, which a stop meanwhile (running false) gives up:
    // the frame is then not decoded (-1). The decoder's return otherwise.
    // The picture is reduced toward reduceWidth x reduceHeight (0 x 0: not), see reduction().
    int decode(__BV_FRAME_S__* frame, __BV_DEC_FRAME_S__& dec, const std::atomic<bool>& running, int reduceWidth = 0,
               int reduceHeight = 0);
    // The reduction of the picture decode() made last (free() it), or null.
    BvPictureReduction* takeReduction() { return m_decoder.TakeReduction(); }
    // Releases the decoder's frame a decoded picture still refers to.
    static void releaseDecoderFrame(__BV_DEC_FRAME_S__& dec);

    // Written by the step, read by a snapshot on the caller's thread.
    void markDecoded() { m_firstDecoded = true; }
    bool decodedSinceStart() const { return m_firstDecoded; }

private:
    VideoDecodeWrapper m_decoder;
    bool m_scheduled = false;
    uint32_t m_worker = 0;
    std::atomic<bool> m_firstDecoded {false};
};
