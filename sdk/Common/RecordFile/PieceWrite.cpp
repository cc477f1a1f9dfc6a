#include "Common/RecordFile/PieceWrite.h"

#include "Common/IovecAdvance.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace bvrecord {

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
        const int n = int(std::min<size_t>(count, IOV_MAX));
        const ssize_t k = offset >= 0 ? ::pwritev(fd, pieces, n, off_t(offset + int64_t(done))) : ::writev(fd, pieces, n);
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
