#pragma once
// The pause between attempts at a device, whatever failed: a refused connect, a login
// answered badly, or a session or stream that opened and then broke. A device that answers
// at once but wrongly would otherwise be asked again as fast as it answers. Each round
// that gave no lasting session lengthens the pause (doubling from `firstMs` to `capMs`);
// one that lasted kLastingMs starts the count over and asks for no pause at all.
#include <cstdint>

namespace bvnet {

class RetryBackoff
{
public:
    static constexpr int64_t kLastingMs = 10000;

    // How much longer a round that began `roundMs` ago waits before the next one: the
    // pause counts from the round's start, so a round that waited on its own (a failed
    // connect's pause) waits only the rest. `sessionMs` is how long the round's session or
    // stream lasted, -1 when it never opened.
    uint32_t RemainingPause(int64_t sessionMs, int64_t roundMs, uint32_t firstMs, uint32_t capMs);

    // The pause the next failed round would be given (for log lines and tests).
    uint32_t NextPause(uint32_t firstMs, uint32_t capMs) const;

    void Clear() { m_failures = 0; }

private:
    uint32_t m_failures = 0;
};

}  // namespace bvnet
