#pragma once
// One download of record files from a device into local record files. Its worker runs on
// the task pool: private-protocol devices get one download request (131) on a socket of the
// session's own and their frames are written here (format by the destination's extension,
// split by size, resumed after a break without writing a frame twice) by a writer thread of
// the download's own, so that the socket is read while the disk is written (sealed frames are
// opened on a third thread between the two); HTTP-API devices
// get the whole download handed to the stream layer, which writes the file itself.
// The older download session (SetOlder) is a mode of this one: private protocol only, its own
// request (131, or 406 for the stored pictures of the spans, each destination then a bare
// frame stream), files made when each recording begins, its own attempt
// count and statuses (see BvNetStartNewDownloadRecordEx).
#include "BvNetDownload.h"
#include "BvSyncSocketWrapper.h"
#include "EnvelopeChunks.h"
#include "HttpAPI/bv_http_client.h"
#include "HttpAPI/bv_net_stream.h"
#include "Common/SdkEvent.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CBaseRecordFile;
struct backupspecialinfo_t;

namespace bvnet {

class DevConnection;

class DownloadRecord
{
public:
    explicit DownloadRecord(std::shared_ptr<DevConnection> conn);
    ~DownloadRecord();

    // False for a request the session refuses (see BvNetStartDownloadByFile/ByTime).
    bool SetFiles(const BvNetDownloadByFileParam& p);
    bool SetSpan(const BvNetDownloadByTimeParam& p);
    // The older session's request: 28-byte items, each with its destination path and the text
    // its file is opened with (see BvNetStartNewDownloadRecordEx).
    struct OlderRequest
    {
        bool pictures = false;       // message 406, bare frame-record streams
        uint8_t headFlag = 0;
        bool reconnect = false;
        bool timeMode = false;
        int32_t channel = 0;
        uint32_t extra = 0;
        BvNetDownloadShortStatusCallback shortStatusCallback = nullptr;
        BvNetDownloadStatusCallback statusCallback = nullptr;
        BvNetDownloadDataCallback dataCallback = nullptr;
        void* userData = nullptr;
        std::vector<BvNetRecordRsp> records;
        std::vector<std::string> paths, texts;
    };
    bool SetOlder(OlderRequest r);
    bool Start();
    void Stop();

    // Seconds since 1970 of a date record taken as the device's wall clock (64 bits).
    static int64_t convert_utc_to_microsecond(const BvNetDateTime& t);
    // The name of the file that continues `path` from a frame at `timeUs`:
    // "<path without extension>_yyyy-mm-dd_hh-mm-ss.<extension>".
    static std::string SplitName(const std::string& path, uint64_t timeUs);
    // The date record of seconds since 1970 (the device's wall clock).
    static BvNetDateTime DateOf(int64_t seconds);

private:
    // The 48-byte descriptor form every request is kept in; `kind` says what goes on the wire.
    struct Descriptor
    {
        uint8_t bytes[48];
    };
    enum class Attempt { Again, Finished, Ended };

    template <typename Param>
    void CopyCommon(const Param& p);
    static long DownloadRecordRecvFiles(void* self);
    void RecvFiles();
    Attempt PrivateAttempt();
    Attempt HttpAttempt();
    // One frame record (step by step: gate, data callback, file, write, progress).
    Attempt OnFrame(uint8_t* frame, uint32_t size);
    Attempt OnFileEnd();
    bool CreateFile(const uint8_t* frame, bool split);
    void CloseFile(bool reportFailure);
    // The open file writes its frames from where they were received: the bytes of a written
    // item stay until the file has them (Flush, Close); false where the flush failed (294 then).
    struct Queued;
    bool KeepLent(Queued& item);
    void Report(uint32_t code, uint32_t param, uint32_t index);
    // A status that ends the download (m_finished), ordered against the "all received" report.
    void ReportFinal(uint32_t code, uint32_t index);
    void ReportPercent(uint64_t frameTimeUs);
    uint64_t CurrentFileSize() const;
    std::vector<uint8_t> RequestBody() const;
    std::vector<uint8_t> OlderRequestBody() const;
    // The older session: whether another attempt may run, the file of the recording that
    // begins (false: 294 was reported), the end of one recording, the end of the session.
    bool OlderMayAttempt(bool first) const;
    bool OlderBeginFile();
    Attempt OlderFileEnd();
    void OlderEnd();
    // Sees the attempt's receive fail without a socket error: the older session counts it.
    void OnClosed();
    bool WaitWake(uint32_t ms);
    // The hand-over from the receive to the writer (through the opener for sealed messages):
    // Queue blocks while the queue is full and is false once the writer ended the download,
    // a message failed to open or it is stopped; Drain waits until the writer has taken
    // everything queued and gives its result (Again while it runs on) and whether a message
    // failed to open.
    bool Queue(Queued&& item);
    // A socket for the next download by file of this connection, made on a pool task.
    void PrepareSpare();
    static long PrepareSpareFun(void* job);
    // A download socket of `c`, not yet connected: its time-outs and receive buffer set.
    static bool OpenSocket(BvSyncSocketWrapper& s, DevConnection& c);
    // Received bytes the writer may be behind by: by file one download runs at a time.
    size_t QueueBound() const;
    Attempt Drain(bool* broken);
    void WriterLoop();
    void OpenerLoop();
    void OpenItem(Mode4Opener& opener, Queued& item);
    void NoteFirstFrame(bool encrypted);
    // A file end received (by the receive for packs, by the opener once it opened one): after
    // the last file's, by file, 296.
    void NoteFileEndReceived();
    void EndWriter();

    static void http_status_callback_fun(const char* json, void* session);
    static bool http_data_callback_fun(const char* data, int length, void* session);

    std::shared_ptr<DevConnection> m_conn;
    // This attempt's socket: made for it, or the connection's download spare (never null;
    // replaced only between attempts, under m_sockMutex).
    std::unique_ptr<BvSyncSocketWrapper> m_socket;
    std::mutex m_sockMutex;
    int m_retries = 6;
    std::atomic<bool> m_running{false};
    CSdkEvent m_done_event, m_wake_event;
    bool m_scheduled = false;
    bool m_by_time = false;
    int32_t m_channel = 0;
    uint8_t m_stream_type = 0;
    uint32_t m_extra = 0;
    int32_t m_rsp_kind = 1;
    std::vector<Descriptor> m_records;
    std::vector<std::array<char, 512>> m_record_info;
    BvNetDownloadStatusCallback m_status_cb = nullptr;
    BvNetHttpStatusCallback m_http_status_cb = nullptr;
    BvNetDownloadDataCallback m_data_cb = nullptr;
    void* m_user = nullptr;
    int64_t m_total_seconds = 0;
    int32_t m_segments = 1;
    uint64_t m_expected_size = 0;
    int64_t m_max_file_bytes = -1;
    std::unique_ptr<backupspecialinfo_t> m_backup;
    uint64_t m_end_time_us = 0;

    // The older session (SetOlder): its kind and flags, its short callback, the texts its files
    // are opened with, and the reconnections counted.
    bool m_older = false;
    bool m_pictures = false;
    uint8_t m_head_flag = 0;
    bool m_reconnect = false;
    bool m_time_mode = false;
    BvNetDownloadShortStatusCallback m_short_status_cb = nullptr;
    std::vector<std::string> m_texts;
    int m_connect_count = 0;
    uint64_t m_lastWrittenUs = 0;  // last written frame's time (any kind)

    // The writer and opener threads and their one queue of received messages, bounded by
    // bytes, guarded by m_queueMutex. Packs give frames and file ends; a V1 message is queued
    // sealed, as it came, and the opener turns it into what it holds where it lies, in order:
    // the first m_opened items are ready for the writer, the next one may be being opened
    // (the opener holds it by reference: a deque keeps its elements in place while others
    // come and go at its ends).
    enum class Kind : uint8_t { Frame, FileEnd, Sealed, Nothing, Broken };
    struct Queued
    {
        Kind kind = Kind::Nothing;
        MsgHeadWrap env{};           // a sealed message's head
        std::vector<uint8_t> data;   // a pack's frame
        std::shared_ptr<uint8_t> hold;  // a sealed message: the receive chunk its body lies in
        uint8_t* body = nullptr;     //   and where
        size_t offset = 0;           // where the frame lies in the bytes
        uint32_t length = 0;
        size_t cost = 0;             // what it counts against the bound
        uint8_t* Bytes() { return body ? body : data.data(); }
    };
    std::thread m_writer;
    std::thread m_opener;
    std::mutex m_queueMutex;
    std::condition_variable m_queueWork;  // the writer waits for ready items
    std::condition_variable m_queueOpen;  // the opener waits for sealed items
    std::condition_variable m_queueRoom;  // the receive waits for room, or for the queue to drain
    std::deque<Queued> m_queue;
    size_t m_opened = 0;         // leading items that are ready
    size_t m_queuedBytes = 0;
    size_t m_sealedBytes = 0;    // of the items still sealed
    size_t m_readyBytes = 0;     // of the ready items
    bool m_writerBusy = false;
    bool m_quit = false;         // the writer and the opener end
    bool m_broken = false;       // this attempt met a message that did not open
    Attempt m_writerResult = Attempt::Again;  // Finished or Ended once the writer ended the download
    size_t m_endsReceived = 0;   // file ends received in this download (set at each attempt's start)
    bool m_nextUnwoken = false;  // the receive's own: items were queued without waking their taker
    bool m_writerUnwoken = false;  // the opener's own: items were opened without waking the writer

    // Receive state: between attempts on the worker, while frames flow on the writer (the
    // queue's mutex orders the two).
    size_t m_index = 0;
    std::unique_ptr<CBaseRecordFile> m_file;
    bool m_gate = true;
    bool m_printed = false;
    uint64_t m_lastKeyUs = 0;     // last written 'I' or 'V' time
    uint64_t m_lastVideoUs = 0;   // last written video frame's time (any type)
    uint64_t m_lastAudioUs = 0;   // last written audio frame's time
    uint64_t m_firstFrameUs = 0;
    bool m_haveFirst = false;
    uint64_t m_received = 0;      // bytes of the current file's frames
    uint64_t m_fileBytes = 0;     // bytes in the current (split) file
    // What the open file still writes from (see KeepLent): receive chunks and pack frames.
    std::vector<std::shared_ptr<uint8_t>> m_lentChunks;
    std::vector<std::vector<uint8_t>> m_lentFrames;
    size_t m_lentBytes = 0;
    bool m_lending = false;       // the open file borrows its frames (MP4)
    int m_lastPercent = -1;
    int64_t m_lastReportMs = 0;
    bool m_finished = false;      // 290 was reported, or the session ended with a final status
    std::mutex m_finalMutex;      // held while m_finished is set with its report, and by the opener's 296

    // HTTP-API stream session: its index and whether it is open change together under
    // m_http_mutex; a "network closed" of an older index is ignored.
    std::shared_ptr<bv::text_http_client> m_key_client;
    std::mutex m_http_mutex;
    uint32_t m_session_index = 0;
    std::atomic<bool> m_http_active{false};
    bv_net_stream_handle play_id_ = nullptr;
};

}  // namespace bvnet
