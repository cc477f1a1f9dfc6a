#pragma once
// One two-way talk on a device connection. A receive task opens the talk channel on a
// socket of its own (or an "MPTg" talk of the stream layer on HTTP-API devices) and hands
// the device's audio to the caller; a send task sends the queued microphone frames and, in
// half-duplex channel talk, a keep-alive every 5 s. One attempt: the end reports 350.
#include "BvNetDualtalk.h"
#include "BvSyncSocketWrapper.h"
#include "HttpAPI/bv_http_client.h"
#include "HttpAPI/bv_net_stream.h"
#include "Common/SdkEvent.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace bvnet {

class DevConnection;
struct HttpSessionInfo;

class DevDualtalk
{
public:
    DevDualtalk(std::shared_ptr<DevConnection> conn, const BvNetDualtalkParam& param);
    ~DevDualtalk();

    // Schedules both tasks; false when they cannot run (the session is then not started).
    bool Start();
    int Send(const uint8_t* frame, uint32_t length);
    // Returns once neither task runs and no callback of this talk runs any more.
    void Stop();

    // The talk request of the private protocol: main type and body for the session's modes.
    static uint16_t RequestType(const BvNetDualtalkParam& p);
    static std::vector<uint8_t> RequestBody(const BvNetDualtalkParam& p, uint32_t userId);

private:
    static long RecvFunEntry(void* self);
    static long SendFunEntry(void* self);
    void RecvFun();
    void SendFun();
    void PrivateTalk();
    void HttpTalk();
    bool HttpAPIRequestPrivateKey(std::string& id, std::string& key, HttpSessionInfo& s);
    bool SendKeepAlive();
    bool HalfDuplex() const { return m_param.channelTalk && !m_param.fullDuplex && !m_param.analogAudio; }
    void Report(int code);
    void Deliver(const uint8_t* frame, uint32_t length);
    // Waits for a queued record (up to `ms`); false when none came.
    bool TakeRecord(std::vector<uint8_t>& out, int ms);

    static void http_status_callback_fun(const char* text, void* user);
    static bool http_data_callback_fun(const char* frame, int length, void* user);

    std::shared_ptr<DevConnection> m_connection;
    BvNetDualtalkParam m_param;
    std::atomic<bool> m_stopping{false};
    BvSyncSocketWrapper m_socket;
    std::mutex m_sockMutex;  // orders the socket's creation and close against a stop's kill

    std::mutex m_queue_mutex;
    std::condition_variable m_queue_sem;
    std::deque<std::vector<uint8_t>> m_queue;
    unsigned m_posted = 0;  // posts not yet taken, under m_queue_mutex
    bool m_talking = false;  // under m_queue_mutex
    bool m_encrypted = false;
    bool m_frameRecords = false;
    bool m_printedRecv = false;
    bool m_printedSend = false;

    CSdkEvent m_stop_event, m_send_done_event, m_done_event;
    bool m_sendScheduled = false, m_recvScheduled = false;

    std::shared_ptr<bv::text_http_client> m_key_client;
    bv_net_stream_handle play_id_ = nullptr;
    std::mutex m_http_mutex;
    uint32_t m_session_index = 0;
    std::atomic<bool> m_http_active{false};
    std::atomic<bool> m_frames_flowing{false};
    std::mutex m_play_id_mutex;  // a send to the stream layer against the receive task's stop of it
};

}  // namespace bvnet
