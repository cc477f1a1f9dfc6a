#include "Common/RecordFile/MP4RecordFile.h"

#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_demuxer.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"

#include <unistd.h>

using namespace bvrec;

CBvMP4RecordFile::CBvMP4RecordFile() : m_demuxer(new mp4_demuxer), m_muxer(new mp4_muxer) {}

CBvMP4RecordFile::~CBvMP4RecordFile() { Close(); }

int CBvMP4RecordFile::Open(const char *path, bool read, const char *, bool, const backupspecialinfo_t *)
{
    Close();
    if (!path || !*path)
        return -1;
    if (!read)
        m_muxer->set_batched(m_bBatchedWrites);
    int rc = read ? m_demuxer->open(path) : m_muxer->open(path);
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
    if (m_bWaitKeyFrame) {
        if (frameType(h) != 'I')
            return 0;
        m_bWaitKeyFrame = false;
        m_u64StartTime = frameTime(h);
    }
    m_u64EndTime = frameTime(h);
    // The standard-frame scratch is reused for the next frame: never borrowed.
    m_muxer->file.set_borrowing(m_bBorrowedFrames && m_bBatchedWrites && !(m_pStdFrame && h == m_pStdFrame.get()));
    const int rc = m_muxer->WriteFrame(h, size);
    m_muxer->file.set_borrowing(false);
    if (rc != 0) {
        m_bWriteFailed = m_muxer->file.failed() || m_bWriteFailed;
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
