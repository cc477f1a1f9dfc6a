#include "Common/RecordFile/MP4RecordFile.h"

#include "Common/BvFrame.h"
#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"

#include <unistd.h>

#include <algorithm>
#include <new>

using namespace bvrec;

CBvMP4RecordFile::CBvMP4RecordFile() : m_demuxer(new mp4_demuxer), m_muxer(new mp4_muxer) {}

CBvMP4RecordFile::~CBvMP4RecordFile() { Close(); }

int CBvMP4RecordFile::Open(const char *path, bool read, const char *, bool, const backupspecialinfo_t *)
{
    Close();
    if (!path || !*path)
        return -1;
    if (!read) {
        m_muxer->set_batched(m_bBatchedWrites);
        m_muxer->set_budget(m_budget);
    }
    int rc = read ? m_demuxer->open(path) : m_muxer->open(path);
    // No room in the budget for an empty file's closing boxes: no failure, the open may come again.
    m_bWaitsForRoom = !read && rc != 0 && m_muxer->waits_for_room();
    if (rc != 0 && rc != -5 && read && ::access(mp4_muxer::recovery_path(path).c_str(), F_OK) == 0) {
        // A recording that was not closed normally (crash, kill, power loss, a close on a full
        // disk): read it completed in memory from its recovery index. A read never writes; the
        // start-up repair completes it on disk.
        std::vector<mp4file::Patch> patches;
        if (mp4_muxer::recover_in_memory(path, &patches) == 0)
            rc = m_demuxer->open(path, std::move(patches));
    }
    if (rc != 0)
        return rc;
    m_bWaitKeyFrame = true;
    m_u64StartTime = m_u64EndTime = 0;
    m_bRead = read;
    m_bWriteFailed = false;
    m_open = true;
    return 0;
}

int CBvMP4RecordFile::Close()
{
    int rc = 0;
    if (m_open) {
        if (m_bRead)
            m_demuxer->close();
        else if (m_muxer->close() != 0 || m_bWriteFailed)
            rc = -1;
        m_open = false;
    }
    CBaseRecordFile::Close();
    return rc;
}

bool CBvMP4RecordFile::TakesOwnRoom() const { return m_open && !m_bRead && m_muxer->reserves_ahead(); }

int CBvMP4RecordFile::Flush()
{
    if (!m_open || m_bRead)
        return 0;
    if (m_muxer->flush_batch() != 0)
        m_bWriteFailed = true;
    return m_bWriteFailed ? -1 : 0;
}

int CBvMP4RecordFile::WriteFrame(void *frame, int &size)
{
    if (!m_open || m_bRead || !frame || size < kFrameHeadLen)
        return -1;
    const uint8_t *h = static_cast<const uint8_t *>(frame);
    if (uint64_t(frameLength(h)) + kFrameHeadLen > uint64_t(size))
        return -1;
    return writeSample(h, nullptr, frameLength(h));
}

int CBvMP4RecordFile::WriteConvertedFrame(const void *frame, int &size)
{
    const uint8_t *h = static_cast<const uint8_t *>(frame);
    if (!m_open || m_bRead || !h || bv_frame_check(h, size_t(frameLength(h)) + kFrameHeadLen) != BV_FRAME_OK)
        return CBaseRecordFile::WriteConvertedFrame(frame, size);
    // The units once, from the frame itself: the sample holds them behind lengths whatever
    // their start codes were, so the converted copy would only be scanned again and copied.
    // The file is the one the converted frame gives, its head and configuration included.
    const uint8_t *payload = h + kFrameHeadLen;
    BvAnnexBUnits walk(payload, payload + frameLength(h));
    m_units.clear();
    uint64_t converted = 0;
    const uint8_t *unit = nullptr;
    size_t n = 0;
    try {
        while (walk.next(unit, n)) {
            m_units.push_back({unit, n});
            converted += 4 + uint64_t(n);
        }
    } catch (const std::bad_alloc &) {
        return CBaseRecordFile::WriteConvertedFrame(frame, size);
    }
    // No start code (the conversion keeps the payload) or more than the scratch frame holds
    // (written as it came): the conversion's own way.
    const size_t src = size_t(frameLength(h)) + kFrameHeadLen;
    const size_t cap = std::min<size_t>(kFrameBufCapacity, src + src / 3 + 64);
    if (m_units.empty() || converted + kFrameHeadLen > cap)
        return CBaseRecordFile::WriteConvertedFrame(frame, size);
    const int rc = writeSample(h, &m_units, uint32_t(converted));
    size = int(converted) + kFrameHeadLen;
    return rc;
}

int CBvMP4RecordFile::writeSample(const uint8_t *h, const std::vector<Mp4NalUnit> *units, uint32_t length)
{
    const bool waitedKeyFrame = m_bWaitKeyFrame;
    const unsigned long long endBefore = m_u64EndTime;
    m_bWaitsForRoom = false;
    if (m_bWaitKeyFrame) {
        if (frameType(h) != 'I')
            return 0;
        m_bWaitKeyFrame = false;
        m_u64StartTime = frameTime(h);
    }
    m_u64EndTime = frameTime(h);
    // The standard-frame scratch is reused for the next frame: never borrowed.
    m_muxer->file.set_borrowing(m_bBorrowedFrames && m_bBatchedWrites && !(m_pStdFrame && h == m_pStdFrame.get()));
    const int rc = units ? m_muxer->WriteUnits(h, units->data(), units->size(), length) : m_muxer->WriteFrame(h, int(length));
    m_muxer->file.set_borrowing(false);
    if (rc != 0) {
        m_bWriteFailed = m_muxer->file.failed() || m_bWriteFailed;
        if (m_muxer->waits_for_room() && !m_bWriteFailed) {
            // Not written: the file's range is what it holds, and the frame may come again.
            m_bWaitsForRoom = true;
            m_bWaitKeyFrame = waitedKeyFrame;
            m_u64EndTime = endBefore;
        }
        return -1;
    }
    return CrossDay(m_u64EndTime) ? 2 : 0;
}

int CBvMP4RecordFile::ReadFrame(void *frame, int &size)
{
    if (!m_open || !m_bRead || !frame || size <= 0)
        return -1;
    return m_demuxer->ReadFrame(static_cast<uint8_t *>(frame), size) == 0 ? 0 : -1;
}

int CBvMP4RecordFile::SeekByTime(unsigned long long time)
{
    return (m_open && m_bRead) ? m_demuxer->SeekByTime(time) : -1;
}

int CBvMP4RecordFile::GetTimeRange(unsigned long long &first, unsigned long long &last)
{
    if (m_open && m_bRead) {
        uint64_t f = 0, l = 0;
        const int rc = m_demuxer->GetTimeRange(f, l);
        first = f;
        last = l;
        return rc;
    }
    first = m_u64StartTime;
    last = m_u64EndTime;
    return 0;
}

int CBvMP4RecordFile::GetKeyFrameCount() { return (m_open && m_bRead) ? m_demuxer->GetKeyFrameCount() : 0; }

int CBvMP4RecordFile::SeekByKeyFrameIndex(int index)
{
    return (m_open && m_bRead) ? m_demuxer->SeekByKeyFrameIndex(index) : 0;
}

size_t CBvMP4RecordFile::WriterIndexMemory() const { return m_muxer->index_memory(); }
