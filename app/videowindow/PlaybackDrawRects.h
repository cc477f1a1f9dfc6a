#pragma once
// What a playback session's draw callback (remote or local files) may read on the play library's render thread: the
// device object, the session and the zoom and snapshot rectangles (fractions of the surface),
// kept per session token. The GUI thread replaces an entry as a whole; the callback takes one
// copy under the same lock, so it never sees half of a change.
#include "BvPlay/BvPlayTypes.h"

#include <QtGlobal>

class devBase;

struct PlaybackDrawRects
{
    devBase *dev = nullptr;   // a remote session's device; null for a local file session
    unsigned vendor = 0;      // a local file session's player
    void *session = nullptr;
    bool zoom = false;
    bv_rect zoomRect{0, 0, 0, 0};
    bool shot = false;
    bv_rect shotRect{0, 0, 0, 0};
};

namespace PlaybackDrawRegistry {

// A token no other session of the process holds.
quint64 newToken();
void set(quint64 token, const PlaybackDrawRects &rects);
void drop(quint64 token);
// A copy of the token's entry; false when the session has none (stopped or never started).
bool get(quint64 token, PlaybackDrawRects *out);
// The draw callback of a local file session (play library's render thread): the zoom rectangle
// of the session whose token the callback's context carries, drawn in red.
void drawLocalZoom(void *session, void *user);

}  // namespace PlaybackDrawRegistry
