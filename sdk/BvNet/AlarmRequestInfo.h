#pragma once
// `CAlarmRequestInfo`: the AI-alarm report stream of a private-protocol device (message 71 of
// stream type 5 on a socket of its own); each completed 'I' record of the stream is one report.
#include "BvNetAlarmRequest.h"
#include "DeviceSideSessions.h"
#include "PackAssembler.h"

#include <cstddef>
#include <cstdint>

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

    // Largest report taken from a device.
    static constexpr uint32_t kMaxReport = 8u << 20;

private:
    void Run() override;
    void Status(int32_t state);
    // One open stream: its reports until it ends.
    void Receive();

    BvNetAlarmRequestDataCallback m_data_cb = nullptr;
    BvNetAlarmRequestStatusCallback m_status_cb = nullptr;
    void* m_user = nullptr;
    int m_retries = 0x7FFFFFFF;
    std::atomic<bool> m_receiving {false};
};

}  // namespace bvnet
