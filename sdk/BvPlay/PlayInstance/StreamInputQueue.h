#pragma once
// The input queue of a stream instance: the compressed frames waiting for the decode step, the
// bytes they hold, the limit and the rule that keeps the queue decodable when it overflows, what
// the decode step took off it last (its arrival, whether it is shown, the audio frames for the
// sound holder), where pacing restarts after a catch-up, and the counts of frames refused or
// skipped. The instance's main mutex guards it; it holds no lock of its own (the two counts are
// atomic, read without it), so the playback and download players can queue the same way under
// theirs.
#include "Common/BvFrame.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

class StreamInputQueue
{
public:
    struct FreeDeleter
    {
        void operator()(void* p) const { std::free(p); }
    };
    using FramePtr = std::unique_ptr<uint8_t, FreeDeleter>;
    struct Frame
    {
        FramePtr data;          // null: end-of-stream marker
        int64_t arrivalMs = 0;  // steady clock at input; 0 unknown
        const __BV_FRAME_S__* head() const { return reinterpret_cast<const __BV_FRAME_S__*>(data.get()); }
    };
    // What an overflow dropped, for the instance's log: the count and bytes before, and the
    // times of the first and last video frame dropped.
    struct Dropped
    {
        size_t countBefore = 0;
        int32_t bytesBefore = 0;
        uint64_t firstTime = 0, lastTime = 0;
    };
    static constexpr int32_t kMaxBytes = 0xC800000;  // 200 MiB
    // The bytes a frame counts for: its head and payload.
    static int32_t bytesOf(const __BV_FRAME_S__* frame)
    {
        return static_cast<int32_t>(frame->length + BV_FRAME_HEAD_SIZE);
    }

    // Adds a frame (its bytes count) or the end-of-stream marker.
    void push_back(Frame frame);
    // The frames it holds before an overflow drops the older half.
    void setLimit(uint64_t frames) { m_limit = frames; }
    uint64_t limit() const { return m_limit; }
    // True when the next frame would overflow: the limit of frames queued or the bytes over the cap.
    bool full() const { return m_frames.size() >= m_limit || m_bytes > kMaxBytes; }
    // Takes the oldest entry off; a frame's bytes come off the count, which is not clamped
    // (clampBytes). False for the end-of-stream marker.
    bool take(Frame& out);
    void clampBytes()
    {
        if (m_bytes < 0)
            m_bytes = 0;
    }
    // Drops the older half and then everything up to the next key frame; when a 'V' frame is
    // left at the head, the last 'I' frame dropped goes back before it, decoded but not shown.
    Dropped dropOlderHalf();
    void clear()
    {
        m_frames.clear();
        m_bytes = 0;
    }
    // The index of the newest 'I' frame after the head, 0 when there is none.
    size_t newestKeyAfterHead() const;
    // The stamp of the newest video frame queued; false when none is.
    bool newestVideoStamp(uint64_t& stamp) const;

    // The frame the decode step took last: when it came in (0 unknown), and whether it is to be
    // decoded without being shown (it is late).
    void setTakenArrival(int64_t ms) { m_takenArrivalMs = ms; }
    int64_t takenArrivalMs() const { return m_takenArrivalMs; }
    void hideNext() { m_hideNext = true; }
    void clearHideNext() { m_hideNext = false; }
    bool takeHideNext()
    {
        const bool hide = m_hideNext;
        m_hideNext = false;
        return hide;
    }
    // Audio frames taken off for the sound holder, played once the main mutex is released.
    void keepAudio(FramePtr frame) { m_audioOut.push_back(std::move(frame)); }
    void takeAudio(std::vector<FramePtr>& out) { out.swap(m_audioOut); }
    // The stamp of the key frame a catch-up skipped to (0: none): its picture is shown at once
    // and pacing starts again from it.
    void setResyncStamp(uint64_t stamp) { m_resyncStamp = stamp; }
    uint64_t resyncStamp() const { return m_resyncStamp; }

    // Frames refused as malformed, and frames skipped to catch up with a live stream (queued
    // frames and decoded pictures dropped to reach the newest key frame).
    void countMalformed() { ++m_malformed; }
    int64_t malformed() const { return m_malformed; }
    void countCatchUpDropped(int64_t n = 1) { m_catchUpDropped += n; }
    int64_t catchUpDropped() const { return m_catchUpDropped; }

    bool empty() const { return m_frames.empty(); }
    size_t size() const { return m_frames.size(); }
    int32_t bytes() const { return m_bytes; }
    const Frame& front() const { return m_frames.front(); }
    const Frame& operator[](size_t i) const { return m_frames[i]; }
    using const_iterator = std::deque<Frame>::const_iterator;
    using const_reverse_iterator = std::deque<Frame>::const_reverse_iterator;
    const_iterator begin() const { return m_frames.begin(); }
    const_iterator end() const { return m_frames.end(); }
    const_reverse_iterator rbegin() const { return m_frames.rbegin(); }
    const_reverse_iterator rend() const { return m_frames.rend(); }

private:
    std::deque<Frame> m_frames;
    int32_t m_bytes = 0;
    uint64_t m_limit = 250;
    int64_t m_takenArrivalMs = 0;
    bool m_hideNext = false;
    std::vector<FramePtr> m_audioOut;
    uint64_t m_resyncStamp = 0;
    std::atomic<int64_t> m_malformed {0};
    std::atomic<int64_t> m_catchUpDropped {0};
};
