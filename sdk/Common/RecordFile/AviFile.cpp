/*
 * Writes, reads and repairs AVI files in which a frame record follows the data of each media
 * chunk. A writer keeps a head of fixed size at the front, appends chunks while collecting index
 * entries and frame times in its handle, and adds index and time table when it closes. A reader
 * takes the chunk list from that index, or rebuilds it by scanning for chunks whose records agree
 * with them, and then hands out frames in file order or by number. A repair runs the same scan and
 * finishes the file through the writer's closing step. The handle's mode (0 writing, 1 reading, 2
 * repairing) decides which calls apply.
 */
#include "Common/RecordFile/AviFile.h"

#include "Common/RecordFile/DiskBudget.h"
#include "Common/RecordFile/PieceWrite.h"
#include "Common/RecordFile/RecordFrameHead.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

using namespace bvrec;

// Each thread sees its own last error. Success does not reset it, so it means something only after
// a call has reported failure.
thread_local int AVI_errno = 0;

namespace {

// The head keeps this size whatever it describes, so it can be rewritten in place while the chunks
// behind it stay where they are.
constexpr int64_t kHeadLen = 2048;
// Below 2^31, so the positions and lengths of a file written here fit the 32-bit fields of head
// and index.
constexpr int64_t kMaxFileBytes = 2000000000LL;
constexpr int kVideoRecordLen = 40;
// Eight bytes more than a video record; the first four of them can hold a block header that was
// taken off the sound data.
constexpr int kAudioRecordLen = 48;
constexpr uint32_t kMaxHdrlLen = 1 << 20;
// Bytes of chunks a batched writer holds before it writes them: one write a megabyte instead
// of one for every chunk.
constexpr size_t kBatchBytes = size_t(1) << 20;

// Moves every byte at off with `io` (::pread or ::pwrite); short transfers continue where they
// stopped, and a transfer of nothing (end of file, full disk) fails.
template <typename Byte, typename Io>
bool transferAll(Io io, int fd, Byte *p, size_t len, int64_t off)
{
    while (len > 0) {
        ssize_t n = io(fd, p, len, off_t(off));
        // An interrupted call moved nothing, so it is repeated with the same position and length.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        off += n;
        len -= size_t(n);
    }
    return true;
}

bool pwriteAll(int fd, const void *data, size_t len, int64_t off)
{
    return transferAll(::pwrite, fd, static_cast<const uint8_t *>(data), len, off);
}

// Writes every byte of the vectors at off; short writes continue where they stopped.
bool preadAll(int fd, void *data, size_t len, int64_t off)
{
    return transferAll(::pread, fd, static_cast<uint8_t *>(data), len, off);
}

void put4cc(uint8_t *p, const char *s) { std::memcpy(p, s, 4); }

int64_t fileLengthOf(int fd)
{
    // A failed fstat gives -1, which the callers' minimum length checks then refuse like a file
    // that is too short.
    struct stat st {};
    return fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

// 25 fps gives 40000 and 30 fps gives 33333. A rate near zero or below gives 0, which avoids a
// division by zero and a result too large for 32 bits.
uint32_t usPerFrame(double fps) { return fps < 0.001 ? 0u : uint32_t(1000000.0 / fps + 0.5); }

// The 2048-byte head from the context. `indexWritten` sets the has-index flag.
void buildHead(const avi_file_t *a, uint8_t *h, bool withAudio, bool indexWritten, int64_t fileLen)
{
    std::memset(h, 0, kHeadLen);
    // The end of the stream lists, where the JUNK filler starts: 212 with video alone, 320 with
    // the 108 bytes of the audio list. The filler shrinks by as much, so an audio list can be
    // added later without moving any chunk.
    const int m = withAudio ? 320 : 212;
    const uint32_t uspf = usPerFrame(a->fps);
    put4cc(h, "RIFF");
    wr32le(h + 4, uint32_t(fileLen - 8));
    put4cc(h + 8, "AVI ");
    put4cc(h + 12, "LIST");
    wr32le(h + 16, uint32_t(m - 20));
    put4cc(h + 20, "hdrl");
    put4cc(h + 24, "avih");
    wr32le(h + 28, 56);
    wr32le(h + 32, uspf);
    wr32le(h + 36, 10000000);
    // Bit 0x10 says that an index exists. AVI_needs_repair and the reader go by it, so it may be
    // set only once index and time table are in the file.
    wr32le(h + 44, indexWritten ? 0x10030 : 0x10020);
    wr32le(h + 48, uint32_t(a->videoFrames));
    wr32le(h + 56, withAudio ? 2 : 1);
    wr32le(h + 64, uint32_t(a->width));
    wr32le(h + 68, uint32_t(a->height));
    put4cc(h + 88, "LIST");
    wr32le(h + 92, 116);
    put4cc(h + 96, "strl");
    put4cc(h + 100, "strh");
    wr32le(h + 104, 56);
    put4cc(h + 108, "vids");
    std::memcpy(h + 112, a->compressor, 4);
    // Scale and rate of the stream: 1000000 / 40000 is 25 fps, which is how parseHdrl gets the
    // rate back.
    wr32le(h + 128, uspf);
    wr32le(h + 132, 1000000);
    wr32le(h + 140, uint32_t(a->videoFrames));
    // The conventional stream header: flags 0, quality -1 (the default), sample size 0. A flag
    // of 1 marks the stream disabled and a sample size of -1 fixed-size samples to other players.
    wr32le(h + 148, 0xFFFFFFFFu);
    put4cc(h + 164, "strf");
    wr32le(h + 168, 40);
    wr32le(h + 172, 40);
    wr32le(h + 176, uint32_t(a->width));
    wr32le(h + 180, uint32_t(a->height));
    wr16le(h + 184, 1);
    wr16le(h + 186, uint16_t(a->bitsPerPixel));
    std::memcpy(h + 188, a->compressor, 4);
    // The size a repair read from a damaged head may be anything: the product wraps, never overflows.
    wr32le(h + 192, uint32_t(a->width) * uint32_t(a->height) * 4u);
    if (withAudio) {
        // At least 1, because the stream length below divides by it.
        const uint32_t blockLen = a->audioBlockLen > 0 ? uint32_t(a->audioBlockLen) : 1u;
        put4cc(h + 212, "LIST");
        wr32le(h + 216, 100);
        put4cc(h + 220, "strl");
        put4cc(h + 224, "strh");
        wr32le(h + 228, 64);
        put4cc(h + 232, "auds");
        wr32le(h + 252, blockLen);
        wr32le(h + 256, uint32_t(a->audioBitRate / 8));
        wr32le(h + 264, uint32_t(a->audioBytes / blockLen));
        wr32le(h + 272, 0xFFFFFFFFu);
        wr32le(h + 276, blockLen);
        put4cc(h + 296, "strf");
        wr32le(h + 300, 16);
        wr16le(h + 304, uint16_t(a->audioFormat));
        wr16le(h + 306, uint16_t(a->audioChannels));
        wr32le(h + 308, uint32_t(a->audioRate));
        wr32le(h + 312, uint32_t(a->audioBitRate / 8));
        wr16le(h + 316, uint16_t(blockLen));
        wr16le(h + 318, uint16_t(a->audioBits));
    }
    put4cc(h + m, "JUNK");
    // The filler's data starts at m + 8 and must end at 2036, where the movi list begins: with m =
    // 212 its length is 1816, with m = 320 it is 1708.
    wr32le(h + m + 4, uint32_t(2028 - m));
    // The recording's length in seconds, kept inside the filler, where other players skip it.
    wr32le(h + m + 12, uint32_t(a->lastTime - a->firstTime));
    put4cc(h + 2036, "LIST");
    // A list's length counts from its type tag at 2044. With chunks ending at 5000 it is 2956; the
    // index lies outside the list.
    wr32le(h + 2040, uint32_t((a->pos > kHeadLen ? a->pos : kHeadLen) - 2044));
    put4cc(h + 2044, "movi");
}

bool withAudioList(const avi_file_t *a) { return a->audioChannels != 0 && a->audioBytes != 0; }

// Writes the chunks a batched writer holds; false (AVI_ERR_WRITE) when they did not all go in.
bool flushPending(avi_file_t *a)
{
    if (a->pending.empty() && a->pieces.empty())
        return true;
    bool ok = true;
    // Without pieces the held chunks form one run of bytes. With pieces, copied bytes and borrowed
    // frame data alternate and go out as one gathered write.
    if (a->pieces.empty()) {
        ok = pwriteAll(a->fd, a->pending.data(), a->pending.size(), a->pendingAt);
    } else {
        std::vector<iovec> iov;
        try {
            iov.reserve(a->pieces.size());
            // A copied piece is kept as an offset and becomes a pointer only here, because the
            // buffer may have moved while it grew.
            for (const avi_file_t::piece &p : a->pieces)
                iov.push_back({const_cast<uint8_t *>(p.data ? p.data : a->pending.data() + p.copied), p.len});
        } catch (const std::bad_alloc &) {
            ok = false;
        }
        ok = ok && bvrecord::writePieces(a->fd, iov.data(), iov.size(), a->pendingAt);
        a->pieces.clear();
        a->heldBytes = 0;
    }
    // The batch is let go whether or not it was written, and with it the borrowed pointers; a
    // failed one is not tried again.
    a->pending.clear();
    if (!ok)
        AVI_errno = AVI_ERR_WRITE;
    return ok;
}

// Writes index and time table (when closing), then the head; truncates behind the data.
int rewriteHead(avi_file_t *a, bool withAudio, bool closing)
{
    // The data the index and the head describe goes first.
    int rc = flushPending(a) ? 0 : -1;
    // The end of the chunks. The index is added to this local value and not to a->pos, from which
    // buildHead takes the length of the movi list.
    int64_t end = a->pos > kHeadLen ? a->pos : kHeadLen;
    bool indexWritten = false;
    if (closing) {
        std::vector<uint8_t> buf(8 + a->idx.size() * 16);
        put4cc(buf.data(), "idx1");
        wr32le(buf.data() + 4, uint32_t(a->idx.size() * 16));
        for (size_t i = 0; i < a->idx.size(); ++i) {
            uint8_t *e = buf.data() + 8 + i * 16;
            std::memcpy(e, a->idx[i].tag, 4);
            wr32le(e + 4, a->idx[i].flags);
            wr32le(e + 8, a->idx[i].pos);
            wr32le(e + 12, a->idx[i].len);
        }
        // One 64-bit time for each video frame, in a JUNK chunk that must follow the index
        // directly, since the reader looks for it nowhere else.
        std::vector<uint8_t> tt(8 + a->timeTable.size() * 8);
        put4cc(tt.data(), "JUNK");
        wr32le(tt.data() + 4, uint32_t(a->timeTable.size() * 8));
        for (size_t i = 0; i < a->timeTable.size(); ++i)
            wr64le(tt.data() + 8 + i * 8, a->timeTable[i]);
        if (pwriteAll(a->fd, buf.data(), buf.size(), end) && pwriteAll(a->fd, tt.data(), tt.size(), end + int64_t(buf.size()))) {
            // Set only when both parts are written. Otherwise the head goes out without the flag
            // and `end` stays in front of the failed index, so a writer cuts the remains off and
            // the file can still be repaired.
            indexWritten = true;
            end += int64_t(buf.size() + tt.size());
        } else {
            AVI_errno = AVI_ERR_WRITE_INDEX;
            rc = -1;
        }
    }
    uint8_t head[kHeadLen];
    buildHead(a, head, withAudio || withAudioList(a), indexWritten, end);
    // A repair only appends: it never shortens the file.
    if (!pwriteAll(a->fd, head, kHeadLen, 0) || (a->mode != 2 && ::ftruncate(a->fd, off_t(end)) != 0)) {
        AVI_errno = AVI_ERR_CLOSE;
        return -1;
    }
    return rc;
}

int writeMediaChunk(avi_file_t *a, const uint8_t *data, int64_t len, bool audio, bool key, const uint8_t *record, int recordLen,
                    bool borrowData = false)
{
    if (len < 0 || len > 0xFFFFFFF0LL)
        return -1;
    if (a->pos < kHeadLen)
        a->pos = kHeadLen;
    // Counts the index entries that closing will add, so the limit is met before the chunk is
    // written and the file can still be completed. Nothing has changed at this point, and a caller
    // can close the file and go on in a new one.
    if (len + a->pos + recordLen + int64_t(a->idx.size()) * 16 + 32 >= kMaxFileBytes + 1) {
        AVI_errno = AVI_ERR_SIZELIM;
        return -1;
    }
    avi_index_entry e{};
    // The last letter marks a key frame: "00db" for key frames, "00dc" for the others. The reader
    // compares three letters to find video and the fourth to find key frames.
    std::memcpy(e.tag, audio ? "01wb" : (key ? "00db" : "00dc"), 4);
    e.flags = (!audio && key) ? 0x10 : 0;
    e.pos = uint32_t(a->pos);
    // The length covers the data alone. The record behind it belongs to no chunk for other
    // players, and the reader here adds its size itself.
    e.len = uint32_t(len);
    uint8_t hdr[8];
    std::memcpy(hdr, e.tag, 4);
    wr32le(hdr + 4, uint32_t(len));
    // Keeps the start of each chunk even, which the search for chunks in a damaged file relies on.
    // A frame of 101 bytes takes 8 + 101 + 40 + 1 = 150.
    const int pad = int((len + recordLen) & 1);
    static const uint8_t zero = 0;
    const int64_t total = 8 + len + recordLen + pad;
    if (a->batched && a->borrowed) {
        // Held as pieces: head, record and pad copied, the video data itself only if borrowed.
        if (a->heldBytes > 0 && a->heldBytes + size_t(total) > kBatchBytes && !flushPending(a))
            return -1;
        // A chunk of a whole batch or more goes to the direct write below. Whatever was held has
        // been flushed just before, so the file order stays that of the calls.
        if (size_t(total) < kBatchBytes) {
            // Borrowed data is not counted: a borrowed frame of 5000 bytes with a 40-byte record
            // copies only 48. The caller must leave the frame's bytes untouched until the batch is
            // written, by a later chunk, a head rewrite, AVI_flush or AVI_close.
            const size_t copies = 8 + size_t(recordLen) + size_t(pad) + (borrowData ? 0 : size_t(len));
            try {
                // Room for the four parts a chunk can add at most. All allocation is done before
                // the chunk is recorded, and the index entry comes last, so running out of memory
                // leaves no entry without its chunk.
                a->pieces.reserve(a->pieces.size() + 4);
                a->pending.reserve(std::max(a->pending.size() + copies, size_t(64) << 10));
                a->idx.push_back(e);
            } catch (const std::bad_alloc &) {
                AVI_errno = AVI_ERR_NO_MEM;
                return -1;
            }
            if (a->pieces.empty())
                a->pendingAt = a->pos;
            // Room reserved: nothing here allocates. Copied bytes next to copied bytes are one piece.
            const auto copy = [a](const uint8_t *p, size_t n) {
                if (n == 0)
                    return;
                // The record of one frame and the head of the next lie side by side in the buffer
                // and merge here. A run of borrowed frames therefore needs about two pieces each
                // instead of four.
                if (!a->pieces.empty() && !a->pieces.back().data && a->pieces.back().copied + a->pieces.back().len == a->pending.size())
                    a->pieces.back().len += n;
                else
                    a->pieces.push_back({nullptr, a->pending.size(), n});
                a->pending.insert(a->pending.end(), p, p + n);
            };
            copy(hdr, 8);
            if (borrowData && len > 0)
                a->pieces.push_back({data, 0, size_t(len)});
            else
                copy(data, size_t(len));
            copy(record, size_t(recordLen));
            copy(&zero, size_t(pad));
            a->heldBytes += size_t(total);
            a->pos += total;
            return 0;
        }
    } else if (a->batched) {
        // Held with the chunks before it while they fit in a batch; a batch's worth or more
        // goes out by itself.
        if (!a->pending.empty() && a->pending.size() + size_t(total) > kBatchBytes && !flushPending(a))
            return -1;
        if (size_t(total) < kBatchBytes) {
            try {
                // The check above keeps the held bytes within one batch, so this single
                // reservation lasts and the buffer never has to move.
                a->pending.reserve(kBatchBytes);
                a->idx.push_back(e);
            } catch (const std::bad_alloc &) {
                AVI_errno = AVI_ERR_NO_MEM;
                return -1;
            }
            if (a->pending.empty())
                a->pendingAt = a->pos;
            std::vector<uint8_t> &b = a->pending;  // room reserved: nothing here allocates
            b.insert(b.end(), hdr, hdr + 8);
            b.insert(b.end(), data, data + len);
            if (recordLen > 0)
                b.insert(b.end(), record, record + recordLen);
            if (pad)
                b.push_back(0);
            a->pos += total;
            return 0;
        }
    }
    // One system call for the chunk: head, data, trailing record and pad byte.
    struct iovec iov[4] = {{hdr, 8},
                           {const_cast<uint8_t *>(data), size_t(len)},
                           {const_cast<uint8_t *>(record), size_t(recordLen)},
                           {const_cast<uint8_t *>(&zero), size_t(pad)}};
    // Reached without batching or with a chunk too large for it. The chunk goes straight to
    // a->pos.
    const bool ok = bvrecord::writePieces(a->fd, iov, 4, a->pos);
    const int64_t at = a->pos + total - pad;
    if (!ok) {
        // The chunk is not in the file: the next one overwrites its remains, and the index
        // must not list it.
        AVI_errno = AVI_ERR_WRITE;
        return -1;
    }
    // Listed only after the write succeeded. If there is no memory for the entry, a->pos stays and
    // the next chunk overwrites this one.
    try {
        a->idx.push_back(e);
    } catch (const std::bad_alloc &) {
        AVI_errno = AVI_ERR_NO_MEM;
        return -1;
    }
    a->pos = at + pad;
    return 0;
}

void noteTime(avi_file_t *a, uint64_t us)
{
    // Whole seconds, rounded down: 10900000 gives 10 and 12100000 gives 12, so the head would
    // state 2. The first time is kept from the first chunk, the last is simply the latest one
    // noted.
    const int64_t secs = int64_t(us / 1000000ULL);
    if (!a->haveFirstTime) {
        a->firstTime = secs;
        a->haveFirstTime = true;
    }
    a->lastTime = secs;
}

bool tagMatches3(const char *a, const char *b) { return std::memcmp(a, b, 3) == 0; }

}  // namespace

avi_file_t *AVI_open_output_file(const char *path)
{
    auto *a = new (std::nothrow) avi_file_t;
    if (!a) {
        AVI_errno = AVI_ERR_NO_MEM;
        return nullptr;
    }
    // Opened without O_TRUNC on purpose of order: truncating would happen before the lock below is
    // tested and would empty a file that another writer still holds. Old contents are cut by the
    // first rewriteHead instead.
    a->fd = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (a->fd < 0) {
        delete a;
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    // Held for the file's life: a repair must never touch a file that is still being written,
    // and a second writer must not write over the first.
    if (::flock(a->fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(a->fd);
        delete a;
        AVI_errno = AVI_ERR_OPEN;
        return nullptr;
    }
    a->mode = 0;
    // Stands until AVI_set_video names another code, so that a head written before then has a
    // valid one.
    std::memcpy(a->compressor, "H264", 4);
    return a;
}

void AVI_set_video(avi_file_t *a, int width, int height, const char *compressor, int bits, double fps)
{
    if (!a || a->mode != 0)
        return;
    // Only stored here. The values reach the file with the next head, so they belong before the
    // first frame.
    a->width = width;
    a->height = height;
    a->bitsPerPixel = bits;
    a->fps = fps;
    // Copies exactly four characters, so the code must be at least that long.
    std::memcpy(a->compressor, compressor, 4);
}

void AVI_set_audio(avi_file_t *a, int channels, int rate, int bits, int blockLen, int bitRate, int format)
{
    if (!a || a->mode != 0)
        return;
    a->audioChannels = channels;
    a->audioRate = rate;
    a->audioBits = bits;
    a->audioBlockLen = blockLen;
    a->audioBitRate = bitRate;
    a->audioFormat = format;
}

int AVI_write_frame(avi_file_t *a, const uint8_t *data, int64_t len, int key, const uint8_t *record, int recordLen,
                    bool borrowData)
{
    if (!a || a->mode != 0) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    // Written before the first frame, so the file has a head from the start, and once more before
    // the second. The rewrite flushes, so even a batched writer has its first frame in the file by
    // then.
    if (a->videoFrames < 2) {
        const int64_t keep = a->pos;
        if (rewriteHead(a, false, false) != 0)
            return -1;
        a->pos = keep > kHeadLen ? keep : kHeadLen;
    }
    // Taken before the write, which moves a->pos past the chunk.
    const int64_t chunkPos = a->pos;
    if (writeMediaChunk(a, data, len, false, key != 0, record, recordLen, borrowData) != 0)
        return -1;
    const uint64_t t = recordLen >= kFrameHeadLen ? frameTime(record) : 0;
    noteTime(a, t);
    // One time for each video chunk, in step with the index; a failed write returns before this
    // line and leaves both unchanged. A record too short for a frame head counts as time 0.
    a->timeTable.push_back(t);
    a->lastVideoPos = chunkPos;
    a->lastVideoLen = len;
    ++a->videoFrames;
    return 0;
}

int AVI_write_audio(avi_file_t *a, const uint8_t *data, int64_t len, const uint8_t *record, int recordLen)
{
    if (!a || a->mode != 0) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    // No sound is counted yet, so the audio list has to be asked for explicitly. From the second
    // chunk on withAudioList finds it by itself, which keeps it in the head that closing writes.
    if (a->audioChunks == 0) {
        const int64_t keep = a->pos;
        if (rewriteHead(a, true, false) != 0)
            return -1;
        a->pos = keep > kHeadLen ? keep : kHeadLen;
    }
    if (writeMediaChunk(a, data, len, true, false, record, recordLen) != 0)
        return -1;
    noteTime(a, recordLen >= kFrameHeadLen ? frameTime(record) : 0);
    a->audioBytes += len;
    ++a->audioChunks;
    return 0;
}

int AVI_dup_frame(avi_file_t *a)
{
    if (!a || a->mode != 0) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    // Chunks start at 2048 or later, so 0 means that there is no frame to repeat yet.
    if (a->lastVideoPos == 0)
        return 0;
    // Only the index grows: the new entry points at the chunk already stored. The time table gets
    // no entry, so its count no longer fits and readRefFrameInfo takes the times from the records
    // when the file is opened.
    avi_index_entry e{};
    std::memcpy(e.tag, "00db", 4);
    e.flags = 0x10;
    e.pos = uint32_t(a->lastVideoPos);
    e.len = uint32_t(a->lastVideoLen);
    a->idx.push_back(e);
    ++a->videoFrames;
    a->mustUseIndex = true;
    return 0;
}

void AVI_set_batched(avi_file_t *a, bool on)
{
    // Before the first chunk: nothing is held yet.
    if (a && a->mode == 0 && a->pending.empty())
        a->batched = on;
}

void AVI_set_borrowed(avi_file_t *a, bool on)
{
    // Refused while anything is held, because a batch is either one run of bytes or a list of
    // pieces. Borrowing turns batching on as well, and switching it off leaves batching as it is.
    if (a && a->mode == 0 && a->pending.empty() && a->pieces.empty()) {
        a->borrowed = on;
        a->batched = a->batched || on;
    }
}

int AVI_flush(avi_file_t *a)
{
    if (!a || a->mode != 0)
        return 0;
    // Neither head nor index is written here. The chunks are in the file, though, where a scan or
    // a repair can find them, and borrowed frames are free again.
    return flushPending(a) ? 0 : -1;
}

int64_t AVI_bytes_remain(avi_file_t *a)
{
    if (!a || a->mode != 0)
        return 0;
    // Held chunks count as used, since a->pos already includes them. With a->pos at 2048 and an
    // empty index the result is 1999997944.
    return kMaxFileBytes - a->pos - 8 - int64_t(a->idx.size()) * 16;
}

int AVI_close(avi_file_t *a)
{
    if (!a)
        return -1;
    int rc = 0;
    // Flushes held chunks first, so borrowed frames must still be valid when the file is closed.
    if (a->mode == 0 && rewriteHead(a, false, true) != 0)
        rc = -1;
    if (a->fd >= 0 && ::close(a->fd) != 0 && a->mode == 0) {
        AVI_errno = AVI_ERR_CLOSE;
        rc = -1;
    }
    // The handle is gone even when -1 is returned, so it must not be used or closed again.
    delete a;
    return rc;
}

// ---- reading ----

namespace {

bool parseHdrl(avi_file_t *a, const std::vector<uint8_t> &hdrl)
{
    size_t p = 4;  // after "hdrl"
    int streams = -1;
    int lastType = 0;  // 1 video, 2 audio of the most recent "strh"
    bool haveVideo = false, haveVideoStrf = false, haveAudio = false;
    while (p + 8 <= hdrl.size()) {
        const char *tag = reinterpret_cast<const char *>(&hdrl[p]);
        uint32_t len = rd32le(&hdrl[p + 4]);
        if (std::memcmp(tag, "LIST", 4) == 0) {
            // Steps over tag, length and list type, so the chunks of nested lists are visited in
            // one flat walk.
            p += 12;  // enter the list
            continue;
        }
        // A length that runs past the header list ends the walk; what was found so far is judged
        // at the end.
        if (len > hdrl.size() - p - 8)
            break;
        const uint8_t *d = &hdrl[p + 8];
        if (std::memcmp(tag, "strh", 4) == 0 && len >= 36) {
            // Streams of other kinds are counted too, because the number in a chunk's tag is the
            // stream's place among all of them.
            ++streams;
            lastType = 0;
            if (!haveVideo && std::memcmp(d, "vids", 4) == 0) {
                haveVideo = true;
                lastType = 1;
                std::memcpy(a->compressor, d + 4, 4);
                const uint32_t scale = rd32le(d + 20), rate = rd32le(d + 24);
                // A scale of 0 leaves the rate as it was instead of dividing by it.
                if (scale != 0)
                    a->fps = double(rate) / scale;
                a->videoFrames = rd32le(d + 32);
                a->videoStream = streams;
            } else if (!haveAudio && std::memcmp(d, "auds", 4) == 0) {
                haveAudio = true;
                lastType = 2;
                a->audioStream = streams;
                a->audioBytes = rd32le(d + 32);
            }
        } else if (std::memcmp(tag, "strf", 4) == 0) {
            if (lastType == 1 && len >= 12) {
                a->width = int(rd32le(d + 4));
                a->height = int(rd32le(d + 8));
                haveVideoStrf = true;
            } else if (lastType == 2 && len >= 16) {
                a->audioFormat = rd16le(d);
                a->audioChannels = rd16le(d + 2);
                a->audioRate = int(rd32le(d + 4));
                // Bytes a second become bits a second in 64 bits and are capped, so a damaged
                // header cannot overflow the int.
                a->audioBitRate = int(std::min<uint64_t>(uint64_t(rd32le(d + 8)) * 8, 0x7FFFFFFF));
                a->audioBlockLen = rd16le(d + 12);
                a->audioBits = rd16le(d + 14);
            }
            // A format belongs to the stream header just before it; a second one in the same list
            // is ignored.
            lastType = 0;
        }
        // Chunks are padded to an even length, so 5 bytes of data advance by 14. The 64-bit sum
        // keeps a length near 2^32 from wrapping to 0.
        p += 8 + ((uint64_t(len) + 1) & ~uint64_t(1));
    }
    return haveVideo && haveVideoStrf;
}

// The avih flags of the header list say that the writer completed the index.
bool hdrlSaysIndexed(const std::vector<uint8_t> &hdrl)
{
    // The buffer begins at file offset 20, so its byte 24 is the flags field that buildHead writes
    // at 44.
    return hdrl.size() >= 28 && std::memcmp(&hdrl[4], "avih", 4) == 0 && (rd32le(&hdrl[24]) & 0x10) != 0;
}

bool chunkHeadMatches(avi_file_t *a, int64_t at, const avi_index_entry &e)
{
    uint8_t h[8];
    if (at < 0 || at + 8 > a->fileLength || !preadAll(a->fd, h, 8, at))
        return false;
    // Tag and length must both agree, so that an index offset counted from the wrong place is not
    // accepted by chance.
    return std::memcmp(h, e.tag, 4) == 0 && rd32le(h + 4) == e.len;
}

// A media chunk as this system writes it: a known tag and, behind the data, the frame record
// whose type and length agree with the chunk. Anything else is not taken for a chunk.
struct OwnChunk
{
    // `end` is where the next chunk should start, behind record and pad, while `len` is the data
    // alone.
    int64_t pos = 0, end = 0;
    uint32_t len = 0;
    char tag[4] = {};
    bool video = false;
    uint64_t time = 0;
};

bool readOwnChunk(int fd, int64_t p, int64_t fileLen, OwnChunk &c)
{
    uint8_t h[8];
    if (p < 0 || p + 8 > fileLen || !preadAll(fd, h, 8, p))
        return false;
    const bool video = std::memcmp(h, "00db", 4) == 0 || std::memcmp(h, "00dc", 4) == 0;
    const bool audio = std::memcmp(h, "01wb", 4) == 0;
    if (!video && !audio)
        return false;
    // In 64 bits, so a damaged length near 2^32 makes an end past the file, which is refused, and
    // not a small wrapped one.
    const int64_t len = rd32le(h + 4);
    const int recLen = video ? kVideoRecordLen : kAudioRecordLen;
    const int64_t pad = (len + recLen) & 1;
    const int64_t end = p + 8 + len + recLen + pad;
    if (end > fileLen)
        return false;  // cut off: the recording stopped inside this chunk
    uint8_t rec[kAudioRecordLen];
    if (!preadAll(fd, rec, size_t(recLen), p + 8 + len) || !hasFrameMagic(rec))
        return false;
    const char t = frameType(rec);
    const uint32_t recPayload = frameLength(rec);
    // A sound record may state 4 bytes more than its chunk holds, because its block header was
    // moved into the record: a block of 164 bytes is stored as 160, and its record still says 164.
    if (video ? (!isVideoType(t) || recPayload != uint32_t(len))
              : (t != 'A' || (recPayload != uint32_t(len) && uint64_t(recPayload) != uint64_t(len) + 4)))
        return false;
    c.pos = p;
    c.end = end;
    c.len = uint32_t(len);
    std::memcpy(c.tag, h, 4);
    c.video = video;
    c.time = frameTime(rec);
    return true;
}

// The next offset from `from` on (chunks start at even offsets) where a whole chunk lies; -1
// when there is none. Used to step over a damaged chunk instead of giving up the rest.
int64_t findNextOwnChunk(int fd, int64_t from, int64_t fileLen)
{
    from = (from + 1) & ~int64_t(1);
    // Read in blocks of 64 KiB, so that a long damaged stretch does not cost a system call for
    // each offset.
    std::vector<uint8_t> buf(1 << 16);
    while (from + 8 <= fileLen) {
        const int64_t n = std::min<int64_t>(int64_t(buf.size()), fileLen - from);
        if (!preadAll(fd, buf.data(), size_t(n), from))
            return -1;
        for (int64_t i = 0; i + 4 <= n; i += 2) {
            const uint8_t *b = &buf[size_t(i)];
            if (b[0] != '0' || !((b[1] == '0' && b[2] == 'd' && (b[3] == 'b' || b[3] == 'c')) ||
                                 (b[1] == '1' && b[2] == 'w' && b[3] == 'b')))
                continue;
            OwnChunk c;
            // Coded data can contain the same four letters, so a tag counts only when the record
            // behind it fits too.
            if (readOwnChunk(fd, from + i, fileLen, c))
                return from + i;
        }
        if (n < 8)
            break;
        from += n - 4;  // a tag may straddle two blocks (n - 4 keeps the offset even)
        from &= ~int64_t(1);
    }
    return -1;
}

// Every whole chunk from `from` to the end of the file, stepping over damage.
std::vector<OwnChunk> scanOwnChunks(int fd, int64_t from, int64_t fileLen)
{
    std::vector<OwnChunk> out;
    int64_t p = from;
    while (p + 8 <= fileLen) {
        OwnChunk c;
        if (readOwnChunk(fd, p, fileLen, c)) {
            if (c.pos > 0xFFFFFFFFLL)
                break;  // beyond what an index entry can address
            out.push_back(c);
            p = c.end;
            continue;
        }
        // Starting at p + 1 makes sure that the search moves on from the place that just failed,
        // so the loop ends.
        const int64_t q = findNextOwnChunk(fd, p + 1, fileLen);
        if (q < 0)
            break;
        p = q;
    }
    return out;
}

// Rebuilds the chunk list (and the time table) from the movi data alone.
void scanMovi(avi_file_t *a)
{
    // Both lists are replaced together, so that times and video entries match one to one. The
    // positions are absolute file offsets, which is why the caller sets its base to 0 afterwards.
    a->idx.clear();
    a->timeTable.clear();
    for (const OwnChunk &c : scanOwnChunks(a->fd, a->moviStart, a->fileLength)) {
        avi_index_entry e{};
        std::memcpy(e.tag, c.tag, 4);
        e.flags = std::memcmp(c.tag, "00db", 4) == 0 ? 0x10 : 0;
        e.pos = uint32_t(c.pos);
        e.len = c.len;
        a->idx.push_back(e);
        if (c.video)
            a->timeTable.push_back(c.time);
    }
}

// Reference information of every video frame from the records behind the chunks; the number
// of video chunks that carry a frame record.
int64_t readRefFrameInfo(avi_file_t *a)
{
    if (!a)
        return 0;
    // Frames ahead of the first key frame refer to the first frame of the file.
    int64_t lastKeyPos = a->videoIndex.empty() ? 0 : a->videoIndex[0].pos;
    int32_t lastKeyIdx = 0;
    char secondType = 0;
    int64_t records = 0;
    // The time table of an index without one (or with one that does not fit) comes from the records.
    const bool fillTimes = a->timeTable.size() != a->videoIndex.size();
    if (fillTimes)
        a->timeTable.assign(a->videoIndex.size(), 0);
    for (size_t i = 0; i < a->videoIndex.size(); ++i) {
        avi_video_entry &v = a->videoIndex[i];
        uint8_t h[kFrameHeadLen];
        const bool haveRec = v.pos + v.len + kFrameHeadLen <= a->fileLength &&
                             preadAll(a->fd, h, kFrameHeadLen, v.pos + v.len) && hasFrameMagic(h);
        if (haveRec) {
            ++records;
            const char t = frameType(h);
            // An 'I' frame becomes the reference of itself and of the frames after it. A 'V' frame
            // can be a seek target too, but its reference stays the 'I' frame before it, and
            // AVI_seek_by_time uses that difference to tell them apart.
            if (t == 'I') {
                lastKeyPos = v.pos;
                lastKeyIdx = int32_t(i);
            } else if (t == 'V') {
                v.key = 1;
            }
            if (i == 1)
                secondType = t;
            if (fillTimes)
                a->timeTable[i] = frameTime(h);
        } else if (v.key) {
            lastKeyPos = v.pos;  // a foreign file: the chunk tag says key frame
            lastKeyIdx = int32_t(i);
        }
        v.refPos = lastKeyPos;
        v.refIndex = lastKeyIdx;
        v.decodeOnly = 0;
    }
    // Decided by the frame type, as the private format does: a file whose second video frame
    // is a 'V' frame starts with that frame, its key frame only decoded.
    if (secondType == 'V') {
        // The first frame will be handed out marked as decode-only. Despite its name,
        // startAtSecond is false when the shown part begins at the second frame.
        a->videoIndex[0].decodeOnly = 1;
        a->firstFrameShown = false;
        a->startAtSecond = false;
    }
    return records;
}

}  // namespace

avi_file_t *AVI_open_input_file(const char *path, int getIndex)
{
    auto *a = new (std::nothrow) avi_file_t;
    if (!a) {
        AVI_errno = AVI_ERR_NO_MEM;
        return nullptr;
    }
    // Used by every failure after the allocation, so that neither descriptor nor handle is left
    // behind.
    auto fail = [a](int err) -> avi_file_t * {
        AVI_errno = err;
        if (a->fd >= 0)
            ::close(a->fd);
        delete a;
        return nullptr;
    };
    a->mode = 1;
    a->fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (a->fd < 0)
        return fail(AVI_ERR_OPEN);
    // Taken once: what a writer appends after this moment is not seen through this handle.
    a->fileLength = fileLengthOf(a->fd);
    uint8_t riff[12];
    if (a->fileLength < 12 || !preadAll(a->fd, riff, 12, 0))
        return fail(AVI_ERR_READ);
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "AVI ", 4) != 0)
        return fail(AVI_ERR_NO_AVI);

    std::vector<uint8_t> hdrl;
    bool haveIdx1 = false;
    int64_t p = 12;
    while (p + 8 <= a->fileLength) {
        uint8_t h[12];
        if (!preadAll(a->fd, h, 8, p))
            return fail(AVI_ERR_READ);
        const uint32_t len = rd32le(h + 4);
        // 64-bit and rounded up to even, so the walk always moves forward, whatever length the
        // chunk claims.
        const int64_t next = p + 8 + ((int64_t(len) + 1) & ~int64_t(1));
        if (std::memcmp(h, "LIST", 4) == 0 && p + 12 <= a->fileLength && preadAll(a->fd, h + 8, 4, p + 8)) {
            if (std::memcmp(h + 8, "hdrl", 4) == 0 && hdrl.empty()) {
                // Checked before the buffer is sized, so a damaged length cannot ask for
                // gigabytes.
                if (len < 4 || len > kMaxHdrlLen || p + 8 + int64_t(len) > a->fileLength)
                    return fail(AVI_ERR_NO_HDRL);
                hdrl.resize(len);
                if (!preadAll(a->fd, hdrl.data(), len, p + 8))
                    return fail(AVI_ERR_READ);
            } else if (std::memcmp(h + 8, "movi", 4) == 0 && a->moviStart == 0) {
                a->moviStart = p + 12;
            }
        } else if (std::memcmp(h, "idx1", 4) == 0 && !haveIdx1 && p + 8 + int64_t(len) <= a->fileLength) {
            haveIdx1 = true;
            const size_t n = len / 16;
            std::vector<uint8_t> raw(n * 16);
            if (n && !preadAll(a->fd, raw.data(), raw.size(), p + 8))
                return fail(AVI_ERR_READ);
            a->idx.resize(n);
            for (size_t i = 0; i < n; ++i) {
                std::memcpy(a->idx[i].tag, &raw[i * 16], 4);
                a->idx[i].flags = rd32le(&raw[i * 16 + 4]);
                a->idx[i].pos = rd32le(&raw[i * 16 + 8]);
                a->idx[i].len = rd32le(&raw[i * 16 + 12]);
            }
            uint8_t j[8];
            // The time table counts only directly behind the index. If it is missing or cut off,
            // the times come from the frame records instead.
            if (next + 8 <= a->fileLength && preadAll(a->fd, j, 8, next) && std::memcmp(j, "JUNK", 4) == 0) {
                const uint32_t jl = rd32le(j + 4);
                if (next + 8 + int64_t(jl) <= a->fileLength) {
                    std::vector<uint8_t> tt(jl / 8 * 8);
                    if (!tt.empty() && preadAll(a->fd, tt.data(), tt.size(), next + 8)) {
                        a->timeTable.resize(jl / 8);
                        for (size_t i = 0; i < a->timeTable.size(); ++i)
                            a->timeTable[i] = rd64le(&tt[i * 8]);
                    }
                }
            }
        }
        // The movi list of a file whose writer stopped early may claim less than it holds.
        if (std::memcmp(h, "LIST", 4) == 0 && std::memcmp(h + 8, "movi", 4) == 0 && next <= p)
            break;
        // A head that says no index was written (a recording still going, or one that never
        // closed): behind the movi start lie only media chunks; an "idx1" met there is not one.
        if (a->moviStart != 0 && !hdrlSaysIndexed(hdrl))
            break;
        p = next;
    }
    if (hdrl.empty())
        return fail(AVI_ERR_NO_HDRL);
    // The walk stops at the movi list when the head claims no index, so this one lay ahead of it.
    // It is dropped with its times, and the chunks are scanned for.
    if (haveIdx1 && !hdrlSaysIndexed(hdrl)) {
        haveIdx1 = false;
        a->idx.clear();
        a->timeTable.clear();
    }
    if (a->moviStart == 0)
        return fail(AVI_ERR_NO_MOVI);
    if (!parseHdrl(a, hdrl))
        return fail(AVI_ERR_NO_VIDS);
    char tag[16];
    std::snprintf(tag, sizeof tag, "%02ddb", a->videoStream % 100);
    std::memcpy(a->videoTag, tag, 4);
    // Without sound the tag becomes "99wb", which matches no chunk this writer makes. With video
    // as stream 0 and sound as stream 1 the tags are "00db" and "01wb".
    std::snprintf(tag, sizeof tag, "%02dwb", a->audioChannels == 0 ? 99 : a->audioStream % 100);
    std::memcpy(a->audioTag, tag, 4);

    // Header only: the sizes and formats can be asked for, but the calls that need an index find
    // none.
    if (!getIndex) {
        a->pos = a->moviStart;
        return a;
    }
    // Some writers count index offsets from the start of the file, others from the "movi" tag. The
    // first video entry decides for all: for a chunk at 2048 it holds 2048 in the first case and 4
    // in the second, where 4 + 2048 - 4 gives the place. If neither fits, the index is not used
    // and the file is scanned.
    int64_t base = -1;  // added to an index offset to get the chunk head
    if (haveIdx1) {
        for (const auto &e : a->idx) {
            if (!tagMatches3(e.tag, a->videoTag))
                continue;
            if (chunkHeadMatches(a, int64_t(e.pos), e))
                base = 0;
            else if (chunkHeadMatches(a, int64_t(e.pos) + a->moviStart - 4, e))
                base = a->moviStart - 4;
            break;
        }
    }
    if (base < 0) {
        scanMovi(a);
        base = 0;
    }
    a->videoIndex.clear();
    a->audioIndex.clear();
    a->audioBytes = 0;
    for (const auto &e : a->idx) {
        // Positions in the two indexes point at the data, 8 bytes behind the chunk head; the
        // merged list further down goes back to the head.
        const int64_t dataPos = int64_t(e.pos) + base + 8;
        if (dataPos + int64_t(e.len) > a->fileLength)
            continue;  // a chunk the file does not hold
        if (tagMatches3(e.tag, a->videoTag)) {
            avi_video_entry v;
            v.pos = dataPos;
            v.len = e.len;
            v.key = std::memcmp(e.tag, a->videoTag, 4) == 0;
            a->videoIndex.push_back(v);
        } else if (std::memcmp(e.tag, a->audioTag, 4) == 0) {
            avi_audio_entry au;
            au.pos = dataPos;
            au.len = e.len;
            // The sound bytes in front of this chunk. AVI_set_audio_position searches by this
            // running total.
            au.tot = a->audioBytes;
            a->audioIndex.push_back(au);
            a->audioBytes += e.len;
        }
    }
    if (a->videoIndex.empty())
        return fail(AVI_ERR_NO_VIDS);
    a->videoFrames = int64_t(a->videoIndex.size());
    a->audioChunks = int64_t(a->audioIndex.size());
    a->pos = a->moviStart;
    a->nextVideoFrame = 0;
    // Must come before readRefFrameInfo, which clears both flags when the second frame is a 'V'
    // frame.
    a->firstFrameShown = a->startAtSecond = true;
    a->jumpFrame = -1;
    a->jumpPos = 0;
    if (readRefFrameInfo(a) == 0)
        return fail(AVI_ERR_NO_VIDS);  // another program's AVI: no frame records to give back
    // Video and sound come together in file order, because AVI_read_data searches this list by
    // position.
    a->chunks.reserve(a->videoIndex.size() + a->audioIndex.size());
    for (size_t i = 0; i < a->videoIndex.size(); ++i)
        a->chunks.push_back({a->videoIndex[i].pos - 8, uint32_t(a->videoIndex[i].len), 1, int64_t(i)});
    for (size_t i = 0; i < a->audioIndex.size(); ++i)
        a->chunks.push_back({a->audioIndex[i].pos - 8, uint32_t(a->audioIndex[i].len), 2, int64_t(i)});
    std::stable_sort(a->chunks.begin(), a->chunks.end(),
                     [](const avi_chunk &x, const avi_chunk &y) { return x.head < y.head; });
    return a;
}

void AVI_read_ref_frame_info(avi_file_t *a) { readRefFrameInfo(a); }

int AVI_read_data(avi_file_t *a, uint8_t *frame, int capacity)
{
    // The results are 1 for a video frame, 2 for sound, 0 at the end or on a failed read, and -1
    // or -2 when the buffer is too small for video or sound.
    if (!a || a->mode != 1 || !frame || capacity <= 0)
        return 0;
    for (;;) {
        // The next indexed chunk at or after the position: a damaged chunk head (or anything
        // else between the chunks) is never followed.
        auto it = std::lower_bound(a->chunks.begin(), a->chunks.end(), a->pos,
                                   [](const avi_chunk &c, int64_t p) { return c.head < p; });
        if (it == a->chunks.end())
            return 0;
        const avi_chunk c = *it;
        const int64_t len = c.len;
        const int64_t pad = len & 1;
        const int64_t p = c.head;
        if (c.kind == 1) {
            const int64_t end = p + 8 + len + kVideoRecordLen + pad;
            // Moved on before the chunk is checked, so a skipped or refused chunk is not met again
            // by the next call.
            a->pos = std::min(end, a->fileLength);
            a->nextVideoFrame = c.number + 1;
            if (end > a->fileLength)
                continue;
            if (int64_t(capacity) < len + kVideoRecordLen)
                return -1;
            if (!preadAll(a->fd, frame + kFrameHeadLen, size_t(len), p + 8) ||
                !preadAll(a->fd, frame, kFrameHeadLen, p + 8 + len))
                return 0;
            if (!hasFrameMagic(frame))
                continue;  // the record behind this chunk is damaged: not a frame to hand out
            // The file keeps the record behind the data, the caller gets it in front. Its length
            // is set to what was actually read.
            wr32le(frame + fh::Length, uint32_t(len));
            if (!a->firstFrameShown) {
                markDecodeOnly(frame);
                a->firstFrameShown = true;
            }
            // Second half of a seek to a 'V' frame: its reference has just been handed out, so
            // reading goes on at the target and leaves out the frames between. jumpPos points at
            // data, hence the 8 bytes back to the chunk head.
            if (a->jumpPos != 0) {
                a->pos = a->jumpPos - 8;
                if (a->jumpFrame >= 0)
                    a->nextVideoFrame = a->jumpFrame;
                a->jumpPos = 0;
                a->jumpFrame = -1;
            }
            return 1;
        }
        const int64_t end = p + 8 + len + kAudioRecordLen + pad;
        a->pos = std::min(end, a->fileLength);
        if (end > a->fileLength)
            continue;
        uint8_t rec[kAudioRecordLen];
        if (!preadAll(a->fd, rec, kAudioRecordLen, p + 8 + len))
            return 0;
        if (!hasFrameMagic(rec))
            continue;
        // Blocks that carried a block header were stored without it; it sits in the record.
        const bool stripped = len + 4 == int64_t(frameLength(rec));
        // The four bytes kept at offset 40 of the record go back in front of the data, so a chunk
        // of 160 bytes whose record says 164 comes out as 164.
        const int64_t payload = len + (stripped ? 4 : 0);
        if (int64_t(capacity) < payload + kFrameHeadLen)
            return -2;
        std::memcpy(frame, rec, kFrameHeadLen);
        uint8_t *out = frame + kFrameHeadLen;
        if (stripped) {
            std::memcpy(out, rec + 40, 4);
            out += 4;
        }
        if (len && !preadAll(a->fd, out, size_t(len), p + 8))
            return 0;
        wr32le(frame + fh::Length, uint32_t(payload));
        return 2;
    }
}

void AVI_seek_by_time(avi_file_t *a, uint64_t time)
{
    if (!a || a->mode != 1 || a->timeTable.empty() || a->videoIndex.empty())
        return;
    const int64_t n = std::min<int64_t>(int64_t(a->videoIndex.size()), int64_t(a->timeTable.size()));
    for (int64_t i = n - 1; i >= 1; --i) {
        const avi_video_entry &v = a->videoIndex[size_t(i)];
        // Searching from the end finds the latest key frame strictly before the time; one at
        // exactly that time is passed over for an earlier one. Frame 0 is left to the fallback
        // below.
        if (a->timeTable[size_t(i)] < time && v.key && !v.decodeOnly) {
            if (v.refPos == v.pos) {
                a->nextVideoFrame = i;
                a->jumpPos = 0;
                a->jumpFrame = -1;
                a->pos = v.pos - 8;
            } else {
                // A 'V' frame needs its 'I' frame decoded first. With the 'I' at 100 and the 'V'
                // at 150, reading gives frame 100 marked decode-only, then goes on at 150.
                a->jumpPos = v.pos;
                a->jumpFrame = i;
                a->nextVideoFrame = v.refIndex;
                a->firstFrameShown = false;
                a->pos = v.refPos - 8;
            }
            return;
        }
    }
    a->nextVideoFrame = 0;
    a->jumpPos = 0;
    a->jumpFrame = -1;
    // Back at the start, the first frame of such a file has to be marked decode-only again.
    if (!a->startAtSecond)
        a->firstFrameShown = false;
    a->pos = a->videoIndex[0].pos - 8;
}

void AVI_get_time_range(avi_file_t *a, uint64_t &first, uint64_t &last)
{
    first = last = 0;
    if (!a || a->timeTable.empty())
        return;
    // When the first frame is only decoded, the range begins with the second one, the first that
    // is shown.
    first = (!a->startAtSecond && a->timeTable.size() >= 2) ? a->timeTable[1] : a->timeTable[0];
    last = a->timeTable.back();
}

int AVI_seek_start(avi_file_t *a)
{
    if (!a || a->mode != 1)
        return -1;
    // The position need not be a chunk head, since AVI_read_data moves on to the next indexed
    // chunk by itself.
    a->pos = a->moviStart;
    a->nextVideoFrame = 0;
    a->audioPosChunk = a->audioPosByte = 0;
    return 0;
}

int64_t AVI_frame_size(avi_file_t *a, int64_t frame)
{
    if (!a)
        return -1;
    if (a->mode == 0) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    if (a->videoIndex.empty()) {
        AVI_errno = AVI_ERR_NO_IDX;
        return -1;
    }
    if (frame < 0 || frame >= int64_t(a->videoIndex.size()))
        return 0;
    return a->videoIndex[size_t(frame)].len;
}

int AVI_set_video_position(avi_file_t *a, int64_t frame, int64_t *length)
{
    if (!a || a->videoIndex.empty()) {
        AVI_errno = AVI_ERR_NO_IDX;
        return -1;
    }
    if (frame < 0)
        frame = 0;
    // Steers AVI_read_frame alone; AVI_read_data goes by file position. A number past the end is
    // accepted with length 0, and the next AVI_read_frame then returns 0.
    a->nextVideoFrame = frame;
    if (length)
        *length = frame < int64_t(a->videoIndex.size()) ? a->videoIndex[size_t(frame)].len : 0;
    return 0;
}

int64_t AVI_read_frame(avi_file_t *a, uint8_t *buffer, int64_t capacity)
{
    if (!a || a->mode != 1 || !buffer) {
        AVI_errno = AVI_ERR_NOT_PERM;
        return -1;
    }
    if (a->videoIndex.empty()) {
        AVI_errno = AVI_ERR_NO_IDX;
        return -1;
    }
    if (a->nextVideoFrame < 0 || a->nextVideoFrame >= int64_t(a->videoIndex.size()))
        return 0;
    const avi_video_entry &v = a->videoIndex[size_t(a->nextVideoFrame)];
    // On failure the frame number stays, so the call can be repeated, for instance with a larger
    // buffer. Only the coded data is read, not the record.
    if (v.len > capacity || !preadAll(a->fd, buffer, size_t(v.len), v.pos)) {
        AVI_errno = AVI_ERR_READ;
        return -1;
    }
    ++a->nextVideoFrame;
    return v.len;
}

int AVI_set_audio_position(avi_file_t *a, int64_t byte)
{
    if (!a || a->audioIndex.empty()) {
        AVI_errno = AVI_ERR_NO_IDX;
        return -1;
    }
    if (byte < 0)
        byte = 0;
    // The last chunk that starts at or before the byte.
    size_t lo = 0, hi = a->audioIndex.size();
    // The chunk at lo always starts at or before the byte, as the first total is 0. With totals 0,
    // 160 and 320, byte 200 ends at chunk 1, byte 40. A byte past the end lands in the last chunk,
    // and AVI_read_audio then finds nothing left.
    while (hi - lo > 1) {
        const size_t mid = (lo + hi) / 2;
        (a->audioIndex[mid].tot <= byte ? lo : hi) = mid;
    }
    a->audioPosChunk = int64_t(lo);
    a->audioPosByte = byte - a->audioIndex[lo].tot;
    return 0;
}

int AVI_set_audio_frame(avi_file_t *a, int64_t chunk, int64_t *length)
{
    if (!a || chunk < 0 || chunk >= int64_t(a->audioIndex.size()))
        return -1;
    a->audioPosChunk = chunk;
    a->audioPosByte = 0;
    if (length)
        *length = a->audioIndex[size_t(chunk)].len;
    return 0;
}

int64_t AVI_read_audio(avi_file_t *a, uint8_t *buffer, int64_t bytes)
{
    if (!a || a->mode != 1 || !buffer || bytes < 0)
        return -1;
    int64_t done = 0;
    while (done < bytes && a->audioPosChunk < int64_t(a->audioIndex.size())) {
        const avi_audio_entry &e = a->audioIndex[size_t(a->audioPosChunk)];
        const int64_t left = e.len - a->audioPosByte;
        // Also passes over empty chunks and a position beyond the chunk's end.
        if (left <= 0) {
            ++a->audioPosChunk;
            a->audioPosByte = 0;
            continue;
        }
        // A read may span chunks: 200 bytes from byte 40 of a 160-byte chunk take 120 there and 80
        // from the next. Fewer bytes than asked for mean that the sound has ended.
        const int64_t n = std::min(left, bytes - done);
        if (!preadAll(a->fd, buffer + done, size_t(n), e.pos + a->audioPosByte)) {
            AVI_errno = AVI_ERR_READ;
            return -1;
        }
        done += n;
        a->audioPosByte += n;
    }
    return done;
}

uint64_t AVI_get_first_frame_time(avi_file_t *a) { return (a && !a->timeTable.empty()) ? a->timeTable[0] : 0; }

bool AVI_needs_repair(const char *path)
{
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    uint8_t h[kHeadLen];
    const bool ok = fileLengthOf(fd) >= kHeadLen && preadAll(fd, h, kHeadLen, 0);
    ::close(fd);
    // Demands the fixed places that buildHead uses, so AVI files laid out differently are left
    // alone. A recording still being written answers true as well; the lock in AVI_repair sorts
    // that out.
    return ok && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "AVI ", 4) == 0 &&
           std::memcmp(h + 2036, "LIST", 4) == 0 && std::memcmp(h + 2044, "movi", 4) == 0 &&
           (rd32le(h + 44) & 0x10) == 0;
}

int AVI_repair(const char *path, const std::shared_ptr<CDiskBudget> &given)
{
    avi_file_t ctx;
    ctx.mode = 2;
    ctx.fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (ctx.fd < 0) {
        AVI_errno = AVI_ERR_OPEN;
        return -1;
    }
    // The context lives on the stack, so its descriptor has to be closed by hand on every way out.
    auto finish = [&ctx](int rc) {
        ::close(ctx.fd);  // also drops the lock
        return rc;
    };
    // A writer holds its file locked until it closes it: such a file is not ours to touch.
    if (::flock(ctx.fd, LOCK_EX | LOCK_NB) != 0) {
        AVI_errno = AVI_ERR_OPEN;
        return finish(-1);
    }
    ctx.fileLength = fileLengthOf(ctx.fd);
    uint8_t head[kHeadLen];
    if (ctx.fileLength < kHeadLen || !preadAll(ctx.fd, head, kHeadLen, 0) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "AVI ", 4) != 0) {
        AVI_errno = AVI_ERR_OPEN;
        return finish(-1);
    }
    // Looked at again under the lock, as another process may have completed the file since the
    // caller's check. That counts as success.
    if (rd32le(head + 44) & 0x10)
        return finish(0);
    const int64_t blockLen = rd32le(head + 252);
    // Every whole chunk, also those behind a damaged one; what is not a chunk stays where it is.
    for (const OwnChunk &c : scanOwnChunks(ctx.fd, kHeadLen, ctx.fileLength)) {
        noteTime(&ctx, c.time);
        avi_index_entry e{};
        std::memcpy(e.tag, c.tag, 4);
        e.flags = std::memcmp(c.tag, "00db", 4) == 0 ? 0x10 : 0;
        e.pos = uint32_t(c.pos);
        e.len = c.len;
        ctx.idx.push_back(e);
        if (c.video) {
            ctx.timeTable.push_back(c.time);
            ++ctx.videoFrames;
        } else {
            ctx.audioBytes += c.len;
            ++ctx.audioChunks;
        }
    }
    // Not one whole chunk (a kill in the first frame's write): there is nothing to index, and
    // no time can ever be had from the file.
    if (ctx.idx.empty()) {
        AVI_errno = AVI_ERR_NO_IDX;
        return finish(-2);
    }
    // Index and time table go behind everything the file holds (at an even offset): the movi
    // list then spans whatever lies between the chunks, and nothing is cut.
    ctx.pos = (ctx.fileLength + 1) & ~int64_t(1);
    // Offsets and lengths are 32-bit fields, so the completed file has to stay within 4 GiB.
    if (ctx.pos + int64_t(ctx.idx.size()) * 16 + int64_t(ctx.timeTable.size()) * 8 + 16 > 0xFFFFFFFFLL) {
        AVI_errno = AVI_ERR_SIZELIM;
        return finish(-1);
    }
    // Stream descriptions from the existing head; counts, lengths and flags are rebuilt.
    ctx.width = int(rd32le(head + 64));
    ctx.height = int(rd32le(head + 68));
    ctx.bitsPerPixel = rd16le(head + 186);
    // Turned into a rate and back by usPerFrame when the head is built: 40000 gives 25 fps and
    // 40000 again.
    const uint32_t uspf = rd32le(head + 32);
    ctx.fps = uspf ? 1000000.0 / uspf : 0;
    std::memcpy(ctx.compressor, head + 112, 4);
    if (ctx.audioBytes > 0 && std::memcmp(head + 232, "auds", 4) == 0) {
        ctx.audioFormat = rd16le(head + 304);
        ctx.audioChannels = rd16le(head + 306);
        ctx.audioRate = int(rd32le(head + 308));
        ctx.audioBitRate = int(std::min<uint64_t>(uint64_t(rd32le(head + 312)) * 8, 0x7FFFFFFF));
        ctx.audioBlockLen = int(blockLen > 0 ? blockLen : rd16le(head + 316));
        ctx.audioBits = rd16le(head + 318);
    }
    // With 0 channels the reader would look for "99wb" and never find the sound chunks.
    if (ctx.audioBytes > 0 && ctx.audioChannels == 0)
        ctx.audioChannels = 1;
    // What the index and the time table add to the disk, taken from the budget first.
    const std::shared_ptr<CDiskBudget> budget = given ? given : CDiskBudget::ForPath(path);
    // Pad byte, two chunk heads of 8 bytes, 16 for each index entry and 8 for each time. With an
    // even file length, 1000 video and 500 sound chunks add 16 + 24000 + 8000 = 32016 bytes.
    const int64_t adds = (ctx.pos - ctx.fileLength) + 16 + int64_t(ctx.idx.size()) * 16 + int64_t(ctx.timeTable.size()) * 8;
    if (budget && !budget->Take(adds)) {
        AVI_errno = AVI_ERR_NO_ROOM;
        return finish(-5);
    }
    const int rc = rewriteHead(&ctx, ctx.audioBytes > 0, true);
    // What was taken is settled either way: booked as spent on success, given back on failure.
    if (budget) {
        if (rc == 0)
            budget->Spent(adds);
        else
            budget->Untake(adds);
    }
    if (rc != 0 && AVI_errno == AVI_ERR_CLOSE)
        return finish(-1);
    return finish(rc);
}

int64_t AVI_video_frames(avi_file_t *a) { return a ? a->videoFrames : 0; }
int AVI_video_width(avi_file_t *a) { return a ? a->width : 0; }
int AVI_video_height(avi_file_t *a) { return a ? a->height : 0; }
double AVI_video_frame_rate(avi_file_t *a) { return a ? a->fps : 0; }
const char *AVI_video_compressor(avi_file_t *a) { return a ? a->compressor : ""; }
int AVI_audio_channels(avi_file_t *a) { return a ? a->audioChannels : 0; }
int AVI_audio_bits(avi_file_t *a) { return a ? a->audioBits : 0; }
int AVI_audio_format(avi_file_t *a) { return a ? a->audioFormat : 0; }
int AVI_audio_rate(avi_file_t *a) { return a ? a->audioRate : 0; }
int64_t AVI_audio_bytes(avi_file_t *a) { return a ? a->audioBytes : 0; }

const char *AVI_strerror()
{
    // AVI_errno is the index into this table, so the texts must stay in the order of the error
    // codes and a new code needs its text at the same place.
    static const char *const texts[] = {
        "no error",
        "file size limit reached",
        "cannot open file",
        "read error",
        "write error",
        "cannot write index (file may still be usable)",
        "cannot write head or truncate file",
        "operation not permitted in this mode",
        "out of memory",
        "not an AVI file",
        "AVI file has no header list",
        "AVI file has no movi list",
        "AVI file has no video data",
        "operation needs an index",
        "no room in the disk budget",
    };
    if (AVI_errno >= 0 && AVI_errno < int(sizeof texts / sizeof texts[0]))
        return texts[AVI_errno];
    return "unknown error";
}

void AVI_print_error(const char *text)
{
    std::fprintf(stderr, "%s: %s\n", text ? text : "avi", AVI_strerror());
}
