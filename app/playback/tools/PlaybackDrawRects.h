#pragma once
// What a playback session's draw callback may read on the play library's render thread: the
// device object, the session and the zoom and snapshot rectangles (fractions of the surface),
// kept per session token. The GUI thread replaces an entry as a whole; the callback takes one
// copy under the same lock, so it never sees half of a change.
#include "sdkwrapper/brevanto/Include/bv_sdk_wrapper.h"

#include <QtGlobal>

class devBase;

struct PlaybackDrawRects
{
    devBase *dev = nullptr;
    void *session = nullptr;
    bool zoom = false;
    bv_rect zoomRect{0, 0, 0, 0};
    bool shot = false;
    bv_rect shotRect{0, 0, 0, 0};
};

namespace PlaybackDrawRegistry {

void set(quint64 token, const PlaybackDrawRects &rects);
void drop(quint64 token);
// A copy of the token's entry; false when the session has none (stopped or never started).
bool get(quint64 token, PlaybackDrawRects *out);

}  // namespace PlaybackDrawRegistry
