#pragma once
// The input queue of a stream instance: the compressed frames waiting for the decode step, the
// bytes they hold, and the rule that keeps the queue decodable when it overflows. The instance's
// main mutex guards it; it holds no lock of its own, so the playback and download players can
// queue the same way under theirs.
#include "Common/BvFrame.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>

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
    // True when the next frame would overflow: `limit` frames queued or the bytes over the cap.
    bool full(uint64_t limit) const { return m_frames.size() >= limit || m_bytes > kMaxBytes; }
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
};
