#include "AsyncRequests.h"

#include "DevConnection.h"
#include "ParamReply.h"
#include "RecordSearchCodec.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace bvnet {

namespace {
constexpr uint16_t kMainJsonParam = 429;
constexpr uint16_t kMainResultBlock = 367;
constexpr uint16_t kSubJoinedItems = 723;
constexpr uint16_t kSubRecordList = 101;
constexpr uint16_t kSubMonthDays = 102;
constexpr uint16_t kSubPictureList = 104;
constexpr uint16_t kSubPictureDelete = 105;
constexpr uint16_t kSubRecordListExtra = 106;

// The device's items of a search reply, each adapted to the client's item size (the walk the
// synchronous searches make too). A stride the walk refuses gives no items.
std::vector<uint8_t> AdaptedItems(const uint8_t* body, uint32_t length, uint32_t clientSize, uint32_t* count)
{
    std::vector<uint8_t> out;
    if (!records::AdaptItems(body, length, clientSize, out))
        out.clear();
    *count = uint32_t(out.size() / clientSize);
    return out;
}

void ItemWalk(const AsyncEntry& e, const uint8_t* body, uint32_t length, uint32_t clientSize)
{
    uint32_t n = 0;
    std::vector<uint8_t> items = AdaptedItems(body, length, clientSize, &n);
    auto cb = reinterpret_cast<BvNetParamItemCallback>(e.callback);
    for (uint32_t k = 0; k < n; ++k)
        cb(items.data() + size_t(k) * clientSize, e.user);
    cb(nullptr, e.user);
}

// The items as one array of the client's item size: a caller reading count items of its own
// record size stays inside it whatever item size the device claims.
void CountedArray(const AsyncEntry& e, const uint8_t* body, uint32_t length, uint32_t clientSize)
{
    uint32_t n = 0;
    std::vector<uint8_t> items = AdaptedItems(body, length, clientSize, &n);
    reinterpret_cast<BvNetItemArrayCallback>(e.callback)(n ? items.data() : nullptr, n, e.user);
}

// The searches' dispatch by sub type; false when the entry is not one of them (the dispatch
// by main type follows).
bool DispatchSearch(const AsyncEntry& e, const uint8_t* body, uint32_t length, int result)
{
    if (e.kind == kReplyGeneral || e.kind == kReplyJsonText || e.kind == kReplyJsonSet)
        return false;
    switch (e.head.subType) {
    case kSubMonthDays:
        if (e.kind == kReplyArray12)
            CountedArray(e, body, length, 12);
        else if (e.kind == kReplyItems12)
            ItemWalk(e, body, length, 12);
        return true;
    case kSubPictureDelete:
        reinterpret_cast<BvNetReplyResultCallback>(e.callback)(result, const_cast<uint8_t*>(body), body ? length : 0,
                                                               e.user);
        return true;
    case kSubRecordList:
    case kSubPictureList:
    case kSubRecordListExtra:
        switch (e.kind) {
        case kReplyItems28: ItemWalk(e, body, length, 28); break;
        case kReplyItems48: ItemWalk(e, body, length, 48); break;
        case kReplyArray28: CountedArray(e, body, length, 28); break;
        case kReplyArray48: CountedArray(e, body, length, 48); break;
        default: break;
        }
        return true;
    default:
        return false;
    }
}
}  // namespace

uint32_t StartAsyncRequest(DevConnection& c, uint32_t mainType, uint32_t subType, const std::vector<uint8_t>& body,
                           AsyncEntry e)
{
    e.head = MakeHead(uint16_t(mainType), uint16_t(subType), uint32_t(body.size()), NextSequence(),
                      c.RequestProtBits());
    if (!c.Reports().Add(e))
        return 0;
    if (!c.SendIfLoggedIn(e.head, body.empty() ? nullptr : body.data())) {
        c.Reports().Remove(e.head.seq);
        return 0;
    }
    return e.head.seq;
}

bool AsyncTable::StaysAfterReply(const AsyncEntry& e)
{
    const uint16_t m = e.head.mainType;
    return m == 309 || m == 331 || m == 374 || (m == kMainJsonParam && e.keep != 0);
}

bool AsyncTable::AddLocked(const AsyncEntry& e)
{
    auto it = m_entries.find(e.head.seq);
    if (it == m_entries.end())
        return m_entries.emplace(e.head.seq, e).second;
    // The same request registered again: an entry that stays for further reports takes the new
    // completion data. Any other kept entry refuses the second, and so does an entry of another
    // request under that number (the second would never be answered).
    const MsgHeadWrap& old = it->second.head;
    if (old.mainType != e.head.mainType || old.subType != e.head.subType)
        return false;
    const uint16_t m = old.mainType;
    if (m != 309 && m != 331 && m != 374)
        return false;
    it->second = e;
    return true;
}

bool AsyncTable::Add(const AsyncEntry& e)
{
    if (m_dispatching.load() == std::this_thread::get_id())
        return AddLocked(e);  // the dispatch holds the mutex
    std::lock_guard<std::mutex> lk(m_mutex);
    return AddLocked(e);
}

void AsyncTable::Remove(uint32_t seq)
{
    if (m_dispatching.load() == std::this_thread::get_id()) {
        if (seq == m_dispatchSeq)
            m_removedInDispatch = true;  // erased by the dispatch once its callback returns
        else
            m_entries.erase(seq);
        return;
    }
    std::lock_guard<std::mutex> lk(m_mutex);
    m_entries.erase(seq);
}

size_t AsyncTable::Size() const
{
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_entries.size();
}

bool AsyncTable::Deliver(const MsgHeadWrap& reply, const uint8_t* body, uint32_t length)
{
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_entries.find(reply.seq);
    if (it == m_entries.end())
        return false;
    m_dispatchSeq = reply.seq;
    m_removedInDispatch = false;
    m_dispatching = std::this_thread::get_id();
    // A copy: the callback may register its request again, which replaces the entry.
    const AsyncEntry entry = it->second;
    Dispatch(entry, body, length, reply.result);
    m_dispatching = std::thread::id();
    if (m_removedInDispatch || !StaysAfterReply(it->second))
        m_entries.erase(it);
    return true;
}

void AsyncTable::Clear()
{
    std::lock_guard<std::mutex> lk(m_mutex);
    m_dispatching = std::this_thread::get_id();
    while (!m_entries.empty()) {
        auto it = m_entries.begin();
        const AsyncEntry e = it->second;
        m_entries.erase(it);
        m_dispatchSeq = e.head.seq;
        Dispatch(e, nullptr, 0, kAsyncResultNoReply);
    }
    m_dispatching = std::thread::id();
}

void AsyncTable::Dispatch(const AsyncEntry& e, const uint8_t* body, uint32_t length, int result)
{
    // A callback is the caller's code: nothing it throws may reach the connection loop.
    try {
        if (result == 50 && e.noRight) {
            uint8_t block[256] = {1};
            e.noRight(block, e.user);
        }
        if (!e.callback)
            return;
        if (DispatchSearch(e, body, length, result))
            return;
        auto general = reinterpret_cast<BvNetMsgReplyCallback>(e.callback);
        void* data = const_cast<uint8_t*>(body);
        if (e.kind == kReplyJsonText) {
            // A JSON query's callback is the record's text callback whatever its main type (called
            // as the general callback it would take the main type for its text); the main type is
            // the caller's own. The text is handed on terminated, whatever the device sent.
            const std::string text(body ? reinterpret_cast<const char*>(body) : "", body ? length : 0);
            reinterpret_cast<BvNetJsonReplyCallback>(e.callback)(text.c_str(), int(text.size()), e.user);
        } else if (e.head.mainType == kMainResultBlock) {
            uint8_t block[72] = {};
            WriteU32(block, sizeof block);
            WriteU32(block + 4, uint32_t(result));
            general(kMainResultBlock, block, sizeof block, e.user);
        } else if (e.head.subType == kSubJoinedItems) {
            // The items of a parameter reply joined into one buffer, each with its own size.
            if (!body || length == 0)
                return;
            std::vector<uint8_t> copy(body, body + length);
            std::vector<uint8_t> joined;
            WalkParamReply(copy.data(), length, nullptr,
                           [&](uint8_t* rec, uint32_t own, uint32_t) { joined.insert(joined.end(), rec, rec + own); });
            if (!joined.empty())
                general(kSubJoinedItems, joined.data(), uint32_t(joined.size()), e.user);
        } else {
            general(e.head.mainType, data, length, e.user);
        }
    } catch (...) {
    }
}

}  // namespace bvnet
