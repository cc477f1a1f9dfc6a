#pragma once
// Trace lines of the device libraries (a stream's first frame, playback commands, talk
// heartbeats, decoder set-ups): for developers, so they are off unless the client or a tool
// turns them on. Faults are not traces: they are printed whatever this says.
#include <cstdio>

namespace bvcommon {

bool debugLogOn();
void setDebugLog(bool on);

}  // namespace bvcommon

#define BV_DEBUGF(...)                  \
    do {                                \
        if (::bvcommon::debugLogOn())   \
            std::printf(__VA_ARGS__);   \
    } while (0)
