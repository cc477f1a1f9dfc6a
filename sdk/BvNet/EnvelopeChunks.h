#pragma once
// V1 messages received where they stay: the socket reads into chunks of 1 MiB, and each whole
// message is handed out as the place of its body in its chunk together with a share of the
// chunk, so that a queue of messages holds them without a copy and each can be opened where it
// lies. Only a message cut by a chunk's end is moved, into the next chunk. A chunk goes back to
// a small pool once its last message is released (on any thread), so a long download does not
// allocate and fault in fresh pages for every megabyte.
#include "MsgHead.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace bvnet {

class SyncSocket;

class EnvelopeChunks
{
public:
    static constexpr size_t kChunk = 1u << 20;

    struct Message
    {
        MsgHeadWrap env{};
        std::shared_ptr<uint8_t> hold;  // keeps the chunk
        uint8_t* body = nullptr;        // env.bodyLen bytes
    };

    // `kept`: how many free chunks the pool keeps for reuse.
    explicit EnvelopeChunks(size_t kept = 6);
    ~EnvelopeChunks();
    EnvelopeChunks(const EnvelopeChunks&) = delete;
    EnvelopeChunks& operator=(const EnvelopeChunks&) = delete;

    // The next V1 message of the stream `s` (a head that is no envelope, carries an extension or
    // announces more than kMaxBody is refused: false, as for a closed or failed socket).
    bool Next(SyncSocket& s, Message& out);
    // True when a whole message, or a head Next refuses at once, is already here: Next does not block.
    bool WholeBuffered() const;

private:
    struct Pool;
    // Room for `need` bytes from the current message's start on: a fresh chunk that takes the
    // part received so far; false where no memory is left.
    bool MakeRoom(size_t need);
    // A head that Next refuses (bodyLen is its length otherwise).
    static bool Refused(const MsgHeadWrap& env);

    std::shared_ptr<Pool> m_pool;
    std::shared_ptr<uint8_t> m_chunk;
    size_t m_cap = 0;
    size_t m_pos = 0;   // the next message's start
    size_t m_fill = 0;  // end of what was received
};

}  // namespace bvnet
