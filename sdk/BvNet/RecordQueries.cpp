// Record and picture searches by their raw 136-byte conditions (messages 111 and 112): the
// synchronous forms walk the reply's items here, the asynchronous ones are entries of the
// connection's table whose dispatch walks them (by sub type and reply kind).
#include "BvNet.h"

#include "AsyncRequests.h"
#include "Connections.h"
#include "DevConnection.h"
#include "MsgHead.h"
#include "RecordSearch.h"

#include <cstring>
#include <memory>
#include <vector>

namespace bvnet {
namespace {

constexpr uint16_t kQueryOldMain = 111;
constexpr uint16_t kQueryNewMain = 112;
constexpr uint32_t kQueryDayItem = 12;
constexpr uint32_t kQueryOldItem = 28;
constexpr uint32_t kQueryNewItem = 48;

// The request body: the caller's conditions, with the Ex record's two values in bytes 56..63.
std::vector<uint8_t> Conditions(const uint8_t (&conditions)[kBvNetQueryConditionsSize], const uint32_t* first,
                                const uint32_t* second)
{
    std::vector<uint8_t> body(conditions, conditions + kBvNetQueryConditionsSize);
    if (first)
        WriteU32(body.data() + 56, *first);
    if (second)
        WriteU32(body.data() + 60, *second);
    return body;
}

// What one search asks and how its reply reaches the caller.
struct Query
{
    uint32_t kind = 0;
    std::vector<uint8_t> body;
    BvNetParamItemCallback itemCallback = nullptr;
    BvNetParamItemCallback dayCallback = nullptr;
    BvNetReplyResultCallback resultCallback = nullptr;
    void* user = nullptr;
    BvNetNoRightCallback noRight = nullptr;
};

template <typename Param>
Query FromParam(const Param& p, std::vector<uint8_t> body)
{
    Query q;
    q.kind = p.kind;
    q.body = std::move(body);
    q.itemCallback = p.itemCallback;
    // The record's second callback, of the type its kind gives it.
    if (p.kind == BvNetQueryPictureDelete)
        q.resultCallback = p.resultCallback;
    else
        q.dayCallback = p.dayCallback;
    q.user = p.userData;
    return q;
}

Query Plain(const BvNetQueryRecordParam& p) { return FromParam(p, Conditions(p.conditions, nullptr, nullptr)); }

Query Extended(const BvNetQueryRecordParamEx& p)
{
    Query q = FromParam(p, Conditions(p.conditions, &p.firstValue, &p.secondValue));
    q.noRight = p.noRightCallback;
    return q;
}

// A synchronous record search: kind 101 walks records of `recordSize` bytes to the item
// callback, 102 the 12-byte days to the day callback; each walk ends with null.
int SyncQuery(BvNetHandle connection, const Query& q, uint16_t mainType, uint32_t recordSize, const char* name)
{
    BvNetParamItemCallback cb = nullptr;
    uint32_t size = 0;
    if (q.kind == BvNetQueryRecordList) {
        cb = q.itemCallback;
        size = recordSize;
    } else if (q.kind == BvNetQueryRecordDays) {
        cb = q.dayCallback;
        size = kQueryDayItem;
    }
    if (!cb)
        return 0;
    const SyncSpanLog span(name);
    std::vector<uint8_t> items;
    const int r = SyncRecordSearch(connection, mainType, uint16_t(q.kind), q.body, size, items);
    if (r != 1)
        return r;
    // The caller's code: nothing it throws may leave the library.
    try {
        for (size_t at = 0; at + size <= items.size(); at += size)
            cb(items.data() + at, q.user);
        cb(nullptr, q.user);
    } catch (...) {
    }
    return 1;
}

uint32_t AsyncQuery(BvNetHandle connection, const Query& q, uint8_t kind, void (*callback)())
{
    std::shared_ptr<DevConnection> c = FindConnection(connection);
    if (!c || !callback || !c->IsPrivateMode())
        return 0;
    AsyncEntry e;
    e.kind = kind;
    e.callback = callback;
    e.user = q.user;
    e.noRight = q.noRight;
    return StartAsyncRequest(*c, kQueryOldMain, q.kind, q.body, e);
}

// Records (101) as 28-byte items, days (102) as 12-byte ones.
uint32_t AsyncRecordQuery(BvNetHandle connection, const Query& q)
{
    if (q.kind == BvNetQueryRecordList)
        return AsyncQuery(connection, q, kReplyItems28, reinterpret_cast<void (*)()>(q.itemCallback));
    if (q.kind == BvNetQueryRecordDays)
        return AsyncQuery(connection, q, kReplyItems12, reinterpret_cast<void (*)()>(q.dayCallback));
    return 0;
}

void StopQuery(BvNetHandle connection, uint32_t id)
{
    if (std::shared_ptr<DevConnection> c = FindConnection(connection))
        if (id)
            c->Reports().Remove(id);
}

}  // namespace
}  // namespace bvnet

using bvnet::Query;

extern "C" {

int BvNetQueryRecord(void* connection, const BvNetQueryRecordParam* p)
{
    try {
        return p ? bvnet::SyncQuery(connection, bvnet::Plain(*p), bvnet::kQueryOldMain, bvnet::kQueryOldItem,
                                    "BvNetQueryRecord")
                 : 0;
    } catch (...) {
        return 0;
    }
}

int BvNetQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* p)
{
    try {
        return p ? bvnet::SyncQuery(connection, bvnet::Extended(*p), bvnet::kQueryOldMain, bvnet::kQueryOldItem,
                                    "BvNetQueryRecordEx")
                 : 0;
    } catch (...) {
        return 0;
    }
}

int BvNetNewQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* p)
{
    try {
        return p ? bvnet::SyncQuery(connection, bvnet::Extended(*p), bvnet::kQueryNewMain, bvnet::kQueryNewItem,
                                    "BvNetNewQueryRecordEx")
                 : 0;
    } catch (...) {
        return 0;
    }
}

uint32_t BvNetAsyncQueryRecord(void* connection, const BvNetQueryRecordParam* p)
{
    try {
        return p ? bvnet::AsyncRecordQuery(connection, bvnet::Plain(*p)) : 0;
    } catch (...) {
        return 0;
    }
}

uint32_t BvNetAsyncQueryRecordEx(void* connection, const BvNetQueryRecordParamEx* p)
{
    try {
        return p ? bvnet::AsyncRecordQuery(connection, bvnet::Extended(*p)) : 0;
    } catch (...) {
        return 0;
    }
}

void BvNetAsyncQueryRecordStop(void* connection, uint32_t id) { bvnet::StopQuery(connection, id); }

uint32_t BvNetQueryOrDelPicture(void* connection, const BvNetQueryRecordParam* p)
{
    if (!p)
        return 0;
    try {
        const Query q = bvnet::Plain(*p);
        // One reply kind for both: the dispatch tells the list from the deletion by sub type.
        if (q.kind == BvNetQueryPictureList)
            return bvnet::AsyncQuery(connection, q, bvnet::kReplyItems28, reinterpret_cast<void (*)()>(q.itemCallback));
        if (q.kind == BvNetQueryPictureDelete)
            return bvnet::AsyncQuery(connection, q, bvnet::kReplyItems28,
                                     reinterpret_cast<void (*)()>(q.resultCallback));
        return 0;
    } catch (...) {
        return 0;
    }
}

void BvNetQueryOrDelPictureStop(void* connection, uint32_t id) { bvnet::StopQuery(connection, id); }

}  // extern "C"
