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
    bool StartPrivate(const std::shared_ptr<DevConnection>& c, uint16_t mainType, uint16_t subType,
                      const std::vector<uint8_t>& body);
    void RunHttp();
    bool HttpRequest(const char* path, const std::string& body, int& status, std::string& reply);
    static void OnPrivateReply(uint16_t mainType, void* data, uint32_t length, void* user);
    static void OnPrivateNoRight(void* block, void* user);
    void PrivateReply(const uint8_t* body, uint32_t length);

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

// Stops the searches a caller left running (the library's release): their threads end first.
void StopAllRecordSearches();

}  // namespace bvnet
