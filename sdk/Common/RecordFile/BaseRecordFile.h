#pragma once
// Common base of the record-file formats (private container, AVI, MP4). Used directly it is
// also the bare frame stream: frame records padded to multiples of 8, no head, no index.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

// 512-byte block stored behind a private-format file and reported by the file-info query.
struct backupspecialinfo_t
{
    char magic[8];                 // "BackInfo"
    uint32_t size;                 // 512
    uint32_t channel;              // channel of the first key frame written
    uint8_t callerData1[96];
    uint64_t startTime;            // microseconds, set on closing a private-format file
    uint64_t endTime;
    uint8_t callerData2[384];
};
static_assert(sizeof(backupspecialinfo_t) == 512, "backup block must be 512 bytes");

class CDiskBudget;

class CBaseRecordFile
{
public:
    CBaseRecordFile();
    virtual ~CBaseRecordFile();
    CBaseRecordFile(const CBaseRecordFile &) = delete;
    CBaseRecordFile &operator=(const CBaseRecordFile &) = delete;

    virtual int Open(const char *path, bool read, const char *text, bool refuseVariant,
                     const backupspecialinfo_t *backup);
    virtual int Close();
    virtual int ReadFrame(void *frame, int &size);
    virtual int WriteFrame(void *frame, int &size);
    virtual int SeekByTime(unsigned long long time);
    virtual int GetTimeRange(unsigned long long &first, unsigned long long &last);
    virtual int GetKeyFrameCount();
    virtual int SeekByKeyFrameIndex(int index);
    // A batched writer hands what it holds to the system: every frame written before the call
    // is then in the file (a crash of this process keeps it). 0, or -1 once a write failed.
    virtual int Flush();
    // write_standard_frame's frame of a NAL codec whose payload does not begin with a 4-byte
    // start code (a whole record, its payload within `size`): converted into the scratch frame
    // and written from there; `size` becomes the converted record's. The MP4 writer, whose
    // samples hold the units behind lengths, writes the same file from the frame's own units.
    virtual int WriteConvertedFrame(const void *frame, int &size);

    int Read(void *buffer, int length);
    int Write(const void *buffer, int length);
    int Seek(long long offset, int whence);
    long long Tell();
    bool CrossDay(unsigned long long time);

    // Before Open for writing: frames may be held in memory and reach the file in large writes,
    // so a frame is acknowledged before its bytes are written and a write failure may surface on
    // a later frame or at Close. For writers that judge the whole file by Close (downloads): the
    // file is complete and written out once Close returns 0. A recording flushes after each
    // batch its queue gave (CStreamRecorder): large writes, none of its frames held longer.
    // streamBytes: the private writer's stdio buffer.
    void SetBatchedWrites(bool on, size_t streamBytes = size_t(1) << 20)
    {
        m_bBatchedWrites = on;
        m_streamBytes = streamBytes > 0 ? streamBytes : 1;
    }
    // With batched writes, before Open: the frame records given to the private writer, and the
    // video data given to the AVI and MP4 writers, are not copied into a buffer but written from
    // the caller's own memory at the next Flush, Seek or Close, so the caller keeps every frame
    // unchanged until then (a recording keeps its queue's batch until the batch is flushed).
    // One copy less a byte, and none from memory the cache has already lost.
    void SetBorrowedFrames(bool on) { m_bBorrowedFrames = on; }
    // Before Open for writing: the free space the file's writes are taken from (null: none).
    void SetDiskBudget(std::shared_ptr<CDiskBudget> budget) { m_budget = std::move(budget); }
    // Whether the writer takes what it adds to the disk from that budget itself (the MP4 writer
    // reserves ahead); otherwise its caller takes a frame's bytes before writing it.
    virtual bool TakesOwnRoom() const { return false; }
    // The last write was not made because the budget had no room for it: nothing of the frame is
    // in the file, the file is not failed, and the frame may be written again later.
    bool WaitsForRoom() const { return m_bWaitsForRoom; }

    bool IsOpen() const { return m_pFile != nullptr; }
    bool IsRead() const { return m_bRead; }
    bool HasBackup() const { return m_bHasBackup; }
    const backupspecialinfo_t &BackupInfo() const { return m_backupInfo; }
    // Scratch frame of the standard-frame writer, allocated on first use.
    uint8_t *StdFrame();
    // Length of the open file in bytes as it was when opened for reading (bounds every read).
    long long FileLength() const { return m_fileLength; }

protected:
    void CloseStream();
    // Created or truncated only once locked; null when another writer holds the file.
    static FILE *openLockedForWriting(const char *path);
    // Closes the stdio stream; false when buffered data could not be written out.
    bool FinishStream();
    // Borrowed frames: a piece that goes to the file at the next writeHeld, after everything
    // before it. Not borrowed: copied now (headers, pads, the standard-frame scratch).
    bool holdPiece(const void *data, size_t len, bool borrowed);
    // The held pieces to the file in order, the stream placed behind them; false when that failed.
    bool writeHeld();

    FILE *m_pFile = nullptr;
    bool m_bRead = false;
    bool m_bWaitKeyFrame = true;
    unsigned long long m_u64StartTime = 0;
    unsigned long long m_u64EndTime = 0;
    int m_nCrossDayCount = 0;
    int m_nLastHour = 0;
    int m_nLastYday = 0;
    bool m_bYdayValid = false;
    bool m_bHasBackup = false;
    backupspecialinfo_t m_backupInfo{};
    std::unique_ptr<uint8_t[]> m_pStdFrame;
    long long m_fileLength = 0;
    bool m_bWriteFailed = false;  // a write failed since opening: closing must not claim success
    bool m_bBatchedWrites = false;
    size_t m_streamBytes = size_t(1) << 20;
    std::unique_ptr<char[]> m_streamBuffer;  // the stdio buffer of a batched writer
    size_t m_streamBufferBytes = 0;
    bool m_bBorrowedFrames = false;
    std::shared_ptr<CDiskBudget> m_budget;
    bool m_bWaitsForRoom = false;
    struct HeldPiece
    {
        const uint8_t *data;  // null: m_heldCopies from `copied`
        size_t copied;
        size_t len;
    };
    std::vector<HeldPiece> m_held;
    std::vector<uint8_t> m_heldCopies;
    long long m_heldAt = 0;  // the file position of the first held piece
    size_t m_heldBytes = 0;
};

// Creates the record file class chosen by the path's extension: "avi…" AVI, "mp4…" MP4, anything
// else the private format (case-sensitive, three characters). Null for a path without '.'.
std::unique_ptr<CBaseRecordFile> CreateRecordFileByName(const char *path);

// A recording left unfinished completed on disk, in place: an MP4 with its recovery index
// "<path>.rix" beside it (mp4_muxer::recover), or an AVI whose head says its index was never
// written (AVI_repair). What it adds is taken from the disk budget registered for the file's
// folder or, where none covers it and reserveBytes >= 0, from one of its own over the file's
// folder with that reserve. 0 completed, 1 nothing to complete (another format, no recovery
// index, an AVI with its index), -2 the file holds no frame, -4 a writer holds it, -5 no room in the budget
// now, -1 it could not be completed now (for -5 and -1 the file reads as it did and its index
// stays).
int CompleteUnfinishedRecordFile(const char *path, int64_t reserveBytes = -1);

// Normalises H.264/H.265 payloads to 4-byte start codes, then writes through the file's WriteFrame.
int write_standard_frame(CBaseRecordFile *file, const void *frame, int &size);
