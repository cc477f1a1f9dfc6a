#include "RecordSearch.h"

#include "BvSyncSocketWrapper.h"
#include "Connections.h"
#include "DevConnection.h"
#include "HttpAPI/bv_http_client.h"
#include "NetLog.h"
#include "RecordSearchCodec.h"
#include "StreamKey.h"
#include "Common/HandleTable.h"

#include <cstring>

namespace bvnet {
namespace {

constexpr unsigned kSyncTimeoutMs = 20000;
constexpr int kResultNoRight = 50;
constexpr uint16_t kMainOldItems = 111;
constexpr uint16_t kMainNewItems = 112;
constexpr uint16_t kSubDay = 101;
constexpr uint16_t kSubMonth = 102;
constexpr uint16_t kSubDayExtra = 106;

bvcommon::HandleTable<RecordSearch>& Searches()
{
    static bvcommon::HandleTable<RecordSearch> table;
    return table;
}

uint16_t DaySubType(const BvNetQueryRecordFileByDayParam& p) { return p.extra16 ? kSubDayExtra : kSubDay; }

std::vector<RecordDayOutlineRsp> DaysOf(const std::vector<uint8_t>& items)
{
    std::vector<RecordDayOutlineRsp> days(items.size() / sizeof(RecordDayOutlineRsp));
    if (!days.empty())
        std::memcpy(days.data(), items.data(), days.size() * sizeof(RecordDayOutlineRsp));
    return days;
}

// A search as a handle of the table, or null.
template <typename Param>
void* StartV1(BvNetHandle connection, const Param* p,
              std::shared_ptr<RecordSearch> (*start)(const std::shared_ptr<DevConnection>&, const Param&))
{
    std::shared_ptr<DevConnection> c = FindConnection(connection);
    if (!c || !p)
        return nullptr;
    try {
        std::shared_ptr<RecordSearch> s = start(c, *p);
        return s ? reinterpret_cast<void*>(Searches().add(s)) : nullptr;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

SyncSpanLog::SyncSpanLog(const char* name) : m_name(name)
{
    if (log::Enabled(log::RecordPlayStatus))
        log::Line("%s begin\n", m_name);
}

SyncSpanLog::~SyncSpanLog()
{
    if (log::Enabled(log::RecordPlayStatus))
        log::Line("%s end\n", m_name);
}

int SyncRecordSearch(BvNetHandle connection, uint16_t mainType, uint16_t subType, const std::vector<uint8_t>& body,
                     uint32_t clientSize, std::vector<uint8_t>& items)
{
    std::shared_ptr<DevConnection> c = FindConnection(connection);
    if (!c || !c->IsPrivateMode())
        return 0;
    const MsgHeadWrap head = MakeHead(mainType, subType, uint32_t(body.size()), NextSequence(), c->RequestProtBits());
    MsgBuf reply;
    if (!c->SendAndWait(head, body.data(), &reply, kSyncTimeoutMs))
        return 0;
    if (reply.head.result == kResultNoRight)
        return 2;
    if (reply.head.result != 0)
        return 0;
    return records::AdaptItems(reply.Body(), reply.head.bodyLen, clientSize, items) ? 1 : 0;
}

uint32_t StartMonthSearch(DevConnection& c, const BvNetQueryRecordFileByMonthParam& p)
{
    AsyncEntry e;
    if (p.dayCallback) {
        e.kind = kReplyItems12;
        e.callback = reinterpret_cast<void (*)()>(p.dayCallback);
    } else if (p.outlineCallback) {
        e.kind = kReplyArray12;
        e.callback = reinterpret_cast<void (*)()>(p.outlineCallback);
    } else {
        return 0;
    }
    e.user = p.userData;
    e.noRight = reinterpret_cast<BvNetNoRightCallback>(p.statusCallback);
    return StartAsyncRequest(c, kMainOldItems, kSubMonth, records::MonthConditions(p), e);
}

uint32_t StartDaySearch(DevConnection& c, const BvNetQueryRecordFileByDayParam& p)
{
    // Result kinds 1 to 4: per record or one array, of 28-byte (111) or 48-byte (112) records.
    static const uint8_t kKinds[] = {kReplyItems28, kReplyItems48, kReplyArray28, kReplyArray48};
    if (p.resultKind < 1 || p.resultKind > 4)
        return 0;
    AsyncEntry e;
    e.kind = kKinds[p.resultKind - 1];
    e.callback = reinterpret_cast<void (*)()>(p.callback);
    e.user = p.userData;
    e.noRight = reinterpret_cast<BvNetNoRightCallback>(p.statusCallback);
    const uint16_t mainType = p.resultKind % 2 ? kMainOldItems : kMainNewItems;
    return StartAsyncRequest(c, mainType, DaySubType(p), records::DayConditions(p), e);
}

uint32_t RecordSearch::RecordSize(uint32_t resultKind)
{
    switch (resultKind) {
    case 1:
    case 3: return sizeof(RecordDetailRsp);
    case 2:
    case 4: return sizeof(NewRecordDetailRsp);
    default: return 0;
    }
}

// The caller's code: nothing it throws may reach a library thread.
void RecordSearch::DeliverMonth(const BvNetQueryRecordFileByMonthParam& p, const std::vector<RecordDayOutlineRsp>* days)
{
    try {
        if (p.dayCallback) {
            if (days)
                for (const RecordDayOutlineRsp& d : *days)
                    p.dayCallback(&d, p.userData);
            p.dayCallback(nullptr, p.userData);
        } else if (p.outlineCallback) {
            if (days && !days->empty())
                p.outlineCallback(days->data(), int(days->size()), p.userData);
            else
                p.outlineCallback(nullptr, 0, p.userData);
        }
    } catch (...) {
    }
}

void RecordSearch::DeliverDay(const BvNetQueryRecordFileByDayParam& p, const std::vector<uint8_t>* records)
{
    const uint32_t size = RecordSize(p.resultKind);
    if (!p.callback || size == 0)
        return;
    const size_t count = records ? records->size() / size : 0;
    try {
        if (p.resultKind <= 2) {
            auto cb = reinterpret_cast<void (*)(const void*, void*)>(p.callback);
            for (size_t i = 0; i < count; ++i)
                cb(records->data() + i * size, p.userData);
            cb(nullptr, p.userData);
        } else {
            auto cb = reinterpret_cast<void (*)(const void*, int, void*)>(p.callback);
            cb(count ? records->data() : nullptr, int(count), p.userData);
        }
    } catch (...) {
    }
}

void RecordSearch::DeliverRefusal(BvNetQueryStatusCallback cb, void* user)
{
    if (!cb)
        return;
    QueryStatusCallbackInfo info {};
    info.noPermission = 1;
    try {
        cb(&info, user);
    } catch (...) {
    }
}

RecordSearch::~RecordSearch()
{
    Stop();
}

std::shared_ptr<RecordSearch> RecordSearch::StartMonth(const std::shared_ptr<DevConnection>& c,
                                                       const BvNetQueryRecordFileByMonthParam& p)
{
    std::shared_ptr<RecordSearch> s(new RecordSearch);
    s->m_month = true;
    s->m_monthParam = p;
    s->m_conn = c;
    if (c->IsPrivateMode()) {
        // The asynchronous month search itself, its callbacks ours so that a refusal stays the
        // one ending call.
        BvNetQueryRecordFileByMonthParam q = p;
        q.dayCallback = p.dayCallback ? &RecordSearch::OnMonthDay : nullptr;
        q.outlineCallback = p.outlineCallback ? &RecordSearch::OnMonthDays : nullptr;
        q.statusCallback = p.statusCallback ? &RecordSearch::OnRefusal : nullptr;
        q.userData = s.get();
        s->m_seq = StartMonthSearch(*c, q);
        return s->m_seq ? s : nullptr;
    }
    s->m_thread = std::thread([raw = s.get()] { raw->RunHttp(); });
    return s;
}

std::shared_ptr<RecordSearch> RecordSearch::StartDay(const std::shared_ptr<DevConnection>& c,
                                                     const BvNetQueryRecordFileByDayParam& p)
{
    std::shared_ptr<RecordSearch> s(new RecordSearch);
    s->m_dayParam = p;
    s->m_conn = c;
    if (c->IsPrivateMode()) {
        BvNetQueryRecordFileByDayParam q = p;
        q.callback = p.resultKind <= 2 ? reinterpret_cast<BvNetRecordCallback>(&RecordSearch::OnDayRecord)
                                       : reinterpret_cast<BvNetRecordCallback>(&RecordSearch::OnDayRecords);
        q.statusCallback = p.statusCallback ? &RecordSearch::OnRefusal : nullptr;
        q.userData = s.get();
        s->m_seq = StartDaySearch(*c, q);
        return s->m_seq ? s : nullptr;
    }
    s->m_thread = std::thread([raw = s.get()] { raw->RunHttp(); });
    return s;
}

// The caller's callbacks are its own code: nothing they throw may reach the connection loop
// (the dispatch catches too, these keep the search's own state right).
void RecordSearch::OnMonthDay(const RecordDayOutlineRsp* day, void* user)
{
    auto* s = static_cast<RecordSearch*>(user);
    if (!s->m_refused && s->m_monthParam.dayCallback)
        s->m_monthParam.dayCallback(day, s->m_monthParam.userData);
}

void RecordSearch::OnMonthDays(const RecordDayOutlineRsp* days, int count, void* user)
{
    auto* s = static_cast<RecordSearch*>(user);
    if (!s->m_refused && s->m_monthParam.outlineCallback)
        s->m_monthParam.outlineCallback(days, count, s->m_monthParam.userData);
}

void RecordSearch::OnDayRecord(const void* record, void* user)
{
    auto* s = static_cast<RecordSearch*>(user);
    if (!s->m_refused && s->m_dayParam.callback)
        reinterpret_cast<void (*)(const void*, void*)>(s->m_dayParam.callback)(record, s->m_dayParam.userData);
}

void RecordSearch::OnDayRecords(const void* records, int count, void* user)
{
    auto* s = static_cast<RecordSearch*>(user);
    if (!s->m_refused && s->m_dayParam.callback)
        reinterpret_cast<void (*)(const void*, int, void*)>(s->m_dayParam.callback)(records, count,
                                                                                    s->m_dayParam.userData);
}

void RecordSearch::OnRefusal(const QueryStatusCallbackInfo*, void* user)
{
    auto* s = static_cast<RecordSearch*>(user);
    s->m_refused = true;
    DeliverRefusal(s->m_month ? s->m_monthParam.statusCallback : s->m_dayParam.statusCallback,
                   s->m_month ? s->m_monthParam.userData : s->m_dayParam.userData);
}

bool RecordSearch::HttpRequest(const char* path, const std::string& body, int& status, std::string& reply)
{
    std::shared_ptr<DevConnection> c = m_conn.lock();
    if (!c)
        return false;
    const HttpSessionInfo info = c->GetHttpSessionInfo();
    if (info.cookie.empty() || info.token.empty() || info.ip.empty())
        return false;
    auto client = bv::text_http_client::create();
    {
        // A stop that came first leaves the client unstarted; one that comes later closes it.
        std::lock_guard<std::mutex> lk(m_mutex);
        if (m_stopping)
            return false;
        UseWebSession(*client, info);
        m_client = client;
    }
    bv::client_info req;
    req.target = path;
    req.body = body;
    req.is_ssl = info.https;
    bool kept = false;
    // A GET that carries the JSON body, as the device expects.
    client->post(std::move(req),
                 [&](boost::system::error_code ec, boost::system::error_code, const bv::string_response& r) {
                     if (ec || r.body().empty())
                         return;
                     status = r.result_int();
                     reply = r.body();
                     kept = true;
                 },
                 false, false);
    client->stop();
    return kept;
}

void RecordSearch::RunHttp()
{
    std::shared_ptr<DevConnection> c = m_conn.lock();
    auto channelId = [&c](uint32_t ch, std::string& id) { return c && c->ChannelApiId(ch, id); };
    std::string body, reply;
    int status = 0;
    if (m_month) {
        const BvNetQueryRecordFileByMonthParam& p = m_monthParam;
        std::vector<RecordDayOutlineRsp> days;
        records::Outcome r = records::Outcome::Failed;
        if (records::MonthRequestBody(p, channelId, body) &&
            HttpRequest("/API/Playback/SearchMonth/Get", body, status, reply))
            r = records::ParseMonthReply(status, reply, p.startTime.year, p.startTime.month, days);
        if (r == records::Outcome::Refused && p.statusCallback)
            DeliverRefusal(p.statusCallback, p.userData);
        else
            DeliverMonth(p, r == records::Outcome::Ok ? &days : nullptr);
        return;
    }
    const BvNetQueryRecordFileByDayParam& p = m_dayParam;
    std::vector<uint8_t> recs;
    records::Outcome r = records::Outcome::Failed;
    const uint32_t size = RecordSize(p.resultKind);
    if (size && records::DayRequestBody(p, channelId, body) &&
        HttpRequest("/API/Playback/SearchRecord/Search", body, status, reply))
        r = records::ParseDayReply(status, reply, size, recs);
    if (r == records::Outcome::Refused && p.statusCallback)
        DeliverRefusal(p.statusCallback, p.userData);
    else
        DeliverDay(p, r == records::Outcome::Ok ? &recs : nullptr);
}

void RecordSearch::Stop()
{
    if (m_seq) {
        if (std::shared_ptr<DevConnection> c = m_conn.lock())
            c->Reports().Remove(m_seq);
        m_seq = 0;
    }
    std::shared_ptr<void> client;
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        m_stopping = true;
        client = m_client;
    }
    if (client)
        std::static_pointer_cast<bv::text_http_client>(client)->stop();
    if (!m_thread.joinable())
        return;
    // Stopped from its own callback: the thread ends right after it.
    if (m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void StopAllRecordSearches()
{
    for (const std::shared_ptr<RecordSearch>& s : Searches().removeAll())
        s->Stop();
}

}  // namespace bvnet

using bvnet::RecordSearch;

extern "C" {

int BvNetSyncQueryRecordFileByMonth(void* connection, const BvNetQueryRecordFileByMonthParam* p)
{
    if (!p)
        return 0;
    const bvnet::SyncSpanLog span("BvNetSyncQueryRecordFileByMonth");
    std::vector<uint8_t> items;
    const int r = bvnet::SyncRecordSearch(connection, bvnet::kMainOldItems, bvnet::kSubMonth,
                                    bvnet::records::MonthConditions(*p), sizeof(RecordDayOutlineRsp), items);
    if (r == 1) {
        const std::vector<RecordDayOutlineRsp> days = bvnet::DaysOf(items);
        RecordSearch::DeliverMonth(*p, &days);
    }
    return r;
}

int BvNetSyncQueryRecordFileByDay(void* connection, const BvNetQueryRecordFileByDayParam* p)
{
    if (!p || (p->resultKind != 1 && p->resultKind != 2))
        return 0;
    const bvnet::SyncSpanLog span("BvNetSyncQueryRecordFileByDay");
    const uint32_t size = RecordSearch::RecordSize(p->resultKind);
    std::vector<uint8_t> items;
    const int r = bvnet::SyncRecordSearch(connection, p->resultKind == 2 ? bvnet::kMainNewItems : bvnet::kMainOldItems,
                                    bvnet::DaySubType(*p), bvnet::records::DayConditions(*p), size, items);
    if (r == 1)
        RecordSearch::DeliverDay(*p, &items);
    return r;
}

uint32_t BvNetAsyncQueryRecordFileByMonth(void* connection, const BvNetQueryRecordFileByMonthParam* p)
{
    std::shared_ptr<bvnet::DevConnection> c = bvnet::FindConnection(connection);
    if (!c || !p || !c->IsPrivateMode())
        return 0;
    try {
        return bvnet::StartMonthSearch(*c, *p);
    } catch (...) {
        return 0;
    }
}

uint32_t BvNetAsyncQueryRecordFileByDay(void* connection, const BvNetQueryRecordFileByDayParam* p)
{
    std::shared_ptr<bvnet::DevConnection> c = bvnet::FindConnection(connection);
    if (!c || !p || !c->IsPrivateMode())
        return 0;
    try {
        return bvnet::StartDaySearch(*c, *p);
    } catch (...) {
        return 0;
    }
}

void BvNetAsyncQueryRecordFileStop(void* connection, uint32_t id)
{
    if (std::shared_ptr<bvnet::DevConnection> c = bvnet::FindConnection(connection))
        if (id)
            c->Reports().Remove(id);
}

void* BvNetAsyncQueryRecordFileByMonthV1(void* connection, const BvNetQueryRecordFileByMonthParam* p)
{
    return bvnet::StartV1(connection, p, &RecordSearch::StartMonth);
}

void* BvNetAsyncQueryRecordFileByDayV1(void* connection, const BvNetQueryRecordFileByDayParam* p)
{
    return bvnet::StartV1(connection, p, &RecordSearch::StartDay);
}

void BvNetAsyncQueryRecordFileStopV1(void*, void** search)
{
    if (!search || !*search)
        return;
    std::shared_ptr<RecordSearch> s = bvnet::Searches().remove(reinterpret_cast<uint64_t>(*search));
    *search = nullptr;
    if (s)
        s->Stop();
}

}  // extern "C"
