// The draw rectangles of remote playback sessions, read by a render thread while the GUI thread
// replaces them; built on its own so that the ThreadSanitizer run takes it without the page.
#include "videowindow/PlaybackDrawRects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The render thread reads whole entries while the GUI thread replaces them (run under TSan).
TEST(PlaybackDrawRects, ARenderThreadReadsWholeEntries)
{
    constexpr quint64 token = 0x5eed;
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::thread render([&] {
        while (!done.load()) {
            PlaybackDrawRects r;
            if (PlaybackDrawRegistry::get(token, &r) && r.zoom && (r.zoomRect.x0 != r.zoomRect.x1 || r.zoomRect.y0 != r.zoomRect.y1))
                torn.fetch_add(1);
        }
    });
    for (int i = 0; i < 20000; ++i) {
        PlaybackDrawRects r;
        r.zoom = true;
        // Each entry's two halves carry the same number: a torn read would mix two.
        r.zoomRect = bv_rect{float(i), float(-i), float(i), float(-i)};
        PlaybackDrawRegistry::set(token, r);
        if (i % 1000 == 0)
            PlaybackDrawRegistry::drop(token);
    }
    done = true;
    render.join();
    PlaybackDrawRegistry::drop(token);
    EXPECT_EQ(torn.load(), 0);
    PlaybackDrawRects r;
    EXPECT_FALSE(PlaybackDrawRegistry::get(token, &r));
}
