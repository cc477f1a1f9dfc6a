// The input queue of a stream instance and its overflow rule.
#include "StreamInputQueue.h"

void StreamInputQueue::push_back(Frame frame)
{
    // Counted before the move below, which leaves `frame` without data; the end-of-stream marker
    // counts no bytes.
    if (frame.data)
        m_bytes += bytesOf(frame.head());
    m_frames.push_back(std::move(frame));
}

bool StreamInputQueue::take(Frame& out)
{
    // The caller checks empty() first: front() of an empty deque is undefined.
    out = std::move(m_frames.front());
    m_frames.pop_front();
    if (!out.data)
        return false;
    m_bytes -= bytesOf(out.head());
    return true;
}

StreamInputQueue::Dropped StreamInputQueue::dropOlderHalf()
{
    Dropped report;
    report.countBefore = m_frames.size();
    report.bytesBefore = m_bytes;
    // Rounded up, so a single entry goes too: 5 queued drop 3, 1 drops 1.
    size_t toRemove = (report.countBefore + 1) / 2;
    bool haveFirst = false;
    FramePtr keptI;

    auto takeHead = [&]() {
        Frame q = std::move(m_frames.front());
        m_frames.pop_front();
        if (q.data) {
            m_bytes -= bytesOf(q.head());
            clampBytes();
            if (q.head()->type != BV_FRAME_TYPE_A) {
                if (!haveFirst) {
                    report.firstTime = q.head()->time;
                    haveFirst = true;
                }
                report.lastTime = q.head()->time;
            }
        }
        return q;
    };

    while (toRemove-- > 0 && !m_frames.empty()) {
        Frame q = takeHead();
        if (q.data && q.head()->type == BV_FRAME_TYPE_I)
            keptI = std::move(q.data);
    }
    // Without a key frame further on, this empties the queue and the kept 'I' frame is not put
    // back. Otherwise lastTime becomes the time of the key frame that stays.
    while (!m_frames.empty()) {
        const Frame& h = m_frames.front();
        if (h.data && bv_frame_is_key(h.head())) {
            report.lastTime = h.head()->time;
            break;
        }
        Frame q = takeHead();
        if (q.data && q.head()->type == BV_FRAME_TYPE_I)
            keptI = std::move(q.data);
    }
    // For example, I P P V P drops three entries and leaves V P; the 'I' frame returns and the
    // queue is I V P.
    if (keptI && !m_frames.empty() && m_frames.front().data && m_frames.front().head()->type == BV_FRAME_TYPE_V) {
        // The refresh frame needs its 'I' frame: decode it, do not show it.
        auto* h = reinterpret_cast<__BV_FRAME_S__*>(keptI.get());
        h->flags |= BV_FRAME_FLAG_NO_DISPLAY;
        // takeHead took these bytes off, so they count again.
        m_bytes += bytesOf(h);
        m_frames.push_front(Frame {std::move(keptI), m_frames.front().arrivalMs});
    }
    return report;
}

size_t StreamInputQueue::newestKeyAfterHead() const
{
    // Visits the last index down to 1 (4 entries: 3, 2, 1), never the head, which leaves 0 free to
    // mean none.
    for (size_t i = m_frames.size(); i-- > 1;) {
        const Frame& q = m_frames[i];
        if (q.data && q.head()->type == BV_FRAME_TYPE_I)
            return i;
    }
    return 0;
}

bool StreamInputQueue::newestVideoStamp(uint64_t& stamp) const
{
    // Audio frames and the marker are passed over; `stamp` is untouched when false is returned.
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (it->data && it->head()->type != BV_FRAME_TYPE_A) {
            stamp = it->head()->timestamp;
            return true;
        }
    }
    return false;
}
