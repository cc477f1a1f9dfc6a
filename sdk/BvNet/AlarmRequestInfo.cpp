/*
 * Delivers a device's alarm reports to a callback by one of two ways, which Run() picks anew for
 * each pass from the connection's mode. In private mode it opens a stream, and Receive() joins
 * packs into records and unwraps them. Otherwise Poll() repeats a web request and turns each JSON
 * answer into a report. Both ways report state 1 when they begin and 2 when they end, and both run
 * until logout, Stop() or a failure. Stop() works from another thread, so the web client is shared
 * under m_clientMutex.
 */
#include "AlarmRequestInfo.h"

#include "DevConnection.h"
#include "SessionHandles.h"
#include "StreamKey.h"

#include "Common/BvFrame.h"
#include "Common/DebugLocks.h"
#include "Common/JsonRead.h"

#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

namespace bvnet {

namespace {
constexpr uint16_t kAlarmRequestMain = 71;
constexpr uint8_t kAlarmRequestStreamType = 5;
// Offset within a record of the bytes that are copied into the report head.
constexpr uint32_t kAlarmRequestHeadAt = 32;
constexpr uint32_t kAlarmRequestRetryMs = 10000;
// A pass that ended at once is not repeated at once: a device that keeps refusing would spin.
constexpr uint32_t kAlarmRequestPassPauseMs = 1000;
// A pass that ended on a failed or unreadable answer waits longer before the next one.
constexpr uint32_t kAlarmRequestFailPauseMs = 3000;
// The poll assumes the device holds the request until a report comes; one that answers at once
// with nothing would be polled thousands of times a second. Polls that bring no report are at
// least this far apart.
constexpr uint32_t kAlarmPollEmptyIntervalMs = 500;
constexpr const char* kAlarmPollPath = "/API/AI/processAlarm/Get";
}  // namespace

// Sorts an answer by its "data" member. Unreadable JSON or null data ends the pass, empty data
// means no alarm yet, and data of another sort is dropped. Only a report sets text and kind. With
// both members present "FaceInfo" wins and kind is 1.
AlarmPollAnswer ParseAlarmPoll(const std::string& body, std::string& text, uint8_t& kind)
{
    Json::Value v;
    if (!bvcommon::json::parse(body, &v) || !v.isObject())
        return AlarmPollAnswer::End;
    const Json::Value& data = bvcommon::json::member(v, "data");
    if (data.isNull())
        return AlarmPollAnswer::End;
    if (data.empty())
        return AlarmPollAnswer::Nothing;
    if (bvcommon::json::hasMember(data, "FaceInfo"))
        kind = 1;
    else if (bvcommon::json::hasMember(data, "SnapedObjInfo"))
        kind = 2;
    else
        return AlarmPollAnswer::Dropped;
    Json::StreamWriterBuilder b;
    // No indentation, so the report is written on one line.
    b["indentation"] = "";
    text = Json::writeString(b, data);
    return AlarmPollAnswer::Report;
}

// Accepts a record only if its head has the expected magic and type and states exactly the payload
// that is there. A record with a head and no payload is refused. The result points into the record
// and is good only as long as that buffer is unchanged.
bool ParseAlarmRecord(const uint8_t* record, size_t length, AlarmReport& out)
{
    if (!record || length <= BV_FRAME_HEAD_SIZE)
        return false;
    __BV_FRAME_S__ head {};
    // Copied out because the record's bytes need not be aligned for the struct.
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

// The report points into the assembler's frame, so it has to be used before the next pack is
// added.
bool AlarmReportReceiver::Add(const PackBuf& pack, AlarmReport& out)
{
    return m_assembler.AddPack(pack) && ParseAlarmRecord(m_assembler.Frame(), m_assembler.FrameLength(), out);
}

CAlarmRequestInfo::CAlarmRequestInfo(std::shared_ptr<DevConnection> conn)
    : DeviceSideSession(std::move(conn), "alarm")
{
}

bool CAlarmRequestInfo::SetRequest(const BvNetAlarmRequestParam& p) { return m_cb.Set(p); }

void CAlarmRequestInfo::Status(int32_t state)
{
    m_cb.Status(state, static_cast<DeviceSideSession*>(this));
}

void CAlarmRequestInfo::Receive()
{
    Status(1);
    AlarmReportReceiver receiver;
    std::unique_ptr<PackBuf> pack(new PackBuf);
    while (m_running && m_conn->IsLoggedIn()) {
        // Successful calls do not clear errno. Without this an old value would make a stream
        // closed by the device look like a socket error.
        errno = 0;
        if (!m_socket.RecvPack(*pack)) {
            // Only a device that closed the stream uses up an attempt.
            if (errno == 0)
                --m_retries;
            break;
        }
        AlarmReport report;
        // The flag is checked again, because Stop() may have come while the pack was being
        // received.
        if (receiver.Add(*pack, report) && m_running) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_cb.data(report.data, int(report.length), &report.head, m_cb.user);
        }
    }
    Status(2);
}

void CAlarmRequestInfo::Stop()
{
    // Lowered before the lock is taken. Poll() checks the flag and publishes its client under the
    // same lock, so either Poll() sees the stop or the client is found here and stopped.
    m_running = false;
    {
        std::lock_guard<std::mutex> lk(m_clientMutex);
        if (m_client)
            m_client->stop();
    }
    DeviceSideSession::Stop();
}

// Returns true when the pass ended on a failed or unreadable answer, for which Run() waits longer.
// Logout or a stop during the polling gives false.
bool CAlarmRequestInfo::Poll()
{
    // A client of the session's own for each pass, with the web session of the moment: a
    // re-login between passes brings a new cookie and token.
    const HttpSessionInfo s = m_conn->GetHttpSessionInfo();
    auto client = bv::text_http_client::create();
    UseWebSession(*client, s);
    {
        std::lock_guard<std::mutex> lk(m_clientMutex);
        if (!m_running)
            return true;
        m_client = client;
    }
    Status(1);
    bool failed = false;
    while (m_running && m_conn->IsLoggedIn()) {
        const auto asked = std::chrono::steady_clock::now();
        bv::client_info info;
        info.target = kAlarmPollPath;
        info.is_ssl = s.https;
        std::snprintf(info.dbg_msg, sizeof info.dbg_msg, "%s", kAlarmPollPath);
        std::string body;
        // The handler writes to a local that is read right after the call, so post() must have
        // finished with it on return. A transport error or a status other than 200 leaves the body
        // empty, which ends the pass as failed.
        client->post(std::move(info),
                     [&](boost::system::error_code ec, boost::system::error_code, const bv::string_response& r) {
                         if (!ec && r.result_int() == 200)
                             body = r.body();
                     },
                     true);
        if (!m_running)
            break;
        if (body.empty()) {
            failed = true;
            break;
        }
        std::string text;
        BvReportHeadOut head {};
        const AlarmPollAnswer a = ParseAlarmPoll(body, text, head.bytes[0]);
        if (a == AlarmPollAnswer::End) {
            failed = true;
            break;
        }
        if (a == AlarmPollAnswer::Report && text.size() <= kMaxReport) {
            bvcommon::CallbackScope scope(bvcommon::Sdk::Net, this);
            m_cb.data(text.data(), int(text.size()), &head, m_cb.user);
            // The next poll follows a delivered report at once, since more may be waiting. A
            // report above kMaxReport is not delivered and takes the paced path below.
            continue;
        }
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - asked);
        // An empty answer after 120 ms is followed by a pause of 380 ms, one after 700 ms by none.
        if (took.count() < kAlarmPollEmptyIntervalMs && !Pause(uint32_t(kAlarmPollEmptyIntervalMs - took.count())))
            break;
    }
    client->stop();
    {
        std::lock_guard<std::mutex> lk(m_clientMutex);
        // Withdrawn so that a later Stop() does not reach for a client whose pass is over.
        m_client.reset();
    }
    Status(2);
    return failed;
}

void CAlarmRequestInfo::Run()
{
    // Receive() uses up an attempt when the device closes the stream. Poll() leaves the counter
    // alone.
    while (m_running && m_retries > 0) {
        // The connection's mode is known once it is logged in.
        CloseSocket();
        while (m_running && !m_conn->IsLoggedIn())
            if (!Pause(100))
                return;
        if (!m_conn->IsPrivateMode()) {
            const bool failed = Poll();
            if (!Pause(failed ? kAlarmRequestFailPauseMs : kAlarmRequestPassPauseMs))
                break;
            continue;
        }
        // 12 bytes: the stream type 5 at offset 4, the client value at offset 8, the rest zero.
        uint8_t body[12] = {};
        body[4] = kAlarmRequestStreamType;
        WriteU32(body + 8, m_conn->ClientValue());
        MsgBuf reply;
        if (Request(kAlarmRequestMain, body, sizeof body, 30000, reply, 3000) == Exchange::Accepted)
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
