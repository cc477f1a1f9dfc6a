#include "Common/RecordFile/AVIRecordFile.h"

#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/RecordFrameHead.h"

#include <cstring>

using namespace bvrec;

CBvAVIRecordFile::CBvAVIRecordFile() = default;

CBvAVIRecordFile::~CBvAVIRecordFile() { Close(); }

void CBvAVIRecordFile::Tidy()
{
    m_bWaitKeyFrame = true;
    m_u64StartTime = m_u64EndTime = 0;
    m_bAudioDescribed = m_bVideoDescribed = false;
}

int CBvAVIRecordFile::Open(const char *path, bool read, const char *, bool, const backupspecialinfo_t *)
{
    Close();
    if (!path || !*path)
        return -1;
    if (read) {
        // A recording whose writer never closed it is completed first, as an MP4 is: its index
        // and time table appended, so that other players find every key frame. Where that
        // cannot be written (its writer still holds it, no write access, a full disk) it is
        // indexed in memory from the chunks' own frame records, the file left as it is.
        if (AVI_needs_repair(path))
            AVI_repair(path);
        m_avi = AVI_open_input_file(path, 1);
    } else {
        m_avi = AVI_open_output_file(path);
        if (m_avi && m_bBatchedWrites)
            AVI_set_batched(m_avi, true);
        if (m_avi && m_bBatchedWrites && m_bBorrowedFrames)
            AVI_set_borrowed(m_avi, true);
    }
    if (!m_avi)
        return -1;
    Tidy();
    m_bRead = read;
    m_bWriteFailed = false;
    return 0;
}

int CBvAVIRecordFile::Flush()
{
    if (!m_avi || m_bRead)
        return 0;
    if (AVI_flush(m_avi) != 0)
        m_bWriteFailed = true;
    return m_bWriteFailed ? -1 : 0;
}

int CBvAVIRecordFile::Close()
{
    int rc = 0;
    if (m_avi) {
        const bool writing = !m_bRead;
        if (AVI_close(m_avi) != 0 && writing)
            rc = -1;
        if (writing && m_bWriteFailed)
            rc = -1;
        m_avi = nullptr;
    }
    CBaseRecordFile::Close();
    return rc;
}

int CBvAVIRecordFile::AudioFormatTag(int codec)
{
    switch (codec) {
    case 0: return 1;
    case 1: return 6;
    case 2: return 7;
    case 3: case 35: return 17;
    // G.726 by the codec numbers its frames carry (36 to 39) as well as 4 to 7: labelled A-law
    // (6), as any other number is, other players would decode it as the wrong coding.
    case 4: case 5: case 6: case 7:
    case 36: case 37: case 38: case 39: return 100;  // G.726
    case 8: case 9: case 10: return 0;
    default: return 6;
    }
}

const char *CBvAVIRecordFile::VideoCompressor(int codec)
{
    if (isH265Codec(uint8_t(codec)))
        return "H265";
    // Motion JPEG under its own code: other players given "H264" for JPEG frames decode nothing.
    if (isMjpegCodec(uint8_t(codec)))
        return "MJPG";
    return "H264";
}

int CBvAVIRecordFile::WriteAudio(const uint8_t *h)
{
    const uint32_t blockSize = rd16le(h + fh::BlockSize);
    const uint32_t len = frameLength(h);
    if (blockSize == 0)
        return 0;
    const uint8_t *payload = h + kFrameHeadLen;
    // Decided once per record from its first block; blocks without a header are stored whole
    // (their first 4 bytes are coded sound, which cutting off would lose).
    const bool headers = len >= blockSize && hasBlockHeader(payload, blockSize);
    if (!m_bAudioDescribed) {
        const int codec = frameCodec(h);
        const int bits = h[fh::AudioBits];
        const int rate = int(rd32le(h + fh::SampleRate));
        const int dataLen = int(headers ? blockSize - 4 : blockSize);
        int bitRate;
        int bitsPerSample;
        if (codec == 1 || codec == 2) {
            bitsPerSample = bits / 2;
            bitRate = rate * bitsPerSample;
        } else {
            bitsPerSample = bits / 4;
            bitRate = blockSize == 248 ? dataLen * 8000 / 60 : dataLen * 8000 / 40;
        }
        AVI_set_audio(m_avi, h[fh::AudioChannels], rate, bitsPerSample, dataLen, bitRate, AudioFormatTag(codec));
        m_bAudioDescribed = true;
    }
    const uint32_t blocks = len / blockSize;
    uint8_t rec[48];
    for (uint32_t b = 0; b < blocks; ++b) {
        const uint8_t *blk = payload + size_t(b) * blockSize;
        std::memcpy(rec, h, kFrameHeadLen);
        wr32le(rec + fh::Length, blockSize);
        std::memset(rec + 40, 0, 8);
        const uint8_t *data = blk;
        uint32_t dataLen = blockSize;
        if (headers) {
            std::memcpy(rec + 40, blk, 4);
            data += 4;
            dataLen -= 4;
        }
        if (AVI_write_audio(m_avi, data, dataLen, rec, 48) != 0) {
            m_bWriteFailed = true;
            return -1;
        }
    }
    return 0;
}

int CBvAVIRecordFile::WriteFrame(void *frame, int &size)
{
    if (!m_avi || m_bRead || !frame || size < kFrameHeadLen)
        return -1;
    const uint8_t *h = static_cast<const uint8_t *>(frame);
    const uint32_t len = frameLength(h);
    if (uint64_t(len) + kFrameHeadLen > uint64_t(size))
        return -1;  // the record claims more than it holds
    const char t = frameType(h);
    if (m_bWaitKeyFrame) {
        if (t != 'I')
            return 0;
        m_bWaitKeyFrame = false;
        m_u64StartTime = frameTime(h);
    }
    m_u64EndTime = frameTime(h);
    if (t == 'A')
        return WriteAudio(h);
    if (t == 'I' && !m_bVideoDescribed) {
        AVI_set_video(m_avi, rd16le(h + fh::Width), rd16le(h + fh::Height), VideoCompressor(frameCodec(h)), 12,
                      double(h[fh::Fps]));
        m_bVideoDescribed = true;
    }
    // The standard-frame scratch is reused for the next frame: never borrowed.
    const bool borrow = m_bBorrowedFrames && m_bBatchedWrites && !(m_pStdFrame && h == m_pStdFrame.get());
    if (AVI_write_frame(m_avi, h + kFrameHeadLen, len, t == 'I', h, kFrameHeadLen, borrow) != 0) {
        m_bWriteFailed = AVI_errno != AVI_ERR_SIZELIM || m_bWriteFailed;
        return -1;
    }
    if (t == 'I' && CrossDay(m_u64EndTime))
        return 2;
    return 0;
}

int CBvAVIRecordFile::ReadFrame(void *frame, int &size)
{
    if (!m_avi || !m_bRead || !frame || size <= 0)
        return -1;
    const int rc = AVI_read_data(m_avi, static_cast<uint8_t *>(frame), size);
    if (rc <= 0)
        return -1;
    size = int(frameLength(static_cast<uint8_t *>(frame))) + kFrameHeadLen;
    return 0;
}

int CBvAVIRecordFile::SeekByTime(unsigned long long time)
{
    if (m_avi && m_bRead)
        AVI_seek_by_time(m_avi, time);
    return 0;
}

int CBvAVIRecordFile::GetTimeRange(unsigned long long &first, unsigned long long &last)
{
    if (m_avi && m_bRead) {
        uint64_t f = 0, l = 0;
        AVI_get_time_range(m_avi, f, l);
        first = f;
        last = l;
    } else {
        first = m_u64StartTime;
        last = m_u64EndTime;
    }
    return 0;
}

int CBvAVIRecordFile::GetKeyFrameCount() { return 0; }
int CBvAVIRecordFile::SeekByKeyFrameIndex(int) { return -1; }
