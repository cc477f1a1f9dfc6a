#pragma once
// Pacing and scaling of the picture callback: pictures closer than the minimum interval to
// the last one handed out (steady clock) are dropped before any conversion, the rest are
// scaled to the asked size before they become a BMP. Off (0) hands every picture at full size.
#include "Common/BvFrame.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

class PictureLimit
{
public:
    // minIntervalMs <= 0: no pacing; width or height <= 0: no scaling.
    void Set(int minIntervalMs, int width, int height);
    // True when pictures are paced (a minimum interval is set).
    bool limited();
    // True when this picture is to be dropped: the last one was handed out less than the
    // interval ago.
    bool dropNow() { return dropsForMs() > 0; }
    // For how many more milliseconds pictures are dropped (by what was handed out so far); 0
    // when one would be handed out now.
    int64_t dropsForMs();
    // The picture has been handed out (called when the callback returned, so pictures are at
    // least the interval apart however long a conversion or a callback takes).
    void handedOut();
    // The picture to convert: the given one, or its copy scaled to the asked size (kept here
    // until the next call). Null when scaling failed.
    const __BV_PICTURE_S__* scaled(const __BV_PICTURE_S__* picture);

private:
    std::mutex m_mutex;
    int m_intervalMs = 0, m_width = 0, m_height = 0;
    bool m_any = false;
    std::chrono::steady_clock::time_point m_last {};
    std::vector<uint8_t> m_planes;
    __BV_PICTURE_S__ m_scaled {};
};
