#pragma once
// `CAlarmParamInfo`: the alarm-parameter channel of a device. A connection of its own opened
// with message 282 carries JSON texts (message 283) both ways; a send worker keeps it alive
// with a heartbeat (message 32) every period and sends the queued texts; the receive worker
// hands the device's texts on and ends the channel after four periods without any message.
#include "BvNetAlarmParam.h"
#include "DeviceSideSessions.h"

#include "Common/SdkEvent.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace bvnet {

class CAlarmParamInfo : public DeviceSideSession
{
public:
    explicit CAlarmParamInfo(std::shared_ptr<DevConnection> conn);
    ~CAlarmParamInfo() override;
    bool SetRequest(const BvNetAlarmParamRequest& p);
    bool Start() override;
    void Stop() override;
    // 0 queued, 1 dropped (the channel is down), -1 a null or empty text.
    int Send(const char* json, uint32_t length);

    // Largest text taken from a caller.
    static constexpr uint32_t kMaxJson = 8u << 20;
    static constexpr size_t kPacedAbove = 102400;  // the device's inline message buffer
    static constexpr size_t kPacedPiece = 1024;
    static constexpr unsigned kPacedPauseMs = 5;
    // Heartbeats without any message in between after which the channel is taken as dead.
    static constexpr int kMaxMissed = 4;

private:
    struct Outgoing
    {
        uint16_t mainType = 0;
        uint32_t seq = 0;
        std::vector<uint8_t> body;
    };

    void Run() override;
    void Receive();
    void DropQueue();
    void Status(int32_t state);
    static long AlarmRequestInfoSendFun(void* self);
    void SendLoop();
    void WakeSender();

    DeviceSideCallbacks<BvNetAlarmParamRequest> m_cb;
    int m_retries = 0x7FFFFFFF;
    std::atomic<bool> m_receiving {false};
    bool m_sendScheduled = false;
    CSdkEvent m_send_done_event;

    std::mutex m_signalMutex;  // m_send_signal: wakes the send worker
    std::condition_variable m_send_signal;
    bool m_wake = false;

    std::mutex m_mutex;  // the queue, m_missed and m_retries
    std::list<Outgoing> m_queue;
    int m_missed = 0;
};

}  // namespace bvnet
