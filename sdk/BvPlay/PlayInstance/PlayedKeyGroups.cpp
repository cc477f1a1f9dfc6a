#include "PlayedKeyGroups.h"

#include <utility>

void PlayedKeyGroups::add(const __BV_FRAME_S__* frame, size_t bytes)
{
    if (!frame || bytes < BV_FRAME_HEAD_SIZE)
        return;
    if (frame->type == BV_FRAME_TYPE_I) {
        // The buffers are swapped, not freed: the next group reuses the older one's room.
        std::swap(m_previous, m_current);
        m_current.reset();
        m_current.keyTime = frame->time;
    } else if (m_current.offsets.empty()) {
        return;  // no key frame to start from yet
    }
    const size_t start = (m_current.bytes.size() + 7) & ~size_t(7);
    if (start + bytes > kMaxGroupBytes) {
        // A group this long is no help for a clip: both go, and the next key frame starts again.
        m_previous.reset();
        m_current.reset();
        return;
    }
    const auto* p = reinterpret_cast<const uint8_t*>(frame);
    m_current.offsets.emplace_back(start, bytes);
    m_current.bytes.resize(start);
    m_current.bytes.insert(m_current.bytes.end(), p, p + bytes);
}

void PlayedKeyGroups::clear()
{
    m_previous.reset();
    m_current.reset();
}

void PlayedKeyGroups::Group::replay(const std::function<void(const __BV_FRAME_S__*, int)>& write) const
{
    for (const auto& o : offsets)
        write(reinterpret_cast<const __BV_FRAME_S__*>(bytes.data() + o.first), int(o.second));
}

void PlayedKeyGroups::replay(uint64_t shownTime, const std::function<void(const __BV_FRAME_S__*, int)>& write) const
{
    if (m_current.offsets.empty())
        return;
    // The newest key frame may have been decoded before its picture reached the screen: the
    // picture shown then still belongs to the group before it.
    const bool fromPrevious = shownTime != 0 && m_current.keyTime > shownTime && !m_previous.offsets.empty();
    if (fromPrevious)
        m_previous.replay(write);
    m_current.replay(write);
}
