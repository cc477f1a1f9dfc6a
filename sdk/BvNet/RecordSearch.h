#pragma once
// One asynchronous record search (month or day) of either protocol. A private-protocol search
// is an entry of the connection's table of asynchronous requests; an HTTP-API search is one
// JSON request made on a thread of its own through an HTTP client of its own. Either ends with
// exactly one ending call; Stop returns once no callback of it can run.
#include "BvNet.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bvnet {

class DevConnection;

class RecordSearch
{
public:
    ~RecordSearch();
    static std::shared_ptr<RecordSearch> StartMonth(const std::shared_ptr<DevConnection>& c,
                                                    const BvNetQueryRecordFileByMonthParam& p);
    static std::shared_ptr<RecordSearch> StartDay(const std::shared_ptr<DevConnection>& c,
                                                  const BvNetQueryRecordFileByDayParam& p);
    void Stop();

    // Result delivery, shared by both protocols and the synchronous searches. `days` or
    // `records` null: the search failed (the end marker alone).
    static void DeliverMonth(const BvNetQueryRecordFileByMonthParam& p, const std::vector<RecordDayOutlineRsp>* days);
    static void DeliverDay(const BvNetQueryRecordFileByDayParam& p, const std::vector<uint8_t>* records);
    static void DeliverRefusal(BvNetQueryStatusCallback cb, void* user);
    // Result kind 1..4 → record size; 0 for any other kind.
    static uint32_t RecordSize(uint32_t resultKind);

private:
    RecordSearch() = default;
    void RunHttp();
    bool HttpRequest(const char* path, const std::string& body, int& status, std::string& reply);
    // The private-protocol search's callbacks: the caller's, until a refusal made its ending call.
    static void OnMonthDay(const RecordDayOutlineRsp* day, void* user);
    static void OnMonthDays(const RecordDayOutlineRsp* days, int count, void* user);
    static void OnDayRecord(const void* record, void* user);
    static void OnDayRecords(const void* records, int count, void* user);
    static void OnRefusal(const QueryStatusCallbackInfo* info, void* user);

    bool m_month = false;
    BvNetQueryRecordFileByMonthParam m_monthParam {};
    BvNetQueryRecordFileByDayParam m_dayParam {};
    std::weak_ptr<DevConnection> m_conn;
    // Private protocol: the request's sequence number in the connection's table.
    uint32_t m_seq = 0;
    bool m_refused = false;  // set by the no-right call, read by the reply of the same dispatch
    // HTTP API.
    std::mutex m_mutex;
    bool m_stopping = false;
    std::shared_ptr<void> m_client;  // bv::text_http_client, type-erased to keep Boost out of this header
    std::thread m_thread;
};

// The asynchronous private-protocol month and day searches, which the V1 searches run too: the
// request id, or 0 (the month record names no callback to deliver to, the day record's result
// kind is not 1 to 4, or nothing was sent). The record's status callback hears a refusal.
uint32_t StartMonthSearch(DevConnection& c, const BvNetQueryRecordFileByMonthParam& p);
uint32_t StartDaySearch(DevConnection& c, const BvNetQueryRecordFileByDayParam& p);

// One synchronous 111/112 exchange of a private-protocol connection (20 s): 1 with the reply's
// items adapted to `clientSize`, 2 refused for lack of rights, 0 failed.
int SyncRecordSearch(BvNetHandle connection, uint16_t mainType, uint16_t subType, const std::vector<uint8_t>& body,
                     uint32_t clientSize, std::vector<uint8_t>& items);

// The begin and end lines of a synchronous search in the record-play log.
class SyncSpanLog
{
public:
    explicit SyncSpanLog(const char* name);
    ~SyncSpanLog();
    SyncSpanLog(const SyncSpanLog&) = delete;
    SyncSpanLog& operator=(const SyncSpanLog&) = delete;

private:
    const char* m_name;
};

// Stops the searches a caller left running (the library's release): their threads end first.
void StopAllRecordSearches();

}  // namespace bvnet
