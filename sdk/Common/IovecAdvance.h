// Moves a gathered write's pieces past the bytes the system took: whole pieces are dropped and
// the first one left is cut at its front, so that the next call goes on where this one stopped.
#pragma once

#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

namespace bvcommon {

template <typename Count> inline void advancePieces(iovec*& pieces, Count& count, size_t taken)
{
    while (count > 0 && taken >= pieces->iov_len) {
        taken -= pieces->iov_len;
        ++pieces;
        --count;
    }
    if (count > 0 && taken > 0) {
        pieces->iov_base = static_cast<uint8_t*>(pieces->iov_base) + taken;
        pieces->iov_len -= taken;
    }
}

}  // namespace bvcommon
