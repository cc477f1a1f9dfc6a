/*
 * Holds one map from session token to rectangles behind one mutex. Writers and the render-thread
 * reader take that lock for the whole access, and a reader leaves with a copy, so no reference
 * into the map outlives the lock.
 */
#include "videowindow/PlaybackDrawRects.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace {

std::mutex &drawMutex()
{
    static std::mutex m;
    return m;
}

std::unordered_map<quint64, PlaybackDrawRects> &drawEntries()
{
    static std::unordered_map<quint64, PlaybackDrawRects> entries;
    return entries;
}

}  // namespace

namespace PlaybackDrawRegistry {

quint64 newToken()
{
    // Atomic, so tokens need no lock; the first one handed out is 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

void set(quint64 token, const PlaybackDrawRects &rects)
{
    std::lock_guard<std::mutex> lock(drawMutex());
    drawEntries()[token] = rects;
}

void drop(quint64 token)
{
    std::lock_guard<std::mutex> lock(drawMutex());
    drawEntries().erase(token);
}

bool get(quint64 token, PlaybackDrawRects *out)
{
    std::lock_guard<std::mutex> lock(drawMutex());
    const auto it = drawEntries().find(token);
    if (it == drawEntries().end())
        return false;
    *out = it->second;
    return true;
}

}  // namespace PlaybackDrawRegistry
