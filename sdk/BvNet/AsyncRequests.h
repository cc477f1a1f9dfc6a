#pragma once
// The one table of a connection's asynchronous requests (remote tests, asynchronous JSON
// parameters, report subscriptions), keyed by the request's sequence number. A reply that
// no synchronous waiter takes is looked up here; its callback runs with the table's mutex
// held, so a stop that returns has no callback of its entry left running or to come.
#include "BvNet.h"
#include "MsgHead.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace bvnet {

// How an entry's reply reaches its callback.
enum AsyncReplyKind : uint8_t {
    kReplyJsonText = 0,  // BvNetJsonReplyCallback with the reply text
    // Record and picture searches (sub types 101, 102, 104, 106), by the reply's items:
    kReplyItems28 = 1,   // BvNetParamItemCallback per 28-byte item, then null
    kReplyItems12 = 2,   // the same with 12-byte (day) items
    kReplyItems48 = 4,   // the same with 48-byte items
    kReplyArray28 = 5,   // BvNetItemArrayCallback with the 28-byte items
    kReplyArray12 = 6,   // the same with 12-byte items
    kReplyArray48 = 7,   // the same with 48-byte items
    // BvNetMsgReplyCallback (main type, body, length, user) whatever the sub type: the record
    // searches that read the raw reply themselves register this kind.
    kReplyGeneral = 8,
    kReplyJsonSet = 9,   // BvNetMsgReplyCallback with main type 429
};

struct AsyncEntry
{
    MsgHeadWrap head;           // a copy of the request's head
    uint8_t kind = kReplyGeneral;
    void (*callback)() = nullptr;  // of the kind's type
    void* user = nullptr;
    BvNetNoRightCallback noRight = nullptr;
    uint8_t keep = 0;           // main type 429: stays after a reply
};

class DevConnection;

// The result code with which a connection's teardown dispatches the entries it still holds:
// no device sends it, so a deletion's result callback does not read the end as success.
constexpr int kAsyncResultNoReply = -1;

// Registers the entry under the head built here (a new sequence number), then sends the
// request; a failed send takes the entry out again. The request id, or 0.
uint32_t StartAsyncRequest(DevConnection& c, uint32_t mainType, uint32_t subType, const std::vector<uint8_t>& body,
                           AsyncEntry e);

class AsyncTable
{
public:
    // False when an entry of that sequence number exists, except that a subscription that
    // stays for further reports (309, 331, 374) registered again for the same request replaces
    // the old one.
    bool Add(const AsyncEntry& e);
    // Removes the entry; waits for a dispatch of it in progress on another thread. From
    // inside a callback of this table it removes without waiting.
    void Remove(uint32_t seq);
    // Dispatches a reply to the entry of its sequence number; false when none is registered.
    bool Deliver(const MsgHeadWrap& reply, const uint8_t* body, uint32_t length);
    // Dispatches every entry once without a body (result kAsyncResultNoReply) and empties the table.
    void Clear();
    size_t Size() const;

    // Whether an entry of this main type (and further value) stays registered after a reply.
    static bool StaysAfterReply(const AsyncEntry& e);

    // The dispatch of one reply to an entry's callbacks (run with the table's mutex held).
    static void Dispatch(const AsyncEntry& e, const uint8_t* body, uint32_t length, int result);

private:
    bool AddLocked(const AsyncEntry& e);

    mutable std::mutex m_mutex;
    std::map<uint32_t, AsyncEntry> m_entries;
    std::atomic<std::thread::id> m_dispatching {};
    uint32_t m_dispatchSeq = 0;
    bool m_removedInDispatch = false;
};

}  // namespace bvnet
