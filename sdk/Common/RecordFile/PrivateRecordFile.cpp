/*
 * Reads and writes recordings made of a head, a run of frame records and, after a normal close, a
 * tail with a time index. While writing, records are appended and the index gathers in memory;
 * Close adds the tail and then turns the state word from "Data" to "Full". On reading, Open takes
 * the index from the tail of a "Full" file, or rebuilds it by walking the records when that fails
 * or the state differs. Both ways fill m_index, which seeking works from. Everything shares one
 * stream position, so a step that moves it has to leave it where the next one starts.
 */
#include "Common/RecordFile/PrivateRecordFile.h"

#include "Common/RecordFile/RecordFrameHead.h"

#include <algorithm>
#include <cstring>

using namespace bvrec;

namespace {
// The first 40 bytes hold the magic, the info length at 8, the state word at 12 and the tail
// offset at 16; start and end time follow at 40 and 48.
constexpr uint64_t kPrivHeadLen = 56;  // file head + 16 bytes of head information
constexpr int kIndexEntryLen = 16;
}  // namespace

CBvPrivateRecordFile::CBvPrivateRecordFile() { Tidy(); }

CBvPrivateRecordFile::~CBvPrivateRecordFile() { Close(); }

// Sets the state of a file without frames. WriteFileInfo takes a write position equal to
// kPrivHeadLen as nothing written.
void CBvPrivateRecordFile::Tidy()
{
    std::memset(m_fileHead, 0, sizeof m_fileHead);
    m_u64StartTime = m_u64EndTime = 0;
    m_index.clear();
    m_bWaitKeyFrame = true;
    m_u64WritePos = kPrivHeadLen;
    m_u64PendingJump = 0;
    m_u64LastKeyOffset = 0;
    m_nLastKeyNumber = 0;
    m_bFirstFrameShown = true;
    m_bStartAtSecond = true;
    m_u64DataStart = kPrivHeadLen;
}

int CBvPrivateRecordFile::Open(const char *path, bool read, const char *text, bool refuseVariant,
                               const backupspecialinfo_t *backup)
{
    // Close must come before Tidy: it writes the tail of a file still open for writing from
    // m_index and m_u64WritePos, which Tidy resets.
    Close();
    Tidy();
    if (CBaseRecordFile::Open(path, read, text, refuseVariant, backup) != 0)
        return -1;
    if (!read) {
        // The tail offset and both times stay zero until Close. A file left in this state says
        // "Data", so its reader scans the frames instead of looking for a tail.
        uint8_t head[kPrivHeadLen] = {};
        std::memcpy(head, "ALBvFile", 8);
        wr32le(head + 8, 16);
        std::memcpy(head + 12, "Data", 4);
        if (Write(head, int(sizeof head)) != 0 || std::fflush(m_pFile) != 0) {
            CloseStream();
            return -1;
        }
        m_u64WritePos = kPrivHeadLen;
        return 0;
    }
    int rc = ReadFileHeadInfo(refuseVariant);
    if (rc == 0)
        rc = ReadFileTailInfo();
    // A refused variant keeps its own code and does not reach the bare-stream attempt below.
    if (rc == -4) {
        CloseStream();
        return -4;
    }
    if (rc != 0) {
        // Perhaps a bare frame stream without a file head.
        uint8_t first[kFrameHeadLen];
        m_index.clear();
        m_u64StartTime = m_u64EndTime = 0;
        std::memset(m_fileHead, 0, sizeof m_fileHead);
        if (Seek(0, SEEK_SET) == 0 && m_fileLength >= kFrameHeadLen && Read(first, kFrameHeadLen) == 0 &&
            hasFrameMagic(first) && Seek(0, SEEK_SET) == 0 && GenerateTailInfo() == 0) {
            m_u64DataStart = 0;
            // The scan moved the stream through the records; reading has to begin at the first
            // one.
            Seek(0, SEEK_SET);
            return 0;
        }
        CloseStream();
        return rc;
    }
    Seek((long long)m_u64DataStart, SEEK_SET);
    return 0;
}

bool CBvPrivateRecordFile::ReadHeadAt(uint64_t offset, uint8_t *head)
{
    if (offset + kFrameHeadLen > uint64_t(m_fileLength))
        return false;
    return Seek((long long)offset, SEEK_SET) == 0 && Read(head, kFrameHeadLen) == 0;
}

// Gives -1 for a head it does not know and -4 for a refused variant. On success the stream stands
// at the first record, which is where GenerateTailInfo begins its scan.
int CBvPrivateRecordFile::ReadFileHeadInfo(bool refuseVariant)
{
    if (m_fileLength < 40 || Read(m_fileHead, 40) != 0)
        return -1;
    const bool own = std::memcmp(m_fileHead, "ALBvFile", 8) == 0;
    const bool variant = std::memcmp(m_fileHead, "VrekFile", 8) == 0;
    if (!own && !variant)
        return -1;
    if (variant && refuseVariant)
        return -4;
    const uint32_t infoLen = rd32le(m_fileHead + 8);
    if (infoLen < 16 || uint64_t(40) + infoLen > uint64_t(m_fileLength))
        return -1;
    uint8_t info[16];
    if (Read(info, 16) != 0)
        return -1;
    m_u64StartTime = rd64le(info);
    m_u64EndTime = rd64le(info + 8);
    // The info block may be longer than the 16 bytes used here, so its stated length decides where
    // the frames start: 16 gives 56, 32 gives 72.
    m_u64DataStart = 40 + uint64_t(infoLen);
    return Seek((long long)m_u64DataStart, SEEK_SET);
}

int CBvPrivateRecordFile::ReadFileTailInfo()
{
    if (std::memcmp(m_fileHead + 12, "Full", 4) == 0) {
        if (DirectlyReadTailInfo() == 0 && ReadRefFrameInfo() == 0)
            return 0;
        // A complete file whose tail was lost (cut copy, damaged index) still has its frames.
        m_index.clear();
        // The tail readers may have stopped half way, with the last key frame and the first-frame
        // flags already changed and the stream moved. The scan needs them fresh, and it starts
        // from the current position.
        m_u64LastKeyOffset = 0;
        m_nLastKeyNumber = 0;
        m_bFirstFrameShown = m_bStartAtSecond = true;
        if (Seek((long long)m_u64DataStart, SEEK_SET) != 0)
            return -1;
    }
    return GenerateTailInfo();
}

// Walks the blocks from the tail offset to the index block. Each has a 16-byte head: name, extra
// length at 8, entry length at 10, data length at 12. Blocks with other names are stepped over,
// but a backup block met first means there is no index. On -1 m_index may be partly filled, and
// the caller clears it.
int CBvPrivateRecordFile::DirectlyReadTailInfo()
{
    const uint64_t tail = rd64le(m_fileHead + 16);
    const uint64_t fileLen = uint64_t(m_fileLength);
    if (tail == 0 || tail < m_u64DataStart || tail > fileLen)
        return -1;
    uint64_t pos = tail;
    bool found = false;
    while (pos + 16 <= fileLen && !found) {
        uint8_t bh[16];
        if (Seek((long long)pos, SEEK_SET) != 0 || Read(bh, 16) != 0)
            return -1;
        const uint16_t extLen = rd16le(bh + 8);
        const uint16_t entryLen = rd16le(bh + 10);
        const uint32_t dataLen = rd32le(bh + 12);
        if (dataLen < extLen || pos + 16 + dataLen > fileLen)
            return -1;
        if (std::memcmp(bh, "ListIdx\0", 8) != 0) {
            if (std::memcmp(bh, "BackInfo", 8) == 0)
                break;  // the backup block follows the index; no index block here
            pos += 16 + dataLen;
            continue;
        }
        // The extra bytes lie before the entries and count in dataLen: 488 with extLen 8 and
        // entryLen 16 leaves 480 bytes, so 30 entries. Longer entries are stepped over by their
        // own length, and only their first 16 bytes are used.
        const uint32_t remaining = dataLen - extLen;
        if (entryLen < kIndexEntryLen || entryLen > remaining || entryLen == 32)
            return -1;
        const uint32_t count = remaining / entryLen;
        if (Seek((long long)(pos + 16 + extLen), SEEK_SET) != 0)
            return -1;
        std::vector<uint8_t> data(size_t(count) * entryLen);
        if (!data.empty() && Read(data.data(), int(data.size())) != 0)
            return -1;
        m_index.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            BvFileFrameIndexItem it;
            it.time = rd64le(&data[size_t(i) * entryLen]);
            it.offset = rd64le(&data[size_t(i) * entryLen + 8]);
            // The tail stores no reference; ReadRefFrameInfo replaces this value for 'V' frames.
            it.refOffset = it.offset;
            if (it.offset < m_u64DataStart || it.offset + kFrameHeadLen > fileLen)
                return -1;  // an index pointing outside the frames is not this file's index
            m_index.push_back(it);
        }
        pos += 16 + dataLen;
        found = true;
    }
    if (!found)
        return -1;
    if ((m_u64StartTime == 0 || m_u64EndTime == 0) && m_index.size() >= 2) {
        m_u64StartTime = m_index.front().time;
        m_u64EndTime = m_index.back().time;
    }
    // Backup block: optional, a foreign or damaged one is no error.
    std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
    m_bHasBackup = false;
    uint8_t bb[16];
    if (pos + 16 <= fileLen && Seek((long long)pos, SEEK_SET) == 0 && Read(bb, 16) == 0 &&
        std::memcmp(bb, "BackInfo", 8) == 0) {
        // Unlike dataLen above, this size includes the block's own 16-byte head, which has already
        // been read.
        const uint32_t sz = rd32le(bb + 8);
        if (sz >= 16 && sz <= 512 && pos + sz <= fileLen) {
            uint8_t *blk = reinterpret_cast<uint8_t *>(&m_backupInfo);
            std::memcpy(blk, bb, 16);
            if (Read(blk + 16, int(sz - 16)) == 0)
                m_bHasBackup = true;
            else
                std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
        }
    }
    return 0;
}

// Reads the head behind every index entry, to check that a frame is there and to find the key
// frame each 'V' frame needs. A 'V' frame numbered 150 with distance 50 must follow key frame 100.
// A mismatch, or a type other than 'I' and 'V', gives -1 and sends the caller to the scan.
int CBvPrivateRecordFile::ReadRefFrameInfo()
{
    uint8_t head[kFrameHeadLen];
    for (auto &it : m_index) {
        if (!ReadHeadAt(it.offset, head) || !hasFrameMagic(head))
            return -1;
        const char t = frameType(head);
        if (t == 'I') {
            m_u64LastKeyOffset = it.offset;
            m_nLastKeyNumber = frameNumber(head);
        } else if (t == 'V') {
            if (frameNumber(head) - refDistance(head) != m_nLastKeyNumber || m_u64LastKeyOffset == 0)
                return -1;
            it.refOffset = m_u64LastKeyOffset;
        } else {
            return -1;
        }
    }
    if (m_index.empty())
        return 0;
    // Is the second video frame a 'V' frame? Then the file starts with it, not the key frame.
    uint8_t first[kFrameHeadLen];
    if (!ReadHeadAt(m_index.front().offset, first))
        return 0;
    const uint64_t next = m_index.front().offset + paddedRecordLength(frameLength(first));
    if (ReadHeadAt(next, head) && hasFrameMagic(head) && frameType(head) == 'V') {
        // The leading key frame then only serves decoding: ReadFrame marks it so, and the time
        // range starts at the 'V' frame.
        m_bFirstFrameShown = false;
        m_bStartAtSecond = false;
        m_u64StartTime = frameTime(head);
        m_index.front().flag = 1;
    }
    return 0;
}

// Builds the index from the stream's current position, so the caller seeks to the first record
// beforehand. The first head that cannot be read or lacks the magic ends the walk without an
// error, and the frames before it stay usable.
int CBvPrivateRecordFile::GenerateTailInfo()
{
    const uint64_t fileLen = uint64_t(m_fileLength);
    long long startPos = Tell();
    if (startPos < 0)
        return -1;
    uint64_t pos = uint64_t(startPos);
    int videoCount = 0;
    bool secondIsV = false;
    m_index.clear();
    uint8_t head[kFrameHeadLen];
    while (pos + kFrameHeadLen <= fileLen) {
        if (Seek((long long)pos, SEEK_SET) != 0 || Read(head, kFrameHeadLen) != 0 || !hasFrameMagic(head))
            break;
        const uint64_t rec = paddedRecordLength(frameLength(head));
        // A frame cut off by the end of the file (the writer stopped inside it) ends the scan.
        if (frameLength(head) > kMaxFramePayload || pos + rec > fileLen)
            break;
        const char t = frameType(head);
        if (t == 'I') {
            m_u64LastKeyOffset = pos;
            m_nLastKeyNumber = frameNumber(head);
            m_index.push_back({frameTime(head), pos, pos, 0});
        } else if (t == 'V') {
            // videoCount grows only further down, so it is still 1 when the second video frame
            // gets here. Records that are not video do not count, so one lying between the two
            // changes nothing.
            if (videoCount == 1 && !m_index.empty()) {
                m_index.front().flag = 1;
                m_bFirstFrameShown = false;
                m_bStartAtSecond = false;
                secondIsV = true;
            }
            // In a bare stream the key frame can lie at offset 0, so a zero offset does not prove
            // there was none; a filled index shows there was.
            if (m_u64LastKeyOffset != 0 || !m_index.empty())
                m_index.push_back({frameTime(head), pos, m_u64LastKeyOffset, 0});
        }
        if (isVideoType(t))
            ++videoCount;
        pos += rec;
    }
    // A recording stopped before its second key frame still has its first: it plays.
    if (m_index.empty())
        return -1;
    // The file's own times are not trusted here: a file without "Full" may have stopped while
    // closing, after its times but before its index, and it is still readable by its frames.
    m_u64StartTime = (secondIsV && m_index.size() >= 2) ? m_index[1].time : m_index.front().time;
    m_u64EndTime = m_index.back().time;
    return 0;
}

// A dropped frame also returns 0; 2 means the frame was written and CrossDay reported its time.
int CBvPrivateRecordFile::WriteFrame(void *frame, int &size)
{
    if (!m_pFile || m_bRead || !frame || size < kFrameHeadLen)
        return -1;
    uint8_t *h = static_cast<uint8_t *>(frame);
    if (uint64_t(frameLength(h)) + kFrameHeadLen > uint64_t(size))
        return -1;  // the record claims more than it holds: readers could not step over it
    const char t = frameType(h);
    if (m_bWaitKeyFrame) {
        if (t != 'I')
            return 0;
        m_bWaitKeyFrame = false;
        m_backupInfo.channel = h[fh::Channel] & 0x7F;
        // Only the first key frame sets the start; a later wait for a key frame leaves it alone.
        if (m_u64StartTime == 0)
            m_u64StartTime = frameTime(h);
    } else if (t == 'V' && frameNumber(h) - refDistance(h) != m_nLastKeyNumber) {
        // A 'V' frame that does not belong to the last key frame cannot be decoded: wait again.
        m_bWaitKeyFrame = true;
        return 0;
    }
    const uint64_t offset = m_u64WritePos;
    // A copy, because the base takes the size by reference; the caller's size stays as it was.
    int written = size;
    if (CBaseRecordFile::WriteFrame(frame, written) != 0) {
        // Put the stream back to the last complete frame so a later write does not leave a hole.
        Seek((long long)m_u64WritePos, SEEK_SET);
        return -1;
    }
    m_u64WritePos += uint64_t(written);
    int rc = 0;
    // Only 'I' and 'V' frames are indexed and move the end time. Other records are reached by
    // reading on from an indexed one.
    if (t == 'I' || t == 'V') {
        if (t == 'I') {
            m_u64LastKeyOffset = offset;
            m_nLastKeyNumber = frameNumber(h);
        }
        m_u64EndTime = frameTime(h);
        m_index.push_back({m_u64EndTime, offset, t == 'I' ? offset : m_u64LastKeyOffset, 0});
        rc = CrossDay(m_u64EndTime) ? 2 : 0;
    }
    return rc;
}

// Completes the file at close: tail offset and times into the head, then the index and any backup
// block behind the last record, and the state word last. A failure on the way returns before
// "Full" is written, so a reader scans the frames.
int CBvPrivateRecordFile::WriteFileInfo()
{
    if (m_u64WritePos == kPrivHeadLen)
        return 0;  // nothing written: the file stays "Data" with no tail
    uint8_t buf[16];
    wr64le(buf, m_u64WritePos);
    if (Seek(16, SEEK_SET) != 0 || Write(buf, 8) != 0)
        return -1;
    wr64le(buf, m_u64StartTime);
    wr64le(buf + 8, m_u64EndTime);
    if (Seek(40, SEEK_SET) != 0 || Write(buf, 16) != 0)
        return -1;
    // The zeroed head supplies the name's eighth byte, which the reader compares, and an extra
    // length of 0. Three entries give a data length of 48, so a backup block would start 64 bytes
    // past the tail offset.
    uint8_t bh[16] = {};
    std::memcpy(bh, "ListIdx", 7);
    wr16le(bh + 10, kIndexEntryLen);
    wr32le(bh + 12, uint32_t(m_index.size() * kIndexEntryLen));
    if (Seek((long long)m_u64WritePos, SEEK_SET) != 0 || Write(bh, 16) != 0)
        return -1;
    std::vector<uint8_t> entries(m_index.size() * kIndexEntryLen);
    for (size_t i = 0; i < m_index.size(); ++i) {
        wr64le(&entries[i * kIndexEntryLen], m_index[i].time);
        wr64le(&entries[i * kIndexEntryLen + 8], m_index[i].offset);
    }
    if (!entries.empty() && Write(entries.data(), int(entries.size())) != 0)
        return -1;
    if (m_bHasBackup) {
        m_backupInfo.startTime = m_u64StartTime;
        m_backupInfo.endTime = m_u64EndTime;
        if (Write(&m_backupInfo, int(sizeof m_backupInfo)) != 0)
            return -1;
    }
    // Everything else must be on disk before the file claims to be complete.
    if (std::fflush(m_pFile) != 0)
        return -1;
    if (Seek(12, SEEK_SET) != 0 || Write("Full", 4) != 0 || std::fflush(m_pFile) != 0)
        return -1;
    return 0;
}

// The tail needs the stream still open, so it goes in before the base closes. The base close runs
// even when the tail failed, and either failure gives -1.
int CBvPrivateRecordFile::Close()
{
    int rc = 0;
    if (m_pFile && !m_bRead && WriteFileInfo() != 0) {
        m_bWriteFailed = true;
        rc = -1;
    }
    if (CBaseRecordFile::Close() != 0)
        rc = -1;
    return rc;
}

int CBvPrivateRecordFile::ReadFrame(void *frame, int &size)
{
    if (!m_pFile || !m_bRead)
        return -1;
    if (CBaseRecordFile::ReadFrame(frame, size) != 0)
        return -1;
    // Second half of a seek to a 'V' frame: the key frame has just been read, so the stream now
    // skips to the frame asked for. With the key frame at 56 and the 'V' frame at 9000, this call
    // returns the record at 56, marked decode-only, and the next call reads at 9000.
    if (m_u64PendingJump != 0) {
        Seek((long long)m_u64PendingJump, SEEK_SET);
        m_u64PendingJump = 0;
    }
    if (!m_bFirstFrameShown) {
        markDecodeOnly(static_cast<uint8_t *>(frame));
        m_bFirstFrameShown = true;
    }
    return 0;
}

// Finds the last entry not later than the time. With entries at 1000, 2000 and 3000, a time of
// 2500 gives 1 and 500 gives 0. It relies on m_index being in time order; on an empty index it
// also gives 0, so SeekByTime checks for that first.
int CBvPrivateRecordFile::GetFrameIndex(unsigned long long time) const
{
    auto it = std::upper_bound(m_index.begin(), m_index.end(), time,
                               [](unsigned long long t, const BvFileFrameIndexItem &e) { return t < e.time; });
    if (it == m_index.begin())
        return 0;
    return int((it - m_index.begin()) - 1);
}

int CBvPrivateRecordFile::SeekByTime(unsigned long long time)
{
    if (!m_pFile || !m_bRead || m_index.empty())
        return -1;
    const BvFileFrameIndexItem &e = m_index[size_t(GetFrameIndex(time))];
    if (Seek((long long)e.refOffset, SEEK_SET) != 0)
        return -1;
    // A 'V' frame cannot be decoded without its key frame, so the stream stands at the key frame
    // and the wanted offset waits for ReadFrame.
    if (e.offset != e.refOffset) {
        m_u64PendingJump = e.offset;
        m_bFirstFrameShown = false;
    } else {
        // Drops a jump left by an earlier seek that no read has followed yet.
        m_u64PendingJump = 0;
    }
    return 0;
}

int CBvPrivateRecordFile::GetTimeRange(unsigned long long &first, unsigned long long &last)
{
    first = m_u64StartTime;
    last = m_u64EndTime;
    return 0;
}

// Counts index entries, so 'V' frames are included.
int CBvPrivateRecordFile::GetKeyFrameCount() { return int(m_index.size()); }

int CBvPrivateRecordFile::SeekByKeyFrameIndex(int index)
{
    // The last entry cannot be chosen: callers count from 0 to count - 2.
    if (index < 0 || index >= int(m_index.size()) - 1)
        return -1;
    // With 5 entries, 0 to 3 get here. The seek goes by time, so of entries sharing one time the
    // last is taken.
    return SeekByTime(m_index[size_t(index)].time);
}
