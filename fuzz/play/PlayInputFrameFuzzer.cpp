// Arbitrary bytes as a run of frames (a 40-byte head, then the payload its length names) fed
// to a started stream instance without a window. A frame whose length runs past the input is
// handed with the bytes there are, so the size and the head disagree.
#include "BvPlay/BvPlay.h"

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
    size_t pos = 0;
    while (size - pos >= BV_FRAME_HEAD_SIZE) {
        uint32_t length = 0;
        std::memcpy(&length, data + pos + offsetof(__BV_FRAME_S__, length), sizeof length);
        const size_t left = size - pos;
        const size_t chunk = length <= left - BV_FRAME_HEAD_SIZE ? BV_FRAME_HEAD_SIZE + length : left;
        // An allocation of its own, so reading past the frame is caught.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[chunk]);
        std::memcpy(copy.get(), data + pos, chunk);
        BvPlayInputNetFrame(h, reinterpret_cast<const __BV_FRAME_S__ *>(copy.get()), int(chunk));
        pos += chunk;
    }
    BvPlayStopPlay(h);
    BvPlayDestroyPlayInstance(h);
    return 0;
}
