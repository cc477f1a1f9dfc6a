#include "Common/RecordFile/PieceWrite.h"

#include "Common/IovecAdvance.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace bvrecord {

namespace {
// Larger calls cost the kernel more a byte, not less: it gives a write page-cache folios as large
// as the call, and zeroing a large folio before the copy fills it goes out of the cache (16 files
// written in turn here: 0.43 CPU-s a GB in 64-KiB calls, 0.59 in 256-KiB, 0.9 in 1-MiB).
constexpr size_t kCallBytes = size_t(64) << 10;
}  // namespace

bool writePieces(int fd, iovec *pieces, size_t count, int64_t offset, uint64_t *written)
{
    uint64_t done = 0;
    bool ok = true;
    while (count > 0) {
        if (pieces->iov_len == 0) {
            ++pieces;
            --count;
            continue;
        }
        // At most kCallBytes a call, the last piece cut for the call only.
        int n = 0;
        size_t bytes = 0;
        const int most = int(std::min<size_t>(count, IOV_MAX));
        while (n < most && bytes < kCallBytes)
            bytes += pieces[n++].iov_len;
        const size_t whole = pieces[n - 1].iov_len;
        if (bytes > kCallBytes)
            pieces[n - 1].iov_len = whole - (bytes - kCallBytes);
        const ssize_t k = offset >= 0 ? ::pwritev(fd, pieces, n, off_t(offset + int64_t(done))) : ::writev(fd, pieces, n);
        pieces[n - 1].iov_len = whole;
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            ok = false;
            break;
        }
        done += uint64_t(k);
        bvcommon::advancePieces(pieces, count, size_t(k));
    }
    if (written)
        *written = done;
    return ok;
}

}  // namespace bvrecord
