#include "DevRecordPlay.h"
#include "Common/DebugLog.h"

#include "DevConnection.h"
#include "DownloadRecord.h"
#include "NetLog.h"
#include "PackAssembler.h"
#include "StreamKey.h"

#include "Common/BvFrame.h"
#include "Common/DebugLocks.h"
#include "Common/JsonRead.h"
#include "Common/TaskPool.h"
#include "Common/TimeConv.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kPlayMainPlay = 121;
constexpr uint16_t kPlayMainFlow = 122;
constexpr uint16_t kPlaySubMore = 121;
constexpr uint16_t kPlaySubHold = 122;
constexpr uint16_t kPlayMainRepos = 123;
constexpr uint16_t kPlayMainControl = 124;
constexpr uint16_t kPlayMainKeepAlive = 32;
constexpr uint32_t kPlayRequestBody = 68;
constexpr int kPlayRecvBuffer = 65536;

// Packet kinds (and V1 inner main types) of a playback stream.
constexpr int kPlayKindMedia = 0;
constexpr int kPlayKindReposDone = 1;
constexpr int kPlayKindNoData = 2;
constexpr int kPlayKindEnd = 4;
constexpr int kPlayKindReposDone2 = 7;
constexpr int kPlayKindNoBandwidth = 68;

bool PlayIsReverse(int c) { return c >= BvNetPlayCtrlReverse && c <= BvNetPlayCtrlReverseLast; }
bool PlayIsSpeed(int c) { return c >= 1 && c <= 9; }

const char* PlayStatusName(uint32_t code)
{
    switch (code) {
    case BvNetMsgRecordPlayClosed: return "BvNetMsgRecordPlayClosed";
    case BvNetMsgRecordPlayNoData: return "BvNetMsgRecordPlayNoData";
    case BvNetMsgRecordPlayWaitLogin: return "BvNetMsgRecordPlayWaitLogin";
    case BvNetMsgRecordPlayOpenStream: return "BvNetMsgRecordPlayOpenStream";
    case BvNetMsgRecordPlayOpenStreamSuccess: return "BvNetMsgRecordPlayOpenStreamSuccess";
    case BvNetMsgRecordPlayOpenStreamFail: return "BvNetMsgRecordPlayOpenStreamFail";
    case BvNetMsgRecordPlayHDDFormat: return "BvNetMsgRecordPlayHDDFormat";
    case BvNetMsgRecordPlayIFrameEnd: return "BvNetMsgRecordPlayIFrameEnd";
    case BvNetMsgNoPlaybackAuth: return "BvNetMsgNoPlaybackAuth";
    case BvNetMsgIsModifyHdd: return "BvNetMsgIsModifyHdd";
    case BvNetMsgRecordPlayNetworkFrameArrive: return "BvNetMsgRecordPlayNetworkFrameArrive";
    case BvNetMsgOverMaxPlaybackNum: return "BvNetMsgOverMaxPlaybackNum";
    default: return BvNetStatusName(int(code));
    }
}

// The status a refused open reports, and whether retrying could change it.
uint32_t PlayRefusalStatus(int result, bool* final)
{
    *final = true;
    switch (result) {
    case 50:
    case 407: return BvNetMsgNoPlaybackAuth;
    case 68: return BvNetMsgNoBandWidth;
    case 69: *final = false; return BvNetMsgOverMaxPlaybackNum;
    case 322: return BvNetMsgRecordPlayDevicePlayback;
    case 325: return BvNetMsgRecordPlayHDDFormat;
    case 360: return BvNetMsgIsModifyHdd;
    case 409: return BvMetMsgPreviewActivateFaile;
    default: *final = false; return 0;
    }
}

std::string PlayDateText(const BvNetDateTime& t)
{
    char s[32];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return s;
}

std::string PlayFormatFrameTime(uint64_t us)
{
    return PlayDateText(DownloadRecord::DateOf(bvtime::rounded_seconds(us)));
}
}  // namespace

extern "C" const char* BvNetPlaybackControlText(int c)
{
    static const char* const kSkip[] = {"I skip 1", "I skip 2", "I skip 3", "I skip 4",
                                        "I skip 5", "I skip 6", "I skip 7", "I skip 8"};
    static const char* const kReverseSkip[] = {"reverse I skip 1", "reverse I skip 2", "reverse I skip 3",
                                               "reverse I skip 4", "reverse I skip 5", "reverse I skip 6"};
    if (c == 0)
        return "normal";
    if (c == 1)
        return "I continuous";
    if (c >= 2 && c <= 9)
        return kSkip[c - 2];
    if (c >= 10 && c <= 19)
        return "empty";
    if (c == 20)
        return "reverse I continuous";
    if (c >= 21 && c <= 26)
        return kReverseSkip[c - 21];
    return "err msg";
}

extern "C" int BvNetPlaybackSpeedControl(int c)
{
    if (PlayIsSpeed(c))
        return c;
    if (PlayIsReverse(c))
        return -(c - 19);
    return 0;
}

// ---- semaphore -------------------------------------------------------------------------

void CSdkSemaphore::Post(int n)
{
    for (int i = 0; i < (n < 1 ? 1 : n); ++i) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            ++m_count;
        }
        m_cond.notify_one();
    }
}

bool CSdkSemaphore::Wait(uint32_t ms)
{
    std::unique_lock<std::mutex> lk(m_mutex);
    auto ready = [&] { return m_count > 0; };
    if (ms == CSdkEvent::kInfinite)
        m_cond.wait(lk, ready);
    else if (!m_cond.wait_for(lk, std::chrono::milliseconds(ms), ready))
        return false;
    --m_count;
    return true;
}

void CSdkSemaphore::Clear()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_count = 0;
}

// ---- session ---------------------------------------------------------------------------

DevRecordPlay::DevRecordPlay(std::shared_ptr<DevConnection> conn)
    : m_conn(std::move(conn)), m_socket(m_conn.get(), "playback")
{
    m_stop_event.Init(true, false);
    m_send_done_event.Init(true, true);
    m_done_event.Init(true, false);
    m_repos_done_event.Init(true, true);
    // Set until a reposition makes the stream wait for the caller's replay.
    m_replay_event.Init(true, true);
}

DevRecordPlay::~DevRecordPlay()
{
    Stop();
    m_stop_event.Destroy();
    m_send_done_event.Destroy();
    m_done_event.Destroy();
    m_repos_done_event.Destroy();
    m_replay_event.Destroy();
}

BvNetDateTime DevRecordPlay::ResumeDate(uint64_t timeUs) { return DownloadRecord::DateOf(int64_t(timeUs / 1000000)); }

std::vector<uint8_t> DevRecordPlay::RequestBody(uint32_t userId, const BvNetRecordPlayParam& p,
                                                const BvNetDateTime& begin)
{
    std::vector<uint8_t> body(kPlayRequestBody, 0);
    WriteU32(body.data(), userId);
    WriteU32(body.data() + 4, p.channel);
    WriteU32(body.data() + 8, p.recordType);
    BvNetDateTime b = begin;
    b.spare = 0;
    if (PlayIsReverse(p.control))
        b.hour = b.minute = b.second = 0;  // a backwards play covers the whole first day
    BvNetDateTime e = p.end;
    e.spare = 0;
    std::memcpy(body.data() + 12, &b, 8);
    std::memcpy(body.data() + 20, &e, 8);
    body[28] = p.streamType;
    WriteU32(body.data() + 64, p.extra);
    return body;
}

bool DevRecordPlay::StartEx(const BvNetRecordPlayParam& p)
{
    // A playback is its frames: without a data callback it has nowhere to hand them, and the
    // end of the recording is told through that callback too.
    if (!p.dataCallback)
        return false;
    m_request = p;
    m_command = p.control;
    m_key_client = bv::text_http_client::create();
    if (!m_key_client)
        return false;
    m_running = true;
    m_scheduled = sl_task_add_named(&DevRecordPlay::RecordPlayFun, this, "remote playback") == 0;
    if (!m_scheduled)
        m_running = false;
    return m_scheduled;
}

bool DevRecordPlay::Start(const BvNetRecordPlayLegacyParam& p, Mode mode)
{
    m_mode = mode;
    BvNetRecordPlayParam ex;
    std::memset(&ex, 0, sizeof ex);
    std::memcpy(&ex, &p, sizeof p);
    return StartEx(ex);
}

void DevRecordPlay::Stop()
{
    if (!m_scheduled)
        return;
    m_frames_flowing = false;
    m_running = false;
    m_stop_event.Set();
    if (auto client = std::atomic_load(&m_key_client))
        client->stop();
    {
        std::lock_guard<std::mutex> lk(m_socket_mutex);
        m_socket.KillSocket();
    }
    m_replay_event.Set();
    m_queue_sem.Post(5);
    m_done_event.Wait(CSdkEvent::kInfinite);
    std::lock_guard<std::mutex> lk(m_queue_mutex);
    m_queue.clear();
    m_scheduled = false;
}

void DevRecordPlay::Report(uint32_t code)
{
    if (log::Enabled(log::RecordPlayStatus))
        log::ModuleLine(3, 1, "%s ch:%d recordplay=%p %s\n", m_conn->LogName().c_str(), int(m_request.channel),
                        static_cast<void*>(this), PlayStatusName(code));
    if (m_request.reserved && Running())
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    if (m_request.statusCallback)
        m_request.statusCallback(code, m_request.userData);
    else if (Running())
        m_conn->ReportSessionStatus(int(code), nullptr, m_request.userData);
}

long DevRecordPlay::RecordPlayFun(void* self)
{
    static_cast<DevRecordPlay*>(self)->MainTask();
    return 0;
}

long DevRecordPlay::SendFun(void* self)
{
    static_cast<DevRecordPlay*>(self)->SendTask();
    return 0;
}

void DevRecordPlay::MainTask()
{
    while (Running()) {
        if (!m_conn->IsLoggedIn()) {
            Report(BvNetMsgRecordPlayWaitLogin);
            while (Running() && !m_conn->IsLoggedIn()) {
                if (m_stop_event.Wait(100))
                    break;
            }
            if (!Running())
                break;
        }
        const auto roundStart = std::chrono::steady_clock::now();
        m_round_stream_ms = -1;
        if (m_conn->IsPrivateMode())
            PrivateRound();
        else
            HttpRound();
        // A playback stream that opens and then breaks at once is opened again after a pause
        // that grows until one lasts, not as fast as the device breaks it.
        const int64_t spent =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - roundStart).count();
        const uint32_t pause = m_backoff.RemainingPause(m_round_stream_ms, spent, 1000, 30000);
        if (pause > 0 && Running())
            m_stop_event.Wait(pause);
    }
    {
        std::lock_guard<std::mutex> lk(m_play_id_mutex);
        if (play_id_)
            bv_net_stop_playback(std::exchange(play_id_, nullptr));
    }
    m_repos_done_event.Set();
    m_done_event.Set();
}

bool DevRecordPlay::QueueMessage(uint16_t mainType, uint16_t subType, const void* body, uint32_t length)
{
    Message m;
    m.head = MakeHead(mainType, subType, length, NextSequence(), m_conn->ProtBits());
    if (body && length)
        m.body.assign(static_cast<const uint8_t*>(body), static_cast<const uint8_t*>(body) + length);
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        if (!m_streaming)
            return false;
        m_queue.push_back(std::move(m));
    }
    m_queue_sem.Post(1);
    return true;
}

bool DevRecordPlay::QueueSpan(uint16_t mainType, uint16_t subType, const BvNetDateTime& begin,
                              const BvNetDateTime& end)
{
    uint8_t span[16];
    std::memcpy(span, &begin, 8);
    std::memcpy(span + 8, &end, 8);
    return QueueMessage(mainType, subType, span, sizeof span);
}

void DevRecordPlay::SendTask()
{
    while (!m_stop_event.Wait(0)) {
        m_queue_sem.Wait(CSdkEvent::kInfinite);
        Message m;
        {
            std::lock_guard<std::mutex> lk(m_queue_mutex);
            if (!m_streaming)
                break;
            if (m_queue.empty())
                continue;
            m = std::move(m_queue.front());
            m_queue.pop_front();
        }
        if (log::Enabled(log::RecordPlayStatus))
            log::ModuleLine(3, 1, "%s ch:%d, recordplay=%p SendMsg type=%u, subtype=%u\n", m_conn->LogName().c_str(),
                            int(m_request.channel), static_cast<void*>(this), unsigned(m.head.mainType),
                            unsigned(m.head.subType));
        if (!m_socket.SendMsg(m.head, m.body.empty() ? nullptr : m.body.data())) {
            std::lock_guard<std::mutex> lk(m_socket_mutex);
            m_socket.KillSocket();
            break;
        }
    }
    m_send_done_event.Set();
}

void DevRecordPlay::PrivateRound()
{
    Report(BvNetMsgRecordPlayOpenStream);
    if (!OpenStream()) {
        Report(BvNetMsgRecordPlayOpenStreamFail);
        if (Running())
            m_stop_event.Wait(1000);
        return;
    }
    Report(BvNetMsgRecordPlayOpenStreamSuccess);
    m_send_done_event.Reset();
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        m_streaming = true;
    }
    if (sl_task_add_named(&DevRecordPlay::SendFun, this, "remote playback send") != 0)
        m_send_done_event.Set();
    // A stream opened at a changed speed or direction is told so first; a backwards play is
    // confirmed like a reposition, which must not wait for the caller.
    bool answerAwaited = false;
    const int ch = int(m_request.channel);
    // The caller changes the command and the span under m_repos_mutex.
    int command;
    BvNetDateTime b, e;
    {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        command = m_command;
        b = m_request.begin;
        e = m_request.end;
    }
    if (PlayIsSpeed(command)) {
        const bool ok = QueueMessage(kPlayMainControl, uint16_t(command), nullptr, 0);
        BV_DEBUGF("===kolvy control remote playback channel:%d, msg:%s, ret:%d\n", ch,
                    BvNetPlaybackControlText(command), ok ? 1 : 0);
    } else if (PlayIsReverse(command)) {
        const bool ok = QueueSpan(kPlayMainControl, uint16_t(command), b, e);
        BV_DEBUGF("===kolvy control remote playback channel:%d, msg:%s, begin:%04d-%02d-%02d %02d:%02d:%02d, "
                    "end:%04d-%02d-%02d %02d:%02d:%02d, result:%d\n",
                    ch, BvNetPlaybackControlText(command), b.year, b.month, b.day, b.hour, b.minute, b.second,
                    e.year, e.month, e.day, e.hour, e.minute, e.second, ok ? 1 : 0);
        answerAwaited = ok;
    }
    const auto began = std::chrono::steady_clock::now();
    RecvStream(answerAwaited);
    m_round_stream_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Report(BvNetMsgRecordPlayClosed);
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        m_streaming = false;
    }
    {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        if (m_repos_pending) {
            ForgetPosition();
            m_repos_pending = false;
        }
        m_requesting = true;
        m_repos_done_event.Set();
    }
    m_queue_sem.Post(100);
    m_send_done_event.Wait(CSdkEvent::kInfinite);
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        m_queue.clear();
    }
    m_queue_sem.Clear();
    std::lock_guard<std::mutex> lk(m_socket_mutex);
    m_socket.Close();
}

void DevRecordPlay::ForgetPosition()
{
    m_have_last_head = false;
    m_gate.Forget();
}

bool DevRecordPlay::OpenStream()
{
    const int ch = int(m_request.channel);
    {
        std::lock_guard<std::mutex> lk(m_socket_mutex);
        if (!m_conn->IsLoggedIn() || !Running()
            || !m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), true))
            return false;
    }
    BvNetRecordPlayParam request;
    BvNetDateTime begin;
    {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        request = m_request;
        begin = request.begin;
        if (m_gate.ResumeTime())
            begin = ResumeDate(m_gate.ResumeTime());
        // A stream reopened after a break goes on after the last frame handed over.
        m_gate.Reopen();
        m_first_frame_seen = false;
    }
    const std::vector<uint8_t> body = RequestBody(m_conn->ClientValue(), request, begin);
    if (log::Enabled(log::RecordPlayStatus))
        log::ModuleLine(3, 1, "open record %u:%u:%u\n", unsigned(begin.hour), unsigned(begin.minute),
                        unsigned(begin.second));
    const MsgHeadWrap head = MakeHead(kPlayMainPlay, 0, kPlayRequestBody, NextSequence(), m_conn->ProtBits());
    MsgBuf reply;
    bool encrypted = false;
    bool sent = false;
    if (Running()) {
        m_socket.SetTimeouts(5000, 15000);
        m_socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, kPlayRecvBuffer);
        sent = m_socket.Connect(5000) && m_conn->IsLoggedIn()
               && m_socket.SendAndRecvMsg(head, body.data(), reply, true, m_conn->BvP2PService(),
                                          "[normal]playback_ch_" + std::to_string(ch), &encrypted);
    }
    if (sent && reply.head.mainType == head.mainType && reply.head.subType == head.subType
        && reply.head.seq == head.seq && reply.head.result == 0) {
        const BvNetDateTime& e = request.end;
        BV_DEBUGF("===kolvy start remote playback channel:%d, begin:%04d-%02d-%02d %02d:%02d:%02d, "
                    "end:%04d-%02d-%02d %02d:%02d:%02d\n",
                    ch, begin.year, begin.month, begin.day, begin.hour, begin.minute, begin.second, e.year, e.month,
                    e.day, e.hour, e.minute, e.second);
        return true;
    }
    if (sent && reply.head.mainType == head.mainType) {
        bool final = false;
        if (const uint32_t st = PlayRefusalStatus(reply.head.result, &final)) {
            Report(st);
            if (final)
                m_running = false;
        }
    }
    std::lock_guard<std::mutex> lk(m_socket_mutex);
    m_socket.Close();
    return false;
}

void DevRecordPlay::OnReposDone(bool firstAfterCommand)
{
    if (log::Enabled(log::RecordPlayStatus))
        log::ModuleLine(3, 1, "%s recordplay=%p Repos OK\n", m_conn->LogName().c_str(), static_cast<void*>(this));
    if (!firstAfterCommand)
        m_replay_event.Reset();
    {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        ForgetPosition();
        m_requesting = true;
        m_at_end = false;
        m_repos_pending = false;
        if (!firstAfterCommand)
            m_repos_done_event.Set();
    }
    if (!firstAfterCommand)
        m_replay_event.Wait(CSdkEvent::kInfinite);
}

void DevRecordPlay::OnEnd(bool endOfRecording)
{
    if (endOfRecording) {
        char type = '-';
        uint64_t t = 0;
        if (m_have_last_head) {
            type = char(m_last_head[4]);
            std::memcpy(&t, m_last_head + 16, 8);
        }
        BV_DEBUGF("===kolvy file_end remote playback channel:%d, type:%c, time:%s\n", int(m_request.channel), type,
                    PlayFormatFrameTime(t).c_str());
        Report(BvNetMsgRecordPlayIFrameEnd);
    } else {
        Report(BvNetMsgRecordPlayNoData);
    }
    int taken;
    {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        taken = m_request.dataCallback(nullptr, 0, m_request.userData, 0);
    }
    if (!taken)
        QueueMessage(kPlayMainFlow, kPlaySubHold, nullptr, 0);
    m_requesting = false;
    m_at_end = true;
}

void DevRecordPlay::OnFrame(uint8_t* record, uint32_t length)
{
    if (!m_request.dataCallback || length < BV_FRAME_HEAD_SIZE)
        return;
    if (!m_gate.Admit(record, length))
        return;
    const auto* f = reinterpret_cast<const __BV_FRAME_S__*>(record);
    const bool video = bv_frame_is_video(f);
    if (!m_first_frame_seen) {
        m_first_frame_seen = true;
        Report(BvNetMsgRecordPlayNetworkFrameArrive);
        uint8_t& a = m_request.firstFrameMarkerA;
        uint8_t& b = m_request.firstFrameMarkerB;
        if (a || b) {
            __BV_FRAME_S__ marker;
            std::memset(&marker, 0, sizeof marker);
            marker.magic = f->magic;
            marker.type = f->type;
            marker.codec = f->codec;
            marker.channel = f->channel;
            marker.flags = f->flags;
            marker.frameNo = a ? 0 : 1;
            a ? (a = 0) : (b = 0);
            uint16_t word;
            std::memcpy(&word, record + 6, 2);
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_request.dataCallback(&marker, 0, m_request.userData, word);
        }
    }
    std::memcpy(m_last_head, record, sizeof m_last_head);
    m_have_last_head = true;
    m_at_end = false;
    if (video && !m_printed_first) {
        m_printed_first = true;
        BV_DEBUGF("===kolvy receive remote playback channel:%d, %s, is_repos:%d, type:%c, no:%u, time:%lld\n",
                    int(m_request.channel), PlayFormatFrameTime(f->time).c_str(), 0, f->type, f->frameNo,
                    static_cast<long long>(f->time));
    }
    std::lock_guard<std::mutex> lk(m_session_mutex);
    bool taken;
    {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        taken = m_request.dataCallback(const_cast<uint8_t*>(record), length, m_request.userData, 0) != 0;
    }
    m_gate.Delivered(record, length);
    if (!taken && m_requesting) {
        QueueMessage(kPlayMainFlow, kPlaySubHold, nullptr, 0);
        m_requesting = false;
    }
}

void DevRecordPlay::RecvStream(bool answerAwaited)
{
    const int ch = int(m_request.channel);
    const bool v1 = m_socket.Mode() == 4;
    int timeouts = 0;
    if (m_requesting) {
        ReqRecordData();
        timeouts = 1;
    }
    FrameBuf fb;
    std::unique_ptr<PackBuf> pack(new PackBuf);
    PackAssembler assembler;
    while (Running() && !m_stop_event.Wait(0) && m_conn->IsLoggedIn()) {
        errno = 0;
        int kind = kPlayKindMedia;
        uint8_t* record = nullptr;
        uint32_t length = 0;
        bool ok;
        if (v1) {
            uint16_t inner = 0;
            uint32_t enc = 0;
            ok = m_socket.RecvFrameV1(fb, &inner, enc);
            if (ok) {
                kind = inner;
                if (inner == 0 && fb.length >= BV_FRAME_HEAD_SIZE) {
                    record = fb.Frame();
                    length = uint32_t(fb.length);
                    if (!m_printed_v1) {
                        m_printed_v1 = true;
                        BV_DEBUGF("[%s ch:%d this:%p] [normal]playback_ch_%d, recv encrypt_frame:%d\n",
                                    m_conn->LogName().c_str(), ch, static_cast<void*>(this), ch, enc ? 1 : 0);
                    }
                }
            }
        } else {
            ok = m_socket.RecvPack(*pack);
            if (ok) {
                kind = pack->packType;
                if (assembler.AddPack(*pack)) {
                    record = const_cast<uint8_t*>(assembler.Frame());
                    length = assembler.FrameLength();
                }
            }
        }
        if (!ok) {
            const int e = errno;
            if (e != EAGAIN && e != EWOULDBLOCK && e != ETIMEDOUT)
                break;
            bool pending;
            {
                std::lock_guard<std::mutex> lk(m_repos_mutex);
                pending = m_repos_pending;
            }
            if (pending) {
                m_requesting = true;
                break;
            }
            if (timeouts >= 2)
                break;
            if (m_requesting) {
                ReqRecordData();
                ++timeouts;
            } else {
                QueueMessage(kPlayMainKeepAlive, 0, nullptr, 0);
            }
            continue;
        }
        timeouts = 0;
        switch (kind) {
        case kPlayKindReposDone:
        case kPlayKindReposDone2:
            OnReposDone(answerAwaited);
            answerAwaited = false;
            break;
        case kPlayKindNoData: OnEnd(false); break;
        case kPlayKindEnd: OnEnd(true); break;
        case kPlayKindNoBandwidth: Report(BvNetMsgNoBandWidth); break;
        case kPlayKindMedia:
            if (record)
                OnFrame(record, length);
            break;
        default: break;
        }
    }
    std::lock_guard<std::mutex> lk(m_socket_mutex);
    m_socket.KillSocket();
}

int DevRecordPlay::ReqRecordData()
{
    if (!m_conn->IsPrivateMode()) {
        std::lock_guard<std::mutex> lk(m_play_id_mutex);
        if (m_frames_flowing && play_id_)
            bv_net_remote_playback_request_more(play_id_);
        return 0;
    }
    std::unique_lock<std::mutex> lk(m_session_mutex, std::try_to_lock);
    if (!lk.owns_lock() || m_at_end)
        return 0;
    m_requesting = true;
    QueueMessage(kPlayMainFlow, kPlaySubMore, nullptr, 0);
    return 0;
}

int DevRecordPlay::ReposRecordData(const BvNetDateTime& begin, const BvNetDateTime& end, int control)
{
    if (!m_conn->IsPrivateMode())
        return 0;
    bool queued;
    {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        m_request.begin = begin;
        m_request.end = end;
        {
            std::lock_guard<std::mutex> q(m_queue_mutex);
            if (!m_streaming) {
                // Not streaming: the next open plays the new span.
                ForgetPosition();
                return 0;
            }
        }
        m_repos_done_event.Reset();
        if (control == -1) {
            queued = QueueSpan(kPlayMainRepos, 0, begin, end);
        } else {
            m_command = control;
            m_request.control = uint8_t(control);
            queued = QueueSpan(kPlayMainControl, uint16_t(control), begin, end);
        }
        m_repos_pending = queued;
        if (!queued)
            m_repos_done_event.Set();
    }
    BV_DEBUGF("===kolvy repos remote playback channel:%d, begin:%04d-%02d-%02d %02d:%02d:%02d, "
                "end:%04d-%02d-%02d %02d:%02d:%02d, result:%d\n",
                int(m_request.channel), begin.year, begin.month, begin.day, begin.hour, begin.minute, begin.second,
                end.year, end.month, end.day, end.hour, end.minute, end.second, queued ? 1 : 0);
    if (log::Enabled(log::RecordPlayStatus))
        log::ModuleLine(3, 1, "repos record %u:%u:%u\n", unsigned(begin.hour), unsigned(begin.minute),
                        unsigned(begin.second));
    if (queued)
        m_repos_done_event.Wait(CSdkEvent::kInfinite);
    return 0;
}

int DevRecordPlay::ReqRecordPlayCtrol(int command)
{
    if (!m_conn->IsPrivateMode())
        return 0;
    const bool queued = QueueMessage(kPlayMainControl, uint16_t(command), nullptr, 0);
    if (queued) {
        std::lock_guard<std::mutex> lk(m_repos_mutex);
        m_command = command;
        m_request.control = uint8_t(command);
        m_requesting = true;
    }
    BV_DEBUGF("===kolvy control remote playback channel:%d, msg:%s, ret:%d\n", int(m_request.channel),
                BvNetPlaybackControlText(command), queued ? 1 : 0);
    return 0;
}

int DevRecordPlay::ReplayRecordData()
{
    if (m_conn->IsPrivateMode())
        m_replay_event.Set();
    return 0;
}

// ---- HTTP-API devices ------------------------------------------------------------------

void DevRecordPlay::HttpRound()
{
    m_frames_flowing = false;
    std::string id, key;
    HttpSessionInfo s;
    char tag[32];
    std::snprintf(tag, sizeof tag, "playback_ch_%d", int(m_request.channel));
    auto client = std::atomic_load(&m_key_client);
    const bool keyed = client && RequestStreamKey(*m_conn, *client, tag, id, key, s);
    if (keyed) {
        uint32_t index;
        {
            std::lock_guard<std::mutex> lk(m_http_mutex);
            index = ++m_session_index;
            m_http_active = true;
        }
        Json::Value v = StreamSessionJson(id, key, s, index);
        bool opened;
        std::lock_guard<std::mutex> lk(m_play_id_mutex);
        if (play_id_) {
            std::string text = Json::FastWriter().write(v);
            opened = bv_net_update_session_info(play_id_, text.c_str()) == 0;
            WipeText(text);
        } else {
            v["version"] = s.encryption ? "v0" : "v1";
            v["channel"] = m_request.channel;
            const uint8_t st = m_request.streamType;
            v["stream type"] = st == 0 ? "main stream" : st == 2 ? "mobile stream" : "sub stream";
            v["record type"] = m_request.recordType;
            v["begin time"] = PlayDateText(m_request.begin);
            v["end time"] = PlayDateText(m_request.end);
            v["speed control"] = BvNetPlaybackSpeedControl(m_command);
            v["request frame count"] = 200;
            std::string text = Json::FastWriter().write(v);
            bv_net_playback_param p{text.c_str(), &DevRecordPlay::http_status_callback_fun,
                                    &DevRecordPlay::http_data_callback_fun, this, 0, 0};
            if (m_request.firstFrameMarkerA) {
                p.first_frame_marker_a = 1;
                m_request.firstFrameMarkerA = 0;
            } else if (m_request.firstFrameMarkerB) {
                p.first_frame_marker_b = 1;
                m_request.firstFrameMarkerB = 0;
            }
            play_id_ = bv_net_start_remote_playback(&p);
            WipeText(text);
            opened = play_id_ != nullptr;
        }
        if (!opened)
            m_http_active = false;
    }
    WipeText(key);
    const auto began = std::chrono::steady_clock::now();
    while (m_http_active && Running() && m_conn->IsLoggedIn()) {
        if (m_stop_event.Wait(5000))
            break;
    }
    if (m_frames_flowing)
        m_round_stream_ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began).count();
    Report(BvNetMsgRecordPlayClosed);
    // A refused key is asked for again after a pause, as a refused private open is.
    if (!keyed && Running())
        m_stop_event.Wait(1000);
}

void DevRecordPlay::http_status_callback_fun(const char* json, void* session)
{
    auto* self = static_cast<DevRecordPlay*>(session);
    if (!self || !json)
        return;
    Json::Value v;
    if (!bvcommon::json::parse(json, &v) || !v.isObject())
        return;
    const std::string status = bvcommon::json::textMember(v, "status");
    if (status == "network frame arrieved") {
        self->m_frames_flowing = true;
    } else if (status == "network closed") {
        self->m_frames_flowing = false;
        const uint32_t index = bvcommon::json::intMember<uint32_t>(v, "session_index");
        std::lock_guard<std::mutex> lk(self->m_http_mutex);
        if (index >= self->m_session_index)
            self->m_http_active = false;  // an older session's close is ignored
    }
    if (log::Enabled(log::RecordPlayStatus))
        log::ModuleLine(3, 1, "%s ch:%d recordplay=%p %s\n", self->m_conn->LogName().c_str(),
                        int(self->m_request.channel), static_cast<void*>(self), json);
    if (self->m_request.httpStatusCallback) {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, self);
        self->m_request.httpStatusCallback(json, self->m_request.userData);
    }
}

bool DevRecordPlay::http_data_callback_fun(const char* data, int length, void* session)
{
    auto* self = static_cast<DevRecordPlay*>(session);
    if (!self || !self->m_request.dataCallback || length < 0)
        return true;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, self);
    uint32_t word = 0;
    if (data && length == 0)
        std::memcpy(&word, data + 6, 2);  // a marker record: its head is there, its length 0
    return self->m_request.dataCallback(const_cast<char*>(data), uint32_t(length), self->m_request.userData, word) !=
           0;
}

}  // namespace bvnet
