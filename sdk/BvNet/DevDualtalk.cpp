#include "DevDualtalk.h"
#include "Common/DebugLog.h"

#include "DevConnection.h"
#include "NetLog.h"
#include "PackAssembler.h"
#include "StreamKey.h"

#include "Common/BvFrame.h"
#include "Common/DebugLocks.h"
#include "Common/JsonRead.h"
#include "Common/TaskPool.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace bvnet {

namespace {
constexpr uint16_t kMainTalkDevice = 141;
constexpr uint16_t kMainTalkHalf = 142;
constexpr uint16_t kMainTalkFull = 143;
constexpr uint16_t kMainTalkAnalog = 145;
constexpr uint16_t kMainKeepAlive = 6;
constexpr uint8_t kPackKeepAlive = 6;
constexpr int16_t kResultBusy = 20;
constexpr int kKeepAliveMs = 5000;

const char* TalkStatusName(int code)
{
    if (code == BvNetEDualtalkBusy)
        return "BvNetEDualtalkBusy";
    if (code == BvNetMsgDualtalkClosed)
        return "BvNetMsgDualtalkClosed";
    return "";
}

}  // namespace

DevDualtalk::DevDualtalk(std::shared_ptr<DevConnection> conn, const BvNetDualtalkParam& param)
    : m_connection(std::move(conn)), m_param(param), m_socket(m_connection.get(), "talk")
{
    m_stop_event.Init(true, false);
    m_send_done_event.Init(true, false);
    m_done_event.Init(true, false);
    m_key_client = bv::text_http_client::create();
}

DevDualtalk::~DevDualtalk()
{
    Stop();
    m_stop_event.Destroy();
    m_send_done_event.Destroy();
    m_done_event.Destroy();
}

uint16_t DevDualtalk::RequestType(const BvNetDualtalkParam& p)
{
    if (p.analogAudio)
        return kMainTalkAnalog;
    if (p.channelTalk)
        return p.fullDuplex ? kMainTalkFull : kMainTalkHalf;
    return kMainTalkDevice;
}

std::vector<uint8_t> DevDualtalk::RequestBody(const BvNetDualtalkParam& p, uint32_t userId)
{
    if (RequestType(p) == kMainTalkDevice) {
        std::vector<uint8_t> b(4);
        WriteU32(b.data(), userId);
        return b;
    }
    std::vector<uint8_t> b(16, 0);
    WriteU32(b.data(), 16);
    WriteU32(b.data() + 4, userId);
    WriteU32(b.data() + 8, p.channel);
    return b;
}

bool DevDualtalk::Start()
{
    if (!m_key_client)
        return false;
    m_sendScheduled = sl_task_add_named(&DevDualtalk::SendFunEntry, this, "talk send") == 0;
    if (!m_sendScheduled)
        m_send_done_event.Set();
    m_recvScheduled = sl_task_add_named(&DevDualtalk::RecvFunEntry, this, "talk receive") == 0;
    if (!m_recvScheduled)
        m_done_event.Set();
    return m_sendScheduled && m_recvScheduled;
}

int DevDualtalk::Send(const uint8_t* frame, uint32_t length)
{
    if (!frame || length < BV_FRAME_HEAD_SIZE || m_stopping)
        return -1;
    // The record must be as long as its head says: the device reads it by its head.
    const uint32_t payload = ReadU32(frame + 12);
    if (payload > BV_FRAME_MAX_PAYLOAD || uint64_t(payload) + BV_FRAME_HEAD_SIZE != length)
        return -1;
    if (!m_connection->IsPrivateMode()) {
        std::lock_guard<std::mutex> lk(m_play_id_mutex);
        if (!m_frames_flowing || !play_id_)
            return -1;
        return bv_net_send_talk_data(play_id_, frame, int(length)) == 0 ? 0 : -1;
    }
    std::lock_guard<std::mutex> lk(m_queue_mutex);
    if (!m_talking)
        return -1;
    m_queue.emplace_back(frame, frame + length);
    ++m_posted;
    m_queue_sem.notify_one();
    return 0;
}

bool DevDualtalk::TakeRecord(std::vector<uint8_t>& out, int ms)
{
    std::unique_lock<std::mutex> lk(m_queue_mutex);
    if (!m_queue_sem.wait_for(lk, std::chrono::milliseconds(ms), [&] { return m_posted > 0; }))
        return false;
    --m_posted;
    if (m_queue.empty())
        return false;
    out = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

void DevDualtalk::Stop()
{
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        if (m_stopping.exchange(true) && !m_sendScheduled && !m_recvScheduled)
            return;
        m_talking = false;
        m_frames_flowing = false;
        m_stop_event.Set();
        m_posted += 5;  // wakes the send task however many records it still expects
        m_queue_sem.notify_all();
    }
    if (auto client = std::atomic_load(&m_key_client))
        client->stop();
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        m_socket.KillSocket();
    }
    if (m_sendScheduled)
        m_send_done_event.Wait(CSdkEvent::kInfinite);
    if (m_recvScheduled)
        m_done_event.Wait(CSdkEvent::kInfinite);
    m_sendScheduled = m_recvScheduled = false;
    std::lock_guard<std::mutex> lk(m_queue_mutex);
    m_queue.clear();
}

void DevDualtalk::Report(int code)
{
    if (log::Enabled(log::DualtalkStatus))
        log::ModuleLine(6, 1, "%s dualtalk=%p %s\n", m_connection->LogName().c_str(), static_cast<void*>(this),
                        TalkStatusName(code));
    if (m_param.statusCallback) {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
        m_param.statusCallback(code, m_param.userData);
    } else if (!m_param.reserved && !m_stopping) {
        m_connection->ReportSessionStatus(code, nullptr, m_param.userData);
    }
}

void DevDualtalk::Deliver(const uint8_t* frame, uint32_t length)
{
    if (!m_param.dataCallback || m_stopping)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    m_param.dataCallback(const_cast<uint8_t*>(frame), length, m_param.userData);
}

long DevDualtalk::RecvFunEntry(void* self)
{
    static_cast<DevDualtalk*>(self)->RecvFun();
    return 0;
}

long DevDualtalk::SendFunEntry(void* self)
{
    static_cast<DevDualtalk*>(self)->SendFun();
    return 0;
}

void DevDualtalk::RecvFun()
{
    while (!m_connection->IsLoggedIn()) {
        if (m_stop_event.Wait(100))
            break;
    }
    if (!m_stopping && m_connection->IsLoggedIn()) {
        if (m_connection->IsPrivateMode())
            PrivateTalk();
        else
            HttpTalk();
    }
    {
        std::lock_guard<std::mutex> lk(m_play_id_mutex);
        if (play_id_)
            bv_net_stop_talk(std::exchange(play_id_, nullptr));
    }
    m_done_event.Set();
}

void DevDualtalk::PrivateTalk()
{
    const int ch = int(m_param.channel);
    {
        std::lock_guard<std::mutex> lk(m_sockMutex);
        if (m_stopping || !m_socket.Socket(m_connection->Ip(), m_connection->Port(), m_connection->LogName(), true)) {
            Report(BvNetMsgDualtalkClosed);
            return;
        }
        m_socket.SetTimeouts(3000, 5000);
    }
    const std::vector<uint8_t> body = RequestBody(m_param, m_connection->ClientValue());
    const MsgHeadWrap head =
        MakeHead(RequestType(m_param), 0, uint32_t(body.size()), NextSequence(), m_connection->ProtBits());
    MsgBuf reply;
    bool accepted = false;
    if (m_socket.Connect(5000) && m_connection->IsLoggedIn() && !m_stopping
        && m_socket.SendAndRecvMsg(head, body.data(), reply, true, m_connection->BvP2PService(),
                                   "[normal]talk_ch_" + std::to_string(int(m_param.channel)), &m_encrypted)) {
        accepted = reply.head.mainType == head.mainType && reply.head.subType == head.subType
                   && reply.head.seq == head.seq && reply.head.result == 0;
        if (!accepted && reply.head.mainType == head.mainType && reply.head.result == kResultBusy)
            Report(BvNetEDualtalkBusy);
    }
    if (accepted) {
        m_socket.SetTimeouts(5000, 15000);
        m_frameRecords = m_socket.Mode() == 4;
        {
            std::lock_guard<std::mutex> lk(m_queue_mutex);
            m_talking = !m_stopping;
        }
        const bool half = HalfDuplex();
        FrameBuf fb;
        PackBuf pack;
        PackAssembler assembler;
        while (!m_stopping && m_connection->IsLoggedIn()) {
            if (m_frameRecords) {
                uint16_t inner = 0;
                uint32_t enc = 0;
                if (!m_socket.RecvFrameV1(fb, &inner, enc))
                    break;
                if (inner == 0 && fb.length >= BV_FRAME_HEAD_SIZE) {
                    if (!m_printedRecv) {
                        m_printedRecv = true;
                        BV_DEBUGF("[%s ch:%d this:%p] [normal]talk_ch_%d, recv encrypt_frame:%d\n",
                                    m_connection->LogName().c_str(), ch, static_cast<void*>(this), ch, enc ? 1 : 0);
                    }
                    Deliver(fb.Frame(), uint32_t(fb.length));
                } else if (inner == kMainKeepAlive && half) {
                    BV_DEBUGF("======recv TalkPassthroughHeart\n");
                }
                continue;
            }
            if (!m_socket.RecvPack(pack))
                break;
            if (half) {
                if (pack.packType == kPackKeepAlive)
                    BV_DEBUGF("======recv TalkPassthroughHeart\n");
                continue;
            }
            if (pack.packType == 0 && assembler.AddPack(pack))
                Deliver(assembler.Frame(), assembler.FrameLength());
        }
    }
    {
        std::lock_guard<std::mutex> lk(m_queue_mutex);
        m_talking = false;
    }
    Report(BvNetMsgDualtalkClosed);
}

bool DevDualtalk::SendKeepAlive()
{
    if (m_frameRecords) {
        const MsgHeadWrap h = MakeHead(kMainKeepAlive, 0, 0, NextSequence());
        return m_socket.SendMsg(h, nullptr);
    }
    uint8_t pack[PackBuf::kHead] = {};
    pack[1] = kPackKeepAlive;
    return m_socket.Send(pack, sizeof pack);
}

void DevDualtalk::SendFun()
{
    int64_t mark = SessionClockMs();
    const int ch = int(m_param.channel);
    std::vector<uint8_t> rec;
    while (!m_stopping) {
        const bool got = TakeRecord(rec, kKeepAliveMs);
        const int64_t now = SessionClockMs();
        if (got && !m_stopping) {
            bool ok;
            if (m_frameRecords) {
                if (!m_printedSend) {
                    m_printedSend = true;
                    BV_DEBUGF("[%s ch:%d this:%p] [normal]talk_ch_%d, send encrypt_frame:%d\n",
                                m_connection->LogName().c_str(), ch, static_cast<void*>(this), ch, m_encrypted ? 1 : 0);
                }
                ok = m_socket.SendFrameV1(rec.data(), rec.size(), m_encrypted);
            } else {
                ok = m_socket.SendFrame(rec.data(), rec.size());
            }
            if (!ok)
                break;
        }
        bool talking;
        {
            std::lock_guard<std::mutex> lk(m_queue_mutex);
            talking = m_talking;
        }
        if (HalfDuplex() && talking && !m_stopping && now - mark >= kKeepAliveMs) {
            if (!SendKeepAlive())
                break;
            mark = now;
        }
    }
    m_send_done_event.Set();
}

bool DevDualtalk::HttpAPIRequestPrivateKey(std::string& id, std::string& key, HttpSessionInfo& s)
{
    auto client = std::atomic_load(&m_key_client);
    if (!client || m_stopping)
        return false;
    char tag[32];
    std::snprintf(tag, sizeof tag, "talk_ch_%u", unsigned(m_param.channel));
    return RequestStreamKey(*m_connection, *client, tag, id, key, s);
}

void DevDualtalk::HttpTalk()
{
    m_frames_flowing = false;
    std::string id, key;
    HttpSessionInfo s;
    if (HttpAPIRequestPrivateKey(id, key, s)) {
        uint32_t index;
        {
            std::lock_guard<std::mutex> lk(m_http_mutex);
            index = ++m_session_index;
            m_http_active = true;
        }
        Json::Value v = StreamSessionJson(id, key, s, index);
        v["version"] = s.encryption ? "v0" : "v1";
        v["channel"] = m_param.channel;
        std::string text = Json::FastWriter().write(v);
        bv_net_stream_param p{text.c_str(), &DevDualtalk::http_status_callback_fun,
                              &DevDualtalk::http_data_callback_fun, this};
        bv_net_stream_handle h = m_param.channelTalk ? bv_net_start_talk_to_channel(&p)
                                                     : bv_net_start_talk_to_device(&p);
        WipeText(text);
        {
            std::lock_guard<std::mutex> lk(m_play_id_mutex);
            play_id_ = h;
        }
        if (!h)
            m_http_active = false;
        while (m_http_active && m_connection->IsLoggedIn() && !m_stop_event.Wait(5000)) {
        }
    }
    WipeText(key);
    Report(BvNetMsgDualtalkClosed);
}

void DevDualtalk::http_status_callback_fun(const char* text, void* user)
{
    auto* self = static_cast<DevDualtalk*>(user);
    Json::Value v;
    if (!self || !text)
        return;
    if (bvcommon::json::parse(text, &v) && v.isObject()) {
        const std::string status = bvcommon::json::textMember(v, "status");
        if (status == "network frame arrieved") {
            self->m_frames_flowing = true;
        } else if (status == "network closed") {
            self->m_frames_flowing = false;
            const uint32_t index = bvcommon::json::intMember<uint32_t>(v, "session_index");
            std::lock_guard<std::mutex> lk(self->m_http_mutex);
            if (index >= self->m_session_index) {
                self->m_http_active = false;
                self->m_stop_event.Set();  // cuts the receive task's wait; the talk has ended
            }
        }
    }
    if (log::Enabled(log::DualtalkStatus))
        log::ModuleLine(6, 1, "%s dualtalk=%p %s\n", self->m_connection->LogName().c_str(), static_cast<void*>(self),
                        text);
    if (self->m_param.httpStatusCallback && !self->m_stopping) {
        bvcommon::CallbackScope scope(bvcommon::Sdk::Net, self);
        self->m_param.httpStatusCallback(text, self->m_param.userData);
    }
}

bool DevDualtalk::http_data_callback_fun(const char* frame, int length, void* user)
{
    auto* self = static_cast<DevDualtalk*>(user);
    if (self && frame && length > 0)
        self->Deliver(reinterpret_cast<const uint8_t*>(frame), uint32_t(length));
    return true;
}

}  // namespace bvnet
