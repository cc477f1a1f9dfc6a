#pragma once
// The allocator's thresholds, held for the life of the process. glibc raises its mmap threshold
// to the size of the largest mapped block freed so far (up to 32 MiB) and its trim threshold to
// twice that. Then every arena, of the hundred or so a client with many worker threads has, keeps
// that much freed memory at its top instead of giving it back, and a busy client's memory grows
// each time decoders, pictures and buffers move between threads (an alarm popup's change of
// streams left 6-13 MB behind in a minute). Held,
// blocks of 512 KiB and more get mappings of their own, and an arena trims what it frees at its
// top once it passes the default trim threshold of 128 KiB. The limit lies above the
// blocks that come and go per picture or frame (a converted cell picture, an I-frame copy), which
// stay in the arenas.
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace bvcommon {

constexpr int kHeapMmapThreshold = 512 * 1024;

inline void holdHeapThresholds()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, kHeapMmapThreshold);
#endif
}

}  // namespace bvcommon
