#pragma once
// Local recording of a stream instance: writes the frames the instance receives to a record
// file, switches to a new file or splits by size at key frames without losing frames, and
// writes a cover picture of each file's first key frame.
//
// The stream instance calls WriteFrame for every frame it takes (on input or in its decode
// step), under its own mutex; WriteFrame only copies the frame into a bounded queue. A writer
// thread of the recording's own opens the files, writes, splits, switches, writes the cover
// picture and closes, so a slow or failing disk never stalls the receive thread, the decode
// step or the caller of Start. It takes what is queued in batches and hands each batch to the
// system in large writes before it waits again (a private-format file's straight from the
// queue's frame buffers, which the writer keeps until the batch is flushed). A full queue or a failed open or write ends the recording
// (message 31 or 32, once); the stream itself goes on.
//
// A recording under a save folder with a disk budget (CDiskBudget::ForPath) takes every byte
// from it before writing: a file's creation, a frame (the MP4 writer's reservations ahead, or
// the frame and what its index takes at the close), a cover picture. What the budget cannot hold
// is not written: the writer waits for room with the frame in hand while new frames queue; a
// queue full meanwhile drops its oldest frames, up to the next key frame, and counts them. An
// end of input while waiting closes the file whole with what it holds.
#include "BvPlay/BvPlayTypes.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/RecordFile/DiskBudget.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CStreamRecorder
{
public:
    // Messages of the stream instance: 31 a file could not be opened, 32 a frame could not be
    // written (a failed write, or more queued than the disk takes).
    using MessageFn = std::function<void(unsigned message)>;
    using CrossDayFn = std::function<void()>;

    // What the queue may hold before the recording is ended: some 16 s of a 4 Mbit/s stream.
    static constexpr size_t kQueueFrames = 20000;
    static constexpr size_t kQueueBytes = size_t(8) << 20;
    // The writer takes frames in batches: once some are queued it waits up to kGatherWait for
    // kGatherFrames or kGatherBytes of them (a frame reaches the file at most that much later).
    // The wait is longer than 8 frames of a 25-fps stream: with a shorter one a low-rate
    // recording's writer woke and flushed for every two or three frames.
    static constexpr size_t kGatherFrames = 8;
    static constexpr size_t kGatherBytes = size_t(256) << 10;
    static constexpr std::chrono::milliseconds kGatherWait{400};
    // Frame buffers the writer has written are kept for the next frames, as many bytes as its last
    // batch held and at least this many: a copy into memory already touched, not a fresh heap
    // block for every frame.
    static constexpr size_t kSpareBytes = size_t(512) << 10;
    // The stdio buffer of a file in the private format: 256 KiB writes cost the kernel as little a
    // byte as larger ones, and 64 recordings' buffers stay nearer the cache.
    static constexpr size_t kStreamBytes = size_t(256) << 10;

    CStreamRecorder();
    ~CStreamRecorder();

    // Set before Start; called on the writer thread, or for a full queue on a pool task.
    void SetMessageCallback(MessageFn fn) { m_message = std::move(fn); }
    void SetCrossDayCallback(CrossDayFn fn) { m_crossDay = std::move(fn); }
    // For the next Start.
    void SetQueueLimits(size_t frames, size_t bytes);

    // splitMiB 0: no splitting. privateData: 512 bytes handed to every file, or null. -1 for a
    // path without extension or whose folder does not exist; the file itself is opened by the
    // writer (message 31 when that fails).
    int Start(const char* path, const char* picturePath, int splitMiB, const void* privateData);
    // The next key frame after this call starts the file at path; -1 while a switch is pending.
    int Switch(const char* path);
    // Takes no more frames; the writer writes what is queued and closes the file. No waiting.
    void EndInput();
    // EndInput, then waits for the writer; first and last receive the closed file's time range.
    int Stop(unsigned long long& first, unsigned long long& last);
    // One frame of the stream. Copies, never writes. A file (the first, a switch's, a split's)
    // begins with an 'I' frame that arrived after it was asked for: a kept copy of an older key
    // frame would give the file, and its index row, that older frame's time.
    void WriteFrame(const __BV_FRAME_S__* frame, int size);

    // The open file's time range as far as written (to the last batch); false when no file is open.
    bool TimeRange(unsigned long long& first, unsigned long long& last) const;

    bool recording() const;
    std::string currentPath() const;
    // The message that ended the last recording (31 or 32), or 0.
    unsigned endStatus() const;
    // Most bytes the queue held during the last recording.
    size_t peakQueuedBytes() const;
    // Frames dropped while the writer waited for room in the disk budget (since Start).
    size_t droppedFrames() const;

    // What a file's creation takes of the disk (its first blocks, an MP4's recovery index).
    static constexpr int64_t kOpenBytes = int64_t(16) << 10;
    // A frame of a writer that reserves nothing: its bytes and heads, and a block's rounding a
    // batch; and what its index takes at the close (held while the file is open).
    static constexpr int64_t kFrameHeadBytes = 128;
    static constexpr int64_t kBatchRoundBytes = 8192;
    static constexpr int64_t kFrameEndBytes = 48;
    // How often a writer waiting for room tries again.
    static constexpr std::chrono::milliseconds kRoomPoll{20};

private:
    struct Item
    {
        std::vector<uint8_t> frame;  // empty: a switch to switchPath
        std::string switchPath;
    };

    // Writer thread.
    void writerLoop(std::string path);
    // Under m_mutex: enough is queued for the writer to take it now (or the input ended, or a
    // switch waits).
    bool gathered() const
    {
        return m_inputEnded || m_switchPending || m_queue.size() >= kGatherFrames || m_queuedBytes >= kGatherBytes;
    }
    bool writeItem(const Item& item);  // false when the recording ended
    std::unique_ptr<CBaseRecordFile> openFile(const std::string& path);
    bool writeOne(const __BV_FRAME_S__* frame, int size);
    // The budget's room for a frame of a writer that reserves nothing (taken before the write,
    // counted as spent at the batch's flush); false: none now.
    bool takeFrameRoom(int size);
    // Waits kRoomPoll (the writer waits for room); false once the input has ended.
    bool waitForRoom();
    // The writer has room again: the wait ends (the frames it dropped said once).
    void roomAgain();
    // A file closed: what its writer held for the close counts as written.
    void closeFile(std::unique_ptr<CBaseRecordFile>& file);
    // The batch just written to the system; false (message 32) when that failed. The time range
    // callers see follows.
    bool flushBatch();
    void writeCover(const __BV_FRAME_S__* frame);
    void fail(unsigned status);
    // Under m_mutex, while the writer waits for room: the oldest queued frames go so that a frame
    // of `incoming` bytes fits.
    void dropOldestLocked(size_t incoming);
    void joinWriter();
    static long noticeTask(void* self);
    void waitNotice();
    static std::string timedPath(const std::string& path, uint64_t time);

    // Guards the queue and everything the callers see.
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Item> m_queue;
    std::vector<std::vector<uint8_t>> m_spare;
    size_t m_spareBytes = 0;
    size_t m_queuedBytes = 0;
    size_t m_peakBytes = 0;
    size_t m_limitFrames = kQueueFrames;
    size_t m_limitBytes = kQueueBytes;
    bool m_recording = false;
    bool m_inputEnded = true;
    bool m_switchPending = false;
    bool m_fileOpen = false;
    bool m_writerIdle = false;  // the writer waits for a first frame, not for a batch
    bool m_waitingRoom = false; // the writer waits for room in the budget
    size_t m_dropped = 0;       // frames dropped meanwhile
    size_t m_droppedSaid = 0;   // of them, those a line has told
    unsigned m_endStatus = 0;
    unsigned long long m_first = 0, m_last = 0;  // the current or last closed file's range
    std::string m_currentPath;
    std::thread m_writer;
    // A full queue is told by a pool task (the caller of WriteFrame holds its own locks).
    unsigned m_pendingNotice = 0;
    bool m_noticeRunning = false;
    std::condition_variable m_noticeDone;

    // Writer thread only (set by Start before the thread starts).
    std::unique_ptr<CBaseRecordFile> m_file;
    bool m_newFile = true;
    bool m_wantSwitch = false;
    std::string m_switchPath;
    std::string m_basePath;
    std::string m_picturePath;
    std::string m_pendingPicture;
    int64_t m_splitBytes = 0;
    int64_t m_written = 0;
    std::vector<uint8_t> m_private;
    std::shared_ptr<CDiskBudget> m_budget;
    bool m_openRefused = false;  // the last openFile found no room in the budget
    int64_t m_batchTaken = 0;  // taken for the batch being written, spent at its flush
    int64_t m_endHeld = 0;     // held for the open file's close
    unsigned m_failure = 0;  // the message that ends the recording once the file is closed

    MessageFn m_message;
    CrossDayFn m_crossDay;
};
