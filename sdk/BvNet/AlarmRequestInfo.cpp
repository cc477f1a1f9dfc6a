#include "AlarmRequestInfo.h"

#include "DevConnection.h"
#include "SessionHandles.h"

#include "Common/BvFrame.h"
#include "Common/DebugLocks.h"

#include <cstring>
#include <memory>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kAlarmRequestMain = 71;
constexpr uint8_t kAlarmRequestStreamType = 5;
constexpr uint32_t kAlarmRequestHeadAt = 32;
constexpr uint32_t kAlarmRequestRetryMs = 10000;
}  // namespace

bool ParseAlarmRecord(const uint8_t* record, size_t length, AlarmReport& out)
{
    if (!record || length <= BV_FRAME_HEAD_SIZE)
        return false;
    __BV_FRAME_S__ head {};
    std::memcpy(&head, record, sizeof head);
    const size_t payload = length - BV_FRAME_HEAD_SIZE;
    if (head.magic != BV_FRAME_MAGIC || head.type != BV_FRAME_TYPE_I || head.length != payload
        || payload > CAlarmRequestInfo::kMaxReport)
        return false;
    out.data = reinterpret_cast<const char*>(record + BV_FRAME_HEAD_SIZE);
    out.length = uint32_t(payload);
    std::memcpy(out.head.bytes, record + kAlarmRequestHeadAt, sizeof out.head.bytes);
    return true;
}

bool AlarmReportReceiver::Add(const PackBuf& pack, AlarmReport& out)
{
    return m_assembler.AddPack(pack) && ParseAlarmRecord(m_assembler.Frame(), m_assembler.FrameLength(), out);
}

CAlarmRequestInfo::CAlarmRequestInfo(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "alarm")
{
}

bool CAlarmRequestInfo::SetRequest(const BvNetAlarmRequestParam& p)
{
    if (!p.dataCallback)
        return false;
    m_data_cb = p.dataCallback;
    m_status_cb = p.statusCallback;
    m_user = p.userData;
    return true;
}

void CAlarmRequestInfo::Status(int32_t state)
{
    if (!m_status_cb)
        return;
    bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
    m_status_cb(state, m_user);
}

void CAlarmRequestInfo::Receive()
{
    m_receiving = true;
    Status(1);
    AlarmReportReceiver receiver;
    std::unique_ptr<PackBuf> pack(new PackBuf);
    while (m_running && m_conn->IsLoggedIn()) {
        if (!m_socket.RecvPack(*pack)) {
            --m_retries;
            break;
        }
        AlarmReport report;
        if (receiver.Add(*pack, report) && m_running) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_data_cb(report.data, int(report.length), &report.head, m_user);
        }
    }
    m_receiving = false;
    Status(2);
}

void CAlarmRequestInfo::Run()
{
    while (m_running && m_retries > 0) {
        if (!m_conn->IsPrivateMode()) {
            // HTTP-API devices are polled over their web session, which this build does not
            // do: the session idles until stopped.
            if (!Pause(1000))
                break;
            continue;
        }
        uint8_t body[12] = {};
        body[4] = kAlarmRequestStreamType;
        WriteU32(body + 8, m_conn->ClientValue());
        MsgBuf reply;
        if (Request(kAlarmRequestMain, body, sizeof body, 30000, reply) == Exchange::Accepted)
            Receive();
        else if (!Pause(kAlarmRequestRetryMs))
            break;
        CloseSocket();
    }
}

}  // namespace bvnet

extern "C" {

BvNetHandle BvNetStartAlarmRequestInfo(BvNetHandle connection, const BvNetAlarmRequestParam* param)
{
    return bvnet::StartSessionHandle<bvnet::CAlarmRequestInfo>(connection, param);
}

void BvNetStopAlarmRequestInfo(BvNetHandle* session)
{
    bvnet::StopSessionHandle<bvnet::CAlarmRequestInfo, bvnet::DeviceSideSession>(session, "BvNetStopAlarmRequestInfo");
}

}  // extern "C"
