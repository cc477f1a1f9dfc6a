#pragma once
// The byte form of a run of packs used by the thumbnail fixtures and their fuzz target: per
// pack its kind (1 byte), pack count (2), frame number (4), index (2), data length (2), then the
// data (cut to what is left and to the largest pack).
#include "BvNet/BvSyncSocketWrapper.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace bvtest {

// Reads the next pack at `at`; false when no whole pack head is left.
inline bool NextThumbnailPack(const uint8_t* data, size_t size, size_t& at, bvnet::PackBuf& pack)
{
    if (at + 11 > size)
        return false;
    pack.packType = data[at];
    std::memcpy(&pack.packCount, data + at + 1, 2);
    std::memcpy(&pack.frameNo, data + at + 3, 4);
    std::memcpy(&pack.packIndex, data + at + 7, 2);
    uint16_t length = 0;
    std::memcpy(&length, data + at + 9, 2);
    at += 11;
    length = uint16_t(std::min<size_t>({length, size - at, bvnet::PackBuf::kMaxData}));
    pack.dataSize = length;
    std::memcpy(pack.data, data + at, length);
    at += length;
    return true;
}

}  // namespace bvtest
