#include "Common/RecordFile/BaseRecordFile.h"

#include "Common/RecordFile/AVIRecordFile.h"
#include "Common/RecordFile/AviFile.h"
#include "Common/RecordFile/DiskBudget.h"
#include "Common/RecordFile/MP4RecordFile.h"
#include "Common/RecordFile/PieceWrite.h"
#include "Common/RecordFile/PrivateRecordFile.h"
#include "Common/RecordFile/RecordFrameHead.h"
#include "Common/RecordFile/mp4/src/mp4_muxer.h"
#include "Common/BvFrame.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <ctime>
#include <new>

using namespace bvrec;

CBaseRecordFile::CBaseRecordFile() = default;

CBaseRecordFile::~CBaseRecordFile()
{
    // Only the base stream: a derived class closes its own structures in its own destructor.
    CloseStream();
}

int CBaseRecordFile::Open(const char *path, bool read, const char *, bool, const backupspecialinfo_t *backup)
{
    if (!path || !*path)
        return -1;
    CloseStream();
    m_bRead = read;
    m_bWriteFailed = false;
    m_pFile = read ? std::fopen(path, "rb") : openLockedForWriting(path);
    if (!m_pFile)
        return -1;
    m_fileLength = 0;
    if (!read && m_bBatchedWrites) {
        // One write a buffer's worth instead of one or two for every frame.
        if (m_streamBuffer && m_streamBufferBytes != m_streamBytes)
            m_streamBuffer.reset();  // the stream that used it is closed
        if (!m_streamBuffer) {
            m_streamBuffer.reset(new (std::nothrow) char[m_streamBytes]);
            m_streamBufferBytes = m_streamBuffer ? m_streamBytes : 0;
        }
        if (m_streamBuffer)
            std::setvbuf(m_pFile, m_streamBuffer.get(), _IOFBF, m_streamBytes);
    }
    if (read) {
        if (fseeko(m_pFile, 0, SEEK_END) == 0)
            m_fileLength = ftello(m_pFile);
        fseeko(m_pFile, 0, SEEK_SET);
    } else {
        if (backup) {
            std::memcpy(&m_backupInfo, backup, sizeof m_backupInfo);
            m_bHasBackup = true;
        } else {
            std::memset(&m_backupInfo, 0, sizeof m_backupInfo);
            m_bHasBackup = false;
        }
        std::memcpy(m_backupInfo.magic, "BackInfo", 8);
        m_backupInfo.size = 512;
    }
    return 0;
}

FILE *CBaseRecordFile::openLockedForWriting(const char *path)
{
    // A writer locks before it truncates, and holds the lock for the file's life (as the AVI and
    // MP4 writers do): a second writer on the same path fails and leaves the first one's frames.
    // Recordings are their user's alone, in every format.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    FILE *f = nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || (st.st_size != 0 && ::ftruncate(fd, 0) != 0)
        || !(f = ::fdopen(fd, "wb"))) {
        ::close(fd);
        return nullptr;
    }
    return f;
}

void CBaseRecordFile::CloseStream()
{
    // Held pieces may point into memory their owner has given up by now: dropped, never read.
    m_held.clear();
    m_heldCopies.clear();
    m_heldBytes = 0;
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

bool CBaseRecordFile::FinishStream()
{
    if (!m_pFile)
        return true;
    bool ok = writeHeld();
    ok = std::fflush(m_pFile) == 0 && !std::ferror(m_pFile) && ok;
    ok = (std::fclose(m_pFile) == 0) && ok;
    m_pFile = nullptr;
    return ok;
}

int CBaseRecordFile::Close()
{
    const bool writing = m_pFile && !m_bRead;
    const bool ok = FinishStream();
    m_nCrossDayCount = 0;
    m_nLastHour = 0;
    m_nLastYday = 0;
    m_bYdayValid = false;
    m_bHasBackup = false;
    m_pStdFrame.reset();
    // A writer whose data did not all reach the disk must not report success.
    return (writing && (!ok || m_bWriteFailed)) ? -1 : 0;
}

int CBaseRecordFile::Read(void *buffer, int length)
{
    if (!m_pFile || length < 0)
        return -1;
    size_t got = std::fread(buffer, 1, size_t(length), m_pFile);
    if (got == size_t(length))
        return 0;
    return std::feof(m_pFile) ? 0 : -1;
}

int CBaseRecordFile::Write(const void *buffer, int length)
{
    if (!m_pFile || length < 0)
        return -1;
    if (length == 0)
        return 0;
    if (!m_held.empty())
        return holdPiece(buffer, size_t(length), false) ? 0 : -1;  // behind the held frames
    if (std::fwrite(buffer, 1, size_t(length), m_pFile) != size_t(length) || std::ferror(m_pFile)) {
        m_bWriteFailed = true;
        return -1;
    }
    return 0;
}

int CBaseRecordFile::Seek(long long offset, int whence)
{
    if (!m_pFile || !writeHeld())
        return -1;
    return fseeko(m_pFile, off_t(offset), whence) == 0 ? 0 : -1;
}

long long CBaseRecordFile::Tell()
{
    if (m_pFile && !m_held.empty())
        return m_heldAt + (long long)m_heldBytes;
    return m_pFile ? (long long)ftello(m_pFile) : -1;
}

bool CBaseRecordFile::holdPiece(const void *data, size_t len, bool borrowed)
{
    if (len == 0)
        return true;
    if (m_held.empty()) {
        // What the stream buffers comes first; the held pieces follow from where it ends.
        if (std::fflush(m_pFile) != 0 || std::ferror(m_pFile)) {
            m_bWriteFailed = true;
            return false;
        }
        m_heldAt = (long long)ftello(m_pFile);
        if (m_heldAt < 0) {
            // No position (a pipe): written through the stream as it comes.
            std::clearerr(m_pFile);
            m_heldAt = 0;
            if (std::fwrite(data, 1, len, m_pFile) == len)
                return true;
            m_bWriteFailed = true;
            return false;
        }
    }
    try {
        const auto *bytes = static_cast<const uint8_t *>(data);
        if (borrowed) {
            m_held.push_back({bytes, 0, len});
        } else {
            m_held.push_back({nullptr, m_heldCopies.size(), len});
            m_heldCopies.insert(m_heldCopies.end(), bytes, bytes + len);
        }
    } catch (const std::bad_alloc &) {
        m_bWriteFailed = true;
        return false;
    }
    m_heldBytes += len;
    return true;
}

bool CBaseRecordFile::writeHeld()
{
    if (m_held.empty())
        return true;
    std::vector<iovec> iov;
    bool ok = true;
    try {
        iov.reserve(m_held.size());
        for (const HeldPiece &p : m_held)
            iov.push_back({const_cast<uint8_t *>(p.data ? p.data : m_heldCopies.data() + p.copied), p.len});
    } catch (const std::bad_alloc &) {
        ok = false;
    }
    uint64_t written = 0;
    ok = ok && bvrecord::writePieces(::fileno(m_pFile), iov.data(), iov.size(), m_heldAt, &written);
    const long long at = m_heldAt + (long long)written;
    m_held.clear();
    m_heldCopies.clear();
    m_heldBytes = 0;
    // The stream goes on behind what reached the file.
    if (fseeko(m_pFile, off_t(at), SEEK_SET) != 0)
        ok = false;
    if (!ok)
        m_bWriteFailed = true;
    return ok;
}

int CBaseRecordFile::ReadFrame(void *frame, int &size)
{
    if (!frame || size <= 0 || !m_pFile)
        return -1;
    const long long pos = Tell();
    uint8_t head[kFrameHeadLen];
    if (pos < 0 || pos + kFrameHeadLen > m_fileLength || Read(head, kFrameHeadLen) != 0 || !hasFrameMagic(head))
        return -1;
    const uint64_t stored = paddedRecordLength(frameLength(head));
    // A record cut off by the end of the file is not a frame (the writer stopped inside it).
    if (stored > uint64_t(size) || uint64_t(pos) + stored > uint64_t(m_fileLength))
        return -1;
    std::memcpy(frame, head, kFrameHeadLen);
    if (Read(static_cast<uint8_t *>(frame) + kFrameHeadLen, int(stored - kFrameHeadLen)) != 0)
        return -1;
    size = int(stored);
    return 0;
}

int CBaseRecordFile::WriteFrame(void *frame, int &size)
{
    if (!m_pFile || m_bRead || !frame || size < 0)
        return -1;
    static const uint8_t zeros[8] = {};
    const int pad = int((8 - (size % 8)) % 8);
    if (m_bBorrowedFrames && m_bBatchedWrites) {
        // The standard-frame scratch is reused for the next frame: that one is copied.
        const bool scratch = m_pStdFrame && frame == m_pStdFrame.get();
        if (!holdPiece(frame, size_t(size), !scratch) || !holdPiece(zeros, size_t(pad), true))
            return -1;
        size += pad;
        return 0;
    }
    if (Write(frame, size) != 0 || Write(zeros, pad) != 0)
        return -1;
    size += pad;
    return 0;
}

int CBaseRecordFile::Flush()
{
    if (!m_pFile || m_bRead)
        return 0;
    if (!writeHeld() || std::fflush(m_pFile) != 0 || std::ferror(m_pFile))
        m_bWriteFailed = true;
    return m_bWriteFailed ? -1 : 0;
}

int CBaseRecordFile::SeekByTime(unsigned long long) { return -1; }
int CBaseRecordFile::GetTimeRange(unsigned long long &, unsigned long long &) { return -1; }
int CBaseRecordFile::GetKeyFrameCount() { return -1; }
int CBaseRecordFile::SeekByKeyFrameIndex(int) { return -1; }

bool CBaseRecordFile::CrossDay(unsigned long long time)
{
    // Checked every fifth call only: the calendar conversion is not free at frame rate.
    if (++m_nCrossDayCount < 5)
        return false;
    m_nCrossDayCount = 0;
    // The day number since 1970 stands for the day of the year: it changes exactly when that does.
    const int64_t secs = int64_t(time / 1000000ULL);
    const int yday = int(secs / 86400);
    const int hour = int(secs % 86400 / 3600);
    if (!m_bYdayValid) {
        m_bYdayValid = true;
        m_nLastYday = yday;
        m_nLastHour = hour;
        return false;
    }
    const bool changed = (hour == 0 && m_nLastHour == 23) || yday != m_nLastYday;
    m_nLastHour = hour;
    m_nLastYday = yday;
    return changed;
}

uint8_t *CBaseRecordFile::StdFrame()
{
    if (!m_pStdFrame)
        m_pStdFrame.reset(new (std::nothrow) uint8_t[kFrameBufCapacity]);
    return m_pStdFrame.get();
}

int CompleteUnfinishedRecordFile(const char *path, int64_t reserveBytes)
{
    const char *dot = path ? std::strrchr(path, '.') : nullptr;
    const bool avi = dot && std::strncmp(dot + 1, "avi", 3) == 0;
    if (avi ? !AVI_needs_repair(path)
            : (!dot || std::strncmp(dot + 1, "mp4", 3) != 0 || ::access(mp4_muxer::recovery_path(path).c_str(), F_OK) != 0))
        return 1;
    std::shared_ptr<CDiskBudget> budget = CDiskBudget::ForPath(path);
    if (!budget && reserveBytes >= 0) {
        // No budget of the disk side covers the file yet (its check has not set one, or the file
        // lies beside the path in use): one of its own folder, measured now.
        const char *slash = std::strrchr(path, '/');
        budget = std::make_shared<CDiskBudget>();
        budget->SetVolume(slash && slash != path ? std::string(path, size_t(slash - path)) : std::string("."),
                          reserveBytes);
    }
    if (avi) {
        const int rc = AVI_repair(path, budget);
        return rc == 0 || rc == -2 || rc == -5 ? rc : -1;
    }
    return mp4_muxer::recover(path, budget);
}

std::unique_ptr<CBaseRecordFile> CreateRecordFileByName(const char *path)
{
    if (!path)
        return nullptr;
    const char *dot = std::strrchr(path, '.');
    if (!dot)
        return nullptr;
    const char *ext = dot + 1;
    if (std::strncmp(ext, "avi", 3) == 0)
        return std::unique_ptr<CBaseRecordFile>(new (std::nothrow) CBvAVIRecordFile);
    if (std::strncmp(ext, "mp4", 3) == 0)
        return std::unique_ptr<CBaseRecordFile>(new (std::nothrow) CBvMP4RecordFile);
    return std::unique_ptr<CBaseRecordFile>(new (std::nothrow) CBvPrivateRecordFile);
}

int CBaseRecordFile::WriteConvertedFrame(const void *frame, int &size)
{
    const uint8_t *h = static_cast<const uint8_t *>(frame);
    uint8_t *dst = StdFrame();
    if (!dst)
        return -1;
    // A converted payload grows by at most one byte per three-byte start code, so the zero
    // filling of the conversion stays near the record instead of the whole 2 MiB.
    const size_t src = size_t(frameLength(h)) + kFrameHeadLen;
    const size_t cap = std::min<size_t>(kFrameBufCapacity, src + src / 3 + 64);
    const int outLen = convert_to_standard_frame(h, src, dst, cap);
    if (outLen > 0) {
        int converted = outLen;
        const int rc = WriteFrame(dst, converted);
        size = converted;
        return rc;
    }
    // Does not fit the scratch frame: written as it came rather than cut.
    return WriteFrame(const_cast<void *>(frame), size);
}

int write_standard_frame(CBaseRecordFile *file, const void *frame, int &size)
{
    if (!file)
        return -1;
    const uint8_t *h = static_cast<const uint8_t *>(frame);
    if (h && size >= kFrameHeadLen && hasFrameMagic(h) && frameType(h) != 'A' && isNalCodec(frameCodec(h))) {
        const uint32_t len = frameLength(h);
        const bool fourByte = len >= 4 && h[40] == 0 && h[41] == 0 && h[42] == 0 && h[43] == 1;
        if (!fourByte && uint64_t(len) + kFrameHeadLen <= uint64_t(size))
            return file->WriteConvertedFrame(frame, size);
    }
    return file->WriteFrame(const_cast<void *>(frame), size);
}
