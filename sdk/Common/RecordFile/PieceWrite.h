#pragma once
// Gathered writes of held pieces, for the record files that write a batch straight from the
// memory its frames already sit in.
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>

namespace bvrecord {

// Writes every piece, in order: at `offset` (pwritev) or, when it is negative, at the descriptor's
// own position (writev). Goes on behind short writes and interruptions, at most IOV_MAX pieces a
// call; false when a write fails or takes nothing (a full disk must not spin here). The pieces are
// used up. `written` (may be null) gets the bytes that went in.
bool writePieces(int fd, iovec *pieces, size_t count, int64_t offset, uint64_t *written = nullptr);

}  // namespace bvrecord
