/*
 * Serves one alarm-parameter channel with two workers. Run() opens the socket, hands incoming
 * texts to the caller's callback and opens it again after a loss, while SendLoop() writes queued
 * texts and heartbeats. They meet in m_receiving, which tells whether the channel is open, and in
 * the queue and miss counter under m_mutex. Socket writes are made under m_sockMutex. Stop() has
 * to see both workers end before the object may go.
 */
#include "AlarmParamInfo.h"

#include "DevConnection.h"
#include "NetTesting.h"
#include "SessionHandles.h"

#include "Common/DebugLocks.h"
#include "Common/TaskPool.h"

#include <chrono>
#include <cstdio>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kParamMainOpen = 282;
constexpr uint16_t kParamMainJson = 283;
constexpr uint16_t kParamMainHeartbeat = 32;
constexpr uint32_t kParamOpenBody = 264;
// The heartbeat period; receive waits last as long and refusals are retried after two.
std::atomic<int> g_paramPeriodMs {5000};

// A steady clock, so setting the system time neither delays nor bunches the heartbeats.
int64_t ParamNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

namespace testing {
// Zero or a negative value restores the default of 5000 ms.
void SetAlarmParamPeriodMs(int ms) { g_paramPeriodMs = ms > 0 ? ms : 5000; }
}  // namespace testing

CAlarmParamInfo::CAlarmParamInfo(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "alarm_param")
{
    m_send_done_event.Init(true, false);
}

CAlarmParamInfo::~CAlarmParamInfo()
{
    // The send worker holds a bare pointer to this object, so it must have ended before the
    // members are destroyed.
    Stop();
    m_send_done_event.Destroy();
}

bool CAlarmParamInfo::SetRequest(const BvNetAlarmParamRequest& p) { return m_cb.Set(p); }

bool CAlarmParamInfo::Start()
{
    if (!DeviceSideSession::Start())
        return false;
    m_sendScheduled = sl_task_add(&CAlarmParamInfo::AlarmRequestInfoSendFun, this) == 0;
    if (!m_sendScheduled) {
        // Undoes the base start. m_sendScheduled is false here, so Stop() does not wait for an
        // event that no worker would set.
        Stop();
        return false;
    }
    return true;
}

// Lowers the flags first so that both loops can leave, then ends the receiving side and then the
// sender. A second call skips the wait, because m_sendScheduled is already cleared.
void CAlarmParamInfo::Stop()
{
    m_running = false;
    m_receiving = false;
    DeviceSideSession::Stop();
    if (m_sendScheduled) {
        WakeSender();
        m_send_done_event.Wait(CSdkEvent::kInfinite);
        m_sendScheduled = false;
    }
    DropQueue();
}

// The flag is set under the mutex of the wait, so a wake that comes just before the sender goes to
// sleep is not lost.
void CAlarmParamInfo::WakeSender()
{
    {
        std::lock_guard<std::mutex> lk(m_signalMutex);
        m_wake = true;
    }
    m_send_signal.notify_all();
}

void CAlarmParamInfo::DropQueue()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_queue.clear();
}

// Copies the text, so the caller may free it on return. The sequence number is taken and the
// message queued under one lock, which keeps both in the same order for concurrent callers.
int CAlarmParamInfo::Send(const char* json, uint32_t length)
{
    if (!json || length == 0 || length > kMaxJson)
        return -1;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        if (!m_receiving || !m_running)
            return 1;
        Outgoing m;
        m.mainType = kParamMainJson;
        m.seq = NextSequence();
        m.body.assign(json, json + length);
        m_queue.push_back(std::move(m));
    }
    WakeSender();
    return 0;
}

void CAlarmParamInfo::Status(int32_t state)
{
    // Nothing is reported while the owner stops the channel.
    if (m_running)
        m_cb.Status(state, static_cast<DeviceSideSession*>(this));
}

void CAlarmParamInfo::Run()
{
    while (m_running) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            // Starts at 0x7FFFFFFF and drops by one for each failed wait or read in Receive().
            if (m_retries <= 0)
                break;
            // Misses and unsent texts belong to the previous connection and are not carried into
            // the next.
            m_missed = 0;
            m_queue.clear();
        }
        CloseSocket();
        // The client value is the login's: the body is made once it is known.
        while (m_running && !m_conn->IsLoggedIn())
            if (!Pause(100))
                return;
        // 264 bytes: the length itself, the client value at offset 4, the rest zero.
        uint8_t body[kParamOpenBody] = {};
        WriteU32(body, kParamOpenBody);
        WriteU32(body + 4, m_conn->ClientValue());
        MsgBuf reply;
        if (Request(kParamMainOpen, body, sizeof body, g_paramPeriodMs.load(), reply, 3000) == Exchange::Accepted)
            Receive();
        else if (!Pause(uint32_t(2 * g_paramPeriodMs.load())))
            break;
        CloseSocket();
    }
}

void CAlarmParamInfo::Receive()
{
    // Set before the status call, so a text sent from within that callback is already accepted.
    m_receiving = true;
    Status(1);
    MsgBuf msg;
    while (m_running && m_conn->IsLoggedIn()) {
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            // SendLoop() raises the counter with every heartbeat. At the default period four
            // misses come to about 20 seconds of silence.
            if (m_missed >= kMaxMissed)
                break;
        }
        const int r = m_socket.WaitReadable(g_paramPeriodMs.load());
        if (r == 0)
            continue;
        if (r < 0 || !m_socket.RecvMsg(msg)) {
            std::lock_guard<std::mutex> lk(m_mutex);
            --m_retries;
            break;
        }
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            // A message of any type proves the device alive, even one that is not understood.
            m_missed = 0;
        }
        if (msg.head.mainType == kParamMainJson) {
            if (!m_running)
                break;
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, static_cast<DeviceSideSession*>(this));
            // The text lies in msg, which the next receive reuses, so the callback must copy what
            // it wants to keep.
            m_cb.data(reinterpret_cast<const char*>(msg.Body()), int(msg.head.bodyLen), m_cb.user);
        } else if (msg.head.mainType != kParamMainHeartbeat) {
            std::printf("************CAlarmParamInfo recv unknown msg:%d\n", int(msg.head.mainType));
        }
    }
    m_receiving = false;
    Status(2);
}

long CAlarmParamInfo::AlarmRequestInfoSendFun(void* self)
{
    auto* s = static_cast<CAlarmParamInfo*>(self);
    s->SendLoop();
    // The last use of the object here: Stop() may return as soon as this is set, and the object
    // may then be destroyed.
    s->m_send_done_event.Set();
    return 0;
}

void CAlarmParamInfo::SendLoop()
{
    int64_t lastBeat = ParamNowMs();
    while (m_running) {
        const int period = g_paramPeriodMs.load();
        {
            std::unique_lock<std::mutex> lk(m_signalMutex);
            m_send_signal.wait_for(lk, std::chrono::milliseconds(period), [&] { return m_wake || !m_running; });
            m_wake = false;
        }
        if (!m_running)
            break;
        std::list<Outgoing> out;
        {
            std::lock_guard<std::mutex> lk(m_mutex);
            // Goes by elapsed time, not by wake-ups. A text queued 2000 ms after the last beat is
            // sent at once without adding a heartbeat.
            if (ParamNowMs() - lastBeat >= period) {
                lastBeat = ParamNowMs();
                // Only an open channel counts its heartbeats: a new opening starts from none.
                if (m_receiving) {
                    Outgoing beat;
                    beat.mainType = kParamMainHeartbeat;
                    beat.seq = NextSequence();
                    m_queue.push_back(std::move(beat));
                    ++m_missed;
                }
            }
            // Takes the whole queue, so that m_mutex is not held during slow socket writes and
            // Send() does not block on them.
            out.swap(m_queue);
        }
        for (const Outgoing& m : out) {
            if (!m_running)
                break;
            // Under the socket's lock: the receive worker closes and reopens it.
            std::lock_guard<std::mutex> lk(m_sockMutex);
            // Messages taken before the channel went down are dropped, not sent on its successor.
            if (!m_receiving)
                continue;
            const MsgHeadWrap head =
                MakeHead(m.mainType, 0, uint32_t(m.body.size()), m.seq, m_conn->ProtBits());
            // A text longer than the device's message buffer goes in paced pieces.
            if (m.body.size() > kPacedAbove)
                m_socket.SendMsgPaced(head, m.body.data(), kPacedPiece, kPacedPauseMs, m_running);
            else
                m_socket.SendMsg(head, m.body.empty() ? nullptr : m.body.data());
        }
    }
}

}  // namespace bvnet

extern "C" {

BvNetHandle BvNetStartAlarmParamInfo(BvNetHandle connection, const BvNetAlarmParamRequest* request)
{
    return bvnet::StartSessionHandle<bvnet::CAlarmParamInfo>(connection, request);
}

int BvNetSendAlarmParamJson(BvNetHandle channel, const BvNetAlarmParamJson* request)
{
    // No exception may cross the C interface, so running out of memory while copying the text also
    // gives -1.
    try {
        if (!channel || !request)
            return -1;
        using Table = bvcommon::HandleTable<bvnet::CAlarmParamInfo>;
        auto s = bvnet::SessionHandles<bvnet::CAlarmParamInfo>().get(Table::fromPointer(channel));
        if (!s)
            return -1;
        return s->Send(request->json, request->length);
    } catch (...) {
        return -1;
    }
}

void BvNetStopAlarmParamInfo(BvNetHandle* channel)
{
    bvnet::StopSessionHandle<bvnet::CAlarmParamInfo, bvnet::DeviceSideSession>(channel, "BvNetStopAlarmParamInfo");
}

}  // extern "C"
