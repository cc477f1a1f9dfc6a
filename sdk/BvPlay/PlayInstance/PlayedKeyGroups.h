#pragma once
// The frames a file-playing instance took off its input queue since the key frame before the
// last one: the group of pictures on screen and the one being decoded. A clip started while
// such an instance plays begins with them, at the key frame of the picture shown, because the
// queue itself holds frames read far ahead of the screen and the frames of the picture shown
// have already left it. The instance's main mutex guards it.
#include "Common/BvFrame.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class PlayedKeyGroups
{
public:
    // What one group may hold before it is given up (a clip then starts at the next key frame):
    // two of them fit the recorder's queue (CStreamRecorder::kQueueBytes) at once.
    static constexpr size_t kMaxGroupBytes = size_t(3) << 20;

    // A frame taken off the queue, `bytes` long (head and payload). An 'I' frame starts a group;
    // other frames join the current group, and are skipped while there is none.
    void add(const __BV_FRAME_S__* frame, size_t bytes);
    void clear();

    // Hands over, oldest first, the frames from the last key frame at or before `shownTime`
    // (microseconds, the picture on screen; 0 unknown: the newest key frame) up to the last
    // frame taken.
    void replay(uint64_t shownTime, const std::function<void(const __BV_FRAME_S__*, int)>& write) const;

    bool empty() const { return m_current.offsets.empty(); }

private:
    struct Group
    {
        std::vector<uint8_t> bytes;
        // Where each frame starts and its length; starts are kept 8-aligned for the head's fields.
        std::vector<std::pair<size_t, size_t>> offsets;
        uint64_t keyTime = 0;
        void reset()
        {
            bytes.clear();
            offsets.clear();
            keyTime = 0;
        }
        void replay(const std::function<void(const __BV_FRAME_S__*, int)>& write) const;
    };
    Group m_previous, m_current;
};
