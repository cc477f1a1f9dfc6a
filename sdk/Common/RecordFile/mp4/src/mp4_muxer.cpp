#include "Common/RecordFile/mp4/src/mp4_muxer.h"

#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/atom_codec.h"
#include "Common/RecordFile/mp4/src/atoms.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"

#include <spandsp.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cerrno>
#include <atomic>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace bvrec;

namespace {
constexpr int64_t kMaxJumpUs = 3000000;
constexpr int64_t kDefaultStepUs = 40000;

// Recovery index: a 16-byte head ("BvMP4Rix", version, 0), then records of an 8-byte head
// (tag, track kind, flags, 0, payload length) and their payload: 'T' a track (codec, time
// scale, width or channels, height or bits), 'C' a track's configuration source, 'S' a sample
// (offset, time, size, 0, the 48 frame-head bytes), 'E' where the media data ended when a
// completion began (8 bytes; written by the completion, before its first box).
constexpr char kRixMagic[8] = {'B', 'v', 'M', 'P', '4', 'R', 'i', 'x'};
constexpr uint32_t kRixVersion = 1;
constexpr int64_t kRixMaxBytes = int64_t(1) << 30;
// Index space is reserved from 16 KiB (some 200 records, a few seconds) growing to 1 MiB at a
// time, so a short file's index stays small and a long one's is reserved a few times an hour.
constexpr size_t kRixChunkMin = size_t(16) << 10, kRixChunkMax = size_t(1) << 20;

bool writeAll(int fd, const uint8_t *p, size_t n)
{
    while (n > 0) {
        const ssize_t k = ::write(fd, p, n);
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}
}  // namespace

std::string mp4_muxer::recovery_path(const char *path) { return std::string(path ? path : "") + ".rix"; }

void mp4_muxer::rix_put(char tag, uint8_t kind, uint8_t flags, const void *payload, uint32_t length)
{
    if (m_rixFd < 0)
        return;
    // Batched, records wait for the flush of their samples and go out together with it.
    uint8_t small[8 + 128];
    std::vector<uint8_t> single;
    std::vector<uint8_t> &b = m_batched ? m_rixPending : single;
    uint8_t *r;
    if (m_batched || length > sizeof small - 8) {
        const size_t at = b.size();
        b.resize(at + 8 + length);
        r = &b[at];
    } else {
        r = small;
    }
    r[0] = uint8_t(tag);
    r[1] = kind;
    r[2] = flags;
    r[3] = 0;
    wr32le(r + 4, length);
    if (length)
        std::memcpy(r + 8, payload, length);
    if (!m_batched && !rix_append(r, 8 + size_t(length)))
        rix_failed();
}

void mp4_muxer::rix_unmap()
{
    if (m_rixMap)
        ::munmap(m_rixMap, m_rixMapLen);
    m_rixMap = nullptr;
    m_rixMapLen = 0;
}

int mp4_muxer::rix_map(size_t n)
{
    const int64_t page = int64_t(::sysconf(_SC_PAGESIZE) > 0 ? ::sysconf(_SC_PAGESIZE) : 4096);
    const int64_t at = m_rixEnd / page * page;
    m_rixChunk = m_rixChunk == 0 ? kRixChunkMin : std::min(m_rixChunk * 2, kRixChunkMax);
    const int64_t need = (m_rixEnd - at) + int64_t(n);
    const int64_t len = std::max<int64_t>(int64_t(m_rixChunk), (need + page - 1) / page * page);
    rix_unmap();
    int rc;
    rc = allocate(m_rixFd, 0, at, len, 0);
    if (rc != 0)
        return (errno == EOPNOTSUPP || errno == ENOSYS) ? -1 : 0;
    void *m = ::mmap(nullptr, size_t(len), PROT_READ | PROT_WRITE, MAP_SHARED, m_rixFd, at);
    if (m == MAP_FAILED)
        return -1;
    m_rixMap = static_cast<uint8_t *>(m);
    m_rixMapAt = at;
    m_rixMapLen = size_t(len);
    return 1;
}

bool mp4_muxer::rix_append(const uint8_t *records, size_t n, bool whole)
{
    if (!m_rixSeekable) {
        // One write a record (or a batch of them): a kill leaves at most the last record cut,
        // which recovery drops.
        return writeAll(m_rixFd, records, n);
    }
    if (m_rixMappable && (!m_rixMap || m_rixEnd + int64_t(n) > m_rixMapAt + int64_t(m_rixMapLen))) {
        const int mapped = rix_map(n);
        if (mapped == 0)
            return false;
        if (mapped < 0) {
            rix_unmap();
            m_rixMappable = false;
        }
    }
    if (!m_rixMappable) {
        for (size_t done = 0; done < n;) {
            const ssize_t k = ::pwrite(m_rixFd, records + done, n - done, off_t(m_rixEnd + int64_t(done)));
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                return false;
            done += size_t(k);
        }
        m_rixEnd += int64_t(n);
        return true;
    }
    // Each record's tag last: a kill in the middle of a copy leaves that record's tag zero,
    // where recovery stops, never a record with part of its bytes.
    uint8_t *dst = m_rixMap + (m_rixEnd - m_rixMapAt);
    if (whole)
        std::memcpy(dst, records, n);
    for (size_t at = 0; !whole && at + 8 <= n;) {
        const size_t len = 8 + size_t(rd32le(records + at + 4));
        std::memcpy(dst + at + 1, records + at + 1, len - 1);
        std::atomic_signal_fence(std::memory_order_release);
        dst[at] = records[at];
        at += len;
    }
    m_rixEnd += int64_t(n);
    return true;
}

void mp4_muxer::rix_failed()
{
    // Frames the recovery index does not hold would be lost by a crash: not acknowledged.
    rix_close(false);
    m_writeFailed = true;
}

void mp4_muxer::rix_write_pending()
{
    if (m_rixFd >= 0 && !m_rixPending.empty() && !rix_append(m_rixPending.data(), m_rixPending.size()))
        rix_failed();
    m_rixPending.clear();
}

void mp4_muxer::rix_close(bool remove)
{
    rix_unmap();
    if (m_rixFd >= 0) {
        // A kept index loses its unused reservation.
        if (!remove && m_rixSeekable && m_rixEnd > 0)
            if (::ftruncate(m_rixFd, off_t(m_rixEnd)) != 0) {
            }
        ::close(m_rixFd);
    }
    m_rixFd = -1;
    m_rixSeekable = m_rixMappable = false;
    m_rixEnd = 0;
    m_rixChunk = 0;
    if (remove && !m_rixPath.empty())
        ::unlink(m_rixPath.c_str());
    m_rixPath.clear();
    m_rixPending.clear();
}

mp4_muxer::mp4_muxer(const char *path)
{
    static const int rates[4] = {16000, 24000, 32000, 40000};
    for (int i = 0; i < 4; ++i)
        m_g726[i] = g726_init(nullptr, rates[i], G726_ENCODING_LINEAR, G726_PACKING_LEFT);
    m_g711 = g711_init(nullptr, G711_ALAW);
    if (path) {
        close();
        open(path);
    }
}

mp4_muxer::~mp4_muxer()
{
    close();
    for (auto *s : m_g726)
        if (s)
            g726_free(s);
    if (m_g711)
        g711_free(m_g711);
}

int mp4_muxer::open(const char *path)
{
    close();
    m_writeFailed = false;
    m_outOfRoom = false;
    m_waitsForRoom = false;
    m_tailEnd = 0;
    m_sampleBytes = 0;
    m_samples = 0;
    m_firstSampleBytes = 0;
    m_rixReserved = 0;
    m_tailReserving = true;
    m_flushedAt = 0;
    m_rixPending.clear();
    file.read_mode = false;
    const int rc = file.open(path, false);
    if (rc != 0)
        return rc;
    // No room even for an empty file's closing boxes: no file is begun.
    if (!reserve_tail(0)) {
        file.close();
        return -1;
    }
    // A recording without its recovery index would be lost by a crash: an index that cannot be
    // written fails the open as the file itself would.
    m_rixPath = recovery_path(path);
    m_rixFd = ::open(m_rixPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (m_rixFd < 0) {
        m_rixPath.clear();
        file.close();
        return -1;
    }
    struct stat st {};
    if (::fstat(m_rixFd, &st) == 0 && S_ISREG(st.st_mode)) {
        // The mapping needs the file open for reading and writing, and no appending.
        const int rw = ::open(m_rixPath.c_str(), O_RDWR | O_CLOEXEC);
        struct stat rst {};
        if (rw >= 0 && ::fstat(rw, &rst) == 0 && rst.st_ino == st.st_ino && rst.st_dev == st.st_dev) {
            ::close(m_rixFd);
            m_rixFd = rw;
            m_rixSeekable = true;
            // A batched writer hands over a flush's records in one write; the mapping is for
            // the writer that stores a record a sample. With many recordings at once, its page
            // faults and remappings serialised them (64 recordings: 0.7 of the throughput).
            m_rixMappable = !m_batched;
        } else if (rw >= 0) {
            ::close(rw);
        }
    }
    m_rixEnd = 0;
    m_rixChunk = 0;
    uint8_t h[16] = {};
    std::memcpy(h, kRixMagic, 8);
    wr32le(h + 8, kRixVersion);
    if (!rix_append(h, sizeof h, true)) {
        rix_close(true);
        file.close();
        return -1;
    }
    return 0;
}

size_t mp4_muxer::index_memory() const
{
    size_t n = 0;
    for (const atom_trak *t : {atom_trak_video_, atom_trak_audio_})
        if (t)
            n += t->samples.capacity() * sizeof(sample_record) + t->private_data.capacity();
    return n;
}

int mp4_muxer::transcode_g726(const uint8_t *h, const uint8_t *&out)
{
    const uint8_t codec = frameCodec(h);
    const int which = (codec >= 36) ? codec - 36 : codec - 4;
    g726_state_s *dec = (which >= 0 && which < 4) ? m_g726[which] : nullptr;
    const uint32_t len = frameLength(h);
    const uint32_t block = rd16le(h + fh::BlockSize);
    if (!dec || !m_g711 || block == 0 || len < block)
        return -1;
    const uint8_t *payload = h + kFrameHeadLen;
    const bool headers = hasBlockHeader(payload, block);
    const size_t maxSamples = size_t(len) * 8;  // 2 bits a sample at the lowest rate, with room
    if (m_pcm.size() < maxSamples) {
        m_pcm.assign(maxSamples, 0);
        m_transcoded.assign(maxSamples + kFrameHeadLen, 0);
    }
    size_t samples = 0;
    for (uint32_t b = 0; b < len / block; ++b) {
        const uint8_t *blk = payload + size_t(b) * block;
        const int n = int(headers ? block - 4 : block);
        const int got = g726_decode(dec, m_pcm.data() + samples, headers ? blk + 4 : blk, n);
        if (got < 1)
            return -1;
        samples += size_t(got);
    }
    uint8_t *dst = m_transcoded.data();
    std::memcpy(dst, h, kFrameHeadLen);
    const int enc = g711_encode(m_g711, dst + kFrameHeadLen, m_pcm.data(), int(samples));
    if (enc < 1)
        return -1;
    dst[fh::Codec] = 1;
    wr32le(dst + fh::Length, uint32_t(enc));
    wr16le(dst + fh::BlockSize, uint16_t(std::min(enc, 0xFFFF)));
    out = dst;
    return 0;
}

uint64_t mp4_muxer::tail_bytes() const
{
    // The movie box and the private box at most: per sample its size, time, chunk offset and
    // chunk entry, key mark and composition offset (48 bytes), and its frame head in the private
    // box; per track its boxes, codec configuration and the private box head.
    uint64_t n = 16 << 10;
    for (const atom_trak *t : {atom_trak_video_, atom_trak_audio_})
        if (t)
            n += 4096 + t->config_prefix.size() + t->samples.size() * 48 + t->private_data.size();
    return n;
}

int mp4_muxer::allocate(int fd, int mode, int64_t from, int64_t len, int64_t allocatedTo)
{
    // What the call adds to the disk: the part past what was allocated before, a block more for
    // the rounding. A reservation ahead: judged against the volume as it is now (another
    // program may have filled it since the budget last looked).
    const int64_t cost = from + len - std::max(from, allocatedTo) + 4096;
    m_waitsForRoom = false;
    if (m_budget && !m_budget->Reserve(cost)) {
        m_waitsForRoom = true;
        errno = ENOSPC;
        return -1;
    }
    int rc;
    do
        rc = ::fallocate(fd, mode, from, len);
    while (rc != 0 && errno == EINTR);
    if (m_budget) {
        const int saved = errno;
        if (rc == 0)
            m_budget->Spent(cost);
        else
            m_budget->Untake(cost);
        errno = saved;
    }
    return rc;
}

bool mp4_muxer::reserve_tail(uint32_t incoming)
{
    m_waitsForRoom = false;
    if (!m_tailReserving || !file.is_open())
        return true;
    // A recovery index written record by record (batched) needs room for this sample's record
    // and those still pending: a sample whose record could not be stored is not acknowledged.
    if (m_rixFd >= 0 && m_rixSeekable && !m_rixMappable) {
        const int64_t rixNeed = m_rixEnd + int64_t(m_rixPending.size()) + 1024;
        if (rixNeed > m_rixReserved) {
            const int64_t from = std::max(m_rixReserved, m_rixEnd);
            int rc = -1;
            for (const int64_t len : {rixNeed - from + (int64_t(64) << 10), rixNeed - from}) {
                rc = allocate(m_rixFd, FALLOC_FL_KEEP_SIZE, from, len, m_rixReserved);
                if (rc == 0) {
                    m_rixReserved = from + len;
                    break;
                }
                if (errno == EOPNOTSUPP || errno == ENOSYS) {
                    m_rixReserved = INT64_MAX;  // nothing to reserve with here
                    rc = 0;
                    break;
                }
            }
            if (rc != 0)
                return false;
        }
    }
    if (incoming > 0) {
        if (m_samples == 0)
            m_firstSampleBytes = int64_t(incoming);
        m_sampleBytes += int64_t(incoming);
        ++m_samples;
    }
    // The sample (its start codes may grow a little), its own index entries, and the boxes.
    const int64_t need = file.ftell() + int64_t(incoming) + 1024 + 96 + int64_t(tail_bytes());
    if (need <= m_tailEnd)
        return true;
    // Reserved ahead: a short file takes little of the disk's room for many channels' reserves,
    // a long one (whose boxes are large) reserves less often. At least 32 samples of the file's
    // average size (about a second of video): each reservation allocates blocks in the writer's
    // thread, and one every few samples was an eighth of a recording's CPU. Not 32 of the
    // sample at hand: a file begins with a key frame, and 32 of those were several seconds of
    // the stream for every file at once when recording begins or resumes, which the disk check
    // must keep free.
    // The first sample, the key frame the file begins with, is left out of the average: with it
    // alone, the average was that key frame, and every file began by reserving 32 of them.
    // And a young file reserves no more than an eighth of what it holds (64 KiB at least): the
    // disk check holds 256 KiB a file for what every file of a start takes beyond its data before
    // any of it is measured, and 32 samples of a fast stream (or of the first frames' average)
    // had taken several times that of the disk within the first second. After some ten seconds
    // of the stream the eighth no longer limits it.
    const int64_t average = m_samples > 1 ? (m_sampleBytes - m_firstSampleBytes) / (m_samples - 1) : 0;
    const int64_t kAhead = std::min<int64_t>(
        int64_t(4) << 20,
        std::max({int64_t(64) << 10, int64_t(tail_bytes() / 2), std::min(average * 32, m_sampleBytes / 8)}));
    const int64_t from = std::min(m_tailEnd, file.ftell());
    const int64_t len = need + kAhead - from;
    int rc = allocate(file.descriptor(), FALLOC_FL_KEEP_SIZE, from, len, m_tailEnd);
    if (rc == 0) {
        m_tailEnd = from + len;
        return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS || errno == ENODEV || errno == ESPIPE) {
        m_tailReserving = false;  // a pipe or a file system without it: written as before
        return true;
    }
    // Maybe there is room for less than kAhead: exactly what this sample needs.
    const int64_t exact = need - from;
    rc = allocate(file.descriptor(), FALLOC_FL_KEEP_SIZE, from, exact, m_tailEnd);
    if (rc == 0) {
        m_tailEnd = from + exact;
        return true;
    }
    if (m_waitsForRoom && incoming > 0) {
        // Not written: the same sample comes again and is counted then.
        m_sampleBytes -= int64_t(incoming);
        if (--m_samples == 0)
            m_firstSampleBytes = 0;
    }
    return false;
}

void mp4_muxer::release_tail()
{
    if (m_tailEnd <= 0 || !file.is_open())
        return;
    file.flush();
    struct stat st {};
    const int fd = file.descriptor();
    if (::fstat(fd, &st) == 0 && m_tailEnd > st.st_size)
        if (::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, st.st_size, m_tailEnd - st.st_size) != 0) {
            // Blocks past the end are given back by the truncation to the same size instead.
            if (::ftruncate(fd, st.st_size) != 0) {
            }
        }
    m_tailEnd = 0;
}

namespace {
// What the private box and the recovery index keep of a frame: its head and its first 8 payload
// bytes, zeros where the payload is shorter (never the bytes behind the frame).
std::array<uint8_t, 48> headOf(const uint8_t *h)
{
    std::array<uint8_t, 48> head{};
    std::memcpy(head.data(), h, kFrameHeadLen + std::min<size_t>(8, frameLength(h)));
    return head;
}
}  // namespace

int mp4_muxer::WriteFrame(const uint8_t *frame, int)
{
    if (!frame || m_outOfRoom)
        return -1;
    if (!reserve_tail(uint32_t(std::max(0, int(frameLength(frame)))))) {
        // The disk is full: this file ends here, closing in the room kept for it. Refused by
        // the budget, the sample comes again once there is room.
        m_outOfRoom = !m_waitsForRoom;
        return -1;
    }
    const uint8_t *h = frame;
    const char type = frameType(h);
    if (type == 'A') {
        const uint8_t codec = frameCodec(h);
        if ((codec >= 4 && codec <= 7) || (codec >= 36 && codec <= 39)) {
            if (transcode_g726(frame, h) != 0)
                return -1;
        }
        if (!atom_trak_audio_)
            add_audio_track(rd32le(h + fh::SampleRate), h[fh::AudioChannels], h[fh::AudioBits], frameCodec(h));
        const uint8_t *payload = h + kFrameHeadLen;
        uint32_t len = frameLength(h);
        if (frameCodec(h) != 10 && len >= 4 && payload[0] == 0 && payload[1] == 1 && rd16le(payload + 2) == (len - 4) / 2) {
            payload += 4;
            len -= 4;
        }
        uint64_t time = frameTime(h);
        atom_trak *t = atom_trak_audio_;
        if (!t->samples.empty() && time == last_audio_time) {
            // Blocks cut from one frame (AVI audio chunks) all carry that frame's time: each
            // sample gets its own, one sample length after the one before.
            const uint8_t codec = frameCodec(h);
            uint64_t step = 0;
            if (codec == 10)
                step = audio_timescale ? 1024ULL * 1000000ULL / audio_timescale : 0;
            else if (codec == 1 || codec == 2)
                step = audio_timescale ? uint64_t(len) * 1000000ULL / audio_timescale : 0;
            if (step == 0 && t->samples.size() >= 2 && audio_timescale)
                step = uint64_t(t->samples[t->samples.size() - 2].duration) * 1000000ULL / audio_timescale;
            time += step ? step : 20000;
        }
        return write_sample(payload, len, headOf(h).data(), 48, time, type, frameCodec(h));
    }
    if (!atom_trak_video_)
        add_video_track(90000, rd16le(h + fh::Width), rd16le(h + fh::Height), frameCodec(h));
    return write_sample(h + kFrameHeadLen, frameLength(h), headOf(h).data(), 48, frameTime(h), type, frameCodec(h));
}

namespace {
// The first n bytes of the payload that has a 4-byte start code before every unit, zeros
// behind its end.
void standardPrefix(const Mp4NalUnit *units, size_t count, uint8_t *out, size_t n)
{
    static const uint8_t startCode[4] = {0, 0, 0, 1};
    size_t at = 0;
    for (size_t i = 0; i < count && at < n; ++i) {
        const size_t code = std::min<size_t>(4, n - at);
        std::memcpy(out + at, startCode, code);
        at += code;
        const size_t body = std::min(units[i].size, n - at);
        std::memcpy(out + at, units[i].data, body);
        at += body;
    }
    std::memset(out + at, 0, n - at);
}
}  // namespace

int mp4_muxer::WriteUnits(const uint8_t *frame, const Mp4NalUnit *units, size_t count, uint32_t length)
{
    if (!frame || m_outOfRoom || frameType(frame) == 'A' || !isNalCodec(frameCodec(frame)))
        return -1;
    if (!reserve_tail(length)) {
        m_outOfRoom = !m_waitsForRoom;
        return -1;
    }
    // The head as the converted frame's: its length and its first payload bytes.
    uint8_t head[48];
    std::memcpy(head, frame, kFrameHeadLen);
    wr32le(head + fh::Length, length);
    standardPrefix(units, count, head + kFrameHeadLen, sizeof head - kFrameHeadLen);
    if (!atom_trak_video_)
        add_video_track(90000, rd16le(head + fh::Width), rd16le(head + fh::Height), frameCodec(head));
    m_units = units;
    m_unitCount = count;
    const int rc = write_sample(nullptr, length, head, 48, frameTime(head), frameType(head), frameCodec(head));
    m_units = nullptr;
    m_unitCount = 0;
    return rc;
}

int64_t mp4_muxer::sample_duration(atom_trak *trak, uint64_t time, uint64_t &last, uint32_t timescale)
{
    // The time since the track's previous sample is that sample's duration (a sample lasts
    // until the next one starts); it is set on the previous record here.
    if (!trak->samples.empty()) {
        int64_t delta = int64_t(time - last);
        if (delta > kMaxJumpUs || delta < -kMaxJumpUs)
            delta = kDefaultStepUs;
        int64_t d = int64_t(double(delta) / 1000000.0 * timescale);
        if (d < 0)
            d = trak->samples.size() >= 2 ? trak->samples[trak->samples.size() - 2].duration : 0;
        sample_record &prev = trak->samples.back();
        trak->duration += d - prev.duration;
        prev.duration = d;
    }
    last = time;
    return 0;  // the new sample's own duration is known when its successor arrives
}

int mp4_muxer::write_sample(const uint8_t *payload, uint32_t length, const uint8_t *head, int headLength, uint64_t time,
                            char type, int codec)
{
    const int64_t offset = file.ftell();
    const bool fileOpen = file.is_open();
    if (type == 'A') {
        atom_trak *t = atom_trak_audio_;
        if (!t)
            return -1;
        const uint8_t *data = payload;
        uint32_t len = length;
        if (codec == 10 && len >= 7 && data[0] == 0xFF && (data[1] & 0xF0) == 0xF0) {
            data += 7;
            len -= 7;
        }
        if (fileOpen)
            file.write(data, int(len));
        sample_duration(t, time, last_audio_time, audio_timescale);
        t->update_samle_info(uint64_t(offset), len, 0, false, time);
        if (codec == 10 && !t->has_config_prefix) {
            t->config_prefix.assign(payload, payload + std::min<uint32_t>(length, 1024));
            t->has_config_prefix = true;
            rix_put('C', BV_TRAK_AUDIO, 0, t->config_prefix.data(), uint32_t(t->config_prefix.size()));
        }
        if (head)
            t->add_extra_data(head, uint32_t(headLength), 0);
        return finish_sample(t, uint64_t(offset), len, false, time, head, headLength);
    } else {
        atom_trak *t = atom_trak_video_;
        if (!t)
            return -1;
        uint32_t size = length;
        if (isNalCodec(uint8_t(codec))) {
            // The recorded size is what was written: exact whatever start codes came in.
            mp4file *target = fileOpen ? &file : nullptr;
            if (target)
                size = uint32_t(m_units ? mp4_write_nal_units(m_units, m_unitCount, file, !m_batched)
                                        : ff_avc_parse_nal_units(payload, length, file, !m_batched));
        } else if (fileOpen) {
            file.write(payload, int(length));
        }
        sample_duration(t, time, last_video_time, video_timescale);
        t->update_samle_info(uint64_t(offset), size, 0, type == 'I', time);
        if (isNalCodec(uint8_t(codec)) && type == 'I' && !t->has_config_prefix) {
            if (m_units) {
                t->config_prefix.resize(std::min<uint32_t>(length, 1024));
                standardPrefix(m_units, m_unitCount, t->config_prefix.data(), t->config_prefix.size());
            } else {
                t->config_prefix.assign(payload, payload + std::min<uint32_t>(length, 1024));
            }
            t->has_config_prefix = true;
            rix_put('C', BV_TRAK_VIDEO, 0, t->config_prefix.data(), uint32_t(t->config_prefix.size()));
        }
        if (head)
            t->add_extra_data(head, uint32_t(headLength), 0);
        return finish_sample(t, uint64_t(offset), size, type == 'I', time, head, headLength);
    }
}

int mp4_muxer::finish_sample(atom_trak *t, uint64_t offset, uint32_t size, bool key, uint64_t time, const uint8_t *head,
                             int headLength)
{
    if (!file.is_open())
        return m_writeFailed ? -1 : 0;
    uint8_t rec[24 + 48] = {};
    wr64le(rec, offset);
    wr64le(rec + 8, time);
    wr32le(rec + 16, size);
    if (head)
        std::memcpy(rec + 24, head, size_t(std::min(headLength, 48)));
    constexpr int64_t kBatchBytes = int64_t(1) << 20;
    if (m_batched && file.ftell() - m_flushedAt < kBatchBytes && !m_writeFailed) {
        rix_put('S', uint8_t(t->kind), key ? 1 : 0, rec, sizeof rec);
        return file.failed() ? -1 : 0;
    }
    if (!m_batched && t->kind == BV_TRAK_AUDIO && m_audioHeld < kAudioHeld && !m_writeFailed && m_rixFd >= 0) {
        // A 20-ms audio frame of its own call cost as much as the video frame after it; held,
        // a kill loses at most the audio since the last video frame.
        const size_t at = m_rixAudio.size();
        m_rixAudio.resize(at + 1 + sizeof rec);
        m_rixAudio[at] = uint8_t(t->kind);
        std::memcpy(&m_rixAudio[at + 1], rec, sizeof rec);
        ++m_audioHeld;
        return file.failed() ? -1 : 0;
    }
    // Unbatched, every sample goes to the file at once: a full disk is reported on the frame
    // that met it, and a crash loses at most the frame being written.
    if (!flush_held_audio())
        return -1;
    rix_put('S', uint8_t(t->kind), key ? 1 : 0, rec, sizeof rec);
    if (m_batched) {
        rix_write_pending();
        m_flushedAt = file.ftell();
    }
    // A sample whose index record was not stored would be lost by a crash.
    return m_writeFailed ? -1 : 0;
}

int mp4_muxer::flush_batch()
{
    if (!file.is_open())
        return m_writeFailed ? -1 : 0;
    if (!flush_held_audio())
        return -1;
    if (m_batched) {
        rix_write_pending();
        m_flushedAt = file.ftell();
    }
    return m_writeFailed ? -1 : 0;
}

bool mp4_muxer::flush_held_audio()
{
    file.flush();
    if (file.failed())
        m_writeFailed = true;
    if (!m_writeFailed) {
        constexpr size_t kRec = 24 + 48;
        for (size_t at = 0; at + 1 + kRec <= m_rixAudio.size(); at += 1 + kRec)
            rix_put('S', m_rixAudio[at], 0, &m_rixAudio[at + 1], uint32_t(kRec));
    }
    m_rixAudio.clear();
    m_audioHeld = 0;
    return !m_writeFailed;
}

void mp4_muxer::build_root_atom()
{
    if (root)
        return;
    root.reset(new atom_basic(file, nullptr));
    root->write();
    root->add<atom_ftyp>(file, video_is_h264);
    root->add<atom_mdat>(file);
    root->write_to_file();
}

atom_basic *mp4_muxer::movie_atom()
{
    build_root_atom();
    atom_basic *moov = root->find_child_atom("moov");
    if (!moov)
        moov = root->add<atom_container>(file, "moov");
    if (!moov->find_child_atom("mvhd"))
        moov->add<atom_mvhd>(file, this);
    return moov;
}

void mp4_muxer::rix_put_track(uint8_t kind, int codec, uint32_t timescale, uint32_t a, uint32_t b)
{
    uint8_t rec[16];
    wr32le(rec, uint32_t(codec));
    wr32le(rec + 4, timescale);
    wr32le(rec + 8, a);
    wr32le(rec + 12, b);
    rix_put('T', kind, 0, rec, sizeof rec);
}

void mp4_muxer::add_video_track(uint32_t timescale, int width, int height, int codec)
{
    video_timescale = 90000;
    video_is_h264 = !isH265Codec(uint8_t(codec));
    atom_basic *moov = movie_atom();
    assert(atom_trak_video_ == nullptr && "atom_trak_video_ == NULL");
    atom_trak_video_ = moov->add<atom_trak>(file, BV_TRAK_VIDEO, codec, timescale, width, height, this);
    video_added = true;
    rix_put_track(BV_TRAK_VIDEO, codec, timescale, uint32_t(width), uint32_t(height));
}

void mp4_muxer::add_audio_track(uint32_t sampleRate, int channels, int bits, int codec)
{
    audio_timescale = sampleRate;
    atom_basic *moov = movie_atom();
    assert(atom_trak_audio_ == nullptr && "atom_trak_audio_ == NULL");
    atom_trak_audio_ = moov->add<atom_trak>(file, BV_TRAK_AUDIO, codec, sampleRate, channels, bits, this);
    audio_added = true;
    rix_put_track(BV_TRAK_AUDIO, codec, sampleRate, uint32_t(channels), uint32_t(bits));
}

void mp4_muxer::write_free_tag()
{
    std::vector<atom_trak *> tracks;
    for (atom_trak *t : {atom_trak_video_, atom_trak_audio_})
        if (t && !t->private_data.empty())
            tracks.push_back(t);
    if (tracks.empty())
        return;
    uint64_t total = 16;
    for (atom_trak *t : tracks)
        total += 24 + t->private_data.size();
    byte_buffer b;
    b.u32(uint32_t(total));
    b.tag("free");
    b.u32(uint32_t(tracks.size()));
    b.u32(0);
    file.write(b.bytes.data(), int(b.size()));
    for (atom_trak *t : tracks) {
        byte_buffer e;
        const uint64_t pos = uint64_t(file.ftell());
        e.u32(t->track_id);
        e.u32(uint32_t(t->samples.size()));
        e.u32(uint32_t(t->private_data.size()));
        e.u32(0);
        e.u64(pos);
        file.write(e.bytes.data(), int(e.size()));
        file.write(t->private_data.data(), int(t->private_data.size()));
    }
}

int mp4_muxer::close()
{
    if (m_audioHeld && file.is_open())
        flush_held_audio();
    m_rixAudio.clear();
    m_audioHeld = 0;
    uint64_t total = 0;
    for (atom_trak *t : {atom_trak_video_, atom_trak_audio_}) {
        if (!t)
            continue;
        int64_t fallback = 0;
        if (t->kind == BV_TRAK_VIDEO)
            fallback = 3600;
        else if (!t->samples.empty())
            fallback = (t->codec == 10) ? 1024 : int64_t(t->samples.back().size) / std::max(1, t->channels);
        t->close_last_duration(fallback);
        t->build_chunks_write();
        t->build_atoms();
        total += t->total_bytes;
    }
    const bool wasOpen = file.is_open();
    if (root && wasOpen) {
        root->write();
        root->update_size();
        if (m_recoverAt >= 0) {
            // The media data reaches up to the movie box, also over a cut last sample.
            file.fseek(m_recoverAt, SEEK_SET);
            if (auto *mdat = static_cast<atom_mdat *>(root->find_child_atom("mdat")))
                total = uint64_t(m_recoverAt) - (mdat->file_pos + 16);
        }
        root->write_to_file();
        if (auto *mdat = static_cast<atom_mdat *>(root->find_child_atom("mdat")))
            mdat->update_file_size(total);
        write_free_tag();
    }
    release_tail();
    m_outOfRoom = false;
    reset();
    m_recoverAt = -1;
    const int rc = file.close();
    const bool failed = m_writeFailed;
    m_writeFailed = false;
    const bool ok = !(rc != 0 || (failed && wasOpen));
    // The recovery index stays beside a file whose completion failed.
    rix_close(ok);
    return ok ? 0 : -1;
}

void mp4_muxer::reset()
{
    if (root) {
        root->delete_child_atom();
        root.reset();
    }
    atom_trak_audio_ = atom_trak_video_ = nullptr;
    video_is_h264 = true;
    next_track_id = 1;
    creation_time = 0;
    video_added = audio_added = false;
    audio_timescale = video_timescale = 0;
    last_video_time = last_audio_time = 0;
    m_pcm.clear();
    m_pcm.shrink_to_fit();
    m_transcoded.clear();
    m_transcoded.shrink_to_fit();
}

int mp4_muxer::recover(const char *path) { return recover(path, CDiskBudget::ForPath(path ? path : "")); }

namespace {
bool pwriteAll(int fd, const uint8_t *p, size_t n, int64_t at)
{
    while (n > 0) {
        const ssize_t k = ::pwrite(fd, p, n, off_t(at));
        if (k < 0 && errno == EINTR)
            continue;
        if (k <= 0)
            return false;
        p += k;
        n -= size_t(k);
        at += k;
    }
    return true;
}

int fsyncRetrying(int fd)
{
    int rc;
    do
        rc = ::fsync(fd);
    while (rc != 0 && errno == EINTR);
    return rc;
}
}  // namespace

int mp4_muxer::recover(const char *path, const std::shared_ptr<CDiskBudget> &budget)
{
    if (!path)
        return -1;
    const std::string rixPath = recovery_path(path);
    // The lock a writer holds for its file's life: a file still being written is not completed.
    const int fd = ::open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -4;
    }
    const auto done = [fd](int rc) {
        ::close(fd);
        return rc;
    };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return done(-1);
    // The completion as it will be written, made from what the file holds and read back whole
    // before a byte of it is written: a file that would not read stays as it is.
    std::vector<mp4file::Patch> patches;
    Completion found;
    const int made = complete(path, rixPath, &patches, &found);
    const int64_t tailAt = found.tailAt;
    if (made != 0)
        return done(made == -2 ? -2 : made == -4 ? -4 : -1);
    {
        mp4_demuxer check;
        const bool whole = check.open(path, patches) == 0 && check.GetKeyFrameCount() > 0;
        check.close();
        if (!whole)
            return done(-1);
    }
    const int64_t fileLen = int64_t(st.st_size);
    int64_t end = 0;
    for (const mp4file::Patch &p : patches)
        end = std::max(end, p.at + int64_t(p.bytes.size()));
    const int64_t target = patches.empty() ? fileLen : end;
    const int64_t block = st.st_blksize > 0 ? int64_t(st.st_blksize) : 4096;
    const int64_t targetBlocks = (target + block - 1) / block * block;
    // The room its writer reserved behind the data and never used holds the boxes (it was
    // reserved for them): what lies beyond them is given back first, whatever comes after.
    // The file's bytes and times stay as they were.
    if (int64_t(st.st_blocks) * 512 > targetBlocks &&
        ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, targetBlocks, int64_t(1) << 40) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(fd, times) != 0) {
        }
        struct stat now {};
        if (::fstat(fd, &now) == 0)
            st.st_blocks = now.st_blocks;
    }
    // What the completion adds to the disk beyond the blocks the file has is taken from the
    // budget of its volume first: with no room there, nothing is written now.
    const int64_t cost = std::max<int64_t>(0, targetBlocks - int64_t(st.st_blocks) * 512);
    if (budget && cost > 0 && !budget->Take(cost))
        return done(-5);
    const auto failed = [&](int rc) {
        if (budget && cost > 0)
            budget->Untake(cost);
        return done(rc);
    };
    // Completed in place, in an order a crash at any point leaves repairable from the index
    // that stays until the end: first the index says where the media data ends (so that the next
    // completion neither takes this one's boxes for samples nor puts its own behind them), then
    // the boxes behind the media data, on the disk before the file head's media data size says
    // where they are; the index goes last.
    bool ok = true;
    if (!found.hasEnd && !found.movieWhole) {
        // Zeros behind it end the records there, over whatever a cut record had left.
        uint8_t rec[24] = {'E', 0, 0, 0};
        wr32le(rec + 4, 8);
        wr64le(rec + 8, uint64_t(fileLen));
        const int rixFd = ::open(rixPath.c_str(), O_WRONLY | O_CLOEXEC);
        ok = rixFd >= 0 && pwriteAll(rixFd, rec, sizeof rec, found.recordsEnd) && fsyncRetrying(rixFd) == 0;
        if (rixFd >= 0)
            ::close(rixFd);
        if (!ok)
            return failed(-1);
    }
    for (const mp4file::Patch &p : patches)
        if (p.at >= tailAt)
            ok = ok && pwriteAll(fd, p.bytes.data(), p.bytes.size(), p.at);
    ok = ok && fsyncRetrying(fd) == 0;
    if (!ok) {
        // A full disk or a write error: the file is given its own length back.
        if (::ftruncate(fd, off_t(fileLen)) != 0) {
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        if (::futimens(fd, times) != 0) {
        }
        return failed(-1);
    }
    for (const mp4file::Patch &p : patches)
        if (p.at < tailAt)
            ok = ok && pwriteAll(fd, p.bytes.data(), p.bytes.size(), p.at);
    // What lay behind a movie box that an earlier completion had written whole (its private box)
    // is written again and nothing is kept past it.
    if (ok && target < fileLen)
        ok = ::ftruncate(fd, off_t(target)) == 0;
    ok = ok && fsyncRetrying(fd) == 0;
    // The completed file keeps the recording's own times.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::futimens(fd, times) != 0) {
    }
    if (!ok)
        return failed(-1);
    if (budget && cost > 0)
        budget->Spent(cost);
    ::unlink(rixPath.c_str());
    return done(0);
}

int mp4_muxer::recover_in_memory(const char *path, std::vector<mp4file::Patch> *patches)
{
    return (path && patches) ? complete(path, recovery_path(path), patches, nullptr) : -1;
}

int mp4_muxer::complete(const char *path, const std::string &rixPath, std::vector<mp4file::Patch> *inMemory,
                        Completion *found)
{
    if (!path)
        return -1;
    std::vector<uint8_t> rix;
    {
        const int fd = ::open(rixPath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        struct stat st {};
        if (fstat(fd, &st) != 0 || st.st_size < 16 || st.st_size > kRixMaxBytes) {
            ::close(fd);
            return -1;
        }
        rix.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < rix.size()) {
            const ssize_t k = ::read(fd, rix.data() + got, rix.size() - got);
            if (k < 0 && errno == EINTR)
                continue;
            if (k <= 0)
                break;
            got += size_t(k);
        }
        ::close(fd);
        rix.resize(got);
    }
    if (rix.size() < 16 || std::memcmp(rix.data(), kRixMagic, 8) != 0 || rd32le(&rix[8]) != kRixVersion)
        return -1;

    mp4_muxer m;
    const int rc = inMemory ? m.file.open_in_memory(path) : m.file.open_update(path);
    if (rc != 0)
        return rc == -4 ? -4 : -1;
    const int64_t fileLen = m.file.read_length();
    // The file head as the writer laid it: "ftyp", then the 8-byte "free" placeholder and the
    // media data header (or the 64-bit media data header that replaced both).
    uint8_t h[16];
    if (fileLen < 16 || m.file.fseek(0, SEEK_SET) != 0 || m.file.read(h, 8) != 1 || std::memcmp(h + 4, "ftyp", 4) != 0) {
        m.file.close();
        return -1;
    }
    const int64_t ftypSize = rd32be(h);
    if (ftypSize < 8 || ftypSize + 16 > fileLen || m.file.fseek(ftypSize, SEEK_SET) != 0 || m.file.read(h, 16) != 1) {
        m.file.close();
        return -1;
    }
    int64_t mdatEnd = -1;  // end of the media data when its size was written
    if (rd32be(h) == 8 && std::memcmp(h + 4, "free", 4) == 0 && std::memcmp(h + 12, "mdat", 4) == 0) {
        if (rd32be(h + 8) >= 8)
            mdatEnd = ftypSize + 8 + rd32be(h + 8);
    } else if (rd32be(h) == 1 && std::memcmp(h + 4, "mdat", 4) == 0) {
        uint8_t s[8];
        if (m.file.read(s, 8) == 1 && rd64be(s) >= 16)
            mdatEnd = ftypSize + int64_t(rd64be(s));
    } else {
        m.file.close();
        return -1;
    }
    const int64_t dataStart = ftypSize + 16;
    // Where the records end (the next one goes there), and the media data's end as a completion
    // that began before found it: what lies behind it is that completion's, however far it got,
    // never a sample's.
    int64_t dataEnd = fileLen;
    bool hasEnd = false;
    size_t recordsEnd = 16;
    for (size_t at = 16; rix.size() - at >= 8;) {
        const uint32_t len = rd32le(&rix[at + 4]);
        if (rix[at] == 0 || len > rix.size() - at - 8)
            break;
        if (rix[at] == 'E' && len >= 8 && !hasEnd) {
            hasEnd = true;
            dataEnd = std::min<int64_t>(fileLen, int64_t(std::min<uint64_t>(rd64le(&rix[at + 8]), uint64_t(fileLen))));
        }
        at += 8 + size_t(len);
        recordsEnd = at;
    }
    if (found) {
        found->recordsEnd = int64_t(recordsEnd);
        found->dataEnd = dataEnd;
        found->hasEnd = hasEnd;
    }
    // A movie box already whole behind the media data: only the private box is missing.
    int64_t moovEnd = -1;
    if (mdatEnd >= dataStart && mdatEnd + 8 <= fileLen && m.file.fseek(mdatEnd, SEEK_SET) == 0 && m.file.read(h, 8) == 1 &&
        std::memcmp(h + 4, "moov", 4) == 0 && rd32be(h) >= 8 && mdatEnd + rd32be(h) <= fileLen)
        moovEnd = mdatEnd + rd32be(h);

    // Replay the tracks and every sample that the file holds whole, in the order written.
    m.root.reset(new atom_basic(m.file, nullptr));
    m.root->write();
    m.root->add<atom_ftyp>(m.file, true)->written = true;
    auto *mdat = m.root->add<atom_mdat>(m.file);
    mdat->written = true;
    mdat->file_pos = uint64_t(ftypSize);
    size_t at = 16;
    bool stop = false;
    while (!stop && rix.size() - at >= 8) {
        const char tag = char(rix[at]);
        const uint8_t kind = rix[at + 1], flags = rix[at + 2];
        const uint32_t len = rd32le(&rix[at + 4]);
        if (tag == 0 || len > rix.size() - at - 8)
            break;  // the index's unused reserve, or the record being written when the writer stopped
        const uint8_t *p = &rix[at + 8];
        at += 8 + size_t(len);
        atom_trak *t = kind == BV_TRAK_VIDEO ? m.atom_trak_video_ : kind == BV_TRAK_AUDIO ? m.atom_trak_audio_ : nullptr;
        if (tag == 'T' && len >= 16 && !t) {
            if (kind == BV_TRAK_VIDEO)
                m.add_video_track(rd32le(p + 4), int(rd32le(p + 8)), int(rd32le(p + 12)), int(rd32le(p)));
            else if (kind == BV_TRAK_AUDIO)
                m.add_audio_track(rd32le(p + 4), int(rd32le(p + 8)), int(rd32le(p + 12)), int(rd32le(p)));
        } else if (tag == 'C' && t && !t->has_config_prefix) {
            t->config_prefix.assign(p, p + std::min<uint32_t>(len, 1024));
            t->has_config_prefix = true;
        } else if (tag == 'S' && t && len >= 72) {
            const uint64_t offset = rd64le(p), time = rd64le(p + 8);
            const uint32_t size = rd32le(p + 16);
            if (offset < uint64_t(dataStart) || offset + size > uint64_t(moovEnd >= 0 ? mdatEnd : dataEnd)) {
                stop = true;  // not on the disk whole: neither it nor what came after
                break;
            }
            if (kind == BV_TRAK_VIDEO)
                m.sample_duration(t, time, m.last_video_time, m.video_timescale);
            else
                m.sample_duration(t, time, m.last_audio_time, m.audio_timescale);
            t->update_samle_info(offset, size, 0, (flags & 1) != 0, time);
            t->add_extra_data(p + 24, 48, 0);
        }
    }
    if (!m.atom_trak_video_ || m.atom_trak_video_->samples.empty()) {
        m.reset();
        m.file.close();
        return -2;  // not one frame reached the file
    }
    if (moovEnd >= 0) {
        // The private box goes right behind the movie box (over a cut one, if any).
        if (found) {
            found->tailAt = moovEnd;
            found->movieWhole = true;
        }
        m.file.fseek(moovEnd, SEEK_SET);
        m.write_free_tag();
        m.reset();
        if (m.file.close() != 0)
            return -1;
    } else {
        m.m_recoverAt = dataEnd;
        if (found)
            found->tailAt = dataEnd;
        if (m.close() != 0)
            return -1;
    }
    if (inMemory)
        *inMemory = m.file.take_patches();
    return 0;  // the index stays until the completed file replaces the one it belongs to
}
