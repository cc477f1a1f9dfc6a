/*
 * Backs one MP4 file with a stdio stream, in one of two ways. A file being written gathers bytes
 * in a private buffer, may list large pieces where they lie in the caller's memory, and drains
 * both in order. A file held in memory or read through patches keeps its own position instead:
 * writes to the former become patches, and reads lay patches over the disk bytes. A failed write
 * to the disk stays recorded in m_failed for a writer's close to report, since a write that
 * returned its length may only have been buffered.
 */
#include "Common/RecordFile/mp4/src/mp4file.h"
#include "Common/RecordFile/PieceWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>

namespace {
// 524288 bytes, mapped by the first write that needs them, so a file that is only read maps none.
constexpr size_t kWriteBuffer = 0x80000;
}

mp4file::mp4file() = default;

mp4file::mp4file(const char *path, bool readMode) : read_mode(readMode) { open(path, readMode); }

mp4file::~mp4file()
{
    close();
    releaseBuffer();
}

// Discards what is still buffered, and held entries may refer to this memory, so close flushes
// before calling it.
void mp4file::releaseBuffer()
{
    if (m_buf)
        ::munmap(m_buf, m_bufSize);
    m_buf = nullptr;
    m_bufSize = 0;
    m_used = 0;
}

namespace {
int openError(int err)
{
    if (err == ENOENT)
        return -2;
    if (err == EACCES || err == EPERM)
        return -3;
    return -1;
}
}  // namespace

// Closes the previous file first and forgets its failure. The read argument picks the kind of
// stream but leaves read_mode alone, which open_in_memory relies on.
int mp4file::open(const char *path, bool read)
{
    if (!path)
        return -1;
    close();
    m_failed = false;
    m_readLength = 0;
    m_inMemory = false;
    m_patches.clear();
    m_pos = 0;
    if (read) {
        m_stream = std::fopen(path, "rb");
        if (!m_stream)
            return openError(errno);
        struct stat st {};
        if (fstat(fileno(m_stream), &st) == 0)
            m_readLength = int64_t(st.st_size);
        return 0;
    }
    // A writer locks before it truncates, and holds the lock for the file's life: a file that
    // another writer (or a recovery) holds is left as it is. An empty file is not truncated:
    // ext4 takes a truncation to nothing for a file being replaced and starts writing all of
    // it out at its close, a wait the close of a fresh file need not have.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return openError(errno);
    struct stat st {};
    // Each of these failures, a lock held elsewhere included, ends as -1; closing the descriptor
    // also gives back a lock already taken.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd, 0) != 0)
        || !(m_stream = ::fdopen(fd, "wb"))) {
        ::close(fd);
        return -1;
    }
    // Our own buffer gathers a sample's pieces; the stream's would cut each sample into a
    // filling of its buffer, a direct write and a remainder: three calls where one does.
    std::setvbuf(m_stream, nullptr, _IONBF, 0);
    m_streamPos = 0;
    return 0;
}

// Opens an existing file for changes without creating or truncating it, positioned at its end. -4
// tells the caller that the lock could not be taken, apart from the codes of openError.
int mp4file::open_update(const char *path)
{
    if (!path)
        return -1;
    close();
    m_failed = false;
    m_readLength = 0;
    m_inMemory = false;
    m_patches.clear();
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return openError(errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -4;
    }
    if (!(m_stream = ::fdopen(fd, "r+b"))) {
        ::close(fd);
        return -1;
    }
    if (fseeko(m_stream, 0, SEEK_END) != 0) {
        close();
        return -1;
    }
    m_readLength = int64_t(ftello(m_stream));
    return 0;
}

int mp4file::open_in_memory(const char *path)
{
    const int rc = open(path, true);
    if (rc != 0)
        return rc;
    // read_mode stays the writer's: the completion builds its boxes as a writer does.
    m_inMemory = true;
    m_diskLength = m_readLength;
    // Writing starts behind the disk bytes, so the first patch appends unless the caller seeks
    // back.
    m_pos = m_diskLength;
    return 0;
}

std::vector<mp4file::Patch> mp4file::take_patches()
{
    std::vector<Patch> out;
    out.swap(m_patches);
    m_inMemory = false;
    return out;
}

void mp4file::set_patches(std::vector<Patch> patches)
{
    if (!m_stream)
        return;
    // From here the position is m_pos, taken over from the stream, and m_readLength covers the
    // patches, while m_diskLength keeps what the disk really holds.
    m_patches = std::move(patches);
    m_diskLength = m_readLength;
    m_pos = int64_t(ftello(m_stream));
    m_readLength = virtualLength();
}

// Length as a reader sees it: a disk length of 1000 with patches of 8 bytes at 40 and 200 bytes at
// 1000 gives 1200.
int64_t mp4file::virtualLength() const
{
    int64_t n = m_diskLength;
    for (const Patch &p : m_patches)
        n = std::max(n, p.at + int64_t(p.bytes.size()));
    return n;
}

// All or nothing: a range reaching past the virtual end returns 0 and leaves m_pos where it was.
// With 1000 bytes on disk and a 20-byte patch at 990, reading 20 bytes at 985 takes 15 from disk,
// then overlays 15 from the patch at out + 5.
int mp4file::readPatched(void *buffer, int length)
{
    const int64_t end = m_pos + int64_t(length);
    if (m_pos < 0 || end > virtualLength())
        return 0;
    auto *out = static_cast<uint8_t *>(buffer);
    // A gap between the disk's end and a patch behind it reads as zeros.
    std::memset(out, 0, size_t(length));
    if (m_pos < m_diskLength) {
        const size_t n = size_t(std::min(end, m_diskLength) - m_pos);
        if (fseeko(m_stream, off_t(m_pos), SEEK_SET) != 0 || std::fread(out, n, 1, m_stream) != 1)
            return 0;
    }
    // Later patches lie over earlier ones, as later writes over earlier bytes.
    for (const Patch &p : m_patches) {
        const int64_t from = std::max(m_pos, p.at), to = std::min(end, p.at + int64_t(p.bytes.size()));
        if (from < to)
            std::memcpy(out + (from - m_pos), p.bytes.data() + (from - p.at), size_t(to - from));
    }
    m_pos = end;
    return 1;
}

int mp4file::writePatch(const void *bytes, int length)
{
    const auto *b = static_cast<const uint8_t *>(bytes);
    // A write that continues the last patch extends it; one after a seek elsewhere starts a new
    // patch, even where it overlaps an older one.
    if (!m_patches.empty() && m_patches.back().at + int64_t(m_patches.back().bytes.size()) == m_pos)
        m_patches.back().bytes.insert(m_patches.back().bytes.end(), b, b + length);
    else
        m_patches.push_back(Patch{m_pos, std::vector<uint8_t>(b, b + length)});
    m_pos += length;
    return length;
}

// Queues the caller's bytes without copying them, so they must stay valid and unchanged until the
// next drain. Where borrowing is not possible they are copied by write instead.
void mp4file::write_borrowed(const void *bytes, size_t n)
{
    if (!m_borrowing || !m_stream || m_inMemory || patched() || !m_buf || n == 0) {
        write(bytes, int(n));
        return;
    }
    try {
        // Room for both entries is taken up front, so neither push_back below can throw halfway
        // and leave the list out of step with m_heldMark.
        m_held.reserve(m_held.size() + 2);
    } catch (const std::bad_alloc &) {
        write(bytes, int(n));
        return;
    }
    // Buffered bytes not yet listed precede the borrowed piece. Writing 4 bytes, borrowing 1000,
    // writing 4 and borrowing 500 lists buffer 0-4, the 1000, buffer 4-8, the 500.
    if (m_used > m_heldMark)
        m_held.push_back({nullptr, m_heldMark, m_used - m_heldMark});
    m_heldMark = m_used;
    m_held.push_back({static_cast<const uint8_t *>(bytes), 0, n});
    m_heldBytes += n;
}

void mp4file::drainHeld()
{
    std::vector<iovec> iov;
    bool ok = true;
    try {
        iov.reserve(m_held.size() + 1);
        for (const Held &h : m_held)
            iov.push_back({const_cast<uint8_t *>(h.data ? h.data : m_buf + h.off), h.len});
        // Bytes buffered after the last borrowed piece have no entry yet and go last.
        if (m_used > m_heldMark)
            iov.push_back({m_buf + m_heldMark, m_used - m_heldMark});
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    size_t total = 0;
    for (const iovec &v : iov)
        total += v.iov_len;
    m_held.clear();
    m_heldMark = 0;
    m_heldBytes = 0;
    m_used = 0;
    // The stream is unbuffered: its descriptor's position is the stream's.
    ok = ok && bvrecord::writePieces(fileno(m_stream), iov.data(), iov.size(), -1);
    if (!ok) {
        m_failed = true;
        // How much reached the file is unknown after a failure; -1 makes ftell ask the stream
        // instead of counting.
        m_streamPos = -1;
    } else if (m_streamPos >= 0) {
        m_streamPos += int64_t(total);
    }
}

void mp4file::drain()
{
    if (!m_held.empty() && m_stream) {
        drainHeld();
        return;
    }
    if (m_used && m_stream)
        put(m_buf, m_used);
    m_used = 0;
}

size_t mp4file::put(const void *bytes, size_t n)
{
    const size_t done = std::fwrite(bytes, 1, n, m_stream);
    if (done != n) {
        m_failed = true;
        m_streamPos = -1;
    } else if (m_streamPos >= 0) {
        m_streamPos += int64_t(n);
    }
    return done;
}

int mp4file::write(const void *bytes, int length)
{
    if (!m_stream)
        return -2;
    if (length <= 0)
        return 0;
    if (m_inMemory)
        return writePatch(bytes, length);
    if (patched())
        return -1;  // a file read through patches is not written
    const size_t n = size_t(length);
    if (!m_buf) {
        void *b = ::mmap(nullptr, kWriteBuffer, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (b != MAP_FAILED) {
            m_buf = static_cast<uint8_t *>(b);
            m_bufSize = kWriteBuffer;
        }
    }
    // If the mapping failed, m_bufSize is 0, both size tests fail and every write goes straight to
    // put.
    if (n < m_bufSize - m_used) {
        std::memcpy(m_buf + m_used, bytes, n);
        m_used += n;
        return length;
    }
    drain();
    if (n < m_bufSize) {
        std::memcpy(m_buf, bytes, n);
        m_used = n;
        return length;
    }
    return int(put(bytes, n));
}

// Sends the buffer and the pieces together, ideally in one call, leaving nothing buffered. Failure
// shows only in m_failed.
void mp4file::write_gathered(const struct iovec *pieces, int count)
{
    if (!m_stream || m_inMemory || patched() || count <= 0 || count > 128) {
        for (int i = 0; i < count; ++i)
            write(pieces[i].iov_base, int(pieces[i].iov_len));
        return;
    }
    if (!m_held.empty())
        drain();  // what is held comes first
    // The stream is unbuffered: its descriptor's position is the stream's.
    iovec iov[129];
    int n = 0;
    size_t total = 0;
    if (m_used)
        iov[n++] = {m_buf, m_used};
    for (int i = 0; i < count; ++i)
        if (pieces[i].iov_len)
            iov[n++] = pieces[i];
    for (int i = 0; i < n; ++i)
        total += iov[i].iov_len;
    m_used = 0;
    const int fd = fileno(m_stream);
    iovec *at = iov;
    size_t left = total;
    while (left > 0) {
        const ssize_t k = ::writev(fd, at, n - int(at - iov));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0) {
            m_failed = true;
            m_streamPos = -1;
            return;
        }
        left -= size_t(k);
        size_t done = size_t(k);
        // A short write resumes mid-piece: with pieces of 10 and 20 bytes and 15 written, the
        // first is skipped and the second continues at its byte 5 with 15 left.
        while (done > 0 && done >= at->iov_len) {
            done -= at->iov_len;
            ++at;
        }
        if (done > 0) {
            at->iov_base = static_cast<uint8_t *>(at->iov_base) + done;
            at->iov_len -= done;
        }
    }
    if (m_streamPos >= 0)
        m_streamPos += int64_t(total);
}

// Returns 1 only when the whole length was read; a partial read counts as 0.
int mp4file::read(void *buffer, int length)
{
    if (!m_stream)
        return -2;
    if (length <= 0)
        return 1;
    if (patched())
        return readPatched(buffer, length);
    return std::fread(buffer, size_t(length), 1, m_stream) == 1 ? 1 : 0;
}

int64_t mp4file::ftell()
{
    if (!m_stream)
        return -2;
    if (patched())
        return m_pos;
    // m_used already includes the listed buffer ranges, so m_heldBytes adds borrowed bytes only.
    if (m_streamPos >= 0)
        return m_streamPos + int64_t(m_used + m_heldBytes);
    return int64_t(ftello(m_stream)) + int64_t(m_used + m_heldBytes);
}

int mp4file::fseek(int64_t offset, int origin)
{
    if (!m_stream)
        return -2;
    if (patched()) {
        const int64_t base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? m_pos : virtualLength();
        if (base + offset < 0)
            return -1;
        m_pos = base + offset;
        return 0;
    }
    // Pending bytes belong at the old position and must leave before it moves.
    drain();
    const bool ok = fseeko(m_stream, off_t(offset), origin) == 0;
    if (m_streamPos >= 0)
        m_streamPos = ok ? int64_t(ftello(m_stream)) : -1;
    return ok ? 0 : -1;
}

// Leaves the position at the start of the file, not where it was.
int64_t mp4file::size()
{
    if (!m_stream)
        return -2;
    fseek(0, SEEK_END);
    const int64_t s = ftell();
    fseek(0, SEEK_SET);
    return s;
}

// Hands the bytes to the system; it does not wait for them to reach the disk.
void mp4file::flush()
{
    if (!m_stream)
        return;
    drain();
    if (std::fflush(m_stream) != 0)
        m_failed = true;
}

// The flush comes before the buffer is released, and closing the stream also ends the lock.
// Calling it again still reports an earlier failure.
int mp4file::close()
{
    if (!m_stream)
        return m_failed ? -1 : 0;
    const bool writing = !read_mode;
    flush();
    releaseBuffer();
    if (std::fclose(m_stream) != 0)
        m_failed = true;
    m_stream = nullptr;
    m_streamPos = -1;
    return (writing && m_failed) ? -1 : 0;
}
