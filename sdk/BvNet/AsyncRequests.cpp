#include "AsyncRequests.h"

#include "ParamReply.h"

#include <cstring>
#include <string>
#include <vector>

namespace bvnet {

namespace {
constexpr uint16_t kMainJsonParam = 429;
constexpr uint16_t kMainResultBlock = 367;
constexpr uint16_t kSubJoinedItems = 723;
}  // namespace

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
        Dispatch(e, nullptr, 0, 0);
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
        auto general = reinterpret_cast<BvNetMsgReplyCallback>(e.callback);
        void* data = const_cast<uint8_t*>(body);
        if (e.kind == kReplyJsonText) {
            // The text is handed on terminated, whatever the device sent.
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
