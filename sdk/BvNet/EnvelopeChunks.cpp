#include "EnvelopeChunks.h"

#include "SyncSocket.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace bvnet {

struct EnvelopeChunks::Pool
{
    explicit Pool(size_t keep) : kept(keep) {}
    const size_t kept;  // free chunks kept for reuse
    std::mutex mutex;
    std::vector<uint8_t*> free;

    ~Pool()
    {
        for (uint8_t* p : free)
            delete[] p;
    }
    uint8_t* Take()
    {
        {
            std::lock_guard<std::mutex> lk(mutex);
            if (!free.empty()) {
                uint8_t* p = free.back();
                free.pop_back();
                return p;
            }
        }
        return new (std::nothrow) uint8_t[kChunk];
    }
    void Give(uint8_t* p)
    {
        {
            std::lock_guard<std::mutex> lk(mutex);
            if (free.size() < kept) {
                free.push_back(p);
                return;
            }
        }
        delete[] p;
    }
};

EnvelopeChunks::EnvelopeChunks(size_t kept) : m_pool(std::make_shared<Pool>(kept)) {}

EnvelopeChunks::~EnvelopeChunks() = default;

bool EnvelopeChunks::Refused(const MsgHeadWrap& env)
{
    return env.mainType != kMainEnvelope || env.extLen() != 0 || env.bodyLen > kMaxBody;
}

bool EnvelopeChunks::WholeBuffered() const
{
    const size_t have = m_fill - m_pos;
    if (have < sizeof(MsgHeadWrap))
        return false;
    MsgHeadWrap env;
    std::memcpy(&env, m_chunk.get() + m_pos, sizeof env);
    return Refused(env) || have - sizeof env >= env.bodyLen;
}

bool EnvelopeChunks::MakeRoom(size_t need)
{
    const size_t have = m_fill - m_pos;
    // A message larger than a chunk gets a chunk of its own, which grows (doubling) only with
    // the bytes that really came: a head announcing 16 MiB costs nothing until they arrive.
    const size_t cap = need <= kChunk ? kChunk : std::min(need, std::max(kChunk, 2 * have));
    std::shared_ptr<uint8_t> chunk;
    if (cap == kChunk) {
        uint8_t* p = m_pool->Take();
        if (!p)
            return false;
        std::shared_ptr<Pool> pool = m_pool;
        try {
            chunk.reset(p, [pool](uint8_t* q) { pool->Give(q); });
        } catch (const std::bad_alloc&) {
            return false;  // the deleter took the chunk back
        }
    } else {
        uint8_t* p = new (std::nothrow) uint8_t[cap];
        if (!p)
            return false;
        try {
            chunk.reset(p, std::default_delete<uint8_t[]>());
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    if (have)
        std::memcpy(chunk.get(), m_chunk.get() + m_pos, have);
    m_chunk = std::move(chunk);
    m_cap = cap;
    m_pos = 0;
    m_fill = have;
    return true;
}

bool EnvelopeChunks::Next(SyncSocket& s, Message& out)
{
    for (;;) {
        const size_t have = m_fill - m_pos;
        size_t need = sizeof(MsgHeadWrap);
        if (have >= need) {
            std::memcpy(&out.env, m_chunk.get() + m_pos, sizeof out.env);
            if (Refused(out.env))
                return false;
            need += out.env.bodyLen;
            if (have >= need) {
                out.hold = m_chunk;
                out.body = m_chunk.get() + m_pos + sizeof out.env;
                m_pos += need;
                return true;
            }
        }
        // The chunk is shared with the messages handed out of it: what is left of this one
        // moves on into a fresh chunk rather than to the front of this one.
        // A message that cannot end in this chunk moves as soon as that is known (with the
        // fewest bytes); one larger than a chunk moves only when its own chunk is full.
        const bool move = m_fill == m_cap || (m_cap - m_pos < need && need <= kChunk);
        if (move && !MakeRoom(need))
            return false;
        const long n = s.RecvSome(m_chunk.get() + m_fill, m_cap - m_fill);
        if (n <= 0)
            return false;
        m_fill += size_t(n);
    }
}

}  // namespace bvnet
