#include "DownloadRecord.h"
#include "Common/DebugLog.h"

#include "DevConnection.h"
#include "NetLog.h"
#include "NetTesting.h"
#include "PackAssembler.h"
#include "StreamKey.h"

#include "Common/BvFrame.h"
#include "Common/JsonRead.h"
#include "Common/DebugLocks.h"
#include "Common/RecordFile/BaseRecordFile.h"
#include "Common/TaskPool.h"
#include "Common/TimeConv.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kMainDownload = 131;
// The older session's request for the stored pictures of the items' spans.
constexpr uint16_t kMainPictureDownload = 406;
// The older session's request heads: the short one, and the long one with the extra word.
constexpr uint32_t kOlderBodyHead = 12;
// Reconnections of the older session after a device closed its download.
constexpr int kOlderReconnects = 3;
constexpr uint16_t kInnerFileEnd = 3;
constexpr uint8_t kPackFileEnd = 3;
constexpr uint32_t kBodyHead = 24;
constexpr int kRecvBuffer = 0x100000;
// Received bytes the writer may be behind by; a full queue holds the receive back (the device
// then waits on the socket), it never drops a frame. Downloads by time run several at once (the
// clip dialog's four, an alarm's), and for them more than a few of the writer's 1 MiB writes
// gains nothing: copying into a larger queue goes to memory the caches no longer hold.
constexpr size_t kQueueBytes = 2u << 20;
// A download by file runs alone, its records one after another: its queue holds about half a
// minute of 4-Mbit/s video, so that the receive takes a record at the device's pace and the
// next record's connection and handshake run while the writer finishes the last one (with
// the small queue the receive waited for room a third of the time).
constexpr size_t kFileQueueBytes = 16u << 20;
// The receive (the opener) wakes its taker once this much waits for it.
constexpr size_t kWakeBytes = kQueueBytes / 4;
constexpr size_t kQueuedItemCost = 64;
// Frame bytes the file writes from where they were received before it is flushed: one large
// write, and the receive chunks they lie in back to their pool soon.
constexpr size_t kLentBytes = 1u << 20;

std::atomic<int> g_openPauseMs{0};

}  // namespace

namespace testing {
void SetDownloadOpenPauseMs(int ms) { g_openPauseMs = ms; }
}  // namespace testing

BvNetDateTime DownloadRecord::DateOf(int64_t seconds)
{
    const bvtime::CivilTime c = bvtime::from_seconds(seconds);
    BvNetDateTime t{};
    t.year = uint16_t(c.year);
    t.month = uint8_t(c.month);
    t.day = uint8_t(c.day);
    t.hour = uint8_t(c.hour);
    t.minute = uint8_t(c.minute);
    t.second = uint8_t(c.second);
    return t;
}

namespace {
// A device refusal that ends the download with its own status; 0 for other results.
uint32_t RefusalStatus(int result)
{
    switch (result) {
    case 50:
    case 407: return BvNetMsgNoPlaybackAuth;
    case 68: return BvNetMsgNoBandWidth;
    case 322: return BvNetMsgRecordPlayDevicePlayback;
    case 325: return BvNetMsgRecordPlayHDDFormat;
    case 360: return BvNetMsgIsModifyHdd;
    default: return 0;
    }
}

const char* DownloadStatusName(uint32_t code)
{
    switch (code) {
    case BvNetMsgDownloadRecordClosed: return "BvNetMsgDownloadRecordClosed";
    case BvNetMsgDownloadRecordOK: return "BvNetMsgDownloadRecordOK";
    case BvNetMsgDownloadRecordFail: return "BvNetMsgDownloadRecordFail";
    case BvNetMsgDownloadRecordStoreFail: return "BvNetMsgDownloadRecordStoreFail";
    case BvNetMsgDownloadRecordPercent: return "BvNetMsgDownloadRecordPercent";
    case BvNetMsgDownloadRecordReceived: return "BvNetMsgDownloadRecordReceived";
    default: return BvNetStatusName(int(code));
    }
}
}  // namespace

DownloadRecord::DownloadRecord(std::shared_ptr<DevConnection> conn)
    : m_conn(std::move(conn)), m_socket(std::make_unique<BvSyncSocketWrapper>(m_conn.get(), "download"))
{
    m_done_event.Init(true, false);
    m_wake_event.Init(true, false);
    m_key_client = bv::text_http_client::create();
}

DownloadRecord::~DownloadRecord()
{
    Stop();
    m_done_event.Destroy();
    m_wake_event.Destroy();
}

int64_t DownloadRecord::convert_utc_to_microsecond(const BvNetDateTime& t)
{
    bvtime::CivilTime c;
    c.year = t.year;
    c.month = t.month;
    c.day = t.day;
    c.hour = t.hour;
    c.minute = t.minute;
    c.second = t.second;
    return bvtime::to_seconds(c);
}

std::string DownloadRecord::SplitName(const std::string& path, uint64_t timeUs)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return {};
    const bvtime::CivilTime c = bvtime::from_seconds(bvtime::rounded_seconds(timeUs));
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "_%04d-%02d-%02d_%02d-%02d-%02d.", int(c.year), c.month, c.day, c.hour,
                  c.minute, c.second);
    return path.substr(0, dot) + stamp + path.substr(dot + 1);
}

template <typename Param>
void DownloadRecord::CopyCommon(const Param& p)
{
    m_channel = p.channel;
    m_stream_type = p.streamType;
    m_extra = p.extra;
    m_status_cb = p.statusCallback;
    m_http_status_cb = p.httpStatusCallback;
    m_data_cb = p.dataCallback;
    m_user = p.userData;
    m_max_file_bytes = p.maxFileMiB > 0 ? int64_t(p.maxFileMiB) * 1048576 : -1;
    if (p.backup) {
        m_backup.reset(new backupspecialinfo_t);
        std::memcpy(m_backup.get(), p.backup, sizeof *m_backup);
    }
}

bool DownloadRecord::SetFiles(const BvNetDownloadByFileParam& p)
{
    if (!p.records || !p.paths || p.count <= 0 || (p.kind != 1 && p.kind != 2) || !p.statusCallback)
        return false;
    const size_t stride = p.kind == 1 ? sizeof(BvNetRecordRsp) : sizeof(BvNetRecordRspNew);
    m_rsp_kind = p.kind;
    m_records.resize(size_t(p.count));
    m_record_info.resize(size_t(p.count));
    for (size_t i = 0; i < size_t(p.count); ++i) {
        std::memset(m_records[i].bytes, 0, sizeof m_records[i].bytes);
        std::memcpy(m_records[i].bytes, static_cast<const uint8_t*>(p.records) + i * stride, stride);
        std::memcpy(m_record_info[i].data(), p.paths[i], 512);
        m_record_info[i][511] = 0;
    }
    CopyCommon(p);
    return true;
}

bool DownloadRecord::SetSpan(const BvNetDownloadByTimeParam& p)
{
    if (!p.statusCallback)
        return false;
    BvNetRecordRspNew d{};
    d.base.size = sizeof d;
    d.base.begin = p.begin;
    d.base.end = p.end;
    d.base.recordType = p.recordType;
    d.recordId = 0xFFFFFFFFu;
    d.diskEventId = 0xFFFFFFFFu;
    m_by_time = true;
    m_rsp_kind = 2;
    m_records.resize(1);
    std::memcpy(m_records[0].bytes, &d, sizeof d);
    m_record_info.resize(1);
    m_record_info[0].fill(0);
    std::memcpy(m_record_info[0].data(), p.path, sizeof p.path);
    m_record_info[0][255] = 0;
    const int64_t begin = convert_utc_to_microsecond(p.begin);
    const int64_t end = convert_utc_to_microsecond(p.end);
    m_total_seconds = end - begin;
    m_end_time_us = end + 5 > 0 ? uint64_t(end + 5) * 1000000u : 0;
    m_segments = p.segments;
    m_expected_size = p.expectedSize;
    CopyCommon(p);
    return true;
}

bool DownloadRecord::SetOlder(OlderRequest r)
{
    const size_t n = r.records.size();
    if (n == 0 || r.paths.size() != n || r.texts.size() != n)
        return false;
    m_older = true;
    m_pictures = r.pictures;
    m_head_flag = r.headFlag;
    m_reconnect = r.reconnect;
    m_time_mode = r.timeMode;
    m_channel = r.channel;
    m_extra = r.extra;
    m_short_status_cb = r.shortStatusCallback;
    m_status_cb = r.statusCallback;
    m_data_cb = r.dataCallback;
    m_user = r.userData;
    m_rsp_kind = 1;
    m_records.resize(n);
    m_record_info.resize(n);
    for (size_t i = 0; i < n; ++i) {
        std::memset(m_records[i].bytes, 0, sizeof m_records[i].bytes);
        std::memcpy(m_records[i].bytes, &r.records[i], sizeof r.records[i]);
        m_record_info[i].fill(0);
        std::memcpy(m_record_info[i].data(), r.paths[i].data(), std::min(r.paths[i].size(), m_record_info[i].size() - 1));
    }
    m_texts = std::move(r.texts);
    return true;
}

bool DownloadRecord::Start()
{
    m_running = true;
    m_scheduled = sl_task_add_named(&DownloadRecord::DownloadRecordRecvFiles, this, "download") == 0;
    if (!m_scheduled)
        m_running = false;
    return m_scheduled;
}

void DownloadRecord::Stop()
{
    if (!m_scheduled)
        return;
    m_running = false;
    m_wake_event.Set();
    {
        // Under the mutex, so that a receive about to wait for room sees the stop.
        std::lock_guard<std::mutex> lk(m_queueMutex);
    }
    m_queueRoom.notify_all();
    m_queueWork.notify_all();
    m_queueOpen.notify_all();
    if (auto client = std::atomic_load(&m_key_client))
        client->stop();
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        m_socket->KillSocket();
    }
    // The worker ends by itself whatever the connection does: every wait it makes is cut by
    // the wake event, and every socket call by the kill.
    m_done_event.Wait(CSdkEvent::kInfinite);
    m_scheduled = false;
}

void DownloadRecord::ReportFinal(uint32_t code, uint32_t index)
{
    std::lock_guard<std::mutex> lk(m_finalMutex);
    m_finished = true;
    Report(code, 0, index);
}

bool DownloadRecord::WaitWake(uint32_t ms) { return m_wake_event.Wait(ms); }

void DownloadRecord::Report(uint32_t code, uint32_t param, uint32_t index)
{
    if (log::Enabled(log::DownloadRecordStatus))
        log::ModuleLine(5, 1, "%s DownloadRecord=%p %s\n", m_conn->LogName().c_str(), static_cast<void*>(this),
                        DownloadStatusName(code));
    if (!m_status_cb && !m_short_status_cb) {
        // The older session without callbacks of its own reports through the connection's,
        // while it runs.
        if (m_running)
            m_conn->ReportSessionStatus(int(code), nullptr, m_user);
        return;
    }
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    if (m_short_status_cb)
        m_short_status_cb(code, param, m_user);
    else
        m_status_cb(code, param, index, m_user);
}

long DownloadRecord::DownloadRecordRecvFiles(void* self)
{
    static_cast<DownloadRecord*>(self)->RecvFiles();
    return 0;
}

void DownloadRecord::RecvFiles()
{
    bool ended = false;
    for (bool first = true; m_running && !ended && (m_older ? OlderMayAttempt(first) : m_retries > 0); first = false) {
        {
            std::lock_guard<std::mutex> lk(m_sockMutex);
            m_socket->Close();
        }
        while (m_running && !m_conn->IsLoggedIn()) {
            if (WaitWake(100))
                break;
        }
        if (!m_running)
            break;
        // The older session speaks the private protocol only.
        const Attempt a = m_conn->IsPrivateMode() ? PrivateAttempt() : m_older ? Attempt::Ended : HttpAttempt();
        ended = a != Attempt::Again;
    }
    EndWriter();
    // A download that ends by itself without its end mark (the device closed it six times, or
    // the stream layer could not take it) says so: the caller waits for a final status.
    if (m_running && !m_finished && !m_older)
        ReportFinal(BvNetMsgDownloadRecordFail, uint32_t(m_index));
    if (play_id_)
        bv_net_stop_download(std::exchange(play_id_, nullptr));
    CloseFile(false);
    if (m_older)
        OlderEnd();
    m_running = false;
    m_done_event.Set();
}

std::vector<uint8_t> DownloadRecord::RequestBody() const
{
    const size_t stride = m_rsp_kind == 1 ? sizeof(BvNetRecordRsp) : sizeof(BvNetRecordRspNew);
    std::vector<uint8_t> body(kBodyHead + (m_records.size() - m_index) * stride, 0);
    WriteU32(body.data(), kBodyHead);
    WriteU32(body.data() + 4, m_conn->ClientValue());
    WriteU32(body.data() + 8, uint32_t(m_channel));
    body[12] = m_stream_type;
    body[13] = (m_rsp_kind == 2 && !m_by_time) ? 1 : 0;
    WriteU32(body.data() + 20, m_extra);
    for (size_t i = m_index; i < m_records.size(); ++i)
        std::memcpy(body.data() + kBodyHead + (i - m_index) * stride, m_records[i].bytes, stride);
    return body;
}

std::vector<uint8_t> DownloadRecord::OlderRequestBody() const
{
    const uint32_t bodyHead = m_head_flag ? kBodyHead : kOlderBodyHead;
    const size_t stride = sizeof(BvNetRecordRsp);
    const size_t items = m_time_mode ? 1 : m_records.size() - m_index;
    std::vector<uint8_t> body(bodyHead + items * stride, 0);
    WriteU32(body.data(), bodyHead);
    WriteU32(body.data() + 4, m_conn->ClientValue());
    WriteU32(body.data() + 8, uint32_t(m_channel));
    // The short head ends after the channel; the long one carries the flag byte and the word.
    if (m_head_flag) {
        body[12] = m_head_flag;
        WriteU32(body.data() + 20, m_extra);
    }
    uint8_t* at = body.data() + bodyHead;
    if (m_time_mode) {
        // One span: from the current item's begin to the last item's end.
        BvNetRecordRsp span;
        std::memcpy(&span, m_records[m_index].bytes, sizeof span);
        BvNetRecordRsp last;
        std::memcpy(&last, m_records.back().bytes, sizeof last);
        span.size = sizeof span;
        span.end = last.end;
        std::memcpy(at, &span, sizeof span);
    } else {
        for (size_t i = m_index; i < m_records.size(); ++i)
            std::memcpy(at + (i - m_index) * stride, m_records[i].bytes, stride);
    }
    return body;
}

bool DownloadRecord::OlderMayAttempt(bool first) const
{
    return first || (m_reconnect && m_connect_count < kOlderReconnects);
}

void DownloadRecord::OnClosed()
{
    if (!m_older) {
        --m_retries;
        return;
    }
    ++m_connect_count;
    if (log::Enabled(log::DownloadRecordStatus))
        log::ModuleLine(5, 1, "dev offline socket=%u mconnectCount=%d err=%d\n", unsigned(m_socket->Fd()),
                        m_connect_count, 0);
}

bool DownloadRecord::OlderBeginFile()
{
    if (CreateFile(nullptr, false))
        return true;
    ReportFinal(BvNetMsgDownloadRecordStoreFail, uint32_t(m_index));
    return false;
}

DownloadRecord::Attempt DownloadRecord::OlderFileEnd()
{
    CloseFile(true);
    if (m_finished)
        return Attempt::Ended;
    Report(m_received ? BvNetMsgDownloadRecordOK : BvNetMsgDownloadRecordNoFile, 0, uint32_t(m_index));
    // A span of the time mode covered every item from the current one on: its end is theirs.
    m_index = m_time_mode ? m_records.size() : m_index + 1;
    if (m_index >= m_records.size())
        return Attempt::Finished;
    m_received = 0;
    m_fileBytes = 0;
    m_haveFirst = false;
    m_lastPercent = -1;
    m_lastKeyUs = m_lastVideoUs = m_lastAudioUs = m_lastWrittenUs = 0;
    m_gate = true;
    return OlderBeginFile() ? Attempt::Again : Attempt::Ended;
}

void DownloadRecord::OlderEnd()
{
    // A stopped session reports nothing more: its caller is taking it down.
    if (!m_running)
        return;
    // After a refusal or a 294 too: those name the cause, this that recordings are missing.
    if (m_index < m_records.size())
        ReportFinal(BvNetMsgDownloadRecordFail, uint32_t(m_index));
    Report(BvNetMsgDownloadRecordClosed, 0, 0);
}

DownloadRecord::Attempt DownloadRecord::PrivateAttempt()
{
    bool resumed = false;
    if (m_older) {
        // The older session resumes one second before the last frame written; the frame gate
        // drops what was written already.
        if (m_lastWrittenUs) {
            resumed = true;
            const int64_t headTime = int64_t(m_lastWrittenUs / 1000000) - 1;
            const BvNetDateTime t = DateOf(headTime);
            std::memcpy(m_records[m_index].bytes + 4, &t, sizeof t);
            BV_DEBUGF("reconnet headtime=%" PRIu64 "  dtime=%" PRIu64 " \n", uint64_t(headTime), m_lastWrittenUs);
            if (log::Enabled(log::DownloadRecordStatus))
                log::ModuleLine(5, 1, "download file (%d : %d : %d ) size=%" PRIu64 "  lastsize =%u DownloadRecord=%p rsp wait\n",
                                int(m_index), int(m_records.size()), m_connect_count, CurrentFileSize(),
                                unsigned(m_received), static_cast<void*>(this));
        }
    } else if (m_lastKeyUs) {
        // Resumption: the device starts again one second before the last key frame written; the
        // frame gate drops what was written already.
        const BvNetDateTime t = DateOf(int64_t(m_lastKeyUs / 1000000) - 1);
        std::memcpy(m_records[m_index].bytes + 4, &t, sizeof t);
    }
    const std::vector<uint8_t> body = m_older ? OlderRequestBody() : RequestBody();
    MsgHeadWrap head = MakeHead(m_older && m_pictures ? kMainPictureDownload : kMainDownload, 0,
                                uint32_t(body.size()), NextSequence(), m_conn->ProtBits());
    head.flag = (m_older ? (m_time_mode || resumed) : m_by_time) ? 1 : 0;
    if (m_older && log::Enabled(log::DownloadRecordStatus))
        log::ModuleLine(5, 1, "%s DownloadRecord=%p rsp wait\n", m_conn->LogName().c_str(), static_cast<void*>(this));
    // A download by file takes the socket the last one prepared, if there is one: its request
    // goes without a connection and handshake of its own.
    std::unique_ptr<BvSyncSocketWrapper> spare = m_by_time || m_older ? nullptr : m_conn->TakeDownloadSpare();
    const bool prepared = spare != nullptr;
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (prepared) {
            m_socket = std::move(spare);
        } else if (!m_running || !OpenSocket(*m_socket, *m_conn)) {
            WaitWake(1000);
            return Attempt::Again;
        }
    }
    MsgBuf reply;
    bool encrypted = false;
    if (!(prepared || m_socket->Connect(5000)) || !m_conn->IsLoggedIn() || !m_running
        || !m_socket->SendAndRecvMsg(head, body.data(), reply, true, m_conn->BvP2PService(),
                                   "[normal]download_ch_" + std::to_string(m_channel), &encrypted)
        || reply.head.mainType != head.mainType || reply.head.subType != head.subType || reply.head.seq != head.seq) {
        if (prepared) {
            // A prepared socket the device closed meanwhile: the next attempt makes one of its
            // own at once (a fresh object: this one's handshake was taken as done).
            std::lock_guard<std::mutex> lk(m_sockMutex);
            m_socket = std::make_unique<BvSyncSocketWrapper>(m_conn.get(), "download");
        } else {
            WaitWake(1000);
        }
        return Attempt::Again;
    }
    if (reply.head.result != 0) {
        if (m_older && log::Enabled(log::DownloadRecordStatus))
            log::ModuleLine(5, 1, "%s DownloadRecord=%p rsp fail\n", m_conn->LogName().c_str(), static_cast<void*>(this));
        if (const uint32_t st = RefusalStatus(reply.head.result)) {
            ReportFinal(st, uint32_t(m_index));
            return Attempt::Ended;
        }
        WaitWake(1000);
        return Attempt::Again;
    }
    if (!m_by_time && !m_older)
        PrepareSpare();
    // The older session's file is made when its recording begins (a resumed one is open).
    if (m_older && !m_file && !OlderBeginFile())
        return Attempt::Ended;
    // The writer and the opener are idle here (the last attempt drained the queue): the gate is
    // set before the first frame is queued.
    m_gate = true;
    {
        std::lock_guard<std::mutex> lk(m_queueMutex);
        m_broken = false;
        m_endsReceived = m_index;
    }
    const bool v1 = m_socket->Mode() == 4;
    try {
        if (!m_writer.joinable())
            m_writer = std::thread(&DownloadRecord::WriterLoop, this);
        if (v1 && !m_opener.joinable())
            m_opener = std::thread(&DownloadRecord::OpenerLoop, this);
    } catch (const std::system_error&) {
        return Attempt::Ended;  // no thread to write or open with: 293 at the worker's end
    }
    // Its pool keeps as many chunks as a full queue holds, and the one being filled.
    EnvelopeChunks chunks(QueueBound() / EnvelopeChunks::kChunk + 2);
    EnvelopeChunks::Message msg;
    std::unique_ptr<PackBuf> pack(new PackBuf);
    PackAssembler assembler;
    bool queued = true;
    bool closed = false;  // the receive failed without a socket error (the device closed, or bad data)
    while (queued && m_running && m_conn->IsLoggedIn()) {
        // The opener (the writer, for packs) is woken before the receive may wait for the
        // socket, not for every frame of a burst.
        if (m_nextUnwoken && !(v1 ? chunks.WholeBuffered() : m_socket->WholePackBuffered())) {
            m_nextUnwoken = false;
            (v1 ? m_queueOpen : m_queueWork).notify_one();
        }
        errno = 0;
        if (v1) {
            // Queued where it was received: the opener opens it there and the writer writes
            // the frame from there.
            if (!chunks.Next(*m_socket, msg)) {
                closed = errno == 0;
                break;
            }
            Queued item;
            item.kind = Kind::Sealed;
            item.env = msg.env;
            item.hold = std::move(msg.hold);
            item.body = msg.body;
            queued = Queue(std::move(item));
        } else {
            if (!m_socket->RecvPack(*pack)) {
                closed = errno == 0;
                break;
            }
            if (pack->packType == kPackFileEnd) {
                NoteFileEndReceived();
                Queued item;
                item.kind = Kind::FileEnd;
                queued = Queue(std::move(item));
            } else if (pack->packType == 0 && assembler.AddPack(*pack)) {
                NoteFirstFrame(false);
                Queued item;
                item.kind = Kind::Frame;
                item.data.assign(assembler.Frame(), assembler.Frame() + assembler.FrameLength());
                item.length = assembler.FrameLength();
                queued = Queue(std::move(item));
            }
        }
    }
    // Whatever ended the receive, the frames already received are written (or dropped, at a
    // stop) before the attempt ends: a resumption starts from the last frame written. A
    // message that did not open ended it where it lies in the stream, before whatever the
    // receive met after it: one retry less, as for a device that closed.
    bool broken = false;
    const Attempt a = Drain(&broken);
    if (broken || closed)
        OnClosed();
    else if (m_older && a == Attempt::Again)
        WaitWake(1000);  // the older session reconnects after a second when it does not count
    return a;
}

size_t DownloadRecord::QueueBound() const { return m_by_time ? kQueueBytes : kFileQueueBytes; }

bool DownloadRecord::OpenSocket(BvSyncSocketWrapper& s, DevConnection& c)
{
    if (!s.Socket(c.Ip(), c.Port(), c.LogName(), true))
        return false;
    s.SetTimeouts(3000, 5000);
    s.SetSockOpt(SOL_SOCKET, SO_RCVBUF, kRecvBuffer);
    return true;
}

namespace {
struct SpareJob
{
    std::shared_ptr<DevConnection> conn;
    uint64_t login = 0;
};
}  // namespace

void DownloadRecord::PrepareSpare()
{
    uint64_t login = 0;
    if (!m_conn->BeginDownloadSpare(&login))
        return;
    auto* job = new SpareJob{m_conn, login};
    if (sl_task_add(&DownloadRecord::PrepareSpareFun, job) != 0) {
        m_conn->OfferDownloadSpare(nullptr, login);
        delete job;
    }
}

long DownloadRecord::PrepareSpareFun(void* p)
{
    std::unique_ptr<SpareJob> job(static_cast<SpareJob*>(p));
    DevConnection& c = *job->conn;
    auto s = std::make_unique<BvSyncSocketWrapper>(&c, "download");
    const bool ok = c.IsLoggedIn() && OpenSocket(*s, c) && c.WatchDownloadSpare(s.get()) && s->Connect(2000) &&
                    s->PrepareSession();
    // The offer ends the watch; a failed socket is closed only after it.
    c.OfferDownloadSpare(ok ? std::move(s) : nullptr, job->login);
    return 0;
}

bool DownloadRecord::Queue(Queued&& item)
{
    const bool sealed = item.kind == Kind::Sealed;
    item.cost = (sealed ? item.env.bodyLen : item.data.size()) + kQueuedItemCost;
    const size_t cost = item.cost;
    std::unique_lock<std::mutex> lk(m_queueMutex);
    // A frame larger than the whole bound goes into an empty queue. Once the queue is full the
    // receive waits until half of it is free, not for every frame the writer takes.
    const auto room = [&](size_t bound) {
        return !m_running || m_writerResult != Attempt::Again || m_broken || m_queuedBytes == 0
               || m_queuedBytes + cost <= bound;
    };
    if (!room(QueueBound())) {
        m_queueOpen.notify_one();
        m_queueWork.notify_one();
        m_queueRoom.wait(lk, [&] { return room(QueueBound() / 2); });
    }
    if (!m_running || m_writerResult != Attempt::Again || m_broken)
        return false;
    m_queuedBytes += cost;
    // Its taker is woken only once a quarter of the queue waits for it; the receive loop wakes
    // it before it may wait for the socket.
    bool wake;
    if (sealed) {
        m_sealedBytes += cost;
        wake = m_sealedBytes >= kWakeBytes;
    } else {
        if (m_opened == m_queue.size()) {
            ++m_opened;
            m_readyBytes += cost;
        }
        wake = m_readyBytes >= kWakeBytes;
    }
    m_queue.push_back(std::move(item));
    lk.unlock();
    m_nextUnwoken = !wake;
    if (wake)
        (sealed ? m_queueOpen : m_queueWork).notify_one();
    return true;
}

DownloadRecord::Attempt DownloadRecord::Drain(bool* broken)
{
    m_nextUnwoken = false;
    m_queueOpen.notify_one();
    m_queueWork.notify_one();
    std::unique_lock<std::mutex> lk(m_queueMutex);
    m_queueRoom.wait(lk, [&] { return m_queue.empty() && !m_writerBusy; });
    *broken = m_broken;
    return m_writerResult;
}

void DownloadRecord::WriterLoop()
{
    std::unique_lock<std::mutex> lk(m_queueMutex);
    for (;;) {
        m_queueWork.wait(lk, [&] { return m_quit || m_opened > 0; });
        if (m_opened == 0)
            return;
        Queued item = std::move(m_queue.front());
        m_queue.pop_front();
        --m_opened;
        m_readyBytes -= item.cost;
        m_writerBusy = true;
        // Once the download ended, or at a stop, what is still queued is dropped.
        const bool handle = m_running && m_writerResult == Attempt::Again;
        lk.unlock();
        Attempt a = Attempt::Again;
        if (handle && item.kind == Kind::FileEnd)
            a = OnFileEnd();
        else if (handle && item.kind == Kind::Frame) {
            a = OnFrame(item.Bytes() + item.offset, item.length);
            // Kept whatever the result: a file left open may hold the frame.
            if (!KeepLent(item) && a == Attempt::Again)
                a = Attempt::Ended;
        }
        if (a != Attempt::Again) {
            // The receive may be waiting for more from a device that has sent everything.
            std::lock_guard<std::mutex> sk(m_sockMutex);
            m_socket->KillSocket();
        }
        const size_t cost = item.cost;
        item.data = {};
        item.hold.reset();
        lk.lock();
        const size_t half = QueueBound() / 2;
        const bool halfFree = m_queuedBytes > half && m_queuedBytes - cost <= half;
        m_queuedBytes -= cost;
        m_writerBusy = false;
        if (a != Attempt::Again)
            m_writerResult = a;
        // What the receive may wait for: half the queue free, the queue drained, the end.
        if (halfFree || m_queue.empty() || a != Attempt::Again)
            m_queueRoom.notify_all();
    }
}

void DownloadRecord::OpenerLoop()
{
    // Its own cipher context: the socket's serves the receive of other uses.
    Mode4Opener opener;
    std::unique_lock<std::mutex> lk(m_queueMutex);
    for (;;) {
        if (m_writerUnwoken && m_opened == m_queue.size()) {
            // Nothing left to open: what was opened goes to the writer now.
            m_writerUnwoken = false;
            m_queueWork.notify_one();
        }
        m_queueOpen.wait(lk, [&] { return m_quit || m_opened < m_queue.size(); });
        if (m_opened == m_queue.size())
            return;
        Queued& item = m_queue[m_opened];
        const bool sealed = item.kind == Kind::Sealed;
        // At a stop, once the download ended, or behind a message that did not open, nothing
        // more is opened: it would be dropped.
        const bool open = sealed && m_running && m_writerResult == Attempt::Again && !m_broken;
        lk.unlock();
        if (open) {
            if (const int pause = g_openPauseMs.load(std::memory_order_relaxed))
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            OpenItem(opener, item);
        } else if (sealed) {
            item.kind = Kind::Nothing;
        }
        const bool broken = item.kind == Kind::Broken;
        if (broken) {
            // Cut before the item is handed on: until then the attempt cannot end, so this is
            // still its socket.
            std::lock_guard<std::mutex> sk(m_sockMutex);
            m_socket->KillSocket();
        }
        lk.lock();
        ++m_opened;
        if (sealed)
            m_sealedBytes -= item.cost;
        m_readyBytes += item.cost;
        if (broken) {
            // The attempt ends at this message: the frames before it are written, nothing after it.
            m_broken = true;
            // Their chunks are let go once the queue's mutex is released (the chunk pool's mutex
            // is taken alone).
            std::vector<std::shared_ptr<uint8_t>> dropped;
            while (m_queue.size() > m_opened) {
                Queued& last = m_queue.back();
                m_queuedBytes -= last.cost;
                if (last.kind == Kind::Sealed)
                    m_sealedBytes -= last.cost;
                dropped.push_back(std::move(last.hold));
                m_queue.pop_back();
            }
            m_queueRoom.notify_all();
            if (!dropped.empty()) {
                lk.unlock();
                dropped.clear();
                lk.lock();
            }
        }
        if (broken || m_readyBytes >= kWakeBytes) {
            m_writerUnwoken = false;
            m_queueWork.notify_one();
        } else {
            m_writerUnwoken = true;
        }
    }
}

void DownloadRecord::NoteFirstFrame(bool encrypted)
{
    // Once a download: on the receive for packs, on the opener for sealed messages.
    if (m_printed)
        return;
    m_printed = true;
    BV_DEBUGF("[%s ch:%d this:%p] [normal]download_ch_%d, recv encrypt_frame:%d\n", m_conn->LogName().c_str(),
                m_channel, static_cast<void*>(this), m_channel, encrypted ? 1 : 0);
}

void DownloadRecord::OpenItem(Mode4Opener& opener, Queued& item)
{
    uint16_t inner = 0;
    uint32_t enc = 0;
    size_t offset = 0, length = 0;
    if (!m_socket->OpenFrameV1(opener, item.env, item.Bytes(), offset, length, &inner, enc)) {
        item.kind = Kind::Broken;
        return;
    }
    if (inner == kInnerFileEnd) {
        NoteFileEndReceived();
        item.kind = Kind::FileEnd;
        return;
    }
    if (inner != 0 || length < BV_FRAME_HEAD_SIZE) {
        item.kind = Kind::Nothing;
        return;
    }
    NoteFirstFrame(enc != 0);
    item.kind = Kind::Frame;
    item.offset = offset;
    item.length = uint32_t(length);
}

void DownloadRecord::NoteFileEndReceived()
{
    // Before the end is handed to the writer: the report comes before the file's 291 or 294.
    if (m_by_time || m_older || ++m_endsReceived != m_records.size())
        return;
    // Never after a final status: the writer may have ended the download while this end was
    // on its way.
    std::lock_guard<std::mutex> lk(m_finalMutex);
    if (!m_finished)
        Report(BvNetMsgDownloadRecordReceived, 0, uint32_t(m_records.size() - 1));
}

void DownloadRecord::EndWriter()
{
    {
        std::lock_guard<std::mutex> lk(m_queueMutex);
        m_quit = true;
    }
    m_queueWork.notify_all();
    m_queueOpen.notify_all();
    if (m_opener.joinable())
        m_opener.join();
    if (m_writer.joinable())
        m_writer.join();
}

uint64_t DownloadRecord::CurrentFileSize() const
{
    BvNetRecordRsp d;
    std::memcpy(&d, m_records[m_index].bytes, sizeof d);
    return d.fileSize;
}

DownloadRecord::Attempt DownloadRecord::OnFileEnd()
{
    m_lastReportMs = SessionClockMs();
    if (m_older)
        return OlderFileEnd();
    if (!m_by_time) {
        CloseFile(true);
        if (m_finished)
            return Attempt::Ended;
        Report(BvNetMsgDownloadRecordOK, 0, uint32_t(m_index));
        ++m_index;
        if (m_index >= m_records.size()) {
            m_index = 0;
            ReportFinal(BvNetMsgDownloadRecordClosed, 0);
            return Attempt::Finished;
        }
        m_received = 0;
        m_fileBytes = 0;
        m_haveFirst = false;
        m_lastPercent = -1;
        m_lastKeyUs = m_lastVideoUs = m_lastAudioUs = 0;
        // The next record's file begins at its first key frame, as a fresh download does: a
        // file that began with predicted frames or sound before any picture plays badly in
        // other players.
        m_gate = true;
        return Attempt::Again;
    }
    if (m_segments-- <= 1) {
        CloseFile(true);
        if (m_finished)
            return Attempt::Ended;
        ReportFinal(BvNetMsgDownloadRecordClosed, 0);
        return Attempt::Finished;
    }
    m_haveFirst = false;
    m_lastPercent = -1;
    return Attempt::Again;
}

bool DownloadRecord::KeepLent(Queued& item)
{
    if (!m_file || !m_lending)
        return true;
    m_lentBytes += item.length;
    if (item.hold) {
        if (m_lentChunks.empty() || m_lentChunks.back() != item.hold)
            m_lentChunks.push_back(std::move(item.hold));
    } else {
        m_lentFrames.push_back(std::move(item.data));
    }
    if (m_lentBytes < kLentBytes)
        return true;
    const bool ok = m_file->Flush() == 0;
    m_lentChunks.clear();
    m_lentFrames.clear();
    m_lentBytes = 0;
    if (!ok && !m_finished) {
        ReportFinal(BvNetMsgDownloadRecordStoreFail, uint32_t(m_index));
    }
    return ok;
}

void DownloadRecord::CloseFile(bool reportFailure)
{
    if (!m_file)
        return;
    // A file whose last bytes could not be written is not a finished download.
    const int rc = m_file->Close();
    m_file.reset();
    m_lentChunks.clear();
    m_lentFrames.clear();
    m_lentBytes = 0;
    if (rc < 0 && reportFailure && !m_finished) {
        ReportFinal(BvNetMsgDownloadRecordStoreFail, uint32_t(m_index));
    }
}

bool DownloadRecord::CreateFile(const uint8_t* frame, bool split)
{
    const std::string base(m_record_info[m_index].data());
    std::string path = base;
    if (split) {
        path = SplitName(base, reinterpret_cast<const __BV_FRAME_S__*>(frame)->time);
    }
    // Pictures go into bare streams of frame records, whatever the name.
    if (m_pictures)
        m_file.reset(new (std::nothrow) CBaseRecordFile);
    else
        m_file = CreateRecordFileByName(path.c_str());
    // By file, an MP4 file writes its video from where the frames were received (KeepLent): its
    // muxer otherwise copies every NAL unit into a buffer of its own (a 60-s record came 9 %
    // sooner). The private and AVI writers, which gather whole frames in their stream's buffer,
    // measured slower so, as did four MP4 downloads by time at once.
    const size_t dot = path.rfind('.');
    m_lending = !m_by_time && !m_pictures && dot != std::string::npos && path.compare(dot + 1, 3, "mp4") == 0;
    // The download is judged by the file's Close (a failure there ends it with 294, before
    // any success is reported): its frames may go out in large writes.
    if (m_file) {
        m_file->SetBatchedWrites(true);
        m_file->SetBorrowedFrames(m_lending);
    }
    if (!m_file || path.empty() || m_file->Open(path.c_str(), false, m_older ? m_texts[m_index].c_str() : nullptr, false, m_backup.get()) != 0) {
        m_file.reset();
        return false;
    }
    if (split)
        m_fileBytes = 0;
    return true;
}

void DownloadRecord::ReportPercent(uint64_t frameTimeUs)
{
    uint64_t percent = 0;
    if (m_by_time && m_expected_size) {
        percent = m_received * 100 / m_expected_size;
    } else if (m_by_time) {
        if (m_total_seconds > 0 && frameTimeUs > m_firstFrameUs)
            percent = (frameTimeUs - m_firstFrameUs) / 1000000 * 100 / uint64_t(m_total_seconds);
    } else if (const uint64_t total = CurrentFileSize()) {
        percent = m_received * 100 / total;
    } else if (m_older) {
        return;  // the older session has no percent for a recording without a size
    }
    if (percent > 100)
        percent = 100;
    const int64_t now = SessionClockMs();
    if (now - m_lastReportMs > 300 && int(percent) != m_lastPercent) {
        Report(BvNetMsgDownloadRecordPercent, uint32_t(percent), uint32_t(m_index));
        if (m_older && log::Enabled(log::DownloadRecordStatus))
            log::ModuleLine(5, 1, "%02u%%, totalsize=%u, cursize=%u socket=%u\n", unsigned(percent),
                            unsigned(CurrentFileSize()), unsigned(m_received), unsigned(m_socket->Fd()));
        m_lastReportMs = now;
        m_lastPercent = int(percent);
    }
}

DownloadRecord::Attempt DownloadRecord::OnFrame(uint8_t* frame, uint32_t size)
{
    if (size < BV_FRAME_HEAD_SIZE)
        return Attempt::Again;
    const auto* f = reinterpret_cast<const __BV_FRAME_S__*>(frame);
    const bool key = bv_frame_is_key(f);
    if (m_gate) {
        // A fresh file starts at a key frame. A resumed one continues right after the last
        // frame written: the device sends again from a key frame before it, and every frame
        // up to the break is in the file already (the frames between that key frame's and the
        // next one's would otherwise be lost).
        if (!m_lastVideoUs) {
            if (!key)
                return Attempt::Again;
        } else if (f->type == BV_FRAME_TYPE_A ? f->time <= m_lastAudioUs
                                              : (!bv_frame_is_video(f) || f->time <= m_lastVideoUs)) {
            return Attempt::Again;
        }
        if (bv_frame_is_video(f))
            m_gate = false;
    }
    bool write = true;
    if (m_data_cb) {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        write = m_data_cb(frame, size, m_user) != 0;
    }
    // The older session's file is made when its recording begins, never here.
    if (m_older && !m_file)
        write = false;
    if (write) {
        bool split = false;
        if (m_file && f->type == BV_FRAME_TYPE_I && m_max_file_bytes >= 0
            && int64_t(m_fileBytes) > m_max_file_bytes) {
            CloseFile(true);
            if (m_finished)
                return Attempt::Ended;
            split = true;
        }
        if (!m_file) {
            if (!CreateFile(frame, split)) {
                ReportFinal(BvNetMsgDownloadRecordStoreFail, uint32_t(m_index));
                return Attempt::Ended;
            }
            if (!split)
                Report(BvNetMsgDownloadRecordPercent, 1, uint32_t(m_index));
        }
        int len = int(size);
        if (write_standard_frame(m_file.get(), frame, len) < 0) {
            ReportFinal(BvNetMsgDownloadRecordStoreFail, uint32_t(m_index));
            return Attempt::Ended;
        }
    }
    if (key)
        m_lastKeyUs = f->time;
    if (write)
        m_lastWrittenUs = f->time;
    if (write && bv_frame_is_video(f))
        m_lastVideoUs = f->time;
    else if (write && f->type == BV_FRAME_TYPE_A)
        m_lastAudioUs = f->time;
    if (!m_haveFirst) {
        m_haveFirst = true;
        m_firstFrameUs = f->time;
    }
    m_received += size;
    ReportPercent(f->time);
    m_fileBytes += size;
    if (m_end_time_us && key && f->time > m_end_time_us) {
        m_lastPercent = -1;
        m_lastReportMs = SessionClockMs();
        m_haveFirst = false;
        if (m_by_time && m_segments-- <= 1) {
            CloseFile(true);
            if (m_finished)
                return Attempt::Ended;
            ReportFinal(BvNetMsgDownloadRecordClosed, 0);
            return Attempt::Finished;
        }
    }
    return Attempt::Again;
}

DownloadRecord::Attempt DownloadRecord::HttpAttempt()
{
    // An HTTP-API download carries one descriptor and one destination: the adapter passes one.
    std::string id, key;
    HttpSessionInfo s;
    char tag[32];
    std::snprintf(tag, sizeof tag, "download_ch_%d", m_channel);
    auto client = std::atomic_load(&m_key_client);
    if (!client || !RequestStreamKey(*m_conn, *client, tag, id, key, s)) {
        WaitWake(1000);  // a refused key is asked for again, not at once
        return Attempt::Again;
    }
    uint32_t index;
    {
        std::lock_guard<std::mutex> lk(m_http_mutex);
        index = ++m_session_index;
        m_http_active = true;
    }
    Json::Value v = StreamSessionJson(id, key, s, index);
    bool opened;
    if (play_id_) {
        std::string text = Json::FastWriter().write(v);
        opened = bv_net_update_session_info(play_id_, text.c_str()) == 0;
        WipeText(text);
    } else {
        BvNetRecordRspNew d;
        std::memcpy(&d, m_records[0].bytes, sizeof d);
        char begin[32], end[32];
        auto text_of = [](const BvNetDateTime& t, char* out) {
            std::snprintf(out, 32, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                          t.second);
        };
        text_of(d.base.begin, begin);
        text_of(d.base.end, end);
        v["version"] = s.encryption ? "v0" : "v1";
        v["channel"] = m_channel;
        v["stream type"] = m_stream_type == 0 ? "main stream" : m_stream_type == 2 ? "mobile stream" : "sub stream";
        v["record type"] = d.base.recordType;
        v["begin time"] = begin;
        v["end time"] = end;
        v["request frame count"] = 200;
        v["file name"] = m_record_info[0].data();
        if (m_by_time) {
            v["file size"] = Json::UInt64(m_expected_size);
            v["max single file size"] = Json::Int64(m_max_file_bytes > 0 ? m_max_file_bytes / 1048576 : 0);
        } else {
            v["file size"] = d.base.fileSize;
            v["disk event id"] = m_rsp_kind == 2 ? d.diskEventId : 0u;
            v["record id"] = m_rsp_kind == 2 ? d.recordId : 0u;
        }
        std::string text = Json::FastWriter().write(v);
        bv_net_stream_param p{text.c_str(), &DownloadRecord::http_status_callback_fun,
                              &DownloadRecord::http_data_callback_fun, this};
        play_id_ = m_by_time ? bv_net_start_download_by_time(&p) : bv_net_start_download_by_file(&p);
        WipeText(text);
        opened = play_id_ != nullptr;
    }
    WipeText(key);
    if (!opened) {
        // Without a stream-layer handle the download cannot run: it ends (293 at the worker's end).
        m_http_active = false;
        return Attempt::Ended;
    }
    while (m_http_active && m_running && m_conn->IsLoggedIn()) {
        if (WaitWake(5000))
            break;
    }
    return Attempt::Again;
}

void DownloadRecord::http_status_callback_fun(const char* json, void* session)
{
    auto* self = static_cast<DownloadRecord*>(session);
    Json::Value v;
    if (!self || !json)
        return;
    std::string status;
    if (bvcommon::json::parse(json, &v) && v.isObject()) {
        status = bvcommon::json::textMember(v, "status");
        if (status == "network closed") {
            const uint32_t index = bvcommon::json::intMember<uint32_t>(v, "session_index");
            std::lock_guard<std::mutex> lk(self->m_http_mutex);
            if (index >= self->m_session_index)
                self->m_http_active = false;  // an older session's close is ignored
        }
    }
    if (!self->m_http_status_cb)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, self);
    // The stream layer of this build names the end of a download "file net end".
    if (status == "file play end" || status == "file net end") {
        self->m_http_status_cb("{\"status\":\"download ok\"}", self->m_user);
        self->m_http_status_cb("{\"status\":\"download close\"}", self->m_user);
        return;
    }
    self->m_http_status_cb(json, self->m_user);
}

bool DownloadRecord::http_data_callback_fun(const char* data, int length, void* session)
{
    auto* self = static_cast<DownloadRecord*>(session);
    if (!self || !data || length <= 0 || !self->m_data_cb)
        return true;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, self);
    return self->m_data_cb(const_cast<char*>(data), uint32_t(length), self->m_user) != 0;
}

}  // namespace bvnet
