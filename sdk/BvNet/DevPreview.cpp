#include "DevPreview.h"
#include "Common/DebugLog.h"

#include "DatagramPacks.h"
#include "DevConnection.h"
#include "NetLog.h"
#include "NetTesting.h"
#include "PackAssembler.h"
#include "StatusTables.h"
#include "StreamKey.h"

#include "Common/BvFrame.h"
#include "Common/JsonRead.h"
#include "Common/TaskPool.h"

#include <netinet/udp.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace bvnet {

namespace {
int64_t NowSeconds() { return int64_t(std::time(nullptr)); }
int64_t StreamNowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
// A stream that receives nothing for this long ends (and reopens when it reconnects).
// The stream's watch looks every few seconds (tests shorten both).
std::atomic<int64_t> g_recvIdleMs {15000};
std::atomic<uint32_t> g_watchMs {3000};
std::atomic<unsigned> g_registerWaitMs {5000};
// Largest read-ahead of a stream: one largest message and a read's worth more.
constexpr size_t kRecvLimit = size_t(kMaxBody) + 65536;
constexpr uint16_t kMainUdpToken = 81;
constexpr uint16_t kMainUdpRegister = 82;
constexpr uint16_t kMainUdpUnregister = 83;
constexpr uint32_t kUdpTokenLen = 64;
constexpr int kUdpRecvBuffer = 2 << 20;
// Datagrams taken in one system call, and calls for one stream before the receive loop
// turns to the others.
constexpr int kDatagramsPerCall = 16;
constexpr int kDatagramCallsPerTurn = 4;
// A receive slot holds the largest datagram the kernel may join from a run of packs.
constexpr size_t kDatagramSlot = 65536;
static_assert(kDatagramSlot >= kMaxPackDatagram, "a slot holds any pack");
// The receive slots of the streams whose loops run on this thread, taken one at a time.
thread_local std::unique_ptr<uint8_t[]> t_datagrams;
// The stream whose loop runs on this thread.
thread_local const DevPreview* t_loopOf = nullptr;
using SubLock = std::unique_lock<bvcommon::RankedMutex>;
}  // namespace

namespace testing {
void SetUdpRegisterWaitMs(int ms) { g_registerWaitMs = ms > 0 ? unsigned(ms) : 5000u; }

void SetLiveIdleMs(int ms)
{
    g_recvIdleMs = ms > 0 ? ms : 15000;
    g_watchMs = ms > 0 ? uint32_t(std::max(ms / 5, 20)) : 3000;
}
}  // namespace testing

bool DevPreview::OnLoopThread() const { return t_loopOf == this; }

void DevPreview::TakeSubscribers(std::vector<SubPtr>& out)
{
    out.clear();
    SubLock lk(m_subMutex);
    for (auto& s : m_subs) {
        if (s->removed)
            continue;
        ++s->inFlight;
        out.push_back(s);
    }
}

void DevPreview::ReleaseSubscribers(std::vector<SubPtr>& taken)
{
    bool wake = false;
    {
        SubLock lk(m_subMutex);
        for (auto& s : taken)
            // Only a removal waits, and only for a removed subscriber.
            if (--s->inFlight == 0 && s->removed)
                wake = true;
        if (wake)
            m_subIdle.notify_all();
    }
    taken.clear();
}

template <typename Fn>
void DevPreview::ForEachSubscriber(std::vector<SubPtr>& subs, Fn fn)
{
    TakeSubscribers(subs);
    {
        // Marked so that a callback that stops the connection itself is caught in debug builds.
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, m_conn);
        for (auto& s : subs) {
            // A subscriber removed meanwhile (perhaps by an earlier callback) gets nothing more.
            if (!s->removed.load(std::memory_order_acquire))
                fn(*s);
        }
    }
    ReleaseSubscribers(subs);
}

DevPreview::DevPreview(DevConnection* conn) : m_conn(conn), m_socket(conn, "preview")
{
    m_stop.Init(true, false);
    m_finished.Init(true, false);
    m_recvWake.Init(true, false);
    m_bytesSince = NowSeconds();
}

DevPreview::~DevPreview()
{
    StopAll();
    m_stop.Destroy();
    m_finished.Destroy();
    m_recvWake.Destroy();
}

bool DevPreview::SameStream(const BvNetPreviewParam& p) const
{
    return p.channel == m_id.channel && p.streamType == m_id.streamType && p.content == m_id.content
        && p.timePosition == m_id.timePosition && p.protocol == m_id.protocol
        && p.autoReconnect == m_id.autoReconnect;
}

bool DevPreview::Start(const BvNetPreviewParam& param, const void* handle)
{
    bool first;
    {
        SubLock lk(m_subMutex);
        if (m_closing)
            return false;
        auto s = std::make_shared<Subscriber>();
        s->req = param;
        s->handle = handle;
        first = m_subs.empty();
        s->joinedLate = !first;
        m_subs.push_front(std::move(s));
    }
    if (!first)
        return true;
    m_id = param;
    m_running = true;
    if (sl_task_add_named(&DevPreview::PreviewFun, this, "live view") != 0) {
        m_running = false;
        SubLock lk(m_subMutex);
        m_subs.clear();
        m_closing = true;
        m_finished.Set();
        return false;
    }
    return true;
}

bool DevPreview::HasSubscriber(const void* handle)
{
    SubLock lk(m_subMutex);
    for (auto& s : m_subs)
        if (s->handle == handle)
            return true;
    return false;
}

bool DevPreview::RemoveSubscriber(const void* handle)
{
    const bool fromOwnCallback = OnLoopThread();
    bool last;
    {
        SubLock lk(m_subMutex);
        SubPtr gone;
        for (auto it = m_subs.begin(); it != m_subs.end(); ++it) {
            if ((*it)->handle == handle) {
                gone = *it;
                m_subs.erase(it);
                break;
            }
        }
        if (gone) {
            gone->removed = true;
            // A callback of this subscriber running on the loop thread ends before we return;
            // on the loop thread itself the only one in flight is the caller's own.
            if (!fromOwnCallback)
                m_subIdle.wait(lk, [&] { return gone->inFlight == 0; });
        }
        last = m_subs.empty();
        if (last)
            m_closing = true;
    }
    if (!last)
        return false;
    // Nobody is left to call, so nothing waits for the loop here: a page closing many views
    // would otherwise wait for every stream thread to wake and end in turn. From the loop's
    // own callback the socket stays for the loop to close after the callback returns.
    if (fromOwnCallback) {
        m_running = false;
        m_stop.Set();
        m_recvWake.Set();
        return true;
    }
    RequestEnd();
    return true;
}

void DevPreview::RequestEnd()
{
    m_running = false;
    m_stop.Set();
    m_recvWake.Set();
    Close();
}

bool DevPreview::Finished() { return m_finished.Wait(0); }

void DevPreview::StopAll()
{
    {
        SubLock lk(m_subMutex);
        m_closing = true;
    }
    RequestEnd();
    m_finished.Wait(CSdkEvent::kInfinite);
    SubLock lk(m_subMutex);
    m_subs.clear();
}

void DevPreview::Close()
{
    // A datagram stream's registration wait on the main connection ends with the stop event
    // (SendAndWait); a login's end wakes it with every other waiter.
    // A pending stream-key request ends at once.
    if (auto keys = std::atomic_load(&m_keyClient))
        keys->stop();
    std::lock_guard<std::mutex> lk(m_sockMutex);
    m_socket.KillSocket();
}

void DevPreview::KillAndClose()
{
    std::lock_guard<std::mutex> lk(m_sockMutex);
    m_socket.Close();
}

uint64_t DevPreview::BitRate()
{
    std::lock_guard<std::mutex> lk(m_bytesMutex);
    const int64_t now = NowSeconds();
    int64_t elapsed = now - m_bytesSince;
    if (elapsed < 1)
        elapsed = 1;
    const uint64_t r = m_bytes.exchange(0) * 8 / uint64_t(elapsed);
    m_bytesSince = now;
    return r;
}

void DevPreview::AddBytes(uint64_t n) { m_bytes.fetch_add(n, std::memory_order_relaxed); }

void DevPreview::ResetBytes()
{
    std::lock_guard<std::mutex> lk(m_bytesMutex);
    m_bytes = 0;
    m_bytesSince = NowSeconds();
}

long DevPreview::PreviewFun(void* self)
{
    auto* p = static_cast<DevPreview*>(self);
    t_loopOf = p;
    p->Preview();
    t_loopOf = nullptr;
    return 0;
}

void DevPreview::LogStatus(const char* name) const
{
    if (log::Enabled(log::PreviewStatus))
        log::ModuleLine(2, 1, "%s preview=%p protocol=%u, channel=%u, type=%u, content=%u, timepos:%u, autoreconnect=%d %s\n",
                        m_conn->LogName().c_str(), static_cast<const void*>(this), m_id.protocol, m_id.channel,
                        unsigned(m_id.streamType), unsigned(m_id.content), unsigned(m_id.timePosition),
                        int(m_id.autoReconnect), name);
}

void DevPreview::FanOutStatus(int code)
{
    LogStatus(BvNetStatusName(code));
    std::vector<SubPtr> subs;
    ForEachSubscriber(subs, [&](Subscriber& s) {
        s.joinedLate = false;
        if (s.req.window)
            return;
        if (s.req.statusCallback)
            s.req.statusCallback(code, s.req.userData);
        else
            m_conn->ReportSessionStatus(code, nullptr, s.req.userData);
    });
}

bool DevPreview::waitForStopEvent()
{
    while (!m_conn->IsLoggedIn()) {
        if (m_stop.Wait(100))
            return true;
    }
    return false;
}

void DevPreview::Preview()
{
    const bool autoReconnect = m_id.autoReconnect != 0;
    do {
        if (!m_conn->IsLoggedIn())
            FanOutStatus(BvNetMsgPreviewWaitLogin);
        if (waitForStopEvent() || m_stop.Wait(0))
            break;
        const int64_t roundStart = StreamNowMs();
        int64_t streamMs = -1;  // how long the stream of this pass ran; -1: it never opened
        if (!m_conn->IsPrivateMode()) {
            streamMs = HttpPass();
        } else if (m_id.protocol > 1) {
            // No such carrier.
            FanOutStatus(BvNetMsgPreviewOpenStreamFail);
            if (autoReconnect)
                m_stop.Wait(1000);
        } else {
            FanOutStatus(BvNetMsgPreviewOpenStream);
            const bool opened = m_id.protocol == 1 ? OpenUdpStream() : OpenStream();
            if (opened) {
                FanOutStatus(BvNetMsgPreviewOpenStreamSuccess);
                ResetBytes();
                const int64_t began = StreamNowMs();
                RecvStream();
                streamMs = StreamNowMs() - began;
            } else {
                FanOutStatus(BvNetMsgPreviewOpenStreamFail);
                if (autoReconnect)
                    m_stop.Wait(1000);
            }
            ResetBytes();
            Unregister();
            if (opened)
                FanOutStatus(BvNetMsgPreviewStreamClosed);
        }
        // A stream that opens and then breaks at once (a device sending what we cannot
        // read) is opened again only after a pause that grows, 1 s doubling to 30 s, until
        // a stream lasts; a failed open waited its own pause above, counted in this one.
        if (autoReconnect) {
            const uint32_t pause = m_backoff.RemainingPause(streamMs, StreamNowMs() - roundStart, 1000, 30000);
            if (pause > 0)
                m_stop.Wait(pause);
        }
    } while (autoReconnect && m_running && !m_stop.Wait(0));
    StopHttpStream();
    Unregister();
    m_finished.Set();
}

bool DevPreview::OpenStream()
{
    m_firstFrame = false;
    // Until the first key frame of this opening, every 'P' frame counts as following a loss.
    m_lost = true;
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (!m_conn->IsLoggedIn() || m_stop.Wait(0))
            return false;
        if (!m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), true))
            return false;
        m_socket.SetTimeouts(5000, StreamRecvTimeoutMs());
        m_socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, 262144);
    }
    uint8_t body[12] = {};
    WriteU32(body, m_id.channel);
    body[4] = m_id.streamType;
    body[5] = m_id.content;
    body[6] = m_id.timePosition;
    WriteU32(body + 8, m_conn->ClientValue());
    const MsgHeadWrap head = MakeHead(kMainOpenStream, 0, sizeof body, NextSequence(), m_conn->ProtBits());
    MsgBuf reply;
    bool replied = false;
    if (m_socket.Connect(5000) && m_conn->IsLoggedIn()) {
        replied = m_socket.SendAndRecvMsg(head, body, reply, true, m_conn->BvP2PService(),
                                          "[normal]preview_ch_" + std::to_string(m_id.channel));
        if (replied && reply.head.mainType == head.mainType && reply.head.subType == head.subType
            && reply.head.seq == head.seq && reply.head.result == 0)
            return true;
    }
    if (replied) {
        const int st = StreamOpenResultStatus(reply.head.result);
        if (st != kNoStatus)
            FanOutStatus(st);
        if (m_id.autoReconnect)
            m_stop.Wait(2000);
    }
    KillAndClose();
    return false;
}

bool DevPreview::OpenUdpStream()
{
    m_firstFrame = false;
    m_lost = true;
    // V1 frames (protection mode 4) have no datagram form.
    if (m_conn->ConnectionProtectionMode() == 4)
        return false;
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (!m_conn->IsLoggedIn() || m_stop.Wait(0))
            return false;
        // Connected below: datagrams of any other sender are never read.
        if (!m_socket.Socket(m_conn->Ip(), m_conn->Port(), m_conn->LogName(), false))
            return false;
        m_socket.SetTimeouts(5000, StreamRecvTimeoutMs());
        // Datagrams are not held back by the sender as a TCP window holds packs: the socket
        // must take a key frame's burst while the receive loop serves the other streams.
        m_socket.SetSockOpt(SOL_SOCKET, SO_RCVBUF, kUdpRecvBuffer);
        // A run of packs sent in one segmented send arrives as one buffer, cut below at the
        // segment size into the datagrams that were sent: one receive for many packs. A
        // kernel without it hands each datagram alone.
        m_socket.SetSockOpt(SOL_UDP, UDP_GRO, 1);
    }
    const MsgHeadWrap token = MakeHead(kMainUdpToken, 0, 0, NextSequence(), m_conn->ProtBits());
    MsgBuf reply;
    if (m_socket.Connect(5000) && m_conn->IsLoggedIn() && m_socket.SendAndRecvMsg(token, nullptr, reply, true)
        && reply.head.mainType == token.mainType && reply.head.subType == token.subType && reply.head.seq == token.seq
        && reply.head.bodyLen >= kUdpTokenLen && !m_stop.Wait(0)) {
        uint8_t body[kUdpTokenLen + 8] = {};
        std::memcpy(body, reply.Body(), kUdpTokenLen);
        WriteU32(body + kUdpTokenLen, m_id.channel);
        body[kUdpTokenLen + 4] = m_id.streamType;
        body[kUdpTokenLen + 5] = m_id.content;
        body[kUdpTokenLen + 6] = m_id.timePosition;
        const MsgHeadWrap reg = MakeHead(kMainUdpRegister, 0, sizeof body, NextSequence(), m_conn->ProtBits());
        MsgBuf answer;
        if (m_conn->SendAndWait(reg, body, &answer, g_registerWaitMs.load(), &m_stop)) {
            if (answer.head.result == 0 && answer.head.bodyLen >= 4) {
                // Kept even when a stop came meanwhile: the loop unregisters it on its way out.
                m_streamHandle = ReadU32(answer.Body());
                m_registered = true;
                if (!m_stop.Wait(0)) {
                    m_joiner.reset(new DatagramFrameJoiner);
                    return true;
                }
            } else if (answer.head.result == 65 && !m_stop.Wait(0)) {
                FanOutStatus(BvNetMsgPreviewMaxPrevNumErr);
                if (m_id.autoReconnect)
                    m_stop.Wait(2000);
            }
        }
    }
    KillAndClose();
    return false;
}

void DevPreview::Unregister()
{
    if (!m_registered)
        return;
    uint8_t body[4];
    WriteU32(body, m_streamHandle);
    m_conn->SendIfLoggedIn(MakeHead(kMainUdpUnregister, 0, sizeof body, NextSequence(), m_conn->ProtBits()), body);
    m_registered = false;
}

bool DevPreview::TakeDatagrams()
{
    bool keep = true;
    bool came = false;
    size_t sizes[kDatagramsPerCall];
    size_t segments[kDatagramsPerCall];
    if (!t_datagrams)
        t_datagrams.reset(new uint8_t[kDatagramSlot * kDatagramsPerCall]);
    uint8_t* const slots = t_datagrams.get();
    for (int turn = 0; turn < kDatagramCallsPerTurn && keep; ++turn) {
        const int n = m_socket.RecvDatagramsNow(slots, kDatagramSlot, kDatagramsPerCall, sizes, segments);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        came = true;
        for (int i = 0; i < n && keep; ++i) {
            AddBytes(uint64_t(sizes[i]));
            // A cut datagram (larger than its slot), a joined one whose segments could not be
            // packs, or one that is no pack is passed over: the frame it belonged to never
            // completes, which the joiner treats as a loss.
            if (sizes[i] > kDatagramSlot)
                continue;
            const size_t step = segments[i] ? segments[i] : sizes[i];
            if (step > kMaxPackDatagram)
                continue;
            const uint8_t* d = slots + size_t(i) * kDatagramSlot;
            for (size_t at = 0; at < sizes[i] && keep; at += step) {
                if (m_joiner->Add(d + at, std::min(step, sizes[i] - at)) == DatagramFrameJoiner::Result::Frame)
                    HandleFrame(m_joiner->Frame(), m_joiner->FrameLength());
                keep = KeepReceiving();
            }
        }
        if (n < kDatagramsPerCall)
            break;
    }
    if (came)
        m_lastDataMs = StreamNowMs();
    return keep;
}

bool DevPreview::KeepReceiving() { return m_running.load(std::memory_order_relaxed) && m_conn->IsLoggedIn(); }

void DevPreview::RecvStream()
{
    m_fb = FrameBuf();
    m_pack.reset(new PackBuf);
    m_assembler.reset(new PackAssembler);
    m_pending = false;
    m_printed = false;
    m_recvWake.Reset();
    m_lastDataMs = StreamNowMs();
    // The receive loop reads the socket from here on; this loop is woken when the stream
    // ends or is stopped, and looks for a logout and a silent device every few seconds.
    if (LiveReceiver::Instance().Add(this, m_socket.Fd())) {
        do {
            if (!KeepReceiving() || StreamNowMs() - m_lastDataMs.load() > g_recvIdleMs.load())
                break;
        } while (!m_recvWake.Wait(g_watchMs.load()));
        LiveReceiver::Instance().Remove(this);
    }
    KillAndClose();
}

bool DevPreview::OnReadable()
{
    const DevPreview* outer = t_loopOf;
    t_loopOf = this;  // a subscriber stopping itself from its callback is recognised
    if (!m_socket.IsStream()) {
        const bool more = TakeDatagrams();
        t_loopOf = outer;
        if (!more)
            m_recvWake.Set();
        return more;
    }
    bool keep = m_socket.FillReadAhead(kRecvLimit) >= 0;
    if (keep)
        m_lastDataMs = StreamNowMs();
    while (keep && (m_socket.Mode() == 4 ? m_socket.WholeFrameV1Buffered() : m_socket.WholePackBuffered()))
        keep = TakeMessage() && KeepReceiving();
    t_loopOf = outer;
    if (!keep)
        m_recvWake.Set();
    return keep;
}

bool DevPreview::TakeMessage()
{
    if (m_socket.Mode() == 4) {
        FrameBuf& fb = m_fb;
        uint16_t innerMain = 0;
        uint32_t enc = 0;
        if (!m_socket.RecvFrameV1(fb, &innerMain, enc))
            return false;
        AddBytes(fb.length);
        if (innerMain == 0 && fb.length >= 40) {
            if (!m_printed) {
                m_printed = true;
                BV_DEBUGF("[%s ch:%d this:%p] [normal]preview_ch_%d, recv encrypt_frame:%d\n",
                            m_conn->LogName().c_str(), int(m_id.channel), static_cast<void*>(this), int(m_id.channel),
                            enc != 0 ? 1 : 0);
            }
            uint8_t* frame = fb.Frame();
            if (std::memcmp(frame, "BvFm", 4) == 0)
                HandleFrame(frame, uint32_t(fb.length));
        }
        return true;
    }
    PackBuf* pack = m_pack.get();
    PackAssembler& assembler = *m_assembler;
    if (!m_socket.RecvPack(*pack))
        return false;
    AddBytes(uint64_t(pack->dataSize) + 12);
    // A completed frame goes out when the next pack arrives, so that a
    // following 'V' frame can mark its key frame as not for display.
    if (m_pending) {
        m_pending = false;
        uint8_t* frame = const_cast<uint8_t*>(assembler.Frame());
        if (pack->packType == 0 && pack->packIndex == 0 && pack->dataSize >= 40
            && std::memcmp(pack->data, "BvFm", 4) == 0 && frame[4] == 'I' && pack->data[4] == 'V') {
            uint32_t vNo = ReadU32(pack->data + 8);
            if (vNo >= ReadU32(frame + 8) + 2)
                frame[7] |= 1;
        }
        HandleFrame(frame, assembler.FrameLength());
    }
    if (assembler.AddPack(*pack))
        m_pending = std::memcmp(assembler.Frame(), "BvFm", 4) == 0;
    return true;
}

void DevPreview::HandleFrame(uint8_t* frame, uint32_t len)
{
    if (len < BV_FRAME_HEAD_SIZE)
        return;
    auto* f = reinterpret_cast<__BV_FRAME_S__*>(frame);
    if (!m_firstFrame) {
        m_firstFrame = true;
        FanOutStatus(BvNetMsgPreviewNetworkFrameArrive);
    }
    bool large = false;
    if (f->type == 'P') {
        if (m_lost || f->frameNo != m_lastFrameNo + 1) {
            m_lost = true;
            if (log::Enabled(log::PreviewStatus))
                log::ModuleLine(2, 1, "%s ======lost frame: preview=%p channel:%d FrameNo:%d", m_conn->LogName().c_str(),
                                static_cast<void*>(this), int(m_id.channel), int(f->frameNo));
        }
        m_lastFrameNo = f->frameNo;
    } else if (f->type == 'I') {
        m_lastFrameNo = f->frameNo;
        const uint64_t pic = uint64_t(f->video.width) * f->video.height;
        if (pic != m_lastPicture) {
            m_lastPicture = pic;
            large = pic > 8294399;
        }
        m_lost = false;
    }
    // joinedLate and waitKey are touched by the loop thread only (and set before the
    // subscriber is published).
    // Frames are handed out by one thread at a time, so they share one list.
    ForEachSubscriber(m_frameSubs, [&](Subscriber& s) {
        if (s.joinedLate && !s.req.window && s.req.statusCallback) {
            s.req.statusCallback(BvNetMsgPreviewOpenStreamSuccess, s.req.userData);
            s.req.statusCallback(BvNetMsgPreviewNetworkFrameArrive, s.req.userData);
        }
        s.joinedLate = false;
        if (large && !s.req.window && s.req.statusCallback)
            s.req.statusCallback(BvNetMsgPreview4KFrame, s.req.userData);
        if (!s.req.dataCallback)
            return;
        if (s.waitKey) {
            if (f->type != 'I')
                return;
            s.waitKey = false;
        }
        s.req.dataCallback(frame, len, s.req.userData);
    });
}

namespace {
const char* HttpStreamTypeText(uint8_t type)
{
    switch (type) {
    case 0: return "main stream";
    case 2: return "mobile stream";
    case 4: return "zero stream";
    default: return "sub stream";
    }
}

}  // namespace

bool DevPreview::HttpAPIRequestPrivateKey(std::string& id, std::string& key, HttpSessionInfo& s)
{
    // The stream's HTTP client is made at its first use rather than when the stream starts:
    // private-protocol streams never need one, and a stream starts once only (one whose last
    // viewer left takes no new viewer), so there is never an earlier client to replace.
    auto client = std::atomic_load(&m_keyClient);
    if (!client) {
        client = bv::text_http_client::create();
        std::atomic_store(&m_keyClient, client);
    }
    if (m_stop.Wait(0))
        return false;
    char tag[32];
    std::snprintf(tag, sizeof tag, "preview_ch_%u", unsigned(m_id.channel));
    return RequestStreamKey(*m_conn, *client, tag, id, key, s);
}

int64_t DevPreview::HttpPass()
{
    std::string id, key;
    HttpSessionInfo s;
    bool opened = false;
    if (HttpAPIRequestPrivateKey(id, key, s)) {
        uint32_t index;
        {
            std::lock_guard<std::mutex> lk(m_httpMutex);
            index = ++m_sessionIndex;
            m_httpActive = true;
        }
        // Set by "network closed" of this session and by a stop (checked below as well).
        m_recvWake.Reset();
        m_httpFrames = false;
        Json::Value v = StreamSessionJson(id, key, s, index);
        v["auto connect"] = 0;
        if (m_httpStream) {
            std::string text = Json::FastWriter().write(v);
            opened = bv_net_update_session_info(m_httpStream, text.c_str()) == 0;
            WipeText(text);
        } else {
            v["version"] = s.encryption ? "v0" : "v1";
            v["channel"] = m_id.channel;
            v["stream type"] = HttpStreamTypeText(m_id.streamType);
            std::string text = Json::FastWriter().write(v);
            bv_net_stream_param p{text.c_str(), &DevPreview::http_status_callback_fun,
                                  &DevPreview::http_data_callback_fun, this};
            m_httpStream = bv_net_start_preview(&p);
            WipeText(text);
            // No handle is a failed opening: it ends the pass like a refused key.
            opened = m_httpStream != nullptr;
        }
        if (!opened)
            m_httpActive = false;
    }
    WipeText(key);
    const int64_t began = StreamNowMs();
    while (m_httpActive && !m_stop.Wait(0) && m_conn->IsLoggedIn())
        m_recvWake.Wait(5000);
    FanOutStatus(BvNetMsgPreviewStreamClosed);
    // A device that refuses at once, the key or the stream itself (a session that ends
    // before its first frame), counts as a stream that never opened.
    if (!opened || !m_httpFrames)
        return -1;
    return StreamNowMs() - began;
}

void DevPreview::StopHttpStream()
{
    // On the loop's thread, never on the stream's I/O thread: the stop waits for it.
    if (m_httpStream)
        bv_net_stop_preview(std::exchange(m_httpStream, nullptr));
    m_httpActive = false;
}

void DevPreview::http_status_callback_fun(const char* text, void* user)
{
    auto* self = static_cast<DevPreview*>(user);
    Json::Value v;
    if (!self || !text || !bvcommon::json::parse(text, &v) || !v.isObject())
        return;
    if (bvcommon::json::textMember(v, "status") == "network closed") {
        const uint32_t index = bvcommon::json::intMember<uint32_t>(v, "session_index");
        std::lock_guard<std::mutex> lk(self->m_httpMutex);
        if (index >= self->m_sessionIndex) {
            self->m_httpActive = false;
            self->m_recvWake.Set();
        }
    }
    self->LogStatus(text);
    const DevPreview* outer = t_loopOf;
    t_loopOf = self;  // a subscriber stopping itself from its callback is recognised
    std::vector<SubPtr> subs;
    self->ForEachSubscriber(subs, [&](Subscriber& s) {
        if (s.req.httpStatusCallback)
            s.req.httpStatusCallback(text, s.req.userData);
    });
    t_loopOf = outer;
}

bool DevPreview::http_data_callback_fun(const char* frame, int length, void* user)
{
    auto* self = static_cast<DevPreview*>(user);
    if (!self || !frame || length <= 0)
        return true;
    self->AddBytes(uint64_t(length));
    self->m_httpFrames = true;
    const DevPreview* outer = t_loopOf;
    t_loopOf = self;
    // Every viewer gets the frames as they come: the device starts each stream with a key frame.
    self->ForEachSubscriber(self->m_httpSubs, [&](Subscriber& s) {
        if (s.req.dataCallback)
            s.req.dataCallback(reinterpret_cast<unsigned char*>(const_cast<char*>(frame)), uint32_t(length),
                               s.req.userData);
    });
    t_loopOf = outer;
    return true;
}

}  // namespace bvnet
