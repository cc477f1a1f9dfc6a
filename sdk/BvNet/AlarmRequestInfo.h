#pragma once
// `CAlarmRequestInfo`: the AI-alarm reports of a device. A private-protocol device sends them
// on a stream of their own (message 71 of stream type 5 on a socket of its own; each completed
// 'I' record is one report); an HTTP-API device is polled with "/API/AI/processAlarm/Get".
#include "BvNetAlarmRequest.h"
#include "DeviceSideSessions.h"
#include "HttpAPI/bv_http_client.h"
#include "PackAssembler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace bvnet {

// One report inside a completed frame record (pointers into the record).
struct AlarmReport
{
    const char* data = nullptr;
    uint32_t length = 0;
    BvReportHeadOut head {};
};

// Reads a completed record: false unless it is a whole 'I' record longer than its head whose
// announced payload length matches what arrived and stays within the report limit.
bool ParseAlarmRecord(const uint8_t* record, size_t length, AlarmReport& out);

// One answer of an HTTP-API device's "/API/AI/processAlarm/Get" poll.
enum class AlarmPollAnswer {
    End,      // not JSON, or without a "data" that is not null: the polling ends
    Nothing,  // an empty "data"
    Dropped,  // a "data" that is neither a face nor a snapped-object report
    Report,   // `text` holds "data" as JSON text, `kind` 1 (faces) or 2 (snapped objects)
};
AlarmPollAnswer ParseAlarmPoll(const std::string& body, std::string& text, uint8_t& kind);

// Packs of the report stream in, reports out. Driven by bytes alone.
class AlarmReportReceiver
{
public:
    // True when this pack completed a record that holds a report (in `out`).
    bool Add(const PackBuf& pack, AlarmReport& out);

private:
    PackAssembler m_assembler;
};

class CAlarmRequestInfo : public DeviceSideSession
{
public:
    explicit CAlarmRequestInfo(std::shared_ptr<DevConnection> conn);
    ~CAlarmRequestInfo() override { Stop(); }
    bool SetRequest(const BvNetAlarmRequestParam& p);
    // Also cuts a waiting HTTP-API poll short.
    void Stop() override;

    // Largest report taken from a device.
    static constexpr uint32_t kMaxReport = 8u << 20;

private:
    void Run() override;
    void Status(int32_t state);
    // One open stream: its reports until it ends.
    void Receive();
    // HTTP-API devices: polls back to back (apart by a minimum after an answer without a report)
    // until an answer ends it; true when the pass ended on a failed or unreadable answer.
    bool Poll();

    DeviceSideCallbacks<BvNetAlarmRequestParam> m_cb;
    int m_retries = 0x7FFFFFFF;
    std::mutex m_clientMutex;  // guards m_client between the worker and Stop
    std::shared_ptr<bv::text_http_client> m_client;  // the running poll's client
};

}  // namespace bvnet
