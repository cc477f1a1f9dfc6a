#pragma once
// Arbitrary bytes as a run of frame records (a 40-byte head, then the payload its length
// names). A frame whose length runs past the input is handed with the bytes there are, so the
// size and the head disagree. Each frame gets an allocation of its own, so reading past it is
// caught.
#include "Common/BvFrame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

template <typename Fn>
void forEachFrame(const uint8_t *data, size_t size, Fn fn)
{
    size_t pos = 0;
    while (size - pos >= BV_FRAME_HEAD_SIZE) {
        uint32_t length = 0;
        std::memcpy(&length, data + pos + offsetof(__BV_FRAME_S__, length), sizeof length);
        const size_t left = size - pos;
        const size_t chunk = length <= left - BV_FRAME_HEAD_SIZE ? BV_FRAME_HEAD_SIZE + length : left;
        std::unique_ptr<uint8_t[]> copy(new uint8_t[chunk]);
        std::memcpy(copy.get(), data + pos, chunk);
        fn(reinterpret_cast<const __BV_FRAME_S__ *>(copy.get()), chunk);
        pos += chunk;
    }
}
