/*
 * Works out how long a failed round at a device waits, from a failure count that one lasting
 * session sets back to zero.
 */
#include "RetryBackoff.h"

#include <algorithm>

namespace bvnet {

uint32_t RetryBackoff::NextPause(uint32_t firstMs, uint32_t capMs) const
{
    // With 1000 and 30000, three failures give 8000 and five give 30000. The shift stops at 20, so
    // the 64-bit value can't overflow.
    const uint64_t pause = uint64_t(firstMs) << std::min<uint32_t>(m_failures, 20);
    return uint32_t(std::min<uint64_t>(pause, std::max(firstMs, capMs)));
}

uint32_t RetryBackoff::RemainingPause(int64_t sessionMs, int64_t roundMs, uint32_t firstMs, uint32_t capMs)
{
    if (sessionMs >= kLastingMs) {
        m_failures = 0;
        return 0;
    }
    const uint32_t pause = NextPause(firstMs, capMs);
    if (m_failures < 32)
        ++m_failures;
    const int64_t spent = std::max<int64_t>(roundMs, 0);
    return spent >= int64_t(pause) ? 0 : uint32_t(int64_t(pause) - spent);
}

}  // namespace bvnet
