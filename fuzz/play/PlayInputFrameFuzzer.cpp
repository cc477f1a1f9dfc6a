// Arbitrary bytes as a run of frames (a 40-byte head, then the payload its length names) fed
// to a started stream instance without a window. A frame whose length runs past the input is
// handed with the bytes there are, so the size and the head disagree.
#include "BvPlay/BvPlay.h"
#include "FrameRun.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    BvPlayInitPlayLib(4, 0, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BVPLAY_HANDLE h = BvPlayCreatePlayInstance(2);
    if (!h)
        return 0;
    BvPlayStartPlay(h);
    forEachFrame(data, size, [&](const __BV_FRAME_S__ *f, size_t n) { BvPlayInputNetFrame(h, f, int(n)); });
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    return 0;
}
